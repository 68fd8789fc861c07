// The copy sweep: every parameter node's copies alone, and the run with every node ticked, into
// three targets: (a) an older copy of the source, whose records the source then renamed and changed
// and whose names both databases reused, with records of its own that rows without a key and jobs
// name; (b) the source numbered apart in every table whose ids each database hands out itself (by
// a sequence, or as staff groups, record states and fund accounts are), every column naming those
// records following, with a record of its own under the lowest id the source has; (c) a
// database of the schema alone. Rows are compared by the identity of the records they name (the
// copy's identity of a table, else its unique key), never by ids. After each copy: no row names a
// record that is not stored, keyed or not, nor does a job's text; no row holds what neither database
// held, and no row both held is lost, unless the report names its table in blue. A few nodes are
// copied again from the source with its rows in reverse order: the target ends the same.
#include "copyparams/CPGenericParam.h"
#include "copyparams/CPMainForm.h"
#include "copyparams/CPNumbering.h"
#include "copyparams/CPParameterTrees.h"
#include "core/JobScheduleServices.h"
#include "platform/oracle/Database.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "shell/OracleLogonForm.h"
#include "tests/copyparams/CopyDialogTest.h"
#include "tests/support/TestSupport.h"
#include "tests/support/db/ReferringColumns.h"
#include "tests/support/db/TestDatabase.h"
#include "tests/support/db/UncheckedWrite.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSet>
#include <map>
#include <memory>

using testsupport::Scripted;
using testsupport::TTestDatabase;

namespace {

// Runs the statements (SQLite's own dialect) on the database file past every check of the layer:
// the ids of a table and of the rows that name them move together, one table at a time.
void writeRaw(const QString &path, const QString &sql)
{
  testsupport::WriteUnchecked(path, QStringLiteral("BEGIN; ") + sql + QStringLiteral("; COMMIT;"));
}

QStringList rowsOf(TOracleSession &session, const QString &sql)
{
  return testsupport::Rows(session, sql);
}

// What the dictionary says of a table: its columns, its key of one column (empty otherwise) and
// the columns of its first unique key.
struct TTableShape {
  QStringList columns;
  QSet<QString> textColumns;
  QString key;
  QStringList unique;
  // The columns of every unique key.
  QSet<QString> allUnique;
  // What tells its records apart where each database numbers them from a sequence: the copy's
  // identity of the table, else its first unique key; none where the id is typed.
  QStringList identity;
  bool textIdentity() const
  {
    for (const QString &column : identity)
      if (textColumns.contains(column))
        return true;
    return false;
  }
  bool textUnique() const
  {
    for (const QString &column : unique)
      if (textColumns.contains(column))
        return true;
    return false;
  }
};

class TDictionary {
public:
  explicit TDictionary(TOracleSession &session) : FSession(session) {}

  const TTableShape &shape(const QString &table)
  {
    const auto found = FShapes.find(table);
    if (found != FShapes.end())
      return found->second;
    TTableShape shape;
    TOracleQuery query;
    query.SetSession(&FSession);
    for (const QString &row :
         rowsOf(FSession, QStringLiteral("select COLUMN_NAME, DATA_TYPE from ALL_TAB_COLUMNS "
                                         "where TABLE_NAME = '%1' order by COLUMN_ID")
                              .arg(table))) {
      shape.columns << row.section(u'|', 0, 0);
      if (row.section(u'|', 1).contains(QLatin1String("CHAR")))
        shape.textColumns.insert(row.section(u'|', 0, 0));
    }
    const QString key = TCPGenericParam::ListKeyColumns(table, query);
    if (!key.contains(QLatin1Char(',')))
      shape.key = key.toUpper();
    shape.unique = rowsOf(
        FSession, QStringLiteral("select cc.COLUMN_NAME from ALL_CONSTRAINTS k, ALL_CONS_COLUMNS cc where "
                                 "k.TABLE_NAME = '%1' and k.CONSTRAINT_TYPE = 'U' and cc.CONSTRAINT_NAME = "
                                 "k.CONSTRAINT_NAME and k.CONSTRAINT_NAME = (select min(CONSTRAINT_NAME) "
                                 "from ALL_CONSTRAINTS where TABLE_NAME = '%1' and CONSTRAINT_TYPE = 'U') "
                                 "order by cc.POSITION")
                      .arg(table));
    for (const QString &column :
         rowsOf(FSession,
                QStringLiteral("select cc.COLUMN_NAME from ALL_CONSTRAINTS k, ALL_CONS_COLUMNS cc where "
                               "k.TABLE_NAME = '%1' and k.CONSTRAINT_TYPE = 'U' and cc.CONSTRAINT_NAME = "
                               "k.CONSTRAINT_NAME")
                    .arg(table)))
      shape.allUnique.insert(column);
    // A record whose id is typed (a location, a patron type) is that id in every database.
    if (numberedTables().contains(table)) {
      shape.identity = TCPNumbering::Identity(table);
      if (shape.identity.isEmpty())
        shape.identity = shape.unique;
    }
    return FShapes.emplace(table, shape).first->second;
  }

