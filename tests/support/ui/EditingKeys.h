// Whether a key filter takes the editing keys or the dialog's keys from an edit: in a line edit or a
// memo, Home, End, Left, Right, Backspace, Delete, Ctrl+A, Ctrl+C, Ctrl+X, Ctrl+V, Ctrl+Z and Ctrl+Y
// do what they do in a plain edit of its kind holding the same text; Tab and Shift+Tab move the
// focus on (in a memo that takes tabs, Tab types one); Enter goes on to the dialog (a memo starts a
// line with it) and so does Escape. A key the edit binds to a command of its own (ui::OnKeys: Enter
// going on to the next field) is its own. The text the keys work on is one the edit takes as typed;
// the edit shows its own text again afterwards.
#pragma once

#include <QStringList>

class QWidget;
class TForm;

namespace testsupport {

// The keys taken from the edit, one line each; none when every key reaches it. `form` is the edit's
// dialog, shown as the active window; the keys that reach the dialog are kept from it.
QStringList EditingKeyFaults(QWidget *edit, TForm &form);

} // namespace testsupport
