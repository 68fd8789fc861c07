/*
 * Checks how the Circulation and ASR trees of the main window fill themselves as their nodes are
 * clicked. The fixture adds institutions, locations and a patron type to the demo data, and a test
 * then connects, clicks its way down a chain and compares the children of a node with an expected
 * list. Levels load on demand, so a node can be found only after its parent has been clicked, and
 * the order of the clicks matters. Captions, ids, type keys, expand buttons and the order of
 * siblings all go into the comparison.
 */
#include "platform/ui/Actions.h"
#include "shell/MainForm.h"
#include "core/DataNode.h"
#include "core/MainDataModule.h"
#include "core/NodeKeys.h"
#include "tests/support/Printers.h"
#include "tests/support/dialogs/DemoMainWindow.h"

#include <gtest/gtest.h>

namespace {

// The demo institution (1: libraries Central Library with library date categories and North
// Branch, patron types ADULT and CHILD, item classes Book, DVD and Reference) and two more:
// "Other Library" (2) with a library and nothing else, "Third Library" (3) with a patron type, a
// closed-stack library and, where a test adds it, a reading room.
class CirculationAsrTreesTest : public TDemoMainWindowTest {
protected:
  // Runs before the test body, so these rows are already there when a test calls connectAdmin.
  CirculationAsrTreesTest()
  {
    exec(QStringLiteral("insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_SYMBOL, INSTITUTION_NAME, "
                        "HIDDEN) values (2, 'OTH', 'Other Library', 0)"));
    exec(QStringLiteral("insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_SYMBOL, INSTITUTION_NAME, "
                        "HIDDEN) values (3, 'THI', 'Third Library', 0)"));
    // The demo's route from the North Branch to the Central Library stays out of these chains.
    exec(QStringLiteral("update LOCATION_VALUES set ASR_LOCATION_TYPE = 0"));
    // Has to follow the update above, which sets every location's type to 0; run the other way
    // round, it would wipe the 1 of Stack Tower and the closed-stack chain would have nothing to
    // show.
    addLocation(30000, QStringLiteral("Aardvark Hall"), 2, 0);
    addLocation(40000, QStringLiteral("Stack Tower"), 3, 1);
    // This one patron type is what puts Third Library among the institutions with patron types,
    // while Other Library stays out.
    exec(QStringLiteral(
        "insert into PATRON_TYPE (PATRON_TYPE_ID, INSTITUTION_ID, NAME) values ('STAFF', 3, 'Staff')"));
  }

  // In these tests asrType 1 makes a location appear as a closed stack, 2 as a reading room, and 0
  // as neither. A reading room added here also brings its institution into the ASR chains.
  void addLocation(int id, const QString &name, int institution, int asrType)
  {
    // The id fills both %1 markers, so it serves as LOCATION_ORDER too: a location with a higher
    // id also comes later in that order.
    exec(QStringLiteral("insert into LOCATION (LOCATION_ID, NAME, INSTITUTION_ID, LOCATION_ORDER) values "
                        "(%1, '%2', %3, %1)")
             .arg(id)
             .arg(name)
             .arg(institution));
    exec(QStringLiteral("insert into LOCATION_VALUES (LOCATION_ID, ASR_LOCATION_TYPE) values (%1, %2)")
             .arg(id)
             .arg(asrType));
  }

  TTreeView *treeOf(const QString &key) const
  {
    return key.startsWith(QLatin1String("9999999600")) || key.startsWith(QLatin1String("9999999601")) ||
                   key.startsWith(QLatin1String("9999999602"))
               ? Form->ASRTree
               : Form->CirculationTree;
  }

  // Clicks the node as the mouse does and answers it.
  TTreeNode *click(const QString &key, const QString &id = QString())
  {
    TTreeNode *node = findNode(key, id);
    // An ASSERT cannot be used in a function that returns a value, so the failure is recorded here
    // and null goes back to the caller. Passed on to children(), that null gives an empty list,
    // and the comparison fails instead of crashing.
    EXPECT_TRUE(node) << key.toStdString() << " " << id.toStdString();
    if (!node)
      return nullptr;
    // The tree comes from the node itself, so the same helper serves both the Circulation and the
    // ASR tree.
    TTreeView *tree = node->TreeView();
    // The selection must be set first: the handler receives just the tree, not the node that was
    // clicked.
    tree->SetSelected(node);
    Form->TreeViewClick(tree);
    return node;
  }

