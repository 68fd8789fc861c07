/*
 * Converts numbers to text and text to numbers. A finite double going out becomes a string of
 * decimal digits in toDecimal, is rounded on those digits and is then laid out as fixed, general
 * or mask-driven text. On the way in, parseNumber splits the typed text into sign, digits and
 * exponent, from which the callers build a double or a currency amount. Currency amounts are
 * 64-bit counts of ten-thousandths and do not pass through a double. The Try functions leave their
 * output untouched on failure, and the overloads without settings pass FormatSettings on.
 */
#include "platform/rtl/Exception.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/SysUtils.h"

#include <charconv>
#include <cmath>
#include <limits>

using rtl_detail::DecimalNumber;

namespace rtl_detail {

// The value must be finite, because the text is taken apart as digits and an exponent; the callers
// handle NaN and infinities first. 1234.5 is written as 1.2345 with padding zeros and e+03, and
// becomes digits 12345 with exponent 4.
DecimalNumber toDecimal(double value)
{
  DecimalNumber result;
  result.negative = std::signbit(value);
  // A negative zero leaves here with its sign set, so a caller has to test isZero before it writes
  // a minus.
  if (value == 0)
    return result;
  // to_chars is independent of the C locale: "d.dddddddddddddddde+XX".
  char buffer[64];
  const auto end =
      std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific, 16).ptr;
  const char *p = buffer;
  result.digits.append(*p++);
  if (*p == '.')
    ++p;
  while (p < end && *p != 'e')
    result.digits.append(*p++);
  int exponent = 0;
  // from_chars accepts a minus but no plus, so a plus is stepped over.
  std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), end, exponent);
  // The scientific text has its point after the first digit, DecimalNumber before it, hence one
  // more.
  result.exponent = exponent + 1;
  while (result.digits.endsWith('0'))
    result.digits.chop(1);
  return result;
}

// The carry is passed on by hand in the digit text: 1996 with keep 3 drops the 6, loses both nines
// and raises the 1, leaving digit 2 with the exponent unchanged.
void roundDigits(DecimalNumber &number, int keep)
{
  if (keep >= number.digits.size())
    return;
  if (keep < 0) {
    number.digits.clear();
    return;
  }
  const bool up = number.digits[keep] >= '5';
  number.digits.truncate(keep);
  if (up) {
    int i = keep - 1;
    // A nine that overflows would become a trailing zero, which digits must not hold, so it is cut
    // off.
    while (i >= 0 && number.digits[i] == '9') {
      number.digits.truncate(i);
      --i;
    }
    if (i >= 0) {
      ++number.digits[i];
    } else {
      // The carry ran off the front: digits 99 with exponent 0 and keep 1 become 1 with exponent
      // 1, so 0.99 turns into 1. With keep 0, a first digit of 5 or more ends up here too.
      number.digits = "1";
      ++number.exponent;
    }
  }
  while (number.digits.endsWith('0'))
    number.digits.chop(1);
}

} // namespace rtl_detail

