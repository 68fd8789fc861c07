#include "copyparams/CPGenericParam.h"

#include "asr/PrinterQueues.h"
#include "core/SaveScope.h"
#include "platform/oracle/OracleError.h"
#include "platform/oracle/Session.h"
#include "platform/rtl/Exception.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace {

const QString lineBreak = QStringLiteral("\r\n");
const QString indent = QStringLiteral("        ");
const QString maskedValue = QStringLiteral("************");

bool isUserColumn(const QString &name)
{
  const QString upper = name.toUpper();
  return upper == QLatin1String("USER_ID") || upper == QLatin1String("MODIFIED_BY");
}

// The table's name without its schema: the dictionary holds bare names.
QString bareTableName(const QString &tableName)
{
  return tableName.mid(tableName.lastIndexOf(QLatin1Char('.')) + 1).trimmed();
}

// A copy that would need the key it cannot find: an update or delete without one would hit
// every row of the target table.
[[noreturn]] void raiseNoKey(const QString &tableName)
{
  throw Exception(
      QStringLiteral("Table %1 has no primary key, so its rows cannot be matched").arg(tableName));
}

// The system strings that hold passwords.
bool isPasswordParameter(int parameterId)
{
  return parameterId == 22 || parameterId == 28;
}

// The columns that hold a secret: a password's hash and the hashes of the passwords before it.
bool isSecretColumn(const QString &upper)
{
  static const QSet<QString> secret{QStringLiteral("PASSWORD"), QStringLiteral("OLD_PASSWORD")};
  return secret.contains(upper);
}

bool isMasked(const QString &name, bool passwordRow)
{
  const QString upper = name.toUpper();
  return isSecretColumn(upper) || (passwordRow && upper == QLatin1String("STRING_VALUE"));
}

// A column name as it goes into a statement's text: only a plain identifier is taken.
QString identifier(const QString &name)
{
  static const QRegularExpression plain(QStringLiteral("^[A-Za-z][A-Za-z0-9_$#]{0,127}$"));
  if (!plain.match(name).hasMatch())
    throw Exception(QStringLiteral("The column name \"%1\" is no plain identifier").arg(name));
  return name;
}

// A column of the target's table: its name and the bind type of its data type.
struct TTargetColumn {
  QString name;
  TOracleVariableType type;
};

// The columns of the table as the target's dictionary has them, by upper-case name.
QHash<QString, TTargetColumn> targetColumns(const QString &tableName, TOracleSession *target)
{
  TOracleQuery query;
  query.SetSession(target);
  query.SQL().Add(QStringLiteral(
      "select column_name, data_type from all_tab_columns where table_name = Upper(:TableName)"));
  query.DeclareVariable(QStringLiteral("TableName"), otString);
  query.SetVariable(QStringLiteral("TableName"), bareTableName(tableName));
  query.Execute();
  QHash<QString, TTargetColumn> columns;
  for (; !query.Eof(); query.Next()) {
    const QString column = query.FieldAsString(0);
    columns.insert(column.toUpper(),
                   {identifier(column), TCPGenericParam::KeyBindType(query.FieldAsString(1))});
  }
  return columns;
}

// Whether a value of the one bind type is a value of the other's kind: a number, a date or text.
bool sameKind(TOracleVariableType a, TOracleVariableType b)
{
  const auto kind = [](TOracleVariableType type) {
    return type == otInteger || type == otFloat ? 0 : type == otDate ? 1 : 2;
  };
  return kind(a) == kind(b);
}

// Whether rows of the table can go into the target by batches, each batch one statement of rows
// selected from DUAL: the target has DUAL, and no foreign key of the table refers to the table
// itself (its rows are checked at the end of the statement that writes them, so that a row
// written with the row it refers to would pass where it is refused on its own).
bool batchesRows(const QString &tableName, TOracleSession *target)
{
  TOracleQuery query;
  query.SetSession(target);
  query.SQL().Add(QStringLiteral(
      "select count(*) from all_tab_columns where table_name = 'DUAL' and not exists (select 1 from "
      "all_constraints c, all_constraints p where c.table_name = Upper(:TableName) and c.constraint_type = "
      "'R' and p.constraint_name = c.r_constraint_name and p.table_name = c.table_name)"));
  query.DeclareVariable(QStringLiteral("TableName"), otString);
  query.SetVariable(QStringLiteral("TableName"), bareTableName(tableName));
  query.Execute();
  return query.FieldAsInteger(0) > 0;
}

// A parameter's row is matched by its parameter and institution and keeps the target's row id; a
// row the target lacks takes a new id of the target's sequence. The source's ids mean nothing in the
// target: written there, one could meet another row's id, or a value the sequence draws later in
// the same run, before the run's refresh raises it past them.
const char *const toggleGlobalBlock =
    "begin update system_toggle set toggle_value =  :ToggleValue, timestamp = :Timestamp, modified_by = "
    ":UserID  where parameter_id = :ParameterId and INSTITUTION_ID is NULL;  if SQL%NOTFOUND then insert "
    "into system_toggle  (parameter_id, toggle_id, toggle_value, timestamp, modified_by)  values "
    "(:ParameterId, Generic_Seq.NEXTVAL, :ToggleValue, :Timestamp,  :UserID); end if; end;";

const char *const toggleInstitutionBlock =
    "begin update system_toggle set toggle_value =  :ToggleValue, timestamp = :Timestamp, modified_by = "
    ":UserID  where parameter_id = :ParameterId and INSTITUTION_ID =  :InstitutionId;  if SQL%NOTFOUND "
    "then insert into system_toggle  (parameter_id, toggle_id, toggle_value, INSTITUTION_ID,  timestamp, "
    "modified_by)  values (:ParameterId, Generic_Seq.NEXTVAL, :ToggleValue, :InstitutionId,  :Timestamp, "
    ":UserID); end if; end;";

const char *const stringBlock =
    "begin update SYSTEM_STRING set String_Value = :StringValue, Modified_By = :ModifiedBy, timestamp = "
    "sysdate where Parameter_Id = :Parameter and (Institution_Id = :InstitutionId or (Institution_Id is "
    "null and :InstitutionId is null)); if SQL%NOTFOUND then insert into SYSTEM_STRING (Parameter_Id, "
    "String_Value, Modified_By, timestamp, String_Id, Institution_Id) values (:Parameter, :StringValue, "
    ":ModifiedBy, sysdate, Generic_Seq.NEXTVAL, :InstitutionId); end if; end;";

const char *const numericBlock =
    "begin update SYSTEM_NUMERIC set Value = :Value, Modified_By = :ModifiedBy, timestamp = sysdate where "
    "Parameter_Id = :Parameter and (Institution_Id = :InstitutionId or (Institution_Id is null and "
    ":InstitutionId is null)); if SQL%NOTFOUND then insert into SYSTEM_NUMERIC (Parameter_Id, Value, "
    "Modified_By, timestamp, Numeric_Id, Institution_Id) values (:Parameter, :Value, :ModifiedBy, sysdate, "
    "Generic_Seq.NEXTVAL, :InstitutionId); end if; end;";

QVariant nullable(const TOracleQuery &query, const QString &column)
{
  return query.FieldIsNull(column) ? QVariant() : query.Field(column);
}

} // namespace

TCPGenericParam::TCPGenericParam(TCPCopyContext &form, const QString &name, const QString &tableName)
    : Name(name), TableName(tableName), Form(form)
{}

TCPGenericParam::~TCPGenericParam() = default;

void TCPGenericParam::openQueries(TOracleSession &sourceSession, TOracleSession &targetSession)
{
  SourceQuery = std::make_unique<TOracleQuery>();
  SourceQuery->SetSession(&sourceSession);
  TargetQuery = std::make_unique<TOracleQuery>();
  TargetQuery->SetSession(&targetSession);
}

void TCPGenericParam::closeQueries()
{
  SourceQuery.reset();
  TargetQuery.reset();
}

void TCPGenericParam::Copy(TOracleSession &sourceSession, TOracleSession &targetSession)
{
  Form.SetMaxSteps(3);
  Form.LogParameterHeading(Name);
  openQueries(sourceSession, targetSession);
  try {
    Form.StepIt();
    if (ListKeyColumns(TableName, *TargetQuery).isEmpty()) {
      ReplaceTable(TableName, *SourceQuery, *TargetQuery);
      Form.StepIt();
    } else {
      // Every row of a target that held none came from the source: there is nothing to prune.
      const bool targetWasEmpty = UpsertTable(TableName, *SourceQuery, *TargetQuery);
      Form.StepIt();
      if (!targetWasEmpty)
        PruneTable(TableName, *SourceQuery, *TargetQuery);
    }
    Form.StepIt();
  } catch (...) {
    closeQueries();
    throw;
  }
  closeQueries();
}

TOracleVariableType TCPGenericParam::KeyBindType(const QString &dataType)
{
  const QString type = dataType.trimmed().toUpper();
  if (type == QLatin1String("DATE"))
    return otDate;
  if (type == QLatin1String("NUMBER"))
    return otFloat;
  return otString;
}

QString TCPGenericParam::BuildKeyCondition(const QString &tableName, TOracleQuery &query,
                                           TOracleSession *dictionary)
{
  TOracleQuery keyQuery;
  keyQuery.SetSession(dictionary ? dictionary : query.Session());
  keyQuery.SQL().Add(QStringLiteral(
      "select all_ind_columns.column_name column_name, data_type,  data_scale from all_ind_columns, "
      "all_tab_columns  where all_ind_columns.table_name = Upper(:TableName) and  index_name = (select "
      "constraint_name from all_constraints  where table_name = Upper(:TableName) and constraint_type = "
      "'P')  and all_ind_columns.column_name = all_tab_columns.column_name  and all_tab_columns.table_name = "
      "Upper(:TableName)  order by column_position"));
  keyQuery.DeclareVariable(QStringLiteral("TableName"), otString);
  keyQuery.SetVariable(QStringLiteral("TableName"), bareTableName(tableName));
  keyQuery.Execute();
  QString condition;
  for (; !keyQuery.Eof(); keyQuery.Next()) {
    const QString column = identifier(keyQuery.FieldAsString(QStringLiteral("COLUMN_NAME")));
    condition += (condition.isEmpty() ? QStringLiteral(" where ") : QStringLiteral(" and ")) + column +
                 QStringLiteral("= :") + column;
    query.DeclareVariable(column, KeyBindType(keyQuery.FieldAsString(QStringLiteral("DATA_TYPE"))));
  }
  return condition;
}

QString TCPGenericParam::ListKeyColumns(const QString &tableName, TOracleQuery &query)
{
  TOracleQuery keyQuery;
  keyQuery.SetSession(query.Session());
  keyQuery.SQL().Add(QStringLiteral(
      "select column_name from all_ind_columns where table_name = Upper(:TableName) and index_name = "
      "(select constraint_name from all_constraints where table_name = Upper(:TableName) and "
      "constraint_type = 'P') ORDER BY column_position"));
  keyQuery.DeclareVariable(QStringLiteral("TableName"), otString);
  keyQuery.SetVariable(QStringLiteral("TableName"), bareTableName(tableName));
  keyQuery.Execute();
  QStringList columns;
  for (; !keyQuery.Eof(); keyQuery.Next())
    columns << identifier(keyQuery.FieldAsString(0));
  return columns.join(QStringLiteral(", "));
}

