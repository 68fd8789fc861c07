/*
 * Tests the scheduled jobs from the record in JOB_SCHEDULE up to the dialogs: a record is looked
 * up by command and arguments, a job dialog shows it, and the Scheduler edits and stores it.
 * Dialogs are modal, so the code that drives them and the answers to their messages are queued
 * with Scripted before the click or call that opens them, in the order they will be needed.
 * Another workstation is imitated by SQL run while a dialog is open. Results are compared with the
 * stored rows, and the sweeps at the end repeat saving and unscheduling under injected faults.
 */
#include "calendar/ScheduleInformation.h"
#include "calendar/ScheduledJobs.h"
#include "calendar/SchedulingForm.h"
#include "core/DialogTexts.h"
#include "core/MainDataModule.h"
#include "core/NodeKeys.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/DateEdit.h"
#include "tests/calendar/CalendarFixture.h"
#include "tests/support/db/FaultSweep.h"
#include "tests/support/dialogs/ListDriver.h"

#include <QComboBox>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using testsupport::Scripted;

// The order of the columns fixes the order of the parts in the expected row. LAST_RUN is left out
// because its time of day can't be predicted. Users append their condition with a leading blank.
const QString jobColumns = QStringLiteral(
    "select COMMAND, COMMAND_ARGUMENTS, NEXT_RUN, INTERVAL, INTERVAL_UNITS, INCLUSION_START_TIME, "
    "INCLUSION_STOP_TIME, MONDAY, TUESDAY, WEDNESDAY, THURSDAY, FRIDAY, SATURDAY, SUNDAY, "
    "UNSUCCESSFUL_ATTEMPTS, TRIES_BEFORE_NOTIFY, EMAIL_ADDRESS from JOB_SCHEDULE");

class ScheduleTest : public CalendarFixture {
protected:
  void TearDown() override
  {
    // The format settings are global, so they are put back to their defaults here and one test's
    // date formats can't reach the next.
    FormatSettings = TFormatSettings();
    CalendarFixture::TearDown();
  }

  TOracleSession *session() { return MainDM->MainSession; }

  // The extended patron interface shows the blacklist and whitelist jobs under Scheduled Jobs.
  void showPatronListJobs()
  {
    // The setting has to be stored before the trees are rebuilt, or the nodes clicked later would
    // not be there.
    exec("insert into SYSTEM_NUMERIC (NUMERIC_ID, PARAMETER_ID, INSTITUTION_ID, VALUE, MODIFIED_BY) "
         "values (9134, 134, NULL, 1, 1)");
    Form->BuildAllTrees();
    click(NodeKey::CircScheduledJobs);
  }

  // A row of the job schedule with the timing of the description example.
  void addJob(int id, const QString &command, const QString &arguments,
              const QString &days = "1, 0, 0, 0, 1, 0, 0")
  {
    // The days are seven flags from Monday to Sunday, by default Monday and Friday. Null arguments
    // are written as NULL, others between quotes, so they must not contain a quote themselves.
    // Interval 2 with unit 1 reads as "Every 2 Hours". The 2 failed attempts and 7 tries differ
    // from a new job's 0 and 5, which shows whether a stored value was kept.
    exec(QStringLiteral(
             "insert into JOB_SCHEDULE (JOB_ID, COMMAND, COMMAND_ARGUMENTS, NEXT_RUN, INTERVAL, "
             "INTERVAL_UNITS, INCLUSION_START_TIME, INCLUSION_STOP_TIME, MONDAY, TUESDAY, WEDNESDAY, "
             "THURSDAY, FRIDAY, SATURDAY, SUNDAY, UNSUCCESSFUL_ATTEMPTS, TRIES_BEFORE_NOTIFY) values "
             "(%1, '%2', %3, to_date('2026-12-10 09:00', 'YYYY-MM-DD HH24:MI'), 2, 1, "
             "to_date('2026-12-01 08:00', 'YYYY-MM-DD HH24:MI'), "
             "to_date('2026-12-01 17:00', 'YYYY-MM-DD HH24:MI'), %4, 2, 7)")
             .arg(id)
             .arg(command, arguments.isNull() ? QStringLiteral("NULL") : u'\'' + arguments + u'\'', days));
  }

  // Gives "id|arguments" with blanks in the arguments kept and a missing value shown as NULL.
  QStringList jobs(const QString &command)
  {
    return Rows(QStringLiteral("select JOB_ID, COMMAND_ARGUMENTS from JOB_SCHEDULE where COMMAND = '%1' "
                               "order by JOB_ID")
                    .arg(command));
  }

  // Opens the job dialog of the node and drives it.
  template <class T> void open(const QString &key, const std::function<void(T &)> &drive)
  {
    Open<T>(key, key, drive);
  }

  // The Scheduler the next Schedule click opens: drive sets its controls; OK is clicked after.
  void answerScheduler(const std::function<void(TSchedulingForm &)> &drive = {})
  {
    // The drive function is captured by value because it runs later, when the Scheduler opens and
    // this call has long returned. The cast to a reference throws if some other form is opened
    // instead.
    Scripted().AnswerModal([drive](TForm &form) {
      auto &scheduler = dynamic_cast<TSchedulingForm &>(form);
      if (drive)
        drive(scheduler);
      scheduler.OKButton->click();
    });
  }
};

