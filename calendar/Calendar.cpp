/*
 * Loads, checks, stores and deletes calendars over the main session of MainDM, which must exist
 * before a manager is made. The calendar manager handles the CALENDAR row itself and leaves the
 * two assignment lists to an hours manager and a closed-dates manager that it creates and keeps.
 * Reading goes from the row to the lists, which are then set on the calendar object. Writing comes
 * in two forms: the Save methods wrap the Write methods in a scope of their own, while a caller of
 * the Write methods brings the transaction. The IsValid methods only look at the objects, and no
 * write calls them, so checking first is up to the caller.
 */
#include "calendar/Calendar.h"

#include "calendar/CalendarItems.h"
#include "core/DialogTexts.h"
#include "core/MainDataModule.h"
#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"
#include "core/SaveScope.h"
#include "foundation/StdTypedList.h"
#include "platform/oracle/OracleError.h"
#include "platform/rtl/Beep.h"
#include "platform/ui/Interaction.h"

#include <cmath>
#include <optional>

namespace {

// Dates are held as day numbers in the entries but bound to queries as QDateTime.
QDateTime asDate(TDateTime value)
{
  return TDateTimeToQDateTime(value);
}

// The setters keep a date exactly as given; only the factory drops the time of day. Code that
// changes a date through them should pass a whole day, since IsValid compares the full values.
class TCalendarHours final : public ICalendarHours {
public:
  TCalendarHours(int categoryId, const QString &name, TDateTime startDate, TDateTime endDate)
      : FCategoryId(categoryId), FStartDate(startDate), FEndDate(endDate), FName(name)
  {}

  int GetCategoryId() const override { return FCategoryId; }
  TDateTime GetStartDate() const override { return FStartDate; }
  TDateTime GetEndDate() const override { return FEndDate; }
  QString GetName() const override { return FName; }
  void SetCategoryId(int categoryId) override { FCategoryId = categoryId; }
  void SetStartDate(TDateTime date) override { FStartDate = date; }
  void SetEndDate(TDateTime date) override { FEndDate = date; }
  void SetName(const QString &name) override { FName = name; }

private:
  int FCategoryId;
  TDateTime FStartDate;
  TDateTime FEndDate;
  QString FName;
};

// The list getters hand out the shared pointer, not a copy, so a change made through it shows in
// the calendar. The setters swap the pointer, after which a list fetched earlier no longer belongs
// to the calendar. Timestamp and user are fixed at creation.
class TCalendar final : public ICalendar {
public:
  TCalendar(int id, int institutionId, const QString &name, const QDateTime &timestamp, int userId)
      : FId(id), FInstitutionId(institutionId), FName(name),
        FHours(TStdTypedListFactory::CreateList<ICalendarHours>()),
        FClosedDateCategories(TStdTypedListFactory::CreateList<IClosedDateCategory>()), FTimestamp(timestamp),
        FUserId(userId)
  {}

