/*
 * Converts dates and times between a serial double, calendar fields and text. A serial counts days
 * from 1899-12-30 with the time of day as its fraction; below zero the fraction still runs forward
 * from midnight, so -1.25 is 1899-12-29 06:00. Serials are read through splitSerial, which rounds
 * and checks the range, and joinSerial is its inverse. Formatting turns a value into
 * DateTimeFields, which DateTimeWriter lays out by the pattern. Parsing moves a Scanner over the
 * text and leaves the range checks to the TryEncode functions.
 */
#include "platform/rtl/DateUtils.h"

#include "platform/rtl/Exception.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

const QDate serialEpoch(1899, 12, 30);
// 0001-01-01 and the day after 9999-12-31 as serials.
constexpr double minSerial = -693593.0;
constexpr double maxSerial = 2958466.0;

// A serial split into its date and the milliseconds of the day.
struct DayAndTime {
  QDate date;
  int msecs = 0;
};

// The time is rounded to the millisecond before the split, so 0.99999999999 is the next day.
bool splitSerial(TDateTime value, DayAndTime &result)
{
  // The lower bound lies one day below minSerial because a negative serial moves away from zero as
  // its time grows: 0001-01-01 18:00 is -693593.75.
  if (!std::isfinite(value) || value <= minSerial - 1 || value >= maxSerial)
    return false;
  const qint64 total = static_cast<qint64>(std::nearbyint(value * MSecsPerDay));
  const qint64 days = total / MSecsPerDay; // toward zero
  // The sign belongs to the day count only, so the remainder is taken from the magnitude: -1.25
  // gives day -1 and 21600000 ms, which is 06:00.
  const qint64 msecs = std::llabs(total) % MSecsPerDay;
  const QDate date = serialEpoch.addDays(days);
  // Checked again after the rounding, which can carry a value just inside the bounds into year
  // 10000 or year 0.
  if (!date.isValid() || date.year() < 1 || date.year() > 9999)
    return false;
  result.date = date;
  result.msecs = static_cast<int>(msecs);
  return true;
}

// Inverse of splitSerial: the time is subtracted for dates before the epoch, so 1899-12-29 06:00
// becomes -1 - 0.25 = -1.25. Adding it would give -0.75, which splits into another date and time.
TDateTime joinSerial(const QDate &date, int msecs)
{
  const double days = static_cast<double>(serialEpoch.daysTo(date));
  const double time = static_cast<double>(msecs) / MSecsPerDay;
  return days >= 0 ? days + time : days - time;
}

bool validDate(int year, int month, int day)
{
  // QDate accepts years outside 1 to 9999, hence the separate test of the year.
  return year >= 1 && year <= 9999 && QDate::isValid(year, month, day);
}

// The fields that FormatDateTime writes. All 0 for a value outside the valid range.
struct DateTimeFields {
  int year = 0, month = 0, day = 0, dayOfWeek = 0; // dayOfWeek: 1 = Sunday, 0 when no date
  int hour = 0, minute = 0, second = 0, msec = 0;

  DateTimeFields() = default;
  DateTimeFields(const QDate &date, int msecs)
  {
    if (!date.isValid())
      return;
    year = date.year();
    month = date.month();
    day = date.day();
    // Qt counts Monday as 1 and Sunday as 7; this turns Sunday into 7 % 7 + 1 = 1 and Saturday
    // into 7.
    dayOfWeek = date.dayOfWeek() % 7 + 1;
    // For example, 45296789 ms gives 12 h, 754 % 60 = 34 min, 56 s and 789 ms.
    hour = msecs / 3600000;
    minute = msecs / 60000 % 60;
    second = msecs / 1000 % 60;
    msec = msecs % 1000;
  }
};

DateTimeFields fieldsOf(TDateTime value)
{
  DayAndTime split;
  if (!splitSerial(value, split))
    return {};
  return DateTimeFields(split.date, split.msecs);
}