  // The tables whose one-column key a sequence feeds.
  const QStringList &sequenceTables()
  {
    if (FSequenceTables.isEmpty()) {
      TOracleQuery query;
      query.SetSession(&FSession);
      for (const QString &column : sequenceColumns())
        if (TCPGenericParam::ListKeyColumns(column.section(u'.', 0, 0), query).toUpper() ==
            column.section(u'.', 1))
          FSequenceTables << column.section(u'.', 0, 0);
    }
    return FSequenceTables;
  }

  // The tables whose ids each database hands out itself: those whose one-column key a sequence
  // feeds, and those of a numeric key that other rows name and the copy tells apart by an identity
  // (given as the highest id plus one, or by another program of the library system).
  const QStringList &numberedTables()
  {
    if (FNumberedTables.isEmpty()) {
      FNumberedTables = sequenceTables();
      TOracleQuery query;
      query.SetSession(&FSession);
      QSet<QString> named;
      for (const testsupport::TReferringColumn &column : testsupport::ReferringColumns().referring)
        if (!column.parentTable.isEmpty())
          named.insert(column.parentTable + u'.' + column.parentColumn);
      for (const QString &table : tables()) {
        if (FNumberedTables.contains(table) || TCPNumbering::Identity(table).isEmpty())
          continue;
        const QString key = TCPGenericParam::ListKeyColumns(table, query).toUpper();
        const QString type =
            rowsOf(FSession,
                   QStringLiteral("select DATA_TYPE from ALL_TAB_COLUMNS where TABLE_NAME = '%1' and "
                                  "COLUMN_NAME = '%2'")
                       .arg(table, key))
                .value(0);
        if (named.contains(table + u'.' + key) && type.startsWith(QLatin1String("NUMBER")))
          FNumberedTables << table;
      }
    }
    return FNumberedTables;
  }

  // TABLE.COLUMN of the columns a sequence feeds.
  QStringList sequenceColumns()
  {
    QStringList columns;
    for (const QString &row :
         rowsOf(FSession, QStringLiteral("select TABLE_NAME, COLUMN_NAME from QUARNELL_SEQUENCE_COLUMN")))
      columns << row.section(u'|', 0, 0).toUpper() + u'.' + row.section(u'|', 1).toUpper();
    return columns;
  }

  QStringList tables()
  {
    return rowsOf(FSession, QStringLiteral("select unique TABLE_NAME from ALL_TAB_COLUMNS order by 1"));
  }

private:
  TOracleSession &FSession;
  // Held by node: a shape stays where it is while others are read.
  std::map<QString, TTableShape> FShapes;
  QStringList FSequenceTables;
  QStringList FNumberedTables;
};

// The records of an identity: the tables other rows name by a key of one column whose records an
// identity tells apart, and the columns that name them.
struct TRecordTables {
  QSet<QString> parents;
  // TABLE.COLUMN that names a record, by the record's table.
  QHash<QString, QString> parentOf;
  // TABLE.COLUMN of the columns that keep a user's id: written as the run's user.
  QSet<QString> userColumns;
  // TABLE.COLUMN of the keys a sequence of each database numbers that no row names: the ids mean
  // nothing from one database to the other.
  QSet<QString> ownNumbers;
  // Every table of records that other rows name.
  QSet<QString> named;
};

TRecordTables recordTables(TDictionary &dictionary)
{
  TRecordTables tables;
  for (const testsupport::TReferringColumn &column : testsupport::ReferringColumns().referring) {
    if (column.parentTable.isEmpty())
      continue;
    if (column.parentTable == QLatin1String("USERS")) {
      tables.userColumns.insert(column.name());
      continue;
    }
    const TTableShape &parent = dictionary.shape(column.parentTable);
    if (parent.key != column.parentColumn || parent.identity.isEmpty())
      continue;
    tables.parents.insert(column.parentTable);
    tables.parentOf.insert(column.name(), column.parentTable);
  }
  QSet<QString> named;
  for (const testsupport::TReferringColumn &column : testsupport::ReferringColumns().referring) {
    named.insert(column.parentTable + u'.' + column.parentColumn);
    if (!column.parentTable.isEmpty() && column.parentTable != QLatin1String("USERS"))
      tables.named.insert(column.parentTable);
  }
  for (const QString &row : dictionary.sequenceColumns())
    if (!named.contains(row))
      tables.ownNumbers.insert(row);
  return tables;
}

// The columns a copy derives instead of copying them: the keyword index copy names a keyword
// search after its index and switches it on by whether the index it wrote has rules.
bool derivedColumn(const QString &name)
{
  return name == QLatin1String("SEARCHES.DISABLED") || name == QLatin1String("SEARCHES.SEARCH_NAME");
}

// The rows of a database as the sweep compares them.
class TReadDatabase {
public:
  TReadDatabase(TOracleSession &session, TDictionary &dictionary, const TRecordTables &records,
                const QSet<QString> &runUsers = {QStringLiteral("1")})
      : FSession(session), FDictionary(dictionary), FRecords(records), FRunUsers(runUsers)
  {}

