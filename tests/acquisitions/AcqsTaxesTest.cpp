/*
 * Drives the taxes dialog through its own controls against the demo database, then compares what
 * the tree shows with what the tables hold. A test hands open() a callback that edits rows by
 * index and saves or cancels; the stored state is mostly read back with taxes(), toggle() or a
 * query once the callback has returned. Replies to message boxes are queued before the click that
 * raises them, and the recorded requests are cleared before a later step counts messages again.
 * Demo rows stand in name order, Import duty 0, Reduced VAT 1 and VAT 2, while an added tax goes
 * to the end, so a removal shifts the indexes used after it.
 */
#include "acquisitions/AcqsTaxes.h"
#include "core/DialogTexts.h"
#include "core/ListPane.h"
#include "core/MainDataModule.h"
#include "core/NodeKeys.h"
#include "platform/oracle/Session.h"
#include "platform/rtl/Beep.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Components.h"
#include "platform/ui/VirtualTree.h"
#include "tests/acquisitions/DefaultRowList.h"
#include "tests/support/db/FaultSweep.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QCheckBox>
#include <gtest/gtest.h>

namespace {

using testsupport::Scripted;
using testsupport::TListDriver;

// Positions of the columns in the tree and in SetCell. They are passed as plain indexes, so their
// order has to follow the dialog's columns.
enum { defaultColumn, descriptionColumn, ediColumn, fiscalYearColumn, accountColumn, percentColumn };

// The message texts are compared whole, so the two blanks after the hyphen matter.
const QString blankText =
    QStringLiteral("There is at least one invalid entry -  blank fields are not allowed.");
const QString duplicateText = QStringLiteral("Duplicate entries are not allowed.");
const QString noDefaultText = QStringLiteral("A default tax must be selected.");
const QString inUseText =
    QStringLiteral("The selected record cannot be deleted because it is in use by the system.");

// The demo institution uses taxes (toggle 10056): Import duty (2.25, fixed), Reduced VAT (7.5, no
// account) and VAT (19, the default, charged to the 2026 account Reserve).
class AcqsTaxesTest : public TDemoMainWindowTest {
protected:
  void SetUp() override { connectAdmin(); }
  // FormatSettings is global. The percent test sets a decimal comma, and without this reset a
  // later test's "12.125" would be read under it.
  void TearDown() override { FormatSettings = TFormatSettings(); }

  void open(const std::function<void(TAcqsTaxesDlg &)> &drive)
  {
    Open<TAcqsTaxesDlg>(NodeKey::AcqTaxes, drive);
  }

  // One text per stored row in TAX_ID order, fields joined by a bar and a null written as NULL, as
  // in "13|1|Import duty|IMP|2.25|0|0|0|NULL". There is no filter on the institution or the
  // deleted flag, so a stray write to another row shows up too.
  QStringList taxes() const
  {
    return Rows("select TAX_ID, INSTITUTION_ID, TAX_NAME, EDI_TAX_ID, TAX_PERCENT, IS_DEFAULT, DELETED, "
                "DELETION_ALLOWED, INTERNAL_ACCT_ID from INVOICE_TAX_TYPE order by 1");
  }
  // The stored switch of institution 1: "1" for on, "0" for off, and an empty list when the row
  // does not exist.
  QStringList toggle() const
  {
    return Rows("select TOGGLE_VALUE from SYSTEM_TOGGLE where PARAMETER_ID = 10056 and INSTITUTION_ID = 1");
  }

