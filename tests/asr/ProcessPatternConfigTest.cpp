/*
 * Works the processing pattern dialog through its controls and compares what it shows, and the
 * stored patterns and timetables, with what is expected. Edits, generated times and deletions wait
 * in the dialog until Apply, which leaves it open, so tests query the tables after open returns or
 * open the dialog a second time. Day tabs and stored days count from Sunday as 0, while the days
 * given to setEvery count from Monday as 0. Message answers are queued before the click that needs
 * them, and recorded messages are cleared where a later exact comparison would see them. Other
 * workstations are played by exec while the dialog is open.
 */
#include "asr/ProcessPatternConfig.h"
#include "core/DialogTexts.h"
#include "core/NodeKeys.h"
#include "platform/rtl/Beep.h"
#include "platform/rtl/DateUtils.h"
#include "platform/ui/Components.h"
#include "platform/ui/VirtualTree.h"
#include "tests/support/Printers.h"
#include "tests/support/db/FaultSweep.h"
#include "tests/support/db/TestDatabase.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTimeEdit>

namespace {

using testsupport::Scripted;
using testsupport::TListDriver;

// Told by Generate and by Apply alike when the window or the frequency allows no schedule.
// Generate then keeps the old times, while Apply still saves the pattern.
const QString cannotGenerate =
    QStringLiteral("A schedule cannot be generated using your input.  Please reconfigure and try again.");

// The demo pattern "Weekdays" (1) runs Monday to Friday; the test rows give it Monday 09:00 twice,
// Monday 10:00 and Wednesday 09:00, and add tables of the other programs that refer to patterns.
class ProcessPatternConfigTest : public TDemoMainWindowTest {
protected:
  ProcessPatternConfigTest()
      : TDemoMainWindowTest({QStringLiteral("tests/asr/schema/test-pattern-timetable.sql")})
  {}

