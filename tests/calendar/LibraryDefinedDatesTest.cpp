/*
 * Checks library defined dates: ranges of days with a due day and time, grouped into categories
 * that belong to a library. Most tests open the dialog from the circulation tree, edit cells
 * through their in-place editors, save, and compare the rows of LIBRARY_DEFINED_DATE. The open
 * helper loads the tree first, because the category nodes hang under their library. The last test
 * works on the category and date managers directly, without the dialog.
 */
#include "calendar/LibraryDefinedDate.h"
#include "calendar/LibraryDefinedDatesForm.h"
#include "components/DruxCurrencyEdit.h"
#include "components/EditLinks.h"
#include "core/MainDataModule.h"
#include "core/NodeKeys.h"
#include "foundation/StdTypedList.h"
#include "platform/oracle/OracleError.h"
#include "platform/ui/Components.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/VirtualTree.h"
#include "tests/calendar/CalendarFixture.h"
#include "tests/support/db/FaultSweep.h"
#include "tests/support/dialogs/ListDriver.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QListWidget>
#include <gtest/gtest.h>

namespace {

using testsupport::Scripted;
using testsupport::TListDriver;

// Both texts are compared with the whole message, so a change of wording in the dialog has to be
// repeated here.
const QString overlapText = QStringLiteral("Please correct the dates so that there is no overlap.");
const QString endBeforeBeginText = QStringLiteral("End Date must occur on or after the Begin Date");

// The demo's Central Library (10000) has the categories 101 Semester Loans (5 Jan - 31 May due
// 15 June 17:00, 1 Sep - 18 Dec due 11 January 17:00) and 102 Summer Loans.
class LibraryDefinedDatesTest : public CalendarFixture {
protected:
  // Lists the libraries under Library Defined Dates and the categories of the Central Library.
  void loadTree()
  {
    click(NodeKey::CircLibraryDefinedDates);
    TTreeNode *library = findNode(NodeKey::CircLibraryDateLibrary, "10000");
    ASSERT_TRUE(library);
    // The library has to be selected before the click handler is called, since the handler
    // receives only the tree and not the node.
    Form->CirculationTree->SetSelected(library);
    Form->TreeViewClick(Form->CirculationTree);
  }

  // Opens the category from its node; -1: Add on the Central Library.
  void open(int categoryId, const std::function<void(TLibraryDefinedDatesForm &)> &drive)
  {
    loadTree();
    categoryId == -1 ? Add<TLibraryDefinedDatesForm>(NodeKey::CircLibraryDateLibrary, "10000", drive)
                     : Open<TLibraryDefinedDatesForm>(NodeKey::CircLibraryDateCategory,
                                                      QString::number(categoryId), drive);
  }

  // Reads the captions as the tree holds them, without reloading. Called after a dialog has
  // closed, it shows whether the save updated the tree. A missing library gives an empty list.
  QStringList categoryNodes()
  {
    QStringList result;
    TTreeNode *library = findNode(NodeKey::CircLibraryDateLibrary, "10000");
    for (int i = 0; library && i < library->Count(); ++i)
      result << library->Item(i)->Text();
    return result;
  }

  // Looks the row up by position on each use, so an index stays usable after rows were added or
  // deleted, though it may then mean another range.
  static PVirtualNode node(TLibraryDefinedDatesForm &form, int index)
  {
    return TListDriver(form.DateTree).Node(index);
  }

  // Picks a day (or, in the due time column, a time) in the row's cell.
  static void pick(TLibraryDefinedDatesForm &form, int index, int column, const QDateTime &value)
  {
    // The edit link belongs to the cell being edited, so it is fetched only after EditNode has
    // succeeded.
    ASSERT_TRUE(form.DateTree->EditNode(node(form, index), column));
    auto *link = dynamic_cast<TDateTimeEditLink *>(form.DateTree->EditLink().get());
    ASSERT_TRUE(link);
    // One link class serves both kinds of cell. With a date editor only the day of the value is
    // used; the due time column has none, and its picker takes the whole value.
    if (link->DateEdit())
      link->DateEdit()->setDate(value.date());
    else
      link->Picker()->setDateTime(value);
    // Ends the edit and keeps the value, where CancelEditNode would drop it.
    form.DateTree->EndEditNode();
  }

