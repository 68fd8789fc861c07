/*
 * Drives the Currencies dialog as a user would, against a demo database, and compares what it
 * shows, asks and stores. Each test opens the dialog through the fixture's open, which runs the
 * test's steps while the dialog is up; the steps type into grid cells, click buttons and read the
 * dialog's records. Answers to message boxes and modal forms are queued before the action that
 * brings them up, and the recorded requests are cleared between steps so that each check sees its
 * own messages. After the dialog has gone, the tables are read again to see what was really
 * written. A parameterised test at the end of the first part repeats every writing path with
 * database faults put in.
 */
#include "calendar/SchedulingForm.h"
#include "components/ColumnGrid.h"
#include "components/CurrencyController.h"
#include "components/GridCells.h"
#include "core/DialogTexts.h"
#include "core/MainDataModule.h"
#include "core/NodeKeys.h"
#include "global/CurrencyUpdateErrors.h"
#include "global/SysCurrency.h"
#include "platform/oracle/Session.h"
#include "platform/rtl/Beep.h"
#include "platform/ui/Components.h"
#include "tests/global/GlobalDialogTest.h"
#include "tests/support/db/FaultSweep.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace {

using testsupport::Scripted;

// Asked at closing while a changed conversion factor still waits for re-encumbering.
const QString notReencumbered =
    "Accounts have not been re-encumbered since changing conversion factors. Re-encumber now?";
// Asked by Save when a conversion factor was changed. Messages are compared letter by letter, the
// double blank included.
const QString encumberWarning =
    "Conversion factors have been changed.  Would you like to re-encumber accounts now?";
const QString dbNotUpdated = "Database was not updated";

class CurrenciesTest : public TGlobalDialogTest {
protected:
  void open(const std::function<void(TSysCurrencyDlg &)> &drive)
  {
    // The steps run while the dialog is open, so whatever it asks on opening must be answered
    // before this call.
    Open<TSysCurrencyDlg>(NodeKey::GlobalCurrencies, drive);
  }

  // The grid row of the currency; 0 for a hidden one.
  static int rowOf(const TSysCurrencyDlg &dlg, const QString &code)
  {
    for (const TCurrencyRecord &c : dlg.Currencies())
      if (c.Code == code)
        return c.RowKey;
    // A code the dialog does not hold at all, as distinct from the 0 of a hidden currency.
    return -1;
  }

  // The reference leads into the dialog's own records, so a test that needs the values from before
  // an edit takes a copy. An unknown code raises, as there is no record to refer to.
  static const TCurrencyRecord &currency(const TSysCurrencyDlg &dlg, const QString &code)
  {
    for (const TCurrencyRecord &c : dlg.Currencies())
      if (c.Code == code)
        return c;
    throw std::runtime_error("no such currency");
  }

  // The editor shown on the cell, or null when the cell cannot be edited.
  static QWidget *editorOf(TSysCurrencyDlg &dlg, int col, int row)
  {
    return testsupport::OpenCellEditor(dlg.CurrencyGrid, col, row);
  }

  // Types the text into a cell key by key, and Enter hands it to the dialog.
  static void type(TSysCurrencyDlg &dlg, int col, const QString &code, const QString &text)
  {
    auto *line = qobject_cast<QLineEdit *>(editorOf(dlg, col, rowOf(dlg, code)));
    ASSERT_NE(line, nullptr) << "the cell's editor is shown";
    // With the old text selected, the first key replaces it. The keys are sent one by one so that
    // the editor can refuse single characters, as several tests expect.
    line->selectAll();
    QTest::keyClicks(line, text);
    QTest::keyClick(line, Qt::Key_Return);
  }

  // The colour the grid paints a cell with.
  static QColor colorOf(TSysCurrencyDlg &dlg, int col, int row)
  {
    TCellAttributes attributes;
    // White is the starting colour, so a cell the handler leaves alone reads as white.
    attributes.Color = Qt::white;
    dlg.CurrencyGrid->OnGetCellAttributes(dlg.CurrencyGrid->GetCell(col, row), col, row, attributes, true);
    return attributes.Color;
  }

  // Covers the hidden currencies too and has a fixed order, so two results can be compared
  // directly.
  QStringList stored() const
  {
    return Rows("select CURRENCY_CODE, CONVERSION_FACTOR, ALTERNATE_CONVERSION_FACTOR, DESCRIPTION, SYMBOL, "
                "HOME_CURRENCY_FLAG, VISIBLE from CURRENCY_TYPE order by CURRENCY_CODE");
  }

  // The arguments are put between quotes as they are, so they must hold no single quote. In these
  // tests a job with -a belongs to the alternate factor and one without it to the conversion
  // factor.
  void addJob(int id, const QString &arguments)
  {
    exec(QStringLiteral(
             "insert into JOB_SCHEDULE (JOB_ID, COMMAND, COMMAND_ARGUMENTS, INTERVAL, INTERVAL_UNITS) "
             "values (%1, 'Pellmor.exe', '%2', 1, 2)")
             .arg(id)
             .arg(arguments));
  }
};