  // Since Apply does not close the dialog, one lambda can apply several times. A failed ASSERT in
  // it leaves just the lambda, and the checks after open still run.
  void open(const std::function<void(TASRProcessPatternConfigForm &)> &drive)
  {
    Open<TASRProcessPatternConfigForm>(NodeKey::ASRProcessingPatternConfiguration, drive);
  }
  // Goes through TimeToStr, so the expected text follows the time format in force instead of a
  // fixed spelling.
  static QString at(int hour, int minute) { return TimeToStr(EncodeTime(hour, minute, 0, 0)); }
  // Switches to the tab of the day, 0 for Sunday to 6 for Saturday, and leaves it current: a time
  // added or deleted afterwards belongs to that day.
  static QStringList times(TASRProcessPatternConfigForm &dlg, int day)
  {
    dlg.DayTabControl->setCurrentIndex(day);
    return TListDriver(dlg.TimeTree).Column();
  }
  // Every `minutes` from 08:00 to 17:00 on the days ticked (Monday 0 .. Sunday 6).
  static void setEvery(TASRProcessPatternConfigForm &dlg, const QString &minutes,
                       std::initializer_list<int> days)
  {
    // Sets the interval mode and the first unit, minutes. A test that needs the continuous mode or
    // another unit has to set it after this call, or it is overwritten here.
    dlg.IntervalRadioBtn->setChecked(true);
    dlg.DurationEdit->setText(minutes);
    dlg.DurationUnitsComboBox->setCurrentIndex(0);
    dlg.TimeStartPicker->setTime(QTime(8, 0));
    dlg.TimeEndPicker->setTime(QTime(17, 0));
    // The boxes stand from Monday to Sunday, so a day's number here is one less than its tab's: 0
    // is Monday, which is tab 1. Sunday is 6 here and tab 0 there.
    const std::vector<QCheckBox *> boxes = {dlg.MondayCheckBox,   dlg.TuesdayCheckBox, dlg.WednesdayCheckBox,
                                            dlg.ThursdayCheckBox, dlg.FridayCheckBox,  dlg.SaturdayCheckBox,
                                            dlg.SundayCheckBox};
    // Clears the ticks first, because the demo pattern comes with Monday to Friday ticked and
    // these would add to the days asked for.
    for (QCheckBox *box : boxes)
      box->setChecked(false);
    for (int day : days)
      boxes[size_t(day)]->setChecked(true);
  }
  // Gives texts such as "1|1970-01-01 09:00:00", where the day counts from Sunday as 0. A time
  // stored twice gives two rows next to each other.
  QStringList schedule(int patternId) const
  {
    return Rows(QStringLiteral("select PROCESSING_DAY, PROCESSING_TIME from ASR_PROCESSING_SCHEDULE where "
                               "PATTERN_ID = %1 order by PROCESSING_DAY, PROCESSING_TIME")
                    .arg(patternId));
  }
  // Finds the pattern by name, as its row depends on the other names in the list. The click
  // handler is called by hand to bring the settings and times of the pattern on show. A failed
  // ASSERT returns from this helper alone, and the caller goes on.
  static void selectPattern(TASRProcessPatternConfigForm &dlg, const QString &name)
  {
    const int row = int(TListDriver(dlg.PatternTree).Column().indexOf(name));
    ASSERT_GE(row, 0) << name.toStdString();
    TListDriver(dlg.PatternTree).Select({row});
    dlg.PatternTree->OnClick();
  }
  // Sorted by id, so "Weekdays" is at index 0 and an added pattern follows it. Tests pick single
  // fields by position; the process time is field 2, counted from 0.
  QStringList patterns() const
  {
    return Rows(
        "select PATTERN_ID, PATTERN_NAME, PROCESS_TIME, PROCESS_TIME_UNITS, FREQUENCY, FREQUENCY_UNITS, "
        "FREQUENCY_IS_CONTINUOUS, START_TIME, END_TIME, ACTIVE_MONDAY, ACTIVE_SUNDAY from "
        "ASR_PROCESSING_PATTERN order by PATTERN_ID");
  }
};

// A pattern's name stops at PATTERN_NAME's 100 bytes.
TEST_F(ProcessPatternConfigTest, APatternsNameStopsAtTheWidthOfItsColumn)
{
  // At three bytes each, 33 euro signs fill 99 bytes. The 34th does not fit into the one byte left
  // and is dropped whole.
  const QString euro = QString::fromUtf8("€");
  const struct {
    QString Typed;
    QString Kept;
  } cases[] = {{QString(105, u'p'), QString(100, u'p')}, {euro.repeated(34), euro.repeated(33)}};
  open([&](TASRProcessPatternConfigForm &dlg) {
    for (const auto &c : cases) {
      EXPECT_TRUE(TListDriver(dlg.PatternTree).Type(0, 0, c.Typed));
      EXPECT_EQ(TListDriver(dlg.PatternTree).Column().value(0), c.Kept);
    }
    dlg.CloseButton->click();
  });
}

TEST_F(ProcessPatternConfigTest, OpensOnTheFirstPatternWithItsSettingsAndTheTimesOfTheFirstTab)
{
  open([](TASRProcessPatternConfigForm &dlg) {
    EXPECT_EQ(dlg.Caption(), "Processing Pattern Configuration");
    EXPECT_EQ(TListDriver(dlg.PatternTree).Column(), QStringList({"Weekdays"}));
    EXPECT_EQ(dlg.DayTabControl->currentIndex(), 0);
    // The tab at 6 being Saturday fixes the numbering for the tests below: Sunday is tab 0 and
    // Monday tab 1.
    EXPECT_EQ(dlg.DayTabControl->tabText(6), "Saturday");
    EXPECT_TRUE(TListDriver(dlg.TimeTree).Column().isEmpty()) << "no time on Sunday";
    EXPECT_EQ(dlg.ProcessTimeEdit->text(), "30");
    EXPECT_EQ(dlg.ProcessTimeComboBox->currentText(), "Minutes");
    EXPECT_TRUE(dlg.IntervalRadioBtn->isChecked());
    EXPECT_FALSE(dlg.ContinueRadioBtn->isChecked());
    EXPECT_TRUE(dlg.FridayCheckBox->isChecked());
    EXPECT_FALSE(dlg.SaturdayCheckBox->isChecked());
    // The times are neither sorted nor merged for display: the second 09:00 of Monday stays after
    // 10:00.
    EXPECT_EQ(times(dlg, 1), QStringList({at(9, 0), at(10, 0), at(9, 0)})) << "as stored, twice included";
    EXPECT_EQ(times(dlg, 3), QStringList({at(9, 0)}));
  });
}

// Process Time and Every take whole numbers up to 2147483647 and are wide enough to show one (an
// edit a few pixels wide showed "25" of a stored 125).
TEST_F(ProcessPatternConfigTest, ProcessTimeAndEveryShowTheLongestNumberTheyTake)
{
  open([](TASRProcessPatternConfigForm &dlg) {
    for (QLineEdit *edit : {dlg.ProcessTimeEdit, dlg.DurationEdit}) {
      SCOPED_TRACE(edit->objectName().toStdString());
      edit->setText(QStringLiteral("2147483647"));
      EXPECT_EQ(edit->text(), "2147483647");
      // Measures the digits in the edit's own font, so the check holds for whatever font is in
      // use.
      EXPECT_GE(edit->width(), edit->fontMetrics().horizontalAdvance(edit->text()));
    }
    dlg.CloseButton->click();
  });
}

TEST_F(ProcessPatternConfigTest, ANewPatternCannotGenerateYetApplySavesItWithItsDefaults)
{
  // Drawing a number from the sequence uses it up, so the dialog gets the one after it: if this
  // query yields 7, the new pattern is 8. Nothing else may draw in between.
  const int id = Rows("select ASR_PROCESSING_PATTERN_ID_SEQ.NEXTVAL from dual").value(0).toInt() + 1;
  open([&](TASRProcessPatternConfigForm &dlg) {
    dlg.AddButton->click();
    EXPECT_EQ(TListDriver(dlg.PatternTree).Column(), QStringList({"Weekdays", "NEW"}));
    // The id is taken when the pattern is added, before an Apply stores it.
    EXPECT_EQ(dlg.SelectedPattern()->PatternId, id);
    // A new pattern starts with neither mode chosen.
    EXPECT_FALSE(dlg.IntervalRadioBtn->isChecked());
    EXPECT_FALSE(dlg.ContinueRadioBtn->isChecked());
    Scripted().AnswerMessage(mrOk);
    dlg.GenerateScheduleButton->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({cannotGenerate})) << "start and end are equal";
    Scripted().ClearRequests();
    Scripted().AnswerMessage(mrOk);
    // Apply makes the same check as Generate, but its failure does not stop the save: the pattern
    // gets its row and has no times.
    dlg.ApplyButton->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({cannotGenerate})) << "the rest is saved all the same";
    EXPECT_TRUE(dlg.isVisible());
  });
  // The defaults as stored: a process time and a frequency of 30, both in unit 1, not continuous,
  // Monday and Sunday off. Start and end are the same value, which leaves no window to generate
  // in.
  EXPECT_EQ(patterns().value(1),
            QStringLiteral("%1|NEW|30|1|30|1|0|1899-12-29 00:00:00|1899-12-29 00:00:00|0|0").arg(id));
  EXPECT_TRUE(schedule(id).isEmpty());
}

