// The events the view editor's entry fields react to besides their text: the Enter key, leaving
// the field and the keys their filters refuse.
#pragma once

#include <QChar>
#include <QKeyCombination>
#include <functional>
#include <initializer_list>

class QKeyEvent;
class QLineEdit;
class QWidget;

namespace marc {

// Enter, of the keyboard and of the keypad, for ui::OnKeys.
inline constexpr std::initializer_list<QKeyCombination> EnterKeys = {Qt::Key_Return, Qt::Key_Enter};

// Runs the handler when the widget loses the focus to another control of its window (not when a
// message box or another window takes it), while the widget still shows what was typed: the
// handler can give the focus back, and then the click that took it does not act.
void OnExit(QWidget *widget, std::function<void()> handler);

// A typed character the filter refuses beeps and is dropped (true). As a key filter
// (ui::OnKeyPress, which keys that type nothing never reach) it refuses a paste holding such a
// character the same way.
bool Refused(const QKeyEvent *event, const std::function<bool(QChar)> &accepts);
bool IsDigit(QChar c);

// A view keeps its entries in a MARC record, whose record, field and subfield delimiters (0x1D,
// 0x1E, 0x1F) no entry may hold: one would read back as another entry. The edit refuses a text
// holding one, typed or pasted, and keeps what it showed (a validator the edit had is asked too).
void RefuseRecordDelimiters(QLineEdit *edit);

// A column width edit takes digits only, typed or pasted, up to a width of 100 percent (a digit
// that would pass it is refused like any other key); changed runs after each edit.
void OnWidthEdited(QLineEdit *edit, std::function<void()> changed);
// The total of a page's column widths, empty when it is not above 0.
void ShowWidthTotal(QLineEdit *edit, qint64 total);

} // namespace marc
