/*
 * Opens four settings dialogs from their tree nodes and compares what they show and save with the
 * rows of SYSTEM_TOGGLE and SYSTEM_NUMERIC. A test first brings the tables into the state it needs
 * with exec, then drives the dialog inside the callback given to Open, and reads the rows back
 * through the fixture after the dialog is done. Answers to message boxes go to the shared Scripted
 * object before the click that raises the box. The last test repeats the saves under injected
 * database errors, from a table that describes each dialog's change and Save button.
 */
#include "core/NodeKeys.h"
#include "global/EmailConfiguration.h"
#include "global/NotificationOptions.h"
#include "global/PatronNCOAUpdates.h"
#include "global/SessionHistory.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "platform/rtl/Beep.h"
#include "platform/ui/Actions.h"
#include "platform/ui/Components.h"
#include "tests/global/GlobalDialogTest.h"
#include "tests/support/Printers.h"
#include "tests/support/db/FaultSweep.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QTest>

namespace {

using testsupport::Scripted;

// The status text expected of both the connection history and the NCOA dialog while their demo
// rows are untouched.
const QString demoModified = QStringLiteral("Last modified at 1/15/2026 10:30:00 AM by Demo Administrator");

// Both helpers read just the rows without an institution, so a row stored for a single institution
// would not show up in the expectations.
class GlobalSwitchesTest : public TGlobalDialogTest {
protected:
  // The global rows of the parameter as "value:modified by".
  QStringList toggle(int id) const
  {
    // An empty list means that the parameter has no global row; "0|1" means the value 0, last
    // modified by user 1.
    return Rows(
        QStringLiteral("select TOGGLE_VALUE, MODIFIED_BY from SYSTEM_TOGGLE where PARAMETER_ID = %1 and "
                       "INSTITUTION_ID is null")
            .arg(id));
  }
  QStringList numeric(int id) const
  {
    // The value comes back as text, so a stored 15 written by user 1 is compared as "15|1".
    return Rows(QStringLiteral("select VALUE, MODIFIED_BY from SYSTEM_NUMERIC where PARAMETER_ID = %1 and "
                               "INSTITUTION_ID is null")
                    .arg(id));
  }
};

// The demo database has rows for these parameters, so they are deleted before the dialogs are
// opened. The dialogs read them at opening, and each Open here therefore meets a database without
// settings.
TEST_F(GlobalSwitchesTest, WithoutRowsTheSwitchesShowTheirDefaults)
{
  exec("delete from SYSTEM_TOGGLE where PARAMETER_ID in (58, 156, 169)");
  exec("delete from SYSTEM_NUMERIC where PARAMETER_ID in (139, 140, 141, 142, 143)");
  Open<TSessionHistoryForm>(NodeKey::GlobalSessionHistory, [](TSessionHistoryForm &dlg) {
    EXPECT_EQ(dlg.Caption(), "Connection History");
    EXPECT_FALSE(dlg.CollectHistoryCheckBox->isChecked());
    // Without a row this dialog says that nothing is set, whereas the NCOA dialog below shows a
    // modification text even then.
    EXPECT_EQ(dlg.StatusBar->SimpleText(), "NOT SET!");
  });
  Open<TEmailConfigurationForm>(NodeKey::GlobalEmail, [](TEmailConfigurationForm &dlg) {
    EXPECT_FALSE(dlg.UseServerCheckBox->isChecked());
  });
  Open<TPatronNCOAUpdates>(NodeKey::GlobalPatronNCOAUpdates, [](TPatronNCOAUpdates &dlg) {
    EXPECT_FALSE(dlg.LogPatronNCOAUpdates->isChecked());
    // The period belongs to the logging switch: with logging off its group is disabled, its edit
    // empty and its unit back at the first choice.
    EXPECT_FALSE(dlg.PeriodGroupBox->isEnabled());
    EXPECT_EQ(dlg.PeriodEdit->text(), "");
    EXPECT_EQ(dlg.PeriodTypeCombo->currentText(), "Minutes");
    // Never saved: the time of opening and the current user.
    EXPECT_TRUE(dlg.StatusBar->SimpleText().startsWith("Last modified at "));
    // Start and end are compared separately because the time between them differs from run to run.
    EXPECT_TRUE(dlg.StatusBar->SimpleText().endsWith(" by Demo Administrator"));
  });
  Open<TNotificationOptionsForm>(NodeKey::CircNotificationOptions, [](TNotificationOptionsForm &dlg) {
    EXPECT_EQ(dlg.ResendNotificationEdit->text(), "0");
    EXPECT_EQ(dlg.PeriodEdit->text(), "0");
    EXPECT_EQ(dlg.PeriodTypeCombo->currentText(), "Day(s)");
  });
}

// The first half reads the demo rows as they are. The second half changes the two stored units and
// opens the dialogs again, which proves that the combo follows the stored number and does not just
// show a fixed text.
TEST_F(GlobalSwitchesTest, StoredValuesAreShown)
{
  Open<TSessionHistoryForm>(NodeKey::GlobalSessionHistory, [](TSessionHistoryForm &dlg) {
    EXPECT_TRUE(dlg.CollectHistoryCheckBox->isChecked());
    EXPECT_EQ(dlg.StatusBar->SimpleText(), demoModified);
  });
  Open<TEmailConfigurationForm>(NodeKey::GlobalEmail, [](TEmailConfigurationForm &dlg) {
    EXPECT_TRUE(dlg.UseServerCheckBox->isChecked());
    EXPECT_FALSE(dlg.SaveButton->Default()) << "Enter does not save";
  });
  Open<TPatronNCOAUpdates>(NodeKey::GlobalPatronNCOAUpdates, [](TPatronNCOAUpdates &dlg) {
    EXPECT_TRUE(dlg.LogPatronNCOAUpdates->isChecked());
    EXPECT_TRUE(dlg.PeriodGroupBox->isEnabled());
    EXPECT_EQ(dlg.PeriodEdit->text(), "30");
    EXPECT_EQ(dlg.PeriodTypeCombo->currentText(), "Days");
    EXPECT_EQ(dlg.StatusBar->SimpleText(), demoModified);
  });
  Open<TNotificationOptionsForm>(NodeKey::CircNotificationOptions, [](TNotificationOptionsForm &dlg) {
    EXPECT_EQ(dlg.ResendNotificationEdit->text(), "3");
    EXPECT_EQ(dlg.PeriodEdit->text(), "2");
    EXPECT_EQ(dlg.PeriodTypeCombo->currentText(), "Day(s)");
  });
  // The NCOA units are stored counting from 1: 4 selects "Years", and the second entry of the list
  // is saved as 2 in a later test.
  exec("update SYSTEM_NUMERIC set VALUE = 4 where PARAMETER_ID = 143");
  // The notification units are stored counting from 0, so 1 is the second entry, "Week(s)".
  exec("update SYSTEM_NUMERIC set VALUE = 1 where PARAMETER_ID = 141");
  Open<TPatronNCOAUpdates>(NodeKey::GlobalPatronNCOAUpdates, [](TPatronNCOAUpdates &dlg) {
    EXPECT_EQ(dlg.PeriodTypeCombo->currentText(), "Years");
  });
  Open<TNotificationOptionsForm>(NodeKey::CircNotificationOptions, [](TNotificationOptionsForm &dlg) {
    EXPECT_EQ(dlg.PeriodTypeCombo->currentText(), "Week(s)");
  });
}

TEST_F(GlobalSwitchesTest, ConnectionHistoryAndEmailSaveTheirTogglesAndClose)
{
  // With its row gone the e-mail switch has to be saved as a new row, while the connection history
  // changes a row that exists. The two saves together cover both ways of writing a toggle.
  exec("delete from SYSTEM_TOGGLE where PARAMETER_ID = 156");
  Open<TSessionHistoryForm>(NodeKey::GlobalSessionHistory, [](TSessionHistoryForm &dlg) {
    dlg.CollectHistoryCheckBox->setChecked(false);
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  Open<TEmailConfigurationForm>(NodeKey::GlobalEmail, [](TEmailConfigurationForm &dlg) {
    dlg.UseServerCheckBox->setChecked(true);
    dlg.SaveButton->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(toggle(58), QStringList({"0|1"}));
  EXPECT_EQ(toggle(156), QStringList({"1|1"}));
  // Both saves must have ended their transaction on the main session; one left open would hold its
  // locks after the dialog has closed.
  EXPECT_FALSE(MainDM->MainSession->InTransaction());
}

// Logging is on in the demo data, so the three clicks switch it off, on and off again. The second
// state shows that the old period of 30 days does not come back once logging was switched off.
TEST_F(GlobalSwitchesTest, NcoaLoggingOffDeletesThePeriodAndOnAgainStartsEmpty)
{
  Open<TPatronNCOAUpdates>(NodeKey::GlobalPatronNCOAUpdates, [](TPatronNCOAUpdates &dlg) {
    dlg.LogPatronNCOAUpdates->click();
    EXPECT_FALSE(dlg.PeriodGroupBox->isEnabled());
    EXPECT_EQ(dlg.PeriodEdit->text(), "");
    EXPECT_EQ(dlg.PeriodTypeCombo->currentText(), "Minutes");
    dlg.LogPatronNCOAUpdates->click();
    EXPECT_TRUE(dlg.PeriodGroupBox->isEnabled());
    EXPECT_EQ(dlg.PeriodEdit->text(), "");
    // The button's state is brought up to date here by hand, because the test goes on without
    // waiting for the application to become idle.
    ui::UpdateActions();
    EXPECT_FALSE(dlg.SaveButton->isEnabled()) << "logging on needs a period";
    dlg.LogPatronNCOAUpdates->click();
    ui::UpdateActions();
    // An assertion that ends the callback, since a click on a disabled button does nothing and the
    // checks after it would mislead.
    ASSERT_TRUE(dlg.SaveButton->isEnabled());
    dlg.SaveButton->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(toggle(169), QStringList({"0|1"}));
  // Both period rows are deleted rather than set to 0: the lists are empty, not "0|1".
  EXPECT_EQ(numeric(142), QStringList());
  EXPECT_EQ(numeric(143), QStringList());
}

TEST_F(GlobalSwitchesTest, NcoaPeriodThatIsNoNumberIsSavedAsOne)
{
  // Just the toggle row goes; the period rows stay. The test never touches the check box, yet the
  // save is expected to store 1 for it.
  exec("delete from SYSTEM_TOGGLE where PARAMETER_ID = 169");
  Open<TPatronNCOAUpdates>(NodeKey::GlobalPatronNCOAUpdates, [](TPatronNCOAUpdates &dlg) {
    dlg.PeriodEdit->setText("ab");
    // The second unit, index 1, is expected as 2 in parameter 143.
    dlg.PeriodTypeCombo->setCurrentIndex(1);
    ui::UpdateActions();
    dlg.SaveButton->click();
  });
  EXPECT_EQ(toggle(169), QStringList({"1|1"}));
  // The text "ab" has no numeric value, and the period falls back to 1 instead of 0 or an error.
  EXPECT_EQ(numeric(142), QStringList({"1|1"}));
  EXPECT_EQ(numeric(143), QStringList({"2|1"}));
}

TEST_F(GlobalSwitchesTest, NotificationEditsTakeDigitsOnlyAndAPeriodUnitFromTheList)
{
  Open<TNotificationOptionsForm>(NodeKey::CircNotificationOptions, [](TNotificationOptionsForm &dlg) {
    dlg.ResendNotificationEdit->clear();
    // Typed as single keys, so that the edit can refuse each one: "x" and "-" are dropped and "15"
    // remains.
    QTest::keyClicks(dlg.ResendNotificationEdit, "1x-5");
    EXPECT_EQ(dlg.ResendNotificationEdit->text(), "15");
    dlg.PeriodEdit->clear();
    // Sets a text that is not in the list, which the combo accepts while typing; it is Save that
    // refuses it.
    dlg.PeriodTypeCombo->setEditText("Month(s)");
    // The answer has to be queued before the click, because the message box is raised while the
    // click is being handled.
    Scripted().AnswerMessage(mrOk);
    dlg.SaveButton->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({"Please make a selection of Day(s) or Week(s)."}));
    EXPECT_EQ(Scripted().Requests(testsupport::Request::Message)[0].type, mtError);
    EXPECT_TRUE(dlg.isVisible());
    // After the refusal the same dialog is still usable: choosing a listed unit is enough for the
    // next Save to go through.
    dlg.PeriodTypeCombo->setCurrentIndex(1);
    dlg.SaveButton->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(numeric(139), QStringList({"15|1"}));
  EXPECT_EQ(numeric(140), QStringList({"0|1"})) << "an empty edit is saved as 0";
  // Index 1 is stored unchanged as 1 here, unlike the NCOA unit.
  EXPECT_EQ(numeric(141), QStringList({"1|1"}));
}

// Tab, Shift+Tab and Enter work in the digit edits as in every other field.
TEST_F(GlobalSwitchesTest, NotificationEditsLetTheKeyboardMoveOnAndSave)
{
  Open<TNotificationOptionsForm>(NodeKey::CircNotificationOptions, [](TNotificationOptionsForm &dlg) {
    // A widget receives the keyboard focus only in the active window, so without this the hasFocus
    // checks below would fail.
    QApplication::setActiveWindow(&dlg);
    dlg.ResendNotificationEdit->setFocus();
    // The demo value 3 is selected so that the typed 7 replaces it instead of being added to it.
    dlg.ResendNotificationEdit->selectAll();
    QTest::keyClicks(dlg.ResendNotificationEdit, "7");
    QTest::keyClick(dlg.ResendNotificationEdit, Qt::Key_Tab);
    EXPECT_TRUE(dlg.PeriodEdit->hasFocus());
    QTest::keyClick(dlg.PeriodEdit, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(dlg.ResendNotificationEdit->hasFocus());
    // Return is pressed in the edit, not on the button, so the dialog has to pass the key on to
    // its Save.
    QTest::keyClick(dlg.ResendNotificationEdit, Qt::Key_Return);
    EXPECT_FALSE(dlg.isVisible()) << "Enter saves";
  });
  EXPECT_EQ(numeric(139), QStringList({"7|1"}));
}

TEST_F(GlobalSwitchesTest, CopyParametersCopiesTheThreeNotificationNumericsOnly)
{
  // A second database next to the demo one. CopyParameters gets one query on each, the source
  // first.
  testsupport::TTestDatabase target(testsupport::TTestDatabase::Schema, QStringLiteral("target.db"));
  TOracleSession sourceSession;
  TOracleSession targetSession;
  Database.LogOn(sourceSession);
  target.LogOn(targetSession);
  TOracleQuery sourceQuery;
  TOracleQuery targetQuery;
  sourceQuery.SetSession(&sourceSession);
  targetQuery.SetSession(&targetSession);
  // This user id is expected as MODIFIED_BY of each copied row, in place of the user who changed
  // the source row.
  MainDM->SecondUserId = 7;
  TNotificationOptionsManager::CopyParameters(sourceQuery, targetQuery);
  // The test commits on the target session itself after the copy.
  targetSession.Commit();
  TOracleQuery copied;
  copied.SetSession(&targetSession);
  // The select has no condition on the parameter, so a numeric copied beyond the three would show
  // up in the result.
  copied.SQL().Add("select PARAMETER_ID, VALUE, MODIFIED_BY from SYSTEM_NUMERIC order by PARAMETER_ID");
  QStringList result;
  for (copied.Execute(); !copied.Eof(); copied.Next())
    result << QStringLiteral("%1:%2:%3")
                  .arg(copied.FieldAsInteger(0))
                  .arg(copied.FieldAsInteger(1))
                  .arg(copied.FieldAsInteger(2));
  // The demo settings are 3 resends, a period of 2 and the unit "Day(s)", stored as 0; each row
  // ends with the second user, 7.
  EXPECT_EQ(result, QStringList({"139:3:7", "140:2:7", "141:0:7"}));
  copied.Clear();
  copied.SQL().Add("select count(*) from SYSTEM_TOGGLE");
  copied.Execute();
  EXPECT_EQ(copied.FieldAsInteger(0), 0);
}

// The tree is filled by connecting, so the nodes are looked up after connectAdmin. The last check
// guards the first two: in an empty tree they would hold as well.
TEST_F(GlobalSwitchesTest, TheWynNodesShowOnlyOnAWynDatabase)
{
  connectAdmin();
  EXPECT_EQ(findNode(NodeKey::GlobalDeleteReasons), nullptr);
  EXPECT_EQ(findNode(NodeKey::GlobalWynParticipantGroups), nullptr);
  EXPECT_NE(findNode(NodeKey::GlobalSessionHistory), nullptr);
}

// Each switch dialog with a change and its Save, for the sweep.
struct TSwitchSave {
  // Goes into the failure trace and tells the two NCOA entries apart, which share one key.
  const char *name;
  QString key;
  // Receives the open dialog as its base type and casts it by reference, so a key that opens
  // another dialog throws std::bad_cast instead of passing unnoticed.
  std::function<void(TForm &)> change;
  // Returns the button to click, as the dialogs do not all use the same name for it.
  std::function<TButton *(TForm &)> save;
  QString failure; // the text shown for an error that is no lost connection; empty: the error's own
  // True if a failed save sounds exactly one beep; false if it must stay silent.
  bool beeps;
};

// SweepSaveFaults calls the lambda with one fault point after another, and SaveUnderFault wraps
// the click on Save. The lambda therefore has to be repeatable from the start: fresh database, new
// dialog, same change.
TEST_F(GlobalSwitchesTest, EverySwitchSaveFailureIsUndoneShownAndKeepsTheDialogOpen)
{
  const TSwitchSave saves[] = {
      {"connection history", NodeKey::GlobalSessionHistory,
       [](TForm &f) { dynamic_cast<TSessionHistoryForm &>(f).CollectHistoryCheckBox->setChecked(false); },
       [](TForm &f) { return dynamic_cast<TSessionHistoryForm &>(f).SaveBtn; }, QString(), false},
      {"email", NodeKey::GlobalEmail,
       [](TForm &f) { dynamic_cast<TEmailConfigurationForm &>(f).UseServerCheckBox->setChecked(false); },
       [](TForm &f) { return dynamic_cast<TEmailConfigurationForm &>(f).SaveButton; }, QString(), false},
      {"ncoa on", NodeKey::GlobalPatronNCOAUpdates,
       [](TForm &f) {
         // The NCOA dialog appears twice because its saves differ: with logging on it writes a
         // period, with logging off it deletes the period rows.
         auto &dlg = dynamic_cast<TPatronNCOAUpdates &>(f);
         dlg.PeriodEdit->setText("12");
         dlg.PeriodTypeCombo->setCurrentIndex(1);
       },
       [](TForm &f) { return dynamic_cast<TPatronNCOAUpdates &>(f).SaveButton; }, "Database was not updated",
       true},
      {"ncoa off", NodeKey::GlobalPatronNCOAUpdates,
       [](TForm &f) { dynamic_cast<TPatronNCOAUpdates &>(f).LogPatronNCOAUpdates->click(); },
       [](TForm &f) { return dynamic_cast<TPatronNCOAUpdates &>(f).SaveButton; }, "Database was not updated",
       true},
      {"notification", NodeKey::CircNotificationOptions,
       [](TForm &f) { dynamic_cast<TNotificationOptionsForm &>(f).ResendNotificationEdit->setText("9"); },
       [](TForm &f) { return dynamic_cast<TNotificationOptionsForm &>(f).SaveButton; }, QString(), false},
  };
  for (const TSwitchSave &save : saves) {
    SCOPED_TRACE(save.name);
    testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
      reconnectToFreshDatabase();
      Open<TForm>(save.key, [&](TForm &dlg) {
        save.change(dlg);
        // Brings the Save button up to date after the change, so that the click below reaches an
        // enabled button.
        ui::UpdateActions();
        // Created after the change, so that it counts the beeps of the save alone.
        TBeepCounter beeps;
        testsupport::SaveUnderFault(point, FPath, [&] { save.save(dlg)->click(); });
        // A run whose point has the number 0 has no failure to check, and error 3113, Oracle's
        // lost connection, is left out because its outcome differs from that of an ordinary error.
        if (point.Number && point.ErrorCode != 3113) {
          EXPECT_TRUE(dlg.isVisible()) << "a failed save keeps the dialog open";
          if (!save.failure.isEmpty()) {
            EXPECT_EQ(Scripted().Messages(), QStringList({save.failure}));
          }
          EXPECT_EQ(beeps.Count(), save.beeps ? 1 : 0);
        }
        // Requests pile up in the shared Scripted object; left there, they would be counted in the
        // next run of the sweep.
        Scripted().ClearRequests();
      });
    });
  }
}

} // namespace
