/*
 * Exercises the setup dialogs for receipts, slips and loan pages, together with the field manager
 * that loads and saves their rows in CIRC_PRINTOUT_CONFIG. The tests drive a dialog through its
 * real controls or call the manager directly, then read the table back as strings in which columns
 * are joined by "|" and a null shows as NULL. Message boxes are answered by a script, so an answer
 * has to be queued before the click that raises the box, and old requests cleared before messages
 * are counted. Later tests inject database faults or change rows behind an open dialog, starting
 * from a fresh database for each case.
 */
#include "core/DialogFactory.h"
#include "core/DialogTexts.h"
#include "core/MainDataModule.h"
#include "core/NodeKeys.h"
#include "patrons/CircPrintoutConfig.h"
#include "patrons/LoanPageSetup.h"
#include "patrons/ReceiptSlipSetup.h"
#include "platform/oracle/Session.h"
#include "platform/ui/Components.h"
#include "tests/support/Printers.h"
#include "tests/support/db/FaultSweep.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using testsupport::Scripted;
using F = TCircPrintoutConfigFields;

// The demo rows: types 0, 1, 2, 4, 6, 7 and 9; the check-out receipt keeps the footer and prints
// the last 4 barcode characters; the check-in receipt leaves its count NULL.
class CircPrintoutsTest : public TDemoMainWindowTest {
protected:
  void SetUp() override
  {
    // Connecting comes first because session() takes its pointer from MainDM. Clearing afterwards
    // makes the messages a test reads its own, not those of the logon.
    connectAdmin();
    Scripted().ClearRequests();
  }

  // Reads the pointer from MainDM on each call, so the fixture keeps no session of its own across
  // reconnectToFreshDatabase.
  TOracleSession *session() const { return MainDM->MainSession; }

  // The type's rows, the given columns joined by "|".
  QStringList row(int type, const QString &columns)
  {
    // An empty list means the type has no row, while a row holding only nulls gives text such as
    // "NULL|NULL". There is no order by, so a test that expects several rows of one type can't
    // rely on their sequence.
    return Rows(QStringLiteral("select %1 from CIRC_PRINTOUT_CONFIG where TYPE = %2").arg(columns).arg(type));
  }
  QStringList types() { return Rows("select TYPE from CIRC_PRINTOUT_CONFIG order by TYPE"); }

  // Finds the control by object name, so renaming a control in a form breaks these tests at run
  // time and not at build time. The check is an EXPECT because ASSERT needs a void function: a
  // wrong name is reported, and null is still returned to the caller.
  template <class T> static T *child(const QWidget &dialog, const char *name)
  {
    T *control = dialog.findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
  }
  static QLineEdit *edit(const QWidget &dialog, const char *name) { return child<QLineEdit>(dialog, name); }
  // How many of `count` characters typed into the edit it keeps.
  static qsizetype keeps(QLineEdit *edit, int count, QChar typed = QLatin1Char('x'))
  {
    // Sends key events so that length limits and input filters apply as they do for a user. The
    // typed text stays in the edit, so the dialog now holds a change: the caller must restore the
    // text or expect the question on exit.
    edit->clear();
    QTest::keyClicks(edit, QString(count, typed));
    return edit->text().size();
  }

  // Save with the fault armed: a failure is told with the failed save's message and keeps the
  // dialog open.
  void saveUnder(testsupport::TFaultPoint &point, const TForm &dlg, TButton *save)
  {
    // A point with Number 0 is the run without a fault, so there the save must succeed and close
    // the dialog; with another number it must stay open. The requests are cleared in between, so a
    // later check of Messages() sees only what follows this save.
    testsupport::SaveUnderFault(point, FPath, [&] { save->click(); }, {DialogText::SaveFailed});
    Scripted().ClearRequests();
    EXPECT_EQ(dlg.isVisible(), point.Number != 0);
  }

  void openReceipts(const std::function<void(TReceiptSlipSetupForm &)> &drive)
  {
    Open<TReceiptSlipSetupForm>(NodeKey::CircReceiptSlipSetup, drive);
  }
  void openLoans(const std::function<void(TLoanPageSetupForm &)> &drive)
  {
    Open<TLoanPageSetupForm>(NodeKey::CircLoansPagesSetup, drive);
  }
};

// --- The rows -------------------------------------------------------------------------------------

