/*
 * Opens or creates a SQLite database that behaves as an Oracle one: configure registers the
 * oracle_ SQL functions, whose callbacks reach the TConnection through their user data. Row checks
 * run while a statement writes; a key that cannot be judged yet is noted in FTouched or
 * FTouchedParents and judged by CheckAfterStatement or, while deferred, by CheckBeforeCommit.
 * ReloadDictionary must follow a schema change, since the cached row checks and translations rest
 * on the dictionary. EndTransaction then clears the constraint state that the transaction
 * gathered.
 */
#include "platform/oracle/internal/Connection.h"
#include "platform/oracle/DiskErrors.h"

#include "platform/oracle/dialect/OracleFunctions.h"
#include "platform/oracle/internal/Accounts.h"
#include "platform/oracle/internal/DiskFaults.h"
#include "platform/oracle/internal/JulianDay.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/PrivateFile.h"

#include <QFileInfo>
#include <QMutex>
#include <QSysInfo>
#include <algorithm>
#include <optional>

namespace oracle {

// Holds the format number. Open takes a file without this table, or with a format below 1, for no
// database of the layer.
const char *const MarkerTable = "QUARNELL_DATABASE";

namespace {

// A constraint's name alone is the primary key, and so is a table and column name without the
// owner. Names are therefore unique across owners, and the look-ups in this code can leave the
// owner out. DEFERRABLE and DEFERRED are quoted because they are keywords of SQLite.
const char *const layerTables = R"(
CREATE TABLE QUARNELL_DATABASE (FORMAT INTEGER NOT NULL);
CREATE TABLE QUARNELL_ACCOUNT (USER_NAME TEXT PRIMARY KEY, SALT BLOB NOT NULL, HASH BLOB NOT NULL,
  ITERATIONS INTEGER NOT NULL);
CREATE TABLE QUARNELL_TRIGGER (OWNER TEXT, TRIGGER_NAME TEXT PRIMARY KEY, TRIGGER_TYPE TEXT,
  TRIGGERING_EVENT TEXT, TABLE_OWNER TEXT, TABLE_NAME TEXT, ENABLED INTEGER NOT NULL DEFAULT 1);
CREATE TABLE QUARNELL_SEQUENCE_COLUMN (SEQUENCE_NAME TEXT, TABLE_NAME TEXT, COLUMN_NAME TEXT);
CREATE TABLE ALL_CONSTRAINTS (OWNER TEXT, CONSTRAINT_NAME TEXT PRIMARY KEY, CONSTRAINT_TYPE TEXT,
  TABLE_NAME TEXT, SEARCH_CONDITION TEXT, R_OWNER TEXT, R_CONSTRAINT_NAME TEXT, DELETE_RULE TEXT,
  STATUS TEXT, "DEFERRABLE" TEXT, "DEFERRED" TEXT, INDEX_NAME TEXT);
CREATE TABLE ALL_CONS_COLUMNS (OWNER TEXT, CONSTRAINT_NAME TEXT, TABLE_NAME TEXT, COLUMN_NAME TEXT,
  POSITION INTEGER);
CREATE TABLE ALL_TAB_COLUMNS (OWNER TEXT, TABLE_NAME TEXT, COLUMN_NAME TEXT, DATA_TYPE TEXT,
  DATA_LENGTH INTEGER, DATA_PRECISION INTEGER, DATA_SCALE INTEGER, NULLABLE TEXT, COLUMN_ID INTEGER,
  CHAR_LENGTH INTEGER, CHAR_USED TEXT, PRIMARY KEY (TABLE_NAME, COLUMN_NAME));
CREATE TABLE ALL_IND_COLUMNS (INDEX_OWNER TEXT, INDEX_NAME TEXT, TABLE_OWNER TEXT, TABLE_NAME TEXT,
  COLUMN_NAME TEXT, COLUMN_POSITION INTEGER, COLUMN_LENGTH INTEGER, DESCEND TEXT);
CREATE VIEW DBA_CONSTRAINTS AS SELECT * FROM ALL_CONSTRAINTS;
CREATE VIEW ALL_TRIGGERS AS SELECT OWNER, TRIGGER_NAME, TRIGGER_TYPE, TRIGGERING_EVENT, TABLE_OWNER,
  TABLE_NAME, CASE ENABLED WHEN 1 THEN 'ENABLED' ELSE 'DISABLED' END AS STATUS FROM QUARNELL_TRIGGER;
)";

// The pointer is the one that configure registers with each function, so a TConnection must stay
// at one address while its handle is in use.
TConnection *connectionOf(sqlite3_context *context)
{
  return static_cast<TConnection *>(sqlite3_user_data(context));
}

// The text must be asked for before the byte count: the first call may convert the value, and the
// second then gives the length of the converted UTF-8. An SQL NULL becomes a null QString.
QString textArg(sqlite3_value *value)
{
  const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
  return text ? QString::fromUtf8(text, sqlite3_value_bytes(value)) : QString();
}

// SQLite copies the message, so the local buffer may end here. The text comes back through
// sqlite3_errmsg to ErrorFromSqlite, which finds the Oracle code in it again.
void resultError(sqlite3_context *context, const QString &message)
{
  const QByteArray utf8 = message.toUtf8();
  sqlite3_result_error(context, utf8.constData(), int(utf8.size()));
}

void sysdateFunction(sqlite3_context *context, int, sqlite3_value **)
{
  sqlite3_result_double(context, connectionOf(context)->Sysdate());
}

// A view into SQLite's own buffer, without a copy. It must not be kept after the callback returns.
QByteArrayView utf8Arg(sqlite3_value *value)
{
  const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
  return text ? QByteArrayView(text, sqlite3_value_bytes(value)) : QByteArrayView();
}

void nextvalFunction(sqlite3_context *context, int, sqlite3_value **args)
{
  // An Exception has to end here as an SQL error, since it must not unwind through SQLite's C
  // code. The other callbacks that can raise do the same.
  try {
    sqlite3_result_int64(context, connectionOf(context)->NextValue(utf8Arg(args[0])));
  } catch (const Exception &error) {
    resultError(context, error.Message());
  }
}

// The value NEXTVAL drew last on this connection: a row that names NEXTVAL twice gets one value.
void currvalFunction(sqlite3_context *context, int, sqlite3_value **args)
{
  const std::optional<qint64> value = connectionOf(context)->LastValue(utf8Arg(args[0]));
  // Before the first NEXTVAL of the session there is no value, and the call fails with ORA-08002
  // as in Oracle.
  if (value)
    sqlite3_result_int64(context, *value);
  else
    resultError(context, ErrorText(8002, textArg(args[0])));
}

void deferredFunction(sqlite3_context *context, int, sqlite3_value **args)
{
  sqlite3_result_int(context, connectionOf(context)->IsDeferred(textArg(args[0])) ? 1 : 0);
}

// The result 1 says nothing about the constraint. The call just notes its name, and
// checkConstraint gives the verdict later.
void touchFunction(sqlite3_context *context, int, sqlite3_value **args)
{
  connectionOf(context)->Touch(textArg(args[0]));
  sqlite3_result_int(context, 1);
}

void touchParentFunction(sqlite3_context *context, int, sqlite3_value **args)
{
  connectionOf(context)->TouchParent(textArg(args[0]));
  sqlite3_result_int(context, 1);
}

// oracle_key_row, oracle_parent_row, oracle_child_rows(constraint, values...): the row checks of
// the key triggers.
void rowCheck(sqlite3_context *context, char kind, int count, sqlite3_value **args)
{
  try {
    // The first argument names the constraint, so the values start one further on and are one
    // fewer than the arguments.
    connectionOf(context)->CheckRow(kind, utf8Arg(args[0]), args + 1, count - 1);
    sqlite3_result_int(context, 1);
  } catch (const Exception &error) {
    resultError(context, error.Message());
  }
}

// The values begin with the row's own rowid, so that the search for a duplicate can leave the row
// itself out.
void keyRowFunction(sqlite3_context *context, int count, sqlite3_value **args)
{
  rowCheck(context, 'K', count, args);
}

// 'C' is the child's side: the foreign key values of a written row look for their parent.
void parentRowFunction(sqlite3_context *context, int count, sqlite3_value **args)
{
  rowCheck(context, 'C', count, args);
}

// 'P' is the parent's side: the key values that a parent row gave up look for children that no
// parent row holds any longer.
void childRowsFunction(sqlite3_context *context, int count, sqlite3_value **args)
{
  rowCheck(context, 'P', count, args);
}

// oracle_parent_key(constraint, count, values..., rowid, name, value, ...): the CHECK constraint of a
// foreign key declared with its table: the key's values, then the row's rowid and its values of
// the columns of the table's keys.
void parentKeyFunction(sqlite3_context *context, int count, sqlite3_value **args)
{
  // Worked example: a foreign key of two columns, in a table with three columns in its keys, sends
  // 11 arguments. Then values is 2, the foreign key's values are args[2] and args[3], the rowid is
  // args[4], and the 11 - 3 - 2 = 6 arguments from args[5] on are three pairs of name and value.
  // Fewer than 5 arguments would leave no rowid and are refused.
  const int values = count >= 2 ? sqlite3_value_int(args[1]) : -1;
  if (values < 1 || 3 + values > count) {
    sqlite3_result_error(context, "oracle_parent_key: wrong arguments", -1);
    return;
  }
  try {
    connectionOf(context)->CheckParentKey(utf8Arg(args[0]), args + 2, values, args[2 + values],
                                          args + 3 + values, count - 3 - values);
    sqlite3_result_int(context, 1);
  } catch (const Exception &error) {
    resultError(context, error.Message());
  }
}

// oracle_row_values(table, inserted, rowid, first, values...): the value trigger's call.
void rowValuesFunction(sqlite3_context *context, int count, sqlite3_value **args)
{
  try {
    // The fourth argument is an index into the specs of valueRow, which leave out columns that
    // need no conversion. It is therefore not a column number, and one call may carry just a run
    // of the values.
    connectionOf(context)->StoreRowValues(utf8Arg(args[0]), sqlite3_value_int(args[1]) != 0, args[2],
                                          sqlite3_value_int(args[3]), args + 4, count - 4);
    sqlite3_result_int(context, 1);
  } catch (const Exception &error) {
    resultError(context, error.Message());
  }
}

// oracle_check_length(value, maximum, in characters, column): VARCHAR2 and CHAR limits.
void checkLengthFunction(sqlite3_context *context, int, sqlite3_value **args)
{
  // NULL has no length and passes whatever the maximum is.
  if (sqlite3_value_type(args[0]) != SQLITE_NULL) {
    const int maximum = sqlite3_value_int(args[1]);
    int actual = 0;
    // Counting in UCS-4 makes a character outside the basic plane count once, though QString holds
    // it as two units. With a maximum of 1, "é" passes here, while in bytes it measures 2 and
    // fails with ORA-12899.
    if (sqlite3_value_int(args[2]) != 0)
      actual = int(textArg(args[0]).toUcs4().size());
    else {
      // Asking for the text first turns a number into UTF-8, so that the byte count below is that
      // of its text.
      sqlite3_value_text(args[0]);
      actual = sqlite3_value_bytes(args[0]);
    }
    if (actual > maximum) {
      resultError(context,
                  ErrorText(12899, textArg(args[3]), QString::number(actual), QString::number(maximum)));
      return;
    }
  }
  sqlite3_result_int(context, 1);
}

// oracle_check_date(value): a DATE column holds Julian day numbers only.
void checkDateFunction(sqlite3_context *context, int, sqlite3_value **args)
{
  const int type = sqlite3_value_type(args[0]);
  // Numbers and NULL pass. Text and blobs are refused with ORA-01861, because a date that reached
  // the column as text would not compare or sort with the day numbers.
  if (type == SQLITE_TEXT || type == SQLITE_BLOB) {
    resultError(context, ErrorText(1861));
    return;
  }
  sqlite3_result_int(context, 1);
}

void resultText(sqlite3_context *context, const QString &text)
{
  const QByteArray utf8 = text.toUtf8();
  // SQLITE_TRANSIENT makes SQLite take a copy before utf8 goes out of scope.
  sqlite3_result_text(context, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void machineFunction(sqlite3_context *context, int, sqlite3_value **)
{
  resultText(context, QSysInfo::machineHostName());
}

void databaseNameFunction(sqlite3_context *context, int, sqlite3_value **)
{
  // Just the last suffix is dropped: a file named main.v2.db gives MAIN.V2.
  resultText(context, QFileInfo(connectionOf(context)->Path()).completeBaseName().toUpper());
}

// The catalog objects the system reads, as the translator names them. They belong to the
// connection (temporary views), since they describe this session and this database.
const char *const catalogViews = R"(
CREATE TEMP VIEW "PROPS$" AS SELECT 'NLS_CHARACTERSET' AS NAME, 'AL32UTF8' AS "VALUE$";
CREATE TEMP VIEW "V$SESSION" AS SELECT 1 AS SID, 1 AS "SERIAL#", oracle_machine() AS MACHINE;
CREATE TEMP VIEW "V$DATABASE" AS SELECT oracle_database_name() AS NAME;
)";

QString quoted(const QString &name)
{
  return QLatin1Char('"') + name + QLatin1Char('"');
}

QString joinQuoted(const QStringList &names, const QString &prefix = {})
{
  QStringList parts;
  for (const QString &name : names)
    parts << prefix + quoted(name);
  return parts.join(QLatin1String(", "));
}

// Runs a check or change statement to its first row and resets it: whether a row came.
bool stepOnce(const TConnection &connection, sqlite3_stmt *statement)
{
  const int rc = sqlite3_step(statement);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
    // The error is built before the reset, while the handle still holds the message and extended
    // code of the failed step.
    const EOracleError error = connection.ErrorFromSqlite(rc);
    sqlite3_reset(statement);
    throw error;
  }
  // The reset makes a cached statement ready for its next use. Its bindings stay until they are
  // bound again.
  sqlite3_reset(statement);
  return rc == SQLITE_ROW;
}

} // namespace

