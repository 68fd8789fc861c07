/*
 * Builds, copies, snapshots, restores and fingerprints a database that is kept as two SQLite
 * files, a main file and a sequence file. A new database is built under a partial name and takes
 * its real name only when complete. A snapshot is a second database attached to each file's
 * connection under one fixed schema name, with the tables copied together with their rowids.
 * Restoring compares digests and rewrites only the tables that differ. That attached schema and
 * the registered digest function live on the connection, so a snapshot has to be taken or attached
 * on a session before it can be restored there.
 */
#include "platform/oracle/Database.h"

#include "platform/oracle/Session.h"
#include "platform/oracle/internal/Accounts.h"
#include "platform/oracle/internal/Connection.h"
#include "platform/oracle/internal/SchemaLoader.h"
#include "platform/rtl/Exception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace oracle {

// The result is sorted by name, so the names decide the order: "10.sql" comes before "2.sql". A
// folder that does not exist gives an empty list, not an error.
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
  // The order matters to moveDatabase, which goes through the list from the front: the main file
  // has to stay last.
  return {path + QStringLiteral("-wal"),
          path + QStringLiteral("-shm"),
          sequences + QStringLiteral("-wal"),
          sequences + QStringLiteral("-shm"),
          sequences,
          path};
}

// A file that is not there is no error, so this can run on a path where nothing or only a part was
// built.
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
  // Both lists come from databaseFiles, so equal indexes mean the same role: sources[5] is the
  // partial main file and targets[5] its final name.
  for (qsizetype i = 0; i < sources.size(); ++i) {
    if (!QFile::exists(sources[i]))
      continue;
    // A shared-memory index is rebuilt from its log when the database is next opened.
    if (sources[i].endsWith(QLatin1String("-shm"))) {
      QFile::remove(sources[i]);
      continue;
    }
    // QFile::rename does not overwrite. A leftover under the target name would make it fail, which
    // is why CreateDatabase clears the final names before it builds.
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
  // This has to come before the removal below, which would otherwise delete the files of an
  // existing database.
  if (QFileInfo::exists(path))
    throw Exception(QStringLiteral("The database %1 exists already.").arg(path));
  // Without its main file, whatever an earlier run left is of no use.
  removeDatabaseFiles(path);
  const QString partial = PartialDatabasePath(path);
  removeDatabaseFiles(partial);
  try {
    {
      // The connection lives only in this inner block, so its object is gone before finish is
      // called and before the files are renamed.
      std::unique_ptr<TConnection> connection = TConnection::Create(partial);
      LoadSchema(*connection, schemaFiles);
      SetAccount(connection->Handle(), userName, password, passwordIterations);
    }
    // The callback works on the partial files. If it throws, the build is discarded like any other
    // failed one and the final name never appears.
    if (finish)
      finish(partial);
    moveDatabase(partial, path);
  } catch (...) {
    removeDatabaseFiles(partial);
    // The move may have stopped after some files got their final names. As the main file goes
    // last, its absence marks these as remains; if it is there, nothing under the final name is
    // touched.
    if (!QFileInfo::exists(path))
      removeDatabaseFiles(path);
    throw;
  }
}

// A source that is absent is skipped, as a log need not exist. QFile::copy does not overwrite, so
// a target that exists already ends in the exception. The shared-memory files are left out because
// SQLite rebuilds them from the logs.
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