  struct TRows {
    QStringList columns;
    QList<QStringList> rows;
  };

  const TRows &rows(const QString &table)
  {
    const auto found = FRows.find(table);
    if (found != FRows.end())
      return found->second;
    TRows read;
    TOracleQuery query;
    query.SetSession(&FSession);
    query.SQL().Add(QStringLiteral("select * from ") + table);
    query.Execute();
    for (int i = 0; i < query.FieldCount(); ++i)
      read.columns << query.FieldName(i).toUpper();
    for (; !query.Eof(); query.Next()) {
      QStringList cells;
      for (int i = 0; i < query.FieldCount(); ++i)
        cells << (query.FieldIsNull(i) ? QStringLiteral("NULL") : query.FieldAsString(i));
      read.rows << cells;
    }
    return FRows.emplace(table, read).first->second;
  }

  // The identity of the record of the id in the table, its values naming records of an identity
  // read as their identities; "missing <id>" when the table holds no such record.
  QString identity(const QString &table, const QString &id, int depth = 0)
  {
    const TTableShape &shape = FDictionary.shape(table);
    const TRows &all = rows(table);
    const int key = int(all.columns.indexOf(shape.key));
    if (key < 0)
      return id;
    for (const QStringList &row : all.rows) {
      if (row.value(key) != id)
        continue;
      QStringList values;
      for (const QString &column : shape.identity)
        values << value(table, column, row.value(all.columns.indexOf(column)), depth + 1);
      return values.join(u'/');
    }
    return QStringLiteral("missing ") + id;
  }

  // A column's value as the sweep compares it: the identity of the record it names.
  QString value(const QString &table, const QString &column, const QString &cell, int depth = 0)
  {
    const QString parent = FRecords.parentOf.value(table + u'.' + column);
    if (parent.isEmpty() || cell == QLatin1String("NULL") || depth > 3 || parent == table)
      return cell;
    return u'{' + identity(parent, cell, depth) + u'}';
  }

  // Every row of the table as text, the columns of a time or of the user who wrote it and the
  // row's own id, where an identity tells its records apart, left out, and every column naming a
  // record of an identity read as that identity.
  QSet<QString> normalRows(const QString &table)
  {
    const TTableShape &shape = FDictionary.shape(table);
    const TRows &read = rows(table);
    QSet<QString> result;
    for (const QStringList &row : read.rows) {
      QStringList cells;
      for (int i = 0; i < read.columns.size(); ++i) {
        const QString &column = read.columns[i];
        const QString name = table + u'.' + column;
        if (column.contains(QLatin1String("TIMESTAMP")) || FRecords.userColumns.contains(name) ||
            derivedColumn(name) || FRecords.ownNumbers.contains(name) ||
            (column == shape.key && !shape.identity.isEmpty()))
          continue;
        cells << column + u'=' + value(table, column, row[i]);
      }
      result.insert(cells.join(u'|'));
    }
    return result;
  }

