/*
 * Converts the weekly opening hours of a category between LIBRARY_HOURS rows and lists of open
 * periods, and tests such lists. Reading decodes each row with the LibraryHoursEncoding functions
 * and keeps those of the week asked for; writing encodes each period back onto its fixed January
 * 1970 date. Both tests turn a weekday and time into milliseconds of the week first. Neither save
 * method runs the tests, so callers run IsValid and HasNoOverlap beforehand.
 */
#include "calendar/LibraryHours.h"

#include "calendar/CalendarItems.h"
#include "core/DialogTexts.h"
#include "core/MainDataModule.h"
#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"
#include "core/SaveScope.h"
#include "foundation/StdTypedList.h"

#include <cmath>

namespace {

// January dates of the two Sundays. Adding a weekday of 0 to 6 gives 4 to 10 or 11 to 17, so the
// weeks cannot mix.
constexpr int firstWeekSunday = 4;
constexpr int secondWeekSunday = 11;
constexpr qint64 msecsPerWeek = qint64(7) * MSecsPerDay;

class TOpenPeriod final : public IOpenPeriod {
public:
  TOpenPeriod(int openDay, int closeDay, TDateTime openTime, TDateTime closeTime)
      : FOpenDay(openDay), FCloseDay(closeDay), FOpenTime(openTime), FCloseTime(closeTime)
  {}

  int GetOpenDay() const override { return FOpenDay; }
  int GetCloseDay() const override { return FCloseDay; }
  TDateTime GetOpenTime() const override { return FOpenTime; }
  TDateTime GetCloseTime() const override { return FCloseTime; }
  void SetOpenDay(int day) override { FOpenDay = day; }
  void SetCloseDay(int day) override { FCloseDay = day; }
  void SetOpenTime(TDateTime time) override { FOpenTime = time; }
  void SetCloseTime(TDateTime time) override { FCloseTime = time; }

private:
  int FOpenDay;
  int FCloseDay;
  TDateTime FOpenTime;
  TDateTime FCloseTime;
};

// Hands out its list by shared pointer, so a period added to the result of GetPeriods is added to
// these hours.
class TLibraryHours final : public ILibraryHours {
public:
  explicit TLibraryHours(int categoryId)
      : FCategoryId(categoryId), FPeriods(TStdTypedListFactory::CreateList<IOpenPeriod>())
  {}

  int GetCategoryId() const override { return FCategoryId; }
  IListPtr GetPeriods() const override { return FPeriods; }
  void SetCategoryId(int categoryId) override { FCategoryId = categoryId; }
  void SetPeriods(const IListPtr &periods) override { FPeriods = periods; }

private:
  int FCategoryId;
  IListPtr FPeriods;
};

// Drops the day part and rounds to whole milliseconds, so floating-point noise cannot make equal
// times differ: 0.75 gives 64800000. A fraction just below 1 can round up to a full 86400000.
qint64 msecsOfDay(TDateTime time)
{
  return std::llround(std::fabs(time - std::trunc(time)) * MSecsPerDay);
}

// A weekday and time as milliseconds from the start of the week (Sunday midnight).
qint64 moment(int day, TDateTime time)
{
  return qint64(day) * MSecsPerDay + msecsOfDay(time);
}

qint64 openMoment(const IOpenPeriod &period)
{
  return moment(period.GetOpenDay(), period.GetOpenTime());
}

qint64 closeMoment(const IOpenPeriod &period)
{
  return moment(period.GetCloseDay(), period.GetCloseTime());
}

// The C++ remainder keeps the sign of its left operand, so a negative one is lifted into the week:
// -3600000 becomes 601200000.
qint64 modWeek(qint64 value)
{
  const qint64 rest = value % msecsPerWeek;
  return rest < 0 ? rest + msecsPerWeek : rest;
}

class TLibraryHoursManager final : public ILibraryHoursManager {
public:
  ILibraryHoursPtr GetHours(int categoryId, bool firstWeek) override
  {
    ILibraryHoursPtr hours = TLibraryHoursFactory::Create(categoryId);
    IListPtr periods = TStdTypedListFactory::CreateList<IOpenPeriod>();
    TSafeOracleQuery query;
    UseSession(query, MainDM->MainSession);
    SetStatement(
        query,
        QStringLiteral("select OPEN_TIME, CLOSE_TIME from LIBRARY_HOURS where  category_id = :CategoryID"),
        {{"CategoryID", categoryId}});
    for (query.Execute(); !query.Eof(); query.Next()) {
      const QDateTime open = query.FieldAsDate(QStringLiteral("OPEN_TIME"));
      const QDateTime close = query.FieldAsDate(QStringLiteral("CLOSE_TIME"));
      // The query returns both weeks; the date of the opening alone decides. Opening on the 10th
      // is the first week's Saturday, on the 17th the second's.
      if (LibraryHoursEncoding::InFirstWeek(open) != firstWeek)
        continue;
      periods->Add(TOpenPeriodFactory::Create(
          LibraryHoursEncoding::DayOf(open), LibraryHoursEncoding::DayOf(close),
          LibraryHoursEncoding::TimeOf(open), LibraryHoursEncoding::TimeOf(close)));
    }
    hours->SetPeriods(periods);
    return hours;
  }

