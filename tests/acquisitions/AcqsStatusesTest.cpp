/*
 * Exercises the one dialog class that edits five kinds of acquisition status, mostly through
 * purchase order statuses. A test opens it by node key with open(), works on the grid through
 * TListDriver and the dialog's buttons, and afterwards reads the table to see what was written. A
 * status code of 0 marks a library's own status; other codes mark system statuses, which are shown
 * in red, keep their category and cannot be deleted. Expected messages need an answer queued
 * before the click, and recorded ones are cleared before the next check.
 */
#include "acquisitions/AcqsStatuses.h"
#include "components/DruxCurrencyEdit.h"
#include "components/EditLinks.h"
#include "core/NodeKeys.h"
#include "platform/ui/Components.h"
#include "platform/ui/Forms.h"
#include "platform/ui/VirtualTree.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QListWidget>
#include <gtest/gtest.h>

namespace {

using testsupport::Scripted;
using testsupport::TListDriver;

const QString systemText = QStringLiteral("Sorry, you cannot delete a system defined status.");
const QString defaultText =
    QStringLiteral("Cannot delete the default status. Please select another status as default.");
// Picks the item of the cell's drop-down as a person does.
void pick(TAcqsStatusesDlg &dlg, int row, int column, int item)
{
  // A failed ASSERT here leaves pick() but not the calling test, which goes on with the cell
  // unchanged. A cell without a combo box fails at the cast check below.
  ASSERT_TRUE(dlg.Grid->EditNode(TListDriver(dlg.Grid).Node(row), column));
  const auto combo = std::dynamic_pointer_cast<TComboEditLink>(dlg.Grid->EditLink());
  ASSERT_NE(combo, nullptr);
  // The item is a position in the drop-down, counted from 0: Proceed, Hold, Proceed With Warning.
  // Item 1 is therefore Hold. The choice reaches the cell when EndEditNode closes the editor.
  combo->Combo()->setCurrentIndex(item);
  ASSERT_TRUE(dlg.Grid->EndEditNode());
}

const QString noDefaultText = QStringLiteral("Please select one status to be used as the default.");

// The demo's purchase order statuses of institution 1, by status code: the library's "Awaiting
// funds" (code 0, Proceed With Warning), the system's "Pending" (code 1, the default) and "Closed"
// (code 2, Hold); "Superseded" is deleted.
class AcqsStatusesTest : public TDemoMainWindowTest {
protected:
  void SetUp() override { connectAdmin(); }

  void open(const QString &key, const std::function<void(TAcqsStatusesDlg &)> &drive)
  {
    Open<TAcqsStatusesDlg>(key, key, drive);
  }

