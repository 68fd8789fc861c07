/*
 * Runs the closed date category manager against the calendar fixture's test database, covering
 * reading, creating, saving and deleting a category together with its days. SetUp builds one
 * manager for the signed-in user; a test changes a category in memory, hands it to a manager and
 * then reads the stored rows with direct SQL. The starting data are category 101 with three days
 * and 102 with two. Where an operation must leave no trace, the test compares the database
 * contents from before and after, or checks that no transaction stays open.
 */
#include "calendar/ClosedDateCategory.h"
#include "foundation/StdTypedList.h"
#include "platform/oracle/OracleError.h"
#include "core/MainDataModule.h"
#include "tests/calendar/CalendarFixture.h"
#include "tests/support/db/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

using testsupport::Scripted;

class ClosedDateCategories : public CalendarFixture {
protected:
  // Goes past the manager to the table. Sorting by name as well gives two entries of one day a
  // fixed order.
  QStringList days(int categoryId)
  {
    return Rows(QStringLiteral("select DATE_CLOSED, NAME from CLOSED_DATE where CATEGORY_ID = %1 order by "
                               "DATE_CLOSED, NAME")
                    .arg(categoryId));
  }

  // Keeps the order of the in-memory list, so comparing the result also checks the order in which
  // the manager delivers the days.
  static QStringList shown(const IClosedDateCategory &category)
  {
    QStringList result;
    for (IDateRecord &date : TypedItems<IDateRecord>(category.GetClosedDates()->GetDates()))
      result << date.GetDate().toString(QStringLiteral("yyyy-MM-dd")) + u' ' + date.GetName();
    return result;
  }

  void SetUp() override
  {
    CalendarFixture::SetUp();
    // A save stamps this id into USER_ID; the save test builds a second manager with 7 to tell the
    // two apart.
    Manager = TClosedDateCategoryManagerFactory::CreateManager(MainDM->UserId);
  }

  IClosedDateCategoryManagerPtr Manager;
};

TEST_F(ClosedDateCategories, NewCategoriesTakeIdsAndWriteNothing)
{
  // Taken before the first GetCategory(-1), so a row inserted while creating a category would show
  // up as a difference.
  const QString before = testsupport::DatabaseContents(FPath);
  const IClosedDateCategoryPtr first = Manager->GetCategory(-1);
  const IClosedDateCategoryPtr second = Manager->GetCategory(-1);
  ASSERT_TRUE(first && second);
  EXPECT_NE(first->GetId(), second->GetId());
  EXPECT_EQ(first->GetName(), "NEW");
  EXPECT_EQ(first->GetUserId(), 1);
  EXPECT_EQ(first->GetInstitutionId(), 1);
  // The clock moves on between creation and this check, so up to 60 seconds either way pass.
  EXPECT_LE(qAbs(first->GetTimestamp().secsTo(QDateTime::currentDateTime())), 60);
  EXPECT_EQ(first->GetClosedDates()->GetDates()->Count(), 0);
  EXPECT_EQ(testsupport::DatabaseContents(FPath), before);
}

TEST_F(ClosedDateCategories, CategoriesComeWithTheirDaysAndOnlyForTheCurrentInstitution)
{
  exec("insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_SYMBOL, INSTITUTION_NAME, HIDDEN) values (2, "
       "'OTH', "
       "'Other', 0)");
  exec("insert into CLOSED_DATE_CATEGORY (CATEGORY_ID, NAME, INSTITUTION_ID) values (201, 'Theirs', 2)");
  // Category 201 exists, but under institution 2: the lookup gives an empty pointer, as if there
  // were no such row.
  EXPECT_FALSE(Manager->GetCategory(201));
  const IListPtr categories = Manager->GetCategories();
  QStringList names;
  for (IClosedDateCategory &category : TypedItems<IClosedDateCategory>(categories))
    names << QStringLiteral("%1:%2:%3")
                 .arg(category.GetId())
                 .arg(category.GetName())
                 .arg(category.GetClosedDates()->GetDates()->Count());
  EXPECT_EQ(names, QStringList({"101:Public Holidays:3", "102:Summer Closing:2"}));
  // FindIf returns a position even when nothing matches, so the item is asserted before its name
  // is read.
  const IIteratorPtr found = StdAlgorithms::FindIf(categories->BeginIterator(), categories->EndIterator(),
                                                   TClosedDateCategoryMatch::Create(102));
  ASSERT_TRUE(ItemAs<IClosedDateCategory>(found));
  EXPECT_EQ(ItemAs<IClosedDateCategory>(found)->GetName(), "Summer Closing");

  const IClosedDateCategoryPtr holidays = Manager->GetCategory(101);
  ASSERT_TRUE(holidays);
  EXPECT_EQ(holidays->GetTimestamp(), QDateTime(QDate(2026, 1, 15), QTime(10, 30)));
  EXPECT_EQ(shown(*holidays),
            QStringList({"2026-01-01 New Year's Day", "2026-12-25 Christmas Day", "2026-12-26 boxing day"}));
}

