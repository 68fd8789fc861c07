/*
 * Drives the library hours dialog as a user would, from the tree node through the cell editors and
 * buttons to Save, then compares the stored rows. The checks that need the dialog run in a
 * callback passed to open(); what was stored is queried mostly after it returns. Weekdays are
 * numbered from 0 for Sunday, and periods are stored as dates in January 1970: the first week runs
 * from Sunday the 4th to Saturday the 10th, the second from the 11th. Closed dates appear in the
 * test of the writing user.
 */
#include "calendar/CircLibHoursDlg.h"
#include "calendar/ClosedDatesForm.h"
#include "components/DruxCurrencyEdit.h"
#include "components/EditLinks.h"
#include "core/DialogRegistry.h"
#include "core/DialogTexts.h"
#include "core/MainDataModule.h"
#include "core/NodeKeys.h"
#include "platform/ui/Actions.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/VirtualTree.h"
#include "tests/calendar/CalendarFixture.h"
#include "tests/support/db/FaultSweep.h"
#include "tests/support/db/TestDatabase.h"
#include "tests/support/dialogs/ListDriver.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

using testsupport::Scripted;

// Both texts are compared whole with what Save shows, and they tell apart the two checks a period
// can fail: its own ends, or its clash with another period.
const QString invalidHours =
    QStringLiteral("Please make sure that all of the close days/times occur after the opening days/times.");
const QString overlapHours = QStringLiteral("Please make sure that there are no overlapping time periods.");

// Helpers to open the dialog, edit its period rows and read back the rows of a category. The tree
// helpers take the tree as an argument, so they serve both the first and the second week.
class CircLibHoursDlgTest : public CalendarFixture {
protected:
  // Opens the category's dialog from its node under Library Hours; -1: Add on Library Hours.
  void open(int categoryId, const std::function<void(TCircLibHoursDlg &)> &drive)
  {
    // The category nodes lie under Library Hours, so that node is clicked before a category is
    // opened.
    click(NodeKey::CircLibraryHours);
    const bool isNew = categoryId == -1;
    isNew ? Add<TCircLibHoursDlg>(NodeKey::CircLibraryHours, {}, drive)
          : Open<TCircLibHoursDlg>(NodeKey::LibraryHoursCategoryRecord, QString::number(categoryId), drive);
  }

  // Reads the cell texts as displayed, for instance "Friday 8:00:00 AM - Saturday 2:00:00 AM", so
  // the formatting of day and time is checked as well.
  static QStringList shown(TVirtualStringTree *tree)
  {
    QStringList result;
    for (PVirtualNode node = tree->GetFirst(); node; node = tree->GetNextSibling(node))
      result << QStringLiteral("%1 %2 - %3 %4")
                    .arg(tree->GetText(node, 0), tree->GetText(node, 1), tree->GetText(node, 2),
                         tree->GetText(node, 3));
    return result;
  }

  // Gives null for an empty tree. Adding a period appends its row, which is why the helpers find
  // the new one here.
  static PVirtualNode last(TVirtualStringTree *tree)
  {
    PVirtualNode node = tree->GetFirst();
    while (node && tree->GetNextSibling(node))
      node = tree->GetNextSibling(node);
    return node;
  }

  // Edits the cells of a row through their editors: a weekday name and a time for each end.
  static void setPeriod(TVirtualStringTree *tree, PVirtualNode node, int openDay, QTime open, int closeDay,
                        QTime close)
  {
    // The combo index is the weekday number, in the order of DayNames(): 1 is Monday, 6 is
    // Saturday. A failed ASSERT leaves just the lambda, so the remaining cells are still
    // attempted.
    const auto day = [&](TColumnIndex column, int value) {
      ASSERT_TRUE(tree->EditNode(node, column));
      auto link = std::dynamic_pointer_cast<TComboEditLink>(tree->EditLink());
      ASSERT_TRUE(link);
      link->Combo()->setCurrentIndex(value);
      // Ends the edit and so takes the value into the row; cancelling instead would drop it.
      tree->EndEditNode();
    };
    const auto time = [&](TColumnIndex column, QTime value) {
      ASSERT_TRUE(tree->EditNode(node, column));
      auto link = std::dynamic_pointer_cast<TDateTimeEditLink>(tree->EditLink());
      ASSERT_TRUE(link);
      link->Picker()->setTime(value);
      tree->EndEditNode();
    };
    day(0, openDay);
    time(1, open);
    day(2, closeDay);
    time(3, close);
  }

