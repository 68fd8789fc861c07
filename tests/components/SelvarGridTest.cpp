/*
 * Tests the grid engine through TTestGrid: current cell and anchor, editor, focus, scrolling,
 * sizing, moving and painting. Keys go to the grid or its editor and mouse events to the viewport,
 * then the tests compare the grid's state with what TTestGrid recorded. Tests that depend on focus
 * put the grid between two edits in TGridWindow and must call Show first. Expected positions are
 * worked out from CellRect and the font, because columns, rows and the visible page differ with
 * the platform.
 */
#include "tests/components/GridTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QApplication>
#include <QFontMetrics>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A window holding an edit before the grid and one after it, for focus moves.
struct TGridWindow {
  // The parent of the three widgets below, so it has to be declared before them.
  QWidget Window;
  QLineEdit *Before = new QLineEdit(&Window);
  TTestGrid *Grid = new TTestGrid(&Window);
  QLineEdit *After = new QLineEdit(&Window);

  TGridWindow()
  {
    auto *layout = new QVBoxLayout(&Window);
    layout->addWidget(Before);
    layout->addWidget(Grid);
    layout->addWidget(After);
    Window.resize(400, 300);
  }
  // False if the window does not become active or the grid does not take the focus; key and focus
  // tests stop there.
  bool Show()
  {
    if (!testsupport::showActive(&Window))
      return false;
    Grid->setFocus();
    return Grid->hasFocus();
  }
};

// Widths and heights in the units of the grid's font, never fixed pixel counts.
int Chars(const QWidget &w, int count)
{
  return QFontMetrics(w.font()).horizontalAdvance(QString(count, 'W'));
}
int Lines(const QWidget &w, int count)
{
  // The 4 pixels are room around the text, added once and not per line.
  return QFontMetrics(w.font()).height() * count + 4;
}

// Takes the key as int so that tables of keys can be passed straight on.
void Press(QWidget *w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
  QTest::keyClick(w, Qt::Key(key), mods);
}

// Fails if nothing is raised or the text differs. Just EInvalidGridOperation is caught, so another
// exception type ends the calling test as a failure.
void RaisesGridError(const std::function<void()> &action, const QString &text)
{
  try {
    action();
    ADD_FAILURE() << "no exception, expected " << text.toStdString();
  } catch (const EInvalidGridOperation &e) {
    EXPECT_EQ(e.Message(), text);
  }
}

// Fires a tick of the scroll timer by hand, so a test neither waits for the interval nor depends
// on its timing. The timer must be running, as it is during a drag.
void FireTimer(TAbstractSelvarGrid &grid)
{
  ASSERT_TRUE(grid.ScrollTimer()->isActive());
  ASSERT_TRUE(QMetaObject::invokeMethod(grid.ScrollTimer(), "timeout"));
}

QPoint Center(const QRect &r)
{
  return r.center();
}

} // namespace

TEST(SelvarGrid, Defaults)
{
  TTestGrid grid;
  EXPECT_EQ(grid.ColCount(), 5);
  EXPECT_EQ(grid.RowCount(), 5);
  EXPECT_EQ(grid.FixedCols(), 1);
  EXPECT_EQ(grid.FixedRows(), 1);
  EXPECT_EQ(int(grid.Options()), 31);
  EXPECT_EQ(grid.DefaultColWidth(), 64);
  EXPECT_EQ(grid.DefaultRowHeight(), 24);
  EXPECT_EQ(grid.Col(), 1);
  EXPECT_EQ(grid.Row(), 1);
  EXPECT_EQ(grid.Anchor(), (TGridCoord{1, 1}));
  EXPECT_EQ(grid.LeftCol(), 1);
  EXPECT_EQ(grid.TopRow(), 1);
  EXPECT_FALSE(grid.EditorMode());
  // (-1, -1) stands for no cell being edited.
  EXPECT_EQ(grid.EditCell(), (TGridCoord{-1, -1}));
}

TEST(SelvarGrid, CountsAndFixedCounts)
{
  TTestGrid grid;
  // The fixed count must stay below the row count, so a single row leaves room for none and the
  // fixed row is given up.
  grid.SetRowCount(1);
  EXPECT_EQ(grid.RowCount(), 1);
  EXPECT_EQ(grid.FixedRows(), 0);
  grid.SetRowCount(6);
  EXPECT_EQ(grid.FixedRows(), 0) << "raising the count does not restore the fixed row";
  // A count of 0 is raised to 1 without an error.
  grid.SetColCount(0);
  EXPECT_EQ(grid.ColCount(), 1);
  EXPECT_EQ(grid.FixedCols(), 0);
  EXPECT_EQ(grid.Col(), 0) << "the current cell is pulled back into range";

  TTestGrid other;
  // 5 fixed columns of 5 are too many, since at least one must be free. A negative count is
  // reported as a bad index instead.
  RaisesGridError([&] { other.SetFixedCols(5); }, "Fixed column count must be less than column count");
  RaisesGridError([&] { other.SetFixedRows(7); }, "Fixed row count must be less than row count");
  RaisesGridError([&] { other.SetFixedCols(-1); }, "Grid index out of range");
  RaisesGridError([&] { other.SetColWidths(5, 10); }, "Grid index out of range");
  RaisesGridError([&] { other.SetRowHeights(-1, 10); }, "Grid index out of range");
  EXPECT_EQ(other.FixedCols(), 1);

  other.SetCol(3);
  other.SetRow(4);
  other.SetFixedCols(2);
  // From (3, 4) the current cell goes to (2, 1), the first cell that is not fixed; the row is
  // reset too, although just the columns changed.
  EXPECT_EQ(other.Col(), 2) << "a new fixed count resets the current cell";
  EXPECT_EQ(other.Row(), 1);
}

