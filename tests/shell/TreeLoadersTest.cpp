#include "platform/oracle/Database.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "shell/MainForm.h"
#include "shell/OracleLogonForm.h"
#include "shell/core/DataNode.h"
#include "shell/core/ImageModule.h"
#include "shell/core/MainDataModule.h"
#include "shell/core/TreeStrings.h"
#include "tests/support/OracleClientInstallation.h"
#include "tests/support/TestSupport.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/ui/ScriptedInteraction.h"
#include "users/UserManager.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using testsupport::Scripted;

// A main window logged on to a copy of the demo database as its administrator; the rows each
// test needs are added before the log-on.
class TreeLoadersTest : public TDemoMainWindowTest {
protected:
  TreeLoadersTest()
  {
    // A second institution whose records must never show.
    exec(QStringLiteral(
        "insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_SYMBOL, INSTITUTION_NAME, HIDDEN) "
        "values (2, 'OTH', 'Other Library', 0)"));
    exec(QStringLiteral(
        "insert into LOCATION (LOCATION_ID, NAME, INSTITUTION_ID, LOCATION_ORDER) values (30000, "
        "'Aardvark Hall', 2, 30000)"));
  }

  void connect()
  {
    TDemoMainWindowTest::connect(QStringLiteral("admin"), StaffPassword);
    ASSERT_TRUE(Module.MainSession->Connected());
    ASSERT_EQ(Module.InstitutionId, 1);
  }

  // The node of the Global Settings tree whose data Id is key.
  TTreeNode *globalNode(const QString &key) const
  {
    for (TTreeNode *node = Form->GlobalSettingsTree->GetFirstNode(); node; node = node->GetNext())
      if (const IDataNode *data = QuarnellTreeUtil::DataNodeOf(node); data && data->GetId() == key)
        return node;
    return nullptr;
  }

  // Selects the node and clicks the tree, as the mouse does.
  void click(TTreeNode *node)
  {
    Form->GlobalSettingsTree->SetSelected(node);
    Form->TreeViewClick(Form->GlobalSettingsTree);
  }

  // "caption [Id TypeKey image]" of each child, in display order.
  static QStringList children(const TTreeNode *node)
  {
    QStringList result;
    for (int i = 0; i < node->Count(); ++i) {
      const TTreeNode *child = node->Item(i);
      const IDataNode *data = QuarnellTreeUtil::DataNodeOf(child);
      result << QStringLiteral("%1 [%2 %3 %4]")
                    .arg(child->Text(), data ? data->GetId() : QString(),
                         data ? data->GetTypeKey() : QString())
                    .arg(child->ImageIndex());
    }
    return result;
  }
};

TEST_F(TreeLoadersTest, LocationNamesShowEachLibraryWithTheSubLocationsOfItsBlock)
{
  // A sub-location whose name sorts before every library, in the second library's block.
  exec(QStringLiteral(
      "insert into LOCATION (LOCATION_ID, NAME, INSTITUTION_ID, LOCATION_ORDER) values (20002, "
      "'Annex', 1, 20002)"));
  connect();
  TTreeNode *locations = globalNode(QStringLiteral("99999999104"));
  ASSERT_NE(locations, nullptr);
  EXPECT_EQ(locations->Count(), 0);

  click(locations);
  const QStringList libraries{"Central Library [10000 99999999104 -1]",
                              "North Branch [20000 99999999104 -1]"};
  ASSERT_EQ(children(locations), libraries);
  EXPECT_EQ(QuarnellTreeUtil::DataNodeOf(locations->Item(0))->GetParentId(), QStringLiteral("99999999104"));
  // Sub-locations keep the order of the location list (by name here): the click sorts only the
  // clicked node's children.
  EXPECT_EQ(children(locations->Item(0)), (QStringList{"Children's Corner [10002 99999999105 -1]",
                                                       "Reference Room [10001 99999999105 -1]"}));
  EXPECT_EQ(children(locations->Item(1)),
            (QStringList{"Annex [20002 99999999105 -1]", "Closed Stacks [20001 99999999105 -1]"}));

  // Loaded once: a new location shows only after the tree is rebuilt.
  const int count = Form->GlobalSettingsTree->Count();
  exec(QStringLiteral(
      "insert into LOCATION (LOCATION_ID, NAME, INSTITUTION_ID, LOCATION_ORDER) values (40000, "
      "'Bay Library', 1, 40000)"));
  click(locations);
  EXPECT_EQ(Form->GlobalSettingsTree->Count(), count);

  // Sorted by number, the lists come in id order and the libraries sort by number.
  Module.LocationOrderBy = QStringLiteral("LOCATION_ID");
  Form->BuildAllTrees();
  locations = globalNode(QStringLiteral("99999999104"));
  ASSERT_EQ(locations->Count(), 0);
  click(locations);
  EXPECT_EQ(children(locations),
            (QStringList{"Central Library [10000 99999999104 -1]", "North Branch [20000 99999999104 -1]",
                         "Bay Library [40000 99999999104 -1]"}));
  EXPECT_EQ(children(locations->Item(0)), (QStringList{"Reference Room [10001 99999999105 -1]",
                                                       "Children's Corner [10002 99999999105 -1]"}));
  EXPECT_EQ(locations->Item(2)->Count(), 0);
}

