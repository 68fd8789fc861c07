/*
 * Checks how a number given as plain text becomes a currency text: the place of sign, symbol and
 * space, rounding, grouping, the leading zero, and the refusal of bad input. Each test starts from
 * the dollars format and changes the fields it is about. Two example tables, indexed by pattern
 * number, supply the expected forms; a second test puts other numbers into the same examples, so
 * that pattern and number formatting are checked together.
 */
#include "platform/nls/CurrencyFormat.h"

#include <gtest/gtest.h>

namespace {

// US dollars with one decimal, so that 1.1 is written as "1.1".
TCurrencyFmt dollars(unsigned digits = 1)
{
  // The two pattern numbers are not set here and keep the initial values of TCurrencyFmt. The
  // rounding test relies on the positive one being 0, symbol first.
  TCurrencyFmt format;
  format.NumDigits = digits;
  format.LeadingZero = true;
  format.Grouping = 3;
  format.DecimalSep = QStringLiteral(".");
  format.ThousandSep = QStringLiteral(",");
  format.CurrencySymbol = QStringLiteral("$");
  return format;
}

// The written form of each pattern for the symbol "$" and the number 1.1.
const std::vector<const char *> positiveExamples = {"$1.1", "1.1$", "$ 1.1", "1.1 $"};
// The position in the list is the value of NegativeOrder, 0 to 15, so entries must not be moved.
const std::vector<const char *> negativeExamples = {
    "($1.1)", "-$1.1",  "$-1.1",  "$1.1-",  "(1.1$)", "-1.1$",  "1.1-$",   "1.1$-",
    "-1.1 $", "-$ 1.1", "1.1 $-", "$ 1.1-", "$ -1.1", "1.1- $", "($ 1.1)", "(1.1 $)"};

} // namespace

TEST(GetCurrencyFormat, WritesEveryPositiveAndNegativePattern)
{
  for (unsigned order = 0; order < 4; ++order) {
    TCurrencyFmt format = dollars();
    format.PositiveOrder = order;
    format.NegativeOrder = 15 - order; // has no effect on a positive number
    EXPECT_EQ(GetCurrencyFormat(QStringLiteral("1.1"), format), QString::fromLatin1(positiveExamples[order]))
        << "positive " << order;
  }
  for (unsigned order = 0; order < 16; ++order) {
    TCurrencyFmt format = dollars();
    format.NegativeOrder = order;
    // Stays between 0 and 3, since a positive pattern of 4 would make the whole format invalid
    // even for a negative number.
    format.PositiveOrder = 3 - order % 4; // has no effect on a negative number
    EXPECT_EQ(GetCurrencyFormat(QStringLiteral("-1.1"), format), QString::fromLatin1(negativeExamples[order]))
        << "negative " << order;
  }
}

TEST(GetCurrencyFormat, PlacesEveryNumberFormInEveryPattern)
{
  struct Case {
    const char *value;
    unsigned digits;
    bool leadingZero;
    unsigned grouping;
    const char *number; // as it must stand in place of "1.1"
  };
  const Case cases[] = {
      {"1234567.891", 4, true, 3, "1,234,567.8910"},
      {"1234567.891", 0, true, 3, "1,234,568"},
      {"1234567.891", 2, false, 0, "1234567.89"},
      {"-1234567.891", 2, true, 3, "1,234,567.89"},
      {"-1234567.891", 0, false, 0, "1234568"},
      {"1.1", 0, true, 3, "1"},
      {"-1.1", 4, false, 3, "1.1000"},
      {"0.5", 2, false, 3, ".50"},
      {"-0.5", 2, true, 3, "0.50"},
  };
  for (const Case &c : cases) {
    // The sign only picks the table. The examples already carry the minus or the brackets, which
    // is why the expected numbers are written without a sign.
    const bool negative = c.value[0] == '-';
    const auto &examples = negative ? negativeExamples : positiveExamples;
    for (unsigned order = 0; order < examples.size(); ++order) {
      TCurrencyFmt format = dollars(c.digits);
      format.LeadingZero = c.leadingZero;
      format.Grouping = c.grouping;
      (negative ? format.NegativeOrder : format.PositiveOrder) = order;
      // For example, negative pattern 5 is "-1.1$"; with "1,234,567.89" in place of 1.1 it becomes
      // "-1,234,567.89$".
      const QString expected =
          QString::fromLatin1(examples[order]).replace(QStringLiteral("1.1"), QString::fromLatin1(c.number));
      EXPECT_EQ(GetCurrencyFormat(QString::fromLatin1(c.value), format), expected)
          << c.value << " digits " << c.digits << " grouping " << c.grouping << " pattern " << order;
    }
  }
}