  // DUE_DATE holds the due day and time in one value. The user comes last, so a row ending in "|1"
  // was stamped by user 1.
  QStringList dates(int categoryId)
  {
    return Rows(
        QStringLiteral("select BEGIN_DATE, END_DATE, DUE_DATE, USER_ID from LIBRARY_DEFINED_DATE where "
                       "CATEGORY_ID = %1 order by BEGIN_DATE")
            .arg(categoryId));
  }

  static QDateTime at(int year, int month, int day, int hour = 0, int minute = 0)
  {
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
  }
};

TEST_F(LibraryDefinedDatesTest, TheTreeListsTheLibrariesAndTheirCategoriesAndACategoryOpensItsRanges)
{
  open(101, [&](TLibraryDefinedDatesForm &form) {
    EXPECT_EQ(form.Caption(), "Library Defined Dates");
    EXPECT_EQ(form.NameEdit->text(), "Semester Loans");
    // Four columns from three stored values: the due date 2026-06-15 17:00:00 is split into
    // "6/15/2026" and "5:00:00 PM".
    EXPECT_EQ(TListDriver(form.DateTree).Rows(4), QStringList({"1/5/2026|5/31/2026|6/15/2026|5:00:00 PM",
                                                               "9/1/2026|12/18/2026|1/11/2027|5:00:00 PM"}));
    EXPECT_EQ(form.StatusBar->SimpleText(), "Last modified at 1/15/2026 12:00:00 PM by Demo Administrator");
    EXPECT_TRUE(form.SaveButton->isEnabled());
    EXPECT_FALSE(form.DeleteButton->isEnabled());
  });
  EXPECT_EQ(categoryNodes(), QStringList({"Semester Loans", "Summer Loans"}));
}

TEST_F(LibraryDefinedDatesTest, RangesThatShareADayOrEndBeforeTheyBeginAreRefused)
{
  // An empty Message marks a pair of ranges that has to be accepted.
  struct TCase {
    const char *Name;
    QDate FirstBegin, FirstEnd, SecondBegin, SecondEnd;
    QString Message;
  };
  // Both ends belong to a range. 1 March and 2 March lie side by side, while ranges meeting on 10
  // March share that day and overlap.
  const std::vector<TCase> cases{
      {"one-day ranges side by side", {2026, 3, 1}, {2026, 3, 1}, {2026, 3, 2}, {2026, 3, 2}, {}},
      {"the second begins on the first's last day",
       {2026, 3, 1},
       {2026, 3, 10},
       {2026, 3, 10},
       {2026, 3, 20},
       overlapText},
      {"the second lies inside the first",
       {2026, 3, 1},
       {2026, 3, 31},
       {2026, 3, 5},
       {2026, 3, 6},
       overlapText},
      {"the second ends the day before it begins",
       {2026, 3, 1},
       {2026, 3, 10},
       {2026, 4, 2},
       {2026, 4, 1},
       endBeforeBeginText},
  };
  open(101, [&](TLibraryDefinedDatesForm &form) {
    for (const TCase &c : cases) {
      SCOPED_TRACE(c.Name);
      Scripted().ClearRequests();
      // All four dates are set in each case, so nothing is left over from the one before. In
      // between, a row may be invalid: from the first case to the second, the second row runs from
      // 10 to 2 March until its end is picked. The check comes only with ValidateDates.
      pick(form, 0, 0, c.FirstBegin.startOfDay());
      pick(form, 0, 1, c.FirstEnd.startOfDay());
      pick(form, 1, 0, c.SecondBegin.startOfDay());
      pick(form, 1, 1, c.SecondEnd.startOfDay());
      // An answer is queued only where a message is expected, so that none is left over for a
      // later one.
      if (!c.Message.isEmpty())
        Scripted().AnswerMessage(mrOk);
      EXPECT_EQ(form.ValidateDates(), c.Message.isEmpty());
      EXPECT_EQ(Scripted().Messages(), c.Message.isEmpty() ? QStringList() : QStringList{c.Message});
    }
    // A refused save leaves the dialog open and writes nothing.
    Scripted().AnswerMessage(mrOk);
    // The form still holds the last case, a range from 2 April to 1 April, so this click has to be
    // refused.
    form.SaveButton->click();
    EXPECT_TRUE(form.isVisible());
  });
  EXPECT_EQ(dates(101).size(), 2);
  EXPECT_EQ(dates(101).front(), "2026-01-05 00:00:00|2026-05-31 00:00:00|2026-06-15 17:00:00|1");
}

TEST_F(LibraryDefinedDatesTest, SavingWritesTheDueDayAndTimeAsOneValueAndRestampsEveryRow)
{
  // Gives all rows another user first, so a 1 after the save proves that the row was stamped
  // again, even the one left unedited.
  exec("update LIBRARY_DEFINED_DATE set USER_ID = 2");
  open(101, [&](TLibraryDefinedDatesForm &form) {
    pick(form, 1, 2, at(2027, 1, 15));
    // Only the time of this value may be stored: 9:30 joins the day picked above as 2027-01-15
    // 09:30, and the year 2000 must not appear.
    pick(form, 1, 3, at(2000, 1, 1, 9, 30));
    form.NameEdit->setText("Semester Loans 2026");
    form.SaveButton->click();
    EXPECT_FALSE(form.isVisible());
  });
  EXPECT_EQ(dates(101), QStringList({"2026-01-05 00:00:00|2026-05-31 00:00:00|2026-06-15 17:00:00|1",
                                     "2026-09-01 00:00:00|2026-12-18 00:00:00|2027-01-15 09:30:00|1"}));
  EXPECT_EQ(Rows("select count(*) from LIBRARY_DEFINED_DATE where CATEGORY_ID = 101 and TIMESTAMP > "
                 "TO_DATE('2026-01-16', 'YYYY-MM-DD')"),
            QStringList{"2"});
  // The new name stands in the tree without loading it again.
  EXPECT_EQ(categoryNodes(), QStringList({"Semester Loans 2026", "Summer Loans"}));
  // Reading back takes the stored value apart again: GetDueDate gives 15 January at midnight, and
  // GetDueTime carries the 9:30.
  const IListPtr reread = TLibraryDateManagerFactory::CreateManager(MainDM->UserId)->LoadDates(101);
  const ILibraryDefinedDatePtr second = ItemAs<ILibraryDefinedDate>(reread->IteratorAt(1));
  EXPECT_EQ(TDateTimeToQDateTime(second->GetDueDate()), at(2027, 1, 15));
  EXPECT_EQ(TDateTimeToQDateTime(second->GetDueTime()).time(), QTime(9, 30));
}

// The ranges are of whole days: a new row is offered as today to today and stored so, and a range
// stored with a time of day (by another program) overlaps one picked on the same day.
TEST_F(LibraryDefinedDatesTest, RangesAreOfferedStoredAndComparedAsWholeDays)
{
  exec("insert into LIBRARY_DEFINED_DATE (CATEGORY_ID, BEGIN_DATE, END_DATE, DUE_DATE, TIMESTAMP, USER_ID) "
       "values (102, TO_DATE('2026-03-10 08:00:00', 'YYYY-MM-DD HH24:MI:SS'), TO_DATE('2026-03-10 08:00:00', "
       "'YYYY-MM-DD HH24:MI:SS'), TO_DATE('2026-03-17 17:00:00', 'YYYY-MM-DD HH24:MI:SS'), sysdate, 1)");
  const QString today = QDate::currentDate().toString(Qt::ISODate);
  int id = 0;
  open(-1, [&](TLibraryDefinedDatesForm &form) {
    id = form.CategoryId();
    form.NameEdit->setText("Exam Loans");
    form.AddButton->click();
    // Add opens an editor in the new row. Cancelling it leaves the row in place with the values it
    // was offered with.
    form.DateTree->CancelEditNode();
    form.SaveButton->click();
    EXPECT_FALSE(form.isVisible());
  });
  // Begin and end are today at midnight; the due time offered is one minute before the day ends.
  EXPECT_EQ(dates(id), QStringList{today + " 00:00:00|" + today + " 00:00:00|" + today + " 23:59:00|1"});

  open(102, [&](TLibraryDefinedDatesForm &form) {
    // The count before adding is the zero-based index of the row that Add appends.
    const int added = form.Dates()->Count();
    form.AddButton->click();
    form.DateTree->CancelEditNode();
    // Picked as midnight, while the stored range runs from 08:00 to 08:00 that day. Compared with
    // their times, the new range would end eight hours before the other begins and pass as free.
    pick(form, added, 0, at(2026, 3, 10));
    pick(form, added, 1, at(2026, 3, 10));
    Scripted().AnswerMessage(mrOk);
    EXPECT_FALSE(form.ValidateDates());
    EXPECT_EQ(Scripted().Messages(), QStringList{overlapText});
  });
}

// A range another workstation adds while the dialog is open: Save writes nothing and tells it, the
// dialog shows the ranges as stored, and the next Save keeps the added range.
TEST_F(LibraryDefinedDatesTest, ARangeAddedElsewhereStopsTheSaveAndIsShownAsStored)
{
  open(101, [&](TLibraryDefinedDatesForm &form) {
    form.NameEdit->setText("Semester Loans 2026");
    // July lies between the two semester ranges, which end on 31 May and begin on 1 September, so
    // the later save is not stopped by the overlap check.
    exec("insert into LIBRARY_DEFINED_DATE (CATEGORY_ID, BEGIN_DATE, END_DATE, DUE_DATE, TIMESTAMP, USER_ID) "
         "values (101, TO_DATE('2026-07-01', 'YYYY-MM-DD'), TO_DATE('2026-07-31', 'YYYY-MM-DD'), "
         "TO_DATE('2026-08-10', 'YYYY-MM-DD'), sysdate, 2)");
    testsupport::ExpectChangedElsewhereRefusal(FPath, form.SaveButton);
    ASSERT_TRUE(form.isVisible());
    // Two ranges from the demo data and the one just inserted.
    EXPECT_EQ(form.Dates()->Count(), 3) << "shown as stored";
    Scripted().ClearRequests();
    // Entered again so that the second save carries the user's change, whatever the reload did to
    // the field.
    form.NameEdit->setText("Semester Loans 2026");
    form.SaveButton->click();
    EXPECT_EQ(Scripted().Messages(), QStringList()) << "the next save goes through";
  });
  EXPECT_EQ(dates(101).size(), 3) << "the added range stays";
  EXPECT_EQ(Rows("select NAME from LIBRARY_DATE_CATEGORY where CATEGORY_ID = 101"),
            QStringList{"Semester Loans 2026"});
}

TEST_F(LibraryDefinedDatesTest, ANewCategoryNeedsANameAndTakesItsRangesWithIt)
{
  int id = 0;
  open(-1, [&](TLibraryDefinedDatesForm &form) {
    id = form.CategoryId();
    EXPECT_GT(id, 0);
    EXPECT_TRUE(form.NameEdit->text().isEmpty());
    // Save stays off until the category has a name.
    EXPECT_FALSE(form.SaveButton->isEnabled());
    // Nothing has been saved yet, so there is no last change to show.
    EXPECT_TRUE(form.StatusBar->SimpleText().isEmpty());
    form.NameEdit->setText("Exam Loans");
    EXPECT_TRUE(form.SaveButton->isEnabled());
    // Each Add has to put the editor into the first column of the new row. Delete being enabled
    // afterwards means that the row is selected.
    for (int i = 0; i < 2; ++i) {
      form.AddButton->click();
      EXPECT_EQ(form.DateTree->EditedNode(), node(form, i));
      EXPECT_EQ(form.DateTree->EditColumn(), 0);
      form.DateTree->CancelEditNode();
      EXPECT_TRUE(form.DeleteButton->isEnabled());
    }
    EXPECT_EQ(form.DateTree->GetText(node(form, 1), 3), "11:59:00 PM");
    // Two rows of today overlap; the first goes and the one after it is selected.
    form.DateTree->ClearSelection();
    form.DateTree->SetSelected(node(form, 0), true);
    form.DeleteButton->click();
    EXPECT_EQ(form.Dates()->Count(), 1);
    // The former second row has moved up to index 0 and taken over the selection.
    EXPECT_EQ(form.DateTree->GetFirstSelected(), node(form, 0));
    // The due time is not picked, so the 23:59 from adding the row is kept and stored with 21
    // July.
    pick(form, 0, 0, at(2026, 7, 1));
    pick(form, 0, 1, at(2026, 7, 14));
    pick(form, 0, 2, at(2026, 7, 21));
    form.SaveButton->click();
    EXPECT_FALSE(form.isVisible());
  });
  // The library comes from the node on which Add was used.
  EXPECT_EQ(Rows(QStringLiteral("select LOCATION_ID, NAME from LIBRARY_DATE_CATEGORY where CATEGORY_ID = %1")
                     .arg(id)),
            QStringList{"10000|Exam Loans"});
  EXPECT_EQ(dates(id), QStringList{"2026-07-01 00:00:00|2026-07-14 00:00:00|2026-07-21 23:59:00|1"});
  // The new node stands first, in its alphabetical place, and not at the end.
  EXPECT_EQ(categoryNodes(), QStringList({"Exam Loans", "Semester Loans", "Summer Loans"}));
}

TEST_F(LibraryDefinedDatesTest, AFailedSaveKeepsTheCategoryAndItsRangesAsTheyWere)
{
  // Number 0 is the run without a fault, the only one in which the dialog may close.
  testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
    reconnectToFreshDatabase();
    open(101, [&](TLibraryDefinedDatesForm &form) {
      // The name and a range are both changed, so the save has something to write for the category
      // as well as for its dates.
      form.NameEdit->setText("Renamed");
      pick(form, 0, 2, at(2026, 6, 20));
      testsupport::SaveUnderFault(point, FPath, [&] { form.SaveButton->click(); });
      Scripted().ClearRequests();
      EXPECT_EQ(form.isVisible(), point.Number != 0);
      if (point.Number) {
        EXPECT_EQ(form.DateTree->GetText(node(form, 0), 2), "6/20/2026") << "the edit stays";
      }
    });
  });
}

