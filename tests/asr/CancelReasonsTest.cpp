/*
 * Drives the dialog that lists the ASR cancel reasons and compares its grid with the table behind
 * it. Tests open the dialog through the fixture, work the grid by row and column with TListDriver,
 * and read the table again once the dialog is closed. Additions, edits and deletions stay in the
 * dialog until Save, so the tests look at the grid before Save and at the table after it. Answers
 * to message boxes are queued before the click that raises them.
 */
#include "asr/CancelReasons.h"
#include "core/DialogTexts.h"
#include "core/NodeKeys.h"
#include "platform/rtl/Beep.h"
#include "platform/ui/Components.h"
#include "platform/ui/VirtualTree.h"
#include "tests/support/Printers.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

namespace {

using testsupport::Scripted;
using testsupport::TListDriver;

// The demo has two reasons: BINDERY (status 800, "At the Bindery") and NOTFOUND (no status), and
// one institution with the statuses 100, 800, 2700 and 3700.
class CancelReasonsTest : public TDemoMainWindowTest {
protected:
  void open(const std::function<void(TASRCancelReasonsDlg &)> &drive)
  {
    Open<TASRCancelReasonsDlg>(NodeKey::ASRCancelReasons, drive);
  }
  // Column 0 is the code, column 1 the description and column 2 the name of the item status.
  static QStringList column(TASRCancelReasonsDlg &dlg, int c)
  {
    return TListDriver(dlg.ReasonTree).Column(c);
  }
  // A second institution that has only the status codes 100 and 800.
  void addInstitutionWithTwoStatuses()
  {
    exec("insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_SYMBOL, INSTITUTION_NAME, HIDDEN) "
         "values (2, 'OTH', 'Other Library', 0)");
    exec("insert into ITEM_STATUS (ITEM_STATUS_ID, STATUS_CODE, NAME, INSTITUTION_ID) values (201, 100, "
         "'On Shelf', 2)");
    exec("insert into ITEM_STATUS (ITEM_STATUS_ID, STATUS_CODE, NAME, INSTITUTION_ID) values (202, 800, "
         "'Bindery', 2)");
  }
  // Rows are joined by '|' with NULL for an empty column, ordered by id; the grid orders the same
  // rows by code, so the two sequences differ.
  QStringList stored() const
  {
    return Rows("select CANCEL_REASON_ID, CODE, DESCRIPTION, ITEM_STATUS_CODE, MODIFIED_BY from "
                "ASR_CANCEL_REASON order by CANCEL_REASON_ID");
  }
  const QStringList demoReasons = {"911|NOTFOUND|Item not on shelf|NULL|1",
                                   "912|BINDERY|Item at the bindery|800|1"};
};

TEST_F(CancelReasonsTest, OpensByCodeWithTheStatusNamesOfTheCurrentInstitution)
{
  open([](TASRCancelReasonsDlg &dlg) {
    EXPECT_EQ(dlg.Caption(), "ASR Cancel Reasons");
    EXPECT_EQ(column(dlg, 0), QStringList({"BINDERY", "NOTFOUND"}));
    EXPECT_EQ(column(dlg, 1), QStringList({"Item at the bindery", "Item not on shelf"}));
    EXPECT_EQ(column(dlg, 2), QStringList({"At the Bindery", ""}));
    EXPECT_EQ(TListDriver(dlg.ReasonTree).Choices(1, 2),
              QStringList({"Available", "Checked Out", "In Transit", "At the Bindery"}));
    // Nothing is selected when the dialog opens, so there is nothing to delete yet.
    EXPECT_FALSE(dlg.DeleteBtn->isEnabled());
    TListDriver(dlg.ReasonTree).Select({1});
    EXPECT_TRUE(dlg.DeleteBtn->isEnabled());
  });
}

// Only codes every institution has are offered; a stored 0 reads as none and is written back as
// NULL; a code that is not offered shows nothing and is kept.
TEST_F(CancelReasonsTest, OffersCommonStatusesOnlyAndKeepsCodesItDoesNotOffer)
{
  addInstitutionWithTwoStatuses();
  exec("update ASR_CANCEL_REASON set ITEM_STATUS_CODE = 0 where CANCEL_REASON_ID = 911");
  exec("insert into ASR_CANCEL_REASON (CANCEL_REASON_ID, CODE, DESCRIPTION, ITEM_STATUS_CODE, MODIFIED_BY) "
       "values (913, 'OUT', 'Checked out', 2700, 7)");
  open([](TASRCancelReasonsDlg &dlg) {
    EXPECT_EQ(column(dlg, 0), QStringList({"BINDERY", "NOTFOUND", "OUT"}));
    // OUT has status 2700, which the second institution lacks, so its cell is empty just like that
    // of NOTFOUND, whose stored 0 means no status.
    EXPECT_EQ(column(dlg, 2), QStringList({"At the Bindery", "", ""}));
    EXPECT_EQ(TListDriver(dlg.ReasonTree).Choices(0, 2), QStringList({"Available", "At the Bindery"}));
    // Saved without an edit, to show what Save does to codes the user never touched.
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  // The 0 of row 911 has become NULL, while 2700 is kept although the grid showed nothing for it.
  // The last column of row 913 went from 7 to 1, so Save wrote that row as well.
  EXPECT_EQ(stored(), QStringList({"911|NOTFOUND|Item not on shelf|NULL|1",
                                   "912|BINDERY|Item at the bindery|800|1", "913|OUT|Checked out|2700|1"}));
}

TEST_F(CancelReasonsTest, AddedReasonsComeLastAndSaveTheirStatusCodeOrNull)
{
  open([](TASRCancelReasonsDlg &dlg) {
    TListDriver grid(dlg.ReasonTree);
    dlg.AddBtn->click();
    // Add appends a row and starts editing its code cell at once.
    EXPECT_EQ(grid.EditedRow(), 2);
    EXPECT_EQ(grid.EditedColumn(), 0);
    EXPECT_TRUE(grid.Type(2, 0, "DAMAGED"));
    EXPECT_TRUE(grid.Type(2, 1, "Item damaged"));
    EXPECT_TRUE(grid.Choose(2, 2, "Available"));
    dlg.AddBtn->click();
    EXPECT_TRUE(grid.Type(3, 0, "AAA"));
    // New rows are not sorted in: AAA stays last although it would come first by code.
    EXPECT_EQ(column(dlg, 0), QStringList({"BINDERY", "NOTFOUND", "DAMAGED", "AAA"}));
    EXPECT_EQ(column(dlg, 2), QStringList({"At the Bindery", "", "Available", ""}));
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  const QStringList rows = stored();
  ASSERT_EQ(rows.size(), 4);
  EXPECT_EQ(rows.mid(0, 2), demoReasons);
  // The ids of the new rows are not known beforehand, so only the end of each row is compared. The
  // second new reason has just a code, and its empty description and status are stored as NULL.
  EXPECT_TRUE(rows[2].endsWith("|DAMAGED|Item damaged|100|1")) << rows[2].toStdString();
  EXPECT_TRUE(rows[3].endsWith("|AAA|NULL|NULL|1")) << rows[3].toStdString();
}

TEST_F(CancelReasonsTest, DeleteWaitsForSaveAndCancelUndoesIt)
{
  open([](TASRCancelReasonsDlg &dlg) {
    TListDriver(dlg.ReasonTree).Select({0});
    dlg.DeleteBtn->click();
    EXPECT_EQ(column(dlg, 0), QStringList({"NOTFOUND"}));
    // The pending delete is a change: Cancel asks, No keeps it, Yes drops it.
    Scripted().AnswerMessage(mrNo);
    dlg.CancelBtn->click();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(column(dlg, 0), QStringList({"NOTFOUND"}));
    Scripted().AnswerMessage(mrYes);
    dlg.CancelBtn->click();
    EXPECT_FALSE(dlg.isVisible());
    // Both clicks on Cancel asked the same question; only the answer differed.
    EXPECT_EQ(Scripted().Messages(), QStringList(2, DialogText::ExitWithoutSaving));
  });
  EXPECT_EQ(stored(), demoReasons);
  EXPECT_FALSE(MainDM->MainSession->InTransaction()) << "nothing of the dialog stays pending";
  // The same delete once more, this time completed with Save.
  open([](TASRCancelReasonsDlg &dlg) {
    TListDriver(dlg.ReasonTree).Select({0});
    dlg.DeleteBtn->click();
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(stored(), QStringList({"911|NOTFOUND|Item not on shelf|NULL|1"}));
}

TEST_F(CancelReasonsTest, AFailedSaveIsUndoneToldAndKeepsTheEdits)
{
  // The sweep is given the steps it repeats: open on a fresh database, edit, save, and check the
  // outcome for the current fault point.
  testsupport::SweepListSave<TASRCancelReasonsDlg>(
      FPath, {.OpenFresh =
                  [&](const std::function<void(TASRCancelReasonsDlg &)> &drive) {
                    reconnectToFreshDatabase();
                    open(drive);
                  },
              .Edit =
                  [](TASRCancelReasonsDlg &dlg) {
                    TListDriver grid(dlg.ReasonTree);
                    // One delete, one update and one insert go into a single save. Deleting
                    // BINDERY makes NOTFOUND row 0, which gets the description Lost, and the added
                    // reason becomes row 1.
                    grid.Select({0});
                    dlg.DeleteBtn->click();
                    EXPECT_TRUE(grid.Type(0, 1, "Lost"));
                    dlg.AddBtn->click();
                    EXPECT_TRUE(grid.Type(1, 0, "NEW"));
                  },
              .Save = [](TASRCancelReasonsDlg &dlg) { dlg.SaveBtn->click(); },
              .After =
                  [](TASRCancelReasonsDlg &dlg, const testsupport::TFaultPoint &point) {
                    // Number 0 is the round without a fault, which has no failure to check; error
                    // code 3113 is left out as well.
                    if (!point.Number || point.ErrorCode == 3113)
                      return;
                    EXPECT_EQ(Scripted().Messages(),
                              QStringList({"Error while Saving!  The database was not updated"}));
                    EXPECT_TRUE(dlg.isVisible());
                    // After a failed save the deleted BINDERY is listed again, while the typed
                    // description and the added row are still there. The new reason is therefore
                    // row 2 now, not row 1.
                    EXPECT_EQ(column(dlg, 0), QStringList({"BINDERY", "NOTFOUND", "NEW"}));
                    EXPECT_EQ(column(dlg, 1), QStringList({"Item at the bindery", "Lost", ""}));
                  }});
}

} // namespace
