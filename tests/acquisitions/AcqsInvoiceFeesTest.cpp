/*
 * Drives the invoice line item and header fee dialogs as a user would, then compares what is
 * displayed and what INVOICE_FEE_TYPE holds with expected rows. A test opens a dialog through
 * openLineFees or openHeaderFees and passes a lambda that edits and then saves or cancels. Row
 * edits go through list(), displayed text comes back through shown(), and fees() reads the stored
 * rows outside the lambda. An answer to a message box is queued in Scripted() before the click
 * that raises the box. The two failure tests hand their open, edit, save and check steps to
 * SweepListSave.
 */
#include "acquisitions/AcqsInvoiceFees.h"
#include "components/DruxCurrencyEdit.h"
#include "components/EditLinks.h"
#include "core/DialogTexts.h"
#include "core/NodeKeys.h"
#include "platform/rtl/Beep.h"
#include "platform/ui/Components.h"
#include "platform/ui/Forms.h"
#include "platform/ui/VirtualTree.h"
#include "tests/acquisitions/DefaultRowList.h"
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

// The values are column positions counted from 0 and index the tree directly, so their order has
// to follow the tree's columns: descriptionColumn is 1 and accountColumn is 3.
enum { defaultColumn, descriptionColumn, fiscalYearColumn, accountColumn };

// The dialogs' messages are compared with these texts in full, so a change of wording in a dialog
// has to be repeated here.
const QString blankText = QStringLiteral("Invalid entry. Value must not be empty.");
const QString duplicateText = QStringLiteral("Duplicate entries are not allowed.");
const QString noDefaultText = QStringLiteral("Please select a default line item fee.");

// The demo institution's line-item fees are Handling (fixed), Rush order and Shipping (the
// default); its header fees Freight (charged to the 2026 account Serials) and Service charge
// (fixed, no account).
class AcqsInvoiceFeesTest : public TDemoMainWindowTest {
protected:
  void SetUp() override { connectAdmin(); }

  void openLineFees(const std::function<void(TAcqsInvoiceLineItemFeesDlg &)> &drive)
  {
    Open<TAcqsInvoiceLineItemFeesDlg>(NodeKey::AcqInvoiceLineItemFees, NodeKey::AcqInvoiceLineItemFees,
                                      drive);
  }
  void openHeaderFees(const std::function<void(TAcqsInvoiceHeaderFeesDlg &)> &drive)
  {
    Open<TAcqsInvoiceHeaderFeesDlg>(NodeKey::AcqInvoiceHeaderFees, NodeKey::AcqInvoiceHeaderFees, drive);
  }

  // Returns one string per row, for line item fees (0) or header fees (1), in id order, which need
  // not be the order on screen. Deleted fees and those of other institutions are included.
  // "1|Shipping|0|0|1|NULL" reads as id 1, not the default, not deleted, deletion allowed, no
  // account.
  QStringList fees(int headerFee) const
  {
    return Rows(QStringLiteral("select INTERNAL_FEE_ID, DESCRIPTION, IS_DEFAULT, DELETED, DELETION_ALLOWED, "
                               "INTERNAL_ACCT_ID from INVOICE_FEE_TYPE where IS_HEADER_FEE = %1 order by 1")
                    .arg(headerFee));
  }

  static QStringList shown(TAcqsInvoiceFeesDlg &dlg, int column = descriptionColumn)
  {
    return TListDriver(dlg.FeeTree).Column(column);
  }
  // Built anew for each call, so a row number means the list as it stands at that moment: after
  // Remove(1), the former row 2 is row 1.
  static acqtest::TDefaultRowList list(TAcqsInvoiceFeesDlg &dlg)
  {
    return {dlg.FeeTree, dlg.Fees, dlg.AddBtn, dlg.DeleteBtn, descriptionColumn};
  }
};