// A start or end another program left empty stays empty through Apply until its picker is set.
TEST_F(ProcessPatternConfigTest, AnEmptyStartOrEndStaysEmptyUntilItsTimeIsSet)
{
  exec("update ASR_PROCESSING_PATTERN set START_TIME = null, END_TIME = null where PATTERN_ID = 1");
  open([](TASRProcessPatternConfigForm &dlg) {
    // Just the end is set. The start picker shows some time as well, but Apply must tell a time
    // that was set from one that is merely shown, and leave the start NULL.
    dlg.TimeEndPicker->setTime(QTime(17, 0));
    // With the start still empty the window may be refused, so a message on Apply is answered
    // without being expected.
    Scripted().AnswerUnscriptedMessages([](const testsupport::Request &) { return mrOk; });
    dlg.ApplyButton->click();
  });
  // A time picked in the dialog is stored with the date 1899-12-30.
  EXPECT_EQ(Rows("select START_TIME, END_TIME from ASR_PROCESSING_PATTERN where PATTERN_ID = 1"),
            QStringList({"NULL|1899-12-30 17:00:00"}));
}

// A continuous pattern's frequency unit that is none of the list's (another program's 9) shows none
// and is kept by an Apply that leaves the list (here with a new process time and window); a unit
// chosen is stored.
TEST_F(ProcessPatternConfigTest, AFrequencyUnitTheListLacksIsKeptUntilOneIsChosen)
{
  exec("update ASR_PROCESSING_PATTERN set FREQUENCY_IS_CONTINUOUS = 1, FREQUENCY_UNITS = 9 where PATTERN_ID "
       "= 1");
  const QString stored = QStringLiteral("select PROCESS_TIME, FREQUENCY_UNITS, FREQUENCY_IS_CONTINUOUS from "
                                        "ASR_PROCESSING_PATTERN where PATTERN_ID = 1");
  open([](TASRProcessPatternConfigForm &dlg) {
    EXPECT_TRUE(dlg.ContinueRadioBtn->isChecked());
    // Unit 9 has no place in the list, so no entry is selected. An Apply that stored the list's
    // state would lose the 9.
    EXPECT_EQ(dlg.DurationUnitsComboBox->currentIndex(), -1);
    // The new process time gives the Apply something to write, so the 9 has to survive a real
    // update of the row.
    dlg.ProcessTimeEdit->setText("45");
    dlg.TimeStartPicker->setTime(QTime(8, 0));
    // The demo pattern has no daily window. Setting one lets the check pass, which is why no
    // message is expected after this dialog.
    dlg.TimeEndPicker->setTime(QTime(17, 0));
    dlg.ApplyButton->click();
  });
  EXPECT_EQ(Scripted().Messages(), QStringList());
  EXPECT_EQ(Rows(stored), QStringList({"45|9|1"}));
  open([](TASRProcessPatternConfigForm &dlg) {
    // The entry at index 1 is stored as 2, as the units are numbered from 1. The window saved by
    // the first dialog still serves here.
    dlg.DurationUnitsComboBox->setCurrentIndex(1);
    dlg.ApplyButton->click();
  });
  EXPECT_EQ(Rows(stored), QStringList({"45|2|1"}));
}