namespace {

using rtl_detail::roundDecimals;
using rtl_detail::roundDigits;
using rtl_detail::toDecimal;

QString specialText(double value)
{
  if (std::isnan(value))
    return QStringLiteral("NAN");
  return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

// The integer digits of a rounded number ("" for none) and its decimals ("" for none).
QString integerDigits(const DecimalNumber &d)
{
  if (d.exponent <= 0)
    return {};
  QString s = QString::fromLatin1(d.digits.left(d.exponent));
  // Puts back the zeros that digits leaves out: 1200 is held as 12 with exponent 4.
  return s.leftJustified(d.exponent, u'0');
}

QString fractionDigits(const DecimalNumber &d)
{
  if (d.exponent >= d.digits.size())
    return {};
  if (d.exponent >= 0)
    return QString::fromLatin1(d.digits.mid(d.exponent));
  return QString(-d.exponent, u'0') + QString::fromLatin1(d.digits);
}

QString grouped(const QString &digits, bool thousands, QChar separator)
{
  if (!thousands || separator.isNull())
    return digits;
  QString result;
  for (qsizetype i = 0; i < digits.size(); ++i) {
    // A separator precedes a digit when the digits from there to the end form whole groups of
    // three: 1234567 gets one at index 1 (six left) and one at index 4 (three left).
    if (i > 0 && (digits.size() - i) % 3 == 0)
      result += separator;
    result += digits[i];
  }
  return result;
}

// The text of a number as typed: blanks, sign, digits with one decimal separator, exponent,
// blanks.
struct NumberSyntax {
  bool negative = false;
  QByteArray digits; // every mantissa digit, the decimal separator left out
  int integerDigits = 0;
  int exponent = 0; // saturated at +-100000
};

// With a point as separator, both .5 and 5. are read, but a lone point has no digits and fails.
// Thousand separators are not skipped. The result may be partly filled when this returns false,
// and its fields are not reset at the start, so callers pass a fresh one.
bool parseNumber(const QString &s, const TFormatSettings &settings, NumberSyntax &result)
{
  qsizetype i = 0;
  const qsizetype n = s.size();
  auto isDigit = [&](qsizetype at) { return at < n && s[at] >= u'0' && s[at] <= u'9'; };
  while (i < n && s[i] == u' ')
    ++i;
  if (i < n && (s[i] == u'+' || s[i] == u'-')) {
    result.negative = s[i] == u'-';
    ++i;
  }
  while (isDigit(i))
    result.digits.append(char(s[i++].unicode()));
  result.integerDigits = int(result.digits.size());
  if (i < n && s[i] == settings.DecimalSeparator) {
    ++i;
    while (isDigit(i))
      result.digits.append(char(s[i++].unicode()));
  }
  if (result.digits.isEmpty())
    return false;
  if (i < n && (s[i] == u'e' || s[i] == u'E')) {
    ++i;
    bool negativeExponent = false;
    if (i < n && (s[i] == u'+' || s[i] == u'-')) {
      negativeExponent = s[i] == u'-';
      ++i;
    }
    if (!isDigit(i))
      return false;
    int exponent = 0;
    while (isDigit(i)) {
      // The cut after each digit keeps a long exponent from overflowing: at most 100000 * 10 + 9
      // is formed.
      exponent = std::min(exponent * 10 + (s[i++].unicode() - u'0'), 100000);
    }
    result.exponent = negativeExponent ? -exponent : exponent;
  }
  while (i < n && s[i] == u' ')
    ++i;
  return i == n;
}

// One section of a FormatFloat mask.
struct MaskItem {
  enum Type { Zero, Hash, Point, Exponent, Literal } type;
  QString text;          // Literal
  bool plusSign = false; // Exponent: "E+" shows the sign of positive exponents too
  int minDigits = 0;     // Exponent
};

struct Mask {
  std::vector<MaskItem> items;
  bool thousands = false;
  bool scientific = false;
  int intCount = 0, fracCount = 0, minInt = 0, minFrac = 0;
};

// Collects the items in written order, with the counts by which applyMask rounds and pads. minInt
// reaches from the first 0 before the point up to the point, so #0## asks for three integer
// digits; minFrac reaches from the point to the last 0, so 0.0#0 asks for three decimals.
Mask parseMask(QStringView section)
{
  Mask mask;
  bool afterPoint = false;
  int firstIntZero = -1;
  for (qsizetype i = 0; i < section.size(); ++i) {
    const QChar c = section[i];
    if (c == u'0' || c == u'#') {
      const bool zero = c == u'0';
      mask.items.push_back({zero ? MaskItem::Zero : MaskItem::Hash, {}});
      if (afterPoint) {
        ++mask.fracCount;
        if (zero)
          mask.minFrac = mask.fracCount;
      } else {
        if (zero && firstIntZero < 0)
          firstIntZero = mask.intCount;
        ++mask.intCount;
      }
    } else if (c == u'.' && !afterPoint && !mask.scientific) {
      afterPoint = true;
      mask.items.push_back({MaskItem::Point, {}});
    } else if (c == u',') {
      // An unquoted comma turns grouping on wherever it stands and writes nothing itself.
      mask.thousands = true;
    } else if ((c == u'E' || c == u'e') && !mask.scientific && i + 1 < section.size() &&
               (section[i + 1] == u'+' || section[i + 1] == u'-')) {
      MaskItem item{MaskItem::Exponent, c, section[i + 1] == u'+'};
      // Steps over the letter and its sign, then over the zeros, and back by one because the loop
      // increments i again.
      i += 2;
      while (i < section.size() && section[i] == u'0') {
        ++item.minDigits;
        ++i;
      }
      --i;
      item.minDigits = std::min(item.minDigits, 4);
      mask.items.push_back(item);
      mask.scientific = true;
      afterPoint = true; // placeholders after the exponent are not part of the mantissa
    } else if (c == u'\'' || c == u'"') {
      const qsizetype close = section.indexOf(c, i + 1);
      // A quote that is not closed makes the rest of the section literal.
      const qsizetype end = close < 0 ? section.size() : close;
      mask.items.push_back({MaskItem::Literal, section.mid(i + 1, end - i - 1).toString()});
      i = end;
    } else {
      mask.items.push_back({MaskItem::Literal, QString(c)});
    }
  }
  mask.minInt = firstIntZero < 0 ? 0 : mask.intCount - firstIntZero;
  return mask;
}

// Rounds d, splits it into integer, fraction and exponent texts and fills these into the items
// from left to right. It writes no sign of its own; FormatFloat puts that in front. 1234.5 under
// 0.00E+00 keeps the three digits 123 and gives 1.23E+03.
QString applyMask(const Mask &mask, DecimalNumber d, const TFormatSettings &settings)
{
  QString integer;
  QString fraction;
  QString exponentText;
  if (mask.scientific) {
    const int intCount = std::max(mask.intCount, 1);
    roundDigits(d, intCount + mask.fracCount);
    // Must follow the rounding, since a carry raises d.exponent: 9.99 under 0.0E+0 rounds to digit
    // 1 with exponent 2 and shows as 1.0E+1.
    const int exponent = d.isZero() ? 0 : d.exponent - intCount;
    integer = QString::fromLatin1(d.digits.left(intCount)).leftJustified(intCount, u'0');
    if (mask.intCount == 0 && integer == u"0")
      integer.clear();
    fraction = QString::fromLatin1(d.digits.mid(intCount));
    for (const MaskItem &item : mask.items) {
      if (item.type == MaskItem::Exponent) {
        exponentText = item.text;
        if (exponent < 0)
          exponentText += u'-';
        else if (item.plusSign)
          exponentText += u'+';
        exponentText += QString::number(std::abs(exponent)).rightJustified(item.minDigits, u'0');
      }
    }
  } else {
    roundDecimals(d, mask.fracCount);
    integer = integerDigits(d);
    fraction = fractionDigits(d);
  }
  if (integer.size() < mask.minInt)
    integer = integer.rightJustified(mask.minInt, u'0');
  if (fraction.size() < mask.minFrac)
    fraction = fraction.leftJustified(mask.minFrac, u'0');

  QString out;
  const qsizetype length = integer.size();
  int intPlaceholder = 0;
  int fracPlaceholder = 0;
  bool integerWritten = false;
  auto writeDigit = [&](qsizetype index) {
    out += integer[index];
    // Groups are counted on the digits, not on the placeholders: in 1234 the 1 has position 3, so
    // the separator follows it.
    const qsizetype position = length - 1 - index; // from the right
    if (mask.thousands && position > 0 && position % 3 == 0 && !settings.ThousandSeparator.isNull())
      out += settings.ThousandSeparator;
  };
  for (const MaskItem &item : mask.items) {
    switch (item.type) {
    case MaskItem::Zero:
    case MaskItem::Hash:
      if (intPlaceholder < mask.intCount) {
        const qsizetype position = mask.intCount - 1 - intPlaceholder;
        // The first integer placeholder also takes the digits that exceed the mask, so none are
        // lost: 12345 under 00-00 writes 12 here, then 3, the dash and 45.
        if (intPlaceholder == 0) {
          for (qsizetype index = 0; index < length - position; ++index)
            writeDigit(index);
          integerWritten = true;
        } else if (position < length) {
          writeDigit(length - 1 - position);
        }
        ++intPlaceholder;
      } else if (fracPlaceholder < mask.fracCount) {
        if (fracPlaceholder < fraction.size())
          out += fraction[fracPlaceholder];
        ++fracPlaceholder;
      }
      break;
    case MaskItem::Point:
      // Without a placeholder before the point, the integer digits are written here, ungrouped:
      // 12.5 under .00 gives 12.50.
      if (!integerWritten) {
        out += integer;
        integerWritten = true;
      }
      // No decimals, no separator: 5 under 0.## is just 5.
      if (!fraction.isEmpty() && !settings.DecimalSeparator.isNull())
        out += settings.DecimalSeparator;
      break;
    case MaskItem::Exponent:
      out += exponentText;
      break;
    case MaskItem::Literal:
      out += item.text;
      break;
    }
  }
  return out;
}

// Only the first two semicolons outside quotes split; later ones stay in the third section. Even
// an empty format yields one section, so index 0 is valid. The views point into format, which must
// outlive them.
QList<QStringView> maskSections(const QString &format)
{
  QList<QStringView> sections;
  QChar quote;
  qsizetype start = 0;
  for (qsizetype i = 0; i < format.size(); ++i) {
    const QChar c = format[i];
    if (!quote.isNull()) {
      if (c == quote)
        quote = QChar();
    } else if (c == u'\'' || c == u'"') {
      quote = c;
    } else if (c == u';' && sections.size() < 2) {
      sections.append(QStringView(format).mid(start, i - start));
      start = i + 1;
    }
  }
  sections.append(QStringView(format).mid(start));
  return sections;
}

} // namespace

QString rtl_detail::fixedText(double value, int decimals, bool thousands, const TFormatSettings &settings)
{
  if (!std::isfinite(value))
    return specialText(value);
  DecimalNumber d = toDecimal(value);
  roundDecimals(d, decimals);
  QString integer = integerDigits(d);
  if (integer.isEmpty())
    integer = QStringLiteral("0");
  QString text = grouped(integer, thousands, settings.ThousandSeparator);
  if (decimals > 0)
    text += settings.DecimalSeparator + fractionDigits(d).leftJustified(decimals, u'0');
  // The sign is decided after rounding: -0.004 at two decimals has no digits left and gets no
  // minus.
  return d.negative && !d.isZero() ? u'-' + text : text;
}

bool TryStrToFloat(const QString &s, double &value, const TFormatSettings &settings)
{
  NumberSyntax syntax;
  if (!parseNumber(s, settings, syntax))
    return false;
  // Rewritten without a decimal separator, whatever the settings use: 12,5 read with a comma has
  // digits 125, one of them a decimal, and becomes 125e-1.
  const QByteArray text = QByteArray(syntax.negative ? "-" : "") + syntax.digits + 'e' +
                          QByteArray::number(syntax.exponent - (syntax.digits.size() - syntax.integerDigits));
  double result = 0;
  const auto [end, error] = std::from_chars(text.constData(), text.constData() + text.size(), result);
  if (error == std::errc::result_out_of_range) {
    // Too small to represent is zero; too large is no valid number.
    qsizetype firstNonZero = 0;
    while (firstNonZero < syntax.digits.size() && syntax.digits[firstNonZero] == '0')
      ++firstNonZero;
    // Locates the first non-zero digit relative to the point: 1e-400 gives 1 - 0 - 400 = -399 and
    // reads as zero, while 1e400 gives 401 and fails.
    const bool tiny = syntax.integerDigits - firstNonZero + syntax.exponent < 0;
    if (!tiny)
      return false;
    result = 0;
  } else if (error != std::errc() || end != text.constData() + text.size()) {
    return false;
  }
  value = result;
  return true;
}

double StrToFloat(const QString &s, const TFormatSettings &settings)
{
  double value;
  if (!TryStrToFloat(s, value, settings))
    throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(s));
  return value;
}