  int GetId() const override { return FId; }
  int GetInstitutionId() const override { return FInstitutionId; }
  QString GetName() const override { return FName; }
  IListPtr GetHours() const override { return FHours; }
  IListPtr GetClosedDateCategories() const override { return FClosedDateCategories; }
  QDateTime GetTimestamp() const override { return FTimestamp; }
  int GetUserId() const override { return FUserId; }
  void SetId(int id) override { FId = id; }
  void SetInstitutionId(int institutionId) override { FInstitutionId = institutionId; }
  void SetName(const QString &name) override { FName = name; }
  void SetHours(const IListPtr &hours) override { FHours = hours; }
  void SetClosedDateCategories(const IListPtr &categories) override { FClosedDateCategories = categories; }

private:
  int FId;
  int FInstitutionId;
  QString FName;
  IListPtr FHours;
  IListPtr FClosedDateCategories;
  QDateTime FTimestamp;
  int FUserId;
};

// Keeps no state: every database method opens its own query on the main session.
class TCalendarHoursManager final : public ICalendarHoursManager {
public:
  IListPtr GetHours(int calendarId) override
  {
    IListPtr hours = TStdTypedListFactory::CreateList<ICalendarHours>();
    TSafeOracleQuery query;
    UseSession(query, MainDM->MainSession);
    // The join with LIBRARY_HOURS_CATEGORY supplies the name and also filters: an entry whose
    // category belongs to another institution than the current one is not returned.
    SetStatement(
        query,
        QStringLiteral("select CALENDAR_LIBRARY_HOURS.CATEGORY_ID, START_DATE,  END_DATE, NAME from "
                       "CALENDAR_LIBRARY_HOURS, LIBRARY_HOURS_CATEGORY  where calendar_id = :CalendarID and  "
                       "CALENDAR_LIBRARY_HOURS.CATEGORY_ID =  LIBRARY_HOURS_CATEGORY.CATEGORY_ID and "
                       "INSTITUTION_ID = :InstitutionId order by start_date"),
        {{"CalendarID", calendarId}, {"InstitutionId", MainDM->InstitutionId}});
    for (query.Execute(); !query.Eof(); query.Next())
      hours->Add(TCalendarHoursFactory::Create(
          query.FieldAsInteger(QStringLiteral("CATEGORY_ID")), query.FieldAsString(QStringLiteral("NAME")),
          QDateTimeToTDateTime(query.FieldAsDate(QStringLiteral("START_DATE"))),
          QDateTimeToTDateTime(query.FieldAsDate(QStringLiteral("END_DATE")))));
    return hours;
  }

  bool SaveHours(int calendarId, const IListPtr &hours) override
  {
    return SaveInScope(
        MainDM->MainSession, [&](TSaveScope &) { WriteHours(calendarId, hours); },
        {.Other = DialogText::SaveFailed}, true);
  }

  // Replaces by deleting all rows and inserting the list, so an empty list leaves the calendar
  // without hours. Between the two steps the old rows are gone, so a caller needs a transaction
  // that it rolls back when an error passes through.
  void WriteHours(int calendarId, const IListPtr &hours) override
  {
    TSafeOracleQuery query;
    UseSession(query, MainDM->MainSession);
    SetStatement(query, QStringLiteral("DELETE FROM calendar_library_hours WHERE  calendar_id = :CalendarId"),
                 {{"CalendarId", calendarId}});
    query.Execute();
    // The calendar id is bound once with the statement and stays for every execution; the loop
    // binds only the values that change.
    SetStatement(query,
                 QStringLiteral("insert into CALENDAR_LIBRARY_HOURS (START_DATE,  END_DATE, CATEGORY_ID, "
                                "CALENDAR_ID)  values (:StartDate, :EndDate, :CategoryId, :CalendarId)"),
                 {{"CalendarId", calendarId}});
    for (const ICalendarHoursPtr &entry : ItemsOf<ICalendarHours>(hours)) {
      Bind(query, {{"StartDate", asDate(entry->GetStartDate())},
                   {"EndDate", asDate(entry->GetEndDate())},
                   {"CategoryId", entry->GetCategoryId()}});
      query.Execute();
    }
  }

  bool IsValid(const IListPtr &hours) override
  {
    const std::vector<ICalendarHoursPtr> entries = ItemsOf<ICalendarHours>(hours);
    if (entries.empty())
      return false;
    // Each pair is compared once. As both end days belong to a range, two ranges are apart only if
    // one ends before the other starts: days 1-10 and 11-20 pass, days 1-10 and 10-20 share day 10
    // and fail. The order of the list does not matter.
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (entries[i]->GetEndDate() < entries[i]->GetStartDate())
        return false;
      for (std::size_t j = i + 1; j < entries.size(); ++j) {
        const bool apart = entries[i]->GetEndDate() < entries[j]->GetStartDate() ||
                           entries[j]->GetEndDate() < entries[i]->GetStartDate();
        if (!apart)
          return false;
      }
    }
    return true;
  }

