/*
 * Reads and sets a painter's reading direction as a layout number, of which only the LAYOUT_RTL
 * bit counts; an inactive painter is left alone.
 */
#include "foundation/PlatformIndependant.h"

#include <QPainter>

namespace PlatformIndependant {

int GetLayout(const QPainter *dc)
{
  if (!dc || !dc->isActive())
    return 0;
  return dc->layoutDirection() == Qt::RightToLeft ? LAYOUT_RTL : 0;
}

int SetLayout(QPainter *dc, int layout)
{
  if (!dc || !dc->isActive())
    return 0;
  const int previous = GetLayout(dc);
  dc->setLayoutDirection((layout & LAYOUT_RTL) ? Qt::RightToLeft : Qt::LeftToRight);
  return previous;
}

} // namespace PlatformIndependant
