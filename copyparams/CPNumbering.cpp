/*
 * Works out, table by table, whether the source and target databases gave the same records the
 * same ids, and turns a source id into the target's. Decide pairs both databases' rows by their
 * identity columns and keeps the verdict in FTables; Map and TargetId answer from it and record
 * the new ids they draw there. References from the target's dictionary, joined by a fixed list,
 * let identities that hold other tables' ids compare and let NamedBy find rows naming a record
 * without a foreign key. Clear must come before work on another pair of databases.
 */
#include "copyparams/CPNumbering.h"

#include "copyparams/CPCopyContext.h"
#include "core/JobScheduleServices.h"
#include "platform/oracle/OracleError.h"
#include "platform/oracle/Session.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace {

const QString lineBreak = QStringLiteral("\r\n");

// Cuts off a schema prefix and folds the case, the form the caches and lists here are keyed by:
// "circ.Item_Status" gives ITEM_STATUS. Without a dot lastIndexOf answers -1, so mid starts at 0
// and keeps the whole name.
QString bareName(const QString &tableName)
{
  return tableName.mid(tableName.lastIndexOf(QLatin1Char('.')) + 1).trimmed().toUpper();
}

// What tells a record of the table from another, the same in every database: its code or name,
// with the institution or location it belongs to.
const QHash<QString, QStringList> &identities()
{
  // Built once, on the first call. A table missing from the list has an empty identity, which
  // makes decide give up on it, so its rows keep their source ids. Some columns hold ids of other
  // records, as INSTITUTION_ID does; readIdentities translates those where the parent table is
  // numbered apart.
  static const QHash<QString, QStringList> columns = [] {
    const std::pair<const char *, const char *> list[] = {
        {"NON_PARAM_SHELF_LOCATION", "NAME"},
        {"AUTO_HOLDINGS_CALL_NUMBER", "LOCATION_ID PREFIX"},
        {"ASR_PRINTER", "NAME"},
        {"REQUEST_SLIP_CODE", "CODE_TEXT"},
        {"ASR_CANCEL_REASON", "CODE"},
        {"ACQ_ADDRESS", "INSTITUTION_ID LIBRARY_ID"},
        {"INSTITUTION", "INSTITUTION_SYMBOL"},
        {"INSTITUTION_IPS", "INSTITUTION_ID START_IP END_IP"},
        {"INSTITUTION_DENY_IPS", "INSTITUTION_ID START_IP END_IP"},
        {"ISO_COUNTRY_CODE", "ISO_COUNTRY_CODE"},
        {"LC_COUNTRY_CODE", "LC_COUNTRY_CODE"},
        {"ISSN_CENTER_CODES", "ISSN_CENTER_CODE"},
        {"LANGUAGE_CODE", "LANGUAGE_CODE"},
        {"CATEGORY_MERGE_RULE", "INCOMING_CATEGORY EXISTING_CATEGORY"},
        {"ITEM_STATUS", "STATUS_CODE INSTITUTION_ID"},
        {"POSTAL_CODE", "CODE CITY"},
        {"DELETION_REASON", "CODE"},
        {"PARTICIPANT_GROUP", "GROUP_NAME"},
        {"BINDING_TYPE", "NAME"},
        {"BINDING_ATTRIBUTE", "NAME"},
        {"BINDING_SIZE", "NAME"},
        {"BINDING_COLOR", "NAME"},
        {"ISBN_BOOK_INDUSTRY", "CODE"},
        {"ISBN_COUNTRY_CODE", "CODE"},
        {"ISBN_PUBLISHER_ID_RANGE", "ISBN_BOOK_INDUSTRY_ID ISBN_COUNTRY_CODE_ID START_ID"},
        {"USER_TEMPLATE", "TEMPLATE_NAME"},
        {"CLOSED_DATE_CATEGORY", "NAME INSTITUTION_ID"},
        {"LIBRARY_HOURS_CATEGORY", "NAME INSTITUTION_ID"},
        {"CALENDAR", "NAME INSTITUTION_ID"},
        {"JOB_SCHEDULE", "COMMAND COMMAND_ARGUMENTS"},
        {"LIBRARY_DATE_CATEGORY", "LOCATION_ID NAME"},
        {"ITEM_CLASS_GROUP", "NAME"},
        {"FINE_CODE", "DESCRIPTION"},
        {"PATRON_FEE_ADJUST_REASON", "REASON"},
        {"READING_PROGRAM_NOMINATOR", "NOMINATOR_CODE"},
        {"PATRON_DISTRICT", "CODE"},
        {"DEPARTMENT", "CODE"},
        {"COLLEGE", "CODE"},
        {"COURSE", "CODE"},
        {"TUTOR", "CODE"},
        {"UNIVERSITY_CARD_CATEGORY", "CODE"},
        {"TARVELIN_GROUP", "CODE"},
        {"HEALTH_CARE_STATUS", "CODE"},
        {"SELVAR_VIEW", "TYPE INSTITUTION_ID"},
        {"COLLECTION_CODE_GROUP", "NAME"},
        {"COLLECTION_CODE", "COLLECTION_CODE"},
        {"ITEM_CALL_NUMBER_INCREMENT", "LOCATION_ID PREFIX SUFFIX"},
        {"SUBJECT_THESAURUS", "NAME"},
        {"PO_ENRICHED_TYPE", "DESCRIPTION"},
        {"CONDITION_CODE", "CONDITION INSTITUTION_ID"},
        {"PO_SUBJECT_CODE", "SUBJECT INSTITUTION_ID"},
        {"PAYMENT_METHOD", "PAYMENT_METHOD_NAME INSTITUTION_ID"},
        {"SHIPPING_METHOD", "METHOD_NAME"},
        {"PURCHASE_REQUEST_CAT", "CATEGORY_NAME INSTITUTION_ID"},
        {"PO_PREFIX", "PREFIX INSTITUTION_ID"},
        {"PURCHASE_REQUEST_STATUS", "PURCHASE_REQUEST_STATUS_CODE INSTITUTION_ID"},
        {"READER_SUGGESTION_STATUS", "STATUS INSTITUTION_ID"},
        {"INVOICE_SAP", "SAP_CODE INSTITUTION_ID"},
        {"PAYMENT_SAP", "SAP_CODE INSTITUTION_ID"},
        {"CREDIT_SAP", "SAP_CODE INSTITUTION_ID"},
        {"PURCHASE_REQUEST_GROUP", "PURCHASE_REQUEST_GROUP INSTITUTION_ID"},
        {"PO_STATUS", "PO_STATUS_CODE INSTITUTION_ID"},
        {"INVOICE_STATUS", "INVOICE_STATUS_CODE INSTITUTION_ID"},
        {"CREDIT_STATUS", "CREDIT_STATUS_CODE INSTITUTION_ID"},
        {"PAYMENT_STATUS", "PAYMENT_STATUS_CODE INSTITUTION_ID"},
        {"RECEIPT_STATUS", "RECEIPT_STATUS_CODE INSTITUTION_ID"},
        {"FISCAL_YEAR", "FISCAL_YEAR INSTITUTION_ID"},
        {"INVOICE_FEE_TYPE", "DESCRIPTION IS_HEADER_FEE INSTITUTION_ID"},
        {"EDI_NOTE_CODE", "EDI_CODE CODE_QUALIFIER"},
        {"SOURCE_OF_SELECTION", "SOURCE_OF_SELECTION INSTITUTION_ID"},
        {"PO_ENRICHED_VALUE", "PO_ENRICHED_TYPE_ID CODE"},
        {"INVOICE_TAX_TYPE", "TAX_NAME INSTITUTION_ID"},
        {"DISTRIBUTION_GROUP", "GROUP_NAME INSTITUTION_ID"},
        {"NATURE_OF_CONTENTS", "CODE"},
        {"ASR_PROCESSING_PATTERN", "PATTERN_NAME"},
        {"ASR_ROUTE", "STACK_ID READING_ROOM_ID"},
        {"ASR_JOURNEY_LEG", "START_LOCATION_ID END_LOCATION_ID"},
        {"READING_ROOM_SEAT", "LOCATION_ID SEAT_NAME"},
        // Numbered by each database without a sequence: staff groups and record states take the
        // highest id plus one, fund accounts are numbered by the acquisitions module.
        {"GROUPS", "GROUP_NAME INSTITUTION_ID"},
        {"RECORD_STATE", "NAME"},
        {"FUND_ACCOUNT", "ACCOUNT_NAME FISCAL_YEAR_ID"},
    };
    QHash<QString, QStringList> byTable;
    // A blank separates the columns, so "LOCATION_ID PREFIX" becomes two. Their order matters
    // later: readIdentities selects them in it and takes field i of a row as column i - 1 of the
    // identity.
    for (const auto &[table, identity] : list)
      byTable.insert(QString::fromLatin1(table), QString::fromLatin1(identity).split(QLatin1Char(' ')));
    return byTable;
  }();
  return columns;
}

