/*
 * Checks weekly opening periods and the categories that own them, first in memory and then against
 * the test database. The week helper turns periods written in clock hours into an hours object;
 * one test hands it to the manager's validity and overlap rules, and the storage tests save it and
 * compare the raw rows with what the manager reads back. Since the rows are read by plain SQL, a
 * mistake in writing can't be hidden by a matching one in reading. The storage tests share MainDM
 * and its session, and a scripted answer must be queued before the call that shows its message.
 */
#include "calendar/LibraryHoursCategory.h"
#include "core/MainDataModule.h"
#include "foundation/StdTypedList.h"
#include "platform/oracle/OracleError.h"
#include "tests/calendar/CalendarFixture.h"
#include "tests/support/db/FaultSweep.h"
#include "tests/support/db/TestDatabase.h"
#include "tests/support/dialogs/ListDriver.h"

#include <gtest/gtest.h>

namespace {

using testsupport::Scripted;

// Days count from 0 for Sunday to 6 for Saturday and hours are decimal clock hours, so 17.5 is
// 17:30. A close day below the open day means the period runs over the week's end.
struct TPeriod {
  int openDay;
  double openHour;
  int closeDay;
  double closeHour;
};

// Times are held as fractions of a day, hence the division by 24: 12 becomes 0.5. The factory
// takes both days before both times, unlike the field order of TPeriod.
ILibraryHoursPtr week(std::initializer_list<TPeriod> periods, int categoryId = 0)
{
  ILibraryHoursPtr hours = TLibraryHoursFactory::Create(categoryId);
  for (const TPeriod &p : periods)
    hours->GetPeriods()->Add(
        TOpenPeriodFactory::Create(p.openDay, p.closeDay, p.openHour / 24, p.closeHour / 24));
  return hours;
}

// Friday has no constant and is written as a plain 5 in the cases.
constexpr int sun = 0, mon = 1, tue = 2, sat = 6;

TEST(LibraryHoursChecks, ValidAndOverlappingPeriods)
{
  struct Case {
    const char *what;
    std::initializer_list<TPeriod> periods;
    bool valid;
    bool noOverlap;
  };
  // The two answers are independent: overlapping periods are still valid, and an invalid period
  // alone has no overlap. Sharing one moment counts as overlap, as with 8 to 12 and 12 to 18 on
  // Monday. Saturday 20:00 to Sunday 06:00 must meet Sunday 01:00 to 02:00 although their open
  // days are 6 and 0, and this must hold in either order of the list.
  const Case cases[] = {
      {"no period", {}, true, true},
      {"Saturday evening into Sunday", {{sat, 22, sun, 2}}, true, true},
      {"a new, unedited period", {{sun, 0, sun, 0}}, false, true},
      {"closing before opening", {{mon, 12, mon, 9}}, false, true},
      {"Friday into Monday", {{5, 20, mon, 2}}, false, true},
      {"separate days", {{mon, 9, mon, 17}, {tue, 9, tue, 17}}, true, true},
      {"touching at noon", {{mon, 8, mon, 12}, {mon, 12, mon, 18}}, true, false},
      {"first inside the second", {{mon, 10, mon, 12}, {mon, 8, mon, 18}}, true, false},
      {"second inside the first", {{mon, 8, mon, 18}, {mon, 10, mon, 12}}, true, false},
      {"inside one over the week's end", {{sat, 20, sun, 6}, {sun, 1, sun, 2}}, true, false},
      {"over the week's end and after it", {{sat, 20, sun, 6}, {sun, 7, sun, 9}}, true, true},
      {"reaching into one over the week's end", {{sun, 5, sun, 9}, {sat, 20, sun, 6}}, true, false},
      {"a third meeting the first", {{mon, 8, mon, 10}, {tue, 8, tue, 10}, {mon, 9, mon, 11}}, true, false},
  };
  const ILibraryHoursManagerPtr manager = TLibraryHoursManagerFactory::CreateManager();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const ILibraryHoursPtr hours = week(c.periods);
    EXPECT_EQ(manager->IsValid(*hours), c.valid);
    EXPECT_EQ(manager->HasNoOverlap(*hours), c.noOverlap);
  }
}

class LibraryHoursStorage : public CalendarFixture {
protected:
  // Sorted by opening time, so the result doesn't depend on the order in which the periods were
  // inserted.
  QStringList stored(int categoryId)
  {
    return Rows(
        QStringLiteral("select OPEN_TIME, CLOSE_TIME from LIBRARY_HOURS where CATEGORY_ID = %1 order by "
                       "OPEN_TIME")
            .arg(categoryId));
  }

