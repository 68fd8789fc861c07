// One open database of the layer: the main SQLite file with the layer's functions registered,
// its sequence file, the constraint state of the connection and the dictionary it reads.
#pragma once

#include "platform/oracle/OracleError.h"
#include "platform/oracle/dialect/OracleFunctions.h"
#include "platform/oracle/dialect/Translator.h"
#include "platform/oracle/internal/Sequences.h"
#include "platform/oracle/internal/Sqlite.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

namespace oracle {

// The types the layer knows for variables and fields.
enum class TOracleType { Integer, String, Float, Date, Long, CLOB };

// A constraint as the dictionary describes it.
struct TConstraintInfo {
  QString owner;
  QString name;
  char type = 'P'; // P, U, R, C
  QString table;
  QStringList columns;
  bool deferrable = false;
  bool initiallyDeferred = false;
  // Foreign keys: the parent key.
  QString parentTable;
  QStringList parentColumns;
  // Keys: a unique index of SQLite's checks the rows as they are written (format 3 on).
  bool native = false;
};

// A column as the dictionary describes it.
struct TColumnInfo {
  QString owner;
  QString dataType; // NUMBER, VARCHAR2, CHAR, DATE, TIMESTAMP(6), LONG, CLOB
  int scale = -1;   // -1 when not given
  int precision = -1;
  int length = 0;             // DATA_LENGTH: bytes
  int charLength = 0;         // CHAR_LENGTH
  bool charSemantics = false; // CHAR_USED 'C': the limit counts characters
  TOracleType fieldType() const;
};

class TConnection {
public:
  using TClock = std::function<QDateTime()>;

  ~TConnection();
  TConnection(const TConnection &) = delete;
  TConnection &operator=(const TConnection &) = delete;

  // Opens a database of the layer: never creates a file; 12560 for a missing file, a file
  // that is not a database of this layer, or a missing sequence file; 201 for a database of a
  // later format; 28040 for a stored password hash with an iteration count out of range.
  static std::unique_ptr<TConnection> Open(const QString &path);
  // Creates the two files of a new, empty database of the layer (layer tables only).
  static std::unique_ptr<TConnection> Create(const QString &path);

  sqlite3 *Handle() const { return FDb.get(); }
  const QString &Path() const { return FPath; }
  TSequenceFile &Sequences() { return *FSequences; }
  // Draws a sequence's next value (the name in UTF-8, any case); LastValue is the value drawn
  // last on this connection.
  qint64 NextValue(QByteArrayView sequence);
  std::optional<qint64> LastValue(QByteArrayView sequence);
  void SetBusyTimeout(int milliseconds);

  // SYSDATE: the clock's local wall-clock time, taken once per statement.
  void SetClock(TClock clock);
  void StartStatement()
  {
    FStatementTime.reset();
    FWideValuesAtStart = dialect::WideValuesStored();
  }
  double Sysdate();

  // Deferral of constraints for the rest of the transaction. Setting constraints back to
  // immediate checks what was left for them first: when that is violated (an EOracleError), all
  // of them stay as they were.
  void SetConstraintsDeferred(const QStringList &names, bool deferred);
  void SetConstraintDeferred(const QString &name, bool deferred) { SetConstraintsDeferred({name}, deferred); }
  bool IsDeferred(const QString &name) const;
  // A constraint the statement may have violated, checked after it (or at commit while
  // deferred): from the child's side (2291) or from the parent's (2292).
  void Touch(const QString &name) { FTouched.insert(name); }
  void TouchParent(const QString &name) { FTouchedParents.insert(name); }
  // The row checks the key triggers call (format 2 on), each with the constraint's name and the
  // row's values: 'K' a key's row inserted (its rowid, then its key values: error 1 when another
  // row has them), 'C' a child row written (its foreign key values: 2291 when no parent row has
  // them), 'P' a parent row changed or deleted (its old key values: 2292 when children are left
  // without it). A deferred constraint is left for later; a foreign key of a table to itself for
  // the end of the statement. 'F' is 'C' called by the CHECK constraint of a foreign key declared
  // with its table (format 4 on): until the load that made the table has put the key in the
  // dictionary, the rows it writes are not checked (as they are not by triggers made at its end).
  void CheckRow(char kind, QByteArrayView constraint, sqlite3_value **values, int count);
  // The CHECK constraint of a foreign key declared with its table (format 4 on): CheckRow 'F' of
  // the key's values. Oracle checks a row's keys before its foreign keys, and SQLite checks a CHECK
  // constraint first: a row without its parent is refused for a key of its table it conflicts with
  // (error 1) when the row's values of that key's columns are among `columns` (name and value
  // pairs; `rowid` is the row's).
  void CheckParentKey(QByteArrayView constraint, sqlite3_value **values, int count, sqlite3_value *rowid,
                      sqlite3_value **columns, int columnCount);
  // The values of a row just written as its NUMBER and CHAR columns store them (format 2 on,
  // oracle_row_values): the row's values of those columns from the first'th on, in the table's
  // column order; the row is changed when one of them needs it (ORA-01722 or ORA-01438 for a
  // value that does not fit), and a row inserted has its keys over them checked again.
  void StoreRowValues(QByteArrayView table, bool inserted, sqlite3_value *rowid, int first,
                      sqlite3_value **values, int count);
  // The statements of the row checks are made again on their next use (after DDL).
  void ForgetRowChecks();
  // After each statement: the keys the statement touched that are not deferred (error 1). A
  // database of a format before WideNumberFormat that the statement stored a NUMBER beyond a
  // double in is of that format from then on (with the statement's transaction).
  void CheckAfterStatement();
  // Before a commit: everything left (error 2091 naming the violated constraint).
  void CheckBeforeCommit();
  // The transaction ended: deferral states and pending checks are forgotten.
  void EndTransaction();
  // Whether the two files opened are still the files at the database's path (neither removed nor
  // replaced since).
  bool StillAtPath() const;
  // Nothing of the session that used the connection is left for the next log-on on it: no
  // transaction, no sequence value drawn (CURRVAL) or held in a block, the real clock.
  void ForgetSession();