TEST_F(ScheduleTest, ANewJobHasTheDefaultsAndOkInsertsIt)
{
  TScheduleInformation job(session(), "Quistel.sh", QString());
  // The demo database schedules the blacklist; another command has no row.
  TScheduleInformation fresh(session(), "Dorrasin.sh", QString());
  // An id of 0 marks a record that has no row yet.
  EXPECT_EQ(fresh.GetJobId(), 0);
  EXPECT_EQ(fresh.GetInterval(), 0);
  EXPECT_EQ(fresh.GetIntervalUnits(), suHours);
  EXPECT_EQ(fresh.GetInclusionStartTime(), 0);
  EXPECT_EQ(fresh.GetInclusionStopTime(), 0);
  EXPECT_FALSE(fresh.GetMonday() || fresh.GetTuesday() || fresh.GetWednesday() || fresh.GetThursday() ||
               fresh.GetFriday() || fresh.GetSaturday() || fresh.GetSunday());
  EXPECT_EQ(fresh.GetTriesBeforeNotify(), 5);
  EXPECT_EQ(fresh.GetNextRun(), Date());
  EXPECT_EQ(fresh.GetDescription(), "Not Scheduled");
  EXPECT_NE(job.GetJobId(), 0);

  // The Scheduler opened for it shows the defaults and OK inserts the row.
  showPatronListJobs();
  open<TScheduleCircBackupProcessesForm>(
      NodeKey::CircScheduleWhiteList, [&](TScheduleCircBackupProcessesForm &form) {
        EXPECT_EQ(form.Caption(), "Whitelist Generation");
        EXPECT_EQ(form.ScheduleMemo->toPlainText(), "Not Scheduled");
        EXPECT_FALSE(form.UnScheduleBtn->isEnabled());
        // Queued before the Schedule click below, since that click doesn't return until the
        // Scheduler has closed.
        answerScheduler([](TSchedulingForm &scheduler) {
          EXPECT_EQ(scheduler.Caption(), "Scheduler");
          EXPECT_EQ(scheduler.ProcessNameLabel->text(), "Generate Patron Whitelist");
          EXPECT_EQ(scheduler.StartDatePicker->date(), QDate::currentDate());
          EXPECT_EQ(scheduler.StartTimeEdit->time(), QTime(0, 0));
          EXPECT_EQ(scheduler.IntervalEdit->text(), "0");
          EXPECT_EQ(scheduler.IntervalCombo->currentText(), "Hours");
          EXPECT_EQ(scheduler.IntervalStartPicker->time(), QTime(0, 0));
          EXPECT_EQ(scheduler.IntervalEndPicker->time(), QTime(0, 0));
          EXPECT_EQ(scheduler.TriesBeforeNotifyEdit->text(), "5");
          // One control for the number: the edit with its arrows, which step the number shown.
          EXPECT_EQ(scheduler.TriesBeforeNotifyEdit->parentWidget(), scheduler.TriesBeforeNotificationUpDown);
          scheduler.TriesBeforeNotificationUpDown->stepUp();
          EXPECT_EQ(scheduler.TriesBeforeNotifyEdit->text(), "6");
          // Steps back to 5, the value expected in the stored row.
          scheduler.TriesBeforeNotificationUpDown->stepDown();
          EXPECT_TRUE(scheduler.EmailEdit->text().isEmpty());
          EXPECT_FALSE(scheduler.CurrencyFileEdit->isVisibleTo(&scheduler));
          scheduler.StartDatePicker->setDate(QDate(2026, 3, 12));
          scheduler.StartTimeEdit->setTime(QTime(14, 30));
          scheduler.IntervalStartPicker->setTime(QTime(13, 0));
          scheduler.IntervalEndPicker->setTime(QTime(17, 0));
          scheduler.TuesdayCheckBox->setChecked(true);
          scheduler.EmailEdit->setText("circ@library.example");
        });
        form.ScheduleBtn->click();
        EXPECT_TRUE(form.UnScheduleBtn->isEnabled());
        // The dialog reads the job again once the Scheduler closes, so the text and the Unschedule
        // button follow without reopening it.
        EXPECT_TRUE(form.ScheduleMemo->toPlainText().endsWith("On Tuesday"));
      });
  const QString today = QDate::currentDate().toString("yyyy-MM-dd");
  // The start and stop of the daily window are stored as today's date with the chosen time, so
  // 13:00 becomes today at 13:00:00. The flags 0|1|0|0|0|0|0 stand for Tuesday alone, and the 0
  // and 5 after them are the failed attempts and the tries.
  EXPECT_EQ(
      Rows(jobColumns + " where COMMAND = 'Dorrasin.sh'"),
      QStringList{
          QStringLiteral("Dorrasin.sh|NULL|2026-03-12 14:30:00|0|1|%1 13:00:00|%1 17:00:00|0|1|0|0|0|0|0|0|5|"
                         "circ@library.example")
              .arg(today)});
  // Checked apart from the other columns, and by its date alone, because the row carries the time
  // of the save.
  const QStringList lastRun = Rows("select LAST_RUN from JOB_SCHEDULE where COMMAND = 'Dorrasin.sh'");
  ASSERT_EQ(lastRun.size(), 1);
  EXPECT_TRUE(lastRun.first().startsWith(today));
}

TEST_F(ScheduleTest, ALoadedJobUpdatesOnlyItsOwnRow)
{
  addJob(501, "Quistel.sh", QString());
  // The demo's blacklist row 101 comes first; both have the command.
  TScheduleInformation job(session(), "Quistel.sh", QString());
  const int id = job.GetJobId();
  ASSERT_NE(id, 0);
  // The 9 also serves as a marker: the query below selects by it, so a save that touched both rows
  // would return two.
  job.SetInterval(9);
  job.SetEmailAddress("changed@library.example");
  job.Save(session());
  // The number of failed attempts must survive the save. It is 2 in the row added above and 0 in
  // the demo's, so the expected value follows from the id that was loaded.
  EXPECT_EQ(
      Rows("select JOB_ID, INTERVAL, EMAIL_ADDRESS, UNSUCCESSFUL_ATTEMPTS from JOB_SCHEDULE where "
           "COMMAND = 'Quistel.sh' and INTERVAL = 9"),
      QStringList{QStringLiteral("%1|9|changed@library.example|%2").arg(id).arg(id == 501 ? "2" : "0")});
  // Still two rows: saving a loaded job inserts nothing.
  EXPECT_EQ(jobs("Quistel.sh").size(), 2);
}

