#include "platform/ui/SideTabs.h"

#include <QApplication>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Ten pages whose tabs would not fit a dialog's width in a row: their tabs stand one under another,
// each as wide as its caption, and the control is never shorter than its tabs.
TEST(SideTabs, EveryCaptionShowsWholeOnItsTabOneUnderAnother)
{
  const QStringList captions{
      "Acquisitions", "Cataloging", "Cataloging Tag Permissions", "Circulation",      "General", "OPAC",
      "Quarnell",     "Reports",    "Operational Security",       "State Permissions"};
  ui::TSideTabs tabs;
  for (const QString &caption : captions)
    tabs.addTab(new QWidget, caption);
  tabs.resize(tabs.minimumSizeHint());
  tabs.show();
  QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  QTabBar *bar = tabs.tabBar();
  const QFontMetrics metrics = bar->fontMetrics();
  for (int tab = 0; tab < bar->count(); ++tab) {
    SCOPED_TRACE(captions[tab].toStdString());
    const QRect rect = bar->tabRect(tab);
    EXPECT_GE(rect.width(), metrics.horizontalAdvance(captions[tab])) << "the caption fits its tab";
    EXPECT_TRUE(bar->rect().contains(rect)) << "no tab behind the bar's end";
    if (tab > 0) {
      EXPECT_GE(rect.top(), bar->tabRect(tab - 1).bottom()) << "below the one before";
    }
  }
  // A click on a tab shows its page.
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(8).center());
  EXPECT_EQ(tabs.currentIndex(), 8);
}

} // namespace