TEST_F(TreeLoadersTest, UserProfilesShowGroupsWithTheirSubgroupsBeforeTheirActiveUsers)
{
  exec(QStringLiteral("insert into GROUPS (GROUP_ID, GROUP_NAME, PRIMARY_GROUP, GROUP_LEVEL, INSTITUTION_ID) "
                      "values (0, 'Everyone', 0, 0, 1)"));
  exec(QStringLiteral("insert into GROUPS (GROUP_ID, GROUP_NAME, PRIMARY_GROUP, GROUP_LEVEL, INSTITUTION_ID) "
                      "values (5, 'Zeta Desk', 1, 1, 1)"));
  exec(QStringLiteral("insert into GROUPS (GROUP_ID, GROUP_NAME, PRIMARY_GROUP, GROUP_LEVEL, INSTITUTION_ID) "
                      "values (6, 'Night Shift', 5, 2, 1)"));
  exec(QStringLiteral("insert into GROUPS (GROUP_ID, GROUP_NAME, PRIMARY_GROUP, GROUP_LEVEL, INSTITUTION_ID) "
                      "values (7, 'Elsewhere', 0, 0, 2)"));
  const QString user =
      QStringLiteral("insert into USERS (USER_ID, USER_NAME, PRIMARY_GROUP, PRIM_GRP_ACCESS, LOGIN_LOCATION, "
                     "PREFIX, FIRST_NAME, "
                     "LAST_NAME, ACTIVE) values (%1, '%2', %3, 1, %4, %5, '%6', 'Smith', %7)");
  exec(user.arg(0).arg("nobody").arg(0).arg(10000).arg("null", "Guest").arg(1));
  exec(user.arg(10).arg("amy").arg(1).arg(10001).arg("'Dr'", "Amy").arg(1));
  exec(user.arg(11).arg("gone").arg(1).arg(10001).arg("null", "Gone").arg(0));
  exec(user.arg(12).arg("other").arg(1).arg(30000).arg("null", "Other").arg(1));
  exec(user.arg(13).arg("nina").arg(6).arg(20000).arg("null", "Nina").arg(1));
  connect();

  TTreeNode *profiles = globalNode(QStringLiteral("99999999122"));
  ASSERT_NE(profiles, nullptr);
  click(profiles);
  ASSERT_EQ(children(profiles),
            (QStringList{"Administrators [1 99999999102 0]", "Everyone [0 99999999102 2]"}));
  // Only the branch of the first root group in name order is read.
  EXPECT_EQ(children(profiles->Item(0)),
            (QStringList{"Zeta Desk [5 99999999102 0]", "Demo Administrator [1 99999999103 1]",
                         "Dr Amy Smith [10 99999999103 1]"}));
  EXPECT_EQ(children(profiles->Item(0)->Item(0)), QStringList{"Night Shift [6 99999999102 0]"});
  EXPECT_EQ(children(profiles->Item(0)->Item(0)->Item(0)), QStringList{"Nina Smith [13 99999999103 1]"});
  EXPECT_EQ(profiles->Item(1)->Count(), 0);
}

TEST_F(TreeLoadersTest, UserZeroHasItsOwnImage)
{
  exec(
      QStringLiteral("insert into USERS (USER_ID, USER_NAME, PRIMARY_GROUP, PRIM_GRP_ACCESS, LOGIN_LOCATION, "
                     "FIRST_NAME, LAST_NAME, ACTIVE) values (0, 'zero', 1, 1, 10000, 'Zero', 'User', 1)"));
  connect();
  TTreeNode *profiles = globalNode(QStringLiteral("99999999122"));
  click(profiles);
  ASSERT_EQ(profiles->Count(), 1);
  EXPECT_EQ(children(profiles->Item(0)),
            (QStringList{"Demo Administrator [1 99999999103 1]", "Zero User [0 99999999103 4]"}));
}