// A process time, a frequency, its unit and a day another program left empty show as 0, none and
// unticked, and stay empty through Apply until they are set.
TEST_F(ProcessPatternConfigTest, EmptyNumbersAndDaysStayEmptyThroughApplyUntilSet)
{
  exec("update ASR_PROCESSING_PATTERN set PROCESS_TIME = null, PROCESS_TIME_UNITS = null, FREQUENCY = null, "
       "FREQUENCY_UNITS = null, FREQUENCY_IS_CONTINUOUS = null, ACTIVE_MONDAY = null, ACTIVE_SUNDAY = null "
       "where PATTERN_ID = 1");
  const QString stored = QStringLiteral(
      "select PROCESS_TIME, PROCESS_TIME_UNITS, FREQUENCY, FREQUENCY_UNITS, FREQUENCY_IS_CONTINUOUS, "
      "ACTIVE_MONDAY, ACTIVE_TUESDAY, ACTIVE_SUNDAY from ASR_PROCESSING_PATTERN where PATTERN_ID = 1");
  // Set once for both dialogs: the first Apply has no window to check against and may bring up a
  // message.
  Scripted().AnswerUnscriptedMessages([](const testsupport::Request &) { return mrOk; });
  open([](TASRProcessPatternConfigForm &dlg) {
    // The 0 stands in for an empty column and must not be written back as a number. Likewise an
    // unticked Monday must not turn into a stored 0.
    EXPECT_EQ(dlg.ProcessTimeEdit->text(), "0");
    EXPECT_EQ(dlg.ProcessTimeComboBox->currentIndex(), -1);
    EXPECT_FALSE(dlg.MondayCheckBox->isChecked());
    dlg.ApplyButton->click();
  });
  // Tuesday's 1 was stored before and passes through unchanged beside the empty columns.
  EXPECT_EQ(Rows(stored), QStringList({"NULL|NULL|NULL|NULL|NULL|NULL|1|NULL"}));
  open([](TASRProcessPatternConfigForm &dlg) {
    dlg.ProcessTimeEdit->setText("45");
    dlg.ContinueRadioBtn->setChecked(true);
    dlg.TimeStartPicker->setTime(QTime(8, 0));
    dlg.TimeEndPicker->setTime(QTime(17, 0));
    dlg.SundayCheckBox->setChecked(true);
    dlg.ApplyButton->click();
  });
  // Just the fields that were set are filled: process time 45, continuous 1 and Sunday 1. The
  // frequency, both units and Monday were left alone and stay NULL.
  EXPECT_EQ(Rows(stored), QStringList({"45|NULL|NULL|NULL|1|NULL|1|1"}));
}

TEST_F(ProcessPatternConfigTest, ATimeAddedOnATabTakesItsDayAndDeletingATimeTakesEveryCopy)
{
  open([](TASRProcessPatternConfigForm &dlg) {
    // The time added here becomes day 6 in the table, and the one added on tab 0 below becomes day
    // 0.
    dlg.DayTabControl->setCurrentIndex(6);
    dlg.AddScheduleTimeButton->click();
    EXPECT_EQ(TListDriver(dlg.TimeTree).EditedRow(), 0) << "the new line's editor opens";
    EXPECT_TRUE(TListDriver(dlg.TimeTree).Type(0, 0, "10:30"));
    dlg.DayTabControl->setCurrentIndex(0);
    dlg.AddScheduleTimeButton->click();
    EXPECT_TRUE(TListDriver(dlg.TimeTree).Type(0, 0, "07:15"));

    EXPECT_EQ(times(dlg, 1).size(), 3);
    TListDriver(dlg.TimeTree).Select({2});
    dlg.DeleteScheduleTimeButton->click();
    EXPECT_EQ(TListDriver(dlg.TimeTree).Column(), QStringList({at(10, 0)}));

    dlg.AddScheduleTimeButton->click();
    // Queued before the typing, since leaving the cell with a bad text already raises the message.
    Scripted().AnswerMessage(mrOk);
    EXPECT_TRUE(TListDriver(dlg.TimeTree).Type(1, 0, "half past"));
    EXPECT_EQ(Scripted().Messages(), QStringList({"'half past' is not a valid time"}));
    // The demo pattern has no daily window: the check fails, and the times are saved all the same.
    Scripted().AnswerMessage(mrOk);
    dlg.ApplyButton->click();
  });
  // Monday's 00:00 is the line added last: its typed text was refused, so it was stored with the
  // time it had when it was added. Wednesday was not touched and keeps its 09:00.
  EXPECT_EQ(schedule(1),
            QStringList({"0|1970-01-01 07:15:00", "1|1970-01-01 00:00:00", "1|1970-01-01 10:00:00",
                         "3|1970-01-01 09:00:00", "6|1970-01-01 10:30:00"}));
}

