// The legend of a grid's red cells: a small red mark beside a text that says what the red means, so
// that the colour is never left to guess.
#pragma once

#include <QString>

class QWidget;

namespace ui {

// The legend, named "RedLegend", for the dialog to place below its grid.
QWidget *RedLegend(QWidget *parent, const QString &text);

} // namespace ui
