// Money amounts as text by an explicit currency format, the same on every machine.
#pragma once

#include <QString>

// How GetCurrencyFormat writes an amount.
struct TCurrencyFmt {
  unsigned NumDigits = 0;     // decimals, 0-9; the number is rounded half away from zero
  bool LeadingZero = false;   // "0.50" rather than ".50"
  unsigned Grouping = 0;      // integer digits per group, 0-9 (0: no grouping)
  QString DecimalSep;         // written between the integer digits and the decimals
  QString ThousandSep;        // written between groups
  unsigned NegativeOrder = 0; // negative pattern 0-15 (below)
  unsigned PositiveOrder = 0; // positive pattern 0-3 (below)
  QString CurrencySymbol;
};

// The amount given as number text, written by the format. With "$" as symbol and n as the
// formatted number, the patterns are:
//   positive 0 "$n"  1 "n$"  2 "$ n"  3 "n $"
//   negative 0 "($n)"  1 "-$n"  2 "$-n"  3 "$n-"  4 "(n$)"  5 "-n$"  6 "n-$"  7 "n$-"
//            8 "-n $"  9 "-$ n"  10 "n $-"  11 "$ n-"  12 "$ -n"  13 "n- $"  14 "($ n)"  15 "(n $)"
// The number text holds digits, at most one "." and optionally a leading "-", with at least one
// digit ("12", "-0.5", ".5", "5."). A number that rounds to zero is written with the positive
// pattern. Without LeadingZero a zero integer part is left out when decimals follow (".50"); with
// no decimals it stays ("0").
// Answers the empty text when the number text breaks these rules or a field is out of range.
QString GetCurrencyFormat(const QString &value, const TCurrencyFmt &format);
