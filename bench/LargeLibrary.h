// A large library made from the rows a database holds, by the dictionary: every table's rows are
// copied with their keys moved to new values, and every foreign key of a copy points at the copy
// of its parent row made alongside, so keys and references stay consistent without a word about
// any one table.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

class TOracleSession;

struct TEnlargement {
  // The copies of every row of the tables not named below, beside the row itself.
  int Copies = 99;
  // Tables given a count of their own ("OWNER.TABLE"), and tables whose rows stay as they are.
  QHash<QString, int> CopiesOf;
  QStringList Kept;
};

struct TEnlargementReport {
  int Tables = 0;       // tables with rows
  int Multiplied = 0;   // tables whose rows were copied
  qint64 RowsAdded = 0; // rows the copies added
  qint64 Refused = 0;   // copies the store refused (a key with no room for new values, a check)
  QStringList RefusedIn; // "TABLE: count" of the tables with refusals
};

// Copies the rows of every table the session's dictionary describes, as `enlargement` says. A
// table's copies: its count, else none when its key is made of foreign keys to parents that are
// not copied (one row per parent), as many as its most copied parent when its key is made of
// foreign keys only, else `Copies`. Copy k of a row points at copy k of each parent (k modulo
// the parent's copies plus one). The columns of a key that no copied parent makes new are moved:
// a number by k times the power of ten above the column's values (so the digits below keep their
// meaning), a text by a suffix, a date by k days; the text columns of an index (a user's name)
// get the suffix too. Commits at the end.
TEnlargementReport EnlargeDatabase(TOracleSession &session, const TEnlargement &enlargement);
