#include "platform/oracle/dialect/OracleFunctions.h"
#include "platform/oracle/dialect/Decimal.h"

#include <QCryptographicHash>
#include <QDate>
#include <QRegularExpression>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <sqlite3.h>
#include <vector>

namespace oracle::dialect {

namespace {

// A number as a value holds it: a 64-bit integer, a double, or (IsBig) a decimal that neither
// holds exactly. value() is the nearest long double: functions that take a big value work on Big.
struct TNumber {
  bool IsInteger = true;
  bool IsBig = false;
  qint64 Integer = 0;
  double Real = 0;
  TDecimalNumber Big;

  long double value() const
  {
    return IsBig ? (long double)Big.ToReal() : (IsInteger ? (long double)Integer : (long double)Real);
  }
  TDecimalNumber exact() const
  {
    return IsBig ? Big : (IsInteger ? TDecimalNumber::FromInteger(Integer) : TDecimalNumber::FromReal(Real));
  }
};

const char *const InvalidNumber = "ORA-01722: invalid number";
const char *const NumericOverflow = "ORA-01426: numeric overflow";

bool isNull(sqlite3_value *v)
{
  const int type = sqlite3_value_type(v);
  return type == SQLITE_NULL || (type == SQLITE_TEXT && sqlite3_value_bytes(v) == 0);
}

QString numberText(double d)
{
  if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15)
    return QString::number(qint64(d));
  if (!std::isfinite(d))
    return QString::number(d);
  // The 15 significant digits NUMBER reads from a double, without an exponent (the double's own
  // binary digits beyond them are no digits of the number) and without a zero before the point.
  return TDecimalNumber::FromReal(d).ToText();
}

QString textOf(sqlite3_value *v)
{
  switch (sqlite3_value_type(v)) {
  case SQLITE_INTEGER:
    return QString::number(sqlite3_value_int64(v));
  case SQLITE_FLOAT:
    return numberText(sqlite3_value_double(v));
  case SQLITE_NULL:
    return QString();
  default:
    return StoredText(reinterpret_cast<const char *>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
  }
}

std::optional<TNumber> parseNumber(const QString &text)
{
  const QString t = text.trimmed();
  std::optional<TDecimalNumber> exact = TDecimalNumber::Parse(t);
  if (!exact)
    return std::nullopt;
  TNumber n;
  bool ok = false;
  n.Integer = t.toLongLong(&ok);
  if (ok)
    return n;
  n.IsInteger = false;
  if (!exact->IsNative()) {
    n.IsBig = true;
    n.Big = std::move(*exact);
    return n;
  }
  n.Real = t.toDouble(&ok);
  if (!ok)
    return std::nullopt;
  return n;
}

// The number a value stands for; nullopt for a text that is no number.
std::optional<TNumber> numberOf(sqlite3_value *v)
{
  TNumber n;
  switch (sqlite3_value_type(v)) {
  case SQLITE_INTEGER:
    n.Integer = sqlite3_value_int64(v);
    return n;
  case SQLITE_FLOAT:
    n.IsInteger = false;
    n.Real = sqlite3_value_double(v);
    return n;
  default: {
    const char *data = reinterpret_cast<const char *>(sqlite3_value_text(v));
    const int size = sqlite3_value_bytes(v);
    if (TDecimalNumber::IsEncoded(data, size)) {
      if (std::optional<TDecimalNumber> exact = TDecimalNumber::Decode(data, size)) {
        n.IsInteger = false;
        n.IsBig = true;
        n.Big = std::move(*exact);
        return n;
      }
    }
    return parseNumber(textOf(v));
  }
  }
}

bool isNumeric(sqlite3_value *v)
{
  const int type = sqlite3_value_type(v);
  return type == SQLITE_INTEGER || type == SQLITE_FLOAT;
}

// A NUMBER in the stored form of a value beyond a double.
bool isBig(sqlite3_value *v)
{
  return sqlite3_value_type(v) == SQLITE_TEXT &&
         TDecimalNumber::IsEncoded(reinterpret_cast<const char *>(sqlite3_value_text(v)),
                                   sqlite3_value_bytes(v));
}

// Decimal arithmetic on the 15 significant digits a double holds exactly, as Oracle's NUMBER
// works in decimal: 0.1 + 0.2 is 0.3, trunc(0.29, 2) is .29, 2.675 rounds to 2.68.
struct TDecimal {
  bool Negative = false;
  char Digits[16] = {}; // 15 significant digits, the first one non-zero unless the value is 0
  int Exponent = 0;     // of the first digit: value = 0.Digits * 10^(Exponent + 1)
};

TDecimal decimalOf(double value)
{
  TDecimal d;
  char text[40];
  std::snprintf(text, sizeof text, "%.14e", std::fabs(value));
  d.Negative = value < 0;
  d.Digits[0] = text[0];
  std::memcpy(d.Digits + 1, text + 2, 14);
  d.Exponent = std::atoi(std::strchr(text, 'e') + 1);
  return d;
}

// The value rounded half away from zero (or truncated) to `scale` digits after the point.
double roundDecimal(double value, int scale, bool truncate = false)
{
  if (!std::isfinite(value) || value == 0)
    return value;
  const TDecimal d = decimalOf(value);
  const int kept = d.Exponent + 1 + scale;
  char text[48];
  if (kept >= 15) {
    std::snprintf(text, sizeof text, "%s%.15se%d", d.Negative ? "-" : "", d.Digits, d.Exponent - 14);
    return std::strtod(text, nullptr);
  }
  if (kept < 0)
    return 0;
  qint64 whole = 0;
  for (int i = 0; i < kept; ++i)
    whole = whole * 10 + (d.Digits[i] - '0');
  if (!truncate && d.Digits[kept] >= '5')
    ++whole;
  std::snprintf(text, sizeof text, "%s%llde%d", d.Negative ? "-" : "", (long long)whole, -scale);
  return std::strtod(text, nullptr);
}

// A number as NUMBER holds it: 15 significant digits.
double significant(double value)
{
  return roundDecimal(value, 400);
}

// Counts the values handed over in the stored form of Decimal.h: results of arithmetic and values
// a column stores.
thread_local unsigned long long wideValuesStored = 0;

// A decimal result: natively when SQLite holds it exactly, else in the stored form of Decimal.h;
// ORA-01426 beyond NUMBER's range.
void resultDecimal(sqlite3_context *ctx, const TDecimalNumber &d)
{
  if (d.Overflows()) {
    sqlite3_result_error(ctx, NumericOverflow, -1);
    return;
  }
  if (const std::optional<qint64> whole = d.ToInteger()) {
    sqlite3_result_int64(ctx, *whole);
  } else if (d.IsNative()) {
    sqlite3_result_double(ctx, d.ToReal());
  } else {
    const std::string encoded = d.Encoded();
    ++wideValuesStored;
    sqlite3_result_text(ctx, encoded.data(), int(encoded.size()), SQLITE_TRANSIENT);
  }
}

void resultNumber(sqlite3_context *ctx, const TNumber &n)
{
  if (n.IsBig)
    resultDecimal(ctx, n.Big);
  else if (n.IsInteger)
    sqlite3_result_int64(ctx, n.Integer);
  else
    sqlite3_result_double(ctx, n.Real);
}

// A real result that is a whole number comes back as an integer, as NUMBER has no such difference.
void resultReal(sqlite3_context *ctx, long double value)
{
  if (value == std::trunc(value) && std::fabs(value) < 9.0e18L)
    sqlite3_result_int64(ctx, qint64(value));
  else
    sqlite3_result_double(ctx, double(value));
}

void resultText(sqlite3_context *ctx, const QString &text)
{
  if (text.isEmpty()) {
    sqlite3_result_null(ctx);
    return;
  }
  const QByteArray utf8 = text.toUtf8();
  sqlite3_result_text(ctx, utf8.constData(), utf8.size(), SQLITE_TRANSIENT);
}

void resultValue(sqlite3_context *ctx, sqlite3_value *v)
{
  if (isNull(v))
    sqlite3_result_null(ctx);
  else
    sqlite3_result_value(ctx, v);
}

bool sameNumber(const TNumber &a, const TNumber &b)
{
  if (a.IsBig || b.IsBig)
    return Compare(a.exact(), b.exact()) == 0;
  if (a.IsInteger && b.IsInteger)
    return a.Integer == b.Integer;
  return a.value() == b.value();
}

void nvl(sqlite3_context *ctx, int, sqlite3_value **argv)
{
  resultValue(ctx, isNull(argv[0]) ? argv[1] : argv[0]);
}

// DECODE compares in the type of the first search value (NULL matching NULL) and answers in the
// type of the first result, as Oracle does: on every row, whichever branch gives the answer.
enum class TDecodeType { OfFirstResult, Number, Text };

void decodeAs(sqlite3_context *ctx, int argc, sqlite3_value **argv, TDecodeType type)
{
  if (argc < 3) {
    sqlite3_result_error(ctx, "ORA-00938: not enough arguments for function", -1);
    return;
  }
  sqlite3_value *x = argv[0];
  const bool numeric =
      isNumeric(argv[1]) || isBig(argv[1]) || (isNull(argv[1]) && (isNumeric(x) || isBig(x)));
  sqlite3_value *result = nullptr;
  for (int i = 1; i + 1 < argc; i += 2) {
    sqlite3_value *search = argv[i];
    bool match = false;
    if (isNull(x) || isNull(search)) {
      match = isNull(x) && isNull(search);
    } else if (numeric) {
      const auto a = numberOf(x);
      const auto b = numberOf(search);
      if (!a || !b) {
        sqlite3_result_error(ctx, InvalidNumber, -1);
        return;
      }
      match = sameNumber(*a, *b);
    } else {
      match = textOf(x) == textOf(search);
    }
    if (match) {
      result = argv[i + 1];
      break;
    }
  }
  if (!result && argc % 2 == 0)
    result = argv[argc - 1];
  if (!result || isNull(result)) {
    sqlite3_result_null(ctx);
    return;
  }
  if (type == TDecodeType::OfFirstResult)
    type = isNumeric(argv[2]) || isBig(argv[2]) ? TDecodeType::Number : TDecodeType::Text;
  if (type == TDecodeType::Number) {
    const auto n = numberOf(result);
    if (!n) {
      sqlite3_result_error(ctx, InvalidNumber, -1);
      return;
    }
    resultNumber(ctx, *n);
  } else {
    resultText(ctx, textOf(result));
  }
}

void decode(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
  decodeAs(ctx, argc, argv, TDecodeType::OfFirstResult);
}

void decodeNumber(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
  decodeAs(ctx, argc, argv, TDecodeType::Number);
}

void decodeText(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
  decodeAs(ctx, argc, argv, TDecodeType::Text);
}

// Reads the numeric arguments; false (with the result set) when one is NULL or no number.
bool numbers(sqlite3_context *ctx, int argc, sqlite3_value **argv, TNumber *out)
{
  for (int i = 0; i < argc; ++i) {
    if (isNull(argv[i])) {
      sqlite3_result_null(ctx);
      return false;
    }
    const auto n = numberOf(argv[i]);
    if (!n) {
      sqlite3_result_error(ctx, InvalidNumber, -1);
      return false;
    }
    out[i] = *n;
  }
  return true;
}

void sign(sqlite3_context *ctx, int, sqlite3_value **argv)
{
  TNumber n;
  if (!numbers(ctx, 1, argv, &n))
    return;
  const long double v = n.IsBig ? (n.Big.Negative ? -1 : 1) : n.value();
  sqlite3_result_int(ctx, v > 0 ? 1 : (v < 0 ? -1 : 0));
}

// Oracle's MOD keeps the sign of the dividend and gives the dividend for a zero divisor.
void mod(sqlite3_context *ctx, int, sqlite3_value **argv)
{
  // Two integers, as a location's block is taken from its id in most reads of locations: worked
  // out without making numbers of them, with the same results.
  if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER && sqlite3_value_type(argv[1]) == SQLITE_INTEGER) {
    const qint64 dividend = sqlite3_value_int64(argv[0]);
    const qint64 divisor = sqlite3_value_int64(argv[1]);
    sqlite3_result_int64(ctx, divisor == 0 ? dividend : (divisor == -1 ? 0 : dividend % divisor));
    return;
  }
  TNumber n[2];
  if (!numbers(ctx, 2, argv, n))
    return;
  if (n[1].value() == 0) {
    resultNumber(ctx, n[0]);
    return;
  }
  if (n[0].IsBig || n[1].IsBig) {
    const TDecimalNumber m = n[0].exact();
    const TDecimalNumber d = n[1].exact();
    const TDecimalNumber quotient = Divide(m, d)->RoundedToScale(0, true);
    resultDecimal(ctx, Subtract(m, Multiply(d, quotient)));
    return;
  }
  if (n[0].IsInteger && n[1].IsInteger) {
    sqlite3_result_int64(ctx, n[1].Integer == -1 ? 0 : n[0].Integer % n[1].Integer);
    return;
  }
  resultReal(ctx, std::fmod(n[0].value(), n[1].value()));
}

// Oracle's division: exact (7 / 2 is 3.5), and an error for a zero divisor.
void divide(sqlite3_context *ctx, int, sqlite3_value **argv)
{
  TNumber n[2];
  if (!numbers(ctx, 2, argv, n))
    return;
  if (n[1].value() == 0) {
    sqlite3_result_error(ctx, "ORA-01476: divisor is equal to zero", -1);
    return;
  }
  if (n[0].IsBig || n[1].IsBig) {
    resultDecimal(ctx, *Divide(n[0].exact(), n[1].exact()));
    return;
  }
  if (n[0].IsInteger && n[1].IsInteger && n[1].Integer != -1 && n[0].Integer % n[1].Integer == 0) {
    sqlite3_result_int64(ctx, n[0].Integer / n[1].Integer);
    return;
  }
  resultReal(ctx, n[0].value() / n[1].value());
}

// Whether a whole number has more significant digits than a double holds.
bool wideInteger(const TNumber &n)
{
  if (!n.IsInteger || n.Integer == 0)
    return false;
  qint64 digits = n.Integer;
  while (digits % 10 == 0)
    digits /= 10;
  return digits > 999999999999999 || digits < -999999999999999;
}

// Oracle's m * n: whole numbers multiply exactly (beyond 64 bits too), a decimal product is the
// decimal one, on the 15 significant digits a double holds (a day's fraction times 1440 is the whole
// minutes), or on NUMBER's 38 when a factor has more (a whole number of 64 bits times a literal
// SQLite reads as a double, 10000000000000000000).
void multiply(sqlite3_context *ctx, int, sqlite3_value **argv)
{
  TNumber n[2];
  if (!numbers(ctx, 2, argv, n))
    return;
  qint64 product = 0;
  if (n[0].IsInteger && n[1].IsInteger && !__builtin_mul_overflow(n[0].Integer, n[1].Integer, &product)) {
    sqlite3_result_int64(ctx, product);
    return;
  }
  if (n[0].IsBig || n[1].IsBig || (n[0].IsInteger && n[1].IsInteger) || wideInteger(n[0]) ||
      wideInteger(n[1])) {
    resultDecimal(ctx, Multiply(n[0].exact(), n[1].exact()));
    return;
  }
  resultReal(ctx, significant(double(n[0].value() * n[1].value())));
}

// Oracle's m + n and m - n: as SQLite adds 64-bit integers and doubles; exact in decimal where an
// operand or the sum is beyond them, or a double is beyond the whole numbers it holds exactly (a
// double sum would drop the last digits of 99999999980000000000 + 1).
void addOrSubtract(sqlite3_context *ctx, sqlite3_value **argv, bool subtract)
{
  TNumber n[2];
  if (!numbers(ctx, 2, argv, n))
    return;
  if (!n[0].IsBig && !n[1].IsBig) {
    if (n[0].IsInteger && n[1].IsInteger) {
      qint64 result = 0;
      if (!(subtract ? __builtin_sub_overflow(n[0].Integer, n[1].Integer, &result)
                     : __builtin_add_overflow(n[0].Integer, n[1].Integer, &result))) {
        sqlite3_result_int64(ctx, result);
        return;
      }
    } else {
      constexpr double exactWhole = 9007199254740992.0; // 2^53
      const double a = n[0].IsInteger ? double(n[0].Integer) : n[0].Real;
      const double b = n[1].IsInteger ? double(n[1].Integer) : n[1].Real;
      if ((std::fabs(a) < exactWhole && std::fabs(b) < exactWhole) || !std::isfinite(a) ||
          !std::isfinite(b)) {
        sqlite3_result_double(ctx, subtract ? a - b : a + b);
        return;
      }
    }
  }
  resultDecimal(ctx, subtract ? Subtract(n[0].exact(), n[1].exact()) : Add(n[0].exact(), n[1].exact()));
}

void add(sqlite3_context *ctx, int, sqlite3_value **argv)
{
  addOrSubtract(ctx, argv, false);
}

void subtract(sqlite3_context *ctx, int, sqlite3_value **argv)
{
  addOrSubtract(ctx, argv, true);
}

// A whole number cut or rounded half away from zero to `digits` places: left of the point when
// negative, itself otherwise.
qint64 wholeAt(qint64 value, qint64 digits, bool truncate)
{
  if (digits >= 0)
    return value;
  if (digits < -18)
    return 0;
  qint64 factor = 1;
  for (qint64 i = 0; i < -digits; ++i)
    factor *= 10;
  const qint64 rest = value % factor;
  qint64 result = value - rest;
  if (!truncate && rest * 2 >= factor)
    result += factor;
  else if (!truncate && rest * 2 <= -factor)
    result -= factor;
  return result;
}

// TRUNC and ROUND of a number: cut, or rounded half away from zero, to `digits` places (negative:
// left of the point).
void cutNumber(sqlite3_context *ctx, int argc, sqlite3_value **argv, bool truncate)
{
  TNumber n[2];
  if (!numbers(ctx, argc, argv, n))
    return;
  const qint64 digits = argc > 1 ? qint64(std::clamp(std::trunc(n[1].value()), -400.0L, 400.0L)) : 0;
  if (n[0].IsBig)
    resultDecimal(ctx, n[0].Big.RoundedToScale(int(digits), truncate));
  else if (n[0].IsInteger)
    sqlite3_result_int64(ctx, wholeAt(n[0].Integer, digits, truncate));
  else
    resultReal(ctx, roundDecimal(n[0].Real, int(digits), truncate));
}

void trunc(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
  cutNumber(ctx, argc, argv, true);
}

void roundNumber(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
  cutNumber(ctx, argc, argv, false);
}

// ---- TRUNC and ROUND of dates, with the format models of Oracle's table for them

constexpr qint64 SecondsPerDay = 86400;

void julianParts(double julianDay, qint64 &dayNumber, qint64 &secondOfDay)
{
  const qint64 seconds = std::llround((julianDay + 0.5) * double(SecondsPerDay));
  dayNumber = seconds >= 0 ? seconds / SecondsPerDay : -((-seconds + SecondsPerDay - 1) / SecondsPerDay);
  secondOfDay = seconds - dayNumber * SecondsPerDay;
}

double julianDay(qint64 dayNumber, qint64 secondOfDay)
{
  return double(dayNumber) - 0.5 + double(secondOfDay) / double(SecondsPerDay);
}

enum class TDateUnit { Century, Year, Quarter, Month, YearWeek, IsoWeek, MonthWeek, Week, Day, Hour, Minute };

std::optional<TDateUnit> dateUnit(const QString &format)
{
  static const std::map<QString, TDateUnit> units = {
      {"CC", TDateUnit::Century}, {"SCC", TDateUnit::Century}, {"SYYYY", TDateUnit::Year},
      {"YYYY", TDateUnit::Year},  {"YEAR", TDateUnit::Year},   {"SYEAR", TDateUnit::Year},
      {"YYY", TDateUnit::Year},   {"YY", TDateUnit::Year},     {"Y", TDateUnit::Year},
      {"Q", TDateUnit::Quarter},  {"MONTH", TDateUnit::Month}, {"MON", TDateUnit::Month},
      {"MM", TDateUnit::Month},   {"RM", TDateUnit::Month},    {"WW", TDateUnit::YearWeek},
      {"IW", TDateUnit::IsoWeek}, {"W", TDateUnit::MonthWeek}, {"DDD", TDateUnit::Day},
      {"DD", TDateUnit::Day},     {"J", TDateUnit::Day},       {"DAY", TDateUnit::Week},
      {"DY", TDateUnit::Week},    {"D", TDateUnit::Week},      {"HH", TDateUnit::Hour},
      {"HH12", TDateUnit::Hour},  {"HH24", TDateUnit::Hour},   {"MI", TDateUnit::Minute},
  };
  const auto found = units.find(format.trimmed().toUpper());
  if (found == units.end())
    return std::nullopt;
  return found->second;
}

// The start of the unit holding (day, second), and of the next one; in seconds from day 0.
void unitBounds(TDateUnit unit, qint64 day, qint64 second, qint64 &start, qint64 &next)
{
  const QDate date = QDate::fromJulianDay(day);
  const auto at = [](const QDate &d) { return d.toJulianDay() * SecondsPerDay; };
  const auto weekFrom = [&](qint64 firstDay) {
    const qint64 from = firstDay + (day - firstDay) / 7 * 7;
    start = from * SecondsPerDay;
    next = (from + 7) * SecondsPerDay;
  };
  switch (unit) {
  case TDateUnit::Century: {
    // Centuries begin in years ending in 01.
    const int first = (date.year() - 1) / 100 * 100 + 1;
    start = at(QDate(first, 1, 1));
    next = at(QDate(first + 100, 1, 1));
    return;
  }
  case TDateUnit::Year:
    start = at(QDate(date.year(), 1, 1));
    next = at(QDate(date.year() + 1, 1, 1));
    return;
  case TDateUnit::Quarter: {
    const int first = (date.month() - 1) / 3 * 3 + 1;
    start = at(QDate(date.year(), first, 1));
    next = at(QDate(date.year(), first, 1).addMonths(3));
    return;
  }
  case TDateUnit::Month:
    start = at(QDate(date.year(), date.month(), 1));
    next = at(QDate(date.year(), date.month(), 1).addMonths(1));
    return;
  case TDateUnit::YearWeek:
    weekFrom(QDate(date.year(), 1, 1).toJulianDay());
    return;
  case TDateUnit::IsoWeek:
    weekFrom(day - (date.dayOfWeek() - 1));
    return;
  case TDateUnit::MonthWeek:
    weekFrom(QDate(date.year(), date.month(), 1).toJulianDay());
    return;
  case TDateUnit::Week:
    // Weeks begin on Sunday (the default territory's first day).
    weekFrom(day - date.dayOfWeek() % 7);
    return;
  case TDateUnit::Day:
    start = day * SecondsPerDay;
    next = start + SecondsPerDay;
    return;
  case TDateUnit::Hour:
    start = day * SecondsPerDay + second / 3600 * 3600;
    next = start + 3600;
    return;
  case TDateUnit::Minute:
    start = day * SecondsPerDay + second / 60 * 60;
    next = start + 60;
    return;
  }
}

// Where ROUND goes up to the next unit, in seconds from day 0; Oracle's rules: a year from July 1,
// a quarter from the 16th day of its second month, a month from its 16th day, a century from its
// year 51; the other units from their middle.
qint64 roundingPoint(TDateUnit unit, qint64 start, qint64 next)
{
  const QDate first = QDate::fromJulianDay(start / SecondsPerDay);
  switch (unit) {
  case TDateUnit::Century:
    return QDate(first.year() + 50, 1, 1).toJulianDay() * SecondsPerDay;
  case TDateUnit::Year:
    return QDate(first.year(), 7, 1).toJulianDay() * SecondsPerDay;
  case TDateUnit::Quarter:
    return first.addMonths(1).addDays(15).toJulianDay() * SecondsPerDay;
  case TDateUnit::Month:
    return first.addDays(15).toJulianDay() * SecondsPerDay;
  default:
    return start + (next - start) / 2;
  }
}

// oracle_trunc_date(d [, format]) and oracle_round_date(d [, format]): the date cut or rounded to
// the unit of the format model (a day without one); ORA-01821 for a format that names no unit.
void dateToUnit(sqlite3_context *ctx, int argc, sqlite3_value **argv, bool round)
{
  TNumber n;
  if (!numbers(ctx, 1, argv, &n))
    return;
  TDateUnit unit = TDateUnit::Day;
  if (argc > 1) {
    if (isNull(argv[1])) {
      sqlite3_result_null(ctx);
      return;
    }
    const std::optional<TDateUnit> named = dateUnit(textOf(argv[1]));
    if (!named) {
      sqlite3_result_error(ctx, "ORA-01821: date format not recognized", -1);
      return;
    }
    unit = *named;
  }
  qint64 day = 0;
  qint64 second = 0;
  julianParts(double(n.value()), day, second);
  qint64 start = 0;
  qint64 next = 0;
  unitBounds(unit, day, second, start, next);
  const qint64 at = day * SecondsPerDay + second;
  const qint64 result = round && at >= roundingPoint(unit, start, next) ? next : start;
  sqlite3_result_double(ctx, julianDay(result / SecondsPerDay, result % SecondsPerDay));
}

void truncDate(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
  dateToUnit(ctx, argc, argv, false);
}

void roundDate(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
  dateToUnit(ctx, argc, argv, true);
}

void upperText(sqlite3_context *ctx, int, sqlite3_value **argv)
{
  // ASCII text (names, codes: nearly all) is raised byte by byte, without a round trip through
  // UTF-16.
  if (sqlite3_value_type(argv[0]) == SQLITE_TEXT) {
    const auto *text = sqlite3_value_text(argv[0]);
    const int size = sqlite3_value_bytes(argv[0]);
    if (text && size > 0 && std::all_of(text, text + size, [](unsigned char c) { return c < 0x80; })) {
      auto *upper = static_cast<char *>(sqlite3_malloc(size));
      if (!upper) {
        sqlite3_result_error_nomem(ctx);
        return;
      }
      std::transform(text, text + size, upper, [](unsigned char c) {
        return char(c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c);
      });
      sqlite3_result_text(ctx, upper, size, sqlite3_free);
      return;
    }
  }
  resultText(ctx, textOf(argv[0]).toUpper());
}

// Oracle's LIKE: case-sensitive, "%" any run of characters, "_" one character, the escape
// character (one character) making the next "%", "_" or itself literal.
void like(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
  if (isNull(argv[0]) || isNull(argv[1]) || (argc > 2 && isNull(argv[2])))
    return;
  // Whole characters, as Oracle counts them: "_" matches a character outside the basic plane too.
  const QList<uint> value = textOf(argv[0]).toUcs4();
  const QList<uint> pattern = textOf(argv[1]).toUcs4();
  std::optional<uint> escape;
  if (argc > 2) {
    const QList<uint> e = textOf(argv[2]).toUcs4();
    if (e.size() != 1) {
      sqlite3_result_error(ctx, "ORA-01425: escape character must be character string of length 1", -1);
      return;
    }
    escape = e[0];
  }
  // The pattern as tokens: a literal character, or a wildcard (-1 "%", -2 "_").
  std::vector<int> tokens;
  for (qsizetype i = 0; i < pattern.size(); ++i) {
    const uint c = pattern[i];
    if (escape && c == *escape) {
      if (i + 1 >= pattern.size() ||
          (pattern[i + 1] != U'%' && pattern[i + 1] != U'_' && pattern[i + 1] != *escape)) {
        sqlite3_result_error(ctx, "ORA-01424: missing or illegal character following the escape character",
                             -1);
        return;
      }
      tokens.push_back(int(pattern[++i]));
    } else if (c == U'%') {
      tokens.push_back(-1);
    } else if (c == U'_') {
      tokens.push_back(-2);
    } else {
      tokens.push_back(int(c));
    }
  }
  // Greedy match, going back to the last "%" on a mismatch.
  size_t t = 0;
  qsizetype v = 0;
  std::optional<size_t> starToken;
  qsizetype starValue = 0;
  while (v < value.size()) {
    if (t < tokens.size() && tokens[t] == -1) {
      starToken = t++;
      starValue = v;
    } else if (t < tokens.size() && (tokens[t] == -2 || tokens[t] == int(value[v]))) {
      ++t;
      ++v;
    } else if (starToken) {
      t = *starToken + 1;
      v = ++starValue;
    } else {
      sqlite3_result_int(ctx, 0);
      return;
    }
  }
  while (t < tokens.size() && tokens[t] == -1)
    ++t;
  sqlite3_result_int(ctx, t == tokens.size() ? 1 : 0);
}

void trimText(sqlite3_context *ctx, int, sqlite3_value **argv)
{
  const QString text = textOf(argv[0]);
  int start = 0;
  int end = text.size();
  while (start < end && text[start] == u' ')
    ++start;
  while (end > start && text[end - 1] == u' ')
    --end;
  resultText(ctx, text.mid(start, end - start));
}

void lpad(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
  if (isNull(argv[0]) || isNull(argv[1]) || (argc > 2 && isNull(argv[2]))) {
    sqlite3_result_null(ctx);
    return;
  }
  const auto width = numberOf(argv[1]);
  if (!width) {
    sqlite3_result_error(ctx, InvalidNumber, -1);
    return;
  }
  const long double w = std::trunc(width->value());
  if (w <= 0 || w > 32767) {
    sqlite3_result_null(ctx);
    return;
  }
  const int length = int(w);
  const QString text = textOf(argv[0]);
  if (text.size() >= length) {
    resultText(ctx, text.left(length));
    return;
  }
  const QString pad = argc > 2 ? textOf(argv[2]) : QStringLiteral(" ");
  QString padding;
  while (padding.size() < length - text.size())
    padding += pad;
  resultText(ctx, padding.left(length - text.size()) + text);
}

void toNumber(sqlite3_context *ctx, int, sqlite3_value **argv)
{
  TNumber n;
  if (numbers(ctx, 1, argv, &n))
    resultNumber(ctx, n);
}

// TO_DATE with the format elements YYYY, MM, DD, HH24, MI, SS and separators between them. A text
// that ends before its format leaves the remaining parts at their defaults: the current year and
// month, day 1, time 0.
void toDate(sqlite3_context *ctx, int, sqlite3_value **argv)
{
  if (isNull(argv[0]) || isNull(argv[1])) {
    sqlite3_result_null(ctx);
    return;
  }
  const QString text = textOf(argv[0]).trimmed();
  const QString format = textOf(argv[1]).toUpper();
  int year = -1, month = -1, day = 1, hour = 0, minute = 0, second = 0;
  int t = 0;
  int f = 0;
  auto digits = [&](int maxDigits, int *out) {
    int count = 0;
    int value = 0;
    while (count < maxDigits && t < text.size() && text[t].isDigit()) {
      value = value * 10 + text[t].digitValue();
      ++t;
      ++count;
    }
    *out = value;
    return count > 0;
  };
  static const struct {
    const char *Element;
    int Digits;
  } elements[] = {{"YYYY", 4}, {"HH24", 2}, {"MM", 2}, {"DD", 2}, {"MI", 2}, {"SS", 2}};
  // Every letter of the format must belong to a known element.
  for (int i = 0; i < format.size();) {
    bool known = false;
    for (const auto &element : elements) {
      const QLatin1String name(element.Element);
      if (format.mid(i, name.size()) == name) {
        i += name.size();
        known = true;
        break;
      }
    }
    if (known)
      continue;
    if (format[i].isLetterOrNumber()) {
      sqlite3_result_error(ctx, "ORA-01821: date format not recognized", -1);
      return;
    }
    ++i;
  }
  while (f < format.size() && t < text.size()) {
    bool matched = false;
    for (const auto &element : elements) {
      const QLatin1String name(element.Element);
      if (format.mid(f, name.size()) != name)
        continue;
      int *target = name == QLatin1String("YYYY")   ? &year
                    : name == QLatin1String("HH24") ? &hour
                    : name == QLatin1String("MM")   ? &month
                    : name == QLatin1String("DD")   ? &day
                    : name == QLatin1String("MI")   ? &minute
                                                    : &second;
      if (!digits(element.Digits, target)) {
        sqlite3_result_error(ctx, "ORA-01861: literal does not match format string", -1);
        return;
      }
      f += name.size();
      matched = true;
      break;
    }
    if (matched)
      continue;
    if (text[t].isLetterOrNumber()) {
      sqlite3_result_error(ctx, "ORA-01861: literal does not match format string", -1);
      return;
    }
    ++f;
    ++t;
  }
  if (t != text.size()) {
    sqlite3_result_error(ctx, "ORA-01830: date format picture ends before converting entire input string",
                         -1);
    return;
  }
  const QDate today = QDate::currentDate();
  if (year < 0)
    year = today.year();
  if (month < 0)
    month = today.month();
  if (year == 0) {
    sqlite3_result_error(ctx, "ORA-01841: (full) year must be between -4713 and +9999, and not be 0", -1);
    return;
  }
  if (month < 1 || month > 12) {
    sqlite3_result_error(ctx, "ORA-01843: not a valid month", -1);
    return;
  }
  if (day < 1 || day > 31) {
    sqlite3_result_error(ctx, "ORA-01847: day of month must be between 1 and last day of month", -1);
    return;
  }
  if (day > QDate(year, month, 1).daysInMonth()) {
    sqlite3_result_error(ctx, "ORA-01839: date not valid for month specified", -1);
    return;
  }
  if (hour > 23) {
    sqlite3_result_error(ctx, "ORA-01850: hour must be between 0 and 23", -1);
    return;
  }
  if (minute > 59) {
    sqlite3_result_error(ctx, "ORA-01851: minutes must be between 0 and 59", -1);
    return;
  }
  if (second > 59) {
    sqlite3_result_error(ctx, "ORA-01852: seconds must be between 0 and 59", -1);
    return;
  }
  sqlite3_result_double(ctx,
                        julianDay(QDate(year, month, day).toJulianDay(), hour * 3600 + minute * 60 + second));
}

// Oracle's comparison of two values: a text compared with a number is converted to a number;
// -1, 0 or 1, NULL when either is NULL.
void compare(sqlite3_context *ctx, int, sqlite3_value **argv)
{
  // Two integers, as a location's block compared with 0 in most reads of locations: compared
  // without making numbers of them, with the same results.
  if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER && sqlite3_value_type(argv[1]) == SQLITE_INTEGER) {
    const qint64 a = sqlite3_value_int64(argv[0]);
    const qint64 b = sqlite3_value_int64(argv[1]);
    sqlite3_result_int(ctx, a == b ? 0 : (a < b ? -1 : 1));
    return;
  }
  if (isNull(argv[0]) || isNull(argv[1])) {
    sqlite3_result_null(ctx);
    return;
  }
  if (isNumeric(argv[0]) || isNumeric(argv[1]) || isBig(argv[0]) || isBig(argv[1])) {
    TNumber n[2];
    if (!numbers(ctx, 2, argv, n))
      return;
    if (n[0].IsBig || n[1].IsBig) {
      sqlite3_result_int(ctx, Compare(n[0].exact(), n[1].exact()));
      return;
    }
    if (n[0].IsInteger && n[1].IsInteger) {
      sqlite3_result_int(ctx, n[0].Integer == n[1].Integer ? 0 : (n[0].Integer < n[1].Integer ? -1 : 1));
      return;
    }
    // Decimals compare on their 15 significant digits (a sum of amounts equals its total).
    const double a = n[0].IsInteger ? double(n[0].Integer) : significant(n[0].Real);
    const double b = n[1].IsInteger ? double(n[1].Integer) : significant(n[1].Real);
    sqlite3_result_int(ctx, a == b ? 0 : (a < b ? -1 : 1));
    return;
  }
  const QByteArray a(reinterpret_cast<const char *>(sqlite3_value_text(argv[0])),
                     sqlite3_value_bytes(argv[0]));
  const QByteArray b(reinterpret_cast<const char *>(sqlite3_value_text(argv[1])),
                     sqlite3_value_bytes(argv[1]));
  const int order = a.compare(b);
  sqlite3_result_int(ctx, order < 0 ? -1 : (order > 0 ? 1 : 0));
}