  bool SaveHours(const ILibraryHours &hours, bool firstWeek) override
  {
    return SaveInScope(
        MainDM->MainSession, [&](TSaveScope &) { WriteHours(hours, firstWeek); },
        {.Other = DialogText::SaveFailed}, true);
  }

  void WriteHours(const ILibraryHours &hours, bool firstWeek) override
  {
    TSafeOracleQuery query;
    UseSession(query, MainDM->MainSession);
    // The delete has to run before the inserts below, since it would also remove rows just
    // written.
    if (firstWeek) {
      SetStatement(query, QStringLiteral("delete from LIBRARY_HOURS where category_id = :CategoryId "),
                   {{"CategoryId", hours.GetCategoryId()}});
      query.Execute();
    }
    // The category is bound once here; the loop rebinds only the two times before each execution.
    SetStatement(query,
                 QStringLiteral(
                     "insert into LIBRARY_HOURS  (CATEGORY_ID, OPEN_TIME, CLOSE_TIME) values (:CategoryId,  "
                     ":OpenTime, :CloseTime)"),
                 {{"CategoryId", hours.GetCategoryId()}});
    for (const IOpenPeriodPtr &period : ItemsOf<IOpenPeriod>(hours.GetPeriods())) {
      Bind(query, {{"OpenTime",
                    LibraryHoursEncoding::Encode(period->GetOpenDay(), period->GetOpenTime(), firstWeek)},
                   {"CloseTime",
                    LibraryHoursEncoding::Encode(period->GetCloseDay(), period->GetCloseTime(), firstWeek)}});
      query.Execute();
    }
  }

  bool IsValid(const ILibraryHours &hours) override
  {
    for (const IOpenPeriodPtr &period : ItemsOf<IOpenPeriod>(hours.GetPeriods())) {
      // The exception covers Saturday to Sunday only: Friday to Sunday compares as 5 against 0 and
      // fails. Equal opening and closing moments fail too.
      const bool overWeekEnd = period->GetOpenDay() == 6 && period->GetCloseDay() == 0;
      if (openMoment(*period) >= closeMoment(*period) && !overWeekEnd)
        return false;
    }
    return true;
  }

  bool HasNoOverlap(const ILibraryHours &hours) override
  {
    // Each period is a closed stretch of the week, which wraps from Saturday to Sunday: it starts
    // at its opening and lasts up to its closing, one week later when that lies before the
    // opening. Two stretches meet exactly when one starts within the other.
    struct TStretch {
      qint64 Start;
      qint64 Length;
    };
    std::vector<TStretch> stretches;
    for (const IOpenPeriodPtr &period : ItemsOf<IOpenPeriod>(hours.GetPeriods())) {
      const qint64 start = modWeek(openMoment(*period));
      // Saturday 22:00 to Sunday 02:00 starts at 597600000 and closes at 7200000; the negative
      // difference wraps to 14400000, four hours.
      stretches.push_back({start, modWeek(closeMoment(*period) - start)});
    }
    for (size_t i = 0; i < stretches.size(); ++i)
      for (size_t j = i + 1; j < stretches.size(); ++j) {
        const TStretch &a = stretches[i];
        const TStretch &b = stretches[j];
        // Testing both directions finds a period inside another in either order. Because of <=,
        // Monday 08:00-12:00 and Monday 12:00-16:00 count as overlapping.
        if (modWeek(b.Start - a.Start) <= a.Length || modWeek(a.Start - b.Start) <= b.Length)
          return false;
      }
    return true;
  }
};

} // namespace

IOpenPeriodPtr TOpenPeriodFactory::Create(int openDay, int closeDay, TDateTime openTime, TDateTime closeTime)
{
  return std::make_shared<TOpenPeriod>(openDay, closeDay, openTime, closeTime);
}

ILibraryHoursPtr TLibraryHoursFactory::Create(int categoryId)
{
  return std::make_shared<TLibraryHours>(categoryId);
}

ILibraryHoursManagerPtr TLibraryHoursManagerFactory::CreateManager()
{
  return std::make_shared<TLibraryHoursManager>();
}

namespace LibraryHoursEncoding {

QDateTime Encode(int day, TDateTime time, bool firstWeek)
{
  const QDate date(1970, 1, day + (firstWeek ? firstWeekSunday : secondWeekSunday));
  // The remainder turns a time rounded up to a full day into 00:00, as QTime has no 24:00.
  return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(msecsOfDay(time) % MSecsPerDay)));
}

bool InFirstWeek(const QDateTime &stored)
{
  return stored.date().day() <= 10;
}

int DayOf(const QDateTime &stored)
{
  // Qt counts Monday 1 to Sunday 7; the remainder makes Sunday 0 and leaves the others.
  return stored.date().dayOfWeek() % 7;
}

TDateTime TimeOf(const QDateTime &stored)
{
  return double(stored.time().msecsSinceStartOfDay()) / MSecsPerDay;
}

} // namespace LibraryHoursEncoding
