// The trees' popup entries and the Edit menu, the deletions, the copy and paste of categories, the
// permission import's frame and the About dialog, on the main window logged on to the demo.
#include "calendar/ClosedDateCategory.h"
#include "core/DataNode.h"
#include "core/DialogTexts.h"
#include "core/NodeKeys.h"
#include "core/PermissionImportServices.h"
#include "core/QueryHelpers.h"
#include "platform/oracle/OracleError.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/Application.h"
#include "shell/About.h"
#include "tests/support/MakerOf.h"
#include "tests/support/TestSupport.h"
#include "tests/support/db/FaultSweep.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"
#include "users/SysGroupsDlg.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using testsupport::Scripted;

const QString InUseText =
    QStringLiteral("This parameter cannot be deleted there are records in the system that use it.");
const QString NotUpdatedText = QStringLiteral("The database was not updated.");
const QString QuestionText = QStringLiteral("Do you really want to delete this parameter?");

QString idOf(const TTreeNode *node)
{
  const IDataNode *data = QuarnellTreeUtil::DataNodeOf(node);
  return data ? data->GetId() : QString();
}

// A node of a tree: a static one by its key, a record by key and id.
struct TNodeRef {
  TNodeRef(const QString &key, const QString &id = QString()) : key(key), id(id) {}
  QString key;
  QString id;
};

struct TDeletionCase {
  const char *name;
  std::vector<TNodeRef> parents; // clicked first, to load the node
  QString key;
  QString id;
  bool question;
  bool toldWhenDone; // the clean run tells too
  std::function<void(TMainForm &)> remove;
};

class NodeMenusTest : public TDemoMainWindowTest {
protected:
  // Each deletion under the fault sweep: a failure is told, leaves nothing pending and keeps the
  // node in its tree; the clean run removes it.
  void sweepDeletions(const std::vector<TDeletionCase> &cases)
  {
    for (const TDeletionCase &c : cases) {
      SCOPED_TRACE(c.name);
      testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
        reconnectToFreshDatabase();
        exec("insert into LOCATION (LOCATION_ID, NAME, INSTITUTION_ID, LOCATION_ORDER) "
             "values (30000, 'East Branch', 1, 30000)");
        exec("insert into LOCATION_DENY_TRANSACTION (TRANSACTION_LOCATION_ID, DENIED_LOCATION_ID) "
             "values (30000, 10000)");
        exec("insert into REQUEST_GROUP (GROUP_ID, NAME, INSTITUTION_ID, START_AT_FIRST_LOCATION) "
             "values (2, 'Spare Route', 1, 0)");
        exec("insert into COLLECTION_CODE_GROUP (GROUP_ID, NAME) values (3, 'Spare Collections')");
        exec("insert into ITEM_STATUS (ITEM_STATUS_ID, STATUS_CODE, NAME, INSTITUTION_ID) values (105, 900, "
             "'Spare', 1)");
        exec("insert into LIBRARY_DATE_CATEGORY (CATEGORY_ID, LOCATION_ID, NAME) values (103, 10000, 'Spare "
             "Dates')");
        for (const TNodeRef &parent : c.parents)
          click(parent.key, parent.id);
        ASSERT_TRUE(click(c.key, c.id));
        // The question is answered when it is asked: the record is read as it is asked about, and a
        // failure there comes before it.
        if (c.question)
          Scripted().AnswerUnscriptedMessages([](const testsupport::Request &) { return mrOk; });
        // The clean run's note; a failure's answer comes with the save run.
        if (!point.Number && c.toldWhenDone)
          Scripted().AnswerMessage(mrOk);
        // The question and a deleted library's note are no failure's.
        testsupport::SaveUnderFault(
            point, FPath, [&] { c.remove(*Form); },
            [] {
              const auto messages = Scripted().Requests(testsupport::Request::Message);
              return std::any_of(messages.begin(), messages.end(),
                                 [](const testsupport::Request &r) { return r.type == mtError; });
            });
        Scripted().AnswerUnscriptedMessages({});
        const auto messages = Scripted().Requests(testsupport::Request::Message);
        if (c.question && !point.Number) {
          EXPECT_TRUE(!messages.empty() && messages.front().type == mtConfirmation)
              << "the question is asked";
        }
        EXPECT_EQ(findNode(c.key, c.id) != nullptr, point.Number != 0);
        EXPECT_FALSE(Scripted().AnswersLeft());
        Scripted().ClearRequests();
      });
    }
  }

  // Selects the node and clicks it, as the person does; fails the test when no tree shows it.
  TTreeNode *click(const QString &key, const QString &id = QString())
  {
    TTreeNode *node = findNode(key, id);
    EXPECT_TRUE(node) << key.toStdString() << " " << id.toStdString();
    if (!node)
      return nullptr;
    node->TreeView()->SetSelected(node);
    Form->TreeViewClick(node->TreeView());
    return node;
  }

  // The Edit menu's Add, Delete and Modify as it opens on the tab.
  std::array<bool, 3> editEntries(QWidget *tab)
  {
    Form->PageControl->setCurrentWidget(tab);
    Form->Edit1Click();
    return {Form->AddMainMenuItem->isEnabled(), Form->DeleteMainMenuItem->isEnabled(),
            Form->ModifyMainMenuItem->isEnabled()};
  }

  QString value(const QString &sql)
  {
    TOracleSession session;
    Database.LogOn(session);
    TOracleQuery query;
    query.SetSession(&session);
    SetStatement(query, sql);
    query.Execute();
    return query.Eof() ? QStringLiteral("<none>") : query.FieldAsString(0);
  }

  bool pending() const { return MainDM->MainSession->InTransaction(); }

  // A subgroup of the administrators with the administrator in it (so that his primary-group
  // access counts), a second member, an empty subgroup, and group 4 with its guest.
  void addGroupsAndUsers()
  {
    exec("insert into GROUPS (GROUP_ID, GROUP_NAME, PRIMARY_GROUP, GROUP_LEVEL, INSTITUTION_ID) "
         "values (5, 'Cataloguers', 1, 1, 1)");
    exec("insert into GROUPS (GROUP_ID, GROUP_NAME, PRIMARY_GROUP, GROUP_LEVEL, INSTITUTION_ID) "
         "values (4, 'Visitors', 1, 1, 1)");
    exec("insert into GROUPS (GROUP_ID, GROUP_NAME, PRIMARY_GROUP, GROUP_LEVEL, INSTITUTION_ID) "
         "values (6, 'Root Helpers', 1, 1, 1)");
    exec("update USERS set PRIMARY_GROUP = 5 where USER_ID = 1");
    exec("insert into USERS (USER_ID, USER_NAME, PRIMARY_GROUP, PRIM_GRP_ACCESS, LOGIN_LOCATION, FIRST_NAME, "
         "LAST_NAME, ACTIVE) values (2, 'other', 5, 1, 10000, 'Other', 'Staff', 1)");
    exec("insert into USERS (USER_ID, USER_NAME, PRIMARY_GROUP, PRIM_GRP_ACCESS, LOGIN_LOCATION, FIRST_NAME, "
         "LAST_NAME, ACTIVE) values (3, 'guest', 4, 1, 10000, 'Guest', 'User', 1)");
  }

  // The six group and user entries, in menu order.
  std::array<bool, 6> userGroupEntries() const
  {
    return {Form->AddGroupPopupItem->isEnabled(),    Form->DeleteGroupPopupItem->isEnabled(),
            Form->ModifyGroupPopupItem->isEnabled(), Form->AddUserPopupItem->isEnabled(),
            Form->DeleteUserPopupItem->isEnabled(),  Form->ModifyUserPopupItem->isEnabled()};
  }
};