// The tables whose rows the copy matches otherwise: staff users by name, system parameters by
// parameter and institution.
bool matchedOtherwise(const QString &table)
{
  // Looked up by the bare upper-case name. For these tables decide answers null, so Map hands
  // their ids back unchanged.
  static const QSet<QString> tables{QStringLiteral("USERS"), QStringLiteral("SYSTEM_TOGGLE"),
                                    QStringLiteral("SYSTEM_NUMERIC"), QStringLiteral("SYSTEM_STRING")};
  return tables.contains(table);
}

// The columns that name a record without a key, and what they hold for none. A location's default
// item classes and reserve location keep 0, a location-item rule's calendar -1; a pattern's
// timetable goes with it; a cancel reason names a status by its code.
const std::vector<TCPReference> &unkeyedReferences()
{
  static const std::vector<TCPReference> references = [] {
    std::vector<TCPReference> list;
    // The parent column need not be the parent's key, and the value for none is kept as text
    // whatever the type of the column. An owned reference is passed over by NamedBy, because such
    // a row goes with the record it names.
    const auto add = [&list](const char *table, const char *column, const char *parent,
                             const char *parentColumn, const char *none, bool owned = false) {
      TCPReference reference;
      reference.Table = QString::fromLatin1(table);
      reference.Column = QString::fromLatin1(column);
      reference.ParentTable = QString::fromLatin1(parent);
      reference.ParentColumn = QString::fromLatin1(parentColumn);
      reference.None = QString::fromLatin1(none);
      reference.Owned = owned;
      list.push_back(reference);
    };
    add("LOCATION_ITEM", "CALENDAR_ID", "CALENDAR", "CALENDAR_ID", "-1");
    add("LOCATION_VALUES", "DEFAULT_ITEM_CLASS", "ITEM_CLASS", "ITEM_CLASS_ID", "0");
    add("LOCATION_VALUES", "DEFAULT_RESERVE_ITEM_CLASS", "ITEM_CLASS", "ITEM_CLASS_ID", "0");
    add("LOCATION_VALUES", "DEFAULT_RESERVE_LOCATION", "LOCATION", "LOCATION_ID", "0");
    add("ASR_PROCESSING_SCHEDULE", "PATTERN_ID", "ASR_PROCESSING_PATTERN", "PATTERN_ID", "NULL", true);
    // A cancel reason names a status by its code.
    add("ASR_CANCEL_REASON", "ITEM_STATUS_CODE", "ITEM_STATUS", "STATUS_CODE", "NULL");
    // A user's, a user template's and a group's primary group keep 0 for none.
    add("USERS", "PRIMARY_GROUP", "GROUPS", "GROUP_ID", "0");
    add("USER_TEMPLATE", "PRIMARY_GROUP", "GROUPS", "GROUP_ID", "0");
    add("GROUPS", "PRIMARY_GROUP", "GROUPS", "GROUP_ID", "0");
    // A fund account's parent account.
    add("FUND_ACCOUNT", "PARENT_INTER_ACCT_ID", "FUND_ACCOUNT", "INTERNAL_ACCT_ID", "NULL");
    return list;
  }();
  return references;
}

