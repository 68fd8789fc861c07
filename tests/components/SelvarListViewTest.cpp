/*
 * Checks a tree-based list view by what it reports and what it paints: row height, check boxes,
 * selection colours, right-to-left layout and header captions. Each test builds its own two-row,
 * two-column view, changes its settings step by step, and then compares geometry or rendered
 * pixels with the expected values. Settings made early in a test stay in force for its later
 * checks, so the order of statements matters. Widgets and pixmaps need a running QApplication
 * before any test body starts.
 */
#include "components/SelvarListView.h"
#include "platform/ui/Components.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QMouseEvent>
#include <gtest/gtest.h>
#include <memory>

namespace {

QPixmap solid(int width, int height, Qt::GlobalColor colour)
{
  // A new QPixmap holds uninitialised pixels, so the fill is what makes the picture well defined.
  QPixmap p(width, height);
  p.fill(colour);
  return p;
}

struct ListView {
  TSelvarListView view;
  QTreeWidgetItem *first;
  QTreeWidgetItem *second;
  ListView()
  {
    view.setColumnCount(2);
    view.setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Value")});
    view.header()->resizeSection(0, 150);
    view.header()->resizeSection(1, 150);
    // Passing the view as parent adds the row and gives the view ownership, so the raw pointers
    // stay valid only while the view keeps the items.
    first = new QTreeWidgetItem(&view, QStringList{QStringLiteral("one"), QString()});
    second = new QTreeWidgetItem(&view, QStringList{QStringLiteral("two"), QString()});
    view.resize(320, 200);
    view.show();
  }
  QImage render()
  {
    // The image has a device pixel ratio of 1, so viewport coordinates can be used directly as
    // pixel indices.
    QImage image(view.viewport()->size(), QImage::Format_ARGB32);
    view.viewport()->render(&image);
    return image;
  }
  // A pixel near the right end of the item's cell, where no text is drawn.
  QColor cellColour(QTreeWidgetItem *item, int column)
  {
    const QRect cell = view.visualItemRect(item);
    // With both sections 150 wide and no scrolling, column 0 is sampled at x = 140 and column 1 at
    // x = 290.
    const int x = view.header()->sectionViewportPosition(column) + view.header()->sectionSize(column) - 10;
    return render().pixelColor(x, cell.center().y());
  }
};

} // namespace

TEST(SelvarListView, RowHeightFitsTheTallestPicturePlusOne)
{
  ListView l;
  const int line = l.view.fontMetrics().height();
  EXPECT_EQ(l.view.RowHeight(), line + 1);
  // If the font line is 16 high, this picture is 21 high and the row becomes 22; the 25-high state
  // picture below then raises it to 26.
  l.view.SetSmallImages({solid(16, line + 5, Qt::blue)});
  EXPECT_EQ(l.view.RowHeight(), line + 6);
  l.view.SetStateImages({solid(16, line + 9, Qt::blue)});
  EXPECT_EQ(l.view.RowHeight(), line + 10);
  // Confirms that the laid-out row really uses the height that RowHeight reports.
  EXPECT_EQ(l.view.visualItemRect(l.first).height(), line + 10);
}