TEST_F(CurrenciesTest, OpensFromItsNodeWithTheShownCurrenciesAndTheHomeCurrencyFixed)
{
  open([&](TSysCurrencyDlg &dlg) {
    EXPECT_EQ(dlg.Caption(), "Currencies");
    TSelvarGrid *grid = dlg.CurrencyGrid;
    QStringList captions;
    for (int col = 0; col < grid->ColCount(); ++col)
      captions << grid->ColumnCaption(col);
    EXPECT_EQ(captions, QStringList({"Code", "Conversion Factor", "Description", "Symbol", "Decimals",
                                     "Decimal Separator", "Grouping Size", "Leading Zeros", "Positive Format",
                                     "Negative Format", "Group Separator", "Alternate Conversion Factor"}));
    // CAD is hidden: the others take the rows in code order.
    EXPECT_EQ(dlg.Currencies().size(), 4u);
    // A hidden currency stays among the dialog's records with row key 0, and the shown ones are
    // numbered from 1: EUR 1, GBP 2, USD 3.
    EXPECT_EQ(rowOf(dlg, "CAD"), 0);
    EXPECT_EQ(rowOf(dlg, "EUR"), 1);
    EXPECT_EQ(rowOf(dlg, "USD"), 3);
    // Three shown currencies and the header row.
    EXPECT_EQ(grid->RowLimit(), 4);
    EXPECT_TRUE(dlg.StatusBar->SimpleText().startsWith("Last modified at "))
        << dlg.StatusBar->SimpleText().toStdString();
    EXPECT_TRUE(dlg.OKBtn->isEnabled());
    // The button for choosing a home currency and the one for the errors take turns: with a home
    // currency set, only the errors button is shown.
    EXPECT_FALSE(dlg.HomeCurrencyBtn->isVisibleTo(&dlg));
    EXPECT_TRUE(dlg.ErrorsButton->isVisibleTo(&dlg));
    EXPECT_EQ(dlg.ScheduleUnScheduleRadioGroup->ItemIndex(), TSysCurrencyDlg::riConversionFactor);

    // The home currency (the last in code order) is red in its code and factor, and its factor
    // alone cannot be edited.
    EXPECT_EQ(colorOf(dlg, 0, 3), QColor(Qt::red));
    EXPECT_EQ(colorOf(dlg, 1, 3), QColor(Qt::red));
    EXPECT_EQ(colorOf(dlg, 2, 3), QColor(Qt::white));
    EXPECT_EQ(colorOf(dlg, 1, 1), QColor(Qt::white));
    EXPECT_EQ(editorOf(dlg, 1, 3), nullptr);
    // Ends the editing, so that the next cell is tried from a closed editor.
    grid->SetEditorMode(false);
    EXPECT_NE(editorOf(dlg, 11, 3), nullptr) << "the alternate factor stays editable";
    grid->SetEditorMode(false);
    EXPECT_NE(editorOf(dlg, 1, 1), nullptr);
    grid->SetEditorMode(false);

    // "." and "," never reach the symbol; elsewhere they do.
    type(dlg, 3, "EUR", "E.U,R");
    // The two characters are refused as they are typed and the others go through, so "E.U,R"
    // arrives as "EUR".
    EXPECT_EQ(currency(dlg, "EUR").Symbol, "EUR");
    type(dlg, 2, "EUR", "Euro, common.");
    EXPECT_EQ(currency(dlg, "EUR").Description, "Euro, common.");

    // The description takes what the grid gains.
    const int width = grid->ColWidths(2);
    dlg.resize(dlg.width() + 100, dlg.height());
    // Widening the dialog by 100 gives all 100 to column 2.
    EXPECT_EQ(grid->ColWidths(2), width + 100);
  });
}

TEST_F(CurrenciesTest, WithoutAHomeCurrencyOnlyTheHomeCurrencyCanBeSetAndItIsFixedThen)
{
  exec("update CURRENCY_TYPE set HOME_CURRENCY_FLAG = 0");
  // Connects anew after the change to the table, so that the program starts from a database
  // without a home currency.
  connectAdmin();
  // Queued before opening, because the error box comes up while the dialog opens.
  Scripted().AnswerMessage(mrOk);
  open([&](TSysCurrencyDlg &dlg) {
    EXPECT_EQ(Scripted().Messages(), QStringList({"Home currency not set."}));
    EXPECT_EQ(Scripted().Requests(testsupport::Request::Message)[0].type, mtError);
    Scripted().ClearRequests();
    EXPECT_FALSE(dlg.OKBtn->isEnabled());
    EXPECT_TRUE(dlg.HomeCurrencyBtn->isVisibleTo(&dlg));
    EXPECT_FALSE(dlg.ErrorsButton->isVisibleTo(&dlg));

    // No changes nothing.
    dlg.CurrencyGrid->SetRow(rowOf(dlg, "GBP"));
    Scripted().AnswerMessage(mrNo);
    // The button works on the grid's current row, here GBP, and names that currency in its
    // question.
    dlg.HomeCurrencyBtn->click();
    EXPECT_EQ(
        Scripted().Messages(),
        QStringList({"You are about to set the Home Currency to GBP - ( Pounds Sterling ).   Once you set "
                     "it, you cannot change it back. Are you sure you want to proceed?"}));
    EXPECT_EQ(Scripted().Requests(testsupport::Request::Message)[0].type, mtWarning);
    EXPECT_EQ(currency(dlg, "GBP").HomeCurrencyFlag, 0);
    EXPECT_TRUE(dlg.isVisible());
    Scripted().ClearRequests();

    TBeepCounter beeps;
    Scripted().AnswerMessage(mrYes);
    dlg.HomeCurrencyBtn->click();
    EXPECT_EQ(beeps.Count(), 1);
    EXPECT_EQ(Scripted().Messages().size(), 1) << "no re-encumbering question: no factor was edited";
    EXPECT_FALSE(dlg.isVisible());
    // Setting the home currency saves and closes the dialog in one go; Save is not needed and is
    // disabled here.
    EXPECT_EQ(dlg.ModalResult(), mrOk);
    Scripted().ClearRequests();
  });
  // The new home currency is stored with the factor 1.
  EXPECT_EQ(Rows("select CURRENCY_CODE, CONVERSION_FACTOR from CURRENCY_TYPE where HOME_CURRENCY_FLAG = 1"),
            QStringList({"GBP|1"}));
  // The controller already knows the new home currency, without a new logon.
  EXPECT_EQ(MainDM->CurrencyController->DefaultCurrency(), "GBP");
  EXPECT_FALSE(MainDM->MainSession->InTransaction());

  // Opened again, the dialog has nothing to complain of and treats GBP as it treated USD in the
  // first test: red, with a fixed factor.
  open([&](TSysCurrencyDlg &dlg) {
    EXPECT_TRUE(Scripted().Messages().isEmpty());
    const int row = rowOf(dlg, "GBP");
    EXPECT_EQ(colorOf(dlg, 0, row), QColor(Qt::red));
    EXPECT_EQ(colorOf(dlg, 1, row), QColor(Qt::red));
    EXPECT_EQ(editorOf(dlg, 1, row), nullptr);
    EXPECT_FALSE(dlg.HomeCurrencyBtn->isVisibleTo(&dlg));
  });
}

