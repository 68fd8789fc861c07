/*
 * Builds the main form's list of six icons from the installed Adwaita theme, with Qt's standard
 * icons as fallback, and publishes the module through a global pointer while it lives.
 */
#include "shell/core/ImageModule.h"

#include <QApplication>
#include <QStandardPaths>
#include <QStyle>

TQuarnellImageModule *QuarnellImageModule = nullptr;

namespace {

// The theme's icon of that name and context at the sizes the theme has; Qt's own icon when the
// theme has none of them.
QIcon themeIcon(const QString &context, const QString &name, QStyle::StandardPixmap fallback)
{
  QIcon icon;
  // Sizes found go into one icon, which lets Qt choose the best match when painting; a missing
  // size is skipped.
  for (const char *size : {"16x16", "24x24", "32x32", "48x48"}) {
    const QString file = QStandardPaths::locate(
        QStandardPaths::GenericDataLocation,
        QStringLiteral("icons/Adwaita/%1/%2/%3.png").arg(QString::fromLatin1(size), context, name));
    if (!file.isEmpty())
      icon.addFile(file);
  }
  return icon.isNull() ? QApplication::style()->standardIcon(fallback) : icon;
}

} // namespace

TQuarnellImageModule::TQuarnellImageModule(QObject *owner) : TDataModule(owner)
{
  SetName(QStringLiteral("QuarnellImageModule"));
  // The position in this list is the icon's index: network-workgroup is 0 and drive-harddisk is 5,
  // so an insertion shifts those after it.
  MainFormImageList = {
      themeIcon(QStringLiteral("places"), QStringLiteral("network-workgroup"), QStyle::SP_DirIcon),
      themeIcon(QStringLiteral("status"), QStringLiteral("avatar-default"), QStyle::SP_FileIcon),
      themeIcon(QStringLiteral("places"), QStringLiteral("user-home"), QStyle::SP_DirHomeIcon),
      themeIcon(QStringLiteral("places"), QStringLiteral("folder"), QStyle::SP_DirOpenIcon),
      themeIcon(QStringLiteral("devices"), QStringLiteral("computer"), QStyle::SP_ComputerIcon),
      themeIcon(QStringLiteral("devices"), QStringLiteral("drive-harddisk"), QStyle::SP_DriveHDIcon)};
  QuarnellImageModule = this;
}

TQuarnellImageModule::~TQuarnellImageModule()
{
  // Destroying a module that a newer one has replaced leaves the newer pointer alone.
  if (QuarnellImageModule == this)
    QuarnellImageModule = nullptr;
}
