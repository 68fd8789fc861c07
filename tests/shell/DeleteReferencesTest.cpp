// Every command of the trees that deletes a record, against every column and job that refers to the
// record's table (schema/referring-columns.txt, keyed or not): a row is made to refer to the record,
// by its id, its code or its name, the command runs, and either the record and its referrer stay and
// the user is told, or the record goes and no row refers to it any more (its referrers gone with it
// where the key cascades or the program deletes them, or carried along to the new code). A success
// that leaves a row naming a record that is gone fails. A column whose rows keep the id after the
// record goes is swept as well: the delete goes through and leaves its row as it was.
//
// Left out, with the reason:
// - The trees have no Cut command; their Paste writes a copied category's days or hours onto
//   another category and deletes no record: it is swept as a command that keeps its target, whose
//   own rows (a key that cascades) it rewrites.
// - The dialogs' own deletes: swept by DialogDeleteReferencesTest below, and a request group's new
//   code typed in its dialog by RenumberReferencesTest.
// - A column that names a record together with another column (none refers to a table a command
//   here deletes from), and a referring table with no row in the demo to make refer (printed).
// - Rows of a group's own table made to name it as their parent: the group would then be its own
//   parent or its parents' child, and drop out of the tree it is deleted from; a spare subgroup
//   is made to name it instead.
#include "calendar/CategoryCopyPaste.h"
#include "circulation/CircRequestGroupsDlg.h"
#include "core/DataNode.h"
#include "core/MainDataModule.h"
#include "core/NodeKeys.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "platform/ui/Components.h"
#include "platform/ui/Forms.h"
#include "tests/shell/OwnGrids.h"
#include "tests/support/TestSupport.h"
#include "tests/support/db/ElsewhereBetween.h"
#include "tests/support/db/ReferringColumns.h"
#include "tests/support/dialogs/DialogChanges.h"
#include "tests/support/dialogs/EveryDialog.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>