// Reads five neighbouring columns starting at dataType: type, scale, precision, character length
// and CHAR_USED. A query that feeds it must keep that order. A NULL scale or precision becomes -1,
// which ValueSpec relies on to tell NUMBER from INTEGER, while a NULL character length becomes 0.
// The owner and the byte length are left to the caller.
TColumnInfo ColumnTypeAt(sqlite3_stmt *row, int dataType)
{
  const auto number = [row](int column) {
    return sqlite3_column_type(row, column) == SQLITE_NULL ? -1 : sqlite3_column_int(row, column);
  };
  TColumnInfo info;
  info.dataType = ColumnText(row, dataType);
  info.scale = number(dataType + 1);
  info.precision = number(dataType + 2);
  info.charLength = sqlite3_column_int(row, dataType + 3);
  info.charSemantics = ColumnText(row, dataType + 4) == QLatin1String("C");
  return info;
}

// Packs a column's type into the one number that oracle_value and ColumnValueChanges take; 0 means
// the values are stored as they come. NUMBER(5,2) gives 1000000 + 5000 + 2 + 500 = 1005502, and
// INTEGER gives 1038500. The 500 keeps a negative scale from borrowing from the precision:
// NUMBER(5,-2) is 1005498. CHAR(10) is 3000010 when counted in bytes and 4000010 when counted in
// characters.
int ValueSpec(const TColumnInfo &column)
{
  if (column.dataType == QLatin1String("NUMBER")) {
    if (column.scale < 0 && column.precision < 0)
      return 2000000; // NUMBER: any number, never a text
    // NUMBER(p[,s]) gives its scale, INTEGER has none.
    const int precision = column.precision < 0 ? 38 : column.precision;
    const int scale = column.precision < 0 ? 0 : column.scale;
    return 1000000 + precision * 1000 + scale + 500;
  }
  if (column.dataType == QLatin1String("CHAR"))
    return (column.charSemantics ? 4000000 : 3000000) + column.charLength;
  return 0;
}

TOracleType TColumnInfo::fieldType() const
{
  // Nine digits fit a 32-bit integer, ten may not, so NUMBER(9) is Integer and NUMBER(10) is
  // Float. A column declared INTEGER has precision -1 and scale 0 and counts as Integer too. A
  // NUMBER without a scale has -1 there and is Float.
  if (dataType == QLatin1String("NUMBER"))
    return scale == 0 && precision <= 9 ? TOracleType::Integer : TOracleType::Float;
  if (dataType == QLatin1String("DATE") || dataType.startsWith(QLatin1String("TIMESTAMP")))
    return TOracleType::Date;
  if (dataType == QLatin1String("LONG"))
    return TOracleType::Long;
  if (dataType == QLatin1String("CLOB"))
    return TOracleType::CLOB;
  return TOracleType::String;
}

TConnection::TConnection(const QString &path, sqlite3 *db) : FPath(path), FDb(db) {}

TConnection::~TConnection() = default;

// Open and Create both run this before they touch the layer's tables, because triggers and CHECK
// constraints of the schema name these functions and a statement that needs one cannot be prepared
// without it.
void TConnection::configure()
{
  sqlite3 *db = FDb.get();
  // Oracle has no double-quoted strings, and the layer's triggers enforce the foreign keys.
  sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
  ExecRaw(db, QStringLiteral("PRAGMA foreign_keys=OFF"));
  // Another connection's lock is waited for up to three seconds; after that the statement fails as
  // busy, which ErrorFromSqlite reports as ORA-00054.
  SetBusyTimeout(3000);
  struct Function {
    const char *name;
    int arguments;
    int flags;
    void (*call)(sqlite3_context *, int, sqlite3_value **);
  };
  // An argument count of -1 lets the number vary, as the row checks need for keys of different
  // widths. The two functions marked deterministic depend on their arguments alone. The others
  // read or change something outside them, so SQLite must not reuse an earlier result.
  const Function functions[] = {
      {"oracle_sysdate", 0, 0, sysdateFunction},
      {"oracle_nextval", 1, 0, nextvalFunction},
      {"oracle_currval", 1, 0, currvalFunction},
      {"oracle_deferred", 1, 0, deferredFunction},
      {"oracle_touch", 1, 0, touchFunction},
      {"oracle_touch_parent", 1, 0, touchParentFunction},
      {"oracle_key_row", -1, 0, keyRowFunction},
      {"oracle_parent_row", -1, 0, parentRowFunction},
      {"oracle_child_rows", -1, 0, childRowsFunction},
      {"oracle_parent_key", -1, 0, parentKeyFunction},
      {"oracle_row_values", -1, 0, rowValuesFunction},
      {"oracle_check_length", 4, SQLITE_DETERMINISTIC, checkLengthFunction},
      {"oracle_check_date", 1, SQLITE_DETERMINISTIC, checkDateFunction},
      {"oracle_machine", 0, 0, machineFunction},
      {"oracle_database_name", 0, 0, databaseNameFunction},
  };
  for (const Function &function : functions)
    sqlite3_create_function_v2(db, function.name, function.arguments, SQLITE_UTF8 | function.flags, this,
                               function.call, nullptr, nullptr, nullptr);
  if (dialect::RegisterOracleFunctions(db) != SQLITE_OK)
    throw MakeError(12560);
  ExecRaw(db, QString::fromUtf8(catalogViews));
}