TEST_F(ProcessPatternConfigTest, GenerateFillsEachTickedDayAndReplacesTheTimesTyped)
{
  open([](TASRProcessPatternConfigForm &dlg) {
    // Days 0 and 4 are Monday and Friday, which show on tabs 1 and 5.
    setEvery(dlg, "30", {0, 4});
    dlg.GenerateScheduleButton->click();
    EXPECT_TRUE(Scripted().Messages().isEmpty());
    const QStringList monday = times(dlg, 1);
    // From 08:00 to 17:00 are 540 minutes, or 18 steps of 30. With both ends included that makes
    // 19 times.
    ASSERT_EQ(monday.size(), 19);
    EXPECT_EQ(monday.front(), at(8, 0));
    EXPECT_EQ(monday.back(), at(17, 0));
    EXPECT_EQ(times(dlg, 5), monday);
    EXPECT_TRUE(times(dlg, 3).isEmpty()) << "Wednesday's stored time is replaced";

    // A continuous pattern needs no step, so a frequency of 0 is accepted here. Each ticked day
    // gets a single time, the start of the window, and the two days make a count of 2.
    dlg.ContinueRadioBtn->setChecked(true);
    dlg.DurationEdit->setText("0");
    dlg.GenerateScheduleButton->click();
    EXPECT_EQ(times(dlg, 1), QStringList({at(8, 0)}));
    EXPECT_EQ(dlg.SelectedPattern()->Builder.Count(), 2);
  });
  // The four times of the test rows are still stored: three on Monday and one on Wednesday.
  EXPECT_EQ(schedule(1).size(), 4) << "Generate saves nothing";
}

TEST_F(ProcessPatternConfigTest, AFrequencyWithoutAStepIsRefusedAndNeverWalksForever)
{
  struct Case {
    QString number;
    int unit;
    QString told;
  };
  // Starting at 08:00, a step of 0 or -5 would never reach 17:00, and without a unit the 30 has no
  // length. A text that is no whole number is told with its own message, the empty text included.
  const std::vector<Case> cases = {
      {"0", 0, cannotGenerate},
      {"-5", 1, cannotGenerate},
      {"30", -1, cannotGenerate},
      {"abc", 0, "'abc' is not a valid integer value"},
      {"", 0, "'' is not a valid integer value"},
  };
  open([&](TASRProcessPatternConfigForm &dlg) {
    for (const Case &c : cases) {
      setEvery(dlg, c.number, {0});
      // Comes after setEvery, which puts the unit back to the first entry.
      dlg.DurationUnitsComboBox->setCurrentIndex(c.unit);
      Scripted().AnswerMessage(mrOk);
      dlg.GenerateScheduleButton->click();
      EXPECT_EQ(Scripted().Messages(), QStringList({c.told})) << c.number.toStdString() << " " << c.unit;
      // Neither the four stored times nor the interval of 30 may change, so refused input must not
      // reach the pattern, not even in part.
      EXPECT_EQ(dlg.SelectedPattern()->Builder.Count(), 4) << "the timetable stays";
      EXPECT_EQ(dlg.SelectedPattern()->Builder.Interval, 30);
      Scripted().ClearRequests();
    }
    // The frequency is still empty from the last case, yet just the process time is told, so Apply
    // stops at the first bad number. Unlike a failed window check, this stops the save as well.
    dlg.ProcessTimeEdit->setText("x");
    Scripted().AnswerMessage(mrOk);
    dlg.ApplyButton->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({"'x' is not a valid integer value"}));
  });
  EXPECT_EQ(patterns().value(0).section('|', 2, 2), "30") << "nothing saved";
}

// Three dialogs in turn: a delete given up by closing, a delete refused because a location uses
// the pattern, and a delete stored by Apply. Each relies on the pattern still being there after
// the one before.
TEST_F(ProcessPatternConfigTest, ADeletedPatternGoesWithApplyAndComesBackWhenTheDialogClosesWithoutOne)
{
  open([](TASRProcessPatternConfigForm &dlg) {
    dlg.DeletePatternButton->click();
    // The pattern leaves the list at once, though its row stays in the database until Apply.
    EXPECT_TRUE(TListDriver(dlg.PatternTree).Column().isEmpty());
    EXPECT_FALSE(dlg.DeletePatternButton->isEnabled());
    dlg.CloseButton->click();
  });
  EXPECT_EQ(patterns().size(), 1) << "closing without Apply undoes the delete";

  // Puts the pattern in use. The refusal then comes with the click on Delete, not later with
  // Apply.
  exec("update LOCATION_VALUES set ASR_PROCESS_PATTERN = 1 where LOCATION_ID = 10000");
  open([](TASRProcessPatternConfigForm &dlg) {
    Scripted().AnswerMessage(mrOk);
    dlg.DeletePatternButton->click();
    EXPECT_EQ(Scripted().Messages(),
              QStringList{"The selected record cannot be deleted because it is in use by the system."});
    EXPECT_EQ(TListDriver(dlg.PatternTree).Column(), QStringList({"Weekdays"})) << "a pattern in use stays";
  });
  // Clears the reference, or the delete in the last dialog would be refused too.
  exec("update LOCATION_VALUES set ASR_PROCESS_PATTERN = NULL");

  open([](TASRProcessPatternConfigForm &dlg) {
    dlg.DeletePatternButton->click();
    Scripted().AnswerMessage(mrOk); // the window of the pattern shown last is still checked
    dlg.ApplyButton->click();
  });
  EXPECT_TRUE(patterns().isEmpty());
  EXPECT_TRUE(schedule(1).isEmpty()) << "the timetable goes with its pattern";
}

