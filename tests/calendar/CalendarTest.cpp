/*
 * Tests calendars from validity through reading, saving and deleting to the copying of calendars
 * and their categories, against a test database. A test builds or loads objects through the
 * manager, command or copier, runs one operation and then compares stored rows, shown messages and
 * the state of the main session's transaction. Expected messages are answered through Scripted()
 * before the operation that raises them, and cleared where a later check must not see them. The
 * sweeps run their body repeatedly, so those bodies reconnect to a fresh database and build their
 * objects anew in each round.
 */
#include "calendar/Calendar.h"
#include "calendar/CategoryCopyPaste.h"
#include "calendar/CopyCalendar.h"
#include "calendar/LibraryHoursCategory.h"
#include "core/MainDataModule.h"
#include "core/NodeKeys.h"
#include "foundation/StdTypedList.h"
#include "global/InstitutionManager.h"
#include "tests/calendar/CalendarFixture.h"
#include "tests/support/db/ElsewhereBetween.h"
#include "tests/support/db/FaultSweep.h"
#include "tests/support/db/TestDatabase.h"
#include "tests/support/dialogs/ListDriver.h"

#include <gtest/gtest.h>

namespace {

using testsupport::Scripted;

// Compared whole, including the two spaces after the exclamation mark, so a change of the wording
// in the manager has to be made here too.
const QString saveFailed = QStringLiteral("Error while Saving!  The database was not updated");

// Gives midnight of the day. Because a TDateTime counts in days, adding a fraction sets the time:
// day(2026, 3, 1) + 0.75 is 18:00 on 1 March.
TDateTime day(int year, int month, int dayOfMonth)
{
  return EncodeDate(year, month, dayOfMonth);
}

// Adds a calendar manager, in-memory builders and text printers to the calendar fixture. The
// printers turn lists into strings, so a failed comparison shows the entries instead of pointers.
// The paste and copy fixtures below derive from it and use the same helpers.
class Calendars : public CalendarFixture {
protected:
  // A calendar of the current institution with the hours entries (category, first and last day).
  ICalendarPtr calendar(const QString &name,
                        std::initializer_list<std::tuple<int, TDateTime, TDateTime>> hours,
                        std::initializer_list<int> closedDates = {})
  {
    // The same numbers go into each calendar built here. That does no harm as long as the
    // calendars are only handed to IsValid; a test that stored several of them would need distinct
    // ids.
    ICalendarPtr result = TCalendarFactory::Create(500, 1, name, QDateTime::currentDateTime(), 1);
    for (const auto &[category, start, end] : hours)
      result->GetHours()->Add(TCalendarHoursFactory::Create(category, QStringLiteral("Hours"), start, end));
    for (int category : closedDates)
      result->GetClosedDateCategories()->Add(
          TClosedDateCategoriesFactory::Create(category, QStringLiteral("Closed"), QDateTime(), 1));
    return result;
  }

  // Prints entries in list order, as in "102 Semester Hours 2026-01-04..2026-12-31", so a
  // comparison checks the order as well. The name and both dates go in through one arg call, so a
  // percent marker inside a name is not filled with a date.
  static QStringList hoursOf(const ICalendar &calendar)
  {
    QStringList result;
    for (ICalendarHours &entry : TypedItems<ICalendarHours>(calendar.GetHours()))
      result << QStringLiteral("%1 %2 %3..%4")
                    .arg(entry.GetCategoryId())
                    .arg(entry.GetName(), TDateTimeToQDateTime(entry.GetStartDate()).toString("yyyy-MM-dd"),
                         TDateTimeToQDateTime(entry.GetEndDate()).toString("yyyy-MM-dd"));
    return result;
  }

  // The day count comes from the dates held by the loaded category object, not from a query, so
  // "102 Summer Closing (2 days)" also shows that the dates were loaded along with the assignment.
  static QStringList closedOf(const ICalendar &calendar)
  {
    QStringList result;
    for (IClosedDateCategory &category : TypedItems<IClosedDateCategory>(calendar.GetClosedDateCategories()))
      result << QStringLiteral("%1 %2 (%3 days)")
                    .arg(category.GetId())
                    .arg(category.GetName())
                    .arg(category.GetClosedDates()->GetDates()->Count());
    return result;
  }

  // The stored periods of a library-hours category.
  QStringList periods(int categoryId)
  {
    // Sorting by OPEN_TIME makes two categories comparable whatever order their periods were
    // inserted in. The periods of both weeks come back in one list, the first week's before the
    // second's.
    return Rows(
        QStringLiteral("select OPEN_TIME, CLOSE_TIME from LIBRARY_HOURS where CATEGORY_ID = %1 order by "
                       "OPEN_TIME")
            .arg(categoryId));
  }