TEST_F(LibraryDefinedDatesTest, TheCategoryManagerListsSavesAndRefusesToDeleteACategoryWithRanges)
{
  const ILibraryDateCategoryManagerPtr manager = TLibraryDateCategoryManagerFactory::CreateManager();
  // A library without categories gives an empty list; an unknown category gives an empty pointer.
  EXPECT_EQ(manager->GetCategories(20000)->Count(), 0);
  EXPECT_FALSE(manager->GetCategory(999));
  // The id is given at once, but the category can be read by it only after SaveCategory.
  const ILibraryDateCategoryPtr category = manager->NewCategory(20000, "Branch Loans");
  EXPECT_FALSE(manager->GetCategory(category->GetId())) << "nothing is written before the save";
  manager->SaveCategory(category);
  const IListPtr list = TStdTypedListFactory::CreateList<ILibraryDefinedDate>();
  // The numbers are TDateTime values, days counted from 30 December 1899: 46150 is 8 May 2026,
  // 46151 the 9th and 46160 the 18th. The due time 0.5 is half a day, so the stored due value is
  // 18 May at 12:00.
  list->Add(TLibraryDefinedDateFactory::Create(5, 46150.0, 46151.0, 46160.0, 0.5, 0));
  TLibraryDateManagerFactory::CreateManager(MainDM->UserId)->SaveDates(category->GetId(), list);
  EXPECT_EQ(dates(category->GetId()),
            QStringList{"2026-05-08 00:00:00|2026-05-09 00:00:00|2026-05-18 12:00:00|1"});
  try {
    manager->DeleteCategory(category->GetId());
    ADD_FAILURE() << "a category with ranges was deleted";
  } catch (const EOracleError &error) {
    // Oracle's code for a row that others still refer to, here the range saved above.
    EXPECT_EQ(error.ErrorCode(), 2292);
  }
  EXPECT_FALSE(MainDM->MainSession->InTransaction());
  // Saving an empty list removes the category's ranges, and after that the same delete goes
  // through.
  TLibraryDateManagerFactory::CreateManager(MainDM->UserId)
      ->SaveDates(category->GetId(), TStdTypedListFactory::CreateList<ILibraryDefinedDate>());
  manager->DeleteCategory(category->GetId());
  EXPECT_FALSE(manager->GetCategory(category->GetId()));
}

} // namespace
