/*
 * Builds a row of a red square and a wrapping caption, owned by the given parent through Qt's
 * object tree.
 */
#include "platform/ui/RedLegend.h"

#include "platform/ui/Forms.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>

namespace ui {

QWidget *RedLegend(QWidget *parent, const QString &text)
{
  auto *legend = Named(new QWidget(parent), "RedLegend");
  auto *row = new QHBoxLayout(legend);
  row->setContentsMargins(0, 0, 0, 0);
  auto *mark = new QLabel(legend);
  // Two thirds of the text's height, so the mark follows the font: 18 pixels give 12.
  const int side = mark->fontMetrics().height() * 2 / 3;
  QPixmap red(side, side);
  red.fill(Qt::red);
  mark->setPixmap(red);
  row->addWidget(mark);
  auto *caption = new QLabel(text, legend);
  caption->setWordWrap(true);
  row->addWidget(caption, 1);
  return legend;
}

} // namespace ui