  // "caption [Id TypeKey +]" of each child, "+" when it shows an expand button.
  static QStringList children(const TTreeNode *node)
  {
    QStringList result;
    if (!node)
      return result;
    for (int i = 0; i < node->Count(); ++i) {
      const TTreeNode *child = node->Item(i);
      const IDataNode *data = QuarnellTreeUtil::DataNodeOf(child);
      // The expand button is read apart from the real children, since a node may show one while
      // its Count() is still 0. The single arg() call with several strings fills all markers in
      // one pass, so a percent sign in a caption is not taken for a marker.
      result << QStringLiteral("%1 [%2 %3%4]")
                    .arg(child->Text(), data->GetId(), data->GetTypeKey(),
                         child->HasChildren() ? QStringLiteral(" +") : QString());
    }
    return result;
  }

  // Builds an expected entry in the format of children(), and the two must change together. For
  // example, caption "Book", id "1", key K gives "Book [1 K]", and with marked set "Book [1 K +]".
  static QString line(const QString &caption, const QString &id, const QString &key, bool marked)
  {
    return QStringLiteral("%1 [%2 %3%4]").arg(caption, id, key, marked ? QStringLiteral(" +") : QString());
  }
};

// The institution level of each patron-type chain lists only the institutions with patron
// types, marked; below the demo institution come its patron types as "name (id)".
TEST_F(CirculationAsrTreesTest, PatronTypeChainsListOnlyInstitutionsWithPatronTypes)
{
  connectAdmin();
  struct TCase {
    QString parentKey;
    QString parentId;
    QString institutionKey;
    QString patronTypeKey;
    // True where the chain goes on below the patron type, as it does to item classes in the last
    // case; elsewhere the patron type is a leaf.
    bool patronTypesMarked;
  };
  // The first three parents are fixed nodes and need no id. The last two are library nodes, one
  // under each library, so they are looked up by location id.
  const std::vector<TCase> cases = {
      {NodeKey::CircPatronTypes,
       {},
       NodeKey::CircPatronTypeInstitution,
       NodeKey::CircPatronTypeRecord,
       false},
      {NodeKey::CircAlertsBlocks,
       {},
       NodeKey::CircAlertsBlocksInstitution,
       NodeKey::CircAlertsBlocksRecord,
       false},
      {NodeKey::CircPatronTypeValues,
       {},
       NodeKey::CircPatronTypeValuesInstitution,
       NodeKey::CircPatronTypeValuesRecord,
       false},
      {NodeKey::CircLocationPatronLibrary, QStringLiteral("10000"), NodeKey::CircLocationPatronInstitution,
       NodeKey::CircLocationPatronRecord, false},
      {NodeKey::CircLocationPatronItemLibrary, QStringLiteral("20000"),
       NodeKey::CircLocationPatronItemInstitution, NodeKey::CircLocationPatronItemPatronType, true},
  };
  // Loads the library nodes that the last two cases start from; without these clicks, click()
  // would not find them.
  click(NodeKey::CircLocationPatron);
  click(NodeKey::CircLocationPatronItem);
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.institutionKey.toStdString());
    TTreeNode *parent = click(c.parentKey, c.parentId);
    // Other Library is missing because it has no patron type, and Third Library is there through
    // STAFF alone. The lists are compared in order, so the sequence of the institutions is checked
    // as well.
    EXPECT_EQ(children(parent), QStringList({line("Quarnell Demo Library", "1", c.institutionKey, true),
                                             line("Third Library", "3", c.institutionKey, true)}));
    // Works because the click on the parent has just loaded this node. The institution key differs
    // from case to case, so id 1 cannot match a node left by an earlier case.
    TTreeNode *institution = click(c.institutionKey, QStringLiteral("1"));
    EXPECT_EQ(children(institution),
              QStringList({line("Adult (ADULT)", "ADULT", c.patronTypeKey, c.patronTypesMarked),
                           line("Child (CHILD)", "CHILD", c.patronTypeKey, c.patronTypesMarked)}));
  }
}

