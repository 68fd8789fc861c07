// Every tree Delete of a record node, after another workstation renamed or deleted the record since
// its branch was read: the delete reads the record in its unit and is refused with the
// changed-elsewhere text, writes nothing and leaves nothing pending; the tree then shows the record
// as stored (the node gone, or its stored caption). The deletes are run through the main window's
// menus, as the person runs them.
#include "core/DataNode.h"
#include "core/DialogTexts.h"
#include "core/NodeKeys.h"
#include "platform/oracle/Session.h"
#include "tests/support/TestSupport.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QAction>
#include <functional>
#include <gtest/gtest.h>

namespace {

using testsupport::Scripted;

struct TNodeRef {
  QString key;
  QString id;
};

// A record node, the nodes clicked to reach it, how another workstation renames and deletes its
// record, and the new caption the rename gives it.
struct TRecordNode {
  const char *name;
  std::vector<TNodeRef> path; // the last is the record's node
  QString rename;
  QStringList remove;
  QString renamed;
};

// A delete on a record node; `questions`: the boxes it asks before it acts (answered `answer`).
struct TCommand {
  const char *name;
  std::function<void(TMainForm &)> run;
  int questions;
  TModalResult answer = mrOk;
};

class TreeCommandsElsewhereTest : public TDemoMainWindowTest {
protected:
  // The spare records the commands act on, none of them named by another record.
  void addSpareRecords()
  {
    for (const char *sql : {
             "insert into LOCATION (LOCATION_ID, NAME, INSTITUTION_ID, LOCATION_ORDER) values (30000, 'East "
             "Branch', "
             "1, 30000)",
             "insert into LOCATION (LOCATION_ID, NAME, INSTITUTION_ID, LOCATION_ORDER) values (30001, 'East "
             "Annex', 1, "
             "30001)",
             "insert into LOCATION (LOCATION_ID, NAME, INSTITUTION_ID, LOCATION_ORDER) values (40000, 'West "
             "Branch', "
             "1, 40000)",
             "insert into ITEM_STATUS (ITEM_STATUS_ID, STATUS_CODE, NAME, INSTITUTION_ID) values (105, 900, "
             "'Spare', 1)",
             "insert into GROUPS (GROUP_ID, GROUP_NAME, PRIMARY_GROUP, GROUP_LEVEL, INSTITUTION_ID) values "
             "(6, 'Root "
             "Helpers', 1, 1, 1)",
             "insert into USERS (USER_ID, USER_NAME, PRIMARY_GROUP, PRIM_GRP_ACCESS, LOGIN_LOCATION, "
             "FIRST_NAME, "
             "LAST_NAME, ACTIVE) values (2, 'other', 1, 1, 10000, 'Other', 'Staff', 1)",
             "insert into PATRON_TYPE (PATRON_TYPE_ID, INSTITUTION_ID, NAME) values ('SPARE', 1, 'Spare "
             "Readers')",
             "insert into REQUEST_GROUP (GROUP_ID, NAME, INSTITUTION_ID, START_AT_FIRST_LOCATION) values (2, "
             "'Spare "
             "Route', 1, 0)",
             "insert into ITEM_CLASS_GROUP (GROUP_ID, INSTITUTION_ID, NAME) values (200, 1, 'Spare Stock')",
             "insert into LIBRARY_HOURS_CATEGORY (CATEGORY_ID, NAME, INSTITUTION_ID) values (103, 'Spare "
             "Hours', 1)",
             "insert into CLOSED_DATE_CATEGORY (CATEGORY_ID, NAME, INSTITUTION_ID) values (103, 'Spare "
             "Closing', 1)",
             "insert into LIBRARY_DATE_CATEGORY (CATEGORY_ID, LOCATION_ID, NAME) values (103, 10000, 'Spare "
             "Dates')",
             "insert into CALENDAR (CALENDAR_ID, NAME, INSTITUTION_ID) values (102, 'Spare Calendar', 1)",
             "insert into COLLECTION_CODE_GROUP (GROUP_ID, NAME) values (3, 'Spare Collections')",
             "insert into PO_ENRICHED_TYPE (PO_ENRICHED_TYPE_ID, DESCRIPTION) values (3, 'Spare Type')",
         })
      exec(sql);
  }