  // Tests that reconnect to a fresh database create their own manager inside the round, because
  // this one is made once per test, before any such reconnect.
  void SetUp() override
  {
    CalendarFixture::SetUp();
    Manager = TCalendarManagerFactory::CreateManager(MainDM->UserId);
  }

  // Made once the administrator is connected.
  ICalendarManagerPtr Manager;
};

// Pins the rules of IsValid. The name must be neither empty nor exactly "NEW", a comparison that
// respects case, and at least one hours entry is required. First and last day both belong to a
// range, so 1 to 10 March clashes with 10 to 20 March but not with 11 to 20 March, whichever is
// listed first. An hours category may be used for several ranges, while a closed-date category may
// appear once.
TEST_F(Calendars, ACalendarIsValidWithAProperNameAndHoursThatShareNoDay)
{
  const TDateTime mar1 = day(2026, 3, 1), mar10 = day(2026, 3, 10), mar11 = day(2026, 3, 11),
                  mar20 = day(2026, 3, 20);
  struct TCase {
    const char *what;
    ICalendarPtr calendar;
    bool valid;
  };
  const TCase cases[] = {
      {"the name NEW", calendar("NEW", {{101, mar1, mar10}}), false},
      {"the name new", calendar("new", {{101, mar1, mar10}}), true},
      {"no name", calendar("", {{101, mar1, mar10}}), false},
      {"no hours entry", calendar("Year", {}), false},
      {"a one-day range", calendar("Year", {{101, mar1, mar1}}), true},
      {"an end before the start", calendar("Year", {{101, mar10, mar1}}), false},
      {"ranges sharing their last and first day", calendar("Year", {{101, mar1, mar10}, {102, mar10, mar20}}),
       false},
      {"the same, the later listed first", calendar("Year", {{102, mar10, mar20}, {101, mar1, mar10}}),
       false},
      {"a range inside another", calendar("Year", {{101, mar1, mar20}, {102, mar10, mar11}}), false},
      {"adjoining ranges", calendar("Year", {{101, mar1, mar10}, {102, mar11, mar20}}), true},
      {"adjoining ranges, the later listed first",
       calendar("Year", {{102, mar11, mar20}, {101, mar1, mar10}}), true},
      {"one hours category over two ranges", calendar("Year", {{101, mar1, mar10}, {101, mar11, mar20}}),
       true},
      {"two closed-date categories", calendar("Year", {{101, mar1, mar10}}, {101, 102}), true},
      {"one closed-date category twice", calendar("Year", {{101, mar1, mar10}}, {101, 102, 101}), false},
  };
  // The text in what names the failing row, since all rows report from the same line.
  for (const TCase &c : cases)
    EXPECT_EQ(Manager->IsValid(*c.calendar), c.valid) << c.what;
}

TEST_F(Calendars, PeriodsInDays)
{
  // The second argument selects the unit. Unit 0 counts minutes, 90 / 1440 = 0.0625; unit 1 counts
  // hours, 36 / 24 = 1.5; unit 2 counts days as they are. A unit outside 0 to 2 gives 0 rather
  // than an error.
  EXPECT_DOUBLE_EQ(TTimeUtils::ToDays(90, 0), 0.0625);
  EXPECT_DOUBLE_EQ(TTimeUtils::ToDays(36, 1), 1.5);
  EXPECT_DOUBLE_EQ(TTimeUtils::ToDays(3, 2), 3);
  EXPECT_DOUBLE_EQ(TTimeUtils::ToDays(3, 3), 0);
  EXPECT_DOUBLE_EQ(TTimeUtils::ToDays(3, -1), 0);
}

TEST_F(Calendars, HoursEntriesKeepWholeDaysOnly)
{
  // The times are 18:00 and 06:00. They are cut off, not rounded: rounding the start would have
  // moved it to 2 March.
  const ICalendarHoursPtr entry = TCalendarHoursFactory::Create(
      101, QStringLiteral("Hours"), day(2026, 3, 1) + 0.75, day(2026, 3, 2) + 0.25);
  EXPECT_EQ(entry->GetStartDate(), day(2026, 3, 1));
  EXPECT_EQ(entry->GetEndDate(), day(2026, 3, 2));
}

TEST_F(Calendars, ACalendarIsReadWithItsAssignmentsAndAnUnknownIdIsANewOne)
{
  // Calendar 101 comes from the fixture's data, with one hours entry and one closed-date category
  // of two days.
  const ICalendarPtr year = Manager->GetCalendar(101);
  EXPECT_EQ(year->GetName(), "Academic Year");
  EXPECT_EQ(year->GetInstitutionId(), 1);
  EXPECT_EQ(hoursOf(*year), QStringList({"102 Semester Hours 2026-01-04..2026-12-31"}));
  EXPECT_EQ(closedOf(*year), QStringList({"102 Summer Closing (2 days)"}));

  // A snapshot of the whole database, so the later comparison catches a write to any table and not
  // just to CALENDAR.
  const QString before = testsupport::DatabaseContents(FPath);
  // Two calls in a row show that -1 is a request for a new calendar: the two results carry
  // different ids, though nothing has been stored in between.
  const ICalendarPtr fresh = Manager->GetCalendar(-1);
  const ICalendarPtr next = Manager->GetCalendar(-1);
  EXPECT_NE(fresh->GetId(), next->GetId()) << "each new calendar draws an id";
  EXPECT_EQ(fresh->GetName(), "NEW");
  EXPECT_EQ(fresh->GetInstitutionId(), MainDM->InstitutionId);
  EXPECT_EQ(fresh->GetUserId(), MainDM->UserId);
  EXPECT_EQ(fresh->GetHours()->Count() + fresh->GetClosedDateCategories()->Count(), 0);
  EXPECT_EQ(testsupport::DatabaseContents(FPath), before) << "nothing is written";

  // An id without a row keeps its number but otherwise arrives as a blank calendar named "NEW". A
  // caller therefore can't take a returned calendar as proof that it exists; IsValid refuses it
  // until it has a proper name and hours.
  const ICalendarPtr missing = Manager->GetCalendar(9999);
  EXPECT_EQ(missing->GetId(), 9999);
  EXPECT_EQ(missing->GetName(), "NEW");
  EXPECT_FALSE(Manager->IsValid(*missing));
}

TEST_F(Calendars, AClosedDateCategoryTheInstitutionDoesNotKnowIsLeftOut)
{
  exec("insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_SYMBOL, INSTITUTION_NAME, HIDDEN) values (2, "
       "'OTH', "
       "'Other', 0)");
  exec("insert into CLOSED_DATE_CATEGORY (CATEGORY_ID, NAME, INSTITUTION_ID) values (201, 'Theirs', 2)");
  // Calendar 101 belongs to institution 1 while category 201 belongs to institution 2. The
  // assignment row exists in the table, yet reading the calendar has to skip it without failing.
  exec("insert into CALENDAR_CLOSED_DATE (CALENDAR_ID, CATEGORY_ID) values (101, 201)");
  // A manager made after the inserts does the reading, so the result can't depend on anything the
  // fixture's manager loaded earlier.
  EXPECT_EQ(closedOf(*TCalendarManagerFactory::CreateManager(MainDM->UserId)->GetCalendar(101)),
            QStringList({"102 Summer Closing (2 days)"}));
}

TEST_F(Calendars, SavingWritesTheRowByTheCurrentUserAndReplacesBothLists)
{
  // A second calendar without hours gives the listing further down something to tell apart from
  // the saved one.
  exec("insert into CALENDAR (CALENDAR_ID, NAME, INSTITUTION_ID) values (102, 'Winter', 1)");
  const ICalendarPtr year = Manager->GetCalendar(101);
  year->SetName(QStringLiteral("Academic Year 2026"));
  // Clearing first makes this a replacement: the stored entry of category 102 with its old dates
  // must disappear, not stay beside the two new ones.
  year->GetHours()->Clear();
  year->GetHours()->Add(
      TCalendarHoursFactory::Create(101, QStringLiteral("Regular Hours"), day(2026, 1, 1), day(2026, 6, 30)));
  year->GetHours()->Add(TCalendarHoursFactory::Create(102, QStringLiteral("Semester Hours"), day(2026, 7, 1),
                                                      day(2026, 12, 31)));
  year->GetClosedDateCategories()->Clear();
  year->GetClosedDateCategories()->Add(
      TClosedDateCategoriesFactory::Create(101, QStringLiteral("Public Holidays"), QDateTime(), 7));
  Manager->SaveCalendar(*year);

  EXPECT_TRUE(Scripted().Messages().isEmpty());
  EXPECT_FALSE(MainDM->MainSession->InTransaction());
  // A row comes back as its columns joined by '|', so the name and user are checked as a prefix
  // and the time stamp is field 2.
  const QStringList row = Rows("select NAME, USER_ID, TIMESTAMP from CALENDAR where CALENDAR_ID = 101");
  ASSERT_EQ(row.size(), 1);
  EXPECT_TRUE(row[0].startsWith(QStringLiteral("Academic Year 2026|%1|").arg(MainDM->UserId)));
  // The exact time of the save can't be predicted, so the check is that the stamp differs from the
  // earlier value.
  EXPECT_NE(row[0].section(u'|', 2), "2026-01-16 09:00:00") << "stamped now";
  EXPECT_EQ(hoursOf(*Manager->GetCalendar(101)), QStringList({"101 Regular Hours 2026-01-01..2026-06-30",
                                                              "102 Semester Hours 2026-07-01..2026-12-31"}));
  EXPECT_EQ(Rows("select CATEGORY_ID from CALENDAR_CLOSED_DATE where CALENDAR_ID = 101"),
            QStringList({"101"}));

  // The list holds both calendars of institution 1 with their hours loaded: two entries for the
  // saved one and none for "Winter", which is listed all the same.
  const IListPtr all = Manager->GetCalendars(1);
  QStringList names;
  for (ICalendar &each : TypedItems<ICalendar>(all))
    names << QStringLiteral("%1 %2 hours").arg(each.GetName()).arg(each.GetHours()->Count());
  EXPECT_EQ(names, QStringList({"Academic Year 2026 2 hours", "Winter 0 hours"}));

  // The argument is the calendar's id, not a category's. One call removes both hours entries of
  // calendar 101.
  EXPECT_TRUE(TCalendarHoursManagerFactory::CreateManager()->DeleteHours(101));
  EXPECT_EQ(Rows("select count(*) from CALENDAR_LIBRARY_HOURS where CALENDAR_ID = 101"), QStringList({"0"}));
}

// SaveCalendar works in separate steps, each undone on its own. The renamed row stays stored
// although the hours step fails, so a reported failure does not mean that the whole calendar is
// unchanged.
TEST_F(Calendars, AFailedStepOfASaveIsReportedAndTheOthersAreStillStored)
{
  const ICalendarPtr year = Manager->GetCalendar(101);
  year->SetName(QStringLiteral("Renamed"));
  // Category 999 has no row, so the hours step can't store this entry. The entry for 102 in the
  // same list is valid, which makes the step fail partway.
  year->GetHours()->Add(
      TCalendarHoursFactory::Create(999, QStringLiteral("Gone"), day(2027, 1, 1), day(2027, 1, 2)));
  Scripted().AnswerMessage(mrOk);
  Manager->SaveCalendar(*year);
  EXPECT_EQ(Scripted().Messages(), QStringList({saveFailed}));
  EXPECT_FALSE(MainDM->MainSession->InTransaction());
  EXPECT_EQ(Rows("select NAME from CALENDAR where CALENDAR_ID = 101"), QStringList({"Renamed"}));
  // One row for 102 remains. Had the replacement been kept up to the failing entry, the new rows
  // would have taken the place of the old ones without an undo.
  EXPECT_EQ(Rows("select CATEGORY_ID from CALENDAR_LIBRARY_HOURS where CALENDAR_ID = 101"),
            QStringList({"102"}))
      << "the failed hours step is undone whole";
}

TEST_F(Calendars, DeletingACalendarInUseIsToldOnceAndReachesTheCaller)
{
  // A location now refers to the calendar, so the database refuses to delete its row.
  exec("update LOCATION_VALUES set ASR_CALENDAR = 101 where LOCATION_ID = 10000");
  Scripted().AnswerMessage(mrOk);
  try {
    Manager->DeleteCalendar(101);
    ADD_FAILURE() << "the delete passed";
  } catch (const ECalendarNotDeleted &error) {
    // Oracle's error 2292 means that child records still refer to the row. The message has already
    // been shown when the exception arrives, so a caller that showed it again would tell the user
    // twice.
    EXPECT_EQ(error.OracleErrorCode(), 2292);
  }
  EXPECT_EQ(Scripted().Messages(),
            QStringList({"Delete not allowed - This calendar category is currently in use."}));
  EXPECT_EQ(Scripted().Beeps(), 1);
  EXPECT_FALSE(MainDM->MainSession->InTransaction());
  // The refused delete also leaves the hours assignment in place, so the calendar is still
  // complete.
  EXPECT_EQ(Rows("select count(*) from CALENDAR_LIBRARY_HOURS where CALENDAR_ID = 101"), QStringList({"1"}));

  // With the reference gone, the same delete goes through. The requests are cleared first, or the
  // message of the refused attempt would still be counted below.
  exec("update LOCATION_VALUES set ASR_CALENDAR = NULL");
  Scripted().ClearRequests();
  Manager->DeleteCalendar(101);
  EXPECT_TRUE(Scripted().Messages().isEmpty());
  // Counts can't be negative, so a sum of 0 proves that the calendar and both kinds of assignment
  // are gone with one query.
  EXPECT_EQ(
      Rows("select (select count(*) from CALENDAR where CALENDAR_ID = 101) + (select count(*) from "
           "CALENDAR_LIBRARY_HOURS where CALENDAR_ID = 101) + (select count(*) from CALENDAR_CLOSED_DATE "
           "where CALENDAR_ID = 101) from dual"),
      QStringList({"0"}))
      << "the assignments go with their calendar";
}

// A location + item rule keeps -1 for no calendar, so no key names its calendar: the manager looks.
TEST_F(Calendars, ACalendarALocationItemRuleChoosesIsInUse)
{
  exec("update LOCATION_ITEM set CALENDAR_ID = 101 where LOCATION_ID = 10000 and ITEM_CLASS_ID = 1");
  Scripted().AnswerMessage(mrOk);
  try {
    Manager->DeleteCalendar(101);
    ADD_FAILURE() << "the delete passed";
  } catch (const ECalendarNotDeleted &error) {
    // The same code is reported as for a reference held by a key, so callers need no separate
    // handling for a rule that chooses the calendar.
    EXPECT_EQ(error.OracleErrorCode(), 2292);
  }
  EXPECT_EQ(Scripted().Messages(),
            QStringList({"Delete not allowed - This calendar category is currently in use."}));
  EXPECT_FALSE(MainDM->MainSession->InTransaction());
  EXPECT_EQ(Rows("select count(*) from CALENDAR where CALENDAR_ID = 101"), QStringList({"1"}));
}

// Another workstation has a location + item rule choose the calendar at each point of the delete
// where it holds no write lock yet: the delete counts the rules after it, in its unit, and is
// refused; or the rule waits until the calendar is gone and is not stored.
TEST_F(Calendars, ARuleChoosingTheCalendarWhileItIsDeletedIsCountedUnderTheWriteLock)
{
  const QString choose =
      QStringLiteral("update LOCATION_ITEM set CALENDAR_ID = 101 where LOCATION_ID = 10000 and ITEM_CLASS_ID = 1");
  const QString rules = QStringLiteral("select count(*) from LOCATION_ITEM where CALENDAR_ID = 101");
  const QString calendars = QStringLiteral("select count(*) from CALENDAR where CALENDAR_ID = 101");
  // Runs the body with the other workstation's update placed at a different point of the delete
  // from round to round. The point decides the outcome, so the checks are written in terms of
  // at.Landed.
  testsupport::SweepElsewhereBetween([&](testsupport::TElsewhereAt &at) {
    reconnectToFreshDatabase();
    const ICalendarManagerPtr manager = TCalendarManagerFactory::CreateManager(MainDM->UserId);
    Scripted().ClearRequests();
    // Whether a message appears depends on the round, so a standing answer is given instead of one
    // queued for a known message.
    Scripted().AnswerUnscriptedMessages([](const testsupport::Request &) { return mrOk; });
    // The rival update runs on the database's own session, apart from the main session that does
    // the delete. It reports whether it was stored, since a write lock held by the delete may keep
    // it out.
    at.Arm(MainDM->MainSession, [&] { return testsupport::StoreUnlessLocked(Database.Session(), {choose}); });
    bool refused = false;
    try {
      manager->DeleteCalendar(101);
    } catch (const ECalendarNotDeleted &error) {
      refused = true;
      EXPECT_EQ(error.OracleErrorCode(), 2292);
    }
    // Disarmed before the checks, so the rival update can't run among the queries that judge the
    // outcome. The standing answer is taken away too, so it doesn't carry over into later
    // messages.
    at.Disarm();
    Scripted().AnswerUnscriptedMessages({});
    EXPECT_FALSE(MainDM->MainSession->InTransaction());
    // Two outcomes are allowed: the rule is stored and the calendar stays, giving 1 and 1, or the
    // calendar goes and the rule is not stored, giving 0 and 0. A rule left without its calendar
    // would show as 0 and 1.
    EXPECT_EQ(refused, at.Landed) << "refused for the rule stored before the count, and only for it";
    EXPECT_EQ(Rows(calendars), QStringList{refused ? "1" : "0"});
    EXPECT_EQ(Rows(rules), QStringList{at.Landed ? "1" : "0"}) << "no rule names a calendar that is gone";
  });
}

TEST_F(Calendars, EveryOtherFailedDeleteIsToldAsNotUpdatedAndReachesTheCallerToo)
{
  // Repeats the delete with a fault at one point after another. Number 0 is the round without a
  // fault, in which the delete must succeed.
  testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
    reconnectToFreshDatabase();
    const ICalendarManagerPtr manager = TCalendarManagerFactory::CreateManager(MainDM->UserId);
    bool raised = false;
    testsupport::SaveUnderFault(
        point, FPath,
        [&] {
          // Handlers are tried in order, so the specific one has to stand before the one for
          // std::exception. The message is checked in the first handler, because there the error
          // code tells which text is due.
          try {
            manager->DeleteCalendar(101);
          } catch (const ECalendarNotDeleted &error) {
            raised = true;
            EXPECT_EQ(Scripted().Messages(),
                      QStringList({error.OracleErrorCode() == 2292
                                       ? QStringLiteral("Delete not allowed - This calendar "
                                                        "category is currently in use.")
                                       : saveFailed}));
          } catch (const std::exception &) {
            raised = true; // a lost connection passes unchanged
          }
        },
        [&] { return raised; });
    // An exception has to reach the caller in exactly the rounds with a fault; one swallowed on
    // the way would leave raised false.
    EXPECT_EQ(raised, point.Number != 0);
    Scripted().ClearRequests();
  });
}

