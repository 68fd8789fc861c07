/*
 * Checks two dialogs over small code tables: one sets the action of each validation rule, the
 * other adds, renumbers and removes PAC codes. Tests edit through the grid or the list behind it,
 * press Save or Cancel, and then compare the tables by query. The PAC code tests centre on
 * identity: a code's number can be edited, so the dialog must remember the number a row was loaded
 * with to update or delete the right record. Answers to message boxes are queued in Scripted
 * before the click that needs them.
 */
#include "cataloging/PACCodes.h"
#include "cataloging/RecordValidationRules.h"
#include "core/ListPane.h"
#include "core/NodeKeys.h"
#include "foundation/GeneralModule.h"
#include "platform/oracle/Session.h"
#include "platform/ui/VirtualTree.h"
#include "tests/cataloging/SaveSweep.h"
#include "tests/support/Printers.h"
#include "tests/support/db/FaultSweep.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

namespace {

using testsupport::Scripted;
using testsupport::TListDriver;

const QString duplicate = QStringLiteral("Duplicate entries are not allowed.");

// The demo's rules: 1 Error, 2 Warn, 3 Off; PAC codes 1 Public, 2 Staff Only.
class ValidationRulesAndPACCodesTest : public TDemoMainWindowTest {
protected:
  void openRules(const std::function<void(TRecordValidationRulesDlg &)> &drive)
  {
    Open<TRecordValidationRulesDlg>(NodeKey::CatRecordValidationRules, drive);
  }
  void openCodes(const std::function<void(TCatPACCodesDlg &)> &drive)
  {
    Open<TCatPACCodesDlg>(NodeKey::CatPACCodes, drive);
  }
  // Sorted by number, so a renumbered code can change its place: Public moved from 1 to 7 is
  // listed after Staff Only.
  QStringList codes() const
  {
    return Rows("select PAC_CODE_ID, DESCRIPTION from PAC_CODE order by PAC_CODE_ID");
  }
  // Gives each grid row as number, space, description, in grid order, which can differ from the
  // order of the numbers.
  static QStringList shown(TCatPACCodesDlg &dlg)
  {
    TListDriver grid(dlg.PACCodeGrid);
    QStringList rows;
    for (int r = 0; r < grid.RowCount(); ++r)
      rows << grid.Column(0).at(r) + u' ' + grid.Column(1).at(r);
    return rows;
  }

