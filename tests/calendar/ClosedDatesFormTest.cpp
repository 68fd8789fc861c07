/*
 * Drives the closed dates dialog from its tree node to OK or Cancel and compares what it shows
 * with what is stored. Each test hands open a function that works on the displayed form and checks
 * the screen; the checks of the stored rows mostly follow once the dialog is gone. Two tests
 * change the same category by SQL while the dialog is open, to see the save refused and the form
 * reloaded. The last one repeats a save under a series of faults.
 */
#include "calendar/ClosedDatesForm.h"
#include "core/DialogTexts.h"
#include "core/MainDataModule.h"
#include "core/NodeKeys.h"
#include "platform/ui/Components.h"
#include "platform/ui/MonthCalendar.h"
#include "platform/ui/VirtualTree.h"
#include "tests/calendar/CalendarFixture.h"
#include "tests/support/db/FaultSweep.h"
#include "tests/support/db/TestDatabase.h"
#include "tests/support/dialogs/ListDriver.h"

#include <gtest/gtest.h>

namespace {

using testsupport::Scripted;

class ClosedDatesFormTest : public CalendarFixture {
protected:
  // Opens the category's dialog from its node under Closed Dates; -1: Add on Closed Dates.
  void open(int categoryId, const std::function<void(TClosedDatesForm &)> &drive)
  {
    // The category nodes lie under Closed Dates, so that node is clicked before one of them is
    // looked up by id.
    click(NodeKey::CircClosedDates);
    const bool isNew = categoryId == -1;
    isNew ? Add<TClosedDatesForm>(NodeKey::CircClosedDates, {}, drive)
          : Open<TClosedDatesForm>(NodeKey::ClosedDateCategoryRecord, QString::number(categoryId), drive);
  }

  // Walks the rows in display order, so the result follows the current sorting. The day comes
  // first and contains no space, which lets a caller cut it off at the first one.
  static QStringList shown(TClosedDatesForm &form)
  {
    QStringList result;
    for (PVirtualNode node = form.DateTree->GetFirst(); node; node = form.DateTree->GetNextSibling(node))
      result << form.DateTree->GetText(node, 0) + u' ' + form.DateTree->GetText(node, 1);
    return result;
  }

  // Indexes are zero-based positions in the current display; after a sort the same index means
  // another day. SetSelected adds to the selection, hence the clearing first.
  static void select(TClosedDatesForm &form, std::initializer_list<int> indexes)
  {
    form.DateTree->ClearSelection();
    for (int index : indexes)
      form.DateTree->SetSelected(testsupport::TListDriver(form.DateTree).Node(index), true);
  }