QVariant TCPGenericParam::userValue(const TOracleQuery &sourceQuery, const QString &column) const
{
  if (Form.UseDefaultUserId)
    return Form.DefaultUserId;
  // A row nobody is recorded to have written stays so.
  if (sourceQuery.FieldIsNull(column))
    return QVariant();
  return Form.GetEquivalentUser(sourceQuery.FieldAsInteger(column));
}

namespace {

// Rows of the source read at a time: the copy's memory does not grow with the table.
constexpr int pageRows = 500;
// Rows inserted by one statement into an empty target, and the most variables such a statement
// binds (a wide table's batch holds fewer rows).
constexpr int insertBatchRows = 20;
constexpr int maxBatchVariables = 999;
// Keys of the target read, and looked up in the source by one statement, at a time: the lookup's
// text grows with it.
constexpr int pruneRows = 200;

// "K1 > :K1 or (K1 = :K1 and K2 > :K2)": the rows after the one whose key the variables hold, in
// key order.
QString afterKeyCondition(const QStringList &keyColumns)
{
  QStringList alternatives;
  for (int i = 0; i < keyColumns.size(); ++i) {
    QStringList terms;
    for (int j = 0; j < i; ++j)
      terms << keyColumns[j] + QStringLiteral(" = :") + keyColumns[j];
    terms << keyColumns[i] + QStringLiteral(" > :") + keyColumns[i];
    alternatives << QLatin1Char('(') + terms.join(QStringLiteral(" and ")) + QLatin1Char(')');
  }
  return alternatives.join(QStringLiteral(" or "));
}

// "((A) or (B)) or ((C) or (D))": the conditions nested evenly, since the statement's translation
// takes time with the depth of its expressions.
QString anyOf(const QStringList &conditions)
{
  if (conditions.size() == 1)
    return QLatin1Char('(') + conditions.first() + QLatin1Char(')');
  const qsizetype half = conditions.size() / 2;
  return QLatin1Char('(') + anyOf(conditions.first(half)) + QStringLiteral(" or ") +
         anyOf(conditions.sliced(half)) + QLatin1Char(')');
}

// A record whose id other rows of the target name, and what tells one record from another: each
// database numbers its own records, so that a source row may come with the id of another record
// of the target. Written over it, the source's record would take over what belonged to the
// target's: its owned rows (a route's way stations and patron types, a pattern's timetable, a
// category's days) are deleted with it, the rows that merely chose it (a location's printer)
// choose none, and the rows that only assign it (a calendar's closed-date category) go.
enum class TBelongs { Owned, Chosen, Assigned };

struct TBelongingRows {
  const char *table;
  const char *column;
  TBelongs kind;
  // What a row that chose the record holds once it chooses none.
  const char *none = "NULL";
  // The columns that name an assigning row in the report (such rows have no key).
  const char *shown = nullptr;
};

struct TRecordTable {
  const char *table;
  std::vector<const char *> identity;
  std::vector<TBelongingRows> belonging;
};

std::span<const TRecordTable> recordTables();

const TRecordTable *recordTable(const QString &tableName)
{
  const QString bare = bareTableName(tableName).toUpper();
  for (const TRecordTable &table : recordTables())
    if (bare == QLatin1String(table.table))
      return &table;
  return nullptr;
}

std::span<const TRecordTable> recordTables()
{
  using enum TBelongs;
  static const TRecordTable tables[] = {
      {"ASR_ROUTE",
       {"STACK_ID", "READING_ROOM_ID"},
       {{"ASR_ROUTE_WAYSTATION", "ROUTE_ID", Owned}, {"ASR_ROUTE_PATRON_TYPE", "ROUTE_ID", Owned}}},
      {"ASR_PROCESSING_PATTERN",
       {"PATTERN_NAME"},
       {{"ASR_PROCESSING_SCHEDULE", "PATTERN_ID", Owned},
        {"LOCATION_VALUES", "ASR_PROCESS_PATTERN", Chosen}}},
      {"ASR_PRINTER", {"NAME"}, {{"LOCATION_VALUES", "ASR_PRINTER", Chosen}}},
      {"REQUEST_SLIP_CODE",
       {"CODE_TEXT"},
       {{"LOCATION_VALUES", "ASR_SLIP_CODE_ID", Chosen}, {"ASR_ROUTE", "REQUEST_SLIP_CODE_ID", Chosen}}},
      {"SUSPENDED_MESSAGE_CODE", {"CODE_TEXT"}, {{"ASR_ROUTE", "SUSPENDED_MESSAGE_CODE_ID", Chosen}}},
      // A location-item rule without a calendar holds -1.
      {"CALENDAR",
       {"NAME", "INSTITUTION_ID"},
       {{"CALENDAR_CLOSED_DATE", "CALENDAR_ID", Owned},
        {"CALENDAR_LIBRARY_HOURS", "CALENDAR_ID", Owned},
        {"LOCATION_VALUES", "CALENDAR_ID", Chosen},
        {"LOCATION_VALUES", "ASR_CALENDAR", Chosen},
        {"LOCATION_ITEM", "CALENDAR_ID", Chosen, "-1"}}},
      {"CLOSED_DATE_CATEGORY",
       {"NAME", "INSTITUTION_ID"},
       {{"CLOSED_DATE", "CATEGORY_ID", Owned},
        {"CALENDAR_CLOSED_DATE", "CATEGORY_ID", Assigned, "NULL", "CALENDAR_ID"}}},
      {"LIBRARY_HOURS_CATEGORY",
       {"NAME", "INSTITUTION_ID"},
       {{"LIBRARY_HOURS", "CATEGORY_ID", Owned},
        {"CALENDAR_LIBRARY_HOURS", "CATEGORY_ID", Assigned, "NULL", "CALENDAR_ID, START_DATE, END_DATE"}}},
      {"PAC_CODE", {"DESCRIPTION"}, {{"LOCATION_VALUES", "PAC_CODE", Chosen}}},
      {"LIBRARY_DATE_CATEGORY",
       {"LOCATION_ID", "NAME"},
       {{"LIBRARY_DEFINED_DATE", "CATEGORY_ID", Owned},
        {"LOCATION_PATRON_ITEM", "REGULAR_FIXED_CATEGORY", Chosen},
        {"LOCATION_PATRON_ITEM", "INHOUSE_FIXED_CATEGORY", Chosen},
        {"LOCATION_PATRON_ITEM", "RENEWAL_FIXED_CATEGORY", Chosen}}},
      // A code's translations are the texts of its description.
      {"BLOCK_CODE",
       {"DESCRIPTION"},
       {{"BLOCK_CODE_TRANSLATION", "BLOCK_CODE_ID", Owned},
        {"LOCATION_PATRON_ITEM", "CONVERT_FINE_TO_BLOCK_CODE", Chosen}}},
  };
  return tables;
}

// The records a table of a filled target held under its keys before the copy wrote it, for the
// tables whose records other rows name.
class TFormerRecords {
public:
  // Nothing is read where the table is none of those, its key is not one column, or either
  // database lacks a column that tells its records apart (nothing then tells them apart).
  TFormerRecords(const QString &tableName, const QStringList &keyColumns, const TOracleQuery &sourceQuery,
                 TOracleSession *target)
      : FSource(sourceQuery.Session()), FTarget(target), FQueryTable(tableName)
  {
    const TRecordTable *table = recordTable(tableName);
    if (!table || keyColumns.size() != 1 || sourceQuery.FieldIndex(keyColumns.first()) < 0)
      return;
    const QHash<QString, TTargetColumn> columns = targetColumns(tableName, target);
    for (const char *column : table->identity) {
      const QString name = QString::fromLatin1(column);
      if (!columns.contains(name) || sourceQuery.FieldIndex(name) < 0)
        return;
      FIdentity << name;
    }
    for (const TBelongingRows &rows : table->belonging) {
      const QString rowsTable = QString::fromLatin1(rows.table);
      const QHash<QString, TTargetColumn> rowsColumns = targetColumns(rowsTable, target);
      const QString column = QString::fromLatin1(rows.column);
      if (!rowsColumns.contains(column))
        continue;
      TBelonging belonging{rowsTable, column, rows.kind, QString::fromLatin1(rows.none), QString()};
      if (rows.kind == TBelongs::Chosen) {
        // A row that chose the record is named by its key; without one it cannot be told.
        TOracleQuery keyQuery;
        keyQuery.SetSession(target);
        belonging.listed = TCPGenericParam::ListKeyColumns(rowsTable, keyQuery);
        if (belonging.listed.isEmpty())
          continue;
      } else if (rows.kind == TBelongs::Assigned) {
        QStringList shown;
        for (const QString &name : QString::fromLatin1(rows.shown).split(QStringLiteral(", ")))
          if (rowsColumns.contains(name))
            shown << name;
        belonging.listed = shown.isEmpty() ? column : shown.join(QStringLiteral(", "));
      }
      FBelonging.push_back(belonging);
    }
    if (FBelonging.empty())
      return;
    FTableName = bareTableName(tableName).toUpper();
    FKeyColumn = keyColumns.first();
    TOracleQuery query;
    query.SetSession(target);
    query.SQL().Add(QStringLiteral("select ") + FKeyColumn + QStringLiteral(", ") +
                    FIdentity.join(QStringLiteral(", ")) + QStringLiteral(" from ") + tableName);
    for (query.Execute(); !query.Eof(); query.Next()) {
      TRecord record;
      for (int i = 0; i < query.FieldCount(); ++i) {
        record.values << (query.FieldIsNull(i) ? QVariant() : query.Field(i));
        record.description << indent + query.FieldName(i) + QStringLiteral(": ") + query.FieldAsString(i);
      }
      record.keyType = query.FieldType(0);
      const QString key = CopyKeyText(record.values.first());
      FByIdentity[identityText(record.values.mid(1))] << key;
      FRecords.insert(key, record);
    }
    for (int i = 1; i < query.FieldCount(); ++i)
      FIdentityTypes << query.FieldType(i);
  }