// Expands a format pattern into text, with nested formats adding to the same output. It keeps
// references to the fields and the settings, so both must outlive the writer.
class DateTimeWriter {
public:
  DateTimeWriter(const DateTimeFields &fields, const TFormatSettings &settings) : f(fields), fs(settings) {}

  QString result() const { return out; }
  void reserve(qsizetype size) { out.reserve(size); }

  // Nested formats (ddddd, c, tt) may themselves use the nesting patterns, one level deep only,
  // so a settings string that refers to itself cannot recurse forever.
  void append(QStringView format, int level = 0)
  {
    if (level >= 2)
      return;
    // Both belong to one append call: a nested format neither sees the hour written before it nor
    // passes on its 12-hour clock.
    QChar lastToken = u' ';
    bool use12Hour = false;
    qsizetype i = 0;
    const qsizetype n = format.size();
    while (i < n) {
      const QChar start = format[i];
      const qsizetype tokenPos = i;
      ++i;
      // Consumes the rest of a run of the same character and returns its length. It moves i, so a
      // token may call it only once. The comparison is case-sensitive: "Mm" is two tokens of one
      // letter each.
      auto count = [&] {
        int c = 1;
        while (i < n && format[i] == start) {
          ++c;
          ++i;
        }
        return c;
      };
      char16_t token = start.unicode();
      if (token >= u'a' && token <= u'z')
        token = token - u'a' + u'A';
      if (token >= u'A' && token <= u'Z') {
        // An M whose previous letter token was an hour means minutes. Punctuation leaves lastToken
        // alone, so "hh:mm" gives minutes, while the second group in "hh:mm mm" follows an N and
        // gives the month.
        if (token == u'M' && lastToken == u'H')
          token = u'N';
        lastToken = QChar(token);
      }
      switch (token) {
      case u'Y': {
        // One or two letters give the year within its century, 2005 as "05"; three or more give
        // four digits.
        const int c = count();
        if (c <= 2)
          number(f.year % 100, 2);
        else
          number(f.year, 4);
        break;
      }
      case u'M': {
        const int c = count();
        if (c <= 2)
          number(f.month, c);
        else
          out += c == 3 ? monthName(fs.ShortMonthNames) : monthName(fs.LongMonthNames);
        break;
      }
      case u'D': {
        const int c = count();
        // One or two letters give the day's number, three or four its name, five the short date
        // format, and six or more the long one.
        if (c <= 2)
          number(f.day, c);
        else if (c == 3)
          out += dayName(fs.ShortDayNames);
        else if (c == 4)
          out += dayName(fs.LongDayNames);
        else if (c == 5)
          append(fs.ShortDateFormat, level + 1);
        else
          append(fs.LongDateFormat, level + 1);
        break;
      }
      case u'H': {
        const int c = count();
        // The search starts behind the hour's own letters, as i has already passed them. Once set,
        // use12Hour also holds for later hours in this format.
        if (amPmFollows(format.mid(i)))
          use12Hour = true;
        int hour = f.hour;
        // Midnight is written as 12 and 15 as 3; 12 itself stays, so noon reads 12.
        if (use12Hour) {
          if (hour == 0)
            hour = 12;
          else if (hour > 12)
            hour -= 12;
        }
        number(hour, std::min(c, 2));
        break;
      }
      case u'N':
        number(f.minute, std::min(count(), 2));
        break;
      case u'S':
        number(f.second, std::min(count(), 2));
        break;
      case u'Z':
        // The width only pads: 7 ms is "7" with one letter and "007" with more, while 123 ms is
        // "123" in both cases.
        number(f.msec, count() == 1 ? 1 : 3);
        break;
      case u'T':
        append(count() == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat, level + 1);
        break;
      case u'C':
        // The count is dropped, but the call is needed to consume the run: "cc" writes the value
        // once.
        count();
        append(fs.ShortDateFormat, level + 1);
        // At exactly midnight the time is left out, so a plain date is written without "00:00:00".
        if (f.hour != 0 || f.minute != 0 || f.second != 0 || f.msec != 0) {
          out += u' ';
          append(fs.LongTimeFormat, level + 1);
        }
        break;
      case u'A': {
        // Matched from the token's first letter, since i already stands behind it. "aaaa" has to
        // be tested before "aaa", which would match its first three letters and leave one over.
        const QStringView rest = format.mid(tokenPos);
        const bool pm = f.hour >= 12;
        if (rest.startsWith(u"am/pm", Qt::CaseInsensitive)) {
          // The marker is copied from the pattern and keeps its case: "AM/PM" writes "PM" in the
          // afternoon, "am/pm" writes "pm". Only "ampm" takes the strings from the settings.
          out += rest.mid(pm ? 3 : 0, 2);
          i = tokenPos + 5;
          use12Hour = true;
        } else if (rest.startsWith(u"a/p", Qt::CaseInsensitive)) {
          out += rest[pm ? 2 : 0];
          i = tokenPos + 3;
          use12Hour = true;
        } else if (rest.startsWith(u"ampm", Qt::CaseInsensitive)) {
          out += pm ? fs.TimePMString : fs.TimeAMString;
          i = tokenPos + 4;
          use12Hour = true;
        } else if (rest.startsWith(u"aaaa", Qt::CaseInsensitive)) {
          out += dayName(fs.LongDayNames);
          i = tokenPos + 4;
        } else if (rest.startsWith(u"aaa", Qt::CaseInsensitive)) {
          out += dayName(fs.ShortDayNames);
          i = tokenPos + 3;
        } else {
          out += start;
        }
        break;
      }
      case u'/':
        if (!fs.DateSeparator.isNull())
          out += fs.DateSeparator;
        break;
      case u':':
        if (!fs.TimeSeparator.isNull())
          out += fs.TimeSeparator;
        break;
      case u'\'':
      case u'"': {
        // Only the same kind of quote closes the text, so an apostrophe can stand within double
        // quotes. Without a closing quote, the rest of the format is literal.
        const qsizetype close = format.indexOf(start, i);
        const qsizetype end = close < 0 ? n : close;
        out += format.mid(i, end - i);
        i = close < 0 ? n : close + 1;
        break;
      }
      default:
        out += start;
        break;
      }
    }
  }

private:
  const DateTimeFields &f;
  const TFormatSettings &fs;
  QString out;

