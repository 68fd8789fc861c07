// A key an edit refuses is told where the person looks: a beep and, beside the edit, the limit
// that refused it, so that a dropped decimal point or digit is never a riddle.
#pragma once

#include <QString>

class QKeyEvent;
class QWidget;

namespace ui {

// Whether the key types a character: its text shows, and it is pressed without Ctrl, Alt or Meta.
// Only such a key may an edit refuse. Every other key edits (Backspace, Delete, the arrows, Home,
// End), is the dialog's (Tab, Enter, Escape) or is a shortcut (Ctrl+A, Ctrl+C, Ctrl+V, Ctrl+X,
// Ctrl+Z, Alt+X), and does in every edit what it does in any other.
bool TypesCharacter(const QKeyEvent *event);

// Shows `limit` as a tip just below the edit.
void ShowEditLimit(QWidget *edit, const QString &limit);
// Beeps and shows the limit.
void RefuseKey(QWidget *edit, const QString &limit);
// The tip shown for a key the edit refused last; empty when none is shown.
QString RefusedKeyTip();

// The limit of an edit that holds a whole number.
QString WholeNumbersOnlyText();
// The limit of an edit that holds a number with decimals.
QString NumbersOnlyText();

} // namespace ui