  // TABLE.COLUMN=value of every row that names a record the database does not hold, by a column
  // (keyed or not, but for the run's user, whom the copies write into user columns) or in a job's
  // arguments, among the rows of the tables.
  QSet<QString> unstoredNames(const QSet<QString> &tables)
  {
    QSet<QString> names;
    const auto holds = [this](const QString &table, const QString &column, const QString &value) {
      const TRows &parent = rows(table);
      const qsizetype index = parent.columns.indexOf(column);
      return std::any_of(parent.rows.begin(), parent.rows.end(),
                         [&](const QStringList &row) { return row.value(index) == value; });
    };
    for (const testsupport::TReferringColumn &column : testsupport::ReferringColumns().referring) {
      // Keyword indexes are the library system's own, in every database: a database of the schema
      // alone holds none. An address names its country by a code the list need not hold.
      if (column.parentTable.isEmpty() || column.kept ||
          column.parentTable == QLatin1String("KW_RULE_INDEX") ||
          column.name() == QLatin1String("ACQ_ADDRESS.COUNTRY_CODE") || column.table.contains(u'.') ||
          column.parentTable.contains(u'.') ||
          (!tables.contains(column.table) && !tables.contains(column.parentTable)))
        continue;
      const TRows &read = rows(column.table);
      const qsizetype index = read.columns.indexOf(column.column);
      if (index < 0)
        continue;
      QSet<QString> seen;
      for (const QStringList &row : read.rows) {
        const QString cell = row.value(index);
        // What a column keeps for none.
        if (cell == QLatin1String("NULL") || cell == QLatin1String("0") || cell == QLatin1String("-1") ||
            seen.contains(cell))
          continue;
        // A user column the copy writes as the run's user, whom the target need not hold.
        if (column.parentTable == QLatin1String("USERS") && FRunUsers.contains(cell))
          continue;
        seen.insert(cell);
        if (!holds(column.parentTable, column.parentColumn, cell))
          names.insert(column.name() + u'=' + cell);
      }
    }
    if (!tables.contains(QStringLiteral("JOB_SCHEDULE")) && !tables.contains(QStringLiteral("ITEM_CLASS")) &&
        !tables.contains(QStringLiteral("LOCATION")))
      return names;
    const TRows &jobs = rows(QStringLiteral("JOB_SCHEDULE"));
    const qsizetype command = jobs.columns.indexOf(QStringLiteral("COMMAND"));
    const qsizetype arguments = jobs.columns.indexOf(QStringLiteral("COMMAND_ARGUMENTS"));
    for (const testsupport::TReferringJob &job : testsupport::ReferringColumns().jobs) {
      if (job.parentTable == QLatin1String("USERS"))
        continue;
      QStringList parts;
      for (const QString &part : job.arguments.split(QStringLiteral("%1")))
        parts << QRegularExpression::escape(part);
      const QRegularExpression pattern(u'^' + parts.join(QStringLiteral("(\\d+)")) + u'$');
      for (const QStringList &row : jobs.rows) {
        const QRegularExpressionMatch match = pattern.match(row.value(arguments));
        if (row.value(command) == job.command && match.hasMatch() &&
            !holds(job.parentTable, job.parentColumn, match.captured(1)))
          names.insert(job.describe() + u'=' + match.captured(1));
      }
    }
    return names;
  }

private:
  TOracleSession &FSession;
  TDictionary &FDictionary;
  const TRecordTables &FRecords;
  // The ids of the run's user, which the copies write into user columns.
  QSet<QString> FRunUsers;
  // Held by node: a table's rows stay where they are while others are read.
  std::map<QString, TRows> FRows;
};

QStringList digestLines(TOracleSession &session)
{
  return oracle::TableDigests(session).split(u'\n', Qt::SkipEmptyParts);
}

// The tables whose digest lines differ.
QStringList writtenTables(const QStringList &before, const QStringList &after)
{
  QHash<QString, QString> lines;
  for (const QString &line : before)
    lines.insert(line.section(u' ', 0, 0), line);
  QStringList written;
  for (const QString &line : after) {
    const QString table = line.section(u' ', 0, 0);
    if (lines.value(table) != line && !table.startsWith(QLatin1String("QUARNELL_")))
      written << table;
  }
  return written;
}

enum class TTarget { Copy, NumberedApart, Empty };

const char *targetName(TTarget target)
{
  switch (target) {
  case TTarget::Copy:
    return "(a) a copy of the source before its changes";
  case TTarget::NumberedApart:
    return "(b) a target that numbered the records apart";
  case TTarget::Empty:
    return "(c) an empty target";
  }
  return "";
}

// The tables a blue line of the report names: what the copy says it refused, kept or left as the
// target had it.
QSet<QString> toldTables(const QStringList &report, const QStringList &written)
{
  const QString blue = QStringLiteral("<Font Color='") + TCPParameterReport::Blue + u'\'';
  QSet<QString> told;
  for (const QString &line : report)
    if (line.contains(blue))
      for (const QString &table : written)
        if (line.contains(table, Qt::CaseInsensitive))
          told.insert(table);
  return told;
}

// The faults of one copy: a row that names a record the target does not store (by a column, keyed
// or not, or in a job's arguments) where the target named none before; in the tables the report
// does not name in blue, a row that neither the source nor the target before held, and a row both
// held that is gone.
QStringList faultsOf(TTarget target, const QStringList &written, const QStringList &report,
                     TReadDatabase &source, TReadDatabase &before, TReadDatabase &after)
{
  QStringList faults;
  if (target == TTarget::Copy && report.join(u'\n').contains(QLatin1String("was another record")))
    faults << QStringLiteral("a row of the target, which numbered nothing apart, was called another record");
  const QSet<QString> writtenSet(written.begin(), written.end());
  const QSet<QString> unstoredBefore = before.unstoredNames(writtenSet);
  for (const QString &name : after.unstoredNames(writtenSet))
    if (!unstoredBefore.contains(name))
      faults << QStringLiteral("a row names a record the target does not store: ") + name;
  const QSet<QString> told = toldTables(report, written);
  for (const QString &table : written) {
    if (told.contains(table))
      continue;
    const QSet<QString> sourceRows = source.normalRows(table);
    const QSet<QString> beforeRows = before.normalRows(table);
    const QSet<QString> afterRows = after.normalRows(table);
    for (const QString &row : afterRows)
      if (!sourceRows.contains(row) && !beforeRows.contains(row))
        faults << table + QStringLiteral(" holds a row of neither database: ") + row;
    for (const QString &row : beforeRows)
      if (sourceRows.contains(row) && !afterRows.contains(row))
        faults << table + QStringLiteral(" lost a row both databases held: ") + row;
  }
  return faults;
}

class CopySweepTest : public TCopyDialogTest {
protected:
  static void SetUpTestSuite()
  {
    FSource = std::make_unique<TTestDatabase>(TTestDatabase::Demo, QStringLiteral("source.db"));
    FTargets[TTarget::Copy] = std::make_unique<TTestDatabase>(TTestDatabase::Demo, QStringLiteral("copy.db"));
    FTargets[TTarget::NumberedApart] =
        std::make_unique<TTestDatabase>(TTestDatabase::Demo, QStringLiteral("apart.db"));
    FTargets[TTarget::Empty] =
        std::make_unique<TTestDatabase>(TTestDatabase::Schema, QStringLiteral("empty.db"));
    FTargets[TTarget::Empty]->Execute(
        {QStringLiteral("delete from SELVAR_RELEASE"),
         QStringLiteral("insert into SELVAR_RELEASE (RELEASE) values ('15.1.2')")});
    TDictionary dictionary(FSource->Session());
    FRecords = recordTables(dictionary);
    changeRecords(*FSource, *FTargets[TTarget::Copy], dictionary);
    ownNamedRecords(*FTargets[TTarget::Copy]);
    numberApart(*FTargets[TTarget::NumberedApart], dictionary);
    // The source again, every table's rows stored in the reverse order.
    FReversed = std::make_unique<TTestDatabase>(FSource->Path(), QStringLiteral("reversed.db"));
    QStringList tables;
    for (const QString &table : dictionary.tables())
      if (!table.contains(u'.') && !table.startsWith(QLatin1String("QUARNELL_")) &&
          table != QLatin1String("DUAL"))
        tables << table;
    testsupport::StoreRowsReversed(FReversed->Path(), tables);
  }