TEST_F(TreeLoadersTest, StatusDisplaysListTheInstitutionsStatusesOnceAndExpand)
{
  exec(QStringLiteral("delete from ITEM_STATUS"));
  const QString status = QStringLiteral("insert into ITEM_STATUS (ITEM_STATUS_ID, STATUS_CODE, NAME, "
                                        "INSTITUTION_ID) values (%1, %2, '%3', %4)");
  exec(status.arg(3).arg(1).arg("On Shelf").arg(1));
  exec(status.arg(4).arg(2).arg("Bindery").arg(1));
  exec(status.arg(5).arg(1).arg("Lost").arg(2));
  connect();
  TTreeNode *statuses = globalNode(QStringLiteral("99999999106"));
  ASSERT_NE(statuses, nullptr);
  click(statuses);
  EXPECT_EQ(children(statuses), (QStringList{"Bindery [4 99999999106 -1]", "On Shelf [3 99999999106 -1]"}));
  EXPECT_TRUE(statuses->Expanded());

  // A status record node is not the list: clicking it loads nothing.
  click(statuses->Item(0));
  EXPECT_EQ(statuses->Item(0)->Count(), 0);
  exec(status.arg(6).arg(3).arg("Missing").arg(1));
  click(statuses);
  EXPECT_EQ(statuses->Count(), 2);
}

TEST_F(TreeLoadersTest, IssnCentersReloadAtEveryClickWhileCollapsed)
{
  exec(QStringLiteral("delete from ISSN_CENTER_CODES"));
  exec(QStringLiteral("insert into ISSN_CENTER_CODES (ISSN_CENTER_ID, ISSN_CENTER_CODE, ISSN_CENTER_NAME) "
                      "values (1, 'FR', 'Paris')"));
  connect();
  Module.IsIssnVersion = true;
  Form->BuildAllTrees();
  TTreeNode *centers = globalNode(QStringLiteral("99999999111"));
  ASSERT_NE(centers, nullptr);
  click(centers);
  EXPECT_EQ(children(centers), QStringList{"Paris [1 99999999111 -1]"});
  EXPECT_EQ(centers->Item(0)->StateIndex(), -1);

  exec(QStringLiteral("insert into ISSN_CENTER_CODES (ISSN_CENTER_ID, ISSN_CENTER_CODE, ISSN_CENTER_NAME) "
                      "values (2, 'CA', 'Ottawa')"));
  click(centers);
  EXPECT_EQ(children(centers), (QStringList{"Ottawa [2 99999999111 -1]", "Paris [1 99999999111 -1]"}));

  // Expanding loads as a click does; once expanded, clicks leave the list alone.
  exec(QStringLiteral("delete from ISSN_CENTER_CODES where ISSN_CENTER_ID = 1"));
  centers->Expand(false);
  EXPECT_EQ(Form->GlobalSettingsTree->Selected(), centers);
  ASSERT_TRUE(centers->Expanded());
  EXPECT_EQ(children(centers), QStringList{"Ottawa [2 99999999111 -1]"});
  exec(QStringLiteral("delete from ISSN_CENTER_CODES"));
  click(centers);
  EXPECT_EQ(centers->Count(), 1);
}

TEST_F(TreeLoadersTest, StatusDisplaysWithoutStatusesLoadNothingAndLoseTheirExpandButton)
{
  exec(QStringLiteral("delete from ITEM_STATUS"));
  connect();
  TTreeNode *statuses = globalNode(QStringLiteral("99999999106"));
  ASSERT_NE(statuses, nullptr);
  ASSERT_TRUE(statuses->HasChildren());
  // By the mouse on the expand button: the expansion clicks, the click loads and expands.
  Form->GlobalSettingsTree->expandItem(statuses);
  EXPECT_EQ(statuses->Count(), 0);
  EXPECT_FALSE(statuses->Expanded());
  EXPECT_FALSE(statuses->HasChildren());
  // A click on the node itself, as after a rebuild.
  Form->BuildAllTrees();
  statuses = globalNode(QStringLiteral("99999999106"));
  click(statuses);
  EXPECT_EQ(statuses->Count(), 0);
  EXPECT_FALSE(statuses->HasChildren());
  EXPECT_TRUE(Scripted().Messages().isEmpty());
}

