/*
 * Checks three tree-based selection frames against a few institutions and locations that the
 * fixture writes itself. The fixture's constructor logs the main module's session on to the test
 * database and inserts the rows. A test then gives a frame its managers through LoadTree, selects
 * rows in the frame's tree and compares the names behind the answered lists, and their order, with
 * the expected ones. LoadTree replaces the rows, so a selection has to be made after the load it
 * belongs to.
 */
#include "global/InstitutionLocationSelectionFrame.h"
#include "global/InstitutionSelectionFrame.h"
#include "global/LocationSelectionFrame.h"

#include "core/MainDataModule.h"
#include "foundation/StdTypedList.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "platform/ui/VirtualTree.h"
#include "tests/support/db/TestDatabase.h"
#include "tests/support/dialogs/ListDriver.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Three institutions: Alpha with libraries and a sublocation of every ASR type but way stations,
// Beta (hidden) with a reading room and a closed stack, Gamma with one location of no type.
class SelectionFramesTest : public testing::Test {
protected:
  SelectionFramesTest()
  {
    MainDM = &Module;
    Database.LogOn(*Module.MainSession);
    exec("insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_SYMBOL, INSTITUTION_NAME, HIDDEN) values "
         "(1, 'A', 'Alpha', 0)");
    exec("insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_SYMBOL, INSTITUTION_NAME, HIDDEN) values "
         "(2, 'B', 'Beta', 1)");
    exec("insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_SYMBOL, INSTITUTION_NAME, HIDDEN) values "
         "(3, 'G', 'Gamma', 0)");
    // Id order and name order differ here: by id Main, Cellar, reading, Attic, Depot, by name
    // Attic, Cellar, Depot, Main, reading. A list expected in name order therefore cannot pass by
    // coming back in id order. The ids divisible by 10000 are the ones expected as main locations;
    // 10001 and 20001 are not.
    location(10000, "Main", 1);
    location(10001, "Cellar", 1, asrClosedStacks);
    location(20000, "reading", 1, asrReadingRoom);
    location(20001, "Attic", 1);
    location(30000, "Depot", 1, asrClosedStacks);
    location(40000, "Hall", 2, asrReadingRoom);
    location(50000, "Store", 2, asrClosedStacks);
    location(60000, "Kiosk", 3);
  }
  // The body runs before the members are destroyed, so the global stops pointing at Module while
  // Module still exists.
  ~SelectionFramesTest() override { MainDM = nullptr; }

  void exec(const QString &sql)
  {
    TOracleQuery query;
    query.SetSession(Module.MainSession);
    query.SQL().Add(sql);
    query.Execute();
  }

  // An asrType of 0 or more adds a LOCATION_VALUES row. The default -1 writes none, which is why
  // Main, Attic and Kiosk are expected neither as closed stacks nor as reading rooms.
  void location(int id, const QString &name, int institutionId, int asrType = -1)
  {
    exec(QStringLiteral("insert into LOCATION (LOCATION_ID, NAME, INSTITUTION_ID) values (%1, '%2', %3)")
             .arg(id)
             .arg(name)
             .arg(institutionId));
    if (asrType >= 0)
      exec(QStringLiteral("insert into LOCATION_VALUES (LOCATION_ID, ASR_LOCATION_TYPE) values (%1, %2)")
               .arg(id)
               .arg(asrType));
  }

  // A null list is recorded as a failure but still gives an empty result, so a caller that expects
  // an empty list cannot hide it. EXPECT is used because an ASSERT needs a function that returns
  // void.
  static QStringList names(const IListPtr &list)
  {
    EXPECT_TRUE(list) << "a getter answered no list";
    QStringList result;
    if (list)
      for (const ILocation &location : TypedItems<ILocation>(list))
        result << location.GetName();
    return result;
  }

  static QStringList institutionNames(const IListPtr &list)
  {
    EXPECT_TRUE(list) << "a getter answered no list";
    QStringList result;
    if (list)
      for (const IInstitution &institution : TypedItems<IInstitution>(list))
        result << institution.GetName();
    return result;
  }

  // The texts of the tree's root rows, and of the children of the rows that have some.
  static QStringList shown(TVirtualStringTree *tree)
  {
    QStringList result;
    for (PVirtualNode root = tree->GetFirst(); root; root = tree->GetNextSibling(root)) {
      result << tree->GetText(root, 0);
      // A child is set apart by two leading spaces, so "  Hall" cannot be mistaken for a root row
      // called Hall.
      for (PVirtualNode child = tree->GetFirstChild(root); child; child = tree->GetNextSibling(child))
        result << QStringLiteral("  ") + tree->GetText(child, 0);
    }
    return result;
  }