namespace {

using shelltests::TOwnGrid;
using testsupport::Scripted;

// A node of a tree: a static one by its key, a record by key and id.
struct TNodeRef {
  QString key;
  QString id;
};

struct TCommand {
  const char *name;
  // The rows the record and the nodes above it need, beyond the demo's.
  std::vector<const char *> setup;
  // The record: its table, key column and key value.
  const char *table;
  const char *column;
  const char *id;
  // Clicked in turn; the last is the record's node.
  std::vector<TNodeRef> path;
  std::function<void(TMainForm &)> run;
  // The rows of a referring table that may be made to refer to the record, where not every row may.
  std::vector<std::pair<const char *, const char *>> referring = {};
  // The condition the record's row meets while it is not deleted, where its delete keeps the row.
  const char *live = nullptr;
  // The record's column the referrers swept name it by, where not every referrer is the delete's
  // to follow.
  const char *namedBy = nullptr;
};

const std::vector<TCommand> &commands()
{
  static const std::vector<TCommand> all = {
      {"library",
       {"insert into LOCATION (LOCATION_ID, NAME, INSTITUTION_ID, LOCATION_ORDER) values (30000, 'East "
        "Branch', "
        "1, 30000)"},
       "LOCATION",
       "LOCATION_ID",
       "30000",
       {{NodeKey::GlobalLocationNames, {}}, {NodeKey::GlobalLocationNames, "30000"}},
       [](TMainForm &f) { f.GlobalDeletePopupItem->trigger(); }},
      {"sublocation",
       {"insert into LOCATION (LOCATION_ID, NAME, INSTITUTION_ID, LOCATION_ORDER) values (10005, 'Spare "
        "Shelf', 1, 10005)"},
       "LOCATION",
       "LOCATION_ID",
       "10005",
       {{NodeKey::GlobalLocationNames, {}},
        {NodeKey::GlobalLocationNames, "10000"},
        {NodeKey::SubLocationRecord, "10005"}},
       [](TMainForm &f) { f.GlobalDeletePopupItem->trigger(); }},
      {"item status",
       {"insert into ITEM_STATUS (ITEM_STATUS_ID, STATUS_CODE, NAME, CHECKOUT_ALLOWED, CHECKIN_ALLOWED, "
        "RENEWAL_ALLOWED, HOLD_ALLOWED, RECALL_ALLOWED, LOAN_ALLOWED, PAGE_ALLOWED, ASR_ALLOWED, MASKED, "
        "UNSERVICEABLE, SUPPRESS_WARNING, AGE_THRESHOLD, AGE_THRESHOLD_PERIOD, INSTITUTION_ID) values (201, "
        "2750, 'Spare', 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 1)"},
       "ITEM_STATUS",
       "ITEM_STATUS_ID",
       "201",
       {{NodeKey::GlobalStatusDisplays, {}}, {NodeKey::GlobalStatusDisplays, "201"}},
       [](TMainForm &f) { f.GlobalDeletePopupItem->trigger(); }},
      {"ISSN center",
       {},
       "ISSN_CENTER_CODES",
       "ISSN_CENTER_ID",
       "2",
       {{NodeKey::GlobalISSNCenters, {}}, {NodeKey::GlobalISSNCenters, "2"}},
       [](TMainForm &f) { f.GlobalDeletePopupItem->trigger(); }},
      {"client view",
       {},
       "SELVAR_VIEW",
       "VIEW_ID",
       "2",
       {{NodeKey::OPACClientViews, {}}, {NodeKey::OPACClientViews, "2"}},
       [](TMainForm &f) { f.OPACDeletePopupItem->trigger(); }},
      {"request group",
       {"insert into REQUEST_GROUP (GROUP_ID, NAME, INSTITUTION_ID, START_AT_FIRST_LOCATION) values (2, "
        "'Spare "
        "Route', 1, 0)"},
       "REQUEST_GROUP",
       "GROUP_ID",
       "2",
       {{NodeKey::CircRequestGroups, {}}, {NodeKey::CircRequestGroupRecord, "2"}},
       [](TMainForm &f) { f.CircDeletePopupItemClick(); }},
      {"staff group",
       {"insert into GROUPS (GROUP_ID, GROUP_NAME, PRIMARY_GROUP, GROUP_LEVEL, INSTITUTION_ID) values (6, "
        "'Spare "
        "Staff', 1, 1, 1)",
        "insert into GROUPS (GROUP_ID, GROUP_NAME, PRIMARY_GROUP, GROUP_LEVEL, INSTITUTION_ID) values (7, "
        "'Spare "
        "Subgroup', 1, 1, 1)"},
       "GROUPS",
       "GROUP_ID",
       "6",
       {{NodeKey::GlobalUserProfiles, {}}, {NodeKey::GroupRecord, "6"}},
       [](TMainForm &f) { f.DeleteGroupPopupItemClick(); },
       {{"GROUPS", "GROUP_ID = 7"}}},
      // A deleted staff user keeps his row, inactive, and the rows naming him by his id stay with it;
      // what names him by his user name, which the next user may take, must not outlive him.
      {"staff user",
       {"insert into USERS (USER_ID, USER_NAME, PRIMARY_GROUP, PRIM_GRP_ACCESS, LOGIN_LOCATION, FIRST_NAME, "
        "LAST_NAME, ACTIVE) values (2, 'other', 1, 1, 10000, 'Other', 'Staff', 1)"},
       "USERS",
       "USER_ID",
       "2",
       {{NodeKey::GlobalUserProfiles, {}}, {NodeKey::UserRecord, "2"}},
       [](TMainForm &f) { f.DeleteUserPopupItemClick(); },
       {},
       "ACTIVE = 1",
       "USER_NAME"},
      {"patron type",
       {"insert into PATRON_TYPE (PATRON_TYPE_ID, INSTITUTION_ID, NAME) values ('SPARE', 1, 'Spare')"},
       "PATRON_TYPE",
       "PATRON_TYPE_ID",
       "SPARE",
       {{NodeKey::CircPatronTypes, {}},
        {NodeKey::CircPatronTypeInstitution, "1"},
        {NodeKey::CircPatronTypeRecord, "SPARE"}},
       [](TMainForm &f) { f.CircDeletePopupItemClick(); }},
      {"closed-date category",
       {"insert into CLOSED_DATE_CATEGORY (CATEGORY_ID, NAME, INSTITUTION_ID) values (103, 'Spare Days', 1)"},
       "CLOSED_DATE_CATEGORY",
       "CATEGORY_ID",
       "103",
       {{NodeKey::CircClosedDates, {}}, {NodeKey::ClosedDateCategoryRecord, "103"}},
       [](TMainForm &f) { f.CircDeletePopupItemClick(); }},
      {"closed-date category pasted onto",
       {"insert into CLOSED_DATE_CATEGORY (CATEGORY_ID, NAME, INSTITUTION_ID) values (103, 'Spare Days', 1)"},
       "CLOSED_DATE_CATEGORY",
       "CATEGORY_ID",
       "103",
       {{NodeKey::CircClosedDates, {}}, {NodeKey::ClosedDateCategoryRecord, "101"}},
       [](TMainForm &f) {
         f.CircCopyAction->Execute();
         TTreeNode *target = nullptr;
         for (TTreeNode *node = f.CirculationTree->GetFirstNode(); node && !target; node = node->GetNext())
           if (const IDataNode *data = QuarnellTreeUtil::DataNodeOf(node);
               data && data->GetTypeKey() == NodeKey::ClosedDateCategoryRecord && data->GetId() == "103")
             target = node;
         ASSERT_TRUE(target);
         f.CirculationTree->SetSelected(target);
         f.CircPasteAction->Execute();
       }},
      {"library hours category",
       {"insert into LIBRARY_HOURS_CATEGORY (CATEGORY_ID, NAME, INSTITUTION_ID) values (103, 'Spare Hours', "
        "1)"},
       "LIBRARY_HOURS_CATEGORY",
       "CATEGORY_ID",
       "103",
       {{NodeKey::CircLibraryHours, {}}, {NodeKey::LibraryHoursCategoryRecord, "103"}},
       [](TMainForm &f) { f.CircDeletePopupItemClick(); }},
      {"library-defined date category",
       {"insert into LIBRARY_DATE_CATEGORY (CATEGORY_ID, LOCATION_ID, NAME) values (103, 10000, 'Spare "
        "Dates')"},
       "LIBRARY_DATE_CATEGORY",
       "CATEGORY_ID",
       "103",
       {{NodeKey::CircLibraryDefinedDates, {}},
        {NodeKey::CircLibraryDateLibrary, "10000"},
        {NodeKey::CircLibraryDateCategory, "103"}},
       [](TMainForm &f) { f.CircDeletePopupItemClick(); }},
      {"item class group",
       {"insert into ITEM_CLASS_GROUP (GROUP_ID, INSTITUTION_ID, NAME) values (200, 1, 'Spare Stock')"},
       "ITEM_CLASS_GROUP",
       "GROUP_ID",
       "200",
       {{NodeKey::CircItemClassGroups, {}}, {NodeKey::CircItemClassGroupRecord, "200"}},
       [](TMainForm &f) { f.CircDeletePopupItemClick(); }},
      {"calendar",
       {"insert into CALENDAR (CALENDAR_ID, NAME, INSTITUTION_ID) values (102, 'Spare Year', 1)"},
       "CALENDAR",
       "CALENDAR_ID",
       "102",
       {{NodeKey::CircLibraryCalendars, {}}, {NodeKey::CircCalendarRecord, "102"}},
       [](TMainForm &f) { f.CircDeletePopupItemClick(); }},
      {"collection code group",
       {"insert into COLLECTION_CODE_GROUP (GROUP_ID, NAME) values (3, 'Spare Collections')"},
       "COLLECTION_CODE_GROUP",
       "GROUP_ID",
       "3",
       {{NodeKey::CatCollectionCodeGroups, {}}, {NodeKey::CatCollectionCodeGroupRecord, "3"}},
       [](TMainForm &f) { f.CatDeleteActionExecute(); }},
      {"enriched data field type",
       {"insert into PO_ENRICHED_TYPE (PO_ENRICHED_TYPE_ID, DESCRIPTION) values (3, 'Spare Field')"},
       "PO_ENRICHED_TYPE",
       "PO_ENRICHED_TYPE_ID",
       "3",
       {{NodeKey::AcqEnrichedDataFields, {}}, {NodeKey::AcqEnrichedTypeRecord, "3"}},
       [](TMainForm &f) { f.DeleteAction->Execute(); }},
  };
  return all;
}

// A column that refers to the record's table: by a key (with its delete rule) or without one; the
// record's column it names.
struct TReferrer {
  QString table;
  QString column;
  bool cascades = false;
  QString parentColumn;
  // The row keeps the id after the record goes; the program deletes the row with the record.
  bool kept = false;
  bool goes = false;
  // A job that names the record in its arguments (table and column are JOB_SCHEDULE's).
  std::optional<testsupport::TReferringJob> job = std::nullopt;
  // The record's table.
  QString parentTable = {};
  // A foreign key refuses a row naming a record that is gone, whenever the row comes.
  bool keyed = false;
  QString describe() const
  {
    if (job)
      return job->describe();
    return table + u'.' + column + (cascades ? QStringLiteral(" (cascades)") : QString()) +
           (kept ? QStringLiteral(" (kept)") : QString()) + (goes ? QStringLiteral(" (goes)") : QString());
  }
  // Whether the record's delete takes the referring rows along.
  bool takesRows() const { return cascades || goes; }
};

// The tables whose rows keep a record's id after the record goes as history of the library system's
// other programs, which no command of the tool writes (checked below), with the reason.
const QMap<QString, QString> &HistoryKept()
{
  static const QMap<QString, QString> tables = {
      {QStringLiteral("AUTHORITY_PUBLISHER"),
       QStringLiteral("publisher numbers handed out under an ISBN prefix outlive the prefix's code")},
      {QStringLiteral("EXCHANGE_RATE_ERROR"),
       QStringLiteral("the server's currency-rate job logs its failures under the currency's code")},
  };
  return tables;
}

// Every column the inventory marks kept names a record whose delete keeps its row, or lies in a
// table of history; no source of the tool writes such a table.
TEST(HistoryKeptTest, NoCommandOfTheToolWritesATableOfHistory)
{
  const QDir source(testsupport::sourceFolder());
  ASSERT_TRUE(source.exists(QStringLiteral("schema/referring-columns.txt")));
  QStringList writers;
  for (const QString &table : HistoryKept().keys()) {
    const QRegularExpression write(
        QStringLiteral("\\b(insert\\s+into|update|delete\\s+from|merge\\s+into)\\s+(\\w+\\.)?%1\\b")
            .arg(table),
        QRegularExpression::CaseInsensitiveOption);
    QDirIterator files(source.path(), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
      const QString path = files.next();
      const QString relative = source.relativeFilePath(path);
      if (relative.startsWith(QLatin1String("tests/")) || relative.startsWith(QLatin1String("build")))
        continue;
      QFile file(path);
      if (file.open(QIODevice::ReadOnly) && write.match(QString::fromUtf8(file.readAll())).hasMatch())
        writers << relative + QStringLiteral(" writes ") + table;
    }
  }
  EXPECT_EQ(writers.join(u'\n'), QString());
  // A staff user's delete keeps his row, inactive (the sweeps check the id still names it): the only
  // record whose delete keeps its row.
  for (const testsupport::TReferringColumn &column : testsupport::ReferringColumns().referring)
    if (column.kept && column.parentTable != QLatin1String("USERS"))
      EXPECT_TRUE(HistoryKept().contains(column.table))
          << column.name().toStdString() << " is kept, though its record's delete takes the row";
}

class TReferencesSweep : public TEveryDialogTest {
protected:
  QString value(const QString &sql) const
  {
    const QStringList rows = Rows(sql);
    return rows.isEmpty() ? QString() : rows.first();
  }