  // The error for a failed SQLite call on this connection, in Oracle's words.
  EOracleError ErrorFromSqlite(int resultCode) const;

  // A commit whose log could not be put on the disk (its sync failed) may have left its pages in
  // the log after the last commit the log's index knows, where a crash would bring them back.
  // SettleLog commits one page rewritten unchanged on top of them, which breaks their chain so
  // that they are never read again; false (and the log stays unsettled) while the disk fails.
  // Only outside a transaction.
  bool SettleLog();
  bool LogUnsettled() const { return FLogUnsettled; }

  // The dictionary, as read when the connection opened (ReloadDictionary after DDL).
  void ReloadDictionary();
  std::optional<TColumnInfo> Column(const QString &table, const QString &column) const;
  const TConstraintInfo *Constraint(const QString &name) const;
  QString OwnerOf(const QString &table) const;
  // The columns of a table whose inserts store their values through oracle_value (format 4 on; see
  // dialect::TStoredColumns): empty for a table with no NUMBER or CHAR column, or whose insert
  // trigger stores them (earlier formats).
  std::vector<dialect::TStoredColumn> StoredColumns(const QString &table) const
  {
    return FStoredColumns.value(table.toUpper());
  }
  // The translations made on this connection, kept while its dictionary is (a log-on that takes
  // the connection up again prepares its statements without translating them again). A text has
  // one per kinds of the binds its translation depends on: `kindsOf` gives them for a list of binds.
  struct TTranslated {
    QString bindKinds; // kindsOf(translation.TypedBinds) when it was made
    dialect::TTranslation translation;
  };
  const dialect::TTranslation *Translated(const QString &text, bool exactOrder,
                                          const std::function<QString(const QStringList &)> &kindsOf) const;
  void KeepTranslation(const QString &text, bool exactOrder, TTranslated translated);
  // Whether a write can leave a check for the end of the statement, so that the statement must
  // be undone as a whole when that check fails: an update of a key column, and any write of a
  // table that refers to itself.
  bool ChecksUpdateAfterStatement(const QString &table, const QString &column) const
  {
    return FStatementCheckedColumns.contains(table.toUpper() + QLatin1Char('.') + column.toUpper()) ||
           FSelfReferencingTables.contains(table.toUpper());
  }
  bool ChecksWriteAfterStatement(const QString &table) const
  {
    return FSelfReferencingTables.contains(table.toUpper());
  }
  // The keys of a table that are unique indexes of SQLite's (over the column when one is given).
  QStringList NativeKeys(const QString &table, const QString &column = {}) const
  {
    return column.isEmpty() ? FNativeKeys.value(table.toUpper())
                            : FNativeKeys.value(table.toUpper() + QLatin1Char('.') + column.toUpper());
  }
  // Runs a write again (`again`, which steps the statement reset after its failure) with the given
  // keys, unique indexes of SQLite's that refused a row on the way, checked at its end as Oracle
  // checks them: the indexes are dropped for the run and made again after it, which fails exactly
  // when rows conflict at the end (error 1 naming the key). A failure leaves nothing of the run.
  void RunWithKeysAtEnd(const QStringList &keys, const std::function<void()> &again);

private:
  // Makes the dictionary from the database's rows.
  void readDictionary();
  TConnection(const QString &path, sqlite3 *db);
  void configure();
  void checkConstraint(const TConstraintInfo &constraint, bool atCommit, bool parentSide);