TEST(GetCurrencyFormat, RoundsGroupsAndWritesTheLeadingZero)
{
  struct Case {
    const char *value;
    unsigned digits;
    bool leadingZero;
    unsigned grouping;
    const char *expected; // positive pattern 0, negative pattern 1
  };
  // Rounding can lengthen the number: 999999.9999 becomes 1,000,000.00 and gains a group. The
  // twenty-digit value has more digits than a double keeps, so it must come out exact. Without a
  // leading zero, 0.5 is ".50", but 0.4 with no decimals still gives "0", as no digit would be
  // left otherwise.
  const Case cases[] = {
      // rounding half away from zero, carrying into the integer digits
      {"0.005", 2, true, 3, "$0.01"},
      {"-0.005", 2, true, 3, "-$0.01"},
      {"0.0049", 2, true, 3, "$0.00"},
      {"9.995", 2, true, 3, "$10.00"},
      {"999999.9999", 2, true, 3, "$1,000,000.00"},
      {"99.5", 0, true, 3, "$100"},
      {"2.5", 0, true, 3, "$3"},
      {"12345678901234567890.5", 0, true, 3, "$12,345,678,901,234,567,891"},
      // a number that rounds to zero has no sign
      {"-0.004", 2, true, 3, "$0.00"},
      {"-0", 0, true, 3, "$0"},
      // grouping
      {"123", 0, true, 3, "$123"},
      {"1234", 0, true, 3, "$1,234"},
      {"123456", 0, true, 3, "$123,456"},
      {"1234567", 0, true, 2, "$1,23,45,67"},
      {"1234567", 0, true, 1, "$1,2,3,4,5,6,7"},
      {"1234567", 0, true, 9, "$1234567"},
      // leading zero
      {"0.5", 2, true, 3, "$0.50"},
      {"0.5", 2, false, 3, "$.50"},
      {"-0.25", 1, false, 3, "-$.3"},
      {"0.4", 0, false, 3, "$0"},
      {"0.5", 0, false, 3, "$1"},
      {"000", 2, false, 3, "$.00"},
      // the forms of the number text
      {".5", 2, true, 3, "$0.50"},
      {"5.", 2, true, 3, "$5.00"},
      {"007.10", 2, true, 3, "$7.10"},
      {"1.123456789", 9, true, 3, "$1.123456789"},
  };
  for (const Case &c : cases) {
    TCurrencyFmt format = dollars(c.digits);
    format.LeadingZero = c.leadingZero;
    format.Grouping = c.grouping;
    format.NegativeOrder = 1;
    EXPECT_EQ(GetCurrencyFormat(QString::fromLatin1(c.value), format), QString::fromLatin1(c.expected))
        << c.value << " digits " << c.digits << " leading zero " << c.leadingZero << " grouping "
        << c.grouping;
  }
}

TEST(GetCurrencyFormat, UsesTheFormatsSeparatorsAndSymbolAsGiven)
{
  TCurrencyFmt format = dollars(2);
  format.DecimalSep = QStringLiteral(",");
  format.ThousandSep = QStringLiteral(".");
  format.CurrencySymbol = QStringLiteral("kr");
  // Patterns 3 and 8 both put the symbol last after a space. The input keeps its point as decimal
  // sign although the format writes a comma.
  format.PositiveOrder = 3;
  format.NegativeOrder = 8;
  EXPECT_EQ(GetCurrencyFormat(QStringLiteral("1234567.891"), format), QStringLiteral("1.234.567,89 kr"));
  EXPECT_EQ(GetCurrencyFormat(QStringLiteral("-1234567.891"), format), QStringLiteral("-1.234.567,89 kr"));

  format.ThousandSep = QStringLiteral("\u00a0");
  format.DecimalSep = QStringLiteral(".");
  format.CurrencySymbol = QStringLiteral("\u20ac");
  format.PositiveOrder = 2;
  EXPECT_EQ(GetCurrencyFormat(QStringLiteral("1234.5"), format), QStringLiteral("\u20ac 1\u00a0234.50"));

  // The symbol is written as it is, even when it holds letters of the patterns.
  format.CurrencySymbol = QStringLiteral("n$");
  format.PositiveOrder = 0;
  // Pattern 14 is "($ 1.1)", whose space belongs to the pattern and not to the symbol; it
  // therefore remains when the symbol is cleared below.
  format.NegativeOrder = 14;
  EXPECT_EQ(GetCurrencyFormat(QStringLiteral("1.1"), format), QStringLiteral("n$1.10"));
  EXPECT_EQ(GetCurrencyFormat(QStringLiteral("-1.1"), format), QStringLiteral("(n$ 1.10)"));

  format.CurrencySymbol.clear();
  EXPECT_EQ(GetCurrencyFormat(QStringLiteral("-1.1"), format), QStringLiteral("( 1.10)"));
}

TEST(GetCurrencyFormat, AnswersEmptyTextForABadNumberOrFormat)
{
  // At least one digit is needed: ".5" and "5." are accepted elsewhere, but "." alone is not.
  // Exponents, spaces, a plus sign and digits outside ASCII are refused too.
  for (const char *value : {"", "-", ".", "-.", "1e5", "1E+05", "1,5", " 1", "1 ", "1.2.3", "+1", "--1", "1-",
                            "abc", "0x10", "1..5", "\xd9\xa1"}) {
    EXPECT_EQ(GetCurrencyFormat(QString::fromUtf8(value), dollars()), QString()) << value;
  }

  TCurrencyFmt format = dollars();
  // One above the largest accepted value: 9 decimals and a grouping of 9 work in the rounding
  // test.
  format.NumDigits = 10;
  EXPECT_EQ(GetCurrencyFormat(QStringLiteral("1"), format), QString());
  format = dollars();
  format.Grouping = 10;
  EXPECT_EQ(GetCurrencyFormat(QStringLiteral("1"), format), QString());
  format = dollars();
  // The number is positive and would not use this pattern, yet the format is refused: the fields
  // are checked whether or not the number needs them.
  format.NegativeOrder = 16;
  EXPECT_EQ(GetCurrencyFormat(QStringLiteral("1"), format), QString());
  format = dollars();
  format.PositiveOrder = 4;
  EXPECT_EQ(GetCurrencyFormat(QStringLiteral("1"), format), QString());
}