// Another workstation changes a pattern or a timetable, or adds a pattern, while the dialog is open:
// Apply writes nothing and tells it, the dialog shows the patterns as stored, and the next Apply of
// the user's change keeps the other workstation's; an Apply after that is no change elsewhere.
TEST_F(ProcessPatternConfigTest, APatternChangedElsewhereStopsApplyAndTheDialogShowsThePatternsAsStored)
{
  // The three cases cover a changed pattern row, a changed timetable and a new pattern. `names`
  // follows the list's order by name, so "Nights" with id 7 stands before "Weekdays" with id 1.
  // `storedCheck` runs at the very end, after the user's own Applies had their chance to overwrite
  // the foreign change.
  const struct {
    const char *elsewhere;
    QStringList names;       // shown after the refusal
    QStringList wednesday;   // Weekdays' times shown on Wednesday after the refusal
    const char *storedCheck; // a select whose one row shows the other workstation's change stays
    QString stored;
  } cases[] = {
      {"update ASR_PROCESSING_PATTERN set PATTERN_NAME = 'Workdays' where PATTERN_ID = 1",
       {"Workdays"},
       {at(9, 0)},
       "select PATTERN_NAME from ASR_PROCESSING_PATTERN where PATTERN_ID = 1",
       "Workdays"},
      {"delete from ASR_PROCESSING_SCHEDULE where PATTERN_ID = 1 and PROCESSING_DAY = 3",
       {"Weekdays"},
       {},
       "select count(*) from ASR_PROCESSING_SCHEDULE where PATTERN_ID = 1 and PROCESSING_DAY = 3",
       "0"},
      {"insert into ASR_PROCESSING_PATTERN (PATTERN_ID, PATTERN_NAME, PROCESS_TIME, PROCESS_TIME_UNITS, "
       "FREQUENCY, FREQUENCY_UNITS, FREQUENCY_IS_CONTINUOUS, ACTIVE_MONDAY, ACTIVE_TUESDAY, ACTIVE_WEDNESDAY, "
       "ACTIVE_THURSDAY, ACTIVE_FRIDAY, ACTIVE_SATURDAY, ACTIVE_SUNDAY, TIMESTAMP, MODIFIED_BY) values (7, "
       "'Nights', 60, 1, 60, 1, 0, 0, 0, 0, 0, 0, 0, 0, sysdate, 1)",
       {"Nights", "Weekdays"},
       {at(9, 0)},
       "select PATTERN_NAME from ASR_PROCESSING_PATTERN where PATTERN_ID = 7",
       "Nights"},
  };
  // The user's change of the pattern 1 (shown by the name): its process time, and a window the
  // check takes.
  const auto change = [](TASRProcessPatternConfigForm &dlg, const QString &name, const QString &minutes) {
    // Selecting comes first because the controls below write to the pattern on show.
    selectPattern(dlg, name);
    dlg.ProcessTimeEdit->setText(minutes);
    setEvery(dlg, "30", {0, 1, 2, 3, 4});
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.elsewhere);
    reconnectToFreshDatabase();
    open([&](TASRProcessPatternConfigForm &dlg) {
      change(dlg, "Weekdays", "45");
      // Runs after the user's edit and before Apply, so that the dialog works from an outdated
      // copy.
      exec(c.elsewhere);
      testsupport::ExpectChangedElsewhereRefusal(FPath, dlg.ApplyButton);
      ASSERT_TRUE(dlg.isVisible());
      EXPECT_EQ(TListDriver(dlg.PatternTree).Column(), c.names);
      // In the first case the pattern has been renamed, and after the reload it can be found under
      // the new name alone.
      const QString name = c.names.contains("Workdays") ? "Workdays" : "Weekdays";
      selectPattern(dlg, name);
      // The stored 30 is back in place of the typed 45: the refusal drops the user's edits, so
      // they are made again below.
      EXPECT_EQ(dlg.ProcessTimeEdit->text(), "30");
      EXPECT_EQ(times(dlg, 3), c.wednesday);
      Scripted().ClearRequests();
      change(dlg, name, "45");
      dlg.ApplyButton->click();
      EXPECT_EQ(Scripted().Messages(), QStringList()) << "the next Apply goes through";
      // A second change in the same dialog. Apply has to renew what the dialog remembers as
      // stored, or it would take its own write of 45 for a foreign one.
      change(dlg, name, "50");
      dlg.ApplyButton->click();
      EXPECT_EQ(Scripted().Messages(), QStringList()) << "the dialog's own Apply is no change elsewhere";
    });
    EXPECT_EQ(Rows("select PROCESS_TIME, START_TIME, END_TIME from ASR_PROCESSING_PATTERN where PATTERN_ID = 1"),
              QStringList({"50|1899-12-30 08:00:00|1899-12-30 17:00:00"}));
    // In the timetable case Wednesday's time has to stay deleted. Setting the days and the window
    // does not refill the times, as Generate is not clicked.
    EXPECT_EQ(Rows(c.storedCheck), QStringList{c.stored}) << "the other workstation's change stays";
    Scripted().ClearRequests();
  }
}