std::unique_ptr<TConnection> TConnection::Open(const QString &path)
{
  // The sequence file is part of the database. If either file is missing this ends in ORA-12560
  // before SQLite is asked.
  if (path.isEmpty() || !QFileInfo(path).isFile() || !QFileInfo(SequenceFilePath(path)).isFile())
    throw MakeError(12560);
  sqlite3 *db = nullptr;
  const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, ReadWriteFlags, LayerVfsName());
  // The handle is taken over at once, even after a failed open: SQLite usually gives one then too,
  // which has to be closed and which holds the message that cannotOpen reads.
  std::unique_ptr<TConnection> connection(new TConnection(path, db));
  // A file that SQLite cannot open or read where it lies (a folder that refuses the files beside
  // it) says why; any other file is no database of the layer.
  const auto cannotOpen = [&] {
    // Masking with 0xff drops the extended part of the code, so that SQLITE_IOERR_READ, 266,
    // counts as SQLITE_IOERR, 10. Without a handle the result of the open itself is all there is.
    const int code = db ? sqlite3_errcode(db) & 0xff : rc & 0xff;
    if (code != SQLITE_CANTOPEN && code != SQLITE_IOERR && code != SQLITE_PERM && code != SQLITE_READONLY &&
        code != SQLITE_FULL)
      return MakeError(12560);
    return EOracleError(12560, ErrorText(12560) + QStringLiteral(" (") +
                                   QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)) +
                                   QLatin1Char(')'));
  };
  if (rc != SQLITE_OK)
    throw cannotOpen();
  try {
    connection->configure();
    TStatementPtr marker =
        PrepareRaw(db, QStringLiteral("SELECT FORMAT FROM %1").arg(QLatin1String(MarkerTable)));
    if (sqlite3_step(marker.get()) != SQLITE_ROW || sqlite3_column_int(marker.get(), 0) < 1)
      throw cannotOpen();
    // A database written by a later version of the layer may mean something else by what it holds.
    const int format = sqlite3_column_int(marker.get(), 0);
    // This comes before the accounts, sequences and dictionary are read, so that nothing of a
    // newer format is interpreted.
    if (format > DatabaseFormat)
      throw MakeError(201, QStringLiteral("the database is of format %1, newer than format %2 that this "
                                          "program can use")
                               .arg(format)
                               .arg(DatabaseFormat));
    connection->FFormat = format;
    CheckAccountTable(db);
    connection->FSequences = std::make_unique<TSequenceFile>(SequenceFilePath(path));
    connection->ReloadDictionary();
  } catch (const EOracleError &error) {
    // These say what is wrong with a database of the layer; anything else means it is none.
    if (error.ErrorCode() == 12560 || error.ErrorCode() == 201 || error.ErrorCode() == 28040)
      throw;
    // Any other EOracleError becomes ORA-12560 as well, with SQLite's message added when the
    // handle's last code is one of those listed in cannotOpen.
    throw cannotOpen();
  }
  return connection;
}

// Neither file may exist beforehand, so an existing database is not written over.
// CreatePrivateFile makes the empty main file before SQLite opens it, and SQLite takes an empty
// file for a new database.
std::unique_ptr<TConnection> TConnection::Create(const QString &path)
{
  if (QFileInfo::exists(path) || QFileInfo::exists(SequenceFilePath(path)))
    throw Exception(QStringLiteral("The database %1 exists already.").arg(path));
  if (!CreatePrivateFile(path))
    throw Exception(QStringLiteral("The database %1 cannot be created.").arg(path));
  sqlite3 *db = nullptr;
  const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, ReadWriteFlags, LayerVfsName());
  std::unique_ptr<TConnection> connection(new TConnection(path, db));
  if (rc != SQLITE_OK)
    throw Exception(QStringLiteral("The database %1 cannot be created.").arg(path));
  connection->configure();
  // WAL mode is recorded in the file, which is why Open does not set it again. It has to be set
  // outside a transaction.
  ExecRaw(db, QStringLiteral("PRAGMA journal_mode=WAL"));
  ExecRaw(db, QString::fromUtf8(layerTables));
  ExecRaw(db, QStringLiteral("INSERT INTO %1 (FORMAT) VALUES (%2)")
                  .arg(QLatin1String(MarkerTable))
                  .arg(DatabaseFormat));
  connection->FFormat = DatabaseFormat;
  TSequenceFile::Create(SequenceFilePath(path));
  // The dictionary needs no reading here: the tables just made describe nothing yet. Once a schema
  // has been loaded, ReloadDictionary has to be called.
  connection->FSequences = std::make_unique<TSequenceFile>(SequenceFilePath(path));
  return connection;
}

void TConnection::SetBusyTimeout(int milliseconds)
{
  sqlite3_busy_timeout(FDb.get(), milliseconds);
}

void TConnection::SetClock(TClock clock)
{
  FClock = std::move(clock);
}

// The first call fixes the time and later ones repeat it until FStatementTime is reset, so that
// all uses of SYSDATE in one statement agree even if the clock moves on while it runs.
double TConnection::Sysdate()
{
  if (!FStatementTime)
    FStatementTime = ToJulianDay(FClock ? FClock() : QDateTime::currentDateTime());
  return *FStatementTime;
}

// A mode set for the transaction wins over the declaration: FDeferred is asked first, then an
// initially deferred constraint counts unless FImmediate holds it. The name is compared as it
// stands, without the upper-casing that Constraint does, so it must be spelled as in the
// dictionary.
bool TConnection::IsDeferred(const QString &name) const
{
  if (FDeferred.contains(name))
    return true;
  const auto it = FConstraints.constFind(name);
  return it != FConstraints.cend() && it->initiallyDeferred && !FImmediate.contains(name);
}

// Works in three passes, so that a failure changes nothing: the names are resolved, then pending
// checks are run if the constraints become immediate, and the modes are changed last. An unknown
// name raises ORA-02448 and a constraint that is not deferrable ORA-02447, in both cases before
// the first check.
void TConnection::SetConstraintsDeferred(const QStringList &names, bool deferred)
{
  std::vector<const TConstraintInfo *> constraints;
  for (const QString &name : names) {
    const TConstraintInfo *constraint = Constraint(name);
    if (!constraint)
      throw MakeError(2448);
    if (!constraint->deferrable)
      throw MakeError(2447);
    constraints.push_back(constraint);
  }
  // A failed check leaves every constraint as it was: deferred, with its check still pending.
  if (!deferred)
    for (const TConstraintInfo *constraint : constraints)
      if (FTouched.contains(constraint->name) || FTouchedParents.contains(constraint->name))
        checkConstraint(*constraint, false, FTouchedParents.contains(constraint->name));
  for (const TConstraintInfo *constraint : constraints) {
    const QString &key = constraint->name;
    if (deferred) {
      FDeferred.insert(key);
      FImmediate.remove(key);
      continue;
    }
    // The check has passed, so the pending marks can go. An initially deferred constraint needs
    // its entry in FImmediate, or IsDeferred would fall back to the declaration. A name is thus in
    // at most one of FDeferred and FImmediate.
    FDeferred.remove(key);
    if (constraint->initiallyDeferred)
      FImmediate.insert(key);
    FTouched.remove(key);
    FTouchedParents.remove(key);
  }
}

