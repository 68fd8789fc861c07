#include "circulation/ItemClass.h"
#include "circulation/ItemClassGroup.h"
#include "circulation/ItemClassSelection.h"
#include "foundation/StdTypedList.h"
#include "platform/ui/VirtualTree.h"
#include "tests/circulation/CirculationTestSupport.h"
#include "tests/support/dialogs/ListDriver.h"

#include <gtest/gtest.h>

namespace {

using circulationtest::CirculationTest;

// The fixture's institution 1 (North: Book 1, Video 2) with a third class Atlas 5, and institution
// 2 (South: Map 3), institution 3 (West) without item classes.
class ItemClassManagersTest : public CirculationTest {
protected:
  ItemClassManagersTest()
  {
    Execute({"insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_NAME) values (2, 'South')",
             "insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_NAME) values (3, 'West')",
             "insert into ITEM_CLASS (ITEM_CLASS_ID, NAME, INSTITUTION_ID) values (5, 'Atlas', 1)",
             "insert into ITEM_CLASS (ITEM_CLASS_ID, NAME, INSTITUTION_ID) values (3, 'Map', 2)"});
  }

  static QStringList names(const IListPtr &list)
  {
    QStringList result;
    for (const IItemClass &itemClass : TypedItems<IItemClass>(list))
      result << QString::number(itemClass.GetId()) + u' ' + itemClass.GetName();
    return result;
  }

  static IListPtr classes(std::initializer_list<int> ids)
  {
    IListPtr list = TStdTypedListFactory::CreateList<IItemClass>();
    for (int id : ids)
      list->Add(TItemClassFactory::Create(id, QString()));
    return list;
  }

  // Saves group 40 of institution 1 with the members and commits.
  void saveGroup(std::initializer_list<int> members)
  {
    TItemClassGroupManager().Save(*TItemClassGroupFactory::Create("Loans", 40, 1, QDateTime(), 7),
                                  classes(members));
    Session()->Commit();
  }

  const IItemClassManagerPtr Manager = TItemClassManagerFactory::CreateManager();
};

TEST_F(ItemClassManagersTest, ReadsAnInstitutionsClassesWholeByGroupAndUngrouped)
{
  EXPECT_EQ(names(Manager->GetItemClasses(1)), QStringList({"1 Book", "2 Video", "5 Atlas"}));
  EXPECT_TRUE(names(Manager->GetItemClasses(3)).isEmpty());
  saveGroup({2, 5});
  EXPECT_EQ(names(Manager->GetGroupItemClasses(40, 1)), QStringList({"5 Atlas", "2 Video"}));
  EXPECT_TRUE(names(Manager->GetGroupItemClasses(40, 2)).isEmpty());
  EXPECT_EQ(names(Manager->GetUngroupedItemClasses(1)), QStringList({"1 Book"}));
  saveGroup({1, 2, 5});
  EXPECT_TRUE(names(Manager->GetUngroupedItemClasses(1)).isEmpty());
}

TEST_F(ItemClassManagersTest, ASavedGroupTakesItsListedClassesAndReleasesTheOthers)
{
  saveGroup({1, 2});
  // A member of another institution, which the group's dialog does not list, stays a member.
  Execute({"update ITEM_CLASS set GROUP_ID = 40 where ITEM_CLASS_ID = 3"});
  saveGroup({2, 5});
  EXPECT_EQ(Committed("select ITEM_CLASS_ID, GROUP_ID from ITEM_CLASS order by ITEM_CLASS_ID"),
            QStringList({"1,NULL", "2,40", "3,40", "5,40"}));
  EXPECT_EQ(Committed("select GROUP_ID, INSTITUTION_ID, NAME, MODIFIED_BY from ITEM_CLASS_GROUP"),
            QStringList({"40,1,Loans,7"}));
}

TEST_F(ItemClassManagersTest, GroupsAreFoundByNameInTheirInstitutionAndDeletedByIdWithTheirMembersReleased)
{
  saveGroup({1, 2});
  TItemClassGroupManager groups;
  EXPECT_TRUE(groups.GroupExists("Loans"));
  EXPECT_FALSE(groups.GroupExists("loans"));
  ASSERT_TRUE(groups.GetGroup("Loans", 1));
  EXPECT_EQ(groups.GetGroup("Loans", 1)->GetId(), 40);
  EXPECT_EQ(groups.GetGroup("Loans", 1)->GetModifiedBy(), 7);
  EXPECT_FALSE(groups.GetGroup("Loans", 2)) << "the name belongs to institution 1";
  std::vector<TItemClassGroupName> listed;
  groups.GetGroupNames(listed, 1);
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].Name, "Loans");
  EXPECT_EQ(listed[0].GroupId, 40);
  const int next = groups.GetNextId();
  EXPECT_EQ(groups.GetNextId(), next + 1);

  groups.DeleteById(40);
  Session()->Commit();
  EXPECT_TRUE(Committed("select * from ITEM_CLASS_GROUP").isEmpty());
  EXPECT_EQ(Committed("select count(*) from ITEM_CLASS where GROUP_ID is not null"), QStringList({"0"}));
}

