/*
 * Converts text, doubles and variants to whole numbers of 32 or 64 bits, checking the range before
 * a value is handed on. Text is trimmed and matched against the digit pattern first, so a parse
 * that fails after a match can only mean too many digits, and that throws instead of giving the
 * fallback. The 32-bit text path parses to 64 bits and passes the result to the double overload,
 * which holds the range check for int.
 */
#include "platform/ui/WholeNumber.h"

#include <QRegularExpression>
#include <cmath>

namespace {

// Digits with an optional sign: a whole number, whatever its size.
bool isWholeNumber(const QString &trimmed)
{
  static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]+$"));
  return number.match(trimmed).hasMatch();
}

} // namespace

std::optional<qint64> WholeNumber::Of(const QString &text, qint64 min, qint64 max)
{
  bool ok = false;
  const qint64 value = text.trimmed().toLongLong(&ok);
  if (!ok || value < min || value > max)
    return std::nullopt;
  return value;
}

int WholeNumber::Take(const QString &text, int empty)
{
  const QString trimmed = text.trimmed();
  if (!isWholeNumber(trimmed))
    return empty;
  bool ok = false;
  const qint64 value = trimmed.toLongLong(&ok);
  // Digits beyond 64 bits are a number too, and too large for any field.
  if (!ok)
    throw ENumberTooLarge();
  // Going through a double can lose low digits only beyond 2^53, far outside int, so the range
  // check still decides correctly.
  return Take(double(value));
}

qint64 WholeNumber::TakeLarge(const QString &text, qint64 empty)
{
  const QString trimmed = text.trimmed();
  if (!isWholeNumber(trimmed))
    return empty;
  bool ok = false;
  const qint64 value = trimmed.toLongLong(&ok);
  if (!ok)
    throw ENumberTooLarge();
  return value;
}

int WholeNumber::Take(double value)
{
  const double whole = std::round(value);
  // The range is tested in negated form so that NaN, which fails every comparison, throws too.
  // 2147483647.4 rounds to 2147483647 and passes; 2147483647.5 rounds to 2147483648 and throws.
  if (!(whole >= INT_MIN && whole <= INT_MAX))
    throw ENumberTooLarge();
  return int(whole);
}

std::optional<int> WholeNumber::Take(const QVariant &value)
{
  if (!value.isValid() || value.isNull())
    return std::nullopt;
  if (value.typeId() == QMetaType::Bool)
    return value.toBool() ? 1 : 0;
  if (value.typeId() == QMetaType::QString) {
    if (!isWholeNumber(value.toString().trimmed()))
      return std::nullopt;
    return Take(value.toString());
  }
  bool ok = false;
  const double number = value.toDouble(&ok);
  if (!ok)
    return std::nullopt;
  return Take(number);
}

std::optional<qint64> WholeNumber::TakeLarge(const QVariant &value)
{
  if (!value.isValid() || value.isNull())
    return std::nullopt;
  switch (value.typeId()) {
  case QMetaType::Bool:
    return value.toBool() ? 1 : 0;
  case QMetaType::Int:
  case QMetaType::LongLong:
  case QMetaType::UInt:
    // Integers are taken directly, since a double would lose digits beyond 2^53.
    return value.toLongLong();
  case QMetaType::QString:
    if (!isWholeNumber(value.toString().trimmed()))
      return std::nullopt;
    return TakeLarge(value.toString());
  default:
    break;
  }
  bool ok = false;
  const double number = value.toDouble(&ok);
  if (!ok)
    return std::nullopt;
  return TakeLarge(number);
}

qint64 WholeNumber::TakeLarge(double value)
{
  const double whole = std::round(value);
  // 2^63 is the first double past 64 bits.
  if (!(whole >= -9223372036854775808.0 && whole < 9223372036854775808.0))
    throw ENumberTooLarge();
  return qint64(whole);
}