  // The texts of one column from top to bottom. Callers pick a row with value(), which gives an
  // empty text for a missing row instead of failing hard.
  static QStringList shown(TAcqsTaxesDlg &dlg, int column = descriptionColumn)
  {
    return TListDriver(dlg.TaxTypeTree).Column(column);
  }
  // Built anew for each call from the dialog's controls, so a caller can chain one action on it
  // and need not keep it.
  static acqtest::TDefaultRowList list(TAcqsTaxesDlg &dlg)
  {
    return {dlg.TaxTypeTree, dlg.Taxes, dlg.AddBtn, dlg.DeleteBtn, descriptionColumn};
  }
};

TEST_F(AcqsTaxesTest, TheNodeOpensTheInstitutionsTaxesWithTheirYearsAccountsRatesAndTheSwitch)
{
  // Tax 20 is flagged deleted and charged to account 10, which belongs to the year 2025; tax 21
  // belongs to institution 2 and must stay out of the list.
  exec("insert into INVOICE_TAX_TYPE (TAX_ID, INSTITUTION_ID, TAX_NAME, TAX_PERCENT, IS_DEFAULT, DELETED, "
       "INTERNAL_ACCT_ID) values (20, 1, 'Old levy', 1, 0, 1, 10)");
  exec("insert into INVOICE_TAX_TYPE (TAX_ID, INSTITUTION_ID, TAX_NAME, TAX_PERCENT) values (21, 2, "
       "'Elsewhere', 3)");
  open([](TAcqsTaxesDlg &dlg) {
    EXPECT_EQ(dlg.Caption(), "Taxes - Quarnell Demo Library");
    EXPECT_TRUE(dlg.TaxesCheckBox->isChecked());
    // Only the start is compared, because the time that follows differs from run to run.
    EXPECT_TRUE(dlg.StatusBar->SimpleText().startsWith("Last modified at "))
        << dlg.StatusBar->SimpleText().toStdString();
    EXPECT_EQ(shown(dlg), QStringList({"Import duty", "Old levy", "Reduced VAT", "VAT"}))
        << "deleted taxes too, of this institution only";
    EXPECT_EQ(shown(dlg, ediColumn), QStringList({"IMP", "", "VATR", "VAT"}));
    // A tax whose account lies in a disabled year names the year and no account.
    EXPECT_EQ(shown(dlg, fiscalYearColumn), QStringList({"NONE", "2025", "NONE", "2026"}));
    EXPECT_EQ(shown(dlg, accountColumn), QStringList({"NONE", "", "NONE", "Reserve"}));
    EXPECT_EQ(shown(dlg, percentColumn), QStringList({"2.25", "1", "7.5", "19"}));
    // Old levy sorts in at row 1 and pushes VAT, the default, from row 2 to row 3.
    EXPECT_EQ(dlg.TaxTypeTree->CheckState(TListDriver(dlg.TaxTypeTree).Node(3)), csCheckedNormal);
  });
}

TEST_F(AcqsTaxesTest, WithoutTheSwitchRowTheBoxIsUntickedNotSetAndSaveCreatesTheRow)
{
  exec("delete from SYSTEM_TOGGLE where PARAMETER_ID = 10056");
  open([](TAcqsTaxesDlg &dlg) {
    EXPECT_FALSE(dlg.TaxesCheckBox->isChecked());
    EXPECT_EQ(dlg.StatusBar->SimpleText(), "NOT SET!");
    // Nothing was edited, yet the save still has to write the missing row, with the 0 of the
    // unticked box.
    dlg.SaveButton->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(toggle(), QStringList({"0"}));
}

// Mixes a stored tax deleted, a new one filled in, a new one dropped again, a moved default and
// the switch, so that one save has to carry them all.
TEST_F(AcqsTaxesTest, SaveCommitsTheSwitchTheTaxesAndTheDeletesTogether)
{
  open([](TAcqsTaxesDlg &dlg) {
    list(dlg).Remove(1);
    EXPECT_EQ(shown(dlg), QStringList({"Import duty", "VAT"}));
    list(dlg).Add("Customs");
    // With Reduced VAT gone, Import duty is row 0 and VAT row 1, so Customs was added as row 2.
    dlg.Taxes->SetCell(2, ediColumn, "CUS");
    dlg.Taxes->SetCell(2, percentColumn, "12.125");
    // The year goes first: a tax without a year is offered no account but NONE, and choosing a
    // year clears the account.
    EXPECT_TRUE(TListDriver(dlg.TaxTypeTree).Choose(2, fiscalYearColumn, "2026"));
    EXPECT_TRUE(TListDriver(dlg.TaxTypeTree).Choose(2, accountColumn, "Serials"));
    list(dlg).Add("Gone again");
    list(dlg).Remove(3);
    // Moving the default to Customs also takes it from VAT, which is why tax 11 is expected with 0
    // in its default field.
    list(dlg).MakeDefault(2);
    dlg.TaxesCheckBox->setChecked(false);
    dlg.SaveButton->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  // Tax 12 is gone as a row, not merely flagged. Customs got the id 100 and account 23, and its
  // rate kept all three decimals.
  EXPECT_EQ(taxes(), QStringList({"11|1|VAT|VAT|19|0|0|1|24", "13|1|Import duty|IMP|2.25|0|0|0|NULL",
                                  "100|1|Customs|CUS|12.125|1|0|1|23"}))
      << "the reduced rate deleted; a tax added and deleted never stored";
  EXPECT_EQ(toggle(), QStringList({"0"}));
}

// The delete statement already runs when the button is clicked, as the refused deletes below show,
// so leaving without saving has to take it back.
TEST_F(AcqsTaxesTest, CancelUndoesADeleteAndWritesNothing)
{
  const QStringList before = taxes();
  open([](TAcqsTaxesDlg &dlg) {
    list(dlg).Remove(1);
    EXPECT_EQ(dlg.Taxes->RowCount(), 2);
    dlg.TaxesCheckBox->setChecked(false);
    Scripted().AnswerMessage(mrYes); // exit without saving
    dlg.CancelButton->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(taxes(), before);
  EXPECT_EQ(toggle(), QStringList({"1"}));
}

TEST_F(AcqsTaxesTest, AFixedTaxStaysSilentlyAndARefusedDeleteIsToldWithItsReason)
{
  open([](TAcqsTaxesDlg &dlg) {
    // Import duty has DELETION_ALLOWED 0, so its row stays and no message appears.
    list(dlg).Remove(0);
    EXPECT_TRUE(Scripted().Messages().isEmpty());
    EXPECT_EQ(dlg.Taxes->RowCount(), 3);
    // Oracle's 2292 means that child records still refer to the row, which gets the message about
    // use; 4091, a table that is changing, stands for other errors and gets the general text.
    const struct {
      int code;
      QString told;
    } cases[] = {{2292, inUseText}, {4091, "The database was not updated."}};
    for (const auto &c : cases) {
      SCOPED_TRACE(c.code);
      TListDriver(dlg.TaxTypeTree).Select({1});
      // The count starts again here so that fault 1 strikes the first statement the delete click
      // runs, not one counted earlier.
      MainDM->MainSession->ResetExecutionCount();
      MainDM->MainSession->InjectFault(1, c.code);
      Scripted().AnswerMessage(mrOk);
      dlg.DeleteBtn->click();
      // Takes the fault away again, so that the next statements run normally.
      MainDM->MainSession->InjectFault(0, 0);
      // An assertion that stops the callback, because the next lines index the first message.
      ASSERT_EQ(Scripted().Messages().size(), 1);
      EXPECT_EQ(Scripted().Messages()[0], c.told);
      EXPECT_EQ(Scripted().Requests(testsupport::Request::Message)[0].type, mtError);
      Scripted().ClearRequests();
      EXPECT_EQ(shown(dlg), QStringList({"Import duty", "Reduced VAT", "VAT"}));
    }
  });
  EXPECT_EQ(Rows("select count(*) from INVOICE_TAX_TYPE"), QStringList({"3"}));
}

TEST_F(AcqsTaxesTest, ThePercentIsReadInTheLocalesFormatAndANonNumberIsToldAndLeftAsItWas)
{
  open([](TAcqsTaxesDlg &dlg) {
    // SetCell hands the text over without opening an editor, so these steps test the parsing
    // alone.
    dlg.Taxes->SetCell(1, percentColumn, "250.125");
    EXPECT_EQ(shown(dlg, percentColumn).value(1), "250.125") << "decimals kept, no bound of 100";
    Scripted().AnswerMessage(mrOk);
    // With a point as decimal separator the comma makes the text no number, and the cell must keep
    // 250.125 instead of falling to 0 or 7.
    dlg.Taxes->SetCell(1, percentColumn, "7,5");
    EXPECT_EQ(Scripted().Messages(), QStringList({"'7,5' is not a valid floating point value"}));
    EXPECT_EQ(Scripted().Requests(testsupport::Request::Message)[0].type, mtError);
    Scripted().ClearRequests();
    EXPECT_EQ(shown(dlg, percentColumn).value(1), "250.125");
    // From here the comma is the separator: "7,25" is accepted and shown with its comma, while the
    // database gets the number 7.25.
    FormatSettings.DecimalSeparator = u',';
    dlg.Taxes->SetCell(1, percentColumn, "7,25");
    EXPECT_EQ(shown(dlg, percentColumn).value(1), "7,25");
    dlg.SaveButton->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(Rows("select TAX_PERCENT from INVOICE_TAX_TYPE where TAX_ID = 12"), QStringList({"7.25"}));
}

// The column keeps four decimals: a percent typed with more is refused as typed, the editor open
// with it, rather than stored rounded without a word.
TEST_F(AcqsTaxesTest, APercentOfMoreDecimalsThanItsColumnKeepsIsRefusedAsTyped)
{
  open([](TAcqsTaxesDlg &dlg) {
    Scripted().AnswerMessage(mrOk);
    // Five decimals, one too many. Type reports false because the editor did not accept the text.
    EXPECT_FALSE(TListDriver(dlg.TaxTypeTree).Type(1, percentColumn, "7.12346"));
    EXPECT_EQ(Scripted().Messages(), QStringList({"Percent takes at most 4 decimals."}));
    EXPECT_EQ(TListDriver(dlg.TaxTypeTree).EditorText(), "7.12346");
    // Leaves the refused text behind, after which the cell shows its old 7.5 again.
    dlg.TaxTypeTree->CancelEditNode();
    EXPECT_EQ(shown(dlg, percentColumn).value(1), "7.5");
    Scripted().ClearRequests();
    Scripted().AnswerMessage(mrOk);
    // 1e-5 is 0.00001 and needs five decimals although the text has no decimal point, so the check
    // has to go by the value and not by counting typed digits.
    dlg.Taxes->SetCell(1, percentColumn, "1e-5");
    EXPECT_EQ(Scripted().Messages(), QStringList({"Percent takes at most 4 decimals."}));
    dlg.TaxTypeTree->CancelEditNode();
    Scripted().ClearRequests();
    // Five digits are typed, but the last is a zero. The value 7.1234 fits the column and is
    // accepted.
    EXPECT_TRUE(TListDriver(dlg.TaxTypeTree).Type(1, percentColumn, "7.12340"));
    dlg.SaveButton->click();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_TRUE(Scripted().Messages().isEmpty());
  });
  EXPECT_EQ(Rows("select TAX_PERCENT from INVOICE_TAX_TYPE where TAX_ID = 12"), QStringList({"7.1234"}));
}

TEST_F(AcqsTaxesTest, AddIsRefusedWhileADescriptionIsBlankAndANewTaxIsTheDefaultTax)
{
  open([](TAcqsTaxesDlg &dlg) {
    dlg.AddBtn->click();
    // The new tax is row 3, after the three demo taxes, and its description is opened for editing
    // at once.
    EXPECT_EQ(shown(dlg).value(3), "Default Tax");
    EXPECT_EQ(TListDriver(dlg.TaxTypeTree).EditedColumn(), int(descriptionColumn));
    EXPECT_EQ(shown(dlg, fiscalYearColumn).value(3), "NONE");
    EXPECT_EQ(shown(dlg, percentColumn).value(3), "0");
    dlg.TaxTypeTree->CancelEditNode();
    // Two blanks count as an empty description, so the next add has to be refused.
    dlg.Taxes->SetCell(3, descriptionColumn, "  ");
    Scripted().AnswerMessage(mrOk);
    // Created just before the click, so that it counts the beep of this refusal only.
    TBeepCounter beeps;
    dlg.AddBtn->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({blankText}));
    EXPECT_EQ(beeps.Count(), 1);
    EXPECT_EQ(dlg.Taxes->RowCount(), 4);
    // The refusal adds no row and puts the editor on the blank description at row 3.
    EXPECT_EQ(TListDriver(dlg.TaxTypeTree).EditedRow(), 3);
  });
}

// Validation stops at the first fault; the dialog stays open with its edits and nothing is written,
// the switch neither.
TEST_F(AcqsTaxesTest, SaveChecksDuplicatesThenBlanksThenTheDefault)
{
  // An empty told means that the save must succeed; otherwise it holds the single message
  // expected. The first two cases show that descriptions are compared exactly: "vat" and "VAT "
  // are both accepted beside "VAT".
  const struct {
    const char *name;
    std::function<void(TAcqsTaxesDlg &)> edit;
    QStringList told;
  } cases[] = {
      {"differing in case", [](auto &dlg) { list(dlg).Add("vat"); }, {}},
      {"differing in blanks", [](auto &dlg) { list(dlg).Add("VAT "); }, {}},
      {"the same twice", [](auto &dlg) { list(dlg).Add("VAT"); }, {duplicateText}},
      {"a duplicate before a blank",
       [](auto &dlg) {
         // Both faults are present, a second VAT at the end and a blank at row 0. Only the
         // duplicate is told, although the blank stands higher in the list.
         list(dlg).Add("VAT");
         dlg.Taxes->SetCell(0, descriptionColumn, " ");
       },
       {duplicateText}},
      {"a blank description", [](auto &dlg) { list(dlg).Add(" "); }, {blankText}},
      {"no default", [](auto &dlg) { list(dlg).Remove(2); }, {noDefaultText}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // The accepted cases store their extra tax, so each case starts from a fresh database.
    reconnectToFreshDatabase();
    const QStringList before = taxes();
    open([&](TAcqsTaxesDlg &dlg) {
      c.edit(dlg);
      dlg.TaxesCheckBox->setChecked(false);
      // A reply is queued only where a message is expected, so no unused one is left over for a
      // later box.
      if (!c.told.isEmpty())
        Scripted().AnswerMessage(mrOk);
      TBeepCounter beeps;
      dlg.SaveButton->click();
      EXPECT_EQ(Scripted().Messages(), c.told);
      EXPECT_EQ(beeps.Count(), int(c.told.size()));
      EXPECT_EQ(dlg.isVisible(), !c.told.isEmpty());
      if (!c.told.isEmpty()) {
        // The box keeps the refused edit while the stored switch is still 1, which shows that the
        // switch was not written ahead of the check.
        EXPECT_FALSE(dlg.TaxesCheckBox->isChecked());
        EXPECT_EQ(toggle(), QStringList({"1"}));
        Scripted().AnswerMessage(mrYes); // exit without saving the refused edits
        dlg.CancelButton->click();
        EXPECT_FALSE(dlg.isVisible());
      }
      Scripted().ClearRequests();
    });
    // Accepted cases are left out, because their added tax makes the rows differ from before.
    if (!c.told.isEmpty()) {
      EXPECT_EQ(taxes(), before);
    }
  }
}

TEST_F(AcqsTaxesTest, AListWhoseEveryTaxWasDeletedSavesWithoutADefault)
{
  // Import duty would otherwise refuse its deletion and the list could not be emptied.
  exec("update INVOICE_TAX_TYPE set DELETION_ALLOWED = 1");
  open([](TAcqsTaxesDlg &dlg) {
    // The rows below move up after each removal, so the next one to delete is at row 0 again. The
    // empty list then saves, while a list with taxes but no default is refused.
    for (int i = 0; i < 3; ++i)
      list(dlg).Remove(0);
    EXPECT_EQ(dlg.Taxes->RowCount(), 0);
    dlg.SaveButton->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_TRUE(taxes().isEmpty());
}

TEST_F(AcqsTaxesTest, TheYearOffersEnabledYearsAndNoneAndAChosenYearClearsTheAccount)
{
  open([](TAcqsTaxesDlg &dlg) {
    // The choice reads "None" while the cell shows "NONE". Accounts are offered without regard to
    // case, with "children's books" between "Adult Books" and "Reserve".
    EXPECT_EQ(list(dlg).Choices(2, fiscalYearColumn), QStringList({"2026", "None"}));
    EXPECT_EQ(list(dlg).Choices(2, accountColumn),
              QStringList({"Adult Books", "children's books", "Reserve", "Serials"}));
    EXPECT_EQ(list(dlg).Choices(1, accountColumn), QStringList({"NONE"})) << "a tax without a year";
    EXPECT_FALSE(TListDriver(dlg.TaxTypeTree).Choose(2, accountColumn, "NONE"));
    EXPECT_EQ(shown(dlg, accountColumn).value(2), "Reserve") << "NONE changes nothing";
    // Choosing the year already shown must not count as a change, or it would clear the account.
    EXPECT_TRUE(TListDriver(dlg.TaxTypeTree).Choose(2, fiscalYearColumn, "2026"));
    EXPECT_EQ(shown(dlg, accountColumn).value(2), "Reserve") << "the year shown chosen again changes nothing";
    EXPECT_TRUE(TListDriver(dlg.TaxTypeTree).Choose(2, fiscalYearColumn, "None"));
    EXPECT_EQ(shown(dlg, fiscalYearColumn).value(2), "NONE");
    EXPECT_EQ(shown(dlg, accountColumn).value(2), "NONE");
    // The account was cleared together with the year. Going back to 2026 does not bring Reserve
    // back; it has to be chosen again.
    EXPECT_TRUE(TListDriver(dlg.TaxTypeTree).Choose(2, fiscalYearColumn, "2026"));
    EXPECT_EQ(shown(dlg, fiscalYearColumn).value(2), "2026");
    EXPECT_EQ(shown(dlg, accountColumn).value(2), "NONE");
    EXPECT_TRUE(TListDriver(dlg.TaxTypeTree).Choose(2, accountColumn, "Adult Books"));
    EXPECT_EQ(shown(dlg, accountColumn).value(2), "Adult Books");
    EXPECT_TRUE(TListDriver(dlg.TaxTypeTree).Choose(2, fiscalYearColumn, "None"));
    EXPECT_EQ(shown(dlg, fiscalYearColumn).value(2), "NONE");
    EXPECT_EQ(shown(dlg, accountColumn).value(2), "NONE");
    dlg.SaveButton->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  // Without a year there is no account either, so the column is stored as null.
  EXPECT_EQ(Rows("select INTERNAL_ACCT_ID from INVOICE_TAX_TYPE where TAX_ID = 11"), QStringList({"NULL"}));
}

// Two administrators: the other one changes a rate this dialog never touched. This one's save is
// refused without reverting it, the dialog shows the taxes as stored, and the next save goes through.
TEST_F(AcqsTaxesTest, ARateAnotherWorkstationChangedIsNotRevertedBySave)
{
  open([&](TAcqsTaxesDlg &dlg) {
    // This edit is on VAT, tax 11, while the other administrator changes Import duty, tax 13. The
    // save is refused although the two touch different rows.
    dlg.Taxes->SetCell(2, ediColumn, "V19");
    exec("update INVOICE_TAX_TYPE set TAX_PERCENT = 3 where TAX_ID = 13");
    // Taken after the other change, so comparing with it later catches a partial write as well as
    // a reverted rate.
    const QStringList changed = taxes();
    Scripted().AnswerMessage(mrOk);
    dlg.SaveButton->click();
    EXPECT_EQ(Scripted().Messages(), QStringList{DialogText::ChangedElsewhere});
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(taxes(), changed) << "nothing written";
    EXPECT_EQ(shown(dlg, percentColumn), QStringList({"3", "7.5", "19"}));
    EXPECT_EQ(shown(dlg, ediColumn), QStringList({"IMP", "VATR", "VAT"}));
    // The refused save reloaded the list and dropped the first edit, as the row shows "VAT" again,
    // so it is typed anew.
    dlg.Taxes->SetCell(2, ediColumn, "V19");
    dlg.SaveButton->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  // Both changes survive: rate 3 on tax 13 from the other side and V19 on tax 11 from this one.
  EXPECT_EQ(Rows("select TAX_ID, TAX_PERCENT, EDI_TAX_ID from INVOICE_TAX_TYPE order by 1"),
            QStringList({"11|19|V19", "12|7.5|VATR", "13|3|IMP"}));
}

TEST_F(AcqsTaxesTest, AFailedSaveIsUndoneToldAndKeepsTheDialogOpenWithItsEdits)
{
  testsupport::SweepListSave<TAcqsTaxesDlg>(
      FPath, {.OpenFresh =
                  [&](const std::function<void(TAcqsTaxesDlg &)> &drive) {
                    // Every opening starts from the three demo taxes, so row 1 in the edits below
                    // is Reduced VAT.
                    reconnectToFreshDatabase();
                    open(drive);
                  },
              .Edit =
                  [](TAcqsTaxesDlg &dlg) {
                    list(dlg).Remove(1);
                    list(dlg).Add("Customs");
                    dlg.Taxes->SetCell(2, percentColumn, "4.5");
                    list(dlg).MakeDefault(2);
                    dlg.TaxesCheckBox->setChecked(false);
                  },
              .Save = [](TAcqsTaxesDlg &dlg) { dlg.SaveButton->click(); },
              .After =
                  [](TAcqsTaxesDlg &dlg, const testsupport::TFaultPoint &point) {
                    // A point without a number, and Oracle's 3113 for a lost connection, are
                    // exempt from the checks that follow.
                    if (!point.Number || point.ErrorCode == 3113)
                      return;
                    EXPECT_EQ(Scripted().Messages(), QStringList({DialogText::SaveFailed}));
                    EXPECT_TRUE(dlg.isVisible());
                    EXPECT_FALSE(dlg.TaxesCheckBox->isChecked());
                    // The failed save undid the delete as well, so Reduced VAT is back and Customs
                    // has moved from row 2 to row 3. Its rate and its default mark must have moved
                    // with it.
                    EXPECT_EQ(shown(dlg), QStringList({"Import duty", "Reduced VAT", "VAT", "Customs"}));
                    EXPECT_EQ(shown(dlg, percentColumn).value(3), "4.5");
                    EXPECT_EQ(dlg.TaxTypeTree->CheckState(TListDriver(dlg.TaxTypeTree).Node(3)),
                              csCheckedNormal);
                  }});
}

} // namespace
