/*
 * Pins down the text helpers: trimming, case, comparison, quoting, and the conversions between
 * numbers and text. Most tests run a table of accepted rows, and those for parsing add a list of
 * refused texts whose exact message is checked by expectConvertError. Calls without explicit
 * settings use the global FormatSettings, which the fixture resets; commaDecimals supplies the
 * opposite separators to show that nothing is hard-wired to the US defaults. Currency is an
 * integer count of ten-thousandths, so it is held to exact results where floating point is not.
 */
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Exception.h"
#include "tests/support/Printers.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

class SysUtils : public ::testing::Test {
protected:
  // Resetting here and not at the end of a test also covers tests that stop early.
  void TearDown() override { FormatSettings = TFormatSettings(); }
};

// Passes only on an EConvertError with this exact message. A call that returns is recorded as a
// failure, and the remaining rows still run.
void expectConvertError(const std::function<void()> &call, const QString &message)
{
  try {
    call();
    ADD_FAILURE() << "no EConvertError, expected: " << message.toStdString();
  } catch (const EConvertError &e) {
    EXPECT_EQ(e.Message(), message);
  }
}

// Swaps the two default separators, so code that ignores its settings gives a visibly different
// text or refuses the input.
TFormatSettings commaDecimals()
{
  TFormatSettings settings;
  settings.DecimalSeparator = u',';
  settings.ThousandSeparator = u'.';
  return settings;
}

} // namespace

TEST_F(SysUtils, DefaultsAreUsEnglish)
{
  // The tables below are written for these defaults, so changing one here changes their expected
  // texts too.
  const TFormatSettings us;
  EXPECT_EQ(us.ShortDateFormat, "M/d/yyyy");
  EXPECT_EQ(us.LongTimeFormat, "h:nn:ss AMPM");
  EXPECT_EQ(us.DecimalSeparator, u'.');
  EXPECT_EQ(us.ThousandSeparator, u',');
  EXPECT_EQ(us.CurrencyString, "$");
  EXPECT_EQ(us.CurrencyFormat, 0);
  EXPECT_EQ(us.NegCurrFormat, 0);
  EXPECT_EQ(us.CurrencyDecimals, 2);
}

TEST_F(SysUtils, GlobalSettingsCanBeChangedAndRestored)
{
  FormatSettings = commaDecimals();
  // No settings are passed, so these calls must read the global at the time of the call.
  EXPECT_EQ(FloatToStr(1.5), "1,5");
  EXPECT_EQ(StrToFloat("2,5"), 2.5);
  FormatSettings = TFormatSettings();
  EXPECT_EQ(FloatToStr(1.5), "1.5");
}

TEST_F(SysUtils, TrimRemovesBlanksAndControlCharacters)
{
  struct Case {
    QString text, both, left, right;
  };
  // Line breaks and tabs are trimmed like blanks, but the no-break space U+00A0 is kept on both
  // sides.
  const Case cases[] = {
      {"  a b  ", "a b", "a b  ", "  a b"},
      {"\t\na\r\n", "a", "a\r\n", "\t\na"},
      {"", "", "", ""},
      {"   ", "", "", ""},
      {QStringLiteral("\u00a0a\u00a0"), QStringLiteral("\u00a0a\u00a0"), QStringLiteral("\u00a0a\u00a0"),
       QStringLiteral("\u00a0a\u00a0")},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    EXPECT_EQ(Trim(c.text), c.both);
    EXPECT_EQ(TrimLeft(c.text), c.left);
    EXPECT_EQ(TrimRight(c.text), c.right);
  }
}

