/*
 * Checks how the main window's trees fill their heading nodes from the database on demand. The
 * fixture adds rows of a second institution, a test adds its own rows, and only then does
 * connect() log on, after which clicks, key releases and expansions are played on the trees and
 * the child nodes are compared as text. Headings differ in when they read: some load once and
 * ignore later rows until a rebuild, others read again at a click while they are collapsed. The
 * later tests cover what throws nodes away, namely the location sort order and the institution
 * switch. A rebuild replaces the nodes, so a heading has to be looked up again before it is used.
 */
#include "components/DruxComboBox.h"
#include "core/DataNode.h"
#include "core/ImageModule.h"
#include "core/MainDataModule.h"
#include "core/NodeKeys.h"
#include "core/TreeStrings.h"
#include "platform/oracle/Database.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "shell/MainForm.h"
#include "shell/OracleLogonForm.h"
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
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using testsupport::Scripted;

// A main window logged on to a copy of the demo database as its administrator; the rows each
// test needs are added before the log-on.
class TreeLoadersTest : public TDemoMainWindowTest {
protected:
  // Runs before connect(), so these rows are already in the database when a test logs on. Tests
  // add further rows in their own bodies, before or after the log-on, depending on whether a tree
  // should have read them yet.
  TreeLoadersTest()
  {
    // A second institution whose records must never show.
    exec(QStringLiteral(
        "insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_SYMBOL, INSTITUTION_NAME, HIDDEN) "
        "values (2, 'OTH', 'Other Library', 0)"));
    // The name sorts before "Central Library", so a loader that forgot the institution filter
    // would show it as the first library. The id also serves as the log-in location of a user who
    // must stay hidden, and as the one library shown when institution 2 is chosen.
    exec(QStringLiteral(
        "insert into LOCATION (LOCATION_ID, NAME, INSTITUTION_ID, LOCATION_ORDER) values (30000, "
        "'Aardvark Hall', 2, 30000)"));
  }

  // Call it once the rows for the log-on are in place. A failed ASSERT leaves only this function,
  // not the test that called it. The second check pins the institution to 1, which the expected
  // lists of the tests rely on.
  void connect()
  {
    TDemoMainWindowTest::connect(QStringLiteral("admin"), StaffPassword);
    ASSERT_TRUE(Module.MainSession->Connected());
    ASSERT_EQ(Module.InstitutionId, 1);
  }

  // The node of the Global Settings tree whose data Id is key.
  TTreeNode *globalNode(const QString &key) const
  {
    // Returns the first match in tree order. Record ids are small numbers that can repeat between
    // types (group 1 and user 1 both have the Id "1"), so the tests search by heading keys only
    // and reach records through Item().
    for (TTreeNode *node = Form->GlobalSettingsTree->GetFirstNode(); node; node = node->GetNext())
      if (const IDataNode *data = QuarnellTreeUtil::DataNodeOf(node); data && data->GetId() == key)
        return node;
    return nullptr;
  }

  // Selects the node and clicks the tree, as the mouse does.
  void click(TTreeNode *node)
  {
    // The selection has to come first: the click handler is given only the tree, so the node to
    // load can reach it only as the selected one.
    Form->GlobalSettingsTree->SetSelected(node);
    Form->TreeViewClick(Form->GlobalSettingsTree);
  }

  // The node of the tree whose data Id is key.
  static TTreeNode *nodeIn(TTreeView *tree, const QString &key)
  {
    for (TTreeNode *node = tree->GetFirstNode(); node; node = node->GetNext())
      if (const IDataNode *data = QuarnellTreeUtil::DataNodeOf(node); data && data->GetId() == key)
        return node;
    return nullptr;
  }

  // The same two steps as click(), for any of the trees. Being static, it has no Form and goes
  // through the global MainForm.
  static void clickIn(TTreeView *tree, TTreeNode *node)
  {
    tree->SetSelected(node);
    MainForm->TreeViewClick(tree);
  }

  // The record nodes of the six trees.
  int recordNodes() const
  {
    // A heading carries its own type key as its Id, while a record has the database id there and
    // the heading's or its kind's key as type key. Comparing the two therefore counts loaded
    // records only; nodes without data are skipped. Straight after a rebuild the result is 0.
    int count = 0;
    for (TTreeView *tree : {Form->GlobalSettingsTree, Form->OPACTree, Form->CatalogingTree,
                            Form->CirculationTree, Form->AcquisitionsTree, Form->ASRTree})
      for (TTreeNode *node = tree->GetFirstNode(); node; node = node->GetNext())
        if (const IDataNode *data = QuarnellTreeUtil::DataNodeOf(node);
            data && data->GetId() != data->GetTypeKey())
          ++count;
    return count;
  }

