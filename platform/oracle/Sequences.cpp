#include "platform/oracle/internal/Sequences.h"
#include "platform/oracle/DiskErrors.h"
#include "platform/oracle/internal/Connection.h"

#include "platform/oracle/OracleError.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/PrivateFile.h"

#include <QFileInfo>
#include <algorithm>

namespace oracle {

namespace {

const char *const markerQuery = "SELECT count(*) FROM QUARNELL_SEQUENCE";

// The largest block a sequence draws, in multiples of its cache.
constexpr qint64 maxBlockFactor = 64;

sqlite3 *openFile(const QString &path, int flags)
{
  sqlite3 *db = nullptr;
  if (sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr) != SQLITE_OK) {
    sqlite3_close_v2(db);
    return nullptr;
  }
  // Set first: the pragma below reads the schema, which waits while another process writes.
  sqlite3_busy_timeout(db, 10000);
  // A commit is in the log (which a killed process keeps) when it returns; MakeDurable puts the
  // log on the disk.
  if (sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr) != SQLITE_OK) {
    sqlite3_close_v2(db);
    return nullptr;
  }
  return db;
}

} // namespace

QString SequenceFilePath(const QString &databasePath)
{
  return databasePath + QStringLiteral(".seq");
}

TSequenceFile::TSequenceFile(const QString &path)
{
  if (!QFileInfo(path).isFile())
    throw MakeError(12560);
  FDb.reset(openFile(path, ReadWriteFlags));
  if (!FDb || sqlite3_exec(FDb.get(), markerQuery, nullptr, nullptr, nullptr) != SQLITE_OK)
    throw MakeError(12560);
  FBegin = PrepareRaw(FDb.get(), QStringLiteral("BEGIN IMMEDIATE"));
  // A file made before sequences had a cache size draws one value at a time.
  TStatementPtr cacheColumn = PrepareRaw(
      FDb.get(),
      QStringLiteral(
          "SELECT count(*) FROM pragma_table_info('QUARNELL_SEQUENCE') WHERE name = 'CACHE_SIZE'"));
  FHasCacheSize =
      sqlite3_step(cacheColumn.get()) == SQLITE_ROW && sqlite3_column_int(cacheColumn.get(), 0) > 0;
  // ?2: the block's size in multiples of the cache.
  const QString blockSize =
      FHasCacheSize ? QStringLiteral("(CASE WHEN CACHE_SIZE > 1 THEN CACHE_SIZE * ?2 ELSE CACHE_SIZE END)")
                    : QStringLiteral("1");
  FDraw = PrepareRaw(
      FDb.get(), QStringLiteral("UPDATE QUARNELL_SEQUENCE SET NEXT_VALUE = NEXT_VALUE + INCREMENT_BY * %1 "
                                "WHERE NAME = ?1 RETURNING NEXT_VALUE - INCREMENT_BY * %1, INCREMENT_BY, %1")
                     .arg(blockSize));
  FCommit = PrepareRaw(FDb.get(), QStringLiteral("COMMIT"));
  FRollback = PrepareRaw(FDb.get(), QStringLiteral("ROLLBACK"));
}

void TSequenceFile::Create(const QString &path)
{
  if (QFileInfo::exists(path))
    throw Exception(QStringLiteral("The file %1 exists already.").arg(path));
  if (!CreatePrivateFile(path))
    throw Exception(QStringLiteral("The file %1 cannot be created.").arg(path));
  TDatabasePtr db(openFile(path, ReadWriteFlags));
  if (!db)
    throw Exception(QStringLiteral("The file %1 cannot be created.").arg(path));
  ExecRaw(db.get(),
          QStringLiteral(
              "PRAGMA journal_mode=WAL; CREATE TABLE QUARNELL_SEQUENCE (NAME TEXT PRIMARY "
              "KEY, NEXT_VALUE INTEGER NOT NULL, INCREMENT_BY INTEGER NOT NULL, CACHE_SIZE INTEGER NOT "
              "NULL DEFAULT 1)"));
}