TEST_F(NodeMenusTest, LibrariesWithSubLocationsAndTheLastLibraryCannotBeDeleted)
{
  exec("insert into LOCATION (LOCATION_ID, NAME, INSTITUTION_ID, LOCATION_ORDER) "
       "values (30000, 'East Branch', 1, 30000)");
  connectAdmin();
  click(NodeKey::GlobalLocationNames);
  const auto popup = [this] {
    return std::array<bool, 3>{Form->GlobalAddPopupItem->isEnabled(),
                               Form->GlobalDeletePopupItem->isEnabled(),
                               Form->GlobalModifyPopupItem->isEnabled()};
  };
  using Entries = std::array<bool, 3>;
  EXPECT_EQ(popup(), (Entries{true, false, false}));
  EXPECT_EQ(Form->GlobalSettingsTree->PopupMenu(), Form->GlobalSettingsPopupMenu);
  const struct {
    QString key;
    QString id;
    Entries entries;
  } cases[] = {
      {NodeKey::GlobalLocationNames, "10000", {true, false, true}}, // with sub-locations
      {NodeKey::GlobalLocationNames, "20000", {true, false, true}},
      {NodeKey::GlobalLocationNames, "30000", {true, true, true}},
      {NodeKey::SubLocationRecord, "20001", {false, true, true}},
  };
  for (const auto &c : cases) {
    click(c.key, c.id);
    EXPECT_EQ(popup(), c.entries) << c.id.toStdString();
    EXPECT_EQ(editEntries(Form->GlobalSettingsTab), c.entries) << c.id.toStdString();
  }

  // With the others gone from the tree, the one library left stays even without sub-locations.
  for (const auto &[key, id] :
       {std::pair{NodeKey::GlobalLocationNames, "10000"}, std::pair{NodeKey::GlobalLocationNames, "30000"},
        std::pair{NodeKey::SubLocationRecord, "20001"}})
    Form->GlobalSettingsTree->Delete(findNode(key, id));
  click(NodeKey::GlobalLocationNames, "20000");
  EXPECT_EQ(popup(), (Entries{true, false, true}));
  EXPECT_EQ(editEntries(Form->GlobalSettingsTab), (Entries{true, false, true}));

  // The tabs without an Edit popup never offer the Edit entries.
  for (QWidget *tab : {Form->CatalogingTab, Form->AcquisitionsTab, Form->ASRTab})
    EXPECT_EQ(editEntries(tab), (Entries{false, false, false}));
  // A static node without entries gives "What's This?" and no Edit entries.
  click(NodeKey::GlobalPostalCodes);
  EXPECT_EQ(Form->GlobalSettingsTree->PopupMenu(), Form->WhatsThisPopupMenu);
  EXPECT_EQ(editEntries(Form->GlobalSettingsTab), (Entries{false, false, false}));
}

TEST_F(NodeMenusTest, DeletingALibraryTellsItsIdAndOneStillReferredToStays)
{
  exec("insert into LOCATION (LOCATION_ID, NAME, INSTITUTION_ID, LOCATION_ORDER) "
       "values (30000, 'East Branch', 1, 30000)");
  exec("insert into INSTITUTION_LOCATION (INSTITUTION_ID, LOCATION_ID) values (1, 30000)");
  for (const char *pair : {"30000, 10000", "20000, 30000", "10000, 30000"})
    exec(QStringLiteral("insert into LOCATION_DENY_TRANSACTION (TRANSACTION_LOCATION_ID, DENIED_LOCATION_ID) "
                        "values (%1)")
             .arg(QLatin1String(pair)));
  connectAdmin();
  click(NodeKey::GlobalLocationNames);
  click(NodeKey::GlobalLocationNames, "30000");
  Scripted().AnswerMessage(mrOk);
  Scripted().AnswerMessage(mrOk);
  Form->GlobalDeletePopupItem->trigger();
  EXPECT_EQ(Scripted().Messages(), QStringList({QuestionText, InUseText}));
  EXPECT_FALSE(pending());
  EXPECT_TRUE(findNode(NodeKey::GlobalLocationNames, "30000"));
  EXPECT_EQ(value("select count(*) from LOCATION where LOCATION_ID = 30000"), "1");

  // The scheduled cancelling of expired stack requests names it in its arguments.
  exec("delete from INSTITUTION_LOCATION where LOCATION_ID = 30000");
  exec("insert into JOB_SCHEDULE (JOB_ID, COMMAND, COMMAND_ARGUMENTS) values (77, 'Vorrigan.exe', ' -uadmin "
       "-l30000 -rexpired.txt')");
  Scripted().ClearRequests();
  Scripted().AnswerMessage(mrOk);
  Scripted().AnswerMessage(mrOk);
  Form->GlobalDeletePopupItem->trigger();
  EXPECT_EQ(Scripted().Messages(), QStringList({QuestionText, InUseText}));
  EXPECT_EQ(value("select count(*) from LOCATION where LOCATION_ID = 30000"), "1");

  // A job of another location stays and lets it go.
  exec("update JOB_SCHEDULE set COMMAND_ARGUMENTS = ' -uadmin -l300001' where JOB_ID = 77");
  Scripted().ClearRequests();
  Scripted().AnswerMessage(mrOk);
  Scripted().AnswerMessage(mrOk);
  Form->GlobalDeletePopupItem->trigger();
  EXPECT_EQ(Scripted().Messages(),
            QStringList({QuestionText, QStringLiteral("Location has been successfully deleted:30000")}));
  EXPECT_EQ(Scripted().Requests(testsupport::Request::Message).back().type, mtInformation);
  EXPECT_FALSE(findNode(NodeKey::GlobalLocationNames, "30000"));
  EXPECT_EQ(value("select count(*) from LOCATION where LOCATION_ID = 30000"), "0");
  EXPECT_FALSE(pending());
  // Its check-in pairs, either way round, went with it; the others stay.
  EXPECT_EQ(value("select count(*) from LOCATION_DENY_TRANSACTION where TRANSACTION_LOCATION_ID = 30000 or "
                  "DENIED_LOCATION_ID = 30000"),
            "0");
  EXPECT_EQ(value("select count(*) from LOCATION_DENY_TRANSACTION"), "1");
}