TEST_F(ScheduleTest, DescriptionsInEnglishAndTranslated)
{
  addJob(501, "Example.exe", QString());
  addJob(502, "NoDays.exe", QString(), "0, 0, 0, 0, 0, 0, 0");
  const TScheduleInformation example(session(), "Example.exe", QString());
  // Built from the values of addJob: interval 2 in hours, the window from 8 to 17 with the date
  // part dropped, and the names of the days whose flags are 1.
  EXPECT_EQ(example.GetDescription(),
            "Start 12/10/2026 9:00:00 AM. Every 2 Hours Between 8:00:00 AM And 5:00:00 PM "
            "On Monday, Friday");
  EXPECT_EQ(TSchedulerDataModule::Instance()->GetScheduleDescription(example), example.GetDescription());
  const TScheduleInformation noDays(session(), "NoDays.exe", QString());
  // With no day chosen the record's own text ends after the window, while the text of the data
  // module goes on to say "On All Days".
  EXPECT_TRUE(noDays.GetDescription().endsWith("Between 8:00:00 AM And 5:00:00 PM"))
      << noDays.GetDescription().toStdString();
  EXPECT_TRUE(TSchedulerDataModule::Instance()->GetScheduleDescription(noDays).endsWith(
      "And 5:00:00 PM On All Days"));
}

TEST_F(ScheduleTest, DeletesByLookupArguments)
{
  addJob(501, "Tamblet.exe -i ", "2");
  addJob(502, "Tamblet.exe -i ", "12");
  // No row has the argument 1, so nothing may go. The 12 is there to catch a comparison by part of
  // the text.
  TScheduleInformation(session(), "Tamblet.exe -i ", "1").Delete(session());
  EXPECT_EQ(jobs("Tamblet.exe -i "), (QStringList{"501|2", "502|12"}));
  // Null arguments match by command alone, so both rows are deleted.
  TScheduleInformation(session(), "Tamblet.exe -i ", QString()).Delete(session());
  EXPECT_TRUE(jobs("Tamblet.exe -i ").isEmpty());
}

TEST_F(ScheduleTest, CurrencyJobsAreFoundByTheirOwnLookups)
{
  // The two currency jobs share a command and differ by the leading -a. The file path follows in
  // the same column, so a lookup by the exact arguments would find neither.
  addJob(501, "Pellmor.exe", " -fC:\\rates\\daily.txt");
  addJob(502, "Pellmor.exe", "-a -fC:\\rates\\alternate.txt");
  addJob(503, "Other.exe", "-x");
  // For currency jobs a null lookup means the regular job, the one without -a, and not just the
  // first row of the command.
  const TCurrencyRateUpdater regular(session(), "Pellmor.exe", QString());
  const TCurrencyRateUpdater alternate(session(), "Pellmor.exe", "-a");
  EXPECT_EQ(regular.GetJobId(), 501);
  EXPECT_EQ(regular.GetCurrencyFile(), "C:\\rates\\daily.txt");
  EXPECT_EQ(alternate.GetJobId(), 502);
  EXPECT_EQ(alternate.GetCurrencyFile(), "C:\\rates\\alternate.txt");
  // Arguments without -f give an empty path rather than a piece of some other option.
  EXPECT_TRUE(TCurrencyRateUpdater(session(), "Other.exe", QString()).GetCurrencyFile().isEmpty());

  // The Scheduler shows the job's file and stores the arguments with the trimmed path, or
  // unchanged without one.
  Scripted().AnswerModal([](TForm &form) {
    auto &scheduler = dynamic_cast<TSchedulingForm &>(form);
    EXPECT_EQ(scheduler.ProcessNameLabel->text(), "Alternate Currency Update");
    EXPECT_TRUE(scheduler.CurrencyFileEdit->isVisibleTo(&scheduler));
    EXPECT_EQ(scheduler.CurrencyFileEdit->text(), "C:\\rates\\alternate.txt");
    scheduler.CurrencyFileEdit->setText(" D:\\new.txt ");
    scheduler.OKButton->click();
  });
  TSchedulingForm::ScheduleJob("Pellmor.exe", "-a");
  Scripted().AnswerModal([](TForm &form) {
    auto &scheduler = dynamic_cast<TSchedulingForm &>(form);
    EXPECT_EQ(scheduler.ProcessNameLabel->text(), "Currency Update");
    scheduler.CurrencyFileEdit->clear();
    scheduler.OKButton->click();
  });
  TSchedulingForm::ScheduleJob("Pellmor.exe", QString());
  // The lookup arguments come first and the path is added after " -f": "-a" with " D:\new.txt "
  // gives "-a -fD:\new.txt". With the path cleared, the regular job keeps nothing but its null
  // lookup, so NULL is stored. Both ids are unchanged, which shows that the rows were updated and
  // not replaced.
  EXPECT_EQ(jobs("Pellmor.exe"), (QStringList{"501|NULL", "502|-a -fD:\\new.txt"}));
}

// Each currency job is unscheduled alone, also when a file path is stored with its arguments.
TEST_F(ScheduleTest, CurrencyJobsAreUnscheduledOneRowAtATime)
{
  addJob(501, "Pellmor.exe", " -fC:\\rates\\daily.txt");
  addJob(502, "Pellmor.exe", "-a -fC:\\rates\\alternate.txt");
  addJob(503, "Other.exe", QString());
  TCurrencyRateUpdater(session(), "Pellmor.exe", "-a").DeleteJob(session());
  EXPECT_EQ(jobs("Pellmor.exe"), (QStringList{"501| -fC:\\rates\\daily.txt"}));
  EXPECT_FALSE(session()->InTransaction());
  // Asked again with the alternate row gone, the delete must not fall back to the regular job that
  // shares the command.
  TCurrencyRateUpdater(session(), "Pellmor.exe", "-a").DeleteJob(session());
  EXPECT_EQ(jobs("Pellmor.exe").size(), 1) << "no alternate job left: nothing deleted";
  TCurrencyRateUpdater(session(), "Pellmor.exe", QString()).DeleteJob(session());
  EXPECT_TRUE(jobs("Pellmor.exe").isEmpty());
  EXPECT_EQ(jobs("Other.exe"), (QStringList{"503|NULL"}));
}

