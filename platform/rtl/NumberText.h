// Decimal digits of floating-point numbers, shared by the number formatting functions of this
// folder (not for use elsewhere).
#pragma once

#include "platform/rtl/SysUtils.h"

#include <QByteArray>

namespace rtl_detail {

// value = (negative ? -1 : 1) * 0.digits * 10^exponent; digits has no leading or trailing zeros
// and is empty for zero.
struct DecimalNumber {
  bool negative = false;
  QByteArray digits;
  int exponent = 0;

  bool isZero() const { return digits.isEmpty(); }
};

// The finite value to 17 significant digits (enough to tell every double apart).
DecimalNumber toDecimal(double value);
// Keeps `keep` leading digits, rounding halves away from zero (keep <= 0 may give zero or one
// unit of the next higher place).
void roundDigits(DecimalNumber &number, int keep);
inline void roundDecimals(DecimalNumber &number, int decimals)
{
  roundDigits(number, number.exponent + decimals);
}

// Fixed-point text with exactly `decimals` decimals, optionally grouped; no sign for a value
// that rounds to zero.
QString fixedText(double value, int decimals, bool thousands, const TFormatSettings &settings);

} // namespace rtl_detail