  // "caption [Id TypeKey image]" of each child, in display order.
  static QStringList children(const TTreeNode *node)
  {
    // One string covers caption, id, type and image, so a single list comparison checks content
    // and order together. A library reads "Central Library [10000 99999999104 -1]". A node without
    // data gives empty id and type instead of failing.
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

// Location ids come in blocks of 10000: 10000 is a library and 10001, 10002 and 10009 lie in its
// block. Libraries carry the heading's key ending in 104, sub-locations the one ending in 105.
TEST_F(TreeLoadersTest, LocationNamesShowEachLibraryWithTheSubLocationsOfItsBlockWhenExpanded)
{
  // A sub-location whose name sorts before every library, in the second library's block, and two
  // of the other institution: in the first library's block and in the block of a library added below.
  exec(QStringLiteral(
      "insert into LOCATION (LOCATION_ID, NAME, INSTITUTION_ID, LOCATION_ORDER) values (20002, "
      "'Annex', 1, 20002)"));
  // 10009 must not appear under Central Library, although it lies in its block. 40001 must not
  // give Bay Library, added later as 40000, an expand button.
  for (const char *row : {"10009, 'Attic', 2, 10009", "40001, 'Loft', 2, 40001"})
    exec(QStringLiteral("insert into LOCATION (LOCATION_ID, NAME, INSTITUTION_ID, LOCATION_ORDER) values (%1)")
             .arg(QLatin1String(row)));
  connect();
  TTreeNode *locations = globalNode(QStringLiteral("99999999104"));
  ASSERT_NE(locations, nullptr);
  EXPECT_EQ(locations->Count(), 0);

  click(locations);
  // "Annex" (20002) would come first by name, so its absence shows that only the block heads are
  // listed here.
  const QStringList libraries{"Central Library [10000 99999999104 -1]",
                              "North Branch [20000 99999999104 -1]"};
  ASSERT_EQ(children(locations), libraries);
  EXPECT_EQ(QuarnellTreeUtil::DataNodeOf(locations->Item(0))->GetParentId(), QStringLiteral("99999999104"));
  // Only the libraries are read: each shows an expand button for the sub-locations its block holds.
  for (int i = 0; i < locations->Count(); ++i) {
    // No child exists yet, but HasChildren() is true: the button is set from what the database
    // holds, and the nodes are made only on expansion or click.
    EXPECT_EQ(locations->Item(i)->Count(), 0);
    EXPECT_TRUE(locations->Item(i)->HasChildren());
  }
  // Expanded, a library shows its sub-locations in the order of the location list (by name here),
  // not re-sorted by the tree.
  locations->Item(0)->Expand(false);
  EXPECT_TRUE(locations->Item(0)->Expanded());
  // By name, 10002 comes before 10001. The later run sorted by number expects the same two rows
  // the other way round.
  EXPECT_EQ(children(locations->Item(0)), (QStringList{"Children's Corner [10002 99999999105 -1]",
                                                       "Reference Room [10001 99999999105 -1]"}));
  EXPECT_EQ(locations->Item(1)->Count(), 0);
  // A click on a library loads its sub-locations just as expanding it does. The line before shows
  // that expanding the first library left the second one unread.
  click(locations->Item(1));
  EXPECT_EQ(children(locations->Item(1)),
            (QStringList{"Annex [20002 99999999105 -1]", "Closed Stacks [20001 99999999105 -1]"}));
  // Read once: collapsed and expanded again, a library keeps its nodes.
  locations->Item(0)->Collapse(false);
  locations->Item(0)->Expand(false);
  // A second read that appended its rows would give 4 here.
  EXPECT_EQ(locations->Item(0)->Count(), 2);

  // Loaded once: a new location shows only after the tree is rebuilt.
  const int count = Form->GlobalSettingsTree->Count();
  exec(QStringLiteral(
      "insert into LOCATION (LOCATION_ID, NAME, INSTITUTION_ID, LOCATION_ORDER) values (40000, "
      "'Bay Library', 1, 40000)"));
  click(locations);
  EXPECT_EQ(Form->GlobalSettingsTree->Count(), count);

  // Sorted by number, the lists come in id order and the libraries sort by number; a library
  // without sub-locations has no expand button.
  Module.LocationOrderBy = QStringLiteral("LOCATION_ID");
  // The new order takes effect only when the trees are built again. That discards the old nodes,
  // hence the fresh lookup on the next line.
  Form->BuildAllTrees();
  locations = globalNode(QStringLiteral("99999999104"));
  ASSERT_EQ(locations->Count(), 0);
  click(locations);
  // Bay Library is last because 40000 is the highest id; by name it would lead the list.
  EXPECT_EQ(children(locations),
            (QStringList{"Central Library [10000 99999999104 -1]", "North Branch [20000 99999999104 -1]",
                         "Bay Library [40000 99999999104 -1]"}));
  locations->Item(0)->Expand(false);
  EXPECT_EQ(children(locations->Item(0)), (QStringList{"Reference Room [10001 99999999105 -1]",
                                                       "Children's Corner [10002 99999999105 -1]"}));
  // The only row in the 40000 block is "Loft", which belongs to institution 2, so no button is
  // shown and the Expand() that follows has no effect.
  EXPECT_FALSE(locations->Item(2)->HasChildren());
  locations->Item(2)->Expand(false);
  EXPECT_FALSE(locations->Item(2)->Expanded());
  EXPECT_EQ(locations->Item(2)->Count(), 0);
}

// The groups added form a chain: Zeta Desk (5) lies under group 1, and Night Shift (6) under Zeta
// Desk. Each level puts subgroups before users, so "Zeta Desk" precedes "Demo Administrator"
// although Z sorts after D.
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
  // PREFIX, the fifth marker, has no quotes in the statement, so a call can pass either null or a
  // quoted text. Each arg() call fills the lowest markers left: for Amy the pair "'Dr'", "Amy"
  // goes into %5 and %6, and the final 1 into ACTIVE.
  const QString user =
      QStringLiteral("insert into USERS (USER_ID, USER_NAME, PRIMARY_GROUP, PRIM_GRP_ACCESS, LOGIN_LOCATION, "
                     "PREFIX, FIRST_NAME, "
                     "LAST_NAME, ACTIVE) values (%1, '%2', %3, 1, %4, %5, '%6', 'Smith', %7)");
  exec(user.arg(0).arg("nobody").arg(0).arg(10000).arg("null", "Guest").arg(1));
  exec(user.arg(10).arg("amy").arg(1).arg(10001).arg("'Dr'", "Amy").arg(1));
  // Left out of the expected list because ACTIVE is 0. The next user is active, but logs in at
  // location 30000 of institution 2 and is left out for that.
  exec(user.arg(11).arg("gone").arg(1).arg(10001).arg("null", "Gone").arg(0));
  exec(user.arg(12).arg("other").arg(1).arg(30000).arg("null", "Other").arg(1));
  exec(user.arg(13).arg("nina").arg(6).arg(20000).arg("null", "Nina").arg(1));
  connect();

  TTreeNode *profiles = globalNode(QStringLiteral("99999999122"));
  ASSERT_NE(profiles, nullptr);
  click(profiles);
  // Group 7 is a root as well, but of institution 2, so it is missing. The two roots differ in
  // image: 0 for the administrators, 2 for Everyone.
  ASSERT_EQ(children(profiles),
            (QStringList{"Administrators (ROOT) [1 99999999102 0]", "Everyone [0 99999999102 2]"}));
  // Only the branch of the first root group in name order is read.
  EXPECT_EQ(children(profiles->Item(0)),
            (QStringList{"Zeta Desk [5 99999999102 0]", "Demo Administrator [1 99999999103 1]",
                         "Dr Amy Smith [10 99999999103 1]"}));
  EXPECT_EQ(children(profiles->Item(0)->Item(0)), QStringList{"Night Shift [6 99999999102 0]"});
  EXPECT_EQ(children(profiles->Item(0)->Item(0)->Item(0)), QStringList{"Nina Smith [13 99999999103 1]"});
  // User "nobody" belongs to this group, so a count of 0 means the branch was not read, not that
  // it is empty.
  EXPECT_EQ(profiles->Item(1)->Count(), 0);
}

// Without a group 0 there is a single root, whose branch is read. User 0 gets image 4 where the
// other user has image 1; the type key is the same for both.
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
  // The institution's own statuses name the demo's.
  exec(QStringLiteral("update INSTITUTION set DAMAGED_AND_PAID_STATUS = NULL"));
  // The statuses go only after the institution's column that names one of them has been set to
  // NULL.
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
  // The Id shown is ITEM_STATUS_ID, not STATUS_CODE: Bindery is 4 with code 2. "Lost" shares code
  // 1 with "On Shelf" but belongs to institution 2.
  EXPECT_EQ(children(statuses), (QStringList{"Bindery [4 99999999106 -1]", "On Shelf [3 99999999106 -1]"}));
  EXPECT_TRUE(statuses->Expanded());