  // After the source's row was written over the target's row of its key: when that row was
  // another record, the rows that belonged to it no longer do, and the answer tells which (empty
  // when it was the same record or nothing belonged to it).
  QString release(const TOracleQuery &sourceQuery)
  {
    if (FRecords.isEmpty())
      return QString();
    const int keyField = sourceQuery.FieldIndex(FKeyColumn);
    const auto found = FRecords.constFind(
        CopyKeyText(sourceQuery.FieldIsNull(keyField) ? QVariant() : sourceQuery.Field(keyField)));
    if (found == FRecords.cend())
      return QString();
    const TRecord &former = *found;
    bool same = true;
    for (int i = 0; i < FIdentity.size() && same; ++i) {
      const int field = sourceQuery.FieldIndex(FIdentity[i]);
      same = CopyKeyText(sourceQuery.FieldIsNull(field) ? QVariant() : sourceQuery.Field(field)) ==
             CopyKeyText(former.values[i + 1]);
    }
    // A row of the same id that only changed is the same record: it keeps what belongs to it.
    if (same || !numberedApart(sourceQuery, former))
      return QString();
    const QString id = QStringLiteral("Id");
    QStringList lines;
    for (const TBelonging &rows : FBelonging) {
      TOracleQuery query;
      query.SetSession(FTarget);
      query.DeclareVariable(id, former.keyType);
      query.SetVariable(id, former.values.first());
      const QString condition = QStringLiteral(" where ") + rows.column + QStringLiteral(" = :Id");
      if (rows.kind == TBelongs::Owned) {
        query.SQL().Add(QStringLiteral("delete from ") + rows.table + condition);
        query.Execute();
        if (query.RowsProcessed() > 0)
          lines
              << QStringLiteral("Its rows of %1 were deleted: %2").arg(rows.table).arg(query.RowsProcessed());
        continue;
      }
      query.SQL().Add(QStringLiteral("select ") + rows.listed + QStringLiteral(" from ") + rows.table +
                      condition + QStringLiteral(" order by ") + rows.listed);
      query.Execute();
      if (query.Eof())
        continue;
      const bool chosen = rows.kind == TBelongs::Chosen;
      lines << (chosen ? QStringLiteral("The rows of %1 that chose it as %2 choose none now:")
                       : QStringLiteral("The rows of %1 that chose it as %2 were deleted:"))
                   .arg(rows.table, rows.column);
      for (; !query.Eof(); query.Next())
        lines << TCPGenericParam::DescribeKey(query);
      query.Clear();
      query.DeclareVariable(id, former.keyType);
      query.SetVariable(id, former.values.first());
      query.SQL().Add(chosen ? QStringLiteral("update ") + rows.table + QStringLiteral(" set ") +
                                   rows.column + QStringLiteral(" = ") + rows.none + condition
                             : QStringLiteral("delete from ") + rows.table + condition);
      query.Execute();
    }
    if (lines.isEmpty())
      return QString();
    return QStringLiteral("The target's row of %1 of the same %2 was another record, which the source's row "
                          "replaced:")
               .arg(FTableName, FKeyColumn) +
           lineBreak + former.description.join(lineBreak) + lineBreak + lines.join(lineBreak);
  }

private:
  struct TRecord;
  static QString identityText(const QList<QVariant> &values)
  {
    QString text;
    for (const QVariant &value : values)
      text += CopyKeyText(value) + QLatin1Char('\x1F');
    return text;
  }
  // Whether the two databases plainly numbered the record apart: the target held the source row's
  // values under another id, or the source holds the target's former values under another id.
  // Otherwise the row of the same id is the same record, renamed or changed.
  bool numberedApart(const TOracleQuery &sourceQuery, const TRecord &former) const
  {
    QList<QVariant> values;
    for (const QString &name : FIdentity) {
      const int field = sourceQuery.FieldIndex(name);
      values << (sourceQuery.FieldIsNull(field) ? QVariant() : sourceQuery.Field(field));
    }
    const QString formerKey = CopyKeyText(former.values.first());
    for (const QString &key : FByIdentity.value(identityText(values)))
      if (key != formerKey)
        return true;
    if (!FSource)
      return false;
    TOracleQuery query;
    query.SetSession(FSource);
    QStringList conditions;
    for (int i = 0; i < FIdentity.size(); ++i) {
      const QString variable = QStringLiteral("V%1").arg(i);
      conditions << QStringLiteral("(%1 = :%2 or (%1 is null and :%2 is null))").arg(FIdentity[i], variable);
      query.DeclareVariable(variable, FIdentityTypes.value(i, otString));
      query.SetVariable(variable, former.values[i + 1]);
    }
    query.DeclareVariable(QStringLiteral("Id"), former.keyType);
    query.SetVariable(QStringLiteral("Id"), former.values.first());
    query.SQL().Add(QStringLiteral("select count(*) from ") + FQueryTable + QStringLiteral(" where ") +
                    FKeyColumn + QStringLiteral(" <> :Id and ") + conditions.join(QStringLiteral(" and ")));
    try {
      query.Execute();
      return query.FieldAsInteger(0) > 0;
    } catch (const EOracleError &) {
      // A source that cannot be asked tells nothing apart.
      return false;
    }
  }

  struct TRecord {
    // The key, then the values that tell the record apart.
    QList<QVariant> values;
    // Their lines in the report: "        NAME: value".
    QStringList description;
    TOracleVariableType keyType = otFloat;
  };
  // A table of rows naming the record in a column, and the columns that name such a row in the
  // report: its key when the row chose the record, those given when it assigns it.
  struct TBelonging {
    QString table;
    QString column;
    TBelongs kind;
    QString none;
    QString listed;
  };
  TOracleSession *FSource;
  TOracleSession *FTarget;
  QString FQueryTable;
  QString FTableName;
  QString FKeyColumn;
  QStringList FIdentity;
  QList<TOracleVariableType> FIdentityTypes;
  // The keys of the records by their identity's text.
  QHash<QString, QStringList> FByIdentity;
  std::vector<TBelonging> FBelonging;
  QHash<QString, TRecord> FRecords;
};

// The records a table's rows choose that both databases hold under ids of their own: each
// database numbers its own records, so that the target may hold the record a source row chooses (a
// route, a printer, an item class group of the same unique values) under another id. A source
// row's choice goes to the target's record of those values, never to the target's record that
// happens to have the source's id; a target row's choice reads as the source's id where the prune
// looks its row up in the source.
class TKeptIds {
public:
  TKeptIds(const QString &tableName, TCPNumbering &numbering, TOracleSession *source, TOracleSession *target)
  {
    const QString bare = bareTableName(tableName).toUpper();
    // The columns that choose a record: the table's foreign keys of one column, and the columns
    // of the rows that belong to the records other rows name (which may have no key).
    QHash<QString, QString> parents;
    TOracleQuery query;
    query.SetSession(target);
    query.SQL().Add(QStringLiteral(
        "select c.CONSTRAINT_NAME, cc.COLUMN_NAME, p.TABLE_NAME from ALL_CONSTRAINTS c, ALL_CONS_COLUMNS cc, "
        "ALL_CONSTRAINTS p where c.TABLE_NAME = :TableName and c.CONSTRAINT_TYPE = 'R' and "
        "cc.CONSTRAINT_NAME "
        "= c.CONSTRAINT_NAME and p.CONSTRAINT_NAME = c.R_CONSTRAINT_NAME order by 1"));
    query.DeclareVariable(QStringLiteral("TableName"), otString);
    query.SetVariable(QStringLiteral("TableName"), bare);
    QHash<QString, int> columnsOfKey;
    QList<std::pair<QString, std::pair<QString, QString>>> foreignKeys;
    for (query.Execute(); !query.Eof(); query.Next()) {
      ++columnsOfKey[query.FieldAsString(0)];
      foreignKeys.append(
          {query.FieldAsString(0), {query.FieldAsString(1).toUpper(), query.FieldAsString(2)}});
    }
    for (const auto &[constraint, link] : foreignKeys)
      if (columnsOfKey.value(constraint) == 1)
        parents.insert(link.first, link.second.toUpper());
    for (const TRecordTable &record : recordTables())
      for (const TBelongingRows &rows : record.belonging)
        if (bare == QLatin1String(rows.table))
          parents.insert(QString::fromLatin1(rows.column), QString::fromLatin1(record.table));
    QHash<QString, std::shared_ptr<const TIds>> byParent;
    for (auto it = parents.cbegin(); it != parents.cend(); ++it) {
      // A table numbered by a sequence of its own is matched as the run decided for it.
      if (it.value() == bare || numbering.Decide(it.value(), *source, *target))
        continue;
      auto found = byParent.find(it.value());
      if (found == byParent.end())
        found = byParent.insert(it.value(), readIds(it.value(), source, target));
      if (*found)
        FColumns.insert(it.key(), *found);
    }
  }

  bool empty() const { return FColumns.isEmpty(); }
  bool maps(const QString &column) const { return FColumns.contains(column.toUpper()); }
  // The id the target holds the source's record of `value` under.
  QVariant toTarget(const QString &column, const QVariant &value) const
  {
    return translate(column, value, &TIds::toTarget);
  }
  // The source's id of the target's record of `value`.
  QVariant toSource(const QString &column, const QVariant &value) const
  {
    return translate(column, value, &TIds::toSource);
  }
  // Whether `value` names a record of the target's own: the id the source gives a record that the
  // target holds under another id. The source has nothing of it, so that its rows stay as they are.
  bool ownRecord(const QString &column, const QVariant &value) const
  {
    const auto ids = FColumns.constFind(column.toUpper());
    if (value.isNull() || ids == FColumns.cend())
      return false;
    const QString key = CopyKeyText(value);
    return (**ids).toTarget.contains(key) && !(**ids).toSource.contains(key);
  }

private:
  struct TIds {
    QHash<QString, QVariant> toTarget;
    QHash<QString, QVariant> toSource;
  };

  QVariant translate(const QString &column, const QVariant &value,
                     QHash<QString, QVariant> TIds::*direction) const
  {
    const auto ids = FColumns.constFind(column.toUpper());
    if (value.isNull() || ids == FColumns.cend())
      return value;
    return ((**ids).*direction).value(CopyKeyText(value), value);
  }

  // The records of the table both databases hold under different ids, matched by the values of
  // the table's unique key; null when there are none, or the table has no key of one column or no
  // unique key that both databases have.
  static std::shared_ptr<const TIds> readIds(const QString &table, TOracleSession *source,
                                             TOracleSession *target)
  {
    try {
      TOracleQuery query;
      query.SetSession(target);
      const QString key = TCPGenericParam::ListKeyColumns(table, query);
      if (key.isEmpty() || key.contains(QLatin1Char(',')))
        return nullptr;
      query.SQL().Add(QStringLiteral(
          "select cc.COLUMN_NAME from ALL_CONSTRAINTS k, ALL_CONS_COLUMNS cc where k.TABLE_NAME = :TableName "
          "and k.CONSTRAINT_TYPE = 'U' and cc.CONSTRAINT_NAME = k.CONSTRAINT_NAME and k.CONSTRAINT_NAME = "
          "(select min(CONSTRAINT_NAME) from ALL_CONSTRAINTS where TABLE_NAME = :TableName and "
          "CONSTRAINT_TYPE = 'U') order by cc.POSITION"));
      query.DeclareVariable(QStringLiteral("TableName"), otString);
      query.SetVariable(QStringLiteral("TableName"), table);
      QStringList unique;
      for (query.Execute(); !query.Eof(); query.Next())
        unique << identifier(query.FieldAsString(0));
      if (unique.isEmpty())
        return nullptr;
      const QString select = QStringLiteral("select ") + key + QStringLiteral(", ") +
                             unique.join(QStringLiteral(", ")) + QStringLiteral(" from ") + table;
      // Each database's records: key by the text of their unique values, and the values by key.
      const auto read = [&](TOracleSession *session, QHash<QString, QVariant> &byValues,
                            QHash<QString, QString> &valuesByKey) {
        TOracleQuery rows;
        rows.SetSession(session);
        rows.SQL().Add(select);
        for (rows.Execute(); !rows.Eof(); rows.Next()) {
          QString values;
          for (int i = 1; i < rows.FieldCount(); ++i)
            values += CopyKeyText(rows.FieldIsNull(i) ? QVariant() : rows.Field(i)) + QLatin1Char('\x1F');
          const QVariant id = rows.Field(0);
          byValues.insert(values, id);
          valuesByKey.insert(CopyKeyText(id), values);
        }
      };
      QHash<QString, QVariant> sourceByValues, targetByValues;
      QHash<QString, QString> sourceValues, targetValues;
      read(source, sourceByValues, sourceValues);
      read(target, targetByValues, targetValues);
      auto ids = std::make_shared<TIds>();
      for (auto it = sourceByValues.cbegin(); it != sourceByValues.cend(); ++it) {
        const auto held = targetByValues.constFind(it.key());
        if (held == targetByValues.cend() || CopyKeyText(*held) == CopyKeyText(it.value()))
          continue;
        ids->toTarget.insert(CopyKeyText(it.value()), *held);
        ids->toSource.insert(CopyKeyText(*held), it.value());
      }
      if (ids->toTarget.isEmpty())
        return nullptr;
      return ids;
    } catch (const EOracleError &) {
      // A table either database lacks, or lacks the columns of: nothing is matched.
      return nullptr;
    }
  }