// Adds a copy-to-paste step for closed-date and library-hours categories, going through the
// command factories as a pair: the copy command supplies the data and the paste command writes it.
class CategoryCopyPaste : public Calendars {
protected:
  QStringList days(int categoryId)
  {
    return Rows(QStringLiteral("select DATE_CLOSED, NAME from CLOSED_DATE where CATEGORY_ID = %1 order by "
                               "DATE_CLOSED")
                    .arg(categoryId));
  }
  void paste(const QString &nodeKey, const ICopyCommandPtr &copy, int target)
  {
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->GetNodeKey(), nodeKey);
    // GetData is called here, at paste time, and not when the copy was made, so changes to the
    // source in between reach the target. The ASSERT lines leave just this helper on failure; the
    // calling test goes on.
    const IPasteCommandPtr command =
        TPasteCommandFactory::CreatePasteCommand(nodeKey, target, copy->GetData(), MainDM->UserId);
    ASSERT_TRUE(command);
    command->Execute();
  }
};

TEST_F(CategoryCopyPaste, ClosedDatesArePastedAsTheSourceIsAtPasteTime)
{
  // The copy is taken before the 29 July row is added. Category 102 has two days then and three at
  // the paste, so three days in 101 show that the source is read late.
  const ICopyCommandPtr copy = TCopyCommandFactory::CreateCopyCommand(NodeKey::ClosedDateCategoryRecord, 102);
  exec("insert into CLOSED_DATE (CATEGORY_ID, DATE_CLOSED, NAME) values (102, "
       "to_date('2026-07-29', 'YYYY-MM-DD'), 'Late')");
  paste(NodeKey::ClosedDateCategoryRecord, copy, 101);
  EXPECT_EQ(days(101), days(102));
  EXPECT_EQ(days(101).size(), 3);
  EXPECT_EQ(Rows("select NAME from CLOSED_DATE_CATEGORY where CATEGORY_ID = 101"),
            QStringList({"Public Holidays"}));

  // The same copy command serves again, now with one category as source and target. Replacing the
  // target's days must not lose the ones that are about to be written.
  paste(NodeKey::ClosedDateCategoryRecord, copy, 102);
  EXPECT_EQ(days(102).size(), 3) << "pasted onto itself it keeps its days";

  exec("insert into CLOSED_DATE_CATEGORY (CATEGORY_ID, NAME, INSTITUTION_ID) values (103, 'Empty', 1)");
  paste(NodeKey::ClosedDateCategoryRecord,
        TCopyCommandFactory::CreateCopyCommand(NodeKey::ClosedDateCategoryRecord, 103), 101);
  EXPECT_TRUE(days(101).isEmpty()) << "an empty source empties the target";
  EXPECT_TRUE(Scripted().Messages().isEmpty());
}