// A computed number compared with a column: a number of 15 significant digits (a text converted,
// ORA-01722 when it is none).
void number15(sqlite3_context *ctx, int, sqlite3_value **argv)
{
  TNumber n;
  if (!numbers(ctx, 1, argv, &n))
    return;
  if (n.IsBig)
    resultDecimal(ctx, n.Big);
  else if (n.IsInteger)
    sqlite3_result_int64(ctx, n.Integer);
  else
    resultReal(ctx, significant(n.Real));
}

// ---- values written to NUMBER and CHAR columns

constexpr int NumberSpec = 1000000;      // + precision * 1000 + scale + 500
constexpr int FloatNumberSpec = 2000000; // NUMBER without precision
constexpr int CharBytesSpec = 3000000;   // + length
constexpr int CharCharsSpec = 4000000;   // + length

const char *const PrecisionExceeded =
    "ORA-01438: value larger than specified precision allowed for this column";

struct TColumnValue {
  enum TKind { Same, Whole, Real, Text, Big } Kind = Same;
  qint64 IntegerValue = 0;
  double RealValue = 0;
  QString TextValue;
  std::string BigValue;
  const char *Error = nullptr;
};

// What a NUMBER column of the spec stores for a value beyond a double: rounded to the column's
// scale, ORA-01438 when it has more whole digits than the precision leaves.
TColumnValue bigColumnValue(sqlite3_value *v, TDecimalNumber n, int spec)
{
  TColumnValue out;
  if (spec != FloatNumberSpec) {
    const int precision = (spec - NumberSpec) / 1000;
    const int scale = (spec - NumberSpec) % 1000 - 500;
    n = n.RoundedToScale(scale);
    if (!n.IsZero() && n.Exponent > precision - scale) {
      out.Error = PrecisionExceeded;
      return out;
    }
  }
  if (n.Overflows()) {
    out.Error = NumericOverflow;
    return out;
  }
  if (const std::optional<qint64> whole = n.ToInteger()) {
    out.Kind = TColumnValue::Whole;
    out.IntegerValue = *whole;
  } else if (n.IsNative()) {
    out.Kind = TColumnValue::Real;
    out.RealValue = n.ToReal();
  } else {
    out.BigValue = n.Encoded();
    const bool same = sqlite3_value_type(v) == SQLITE_TEXT &&
                      sqlite3_value_bytes(v) == int(out.BigValue.size()) &&
                      std::memcmp(sqlite3_value_text(v), out.BigValue.data(), out.BigValue.size()) == 0;
    out.Kind = same ? TColumnValue::Same : TColumnValue::Big;
    ++wideValuesStored;
  }
  return out;
}