TEST_F(AcqsInvoiceFeesTest, TheLineItemNodeOpensTheInstitutionsLineItemFeesOnly)
{
  // Neither inserted row may be listed: fee 50 belongs to institution 2, and fee 51 belongs to
  // this institution but is already deleted.
  exec("insert into INVOICE_FEE_TYPE (INTERNAL_FEE_ID, IS_HEADER_FEE, INSTITUTION_ID, DESCRIPTION, DELETED) "
       "values (50, 0, 2, 'Elsewhere', 0)");
  exec("insert into INVOICE_FEE_TYPE (INTERNAL_FEE_ID, IS_HEADER_FEE, INSTITUTION_ID, DESCRIPTION, DELETED) "
       "values (51, 0, 1, 'Gone', 1)");
  openLineFees([](TAcqsInvoiceLineItemFeesDlg &dlg) {
    EXPECT_EQ(dlg.Caption(), "Invoice Line Item Fees - Quarnell Demo Library");
    EXPECT_EQ(shown(dlg), QStringList({"Handling", "Rush order", "Shipping"}));
    EXPECT_EQ(dlg.FeeTree->CheckState(TListDriver(dlg.FeeTree).Node(2)), csCheckedNormal);
    EXPECT_EQ(dlg.StatusBar->SimpleText(), "");
  });
}

