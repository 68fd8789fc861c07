/*
 * Drives the record states dialog as a user would, opened from its node: rows are selected and
 * typed into, buttons clicked, and message boxes answered in advance through the script. The tests
 * then compare the names in the list, the messages told and the rows of RECORD_STATE. Save stores
 * the pending changes and leaves the dialog open, while closing with a delete pending asks first.
 * Database failures are produced by faults injected into the session.
 */
#include "cataloging/RecordStates.h"
#include "core/ListPane.h"
#include "core/NodeKeys.h"
#include "foundation/GeneralModule.h"
#include "platform/oracle/Session.h"
#include "platform/ui/VirtualTree.h"
#include "tests/cataloging/SaveSweep.h"
#include "tests/support/Printers.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

namespace {

using testsupport::Scripted;
using testsupport::TListDriver;

// Also the answer when only two states are left, not just for a state marked as the system's.
const QString systemState = QStringLiteral("Sorry, you cannot delete a system state.");

// The demo's states: 1 In Process and 2 Complete (the system's), 3 Suppressed.
class RecordStatesTest : public TDemoMainWindowTest {
protected:
  void open(const std::function<void(TCatRecordStatesDlg &)> &drive)
  {
    Open<TCatRecordStatesDlg>(NodeKey::CatRecordStates, drive);
  }
  QStringList stored() const
  {
    return Rows("select STATE_ID, NAME, SYSTEM_STATE from RECORD_STATE order by STATE_ID");
  }
  static QStringList names(TCatRecordStatesDlg &dlg) { return TListDriver(dlg.StateTree).Column(0); }

  TGeneralDataModule General;
};

TEST_F(RecordStatesTest, AnEmptyTableShowsTheDefaultStateAndSaveInsertsItAndStaysOpen)
{
  exec("delete from RECORD_STATE");
  open([](TCatRecordStatesDlg &dlg) {
    EXPECT_EQ(dlg.Caption(), "Record States");
    EXPECT_EQ(names(dlg), QStringList({"Default Record"}));
    EXPECT_EQ(dlg.StatusBar->SimpleText(), "NOT SET!");
    dlg.SaveBtn->click();
    EXPECT_TRUE(dlg.isVisible()) << "Save does not close the dialog";
    // Nothing is pending after Save, so no answer is scripted for the closing.
    dlg.CancelBtn->click();
  });
  EXPECT_EQ(stored(), QStringList({"0|Default Record|0"}));
}

TEST_F(RecordStatesTest, ANewStateTakesTheIdAfterTheLastButNotWhileANameIsBlank)
{
  exec("delete from RECORD_STATE");
  // The gap after 2 tells the rule apart from others: the last id plus one gives 6, while the
  // first free id would be 3 and the count of rows 4.
  for (const int id : {0, 1, 2, 5})
    exec(QStringLiteral("insert into RECORD_STATE (STATE_ID, NAME, SYSTEM_STATE) values (%1, 'S%1', %2)")
             .arg(id)
             .arg(id <= 2 ? 1 : 0));
  open([](TCatRecordStatesDlg &dlg) {
    TListDriver grid(dlg.StateTree);
    // A system state may be renamed, though not deleted; its SYSTEM_STATE stays 1.
    EXPECT_TRUE(grid.Type(1, 0, "Checked"));
    dlg.AddBtn->click();
    ASSERT_EQ(grid.EditedRow(), 4);
    // Closes the editor that Add opened; the new row stays in the list as row 4.
    dlg.StateTree->CancelEditNode();
    // The cell accepts blanks; they are refused at the next Add, which then adds no row.
    EXPECT_TRUE(grid.Type(4, 0, "  "));
    Scripted().AnswerMessage(mrOk);
    dlg.AddBtn->click();
    EXPECT_EQ(Scripted().Messages(),
              QStringList({"There is at least one invalid entry -  blank fields are not allowed."}));
    EXPECT_EQ(names(dlg).size(), 5);
    Scripted().ClearRequests();
    EXPECT_TRUE(grid.Type(4, 0, "On Order"));
    dlg.SaveBtn->click();
  });
  EXPECT_EQ(stored(), QStringList({"0|S0|1", "1|Checked|1", "2|S2|1", "5|S5|0", "6|On Order|0"}));
}

TEST_F(RecordStatesTest, SystemStatesAndTheLastTwoStatesAreNeverDeleted)
{
  open([](TCatRecordStatesDlg &dlg) {
    for (const int row : {0, 1}) {
      TListDriver(dlg.StateTree).Select({row});
      Scripted().AnswerMessage(mrOk);
      dlg.DeleteBtn->click();
      EXPECT_EQ(Scripted().Messages(), QStringList({systemState}));
      Scripted().ClearRequests();
    }
    EXPECT_EQ(names(dlg), QStringList({"In Process", "Complete", "Suppressed"}));
  });
  exec("insert into RECORD_STATE (STATE_ID, NAME, SYSTEM_STATE) values (0, 'Zero', 1)");
  // Two rows remain: Zero, which is a system state, and Suppressed, which is not.
  exec("delete from RECORD_STATE where STATE_ID in (1, 2)");
  open([](TCatRecordStatesDlg &dlg) {
    TListDriver(dlg.StateTree).Select({1});
    Scripted().AnswerMessage(mrOk);
    dlg.DeleteBtn->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({systemState})) << "two states left";
    Scripted().ClearRequests();
  });
}