  // Declaration order matters: Locations is built from Module.MainSession, so Module has to come
  // before it, and destruction runs the other way, with Database going last.
  testsupport::TTestDatabase Database;
  TMainDM Module;
  const ILocationManagerPtr Locations = std::make_shared<TLocationManager>(Module.MainSession);
};

TEST_F(SelectionFramesTest, TheLocationFrameListsTheInstitutionsLocationsOfEachKind)
{
  // The last kind is the number 7 cast to the enumeration; the frame has to answer an empty list
  // for it, not a null one, which names would report.
  const struct {
    TLocationSelectionKind Kind;
    QStringList Expected;
  } cases[] = {
      {lskClosedStacks, {"Cellar", "Depot"}},
      {lskReadingRooms, {"reading"}},
      {lskWayStations, {}},
      {lskAllLocations, {"Attic", "Cellar", "Depot", "Main", "reading"}},
      {lskMainLocations, {"Depot", "Main", "reading"}},
      {TLocationSelectionKind(7), {}},
  };
  // One frame serves all the kinds, so each load must drop the rows of the one before: the way
  // stations follow a load with one row and must leave none.
  TLocationSelection frame;
  for (const auto &c : cases) {
    frame.LoadTree(1, Locations, c.Kind);
    QStringList sorted = names(frame.GetAllLocations());
    if (c.Kind == lskClosedStacks)
      sorted.sort(); // the database's order
    EXPECT_EQ(sorted, c.Expected) << "kind " << int(c.Kind);
    EXPECT_EQ(frame.LocationTree->RootNodeCount(), unsigned(c.Expected.size())) << "kind " << int(c.Kind);
    EXPECT_TRUE(names(frame.GetCheckedLocations()).isEmpty()) << "kind " << int(c.Kind);
  }
}

TEST_F(SelectionFramesTest, TheLocationFrameAnswersTheSelectedRowsInTreeOrderUntilItIsLoadedAgain)
{
  TLocationSelection frame;
  TVirtualStringTree *tree = frame.LocationTree;
  frame.LoadTree(1, Locations, lskAllLocations);
  EXPECT_EQ(shown(tree), QStringList({"Attic", "Cellar", "Depot", "Main", "reading"}));
  // Main (row 3) is selected before Cellar (row 1), yet Cellar is expected first: the answer
  // follows the rows, not the order of selecting.
  tree->SetSelected(testsupport::TListDriver(tree).Node(3), true);
  tree->SetSelected(testsupport::TListDriver(tree).Node(1), true);
  EXPECT_EQ(names(frame.GetCheckedLocations()), QStringList({"Cellar", "Main"}));

  frame.LoadTree(1, Locations, lskAllLocations);
  EXPECT_TRUE(names(frame.GetCheckedLocations()).isEmpty()) << "the selection went with the rows";
  // Institution 3 has only Kiosk, which has no type, so the five rows of the load before give way
  // to none.
  frame.LoadTree(3, Locations, lskReadingRooms);
  EXPECT_EQ(tree->RootNodeCount(), 0u);
  EXPECT_TRUE(names(frame.GetAllLocations()).isEmpty());
}

TEST_F(SelectionFramesTest, TheInstitutionFrameListsEveryInstitutionAndAnswersTheSelectedOnes)
{
  TInstitutionSelection frame;
  TVirtualStringTree *tree = frame.InstitutionTree;
  EXPECT_TRUE(institutionNames(frame.GetCheckedInstitutions()).isEmpty()) << "before any load";
  frame.LoadTree(TInstitutionManagerFactory::CreateManager());
  EXPECT_EQ(shown(tree), QStringList({"Alpha", "Beta", "Gamma"})) << "hidden ones included";
  EXPECT_TRUE(institutionNames(frame.GetCheckedInstitutions()).isEmpty());
  // Gamma is selected before Alpha and still answered after it.
  tree->SetSelected(testsupport::TListDriver(tree).Node(2), true);
  tree->SetSelected(tree->GetFirst(), true);
  EXPECT_EQ(institutionNames(frame.GetCheckedInstitutions()), QStringList({"Alpha", "Gamma"}));

  frame.LoadTree(TInstitutionManagerFactory::CreateManager());
  EXPECT_TRUE(institutionNames(frame.GetCheckedInstitutions()).isEmpty())
      << "the selection went with the rows";
}

