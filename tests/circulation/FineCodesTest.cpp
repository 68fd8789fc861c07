/*
 * Drives the fine code dialog through its grid and buttons and compares what it shows with what
 * the FINE_CODE table holds. Each test opens the dialog through open(), whose lambda works on the
 * live form; codes() or a query then reads what was stored. Messages are answered from a script,
 * so an answer is queued before the click that raises the message. Rows are addressed by their
 * place in the grid, and a removal shifts those places.
 */
#include "circulation/CircFineCodes.h"
#include "core/MainDataModule.h"
#include "core/NodeKeys.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "platform/ui/Forms.h"
#include "platform/ui/VirtualTree.h"
#include "tests/support/db/FaultSweep.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <gtest/gtest.h>

namespace {

using testsupport::Scripted;

const QString invalidEntryText =
    QStringLiteral("There is at least one invalid entry -  blank fields are not allowed.");

// The demo's fine codes: the system's Overdue 1 and Lost Item 2, the library's Damaged Cover 3.
class FineCodesTest : public TDemoMainWindowTest {
protected:
  void SetUp() override { connectAdmin(); }

  // Ordered by code, while the grid is ordered by description, so the same rows stand in a
  // different order in the two expected lists.
  QStringList codes()
  {
    return Rows("select FINE_CODE_ID, DESCRIPTION, SYSTEM_DEFINED from FINE_CODE order by 1");
  }

  void open(const std::function<void(TCircFineCodesDlg &)> &drive)
  {
    Open<TCircFineCodesDlg>(NodeKey::CircFineCodeDefinitions, NodeKey::CircFineCodeDefinitions, drive);
  }

  // Reads the rows as shown, edits not yet saved included, each as code|description from columns 0
  // and 1.
  static QStringList grid(TCircFineCodesDlg &form)
  {
    QStringList result;
    for (PVirtualNode node = form.Grid->GetFirst(); node; node = form.Grid->GetNextSibling(node))
      result << form.Grid->GetText(node, 0) + u'|' + form.Grid->GetText(node, 1);
    return result;
  }

  // Leaves exactly one row both selected and focused; without the clearing, rows selected earlier
  // could stay selected beside it.
  static void focusRow(TCircFineCodesDlg &form, int index)
  {
    const PVirtualNode node = testsupport::TListDriver(form.Grid).Node(index);
    form.Grid->ClearSelection();
    form.Grid->SetSelected(node, true);
    form.Grid->SetFocusedNode(node);
  }

  static int focusedRow(TCircFineCodesDlg &form)
  {
    return form.Grid->FocusedNode() ? int(form.Grid->FocusedNode()->Index()) : -1;
  }
};

// Descriptions set the order, so the codes run 3, 2, 1: Damaged Cover, Lost Item, Overdue.
TEST_F(FineCodesTest, TheNodeOpensTheCodesByDescription)
{
  open([&](TCircFineCodesDlg &form) {
    EXPECT_EQ(form.Caption(), "Fine Code Definitions");
    EXPECT_EQ(grid(form), QStringList({"3|Damaged Cover", "2|Lost Item", "1|Overdue"}));
    EXPECT_EQ(form.StatusBar->SimpleText(), "Last modified at 1/15/2025 9:30:00 AM by Demo Administrator");
    EXPECT_EQ(form.DeleteButton->text(), "Remove");
    const std::pair<QObject *, int> contexts[] = {
        {&form, 410}, {form.Grid, 131}, {form.AddButton, 1602}, {form.DeleteButton, 1603}};
    for (const auto &[control, context] : contexts)
      EXPECT_EQ(ui::HelpContext(control), context) << control->objectName().toStdString();
  });
}

// Row 2 is Overdue, a system code, so its removal is refused; row 0 is Damaged Cover, the
// library's own code, and goes.
TEST_F(FineCodesTest, SystemCodesStayAndARemovedRowsPlaceGoesToTheLastRow)
{
  open([&](TCircFineCodesDlg &form) {
    focusRow(form, 2);
    Scripted().AnswerMessage(mrOk);
    form.DeleteButton->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({"Sorry, you cannot delete a system defined fine code."}));
    EXPECT_EQ(grid(form).size(), 3);
    // Removing the first of three puts the third into the first row; the cursor stays on row 1.
    focusRow(form, 0);
    form.DeleteButton->click();
    EXPECT_EQ(grid(form), QStringList({"1|Overdue", "2|Lost Item"}));
    EXPECT_EQ(focusedRow(form), 0);
    // Cancel, once agreed, undoes the removal.
    Scripted().AnswerMessage(mrYes);
    form.CancelButton->click();
    EXPECT_FALSE(form.isVisible());
  });
  // Damaged Cover is still stored although the grid had dropped it: a removal stays in the dialog
  // until Save.
  EXPECT_EQ(codes(), QStringList({"1|Overdue|1", "2|Lost Item|1", "3|Damaged Cover|0"}));
  EXPECT_FALSE(MainDM->MainSession->InTransaction());
}

