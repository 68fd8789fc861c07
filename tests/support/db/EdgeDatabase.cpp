#include "tests/support/db/EdgeDatabase.h"

#include "platform/oracle/OracleError.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace testsupport {

namespace {

struct TColumn {
  QString Name;
  QString Type;
  int Length = 0;     // bytes
  int Precision = -1; // -1: none given
  int Scale = 0;
  bool ScaleGiven = false; // INTEGER has scale 0, NUMBER without a precision none
  int CharLength = 0;
  bool Characters = false; // the width counts characters
};

struct TTable {
  QString Name;
  std::vector<TColumn> Columns;
};

std::vector<TTable> tablesOf(TOracleSession &session)
{
  TOracleQuery query;
  query.SetSession(&session);
  query.SQL().Add(QStringLiteral("select TABLE_NAME, COLUMN_NAME, DATA_TYPE, DATA_LENGTH, DATA_PRECISION, "
                                 "DATA_SCALE, CHAR_LENGTH, CHAR_USED from ALL_TAB_COLUMNS order by "
                                 "TABLE_NAME, COLUMN_ID"));
  std::vector<TTable> tables;
  for (query.Execute(); !query.Eof(); query.Next()) {
    if (tables.empty() || tables.back().Name != query.FieldAsString(0))
      tables.push_back({query.FieldAsString(0), {}});
    TColumn column;
    column.Name = query.FieldAsString(1);
    column.Type = query.FieldAsString(2).toUpper();
    column.Length = query.Field(3).toInt();
    column.Precision = query.FieldIsNull(4) ? -1 : query.Field(4).toInt();
    column.Scale = query.FieldIsNull(5) ? 0 : query.Field(5).toInt();
    column.ScaleGiven = !query.FieldIsNull(5);
    column.CharLength = query.Field(6).toInt();
    column.Characters = query.FieldAsString(7) == QLatin1String("C");
    tables.back().Columns.push_back(column);
  }
  return tables;
}

// TABLE.COLUMN of every column of a primary, unique or foreign key, and of every index: the
// values the system looks rows up by (a log-on name, a form's name).
QSet<QString> keyColumns(TOracleSession &session)
{
  TOracleQuery query;
  query.SetSession(&session);
  query.SQL().Add(QStringLiteral("select c.TABLE_NAME, c.COLUMN_NAME from ALL_CONS_COLUMNS c, ALL_CONSTRAINTS k "
                                 "where k.CONSTRAINT_NAME = c.CONSTRAINT_NAME and k.CONSTRAINT_TYPE in "
                                 "('P', 'U', 'R') union select TABLE_NAME, COLUMN_NAME from ALL_IND_COLUMNS"));
  QSet<QString> columns;
  for (query.Execute(); !query.Eof(); query.Next())
    columns.insert(query.FieldAsString(0) + QLatin1Char('.') + query.FieldAsString(1));
  return columns;
}

// The columns of the table's primary key.
QStringList primaryKey(TOracleSession &session, const QString &table)
{
  TOracleQuery query;
  query.SetSession(&session);
  query.SQL().Add(QStringLiteral("select c.COLUMN_NAME from ALL_CONS_COLUMNS c, ALL_CONSTRAINTS k where "
                                 "k.CONSTRAINT_NAME = c.CONSTRAINT_NAME and k.CONSTRAINT_TYPE = 'P' and "
                                 "k.TABLE_NAME = :T order by c.POSITION"));
  query.DeclareVariable(QStringLiteral("T"), otString);
  query.SetVariable(QStringLiteral("T"), table);
  QStringList columns;
  for (query.Execute(); !query.Eof(); query.Next())
    columns << query.FieldAsString(0);
  return columns;
}

// The largest whole number of the precision that the program holds: within 32 bits below twelve
// digits (its ids, periods and counts), else the precision's own (an amount, in 64 bits).
qint64 largestWhole(int precision)
{
  const qint64 largest = std::llround(std::pow(10.0, precision)) - 1;
  return precision >= 12 ? largest : std::min<qint64>(largest, std::numeric_limits<qint32>::max());
}

// The largest whole number the column keeps: a NUMBER(10) holds 9999999999, past 32 bits; a number
// whose meaning bounds it holds that bound: an IPv4 address (*_IP) is 32 bits unsigned, a MARC tag
// number (TAG_VALUE) and the id of an item class (*CLASS) take the 32 bits the program holds a tag
// or an id in, as the columns that name a record do.
qint64 largestOfColumn(const TColumn &column)
{
  if (column.Name.endsWith(QLatin1String("_IP")))
    return std::numeric_limits<quint32>::max();
  if (column.Name == QLatin1String("TAG_VALUE") || column.Name.endsWith(QLatin1String("CLASS")))
    return largestWhole(column.Precision);
  qint64 largest = 9;
  for (int digit = 1; digit < std::min(column.Precision, 18); ++digit)
    largest = largest * 10 + 9;
  return largest;
}

bool isText(const TColumn &column)
{
  return column.Type.startsWith(QLatin1String("VARCHAR")) || column.Type.startsWith(QLatin1String("NVARCHAR"));
}

bool isNumber(const TColumn &column)
{
  return column.Type == QLatin1String("NUMBER") && column.Precision > 0;
}

// A NUMBER without a precision (not INTEGER): it holds 38 significant digits, more than a double does.
bool isWideNumber(const TColumn &column)
{
  return column.Type == QLatin1String("NUMBER") && column.Precision <= 0 && !column.ScaleGiven;
}

bool isDate(const TColumn &column)
{
  return column.Type == QLatin1String("DATE") || column.Type.startsWith(QLatin1String("TIMESTAMP"));
}

// A number that names a record of another table without a declared reference, or a code: its
// value means something only as it is.
bool namesRecord(const TColumn &column)
{
  static const char *const endings[] = {"ID",  "_BY",  "LOCATION", "GROUP",     "PARENT",       "CATEGORY",
                                        "CODE", "TYPE", "TAG",      "LEVEL",     "ATTRIBUTE",    "SUBSYSTEM"};
  return std::any_of(std::begin(endings), std::end(endings),
                     [&](const char *ending) { return column.Name.endsWith(QLatin1String(ending)); });
}

// The text filled to the column's width, or the text itself when it is full already.
QString filled(const QString &text, const TColumn &column)
{
  if (column.Characters) {
    QString result = text;
    while (result.size() < column.CharLength)
      result += QChar(0xE9); // é
    return result;
  }
  qsizetype free = column.Length - text.toUtf8().size();
  if (free <= 0)
    return text;
  return text + QString(free / 2, QChar(0xE9)) + (free % 2 ? QStringLiteral("x") : QString());
}

bool isNumberText(const QString &text)
{
  bool number = false;
  text.trimmed().toDouble(&number);
  return number;
}

// Runs the update of one value; false when the schema refuses it (the statement is undone).
bool update(TOracleSession &session, const QString &table, const QString &column, const QString &rowId,
            const QVariant &value, TOracleVariableType type)
{
  TOracleQuery query;
  query.SetSession(&session);
  query.SQL().Add(QStringLiteral("update %1 set %2 = :V where rowid = :R").arg(table, column));
  query.DeclareVariable(QStringLiteral("V"), type);
  query.DeclareVariable(QStringLiteral("R"), otString);
  query.SetVariable(QStringLiteral("V"), value);
  query.SetVariable(QStringLiteral("R"), rowId);
  try {
    query.Execute();
    return true;
  } catch (const EOracleError &) {
    return false;
  }
}

void pushColumn(TOracleSession &session, const TTable &table, const TColumn &column)
{
  TOracleQuery rows;
  rows.SetSession(&session);
  rows.SQL().Add(QStringLiteral("select rowid, %1 from %2 where %1 is not null order by rowid")
                     .arg(column.Name, table.Name));
  std::vector<std::pair<QString, QVariant>> values;
  for (rows.Execute(); !rows.Eof(); rows.Next())
    values.emplace_back(rows.FieldAsString(0), rows.Field(1));
  for (std::size_t i = 0; i < values.size(); ++i) {
    const auto &[rowId, value] = values[i];
    if (isText(column)) {
      const QString text = value.toString();
      if (text.size() >= 2 && !isNumberText(text) && filled(text, column) != text)
        update(session, table.Name, column.Name, rowId, filled(text, column), otString);
    } else if (isNumber(column)) {
      const int whole = column.Precision - column.Scale;
      const double largest = std::pow(10.0, whole) - std::pow(10.0, -column.Scale);
      if (column.Scale == 0) {
        const qint64 top = largestOfColumn(column);
        if (i % 2 == 0 || !update(session, table.Name, column.Name, rowId, -top, otInteger))
          update(session, table.Name, column.Name, rowId, top, otInteger);
      } else if (i % 2 == 0 || !update(session, table.Name, column.Name, rowId, -largest, otFloat)) {
        update(session, table.Name, column.Name, rowId, largest, otFloat);
      }
    } else if (isWideNumber(column)) {
      // Values another program stores that no double holds: whole digits beyond a double's and
      // the last of 38 significant digits.
      update(session, table.Name, column.Name, rowId,
             i % 2 ? QStringLiteral("1.0000000000000000000000000000000000001")
                   : QStringLiteral("12345678901234567890.123456789012345678"),
             otString);
    } else if (isDate(column)) {
      const QDateTime past(QDate(1800, 1, 2), QTime(0, 0));
      const QDateTime future(QDate(2999, 12, 31), QTime(23, 59, 59));
      update(session, table.Name, column.Name, rowId, i % 2 ? past : future, otDate);
    }
  }
}

// The rows of the first institution copied to the institution `other`, table by table.
void copyToInstitution(TOracleSession &session, const std::vector<TTable> &tables, qint64 other)
{
  TOracleQuery query;
  query.SetSession(&session);
  for (const TTable &table : tables) {
    const bool institutions = table.Name == QLatin1String("INSTITUTION");
    const auto hasInstitution = std::any_of(table.Columns.begin(), table.Columns.end(), [](const TColumn &c) {
      return c.Name == QLatin1String("INSTITUTION_ID");
    });
    if (!hasInstitution)
      continue;
    const QStringList key = primaryKey(session, table.Name);
    QStringList names;
    QStringList values;
    for (const TColumn &column : table.Columns) {
      names << column.Name;
      if (column.Name == QLatin1String("INSTITUTION_ID"))
        values << QString::number(other);
      else if (key.size() == 1 && key.front() == column.Name && isNumber(column) && column.Scale == 0)
        values << QStringLiteral("%1 + %2").arg(column.Name).arg(largestWhole(column.Precision) / 2 + 1);
      else if (institutions && column.Name == QLatin1String("HIDDEN"))
        values << QStringLiteral("1");
      else if (institutions && isText(column) && !key.contains(column.Name))
        values << QStringLiteral("'Z' || %1").arg(column.Name);
      else
        values << column.Name;
    }
    query.Clear();
    query.SQL().Add(QStringLiteral("insert into %1 (%2) select %3 from %1 where INSTITUTION_ID = 1")
                        .arg(table.Name, names.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))));
    try {
      query.Execute();
    } catch (const EOracleError &) {
      // A key the copy would repeat: the table keeps the first institution's rows alone.
    }
  }
}

