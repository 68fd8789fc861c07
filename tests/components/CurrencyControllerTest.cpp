/*
 * Checks how currency amounts are written, read and reported to listeners. Amounts are qint64
 * counts of ten-thousandths of a unit, so 12345000 stands for 1,234.50. The first tests drive a
 * single TCurrencyFormat; the later ones go through a TCurrencyController, which picks a format by
 * code, falls back to the default currency or the locale, and tells attached clients of changes.
 * SetDollars and SetEuros supply two contrasting formats. FormatSettings and the ANSI code page
 * are global, so a test that changes them must have them put back.
 */
#include "components/CurrencyController.h"

#include "foundation/StdContainers.h"
#include "platform/nls/CodePage.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

// Keeps each notification as a short text, so a test can compare the number and the order of calls
// in one list.
struct TRecordingClient : ICurrencyClient {
  QStringList Calls;
  void DefaultCurrencyChanged(TCurrencyController *) override { Calls << QStringLiteral("default"); }
  void FormatChanged(TCurrencyController *, const QString &code) override
  {
    Calls << QStringLiteral("format ") + code;
  }
  void FormatsChanged(TCurrencyController *) override { Calls << QStringLiteral("formats"); }
};

void SetDollars(TCurrencyFormat &format, const QString &code = QStringLiteral("USD"))
{
  format.SetCurrencyCode(code);
  format.SetCurrencySymbol(QStringLiteral("$"));
  format.SetDecimalDigits(2);
  format.SetDecimalSeparator(u'.');
  format.SetThousandSeparator(u',');
  format.SetGroupingSize(3);
}

// Pattern 3 puts the symbol behind the number after a space and negative pattern 8 adds a leading
// minus, so -12345000 becomes -1.234,50 EUR.
void SetEuros(TCurrencyFormat &format)
{
  format.SetCurrencyCode(QStringLiteral("EUR"));
  format.SetCurrencySymbol(QStringLiteral("EUR"));
  format.SetCurrencyFormat(3);
  format.SetNegativeCurrencyFormat(8);
  format.SetDecimalDigits(2);
  format.SetDecimalSeparator(u',');
  format.SetThousandSeparator(u'.');
  format.SetGroupingSize(3);
  format.SetLeadingZero(true);
}

class CurrencyControllerTest : public ::testing::Test {
protected:
  // Locale values left by an earlier test would otherwise show in FormatCurrency and
  // ParseCurrency, which use them when there is no format or a field is overridden.
  void SetUp() override { FormatSettings = TFormatSettings(); }
  void TearDown() override
  {
    FormatSettings = TFormatSettings();
    // Code page 950 changes the symbol shown for EUR, so later tests depend on 1252 being back.
    SetAnsiCodePage(1252);
  }

  TCurrencyController Controller;
};

TEST(CurrencyFormatTest, PatternsWithSymbolAndNumber)
{
  struct Case {
    bool negative;
    int pattern;
    const char *expected;
  };
  const Case cases[] = {
      {false, 0, "$1.1"},   {false, 1, "1.1$"},   {false, 2, "$ 1.1"},   {false, 3, "1.1 $"},
      {true, 0, "($1.1)"},  {true, 1, "-$1.1"},   {true, 2, "$-1.1"},    {true, 3, "$1.1-"},
      {true, 4, "(1.1$)"},  {true, 5, "-1.1$"},   {true, 6, "1.1-$"},    {true, 7, "1.1$-"},
      {true, 8, "-1.1 $"},  {true, 9, "-$ 1.1"},  {true, 10, "1.1 $-"},  {true, 11, "$ 1.1-"},
      {true, 12, "$ -1.1"}, {true, 13, "1.1- $"}, {true, 14, "($ 1.1)"}, {true, 15, "(1.1 $)"},
  };
  for (const Case &c : cases) {
    TCurrencyFormat format;
    format.SetCurrencySymbol(QStringLiteral("$"));
    // One decimal writes 11000 as 1.1 without rounding, so the rows test the placing of symbol,
    // sign and space alone.
    format.SetDecimalDigits(1);
    format.SetDecimalSeparator(u'.');
    format.SetLeadingZero(true);
    if (c.negative)
      format.SetNegativeCurrencyFormat(c.pattern);
    else
      format.SetCurrencyFormat(c.pattern);
    EXPECT_EQ(format.FormatValue(QStringLiteral("USD"), c.negative ? -11000 : 11000),
              QLatin1String(c.expected))
        << (c.negative ? "negative " : "positive ") << c.pattern;
  }
}