  static void TearDownTestSuite()
  {
    FSource.reset();
    FReversed.reset();
    FTargets.clear();
  }

  // A value for the first of the identity's columns that makes the row's identity new: an id of
  // the record that column names, or the row's own value with a digit added.
  static QString newUniqueValue(TTestDatabase &database, TDictionary &dictionary, const QString &table,
                                const QString &key, const QString &id)
  {
    const TTableShape &shape = dictionary.shape(table);
    const QString first = shape.identity.first();
    QString parent;
    for (const testsupport::TReferringColumn &column : testsupport::ReferringColumns().referring)
      if (column.table == table && column.column == first)
        parent = column.parentTable + u'.' + column.parentColumn;
    QStringList others;
    for (const QString &column : shape.identity.mid(1))
      others << QStringLiteral("(t.%1 = r.%1 or (t.%1 is null and r.%1 is null))").arg(column);
    const QString clash =
        QStringLiteral(" and not exists (select 1 from %1 t, %1 r where r.%2 = %3 and t.%4 = "
                       "c.v%5)")
            .arg(table, key, id, first,
                 others.isEmpty() ? QString() : QStringLiteral(" and ") + others.join(" and "));
    const QString candidates =
        parent.isEmpty()
            ? QStringLiteral("select %1 * 10 + 7 v from %2 where %3 = %4").arg(first, table, key, id)
            : QStringLiteral("select %1 v from %2").arg(parent.section(u'.', 1), parent.section(u'.', 0, 0));
    return database.Rows(QStringLiteral("select min(c.v) from (%1) c where 1 = 1%2").arg(candidates, clash))
        .value(0);
  }

