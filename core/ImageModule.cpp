#include "core/ImageModule.h"

#include <QApplication>
#include <QFileInfo>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>
#include <functional>
#include <map>
#include <optional>

TQuarnellImageModule *QuarnellImageModule = nullptr;

namespace {

// An icon made when it is first drawn or measured: the program starts without decoding images
// that no window shows yet.
class TDeferredIconEngine : public QIconEngine {
public:
  explicit TDeferredIconEngine(std::function<QIcon()> make) : FMake(std::move(make)) {}

  void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
  {
    icon().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
  {
    return icon().pixmap(size, mode, state);
  }
  QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
  {
    return icon().pixmap(size, scale, mode, state);
  }
  QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
  {
    return icon().actualSize(size, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
  {
    return icon().availableSizes(mode, state);
  }
  bool isNull() override { return icon().isNull(); }
  QString key() const override { return QStringLiteral("TDeferredIconEngine"); }
  QIconEngine *clone() const override
  {
    auto *copy = new TDeferredIconEngine(FMake);
    copy->FIcon = FIcon;
    return copy;
  }

private:
  const QIcon &icon()
  {
    if (!FIcon)
      FIcon = FMake();
    return *FIcon;
  }

  std::function<QIcon()> FMake;
  std::optional<QIcon> FIcon;
};

// The file of that path in the first of the shared data folders that holds it, as
// QStandardPaths::locate finds it; the folders are asked for once, as every icon looks in them.
QString locateData(const QString &path)
{
  static const QStringList folders = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
  for (const QString &folder : folders) {
    const QString file = folder + QLatin1Char('/') + path;
    if (QFileInfo(file).isFile())
      return file;
  }
  return {};
}

// A theme icon of files at several sizes, each file read when the icon is first drawn or
// measured at a size it serves. The icon of all the files takes for a size the smallest file at
// least that large (else the largest) and scales it down; so does this one, reading that file
// alone. Qt's own icon stands in when the theme has none of the files, or none of them reads.
class TThemeIconEngine : public QIconEngine {
public:
  // The theme's files are looked for when the icon is first drawn or measured.
  TThemeIconEngine(const QString &context, const QString &name, QStyle::StandardPixmap fallback)
      : FContext(context), FName(name), FFallback(fallback)
  {
  }

  void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
  {
    const qreal scale = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    iconFor(rect.size() * scale).paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
  {
    return iconFor(size).pixmap(size, mode, state);
  }
  // The size is in device pixels already, as for the icon of all the files.
  QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal) override
  {
    return iconFor(size).pixmap(size, mode, state);
  }
  QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
  {
    return iconFor(size).actualSize(size, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
  {
    return whole().availableSizes(mode, state);
  }
  bool isNull() override { return files().isEmpty() && whole().isNull(); }
  QString key() const override { return QStringLiteral("TThemeIconEngine"); }
  QIconEngine *clone() const override
  {
    auto *copy = new TThemeIconEngine(FContext, FName, FFallback);
    copy->FFiles = FFiles;
    copy->FRead = FRead;
    copy->FWhole = FWhole;
    return copy;
  }

private:
  // The icon of the one file the whole icon takes for that size; the whole icon when that file
  // does not read.
  const QIcon &iconFor(const QSize &size)
  {
    const QList<std::pair<int, QString>> &files = this->files();
    if (files.isEmpty())
      return whole();
    const qsizetype area = qsizetype(size.width()) * size.height();
    const auto fits = std::find_if(files.cbegin(), files.cend(), [area](const std::pair<int, QString> &file) {
      return qsizetype(file.first) * file.first >= area;
    });
    const QString &file = (fits != files.cend() ? *fits : files.constLast()).second;
    auto read = FRead.find(file);
    if (read == FRead.end()) {
      QIcon icon;
      icon.addFile(file);
      read = FRead.emplace(file, std::move(icon)).first;
    }
    return read->second.isNull() ? whole() : read->second;
  }

  // The theme's files of the icon at the sizes it has, by their edge length, smallest first.
  const QList<std::pair<int, QString>> &files()
  {
    if (!FFiles) {
      FFiles.emplace();
      for (const int size : {16, 24, 32, 48}) {
        const QString file = locateData(
            QStringLiteral("icons/Adwaita/%1x%1/%2/%3.png").arg(QString::number(size), FContext, FName));
        if (!file.isEmpty())
          FFiles->append({size, file});
      }
    }
    return *FFiles;
  }

  const QIcon &whole()
  {
    if (!FWhole) {
      QIcon icon;
      for (const auto &file : files())
        icon.addFile(file.second);
      FWhole = icon.isNull() ? QApplication::style()->standardIcon(FFallback) : icon;
    }
    return *FWhole;
  }

  QString FContext;
  QString FName;
  QStyle::StandardPixmap FFallback;
  std::optional<QList<std::pair<int, QString>>> FFiles;
  std::map<QString, QIcon> FRead;
  std::optional<QIcon> FWhole;
};

// The theme's icon of that name and context at the sizes the theme has; Qt's own icon when the
// theme has none of them.
QIcon themeIcon(const QString &context, const QString &name, QStyle::StandardPixmap fallback)
{
  return QIcon(new TThemeIconEngine(context, name, fallback));
}

// A check box or radio button as the style draws it: ticked or not, greyed when it only shows an
// inherited value. Drawn when it is first drawn itself.
QIcon indicatorIcon(QStyle::PrimitiveElement indicator, bool checked, bool inherited)
{
  return QIcon(new TDeferredIconEngine([indicator, checked, inherited] {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QStyleOptionButton option;
    option.rect = QRect(1, 1, 14, 14);
    option.state = (checked ? QStyle::State_On : QStyle::State_Off) |
                   (inherited ? QStyle::State_None : QStyle::State_Enabled);
    QPainter painter(&pixmap);
    QApplication::style()->drawPrimitive(indicator, &option, &painter);
    painter.end();
    return QIcon(pixmap);
  }));
}

// The style's own icon, made when it is first drawn.
QIcon standardIcon(QStyle::StandardPixmap pixmap)
{
  return QIcon(new TDeferredIconEngine([pixmap] { return QApplication::style()->standardIcon(pixmap); }));
}

QIcon checkBoxIcon(bool checked, bool inherited)
{
  return indicatorIcon(QStyle::PE_IndicatorCheckBox, checked, inherited);
}

} // namespace

TQuarnellImageModule::TQuarnellImageModule(QObject *owner) : TDataModule(owner)
{
  SetName(QStringLiteral("QuarnellImageModule"));
  MainFormImageList = {
      themeIcon(QStringLiteral("places"), QStringLiteral("network-workgroup"), QStyle::SP_DirIcon),
      themeIcon(QStringLiteral("status"), QStringLiteral("avatar-default"), QStyle::SP_FileIcon),
      themeIcon(QStringLiteral("places"), QStringLiteral("user-home"), QStyle::SP_DirHomeIcon),
      themeIcon(QStringLiteral("places"), QStringLiteral("folder"), QStyle::SP_DirOpenIcon),
      themeIcon(QStringLiteral("devices"), QStringLiteral("computer"), QStyle::SP_ComputerIcon),
      themeIcon(QStringLiteral("devices"), QStringLiteral("drive-harddisk"), QStyle::SP_DriveHDIcon)};
  PermissionsImageList = {checkBoxIcon(false, false), checkBoxIcon(true, false), checkBoxIcon(false, true),
                          checkBoxIcon(true, true)};
  TagPermissionImages = {checkBoxIcon(false, false), checkBoxIcon(true, false),
                         standardIcon(QStyle::SP_ArrowUp)};
  RadioImages = {indicatorIcon(QStyle::PE_IndicatorRadioButton, false, false),
                 indicatorIcon(QStyle::PE_IndicatorRadioButton, true, false)};
  QuarnellImageModule = this;
}

TQuarnellImageModule::~TQuarnellImageModule()
{
  if (QuarnellImageModule == this)
    QuarnellImageModule = nullptr;
}