TEST_F(CircPrintoutsTest, LoadingReadsTheTypesRowAndItsNullCountAs4)
{
  // Type 3 has no demo row, so this one supplies the values that need care on reading: a flag that
  // is neither 0 nor 1, a count of 0 that must not be taken for a missing one, and a negative
  // location.
  exec("insert into CIRC_PRINTOUT_CONFIG (TYPE, TITLE_LABEL, INCLUDE_DUE_TIME, NO_OF_BARCODE_CHARS_TO_SHOW, "
       "LOCATION_TO_SHOW_LABEL) values (3, 'Title:', 2, 0, -1)");
  const struct {
    int type;
    QString title;
    bool dueTime;
    int location;
    int count;
  } cases[] = {
      {CircPrintoutType::BilledMaterial, "Title:", true, -1, 0}, // a flag of 2 is true; a stored 0 stays 0
      {CircPrintoutType::CheckIn, "Title:", false, 0, 4},        // a NULL count is 4
      {CircPrintoutType::CheckOutRenew, "Title:", false, 2, 4},
      {CircPrintoutType::AgencyRequestSlip, "", false, 0, 0}, // no row: a new record
  };
  // The two sources of a missing count differ: a row whose count is NULL loads as 4, but a type
  // with no row at all loads as a new record with 0.
  for (const auto &c : cases) {
    const F fields = TCircPrintoutConfigFieldManager::LoadFields(session(), c.type);
    EXPECT_EQ(fields.TitleLabel, c.title) << c.type;
    EXPECT_EQ(fields.IncludeDueTime, c.dueTime) << c.type;
    EXPECT_EQ(fields.LocationToShowLabel, c.location) << c.type;
    EXPECT_EQ(fields.NoOfBarcodeCharsToShow, c.count) << c.type;
  }
  const F none = TCircPrintoutConfigFieldManager::LoadFields(session(), CircPrintoutType::AgencyRequestSlip);
  EXPECT_TRUE(none.Footer.isEmpty());
  EXPECT_EQ(none.ShowPatronBarcodeChars, 0);
  EXPECT_FALSE(none.IncludeCheckedOutTime);
}

TEST_F(CircPrintoutsTest, SavingReplacesEveryRowOfTheTypeAndWritesAFlagAs1)
{
  // Two rows of one type are a state the save must clear up: loading takes one of them, and saving
  // leaves one in place of both.
  exec("insert into CIRC_PRINTOUT_CONFIG (TYPE, TITLE_LABEL, INCLUDE_DUE_TIME) values (3, 'Old:', 2)");
  exec("insert into CIRC_PRINTOUT_CONFIG (TYPE, AUTHOR_LABEL) values (3, 'Second:')");
  F fields = TCircPrintoutConfigFieldManager::LoadFields(session(), CircPrintoutType::BilledMaterial);
  // A null string set here must reach the column as NULL. The flag read from the stored 2 becomes
  // true and is written back as 1, so the original number isn't kept.
  fields.AuthorLabel = QString();
  ASSERT_TRUE(
      TCircPrintoutConfigFieldManager::SaveFields(session(), fields, CircPrintoutType::BilledMaterial));
  EXPECT_EQ(row(3, "TITLE_LABEL, AUTHOR_LABEL, INCLUDE_DUE_TIME, FOOTER, NO_OF_BARCODE_CHARS_TO_SHOW"),
            QStringList({"Old:|NULL|1|NULL|4"}))
      << "one row, its empty texts NULL, its NULL count read and written as 4";
  EXPECT_EQ(row(1, "TITLE_LABEL"), QStringList({"Title:"})) << "other types stay";
}

TEST_F(CircPrintoutsTest, ARowIsWrittenOnlyWhenSomeTextOfTheTypeIsThere)
{
  // A transaction reference alone makes a row too, and so does the footer alone for the check-out
  // receipt, which keeps it: neither is lost at the next opening. The footer every type is given
  // makes no row of another type.
  const int checkIn = CircPrintoutType::CheckIn;
  // The cases run in sequence on the same table, so they also show that a save removes what was
  // there: "nothing" deletes the demo row of the check-in type, and the last case replaces the row
  // made by the transaction reference. Reordering them changes what each one starts from.
  const int checkOut = CircPrintoutType::CheckOutRenew;
  const struct {
    const char *name;
    int type;
    std::function<void(F &)> fill;
    QStringList rows;
  } cases[] = {
      {"nothing", checkIn, [](F &) {}, {}},
      {"flags and numbers only",
       checkIn,
       [](F &f) {
         // None of these counts as text, so HasAnyLabel stays false and the settings are dropped
         // with the row. A type that has only options chosen therefore opens with the defaults of
         // a new record next time.
         f.IncludeDueTime = true;
         f.ShowPatronBarcodeChars = 1;
         f.NoOfBarcodeCharsToShow = 6;
       },
       {}},
      {"the footer only", checkIn, [](F &f) { f.Footer = "Bye"; }, {}},
      {"the footer only, check-out", checkOut, [](F &f) { f.Footer = "Bye"; }, {"NULL|Bye|NULL"}},
      {"the transaction reference only",
       checkIn,
       [](F &f) { f.TransactionReferenceLabel = "Ref:"; },
       {"NULL|NULL|Ref:"}},
      {"a label and the footer",
       checkIn,
       [](F &f) {
         f.TitleLabel = "Title:";
         f.Footer = "Bye";
       },
       {"Title:|Bye|NULL"}},
  };
  for (const auto &c : cases) {
    F fields;
    c.fill(fields);
    // HasAnyLabel and SaveFields must agree: a row is found after the save exactly when
    // HasAnyLabel said there was something to write. The type is passed too, because a footer
    // alone counts for check-out and not for check-in.
    EXPECT_EQ(TCircPrintoutConfigFieldManager::HasAnyLabel(fields, c.type), !c.rows.isEmpty()) << c.name;
    ASSERT_TRUE(TCircPrintoutConfigFieldManager::SaveFields(session(), fields, c.type));
    EXPECT_EQ(row(c.type, "TITLE_LABEL, FOOTER, TRANSACTION_REFERENCE_LABEL"), c.rows) << c.name;
  }
}