  // The value's digits, zeros before them up to `digits`; written in place, as a column of
  // hundreds of dates is formatted at once.
  void number(int value, int digits)
  {
    // Only the year of a QDateTime before year 1 can be negative here, as splitSerial refuses such
    // serials.
    if (value < 0) {
      out += QString::number(value).rightJustified(digits, u'0');
      return;
    }
    char16_t buffer[16];
    int length = 0;
    // Digits come lowest first, are padded at the end and then reversed: 5 in two places is built
    // as "50" and turned into "05". The loop runs at least once, so that 0 writes a digit.
    do {
      buffer[length++] = char16_t(u'0' + value % 10);
      value /= 10;
    } while (value > 0);
    for (; length < digits; ++length)
      buffer[length] = u'0';
    std::reverse(buffer, buffer + length);
    out.append(QStringView(buffer, length));
  }

  QString monthName(const std::array<QString, 12> &names) const
  {
    // The month is 0 when the value was out of range; it then has no name and must not index the
    // array.
    return f.month >= 1 && f.month <= 12 ? names[f.month - 1] : QString();
  }

  QString dayName(const std::array<QString, 7> &names) const
  {
    return f.dayOfWeek >= 1 ? names[f.dayOfWeek - 1] : QString();
  }

  // Whether the hour is on the 12-hour clock: an am/pm specifier comes after it before the next
  // hour specifier (quoted text does not count).
  static bool amPmFollows(QStringView rest)
  {
    // Holds the open quote character while inside quoted text, and is null outside it.
    QChar quote;
    for (qsizetype j = 0; j < rest.size(); ++j) {
      const QChar c = rest[j];
      if (!quote.isNull()) {
        if (c == quote)
          quote = QChar();
        continue;
      }
      if (c == u'\'' || c == u'"') {
        quote = c;
      } else if (c == u'a' || c == u'A') {
        const QStringView at = rest.mid(j);
        return at.startsWith(u"am/pm", Qt::CaseInsensitive) || at.startsWith(u"a/p", Qt::CaseInsensitive) ||
               at.startsWith(u"ampm", Qt::CaseInsensitive);
      } else if (c == u'h' || c == u'H') {
        // The next hour specifier looks for its own marker.
        return false;
      }
    }
    return false;
  }
};

