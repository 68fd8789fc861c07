// The sequence file beside a database: every sequence's next value, drawn through a connection
// of its own so that a draw is committed at once and never handed out again. A sequence with a
// cache of n draws n values in one durable write; this file hands them out one by one, and the
// values of a block that are never used (the file closed, the process killed) are a gap.
#pragma once

#include "platform/oracle/internal/Sqlite.h"

#include <QString>
#include <unordered_map>
#include <vector>

namespace oracle {

class TSequenceFile {
public:
  // Opens an existing sequence file (never creates it); EOracleError 12560 when missing or not one.
  explicit TSequenceFile(const QString &path);

  // Makes a new, empty sequence file; fails when the file exists.
  static void Create(const QString &path);

  // Draws the next value (from the block in hand, else one immediate transaction); 2289 for an unknown
  // sequence, 54 when another draw holds the file too long, 3113 naming the cause when the file cannot be
  // written.
  qint64 NextValue(const QString &name);
  struct TNewSequence {
    QString name;
    qint64 startWith = 1;
    qint64 incrementBy = 1;
    qint64 cache = 20; // values drawn at once, as Oracle's default
  };
  // Makes the next value of each named sequence larger than its value (a sequence that would
  // hand out a value at or below it moves on; one already beyond stays), all in one transaction.
  // So does a block of this file's in hand.
  void RaiseAbove(const std::vector<std::pair<QString, qint64>> &values);
  // Creates sequences, all in one transaction.
  void CreateSequences(const std::vector<TNewSequence> &sequences);

  // The file's own connection (for the tests).
  sqlite3 *Handle() const { return FDb.get(); }

private:
  struct TBlock {
    qint64 next = 0;
    qint64 increment = 1;
    qint64 left = 0;
  };
  TDatabasePtr FDb;
  bool FHasCacheSize = false;
  std::unordered_map<QString, TBlock> FBlocks; // by upper-case name
  TStatementPtr FBegin;
  TStatementPtr FDraw;
  TStatementPtr FCommit;
  TStatementPtr FRollback;
};

// The sequence file of a database file.
QString SequenceFilePath(const QString &databasePath);

} // namespace oracle
