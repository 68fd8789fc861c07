#include "platform/oracle/dialect/Decimal.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

namespace oracle::dialect {

namespace {

// Whole numbers as strings of digits, most significant first, without leading zeros.
int compareWhole(const std::string &a, const std::string &b)
{
  if (a.size() != b.size())
    return a.size() < b.size() ? -1 : 1;
  const int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

std::string stripLeadingZeros(std::string s)
{
  const size_t first = s.find_first_not_of('0');
  return first == std::string::npos ? std::string() : s.substr(first);
}

std::string addWhole(const std::string &a, const std::string &b)
{
  std::string sum;
  sum.reserve(std::max(a.size(), b.size()) + 1);
  int carry = 0;
  for (size_t i = 0; i < a.size() || i < b.size() || carry; ++i) {
    int d = carry;
    if (i < a.size())
      d += a[a.size() - 1 - i] - '0';
    if (i < b.size())
      d += b[b.size() - 1 - i] - '0';
    sum.push_back(char('0' + d % 10));
    carry = d / 10;
  }
  return stripLeadingZeros(std::string(sum.rbegin(), sum.rend()));
}

// a - b for a >= b.
std::string subtractWhole(const std::string &a, const std::string &b)
{
  std::string difference = a;
  int borrow = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    const size_t at = a.size() - 1 - i;
    int d = (a[at] - '0') - borrow - (i < b.size() ? b[b.size() - 1 - i] - '0' : 0);
    borrow = d < 0 ? 1 : 0;
    difference[at] = char('0' + d + 10 * borrow);
  }
  return stripLeadingZeros(difference);
}

// The value coefficient * 10^lowExponent, normalized.
TDecimalNumber fromWhole(bool negative, const std::string &coefficient, int lowExponent)
{
  TDecimalNumber n;
  std::string digits = stripLeadingZeros(coefficient);
  if (digits.empty())
    return n;
  n.Exponent = lowExponent + int(digits.size());
  digits.erase(digits.find_last_not_of('0') + 1);
  n.Digits = std::move(digits);
  n.Negative = negative;
  return n;
}

std::string wholeOf(const TDecimalNumber &n, int lowExponent)
{
  return n.Digits + std::string(size_t(n.Exponent - int(n.Digits.size()) - lowExponent), '0');
}

int lowExponentOf(const TDecimalNumber &n)
{
  return n.Exponent - int(n.Digits.size());
}

int signOf(const TDecimalNumber &n)
{
  return n.IsZero() ? 0 : (n.Negative ? -1 : 1);
}

// The first `kept` digits of n, rounded half away from zero or truncated.
TDecimalNumber keepDigits(const TDecimalNumber &n, int kept, bool truncate)
{
  if (n.IsZero() || kept >= int(n.Digits.size()))
    return n;
  if (kept < 0)
    return {};
  std::string whole = n.Digits.substr(0, size_t(kept));
  if (!truncate && n.Digits[size_t(kept)] >= '5')
    whole = addWhole(whole, "1");
  return fromWhole(n.Negative, whole, n.Exponent - kept);
}

} // namespace

std::optional<TDecimalNumber> TDecimalNumber::Parse(QStringView text)
{
  text = text.trimmed();
  qsizetype i = 0;
  const qsizetype size = text.size();
  bool negative = false;
  if (i < size && (text[i] == u'+' || text[i] == u'-'))
    negative = text[i++] == u'-';
  std::string digits;
  int afterPoint = 0;
  bool point = false;
  for (; i < size; ++i) {
    const QChar c = text[i];
    if (c >= u'0' && c <= u'9') {
      digits.push_back(char(c.unicode()));
      afterPoint += point ? 1 : 0;
    } else if (c == u'.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (digits.empty())
    return std::nullopt;
  long exponent = 0;
  if (i < size && (text[i] == u'e' || text[i] == u'E')) {
    ++i;
    bool negativeExponent = false;
    if (i < size && (text[i] == u'+' || text[i] == u'-'))
      negativeExponent = text[i++] == u'-';
    const qsizetype first = i;
    for (; i < size && text[i] >= u'0' && text[i] <= u'9'; ++i)
      exponent = std::min(exponent * 10 + (text[i].unicode() - '0'), 100000L);
    if (i == first)
      return std::nullopt;
    if (negativeExponent)
      exponent = -exponent;
  }
  if (i != size)
    return std::nullopt;
  return fromWhole(negative, digits, int(exponent) - afterPoint).RoundedToPrecision();
}

TDecimalNumber TDecimalNumber::FromInteger(qint64 value)
{
  const bool negative = value < 0;
  const unsigned long long magnitude =
      negative ? 0ULL - (unsigned long long)value : (unsigned long long)value;
  return fromWhole(negative, std::to_string(magnitude), 0);
}

TDecimalNumber TDecimalNumber::FromReal(double value)
{
  if (value == 0 || !std::isfinite(value))
    return {};
  char text[40];
  std::snprintf(text, sizeof text, "%.14e", std::fabs(value));
  std::string digits(1, text[0]);
  digits.append(text + 2, 14);
  return fromWhole(value < 0, digits, std::atoi(text + 17) - 14);
}

QString TDecimalNumber::ToText(bool leadingZero) const
{
  if (IsZero())
    return QStringLiteral("0");
  std::string text = Negative ? "-" : "";
  const int size = int(Digits.size());
  if (Exponent <= 0)
    text += (leadingZero ? "0." : ".") + std::string(size_t(-Exponent), '0') + Digits;
  else if (Exponent >= size)
    text += Digits + std::string(size_t(Exponent - size), '0');
  else
    text += Digits.substr(0, size_t(Exponent)) + '.' + Digits.substr(size_t(Exponent));
  return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

double TDecimalNumber::ToReal() const
{
  if (IsZero())
    return 0;
  const std::string text = (Negative ? "-0." : "0.") + Digits + 'e' + std::to_string(Exponent);
  return std::strtod(text.c_str(), nullptr);
}

std::optional<qint64> TDecimalNumber::ToInteger() const
{
  if (!IsInteger() || Exponent > 19)
    return std::nullopt;
  if (IsZero())
    return 0;
  __int128 value = 0;
  for (int i = 0; i < Exponent; ++i)
    value = value * 10 + (i < int(Digits.size()) ? Digits[size_t(i)] - '0' : 0);
  if (Negative)
    value = -value;
  if (value > std::numeric_limits<qint64>::max() || value < std::numeric_limits<qint64>::min())
    return std::nullopt;
  return qint64(value);
}

bool TDecimalNumber::IsNative() const
{
  return Digits.size() <= 15 || ToInteger().has_value();
}

TDecimalNumber TDecimalNumber::RoundedToScale(int scale, bool truncate) const
{
  return keepDigits(*this, Exponent + scale, truncate);
}

TDecimalNumber TDecimalNumber::RoundedToPrecision() const
{
  TDecimalNumber n = keepDigits(*this, MaxDigits, false);
  // Below 1E-130 NUMBER holds 0.
  return n.Exponent < -129 ? TDecimalNumber() : n;
}

std::string TDecimalNumber::Encoded() const
{
  std::string s = "\x1f";
  s += Negative ? 'N' : 'P';
  const int biased = std::clamp(Exponent + 500, 0, 999);
  char exponent[4];
  std::snprintf(exponent, sizeof exponent, "%03d", Negative ? 999 - biased : biased);
  s += exponent;
  for (const char d : Digits)
    s += Negative ? char('9' - (d - '0')) : d;
  // A negative value with fewer digits is the greater one: its end sorts after every digit.
  if (Negative)
    s += ':';
  return s;
}

std::optional<TDecimalNumber> TDecimalNumber::Decode(const char *data, int size)
{
  if (size < 6 || data[0] != '\x1f' || (data[1] != 'N' && data[1] != 'P'))
    return std::nullopt;
  TDecimalNumber n;
  n.Negative = data[1] == 'N';
  int biased = 0;
  for (int i = 2; i < 5; ++i) {
    if (data[i] < '0' || data[i] > '9')
      return std::nullopt;
    biased = biased * 10 + (data[i] - '0');
  }
  n.Exponent = (n.Negative ? 999 - biased : biased) - 500;
  const int end = n.Negative ? size - 1 : size;
  if (n.Negative && data[end] != ':')
    return std::nullopt;
  for (int i = 5; i < end; ++i) {
    if (data[i] < '0' || data[i] > '9')
      return std::nullopt;
    n.Digits += n.Negative ? char('9' - (data[i] - '0')) : data[i];
  }
  if (n.Digits.empty() || n.Digits.front() == '0' || n.Digits.back() == '0')
    return std::nullopt;
  return n;
}

int Compare(const TDecimalNumber &a, const TDecimalNumber &b)
{
  const int sa = signOf(a);
  const int sb = signOf(b);
  if (sa != sb)
    return sa < sb ? -1 : 1;
  if (sa == 0)
    return 0;
  int magnitude = 0;
  if (a.Exponent != b.Exponent)
    magnitude = a.Exponent < b.Exponent ? -1 : 1;
  else
    magnitude = a.Digits.compare(b.Digits) < 0 ? -1 : (a.Digits == b.Digits ? 0 : 1);
  return sa * magnitude;
}

TDecimalNumber Add(const TDecimalNumber &a, const TDecimalNumber &b)
{
  if (a.IsZero())
    return b;
  if (b.IsZero())
    return a;
  const int low = std::min(lowExponentOf(a), lowExponentOf(b));
  const std::string x = wholeOf(a, low);
  const std::string y = wholeOf(b, low);
  if (a.Negative == b.Negative)
    return fromWhole(a.Negative, addWhole(x, y), low).RoundedToPrecision();
  const int c = compareWhole(x, y);
  if (c == 0)
    return {};
  return c > 0 ? fromWhole(a.Negative, subtractWhole(x, y), low).RoundedToPrecision()
               : fromWhole(b.Negative, subtractWhole(y, x), low).RoundedToPrecision();
}

TDecimalNumber Subtract(const TDecimalNumber &a, const TDecimalNumber &b)
{
  TDecimalNumber negated = b;
  negated.Negative = !b.Negative;
  return Add(a, negated);
}

TDecimalNumber Multiply(const TDecimalNumber &a, const TDecimalNumber &b)
{
  if (a.IsZero() || b.IsZero())
    return {};
  std::string product(a.Digits.size() + b.Digits.size(), '0');
  std::vector<int> sums(product.size(), 0);
  for (size_t i = 0; i < a.Digits.size(); ++i)
    for (size_t j = 0; j < b.Digits.size(); ++j)
      sums[i + j + 1] += (a.Digits[i] - '0') * (b.Digits[j] - '0');
  int carry = 0;
  for (size_t k = sums.size(); k-- > 0;) {
    const int d = sums[k] + carry;
    product[k] = char('0' + d % 10);
    carry = d / 10;
  }
  return fromWhole(a.Negative != b.Negative, product, lowExponentOf(a) + lowExponentOf(b))
      .RoundedToPrecision();
}

std::optional<TDecimalNumber> Divide(const TDecimalNumber &a, const TDecimalNumber &b)
{
  if (b.IsZero())
    return std::nullopt;
  if (a.IsZero())
    return TDecimalNumber();
  // Two digits more than NUMBER keeps, the rest cut off: the rounding to 38 digits is then the
  // rounding of the exact quotient.
  const int extra = int(b.Digits.size()) + TDecimalNumber::MaxDigits + 3;
  const std::string dividend = a.Digits + std::string(size_t(extra), '0');
  std::string quotient;
  std::string rest;
  for (const char d : dividend) {
    rest = stripLeadingZeros(rest + d);
    char q = '0';
    while (compareWhole(rest, b.Digits) >= 0) {
      rest = subtractWhole(rest, b.Digits);
      ++q;
    }
    quotient += q;
  }
  return fromWhole(a.Negative != b.Negative, quotient, lowExponentOf(a) - extra - lowExponentOf(b))
      .RoundedToPrecision();
}

QString StoredText(const char *data, int size)
{
  if (TDecimalNumber::IsEncoded(data, size))
    if (const std::optional<TDecimalNumber> n = TDecimalNumber::Decode(data, size))
      return n->ToText();
  return QString::fromUtf8(data, size);
}

} // namespace oracle::dialect