  // Removes the hours entries only; the calendar row and its closed-date categories stay.
  bool DeleteHours(int calendarId) override
  {
    return SaveInScope(
        MainDM->MainSession,
        [&](TSaveScope &) {
          TSafeOracleQuery query;
          UseSession(query, MainDM->MainSession);
          SetStatement(query,
                       QStringLiteral("DELETE FROM CALENDAR_LIBRARY_HOURS WHERE  calendar_id = :CalendarId"),
                       {{"CalendarId", calendarId}});
          query.Execute();
        },
        {.Other = DialogText::SaveFailed}, true);
  }
};

// Holds one query, reused by each read, and the institution's categories as first read. A category
// changed in the database afterwards is not seen by this manager, only by a new one.
class TCalendarClosedDatesManager final : public ICalendarClosedDatesManager {
public:
  TCalendarClosedDatesManager() { UseSession(FQuery, MainDM->MainSession); }

  IListPtr GetClosedDateCategories(int calendarId) override
  {
    IListPtr result = TStdTypedListFactory::CreateList<IClosedDateCategory>();
    SetStatement(
        FQuery,
        QStringLiteral("SELECT category_id FROM calendar_closed_date where  calendar_id = :CalendarID"),
        {{"CalendarID", calendarId}});
    // The institution's categories are read once, when first needed.
    if (!FCategories)
      FCategories = TClosedDateCategoryManagerFactory::CreateManager(/* only reads */ 0)->GetCategories();
    // Only category ids come from the calendar's rows; names and days are taken from the cached
    // list, which is searched from the start for each row.
    for (FQuery.Execute(); !FQuery.Eof(); FQuery.Next()) {
      const int categoryId = FQuery.FieldAsInteger(QStringLiteral("CATEGORY_ID"));
      const IIteratorPtr end = FCategories->EndIterator();
      const IIteratorPtr found = StdAlgorithms::FindIf(FCategories->BeginIterator(), end,
                                                       TClosedDateCategoryMatch::Create(categoryId));
      // The end iterator means the id is not among the cached categories, so the row is passed
      // over without an error.
      if (found->Equals(end))
        continue;
      const auto known = ItemAs<IClosedDateCategory>(found);
      IClosedDateCategoryPtr category = TClosedDateCategoriesFactory::Create(
          known->GetId(), known->GetName(), known->GetTimestamp(), known->GetUserId());
      // The days as the institution's categories were read with them, copied: the calendar's
      // category is its own.
      IListPtr days = TStdTypedListFactory::CreateList<IDateRecord>();
      for (const IDateRecordPtr &day : ItemsOf<IDateRecord>(known->GetClosedDates()->GetDates()))
        days->Add(TDateRecordFactory::Create(day->GetName(), day->GetDate()));
      // Without its own day list, an edit to one calendar's category would alter the cache and
      // with it every calendar read later.
      category->GetClosedDates()->SetDates(days);
      result->Add(category);
    }
    return result;
  }

  bool SaveClosedDateCategories(int calendarId, const IListPtr &categories) override
  {
    return SaveInScope(
        MainDM->MainSession, [&](TSaveScope &) { WriteClosedDateCategories(calendarId, categories); },
        {.Other = DialogText::SaveFailed}, true);
  }

  // Stores just the link between calendar and category. Changes to a category's name or days are
  // not written here. As with the hours, the delete has to come before the inserts, and both need
  // the caller's transaction.
  void WriteClosedDateCategories(int calendarId, const IListPtr &categories) override
  {
    TSafeOracleQuery query;
    UseSession(query, MainDM->MainSession);
    SetStatement(query, QStringLiteral("delete from CALENDAR_CLOSED_DATE  where calendar_id = :CalendarId "),
                 {{"CalendarId", calendarId}});
    query.Execute();
    SetStatement(query,
                 QStringLiteral("insert into CALENDAR_CLOSED_DATE  (CATEGORY_ID, CALENDAR_ID) values "
                                "(:CategoryId, :CalendarId)"),
                 {{"CalendarId", calendarId}});
    for (const IClosedDateCategoryPtr &category : ItemsOf<IClosedDateCategory>(categories)) {
      Bind(query, {{"CategoryId", category->GetId()}});
      query.Execute();
    }
  }