QString formatFields(const QString &format, const DateTimeFields &fields, const TFormatSettings &settings)
{
  DateTimeWriter writer(fields, settings);
  writer.reserve(format.size() + 24);
  // An empty format stands for "c", the short date followed by the time unless that is midnight.
  writer.append(format.isEmpty() ? QStringView(u"c") : QStringView(format));
  return writer.result();
}

// --- Parsing -------------------------------------------------------------------------------------

enum class DateOrder { MDY, DMY, YMD };

// The first of the letters y, m and d decides the order in which scanDate takes its numbers:
// "dd.mm.yyyy" gives DMY. A format with none of them gives MDY.
DateOrder dateOrder(const QString &shortDateFormat)
{
  for (const QChar c : shortDateFormat) {
    switch (c.toUpper().unicode()) {
    case u'Y':
      return DateOrder::YMD;
    case u'M':
      return DateOrder::MDY;
    case u'D':
      return DateOrder::DMY;
    default:
      break;
    }
  }
  return DateOrder::MDY;
}

// A cursor over the text being parsed. Its readers skip blanks first and report whether they
// matched; after a failure the position has moved past those blanks at most. The text is held by
// reference and must outlive the scanner.
class Scanner {
public:
  explicit Scanner(const QString &text) : s(text) {}

  bool atEnd() const { return pos >= s.size(); }

  void blanks()
  {
    while (pos < s.size() && s[pos] == u' ')
      ++pos;
  }

  // Up to four digits after optional blanks.
  bool number(int &value, int &digits)
  {
    blanks();
    qsizetype j = pos;
    int v = 0;
    // Stops once the value has reached 1000, so it can't exceed 9999: of "12345" it takes 1234 and
    // leaves the 5, which the caller then meets as unexpected text.
    while (j < s.size() && s[j] >= u'0' && s[j] <= u'9' && v < 1000) {
      v = v * 10 + (s[j].unicode() - u'0');
      ++j;
    }
    if (j == pos)
      return false;
    // Counts leading zeros too, which lets scanDate tell "05", a year within a century, from
    // "0005", the year 5.
    digits = static_cast<int>(j - pos);
    value = v;
    pos = j;
    return true;
  }

  bool character(QChar c)
  {
    blanks();
    if (pos < s.size() && s[pos] == c) {
      ++pos;
      return true;
    }
    return false;
  }

  bool word(const QString &w)
  {
    blanks();
    // Any text starts with an empty word, so an empty AM or PM string from the settings must be
    // refused here.
    if (w.isEmpty() || !QStringView(s).mid(pos).startsWith(w, Qt::CaseInsensitive))
      return false;
    pos += w.size();
    return true;
  }

  qsizetype pos = 0;

private:
  const QString &s;
};

