// Date-time values of the run-time library (TDateTime serials), their conversions to Qt's types,
// formatting with FormatDateTime patterns and parsing of dates and times typed by the user.
#pragma once

#include "platform/rtl/SysUtils.h"

#include <QDateTime>

// Days since 1899-12-30; the fraction is the time of day. Before that day the time of day is the
// absolute value of the fraction: -1.25 is 1899-12-29 06:00. Valid for the years 1 to 9999.
using TDateTime = double;

constexpr int HoursPerDay = 24;
constexpr int MinsPerDay = 24 * 60;
constexpr int SecsPerDay = 24 * 60 * 60;
constexpr int MSecsPerDay = SecsPerDay * 1000;

// The serial as local wall-clock time, to the millisecond; invalid for NaN or a serial outside
// the years 1 to 9999. (A wall-clock time that the local zone skips at a daylight-saving change
// follows Qt's rules for such times.)
QDateTime TDateTimeToQDateTime(TDateTime value);
// The date and time of day as the value holds them (no time-zone conversion); 0 for an invalid one.
TDateTime QDateTimeToTDateTime(const QDateTime &value);

// EncodeDate and EncodeTime raise EConvertError ("Invalid argument to date encode",
// "Invalid argument to time encode") for values that are no date or time of day.
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int min, int sec, int msec);
bool TryEncodeDate(int year, int month, int day, TDateTime &value);
bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime &value);
// All parts are 0 for a serial outside the valid range.
void DecodeDate(TDateTime value, int &year, int &month, int &day);
void DecodeTime(TDateTime value, int &hour, int &min, int &sec, int &msec);

// The current local date and time, the date alone (time 0) and the time alone (date 0).
TDateTime Now();
TDateTime Date();
TDateTime Time();

// The same time on the date `months` months later (earlier when negative); the day is clamped to
// the last day of the resulting month (31 Jan + 1 month = 28 or 29 Feb).
TDateTime IncMonth(TDateTime value, int months = 1);
// 1 = Sunday ... 7 = Saturday.
int DayOfWeek(TDateTime value);

// Patterns (letters in either case):
//   c        short date, then a blank and the long time unless the time is exactly midnight
//   d dd     day; ddd dddd short/long day name; ddddd short date; dddddd long date
//   m mm     month; mmm mmmm short/long month name (m/mm right after h/hh: minutes)
//   yy yyyy  two/four-digit year
//   h hh     hour (12-hour clock when an am/pm specifier follows), n nn minutes, s ss seconds,
//   z zzz    milliseconds
//   t tt     short/long time
//   am/pm a/p  "am"/"pm" or "a"/"p" in the case written; ampm the settings' AM/PM strings
//   /  :     date and time separators of the settings
//   'x' "x"  literal text; any other character stands for itself.
// An empty pattern is "c".
QString FormatDateTime(const QString &format, TDateTime value);
QString FormatDateTime(const QString &format, TDateTime value, const TFormatSettings &settings);
// An invalid QDateTime formats as serial 0 (12/30/1899), as it converts.
QString FormatDateTime(const QString &format, const QDateTime &value);
QString FormatDateTime(const QString &format, const QDateTime &value, const TFormatSettings &settings);

// Short date; long time; and "c" (no time at midnight).
QString DateToStr(TDateTime value);
QString DateToStr(TDateTime value, const TFormatSettings &settings);
QString TimeToStr(TDateTime value);
QString TimeToStr(TDateTime value, const TFormatSettings &settings);
QString DateTimeToStr(TDateTime value);
QString DateTimeToStr(TDateTime value, const TFormatSettings &settings);

// Dates are read as up to three numbers separated by the date separator, in the order of the
// short date format (month/day/year for US English); without a year the current year is taken,
// a year of one or two digits falls within the two-digit-year window. Times are hours with
// optional minutes, seconds and milliseconds and an optional AM/PM before or after. Text that does
// not read raises EConvertError "'<text>' is not a valid date" (time, date and time).
TDateTime StrToDate(const QString &s);
TDateTime StrToDate(const QString &s, const TFormatSettings &settings);
TDateTime StrToTime(const QString &s);
TDateTime StrToTime(const QString &s, const TFormatSettings &settings);
// A date, a date followed by a time, or a time alone.
TDateTime StrToDateTime(const QString &s);
TDateTime StrToDateTime(const QString &s, const TFormatSettings &settings);
bool TryStrToDate(const QString &s, TDateTime &value, const TFormatSettings &settings = FormatSettings);
bool TryStrToTime(const QString &s, TDateTime &value, const TFormatSettings &settings = FormatSettings);
bool TryStrToDateTime(const QString &s, TDateTime &value, const TFormatSettings &settings = FormatSettings);