// 10^exponent; exact from the table where a double holds it exactly.
double powerOfTen(int exponent)
{
  static const double powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                  1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  return exponent >= 0 && exponent <= 22 ? powers[exponent] : std::pow(10.0, exponent);
}

// What a NUMBER column of the spec (not NUMBER without precision) stores for a number within a
// double: a whole number or a real, given as a number or read from a text (wasText).
TColumnValue numberColumnValue(bool isInteger, qint64 integer, double real, bool wasText, int spec)
{
  TColumnValue out;
  const int precision = (spec - NumberSpec) / 1000;
  const int scale = (spec - NumberSpec) % 1000 - 500;
  const int wholeDigits = precision - scale;
  if (isInteger && scale >= 0) {
    if (wholeDigits < 19) {
      qint64 limit = 1;
      for (int i = 0; i < wholeDigits; ++i)
        limit *= 10;
      if (integer >= limit || integer <= -limit) {
        out.Error = PrecisionExceeded;
        return out;
      }
    }
    if (wasText) {
      out.Kind = TColumnValue::Whole;
      out.IntegerValue = integer;
    }
    return out;
  }
  const double value = isInteger ? double(integer) : real;
  // Most values are at their scale already: the double nearest to a whole number of hundredths
  // (say) is what the decimal rounding would give.
  double rounded = 0;
  const double scaled = scale >= 0 && scale <= 22 ? value * powerOfTen(scale) : 1e300;
  if (std::fabs(scaled) < 1e15 && std::nearbyint(scaled) / powerOfTen(scale) == value)
    rounded = value;
  else
    rounded = roundDecimal(value, scale);
  if (wholeDigits <= 0 ? rounded != 0 && std::fabs(rounded) >= powerOfTen(wholeDigits)
                       : std::fabs(rounded) >= powerOfTen(wholeDigits)) {
    out.Error = PrecisionExceeded;
    return out;
  }
  if (!wasText && !isInteger && rounded == value)
    return out;
  if (rounded == std::trunc(rounded) && std::fabs(rounded) < 9.0e18) {
    out.Kind = TColumnValue::Whole;
    out.IntegerValue = qint64(rounded);
    if (!wasText && isInteger && out.IntegerValue == integer)
      out.Kind = TColumnValue::Same;
  } else {
    out.Kind = TColumnValue::Real;
    out.RealValue = rounded;
  }
  return out;
}