  // Reads the rows of every institution, deleted ones included, so a test also sees rows that a
  // save should have left alone. A missing MODIFIED_BY shows as -1.
  QStringList poStatuses()
  {
    return Rows(
        "select PO_STATUS_ID, STATUS, CATEGORY, IS_DEFAULT, IS_DELETED, PO_STATUS_CODE, INSTITUTION_ID, "
        "nvl(MODIFIED_BY, -1) from PO_STATUS order by 1");
  }
};

TEST_F(AcqsStatusesTest, EachKindOpensItsOwnTableUnderTheTreesCaptions)
{
  const struct {
    QString key;
    QString caption;
    QStringList descriptions;
  } kinds[] = {
      {NodeKey::AcqPurchaseOrder, "Purchase Order Statuses", {"Awaiting funds", "Pending", "Closed"}},
      {NodeKey::AcqReceipt, "Receipt Statuses", {"Damaged", "Received"}},
      {NodeKey::AcqInvoice, "Invoice Statuses", {"Disputed", "Open"}},
      {NodeKey::AcqPayment, "Payment Statuses", {"Approved"}},
      {NodeKey::AcqCredit, "Credit Statuses", {"Expected"}},
  };
  for (const auto &kind : kinds) {
    SCOPED_TRACE(kind.caption.toStdString());
    open(kind.key, [&](TAcqsStatusesDlg &dlg) {
      EXPECT_EQ(dlg.Caption(), kind.caption);
      EXPECT_EQ(TListDriver(dlg.Grid).Column(1), kind.descriptions);
      // The rest of the text varies, so only its fixed beginning is compared.
      EXPECT_TRUE(dlg.StatusBar->SimpleText().startsWith("Last modified at "))
          << dlg.StatusBar->SimpleText().toStdString();
    });
  }
  open(NodeKey::AcqPurchaseOrder, [&](TAcqsStatusesDlg &dlg) {
    TListDriver grid(dlg.Grid);
    EXPECT_EQ(grid.Column(2), QStringList({"Proceed With Warning", "Proceed", "Hold"}));
    for (int row = 0; row < 3; ++row) {
      EXPECT_EQ(dlg.Grid->CheckType(grid.Node(row)), ctRadioButton);
      // Exactly one radio button may be set, that of Pending in row 1; the comparison also fails
      // if another row is checked.
      EXPECT_EQ(dlg.Grid->CheckState(grid.Node(row)) == csCheckedNormal, row == 1) << row;
    }
  });
}

TEST_F(AcqsStatusesTest, SystemStatusesAreRedKeepTheirCategoryAndStay)
{
  open(NodeKey::AcqPurchaseOrder, [&](TAcqsStatusesDlg &dlg) {
    TListDriver grid(dlg.Grid);
    // The category of the library's status is chosen from the three names; the system's is fixed.
    EXPECT_EQ(grid.Choices(0, 2), QStringList({"Proceed", "Hold", "Proceed With Warning"}));
    EXPECT_EQ(grid.Choices(2, 2), QStringList({"no drop-down"}));
    EXPECT_TRUE(grid.Type(2, 1, "Closed for good")) << "a system status's description is edited";
    // Red follows the code: Awaiting funds has 0 and stays plain, while Pending (1) and Closed (2)
    // are red. The colour belongs to the description in column 1, not to the category.
    for (TAcqsStatusesDlg::TRow row : {dlg.Row(0), dlg.Row(1), dlg.Row(2)})
      EXPECT_EQ(dlg.Pane->MarkedRed(row, 1), row.Fields.value("PO_STATUS_CODE").toInt() != 0);
    EXPECT_FALSE(dlg.Pane->MarkedRed(dlg.Row(2), 2));

    const struct {
      int row;
      QString told;
    } refusals[] = {{1, systemText}, {2, systemText}};
    // Pending is both a system status and the default, and it is refused with the system text, so
    // that reason takes precedence over the default one.
    for (const auto &refusal : refusals) {
      Scripted().ClearRequests();
      Scripted().AnswerMessage(mrOk);
      grid.Select({refusal.row});
      dlg.DeleteButton->click();
      EXPECT_EQ(Scripted().Messages(), QStringList({refusal.told}));
    }
    // The default moves to the library's status, which then refuses Delete as the default.
    dlg.Grid->ToggleCheck(grid.Node(0));
    EXPECT_EQ(dlg.Grid->CheckState(grid.Node(1)), csUncheckedNormal);
    Scripted().ClearRequests();
    Scripted().AnswerMessage(mrOk);
    grid.Select({0});
    dlg.DeleteButton->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({defaultText}));
    EXPECT_EQ(grid.Column(1), QStringList({"Awaiting funds", "Pending", "Closed for good"}));
    // After a row goes, the red and the lock follow each remaining row's own code.
    dlg.AddButton->click();
    EXPECT_EQ(grid.EditedRow(), 3);
    EXPECT_EQ(grid.EditedColumn(), 1);
    EXPECT_TRUE(grid.Type(3, 1, "Reordered"));
    // The added row is neither a system status nor the default, so Delete removes it without a
    // message and no answer is queued.
    grid.Select({3});
    Scripted().ClearRequests();
    dlg.DeleteButton->click();
    EXPECT_EQ(Scripted().Messages(), QStringList());
    EXPECT_EQ(grid.Column(1), QStringList({"Awaiting funds", "Pending", "Closed for good"}));
    EXPECT_FALSE(dlg.Pane->MarkedRed(dlg.Row(0), 1));
    EXPECT_TRUE(dlg.Pane->MarkedRed(dlg.Row(2), 1));
    EXPECT_EQ(grid.Choices(2, 2), QStringList({"no drop-down"}));
  });
}

