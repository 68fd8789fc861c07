#include "platform/oracle/Database.h"

#include "platform/oracle/internal/Accounts.h"
#include "platform/oracle/internal/Connection.h"
#include "platform/oracle/internal/SchemaLoader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace oracle {

QStringList SchemaFiles(const QString &folder)
{
  const QDir dir(folder);
  QStringList files;
  for (const QString &name : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
    files << dir.filePath(name);
  return files;
}

QString PartialDatabasePath(const QString &path)
{
  return path + QStringLiteral(".partial");
}

namespace {

// The main file and the sequence file of a database with their journal files.
QStringList databaseFiles(const QString &path)
{
  const QString sequences = SequenceFilePath(path);
  return {path + QStringLiteral("-wal"),
          path + QStringLiteral("-shm"),
          sequences + QStringLiteral("-wal"),
          sequences + QStringLiteral("-shm"),
          sequences,
          path};
}

void removeDatabaseFiles(const QString &path)
{
  for (const QString &file : databaseFiles(path))
    QFile::remove(file);
}

// Gives the built files their own names, the main file last: until it is there, nothing opens.
void moveDatabase(const QString &from, const QString &to)
{
  const QStringList sources = databaseFiles(from);
  const QStringList targets = databaseFiles(to);
  for (qsizetype i = 0; i < sources.size(); ++i) {
    if (!QFile::exists(sources[i]))
      continue;
    // A shared-memory index is rebuilt from its log when the database is next opened.
    if (sources[i].endsWith(QLatin1String("-shm"))) {
      QFile::remove(sources[i]);
      continue;
    }
    if (!QFile::rename(sources[i], targets[i]))
      throw Exception(QStringLiteral("The file %1 cannot be renamed to %2.").arg(sources[i], targets[i]));
  }
}

} // namespace

void CreateDatabase(const QString &path, const QStringList &schemaFiles, const QString &userName,
                    const QString &password, int passwordIterations,
                    const std::function<void(const QString &partialPath)> &finish)
{
  if (password.isEmpty())
    throw Exception(QStringLiteral("The database account needs a password."));
  if (QFileInfo::exists(path))
    throw Exception(QStringLiteral("The database %1 exists already.").arg(path));
  // Without its main file, whatever an earlier run left is of no use.
  removeDatabaseFiles(path);
  const QString partial = PartialDatabasePath(path);
  removeDatabaseFiles(partial);
  try {
    {
      std::unique_ptr<TConnection> connection = TConnection::Create(partial);
      LoadSchema(*connection, schemaFiles);
      SetAccount(connection->Handle(), userName, password, passwordIterations);
    }
    if (finish)
      finish(partial);
    moveDatabase(partial, path);
  } catch (...) {
    removeDatabaseFiles(partial);
    if (!QFileInfo::exists(path))
      removeDatabaseFiles(path);
    throw;
  }
}

void CopyDatabase(const QString &from, const QString &to)
{
  const QString fromSequences = SequenceFilePath(from);
  const QString toSequences = SequenceFilePath(to);
  const std::pair<QString, QString> files[] = {
      {from, to},
      {from + QStringLiteral("-wal"), to + QStringLiteral("-wal")},
      {fromSequences, toSequences},
      {fromSequences + QStringLiteral("-wal"), toSequences + QStringLiteral("-wal")}};
  for (const auto &[source, target] : files)
    if (QFile::exists(source) && !QFile::copy(source, target))
      throw Exception(QStringLiteral("Cannot copy the database file ") + source + QStringLiteral(" to ") +
                      target);
}

} // namespace oracle