TEST_F(ScheduleTest, PatronListJobsUnscheduleEveryRowOfTheirCommand)
{
  // A second row besides the demo's for the same command, with arguments the dialog doesn't look
  // for. Unscheduling has to remove both.
  addJob(501, "Quistel.sh", "-old");
  addJob(502, "Dorrasin.sh", QString());
  showPatronListJobs();
  open<TScheduleCircBackupProcessesForm>(
      NodeKey::CircScheduleBlackList, [&](TScheduleCircBackupProcessesForm &form) {
        EXPECT_EQ(form.Caption(), "Blacklist Generation");
        EXPECT_EQ(form.HelpContext(), 670);
        EXPECT_TRUE(form.ScheduleMemo->toPlainText().startsWith("Start 1/16/2026 2:00:00 AM. Every 1 Days"));
        ASSERT_TRUE(form.UnScheduleBtn->isEnabled());
        // Answering No must leave both rows, which is checked before the same button is tried with
        // Yes.
        Scripted().AnswerMessage(mrNo);
        form.UnScheduleBtn->click();
        EXPECT_EQ(jobs("Quistel.sh").size(), 2);
        Scripted().AnswerMessage(mrYes);
        form.UnScheduleBtn->click();
        EXPECT_EQ(Scripted().Messages().last(),
                  "Are you sure you want to delete this previously scheduled process?");
        EXPECT_EQ(form.ScheduleMemo->toPlainText(), "Not Scheduled");
        EXPECT_FALSE(form.UnScheduleBtn->isEnabled());
      });
  EXPECT_TRUE(jobs("Quistel.sh").isEmpty());
  // The other patron list job has its own command and stays.
  EXPECT_EQ(jobs("Dorrasin.sh"), QStringList{"502|NULL"});
}

// Another workstation re-times the job the dialog shows, or deletes and schedules it again:
// Unschedule deletes nothing, says so and shows the job as stored; asked again it deletes it.
TEST_F(ScheduleTest, UnscheduleRefusesAJobChangedElsewhereSinceItWasShown)
{
  struct TCase {
    const char *Change;
    QStringList Elsewhere;
    QString Shown; // a part of the schedule text of the job as stored
  };
  // The first case keeps the row and changes its timing. The second replaces it by a row with
  // another id, so finding the command again is not proof that the job is the one shown.
  const std::vector<TCase> cases{
      {"re-timed", {"update JOB_SCHEDULE set INTERVAL = 3 where COMMAND = 'Quistel.sh'"}, "Every 3 Days"},
      {"scheduled again",
       {"delete from JOB_SCHEDULE where COMMAND = 'Quistel.sh'",
        "insert into JOB_SCHEDULE (JOB_ID, COMMAND, NEXT_RUN, INTERVAL, INTERVAL_UNITS, MONDAY, TUESDAY, "
        "WEDNESDAY, THURSDAY, FRIDAY, SATURDAY, SUNDAY, TRIES_BEFORE_NOTIFY) values (601, 'Quistel.sh', "
        "to_date('2026-12-10 09:00', 'YYYY-MM-DD HH24:MI'), 2, 1, 1, 0, 0, 0, 0, 0, 0, 7)"},
       "Start 12/10/2026 9:00:00 AM"},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Change);
    // Each case ends with the job deleted, so the next one needs the demo's row back.
    reconnectToFreshDatabase();
    showPatronListJobs();
    open<TScheduleCircBackupProcessesForm>(
        NodeKey::CircScheduleBlackList, [&](TScheduleCircBackupProcessesForm &form) {
          ASSERT_TRUE(form.UnScheduleBtn->isEnabled());
          // Run after the dialog has read the job, so what it shows is out of date when the button
          // is clicked.
          for (const QString &sql : c.Elsewhere)
            exec(sql);
          // Taken after the outside change, so a difference can come from Unschedule alone.
          const QString before = testsupport::DatabaseDigests(FPath);
          Scripted().ClearRequests();
          // Two answers are queued because a refusal shows two messages: Yes to the question, then
          // OK to the notice that the job was changed.
          Scripted().AnswerMessage(mrYes);
          Scripted().AnswerMessage(mrOk);
          form.UnScheduleBtn->click();
          EXPECT_EQ(Scripted().Messages(),
                    QStringList({"Are you sure you want to delete this previously scheduled process?",
                                 DialogText::ChangedElsewhere}));
          EXPECT_EQ(testsupport::DatabaseDigests(FPath), before) << "nothing is deleted";
          EXPECT_TRUE(form.ScheduleMemo->toPlainText().contains(c.Shown))
              << form.ScheduleMemo->toPlainText().toStdString();
          EXPECT_TRUE(form.UnScheduleBtn->isEnabled());
          Scripted().ClearRequests();
          // One answer is enough now: the dialog holds the job as just read again, so the stored
          // row matches and the delete goes through.
          Scripted().AnswerMessage(mrYes);
          form.UnScheduleBtn->click();
          EXPECT_EQ(Scripted().Messages().size(), 1);
          EXPECT_EQ(form.ScheduleMemo->toPlainText(), "Not Scheduled");
        });
    EXPECT_TRUE(jobs("Quistel.sh").isEmpty());
  }
}

// The dialogs whose job is chosen (an item class, a claim type) keep the choice when a refused
// Unschedule reads the job again: they show the chosen job as stored, not another one.
TEST_F(ScheduleTest, ARefusedUnscheduleShowsTheChosenJobAsStored)
{
  // Choose selects the job in the dialog, Elsewhere is the SQL that changes it meanwhile, and
  // Shown is the part of the text that proves the dialog has read the new timing.
  struct TCase {
    QString Node;
    std::function<void(TScheduledJobForm &)> Choose;
    QString Elsewhere;
    QString Shown;
  };
  // Both choices have a job in the demo data: the first item class has arguments "1", and entry 1
  // of the claim types is the one already scheduled. Without a stored job the Unschedule button
  // would be disabled and the case could not start.
  const std::vector<TCase> cases{
      {NodeKey::CircAutoCheckins,
       [](TScheduledJobForm &form) {
         dynamic_cast<TAutoCheckinsForm &>(form).ItemClassListBox->item(0)->setSelected(true);
       },
       "update JOB_SCHEDULE set INTERVAL = 5 where COMMAND = 'Tamblet.exe -i ' and COMMAND_ARGUMENTS = '1'",
       "Every 5 Hours"},
      {NodeKey::AcqScheduleAutoClaim,
       [](TScheduledJobForm &form) {
         dynamic_cast<TScheduleAutoClaimForm &>(form).ClaimTypeCombo->setCurrentIndex(1);
       },
       "update JOB_SCHEDULE set INTERVAL = 4 where COMMAND = 'Fennick.exe'", "Every 4 Weeks"},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Node.toStdString());
    reconnectToFreshDatabase();
    open<TScheduledJobForm>(c.Node, [&](TScheduledJobForm &form) {
      c.Choose(form);
      const QString chosen = form.ScheduleMemo->toPlainText();
      ASSERT_TRUE(form.UnScheduleBtn->isEnabled()) << chosen.toStdString();
      exec(c.Elsewhere);
      Scripted().ClearRequests();
      Scripted().AnswerMessage(mrYes);
      Scripted().AnswerMessage(mrOk);
      form.UnScheduleBtn->click();
      // The second message is the refusal. Taken by value(1), a missing message compares as an
      // empty text instead of ending the run.
      EXPECT_EQ(Scripted().Messages().value(1), DialogText::ChangedElsewhere);
      EXPECT_TRUE(form.UnScheduleBtn->isEnabled());
      // The new interval appears only if the choice was kept; a lost selection would leave the
      // text empty or show another job.
      EXPECT_TRUE(form.ScheduleMemo->toPlainText().contains(c.Shown))
          << form.ScheduleMemo->toPlainText().toStdString();
    });
  }
}

