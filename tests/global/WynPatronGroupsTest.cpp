/*
 * Drives the participant groups dialog through its buttons and tree, and checks both what the tree
 * shows and what WYN.PARTICIPANT_GROUP holds. A test opens the dialog with a callback, acts on
 * rows by their position and reads the table back with stored(), mostly once the dialog has
 * closed. Answers to message boxes are queued before the click that raises them, and recorded
 * messages are cleared before a later step checks its own.
 */
#include "global/WynPatronGroups.h"
#include "core/NodeKeys.h"
#include "platform/oracle/Session.h"
#include "platform/rtl/Beep.h"
#include "platform/ui/VirtualTree.h"
#include "tests/global/GlobalDialogTest.h"
#include "tests/support/Printers.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

namespace {

using testsupport::Scripted;
using testsupport::TListDriver;

class WynPatronGroupsTest : public TGlobalDialogTest {
protected:
  WynPatronGroupsTest() : TGlobalDialogTest({QStringLiteral("tests/global/schema/wyn-database.sql")}) {}

  void open(const std::function<void(TWynPatronGroupsForm &)> &drive)
  {
    Open<TWynPatronGroupsForm>(NodeKey::GlobalWynParticipantGroups, drive);
  }

  QStringList stored() const
  {
    return Rows("select GROUP_ID, GROUP_NAME from WYN.PARTICIPANT_GROUP order by GROUP_ID");
  }

  // The row is a position in the tree, not a GROUP_ID, so the same number can mean another group
  // after an add or a deletion.
  static PVirtualNode node(TWynPatronGroupsForm &dlg, int row)
  {
    return TListDriver(dlg.GroupsTree).Node(row);
  }

  static QStringList shown(TWynPatronGroupsForm &dlg) { return TListDriver(dlg.GroupsTree).Column(); }

  static void select(TWynPatronGroupsForm &dlg, int row) { TListDriver(dlg.GroupsTree).Select({row}); }