// Removing row 0 leaves two rows, so the added codes stand at rows 2 and 3. They are numbered from
// 100 although the highest stored code is 3, and the second counts on from the first, which is not
// saved yet.
TEST_F(FineCodesTest, AddedCodesAreSavedWithTheRemovalAndTheDialogCloses)
{
  open([&](TCircFineCodesDlg &form) {
    focusRow(form, 0);
    form.DeleteButton->click();
    form.AddButton->click();
    form.Grid->CancelEditNode();
    form.AddButton->click();
    form.Grid->CancelEditNode();
    EXPECT_EQ(grid(form).mid(2), QStringList({"100|Default Record", "101|Default Record"}));
    form.SetCell(3, 1, "Late Return");
    // A blank description blocks Add and Save and shows its row.
    form.SetCell(2, 1, "  ");
    Scripted().AnswerMessage(mrOk);
    form.AddButton->click();
    EXPECT_EQ(grid(form).size(), 4);
    EXPECT_EQ(focusedRow(form), 2);
    form.Grid->CancelEditNode();
    form.SetCell(2, 1, "Lost Card");
    form.SaveButton->click();
    EXPECT_FALSE(form.isVisible());
  });
  // One message in the whole test: the removal, the two good adds and the final save ask and tell
  // nothing.
  EXPECT_EQ(Scripted().Messages(), QStringList({invalidEntryText}));
  EXPECT_EQ(codes(), QStringList({"1|Overdue|1", "2|Lost Item|1", "100|Lost Card|0", "101|Late Return|0"}));
  EXPECT_EQ(Rows("select distinct MODIFIED_BY from FINE_CODE where FINE_CODE_ID >= 100"), QStringList({"1"}));
}

// The cases share one database and build on each other. The first is refused and leaves Damaged
// Cover in row 0 for the second, which stores it as OVERDUE. The third then opens with Lost Item
// in row 0, the first by description, and blanks that one.
TEST_F(FineCodesTest, OnlyExactlyEqualOrBlankDescriptionsAreRefused)
{
  struct TCase {
    const char *description;
    const char *message; // nullptr: saved
    int shownRow;        // the row the cursor goes to
  };
  // The second of two equal descriptions is shown.
  const TCase cases[] = {{"Overdue", "Duplicate entries are not allowed.", 2},
                         {"OVERDUE", nullptr, -1},
                         {"", "There is at least one invalid entry -  blank fields are not allowed.", 0}};
  for (const TCase &c : cases) {
    Scripted().ClearRequests();
    open([&](TCircFineCodesDlg &form) {
      form.SetCell(0, 1, c.description);
      if (c.message)
        Scripted().AnswerMessage(mrOk);
      form.SaveButton->click();
      EXPECT_EQ(form.isVisible(), c.message != nullptr) << c.description;
      if (c.message) {
        EXPECT_EQ(focusedRow(form), c.shownRow) << c.description;
      }
    });
    EXPECT_EQ(Scripted().Messages(), c.message ? QStringList({c.message}) : QStringList()) << c.description;
  }
  EXPECT_EQ(Rows("select DESCRIPTION from FINE_CODE where FINE_CODE_ID = 3"), QStringList({"OVERDUE"}));
}

TEST_F(FineCodesTest, ARowTheDatabaseRefusesIsShownAndNothingIsSaved)
{
  open([&](TCircFineCodesDlg &form) {
    form.SetCell(0, 1, "Damaged Spine");
    form.SetCell(1, 1, "Lost Items");
    // The second row's statement, after the check of the stored rows and the first row's.
    MainDM->MainSession->ResetExecutionCount();
    // Counted from the reset above: 1 is the check, 2 is row 0, 3 is row 1, which fails. A
    // statement added to the save before row 1 changes this number.
    MainDM->MainSession->InjectFault(3, 1400);
    Scripted().AnswerMessage(mrOk);
    form.SaveButton->click();
    // Switches the fault off so that later statements on the session run normally.
    MainDM->MainSession->InjectFault(0, 0);
    EXPECT_EQ(Scripted().Messages().size(), 1);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(focusedRow(form), 1) << "the row whose statement failed";
    EXPECT_EQ(grid(form).at(0), "3|Damaged Spine");
  });
  // Row 0's statement had succeeded before the fault, yet its new text is not stored: the save is
  // one unit.
  EXPECT_EQ(codes(), QStringList({"1|Overdue|1", "2|Lost Item|1", "3|Damaged Cover|0"}));
}

// Number 0 marks the run in which the save goes through. After the removal the grid holds Overdue
// at row 0 and Lost Item at row 1, so the edit hits Lost Item. A failed save brings Damaged Cover
// back to row 0, and with the added code that makes four rows.
TEST_F(FineCodesTest, AFailedSaveUndoesEverythingAndKeepsTheEdits)
{
  testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
    // Each run needs the demo's rows again, as the run without a fault really removes and changes
    // codes.
    reconnectToFreshDatabase();
    open([&](TCircFineCodesDlg &form) {
      focusRow(form, 0);
      form.DeleteButton->click();
      form.SetCell(1, 1, "Lost Items");
      form.AddButton->click();
      form.Grid->CancelEditNode();
      testsupport::SaveUnderFault(point, FPath, [&] { form.SaveButton->click(); });
      Scripted().ClearRequests();
      EXPECT_EQ(form.isVisible(), point.Number != 0);
      if (point.Number) {
        EXPECT_EQ(grid(form).size(), 4) << "the removed code is back";
        EXPECT_EQ(grid(form).at(0), "3|Damaged Cover");
        EXPECT_EQ(grid(form).at(1), "2|Lost Items") << "the edit stays";
      }
    });
  });
}

} // namespace