TEST_F(CurrenciesTest, SaveRefusesTheFaultsOfTheShownCurrenciesOnly)
{
  // Each case spoils one stored value and names the message and the cell the dialog should lead
  // to. An empty message means that the save goes through, and then the column is not looked at.
  struct Case {
    // The rest of an update statement, from the assignment on.
    const char *update;
    QString message;
    QString code;
    int col;
  } cases[] = {
      {"CONVERSION_FACTOR = 0 where CURRENCY_CODE = 'EUR'", "The conversion factor cannot be 0.", "EUR", 1},
      {"ALTERNATE_CONVERSION_FACTOR = 0 where CURRENCY_CODE = 'USD'",
       "The alternate conversion factor cannot be 0.", "USD", 11},
      {"DECIMAL_SEPARATOR = ' ' where CURRENCY_CODE = 'GBP'", "Separators cannot be a blank space.", "GBP",
       5},
      {"THOUSAND_SEPARATOR = ' ' where CURRENCY_CODE = 'GBP'", "Separators cannot be a blank space.", "GBP",
       10},
      {"SYMBOL = NULL where CURRENCY_CODE = 'EUR'", "The currency symbol must be provided.", "EUR", 3},
      {"DESCRIPTION = NULL where CURRENCY_CODE = 'USD'", "The currency description must be provided.", "USD",
       2},
      // A hidden currency has no row to correct: it is saved as it is.
      {"CONVERSION_FACTOR = 0, ALTERNATE_CONVERSION_FACTOR = 0 where CURRENCY_CODE = 'CAD'", QString(), "CAD",
       -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.update);
    // Each case gets a database of its own, so the faults do not add up.
    reconnectToFreshDatabase();
    exec(QStringLiteral("update CURRENCY_TYPE set ") + c.update);
    const QStringList before = stored();
    open([&](TSysCurrencyDlg &dlg) {
      // The grid starts on a cell no case expects, so the jump to the faulty one can be seen:
      // column 2 of row 1 is EUR's description, while the description case is about USD in row 3.
      dlg.CurrencyGrid->SetCol(2);
      dlg.CurrencyGrid->SetRow(1);
      if (!c.message.isEmpty())
        Scripted().AnswerMessage(mrOk);
      dlg.OKBtn->click();
      EXPECT_TRUE(dlg.isVisible()) << "a save without re-encumbering stays open";
      if (c.message.isEmpty()) {
        EXPECT_TRUE(Scripted().Messages().isEmpty());
        // Leaves the steps run in the dialog, not the test; the checks after the dialog still
        // follow.
        return;
      }
      EXPECT_EQ(Scripted().Messages(), QStringList({c.message}));
      EXPECT_EQ(Scripted().Requests(testsupport::Request::Message)[0].type, mtWarning);
      EXPECT_EQ(dlg.CurrencyGrid->Col(), c.col);
      EXPECT_EQ(dlg.CurrencyGrid->Row(), rowOf(dlg, c.code));
      EXPECT_EQ(dlg.focusWidget(), dlg.CurrencyGrid);
      Scripted().ClearRequests();
    });
    if (!c.message.isEmpty()) {
      // A refused save leaves every row as it was, the currencies without a fault included.
      EXPECT_EQ(stored(), before);
    }
    EXPECT_FALSE(MainDM->MainSession->InTransaction());
  }
}

TEST_F(CurrenciesTest, OnlyAChangedFactorAsksToReencumberAndOnlyOnceAtClosing)
{
  open([&](TSysCurrencyDlg &dlg) {
    // 1.08 is the factor EUR already has, so typing it again is no change.
    type(dlg, 1, "EUR", "1.08");
    type(dlg, 11, "EUR", "2.5");
    EXPECT_FALSE(dlg.FactorsChanged()) << "the old factor and the alternate factor are no change";
    EXPECT_EQ(currency(dlg, "EUR").AlternateConversionFactor, 2.5);
    type(dlg, 1, "EUR", "1.2");
    EXPECT_TRUE(dlg.FactorsChanged());

    // With the alternate factor chosen, Save does not ask.
    dlg.ScheduleUnScheduleRadioGroup->SetItemIndex(TSysCurrencyDlg::riAlternateConversionFactor);
    dlg.OKBtn->click();
    EXPECT_TRUE(Scripted().Messages().isEmpty());
    EXPECT_TRUE(dlg.isVisible());
    // The save has written the new factor but the flag stays: it stands for factors not yet
    // re-encumbered, not for unsaved edits.
    EXPECT_TRUE(dlg.FactorsChanged());

    // No leaves the dialog open the first time. The question is not repeated, so the second Close
    // goes through with the factors still not re-encumbered.
    Scripted().AnswerMessage(mrNo);
    dlg.Close();
    EXPECT_EQ(Scripted().Messages(), QStringList({notReencumbered}));
    EXPECT_TRUE(dlg.isVisible());
    Scripted().ClearRequests();
    dlg.Close();
    EXPECT_TRUE(Scripted().Messages().isEmpty()) << "asked once";
    EXPECT_FALSE(dlg.isVisible());
  });
  // Both factors are in the table, though the accounts were not re-encumbered.
  EXPECT_EQ(
      Rows("select CONVERSION_FACTOR, ALTERNATE_CONVERSION_FACTOR from CURRENCY_TYPE where CURRENCY_CODE = "
           "'EUR'"),
      QStringList({"1.2|2.5"}));
}