TEST_F(AcqsInvoiceFeesTest, SaveWritesEveryFeeTheDeletedOnesMarkedAndMovesTheDefault)
{
  openLineFees([](TAcqsInvoiceLineItemFeesDlg &dlg) {
    list(dlg).Remove(0); // fixed: it stays
    // The line item dialog ignores the attempt silently, whereas the header dialog answers it with
    // an error message.
    EXPECT_TRUE(Scripted().Messages().isEmpty());
    // Rush order leaves row 1, so Postage lands in row 2 and "Gone again" in row 3, where
    // Remove(3) takes it off. MakeDefault(2) below therefore means Postage.
    list(dlg).Remove(1);
    list(dlg).Add("Postage");
    list(dlg).Add("Gone again");
    list(dlg).Remove(3);
    EXPECT_EQ(shown(dlg), QStringList({"Handling", "Shipping", "Postage"}));
    list(dlg).MakeDefault(2);
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  const QStringList stored = fees(0);
  // Three demo fees plus two added ones. The assertion ends the test on a wrong count, because the
  // indexing below would otherwise run past the list.
  ASSERT_EQ(stored.size(), 5);
  EXPECT_EQ(stored.mid(0, 3),
            QStringList({"1|Shipping|0|0|1|NULL", "2|Handling|0|0|0|NULL", "3|Rush order|0|1|1|NULL"}));
  // The ids of new rows are left out of the comparison; the leading bar still ensures that the
  // whole description is matched.
  EXPECT_TRUE(stored[3].endsWith("|Postage|1|0|1|NULL"));
  EXPECT_TRUE(stored[4].endsWith("|Gone again|0|1|1|NULL")) << "added and deleted: stored deleted";
}

TEST_F(AcqsInvoiceFeesTest, CancelWritesNothing)
{
  const QStringList before = fees(0);
  openLineFees([](TAcqsInvoiceLineItemFeesDlg &dlg) {
    list(dlg).Remove(1);
    list(dlg).Add("Postage");
    Scripted().AnswerMessage(mrYes); // exit without saving
    dlg.CancelBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  // Whole rows are compared, so neither a deletion mark on Rush order nor a Postage row may have
  // reached the table.
  EXPECT_EQ(fees(0), before);
}

TEST_F(AcqsInvoiceFeesTest, AddIsRefusedWhileADescriptionIsBlank)
{
  openLineFees([](TAcqsInvoiceLineItemFeesDlg &dlg) {
    // Two spaces count as blank. The new fee is row 3, the fourth, so the refused second Add
    // leaves the count at 4 and puts the editor back on that row's description.
    list(dlg).Add("  ");
    Scripted().AnswerMessage(mrOk);
    TBeepCounter beeps;
    dlg.AddBtn->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({blankText}));
    EXPECT_EQ(beeps.Count(), 1);
    EXPECT_EQ(dlg.Fees->RowCount(), 4);
    EXPECT_EQ(TListDriver(dlg.FeeTree).EditedRow(), 3);
    EXPECT_EQ(TListDriver(dlg.FeeTree).EditedColumn(), int(descriptionColumn));
  });
}

TEST_F(AcqsInvoiceFeesTest, LineItemSaveChecksDuplicatesThenBlanksThenTheDefault)
{
  // Each case makes one edit and lists the messages Save must give; an empty list means that the
  // save goes through. Duplicates are matched exactly, so "shipping" and "Shipping " are both
  // accepted beside "Shipping".
  const struct {
    const char *name;
    std::function<void(TAcqsInvoiceLineItemFeesDlg &)> edit;
    QStringList told;
  } cases[] = {
      {"differing in case", [](auto &dlg) { list(dlg).Add("shipping"); }, {}},
      {"differing in blanks", [](auto &dlg) { list(dlg).Add("Shipping "); }, {}},
      {"the same twice", [](auto &dlg) { list(dlg).Add("Shipping"); }, {duplicateText}},
      {"the same as a fee deleted here",
       [](auto &dlg) {
         // Deleting Rush order takes it off the list, but its description still takes part in the
         // duplicate check, so the same name cannot be added again before saving.
         list(dlg).Remove(1);
         list(dlg).Add("Rush order");
       },
       {duplicateText}},
      {"a blank description", [](auto &dlg) { list(dlg).Add(" "); }, {blankText}},
      {"no default", [](auto &dlg) { list(dlg).Remove(2); }, {noDefaultText}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // The accepted cases really write to the table, so each case starts from a fresh database, and
    // the stored rows are read after the reconnect.
    reconnectToFreshDatabase();
    const QStringList before = fees(0);
    openLineFees([&](TAcqsInvoiceLineItemFeesDlg &dlg) {
      c.edit(dlg);
      if (!c.told.isEmpty())
        Scripted().AnswerMessage(mrOk);
      TBeepCounter beeps;
      dlg.SaveBtn->click();
      EXPECT_EQ(Scripted().Messages(), c.told);
      EXPECT_EQ(beeps.Count(), int(c.told.size()));
      // A refused save leaves the dialog open and an accepted one closes it, so visibility must
      // agree with whether a message was expected.
      EXPECT_EQ(dlg.isVisible(), !c.told.isEmpty());
      Scripted().ClearRequests();
    });
    if (!c.told.isEmpty()) {
      EXPECT_EQ(fees(0), before);
    }
  }
}

TEST_F(AcqsInvoiceFeesTest, AListWhoseEveryFeeWasDeletedSavesWithoutADefault)
{
  // Handling is fixed in the demo data and would stay; lifting that lets the list become empty.
  exec("update INVOICE_FEE_TYPE set DELETION_ALLOWED = 1");
  openLineFees([](TAcqsInvoiceLineItemFeesDlg &dlg) {
    // The rows below move up after each removal, so row 0 is removed three times.
    for (int i = 0; i < 3; ++i)
      list(dlg).Remove(0);
    // The count covers the fees still listed, yet Save marks the three removed ones as deleted. No
    // default is demanded here, unlike the case above where two fees remain.
    EXPECT_EQ(dlg.Fees->RowCount(), 0);
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(Rows("select DELETED from INVOICE_FEE_TYPE where IS_HEADER_FEE = 0"),
            QStringList({"1", "1", "1"}));
}

TEST_F(AcqsInvoiceFeesTest, AFailedLineItemSaveIsUndoneToldAndKeepsTheDialogOpen)
{
  testsupport::SweepListSave<TAcqsInvoiceLineItemFeesDlg>(
      FPath, {.OpenFresh =
                  [&](const std::function<void(TAcqsInvoiceLineItemFeesDlg &)> &drive) {
                    // Every opening starts from the demo fees again, which keeps the row numbers
                    // used in Edit valid.
                    reconnectToFreshDatabase();
                    openLineFees(drive);
                  },
              .Edit =
                  [](TAcqsInvoiceLineItemFeesDlg &dlg) {
                    list(dlg).Remove(1);
                    list(dlg).Add("Postage");
                    list(dlg).MakeDefault(2);
                  },
              .Save = [](TAcqsInvoiceLineItemFeesDlg &dlg) { dlg.SaveBtn->click(); },
              .After =
                  [](TAcqsInvoiceLineItemFeesDlg &dlg, const testsupport::TFaultPoint &point) {
                    // The checks below apply only to a fault point with a nonzero number and an
                    // error code other than 3113.
                    if (!point.Number || point.ErrorCode == 3113)
                      return;
                    EXPECT_EQ(Scripted().Messages(), QStringList({DialogText::SaveFailed}));
                    EXPECT_TRUE(dlg.isVisible());
                    EXPECT_EQ(shown(dlg), QStringList({"Handling", "Rush order", "Shipping", "Postage"}));
                    // Postage was made the default as row 2, after Rush order had gone. The undone
                    // save brings Rush order back at row 1, so Postage is now row 3 and must still
                    // be checked.
                    EXPECT_EQ(dlg.FeeTree->CheckState(TListDriver(dlg.FeeTree).Node(3)), csCheckedNormal);
                  }});
}

TEST_F(AcqsInvoiceFeesTest, TheHeaderNodeShowsEachFeesYearAndAccountAndRefusesToDeleteAFixedFee)
{
  openHeaderFees([](TAcqsInvoiceHeaderFeesDlg &dlg) {
    EXPECT_EQ(dlg.Caption(), "Invoice Header Fees");
    EXPECT_EQ(shown(dlg), QStringList({"Freight", "Service charge"}));
    EXPECT_EQ(shown(dlg, fiscalYearColumn), QStringList({"2026", "NONE"}));
    EXPECT_EQ(shown(dlg, accountColumn), QStringList({"Serials", "NONE"}));
    EXPECT_EQ(dlg.StatusBar->SimpleText(), "");
    Scripted().AnswerMessage(mrOk);
    TBeepCounter beeps;
    list(dlg).Remove(1);
    EXPECT_EQ(Scripted().Messages(), QStringList({"Sorry, the selected fee cannot be deleted."}));
    EXPECT_EQ(Scripted().Requests(testsupport::Request::Message)[0].type, mtError);
    EXPECT_EQ(beeps.Count(), 1);
    EXPECT_EQ(dlg.Fees->RowCount(), 2);
  });
}

TEST_F(AcqsInvoiceFeesTest, TheDropDownsOfferEnabledYearsWithAccountsAndTheLeafAccountsOfTheFeesYear)
{
  openHeaderFees([](TAcqsInvoiceHeaderFeesDlg &dlg) {
    EXPECT_EQ(list(dlg).Choices(0, fiscalYearColumn), QStringList({"2026"}));
    // The expected order ignores case: a plain character order would put "children's books" after
    // "Serials".
    EXPECT_EQ(list(dlg).Choices(0, accountColumn),
              QStringList({"Adult Books", "children's books", "Reserve", "Serials"}));
    EXPECT_EQ(list(dlg).Choices(1, accountColumn), QStringList()) << "a fee without a year offers no account";
  });
}

TEST_F(AcqsInvoiceFeesTest, ChoosingAYearClearsTheAccountAndAYearWithoutAccountIsNotKept)
{
  openHeaderFees([](TAcqsInvoiceHeaderFeesDlg &dlg) {
    EXPECT_TRUE(TListDriver(dlg.FeeTree).Choose(0, fiscalYearColumn, "2026"));
    EXPECT_EQ(shown(dlg, accountColumn).value(0), "Serials") << "the year shown chosen again changes nothing";
    // Service charge gets a year but no account. The table row read by fees() has an account id
    // and that stays NULL, so the year is gone when the dialog is opened again.
    EXPECT_TRUE(TListDriver(dlg.FeeTree).Choose(1, fiscalYearColumn, "2026"));
    EXPECT_EQ(shown(dlg, fiscalYearColumn).value(1), "2026");
    EXPECT_EQ(shown(dlg, accountColumn).value(1), "NONE");
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_TRUE(fees(1).value(1).endsWith("|NULL")) << fees(1).value(1).toStdString();
  openHeaderFees([](TAcqsInvoiceHeaderFeesDlg &dlg) {
    EXPECT_EQ(shown(dlg, fiscalYearColumn).value(1), "NONE");
    EXPECT_EQ(shown(dlg, accountColumn).value(1), "NONE");
  });
}

TEST_F(AcqsInvoiceFeesTest, ANewHeaderFeeShowsNoneAndIsStoredWithItsAccount)
{
  openHeaderFees([](TAcqsInvoiceHeaderFeesDlg &dlg) {
    list(dlg).Add("Insurance");
    EXPECT_EQ(shown(dlg, fiscalYearColumn).value(2), "NONE");
    EXPECT_EQ(shown(dlg, accountColumn).value(2), "NONE");
    // The year has to be chosen before the account, since a fee without a year offers no accounts.
    EXPECT_TRUE(TListDriver(dlg.FeeTree).Choose(2, fiscalYearColumn, "2026"));
    EXPECT_TRUE(TListDriver(dlg.FeeTree).Choose(2, accountColumn, "Adult Books"));
    EXPECT_EQ(shown(dlg, accountColumn).value(2), "Adult Books");
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  // The new fee is not the default, not deleted and may be deleted; 22 is the id stored for the
  // chosen account, Adult Books.
  EXPECT_TRUE(fees(1).value(2).endsWith("|Insurance|0|0|1|22"));
}

TEST_F(AcqsInvoiceFeesTest, AnEmptyHeaderListIsNotSet)
{
  exec("delete from INVOICE_FEE_TYPE where IS_HEADER_FEE = 1");
  openHeaderFees(
      [](TAcqsInvoiceHeaderFeesDlg &dlg) { EXPECT_EQ(dlg.StatusBar->SimpleText(), DialogText::NotSet); });
}

TEST_F(AcqsInvoiceFeesTest, AFailedHeaderSaveIsUndoneToldAndKeepsTheDialogOpen)
{
  testsupport::SweepListSave<TAcqsInvoiceHeaderFeesDlg>(
      FPath, {.OpenFresh =
                  [&](const std::function<void(TAcqsInvoiceHeaderFeesDlg &)> &drive) {
                    reconnectToFreshDatabase();
                    openHeaderFees(drive);
                  },
              .Edit =
                  [](TAcqsInvoiceHeaderFeesDlg &dlg) {
                    // With Freight gone, Service charge is row 0 and Insurance is row 1, so the
                    // two choices below belong to Insurance. After the undone save Freight is back
                    // and Insurance is row 2.
                    list(dlg).Remove(0);
                    list(dlg).Add("Insurance");
                    EXPECT_TRUE(TListDriver(dlg.FeeTree).Choose(1, fiscalYearColumn, "2026"));
                    EXPECT_TRUE(TListDriver(dlg.FeeTree).Choose(1, accountColumn, "Serials"));
                  },
              .Save = [](TAcqsInvoiceHeaderFeesDlg &dlg) { dlg.SaveBtn->click(); },
              .After =
                  [](TAcqsInvoiceHeaderFeesDlg &dlg, const testsupport::TFaultPoint &point) {
                    if (!point.Number || point.ErrorCode == 3113)
                      return;
                    EXPECT_EQ(Scripted().Messages(), QStringList({DialogText::SaveFailed}));
                    EXPECT_TRUE(dlg.isVisible());
                    EXPECT_EQ(shown(dlg), QStringList({"Freight", "Service charge", "Insurance"}));
                    EXPECT_EQ(shown(dlg, accountColumn).value(2), "Serials");
                  }});
}

} // namespace
