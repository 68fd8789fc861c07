/*
 * Pins down how date serials convert, print and parse. A serial counts days from 1899-12-30 in its
 * whole part and holds the time of day in its fraction. The larger tests walk a table of rows, and
 * many build their input or expected value with QDateTimeToTDateTime, so the two-way conversion
 * test underpins the rest: when it fails, look there first. Refused input goes through
 * expectConvertError, which compares the exact message. Settings are either passed explicitly or
 * taken from the global FormatSettings, which is shared by the tests.
 */
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exception.h"
#include "tests/support/Printers.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// Omitted time parts default to midnight, which is what a serial without a fraction means.
QDateTime at(int year, int month, int day, int hour = 0, int min = 0, int sec = 0, int msec = 0)
{
  return QDateTime(QDate(year, month, day), QTime(hour, min, sec, msec));
}

// Thursday, 5 March 2026, 14:07:09.045
const QDateTime sample = at(2026, 3, 5, 14, 7, 9, 45);

class DateUtils : public ::testing::Test {
protected:
  // Runs even after an assertion has ended a test early, so settings changed in one test cannot
  // alter the texts expected by the next.
  void TearDown() override { FormatSettings = TFormatSettings(); }
};

// Passes only when call throws EConvertError with exactly this message. Any other exception type
// is not caught here and reaches the test framework.
void expectConvertError(const std::function<void()> &call, const QString &message)
{
  try {
    call();
    // Reached only when call returned normally. The failure is recorded without throwing, so the
    // rows after this one still run.
    ADD_FAILURE() << "no EConvertError, expected: " << message.toStdString();
  } catch (const EConvertError &e) {
    EXPECT_EQ(e.Message(), message);
  }
}

} // namespace

TEST_F(DateUtils, SerialsConvertBothWays)
{
  struct Case {
    TDateTime serial;
    QDateTime dateTime;
  };
  // Below zero the fraction still counts forward from midnight: -1.25 is day -1, 1899-12-29, plus
  // 0.25 of a day, 06:00. The last two rows are the first and last days that can be represented.
  const Case cases[] = {
      {0, at(1899, 12, 30)},
      {0.5, at(1899, 12, 30, 12)},
      {1, at(1899, 12, 31)},
      {2, at(1900, 1, 1)},
      {36526, at(2000, 1, 1)},
      {45658.75, at(2025, 1, 1, 18)},
      {0.5 + 1.0 / MSecsPerDay, at(1899, 12, 30, 12, 0, 0, 1)},
      // Before 1899-12-30 the whole part is the day and the fraction's absolute value the time.
      {-1, at(1899, 12, 29)},
      {-1.25, at(1899, 12, 29, 6)},
      {-1.75, at(1899, 12, 29, 18)},
      {-1 - 1.0 / 3, at(1899, 12, 29, 8)},
      {-2.5, at(1899, 12, 28, 12)},
      {-693593, at(1, 1, 1)},
      {2958465, at(9999, 12, 31)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.serial);
    EXPECT_EQ(TDateTimeToQDateTime(c.serial), c.dateTime);
    // Thirds and single milliseconds have no exact binary fraction, hence the tolerance. 1e-9 of a
    // day is about 0.09 ms, well below the millisecond that the next check needs to get back
    // exactly.
    EXPECT_NEAR(QDateTimeToTDateTime(c.dateTime), c.serial, 1e-9);
    EXPECT_EQ(TDateTimeToQDateTime(QDateTimeToTDateTime(c.dateTime)), c.dateTime);
  }
}

TEST_F(DateUtils, SerialTimesRoundToTheMillisecond)
{
  EXPECT_EQ(TDateTimeToQDateTime(45658.999999999), at(2025, 1, 2));
  // Rounding works on the size of the whole serial: 1.999999999 days round to 2, giving -2 or
  // 1899-12-28. Carrying the full day forward from 1899-12-29 would wrongly give 1899-12-30.
  EXPECT_EQ(TDateTimeToQDateTime(-1.999999999), at(1899, 12, 28));
  EXPECT_EQ(TDateTimeToQDateTime(0.2500000001), at(1899, 12, 30, 6));
}

