// The sequence file beside a database: every sequence's next value, drawn through a connection
// of its own so that a draw is committed at once and never handed out again.
#pragma once

#include "platform/oracle/internal/Sqlite.h"

#include <QString>
#include <vector>

namespace oracle {

class TSequenceFile {
public:
  // Opens an existing sequence file (never creates it); EOracleError 12560 when missing or not one.
  explicit TSequenceFile(const QString &path);

  // Makes a new, empty sequence file; fails when the file exists.
  static void Create(const QString &path);

  // Draws the next value (one immediate transaction); 2289 for an unknown sequence, 54 when
  // another draw holds the file too long, 3113 naming the cause when the file cannot be written.
  qint64 NextValue(const QString &name);
  struct TNewSequence {
    QString name;
    qint64 startWith = 1;
    qint64 incrementBy = 1;
  };
  // Makes the next value of each named sequence larger than its value (a sequence that would
  // hand out a value at or below it moves on; one already beyond stays), all in one transaction.
  void RaiseAbove(const std::vector<std::pair<QString, qint64>> &values);
  // Creates sequences, all in one transaction.
  void CreateSequences(const std::vector<TNewSequence> &sequences);

  // The file's own connection (for the tests).
  sqlite3 *Handle() const { return FDb.get(); }

private:
  TDatabasePtr FDb;
  TStatementPtr FBegin;
  TStatementPtr FDraw;
  TStatementPtr FCommit;
  TStatementPtr FRollback;
};

// The sequence file of a database file.
QString SequenceFilePath(const QString &databasePath);

} // namespace oracle