namespace {

const char *const snapshotSchema = "quarnell_snapshot";

// Spreads the bits of a number over all 64. Each step can be undone (an addition, xor-shifts,
// multiplications by odd numbers, all modulo 2^64), so two different inputs never give the same
// result.
quint64 mixed(quint64 value)
{
  value += 0x9E3779B97F4A7C15ull;
  value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ull;
  value = (value ^ (value >> 27)) * 0x94D049BB133111EBull;
  return value ^ (value >> 31);
}

// The kind goes into the starting value, so the text 'a' and a blob of the same single byte start
// from different states. With size 0 the pointer is not read, so it may be null, as SQLite returns
// it for an empty blob.
quint64 bytesHash(quint64 kind, const unsigned char *bytes, int size)
{
  quint64 hash = 0xCBF29CE484222325ull ^ kind;
  for (int i = 0; i < size; ++i)
    hash = (hash ^ bytes[i]) * 0x100000001B3ull;
  return mixed(hash);
}

// A value's hash: a whole number is the same stored as an integer or as a real.
quint64 valueHash(sqlite3_value *value)
{
  switch (sqlite3_value_type(value)) {
  case SQLITE_INTEGER:
    return mixed(quint64(sqlite3_value_int64(value)));
  case SQLITE_FLOAT: {
    const double real = sqlite3_value_double(value);
    // The bounds lie just inside the range of qint64 (about 9.22e18), because converting a double
    // beyond it is undefined. So 3.0 hashes like the integer 3, while 2.5 fails the comparison and
    // is hashed by its bytes.
    if (real >= -9.2e18 && real <= 9.2e18 && real == double(qint64(real)))
      return mixed(quint64(qint64(real)));
    return bytesHash(1, reinterpret_cast<const unsigned char *>(&real), sizeof real);
  }
  case SQLITE_TEXT:
    return bytesHash(2, sqlite3_value_text(value), sqlite3_value_bytes(value));
  case SQLITE_BLOB:
    return bytesHash(3, static_cast<const unsigned char *>(sqlite3_value_blob(value)),
                     sqlite3_value_bytes(value));
  default:
    return mixed(4);
  }
}

// quarnell_digest(column, ...): the sum of the rows' hashes, so the order of the rows is no matter.
void digestStep(sqlite3_context *context, int count, sqlite3_value **values)
{
  // SQLite hands out zeroed memory on the first call for a group and the same memory afterwards,
  // so the sum starts at 0.
  auto *sum = static_cast<quint64 *>(sqlite3_aggregate_context(context, sizeof(quint64)));
  if (!sum)
    return;
  // The columns are chained, so their order counts: (1, 2) and (2, 1) give different row hashes.
  // The rows are added modulo 2^64, so a duplicate row changes the sum, where an xor would cancel
  // it out.
  quint64 row = 0;
  for (int i = 0; i < count; ++i)
    row = mixed(row ^ valueHash(values[i]));
  *sum += row;
}

void digestFinal(sqlite3_context *context)
{
  // Size 0 asks for the existing memory without allocating any. If no row was seen the pointer is
  // null, and the digest of an empty table is 0.
  auto *sum = static_cast<quint64 *>(sqlite3_aggregate_context(context, 0));
  sqlite3_result_int64(context, sum ? qint64(*sum) : 0);
}

// Registered once per connection: registering again would make SQLite prepare every statement anew.
void ensureDigestFunction(sqlite3 *db)
{
  sqlite3_stmt *probe = nullptr;
  // Preparing is enough to find out whether the name is known; the statement is never run. The -1
  // in the registration below lets the function take a varying number of columns.
  if (sqlite3_prepare_v2(db, "SELECT quarnell_digest(1)", -1, &probe, nullptr) == SQLITE_OK) {
    sqlite3_finalize(probe);
    return;
  }
  sqlite3_create_function_v2(db, "quarnell_digest", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nullptr,
                             digestStep, digestFinal, nullptr);
}

// Doubles the quotes inside a name, so a"b becomes "a""b" and stays one identifier in the SQL
// built from it.
QString quotedName(const QString &name)
{
  return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

QStringList tablesOf(sqlite3 *db)
{
  // An underscore is a wildcard in LIKE. Escaped, it excludes only SQLite's own sqlite_ tables and
  // not one called, say, sqlitex. The schema is named because an attached snapshot has tables of
  // the same names.
  TStatementPtr statement = PrepareRaw(
      db, QStringLiteral("SELECT name FROM main.sqlite_master WHERE type = 'table' AND name NOT LIKE "
                         "'sqlite\\_%' ESCAPE '\\' ORDER BY name"));
  QStringList tables;
  while (sqlite3_step(statement.get()) == SQLITE_ROW)
    tables << ColumnText(statement.get(), 0);
  return tables;
}

// The table's columns, quoted and separated by commas.
QString columnsOf(sqlite3 *db, const QString &table)
{
  // The columns come in declared order, which restoreFile relies on when it matches them by
  // position with the snapshot's SELECT *.
  TStatementPtr statement = PrepareRaw(db, QStringLiteral("SELECT name FROM pragma_table_info(?1, 'main')"));
  BindText(statement.get(), 1, table);
  QStringList columns;
  while (sqlite3_step(statement.get()) == SQLITE_ROW)
    columns << quotedName(ColumnText(statement.get(), 0));
  return columns.join(QLatin1Char(','));
}

// "count digest" of a query's rows.
QString digestOf(sqlite3 *db, const QString &sql)
{
  // The query must yield the count first and the digest second. Three rows with a digest of 255
  // give "3 ff"; the cast to unsigned undoes the signed form in which digestFinal returns the sum.
  TStatementPtr statement = PrepareRaw(db, sql);
  if (sqlite3_step(statement.get()) != SQLITE_ROW)
    throw Exception(QString::fromUtf8(sqlite3_errmsg(db)));
  return QString::number(sqlite3_column_int64(statement.get(), 0)) + QLatin1Char(' ') +
         QString::number(quint64(sqlite3_column_int64(statement.get(), 1)), 16);
}

bool hasSnapshot(sqlite3 *db)
{
  TStatementPtr statement =
      PrepareRaw(db, QStringLiteral("SELECT 1 FROM pragma_database_list WHERE name = ?1"));
  BindText(statement.get(), 1, QString::fromLatin1(snapshotSchema));
  return sqlite3_step(statement.get()) == SQLITE_ROW;
}

void requireNoTransaction(TOracleSession &session)
{
  // The snapshot functions run their own BEGIN or DETACH, and SQLite refuses both inside an open
  // transaction.
  if (session.InTransaction())
    throw Exception(QStringLiteral("The session has work pending."));
}

// Attaches the database `file` as the snapshot, in place of the one attached before.
void attachSnapshot(sqlite3 *db, const QString &file)
{
  // A schema name can be attached only once per connection. Detaching an in-memory snapshot
  // discards its contents.
  if (hasSnapshot(db))
    ExecRaw(db, QStringLiteral("DETACH %1").arg(QLatin1String(snapshotSchema)));
  TStatementPtr attach = PrepareRaw(db, QStringLiteral("ATTACH ?1 AS %1").arg(QLatin1String(snapshotSchema)));
  BindText(attach.get(), 1, file);
  if (sqlite3_step(attach.get()) != SQLITE_DONE)
    throw Exception(QString::fromUtf8(sqlite3_errmsg(db)));
}

// The snapshot of one file: its tables with their rowids in an attached database (`into`, in
// memory unless named).
void snapshotFile(sqlite3 *db, const QString &into = QStringLiteral(":memory:"))
{
  // Attaching comes before BEGIN because the DETACH it may need fails within a transaction. The
  // single transaction then makes all copied tables show the same state of the file. Each table
  // must have a rowid, and the copy holds it as its first column.
  attachSnapshot(db, into);
  ExecRaw(db, QStringLiteral("BEGIN"));
  try {
    for (const QString &table : tablesOf(db))
      ExecRaw(db, QStringLiteral("CREATE TABLE %1.%2 AS SELECT rowid AS \"quarnell$rowid\", * FROM main.%2")
                      .arg(QLatin1String(snapshotSchema), quotedName(table)));
    ExecRaw(db, QStringLiteral("COMMIT"));
  } catch (...) {
    // The result is ignored on purpose of keeping the first error: the exception that led here is
    // the one passed on.
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

// Puts back those of the tables whose rows (rowids included) differ from the snapshot's. The
// layer's triggers and checks check what a statement of the system does; rows put back as they were
// need neither.
void restoreFile(sqlite3 *db, const QStringList &tables)
{
  if (!hasSnapshot(db))
    throw Exception(QStringLiteral("No snapshot of the database was taken."));
  ensureDigestFunction(db);
  QStringList statements;
  for (const QString &table : tables) {
    const QString columns = columnsOf(db, table);
    const QString name = quotedName(table);
    const QString snapshot = QLatin1String(snapshotSchema) + QLatin1Char('.') + name;
    // The rowid is part of the digest, so a row deleted and inserted again with equal values under
    // another rowid counts as a change. Tables with equal count and digest are left alone.
    if (digestOf(
            db,
            QStringLiteral("SELECT count(*), quarnell_digest(rowid,%1) FROM main.%2").arg(columns, name)) ==
        digestOf(db, QStringLiteral("SELECT count(*), quarnell_digest(\"quarnell$rowid\",%1) FROM %2")
                         .arg(columns, snapshot)))
      continue;
    statements
        << QStringLiteral("DELETE FROM main.%1").arg(name)
        << QStringLiteral("INSERT INTO main.%1 (rowid,%2) SELECT * FROM %3").arg(name, columns, snapshot);
  }
  // With nothing to put back, neither the connection's settings nor the file is touched.
  if (statements.isEmpty())
    return;
  // Nor the CHECK constraints of foreign keys, which would find a child put back before its parent.
  ExecRaw(db, QStringLiteral("PRAGMA ignore_check_constraints=ON"));
  int triggers = 1;
  // Both switches belong to the connection and not to the transaction, so a ROLLBACK does not
  // reset them. Each way out from here has to go through checkAgain.
  sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, &triggers);
  const auto checkAgain = [db] {
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 1, nullptr);
    sqlite3_exec(db, "PRAGMA ignore_check_constraints=OFF", nullptr, nullptr, nullptr);
  };
  try {
    // Takes the write lock at once, so a database that is busy with another writer fails here and
    // not between the deletes and inserts.
    ExecRaw(db, QStringLiteral("BEGIN IMMEDIATE"));
    for (const QString &sql : statements)
      ExecRaw(db, sql);
    ExecRaw(db, QStringLiteral("COMMIT"));
  } catch (...) {
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    checkAgain();
    throw;
  }
  checkAgain();
}

} // namespace

// The copies are held in memory by the session's two connections, so they last only as long as
// those stay open and no other snapshot takes their place.
void TakeSnapshot(TOracleSession &session)
{
  requireNoTransaction(session);
  TConnection &connection = session.Connection();
  snapshotFile(connection.Handle());
  snapshotFile(connection.Sequences().Handle());
}

void WriteSnapshot(const QString &database, const QString &snapshot)
{
  const std::pair<QString, QString> files[] = {{database, snapshot},
                                               {SequenceFilePath(database), SequenceFilePath(snapshot)}};
  // Both pairs are checked before the try block. Its handler deletes the target files, so an
  // existing snapshot must be refused before that handler can apply.
  for (const auto &[from, to] : files) {
    if (QFileInfo::exists(to))
      throw Exception(QStringLiteral("The file ") + to + QStringLiteral(" exists already."));
    if (!QFileInfo(from).isFile())
      throw Exception(QStringLiteral("Cannot open the database file ") + from);
  }
  try {
    for (const auto &[from, to] : files) {
      // The snapshot file it attaches is made as the connection's flags allow.
      sqlite3 *opened = nullptr;
      const int rc =
          sqlite3_open_v2(from.toUtf8().constData(), &opened, ReadWriteFlags | SQLITE_OPEN_CREATE, nullptr);
      // The handle gets its owner before the result is looked at, since SQLite can return a handle
      // even when opening fails.
      const TDatabasePtr db(opened);
      if (rc != SQLITE_OK)
        throw Exception(QStringLiteral("Cannot open the database file ") + from);
      snapshotFile(db.get(), to);
    }
  } catch (...) {
    // No part of a snapshot stays behind.
    for (const auto &[from, to] : files)
      for (const QString &file : {to, to + QStringLiteral("-journal")})
        QFile::remove(file);
    throw;
  }
}

void AttachSnapshot(TOracleSession &session, const QString &snapshot)
{
  requireNoTransaction(session);
  TConnection &connection = session.Connection();
  for (const auto &[db, file] : {std::pair(connection.Handle(), snapshot),
                                 std::pair(connection.Sequences().Handle(), SequenceFilePath(snapshot))}) {
    // The canonical path is empty for a file that does not exist, so a wrong name is reported here
    // before any ATTACH. It also gives an absolute path to compare with the one SQLite lists.
    const QString path = QFileInfo(file).canonicalFilePath();
    if (path.isEmpty())
      throw Exception(QStringLiteral("No snapshot was written to ") + file);
    TStatementPtr attached =
        PrepareRaw(db, QStringLiteral("SELECT 1 FROM pragma_database_list WHERE name = ?1 AND file = ?2"));
    BindText(attached.get(), 1, QString::fromLatin1(snapshotSchema));
    BindText(attached.get(), 2, path);
    const bool already = sqlite3_step(attached.get()) == SQLITE_ROW;
    // Releases the query before attachSnapshot may detach the old snapshot, which SQLite refuses
    // while a statement still reads from it. A snapshot that is attached already stays as it is.
    attached.reset();
    if (!already)
      attachSnapshot(db, path);
  }
}

void RestoreSnapshot(TOracleSession &session)
{
  // The list is that of the live main file, so each of its tables needs a counterpart in the
  // snapshot.
  RestoreSnapshot(session, tablesOf(session.Connection().Handle()));
}

void RestoreSnapshot(TOracleSession &session, const QStringList &tables)
{
  requireNoTransaction(session);
  TConnection &connection = session.Connection();
  restoreFile(connection.Handle(), tables);
  sqlite3 *sequences = connection.Sequences().Handle();
  // The sequence file is restored with all its tables, whichever tables of the main file were
  // asked for. It has a transaction of its own, begun after the main file's has ended.
  restoreFile(sequences, tablesOf(sequences));
  connection.Sequences().DropBlocks();
}

QString TableDigests(TOracleSession &session)
{
  // Tables come sorted by name, so two databases with the same tables list them in the same order
  // and their texts can be compared directly.
  return TableDigests(session, tablesOf(session.Connection().Handle()));
}

QString TableDigests(TOracleSession &session, const QStringList &tables)
{
  sqlite3 *db = session.Connection().Handle();
  ensureDigestFunction(db);
  QString digests;
  // Unlike in restoreFile, the rowid is left out, so equal rows stored under different rowids give
  // the same digest. Each table adds one line, such as "T 3 ff". Reading on the session's own
  // connection includes its uncommitted changes.
  for (const QString &table : tables)
    digests += table + QLatin1Char(' ') +
               digestOf(db, QStringLiteral("SELECT count(*), quarnell_digest(%1) FROM main.%2")
                                .arg(columnsOf(db, table), quotedName(table))) +
               QLatin1Char('\n');
  return digests;
}

} // namespace oracle
