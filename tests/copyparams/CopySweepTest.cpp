// The copy sweep: every parameter node's copies alone, and the run with every node ticked, into
// three targets: (a) the demo, from a copy of it whose records were then renamed and changed, (b)
// the demo with the records of every table of unique values numbered apart and records of its own
// under the ids the demo has, from the demo, (c) a database of the schema alone, from the changed
// demo. Every table a copy writes is compared with the source and with the target before it; a
// source row that chooses a record of unique values the target holds under another id reads as
// choosing the target's. A row the copy left that neither database had (a choice lost, a record
// holding another record's rows) fails unless the report names the table; into (a), which numbered nothing
// apart, no target row may be called another record.
#include "copyparams/CPGenericParam.h"
#include "copyparams/CPMainForm.h"
#include "copyparams/CPParameterTrees.h"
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
    const auto found = FShapes.constFind(table);
    if (found != FShapes.cend())
      return *found;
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
    return *FShapes.insert(table, shape);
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
  QHash<QString, TTableShape> FShapes;
};

// The records of unique values: the tables other rows name by a key of one column that have a
// unique key, and the columns that name them.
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
    if (parent.key != column.parentColumn || parent.unique.isEmpty())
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
  TReadDatabase(TOracleSession &session, TDictionary &dictionary, const TRecordTables &records)
      : FSession(session), FDictionary(dictionary), FRecords(records)
  {}

  struct TRows {
    QStringList columns;
    QList<QStringList> rows;
  };

  const TRows &rows(const QString &table)
  {
    const auto found = FRows.constFind(table);
    if (found != FRows.cend())
      return *found;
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
    return *FRows.insert(table, read);
  }

  // The unique values of the record of the id in the table, empty when there is none.
  QString identity(const QString &table, const QString &id) { return identities(table).byId.value(id); }
  // The id of the record of the unique values, empty when there is none.
  QString idOf(const QString &table, const QString &values)
  {
    return identities(table).byValues.value(values);
  }

  // Every row of the table as text, the columns of a time or of the user who wrote it and the
  // row's own id, where its table has unique values, left out. Read from the source (`target`
  // given), a column naming a record of unique values names the target's record of those values.
  QSet<QString> normalRows(const QString &table, TReadDatabase *target = nullptr)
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
            (column == shape.key && !shape.unique.isEmpty()))
          continue;
        const QString parent = FRecords.parentOf.value(name);
        QString value = row[i];
        if (target && !parent.isEmpty() && value != QLatin1String("NULL")) {
          const QString held = target->idOf(parent, identity(parent, value));
          if (!held.isEmpty())
            value = held;
        }
        cells << column + u'=' + value;
      }
      result.insert(cells.join(u'|'));
    }
    return result;
  }

private:
  TOracleSession &FSession;
  TDictionary &FDictionary;
  const TRecordTables &FRecords;
  struct TIdentities {
    QHash<QString, QString> byId;
    QHash<QString, QString> byValues;
  };
  const TIdentities &identities(const QString &table)
  {
    auto found = FIdentities.find(table);
    if (found != FIdentities.end())
      return *found;
    TIdentities read;
    const TTableShape &shape = FDictionary.shape(table);
    const TRows &all = rows(table);
    const int key = all.columns.indexOf(shape.key);
    QList<int> unique;
    for (const QString &column : shape.unique)
      unique << all.columns.indexOf(column);
    for (const QStringList &row : all.rows) {
      QStringList values;
      for (int i : unique)
        values << row.value(i);
      read.byId.insert(row.value(key), values.join(u'/'));
      read.byValues.insert(values.join(u'/'), row.value(key));
    }
    return *FIdentities.insert(table, read);
  }

  QHash<QString, TRows> FRows;
  QHash<QString, TIdentities> FIdentities;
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