  QHash<QString, std::shared_ptr<const TIds>> FColumns;
};

// The statements that delete the rows a record owns (a pattern's timetable) with the record, for a
// target table whose key is one column, binding the key under its column's name. A database may
// carry no key that takes them with the record: left under its id, they would be taken over by
// the next record of that id.
QStringList ownedRowDeletes(const QString &tableName, const QString &keyColumns, TOracleSession *target)
{
  QStringList statements;
  const TRecordTable *table = recordTable(tableName);
  if (!table || keyColumns.isEmpty() || keyColumns.contains(QLatin1Char(',')))
    return statements;
  for (const TBelongingRows &rows : table->belonging) {
    const QString column = QString::fromLatin1(rows.column);
    if (rows.kind == TBelongs::Owned &&
        targetColumns(QString::fromLatin1(rows.table), target).contains(column))
      statements << QStringLiteral("delete from ") + QString::fromLatin1(rows.table) +
                        QStringLiteral(" where ") + column + QStringLiteral(" = :") + keyColumns;
  }
  return statements;
}

bool isPrinterTable(const QString &tableName)
{
  return bareTableName(tableName).toUpper() == QLatin1String("ASR_PRINTER");
}

QString printJobArguments(const QString &host, const QString &destination)
{
  return QStringLiteral(" -h ") + host + QStringLiteral(" -d ") + destination;
}

// A printer of the target as the copy found it: its name and the arguments of its print job.
struct TPrinterQueue {
  QString name;
  QString arguments;
};

std::optional<TPrinterQueue> targetPrinter(TOracleSession *target, const QVariant &printerId)
{
  TOracleQuery query;
  query.SetSession(target);
  query.SQL().Add(
      QStringLiteral("select NAME, HOSTNAME, DESTINATION from ASR_PRINTER where PRINTER_ID = :PrinterId"));
  query.DeclareVariable(QStringLiteral("PrinterId"), otFloat);
  query.SetVariable(QStringLiteral("PrinterId"), printerId);
  query.Execute();
  if (query.Eof())
    return std::nullopt;
  return TPrinterQueue{query.FieldAsString(0),
                       printJobArguments(query.FieldAsString(1), query.FieldAsString(2))};
}

// The print job of a printer the copy wrote over (`arguments` its new queue's) or deleted (none):
// it goes along to the new queue, or is deleted with the printer, so that no job prints to a queue
// no printer has. A job another printer of the old queue still uses stays, and so does one whose
// new queue has a job already (that one is deleted instead). Answers the report's line, empty when
// there was no job to follow.
QString followPrintJob(TOracleSession *target, const TPrinterQueue &former,
                       const std::optional<QString> &arguments)
{
  if (arguments && *arguments == former.arguments)
    return QString();
  TOracleQuery query;
  query.SetSession(target);
  query.SQL().Add(QStringLiteral("select HOSTNAME, DESTINATION from ASR_PRINTER"));
  for (query.Execute(); !query.Eof(); query.Next())
    if (printJobArguments(query.FieldAsString(0), query.FieldAsString(1)) == former.arguments)
      return QString();
  const auto jobOf = [&](const QString &jobArguments) {
    query.Clear();
    query.SQL().Add(QStringLiteral(
        "select JOB_ID from JOB_SCHEDULE where COMMAND = :Command and COMMAND_ARGUMENTS = :Arguments"));
    query.DeclareVariable(QStringLiteral("Command"), otString);
    query.DeclareVariable(QStringLiteral("Arguments"), otString);
    query.SetVariable(QStringLiteral("Command"), PrintJobCommand);
    query.SetVariable(QStringLiteral("Arguments"), jobArguments);
    query.Execute();
    return query.Eof() ? QVariant() : query.Field(0);
  };
  const QVariant job = jobOf(former.arguments);
  if (job.isNull())
    return QString();
  const bool carried = arguments && jobOf(*arguments).isNull();
  query.Clear();
  query.SQL().Add(
      carried ? QStringLiteral("update JOB_SCHEDULE set COMMAND_ARGUMENTS = :Arguments where JOB_ID = "
                               ":JobId")
              : QStringLiteral("delete from JOB_SCHEDULE where JOB_ID = :JobId"));
  query.DeclareVariable(QStringLiteral("JobId"), otFloat);
  query.SetVariable(QStringLiteral("JobId"), job);
  if (carried) {
    query.DeclareVariable(QStringLiteral("Arguments"), otString);
    query.SetVariable(QStringLiteral("Arguments"), *arguments);
  }
  query.Execute();
  const QString jobLine = indent + QStringLiteral("JOB_ID: ") + job.toString() + lineBreak + indent +
                          QStringLiteral("COMMAND_ARGUMENTS: ") + former.arguments;
  if (carried)
    return QStringLiteral(
               "The print job of printer %1 (JOB_SCHEDULE) goes on with the printer, to its queue %2:")
               .arg(former.name, *arguments) +
           lineBreak + jobLine;
  return QStringLiteral("The print job of printer %1 (JOB_SCHEDULE) was deleted with the printer:")
             .arg(former.name) +
         lineBreak + jobLine;
}

// The columns of the rows a copy writes that name a record, keyed or not, and the table's own key:
// each value goes to the target's id of the record the source's names (the same id where the two
// databases numbered the table alike), and a record the target does not hold is never named.
class TNamedRecords {
public:
  TNamedRecords(TCPNumbering &numbering, const QString &tableName, const QStringList &columns,
                const QStringList &keyColumns, TOracleSession &source, TOracleSession &target)
      : FNumbering(numbering), FTarget(target), FColumns(columns.size())
  {
    const TCPNumbering::TTable *own = numbering.Decide(tableName, source, target);
    for (const TCPReference &reference : numbering.ReferencesOf(tableName, target)) {
      const qsizetype index = columns.indexOf(reference.Column, Qt::CaseInsensitive);
      if (index < 0)
        continue;
      TColumn &column = FColumns[size_t(index)];
      column.reference = reference;
      column.numbering = numbering.Decide(reference.ParentTable, source, target);
      // A column naming the record by another of its values than its id (a status by its code)
      // keeps its value.
      if (column.numbering && column.numbering->KeyColumn != reference.ParentColumn)
        column.numbering = nullptr;
      column.named = true;
    }
    if (own && own->Kind == TCPNumbering::TKind::Apart) {
      const qsizetype index = columns.indexOf(own->KeyColumn, Qt::CaseInsensitive);
      if (index >= 0) {
        TColumn &column = FColumns[size_t(index)];
        column.numbering = own;
        column.own = true;
        column.named = true;
      }
    }
    for (qsizetype i = 0; i < columns.size(); ++i) {
      TColumn &column = FColumns[size_t(i)];
      column.inKey = keyColumns.contains(columns[i], Qt::CaseInsensitive);
      if (column.named && !column.own)
        FChecks = FChecks || !column.reference.Keyed ||
                  (column.numbering && column.numbering->Kind == TCPNumbering::TKind::Apart);
    }
  }

  bool names(int column) const { return FColumns[size_t(column)].named; }
  // Whether a row may name a record the target does not hold, so that rows are written one by one.
  bool checks() const { return FChecks; }
  bool inKey(int column) const { return FColumns[size_t(column)].inKey; }

  // The value written for the source's value of the column; `missing` tells the record the target
  // does not hold (the value then is the column's none).
  QVariant value(int index, const QVariant &sourceValue, QString &missing)
  {
    missing.clear();
    const TColumn &column = FColumns[size_t(index)];
    if (sourceValue.isNull() || (!column.own && sourceValue.toString() == column.reference.None))
      return sourceValue;
    const bool apart = column.numbering && column.numbering->Kind == TCPNumbering::TKind::Apart;
    if (column.own)
      return FNumbering.TargetId(*column.numbering, sourceValue, FTarget);
    QVariant value = sourceValue;
    bool check = !column.reference.Keyed;
    if (apart) {
      // A record of the table itself that the target lacks is one this copy writes.
      check = check || (!column.numbering->ToTarget.contains(CopyKeyText(sourceValue)) &&
                        column.reference.ParentTable != column.reference.Table);
      value = FNumbering.TargetId(*column.numbering, sourceValue, FTarget);
    }
    if (!value.isNull() && (!check || holds(column.reference, value)))
      return value;
    const QString name = column.numbering ? column.numbering->SourceName(sourceValue) : QString();
    missing = QStringLiteral("%1 %2%3, which the target does not hold")
                  .arg(column.reference.ParentTable, sourceValue.toString(),
                       name.isEmpty() ? QString() : QStringLiteral(" (") + name + QLatin1Char(')'));
    return column.reference.None == QLatin1String("NULL") ? QVariant()
                                                          : QVariant(column.reference.None.toInt());
  }

private:
  struct TColumn {
    TCPReference reference;
    const TCPNumbering::TTable *numbering = nullptr;
    bool named = false;
    bool own = false;
    bool inKey = false;
  };
  bool holds(const TCPReference &reference, const QVariant &value)
  {
    const QString key = reference.ParentTable + u'\x1F' + CopyKeyText(value);
    if (FHeld.contains(key))
      return true;
    try {
      if (!FNumbering.Holds(reference.ParentTable, reference.ParentColumn, value, FTarget))
        return false;
    } catch (const EOracleError &) {
      // A table the target lacks holds nothing.
      return false;
    }
    FHeld.insert(key);
    return true;
  }
  TCPNumbering &FNumbering;
  TOracleSession &FTarget;
  std::vector<TColumn> FColumns;
  bool FChecks = false;
  QSet<QString> FHeld;
};

} // namespace