// A new format converts one to one, while its alternate value of 0 gives the factor 0.0. The index
// is -1 because it belongs to no collection.
TEST(CurrencyFormatTest, ValuesAtCreation)
{
  TCurrencyFormat format;
  EXPECT_EQ(format.CurrencyCode(), QString());
  EXPECT_EQ(format.CurrencyFormat(), 0);
  EXPECT_EQ(format.DecimalDigits(), 0);
  EXPECT_TRUE(format.DecimalSeparator().isNull());
  EXPECT_FALSE(format.LeadingZero());
  EXPECT_EQ(format.ConversionValue(), 1);
  EXPECT_EQ(format.ConversionScale(), 0);
  EXPECT_EQ(format.ConversionFactor(), 1.0);
  EXPECT_EQ(format.AltConversionValue(), 0);
  EXPECT_EQ(format.AltConversionFactor(), 0.0);
  EXPECT_EQ(format.Index(), -1);
}

// Values out of range move to the nearest limit instead of being refused: pattern 7 becomes 3, 12
// decimals become 9, and a symbol of seven letters is cut to five.
TEST(CurrencyFormatTest, WritersClamp)
{
  TCurrencyFormat format;
  format.SetCurrencyFormat(7);
  format.SetCurrencySymbol(QStringLiteral("ABCDEFG"));
  format.SetDecimalDigits(12);
  format.SetGroupingSize(10);
  format.SetNegativeCurrencyFormat(20);
  format.SetConversionValue(-4);
  format.SetConversionScale(-2);
  // A new format holds 0 here, yet writing 0 stores 1, so this writer does not take the alternate
  // value back to unset.
  format.SetAltConversionValue(0);
  format.SetAltConversionScale(-1);
  EXPECT_EQ(format.CurrencyFormat(), 3);
  EXPECT_EQ(format.CurrencySymbol(), QStringLiteral("ABCDE"));
  EXPECT_EQ(format.DecimalDigits(), 9);
  EXPECT_EQ(format.GroupingSize(), 9);
  EXPECT_EQ(format.NegativeCurrencyFormat(), 15);
  EXPECT_EQ(format.ConversionValue(), 1);
  EXPECT_EQ(format.ConversionScale(), 0);
  EXPECT_EQ(format.AltConversionValue(), 1);
  EXPECT_EQ(format.AltConversionScale(), 0);
  EXPECT_EQ(format.AltConversionFactor(), 1.0);

  // The factor is the value divided by ten to the power of the scale: 125 with scale 2 gives 1.25.
  format.SetConversionValue(125);
  format.SetConversionScale(2);
  EXPECT_DOUBLE_EQ(format.ConversionFactor(), 1.25);
}