  // The columns and jobs that refer to the table, as the inventory lists them; whether the
  // column's key takes its rows along with the record.
  std::vector<TReferrer> referrers(const QString &table) const
  {
    std::vector<TReferrer> found;
    for (const testsupport::TReferringColumn &column : testsupport::ReferringColumns().referring)
      if (column.parentTable == table) {
        const QString deleteRule =
            value(QStringLiteral("select r.DELETE_RULE from ALL_CONSTRAINTS r, ALL_CONS_COLUMNS c, "
                                 "ALL_CONSTRAINTS p where r.CONSTRAINT_TYPE = 'R' and "
                                 "c.CONSTRAINT_NAME = r.CONSTRAINT_NAME and c.TABLE_NAME = '%1' and "
                                 "c.COLUMN_NAME = '%2' and p.CONSTRAINT_NAME = r.R_CONSTRAINT_NAME "
                                 "and p.TABLE_NAME = '%3'")
                      .arg(column.table, column.column, table));
        found.push_back({column.table, column.column, deleteRule == QLatin1String("CASCADE"),
                         column.parentColumn, column.kept, column.goes, std::nullopt, table,
                         !deleteRule.isEmpty()});
      }
    for (const testsupport::TReferringJob &job : testsupport::ReferringColumns().jobs)
      if (job.parentTable == table)
        found.push_back({QStringLiteral("JOB_SCHEDULE"), QStringLiteral("COMMAND_ARGUMENTS"), false,
                         job.parentColumn, false, false, job, table});
    return found;
  }

  // What the record's delete left of a referrer made to name it: the record is refused and stays
  // with its referrer, told; or it goes, and either the referrer went with it (a key that cascades,
  // a row the program deletes with it) or no longer names it; a referrer kept after the record goes
  // stays as it was and refuses nothing.
  void expectReferrerFollowed(const TReferrer &referrer, const QString &named, bool stays, int before,
                              int rowsBefore, bool keeps, bool toldExpected = true) const
  {
    const int rows = rowCount(referrer.table);
    if (referrer.kept) {
      EXPECT_TRUE(!stays || keeps) << "a row that keeps the id after the record goes kept the record";
      // A row keeps the id only where that holds: the id still names a stored row (the record's
      // delete keeps it, as a staff user's does), or the row is history the tool never writes.
      const bool stillNamed = value(QStringLiteral("select count(*) from %1 where to_char(%2) = '%3'")
                                        .arg(referrer.parentTable, referrer.parentColumn, named))
                                  .toInt() > 0;
      EXPECT_TRUE(stillNamed || HistoryKept().contains(referrer.table))
          << "a row keeps the id of a record that is gone, and no reason for it holds";
      EXPECT_EQ(referring(referrer, named), before)
          << "a row that keeps the id after the record goes lost it";
      EXPECT_EQ(rows, rowsBefore) << "a row that keeps the id after the record goes was deleted";
      return;
    }
    if (stays) {
      EXPECT_EQ(referring(referrer, named), before) << "the referrer stays with the record";
      if (toldExpected) {
        EXPECT_TRUE(told()) << "the refusal is told";
      }
      return;
    }
    EXPECT_EQ(referring(referrer, named), 0) << "a row names the record that is gone";
    if (!referrer.takesRows()) {
      EXPECT_EQ(rows, rowsBefore) << "only a key that cascades takes its rows along";
    }
  }

  // The statements that make rows of the referrer's table name the record, to try in turn: those of
  // `rows` (a condition) when given, else every row where the table's keys and checks allow it, else
  // the first row. None when the table has no row to make refer.
  QStringList referStatements(const TReferrer &referrer, const QString &id, const QString &rows = {}) const
  {
    if (referrer.job)
      return {QStringLiteral(
                  "insert into JOB_SCHEDULE (JOB_ID, COMMAND, COMMAND_ARGUMENTS) values (9901, %1, %2)")
                  .arg(testsupport::SqlLiteral(referrer.job->command),
                       testsupport::SqlLiteral(referrer.job->naming(id)))};
    const bool text =
        value(
            QStringLiteral("select DATA_TYPE from ALL_TAB_COLUMNS where TABLE_NAME = '%1' and COLUMN_NAME = "
                           "'%2'")
                .arg(referrer.table, referrer.column))
            .startsWith(QLatin1String("VARCHAR"));
    const QString literal = text ? u'\'' + id + u'\'' : id;
    if (value(QStringLiteral("select count(*) from %1").arg(referrer.table)) == QLatin1String("0"))
      return {};
    const QString update = QStringLiteral("update %1 set %2 = %3").arg(referrer.table, referrer.column, literal);
    if (!rows.isEmpty())
      return {update + QStringLiteral(" where ") + rows};
    return {update, update + QStringLiteral(" where rownum = 1")};
  }

  // Makes rows of the referrer's table name the record (referStatements): answers false when no row
  // can be made to refer.
  bool makeRefer(const TReferrer &referrer, const QString &id, const QString &rows = {})
  {
    const QStringList statements = referStatements(referrer, id, rows);
    if (referrer.job) {
      exec(statements.front());
      return true;
    }
    for (const QString &statement : statements) {
      try {
        exec(statement);
        return true;
      } catch (const std::exception &) {
        // The table's keys or checks refuse it: the next one then.
      }
    }
    return false;
  }

  // The first of the statements the database takes now, tried on a session of its own and undone;
  // empty when it takes none.
  QString takenNow(const QStringList &statements) const
  {
    TOracleSession &session = Database.Session();
    for (const QString &statement : statements) {
      TOracleQuery query;
      query.SetSession(&session);
      query.SQL().Add(statement);
      try {
        query.Execute();
        session.Rollback();
        return statement;
      } catch (const std::exception &) {
        session.Rollback();
      }
    }
    return {};
  }

  int referring(const TReferrer &referrer, const QString &id) const
  {
    if (referrer.job)
      return value(QStringLiteral(
                       "select count(*) from JOB_SCHEDULE where COMMAND = %1 and COMMAND_ARGUMENTS = %2")
                       .arg(testsupport::SqlLiteral(referrer.job->command),
                            testsupport::SqlLiteral(referrer.job->naming(id))))
          .toInt();
    return value(QStringLiteral("select count(*) from %1 where to_char(%2) = '%3'")
                     .arg(referrer.table, referrer.column, id))
        .toInt();
  }

  int rowCount(const QString &table) const
  {
    return value(QStringLiteral("select count(*) from %1").arg(table)).toInt();
  }

