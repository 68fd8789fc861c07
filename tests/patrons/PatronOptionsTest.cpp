/*
 * Drives four small option dialogs as a user would and checks what they show and what they store:
 * the billed patron note, the patron block history, the scope of system blocks and the deposit
 * accounts switch. Each test opens a dialog through a fixture helper, acts on it in a callback,
 * and reads the global parameter rows once the helper has returned. Answers to message boxes are
 * scripted before the click that raises them. The last test runs the saves of all four dialogs
 * against injected database faults.
 */
#include "patrons/PatronOptions.h"
#include "core/NodeKeys.h"
#include "platform/oracle/Session.h"
#include "platform/rtl/Beep.h"
#include "platform/ui/Actions.h"
#include "platform/ui/Components.h"
#include "tests/patrons/PatronsDialogTest.h"
#include "tests/support/Printers.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/Pasting.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>

namespace {

using testsupport::Scripted;

const QString dbNotUpdated = QStringLiteral("Database was not updated");

// Adds to the base fixture a reader for stored parameters and one helper for each dialog. A helper
// opens its dialog by node key and hands it to the callback, so checks on the open dialog belong
// inside the callback and checks on the saved result after it.
class PatronOptionsTest : public TPatronsDialogTest {
protected:
  // "value|modified by" of the global row of the parameter.
  QStringList stored(const char *table, int id) const
  {
    // Each table keeps its value under a column name of its own, and a table other than the two
    // named here falls to VALUE. The name is turned into a QString because comparing two char
    // pointers would compare addresses.
    const QString value = QString::fromLatin1(table) == "SYSTEM_STRING"   ? "STRING_VALUE"
                          : QString::fromLatin1(table) == "SYSTEM_TOGGLE" ? "TOGGLE_VALUE"
                                                                          : "VALUE";
    // Without the test for a null institution, rows of single institutions would be listed too. A
    // missing row gives an empty list, which is how the tests recognise a deleted parameter.
    return Rows(
        QStringLiteral("select %1, MODIFIED_BY from %2 where PARAMETER_ID = %3 and INSTITUTION_ID is null")
            .arg(value, QString::fromLatin1(table))
            .arg(id));
  }
  void note(const std::function<void(TBilledPatronNote &)> &drive)
  {
    Open<TBilledPatronNote>(NodeKey::CircBilledPatronNote, drive);
  }
  void history(const std::function<void(TPatronBlockHistory &)> &drive)
  {
    Open<TPatronBlockHistory>(NodeKey::CircPatronBlockHistory, drive);
  }
  void scope(const std::function<void(TPatronSystemBlockScopeForm &)> &drive)
  {
    Open<TPatronSystemBlockScopeForm>(NodeKey::CircPatronSystemBlocks, drive);
  }
  void deposits(const std::function<void(TPatronDepositAccountForm &)> &drive)
  {
    Open<TPatronDepositAccountForm>(NodeKey::CircPatronDepositAccounts, drive);
  }
  // Action states are refreshed first because the tests ask right after an edit. It also checks on
  // each call that the button agrees with its action.
  static bool saveEnabled(TPatronBlockHistory &dlg)
  {
    ui::UpdateActions();
    EXPECT_EQ(dlg.SaveButton->isEnabled(), dlg.SaveAction->isEnabled());
    return dlg.SaveAction->isEnabled();
  }
};

TEST_F(PatronOptionsTest, TheBilledPatronNoteShowsTheStoredNoteAndWhoSetItWhen)
{
  note([](TBilledPatronNote &dlg) {
    EXPECT_EQ(dlg.windowTitle(), "Billed Patron Note");
    EXPECT_EQ(dlg.NoteMemo->toPlainText(), "This patron has been billed for lost items.");
    EXPECT_EQ(dlg.StatusBar->SimpleText(), DemoModified);
    EXPECT_EQ(dlg.SaveButton->toolTip(), "Updates The Database");
  });
}

// The note takes no line breaks, typed (Enter presses Save) or pasted: a pasted one is refused
// whichever way it comes, and the note is stored as typing leaves it.
TEST_F(PatronOptionsTest, TheBilledPatronNoteTakesNoPastedLineBreak)
{
  note([](TBilledPatronNote &dlg) {
    // With the cursor at the end, an accepted paste would give "Billed" and a second line. The
    // text must stay exactly "Billed", so the whole paste is refused, not just its line break.
    dlg.NoteMemo->setPlainText("Billed");
    for (const testsupport::TPasteWay way : testsupport::PasteWays) {
      SCOPED_TRACE(testsupport::NameOf(way));
      dlg.NoteMemo->moveCursor(QTextCursor::End);
      testsupport::PasteInto(dlg.NoteMemo, "\nSee the desk", way);
      EXPECT_EQ(dlg.NoteMemo->toPlainText(), "Billed");
    }
    // Text without a break still goes in, at the end where the loop left the cursor, which shows
    // that pasting as such is not blocked.
    testsupport::PasteInto(dlg.NoteMemo, " twice", testsupport::TPasteWay::ShiftInsert);
    dlg.SaveButton->click();
  });
  // Keeps the part before the bar and drops the user. Calling value(0) gives an empty string if no
  // row is found, so the check fails without an out-of-range access.
  EXPECT_EQ(stored("SYSTEM_STRING", 1005).value(0).section(u'|', 0, 0), "Billed twice");
}

TEST_F(PatronOptionsTest, ANoteNeverSavedShowsTheOpeningAndItsUser)
{
  exec("delete from SYSTEM_STRING where PARAMETER_ID = 1005");
  // With no row to read a date from, the status shows the opening time and the current user. Only
  // the year is compared, as the exact moment is not known here.
  const QDateTime before = QDateTime::currentDateTime();
  note([&](TBilledPatronNote &dlg) {
    EXPECT_EQ(dlg.NoteMemo->toPlainText(), "");
    const QString status = dlg.StatusBar->SimpleText();
    EXPECT_TRUE(status.startsWith("Last modified at ")) << status.toStdString();
    EXPECT_TRUE(status.endsWith(" by Demo Administrator")) << status.toStdString();
    EXPECT_TRUE(status.contains(QString::number(before.date().year())));
  });
}

TEST_F(PatronOptionsTest, TheNoteIsSavedUpToAThousandCharactersAndAnEmptyOneAsABlank)
{
  // The euro sign takes three bytes in UTF-8 and the accented letter two, so these notes run to
  // 1002 and 2000 bytes while holding 1000 characters. Both must be saved whole, which shows that
  // the limit counts characters.
  const QString euro = QString(QChar(0x20AC));
  struct Case {
    const char *name;
    QString typed;
    QString saved;
  } cases[] = {
      {"empty", "", " "},
      {"1000 characters", QString(999, u'x') + euro, QString(999, u'x') + euro},
      {"1000 multi-byte characters", QString(1000, QChar(0x00E9)), QString(1000, QChar(0x00E9))},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    note([&](TBilledPatronNote &dlg) {
      dlg.NoteMemo->setPlainText(c.typed);
      dlg.SaveButton->click();
      EXPECT_FALSE(dlg.isVisible());
    });
    // The list has exactly one entry, so repeated saves update the one global row and do not add
    // more. The 1 after the bar is the user who saved.
    EXPECT_EQ(stored("SYSTEM_STRING", 1005), QStringList({c.saved + "|1"}));
  }
}

TEST_F(PatronOptionsTest, ANoteOverAThousandCharactersIsRefusedAndTheDialogStaysOpen)
{
  const QStringList before = stored("SYSTEM_STRING", 1005);
  note([&](TBilledPatronNote &dlg) {
    // One character above the limit, the nearest length that must be refused.
    dlg.NoteMemo->setPlainText(QString(1001, QChar(0x00E9)));
    // The answer has to be queued before the click, because the message comes up while the click
    // is being handled.
    Scripted().AnswerMessage(mrOk);
    dlg.SaveButton->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({"Sorry, the note is limited to 1000 chars."}));
    EXPECT_EQ(Scripted().Requests(testsupport::Request::Message)[0].type, mtError);
    EXPECT_TRUE(dlg.isVisible()) << "the user may shorten the note";
    // The refused text is kept in full, neither cut to 1000 characters nor reset to the stored
    // note.
    EXPECT_EQ(dlg.NoteMemo->toPlainText().size(), 1001);
  });
  // The row is compared with its user, so a save of the same text by someone else would show as
  // well.
  EXPECT_EQ(stored("SYSTEM_STRING", 1005), before);
}

