/*
 * Drives the circulation options dialog against a demo database: a test opens the dialog through
 * its node, reads or changes controls, clicks a button and then queries the tables for what the
 * save left there. Control checks run inside the callback handed to open, and table checks mostly
 * after it, once the dialog is done. Answers to message boxes and modal warnings have to be queued
 * in Scripted() before the click that raises them, because that click does not return until the
 * box is closed. The last test needs no dialog: it copies the parameters between two databases of
 * its own and compares the order of the new rows.
 */
#include "circulation/CircBasicOptions.h"
#include "circulation/CircBasicOptionsDlg.h"
#include "core/MainDataModule.h"
#include "core/NodeKeys.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "platform/ui/Components.h"
#include "platform/ui/TextLimit.h"
#include "tests/support/Printers.h"
#include "tests/support/db/FaultSweep.h"
#include "tests/support/db/TestDatabase.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/EditingKeys.h"
#include "tests/support/ui/Pasting.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using testsupport::Scripted;

// The demo institution (1): the options of the demo rows, the statuses Available, Checked Out, In
// Transit and At the Bindery (101-104), and location-item rules of the Central Library for Book
// (no renewal window) and DVD (3 days).
class CircBasicOptionsTest : public TDemoMainWindowTest {
protected:
  void SetUp() override { connectAdmin(); }

  // The institution's row of the parameter as "value", or nothing.
  QStringList toggle(int id)
  {
    // Gives one string per row, so an empty list means that there is no row, while a row holding
    // NULL comes back as the text "NULL". Tests rely on this difference.
    return Rows(QStringLiteral("select TOGGLE_VALUE from SYSTEM_TOGGLE where PARAMETER_ID = %1 and "
                               "INSTITUTION_ID = 1")
                    .arg(id));
  }
  QStringList string(int id)
  {
    return Rows(QStringLiteral("select STRING_VALUE from SYSTEM_STRING where PARAMETER_ID = %1 and "
                               "INSTITUTION_ID = 1")
                    .arg(id));
  }
  QStringList statuses()
  {
    // The six columns of the row come back as one string joined by "|" in select order, so the
    // position names the column: in "NULL|NULL|NULL|NULL|102|104" lost-and-paid is 102 and
    // damaged-and-paid is 104.
    return Rows("select PAID_FOR_REPLACEMENT_STATUS, BILLED_DISPUTE_DELETE_STATUS, STREET_DATE_STATUS, "
                "AGENCY_REQ_SATISFIED_STATUS, LOST_AND_PAID_STATUS, DAMAGED_AND_PAID_STATUS from INSTITUTION "
                "where INSTITUTION_ID = 1");
  }
  QStringList renewalDays()
  {
    // Not limited to the institution, so that a test can also see the rules of another one stay as
    // they were. The order by gives the list a fixed sequence to compare with.
    return Rows(
        "select LOCATION_ID, ITEM_CLASS_ID, DAYS_BEFORE_DUE_RENEW_ALLOWED from LOCATION_ITEM order by "
        "LOCATION_ID, ITEM_CLASS_ID");
  }
  // Sets the institution's toggle, adding its row when there is none.
  void setToggle(int id, int value)
  {
    // The delete comes first so that one row is left whether or not the demo data already had one
    // for the parameter.
    exec(QStringLiteral("delete from SYSTEM_TOGGLE where PARAMETER_ID = %1 and INSTITUTION_ID = 1").arg(id));
    // The row id is derived from the parameter, 90039 for parameter 39, so several calls in one
    // test do not collide with each other.
    exec(QStringLiteral(
             "insert into SYSTEM_TOGGLE (TOGGLE_ID, PARAMETER_ID, INSTITUTION_ID, TOGGLE_VALUE) values "
             "(%1, %2, 1, %3)")
             .arg(90000 + id)
             .arg(id)
             .arg(value));
  }
  // Removes every row of the set and the institution's statuses.
  void clearOptions()
  {
    // With the rows gone the dialog has nothing to read for the institution and must fall back on
    // its defaults, which differ from rows that hold 0 or NULL.
    exec("delete from SYSTEM_TOGGLE where INSTITUTION_ID = 1");
    exec("delete from SYSTEM_NUMERIC where INSTITUTION_ID = 1");
    exec("delete from SYSTEM_STRING where INSTITUTION_ID = 1");
    // Clearing this one column is enough: it is the only status the demo institution has set, so
    // all six are NULL afterwards.
    exec("update INSTITUTION set DAMAGED_AND_PAID_STATUS = NULL where INSTITUTION_ID = 1");
  }

  void open(const std::function<void(TCircBasicOptionsDlg &)> &drive)
  {
    // The controls are filled from the tables on opening, so a test that wants to see saved values
    // as a user would calls this a second time.
    Open<TCircBasicOptionsDlg>(NodeKey::CircCirculationBasicOptions, drive);
  }

  static QStringList items(const QComboBox *combo)
  {
    // Collects the texts in index order, so a comparison with an expected list checks the sequence
    // of the entries as well as their wording.
    QStringList result;
    for (int i = 0; i < combo->count(); ++i)
      result << combo->itemText(i);
    return result;
  }
};