// Whether the edge database pushes the column (outside keys, references, indexes and names).
bool pushed(const QSet<QString> &keys, const TTable &table, const TColumn &column)
{
  return !keys.contains(table.Name + QLatin1Char('.') + column.Name) &&
         (isText(column) || isDate(column) ||
          (isNumber(column) && column.Precision >= 3 && !namesRecord(column)) ||
          (isWideNumber(column) && !namesRecord(column)));
}

} // namespace

void PushToEdges(TOracleSession &session)
{
  std::vector<TTable> tables = tablesOf(session);
  // The institution first, so the other tables' copies may refer to it.
  std::stable_partition(tables.begin(), tables.end(),
                        [](const TTable &table) { return table.Name == QLatin1String("INSTITUTION"); });
  const QSet<QString> keys = keyColumns(session);
  for (const TTable &table : tables)
    if (table.Name == QLatin1String("INSTITUTION"))
      for (const TColumn &column : table.Columns)
        if (column.Name == QLatin1String("INSTITUTION_ID"))
          copyToInstitution(session, tables, largestWhole(column.Precision));
  for (const TTable &table : tables)
    for (const TColumn &column : table.Columns)
      if (pushed(keys, table, column))
        pushColumn(session, table, column);
  session.Commit();
}

void PutIntegersPast32Bits(TOracleSession &session)
{
  constexpr qint64 past32Bits = Q_INT64_C(3000000000);
  const QSet<QString> keys = keyColumns(session);
  for (const TTable &table : tablesOf(session))
    for (const TColumn &column : table.Columns) {
      const bool integer = column.Type == QLatin1String("NUMBER") && column.Precision <= 0 &&
                           column.ScaleGiven && column.Scale == 0;
      if (!integer || keys.contains(table.Name + QLatin1Char('.') + column.Name) || namesRecord(column) ||
          table.Name == QLatin1String("SYSTEM_TOGGLE"))
        continue;
      TOracleQuery rows;
      rows.SetSession(&session);
      rows.SQL().Add(
          QStringLiteral("select rowid from %1 where %2 is not null").arg(table.Name, column.Name));
      QStringList rowIds;
      for (rows.Execute(); !rows.Eof(); rows.Next())
        rowIds << rows.FieldAsString(0);
      for (const QString &rowId : rowIds)
        update(session, table.Name, column.Name, rowId, past32Bits, otInteger);
    }
  TOracleQuery toggles;
  toggles.SetSession(&session);
  toggles.SQL().Add(QStringLiteral("update SYSTEM_TOGGLE set TOGGLE_VALUE = TOGGLE_VALUE + 4294967296 where "
                                   "TOGGLE_VALUE is not null"));
  toggles.Execute();
  session.Commit();
}

