// The sequence file beside a database: every sequence's next value, drawn through a connection
// of its own so that a draw is committed at once and never handed out again. A sequence with a
// cache of n draws n values in one write; this file hands them out one by one, and the values of
// a block that are never used (the file closed, the process killed) are a gap. A block used up
// within one transaction of the database is followed by one twice its size, up to 64 times the
// cache, so that a long run of inserts writes the file a few times only; NOCACHE sequences draw
// one value at a time always.
//
// A draw is committed to the file's log before its values are handed out, which a killed process
// never undoes; the log reaches the disk (against a power failure) when MakeDurable is called,
// which the database does before it commits rows that may hold drawn values.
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
  // sequence, 54 when another draw holds the file too long, the disk's error when the disk refuses the
  // write, 3113 naming the cause when the file cannot be written otherwise.
  qint64 NextValue(const QString &name);
  // The database's transaction ended: blocks drawn from now on start again at the cache size.
  void EndTransaction();
  // Forgets the blocks in hand (their values are a gap, as when the file is closed): the next draw
  // of each sequence reads the file.
  void DropBlocks()
  {
    FBlocks.clear();
    FLastBlock = nullptr;
  }
  // Puts every draw of this file on the disk; the failing disk's error when that fails.
  void MakeDurable();
  // Whether every draw of this file is on the disk.
  bool Durable() const { return !FUnsynced; }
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
    qint64 factor = 1;         // the block's size in multiples of the cache
    bool thisTransaction = false; // drawn in the database's current transaction
  };
  TDatabasePtr FDb;
  bool FHasCacheSize = false;
  bool FUnsynced = false; // draws since the last MakeDurable
  std::unordered_map<QString, TBlock> FBlocks; // by upper-case name
  // The block drawn from last and the name it was asked for by: a run of draws of one sequence
  // passes the same string each time and finds its block without converting or hashing the name.
  QString FLastName;
  TBlock *FLastBlock = nullptr;
  TStatementPtr FBegin;
  TStatementPtr FDraw;
  TStatementPtr FCommit;
  TStatementPtr FRollback;
};

// The sequence file of a database file.
QString SequenceFilePath(const QString &databasePath);

} // namespace oracle
