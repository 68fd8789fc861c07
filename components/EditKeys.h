// The key-down stage that the own edits run before their key-press stage, as the original's
// controls did.
#pragma once

#include <QKeyEvent>
#include <functional>

// Runs keyDown on the event's key and answers true when the key was dealt with there: consumed
// (the handler set it to 0), turned into another key (passed on through passOn), or Esc and
// Enter, which belong to the window (its Cancel and default buttons). False: the key-press stage
// follows.
bool RunEditKeyDown(QKeyEvent *e, const std::function<void(int &, Qt::KeyboardModifiers)> &keyDown,
                    const std::function<void(QKeyEvent *)> &passOn);