// A constraint as the dictionary tables hold it, for a check called while a schema is loaded (the
// dictionary is read again when the load ends).
TConstraintInfo TConnection::readConstraint(const QString &name)
{
  sqlite3 *db = FDb.get();
  // The table is joined to itself to find the key a foreign key refers to. The left join keeps
  // constraints of other types, whose parent fields are then empty. Whether the constraint is
  // initially deferred is not read here, since IsDeferred asks the loaded dictionary for that.
  TStatementPtr read = PrepareRaw(
      db, QStringLiteral("SELECT c.OWNER, c.CONSTRAINT_TYPE, c.TABLE_NAME, c.\"DEFERRABLE\", p.TABLE_NAME, "
                         "p.CONSTRAINT_NAME FROM ALL_CONSTRAINTS c LEFT JOIN ALL_CONSTRAINTS p ON "
                         "p.CONSTRAINT_NAME = c.R_CONSTRAINT_NAME WHERE c.CONSTRAINT_NAME = ?1"));
  BindText(read.get(), 1, name);
  if (sqlite3_step(read.get()) != SQLITE_ROW)
    throw MakeError(2448);
  TConstraintInfo info;
  info.owner = ColumnText(read.get(), 0);
  info.name = name;
  // The appended zero byte gives at(0) something to read when the type is empty.
  info.type = ColumnText(read.get(), 1).toLatin1().append(char(0)).at(0);
  info.table = ColumnText(read.get(), 2);
  info.deferrable = ColumnText(read.get(), 3) == QLatin1String("DEFERRABLE");
  info.parentTable = ColumnText(read.get(), 4);
  const QString parentKey = ColumnText(read.get(), 5);
  TStatementPtr columns = PrepareRaw(
      db, QStringLiteral(
              "SELECT COLUMN_NAME FROM ALL_CONS_COLUMNS WHERE CONSTRAINT_NAME = ?1 ORDER BY POSITION"));
  const auto readColumns = [&](const QString &constraint) {
    QStringList names;
    // The statement serves twice, for the constraint and for its parent key, and SQLite refuses to
    // bind a statement that has been stepped and not reset.
    sqlite3_reset(columns.get());
    BindText(columns.get(), 1, constraint);
    while (sqlite3_step(columns.get()) == SQLITE_ROW)
      names << ColumnText(columns.get(), 0);
    return names;
  };
  info.columns = readColumns(name);
  if (!parentKey.isEmpty())
    info.parentColumns = readColumns(parentKey);
  return info;
}

// Finds or prepares the statement that checks one row, kept under the kind followed by the name,
// such as KPK_T for a constraint PK_T. The pointer must not be held across ForgetRowChecks. With
// unknownPasses a constraint that is not in the dictionary tables gives null, and since that is
// not cached, the next call looks again.
TConnection::TRowCheck *TConnection::rowCheck(char kind, QByteArrayView constraint, bool unknownPasses)
{
  std::string key(1, kind);
  key.append(constraint.begin(), constraint.end());
  const auto found = FRowChecks.find(key);
  if (found != FRowChecks.end())
    return &found->second;
  const QString name = QString::fromUtf8(constraint);
  TConstraintInfo info;
  if (const TConstraintInfo *known = Constraint(name)) {
    info = *known;
  } else {
    try {
      info = readConstraint(name);
    } catch (const EOracleError &error) {
      if (unknownPasses && error.ErrorCode() == 2448)
        return nullptr;
      throw;
    }
  }
  TRowCheck check;
  check.constraint = std::move(info);
  const TConstraintInfo &c = check.constraint;
  const QString and_ = QStringLiteral(" AND ");
  QString sql;
  // Parameter 1 is the row's own rowid and the key's values follow from 2. For columns A and B
  // this makes "A" IS ?2 AND "B" IS ?3 AND rowid <> ?1. IS rather than = makes two NULLs equal, as
  // Oracle's rule for partly NULL keys needs.
  if (kind == 'K') {
    QStringList same;
    for (int i = 0; i < c.columns.size(); ++i)
      same << QStringLiteral("%1 IS ?%2").arg(quoted(c.columns[i])).arg(i + 2);
    sql = QStringLiteral("SELECT 1 FROM %1 WHERE %2 AND rowid <> ?1").arg(quoted(c.table), same.join(and_));
  } else {
    QStringList parentMatch, childMatch;
    for (int i = 0; i < c.columns.size(); ++i) {
      // Both sides use the same parameter numbers, so that the 'P' query, which contains both, is
      // bound just once. The columns pair by their position in the two keys.
      parentMatch << QStringLiteral("%1 = ?%2").arg(quoted(c.parentColumns.value(i))).arg(i + 1);
      childMatch << QStringLiteral("%1 = ?%2").arg(quoted(c.columns[i])).arg(i + 1);
    }
    // Oracle checks the parent side at the end of the statement: a parent row that is still there
    // (a key changed and changed back) keeps its children.
    if (kind == 'C')
      sql = QStringLiteral("SELECT 1 FROM %1 WHERE %2").arg(quoted(c.parentTable), parentMatch.join(and_));
    else
      sql = QStringLiteral("SELECT 1 WHERE EXISTS (SELECT 1 FROM %1 WHERE %2) AND NOT EXISTS (SELECT 1 FROM "
                           "%3 WHERE %4)")
                .arg(quoted(c.table), childMatch.join(and_), quoted(c.parentTable), parentMatch.join(and_));
  }
  check.statement = PrepareRaw(FDb.get(), sql);
  return &FRowChecks.emplace(std::move(key), std::move(check)).first->second;
}

void TConnection::CheckRow(char kind, QByteArrayView constraint, sqlite3_value **values, int count)
{
  // A key's row whose key columns are all NULL conflicts with none; a child row with a NULL in
  // its foreign key needs no parent.
  bool anyNull = false;
  bool allNull = true;
  // The first value of a 'K' check is the rowid, which is not NULL and would hide that the whole
  // key is.
  for (int i = kind == 'K' ? 1 : 0; i < count; ++i) {
    if (sqlite3_value_type(values[i]) == SQLITE_NULL)
      anyNull = true;
    else
      allNull = false;
  }
  // A 'P' check with a NULL needs no early return: = does not match NULL, so its query finds no
  // child and reports no fault.
  if ((kind == 'K' && allNull) || (kind != 'K' && kind != 'P' && anyNull))
    return;
  // 'F' is the 'C' check called from a CHECK constraint. It differs in letting a constraint pass
  // that the dictionary does not know yet.
  const bool unknownPasses = kind == 'F';
  if (unknownPasses)
    kind = 'C';
  TRowCheck *check = rowCheck(kind, constraint, unknownPasses);
  if (!check)
    return;
  const TConstraintInfo &c = check->constraint;
  const bool selfReferring = kind != 'K' && c.table == c.parentTable;
  // A deferred constraint costs no query here, since the whole table is checked later. A foreign
  // key of a table to itself is looked at even so, because its check below already ends in a note
  // instead of an error.
  if (!selfReferring && c.deferrable && IsDeferred(c.name)) {
    Touch(c.name);
    return;
  }
  sqlite3_stmt *statement = check->statement.get();
  for (int i = 0; i < count; ++i)
    sqlite3_bind_value(statement, i + 1, values[i]);
  // 'K' and 'P' find the fault, 'C' the parent row.
  if (stepOnce(*this, statement) == (kind == 'C'))
    return;
  // A later row of the same statement may still bring the parent or remove the child, so a table
  // that refers to itself is judged by checkConstraint once the statement has ended. Raising here
  // would refuse an insert of a child followed by its parent.
  if (selfReferring) {
    if (kind == 'C')
      Touch(c.name);
    else
      TouchParent(c.name);
    return;
  }
  // ORA-00001 is a duplicate key, ORA-02291 a missing parent and ORA-02292 a parent that still has
  // children.
  throw MakeError(kind == 'K' ? 1 : kind == 'C' ? 2291 : 2292, c.owner + QLatin1Char('.') + c.name);
}

// Chooses the error when a row has no parent and perhaps a duplicate key as well. A CHECK
// constraint runs before the row's unique indexes are tested, so ORA-02291 would hide the
// duplicate. The row's own keys are therefore looked at first and raise ORA-00001 if one
// conflicts; otherwise the first error goes on.
void TConnection::CheckParentKey(QByteArrayView constraint, sqlite3_value **values, int count,
                                 sqlite3_value *rowid, sqlite3_value **columns, int columnCount)
{
  try {
    CheckRow('F', constraint, values, count);
  } catch (const EOracleError &error) {
    // A write run again with its keys checked at its end meets them there.
    if (error.ErrorCode() != 2291 || FKeysAtEnd)
      throw;
    // The result is not null here: the failed check above has just put this constraint in the
    // cache.
    const TConstraintInfo &foreignKey = rowCheck('C', constraint)->constraint;
    std::vector<const TConstraintInfo *> keys;
    for (const TConstraintInfo &key : std::as_const(FConstraints))
      if ((key.type == 'P' || key.type == 'U') && key.table == foreignKey.table)
        keys.push_back(&key);
    // The primary key comes first and the unique keys follow by name. The hash has no order of its
    // own, and the key reported should not vary when several conflict.
    std::sort(keys.begin(), keys.end(), [](const TConstraintInfo *a, const TConstraintInfo *b) {
      return a->type != b->type ? a->type == 'P' : a->name < b->name;
    });
    for (const TConstraintInfo *key : keys) {
      std::vector<sqlite3_value *> row{rowid};
      for (const QString &column : key->columns)
        for (int i = 0; i + 1 < columnCount; i += 2)
          if (textArg(columns[i]) == column)
            row.push_back(columns[i + 1]);
      // The row holds the rowid and one value for each key column, the layout of a 'K' check. For
      // a key of two columns that is 3 entries; with fewer, a column was missing among the pairs
      // and the key is passed over.
      if (row.size() == size_t(key->columns.size()) + 1)
        CheckRow('K', key->name.toUtf8(), row.data(), int(row.size()));
    }
    throw;
  }
}