TEST(CurrencyFormatTest, ConversionFactorIsTakenWhole)
{
  struct Case {
    double factor;
    int value;
    int scale;
  };
  // For 12.123456789 nine decimals would need 12123456789, above the 32-bit limit of 2147483647,
  // so eight are kept and the last digit rounds up. Zero and negative factors fall back to 1 with
  // scale 0.
  const Case cases[] = {
      {1.0, 1, 0},
      {0.1, 1, 1},
      {1.25, 125, 2},
      {0.000000001, 1, 9},
      {1.23456789, 123456789, 8},
      {999999999.0, 999999999, 0},
      // More digits than a 32-bit value holds: the nearest factor with fewer decimals.
      {12.123456789, 1212345679, 8},
      {999999999.5, 1000000000, 0},
      {0.0, 1, 0},
      {-3.5, 1, 0},
  };
  for (const Case &c : cases) {
    TCurrencyFormat format;
    // Starting from other values than the defaults shows that the rows expecting 1 and 0 really
    // had both fields rewritten.
    format.SetConversionValue(7);
    format.SetConversionScale(3);
    format.SetConversionFactor(c.factor);
    EXPECT_EQ(format.ConversionValue(), c.value) << c.factor;
    EXPECT_EQ(format.ConversionScale(), c.scale) << c.factor;
  }
  TCurrencyFormat format;
  format.SetConversionFactor(1.23456789);
  EXPECT_DOUBLE_EQ(format.ConversionFactor(), 1.23456789);
}

// Assign replaces what decides the look of an amount; a description or conversion rate already set
// on the target survives.
TEST(CurrencyFormatTest, AssignCopiesDisplayFieldsOnly)
{
  TCurrencyFormat source;
  SetEuros(source);
  source.SetDescription(QStringLiteral("Euro"));
  source.SetConversionValue(5);
  TCurrencyFormat target;
  target.SetDescription(QStringLiteral("Kept"));
  target.SetConversionValue(3);
  target.SetConversionScale(1);
  target.Assign(source);
  EXPECT_EQ(target.CurrencyCode(), QStringLiteral("EUR"));
  EXPECT_EQ(target.GetNamePath(), QStringLiteral("EUR"));
  EXPECT_EQ(target.FormatValue(QString(), -12345000), QStringLiteral("-1.234,50 EUR"));
  EXPECT_EQ(target.Description(), QStringLiteral("Kept"));
  EXPECT_EQ(target.ConversionValue(), 3);
  EXPECT_EQ(target.ConversionScale(), 1);
}

// Halves round away from zero: 10050 is 1.005 and gives 1.01 with two digits, and -10050 gives
// (1.01). A detour through double could lose this, since 1.005 has no exact binary form.
TEST(CurrencyFormatTest, RoundsToTheCurrencyDigits)
{
  struct Case {
    int digits;
    qint64 amount;
    const char *expected;
  };
  // Digits past the fourth only add noughts, as in 1.234500. The last two rows probe overflow: the
  // minimum has no positive counterpart in qint64, so plain negation cannot give its magnitude.
  const Case cases[] = {
      {3, 10050, "$1.005"},
      {2, 10050, "$1.01"},
      {2, -10050, "($1.01)"},
      {3, 10005, "$1.001"},
      {0, 15000, "$2"},
      {4, 1, "$0.0001"},
      {6, 12345, "$1.234500"},
      {2, std::numeric_limits<qint64>::max(), "$922,337,203,685,477.58"},
      {2, std::numeric_limits<qint64>::min(), "($922,337,203,685,477.58)"},
  };
  for (const Case &c : cases) {
    TCurrencyFormat format;
    SetDollars(format);
    // SetDollars leaves this off, and the row expecting $0.0001 needs the nought before the point.
    format.SetLeadingZero(true);
    format.SetDecimalDigits(c.digits);
    EXPECT_EQ(format.FormatValue(QStringLiteral("USD"), c.amount), QLatin1String(c.expected)) << c.amount;
  }
}