  // Categories are told apart by id alone. An empty list is refused here, although a calendar may
  // do without closed dates; TCalendarManager::IsValid therefore asks only when there are entries.
  bool IsValid(const IListPtr &categories) override
  {
    const std::vector<IClosedDateCategoryPtr> entries = ItemsOf<IClosedDateCategory>(categories);
    if (entries.empty())
      return false;
    for (std::size_t i = 0; i < entries.size(); ++i)
      for (std::size_t j = i + 1; j < entries.size(); ++j)
        if (entries[i]->GetId() == entries[j]->GetId())
          return false;
    return true;
  }

private:
  // Null until the first call of GetClosedDateCategories.
  IListPtr FCategories;
  TSafeOracleQuery FQuery;
};

// Reads share FQuery, while writing and deleting use local queries. The two helper managers live
// as long as this one, so the closed-date categories are read once for all the calendars it loads.
class TCalendarManager final : public ICalendarManager {
public:
  explicit TCalendarManager(int userId)
      : FHoursManager(TCalendarHoursManagerFactory::CreateManager()),
        FClosedDatesManager(TCalendarClosedDatesManagerFactory::CreateManager()), FUserId(userId)
  {
    UseSession(FQuery, MainDM->MainSession);
  }

  ICalendarPtr GetCalendar(int calendarId) override
  {
    // A fresh id has no row yet, so the select below finds nothing and the new-calendar case
    // follows. The sequence number is used up even if the calendar is never saved.
    if (calendarId == -1) {
      SetStatement(FQuery, QStringLiteral("select Calendar_Id_Seq.NEXTVAL as NEXT_CALENDAR_ID  from dual "));
      FQuery.Execute();
      calendarId = FQuery.FieldAsInteger(QStringLiteral("NEXT_CALENDAR_ID"));
    }
    SetStatement(FQuery, QStringLiteral("select * from CALENDAR where CALENDAR_ID = :CalendarID"),
                 {{"CalendarID", calendarId}});
    FQuery.Execute();
    ICalendarPtr calendar;
    // Asking for an id that does not exist is no error: the caller gets an unsaved calendar and
    // can recognise it by the name "NEW", which IsValid refuses until it is changed.
    if (FQuery.Eof())
      calendar = TCalendarFactory::Create(calendarId, MainDM->InstitutionId, QStringLiteral("NEW"),
                                          QDateTime::currentDateTime(), FUserId);
    else
      calendar = TCalendarFactory::Create(calendarId, FQuery.FieldAsInteger(QStringLiteral("INSTITUTION_ID")),
                                          FQuery.FieldAsString(QStringLiteral("NAME")),
                                          FQuery.FieldAsDate(QStringLiteral("TIMESTAMP")),
                                          FQuery.FieldAsInteger(QStringLiteral("USER_ID")));
    // Runs for new calendars too, and replaces the empty lists from the factory with what the
    // queries return.
    fillLists(*calendar);
    return calendar;
  }

  IListPtr GetCalendars(int institutionId) override
  {
    IListPtr calendars = TStdTypedListFactory::CreateList<ICalendar>();
    SetStatement(FQuery,
                 QStringLiteral("SELECT * FROM calendar WHERE institution_id = :InstitutionId ORDER BY name"),
                 {{"InstitutionId", institutionId}});
    FQuery.Execute();
    // The rows are read before the lists of each calendar are, which use queries of their own.
    std::vector<ICalendarPtr> read;
    for (; !FQuery.Eof(); FQuery.Next())
      read.push_back(TCalendarFactory::Create(FQuery.FieldAsInteger(QStringLiteral("CALENDAR_ID")),
                                              institutionId, FQuery.FieldAsString(QStringLiteral("NAME")),
                                              FQuery.FieldAsDate(QStringLiteral("TIMESTAMP")),
                                              FQuery.FieldAsInteger(QStringLiteral("USER_ID"))));
    // Costs two queries for each calendar, one for hours and one for closed dates: 20 calendars
    // take 40 on top of the first. GetCalendarNames avoids this where a list of names is enough.
    for (const ICalendarPtr &calendar : read) {
      fillLists(*calendar);
      calendars->Add(calendar);
    }
    return calendars;
  }