  // Whether the user was told something beyond the question.
  static bool told()
  {
    for (const testsupport::Request &request : Scripted().Requests(testsupport::Request::Message))
      if (request.type != mtConfirmation)
        return true;
    return false;
  }
};

class DeleteReferencesTest : public TReferencesSweep, public testing::WithParamInterface<size_t> {
protected:
  bool recordStays(const TCommand &command, const QString &id) const
  {
    return value(QStringLiteral("select count(*) from %1 where to_char(%2) = '%3'%4")
                     .arg(QLatin1String(command.table), QLatin1String(command.column), id,
                          command.live ? QStringLiteral(" and ") + QLatin1String(command.live)
                                       : QString())) != QLatin1String("0");
  }

  // A fresh database with the command's rows, its record's node selected.
  void prepare(const TCommand &command)
  {
    reconnectToFreshDatabase();
    for (const char *statement : command.setup)
      exec(QString::fromLatin1(statement));
  }

  void run(const TCommand &command)
  {
    Scripted().ClearRequests();
    Scripted().AnswerUnscriptedMessages(
        [](const testsupport::Request &request) { return (request.buttons & mbYes) ? mrYes : mrOk; });
    for (const TNodeRef &node : command.path) {
      TTreeNode *found = findNode(node.key, node.id.isEmpty() ? node.key : node.id);
      ASSERT_TRUE(found) << node.key.toStdString() << " " << node.id.toStdString();
      found->TreeView()->SetSelected(found);
      Form->TreeViewClick(found->TreeView());
    }
    command.run(*Form);
  }

  // The rows of the referrer's table the command lets refer, where not every row may.
  static QString referringRows(const TCommand &command, const TReferrer &referrer)
  {
    for (const auto &[table, rows] : command.referring)
      if (referrer.table == QLatin1String(table))
        return QString::fromLatin1(rows);
    return {};
  }
};

// Every Delete of a tree asks before it deletes: declined, it writes nothing.
TEST_P(DeleteReferencesTest, EveryDeleteAsksFirstAndADeclinedOneWritesNothing)
{
  const TCommand &command = commands()[GetParam()];
  if (QLatin1String(command.name).endsWith(QLatin1String("pasted onto")))
    GTEST_SKIP() << "a paste is no delete";
  prepare(command);
  const QString before = testsupport::DatabaseDigests(FPath);
  Scripted().ClearRequests();
  Scripted().AnswerUnscriptedMessages([](const testsupport::Request &request) {
    return (request.buttons & mbNo) ? mrNo : (request.buttons & mbCancel) ? mrCancel : mrOk;
  });
  for (const TNodeRef &node : command.path) {
    TTreeNode *found = findNode(node.key, node.id.isEmpty() ? node.key : node.id);
    ASSERT_TRUE(found) << node.key.toStdString() << " " << node.id.toStdString();
    found->TreeView()->SetSelected(found);
    Form->TreeViewClick(found->TreeView());
  }
  command.run(*Form);
  const std::vector<testsupport::Request> messages = Scripted().Requests(testsupport::Request::Message);
  ASSERT_EQ(messages.size(), 1u) << Scripted().Messages().join("\n").toStdString();
  EXPECT_EQ(messages.front().type, mtConfirmation);
  EXPECT_TRUE(recordStays(command, QString::fromLatin1(command.id)));
  EXPECT_EQ(testsupport::DatabaseDigests(FPath), before) << "nothing is written";
  Scripted().EndTest();
}

TEST_P(DeleteReferencesTest, NoCommandLeavesARowNamingARecordThatIsGone)
{
  const TCommand &command = commands()[GetParam()];
  const QString id = QString::fromLatin1(command.id);
  const bool keeps = QLatin1String(command.name).endsWith(QLatin1String("pasted onto"));
  // The command does its work when nothing refers to the record.
  prepare(command);
  run(command);
  EXPECT_EQ(recordStays(command, id), keeps) << "the command works on a record nothing refers to";
  Scripted().EndTest();
  for (const TReferrer &referrer : referrers(QString::fromLatin1(command.table))) {
    SCOPED_TRACE(referrer.describe().toStdString());
    // The rows that belong to a record the command keeps are the command's to rewrite.
    if (keeps && referrer.takesRows())
      continue;
    if (command.namedBy && referrer.parentColumn != QLatin1String(command.namedBy))
      continue;
    prepare(command);
    // The record as the column names it: by its id, or by another column of its own (a code).
    const QString named = referrer.parentColumn == QLatin1String(command.column)
                              ? id
                              : value(QStringLiteral("select to_char(%1) from %2 where to_char(%3) = '%4'")
                                          .arg(referrer.parentColumn, QLatin1String(command.table),
                                               QLatin1String(command.column), id));
    if (named.isEmpty() || named == QLatin1String("NULL") ||
        !makeRefer(referrer, named, referringRows(command, referrer))) {
      std::printf("[ left out  ] %s, %s: no row of the table can be made to refer\n", command.name,
                  qPrintable(referrer.describe()));
      continue;
    }
    const int rows = rowCount(referrer.table);
    const int before = referring(referrer, named);
    run(command);
    expectReferrerFollowed(referrer, named, recordStays(command, id), before, rows, keeps, !keeps);
    EXPECT_FALSE(MainDM->MainSession->InTransaction()) << "nothing is left pending";
    Scripted().EndTest();
  }
}

INSTANTIATE_TEST_SUITE_P(TreeCommands, DeleteReferencesTest, testing::Range(size_t(0), commands().size()),
                         [](const auto &info) {
                           QString name = QString::fromLatin1(commands()[info.param].name);
                           name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QString());
                           return name.toStdString();
                         });

// A request group's new code typed in its dialog, against every column that refers to request
// groups (the inventory's, keyed or not): a row is made to name the group, the user types
// a new code and saves. Either the group keeps its code and its referrer and the user is told, or
// the group has the new code and the rows that named it name the new one.
class RenumberReferencesTest : public TReferencesSweep {
protected:
  void prepare()
  {
    reconnectToFreshDatabase();
    exec(QStringLiteral("insert into REQUEST_GROUP (GROUP_ID, NAME, INSTITUTION_ID, START_AT_FIRST_LOCATION) "
                        "values (2, 'Spare Route', 1, 0)"));
    // A group is saved with a member.
    exec(QStringLiteral(
        "insert into REQUEST_GROUP_LINK (GROUP_ID, LOCATION_ID, LOCATION_ORDER) values (2, 10000, 5)"));
  }

  void renumber()
  {
    Scripted().ClearRequests();
    Scripted().AnswerUnscriptedMessages(
        [](const testsupport::Request &request) { return (request.buttons & mbYes) ? mrYes : mrOk; });
    // The groups are read as the node above them is unfolded.
    TTreeNode *above = findNode(NodeKey::CircRequestGroups);
    ASSERT_TRUE(above);
    above->TreeView()->SetSelected(above);
    Form->TreeViewClick(above->TreeView());
    Open<TCircRequestGroupsDlg>(NodeKey::CircRequestGroupRecord, QStringLiteral("2"),
                                [](TCircRequestGroupsDlg &form) {
                                  form.RequestGroupCodeEdit->setText(QStringLiteral("7"));
                                  emit form.RequestGroupCodeEdit->textEdited(QStringLiteral("7"));
                                  form.SaveBtn->click();
                                  QCoreApplication::processEvents();
                                  if (form.isVisible())
                                    form.Close();
                                });
  }