  // A status record node is not the list: clicking it loads nothing.
  click(statuses->Item(0));
  EXPECT_EQ(statuses->Item(0)->Count(), 0);
  exec(status.arg(6).arg(3).arg("Missing").arg(1));
  click(statuses);
  // "Missing" was inserted after the first load, so a count still at 2 shows that this list is
  // read once.
  EXPECT_EQ(statuses->Count(), 2);
}

TEST_F(TreeLoadersTest, IssnCentersReloadAtEveryClickWhileCollapsed)
{
  exec(QStringLiteral("delete from ISSN_CENTER_CODES"));
  exec(QStringLiteral("insert into ISSN_CENTER_CODES (ISSN_CENTER_ID, ISSN_CENTER_CODE, ISSN_CENTER_NAME) "
                      "values (1, 'FR', 'Paris')"));
  connect();
  // The ISSN heading depends on this flag, which the test sets after the log-on, so the trees have
  // to be built again before the heading can be looked up.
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
  // The reload replaces the children. Appending the two rows read to the one shown would leave
  // three nodes, with Paris twice.
  EXPECT_EQ(children(centers), (QStringList{"Ottawa [2 99999999111 -1]", "Paris [1 99999999111 -1]"}));

  // Expanding loads as a click does; once expanded, clicks leave the list alone.
  exec(QStringLiteral("delete from ISSN_CENTER_CODES where ISSN_CENTER_ID = 1"));
  // Paris was deleted just before, so finding only Ottawa proves that the expansion itself read
  // the table. It also selects the node, as the next check shows.
  centers->Expand(false);
  EXPECT_EQ(Form->GlobalSettingsTree->Selected(), centers);
  ASSERT_TRUE(centers->Expanded());
  EXPECT_EQ(children(centers), QStringList{"Ottawa [2 99999999111 -1]"});
  exec(QStringLiteral("delete from ISSN_CENTER_CODES"));
  click(centers);
  // The table is empty by now, yet Ottawa stays: a click on an expanded list does not read.
  EXPECT_EQ(centers->Count(), 1);
}