  // Adds a period to the week through its Add button and sets it.
  static void addPeriod(TButton *add, TVirtualStringTree *tree, int openDay, QTime open, int closeDay,
                        QTime close)
  {
    add->click();
    // Add leaves the new row in edit mode on its open day. That edit is cancelled so setPeriod can
    // start with no editor open.
    if (tree->IsEditing())
      tree->CancelEditNode();
    setPeriod(tree, last(tree), openDay, open, closeDay, close);
  }

  QStringList hours(int categoryId)
  {
    return Rows(
        QStringLiteral("select OPEN_TIME, CLOSE_TIME from LIBRARY_HOURS where CATEGORY_ID = %1 order by "
                       "OPEN_TIME")
            .arg(categoryId));
  }

  QStringList category(int categoryId)
  {
    return Rows(QStringLiteral(
                    "select NAME, START_WEEK_DAY, USER_ID from LIBRARY_HOURS_CATEGORY where CATEGORY_ID = %1")
                    .arg(categoryId));
  }
};

TEST_F(CircLibHoursDlgTest, TwoWeeksOpenWithTheirStartWeekAndOneWeekHidesTheSecond)
{
  open(102, [&](TCircLibHoursDlg &dlg) {
    EXPECT_EQ(dlg.Caption(), "Library Hours - Semester Hours");
    EXPECT_EQ(dlg.NameEdit->text(), "Semester Hours");
    EXPECT_EQ(shown(dlg.HoursTree), QStringList({"Monday 8:00:00 AM - Monday 6:00:00 PM",
                                                 "Friday 8:00:00 AM - Saturday 2:00:00 AM"}));
    EXPECT_EQ(shown(dlg.SecondWeekHoursTree), QStringList({"Monday 8:00:00 AM - Monday 6:00:00 PM",
                                                           "Saturday 10:00:00 PM - Sunday 2:00:00 AM"}));
    EXPECT_FALSE(dlg.SecondWeekPanel->isHidden());
    EXPECT_FALSE(dlg.StartWeekDate->isHidden());
    EXPECT_EQ(dlg.StartWeekDate->date(), QDate(2026, 1, 4));
    // The second week is already shown, so the ways to add it are hidden; for the one-week
    // category below it is the other way round.
    EXPECT_FALSE(dlg.SecondWeekAction->isVisible());
    EXPECT_TRUE(dlg.SecondWeekBtn->isHidden());
  });
  open(101, [&](TCircLibHoursDlg &dlg) {
    EXPECT_EQ(shown(dlg.HoursTree).size(), 6);
    EXPECT_TRUE(dlg.SecondWeekPanel->isHidden());
    EXPECT_TRUE(dlg.StartWeekDate->isHidden());
    EXPECT_TRUE(dlg.SecondWeekAction->isVisible());
    EXPECT_FALSE(dlg.SecondWeekBtn->isHidden());
    EXPECT_EQ(dlg.DayNames(),
              QStringList({"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"}));
  });
}

