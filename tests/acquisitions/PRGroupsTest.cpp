/*
 * Exercises the dialog that maintains purchase request groups: a group is either global or tied to
 * a location, and one group is the default. Edits go through the tree, or straight into the Groups
 * pane with SetCell, and reach PURCHASE_REQUEST_GROUP only on Save. Tests work the form inside the
 * open() callback and then compare the table through groups(). Deleting a group in use raises a
 * question, so its answer has to be queued before remove() is called. Row indexes always refer to
 * the list as it stands, and shift after a deletion.
 */
#include "acquisitions/AcqsPRGroups.h"
#include "core/ListPane.h"
#include "core/MainDataModule.h"
#include "core/NodeKeys.h"
#include "platform/oracle/Session.h"
#include "platform/ui/VirtualTree.h"
#include "tests/support/db/FaultSweep.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QComboBox>
#include <gtest/gtest.h>

namespace {

using testsupport::Scripted;
using testsupport::TListDriver;

const QString noLocation = QStringLiteral("Non global groups must have a location selected");
const QString inUse = QStringLiteral("Selected purchase request group is in use.  Delete anyway?");

// The demo institution's groups: General (the default, global), Central requests (the Central
// Library's, used by a purchase request), Reference desk (the Reference Room's, no library) and
// Staff wishes (global).
class PRGroupsTest : public TDemoMainWindowTest {
protected:
  void open(const std::function<void(TPurchaseRequestGroupsForm &)> &drive)
  {
    Open<TPurchaseRequestGroupsForm>(NodeKey::AcqPurchaseRequestGroups, drive);
  }

  // Deleted groups that are kept as rows are included and show 1 in the fourth field, so a test
  // can tell a flagged group from one whose row is gone.
  QStringList groups() const
  {
    return Rows(
        "select PURCHASE_REQUEST_GROUP_ID, PURCHASE_REQUEST_GROUP, IS_DEFAULT, IS_DELETED, LOCATION_ID, "
        "INSTITUTION_ID from PURCHASE_REQUEST_GROUP where INSTITUTION_ID = 1 order by 1");
  }

  static QStringList shown(TPurchaseRequestGroupsForm &dlg, int column)
  {
    return TListDriver(dlg.PRGroupsTree).Column(column);
  }

  static PVirtualNode node(TPurchaseRequestGroupsForm &dlg, int row)
  {
    return TListDriver(dlg.PRGroupsTree).Node(row);
  }

  // Gives "1" for a ticked Global box and "0" otherwise, one entry per row in grid order.
  static QStringList globals(TPurchaseRequestGroupsForm &dlg)
  {
    QStringList result;
    for (int r = 0; r < dlg.Groups->RowCount(); ++r)
      result << QString::number(dlg.PRGroupsTree->CheckState(node(dlg, r)) == csCheckedNormal);
    return result;
  }