  // Keeps the order of the list as the manager returns it, for example "6 22:00 - 0 02:00", so a
  // changed reading order fails the comparison too.
  static QStringList shown(const ILibraryHours &hours)
  {
    QStringList periods;
    for (IOpenPeriod &p : TypedItems<IOpenPeriod>(hours.GetPeriods()))
      periods << QStringLiteral("%1 %2 - %3 %4")
                     .arg(p.GetOpenDay())
                     .arg(FormatDateTime(QStringLiteral("hh:nn"), p.GetOpenTime()))
                     .arg(p.GetCloseDay())
                     .arg(FormatDateTime(QStringLiteral("hh:nn"), p.GetCloseTime()));
    return periods;
  }
};

TEST_F(LibraryHoursStorage, WeeksAreStoredOnTheirDaysOf1970AndReadBackIntoTheirWeek)
{
  const ILibraryHoursManagerPtr manager = TLibraryHoursManagerFactory::CreateManager();
  // The flag chooses the first week (true) or the second (false). 1970-01-04 was a Sunday, so day
  // d of the first week is stored on January 4 + d and in the second week on January 11 + d.
  // Saturday into Sunday therefore gives opening 10 and closing 4: the stored closing lies before
  // the opening, and reading must accept that.
  ASSERT_TRUE(manager->SaveHours(*week({{sat, 22, sun, 2}, {mon, 9, mon, 17.5}}, 101), true));
  ASSERT_TRUE(manager->SaveHours(*week({{sat, 22, sun, 2}}, 101), false));
  EXPECT_EQ(stored(101),
            QStringList({"1970-01-05 09:00:00|1970-01-05 17:30:00", "1970-01-10 22:00:00|1970-01-04 02:00:00",
                         "1970-01-17 22:00:00|1970-01-11 02:00:00"}));
  EXPECT_EQ(shown(*manager->GetHours(101, true)), QStringList({"6 22:00 - 0 02:00", "1 09:00 - 1 17:30"}));
  EXPECT_EQ(shown(*manager->GetHours(101, false)), QStringList({"6 22:00 - 0 02:00"}));
  // Saving and reading must leave no transaction open on the shared session.
  EXPECT_FALSE(MainDM->MainSession->InTransaction());

  // The first week's save removes the second week; an empty week writes nothing.
  ASSERT_TRUE(manager->SaveHours(*week({{tue, 10, tue, 11}}, 101), true));
  ASSERT_TRUE(manager->SaveHours(*week({}, 101), false));
  EXPECT_EQ(stored(101), QStringList({"1970-01-06 10:00:00|1970-01-06 11:00:00"}));
  // An empty first week still clears what was stored, which leaves the category without rows.
  ASSERT_TRUE(manager->SaveHours(*week({}, 101), true));
  EXPECT_TRUE(stored(101).isEmpty());
}

TEST_F(LibraryHoursStorage, AFailedSaveIsUndoneAndReported)
{
  // The hours of a category that does not exist are refused by the database.
  const ILibraryHoursManagerPtr manager = TLibraryHoursManagerFactory::CreateManager();
  // Taken before the attempt, so the comparison below covers the whole database and not just the
  // hours table.
  const QString before = testsupport::DatabaseContents(FPath);
  Scripted().AnswerMessage(mrOk);
  EXPECT_FALSE(manager->SaveHours(*week({{mon, 9, mon, 17}}, 999), true));
  EXPECT_EQ(Scripted().Messages(), QStringList({"Error while Saving!  The database was not updated"}));
  EXPECT_EQ(Scripted().Beeps(), 1);
  EXPECT_EQ(testsupport::DatabaseContents(FPath), before);
  EXPECT_FALSE(MainDM->MainSession->InTransaction());
}

TEST_F(LibraryHoursStorage, NewCategoriesTakeIdsAndWriteNothingUntilSaved)
{
  const ILibraryHoursCategoryManagerPtr manager =
      TLibraryHoursCategoryManagerFactory::CreateManager(MainDM->UserId);
  const QString before = testsupport::DatabaseContents(FPath);
  const ILibraryHoursCategoryPtr first = manager->GetCategory(-1);
  // Neither category is saved between the two calls, so distinct ids can't come from looking at
  // the stored rows alone.
  const ILibraryHoursCategoryPtr second = manager->GetCategory(-1);
  ASSERT_TRUE(first && second);
  EXPECT_NE(first->GetId(), second->GetId());
  EXPECT_EQ(first->GetName(), "NEW");
  EXPECT_EQ(first->GetStartWeek(), 0);
  EXPECT_EQ(first->GetInstitutionId(), 1);
  EXPECT_EQ(testsupport::DatabaseContents(FPath), before);

  first->SetName("Exam Hours");
  ASSERT_TRUE(manager->SaveCategory(*first));
  first->SetStartWeek(EncodeDate(2026, 3, 8));
  // Saving the same object again updates its row, and the user given to this second manager is the
  // one recorded: USER_ID becomes 7.
  ASSERT_TRUE(TLibraryHoursCategoryManagerFactory::CreateManager(7)->SaveCategory(*first));
  const QStringList saved = Rows(QStringLiteral("select NAME, START_WEEK_DAY, USER_ID, INSTITUTION_ID from "
                                                "LIBRARY_HOURS_CATEGORY where CATEGORY_ID = %1")
                                     .arg(first->GetId()));
  EXPECT_EQ(saved, QStringList({"Exam Hours|2026-03-08 00:00:00|7|1"}));
  // A start week of 0 means none. It is stored as null rather than as a date, and reads back as 0.
  first->SetStartWeek(0);
  ASSERT_TRUE(manager->SaveCategory(*first));
  EXPECT_EQ(Rows(QStringLiteral("select count(*) from LIBRARY_HOURS_CATEGORY where CATEGORY_ID = %1 and "
                                "START_WEEK_DAY is null")
                     .arg(first->GetId())),
            QStringList({"1"}));

  const ILibraryHoursCategoryPtr loaded = manager->GetCategory(first->GetId());
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->GetName(), "Exam Hours");
  EXPECT_EQ(loaded->GetStartWeek(), 0);
}