TEST_F(SysUtils, CaseAndComparison)
{
  EXPECT_EQ(UpperCase(QStringLiteral("abc\u00e4z-1")), QStringLiteral("ABC\u00e4Z-1"));
  EXPECT_EQ(AnsiUpperCase(QStringLiteral("abc\u00e4z-1")), QStringLiteral("ABC\u00c4Z-1"));
  EXPECT_EQ(AnsiUpperCase(QStringLiteral("stra\u00dfe")), QStringLiteral("STRA\u00dfE"));

  // CompareStr goes by character code: "a" is 97 and "B" is 66, so "a" comes after. AnsiCompareStr
  // sorts by alphabet and puts "a" first.
  EXPECT_GT(CompareStr("a", "B"), 0);
  EXPECT_LT(CompareStr("abc", "abd"), 0);
  EXPECT_LT(CompareStr("ab", "abc"), 0);
  EXPECT_EQ(CompareStr("abc", "abc"), 0);
  EXPECT_NE(CompareStr("abc", "ABC"), 0);

  EXPECT_LT(AnsiCompareStr("a", "B"), 0);
  EXPECT_LT(AnsiCompareStr("a", "A"), 0);
  EXPECT_NE(AnsiCompareStr("abc", "ABC"), 0);
  EXPECT_EQ(AnsiCompareStr("abc", "abc"), 0);
  // An accent only breaks ties: with it the word follows plain "resume", yet it still sorts before
  // "rf" because the second letter counts as an e.
  EXPECT_LT(AnsiCompareStr("resume", QStringLiteral("r\u00e9sum\u00e9")), 0);
  EXPECT_LT(AnsiCompareStr(QStringLiteral("r\u00e9sum\u00e9"), "rf"), 0);
  EXPECT_EQ(AnsiCompareText("abc", "ABC"), 0);
  EXPECT_LT(AnsiCompareText("a", "B"), 0);
  EXPECT_GT(AnsiCompareText("b", "A"), 0);
}

TEST_F(SysUtils, QuotedStrDoublesQuotes)
{
  EXPECT_EQ(QuotedStr("O'Brien"), "'O''Brien'");
  EXPECT_EQ(QuotedStr(""), "''");
  // Each of the two inner quotes is doubled to make four, and the enclosing pair makes six.
  EXPECT_EQ(QuotedStr("''"), "''''''");
}

TEST_F(SysUtils, IntegersToAndFromText)
{
  EXPECT_EQ(IntToStr(-42), "-42");
  EXPECT_EQ(IntToStr(Q_INT64_C(1) << 40), "1099511627776");

  struct Valid {
    const char *text;
    int value;
  };
  // Hexadecimal may start with $, 0x or X and may fill all 32 bits, so $FFFFFFFF is the bit
  // pattern of -1. The decimal rows stop at the limits of int.
  const Valid valid[] = {
      {"42", 42},
      {" 42", 42},
      {"+42", 42},
      {"-42", -42},
      {"0042", 42},
      {"2147483647", 2147483647},
      {"-2147483648", std::numeric_limits<int>::min()},
      {"$1F", 31},
      {"0x1f", 31},
      {"X1f", 31},
      {"-$10", -16},
      {"$FFFFFFFF", -1},
  };
  for (const Valid &c : valid) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(StrToInt(c.text), c.value);
    // No row has the value 7, so a valid text mistaken for a bad one would show up as the default.
    EXPECT_EQ(StrToIntDef(c.text, 7), c.value);
  }

  // Leading blanks are accepted above, but a trailing one is refused. $100000000 needs 33 bits.
  const char *invalid[] = {"",    " ", "42 ", "4 2",        "2147483648", "-2147483649", "1.5",
                           "abc", "$", "0x",  "$100000000", "--1",        "1e3"};
  for (const char *text : invalid) {
    SCOPED_TRACE(text);
    expectConvertError([&] { StrToInt(text); },
                       QStringLiteral("'%1' is not a valid integer value").arg(text));
    EXPECT_EQ(StrToIntDef(text, 7), 7);
  }
  // Digits of other scripts are no decimal digits here.
  EXPECT_EQ(StrToIntDef(QStringLiteral("\u0661\u0662"), -1), -1);
}