qint64 TSequenceFile::NextValue(const QString &name)
{
  const auto handOut = [](TBlock &block) {
    const qint64 value = block.next;
    block.next += block.increment;
    --block.left;
    return value;
  };
  if (FLastBlock && FLastBlock->left > 0 && name.isSharedWith(FLastName))
    return handOut(*FLastBlock);
  const QString key = name.toUpper();
  const auto cached = FBlocks.find(key);
  if (cached != FBlocks.end() && cached->second.left > 0) {
    FLastName = name;
    FLastBlock = &cached->second;
    return handOut(cached->second);
  }
  auto step = [this](sqlite3_stmt *statement) {
    const int rc = sqlite3_step(statement);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
      const QString message = QString::fromUtf8(sqlite3_errmsg(FDb.get()));
      sqlite3_reset(statement);
      // Another draw holding the file past the wait is a busy resource; a disk that refuses the
      // write is told as such; a file that cannot be written otherwise (no rights) ends the work as
      // a lost connection does.
      if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED)
        throw MakeError(54);
      if ((rc & 0xff) == SQLITE_FULL)
        throw MakeError(DiskFullCode);
      if ((rc & 0xff) == SQLITE_IOERR)
        throw MakeError(DiskFailingCode);
      throw EOracleError(3113, ErrorText(3113) + QStringLiteral(" (") + message + QLatin1Char(')'));
    }
    return rc;
  };
  TBlock block;
  // A block used up in the transaction it was drawn in is followed by a larger one.
  if (cached != FBlocks.end() && cached->second.thisTransaction)
    block.factor = std::min<qint64>(cached->second.factor * 2, maxBlockFactor);
  block.thisTransaction = true;
  sqlite3_reset(FBegin.get());
  step(FBegin.get());
  sqlite3_reset(FDraw.get());
  BindText(FDraw.get(), 1, key);
  if (FHasCacheSize)
    sqlite3_bind_int64(FDraw.get(), 2, block.factor);
  qint64 value = 0;
  bool found = false;
  try {
    if (step(FDraw.get()) == SQLITE_ROW) {
      value = sqlite3_column_int64(FDraw.get(), 0);
      block.increment = sqlite3_column_int64(FDraw.get(), 1);
      block.next = value + block.increment;
      block.left = std::max<qint64>(sqlite3_column_int64(FDraw.get(), 2), 1) - 1;
      found = true;
      while (step(FDraw.get()) == SQLITE_ROW) {
      }
    }
    sqlite3_reset(FDraw.get());
    sqlite3_reset(FCommit.get());
    step(FCommit.get());
  } catch (...) {
    sqlite3_reset(FDraw.get());
    sqlite3_reset(FRollback.get());
    sqlite3_step(FRollback.get());
    throw;
  }
  if (!found)
    throw MakeError(2289);
  FUnsynced = true;
  // The rest of the block is this file's alone now: handed out from memory, lost if never used.
  TBlock &kept = FBlocks[key];
  kept = block;
  FLastName = name;
  FLastBlock = &kept;
  return value;
}

void TSequenceFile::EndTransaction()
{
  for (auto &[name, block] : FBlocks)
    block.thisTransaction = false;
}

void TSequenceFile::MakeDurable()
{
  if (!FUnsynced)
    return;
  // The file's log holds every draw not yet copied into the file; a log that is not open has
  // nothing of this connection's left in it.
  sqlite3_file *log = nullptr;
  int rc = sqlite3_file_control(FDb.get(), "main", SQLITE_FCNTL_JOURNAL_POINTER, &log);
  if (rc == SQLITE_OK && log && log->pMethods)
    rc = log->pMethods->xSync(log, SQLITE_SYNC_NORMAL);
  if (rc != SQLITE_OK)
    throw MakeError(DiskFailingCode);
  FUnsynced = false;
}

void TSequenceFile::RaiseAbove(const std::vector<std::pair<QString, qint64>> &values)
{
  // A block in hand that would hand out a value at or below its value is dropped; later draws
  // take fresh values.
  for (const auto &[name, value] : values) {
    const auto block = FBlocks.find(name.toUpper());
    if (block != FBlocks.end() && block->second.increment > 0 && block->second.next <= value) {
      if (FLastBlock == &block->second)
        FLastBlock = nullptr;
      FBlocks.erase(block);
    }
  }
  ExecRaw(FDb.get(), QStringLiteral("BEGIN IMMEDIATE"));
  try {
    TStatementPtr raise = PrepareRaw(
        FDb.get(),
        QStringLiteral("UPDATE QUARNELL_SEQUENCE SET NEXT_VALUE = ?2 + INCREMENT_BY WHERE NAME = ?1 "
                       "AND INCREMENT_BY > 0 AND NEXT_VALUE <= ?2"));
    for (const auto &[name, value] : values) {
      sqlite3_reset(raise.get());
      BindText(raise.get(), 1, name.toUpper());
      sqlite3_bind_int64(raise.get(), 2, value);
      if (sqlite3_step(raise.get()) != SQLITE_DONE)
        throw MakeError(900, QString::fromUtf8(sqlite3_errmsg(FDb.get())));
    }
    ExecRaw(FDb.get(), QStringLiteral("COMMIT"));
  } catch (...) {
    sqlite3_exec(FDb.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
  FUnsynced = true;
  MakeDurable();
}

void TSequenceFile::CreateSequences(const std::vector<TNewSequence> &sequences)
{
  ExecRaw(FDb.get(), QStringLiteral("BEGIN IMMEDIATE"));
  try {
    TStatementPtr insert = PrepareRaw(
        FDb.get(), FHasCacheSize ? QStringLiteral("INSERT INTO QUARNELL_SEQUENCE (NAME, NEXT_VALUE, "
                                                  "INCREMENT_BY, CACHE_SIZE) VALUES (?, ?, ?, ?)")
                                 : QStringLiteral("INSERT INTO QUARNELL_SEQUENCE (NAME, NEXT_VALUE, "
                                                  "INCREMENT_BY) VALUES (?, ?, ?)"));
    for (const TNewSequence &sequence : sequences) {
      sqlite3_reset(insert.get());
      BindText(insert.get(), 1, sequence.name.toUpper());
      sqlite3_bind_int64(insert.get(), 2, sequence.startWith);
      sqlite3_bind_int64(insert.get(), 3, sequence.incrementBy);
      if (FHasCacheSize)
        sqlite3_bind_int64(insert.get(), 4, sequence.cache);
      if (sqlite3_step(insert.get()) != SQLITE_DONE)
        throw Exception(QStringLiteral("Sequence %1: %2")
                            .arg(sequence.name, QString::fromUtf8(sqlite3_errmsg(FDb.get()))));
    }
    ExecRaw(FDb.get(), QStringLiteral("COMMIT"));
  } catch (...) {
    sqlite3_exec(FDb.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
  FUnsynced = true;
  MakeDurable();
}

} // namespace oracle
