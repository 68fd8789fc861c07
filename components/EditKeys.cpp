/*
 * Shows a handler the pressed key first and compares the key before and after to decide who deals
 * with the event.
 */
#include "components/EditKeys.h"

bool RunEditKeyDown(QKeyEvent *e, const std::function<void(int &, Qt::KeyboardModifiers)> &keyDown,
                    const std::function<void(QKeyEvent *)> &passOn)
{
  int key = e->key();
  const int pressed = key;
  keyDown(key, e->modifiers());
  if (key == 0) {
    e->accept();
    return true;
  }
  if (key != pressed) {
    QKeyEvent turned(QEvent::KeyPress, key, e->modifiers());
    passOn(&turned);
    // The sender sees only e, so it takes over the turned key's answer.
    e->setAccepted(turned.isAccepted());
    return true;
  }
  if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
    e->ignore();
    return true;
  }
  return false;
}
