// The keys a whole-number edit takes: a decimal point or comma typed into it is refused with a
// beep, and so are the digits typed straight after it (until another key, a click or the focus
// leaving), so that "7.5" never becomes 75. A paste holding a point or comma is refused whole and
// told the same way. ui::DigitsEdit refuses fractions so; an edit whose digits the dialog checks
// itself calls RefuseFractions.
#pragma once

class QLineEdit;

namespace ui {
void RefuseFractions(QLineEdit *edit);
// Whether the edit refuses fractions so: it holds a whole number.
bool RefusesFractions(const QLineEdit *edit);
} // namespace ui
