/*
 * Only works out a path: neither branch creates the folder, and an empty variable counts as unset.
 */
#include "platform/rtl/Paths.h"

#include <QDir>
#include <QStandardPaths>

QString ConfigurationFolder()
{
  const QString fromEnv = qEnvironmentVariable("QUARNELL_CONFIG_DIR");
  if (!fromEnv.isEmpty())
    return fromEnv;
  return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
      .filePath(QStringLiteral("quarnell"));
}