// The faults of one copy: the rows it left that neither the source nor the target before held, in
// tables the report does not name.
QStringList faultsOf(TTarget target, const QStringList &written, const QString &report, TReadDatabase &source,
                     TReadDatabase &before, TReadDatabase &after)
{
  QStringList faults;
  if (target == TTarget::Copy && report.contains(QLatin1String("was another record")))
    faults << QStringLiteral("a row of the target, which numbered nothing apart, was called another record");
  for (const QString &table : written) {
    if (report.contains(table, Qt::CaseInsensitive))
      continue;
    const QSet<QString> sourceRows = source.normalRows(table, &after);
    const QSet<QString> beforeRows = before.normalRows(table);
    const QSet<QString> afterRows = after.normalRows(table);
    for (const QString &row : afterRows)
      if (!sourceRows.contains(row) && !beforeRows.contains(row))
        faults << table + QStringLiteral(" holds a row of neither database: ") + row;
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
    changeRecords(*FSource, dictionary);
    numberApart(*FTargets[TTarget::NumberedApart], dictionary);
  }
  static void TearDownTestSuite()
  {
    FSource.reset();
    FTargets.clear();
  }

  // A value for the first of the unique columns that makes the row's unique values new: an id of
  // the record that column names, or the row's own value with a digit added.
  static QString newUniqueValue(TTestDatabase &database, TDictionary &dictionary, const QString &table,
                                const QString &key, const QString &id)
  {
    const TTableShape &shape = dictionary.shape(table);
    const QString first = shape.unique.first();
    QString parent;
    for (const testsupport::TReferringColumn &column : testsupport::ReferringColumns().referring)
      if (column.table == table && column.column == first)
        parent = column.parentTable + u'.' + column.parentColumn;
    QStringList others;
    for (const QString &column : shape.unique.mid(1))
      others << QStringLiteral("t.%1 = r.%1").arg(column);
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

  // The source renames the first record of every table of records other rows name, and moves the first record
  // of a table whose unique values are ids (a route to another stack).
  static void changeRecords(TTestDatabase &database, TDictionary &dictionary)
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
      for (const char *name : {"NAME", "DESCRIPTION", "CODE_TEXT", "PATTERN_NAME"})
        if (shape.textColumns.contains(QLatin1String(name))) {
          try {
            database.Execute({QStringLiteral("update %1 set %2 = %2 || ' 2' where %3")
                                  .arg(table, QLatin1String(name), firstRow)});
          } catch (const std::exception &) {
            // A text at its column's length keeps its name.
          }
        }
      if (FRecords.parents.contains(table) && !shape.unique.isEmpty() && !shape.textUnique() &&
          !shape.textColumns.contains(shape.key)) {
        const QString value = newUniqueValue(database, dictionary, table, shape.key, first);
        if (!value.isEmpty() && value != QLatin1String("NULL"))
          try {
            database.Execute({QStringLiteral("update %1 set %2 = %3 where %4 = %5")
                                  .arg(table, shape.unique.first(), value, shape.key, first)});
          } catch (const std::exception &) {
            // A key of the row refuses the value: the row stays.
          }
      }
    }
  }

  // Every table of records takes ids of its own, every column naming them following, and a record
  // of its own under the lowest of the ids the source has.
  static void numberApart(TTestDatabase &database, TDictionary &dictionary)
  {
    for (const QString &table : FRecords.parents) {
      if (table.contains(u'.'))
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
      const bool text = shape.textUnique();
      const QString moved = text ? QString() : newUniqueValue(database, dictionary, table, shape.key, from);
      for (const QString &column : shape.columns) {
        if (column == shape.key)
          values << QString::number(low);
        else if (shape.allUnique.contains(column) && shape.textColumns.contains(column))
          values << QStringLiteral("%1 || ' own'").arg(column);
        else if (!text && column == shape.unique.first() && !moved.isEmpty() &&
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
  static QString copyAlone(const TCPNodeDef &node, TOracleSession &source, TOracleSession &target)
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
    return context.Report.PageLines().join(u'\n');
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
      const QString report = copyAlone(node, source, target);
      const QStringList written = writtenTables(before, digestLines(target));
      copied += written.isEmpty() ? 0 : 1;
      TReadDatabase afterRows(target, dictionary, FRecords);
      const QStringList faults = faultsOf(kind, written, report, sourceRows, beforeRows, afterRows);
      target.Rollback();
      EXPECT_TRUE(faults.isEmpty()) << faults.mid(0, 12).join(u'\n').toStdString() << "\n"
                                    << report.toStdString();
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
  static std::map<TTarget, std::unique_ptr<TTestDatabase>> FTargets;
  static TRecordTables FRecords;
};

std::unique_ptr<TTestDatabase> CopySweepTest::FSource;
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
    QString report;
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
      report = dialog.Report.PageLines().join(u'\n');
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
                                  << report.toStdString();
  }
}

} // namespace
