#include "core/ImageModule.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionButton>

TQuarnellImageModule *QuarnellImageModule = nullptr;

namespace {

// The theme's icon of that name and context at the sizes the theme has; Qt's own icon when the
// theme has none of them.
QIcon themeIcon(const QString &context, const QString &name, QStyle::StandardPixmap fallback)
{
  QIcon icon;
  for (const char *size : {"16x16", "24x24", "32x32", "48x48"}) {
    const QString file = QStandardPaths::locate(
        QStandardPaths::GenericDataLocation,
        QStringLiteral("icons/Adwaita/%1/%2/%3.png").arg(QString::fromLatin1(size), context, name));
    if (!file.isEmpty())
      icon.addFile(file);
  }
  return icon.isNull() ? QApplication::style()->standardIcon(fallback) : icon;
}

// A check box or radio button as the style draws it: ticked or not, greyed when it only shows an
// inherited value.
QIcon indicatorIcon(QStyle::PrimitiveElement indicator, bool checked, bool inherited)
{
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QStyleOptionButton option;
  option.rect = QRect(1, 1, 14, 14);
  option.state = (checked ? QStyle::State_On : QStyle::State_Off) |
                 (inherited ? QStyle::State_None : QStyle::State_Enabled);
  QPainter painter(&pixmap);
  QApplication::style()->drawPrimitive(indicator, &option, &painter);
  return QIcon(pixmap);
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
                         QApplication::style()->standardIcon(QStyle::SP_ArrowUp)};
  RadioImages = {indicatorIcon(QStyle::PE_IndicatorRadioButton, false, false),
                 indicatorIcon(QStyle::PE_IndicatorRadioButton, true, false)};
  QuarnellImageModule = this;
}

TQuarnellImageModule::~TQuarnellImageModule()
{
  if (QuarnellImageModule == this)
    QuarnellImageModule = nullptr;
}