  std::vector<TNamedId> GetCalendarNames(int institutionId) override
  {
    SetStatement(
        FQuery,
        QStringLiteral("SELECT CALENDAR_ID, NAME FROM calendar WHERE institution_id = :InstitutionId "
                       "ORDER BY name"),
        {{"InstitutionId", institutionId}});
    std::vector<TNamedId> names;
    for (FQuery.Execute(); !FQuery.Eof(); FQuery.Next())
      names.push_back({FQuery.FieldAsInteger(QStringLiteral("CALENDAR_ID")),
                       FQuery.FieldAsString(QStringLiteral("NAME"))});
    return names;
  }

  // The row goes first, so that a new calendar exists before assignments naming it are inserted.
  // The three steps are separate units, so a failure can leave a calendar partly stored;
  // WriteCalendar inside one transaction is the way to store all or nothing.
  void SaveCalendar(const ICalendar &calendar) override
  {
    SaveInScope(
        MainDM->MainSession, [&](TSaveScope &) { writeRow(calendar); }, {.Other = DialogText::SaveFailed},
        true);
    FHoursManager->SaveHours(calendar.GetId(), calendar.GetHours());
    FClosedDatesManager->SaveClosedDateCategories(calendar.GetId(), calendar.GetClosedDateCategories());
  }

  // Keeps the same order as SaveCalendar. The first error ends it, and the caller must then undo
  // the steps already done.
  void WriteCalendar(const ICalendar &calendar) override
  {
    writeRow(calendar);
    FHoursManager->WriteHours(calendar.GetId(), calendar.GetHours());
    FClosedDatesManager->WriteClosedDateCategories(calendar.GetId(), calendar.GetClosedDateCategories());
  }

  void DeleteCalendar(int calendarId) override
  {
    // Empty means the calendar was deleted; otherwise it holds the database error code. It is
    // filled either by the count of rules or by a caught database error, and both ways meet in the
    // report below.
    std::optional<int> refusal;
    try {
      CommitInScope(MainDM->MainSession, [&](TSaveScope &scope) {
        TSafeOracleQuery query;
        UseSession(query, scope.Session());
        // A location + item rule keeps -1 for no calendar, so its calendar carries no key: a rule
        // that names the calendar keeps it as a key would. The rules are counted in the delete's
        // unit, under the write lock, so that no rule naming the calendar is stored in between.
        if (!scope.Session()->InTransaction())
          scope.Session()->Savepoint(QStringLiteral("CALENDAR_RULES"));
        // A count gives one row even when no rule matches, so the field is read without testing
        // Eof.
        SetStatement(query, QStringLiteral("select count(*) from LOCATION_ITEM where CALENDAR_ID = :CalendarId"),
                     {{"CalendarId", calendarId}});
        query.Execute();
        // Uses the code the database gives for a broken key. If three rules name the calendar, the
        // count is 3, the delete is never tried, and the person gets the same "in use" text as for
        // a real key violation.
        if (query.FieldAsLargeInt(0) > 0) {
          refusal = OracleCode::ChildRecordFound;
          // Ends the unit opened for the count; the return leaves only the lambda, and the refusal
          // is reported after it.
          scope.Undo();
          return;
        }
        SetStatement(query, QStringLiteral("DELETE FROM CALENDAR WHERE  calendar_id = :CalendarId"),
                     {{"CalendarId", calendarId}});
        query.Execute();
      });
    } catch (const EOracleError &error) {
      // Undone by the scope.
      refusal = error.ErrorCode();
    }
    if (!refusal)
      return;
    // Whatever the cause, the calendar is still there and the caller must know it.
    Beep();
    // Only a child record gives the "in use" text; any other database error gets the general
    // failure text, while the exception still carries the exact code.
    const QString text = *refusal == OracleCode::ChildRecordFound ? CalendarInUseText : DialogText::SaveFailed;
    // Shown before the throw, outside the scope, so the work is already undone while the dialog
    // waits for an answer.
    MessageDlg(text, mtError, mbOK, 0);
    throw ECalendarNotDeleted(text, *refusal);
  }