void ShowAmountsRounded(TOracleSession &session)
{
  const QSet<QString> keys = keyColumns(session);
  TOracleQuery query;
  query.SetSession(&session);
  const auto run = [&](const QString &sql) {
    query.Clear();
    query.SQL().Add(sql);
    try {
      query.Execute();
    } catch (const EOracleError &) {
      // A value a check refuses: the column keeps its values.
    }
  };
  for (const TTable &table : tablesOf(session))
    for (const TColumn &column : table.Columns)
      if (pushed(keys, table, column) && isNumber(column) && column.Scale == 0 && column.Precision >= 12)
        run(QStringLiteral("update %1 set %2 = 255 where %2 is not null").arg(table.Name, column.Name));
  run(QStringLiteral("update CURRENCY_TYPE set DECIMAL_DIGITS = 0 where HOME_CURRENCY_FLAG = 1"));
  session.Commit();
}

namespace {

// A column that names a record of another table by its name, without a declared reference: emptied,
// the row would lose its place (an institution's rows, a user's group, a group's level in the tree of
// groups, by which the tree finds its top groups), not a value.
bool refersToRecord(const QString &column)
{
  static const char *const endings[] = {"ID",     "_BY",      "LOCATION",   "GROUP",
                                        "PARENT", "CATEGORY", "GROUP_LEVEL"};
  return std::any_of(std::begin(endings), std::end(endings),
                     [&](const char *ending) { return column.endsWith(QLatin1String(ending)); });
}

// A table of the staff's rights (the permissions, their values, the searches allowed): emptied, no
// user could log on to see anything else.
bool holdsRights(const QString &table)
{
  return table.contains(QLatin1String("PERMISSION")) || table.endsWith(QLatin1String("SEARCHES"));
}

} // namespace