  // The button works on the selection, so the row is selected first. A refused or declined
  // deletion is not reported here; callers look at the list afterwards.
  static void remove(TPurchaseRequestGroupsForm &dlg, int row)
  {
    TListDriver(dlg.PRGroupsTree).Select({row});
    dlg.DeleteButton->click();
  }
};

// Fields are id, name, default, deleted, location and institution. Location 10000 is the Central
// Library and 10001 the Reference Room.
const QStringList demoGroups{"1|General|1|0|NULL|1", "2|Central requests|0|0|10000|1",
                             "3|Reference desk|0|0|10001|1", "4|Staff wishes|0|0|NULL|1"};

TEST_F(PRGroupsTest, OpensWithTheGroupsTheirLocationsAndTheDefaultLocked)
{
  open([&](TPurchaseRequestGroupsForm &dlg) {
    EXPECT_EQ(dlg.Caption(), "Purchase Request Groups");
    EXPECT_EQ(shown(dlg, 1), QStringList({"General", "Central requests", "Reference desk", "Staff wishes"}));
    EXPECT_EQ(shown(dlg, 2), QStringList({"", "Central Library", "Reference Room", ""}));
    EXPECT_EQ(globals(dlg), QStringList({"1", "0", "0", "1"}));
    EXPECT_TRUE(dlg.Groups->MarkedRed(dlg.Groups->Row(0), 1));
    EXPECT_FALSE(dlg.Groups->MarkedRed(dlg.Groups->Row(1), 1));
    EXPECT_FALSE(dlg.PRGroupsTree->ToggleCheck(node(dlg, 0))) << "the default's Global box is locked";
    EXPECT_FALSE(dlg.PRGroupsTree->EditNode(node(dlg, 0), 2)) << "and its location";
    EXPECT_TRUE(dlg.PRGroupsTree->EditNode(node(dlg, 0), 1)) << "its description is not";
    // The editor just opened on the description is closed before the deletion is tried.
    dlg.PRGroupsTree->CancelEditNode();
    remove(dlg, 0);
    EXPECT_EQ(shown(dlg, 1).size(), 4) << "nor is it deleted";

    // A location that is no library is offered first, before the libraries.
    ASSERT_TRUE(dlg.PRGroupsTree->EditNode(node(dlg, 2), 2));
    auto *combo = qobject_cast<QComboBox *>(dlg.PRGroupsTree->EditLink()->Control());
    ASSERT_TRUE(combo);
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
      items << combo->itemText(i);
    // The Reference Room is listed only because this group already uses it; opening the drop-down
    // must not lose that location. The two libraries follow.
    EXPECT_EQ(items, QStringList({"Reference Room", "Central Library", "North Branch"}));
    dlg.PRGroupsTree->CancelEditNode();
    dlg.SaveButton->click();
  });
  EXPECT_EQ(groups(), demoGroups) << "an unchanged save keeps every group as it was";
}

TEST_F(PRGroupsTest, AGroupWithoutLocationMustBeGlobalAndAGlobalGroupIsSavedWithoutOne)
{
  open([&](TPurchaseRequestGroupsForm &dlg) {
    dlg.AddButton->click();
    EXPECT_TRUE(dlg.PRGroupsTree->IsEditing());
    // Cancelling ends the edit of the name but keeps the added row, which is now row 4 with an
    // empty name and no location.
    dlg.PRGroupsTree->CancelEditNode();
    // SetCell writes to the pane without the cell editor. The blanks around the name are
    // deliberate: they reappear unchanged in the stored row.
    dlg.Groups->SetCell(4, 1, "  Children ");
    Scripted().AnswerMessage(mrOk);
    dlg.SaveButton->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({noLocation}));
    EXPECT_TRUE(dlg.isVisible());
    Scripted().ClearRequests();
    // With a location chosen the group may stay non-global, so the next save goes through.
    EXPECT_TRUE(TListDriver(dlg.PRGroupsTree).Choose(4, 2, "North Branch"));
    dlg.PRGroupsTree->ToggleCheck(node(dlg, 1)); // Central requests: global, its location still shown
    EXPECT_EQ(shown(dlg, 2)[1], "Central Library");
    EXPECT_EQ(TListDriver(dlg.PRGroupsTree).Choices(1, 2), QStringList()) << "a global group offers none";
    dlg.PRGroupsTree->ToggleCheck(node(dlg, 2));
    dlg.SaveButton->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  // Groups 2 and 3 were ticked global, so their locations 10000 and 10001 become NULL, although
  // the grid still showed the first one's before the save. The new group keeps North Branch as
  // 20000.
  EXPECT_EQ(groups(), QStringList({"1|General|1|0|NULL|1", "2|Central requests|0|0|NULL|1",
                                   "3|Reference desk|0|0|NULL|1", "4|Staff wishes|0|0|NULL|1",
                                   "6|  Children |0|0|20000|1"}));
}

// Two libraries of one name stay apart: the group stores the id of the entry chosen.
TEST_F(PRGroupsTest, OfTwoLibrariesOfOneNameTheOneChosenIsStored)
{
  exec("update LOCATION set NAME = 'Central Library' where LOCATION_ID = 20000");
  open([&](TPurchaseRequestGroupsForm &dlg) {
    dlg.AddButton->click();
    dlg.PRGroupsTree->CancelEditNode();
    dlg.Groups->SetCell(4, 1, "Children");
    EXPECT_EQ(TListDriver(dlg.PRGroupsTree).Choices(4, 2),
              QStringList({"Central Library", "Central Library"}));
    ASSERT_TRUE(dlg.PRGroupsTree->EditNode(node(dlg, 4), 2));
    auto *combo = qobject_cast<QComboBox *>(dlg.PRGroupsTree->EditLink()->Control());
    ASSERT_TRUE(combo);
    // Index 1 is the renamed library 20000 and index 0 the original 10000. The names are equal, so
    // only the position tells them apart.
    combo->setCurrentIndex(1);
    dlg.PRGroupsTree->EndEditNode();
    // The stored location, chosen again, opens the drop-down on its own entry.
    ASSERT_TRUE(dlg.PRGroupsTree->EditNode(node(dlg, 1), 2));
    combo = qobject_cast<QComboBox *>(dlg.PRGroupsTree->EditLink()->Control());
    ASSERT_TRUE(combo);
    EXPECT_EQ(combo->currentIndex(), 0);
    dlg.PRGroupsTree->CancelEditNode();
    dlg.SaveButton->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  // value() gives an empty string if there is no fifth row, so a group that was not saved fails
  // the comparison and does not read past the list.
  EXPECT_EQ(groups().value(4), "6|Children|0|0|20000|1");
}

TEST_F(PRGroupsTest, AUsedGroupIsDeletedOnlyWhenConfirmedAndThenKeptDeleted)
{
  open([&](TPurchaseRequestGroupsForm &dlg) {
    Scripted().AnswerMessage(mrNo);
    remove(dlg, 1);
    EXPECT_EQ(Scripted().Messages(), QStringList({inUse}));
    EXPECT_EQ(Scripted().Requests(testsupport::Request::Message)[0].type, mtConfirmation);
    Scripted().ClearRequests();
    EXPECT_EQ(shown(dlg, 1).size(), 4);
    // Staff wishes is used by no request, so no answer is queued for it.
    remove(dlg, 3); // unused: deleted at once, undone by Cancel
    EXPECT_EQ(shown(dlg, 1), QStringList({"General", "Central requests", "Reference desk"}));
    Scripted().AnswerMessage(mrYes); // exit without saving
    dlg.CancelButton->click();
  });
  EXPECT_EQ(groups(), demoGroups);
  open([&](TPurchaseRequestGroupsForm &dlg) {
    Scripted().AnswerMessage(mrYes);
    remove(dlg, 1);
    Scripted().ClearRequests();
    // With Central requests gone, index 2 is Staff wishes; before that deletion it was Reference
    // desk.
    remove(dlg, 2);
    EXPECT_EQ(shown(dlg, 1), QStringList({"General", "Reference desk"}));
    dlg.SaveButton->click();
  });
  // Both groups left the grid, but in different ways: the used group 2 stays as a row with its
  // deleted flag set, and the unused group 4 is removed from the table.
  EXPECT_EQ(groups(), QStringList({"1|General|1|0|NULL|1", "2|Central requests|0|1|10000|1",
                                   "3|Reference desk|0|0|10001|1"}));
  // The request still points to group 2, which is why that row has to remain.
  EXPECT_EQ(Rows("select PURCHASE_REQUEST_GROUP_ID from PURCHASE_REQUEST where PURCHASE_REQUEST_ID = 2"),
            QStringList({"2"}));
}

TEST_F(PRGroupsTest, AFailedSaveBringsTheDeletedGroupsBackAndTheNextSaveDeletesThem)
{
  testsupport::SweepListSave<TPurchaseRequestGroupsForm>(
      FPath, {.OpenFresh =
                  [&](const std::function<void(TPurchaseRequestGroupsForm &)> &drive) {
                    reconnectToFreshDatabase();
                    open(drive);
                  },
              .Edit =
                  [](TPurchaseRequestGroupsForm &dlg) {
                    Scripted().AnswerMessage(mrYes);
                    remove(dlg, 1);
                    Scripted().ClearRequests();
                    // The list is now General, Reference desk, Staff wishes, so index 2 deletes
                    // the last and index 1 below renames Reference desk. The save thus has to flag
                    // one group, remove one and update one.
                    remove(dlg, 2);
                    dlg.Groups->SetCell(1, 1, "Reference");
                  },
              .Save = [](TPurchaseRequestGroupsForm &dlg) { dlg.SaveButton->click(); },
              .After =
                  [&](TPurchaseRequestGroupsForm &dlg, const testsupport::TFaultPoint &point) {
                    // Point 0 and error code 3113 are left out of the checks below, which expect a
                    // failure message and then save again through the same form.
                    if (!point.Number || point.ErrorCode == 3113)
                      return;
                    EXPECT_EQ(Scripted().Messages(), QStringList({"Database was not updated"}));
                    EXPECT_TRUE(dlg.isVisible());
                    // Both deleted groups are back in their old places, while the new name
                    // Reference is kept: a failed save restores deletions without discarding
                    // edits.
                    EXPECT_EQ(shown(dlg, 1),
                              QStringList({"General", "Central requests", "Reference", "Staff wishes"}));
                    Scripted().ClearRequests();
                    Scripted().AnswerMessage(mrYes);
                    // The restored list has its original indexes again, so the same two removals
                    // as in Edit apply, including the question about the used group.
                    remove(dlg, 1);
                    Scripted().ClearRequests();
                    remove(dlg, 2);
                    dlg.SaveButton->click();
                    EXPECT_TRUE(Scripted().Messages().isEmpty());
                    EXPECT_EQ(groups(), QStringList({"1|General|1|0|NULL|1", "2|Central requests|0|1|10000|1",
                                                     "3|Reference|0|0|10001|1"}));
                  }});
}

} // namespace