QList<int> TCPGenericParam::copiedFields(const QString &tableName, const TOracleQuery &sourceQuery,
                                         TOracleQuery &targetQuery, QStringList &columns, bool *sameKinds)
{
  const QHash<QString, TTargetColumn> target = targetColumns(tableName, targetQuery.Session());
  QList<int> fields;
  columns.clear();
  if (sameKinds)
    *sameKinds = true;
  for (int i = 0; i < sourceQuery.FieldCount(); ++i) {
    const auto found = target.find(sourceQuery.FieldName(i).toUpper());
    if (found == target.end()) {
      Form.LogError(QStringLiteral("The column %1 of %2 in the source is not in the target: its values were "
                                   "not copied.")
                        .arg(sourceQuery.FieldName(i), tableName));
      continue;
    }
    columns << found->name;
    fields << i;
    if (sameKinds && !sameKind(sourceQuery.FieldType(i), found->type))
      *sameKinds = false;
  }
  return fields;
}

bool TCPGenericParam::UpsertTable(const QString &tableName, TOracleQuery &sourceQuery,
                                  TOracleQuery &targetQuery)
{
  sourceQuery.Clear();
  targetQuery.Clear();
  // Every name in the statements comes from the target's dictionary: the source's only chooses.
  const QStringList keyColumns =
      ListKeyColumns(tableName, targetQuery).split(QStringLiteral(", "), Qt::SkipEmptyParts);
  if (keyColumns.isEmpty())
    raiseNoKey(tableName);
  // The source is read a page at a time in key order, each page after the last key of the one
  // before.
  const QString pageTail = QStringLiteral(" order by ") + keyColumns.join(QStringLiteral(", ")) +
                           QStringLiteral(") where rownum <= ") + QString::number(pageRows);
  const QString firstPage = QStringLiteral("select * from (select * from ") + tableName + pageTail;
  const QString nextPage = QStringLiteral("select * from (select * from ") + tableName +
                           QStringLiteral(" where ") + afterKeyCondition(keyColumns) + pageTail;
  sourceQuery.SQL().Add(firstPage);
  sourceQuery.Execute();

  // An update of the row of the key, else an insert, each prepared once; the key columns are not
  // set by the update, since they match.
  QStringList columns;
  QStringList assignments;
  QStringList values;
  TOracleQuery insertQuery;
  insertQuery.SetSession(targetQuery.Session());
  bool sameKinds = false;
  const QList<int> fields = copiedFields(tableName, sourceQuery, targetQuery, columns, &sameKinds);
  for (int c = 0; c < columns.size(); ++c) {
    const QString &column = columns[c];
    values << QStringLiteral(":") + column;
    if (!keyColumns.contains(column, Qt::CaseInsensitive))
      assignments << column + QStringLiteral(" = :") + column;
    targetQuery.DeclareVariable(column, sourceQuery.FieldType(fields[c]));
    insertQuery.DeclareVariable(column, sourceQuery.FieldType(fields[c]));
  }
  const QString keyCondition = BuildKeyCondition(tableName, targetQuery);
  if (keyCondition.isEmpty())
    raiseNoKey(tableName);
  // A table of key columns only has nothing to change in a row that is there.
  if (assignments.isEmpty())
    assignments << keyColumns.first() + QStringLiteral(" = :") + keyColumns.first();
  // The row is found by its key and then updated by its rowid: SQLite updates the one row in a
  // single pass where a condition on the key's index, which is not a unique one, would make it
  // collect the rows first. The key matches at most one row, NULL none, as the plain condition.
  targetQuery.SQL().Add(QStringLiteral("update ") + tableName + QStringLiteral(" set ") +
                        assignments.join(QStringLiteral(", ")) +
                        QStringLiteral(" where rowid = (select rowid from ") + tableName + keyCondition +
                        QLatin1Char(')'));
  insertQuery.SQL().Add(QStringLiteral("insert into ") + tableName + QStringLiteral(" (") +
                        columns.join(QStringLiteral(", ")) + QStringLiteral(") values (") +
                        values.join(QStringLiteral(", ")) + QLatin1Char(')'));

  // The users table keeps its own ids: they are what the other tables' user columns are mapped to.
  const bool stampTable = tableName.toUpper() != QLatin1String("USERS");
  // Which columns take a mapped user id, decided once rather than per row.
  std::vector<bool> mapped;
  mapped.reserve(size_t(columns.size()));
  for (const QString &column : columns)
    mapped.push_back(isUserColumn(column) && (!Form.UseDefaultUserId || stampTable));
  // Decided before the table is written: how the two databases numbered it and the records its
  // columns name.
  TNamedRecords named(Form.Numbering, tableName, columns, keyColumns, *sourceQuery.Session(),
                      *targetQuery.Session());
  // The columns whose choice goes to the target's record of the chosen record's values.
  const TKeptIds keptIds(tableName, Form.Numbering, sourceQuery.Session(), targetQuery.Session());
  std::vector<bool> chosen;
  chosen.reserve(size_t(columns.size()));
  for (const QString &column : columns)
    chosen.push_back(keptIds.maps(column));
  QList<int> keyFields;
  for (const QString &column : keyColumns)
    keyFields << sourceQuery.FieldIndex(column);
  QList<QVariant> lastKey(keyColumns.size());
  // Into a table that holds no row yet every source row is an insert (the source's keys are
  // unique): the update that would find nothing is left out.
  TOracleQuery anyRow;
  anyRow.SetSession(targetQuery.Session());
  anyRow.SQL().Add(QStringLiteral("select 1 from ") + tableName + QStringLiteral(" where rownum = 1"));
  anyRow.Execute();
  const bool emptyTarget = anyRow.Eof();
  const bool printers = isPrinterTable(tableName) &&
                        sourceQuery.FieldIndex(QStringLiteral("PRINTER_ID")) >= 0 &&
                        sourceQuery.FieldIndex(QStringLiteral("HOSTNAME")) >= 0 &&
                        sourceQuery.FieldIndex(QStringLiteral("DESTINATION")) >= 0;
  std::optional<TFormerRecords> formerRecords;
  // A table whose numbering the run decided never writes a source row over another record.
  if (!emptyTarget && !Form.Numbering.Decide(tableName, *sourceQuery.Session(), *targetQuery.Session()))
    formerRecords.emplace(tableName, keyColumns, sourceQuery, targetQuery.Session());
  // A scheduled job whose arguments name a record the target does not hold is not written.
  const bool jobs = bareTableName(tableName).toUpper() == QLatin1String("JOB_SCHEDULE") &&
                    sourceQuery.FieldIndex(QStringLiteral("COMMAND")) >= 0 &&
                    sourceQuery.FieldIndex(QStringLiteral("COMMAND_ARGUMENTS")) >= 0;
  // What the row being written names that the target does not hold: the refusal of a row whose key
  // names it, the columns written as none.
  QString refusal;
  QStringList writtenAsNone;
  // The source row's values, set on a statement only when it runs, under the variables' names.
  const auto setRow = [&](TOracleQuery &query, const QString *names) {
    refusal.clear();
    writtenAsNone.clear();
    for (int i = 0; i < columns.size(); ++i)
      if (mapped[size_t(i)])
        query.SetVariable(names[i], userValue(sourceQuery, columns[i]));
      else if (chosen[size_t(i)])
        query.SetVariable(names[i], keptIds.toTarget(columns[i], sourceQuery.FieldIsNull(fields[i])
                                                                     ? QVariant()
                                                                     : sourceQuery.Field(fields[i])));
      else if (named.names(i)) {
        QString missing;
        query.SetVariable(
            names[i],
            named.value(i, sourceQuery.FieldIsNull(fields[i]) ? QVariant() : sourceQuery.Field(fields[i]),
                        missing));
        if (missing.isEmpty())
          continue;
        if (named.inKey(i))
          refusal = columns[i] + QStringLiteral(" names ") + missing;
        else
          writtenAsNone << columns[i] + QStringLiteral(" names ") + missing;
      } else
        query.SetVariableFromField(names[i], sourceQuery, fields[i]);
  };
  // The row the source query stands on, written on its own; a refusal is reported.
  const auto writeRow = [&] {
    // Set outside the try: a value a variable cannot take fails the copy, not the row.
    TOracleQuery &first = emptyTarget ? insertQuery : targetQuery;
    setRow(first, columns.constData());
    if (jobs && refusal.isEmpty()) {
      const QString missing = Form.Numbering.MissingJobRecord(
          sourceQuery.FieldAsString(QStringLiteral("COMMAND")),
          sourceQuery.FieldAsString(QStringLiteral("COMMAND_ARGUMENTS")), *targetQuery.Session());
      if (!missing.isEmpty())
        refusal = QStringLiteral("its arguments name ") + missing +
                  QStringLiteral(", which the target does not hold");
    }
    if (!refusal.isEmpty()) {
      Form.LogError(
          QStringLiteral("A row of %1 was not copied: %2.").arg(bareTableName(tableName).toUpper(), refusal) +
          lineBreak + DescribeKey(sourceQuery));
      return;
    }
    const QStringList none = writtenAsNone;
    // A printer written over takes its print job along to its new queue.
    std::optional<TPrinterQueue> formerPrinter;
    if (printers && !emptyTarget)
      formerPrinter =
          targetPrinter(targetQuery.Session(), targetQuery.GetVariable(QStringLiteral("PRINTER_ID")));
    bool replaced = false;
    try {
      first.Execute();
      replaced = !emptyTarget && targetQuery.RowsProcessed() > 0;
      if (!emptyTarget && !replaced) {
        setRow(insertQuery, columns.constData());
        insertQuery.Execute();
      }
    } catch (const EOracleError &e) {
      ReportInsertFailure(sourceQuery, e);
      return;
    }
    if (!none.isEmpty())
      Form.LogError(
          QStringLiteral("A row of %1 was copied naming none where the source's names a record the target "
                         "does not hold: %2.")
              .arg(bareTableName(tableName).toUpper(), none.join(QStringLiteral("; "))) +
          lineBreak + DescribeKey(sourceQuery));
    // Outside the try: the row is written, and a statement on what belonged to the record it
    // replaced that fails fails the copy, which is undone whole.
    if (replaced) {
      const QString released = formerRecords ? formerRecords->release(sourceQuery) : QString();
      if (!released.isEmpty())
        Form.LogError(released);
      if (formerPrinter) {
        const QString job =
            followPrintJob(targetQuery.Session(), *formerPrinter,
                           printJobArguments(sourceQuery.FieldAsString(QStringLiteral("HOSTNAME")),
                                             sourceQuery.FieldAsString(QStringLiteral("DESTINATION"))));
        if (!job.isEmpty())
          Form.LogError(job);
      }
    }
  };
  // Into an empty target, rows go in by whole batches, one statement inserting the batch: a
  // statement of each row would cost more than its row. A batch refused goes again row by row, so
  // that the rows refused are the ones reported. Where a value would be converted to its column's
  // type, or a row could refer to a row of the same batch, rows go in one by one as written; so do
  // the rows of a table of less than a batch.
  const int wholeBatch =
      columns.isEmpty() ? 0 : std::min(insertBatchRows, maxBatchVariables / int(columns.size()));
  int batchRows = emptyTarget && sameKinds && !named.checks() && !jobs && wholeBatch > 1 &&
                          sourceQuery.RowCount() >= wholeBatch &&
                          batchesRows(tableName, targetQuery.Session())
                      ? wholeBatch
                      : 0;
  TOracleQuery batchQuery;
  QStringList batchNames;
  if (batchRows > 1) {
    batchQuery.SetSession(targetQuery.Session());
    QStringList rows;
    for (int row = 0; row < batchRows; ++row) {
      QStringList rowValues;
      for (int c = 0; c < columns.size(); ++c) {
        batchNames << QStringLiteral("R%1C%2").arg(row).arg(c);
        rowValues << QStringLiteral(":") + batchNames.last();
        batchQuery.DeclareVariable(batchNames.last(), sourceQuery.FieldType(fields[c]));
      }
      rows << QStringLiteral("select ") + rowValues.join(QStringLiteral(", ")) + QStringLiteral(" from dual");
    }
    batchQuery.SQL().Add(QStringLiteral("insert into ") + tableName + QStringLiteral(" (") +
                         columns.join(QStringLiteral(", ")) + QStringLiteral(") ") +
                         rows.join(QStringLiteral(" union all ")));
  }
  for (;;) {
    const int pageCount = sourceQuery.RowCount();
    // The source query stands on the page's row `row`; it goes on row by row.
    int row = 0;
    const auto next = [&] {
      // The next page starts after the key of the last row of this one.
      if (row == pageCount - 1)
        for (int k = 0; k < keyFields.size(); ++k)
          lastKey[k] = sourceQuery.Field(keyFields[k]);
      sourceQuery.Next();
      ++row;
    };
    while (row < pageCount) {
      if (batchRows > 1 && pageCount - row >= batchRows) {
        const int first = row;
        const int end = row + batchRows;
        for (int b = 0; b < batchRows; ++b, next())
          setRow(batchQuery, batchNames.constData() + qsizetype(b) * columns.size());
        try {
          batchQuery.Execute();
          if (batchQuery.RowsProcessed() == batchRows)
            continue;
          // DUAL holds no row: the batch wrote nothing, and no batch will.
          batchRows = 0;
        } catch (const EOracleError &) {
          // The batch wrote nothing: its rows go again one by one, the page read again up to them.
        }
        sourceQuery.Execute();
        row = 0;
        while (row < first)
          next();
        while (row < end) {
          writeRow();
          next();
        }
        continue;
      }
      writeRow();
      next();
    }
    if (pageCount < pageRows)
      break;
    sourceQuery.Clear();
    BuildKeyCondition(tableName, sourceQuery, targetQuery.Session());
    for (int i = 0; i < keyColumns.size(); ++i)
      sourceQuery.SetVariable(keyColumns[i], lastKey[i]);
    sourceQuery.SQL().Add(nextPage);
    sourceQuery.Execute();
  }
  return emptyTarget;
}