  // Built with the fixture for each test and destroyed with it, so it exists for the whole test
  // body.
  TGeneralDataModule General;
};

TEST_F(ValidationRulesAndPACCodesTest, ARuleSetToErrorStoresTwo)
{
  openRules([](TRecordValidationRulesDlg &dlg) {
    EXPECT_EQ(dlg.Caption(), "Record Validation Rules");
    TListDriver grid(dlg.ValidationRulesGrid);
    EXPECT_EQ(grid.Column(2), QStringList({"Error", "Warn", "Off"}));
    EXPECT_TRUE(dlg.StatusBar->SimpleText().startsWith("Last modified at "))
        << dlg.StatusBar->SimpleText().toStdString();
    EXPECT_FALSE(grid.Type(0, 1, "Other")) << "the rule's text is read only";
    // Writes to the list behind the grid, without going through the cell editor. Row 2 is rule 3,
    // which was Off; the query below expects 2 for Error and 1 for Warn.
    dlg.Rules->SetCell(2, 2, "Error");
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(Rows("select RULE_ID, ACTION from RECORD_VALIDATION_RULE order by RULE_ID"),
            QStringList({"1|2", "2|1", "3|2"}));
}

// Without a rule the status bar says so instead of reading a row that is not there.
TEST_F(ValidationRulesAndPACCodesTest, NoRulesShowNotSet)
{
  exec("delete from RECORD_VALIDATION_RULE");
  openRules([](TRecordValidationRulesDlg &dlg) {
    EXPECT_EQ(dlg.StatusBar->SimpleText(), "NOT SET!");
    EXPECT_EQ(dlg.Rules->RowCount(), 0);
  });
}

TEST_F(ValidationRulesAndPACCodesTest, AFailedRuleSaveIsUndoneToldAndKeepsTheDialogOpen)
{
  SweepDialogSave<TRecordValidationRulesDlg>(
      FPath,
      {.OpenFresh =
           [&](const std::function<void(TRecordValidationRulesDlg &)> &drive) {
             reconnectToFreshDatabase();
             openRules(drive);
           },
       .Edit =
           [](TRecordValidationRulesDlg &dlg) {
             // Rows 0 and 2 change and row 1 does not, so a failure can strike after one rule has
             // been written and before the other; the undo must then cover both.
             dlg.Rules->SetCell(0, 2, "Off");
             dlg.Rules->SetCell(2, 2, "Warn");
           },
       .Save = [](TRecordValidationRulesDlg &dlg) { dlg.SaveBtn->click(); },
       .Told = "The database was not updated",
       .Kept =
           [](TRecordValidationRulesDlg &dlg) {
             EXPECT_EQ(TListDriver(dlg.ValidationRulesGrid).Column(2), QStringList({"Off", "Warn", "Warn"}));
           }});
}

TEST_F(ValidationRulesAndPACCodesTest, AnEmptyCodeTableShowsTheDefaultCodeAndSaveInsertsIt)
{
  exec("delete from PAC_CODE");
  openCodes([](TCatPACCodesDlg &dlg) {
    EXPECT_EQ(dlg.Caption(), "Preservation and Conservation Codes (PAC) ");
    // The default code exists only in the dialog at this point. The status text shows that no
    // stored row was read, and the Save below is what inserts it.
    EXPECT_EQ(shown(dlg), QStringList({"0 Default Record"}));
    EXPECT_EQ(dlg.StatusBar->SimpleText(), "NOT SET!");
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(codes(), QStringList({"0|Default Record"}));
}

TEST_F(ValidationRulesAndPACCodesTest, AnEditedNumberUpdatesTheRowItWasLoadedFrom)
{
  openCodes([](TCatPACCodesDlg &dlg) {
    TListDriver grid(dlg.PACCodeGrid);
    // Neither entry brings up a message; the cell simply goes back to its number.
    EXPECT_TRUE(grid.Type(0, 0, "abc"));
    EXPECT_TRUE(grid.Type(1, 0, "-1"));
    EXPECT_EQ(shown(dlg), QStringList({"1 Public", "2 Staff Only"})) << "no number, or -1, keeps the number";
    // The save has to look for the stored row under 1, the number it was loaded with. Looking for
    // 7 would find nothing and leave Public unchanged.
    EXPECT_TRUE(grid.Type(0, 0, "7"));
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(codes(), QStringList({"2|Staff Only", "7|Public"}));
}

TEST_F(ValidationRulesAndPACCodesTest, TwoNewCodesGetOneNumberAndAreRefusedAsDuplicates)
{
  openCodes([](TCatPACCodesDlg &dlg) {
    TListDriver grid(dlg.PACCodeGrid);
    dlg.AddBtn->click();
    EXPECT_EQ(grid.EditedRow(), 2);
    // Editing starts in the description, as the number has already been filled in.
    EXPECT_EQ(grid.EditedColumn(), 1);
    dlg.PACCodeGrid->CancelEditNode();
    EXPECT_TRUE(grid.Type(2, 1, "Vault"));
    dlg.AddBtn->click();
    dlg.PACCodeGrid->CancelEditNode();
    EXPECT_TRUE(grid.Type(3, 1, "Rare"));
    // The first new code is not stored yet and does not raise the next number, so both get 3, one
    // above the stored 2.
    EXPECT_EQ(grid.Column(0), QStringList({"1", "2", "3", "3"}));
    Scripted().AnswerMessage(mrOk);
    // Beeps are compared with a count taken just before the click, so earlier ones do not matter.
    const int beeps = Scripted().Beeps();
    dlg.SaveBtn->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({duplicate}));
    EXPECT_EQ(Scripted().Beeps(), beeps + 1);
    // Focus goes to row 3, the second of the two equal numbers, where the user can correct it.
    EXPECT_EQ(int(dlg.PACCodeGrid->FocusedNode()->Index()), 3);
    EXPECT_TRUE(dlg.isVisible());
    // Messages pile up until cleared; without this the next comparison would also find the
    // duplicate message.
    Scripted().ClearRequests();
    EXPECT_TRUE(grid.Type(3, 0, "4"));
    // Number 4 settles the duplicate, so the refusal that follows can only come from the
    // description: spaces alone count as blank.
    EXPECT_TRUE(grid.Type(3, 1, "  "));
    Scripted().AnswerMessage(mrOk);
    dlg.SaveBtn->click();
    EXPECT_EQ(Scripted().Messages(),
              QStringList({"There is at least one invalid entry -  blank fields are not allowed."}));
    Scripted().ClearRequests();
    EXPECT_TRUE(grid.Type(3, 1, "Rare"));
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(codes(), QStringList({"1|Public", "2|Staff Only", "3|Vault", "4|Rare"}));
}

TEST_F(ValidationRulesAndPACCodesTest, RemovingAnEditedCodeDeletesTheRowItWasLoadedFrom)
{
  // Cancel runs first because it leaves both codes stored, which the Save round needs as its
  // starting point.
  for (const bool save : {false, true}) {
    SCOPED_TRACE(save ? "Save" : "Cancel");
    openCodes([&](TCatPACCodesDlg &dlg) {
      TListDriver grid(dlg.PACCodeGrid);
      // The row shows 9 when it is removed but is stored as 1. A delete by the shown number would
      // match nothing and Public would survive the save.
      EXPECT_TRUE(grid.Type(0, 0, "9"));
      grid.Select({0});
      dlg.RemoveBtn->click();
      EXPECT_EQ(shown(dlg), QStringList({"2 Staff Only"}));
      if (!save)
        Scripted().AnswerMessage(mrYes); // exit without saving
      (save ? dlg.SaveBtn : dlg.CancelBtn)->click();
    });
    EXPECT_EQ(codes(), save ? QStringList({"2|Staff Only"}) : QStringList({"1|Public", "2|Staff Only"}));
  }
}

// A new code given the number a stored code gives up in the same save is a row of its own: it
// neither takes over the stored code's row nor is lost.
TEST_F(ValidationRulesAndPACCodesTest, ANewCodeTakingTheNumberOfARenumberedCodeIsInsertedBesideIt)
{
  openCodes([](TCatPACCodesDlg &dlg) {
    TListDriver grid(dlg.PACCodeGrid);
    dlg.AddBtn->click();
    dlg.PACCodeGrid->CancelEditNode();
    EXPECT_TRUE(grid.Type(2, 1, "Vault"));
    grid.Select({0});
    dlg.RemoveBtn->click();
    // The last row has taken the place of the removed one, so Vault is now row 0 and Staff Only
    // row 1.
    EXPECT_EQ(shown(dlg), QStringList({"3 Vault", "2 Staff Only"}));
    // Staff Only gives up 2 before Vault takes it, so the grid does not hold the number twice. The
    // save then has to delete 1, move the stored 2 to 5 and insert a new 2.
    EXPECT_TRUE(grid.Type(1, 0, "5"));
    EXPECT_TRUE(grid.Type(0, 0, "2"));
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(codes(), QStringList({"2|Vault", "5|Staff Only"}));
}

TEST_F(ValidationRulesAndPACCodesTest, AFailedCodeSaveIsUndoneToldAndKeepsTheDialogOpen)
{
  SweepDialogSave<TCatPACCodesDlg>(
      FPath, {.OpenFresh =
                  [&](const std::function<void(TCatPACCodesDlg &)> &drive) {
                    reconnectToFreshDatabase();
                    openCodes(drive);
                  },
              .Edit =
                  [](TCatPACCodesDlg &dlg) {
                    TListDriver grid(dlg.PACCodeGrid);
                    // One edited, one added and one removed code give the save an update, an
                    // insert and a delete that a fault can interrupt.
                    EXPECT_TRUE(grid.Type(0, 1, "Open"));
                    dlg.AddBtn->click();
                    dlg.PACCodeGrid->CancelEditNode();
                    grid.Select({1});
                    dlg.RemoveBtn->click();
                  },
              .Save = [](TCatPACCodesDlg &dlg) { dlg.SaveBtn->click(); },
              .Beeps = false,
              .Kept =
                  [](TCatPACCodesDlg &dlg) {
                    // After the failure the removed code 2 is expected in the list again, beside
                    // the edited 1 and the added 3, which still has the default description
                    // because none was typed.
                    EXPECT_EQ(shown(dlg), QStringList({"1 Open", "2 Staff Only", "3 Default Record"}));
                  }});
}

} // namespace
