// How wide a line edit is: wide enough to show a number of characters (or digits) of its own font,
// whatever fonts the machine has, and kept so when the edit's font or style changes.
#pragma once

class QLineEdit;

namespace ui {

// The width, frame and margins included, at which the edit shows `count` characters of its font's
// average width.
int WidthShowing(const QLineEdit *edit, int count);

// Keeps the edit at least wide enough to show `count` characters (WidthShowing), and never narrower
// than the minimum width it had; a second call keeps the larger count.
void ShowCharacters(QLineEdit *edit, int count);

// The width, frame and margins included, at which the edit shows `count` digits of its font, the
// widest of them.
int WidthShowingDigits(const QLineEdit *edit, int count);

// Keeps the edit at least wide enough to show `count` digits (WidthShowingDigits), as ShowCharacters
// does: a number edit shows the longest number it takes.
void ShowDigits(QLineEdit *edit, int count);

} // namespace ui