void TCPGenericParam::ReplaceTable(const QString &tableName, TOracleQuery &sourceQuery,
                                   TOracleQuery &targetQuery)
{
  targetQuery.Clear();
  targetQuery.SQL().Add(QStringLiteral("delete from ") + tableName);
  targetQuery.Execute();
  sourceQuery.Clear();
  sourceQuery.SQL().Add(QStringLiteral("select * from ") + tableName);
  sourceQuery.Execute();
  QStringList columns;
  QStringList values;
  std::vector<bool> mapped;
  targetQuery.Clear();
  const QList<int> fields = copiedFields(tableName, sourceQuery, targetQuery, columns);
  for (int c = 0; c < columns.size(); ++c) {
    values << QStringLiteral(":") + columns[c];
    mapped.push_back(isUserColumn(columns[c]));
    targetQuery.DeclareVariable(columns[c], sourceQuery.FieldType(fields[c]));
  }
  targetQuery.SQL().Add(QStringLiteral("insert into ") + tableName + QStringLiteral(" (") +
                        columns.join(QStringLiteral(", ")) + QStringLiteral(") values (") +
                        values.join(QStringLiteral(", ")) + QLatin1Char(')'));
  TNamedRecords named(Form.Numbering, tableName, columns, QStringList(), *sourceQuery.Session(),
                      *targetQuery.Session());
  for (; !sourceQuery.Eof(); sourceQuery.Next()) {
    QStringList writtenAsNone;
    for (int i = 0; i < columns.size(); ++i) {
      QVariant value = mapped[size_t(i)]                    ? userValue(sourceQuery, columns[i])
                       : sourceQuery.FieldIsNull(fields[i]) ? QVariant()
                                                            : sourceQuery.Field(fields[i]);
      if (!mapped[size_t(i)] && named.names(i)) {
        QString missing;
        value = named.value(i, value, missing);
        if (!missing.isEmpty())
          writtenAsNone << columns[i] + QStringLiteral(" names ") + missing;
      }
      targetQuery.SetVariable(columns[i], value);
    }
    try {
      targetQuery.Execute();
    } catch (const EOracleError &e) {
      ReportInsertFailure(sourceQuery, e);
      continue;
    }
    if (!writtenAsNone.isEmpty())
      Form.LogError(
          QStringLiteral("A row of %1 was copied naming none where the source's names a record the target "
                         "does not hold: %2.")
              .arg(bareTableName(tableName).toUpper(), writtenAsNone.join(QStringLiteral("; "))) +
          lineBreak + DescribeKey(sourceQuery));
  }
}

void TCPGenericParam::PruneTable(const QString &tableName, TOracleQuery &sourceQuery,
                                 TOracleQuery &targetQuery)
{
  targetQuery.Clear();
  const QStringList keyColumns =
      ListKeyColumns(tableName, targetQuery).split(QStringLiteral(", "), Qt::SkipEmptyParts);
  if (keyColumns.isEmpty())
    raiseNoKey(tableName);
  // The target's keys are read a page at a time in key order, and the keys of a page are looked
  // up in the source by one statement: neither table is held whole.
  const QString keyList = keyColumns.join(QStringLiteral(", "));
  const QString pageTail = QStringLiteral(" order by ") + keyList + QStringLiteral(") where rownum <= ") +
                           QString::number(pruneRows);
  targetQuery.SQL().Add(QStringLiteral("select * from (select ") + keyList + QStringLiteral(" from ") +
                        tableName + pageTail);
  targetQuery.Execute();
  if (targetQuery.Eof())
    return;
  TOracleQuery nextPage;
  nextPage.SetSession(targetQuery.Session());
  BuildKeyCondition(tableName, nextPage);
  nextPage.SQL().Add(QStringLiteral("select * from (select ") + keyList + QStringLiteral(" from ") +
                     tableName + QStringLiteral(" where ") + afterKeyCondition(keyColumns) + pageTail);

  // A variable for each key column of each key of the first page (all of a small table's keys);
  // a shorter page leaves the rest NULL, which matches nothing, so that the text stays one.
  const int lookupRows = targetQuery.RowCount();
  sourceQuery.Clear();
  QStringList variables;
  QStringList alternatives;
  for (int row = 0; row < lookupRows; ++row) {
    QStringList terms;
    for (int k = 0; k < keyColumns.size(); ++k) {
      variables << QStringLiteral("R%1C%2").arg(row).arg(k);
      terms << keyColumns[k] + QStringLiteral(" = :") + variables.last();
      sourceQuery.DeclareVariable(variables.last(), targetQuery.FieldType(k));
    }
    alternatives << terms.join(QStringLiteral(" and "));
  }
  sourceQuery.SQL().Add(
      QStringLiteral("select ") + keyList + QStringLiteral(" from ") + tableName + QStringLiteral(" where ") +
      (keyColumns.size() == 1
           ? keyList + QStringLiteral(" in (:") + variables.join(QStringLiteral(", :")) + QLatin1Char(')')
           : anyOf(alternatives)));

  // A key column's value as the source holds it: a target's user id mapped back, and a record the
  // target holds under an id of its own read as the source's id of it.
  const TKeptIds keptIds(tableName, Form.Numbering, sourceQuery.Session(), targetQuery.Session());
  // The key columns that name a record of a table numbered apart, the table's own key included: a
  // target's id reads as the source's id of the same record, and one of a record the source lacks
  // reads as none, which no source row holds.
  QHash<QString, const TCPNumbering::TTable *> apart;
  {
    const auto addApart = [&apart](const QString &column, const TCPNumbering::TTable *numbering) {
      if (numbering && numbering->Kind == TCPNumbering::TKind::Apart)
        apart.insert(column.toUpper(), numbering);
    };
    const TCPNumbering::TTable *own =
        Form.Numbering.Decide(tableName, *sourceQuery.Session(), *targetQuery.Session());
    for (const TCPReference &reference : Form.Numbering.ReferencesOf(tableName, *targetQuery.Session()))
      if (keyColumns.contains(reference.Column, Qt::CaseInsensitive)) {
        const TCPNumbering::TTable *numbering =
            Form.Numbering.Decide(reference.ParentTable, *sourceQuery.Session(), *targetQuery.Session());
        if (numbering && numbering->KeyColumn == reference.ParentColumn)
          addApart(reference.Column, numbering);
      }
    if (own)
      addApart(own->KeyColumn, own);
  }
  const auto sourceValue = [this, &keptIds, &apart](const TOracleQuery &query, int index, bool target) {
    QVariant value = query.FieldIsNull(index) ? QVariant() : query.Field(index);
    const auto numbering = apart.constFind(query.FieldName(index).toUpper());
    if (target && !Form.UseDefaultUserId && isUserColumn(query.FieldName(index)) && !value.isNull())
      value = Form.ReverseGetEquivalentUser(query.FieldAsInteger(index));
    else if (target && numbering != apart.cend() && !value.isNull())
      value = (*numbering)->ToSource.value(CopyKeyText(value));
    else if (target)
      value = keptIds.toSource(query.FieldName(index), value);
    return value;
  };
  const auto keyOf = [&](const TOracleQuery &query, bool target) {
    QString key;
    for (int i = 0; i < query.FieldCount(); ++i)
      key += CopyKeyText(sourceValue(query, i, target)) + QLatin1Char('\x1F');
    return key;
  };
  TOracleQuery *page = &targetQuery;
  QList<QVariant> lastKey(keyColumns.size());
  for (;;) {
    qsizetype bound = 0;
    int pageCount = 0;
    for (; !page->Eof(); page->Next(), ++pageCount)
      for (int k = 0; k < keyColumns.size(); ++k) {
        sourceQuery.SetVariable(variables[bound++], sourceValue(*page, k, true));
        lastKey[k] = page->Field(k);
      }
    for (; bound < variables.size(); ++bound)
      sourceQuery.SetVariable(variables[bound], QVariant());
    sourceQuery.Execute();
    // Each source row matches at least one key of the page and each key at most one row (the
    // source's keys are unique), so as many rows as keys means every key of the page has its row.
    int found = 0;
    for (; !sourceQuery.Eof(); sourceQuery.Next())
      ++found;
    if (found < pageCount) {
      QSet<QString> sourceKeys;
      for (sourceQuery.Execute(); !sourceQuery.Eof(); sourceQuery.Next())
        sourceKeys.insert(keyOf(sourceQuery, false));
      // The page again, standing on each row that the source lacks to delete it.
      page->Execute();
      // A row of a record of the target's own, which holds the source's id of another record,
      // is none of the source's.
      // So is a row of a record of another table numbered apart that the source lacks: the record
      // stays the target's, with its rows, unless the copy of its own table prunes it.
      const QString pruned = bareTableName(tableName).toUpper();
      const auto ofOwnRecord = [&keptIds, &apart, &pruned](const TOracleQuery &query) {
        for (int i = 0; i < query.FieldCount(); ++i) {
          const QVariant value = query.FieldIsNull(i) ? QVariant() : query.Field(i);
          if (keptIds.ownRecord(query.FieldName(i), value))
            return true;
          const auto numbering = apart.constFind(query.FieldName(i).toUpper());
          if (numbering != apart.cend() && (*numbering)->Table != pruned && !value.isNull() &&
              !(*numbering)->ToSource.contains(CopyKeyText(value)))
            return true;
        }
        return false;
      };
      for (; !page->Eof(); page->Next())
        if (!sourceKeys.contains(keyOf(*page, true)) && !keptInPlaceOfSourceRow(tableName, *page) &&
            !ofOwnRecord(*page))
          DeleteTargetRow(tableName, *page);
    }
    if (pageCount < pruneRows)
      break;
    for (int k = 0; k < keyColumns.size(); ++k)
      nextPage.SetVariable(keyColumns[k], lastKey[k]);
    page = &nextPage;
    page->Execute();
    if (page->Eof())
      break;
  }
}