  QStringList groups() const { return Rows(QStringLiteral("select GROUP_ID from REQUEST_GROUP order by 1")); }
};

TEST_F(RenumberReferencesTest, ARequestGroupsNewCodeLeavesNoRowNamingTheOldOne)
{
  // Nothing refers to the group: the new code is stored.
  prepare();
  renumber();
  EXPECT_EQ(groups(), QStringList({"1", "7"})) << "the group takes a new code nothing refers to";
  Scripted().EndTest();
  const std::vector<TReferrer> all = referrers(QStringLiteral("REQUEST_GROUP"));
  EXPECT_FALSE(all.empty());
  for (const TReferrer &referrer : all) {
    SCOPED_TRACE(referrer.describe().toStdString());
    prepare();
    // The group's own member names it already.
    if (referring(referrer, QStringLiteral("2")) == 0 && !makeRefer(referrer, QStringLiteral("2"))) {
      std::printf("[ left out  ] request group's new code, %s: no row of the table can be made to refer\n",
                  qPrintable(referrer.describe()));
      continue;
    }
    const int rows = rowCount(referrer.table);
    const int before = referring(referrer, QStringLiteral("2"));
    renumber();
    if (groups().contains(QStringLiteral("2"))) {
      EXPECT_EQ(groups(), QStringList({"1", "2"})) << "the group keeps its code alone";
      EXPECT_EQ(referring(referrer, QStringLiteral("2")), before) << "the referrer stays with the group";
      EXPECT_TRUE(told()) << "the refusal is told";
    } else {
      EXPECT_EQ(groups(), QStringList({"1", "7"}));
      EXPECT_EQ(referring(referrer, QStringLiteral("2")), 0) << "a row names the code that is gone";
      EXPECT_EQ(referring(referrer, QStringLiteral("7")), before)
          << "the referrers are carried to the new code";
      EXPECT_EQ(rowCount(referrer.table), rows);
    }
    EXPECT_FALSE(MainDM->MainSession->InTransaction()) << "nothing is left pending";
    Scripted().EndTest();
  }
}

// The visible button of one of the captions.
QPushButton *buttonOf(TForm &form, std::initializer_list<const char *> captions)
{
  for (QPushButton *button : form.findChildren<QPushButton *>()) {
    const QString text = QString(button->text()).remove(u'&').trimmed();
    if (button->isVisible())
      for (const char *caption : captions)
        if (text.compare(QLatin1String(caption), Qt::CaseInsensitive) == 0)
          return button;
  }
  return nullptr;
}

// The visible buttons whose caption begins with Delete or Remove, in the dialog's order.
std::vector<QPushButton *> deleteButtonsOf(TForm &form)
{
  std::vector<QPushButton *> buttons;
  for (QPushButton *button : form.findChildren<QPushButton *>()) {
    const QString text = QString(button->text()).remove(u'&').trimmed();
    if (button->isVisible() && (text.startsWith(QLatin1String("Delete"), Qt::CaseInsensitive) ||
                                text.startsWith(QLatin1String("Remove"), Qt::CaseInsensitive)))
      buttons.push_back(button);
  }
  return buttons;
}

// The visible grids of the dialog, list panes' and the dialog's own, in the dialog's order.
std::vector<QWidget *> gridsOf(TForm &form)
{
  std::vector<QWidget *> grids;
  for (QWidget *widget : form.findChildren<QWidget *>())
    if (widget->isVisible() && TOwnGrid::Of(widget))
      grids.push_back(widget);
  return grids;
}

// A record made for a dialog whose first rows the sweep cannot take (rows in use on the demo, rows
// of the system's own that offer no Delete, rows whose delete the demo's rows refuse, a list the
// demo leaves empty or switched off): rows like the dialog's own, inserted on the test's copy
// before the dialog opens, and a text of the row its grids show the record in (only those rows are
// deleted; without one, the first rows are).
struct TFreshRecord {
  const QString &key;
  std::vector<const char *> rows;
  const char *mark;
};

const std::vector<TFreshRecord> &freshRecords()
{
  static const std::vector<TFreshRecord> all = {
      {NodeKey::GlobalISSNCountries,
       {"insert into ISO_COUNTRY_CODE (ISO_COUNTRY_ID, ISO_COUNTRY_CODE, ISO_COUNTRY_NAME, MODIFIED_BY, "
        "TIMESTAMP) values (900, 'ZZ', 'Spare Country', 1, sysdate)"},
       "Spare Country"},
      {NodeKey::CatCollectionCodeDefinitions,
       {"insert into COLLECTION_CODE (COLLECTION_CODE_ID, COLLECTION_CODE, DESCRIPTION, PREFIX, "
        "CALL_NUMBER_TYPE, CANNOT_DELETE_ITEM) values (900, 'SPR', 'Spare Collection', 'SPR', 0, 0)"},
       "Spare Collection"},
      {NodeKey::CircItemClassInstitution,
       {"insert into ITEM_CLASS (ITEM_CLASS_ID, NAME, CLASS_TYPE, MEDIA_TYPE, INSTITUTION_ID, "
        "CANNOT_DELETE_ITEM) values (900, 'Spare Class', 0, 1, 1, 0)"},
       "Spare Class"},
      {NodeKey::AcqAcquisitionsAddresses,
       {"insert into ACQ_ADDRESS (INTERNAL_LIBRARY_ID, LIBRARY_ID, ID_ASSIGNING_AGENCY, DATE_CREATED, "
        "DATE_MODIFIED, OPERATOR_ID, VALID_FOR_USE, LIBRARY_NAME, ADDRESS_1, CITY, STATE_PROVINCE, "
        "POSTAL_CODE, COUNTRY_CODE, INSTITUTION_ID) values (9900, 'SP-01', '92', sysdate, sysdate, 1, 1, "
        "'Spare Branch', '9 Elm Street', 'Springfield', 'Ontario', 'K1A 0C9', 'CA', 1)"},
       "Spare Branch"},
      {NodeKey::AcqPayment,
       {"insert into PAYMENT_STATUS (PAYMENT_STATUS_ID, STATUS, CATEGORY, IS_DEFAULT, IS_DELETED, "
        "PAYMENT_STATUS_CODE, INSTITUTION_ID, MODIFIED_BY, TIMESTAMP) values (900, 'Spare Status', 1, 0, 0, "
        "0, 1, 1, sysdate)"},
       "Spare Status"},
      {NodeKey::AcqCredit,
       {"insert into CREDIT_STATUS (CREDIT_STATUS_ID, STATUS, CATEGORY, IS_DEFAULT, IS_DELETED, "
        "CREDIT_STATUS_CODE, INSTITUTION_ID, MODIFIED_BY, TIMESTAMP) values (900, 'Spare Status', 1, 0, 0, "
        "0, 1, 1, sysdate)"},
       "Spare Status"},
      {NodeKey::CatPublisherPrefixConfig,
       {"insert into KIV.ISBN_BOOK_INDUSTRY (ISBN_BOOK_INDUSTRY_ID, CODE, DESCRIPTION) values (900, 977, "
        "'Spare "
        "Prefix')",
        "insert into KIV.ISBN_COUNTRY_CODE (ISBN_COUNTRY_CODE_ID, CODE, DESCRIPTION) values (900, 99, 'Spare "
        "Prefix')"},
       "Spare Prefix"},
      {NodeKey::CatMultipleSubjectHeadings,
       {"insert into SUBJECT_THESAURUS (THESAURUS_ID, INDICATOR_VALUE, FIXED_FIELD_VALUE, NAME, DESCRIPTION, "
        "USE_ATTRIBUTE, MODIFIED_BY) values (900, '7', 'y', 'spare', 'Spare Thesaurus', 12200, 1)"},
       "Spare Thesaurus"},
      {NodeKey::CircCourse,
       {"insert into COURSE (VALUE_ID, CODE, DESCRIPTION, TIMESTAMP, MODIFIED_BY) values (900, 'SPARE', "
        "'Spare "
        "Course', sysdate, 1)"},
       "Spare Course"},
      {NodeKey::CircTutor,
       {"insert into TUTOR (VALUE_ID, CODE, DESCRIPTION, TIMESTAMP, MODIFIED_BY) values (900, 'SPARE', "
        "'Spare "
        "Tutor', sysdate, 1)"},
       "Spare Tutor"},
      {NodeKey::CircCalendarRecord,
       {"insert into CALENDAR_LIBRARY_HOURS (CALENDAR_ID, CATEGORY_ID, START_DATE, END_DATE) values (101, "
        "101, "
        "to_date('2027-01-04', 'YYYY-MM-DD'), to_date('2027-12-31', 'YYYY-MM-DD'))"},
       "Regular Hours"},
      {NodeKey::CircBlockCodeDefinitions,
       {"insert into BLOCK_CODE (BLOCK_CODE_ID, DESCRIPTION, DISPLAY_BLOCK_CODE, TIMESTAMP, MODIFIED_BY) "
        "values "
        "('SPR', 'Spare block', 1, sysdate, 1)"},
       "Spare block"},
      {NodeKey::AcqDistributionGroups,
       {"insert into SYSTEM_TOGGLE (TOGGLE_ID, PARAMETER_ID, INSTITUTION_ID, TOGGLE_VALUE) values (95054, "
        "10054, 1, "
        "1)"},
       nullptr},
      {NodeKey::AcqEnrichedTypeRecord,
       {"insert into PO_ENRICHED_VALUE (PO_ENRICHED_VALUE_ID, PO_ENRICHED_TYPE_ID, CODE, DESCRIPTION, "
        "IS_DISABLED) "
        "values (900, 1, 'SPR', 'Spare Value', 0)",
        "insert into PO_ENRICHED_VALUE (PO_ENRICHED_VALUE_ID, PO_ENRICHED_TYPE_ID, CODE, DESCRIPTION, "
        "IS_DISABLED) "
        "values (901, 2, 'SPR', 'Spare Value', 0)"},
       "Spare Value"},
  };
  return all;
}