TEST_F(NodeMenusTest, ALibraryNotExpandedKeepsItsSubLocationsAndOneWhoseLastSubLocationWentMayGo)
{
  for (const char *row : {"40000, 'West Branch', 1, 40000", "40001, 'West Annex', 1, 40001"})
    exec(QStringLiteral("insert into LOCATION (LOCATION_ID, NAME, INSTITUTION_ID, LOCATION_ORDER) values (%1)")
             .arg(QLatin1String(row)));
  connectAdmin();
  click(NodeKey::GlobalLocationNames);
  // Selected without a click, its sub-locations not read yet.
  TTreeNode *west = findNode(NodeKey::GlobalLocationNames, "40000");
  ASSERT_TRUE(west);
  Form->GlobalSettingsTree->SetSelected(west);
  Form->GlobalSettingsPopupMenuConfigure();
  ASSERT_EQ(west->Count(), 0);
  EXPECT_FALSE(Form->GlobalDeletePopupItem->isEnabled());
  EXPECT_TRUE(Form->GlobalAddPopupItem->isEnabled());

  // Its one sub-location deleted, the library may go.
  click(NodeKey::GlobalLocationNames, "40000");
  click(NodeKey::SubLocationRecord, "40001");
  Scripted().AnswerMessage(mrOk);
  Scripted().AnswerMessage(mrOk);
  Form->GlobalDeletePopupItem->trigger();
  EXPECT_EQ(value("select count(*) from LOCATION where LOCATION_ID = 40001"), "0");
  click(NodeKey::GlobalLocationNames, "40000");
  EXPECT_FALSE(west->HasChildren());
  EXPECT_TRUE(Form->GlobalDeletePopupItem->isEnabled());
}

// The selection moves to a library with a sub-location without a click (Left from the
// sub-location, or the program): the popup and the Edit menu follow it, so Edit > Delete leaves the
// library and its sub-location as they are.
TEST_F(NodeMenusTest, TheEntriesFollowTheSelectionHoweverItMoved)
{
  connectAdmin();
  Form->PageControl->setCurrentWidget(Form->GlobalSettingsTab);
  click(NodeKey::GlobalLocationNames);
  TTreeNode *north = click(NodeKey::GlobalLocationNames, "20000");
  ASSERT_TRUE(north);
  for (const char *move : {"Left", "program"}) {
    SCOPED_TRACE(move);
    click(NodeKey::SubLocationRecord, "20001");
    ASSERT_TRUE(Form->GlobalDeletePopupItem->isEnabled());
    if (QByteArray(move) == "Left") {
      Form->GlobalSettingsTree->setFocus();
      QTest::keyClick(Form->GlobalSettingsTree, Qt::Key_Left);
    } else {
      Form->GlobalSettingsTree->SetSelected(north);
    }
    ASSERT_EQ(Form->GlobalSettingsTree->Selected(), north);
    EXPECT_FALSE(Form->GlobalDeletePopupItem->isEnabled());
    EXPECT_FALSE(Form->DeleteMainMenuItem->isEnabled());
    Scripted().AnswerUnscriptedMessages([](const testsupport::Request &) { return mrOk; });
    Form->DeleteMainMenuItem->trigger();
    EXPECT_TRUE(Scripted().Messages().isEmpty()) << Scripted().Messages().join("\n").toStdString();
    Scripted().ClearRequests();
    EXPECT_EQ(value("select count(*) from LOCATION where LOCATION_ID in (20000, 20001)"), "2");
  }
}

// Another workstation adds a sub-location to a library after its branch was read: the tree shows
// none, but the delete reads the library's block in its unit, refuses, and shows the sub-location.
TEST_F(NodeMenusTest, ALibraryGivenASubLocationElsewhereIsNotDeleted)
{
  exec("insert into LOCATION (LOCATION_ID, NAME, INSTITUTION_ID, LOCATION_ORDER) "
       "values (30000, 'East Branch', 1, 30000)");
  connectAdmin();
  Form->PageControl->setCurrentWidget(Form->GlobalSettingsTab);
  click(NodeKey::GlobalLocationNames);
  TTreeNode *east = click(NodeKey::GlobalLocationNames, "30000");
  ASSERT_TRUE(east);
  ASSERT_TRUE(Form->GlobalDeletePopupItem->isEnabled());
  exec("insert into LOCATION (LOCATION_ID, NAME, INSTITUTION_ID, LOCATION_ORDER) "
       "values (30001, 'East Annex', 1, 30001)");
  const QString before = testsupport::DatabaseDigests(FPath);
  Scripted().AnswerMessage(mrOk);
  Scripted().AnswerMessage(mrOk);
  Form->GlobalDeletePopupItem->trigger();
  EXPECT_EQ(Scripted().Messages(), QStringList({QuestionText, DialogText::TreeRecordChanged}));
  EXPECT_EQ(testsupport::DatabaseDigests(FPath), before) << "nothing is deleted";
  EXPECT_FALSE(pending());
  east = findNode(NodeKey::GlobalLocationNames, "30000");
  ASSERT_TRUE(east) << "the library stays in the tree";
  ASSERT_EQ(east->Count(), 1);
  EXPECT_EQ(idOf(east->Item(0)), "30001");
  EXPECT_EQ(Form->GlobalSettingsTree->Selected(), east);
  EXPECT_FALSE(Form->GlobalDeletePopupItem->isEnabled());
}

TEST_F(NodeMenusTest, StatusesOfTheSystemOrInUseStayAndOthersGoAfterTheQuestion)
{
  exec("insert into ITEM_ITEM_STATUS (ITEM_ID, ITEM_STATUS_ID) values (1, 101)");
  exec("insert into ITEM_STATUS (ITEM_STATUS_ID, STATUS_CODE, NAME, INSTITUTION_ID) values (105, 900, 'Spare', 1)");
  connectAdmin();
  click(NodeKey::GlobalStatusDisplays);
  // A system status code, a status items carry, the institution's damaged-and-paid status.
  for (const char *id : {"102", "101", "104"}) {
    click(NodeKey::GlobalStatusDisplays, id);
    EXPECT_TRUE(Form->GlobalDeletePopupItem->isEnabled());
    EXPECT_TRUE(Form->GlobalScheduleStatusesPopUp->isEnabled());
    Scripted().AnswerMessage(mrOk);
    Scripted().AnswerMessage(mrOk);
    Form->GlobalDeletePopupItem->trigger();
    EXPECT_EQ(Scripted().Messages(), QStringList({QuestionText, InUseText})) << id;
    EXPECT_TRUE(findNode(NodeKey::GlobalStatusDisplays, id));
    Scripted().ClearRequests();
  }
  EXPECT_EQ(value("select count(*) from ITEM_STATUS where ITEM_STATUS_ID in (101, 102, 104)"), "3");

  // A stack request cancel reason names the spare status by its code, while no other status has it.
  exec("update ASR_CANCEL_REASON set ITEM_STATUS_CODE = 900 where CANCEL_REASON_ID = 912");
  click(NodeKey::GlobalStatusDisplays, "105");
  Scripted().AnswerMessage(mrOk);
  Scripted().AnswerMessage(mrOk);
  Form->GlobalDeletePopupItem->trigger();
  EXPECT_EQ(Scripted().Messages(), QStringList({QuestionText, InUseText}));
  EXPECT_EQ(value("select count(*) from ITEM_STATUS where ITEM_STATUS_ID = 105"), "1");
  EXPECT_FALSE(pending());
  Scripted().ClearRequests();
  exec("update ASR_CANCEL_REASON set ITEM_STATUS_CODE = 800 where CANCEL_REASON_ID = 912");

  // A status and an ISSN center stay when the question is declined, and go when it is confirmed.
  click(NodeKey::GlobalISSNCenters);
  for (const auto &[key, id] :
       {std::pair(NodeKey::GlobalStatusDisplays, "105"), std::pair(NodeKey::GlobalISSNCenters, "2")}) {
    click(key, id);
    Scripted().AnswerMessage(mrCancel);
    Form->GlobalDeletePopupItem->trigger();
    EXPECT_TRUE(findNode(key, id)) << id;
    Scripted().AnswerMessage(mrOk);
    Form->GlobalDeletePopupItem->trigger();
  }
  EXPECT_EQ(Scripted().Messages(), QStringList(4, QuestionText));
  EXPECT_EQ(Scripted().Requests(testsupport::Request::Message).front().type, mtConfirmation);
  EXPECT_FALSE(findNode(NodeKey::GlobalStatusDisplays, "105"));
  EXPECT_FALSE(findNode(NodeKey::GlobalISSNCenters, "2"));
  EXPECT_EQ(value("select count(*) from ITEM_STATUS where ITEM_STATUS_ID = 105"), "0");
  EXPECT_EQ(value("select count(*) from ISSN_CENTER_CODES where ISSN_CENTER_ID = 2"), "0");
}