// A category deleted between its copy and the paste gives nothing to paste: the target keeps its
// days or hours and the user is told.
TEST_F(CategoryCopyPaste, ACopiedCategoryDeletedBeforeThePasteWritesNothingAndSaysSo)
{
  const struct {
    QString key;
    int source;
    int target;
    const char *deletion;
  } cases[] = {
      {NodeKey::ClosedDateCategoryRecord, 101, 102, "delete from CLOSED_DATE_CATEGORY where CATEGORY_ID = 101"},
      {NodeKey::LibraryHoursCategoryRecord, 101, 102, "delete from LIBRARY_HOURS_CATEGORY where CATEGORY_ID = 101"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.key.toStdString());
    const ICopyCommandPtr copy = TCopyCommandFactory::CreateCopyCommand(c.key, c.source);
    const QString before = Database.Digests();
    exec(c.deletion);
    // The digest to compare with is taken after the deletion, so the paste alone is judged. The
    // assertion that it differs from the earlier one makes sure that the deletion really took
    // effect.
    const QString deleted = Database.Digests();
    ASSERT_NE(deleted, before);
    Scripted().AnswerMessage(mrOk);
    paste(c.key, copy, c.target);
    EXPECT_EQ(Scripted().Messages(), QStringList({"The copied category no longer exists. Nothing was pasted."}));
    EXPECT_EQ(Database.Digests(), deleted) << "nothing was written";
    EXPECT_FALSE(MainDM->MainSession->InTransaction());
    Scripted().ClearRequests();
  }
}