// Symbol, spaces and thousand separators are skipped, and parentheses or a minus, even between
// digits, make the amount negative. So 12-5 reads as -125, stored as -1250000.
TEST(CurrencyFormatTest, ParseKeepsDigitsAndDecimalSeparator)
{
  TCurrencyFormat format;
  SetDollars(format);
  EXPECT_EQ(format.ParseText(QStringLiteral("(1,234.50)")), -12345000);
  EXPECT_EQ(format.ParseText(QStringLiteral("12-5")), -1250000);
  EXPECT_EQ(format.ParseText(QStringLiteral("$ 7.25")), 72500);
  EXPECT_THROW(format.ParseText(QStringLiteral("abc")), EConvertError);
  EXPECT_THROW(format.ParseText(QStringLiteral("1.2.3")), EConvertError);

  // A currency whose decimal separator is not the locale's still reads its own amounts.
  TCurrencyFormat euros;
  SetEuros(euros);
  EXPECT_EQ(euros.ParseText(QStringLiteral("1.234,56 EUR")), 12345600);
  EXPECT_EQ(euros.ParseText(QStringLiteral("-0,5 EUR")), -5000);

  // One that groups thousands with its decimal separator reads its own amounts too: the last one
  // stands before the decimals, or none does where it shows no decimals.
  TCurrencyFormat grouped;
  SetDollars(grouped);
  grouped.SetThousandSeparator(u'.');
  EXPECT_EQ(grouped.ParseText(grouped.FormatValue(QStringLiteral("USD"), 12345678900)), 12345678900);
  EXPECT_EQ(grouped.ParseText(QStringLiteral("1.234.567.50")), 12345675000);
  grouped.SetDecimalDigits(0);
  EXPECT_EQ(grouped.ParseText(QStringLiteral("1.234.567")), 12345670000);
}

TEST(CurrencyFormatTest, EuroSignOnTraditionalChinese)
{
  TCurrencyFormat format;
  format.SetCurrencySymbol(QStringLiteral("??"));
  format.SetDecimalDigits(2);
  format.SetDecimalSeparator(u'.');
  format.SetLeadingZero(true);
  EXPECT_EQ(format.FormatValue(QStringLiteral("EUR"), 10000), QStringLiteral("??1.00"));
  SetAnsiCodePage(950);
  EXPECT_EQ(format.FormatValue(QStringLiteral("EUR"), 10000), QStringLiteral("\u20AC1.00"));
  EXPECT_EQ(format.FormatValue(QStringLiteral("eur"), 10000), QStringLiteral("??1.00"));
  // This test runs without the fixture, so no TearDown puts the code page back for it.
  SetAnsiCodePage(1252);
}

// Codes are compared with letter case, which is why usd finds no item of its own. On an empty
// collection the result is null, so callers have to expect that.
TEST_F(CurrencyControllerTest, FindFormatFallsBack)
{
  EXPECT_EQ(Controller.FindFormat(QStringLiteral("USD")), nullptr);
  TCurrencyFormats &formats = *Controller.Formats();
  TCurrencyFormat *first = formats.Add();
  first->SetCurrencyCode(QStringLiteral("CAD"));
  TCurrencyFormat *usd = formats.Add();
  usd->SetCurrencyCode(QStringLiteral("USD"));
  // A second item with the same code is allowed, and the later one wins the look-up.
  TCurrencyFormat *laterUsd = formats.Add();
  laterUsd->SetCurrencyCode(QStringLiteral("USD"));
  EXPECT_EQ(laterUsd->Index(), 2);
  EXPECT_EQ(formats.GetOwner(), &Controller);

  EXPECT_EQ(Controller.FindFormat(QStringLiteral("USD")), laterUsd);
  EXPECT_EQ(Controller.FindFormat(QStringLiteral("CAD")), first);
  // No format for the code: the default currency's, else the first.
  EXPECT_EQ(Controller.FindFormat(QStringLiteral("usd")), first);
  Controller.SetDefaultCurrency(QStringLiteral("USD"));
  EXPECT_EQ(Controller.FindFormat(QStringLiteral("usd")), laterUsd);
  EXPECT_EQ(Controller.FindFormat(QString()), laterUsd);
  EXPECT_THROW(formats.GetItem(3), EListError);
}