TEST_F(DateUtils, ValuesOutsideTheCalendarAreInvalid)
{
  EXPECT_FALSE(TDateTimeToQDateTime(std::nan("")).isValid());
  // One day before 0001-01-01 (-693593); the next line is one day past 9999-12-31 (2958465).
  EXPECT_FALSE(TDateTimeToQDateTime(-693594).isValid());
  EXPECT_FALSE(TDateTimeToQDateTime(2958466).isValid());
  EXPECT_FALSE(TDateTimeToQDateTime(1e300).isValid());
  // An invalid QDateTime becomes serial 0 instead of an error, so it prints as the base date, with
  // no time because that is midnight.
  EXPECT_EQ(QDateTimeToTDateTime(QDateTime()), 0);
  EXPECT_EQ(FormatDateTime("c", QDateTime()), "12/30/1899");
}

TEST_F(DateUtils, EncodeAndDecode)
{
  EXPECT_EQ(EncodeDate(2000, 1, 1), 36526);
  EXPECT_EQ(EncodeDate(1899, 12, 29), -1);
  EXPECT_DOUBLE_EQ(EncodeTime(6, 0, 0, 0), 0.25);
  // The last millisecond of the day must stay below 1, or it would spill into the next day.
  EXPECT_DOUBLE_EQ(EncodeTime(23, 59, 59, 999), (MSecsPerDay - 1.0) / MSecsPerDay);
  int y, m, d, h, n, s, ms;
  // Both decoders get the same negative serial: the date comes from the whole part -1 and the time
  // from 0.25, not from -0.25.
  DecodeDate(-1.25, y, m, d);
  DecodeTime(-1.25, h, n, s, ms);
  EXPECT_EQ(QList<int>({y, m, d, h, n, s, ms}), QList<int>({1899, 12, 29, 6, 0, 0, 0}));
  // A serial outside the calendar decodes to zeros and does not throw, unlike the encoders below.
  DecodeDate(1e300, y, m, d);
  EXPECT_EQ(QList<int>({y, m, d}), QList<int>({0, 0, 0}));

  // 2025 is not a leap year, so the day is checked against the actual month and not just against
  // 31.
  expectConvertError([] { EncodeDate(2025, 2, 29); }, "Invalid argument to date encode");
  expectConvertError([] { EncodeDate(0, 1, 1); }, "Invalid argument to date encode");
  expectConvertError([] { EncodeDate(2025, 13, 1); }, "Invalid argument to date encode");
  expectConvertError([] { EncodeTime(24, 0, 0, 0); }, "Invalid argument to time encode");
  expectConvertError([] { EncodeTime(1, 60, 0, 0); }, "Invalid argument to time encode");
  expectConvertError([] { EncodeTime(1, 0, 0, 1000); }, "Invalid argument to time encode");
}

TEST_F(DateUtils, CurrentDateAndTime)
{
  const QDateTime before = QDateTime::currentDateTime();
  const TDateTime now = Now();
  const TDateTime date = Date();
  const TDateTime time = Time();
  const QDateTime after = QDateTime::currentDateTime();

  // The clock is read between before and after. The millisecond of slack on each side absorbs the
  // rounding of the serial.
  EXPECT_GE(TDateTimeToQDateTime(now), before.addMSecs(-1));
  EXPECT_LE(TDateTimeToQDateTime(now), after.addMSecs(1));
  EXPECT_EQ(date, std::trunc(date));
  // Midnight may pass between the readings, so the date of either end is accepted.
  EXPECT_TRUE(date == QDateTimeToTDateTime(before.date().startOfDay()) ||
              date == QDateTimeToTDateTime(after.date().startOfDay()));
  EXPECT_GE(time, 0);
  EXPECT_LT(time, 1);
}

TEST_F(DateUtils, IncMonthClampsTheDayAndKeepsTheTime)
{
  struct Case {
    QDateTime from;
    int months;
    QDateTime to;
  };
  // The day is clamped to the target month: 31 January plus 1 gives 28 February, or 29 in 2024.
  // The 1899 rows cross the sign change: 1899-12-29 06:00 is -1.25 and a month later is 30.25, so
  // the time must be split off before the date moves and joined again with the sign of the new
  // day.
  const Case cases[] = {
      {at(2025, 1, 31), 1, at(2025, 2, 28)},        {at(2024, 1, 31), 1, at(2024, 2, 29)},
      {at(2025, 3, 31), -1, at(2025, 2, 28)},       {at(2025, 1, 31, 10, 30), 3, at(2025, 4, 30, 10, 30)},
      {at(2025, 12, 15), 1, at(2026, 1, 15)},       {at(2025, 1, 31), 12, at(2026, 1, 31)},
      {at(2025, 1, 31), 0, at(2025, 1, 31)},        {at(1899, 11, 29, 6), 1, at(1899, 12, 29, 6)},
      {at(1899, 12, 29, 6), 1, at(1900, 1, 29, 6)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.from.toString(Qt::ISODate).toStdString() + " + " + std::to_string(c.months));
    EXPECT_EQ(TDateTimeToQDateTime(IncMonth(QDateTimeToTDateTime(c.from), c.months)), c.to);
  }
  // Without a count, one month is added.
  EXPECT_EQ(TDateTimeToQDateTime(IncMonth(QDateTimeToTDateTime(at(2025, 1, 31)))), at(2025, 2, 28));
  // The result would fall in January 10000, so the error of the date encoder comes through.
  expectConvertError([] { IncMonth(EncodeDate(9999, 12, 1)); }, "Invalid argument to date encode");
}

