// NUMBER in decimal, for the values a double or a 64-bit integer cannot hold exactly: up to 38
// significant digits, magnitudes from 1E-130 to below 1E126.
//
// A column stores a NUMBER natively (SQLite INTEGER or REAL) when it is a 64-bit integer or has at
// most 15 significant digits (the digits a double gives back exactly); any other value is stored as
// a text in an encoding that no number and no ordinary text has: a unit separator (0x1F), 'N' or 'P'
// for the sign, the exponent and the digits, made so that comparing two encoded values byte by byte
// orders them as numbers. One value has one stored form, so equality, keys and uniqueness compare
// stored values as they are; ordering a stored number against another goes through
// oracle_number_compare() or the sort keys of OracleFunctions.h.
#pragma once

#include <QString>
#include <QStringView>
#include <optional>
#include <string>

namespace oracle::dialect {

struct TDecimalNumber {
  static constexpr int MaxDigits = 38;

  bool Negative = false;
  std::string Digits; // significant digits, no leading or trailing zero; empty for 0
  int Exponent = 0;   // value = 0.Digits * 10^Exponent

  bool IsZero() const { return Digits.empty(); }
  // Whole digits before the point: Exponent when positive.
  bool IsInteger() const { return IsZero() || Exponent >= int(Digits.size()); }

  // A number written in Oracle's syntax (sign, digits, point, exponent; blanks around it);
  // nullopt for a text that is no number. More than 38 significant digits are rounded.
  static std::optional<TDecimalNumber> Parse(QStringView text);
  static TDecimalNumber FromInteger(qint64 value);
  // A double as NUMBER reads it: its first 15 significant digits.
  static TDecimalNumber FromReal(double value);

  // As Oracle writes a number: no zero before the decimal point (unless asked for, as a client
  // writes it), no trailing zeros.
  QString ToText(bool leadingZero = false) const;
  double ToReal() const;
  // The value as a 64-bit integer when it is a whole number in range.
  std::optional<qint64> ToInteger() const;
  // Whether SQLite's INTEGER or REAL holds the value exactly as the layer reads it back.
  bool IsNative() const;

  // Rounded half away from zero (or truncated) to `scale` places after the point (negative:
  // before it).
  TDecimalNumber RoundedToScale(int scale, bool truncate = false) const;
  // Rounded half away from zero to 38 significant digits.
  TDecimalNumber RoundedToPrecision() const;
  // Whether the value is beyond NUMBER's range (1E126 and more in magnitude).
  bool Overflows() const { return !IsZero() && Exponent > 126; }

  // The stored form of a value that is not native (see above), and back.
  std::string Encoded() const;
  static bool IsEncoded(const char *data, int size) { return size > 2 && data[0] == '\x1f'; }
  static std::optional<TDecimalNumber> Decode(const char *data, int size);
};

int Compare(const TDecimalNumber &a, const TDecimalNumber &b);
TDecimalNumber Add(const TDecimalNumber &a, const TDecimalNumber &b);
TDecimalNumber Subtract(const TDecimalNumber &a, const TDecimalNumber &b);
TDecimalNumber Multiply(const TDecimalNumber &a, const TDecimalNumber &b);
// nullopt for a zero divisor.
std::optional<TDecimalNumber> Divide(const TDecimalNumber &a, const TDecimalNumber &b);

// The text of a stored value read from the database: an encoded NUMBER as its digits, any other
// text as it is.
QString StoredText(const char *data, int size);

} // namespace oracle::dialect
