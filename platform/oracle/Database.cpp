#include "platform/oracle/Database.h"

#include "platform/oracle/Accounts.h"
#include "platform/oracle/Connection.h"
#include "platform/oracle/SchemaLoader.h"

#include <QDir>
#include <QFile>

namespace oracle {

QStringList SchemaFiles(const QString &folder)
{
  const QDir dir(folder);
  QStringList files;
  for (const QString &name : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
    files << dir.filePath(name);
  return files;
}

void CreateDatabase(const QString &path, const QStringList &schemaFiles, const QString &userName,
                    const QString &password, int passwordIterations)
{
  if (password.isEmpty())
    throw Exception(QStringLiteral("The database account needs a password."));
  std::unique_ptr<TConnection> connection = TConnection::Create(path);
  try {
    LoadSchema(*connection, schemaFiles);
    SetAccount(connection->Handle(), userName, password, passwordIterations);
    connection.reset();
  } catch (...) {
    connection.reset();
    for (const QString &file :
         {path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm"), SequenceFilePath(path),
          SequenceFilePath(path) + QStringLiteral("-wal"), SequenceFilePath(path) + QStringLiteral("-shm")})
      QFile::remove(file);
    throw;
  }
}

void CopyDatabase(const QString &from, const QString &to)
{
  const QString fromSequences = SequenceFilePath(from);
  const QString toSequences = SequenceFilePath(to);
  const std::pair<QString, QString> files[] = {{from, to},
                                               {from + QStringLiteral("-wal"), to + QStringLiteral("-wal")},
                                               {fromSequences, toSequences},
                                               {fromSequences + QStringLiteral("-wal"), toSequences + QStringLiteral("-wal")}};
  for (const auto &[source, target] : files)
    if (QFile::exists(source) && !QFile::copy(source, target))
      throw Exception(QStringLiteral("Cannot copy the database file ") + source + QStringLiteral(" to ") + target);
}

} // namespace oracle