TEST_F(DateUtils, DayOfWeekStartsOnSunday)
{
  EXPECT_EQ(DayOfWeek(QDateTimeToTDateTime(at(2025, 1, 5))), 1); // Sunday
  EXPECT_EQ(DayOfWeek(QDateTimeToTDateTime(sample)), 5);         // Thursday
  EXPECT_EQ(DayOfWeek(0), 7);                                    // Saturday 1899-12-30
  EXPECT_EQ(DayOfWeek(-1.25), 6);                                // Friday 1899-12-29
  // 23:00 still belongs to Saturday; the time must not round the day up.
  EXPECT_EQ(DayOfWeek(QDateTimeToTDateTime(at(2025, 1, 4, 23))), 7);
}

TEST_F(DateUtils, FormatDateTimePatterns)
{
  struct Case {
    const char *format;
    QDateTime value;
    const char *expected;
  };
  // An am/pm marker switches the hour to twelve-hour form even when it stands after it, so "h"
  // depends on the rest of the pattern: 14 prints as 2 in "h:nn am/pm". A quoted marker is plain
  // text and leaves 14 alone. "c" leaves out the time at midnight, an empty format acts like "c",
  // and letters work in either case.
  const Case cases[] = {
      {"c", sample, "3/5/2026 2:07:09 PM"},
      {"", sample, "3/5/2026 2:07:09 PM"},
      {"c", at(2026, 3, 5), "3/5/2026"},
      {"ddddd tt", sample, "3/5/2026 2:07:09 PM"},
      {"ddddd", sample, "3/5/2026"},
      {"dddddd", sample, "Thursday, March 5, 2026"},
      {"tt", sample, "2:07:09 PM"},
      {"t", sample, "2:07 PM"},
      {"tt", at(2026, 3, 5, 0, 30), "12:30:00 AM"},
      {"tt", at(2026, 3, 5, 12), "12:00:00 PM"},
      {"yyyy", sample, "2026"},
      {"yy", sample, "26"},
      {"yyyy", at(33, 1, 2), "0033"},
      {"yy", at(2005, 1, 2), "05"},
      {"mmm", sample, "Mar"},
      {"mmmm", sample, "March"},
      {"mm", sample, "03"},
      {"m", sample, "3"},
      {"dd", sample, "05"},
      {"d", sample, "5"},
      {"ddd", sample, "Thu"},
      {"dddd", sample, "Thursday"},
      {"hh", at(2026, 3, 5, 9), "09"},
      {"h", at(2026, 3, 5, 9), "9"},
      {"hh", sample, "14"},
      {"nn", sample, "07"},
      {"n", sample, "7"},
      {"ss", sample, "09"},
      {"s", sample, "9"},
      {"zzz", sample, "045"},
      {"z", sample, "45"},
      {"h:nn am/pm", sample, "2:07 pm"},
      {"h:nn AM/PM", at(2026, 3, 5, 9, 5), "9:05 AM"},
      {"h:nn Am/Pm", sample, "2:07 Pm"},
      {"hh ampm", sample, "02 PM"},
      {"h a/p", sample, "2 p"},
      {"hh 'am/pm'", sample, "14 am/pm"},
      // m and mm right after an hour are minutes, elsewhere months.
      {"hh:mm", sample, "14:07"},
      {"h:mm:ss", sample, "14:07:09"},
      {"mm:ss", sample, "03:09"},
      {"yyyy-mm-dd hh:nn:ss", sample, "2026-03-05 14:07:09"},
      {"_dd_mmm_yyyy_hh_nn_ss", sample, "_05_Mar_2026_14_07_09"},
      {"yyyymmdd", sample, "20260305"},
      {"'Day' d", sample, "Day 5"},
      {"\"at\" h", sample, "at 14"},
      {"m/d/yy", sample, "3/5/26"},
      {"HH:NN", sample, "14:07"},
      {"DD-MMM-YYYY", sample, "05-Mar-2026"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(FormatDateTime(c.format, c.value), c.expected);
    // The same row goes through the serial overload, which must agree. The year 33 row checks this
    // far below zero.
    EXPECT_EQ(FormatDateTime(c.format, QDateTimeToTDateTime(c.value)), c.expected);
  }
}

TEST_F(DateUtils, FormatDateTimeUsesTheSettings)
{
  TFormatSettings german;
  german.ShortDateFormat = "dd/mm/yyyy";
  // The slash and colon in a pattern stand for the configured separators: "dd/mm/yyyy" prints
  // 05.03.2026 and "hh:nn:ss" prints 14-07-09.
  german.DateSeparator = u'.';
  german.LongTimeFormat = "hh:nn:ss";
  german.TimeSeparator = u'-';
  // Month names are indexed from zero, so 2 is March.
  german.ShortMonthNames[2] = "Mrz";
  EXPECT_EQ(FormatDateTime("c", sample, german), "05.03.2026 14-07-09");
  EXPECT_EQ(FormatDateTime("d mmm", sample, german), "5 Mrz");

  FormatSettings = german;
  EXPECT_EQ(DateTimeToStr(QDateTimeToTDateTime(sample)), "05.03.2026 14-07-09");
  FormatSettings = TFormatSettings();
  EXPECT_EQ(DateTimeToStr(QDateTimeToTDateTime(sample)), "3/5/2026 2:07:09 PM");
}

TEST_F(DateUtils, NestedFormatsDoNotRecurseForever)
{
  TFormatSettings settings;
  // The format names itself. The inner "ddddd" yields nothing, then the bar is copied and "d"
  // gives 5.
  settings.ShortDateFormat = "ddddd|d";
  // Expanded once inside the pattern; the expansion's own "ddddd" is not expanded again.
  EXPECT_EQ(FormatDateTime("ddddd", sample, settings), "|5");
}

TEST_F(DateUtils, DateAndTimeToStr)
{
  EXPECT_EQ(DateToStr(QDateTimeToTDateTime(sample)), "3/5/2026");
  EXPECT_EQ(TimeToStr(QDateTimeToTDateTime(sample)), "2:07:09 PM");
  EXPECT_EQ(DateTimeToStr(QDateTimeToTDateTime(sample)), "3/5/2026 2:07:09 PM");
  EXPECT_EQ(DateTimeToStr(EncodeDate(2026, 3, 5)), "3/5/2026");
  EXPECT_EQ(DateTimeToStr(-1.25), "12/29/1899 6:00:00 AM");
  // 0.999306 of a day is 86340.04 seconds, just past 23:59:00; the surplus 38 ms does not show.
  EXPECT_EQ(TimeToStr(0.999306), "11:59:00 PM");
}

TEST_F(DateUtils, StrToDateReadsTheShortDateOrder)
{
  const int thisYear = QDate::currentDate().year();
  struct Case {
    const char *text;
    QDate date;
  };
  // Two-digit years are placed in a century: 99 becomes 1999 but 75 becomes 2075. A missing year
  // means the current one, and blanks around the numbers are skipped.
  const Case cases[] = {
      {"3/5/2026", QDate(2026, 3, 5)},   {" 3 / 5 / 2026 ", QDate(2026, 3, 5)},
      {"03/05/2026", QDate(2026, 3, 5)}, {"12/29/1899", QDate(1899, 12, 29)},
      {"2/29/2024", QDate(2024, 2, 29)}, {"12/31/99", QDate(1999, 12, 31)},
      {"1/2/75", QDate(2075, 1, 2)},     {"3/5", QDate(thisYear, 3, 5)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(StrToDate(c.text), QDateTimeToTDateTime(QDateTime(c.date, QTime(0, 0))));
  }

  TFormatSettings dmy;
  // The order of day, month and year in this format decides how the numbers are read: 05.03 is 5
  // March here, whereas the default order would make it 3 May.
  dmy.ShortDateFormat = "dd.mm.yyyy";
  dmy.DateSeparator = u'.';
  EXPECT_EQ(StrToDate("05.03.2026", dmy), EncodeDate(2026, 3, 5));
  TFormatSettings ymd;
  ymd.ShortDateFormat = "yyyy-mm-dd";
  ymd.DateSeparator = u'-';
  EXPECT_EQ(StrToDate("2026-03-05", ymd), EncodeDate(2026, 3, 5));
}

TEST_F(DateUtils, StrToTimeReadsHoursMinutesSecondsAndAmPm)
{
  struct Case {
    const char *text;
    QTime time;
  };
  // Hour 12 is the special case: 12:00 AM is 0:00 and 12:30 PM stays 12:30, while other PM hours
  // gain 12. The marker may come first, and a lone number is an hour.
  const Case cases[] = {
      {"14:07", QTime(14, 7)},
      {"2:07:09 PM", QTime(14, 7, 9)},
      {"2:07:09 pm", QTime(14, 7, 9)},
      {"PM 2:07", QTime(14, 7)},
      {"12:00 AM", QTime(0, 0)},
      {"12:30 PM", QTime(12, 30)},
      {"14:07:09.045", QTime(14, 7, 9, 45)},
      {"9", QTime(9, 0)},
      {" 9 : 05 ", QTime(9, 5)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    // A time alone carries day 0, which is why 1899-12-30 is expected.
    EXPECT_EQ(TDateTimeToQDateTime(StrToTime(c.text)), QDateTime(QDate(1899, 12, 30), c.time));
  }
}

TEST_F(DateUtils, StrToDateTimeTakesDateTimeOrBoth)
{
  EXPECT_EQ(TDateTimeToQDateTime(StrToDateTime("3/5/2026 2:07:09 PM")), at(2026, 3, 5, 14, 7, 9));
  EXPECT_EQ(TDateTimeToQDateTime(StrToDateTime("3/5/2026")), at(2026, 3, 5));
  EXPECT_EQ(TDateTimeToQDateTime(StrToDateTime("14:07")), at(1899, 12, 30, 14, 7));
  // The time is subtracted from a negative day: -1 - 0.25. Adding it would give -0.75, which reads
  // as 18:00 on 1899-12-30.
  EXPECT_DOUBLE_EQ(StrToDateTime("12/29/1899 6:00"), -1.25);
  // These values have whole seconds because the printed time carries no milliseconds, so anything
  // finer would not survive the round trip.
  for (const TDateTime value : {QDateTimeToTDateTime(at(2026, 3, 5, 14, 7, 9)), -1.25, 45658.0, 0.75}) {
    SCOPED_TRACE(value);
    EXPECT_DOUBLE_EQ(StrToDateTime(DateTimeToStr(value)), value);
  }
  EXPECT_EQ(StrToDate(FormatDateTime("ddddd", QDateTimeToTDateTime(sample))), EncodeDate(2026, 3, 5));
}

TEST_F(DateUtils, UnreadableTextRaisesTheConversionError)
{
  struct Case {
    const char *text;
    int which; // 0 date, 1 time, 2 date and time
    const char *message;
  };
  // In the default order 13/1/2026 has month 13 and is refused, not reread with the day first.
  // With a marker the hour must lie in 1 to 12, so both 13:00 PM and 0:30 AM fail. StrToDate also
  // refuses a trailing time.
  const Case cases[] = {
      {"", 0, "'' is not a valid date"},
      {"abc", 0, "'abc' is not a valid date"},
      {"3/5/2026x", 0, "'3/5/2026x' is not a valid date"},
      {"13/1/2026", 0, "'13/1/2026' is not a valid date"},
      {"2/30/2026", 0, "'2/30/2026' is not a valid date"},
      {"3-5-2026", 0, "'3-5-2026' is not a valid date"},
      {"3/5/2026 10:00", 0, "'3/5/2026 10:00' is not a valid date"},
      {"3/5/12345", 0, "'3/5/12345' is not a valid date"},
      {"", 1, "'' is not a valid time"},
      {"x", 1, "'x' is not a valid time"},
      {"24:00", 1, "'24:00' is not a valid time"},
      {"12:60", 1, "'12:60' is not a valid time"},
      {"13:00 PM", 1, "'13:00 PM' is not a valid time"},
      {"0:30 AM", 1, "'0:30 AM' is not a valid time"},
      {"10:", 1, "'10:' is not a valid time"},
      {"", 2, "'' is not a valid date and time"},
      {"3/5/2026 25:00", 2, "'3/5/2026 25:00' is not a valid date and time"},
      {"3/5/2026 x", 2, "'3/5/2026 x' is not a valid date and time"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    const QString text = c.text;
    if (c.which == 0)
      expectConvertError([&] { StrToDate(text); }, c.message);
    else if (c.which == 1)
      expectConvertError([&] { StrToTime(text); }, c.message);
    else
      expectConvertError([&] { StrToDateTime(text); }, c.message);
  }
  // A failed attempt leaves the caller's value untouched.
  TDateTime value = 42;
  EXPECT_FALSE(TryStrToDateTime("nonsense", value));
  EXPECT_EQ(value, 42);
}