TEST_F(NodeMenusTest, EveryFailedGlobalSettingsDeletionIsToldLeavesNothingPendingAndKeepsItsNode)
{
  const std::vector<TDeletionCase> cases = {
      {"library",
       {NodeKey::GlobalLocationNames},
       NodeKey::GlobalLocationNames,
       "30000",
       true,
       true,
       [](TMainForm &f) { f.GlobalDeletePopupItem->trigger(); }},
      {"status",
       {NodeKey::GlobalStatusDisplays},
       NodeKey::GlobalStatusDisplays,
       "105",
       true,
       false,
       [](TMainForm &f) { f.GlobalDeletePopupItem->trigger(); }},
      {"ISSN center",
       {NodeKey::GlobalISSNCenters},
       NodeKey::GlobalISSNCenters,
       "2",
       true,
       false,
       [](TMainForm &f) { f.GlobalDeletePopupItem->trigger(); }},
  };
  sweepDeletions(cases);
}

TEST_F(NodeMenusTest, EveryFailedDeletionOfTheOtherTreesIsToldLeavesNothingPendingAndKeepsItsNode)
{
  const std::vector<TDeletionCase> cases = {
      {"client view",
       {NodeKey::OPACClientViews},
       NodeKey::OPACClientViews,
       "2",
       true,
       false,
       [](TMainForm &f) { f.OPACDeletePopupItem->trigger(); }},
      {"request group",
       {NodeKey::CircRequestGroups},
       NodeKey::CircRequestGroupRecord,
       "2",
       true,
       false,
       [](TMainForm &f) { f.CircDeletePopupItemClick(); }},
      {"closed-date category",
       {NodeKey::CircClosedDates},
       NodeKey::ClosedDateCategoryRecord,
       "101",
       true,
       false,
       [](TMainForm &f) { f.CircDeletePopupItemClick(); }},
      {"library-defined date category",
       {NodeKey::CircLibraryDefinedDates, {NodeKey::CircLibraryDateLibrary, "10000"}},
       NodeKey::CircLibraryDateCategory,
       "103",
       true,
       false,
       [](TMainForm &f) { f.CircDeletePopupItemClick(); }},
      {"collection code group",
       {NodeKey::CatCollectionCodeGroups},
       NodeKey::CatCollectionCodeGroupRecord,
       "3",
       true,
       false,
       [](TMainForm &f) { f.CatDeleteActionExecute(); }},
      {"enriched data field type",
       {NodeKey::AcqEnrichedDataFields},
       NodeKey::AcqEnrichedTypeRecord,
       "2",
       true,
       false,
       [](TMainForm &f) { f.DeleteAction->Execute(); }},
  };
  sweepDeletions(cases);
}

TEST_F(NodeMenusTest, UserAndGroupEntriesFollowTheUsersAccessAndClass)
{
  addGroupsAndUsers();
  connectAdmin();
  ASSERT_EQ(Module.PrimaryGroupId, 5);
  ASSERT_EQ(Module.PrimaryGroupAccess, 3);
  click(NodeKey::GlobalUserProfiles);
  using Entries = std::array<bool, 6>;
  // Where the primary-group rule applies, the popup is the group and user menu even with no
  // entry on; elsewhere "What's This?".
  const struct {
    int access;
    QString key;
    QString id;
    Entries entries;
    bool ruleApplies;
  } cases[] = {
      {3, NodeKey::UserRecord, "1", {false, false, false, false, false, false}, true}, // himself
      {3, NodeKey::UserRecord, "2", {false, false, false, false, true, true}, true},
      {3, NodeKey::GroupRecord, "5", {true, true, true, true, false, false}, true},
      {3, NodeKey::GroupRecord, "4", {false, false, false, false, false, false}, false}, // not his group
      {3, NodeKey::GroupRecord, "1", {false, false, false, false, false, false}, false}, // a root group
      {2, NodeKey::GroupRecord, "5", {false, false, true, true, false, false}, true},
      {2, NodeKey::UserRecord, "2", {false, false, true, false, false, true}, true},
      {1, NodeKey::GroupRecord, "5", {false, false, false, false, false, false}, false},
  };
  for (const auto &c : cases) {
    Module.PrimaryGroupAccess = c.access;
    click(c.key, c.id);
    EXPECT_EQ(userGroupEntries(), c.entries) << c.access << " " << c.id.toStdString();
    EXPECT_EQ(Form->GlobalSettingsTree->PopupMenu(),
              c.ruleApplies ? Form->UserGroupsPopupMenu : Form->WhatsThisPopupMenu)
        << c.access << " " << c.id.toStdString();
    EXPECT_EQ(editEntries(Form->GlobalSettingsTab), (std::array<bool, 3>{false, false, false}));
  }

  // A root user changes every group and user but the guest of group 4 and those named root, and
  // deletes every user but himself (on the demo he is the one active user).
  Module.PrimaryGroupAccess = 3;
  Form->RootUser = true;
  const struct {
    QString key;
    QString id;
    Entries entries;
  } rootCases[] = {
      {NodeKey::UserRecord, "3", {false, false, false, false, false, true}}, // "Guest User" of group 4
      {NodeKey::UserRecord, "2", {false, false, false, false, true, true}},
      {NodeKey::UserRecord, "1", {false, false, false, false, false, true}}, // himself
      {NodeKey::GroupRecord, "4", {true, true, true, true, false, false}},
      {NodeKey::GroupRecord, "6", {true, false, false, false, false, false}}, // "Root Helpers"
  };
  for (const auto &c : rootCases) {
    click(c.key, c.id);
    EXPECT_EQ(userGroupEntries(), c.entries) << c.id.toStdString();
  }
}

TEST_F(NodeMenusTest, TheDemosAdministratorAddsGroupsStaffUsersAndCalendars)
{
  connectAdmin();
  EXPECT_TRUE(Form->RootUser) << "his primary group is the demo's root group";
  click(NodeKey::GlobalUserProfiles);
  // His own root group takes new groups; their entries open for him.
  click(NodeKey::GroupRecord, "1");
  EXPECT_EQ(userGroupEntries(), (std::array<bool, 6>{true, false, false, false, false, false}));
  bool shown = false;
  Scripted().AnswerModal([&](TForm &form) {
    shown = true;
    auto &dlg = dynamic_cast<TSysGroupsDlg &>(form);
    dlg.GroupNameEdit->setText("Library Staff");
    dlg.SaveBtn->click();
  });
  Form->AddGroupPopupItem->trigger();
  ASSERT_TRUE(shown);
  const QString added = value("select GROUP_ID from GROUPS where GROUP_NAME = 'Library Staff'");
  ASSERT_TRUE(click(NodeKey::GroupRecord, added));
  EXPECT_EQ(userGroupEntries(), (std::array<bool, 6>{true, true, true, true, false, false}))
      << "a staff user can be added to the new group";
  click(NodeKey::CircLibraryCalendars);
  EXPECT_TRUE(Form->CircAddPopupItem->isEnabled());
  // He is the demo's one active user: deleting him would leave no one who can log on.
  click(NodeKey::GlobalUserProfiles);
  ASSERT_TRUE(click(NodeKey::UserRecord, "1"));
  EXPECT_EQ(userGroupEntries(), (std::array<bool, 6>{false, false, false, false, false, true}));
}