// StrToInt64 reads as StrToInt does, in 64 bits: the numbers of ten digits and more are read whole
// and one beyond 64 bits is refused, never wrapped.
TEST_F(SysUtils, Integers64FromText)
{
  const struct {
    const char *text;
    qint64 value;
  } valid[] = {
      {"42", 42},
      {" -42", -42},
      {"2147483648", Q_INT64_C(2147483648)},
      {"9999999999", Q_INT64_C(9999999999)},
      {"-9999999999", Q_INT64_C(-9999999999)},
      {"9223372036854775807", std::numeric_limits<qint64>::max()},
      {"-9223372036854775808", std::numeric_limits<qint64>::min()},
      {"$FFFFFFFF", Q_INT64_C(4294967295)},
      {"$FFFFFFFFFFFFFFFF", -1},
  };
  for (const auto &c : valid) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(StrToInt64(c.text), c.value);
  }
  for (const char *text : {"", "9223372036854775808", "-9223372036854775809", "99999999999999999999",
                           "$10000000000000000", "1.5", "abc"}) {
    SCOPED_TRACE(text);
    expectConvertError([&] { StrToInt64(text); },
                       QStringLiteral("'%1' is not a valid integer value").arg(text));
    qint64 value = 7;
    EXPECT_FALSE(TryStrToInt64(text, value));
  }
}

TEST_F(SysUtils, StrToFloat)
{
  struct Valid {
    const char *text;
    double value;
  };
  // Unlike the integer parsers, this one accepts a trailing blank. A value too small for a double
  // becomes 0.
  const Valid valid[] = {
      {"1.5", 1.5},  {" -1.5 ", -1.5}, {"1e3", 1000}, {"1.5E-3", 0.0015},
      {".5", 0.5},   {"5.", 5},        {"+0", 0},     {"007", 7},
      {"1E+2", 100}, {"1e-999", 0},    {"0.1", 0.1},  {"123456789012345678", 123456789012345678.0},
  };
  for (const Valid &c : valid) {
    SCOPED_TRACE(c.text);
    // Compared exactly, so the parser must return the nearest double, as the compiler does for the
    // literal.
    EXPECT_EQ(StrToFloat(c.text), c.value);
  }
  // Thousand separators are not read, and 1e999 is refused for being too large, in contrast to the
  // underflow above.
  const char *invalid[] = {"", ".", "1e", "e3", "1.5.2", "1,000", "abc", "1e999", "- 1", "1 5", "0x10"};
  for (const char *text : invalid) {
    SCOPED_TRACE(text);
    expectConvertError([&] { StrToFloat(text); },
                       QStringLiteral("'%1' is not a valid floating point value").arg(text));
  }
  EXPECT_EQ(StrToFloat("1,5", commaDecimals()), 1.5);
  // The configured separator replaces the point and is not an addition to it.
  expectConvertError([] { StrToFloat("1.5", commaDecimals()); }, "'1.5' is not a valid floating point value");
}

TEST_F(SysUtils, FloatToStrUsesFifteenSignificantDigits)
{
  struct Case {
    double value;
    const char *text;
  };
  // Rounding to 15 digits comes before the choice of notation: 999999999999999.9 rounds up to a
  // sixteen-digit number and so prints as 1E15, while 999999999999999 stays plain. On the small
  // side 0.0001 is still plain and 0.00001 turns into 1E-5. Negative zero loses its sign.
  const Case cases[] = {
      {0, "0"},
      {-0.0, "0"},
      {1, "1"},
      {100, "100"},
      {-1.5, "-1.5"},
      {0.1 + 0.2, "0.3"},
      {1.0 / 3, "0.333333333333333"},
      {2.0 / 3, "0.666666666666667"},
      {123456789012345, "123456789012345"},
      {999999999999999, "999999999999999"},
      {1234567890123456, "1.23456789012346E15"},
      {999999999999999.9, "1E15"},
      {1e15, "1E15"},
      {1e20, "1E20"},
      {-1.5e300, "-1.5E300"},
      {0.0001, "0.0001"},
      {0.00012345, "0.00012345"},
      {0.00001, "1E-5"},
      {1.5e-7, "1.5E-7"},
      {-2.5e-10, "-2.5E-10"},
      {12345.678, "12345.678"},
      {std::numeric_limits<double>::infinity(), "INF"},
      {-std::numeric_limits<double>::infinity(), "-INF"},
      {std::nan(""), "NAN"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FloatToStr(c.value), c.text);
  }
  EXPECT_EQ(FloatToStr(12.5, commaDecimals()), "12,5");
  EXPECT_EQ(FloatToStr(1.5e20, commaDecimals()), "1,5E20");
}