TEST_F(ScheduleTest, AutoCheckinsWorkPerItemClass)
{
  // A job of another item class, which must still be there at the end.
  addJob(501, "Tamblet.exe -i ", "2");
  open<TAutoCheckinsForm>(NodeKey::CircAutoCheckins, [&](TAutoCheckinsForm &form) {
    EXPECT_EQ(form.Caption(), "Schedule Automatic Check-ins");
    ASSERT_GE(form.ItemClassListBox->count(), 3);
    EXPECT_EQ(form.ItemClassListBox->item(0)->text(), "Book");
    // Without a selection the text is empty, not "Not Scheduled", since there is no job to speak
    // of yet.
    EXPECT_TRUE(form.ScheduleMemo->toPlainText().isEmpty());
    // Only a message is answered here: without an item class the click must stop before a
    // Scheduler opens.
    Scripted().AnswerMessage(mrOk);
    form.ScheduleBtn->click();
    EXPECT_EQ(Scripted().Messages().last(), "Please select an item class.");

    form.ItemClassListBox->item(0)->setSelected(true);
    // The form is told to read the job of the class just selected, so the checks below don't
    // depend on how a selection made from code is noticed.
    form.Refresh();
    EXPECT_EQ(form.SelectedItemClassId(), 1);
    EXPECT_TRUE(form.ScheduleMemo->toPlainText().endsWith("On Monday, Tuesday, Wednesday, Thursday, Friday"));
    Scripted().AnswerMessage(mrYes);
    form.UnScheduleBtn->click();
    EXPECT_EQ(Scripted().Messages().last(),
              "Are you sure you want to delete this schedule for Automatic Check-ins?");

    // Scheduling the third class writes its id as the arguments.
    form.ItemClassListBox->item(0)->setSelected(false);
    form.ItemClassListBox->item(2)->setSelected(true);
    answerScheduler([](TSchedulingForm &scheduler) {
      EXPECT_EQ(scheduler.ProcessNameLabel->text(), "Automatic Check-ins");
    });
    form.ScheduleBtn->click();
  });
  // The row of class 1 was unscheduled, 2 was never touched and 3 is new.
  EXPECT_EQ(Rows("select COMMAND_ARGUMENTS from JOB_SCHEDULE where COMMAND = 'Tamblet.exe -i ' order by 1"),
            (QStringList{"2", "3"}));
}

TEST_F(ScheduleTest, AutoCheckinsFollowTheSelectionOfTheKeys)
{
  // The demo schedules check-ins of the first class only.
  open<TAutoCheckinsForm>(NodeKey::CircAutoCheckins, [&](TAutoCheckinsForm &form) {
    QListWidget *list = form.ItemClassListBox;
    list->setFocus();
    // Real key events are sent and Refresh is not called, so the form has to notice the changed
    // selection by itself.
    QTest::keyClick(list, Qt::Key_Home);
    ASSERT_EQ(form.SelectedItemClassId(), 1);
    const QString scheduled = form.ScheduleMemo->toPlainText();
    EXPECT_TRUE(scheduled.endsWith("On Monday, Tuesday, Wednesday, Thursday, Friday"))
        << scheduled.toStdString();
    EXPECT_TRUE(form.UnScheduleBtn->isEnabled());
    QTest::keyClick(list, Qt::Key_Down);
    ASSERT_NE(form.SelectedItemClassId(), 1);
    // The next class has no job, so both the text and the button must change. A button left
    // enabled would offer to delete the job of the class before.
    EXPECT_NE(form.ScheduleMemo->toPlainText(), scheduled);
    EXPECT_FALSE(form.UnScheduleBtn->isEnabled());
    // Going back must bring the same text again, which shows that nothing was lost by moving
    // through the list.
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(form.ScheduleMemo->toPlainText(), scheduled);
    EXPECT_TRUE(form.UnScheduleBtn->isEnabled());
  });
}

TEST_F(ScheduleTest, AutoClaimArgumentsNameInstitutionAndClaimType)
{
  // The demo's claim job belongs to institution 1. Working as institution 3 shows that the dialog
  // doesn't take that job for its own.
  MainDM->InstitutionId = 3;
  open<TScheduleAutoClaimForm>(NodeKey::AcqScheduleAutoClaim, [&](TScheduleAutoClaimForm &form) {
    EXPECT_EQ(form.Caption(), "Schedule Auto Claim");
    EXPECT_EQ(form.ClaimTypeCombo->currentText(), "All");
    EXPECT_EQ(form.ScheduleMemo->toPlainText(), "Not Scheduled");
    form.ClaimTypeCombo->setCurrentIndex(1);
    answerScheduler(
        [](TSchedulingForm &scheduler) { EXPECT_EQ(scheduler.ProcessNameLabel->text(), "Auto Claim"); });
    form.ScheduleBtn->click();
    EXPECT_TRUE(form.UnScheduleBtn->isEnabled());
    // A claim type without a job disables the button again, although the type before it has just
    // been scheduled.
    form.ClaimTypeCombo->setCurrentIndex(2);
    EXPECT_FALSE(form.UnScheduleBtn->isEnabled());
  });
  // The institution in use and the chosen claim type make up the arguments: entry 1 at institution
  // 3 gives "-i 3 -t 1". The demo's row for institution 1 stays beside it.
  EXPECT_EQ(Rows("select COMMAND_ARGUMENTS from JOB_SCHEDULE where COMMAND = 'Fennick.exe' order by 1"),
            (QStringList{"-i 1 -t 1", "-i 3 -t 1"}));
}