TEST_F(NodeMenusTest, DeletingAUserKeepsHisRowInactiveAndAGroupWithMembersStays)
{
  addGroupsAndUsers();
  connectAdmin();
  click(NodeKey::GlobalUserProfiles);
  click(NodeKey::UserRecord, "2");
  Scripted().AnswerMessage(mrYes);
  Form->DeleteUserPopupItem->trigger();
  EXPECT_EQ(Scripted().Requests(testsupport::Request::Message).at(0).buttons, int(mbYesNo));
  EXPECT_EQ(value("select ACTIVE || '/' || PRIMARY_GROUP from USERS where USER_ID = 2"), "0/0");
  EXPECT_FALSE(findNode(NodeKey::UserRecord, "2"));
  EXPECT_TRUE(Form->isEnabled());
  EXPECT_FALSE(pending());
  Scripted().ClearRequests();

  // Group 5 still has the administrator.
  click(NodeKey::GroupRecord, "5");
  Scripted().AnswerMessage(mrOk);
  Form->DeleteGroupPopupItem->trigger();
  EXPECT_EQ(Scripted().Messages(), QStringList(InUseText));
  EXPECT_TRUE(findNode(NodeKey::GroupRecord, "5"));
  EXPECT_EQ(value("select count(*) from GROUPS where GROUP_ID = 5"), "1");
}

// The item status monitor names its user by his user name, which a deleted user no longer holds: a
// user it is scheduled for stays, also when another workstation scheduled it while the question was
// shown; a job of another user does not keep him.
TEST_F(NodeMenusTest, AUserTheItemStatusMonitorIsScheduledForStays)
{
  const QString job = QStringLiteral("insert into JOB_SCHEDULE (JOB_ID, COMMAND, COMMAND_ARGUMENTS) values "
                                     "(77, 'Ostrabel.exe -i 1', ' -u %1')");
  for (const bool meanwhile : {false, true}) {
    SCOPED_TRACE(meanwhile);
    freshDatabase();
    addGroupsAndUsers();
    if (!meanwhile)
      exec(job.arg("other"));
    connectAdmin();
    click(NodeKey::GlobalUserProfiles);
    ASSERT_TRUE(click(NodeKey::UserRecord, "2"));
    Scripted().AnswerUnscriptedMessages([&](const testsupport::Request &request) {
      if (meanwhile && request.type == mtConfirmation)
        exec(job.arg("other"));
      return request.type == mtConfirmation ? mrYes : mrOk;
    });
    Form->DeleteUserPopupItem->trigger();
    EXPECT_EQ(Scripted().Messages().value(1), InUseText);
    EXPECT_EQ(value("select ACTIVE || '/' || PRIMARY_GROUP from USERS where USER_ID = 2"), "1/5");
    EXPECT_TRUE(findNode(NodeKey::UserRecord, "2"));
    EXPECT_FALSE(pending());
    Scripted().EndTest();
  }
  exec("update JOB_SCHEDULE set COMMAND_ARGUMENTS = ' -u others' where JOB_ID = 77");
  Scripted().AnswerMessage(mrYes);
  Form->DeleteUserPopupItem->trigger();
  EXPECT_EQ(Scripted().Messages().size(), 1);
  EXPECT_EQ(value("select ACTIVE from USERS where USER_ID = 2"), "0");
}

// The tree shows a group's members who log in at the institution only: a member who logs in
// elsewhere or nowhere, a template and a subgroup keep the group as well, also one another
// workstation made while the question was shown.
TEST_F(NodeMenusTest, AGroupNamedByAMemberTheTreeDoesNotShowStays)
{
  for (const bool meanwhile : {false, true})
    for (const char *member :
         {"insert into USERS (USER_ID, USER_NAME, PRIMARY_GROUP, PRIM_GRP_ACCESS, LOGIN_LOCATION, FIRST_NAME, "
          "LAST_NAME, ACTIVE) values (8, 'roamer', 6, 1, NULL, 'Roaming', 'Staff', 1)",
          "insert into USER_TEMPLATE (TEMPLATE_ID, TEMPLATE_NAME, PRIMARY_GROUP) values (8, 'Helpers', 6)",
          "update GROUPS set PRIMARY_GROUP = 6 where GROUP_ID = 4"}) {
      SCOPED_TRACE(member);
      SCOPED_TRACE(meanwhile);
      freshDatabase();
      addGroupsAndUsers();
      if (!meanwhile)
        exec(member);
      connectAdmin();
      click(NodeKey::GlobalUserProfiles);
      ASSERT_TRUE(click(NodeKey::GroupRecord, "6"));
      bool made = !meanwhile;
      Scripted().AnswerUnscriptedMessages([&](const testsupport::Request &) {
        if (!made)
          exec(member);
        made = true;
        return mrOk;
      });
      Form->DeleteGroupPopupItemClick();
      EXPECT_EQ(Scripted().Messages(),
                meanwhile ? QStringList({QuestionText, InUseText}) : QStringList(InUseText));
      EXPECT_EQ(value("select count(*) from GROUPS where GROUP_ID = 6"), "1");
      EXPECT_TRUE(findNode(NodeKey::GroupRecord, "6"));
      EXPECT_FALSE(pending());
      Scripted().EndTest();
    }
}

