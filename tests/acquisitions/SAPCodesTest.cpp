/*
 * Drives the SAP codes dialog through its buttons and grids on the demo database, then reads the
 * tables to see what was stored. The fixture opens the dialog through its tree node and hands it
 * to a lambda: checks inside the lambda see the widgets, checks after it see the rows. Messages
 * are scripted, so an answer is queued before the click that raises the message, and the recorded
 * texts are cleared before the next step. The last two tests make database statements fail and
 * check that the lists stay usable.
 */
#include "acquisitions/SAPCodes.h"
#include "core/ListPane.h"
#include "core/MainDataModule.h"
#include "core/NodeKeys.h"
#include "platform/oracle/Session.h"
#include "platform/ui/Components.h"
#include "platform/ui/VirtualTree.h"
#include "tests/support/db/FaultSweep.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

using testsupport::Scripted;
using testsupport::TListDriver;

// The dialog gives this one text for a blank field, an overlong field and a kind left without
// codes, so a case needs its own label to tell which rule failed.
const QString invalidEntry = QStringLiteral(
    "There is at least one invalid entry - code and code description fields cannot be empty. Max code length "
    "is 15 characters. Max description length is 35 characters.");

// The demo institution uses SAP codes: INV-BOOK (default) and INV-SER, PAY, CRD.
class SAPCodesTest : public TDemoMainWindowTest {
protected:
  void open(const std::function<void(TAcqsSAPCodesDlg &)> &drive)
  {
    Open<TAcqsSAPCodesDlg>(NodeKey::AcqSAPCodes, drive);
  }

  // Reads the codes of every institution, so a test also notices a change to a row it should not
  // touch. The columns are joined with a bar, as in "1|INV-BOOK|Book invoices|1|1".
  QStringList invoiceCodes() const
  {
    return Rows(
        "select INVOICE_SAP_ID, SAP_CODE, SAP_DESCRIPTION, IS_DEFAULT, INSTITUTION_ID from INVOICE_SAP "
        "order by 1");
  }

  // The switch as stored: "0" is off, while a missing row gives an empty list.
  QStringList toggle() const
  {
    return Rows("select TOGGLE_VALUE from SYSTEM_TOGGLE where PARAMETER_ID = 10058 and INSTITUTION_ID = 1");
  }

  static QStringList shown(TSAPFrame *frame, int column)
  {
    return TListDriver(frame->Codes->Grid).Column(column);
  }

  // Adds a code to the frame.
  static void add(TSAPFrame *frame, const QString &code, const QString &description)
  {
    frame->AddButton->click();
    // The new row is taken to be the last one, so its index can be read only after the click.
    const int row = frame->Codes->RowCount() - 1;
    // Ends any edit the click has opened, so that the values can be set straight into the cells:
    // column 1 is the code, column 2 the description.
    frame->Codes->Grid->CancelEditNode();
    frame->Codes->SetCell(row, 1, code);
    frame->Codes->SetCell(row, 2, description);
  }

  // Saves and answers the one message told, when one is expected ("" when none was told).
  static QString saveAndTell(TAcqsSAPCodesDlg &dlg, bool expected = true)
  {
    // The message comes up during the click, so its answer has to be waiting by then.
    if (expected)
      Scripted().AnswerMessage(mrOk);
    dlg.SaveButton->click();
    // Copied before ClearRequests empties the record. With no message, value(0) gives an empty
    // string instead of failing on the index.
    const QStringList told = Scripted().Messages();
    Scripted().ClearRequests();
    return told.value(0);
  }
};

