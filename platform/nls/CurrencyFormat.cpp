#include "platform/nls/CurrencyFormat.h"

#include <array>
#include <optional>

namespace {

// "$" stands for the symbol, "n" for the number.
constexpr std::array<const char *, 4> positivePatterns = {"$n", "n$", "$ n", "n $"};
constexpr std::array<const char *, 16> negativePatterns = {"($n)", "-$n",  "$-n",   "$n-",  "(n$)", "-n$",
                                                           "n-$",  "n$-",  "-n $",  "-$ n", "n $-", "$ n-",
                                                           "$ -n", "n- $", "($ n)", "(n $)"};

struct Number {
  bool negative = false;
  QString integerDigits;
  QString fractionDigits;
};

std::optional<Number> parseNumber(const QString &value)
{
  Number number;
  qsizetype position = 0;
  if (value.startsWith(QLatin1Char('-'))) {
    number.negative = true;
    position = 1;
  }
  bool pointSeen = false;
  for (; position < value.size(); ++position) {
    const QChar c = value.at(position);
    if (c == QLatin1Char('.') && !pointSeen)
      pointSeen = true;
    else if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
      (pointSeen ? number.fractionDigits : number.integerDigits) += c;
    else
      return std::nullopt;
  }
  if (number.integerDigits.isEmpty() && number.fractionDigits.isEmpty())
    return std::nullopt;
  return number;
}

// Adds one unit in the last place of a digit string, carrying leftwards; answers whether the
// carry ran out of the string.
bool incrementDigits(QString &digits)
{
  for (qsizetype i = digits.size() - 1; i >= 0; --i) {
    if (digits[i] != QLatin1Char('9')) {
      digits[i] = QChar(digits[i].unicode() + 1);
      return false;
    }
    digits[i] = QLatin1Char('0');
  }
  return true;
}

void roundToDigits(Number &number, qsizetype digits)
{
  if (number.fractionDigits.size() <= digits) {
    number.fractionDigits = number.fractionDigits.leftJustified(digits, QLatin1Char('0'));
    return;
  }
  const bool roundUp = number.fractionDigits.at(digits) >= QLatin1Char('5');
  number.fractionDigits.truncate(digits);
  if (roundUp && incrementDigits(number.fractionDigits) && incrementDigits(number.integerDigits))
    number.integerDigits.prepend(QLatin1Char('1'));
}

QString groupedDigits(const QString &digits, unsigned grouping, const QString &separator)
{
  if (grouping == 0)
    return digits;
  QString result;
  for (qsizetype i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % grouping == 0)
      result += separator;
    result += digits.at(i);
  }
  return result;
}

} // namespace

QString GetCurrencyFormat(const QString &value, const TCurrencyFmt &format)
{
  if (format.NumDigits > 9 || format.Grouping > 9 || format.NegativeOrder >= negativePatterns.size() ||
      format.PositiveOrder >= positivePatterns.size())
    return {};
  std::optional<Number> number = parseNumber(value);
  if (!number)
    return {};

  roundToDigits(*number, format.NumDigits);
  while (number->integerDigits.startsWith(QLatin1Char('0')))
    number->integerDigits.remove(0, 1);
  const bool zero = number->integerDigits.isEmpty() &&
                    number->fractionDigits.count(QLatin1Char('0')) == number->fractionDigits.size();

  QString text;
  if (!number->integerDigits.isEmpty())
    text = groupedDigits(number->integerDigits, format.Grouping, format.ThousandSep);
  else if (format.LeadingZero || format.NumDigits == 0)
    text = QStringLiteral("0");
  if (format.NumDigits > 0)
    text += format.DecimalSep + number->fractionDigits;

  const char *pattern = number->negative && !zero ? negativePatterns[format.NegativeOrder]
                                                  : positivePatterns[format.PositiveOrder];
  QString result;
  for (const char *c = pattern; *c; ++c) {
    if (*c == '$')
      result += format.CurrencySymbol;
    else if (*c == 'n')
      result += text;
    else
      result += QLatin1Char(*c);
  }
  return result;
}