bool TCPGenericParam::keptInPlaceOfSourceRow(const QString &tableName, const TOracleQuery &targetKey) const
{
  const auto kept = FKeptRows.constFind(bareTableName(tableName).toUpper());
  if (kept == FKeptRows.cend())
    return false;
  QString key;
  for (int i = 0; i < targetKey.FieldCount(); ++i)
    key += CopyKeyText(targetKey.FieldIsNull(i) ? QVariant() : targetKey.Field(i)) + QLatin1Char('\x1F');
  return kept->contains(key);
}

void TCPGenericParam::DeleteTargetRow(const QString &tableName, TOracleQuery &targetQuery)
{
  TOracleQuery deleteQuery;
  deleteQuery.SetSession(targetQuery.Session());
  const QString keyCondition = BuildKeyCondition(tableName, deleteQuery);
  if (keyCondition.isEmpty())
    raiseNoKey(tableName);
  deleteQuery.SQL().Add(QStringLiteral("delete from ") + tableName + keyCondition);
  const auto setKey = [&targetQuery](TOracleQuery &query) {
    for (int i = 0; i < targetQuery.FieldCount(); ++i) {
      query.DeclareVariable(targetQuery.FieldName(i), targetQuery.FieldType(i));
      query.SetVariable(targetQuery.FieldName(i), targetQuery.Field(i));
    }
  };
  setKey(deleteQuery);
  TOracleQuery keyQuery;
  keyQuery.SetSession(targetQuery.Session());
  const QStringList ownedDeletes =
      ownedRowDeletes(tableName, ListKeyColumns(tableName, keyQuery), targetQuery.Session());
  // A printer's print job goes with it.
  std::optional<TPrinterQueue> printer;
  if (isPrinterTable(tableName) && targetQuery.FieldIndex(QStringLiteral("PRINTER_ID")) >= 0)
    printer = targetPrinter(targetQuery.Session(), targetQuery.Field(QStringLiteral("PRINTER_ID")));
  std::vector<TDeferredPrune::TKey> keys;
  for (int i = 0; i < targetQuery.FieldCount(); ++i)
    keys.push_back({targetQuery.FieldName(i), targetQuery.FieldType(i), targetQuery.Field(i)});
  // A record that rows without a key or scheduled jobs name is kept while they do: no key refuses
  // its delete.
  std::function<QString(TOracleSession &)> named;
  if (targetQuery.FieldCount() == 1) {
    TCPNumbering &numbering = Form.Numbering;
    const QString table = tableName;
    const QString keyColumn = targetQuery.FieldName(0);
    const QVariant id = targetQuery.Field(0);
    const QString describedKey = DescribeKey(targetQuery);
    named = [&numbering, table, keyColumn, id, describedKey](TOracleSession &target) {
      const QString by = numbering.NamedBy(table, keyColumn, id, target);
      if (by.isEmpty())
        return QString();
      return QStringLiteral("The target's row of %1 was kept: %2 names it.")
                 .arg(bareTableName(table).toUpper(), by) +
             lineBreak + describedKey;
    };
  }
  // What goes with the row once it is deleted, now or at the end of its section: its own rows (a
  // database may carry no key that takes them with it, and left under its id they would be taken
  // over by the next record of that id), and a printer's print job.
  TCPCopyContext &form = Form;
  const auto after = [&form, ownedDeletes, printer, keys](TOracleSession &target) {
    for (const QString &statement : ownedDeletes) {
      TOracleQuery ownedQuery;
      ownedQuery.SetSession(&target);
      ownedQuery.SQL().Add(statement);
      for (const TDeferredPrune::TKey &key : keys) {
        ownedQuery.DeclareVariable(key.Name, key.Type);
        ownedQuery.SetVariable(key.Name, key.Value);
      }
      ownedQuery.Execute();
    }
    if (printer) {
      const QString job = followPrintJob(&target, *printer, std::nullopt);
      if (!job.isEmpty())
        form.LogError(job);
    }
  };
  if (named) {
    const QString refusal = named(*targetQuery.Session());
    if (!refusal.isEmpty()) {
      // Rows the copies after this one write may leave it: the run asks again at the section's end.
      if (!Form.DeferPrune({deleteQuery.SQL().Text(), keys, refusal, after, named}))
        Form.LogError(refusal);
      return;
    }
  }
  try {
    deleteQuery.Execute();
  } catch (const EOracleError &e) {
    // The rows that name the row may leave it when the copies after this one run: the run tries
    // the delete again then, and tells the refusal only if it stands.
    if (e.ErrorCode() == OracleCode::ChildRecordFound) {
      TDeferredPrune prune{deleteQuery.SQL().Text(), keys, DeleteFailureText(deleteQuery, e), after, named};
      if (Form.DeferPrune(std::move(prune)))
        return;
    }
    ReportDeleteFailure(deleteQuery, e);
    return;
  }
  // Outside the try: the record is deleted, and a statement on what goes with it that fails fails
  // the copy.
  after(*targetQuery.Session());
}

TConstraint TCPGenericParam::FindConstraint(const QString &message) const
{
  const QString schema = QStringLiteral("DBADMIN.");
  const int start = message.indexOf(schema);
  if (start < 0)
    return {};
  const int nameStart = start + int(schema.size());
  const int end = message.indexOf(QLatin1Char(')'), nameStart);
  const QString name = message.mid(nameStart, end < 0 ? -1 : end - nameStart);
  for (const TDBConstraintRecord &record : Form.Constraints)
    if (record.ConstraintName == name)
      return {record.ConstraintName, record.TableName, record.ParentTableName};
  return {};
}

bool TCPGenericParam::IsAccountConstraint(const QString &constraintName)
{
  static const QSet<QString> names = {
      QStringLiteral("FK1DISTRIBUTION_GROUP_ACCOUNT"), QStringLiteral("FK1_INVOICE_FEE_TYPE"),
      QStringLiteral("FK1_INVOICE_TAX_TYPE"), QStringLiteral("FK2DISTRIBUTION_GROUP_ACCOUNT")};
  return names.contains(constraintName.toUpper());
}

void TCPGenericParam::ReportInsertFailure(TOracleQuery &query, const EOracleError &e)
{
  const TConstraint constraint = FindConstraint(e.Message());
  const QString reason =
      IsAccountConstraint(constraint.ConstraintName)
          ? QStringLiteral(" Acquisition Accounts need ") + QStringLiteral(" to be configured first! ")
          : constraint.ConstraintName + QStringLiteral(" constraint violated ");
  QString line = QStringLiteral("Unable to insert row into ") + constraint.TableName + lineBreak + reason +
                 lineBreak + DescribeKey(query);
  if (e.ErrorCode() == 1 && TargetQuery && TargetQuery->Session())
    line += describeKeptRow(constraint, query, *TargetQuery->Session());
  Form.LogError(line);
}

QString TCPGenericParam::describeKeptRow(const TConstraint &constraint, const TOracleQuery &sourceRow,
                                         TOracleSession &targetSession)
{
  // Rows are matched by their primary key only: a source row refused by another unique key of the
  // table meets the target's own row of the same values, which the line names by its key.
  if (constraint.TableName.isEmpty() || sourceRow.FieldCount() == 0)
    return QString();
  try {
    TOracleQuery columns;
    columns.SetSession(&targetSession);
    columns.SQL().Add(QStringLiteral(
        "select c.COLUMN_NAME from ALL_CONS_COLUMNS c, ALL_CONSTRAINTS k where k.CONSTRAINT_NAME = "
        ":ConstraintName and k.CONSTRAINT_TYPE = 'U' and c.CONSTRAINT_NAME = k.CONSTRAINT_NAME order by "
        "c.POSITION"));
    columns.DeclareVariable(QStringLiteral("ConstraintName"), otString);
    columns.SetVariable(QStringLiteral("ConstraintName"), constraint.ConstraintName);
    QStringList conditions;
    QStringList names;
    for (columns.Execute(); !columns.Eof(); columns.Next()) {
      const QString column = columns.FieldAsString(0);
      if (sourceRow.FieldIndex(column) < 0)
        return QString();
      names << column;
      conditions << column + QStringLiteral(" = :") + column;
    }
    if (names.isEmpty())
      return QString();
    TOracleQuery kept;
    kept.SetSession(&targetSession);
    const QString keyColumns = ListKeyColumns(constraint.TableName, kept);
    if (keyColumns.isEmpty())
      return QString();
    kept.Clear();
    kept.SQL().Add(QStringLiteral("select ") + keyColumns + QStringLiteral(", ") +
                   names.join(QStringLiteral(", ")) + QStringLiteral(" from ") + constraint.TableName +
                   QStringLiteral(" where ") + conditions.join(QStringLiteral(" and ")));
    for (const QString &column : names) {
      const int field = sourceRow.FieldIndex(column);
      kept.DeclareVariable(column, sourceRow.FieldType(field));
      kept.SetVariable(column, sourceRow.Field(field));
    }
    kept.Execute();
    if (kept.Eof())
      return QString();
    // The same record under the target's own key: a prune of the rows the source lacks keeps it.
    QString key;
    const qsizetype keyCount = keyColumns.count(QStringLiteral(", ")) + 1;
    for (int i = 0; i < keyCount; ++i)
      key += CopyKeyText(kept.FieldIsNull(i) ? QVariant() : kept.Field(i)) + QLatin1Char('\x1F');
    FKeptRows[bareTableName(constraint.TableName).toUpper()].insert(key);
    return lineBreak + QStringLiteral("The target holds its own row of the same ") +
           names.join(QStringLiteral(", ")) + QStringLiteral(":") + lineBreak + DescribeKey(kept);
  } catch (const EOracleError &) {
    // The description only adds to a failure line; the line is written without it.
    return QString();
  }
}