// Location + Item and Location + Patron + Item end in the item classes of the current
// institution, whichever institution the patron type above belongs to.
TEST_F(CirculationAsrTreesTest, LocationChainsLeadFromTheLibrariesToTheItemClasses)
{
  connectAdmin();
  // The three chains share their first level, the libraries of the demo institution. Aardvark Hall
  // and Stack Tower belong to institutions 2 and 3 and must not turn up here.
  for (const auto &[staticKey, libraryKey] :
       {std::pair{NodeKey::CircLocationItem, NodeKey::CircLocationItemLibrary},
        std::pair{NodeKey::CircLocationPatron, NodeKey::CircLocationPatronLibrary},
        std::pair{NodeKey::CircLocationPatronItem, NodeKey::CircLocationPatronItemLibrary}})
    EXPECT_EQ(children(click(staticKey)), QStringList({line("Central Library", "10000", libraryKey, true),
                                                       line("North Branch", "20000", libraryKey, true)}));

  // The item classes are expected by name, not by id, hence 1, 3, 2. The %1 stands for the type
  // key, which differs between the two chains checked below.
  QStringList itemClasses = {"Book [1 %1]", "DVD [3 %1]", "Reference [2 %1]"};
  EXPECT_EQ(children(click(NodeKey::CircLocationItemLibrary, QStringLiteral("20000"))),
            itemClasses.replaceInStrings(QStringLiteral("%1"), NodeKey::CircLocationItemRecord));

  // Each click loads the level that the next one searches: library 10000, then institution 3, then
  // its patron type STAFF.
  click(NodeKey::CircLocationPatronItemLibrary, QStringLiteral("10000"));
  click(NodeKey::CircLocationPatronItemInstitution, QStringLiteral("3"));
  TTreeNode *staff = click(NodeKey::CircLocationPatronItemPatronType, QStringLiteral("STAFF"));
  ASSERT_TRUE(staff);
  EXPECT_EQ(staff->Text(), "Staff (STAFF)");
  // A new list is needed because replaceInStrings changes the list it is called on, so itemClasses
  // already holds the key of the other chain.
  QStringList expected = {"Book [1 %1]", "DVD [3 %1]", "Reference [2 %1]"};
  EXPECT_EQ(children(staff),
            expected.replaceInStrings(QStringLiteral("%1"), NodeKey::CircLocationPatronItemRecord));
}

TEST_F(CirculationAsrTreesTest, EveryInstitutionIsListedForItemClassesAndGroupsWithTheGroupsAtOnce)
{
  // The ids run against the alphabet, Zeta 900 and Alpha 901, so the expected order further down
  // can come from the names but not from the ids.
  exec(QStringLiteral("insert into REQUEST_GROUP (GROUP_ID, NAME, INSTITUTION_ID, TIMESTAMP, MODIFY_BY, "
                      "START_AT_FIRST_LOCATION) values (900, 'Zeta Route', 2, sysdate, 0, 0)"));
  exec(QStringLiteral("insert into REQUEST_GROUP (GROUP_ID, NAME, INSTITUTION_ID, TIMESTAMP, MODIFY_BY, "
                      "START_AT_FIRST_LOCATION) values (901, 'Alpha Route', 2, sysdate, 0, 0)"));
  connectAdmin();
  // Marked only where their groups came with them.
  struct TCase {
    QString staticKey;
    QString institutionKey;
    // One flag for each institution in the order the tree lists them, by name: Other Library (2),
    // Quarnell Demo Library (1), Third Library (3). For the request groups, {true, true, false}
    // means that Third Library alone has none.
    std::vector<bool> marked;
  };
  const std::vector<TCase> cases = {
      {NodeKey::CircItemClassDefinitions, NodeKey::CircItemClassInstitution, {false, false, false}},
      {NodeKey::CircItemClassGroups, NodeKey::CircItemClassGroupInstitution, {false, true, false}},
      {NodeKey::CircRequestGroups, NodeKey::CircRequestGroupInstitution, {true, true, false}},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.institutionKey.toStdString());
    EXPECT_EQ(children(click(c.staticKey)),
              QStringList({line("Other Library", "2", c.institutionKey, c.marked[0]),
                           line("Quarnell Demo Library", "1", c.institutionKey, c.marked[1]),
                           line("Third Library", "3", c.institutionKey, c.marked[2])}));
  }
  // Loaded with their institution, before any click on it.
  TTreeNode *other = findNode(NodeKey::CircRequestGroupInstitution, QStringLiteral("2"));
  // The node was looked up with findNode and not with click(), since a click could itself load the
  // groups and hide that they were missing.
  ASSERT_TRUE(other);
  EXPECT_EQ(children(other),
            QStringList({line("Alpha Route", "901", NodeKey::CircRequestGroupRecord, false),
                         line("Zeta Route", "900", NodeKey::CircRequestGroupRecord, false)}));
  TTreeNode *main = findNode(NodeKey::CircItemClassGroupInstitution, QStringLiteral("1"));
  ASSERT_TRUE(main);
  // Without this check an institution with no groups would pass, because the loop below would not
  // run at all.
  EXPECT_GT(main->Count(), 0);
  for (int i = 0; i < main->Count(); ++i)
    EXPECT_EQ(QuarnellTreeUtil::DataNodeOf(main->Item(i))->GetTypeKey(), NodeKey::CircItemClassGroupRecord);
}

