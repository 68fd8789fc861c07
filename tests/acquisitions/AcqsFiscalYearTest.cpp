/*
 * Drives the fiscal years dialog through its own controls on a demo database and compares the
 * messages told, the rows shown and the rows stored with what is expected. Where a test needs
 * another starting state it runs SQL before opening; the fixture then hands the open dialog to a
 * lambda, and stored rows are read back once that has returned. Message boxes are answered from a
 * shared script, so an answer has to be queued before the click that raises the message, and
 * recorded messages pile up until they are cleared. The last test needs no dialog and queries the
 * lookup classes for fiscal years directly.
 */
#include "acquisitions/AcqsFiscalYear.h"
#include "acquisitions/FiscalYears.h"
#include "core/DialogTexts.h"
#include "core/MainDataModule.h"
#include "core/NodeKeys.h"
#include "platform/oracle/Session.h"
#include "platform/rtl/Beep.h"
#include "platform/rtl/DateUtils.h"
#include "platform/ui/Actions.h"
#include "platform/ui/Components.h"
#include "platform/ui/Forms.h"
#include "platform/ui/VirtualTree.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QAction>
#include <QDate>
#include <gtest/gtest.h>

namespace {

using testsupport::Scripted;
using testsupport::TListDriver;

// Positions in the tree, counted from 0. The same numbers read the shown text through TListDriver
// and write through SetCell, so they have to follow the dialog's column order.
enum { disabledColumn, nameColumn, beginColumn, endColumn, alternateNameColumn };

// The messages are compared character for character: the two spaces before "this" here and in the
// tax and fee texts, and the blank ending accountText and currentText, belong to the expected
// text.
const QString distributionText = QStringLiteral(
    "This fiscal year is in use by a distribution group. You must remove or reassign all distribution "
    "groups using  this fiscal year before deleting or disabling it.");
const QString taxText =
    QStringLiteral("This fiscal year is in use by a tax. You must remove or reassign all taxes "
                   "using  this fiscal year before deleting or disabling it.");
const QString feeText =
    QStringLiteral("This fiscal year is in use by a fee. You must remove or reassign all fees "
                   "using  this fiscal year before deleting or disabling it.");
const QString accountText =
    QStringLiteral("This fiscal year is in use by an account and cannot be deleted or disabled. ");
const QString currentText =
    QStringLiteral("This fiscal year is set as the current fiscal year. You must set another "
                   "fiscal year before deleting or disabling it. ");
// Told for a disabled year and also when no year is selected at all.
const QString notDisabledText = QStringLiteral("Please select a fiscal year that has not been disabled");

// The demo institution has 2025 (disabled, its accounts disabled), 2026 (current; a header fee is
// charged to its account Serials) and 2027 (no accounts), in that order.
class AcqsFiscalYearTest : public TDemoMainWindowTest {
protected:
  void SetUp() override { connectAdmin(); }

  // The lambda may end with the dialog still open, as after a refused save. A value needed after
  // closing has to be captured by reference, as drawn is further down.
  void open(const std::function<void(TAcqsFiscalYearDlg &)> &drive)
  {
    Open<TAcqsFiscalYearDlg>(NodeKey::AcqFiscalYear, NodeKey::AcqFiscalYear, drive);
  }

  // A snapshot for comparing before and after: one string per year, its columns joined by '|',
  // ordered by id so that two calls line up. MODIFIED_BY is not in it, so a change of that column
  // alone would not show.
  QStringList years() const
  {
    return Rows("select FISCAL_YEAR_ID, FISCAL_YEAR, BEGIN_DATE, END_DATE, IS_CURRENT, IS_DISABLED, "
                "ALTERNATE_NAME from FISCAL_YEAR order by FISCAL_YEAR_ID");
  }