// What a column of the spec stores for a value: Same when it stores the value as it is.
TColumnValue columnValue(sqlite3_value *v, int spec)
{
  const int type = sqlite3_value_type(v);
  if (type == SQLITE_NULL)
    return {};
  // A number as SQLite holds it, the most common value, is read without making a TNumber.
  if ((type == SQLITE_INTEGER || type == SQLITE_FLOAT) && spec < CharBytesSpec) {
    const bool isInteger = type == SQLITE_INTEGER;
    const qint64 integer = isInteger ? sqlite3_value_int64(v) : 0;
    const double real = isInteger ? 0 : sqlite3_value_double(v);
    if (!isInteger && !std::isfinite(real)) {
      TColumnValue out;
      out.Error = InvalidNumber;
      return out;
    }
    if (spec == FloatNumberSpec)
      return {};
    return numberColumnValue(isInteger, integer, real, false, spec);
  }
  TColumnValue out;
  if (spec >= CharBytesSpec) {
    const int length = spec >= CharCharsSpec ? spec - CharCharsSpec : spec - CharBytesSpec;
    const QString text = textOf(v);
    const int actual = spec >= CharCharsSpec ? int(text.toUcs4().size()) : int(text.toUtf8().size());
    if (text.isEmpty() || actual >= length)
      return out;
    out.Kind = TColumnValue::Text;
    out.TextValue = text + QString(length - actual, u' ');
    return out;
  }
  std::optional<TNumber> n = numberOf(v);
  if (!n || (!n->IsInteger && !std::isfinite(n->Real))) {
    out.Error = InvalidNumber;
    return out;
  }
  if (n->IsBig)
    return bigColumnValue(v, n->Big, spec);
  const bool wasText = type == SQLITE_TEXT || type == SQLITE_BLOB;
  if (spec == FloatNumberSpec) {
    if (wasText) {
      out.Kind = n->IsInteger ? TColumnValue::Whole : TColumnValue::Real;
      out.IntegerValue = n->Integer;
      out.RealValue = n->Real;
    }
    return out;
  }
  return numberColumnValue(n->IsInteger, n->Integer, n->Real, wasText, spec);
}