TEST_F(ScheduleTest, ItemStatusMonitorSchedulesPerUserAndRefusesWithoutUsers)
{
  TTreeNode *node = findNode(NodeKey::GlobalStatusDisplays);
  ASSERT_TRUE(node);
  // The node is selected first because the popup command called below works on the tree's
  // selection.
  Form->GlobalSettingsTree->SetSelected(node);
  // This answer only waits in the queue. It runs when the popup command opens the form, and queues
  // the Scheduler's answer in turn from inside.
  Scripted().AnswerModal([&](TForm &shown) {
    auto &form = dynamic_cast<TScheduleItemStatusMonitorForm &>(shown);
    EXPECT_EQ(form.Caption(), "Item Status Monitor Schedule");
    ASSERT_GT(form.UserCombo->count(), 0);
    EXPECT_NE(form.UserCombo->itemText(0), "ERROR - No Users Have Been Defined!");
    EXPECT_TRUE(form.ScheduleBtn->isEnabled());
    answerScheduler([](TSchedulingForm &scheduler) {
      EXPECT_EQ(scheduler.ProcessNameLabel->text(), "Item Status Monitor");
    });
    form.ScheduleBtn->click();
    form.Close();
  });
  Form->GlobalScheduleStatusesPopUpClick();
  // The institution is part of the command here, and the user is written to the arguments after "
  // -u ".
  const QStringList scheduled =
      Rows("select COMMAND, COMMAND_ARGUMENTS from JOB_SCHEDULE where COMMAND = 'Ostrabel.exe -i 1'");
  ASSERT_EQ(scheduled.size(), 1);
  EXPECT_TRUE(scheduled.first().startsWith("Ostrabel.exe -i 1| -u ")) << scheduled.first().toStdString();

  // An institution without active users offers no user to schedule for.
  MainDM->InstitutionId = 99;
  Scripted().AnswerModal([&](TForm &shown) {
    auto &form = dynamic_cast<TScheduleItemStatusMonitorForm &>(shown);
    // The error text is itself the single entry, so a count of 1 doesn't mean that a user was
    // found. The disabled Schedule button keeps the text from being stored as a user name.
    EXPECT_EQ(form.UserCombo->count(), 1);
    EXPECT_EQ(form.UserCombo->itemText(0), "ERROR - No Users Have Been Defined!");
    EXPECT_FALSE(form.ScheduleBtn->isEnabled());
    form.Close();
  });
  Form->GlobalScheduleStatusesPopUpClick();
}

// The user picked stays picked when another workstation re-timed his job and Un-Schedule is refused:
// the job shown as stored is his, not the first user's, and asked again it is his that goes.
TEST_F(ScheduleTest, ARefusedItemStatusMonitorUnscheduleKeepsTheUserPicked)
{
  exec("insert into USERS (USER_ID, USER_NAME, PRIMARY_GROUP, PRIM_GRP_ACCESS, LOGIN_LOCATION, FIRST_NAME, "
       "LAST_NAME, ACTIVE) values (7, 'zoe', 1, 1, 10000, 'Zoe', 'Quill', 1)");
  // One job for each of two users under the same command, so that losing the chosen user would
  // show, or delete, the wrong row.
  addJob(501, "Ostrabel.exe -i 1", " -u admin");
  addJob(502, "Ostrabel.exe -i 1", " -u zoe");
  TTreeNode *node = findNode(NodeKey::GlobalStatusDisplays);
  ASSERT_TRUE(node);
  Form->GlobalSettingsTree->SetSelected(node);
  // The checks sit inside the queued function. If the form never opened they would be skipped in
  // silence, so the flag is checked at the end.
  bool shown = false;
  Scripted().AnswerModal([&](TForm &shownForm) {
    shown = true;
    auto &form = dynamic_cast<TScheduleItemStatusMonitorForm &>(shownForm);
    ASSERT_EQ(form.UserCombo->itemText(1), "zoe");
    form.UserCombo->setCurrentIndex(1);
    ASSERT_TRUE(form.UnScheduleBtn->isEnabled());
    // Only zoe's job is re-timed. The other keeps its interval of 2, so "Every 6 Hours" in the
    // text can come from her row alone.
    exec("update JOB_SCHEDULE set INTERVAL = 6 where JOB_ID = 502");
    const QString before = testsupport::DatabaseDigests(FPath);
    Scripted().ClearRequests();
    Scripted().AnswerMessage(mrYes);
    Scripted().AnswerMessage(mrOk);
    form.UnScheduleBtn->click();
    EXPECT_EQ(Scripted().Messages().value(1), DialogText::ChangedElsewhere);
    EXPECT_EQ(testsupport::DatabaseDigests(FPath), before) << "nothing is deleted";
    EXPECT_EQ(form.UserCombo->currentText(), "zoe");
    EXPECT_TRUE(form.ScheduleMemo->toPlainText().contains("Every 6 Hours"))
        << form.ScheduleMemo->toPlainText().toStdString();
    Scripted().ClearRequests();
    Scripted().AnswerMessage(mrYes);
    form.UnScheduleBtn->click();
    EXPECT_EQ(Scripted().Messages().size(), 1);
    form.Close();
  });
  Form->GlobalScheduleStatusesPopUpClick();
  EXPECT_TRUE(shown);
  // Her row 502 is gone and the first user's 501 remains.
  EXPECT_EQ(Rows("select JOB_ID from JOB_SCHEDULE where COMMAND = 'Ostrabel.exe -i 1'"), QStringList{"501"});
}