// A pattern deleted before an Apply refused for another workstation's change is shown again, as
// stored, and the next Apply keeps it.
TEST_F(ProcessPatternConfigTest, APatternDeletedBeforeARefusedApplyIsShownAgainAndKept)
{
  // A second pattern, so that the foreign change can hit one the user did not touch while the
  // delete waits on the other.
  exec("insert into ASR_PROCESSING_PATTERN (PATTERN_ID, PATTERN_NAME, PROCESS_TIME, PROCESS_TIME_UNITS, "
       "FREQUENCY, FREQUENCY_UNITS, FREQUENCY_IS_CONTINUOUS, ACTIVE_MONDAY, ACTIVE_TUESDAY, ACTIVE_WEDNESDAY, "
       "ACTIVE_THURSDAY, ACTIVE_FRIDAY, ACTIVE_SATURDAY, ACTIVE_SUNDAY, TIMESTAMP, MODIFIED_BY) values (7, "
       "'Nights', 60, 1, 60, 1, 0, 0, 0, 0, 0, 0, 0, 0, sysdate, 1)");
  Scripted().AnswerUnscriptedMessages([](const testsupport::Request &) { return mrOk; });
  open([&](TASRProcessPatternConfigForm &dlg) {
    selectPattern(dlg, "Weekdays");
    dlg.DeletePatternButton->click();
    EXPECT_EQ(TListDriver(dlg.PatternTree).Column(), QStringList({"Nights"}));
    QCoreApplication::processEvents(); // the dialog waits for the user: the delete holds no lock
    exec("update ASR_PROCESSING_PATTERN set PATTERN_NAME = 'Late Nights' where PATTERN_ID = 7");
    dlg.ApplyButton->click();
    EXPECT_TRUE(Scripted().Messages().contains(DialogText::ChangedElsewhere));
    // The reload brings "Weekdays" back and forgets the waiting delete, so the second Apply has
    // nothing to delete.
    EXPECT_EQ(TListDriver(dlg.PatternTree).Column(), QStringList({"Late Nights", "Weekdays"}));
    Scripted().ClearRequests();
    dlg.ApplyButton->click();
    // Looks for this one message instead of an empty list, because the check of the daily window
    // may bring up its own.
    EXPECT_FALSE(Scripted().Messages().contains(DialogText::ChangedElsewhere));
  });
  EXPECT_EQ(Rows("select PATTERN_ID, PATTERN_NAME from ASR_PROCESSING_PATTERN order by PATTERN_ID"),
            QStringList({"1|Weekdays", "7|Late Nights"}));
}