// The jobs of the schedule that name a record in their arguments: the automatic check-ins an item
// class by its id, the cancelling of expired stack requests a location by its id after "-l".
struct TJobReference {
  // Held by reference, so the string it is bound to must live as long as the table of jobs.
  const QString &command;
  const char *parentTable;
  const char *parentColumn;
  // The condition on COMMAND_ARGUMENTS of a job naming the record of :Id, and the record's id in a
  // job's arguments.
  const char *condition;
  // The first capture must be the record's id, as MissingJobRecord reads it from there. The
  // pattern runs on the arguments with a blank added at the end.
  const char *pattern;
};

// The condition finds jobs by a known id in SQL, the pattern takes the id out of one job's
// arguments, so the two must accept the same form. The blank required after the digits keeps
// location 12 from matching "-l123".
const TJobReference jobReferences[] = {
    {JobCommand::AutoCheckins, "ITEM_CLASS", "ITEM_CLASS_ID", "trim(COMMAND_ARGUMENTS) = :Id",
     "^\\s*(\\d+)\\s*$"},
    {JobCommand::CancelExpiredStackRequests, "LOCATION", "LOCATION_ID",
     "COMMAND_ARGUMENTS || ' ' like :Named", "\\s-l(\\d+)\\s"},
};

// Joins the values into one hash key. The separator after each value keeps the columns apart: "A",
// "BC" and "AB", "C" would otherwise run together into texts that are hard to tell from one
// another.
QString identityText(const QList<QVariant> &values)
{
  QString text;
  for (const QVariant &value : values)
    text += CopyKeyText(value) + QLatin1Char('\x1F');
  return text;
}

// For the log only; comparisons go through identityText, which also tells a number from a text of
// the same digits.
QString shown(const QList<QVariant> &values)
{
  QStringList texts;
  for (const QVariant &value : values)
    texts << (value.isNull() ? QStringLiteral("(none)") : value.toString());
  return texts.join(QStringLiteral(" / "));
}

} // namespace

// Gives values a text that serves as hash key, led by a letter for the kind of value: the integer
// 5 and the double 5.0 both give n5, the text "5" gives s5. The letter must stay a single
// character, because TargetId and the log of differing records drop it with mid(1) to get the
// number back.
QString CopyKeyText(const QVariant &value)
{
  switch (value.typeId()) {
  case QMetaType::Int:
  case QMetaType::LongLong:
  case QMetaType::Double: {
    // A whole number is written as one (the common key, and much cheaper than a double's digits).
    const double number = value.toDouble();
    // Below 9e15 a double still holds whole numbers exactly, so the cast to qint64 loses nothing.
    // Larger or broken numbers fall through to 17 digits, enough to tell two different doubles
    // apart.
    if (number == std::trunc(number) && std::abs(number) < 9e15)
      return QStringLiteral("n") + QString::number(qint64(number));
    return QStringLiteral("n") + QString::number(number, 'g', 17);
  }
  case QMetaType::QDateTime:
    return QStringLiteral("d") + value.toDateTime().toString(Qt::ISODateWithMs);
  default:
    // A null cannot be confused with the text "null", which becomes "snull".
    return value.isNull() ? QStringLiteral("null") : QStringLiteral("s") + value.toString();
  }
}