// oracle_value(value, spec): the value a NUMBER or CHAR column stores.
void columnValueFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
  const TColumnValue value = columnValue(argv[0], sqlite3_value_int(argv[1]));
  if (value.Error) {
    sqlite3_result_error(ctx, value.Error, -1);
    return;
  }
  switch (value.Kind) {
  case TColumnValue::Same:
    sqlite3_result_value(ctx, argv[0]);
    break;
  case TColumnValue::Whole:
    sqlite3_result_int64(ctx, value.IntegerValue);
    break;
  case TColumnValue::Real:
    sqlite3_result_double(ctx, value.RealValue);
    break;
  case TColumnValue::Text:
    resultText(ctx, value.TextValue);
    break;
  case TColumnValue::Big:
    sqlite3_result_text(ctx, value.BigValue.data(), int(value.BigValue.size()), SQLITE_TRANSIENT);
    break;
  }
}

// oracle_value_changes(value, spec, value, spec, ...): 1 when a column would store one of the
// values otherwise; ORA-01722 or ORA-01438 for a value that no column of its spec holds.
void columnValueChanges(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
  bool changes = false;
  for (int i = 0; i + 1 < argc; i += 2) {
    const TColumnValue value = columnValue(argv[i], sqlite3_value_int(argv[i + 1]));
    if (value.Error) {
      sqlite3_result_error(ctx, value.Error, -1);
      return;
    }
    changes = changes || value.Kind != TColumnValue::Same;
  }
  sqlite3_result_int(ctx, changes ? 1 : 0);
}