// Prepares once for each table what StoreRowValues needs: the specs of the columns that convert,
// the update that rewrites them and the checks of the keys it may change. The specs stand in
// COLUMN_ID order without the columns of spec 0, and the trigger must send its values in that same
// order.
TConnection::TValueRow &TConnection::valueRow(QByteArrayView tableName)
{
  const std::string key(tableName.data(), size_t(tableName.size()));
  const auto found = FValueRows.find(key);
  if (found != FValueRows.end())
    return found->second;
  // Read from the dictionary's tables, which a schema being loaded has written already.
  sqlite3 *db = FDb.get();
  const QString table = QString::fromUtf8(tableName);
  TValueRow row;
  TStatementPtr columns = PrepareRaw(
      db, QStringLiteral("SELECT COLUMN_NAME, DATA_TYPE, DATA_SCALE, DATA_PRECISION, CHAR_LENGTH, CHAR_USED "
                         "FROM ALL_TAB_COLUMNS WHERE TABLE_NAME = ?1 ORDER BY COLUMN_ID"));
  BindText(columns.get(), 1, table);
  QStringList names, sets;
  while (sqlite3_step(columns.get()) == SQLITE_ROW) {
    if (const int spec = ValueSpec(ColumnTypeAt(columns.get(), 1))) {
      const QString name = ColumnText(columns.get(), 0);
      names << name;
      row.specs.push_back(spec);
      // For a NUMBER(5,2) column PRICE this gives "PRICE" = oracle_value("PRICE", 1005502), so the
      // value is converted from what the row already holds.
      sets << QStringLiteral("%1 = oracle_value(%1, %2)").arg(quoted(name)).arg(spec);
    }
  }
  row.updateSql =
      QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?1").arg(quoted(table), sets.join(QLatin1String(", ")));
  row.update = PrepareRaw(db, row.updateSql);
  // The keys over one of the columns, in the order they were made.
  TStatementPtr keys = PrepareRaw(
      db, QStringLiteral(
              "SELECT c.OWNER, c.CONSTRAINT_NAME, c.\"DEFERRABLE\", (SELECT group_concat(COLUMN_NAME, ',') "
              "FROM (SELECT COLUMN_NAME FROM ALL_CONS_COLUMNS WHERE CONSTRAINT_NAME = c.CONSTRAINT_NAME "
              "ORDER BY POSITION)) FROM ALL_CONSTRAINTS c WHERE c.TABLE_NAME = ?1 AND "
              "c.CONSTRAINT_TYPE IN ('P', 'U') AND NOT EXISTS (SELECT 1 FROM sqlite_schema WHERE type = "
              "'index' AND name = c.CONSTRAINT_NAME AND sql LIKE 'CREATE UNIQUE INDEX %') ORDER BY c.rowid"));
  // The query leaves out keys that have a unique index of the same name, since SQLite tests those
  // itself when the update runs.
  BindText(keys.get(), 1, table);
  while (sqlite3_step(keys.get()) == SQLITE_ROW) {
    const QStringList keyColumns = ColumnText(keys.get(), 3).split(QLatin1Char(','));
    // A key over none of the converted columns keeps its values through the update and needs no
    // second look.
    if (std::none_of(keyColumns.begin(), keyColumns.end(),
                     [&](const QString &column) { return names.contains(column); }))
      continue;
    QStringList same, allNull;
    for (const QString &column : keyColumns) {
      same << QStringLiteral("b.%1 IS a.%1").arg(quoted(column));
      allNull << QStringLiteral("a.%1 IS NULL").arg(quoted(column));
    }
    TValueRow::TKey check;
    check.owner = ColumnText(keys.get(), 0);
    check.name = ColumnText(keys.get(), 1);
    check.deferrable = ColumnText(keys.get(), 2) == QLatin1String("DEFERRABLE");
    // Row a is the one just written and b any other with the same key. IS lets NULL match NULL,
    // and the last condition exempts a key whose columns are all NULL.
    check.check = PrepareRaw(
        db, QStringLiteral("SELECT 1 FROM %1 a, %1 b WHERE a.rowid = ?1 AND b.rowid <> "
                           "a.rowid AND %2 AND NOT (%3)")
                .arg(quoted(table), same.join(QLatin1String(" AND ")), allNull.join(QLatin1String(" AND "))));
    row.keys.push_back(std::move(check));
  }
  return FValueRows.emplace(key, std::move(row)).first->second;
}

// Runs after the row is in the table: it tests the values, rewrites the row if one of them would
// be stored differently, and looks at the keys again after an insert. A value that its column
// cannot hold raises an Exception, which fails the statement.
void TConnection::StoreRowValues(QByteArrayView table, bool inserted, sqlite3_value *rowid, int first,
                                 sqlite3_value **values, int count)
{
  TValueRow &row = valueRow(table);
  // The addition is done in size_t after both signs are tested, so it cannot overflow. A trigger
  // that no longer fits the dictionary's columns is stopped here instead of reading past the
  // specs.
  if (first < 0 || count < 0 || size_t(first) + size_t(count) > row.specs.size())
    throw Exception(
        QStringLiteral("The values of %1 do not match its columns.").arg(QString::fromUtf8(table)));
  bool changes = false;
  for (int i = 0; i < count; ++i) {
    bool changed = false;
    // One call does two things: a returned text is the reason for refusing the value, and
    // otherwise changed tells whether the stored form differs.
    if (const char *error = dialect::ColumnValueChanges(values[i], row.specs[size_t(first + i)], &changed))
      throw Exception(QString::fromUtf8(error));
    changes = changes || changed;
  }
  // Without this return each write would cause a second one, and the table's update triggers would
  // run for nothing.
  if (!changes)
    return;
  TStatementPtr again;
  sqlite3_stmt *update = row.update.get();
  if (row.updating) { // the table's own triggers write the row again while it is updated
    // The cached statement is in the middle of a step and can be neither bound nor stepped again,
    // so the inner call gets one of its own.
    again = PrepareRaw(FDb.get(), row.updateSql);
    update = again.get();
  }
  // The earlier state is put back on both ways out. If an inner call simply cleared the flag, the
  // next one would take the cached statement while the outer call still runs it.
  const bool nested = row.updating;
  row.updating = true;
  sqlite3_bind_value(update, 1, rowid);
  try {
    stepOnce(*this, update);
  } catch (...) {
    row.updating = nested;
    throw;
  }
  row.updating = nested;
  if (!inserted)
    return;
  // The conversion can create a duplicate that was none before: 1.004 in a NUMBER(5,2) key column
  // becomes 1 and may meet a row that already holds 1.
  for (TValueRow::TKey &key : row.keys) {
    if (key.deferrable && IsDeferred(key.name))
      continue;
    sqlite3_bind_value(key.check.get(), 1, rowid);
    if (stepOnce(*this, key.check.get()))
      throw MakeError(1, key.owner + QLatin1Char('.') + key.name);
  }
}

// Runs a write again with its unique keys tested at its end, as Oracle does. UPDATE T SET ID = ID
// + 1 over the rows 1 and 2 fails in SQLite when 1 becomes 2 before 2 has moved. Here the unique
// indexes are dropped, the write runs, and making them anew finds the duplicates that remain.
// Names that are unknown or have no unique index are passed over.
void TConnection::RunWithKeysAtEnd(const QStringList &keys, const std::function<void()> &again)
{
  sqlite3 *db = FDb.get();
  struct TIndex {
    const TConstraintInfo *key;
    QString createSql;
  };
  std::vector<TIndex> indexes;
  TStatementPtr read =
      PrepareRaw(db, QStringLiteral("SELECT sql FROM sqlite_schema WHERE type = 'index' AND name = ?1"));
  for (const QString &name : keys) {
    const TConstraintInfo *key = Constraint(name);
    if (!key || !key->native)
      continue;
    sqlite3_reset(read.get());
    BindText(read.get(), 1, key->name);
    // The index's own text from the schema is kept, so that it comes back just as it was.
    if (sqlite3_step(read.get()) == SQLITE_ROW)
      indexes.push_back({key, ColumnText(read.get(), 0)});
  }
  // The read must be over before the indexes go, because SQLite refuses to drop one while a
  // statement on the handle is still reading.
  read.reset();
  // The savepoint makes dropping, writing and rebuilding one unit. If a step fails, the indexes
  // are back together with the old rows.
  ExecRaw(db, QStringLiteral("SAVEPOINT \"quarnell$keys\""));
  // The destructor clears the flag on every way out. While it is set, CheckParentKey does not
  // compare keys row by row, which could report a duplicate that the rest of the write removes.
  struct TAtEnd {
    bool &flag;
    ~TAtEnd() { flag = false; }
  } atEnd{FKeysAtEnd};
  FKeysAtEnd = true;
  try {
    for (const TIndex &index : indexes)
      ExecRaw(db, QStringLiteral("DROP INDEX %1").arg(quoted(index.key->name)));
    again();
    for (const TIndex &index : indexes) {
      // The result code is read here instead of through ExecRaw, so that a duplicate found while
      // the index is built can be reported as ORA-00001 with the key's name.
      const int rc = sqlite3_exec(db, index.createSql.toUtf8().constData(), nullptr, nullptr, nullptr);
      if ((rc & 0xff) == SQLITE_CONSTRAINT)
        throw MakeError(1, index.key->owner + QLatin1Char('.') + index.key->name);
      if (rc != SQLITE_OK)
        throw ErrorFromSqlite(rc);
    }
    ExecRaw(db, QStringLiteral("RELEASE \"quarnell$keys\""));
  } catch (...) {
    // A failure that ended the whole transaction took the savepoint along.
    if (!sqlite3_get_autocommit(db)) {
      // ROLLBACK TO undoes the work but leaves the savepoint open, so it has to be released as
      // well.
      sqlite3_exec(db, "ROLLBACK TO \"quarnell$keys\"", nullptr, nullptr, nullptr);
      sqlite3_exec(db, "RELEASE \"quarnell$keys\"", nullptr, nullptr, nullptr);
    }
    throw;
  }
}

