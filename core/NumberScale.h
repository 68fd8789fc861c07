// The decimals a number column keeps. The database rounds a number written to a NUMBER(p,s)
// column to s decimals; a number typed with more is refused with a message naming its field
// before anything is written, so that what is shown is what is stored.
#pragma once

#include <QString>
#include <optional>

class TOracleSession;

// The decimals the table's number column keeps; nothing for a column of any scale or another type.
std::optional<int> ColumnScale(TOracleSession *session, const QString &table, const QString &column);
// The decimals a typed number carries (in the format settings' decimal separator), trailing zeros
// and an exponent counted ("7.1230" 3, "1e-3" 3, "12" 0); nothing for a text that is no number.
std::optional<int> DecimalsOf(const QString &text);
// Whether the text is a number with more decimals than `scale` (a negative scale keeps any).
bool HasMoreDecimals(const QString &text, int scale);
// The message refusing a number with more decimals than the field's column keeps.
QString TooManyDecimalsText(const QString &field, int scale);