TEST_F(CirculationAsrTreesTest, OnlyLibrariesWithDateCategoriesAreMarkedUnderLibraryDefinedDates)
{
  connectAdmin();
  // Both libraries are listed whether or not they have categories; the expand button alone tells
  // them apart.
  EXPECT_EQ(children(click(NodeKey::CircLibraryDefinedDates)),
            QStringList({line("Central Library", "10000", NodeKey::CircLibraryDateLibrary, true),
                         line("North Branch", "20000", NodeKey::CircLibraryDateLibrary, false)}));
  // The categories end the chain, so neither of them shows an expand button.
  EXPECT_EQ(children(click(NodeKey::CircLibraryDateLibrary, QStringLiteral("10000"))),
            QStringList({line("Semester Loans", "101", NodeKey::CircLibraryDateCategory, false),
                         line("Summer Loans", "102", NodeKey::CircLibraryDateCategory, false)}));
}

// Which libraries have date categories is read in as many statements for twenty more libraries as
// for the demo's two; each is still marked by its own categories.
TEST_F(CirculationAsrTreesTest, LibraryDefinedDatesReadTheSameStatementsHoweverManyLibrariesThereAre)
{
  connectAdmin();
  // Gives the number of statements that one load of the node runs. The old children are removed
  // first so that the click has to load again, and the counter is reset right before the click so
  // that the lookup and earlier work are not counted.
  const auto statementsToLoad = [&] {
    TTreeNode *node = findNode(NodeKey::CircLibraryDefinedDates, QString());
    Form->CirculationTree->DeleteChildren(node);
    MainDM->MainSession->ResetExecutionCount();
    click(NodeKey::CircLibraryDefinedDates);
    return MainDM->MainSession->ExecutionCount();
  };
  // Has to be measured before the branches are added, as it is the figure the second load is held
  // against.
  const int few = statementsToLoad();
  // Runs from 50000 to 240000 in steps of 10000, which makes twenty libraries, all in institution
  // 1 and clear of the fixture's ids 30000 and 40000.
  for (int id = 50000; id < 250000; id += 10000)
    addLocation(id, QStringLiteral("Branch %1").arg(id), 1, 0);
  // Just one of the new branches gets a category, so a mark given to all or to none of them would
  // show up below.
  exec(QStringLiteral("insert into LIBRARY_DATE_CATEGORY (CATEGORY_ID, LOCATION_ID, NAME) values (900, "
                      "170000, 'Winter Loans')"));
  const int many = statementsToLoad();
  EXPECT_EQ(many, few);
  const QStringList shown = children(findNode(NodeKey::CircLibraryDefinedDates, QString()));
  // The demo's two libraries plus the twenty branches; the locations of the other two institutions
  // do not count.
  EXPECT_EQ(shown.size(), 22);
  EXPECT_TRUE(shown.contains(line("Branch 170000", "170000", NodeKey::CircLibraryDateLibrary, true)));
  EXPECT_TRUE(shown.contains(line("Branch 160000", "160000", NodeKey::CircLibraryDateLibrary, false)));
  EXPECT_TRUE(shown.contains(line("Central Library", "10000", NodeKey::CircLibraryDateLibrary, true)));
}