  QStringList days(int categoryId)
  {
    return Rows(QStringLiteral("select DATE_CLOSED, NAME from CLOSED_DATE where CATEGORY_ID = %1 order by "
                               "DATE_CLOSED, NAME")
                    .arg(categoryId));
  }
};

TEST_F(ClosedDatesFormTest, ACategoryNodeOpensItsDaysAndLastChange)
{
  click(NodeKey::CircClosedDates);
  ASSERT_TRUE(findNode(NodeKey::ClosedDateCategoryRecord, "102"));
  EXPECT_EQ(findNode(NodeKey::ClosedDateCategoryRecord, "102")->Text(), "Summer Closing");
  open(101, [&](TClosedDatesForm &form) {
    EXPECT_EQ(form.Caption(), "Library Closed Dates");
    EXPECT_EQ(form.NameEdit->text(), "Public Holidays");
    EXPECT_EQ(shown(form),
              QStringList({"1/1/2026 New Year's Day", "12/25/2026 Christmas Day", "12/26/2026 boxing day"}));
    EXPECT_EQ(form.StatusBar->SimpleText(), "Last modified at 1/15/2026 10:30:00 AM by Demo Administrator");
    EXPECT_EQ(form.MonthCalendar->Date(), QDate::currentDate());
    EXPECT_FALSE(form.AddButton->isEnabled()) << "no definition yet";
    EXPECT_FALSE(form.DeleteButton->isEnabled()) << "no row selected";
    EXPECT_TRUE(form.OKBtn->isEnabled());
    form.NameEdit->clear();
    EXPECT_FALSE(form.OKBtn->isEnabled());
  });
}

TEST_F(ClosedDatesFormTest, ANewCategoryTakesARangeOfDaysAndOkStoresIt)
{
  // A new category has its id as soon as the dialog opens; it is kept here because the queries run
  // after the form has closed.
  int id = 0;
  open(-1, [&](TClosedDatesForm &form) {
    id = form.Category()->GetId();
    EXPECT_EQ(form.NameEdit->text(), "NEW");
    // The time is the moment of creation and cannot be predicted, so only the text around it is
    // compared.
    EXPECT_TRUE(form.StatusBar->SimpleText().startsWith("Last modified at "));
    EXPECT_TRUE(form.StatusBar->SimpleText().endsWith(" by Demo Administrator"));
    EXPECT_TRUE(shown(form).isEmpty());

    // The range is given backwards, from 7 to 3 March. Add still has to produce five ascending
    // days with both ends included.
    form.MonthCalendar->SetSelection(QDate(2026, 3, 7), QDate(2026, 3, 3));
    form.NewDefinitionEdit->setText("Spring break");
    ASSERT_TRUE(form.AddButton->isEnabled());
    form.AddButton->click();
    EXPECT_EQ(shown(form),
              QStringList({"3/3/2026 Spring break", "3/4/2026 Spring break", "3/5/2026 Spring break",
                           "3/6/2026 Spring break", "3/7/2026 Spring break"}));
    EXPECT_EQ(form.NewDefinitionEdit->text(), "Spring break") << "the definition stays";
    // A day already listed is added again; Enter in the definition adds as well.
    form.MonthCalendar->SetDate(QDate(2026, 3, 5));
    form.NewDefinitionEdit->setText("Staff day");
    emit form.NewDefinitionEdit->returnPressed();
    EXPECT_EQ(shown(form).size(), 6);
    // New days go to the end of the list, so 5 March stands after 7 March until a header is
    // clicked.
    EXPECT_EQ(shown(form).last(), "3/5/2026 Staff day");

    form.NameEdit->setText("Spring");
    // QLineEdit emits editingFinished on Enter or loss of focus, not on setText, so it is emitted
    // by hand here.
    emit form.NameEdit->editingFinished();
    form.OKBtn->click();
    EXPECT_FALSE(form.isVisible());
  });
  EXPECT_EQ(Rows(QStringLiteral(
                     "select NAME, USER_ID, INSTITUTION_ID from CLOSED_DATE_CATEGORY where CATEGORY_ID = %1")
                     .arg(id)),
            QStringList({"Spring|1|1"}));
  // The query sorts by day and then name, so the two entries of 5 March come together, "Spring
  // break" before "Staff day", whatever the order in the dialog.
  EXPECT_EQ(days(id), QStringList({"2026-03-03 00:00:00|Spring break", "2026-03-04 00:00:00|Spring break",
                                   "2026-03-05 00:00:00|Spring break", "2026-03-05 00:00:00|Staff day",
                                   "2026-03-06 00:00:00|Spring break", "2026-03-07 00:00:00|Spring break"}));
}

TEST_F(ClosedDatesFormTest, SortsByEitherColumnAndDeletesTheSelectedDays)
{
  open(101, [&](TClosedDatesForm &form) {
    form.MonthCalendar->SetDate(QDate(2026, 1, 2));
    form.NewDefinitionEdit->setText("Boxing Day");
    form.AddButton->click();
    // Definitions compare without regard to case: equal ones keep their order.
    form.DateTree->OnHeaderClick(1, Qt::LeftButton, {});
    // "boxing day" was listed before the added "Boxing Day" and stays there. A case-sensitive
    // comparison would put the capital first and swap the two.
    EXPECT_EQ(shown(form), QStringList({"12/26/2026 boxing day", "1/2/2026 Boxing Day",
                                        "12/25/2026 Christmas Day", "1/1/2026 New Year's Day"}));
    // The first click on another column sorts it ascending; the second click on the same column
    // reverses it.
    form.DateTree->OnHeaderClick(0, Qt::LeftButton, {});
    EXPECT_EQ(shown(form).first(), "1/1/2026 New Year's Day");
    form.DateTree->OnHeaderClick(0, Qt::LeftButton, {});
    EXPECT_EQ(shown(form), QStringList({"12/26/2026 boxing day", "12/25/2026 Christmas Day",
                                        "1/2/2026 Boxing Day", "1/1/2026 New Year's Day"}));

    // In the descending order just checked, rows 1 and 2 are Christmas Day and the Boxing Day
    // added on 2 January.
    select(form, {1, 2});
    ASSERT_TRUE(form.DeleteButton->isEnabled());
    form.DeleteButton->click();
    EXPECT_EQ(shown(form), QStringList({"12/26/2026 boxing day", "1/1/2026 New Year's Day"}));
    // No row is selected after the deletion, which turns the button off again.
    EXPECT_FALSE(form.DeleteButton->isEnabled());
    form.OKBtn->click();
  });
  // The day added and deleted in the same session never reaches the table, and the descending
  // display does not matter to the query.
  EXPECT_EQ(days(101), QStringList({"2026-01-01 00:00:00|New Year's Day", "2026-12-26 00:00:00|boxing day"}));
}

TEST_F(ClosedDatesFormTest, CancelStoresNothing)
{
  // Taken before the dialog opens, so creating the category counts as well as the cancelled edits.
  const QString before = testsupport::DatabaseContents(FPath);
  open(-1, [&](TClosedDatesForm &form) {
    form.NewDefinitionEdit->setText("Closed");
    form.AddButton->click();
    form.CancelBtn->click();
  });
  EXPECT_EQ(testsupport::DatabaseContents(FPath), before);
  EXPECT_FALSE(MainDM->MainSession->InTransaction());
}

// Another workstation renames the category, renames one of its days or deletes one while the dialog
// is open: OK writes nothing and tells it, the dialog shows the category as stored, and the next OK
// of the user's change keeps the other workstation's.
TEST_F(ClosedDatesFormTest, ACategoryChangedElsewhereStopsTheSaveAndTheDialogShowsItAsStored)
{
  // One case changes the category row, one changes a day and one removes a day, so a save that
  // compared only the category row would miss the last two. None of the statements sets TIMESTAMP
  // or USER_ID, as a save by the dialog does.
  const struct {
    const char *elsewhere;
    QString name;      // shown after the refusal
    QStringList shown; // the days shown after the refusal
  } cases[] = {
      {"update CLOSED_DATE_CATEGORY set NAME = 'Bank Holidays' where CATEGORY_ID = 101",
       "Bank Holidays",
       {"1/1/2026 New Year's Day", "12/25/2026 Christmas Day", "12/26/2026 boxing day"}},
      {"update CLOSED_DATE set NAME = 'Boxing Day' where CATEGORY_ID = 101 and NAME = 'boxing day'",
       "Public Holidays",
       {"1/1/2026 New Year's Day", "12/25/2026 Christmas Day", "12/26/2026 Boxing Day"}},
      {"delete from CLOSED_DATE where CATEGORY_ID = 101 and NAME = 'Christmas Day'",
       "Public Holidays",
       {"1/1/2026 New Year's Day", "12/26/2026 boxing day"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.elsewhere);
    // The case before left its own change and four Easter days behind, so each case starts from
    // fresh data.
    reconnectToFreshDatabase();
    open(101, [&](TClosedDatesForm &form) {
      // Needed twice: the refused save reloads the form and drops the unsaved days. 3 to 6 April
      // makes four entries.
      const auto addEaster = [&] {
        form.MonthCalendar->SetSelection(QDate(2026, 4, 3), QDate(2026, 4, 6));
        form.NewDefinitionEdit->setText("Easter");
        form.AddButton->click();
      };
      addEaster();
      // Must run after the form has loaded; done earlier, the dialog would simply open with the
      // changed data.
      exec(c.elsewhere);
      testsupport::ExpectChangedElsewhereRefusal(FPath, form.OKBtn);
      ASSERT_TRUE(form.isVisible());
      EXPECT_EQ(form.NameEdit->text(), c.name);
      // The expected lists hold no Easter days, so this also shows that the unsaved additions are
      // gone.
      EXPECT_EQ(shown(form), c.shown);
      // Forgets the refusal, so that the empty message list below speaks for the second OK alone.
      Scripted().ClearRequests();
      addEaster();
      form.OKBtn->click();
      EXPECT_EQ(Scripted().Messages(), QStringList()) << "the next save goes through";
      EXPECT_FALSE(form.isVisible());
    });
    EXPECT_EQ(Rows("select NAME from CLOSED_DATE_CATEGORY where CATEGORY_ID = 101"), QStringList{c.name});
    QStringList stored;
    // Cuts off the day and keeps all that follows: "1/1/2026 New Year's Day" becomes "New Year's
    // Day". The cases list their days by date, which matches the query's order.
    for (const QString &day : c.shown)
      stored << day.section(u' ', 1);
    EXPECT_EQ(
        Rows(
            "select NAME from CLOSED_DATE where CATEGORY_ID = 101 and NAME <> 'Easter' order by DATE_CLOSED"),
        stored);
    // Four, not eight: the days of the refused attempt were not stored with those of the second.
    EXPECT_EQ(Rows("select count(*) from CLOSED_DATE where CATEGORY_ID = 101 and NAME = 'Easter'"),
              QStringList{"4"});
    Scripted().ClearRequests();
  }
}

// Another workstation deletes the category while the dialog is open: OK writes nothing and tells
// it, and the dialog shows that nothing is left to save.
TEST_F(ClosedDatesFormTest, ACategoryDeletedElsewhereStopsTheSaveAndLeavesNothingToSave)
{
  open(101, [&](TClosedDatesForm &form) {
    form.MonthCalendar->SetSelection(QDate(2026, 4, 3), QDate(2026, 4, 6));
    form.NewDefinitionEdit->setText("Easter");
    form.AddButton->click();
    // The days refer to the category by CATEGORY_ID, so they are deleted before its row.
    exec("delete from CLOSED_DATE where CATEGORY_ID = 101");
    exec("delete from CLOSED_DATE_CATEGORY where CATEGORY_ID = 101");
    testsupport::ExpectChangedElsewhereRefusal(FPath, form.OKBtn);
    ASSERT_TRUE(form.isVisible());
    EXPECT_EQ(form.NameEdit->text(), "");
    EXPECT_EQ(shown(form), QStringList());
    // OK is off because the name is empty, the same rule the first test checks by clearing the
    // field.
    EXPECT_FALSE(form.OKBtn->isEnabled());
  });
  // The refused save must not bring the deleted category back with the Easter days.
  EXPECT_EQ(Rows("select count(*) from CLOSED_DATE_CATEGORY where CATEGORY_ID = 101"), QStringList{"0"});
  EXPECT_EQ(Rows("select count(*) from CLOSED_DATE where CATEGORY_ID = 101"), QStringList{"0"});
}

TEST_F(ClosedDatesFormTest, AFailedOkKeepsTheDialogOpenAndTheDatabaseWhole)
{
  // The function runs once for each fault point. Number 0 is the run without a fault, which has to
  // save and close the dialog; in the others the save fails.
  testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
    reconnectToFreshDatabase();
    open(101, [&](TClosedDatesForm &form) {
      form.NameEdit->setText("Holidays");
      form.MonthCalendar->SetSelection(QDate(2026, 4, 3), QDate(2026, 4, 6));
      form.NewDefinitionEdit->setText("Easter");
      form.AddButton->click();
      // Only the click is handed over, so opening and editing happen outside the call that brings
      // the fault.
      testsupport::SaveUnderFault(point, FPath, [&] { form.OKBtn->click(); });
      Scripted().ClearRequests();
      if (point.Number) {
        EXPECT_TRUE(form.isVisible()) << "the dialog stays open";
        // Three stored days plus four Easter days: unlike a refusal for a change made elsewhere, a
        // failed save does not reload the form.
        EXPECT_EQ(shown(form).size(), 7) << "with the edits";
      } else {
        EXPECT_FALSE(form.isVisible());
      }
    });
  });
}

} // namespace