  bool IsValid(const ICalendar &calendar) override
  {
    const QString name = calendar.GetName();
    // Compared exactly: "NEW" is refused, "New" is accepted.
    if (name.isEmpty() || name == QStringLiteral("NEW"))
      return false;
    if (!FHoursManager->IsValid(calendar.GetHours()))
      return false;
    const IListPtr closed = calendar.GetClosedDateCategories();
    // A null or empty list passes, since closed dates are optional; hours are not, and an empty
    // hours list has already failed above.
    return !closed || closed->Count() == 0 || FClosedDatesManager->IsValid(closed);
  }

private:
  // The calendar row, stamped by the manager's user.
  void writeRow(const ICalendar &calendar)
  {
    TSafeOracleQuery query;
    UseSession(query, MainDM->MainSession);
    // The update is tried first and the insert follows only if it touched no row, so one call
    // serves new and existing calendars. The time is the database server's, and the user is the
    // manager's, not the one in the calendar object; the object itself keeps its old timestamp and
    // user after a save.
    SetStatement(query,
                 QStringLiteral(
                     "begin update CALENDAR set NAME = :Name,  TIMESTAMP = sysdate, USER_ID = :UserID where  "
                     "institution_id = :InstitutionId and calendar_id = :CalendarId;  if SQL%NOTFOUND then "
                     "insert into CALENDAR  (CALENDAR_ID, NAME, TIMESTAMP, USER_ID, INSTITUTION_ID) values  "
                     "(:CalendarId, :Name, sysdate, :UserId, :InstitutionId);   end if; end;"),
                 {{"CalendarId", calendar.GetId()},
                  {"Name", calendar.GetName()},
                  {"UserId", FUserId},
                  {"InstitutionId", calendar.GetInstitutionId()}});
    query.Execute();
  }

  // Needs the calendar's final id, as both lists are looked up by it.
  void fillLists(ICalendar &calendar)
  {
    calendar.SetHours(FHoursManager->GetHours(calendar.GetId()));
    calendar.SetClosedDateCategories(FClosedDatesManager->GetClosedDateCategories(calendar.GetId()));
  }

  // Each SetStatement replaces the previous statement, so a result must be read to its end before
  // another method of this manager uses the query.
  TSafeOracleQuery FQuery;
  ICalendarHoursManagerPtr FHoursManager;
  ICalendarClosedDatesManagerPtr FClosedDatesManager;
  int FUserId;
};

} // namespace

// The whole part of a TDateTime is the day and the fraction the time, so 45000.75 (18:00) becomes
// 45000. This lets IsValid compare entries as whole days.
ICalendarHoursPtr TCalendarHoursFactory::Create(int categoryId, const QString &name, TDateTime startDate,
                                                TDateTime endDate)
{
  return std::make_shared<TCalendarHours>(categoryId, name, std::trunc(startDate), std::trunc(endDate));
}

ICalendarPtr TCalendarFactory::Create(int id, int institutionId, const QString &name,
                                      const QDateTime &timestamp, int userId)
{
  return std::make_shared<TCalendar>(id, institutionId, name, timestamp, userId);
}

ICalendarHoursManagerPtr TCalendarHoursManagerFactory::CreateManager()
{
  return std::make_shared<TCalendarHoursManager>();
}

// Each call gives a manager with an empty cache, which is how changed closed-date categories
// become visible.
ICalendarClosedDatesManagerPtr TCalendarClosedDatesManagerFactory::CreateManager()
{
  return std::make_shared<TCalendarClosedDatesManager>();
}

ICalendarManagerPtr TCalendarManagerFactory::CreateManager(int userId)
{
  return std::make_shared<TCalendarManager>(userId);
}

// The divisors are floating point so that parts of a day survive: 90 minutes give 90 / 1440.0 =
// 0.0625, and 36 hours give 1.5. A negative value gives a negative period.
double TTimeUtils::ToDays(qint64 value, int unit)
{
  switch (unit) {
  case 0:
    return value / 1440.0;
  case 1:
    return value / 24.0;
  case 2:
    return value;
  default:
    return 0;
  }
}