TEST_F(SelectionFramesTest, TheInstitutionLocationFrameOmitsInstitutionsWithoutLocationsOfTheKind)
{
  TInstitutionLocationSelection frame;
  TVirtualStringTree *tree = frame.LocationTree;
  EXPECT_TRUE(names(frame.GetCheckedLocations()).isEmpty()) << "before any load";
  EXPECT_TRUE(names(frame.GetAllLocations()).isEmpty()) << "before any load";

  frame.LoadTree(TInstitutionManagerFactory::CreateManager(), Locations, lskReadingRooms);
  EXPECT_EQ(shown(tree), QStringList({"Alpha", "  reading", "Beta", "  Hall"}));
  EXPECT_EQ(names(frame.GetAllLocations()), QStringList({"reading", "Hall"}));

  frame.LoadTree(TInstitutionManagerFactory::CreateManager(), Locations, lskWayStations);
  EXPECT_EQ(tree->RootNodeCount(), 0u);
  EXPECT_TRUE(names(frame.GetAllLocations()).isEmpty());
  EXPECT_TRUE(names(frame.GetCheckedLocations()).isEmpty());

  // Called directly, the predicate answers true when the institution has no location of the kind.
  // Gamma has no typed location but does have Kiosk, so for lskAllLocations it is not empty.
  TInstitutionIsEmpty isEmpty(lskWayStations, Locations);
  EXPECT_TRUE(isEmpty.Execute(TInstitutionFactory::CreateInstitution(1, "Alpha", "A")));
  EXPECT_FALSE(TInstitutionIsEmpty(lskAllLocations, Locations)
                   .Execute(TInstitutionFactory::CreateInstitution(3, "Gamma", "G")));
  // A location in place of an institution ends in an exception, not in an answer of true or false.
  EXPECT_THROW(isEmpty.Execute(TLocationFactory::CreateLocation(1, "x", 1)), EIntfCastError);
}

TEST_F(SelectionFramesTest, ASelectedInstitutionStandsForEachOfItsLocationsOnce)
{
  TInstitutionLocationSelection frame;
  TVirtualStringTree *tree = frame.LocationTree;
  frame.LoadTree(TInstitutionManagerFactory::CreateManager(), Locations, lskClosedStacks);
  EXPECT_EQ(names(frame.GetAllLocations()), QStringList({"Cellar", "Depot", "Store"}))
      << "rows never shown count too";
  PVirtualNode alpha = tree->GetFirst();
  PVirtualNode beta = tree->GetNextSibling(alpha);
  ASSERT_NE(beta, nullptr);
  EXPECT_EQ(tree->GetNextSibling(beta), nullptr) << "Gamma has no closed stacks";

  // Locations under unselected institutions: each of them, in tree order.
  tree->SetSelected(tree->GetFirstChild(beta), true);
  // Store under Beta was selected first; Child(alpha, 1) is Depot, and it is expected first.
  tree->SetSelected(testsupport::TListDriver(tree).Child(alpha, 1), true);
  EXPECT_EQ(names(frame.GetCheckedLocations()), QStringList({"Depot", "Store"}));

  // The institution with two of its locations: each of its locations once.
  tree->ClearSelection();
  tree->SetSelected(alpha, true);
  tree->SetSelected(tree->GetFirstChild(alpha), true);
  // Alpha alone stands for Cellar and Depot, and both are also selected themselves; adding up
  // would give four names where two are expected.
  tree->SetSelected(testsupport::TListDriver(tree).Child(alpha, 1), true);
  EXPECT_EQ(names(frame.GetCheckedLocations()), QStringList({"Cellar", "Depot"}));

  frame.LoadTree(TInstitutionManagerFactory::CreateManager(), Locations, lskClosedStacks);
  EXPECT_TRUE(names(frame.GetCheckedLocations()).isEmpty()) << "the selection went with the rows";
}

TEST_F(SelectionFramesTest, EachRowAnswersTheInstitutionOrTheLocationItShows)
{
  TInstitutionLocationSelection frame;
  TVirtualStringTree *tree = frame.LocationTree;
  frame.LoadTree(TInstitutionManagerFactory::CreateManager(), Locations, lskClosedStacks);
  PVirtualNode beta = tree->GetNextSibling(tree->GetFirst());
  ASSERT_NE(beta, nullptr);
  // Each of these rows answers one of the two: Beta's an institution and no location, Store's the
  // reverse. The ASSERTs guard the calls made on the answers.
  ASSERT_NE(frame.InstitutionOf(beta), nullptr);
  EXPECT_EQ(frame.InstitutionOf(beta)->GetName(), "Beta");
  EXPECT_EQ(frame.LocationOf(beta), nullptr);
  PVirtualNode store = tree->GetFirstChild(beta);
  ASSERT_NE(frame.LocationOf(store), nullptr);
  EXPECT_EQ(frame.LocationOf(store)->GetId(), 50000);
  EXPECT_EQ(frame.InstitutionOf(store), nullptr);
  EXPECT_EQ(frame.LocationOf(nullptr), nullptr);
}

} // namespace