  TTreeNode *click(const TNodeRef &ref)
  {
    TTreeNode *node = findNode(ref.key, ref.id.isEmpty() ? ref.key : ref.id);
    EXPECT_TRUE(node) << ref.key.toStdString() << " " << ref.id.toStdString();
    if (!node)
      return nullptr;
    node->TreeView()->SetSelected(node);
    Form->TreeViewClick(node->TreeView());
    return node;
  }

  // The command on the record after another workstation renamed it (`deleted`: deleted it).
  void run(const TRecordNode &record, const TCommand &command, bool deleted)
  {
    SCOPED_TRACE(std::string(record.name) + ", " + command.name + (deleted ? ", deleted" : ", renamed"));
    reconnectToFreshDatabase();
    addSpareRecords();
    // The administrator reaches every group and user.
    Form->RootUser = true;
    for (const TNodeRef &ref : record.path)
      ASSERT_TRUE(click(ref));
    const TNodeRef &target = record.path.back();
    if (deleted)
      for (const QString &sql : record.remove)
        exec(sql);
    else
      exec(record.rename);
    const QString before = testsupport::DatabaseDigests(FPath);
    Scripted().ClearRequests();
    for (int i = 0; i < command.questions; ++i)
      Scripted().AnswerMessage(command.answer);
    Scripted().AnswerMessage(mrOk);
    command.run(*Form);
    const QStringList messages = Scripted().Messages();
    EXPECT_EQ(messages.size(), command.questions + 1) << messages.join('|').toStdString();
    EXPECT_EQ(messages.value(command.questions), DialogText::ChangedElsewhere);
    EXPECT_EQ(testsupport::DatabaseDigests(FPath), before) << "nothing is written";
    EXPECT_FALSE(MainDM->MainSession->InTransaction());
    EXPECT_FALSE(Scripted().AnswersLeft());
    TTreeNode *node = findNode(target.key, target.id);
    if (deleted) {
      EXPECT_FALSE(node) << "the node goes";
    } else {
      ASSERT_TRUE(node) << "the node stays";
      EXPECT_EQ(node->Text(), record.renamed);
    }
  }
};

const TCommand globalDelete{"Delete", [](TMainForm &f) { f.GlobalDeletePopupItem->trigger(); }, 0};
const TCommand circulationDelete{"Delete", [](TMainForm &f) { f.CircDeletePopupItemClick(); }, 1};

// The record nodes a tree Delete acts on, with their deletes.
std::vector<std::pair<TRecordNode, std::vector<TCommand>>> deletedRecords()
{
  const TNodeRef libraries{NodeKey::GlobalLocationNames, {}};
  const TNodeRef profiles{NodeKey::GlobalUserProfiles, {}};
  return {
      {{"library",
        {libraries, {NodeKey::GlobalLocationNames, "40000"}},
        "update LOCATION set NAME = 'West Wing' where LOCATION_ID = 40000",
        {"delete from LOCATION where LOCATION_ID = 40000"},
        "West Wing"},
       {{"Delete", [](TMainForm &f) { f.GlobalDeletePopupItem->trigger(); }, 1}}},
      {{"sub-location",
        {libraries, {NodeKey::GlobalLocationNames, "30000"}, {NodeKey::SubLocationRecord, "30001"}},
        "update LOCATION set NAME = 'East Wing' where LOCATION_ID = 30001",
        {"delete from LOCATION where LOCATION_ID = 30001"},
        "East Wing"},
       {{"Delete", [](TMainForm &f) { f.GlobalDeletePopupItem->trigger(); }, 1}}},
      {{"status",
        {{NodeKey::GlobalStatusDisplays, {}}, {NodeKey::GlobalStatusDisplays, "105"}},
        "update ITEM_STATUS set NAME = 'Surplus' where ITEM_STATUS_ID = 105",
        {"delete from ITEM_STATUS where ITEM_STATUS_ID = 105"},
        "Surplus"},
       {globalDelete}},
      {{"ISSN center",
        {{NodeKey::GlobalISSNCenters, {}}, {NodeKey::GlobalISSNCenters, "2"}},
        "update ISSN_CENTER_CODES set ISSN_CENTER_NAME = 'Renamed Center' where ISSN_CENTER_ID = 2",
        {"delete from ISSN_CENTER_CODES where ISSN_CENTER_ID = 2"},
        "Renamed Center"},
       {globalDelete}},
      {{"group",
        {profiles, {NodeKey::GroupRecord, "6"}},
        "update GROUPS set GROUP_NAME = 'Root Aides' where GROUP_ID = 6",
        {"delete from GROUPS where GROUP_ID = 6"},
        "Root Aides"},
       {{"Delete", [](TMainForm &f) { f.DeleteGroupPopupItemClick(); }, 1}}},
      {{"staff user",
        {profiles, {NodeKey::UserRecord, "2"}},
        "update USERS set LAST_NAME = 'Stafford' where USER_ID = 2",
        {"delete from USERS where USER_ID = 2"},
        "Other Stafford"},
       {{"Delete", [](TMainForm &f) { f.DeleteUserPopupItemClick(); }, 1, mrYes}}},
      {{"client view",
        {{NodeKey::OPACClientViews, {}}, {NodeKey::OPACClientViews, "2"}},
        "update SELVAR_VIEW set NAME = 'Holdings View' where VIEW_ID = 2",
        {"delete from SELVAR_VIEW where VIEW_ID = 2"},
        "Holdings View"},
       {{"Delete", [](TMainForm &f) { f.OPACDeletePopupItem->trigger(); }, 1}}},
      {{"collection code group",
        {{NodeKey::CatCollectionCodeGroups, {}}, {NodeKey::CatCollectionCodeGroupRecord, "3"}},
        "update COLLECTION_CODE_GROUP set NAME = 'Surplus Collections' where GROUP_ID = 3",
        {"delete from COLLECTION_CODE_GROUP where GROUP_ID = 3"},
        "Surplus Collections"},
       {{"Delete", [](TMainForm &f) { f.CatDeleteActionExecute(); }, 1}}},
      {{"enriched data type",
        {{NodeKey::AcqEnrichedDataFields, {}}, {NodeKey::AcqEnrichedTypeRecord, "3"}},
        "update PO_ENRICHED_TYPE set DESCRIPTION = 'Surplus Type' where PO_ENRICHED_TYPE_ID = 3",
        {"delete from PO_ENRICHED_TYPE where PO_ENRICHED_TYPE_ID = 3"},
        "Surplus Type"},
       {{"Delete", [](TMainForm &f) { f.DeleteAction->Execute(); }, 1}}},
      {{"patron type",
        {{NodeKey::CircPatronTypes, {}},
         {NodeKey::CircPatronTypeInstitution, "1"},
         {NodeKey::CircPatronTypeRecord, "SPARE"}},
        "update PATRON_TYPE set NAME = 'Surplus Readers' where PATRON_TYPE_ID = 'SPARE'",
        {"delete from PATRON_TYPE where PATRON_TYPE_ID = 'SPARE'"},
        "Surplus Readers (SPARE)"},
       {circulationDelete}},
      {{"request group",
        {{NodeKey::CircRequestGroups, {}},
         {NodeKey::CircRequestGroupInstitution, "1"},
         {NodeKey::CircRequestGroupRecord, "2"}},
        "update REQUEST_GROUP set NAME = 'Surplus Route' where GROUP_ID = 2",
        {"delete from REQUEST_GROUP where GROUP_ID = 2"},
        "Surplus Route"},
       {circulationDelete}},
      {{"item class group",
        {{NodeKey::CircItemClassGroups, {}},
         {NodeKey::CircItemClassGroupInstitution, "1"},
         {NodeKey::CircItemClassGroupRecord, "200"}},
        "update ITEM_CLASS_GROUP set NAME = 'Surplus Stock' where GROUP_ID = 200",
        {"delete from ITEM_CLASS_GROUP where GROUP_ID = 200"},
        "Surplus Stock"},
       {circulationDelete}},
      {{"library hours category",
        {{NodeKey::CircLibraryHours, {}}, {NodeKey::LibraryHoursCategoryRecord, "103"}},
        "update LIBRARY_HOURS_CATEGORY set NAME = 'Surplus Hours' where CATEGORY_ID = 103",
        {"delete from LIBRARY_HOURS_CATEGORY where CATEGORY_ID = 103"},
        "Surplus Hours"},
       {circulationDelete}},
      {{"closed-date category",
        {{NodeKey::CircClosedDates, {}}, {NodeKey::ClosedDateCategoryRecord, "103"}},
        "update CLOSED_DATE_CATEGORY set NAME = 'Surplus Closing' where CATEGORY_ID = 103",
        {"delete from CLOSED_DATE_CATEGORY where CATEGORY_ID = 103"},
        "Surplus Closing"},
       {circulationDelete}},
      {{"library-defined date category",
        {{NodeKey::CircLibraryDefinedDates, {}},
         {NodeKey::CircLibraryDateLibrary, "10000"},
         {NodeKey::CircLibraryDateCategory, "103"}},
        "update LIBRARY_DATE_CATEGORY set NAME = 'Surplus Dates' where CATEGORY_ID = 103",
        {"delete from LIBRARY_DATE_CATEGORY where CATEGORY_ID = 103"},
        "Surplus Dates"},
       {circulationDelete}},
      {{"calendar",
        {{NodeKey::CircLibraryCalendars, {}}, {NodeKey::CircCalendarRecord, "102"}},
        "update CALENDAR set NAME = 'Surplus Calendar' where CALENDAR_ID = 102",
        {"delete from CALENDAR where CALENDAR_ID = 102"},
        "Surplus Calendar"},
       {circulationDelete}},
  };
}

TEST_F(TreeCommandsElsewhereTest, EveryDeleteOfARecordRenamedOrDeletedElsewhereIsRefused)
{
  for (const auto &[record, commands] : deletedRecords())
    for (const TCommand &command : commands)
      for (const bool deleted : {false, true})
        run(record, command, deleted);
}

// The command that opens the dialog of the selected node to modify its record, by tree: the menus'
// Modify, and a double click where the tree has none. The tree is the one that holds the branch's
// first node.
TCommand modifyOf(const std::vector<TNodeRef> &path)
{
  const QString key = path.back().key;
  const QString first = path.front().key;
  return {"Modify", [key, first](TMainForm &form) {
            if (key == NodeKey::GroupRecord)
              return form.ModifyGroupPopupItemClick();
            if (key == NodeKey::UserRecord)
              return form.ModifyUserPopupItemClick();
            TTreeView *tree = nullptr;
            for (TTreeView *each : {form.GlobalSettingsTree, form.OPACTree, form.CatalogingTree,
                                    form.CirculationTree, form.AcquisitionsTree, form.ASRTree})
              for (TTreeNode *node = each->GetFirstNode(); node && !tree; node = node->GetNext())
                if (const IDataNode *data = QuarnellTreeUtil::DataNodeOf(node); data && data->GetTypeKey() == first)
                  tree = each;
            if (tree == form.GlobalSettingsTree)
              form.GlobalModifyPopupItem->trigger();
            else if (tree == form.OPACTree)
              form.OPACModifyPopupItem->trigger();
            else if (tree == form.CatalogingTree)
              form.CatModifyActionExecute();
            else if (tree == form.CirculationTree)
              form.CircModifyPopupItemClick();
            else if (tree == form.AcquisitionsTree)
              form.ModifyAction->Execute();
            else if (tree)
              form.TreeViewDblClick(tree);
            else
              ADD_FAILURE() << "no tree holds the branch";
          },
          0};
}

// Modify on a record node whose record, or a record above it (its library, its patron type),
// another workstation deleted since the branch was read: told, the dialog not opened, nothing
// written, and the node of the record gone leaves the tree.
TEST_F(TreeCommandsElsewhereTest, ModifyOfARecordDeletedElsewhereIsRefused)
{
  std::vector<TRecordNode> records;
  for (const auto &[record, commands] : deletedRecords())
    records.push_back(record);
  const TNodeRef institution{NodeKey::CircLocationPatronInstitution, "1"};
  records.push_back({"Location + Patron, its library",
                     {{NodeKey::CircLocationPatron, {}},
                      {NodeKey::CircLocationPatronLibrary, "40000"},
                      institution,
                      {NodeKey::CircLocationPatronRecord, "SPARE"}},
                     {},
                     {"delete from LOCATION where LOCATION_ID = 40000"},
                     {}});
  records.push_back({"Alerts and Blocks, a patron type",
                     {{NodeKey::CircAlertsBlocks, {}},
                      {NodeKey::CircAlertsBlocksInstitution, "1"},
                      {NodeKey::CircAlertsBlocksRecord, "SPARE"}},
                     {},
                     {"delete from PATRON_TYPE where PATRON_TYPE_ID = 'SPARE'"},
                     {}});
  for (const TRecordNode &record : records)
    run(record, modifyOf(record.path), true);
}

} // namespace