TEST_F(CurrenciesTest, SaveWithReencumberingRunsTheRoutineCommitsAndReloadsTheHomeCurrency)
{
  struct Case {
    TModalResult answer;
    // The currencies compared with those read, the two of four changed written, the routine when
    // wanted, the reload, the currencies read again for the audit line and its writer's name, the
    // commit.
    int executions;
    // Yes re-encumbers and closes the dialog; No saves too, but leaves it open with the factors
    // still waiting.
    bool closes;
  } cases[] = {{mrYes, 9, true}, {mrNo, 8, false}};
  // The two answers differ by one execution, the routine: 9 with it and 8 without.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.answer);
    reconnectToFreshDatabase();
    open([&](TSysCurrencyDlg &dlg) {
      type(dlg, 1, "GBP", "1.3");
      type(dlg, 3, "USD", "US$");
      Scripted().AnswerMessage(c.answer);
      // Counting starts after the typing, so that Save alone is measured.
      MainDM->MainSession->ResetExecutionCount();
      dlg.OKBtn->click();
      EXPECT_EQ(Scripted().Messages(), QStringList({encumberWarning}));
      EXPECT_EQ(MainDM->MainSession->ExecutionCount(), c.executions);
      EXPECT_EQ(dlg.isVisible(), !c.closes);
      EXPECT_EQ(dlg.FactorsChanged(), !c.closes);
      Scripted().ClearRequests();
      if (!c.closes) {
        Scripted().AnswerMessage(mrYes);
        // After No the question comes back at closing; this time Yes lets the dialog go.
        dlg.Close();
        EXPECT_EQ(Scripted().Messages(), QStringList({notReencumbered}));
        EXPECT_FALSE(dlg.isVisible());
        Scripted().ClearRequests();
      }
    });
    EXPECT_FALSE(MainDM->MainSession->InTransaction());
    // Both answers store the same edits; the answer decides about re-encumbering only. USD keeps
    // its factor 1 and gets the new symbol.
    EXPECT_EQ(
        Rows("select CONVERSION_FACTOR, SYMBOL from CURRENCY_TYPE where CURRENCY_CODE in ('GBP', 'USD') "
             "order by CURRENCY_CODE"),
        QStringList({"1.3|GBP", "1|US$"}));
    // The controller's formats were reloaded by the save, so other users of it see the new symbol
    // at once.
    EXPECT_EQ(MainDM->CurrencyController->FindFormat("USD")->CurrencySymbol(), "US$");
  }
}

TEST_F(CurrenciesTest, TheReencumberButtonWritesNothingWhileAChecksFails)
{
  open([&](TSysCurrencyDlg &dlg) {
    // The same text as stored, so EUR does not count as changed and the later save writes GBP
    // alone.
    type(dlg, 2, "EUR", "Euro");
    type(dlg, 1, "GBP", "0");
    Scripted().AnswerMessage(mrNo);
    dlg.ReencumberButton->click();
    EXPECT_EQ(Scripted().Messages(),
              QStringList({"Changes must be saved before re-encumbering.  Would you like "
                           "to save changes to the Currencies window now?"}));
    EXPECT_EQ(Scripted().Requests(testsupport::Request::Message)[0].type, mtConfirmation);
    Scripted().ClearRequests();

    // Two answers in the order they are used: Yes to saving first, then OK to the message that the
    // factor is 0.
    Scripted().AnswerMessage(mrYes);
    Scripted().AnswerMessage(mrOk);
    dlg.ReencumberButton->click();
    // The second message follows the question. If it were missing, value would give an empty
    // string and the comparison would fail without reading past the end.
    EXPECT_EQ(Scripted().Messages().value(1), "The conversion factor cannot be 0.");
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_FALSE(MainDM->MainSession->InTransaction());
    Scripted().ClearRequests();

    type(dlg, 1, "GBP", "1.5");
    // One answer is enough: this button re-encumbers after saving without asking Save's question.
    Scripted().AnswerMessage(mrYes);
    MainDM->MainSession->ResetExecutionCount();
    dlg.ReencumberButton->click();
    // The check's select before and the read after the four statements of the save (the one
    // currency changed: EUR's description was typed as stored; the routine, the reload and the
    // commit), and the audit line's rows and its writer's name.
    EXPECT_EQ(MainDM->MainSession->ExecutionCount(), 8);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(Scripted().Messages().size(), 1) << "re-encumbered: closing does not ask again";
    Scripted().ClearRequests();
  });
  EXPECT_EQ(Rows("select CONVERSION_FACTOR, DESCRIPTION from CURRENCY_TYPE where CURRENCY_CODE = 'GBP'"),
            QStringList({"1.5|Pounds Sterling"}));
}