  // The source renames the first record of every table of records other rows name, and moves the
  // first record of a table whose identity is ids (a route to another stack); a new record of a
  // table of named records takes the renamed record's old name. The target (`older`) made a record
  // under the name the source gave it.
  static void changeRecords(TTestDatabase &database, TTestDatabase &older, TDictionary &dictionary)
  {
    for (const QString &table : dictionary.tables()) {
      const TTableShape &shape = dictionary.shape(table);
      if (shape.key.isEmpty() || table.contains(u'.') || !FRecords.named.contains(table))
        continue;
      const QString first =
          database.Rows(QStringLiteral("select min(%1) from %2").arg(shape.key, table)).value(0);
      if (first.isEmpty() || first == QLatin1String("NULL"))
        continue;
      const QString firstRow = QStringLiteral("%1 = (select min(%1) from %2)").arg(shape.key, table);
      QStringList renamed;
      // Its name, description or text, and the texts of its identity (a staff group's name); an
      // institution keeps its symbol.
      QStringList names = {"NAME", "DESCRIPTION", "CODE_TEXT", "PATTERN_NAME"};
      for (const QString &column : shape.identity)
        if (shape.textColumns.contains(column) && !names.contains(column) &&
            table != QLatin1String("INSTITUTION"))
          names << column;
      for (const QString &name : names)
        if (shape.textColumns.contains(name)) {
          try {
            database.Execute(
                {QStringLiteral("update %1 set %2 = %2 || ' 2' where %3").arg(table, name, firstRow)});
            renamed << name;
          } catch (const std::exception &) {
            // A text at its column's length keeps its name.
          }
        }
      const bool numbered = dictionary.numberedTables().contains(table);
      if (numbered && shape.textIdentity() && !renamed.isEmpty()) {
        // Both reuse the name: each database's new record under an id the other does not give.
        const auto reuse = [&](TTestDatabase &in, const QString &from, const QString &named, int beyond) {
          QStringList values;
          for (const QString &column : shape.columns)
            values << (column == shape.key ? QStringLiteral("(select max(%1) + %2 from %3)")
                                                 .arg(shape.key)
                                                 .arg(beyond)
                                                 .arg(table)
                       : renamed.contains(column) ? named.arg(column)
                                                  : column);
          try {
            in.Execute({QStringLiteral("insert into %1 (%2) select %3 from %1 where %4 = %5")
                            .arg(table, shape.columns.join(", "), values.join(", "), shape.key, from)});
          } catch (const std::exception &) {
            // A key of the table refuses the row: the name is not reused.
          }
        };
        reuse(database, first, QStringLiteral("substr(%1, 1, length(%1) - 2)"), 1);
        reuse(older, first, QStringLiteral("%1 || ' 2'"), 2);
      }
      if (FRecords.parents.contains(table) && !shape.identity.isEmpty() && !shape.textIdentity() &&
          !shape.textColumns.contains(shape.key)) {
        const QString value = newUniqueValue(database, dictionary, table, shape.key, first);
        if (!value.isEmpty() && value != QLatin1String("NULL"))
          try {
            database.Execute({QStringLiteral("update %1 set %2 = %3 where %4 = %5")
                                  .arg(table, shape.identity.first(), value, shape.key, first)});
          } catch (const std::exception &) {
            // A key of the row refuses the value: the row stays.
          }
      }
    }
  }

  // The target's records the source lacks, named by rows without a key and by a job: a calendar a
  // location-item rule chooses, an item class a location's default and the check-ins job name.
  static void ownNamedRecords(TTestDatabase &database)
  {
    database.Execute(
        {"insert into LOCATION (LOCATION_ID, NAME) values (9001, 'Target only')",
         "insert into ITEM_CLASS (ITEM_CLASS_ID, NAME) values (9001, 'Target only')",
         "insert into ITEM_CLASS (ITEM_CLASS_ID, NAME) values (9002, 'Target only rule')",
         "insert into CALENDAR (CALENDAR_ID, NAME) values (9001, 'Target only')",
         "insert into LOCATION_ITEM (LOCATION_ID, ITEM_CLASS_ID, CALENDAR_ID) values (9001, 9002, 9001)",
         "insert into LOCATION_VALUES (LOCATION_ID, DEFAULT_RESERVE_ITEM_CLASS) values (9001, 9001)",
         QStringLiteral(
             "insert into JOB_SCHEDULE (JOB_ID, COMMAND, COMMAND_ARGUMENTS) values (9001, '%1', '9001')")
             .arg(JobCommand::AutoCheckins)});
  }

  // Every table whose ids each database hands out itself takes ids of its own, every column naming its
  // records following (keyed or not), and a record of its own under the lowest of the ids the source has.
  // Institutions keep theirs (the tool renumbers none, and the system parameters' copies write an
  // institution's id as it is), and so do staff users, whom the copy matches by name.
  static void numberApart(TTestDatabase &database, TDictionary &dictionary)
  {
    for (const QString &table : dictionary.numberedTables()) {
      if (table.contains(u'.') || dictionary.shape(table).identity.isEmpty() ||
          table == QLatin1String("INSTITUTION") || table == QLatin1String("USERS"))
        continue;
      const TTableShape &shape = dictionary.shape(table);
      const QStringList range =
          database.Rows(QStringLiteral("select min(%1), max(%1) from %2").arg(shape.key, table))
              .value(0)
              .split(u'|');
      bool numbers = false;
      const qint64 low = range.value(0).toLongLong(&numbers);
      if (!numbers)
        continue;
      const qint64 offset = range.value(1).toLongLong() - low + 1;
      QString sql = QStringLiteral("update %1 set %2 = %2 + %3;").arg(table, shape.key).arg(offset);
      for (const testsupport::TReferringColumn &column : testsupport::ReferringColumns().referring)
        if (column.parentTable == table && !column.table.contains(u'.'))
          sql += QStringLiteral("update %1 set %2 = %2 + %3 where %2 between %4 and %5;")
                     .arg(column.table, column.column)
                     .arg(offset)
                     .arg(low)
                     .arg(range.value(1));
      writeRaw(database.Path(), sql);
      const QString from = QString::number(low + offset);
      QStringList values;
      const bool text = shape.textIdentity();
      const QString moved = text ? QString() : newUniqueValue(database, dictionary, table, shape.key, from);
      for (const QString &column : shape.columns) {
        if (column == shape.key)
          values << QString::number(low);
        else if ((shape.allUnique.contains(column) || shape.identity.contains(column)) &&
                 shape.textColumns.contains(column))
          values << QStringLiteral("%1 || ' own'").arg(column);
        else if (!text && column == shape.identity.first() && !moved.isEmpty() &&
                 moved != QLatin1String("NULL"))
          values << moved;
        else
          values << column;
      }
      writeRaw(database.Path(),
               QStringLiteral("insert into %1 (%2) select %3 from %1 where %4 = %5")
                   .arg(table, shape.columns.join(", "), values.join(", "), shape.key, from));
    }
  }

