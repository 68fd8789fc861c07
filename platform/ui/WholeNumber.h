// Whole numbers taken from a control into a field of 32 bits: one checked conversion, never a
// number wrapped or silently made 0. A number beyond the field raises ENumberTooLarge before it is
// stored: a save that takes its controls inside its scope fails with the dialog's message, and the
// dialog stays open with its entries.
#pragma once

#include <QString>
#include <QVariant>
#include <climits>
#include <exception>
#include <optional>

class ENumberTooLarge : public std::exception {
public:
  const char *what() const noexcept override { return "number beyond its field's range"; }
};

namespace WholeNumber {
// The whole number the text holds (blanks around it allowed); nothing when it holds none or one
// outside [min, max].
std::optional<qint64> Of(const QString &text, qint64 min = INT_MIN, qint64 max = INT_MAX);
// The text's whole number; `empty` for a text that is blank or no whole number; ENumberTooLarge for
// digits beyond the field.
int Take(const QString &text, int empty = 0);
// The value rounded to a whole number (half away from zero); ENumberTooLarge beyond the field.
int Take(double value);
// Take for a field of 64 bits (a NUMBER(10) or wider column): ENumberTooLarge beyond 64 bits.
qint64 TakeLarge(const QString &text, qint64 empty = 0);
// A control's value (TBinder::ValueOf) as a whole number: a check box's 1 or 0, a number rounded,
// a text's whole number; nothing for no value or a text that holds no whole number;
// ENumberTooLarge beyond the field.
std::optional<int> Take(const QVariant &value);
// The same for a field of 64 bits: ENumberTooLarge beyond them.
std::optional<qint64> TakeLarge(const QVariant &value);
// The value rounded to a whole number (half away from zero); ENumberTooLarge beyond 64 bits.
qint64 TakeLarge(double value);
} // namespace WholeNumber