TEST_F(ItemClassManagersTest, FixedListsNameTheirCodesAndUnknownOnesGiveEmptyOrZero)
{
  const TItemClassList types;
  const TItemClassMediaList media;
  EXPECT_EQ(types.GetNames(), QStringList({"Regular", "Reserve", "Bookable"}));
  EXPECT_EQ(media.GetNames().size(), 12);
  QString name = QStringLiteral("x");
  media.GetName(11, name);
  EXPECT_EQ(name, "Video Tape *MAGNETIC*");
  types.GetName(3, name);
  EXPECT_TRUE(name.isEmpty());
  EXPECT_EQ(media.GetCode("Compact Disc (CD)"), 7);
  EXPECT_EQ(types.GetCode("reserve"), 0) << "names match exactly";
}

class ItemClassSelectionTest : public ItemClassManagersTest {
protected:
  static void select(TVirtualStringTree *tree, PVirtualNode node) { tree->SetSelected(node, true); }
};

TEST_F(ItemClassSelectionTest, OneInstitutionsFrameReturnsTheSelectedRowsInTreeOrder)
{
  TItemClassSelection frame;
  frame.LoadItemClasses(1, Manager);
  TVirtualStringTree *tree = frame.ItemClassTree;
  EXPECT_TRUE(names(frame.GetCheckedItemClasses()).isEmpty());
  EXPECT_EQ(tree->GetText(tree->GetFirst(), 0), "Book");
  select(tree, testsupport::TListDriver(tree).Node(2));
  select(tree, tree->GetFirst());
  EXPECT_EQ(names(frame.GetCheckedItemClasses()), QStringList({"1 Book", "5 Atlas"}));

  frame.LoadItemClasses(2, Manager);
  EXPECT_EQ(tree->RootNodeCount(), 1u);
  EXPECT_TRUE(names(frame.GetCheckedItemClasses()).isEmpty()) << "the selection went with the rows";
}

TEST_F(ItemClassSelectionTest, AnInstitutionsRowStandsForAllItsClassesOnce)
{
  TInstitutionItemClassSelection frame;
  frame.LoadTree(TInstitutionManagerFactory::CreateManager(), Manager);
  TVirtualStringTree *tree = frame.ItemClassTree;
  EXPECT_TRUE(names(frame.GetCheckedItemClasses()).isEmpty());
  PVirtualNode north = tree->GetFirst();
  PVirtualNode south = tree->GetNextSibling(north);
  PVirtualNode west = tree->GetNextSibling(south);
  EXPECT_EQ(tree->GetText(north, 0), "North");
  EXPECT_EQ(tree->GetText(west, 0), "West");
  EXPECT_FALSE(tree->HasChildren(west)) << "no item classes, no expand button";

  // One class under each of two institutions: both, in tree order.
  select(tree, testsupport::TListDriver(tree).Child(north, 1));
  select(tree, tree->GetFirstChild(south));
  select(tree, west);
  EXPECT_EQ(names(frame.GetCheckedItemClasses()), QStringList({"2 Video", "3 Map"}));

  // The institution with two of its classes: each class once.
  tree->ClearSelection();
  select(tree, north);
  select(tree, tree->GetFirstChild(north));
  select(tree, testsupport::TListDriver(tree).Child(north, 2));
  EXPECT_EQ(names(frame.GetCheckedItemClasses()), QStringList({"1 Book", "2 Video", "5 Atlas"}));
}

} // namespace
