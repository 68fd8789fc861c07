#include "tests/support/db/WrittenTables.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QtEndian>

namespace testsupport {

namespace {

constexpr qint64 logHeaderSize = 32;
constexpr qint64 frameHeaderSize = 24;
// The files whose pages a program keeps mapped: the templates' copies, and a few more.
constexpr qsizetype maxFilesMapped = 16;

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

// A connection to the file that writes nothing itself; the checkpoints of one that makes them
// need not reach the disk (a test database outlives no test), and it reads the pages it maps from
// the file as mapped memory. Null when the file does not open.
sqlite3 *openFile(const QString &path, bool checkpoints)
{
  sqlite3 *db = nullptr;
  if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
      (checkpoints && sqlite3_exec(db, "PRAGMA synchronous=OFF; PRAGMA mmap_size=1073741824", nullptr, nullptr, nullptr) != SQLITE_OK)) {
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
  mark(nullptr);
}

void TWrittenTables::Mark(const QStringList &rewritten)
{
  mark(&rewritten);
}

void TWrittenTables::mark(const QStringList *rewritten)
{
  release();
  if (!FReader)
    FReader.reset(openFile(FPath, true));
  if (!FLooker)
    FLooker.reset(openFile(FPath, false));
  if (!FReader || !FLooker)
    return;
  sqlite3 *reader = FReader.get();
  // A read first, so that the connection knows the file's log before the checkpoint.
  schemaVersion(reader);
  if (sqlite3_wal_checkpoint_v2(reader, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) != SQLITE_OK ||
      sqlite3_exec(reader, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
    return;
  const int version = schemaVersion(reader);
  if (QFileInfo(FPath + QStringLiteral("-wal")).size() != 0) {
    release();
    return;
  }
  const bool known = FMapped && rewritten && version == FSchemaVersion;
  FSchemaVersion = version;
  if (!(known ? mapPages(rewritten) : mapEveryPage())) {
    release();
    return;
  }
  FMarked = true;
}

bool TWrittenTables::mapEveryPage()
{
  // The log is empty and the read holds it so: the file's bytes are what the read sees.
  QFile file(FPath);
  QCryptographicHash hash(QCryptographicHash::Sha1);
  if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
    return mapPages(nullptr);
  const QByteArray content = hash.result();
  struct TPages {
    QHash<quint32, QString> Owners;
    QHash<QString, QList<quint32>> Pages;
    QHash<QString, QStringList> Trees;
  };
  static QHash<QByteArray, TPages> mapped;
  if (const auto known = mapped.constFind(content); known != mapped.cend()) {
    FOwners = known->Owners;
    FPages = known->Pages;
    FTrees = known->Trees;
    FMapped = true;
  } else if (!mapPages(nullptr)) {
    return false;
  } else if (mapped.size() < maxFilesMapped) {
    mapped.insert(content, {FOwners, FPages, FTrees});
  }
  FContent = content;
  return true;
}

bool TWrittenTables::mapPages(const QStringList *tables)
{
  sqlite3 *db = FReader.get();
  FMapped = false;
  if (!tables) {
    FOwners.clear();
    FPages.clear();
    FTrees.clear();
    // Every b-tree of a table: the table's own and its indexes' (an index names its table in any
    // case); SQLite's own tables are no table's.
    QHash<QString, QString> tableNames;
    TStatement names = prepare(
        db, QStringLiteral("SELECT name FROM main.sqlite_master WHERE type = 'table' AND name NOT LIKE "
                           "'sqlite\\_%' ESCAPE '\\'"));
    TStatement trees =
        prepare(db, QStringLiteral("SELECT tbl_name, name FROM main.sqlite_master WHERE rootpage > 0"));
    if (!names || !trees)
      return false;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(names.get())) == SQLITE_ROW) {
      const QString name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(names.get(), 0)));
      tableNames.insert(name.toUpper(), name);
    }
    if (rc != SQLITE_DONE)
      return false;
    while ((rc = sqlite3_step(trees.get())) == SQLITE_ROW) {
      const auto text = [&](int column) {
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(trees.get(), column)));
      };
      const auto table = tableNames.constFind(text(0).toUpper());
      if (table != tableNames.cend())
        FTrees[*table] << text(1);
    }
    if (rc != SQLITE_DONE)
      return false;
  } else {
    for (const QString &table : *tables)
      for (const quint32 page : FPages.take(table))
        FOwners.remove(page);
  }
  // A b-tree's pages, its overflow pages among them.
  TStatement pages = prepare(db, QStringLiteral("SELECT pageno FROM dbstat('main') WHERE name = ?1"));
  if (!pages)
    return false;
  for (const QString &table : tables ? *tables : QStringList(FTrees.keyBegin(), FTrees.keyEnd())) {
    QList<quint32> &owned = FPages[table];
    for (const QString &tree : FTrees.value(table)) {
      sqlite3_reset(pages.get());
      const QByteArray name = tree.toUtf8();
      sqlite3_bind_text(pages.get(), 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
      int rc = SQLITE_ROW;
      while ((rc = sqlite3_step(pages.get())) == SQLITE_ROW) {
        const auto page = quint32(sqlite3_column_int64(pages.get(), 0));
        FOwners.insert(page, table);
        owned << page;
      }
      if (rc != SQLITE_DONE)
        return false;
    }
  }
  FMapped = true;
  return true;
}

void TWrittenTables::Close()
{
  release();
  FReader.reset();
  FLooker.reset();
  FOwners.clear();
  FPages.clear();
  FTrees.clear();
  FMapped = false;
}

void TWrittenTables::release()
{
  if (FReader && !sqlite3_get_autocommit(FReader.get()))
    sqlite3_exec(FReader.get(), "ROLLBACK", nullptr, nullptr, nullptr);
  FMarked = false;
  FContent.clear();
}

std::optional<QStringList> TWrittenTables::Since() const
{
  if (!FMarked || schemaVersion(FLooker.get()) != FSchemaVersion)
    return std::nullopt;
  const std::optional<QSet<quint32>> pages = loggedPages(FPath + QStringLiteral("-wal"));
  if (!pages)
    return std::nullopt;
  // A page no table held at the mark (a free one, the schema's) was taken by a write that also
  // changed a page of its table.
  QSet<QString> tables;
  for (const quint32 page : *pages) {
    const auto owner = FOwners.constFind(page);
    if (owner != FOwners.cend())
      tables.insert(*owner);
  }
  return QStringList(tables.cbegin(), tables.cend());
}

} // namespace testsupport
