// Every command of the trees that deletes a record, against every key of the schema
// that refers to the record's table (read from the dictionary) and the referring columns that keep
// 0 or -1 for none and so carry no key: a row is made to refer to the record, the command runs,
// and either the record and its referrer stay and the user is told, or the record goes and no row
// refers to it any more (its referrers gone with it where the key cascades, or carried along to the
// new code). A success that leaves a row naming a record that is gone fails.
//
// Left out, with the reason:
// - The trees have no Cut command; their Paste writes a copied category's days or hours onto
//   another category and deletes no record: it is swept as a command that keeps its target, whose
//   own rows (a key that cascades) it rewrites.
// - The dialogs' own deletes (list rows, a record's Delete button): their statements are checked
//   against the schema's keys in tests/schema/InUseTest.cpp, and every list dialog's refused delete
//   by tests/shell/RefusedDeleteTest.cpp; the item class and calendar checks of a referring column
//   without a key have tests of their own.
// - A key of several columns (none refers to a table a command here deletes from), and a referring
//   table with no row in the demo to make refer (printed).
// - Not yet driven here: Delete Group (the sweep's changed primary groups reshape the tree it finds
//   the group in), a patron type's Delete (its node is not found on the path given) and a request
//   group's new code in its dialog. Their references have tests of their own: NodeMenusTest (a
//   group's hidden members), RequestGroupsTest (a new code while a location names the group) and
//   tests/schema/InUseTest.cpp (a patron type's default and age rules).
#include "calendar/CategoryCopyPaste.h"
#include "core/DataNode.h"
#include "core/NodeKeys.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "platform/ui/Components.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QRegularExpression>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>

namespace {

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
};

// Referring columns that keep 0 or -1 for none, so carry no key: the command checks them itself.
const std::pair<const char *, const char *> withoutKey[] = {
    {"LOCATION_VALUES.DEFAULT_RESERVE_LOCATION", "LOCATION"},
    {"LOCATION_ITEM.CALENDAR_ID", "CALENDAR"},
};

