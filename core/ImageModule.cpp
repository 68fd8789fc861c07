#include "core/ImageModule.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionButton>
#include <functional>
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

// The theme's icon of that name and context at the sizes the theme has; Qt's own icon when the
// theme has none of them. Its images are read when it is first drawn.
QIcon themeIcon(const QString &context, const QString &name, QStyle::StandardPixmap fallback)
{
  QList<QString> files;
  for (const char *size : {"16x16", "24x24", "32x32", "48x48"}) {
    const QString file = QStandardPaths::locate(
        QStandardPaths::GenericDataLocation,
        QStringLiteral("icons/Adwaita/%1/%2/%3.png").arg(QString::fromLatin1(size), context, name));
    if (!file.isEmpty())
      files << file;
  }
  return QIcon(new TDeferredIconEngine([files, fallback] {
    QIcon icon;
    for (const QString &file : files)
      icon.addFile(file);
    return icon.isNull() ? QApplication::style()->standardIcon(fallback) : icon;
  }));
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
