/*
 * Drives the patron type dialog from the circulation tree, for modifying a type, adding one to an
 * institution and adding one that starts from another type. The fixture clicks its way to the node
 * and runs a callback on the open dialog; the tests then compare the rows of PATRON_TYPE and
 * PATRON_TYPE_UPDATE_AGE with what was entered. Answers to message boxes are queued before the
 * click that raises them, and the recorded messages are cleared before the next check that counts
 * them. Much of the checking concerns what a save must leave alone: columns not shown, values
 * shown rounded or as 0, and changes made by another workstation.
 */
#include "patrons/CircPatronMtx.h"
#include "components/DruxComboBox.h"
#include "components/DruxCurrencyEdit.h"
#include "core/DialogTexts.h"
#include "core/NodeKeys.h"
#include "platform/ui/Components.h"
#include "platform/ui/TextLimit.h"
#include "shell/MainForm.h"
#include "tests/patrons/PatronsDialogTest.h"
#include "tests/support/Printers.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/EditingKeys.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

namespace {

using testsupport::Scripted;

const QString duplicateOrder = QStringLiteral("Duplicate Request Placement Order!");
const QString duplicateCode = QStringLiteral("A patron type with this code already exists.");
const QString duplicateName =
    QStringLiteral("A patron type with this name already exists for this Institution.");

// The demo institution's patron types: Adult (placement order hold, recall, loan, page, a dispute
// threshold of 3, a maximum overdue fine of 25.00) and Child, who becomes an Adult at 18.
class CircPatronMtxTest : public TPatronsDialogTest {
protected:
  void SetUp() override { connectAdmin(); }