void TCPGenericParam::ReportDeleteFailure(TOracleQuery &query, const EOracleError &e)
{
  Form.LogError(DeleteFailureText(query, e));
}

QString TCPGenericParam::DeleteFailureText(TOracleQuery &query, const EOracleError &e)
{
  const TConstraint constraint = FindConstraint(e.Message());
  return QStringLiteral("Unable to drop row from ") + constraint.ParentTableName +
         QStringLiteral(" because child rows exist.") + lineBreak +
         DescribeRow(constraint.ParentTableName, query) + lineBreak + indent + QStringLiteral("UID:") +
         lineBreak + DescribeKey(query);
}

QString TCPGenericParam::DescribeKey(const TOracleQuery &query)
{
  QStringList lines;
  if (query.FieldCount() > 0) {
    // A system string that holds a password shows no more than a password column does.
    const int parameter = query.FieldIndex(QStringLiteral("PARAMETER_ID"));
    const bool passwordRow = query.FieldIndex(QStringLiteral("STRING_VALUE")) >= 0 && parameter >= 0 &&
                             isPasswordParameter(query.FieldAsInteger(parameter));
    for (int i = 0; i < query.FieldCount(); ++i) {
      const QString name = query.FieldName(i);
      lines << indent + name + QStringLiteral(": ") +
                   (isMasked(name, passwordRow) ? maskedValue : query.FieldAsString(i));
    }
  } else {
    for (int i = 0; i < query.VariableCount(); ++i) {
      const QString name = query.VariableName(i);
      lines << indent + name + QStringLiteral(": ") +
                   (isMasked(name, false) ? maskedValue : query.GetVariable(name).toString());
    }
  }
  return lines.join(lineBreak);
}

QString TCPGenericParam::DescribeRow(const QString &parentTableName, const TOracleQuery &query)
{
  // Without a parent table or its key there is no row to describe.
  if (parentTableName.isEmpty() || !query.Session())
    return QString();
  TOracleQuery rowQuery;
  rowQuery.SetSession(query.Session());
  try {
    const QString keyCondition = BuildKeyCondition(parentTableName, rowQuery);
    if (keyCondition.isEmpty())
      return QString();
    rowQuery.SQL().Add(QStringLiteral("Select * from ") + parentTableName + QStringLiteral(" ") +
                       keyCondition);
    for (int i = 0; i < rowQuery.VariableCount(); ++i) {
      const QString name = rowQuery.VariableName(i);
      if (query.FieldCount() > 0)
        rowQuery.SetVariable(name, query.FieldIndex(name) >= 0 ? query.Field(name) : QVariant());
      else if (i < query.VariableCount())
        rowQuery.SetVariable(name, query.GetVariable(query.VariableName(i)));
    }
    rowQuery.Execute();
  } catch (const EOracleError &) {
    // The description only adds to a failure line; the line is written without it.
    return QString();
  }
  if (rowQuery.Eof())
    return QString();
  QStringList lines;
  for (int i = 0; i < rowQuery.FieldCount(); ++i) {
    const QString name = rowQuery.FieldName(i).toUpper();
    if (name.contains(QLatin1String("NAME")) || name.contains(QLatin1String("DESCRIPTION")))
      lines << indent + rowQuery.FieldName(i) + QStringLiteral(": ") + rowQuery.FieldAsString(i);
  }
  return lines.join(lineBreak);
}

bool TCPGenericParam::targetInstitution(const TOracleQuery &sourceQuery, const QString &tableName,
                                        QVariant &institution)
{
  institution = nullable(sourceQuery, QStringLiteral("INSTITUTION_ID"));
  if (institution.isNull())
    return true;
  TOracleSession &target = *TargetQuery->Session();
  institution =
      Form.Numbering.Map(QStringLiteral("INSTITUTION"), institution, *SourceQuery->Session(), target);
  if (Form.Numbering.Holds(QStringLiteral("INSTITUTION"), QStringLiteral("INSTITUTION_ID"), institution,
                           target))
    return true;
  Form.LogError(
      QStringLiteral("A row of %1 was not copied: INSTITUTION_ID names INSTITUTION %2, which the target "
                     "does not hold.")
          .arg(tableName, sourceQuery.FieldAsString(QStringLiteral("INSTITUTION_ID"))) +
      lineBreak + DescribeKey(sourceQuery));
  return false;
}

void TCPGenericParam::CopyToggleRows(int parameterId, TOracleQuery &sourceQuery, TOracleQuery &targetQuery)
{
  sourceQuery.Clear();
  sourceQuery.SQL().Add(QStringLiteral("select * from system_toggle where parameter_id = :ParameterId"));
  sourceQuery.DeclareVariable(QStringLiteral("ParameterId"), otInteger);
  sourceQuery.SetVariable(QStringLiteral("ParameterId"), parameterId);
  sourceQuery.Execute();

  targetQuery.Clear();
  for (const char *name : {"ParameterId", "ToggleValue", "UserID", "InstitutionId"})
    targetQuery.DeclareVariable(QString::fromLatin1(name), otInteger);
  targetQuery.DeclareVariable(QStringLiteral("Timestamp"), otDate);
  for (; !sourceQuery.Eof(); sourceQuery.Next()) {
    targetQuery.SetVariable(QStringLiteral("ParameterId"), parameterId);
    targetQuery.SetVariable(QStringLiteral("ToggleValue"),
                            nullable(sourceQuery, QStringLiteral("TOGGLE_VALUE")));
    targetQuery.SetVariable(QStringLiteral("UserID"), userValue(sourceQuery, QStringLiteral("MODIFIED_BY")));
    targetQuery.SetVariable(QStringLiteral("Timestamp"), nullable(sourceQuery, QStringLiteral("TIMESTAMP")));
    const bool global = sourceQuery.FieldIsNull(QStringLiteral("INSTITUTION_ID"));
    QVariant institution;
    if (!targetInstitution(sourceQuery, QStringLiteral("SYSTEM_TOGGLE"), institution))
      continue;
    targetQuery.SetVariable(QStringLiteral("InstitutionId"), institution);
    targetQuery.SQL().SetText(QString::fromLatin1(global ? toggleGlobalBlock : toggleInstitutionBlock));
    try {
      targetQuery.Execute();
    } catch (const EOracleError &e) {
      ReportInsertFailure(sourceQuery, e);
    }
  }
}

// What the string and the numeric copy differ in.
struct TCPGenericParam::TValueRows {
  const char *table;
  const char *sourceSql;
  const char *block;
  const char *valueVariable;
  const char *valueColumn;
};

void TCPGenericParam::copyValueRows(const TValueRows &rows, int parameterId, TOracleQuery &sourceQuery,
                                    TOracleQuery &targetQuery)
{
  const QString parameter = QStringLiteral("Parameter");
  const QString modifiedBy = QStringLiteral("ModifiedBy");
  const QString institutionId = QStringLiteral("InstitutionId");
  sourceQuery.Clear();
  sourceQuery.SQL().Add(QString::fromLatin1(rows.sourceSql));
  sourceQuery.DeclareVariable(parameter, otInteger);
  sourceQuery.SetVariable(parameter, parameterId);
  sourceQuery.Execute();

  const QString valueVariable = QString::fromLatin1(rows.valueVariable);
  targetQuery.Clear();
  targetQuery.SQL().Add(QString::fromLatin1(rows.block));
  for (const QString &name : {parameter, modifiedBy, institutionId})
    targetQuery.DeclareVariable(name, otInteger);
  targetQuery.DeclareVariable(valueVariable, otString);
  targetQuery.SetVariable(parameter, parameterId);
  for (; !sourceQuery.Eof(); sourceQuery.Next()) {
    targetQuery.SetVariable(valueVariable, sourceQuery.FieldAsString(QString::fromLatin1(rows.valueColumn)));
    targetQuery.SetVariable(modifiedBy, userValue(sourceQuery, QStringLiteral("MODIFIED_BY")));
    QVariant institution;
    if (!targetInstitution(sourceQuery, QString::fromLatin1(rows.table), institution))
      continue;
    targetQuery.SetVariable(institutionId, institution);
    try {
      targetQuery.Execute();
    } catch (const EOracleError &e) {
      ReportInsertFailure(sourceQuery, e);
    }
  }
}

void TCPGenericParam::CopyStringRows(int parameterId, TOracleQuery &sourceQuery, TOracleQuery &targetQuery)
{
  copyValueRows({"SYSTEM_STRING", "select * from SYSTEM_STRING where parameter_id = :Parameter", stringBlock,
                 "StringValue", "STRING_VALUE"},
                parameterId, sourceQuery, targetQuery);
}

void TCPGenericParam::CopyNumericRows(int parameterId, TOracleQuery &sourceQuery, TOracleQuery &targetQuery)
{
  copyValueRows({"SYSTEM_NUMERIC", "select * from SYSTEM_NUMERIC where parameter_id = :Parameter",
                 numericBlock, "Value", "VALUE"},
                parameterId, sourceQuery, targetQuery);
}

void TCPGenericParam::copyParameter(TOracleSession &sourceSession, TOracleSession &targetSession,
                                    TRowsCopy rows, int parameterId)
{
  Form.SetMaxSteps(2);
  Form.LogParameterHeading(Name);
  openQueries(sourceSession, targetSession);
  try {
    Form.StepIt();
    (this->*rows)(parameterId, *SourceQuery, *TargetQuery);
    Form.StepIt();
  } catch (...) {
    closeQueries();
    throw;
  }
  closeQueries();
}

TCPSystemToggleParameter::TCPSystemToggleParameter(TCPCopyContext &form, const QString &name, int parameterId)
    : TCPGenericParam(form, name, QStringLiteral("SYSTEM_TOGGLE")), ParameterId(parameterId)
{}

void TCPSystemToggleParameter::Copy(TOracleSession &sourceSession, TOracleSession &targetSession)
{
  copyParameter(sourceSession, targetSession, &TCPGenericParam::CopyToggleRows, ParameterId);
}

TCPSystemStringParameter::TCPSystemStringParameter(TCPCopyContext &form, const QString &name, int parameterId)
    : TCPGenericParam(form, name, QStringLiteral("SYSTEM_STRING")), ParameterId(parameterId)
{}

void TCPSystemStringParameter::Copy(TOracleSession &sourceSession, TOracleSession &targetSession)
{
  copyParameter(sourceSession, targetSession, &TCPGenericParam::CopyStringRows, ParameterId);
}

TCPSystemNumericParameter::TCPSystemNumericParameter(TCPCopyContext &form, const QString &name,
                                                     int parameterId)
    : TCPGenericParam(form, name, QStringLiteral("SYSTEM_NUMERIC")), ParameterId(parameterId)
{}

void TCPSystemNumericParameter::Copy(TOracleSession &sourceSession, TOracleSession &targetSession)
{
  copyParameter(sourceSession, targetSession, &TCPGenericParam::CopyNumericRows, ParameterId);
}