TEST_F(TreeLoadersTest, ArrowKeysAndExpansionLoadAsAClickDoes)
{
  exec(QStringLiteral("delete from ITEM_STATUS"));
  connect();
  TTreeNode *locations = globalNode(QStringLiteral("99999999104"));
  Form->GlobalSettingsTree->SetSelected(locations);
  const auto release = [&](int key) {
    QKeyEvent event(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(Form->GlobalSettingsTree, &event);
  };
  release(Qt::Key_Left);
  release(40); // the arrow's number on another system is no key here
  EXPECT_EQ(locations->Count(), 0);
  release(Qt::Key_Down);
  EXPECT_EQ(locations->Count(), 2);

  TTreeNode *statuses = globalNode(QStringLiteral("99999999106"));
  exec(QStringLiteral(
      "insert into ITEM_STATUS (ITEM_STATUS_ID, STATUS_CODE, NAME, INSTITUTION_ID) values (3, 1, "
      "'On Shelf', 1)"));
  statuses->Expand(false);
  EXPECT_EQ(Form->GlobalSettingsTree->Selected(), statuses);
  EXPECT_EQ(statuses->Count(), 1);
}

TEST_F(TreeLoadersTest, SortingLocationsByNumberRebuildsTheirTreesAsTheLogOnGaveThem)
{
  connect();
  EXPECT_TRUE(Form->LocationsSortedByName->isChecked());
  TTreeNode *locations = globalNode(QStringLiteral("99999999104"));
  click(locations);
  ASSERT_EQ(locations->Count(), 2);

  Form->LocationsSortedByNumber->trigger();
  EXPECT_FALSE(Form->LocationsSortedByName->isChecked());
  EXPECT_TRUE(Form->LocationsSortedByNumber->isChecked());
  EXPECT_EQ(Module.LocationOrderBy, "LOCATION_ID");
  // Rebuilt: the libraries are read again on the next click; nodes the log-on removed stay away.
  locations = globalNode(QStringLiteral("99999999104"));
  ASSERT_NE(locations, nullptr);
  EXPECT_EQ(locations->Count(), 0);
  EXPECT_EQ(globalNode(QStringLiteral("99999999108")), nullptr)
      << "Institutions is for institution-wide users";

  // Choosing the checked order again keeps it chosen.
  Form->LocationsSortedByNumber->trigger();
  EXPECT_TRUE(Form->LocationsSortedByNumber->isChecked());
  EXPECT_FALSE(Form->LocationsSortedByName->isChecked());
  Form->LocationsSortedByName->trigger();
  EXPECT_TRUE(Form->LocationsSortedByName->isChecked());
  EXPECT_FALSE(Form->LocationsSortedByNumber->isChecked());
  EXPECT_EQ(Module.LocationOrderBy, "UPPER(NAME)");
}

TEST_F(TreeLoadersTest, GroupsAndUsersShowTheImagesOfTheImageModule)
{
  TQuarnellImageModule images;
  Form->UseImageModule(images);
  connect();
  TTreeNode *profiles = globalNode(QStringLiteral("99999999122"));
  click(profiles);
  ASSERT_EQ(profiles->Count(), 1);
  EXPECT_EQ(profiles->icon(0).cacheKey(), images.MainFormImageList[3].cacheKey());
  EXPECT_EQ(profiles->Item(0)->icon(0).cacheKey(), images.MainFormImageList[0].cacheKey());
  EXPECT_FALSE(profiles->Item(0)->Item(0)->icon(0).isNull()) << "a user";
}

TEST_F(TreeLoadersTest, TheDemoInstitutionHasStatusesAndALockOutLimit)
{
  connect();
  TTreeNode *statuses = globalNode(QStringLiteral("99999999106"));
  click(statuses);
  EXPECT_EQ(children(statuses),
            (QStringList{"At the Bindery [104 99999999106 -1]", "Available [101 99999999106 -1]",
                         "Checked Out [102 99999999106 -1]", "In Transit [103 99999999106 -1]"}));
  TOracleQuery query;
  query.SetSession(Module.MainSession);
  query.SQL().Add(
      QStringLiteral("select VALUE from SYSTEM_NUMERIC where PARAMETER_ID = 103 and INSTITUTION_ID is null"));
  query.Execute();
  ASSERT_FALSE(query.Eof());
  EXPECT_GT(query.FieldAsInteger(QStringLiteral("VALUE")), 0);
}

} // namespace
