/*
 * Drives the account adjustment notes dialog against a database and checks both what it shows and
 * which rows it leaves behind. The fixture opens the dialog from its tree node with a callback,
 * and the callback clicks and checks while the dialog is up; afterwards the tests read the tables
 * again through notes and requireNote. Adding, ticking and moving notes and changing the switch
 * wait for Save, whereas Delete commits at once. The last two tests hand an edit and a button
 * click to a sweep over fault points, which checks the dialog after each run.
 */
#include "patrons/AccountNotes.h"
#include "core/NodeKeys.h"
#include "platform/oracle/Session.h"
#include "platform/rtl/Beep.h"
#include "platform/ui/Actions.h"
#include "platform/ui/Components.h"
#include "platform/ui/VirtualTree.h"
#include "tests/patrons/PatronsDialogTest.h"
#include "tests/support/Printers.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QCheckBox>

namespace {

using testsupport::Scripted;
using testsupport::TListDriver;

class AccountNotesTest : public TPatronsDialogTest {
protected:
  void open(const std::function<void(TAccountNotesForm &)> &drive)
  {
    Open<TAccountNotesForm>(NodeKey::CircAccountAdjustmentNotes, drive);
  }
  // "id|text|position|active|user" by position.
  QStringList notes() const
  {
    // REASON_ID settles the order of rows that share a position, so the comparison does not depend
    // on how the database returns them.
    return Rows("select REASON_ID, REASON, POSITION, ACTIVE, USER_ID from PATRON_FEE_ADJUST_REASON order by "
                "POSITION, REASON_ID");
  }
  // "value|modified by" of the global switch.
  QStringList requireNote() const
  {
    return Rows("select TOGGLE_VALUE, MODIFIED_BY from SYSTEM_TOGGLE where PARAMETER_ID = 140 and "
                "INSTITUTION_ID is null");
  }
  static bool checked(TAccountNotesForm &dlg, int row)
  {
    // Any state other than csCheckedNormal counts as unticked.
    return dlg.NoteTree->CheckState(TListDriver(dlg.NoteTree).Node(row)) == csCheckedNormal;
  }
  // A click on the row's box, as the person makes it.
  static void toggle(TAccountNotesForm &dlg, int row)
  {
    dlg.NoteTree->ToggleCheck(TListDriver(dlg.NoteTree).Node(row));
  }
  // Whether Up and Down are enabled with these rows selected.
  static std::pair<bool, bool> moves(TAccountNotesForm &dlg, std::initializer_list<int> rows)
  {
    // The selection stays after the call, so tests also use this to choose the row that the next
    // click on Up or Down moves.
    TListDriver(dlg.NoteTree).Select(rows);
    return moves(dlg);
  }
  // The same with the rows selected as they are.
  static std::pair<bool, bool> moves(TAccountNotesForm &dlg)
  {
    // The enabled states are refreshed before they are read, so they answer for the selection just
    // made and not for an earlier one.
    ui::UpdateActions();
    EXPECT_EQ(dlg.UpBtn->isEnabled(), dlg.MoveNoteUpAction->isEnabled());
    return {dlg.UpBtn->isEnabled(), dlg.DownBtn->isEnabled()};
  }
};

TEST_F(AccountNotesTest, OpensFromItsNodeWithTheNotesInPositionOrder)
{
  // Note 2 gets a number that is neither 0 nor 1, to show that its box is ticked by a test for
  // non-zero.
  exec("update PATRON_FEE_ADJUST_REASON set ACTIVE = 5 where REASON_ID = 2");
  open([](TAccountNotesForm &dlg) {
    EXPECT_EQ(dlg.windowTitle(), "Account Adjustment Notes");
    EXPECT_EQ(dlg.NoteTree->Header().ColumnCount(), 2);
    EXPECT_EQ(TListDriver(dlg.NoteTree).Column(0), QStringList({"", "", ""})) << "Active shows no text";
    EXPECT_EQ(TListDriver(dlg.NoteTree).Column(1),
              QStringList({"Fine waived by the head librarian", "Item found on the shelf", "Amnesty week"}));
    EXPECT_TRUE(checked(dlg, 0));
    EXPECT_TRUE(checked(dlg, 1)) << "any value but 0 is active";
    EXPECT_FALSE(checked(dlg, 2));
    EXPECT_TRUE(dlg.RequireNoteCheckBox->isChecked());
    EXPECT_EQ(dlg.StatusBar->SimpleText(), DemoModified);
  });
}

TEST_F(AccountNotesTest, OnlyAStoredOneRequiresANote)
{
  // The switch is read more strictly than the Active column: 2 ticks a note's box but leaves this
  // one clear, and so does NULL.
  for (const char *value : {"0", "2", "null"}) {
    SCOPED_TRACE(value);
    // The value goes into the statement unquoted, so the third round stores a real NULL and not a
    // text.
    exec(QStringLiteral("update SYSTEM_TOGGLE set TOGGLE_VALUE = %1 where PARAMETER_ID = 140").arg(value));
    open([](TAccountNotesForm &dlg) { EXPECT_FALSE(dlg.RequireNoteCheckBox->isChecked()); });
  }
}

TEST_F(AccountNotesTest, AnEmptyListShowsNoStampNoMovesAndSavesOnlyTheSwitch)
{
  // A note in use cannot be deleted, so the adjustments have to go before the notes.
  exec("delete from PATRON_FEE_ADJUSTMENT");
  exec("delete from PATRON_FEE_ADJUST_REASON");
  open([&](TAccountNotesForm &dlg) {
    EXPECT_EQ(dlg.StatusBar->SimpleText(), "");
    EXPECT_EQ(moves(dlg, {}), std::make_pair(false, false));
    dlg.RequireNoteCheckBox->setChecked(false);
    dlg.SaveButton->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(notes(), QStringList());
  EXPECT_EQ(requireNote(), QStringList({"0|1"})) << "clearing the switch writes 0";
}

TEST_F(AccountNotesTest, UpAndDownMoveOneRowAndAreDisabledAtTheEndsAndWithTwoRowsSelected)
{
  open([&](TAccountNotesForm &dlg) {
    EXPECT_EQ(moves(dlg, {0}), std::make_pair(false, true));
    EXPECT_EQ(moves(dlg, {1}), std::make_pair(true, true));
    EXPECT_EQ(moves(dlg, {2}), std::make_pair(true, false));
    EXPECT_EQ(moves(dlg, {0, 1}), std::make_pair(false, false));
    moves(dlg, {2});
    dlg.UpBtn->click();
    EXPECT_EQ(TListDriver(dlg.NoteTree).Column(1),
              QStringList({"Fine waived by the head librarian", "Amnesty week", "Item found on the shelf"}));
    EXPECT_EQ(moves(dlg), std::make_pair(true, true)) << "the moved row stays selected";
    // From index 1 the row goes up to 0, then down to 1 and 2, which brings back the opening
    // order. This works because the selection follows the row on each click.
    dlg.UpBtn->click();
    dlg.DownBtn->click();
    dlg.DownBtn->click();
    EXPECT_EQ(TListDriver(dlg.NoteTree).Column(1),
              QStringList({"Fine waived by the head librarian", "Item found on the shelf", "Amnesty week"}));
  });
}

TEST_F(AccountNotesTest, SaveNumbersThePositionsInGridOrderAndCommitsTheSwitchWithThem)
{
  // The positions become 7, 8 and 9, so a save that merely swapped the stored numbers of moved
  // rows would not give the 0, 1, 2 expected below.
  exec("update PATRON_FEE_ADJUST_REASON set POSITION = POSITION + 7");
  open([&](TAccountNotesForm &dlg) {
    dlg.AddButton->click();
    EXPECT_EQ(TListDriver(dlg.NoteTree).EditedRow(), 3);
    EXPECT_EQ(TListDriver(dlg.NoteTree).EditedColumn(), 1);
    EXPECT_TRUE(TListDriver(dlg.NoteTree).Type(3, 1, "Paid at another branch"));
    dlg.AddButton->click();
    // The fifth row is left without a text. It is still saved, with NULL as its reason.
    dlg.NoteTree->CancelEditNode();
    // A new note starts active, so this click makes row 3 inactive, while the next one makes the
    // inactive row 2 active.
    toggle(dlg, 3);
    toggle(dlg, 2);
    moves(dlg, {0});
    dlg.DownBtn->click();
    dlg.RequireNoteCheckBox->setChecked(false);
    dlg.SaveButton->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  // Note 2 leads because note 1 was moved down one row. The third field counts the grid rows from
  // 0, and the fourth shows the two toggles: 1 for note 3 and 0 for note 100.
  EXPECT_EQ(notes(),
            QStringList({"2|Item found on the shelf|0|1|1", "1|Fine waived by the head librarian|1|1|1",
                         "3|Amnesty week|2|1|1", "100|Paid at another branch|3|0|1", "101|NULL|4|1|1"}));
  EXPECT_EQ(requireNote(), QStringList({"0|1"}));
  EXPECT_FALSE(MainDM->MainSession->InTransaction());
}

TEST_F(AccountNotesTest, DeleteCommitsAtOnceAndKeepsANoteInUse)
{
  open([&](TAccountNotesForm &dlg) {
    // Note 1 can be deleted and note 2 is in use. The refusal of one does not hold back the other:
    // the first row goes, the second stays, with one message and one beep.
    TListDriver(dlg.NoteTree).Select({0, 1});
    Scripted().AnswerMessage(mrOk);
    TBeepCounter beeps;
    dlg.DeleteButton->click();
    EXPECT_EQ(Scripted().Messages(),
              QStringList({"The selected record cannot be deleted because it is in use by the system."}));
    EXPECT_EQ(beeps.Count(), 1);
    EXPECT_EQ(TListDriver(dlg.NoteTree).Column(1), QStringList({"Item found on the shelf", "Amnesty week"}));
    EXPECT_FALSE(MainDM->MainSession->InTransaction());
    EXPECT_EQ(notes().size(), 2) << "committed before Cancel";
    dlg.CancelButton->click();
  });
  // The remaining notes keep positions 1 and 2, as a delete does not close the gap; numbering from
  // 0 is done by Save.
  EXPECT_EQ(notes(), QStringList({"2|Item found on the shelf|1|1|1", "3|Amnesty week|2|0|1"}));
}

TEST_F(AccountNotesTest, EverySaveFailureIsUndoneToldAndKeepsTheDialogOpen)
{
  testsupport::SweepListSave<TAccountNotesForm>(
      FPath, {.OpenFresh =
                  [&](const std::function<void(TAccountNotesForm &)> &drive) {
                    // Each run starts from a fresh database, since a run without a failure really
                    // saves and would change the start of the next.
                    reconnectToFreshDatabase();
                    open(drive);
                  },
              .Edit =
                  [](TAccountNotesForm &dlg) {
                    // A new row, a move and the switch together give the save several kinds of
                    // write at which it can fail.
                    dlg.AddButton->click();
                    TListDriver(dlg.NoteTree).Type(3, 1, "Paid at another branch");
                    moves(dlg, {1});
                    dlg.UpBtn->click();
                    dlg.RequireNoteCheckBox->setChecked(false);
                  },
              .Save = [](TAccountNotesForm &dlg) { dlg.SaveButton->click(); },
              .After =
                  [](TAccountNotesForm &dlg, const testsupport::TFaultPoint &point) {
                    // Number 0 is the run without a failure, in which there is no message to
                    // expect. Error 3113 is left out of these checks as well.
                    if (!point.Number || point.ErrorCode == 3113)
                      return;
                    EXPECT_EQ(Scripted().Messages(),
                              QStringList({"Error while Saving!  The database was not updated"}));
                    EXPECT_TRUE(dlg.isVisible());
                    // Three stored notes and the one added: the failed save must not reload the
                    // list.
                    EXPECT_EQ(dlg.Notes->RowCount(), 4) << "with the user's edits";
                    EXPECT_FALSE(dlg.RequireNoteCheckBox->isChecked());
                  }});
}

TEST_F(AccountNotesTest, EveryDeleteFailureIsUndoneAndTold)
{
  testsupport::SweepListSave<TAccountNotesForm>(
      FPath, {.OpenFresh =
                  [&](const std::function<void(TAccountNotesForm &)> &drive) {
                    reconnectToFreshDatabase();
                    open(drive);
                  },
              .Edit = [](TAccountNotesForm &dlg) { TListDriver(dlg.NoteTree).Select({2}); },
              .Save = [](TAccountNotesForm &dlg) { dlg.DeleteButton->click(); },
              .After =
                  [](TAccountNotesForm &dlg, const testsupport::TFaultPoint &point) {
                    // The row leaves the list when the delete succeeds, 3 becoming 2. After a
                    // failure it must still be there, and this holds for error 3113 too.
                    EXPECT_EQ(dlg.Notes->RowCount(), point.Number ? 3 : 2);
                  }});
}

} // namespace