TEST(SelvarGrid, MovesOutsideTheGridAreIgnored)
{
  TTestGrid grid;
  int clicks = 0;
  grid.OnClick = [&](QObject *) { ++clicks; };
  grid.SetCol(2);
  ASSERT_EQ(clicks, 1);
  // In each pair one index is out of range and the other is the current one, so neither call may
  // move the cell or fire OnClick.
  for (auto [col, row] : std::vector<std::pair<int, int>>{{5, 1}, {-1, 1}, {2, 5}, {2, -3}}) {
    EXPECT_NO_THROW({
      grid.SetCol(col);
      grid.SetRow(row);
    });
    EXPECT_EQ(grid.Col(), 2);
    EXPECT_EQ(grid.Row(), 1);
  }
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(grid.Anchor(), (TGridCoord{2, 1}));
}

TEST(SelvarGrid, SizeChangeFailureRestoresTheOldCounts)
{
  TTestGrid grid;
  // A width of its own for the last column shows whether the widths are restored along with the
  // count.
  grid.SetColWidths(4, 30);
  grid.FailSizeChange = true;
  // SizeChanged throws after the grid has taken the new count, and the caller sees the exception
  // once the old state is back.
  EXPECT_THROW(grid.SetColCount(8), Exception);
  EXPECT_EQ(grid.ColCount(), 5);
  EXPECT_EQ(grid.ColWidths(4), 30);
  grid.FailSizeChange = false;
  grid.SetColCount(7);
  EXPECT_EQ(grid.ColWidths(6), grid.DefaultColWidth()) << "new columns take the default width";
  RaisesGridError([&] { grid.SetColCount(200000000); }, "Grid too large for operation");
  EXPECT_EQ(grid.ColCount(), 7);
}

TEST(SelvarGrid, LayoutFollowsTheExtents)
{
  TTestGrid grid;
  // The grid is sized from its font, so that about the same number of cells fits everywhere.
  grid.resize(Chars(grid, 30), Lines(grid, 12));
  grid.SetRowCount(40);
  grid.SetColCount(12);
  const int w = Chars(grid, 4);
  for (int i = 0; i < grid.ColCount(); ++i)
    grid.SetColWidths(i, w);
  grid.SetDefaultRowHeight(Lines(grid, 1));
  grid.show();

  const QRect fixed = grid.CellRect(0, 0);
  // CellRect leaves out the grid line: the cell is w wide and the next one starts at w + 1. Column
  // 2 therefore begins at 2 * (w + 1).
  EXPECT_EQ(fixed, QRect(0, 0, w, Lines(grid, 1)));
  const QRect cell = grid.CellRect(2, 3);
  EXPECT_EQ(cell.left(), 2 * (w + 1));
  EXPECT_EQ(cell.top(), 3 * (Lines(grid, 1) + 1));
  EXPECT_EQ(grid.MouseCoord(cell.center().x(), cell.center().y()), (TGridCoord{2, 3}));
  // QRect::right() is the last pixel inside the cell, so one further is the line.
  EXPECT_EQ(grid.MouseCoord(cell.right() + 1, cell.top()), (TGridCoord{2, 3}))
      << "the line belongs to the cell";
  EXPECT_EQ(grid.MouseCoord(-1, 5), (TGridCoord{-1, -1}));

  const int width = grid.viewport()->width();
  // The fixed column and its line are taken off first. The integer division then drops a column
  // that is cut off at the edge.
  EXPECT_EQ(grid.VisibleColCount(), (width - (w + 1)) / (w + 1)) << "only fully visible columns";
  EXPECT_TRUE(grid.CellRect(11, 1).isEmpty()) << "a column out of view";
  EXPECT_TRUE(grid.CellRect(2, 39).isEmpty());

  // A short grid ends inside the window: no cell beyond the last one.
  grid.SetRowCount(3);
  EXPECT_EQ(grid.MouseCoord(5, grid.viewport()->height() - 2), (TGridCoord{-1, -1}));
}

TEST(SelvarGrid, KeysMoveTheCurrentCell)
{
  TGridWindow w;
  TTestGrid &grid = *w.Grid;
  grid.SetColCount(6);
  grid.SetRowCount(60);
  ASSERT_TRUE(w.Show());

  struct TCase {
    int Key;
    Qt::KeyboardModifiers Mods;
    TGridCoord Expected;
  };
  grid.SetCol(2);
  grid.SetRow(2);
  // The steps build on each other, starting at (2, 2). Those whose expected cell equals the one
  // before press against an edge of the grid, where the cell must stay put.
  const std::vector<TCase> cases = {
      {Qt::Key_Down, {}, {2, 3}},
      {Qt::Key_Right, {}, {3, 3}},
      {Qt::Key_Up, {}, {3, 2}},
      {Qt::Key_Left, {}, {2, 2}},
      {Qt::Key_Home, {}, {1, 2}},
      {Qt::Key_Left, {}, {1, 2}},
      {Qt::Key_End, {}, {5, 2}},
      {Qt::Key_Right, {}, {5, 2}},
      {Qt::Key_Home, Qt::ControlModifier, {1, 1}},
      {Qt::Key_Up, {}, {1, 1}},
      {Qt::Key_End, Qt::ControlModifier, {5, 59}},
      {Qt::Key_Down, {}, {5, 59}},
  };
  for (const TCase &c : cases) {
    Press(&grid, c.Key, c.Mods);
    EXPECT_EQ((TGridCoord{grid.Col(), grid.Row()}), c.Expected) << c.Key;
    EXPECT_EQ(grid.Anchor(), c.Expected) << "unshifted moves take the anchor along";
  }
  // After Ctrl+End the last row, 59, is also the last one fully visible.
  EXPECT_EQ(grid.TopRow() + grid.VisibleRowCount() - 1, 59) << "the current cell was scrolled into view";

  // Page keys scroll by the page; Ctrl+PgUp/PgDn stay on the page.
  Press(&grid, Qt::Key_Home, Qt::ControlModifier);
  // A page is one row less than what is visible, so one row of the old page stays in sight.
  const int page = grid.VisibleRowCount() - 1;
  Press(&grid, Qt::Key_PageDown);
  EXPECT_EQ(grid.Row(), 1 + page);
  // Row and top row move by the same amount, so the current cell keeps its place in the window.
  EXPECT_EQ(grid.TopRow(), 1 + page);
  Press(&grid, Qt::Key_PageDown, Qt::ControlModifier);
  // Goes to the last fully visible row without scrolling.
  EXPECT_EQ(grid.Row(), grid.TopRow() + grid.VisibleRowCount() - 1);
  Press(&grid, Qt::Key_PageUp, Qt::ControlModifier);
  EXPECT_EQ(grid.Row(), grid.TopRow());
  Press(&grid, Qt::Key_PageUp);
  EXPECT_EQ(grid.TopRow(), 1);
  EXPECT_EQ(grid.Row(), 1);

  // Ctrl+Down only scrolls.
  Press(&grid, Qt::Key_Down, Qt::ControlModifier);
  EXPECT_EQ(grid.TopRow(), 2);
  // Scrolling by one row leaves the current cell behind, now above the visible part.
  EXPECT_EQ(grid.Row(), 1);
}

