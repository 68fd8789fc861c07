// Which tables of a database file were written since a mark, read from the file's write-ahead log
// instead of from the rows. The mark empties the log and keeps a read open on the file from a
// connection of its own: while that read lasts no checkpoint can copy the log back into the file,
// so every page written since the mark stays a frame of the log, and a table none of whose pages
// (nor its indexes' pages) is among them holds what it held at the mark. Each write to a table
// changes a page the table held before it (a page it takes is linked from one it has), so the
// owners of the pages at the mark tell the tables written since.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <sqlite3.h>

namespace testsupport {

class TWrittenTables {
public:
  explicit TWrittenTables(const QString &path) : FPath(path) {}

  // Empties the log and holds the read. No mark is held when the log cannot be emptied (another
  // connection reading or writing at that moment): Since then answers nothing.
  void Mark();
  // The same when, since the last mark, only the tables `rewritten` were written: only their pages
  // are looked up again (every page when there was no mark or the schema changed).
  void Mark(const QStringList &rewritten);
  // Lets go of the mark and closes the file.
  void Close();
  // The tables owning a page written since the mark; nothing when no mark is held or the schema
  // changed since.
  std::optional<QStringList> Since() const;
  // A hash of the file's bytes at the last mark that looked up every page (empty when that mark
  // is not held): files of equal bytes hold the same rows.
  const QByteArray &Content() const { return FContent; }

private:
  struct TCloser {
    void operator()(sqlite3 *db) const { sqlite3_close_v2(db); }
  };
  using TDatabase = std::unique_ptr<sqlite3, TCloser>;

  void release();
  void mark(const QStringList *rewritten);
  // Reads the owners of the pages of the tables (every table when null) as the marked read sees
  // them; false when they cannot be read.
  bool mapPages(const QStringList *tables);
  // Every page's owner as mapPages reads it, taken from an earlier mark of a file of the same bytes
  // when there was one (every copy of a template starts the same).
  bool mapEveryPage();

  QString FPath;
  // The connection that holds the mark's read, and one that sees what was written since.
  TDatabase FReader;
  TDatabase FLooker;
  bool FMarked = false;
  int FSchemaVersion = 0;
  // The table owning each page of a table or of one of its indexes at the mark, and the pages of
  // each table; empty unless FMapped.
  QHash<quint32, QString> FOwners;
  QHash<QString, QList<quint32>> FPages;
  // The b-trees of each table (its own and its indexes'), by name.
  QHash<QString, QStringList> FTrees;
  bool FMapped = false;
  QByteArray FContent;
};

} // namespace testsupport