// A paste gives the target the source's schedule whole, both weeks and the Sunday its first week
// starts on: a one-week source makes the target one week, a two-week one makes it two weeks.
TEST_F(CategoryCopyPaste, LibraryHoursPasteStoresBothWeeksAndTheStartWeek)
{
  // Joins the sorted periods with the start-week row, so one comparison covers both. For a
  // one-week category that last element is a NULL start week.
  const auto schedule = [this](int categoryId) {
    return periods(categoryId) +
           Rows(QStringLiteral("select START_WEEK_DAY from LIBRARY_HOURS_CATEGORY where CATEGORY_ID = %1")
                    .arg(categoryId));
  };
  const QStringList regular = schedule(101);
  const QStringList semester = schedule(102);
  // If both schedules were equal, a paste that did nothing would pass the checks below.
  ASSERT_NE(regular, semester);
  paste(NodeKey::LibraryHoursCategoryRecord,
        TCopyCommandFactory::CreateCopyCommand(NodeKey::LibraryHoursCategoryRecord, 101), 102);
  EXPECT_EQ(schedule(102), regular) << "one week, without a start week";
  EXPECT_EQ(Rows("select NAME from LIBRARY_HOURS_CATEGORY where CATEGORY_ID = 102"),
            QStringList({"Semester Hours"}));

  // The first paste has overwritten 102, the two-week source needed for the other direction, so
  // the original data is brought back.
  reconnectToFreshDatabase();
  paste(NodeKey::LibraryHoursCategoryRecord,
        TCopyCommandFactory::CreateCopyCommand(NodeKey::LibraryHoursCategoryRecord, 102), 101);
  EXPECT_EQ(schedule(101), semester) << "the second week and the start week travel";
  EXPECT_EQ(Rows("select NAME from LIBRARY_HOURS_CATEGORY where CATEGORY_ID = 101"),
            QStringList({"Regular Hours"}));
  EXPECT_TRUE(Scripted().Messages().isEmpty());
}