// The user deletes a pattern; before Apply another workstation changes it or its timetable (a time
// moved to another day). Apply writes nothing and tells it, the dialog shows the pattern again as
// stored, and the next Apply keeps it. (A time deleted elsewhere is no reason to keep the pattern.)
TEST_F(ProcessPatternConfigTest, APatternDeletedInTheDialogAndChangedElsewhereStopsApplyAndIsShownAgain)
{
  // The first case changes the pattern's row, the second just a row of its timetable, which has to
  // stop the delete as well. Moving Wednesday's one time to Saturday leaves no time on Wednesday,
  // hence the 0.
  const struct {
    const char *elsewhere;
    QStringList names; // shown after the refusal
    QStringList stored;
    int wednesday; // the times of Weekdays stored on Wednesday
  } cases[] = {
      {"update ASR_PROCESSING_PATTERN set PATTERN_NAME = 'Workdays' where PATTERN_ID = 1",
       {"Nights", "Workdays"},
       {"1|Workdays", "7|Nights"},
       1},
      {"update ASR_PROCESSING_SCHEDULE set PROCESSING_DAY = 6 where PATTERN_ID = 1 and PROCESSING_DAY = 3",
       {"Nights", "Weekdays"},
       {"1|Weekdays", "7|Nights"},
       0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.elsewhere);
    reconnectToFreshDatabase();
    // Leaves a pattern in the list once "Weekdays" is deleted.
    exec("insert into ASR_PROCESSING_PATTERN (PATTERN_ID, PATTERN_NAME, PROCESS_TIME, PROCESS_TIME_UNITS, "
         "FREQUENCY, FREQUENCY_UNITS, FREQUENCY_IS_CONTINUOUS, ACTIVE_MONDAY, ACTIVE_TUESDAY, ACTIVE_WEDNESDAY, "
         "ACTIVE_THURSDAY, ACTIVE_FRIDAY, ACTIVE_SATURDAY, ACTIVE_SUNDAY, TIMESTAMP, MODIFIED_BY) values (7, "
         "'Nights', 60, 1, 60, 1, 0, 0, 0, 0, 0, 0, 0, 0, sysdate, 1)");
    Scripted().AnswerUnscriptedMessages([](const testsupport::Request &) { return mrOk; });
    open([&](TASRProcessPatternConfigForm &dlg) {
      selectPattern(dlg, "Weekdays");
      dlg.DeletePatternButton->click();
      ASSERT_EQ(TListDriver(dlg.PatternTree).Column(), QStringList({"Nights"}));
      QCoreApplication::processEvents(); // the dialog waits for the user: the delete holds no lock
      exec(c.elsewhere);
      // Read after the foreign change, so the comparison shows whether the refused Apply wrote
      // anything.
      const QString before = testsupport::DatabaseDigests(FPath);
      Scripted().ClearRequests();
      dlg.ApplyButton->click();
      EXPECT_TRUE(Scripted().Messages().contains(DialogText::ChangedElsewhere));
      EXPECT_EQ(testsupport::DatabaseDigests(FPath), before) << "nothing is written";
      EXPECT_EQ(TListDriver(dlg.PatternTree).Column(), c.names);
      Scripted().ClearRequests();
      // A second Apply without a new delete must leave the pattern stored: the first delete does
      // not carry over the refusal.
      dlg.ApplyButton->click();
      EXPECT_FALSE(Scripted().Messages().contains(DialogText::ChangedElsewhere));
    });
    EXPECT_EQ(Rows("select PATTERN_ID, PATTERN_NAME from ASR_PROCESSING_PATTERN order by PATTERN_ID"), c.stored);
    EXPECT_EQ(Rows("select count(*) from ASR_PROCESSING_SCHEDULE where PATTERN_ID = 1 and PROCESSING_DAY = 3"),
              QStringList{QString::number(c.wednesday)});
    Scripted().ClearRequests();
  }
}

TEST_F(ProcessPatternConfigTest, AFailedApplyIsUndoneToldAndKeepsTheEditsForTheNextApply)
{
  testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
    reconnectToFreshDatabase();
    open([&](TASRProcessPatternConfigForm &dlg) {
      // Gathers an added pattern with a time, a deleted pattern and changed settings, so one Apply
      // has several writes a fault can strike.
      dlg.AddButton->click();
      EXPECT_TRUE(TListDriver(dlg.PatternTree).Type(1, 0, "Evenings"));
      // Tab 2 is Tuesday. The time goes to the new pattern, which is the one on show.
      dlg.DayTabControl->setCurrentIndex(2);
      dlg.AddScheduleTimeButton->click();
      EXPECT_TRUE(TListDriver(dlg.TimeTree).Type(0, 0, "18:00"));
      // Row 0 is still "Weekdays": the name "Evenings" has not been sorted in, so the line stays
      // where it was added.
      TListDriver(dlg.PatternTree).Select({0});
      dlg.PatternTree->OnClick();
      dlg.DeletePatternButton->click();
      // With "Weekdays" deleted these settings go to "Evenings" and give it a window that Apply
      // accepts. Otherwise a message about the schedule could come before the one about the fault.
      setEvery(dlg, "30", {0});
      TBeepCounter beeps;
      testsupport::SaveUnderFault(point, FPath, [&] { dlg.ApplyButton->click(); });
      // Holds with and without a fault, since Apply does not close the dialog.
      EXPECT_TRUE(dlg.isVisible());
      // Without a fault there is nothing to undo, and for error code 3113 no more is compared. The
      // return leaves the lambda only, so the requests are still cleared below.
      if (!point.Number || point.ErrorCode == 3113)
        return;
      EXPECT_EQ(Scripted().Messages().value(0), "The database was not updated");
      EXPECT_EQ(beeps.Count(), 1);
      // The database has "Weekdays" again after the undo, but the list must not show it: the
      // delete is still waiting in the dialog, as are the new pattern and its time.
      EXPECT_EQ(TListDriver(dlg.PatternTree).Column(), QStringList({"Evenings"}));
      EXPECT_EQ(times(dlg, 2), QStringList({at(18, 0)}));
      // Runs outside SaveUnderFault and has to store all the waiting changes, the delete included.
      dlg.ApplyButton->click();
      EXPECT_EQ(Rows("select PATTERN_NAME from ASR_PROCESSING_PATTERN"), QStringList({"Evenings"}))
          << "the next Apply deletes the pattern again";
    });
    Scripted().ClearRequests();
  });
}

} // namespace