// Reads two or three numbers with the date separator between them, and the blanks behind them. It
// doesn't require the end of the text, as TryStrToDateTime goes on to read a time from there.
bool scanDate(Scanner &sc, TDateTime &value, const TFormatSettings &fs)
{
  int n1 = 0, n2 = 0, n3 = 0, l1 = 0, l2 = 0, l3 = 0;
  if (!sc.number(n1, l1) || !sc.character(fs.DateSeparator) || !sc.number(n2, l2))
    return false;
  int year = 0, month = 0, day = 0, yearDigits = 0;
  const DateOrder order = dateOrder(fs.ShortDateFormat);
  if (sc.character(fs.DateSeparator)) {
    if (!sc.number(n3, l3))
      return false;
    switch (order) {
    case DateOrder::MDY:
      month = n1, day = n2, year = n3, yearDigits = l3;
      break;
    case DateOrder::DMY:
      day = n1, month = n2, year = n3, yearDigits = l3;
      break;
    case DateOrder::YMD:
      year = n1, month = n2, day = n3, yearDigits = l1;
      break;
    }
  } else {
    // Without a third number the year is the current one, and the two numbers are month and day.
    // Only DMY puts the day first; YMD reads "3/4" as March 4, as MDY does.
    year = QDate::currentDate().year();
    yearDigits = 4;
    if (order == DateOrder::DMY)
      day = n1, month = n2;
    else
      month = n1, day = n2;
  }
  // Places a short year in the hundred years that start at centuryBase. With a window of 50 in
  // 2024 the base is 1974: 80 becomes 1980, while 24 first becomes 1924, lies below the base and
  // moves to 2024. A window of 0 keeps the current century.
  if (yearDigits <= 2) {
    const int centuryBase = QDate::currentDate().year() - fs.TwoDigitYearCenturyWindow;
    year += centuryBase / 100 * 100;
    if (fs.TwoDigitYearCenturyWindow > 0 && year < centuryBase)
      year += 100;
  }
  sc.blanks();
  return TryEncodeDate(year, month, day, value);
}

// Sets baseHour to 0 for AM or 12 for PM, and leaves it alone when neither follows. The English
// words are accepted besides those of the settings.
bool scanAmPm(Scanner &sc, int &baseHour, const TFormatSettings &fs)
{
  if (sc.word(fs.TimeAMString) || sc.word(QStringLiteral("AM")))
    baseHour = 0;
  else if (sc.word(fs.TimePMString) || sc.word(QStringLiteral("PM")))
    baseHour = 12;
  return baseHour >= 0;
}

bool scanTime(Scanner &sc, TDateTime &value, const TFormatSettings &fs)
{
  int baseHour = -1;
  // The marker may stand before the time or after it; the second place is tried only when the
  // first held none.
  scanAmPm(sc, baseHour, fs);
  int hour = 0, min = 0, sec = 0, msec = 0, digits = 0;
  if (!sc.number(hour, digits))
    return false;
  // Minutes, seconds and milliseconds are optional and stay 0, so "7" alone is 07:00.
  if (sc.character(fs.TimeSeparator)) {
    if (!sc.number(min, digits))
      return false;
    if (sc.character(fs.TimeSeparator)) {
      if (!sc.number(sec, digits))
        return false;
      // The digits are read as a whole count of milliseconds: ".250" is 250 ms and ".5" is 5 ms.
      if (sc.character(fs.DecimalSeparator) && !sc.number(msec, digits))
        return false;
    }
  }
  if (baseHour < 0)
    scanAmPm(sc, baseHour, fs);
  if (baseHour >= 0) {
    // With a marker only the hours 1 to 12 are valid. The remainder turns 12 into 0, so 12 AM is
    // hour 0, 12 PM is hour 12 and 3 PM is hour 15.
    if (hour == 0 || hour > 12)
      return false;
    hour = hour % 12 + baseHour;
  }
  sc.blanks();
  return TryEncodeTime(hour, min, sec, msec, value);
}

[[noreturn]] void convertError(const QString &text, const char *what)
{
  // Both parts go into one arg call, so that a "%2" within the text isn't taken for a placeholder.
  throw EConvertError(QStringLiteral("'%1' is not a valid %2").arg(text, QLatin1String(what)));
}

} // namespace