void EmptyNullableColumns(TOracleSession &session)
{
  const QSet<QString> keys = keyColumns(session);
  TOracleQuery columns;
  columns.SetSession(&session);
  columns.SQL().Add(QStringLiteral("select TABLE_NAME, COLUMN_NAME from ALL_TAB_COLUMNS where NULLABLE = 'Y' "
                                   "order by TABLE_NAME, COLUMN_ID"));
  TOracleQuery empty;
  empty.SetSession(&session);
  for (columns.Execute(); !columns.Eof(); columns.Next()) {
    const QString table = columns.FieldAsString(0);
    const QString column = columns.FieldAsString(1);
    if (keys.contains(table + QLatin1Char('.') + column) || refersToRecord(column) || holdsRights(table))
      continue;
    empty.Clear();
    empty.SQL().Add(QStringLiteral("update %1 set %2 = null where %2 is not null").arg(table, column));
    try {
      empty.Execute();
    } catch (const EOracleError &) {
      // A check that wants a value: the column keeps its values.
    }
  }
  session.Commit();
}

namespace {

// A column whose values are codes a list offers: one or two digits, or a text of one to three
// characters.
bool holdsCodes(const TColumn &column)
{
  if (isNumber(column))
    return column.Scale == 0 && column.Precision <= 2;
  return isText(column) && (column.Characters ? column.CharLength : column.Length) <= 3;
}

// What a code column holds in place of its codes: the largest number, or question marks as wide.
QVariant codeNoListOffers(const TColumn &column)
{
  if (isNumber(column))
    return column.Precision == 1 ? 9 : 99;
  return QString(column.Characters ? column.CharLength : column.Length, QLatin1Char('?'));
}

} // namespace