  QString FPath;
  int FFormat = 0; // the database's format when it was opened
  unsigned long long FWideValuesAtStart = 0;
  bool FLogUnsettled = false;
  bool FKeysAtEnd = false; // RunWithKeysAtEnd runs a write again
  TDatabasePtr FDb;
  std::unique_ptr<TSequenceFile> FSequences;
  TClock FClock;
  std::optional<double> FStatementTime;
  QSet<QString> FDeferred;       // set deferred in this transaction
  QSet<QString> FImmediate;      // initially deferred, set immediate in this transaction
  QSet<QString> FTouched;        // constraints with checks pending
  QSet<QString> FTouchedParents; // foreign keys whose parent rows went with checks pending
  QHash<QString, TConstraintInfo> FConstraints;
  QHash<QString, TColumnInfo> FColumns; // "TABLE.COLUMN"
  // The sequences named on this connection, by the name as written: the draws of a statement
  // find theirs without converting or hashing its name.
  struct TNamedSequence {
    QByteArray name;
    QString key; // upper case
    std::optional<qint64> last;
  };
  std::vector<TNamedSequence> FNamedSequences;
  TNamedSequence &namedSequence(QByteArrayView name);
  QHash<QString, QString> FOwners; // table -> owner
  // The statements of CheckRow, prepared on first use, by kind and constraint name.
  struct TRowCheck {
    TConstraintInfo constraint;
    TStatementPtr statement;
  };
  std::unordered_map<std::string, TRowCheck> FRowChecks;
  // nullptr for a constraint the dictionary does not have (yet) when `unknownPasses`.
  TRowCheck *rowCheck(char kind, QByteArrayView constraint, bool unknownPasses = false);
  TConstraintInfo readConstraint(const QString &name);
  // The statements of StoreRowValues, by table.
  struct TValueRow {
    std::vector<int> specs;
    QString updateSql;
    TStatementPtr update;
    bool updating = false;
    struct TKey {
      QString owner;
      QString name;
      bool deferrable = false;
      TStatementPtr check;
    };
    std::vector<TKey> keys; // the keys over one of the columns
  };
  std::unordered_map<std::string, TValueRow> FValueRows;
  TValueRow &valueRow(QByteArrayView table);
  QSet<QString> FStatementCheckedColumns; // "TABLE.COLUMN"
  QSet<QString> FSelfReferencingTables;
  QHash<QString, QStringList> FNativeKeys; // "TABLE" and "TABLE.COLUMN" -> key names
  QHash<QString, std::vector<dialect::TStoredColumn>> FStoredColumns;
  // By the text, with '+' before it for the exact order.
  QHash<QString, std::vector<TTranslated>> FTranslations;
  int FTranslationCount = 0;
};

// The spec under which oracle_value stores a column's values (OracleFunctions.h); 0 for a column
// it leaves alone.
int ValueSpec(const TColumnInfo &column);
// The type of a column read from ALL_TAB_COLUMNS, whose DATA_TYPE, DATA_SCALE, DATA_PRECISION,
// CHAR_LENGTH and CHAR_USED the row gives in that order from its column `dataType` on.
TColumnInfo ColumnTypeAt(sqlite3_stmt *row, int dataType);

// The name of the layer's marker table; a main file without it is not a database of the layer.
extern const char *const MarkerTable;
// The format of the databases this layer makes, kept in the marker table; a database of a later
// format is refused (201).
// Format 2: the key triggers call the layer's row checks (CheckRow) in place of their own
// queries; format 1 databases keep theirs and are read as they are.
// Format 3: a key that is not deferrable and whose NULLs SQLite treats as Oracle does is a unique
// index with no triggers (an earlier program would refuse an update that shifts its values);
// the keys of earlier formats keep their triggers.
// Format 4: a table has no insert trigger of the layer's unless a key needs one: the statements the
// layer translates write the NUMBER and CHAR values of an insert through oracle_value (a column's
// default too), and a foreign key declared with its table is a CHECK constraint of the table that
// calls the layer's row check (oracle_parent_key) on insert and update. SQLite then keeps no
// statement journal for an insert. Tables of earlier formats keep their triggers, which store and
// check the values as before; rows written by SQL of SQLite's own into a table of this format
// (outside the layer's statements and the schema's own inserts) are stored as given.
// Format 5: a NUMBER value beyond a double is stored in the form of dialect/Decimal.h, which an
// earlier program would read as a text. A database of an earlier format is raised to this format
// by the statement that first stores such a value into it.
constexpr int DatabaseFormat = 5;
constexpr int WideNumberFormat = 5;

} // namespace oracle