  // Rows are positions in the tree, not ids: row 2 is 2027, whose FISCAL_YEAR_ID is 3.
  static void select(TAcqsFiscalYearDlg &dlg, int row) { TListDriver(dlg.FiscalTree).Select({row}); }
  // This toggles rather than sets, so on a ticked year it unticks. The dialog may refuse the
  // change, which is why tests look at ticked() afterwards.
  static void tick(TAcqsFiscalYearDlg &dlg, int row)
  {
    dlg.FiscalTree->ToggleCheck(TListDriver(dlg.FiscalTree).Node(row));
  }
  static bool ticked(TAcqsFiscalYearDlg &dlg, int row)
  {
    return dlg.FiscalTree->CheckState(TListDriver(dlg.FiscalTree).Node(row)) == csCheckedNormal;
  }
  // QStringList::value gives an empty string for a row that does not exist, so a missing year
  // fails the comparison instead of stopping the program.
  static QString cell(TAcqsFiscalYearDlg &dlg, int row, int column)
  {
    return TListDriver(dlg.FiscalTree).Column(column).value(row);
  }
  // Expected dates go through the same DateToStr as the program's, so that no test spells out a
  // date format.
  static QString shortDate(int year, int month, int day) { return DateToStr(EncodeDate(year, month, day)); }
};

TEST_F(AcqsFiscalYearTest, TheNodeOpensTheInstitutionsYearsTheCurrentOneInBold)
{
  // A year of institution 2 that is current as well: a list not limited to the user's institution
  // would show it as a fourth name.
  exec("insert into FISCAL_YEAR (FISCAL_YEAR_ID, INSTITUTION_ID, FISCAL_YEAR, IS_CURRENT) values (50, 2, "
       "'Other', 1)");
  open([&](TAcqsFiscalYearDlg &dlg) {
    EXPECT_EQ(dlg.Caption(), "Fiscal Years");
    const TListDriver grid(dlg.FiscalTree);
    EXPECT_EQ(grid.Column(nameColumn), QStringList({"2025", "2026", "2027"}));
    EXPECT_EQ(cell(dlg, 1, beginColumn), shortDate(2026, 1, 1));
    EXPECT_EQ(cell(dlg, 1, endColumn), shortDate(2026, 12, 31));
    EXPECT_EQ(cell(dlg, 1, alternateNameColumn), "FY 26");
    EXPECT_TRUE(ticked(dlg, 0));
    EXPECT_FALSE(ticked(dlg, 1));
    EXPECT_TRUE(dlg.FiscalYears->Bold(dlg.FiscalYears->Row(1)));
    EXPECT_FALSE(dlg.FiscalYears->Bold(dlg.FiscalYears->Row(2)));
    EXPECT_TRUE(dlg.StatusBar->SimpleText().startsWith("Last modified at "));
  });
}

TEST_F(AcqsFiscalYearTest, AnInstitutionWithoutYearsIsNotSetAndCannotSaveWithoutACurrentYear)
{
  // Rows that point to accounts go first, then the accounts, then the years, so that no delete
  // leaves a row referring to one already gone.
  exec("delete from INVOICE_FEE_TYPE");
  exec("delete from INVOICE_TAX_TYPE");
  exec("delete from DISTRIBUTION_GROUP_ACCOUNT");
  exec("delete from FUND_ACCOUNT");
  exec("delete from FISCAL_YEAR");
  open([](TAcqsFiscalYearDlg &dlg) {
    EXPECT_EQ(dlg.FiscalYears->RowCount(), 0);
    EXPECT_EQ(dlg.StatusBar->SimpleText(), DialogText::NotSet);
    Scripted().AnswerMessage(mrOk);
    dlg.SaveButton->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({"One fiscal year must be set as the current year."}));
    EXPECT_TRUE(dlg.isVisible());
  });
}