TEST_F(CurrenciesTest, ScheduleAndUnscheduleWorkOnTheChosenJobAlone)
{
  // The ids follow the items of the radio group: 501 for the conversion factor (item 0) and 502,
  // with -a, for the alternate one (item 1).
  addJob(501, " -fC:\\rates\\daily.txt");
  addJob(502, "-a -fC:\\rates\\alternate.txt");
  open([&](TSysCurrencyDlg &dlg) {
    for (const auto &[item, caption] : {std::pair{0, "Currency Update"}, {1, "Alternate Currency Update"}}) {
      dlg.ScheduleUnScheduleRadioGroup->SetItemIndex(item);
      // The handler is queued first, because the click below does not return until the scheduling
      // form has closed. The item is bound anew in the capture, as C++17 lambdas cannot capture a
      // structured binding by name; the reference holds because the form comes up within the same
      // pass of the loop.
      Scripted().AnswerModal([&, &item = item, caption = QString::fromLatin1(caption)](TForm &form) {
        auto &scheduler = dynamic_cast<TSchedulingForm &>(form);
        EXPECT_EQ(scheduler.ProcessNameLabel->text(), caption);
        EXPECT_EQ(scheduler.ScheduleInformation()->GetJobId(), 501 + item);
        scheduler.CancelButton->click();
      });
      dlg.ScheduleButton->click();
    }

    // No keeps both; Yes deletes the chosen job's row only.
    Scripted().AnswerMessage(mrNo);
    dlg.UnscheduleButton->click();
    EXPECT_EQ(Scripted().Messages(),
              QStringList({"Are you sure you want to delete previously scheduled currency updates?"}));
    EXPECT_EQ(Rows("select JOB_ID from JOB_SCHEDULE where COMMAND = 'Pellmor.exe' order by JOB_ID"),
              QStringList({"501", "502"}));
    // The loop left the group on item 1, so this deletes job 502 and keeps 501.
    Scripted().AnswerMessage(mrYes);
    dlg.UnscheduleButton->click();
    EXPECT_EQ(Rows("select JOB_ID from JOB_SCHEDULE where COMMAND = 'Pellmor.exe'"), QStringList({"501"}));
    // Choosing item 0 makes the same button delete the remaining job.
    dlg.ScheduleUnScheduleRadioGroup->SetItemIndex(0);
    Scripted().AnswerMessage(mrYes);
    dlg.UnscheduleButton->click();
    EXPECT_TRUE(Rows("select JOB_ID from JOB_SCHEDULE where COMMAND = 'Pellmor.exe'").isEmpty());
    EXPECT_FALSE(MainDM->MainSession->InTransaction());
    Scripted().ClearRequests();
  });
}

TEST_F(CurrenciesTest, TheErrorsDialogListsTheFailuresByDate)
{
  // A third failure besides the two the database already has, later than both and without
  // additional information.
  exec("insert into EXCHANGE_RATE_ERROR (CURRENCY_CODE, ATTEMPT_DATE, CODE, ADDITIONAL_INFORMATION) values "
       "('EUR', to_date('2026-01-16 02:00', 'YYYY-MM-DD HH24:MI'), 7, NULL)");
  open([&](TSysCurrencyDlg &dlg) {
    Scripted().AnswerModal([&](TForm &form) {
      auto &errors = dynamic_cast<TCurrencyErrorsDlg &>(form);
      EXPECT_EQ(errors.Caption(), "Currency Update Errors");
      TSelvarGrid *grid = errors.CurrencyErrorsGrid;
      EXPECT_EQ(QStringList({grid->ColumnCaption(0), grid->ColumnCaption(1), grid->ColumnCaption(2),
                             grid->ColumnCaption(3)}),
                QStringList({"Currency Code", "Attempt Date", "Error", "Additional Information"}));
      // Three failures and the header row.
      EXPECT_EQ(grid->RowLimit(), 4);
      QStringList shown;
      for (const TCurrencyErrorRecord &e : errors.Errors()) {
        // The records hold error numbers; the cell's list of texts turns a number into what the
        // user reads, so code 7 becomes "Conversion factor cannot be 0".
        auto *cell = dynamic_cast<TComboCell *>(grid->GetCell(2, 1));
        EXPECT_NE(cell, nullptr);
        shown << QStringList{e.CurrencyCode, e.AttemptDate, cell ? cell->GetItems().value(e.Code) : QString(),
                             e.AdditionalInformation}
                     .join(u'|');
      }
      // The oldest failure comes first. It names no currency, so its line starts with the
      // separator.
      EXPECT_EQ(shown, QStringList({"|1/14/2026 2:00:00 AM|Download error|The rate server did not answer",
                                    "GBP|1/15/2026 2:00:00 AM|Currency rate not numeric|Rate given as N/A",
                                    "EUR|1/16/2026 2:00:00 AM|Conversion factor cannot be 0|"}));
      errors.OkBtn->click();
    });
    dlg.ErrorsButton->click();
    // Closing the errors dialog leaves the currencies dialog open beneath it.
    EXPECT_TRUE(dlg.isVisible());
  });
}

// Every way the dialog writes: Save (with re-encumbering), the home currency, the re-encumber
// button, unscheduling and re-encumbering at closing.
enum class TSavePath { Save, HomeCurrency, ReencumberButton, Unschedule, Closing };

// Takes over the fixture's helpers and adds the path, so that every path runs as a test of its
// own.
class CurrencySaveFaultsTest : public CurrenciesTest, public testing::WithParamInterface<TSavePath> {};