// Each click on Institution Specific Parameters asks again whether the institution has calendars.
TEST_F(CirculationAsrTreesTest, InstitutionSpecificParametersMarkTheCategoryNodesAtEveryClick)
{
  // Empties the demo's calendars so that the first click finds none for the institution.
  exec(QStringLiteral("delete from CALENDAR_CLOSED_DATE"));
  exec(QStringLiteral("delete from CALENDAR_LIBRARY_HOURS"));
  exec(QStringLiteral("delete from CALENDAR"));
  connectAdmin();
  TTreeNode *calendars = findNode(NodeKey::CircLibraryCalendars);
  TTreeNode *closedDates = findNode(NodeKey::CircClosedDates);
  TTreeNode *hours = findNode(NodeKey::CircLibraryHours);
  ASSERT_TRUE(calendars && closedDates && hours);
  // Each marker is set to the opposite of what the click should leave, so all three checks fail if
  // the click changes nothing.
  calendars->SetHasChildren(true);
  closedDates->SetHasChildren(false);
  hours->SetHasChildren(false);
  click(NodeKey::CircInstitutionSpecificParameters);
  EXPECT_FALSE(calendars->HasChildren());
  // Closed dates and hours are marked even with no calendar left; the mark on the calendars node
  // is the one that depends on the data.
  EXPECT_TRUE(closedDates->HasChildren());
  EXPECT_TRUE(hours->HasChildren());

  exec(QStringLiteral("insert into CALENDAR (CALENDAR_ID, NAME, INSTITUTION_ID, TIMESTAMP, USER_ID) values "
                      "(500, 'Term', 1, sysdate, 0)"));
  // The same node is clicked a second time, and the calendars marker must go from false to true
  // with the row just added.
  click(NodeKey::CircInstitutionSpecificParameters);
  EXPECT_TRUE(calendars->HasChildren());
  EXPECT_EQ(children(click(NodeKey::CircLibraryCalendars)),
            QStringList({line("Term", "500", NodeKey::CircCalendarRecord, false)}));
}

// A closed-stack location shows an expand button even where no institution has a reading room;
// once one has, the chain goes on to it.
TEST_F(CirculationAsrTreesTest, RouteConfigurationLeadsFromClosedStacksToReadingRooms)
{
  connectAdmin();
  // Stack Tower is the one location of type 1, so its institution is the only one in this chain.
  EXPECT_EQ(children(click(NodeKey::ASRRouteConfiguration)),
            QStringList({line("Third Library", "3", NodeKey::AsrRouteInstitution, true)}));
  EXPECT_EQ(children(click(NodeKey::AsrRouteInstitution, QStringLiteral("3"))),
            QStringList({line("Stack Tower", "40000", NodeKey::AsrRouteClosedStackRecord, true)}));
  TTreeNode *stack = click(NodeKey::AsrRouteClosedStackRecord, QStringLiteral("40000"));
  // No location has type 2 yet, so the click on the marked node brings no children.
  EXPECT_EQ(stack->Count(), 0);

  addLocation(50000, QStringLiteral("Quiet Room"), 2, 2);
  // Puts the expand button back by hand, so the second click starts like the first, from a marked
  // node without children, but now with a reading room to find.
  stack->SetHasChildren(true);
  click(NodeKey::AsrRouteClosedStackRecord, QStringLiteral("40000"));
  // The room's institution is 2 while the stack's is 3: the chain crosses from one institution to
  // another.
  EXPECT_EQ(children(stack),
            QStringList({line("Other Library", "2", NodeKey::AsrRouteReadingRoomInstitution, true)}));
  EXPECT_EQ(children(click(NodeKey::AsrRouteReadingRoomInstitution, QStringLiteral("2"))),
            QStringList({line("Quiet Room", "50000", NodeKey::AsrRouteReadingRoomRecord, false)}));
}