// Deleting and ticking Disabled check the same uses in the same order: the first that applies is
// told and the year stays as it was.
TEST_F(AcqsFiscalYearTest, DeleteAndDisableAreRefusedWithTheFirstUseInOrder)
{
  // Each setup leaves the later uses of 2026 in force, so the text told proves the order. In the
  // first case account 22 (Adult Books) joins a group, while the fee on Serials, the enabled
  // accounts and the current flag all still apply, yet only the group is named. The last two cases
  // take uses away until the next one down is reached.
  const struct {
    const char *name;
    QStringList setup;
    int row;
    QString told;
  } cases[] = {
      {"distribution group before the fee",
       {"insert into DISTRIBUTION_GROUP_ACCOUNT (GROUP_ID, INTERNAL_ACCT_ID, PERCENT) values (1, 22, 100)"},
       1,
       distributionText},
      {"tax before the fee",
       {"insert into INVOICE_TAX_TYPE (TAX_ID, INSTITUTION_ID, TAX_NAME, DELETED, INTERNAL_ACCT_ID) "
        "values (1, 1, 'VAT', 0, 22)"},
       1,
       taxText},
      {"fee before the accounts", {}, 1, feeText},
      {"a deleted fee does not count", {"update INVOICE_FEE_TYPE set DELETED = 1"}, 1, accountText},
      {"a disabled account does not count, the current year does",
       {"update INVOICE_FEE_TYPE set INTERNAL_ACCT_ID = null", "update FUND_ACCOUNT set ENABLED_FLAG = 0"},
       1,
       currentText},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // Without a fresh database the group row of the first case would stay and be the first use
    // found in the cases after it.
    reconnectToFreshDatabase();
    for (const QString &sql : c.setup)
      exec(sql);
    // Taken after the setup, so that a difference at the end can come only from the dialog.
    const QStringList before = years();
    open([&](TAcqsFiscalYearDlg &dlg) {
      Scripted().AnswerMessage(mrOk);
      select(dlg, c.row);
      dlg.DeleteButton->click();
      Scripted().AnswerMessage(mrOk);
      tick(dlg, c.row);
      // One text from Delete and one from the tick; both are still recorded because nothing was
      // cleared between them.
      EXPECT_EQ(Scripted().Messages(), QStringList({c.told, c.told}));
      EXPECT_EQ(Scripted().Requests(testsupport::Request::Message)[0].type, mtError);
      EXPECT_EQ(TListDriver(dlg.FiscalTree).Column(nameColumn), QStringList({"2025", "2026", "2027"}));
      EXPECT_FALSE(ticked(dlg, c.row));
      // Saving after the two refusals must change nothing: a delete or a tick left pending would
      // show up in the comparison with before.
      dlg.SaveButton->click();
      EXPECT_FALSE(dlg.isVisible());
      Scripted().ClearRequests();
    });
    EXPECT_EQ(years(), before);
  }
}