QStringList TCPNumbering::Identity(const QString &tableName)
{
  return identities().value(bareName(tableName));
}

const std::vector<TCPReference> &TCPNumbering::UnkeyedReferences()
{
  return unkeyedReferences();
}

// Drops the verdicts together with the ids drawn for new records, so the same source record would
// be given another id afterwards. Pointers that Decide handed out are dead after this, since
// FTables owns the tables.
void TCPNumbering::Clear()
{
  FTables.clear();
  FDeciding.clear();
  FReferencesRead = false;
  FReferences.clear();
}

// Fills FReferences once from three sources: foreign keys of one column, INSTITUTION_ID columns
// without such a key, and the fixed list. The set of keyed columns keeps a column with a foreign
// key from being entered again by the other two.
void TCPNumbering::loadReferences(TOracleSession &target)
{
  if (FReferencesRead)
    return;
  // Set before the reading, so a dictionary that fails is not asked again until Clear.
  FReferencesRead = true;
  FReferences.clear();
  QSet<QString> keyed;
  try {
    TOracleQuery query;
    query.SetSession(&target);
    query.SQL().Add(QStringLiteral(
        "select c.CONSTRAINT_NAME, c.TABLE_NAME, cc.COLUMN_NAME, p.TABLE_NAME, pc.COLUMN_NAME from "
        "ALL_CONSTRAINTS c, ALL_CONS_COLUMNS cc, ALL_CONSTRAINTS p, ALL_CONS_COLUMNS pc where "
        "c.CONSTRAINT_TYPE = 'R' and cc.CONSTRAINT_NAME = c.CONSTRAINT_NAME and p.CONSTRAINT_NAME = "
        "c.R_CONSTRAINT_NAME and pc.CONSTRAINT_NAME = p.CONSTRAINT_NAME order by 1"));
    // Counts the rows the join gives for a constraint. A key of two columns is joined to both
    // parent columns and gives 2 x 2 = 4 rows, a key of one column gives 1. The count is known
    // only after the last row, which is why the references are gathered first and filtered in a
    // second pass.
    QHash<QString, int> columnsOf;
    std::vector<std::pair<QString, TCPReference>> all;
    for (query.Execute(); !query.Eof(); query.Next()) {
      TCPReference reference;
      reference.Table = query.FieldAsString(1).toUpper();
      reference.Column = query.FieldAsString(2).toUpper();
      reference.ParentTable = query.FieldAsString(3).toUpper();
      reference.ParentColumn = query.FieldAsString(4).toUpper();
      reference.Keyed = true;
      ++columnsOf[query.FieldAsString(0)];
      all.emplace_back(query.FieldAsString(0), reference);
    }
    // A key of several columns (with its parent's several) names no record by one column.
    for (const auto &[constraint, reference] : all)
      if (columnsOf.value(constraint) == 1) {
        FReferences.push_back(reference);
        keyed.insert(reference.Table + u'.' + reference.Column);
      }
    // Every institution id names an institution, by a key or not.
    query.Clear();
    // INSTITUTION itself is left out because there the column is the record's own id, not a
    // reference.
    query.SQL().Add(QStringLiteral("select distinct TABLE_NAME from ALL_TAB_COLUMNS where COLUMN_NAME = "
                                   "'INSTITUTION_ID' and TABLE_NAME <> 'INSTITUTION'"));
    for (query.Execute(); !query.Eof(); query.Next()) {
      const QString table = query.FieldAsString(0).toUpper();
      if (keyed.contains(table + QStringLiteral(".INSTITUTION_ID")))
        continue;
      TCPReference reference;
      reference.Table = table;
      reference.Column = QStringLiteral("INSTITUTION_ID");
      reference.ParentTable = QStringLiteral("INSTITUTION");
      reference.ParentColumn = QStringLiteral("INSTITUTION_ID");
      FReferences.push_back(reference);
    }
  } catch (const EOracleError &) {
    // A dictionary that cannot be read names nothing but the columns below.
  }
  // Stands outside the try, so these references are there even when the dictionary could not be
  // read. One that the target does enforce by a foreign key was entered above as keyed and is
  // skipped here.
  for (const TCPReference &reference : unkeyedReferences())
    if (!keyed.contains(reference.Table + u'.' + reference.Column))
      FReferences.push_back(reference);
}