TEST_F(ScheduleTest, CancelExpiredStackRequestsReadsItsArgumentsBack)
{
  // Three options stand in one text, each after a blank: -u the user, -l the id of a location and
  // -r the report file. The dialog has to take them apart and show the location by its name.
  addJob(501, "Vorrigan.exe", " -ujsmith -l20000 -rC:\\reports\\expired.txt");
  open<TScheduleCancelExpiredStackRequestsForm>(
      NodeKey::ASRCancelExpiredStackRequests, [&](TScheduleCancelExpiredStackRequestsForm &form) {
        EXPECT_EQ(form.Caption(), "Cancel Expired Stack Requests");
        EXPECT_EQ(form.UserEdit->text(), "jsmith");
        EXPECT_EQ(form.LocationCombo->currentText(), "North Branch");
        EXPECT_EQ(form.ReportEdit->text(), "C:\\reports\\expired.txt");
        // Putting the fields together again gives the stored text exactly, leading blank included,
        // so opening and saving a job without edits doesn't alter it.
        EXPECT_EQ(form.ControlArguments(), " -ujsmith -l20000 -rC:\\reports\\expired.txt");

        // Empty fields make empty arguments; the job is the same row.
        form.UserEdit->clear();
        form.LocationCombo->setCurrentIndex(-1);
        form.ReportEdit->clear();
        answerScheduler([](TSchedulingForm &scheduler) {
          EXPECT_EQ(scheduler.ProcessNameLabel->text(), "Cancel Expired Stack Requests");
        });
        form.ScheduleBtn->click();
        EXPECT_TRUE(form.UserEdit->text().isEmpty());
      });
  // The id is still 501 although the arguments changed, so this job is found by its command and
  // updated. A lookup by the new arguments would have added a second row.
  EXPECT_EQ(jobs("Vorrigan.exe"), QStringList{"501|NULL"});

  // A user value with " -" in it is cut there; a location that is no number is left unchosen.
  exec("update JOB_SCHEDULE set COMMAND_ARGUMENTS = ' -uj -smith -lnorth' where JOB_ID = 501");
  open<TScheduleCancelExpiredStackRequestsForm>(
      NodeKey::ASRCancelExpiredStackRequests, [&](TScheduleCancelExpiredStackRequestsForm &form) {
        // Of " -uj -smith -lnorth" the user keeps "j", because the next " -" starts another
        // option.
        EXPECT_EQ(form.UserEdit->text(), "j");
        EXPECT_EQ(form.LocationCombo->currentIndex(), -1);
        Scripted().AnswerMessage(mrYes);
        form.UnScheduleBtn->click();
        EXPECT_EQ(Scripted().Messages().last(),
                  "Are you sure you want to delete the previously scheduled job?");
      });
  EXPECT_TRUE(jobs("Vorrigan.exe").isEmpty());
}

// A job whose arguments name a record its dialog offered as read when it opened: another
// workstation deletes the record while the Scheduler is shown, and OK is refused with the
// changed-elsewhere text, storing no job naming a record that is gone; the job's dialog then no
// longer offers the record.
TEST_F(ScheduleTest, AJobNamingARecordDeletedElsewhereIsNotStored)
{
  // The open function starts the dialog and hands it to the given driver, choose selects the spare
  // record in it, and offered tells whether the dialog still lists that record.
  struct TCase {
    const char *name;
    const char *command; // the job's command, compared with LIKE
    QString spare;       // the record the dialog offers
    QString gone;        // another workstation deletes it
    std::function<void(std::function<void(TScheduledJobForm &)>)> open;
    std::function<void(TScheduledJobForm &)> choose;
    std::function<bool(TScheduledJobForm &)> offered;
  };
  // Finds the row by its text and returns null when it is not listed, so the same helper serves
  // for choosing the class and for asking whether it is offered.
  const auto listed = [](QListWidget *list) {
    for (int row = 0; row < list->count(); ++row)
      if (list->item(row)->text() == QLatin1String("Spare Class"))
        return list->item(row);
    // The cast gives both returns the same type; with a bare nullptr the return type of the lambda
    // could not be deduced.
    return static_cast<QListWidgetItem *>(nullptr);
  };
  // The staff user is not deleted but set inactive, which is enough for the monitor's dialog to
  // stop offering him. The other two records are really deleted.
  const std::vector<TCase> cases = {
      {"automatic check-ins of an item class", "Tamblet.exe -i %",
       "insert into ITEM_CLASS (ITEM_CLASS_ID, NAME, CLASS_TYPE, MEDIA_TYPE, INSTITUTION_ID, "
       "CANNOT_DELETE_ITEM) "
       "values (900, 'Spare Class', 0, 1, 1, 0)",
       "delete from ITEM_CLASS where ITEM_CLASS_ID = 900",
       [&](auto drive) {
         open<TAutoCheckinsForm>(NodeKey::CircAutoCheckins, [&](TAutoCheckinsForm &form) { drive(form); });
       },
       [&](TScheduledJobForm &form) {
         QListWidgetItem *item = listed(dynamic_cast<TAutoCheckinsForm &>(form).ItemClassListBox);
         ASSERT_TRUE(item);
         item->setSelected(true);
       },
       [&](TScheduledJobForm &form) {
         return listed(dynamic_cast<TAutoCheckinsForm &>(form).ItemClassListBox);
       }},
      {"item status monitor of a staff user", "Ostrabel.exe -i %",
       "insert into USERS (USER_ID, USER_NAME, PRIMARY_GROUP, PRIM_GRP_ACCESS, LOGIN_LOCATION, FIRST_NAME, "
       "LAST_NAME, ACTIVE) values (7, 'zoe', 1, 1, 10000, 'Zoe', 'Quill', 1)",
       "update USERS set ACTIVE = 0 where USER_ID = 7",
       [&](auto drive) {
         TTreeNode *node = findNode(NodeKey::GlobalStatusDisplays);
         ASSERT_TRUE(node);
         Form->GlobalSettingsTree->SetSelected(node);
         // This dialog is opened by a menu command and not through the open helper, so the case
         // queues its own driver and closes the form itself.
         Scripted().AnswerModal([&](TForm &shown) {
           drive(dynamic_cast<TScheduledJobForm &>(shown));
           shown.Close();
         });
         Form->GlobalScheduleStatusesPopUpClick();
       },
       [&](TScheduledJobForm &form) {
         auto &monitor = dynamic_cast<TScheduleItemStatusMonitorForm &>(form);
         ASSERT_GE(monitor.UserCombo->findText("zoe"), 0);
         monitor.UserCombo->setCurrentIndex(monitor.UserCombo->findText("zoe"));
       },
       [&](TScheduledJobForm &form) {
         return dynamic_cast<TScheduleItemStatusMonitorForm &>(form).UserCombo->findText("zoe") >= 0;
       }},
      {"cancelling of expired stack requests at a location", "Vorrigan.exe",
       "insert into LOCATION (LOCATION_ID, NAME, INSTITUTION_ID, LOCATION_ORDER) values (30000, 'East "
       "Branch', "
       "1, 30000)",
       "delete from LOCATION where LOCATION_ID = 30000",
       [&](auto drive) {
         open<TScheduleCancelExpiredStackRequestsForm>(
             NodeKey::ASRCancelExpiredStackRequests,
             [&](TScheduleCancelExpiredStackRequestsForm &form) { drive(form); });
       },
       [&](TScheduledJobForm &form) {
         // Looked up by the id kept with the entry, so the check doesn't depend on the name shown
         // or on its place in the list.
         QComboBox *locations = dynamic_cast<TScheduleCancelExpiredStackRequestsForm &>(form).LocationCombo;
         ASSERT_GE(locations->findData(30000), 0);
         locations->setCurrentIndex(locations->findData(30000));
       },
       [&](TScheduledJobForm &form) {
         return dynamic_cast<TScheduleCancelExpiredStackRequestsForm &>(form).LocationCombo->findData(
                    30000) >= 0;
       }},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.name);
    // Each case runs twice. The round without the deletion proves that the choice can be stored at
    // all, so the refusal in the second round is due to the missing record.
    for (const bool deleted : {false, true}) {
      SCOPED_TRACE(deleted);
      reconnectToFreshDatabase();
      // Stored before the dialog opens, because the dialog reads its list of records on opening.
      exec(c.spare);
      const QString jobs =
          QStringLiteral("select count(*) from JOB_SCHEDULE where COMMAND like '%1'").arg(c.command);
      // Counted beforehand since the demo may already hold jobs of this command; the result is
      // compared as a difference of 1 or 0.
      const QStringList before = Rows(jobs);
      bool shown = false;
      c.open([&](TScheduledJobForm &form) {
        shown = true;
        c.choose(form);
        Scripted().AnswerModal([&](TForm &shownScheduler) {
          auto &scheduler = dynamic_cast<TSchedulingForm &>(shownScheduler);
          // The record goes while the Scheduler is open, after the dialog has offered and accepted
          // it. The answer is queued in this round alone, as the other must show no message.
          if (deleted) {
            exec(c.gone);
            Scripted().AnswerMessage(mrOk);
          }
          scheduler.OKButton->click();
          // After a refusal the Scheduler stays open and must be cancelled, or the modal call
          // would not end. After a successful save it has closed already.
          if (scheduler.isVisible())
            scheduler.CancelButton->click();
        });
        form.ScheduleBtn->click();
        // Checked after the Scheduler has closed, when the job's dialog must have read its records
        // again.
        EXPECT_EQ(c.offered(form), !deleted) << "the dialog offers what is stored";
      });
      EXPECT_TRUE(shown);
      EXPECT_EQ(Scripted().Messages(), deleted ? QStringList{DialogText::ChangedElsewhere} : QStringList{});
      EXPECT_EQ(Rows(jobs).value(0).toInt(), before.value(0).toInt() + (deleted ? 0 : 1));
      EXPECT_FALSE(MainDM->MainSession->InTransaction());
      Scripted().EndTest();
    }
  }
}