// Must run when the dictionary changes: the kept statements and the constraint data beside them
// were made from the old one.
void TConnection::ForgetRowChecks()
{
  FRowChecks.clear();
  FValueRows.clear();
}

void TConnection::CheckAfterStatement()
{
  // A change in WideValuesStored means that the statement may have stored values the older format
  // does not know. The number in the file is raised in the same transaction, so that an Open
  // limited to the older format refuses it. FFormat stays as it was read, and the WHERE makes a
  // second raise do nothing.
  if (FFormat < WideNumberFormat && dialect::WideValuesStored() != FWideValuesAtStart) {
    FWideValuesAtStart = dialect::WideValuesStored();
    TStatementPtr raise = PrepareRaw(FDb.get(), QStringLiteral("UPDATE %1 SET FORMAT = %2 WHERE FORMAT < %2")
                                                    .arg(QLatin1String(MarkerTable))
                                                    .arg(WideNumberFormat));
    stepOnce(*this, raise.get());
  }
  if (FTouched.isEmpty() && FTouchedParents.isEmpty())
    return;
  std::vector<std::pair<const TConstraintInfo *, bool>> due;
  for (QSet<QString> *touched : {&FTouched, &FTouchedParents})
    for (auto it = touched->begin(); it != touched->end();) {
      // A deferred constraint keeps its mark for the commit. The others lose theirs before the
      // checks run, so that a failed check leaves none of them behind for the next statement.
      if (IsDeferred(*it)) {
        ++it;
        continue;
      }
      if (const TConstraintInfo *constraint = Constraint(*it))
        due.emplace_back(constraint, touched == &FTouchedParents);
      it = touched->erase(it);
    }
  for (const auto &[constraint, parentSide] : due)
    checkConstraint(*constraint, false, parentSide);
}

// Judges all that is still noted, deferred or not. Both sets are emptied first, so that a failure
// leaves nothing pending. The parent's side goes first: a constraint noted on both sides is
// reported as ORA-02292, not ORA-02291.
void TConnection::CheckBeforeCommit()
{
  const QSet<QString> pending = std::exchange(FTouched, {});
  const QSet<QString> pendingParents = std::exchange(FTouchedParents, {});
  for (const QString &name : pendingParents)
    if (const TConstraintInfo *constraint = Constraint(name))
      checkConstraint(*constraint, true, true);
  for (const QString &name : pending)
    if (const TConstraintInfo *constraint = Constraint(name))
      checkConstraint(*constraint, true, false);
}

// Finds a sequence by the exact bytes of its name, so that a repeated NEXTVAL costs no conversion
// to upper case. Each spelling has its own entry, and entries with the same key must agree on the
// last value. The reference should be used before another name is added.
TConnection::TNamedSequence &TConnection::namedSequence(QByteArrayView name)
{
  for (TNamedSequence &sequence : FNamedSequences)
    if (sequence.name == name)
      return sequence;
  const QString key = QString::fromUtf8(name).toUpper();
  // Another spelling of a sequence already named shares its last value.
  std::optional<qint64> last;
  for (const TNamedSequence &sequence : FNamedSequences)
    if (sequence.key == key)
      last = sequence.last;
  return FNamedSequences.emplace_back(TNamedSequence{name.toByteArray(), key, last});
}

qint64 TConnection::NextValue(QByteArrayView sequence)
{
  TNamedSequence &named = namedSequence(sequence);
  const qint64 value = FSequences->NextValue(named.key);
  // All spellings get the value: after NEXTVAL on seq_a, CURRVAL on SEQ_A gives the same number.
  for (TNamedSequence &other : FNamedSequences)
    if (other.key == named.key)
      other.last = value;
  return value;
}

std::optional<qint64> TConnection::LastValue(QByteArrayView sequence)
{
  return namedSequence(sequence).last;
}

// Constraint modes and pending marks last for one transaction. Before a commit CheckBeforeCommit
// has to run first, since the marks it works from are thrown away here.
void TConnection::EndTransaction()
{
  FSequences->EndTransaction();
  FDeferred.clear();
  FImmediate.clear();
  FTouched.clear();
  FTouchedParents.clear();
}

bool TConnection::StillAtPath() const
{
  const auto moved = [](sqlite3 *db) {
    // Starting at 1 and counting a failed call as moved makes doubt mean that the file is gone.
    // The main file and the sequence file must both still be in place.
    int hasMoved = 1;
    return sqlite3_file_control(db, "main", SQLITE_FCNTL_HAS_MOVED, &hasMoved) != SQLITE_OK || hasMoved;
  };
  return !moved(FDb.get()) && !moved(FSequences->Handle());
}

// Drops what belongs to one session, so that the connection can serve another: the open
// transaction, constraint modes, sequence blocks, drawn values, clock and statement time. The
// handle, the dictionary and the kept translations stay, as they depend on the database and not on
// the session.
void TConnection::ForgetSession()
{
  if (!sqlite3_get_autocommit(FDb.get()))
    sqlite3_exec(FDb.get(), "ROLLBACK", nullptr, nullptr, nullptr);
  EndTransaction();
  FSequences->DropBlocks();
  FNamedSequences.clear();
  FClock = {};
  FStatementTime.reset();
}

// Searches the whole table for one row that breaks the constraint, whatever rows were touched.
// Constraints other than keys and foreign keys are passed over.
void TConnection::checkConstraint(const TConstraintInfo &constraint, bool atCommit, bool parentSide)
{
  QString sql;
  int code = 1;
  if (constraint.type == 'P' || constraint.type == 'U') {
    // Oracle's rule for keys: rows whose key columns are all NULL never conflict; others conflict
    // when every column is equal or NULL in both (GROUP BY puts NULLs together).
    QStringList nullTests;
    for (const QString &column : constraint.columns)
      nullTests << quoted(column) + QStringLiteral(" IS NULL");
    // For a key of A and B, two rows (1, NULL) form a group of two and conflict, while two rows
    // (NULL, NULL) are filtered out before the grouping.
    sql = QStringLiteral("SELECT 1 FROM %1 WHERE NOT (%2) GROUP BY %3 HAVING count(*) > 1 LIMIT 1")
              .arg(quoted(constraint.table), nullTests.join(QLatin1String(" AND ")),
                   joinQuoted(constraint.columns));
  } else if (constraint.type == 'R') {
    QStringList present;
    QStringList match;
    for (int i = 0; i < constraint.columns.size(); ++i) {
      // A NULL in one foreign key column is enough to exempt the row, so all columns must be
      // present for it to count.
      present << QStringLiteral("c.") + quoted(constraint.columns[i]) + QStringLiteral(" IS NOT NULL");
      match << QStringLiteral("p.%1 = c.%2")
                   .arg(quoted(constraint.parentColumns.value(i)), quoted(constraint.columns[i]));
    }
    sql = QStringLiteral("SELECT 1 FROM %1 c WHERE %2 AND NOT EXISTS (SELECT 1 FROM %3 p WHERE %4) LIMIT 1")
              .arg(quoted(constraint.table), present.join(QLatin1String(" AND ")),
                   quoted(constraint.parentTable), match.join(QLatin1String(" AND ")));
    // The query is the same for both sides, since a child without a parent is the fault either
    // way. The side just decides which error names it.
    code = parentSide ? 2292 : 2291;
  } else {
    return;
  }
  TStatementPtr check = PrepareRaw(FDb.get(), sql);
  const int rc = sqlite3_step(check.get());
  if (rc == SQLITE_DONE)
    return;
  if (rc != SQLITE_ROW)
    throw ErrorFromSqlite(rc);
  const QString text = ErrorText(code, constraint.owner + QLatin1Char('.') + constraint.name);
  // At commit the outer error is ORA-02091, which says that the transaction was rolled back, and
  // the broken constraint follows on a second line.
  if (atCommit)
    throw EOracleError(2091, ErrorText(2091) + QLatin1Char('\n') + text);
  throw EOracleError(code, text);
}