// Answers the references that rows of this table hold, not those that point to it. The list is a
// copy, so it stays usable whatever happens to FReferences later.
std::vector<TCPReference> TCPNumbering::ReferencesOf(const QString &tableName, TOracleSession &target)
{
  loadReferences(target);
  const QString bare = bareName(tableName);
  std::vector<TCPReference> references;
  for (const TCPReference &reference : FReferences)
    if (reference.Table == bare)
      references.push_back(reference);
  return references;
}

// Table and column become part of the statement's text, as Oracle binds values but not names; the
// table may carry its schema. An error, such as a table the target lacks, goes to the caller.
bool TCPNumbering::Holds(const QString &tableName, const QString &column, const QVariant &value,
                         TOracleSession &target)
{
  TOracleQuery query;
  query.SetSession(&target);
  query.SQL().Add(QStringLiteral("select count(*) from ") + tableName + QStringLiteral(" where ") + column +
                  QStringLiteral(" = :Id"));
  query.DeclareVariable(QStringLiteral("Id"), value.typeId() == QMetaType::QString ? otString : otFloat);
  query.SetVariable(QStringLiteral("Id"), value);
  query.Execute();
  return query.FieldAsInteger(0) > 0;
}

// Lists where the target names the record of this id without a foreign key, as "TABLE.COLUMN"
// entries and job names, or gives an empty text when nothing does. Keyed references are left to
// the database's own constraints. For INSTITUTION this runs one count for each table whose
// INSTITUTION_ID has no key.
QString TCPNumbering::NamedBy(const QString &tableName, const QString &keyColumn, const QVariant &id,
                              TOracleSession &target)
{
  loadReferences(target);
  const QString bare = bareName(tableName);
  QStringList naming;
  for (const TCPReference &reference : FReferences) {
    if (reference.Keyed || reference.Owned || reference.ParentTable != bare)
      continue;
    TOracleQuery query;
    query.SetSession(&target);
    // A row that names the record by another of its columns than its key (a status by its code).
    const QString named = reference.ParentColumn == keyColumn.toUpper()
                              ? QStringLiteral(":Id")
                              : QStringLiteral("(select %1 from %2 where %3 = :Id)")
                                    .arg(reference.ParentColumn, reference.ParentTable, keyColumn);
    query.SQL().Add(QStringLiteral("select count(*) from ") + reference.Table + QStringLiteral(" where ") +
                    reference.Column + QStringLiteral(" = ") + named);
    query.DeclareVariable(QStringLiteral("Id"), id.typeId() == QMetaType::QString ? otString : otFloat);
    query.SetVariable(QStringLiteral("Id"), id);
    try {
      query.Execute();
    } catch (const EOracleError &) {
      // A table or column the target lacks names nothing.
      continue;
    }
    if (query.FieldAsInteger(0) > 0)
      naming << reference.Table + u'.' + reference.Column;
  }
  for (const TJobReference &job : jobReferences) {
    if (bare != QLatin1String(job.parentTable))
      continue;
    TOracleQuery query;
    query.SetSession(&target);
    query.SQL().Add(QStringLiteral("select count(*) from JOB_SCHEDULE where COMMAND = :Command and ") +
                    QString::fromLatin1(job.condition));
    query.DeclareVariable(QStringLiteral("Command"), otString);
    query.SetVariable(QStringLiteral("Command"), job.command);
    // The condition's own text decides which variable is declared, since Oracle refuses to bind a
    // name the statement does not contain.
    const bool like = QByteArray(job.condition).contains(":Named");
    const QString variable = like ? QStringLiteral("Named") : QStringLiteral("Id");
    // Bound as text even for a numeric id: compared with a number, Oracle would convert the
    // arguments to numbers and fail on those that are not. Id 12 is bound as "12" or as "% -l12
    // %".
    query.DeclareVariable(variable, otString);
    query.SetVariable(variable, like ? QStringLiteral("% -l%1 %").arg(id.toString()) : id.toString());
    query.Execute();
    if (query.FieldAsInteger(0) > 0)
      naming << QStringLiteral("JOB_SCHEDULE (%1)").arg(job.command.trimmed());
  }
  return naming.join(QStringLiteral(", "));
}

// Tells which record a job's arguments name that the target lacks, for example "ITEM_CLASS 45" for
// an automatic check-in with the arguments " 45 ". An empty answer covers three cases: the record
// is there, the command names no record, or the arguments do not have the expected form.
QString TCPNumbering::MissingJobRecord(const QString &command, const QString &arguments,
                                       TOracleSession &target)
{
  for (const TJobReference &job : jobReferences) {
    if (command != job.command)
      continue;
    const QRegularExpression pattern(QString::fromLatin1(job.pattern));
    // The added blank lets an id at the very end of the arguments match, as the pattern for "-l"
    // asks for white space after the digits.
    const QRegularExpressionMatch match = pattern.match(arguments + u' ');
    if (!match.hasMatch())
      continue;
    const QVariant id = match.captured(1).toLongLong();
    if (!Holds(QString::fromLatin1(job.parentTable), QString::fromLatin1(job.parentColumn), id, target))
      return QStringLiteral("%1 %2").arg(QLatin1String(job.parentTable), id.toString());
  }
  return QString();
}

