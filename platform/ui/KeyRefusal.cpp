/*
 * Tells typed characters from editing and shortcut keys, and answers a refused key with a beep and
 * a tooltip at the edit's lower left corner.
 */
#include "platform/ui/KeyRefusal.h"

#include "platform/rtl/Beep.h"

#include <QKeyEvent>
#include <QToolTip>
#include <QWidget>
#include <algorithm>

namespace ui {

bool TypesCharacter(const QKeyEvent *event)
{
  const QString text = event->text();
  // The test for empty text is needed because all_of is true of an empty range: Shift pressed
  // alone has no text and would count as a character.
  return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); }) &&
         !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

void ShowEditLimit(QWidget *edit, const QString &limit)
{
  QToolTip::showText(edit->mapToGlobal(QPoint(0, edit->height())), limit, edit);
}

void RefuseKey(QWidget *edit, const QString &limit)
{
  Beep();
  ShowEditLimit(edit, limit);
}

QString RefusedKeyTip()
{
  return QToolTip::isVisible() ? QToolTip::text() : QString();
}

QString WholeNumbersOnlyText()
{
  return QStringLiteral("This field takes whole numbers only.");
}

QString NumbersOnlyText()
{
  return QStringLiteral("This field takes numbers only.");
}

} // namespace ui