// The ASR chains go through the institutions with reading rooms, their reading rooms, the
// institutions with patron types and those with item classes; the ASR popup stays as it was.
TEST_F(CirculationAsrTreesTest, AsrChainsLoadLevelByLevelAndKeepThePopup)
{
  addLocation(50000, QStringLiteral("Quiet Room"), 2, 2);
  connectAdmin();
  // Kept to be compared at the end, after all the clicks in the ASR tree.
  TPopupMenu *popup = Form->ASRTree->PopupMenu();

  EXPECT_EQ(children(click(NodeKey::ASRLocationPatronItem)),
            QStringList({line("Other Library", "2", NodeKey::AsrLocationPatronItemInstitution, true)}));
  EXPECT_EQ(children(click(NodeKey::AsrLocationPatronItemInstitution, QStringLiteral("2"))),
            QStringList({line("Quiet Room", "50000", NodeKey::AsrLocationPatronItemReadingRoom, true)}));
  // Other Library owns the reading room but has no patron types, so it drops out at this level.
  EXPECT_EQ(
      children(click(NodeKey::AsrLocationPatronItemReadingRoom, QStringLiteral("50000"))),
      QStringList({line("Quarnell Demo Library", "1", NodeKey::AsrLocationPatronItemPatronInstitution, true),
                   line("Third Library", "3", NodeKey::AsrLocationPatronItemPatronInstitution, true)}));
  EXPECT_EQ(children(click(NodeKey::AsrLocationPatronItemPatronInstitution, QStringLiteral("3"))),
            QStringList({line("Staff (STAFF)", "STAFF", NodeKey::AsrLocationPatronItemPatronType, true)}));
  // Of the three institutions the demo's is the only one with item classes, although the patron
  // type above belongs to Third Library.
  EXPECT_EQ(
      children(click(NodeKey::AsrLocationPatronItemPatronType, QStringLiteral("STAFF"))),
      QStringList({line("Quarnell Demo Library", "1", NodeKey::AsrLocationPatronItemItemInstitution, true)}));
  EXPECT_EQ(children(click(NodeKey::AsrLocationPatronItemItemInstitution, QStringLiteral("1"))),
            QStringList({line("Book", "1", NodeKey::AsrItemClassRecord, false),
                         line("DVD", "3", NodeKey::AsrItemClassRecord, false),
                         line("Reference", "2", NodeKey::AsrItemClassRecord, false)}));

  // This chain is shorter and ends at the patron types. The first three clicks serve to load the
  // levels that lead there.
  click(NodeKey::ASRLocationPatron);
  click(NodeKey::AsrLocationPatronInstitution, QStringLiteral("2"));
  click(NodeKey::AsrLocationPatronReadingRoom, QStringLiteral("50000"));
  EXPECT_EQ(children(click(NodeKey::AsrLocationPatronPatronInstitution, QStringLiteral("1"))),
            QStringList({line("Adult (ADULT)", "ADULT", NodeKey::AsrPatronTypeRecord, false),
                         line("Child (CHILD)", "CHILD", NodeKey::AsrPatronTypeRecord, false)}));

  // The shortest of the three chains: institution, then its reading rooms as leaves.
  click(NodeKey::ASRReadingRoomSeats);
  EXPECT_EQ(children(click(NodeKey::AsrReadingRoomSeatsInstitution, QStringLiteral("2"))),
            QStringList({line("Quiet Room", "50000", NodeKey::AsrReadingRoomSeatsRecord, false)}));
  // Compares pointers, so replacing the menu with an equal one would fail as well.
  EXPECT_EQ(Form->ASRTree->PopupMenu(), popup);
}

// Every click configures the Circulation popup for the node clicked, loading or not.
TEST_F(CirculationAsrTreesTest, TheCirculationPopupIsConfiguredAfterEveryClick)
{
  connectAdmin();
  click(NodeKey::CircPatronTypes);
  EXPECT_TRUE(Form->CircAddPopupItem->isEnabled());
  // Turns the Add item off, so that the next click on the patron types has something to turn on
  // again.
  click(NodeKey::CircLocationPatron);
  EXPECT_FALSE(Form->CircAddPopupItem->isEnabled());
  click(NodeKey::CircPatronTypes); // loaded already
  EXPECT_TRUE(Form->CircAddPopupItem->isEnabled());
  click(NodeKey::CircInstitutionSpecificParameters);
  EXPECT_FALSE(Form->CircAddPopupItem->isEnabled());
}

} // namespace
