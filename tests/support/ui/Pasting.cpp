/*
 * Pastes a text into an edit by sending it the events a person's paste would cause, so the edit's
 * own key, menu and drop handling runs. PasteInto fills the clipboard first, then sends the events
 * of the chosen way to the widget that takes them. Events are sent, not posted, so their handlers
 * have run when it returns.
 */
#include "tests/support/ui/Pasting.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>

namespace testsupport {

namespace {

void sendKey(QWidget *edit, int key, Qt::KeyboardModifiers modifiers, const QString &text)
{
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(edit, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QApplication::sendEvent(edit, &release);
}

// The widget that takes the keys: the box of a combo or spin box's edit (its focus proxy).
QWidget *keyTarget(QWidget *edit)
{
  return edit->focusProxy() ? edit->focusProxy() : edit;
}

// The widget that takes the mouse's events: a multi-line edit's viewport.
QWidget *mouseTarget(QWidget *edit)
{
  if (auto *memo = qobject_cast<QPlainTextEdit *>(edit))
    return memo->viewport();
  return edit;
}

void pasteFromMenu(QWidget *edit)
{
  // The menu is told from the edit's other menus by being new among its children after the
  // request, so the handler must return with it still open.
  const QList<QMenu *> before = edit->findChildren<QMenu *>();
  QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(2, 2), edit->mapToGlobal(QPoint(2, 2)));
  QApplication::sendEvent(mouseTarget(edit), &request);
  for (QMenu *menu : edit->findChildren<QMenu *>()) {
    if (before.contains(menu))
      continue;
    // The caption may carry a mnemonic mark and a shortcut, as in "&Paste\tCtrl+V", so the mark is
    // removed and only the start compared.
    for (QAction *action : menu->actions())
      if (action->text().remove(QLatin1Char('&')).startsWith(QLatin1String("Paste")) && action->isEnabled())
        action->trigger();
    menu->close();
  }
}

void drop(QWidget *edit, const QString &text)
{
  // The events hold only a pointer to the data, which must outlive all three.
  QMimeData data;
  data.setText(text);
  QWidget *target = mouseTarget(edit);
  const QPointF at(2, target->height() / 2);
  QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &move);
  QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &dropped);
}

} // namespace

const char *NameOf(TPasteWay way)
{
  switch (way) {
  case TPasteWay::CtrlV:
    return "Ctrl+V";
  case TPasteWay::ShiftInsert:
    return "Shift+Insert";
  case TPasteWay::ContextMenu:
    return "the context menu";
  case TPasteWay::Drop:
    return "a drop";
  }
  return "";
}

void PasteInto(QWidget *edit, const QString &text, TPasteWay way)
{
  QApplication::clipboard()->setText(text);
  switch (way) {
  case TPasteWay::CtrlV:
    // With Ctrl held, V carries its control character as text: 0x56 less 0x40 is 0x16.
    sendKey(keyTarget(edit), Qt::Key_V, Qt::ControlModifier, QString(QChar(0x16)));
    break;
  case TPasteWay::ShiftInsert:
    sendKey(keyTarget(edit), Qt::Key_Insert, Qt::ShiftModifier, QString());
    break;
  case TPasteWay::ContextMenu:
    pasteFromMenu(edit);
    break;
  case TPasteWay::Drop:
    // An edit that refuses drops gets no events and keeps its text.
    if (edit->acceptDrops())
      drop(edit, text);
    break;
  }
}

} // namespace testsupport