// The dialogs the trees open that delete rows of a table another table's column refers to,
// whatever shows the rows: a list pane, a grid of the dialog's own, several lists at once (each
// is driven), or the record the dialog shows (its own Delete button). What a delete takes is
// learnt from the database: on a fresh copy the user deletes a row and saves, and the rows gone
// from the tables other rows name tell the record (a row kept marked deleted, IS_DELETED, counts
// as gone). Then for each column and job that refers to the record's table (the inventory's, keyed
// or not), on a fresh copy, a row is made to name the record and the same delete and save run:
// either the record and its referrer stay and the user is told, or the record goes and no row names
// it any more (its referrers gone with it where the key cascades or the program deletes them), or,
// for a column kept after the record goes, the record goes and the row stays as it was. A list that
// keeps a row in use marked deleted without a word refuses it as well. Where the delete waits for
// Save (it wrote nothing before it), each referrer is also made to name the record between the
// delete and the Save, as another workstation would: the save's unit, which replays the delete,
// must see it. A referrer no key guards, whose rows the dialog looks for itself, is also made to
// name the record at each point of the delete where the dialog holds no write lock yet: the dialog
// must look after that point, under the lock.
//
// Where the first rows cannot be taken (in use on the demo, the system's own rows that offer no
// Delete, rows whose delete the demo's rows refuse, a list the demo leaves empty or switched off),
// a fresh record is inserted on each copy before the dialog opens and its row is the one deleted
// (freshRecords). A dialog whose delete takes rows of tables no column refers to is printed as such.
//
// Left out, with the reason (printed per dialog):
// - Keyword indexes: the Remove of a rule grid clears the index's last rule in place rather than
//   taking its row, and no key refers to the rule tables.
class DialogDeleteReferencesTest
    : public TReferencesSweep,
      public testing::WithParamInterface<std::pair<std::string, std::vector<std::string>>> {
protected:
  // A delete a person makes: the button (its number among the visible Delete and Remove
  // buttons), the grid (its number among the visible grids, -1 for the record's own Delete) and
  // the row selected, with its text, by which it is found again.
  struct TWay {
    int button = -1;
    int grid = -1;
    int row = -1;
    QString text;
    QString describe() const
    {
      return grid < 0 ? QStringLiteral("Delete %1 of the record").arg(button)
                      : QStringLiteral("grid %1 row %2 \"%3\" by Delete %4")
                            .arg(grid)
                            .arg(row)
                            .arg(text.left(40))
                            .arg(button);
    }
  };

  // A row a delete took: its table, the column other rows name it by and its value.
  struct TRecord {
    QString table;
    QString column;
    QString id;
  };

  static void answerEverything()
  {
    Scripted().ClearRequests();
    Scripted().AnswerUnscriptedMessages(
        [](const testsupport::Request &request) { return (request.buttons & mbYes) ? mrYes : mrOk; });
    Scripted().AnswerUnscriptedModals([](TForm &form) { form.SetModalResult(mrCancel); });
  }

  // The ways the dialog deletes: for each grid, the first button whose click on one of its first
  // three rows (the rows showing `mark`, when given) takes the row from the grid; with no such way,
  // a button that closes the dialog on its record. The dialog is driven: it is closed after. With
  // no way, `why` says what the clicks met.
  static std::vector<TWay> waysOf(TForm &form, QString &why, const QString &mark = {})
  {
    std::vector<TWay> ways;
    bool clicked = false;
    bool marked = false;
    const std::vector<QPushButton *> buttons = deleteButtonsOf(form);
    std::vector<QPointer<QWidget>> grids;
    for (QWidget *widget : gridsOf(form))
      grids.emplace_back(widget);
    for (size_t g = 0; g < grids.size(); ++g) {
      const QPointer<QWidget> widget = grids[g];
      bool found = false;
      for (size_t b = 0; b < buttons.size() && !found && form.isVisible(); ++b) {
        std::unique_ptr<TOwnGrid> grid = widget ? TOwnGrid::Of(widget) : nullptr;
        for (int row = 0; grid && !found && row < grid->RowCount() && (!mark.isEmpty() || row < 3); ++row) {
          const int rows = grid->RowCount();
          const QString text = grid->Rows().value(row);
          if (!mark.isEmpty() && !text.contains(mark))
            continue;
          marked = true;
          grid->Select(row);
          QCoreApplication::processEvents();
          if (!buttons[b]->isVisible() || !buttons[b]->isEnabled())
            continue;
          clicked = true;
          buttons[b]->click();
          QCoreApplication::processEvents();
          if (!form.isVisible() || !widget)
            return ways;
          if (grid->RowCount() < rows) {
            ways.push_back({int(b), int(g), row, text});
            found = true;
          }
        }
      }
      if (!form.isVisible())
        return ways;
    }
    if (ways.empty())
      for (size_t b = 0; b < buttons.size() && form.isVisible(); ++b)
        if (buttons[b]->isEnabled()) {
          clicked = true;
          buttons[b]->click();
          QCoreApplication::processEvents();
          if (!form.isVisible())
            ways.push_back({int(b), -1, -1, QString()});
        }
    if (mark.isEmpty())
      why = !clicked ? QStringLiteral("its Delete is not offered for the first rows of its grids")
            : told() ? QStringLiteral(
                           "the first rows of its grids are in use on the demo, and their delete is refused")
                     : QStringLiteral("its Delete takes no row of a grid nor closes its record");
    else
      why = !marked    ? QStringLiteral("no grid shows the fresh record")
            : !clicked ? QStringLiteral("its Delete is not offered for the fresh record")
            : told()   ? QStringLiteral("the fresh record's delete is refused")
                       : QStringLiteral("its Delete takes no row of a grid nor closes its record");
    return ways;
  }

  // Deletes as the way says, at the row of the way's text (else of its number) or the next
  // `further` one, and saves; closes the dialog when it stays open. Answers why the delete could
  // not be made, or "".
  // `before` runs just before the click on Delete, `between` after the delete and before the save
  // (another workstation's turn).
  static QString deleteAndSave(TForm &form, const TWay &way, int further = 0,
                               const std::function<void()> &between = {},
                               const std::function<void()> &before = {})
  {
    QString missing;
    if (way.grid >= 0) {
      const std::vector<QWidget *> grids = gridsOf(form);
      std::unique_ptr<TOwnGrid> grid =
          int(grids.size()) > way.grid ? TOwnGrid::Of(grids[size_t(way.grid)]) : nullptr;
      if (!grid) {
        missing = QStringLiteral("the grid is not shown");
      } else {
        int row = further == 0 ? int(grid->Rows().indexOf(way.text)) : -1;
        if (row < 0)
          row = way.row + further;
        if (row >= grid->RowCount())
          missing = QStringLiteral("the row is not shown");
        else
          grid->Select(row);
        QCoreApplication::processEvents();
      }
    }
    const std::vector<QPushButton *> buttons = deleteButtonsOf(form);
    if (missing.isEmpty() && (int(buttons.size()) <= way.button || !buttons[size_t(way.button)]->isEnabled()))
      missing = QStringLiteral("its Delete is not offered for the row");
    if (missing.isEmpty()) {
      if (before)
        before();
      buttons[size_t(way.button)]->click();
      QCoreApplication::processEvents();
      if (between)
        between();
      if (QPushButton *save = form.isVisible() ? buttonOf(form, {"Save", "OK", "Apply"}) : nullptr) {
        save->click();
        QCoreApplication::processEvents();
      }
    }
    if (form.isVisible()) {
      // A refused save leaves its changes unsaved: the way out drops them, storing nothing more.
      const auto answer = Scripted().UnscriptedMessageAnswer();
      Scripted().AnswerUnscriptedMessages(testsupport::LeaveUnsaved);
      form.Close();
      Scripted().AnswerUnscriptedMessages(answer);
    }
    return missing;
  }

  // The tables other rows name and the columns they name them by, as the inventory lists them.
  static std::vector<std::pair<QString, QString>> namedColumns()
  {
    static std::vector<std::pair<QString, QString>> named;
    if (named.empty())
      for (const testsupport::TReferringColumn &column : testsupport::ReferringColumns().referring) {
        const std::pair<QString, QString> each{column.parentTable, column.parentColumn};
        if (!column.parentTable.isEmpty() && std::find(named.begin(), named.end(), each) == named.end())
          named.push_back(each);
      }
    return named;
  }

  // The values of the columns other rows name, by "TABLE|COLUMN": a row kept marked deleted is left out.
  std::map<QString, QSet<QString>> namedKeys() const
  {
    std::map<QString, QSet<QString>> keys;
    for (const auto &[table, column] : namedColumns()) {
      const bool retires =
          value(
              QStringLiteral("select count(*) from ALL_TAB_COLUMNS where TABLE_NAME = '%1' and COLUMN_NAME = "
                             "'IS_DELETED'")
                  .arg(table)) != QLatin1String("0");
      const QStringList values =
          Rows(QStringLiteral("select to_char(%1) from %2%3")
                   .arg(column, table,
                        retires ? QStringLiteral(" where IS_DELETED = 0 or IS_DELETED is null") : QString()));
      keys[table + u'|' + column] = QSet<QString>(values.begin(), values.end());
    }
    return keys;
  }

  // The records gone between the two readings, less those of a table that refers to another
  // table with a record gone (rows that went with their parent).
  std::vector<TRecord> gone(const std::map<QString, QSet<QString>> &before,
                            const std::map<QString, QSet<QString>> &after) const
  {
    std::vector<TRecord> records;
    for (const auto &[named, values] : before)
      for (const QString &id : values)
        if (!after.at(named).contains(id) && !id.isEmpty())
          records.push_back({named.section(u'|', 0, 0), named.section(u'|', 1, 1), id});
    std::vector<TRecord> roots;
    for (const TRecord &record : records) {
      bool child = false;
      for (const TRecord &other : records)
        if (other.table != record.table)
          for (const TReferrer &referrer : referrers(other.table))
            child = child || referrer.table == record.table;
      if (!child)
        roots.push_back(record);
    }
    return roots;
  }

  // Whether the row stays marked deleted.
  bool retired(const TRecord &target) const
  {
    return value(QStringLiteral(
                     "select count(*) from ALL_TAB_COLUMNS where TABLE_NAME = '%1' and COLUMN_NAME = "
                     "'IS_DELETED'")
                     .arg(target.table)) != QLatin1String("0") &&
           value(QStringLiteral("select IS_DELETED from %1 where to_char(%2) = '%3'")
                     .arg(target.table, target.column, target.id)) == QLatin1String("1");
  }

  bool recordStays(const TRecord &target) const
  {
    return value(QStringLiteral("select count(*) from %1 where to_char(%2) = '%3'")
                     .arg(target.table, target.column, target.id)) != QLatin1String("0");
  }

  // The fresh record of the dialog of the key, or null.
  static const TFreshRecord *freshRecordOf(const QString &key)
  {
    for (const TFreshRecord &fresh : freshRecords())
      if (fresh.key == key)
        return &fresh;
    return nullptr;
  }

  // A fresh copy under the variant with the fresh record's rows: the id of the key's node.
  QString freshCopy(const QString &key, int variant)
  {
    const QString nodeId = freshNodeIdOnVariant(key, variant);
    addFreshRecord(key);
    return nodeId;
  }

  void addFreshRecord(const QString &key)
  {
    if (const TFreshRecord *fresh = freshRecordOf(key))
      for (const char *row : fresh->rows)
        exec(QString::fromLatin1(row));
  }

  // For each referrer of the record: a fresh copy, a row made to name it, the delete and the save.
  // Where the delete waits for Save (`pending`), each referrer is made to name the record once more
  // between the delete and the Save, as another workstation would: the save's unit must see it.
  void checkReferrers(const QString &key, int variant, const QString &className, const TWay &way, int further,
                      const TRecord &target, bool pending)
  {
    SCOPED_TRACE(QStringLiteral("%1 %2, %3.%4 = %5")
                     .arg(className, way.describe(), target.table, target.column, target.id)
                     .toStdString());
    int driven = 0;
    for (const TReferrer &referrer : referrers(target.table)) {
      if (referrer.parentColumn != target.column)
        continue;
      SCOPED_TRACE(referrer.describe().toStdString());
      for (const bool meanwhile : {false, true}) {
        if (meanwhile && !pending)
          continue;
        SCOPED_TRACE(meanwhile ? "named between the delete and the save" : "named before the dialog opened");
        const QString nodeId = freshCopy(key, variant);
        // A row of the record's own table refers to another row than itself: one other row.
        const QString rows = referrer.table == target.table
                                 ? QStringLiteral("%1 = (select min(%1) from %2 where to_char(%1) <> '%3')")
                                       .arg(target.column, target.table, target.id)
                                 : QString();
        int rowsBefore = rowCount(referrer.table);
        int before = referring(referrer, target.id);
        bool made = false;
        const auto refer = [&] {
          made = makeRefer(referrer, target.id, rows);
          rowsBefore = rowCount(referrer.table);
          before = referring(referrer, target.id);
        };
        if (!meanwhile) {
          refer();
          if (!made) {
            std::printf("[ left out   ] %s %s, %s: no row of the table can be made to refer\n",
                        qPrintable(key), qPrintable(className), qPrintable(referrer.describe()));
            break;
          }
        }
        answerEverything();
        openNode(key, nodeId, [&](TForm &form) {
          EXPECT_EQ(deleteAndSave(form, way, further, meanwhile ? std::function<void()>(refer) : nullptr)
                        .toStdString(),
                    "");
        });
        if (made) {
          // A list that keeps a row in use marked deleted says nothing.
          expectReferrerFollowed(referrer, target.id, recordStays(target), before, rowsBefore,
                                 retired(target), !retired(target));
          ++driven;
        }
        EXPECT_FALSE(MainDM->MainSession->InTransaction()) << "nothing is left pending";
        Scripted().EndTest();
      }
      if (!referrer.keyed && !referrer.kept)
        referBetweenStatements(key, variant, way, further, target, pending, referrer);
    }
    std::printf("[ driven     ] %s %s: %s, %s.%s, %d referrers%s\n", qPrintable(key), qPrintable(className),
                qPrintable(way.describe()), qPrintable(target.table), qPrintable(target.column), driven,
                pending ? " (also named while the delete waited for Save)" : "");
  }

  // A referrer no key guards, whose rows the dialog's delete looks for itself: another workstation
  // makes it name the record at each point of the delete where the dialog holds no write lock yet,
  // from the click on Delete (on Save, for a delete that waits for it). The dialog looks after that
  // point, under the lock, in the unit of its delete: it sees the row and refuses, or the row waits
  // until the record is gone and is given up.
  void referBetweenStatements(const QString &key, int variant, const TWay &way, int further,
                              const TRecord &target, bool pending, const TReferrer &referrer)
  {
    SCOPED_TRACE("named between the statements of the delete");
    freshCopy(key, variant);
    const QString rows = referrer.table == target.table
                             ? QStringLiteral("%1 = (select min(%1) from %2 where to_char(%1) <> '%3')")
                                   .arg(target.column, target.table, target.id)
                             : QString();
    const QString refer = takenNow(referStatements(referrer, target.id, rows));
    if (refer.isEmpty())
      return;
    int points = 0;
    testsupport::SweepElsewhereBetween([&](testsupport::TElsewhereAt &at) {
      const QString nodeId = freshCopy(key, variant);
      int rowsBefore = rowCount(referrer.table);
      int before = referring(referrer, target.id);
      const auto arm = [&] {
        at.Arm(MainDM->MainSession, [&] {
          if (!testsupport::StoreUnlessLocked(Database.Session(), {refer}))
            return false;
          rowsBefore = rowCount(referrer.table);
          before = referring(referrer, target.id);
          return true;
        });
      };
      answerEverything();
      openNode(key, nodeId, [&](TForm &form) {
        EXPECT_EQ(deleteAndSave(form, way, further, pending ? std::function<void()>(arm) : nullptr,
                                pending ? nullptr : std::function<void()>(arm))
                      .toStdString(),
                  "");
        at.Disarm();
      });
      at.Disarm();
      if (at.At == 0)
        points = at.Points;
      if (!at.Landed) {
        EXPECT_TRUE(!recordStays(target) || retired(target)) << "the delete goes through when nothing names it";
      }
      expectReferrerFollowed(referrer, target.id, recordStays(target), before, rowsBefore, retired(target),
                             at.Landed && !retired(target));
      EXPECT_FALSE(MainDM->MainSession->InTransaction()) << "nothing is left pending";
      Scripted().EndTest();
    });
    std::printf("[ driven     ] %s, %s: named at each of %d points of the delete without the lock\n",
                qPrintable(target.table), qPrintable(referrer.describe()), points);
  }
};

