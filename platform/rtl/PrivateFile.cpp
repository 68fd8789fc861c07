/*
 * Creates and opens files with read and write permission for their owner alone. New files get it
 * in the creating call, which fails if the path exists.
 */
#include "platform/rtl/PrivateFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

bool CreatePrivateFile(const QString &path)
{
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

bool OpenPrivateFile(QFile &file)
{
  if (file.exists()) {
    // Comes before truncation, so a failure here leaves the old content in place.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
      return false;
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate);
  }
  return file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

bool MakePrivateFile(const QString &path)
{
  if (!QFile::exists(path))
    return QDir().mkpath(QFileInfo(path).absolutePath()) && CreatePrivateFile(path);
  return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