TEST_F(CircPrintoutsTest, AFailedSaveIsToldAndKeepsTheTypesRow)
{
  F fields;
  fields.PatronNameLabel = QString(201, QLatin1Char('x')); // longer than its column
  // The save shows its own message box on failure, so the answer has to be waiting before the
  // call.
  Scripted().AnswerMessage(mrOk);
  EXPECT_FALSE(
      TCircPrintoutConfigFieldManager::SaveFields(session(), fields, CircPrintoutType::CheckOutRenew));
  EXPECT_EQ(Scripted().Messages(),
            QStringList({DialogText::SaveFailed + "\n\nPATRON_NAME_LABEL: the value is too long."}));
  EXPECT_EQ(Scripted().Beeps(), 1);
  // The old label proves that the replacement was undone as a whole, since a save that had removed
  // the row and then failed would leave nothing here. The transaction must be closed as well, or
  // later work on the session would join it.
  EXPECT_EQ(row(1, "PATRON_NAME_LABEL"), QStringList({"Patron:"}));
  EXPECT_FALSE(session()->InTransaction());
}

// --- Receipt/Slip Setup ---------------------------------------------------------------------------

TEST_F(CircPrintoutsTest, TheReceiptNodeShowsEveryPageFilledFromItsRow)
{
  openReceipts([&](TReceiptSlipSetupForm &dlg) {
    EXPECT_EQ(dlg.Caption(), "Receipt/Slip Setup");
    QStringList pages;
    // The tabs are compared in order as well as by name, and there is one more page than the
    // receipt types shown, because the last page holds only the footer shared by them.
    for (int i = 0; i < dlg.PageControl->count(); ++i)
      pages << dlg.PageControl->tabText(i);
    EXPECT_EQ(pages, QStringList({"Check-out/Renew", "Check-in", "Fine", "In Transit", "Billed Material",
                                  "Requested In Transit", "Requested Slip", "Agency Request Slip",
                                  "Deposit Account", "Footer Text"}));
    EXPECT_EQ(dlg.PageControl->currentIndex(), 0);
    EXPECT_EQ(dlg.NoteLabel->text(), "(Only named fields will be printed.)");
    EXPECT_EQ(edit(dlg, "PatronNameEdit")->text(), "Patron:");
    EXPECT_EQ(edit(dlg, "CkOutTransactionRefNumberEdit")->text(), "Ref:");
    EXPECT_TRUE(child<QCheckBox>(dlg, "CheckedOutTimeCheckBox")->isChecked());
    EXPECT_FALSE(child<QCheckBox>(dlg, "DueTimeCheckBox")->isChecked());
    // The index of the chosen button is the stored LOCATION_TO_SHOW_LABEL: the check-out row holds
    // 2, so the third choice, "Show Both", is selected.
    auto *location = child<TRadioGroup>(dlg, "CheckoutLocationRadioGroup");
    EXPECT_EQ(location->Items(), QStringList({"Show Owning Lcation", "Show Shelving Location", "Show Both"}));
    EXPECT_EQ(location->ItemIndex(), 2);
    EXPECT_EQ(child<TRadioGroup>(dlg, "FineLocationRadioGroup")->ItemIndex(), 1);
    EXPECT_EQ(child<QPlainTextEdit>(dlg, "StartingTextMemo")->toPlainText(), "CHECK-OUT RECEIPT");
    EXPECT_EQ(dlg.EndingTextMemo->toPlainText(), "Thank you for visiting Central Library");
    EXPECT_EQ(edit(dlg, "ReqSlipRequestExpirationDateEdit")->text(), "Hold until:");
    EXPECT_EQ(edit(dlg, "DepositAccountTransactionTypeEdit")->text(), "Transaction:");
    EXPECT_TRUE(edit(dlg, "AgencyReqSlipTitleEdit")->text().isEmpty());
    // The barcode groups: "Show:" with the count editable, or every character with it read only.
    EXPECT_TRUE(child<QRadioButton>(dlg, "CheckoutShowCharactersRadioButton")->isChecked());
    EXPECT_EQ(edit(dlg, "CheckoutShowCharactersEdit")->text(), "4");
    EXPECT_FALSE(edit(dlg, "CheckoutShowCharactersEdit")->isReadOnly());
    EXPECT_TRUE(child<QRadioButton>(dlg, "CheckinShowAllCharactersRadioButton")->isChecked());
    EXPECT_EQ(edit(dlg, "CheckinShowCharactersEdit")->text(), "4") << "a NULL count";
    EXPECT_TRUE(edit(dlg, "CheckinShowCharactersEdit")->isReadOnly());
    // Requested slips have their own count, 6, which shows that a page takes its number from its
    // own row and not from the check-out page.
    EXPECT_EQ(edit(dlg, "ReqSlipShowCharactersEdit")->text(), "6");
    // The limits.
    EXPECT_EQ(keeps(edit(dlg, "TitleEdit"), 101), 100);
    // Nine digits are the most the count accepts, so the largest is 999999999, which fits a 32-bit
    // integer; the ten sevens typed here would not.
    EXPECT_EQ(keeps(edit(dlg, "CheckoutShowCharactersEdit"), 10, QLatin1Char('7')), 9);
    // These two labels aren't held to 100 characters as TitleEdit is. Their limit is the column
    // width, which ALabelStopsAtTheWidthOfItsColumn checks with 210 characters.
    EXPECT_EQ(keeps(edit(dlg, "FineEdit"), 101), 101);
    EXPECT_EQ(keeps(edit(dlg, "DepositAccountReasonEdit"), 101), 101);
    // The limit checks above left typed text behind, so Cancel asks before closing. Without a
    // queued answer the question would have nothing to reply to it.
    Scripted().AnswerMessage(mrYes); // exit without saving what was typed
    dlg.CancelButton->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(types(), QStringList({"0", "1", "2", "4", "6", "7", "9"})) << "Cancel writes nothing";
}

TEST_F(CircPrintoutsTest, WithoutRowsThePagesOpenEmptyAndAnUnchangedSaveWritesNoRow)
{
  exec("delete from CIRC_PRINTOUT_CONFIG");
  openReceipts([&](TReceiptSlipSetupForm &dlg) {
    EXPECT_TRUE(edit(dlg, "TitleEdit")->text().isEmpty());
    EXPECT_FALSE(child<QCheckBox>(dlg, "CkInTimeCheckBox")->isChecked());
    EXPECT_EQ(child<TRadioGroup>(dlg, "CkInLocationRadioGroup")->ItemIndex(), 0);
    EXPECT_TRUE(child<QRadioButton>(dlg, "BilledMatShowAllCharactersRadioButton")->isChecked());
    // The count is 0 here and not 4, because there is no row to hold a NULL count: the page shows
    // a new record.
    EXPECT_EQ(edit(dlg, "BilledMatShowCharactersEdit")->text(), "0");
    EXPECT_TRUE(edit(dlg, "BilledMatShowCharactersEdit")->isReadOnly());
    // The save still runs for the types, but none has a text, so no row is inserted. The dialog
    // must close all the same, since writing nothing is a success.
    dlg.SaveButton->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_TRUE(types().isEmpty());
}

TEST_F(CircPrintoutsTest, TheReceiptSaveWritesEachPageAndTheFooterIntoEveryType)
{
  openReceipts([&](TReceiptSlipSetupForm &dlg) {
    edit(dlg, "InTransAuthorEdit")->setText("By:");
    // Type 3 has no row in the demo data, so this one label is what brings its row into being, and
    // the footer goes in with it.
    edit(dlg, "BilledMatBillDateEdit")->setText("Billed:");
    child<QCheckBox>(dlg, "FinePrintDetailedItemInfoCheckBox")->setChecked(false);
    child<TRadioGroup>(dlg, "CheckoutLocationRadioGroup")->SetItemIndex(0);
    dlg.EndingTextMemo->setPlainText("Open daily");
    dlg.SaveButton->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  // Row 3 is new because of the label typed on its page. Types 5 and 8 are absent because a footer
  // alone makes no row for them, and type 7 belongs to the other dialog, so its footer remains
  // NULL.
  EXPECT_EQ(Rows("select TYPE, FOOTER from CIRC_PRINTOUT_CONFIG order by TYPE"),
            QStringList({"0|Open daily", "1|Open daily", "2|Open daily", "3|Open daily", "4|Open daily",
                         "6|Open daily", "7|NULL", "9|Open daily"}))
      << "the footer goes into every row saved here; the types nobody filled stay without one and the "
         "loan slip is left alone";
  EXPECT_EQ(row(4, "AUTHOR_LABEL, TITLE_LABEL, SHELVING_LOCATION_LABEL"), QStringList({"By:|Title:|To:"}));
  // The bill date label of this page is kept in DUE_DATE_LABEL, so that column means something
  // else for type 3 than its name says.
  EXPECT_EQ(row(3, "DUE_DATE_LABEL"), QStringList({"Billed:"}));
  EXPECT_EQ(row(2, "PRINT_DETAILED_ITEM_INFO, REPRINT_TEXT, INCLUDE_PAYMENT_TIME"),
            QStringList({"0|*** COPY ***|1"}));
  EXPECT_EQ(row(1, "LOCATION_TO_SHOW_LABEL, SHOW_PATRON_BARCODE_CHARS, NO_OF_BARCODE_CHARS_TO_SHOW, "
                   "INCLUDE_CHECKED_OUT_TIME, ENDING_TEXT"),
            QStringList({"0|1|4|1|Please keep this receipt."}));
  // Check-in was left on "all characters", stored as 0, yet its NULL count is now written as 4. An
  // unchanged page can thus alter the stored row without altering what it loads as.
  EXPECT_EQ(row(0, "SHOW_PATRON_BARCODE_CHARS, NO_OF_BARCODE_CHARS_TO_SHOW, CHECKIN_DATE_LABEL"),
            QStringList({"0|4|Returned:"}));
  // Columns no page of the type shows are written empty.
  EXPECT_EQ(row(9, "LOCATION_LABEL, SHOW_PATRON_BARCODE_CHARS, NO_OF_BARCODE_CHARS_TO_SHOW"),
            QStringList({"NULL|0|0"}));
  EXPECT_EQ(row(7, "TITLE_LABEL"), QStringList({"Title: #"}));

  // A footer typed while the check-out receipt has no text of its own comes back.
  exec("update CIRC_PRINTOUT_CONFIG set FOOTER = NULL");
  // With its row deleted, check-out can get one back only through the footer. Clearing the other
  // footers first makes sure that the text read at the next opening was written by this save.
  exec("delete from CIRC_PRINTOUT_CONFIG where TYPE = 1");
  openReceipts([&](TReceiptSlipSetupForm &dlg) {
    EXPECT_TRUE(dlg.EndingTextMemo->toPlainText().isEmpty());
    dlg.EndingTextMemo->setPlainText("Closed on Sundays");
    dlg.SaveButton->click();
  });
  openReceipts([&](TReceiptSlipSetupForm &dlg) {
    // Works only because HasAnyLabel accepts a lone footer for the check-out type; the memo is
    // filled from that type's row, so without it the text would be lost to the dialog.
    EXPECT_EQ(dlg.EndingTextMemo->toPlainText(), "Closed on Sundays");
    dlg.CancelButton->click();
  });
}

TEST_F(CircPrintoutsTest, AnUnchangedSaveKeepsWhatTheRowsSay)
{
  std::vector<F> before;
  // Reads the fields as the program sees them and not as raw columns, so harmless rewrites such as
  // NULL to 4 don't count as differences.
  for (int type = 0; type < CircPrintoutType::Count; ++type)
    before.push_back(TCircPrintoutConfigFieldManager::LoadFields(session(), type));
  const QStringList typesBefore = types();
  openReceipts([&](TReceiptSlipSetupForm &dlg) { dlg.SaveButton->click(); });
  openLoans([&](TLoanPageSetupForm &dlg) { dlg.SaveButton->click(); });
  EXPECT_EQ(types(), typesBefore) << "a type without a row gets none";
  for (int type = 0; type < CircPrintoutType::Count; ++type) {
    // The expected value starts from what was loaded before and is adjusted only for the types
    // whose pages have no barcode count. For them a NULL count loaded as 4 is saved as 0, so the
    // two loads differ by that number alone.
    F expected = before[size_t(type)];
    // A NULL count reads 4; the pages without a barcode group write 0.
    if (type == CircPrintoutType::InTransit || type == CircPrintoutType::LoansPages ||
        type == CircPrintoutType::DepositAccount)
      expected.NoOfBarcodeCharsToShow = 0;
    EXPECT_TRUE(TCircPrintoutConfigFieldManager::LoadFields(session(), type) == expected) << type;
  }
}

TEST_F(CircPrintoutsTest, TheBarcodeCountFollowsTheChosenButton)
{
  openReceipts([&](TReceiptSlipSetupForm &dlg) {
    // Check-out: "Show:" again brings the loaded count back.
    child<QRadioButton>(dlg, "CheckoutShowAllCharactersRadioButton")->click();
    // Choosing all characters empties the count and locks it, but the dialog still remembers the 4
    // it loaded, which the next click puts back.
    EXPECT_TRUE(edit(dlg, "CheckoutShowCharactersEdit")->text().isEmpty());
    EXPECT_TRUE(edit(dlg, "CheckoutShowCharactersEdit")->isReadOnly());
    child<QRadioButton>(dlg, "CheckoutShowCharactersRadioButton")->click();
    EXPECT_EQ(edit(dlg, "CheckoutShowCharactersEdit")->text(), "4");
    EXPECT_FALSE(edit(dlg, "CheckoutShowCharactersEdit")->isReadOnly());
    // Check-in: the count stays empty and is saved as 4.
    child<QRadioButton>(dlg, "CheckinShowAllCharactersRadioButton")->click();
    child<QRadioButton>(dlg, "CheckinShowCharactersRadioButton")->click();
    // Unlike check-out, this page was loaded with all characters chosen, so no count is brought
    // back and the field stays blank for the user to fill.
    EXPECT_TRUE(edit(dlg, "CheckinShowCharactersEdit")->text().isEmpty());
    EXPECT_FALSE(edit(dlg, "CheckinShowCharactersEdit")->isReadOnly());
    // Fine: only digits are typed; a count of 0 stays 0.
    child<QRadioButton>(dlg, "FineShowRadioButton")->click();
    QLineEdit *fine = edit(dlg, "FineShowCharactersEdit");
    fine->clear();
    // Three keys are sent and one arrives: the letter and the minus sign are rejected, so a
    // negative count can't be typed.
    QTest::keyClicks(fine, "a0-");
    EXPECT_EQ(fine->text(), "0");
    // Requested slip: "Show:" with the count typed.
    edit(dlg, "ReqSlipShowCharactersEdit")->setText("12");
    dlg.SaveButton->click();
  });
  EXPECT_EQ(row(1, "SHOW_PATRON_BARCODE_CHARS, NO_OF_BARCODE_CHARS_TO_SHOW"), QStringList({"1|4"}));
  // The blank count of check-in is saved as 4, while the 0 typed for fines in the next check stays
  // 0. The save must tell an empty field from a zero.
  EXPECT_EQ(row(0, "SHOW_PATRON_BARCODE_CHARS, NO_OF_BARCODE_CHARS_TO_SHOW"), QStringList({"1|4"}));
  EXPECT_EQ(row(2, "SHOW_PATRON_BARCODE_CHARS, NO_OF_BARCODE_CHARS_TO_SHOW"), QStringList({"1|0"}));
  EXPECT_EQ(row(6, "SHOW_PATRON_BARCODE_CHARS, NO_OF_BARCODE_CHARS_TO_SHOW"), QStringList({"1|12"}));
}

TEST_F(CircPrintoutsTest, TheEndingTextOfARequestedItemInTransitIsShort)
{
  // 150 characters are enough to show the shorter limit of the one memo. For the other two they
  // prove only that 150 are accepted, not where their limit lies.
  const QString typed(150, QLatin1Char('e'));
  openReceipts([&](TReceiptSlipSetupForm &dlg) {
    const struct {
      const char *memo;
      int kept;
    } cases[] = {{"ReqInTranEndingMemo", 100}, {"ReqSlipEndingMemo", 150}, {"EndingMemo", 150}};
    for (const auto &c : cases) {
      QPlainTextEdit *memo = child<QPlainTextEdit>(dlg, c.memo);
      memo->clear();
      memo->setFocus();
      QTest::keyClicks(memo, typed);
      EXPECT_EQ(memo->toPlainText().size(), c.kept) << c.memo;
    }
    QPlainTextEdit *footer = dlg.EndingTextMemo;
    footer->clear();
    // Inserting text in one piece sends no key presses, so the limit has to be enforced on the
    // content itself: 1200 characters go in and 1000 remain.
    footer->insertPlainText(QString(1200, QLatin1Char('f')));
    EXPECT_EQ(footer->toPlainText().size(), 1000) << "a paste";
    Scripted().AnswerMessage(mrYes); // exit without saving what was typed
    dlg.CancelButton->click();
    EXPECT_FALSE(dlg.isVisible());
  });
}

// A label stops at its column's 200 bytes, also one within its 100 characters; the save stores
// what the labels show.
TEST_F(CircPrintoutsTest, ALabelStopsAtTheWidthOfItsColumn)
{
  // The euro sign is one character but three bytes in UTF-8, which separates a limit in characters
  // from one in bytes.
  const QString euro = QString::fromUtf8("€");
  const struct {
    const char *Edit;
    QString Typed;
    QString Kept;
  } cases[] = {
      {"DepositAccountPatronNameEdit", QString(210, u'p'), QString(200, u'p')},
      {"DepositAccountTransRefNumEdit", QString(210, u't'), QString(200, u't')},
      {"FineEdit", QString(210, u'f'), QString(200, u'f')},
      {"FineReprintTextEdit", QString(210, u'r'), QString(200, u'r')},
  };
  openReceipts([&](TReceiptSlipSetupForm &dlg) {
    for (const auto &c : cases) {
      SCOPED_TRACE(c.Edit);
      QLineEdit *label = edit(dlg, c.Edit);
      label->clear();
      QTest::keyClicks(label, c.Typed);
      EXPECT_EQ(label->text(), c.Kept);
    }
    // A paste is cut in bytes, also in a label of at most 100 characters.
    QLineEdit *name = edit(dlg, "FinePatronNameEdit");
    name->clear();
    // 90 signs pass the limit of 100 characters but need 270 bytes. 66 of them take 198 bytes and
    // a 67th would make 201, so the cut falls at 66 and no character is split.
    name->insert(euro.repeated(90));
    EXPECT_EQ(name->text(), euro.repeated(66));
    dlg.SaveButton->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  // The full 200 bytes must arrive in the columns unchanged, which shows that the limit in the
  // edits and the width in the database agree, for plain letters and for the three-byte sign
  // alike.
  EXPECT_EQ(row(9, "PATRON_NAME_LABEL, TRANSACTION_REFERENCE_LABEL"),
            QStringList({QString(200, u'p') + "|" + QString(200, u't')}));
  EXPECT_EQ(row(2, "FINE_CODE_LABEL, REPRINT_TEXT, PATRON_NAME_LABEL"),
            QStringList({QString(200, u'f') + "|" + QString(200, u'r') + "|" + euro.repeated(66)}));
}

// Every type of the save is written in one unit: a failure at any statement or at the commit
// leaves every type as it was, is told, and keeps the dialog open with the user's texts; the next
// Save stores them all.
TEST_F(CircPrintoutsTest, TheReceiptSaveStoresEveryTypeOrNone)
{
  QStringList before;
  QStringList after;
  // A lost connection leaves the dialog without a session to save on: the sweep checks the rows.
  const auto rows = [&] {
    // Gives one entry per type, with an empty string for a type that has no row, so a row
    // appearing or vanishing changes the list as surely as a changed column does.
    QStringList now;
    for (int type = 0; type < CircPrintoutType::Count; ++type)
      now << row(type, "*").join('/');
    return now;
  };
  testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
    // Each point needs the original rows, because the run before it ended with a save that went
    // through or a connection that was lost.
    reconnectToFreshDatabase();
    if (before.isEmpty())
      before = rows();
    openReceipts([&](TReceiptSlipSetupForm &dlg) {
      dlg.EndingTextMemo->setPlainText("Open daily");
      edit(dlg, "AgencyReqSlipTitleEdit")->setText("Title:");
      edit(dlg, "DepositAccountReasonEdit")->setText("Reason:");
      saveUnder(point, dlg, dlg.SaveButton);
      // Oracle error 3113 means the connection is gone, so there's nothing left to save on and the
      // retry is skipped. For the other errors the same dialog must hold the texts and save them
      // at the second click.
      if (point.Number && point.ErrorCode != 3113) {
        EXPECT_EQ(dlg.EndingTextMemo->toPlainText(), "Open daily");
        EXPECT_EQ(edit(dlg, "DepositAccountReasonEdit")->text(), "Reason:");
        dlg.SaveButton->click();
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(Scripted().Messages(), QStringList());
      }
    });
    // The run without a fault records the rows a good save leaves, and the later runs are compared
    // with them. The sweep must therefore come to point 0 before the others, or `after` would
    // still be empty.
    if (!point.Number)
      after = rows();
    else if (point.ErrorCode != 3113)
      EXPECT_EQ(rows(), after) << "the save after the failure, at " << point.Number;
  });
  // Guards the comparison above: if the edits changed nothing, all the runs would agree without
  // proving that a save had happened.
  EXPECT_NE(before, after);
}

TEST_F(CircPrintoutsTest, ADialogThatCouldNotLoadDoesNotOpen)
{
  // The error goes to the program's handler, and no dialog shows placeholders that a Save would
  // write over the rows.
  for (const QString &key : {NodeKey::CircReceiptSlipSetup, NodeKey::CircLoansPagesSetup}) {
    session()->ResetExecutionCount();
    // Makes the first statement after the reset fail with 942, Oracle's "table or view does not
    // exist". The count is reset first so that earlier statements on the session don't use up that
    // position.
    session()->InjectFault(1, 942);
    EXPECT_ANY_THROW(CreateDialog(nullptr, session(), TDialogRegistry::Instance().Find(key)))
        << qPrintable(key);
    // Switches the fault off before the next key is tried and before the rows are read below; both
    // use the session.
    session()->InjectFault(0, 0);
  }
  EXPECT_TRUE(Scripted().Requests(testsupport::Request::Modal).empty());
  EXPECT_EQ(types(), QStringList({"0", "1", "2", "4", "6", "7", "9"}));
}

// --- Loans/Pages Setup ----------------------------------------------------------------------------

TEST(LoanPageLabel, ATrailingBlankIsMarkedWithAHash)
{
  // Only a final blank brings the marker, so "#" alone is left as it is. "A #" shows the one
  // ambiguity: stored unchanged, it can't be told from a marked "A " and is shown as that.
  const struct {
    QString shown;
    QString stored;
  } cases[] = {
      {"Title: ", "Title: #"}, {"Title:", "Title:"}, {" ", " #"}, {"#", "#"}, {"", ""}, {"A #", "A #"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(LoanPageLabel::Stored(c.shown), c.stored) << qPrintable(c.shown);
    EXPECT_EQ(LoanPageLabel::Shown(c.stored), c.shown == "A #" ? QString("A ") : c.shown)
        << qPrintable(c.stored);
  }
}

TEST_F(CircPrintoutsTest, TheLoansNodeShowsAndSavesTheSlipsLabels)
{
  // Exactly 100 characters ending in a blank, the most the edit takes. The marker added on saving
  // makes the stored label 101 long, so the column must hold more than the edit allows.
  const QString hundred = QString(99, QLatin1Char('L')) + QLatin1Char(' ');
  openLoans([&](TLoanPageSetupForm &dlg) {
    EXPECT_EQ(dlg.Caption(), "Loans/Pages Setup");
    EXPECT_EQ(dlg.NoteLabel->text(), "(Only named fields will be printed.)");
    EXPECT_EQ(edit(dlg, "TitleEdit")->text(), "Title: ");
    EXPECT_EQ(edit(dlg, "CopiesEdit")->text(), "Copies:");
    QLineEdit *itemClass = edit(dlg, "ItemClassEdit");
    const QString shown = itemClass->text();
    EXPECT_EQ(keeps(itemClass, 101), 100);
    // Puts the original label back after the limit check, so that the save below doesn't store the
    // hundred typed characters.
    itemClass->setText(shown);
    // Types the marker by hand. The text ends in "#" and not in a blank, so it is stored as typed,
    // and the next opening shows "Copies: " without it.
    edit(dlg, "CopiesEdit")->setText("Copies: #");
    edit(dlg, "BibIDEdit")->setText("Bib: ");
    edit(dlg, "EditionEdit")->setText(hundred);
    dlg.SaveButton->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(row(7, "TITLE_LABEL, COPIES_LABEL, BIB_ID_LABEL, FOOTER, LOCATION_TO_SHOW_LABEL"),
            QStringList({"Title: #|Copies: #|Bib: #|NULL|0"}));
  EXPECT_EQ(row(7, "EDITION_LABEL"), QStringList({hundred + "#"}));
  openLoans([&](TLoanPageSetupForm &dlg) {
    EXPECT_EQ(edit(dlg, "CopiesEdit")->text(), "Copies: ") << "the typed marker reads as one";
    EXPECT_EQ(edit(dlg, "BibIDEdit")->text(), "Bib: ");
    // Clearing the edits one by one leaves the type without any text, and the save then removes
    // its row instead of storing an empty one.
    for (QLineEdit *label : dlg.findChildren<QLineEdit *>())
      label->clear();
    dlg.SaveButton->click();
  });
  EXPECT_TRUE(row(7, "TYPE").isEmpty()) << "no label, no row";
  EXPECT_EQ(row(1, "TITLE_LABEL"), QStringList({"Title:"}));
}

// Another workstation changes or deletes the loan slip's row while the dialog is open: Save writes
// nothing and tells it, the dialog shows the slip as stored, and the next Save of the user's change
// keeps the other workstation's.
TEST_F(CircPrintoutsTest, ALoanSlipChangedElsewhereStopsTheSaveAndTheDialogShowsItAsStored)
{
  const struct {
    const char *elsewhere;
    QString copies; // shown after the refusal
    QStringList stored;
  } cases[] = {
      {"update CIRC_PRINTOUT_CONFIG set COPIES_LABEL = 'Count:' where TYPE = 7",
       "Count:",
       {"Name: #|Count:"}},
      {"delete from CIRC_PRINTOUT_CONFIG where TYPE = 7", "", {"Name: #|NULL"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.elsewhere);
    reconnectToFreshDatabase();
    openLoans([&](TLoanPageSetupForm &dlg) {
      // The user's edit comes before the outside change, so the save starts from a row that has
      // since moved on, and the refusal has to notice it.
      edit(dlg, "TitleEdit")->setText("Name: ");
      exec(c.elsewhere);
      testsupport::ExpectChangedElsewhereRefusal(FPath, dlg.SaveButton);
      ASSERT_TRUE(dlg.isVisible());
      EXPECT_EQ(edit(dlg, "CopiesEdit")->text(), c.copies);
      // The reload replaces the user's text too, which is why the title is typed again below
      // before the second save.
      EXPECT_NE(edit(dlg, "TitleEdit")->text(), "Name: ");
      Scripted().ClearRequests();
      edit(dlg, "TitleEdit")->setText("Name: ");
      dlg.SaveButton->click();
      EXPECT_EQ(Scripted().Messages(), QStringList()) << "the next save goes through";
      EXPECT_FALSE(dlg.isVisible());
    });
    // After the deletion the dialog was reloaded empty, so the second save stores the new title
    // alone and the copies label is NULL, not the text shown when the dialog was opened.
    EXPECT_EQ(row(7, "TITLE_LABEL, COPIES_LABEL"), c.stored) << "the other workstation's change stays";
    Scripted().ClearRequests();
  }
}

// Another workstation changes or deletes a receipt's row while the dialog is open: Save writes no
// type and tells it once, the pages show the rows as stored, and the next Save keeps the other
// workstation's change.
TEST_F(CircPrintoutsTest, AReceiptChangedElsewhereStopsTheSaveOfEveryTypeAndThePagesShowTheRowsAsStored)
{
  const struct {
    const char *elsewhere;
    const char *stored; // a select of the other workstation's change
    QStringList value;
  } cases[] = {
      {"update CIRC_PRINTOUT_CONFIG set FOOTER = 'Closed Sundays' where TYPE = 1",
       "select FOOTER from CIRC_PRINTOUT_CONFIG where TYPE = 1",
       {"Closed Sundays"}},
      {"delete from CIRC_PRINTOUT_CONFIG where TYPE = 6",
       "select count(*) from CIRC_PRINTOUT_CONFIG where TYPE = 6",
       {"0"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.elsewhere);
    reconnectToFreshDatabase();
    openReceipts([&](TReceiptSlipSetupForm &dlg) {
      // The edited page belongs to type 3, while the outside change hits type 1 or 6. The save
      // must still be refused, because the types are checked and written together.
      edit(dlg, "BilledMatBillDateEdit")->setText("Billed:");
      exec(c.elsewhere);
      testsupport::ExpectChangedElsewhereRefusal(FPath, dlg.SaveButton);
      ASSERT_TRUE(dlg.isVisible());
      // value(0) gives an empty string if the row is missing, so the comparison holds in both
      // cases: the changed footer in the first, the untouched demo footer in the second.
      EXPECT_EQ(dlg.EndingTextMemo->toPlainText(), row(1, "FOOTER").value(0));
      EXPECT_NE(edit(dlg, "BilledMatBillDateEdit")->text(), "Billed:");
      Scripted().ClearRequests();
      edit(dlg, "BilledMatBillDateEdit")->setText("Billed:");
      dlg.SaveButton->click();
      EXPECT_EQ(Scripted().Messages(), QStringList()) << "the next save goes through";
      EXPECT_FALSE(dlg.isVisible());
    });
    EXPECT_EQ(row(3, "DUE_DATE_LABEL"), QStringList({"Billed:"}));
    // The deleted type 6 stays deleted: its page was reloaded empty, and the footer added by the
    // save isn't enough to make a row for it.
    EXPECT_EQ(Rows(c.stored), c.value) << "the other workstation's change stays";
    Scripted().ClearRequests();
  }
}

TEST_F(CircPrintoutsTest, TheLoansSavePassesTheFaultSweep)
{
  testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
    reconnectToFreshDatabase();
    openLoans([&](TLoanPageSetupForm &dlg) {
      edit(dlg, "TitleEdit")->setText("Name of the work: ");
      saveUnder(point, dlg, dlg.SaveButton);
      // Checked at every point, with and without a fault: a failed save must not reload the slip,
      // unlike the refusal after a change made elsewhere.
      EXPECT_EQ(edit(dlg, "TitleEdit")->text(), "Name of the work: ");
    });
  });
}

} // namespace
