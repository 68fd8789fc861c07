/*
 * Checks the dialog that keeps one choice in SYSTEM_TOGGLE, parameter 10064: 1 for received line
 * items only, 0 for all line items. The tests prepare or delete the row by SQL, drive the dialog
 * inside open and, except under faults, read the row back once it has closed.
 */
#include "acquisitions/AcqsInvoiceLineItemDisplay.h"
#include "core/NodeKeys.h"
#include "platform/ui/Components.h"
#include "tests/support/db/FaultSweep.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QRadioButton>

namespace {

using testsupport::Scripted;

// Gives "institution=value:user", so "1=0:1" is institution 1 with the value 0, last changed by
// user 1.
const QString toggle =
    QStringLiteral("select INSTITUTION_ID || '=' || TOGGLE_VALUE || ':' || MODIFIED_BY from "
                   "SYSTEM_TOGGLE where PARAMETER_ID = 10064");

class InvoiceLineItemDisplayTest : public TDemoMainWindowTest {
protected:
  void open(const std::function<void(TAcqsInvoiceLineItemDisplayDlg &)> &drive)
  {
    Open<TAcqsInvoiceLineItemDisplayDlg>(NodeKey::AcqInvoiceLineItemDisplay, drive);
  }
};

TEST_F(InvoiceLineItemDisplayTest, TheStoredChoiceShowsAndAnUnchangedSaveRewritesTheRow)
{
  // Another user is put in the row first. The 1 read back at the end can then only come from the
  // save, although the choice itself did not change.
  exec("update SYSTEM_TOGGLE set MODIFIED_BY = 2 where PARAMETER_ID = 10064");
  open([](TAcqsInvoiceLineItemDisplayDlg &dlg) {
    EXPECT_EQ(dlg.Caption(), "Invoice Line Item Display");
    EXPECT_TRUE(dlg.ReceivedPOLineItemsOnlyRB->isChecked());
    EXPECT_TRUE(dlg.StatusBar->SimpleText().startsWith("Last modified at "))
        << dlg.StatusBar->SimpleText().toStdString();
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(Rows(toggle), QStringList({"1=1:1"}));
}

TEST_F(InvoiceLineItemDisplayTest, WithoutARowAllLineItemsShowNotSetAndSavingCreatesTheRowWithZero)
{
  exec("delete from SYSTEM_TOGGLE where PARAMETER_ID = 10064");
  open([](TAcqsInvoiceLineItemDisplayDlg &dlg) {
    EXPECT_TRUE(dlg.AllLineItemsRB->isChecked());
    EXPECT_EQ(dlg.StatusBar->SimpleText(), "NOT SET!");
    dlg.SaveBtn->click();
  });
  EXPECT_EQ(Rows(toggle), QStringList({"1=0:1"}));
  // The row exists by now, so this save changes it where the one before had to create it.
  open([](TAcqsInvoiceLineItemDisplayDlg &dlg) {
    dlg.ReceivedPOLineItemsOnlyRB->setChecked(true);
    dlg.SaveBtn->click();
  });
  EXPECT_EQ(Rows(toggle), QStringList({"1=1:1"}));
}

TEST_F(InvoiceLineItemDisplayTest, AFailedSaveIsUndoneToldAndKeepsTheDialogOpen)
{
  testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
    reconnectToFreshDatabase();
    // Without the row, the save under fault is one that has to create it.
    exec("delete from SYSTEM_TOGGLE where PARAMETER_ID = 10064");
    open([&](TAcqsInvoiceLineItemDisplayDlg &dlg) {
      dlg.ReceivedPOLineItemsOnlyRB->setChecked(true);
      testsupport::SaveUnderFault(point, FPath, [&] { dlg.SaveBtn->click(); });
      // The round without a fault saves normally, and error 3113, a lost connection, is left out
      // of these checks. For other errors the dialog stays open and keeps the user's choice, so
      // Save can be tried again.
      if (point.Number && point.ErrorCode != 3113) {
        EXPECT_EQ(Scripted().Messages(), QStringList({"Database was not updated"}));
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_TRUE(dlg.ReceivedPOLineItemsOnlyRB->isChecked());
      }
      Scripted().ClearRequests();
    });
  });
}

} // namespace