// Must be called before anything else uses the handle, since SQLite keeps just the message and
// codes of the last call. The constraint errors are told apart by the extended code, the others by
// the primary code or the start of the message.
EOracleError TConnection::ErrorFromSqlite(int resultCode) const
{
  sqlite3 *db = FDb.get();
  const QString message = QString::fromUtf8(sqlite3_errmsg(db));
  // A message that one of the layer's own functions raised carries its Oracle code already and
  // passes through unchanged.
  if (const int code = CodeOfMessage(message))
    return EOracleError(code, message);
  const int extended = sqlite3_extended_errcode(db);
  // What follows the first colon is the object: "NOT NULL constraint failed: T.A" leaves T.A.
  const QString detail = message.section(QLatin1String(": "), 1);
  if (extended == SQLITE_CONSTRAINT_UNIQUE || extended == SQLITE_CONSTRAINT_PRIMARYKEY) {
    // "UNIQUE constraint failed: T.A, T.B": the unique index over those columns carries the
    // constraint's name.
    QString table;
    QStringList columns;
    for (const QString &part : detail.split(QLatin1String(", "))) {
      table = part.section(QLatin1Char('.'), 0, 0);
      columns << part.section(QLatin1Char('.'), 1);
    }
    // For an index over expressions SQLite names the index itself, as in index 'NAME', and the
    // name is taken from between the quotes.
    QString name =
        detail.startsWith(QLatin1String("index '")) ? detail.section(QLatin1Char('\''), 1, 1) : QString();
    if (name.isEmpty()) {
      TStatementPtr indexes = PrepareRaw(
          db, QStringLiteral("SELECT il.name, group_concat(ii.name, ',') FROM pragma_index_list(?1) il, "
                             "pragma_index_info(il.name) ii WHERE il.\"unique\" = 1 GROUP BY il.name"));
      BindText(indexes.get(), 1, table);
      // The columns must match in number and order, so that a wider or narrower unique index of
      // the table is not taken for this one.
      while (sqlite3_step(indexes.get()) == SQLITE_ROW)
        if (ColumnText(indexes.get(), 1).split(QLatin1Char(',')) == columns)
          name = ColumnText(indexes.get(), 0);
    }
    return MakeError(1, OwnerOf(table) + QLatin1Char('.') + name);
  }
  if (extended == SQLITE_CONSTRAINT_NOTNULL) {
    const QString table = detail.section(QLatin1Char('.'), 0, 0);
    return MakeError(1400, quoted(OwnerOf(table)) + QLatin1Char('.') + quoted(table) + QLatin1Char('.') +
                               quoted(detail.section(QLatin1Char('.'), 1)));
  }
  if (extended == SQLITE_CONSTRAINT_CHECK) {
    // For a named CHECK constraint SQLite gives the name after the colon. When the dictionary does
    // not know it, the default owner is used.
    const TConstraintInfo *constraint = Constraint(detail);
    return MakeError(2290, (constraint ? constraint->owner : QStringLiteral("DBADMIN")) + QLatin1Char('.') +
                               detail);
  }
  const int primary = resultCode & 0xff;
  if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
    return MakeError(54);
  if (primary == SQLITE_READONLY)
    return EOracleError(16000, ErrorText(16000) + QStringLiteral(" (") + message + QLatin1Char(')'));
  if (message.startsWith(QLatin1String("no such table")))
    return MakeError(942);
  if (message.startsWith(QLatin1String("no such column")))
    return MakeError(904, detail.toUpper());
  // The disk refuses the write: the session goes on, and the write may be tried again.
  if (primary == SQLITE_FULL)
    return MakeError(DiskFullCode);
  if (primary == SQLITE_IOERR)
    return MakeError(DiskFailingCode);
  // The database cannot go on: reported as a lost connection, naming the cause.
  if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_CANTOPEN)
    return EOracleError(3113, ErrorText(3113) + QStringLiteral(" (") + message + QLatin1Char(')'));
  // Whatever is left counts as an invalid statement and keeps SQLite's own message.
  return MakeError(900, message);
}

// Commits a transaction that changes nothing in the end: a FORMAT of 3 becomes -3 and then 3
// again. The row is really written, and no other connection sees the negative number because both
// updates commit together. It must be called outside a transaction, since BEGIN fails inside one
// and the ROLLBACK below would then end the caller's work.
bool TConnection::SettleLog()
{
  sqlite3 *db = FDb.get();
  const QByteArray rewrite =
      QStringLiteral("BEGIN IMMEDIATE; UPDATE %1 SET FORMAT = -FORMAT; UPDATE %1 SET FORMAT "
                     "= -FORMAT; COMMIT")
          .arg(QLatin1String(MarkerTable))
          .toUtf8();
  FLogUnsettled = sqlite3_exec(db, rewrite.constData(), nullptr, nullptr, nullptr) != SQLITE_OK;
  if (FLogUnsettled && !sqlite3_get_autocommit(db))
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  return !FLogUnsettled;
}

namespace {

// The program's statements are a few thousand texts; texts made up with values in them would make
// the translations kept grow without end on a connection that a long session keeps.
constexpr int maxTranslations = 10000;

// The leading plus keeps the translations of one text for the two values of exactOrder apart.
QString translationKey(const QString &text, bool exactOrder)
{
  return exactOrder ? QLatin1Char('+') + text : text;
}

} // namespace

// One text may have several translations that differ in the kinds of its bind values. Each names
// in TypedBinds the binds it depends on, so kindsOf is asked anew for each candidate. The pointer
// is good until KeepTranslation or ReloadDictionary is called.
const dialect::TTranslation *
TConnection::Translated(const QString &text, bool exactOrder,
                        const std::function<QString(const QStringList &)> &kindsOf) const
{
  const auto found = FTranslations.constFind(translationKey(text, exactOrder));
  if (found == FTranslations.cend())
    return nullptr;
  for (const TTranslated &translated : *found)
    if (kindsOf(translated.translation.TypedBinds) == translated.bindKinds)
      return &translated.translation;
  return nullptr;
}

void TConnection::KeepTranslation(const QString &text, bool exactOrder, TTranslated translated)
{
  // The count is of translations, not of texts. The 10001st empties the whole store and is then
  // kept as the first of a new round.
  if (++FTranslationCount > maxTranslations) {
    FTranslations.clear();
    FTranslationCount = 1;
  }
  FTranslations[translationKey(text, exactOrder)].push_back(std::move(translated));
}

namespace {

// The rows the dictionary is made of.
const char *const valueTriggersQuery =
    "SELECT tbl_name FROM sqlite_schema WHERE type = 'trigger' AND name = tbl_name || '$NI'";
// The fields are read by position: ColumnTypeAt takes the five from DATA_TYPE on, and
// readDictionary takes the rest by number.
const char *const columnsQuery =
    "SELECT OWNER, TABLE_NAME, COLUMN_NAME, DATA_TYPE, DATA_SCALE, DATA_PRECISION, "
    "CHAR_LENGTH, CHAR_USED, DATA_LENGTH, COLUMN_ID FROM ALL_TAB_COLUMNS";
// The order by position makes the lists of a foreign key and its parent key pair up column by
// column.
const char *const constraintColumnsQuery =
    "SELECT CONSTRAINT_NAME, COLUMN_NAME FROM ALL_CONS_COLUMNS ORDER BY CONSTRAINT_NAME, POSITION";
// Indexes that SQLite makes on its own have no text in the schema and so do not count here.
const char *const uniqueIndexesQuery =
    "SELECT name FROM sqlite_schema WHERE type = 'index' AND sql LIKE 'CREATE UNIQUE INDEX %'";
const char *const constraintsQuery =
    "SELECT c.OWNER, c.CONSTRAINT_NAME, c.CONSTRAINT_TYPE, c.TABLE_NAME, c.\"DEFERRABLE\", c.\"DEFERRED\", "
    "p.TABLE_NAME, p.CONSTRAINT_NAME FROM ALL_CONSTRAINTS c LEFT JOIN ALL_CONSTRAINTS p ON "
    "p.CONSTRAINT_NAME = c.R_CONSTRAINT_NAME";

// Every row of those queries as bytes: a value's type, then the value.
QByteArray dictionarySource(sqlite3 *db)
{
  QByteArray source;
  // All that readDictionary reads has to be among these queries. Otherwise two databases that
  // differ in something else would share one dictionary.
  for (const char *query :
       {valueTriggersQuery, columnsQuery, constraintColumnsQuery, uniqueIndexesQuery, constraintsQuery}) {
    TStatementPtr rows = PrepareRaw(db, QString::fromLatin1(query));
    sqlite3_stmt *statement = rows.get();
    const int count = sqlite3_column_count(statement);
    while (sqlite3_step(statement) == SQLITE_ROW)
      for (int column = 0; column < count; ++column) {
        const int type = sqlite3_column_type(statement, column);
        // The type in front and the size before each text keep different rows from giving the same
        // bytes: AB, C and A, BC hold the same letters but differ in their sizes. SQLite's type
        // codes start at 1, which leaves 0 free for the end mark.
        source.append(char(type));
        if (type == SQLITE_INTEGER) {
          const qint64 value = sqlite3_column_int64(statement, column);
          source.append(reinterpret_cast<const char *>(&value), sizeof value);
        } else if (type == SQLITE_FLOAT) {
          const double value = sqlite3_column_double(statement, column);
          source.append(reinterpret_cast<const char *>(&value), sizeof value);
        } else if (type != SQLITE_NULL) {
          const auto *bytes = static_cast<const char *>(sqlite3_column_blob(statement, column));
          const int size = sqlite3_column_bytes(statement, column);
          source.append(reinterpret_cast<const char *>(&size), sizeof size).append(bytes, size);
        }
      }
    source.append('\0'); // no type: the end of the query's rows
  }
  return source;
}

// A dictionary as a connection holds it.
struct TDictionary {
  // The key is TABLE.COLUMN. ReloadDictionary fills this struct by position, so a field added or
  // moved here has to change there too.
  QHash<QString, TColumnInfo> columns;
  QHash<QString, QString> owners;
  QHash<QString, TConstraintInfo> constraints;
  // Entries of the form TABLE.COLUMN, for the columns of keys without a unique index.
  QSet<QString> statementCheckedColumns;
  QSet<QString> selfReferencingTables;
  // Filled under two kinds of key: the table alone for all its unique keys, and TABLE.COLUMN for
  // those that contain the column.
  QHash<QString, QStringList> nativeKeys;
  // Tables with at least one column that converts, each with all its columns in COLUMN_ID order.
  QHash<QString, std::vector<dialect::TStoredColumn>> storedColumns;
};

// The dictionaries this program has read, by the rows they were made of: every connection to a
// database of the same schema (a copy of another, or one made by the same script) takes the one
// made for the first instead of making it again. They are never changed once made.
class TKeptDictionaries {
public:
  std::optional<TDictionary> Find(const QByteArray &source) const
  {
    QMutexLocker lock(&FMutex);
    const auto found = FKept.constFind(source);
    // A copy goes out, so the caller needs no lock after this and a later clear cannot take it
    // away. Qt's containers share their data, which keeps most of the copy cheap.
    return found == FKept.cend() ? std::nullopt : std::optional<TDictionary>(*found);
  }