TEST_F(LibraryHoursStorage, CategoriesOfAnotherInstitutionAreNotSeen)
{
  exec("insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_SYMBOL, INSTITUTION_NAME, HIDDEN) values (2, "
       "'OTH', "
       "'Other', 0)");
  exec("insert into LIBRARY_HOURS_CATEGORY (CATEGORY_ID, NAME, INSTITUTION_ID) values (201, 'Theirs', 2)");
  const ILibraryHoursCategoryManagerPtr manager =
      TLibraryHoursCategoryManagerFactory::CreateManager(MainDM->UserId);
  // A category of another institution comes back as null even when asked for by its exact id.
  EXPECT_FALSE(manager->GetCategory(201));
  QStringList names;
  // The last part is 1 when the category has a start week and 0 when it has none.
  for (ILibraryHoursCategory &category : TypedItems<ILibraryHoursCategory>(manager->GetCategories()))
    names << QStringLiteral("%1:%2:%3")
                 .arg(category.GetId())
                 .arg(category.GetName())
                 .arg(category.GetStartWeek() != 0);
  EXPECT_EQ(names, QStringList({"101:Regular Hours:0", "102:Semester Hours:1"}));
  const ILibraryHoursCategoryPtr semester = manager->GetCategory(102);
  ASSERT_TRUE(semester);
  EXPECT_EQ(FormatDateTime(QStringLiteral("yyyy-mm-dd"), semester->GetStartWeek()), "2026-01-04");
  EXPECT_EQ(semester->GetHours(false)->GetPeriods()->Count(), 2);
}

TEST_F(LibraryHoursStorage, DeletingACategoryInUseRaisesTheErrorAndKeepsIt)
{
  const ILibraryHoursCategoryManagerPtr manager =
      TLibraryHoursCategoryManagerFactory::CreateManager(MainDM->UserId);
  // Caught by hand because the error code matters as well: 2292 is Oracle's refusal to delete a
  // row that child rows still refer to.
  try {
    manager->DeleteCategory(102);
    ADD_FAILURE() << "the delete passed";
  } catch (const EOracleError &error) {
    EXPECT_EQ(error.ErrorCode(), 2292);
  }
  // Unlike SaveHours, which shows a message and returns false, the delete leaves reporting to its
  // caller.
  EXPECT_TRUE(Scripted().Messages().isEmpty());
  EXPECT_FALSE(MainDM->MainSession->InTransaction());
  EXPECT_EQ(Rows("select count(*) from LIBRARY_HOURS_CATEGORY where CATEGORY_ID = 102"), QStringList({"1"}));

  manager->DeleteCategory(101);
  EXPECT_EQ(Rows("select count(*) from LIBRARY_HOURS_CATEGORY where CATEGORY_ID = 101"), QStringList({"0"}));
  EXPECT_EQ(stored(101), QStringList()) << "the periods go with their category";
}

TEST_F(LibraryHoursStorage, EverySaveOfAWeekIsStoredWholeOrNotAtAll)
{
  testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
    // Starts each round from the same data, whatever the round before stored.
    reconnectToFreshDatabase();
    const ILibraryHoursManagerPtr manager = TLibraryHoursManagerFactory::CreateManager();
    testsupport::SaveUnderFault(point, FPath, [&] {
      // Two periods make two rows, so a fault between them would show up as half a week. The
      // result is ignored because a faulted save may fail.
      manager->SaveHours(*week({{mon, 9, mon, 12}, {mon, 13, mon, 17}}, 101), true);
    });
    Scripted().ClearRequests();
  });
}

} // namespace
