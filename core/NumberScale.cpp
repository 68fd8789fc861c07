/*
 * Checks typed numbers against the precision and scale of the database column that will store
 * them. The text is reduced to its significant digits and the place of the point, from which the
 * decimals and whole digits are counted and compared with what the column keeps. For trees, the
 * check sits in front of the tree's OnNewText handler and reads the column's digits anew for each
 * text typed into a checked column. Text that is no number passes unrefused.
 */
#include "core/NumberScale.h"

#include "platform/rtl/SysUtils.h"
#include "platform/ui/Interaction.h"

#include <algorithm>

namespace {

// Oracle's largest precision, that of a NUMBER of a given scale but no precision.
constexpr int maximumPrecision = 38;

// A typed number as its digits, leading and trailing zeros aside, and the place of the point among
// them (1 for "1.5", 0 for "0.25", -2 for "0.0025", 3 for "1.5e2"); empty digits for a zero.
struct TDigits {
  QString Digits;
  // The number is 0.Digits times 10^Point, so Point may be negative or exceed the count of digits.
  int Point = 0;
};

// Reads sign, whole digits, fraction and exponent from left to right, `at` marking the next unread
// character. "-0.0250" gives the digits "00250" with the point at 1; dropping two leading zeros
// moves it to -1, and the trailing zero goes, leaving "25".
std::optional<TDigits> digitsOf(const QString &text)
{
  const QString number = text.trimmed();
  qsizetype at = 0;
  const auto digits = [&] {
    const qsizetype start = at;
    while (at < number.size() && number[at] >= u'0' && number[at] <= u'9')
      ++at;
    return number.mid(start, at - start);
  };
  if (at < number.size() && (number[at] == u'+' || number[at] == u'-'))
    ++at;
  const QString whole = digits();
  QString fraction;
  if (at < number.size() && number[at] == FormatSettings.DecimalSeparator) {
    ++at;
    fraction = digits();
  }
  // ".5" and "5." pass with one side empty; a lone sign or separator does not.
  if (whole.isEmpty() && fraction.isEmpty())
    return std::nullopt;
  int exponent = 0;
  if (at < number.size() && (number[at] == u'e' || number[at] == u'E')) {
    ++at;
    const bool negative = at < number.size() && number[at] == u'-';
    if (at < number.size() && (number[at] == u'+' || number[at] == u'-'))
      ++at;
    const QString power = digits();
    bool ok = false;
    exponent = power.toInt(&ok);
    // An exponent without digits or too large for an int fails the conversion. The limit is tested
    // before the sign is applied, so it holds both ways.
    if (!ok || exponent > 400)
      return std::nullopt;
    if (negative)
      exponent = -exponent;
  }
  // Anything left over, such as a thousands separator or a second sign, makes the text no number.
  if (at != number.size())
    return std::nullopt;
  TDigits result{whole + fraction, int(whole.size()) + exponent};
  qsizetype leading = 0;
  while (leading < result.Digits.size() && result.Digits[leading] == u'0')
    ++leading;
  result.Digits.remove(0, leading);
  result.Point -= int(leading);
  // The point is counted from the front, so trailing zeros go without moving it: "1500" becomes
  // "15" with the point at 4.
  while (result.Digits.endsWith(u'0'))
    result.Digits.chop(1);
  // A zero has no digits left to place the point by; without this "0e5" would count as having five
  // whole digits.
  if (result.Digits.isEmpty())
    result.Point = 0;
  return result;
}

} // namespace

std::optional<int> ColumnScale(TOracleSession *session, const QString &table, const QString &column)
{
  return NumberColumnScale(session, table, column);
}

std::optional<TNumberColumnDigits> ColumnDigits(TOracleSession *session, const QString &table,
                                                const QString &column)
{
  return NumberColumnDigits(session, table, column);
}

// A NUMBER(8,2) keeps 6, and a scale of 2 without a precision keeps 36. A scale above the
// precision gives 0, not a negative number, which would read as no limit.
int WholeDigitsKept(TNumberColumnDigits digits)
{
  if (digits.Precision < 0 && digits.Scale < 0)
    return -1;
  const int precision = digits.Precision < 0 ? maximumPrecision : digits.Precision;
  return std::max(0, precision - std::max(0, digits.Scale));
}

std::optional<int> DecimalsOf(const QString &text)
{
  const std::optional<TDigits> number = digitsOf(text);
  if (!number)
    return std::nullopt;
  // "0.0025" has 2 digits and the point at -2, hence 4 decimals; "1500" would give -2 and is
  // raised to 0.
  return std::max(0, int(number->Digits.size()) - number->Point);
}

std::optional<int> WholeDigitsOf(const QString &text)
{
  const std::optional<TDigits> number = digitsOf(text);
  if (!number)
    return std::nullopt;
  return std::max(0, number->Point);
}

bool HasMoreDecimals(const QString &text, int scale)
{
  if (scale < 0)
    return false;
  const std::optional<int> decimals = DecimalsOf(text);
  return decimals && *decimals > scale;
}