double StrToFloat(const QString &s)
{
  return StrToFloat(s, FormatSettings);
}

QString FloatToStr(double value, const TFormatSettings &settings)
{
  if (!std::isfinite(value))
    return specialText(value);
  DecimalNumber d = toDecimal(value);
  // Fifteen digits hide the binary remainder: 0.1 + 0.2 holds 0.30000000000000004 and shows as
  // 0.3.
  roundDigits(d, 15);
  if (d.isZero())
    return QStringLiteral("0");
  QString text;
  // Plain notation reaches from 0.0001 (exponent -3) to numbers of 15 integer digits; 0.00001
  // shows as 1E-5 and 10^15 as 1E15.
  if (d.exponent > 15 || d.exponent < -3) {
    text = QChar(d.digits[0]);
    if (d.digits.size() > 1)
      text += settings.DecimalSeparator + QString::fromLatin1(d.digits.mid(1));
    text += u'E' + QString::number(d.exponent - 1);
  } else {
    const QString integer = integerDigits(d);
    text = integer.isEmpty() ? QStringLiteral("0") : integer;
    const QString fraction = fractionDigits(d);
    if (!fraction.isEmpty())
      text += settings.DecimalSeparator + fraction;
  }
  return d.negative ? u'-' + text : text;
}

QString FloatToStr(double value)
{
  return FloatToStr(value, FormatSettings);
}