// The code chooses the look only: the same 12345000 is written as dollars or as euros with no
// conversion. An empty code stands for the default currency.
TEST_F(CurrencyControllerTest, FormatsByCodeOrDefault)
{
  SetDollars(*Controller.Formats()->Add());
  SetEuros(*Controller.Formats()->Add());
  Controller.SetDefaultCurrency(QStringLiteral("EUR"));
  EXPECT_EQ(Controller.FormatCurrency(QStringLiteral("USD"), 12345000), QStringLiteral("$1,234.50"));
  EXPECT_EQ(Controller.FormatCurrency(QString(), 12345000), QStringLiteral("1.234,50 EUR"));
  EXPECT_EQ(Controller.FormatCurrency(QStringLiteral("EUR"), -5000), QStringLiteral("-0,50 EUR"));
  // The locale's number of decimals does not cut the currency's.
  Controller.Formats()->GetItem(0)->SetDecimalDigits(3);
  EXPECT_EQ(Controller.FormatCurrency(QStringLiteral("USD"), 10050), QStringLiteral("$1.005"));
}

// Without formats the text comes wholly from FormatSettings, so even USD shows kr. Once a format
// exists, each override flag swaps one of its fields for the locale's value.
TEST_F(CurrencyControllerTest, LocaleSettingsWithoutFormatsOrForOverriddenFields)
{
  FormatSettings.CurrencyString = QStringLiteral("kr");
  FormatSettings.CurrencyFormat = 3;
  FormatSettings.NegCurrFormat = 8;
  FormatSettings.CurrencyDecimals = 1;
  FormatSettings.DecimalSeparator = u',';
  FormatSettings.ThousandSeparator = u' ';
  EXPECT_EQ(Controller.FormatCurrency(QStringLiteral("USD"), -12345000), QStringLiteral("-1 234,5 kr"));
  EXPECT_EQ(Controller.FormatCurrency(QStringLiteral("USD"), 5000), QStringLiteral("0,5 kr"));
  EXPECT_EQ(Controller.ParseCurrency(QStringLiteral("1 234,5 kr"), QString()), 12345000);

  SetDollars(*Controller.Formats()->Add());
  EXPECT_EQ(Controller.FormatCurrency(QStringLiteral("USD"), 12345000), QStringLiteral("$1,234.50"));

  struct Case {
    TCurrencyOverrides overrides;
    const char *expected;
  };
  // Each row's set replaces the one before, so only its own fields differ from the dollar format.
  // The decimal separator row gives 1,234,50 because the dollar format groups with a comma too.
  const Case cases[] = {
      {{coCurrencySymbol}, "kr1,234.50"},
      {{coDecimalSeparator}, "$1,234,50"},
      {{coGroupingSize, coLeadingZero}, "$1,234.50"},
      {{coDecimalDigits}, "$1,234.5"},
      {{coCurrencyFormat}, "1,234.50 $"},
      {{coThousandSeparator}, "$1 234.50"},
  };
  for (const Case &c : cases) {
    Controller.SetLocaleOverrides(c.overrides);
    EXPECT_EQ(Controller.FormatCurrency(QStringLiteral("USD"), 12345000), QLatin1String(c.expected))
        << int(c.overrides.Bits());
  }
  // Locale pattern 8 now places the sign and symbol; without the flag the text would be
  // ($1,234.50).
  Controller.SetLocaleOverrides({coNegativeCurrencyFormat});
  EXPECT_EQ(Controller.FormatCurrency(QStringLiteral("USD"), -12345000), QStringLiteral("-1,234.50 $"));
}

// The format chosen by code decides how separators are read, so the euro text needs EUR for its
// comma to start the decimals.
TEST_F(CurrencyControllerTest, ParseCurrency)
{
  SetDollars(*Controller.Formats()->Add());
  SetEuros(*Controller.Formats()->Add());
  EXPECT_EQ(Controller.ParseCurrency(QStringLiteral("(1,234.50)"), QStringLiteral("USD")), -12345000);
  EXPECT_EQ(Controller.ParseCurrency(QStringLiteral("12-5"), QStringLiteral("USD")), -1250000);
  EXPECT_EQ(Controller.ParseCurrency(QStringLiteral("1.234,50 EUR"), QStringLiteral("EUR")), 12345000);
  // An unknown code reads with the first format (no default currency set).
  EXPECT_EQ(Controller.ParseCurrency(QStringLiteral("$3.10"), QStringLiteral("XYZ")), 31000);
  EXPECT_THROW(Controller.ParseCurrency(QStringLiteral("dollars"), QStringLiteral("USD")), EConvertError);
  // EXPECT_THROW checks the type alone; catching by hand lets the message be compared too.
  try {
    Controller.ParseCurrency(QString(), QStringLiteral("USD"));
    FAIL() << "an empty text was read";
  } catch (const Exception &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Empty string not expected"));
  }
}