TEST_F(CircLibHoursDlgTest, ANewCategoryIsCheckedBeforeItIsStoredInItsWeek)
{
  // Kept outside the callback, because the new category's rows are looked up by this id after the
  // dialog has closed.
  int id = 0;
  open(-1, [&](TCircLibHoursDlg &dlg) {
    id = dlg.Category()->GetId();
    EXPECT_EQ(dlg.Caption(), "Institution Specific Parameters - Library Hours");
    EXPECT_EQ(dlg.NameEdit->text(), "NEW");
    EXPECT_TRUE(dlg.SecondWeekPanel->isHidden());
    EXPECT_FALSE(dlg.DeleteBtn->isEnabled());

    // A new period runs from Sunday 0:00 to Sunday 0:00 and opens for editing on its open day.
    dlg.AddBtn->click();
    EXPECT_EQ(shown(dlg.HoursTree), QStringList({"Sunday 12:00:00 AM - Sunday 12:00:00 AM"}));
    EXPECT_TRUE(dlg.HoursTree->IsEditing());
    EXPECT_EQ(dlg.HoursTree->EditColumn(), 0);
    EXPECT_TRUE(dlg.DeleteBtn->isEnabled());
    // Opening and closing fall on the same moment, so the untouched new period is refused. The
    // answer must be queued before the click.
    Scripted().AnswerMessage(mrOk);
    dlg.SaveBtn->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({invalidHours}));
    Scripted().ClearRequests();
    EXPECT_TRUE(dlg.isVisible());

    // Saturday 22:00 to Sunday 2:00 closes on a smaller weekday number than it opens, yet it is
    // accepted as running over the end of the week.
    setPeriod(dlg.HoursTree, last(dlg.HoursTree), 6, QTime(22, 0), 0, QTime(2, 0));
    EXPECT_EQ(shown(dlg.HoursTree), QStringList({"Saturday 10:00:00 PM - Sunday 2:00:00 AM"}));
    // A second period lying inside the first.
    addPeriod(dlg.AddBtn, dlg.HoursTree, 0, QTime(0, 30), 0, QTime(1, 0));
    // Sunday 0:30 to 1:00 clashes with the Saturday period, which lasts until Sunday 2:00. The
    // overlap check has to follow a period past the week's end to find this.
    Scripted().AnswerMessage(mrOk);
    dlg.SaveBtn->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({overlapHours}));
    Scripted().ClearRequests();
    EXPECT_TRUE(category(id).isEmpty()) << "nothing is saved";

    // The selection is cleared first so that Delete acts on the last row alone.
    dlg.HoursTree->ClearSelection();
    dlg.HoursTree->SetSelected(last(dlg.HoursTree), true);
    dlg.DeleteBtn->click();
    EXPECT_EQ(shown(dlg.HoursTree).size(), 1);
    EXPECT_TRUE(dlg.HoursTree->Selected(dlg.HoursTree->GetFirst())) << "the row before is selected";
    dlg.NameEdit->setText("Late Hours");
    // setText does not emit editingFinished as leaving the field would, so the signal is sent by
    // hand.
    emit dlg.NameEdit->editingFinished();
    dlg.SaveBtn->click();
    EXPECT_TRUE(Scripted().Messages().isEmpty());
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(category(id), QStringList({"Late Hours|NULL|1"}));
  // The closing time lies before the opening time in the stored row: Saturday is 10 January 1970,
  // and the Sunday after it is stored as 4 January, the first day of the same week.
  EXPECT_EQ(hours(id), QStringList({"1970-01-10 22:00:00|1970-01-04 02:00:00"}));
}

TEST_F(CircLibHoursDlgTest, TheSecondWeekStartsOnASundayAndIsStoredWithTheFirst)
{
  open(101, [&](TCircLibHoursDlg &dlg) {
    dlg.SecondWeekBtn->click();
    EXPECT_FALSE(dlg.SecondWeekPanel->isHidden());
    EXPECT_FALSE(dlg.StartWeekDate->isHidden());
    EXPECT_TRUE(dlg.SecondWeekBtn->isHidden());
    EXPECT_EQ(dlg.StartWeekDate->date().dayOfWeek(), Qt::Sunday) << "today's week";
    // Selecting a date in code does not emit clicked, so both lines are needed to act like a mouse
    // click. Wednesday 11 March moves back to Sunday 8 March.
    dlg.StartWeekDate->calendarWidget()->setSelectedDate(QDate(2026, 3, 11)); // a Wednesday
    emit dlg.StartWeekDate->calendarWidget()->clicked(QDate(2026, 3, 11));
    EXPECT_EQ(dlg.StartWeekDate->date(), QDate(2026, 3, 8));
    // Monday 10:00 to 12:00 lies inside Monday 8:00 to 18:00, so the first Save is refused. Moving
    // the second period to Tuesday below removes the clash.
    addPeriod(dlg.SecondWeekAddBtn, dlg.SecondWeekHoursTree, 1, QTime(10, 0), 1, QTime(12, 0));
    addPeriod(dlg.SecondWeekAddBtn, dlg.SecondWeekHoursTree, 1, QTime(8, 0), 1, QTime(18, 0));
    Scripted().AnswerMessage(mrOk);
    dlg.SaveBtn->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({overlapHours}));
    Scripted().ClearRequests();
    setPeriod(dlg.SecondWeekHoursTree, last(dlg.SecondWeekHoursTree), 2, QTime(8, 0), 2, QTime(18, 0));
    dlg.NameEdit->setText("Alternating Hours");
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(category(101), QStringList({"Alternating Hours|2026-03-08 00:00:00|1"}));
  const QStringList stored = hours(101);
  // Six periods of the first week plus two new ones. Sorted by opening time, the new ones start at
  // index 6, on Monday 12 and Tuesday 13 January, seven days after the same weekdays of the first
  // week.
  ASSERT_EQ(stored.size(), 8);
  EXPECT_EQ(stored.mid(6), QStringList({"1970-01-12 10:00:00|1970-01-12 12:00:00",
                                        "1970-01-13 08:00:00|1970-01-13 18:00:00"}));
  EXPECT_EQ(findNode(NodeKey::LibraryHoursCategoryRecord, "101")->Text(), "Alternating Hours")
      << "the node takes the new name";
}

TEST_F(CircLibHoursDlgTest, AnEmptySecondWeekStoresNoStartWeek)
{
  open(102, [&](TCircLibHoursDlg &dlg) {
    // A valid Sunday is set on purpose: it must still be dropped on saving, because no period of
    // the second week is left to need it.
    dlg.StartWeekDate->setDate(QDate(2026, 9, 6));
    // Each pass deletes the row that is first at that moment, so two passes empty the two-row
    // list.
    for (int i = 0; i < 2; ++i) {
      dlg.SecondWeekHoursTree->SetSelected(dlg.SecondWeekHoursTree->GetFirst(), true);
      dlg.SecondWeekDeleteBtn->click();
    }
    EXPECT_TRUE(shown(dlg.SecondWeekHoursTree).isEmpty());
    EXPECT_FALSE(dlg.SecondWeekDeleteBtn->isEnabled());
    dlg.SaveBtn->click();
  });
  EXPECT_EQ(category(102), QStringList({"Semester Hours|NULL|1"}));
  EXPECT_EQ(hours(102).size(), 2);
}

TEST_F(CircLibHoursDlgTest, AFailedSaveKeepsTheDialogOpenAndStoresNothingOfIt)
{
  testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
    reconnectToFreshDatabase();
    open(102, [&](TCircLibHoursDlg &dlg) {
      dlg.NameEdit->setText("Exam Hours");
      // Both weeks and the name are changed, so a save that stopped halfway would leave a trace in
      // more than one place.
      addPeriod(dlg.AddBtn, dlg.HoursTree, 3, QTime(9, 0), 3, QTime(17, 0));
      addPeriod(dlg.SecondWeekAddBtn, dlg.SecondWeekHoursTree, 3, QTime(9, 0), 3, QTime(12, 0));
      testsupport::SaveUnderFault(point, FPath, [&] { dlg.SaveBtn->click(); });
      Scripted().ClearRequests();
      // Number 0 is the round without a fault, in which the save goes through. In the others the
      // dialog must keep the edits, here two stored periods plus the added one.
      if (point.Number) {
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(shown(dlg.HoursTree).size(), 3) << "the edits stay";
        EXPECT_EQ(dlg.NameEdit->text(), "Exam Hours");
      }
    });
  });
}