// Answers the cached verdict, or null for a table whose rows keep their ids. Null verdicts are
// cached too, so the dictionary is read once per table. The pointer holds until Clear: FTables
// keeps each table behind a unique_ptr, so adding others while decisions nest does not move it.
const TCPNumbering::TTable *TCPNumbering::Decide(const QString &tableName, TOracleSession &source,
                                                 TOracleSession &target)
{
  const QString bare = bareName(tableName);
  const auto found = FTables.find(bare);
  if (found != FTables.end())
    return found->second.get();
  // A table whose identity names a record of its own is decided once: no decision waits on itself.
  if (FDeciding.contains(bare))
    return nullptr;
  // Marks the table while decide runs, because decide may come back here through readIdentities
  // for a parent table. If two identities name each other, the inner call gets null without
  // caching it, and that column is compared by its raw ids.
  FDeciding.insert(bare);
  std::unique_ptr<TTable> decided;
  try {
    decided = decide(tableName, source, target);
  } catch (const EOracleError &) {
    // A table either database lacks, or lacks a column of: its rows are copied by their ids.
    decided.reset();
  }
  FDeciding.remove(bare);
  return FTables.emplace(bare, std::move(decided)).first->second.get();
}

// Maps each row's id, as key text, to its identity values in the order of table.Identity. When ids
// is given it also keeps the ids as read, because the key text cannot be bound or stored as an id.
QHash<QString, QList<QVariant>> TCPNumbering::readIdentities(const TTable &table, const QString &queryTable,
                                                             TOracleSession &session, bool source,
                                                             TOracleSession &sourceSession,
                                                             TOracleSession &target,
                                                             QHash<QString, QVariant> *ids)
{
  // A value of the identity that names a record of another table numbered apart reads as the
  // target's id of that record, so that both databases' identities compare.
  std::vector<const TTable *> parents(size_t(table.Identity.size()), nullptr);
  // Only the source side is translated; the target's values already are target ids. If the
  // source's institution 3 is the target's 8, a source row of institution 3 is read as 8 and can
  // meet its counterpart.
  if (source)
    for (const TCPReference &reference : ReferencesOf(table.Table, target)) {
      const qsizetype index = table.Identity.indexOf(reference.Column);
      if (index < 0 || reference.ParentTable == table.Table)
        continue;
      const TTable *parent = Decide(reference.ParentTable, sourceSession, target);
      // ToTarget holds ids of the parent's key column, so a reference by another column, such as a
      // code, must not be looked up in it.
      if (parent && parent->Kind == TKind::Apart && parent->KeyColumn == reference.ParentColumn)
        parents[size_t(index)] = parent;
    }
  TOracleQuery query;
  query.SetSession(&session);
  query.SQL().Add(QStringLiteral("select ") + table.KeyColumn + QStringLiteral(", ") +
                  table.Identity.join(QStringLiteral(", ")) + QStringLiteral(" from ") + queryTable);
  QHash<QString, QList<QVariant>> rows;
  for (query.Execute(); !query.Eof(); query.Next()) {
    QList<QVariant> values;
    for (int i = 1; i < query.FieldCount(); ++i) {
      // A null becomes a variant without a type. CopyKeyText tests for null only outside its
      // number and date cases, so a typed null number would be written n0, like a real zero.
      QVariant value = query.FieldIsNull(i) ? QVariant() : query.Field(i);
      // A parent the target lacks has no target id yet. The marker text put in its place equals no
      // id of the target, so the row is taken as one the target lacks too, while two rows of the
      // same new parent still share that value.
      if (const TTable *parent = parents[size_t(i - 1)]; parent && !value.isNull())
        value = parent->ToTarget.value(CopyKeyText(value), QStringLiteral("\x1Fnew ") + value.toString());
      values << value;
    }
    const QVariant id = query.Field(0);
    rows.insert(CopyKeyText(id), values);
    if (ids)
      ids->insert(CopyKeyText(id), id);
  }
  return rows;
}