TEST_F(RecordStatesTest, ADeleteIsStoredBySaveAndUndoneByClosing)
{
  for (const bool save : {false, true}) {
    SCOPED_TRACE(save ? "Save" : "Cancel");
    reconnectToFreshDatabase();
    open([&](TCatRecordStatesDlg &dlg) {
      TListDriver(dlg.StateTree).Select({2});
      dlg.DeleteBtn->click();
      EXPECT_EQ(names(dlg), QStringList({"In Process", "Complete"}));
      if (save)
        dlg.SaveBtn->click();
      else
        Scripted().AnswerMessage(mrYes); // exit without saving the pending delete
      // After Save this closes without a question; otherwise the answer scripted above discards
      // the delete and the three demo rows remain.
      dlg.CancelBtn->click();
    });
    EXPECT_EQ(stored().size(), save ? 2 : 3);
  }
}

TEST_F(RecordStatesTest, AStateInUseStaysWithTheGeneralMessage)
{
  open([](TCatRecordStatesDlg &dlg) {
    TListDriver(dlg.StateTree).Select({2});
    MainDM->MainSession->ResetExecutionCount();
    // The fault hits the first statement run by the click, so the database is already asked at
    // Delete, not first at Save. Oracle raises this error when other rows refer to the deleted
    // one; injecting it spares the test a record in that state.
    MainDM->MainSession->InjectFault(1, 2292);
    Scripted().AnswerMessage(mrOk);
    dlg.DeleteBtn->click();
    MainDM->MainSession->InjectFault(0, 0);
    EXPECT_EQ(Scripted().Messages(),
              QStringList({"The selected record cannot be deleted because it is in use by the system."}));
    EXPECT_EQ(names(dlg).size(), 3);
    Scripted().ClearRequests();
  });
}

TEST_F(RecordStatesTest, AFailedSaveIsUndoneToldAndKeepsTheList)
{
  SweepDialogSave<TCatRecordStatesDlg>(
      FPath, {.OpenFresh =
                  [&](const std::function<void(TCatRecordStatesDlg &)> &drive) {
                    // A run whose save succeeds removes Suppressed, so the next one needs a new
                    // database for row 2 to exist.
                    reconnectToFreshDatabase();
                    open(drive);
                  },
              .Edit =
                  [](TCatRecordStatesDlg &dlg) {
                    TListDriver(dlg.StateTree).Select({2});
                    dlg.DeleteBtn->click();
                    EXPECT_TRUE(TListDriver(dlg.StateTree).Type(0, 0, "Working"));
                  },
              .Save = [](TCatRecordStatesDlg &dlg) { dlg.SaveBtn->click(); },
              .Told = "Database was not updated",
              .Closes = false,
              .Kept =
                  [](TCatRecordStatesDlg &dlg) {
                    // The two edits end differently: the undone delete brings Suppressed back,
                    // while the typed name Working stays in the list for another Save.
                    EXPECT_EQ(names(dlg), QStringList({"Working", "Complete", "Suppressed"}));
                  }});
}

} // namespace