TEST_F(CircBasicOptionsTest, TheNodeOpensTheDemoInstitutionsOptions)
{
  open([&](TCircBasicOptionsDlg &dlg) {
    EXPECT_EQ(dlg.Caption(), "Circulation Basic Options");
    EXPECT_EQ(dlg.PageControl->count(), 8);
    EXPECT_EQ(dlg.StatusBar->SimpleText(), "Last modified at 1/15/2026 10:30:00 AM by Demo Administrator");
    EXPECT_EQ(dlg.ErrorMessagaMemo->toPlainText(),
              "Could not complete transaction.   See library staff for assistance.");
    EXPECT_EQ(dlg.Recallable3MEdit->text(), "Item may be recalled");
    EXPECT_TRUE(dlg.DeleteOutstandingRequestsCheckBox->isChecked());
    EXPECT_TRUE(dlg.WaiveFeesRadioButton->isChecked());
    EXPECT_TRUE(dlg.RenewalOverrideCheckBox->isChecked());
    EXPECT_TRUE(dlg.OnlyWhenItemAvailRadioButton->isChecked());
    EXPECT_TRUE(dlg.OnlyWhenItemAvailRadioButton->isEnabled());
    EXPECT_TRUE(dlg.NoMessageOrFinesCheckBox->isChecked());
    EXPECT_TRUE(dlg.NoMessageOrFinesForNonStaff->isEnabled());
    EXPECT_FALSE(dlg.NoMessageOrFinesForNonStaff->isChecked());
    EXPECT_TRUE(dlg.UseCurrentDateForRenewRadio->isChecked());
    // The index is also the number stored under parameter 146 of SYSTEM_NUMERIC: the save test
    // selects 1 and finds 1 in the table.
    EXPECT_EQ(dlg.RequestedRecalledOptionsRadioGroup->ItemIndex(), 2);
    EXPECT_EQ(items(dlg.HoldRecallFlagComboBox), QStringList({"Local", "Group", "Global", "Institution"}));
    // This list has no Local, so its positions are one lower than those of the hold and recall
    // list: Group is at 0 here and at 1 there. The stored value counts Local as 0, hence Group is
    // saved as 1 from either position.
    EXPECT_EQ(items(dlg.LoanFlagComboBox), QStringList({"Group", "Global", "Institution"}));
    EXPECT_EQ(dlg.HoldRecallFlagComboBox->currentText(), "Global");
    EXPECT_EQ(dlg.LoanFlagComboBox->currentText(), "Group");
    EXPECT_EQ(dlg.PageFlagComboBox->currentText(), "Local");
    EXPECT_TRUE(dlg.DamagedAndPaidStatusCheckBox->isChecked());
    EXPECT_TRUE(dlg.DamagedAndPaidStatusCombo->isEnabled());
    EXPECT_EQ(dlg.DamagedAndPaidStatusCombo->currentText(), "At the Bindery");
    EXPECT_FALSE(dlg.SpecifyStatusCheckBox->isChecked());
    // A status list can be used only while its box is ticked. The first status it shows here is no
    // stored choice, and saving with the box unticked leaves the column NULL.
    EXPECT_FALSE(dlg.SpecifyStatusCombo->isEnabled());
    EXPECT_EQ(dlg.SpecifyStatusCombo->currentIndex(), 0) << "the first status";

    // The controls that depend on others.
    dlg.RenewalOverrideCheckBox->click();
    EXPECT_FALSE(dlg.AlwaysRadioButton->isEnabled());
    EXPECT_FALSE(dlg.OnlyWhenQualItemAvailRadioButton->isEnabled());
    // Ticked before the staff box is switched off; otherwise the check below would find it
    // unticked anyway and could not show that it gets cleared.
    dlg.NoMessageOrFinesForNonStaff->click();
    dlg.NoMessageOrFinesCheckBox->click();
    EXPECT_FALSE(dlg.NoMessageOrFinesForNonStaff->isEnabled());
    EXPECT_FALSE(dlg.NoMessageOrFinesForNonStaff->isChecked()) << "unticked with the staff box";
    dlg.SpecifyStatusCheckBox->click();
    EXPECT_TRUE(dlg.SpecifyStatusCombo->isEnabled());
    // The clicks above count as unsaved edits, so Cancel asks before it closes. The answer has to
    // be waiting when the button is clicked.
    Scripted().AnswerMessage(mrYes); // exit without saving the boxes clicked
    dlg.CancelBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(toggle(7), QStringList({"1"})) << "Cancel writes nothing";
}

TEST_F(CircBasicOptionsTest, AnInstitutionWithoutRowsShowsTheDefaultsAndSavesThemAll)
{
  clearOptions();
  open([&](TCircBasicOptionsDlg &dlg) {
    EXPECT_EQ(dlg.ErrorMessagaMemo->toPlainText(),
              "Could not complete transaction.   See library staff for assistance.");
    EXPECT_EQ(dlg.Recallable3MEdit->text(), "");
    EXPECT_EQ(dlg.HoldRecallFlagComboBox->currentText(), "Local");
    EXPECT_EQ(dlg.LoanFlagComboBox->currentText(), "Group");
    EXPECT_EQ(dlg.PageFlagComboBox->currentText(), "Local");
    EXPECT_TRUE(dlg.ExtraFeesCheckBox->isChecked());
    EXPECT_TRUE(dlg.CheckAgencyRequestsLastRadio->isChecked());
    EXPECT_TRUE(dlg.DoNotAllowDeletionRadioButton->isChecked());
    EXPECT_TRUE(dlg.AlwaysRadioButton->isChecked());
    // The default choice is shown as selected although it cannot be changed: selection and
    // enabling are set independently of each other.
    EXPECT_FALSE(dlg.AlwaysRadioButton->isEnabled());
    EXPECT_TRUE(dlg.UseCurrentDateForRenewRadio->isChecked());
    EXPECT_EQ(dlg.RequestedRecalledOptionsRadioGroup->ItemIndex(), 0);
    // These boxes are off when their parameter has no row. The object name in the failure message
    // tells which box of the loop broke the rule.
    for (QCheckBox *box :
         {dlg.DeleteOutstandingRequestsCheckBox, dlg.AuditTrailCheckBox, dlg.LongLoanCheckBox,
          dlg.NoMessageOrFinesCheckBox, dlg.NoMessageOrFinesForNonStaff, dlg.RequestClearNotificationCheckBox,
          dlg.DamagedAndPaidStatusCheckBox, dlg.RecheckPatronEligibilityCheckBox,
          dlg.CheckedOutWithdrawalCheckBox})
      EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
    EXPECT_EQ(dlg.StatusBar->SimpleText(), "") << "no time stored";
    // Enter in the 3M message starts no new line: it saves.
    QTest::keyClick(dlg.ErrorMessagaMemo, Qt::Key_Return);
    EXPECT_FALSE(dlg.ErrorMessagaMemo->toPlainText().contains(u'\n'));
    // The key press has saved and closed the dialog by the time it returns, with no click on OK,
    // so the table checks below see the result of the key alone.
    EXPECT_FALSE(dlg.isVisible());
  });
  // Saving writes a row for each toggle of the set, not just for changed ones. The copy test at
  // the end lists the same number of toggles, so extending the set means changing both places.
  EXPECT_EQ(Rows("select count(*) from SYSTEM_TOGGLE where INSTITUTION_ID = 1"), QStringList({"37"}));
  EXPECT_EQ(Rows("select count(*) from SYSTEM_NUMERIC where INSTITUTION_ID = 1"), QStringList({"1"}));
  EXPECT_EQ(string(1001),
            QStringList({"Could not complete transaction.   See library staff for assistance."}));
  EXPECT_TRUE(string(1002).isEmpty()) << "an empty recallable date has no row";
  // Toggles 42, 130 and 136 default to 1 and 39 to 0, so a missing row cannot be treated as 0
  // throughout.
  EXPECT_EQ(toggle(42), QStringList({"1"}));
  EXPECT_EQ(toggle(130), QStringList({"1"}));
  EXPECT_EQ(toggle(136), QStringList({"1"}));
  EXPECT_EQ(toggle(39), QStringList({"0"}));
  // New rows carry the id of the user who saved, here the administrator the fixture logged on as.
  EXPECT_EQ(Rows("select MODIFIED_BY from SYSTEM_TOGGLE where PARAMETER_ID = 43 and INSTITUTION_ID = 1"),
            QStringList({"1"}));
  EXPECT_EQ(statuses(), QStringList({"NULL|NULL|NULL|NULL|NULL|NULL"}));

  // Without a row of its own the non-staff switch follows the staff one.
  exec("delete from SYSTEM_TOGGLE where PARAMETER_ID = 198");
  // The save above gave 198 a row of its own, which would hide the fallback; with that row
  // deleted, the value of the staff switch 125 decides.
  setToggle(125, 1);
  open([&](TCircBasicOptionsDlg &dlg) {
    EXPECT_TRUE(dlg.NoMessageOrFinesForNonStaff->isChecked());
    EXPECT_TRUE(dlg.NoMessageOrFinesForNonStaff->isEnabled());
  });
}

TEST_F(CircBasicOptionsTest, StoredValuesAreReadAsTheirSwitchesReadThem)
{
  // 39 is on for any value but 0; 136, 144, 145 and 154 only for 1.
  for (const int id : {39, 136, 144, 145, 154})
    setToggle(id, 2);
  // Waive (38) and keep (165) are stored as two toggles although the radio buttons allow a single
  // choice, so both can be 1. Keep is shown, and the save then sets 38 to 0.
  setToggle(38, 1);
  setToggle(165, 1);
  setToggle(125, 0);
  // Staff switch off but non-staff switch on is a pair that cannot be reached by clicking. Loading
  // shows it as stored, ticked and disabled, and the save keeps 198 at 1; only switching the staff
  // box off by hand clears the other box.
  setToggle(198, 1);
  // 0 is the value for Local, which the loan list does not offer, so nothing is selected in it.
  // The save must then leave the stored 0 alone and not write a scope derived from the index -1.
  setToggle(42, 0);
  // Parameter 122 holds which renewal override choice applies, not an on or off value, so 2 is an
  // ordinary value here and selects the choice for qualified items.
  setToggle(122, 2);
  open([&](TCircBasicOptionsDlg &dlg) {
    EXPECT_TRUE(dlg.DeleteOutstandingRequestsCheckBox->isChecked());
    EXPECT_TRUE(dlg.CheckAgencyRequestsFirstRadio->isChecked());
    EXPECT_FALSE(dlg.RequestClearNotificationCheckBox->isChecked());
    EXPECT_FALSE(dlg.RequireActivityDisputeWaiveNotesCheckBox->isChecked());
    EXPECT_FALSE(dlg.UseTransactionLocationForDueDates->isChecked());
    EXPECT_TRUE(dlg.KeepFeesRadioButton->isChecked()) << "keep fees wins over waive fees";
    EXPECT_TRUE(dlg.NoMessageOrFinesForNonStaff->isChecked());
    EXPECT_FALSE(dlg.NoMessageOrFinesForNonStaff->isEnabled());
    EXPECT_EQ(dlg.LoanFlagComboBox->currentIndex(), -1) << "Local is not a loan scope";
    EXPECT_TRUE(dlg.OnlyWhenQualItemAvailRadioButton->isChecked());
    // Saves without touching a control, which is what shows below that opening and confirming the
    // dialog does not rewrite odd stored values.
    dlg.OKBtn->click();
  });
  EXPECT_EQ(toggle(38), QStringList({"0"}));
  EXPECT_EQ(toggle(165), QStringList({"1"}));
  EXPECT_EQ(toggle(198), QStringList({"1"}));
  EXPECT_EQ(toggle(42), QStringList({"0"})) << "a list without a selection keeps the scope";
  EXPECT_EQ(toggle(122), QStringList({"2"}));
  // Left as shown, a value no switch has an item for stays as stored.
  EXPECT_EQ(toggle(39), QStringList({"2"}));
  // The control for 136 showed the reading of "not 1", yet the 2 is still there: an untouched
  // control must not turn what it shows into a new value.
  EXPECT_EQ(toggle(136), QStringList({"2"}));
  EXPECT_EQ(toggle(144), QStringList({"2"}));
  // Switched by the user, they store what the switches then show.
  open([&](TCircBasicOptionsDlg &dlg) {
    dlg.DeleteOutstandingRequestsCheckBox->setChecked(false);
    // For 136 the value 1 stands for checking agency requests last, so the stored 2 showed "first"
    // and choosing "last" writes 1.
    dlg.CheckAgencyRequestsLastRadio->setChecked(true);
    dlg.RequestClearNotificationCheckBox->setChecked(true);
    dlg.OKBtn->click();
  });
  EXPECT_EQ(toggle(39), QStringList({"0"}));
  EXPECT_EQ(toggle(136), QStringList({"1"}));
  EXPECT_EQ(toggle(144), QStringList({"1"}));
}

TEST_F(CircBasicOptionsTest, SaveWritesTheTextsAndTheStatusesOfTheTickedBoxes)
{
  // A status that is no longer among the institution's statuses: another institution's. The lists
  // offer the codes every institution has, so the other one has the demo's codes too.
  exec("insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_NAME, HIDDEN) values (2, 'Other', 1)");
  // Ids are moved up by 1000, 101 becoming 1101, so that the copies take no id in use while their
  // codes stay the same as the demo's.
  exec("insert into ITEM_STATUS (ITEM_STATUS_ID, STATUS_CODE, NAME, INSTITUTION_ID) select ITEM_STATUS_ID + "
       "1000, STATUS_CODE, NAME, 2 from ITEM_STATUS where INSTITUTION_ID = 1");
  // Code 2999 belongs to institution 2 alone, so the status lists leave it out, and 999 becomes a
  // stored status the dialog cannot show.
  exec("insert into ITEM_STATUS (ITEM_STATUS_ID, STATUS_CODE, NAME, INSTITUTION_ID) values (999, 2999, "
       "'Elsewhere', "
       "2)");
  exec(
      "update INSTITUTION set LOST_AND_PAID_STATUS = 999, STREET_DATE_STATUS = 103 where INSTITUTION_ID = 1");
  open([&](TCircBasicOptionsDlg &dlg) {
    EXPECT_EQ(dlg.NotAvailableUntilStreetDateStatusCombo->currentText(), "In Transit");
    EXPECT_TRUE(dlg.LostAndPaidStatusCheckBox->isChecked());
    EXPECT_EQ(dlg.LostAndPaidStatusCombo->currentIndex(), -1) << "an unlisted status shows no selection";
    EXPECT_EQ(dlg.LostAndPaidStatusCombo->currentText(), "");
    // Unticking leaves the list text in place, but the box decides: the column is saved as NULL
    // even though "At the Bindery" is still displayed.
    dlg.DamagedAndPaidStatusCheckBox->click();
    EXPECT_EQ(dlg.DamagedAndPaidStatusCombo->currentText(), "At the Bindery");
    dlg.SpecifyStatusCheckBox->click();
    dlg.SpecifyStatusCombo->setCurrentIndex(dlg.SpecifyStatusCombo->findText("Checked Out"));
    // Text that names no status keeps the status loaded.
    dlg.NotAvailableUntilStreetDateStatusCombo->setEditText("In Trans");
    // The blanks around the text are there to be trimmed; the table must hold "Recall soon".
    // Further down a text of blanks alone counts as empty for the same reason.
    dlg.Recallable3MEdit->setText("  Recall soon  ");
    dlg.ErrorMessagaMemo->clear();
    dlg.RequestedRecalledOptionsRadioGroup->SetItemIndex(1);
    dlg.OKBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  // Read by position: 102 comes from the box ticked here, 103 survives the unfinished text "In
  // Trans", 999 survives although its list had no selection, and the last is NULL because its box
  // was unticked.
  EXPECT_EQ(statuses(), QStringList({"102|NULL|103|NULL|999|NULL"}));
  EXPECT_EQ(string(1002), QStringList({"Recall soon"}));
  // The two texts treat empty input differently: 1001 keeps a row holding NULL, while 1002 loses
  // its row. For 1001 it matters at the next opening, since a missing row would bring back the
  // default message the user has just removed.
  EXPECT_EQ(string(1001), QStringList({"NULL"})) << "an empty error message is still written";
  EXPECT_EQ(Rows("select VALUE from SYSTEM_NUMERIC where PARAMETER_ID = 146 and INSTITUTION_ID = 1"),
            QStringList({"1"}));

  open([&](TCircBasicOptionsDlg &dlg) {
    EXPECT_EQ(dlg.ErrorMessagaMemo->toPlainText(), "") << "a row holding NULL is no missing row";
    dlg.Recallable3MEdit->setText("   ");
    dlg.OKBtn->click();
  });
  EXPECT_TRUE(string(1002).isEmpty()) << "a blank recallable date deletes its row";
}

// Another workstation sets an item status of the institution while the dialog shows the options;
// the user saves an unrelated option. The save is refused and writes nothing, the dialog shows the
// status as stored, and the next save keeps it.
TEST_F(CircBasicOptionsTest, AStatusChangedElsewhereStopsTheSaveAndIsShownAsStored)
{
  // One change made elsewhere. Column is a whole SQL assignment put into the update as it stands,
  // and Ticked is what the box must show after the refused save has loaded the stored status
  // again.
  struct TCase {
    const char *Column;
    QString Statuses; // as stored after the other workstation's change
    // A pointer to a member, because the table of cases is built before there is a dialog; it is
    // applied to the open one with dlg.*c.Box.
    QCheckBox *const TCircBasicOptionsDlg::*Box;
    bool Ticked;
  };
  // One case sets a status that was empty and the other clears the one the demo has, so the dialog
  // has to notice a change in both directions.
  const std::vector<TCase> cases{
      {"LOST_AND_PAID_STATUS = 102", "NULL|NULL|NULL|NULL|102|104",
       &TCircBasicOptionsDlg::LostAndPaidStatusCheckBox, true},
      {"DAMAGED_AND_PAID_STATUS = NULL", "NULL|NULL|NULL|NULL|NULL|NULL",
       &TCircBasicOptionsDlg::DamagedAndPaidStatusCheckBox, false},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Column);
    // Each case starts from the demo rows again; the status set by the case before would otherwise
    // show up in the expected string.
    reconnectToFreshDatabase();
    open([&](TCircBasicOptionsDlg &dlg) {
      dlg.LongLoanCheckBox->setChecked(!dlg.LongLoanCheckBox->isChecked());
      // Has to run inside the callback: the dialog has then read the old statuses, and the update
      // makes them stale before OK is clicked.
      exec(QStringLiteral("update INSTITUTION set %1 where INSTITUTION_ID = 1").arg(c.Column));
      ASSERT_EQ(statuses(), QStringList{c.Statuses});
      testsupport::ExpectChangedElsewhereRefusal(FPath, dlg.OKBtn);
      ASSERT_TRUE(dlg.isVisible());
      EXPECT_EQ((dlg.*c.Box)->isChecked(), c.Ticked);
      if (c.Ticked) {
        // Status 102 is Checked Out. The other case empties its column and has no status text to
        // compare.
        EXPECT_EQ(dlg.LostAndPaidStatusCombo->currentText(), "Checked Out");
      }
      // Drops what the refused save recorded, so that the check for no messages speaks of the
      // second save alone.
      Scripted().ClearRequests();
      dlg.LongLoanCheckBox->setChecked(!dlg.LongLoanCheckBox->isChecked());
      dlg.OKBtn->click();
      EXPECT_TRUE(Scripted().Messages().isEmpty()) << Scripted().Messages().join("\n").toStdString();
      EXPECT_FALSE(dlg.isVisible());
    });
    // The second save follows the reload, so it works from the other workstation's status. Writing
    // the statuses first read by the dialog would bring the old value back.
    EXPECT_EQ(statuses(), QStringList{c.Statuses}) << "the other workstation's status stays";
  }
}

TEST_F(CircBasicOptionsTest, SwitchingRenewalsToTheDueDateWarnsAboutRulesWithoutAWindow)
{
  // Another institution's rule without a window is never touched.
  exec("insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_NAME) values (2, 'Other')");
  // The location id is above the demo's 10000, so this rule sorts last in renewalDays().
  exec("insert into LOCATION (LOCATION_ID, NAME, INSTITUTION_ID) values (90000, 'Elsewhere', 2)");
  exec("insert into LOCATION_ITEM (LOCATION_ID, ITEM_CLASS_ID) values (90000, 1)");
  const QStringList before = renewalDays();
  // Book (1) has no window and DVD (3) has 3 days. Stops the test when this does not hold, since
  // the warning and the later comparisons all depend on one empty window.
  ASSERT_EQ(before, QStringList({"10000|1|NULL", "10000|3|3", "90000|1|NULL"}));

  // Cancel: the current date again, the dialog stays and nothing is written.
  open([&](TCircBasicOptionsDlg &dlg) {
    dlg.UseDueDateForRenewRadio->setChecked(true);
    // The handler is queued before OK because the warning is modal: the click returns only after
    // the handler has closed it.
    Scripted().AnswerModal([](TForm &form) {
      // The cast to a reference throws when some other form appears, so the handler cannot go on
      // working with the wrong dialog.
      auto &warning = dynamic_cast<TDueDateRenewalDlg &>(form);
      EXPECT_EQ(warning.Caption(), "Use Due Date for Renewals Warning");
      EXPECT_TRUE(warning.UseValueRadio->isChecked());
      // With nine digits the largest entry is 999999999, which still fits a 32-bit integer.
      EXPECT_EQ(TextLimitOf(warning.RenewalDaysEdit)->Width()->Length, 9);
      // Only digits reach the edit; 0 and nothing are refused.
      QTest::keyClicks(warning.RenewalDaysEdit, "1a-2");
      // Typing is filtered key by key: of "1a-2" the letter and the sign are dropped and the two
      // digits remain as 12.
      EXPECT_EQ(warning.RenewalDaysEdit->text(), "12");
      // The editing keys, Tab, Enter and Escape and the shortcuts are never the filter's.
      QApplication::setActiveWindow(&warning);
      EXPECT_EQ(testsupport::EditingKeyFaults(warning.RenewalDaysEdit, warning), QStringList());
      for (const char *days : {"", "0"}) {
        warning.RenewalDaysEdit->setText(days);
        // Both refusals show a message box of their own, so an answer is queued in each round
        // before Save is clicked.
        Scripted().AnswerMessage(mrOk);
        warning.SaveButton->click();
        EXPECT_TRUE(warning.isVisible());
      }
      EXPECT_EQ(Scripted().Messages(), QStringList({"Renewal within days of due date must be set.",
                                                    "Renewal within days of due date must be set."}));
      Scripted().ClearRequests();
      // Choosing to ignore the rules also empties the edit, so no days typed earlier remain beside
      // that choice.
      warning.IgnoreRadio->click();
      EXPECT_FALSE(warning.RenewalDaysEdit->isEnabled());
      EXPECT_EQ(warning.RenewalDaysEdit->text(), "");
      warning.UseValueRadio->click();
      EXPECT_TRUE(warning.RenewalDaysEdit->isEnabled());
      warning.CancelButton->click();
    });
    dlg.OKBtn->click();
    EXPECT_TRUE(dlg.isVisible());
    // Cancelling takes the choice back in the dialog as well as stopping the save, so a second OK
    // would not raise the same warning again.
    EXPECT_TRUE(dlg.UseCurrentDateForRenewRadio->isChecked());
  });
  EXPECT_EQ(toggle(121), QStringList({"0"}));

  // Ignore: only the switch.
  open([&](TCircBasicOptionsDlg &dlg) {
    dlg.UseDueDateForRenewRadio->setChecked(true);
    Scripted().AnswerModal([](TForm &form) {
      auto &warning = dynamic_cast<TDueDateRenewalDlg &>(form);
      warning.IgnoreRadio->click();
      warning.SaveButton->click();
    });
    dlg.OKBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(toggle(121), QStringList({"1"}));
  EXPECT_EQ(renewalDays(), before);

  // Switching back never warns; switching again with 14 days fills the institution's empty windows.
  open([&](TCircBasicOptionsDlg &dlg) {
    // The stored switch is on the due date after the step before, and the warning belongs to the
    // change towards it. It has to be set back first for the next opening to make that change
    // again. No modal answer is queued, as none is expected.
    dlg.UseCurrentDateForRenewRadio->setChecked(true);
    dlg.OKBtn->click();
  });
  open([&](TCircBasicOptionsDlg &dlg) {
    dlg.UseDueDateForRenewRadio->setChecked(true);
    Scripted().AnswerModal([](TForm &form) {
      auto &warning = dynamic_cast<TDueDateRenewalDlg &>(form);
      warning.RenewalDaysEdit->setText("14");
      warning.SaveButton->click();
    });
    dlg.OKBtn->click();
  });
  EXPECT_EQ(toggle(121), QStringList({"1"}));
  // The 14 goes only where the window was NULL in the institution's own rules: Book gets it, DVD
  // keeps its 3 and the rule of institution 2 stays NULL.
  EXPECT_EQ(renewalDays(), QStringList({"10000|1|14", "10000|3|3", "90000|1|NULL"}));

  // With every rule of the institution given a window there is nothing to warn about.
  open([&](TCircBasicOptionsDlg &dlg) {
    dlg.UseCurrentDateForRenewRadio->setChecked(true);
    dlg.OKBtn->click();
  });
  open([&](TCircBasicOptionsDlg &dlg) {
    dlg.UseDueDateForRenewRadio->setChecked(true);
    // The same switch as before, now without a queued answer: the count of rules lacking a window
    // is 0 and the save goes straight through.
    dlg.OKBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(toggle(121), QStringList({"1"}));
}

// A paste is held to what typing takes: the renewal window takes no pasted sign or letter and the
// 3M message no pasted line break, whichever way they come; so "-5" is never stored as a window.
TEST_F(CircBasicOptionsTest, APasteIsHeldToWhatTypingTakes)
{
  open([&](TCircBasicOptionsDlg &dlg) {
    // Gives the memo a known text; it is selected before each paste, so a paste that got through
    // would replace it and show at once.
    dlg.ErrorMessagaMemo->setPlainText("Refused");
    for (const testsupport::TPasteWay way : testsupport::PasteWays) {
      SCOPED_TRACE(testsupport::NameOf(way));
      dlg.ErrorMessagaMemo->selectAll();
      testsupport::PasteInto(dlg.ErrorMessagaMemo, QStringLiteral("See the\ndesk"), way);
      EXPECT_EQ(dlg.ErrorMessagaMemo->toPlainText(), "Refused");
    }
    dlg.UseDueDateForRenewRadio->setChecked(true);
    Scripted().AnswerModal([](TForm &form) {
      auto &warning = dynamic_cast<TDueDateRenewalDlg &>(form);
      for (const testsupport::TPasteWay way : testsupport::PasteWays) {
        SCOPED_TRACE(testsupport::NameOf(way));
        // A paste is taken or refused as a whole, unlike typing, where the wrong keys alone are
        // dropped. "5a" therefore leaves the edit empty and not at 5, and "7.5" does not turn into
        // 75.
        for (const char *pasted : {"-5", "5a", "7.5"}) {
          warning.RenewalDaysEdit->clear();
          testsupport::PasteInto(warning.RenewalDaysEdit, QString::fromLatin1(pasted), way);
          EXPECT_EQ(warning.RenewalDaysEdit->text(), "") << pasted;
        }
      }
      // A paste of digits does arrive, which shows that the empty edits above come from a refusal
      // and not from a paste that never reached the control.
      testsupport::PasteInto(warning.RenewalDaysEdit, QStringLiteral("5"),
                             testsupport::TPasteWay::ContextMenu);
      EXPECT_EQ(warning.RenewalDaysEdit->text(), "5");
      warning.SaveButton->click();
    });
    dlg.OKBtn->click();
  });
  EXPECT_EQ(renewalDays(), QStringList({"10000|1|5", "10000|3|3"}));
}

// The save after the renewal warning runs every statement of a plain save, with the count of the
// rules without a window before them and the filling of the windows after them.
TEST_F(CircBasicOptionsTest, EveryFailureOfASaveIsToldAndKeepsTheDialogWithItsEdits)
{
  // The callback runs once for each fault point. Number 0 is the run in which nothing fails, so it
  // is the one where the dialog must close.
  testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
    // Every run needs the demo rows again, because a save that went through has filled the windows
    // and there would be no warning the next time.
    reconnectToFreshDatabase();
    open([&](TCircBasicOptionsDlg &dlg) {
      dlg.LongLoanCheckBox->setChecked(true);
      // A blank text makes the save delete a row, and the status box makes it write to the
      // institution; together with the warning this takes the sweep through the different kinds of
      // statement.
      dlg.Recallable3MEdit->clear();
      dlg.SpecifyStatusCheckBox->setChecked(true);
      dlg.UseDueDateForRenewRadio->setChecked(true);
      // The first execution is the count that decides on the warning.
      if (point.Number != 1)
        Scripted().AnswerModal([](TForm &form) {
          auto &warning = dynamic_cast<TDueDateRenewalDlg &>(form);
          warning.RenewalDaysEdit->setText("7");
          warning.SaveButton->click();
        });
      // The last argument is the condition for having told the user: one message, neither none nor
      // several.
      testsupport::SaveUnderFault(
          point, FPath, [&] { dlg.OKBtn->click(); }, [] { return Scripted().Messages().size() == 1; });
      Scripted().ClearRequests();
      EXPECT_EQ(dlg.isVisible(), point.Number != 0);
      // After error 3113 the dialog must still be there, but its edits are not compared.
      if (point.Number && point.ErrorCode != 3113) {
        EXPECT_TRUE(dlg.LongLoanCheckBox->isChecked()) << "the edits stay";
        EXPECT_TRUE(dlg.SpecifyStatusCheckBox->isChecked());
        EXPECT_TRUE(dlg.UseDueDateForRenewRadio->isChecked());
      }
    });
  });
}

TEST(CircBasicOptionsCopy, CopyParametersCopiesTheFortyParametersInItsOrder)
{
  TMainDM module;
  // MainDM is a global pointer, here aimed at a local object, so it has to be reset before the
  // test ends.
  MainDM = &module;
  // This id must turn up as MODIFIED_BY in the copied rows; the source rows are inserted without
  // one.
  module.SecondUserId = 7;
  testsupport::TTestDatabase source(testsupport::TTestDatabase::Schema, QStringLiteral("source.db"));
  testsupport::TTestDatabase target(testsupport::TTestDatabase::Schema, QStringLiteral("target.db"));
  const QList<int> strings = {1001, 1002};
  // The sequence matters: it is the order in which the toggles must be copied, and the expected
  // list is cut from it further down.
  const QList<int> toggles = {39, 38,  40, 145, 165, 177, 44,  35,  45,  60,  130, 132, 51,
                              7,  122, 52, 57,  61,  133, 144, 136, 168, 187, 189, 41,  42,
                              43, 106, 68, 107, 120, 63,  125, 198, 154, 121, 155};
  // Toggle 116 is put in the source to be left behind. The check reads the target's tables whole,
  // so a copied 116 would appear as an extra entry.
  QStringList rowsOfSource = {
      "insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_NAME) values (1, 'North')",
      "insert into SYSTEM_NUMERIC (NUMERIC_ID, PARAMETER_ID, INSTITUTION_ID, VALUE) values "
      "(500, 146, 1, 2)",
      // Not of the set.
      "insert into SYSTEM_TOGGLE (TOGGLE_ID, PARAMETER_ID, INSTITUTION_ID, TOGGLE_VALUE) "
      "values (600, 116, 1, 1)"};
  // In each statement %1 stands for the row id as well as the parameter id, since arg() replaces
  // every occurrence of the marker.
  for (const int id : strings)
    rowsOfSource << QStringLiteral("insert into SYSTEM_STRING (STRING_ID, PARAMETER_ID, INSTITUTION_ID, "
                                   "STRING_VALUE) values (%1, %1, 1, 'text %1')")
                        .arg(id);
  for (const int id : toggles)
    rowsOfSource << QStringLiteral("insert into SYSTEM_TOGGLE (TOGGLE_ID, PARAMETER_ID, INSTITUTION_ID, "
                                   "TOGGLE_VALUE) values (%1, %1, 1, 1)")
                        .arg(id);
  source.Execute(rowsOfSource);
  TOracleSession sourceSession;
  TOracleSession targetSession;
  source.LogOn(sourceSession);
  target.LogOn(targetSession);
  TOracleQuery sourceQuery;
  TOracleQuery targetQuery;
  sourceQuery.SetSession(&sourceSession);
  targetQuery.SetSession(&targetSession);
  TCircBasicOptions::CopyParameters(sourceQuery, targetQuery);
  targetSession.Commit();

  // The target's new rows draw their ids from one sequence: in id order they are the copy's order.
  TOracleQuery copied;
  copied.SetSession(&targetSession);
  // In a union the first select names the columns, so its alias ID is what the outer order by
  // sorts on, for the toggle and numeric ids too.
  copied.SQL().Add(
      "select PARAMETER_ID, MODIFIED_BY from (select STRING_ID ID, PARAMETER_ID, MODIFIED_BY from "
      "SYSTEM_STRING union all select TOGGLE_ID, PARAMETER_ID, MODIFIED_BY from SYSTEM_TOGGLE union "
      "all select NUMERIC_ID, PARAMETER_ID, MODIFIED_BY from SYSTEM_NUMERIC) order by ID");
  QList<int> order;
  for (copied.Execute(); !copied.Eof(); copied.Next()) {
    order << copied.FieldAsInteger(0);
    EXPECT_EQ(copied.FieldAsInteger(1), 7);
  }
  // The numeric parameter is copied in the middle of the toggles: after the two strings come the
  // first 22 toggles, ending with 168, then 146, then the remaining 15 from 187 on.
  QList<int> expected = strings + toggles.mid(0, 22);
  expected << 146;
  expected += toggles.mid(22);
  EXPECT_EQ(order, expected);
  MainDM = nullptr;
}

} // namespace