TEST_F(CategoryCopyPaste, APasteIsStoredWholeOrNotAtAll)
{
  for (const QString &key : {NodeKey::ClosedDateCategoryRecord, NodeKey::LibraryHoursCategoryRecord})
    testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
      reconnectToFreshDatabase();
      // The data is fetched before the fault is set up, so the sweep strikes the writing in
      // Execute and not the reading of the source.
      const IListPtr data = TCopyCommandFactory::CreateCopyCommand(key, 101)->GetData();
      const IPasteCommandPtr command =
          TPasteCommandFactory::CreatePasteCommand(key, 102, data, MainDM->UserId);
      testsupport::SaveUnderFault(point, FPath, [&] { command->Execute(); });
      Scripted().ClearRequests();
    });
}

TEST_F(CategoryCopyPaste, OtherNodesGiveNoCommands)
{
  for (const QString &key : {NodeKey::CircCalendarRecord, NodeKey::CircClosedDates, QStringLiteral("")}) {
    EXPECT_FALSE(TCopyCommandFactory::CreateCopyCommand(key, 101));
    // A real but empty list is passed, so the missing command is due to the node key and not to
    // missing data.
    EXPECT_FALSE(TPasteCommandFactory::CreatePasteCommand(
        key, 101, TStdTypedListFactory::CreateList<IDateRecord>(), MainDM->UserId));
  }
}