TEST_F(NodeMenusTest, CirculationEntriesFollowTheOwningInstitutionAndTheUsersClass)
{
  exec("insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_SYMBOL, INSTITUTION_NAME, HIDDEN) "
       "values (2, 'OTH', 'Other Library', 0)");
  exec("insert into ITEM_CLASS_GROUP (GROUP_ID, INSTITUTION_ID, NAME) values (200, 2, 'Other Stock')");
  exec("insert into REQUEST_GROUP (GROUP_ID, NAME, INSTITUTION_ID, START_AT_FIRST_LOCATION) "
       "values (200, 'Other Route', 2, 0)");
  connectAdmin();
  click(NodeKey::CircItemClassGroups);
  click(NodeKey::CircRequestGroups);
  click(NodeKey::CircClosedDates);
  const auto entries = [this] {
    return std::array<bool, 3>{Form->CircAddPopupItem->isEnabled(), Form->CircDeletePopupItem->isEnabled(),
                               Form->CircModifyPopupItem->isEnabled()};
  };
  using Entries = std::array<bool, 3>;
  const struct {
    bool wide;
    bool root;
    QString key;
    QString id;
    Entries entries;
  } cases[] = {
      {false, false, NodeKey::CircItemClassGroupRecord, "101", {false, true, true}},
      {false, false, NodeKey::CircItemClassGroupRecord, "200", {false, false, false}}, // another's
      {true, false, NodeKey::CircItemClassGroupRecord, "200", {false, true, true}},
      {false, false, NodeKey::CircRequestGroupRecord, "200", {false, true, true}}, // taken as the current
      {false, false, NodeKey::CircItemClassGroupInstitution, "1", {true, false, false}},
      {false, false, NodeKey::CircItemClassGroupInstitution, "2", {false, false, false}},
      {false, false, NodeKey::CircClosedDates, "", {false, false, false}},
      {false, true, NodeKey::CircClosedDates, "", {true, false, false}},
      {false, false, NodeKey::ClosedDateCategoryRecord, "101", {false, false, true}},
      {true, false, NodeKey::ClosedDateCategoryRecord, "101", {false, true, true}},
      {false, true, NodeKey::ClosedDateCategoryRecord, "101", {false, true, true}},
  };
  for (const auto &c : cases) {
    Form->InstitutionWideUser = c.wide;
    Form->RootUser = c.root;
    click(c.key, c.id);
    EXPECT_EQ(entries(), c.entries) << c.key.toStdString() << " " << c.id.toStdString() << " " << c.wide;
    EXPECT_EQ(Form->CirculationTree->PopupMenu(), Form->CirculationPopupMenu);
    EXPECT_EQ(editEntries(Form->CirculationTab), c.entries);
  }
  click(NodeKey::CircFineCodeDefinitions);
  EXPECT_EQ(Form->CirculationTree->PopupMenu(), Form->WhatsThisPopupMenu);
  EXPECT_EQ(editEntries(Form->CirculationTab), (Entries{false, false, false}));
}

TEST_F(NodeMenusTest, APastedCategoryTakesTheSourcesContentOfThatMoment)
{
  connectAdmin();
  Form->PageControl->setCurrentWidget(Form->CirculationTab);
  click(NodeKey::CircClosedDates);
  click(NodeKey::CircLibraryHours);
  const auto actions = [this] {
    Form->CircCopyActionUpdate();
    Form->CircPasteActionUpdate();
    return std::pair{Form->CircCopyAction->isEnabled(), Form->CircPasteAction->isEnabled()};
  };
  click(NodeKey::CircClosedDates);
  EXPECT_EQ(actions(), std::pair(false, false));
  click(NodeKey::ClosedDateCategoryRecord, "101");
  EXPECT_EQ(actions(), std::pair(true, false));
  Form->CircCopyAction->trigger();
  EXPECT_TRUE(Form->CircCopyPopupItem->isEnabled());

  // A day added to the source after the copy is pasted too.
  exec("insert into CLOSED_DATE (CATEGORY_ID, DATE_CLOSED, NAME) "
       "values (101, to_date('2026-05-01', 'YYYY-MM-DD'), 'May Day')");
  // Rebuilding the trees, as an institution change does, keeps the copy.
  Form->BuildAllTrees();
  Form->PageControl->setCurrentWidget(Form->CirculationTab);
  click(NodeKey::CircClosedDates);
  click(NodeKey::CircLibraryHours);
  const QString hoursId = idOf(findNode(NodeKey::CircLibraryHours)->getFirstChild());
  click(NodeKey::LibraryHoursCategoryRecord, hoursId);
  EXPECT_EQ(actions(), std::pair(true, false)) << "another kind";
  click(NodeKey::ClosedDateCategoryRecord, "102");
  EXPECT_EQ(actions(), std::pair(true, true));
  Form->PageControl->setCurrentWidget(Form->GlobalSettingsTab);
  EXPECT_EQ(actions(), std::pair(false, false)) << "only on the Circulation tab";
  Form->PageControl->setCurrentWidget(Form->CirculationTab);
  actions();
  Form->CircPasteAction->trigger();
  EXPECT_EQ(value("select count(*) from CLOSED_DATE where CATEGORY_ID = 102"), "4");
  EXPECT_EQ(value("select count(*) from CLOSED_DATE where CATEGORY_ID = 102 and NAME = 'May Day'"), "1");
  EXPECT_EQ(value("select count(*) from CLOSED_DATE where CATEGORY_ID = 102 and NAME = 'Summer closing'"),
            "0");
  EXPECT_FALSE(pending());

  // Library hours: the source's schedule becomes the target's, one week without a start week.
  click(NodeKey::LibraryHoursCategoryRecord, "101");
  actions();
  Form->CircCopyAction->trigger();
  click(NodeKey::LibraryHoursCategoryRecord, "102");
  EXPECT_EQ(actions(), std::pair(true, true));
  Form->CircPasteAction->trigger();
  const QString secondWeek = QStringLiteral("OPEN_TIME >= to_date('1970-01-11', 'YYYY-MM-DD')");
  EXPECT_EQ(value("select count(*) from LIBRARY_HOURS where CATEGORY_ID = 102 and not " + secondWeek), "6");
  EXPECT_EQ(value("select count(*) from LIBRARY_HOURS where CATEGORY_ID = 102 and " + secondWeek), "0");
  EXPECT_EQ(value("select count(*) from LIBRARY_HOURS_CATEGORY where CATEGORY_ID = 102 and START_WEEK_DAY is "
                  "null"),
            "1");
  EXPECT_EQ(value("select count(*) from LIBRARY_HOURS where CATEGORY_ID = 102 and OPEN_TIME = "
                  "to_date('1970-01-10 10:00', 'YYYY-MM-DD HH24:MI')"),
            "1");
  EXPECT_FALSE(pending());
}

// Copy, File > Connect to another database, Paste: the target gets what was copied, as it was at the
// copy, not the content of that database's category of the same id. Back on the database it was
// copied from, a paste takes the source as it is then.
TEST_F(NodeMenusTest, APasteIntoAnotherDatabaseTakesWhatWasCopied)
{
  testsupport::TTestDatabase other(Database.Template(), QStringLiteral("other.db"));
  const struct {
    QString key;
    QString parent;
    const char *content; // the category's content, of its id
    const char *clear;   // of its id
  } cases[] = {
      {NodeKey::ClosedDateCategoryRecord, NodeKey::CircClosedDates,
       "select DATE_CLOSED, NAME from CLOSED_DATE where CATEGORY_ID = %1 order by DATE_CLOSED",
       "delete from CLOSED_DATE where CATEGORY_ID = %1"},
      {NodeKey::LibraryHoursCategoryRecord, NodeKey::CircLibraryHours,
       "select OPEN_TIME, CLOSE_TIME from LIBRARY_HOURS where CATEGORY_ID = %1 order by OPEN_TIME",
       "delete from LIBRARY_HOURS where CATEGORY_ID = %1"},
  };
  const auto on = [this](const QString &key, const QString &parent, const QString &id) {
    Form->PageControl->setCurrentWidget(Form->CirculationTab);
    click(parent);
    click(key, id);
    Form->CircCopyActionUpdate();
    Form->CircPasteActionUpdate();
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.key.toStdString());
    const auto content = [&c](const testsupport::TTestDatabase &database, int id) {
      return database.Rows(QString::fromLatin1(c.content).arg(id));
    };
    const auto clear = [&c](const testsupport::TTestDatabase &database, int id) {
      database.Execute({QString::fromLatin1(c.clear).arg(id)});
    };
    // The other database's category of the copied id holds nothing.
    clear(other, 101);
    connectAdmin();
    on(c.key, c.parent, "101");
    Form->CircCopyAction->trigger();
    const QStringList copied = content(Database, 101);
    ASSERT_FALSE(copied.isEmpty());
    clear(Database, 101);

    connectAdminTo(other.Path());
    on(c.key, c.parent, "102");
    ASSERT_TRUE(Form->CircPasteAction->isEnabled());
    Form->CircPasteAction->trigger();
    EXPECT_TRUE(Scripted().Messages().isEmpty());
    EXPECT_FALSE(pending());
    EXPECT_EQ(content(other, 102), copied);

    connectAdmin();
    on(c.key, c.parent, "102");
    Form->CircPasteAction->trigger();
    EXPECT_EQ(content(Database, 102), QStringList()) << "the source as it is at the paste";
    Scripted().ClearRequests();
  }
}