const std::vector<TCommand> &commands()
{
  static const std::vector<TCommand> all = {
      {"library",
       {"insert into LOCATION (LOCATION_ID, NAME, INSTITUTION_ID, LOCATION_ORDER) values (30000, 'East Branch', "
        "1, 30000)"},
       "LOCATION",
       "LOCATION_ID",
       "30000",
       {{NodeKey::GlobalLocationNames, {}}, {NodeKey::GlobalLocationNames, "30000"}},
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
       {"insert into REQUEST_GROUP (GROUP_ID, NAME, INSTITUTION_ID, START_AT_FIRST_LOCATION) values (2, 'Spare "
        "Route', 1, 0)"},
       "REQUEST_GROUP",
       "GROUP_ID",
       "2",
       {{NodeKey::CircRequestGroups, {}}, {NodeKey::CircRequestGroupRecord, "2"}},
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
       {"insert into LIBRARY_HOURS_CATEGORY (CATEGORY_ID, NAME, INSTITUTION_ID) values (103, 'Spare Hours', 1)"},
       "LIBRARY_HOURS_CATEGORY",
       "CATEGORY_ID",
       "103",
       {{NodeKey::CircLibraryHours, {}}, {NodeKey::LibraryHoursCategoryRecord, "103"}},
       [](TMainForm &f) { f.CircDeletePopupItemClick(); }},
      {"library-defined date category",
       {"insert into LIBRARY_DATE_CATEGORY (CATEGORY_ID, LOCATION_ID, NAME) values (103, 10000, 'Spare Dates')"},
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

// A column that refers to the record's table: by a key (with its delete rule) or without one.
struct TReferrer {
  QString table;
  QString column;
  bool cascades = false;
  QString describe() const
  {
    return table + u'.' + column + (cascades ? QStringLiteral(" (cascades)") : QString());
  }
};

class DeleteReferencesTest : public TDemoMainWindowTest, public testing::WithParamInterface<size_t> {
protected:
  QString value(const QString &sql) const
  {
    const QStringList rows = Rows(sql);
    return rows.isEmpty() ? QString() : rows.first();
  }

  // The one-column keys that refer to the table, and the columns without a key that do.
  std::vector<TReferrer> referrers(const QString &table) const
  {
    std::vector<TReferrer> found;
    for (const QString &row : Rows(
             QStringLiteral("select c.TABLE_NAME, c.COLUMN_NAME, r.DELETE_RULE from ALL_CONSTRAINTS r, "
                            "ALL_CONS_COLUMNS c, ALL_CONSTRAINTS p where r.CONSTRAINT_TYPE = 'R' and "
                            "c.CONSTRAINT_NAME = r.CONSTRAINT_NAME and p.CONSTRAINT_NAME = r.R_CONSTRAINT_NAME "
                            "and p.TABLE_NAME = '%1' and (select count(*) from ALL_CONS_COLUMNS n where "
                            "n.CONSTRAINT_NAME = r.CONSTRAINT_NAME) = 1 order by 1, 2")
                 .arg(table)))
      found.push_back({row.section(u'|', 0, 0), row.section(u'|', 1, 1),
                       row.section(u'|', 2, 2) == QLatin1String("CASCADE")});
    for (const auto &[column, parent] : withoutKey)
      if (table == QLatin1String(parent)) {
        const QString name = QString::fromLatin1(column);
        found.push_back({name.section(u'.', 0, 0), name.section(u'.', 1, 1), false});
      }
    return found;
  }

  // Makes rows of the referrer's table name the record: every row where the table's keys and checks
  // allow it, else the first row. Answers false when no row can be made to refer.
  bool makeRefer(const TReferrer &referrer, const QString &id)
  {
    const bool text =
        value(QStringLiteral("select DATA_TYPE from ALL_TAB_COLUMNS where TABLE_NAME = '%1' and COLUMN_NAME = "
                             "'%2'")
                  .arg(referrer.table, referrer.column))
            .startsWith(QLatin1String("VARCHAR"));
    const QString literal = text ? u'\'' + id + u'\'' : id;
    if (value(QStringLiteral("select count(*) from %1").arg(referrer.table)) == QLatin1String("0"))
      return false;
    for (const QString &where : {QString(), QStringLiteral(" where rownum = 1")}) {
      try {
        exec(QStringLiteral("update %1 set %2 = %3%4").arg(referrer.table, referrer.column, literal, where));
        return true;
      } catch (const std::exception &) {
        // The table's keys refuse it: one row then.
      }
    }
    return false;
  }

  int referring(const TReferrer &referrer, const QString &id) const
  {
    return value(QStringLiteral("select count(*) from %1 where to_char(%2) = '%3'")
                     .arg(referrer.table, referrer.column, id))
        .toInt();
  }

  bool recordStays(const TCommand &command, const QString &id) const
  {
    return value(QStringLiteral("select count(*) from %1 where to_char(%2) = '%3'")
                     .arg(QLatin1String(command.table), QLatin1String(command.column), id)) != QLatin1String("0");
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

  // Whether the user was told something beyond the question.
  static bool told()
  {
    for (const testsupport::Request &request : Scripted().Requests(testsupport::Request::Message))
      if (request.type != mtConfirmation)
        return true;
    return false;
  }
};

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
    if (keeps && referrer.cascades)
      continue;
    prepare(command);
    if (!makeRefer(referrer, id)) {
      std::printf("[ left out  ] %s, %s: no row of the table can be made to refer\n", command.name,
                  qPrintable(referrer.describe()));
      continue;
    }
    const int rows = value(QStringLiteral("select count(*) from %1").arg(referrer.table)).toInt();
    const int before = referring(referrer, id);
    run(command);
    if (recordStays(command, id)) {
      EXPECT_EQ(referring(referrer, id), before) << "the referrer stays with the record";
      if (!keeps) {
        EXPECT_TRUE(told()) << "the refusal is told";
      }
    } else {
      EXPECT_EQ(referring(referrer, id), 0) << "a row names the record that is gone";
      if (!referrer.cascades) {
        EXPECT_EQ(value(QStringLiteral("select count(*) from %1").arg(referrer.table)).toInt(), rows)
            << "only a key that cascades takes its rows along";
      }
    }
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

} // namespace