TEST_P(CurrencySaveFaultsTest, EveryFailureLeavesTheDatabaseBeforeOrAfterAndTheDialogOpen)
{
  const TSavePath path = GetParam();
  // The steps are run repeatedly, each time with another fault point, so they must build
  // everything they need from the start.
  testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
    reconnectToFreshDatabase();
    if (path == TSavePath::HomeCurrency) {
      exec("update CURRENCY_TYPE set HOME_CURRENCY_FLAG = 0");
      if (!MainDM->AppLoggedOn)
        connectAdmin();
      // Without a home currency the dialog opens with an error box, which needs its answer in
      // advance.
      Scripted().AnswerMessage(mrOk);
    }
    // With -a the job belongs to the alternate factor, which is why item 1 of the radio group is
    // chosen further down for this path.
    if (path == TSavePath::Unschedule)
      addJob(501, "-a");
    open([&](TSysCurrencyDlg &dlg) {
      // Drops the message about the missing home currency, where there was one.
      Scripted().ClearRequests();
      // Every path starts with an edit, so that after a failure there is something to keep.
      type(dlg, 2, "EUR", "Euro zone");
      // A changed factor is what brings up the re-encumbering question. The other two paths ask
      // their own question and do without it.
      if (path != TSavePath::HomeCurrency && path != TSavePath::Unschedule)
        type(dlg, 1, "GBP", "1.4");
      // The home currency path takes the current row, so EUR is the currency it tries to set.
      dlg.CurrencyGrid->SetRow(rowOf(dlg, "EUR"));
      dlg.ScheduleUnScheduleRadioGroup->SetItemIndex(path == TSavePath::Unschedule ? 1 : 0);
      Scripted().AnswerMessage(mrYes); // the question of the path (for Save: re-encumber?)
      // Closing with changes asks first whether to exit without saving them.
      const bool closing = path == TSavePath::Closing;
      if (closing)
        Scripted().AnswerMessage(mrYes);
      // The number of messages the path shows when nothing fails. One more means the failure was
      // reported, and since indexes start at 0 this number is also the index of that report: 1 for
      // Save, 2 for closing.
      const int questions = closing ? 2 : 1;
      // Clears the record of what was asked so far; the answers just queued are still to be used
      // by the save.
      Scripted().ClearRequests();
      testsupport::SaveUnderFault(
          point, FPath,
          [&] {
            switch (path) {
            case TSavePath::Save:
              dlg.OKBtn->click();
              break;
            case TSavePath::HomeCurrency:
              dlg.HomeCurrencyBtn->click();
              break;
            case TSavePath::ReencumberButton:
              dlg.ReencumberButton->click();
              break;
            case TSavePath::Unschedule:
              dlg.UnscheduleButton->click();
              break;
            case TSavePath::Closing:
              dlg.Close();
              break;
            }
          },
          [&] { return Scripted().Messages().size() > questions; });
      // The checks apply when a fault was set; error 3113 is left out of them.
      if (point.Number && point.ErrorCode != 3113) {
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(Scripted().Messages().value(questions), dbNotUpdated);
        EXPECT_EQ(currency(dlg, "EUR").Description, "Euro zone") << "the edits are kept";
        if (path == TSavePath::HomeCurrency) {
          // The failed attempt must not leave EUR marked as home currency in the dialog, and the
          // button has to stay so that it can be tried again.
          EXPECT_EQ(currency(dlg, "EUR").HomeCurrencyFlag, 0);
          EXPECT_TRUE(dlg.HomeCurrencyBtn->isVisibleTo(&dlg));
        }
      }
      // A factor still waiting for re-encumbering: the first close asks, No keeps the dialog
      // open, the second closes it (each agreeing to exit without saving first).
      if (dlg.isVisible() && dlg.FactorsChanged()) {
        // How many boxes come up depends on the path and the fault, so a standing answer is used
        // here in place of queued ones.
        Scripted().AnswerUnscriptedMessages(testsupport::LeaveUnsaved);
        dlg.Close();
        EXPECT_TRUE(dlg.isVisible());
        dlg.Close();
        EXPECT_FALSE(dlg.isVisible());
        // Takes the standing answer back, so that later steps do not have an unexpected message
        // answered unnoticed.
        Scripted().AnswerUnscriptedMessages({});
      }
      Scripted().ClearRequests();
    });
    Scripted().ClearRequests();
  });
}

INSTANTIATE_TEST_SUITE_P(Paths, CurrencySaveFaultsTest,
                         testing::Values(TSavePath::Save, TSavePath::HomeCurrency,
                                         TSavePath::ReencumberButton, TSavePath::Unschedule,
                                         TSavePath::Closing));

} // namespace

// A person clicks the Euro's description, types and double-clicks inside the cell being edited.
TEST_F(CurrenciesTest, ADoubleClickInsideTheCellBeingTypedKeepsTheTypedText)
{
  open([&](TSysCurrencyDlg &dlg) {
    TSelvarGrid *grid = dlg.CurrencyGrid;
    const int row = rowOf(dlg, "EUR");
    const QPoint cell = grid->CellRect(2, row).center();
    // The first click only picks the cell. The editor opens with the key sent to the grid, which
    // becomes its first character.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
    QTest::keyClick(grid, Qt::Key_X);
    // Lets the pending events run before the editor is looked for.
    QApplication::processEvents();
    QWidget *editor = testsupport::ShownCellEditor(dlg.CurrencyGrid);
    ASSERT_NE(editor, nullptr) << "typing opened the cell's editor";
    ASSERT_EQ(qobject_cast<QLineEdit *>(editor)->text(), "x");
    // Goes to the editor itself and not to the grid beneath it, in the editor's own coordinates.
    QTest::mouseDClick(editor, Qt::LeftButton, {}, editor->rect().center());
    QApplication::processEvents();
    // The typed text is in the dialog's record although Enter was not pressed.
    EXPECT_EQ(currency(dlg, "EUR").Description, "x");
  });
}

// Escape in a cell's editor takes back what was typed there and closes the editor, as it does in the
// other grids; the dialog stays, and a save writes nothing of it.
TEST_F(CurrenciesTest, EscapeInACellsEditorTakesBackWhatWasTyped)
{
  const QStringList before = stored();
  open([&](TSysCurrencyDlg &dlg) {
    // A copy on purpose: a reference would change along with the record and the comparison below
    // would prove nothing.
    const TCurrencyRecord shown = currency(dlg, "EUR");
    for (const int col : {2, 3}) {
      SCOPED_TRACE(col);
      auto *line = qobject_cast<QLineEdit *>(editorOf(dlg, col, rowOf(dlg, "EUR")));
      ASSERT_NE(line, nullptr);
      line->selectAll();
      QTest::keyClicks(line, "Zq");
      // In a dialog Escape normally closes the window, so the editor has to use up the key itself.
      QTest::keyClick(line, Qt::Key_Escape);
      EXPECT_EQ(testsupport::ShownCellEditor(dlg.CurrencyGrid), nullptr) << "the editor closed";
      EXPECT_TRUE(dlg.isVisible());
    }
    EXPECT_EQ(currency(dlg, "EUR").Description, shown.Description);
    EXPECT_EQ(currency(dlg, "EUR").Symbol, shown.Symbol);
    // Saving brings no question, as no factor was changed, and the table is compared as a whole
    // afterwards.
    dlg.OKBtn->click();
    EXPECT_EQ(Scripted().Messages(), QStringList());
  });
  EXPECT_EQ(stored(), before);
}