// The sections serve positive, negative and zero values, in that order. A missing or empty
// negative section falls back to the first one with a minus in front; a section of its own must
// show the sign itself, so -5 under 0.00;(0.00) gives (5.00).
QString FormatFloat(const QString &format, double value, const TFormatSettings &settings)
{
  if (format.isEmpty() || !std::isfinite(value))
    return FloatToStr(value, settings);
  const QList<QStringView> sections = maskSections(format);
  const bool negative = value < 0;
  const bool ownNegativeSection = negative && sections.size() > 1 && !sections[1].isEmpty();
  const Mask mask = parseMask(ownNegativeSection ? sections[1] : sections[0]);
  DecimalNumber d = toDecimal(std::fabs(value));
  d.negative = false;
  // Whether the number shows as zero under this mask: then the zero section applies.
  DecimalNumber shown = d;
  if (mask.scientific)
    roundDigits(shown, std::max(mask.intCount, 1) + mask.fracCount);
  else
    roundDecimals(shown, mask.fracCount);
  // What counts is the value as rounded for the chosen mask: 0.004 under 0.00;;none goes to the
  // third section.
  if (shown.isZero() && sections.size() > 2 && !sections[2].isEmpty())
    return applyMask(parseMask(sections[2]), DecimalNumber(), settings);
  const QString text = applyMask(mask, d, settings);
  return negative && !ownNegativeSection && !shown.isZero() ? u'-' + text : text;
}