TEST_F(AcqsFiscalYearTest, ADisabledYearIsNotDeletedNorMadeCurrentAndUntickingIsAlwaysAllowed)
{
  open([](TAcqsFiscalYearDlg &dlg) {
    // Delete on the disabled 2025 does nothing and says nothing, whereas making it the current
    // year is answered with a message.
    select(dlg, 0);
    dlg.DeleteButton->click();
    EXPECT_TRUE(Scripted().Messages().isEmpty());
    EXPECT_EQ(dlg.FiscalYears->RowCount(), 3);
    Scripted().AnswerMessage(mrOk);
    dlg.SetAsCurrentFiscalYearMenuItem->trigger();
    EXPECT_EQ(Scripted().Messages(), QStringList({notDisabledText}));
    tick(dlg, 0);
    EXPECT_FALSE(ticked(dlg, 0));
    // 2027 has no accounts and is not current, so none of the uses applies and the tick stays.
    tick(dlg, 2);
    EXPECT_TRUE(ticked(dlg, 2));
    dlg.SaveButton->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(Rows("select FISCAL_YEAR, IS_DISABLED, MODIFIED_BY from FISCAL_YEAR order by 1"),
            QStringList({"2025|0|1", "2026|0|1", "2027|1|1"}));
}

TEST_F(AcqsFiscalYearTest, SetAsCurrentWithoutASelectedYearIsTold)
{
  open([](TAcqsFiscalYearDlg &dlg) {
    dlg.FiscalTree->ClearSelection();
    Scripted().AnswerMessage(mrOk);
    dlg.SetAsCurrentFiscalYearMenuItem->trigger();
    EXPECT_EQ(Scripted().Messages(), QStringList({notDisabledText}));
  });
}

TEST_F(AcqsFiscalYearTest, SetAsCurrentMakesTheSelectedYearTheOnlyCurrentOne)
{
  open([](TAcqsFiscalYearDlg &dlg) {
    select(dlg, 2);
    dlg.SetAsCurrentFiscalYearMenuItem->trigger();
    // The mark moves at once, before Save. The old year has to lose it here, because Save itself
    // accepts several current years.
    EXPECT_FALSE(dlg.FiscalYears->Bold(dlg.FiscalYears->Row(1)));
    EXPECT_TRUE(dlg.FiscalYears->Bold(dlg.FiscalYears->Row(2)));
    dlg.SaveButton->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(Rows("select FISCAL_YEAR, IS_CURRENT from FISCAL_YEAR order by 1"),
            QStringList({"2025|0", "2026|0", "2027|1"}));
}

TEST_F(AcqsFiscalYearTest, DeleteWaitsForSaveAndCancelUndoesIt)
{
  open([](TAcqsFiscalYearDlg &dlg) {
    select(dlg, 2);
    dlg.DeleteButton->click();
    EXPECT_EQ(TListDriver(dlg.FiscalTree).Column(nameColumn), QStringList({"2025", "2026"}));
    Scripted().AnswerMessage(mrYes); // exit without saving
    dlg.CancelButton->click();
  });
  EXPECT_EQ(years().size(), 3);
  // Delete runs its statement when clicked and leaves it uncommitted until Save. Cancel therefore
  // has to end the transaction too, or the session would go on holding the delete.
  EXPECT_FALSE(MainDM->MainSession->InTransaction());
  open([](TAcqsFiscalYearDlg &dlg) {
    select(dlg, 2);
    dlg.DeleteButton->click();
    dlg.SaveButton->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(Rows("select FISCAL_YEAR from FISCAL_YEAR order by 1"), QStringList({"2025", "2026"}));
}

TEST_F(AcqsFiscalYearTest, AYearOtherRowsStillReferToIsToldAndStays)
{
  // Enabling comes first because Delete ignores a disabled year. The checks count enabled accounts
  // only, but 2025's disabled accounts still refer to it, so here it is the delete statement
  // itself that fails.
  open([](TAcqsFiscalYearDlg &dlg) {
    // 2025 passes the checks once enabled: its accounts are disabled.
    tick(dlg, 0);
    select(dlg, 0);
    Scripted().AnswerMessage(mrOk);
    dlg.DeleteButton->click();
    EXPECT_EQ(
        Scripted().Messages(),
        QStringList({"The selected fiscal year is in use by the system. Before you can delete it, there must "
                     "be no other parameter values that refer to it."}));
    EXPECT_EQ(dlg.FiscalYears->RowCount(), 3);
  });
}

TEST_F(AcqsFiscalYearTest, AnyOtherFailedDeleteIsToldWithItsReasonAndTheYearStays)
{
  open([](TAcqsFiscalYearDlg &dlg) {
    select(dlg, 2);
    // The four counts run first; the delete is the fifth statement.
    MainDM->MainSession->ResetExecutionCount();
    // The count restarts just above, so 5 is reached by the delete. If the checks gain or lose a
    // query, this number has to change with them.
    MainDM->MainSession->InjectFault(5, 1);
    Scripted().AnswerMessage(mrOk);
    dlg.DeleteButton->click();
    // Cleared before the lambda ends, so that nothing run later, such as closing the dialog or
    // reading the years, meets the fault.
    MainDM->MainSession->InjectFault(0, 0);
    // A delete that fails for a reason other than rows still referring to the year gets this
    // general text instead of the one about use by the system.
    EXPECT_EQ(Scripted().Messages(), QStringList{"The database was not updated"});
    EXPECT_EQ(dlg.FiscalYears->RowCount(), 3);
  });
  EXPECT_EQ(years().size(), 3);
}

TEST_F(AcqsFiscalYearTest, SaveRefusesAnEndBeforeItsBeginAndPassesEqualDatesAndSeveralCurrentYears)
{
  // Every case begins 2027 on 2 January, so an end of 1 January is refused and one of 2 January
  // passes. An empty told means that the save must go through.
  const struct {
    const char *name;
    QString end;
    bool secondCurrent;
    QStringList told;
  } cases[] = {
      {"one day earlier",
       shortDate(2027, 1, 1),
       false,
       {"There exists at least one fiscal year in which the Begin Date  occurs after the End Date."}},
      {"equal dates", shortDate(2027, 1, 2), false, {}},
      {"two current years", shortDate(2027, 12, 31), true, {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    reconnectToFreshDatabase();
    if (c.secondCurrent)
      exec("update FISCAL_YEAR set IS_CURRENT = 1 where FISCAL_YEAR_ID = 3");
    open([&](TAcqsFiscalYearDlg &dlg) {
      dlg.FiscalYears->SetCell(2, beginColumn, shortDate(2027, 1, 2));
      dlg.FiscalYears->SetCell(2, endColumn, c.end);
      if (!c.told.isEmpty())
        Scripted().AnswerMessage(mrOk);
      dlg.SaveButton->click();
      EXPECT_EQ(Scripted().Messages(), c.told);
      // The dialog stays open exactly when a message was expected.
      EXPECT_EQ(dlg.isVisible(), !c.told.isEmpty());
      Scripted().ClearRequests();
    });
  }
  // Read after the loop, so this is the last case's database: 2026 and 2027 are both stored as
  // current.
  EXPECT_EQ(Rows("select IS_CURRENT from FISCAL_YEAR order by 1"), QStringList({"0", "1", "1"}));
}

TEST_F(AcqsFiscalYearTest, ANewYearIsThisYearTodayAndIsStoredWithAFreshIdAndANameOfThirtyCharacters)
{
  int drawn = 0;
  open([&](TAcqsFiscalYearDlg &dlg) {
    dlg.AddButton->click();
    ASSERT_EQ(dlg.FiscalYears->RowCount(), 4);
    // The new year comes after the three of the demo, at row 3, and has an id before it is saved.
    drawn = dlg.FiscalYears->Row(3).Fields.value("FISCAL_YEAR_ID").toInt();
    const QDate today = QDate::currentDate();
    EXPECT_EQ(cell(dlg, 3, nameColumn), QString::number(today.year()));
    EXPECT_EQ(cell(dlg, 3, beginColumn), shortDate(today.year(), today.month(), today.day()));
    EXPECT_EQ(cell(dlg, 3, endColumn), cell(dlg, 3, beginColumn));
    EXPECT_FALSE(ticked(dlg, 3));
    dlg.FiscalYears->SetCell(3, nameColumn, "Next");
    // 31 characters are given: 29 times a, then b and c. The cell keeps 30, so only the c is lost.
    dlg.FiscalYears->SetCell(3, alternateNameColumn, QString(29, u'a') + "bc");
    EXPECT_EQ(cell(dlg, 3, alternateNameColumn), QString(29, u'a') + "b");
    dlg.SaveButton->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  const QStringList stored =
      Rows("select FISCAL_YEAR_ID, ALTERNATE_NAME, IS_CURRENT, MODIFIED_BY from FISCAL_YEAR "
           "where FISCAL_YEAR = 'Next'");
  // Stops the test here if the row is missing, since stored[0] is read next.
  ASSERT_EQ(stored.size(), 1);
  // Save stores the year under a newer id than the one the row got from Add.
  EXPECT_GT(stored[0].section('|', 0, 0).toInt(), drawn);
  EXPECT_EQ(stored[0].section('|', 1), QString(29, u'a') + "b|0|1");
}

TEST_F(AcqsFiscalYearTest, AFailedSaveIsUndoneToldAndKeepsTheYears)
{
  testsupport::SweepListSave<TAcqsFiscalYearDlg>(
      FPath, {.OpenFresh =
                  [&](const std::function<void(TAcqsFiscalYearDlg &)> &drive) {
                    // A run may store its edits, so each starts from the demo's three years again.
                    reconnectToFreshDatabase();
                    open(drive);
                  },
              .Edit =
                  [](TAcqsFiscalYearDlg &dlg) {
                    select(dlg, 2);
                    dlg.DeleteButton->click();
                    dlg.FiscalYears->SetCell(1, alternateNameColumn, "Budget");
                    dlg.AddButton->click();
                    // With 2027 deleted two years remain, so the one just added is row 2.
                    dlg.FiscalYears->SetCell(2, nameColumn, "2028");
                  },
              .Save = [](TAcqsFiscalYearDlg &dlg) { dlg.SaveButton->click(); },
              .After =
                  [](TAcqsFiscalYearDlg &dlg, const testsupport::TFaultPoint &point) {
                    // A run without a fault point has no failure to check, and error 3113,
                    // Oracle's lost connection, is left out of these checks.
                    if (!point.Number || point.ErrorCode == 3113)
                      return;
                    EXPECT_EQ(Scripted().Messages(), QStringList({DialogText::SaveFailed}));
                    EXPECT_TRUE(dlg.isVisible());
                    // 2027 is listed again because the failed save also undoes its delete, while
                    // the added 2028 and the edited alternate name stay for another try.
                    EXPECT_EQ(TListDriver(dlg.FiscalTree).Column(nameColumn),
                              QStringList({"2025", "2026", "2027", "2028"}));
                    EXPECT_EQ(cell(dlg, 1, alternateNameColumn), "Budget");
                  }});
}

TEST_F(AcqsFiscalYearTest, TheLookupsOfferEnabledYearsWithAccountsAndTheirLeafAccounts)
{
  // Gives 2027 an enabled account so that it qualifies; 2024, added next, is enabled but stays
  // without one.
  exec("insert into FUND_ACCOUNT (INTERNAL_ACCT_ID, ACCOUNT_NAME, FISCAL_YEAR_ID, ENABLED_FLAG) "
       "values (30, 'Other', 3, 1)");
  exec("insert into FISCAL_YEAR (FISCAL_YEAR_ID, INSTITUTION_ID, FISCAL_YEAR, IS_DISABLED) values (4, 1, "
       "'2024', 0)");
  const TFiscalYearManager manager(MainDM->MainSession, 1);
  QStringList names;
  for (const TFiscalYear &year : manager.GetFiscalYears())
    names << year.GetName();
  EXPECT_EQ(names, QStringList({"2026", "2027"})) << "2025 is disabled, 2024 has no accounts";
  const TFiscalYear *year = manager.FindByName("2026");
  ASSERT_NE(year, nullptr);
  QStringList accounts;
  for (const TFiscalYearAccount &account : year->Accounts())
    accounts << QStringLiteral("%1 %2").arg(account.InternalAcctId).arg(account.AccountName);
  // Sorted by name regardless of case, not by id: "children's books" (21) comes between Adult
  // Books (22) and Reserve (24). Finding by name does heed case, as "serials" shows.
  EXPECT_EQ(accounts, QStringList({"22 Adult Books", "21 children's books", "24 Reserve", "23 Serials"}));
  EXPECT_EQ(year->FindAccountByName("serials"), nullptr);
  EXPECT_EQ(year->FindAccountById(23)->AccountName, "Serials");
  EXPECT_EQ(year->FindAccountById(20), nullptr) << "a parent account is no leaf";
  EXPECT_EQ(manager.FindById(3)->GetName(), "2027");
  EXPECT_EQ(manager.FindById(1), nullptr);
  // Without a year the id reads -1, a plain number and not an empty value.
  EXPECT_EQ(TFiscalYear(MainDM->MainSession, std::nullopt).GetId(), -1);

  // Unlike the manager above, this one lists all four years, the disabled 2025 and the empty 2024
  // included.
  const TFiscalYearRecordManager records(MainDM->MainSession, 1, 1);
  EXPECT_EQ(records.GetFiscalYears().size(), 4u);
  EXPECT_EQ(records.FindByName("2025")->FiscalYearId, 1);
  EXPECT_EQ(records.FindByName("fy"), nullptr);
  EXPECT_EQ(records.FindById(2)->FiscalYear, "2026");
  EXPECT_EQ(records.FindById(99), nullptr);
}

} // namespace