QString TooManyDecimalsText(const QString &field, int scale)
{
  if (scale == 0)
    return field + QStringLiteral(" takes whole numbers only.");
  return field + QStringLiteral(" takes at most %1 %2.")
                     .arg(scale)
                     .arg(scale == 1 ? QStringLiteral("decimal") : QStringLiteral("decimals"));
}

QString TooManyDigitsText(const QString &field, int wholeDigits)
{
  if (wholeDigits == 0)
    return field + QStringLiteral(" takes numbers below 1 only.");
  return field + QStringLiteral(" takes at most %1 %2 before the decimal point.")
                     .arg(wholeDigits)
                     .arg(wholeDigits == 1 ? QStringLiteral("digit") : QStringLiteral("digits"));
}

// Decimals are tested first, so a number breaking both limits gets the message about decimals. For
// NUMBER(5,2), "1234.5" passes that test but has 4 whole digits where 3 are kept.
QString NumberRefusal(const QString &field, const QString &text, TNumberColumnDigits digits)
{
  if (HasMoreDecimals(text, digits.Scale))
    return TooManyDecimalsText(field, digits.Scale);
  const int kept = WholeDigitsKept(digits);
  if (const std::optional<int> whole = WholeDigitsOf(text); kept >= 0 && whole && *whole > kept)
    return TooManyDigitsText(field, kept);
  return {};
}

// A NUMBER(10,0) with shift 2 becomes precision 10 and scale 2: 8 digits before the point, and
// "123.45" is stored as 12345.
TNumberColumnDigits ShiftedDigits(TNumberColumnDigits digits, int shift)
{
  // A column without limits stays so; filling in a precision would impose one.
  if (shift == 0 || (digits.Precision < 0 && digits.Scale < 0))
    return digits;
  if (digits.Precision < 0)
    digits.Precision = maximumPrecision;
  digits.Scale = std::max(0, digits.Scale) + shift;
  return digits;
}

// The tree is the parent and so deletes this object with itself. The session is kept as a function
// and asked for at each read, not held.
TTreeNumberColumns::TTreeNumberColumns(TVirtualStringTree *tree, std::function<TOracleSession *()> session,
                                       QString table, std::vector<TTreeNumberColumn> columns)
    : QObject(tree), FTree(tree), FSession(std::move(session)), FTable(std::move(table)),
      FColumns(std::move(columns))
{}

// Within the class this name hides the text parser above.
std::optional<TNumberColumnDigits> TTreeNumberColumns::digitsOf(const TTreeNumberColumn &column) const
{
  const std::optional<TNumberColumnDigits> kept =
      ColumnDigits(FSession(), FTable, QString::fromLatin1(column.Column));
  if (!kept)
    return std::nullopt;
  return ShiftedDigits(*kept, column.Shift);
}

std::map<TColumnIndex, TNumberColumnDigits> TTreeNumberColumns::Digits() const
{
  std::map<TColumnIndex, TNumberColumnDigits> digits;
  for (const TTreeNumberColumn &column : FColumns)
    if (const std::optional<TNumberColumnDigits> kept = digitsOf(column))
      digits[TColumnIndex(column.Index)] = *kept;
  return digits;
}

QString TTreeNumberColumns::Refusal(TColumnIndex column, const QString &text) const
{
  for (const TTreeNumberColumn &checked : FColumns)
    if (TColumnIndex(checked.Index) == column) {
      const std::optional<TNumberColumnDigits> kept = digitsOf(checked);
      if (!kept)
        return {};
      // The table's column name stands in when the tree has no such column.
      const TVirtualTreeColumn *header = FTree->Header().Column(column);
      return NumberRefusal(header ? header->Text() : QString::fromLatin1(checked.Column), text, *kept);
    }
  return {};
}

TTreeNumberColumns *CheckTreeNumbers(TVirtualStringTree *tree, std::function<TOracleSession *()> session,
                                     const QString &table, std::initializer_list<TTreeNumberColumn> columns)
{
  auto *numbers = new TTreeNumberColumns(tree, std::move(session), table, columns);
  // `own` copies the handler as it is now, before the assignment replaces it; a handler assigned
  // later would replace the check as well.
  tree->OnNewText = [numbers, own = tree->OnNewText](PVirtualNode node, TColumnIndex column,
                                                     const QString &text) {
    // Refused as typed: the database would store the number rounded, or refuse it at the save.
    if (const QString refusal = numbers->Refusal(column, text); !refusal.isEmpty()) {
      MessageDlg(refusal, mtWarning, mbOK, 0);
      return;
    }
    if (own)
      own(node, column, text);
  };
  return numbers;
}

TTreeNumberColumns *TreeNumberColumnsOf(const TVirtualStringTree *tree)
{
  // Direct children only, so that the columns of a tree nested deeper are not taken for this
  // one's.
  return tree ? tree->findChild<TTreeNumberColumns *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}
