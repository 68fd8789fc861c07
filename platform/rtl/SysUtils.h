// String and number functions of the run-time library, with the locale settings they use.
// Results depend only on the format settings given (or the global FormatSettings), never on the
// machine's locale, so the program behaves the same everywhere.
#pragma once

#include <QChar>
#include <QString>
#include <array>
#include <concepts>
#include <initializer_list>

// The locale values that formatting and parsing use. The defaults are US English.
struct TFormatSettings {
  QString CurrencyString = QStringLiteral("$");
  int CurrencyFormat = 0; // 0 = "$1"
  int NegCurrFormat = 0;  // 0 = "($1)"
  int CurrencyDecimals = 2;
  QChar ThousandSeparator = u',';
  QChar DecimalSeparator = u'.';
  QChar DateSeparator = u'/';
  QChar TimeSeparator = u':';
  QChar ListSeparator = u',';
  QString ShortDateFormat = QStringLiteral("M/d/yyyy");
  QString LongDateFormat = QStringLiteral("dddd, mmmm d, yyyy");
  QString ShortTimeFormat = QStringLiteral("h:nn AMPM");
  QString LongTimeFormat = QStringLiteral("h:nn:ss AMPM");
  QString TimeAMString = QStringLiteral("AM");
  QString TimePMString = QStringLiteral("PM");
  // Index 0 is January.
  std::array<QString, 12> ShortMonthNames{
      QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"), QStringLiteral("Apr"),
      QStringLiteral("May"), QStringLiteral("Jun"), QStringLiteral("Jul"), QStringLiteral("Aug"),
      QStringLiteral("Sep"), QStringLiteral("Oct"), QStringLiteral("Nov"), QStringLiteral("Dec")};
  std::array<QString, 12> LongMonthNames{
      QStringLiteral("January"), QStringLiteral("February"), QStringLiteral("March"),
      QStringLiteral("April"),   QStringLiteral("May"),      QStringLiteral("June"),
      QStringLiteral("July"),    QStringLiteral("August"),   QStringLiteral("September"),
      QStringLiteral("October"), QStringLiteral("November"), QStringLiteral("December")};
  // Index 0 is Sunday.
  std::array<QString, 7> ShortDayNames{QStringLiteral("Sun"), QStringLiteral("Mon"), QStringLiteral("Tue"),
                                       QStringLiteral("Wed"), QStringLiteral("Thu"), QStringLiteral("Fri"),
                                       QStringLiteral("Sat")};
  std::array<QString, 7> LongDayNames{QStringLiteral("Sunday"),   QStringLiteral("Monday"),
                                      QStringLiteral("Tuesday"),  QStringLiteral("Wednesday"),
                                      QStringLiteral("Thursday"), QStringLiteral("Friday"),
                                      QStringLiteral("Saturday")};
  // A year typed with one or two digits falls in the hundred years that begin this many years
  // before the current year (1976 to 2075 in 2026).
  int TwoDigitYearCenturyWindow = 50;
};

// The current settings used by every function called without explicit settings. The program
// and tests change it by assignment; `FormatSettings = TFormatSettings()` restores US English.
extern TFormatSettings FormatSettings;

// --- Strings ---------------------------------------------------------------------------------

// Remove characters up to and including ' ' (blanks and control characters).
QString Trim(const QString &s);
QString TrimLeft(const QString &s);
QString TrimRight(const QString &s);

// Only 'a'..'z' change; other letters stay as they are.
QString UpperCase(const QString &s);
// Every letter that has an upper-case form.
QString AnsiUpperCase(const QString &s);

// Ordinal comparison: < 0, 0 or > 0 (the difference of the first differing characters, else of
// the lengths).
int CompareStr(const QString &s1, const QString &s2);
// Comparison by the US English collation, with and without regard to case: < 0, 0 or > 0.
int AnsiCompareStr(const QString &s1, const QString &s2);
int AnsiCompareText(const QString &s1, const QString &s2);

// The text in single quotes, each single quote inside doubled.
QString QuotedStr(const QString &s);