TEST_F(TreeLoadersTest, StatusDisplaysWithoutStatusesLoadNothingAndLoseTheirExpandButton)
{
  // The institution's own statuses name the demo's.
  exec(QStringLiteral("update INSTITUTION set DAMAGED_AND_PAID_STATUS = NULL"));
  exec(QStringLiteral("delete from ITEM_STATUS"));
  connect();
  TTreeNode *statuses = globalNode(QStringLiteral("99999999106"));
  ASSERT_NE(statuses, nullptr);
  // The button is there before anything has been read, so it is only a promise; the first load
  // that finds no rows takes it away. The rebuild further down brings the heading back for a
  // second try by click.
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
  // An empty list is not an error: the user is told nothing.
  EXPECT_TRUE(Scripted().Messages().isEmpty());
}

TEST_F(TreeLoadersTest, ArrowKeysAndExpansionLoadAsAClickDoes)
{
  // The institution's own statuses name the demo's.
  exec(QStringLiteral("update INSTITUTION set DAMAGED_AND_PAID_STATUS = NULL"));
  exec(QStringLiteral("delete from ITEM_STATUS"));
  connect();
  TTreeNode *locations = globalNode(QStringLiteral("99999999104"));
  Form->GlobalSettingsTree->SetSelected(locations);
  // sendEvent() delivers the release at once, so the counts can be checked on the next line. Only
  // a release is sent, without a press, so the selection stays on the node chosen before.
  const auto release = [&](int key) {
    QKeyEvent event(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(Form->GlobalSettingsTree, &event);
  };
  release(Qt::Key_Left);
  release(40); // the arrow's number on another system is no key here
  EXPECT_EQ(locations->Count(), 0);
  release(Qt::Key_Down);
  // The count was still 0 after SetSelected() and the Left key, so it is the release of Down that
  // loads the two libraries.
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
  // The order is kept as the text of an SQL order expression: the column LOCATION_ID for numbers,
  // UPPER(NAME) for names, which makes the name order ignore case.
  EXPECT_EQ(Module.LocationOrderBy, "LOCATION_ID");
  // Rebuilt: the libraries are read again on the next click; nodes the log-on removed stay away.
  locations = globalNode(QStringLiteral("99999999104"));
  ASSERT_NE(locations, nullptr);
  EXPECT_EQ(locations->Count(), 0);
  // The log-on removes this heading for a user who is not institution-wide. A rebuild that simply
  // made the full tree again would bring it back.
  EXPECT_EQ(globalNode(QStringLiteral("99999999108")), nullptr)
      << "Institutions is for institution-wide users";

  // Choosing the checked order again keeps it chosen.
  Form->LocationsSortedByNumber->trigger();
  // A lone checkable action would switch itself off when triggered a second time; the two orders
  // have to behave as a choice of which one is in force.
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
  // The images are handed over before the log-on, so the trees built from then on can take their
  // icons from them.
  Form->UseImageModule(images);
  connect();
  TTreeNode *profiles = globalNode(QStringLiteral("99999999122"));
  click(profiles);
  ASSERT_EQ(profiles->Count(), 1);
  // Copies of an icon share a cache key, so equal keys mean the very image of the list without
  // comparing pixels. The heading uses image 3 and the group image 0.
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
  // The row with no institution holds the value for the whole system. The Eof check that follows
  // has to stop the test before a field is read from an empty result.
  query.SQL().Add(
      QStringLiteral("select VALUE from SYSTEM_NUMERIC where PARAMETER_ID = 103 and INSTITUTION_ID is null"));
  query.Execute();
  ASSERT_FALSE(query.Eof());
  EXPECT_GT(query.FieldAsInteger(QStringLiteral("VALUE")), 0);
}

TEST_F(TreeLoadersTest, ClientViewsListTheInstitutionsClientViewsOnceInNameOrder)
{
  // The rows differ in TYPE: 30000 is listed, 30001 is not, and view 10 is dropped for its
  // institution. With the demo's three views that makes four.
  const QString view = QStringLiteral(
      "insert into SELVAR_VIEW (VIEW_ID, TYPE, INSTITUTION_ID, NAME) values (%1, %2, %3, '%4')");
  exec(view.arg(10).arg(5).arg(2).arg("Elsewhere"));
  exec(view.arg(11).arg(30000).arg(1).arg("Zoom Display"));
  exec(view.arg(13).arg(30001).arg(1).arg("Web Catalogue Display"));
  connect();
  TTreeNode *views = nodeIn(Form->OPACTree, NodeKey::OPACClientViews);
  ASSERT_NE(views, nullptr);
  clickIn(Form->OPACTree, views);
  // The web catalogue's view (30001) and the other institution's are not client views here.
  EXPECT_EQ(children(views),
            (QStringList{"List of Titles [1 99999999201 -1]",
                         "View Record: Holdings Header/Item Details [2 99999999201 -1]",
                         "View Record/View Holdings Record: Items Header/Items Display [3 99999999201 -1]",
                         "Zoom Display [11 99999999201 -1]"}));
  // The flag is cleared by the load and set again when the institution is switched. On the heading
  // a view can be added, but there is none to delete; Delete becomes available once a view is
  // selected.
  EXPECT_FALSE(Form->OpacViewsStale);
  EXPECT_TRUE(Form->OPACAddPopupItem->isEnabled());
  EXPECT_FALSE(Form->OPACDeletePopupItem->isEnabled());

  // Loaded once: a second click adds nothing.
  exec(view.arg(12).arg(7).arg(1).arg("Another"));
  clickIn(Form->OPACTree, views);
  EXPECT_EQ(views->Count(), 4);
  // A view: its entries, and the popup of the other nodes says What's This only.
  clickIn(Form->OPACTree, views->Item(0));
  EXPECT_TRUE(Form->OPACDeletePopupItem->isEnabled());
  EXPECT_EQ(Form->OPACTree->PopupMenu(), Form->OPACPopupMenu);
  clickIn(Form->OPACTree, nodeIn(Form->OPACTree, NodeKey::OPACFormats));
  EXPECT_EQ(Form->OPACTree->PopupMenu(), Form->WhatsThisPopupMenu);
}

TEST_F(TreeLoadersTest, ArrowKeysLoadInTheOpacAndCatalogingTreesButNotInAcquisitions)
{
  connect();
  // Selecting the node alone does not load it; the release of Down is what the trees may react to.
  // Acquisitions ignores it, so its count stays 0 until the click below.
  const auto release = [](TTreeView *tree, TTreeNode *node) {
    tree->SetSelected(node);
    QKeyEvent event(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(tree, &event);
  };
  TTreeNode *views = nodeIn(Form->OPACTree, NodeKey::OPACClientViews);
  release(Form->OPACTree, views);
  EXPECT_EQ(views->Count(), 3);
  TTreeNode *groups = nodeIn(Form->CatalogingTree, NodeKey::CatCollectionCodeGroups);
  ASSERT_NE(groups, nullptr);
  release(Form->CatalogingTree, groups);
  EXPECT_EQ(groups->Count(), 2);
  TTreeNode *types = nodeIn(Form->AcquisitionsTree, NodeKey::AcqEnrichedDataFields);
  ASSERT_NE(types, nullptr);
  release(Form->AcquisitionsTree, types);
  EXPECT_EQ(types->Count(), 0);
  // A click loads them, once.
  clickIn(Form->AcquisitionsTree, types);
  EXPECT_EQ(children(types),
            (QStringList{"Binding Preference [2 99999995007 -1]", "Reading Level [1 99999995007 -1]"}));
  exec(QStringLiteral(
      "insert into PO_ENRICHED_TYPE (PO_ENRICHED_TYPE_ID, DESCRIPTION) values (3, 'Audience')"));
  clickIn(Form->AcquisitionsTree, types);
  EXPECT_EQ(types->Count(), 2);
}

TEST_F(TreeLoadersTest, CollectionCodeGroupsLoadOnceWithTheCatalogingPopup)
{
  connect();
  TTreeNode *groups = nodeIn(Form->CatalogingTree, NodeKey::CatCollectionCodeGroups);
  clickIn(Form->CatalogingTree, groups);
  EXPECT_EQ(children(groups), (QStringList{"Children's Collections [2 99999993198 -1]",
                                           "Reference Collections [1 99999993198 -1]"}));
  EXPECT_EQ(Form->CatalogingTree->PopupMenu(), Form->CatalogingPopupMenu);
  // The heading has the cataloging popup, but is no group itself, so there is nothing to modify.
  EXPECT_FALSE(Form->CatModifyMenuItem->isEnabled());
  exec(QStringLiteral("insert into COLLECTION_CODE_GROUP (GROUP_ID, NAME) values (3, 'Atlases')"));
  clickIn(Form->CatalogingTree, groups);
  EXPECT_EQ(groups->Count(), 2);
  clickIn(Form->CatalogingTree, nodeIn(Form->CatalogingTree, NodeKey::CatItemCallNumberIncrement));
  EXPECT_EQ(Form->CatalogingTree->PopupMenu(), Form->WhatsThisPopupMenu);
}

TEST_F(TreeLoadersTest, CallNumberIncrementsListTheLibrariesThenAllLocationsAtEveryCollapsedClick)
{
  // A third library whose name comes first. "ALL LOCATIONS" would sort ahead of "Annex" and its id
  // 0 ahead of every library's, so its last place cannot come from sorting by either.
  exec(QStringLiteral(
      "insert into LOCATION (LOCATION_ID, NAME, INSTITUTION_ID, LOCATION_ORDER) values (90000, "
      "'Annex', 1, 90000)"));
  connect();
  // Both headings are put through the same steps on the same rows, so each pass has to end with
  // library 90000 named "Annex" again; the last two statements of the loop see to that.
  for (const QString &key : {NodeKey::CatItemCallNumberIncrement, NodeKey::CatHoldingsCallNumberIncrement}) {
    SCOPED_TRACE(key.toStdString());
    TTreeNode *increment = nodeIn(Form->CatalogingTree, key);
    ASSERT_NE(increment, nullptr);
    clickIn(Form->CatalogingTree, increment);
    const QString row = QStringLiteral("%1 [%2 ") + key + QStringLiteral(" -1]");
    EXPECT_EQ(children(increment),
              (QStringList{row.arg("Annex", "90000"), row.arg("Central Library", "10000"),
                           row.arg("North Branch", "20000"), row.arg("ALL LOCATIONS", "0")}));

    // Read again while collapsed; once expanded, clicks leave the list alone.
    exec(QStringLiteral("update LOCATION set NAME = 'Zenith' where LOCATION_ID = 90000"));
    clickIn(Form->CatalogingTree, increment);
    EXPECT_EQ(children(increment).first(), row.arg("Central Library", "10000"));
    EXPECT_EQ(children(increment).last(), row.arg("ALL LOCATIONS", "0"));
    increment->Expand(false);
    exec(QStringLiteral("update LOCATION set NAME = 'Annex' where LOCATION_ID = 90000"));
    clickIn(Form->CatalogingTree, increment);
    // The name is "Annex" again in the database, but the expanded list keeps what it read: Central
    // Library at 0, North Branch at 1, Zenith at 2, ALL LOCATIONS at 3.
    EXPECT_EQ(children(increment).at(2), row.arg("Zenith", "90000"));

    // As many libraries as shown, but another one in place of one of them: read again.
    increment->Collapse(false);
    // Three libraries before and three after, so comparing counts alone would miss the change from
    // 90000 to 80000.
    exec(QStringLiteral("delete from LOCATION where LOCATION_ID = 90000"));
    exec(QStringLiteral("insert into LOCATION (LOCATION_ID, NAME, INSTITUTION_ID, LOCATION_ORDER) values (80000, "
                        "'Annex', 1, 80000)"));
    clickIn(Form->CatalogingTree, increment);
    EXPECT_EQ(children(increment),
              (QStringList{row.arg("Annex", "80000"), row.arg("Central Library", "10000"),
                           row.arg("North Branch", "20000"), row.arg("ALL LOCATIONS", "0")}));
    exec(QStringLiteral("delete from LOCATION where LOCATION_ID = 80000"));
    exec(QStringLiteral("insert into LOCATION (LOCATION_ID, NAME, INSTITUTION_ID, LOCATION_ORDER) values (90000, "
                        "'Annex', 1, 90000)"));
  }

  // Sorted by number, the libraries come by number, "ALL LOCATIONS" still last.
  Form->LocationsSortedByNumber->trigger();
  // The sort rebuilt the cataloging tree, so the heading is looked up again rather than taken from
  // the loop.
  TTreeNode *increment = nodeIn(Form->CatalogingTree, NodeKey::CatItemCallNumberIncrement);
  clickIn(Form->CatalogingTree, increment);
  QStringList ids;
  for (int i = 0; i < increment->Count(); ++i)
    ids << QuarnellTreeUtil::DataNodeOf(increment->Item(i))->GetId();
  EXPECT_EQ(ids, (QStringList{"10000", "20000", "90000", "0"}));
}

// The tree sorts "AB" before "a-c", the statement by upper-cased name after it: read again while
// collapsed, libraries shown in another order than read still keep their nodes.
TEST_F(TreeLoadersTest, CallNumberIncrementLibrariesInTheTreesOwnOrderKeepTheirNodes)
{
  // Upper-cased, "A-C" comes before "AB" because the hyphen's code is lower than B's, while the
  // tree puts "AB" first. Rows and nodes therefore hold the same libraries in different positions,
  // and a comparison position by position would see a change where there is none.
  exec(QStringLiteral("insert into LOCATION (LOCATION_ID, NAME, INSTITUTION_ID, LOCATION_ORDER) values (70000, "
                      "'a-c', 1, 70000)"));
  exec(QStringLiteral("insert into LOCATION (LOCATION_ID, NAME, INSTITUTION_ID, LOCATION_ORDER) values (80000, "
                      "'AB', 1, 80000)"));
  connect();
  TTreeNode *increment = nodeIn(Form->CatalogingTree, NodeKey::CatItemCallNumberIncrement);
  ASSERT_NE(increment, nullptr);
  clickIn(Form->CatalogingTree, increment);
  const auto shown = [&] {
    // Holds the node pointers, not their texts: an equal list after the second click means the
    // nodes were kept, where equal texts could also come from new ones.
    QList<const TTreeNode *> nodes;
    for (int i = 0; i < increment->Count(); ++i)
      nodes << increment->Item(i);
    return nodes;
  };
  const QList<const TTreeNode *> first = shown();
  const QStringList texts = children(increment);
  // The two added libraries, the demo's two and "ALL LOCATIONS".
  ASSERT_EQ(first.size(), 5);
  EXPECT_LT(texts.indexOf(QRegularExpression("AB .*")), texts.indexOf(QRegularExpression("a-c .*")));
  EXPECT_TRUE(texts.last().startsWith("ALL LOCATIONS "));
  clickIn(Form->CatalogingTree, increment);
  EXPECT_EQ(shown(), first);
  // Renamed: read and made again.
  exec(QStringLiteral("update LOCATION set NAME = 'AA' where LOCATION_ID = 70000"));
  clickIn(Form->CatalogingTree, increment);
  // The pattern accepts the old name as well as the new one, so a leftover "a-c" node would show
  // up beside "AA" and fail the comparison.
  EXPECT_EQ(children(increment).filter(QRegularExpression("^(AA|a-c) ")), QStringList{"AA [70000 " +
                                                                                       NodeKey::CatItemCallNumberIncrement +
                                                                                       " -1]"});
  EXPECT_EQ(increment->Count(), 5);
}

TEST_F(TreeLoadersTest, TheInstitutionSwitchRebuildsEveryTreeForTheChosenInstitution)
{
  exec(QStringLiteral("insert into SELVAR_VIEW (VIEW_ID, TYPE, INSTITUTION_ID, NAME) values (10, 5, 2, "
                      "'Other View')"));
  connect();
  // As an institution-wide user, who has the combo.
  Form->InstitutionWideUser = true;
  // This is where the change of user takes effect: the combo appears and starts on "Other
  // Library", which precedes "Quarnell Demo Library", so the institution becomes 2 without a
  // choice being made.
  Form->BuildAllTrees();
  ASSERT_FALSE(Form->InstitutionCombo->isHidden());
  clickIn(Form->GlobalSettingsTree, nodeIn(Form->GlobalSettingsTree, NodeKey::GlobalLocationNames));
  clickIn(Form->OPACTree, nodeIn(Form->OPACTree, NodeKey::OPACClientViews));
  clickIn(Form->CatalogingTree, nodeIn(Form->CatalogingTree, NodeKey::CatCollectionCodeGroups));
  clickIn(Form->AcquisitionsTree, nodeIn(Form->AcquisitionsTree, NodeKey::AcqEnrichedDataFields));
  clickIn(Form->CirculationTree, nodeIn(Form->CirculationTree, NodeKey::CircClosedDates));
  // The combo starts on the first institution by name.
  ASSERT_EQ(Module.InstitutionId, 2);
  // At least one location (Aardvark Hall), one view (Other View), two collection code groups and
  // two enriched data types, so 1 + 1 + 2 + 2 = 6. This makes the 0 expected after the switch
  // meaningful.
  ASSERT_GE(recordNodes(), 6);

  const int demo = Form->InstitutionCombo->findData(1);
  ASSERT_GE(demo, 0);
  // findData() gave the position of the entry that stands for institution 1. The test emits Change
  // itself after setting the index, to stand for the user's choice.
  Form->InstitutionCombo->SetItemIndex(demo);
  emit Form->InstitutionCombo->Change();
  EXPECT_EQ(Module.InstitutionId, 1);
  EXPECT_EQ(Module.InstitutionName, "Quarnell Demo Library");
  EXPECT_EQ(recordNodes(), 0);
  EXPECT_TRUE(Form->OpacViewsStale);
  // The nodes this database and user do not have stay away.
  EXPECT_NE(nodeIn(Form->GlobalSettingsTree, NodeKey::GlobalInstitutions), nullptr);
  EXPECT_EQ(nodeIn(Form->GlobalSettingsTree, NodeKey::GlobalDeleteReasons), nullptr);
  EXPECT_EQ(nodeIn(Form->AcquisitionsTree, NodeKey::AcqDistributionPriorities), nullptr);
  EXPECT_NE(nodeIn(Form->ASRTree, NodeKey::ASRRouteConfiguration), nullptr);

  // The next clicks read the new institution's records.
  TTreeNode *locations = nodeIn(Form->GlobalSettingsTree, NodeKey::GlobalLocationNames);
  clickIn(Form->GlobalSettingsTree, locations);
  EXPECT_EQ(children(locations),
            (QStringList{"Central Library [10000 99999999104 -1]", "North Branch [20000 99999999104 -1]"}));
  TTreeNode *views = nodeIn(Form->OPACTree, NodeKey::OPACClientViews);
  clickIn(Form->OPACTree, views);
  EXPECT_EQ(children(views),
            (QStringList{"List of Titles [1 99999999201 -1]",
                         "View Record: Holdings Header/Item Details [2 99999999201 -1]",
                         "View Record/View Holdings Record: Items Header/Items Display [3 99999999201 -1]"}));
}

TEST_F(TreeLoadersTest, TheLocationSortRebuildsOnlyTheTreesThatShowLocationsAndOnlyPermittedOnes)
{
  connect();
  TTreeNode *views = nodeIn(Form->OPACTree, NodeKey::OPACClientViews);
  clickIn(Form->OPACTree, views);
  TTreeNode *types = nodeIn(Form->AcquisitionsTree, NodeKey::AcqEnrichedDataFields);
  clickIn(Form->AcquisitionsTree, types);
  clickIn(Form->CatalogingTree, nodeIn(Form->CatalogingTree, NodeKey::CatCollectionCodeGroups));
  // Stands in for a log-on without permission for circulation, which hides the module's tab.
  Form->PageControl->setTabVisible(Form->PageControl->indexOf(Form->CirculationTab), false);

  Form->LocationsSortedByNumber->trigger();
  // The pointers from before the sort can still be used, because the OPAC and acquisitions trees
  // are not rebuilt. The cataloging heading is looked up afresh, and its 0 children show that its
  // tree was.
  EXPECT_EQ(views->Count(), 3);
  EXPECT_EQ(types->Count(), 2);
  EXPECT_EQ(nodeIn(Form->CatalogingTree, NodeKey::CatCollectionCodeGroups)->Count(), 0);
  // A module the log-on hid keeps its bare root.
  EXPECT_EQ(Form->CirculationTree->GetFirstNode()->Count(), 0);
}

} // namespace