// Another workstation renames the category or deletes one of its periods while the dialog is open:
// Save writes nothing and tells it, the dialog shows the category as stored, and the next Save of
// the user's change keeps the other workstation's.
TEST_F(CircLibHoursDlgTest, ACategoryChangedElsewhereStopsTheSaveAndTheDialogShowsItAsStored)
{
  // One case changes the category's own row, the other just a period belonging to it. Both have to
  // be noticed, so watching the category row alone would not be enough.
  const struct {
    const char *elsewhere;
    QString name;           // shown after the refusal
    QStringList secondWeek; // shown after the refusal
  } cases[] = {
      {"update LIBRARY_HOURS_CATEGORY set NAME = 'Term Hours' where CATEGORY_ID = 102",
       "Term Hours",
       {"Monday 8:00:00 AM - Monday 6:00:00 PM", "Saturday 10:00:00 PM - Sunday 2:00:00 AM"}},
      {"delete from LIBRARY_HOURS where CATEGORY_ID = 102 and OPEN_TIME = (select max(OPEN_TIME) from "
       "LIBRARY_HOURS where CATEGORY_ID = 102)",
       "Semester Hours",
       {"Monday 8:00:00 AM - Monday 6:00:00 PM"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.elsewhere);
    reconnectToFreshDatabase();
    open(102, [&](TCircLibHoursDlg &dlg) {
      addPeriod(dlg.AddBtn, dlg.HoursTree, 3, QTime(9, 0), 3, QTime(17, 0));
      // The change is stored after the dialog has loaded the category and the user has edited it,
      // so Save meets data that differs from what was loaded.
      exec(c.elsewhere);
      testsupport::ExpectChangedElsewhereRefusal(FPath, dlg.SaveBtn);
      ASSERT_TRUE(dlg.isVisible());
      EXPECT_EQ(dlg.NameEdit->text(), c.name);
      // Two rows, not three: the refusal reloads the category and drops the period the user had
      // added. That is why it is added again before the next Save.
      EXPECT_EQ(shown(dlg.HoursTree).size(), 2);
      EXPECT_EQ(shown(dlg.SecondWeekHoursTree), c.secondWeek);
      Scripted().ClearRequests();
      addPeriod(dlg.AddBtn, dlg.HoursTree, 3, QTime(9, 0), 3, QTime(17, 0));
      dlg.SaveBtn->click();
      EXPECT_EQ(Scripted().Messages(), QStringList()) << "the next save goes through";
      EXPECT_FALSE(dlg.isVisible());
    });
    EXPECT_EQ(category(102).value(0).section(u'|', 0, 0), c.name);
    // Two first-week periods and the added one make 3. The second week adds 2 after the rename,
    // giving 5, or 1 after the deletion, giving 4.
    EXPECT_EQ(hours(102).size(), 3 + c.secondWeek.size()) << "the other workstation's change stays";
    Scripted().ClearRequests();
  }
}

// Another workstation deletes the category while the dialog is open: Save writes nothing and tells
// it, and the dialog shows that nothing is left to save.
TEST_F(CircLibHoursDlgTest, ACategoryDeletedElsewhereStopsTheSaveAndLeavesNothingToSave)
{
  open(102, [&](TCircLibHoursDlg &dlg) {
    addPeriod(dlg.AddBtn, dlg.HoursTree, 3, QTime(9, 0), 3, QTime(17, 0));
    // Rows that refer to the category are deleted before the category itself.
    exec("delete from CALENDAR_LIBRARY_HOURS where CATEGORY_ID = 102");
    exec("delete from LIBRARY_HOURS where CATEGORY_ID = 102");
    exec("delete from LIBRARY_HOURS_CATEGORY where CATEGORY_ID = 102");
    testsupport::ExpectChangedElsewhereRefusal(FPath, dlg.SaveBtn);
    ASSERT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.NameEdit->text(), "");
    EXPECT_EQ(shown(dlg.HoursTree), QStringList());
    // With the category gone, Save is disabled, so the dialog can't store it anew under the old
    // id.
    EXPECT_FALSE(dlg.SaveBtn->isEnabled());
  });
  EXPECT_EQ(category(102), QStringList());
  EXPECT_EQ(hours(102), QStringList());
}