  // Copies the node's copies alone on the target's session, as the run copies a section, and
  // answers the report; the target is left as the copy left it, uncommitted.
  static QStringList copyAlone(const TCPNodeDef &node, TOracleSession &source, TOracleSession &target)
  {
    TCPCopyContext context;
    TOracleQuery query;
    query.SetSession(&target);
    context.LoadConstraints(query);
    context.DefaultUserId = 1;
    context.UseDefaultUserId = true;
    context.DeferPrunes();
    int savepoints = 0;
    for (const TCPCopy &copy : node.Copies) {
      std::unique_ptr<TCPGenericParam> copier = copy.MakeCopier(context);
      const QString savepoint = QStringLiteral("SWEEP%1").arg(++savepoints);
      target.Savepoint(savepoint);
      try {
        copier->Copy(source, target);
      } catch (const std::exception &error) {
        context.LogCriticalError(QStringLiteral("Error occurred while migrating ") + copier->Name +
                                 QStringLiteral(". Reason: ") + QString::fromUtf8(error.what()));
        target.RollbackToSavepoint(savepoint);
      }
    }
    context.DeletePrunesDeferred(target);
    return context.Report.PageLines();
  }

  void sweepNodesAlone(TTarget kind)
  {
    TTestDatabase &targetDatabase = *FTargets[kind];
    TOracleSession &source = sourceOf(kind).Session();
    TOracleSession &target = targetDatabase.Session();
    TDictionary dictionary(source);
    TReadDatabase sourceRows(source, dictionary, FRecords);
    TReadDatabase beforeRows(target, dictionary, FRecords);
    const QStringList before = digestLines(target);
    // Every table read before any copy: the target's session shows the copies' work later.
    for (const QString &line : before)
      if (!line.startsWith(QLatin1String("QUARNELL_")))
        beforeRows.rows(line.section(u' ', 0, 0));
    int copied = 0;
    for (const TCPNodeDef &node : ParameterNodeDefs()) {
      if (node.Copies.empty())
        continue;
      SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(node.Key), node.Caption).toStdString());
      const QStringList report = copyAlone(node, source, target);
      const QStringList written = writtenTables(before, digestLines(target));
      copied += written.isEmpty() ? 0 : 1;
      TReadDatabase afterRows(target, dictionary, FRecords);
      const QStringList faults = faultsOf(kind, written, report, sourceRows, beforeRows, afterRows);
      target.Rollback();
      EXPECT_TRUE(faults.isEmpty()) << faults.mid(0, 12).join(u'\n').toStdString() << "\n"
                                    << report.join(u'\n').toStdString();
    }
    // The sweep copied something into every target.
    EXPECT_GT(copied, 10);
  }

  // The target that numbered the records apart did so from the source before its changes.
  static TTestDatabase &sourceOf(TTarget kind)
  {
    return kind == TTarget::NumberedApart ? *FTargets[TTarget::Copy] : *FSource;
  }

  static std::unique_ptr<TTestDatabase> FSource;
  static std::unique_ptr<TTestDatabase> FReversed;
  static std::map<TTarget, std::unique_ptr<TTestDatabase>> FTargets;
  static TRecordTables FRecords;
};

std::unique_ptr<TTestDatabase> CopySweepTest::FSource;
std::unique_ptr<TTestDatabase> CopySweepTest::FReversed;
std::map<TTarget, std::unique_ptr<TTestDatabase>> CopySweepTest::FTargets;
TRecordTables CopySweepTest::FRecords;

TEST_F(CopySweepTest, EveryNodeAloneIntoACopyOfTheSourceKeepsItsRecordsAndTheirChoices)
{
  sweepNodesAlone(TTarget::Copy);
}

TEST_F(CopySweepTest, EveryNodeAloneIntoATargetThatNumberedApartGivesNoRecordAnothersRows)
{
  sweepNodesAlone(TTarget::NumberedApart);
}