TEST_F(SysUtils, FormatFloatMasks)
{
  struct Case {
    const char *format;
    double value;
    const char *text;
  };
  // Halves round away from zero: 2.5 gives 3 and -0.125 gives -0.13. The sign goes when all digits
  // round to zero. Digits beyond the mask come out at its first placeholder, so 123456 in "00-00"
  // is 1234-56. An empty negative section falls back to the first one with a minus, and 0.001
  // takes the zero section because it rounds to 0.00. E+ shows the sign of a positive exponent, E-
  // does not.
  const Case cases[] = {
      {"0.00", 1.5, "1.50"},
      {"0.00", 0, "0.00"},
      {"0.00", 0.125, "0.13"},
      {"0.00", -0.125, "-0.13"},
      {"0.00", -0.001, "0.00"},
      {"0.00", 1234567.891, "1234567.89"},
      {"#,##0.00", 1234567.891, "1,234,567.89"},
      {"#,##0.00", -1234.5, "-1,234.50"},
      {"#,##0", 999.5, "1,000"},
      {"#,##0", 12, "12"},
      {"0", 2.5, "3"},
      {"0", -2.5, "-3"},
      {"#.##", 0.5, ".5"},
      {"#.##", 1, "1"},
      {"#", 0, ""},
      {"000", 7, "007"},
      {"0.0#", 1.234, "1.23"},
      {"0.0#", 1.2, "1.2"},
      {"00-00", 1234, "12-34"},
      {"00-00", 123456, "1234-56"},
      {"$#,##0.00", -1234.5, "-$1,234.50"},
      {"'#'0", 5, "#5"},
      {"0.00;(0.00)", -1.5, "(1.50)"},
      {"0.00;(0.00)", 1.5, "1.50"},
      {"0.00;(0.00);'zero'", 0, "zero"},
      {"0.00;;'zero'", 0.001, "zero"},
      {"0.00;;'zero'", -1, "-1.00"},
      {"0.00E+00", 1234.5, "1.23E+03"},
      {"0.00E-00", 0.00012345, "1.23E-04"},
      {"0.00E-00", 1234.5, "1.23E03"},
      {"0.0E+0", 0, "0.0E+0"},
      {"0.00E+00", 9.999, "1.00E+01"},
      {"", 1.5, "1.5"},
  };
  for (const Case &c : cases) {
    // Masks repeat between rows, so the value is needed to tell them apart in a failure.
    SCOPED_TRACE(std::string(c.format) + " " + std::to_string(c.value));
    EXPECT_EQ(FormatFloat(c.format, c.value), c.text);
  }
  EXPECT_EQ(FormatFloat("#,##0.00", 1234.5, commaDecimals()), "1.234,50");
}

TEST_F(SysUtils, CurrencyToAndFromText)
{
  struct Valid {
    const char *text;
    qint64 value;
  };
  // Text is scaled by 10000 and a half goes to the even neighbour: 0.00015 is 1.5 and 0.00025 is
  // 2.5, and both give 2. Digits past the half still count, so 0.000250001 gives 3. The two limits
  // have 19 digits, more than a double can hold, so parsing must not pass through one.
  const Valid valid[] = {
      {"12.5", 125000},
      {"-0.0001", -1},
      {"0", 0},
      {" 1.23456 ", 12346},
      {"0.00005", 0},
      {"0.00015", 2},
      {"0.00025", 2},
      {"0.000250001", 3},
      {"1e2", 1000000},
      {"1.5E-2", 150},
      {"0000012", 120000},
      {"922337203685477.5807", std::numeric_limits<qint64>::max()},
      {"-922337203685477.5808", std::numeric_limits<qint64>::min()},
      {"1e-30", 0},
  };
  for (const Valid &c : valid) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(StrToCurr(c.text), c.value);
  }
  // The first number too large is one ten-thousandth past the maximum. Currency signs are not
  // read.
  const char *invalid[] = {"", "abc", "1,5", "922337203685477.5808", "1e16", "$5"};
  for (const char *text : invalid) {
    SCOPED_TRACE(text);
    expectConvertError([&] { StrToCurr(text); },
                       QStringLiteral("'%1' is not a valid floating point value").arg(text));
  }
  EXPECT_EQ(StrToCurr("1,5", commaDecimals()), 15000);

  struct Text {
    qint64 value;
    const char *text;
  };
  // Trailing zero decimals are dropped. The smallest value has no positive counterpart in 64 bits,
  // so it cannot simply be negated before printing.
  const Text texts[] = {
      {125000, "12.5"},
      {-1, "-0.0001"},
      {0, "0"},
      {10000, "1"},
      {123456789, "12345.6789"},
      {12345678900000, "1234567890"},
      {std::numeric_limits<qint64>::min(), "-922337203685477.5808"},
  };
  for (const Text &c : texts) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(CurrToStr(c.value), c.text);
  }
  EXPECT_EQ(CurrToStr(125000, commaDecimals()), "12,5");
}