// The text columns share one editor, which stops at the width (in bytes) of the column it edits.
TEST_F(CurrenciesTest, TypingStopsAtTheWidthOfTheCellsColumn)
{
  const QString euro = QString::fromUtf8("€");
  struct TCase {
    int Col;
    QString Typed;
    // A pointer to the record's field lets one loop check a different field in each case.
    QString TCurrencyRecord::*Field;
    QString Kept;
  };
  // The widths go from 5 to 100 and then to 1, so a limit left over from the column edited before
  // would show, either as a text cut too soon or as one too long.
  const std::vector<TCase> cases{
      {3, "ABCDEFG", &TCurrencyRecord::Symbol, "ABCDE"},
      {2, QString(105, u'd'), &TCurrencyRecord::Description, QString(100, u'd')},
      {5, ",;", &TCurrencyRecord::DecimalSeparator, ","},
      {10, "'x", &TCurrencyRecord::ThousandSeparator, "'"},
  };
  open([&](TSysCurrencyDlg &dlg) {
    for (const TCase &c : cases) {
      SCOPED_TRACE(c.Typed.toStdString());
      type(dlg, c.Col, "EUR", c.Typed);
      EXPECT_EQ(currency(dlg, "EUR").*c.Field, c.Kept);
    }
    // A paste is cut in bytes: the symbol's five hold one euro sign of three.
    auto *line = qobject_cast<QLineEdit *>(editorOf(dlg, 3, rowOf(dlg, "EUR")));
    ASSERT_NE(line, nullptr);
    line->selectAll();
    // Inserted in one piece, the text does not pass the editor key by key. Two euro signs take six
    // bytes, one more than the column holds, and the cut drops the second sign whole instead of
    // splitting it.
    line->insert(euro + euro);
    QTest::keyClick(line, Qt::Key_Return);
    EXPECT_EQ(currency(dlg, "EUR").Symbol, euro);
    dlg.OKBtn->click();
  });
  EXPECT_EQ(Rows("select DESCRIPTION, SYMBOL, DECIMAL_SEPARATOR, THOUSAND_SEPARATOR from CURRENCY_TYPE where "
                 "CURRENCY_CODE = 'EUR'"),
            QStringList{QString(100, u'd') + "|" + euro + "|,|'"});
}

// The factors are typed as a person types them, decimal separator and all; a digit beyond the
// factor's range is refused.
// Another workstation changes a currency, or deletes a hidden one, while the dialog is open: Save
// writes nothing and tells it, the dialog shows the currencies as stored, and the next Save of the
// user's change keeps the other workstation's.
TEST_F(CurrenciesTest, ACurrencyChangedElsewhereStopsTheSaveAndTheDialogShowsTheCurrenciesAsStored)
{
  // The three cases cover another currency than the user's, another field of the same currency,
  // and a hidden currency that is gone altogether.
  const struct {
    const char *elsewhere;
    const char *stored; // a select of the other workstation's change
    QString value;
  } cases[] = {
      {"update CURRENCY_TYPE set SYMBOL = 'L' where CURRENCY_CODE = 'GBP'",
       "select SYMBOL from CURRENCY_TYPE where CURRENCY_CODE = 'GBP'", "L"},
      {"update CURRENCY_TYPE set ALTERNATE_CONVERSION_FACTOR = 2.5 where CURRENCY_CODE = 'EUR'",
       "select ALTERNATE_CONVERSION_FACTOR from CURRENCY_TYPE where CURRENCY_CODE = 'EUR'", "2.5"},
      {"delete from CURRENCY_TYPE where CURRENCY_CODE = 'CAD'",
       "select count(*) from CURRENCY_TYPE where CURRENCY_CODE = 'CAD'", "0"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.elsewhere);
    reconnectToFreshDatabase();
    open([&](TSysCurrencyDlg &dlg) {
      // Kept from before the typing, to recognise the stored text after the dialog has read its
      // currencies again.
      const QString description = currency(dlg, "EUR").Description;
      type(dlg, 2, "EUR", "Euro zone");
      // Runs after the dialog has read the currencies, so its copy is out of date when Save comes.
      exec(c.elsewhere);
      testsupport::ExpectChangedElsewhereRefusal(FPath, dlg.OKBtn);
      ASSERT_TRUE(dlg.isVisible());
      // The currencies as stored now.
      QStringList shown;
      for (const TCurrencyRecord &r : dlg.Currencies())
        shown << r.Code + "|" + r.Symbol + "|" + QString::number(r.AlternateConversionFactor);
      // The dialog holds 0 where the alternate factor is null, hence the nvl. The hidden
      // currencies are compared as well, so a deleted CAD must have left the dialog too.
      EXPECT_EQ(shown, Rows("select CURRENCY_CODE, SYMBOL, nvl(ALTERNATE_CONVERSION_FACTOR, 0) from "
                            "CURRENCY_TYPE order by CURRENCY_CODE"));
      // The refused save also dropped the user's own edit, which is why the text is typed again
      // below.
      EXPECT_EQ(currency(dlg, "EUR").Description, description);
      Scripted().ClearRequests();
      type(dlg, 2, "EUR", "Euro zone");
      dlg.OKBtn->click();
      EXPECT_EQ(Scripted().Messages(), QStringList()) << "the next save goes through";
    });
    EXPECT_EQ(Rows("select DESCRIPTION from CURRENCY_TYPE where CURRENCY_CODE = 'EUR'"),
              QStringList({"Euro zone"}));
    EXPECT_EQ(Rows(c.stored), QStringList{c.value}) << "the other workstation's change stays";
    Scripted().ClearRequests();
  }
}