  void Keep(const QByteArray &source, const TDictionary &dictionary)
  {
    QMutexLocker lock(&FMutex);
    // A full store is emptied as a whole; the dictionaries still in use are read again when next
    // asked for.
    if (FKept.size() >= maxKept)
      FKept.clear();
    FKept.insert(source, dictionary);
  }

private:
  static constexpr qsizetype maxKept = 8;
  mutable QMutex FMutex;
  QHash<QByteArray, TDictionary> FKept;
};

TKeptDictionaries &keptDictionaries()
{
  // Made at the first call, which C++ guarantees to happen once even when several threads arrive
  // together.
  static TKeptDictionaries kept;
  return kept;
}

} // namespace

void TConnection::ReloadDictionary()
{
  // Translations and row checks go even if the dictionary turns out the same, since they were made
  // from the one being replaced.
  FTranslations.clear();
  FTranslationCount = 0;
  ForgetRowChecks();
  const QByteArray source = dictionarySource(FDb.get());
  if (const std::optional<TDictionary> known = keptDictionaries().Find(source)) {
    FColumns = known->columns;
    FOwners = known->owners;
    FConstraints = known->constraints;
    FStatementCheckedColumns = known->statementCheckedColumns;
    FSelfReferencingTables = known->selfReferencingTables;
    FNativeKeys = known->nativeKeys;
    FStoredColumns = known->storedColumns;
    return;
  }
  readDictionary();
  // Kept under the bytes read before readDictionary ran, so that the next connection with equal
  // rows finds it.
  keptDictionaries().Keep(source, {FColumns, FOwners, FConstraints, FStatementCheckedColumns,
                                   FSelfReferencingTables, FNativeKeys, FStoredColumns});
}

void TConnection::readDictionary()
{
  sqlite3 *db = FDb.get();
  FColumns.clear();
  FOwners.clear();
  FConstraints.clear();
  FStatementCheckedColumns.clear();
  FSelfReferencingTables.clear();
  FNativeKeys.clear();
  FStoredColumns.clear();
  // The tables whose insert trigger stores their values (earlier formats).
  QSet<QString> storedByTrigger;
  TStatementPtr valueTriggers = PrepareRaw(db, QString::fromLatin1(valueTriggersQuery));
  while (sqlite3_step(valueTriggers.get()) == SQLITE_ROW)
    storedByTrigger.insert(ColumnText(valueTriggers.get(), 0));
  // Each column is held with its COLUMN_ID, because the query gives the rows in no fixed order.
  QHash<QString, std::vector<std::pair<int, dialect::TStoredColumn>>> storedByStatement;
  TStatementPtr columns = PrepareRaw(db, QString::fromLatin1(columnsQuery));
  QSet<QString> withValues;
  while (sqlite3_step(columns.get()) == SQLITE_ROW) {
    TColumnInfo info = ColumnTypeAt(columns.get(), 3);
    info.owner = ColumnText(columns.get(), 0);
    info.length = sqlite3_column_int(columns.get(), 8);
    const QString table = ColumnText(columns.get(), 1);
    const QString column = ColumnText(columns.get(), 2);
    FOwners.insert(table, info.owner);
    FColumns.insert(table + QLatin1Char('.') + column, info);
    const int spec = ValueSpec(info);
    // Tables whose trigger stores the values are left out of FStoredColumns, so that their values
    // are not converted in two places. Their columns are in FColumns already.
    if (storedByTrigger.contains(table))
      continue;
    storedByStatement[table].emplace_back(sqlite3_column_int(columns.get(), 9),
                                          dialect::TStoredColumn{column, spec});
    if (spec != 0)
      withValues.insert(table);
  }
  for (const QString &table : std::as_const(withValues)) {
    auto &ordered = storedByStatement[table];
    std::sort(ordered.begin(), ordered.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<dialect::TStoredColumn> &stored = FStoredColumns[table];
    // Columns of spec 0 are included, so that the list describes the full row once one of its
    // columns converts.
    for (auto &column : ordered)
      stored.push_back(std::move(column.second));
  }
  // The columns of every constraint in one pass: a look-up per constraint would scan them all
  // for each.
  QHash<QString, QStringList> constraintColumns;
  TStatementPtr consColumns = PrepareRaw(db, QString::fromLatin1(constraintColumnsQuery));
  while (sqlite3_step(consColumns.get()) == SQLITE_ROW)
    constraintColumns[ColumnText(consColumns.get(), 0)] << ColumnText(consColumns.get(), 1);
  // The keys whose index is unique.
  QSet<QString> uniqueIndexes;
  TStatementPtr indexes = PrepareRaw(db, QString::fromLatin1(uniqueIndexesQuery));
  while (sqlite3_step(indexes.get()) == SQLITE_ROW)
    uniqueIndexes.insert(ColumnText(indexes.get(), 0));
  TStatementPtr constraints = PrepareRaw(db, QString::fromLatin1(constraintsQuery));
  while (sqlite3_step(constraints.get()) == SQLITE_ROW) {
    TConstraintInfo info;
    info.owner = ColumnText(constraints.get(), 0);
    info.name = ColumnText(constraints.get(), 1);
    info.type = ColumnText(constraints.get(), 2).toLatin1().append(char(0)).at(0);
    info.table = ColumnText(constraints.get(), 3);
    info.deferrable = ColumnText(constraints.get(), 4) == QLatin1String("DEFERRABLE");
    info.initiallyDeferred = ColumnText(constraints.get(), 5) == QLatin1String("DEFERRED");
    info.parentTable = ColumnText(constraints.get(), 6);
    info.columns = constraintColumns.value(info.name);
    // An unset name means no parent key was found. Otherwise the parent's columns come from the
    // same map, which is why it has to be complete before this loop.
    if (sqlite3_column_type(constraints.get(), 7) != SQLITE_NULL)
      info.parentColumns = constraintColumns.value(ColumnText(constraints.get(), 7));
    // Keys of triggers are checked at the end of a statement that changes them; a foreign key of a
    // table to itself at the end of any statement that writes the table.
    info.native = (info.type == 'P' || info.type == 'U') && uniqueIndexes.contains(info.name);
    if (info.native) {
      // Keys with a unique index are those that RunWithKeysAtEnd can drop and rebuild. The others
      // are noted below by column, for the check at the end of the statement.
      FNativeKeys[info.table] << info.name;
      for (const QString &column : info.columns)
        FNativeKeys[info.table + QLatin1Char('.') + column] << info.name;
    } else if (info.type == 'P' || info.type == 'U') {
      for (const QString &column : info.columns)
        FStatementCheckedColumns.insert(info.table + QLatin1Char('.') + column);
    }
    if (info.type == 'R' && info.table == info.parentTable)
      FSelfReferencingTables.insert(info.table);
    FConstraints.insert(info.name, info);
  }
}

// Both names are put in upper case, so any spelling finds a column whose dictionary entry is in
// upper case.
std::optional<TColumnInfo> TConnection::Column(const QString &table, const QString &column) const
{
  const auto it = FColumns.constFind(table.toUpper() + QLatin1Char('.') + column.toUpper());
  if (it == FColumns.cend())
    return std::nullopt;
  return *it;
}

// The pointer leads into FConstraints and must not be kept across ReloadDictionary.
const TConstraintInfo *TConnection::Constraint(const QString &name) const
{
  const auto it = FConstraints.constFind(name.toUpper());
  return it == FConstraints.cend() ? nullptr : &*it;
}

QString TConnection::OwnerOf(const QString &table) const
{
  // A table the dictionary does not know counts as DBADMIN's, so that an error message still has
  // an owner to name.
  return FOwners.value(table.toUpper(), QStringLiteral("DBADMIN"));
}

} // namespace oracle