TEST_F(SAPCodesTest, OpensWithTheInstitutionsCodesPerKindAndTheSwitch)
{
  open([&](TAcqsSAPCodesDlg &dlg) {
    EXPECT_EQ(dlg.Caption(), "SAP Codes");
    EXPECT_TRUE(dlg.UseSAPCodesCheckBox->isChecked());
    EXPECT_TRUE(dlg.SAPCodesGroupBox->isEnabled());
    EXPECT_TRUE(dlg.StatusBar->SimpleText().startsWith("Last modified at "))
        << dlg.StatusBar->SimpleText().toStdString();
    EXPECT_EQ(shown(dlg.InvoiceSAPFrame, 1), QStringList({"INV-BOOK", "INV-SER"}));
    EXPECT_EQ(shown(dlg.PaymentSAPFrame, 2), QStringList({"Vendor payments"}));
    EXPECT_EQ(shown(dlg.CreditSAPFrame, 1), QStringList({"CRD"}));
    // The group follows the check box at once, without a save.
    dlg.UseSAPCodesCheckBox->click();
    EXPECT_FALSE(dlg.SAPCodesGroupBox->isEnabled());
  });
  // With no stored row the dialog has to open as switched off and say so in the status bar.
  exec("delete from SYSTEM_TOGGLE where PARAMETER_ID = 10058");
  open([&](TAcqsSAPCodesDlg &dlg) {
    EXPECT_EQ(dlg.StatusBar->SimpleText(), "NOT SET!");
    EXPECT_FALSE(dlg.UseSAPCodesCheckBox->isChecked());
    EXPECT_FALSE(dlg.SAPCodesGroupBox->isEnabled());
  });
}

TEST_F(SAPCodesTest, EntriesAreCheckedForLengthBlanksDuplicatesAndADefault)
{
  // Both texts are exactly at their limits, so one more "X" makes 16 and 36 characters, the first
  // lengths refused.
  const QString code15(15, u'C');
  const QString description35(35, u'D');
  const struct {
    const char *what;
    QString code;
    QString description;
    // Empty when the entry is to be saved without a message.
    QString told;
  } cases[] = {
      {"15 and 35 characters", code15, description35, ""},
      {"a code of 16", code15 + "X", "Sixteen", invalidEntry},
      {"a description of 36", "D36", description35 + "X", invalidEntry},
      {"blanks count in the length", " " + code15, "Padded", invalidEntry},
      {"a code of blanks", "   ", "Blank code", invalidEntry},
      {"a description of blanks", "BLANKDESC", "  ", invalidEntry},
      {"the same code in another case", "inv-book", "Lower case", ""},
      {"the same description", "NEWCODE", "Book invoices", "Duplicate entries are not allowed."},
  };
  for (const auto &c : cases) {
    // An accepted entry is stored, so without a fresh database it would still be in the list for
    // the next case.
    reconnectToFreshDatabase();
    open([&](TAcqsSAPCodesDlg &dlg) {
      // Another page is put in front first. Finding the invoice page current after the refusal
      // then proves that the dialog itself turned to the page with the bad entry.
      dlg.SAPPageControl->setCurrentWidget(dlg.CreditSAPFrame);
      add(dlg.InvoiceSAPFrame, c.code, c.description);
      EXPECT_EQ(saveAndTell(dlg, !c.told.isEmpty()), c.told) << c.what;
      if (!c.told.isEmpty()) {
        EXPECT_TRUE(dlg.isVisible()) << c.what;
        EXPECT_EQ(dlg.SAPPageControl->currentWidget(), dlg.InvoiceSAPFrame) << c.what;
      }
    });
  }
}