// The category dialogs write as the user their context names, not as the one logged on.
TEST_F(CircLibHoursDlgTest, TheCategoryDialogsWriteAsTheUserOfTheirContext)
{
  const struct {
    TFormClass formClass;
    QString key;
    const char *save;
    const char *writer;
  } cases[] = {
      {FormClassOf<TCircLibHoursDlg>(), NodeKey::LibraryHoursCategoryRecord, "SaveBtn",
       "select USER_ID from LIBRARY_HOURS_CATEGORY where CATEGORY_ID = 102"},
      {FormClassOf<TClosedDatesForm>(), NodeKey::ClosedDateCategoryRecord, "OKBtn",
       "select USER_ID from CLOSED_DATE_CATEGORY where CATEGORY_ID = 102"},
  };
  // If the logged-on user were 7 as well, the test could not tell whose id was written.
  ASSERT_NE(MainDM->UserId, 7);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.key.toStdString());
    TDialogContext context;
    context.NodeKey = c.key;
    context.NodeId = QStringLiteral("102");
    context.UserId = 7;
    // The dialog is created straight from a context instead of through open(), since the context
    // is where the user id is set. The unique_ptr destroys it at the end of the round.
    std::unique_ptr<TForm> dialog(Form->CreateDialog(c.formClass, context));
    ASSERT_TRUE(dialog);
    auto *save = dialog->findChild<TButton *>(c.save);
    ASSERT_TRUE(save);
    // Nothing has been edited, yet Save still writes the user id to the category's row.
    save->click();
    EXPECT_TRUE(Scripted().Messages().isEmpty());
    EXPECT_EQ(Rows(c.writer), QStringList({"7"}));
  }
}
} // namespace

// A start date typed as a person types it is taken whole and moved to its Sunday when the typing
// ends.
TEST_F(CircLibHoursDlgTest, ATypedStartDateMovesToItsSundayWhenTheTypingEnds)
{
  open(101, [&](TCircLibHoursDlg &dlg) {
    dlg.SecondWeekBtn->click();
    ui::TDateEdit *date = dlg.StartWeekDate;
    date->setFocus();
    date->selectAll();
    // The keys pass through unfinished dates on the way. Moving to a Sunday after each key would
    // change the text under the typist, so the move has to wait for Return: Monday 15 March 2027
    // then becomes Sunday the 14th.
    QTest::keyClicks(date, "3/15/2027");
    QTest::keyClick(date, Qt::Key_Return);
    EXPECT_EQ(date->date(), QDate(2027, 3, 14));
  });
}