TEST_P(DialogDeleteReferencesTest, NoDialogDeleteLeavesARowNamingARecordThatIsGone)
{
  forEachFreshNode(GetParam().second, [&](const QString &key, const QString &id) {
    const int variant = nodeVariant();
    const TFreshRecord *fresh = freshRecordOf(key);
    addFreshRecord(key);
    QString className;
    bool deletes = false;
    std::vector<TWay> ways;
    QString why;
    answerEverything();
    openNode(key, id, [&](TForm &form) {
      className = QString::fromLatin1(form.metaObject()->className());
      deletes = !deleteButtonsOf(form).empty();
      ways = waysOf(form, why, fresh ? QString::fromLatin1(fresh->mark) : QString());
      EXPECT_NE(why.toStdString(), "no grid shows the fresh record");
      if (form.isVisible())
        form.Close();
    });
    Scripted().EndTest();
    if (!deletes)
      return;
    if (ways.empty()) {
      std::printf("[ left out   ] %s %s: %s\n", qPrintable(key), qPrintable(className), qPrintable(why));
      return;
    }
    for (const TWay &way : ways) {
      SCOPED_TRACE(way.describe().toStdString());
      // The first of the way's rows that the delete and save take when nothing new refers to it
      // (the fresh record alone, where there is one).
      std::vector<TRecord> records;
      QString missing;
      bool written = false;
      // Whether the delete wrote nothing before the save (it waits for Save).
      bool pending = false;
      int further = 0;
      for (; further < (fresh && fresh->mark ? 1 : 3) && records.empty() && !written && missing.isEmpty();
           ++further) {
        const QString nodeId = freshCopy(key, variant);
        const std::map<QString, QSet<QString>> before = namedKeys();
        const QString stored = Database.Digests();
        answerEverything();
        openNode(key, nodeId, [&](TForm &form) {
          missing = deleteAndSave(form, way, further, [&] { pending = Database.Digests() == stored; });
        });
        Scripted().EndTest();
        records = gone(before, namedKeys());
        written = Database.Digests() != stored;
      }
      if (records.empty() && written) {
        std::printf("[ driven     ] %s %s: %s, rows of tables no column refers to\n", qPrintable(key),
                    qPrintable(className), qPrintable(way.describe()));
        continue;
      }
      if (records.empty()) {
        std::printf("[ left out   ] %s %s: %s: its delete and save keep the rows tried%s\n", qPrintable(key),
                    qPrintable(className), qPrintable(way.describe()),
                    missing.isEmpty() ? "" : qPrintable(QStringLiteral(" (%1)").arg(missing)));
        continue;
      }
      for (const TRecord &record : records)
        checkReferrers(key, variant, className, way, further - 1, record, pending);
    }
  });
}

INSTANTIATE_TEST_SUITE_P(BuiltDialogs, DialogDeleteReferencesTest,
                         testing::ValuesIn(testsupport::BuiltDialogKeysByTree()),
                         [](const auto &info) { return info.param.first; });

} // namespace