// The keys the Circulation popup shows for Copy and Paste work in the tree; Escape there leaves the
// window open, as one Escape too many after a dialog closes must not end the session.
TEST_F(NodeMenusTest, TheTreeKeysCopyAndPasteAndEscapeLeavesTheWindowOpen)
{
  connectAdmin();
  Form->PageControl->setCurrentWidget(Form->CirculationTab);
  click(NodeKey::CircClosedDates);
  click(NodeKey::CircLibraryHours);
  click(NodeKey::CircClosedDates);
  Form->show();
  QApplication::setActiveWindow(Form);
  Form->CirculationTree->setFocus();
  // The categories shown, as the person sees them before clicking one.
  findNode(NodeKey::CircClosedDates)->setExpanded(true);
  click(NodeKey::ClosedDateCategoryRecord, "101");
  const auto press = [this](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    ui::UpdateActions(); // as the event loop does before it waits for the next key
    QTest::keyClick(Form->CirculationTree, key, modifiers);
  };
  press(Qt::Key_C, Qt::ControlModifier);
  click(NodeKey::ClosedDateCategoryRecord, "102");
  press(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(value("select count(*) from CLOSED_DATE where CATEGORY_ID = 102"),
            value("select count(*) from CLOSED_DATE where CATEGORY_ID = 101"));
  EXPECT_EQ(value("select count(*) from CLOSED_DATE where CATEGORY_ID = 102 and NAME = 'Summer closing'"), "0");
  EXPECT_FALSE(pending());

  press(Qt::Key_Escape);
  EXPECT_TRUE(Form->isVisible());
  EXPECT_TRUE(MainDM->MainSession->Connected());
  EXPECT_TRUE(Scripted().Messages().isEmpty());
}

// The Edit entries, and so their keys Ctrl+A, Ctrl+D and Ctrl+M, are those of the tree shown as soon
// as one of its nodes is selected or its page is shown, without the Edit menu being opened first: a
// Global Settings node without entries leaves none disabled for the other trees.
TEST_F(NodeMenusTest, TheEditKeysFollowTheTreeShownWithoutTheMenuOpened)
{
  connectAdmin();
  Form->RootUser = true;
  Form->show();
  QApplication::setActiveWindow(Form);
  const auto entries = [this] {
    return std::array<bool, 3>{Form->AddMainMenuItem->isEnabled(), Form->DeleteMainMenuItem->isEnabled(),
                               Form->ModifyMainMenuItem->isEnabled()};
  };
  using Entries = std::array<bool, 3>;
  Form->PageControl->setCurrentWidget(Form->GlobalSettingsTab);
  click(NodeKey::GlobalPostalCodes);
  ASSERT_EQ(entries(), (Entries{false, false, false}));

  Form->PageControl->setCurrentWidget(Form->OPACTab);
  // The client views show under the expanded root, as the person sees them.
  Form->OPACTree->GetFirstNode()->setExpanded(true);
  click(NodeKey::OPACClientViews);
  ASSERT_EQ(idOf(Form->OPACTree->Selected()), NodeKey::OPACClientViews);
  EXPECT_EQ(entries(), (Entries{true, false, false})) << "the OPAC node selected";
  Form->PageControl->setCurrentWidget(Form->GlobalSettingsTab);
  EXPECT_EQ(entries(), (Entries{false, false, false})) << "back on Global Settings";
  Form->PageControl->setCurrentWidget(Form->OPACTab);
  EXPECT_EQ(entries(), (Entries{true, false, false})) << "the OPAC page shown again";

  Form->PageControl->setCurrentWidget(Form->CirculationTab);
  click(NodeKey::CircClosedDates);
  findNode(NodeKey::CircClosedDates)->setExpanded(true);
  Form->PageControl->setCurrentWidget(Form->GlobalSettingsTab);
  Form->PageControl->setCurrentWidget(Form->CirculationTab);
  // Moved by the arrow key, as the person moves it.
  Form->CirculationTree->setFocus();
  Form->CirculationTree->SetSelected(findNode(NodeKey::CircClosedDates));
  QTest::keyClick(Form->CirculationTree, Qt::Key_Down);
  const TTreeNode *category = Form->CirculationTree->Selected();
  ASSERT_TRUE(category && category->Parent() == findNode(NodeKey::CircClosedDates));
  EXPECT_EQ(entries(), (Entries{false, true, true}));
  Scripted().AnswerMessage(mrCancel);
  ui::UpdateActions(); // as the event loop does before it waits for the next key
  QTest::keyClick(Form->CirculationTree, Qt::Key_D, Qt::ControlModifier);
  EXPECT_EQ(Scripted().Messages(), QStringList{QuestionText}) << "Ctrl+D asks before it deletes";
  EXPECT_FALSE(Scripted().AnswersLeft());
  EXPECT_EQ(value("select count(*) from CLOSED_DATE_CATEGORY where CATEGORY_ID = " + idOf(category)), "1");
}

// A target deleted by another session after it was selected gets nothing, and the person is told.
TEST_F(NodeMenusTest, PastingOntoACategoryDeletedMeanwhileIsTold)
{
  connectAdmin();
  Form->PageControl->setCurrentWidget(Form->CirculationTab);
  click(NodeKey::CircClosedDates);
  click(NodeKey::CircLibraryHours);
  const struct {
    QString key;
    QStringList deletions;
  } cases[] = {
      {NodeKey::ClosedDateCategoryRecord,
       {"delete from CALENDAR_CLOSED_DATE where CATEGORY_ID = 102",
        "delete from CLOSED_DATE_CATEGORY where CATEGORY_ID = 102"}},
      {NodeKey::LibraryHoursCategoryRecord,
       {"delete from CALENDAR_LIBRARY_HOURS where CATEGORY_ID = 102",
        "delete from LIBRARY_HOURS_CATEGORY where CATEGORY_ID = 102"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.key.toStdString());
    click(c.key, "101");
    Form->CircCopyAction->trigger();
    click(c.key, "102");
    for (const QString &sql : c.deletions)
      exec(sql);
    Scripted().ClearRequests();
    Scripted().AnswerMessage(mrOk);
    Form->CircPasteActionUpdate();
    Form->CircPasteAction->trigger();
    EXPECT_EQ(Scripted().Messages(),
              QStringList({"The category to paste onto no longer exists. Nothing was pasted."}));
    EXPECT_FALSE(pending());
  }
  EXPECT_EQ(value("select count(*) from CLOSED_DATE where CATEGORY_ID = 102"), "0");
  EXPECT_EQ(value("select count(*) from LIBRARY_HOURS where CATEGORY_ID = 102"), "0");
}

// The permission import of the staff users subsystem, as the tests script it.
class TScriptedImport : public IPermissionImport {
public:
  struct TLog {
    QStringList Calls;
    int FailWith = 0;
    TCursor CursorDuringImport = crDefault;
  };
  explicit TScriptedImport(TLog &log) : FLog(log) {}
  QString Import(TOracleSession *session, const QString &fileName) override
  {
    FLog.Calls << QStringLiteral("Import ") + fileName;
    FLog.CursorDuringImport = Screen().Cursor();
    TOracleQuery query;
    query.SetSession(session);
    SetStatement(query, QStringLiteral("update GROUPS set DESCRIPTION = 'imported' where GROUP_ID = 1"));
    query.Execute();
    if (FLog.FailWith > 0)
      throw EOracleError(FLog.FailWith, QStringLiteral("ORA-%1: scripted").arg(FLog.FailWith));
    if (FLog.FailWith < 0)
      throw Exception(QStringLiteral("The permissions were not imported."));
    return QString();
  }
  void PrepareMigration(TOracleSession *) override { FLog.Calls << QStringLiteral("PrepareMigration"); }
  void Migrate() override
  {
    FLog.Calls << QStringLiteral("Migrate, pending %1").arg(MainDM->MainSession->InTransaction());
  }

private:
  TLog &FLog;
};

TEST_F(NodeMenusTest, ImportNewPermissionsCommitsBeforeTheMigrationAndRollsBackAnOracleError)
{
  TScriptedImport::TLog log;
  InstallService(testsupport::MakerOf<IPermissionImportMaker>(
      [&log]() -> std::unique_ptr<IPermissionImport> { return std::make_unique<TScriptedImport>(log); }));
  struct Uninstall {
    ~Uninstall() { InstallService<IPermissionImportMaker>(nullptr); }
  } uninstall;
  connectAdmin();
  Screen().SetCursor(crDefault);

  Scripted().AnswerFile(QString());
  Form->UpdatePermissionsMainMenuItem->trigger();
  EXPECT_TRUE(log.Calls.isEmpty());
  EXPECT_TRUE(Scripted().Messages().isEmpty());
  EXPECT_EQ(Scripted().Requests(testsupport::Request::OpenFile).at(0).detail, "Permissions Files|*.prf");
  Scripted().ClearRequests();

  // Before anything runs the person is told that the file replaces the whole catalogue; Cancel
  // leaves it as it is.
  const QString question = QStringLiteral(
      "The permission file replaces the whole catalogue of visual permissions: a permission the "
      "file does not hold is deleted, with every staff user's and group's setting of it.\n\n"
      "Updating permissions. This may take a  few minutes.");
  Scripted().AnswerFile(QStringLiteral("/tmp/new.prf"));
  Scripted().AnswerMessage(mrCancel);
  Form->UpdatePermissionsMainMenuItem->trigger();
  EXPECT_EQ(Scripted().Messages(), QStringList{question});
  EXPECT_EQ(Scripted().Requests(testsupport::Request::Message).at(0).buttons, mbOKCancel);
  EXPECT_TRUE(log.Calls.isEmpty());
  EXPECT_FALSE(pending());
  EXPECT_EQ(Screen().Cursor(), crDefault);
  Scripted().ClearRequests();

  log.FailWith = 942;
  Scripted().AnswerFile(QStringLiteral("/tmp/new.prf"));
  Scripted().AnswerMessage(mrOk);
  Scripted().AnswerMessage(mrOk);
  Form->UpdatePermissionsMainMenuItem->trigger();
  EXPECT_EQ(Scripted().Messages(), QStringList({question, NotUpdatedText}));
  EXPECT_EQ(log.Calls, QStringList({"PrepareMigration", "Import /tmp/new.prf"}));
  EXPECT_FALSE(pending());
  EXPECT_EQ(value("select DESCRIPTION from GROUPS where GROUP_ID = 1"), "Every permission");
  EXPECT_EQ(log.CursorDuringImport, crSQLWait);
  EXPECT_EQ(Screen().Cursor(), crDefault);

  // A file the import refuses: one box says why and that nothing was stored.
  log = {};
  log.FailWith = -1;
  Scripted().ClearRequests();
  Scripted().AnswerFile(QStringLiteral("/tmp/new.prf"));
  Scripted().AnswerMessage(mrOk);
  Scripted().AnswerMessage(mrOk);
  Form->UpdatePermissionsMainMenuItem->trigger();
  EXPECT_EQ(Scripted().Messages(),
            QStringList({question, "The permissions were not imported.\n\n" + NotUpdatedText}));
  EXPECT_EQ(log.Calls, QStringList({"PrepareMigration", "Import /tmp/new.prf"}));
  EXPECT_FALSE(pending());
  EXPECT_EQ(value("select DESCRIPTION from GROUPS where GROUP_ID = 1"), "Every permission");

  log = {};
  Scripted().ClearRequests();
  Scripted().AnswerFile(QStringLiteral("/tmp/new.prf"));
  Scripted().AnswerMessage(mrOk);
  Form->UpdatePermissionsMainMenuItem->trigger();
  EXPECT_EQ(log.Calls, QStringList({"PrepareMigration", "Import /tmp/new.prf", "Migrate, pending 0"}));
  EXPECT_EQ(value("select DESCRIPTION from GROUPS where GROUP_ID = 1"), "imported");
  EXPECT_EQ(Screen().Cursor(), crDefault);
}

TEST_F(NodeMenusTest, AboutShowsTheVersionsAndKeepsTheMainWindowFromInputUntilItCloses)
{
  QCoreApplication::setApplicationVersion(QStringLiteral(" 15.1\t"));
  struct Restore {
    ~Restore() { QCoreApplication::setApplicationVersion(QString()); }
  } restore;
  connectAdmin();
  Form->setGeometry(300, 200, 900, 700);
  Form->About1->trigger();
  ASSERT_TRUE(AboutDlg);
  EXPECT_EQ(AboutDlg->QuarnellVersionLabel->text(), "15.1(15.1-16-g97da778)");
  EXPECT_EQ(AboutDlg->DBVersionLabel->text(), "15.1.0");
  EXPECT_TRUE(AboutDlg->isVisible());
  EXPECT_TRUE(AboutDlg->isEnabled());
  EXPECT_FALSE(Form->isEnabled());
  // Centred over the main window, wherever that stands.
  const QPoint offset = AboutDlg->frameGeometry().center() - Form->frameGeometry().center();
  EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << "," << offset.y();
  AboutDlg->OKBtn->click();
  EXPECT_TRUE(Form->isEnabled());
  EXPECT_FALSE(AboutDlg);
  testsupport::processDeferredDeletes();

  // The session gone, with nothing remembered to log on again with.
  MainDM->MainSession->LogOff();
  MainDM->MainSession->SetLogonUsername(QString());
  MainDM->MainSession->SetLogonPassword(QString());
  Form->About1->trigger();
  ASSERT_TRUE(AboutDlg);
  EXPECT_EQ(AboutDlg->DBVersionLabel->text(), "Not Connected");
  AboutDlg->OKBtn->click();
  testsupport::processDeferredDeletes();
}

} // namespace
