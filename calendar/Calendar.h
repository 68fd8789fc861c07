// Calendars: a named set, kept per institution, of library-hours categories each valid over a
// range of whole days, and of closed-date categories. The calendar row lives in CALENDAR, its
// assignments in CALENDAR_LIBRARY_HOURS and CALENDAR_CLOSED_DATE, which are always rewritten as a
// whole. Every user of calendars goes through TCalendarManagerFactory::CreateManager.
#pragma once

#include "calendar/ClosedDateCategory.h"
#include "core/LocationListServices.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exception.h"

#include <QString>
#include <memory>

// One library-hours category over a range of days, both included.
class ICalendarHours : public IInterface {
public:
  virtual int GetCategoryId() const = 0;
  virtual TDateTime GetStartDate() const = 0;
  virtual TDateTime GetEndDate() const = 0;
  // The category's name, kept for display.
  virtual QString GetName() const = 0;
  virtual void SetCategoryId(int categoryId) = 0;
  virtual void SetStartDate(TDateTime date) = 0;
  virtual void SetEndDate(TDateTime date) = 0;
  virtual void SetName(const QString &name) = 0;
};
using ICalendarHoursPtr = std::shared_ptr<ICalendarHours>;

class TCalendarHoursFactory {
public:
  // The entry with the time of day of both dates dropped.
  static ICalendarHoursPtr Create(int categoryId, const QString &name, TDateTime startDate,
                                  TDateTime endDate);
};

class ICalendar : public IInterface {
public:
  virtual int GetId() const = 0;
  virtual int GetInstitutionId() const = 0;
  virtual QString GetName() const = 0;
  // The calendar's own lists: callers add to and remove from them in place.
  virtual IListPtr GetHours() const = 0;
  virtual IListPtr GetClosedDateCategories() const = 0;
  virtual QDateTime GetTimestamp() const = 0;
  virtual int GetUserId() const = 0;
  virtual void SetId(int id) = 0;
  virtual void SetInstitutionId(int institutionId) = 0;
  virtual void SetName(const QString &name) = 0;
  virtual void SetHours(const IListPtr &hours) = 0;
  virtual void SetClosedDateCategories(const IListPtr &categories) = 0;
};
using ICalendarPtr = std::shared_ptr<ICalendar>;

class TCalendarFactory {
public:
  // A calendar with an empty list of hours entries and an empty list of closed-date categories.
  static ICalendarPtr Create(int id, int institutionId, const QString &name, const QDateTime &timestamp,
                             int userId);
};

class ICalendarHoursManager : public IInterface {
public:
  // The calendar's hours entries in start-date order, with the names of their categories of the
  // current institution. Database errors pass to the caller.
  virtual IListPtr GetHours(int calendarId) = 0;
  // Replaces the calendar's hours entries by the list and commits; a failure is undone and
  // reported here. The answer says whether they were stored.
  virtual bool SaveHours(int calendarId, const IListPtr &hours) = 0;
  // What SaveHours writes, without committing; errors pass to the caller.
  virtual void WriteHours(int calendarId, const IListPtr &hours) = 0;
  // At least one entry, each ending on or after the day it starts, no two sharing a day.
  virtual bool IsValid(const IListPtr &hours) = 0;
  // Deletes the calendar's hours entries and commits; a failure is undone and reported here.
  virtual bool DeleteHours(int calendarId) = 0;
};
using ICalendarHoursManagerPtr = std::shared_ptr<ICalendarHoursManager>;

class TCalendarHoursManagerFactory {
public:
  static ICalendarHoursManagerPtr CreateManager();
};

class ICalendarClosedDatesManager : public IInterface {
public:
  // The calendar's closed-date categories that the current institution knows, each with its days;
  // the others are left out. Database errors pass to the caller.
  virtual IListPtr GetClosedDateCategories(int calendarId) = 0;
  // Replaces the calendar's closed-date categories by those of the list and commits; a failure is
  // undone and reported here. The answer says whether they were stored.
  virtual bool SaveClosedDateCategories(int calendarId, const IListPtr &categories) = 0;
  // What SaveClosedDateCategories writes, without committing; errors pass to the caller.
  virtual void WriteClosedDateCategories(int calendarId, const IListPtr &categories) = 0;
  // At least one entry and no category twice.
  virtual bool IsValid(const IListPtr &categories) = 0;
};
using ICalendarClosedDatesManagerPtr = std::shared_ptr<ICalendarClosedDatesManager>;

class TCalendarClosedDatesManagerFactory {
public:
  // A manager that reads the current institution's closed-date categories once, when it first needs them.
  static ICalendarClosedDatesManagerPtr CreateManager();
};

// A calendar that was not deleted; the person has been told why, so the caller shows nothing more.
class ECalendarNotDeleted : public Exception {
public:
  ECalendarNotDeleted(const QString &message, int oracleErrorCode)
      : Exception(message), FOracleErrorCode(oracleErrorCode)
  {}
  // The database's error number (2292: the calendar is still referred to).
  int OracleErrorCode() const { return FOracleErrorCode; }

private:
  int FOracleErrorCode;
};

class ICalendarManager : public IInterface {
public:
  // -1: a new calendar with a fresh id. An id without a row gives a new, unsaved calendar under
  // that id, named "NEW", of the current institution, stamped by the manager's user. Never null;
  // database errors pass on.
  virtual ICalendarPtr GetCalendar(int calendarId) = 0;
  // The institution's calendars ordered by name, each with its hours and closed-date categories.
  virtual IListPtr GetCalendars(int institutionId) = 0;
  // The same calendars' ids and names only, read with one query.
  virtual std::vector<TNamedId> GetCalendarNames(int institutionId) = 0;
  // Writes the calendar row (stamped by the manager's user), its hours entries and its closed-date
  // categories, each step committed on its own; a failed step is undone and reported, and the
  // next step still runs.
  virtual void SaveCalendar(const ICalendar &calendar) = 0;
  // What SaveCalendar writes, all three steps, without committing; errors pass to the caller.
  virtual void WriteCalendar(const ICalendar &calendar) = 0;
  // Deletes the calendar row (its assignments go with it) and commits. A database failure is
  // undone, told to the person and raised as ECalendarNotDeleted; other failures pass on unchanged.
  virtual void DeleteCalendar(int calendarId) = 0;
  // A name other than "" and "NEW", valid hours and, when there are any, valid closed dates.
  virtual bool IsValid(const ICalendar &calendar) = 0;
};
using ICalendarManagerPtr = std::shared_ptr<ICalendarManager>;

class TCalendarManagerFactory {
public:
  // A manager that stamps and writes calendars as the user `userId`.
  static ICalendarManagerPtr CreateManager(int userId);
};

class TTimeUtils {
public:
  // A period in days: unit 0 minutes, 1 hours, 2 days; any other unit gives 0.
  static double ToDays(qint64 value, int unit);
};

// The text a calendar in use is refused with.
inline const QString CalendarInUseText =
    QStringLiteral("Delete not allowed - This calendar category is currently in use.");