TEST_F(PatronOptionsTest, EnterInTheNoteSavesIt)
{
  note([&](TBilledPatronNote &dlg) {
    dlg.NoteMemo->setPlainText("Billed");
    // Return must trigger the save and leave no line break in the text, hence the stored "Billed"
    // with nothing after it.
    QTest::keyClick(dlg.NoteMemo, Qt::Key_Return);
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(stored("SYSTEM_STRING", 1005), QStringList({"Billed|1"}));
}

TEST_F(PatronOptionsTest, TheBlockHistoryShowsTheStoredPeriod)
{
  history([&](TPatronBlockHistory &dlg) {
    EXPECT_EQ(dlg.windowTitle(), "Patron Block History");
    EXPECT_TRUE(dlg.KeepHistoryCheckbox->isChecked());
    EXPECT_TRUE(dlg.HistoryGroupBox->isEnabled());
    EXPECT_EQ(dlg.HistoryPeriodEdit->text(), "2");
    EXPECT_EQ(dlg.HistoryPeriodTypeCombo->currentText(), "Years");
    EXPECT_EQ(dlg.StatusBar->SimpleText(), DemoModified);
    EXPECT_TRUE(saveEnabled(dlg));
  });
}

TEST_F(PatronOptionsTest, ClearingTheBlockHistoryDeletesBothRows)
{
  history([&](TPatronBlockHistory &dlg) {
    // A real mouse click unchecks the box, so the dialog reacts as it does for a user: the group
    // is disabled, the period emptied and the type set back to its first entry.
    QTest::mouseClick(dlg.KeepHistoryCheckbox, Qt::LeftButton);
    EXPECT_FALSE(dlg.HistoryGroupBox->isEnabled());
    EXPECT_EQ(dlg.HistoryPeriodEdit->text(), "");
    EXPECT_EQ(dlg.HistoryPeriodTypeCombo->currentIndex(), 0);
    // An empty period does not block Save here, because history is no longer kept. With the box
    // checked it would, as the period test shows.
    EXPECT_TRUE(saveEnabled(dlg));
    dlg.SaveButton->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  // Not keeping history is stored as the absence of both rows, 135 for the period and 136 for its
  // type, not as a zero.
  EXPECT_EQ(stored("SYSTEM_NUMERIC", 135), QStringList());
  EXPECT_EQ(stored("SYSTEM_NUMERIC", 136), QStringList());
  // Opening again shows that missing rows read as not kept, with the type at its first entry,
  // Minutes. The status falls back to the current user, as it does for a note never saved.
  history([&](TPatronBlockHistory &dlg) {
    EXPECT_FALSE(dlg.KeepHistoryCheckbox->isChecked());
    EXPECT_FALSE(dlg.HistoryGroupBox->isEnabled());
    EXPECT_EQ(dlg.HistoryPeriodEdit->text(), "");
    EXPECT_EQ(dlg.HistoryPeriodTypeCombo->currentText(), "Minutes");
    EXPECT_TRUE(dlg.StatusBar->SimpleText().endsWith(" by Demo Administrator"));
  });
}

TEST_F(PatronOptionsTest, APeriodTakesOnlyAWholeNumberAndIsSavedAsShown)
{
  // With the rows gone the box starts unchecked, so the single click in each case turns it on.
  exec("delete from SYSTEM_NUMERIC where PARAMETER_ID in (135, 136)");
  struct Case {
    const char *typed;
    int type;
    // Letters are dropped, so "1a2b" leaves 12. The field takes four characters, sign included:
    // "-999" just fits and "12345" ends as 1234. Zero and negative periods are accepted as they
    // are.
    const char *period;
  } cases[] = {{"1a2b", 2, "12"}, {"0", 0, "0"}, {"-999", 3, "-999"}, {"12345", 1, "1234"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.typed);
    history([&](TPatronBlockHistory &dlg) {
      QTest::mouseClick(dlg.KeepHistoryCheckbox, Qt::LeftButton);
      EXPECT_TRUE(dlg.HistoryGroupBox->isEnabled());
      // Emptied on purpose to check that a checked box without a period disables Save.
      dlg.HistoryPeriodEdit->clear();
      EXPECT_FALSE(saveEnabled(dlg)) << "kept without a period";
      QTest::keyClicks(dlg.HistoryPeriodEdit, QString::fromLatin1(c.typed));
      dlg.HistoryPeriodTypeCombo->setCurrentIndex(c.type);
      EXPECT_TRUE(saveEnabled(dlg));
      dlg.SaveButton->click();
      EXPECT_FALSE(dlg.isVisible());
    });
    EXPECT_EQ(stored("SYSTEM_NUMERIC", 135), QStringList({QString::fromLatin1(c.period) + "|1"}));
    // The type is stored as its place in the list plus one: the case with index 2 is saved as 3.
    EXPECT_EQ(stored("SYSTEM_NUMERIC", 136), QStringList({QString::number(c.type + 1) + "|1"}));
    // Clears the rows again, otherwise the next case would open with the box checked and its click
    // would turn it off.
    exec("delete from SYSTEM_NUMERIC where PARAMETER_ID in (135, 136)");
  }
}

TEST_F(PatronOptionsTest, SystemBlocksApplyPerInstitutionWithoutARow)
{
  // Without a row the dialog falls back to the institution choice.
  exec("delete from SYSTEM_TOGGLE where PARAMETER_ID = 167");
  scope([](TPatronSystemBlockScopeForm &dlg) {
    EXPECT_EQ(dlg.windowTitle(), "Patron System Blocks");
    EXPECT_TRUE(dlg.InstitutionRadioButton->isChecked());
    EXPECT_FALSE(dlg.GlobalRadioButton->isChecked());
    // Nothing was changed, yet Save writes the choice on display, so the fallback becomes a stored
    // 1. The global choice is stored as 0.
    dlg.SaveButton->click();
  });
  EXPECT_EQ(stored("SYSTEM_TOGGLE", 167), QStringList({"1|1"}));
  scope([](TPatronSystemBlockScopeForm &dlg) {
    dlg.GlobalRadioButton->setChecked(true);
    dlg.SaveButton->click();
  });
  EXPECT_EQ(stored("SYSTEM_TOGGLE", 167), QStringList({"0|1"}));
  scope([](TPatronSystemBlockScopeForm &dlg) { EXPECT_TRUE(dlg.GlobalRadioButton->isChecked()); });
}

TEST_F(PatronOptionsTest, DepositAccountsAreNotAllowedWithoutARow)
{
  deposits([](TPatronDepositAccountForm &dlg) {
    EXPECT_EQ(dlg.windowTitle(), "Patron Deposit Accounts");
    // The row is still there at this point and has the accounts allowed. Once it is deleted the
    // box must open unchecked, so the fallback is seen to differ from the stored setting.
    EXPECT_TRUE(dlg.AllowDepositAccounts->isChecked());
  });
  exec("delete from SYSTEM_TOGGLE where PARAMETER_ID = 199");
  deposits([](TPatronDepositAccountForm &dlg) {
    EXPECT_FALSE(dlg.AllowDepositAccounts->isChecked());
    // Saving the untouched fallback creates the row with 0.
    dlg.SaveButton->click();
  });
  EXPECT_EQ(stored("SYSTEM_TOGGLE", 199), QStringList({"0|1"}));
}

TEST_F(PatronOptionsTest, CancelWritesNothing)
{
  // The whole database is compared, not just the parameters of these dialogs, so a stray write to
  // another table would show too.
  const QString before = testsupport::DatabaseContents(FPath);
  note([](TBilledPatronNote &dlg) {
    dlg.NoteMemo->setPlainText("Changed");
    dlg.CancelButton->click();
  });
  history([](TPatronBlockHistory &dlg) {
    QTest::mouseClick(dlg.KeepHistoryCheckbox, Qt::LeftButton);
    // The only one of the four cancels for which an answer is scripted.
    Scripted().AnswerMessage(mrYes); // exit without saving the box clicked
    dlg.CancelButton->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  scope([](TPatronSystemBlockScopeForm &dlg) {
    dlg.GlobalRadioButton->setChecked(true);
    dlg.CancelButton->click();
  });
  deposits([](TPatronDepositAccountForm &dlg) {
    dlg.AllowDepositAccounts->setChecked(false);
    dlg.CancelButton->click();
  });
  EXPECT_EQ(testsupport::DatabaseContents(FPath), before);
}

// One option dialog under the fault sweep: its node, a change of its setting, and what it shows.
struct TOption {
  const char *name;
  QString key;
  // Takes the common base form so that one table can hold all the dialogs. The casts are to
  // references, so a key that opened another dialog would throw std::bad_cast and not pass
  // unnoticed.
  std::function<void(TForm &)> change;
  // Gives the setting as text, whatever its control, so that one comparison serves for memo, edit,
  // box and radio button.
  std::function<QString(TForm &)> shown;
  QString told;
};

// Runs one save scenario for each option through the fault sweep. After a failed save the user
// must see a single message and find the dialog open with the edit still in it.
TEST_F(PatronOptionsTest, EverySaveFailureIsUndoneToldAndKeepsTheDialogOpen)
{
  const std::vector<TOption> options = {
      {"note", NodeKey::CircBilledPatronNote,
       [](TForm &f) { dynamic_cast<TBilledPatronNote &>(f).NoteMemo->setPlainText("Changed"); },
       [](TForm &f) { return dynamic_cast<TBilledPatronNote &>(f).NoteMemo->toPlainText(); }, dbNotUpdated},
      {"history", NodeKey::CircPatronBlockHistory,
       [](TForm &f) { dynamic_cast<TPatronBlockHistory &>(f).HistoryPeriodEdit->setText("30"); },
       [](TForm &f) { return dynamic_cast<TPatronBlockHistory &>(f).HistoryPeriodEdit->text(); },
       dbNotUpdated},
      {"history cleared", NodeKey::CircPatronBlockHistory,
       [](TForm &f) {
         // The same dialog appears twice because clearing the box deletes rows while a new period
         // writes them, and either kind of save can fail.
         QTest::mouseClick(dynamic_cast<TPatronBlockHistory &>(f).KeepHistoryCheckbox, Qt::LeftButton);
       },
       [](TForm &f) {
         return QString::number(dynamic_cast<TPatronBlockHistory &>(f).KeepHistoryCheckbox->isChecked());
       },
       dbNotUpdated},
      {"scope", NodeKey::CircPatronSystemBlocks,
       [](TForm &f) { dynamic_cast<TPatronSystemBlockScopeForm &>(f).GlobalRadioButton->setChecked(true); },
       [](TForm &f) {
         return QString::number(
             dynamic_cast<TPatronSystemBlockScopeForm &>(f).GlobalRadioButton->isChecked());
       },
       dbNotUpdated},
      {"deposits", NodeKey::CircPatronDepositAccounts,
       [](TForm &f) { dynamic_cast<TPatronDepositAccountForm &>(f).AllowDepositAccounts->setChecked(false); },
       [](TForm &f) {
         return QString::number(
             dynamic_cast<TPatronDepositAccountForm &>(f).AllowDepositAccounts->isChecked());
       },
       dbNotUpdated},
  };
  for (const TOption &option : options) {
    SCOPED_TRACE(option.name);
    // Filled by Edit and read by After, both of which capture it by reference, so it must outlive
    // the sweep call.
    QString edited;
    testsupport::SweepListSave<TSwitchDialog>(
        FPath, {.OpenFresh =
                    [&](const std::function<void(TSwitchDialog &)> &drive) {
                      // Each opening starts from a fresh database, so nothing that an earlier run
                      // wrote can affect the next one.
                      reconnectToFreshDatabase();
                      Open<TSwitchDialog>(option.key, drive);
                    },
                .Edit =
                    [&](TSwitchDialog &dlg) {
                      option.change(dlg);
                      // Taken after the change and before Save, this is what the dialog must still
                      // show when the save has failed.
                      edited = option.shown(dlg);
                    },
                .Save = [](TSwitchDialog &dlg) { dlg.SaveButton->click(); },
                .After =
                    [&](TSwitchDialog &dlg, const testsupport::TFaultPoint &point) {
                      // Runs with point number 0 or error code 3113 are left out of the checks
                      // below, so this test claims nothing here about their message or about the
                      // dialog staying open.
                      if (!point.Number || point.ErrorCode == 3113)
                        return;
                      // Comparing the whole list also rules out a second message for the same
                      // failure.
                      EXPECT_EQ(Scripted().Messages(), QStringList({option.told}));
                      EXPECT_TRUE(dlg.isVisible()) << "a failed save keeps the dialog open";
                      EXPECT_EQ(option.shown(dlg), edited) << "with the user's setting";
                    }});
  }
}

} // namespace
