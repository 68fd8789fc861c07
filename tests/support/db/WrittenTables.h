// Which tables of a database file were written since a mark, read from the file's write-ahead log
// instead of from the rows. The mark empties the log and keeps a read open on the file from a
// connection of its own: while that read lasts no checkpoint can copy the log back into the file,
// so every page written since the mark stays a frame of the log, and a table none of whose pages
// (nor its indexes' pages) is among them holds what it held at the mark.
#pragma once

#include "platform/oracle/internal/Sqlite.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace testsupport {

class TWrittenTables {
public:
  explicit TWrittenTables(const QString &path) : FPath(path) {}

  // Empties the log and holds the read. No mark is held when the log cannot be emptied (another
  // connection reading or writing at that moment): Since then answers nothing.
  void Mark();
  // Lets go of the mark and closes the file.
  void Close();
  // The tables owning a page written since the mark, read through `db` (a connection to the
  // file); nothing when no mark is held or the schema changed since.
  std::optional<QStringList> Since(sqlite3 *db) const;

private:
  void release();

  QString FPath;
  oracle::TDatabasePtr FReader;
  bool FMarked = false;
  int FSchemaVersion = 0;
};

} // namespace testsupport