// Gives null, meaning the ids are kept, unless the table has a listed identity, a primary key of
// one numeric column, and either a sequence feeding that key or a reference naming it. After these
// checks it reads both databases and lets the majority of the paired records decide the kind.
std::unique_ptr<TCPNumbering::TTable> TCPNumbering::decide(const QString &tableName, TOracleSession &source,
                                                           TOracleSession &target)
{
  auto table = std::make_unique<TTable>();
  table->Table = bareName(tableName);
  if (matchedOtherwise(table->Table))
    return nullptr;
  table->Identity = Identity(table->Table);
  if (table->Identity.isEmpty())
    return nullptr;
  TOracleQuery query;
  query.SetSession(&target);
  // The table's key: one numeric column.
  query.SQL().Add(QStringLiteral(
      "select i.column_name, c.data_type from all_ind_columns i, all_tab_columns c where i.table_name = "
      ":TableName and i.index_name = (select constraint_name from all_constraints where table_name = "
      ":TableName and constraint_type = 'P') and c.table_name = i.table_name and c.column_name = "
      "i.column_name"));
  query.DeclareVariable(QStringLiteral("TableName"), otString);
  query.SetVariable(QStringLiteral("TableName"), table->Table);
  query.Execute();
  if (query.Eof() || !query.FieldAsString(1).toUpper().startsWith(QLatin1String("NUMBER")))
    return nullptr;
  const QString fed = query.FieldAsString(0).toUpper();
  // A second row means a key of several columns, which has no single id to map.
  query.Next();
  if (!query.Eof())
    return nullptr;
  // The database draws the ids from a sequence of the schema, or hands them out itself (the
  // highest plus one, or another program of the library system) for records that other rows name.
  query.Clear();
  query.SQL().Add(QStringLiteral(
      "select SEQUENCE_NAME, COLUMN_NAME from QUARNELL_SEQUENCE_COLUMN where TABLE_NAME = :TableName"));
  query.DeclareVariable(QStringLiteral("TableName"), otString);
  query.SetVariable(QStringLiteral("TableName"), table->Table);
  query.Execute();
  if (!query.Eof()) {
    // A sequence that feeds some other column says nothing about how the key is numbered.
    if (query.FieldAsString(1).toUpper() != fed)
      return nullptr;
    table->Sequence = query.FieldAsString(0).toUpper();
  } else {
    // The comma makes sure the references are loaded before FReferences is searched. Without a
    // sequence the table goes on only if some reference names its key: GROUPS does when its key is
    // GROUP_ID, through the primary group of USERS.
    const std::vector<TCPReference> &all = (loadReferences(target), FReferences);
    if (std::none_of(all.begin(), all.end(), [&](const TCPReference &reference) {
          return reference.ParentTable == table->Table && reference.ParentColumn == fed;
        }))
      return nullptr;
  }
  table->KeyColumn = fed;
  // A schema's table is read by the name the copy gives it.
  const QString queryTable = bareName(tableName) == tableName.trimmed().toUpper() ? table->Table : tableName;
  QHash<QString, QVariant> sourceIds, targetIds;
  const QHash<QString, QList<QVariant>> sourceRows =
      readIdentities(*table, queryTable, source, true, source, target, &sourceIds);
  const QHash<QString, QList<QVariant>> targetRows =
      readIdentities(*table, queryTable, target, false, source, target, &targetIds);
  // The ids taken in the target before the copy; TargetId keeps new ids clear of them.
  for (auto it = targetIds.cbegin(); it != targetIds.cend(); ++it)
    table->TargetIds.insert(it.key());
  for (auto it = sourceRows.cbegin(); it != sourceRows.cend(); ++it)
    table->FSourceNames.insert(it.key(), shown(it.value()));
  // The ids of each identity in either database; an identity held twice in one tells nothing.
  QHash<QString, QStringList> sourceByIdentity, targetByIdentity;
  for (auto it = sourceRows.cbegin(); it != sourceRows.cend(); ++it)
    sourceByIdentity[identityText(it.value())] << it.key();
  for (auto it = targetRows.cbegin(); it != targetRows.cend(); ++it)
    targetByIdentity[identityText(it.value())] << it.key();
  int same = 0;
  int other = 0;
  QHash<QString, QString> matched;
  // Source records 1 A, 2 B, 3 C against the target's 1 A, 5 B, 6 C give same = 1 and other = 2.
  // The table is then numbered apart, with 1 going to 1, 2 to 5 and 3 to 6.
  for (auto it = sourceByIdentity.cbegin(); it != sourceByIdentity.cend(); ++it) {
    const QStringList held = targetByIdentity.value(it.key());
    if (it.value().size() != 1 || held.size() != 1)
      continue;
    matched.insert(it.value().first(), held.first());
    if (it.value().first() == held.first())
      ++same;
    else
      ++other;
  }
  const QString identity = table->Identity.join(QStringLiteral(", "));
  const QString counts =
      QStringLiteral(
          "of the records both databases hold by %1, %2 have the same id in both and %3 another id")
          .arg(identity)
          .arg(same)
          .arg(other);
  // Where a row of the same id is the same record, the ids whose records differ in identity are
  // told, so that the person can check them.
  const auto tellDiffering = [&] {
    QStringList ids;
    for (auto it = sourceRows.cbegin(); it != sourceRows.cend(); ++it) {
      const auto held = targetRows.constFind(it.key());
      if (held != targetRows.cend() && identityText(*held) != identityText(it.value()))
        ids << it.key();
    }
    // A hash has no stable order, so the ids are sorted to log them alike on each run. They sort
    // as text: n10 comes before n2.
    std::sort(ids.begin(), ids.end());
    for (const QString &id : ids)
      FContext.LogError(
          QStringLiteral(
              "%1 %2 of the same id differ in %3: the source's is %4, the target's %5. Check that they "
              "are the same record.")
              .arg(table->Table, table->KeyColumn + u' ' + id.mid(1), identity, shown(sourceRows.value(id)),
                   shown(targetRows.value(id))));
  };
  // The majority settles it for the whole table. With 90 pairs of the same id and 2 of another,
  // those 2 are not mapped either: Map returns their source ids as they are.
  if (same > other) {
    table->Kind = TKind::Alike;
    FContext.LogNote(QStringLiteral("%1 numbered alike: %2. A row of the same id is the same record.")
                         .arg(table->Table, counts));
    tellDiffering();
    return table;
  }
  if (other > same) {
    table->Kind = TKind::Apart;
    for (auto it = sourceRows.cbegin(); it != sourceRows.cend(); ++it) {
      const auto match = matched.constFind(it.key());
      if (match == matched.cend()) {
        // This takes in source records whose identity occurs more than once in either database.
        // They too get a new id when TargetId is asked for them.
        table->Unmatched.insert(it.key(), it.value());
        continue;
      }
      table->ToTarget.insert(it.key(), targetIds.value(*match));
      table->ToSource.insert(*match, sourceIds.value(it.key()));
    }
    FContext.LogNote(
        QStringLiteral("%1 numbered apart: %2. Each source record goes to the target's record of the "
                       "same %3; one the target lacks takes a new id %4.")
            .arg(table->Table, counts, identity,
                 table->Sequence.isEmpty() ? QStringLiteral("above the target's highest")
                                           : QStringLiteral("of ") + table->Sequence));
    return table;
  }
  // Reached on a tie, including 0 to 0, as when the target's table is empty. The ids are kept, as
  // for a table numbered alike.
  table->Kind = TKind::Undecided;
  FContext.LogNote(
      QStringLiteral(
          "%1: how the databases numbered it cannot be told (%2). A row of the same id is the same "
          "record.")
          .arg(table->Table, same + other == 0
                                 ? QStringLiteral("no record is held by both databases by %1").arg(identity)
                                 : counts));
  tellDiffering();
  return table;
}