  // Sets the text of column 0 directly, without opening the node's editor.
  static void rename(TWynPatronGroupsForm &dlg, int row, const QString &name)
  {
    dlg.GroupsTree->SetText(node(dlg, row), 0, name);
  }
};

// Ordered by GROUP_ID, while the dialog lists by name: tree row 1 is Mobile Services (id 3) and
// row 2 is School Libraries (id 2).
const QStringList demoGroups{"1|City Libraries", "2|School Libraries", "3|Mobile Services"};

TEST_F(WynPatronGroupsTest, OpensFromItsNodeWithTheGroupsByName)
{
  open([&](TWynPatronGroupsForm &dlg) {
    EXPECT_EQ(dlg.Caption(), "Participant Groups");
    EXPECT_EQ(shown(dlg), QStringList({"City Libraries", "Mobile Services", "School Libraries"}));
  });
}

TEST_F(WynPatronGroupsTest, ALinkedGroupCannotBeDeleted)
{
  open([&](TWynPatronGroupsForm &dlg) {
    select(dlg, 0);
    TBeepCounter beeps;
    Scripted().AnswerMessage(mrOk);
    dlg.DeleteButton->click();
    EXPECT_EQ(Scripted().Messages(),
              QStringList(
                  {"Sorry, the participant group you are trying to delete is in use and cannot be deleted - "
                   "City Libraries"}));
    EXPECT_EQ(Scripted().Requests(testsupport::Request::Message)[0].type, mtInformation);
    EXPECT_EQ(beeps.Count(), 1);
    EXPECT_EQ(shown(dlg).size(), 3);
    Scripted().ClearRequests();
  });
  EXPECT_EQ(stored(), demoGroups);
}

TEST_F(WynPatronGroupsTest, NamesStoredForAnotherGroupAreRefusedItsOwnNamePasses)
{
  open([&](TWynPatronGroupsForm &dlg) {
    // Row 0 gets the name it already has, which must pass. Row 1 is Mobile Services, so it takes a
    // name stored for id 2, and the one message names that group alone.
    rename(dlg, 0, "City Libraries");
    rename(dlg, 1, "School Libraries");
    TBeepCounter beeps;
    Scripted().AnswerMessage(mrOk);
    dlg.SaveButton->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({"Duplicate entries are not allowed. School Libraries"}));
    EXPECT_EQ(beeps.Count(), 1);
    EXPECT_TRUE(dlg.isVisible());
    Scripted().ClearRequests();
    rename(dlg, 1, "Mobile Libraries");
    dlg.SaveButton->click();
    EXPECT_TRUE(Scripted().Messages().isEmpty());
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(stored(), QStringList({"1|City Libraries", "2|School Libraries", "3|Mobile Libraries"}));
}

TEST_F(WynPatronGroupsTest, AnUnnamedGroupIsNotWrittenALongNameKeepsItsFirst80)
{
  // 90 characters, so the cut at 80 falls inside the run of N and none of TAILS survives.
  const QString longName = QString(85, u'N') + QStringLiteral("TAILS");
  open([&](TWynPatronGroupsForm &dlg) {
    dlg.AddButton->click();
    EXPECT_TRUE(dlg.GroupsTree->IsEditing());
    // Ending the edit leaves the new group in the tree without a name. The two added groups are
    // rows 3 and 4; only row 4 is named below.
    dlg.GroupsTree->CancelEditNode();
    dlg.AddButton->click();
    dlg.GroupsTree->CancelEditNode();
    Scripted().AnswerMessage(mrOk);
    rename(dlg, 4, "  " + longName);
    EXPECT_EQ(Scripted().Messages(),
              QStringList({"Group name exceeds maximum length allowed for this field.  The "
                           "first 80 characters will be used."}));
    EXPECT_EQ(Scripted().Requests(testsupport::Request::Message)[0].type, mtWarning);
    EXPECT_TRUE(dlg.GroupsTree->Selected(node(dlg, 4)));
    Scripted().ClearRequests();
    dlg.SaveButton->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  // The two leading blanks do not count towards the 80: the stored name is 80 times N, not two
  // blanks and 78. The unnamed group leaves no row.
  EXPECT_EQ(stored(), demoGroups + QStringList({"5|" + longName.left(80)}));
}

TEST_F(WynPatronGroupsTest, ADeletionIsCommittedBySaveAndUndoneByCancel)
{
  open([&](TWynPatronGroupsForm &dlg) {
    select(dlg, 1);
    dlg.DeleteButton->click();
    EXPECT_EQ(shown(dlg), QStringList({"City Libraries", "School Libraries"}));
    EXPECT_EQ(stored(), demoGroups) << "the deletion waits for Save";
    Scripted().AnswerMessage(mrYes); // exit without saving
    dlg.CancelButton->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_FALSE(MainDM->MainSession->InTransaction()) << "Cancel leaves nothing pending";
  EXPECT_EQ(stored(), demoGroups);
  open([&](TWynPatronGroupsForm &dlg) {
    select(dlg, 1);
    dlg.DeleteButton->click();
    dlg.SaveButton->click();
  });
  EXPECT_EQ(stored(), QStringList({"1|City Libraries", "2|School Libraries"}));
}

TEST_F(WynPatronGroupsTest, EverySaveFailureUndoesTheDeletionsAndBringsTheirGroupsBack)
{
  testsupport::SweepListSave<TWynPatronGroupsForm>(
      FPath, {.OpenFresh =
                  [&](const std::function<void(TWynPatronGroupsForm &)> &drive) {
                    // A sweep run may really delete and rename groups, so the next one needs the
                    // demo rows again for its row numbers to hold.
                    reconnectToFreshDatabase();
                    open(drive);
                  },
              .Edit =
                  [](TWynPatronGroupsForm &dlg) {
                    select(dlg, 1);
                    dlg.DeleteButton->click();
                    // With Mobile Services gone, row 1 is School Libraries, so id 2 gets the new
                    // name.
                    rename(dlg, 1, "Schools");
                  },
              .Save = [](TWynPatronGroupsForm &dlg) { dlg.SaveButton->click(); },
              .After =
                  [&](TWynPatronGroupsForm &dlg, const testsupport::TFaultPoint &point) {
                    if (!point.Number || point.ErrorCode == 3113)
                      return;
                    EXPECT_EQ(Scripted().Messages(), QStringList({"Database was not updated"}));
                    EXPECT_TRUE(dlg.isVisible());
                    // The deleted group is back at row 1 while the unsaved rename is kept, which
                    // puts Schools at row 2.
                    EXPECT_EQ(shown(dlg), QStringList({"City Libraries", "Mobile Services", "Schools"}));
                    Scripted().ClearRequests();
                    // Only the deletion has to be repeated before the second save; the rename is
                    // still waiting in the dialog and is written with it.
                    select(dlg, 1);
                    dlg.DeleteButton->click();
                    dlg.SaveButton->click();
                    EXPECT_TRUE(Scripted().Messages().isEmpty());
                    EXPECT_EQ(stored(), QStringList({"1|City Libraries", "2|Schools"}));
                  }});
}

} // namespace