// ---- dates: Julian days, midnight at .5, on whole seconds (the conversion binds use: the day
// number and the second of the day, julianParts and julianDay above)

// DATE + or - a number: a date on a whole second.
void dateRound(sqlite3_context *ctx, int, sqlite3_value **argv)
{
  TNumber n;
  if (!numbers(ctx, 1, argv, &n))
    return;
  qint64 day = 0;
  qint64 second = 0;
  julianParts(double(n.value()), day, second);
  sqlite3_result_double(ctx, julianDay(day, second));
}

// DATE - DATE: days, exact to the second (an hour is 1/24).
void days(sqlite3_context *ctx, int, sqlite3_value **argv)
{
  TNumber n;
  if (!numbers(ctx, 1, argv, &n))
    return;
  resultReal(ctx, (long double)std::llround(n.value() * SecondsPerDay) / SecondsPerDay);
}

const char *const MonthNames[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                  "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// A date as text in the default date format, DD-MON-RR.
void dateText(sqlite3_context *ctx, int, sqlite3_value **argv)
{
  TNumber n;
  if (!numbers(ctx, 1, argv, &n))
    return;
  qint64 day = 0;
  qint64 second = 0;
  julianParts(double(n.value()), day, second);
  const QDate date = QDate::fromJulianDay(day);
  resultText(ctx, QStringLiteral("%1-%2-%3")
                      .arg(date.day(), 2, 10, QLatin1Char('0'))
                      .arg(QLatin1String(MonthNames[date.month() - 1]))
                      .arg(date.year() % 100, 2, 10, QLatin1Char('0')));
}

// A text compared with a DATE: read in the default date format (DD-MON-RR, a four-digit year
// accepted), ORA-01861 when it is not a date in it.
void textDate(sqlite3_context *ctx, int, sqlite3_value **argv)
{
  if (isNull(argv[0])) {
    sqlite3_result_null(ctx);
    return;
  }
  if (isNumeric(argv[0])) {
    sqlite3_result_value(ctx, argv[0]);
    return;
  }
  static const QRegularExpression pattern(QStringLiteral("^(\\d{1,2})-([A-Za-z]{3})-(\\d{2}|\\d{4})$"));
  const QRegularExpressionMatch match = pattern.match(textOf(argv[0]).trimmed());
  int month = 0;
  if (match.hasMatch())
    for (int i = 0; i < 12; ++i)
      if (match.captured(2).toUpper() == QLatin1String(MonthNames[i]))
        month = i + 1;
  if (!month) {
    sqlite3_result_error(ctx, "ORA-01861: literal does not match format string", -1);
    return;
  }
  int year = match.captured(3).toInt();
  if (match.captured(3).size() == 2) {
    // RR: the century of the current year, the nearer one for years 50 apart.
    const int current = QDate::currentDate().year();
    const int century = current / 100 * 100;
    year += century;
    if (current % 100 < 50 && year % 100 >= 50)
      year -= 100;
    else if (current % 100 >= 50 && year % 100 < 50)
      year += 100;
  }
  const int day = match.captured(1).toInt();
  if (day < 1 || day > QDate(year, month, 1).daysInMonth()) {
    sqlite3_result_error(ctx, "ORA-01847: day of month must be between 1 and last day of month", -1);
    return;
  }
  sqlite3_result_double(ctx, julianDay(QDate(year, month, day).toJulianDay(), 0));
}

// TO_CHAR of a number or a text, without a format: the number as Oracle writes it (no zero before
// the decimal point, no trailing zeros), the text as it is.
void toChar(sqlite3_context *ctx, int, sqlite3_value **argv)
{
  resultText(ctx, textOf(argv[0]));
}

void concat(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
  QString text;
  for (int i = 0; i < argc; ++i)
    text += textOf(argv[i]);
  resultText(ctx, text);
}

void md5(sqlite3_context *ctx, int, sqlite3_value **argv)
{
  if (isNull(argv[0])) {
    sqlite3_result_null(ctx);
    return;
  }
  const QByteArray hash = QCryptographicHash::hash(textOf(argv[0]).toUtf8(), QCryptographicHash::Md5).toHex();
  sqlite3_result_text(ctx, hash.constData(), hash.size(), SQLITE_TRANSIENT);
}

} // namespace

