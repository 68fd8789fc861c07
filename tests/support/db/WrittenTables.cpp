#include "tests/support/db/WrittenTables.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QtEndian>

namespace testsupport {

namespace {

constexpr qint64 logHeaderSize = 32;
constexpr qint64 frameHeaderSize = 24;

struct TFinalizer {
  void operator()(sqlite3_stmt *statement) const { sqlite3_finalize(statement); }
};
using TStatement = std::unique_ptr<sqlite3_stmt, TFinalizer>;

TStatement prepare(sqlite3 *db, const QString &sql)
{
  sqlite3_stmt *statement = nullptr;
  sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr);
  return TStatement(statement);
}

int schemaVersion(sqlite3 *db)
{
  TStatement statement = prepare(db, QStringLiteral("PRAGMA main.schema_version"));
  return statement && sqlite3_step(statement.get()) == SQLITE_ROW ? sqlite3_column_int(statement.get(), 0)
                                                                  : -1;
}

// A connection to the file that writes nothing itself; its checkpoints need not reach the disk
// (a test database outlives no test). Null when the file does not open.
sqlite3 *openFile(const QString &path)
{
  sqlite3 *db = nullptr;
  if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
      sqlite3_exec(db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr) != SQLITE_OK) {
    sqlite3_close_v2(db);
    return nullptr;
  }
  return db;
}

// The pages of the log's frames; nothing when a frame is of another generation of the log than
// its header (the log was started anew: what it held before is gone).
std::optional<QSet<quint32>> loggedPages(const QString &path)
{
  QSet<quint32> pages;
  QFile log(path);
  if (!log.open(QIODevice::ReadOnly) || log.size() < logHeaderSize)
    return pages;
  const QByteArray header = log.read(logHeaderSize);
  const quint32 sizeField = qFromBigEndian<quint32>(header.constData() + 8);
  const qint64 pageSize = sizeField == 1 ? 65536 : sizeField;
  const QByteArray salts = header.mid(16, 8);
  for (qint64 offset = logHeaderSize; offset + frameHeaderSize + pageSize <= log.size();
       offset += frameHeaderSize + pageSize) {
    log.seek(offset);
    const QByteArray frame = log.read(frameHeaderSize);
    if (frame.size() != frameHeaderSize || frame.mid(8, 8) != salts)
      return std::nullopt;
    pages.insert(qFromBigEndian<quint32>(frame.constData()));
  }
  return pages;
}

} // namespace

void TWrittenTables::Mark()
{
  release();
  if (!FReader)
    FReader.reset(openFile(FPath));
  if (!FLooker)
    FLooker.reset(openFile(FPath));
  if (!FReader || !FLooker)
    return;
  sqlite3 *reader = FReader.get();
  // A read first, so that the connection knows the file's log before the checkpoint.
  schemaVersion(reader);
  if (sqlite3_wal_checkpoint_v2(reader, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) != SQLITE_OK ||
      sqlite3_exec(reader, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
    return;
  FSchemaVersion = schemaVersion(reader);
  if (QFileInfo(FPath + QStringLiteral("-wal")).size() != 0) {
    release();
    return;
  }
  FMarked = true;
}

void TWrittenTables::Close()
{
  release();
  FReader.reset();
  FLooker.reset();
}

void TWrittenTables::release()
{
  if (FReader && !sqlite3_get_autocommit(FReader.get()))
    sqlite3_exec(FReader.get(), "ROLLBACK", nullptr, nullptr, nullptr);
  FMarked = false;
}

std::optional<QStringList> TWrittenTables::Since() const
{
  sqlite3 *db = FLooker.get();
  if (!FMarked || schemaVersion(db) != FSchemaVersion)
    return std::nullopt;
  const std::optional<QSet<quint32>> pages = loggedPages(FPath + QStringLiteral("-wal"));
  if (!pages)
    return std::nullopt;
  if (pages->isEmpty())
    return QStringList();
  QStringList numbers;
  for (const quint32 page : *pages)
    numbers << QString::number(page);
  // A page is a table's or one of its indexes'; the schema's own pages and free ones are no
  // table's. A page a write freed was linked from one the write changed, which stays the table's.
  TStatement statement =
      prepare(db, QStringLiteral(
                      "WITH written AS MATERIALIZED (SELECT DISTINCT name FROM dbstat('main') WHERE pageno "
                      "IN (%1)) SELECT DISTINCT t.name FROM written w JOIN main.sqlite_master m ON m.name = "
                      "w.name JOIN main.sqlite_master t ON t.type = 'table' AND t.name = m.tbl_name "
                      "COLLATE NOCASE WHERE t.name NOT LIKE 'sqlite\\_%' ESCAPE '\\'")
                      .arg(numbers.join(QLatin1Char(','))));
  if (!statement)
    return std::nullopt;
  QStringList tables;
  int rc = SQLITE_ROW;
  while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW)
    tables << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement.get(), 0)));
  if (rc != SQLITE_DONE)
    return std::nullopt;
  return tables;
}

} // namespace testsupport