// Attaching a client again lists it once but still fires the connect handler, hence three connects
// for two clients. Setting an unchanged value is not reported, and detaching a client twice does
// no harm.
TEST_F(CurrencyControllerTest, ClientsAndOnClientConnect)
{
  TRecordingClient first;
  TRecordingClient second;
  int connects = 0;
  Controller.SetOnClientConnect([&](TCurrencyController *sender) {
    EXPECT_EQ(sender, &Controller);
    ++connects;
  });
  Controller.AttachClient(&first);
  Controller.AttachClient(&first);
  Controller.AttachClient(&second);
  EXPECT_EQ(connects, 3);

  Controller.SetDefaultCurrency(QStringLiteral("EUR"));
  Controller.SetDefaultCurrency(QStringLiteral("EUR"));
  EXPECT_EQ(first.Calls, QStringList{QStringLiteral("default")}); // listed once, told once
  EXPECT_EQ(second.Calls, QStringList{QStringLiteral("default")});

  Controller.DetachClient(&second);
  Controller.DetachClient(&second);
  first.Calls.clear();
  Controller.SetLocaleOverrides({coCurrencySymbol});
  Controller.SetLocaleOverrides({coCurrencySymbol});
  TCurrencyFormat *format = Controller.Formats()->Add();
  format->SetCurrencyCode(QStringLiteral("USD")); // writers report nothing
  // Since the writers are silent, Update is what announces a changed format to the clients.
  Controller.Formats()->Update(format);
  Controller.Formats()->Delete(0);
  EXPECT_EQ(first.Calls, (QStringList{QStringLiteral("formats"), QStringLiteral("formats"),
                                      QStringLiteral("format USD"), QStringLiteral("formats")}));
  EXPECT_EQ(second.Calls, QStringList{QStringLiteral("default")});
}

// Collection changes between BeginUpdate and EndUpdate are gathered into one report, while a new
// default currency is reported at once, even inside the batch.
TEST_F(CurrencyControllerTest, UpdateBatchReportsOnceAtItsEnd)
{
  TRecordingClient client;
  Controller.AttachClient(&client);
  TCurrencyFormats &formats = *Controller.Formats();
  formats.BeginUpdate();
  SetDollars(*formats.Add());
  formats.Add()->SetCurrencyCode(QStringLiteral("CAD"));
  Controller.SetDefaultCurrency(QStringLiteral("CAD"));
  EXPECT_EQ(client.Calls, QStringList{QStringLiteral("default")});
  formats.EndUpdate();
  EXPECT_EQ(client.Calls, (QStringList{QStringLiteral("default"), QStringLiteral("formats")}));

  // The writer of Formats copies item by item through Assign, in one batch.
  TCurrencyFormats source(nullptr);
  SetEuros(*source.Add());
  source.GetItem(0)->SetDescription(QStringLiteral("Euro"));
  client.Calls.clear();
  // One copy replaces the two old items. The controller keeps its own collection object, so the
  // formats reference stays valid, and the description is empty because Assign skips it.
  Controller.SetFormats(source);
  EXPECT_EQ(client.Calls, QStringList{QStringLiteral("formats")});
  ASSERT_EQ(formats.Count(), 1);
  EXPECT_EQ(formats.GetItem(0)->CurrencyCode(), QStringLiteral("EUR"));
  EXPECT_EQ(formats.GetItem(0)->Description(), QString());
  EXPECT_EQ(formats.GetItem(0)->Collection(), &formats);
}

} // namespace