namespace {

// SUM and AVG of NUMBER values: whole numbers add exactly, decimals come back on the 15 significant
// digits NUMBER keeps (0.1 + 0.2 sums to 0.3 and compares so); a text that is no number is
// ORA-01722.
// SQLite aligns an aggregate's state for 8 bytes: the decimals are summed in doubles with their
// lost low part kept apart (Neumaier).
// A sum beyond 64-bit integers or with a value beyond a double goes on in decimal (Big).
struct TSumState {
  qint64 Count = 0;
  qint64 Integer = 0;
  double Real = 0;
  double Lost = 0;
  bool IsReal = false;
  TDecimalNumber *Big = nullptr;
};

void sumStep(sqlite3_context *ctx, int, sqlite3_value **argv)
{
  if (isNull(argv[0]))
    return;
  auto *state = static_cast<TSumState *>(sqlite3_aggregate_context(ctx, sizeof(TSumState)));
  if (!state) {
    sqlite3_result_error_nomem(ctx);
    return;
  }
  const std::optional<TNumber> n = numberOf(argv[0]);
  if (!n) {
    sqlite3_result_error(ctx, InvalidNumber, -1);
    return;
  }
  ++state->Count;
  qint64 added = 0;
  if (!state->Big && n->IsInteger && !__builtin_add_overflow(state->Integer, n->Integer, &added)) {
    state->Integer = added;
    return;
  }
  if (state->Big || n->IsBig || (n->IsInteger && !state->IsReal)) {
    if (!state->Big) {
      TDecimalNumber sum = TDecimalNumber::FromInteger(state->Integer);
      if (state->IsReal)
        sum = Add(sum, TDecimalNumber::FromReal(significant(state->Real + state->Lost)));
      state->Big = new TDecimalNumber(std::move(sum));
    }
    *state->Big = Add(*state->Big, n->exact());
    return;
  }
  state->IsReal = true;
  const double value = n->IsInteger ? double(n->Integer) : n->Real;
  const double total = state->Real + value;
  state->Lost += std::fabs(state->Real) >= std::fabs(value) ? (state->Real - total) + value
                                                            : (value - total) + state->Real;
  state->Real = total;
}

void sumOrAverage(sqlite3_context *ctx, bool average)
{
  auto *state = static_cast<TSumState *>(sqlite3_aggregate_context(ctx, 0));
  if (!state || state->Count == 0) {
    sqlite3_result_null(ctx);
    return;
  }
  if (state->Big) {
    const std::unique_ptr<TDecimalNumber> sum(state->Big);
    state->Big = nullptr;
    resultDecimal(ctx, average ? *Divide(*sum, TDecimalNumber::FromInteger(state->Count)) : *sum);
    return;
  }
  if (!state->IsReal && !average) {
    sqlite3_result_int64(ctx, state->Integer);
    return;
  }
  long double total = (long double)state->Integer + (long double)state->Real + (long double)state->Lost;
  if (average)
    total /= (long double)state->Count;
  resultReal(ctx, significant(double(total)));
}

void sumFinal(sqlite3_context *ctx)
{
  sumOrAverage(ctx, false);
}

void averageFinal(sqlite3_context *ctx)
{
  sumOrAverage(ctx, true);
}

// MAX and MIN of NUMBER values that may be beyond a double: compared as numbers, where SQLite's
// own would put every such value above all others.
int compareNumbers(const TNumber &a, const TNumber &b)
{
  if (a.IsBig || b.IsBig)
    return Compare(a.exact(), b.exact());
  if (a.IsInteger && b.IsInteger)
    return a.Integer == b.Integer ? 0 : (a.Integer < b.Integer ? -1 : 1);
  return a.value() == b.value() ? 0 : (a.value() < b.value() ? -1 : 1);
}

struct TExtremeState {
  sqlite3_value *Best;
};

void extremeStep(sqlite3_context *ctx, sqlite3_value *v, bool greatest)
{
  if (isNull(v))
    return;
  auto *state = static_cast<TExtremeState *>(sqlite3_aggregate_context(ctx, sizeof(TExtremeState)));
  if (!state) {
    sqlite3_result_error_nomem(ctx);
    return;
  }
  const std::optional<TNumber> n = numberOf(v);
  if (!n) {
    sqlite3_result_error(ctx, InvalidNumber, -1);
    return;
  }
  if (state->Best) {
    const int order = compareNumbers(*n, *numberOf(state->Best));
    if (greatest ? order <= 0 : order >= 0)
      return;
    sqlite3_value_free(state->Best);
  }
  state->Best = sqlite3_value_dup(v);
  if (!state->Best)
    sqlite3_result_error_nomem(ctx);
}

void maxStep(sqlite3_context *ctx, int, sqlite3_value **argv)
{
  extremeStep(ctx, argv[0], true);
}

void minStep(sqlite3_context *ctx, int, sqlite3_value **argv)
{
  extremeStep(ctx, argv[0], false);
}

void extremeFinal(sqlite3_context *ctx)
{
  auto *state = static_cast<TExtremeState *>(sqlite3_aggregate_context(ctx, 0));
  if (!state || !state->Best) {
    sqlite3_result_null(ctx);
    return;
  }
  sqlite3_result_value(ctx, state->Best);
  sqlite3_value_free(state->Best);
  state->Best = nullptr;
}

// ---- comparing and sorting a NUMBER column that may hold values beyond a double: the column's
// native values compare with native bounds, its big values (texts, above every number for SQLite)
// with their stored form.

TDecimalNumber negated(TDecimalNumber n)
{
  n.Negative = !n.Negative && !n.IsZero();
  return n;
}

// The greatest native value at most n (n itself when it is native).
TDecimalNumber nativeAtMost(const TDecimalNumber &n)
{
  if (n.IsNative())
    return n;
  // The greatest 15-digit number at most n.
  TDecimalNumber real = n.RoundedToScale(15 - n.Exponent, true);
  if (n.Negative) {
    TDecimalNumber unit;
    unit.Digits = "1";
    unit.Exponent = n.Exponent - 14;
    real = Subtract(real, unit);
  }
  // The greatest 64-bit integer at most n.
  TDecimalNumber whole = n.RoundedToScale(0, true);
  if (n.Negative && Compare(whole, n) != 0)
    whole = Subtract(whole, TDecimalNumber::FromInteger(1));
  if (!whole.ToInteger()) {
    if (whole.Negative)
      return real;
    whole = TDecimalNumber::FromInteger(std::numeric_limits<qint64>::max());
  }
  return Compare(whole, real) > 0 ? whole : real;
}

bool numberArgument(sqlite3_context *ctx, sqlite3_value *v, TNumber *n)
{
  sqlite3_value *argv[] = {v};
  return numbers(ctx, 1, argv, n);
}

// oracle_number_at_most(x), oracle_number_at_least(x): the greatest native value at most x, the
// least at least x.
void numberAtMost(sqlite3_context *ctx, int, sqlite3_value **argv)
{
  TNumber n;
  if (!numberArgument(ctx, argv[0], &n))
    return;
  if (n.IsBig)
    resultDecimal(ctx, nativeAtMost(n.Big));
  else
    resultNumber(ctx, n);
}

void numberAtLeast(sqlite3_context *ctx, int, sqlite3_value **argv)
{
  TNumber n;
  if (!numberArgument(ctx, argv[0], &n))
    return;
  if (n.IsBig)
    resultDecimal(ctx, negated(nativeAtMost(negated(n.Big))));
  else
    resultNumber(ctx, n);
}

// oracle_number_key(x): x in the stored form of big values, which orders big values as numbers.
void numberKey(sqlite3_context *ctx, int, sqlite3_value **argv)
{
  TNumber n;
  if (!numberArgument(ctx, argv[0], &n))
    return;
  const TDecimalNumber exact = n.exact();
  // Zero sorts between the negative ('N') and the positive ('P') values.
  const std::string key = exact.IsZero() ? std::string("\x1fO") : exact.Encoded();
  sqlite3_result_text(ctx, key.data(), int(key.size()), SQLITE_TRANSIENT);
}

// oracle_number_near(x): a big value's nearest double, the first sort key.
void numberNear(sqlite3_context *ctx, int, sqlite3_value **argv)
{
  TNumber n;
  if (!numberArgument(ctx, argv[0], &n))
    return;
  if (n.IsBig)
    sqlite3_result_double(ctx, n.Big.ToReal());
  else
    resultNumber(ctx, n);
}

// oracle_number_tie(x): the second sort key of a big value, among the values of the same first
// key: 'A' below the native value of that double, 'Z' above it ('M'), each ordered by the
// stored form.
void numberTie(sqlite3_context *ctx, int, sqlite3_value **argv)
{
  TNumber n;
  if (!numberArgument(ctx, argv[0], &n))
    return;
  if (!n.IsBig) {
    sqlite3_result_text(ctx, "M", 1, SQLITE_STATIC);
    return;
  }
  const int side = Compare(n.Big, TDecimalNumber::FromReal(n.Big.ToReal()));
  const std::string key = (side < 0 ? "A" : "Z") + n.Big.Encoded();
  sqlite3_result_text(ctx, key.data(), int(key.size()), SQLITE_TRANSIENT);
}

// EMPTY_CLOB(): a large object with no text, which is not NULL.
void emptyClob(sqlite3_context *context, int, sqlite3_value **)
{
  sqlite3_result_text(context, "", 0, SQLITE_STATIC);
}

} // namespace