TEST_F(CurrenciesTest, AFactorIsSavedAsItIsTyped)
{
  open([&](TSysCurrencyDlg &dlg) {
    type(dlg, 1, "EUR", "1.30");
    type(dlg, 11, "EUR", "0.123456789");
    // Ten digits are typed and the first nine are kept: 1234567890 becomes 123456789.
    type(dlg, 1, "GBP", "1234567890");
    EXPECT_EQ(currency(dlg, "EUR").ConversionFactor, 1.3);
    EXPECT_EQ(currency(dlg, "EUR").AlternateConversionFactor, 0.123456789);
    EXPECT_EQ(currency(dlg, "GBP").ConversionFactor, 123456789.0) << "the tenth digit is refused";
    // Two conversion factors were changed, so Save asks about re-encumbering.
    Scripted().AnswerMessage(mrYes);
    dlg.OKBtn->click();
  });
  // EUR's trailing zero is gone, all nine decimals of the alternate factor are there, and GBP's
  // alternate factor, which was not touched, is still 1.25.
  EXPECT_EQ(
      Rows("select CONVERSION_FACTOR, ALTERNATE_CONVERSION_FACTOR from CURRENCY_TYPE where CURRENCY_CODE in "
           "('EUR', 'GBP') order by CURRENCY_CODE"),
      QStringList({"1.3|0.123456789", "123456789|1.25"}));
}

// Factors another program stored to more digits than a double holds stay as stored: a save writes
// only the currencies the user changed (a hidden one, which no one can change here, not at all),
// and the factor of a changed currency that the user left is written back as it was read.
TEST_F(CurrenciesTest, ASaveWritesOnlyTheChangedCurrenciesAndEveryDigitOfAFactorLeft)
{
  // 77 marks the rows as written by someone else: a row the dialog writes gets another number. The
  // home currency is left out and keeps its factors.
  exec("update CURRENCY_TYPE set CONVERSION_FACTOR = 12345678901234567890.123456789012345678, "
       "ALTERNATE_CONVERSION_FACTOR = 1.0000000000000000000000000000000000001, MODIFIED_BY = 77 "
       "where HOME_CURRENCY_FLAG = 0");
  // The writer and the time are read too, so a row written back with equal values would still show
  // as different.
  const QString rows = QStringLiteral("select CURRENCY_CODE, CONVERSION_FACTOR, ALTERNATE_CONVERSION_FACTOR, "
                                      "DESCRIPTION, MODIFIED_BY, TIMESTAMP from CURRENCY_TYPE order by 1");
  const QStringList before = Rows(rows);
  open([&](TSysCurrencyDlg &dlg) {
    // A save without any edit: afterwards every row must be the same, marks included.
    dlg.OKBtn->click();
    EXPECT_EQ(Scripted().Messages(), QStringList());
  });
  EXPECT_EQ(Rows(rows), before);
  open([&](TSysCurrencyDlg &dlg) {
    type(dlg, 2, "EUR", "Euro zone");
    type(dlg, 1, "GBP", "2");
    Scripted().AnswerMessage(mrYes);
    dlg.OKBtn->click();
  });
  const QStringList after = Rows(rows);
  ASSERT_EQ(after.size(), before.size());
  for (int i = 0; i < after.size(); ++i) {
    // The code is the first field of the row.
    const QString code = after[i].section(QLatin1Char('|'), 0, 0);
    if (code != QLatin1String("EUR") && code != QLatin1String("GBP")) {
      EXPECT_EQ(after[i], before[i]) << "an unchanged currency is not written";
    }
  }
  // The condition on 77 picks the rows the dialog wrote, and both must be among them. A double
  // keeps about 17 significant digits, so EUR's 38-digit factor can come out unharmed only if the
  // value was not passed through one. GBP shows the two side by side: the typed 2 and the
  // alternate factor with every decimal.
  EXPECT_EQ(
      Rows("select CURRENCY_CODE, CONVERSION_FACTOR, ALTERNATE_CONVERSION_FACTOR, DESCRIPTION from "
           "CURRENCY_TYPE where CURRENCY_CODE in ('EUR', 'GBP') and MODIFIED_BY <> 77 order by 1"),
      QStringList({"EUR|12345678901234567890.123456789012345678|1.0000000000000000000000000000000000001|Euro "
                   "zone",
                   "GBP|2|1.0000000000000000000000000000000000001|Pounds Sterling"}));
}

// The status bar tells the last change of a shown currency, also after a save of one: the first
// currency by code (CAD) is hidden, and no save of the dialog touches it.
TEST_F(CurrenciesTest, TheLastModifiedLineTellsTheLastChangeOfAShownCurrency)
{
  // The hidden CAD gets the later time, March against GBP's February, so taking the latest of all
  // rows would show the wrong one.
  exec("update CURRENCY_TYPE set TIMESTAMP = to_date('2026-03-01 08:00:00', 'YYYY-MM-DD HH24:MI:SS'), MODIFIED_BY = 1 "
       "where CURRENCY_CODE = 'CAD'");
  exec("update CURRENCY_TYPE set TIMESTAMP = to_date('2026-02-01 09:15:00', 'YYYY-MM-DD HH24:MI:SS'), MODIFIED_BY = 1 "
       "where CURRENCY_CODE = 'GBP'");
  // Later than both times set above, so after the save this has to be the newest.
  const QDateTime saved(QDate(2026, 4, 2), QTime(14, 5, 6));
  open([&](TSysCurrencyDlg &dlg) {
    EXPECT_EQ(dlg.StatusBar->SimpleText(), LastModifiedAtText(QDateTime(QDate(2026, 2, 1), QTime(9, 15)), 1))
        << "GBP's, the latest of the shown currencies";
    // Fixes the session's clock, so the time the save writes is known exactly.
    MainDM->MainSession->SetClock([saved] { return saved; });
    type(dlg, 2, "EUR", "Euro zone");
    dlg.OKBtn->click();
    EXPECT_EQ(Scripted().Messages(), QStringList());
    EXPECT_EQ(dlg.StatusBar->SimpleText(), LastModifiedAtText(saved, MainDM->UserId)) << "the save's";
  });
  // A newly opened dialog shows the same line, so the time and the user were stored and not merely
  // displayed.
  open([&](TSysCurrencyDlg &dlg) {
    EXPECT_EQ(dlg.StatusBar->SimpleText(), LastModifiedAtText(saved, MainDM->UserId));
  });
}