  // The tree's click handler is called directly, so the node is selected first for the handler to
  // act on. A missing node is a fatal failure, but the assertion returns from this helper alone
  // and the calling test goes on.
  void click(const QString &key, const QString &id = QString())
  {
    TTreeNode *node = findNode(key, id);
    ASSERT_TRUE(node) << key.toStdString() << " " << id.toStdString();
    Form->CirculationTree->SetSelected(node);
    Form->TreeViewClick(Form->CirculationTree);
  }
  // The institution is looked up after the click on the node above it, so the two clicks have to
  // stay in this order.
  void showPatronTypes()
  {
    click(NodeKey::CircPatronTypes);
    click(NodeKey::CircPatronTypeInstitution, "1");
  }
  // Walks the tree to the institution by itself, so it can be called again after a reconnect.
  // Tests that use Add have to call showPatronTypes first.
  void modify(const QString &code, const std::function<void(TCircPatronMatrixDlg &)> &drive)
  {
    showPatronTypes();
    Open<TCircPatronMatrixDlg>(NodeKey::CircPatronTypeRecord, code, drive);
  }
  // A row such as "Adults|1|2|3|4|1234|NULL|0|1" reads: name, the positions of hold, recall, loan
  // and page, a fine of 12.34 in hundredths, no dispute limit, a lost limit of 0, institution 1.
  QStringList patronType(const QString &code) const
  {
    return Rows(QStringLiteral(
                    "select NAME, HOLD_ORDER, RECALL_ORDER, LOAN_ORDER, PAGE_ORDER, MAXIMUM_OVERDUE_FINE, "
                    "DISPUTE_LIMIT, LOST_LIMIT, INSTITUTION_ID from PATRON_TYPE where PATRON_TYPE_ID = '%1'")
                    .arg(code));
  }
  // Gives "ADULT|18" for a type that turns into ADULT at 18, and an empty list for a type without
  // an age update, since that type has no row at all.
  QStringList updateAge(const QString &code) const
  {
    return Rows(QStringLiteral("select NEXT_PATRON_TYPE, UPDATE_AGE from PATRON_TYPE_UPDATE_AGE where "
                               "PATRON_TYPE_ID = '%1'")
                    .arg(code));
  }
  // The lists count from 0 and the positions from 1, so index 0 is position 1. The four indexes
  // must differ or OK refuses the order.
  static void placeInOrder(TCircPatronMatrixDlg &dlg)
  {
    dlg.HoldRequestComboBox->setCurrentIndex(0);
    dlg.RecallRequestComboBox->setCurrentIndex(1);
    dlg.LoanRequestComboBox->setCurrentIndex(2);
    dlg.PageRequestComboBox->setCurrentIndex(3);
  }
};

TEST_F(CircPatronMtxTest, APatronTypeNodeOpensItForModifying)
{
  modify("ADULT", [](TCircPatronMatrixDlg &dlg) {
    EXPECT_EQ(dlg.Caption(), "Modify Patron Type - Adult (ADULT) [Quarnell Demo Library]");
    EXPECT_EQ(dlg.PatronNameEdit->text(), "Adult");
    EXPECT_EQ(dlg.PatronTypeEdit->text(), "ADULT");
    // The code identifies the row being modified and cannot be changed here; the same edit is
    // enabled when a type is added.
    EXPECT_FALSE(dlg.PatronTypeEdit->isEnabled());
    EXPECT_EQ(dlg.HoldRequestComboBox->currentText(), "1");
    EXPECT_EQ(dlg.PageRequestComboBox->currentText(), "4");
    EXPECT_EQ(dlg.HoldLimitEdit->text(), "10");
    EXPECT_TRUE(dlg.DisputeThresholdCheckBox->isChecked());
    EXPECT_EQ(dlg.DisputeThresholdEdit->text(), "3");
    EXPECT_FALSE(dlg.LostThresholdCheckBox->isChecked());
    EXPECT_FALSE(dlg.LostThresholdEdit->isEnabled());
    // The edit works in currency units and the column in hundredths: the 12.34 set below is stored
    // as 1234.
    EXPECT_EQ(dlg.MaxOverdueFineEdit->Value(), 25.0);
    EXPECT_FALSE(dlg.UpdatePatronTypeCheckBox->isChecked());
    EXPECT_FALSE(dlg.NextPatronTypeComboBox->isEnabled());
    EXPECT_FALSE(dlg.PageControl->isTabVisible(dlg.PageControl->indexOf(dlg.ZembPage)));
    EXPECT_EQ(dlg.StatusBar->SimpleText(), "Last modified at 2/12/2026 4:00:00 PM by Demo Administrator");
    EXPECT_TRUE(dlg.OKBtn->isEnabled());

    dlg.PatronNameEdit->setText("Adults");
    dlg.MaxOverdueFineEdit->SetValue(12.34);
    // The dispute box starts ticked and the lost box clear, so one click on each reverses them.
    // The lost edit is disabled until its box is ticked, which is why its text is set after the
    // click.
    dlg.DisputeThresholdCheckBox->click();
    dlg.LostThresholdCheckBox->click();
    dlg.LostThresholdEdit->setText("0");
    dlg.OKBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(patronType("ADULT"), QStringList({"Adults|1|2|3|4|1234|NULL|0|1"}));
  modify("ADULT", [](TCircPatronMatrixDlg &dlg) {
    EXPECT_FALSE(dlg.DisputeThresholdCheckBox->isChecked()) << "NULL reads back as no threshold";
    EXPECT_TRUE(dlg.LostThresholdCheckBox->isChecked()) << "0 is a threshold";
    EXPECT_EQ(dlg.LostThresholdEdit->text(), "0");
  });
}

// What the dialog does not show (interlibrary loans) and the columns another program left empty
// are written back as stored by a save that leaves them; a value typed where a column was empty is
// stored, and another patron type made from this one takes the values shown.
TEST_F(CircPatronMtxTest, ASaveKeepsInterlibraryLoansAndTheEmptyColumnsItLeaves)
{
  // The value is set to 1 because a new type is stored with 0 here, as SENIOR shows at the end; a
  // save that wrote the default would be noticed.
  exec("update PATRON_TYPE set ILL_ALLOWED = 1 where PATRON_TYPE_ID = 'ADULT'");
  const auto stored = [this](const QString &code) {
    return Rows("select ILL_ALLOWED, HOLD_LIMIT, HOLD_LIMIT_PERIOD, HOLD_LIMIT_PERIOD_TYPE, "
                "RECALL_LIMIT_PERIOD, RECALL_LIMIT_PERIOD_TYPE, ITEM_BOOKING_LIMIT, CIRC_REQUEST_LIMIT, "
                "MAX_ASR_REQUESTS, MAX_ASR_RESERVATIONS, EXPIRATION_ALERT_THRESHOLD, LOST_LIMIT from "
                "PATRON_TYPE where PATRON_TYPE_ID = '" +
                code + "'");
  };
  // The comparisons below build on these exact start values, so the test stops here if the stored
  // row differs.
  ASSERT_EQ(stored("ADULT"), QStringList({"1|10|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL"}));
  modify("ADULT", [](TCircPatronMatrixDlg &dlg) {
    // An empty column looks just like a stored 0, whose period type is the first entry, "Overall".
    // The save therefore cannot go by what is shown; it has to know whether the column was empty
    // and the entry untouched.
    EXPECT_EQ(dlg.HoldPeriodEdit->text(), "0");
    EXPECT_EQ(dlg.HoldPeriodTypeComboBox->currentText(), "Overall");
    dlg.OKBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(stored("ADULT"), QStringList({"1|10|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL"}));

  modify("ADULT", [](TCircPatronMatrixDlg &dlg) {
    dlg.HoldPeriodEdit->setText("7");
    dlg.RecallPeriodTypeComboBox->setCurrentIndex(3);
    dlg.OKBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  // The 7 lands in the third field, HOLD_LIMIT_PERIOD, and list index 3 in the sixth,
  // RECALL_LIMIT_PERIOD_TYPE. Their partners, the hold period type and the recall period, stay
  // NULL, so each column is judged by itself and not as a pair.
  EXPECT_EQ(stored("ADULT"), QStringList({"1|10|7|NULL|NULL|3|NULL|NULL|NULL|NULL|NULL|NULL"}));

  showPatronTypes();
  Add<TCircPatronMatrixDlg>(NodeKey::CircPatronTypeRecord, "ADULT", [](TCircPatronMatrixDlg &dlg) {
    dlg.PatronTypeEdit->setText("SENIOR");
    dlg.PatronNameEdit->setText("Senior");
    dlg.OKBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  // The new row has no empty columns to keep, so the zeros shown are stored as 0. LOST_LIMIT is
  // still NULL because its box is unticked, and ILL_ALLOWED is 0 because the 1 of ADULT is not
  // carried over.
  EXPECT_EQ(stored("SENIOR"), QStringList({"0|10|7|0|0|3|0|0|0|0|0|NULL"}));
}

// The request and document switches stored as numbers the dialog never writes (another program's)
// show ticked, as any value but 0 reads, and are kept by an OK that leaves their boxes (here with
// a new name); a box the user unticks writes 0, one unticked and ticked again keeps the number.
TEST_F(CircPatronMtxTest, SwitchesOfOtherNumbersAreKeptUntilTheirBoxesChange)
{
  const QString switches = QStringLiteral("INCLUDE_ITEM_REQUEST, RESERVE_IS_STACK_REQUEST, "
                                          "GUARANTOR_REQUIRED, TOLVID_REQUIRED, PASSPORT_REQUIRED, "
                                          "BIRTH_CERTIFICATE_REQUIRED, OTHER_DOCUMENT_REQUIRED");
  const QString stored = "select NAME, " + switches + " from PATRON_TYPE where PATRON_TYPE_ID = 'ADULT'";
  for (const int value : {2, -1, 9}) {
    SCOPED_TRACE(value);
    const QString number = QString::number(value);
    QString assignments = switches;
    // Each comma becomes " = 2," in the first round, and the statement below adds the last " = 2",
    // so all seven columns are set from the one list of names.
    assignments.replace(QStringLiteral(","), " = " + number + ",");
    exec("update PATRON_TYPE set " + assignments + " = " + number + " where PATRON_TYPE_ID = 'ADULT'");
    modify("ADULT", [&](TCircPatronMatrixDlg &dlg) {
      for (QCheckBox *box : {dlg.ItemLevelLimitCheckBox, dlg.CountReservationsInRequestsCheckBox,
                             dlg.RequireGuarantorCheckBox, dlg.DocTypeBirthCertificate, dlg.DocTypeTOLVID,
                             dlg.DocTypePassportNumber, dlg.DocTypeOtherIDNumber})
        EXPECT_TRUE(box->isChecked()) << box->objectName().toStdString();
      dlg.PatronNameEdit->setText("Adult " + number);
      dlg.OKBtn->click();
      EXPECT_FALSE(dlg.isVisible());
    });
    EXPECT_EQ(Scripted().Messages(), QStringList());
    // One name and seven copies of the number: the first round expects "Adult 2|2|2|2|2|2|2|2".
    EXPECT_EQ(Rows(stored), QStringList{"Adult " + number + "|" + QStringList(7, number).join('|')});
    Scripted().ClearRequests();
  }
  // The last round left 9 in all seven columns, so the single 0 expected below can come from
  // nothing but the box that stays unticked.
  modify("ADULT", [&](TCircPatronMatrixDlg &dlg) {
    dlg.ItemLevelLimitCheckBox->setChecked(false);
    dlg.DocTypeTOLVID->setChecked(false);
    dlg.DocTypeTOLVID->setChecked(true);
    dlg.OKBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(Rows(stored), QStringList{"Adult 9|0|9|9|9|9|9|9"});
}

// The maximum overdue fine is kept in whole hundredths whatever decimals the home currency shows:
// one typed with a third or fourth decimal is refused naming the field and nothing is written, the
// dialog staying open with the entries; one a currency of fewer decimals shows rounded is kept as
// stored by an OK that left it alone.
TEST_F(CircPatronMtxTest, TheMaximumFineIsStoredAsShownOrRefusedNamingIt)
{
  TCurrencyFormat *home = MainDM->CurrencyController->Formats()->GetItem(0);
  // The decimals are remembered so that the last line of the test can put them back; both dialogs
  // below work with the changed format.
  const int decimals = home->DecimalDigits();
  const auto showDecimals = [home](int digits) {
    home->SetDecimalDigits(digits);
    // Changing the digits alters the format object; the controller is told separately so that
    // whatever relies on its formats can follow.
    MainDM->CurrencyController->NotifyFormatsChanged();
  };
  const auto fine = [this] {
    return Rows(QStringLiteral("select NAME, MAXIMUM_OVERDUE_FINE from PATRON_TYPE where PATRON_TYPE_ID = 'ADULT'"));
  };
  const QStringList before = patronType("ADULT");
  showDecimals(4);
  modify("ADULT", [&](TCircPatronMatrixDlg &dlg) {
    EXPECT_EQ(dlg.MaxOverdueFineEdit->text(), "$25.0000");
    dlg.PatronNameEdit->setText("Adults");
    // 12.3456 is 1234.56 hundredths and 12.3401 is 1234.01. The second would round to the whole
    // 1234 with hardly any loss, and must be refused all the same.
    for (const char *typed : {"12.3456", "12.3401"}) {
      SCOPED_TRACE(typed);
      // Selecting the whole text makes the typed keys replace it instead of adding to it.
      dlg.MaxOverdueFineEdit->selectAll();
      QTest::keyClicks(dlg.MaxOverdueFineEdit, QString::fromLatin1(typed));
      // Checked before OK, so that the refusal is known to concern the digits as typed and not a
      // text the edit has already rounded.
      EXPECT_EQ(dlg.MaxOverdueFineEdit->text(), QString::fromLatin1(typed));
      Scripted().AnswerMessage(mrOk);
      dlg.OKBtn->click();
      EXPECT_EQ(Scripted().Messages(), QStringList({"Max Overdue Fine takes at most 2 decimals."}));
      Scripted().ClearRequests();
      // The next round types into the same dialog, so the test cannot go on if it has closed.
      ASSERT_TRUE(dlg.isVisible());
      EXPECT_EQ(dlg.PatronNameEdit->text(), "Adults");
      EXPECT_EQ(patronType("ADULT"), before);
    }
    dlg.MaxOverdueFineEdit->selectAll();
    // Two decimals are accepted although the currency now shows four: the limit comes from the
    // stored hundredths and not from the display.
    QTest::keyClicks(dlg.MaxOverdueFineEdit, QStringLiteral("12.34"));
    dlg.OKBtn->click();
    EXPECT_EQ(Scripted().Messages(), QStringList());
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(fine(), QStringList({"Adults|1234"}));

  showDecimals(0);
  modify("ADULT", [&](TCircPatronMatrixDlg &dlg) {
    // The stored 1234 shows as $12. A save that read the shown text back would write 1200, so an
    // untouched fine has to be saved from the stored value.
    EXPECT_EQ(dlg.MaxOverdueFineEdit->text(), "$12");
    dlg.PatronNameEdit->setText("Grown-ups");
    dlg.OKBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(fine(), QStringList({"Grown-ups|1234"}));
  showDecimals(decimals);
}

// Another workstation changes the patron type or adds its age update while the dialog is open: OK
// writes nothing and tells it, the dialog shows the patron type as stored, and the next OK of the
// user's change keeps the other workstation's.
TEST_F(CircPatronMtxTest, APatronTypeChangedElsewhereStopsTheSaveAndTheDialogShowsItAsStored)
{
  // Each case holds the other workstation's write, a select that reads it back and the value that
  // must survive. The first changes the PATRON_TYPE row itself; the second adds a row to another
  // table, which a comparison of the PATRON_TYPE row alone would miss.
  const struct {
    const char *elsewhere;
    const char *stored; // a select of the other workstation's change
    QString value;
  } cases[] = {
      {"update PATRON_TYPE set DISPUTE_LIMIT = 5 where PATRON_TYPE_ID = 'ADULT'",
       "select DISPUTE_LIMIT from PATRON_TYPE where PATRON_TYPE_ID = 'ADULT'", "5"},
      {"insert into PATRON_TYPE_UPDATE_AGE (PATRON_TYPE_ID, NEXT_PATRON_TYPE, UPDATE_AGE) values ('ADULT', "
       "'CHILD', 65)",
       "select NEXT_PATRON_TYPE, UPDATE_AGE from PATRON_TYPE_UPDATE_AGE where PATRON_TYPE_ID = 'ADULT'", "CHILD|65"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.elsewhere);
    // The second case expects the dispute limit to be 3 again, so the 5 written by the first must
    // not carry over.
    reconnectToFreshDatabase();
    modify("ADULT", [&](TCircPatronMatrixDlg &dlg) {
      dlg.PatronNameEdit->setText("Adults");
      // Runs after the dialog has read the patron type and before OK, which is the gap in which
      // the two workstations collide.
      exec(c.elsewhere);
      testsupport::ExpectChangedElsewhereRefusal(FPath, dlg.OKBtn);
      ASSERT_TRUE(dlg.isVisible());
      // The dialog has read the type again, so the name the user typed is gone and has to be
      // entered once more below.
      EXPECT_EQ(dlg.PatronNameEdit->text(), "Adult");
      // An age update row exists in the second case and not in the first, so its absence tells
      // which limit to expect: 5 as changed elsewhere, or the 3 of the demo data.
      EXPECT_EQ(dlg.DisputeThresholdEdit->text(), updateAge("ADULT").isEmpty() ? "5" : "3");
      EXPECT_EQ(dlg.UpdatePatronTypeCheckBox->isChecked(), !updateAge("ADULT").isEmpty());
      Scripted().ClearRequests();
      dlg.PatronNameEdit->setText("Adults");
      dlg.OKBtn->click();
      EXPECT_EQ(Scripted().Messages(), QStringList()) << "the next save goes through";
      EXPECT_FALSE(dlg.isVisible());
    });
    // Takes the first field of the row, which is the name; the other fields may differ between the
    // cases.
    EXPECT_EQ(patronType("ADULT").value(0).section('|', 0, 0), "Adults");
    EXPECT_EQ(Rows(c.stored), QStringList{c.value}) << "the other workstation's change stays";
    Scripted().ClearRequests();
  }
}

TEST_F(CircPatronMtxTest, AddOnTheInstitutionStartsFromTheDefaultsAndNeedsFourPositions)
{
  showPatronTypes();
  Add<TCircPatronMatrixDlg>(NodeKey::CircPatronTypeInstitution, "1", [](TCircPatronMatrixDlg &dlg) {
    EXPECT_EQ(dlg.Caption(), "Add Patron Type");
    // A type that has never been saved has no modification stamp to show.
    EXPECT_EQ(dlg.StatusBar->SimpleText(), "NOT SET!");
    // The four kinds of request start in the group's order, each at a position of its own.
    EXPECT_EQ(dlg.HoldRequestComboBox->currentText(), "1");
    EXPECT_EQ(dlg.RecallRequestComboBox->currentText(), "2");
    EXPECT_EQ(dlg.LoanRequestComboBox->currentText(), "3");
    EXPECT_EQ(dlg.PageRequestComboBox->currentText(), "4");
    EXPECT_EQ(dlg.HoldLimitEdit->text(), "100");
    EXPECT_EQ(dlg.LoanLimitEdit->text(), "25");
    // OK stays disabled until there is a name and a code of at least two characters: "Teen" with
    // "T" is not enough, "Teen" with "TEEN" is.
    EXPECT_FALSE(dlg.OKBtn->isEnabled());
    dlg.PatronNameEdit->setText("Teen");
    dlg.PatronTypeEdit->setText("T");
    EXPECT_FALSE(dlg.OKBtn->isEnabled()) << "a one-character code";
    dlg.PatronTypeEdit->setText("TEEN");
    EXPECT_TRUE(dlg.OKBtn->isEnabled());

    // Two lists without a position are a duplicate too.
    dlg.HoldRequestComboBox->setCurrentIndex(-1);
    dlg.RecallRequestComboBox->setCurrentIndex(-1);
    Scripted().AnswerMessage(mrOk);
    dlg.OKBtn->click();
    // Now hold and recall both stand at position 1, while loan and page have positions of their
    // own, so a single clash is enough for the refusal.
    dlg.HoldRequestComboBox->setCurrentIndex(0);
    dlg.RecallRequestComboBox->setCurrentIndex(0);
    dlg.LoanRequestComboBox->setCurrentIndex(2);
    dlg.PageRequestComboBox->setCurrentIndex(3);
    Scripted().AnswerMessage(mrOk);
    dlg.OKBtn->click();
    // Both refusals are checked together, one from the empty lists and one from the shared
    // position. The order is tested when OK is clicked and does not disable the button.
    EXPECT_EQ(Scripted().Messages(), QStringList({duplicateOrder, duplicateOrder}));
    Scripted().ClearRequests();
    EXPECT_TRUE(dlg.isVisible());
    placeInOrder(dlg);
    dlg.OKBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  // What was left alone is stored as a fine of 0 and as NULL for both thresholds, whose boxes are
  // unticked.
  EXPECT_EQ(patronType("TEEN"), QStringList({"Teen|1|2|3|4|0|NULL|NULL|1"}));
  EXPECT_TRUE(updateAge("TEEN").isEmpty());
}

TEST_F(CircPatronMtxTest, AddOnAPatronTypeIsPrefilledAndRefusesItsCodeAndItsName)
{
  showPatronTypes();
  Add<TCircPatronMatrixDlg>(NodeKey::CircPatronTypeRecord, "CHILD", [](TCircPatronMatrixDlg &dlg) {
    EXPECT_EQ(dlg.Caption(), "Add Patron Type");
    EXPECT_EQ(dlg.PatronTypeEdit->text(), "CHILD");
    EXPECT_TRUE(dlg.PatronTypeEdit->isEnabled());
    EXPECT_TRUE(dlg.UpdatePatronTypeCheckBox->isChecked());
    EXPECT_EQ(dlg.UpdatePatronTypeAgeEdit->text(), "18");
    EXPECT_EQ(dlg.NextPatronTypeComboBox->currentText(), "Adult");
    // Code and name both clash at first, yet one message comes: the code is checked before the
    // name, and the name is not reported until the code is free.
    Scripted().AnswerMessage(mrOk);
    dlg.OKBtn->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({duplicateCode}));
    Scripted().ClearRequests();
    dlg.PatronTypeEdit->setText("KID");
    Scripted().AnswerMessage(mrOk);
    dlg.OKBtn->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({duplicateName}));
    Scripted().ClearRequests();
    EXPECT_TRUE(dlg.isVisible());
    dlg.PatronNameEdit->setText("Kid");
    dlg.OKBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  // The prefilled age update is saved as a row of its own under the new code, without the user
  // having touched it.
  EXPECT_EQ(updateAge("KID"), QStringList({"ADULT|18"}));
}

// Codes are unique in the whole database, names within an institution.
TEST_F(CircPatronMtxTest, ACodeOfAnotherInstitutionIsRefusedAndItsNameIsNot)
{
  exec("insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_NAME) values (2, 'Other')");
  // The same code and name in institution 2, while the dialog adds to institution 1: the code must
  // clash and the name must not.
  exec("insert into PATRON_TYPE (PATRON_TYPE_ID, INSTITUTION_ID, NAME) values ('SENIOR', 2, 'Senior')");
  showPatronTypes();
  Add<TCircPatronMatrixDlg>(NodeKey::CircPatronTypeInstitution, "1", [](TCircPatronMatrixDlg &dlg) {
    dlg.PatronNameEdit->setText("Senior");
    dlg.PatronTypeEdit->setText("SENIOR");
    placeInOrder(dlg);
    Scripted().AnswerMessage(mrOk);
    dlg.OKBtn->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({duplicateCode}));
    Scripted().ClearRequests();
    // The name stays "Senior", so this save succeeds just because the other "Senior" belongs to
    // institution 2.
    dlg.PatronTypeEdit->setText("SEN");
    dlg.OKBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(patronType("SEN"), QStringList({"Senior|1|2|3|4|0|NULL|NULL|1"}));
}

// Patron types of another institution may share a name: the chosen entry's own code is stored.
TEST_F(CircPatronMtxTest, TheNextPatronTypeIsTheChosenEntrysCode)
{
  exec("insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_NAME) values (2, 'Other')");
  // This gives the list two entries reading "Adult". Their text cannot tell them apart, so they
  // are looked up by the code each one carries.
  exec("insert into PATRON_TYPE (PATRON_TYPE_ID, INSTITUTION_ID, NAME) values ('ZADULT', 2, 'Adult')");
  modify("CHILD", [](TCircPatronMatrixDlg &dlg) {
    const int adult = dlg.NextPatronTypeComboBox->findData("ADULT");
    EXPECT_EQ(dlg.NextPatronTypeComboBox->currentIndex(), adult);
    EXPECT_EQ(dlg.NextPatronTypeComboBox->itemText(dlg.NextPatronTypeComboBox->findData("ZADULT")), "Adult");
    // Changing the age makes the save write the age update again, and the next type must come out
    // as ADULT and not as ZADULT.
    dlg.UpdatePatronTypeAgeEdit->setText("16");
    dlg.OKBtn->click();
  });
  EXPECT_EQ(updateAge("CHILD"), QStringList({"ADULT|16"}));

  // Unticking the update clears the age and the next type: the row goes.
  modify("CHILD", [](TCircPatronMatrixDlg &dlg) {
    dlg.UpdatePatronTypeCheckBox->click();
    EXPECT_EQ(dlg.UpdatePatronTypeAgeEdit->text(), "");
    EXPECT_EQ(dlg.NextPatronTypeComboBox->currentIndex(), -1);
    EXPECT_FALSE(dlg.UpdatePatronTypeAgeEdit->isEnabled());
    dlg.OKBtn->click();
  });
  EXPECT_TRUE(updateAge("CHILD").isEmpty());
}

TEST_F(CircPatronMtxTest, AStaffUserOfAnotherInstitutionCannotSave)
{
  // The fixture has already connected as administrator, so the user and institution are changed
  // here, before the dialog opens. ADULT belongs to institution 1 and this user to 2: the type can
  // be viewed but not saved.
  MainDM->UserId = 5;
  MainDM->InstitutionId = 2;
  modify("ADULT", [](TCircPatronMatrixDlg &dlg) { EXPECT_FALSE(dlg.OKBtn->isEnabled()); });
}

TEST_F(CircPatronMtxTest, TheCodeTakesLettersDigitsBlanksAndHyphensOnly)
{
  showPatronTypes();
  Add<TCircPatronMatrixDlg>(NodeKey::CircPatronTypeInstitution, "1", [](TCircPatronMatrixDlg &dlg) {
    // The keys are sent one by one, as a key filter would not see a text put in with setText. The
    // three signs at the end are dropped while the blank and the hyphen stay.
    QTest::keyClicks(dlg.PatronTypeEdit, "Ab 1-%_*");
    EXPECT_EQ(dlg.PatronTypeEdit->text(), "Ab 1-");
    EXPECT_EQ(TextLimitOf(dlg.PatronTypeEdit)->Width()->Length, 100);
  });
}

TEST_F(CircPatronMtxTest, EveryFailureOfTheSaveIsToldAndKeepsTheDialogWithItsEntries)
{
  testsupport::SweepListSave<TCircPatronMatrixDlg>(
      FPath, {.OpenFresh =
                  [&](const std::function<void(TCircPatronMatrixDlg &)> &drive) {
                    reconnectToFreshDatabase();
                    // CHILD has an age update, so the edits below make the save write to two
                    // tables and give it failures to meet in both. modify also clicks through the
                    // tree again, which the new connection needs.
                    modify("CHILD", drive);
                  },
              .Edit =
                  [](TCircPatronMatrixDlg &dlg) {
                    dlg.PatronNameEdit->setText("Children");
                    dlg.UpdatePatronTypeAgeEdit->setText("17");
                  },
              .Save = [](TCircPatronMatrixDlg &dlg) { dlg.OKBtn->click(); },
              .After =
                  [](TCircPatronMatrixDlg &dlg, const testsupport::TFaultPoint &point) {
                    // The dialog closes in the run without a failure and stays open after a
                    // failure. This stands before the return, so it holds for error 3113 as well.
                    EXPECT_EQ(dlg.isVisible(), point.Number != 0);
                    if (!point.Number || point.ErrorCode == 3113)
                      return;
                    EXPECT_EQ(dlg.PatronNameEdit->text(), "Children");
                    EXPECT_EQ(dlg.UpdatePatronTypeAgeEdit->text(), "17");
                  }});
}

// The code of a new patron type takes letters, digits, blanks and hyphens as typed; its filter
// never takes the editing keys, Tab, Enter or Escape, nor the shortcuts.
TEST_F(CircPatronMtxTest, TheCodeEditOfANewTypeTakesItsEditingKeys)
{
  // A type being added is used because the code edit is disabled when a type is modified and could
  // not take keys at all.
  showPatronTypes();
  Add<TCircPatronMatrixDlg>(NodeKey::CircPatronTypeRecord, "ADULT", [](TCircPatronMatrixDlg &dlg) {
    // Focus and shortcuts depend on an active window, so the dialog is made active before keys are
    // sent to it.
    QApplication::setActiveWindow(&dlg);
    ASSERT_TRUE(dlg.PatronTypeEdit->isEnabled());
    // The helper returns the keys that misbehave, so an empty list means that none did.
    EXPECT_EQ(testsupport::EditingKeyFaults(dlg.PatronTypeEdit, dlg), QStringList());
    // The edit was prefilled with ADULT, and the keys just tried may have changed it, so typing
    // starts from an empty text.
    dlg.PatronTypeEdit->clear();
    QTest::keyClicks(dlg.PatronTypeEdit, QStringLiteral("Sr-1 *x"));
    // The star is dropped on its own: the blank before it and the letter after it still go in.
    EXPECT_EQ(dlg.PatronTypeEdit->text(), QStringLiteral("Sr-1 x"));
    Scripted().AnswerMessage(mrYes); // exit without saving the code typed
    dlg.CancelBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
}

} // namespace