void StoreCodesNoListOffers(TOracleSession &session)
{
  const QSet<QString> keys = keyColumns(session);
  for (const TTable &table : tablesOf(session))
    for (const TColumn &column : table.Columns) {
      // A MARC tag names a field of the records (the call number index joins its rules by the
      // tag's number): no code of a list. The staff's rights keep theirs, so that the administrator
      // still logs on and sees every tree (a permission's subsystem names its tree).
      if (!holdsCodes(column) || holdsRights(table.Name) ||
          keys.contains(table.Name + QLatin1Char('.') + column.Name) || refersToRecord(column.Name) ||
          column.Name.endsWith(QLatin1String("TAG")))
        continue;
      TOracleQuery rows;
      rows.SetSession(&session);
      rows.SQL().Add(QStringLiteral("select rowid, %1 from %2 where %1 is not null order by rowid")
                         .arg(column.Name, table.Name));
      std::vector<std::pair<QString, QString>> values;
      for (rows.Execute(); !rows.Eof(); rows.Next())
        values.emplace_back(rows.FieldAsString(0), rows.FieldAsString(1));
      // The last row of each code keeps it, so that a tree that lists the rows of a kind (the
      // reading rooms among the locations) still shows one.
      QHash<QString, std::size_t> last;
      for (std::size_t i = 0; i < values.size(); ++i)
        last.insert(values[i].second, i);
      const QVariant odd = codeNoListOffers(column);
      for (std::size_t i = 0; i < values.size(); ++i)
        if (last.value(values[i].second) != i &&
            !(isNumber(column) &&
              (values[i].second == QLatin1String("0") || values[i].second == QLatin1String("1"))))
          update(session, table.Name, column.Name, values[i].first, odd,
                 odd.typeId() == QMetaType::QString ? otString : otInteger);
    }
  session.Commit();
}

} // namespace testsupport