TEST_F(ClosedDateCategories, SavingWritesTheRowOnceAndRewritesTheDays)
{
  const IClosedDateCategoryPtr category = Manager->GetCategory(-1);
  category->SetName("Inventory");
  const IListPtr dates = category->GetClosedDates()->GetDates();
  // Both entries fall on 2 February; days are not merged by date, and two rows are expected.
  dates->Add(TDateRecordFactory::Create("Stocktaking", QDateTime(QDate(2026, 2, 2), QTime(0, 0))));
  dates->Add(TDateRecordFactory::Create("Stocktaking again", QDateTime(QDate(2026, 2, 2), QTime(0, 0))));
  ASSERT_TRUE(Manager->SaveCategory(*category));
  EXPECT_EQ(days(category->GetId()),
            QStringList({"2026-02-02 00:00:00|Stocktaking", "2026-02-02 00:00:00|Stocktaking again"}));

  // Saved again by another user without days: still one row, stamped anew, and no days.
  const IClosedDateCategoryManagerPtr other = TClosedDateCategoryManagerFactory::CreateManager(7);
  // This is the category's own list, not a copy: clearing it empties the category that is saved
  // next.
  dates->Clear();
  ASSERT_TRUE(other->SaveCategory(*category));
  EXPECT_EQ(Rows(QStringLiteral(
                     "select NAME, USER_ID, INSTITUTION_ID from CLOSED_DATE_CATEGORY where CATEGORY_ID = %1")
                     .arg(category->GetId())),
            QStringList({"Inventory|7|1"}));
  EXPECT_TRUE(days(category->GetId()).isEmpty());
  // Read through the first manager, so the 7 can only come from the stored row.
  const IClosedDateCategoryPtr loaded = Manager->GetCategory(category->GetId());
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->GetUserId(), 7);
  EXPECT_GT(loaded->GetTimestamp(), QDateTime(QDate(2026, 1, 15), QTime(10, 30)));

  // The demo row's stamp is refreshed as well.
  const IClosedDateCategoryPtr holidays = Manager->GetCategory(101);
  ASSERT_TRUE(other->SaveCategory(*holidays));
  EXPECT_EQ(Rows("select count(*) from CLOSED_DATE_CATEGORY where CATEGORY_ID = 101 and TIMESTAMP > "
                 "TO_DATE('2026-01-16', 'YYYY-MM-DD') and USER_ID = 7"),
            QStringList({"1"}));
  // Rewriting the days of an unchanged category must neither lose nor double them.
  EXPECT_EQ(days(101).size(), 3);
}

TEST_F(ClosedDateCategories, AFailedSaveLeavesTheRowAndItsDaysAsTheyWere)
{
  // A description too long for its column fails the second day: the row and the first day go too.
  const IClosedDateCategoryPtr holidays = Manager->GetCategory(101);
  holidays->SetName("Renamed");
  const IListPtr dates = holidays->GetClosedDates()->GetDates();
  dates->Add(TDateRecordFactory::Create(QString(200, u'x'), QDateTime(QDate(2026, 5, 1), QTime(0, 0))));
  const QString before = testsupport::DatabaseContents(FPath);
  // The answer is queued first because the message comes up inside SaveCategory.
  Scripted().AnswerMessage(mrOk);
  EXPECT_FALSE(Manager->SaveCategory(*holidays));
  EXPECT_EQ(Scripted().Messages(),
            QStringList({"Error while Saving!  The database was not updated\n\nNAME: the value is too long."}));
  EXPECT_EQ(Scripted().Requests(testsupport::Request::Message)[0].type, mtError);
  EXPECT_EQ(Scripted().Beeps(), 1);
  EXPECT_EQ(testsupport::DatabaseContents(FPath), before);
  EXPECT_FALSE(MainDM->MainSession->InTransaction());
}

TEST_F(ClosedDateCategories, AFailedDeleteReachesTheCallerAndADeleteTakesTheDays)
{
  try {
    Manager->DeleteCategory(102);
    ADD_FAILURE() << "the delete passed";
  } catch (const EOracleError &error) {
    // 2292 is Oracle's code for a row that other rows still refer to. Category 101 has days too
    // and is deleted below, so days alone do not block a delete.
    EXPECT_EQ(error.ErrorCode(), 2292);
  }
  EXPECT_TRUE(Scripted().Messages().isEmpty());
  EXPECT_FALSE(MainDM->MainSession->InTransaction());
  // Both days are still there: a refused delete must not leave the category stripped of them.
  EXPECT_EQ(days(102).size(), 2);

  Manager->DeleteCategory(101);
  EXPECT_TRUE(Rows("select * from CLOSED_DATE_CATEGORY where CATEGORY_ID = 101").isEmpty());
  EXPECT_TRUE(days(101).isEmpty());
}

} // namespace