QString FormatFloat(const QString &format, double value)
{
  return FormatFloat(format, value, FormatSettings);
}

bool TryStrToCurr(const QString &s, qint64 &value, const TFormatSettings &settings)
{
  NumberSyntax syntax;
  if (!parseNumber(s, settings, syntax))
    return false;
  QByteArray digits = syntax.digits;
  int integerDigits = syntax.integerDigits;
  // integerDigits can drop below zero and then counts zeros after the point: 0.005 leaves digit 5
  // with -2, so keep is 2 and the amount 50.
  while (!digits.isEmpty() && digits[0] == '0') {
    digits.remove(0, 1);
    --integerDigits;
  }
  if (digits.isEmpty()) {
    value = 0;
    return true;
  }
  // Digits that form the whole ten-thousandths, counted from the left.
  const int keep = integerDigits + syntax.exponent + 4;
  // The first digit is not zero here, so 20 digits mean at least 10^19, beyond qint64.
  if (keep > 19)
    return false;
  __int128 amount = 0;
  for (int i = 0; i < keep; ++i)
    amount = amount * 10 + (i < digits.size() ? digits[i] - '0' : 0);
  if (keep >= 0 && keep < digits.size()) {
    // Round the dropped digits, halves to the even amount.
    const char first = digits[keep];
    bool rest = false;
    for (qsizetype i = keep + 1; i < digits.size(); ++i)
      rest = rest || digits[i] != '0';
    // 0.00015 has amount 1 before a lone 5 and goes up to 2; 0.00025 stays at 2.
    if (first > '5' || (first == '5' && (rest || amount % 2 != 0)))
      ++amount;
  }
  // Applied before the range check, because the lowest qint64 has a magnitude one above the
  // highest.
  if (syntax.negative)
    amount = -amount;
  if (amount > std::numeric_limits<qint64>::max() || amount < std::numeric_limits<qint64>::min())
    return false;
  value = static_cast<qint64>(amount);
  return true;
}

qint64 StrToCurr(const QString &s, const TFormatSettings &settings)
{
  qint64 value;
  if (!TryStrToCurr(s, value, settings))
    throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(s));
  return value;
}

qint64 StrToCurr(const QString &s)
{
  return StrToCurr(s, FormatSettings);
}

QString CurrToStr(qint64 value, const TFormatSettings &settings)
{
  // Negating as unsigned also works for the lowest qint64, which has no positive counterpart.
  const quint64 magnitude = value < 0 ? 0 - static_cast<quint64>(value) : static_cast<quint64>(value);
  QString text = QString::number(magnitude / 10000);
  QString fraction = QString::number(magnitude % 10000).rightJustified(4, u'0');
  // 12500 splits into 1 and 2500 and shows as 1.25.
  while (fraction.endsWith(u'0'))
    fraction.chop(1);
  if (!fraction.isEmpty())
    text += settings.DecimalSeparator + fraction;
  return value < 0 ? u'-' + text : text;
}

QString CurrToStr(qint64 value)
{
  return CurrToStr(value, FormatSettings);
}