// The serial carries no time zone; its fields are taken as local time. A value out of range gives
// an invalid QDateTime.
QDateTime TDateTimeToQDateTime(TDateTime value)
{
  DayAndTime split;
  if (!splitSerial(value, split))
    return {};
  return QDateTime(split.date, QTime::fromMSecsSinceStartOfDay(split.msecs), Qt::LocalTime);
}

// Takes the date and time as the QDateTime shows them in its own zone, without converting to local
// time. An invalid one gives 0, the same serial as 1899-12-30 at midnight.
TDateTime QDateTimeToTDateTime(const QDateTime &value)
{
  if (!value.isValid())
    return 0;
  return joinSerial(value.date(), value.time().msecsSinceStartOfDay());
}

// On failure the caller's value is left untouched.
bool TryEncodeDate(int year, int month, int day, TDateTime &value)
{
  if (!validDate(year, month, day))
    return false;
  value = static_cast<double>(serialEpoch.daysTo(QDate(year, month, day)));
  return true;
}

bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime &value)
{
  if (hour < 0 || hour >= HoursPerDay || min < 0 || min >= 60 || sec < 0 || sec >= 60 || msec < 0 ||
      msec >= 1000)
    return false;
  // The cast comes before the division, which therefore keeps its fraction: 06:00 is 21600000 ms
  // and gives 0.25.
  value = static_cast<double>(((hour * 60 + min) * 60 + sec) * 1000 + msec) / MSecsPerDay;
  return true;
}

TDateTime EncodeDate(int year, int month, int day)
{
  TDateTime value;
  if (!TryEncodeDate(year, month, day, value))
    throw EConvertError(QStringLiteral("Invalid argument to date encode"));
  return value;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec)
{
  TDateTime value;
  if (!TryEncodeTime(hour, min, sec, msec, value))
    throw EConvertError(QStringLiteral("Invalid argument to time encode"));
  return value;
}

// Does not throw: a value out of range gives 0 for all three fields, which is no real date.
void DecodeDate(TDateTime value, int &year, int &month, int &day)
{
  const DateTimeFields f = fieldsOf(value);
  year = f.year;
  month = f.month;
  day = f.day;
}

void DecodeTime(TDateTime value, int &hour, int &min, int &sec, int &msec)
{
  const DateTimeFields f = fieldsOf(value);
  hour = f.hour;
  min = f.minute;
  sec = f.second;
  msec = f.msec;
}

TDateTime Now()
{
  // Date and time come from one reading of the clock, so they match even at midnight, which a sum
  // of Date() and Time() can't promise.
  return QDateTimeToTDateTime(QDateTime::currentDateTime());
}

TDateTime Date()
{
  return joinSerial(QDate::currentDate(), 0);
}

TDateTime Time()
{
  // The epoch is day 0, so the result is the bare fraction of the day.
  return joinSerial(serialEpoch, QTime::currentTime().msecsSinceStartOfDay());
}

// Moves the date by whole months, also backwards, and keeps the time of day: 2023-01-31 plus 1 is
// 2023-02-28. Splitting and joining again keeps the time right when the result crosses the epoch.
// Throws EConvertError when the value or the result is out of range.
TDateTime IncMonth(TDateTime value, int months)
{
  DayAndTime split;
  if (!splitSerial(value, split))
    throw EConvertError(QStringLiteral("Invalid argument to date encode"));
  const QDate date = split.date.addMonths(months); // clamps the day to the month's end
  if (!date.isValid() || date.year() < 1 || date.year() > 9999)
    throw EConvertError(QStringLiteral("Invalid argument to date encode"));
  return joinSerial(date, split.msecs);
}

int DayOfWeek(TDateTime value)
{
  return fieldsOf(value).dayOfWeek;
}

// A value out of range doesn't throw; it is written with all its fields 0 and its names empty.
QString FormatDateTime(const QString &format, TDateTime value, const TFormatSettings &settings)
{
  return formatFields(format, fieldsOf(value), settings);
}