unsigned long long WideValuesStored()
{
  return wideValuesStored;
}

const char *ColumnValueChanges(sqlite3_value *value, int spec, bool *changes)
{
  const TColumnValue stored = columnValue(value, spec);
  *changes = stored.Kind != TColumnValue::Same;
  return stored.Error;
}

int RegisterOracleFunctions(sqlite3 *db)
{
  using TFunction = void (*)(sqlite3_context *, int, sqlite3_value **);
  static const struct {
    const char *Name;
    int Args;
    TFunction Function;
  } functions[] = {
      {"oracle_nvl", 2, nvl},
      {"oracle_decode", -1, decode},
      {"oracle_decode_number", -1, decodeNumber},
      {"oracle_decode_text", -1, decodeText},
      {"oracle_number15", 1, number15},
      {"oracle_value", 2, columnValueFunction},
      {"oracle_value_changes", -1, columnValueChanges},
      {"oracle_date_round", 1, dateRound},
      {"oracle_days", 1, days},
      {"oracle_date_text", 1, dateText},
      {"oracle_text_date", 1, textDate},
      {"oracle_sign", 1, sign},
      {"oracle_mod", 2, mod},
      {"oracle_trunc", 1, trunc},
      {"oracle_trunc", 2, trunc},
      {"oracle_trunc_date", 1, truncDate},
      {"oracle_trunc_date", 2, truncDate},
      {"oracle_round_date", 1, roundDate},
      {"oracle_round_date", 2, roundDate},
      {"oracle_round", 1, roundNumber},
      {"oracle_round", 2, roundNumber},
      {"oracle_multiply", 2, multiply},
      {"oracle_to_char", 1, toChar},
      {"oracle_upper", 1, upperText},
      {"oracle_like", 2, like},
      {"oracle_like", 3, like},
      {"oracle_trim", 1, trimText},
      {"oracle_lpad", 2, lpad},
      {"oracle_lpad", 3, lpad},
      {"oracle_to_number", 1, toNumber},
      {"oracle_to_date", 2, toDate},
      {"oracle_concat", -1, concat},
      {"oracle_md5", 1, md5},
      {"oracle_compare", 2, compare},
      {"oracle_divide", 2, divide},
      {"oracle_add", 2, add},
      {"oracle_subtract", 2, subtract},
      {"oracle_number_at_most", 1, numberAtMost},
      {"oracle_number_at_least", 1, numberAtLeast},
      {"oracle_number_key", 1, numberKey},
      {"oracle_number_near", 1, numberNear},
      {"oracle_number_tie", 1, numberTie},
      {"oracle_empty_clob", 0, emptyClob},
  };
  for (const auto &f : functions) {
    const int rc =
        sqlite3_create_function_v2(db, f.Name, f.Args, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                   nullptr, f.Function, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
      return rc;
  }
  static const struct {
    const char *Name;
    void (*Final)(sqlite3_context *);
    TFunction Step;
  } aggregates[] = {{"oracle_sum", sumFinal, sumStep},
                    {"oracle_avg", averageFinal, sumStep},
                    {"oracle_number_max", extremeFinal, maxStep},
                    {"oracle_number_min", extremeFinal, minStep}};
  for (const auto &a : aggregates) {
    const int rc =
        sqlite3_create_function_v2(db, a.Name, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                   nullptr, nullptr, a.Step, a.Final, nullptr);
    if (rc != SQLITE_OK)
      return rc;
  }
  return SQLITE_OK;
}

} // namespace oracle::dialect