TEST_F(SysUtils, FormatSpecifiers)
{
  struct Case {
    const char *format;
    std::initializer_list<TVarRec> args;
    const char *text;
  };
  // Precision on integers is a minimum digit count without the sign, so "%4.4d" turns -7 into
  // -0007, five characters wide. On strings it cuts instead. An explicit index moves the position
  // for what follows: after "%0:s" a plain "%s" takes argument 1. The star takes its width from
  // the arguments, and a negative int prints as 32 bits in "%x" and "%u".
  const Case cases[] = {
      {"%4.4d", {7}, "0007"},
      {"%4.4d", {0}, "0000"},
      {"%4.4d", {12345}, "12345"},
      {"%4.4d", {-7}, "-0007"},
      {"%2.2d", {5}, "05"},
      {"%3.3d", {8}, "008"},
      {"%d", {Q_INT64_C(1) << 40}, "1099511627776"},
      {"%d", {std::numeric_limits<int>::min()}, "-2147483648"},
      {"%s", {"abc"}, "abc"},
      {"%s", {QStringLiteral("\u00e9")}, "\u00e9"},
      {"%-3d %s: %d", {7, "x", 12}, "7   x: 12"},
      {"%s %d %s", {"a", 5, "b"}, "a 5 b"},
      {"%5s|", {"ab"}, "   ab|"},
      {"%-5s|", {"ab"}, "ab   |"},
      {"%.2s", {"abcd"}, "ab"},
      {"%x", {255}, "FF"},
      {"%4.4x", {255}, "00FF"},
      {"%x", {-1}, "FFFFFFFF"},
      {"%u", {-1}, "4294967295"},
      {"100%%", {}, "100%"},
      {"%1:s %0:s %s", {"a", "b"}, "b a b"},
      {"%*d", {5, 42}, "   42"},
      {"%.1f", {1.25}, "1.3"},
      {"%f", {-0.001}, "0.00"},
      {"%n", {1234.5}, "1,234.50"},
      {"no specifiers", {}, "no specifiers"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(Format(c.format, c.args), QString::fromUtf8(c.text));
  }
  EXPECT_EQ(Format("%.2f", {1.5}, commaDecimals()), "1,50");
}

TEST_F(SysUtils, BadFormatsRaiseTheConversionError)
{
  const QString invalid = "Format '%1' invalid or incompatible with argument";
  // Arguments are not converted to fit the specifier: even an integer for "%f" is refused.
  expectConvertError([] { Format("%d", {"x"}); }, invalid.arg("%d"));
  expectConvertError([] { Format("%s", {5}); }, invalid.arg("%s"));
  expectConvertError([] { Format("%f", {5}); }, invalid.arg("%f"));
  expectConvertError([] { Format("%q", {1}); }, invalid.arg("%q"));
  // A lone percent sign at the end is an error, and the message quotes the whole format.
  expectConvertError([] { Format("50%", {}); }, invalid.arg("50%"));
  // Running out of arguments has a message of its own.
  expectConvertError([] { Format("%d %d", {1}); }, "No argument for format '%d %d'");
}