// --- Integers ----------------------------------------------------------------------------------

QString IntToStr(qint64 value);

// Decimal or hexadecimal ("$1F", "0x1F") text, leading blanks and a sign allowed; anything else,
// or a value outside the 32-bit range, raises EConvertError "'<text>' is not a valid integer value".
int StrToInt(const QString &s);
int StrToIntDef(const QString &s, int defaultValue);
bool TryStrToInt(const QString &s, int &value);
// The same in 64 bits, for the numbers of ten digits and more.
qint64 StrToInt64(const QString &s);
bool TryStrToInt64(const QString &s, qint64 &value);

// --- Floating point and currency -----------------------------------------------------------------

// Blanks, a sign, digits with one decimal separator and an optional exponent ("1.5E-3"); anything
// else raises EConvertError "'<text>' is not a valid floating point value".
double StrToFloat(const QString &s);
double StrToFloat(const QString &s, const TFormatSettings &settings);
bool TryStrToFloat(const QString &s, double &value, const TFormatSettings &settings = FormatSettings);

// General format: 15 significant digits, no trailing zeros; exponent form ("1.5E20", "1E-5") when
// the number has more than 15 integer digits or is below 0.0001.
QString FloatToStr(double value);
QString FloatToStr(double value, const TFormatSettings &settings);

// Masks of '0' (digit), '#' (digit when significant), '.' (decimal separator), ',' (thousands
// grouping), "E+"/"E-" exponents, quoted literals and up to three sections separated by ';'
// (positive; negative; zero). Halves round away from zero.
QString FormatFloat(const QString &format, double value);
QString FormatFloat(const QString &format, double value, const TFormatSettings &settings);

// Currency amounts are ten-thousandths held in a qint64 (12.5 is 125000).
// The text as for StrToFloat, rounded to four decimals (halves to even); errors raise
// EConvertError "'<text>' is not a valid floating point value".
qint64 StrToCurr(const QString &s);
qint64 StrToCurr(const QString &s, const TFormatSettings &settings);
bool TryStrToCurr(const QString &s, qint64 &value, const TFormatSettings &settings = FormatSettings);
// The amount without grouping and without trailing zeros ("12.5", "-3", "0.0001").
QString CurrToStr(qint64 value);
QString CurrToStr(qint64 value, const TFormatSettings &settings);

// --- Format --------------------------------------------------------------------------------------

// One argument of Format: an integer, a floating-point number or a string.
class TVarRec {
public:
  enum class Kind { Integer, Int64, Float, String };

  template <std::integral T>
  requires(!std::same_as<T, bool>) TVarRec(T value)
      : FKind(sizeof(T) > 4 ? Kind::Int64 : Kind::Integer), FInteger(static_cast<qint64>(value))
  {}
  template <std::floating_point T> TVarRec(T value) : FKind(Kind::Float), FFloat(static_cast<double>(value))
  {}
  TVarRec(const QString &value) : FKind(Kind::String), FString(value) {}
  TVarRec(const char *value) : FKind(Kind::String), FString(QString::fromUtf8(value)) {}
  TVarRec(QChar value) : FKind(Kind::String), FString(value) {}

  Kind kind() const { return FKind; }
  qint64 integer() const { return FInteger; }
  double floating() const { return FFloat; }
  const QString &string() const { return FString; }

private:
  Kind FKind;
  qint64 FInteger = 0;
  double FFloat = 0;
  QString FString;
};

// Specifiers "%" ["index:"] ["-"] [width] ["." precision] type, width and precision may be "*";
// types d (precision = minimum digits), u, x (upper-case hexadecimal), s (precision = maximum
// length), f and n (precision = decimals, default 2; n groups thousands); "%%" is a percent sign.
// A bad specifier or an argument of the wrong kind raises EConvertError
// "Format '<format>' invalid or incompatible with argument"; a missing one
// "No argument for format '<format>'".
QString Format(const QString &format, std::initializer_list<TVarRec> args);
QString Format(const QString &format, std::initializer_list<TVarRec> args, const TFormatSettings &settings);