TEST_F(CopySweepTest, EveryNodeAloneIntoAnEmptyTargetWritesTheSourceOrSaysWhy)
{
  sweepNodesAlone(TTarget::Empty);
}

// The run with every node ticked (as Check All ticks them), through the copy dialog, into a copy
// of each target.
TEST_F(CopySweepTest, TheRunWithEveryNodeTickedKeepsTheTargetsRecordsAndTheirChoices)
{
  TDictionary dictionary(FSource->Session());
  for (const TTarget kind : {TTarget::Copy, TTarget::NumberedApart, TTarget::Empty}) {
    SCOPED_TRACE(targetName(kind));
    TTestDatabase &targetDatabase = *FTargets[kind];
    TReadDatabase sourceRows(sourceOf(kind).Session(), dictionary, FRecords);
    const QString path = FDir.filePath(QStringLiteral("run-%1.db").arg(int(kind)));
    oracle::CopyDatabase(targetDatabase.Path(), path);
    QStringList report;
    openCopyDialog([&](TCPMainFormDlg &dialog) {
      for (const auto &[item, database] :
           {std::pair{dialog.SourceConnect, sourceOf(kind).Path()}, std::pair{dialog.TargetConnect, path}}) {
        Scripted().AnswerModal([database = database](TForm &shown) {
          auto &logon = dynamic_cast<TOracleLogonForm &>(shown);
          logon.OraclePasswordEdit->setText(DbPassword);
          logon.DatabaseCombo->setEditText(database);
          logon.OkBtn->click();
        });
        item->trigger();
      }
      dialog.CheckAllBtn->click();
      if (dialog.TickedCount() == 0)
        dialog.CheckAllBtn->click();
      ASSERT_GT(dialog.TickedCount(), 50);
      Scripted().AnswerMessage(mrOk);
      Scripted().AnswerFile(FDir.filePath(QStringLiteral("report.html")));
      dialog.CopyBtn->click();
      report = dialog.Report.PageLines();
      EXPECT_TRUE(dialog.ParameterLbl->text().startsWith(QStringLiteral("Finished copying at ")))
          << dialog.ParameterLbl->text().toStdString();
    });
    TOracleSession after;
    after.SetLogonUsername(QStringLiteral("dbadmin"));
    after.SetLogonPassword(TTestDatabase::Password());
    after.SetLogonDatabase(path);
    after.LogOn();
    TReadDatabase beforeRows(targetDatabase.Session(), dictionary, FRecords);
    TReadDatabase afterRows(after, dictionary, FRecords);
    const QStringList written = writtenTables(digestLines(targetDatabase.Session()), digestLines(after));
    EXPECT_FALSE(written.isEmpty());
    const QStringList faults = faultsOf(kind, written, report, sourceRows, beforeRows, afterRows);
    EXPECT_TRUE(faults.isEmpty()) << faults.mid(0, 20).join(u'\n').toStdString() << "\n"
                                  << report.join(u'\n').toStdString();
  }
}

} // namespace

// The nodes whose records each database numbers, and those that name them, copied from the source
// and from the source with every table's rows in the reverse order, into the older copy and the
// target that numbered the records apart: each ends with the same rows, read by the records they
// name (a new record's id is the next its sequence draws, which no rollback takes back), and the
// same report.
TEST_F(CopySweepTest, TheOrderOfTheSourcesRowsChangesNothingACopyWrites)
{
  const QSet<QString> keys = {"K15", "K16", "C1", "C3", "C18", "C19", "A6", "A12", "Q7", "Q19", "G20"};
  TDictionary dictionary(FSource->Session());
  for (const TTarget kind : {TTarget::Copy, TTarget::NumberedApart}) {
    SCOPED_TRACE(targetName(kind));
    TOracleSession &target = FTargets[kind]->Session();
    const QStringList before = digestLines(target);
    int written = 0;
    int compared = 0;
    for (const TCPNodeDef &node : ParameterNodeDefs()) {
      if (!keys.contains(QLatin1String(node.Key)))
        continue;
      SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(node.Key), node.Caption).toStdString());
      const auto copied = [&](TTestDatabase &source, QStringList &report) {
        report = copyAlone(node, source.Session(), target);
        const QStringList tables = writtenTables(before, digestLines(target));
        TReadDatabase after(target, dictionary, FRecords);
        std::map<QString, QSet<QString>> rows;
        for (const QString &table : tables)
          rows[table] = after.normalRows(table);
        target.Rollback();
        return rows;
      };
      QStringList inOrderReport, reversedReport;
      const std::map<QString, QSet<QString>> inOrder = copied(*FSource, inOrderReport);
      EXPECT_TRUE(copied(*FReversed, reversedReport) == inOrder);
      EXPECT_EQ(reversedReport, inOrderReport);
      written += inOrder.empty() ? 0 : 1;
      ++compared;
    }
    EXPECT_EQ(compared, keys.size());
    EXPECT_GT(written, keys.size() / 2);
  }
}
