// The events the view editor's entry fields react to besides their text: the Enter key and
// leaving the field.
#pragma once

#include <functional>

class QKeyEvent;
class QWidget;

namespace marc {

bool IsEnter(const QKeyEvent *event);

// Runs the handler when the widget loses the focus to another control of its window (not when a
// message box or another window takes it), once the focus has moved, so the handler can give it
// back.
void OnExit(QWidget *widget, std::function<void()> handler);

} // namespace marc
