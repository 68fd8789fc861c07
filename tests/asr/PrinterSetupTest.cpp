/*
 * Works the printer setup dialog through its controls against a demo database and compares the
 * dialog's lists, memo and buttons, and the stored printers and print jobs, with what is expected.
 * A test hands a lambda to the fixture's open; the checks inside it see the dialog at work, those
 * after it see what was left in the database. Answers to message boxes and modal forms are queued
 * through Scripted() before the click that raises them, and its recorded messages are shared state
 * that loops clear between cases. Another workstation is played by exec while the dialog is open.
 * Loops whose cases alter the database reconnect to a fresh one in each round.
 */
#include "asr/PrinterSetup.h"
#include "calendar/SchedulingForm.h"
#include "core/DialogTexts.h"
#include "core/NodeKeys.h"
#include "platform/rtl/Beep.h"
#include "platform/ui/Components.h"
#include "platform/ui/VirtualTree.h"
#include "tests/support/Printers.h"
#include "tests/support/db/FaultSweep.h"
#include "tests/support/db/TestDatabase.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QPlainTextEdit>

namespace {

using testsupport::Scripted;
using testsupport::TListDriver;

// The messages are compared as whole texts, so the two spaces after the dash belong to the
// expectation.
const QString invalidEntry =
    QStringLiteral("There is at least one invalid entry -  blank fields are not allowed.");
const QString duplicates = QStringLiteral("Duplicate entries are not allowed.");

// The demo holds "Reading Room Printer" (904, rr-print lp1, its job 104 every 15 minutes) and the
// continuous "Stacks Printer" (903, no job); the test rows add tables that refer to printers.
class PrinterSetupTest : public TDemoMainWindowTest {
protected:
  PrinterSetupTest()
      : TDemoMainWindowTest({QStringLiteral("tests/asr/schema/test-pattern-timetable.sql")})
  {}