TEST_F(AcqsStatusesTest, SaveWritesTheKindWithoutItsCodeAndMarksDeletedRows)
{
  open(NodeKey::AcqPurchaseOrder, [&](TAcqsStatusesDlg &dlg) {
    TListDriver grid(dlg.Grid);
    // A status added and deleted is never written; a stored one deleted keeps its row.
    dlg.AddButton->click();
    grid.Type(3, 1, "Dropped");
    // The deleted row frees position 3, which is why the next added status is row 3 again.
    grid.Select({3});
    dlg.DeleteButton->click();
    grid.Select({0});
    // Pending is already checked; toggling a set radio button must not clear it, or Save would
    // find no default.
    dlg.Grid->ToggleCheck(grid.Node(1)); // the default stays on Pending
    dlg.AddButton->click();
    grid.Type(3, 1, "Reordered");
    EXPECT_EQ(grid.Column(2).at(3), "Proceed") << "a new status starts as Proceed";
    pick(dlg, 3, 2, 1);
    EXPECT_EQ(grid.Column(2).at(3), "Hold");
    // SetCell bypasses the drop-down, so it can pass a name that the list does not offer. Hold is
    // replaced by Proceed instead of being kept.
    dlg.SetCell(3, 2, "Rush"); // a name not in the list is the first category
    EXPECT_EQ(grid.Column(2).at(3), "Proceed");
    dlg.AddButton->click();
    grid.Type(4, 1, "Held back");
    pick(dlg, 4, 2, 1);
    // Awaiting funds is the library's own and not the default, so it can be deleted. In the table
    // it keeps its row, with IS_DELETED set to 1.
    grid.Select({0});
    dlg.DeleteButton->click();
    dlg.SaveButton->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  // The fields follow the query: "102|Held back|2|0|0|0|1|1" is id 102, category 2 (Hold), not the
  // default, not deleted, code 0, institution 1, modified by 1. Stored categories count from 1,
  // one more than the drop-down position. Row 5, of institution 2, keeps its own default, and
  // "Dropped" has no row.
  EXPECT_EQ(poStatuses(),
            QStringList({"1|Pending|1|1|0|1|1|1", "2|Closed|2|0|0|2|1|1", "3|Awaiting funds|3|0|1|0|1|1",
                         "4|Superseded|1|0|1|0|1|1", "5|Pending|1|1|0|1|2|1", "101|Reordered|1|0|0|0|1|1",
                         "102|Held back|2|0|0|0|1|1"}));
  // The next opening lists the stored rows by status code: the new ones (code 0) first.
  open(NodeKey::AcqPurchaseOrder, [&](TAcqsStatusesDlg &dlg) {
    EXPECT_EQ(TListDriver(dlg.Grid).Column(1), QStringList({"Reordered", "Held back", "Pending", "Closed"}));
  });
}

TEST_F(AcqsStatusesTest, AKindWithoutRowsNeedsADefaultBeforeItSaves)
{
  exec("delete from CREDIT_STATUS");
  open(NodeKey::AcqCredit, [&](TAcqsStatusesDlg &dlg) {
    TListDriver grid(dlg.Grid);
    EXPECT_EQ(grid.RowCount(), 0);
    EXPECT_EQ(dlg.StatusBar->SimpleText(), "NOT SET!");
    // Even an empty list is refused without a default, unlike the line item fee dialog once its
    // fees have all been deleted.
    Scripted().AnswerMessage(mrOk);
    dlg.SaveButton->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({noDefaultText}));
    EXPECT_TRUE(dlg.isVisible());
    dlg.AddButton->click();
    grid.Type(0, 1, "");
    // Clearing the first refusal makes sure that the message compared below comes from the second
    // save.
    Scripted().ClearRequests();
    Scripted().AnswerMessage(mrOk);
    dlg.SaveButton->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({noDefaultText}));
    dlg.Grid->ToggleCheck(grid.Node(0));
    dlg.SaveButton->click();
    EXPECT_FALSE(dlg.isVisible()) << "an empty description is saved";
  });
  // A null STATUS is turned into a visible marker. The rest of the row shows what a new status
  // gets: category 1 (Proceed) and code 0, here with the default set by the toggle.
  EXPECT_EQ(Rows("select CREDIT_STATUS_ID, nvl(STATUS, '<null>'), CATEGORY, IS_DEFAULT, IS_DELETED, "
                 "CREDIT_STATUS_CODE from CREDIT_STATUS"),
            QStringList({"100|<null>|1|1|0|0"}));
}

TEST_F(AcqsStatusesTest, EverySaveFailureIsUndoneAndTheDialogKeepsTheEdits)
{
  testsupport::SweepListSave<TAcqsStatusesDlg>(
      FPath, {.OpenFresh =
                  [&](const std::function<void(TAcqsStatusesDlg &)> &drive) {
                    reconnectToFreshDatabase();
                    open(NodeKey::AcqPurchaseOrder, drive);
                  },
              .Edit =
                  [](TAcqsStatusesDlg &dlg) {
                    TListDriver grid(dlg.Grid);
                    // Deleting Awaiting funds leaves Pending and Closed in rows 0 and 1, so the
                    // added status is row 2 and becomes the default there. After an undone save it
                    // is row 3, behind the restored one.
                    grid.Select({0});
                    dlg.DeleteButton->click();
                    dlg.AddButton->click();
                    grid.Type(2, 1, "Reordered");
                    dlg.Grid->ToggleCheck(grid.Node(2));
                  },
              .Save = [](TAcqsStatusesDlg &dlg) { dlg.SaveButton->click(); },
              .After =
                  [](TAcqsStatusesDlg &dlg, const testsupport::TFaultPoint &point) {
                    // A point numbered 0 gets no checks; at any other point the dialog has to stay
                    // open with the typed status still listed.
                    if (point.Number) {
                      // The deleted status comes back with the undone save, to be deleted again.
                      EXPECT_TRUE(dlg.isVisible());
                      EXPECT_EQ(TListDriver(dlg.Grid).Column(1),
                                QStringList({"Awaiting funds", "Pending", "Closed", "Reordered"}));
                    }
                  }});
}

} // namespace