TEST_F(SAPCodesTest, UsedCodesNeedAListWithADefaultPerKindUnusedOnesKeepTheirCodes)
{
  open([&](TAcqsSAPCodesDlg &dlg) {
    // The demo institution has one payment code, so this deletion empties the kind while the
    // switch is still on.
    TListDriver(dlg.PaymentSAPFrame->Codes->Grid).Select({0});
    dlg.PaymentSAPFrame->DeleteButton->click();
    EXPECT_EQ(saveAndTell(dlg), invalidEntry) << "a kind without codes";
    EXPECT_EQ(dlg.SAPPageControl->currentWidget(), dlg.PaymentSAPFrame);
    // A row added this way is not the default, so the kind now has a code but no default, and the
    // next save is refused for that reason, with the focus on the row.
    add(dlg.PaymentSAPFrame, "PAY2", "Second payments");
    EXPECT_EQ(saveAndTell(dlg), "A default SAP code must be selected.");
    EXPECT_EQ(dlg.PaymentSAPFrame->Codes->Grid->FocusedNode(),
              TListDriver(dlg.PaymentSAPFrame->Codes->Grid).Node(0));
    // Checking the row makes it the default, which is stored as the 1 in "PAY2|1".
    dlg.PaymentSAPFrame->Codes->Grid->ToggleCheck(TListDriver(dlg.PaymentSAPFrame->Codes->Grid).Node(0));
    dlg.UseSAPCodesCheckBox->click();
    EXPECT_EQ(saveAndTell(dlg, false), "");
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(toggle(), QStringList({"0"}));
  // The deletion of PAY and the new PAY2 are both stored although the switch was turned off in the
  // same save.
  EXPECT_EQ(Rows("select SAP_CODE, IS_DEFAULT from PAYMENT_SAP order by 1"), QStringList({"PAY2|1"}));
  EXPECT_EQ(invoiceCodes().size(), 3) << "the codes stay";
}

TEST_F(SAPCodesTest, ADeleteTheDatabaseRefusesIsToldAndTheCodeStays)
{
  open([&](TAcqsSAPCodesDlg &dlg) {
    TSAPFrame *frame = dlg.InvoiceSAPFrame;
    const struct {
      int code;
      QString told;
    } cases[] = {{2292, "The selected record cannot be deleted because it is in use by the system."},
                 {4091, "The database was not updated."}};
    for (const auto &c : cases) {
      TListDriver(frame->Codes->Grid).Select({1});
      // The count starts again here so that fault number 1 falls on the first statement of the
      // delete click, whatever ran before. Delete meets the database at once here, without waiting
      // for Save.
      MainDM->MainSession->ResetExecutionCount();
      MainDM->MainSession->InjectFault(1, c.code);
      Scripted().AnswerMessage(mrOk);
      frame->DeleteButton->click();
      // The fault is switched off before the next round, which selects the same row again because
      // the refused code is still listed.
      MainDM->MainSession->InjectFault(0, 0);
      ASSERT_EQ(Scripted().Messages().size(), 1);
      EXPECT_EQ(Scripted().Messages()[0], c.told);
      Scripted().ClearRequests();
      EXPECT_EQ(shown(frame, 1), QStringList({"INV-BOOK", "INV-SER"}));
    }
  });
}

TEST_F(SAPCodesTest, AFailedSaveBringsTheDeletedCodesBackAndTheNextSaveDeletesThem)
{
  testsupport::SweepListSave<TAcqsSAPCodesDlg>(
      FPath,
      {.OpenFresh =
           [&](const std::function<void(TAcqsSAPCodesDlg &)> &drive) {
             // Each run needs the demo rows as they were, since a run that succeeds stores its
             // edits.
             reconnectToFreshDatabase();
             open(drive);
           },
       .Edit =
           [](TAcqsSAPCodesDlg &dlg) {
             TListDriver(dlg.InvoiceSAPFrame->Codes->Grid).Select({1});
             dlg.InvoiceSAPFrame->DeleteButton->click();
             add(dlg.CreditSAPFrame, "CRD2", "Returns");
           },
       .Save = [](TAcqsSAPCodesDlg &dlg) { dlg.SaveButton->click(); },
       .After =
           [&](TAcqsSAPCodesDlg &dlg, const testsupport::TFaultPoint &point) {
             // Without a fault there is nothing to recover from. Runs with error 3113 end here
             // too, so the second save below is not expected of them.
             if (!point.Number || point.ErrorCode == 3113)
               return;
             EXPECT_EQ(Scripted().Messages(), QStringList({"Database was not updated"}));
             EXPECT_TRUE(dlg.isVisible());
             EXPECT_EQ(shown(dlg.InvoiceSAPFrame, 1), QStringList({"INV-BOOK", "INV-SER"}));
             Scripted().ClearRequests();
             // The failed save put INV-SER back in the list, so it has to be deleted again. CRD2
             // is still in the credit list and must not be added twice: the second save stores it
             // as it stands.
             TListDriver(dlg.InvoiceSAPFrame->Codes->Grid).Select({1});
             dlg.InvoiceSAPFrame->DeleteButton->click();
             dlg.SaveButton->click();
             EXPECT_TRUE(Scripted().Messages().isEmpty());
             EXPECT_EQ(invoiceCodes(),
                       QStringList({"1|INV-BOOK|Book invoices|1|1", "3|INV-X|Other institution|1|2"}));
             EXPECT_EQ(Rows("select SAP_CODE from CREDIT_SAP order by 1"), QStringList({"CRD", "CRD2"}));
           }});
}

} // namespace
