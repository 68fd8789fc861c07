// A page control whose tabs stand one under another on its left, each caption written across its
// tab: every caption whole and readable, for more pages than a row of tabs shows in a dialog's
// width.
#pragma once

#include <QTabWidget>

namespace ui {

class TSideTabs : public QTabWidget {
  Q_OBJECT

public:
  explicit TSideTabs(QWidget *parent = nullptr);
};

} // namespace ui