TEST(SelvarGrid, ShiftedMovesKeepTheAnchor)
{
  TGridWindow w;
  TTestGrid &grid = *w.Grid;
  ASSERT_TRUE(w.Show());
  Press(&grid, Qt::Key_Down, Qt::ShiftModifier);
  Press(&grid, Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(grid.Anchor(), (TGridCoord{1, 1}));
  // The rectangle is left, top, right, bottom. The anchor stayed at (1, 1) while the current cell
  // went to (2, 2), and the selection spans both.
  EXPECT_EQ(grid.Selection(), (TGridRect{1, 1, 2, 2}));

  grid.SetOptions(grid.Options() & ~TGridOptions(goRangeSelect));
  Press(&grid, Qt::Key_Down, Qt::ShiftModifier);
  // Down went from (2, 2) to (2, 3), and the selection shrinks to that one cell.
  EXPECT_EQ(grid.Selection(), (TGridRect{2, 3, 2, 3})) << "without range selection the anchor follows";
}

TEST(SelvarGrid, RowSelectMovesWholeRows)
{
  TGridWindow w;
  TTestGrid &grid = *w.Grid;
  grid.SetOptions(grid.Options() | goRowSelect | goAlwaysShowEditor);
  // Selecting rows rules out an editor that is always shown, so the grid drops that option when
  // both are set.
  EXPECT_FALSE(grid.Options().testFlag(goAlwaysShowEditor));
  ASSERT_TRUE(w.Show());
  Press(&grid, Qt::Key_Right);
  // With whole rows selected, Right has no column to go to and moves one row down.
  EXPECT_EQ(grid.Row(), 2);
  EXPECT_EQ(grid.Col(), 1);
  // The selection covers the free columns 1 to 4 whatever the current column is.
  EXPECT_EQ(grid.Selection(), (TGridRect{1, 2, 4, 2}));
  Press(&grid, Qt::Key_End);
  // End likewise goes to the last row, not the last column.
  EXPECT_EQ(grid.Row(), 4);
}

TEST(SelvarGrid, TabWalksTheCellsAndPassesTheFocusOn)
{
  TGridWindow w;
  TTestGrid &grid = *w.Grid;
  // Three by three with one fixed row and column leaves four cells, which Tab visits as (1, 1),
  // (2, 1), (1, 2), (2, 2).
  grid.SetColCount(3);
  grid.SetRowCount(3);
  grid.SetOptions(grid.Options() | goTabs);
  ASSERT_TRUE(w.Show());

  Press(&grid, Qt::Key_Tab);
  EXPECT_EQ((TGridCoord{grid.Col(), grid.Row()}), (TGridCoord{2, 1}));
  Press(&grid, Qt::Key_Tab);
  EXPECT_EQ((TGridCoord{grid.Col(), grid.Row()}), (TGridCoord{1, 2})) << "row by row";
  // The next cell would be (2, 2). As it refuses Tab, the walk goes past the end and wraps to (1,
  // 1).
  grid.NoTab = {{2, 2}};
  Press(&grid, Qt::Key_Tab);
  EXPECT_EQ((TGridCoord{grid.Col(), grid.Row()}), (TGridCoord{1, 1}))
      << "past the last cell, skipping (2, 2)";
  EXPECT_TRUE(w.After->hasFocus()) << "wrapping hands the focus to the next control";

  grid.NoTab.clear();
  // The wrap before gave the focus to After, so the grid needs it back to receive keys.
  grid.setFocus();
  Press(&grid, Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_EQ((TGridCoord{grid.Col(), grid.Row()}), (TGridCoord{2, 2}));
  EXPECT_TRUE(w.Before->hasFocus()) << "Shift+Tab before the first cell moves the focus backwards";

  grid.setFocus();
  // Starts in the first free column of the second row, so going back changes the row but does not
  // wrap.
  grid.SetCol(1);
  grid.SetRow(2);
  Press(&grid, Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_EQ((TGridCoord{grid.Col(), grid.Row()}), (TGridCoord{2, 1}));
  EXPECT_EQ(grid.Anchor(), (TGridCoord{1, 2})) << "a shifted move keeps the anchor";
  EXPECT_TRUE(grid.hasFocus());

  // The search for the next cell has to end even when no cell accepts.
  grid.AllTabsRefused = true;
  Press(&grid, Qt::Key_Tab);
  EXPECT_EQ((TGridCoord{grid.Col(), grid.Row()}), (TGridCoord{2, 1})) << "no cell takes Tab: the cell stays";
}

TEST(SelvarGrid, WithoutGoTabsTabLeavesTheGrid)
{
  TGridWindow w;
  TTestGrid &grid = *w.Grid;
  ASSERT_TRUE(w.Show());
  Press(&grid, Qt::Key_Tab);
  EXPECT_EQ(grid.Col(), 1);
  EXPECT_TRUE(w.After->hasFocus());
}

TEST(SelvarGrid, KeyHandlersRunFirstAndMayConsumeKeys)
{
  TGridWindow w;
  TTestGrid &grid = *w.Grid;
  ASSERT_TRUE(w.Show());
  std::vector<int> seen;
  // The key is passed by reference, and setting it to 0 tells the grid to do nothing with it.
  grid.OnKeyDown = [&](QObject *, int &key, Qt::KeyboardModifiers) {
    seen.push_back(key);
    if (key == Qt::Key_Down)
      key = 0;
  };
  Press(&grid, Qt::Key_Down);
  Press(&grid, Qt::Key_Right);
  // The handler saw both keys, but just Right had an effect.
  EXPECT_EQ(seen, (std::vector<int>{Qt::Key_Down, Qt::Key_Right}));
  EXPECT_EQ(grid.Row(), 1);
  EXPECT_EQ(grid.Col(), 2);
}

TEST(SelvarGrid, TypedCharacterOpensTheEditorWithIt)
{
  TGridWindow w;
  TTestGrid &grid = *w.Grid;
  grid.SetOptions(grid.Options() | goEditing);
  grid.Values[{1, 1}] = QStringLiteral("old");
  ASSERT_TRUE(w.Show());

  QTest::keyClicks(&grid, "x");
  // Lets queued events run before the editor's state is read.
  QCoreApplication::processEvents();
  EXPECT_TRUE(grid.EditorMode());
  EXPECT_EQ(grid.EditCell(), (TGridCoord{1, 1}));
  ASSERT_TRUE(grid.Editor()->isVisible());
  EXPECT_EQ(grid.Editor()->geometry(), grid.CellRect(1, 1));
  EXPECT_EQ(grid.Editor()->text(), "x") << "the loaded text was selected and the character replaced it";
  ASSERT_FALSE(grid.Posted.empty());
  EXPECT_EQ(grid.Posted.back().Value, "x") << "the change was posted while typing";

  QTest::keyClicks(grid.Editor(), "yz");
  // Typing in the editor posts with each change, so the stored value is up to date before the
  // editor closes.
  EXPECT_EQ(grid.Values[std::make_pair(1, 1)], "xyz");
  const size_t live = grid.Posted.size();
  // At least one post for each of x, y and z.
  EXPECT_GE(live, 3u);

  // Enter in the editor closes it, posting the value once more.
  QTest::keyClick(grid.Editor(), Qt::Key_Return);
  EXPECT_FALSE(grid.EditorMode());
  EXPECT_FALSE(grid.Editor()->isVisible());
  // Closing posts even though the text has not changed since the last post, so SetEditData must
  // cope with repeated values.
  EXPECT_EQ(grid.Posted.size(), live + 1);
  EXPECT_EQ(grid.Posted.back().Col, 1);
  EXPECT_EQ(grid.Posted.back().Value, "xyz");
  EXPECT_EQ(grid.EditCell(), (TGridCoord{-1, -1}));
  EXPECT_TRUE(grid.hasFocus());

  // Enter on the grid opens the editor with the stored value.
  QTest::keyClick(&grid, Qt::Key_Return);
  EXPECT_TRUE(grid.EditorMode());
  EXPECT_EQ(grid.Editor()->text(), "xyz");
  // The loaded text is selected, so the next character typed would replace it.
  EXPECT_EQ(grid.Editor()->selectedText(), "xyz");
}

TEST(SelvarGrid, MovesCloseTheEditorUnlessAlwaysShown)
{
  TGridWindow w;
  TTestGrid &grid = *w.Grid;
  grid.SetOptions(grid.Options() | goEditing);
  grid.Values[{2, 1}] = QStringLiteral("two");
  ASSERT_TRUE(w.Show());
  QTest::keyClick(&grid, Qt::Key_F2);
  ASSERT_TRUE(grid.EditorMode());
  // Setting the text from code emits textChanged too and so counts as an edit.
  grid.Editor()->setText(QStringLiteral("one"));
  grid.SetCol(2);
  EXPECT_FALSE(grid.EditorMode());
  // The text belongs to the cell being left, (1, 1), not to the new current cell (2, 1).
  EXPECT_EQ(grid.Values[std::make_pair(1, 1)], "one");

  grid.SetOptions(grid.Options() | goAlwaysShowEditor);
  EXPECT_TRUE(grid.EditorMode()) << "the option shows the editor";
  EXPECT_EQ(grid.Editor()->text(), "two");
  // The one editor moves to the new cell instead of closing.
  grid.SetCol(3);
  EXPECT_TRUE(grid.EditorMode());
  EXPECT_EQ(grid.EditCell(), (TGridCoord{3, 1}));
  EXPECT_EQ(grid.Editor()->geometry(), grid.CellRect(3, 1));
}

TEST(SelvarGrid, LeavingTheGridClosesTheEditorAndTellsTheExit)
{
  TGridWindow w;
  TTestGrid &grid = *w.Grid;
  grid.SetOptions(grid.Options() | goEditing);
  int exits = 0;
  // Closing comes first so that a handler reads values that are already posted.
  grid.OnExit = [&](QObject *sender) {
    EXPECT_EQ(sender, &grid);
    EXPECT_FALSE(grid.EditorMode()) << "the editor is closed first";
    ++exits;
  };
  ASSERT_TRUE(w.Show());
  QTest::keyClicks(&grid, "a");
  QCoreApplication::processEvents();
  ASSERT_TRUE(grid.Editor()->hasFocus());
  // The grid counts its own editor as inside, so giving it the focus is no exit.
  EXPECT_EQ(exits, 0) << "the focus moved into the grid's editor";
  w.After->setFocus();
  EXPECT_FALSE(grid.EditorMode());
  EXPECT_FALSE(grid.Editor()->isVisible());
  EXPECT_EQ(grid.Values[std::make_pair(1, 1)], "a");
  EXPECT_TRUE(w.After->hasFocus());
  EXPECT_EQ(exits, 1);
  // The focus was already outside the grid, so no second exit is reported.
  w.Before->setFocus();
  EXPECT_EQ(exits, 1) << "moving between other controls";
}

TEST(SelvarGrid, ScrollingMovesTheLiveEditor)
{
  TGridWindow w;
  TTestGrid &grid = *w.Grid;
  grid.SetRowCount(100);
  grid.SetOptions(grid.Options() | goEditing);
  ASSERT_TRUE(w.Show());
  // Row 3 stays in view after scrolling by one row, but not after a further page.
  grid.SetRow(3);
  QTest::keyClick(&grid, Qt::Key_F2);
  ASSERT_TRUE(grid.Editor()->isVisible());
  grid.verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(grid.Editor()->geometry(), grid.CellRect(1, 3));
  grid.verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
  // The editor is hidden because CellRect is empty for a cell out of view, yet editing is not
  // over: EditorMode stays on and the editor returns with its cell.
  EXPECT_FALSE(grid.Editor()->isVisible()) << "the current cell left the window";
  EXPECT_TRUE(grid.EditorMode());
  grid.verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
  EXPECT_TRUE(grid.Editor()->isVisible());
  EXPECT_EQ(grid.Editor()->geometry(), grid.CellRect(1, 3));
}

TEST(SelvarGrid, RefusedSelectionStillKeepsTheCurrentCellInsideAfterShrinking)
{
  // Refuses every cell, as a grid with its own rules for selecting might.
  class TRefusingGrid : public TTestGrid {
  protected:
    bool SelectCell(int, int) override { return false; }
  };
  TRefusingGrid grid;
  grid.SetRowCount(10);
  grid.SetRowCount(3);
  // Row 1 still exists among three rows, so there is nothing to correct.
  EXPECT_EQ(grid.Row(), 1);
  grid.SetRowCount(1);
  // With one row left the current row must become 0. The refusal is overruled here, as the current
  // cell would otherwise point outside the grid.
  EXPECT_EQ(grid.Row(), 0);
  // The counts reported are the old ones: 5 columns and the 3 rows from before the last change.
  EXPECT_EQ(grid.SizeChanges.back(), std::make_pair(5, 3));
}

TEST(SelvarGrid, ClickOnTheCurrentCellEditsAndOnAnotherMoves)
{
  TGridWindow w;
  TTestGrid &grid = *w.Grid;
  grid.SetOptions(grid.Options() | goEditing);
  ASSERT_TRUE(w.Show());
  int clicks = 0;
  grid.OnClick = [&](QObject *) { ++clicks; };
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, Center(grid.CellRect(2, 2)));
  EXPECT_EQ((TGridCoord{grid.Col(), grid.Row()}), (TGridCoord{2, 2}));
  // The first click only moves the current cell. The second lands on a cell that is already
  // current and so opens the editor.
  EXPECT_FALSE(grid.EditorMode());
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, Center(grid.CellRect(2, 2)));
  EXPECT_TRUE(grid.EditorMode());
  // OnClick fires for both, the one that moves and the one that edits.
  EXPECT_EQ(clicks, 2);
}

TEST(SelvarGrid, FontChangeScalesExtentsOnlyAfterLoading)
{
  TTestGrid grid;
  QFont small = grid.font();
  small.setPixelSize(12);
  QFont large = small;
  large.setPixelSize(18);

  // Extents set while loading belong to the font being loaded with them, so a font change in
  // between must not scale them.
  grid.BeginLoading();
  grid.setFont(small);
  grid.SetColWidths(1, Chars(grid, 6));
  const int width = grid.ColWidths(1);
  grid.SetDefaultRowHeight(Lines(grid, 1));
  const int height = grid.DefaultRowHeight();
  grid.setFont(large);
  EXPECT_EQ(grid.ColWidths(1), width) << "no scaling while loading";
  EXPECT_EQ(grid.FontHeight(), 18);
  // The font goes back to 12 pixels before loading ends, which makes 12 the base for the scaling
  // below.
  grid.setFont(small);
  grid.EndLoading();

  grid.SetRowHeights(3, 40);
  grid.setFont(large);
  EXPECT_EQ(grid.FontHeight(), 18);
  // Scales by 18 / 12, where adding 6, half the divisor, rounds to the nearest pixel. For 64 this
  // is 1158 / 12 = 96.
  EXPECT_EQ(grid.ColWidths(1), (width * 18 + 6) / 12);
  EXPECT_EQ(grid.ColWidths(0), (64 * 18 + 6) / 12);
  EXPECT_EQ(grid.DefaultRowHeight(), (height * 18 + 6) / 12);
  EXPECT_EQ(grid.RowHeights(3), grid.DefaultRowHeight()) << "individual heights are dropped";
}

TEST(SelvarGrid, RowHeightsStoreAsPairs)
{
  TTestGrid grid;
  EXPECT_FALSE(grid.StoresRowHeights());
  grid.SetRowHeights(2, 40);
  grid.SetRowHeights(4, 10);
  EXPECT_TRUE(grid.StoresRowHeights());
  const auto pairs = grid.WriteRowHeights();
  // Rows with the default height are left out; the pairs are row index and height.
  EXPECT_EQ(pairs, (std::vector<std::pair<int, int>>{{2, 40}, {4, 10}}));

  TTestGrid loaded;
  loaded.SetRowCount(3);
  // With three rows the entries for rows 3 and 9 have no target. They are skipped without an
  // error, so data saved from a taller grid still loads.
  EXPECT_NO_THROW(loaded.ReadRowHeights({{0, 30}, {2, 40}, {3, 50}, {9, 60}}));
  EXPECT_EQ(loaded.RowHeights(0), 30);
  EXPECT_EQ(loaded.RowHeights(2), 40);
  EXPECT_EQ(loaded.WriteRowHeights(), (std::vector<std::pair<int, int>>{{0, 30}, {2, 40}}));
  // Turns off the storing, not the heights.
  loaded.SetSaveCellExtents(false);
  EXPECT_TRUE(loaded.WriteRowHeights().empty());
}

TEST(SelvarGrid, ScrollBarsMoveTheTopLeftCell)
{
  TGridWindow w;
  TTestGrid &grid = *w.Grid;
  grid.SetRowCount(200);
  grid.SetColCount(30);
  ASSERT_TRUE(w.Show());
  QScrollBar *bar = grid.verticalScrollBar();
  // The bar's range is 0 to 127 however many rows there are, so its value is a share of the way
  // down and not a row number.
  EXPECT_EQ(bar->maximum(), 127);
  const int page = grid.VisibleRowCount() - 1;
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(grid.TopRow(), 2);
  bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(grid.TopRow(), 2 + page);
  EXPECT_EQ(grid.Row(), 1) << "scrolling leaves the current cell";
  bar->triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_EQ(bar->value(), 127);
  EXPECT_EQ(grid.TopRow() + grid.VisibleRowCount(), 200) << "the last row is the last fully visible";
  // The greatest top row is less than 199, because the last page has to stay filled.
  const int maxTop = grid.TopRow();
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(grid.TopRow(), maxTop);
  bar->triggerAction(QAbstractSlider::SliderToMinimum);
  EXPECT_EQ(grid.TopRow(), 1);
  EXPECT_EQ(bar->value(), 0);

  // Moving to a row maps the top row onto 0 ... 127.
  grid.SetRow(100);
  // The top row's distance from row 1 is scaled to 127 and rounded by adding half the divisor.
  // With maxTop 191 and top row 96 it is (95 * 127 + 95) / 190 = 64.
  const int expected = ((grid.TopRow() - 1) * 127 + (maxTop - 1) / 2) / (maxTop - 1);
  EXPECT_EQ(bar->value(), expected);

  // The thumb is followed only with goThumbTracking.
  grid.SetOptions(grid.Options() | goThumbTracking);
  // 127 is the end of the range and maps back to the greatest top row.
  bar->setSliderPosition(127);
  EXPECT_EQ(grid.TopRow(), maxTop);

  // A grid that fits shows no bar.
  grid.SetRowCount(2);
  EXPECT_EQ(bar->maximum(), 0);
}

TEST(SelvarGrid, OnlyColumnScrollsByPixels)
{
  TGridWindow w;
  TTestGrid &grid = *w.Grid;
  // A single column cannot be scrolled by whole cells, so the horizontal bar shifts it by pixels.
  // Three times the viewport's width leaves plenty to scroll.
  grid.SetColCount(1);
  ASSERT_TRUE(w.Show());
  grid.SetColWidths(0, grid.viewport()->width() * 3);
  QScrollBar *bar = grid.horizontalScrollBar();
  // One step is the width of a "0" in the grid's font.
  const int zero = QFontMetrics(grid.font()).horizontalAdvance(QLatin1Char('0'));
  const QRect before = grid.CellRect(0, 1);
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(grid.CellRect(0, 1).left(), before.left() - zero);
  bar->triggerAction(QAbstractSlider::SliderToMaximum);
  // At the end the column's right side meets the edge of the viewport, with no empty space after
  // it.
  EXPECT_EQ(grid.CellRect(0, 1).right() + 1, grid.viewport()->width());
  bar->triggerAction(QAbstractSlider::SliderToMinimum);
  EXPECT_EQ(grid.CellRect(0, 1), before);
}

TEST(SelvarGrid, PaintsCellsWithTheirStates)
{
  TGridWindow w;
  TTestGrid &grid = *w.Grid;
  grid.SetFixedColor(Qt::yellow);
  ASSERT_TRUE(w.Show());
  // Makes (2, 1) the current cell and leaves the anchor at (1, 1), so both are selected and just
  // one is focused.
  Press(&grid, Qt::Key_Right, Qt::ShiftModifier);
  // Drops what earlier paints recorded; the states below come from the grab alone.
  grid.Drawn.clear();
  const QImage image = grid.viewport()->grab().toImage();
  // An empty result means the cell was not drawn, which differs from a cell drawn with no state
  // flags.
  auto state = [&](int col, int row) -> std::optional<TGridDrawState> {
    for (const auto &d : grid.Drawn)
      if (d.Col == col && d.Row == row)
        return d.State;
    return std::nullopt;
  };
  ASSERT_TRUE(state(0, 0));
  EXPECT_EQ(*state(0, 0), TGridDrawState(gdFixed));
  EXPECT_EQ(*state(2, 0), TGridDrawState(gdFixed));
  EXPECT_EQ(*state(2, 1), TGridDrawState(gdFocused | gdSelected));
  EXPECT_EQ(*state(1, 1), TGridDrawState(gdSelected));
  EXPECT_EQ(*state(2, 2), TGridDrawState());
  // One pixel in from the corner shows the background, clear of the centred text.
  EXPECT_EQ(image.pixelColor(grid.CellRect(0, 2).topLeft() + QPoint(1, 1)), QColor(Qt::yellow));
  EXPECT_EQ(image.pixelColor(grid.CellRect(1, 1).topLeft() + QPoint(1, 1)),
            grid.palette().color(QPalette::Highlight));
  EXPECT_EQ(image.pixelColor(grid.CellRect(2, 1).topLeft() + QPoint(1, 1)), grid.Color())
      << "the focused cell is not highlighted without goDrawFocusSelected";
  const QRect fixedCell = grid.CellRect(0, 0);
  // The pixel after right() is the grid line: black beside a fixed cell, grey beside a data cell.
  EXPECT_EQ(image.pixelColor(fixedCell.right() + 1, fixedCell.center().y()), QColor(Qt::black));
  const QRect cell = grid.CellRect(2, 2);
  EXPECT_EQ(image.pixelColor(cell.right() + 1, cell.center().y()), QColor(0xC0, 0xC0, 0xC0));

  // With EditorMode on an editing grid the focused cell is left to the editor.
  grid.SetOptions(grid.Options() | goEditing);
  grid.SetEditorMode(true);
  grid.Drawn.clear();
  grid.viewport()->grab();
  // The current cell is skipped while the rest of the selection is still painted.
  EXPECT_FALSE(state(2, 1));
  EXPECT_TRUE(state(1, 1));
}

TEST(SelvarGrid, MouseSizesColumnsAndRows)
{
  TGridWindow w;
  TTestGrid &grid = *w.Grid;
  grid.SetOptions(grid.Options() | goColSizing | goRowSizing);
  ASSERT_TRUE(w.Show());
  QWidget *vp = grid.viewport();
  const QRect header = grid.CellRect(1, 0);
  const int grow = Chars(grid, 3);
  // Two pixels past the line, to show that the boundary need not be hit exactly.
  const QPoint edge(header.right() + 1 + 2, header.center().y()); // inside the sizing zone
  QTest::mousePress(vp, Qt::LeftButton, {}, edge);
  EXPECT_EQ(grid.GridState(), gsColSizing);
  QTest::mouseMove(vp, edge + QPoint(grow, 0));
  // The dotted sizing line follows the pointer.
  const QImage image = vp->grab().toImage();
  // The line is drawn at the column's future edge, not under the pointer: the two pixels by which
  // the press missed the line are taken off.
  const int lineX = header.right() + 1 + grow;
  // The line is dotted, so the test counts black pixels along one cell and asks for at least one.
  int dark = 0;
  for (int y = grid.CellRect(1, 2).top(); y < grid.CellRect(1, 2).bottom(); ++y)
    dark += image.pixelColor(lineX, y) == QColor(Qt::black);
  EXPECT_GT(dark, 0);
  QTest::mouseRelease(vp, Qt::LeftButton, {}, edge + QPoint(grow, 0));
  EXPECT_EQ(grid.GridState(), gsNormal);
  // The width grows by exactly the distance dragged, again without the two pixels of the press.
  EXPECT_EQ(grid.ColWidths(1), header.width() + grow);

  const QRect side = grid.CellRect(0, 2);
  const QPoint bottom(side.center().x(), side.bottom() + 1);
  QTest::mousePress(vp, Qt::LeftButton, {}, bottom);
  EXPECT_EQ(grid.GridState(), gsRowSizing);
  // No move is sent before the release, so the release position alone has to settle the size.
  QTest::mouseRelease(vp, Qt::LeftButton, {}, bottom + QPoint(0, Lines(grid, 1)));
  EXPECT_EQ(grid.RowHeights(2), side.height() + Lines(grid, 1));

  // A size of 1 pixel or less is not taken.
  const QRect col2 = grid.CellRect(2, 0);
  // Dragging from the line back to the column's first pixel would give a width of 0, so the old
  // width stays.
  QTest::mousePress(vp, Qt::LeftButton, {}, QPoint(col2.right() + 1, col2.center().y()));
  QTest::mouseRelease(vp, Qt::LeftButton, {}, QPoint(col2.left(), col2.center().y()));
  EXPECT_EQ(grid.ColWidths(2), col2.width());

  // Without the option a press on the boundary selects the header cell instead.
  grid.SetOptions(grid.Options() & ~TGridOptions(goColSizing));
  QTest::mousePress(vp, Qt::LeftButton, {}, edge);
  EXPECT_EQ(grid.GridState(), gsNormal);
  QTest::mouseRelease(vp, Qt::LeftButton, {}, edge);
}

TEST(SelvarGrid, MouseMovesColumnsAndScrollsPastTheEdge)
{
  TGridWindow w;
  TTestGrid &grid = *w.Grid;
  grid.SetColCount(20);
  grid.SetOptions(grid.Options() | goColMoving);
  ASSERT_TRUE(w.Show());
  // An unusual width marks column 1, so it can be found again after the move.
  grid.SetColWidths(1, Chars(grid, 7));
  grid.SetCol(1);
  QWidget *vp = grid.viewport();

  QTest::mousePress(vp, Qt::LeftButton, {}, Center(grid.CellRect(1, 0)));
  EXPECT_EQ(grid.GridState(), gsColMoving);
  EXPECT_TRUE(grid.ScrollTimer()->isActive());
  EXPECT_EQ(grid.ScrollTimer()->interval(), 60);
  // Past the right edge each timer tick scrolls one column.
  const QPoint outside(vp->width() - 1, grid.CellRect(1, 0).center().y());
  QTest::mouseMove(vp, outside);
  const int left = grid.LeftCol();
  // The pointer rests at the edge, so each tick brings one more column into view: two ticks, two
  // columns.
  FireTimer(grid);
  FireTimer(grid);
  EXPECT_EQ(grid.LeftCol(), left + 2);
  // The last fully visible column after scrolling, which is where the header is dropped.
  const int target = grid.LeftCol() + grid.VisibleColCount() - 1;
  QTest::mouseRelease(vp, Qt::LeftButton, {}, Center(grid.CellRect(target, 0)));
  EXPECT_FALSE(grid.ScrollTimer()->isActive());
  EXPECT_EQ(grid.GridState(), gsNormal);
  ASSERT_EQ(grid.ColumnMoves.size(), 1u);
  EXPECT_EQ(grid.ColumnMoves[0], std::make_pair(1, target));
  EXPECT_EQ(grid.ColWidths(target), Chars(grid, 7)) << "the width moves with the column";
  EXPECT_EQ(grid.Col(), target) << "the current cell follows the moved column";
}

TEST(SelvarGrid, MouseMovesRows)
{
  TGridWindow w;
  TTestGrid &grid = *w.Grid;
  grid.SetOptions(grid.Options() | goRowMoving);
  ASSERT_TRUE(w.Show());
  grid.SetRow(2);
  // The double height marks row 3, while the current row 2 lies between the source and the target.
  grid.SetRowHeights(3, Lines(grid, 2));
  QWidget *vp = grid.viewport();
  QTest::mousePress(vp, Qt::LeftButton, {}, Center(grid.CellRect(0, 3)));
  EXPECT_EQ(grid.GridState(), gsRowMoving);
  QTest::mouseMove(vp, Center(grid.CellRect(0, 1)));
  QTest::mouseRelease(vp, Qt::LeftButton, {}, Center(grid.CellRect(0, 1)));
  ASSERT_EQ(grid.RowMoves.size(), 1u);
  EXPECT_EQ(grid.RowMoves[0], std::make_pair(3, 1));
  EXPECT_EQ(grid.RowHeights(1), Lines(grid, 2));
  // Row 3 goes to 1, which pushes rows 1 and 2 down, so the current row 2 becomes 3.
  EXPECT_EQ(grid.Row(), 3) << "a row between the two shifts by one";
}

TEST(SelvarGrid, MouseSelectsAndTheTimerExtendsTheSelection)
{
  TGridWindow w;
  TTestGrid &grid = *w.Grid;
  grid.SetRowCount(100);
  ASSERT_TRUE(w.Show());
  QWidget *vp = grid.viewport();
  int clicks = 0;
  grid.OnClick = [&](QObject *) { ++clicks; };
  QTest::mousePress(vp, Qt::LeftButton, {}, Center(grid.CellRect(1, 2)));
  EXPECT_EQ(grid.GridState(), gsSelecting);
  QTest::mouseMove(vp, Center(grid.CellRect(2, 3)));
  // Dragging moves the anchor while the current cell stays where the press was.
  EXPECT_EQ(grid.Anchor(), (TGridCoord{2, 3}));
  EXPECT_EQ(grid.Col(), 1);
  const QPoint below(Center(grid.CellRect(2, 3)).x(), vp->height() - 1);
  QTest::mouseMove(vp, below);
  const int anchorRow = grid.Anchor().Y;
  FireTimer(grid);
  FireTimer(grid);
  // With the pointer at rest on the bottom edge, each tick takes the anchor one row further and
  // scrolls along.
  EXPECT_EQ(grid.Anchor().Y, anchorRow + 2);
  EXPECT_GE(grid.TopRow() + grid.VisibleRowCount() - 1, grid.Anchor().Y)
      << "the anchor is scrolled into view";
  QTest::mouseRelease(vp, Qt::LeftButton, {}, Center(grid.CellRect(2, grid.TopRow() + 1)));
  EXPECT_EQ(grid.GridState(), gsNormal);
  EXPECT_FALSE(grid.ScrollTimer()->isActive());
  // The press, drag and release together count as one click.
  EXPECT_EQ(clicks, 1);
  // The selection still starts at row 2, where the press made the current cell.
  EXPECT_EQ(grid.Selection().Top, 2);

  // Shift+press moves the anchor and keeps the current cell.
  QTest::mouseClick(vp, Qt::LeftButton, Qt::ShiftModifier, Center(grid.CellRect(3, grid.TopRow())));
  EXPECT_EQ(grid.Col(), 1);
  EXPECT_EQ(grid.Row(), 2);
  EXPECT_EQ(grid.Anchor(), (TGridCoord{3, grid.TopRow()}));
}

TEST(SelvarGrid, DoubleClickFiresTheEvent)
{
  TGridWindow w;
  TTestGrid &grid = *w.Grid;
  ASSERT_TRUE(w.Show());
  int doubles = 0;
  grid.OnDblClick = [&](QObject *) { ++doubles; };
  QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, Center(grid.CellRect(2, 2)));
  EXPECT_EQ(doubles, 1);
}

