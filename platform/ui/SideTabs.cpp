#include "platform/ui/SideTabs.h"

#include <QStyleOptionFocusRect>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QTabBar>

namespace ui {

namespace {

// A tab bar on the left whose tabs are as wide as their captions and as tall as a line of text; the
// style draws the tabs' shapes, the captions are drawn across them.
class TSideTabBar final : public QTabBar {
public:
  using QTabBar::QTabBar;

protected:
  QSize tabSizeHint(int index) const override
  {
    // The style measures a side tab along the bar: its caption's length is the tab's height.
    QSize size = QTabBar::tabSizeHint(index);
    size.transpose();
    return size;
  }

  void paintEvent(QPaintEvent *) override
  {
    QStylePainter painter(this);
    const int margin = style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, this) / 2;
    for (int index = 0; index < count(); ++index) {
      if (!isTabVisible(index))
        continue;
      QStyleOptionTab option;
      initStyleOption(&option, index);
      painter.drawControl(QStyle::CE_TabBarTabShape, option);
      const QRect caption = tabRect(index).adjusted(margin, 0, -margin, 0);
      painter.drawItemText(caption, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, option.palette,
                           isTabEnabled(index), tabText(index), QPalette::WindowText);
      if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = caption;
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
      }
    }
  }
};

} // namespace

TSideTabs::TSideTabs(QWidget *parent) : QTabWidget(parent)
{
  setTabBar(new TSideTabBar(this));
  setTabPosition(QTabWidget::West);
  // Whole captions, every tab in the bar: the bar is as tall as its tabs.
  setElideMode(Qt::ElideNone);
  setUsesScrollButtons(false);
}

} // namespace ui
