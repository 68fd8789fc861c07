// The opening hours of a library-hours category: open periods from a weekday and time to a
// weekday and time, one list per week, and the manager that stores a week in LIBRARY_HOURS and
// checks the periods before they are saved.
//
// A week is stored on fixed days of January 1970: weekday d (0 Sunday .. 6 Saturday) at time t is
// 1970-01-(d + 4) + t in the first week and 1970-01-(d + 11) + t in the second (4 January 1970 was
// a Sunday). A period from Saturday into Sunday is therefore stored closing before it opens.
#pragma once

#include "foundation/StdContainers.h"
#include "platform/rtl/DateUtils.h"

#include <memory>

class IOpenPeriod : public IInterface {
public:
  virtual int GetOpenDay() const = 0;
  virtual int GetCloseDay() const = 0;
  // Times of day: the fraction of a day, 0 = midnight.
  virtual TDateTime GetOpenTime() const = 0;
  virtual TDateTime GetCloseTime() const = 0;
  virtual void SetOpenDay(int day) = 0;
  virtual void SetCloseDay(int day) = 0;
  virtual void SetOpenTime(TDateTime time) = 0;
  virtual void SetCloseTime(TDateTime time) = 0;
};
using IOpenPeriodPtr = std::shared_ptr<IOpenPeriod>;

class TOpenPeriodFactory {
public:
  static IOpenPeriodPtr Create(int openDay, int closeDay, TDateTime openTime, TDateTime closeTime);
};

// One week of a category: its periods in list order.
class ILibraryHours : public IInterface {
public:
  virtual int GetCategoryId() const = 0;
  virtual IListPtr GetPeriods() const = 0;
  virtual void SetCategoryId(int categoryId) = 0;
  // Keeps the list given (no copy).
  virtual void SetPeriods(const IListPtr &periods) = 0;
};
using ILibraryHoursPtr = std::shared_ptr<ILibraryHours>;

class TLibraryHoursFactory {
public:
  // Hours of the category with an empty list that takes only open periods.
  static ILibraryHoursPtr Create(int categoryId);
};

class ILibraryHoursManager : public IInterface {
public:
  // That week's periods of the category, in database order. Database errors pass to the caller.
  virtual ILibraryHoursPtr GetHours(int categoryId, bool firstWeek) = 0;
  // Writes the week and commits. The first week first deletes every row of the category (both
  // weeks); the second week only appends, so a category is saved first week, then second week.
  // A failure is undone and reported here (beep and message); the answer says whether it was
  // stored.
  virtual bool SaveHours(const ILibraryHours &hours, bool firstWeek) = 0;
  // What SaveHours writes, without committing; errors pass to the caller.
  virtual void WriteHours(const ILibraryHours &hours, bool firstWeek) = 0;
  // Every period opens before it closes, or runs from Saturday into Sunday.
  virtual bool IsValid(const ILibraryHours &hours) = 0;
  // No two periods share a moment of the week (bounds included), whatever their order, also a
  // period lying inside another and a period running over the end of the week.
  virtual bool HasNoOverlap(const ILibraryHours &hours) = 0;
};
using ILibraryHoursManagerPtr = std::shared_ptr<ILibraryHoursManager>;

class TLibraryHoursManagerFactory {
public:
  static ILibraryHoursManagerPtr CreateManager();
};

namespace LibraryHoursEncoding {
// The stored moment of a weekday and time of day in the first or second week.
QDateTime Encode(int day, TDateTime time, bool firstWeek);
// Whether a stored opening moment belongs to the first week (days 4 to 10 of January 1970).
bool InFirstWeek(const QDateTime &stored);
// The weekday (0 Sunday) and the time of day of a stored moment.
int DayOf(const QDateTime &stored);
TDateTime TimeOf(const QDateTime &stored);
} // namespace LibraryHoursEncoding
