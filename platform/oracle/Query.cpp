/*
 * Runs SQL text with named, typed variables on SQLite and keeps the whole result in memory for
 * typed reads. Values are converted when a variable is set; Execute then takes the text as a
 * session command, a PL/SQL program or a single statement, binds, steps, and stores the rows as
 * flat cells over which FRow is the cursor. Dates are held as Julian day numbers and an empty text
 * as NULL. Lookups, binds and field descriptions are remembered between runs and checked against
 * the statement's id and FVariablesVersion, so a change to the declared variables must go through
 * variablesChanged().
 */
#include "platform/oracle/Query.h"
#include "platform/oracle/internal/Connection.h"
#include "platform/oracle/internal/PlSql.h"
#include "platform/oracle/internal/Statement.h"

#include "platform/oracle/LOBLocator.h"
#include "platform/oracle/Session.h"
#include "platform/oracle/StatementTrace.h"
#include "platform/oracle/dialect/Decimal.h"
#include "platform/oracle/internal/JulianDay.h"

#include <QCryptographicHash>
#include <QHashFunctions>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

using namespace oracle;

namespace {

// A bool counts as a number, so true binds as 1.
bool isNumber(const QVariant &value)
{
  switch (value.typeId()) {
  case QMetaType::Int:
  case QMetaType::UInt:
  case QMetaType::Long:
  case QMetaType::ULong:
  case QMetaType::LongLong:
  case QMetaType::ULongLong:
  case QMetaType::Short:
  case QMetaType::UShort:
  case QMetaType::Double:
  case QMetaType::Float:
  case QMetaType::Bool:
    return true;
  default:
    return false;
  }
}

bool isFloating(const QVariant &value)
{
  return value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
}

// Rounds half to even, as the original's conversions of a float to an integer do.
qint64 roundToInteger(double value)
{
  // nearbyint follows the current rounding mode, by default half to even: 2.5 gives 2 and 3.5
  // gives 4.
  return qint64(std::nearbyint(value));
}

[[noreturn]] void cannotConvert(const QString &text, const char *what)
{
  throw EConvertError(QStringLiteral("'%1' is not a valid %2 value").arg(text, QLatin1String(what)));
}

// For a value whose type does not suit the variable at all; cannotConvert is for a text of the
// right type with unusable content.
[[noreturn]] void wrongType(const QString &variable, const QVariant &value, const char *type)
{
  throw EConvertError(QStringLiteral("Variable %1 of type %2 cannot take a value of type %3")
                          .arg(variable, QLatin1String(type), QLatin1String(value.typeName())));
}

using TBindValue = TOracleQuery::TBindValue;

TBindValue integerValue(qint64 value)
{
  TBindValue result;
  result.kind = TBindValue::Integer;
  result.integer = value;
  return result;
}

TBindValue floatValue(double value)
{
  TBindValue result;
  result.kind = TBindValue::Float;
  result.real = value;
  return result;
}

// A number no double holds, bound as a text in the form its column stores it (utf8), which
// compares equal to the stored value; the variable gives back its digits (text), and its double and
// whole part (within 64 bits) stay readable for the typed reads.
TBindValue decimalValue(const dialect::TDecimalNumber &number)
{
  TBindValue result;
  result.kind = TBindValue::Text;
  result.real = number.ToReal();
  // A whole part beyond 64 bits reads as 0 here, so FieldAsLargeInt tests the range before it uses
  // this member.
  result.integer = number.ToInteger().value_or(0);
  result.text = number.ToText(true);
  const std::string stored = number.Encoded();
  result.utf8 = QByteArray(stored.data(), qsizetype(stored.size()));
  return result;
}

// A value as a variable of the type binds it; '' and an invalid QVariant are NULL.
TBindValue convertValue(const QString &variable, const QVariant &value, TOracleVariableType type)
{
  const int typeId = value.typeId();
  if (typeId == QMetaType::UnknownType || value.isNull())
    return {};
  const bool text = typeId == QMetaType::QString || typeId == QMetaType::QByteArray;
  switch (type) {
  case otInteger:
  case otFloat: {
    const bool integer = type == otInteger;
    // The usual numbers read as they are held.
    switch (typeId) {
    // The type id proves what constData() points to, so the value is read directly without a
    // conversion by QVariant.
    case QMetaType::Int: {
      const int number = *static_cast<const int *>(value.constData());
      return integer ? integerValue(number) : floatValue(double(number));
    }
    case QMetaType::LongLong: {
      const qlonglong number = *static_cast<const qlonglong *>(value.constData());
      return integer ? integerValue(number) : floatValue(double(number));
    }
    case QMetaType::Double: {
      const double number = *static_cast<const double *>(value.constData());
      return integer ? integerValue(roundToInteger(number)) : floatValue(number);
    }
    default:
      break;
    }
    // The rarer number types. A floating one is rounded by roundToInteger, so that it gives the
    // same result as a double.
    if (isNumber(value)) {
      if (integer)
        return integerValue(isFloating(value) ? roundToInteger(value.toDouble()) : value.toLongLong());
      return floatValue(value.toDouble());
    }
    if (!text)
      wrongType(variable, value, integer ? "integer" : "float");
    // Blanks alone are NULL for a numeric variable, while a string variable keeps them.
    const QString trimmed = value.toString().trimmed();
    if (trimmed.isEmpty())
      return {};
    bool ok = false;
    // Whole numbers within 64 bits are settled here without passing through a double. "2.5" for an
    // integer variable falls through to the rounding at the end and gives 2.
    const qint64 whole = trimmed.toLongLong(&ok);
    if (ok)
      return integer ? integerValue(whole) : floatValue(double(whole));
    // A NUMBER of more than 15 significant digits (a field's text) is carried to its last digit;
    // an integer variable takes a whole one so.
    if (const std::optional<dialect::TDecimalNumber> exact = dialect::TDecimalNumber::Parse(trimmed))
      if (!exact->IsNative() && !exact->Overflows() && (!integer || exact->IsInteger()))
        return decimalValue(*exact);
    const double real = trimmed.toDouble(&ok);
    if (!ok || !std::isfinite(real))
      cannotConvert(trimmed, integer ? "integer" : "floating point");
    return integer ? integerValue(roundToInteger(real)) : floatValue(real);
  }
  case otString:
  case otLong:
  case otCLOB: {
    // A floating value is written with 15 significant digits, so 0.1 gives "0.1"; 17 digits would
    // show the binary remainder. Other numbers, bool included, are written as whole numbers.
    TBindValue result;
    if (text)
      result.text = value.toString();
    else if (isFloating(value))
      result.text = QString::number(value.toDouble(), 'g', 15);
    else if (isNumber(value))
      result.text = QString::number(value.toLongLong());
    else
      wrongType(variable, value, "string");
    // Oracle stores '' as NULL.
    if (!result.text.isEmpty()) {
      result.kind = TBindValue::Text;
      result.utf8 = result.text.toUtf8();
    }
    return result;
  }
  // A date without a time means midnight. Non-empty text is refused rather than parsed, as no date
  // format is assumed.
  case otDate:
    if (typeId == QMetaType::QDateTime)
      return floatValue(ToJulianDay(value.toDateTime()));
    if (typeId == QMetaType::QDate)
      return floatValue(ToJulianDay(value.toDate(), QTime(0, 0)));
    // A QVariant that holds an empty string is not null itself, so it passes the test at the top
    // and has to be caught here.
    if (text && value.toString().isEmpty())
      return {};
    wrongType(variable, value, "date");
  }
  return {};
}

// A text is lent to the statement, not copied: the statement's Release unbinds it, so the
// statement never holds it after the execution.
void bindValue(TPreparedStatement &prepared, int index, const TBindValue &value)
{
  // The index counts from 1, as SQLite's parameters do. The value must stay unchanged until the
  // statement is released.
  sqlite3_stmt *statement = prepared.statement.get();
  switch (value.kind) {
  case TBindValue::Integer:
    sqlite3_bind_int64(statement, index, value.integer);
    break;
  case TBindValue::Float:
    sqlite3_bind_double(statement, index, value.real);
    break;
  case TBindValue::Text: {
    // A QByteArray's text ends in a NUL: one without a NUL inside is bound as NUL-terminated, so
    // that a function of the statement reads it in place rather than copying it to terminate it.
    const char *data = value.utf8.constData();
    const qsizetype size = value.utf8.size();
    // With -1 SQLite takes the length up to the NUL. A text with a NUL inside is bound with its
    // size, or it would be cut there.
    const bool terminated = std::memchr(data, 0, size_t(size)) == nullptr;
    sqlite3_bind_text(statement, index, data, terminated ? -1 : int(size), SQLITE_STATIC);
    // Marks the statement as holding a borrowed buffer, which has to be unbound before that buffer
    // changes or goes.
    prepared.lentText = true;
    break;
  }
  case TBindValue::Null:
    sqlite3_bind_null(statement, index);
    break;
  }
}

QVariant outwardValue(const TBindValue &value, TOracleVariableType type)
{
  switch (value.kind) {
  case TBindValue::Integer:
    return value.integer;
  case TBindValue::Float:
    // A date is a plain double inside; only the variable's type tells that it has to go out as a
    // date.
    if (type == otDate)
      return FromJulianDay(value.real);
    return value.real;
  case TBindValue::Text:
    // text is null when SetVariableFromField filled the variable with bytes only; they are decoded
    // here on demand.
    return value.text.isNull() ? QString::fromUtf8(value.utf8) : value.text;
  case TBindValue::Null:
    break;
  }
  return {};
}

TOracleVariableType variableType(TOracleType type)
{
  switch (type) {
  case TOracleType::Integer:
    return otInteger;
  case TOracleType::Float:
    return otFloat;
  case TOracleType::Date:
    return otDate;
  case TOracleType::Long:
    return otLong;
  case TOracleType::CLOB:
    return otCLOB;
  case TOracleType::String:
    break;
  }
  return otString;
}

// The reverse of variableType: a type passed through both comes back unchanged.
TOracleType oracleType(TOracleVariableType type)
{
  switch (type) {
  case otInteger:
    return TOracleType::Integer;
  case otFloat:
    return TOracleType::Float;
  case otDate:
    return TOracleType::Date;
  case otLong:
    return TOracleType::Long;
  case otCLOB:
    return TOracleType::CLOB;
  case otString:
    break;
  }
  return TOracleType::String;
}

// The type a stored value (a field of a loop's record) binds as.
std::optional<TOracleType> storedType(const QVariant &value)
{
  // These are the types readRow produces. NULL and bytes have no type to offer, so the statement
  // is prepared without one.
  switch (value.typeId()) {
  case QMetaType::LongLong:
    return TOracleType::Integer;
  case QMetaType::Double:
    return TOracleType::Float;
  case QMetaType::QString:
    return TOracleType::String;
  default:
    return std::nullopt;
  }
}

// An UPDATE that sets a NOT NULL column of its table to NULL is 1407, not 1400.
EOracleError UpdateFailure(const EOracleError &error, const TPreparedStatement &prepared)
{
  // From a message holding ("DBADMIN"."T"."C") the first two sections cut out the text between the
  // parentheses, and the next takes "T" with its quotes. Only a match with the updated table
  // becomes 1407; a NULL refused in another table keeps 1400.
  if (error.ErrorCode() != 1400 || prepared.updatedTable.isEmpty())
    return error;
  const QString column = error.Message().section(QLatin1Char('('), 1).section(QLatin1Char(')'), 0, 0);
  if (column.section(QLatin1Char('.'), 1, 1) != QLatin1Char('"') + prepared.updatedTable + QLatin1Char('"'))
    return error;
  return MakeError(1407, column);
}

// Whether a write that failed may hold Oracle's rule with its keys checked at its end: it was
// refused by a unique index it may conflict with on the way only (TPreparedStatement::keysAtEnd).
bool conflictsOnTheWayOnly(const EOracleError &failure, const TPreparedStatement &prepared, sqlite3 *db)
{
  // The transaction must still be open: SQLite ends it by itself on some errors, and then there is
  // nothing left to repeat the write in.
  return failure.ErrorCode() == 1 && !prepared.keysAtEnd.isEmpty() && !sqlite3_get_autocommit(db);
}

// Runs a write that was refused on the way (conflictsOnTheWayOnly) again with its keys checked at
// its end: the rows it changed.
qint64 runWithKeysAtEnd(TOracleSession &session, TPreparedStatement &prepared)
{
  TConnection &connection = session.Connection();
  sqlite3_stmt *statement = prepared.statement.get();
  // A reset keeps the bound values, so the second attempt runs with the same parameters.
  sqlite3_reset(statement);
  qint64 changes = 0;
  connection.RunWithKeysAtEnd(prepared.keysAtEnd, [&] {
    int rc = SQLITE_ROW;
    while (rc == SQLITE_ROW)
      rc = sqlite3_step(statement);
    if (rc != SQLITE_DONE) {
      // The failure is built before the reset, while the connection still describes the error of
      // this step.
      const EOracleError failure = UpdateFailure(session.Failure(rc, true), prepared);
      sqlite3_reset(statement);
      throw failure;
    }
    // Read inside the callback, before RunWithKeysAtEnd goes on and can run statements that change
    // the count.
    changes = sqlite3_changes64(connection.Handle());
  });
  return changes;
}

// The current row of a statement as stored values.
std::vector<QVariant> readRow(sqlite3_stmt *statement, int columns)
{
  // A NULL column leaves an invalid QVariant, which bindStored binds as NULL again. Integers are
  // stored as qint64, the LongLong that storedType and bindStored look for.
  std::vector<QVariant> row(static_cast<size_t>(columns));
  for (int c = 0; c < columns; ++c) {
    switch (sqlite3_column_type(statement, c)) {
    case SQLITE_INTEGER:
      row[size_t(c)] = qint64(sqlite3_column_int64(statement, c));
      break;
    case SQLITE_FLOAT:
      row[size_t(c)] = sqlite3_column_double(statement, c);
      break;
    case SQLITE_TEXT:
      row[size_t(c)] = ColumnText(statement, c);
      break;
    case SQLITE_BLOB:
      row[size_t(c)] = QByteArray(static_cast<const char *>(sqlite3_column_blob(statement, c)),
                                  sqlite3_column_bytes(statement, c));
      break;
    default:
      break;
    }
  }
  return row;
}

// A stored value (a field of a loop's record) bound again as it is.
void bindStored(sqlite3_stmt *statement, int index, const QVariant &value)
{
  switch (value.typeId()) {
  case QMetaType::LongLong:
    sqlite3_bind_int64(statement, index, value.toLongLong());
    break;
  case QMetaType::Double:
    sqlite3_bind_double(statement, index, value.toDouble());
    break;
  case QMetaType::QString:
    BindText(statement, index, value.toString());
    break;
  case QMetaType::QByteArray: {
    const QByteArray bytes = value.toByteArray();
    // The bytes live in a local copy, so SQLite has to take its own before this scope ends.
    sqlite3_bind_blob(statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    break;
  }
  default:
    sqlite3_bind_null(statement, index);
  }
}

} // namespace

TOracleQuery::TOracleQuery(QObject *owner) : QObject(owner) {}

TOracleQuery::~TOracleQuery() = default;

void TOracleQuery::Clear()
{
  // Text, variables and result go, the session stays. The version must change as well, or a later
  // run could use variable indexes that no longer exist.
  FSQL.Clear();
  FVariables.clear();
  FVariablesByNameMade = false;
  variablesChanged();
  closeResult();
}

void TOracleQuery::closeResult()
{
  // Field names and types are kept on purpose: the next run of the same statement can skip
  // describeFields. Until then FHasFields hides them from FieldIndex.
  FHasFields = false;
  FCells.clear();
  FData.clear();
  FRowCount = 0;
  FRow = 0;
  FRowsProcessed = 0;
  FIsQuery = false;
}

namespace {

// Whether `key` names `upper` (an upper-case name) in any case; ASCII is compared directly.
bool isAscii(QStringView name)
{
  for (const QChar c : name)
    if (c.unicode() >= 0x80)
      return false;
  return true;
}

// The name in upper case when it is all ASCII, else a null string.
QString asciiUpper(QStringView name)
{
  // The buffer starts uninitialised; it is returned only after each unit has been written. A
  // character beyond ASCII gives a null string, which sends the caller to the slower comparison.
  QString upper(name.size(), Qt::Uninitialized);
  char16_t *out = reinterpret_cast<char16_t *>(upper.data());
  for (qsizetype i = 0; i < name.size(); ++i) {
    const char16_t c = name[i].unicode();
    if (c >= 0x80)
      return QString();
    out[i] = c >= u'a' && c <= u'z' ? char16_t(c - (u'a' - u'A')) : c;
  }
  return upper;
}

// The first name must already be in upper case: "ID" matches "id", but "id" as the first argument
// would not match "ID".
bool sameName(const QString &upper, QStringView key)
{
  if (upper.size() != key.size())
    return false;
  for (qsizetype i = 0; i < key.size(); ++i) {
    const char16_t a = upper[i].unicode();
    const char16_t b = key[i].unicode();
    if (a == b)
      continue;
    // One character beyond ASCII hands the whole comparison to Qt's case rules.
    if (a >= 0x80 || b >= 0x80)
      return upper.compare(key, Qt::CaseInsensitive) == 0;
    if (!(b >= u'a' && b <= u'z' && a == b - (u'a' - u'A')))
      return false;
  }
  return true;
}

// The hash of a name with its ASCII letters in upper case; nothing when it has a character beyond ASCII.
std::optional<size_t> foldedHash(QStringView name)
{
  // "Id" and "ID" give the same hash. Different names may share one too, so a hit still has to be
  // confirmed with sameName.
  size_t hash = 14695981039346656037ULL;
  for (const QChar c : name) {
    char16_t unit = c.unicode();
    if (unit >= 0x80)
      return std::nullopt;
    if (unit >= u'a' && unit <= u'z')
      unit -= u'a' - u'A';
    hash = (hash ^ unit) * 1099511628211ULL;
  }
  return hash;
}

} // namespace

void TOracleQuery::variablesChanged()
{
  // The version invalidates what was derived from the variables, namely binds, field types and the
  // retained statement. The memo maps names to indexes, which a deletion shifts. Setting a value
  // needs no call, because values are read afresh on each run.
  ++FVariablesVersion;
  FVariableMemo.Clear();
}

int TOracleQuery::VariableIndex(const QString &name) const
{
  // Only names that were found are noted; an unknown one is searched again each time and gives -1.
  const int known = FVariableMemo.Find(name);
  if (known >= 0)
    return known;
  const int index = findVariable(name);
  if (index >= 0)
    FVariableMemo.Note(name, index);
  return index;
}

int TOracleQuery::findVariable(QStringView key) const
{
  // Accepts the ways a name is written in code: " :Id " is searched as "Id". Most keys need no
  // trimming, so the ends are tested first.
  if (!key.isEmpty() && (key.front().isSpace() || key.back().isSpace() || key.front() == QLatin1Char(':'))) {
    key = key.trimmed();
    if (key.startsWith(QLatin1Char(':')))
      key = key.mid(1).trimmed();
  }
  // A short list is read in turn. Beyond that a hash is built at the first search and kept until
  // variables are removed.
  if (FVariables.size() > NamesReadInTurn) {
    if (!FVariablesByNameMade) {
      FVariablesByName.clear();
      for (size_t i = 0; i < FVariables.size(); ++i)
        if (isAscii(FVariables[i].name))
          FVariablesByName.insert(FVariables[i].name, int(i));
      FVariablesByNameMade = true;
    }
    if (const QString upper = asciiUpper(key); !upper.isNull()) {
      const auto found = FVariablesByName.constFind(upper);
      if (found != FVariablesByName.cend())
        return found.value();
      // A name beyond ASCII may still equal it, ignoring case.
      if (FVariablesByName.size() == qsizetype(FVariables.size()))
        return -1;
    }
  }
  for (size_t i = 0; i < FVariables.size(); ++i)
    if (sameName(FVariables[i].name, key))
      return int(i);
  return -1;
}

const TOracleQuery::TVariable *TOracleQuery::variable(const QString &name) const
{
  // The pointer is into FVariables and is good only until a variable is added or removed.
  const int index = VariableIndex(name);
  return index < 0 ? nullptr : &FVariables[size_t(index)];
}

void TOracleQuery::DeclareVariable(const QString &name, TOracleVariableType type)
{
  // Declaring an existing name again keeps its place and spelling but takes the new type and drops
  // the value. The version changes in that case too, since statements and field types depend on
  // the types of the variables.
  const int index = VariableIndex(name);
  variablesChanged();
  if (index >= 0) {
    FVariables[size_t(index)] = {FVariables[size_t(index)].name, type, {}, false, {}, {}};
    return;
  }
  // The same trimming as in findVariable, so that a name declared as ":id" is found as "id" and
  // stored as "ID".
  QString key = name.trimmed();
  if (key.startsWith(QLatin1Char(':')))
    key = key.mid(1).trimmed();
  FVariables.push_back({key.toUpper(), type, {}, false, {}, {}});
  // A hash that already exists is extended instead of being built again.
  if (FVariablesByNameMade && isAscii(FVariables.back().name))
    FVariablesByName.insert(FVariables.back().name, int(FVariables.size() - 1));
}

void TOracleQuery::DeleteVariable(const QString &name)
{
  const int index = VariableIndex(name);
  if (index >= 0) {
    // Later variables move down by one, so the name hash and the memo would point to wrong places
    // and are both dropped. An unknown name is ignored.
    FVariables.erase(FVariables.begin() + index);
    FVariablesByNameMade = false;
    variablesChanged();
  }
}

void TOracleQuery::DeleteVariables()
{
  FVariables.clear();
  FVariablesByNameMade = false;
  variablesChanged();
}

void TOracleQuery::SetVariable(const QString &name, const QVariant &value)
{
  const int index = VariableIndex(name);
  if (index < 0)
    throw Exception(QStringLiteral("Variable %1 does not exist").arg(name.trimmed()));
  TVariable &target = FVariables[size_t(index)];
  if (value.typeId() == QMetaType::QVariantList) {
    // Elements are converted into a list of their own first: if one cannot be converted, the
    // variable keeps what it had.
    std::vector<TBindValue> converted;
    for (const QVariant &element : value.toList())
      converted.push_back(convertValue(target.name, element, target.type));
    target.array = std::move(converted);
    target.isArray = true;
    target.value = {};
  } else {
    // Converted before the array is dropped, so a refused value leaves the variable as it was.
    target.value = convertValue(target.name, value, target.type);
    target.isArray = false;
    target.array.clear();
  }
}

// Copies a field of another query's current row straight from its cell, without a QVariant for the
// usual pairs of types. The outcome is a plain value, so an earlier array is dropped.
void TOracleQuery::SetVariableFromField(const QString &name, const TOracleQuery &source, int field)
{
  const int index = VariableIndex(name);
  if (index < 0)
    throw Exception(QStringLiteral("Variable %1 does not exist").arg(name.trimmed()));
  TVariable &target = FVariables[size_t(index)];
  const TCell &value = source.cell(field);
  const bool number = value.kind == TCell::Integer || value.kind == TCell::Float;
  const double real = value.kind == TCell::Integer ? double(value.integer) : value.real;
  const TOracleVariableType fieldType = source.FFieldTypes[size_t(field)];
  TBindValue converted; // a NULL field sets NULL, whatever the variable's type
  if (value.kind == TCell::Null) {
    // as it is
  } else if (number && target.type == otInteger && fieldType != otDate) {
    converted = integerValue(value.kind == TCell::Integer ? value.integer : roundToInteger(value.real));
  } else if (number && target.type == otFloat && fieldType != otDate) {
    converted = floatValue(real);
  } else if (number && target.type == otDate && fieldType == otDate) {
    // A date read and bound again lands on its whole second.
    converted = floatValue(RoundToSecond(real));
  } else if (value.kind == TCell::Text &&
             (target.type == otString || target.type == otLong || target.type == otCLOB)) {
    // Oracle stores '' as NULL; the text for GetVariable is made when it is asked for. The
    // variable's own buffer takes the text, so that texts set row after row allocate nothing.
    if (value.size > 0) {
      TBindValue &bound = target.value;
      bound.kind = TBindValue::Text;
      bound.integer = 0;
      bound.real = 0;
      // A null text tells outwardValue to decode utf8; an old text left here would be returned
      // instead of the new one.
      bound.text = QString();
      bound.utf8.resize(qsizetype(value.size));
      std::memcpy(bound.utf8.data(), source.FData.data() + value.index, value.size);
      target.isArray = false;
      target.array.clear();
      return;
    }
  } else {
    // The mixed pairs, such as a text into a number or a number into a string, use the ordinary
    // conversion with its errors.
    SetVariable(name, source.Field(field));
    return;
  }
  target.value = std::move(converted);
  target.isArray = false;
  target.array.clear();
}

void TOracleQuery::SetComplexVariable(const QString &name, TLOBLocator *locator)
{
  const int index = VariableIndex(name);
  if (index < 0)
    throw Exception(QStringLiteral("Variable %1 does not exist").arg(name.trimmed()));
  TVariable &target = FVariables[size_t(index)];
  // The locator is used later, when returnInto attaches it to the inserted row, so it must still
  // exist at that time. The variable itself binds as NULL.
  target.locator = locator;
  target.value = {};
  target.isArray = false;
  target.array.clear();
}

QVariant TOracleQuery::GetVariable(const QString &name) const
{
  const TVariable *found = variable(name);
  if (!found)
    throw Exception(QStringLiteral("Variable %1 does not exist").arg(name.trimmed()));
  // An array comes back as a list in the order it was set, each element converted like a single
  // value.
  if (found->isArray) {
    QVariantList values;
    for (const TBindValue &element : found->array)
      values << outwardValue(element, found->type);
    return values;
  }
  return outwardValue(found->value, found->type);
}

QString TOracleQuery::VariableName(int index) const
{
  if (index < 0 || size_t(index) >= FVariables.size())
    throw Exception(QStringLiteral("Variable index %1 out of range").arg(index));
  // Names are in upper case and without the colon. The index is the order of declaration and
  // shifts when an earlier variable is deleted.
  return FVariables[size_t(index)].name;
}

TOracleVariableType TOracleQuery::VariableType(int index) const
{
  if (index < 0 || size_t(index) >= FVariables.size())
    throw Exception(QStringLiteral("Variable index %1 out of range").arg(index));
  return FVariables[size_t(index)].type;
}

void TOracleQuery::Execute()
{
  // A run that throws reaches neither the journal nor the read watch. Session commands and PL/SQL
  // programs leave FIsQuery false, so they are noted like writes.
  run();
  // A statement that may have written is noted while the session keeps a journal; a query, while
  // it watches reads.
  if (!FIsQuery && FSession && FSession->Journal())
    FSession->Journal()(*this);
  else if (FIsQuery && FSession && FSession->ReadWatch() && FSession->CountsExecutions())
    FSession->ReadWatch()(*this);
}

QByteArray TOracleQuery::ResultDigest() const
{
  // Each row hashed on its own (128 bits: two seeds), the hashes sorted: the order of the rows
  // does not count.
  const size_t columns = size_t(FieldCount());
  std::vector<std::pair<size_t, size_t>> rows;
  rows.reserve(FRowCount);
  std::string row;
  const auto add = [&row](const void *data, size_t size) {
    row.append(static_cast<const char *>(data), size);
  };
  for (size_t r = 0; r < FRowCount; ++r) {
    row.clear();
    for (size_t c = 0; c < columns; ++c) {
      const TCell &cell = FCells[r * columns + c];
      // The kind comes first and a text is preceded by its size. Otherwise the cells "ab", "c" and
      // "a", "bc" would give the same bytes, and NULL would look like nothing at all.
      add(&cell.kind, sizeof cell.kind);
      switch (cell.kind) {
      case TCell::Integer:
        add(&cell.integer, sizeof cell.integer);
        break;
      case TCell::Float:
        add(&cell.real, sizeof cell.real);
        break;
      case TCell::Text:
      case TCell::Bytes:
        add(&cell.size, sizeof cell.size);
        add(FData.data() + cell.index, cell.size);
        break;
      case TCell::Null:
        break;
      }
    }
    rows.emplace_back(qHashBits(row.data(), row.size(), 0x5bd1e995),
                      qHashBits(row.data(), row.size(), 0x9e3779b9));
  }
  // Duplicate rows stay in the list, so a result with a row twice differs from one that has it
  // once.
  std::sort(rows.begin(), rows.end());
  // The column names are part of the digest: the same rows under other names, or with the columns
  // in another order, count as different.
  QByteArray digest = FFieldNames.join(QLatin1Char(',')).toUtf8();
  digest.reserve(digest.size() + qsizetype(rows.size() * 2 * sizeof(size_t)));
  for (const auto &[first, second] : rows) {
    digest.append(reinterpret_cast<const char *>(&first), sizeof first);
    digest.append(reinterpret_cast<const char *>(&second), sizeof second);
  }
  // Kept whole up to a size; beyond it, hashed again (the chance of two results alike is the same).
  if (digest.size() <= 64)
    return digest;
  return QCryptographicHash::hash(digest, QCryptographicHash::Sha256);
}

std::unique_ptr<TOracleQuery> TOracleQuery::Copy() const
{
  // The copy has the session, text and variables, but no rows and no owner. It looks up its
  // statement itself at its first run.
  auto copy = std::make_unique<TOracleQuery>();
  copy->FSession = FSession;
  copy->FSQL = FSQL;
  copy->FVariables = FVariables;
  copy->variablesChanged();
  return copy;
}

void TOracleQuery::run()
{
  // The old result goes first, so a run that fails at any later point leaves no rows of the
  // previous one.
  closeResult();
  if (!FSession)
    throw ENotLoggedOn();
  TOracleSession &session = *FSession;
  session.Connection();
  session.CountExecution();
  if (detail::statementTrace)
    detail::statementTrace(session, FSQL.Text());
  // What kind of text it is depends on the text alone: known from the last run of the same text.
  const QString &text = FSQL.Text();
  // FPlainText is the last text found to be neither a command nor a program. Comparing the shared
  // buffer first costs nothing; the characters are compared only if that fails.
  if (text.isSharedWith(FPlainText) || text == FPlainText) {
    executeStatement(session);
    return;
  }
  if (session.ExecuteCommand(text))
    return;
  if (const TPlProgram *program = session.Program(text)) {
    executeProgram(session, *program);
    return;
  }
  // The retained statement belongs to the former text and must go with it, or executeOnce would
  // run the old SQL.
  FPlainText = text;
  FPrepared = nullptr;
  executeStatement(session);
}

void TOracleQuery::executeProgram(TOracleSession &session, const TPlProgram &program)
{
  // The statements share the query's variables; the fields of loop records come as binds.
  class THost : public TPlSqlHost {
  public:
    THost(TOracleQuery &query, TOracleSession &session) : FQuery(query), FSession(session) {}

    qint64 RunSql(const QString &sql, const TRecordValues &records, std::vector<TRow> *rows,
                  QStringList *names) override
    {
      // A script may set constraints; DDL would commit in the middle of it.
      if (sql.trimmed().startsWith(QLatin1String("alter"), Qt::CaseInsensitive))
        throw MakeError(6550, QStringLiteral("line 1, column 1"),
                        QStringLiteral("PLS-00103: Encountered the symbol \"ALTER\""));
      // Commands are tried only when no rows are wanted. They return 0, so SQL%ROWCOUNT is 0 after
      // one.
      if (!rows && FSession.ExecuteCommand(sql))
        return 0;
      TConnection &connection = FSession.Connection();
      // A bind is looked up among the loop records first and then among the query's variables. A
      // name found in neither gets no type here and raises 1008 when it is to be bound.
      TPreparedStatement &prepared =
          FSession.Statement(sql, [&](const QString &bind) -> std::optional<TOracleType> {
            const auto record = records.find(bind);
            if (record != records.end())
              return storedType(record->second);
            if (const TVariable *bound = FQuery.variable(bind))
              return oracleType(bound->type);
            return std::nullopt;
          });
      // Releases the statement on each way out, exceptions included, because texts are bound
      // without a copy.
      struct TRelease {
        TOracleSession &session;
        TPreparedStatement &prepared;
        ~TRelease() { session.Release(prepared); }
      } release{FSession, prepared};
      if (!prepared.returningBind.isEmpty())
        throw MakeError(6550, QStringLiteral("RETURNING INTO in a block"));
      sqlite3_stmt *statement = prepared.statement.get();
      // bindNames[i] belongs to SQLite's parameter i + 1.
      for (int i = 0; i < prepared.bindNames.size(); ++i) {
        const QString &name = prepared.bindNames[i];
        const auto record = records.find(name);
        if (record != records.end()) {
          bindStored(statement, i + 1, record->second);
          continue;
        }
        const TVariable *bound = FQuery.variable(name);
        if (!bound)
          throw MakeError(1008, name);
        if (bound->isArray)
          throw Exception(QStringLiteral("Array variable %1 in a PL/SQL block").arg(name));
        bindValue(prepared, i + 1, bound->value);
      }
      const int columns = sqlite3_column_count(statement);
      // The names are given even when there are no rows, since they come from the statement and
      // not from a row.
      if (names)
        for (int c = 0; c < columns; ++c)
          *names << QString::fromUtf8(sqlite3_column_name(statement, c)).toUpper();
      connection.StartStatement();
      // Set only when the write had to be repeated with its keys checked at the end; it then
      // replaces the count read from the connection.
      std::optional<qint64> changesAgain;
      for (;;) {
        const int rc = sqlite3_step(statement);
        if (rc == SQLITE_DONE)
          break;
        if (rc != SQLITE_ROW) {
          const EOracleError failure = UpdateFailure(FSession.Failure(rc, true), prepared);
          if (prepared.readOnly || !conflictsOnTheWayOnly(failure, prepared, connection.Handle()))
            throw failure;
          changesAgain = runWithKeysAtEnd(FSession, prepared);
          break;
        }
        if (rows)
          rows->push_back(readRow(statement, columns));
      }
      if (prepared.readOnly)
        return 0;
      // The count is taken before CheckAfterStatement, so that nothing done there can alter it.
      const qint64 changes = changesAgain ? *changesAgain : sqlite3_changes64(connection.Handle());
      connection.CheckAfterStatement();
      return changes;
    }

    QVariantList Evaluate(const QStringList &expressions, const TRecordValues &records) override
    {
      // The arguments become one row of a query: "1" and ":X" give "select 1, :X from DUAL" and
      // two values. Without arguments no SQL runs.
      if (expressions.isEmpty())
        return {};
      std::vector<TRow> rows;
      RunSql(QStringLiteral("select ") + expressions.join(QLatin1String(", ")) + QStringLiteral(" from DUAL"),
             records, &rows, nullptr);
      if (rows.size() != 1)
        throw MakeError(1422);
      return QVariantList(rows.front().begin(), rows.front().end());
    }

    TOracleSession &Session() override { return FSession; }

  private:
    TOracleQuery &FQuery;
    TOracleSession &FSession;
  } host(*this, session);

  // A block is atomic inside the session's transaction; one that starts the transaction and
  // writes nothing (or fails) ends it again, keeping no lock.
  const bool hadTransaction = session.InTransaction();
  session.EnsureTransaction();
  sqlite3 *db = session.Connection().Handle();
  // This counter grows over the life of the connection, so an equal value at the end means that no
  // row was changed in between.
  const qint64 changesBefore = sqlite3_total_changes64(db);
  session.BlockSavepoint();
  try {
    RunPlSql(program, host);
    session.ReleaseBlockSavepoint();
  } catch (...) {
    // The block's changes are undone first. Only then is the transaction ended, and only if this
    // block began it; an older one keeps its earlier work.
    session.RollbackBlockSavepoint();
    if (!hadTransaction && session.InTransaction())
      session.EndUnusedTransaction();
    throw;
  }
  if (!hadTransaction && sqlite3_total_changes64(db) == changesBefore)
    session.EndUnusedTransaction();
}

void TOracleQuery::describeFields(const TPreparedStatement &prepared, int columns)
{
  FFieldNames = prepared.fieldNames;
  if (FFieldNames.size() != columns) { // SQLite prepared the statement again since
    FFieldNames.clear();
    for (int i = 0; i < columns; ++i)
      FFieldNames << QString::fromUtf8(sqlite3_column_name(prepared.statement.get(), i)).toUpper();
  }
  FFieldTypes.clear();
  for (int i = 0; i < columns; ++i) {
    const std::optional<TOracleType> type =
        size_t(i) < prepared.columnTypes.size() ? prepared.columnTypes[size_t(i)] : std::nullopt;
    // A column has the type known for it, else the type of the variable when the column is just a
    // bind, as in "select :X from DUAL", else string.
    TOracleVariableType fieldType = otString;
    if (type)
      fieldType = variableType(*type);
    else if (size_t(i) < prepared.columnBinds.size() && !prepared.columnBinds[size_t(i)].isEmpty()) {
      if (const TVariable *bound = variable(prepared.columnBinds[size_t(i)]))
        fieldType = bound->type;
    }
    FFieldTypes.push_back(fieldType);
  }
  // The description holds for this statement and these declarations only. Hashes and memo were
  // made from the old names and have to be made anew.
  FFieldsOf = prepared.id;
  FFieldsVersion = FVariablesVersion;
  FFieldHashes.clear();
  FFieldHashesMade = false;
  FFieldMemo.Clear();
}

void TOracleQuery::executeStatement(TOracleSession &session)
{
  // Only a read can ask for another round, so no write is done twice. Each round takes the
  // statement from the session again.
  while (!executeOnce(session)) {
  }
}

bool TOracleQuery::executeOnce(TOracleSession &session)
{
  TConnection &connection = session.Connection();
  const TBindTypes bindTypes = [this](const QString &bind) -> std::optional<TOracleType> {
    if (const TVariable *bound = variable(bind))
      return oracleType(bound->type);
    return std::nullopt;
  };
  // The statement of the last run of this text, unless the session has dropped it since.
  TPreparedStatement *retaken =
      FPrepared ? session.Retake(FPrepared, FPreparedEpoch, bindTypes, FPreparedVersion == FVariablesVersion)
                : nullptr;
  TPreparedStatement &prepared = retaken ? *retaken : session.Statement(FSQL.Text(), bindTypes);
  struct TRelease {
    TOracleSession &session;
    TPreparedStatement &prepared;
    ~TRelease() { session.Release(prepared); }
  } release{session, prepared};
  // Only a statement the session keeps may be remembered across runs. The epoch is stored with the
  // pointer so that Retake can tell whether it still holds.
  if (prepared.cached) {
    FPrepared = &prepared;
    FPreparedEpoch = session.StatementEpoch();
    FPreparedVersion = FVariablesVersion;
  }
  sqlite3_stmt *statement = prepared.statement.get();

  // The variable of each parameter: a name the text binds needs one; a declared variable that was
  // never set is NULL.
  if (FBindsOf != prepared.id || FBindsVersion != FVariablesVersion) {
    // Cleared before the list is filled: if a name is missing and the loop throws, a half-filled
    // list cannot pass for a current one.
    FBindsOf = 0;
    FBinds.clear();
    for (const QString &name : prepared.bindNames) {
      const int index = VariableIndex(name);
      if (index < 0)
        throw MakeError(1008, name);
      FBinds.push_back(size_t(index));
    }
    FBindsOf = prepared.id;
    FBindsVersion = FVariablesVersion;
  }
  // The values of each parameter; an array variable gives one value per run.
  int runs = -1;
  for (const size_t index : FBinds) {
    const TVariable &bound = FVariables[index];
    if (bound.isArray) {
      const int size = int(bound.array.size());
      if (runs >= 0 && runs != size)
        throw Exception(QStringLiteral("The array variables of the statement differ in length"));
      runs = size;
    }
  }
  const bool isArray = runs >= 0;
  if (!isArray)
    runs = 1;
  if (isArray && !prepared.returningBind.isEmpty())
    throw Exception(QStringLiteral("RETURNING INTO with array variables"));

  const int columns = sqlite3_column_count(statement);
  // A statement with result columns is a query here; this decides what RowsProcessed counts and
  // where Execute reports the run.
  FIsQuery = columns > 0;
  if (FFieldsOf != prepared.id || FFieldsVersion != FVariablesVersion || FFieldNames.size() != columns)
    describeFields(prepared, columns);
  FHasFields = true;

  const bool write = !prepared.readOnly;
  // Whether a transaction was open has to be known before EnsureTransaction, as only one begun
  // here may be ended here.
  const bool hadTransaction = session.InTransaction();
  if (write)
    session.EnsureTransaction();
  sqlite3 *db = connection.Handle();
  const qint64 changesBefore = write ? sqlite3_total_changes64(db) : 0;
  // A first write that fails or changes nothing leaves no transaction: no lock is kept.
  const auto endUnused = [&] {
    if (write && !hadTransaction && sqlite3_total_changes64(db) == changesBefore)
      session.EndUnusedTransaction();
  };
  // A row stored flat: one read of each column's value, a text converted once.
  const auto appendRow = [&] {
    for (int c = 0; c < columns; ++c) {
      sqlite3_value *value = sqlite3_column_value(statement, c);
      // Cells lie row after row: column c of row r is at r * columns + c, which is how cell()
      // finds it.
      TCell &stored = FCells.emplace_back();
      switch (sqlite3_value_type(value)) {
      case SQLITE_INTEGER:
        stored.kind = TCell::Integer;
        stored.integer = sqlite3_value_int64(value);
        break;
      case SQLITE_FLOAT:
        stored.kind = TCell::Float;
        stored.real = sqlite3_value_double(value);
        break;
      case SQLITE_TEXT:
      case SQLITE_BLOB: {
        const bool text = sqlite3_value_type(value) == SQLITE_TEXT;
        const void *data = text ? static_cast<const void *>(sqlite3_value_text(value)) : sqlite3_value_blob(value);
        stored.kind = text ? TCell::Text : TCell::Bytes;
        // An offset and not a pointer, because FData may move as it grows.
        stored.index = FData.size();
        // The size is asked for after the text or blob itself, since fetching a value as text can
        // change its byte count.
        stored.size = quint32(sqlite3_value_bytes(value));
        // A NUMBER beyond a double reads as its digits, written as a number field's value is.
        const std::optional<dialect::TDecimalNumber> big =
            text && dialect::TDecimalNumber::IsEncoded(static_cast<const char *>(data), int(stored.size))
                ? dialect::TDecimalNumber::Decode(static_cast<const char *>(data), int(stored.size))
                : std::nullopt;
        if (big) {
          const QByteArray digits = big->ToText(true).toLatin1();
          // The digits replace the stored form, so the size must be theirs as well.
          stored.size = quint32(digits.size());
          FData.append(digits.constData(), stored.size);
          break;
        }
        // SQLite returns a null pointer for an empty blob.
        if (data)
          FData.append(static_cast<const char *>(data), stored.size);
        break;
      }
      default:
        break;
      }
    }
  };
  // A statement whose keys are checked afterwards, and an array run, must be undone as a whole.
  const bool savepoint = write && (prepared.needsStatementSavepoint || isArray);
  if (savepoint)
    session.StatementSavepoint();
  try {
    for (int run = 0; run < runs; ++run) {
      // A statement must be reset before new values can be bound to it.
      if (run > 0)
        sqlite3_reset(statement);
      for (size_t i = 0; i < FBinds.size(); ++i) {
        const TVariable &bound = FVariables[FBinds[i]];
        bindValue(prepared, int(i) + 1, bound.isArray ? bound.array[size_t(run)] : bound.value);
      }
      connection.StartStatement();
      std::optional<qint64> changesAgain;
      for (;;) {
        const int rc = sqlite3_step(statement);
        if (rc == SQLITE_DONE)
          break;
        if (rc != SQLITE_ROW) {
          // The failure is built at once, before the reset in the handler below or any other call
          // touches the connection's error state.
          const EOracleError failure = UpdateFailure(session.Failure(rc, hadTransaction || write), prepared);
          if (!write || !conflictsOnTheWayOnly(failure, prepared, db))
            throw failure;
          changesAgain = runWithKeysAtEnd(session, prepared);
          break;
        }
        appendRow();
        ++FRowCount;
      }
      if (write) {
        // Added up over the runs of an array: three runs that change 2, 0 and 1 rows give 3.
        FRowsProcessed += changesAgain ? *changesAgain : sqlite3_changes64(db);
        connection.CheckAfterStatement();
      }
    }
    // SQLite remembers only the last inserted row, so a value is returned when exactly one row was
    // written.
    if (!prepared.returningBind.isEmpty() && FRowsProcessed == 1)
      returnInto(prepared, sqlite3_last_insert_rowid(db));
    if (savepoint)
      session.ReleaseStatementSavepoint();
  } catch (...) {
    // The statement is reset before the savepoint is rolled back, so that it is no longer active
    // then. The partial rows are dropped too, and a failed run looks like an empty one.
    sqlite3_reset(statement);
    FCells.clear();
    FData.clear();
    FRowCount = 0;
    FRowsProcessed = 0;
    if (savepoint)
      session.RollbackStatementSavepoint();
    if (write && !hadTransaction && session.InTransaction())
      session.EndUnusedTransaction();
    throw;
  }
  endUnused();
  // A query that read another connection's change to a column of whole numbers beyond 64 bits
  // runs again in the order those values need.
  if (!write && !OrderStillOracles(connection, prepared)) {
    // The rows were read in the wrong order and are dropped, or the next round would append to
    // them. The guard releases the statement on return.
    FCells.clear();
    FData.clear();
    FRowCount = 0;
    return false;
  }
  return true;
}

void TOracleQuery::returnInto(const TPreparedStatement &prepared, qint64 rowId)
{
  const int index = VariableIndex(prepared.returningBind);
  if (index < 0)
    return;
  TVariable &target = FVariables[size_t(index)];
  // A locator is attached to the row for later access; no value is read.
  if (target.locator) {
    target.locator->Attach(prepared.returningTable, prepared.returningColumn, rowId);
    return;
  }
  // A plain variable takes the value the new row holds.
  TStatementPtr read = PrepareRaw(FSession->Connection().Handle(),
                                  QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE rowid = ?1")
                                      .arg(prepared.returningColumn, prepared.returningTable));
  // Table and column names cannot be parameters and are put into the text in quotes; the row is
  // bound.
  sqlite3_bind_int64(read.get(), 1, rowId);
  // convertValue brings the stored value to the variable's type, just as SetVariable does.
  if (sqlite3_step(read.get()) == SQLITE_ROW)
    target.value = convertValue(target.name, readRow(read.get(), 1).front(), target.type);
}

void TOracleQuery::Next()
{
  // Stops at FRowCount, the place behind the last row, so further calls do no harm.
  if (FRow < FRowCount)
    ++FRow;
}

void TOracleQuery::MarkAtEnd()
{
  // Drops the rows but keeps the field description, so names and types can still be asked for.
  FCells.clear();
  FData.clear();
  FRowCount = 0;
  FRow = 0;
}

int TOracleQuery::RowsProcessed() const
{
  // Counts the rows reached so far: for 3 rows it is 1 at the start, then 2, then 3, and stays 3
  // past the end. An empty result gives 0.
  if (FIsQuery)
    return int(std::min(FRow + 1, FRowCount));
  return int(FRowsProcessed);
}

void TOracleQuery::checkFieldIndex(int index) const
{
  if (index < 0 || index >= FieldCount())
    throw Exception(QStringLiteral("Field index %1 out of range").arg(index));
}

QString TOracleQuery::FieldName(int index) const
{
  checkFieldIndex(index);
  return FFieldNames[index];
}

TOracleVariableType TOracleQuery::FieldType(int index) const
{
  checkFieldIndex(index);
  return FFieldTypes[size_t(index)];
}

int TOracleQuery::FieldIndex(const QString &name) const
{
  // Names of an earlier run may still be held, so the flag is tested and not the list.
  if (!FHasFields)
    return -1;
  const int known = FFieldMemo.Find(name);
  if (known >= 0)
    return known;
  const int index = findField(QStringView(name).trimmed());
  if (index >= 0)
    FFieldMemo.Note(name, index);
  return index;
}

int TOracleQuery::findField(QStringView key) const
{
  // Hashes are made at the first search after a description. A single name beyond ASCII empties
  // the list, and each name is then compared in full.
  if (!FFieldHashesMade) {
    FFieldHashes.clear();
    for (const QString &name : FFieldNames) {
      const std::optional<size_t> hash = foldedHash(name);
      if (!hash) { // compared in full below
        FFieldHashes.clear();
        break;
      }
      FFieldHashes.push_back(*hash);
    }
    FFieldHashesMade = true;
  }
  // With ASCII on both sides, equal names have equal hashes.
  const std::optional<size_t> hash =
      FFieldHashes.size() == size_t(FFieldNames.size()) ? foldedHash(key) : std::nullopt;
  // When two columns have the same name, the first one is found.
  for (int i = 0; i < FFieldNames.size(); ++i)
    if ((!hash || FFieldHashes[size_t(i)] == *hash) && sameName(FFieldNames[i], key))
      return i;
  return -1;
}

int TOracleQuery::requireField(const QString &name) const
{
  // Looks in the memo directly, to spare the usual read by name a second call; an unknown name is
  // an error here, where FieldIndex gives -1.
  const int known = FHasFields ? FFieldMemo.Find(name) : -1;
  if (known >= 0)
    return known;
  const int index = FieldIndex(name);
  if (index < 0)
    throw Exception(QStringLiteral("Field '%1' does not exist").arg(name.trimmed()));
  return index;
}

const TOracleQuery::TCell &TOracleQuery::cell(int index) const
{
  static const TCell none{};
  // The index is checked before the end of the rows, so a wrong index throws even on an empty
  // result. Past the last row each field reads as NULL.
  checkFieldIndex(index);
  if (Eof())
    return none;
  return FCells[FRow * size_t(FFieldNames.size()) + size_t(index)];
}

QString TOracleQuery::cellText(const TCell &value) const
{
  return QString::fromUtf8(FData.data() + value.index, qsizetype(value.size));
}

QVariant TOracleQuery::cellValue(const TCell &value) const
{
  switch (value.kind) {
  case TCell::Integer:
    return value.integer;
  case TCell::Float:
    return value.real;
  case TCell::Text:
    return cellText(value);
  case TCell::Bytes:
    return QByteArray(FData.data() + value.index, qsizetype(value.size));
  case TCell::Null:
    break;
  }
  return {};
}

QVariant TOracleQuery::Field(int index) const
{
  const TCell &value = cell(index);
  // Dates are stored as day numbers, and one without a fraction may be held as an integer, so both
  // kinds are converted.
  if (FFieldTypes[size_t(index)] == otDate && (value.kind == TCell::Float || value.kind == TCell::Integer))
    return FromJulianDay(value.kind == TCell::Float ? value.real : double(value.integer));
  return cellValue(value);
}

QVariant TOracleQuery::Field(const QString &name) const
{
  return Field(requireField(name));
}
bool TOracleQuery::FieldIsNull(int index) const
{
  return cell(index).kind == TCell::Null;
}
bool TOracleQuery::FieldIsNull(const QString &name) const
{
  return FieldIsNull(requireField(name));
}

qint64 TOracleQuery::FieldAsLargeInt(int index) const
{
  const TCell &value = cell(index);
  switch (value.kind) {
  case TCell::Null:
    return 0;
  case TCell::Integer:
    return value.integer;
  case TCell::Float: {
    // As Oracle's client reads a number into an integer: a value beyond it is an error, never a wrap.
    const double whole = std::nearbyint(value.real);
    // 2^63 is exact as a double while the largest 64-bit integer is not, so the upper bound is
    // exclusive. The negated form also catches NaN.
    if (!(whole >= -0x1p63 && whole < 0x1p63))
      throw MakeError(1455);
    return qint64(whole);
  }
  default:
    break;
  }
  const QVariant stored = cellValue(value);
  // A number held as text is rounded and tested first: "9223372036854775808" is one too large and
  // raises 1455. Text that is no number goes on to convertValue, which refuses it.
  if (const std::optional<dialect::TDecimalNumber> exact = dialect::TDecimalNumber::Parse(stored.toString()))
    if (!exact->RoundedToScale(0).ToInteger())
      throw MakeError(1455);
  return convertValue(FFieldNames[index], stored, otInteger).integer;
}

qint64 TOracleQuery::FieldAsLargeInt(const QString &name) const
{
  return FieldAsLargeInt(requireField(name));
}

int TOracleQuery::FieldAsInteger(int index) const
{
  // Narrowed only after the range check: 2147483648 raises 1455 instead of wrapping to a negative
  // number.
  const qint64 value = FieldAsLargeInt(index);
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
    throw MakeError(1455);
  return int(value);
}

int TOracleQuery::FieldAsInteger(const QString &name) const
{
  return FieldAsInteger(requireField(name));
}

QString TOracleQuery::FieldAsString(int index) const
{
  const TCell &value = cell(index);
  switch (value.kind) {
  case TCell::Null:
    return QString();
  case TCell::Text:
    return cellText(value);
  case TCell::Integer:
  case TCell::Float:
    // A date has a fixed form with its time, whatever the locale, for example "2001-02-03
    // 00:00:00".
    if (FFieldTypes[size_t(index)] == otDate)
      return FromJulianDay(value.kind == TCell::Float ? value.real : double(value.integer))
          .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    // The same 15 digits that a floating value gets when it is set into a string variable.
    if (value.kind == TCell::Float)
      return QString::number(value.real, 'g', 15);
    return QString::number(value.integer);
  case TCell::Bytes:
    break;
  }
  return cellValue(value).toString();
}

QString TOracleQuery::FieldAsString(const QString &name) const
{
  return FieldAsString(requireField(name));
}

double TOracleQuery::FieldAsFloat(int index) const
{
  const TCell &value = cell(index);
  switch (value.kind) {
  case TCell::Null:
    return 0.0;
  case TCell::Float:
    return value.real;
  case TCell::Integer:
    return double(value.integer);
  default:
    // Text is parsed as for a float variable; one with too many digits for a double gives the
    // nearest double.
    return convertValue(FFieldNames[index], cellValue(value), otFloat).real;
  }
}

double TOracleQuery::FieldAsFloat(const QString &name) const
{
  return FieldAsFloat(requireField(name));
}

QDateTime TOracleQuery::FieldAsDate(int index) const
{
  const TCell &value = cell(index);
  // Any number is read as a day number, whatever the column's type. Text and bytes are refused, as
  // no date format is assumed.
  switch (value.kind) {
  case TCell::Null:
    return QDateTime();
  case TCell::Float:
    return FromJulianDay(value.real);
  case TCell::Integer:
    return FromJulianDay(double(value.integer));
  default:
    cannotConvert(cellValue(value).toString(), "date");
  }
}

QDateTime TOracleQuery::FieldAsDate(const QString &name) const
{
  return FieldAsDate(requireField(name));
}

// One trace for the whole process, not one per session; run() tests it before each call.
oracle::TStatementTrace oracle::detail::statementTrace;

void oracle::SetStatementTrace(TStatementTrace trace)
{
  // An empty function turns the trace off.
  detail::statementTrace = std::move(trace);
}