// Adds institution 2 as the target of the copies. It starts without calendars or categories, so
// whatever is found there afterwards came from the copy.
class CopyCalendarTest : public Calendars {
protected:
  void SetUp() override
  {
    Calendars::SetUp();
    exec("insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_SYMBOL, INSTITUTION_NAME, HIDDEN) values (2, "
         "'OTH', "
         "'Other', 0)");
  }
};

// A category of two alternating weeks arrives with both and the Sunday its first week starts on,
// so the copy opens the other institution's libraries on the same hours.
TEST_F(CopyCalendarTest, EachHoursEntryGetsANewCategoryWithBothWeeksAndItsStartSunday)
{
  // The second entry is added in memory and not saved. It still reaches the copy, because
  // TCopyCalendar works from the calendar object it is given.
  const ICalendarPtr year = Manager->GetCalendar(101);
  year->GetHours()->Add(TCalendarHoursFactory::Create(102, QStringLiteral("Semester Hours"), day(2027, 1, 4),
                                                      day(2027, 6, 30)));
  ASSERT_TRUE(TCopyCalendar(year, 7).CopyTo(2));
  EXPECT_TRUE(Scripted().Messages().isEmpty());

  const QStringList calendars =
      Rows("select CALENDAR_ID, NAME, USER_ID from CALENDAR where INSTITUTION_ID = 2");
  ASSERT_EQ(calendars.size(), 1);
  EXPECT_EQ(calendars[0].section(u'|', 1), QStringLiteral("Academic Year|7")) << "written as the copy's user";
  const QString copyId = calendars[0].section(u'|', 0, 0);
  const QStringList categories = Rows("select CATEGORY_ID, NAME, START_WEEK_DAY from LIBRARY_HOURS_CATEGORY "
                                      "where INSTITUTION_ID = 2 order by "
                                      "CATEGORY_ID");
  ASSERT_EQ(categories.size(), 2) << "two entries of one category make two categories";
  // Makes sure that the source has the periods of both weeks; comparing with an empty list would
  // prove nothing.
  ASSERT_EQ(periods(102).size(), 4);
  for (const QString &category : categories) {
    EXPECT_EQ(category.section(u'|', 1), "Semester Hours|2026-01-04 00:00:00");
    EXPECT_EQ(periods(category.section(u'|', 0, 0).toInt()), periods(102));
  }
  // Categories are sorted by id and entries by start date. Matching them index by index shows that
  // the first entry got the lower id and that the dates stayed with their own category.
  EXPECT_EQ(Rows("select CATEGORY_ID, START_DATE, END_DATE from CALENDAR_LIBRARY_HOURS where CALENDAR_ID = " +
                 copyId + " order by START_DATE"),
            QStringList({categories[0].section(u'|', 0, 0) + "|2026-01-04 00:00:00|2026-12-31 00:00:00",
                         categories[1].section(u'|', 0, 0) + "|2027-01-04 00:00:00|2027-06-30 00:00:00"}));
  const QStringList closed = Rows("select c.CATEGORY_ID, c.NAME from CLOSED_DATE_CATEGORY c, "
                                  "CALENDAR_CLOSED_DATE a where a.CALENDAR_ID = " +
                                  copyId + " and a.CATEGORY_ID = c.CATEGORY_ID and c.INSTITUTION_ID = 2");
  ASSERT_EQ(closed.size(), 1);
  EXPECT_EQ(closed[0].section(u'|', 1), "Summer Closing");
  EXPECT_EQ(Rows("select DATE_CLOSED, NAME from CLOSED_DATE where CATEGORY_ID = " +
                 closed[0].section(u'|', 0, 0) + " order by DATE_CLOSED"),
            Rows("select DATE_CLOSED, NAME from CLOSED_DATE where CATEGORY_ID = 102 order by DATE_CLOSED"));
}

TEST_F(CopyCalendarTest, ACopyIsStoredWholeOrNotAtAll)
{
  testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
    reconnectToFreshDatabase();
    // Reconnecting replaces the database, and with it the institution added in SetUp, so it is
    // inserted again in each round.
    exec("insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_SYMBOL, INSTITUTION_NAME, HIDDEN) values (2, "
         "'OTH', "
         "'Other', 0)");
    const TCopyCalendar copier(TCalendarManagerFactory::CreateManager(MainDM->UserId)->GetCalendar(101),
                               MainDM->UserId);
    // Prepare runs before the fault is set up and its result is handed to Store. Only the writing
    // is tested for being all or nothing, and Store must return true just in the round without a
    // fault.
    const TCopyCalendar::TCopy copy = copier.Prepare(2);
    testsupport::SaveUnderFault(point, FPath,
                                [&] { EXPECT_EQ(TCopyCalendar::Store(copy), point.Number == 0); });
    Scripted().ClearRequests();
  });
}

} // namespace