TEST(SelvarGrid, DestroyingTheGridWhileItsEditorHasTheFocus)
{
  TGridWindow w;
  w.Grid->SetOptions(w.Grid->Options() | goEditing);
  ASSERT_TRUE(w.Show());
  // Typing opens the editor and gives it the focus, the state in which the grid is deleted below.
  QTest::keyClicks(w.Grid, "a");
  QCoreApplication::processEvents();
  ASSERT_TRUE(w.Grid->Editor()->hasFocus());
  // The editor goes with the grid; the focus change it causes must not reach the half-destroyed grid.
  delete w.Grid;
  // A deleted child removes itself from its parent, so the window does not delete the grid again.
  // w.Grid must not be used from here on.
  w.After->setFocus();
  EXPECT_TRUE(w.After->hasFocus());
}

// Qt does not support exceptions thrown through its event handlers, so the grid has to catch them
// at that border and show the message.
TEST(SelvarGridErrors, AnErrorInAnEventIsShownNotPassedToQt)
{
  TTestGrid grid;
  grid.resize(300, 200);
  grid.OnKeyDown = [](QObject *, int &, Qt::KeyboardModifiers) {
    throw Exception(QStringLiteral("Value sent to the cell could not be shown"));
  };
  // The answer is set before the key is sent, since the message appears while the key is being
  // handled.
  testsupport::Scripted().AnswerMessage(mrOk);
  QTest::keyClick(&grid, Qt::Key_Down);
  EXPECT_EQ(testsupport::Scripted().Messages(), QStringList{"Value sent to the cell could not be shown"});
}