// Gives the paired target id, or draws a new one for a source record without a pair. The answer is
// a null variant if the table is not numbered apart or the source holds no record of this id.
QVariant TCPNumbering::TargetId(const TTable &table, const QVariant &sourceId, TOracleSession &target)
{
  const QString key = CopyKeyText(sourceId);
  const auto found = table.ToTarget.constFind(key);
  if (found != table.ToTarget.cend())
    return *found;
  if (table.Kind != TKind::Apart || !table.Unmatched.contains(key))
    return QVariant();
  // Drawn once: the table's own row and every row naming it take the same new id.
  TTable &drawn = *FTables.at(table.Table);
  QVariant id;
  // Worked out from the ids in memory: if the target held 4 and 9, the first new record takes 10,
  // and the next takes 11 because ToSource then holds n10. A table with no ids starts at 1.
  if (table.Sequence.isEmpty()) {
    // The table's ids are handed out as the highest plus one: above every id the target held and
    // every one this run gave.
    qint64 highest = 0;
    for (const QString &held : std::as_const(drawn.TargetIds))
      highest = std::max(highest, qint64(held.mid(1).toDouble()));
    for (auto it = drawn.ToSource.cbegin(); it != drawn.ToSource.cend(); ++it)
      highest = std::max(highest, qint64(it.key().mid(1).toDouble()));
    id = highest + 1;
  } else {
    TOracleQuery query;
    query.SetSession(&target);
    query.SQL().Add(QStringLiteral("select ") + table.Sequence + QStringLiteral(".NEXTVAL from dual"));
    // A sequence can lag behind the rows. If it stands at 8 while the target holds 8 and 9, both
    // are drawn and passed over and 10 is used. Numbers drawn this way are not given back by a
    // rollback.
    do {
      query.Execute();
      id = query.Field(0);
    } while (drawn.TargetIds.contains(CopyKeyText(id)) || drawn.ToSource.contains(CopyKeyText(id)));
  }
  // ToTarget is searched first, so the next call for this record finds the id here although it is
  // still in Unmatched. The entry in ToSource marks the id as taken for later draws.
  drawn.ToTarget.insert(key, id);
  drawn.ToSource.insert(CopyKeyText(id), sourceId);
  return id;
}

// Turns the id in a copied row into the target's. It passes through unchanged when it is null or
// the table is not numbered apart. A column's value for none, such as 0 or -1, has to be set aside
// by the caller: if the source has no record of that id, a table numbered apart answers a null
// variant.
QVariant TCPNumbering::Map(const QString &tableName, const QVariant &sourceId, TOracleSession &source,
                           TOracleSession &target)
{
  const TTable *table = Decide(tableName, source, target);
  if (!table || table->Kind != TKind::Apart || sourceId.isNull())
    return sourceId;
  return TargetId(*table, sourceId, target);
}
