#include "platform/ui/KeyRefusal.h"

#include "platform/rtl/Beep.h"

#include <QToolTip>
#include <QWidget>

namespace ui {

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