TEST(SelvarListView, CheckBoxesShowTheCheckStateAndAClickTogglesIt)
{
  ListView l;
  l.view.SetCheckboxes(true);
  TSelvarListView::SetChecked(l.first, true);
  TSelvarListView::SetChecked(l.second, false);
  const QRect checked = l.view.CheckBoxRect(l.first);
  const QRect unchecked = l.view.CheckBoxRect(l.second);
  ASSERT_FALSE(checked.isEmpty());
  const QImage image = l.render();
  EXPECT_NE(image.copy(checked), image.copy(unchecked));
  // The pictures differ only by the check mark; white is transparent.
  EXPECT_NE(TSelvarListView::CheckedPicture().toImage(), TSelvarListView::UncheckedPicture().toImage());
  EXPECT_FALSE(TSelvarListView::CheckedPicture().mask().isNull());

  const QPointF at = unchecked.center();
  // Only a press is sent, without a release, so the toggle has to happen on the press itself.
  // sendEvent delivers synchronously and takes no ownership, which allows a stack event and an
  // immediate check.
  QMouseEvent press(QEvent::MouseButtonPress, at, l.view.viewport()->mapToGlobal(at), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(l.view.viewport(), &press);
  EXPECT_TRUE(TSelvarListView::Checked(l.second));
  EXPECT_EQ(l.render().copy(unchecked), l.render().copy(checked));
  // State images take the place of the check boxes.
  l.view.SetStateImages({solid(12, 12, Qt::green)});
  EXPECT_TRUE(l.view.CheckBoxRect(l.first).isEmpty());
}

TEST(SelvarListView, SelectionColoursFollowFocusRowSelectAndHideSelection)
{
  ListView l;
  l.view.clearFocus();
  l.first->setSelected(true);
  const auto colour = [&](QPalette::ColorRole role) { return l.view.palette().color(role); };
  // Allows a difference of 2 per channel: 200 against 202 matches, 200 against 203 does not.
  const auto near = [](const QColor &a, const QColor &b) {
    return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 &&
           std::abs(a.blue() - b.blue()) <= 2;
  };
  // If these two palette colours were nearly equal, the checks below could not tell a selected
  // cell from a plain one.
  ASSERT_FALSE(near(colour(QPalette::Base), colour(QPalette::Midlight)));
  // Not focused: a hidden selection shows plain rows.
  EXPECT_TRUE(near(l.cellColour(l.first, 0), colour(QPalette::Base)));
  l.view.SetHideSelection(false);
  EXPECT_TRUE(near(l.cellColour(l.first, 0), colour(QPalette::Midlight)));
  EXPECT_TRUE(near(l.cellColour(l.first, 1), colour(QPalette::Base)));
  l.view.SetRowSelect(true);
  EXPECT_TRUE(near(l.cellColour(l.first, 1), colour(QPalette::Midlight)));
  EXPECT_TRUE(near(l.cellColour(l.second, 0), colour(QPalette::Base)));
  // Disabled: 3-D light, highlight where the selection shows.
  l.view.setEnabled(false);
  // The selection still shows here because HideSelection is off and the first row remains
  // selected.
  EXPECT_TRUE(near(l.cellColour(l.first, 0), colour(QPalette::Highlight)));
  EXPECT_TRUE(near(l.cellColour(l.second, 0), colour(QPalette::Midlight)));
}

TEST(SelvarListView, RightToLeftPutsTheCheckBoxAtTheRight)
{
  ListView l;
  l.view.SetCheckboxes(true);
  const QRect ltrBox = l.view.CheckBoxRect(l.first);
  l.view.setLayoutDirection(Qt::RightToLeft);
  const QRect rtlBox = l.view.CheckBoxRect(l.first);
  EXPECT_GT(rtlBox.left(), ltrBox.left());
  // The box's border is drawn where it is hit (one pixel further left in right-to-left layout).
  const QImage image = l.render();
  const QColor base = l.view.palette().color(QPalette::Base);
  int ink = 0;
  for (int y = rtlBox.top(); y <= rtlBox.bottom(); ++y)
    for (int x = rtlBox.left() - 1; x <= rtlBox.right(); ++x)
      ink += image.pixelColor(x, y) != base ? 1 : 0;
  // The two vertical edges alone give 2 × height pixels, for example 26 for a box 13 high, so the
  // horizontal edges must add ink to exceed the limit.
  EXPECT_GT(ink, 2 * rtlBox.height());
}

TEST(SelvarListView, ColumnCaptionsAreReachableForTheTranslator)
{
  ListView l;
  EXPECT_EQ(ui::ColumnCount(&l.view), 2);
  EXPECT_EQ(ui::GetColumnCaption(&l.view, 1), QStringLiteral("Value"));
  // Column indices start at 0, so 1 is the second header; reading headerItem afterwards proves the
  // change reached the view itself.
  EXPECT_TRUE(ui::SetColumnCaption(&l.view, 1, QStringLiteral("Wert")));
  EXPECT_EQ(l.view.headerItem()->text(1), QStringLiteral("Wert"));
}