TEST_F(ScheduleTest, SchedulerRefusesAnIntervalThatIsNoNumberAndStaysOpen)
{
  Scripted().AnswerModal([](TForm &form) {
    auto &scheduler = dynamic_cast<TSchedulingForm &>(form);
    scheduler.IntervalEdit->setText("2x");
    // The message appears during the OK click, so its answer is queued just before it.
    Scripted().AnswerMessage(mrOk);
    scheduler.OKButton->click();
    EXPECT_EQ(Scripted().Messages().last(), "'2x' is not a valid integer value");
    EXPECT_TRUE(scheduler.isVisible());
    scheduler.CancelButton->click();
  });
  // Opens the Scheduler directly, without a job dialog. The driver queued above runs inside this
  // call.
  TSchedulingForm::ScheduleJob("Dorrasin.sh", QString());
  EXPECT_TRUE(jobs("Dorrasin.sh").isEmpty());
}

TEST_F(ScheduleTest, SchedulerSaveSurvivesFaults)
{
  testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
    reconnectToFreshDatabase();
    Scripted().AnswerModal([&](TForm &form) {
      auto &scheduler = dynamic_cast<TSchedulingForm &>(form);
      scheduler.IntervalEdit->setText("3");
      // The fault covers just the OK click. Opening the dialog and reading the job stay outside
      // it.
      testsupport::SaveUnderFault(point, FPath, [&] { scheduler.OKButton->click(); });
      // A number other than 0 stands for a round with a fault: the save failed, so the dialog is
      // still open and has to be cancelled here. Without a fault OK has closed it.
      if (point.Number) {
        EXPECT_EQ(scheduler.IntervalEdit->text(), "3") << "the dialog keeps the edits";
        scheduler.CancelButton->click();
      }
    });
    TSchedulingForm::ScheduleJob("Quistel.sh", QString());
    Scripted().ClearRequests();
  });
}

TEST_F(ScheduleTest, UnscheduleSurvivesFaults)
{
  testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
    reconnectToFreshDatabase();
    showPatronListJobs();
    open<TScheduleCircBackupProcessesForm>(NodeKey::CircScheduleBlackList,
                                           [&](TScheduleCircBackupProcessesForm &form) {
                                             Scripted().AnswerMessage(mrYes);
                                             // The question before the delete is already one
                                             // message, so a failure counts as reported only when
                                             // there are more than one.
                                             testsupport::SaveUnderFault(
                                                 point, FPath, [&] { form.UnScheduleBtn->click(); },
                                                 [] { return Scripted().Messages().size() > 1; });
                                             // Clears the messages and any answer left over, so
                                             // that the count starts from zero in the next round.
                                             Scripted().ClearRequests();
                                           });
  });
}

} // namespace