  // Checks on controls belong inside the lambda, where the dialog reference is valid. An ASSERT
  // that fails in it leaves just the lambda, so the lines after open still run.
  void open(const std::function<void(TPrinterSetupDlg &)> &drive)
  {
    Open<TPrinterSetupDlg>(NodeKey::ASRPrinterConfiguration, drive);
  }
  // Selection, focused node and click are three separate steps. The click handler is called by
  // hand and comes last, when the focus is already on the row, because the memo and the buttons
  // are checked right after it.
  static void focus(TPrinterSetupDlg &dlg, int row)
  {
    TListDriver(dlg.ConfigurationTree).Select({row});
    dlg.ConfigurationTree->SetFocusedNode(TListDriver(dlg.ConfigurationTree).Node(row));
    dlg.ConfigurationTree->OnClick();
  }
  // Add with the three texts typed into the new line.
  static void add(TPrinterSetupDlg &dlg, const QString &name, const QString &host, const QString &destination)
  {
    dlg.AddBtn->click();
    const TListDriver grid(dlg.ConfigurationTree);
    // Add appends its line below the others whatever the name will be, so with the two demo
    // printers the new line is row 2.
    const int row = grid.RowCount() - 1;
    // The editor has to be open on the name of the new line right after the click, before anything
    // is typed. Type then addresses its cells by row and column.
    EXPECT_EQ(grid.EditedRow(), row);
    EXPECT_EQ(grid.EditedColumn(), 0);
    grid.Type(row, 0, name);
    grid.Type(row, 1, host);
    grid.Type(row, 2, destination);
  }
  // Rows gives one text per record with the fields joined by bars and NULL spelled out, as in
  // "903|Stacks Printer|stacks|lp0|1|1". Ordering by id keeps indexes steady: 903, 904, then added
  // printers. The dialog's list has another order.
  QStringList printers() const
  {
    return Rows("select PRINTER_ID, NAME, HOSTNAME, DESTINATION, CONTINUOUS, MODIFIED_BY from ASR_PRINTER "
                "order by PRINTER_ID");
  }
  // A job is tied to its printer by the text of its arguments, not by an id: job 104 holds " -h
  // rr-print -d lp1", leading space included. The filter on the command leaves out the jobs of
  // other programs.
  QStringList jobs() const
  {
    return Rows(
        "select JOB_ID, COMMAND_ARGUMENTS from JOB_SCHEDULE where COMMAND = 'Quillon.exe' order by JOB_ID");
  }
  // Counts the jobs of all commands, unlike jobs(), so a comparison of before and after also
  // notices a foreign job that was deleted by mistake.
  int jobCount() const { return Rows("select count(*) from JOB_SCHEDULE").value(0).toInt(); }
};

// The name, host and destination stop at their columns' 100 bytes.
TEST_F(PrinterSetupTest, APrintersTextsStopAtTheWidthsOfTheirColumns)
{
  // The euro sign takes three bytes in UTF-8: 33 of them make 99 bytes, and a 34th would end at
  // 102. The limit of 100 therefore drops that sign whole instead of cutting through it.
  const QString euro = QString::fromUtf8("€");
  const struct {
    int Column;
    QString Typed;
    QString Kept;
  } cases[] = {{0, QString(105, u'n'), QString(100, u'n')},
               {1, euro.repeated(34), euro.repeated(33)},
               {2, QString(101, u'd'), QString(100, u'd')}};
  open([&](TPrinterSetupDlg &dlg) {
    for (const auto &c : cases) {
      SCOPED_TRACE(c.Column);
      EXPECT_TRUE(TListDriver(dlg.ConfigurationTree).Type(0, c.Column, c.Typed));
      EXPECT_EQ(TListDriver(dlg.ConfigurationTree).Column(c.Column).value(0), c.Kept);
    }
    dlg.CancelBtn->click();
  });
}

// Leads one dialog through a chain of states: no printer focused, the scheduled one, the
// continuous one, and that one with its box cleared. The steps build on each other, so their order
// matters.
TEST_F(PrinterSetupTest, TheMemoAndButtonsFollowTheFocusedPrinter)
{
  open([](TPrinterSetupDlg &dlg) {
    EXPECT_EQ(dlg.Caption(), "ASR Printer Configuration");
    const TListDriver grid(dlg.ConfigurationTree);
    // The list is sorted by name, so printer 904 is row 0 and 903 is row 1, the reverse of the
    // order by id in printers().
    EXPECT_EQ(grid.Column(0), QStringList({"Reading Room Printer", "Stacks Printer"}));
    EXPECT_EQ(grid.Column(1), QStringList({"rr-print", "stacks"}));
    EXPECT_EQ(grid.Column(3), QStringList({"", ""})) << "the box is an image";
    EXPECT_TRUE(dlg.StatusBar->SimpleText().startsWith("Last modified at "))
        << dlg.StatusBar->SimpleText().toStdString();
    // With no printer focused there is nothing to delete and no schedule to show.
    EXPECT_FALSE(dlg.DeleteBtn->isEnabled());
    EXPECT_TRUE(dlg.ScheduleMemo->toPlainText().isEmpty());

    focus(dlg, 0);
    EXPECT_TRUE(dlg.ScheduleMemo->toPlainText().startsWith("Schedule:  Start "))
        << dlg.ScheduleMemo->toPlainText().toStdString();
    EXPECT_TRUE(dlg.ScheduleMemo->toPlainText().contains("Every 15 Minutes"));
    EXPECT_TRUE(dlg.UnscheduleButton->isEnabled());
    // A continuous printer has no schedule to set or remove, so both schedule buttons go off while
    // Delete stays available.
    focus(dlg, 1);
    EXPECT_EQ(dlg.ScheduleMemo->toPlainText(), "Prints continuously");
    EXPECT_FALSE(dlg.ScheduleButton->isEnabled());
    EXPECT_FALSE(dlg.UnscheduleButton->isEnabled());
    EXPECT_TRUE(dlg.DeleteBtn->isEnabled());

    // Column 3 is the box for continuous printing. The click turns the value of the second printer
    // from 1 to 0 in the dialog's own list, with no Save involved.
    dlg.ConfigurationTree->OnColumnClick(3, {});
    EXPECT_EQ(dlg.Printers().GetItem(1)->Continuous, 0);
    EXPECT_FALSE(dlg.ConfigurationTree->Editable()) << "a click on the box edits nothing";
    // The memo is read after a plain click on the row. The printer has no job, so once it is no
    // longer continuous it counts as not scheduled.
    dlg.ConfigurationTree->OnClick();
    EXPECT_EQ(dlg.ScheduleMemo->toPlainText(), "Schedule:  Not Scheduled");
    // A click on a text column switches editing back on after the box had switched it off.
    dlg.ConfigurationTree->OnColumnClick(0, {});
    EXPECT_TRUE(dlg.ConfigurationTree->Editable());
  });
}

// The refused cases write nothing and can share one database. The last part then saves two
// printers that look like near misses of the rules.
TEST_F(PrinterSetupTest, SaveRefusesBlankNamesOrDestinationsAndEqualNamesButTellsCaseApart)
{
  struct Case {
    QString name, host, destination;
    QString told;
    int column; // the cell opened for editing; -1 none
  };
  // A text of spaces counts as blank, and the editor opens on the offending cell: column 0 for the
  // name, 2 for the destination. An equal name opens no cell. The host is filled in all three
  // cases, so it plays no part in the refusals.
  const std::vector<Case> cases = {
      {"  ", "h", "q", invalidEntry, 0},
      {"Main", "h", " ", invalidEntry, 2},
      {"Stacks Printer", "h", "q", duplicates, -1},
  };
  for (const Case &c : cases) {
    open([&](TPrinterSetupDlg &dlg) {
      add(dlg, c.name, c.host, c.destination);
      // The beep counter and the answer have to exist before the click, because the refusal beeps
      // and shows its message within it.
      TBeepCounter beeps;
      Scripted().AnswerMessage(mrOk);
      dlg.SaveBtn->click();
      EXPECT_EQ(Scripted().Messages(), QStringList({c.told})) << c.name.toStdString();
      EXPECT_EQ(beeps.Count(), 1);
      EXPECT_TRUE(dlg.isVisible());
      EXPECT_EQ(TListDriver(dlg.ConfigurationTree).EditedColumn(), c.column);
      // Row 2 is the line just added. For equal names no cell is opened, so there is no row to
      // compare.
      if (c.column >= 0) {
        EXPECT_EQ(TListDriver(dlg.ConfigurationTree).EditedRow(), 2);
      }
      // Without this the next case would find this case's message in its list and fail the exact
      // comparison.
      Scripted().ClearRequests();
    });
  }
  EXPECT_EQ(printers().size(), 2) << "nothing written";

  // An empty host is accepted, and so are "Main" and "main" side by side: names are compared with
  // their case. One Save stores both lines.
  open([&](TPrinterSetupDlg &dlg) {
    add(dlg, "Main", "", "q1");
    add(dlg, "main", "h2", "q2");
    dlg.SaveBtn->click();
    EXPECT_TRUE(Scripted().Messages().isEmpty());
    EXPECT_FALSE(dlg.isVisible());
  });
  const QStringList saved = printers();
  // Stops here if the count is off, since the indexes below would otherwise reach past the end.
  ASSERT_EQ(saved.size(), 4);
  EXPECT_EQ(saved[0], "903|Stacks Printer|stacks|lp0|1|1");
  // An empty host may come back as NULL or as an empty text, and either will do. The endings are
  // compared because the ids given to new printers are not known here.
  EXPECT_TRUE(saved[2].endsWith("|Main|NULL|q1|0|1") || saved[2].endsWith("|Main||q1|0|1"))
      << saved[2].toStdString();
  EXPECT_TRUE(saved[3].endsWith("|main|h2|q2|0|1"));
}

// The two stores behave differently: the job is written as soon as the scheduling form is
// confirmed, while the printer waits for Save. The test ends without a Save, so both tables must
// be back at their first counts.
TEST_F(PrinterSetupTest, ANewPrinterIsScheduledWithItsHostAndDestinationAndUnscheduledAlone)
{
  const int before = jobCount();
  open([&](TPrinterSetupDlg &dlg) {
    add(dlg, "Main", "host1", "queue1");
    EXPECT_EQ(dlg.ScheduleMemo->toPlainText(), "Schedule:  Not Scheduled");
    // The scheduling form runs modally inside the click on ScheduleButton, so its answer is queued
    // first. The cast to a reference throws if another form comes up.
    Scripted().AnswerModal([](TForm &form) {
      auto &scheduler = dynamic_cast<TSchedulingForm &>(form);
      scheduler.IntervalEdit->setText("10");
      scheduler.OKButton->click();
    });
    dlg.ScheduleButton->click();
    EXPECT_EQ(jobs().size(), 2) << "the scheduler stores the job itself";
    // The new job sorts after 104 and is therefore at index 1. Taking the part from the first bar
    // on skips the unknown job id and keeps the leading space of the arguments.
    EXPECT_EQ(jobs().value(1).section('|', 1), " -h host1 -d queue1");
    EXPECT_TRUE(dlg.ScheduleMemo->toPlainText().contains("Every 10 "))
        << dlg.ScheduleMemo->toPlainText().toStdString();

    // The first round answers No and must leave both jobs; the same click answered Yes then
    // removes one.
    Scripted().AnswerMessage(mrNo);
    dlg.UnscheduleButton->click();
    EXPECT_EQ(
        Scripted().Messages(),
        QStringList({"Are you sure you want to delete the previously scheduled Printer configuration?"}));
    EXPECT_EQ(jobs().size(), 2);
    Scripted().AnswerMessage(mrYes);
    dlg.UnscheduleButton->click();
    // The job removed is the one with this printer's host and destination; the demo printer's job
    // 104 stays.
    EXPECT_EQ(jobs(), QStringList({"104| -h rr-print -d lp1"}));
    // The wording after unscheduling differs from the "Schedule:  Not Scheduled" of a printer
    // without a job, and the exact comparison tells them apart.
    EXPECT_EQ(dlg.ScheduleMemo->toPlainText(), "Not scheduled");
    EXPECT_FALSE(dlg.UnscheduleButton->isEnabled());
  });
  EXPECT_EQ(jobCount(), before);
  EXPECT_EQ(printers().size(), 2) << "the new printer was not saved";
}

TEST_F(PrinterSetupTest, DeletingAPrinterTakesOnlyItsOwnJobAndAPrinterInUseStays)
{
  const int before = jobCount();
  // A location that refers to printer 903 puts it in use, which is what makes the first delete
  // fail.
  exec("update LOCATION_VALUES set ASR_PRINTER = 903 where LOCATION_ID = 10000");
  open([](TPrinterSetupDlg &dlg) {
    focus(dlg, 1);
    Scripted().AnswerMessage(mrOk);
    dlg.DeleteBtn->click();
    EXPECT_EQ(Scripted().Messages(),
              QStringList({"The selected record cannot be deleted because it is in use by the system."}));
    EXPECT_EQ(TListDriver(dlg.ConfigurationTree).RowCount(), 2);
  });
  // Drops the reference again, so that the same delete succeeds in the next dialog.
  exec("update LOCATION_VALUES set ASR_PRINTER = NULL");

  open([](TPrinterSetupDlg &dlg) {
    focus(dlg, 1);
    dlg.DeleteBtn->click();
    EXPECT_EQ(TListDriver(dlg.ConfigurationTree).Column(), QStringList({"Reading Room Printer"}));
    // Cancel does not bring the printer back: the deletion was stored by the click on Delete, not
    // by a Save.
    dlg.CancelBtn->click();
  });
  EXPECT_EQ(jobCount(), before) << "a printer without a job deletes no job";
  EXPECT_EQ(printers().size(), 1) << "the delete is stored at once";

  // The reading room printer is now the last one, at row 0. Its deletion empties the list, which
  // is why Delete goes off.
  open([](TPrinterSetupDlg &dlg) {
    focus(dlg, 0);
    dlg.DeleteBtn->click();
    EXPECT_FALSE(dlg.DeleteBtn->isEnabled());
  });
  // Exactly one job may go, whatever its command, and it has to be 104.
  EXPECT_EQ(jobCount(), before - 1);
  EXPECT_TRUE(jobs().isEmpty());
}

// Both parts of the queue change in one Save. The job keeps its id 104 and gets its arguments
// rebuilt from the new host and destination, rather than being replaced by a new job.
TEST_F(PrinterSetupTest, ANewHostOrDestinationTakesThePrintJobAlong)
{
  open([](TPrinterSetupDlg &dlg) {
    EXPECT_TRUE(TListDriver(dlg.ConfigurationTree).Type(0, 1, "rr-print2"));
    EXPECT_TRUE(TListDriver(dlg.ConfigurationTree).Type(0, 2, "lp9"));
    dlg.SaveBtn->click();
  });
  EXPECT_EQ(jobs(), QStringList({"104| -h rr-print2 -d lp9"}));
  // A second dialog finds the job through the new pair of texts, and its interval of 15 minutes
  // has survived the change.
  open([](TPrinterSetupDlg &dlg) {
    focus(dlg, 0);
    EXPECT_TRUE(dlg.ScheduleMemo->toPlainText().contains("Every 15 Minutes"))
        << dlg.ScheduleMemo->toPlainText().toStdString();
  });
}

// The jobs a delete or a new destination takes along are those of the printer's queue as stored when
// it is saved: a job another workstation scheduled since the dialog read the jobs goes too, a job
// that another printer still prints by stays as it is, and a queue that has a job of its own keeps
// only that one. Where another workstation stored something meanwhile, refusing the change as
// changed elsewhere is as good, provided nothing is written.
TEST_F(PrinterSetupTest, APrinterTakesAlongTheJobsOfItsQueueAsStoredWhenItIsSaved)
{
  // Puts printer 903 on the queue of 904, so that job 104 serves both.
  const QString shareQueue = QStringLiteral(
      "update ASR_PRINTER set HOSTNAME = 'rr-print', DESTINATION = 'lp1' where PRINTER_ID = 903");
  // The arguments must have the very form the dialog writes, leading space included, since a job
  // is found by that text. The two calls of arg fill %1 and then %2.
  const auto job = [](int id, const char *arguments) {
    return QStringLiteral("insert into JOB_SCHEDULE (JOB_ID, COMMAND, COMMAND_ARGUMENTS) values (%1, "
                          "'Quillon.exe', '%2')")
        .arg(id)
        .arg(QLatin1String(arguments));
  };
  enum TChange { Delete, NewDestination }; // the destination "lp9", saved
  // What is in `before` the dialog can read on opening; what is in `elsewhere` it can know only by
  // looking again when it stores. In the fifth case job 900 moves from "stacks lp0" to "stacks
  // lp9" with its id kept. In the last, job 901 already prints to "rr-print lp9", so 104 is
  // dropped instead of becoming its double.
  const struct {
    const char *name;
    QStringList before;    // stored before the dialog opens
    QStringList elsewhere; // stored by another workstation while it is open
    QString printer;
    TChange change;
    QStringList jobs; // the print jobs stored after
  } cases[] = {
      {"the queue's job stays with the other printer of the queue",
       {shareQueue},
       {},
       "Reading Room Printer",
       Delete,
       {"104| -h rr-print -d lp1"}},
      {"the queue's job stays with the other printer of the queue, not moved",
       {shareQueue},
       {},
       "Reading Room Printer",
       NewDestination,
       {"104| -h rr-print -d lp1"}},
      {"the queue's job stays with a printer added elsewhere on the queue",
       {},
       {"insert into ASR_PRINTER (PRINTER_ID, NAME, HOSTNAME, DESTINATION, CONTINUOUS) values (905, "
        "'Annex Printer', 'rr-print', 'lp1', 0)"},
       "Reading Room Printer",
       Delete,
       {"104| -h rr-print -d lp1"}},
      {"a job scheduled elsewhere goes with its printer",
       {},
       {job(900, " -h stacks -d lp0")},
       "Stacks Printer",
       Delete,
       {"104| -h rr-print -d lp1"}},
      {"a job scheduled elsewhere goes on to the new destination",
       {},
       {job(900, " -h stacks -d lp0")},
       "Stacks Printer",
       NewDestination,
       {"104| -h rr-print -d lp1", "900| -h stacks -d lp9"}},
      {"a new destination with a job of its own keeps that one alone",
       {job(901, " -h rr-print -d lp9")},
       {},
       "Reading Room Printer",
       NewDestination,
       {"901| -h rr-print -d lp9"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    reconnectToFreshDatabase();
    for (const QString &sql : c.before)
      exec(sql);
    open([&](TPrinterSetupDlg &dlg) {
      // The row is looked up by name, and a missing name gives -1, which the ASSERT stops before
      // it is used as a row.
      const int row = int(TListDriver(dlg.ConfigurationTree).Column(0).indexOf(c.printer));
      ASSERT_GE(row, 0);
      for (const QString &sql : c.elsewhere)
        exec(sql);
      // Taken after the other workstation's writes, so that these are part of the state a refusal
      // has to leave untouched.
      const QString before = testsupport::DatabaseDigests(FPath);
      Scripted().ClearRequests();
      // Answers whatever message comes up, so an unexpected one is recorded and fails the
      // comparison below.
      Scripted().AnswerUnscriptedMessages([](const testsupport::Request &) { return mrOk; });
      if (c.change == Delete) {
        focus(dlg, row);
        dlg.DeleteBtn->click();
      } else {
        EXPECT_TRUE(TListDriver(dlg.ConfigurationTree).Type(row, 2, "lp9"));
        dlg.SaveBtn->click();
      }
      // A refusal counts as correct only when something was stored elsewhere. The return leaves
      // the lambda alone, so the clearing after open is still done.
      if (!c.elsewhere.isEmpty() && Scripted().Messages() == QStringList{DialogText::ChangedElsewhere}) {
        EXPECT_EQ(testsupport::DatabaseDigests(FPath), before) << "refused: nothing is written";
        return;
      }
      EXPECT_EQ(Scripted().Messages(), QStringList());
      EXPECT_EQ(jobs(), c.jobs);
    });
    Scripted().ClearRequests();
  }
}

// Another workstation changes, adds or deletes a printer while the dialog is open: Save writes
// nothing and tells it, the dialog shows the printers as stored, and the next Save of the user's
// change keeps the other workstation's.
TEST_F(PrinterSetupTest, APrinterChangedElsewhereStopsTheSaveAndTheDialogShowsThePrintersAsStored)
{
  // The user's change is the destination of 904, while the other workstation touches 903 or adds
  // 905, so both can stand together in the end. `hosts` follows the dialog's order by name and
  // `stored` the order by id: "Annex Printer" is first in one and last in the other.
  const struct {
    const char *elsewhere;
    QStringList hosts;  // shown after the refusal
    QStringList stored; // after the next Save
  } cases[] = {
      {"update ASR_PRINTER set HOSTNAME = 'stacks2' where PRINTER_ID = 903",
       {"rr-print", "stacks2"},
       {"903|Stacks Printer|stacks2|lp0", "904|Reading Room Printer|rr-print|lp2"}},
      {"insert into ASR_PRINTER (PRINTER_ID, NAME, HOSTNAME, DESTINATION, CONTINUOUS, MODIFIED_BY, TIMESTAMP) "
       "values (905, 'Annex Printer', 'annex', 'lp5', 1, 1, sysdate)",
       {"annex", "rr-print", "stacks"},
       {"903|Stacks Printer|stacks|lp0", "904|Reading Room Printer|rr-print|lp2", "905|Annex Printer|annex|lp5"}},
      {"delete from ASR_PRINTER where PRINTER_ID = 903", {"rr-print"}, {"904|Reading Room Printer|rr-print|lp2"}},
  };
  // Looked up anew for each use because the reload can move the row: with "Annex Printer" added,
  // the reading room printer goes from row 0 to row 1.
  const auto readingRoom = [](TPrinterSetupDlg &dlg) {
    return int(TListDriver(dlg.ConfigurationTree).Column(0).indexOf("Reading Room Printer"));
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.elsewhere);
    reconnectToFreshDatabase();
    open([&](TPrinterSetupDlg &dlg) {
      EXPECT_TRUE(TListDriver(dlg.ConfigurationTree).Type(readingRoom(dlg), 2, "lp2"));
      // Has to run after the dialog has read the printers, or there would be nothing for Save to
      // find changed.
      exec(c.elsewhere);
      testsupport::ExpectChangedElsewhereRefusal(FPath, dlg.SaveBtn);
      ASSERT_TRUE(dlg.isVisible());
      EXPECT_EQ(TListDriver(dlg.ConfigurationTree).Column(1), c.hosts);
      // Showing the stored printers drops the user's edit, so it is typed again before the second
      // Save.
      EXPECT_FALSE(TListDriver(dlg.ConfigurationTree).Column(2).contains("lp2"));
      EXPECT_TRUE(TListDriver(dlg.ConfigurationTree).Type(readingRoom(dlg), 2, "lp2"));
      dlg.SaveBtn->click();
      EXPECT_FALSE(dlg.isVisible()) << "the next Save goes through";
    });
    EXPECT_EQ(Rows("select PRINTER_ID, NAME, HOSTNAME, DESTINATION from ASR_PRINTER order by PRINTER_ID"),
              c.stored);
    Scripted().ClearRequests();
  }
}

// A printer the dialog deleted itself (stored at once) is no change of another workstation.
TEST_F(PrinterSetupTest, APrinterDeletedInTheDialogDoesNotStopTheSave)
{
  // After the deletion neither the list nor the table has printer 903. The Save must compare with
  // that state and not with the printers first read, or it would take the dialog's own delete for
  // a foreign one.
  open([](TPrinterSetupDlg &dlg) {
    focus(dlg, 1);
    dlg.DeleteBtn->click();
    EXPECT_TRUE(TListDriver(dlg.ConfigurationTree).Type(0, 2, "lp2"));
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(Rows("select PRINTER_ID, DESTINATION from ASR_PRINTER"), QStringList({"904|lp2"}));
}

// The user deletes a printer another workstation changed or deleted since the dialog read it: the
// delete is refused (the refusal is told, nothing is written and the printers are shown as stored:
// a changed printer stays, one deleted elsewhere is gone); the next Save goes through.
TEST_F(PrinterSetupTest, DeletingAPrinterChangedElsewhereIsRefusedAndOneDeletedElsewhereIsGone)
{
  const struct {
    const char *elsewhere;
    QStringList told;
    QStringList hosts; // shown after the delete
    QStringList stored;
  } cases[] = {
      {"update ASR_PRINTER set HOSTNAME = 'stacks2' where PRINTER_ID = 903",
       {DialogText::ChangedElsewhere},
       {"rr-print", "stacks2"},
       {"903|stacks2", "904|rr-print"}},
      {"delete from ASR_PRINTER where PRINTER_ID = 903",
       {DialogText::ChangedElsewhere},
       {"rr-print"},
       {"904|rr-print"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.elsewhere);
    reconnectToFreshDatabase();
    open([&](TPrinterSetupDlg &dlg) {
      focus(dlg, 1);
      // Comes after the focus, so the dialog still holds its old copy of 903 when Delete is
      // clicked.
      exec(c.elsewhere);
      const QString before = testsupport::DatabaseDigests(FPath);
      Scripted().ClearRequests();
      Scripted().AnswerUnscriptedMessages([](const testsupport::Request &) { return mrOk; });
      dlg.DeleteBtn->click();
      EXPECT_EQ(Scripted().Messages(), c.told);
      if (!c.told.isEmpty())
        EXPECT_EQ(testsupport::DatabaseDigests(FPath), before) << "nothing is written";
      EXPECT_EQ(TListDriver(dlg.ConfigurationTree).Column(1), c.hosts);
      Scripted().ClearRequests();
      // Nothing has been edited since the refusal, so this Save shows that the reload left no
      // outdated record behind to refuse.
      dlg.SaveBtn->click();
      EXPECT_FALSE(dlg.isVisible()) << "the next Save goes through";
    });
    EXPECT_EQ(Rows("select PRINTER_ID, HOSTNAME from ASR_PRINTER order by PRINTER_ID"), c.stored);
    Scripted().ClearRequests();
  }
}

TEST_F(PrinterSetupTest, AFailedSaveIsUndoneToldAndKeepsTheDialogOpenWithTheEdits)
{
  testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
    reconnectToFreshDatabase();
    open([&](TPrinterSetupDlg &dlg) {
      // One Save now has to insert a printer, update another and carry job 104 to the new host,
      // which gives the faults several writes to strike.
      add(dlg, "Main", "host1", "queue1");
      TListDriver(dlg.ConfigurationTree).Type(0, 1, "rr-print2");
      TBeepCounter beeps;
      testsupport::SaveUnderFault(point, FPath, [&] { dlg.SaveBtn->click(); });
      // A point with the number 0 stands for the round without a fault, where the save succeeds
      // and the dialog closes. In the others it has to stay open.
      EXPECT_EQ(dlg.isVisible(), point.Number != 0);
      // For error code 3113 the message, the beep and the edits are not compared.
      if (point.Number && point.ErrorCode != 3113) {
        EXPECT_EQ(Scripted().Messages(), QStringList({"The database was not updated"}));
        EXPECT_EQ(beeps.Count(), 1);
        // The edited host and the new line are still there, the latter at the end, so a failed
        // save does not reload the list as a refused one does.
        EXPECT_EQ(TListDriver(dlg.ConfigurationTree).Column(1),
                  QStringList({"rr-print2", "stacks", "host1"}));
      }
      Scripted().ClearRequests();
    });
  });
}

// Printer 904 is chosen because it has a job: its delete writes to two tables, and a fault must
// not leave half of it.
TEST_F(PrinterSetupTest, AFailedDeleteKeepsThePrinterAndItsJobAndIsToldWithItsReason)
{
  testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
    reconnectToFreshDatabase();
    open([&](TPrinterSetupDlg &dlg) {
      focus(dlg, 0);
      testsupport::SaveUnderFault(point, FPath, [&] { dlg.DeleteBtn->click(); });
      // The list follows the outcome: both printers remain after a fault, one after a delete that
      // went through.
      EXPECT_EQ(TListDriver(dlg.ConfigurationTree).RowCount(), point.Number ? 2 : 1);
      // Just this error has its first message compared. If no message was shown, value(0) yields
      // an empty text and the check fails without reading past the end.
      if (point.ErrorCode == 1) {
        EXPECT_EQ(Scripted().Messages().value(0), "The database was not updated");
      }
      Scripted().ClearRequests();
    });
  });
}

} // namespace