QString FormatDateTime(const QString &format, TDateTime value)
{
  return FormatDateTime(format, value, FormatSettings);
}

// Takes the fields straight from the QDateTime rather than by way of a serial, so the serial's
// range doesn't limit the year.
QString FormatDateTime(const QString &format, const QDateTime &value, const TFormatSettings &settings)
{
  // An invalid value goes through serial 0 and is written as 1899-12-30, not as zeros.
  if (!value.isValid())
    return FormatDateTime(format, QDateTimeToTDateTime(value), settings);
  return formatFields(format, DateTimeFields(value.date(), value.time().msecsSinceStartOfDay()), settings);
}

QString FormatDateTime(const QString &format, const QDateTime &value)
{
  return FormatDateTime(format, value, FormatSettings);
}

QString DateToStr(TDateTime value, const TFormatSettings &settings)
{
  return FormatDateTime(settings.ShortDateFormat, value, settings);
}

QString DateToStr(TDateTime value)
{
  return DateToStr(value, FormatSettings);
}

QString TimeToStr(TDateTime value, const TFormatSettings &settings)
{
  return FormatDateTime(settings.LongTimeFormat, value, settings);
}

QString TimeToStr(TDateTime value)
{
  return TimeToStr(value, FormatSettings);
}

QString DateTimeToStr(TDateTime value, const TFormatSettings &settings)
{
  // With "c" the time is missing from the text when it is exactly midnight.
  return FormatDateTime(QStringLiteral("c"), value, settings);
}

QString DateTimeToStr(TDateTime value)
{
  return DateTimeToStr(value, FormatSettings);
}

bool TryStrToDate(const QString &s, TDateTime &value, const TFormatSettings &settings)
{
  Scanner sc(s);
  TDateTime date;
  // The whole text must be used up: a date followed by a time is refused here. The result goes
  // through a local, so the caller's value changes only on success.
  if (!scanDate(sc, date, settings) || !sc.atEnd())
    return false;
  value = date;
  return true;
}

bool TryStrToTime(const QString &s, TDateTime &value, const TFormatSettings &settings)
{
  Scanner sc(s);
  TDateTime time;
  if (!scanTime(sc, time, settings) || !sc.atEnd())
    return false;
  value = time;
  return true;
}

// Accepts a date, a date followed by a time, or a time alone, which gives a serial between 0 and
// 1.
bool TryStrToDateTime(const QString &s, TDateTime &value, const TFormatSettings &settings)
{
  Scanner sc(s);
  TDateTime date = 0;
  TDateTime time = 0;
  if (!scanDate(sc, date, settings))
    return TryStrToTime(s, value, settings);
  if (!sc.atEnd() && (!scanTime(sc, time, settings) || !sc.atEnd()))
    return false;
  // Same sign rule as joinSerial: the date -1 with 06:00 gives -1.25.
  value = date >= 0 ? date + time : date - time;
  return true;
}

TDateTime StrToDate(const QString &s, const TFormatSettings &settings)
{
  TDateTime value;
  // convertError doesn't return, so value has been set whenever the return below is reached.
  if (!TryStrToDate(s, value, settings))
    convertError(s, "date");
  return value;
}

TDateTime StrToDate(const QString &s)
{
  return StrToDate(s, FormatSettings);
}

TDateTime StrToTime(const QString &s, const TFormatSettings &settings)
{
  TDateTime value;
  if (!TryStrToTime(s, value, settings))
    convertError(s, "time");
  return value;
}

TDateTime StrToTime(const QString &s)
{
  return StrToTime(s, FormatSettings);
}

TDateTime StrToDateTime(const QString &s, const TFormatSettings &settings)
{
  TDateTime value;
  if (!TryStrToDateTime(s, value, settings))
    convertError(s, "date and time");
  return value;
}

TDateTime StrToDateTime(const QString &s)
{
  return StrToDateTime(s, FormatSettings);
}
