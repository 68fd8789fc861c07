/*
 * Draws and drives a scrollable cell grid with fixed header rows and columns. Layout is not
 * cached: CalcDrawInfo works out both axes from the extents, FTopLeft and the viewport size when
 * painting, hit testing or scrolling needs it. FCurrent and FAnchor are opposite corners of the
 * selection; keys, wheel and mouse change them through MoveCurrent and MoveAnchor, which scroll
 * the target into view and repaint what changed. FGridState tells mouse moves, the timer and the
 * drag line which drag is running. Editing goes through FLink for the cell in FEditCell, and
 * HideEdit posts the value back before it lets the link go.
 */
#include "components/SelvarGrids.h"

#include "platform/ui/Forms.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>
#include <cstdlib>

namespace {

constexpr int ScrollPositions = 127;        // scroll bar positions run from 0 to 127
constexpr int MaxExtentEntries = 134217725; // the largest extent array
constexpr int SizingZone = 7;               // pixels around a boundary that start sizing
constexpr int MoveMarkerWidth = 5;
constexpr int TimerInterval = 60;

[[noreturn]] void GridError(const char *text)
{
  throw EInvalidGridOperation(QString::fromLatin1(text));
}

[[noreturn]] void IndexError()
{
  GridError("Grid index out of range");
}

// A missing array means that the default applies to the whole axis, and it stays missing here. The
// limit is tested before the resize, so a count that is too large raises with the array untouched.
// Entries added at the end get Default.
void ResizeExtents(std::optional<std::vector<int>> &Extents, int Count, int Default)
{
  if (!Extents)
    return;
  if (Count > MaxExtentEntries)
    GridError("Grid too large for operation");
  Extents->resize(Count, Default);
}

// Rounds Value * Numerator / Denominator to the nearest integer, halves away from zero.
int MulDiv(int Value, int Numerator, int Denominator)
{
  // The product is formed in 64 bits, as two large int values would overflow 32. For 64 * 15 / 10
  // this is (960 + 5) / 10 = 96; negative products subtract the half so that they round away from
  // zero as well.
  const qint64 product = qint64(Value) * Numerator;
  const qint64 half = Denominator / 2;
  return int(product >= 0 ? (product + half) / Denominator : (product - half) / Denominator);
}

// Takes two opposite corners in either order; both ends of the result are inclusive. (5,1) and
// (2,4) give left 2, top 1, right 5, bottom 4.
TGridRect Normalized(const TGridCoord &A, const TGridCoord &B)
{
  return {std::min(A.X, B.X), std::min(A.Y, B.Y), std::max(A.X, B.X), std::max(A.Y, B.Y)};
}

} // namespace

// The layout of one axis for the current window size and top-left cell.
struct TAbstractSelvarGrid::TAxisInfo {
  int EffectiveLineWidth = 0;
  int FixedBoundary = 0; // end of the fixed cells
  int GridBoundary = 0;  // end of the last (partly) visible cell
  int GridExtent = 0;    // the window's extent
  // Starts out as the first scrollable cell, so it names that cell even when the window is too
  // small to show it whole.
  int LastFullVisibleCell = 0;
  int FullVisBoundary = 0; // end of the last fully visible cell
  int FixedCellCount = 0;
  int FirstGridCell = 0; // LeftCol or TopRow
  int GridCellCount = 0;
  int Offset = 0; // pixels the only column is scrolled sideways
};

struct TAbstractSelvarGrid::TDrawInfo {
  TAxisInfo Horz;
  TAxisInfo Vert;
};

TAbstractSelvarGrid::TAbstractSelvarGrid(QWidget *AParent) : QAbstractScrollArea(AParent)
{
  FFixedColor = palette().color(QPalette::Button);
  FColor = palette().color(QPalette::Base);
  // The current cell, anchor and top-left start on the first scrollable cell, which is the state
  // ResetToFirstScrollable returns to later.
  FCurrent = FAnchor = FTopLeft = {FFixedCols, FFixedRows};
  // The baseline that ScaleForFont compares with at the next font change.
  FFontHeight = std::abs(QFontInfo(font()).pixelSize());
  setFocusPolicy(Qt::StrongFocus);
  // Qt no longer clears the background before a paint, so paintEvent has to cover the viewport
  // itself, including the part beyond the last cell.
  setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setMouseTracking(true);
  setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  resize(5 * FDefaultColWidth, 5 * FDefaultRowHeight);

  FTimer = new QTimer(this);
  FTimer->setInterval(TimerInterval);
  // Timer and scroll-bar work may reach the owner's events, which may raise: run them as handlers.
  ui::OnEvent(FTimer, &QTimer::timeout, this, [this] { TimerTick(); });
  for (auto orientation : {Qt::Horizontal, Qt::Vertical}) {
    QScrollBar *bar = orientation == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
    bar->setRange(0, 0);
    ui::OnEvent(bar, &QScrollBar::actionTriggered, this,
                [this, orientation](int action) { ScrollBarAction(orientation, action); });
    ui::OnEvent(bar, &QScrollBar::sliderReleased, this, [this, orientation] { ThumbReleased(orientation); });
  }
  SetScrollBars(ssBoth);
  connect(qApp, &QApplication::focusChanged, this, &TAbstractSelvarGrid::ApplicationFocusChanged);
}

TAbstractSelvarGrid::~TAbstractSelvarGrid()
{
  // Deleting the children (a focused editor) moves the focus while this object is half gone.
  disconnect(qApp, nullptr, this, nullptr);
}

// ---------------------------------------------------------------------------------------------
// Layout

int TAbstractSelvarGrid::Extent(bool Horz, int Index) const
{
  // Heights are read through GetRowHeight, which is not const, hence the cast; layout, painting
  // and hit testing then agree on one source.
  return Horz ? ColWidths(Index) : const_cast<TAbstractSelvarGrid *>(this)->GetRowHeight(Index);
}

// Adds up cells from the fixed ones on until the window is full. With one fixed cell, 64 pixel
// cells, line width 1, first cell 1 and a window of 200: FixedBoundary is 65, cells 1 and 2 end at
// 130 and 195, and cell 3 would end at 260. So LastFullVisibleCell is 2, FullVisBoundary 195 and
// GridBoundary is cut to 200.
void TAbstractSelvarGrid::CalcAxis(TAxisInfo &Axis, bool Horz) const
{
  const TGridOption line = Horz ? goVertLine : goHorzLine;
  Axis.EffectiveLineWidth = FOptions.testFlag(line) ? FGridLineWidth : 0;
  Axis.FixedCellCount = Horz ? FFixedCols : FFixedRows;
  Axis.FirstGridCell = Horz ? FTopLeft.X : FTopLeft.Y;
  Axis.GridCellCount = Horz ? FColCount : FRowCount;
  Axis.GridExtent = Horz ? viewport()->width() : viewport()->height();
  Axis.Offset = Horz && FColCount == 1 ? FColOffset : 0;
  Axis.FixedBoundary = 0;
  for (int i = 0; i < Axis.FixedCellCount; ++i)
    Axis.FixedBoundary += Extent(Horz, i) + Axis.EffectiveLineWidth;
  Axis.GridBoundary = Axis.FixedBoundary - Axis.Offset;
  Axis.FullVisBoundary = Axis.GridBoundary;
  Axis.LastFullVisibleCell = Axis.FirstGridCell;
  for (int i = Axis.FirstGridCell; i < Axis.GridCellCount; ++i) {
    Axis.GridBoundary += Extent(Horz, i) + Axis.EffectiveLineWidth;
    // The line after a cell may fall outside the window: a cell counts as fully visible when its
    // own pixels fit.
    if (Axis.GridBoundary > Axis.GridExtent + Axis.EffectiveLineWidth) {
      Axis.GridBoundary = Axis.GridExtent;
      break;
    }
    Axis.LastFullVisibleCell = i;
    Axis.FullVisBoundary = Axis.GridBoundary;
  }
}

TAbstractSelvarGrid::TDrawInfo TAbstractSelvarGrid::CalcDrawInfo() const
{
  TDrawInfo info;
  CalcAxis(info.Horz, true);
  CalcAxis(info.Vert, false);
  return info;
}

// The pixel position where a cell starts, or INT_MAX when it is not on screen.
int TAbstractSelvarGrid::CellStart(const TAxisInfo &Axis, bool Horz, int Index) const
{
  // Fixed cells start at their plain sum, unaffected by scrolling. Cells between the fixed ones
  // and FirstGridCell are scrolled away and have no position; from FirstGridCell on the sum starts
  // at the fixed boundary, less the sideways offset of a single column. Callers must test for
  // INT_MAX before calculating with the result.
  if (Index < 0 || Index >= Axis.GridCellCount)
    return INT_MAX;
  int pos = 0;
  if (Index < Axis.FixedCellCount) {
    for (int i = 0; i < Index; ++i)
      pos += Extent(Horz, i) + Axis.EffectiveLineWidth;
    return pos;
  }
  if (Index < Axis.FirstGridCell)
    return INT_MAX;
  pos = Axis.FixedBoundary - Axis.Offset;
  for (int i = Axis.FirstGridCell; i < Index; ++i) {
    pos += Extent(Horz, i) + Axis.EffectiveLineWidth;
    if (pos >= Axis.GridExtent)
      return INT_MAX;
  }
  return pos < Axis.GridExtent ? pos : INT_MAX;
}

// The cell of one axis under a pixel position (a grid line belongs to the cell before it), or -1.
int TAbstractSelvarGrid::AxisCoord(const TAxisInfo &Axis, bool Horz, int Pos) const
{
  if (Pos < 0)
    return -1;
  if (Pos < Axis.FixedBoundary) {
    int line = 0;
    for (int i = 0; i < Axis.FixedCellCount; ++i) {
      line += Extent(Horz, i) + Axis.EffectiveLineWidth;
      if (Pos < line)
        return i;
    }
    return -1;
  }
  // Beyond the fixed part, counting restarts at the first scrolled cell, so the result is a cell
  // index and not a place on screen. Positions past the last cell or past the window give -1.
  int line = Axis.FixedBoundary - Axis.Offset;
  for (int i = Axis.FirstGridCell; i < Axis.GridCellCount && line < Axis.GridExtent; ++i) {
    line += Extent(Horz, i) + Axis.EffectiveLineWidth;
    if (Pos < line)
      return Pos < Axis.GridExtent ? i : -1;
  }
  return -1;
}

// The largest first scrollable cell that still fills the window.
int TAbstractSelvarGrid::MaxTopLeftOf(const TAxisInfo &Axis, bool Horz) const
{
  // Walks back from the last cell while the cells still fit between the fixed boundary and the
  // window's end. With a window of 200, fixed boundary 65, line width 1 and ten 64 pixel cells,
  // the rest goes 201, 136, 71, 6; the last is below 65, so cell 8 is the answer. A last cell too
  // big for the window is still returned, and the result is at least FixedCellCount.
  int result = Axis.GridCellCount - 1;
  int line = Axis.GridExtent + Axis.EffectiveLineWidth;
  for (int i = result; i >= Axis.FixedCellCount; --i) {
    line -= Extent(Horz, i) + Axis.EffectiveLineWidth;
    if (line < Axis.FixedBoundary)
      break;
    result = i;
  }
  return std::max(result, Axis.FixedCellCount);
}

TGridCoord TAbstractSelvarGrid::CalcMaxTopLeft() const
{
  const TDrawInfo info = CalcDrawInfo();
  return {MaxTopLeftOf(info.Horz, true), MaxTopLeftOf(info.Vert, false)};
}

int TAbstractSelvarGrid::VisibleColCount() const
{
  const TDrawInfo info = CalcDrawInfo();
  // Counts fully visible scrollable columns. It is at least 1, because LastFullVisibleCell starts
  // at the first scrolled column even if that one is cut off.
  return info.Horz.LastFullVisibleCell - FTopLeft.X + 1;
}

int TAbstractSelvarGrid::VisibleRowCount() const
{
  const TDrawInfo info = CalcDrawInfo();
  return info.Vert.LastFullVisibleCell - FTopLeft.Y + 1;
}

TGridCoord TAbstractSelvarGrid::MouseCoord(int X, int Y) const
{
  const TDrawInfo info = CalcDrawInfo();
  TGridCoord result{AxisCoord(info.Horz, true, X), AxisCoord(info.Vert, false, Y)};
  // A position is valid on both axes or on neither, so callers can test X alone.
  if (result.X < 0 || result.Y < 0)
    return {-1, -1};
  return result;
}

QRect TAbstractSelvarGrid::CellRect(int ACol, int ARow) const
{
  return BoxRect({ACol, ARow, ACol, ARow});
}

// The viewport rectangle covering the visible part of a box of cells; empty when none shows.
QRect TAbstractSelvarGrid::BoxRect(const TGridRect &Box) const
{
  const TDrawInfo info = CalcDrawInfo();
  // Finds the pixel range of a cell range on one axis. Cells scrolled away behind the fixed ones
  // are skipped, while a cell without a position at or after FirstGridCell means that the rest is
  // off screen too. With one fixed column and LeftCol 5, columns 0 to 9 skip 1 to 4 and cover
  // column 0 plus the visible ones from 5 on. The end leaves out the last grid line.
  auto span = [this](const TAxisInfo &axis, bool horz, int first, int last) -> std::pair<int, int> {
    first = std::max(first, 0);
    last = std::min(last, axis.GridCellCount - 1);
    int start = INT_MAX;
    int end = INT_MIN;
    for (int i = first; i <= last; ++i) {
      const int pos = CellStart(axis, horz, i);
      if (pos == INT_MAX) {
        if (i >= axis.FirstGridCell)
          break;
        continue;
      }
      start = std::min(start, pos);
      end = std::max(end, pos + Extent(horz, i));
    }
    return {start, end};
  };
  const auto [left, right] = span(info.Horz, true, Box.Left, Box.Right);
  const auto [top, bottom] = span(info.Vert, false, Box.Top, Box.Bottom);
  if (left == INT_MAX || top == INT_MAX)
    return {};
  return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

TGridRect TAbstractSelvarGrid::Selection() const
{
  return Normalized(FCurrent, FAnchor);
}

// ---------------------------------------------------------------------------------------------
// Repainting

void TAbstractSelvarGrid::InvalidateRect(const TGridRect &Box)
{
  const QRect r = BoxRect(Box);
  // BoxRect leaves out the line after the last cell, so the area is widened by the line width.
  if (!r.isEmpty())
    viewport()->update(r.adjusted(0, 0, FGridLineWidth, FGridLineWidth));
}

void TAbstractSelvarGrid::InvalidateCell(int ACol, int ARow)
{
  InvalidateRect({ACol, ARow, ACol, ARow});
}

// The whole visible column (row), the fixed cells and the scrolled part alike.
void TAbstractSelvarGrid::InvalidateCol(int ACol)
{
  InvalidateRect({ACol, 0, ACol, FRowCount - 1});
}

void TAbstractSelvarGrid::InvalidateRow(int ARow)
{
  InvalidateRect({0, ARow, FColCount - 1, ARow});
}

void TAbstractSelvarGrid::InvalidateGrid()
{
  viewport()->update();
}

// ---------------------------------------------------------------------------------------------
// Extents and counts

int TAbstractSelvarGrid::ColWidths(int Index) const
{
  // Reading is lenient and gives the default for an index outside the grid, whereas SetColWidths
  // raises for it.
  if (!FColWidths || Index < 0 || Index >= FColCount)
    return FDefaultColWidth;
  return (*FColWidths)[Index];
}

void TAbstractSelvarGrid::SetColWidths(int Index, int Value)
{
  if (Index < 0 || Index >= FColCount)
    IndexError();
  // The first explicit width creates entries for the existing columns, filled with the default of
  // that moment. From then on SetDefaultColWidth affects just columns added later, since these
  // columns have widths of their own.
  if (!FColWidths)
    FColWidths.emplace(FColCount, FDefaultColWidth);
  if ((*FColWidths)[Index] == Value)
    return;
  InvalidateGrid();
  (*FColWidths)[Index] = Value;
  ColWidthsChanged();
}

int TAbstractSelvarGrid::GetRowHeight(int ARow)
{
  if (!FRowHeights || ARow < 0 || ARow >= FRowCount)
    return FDefaultRowHeight;
  return (*FRowHeights)[ARow];
}

void TAbstractSelvarGrid::SetRowHeights(int Index, int Value)
{
  if (Index < 0 || Index >= FRowCount)
    IndexError();
  if (!FRowHeights)
    FRowHeights.emplace(FRowCount, FDefaultRowHeight);
  if ((*FRowHeights)[Index] == Value)
    return;
  InvalidateGrid();
  (*FRowHeights)[Index] = Value;
  RowHeightsChanged();
}

void TAbstractSelvarGrid::SetDefaultColWidth(int Value)
{
  // Explicit widths stay; only columns without one take the new default.
  FDefaultColWidth = Value;
  ColWidthsChanged();
  InvalidateGrid();
}

void TAbstractSelvarGrid::SetDefaultRowHeight(int Value)
{
  // Unlike the columns, rows lose their explicit heights here and all take the new default.
  FRowHeights.reset();
  FDefaultRowHeight = Value;
  RowHeightsChanged();
  InvalidateGrid();
}

void TAbstractSelvarGrid::SetColCount(int Value)
{
  if (Value == FColCount)
    return;
  // A grid keeps at least one column, and the fixed columns are cut back so that at least one can
  // scroll. Asking for 2 columns with 3 fixed ones leaves 1 fixed.
  Value = std::max(Value, 1);
  if (FFixedCols >= Value)
    FFixedCols = Value - 1;
  ChangeSize(Value, FRowCount);
  if (FOptions.testFlag(goRowSelect)) {
    // With row selection the anchor marks the right end of the selected row, so it has to follow
    // the new last column.
    FAnchor.X = FColCount - 1;
    InvalidateGrid();
  }
}

void TAbstractSelvarGrid::SetRowCount(int Value)
{
  if (Value == FRowCount)
    return;
  Value = std::max(Value, 1);
  if (FFixedRows >= Value)
    FFixedRows = Value - 1;
  ChangeSize(FColCount, Value);
}

// Applies both counts together and takes them back if any step raises, for instance a handler
// reached through SizeChanged. The extent arrays are resized before the counts, because CalcAxis
// reads them for indexes up to the new counts. The rollback runs ApplySize with the roles of old
// and new swapped, then passes the first error on.
void TAbstractSelvarGrid::ChangeSize(int NewColCount, int NewRowCount)
{
  const int oldColCount = FColCount;
  const int oldRowCount = FRowCount;
  try {
    ResizeExtents(FColWidths, NewColCount, FDefaultColWidth);
    ResizeExtents(FRowHeights, NewRowCount, FDefaultRowHeight);
    FColCount = NewColCount;
    FRowCount = NewRowCount;
    ApplySize(oldColCount, oldRowCount);
  } catch (...) {
    FColCount = oldColCount;
    FRowCount = oldRowCount;
    ResizeExtents(FColWidths, oldColCount, FDefaultColWidth);
    ResizeExtents(FRowHeights, oldRowCount, FDefaultRowHeight);
    try {
      ApplySize(NewColCount, NewRowCount);
    } catch (...) {
      // The first failure is the one to report.
    }
    InvalidateGrid();
    throw;
  }
}

// The steps after the counts changed: the current cell, anchor and top-left are pulled back
// into range, the changed part repaints, the scroll ranges follow and SizeChanged runs.
void TAbstractSelvarGrid::ApplySize(int OldColCount, int OldRowCount)
{
  const TGridCoord oldTopLeft = FTopLeft;
  const TGridCoord current{std::min(FCurrent.X, FColCount - 1), std::min(FCurrent.Y, FRowCount - 1)};
  // The move does not scroll, as FTopLeft and the scroll ranges have not been adjusted to the new
  // counts yet.
  if (current != FCurrent) {
    MoveCurrent(current.X, current.Y, true, false);
    // A cell that refused the selection must still not stay outside the grid.
    if (FCurrent.X >= FColCount || FCurrent.Y >= FRowCount)
      FCurrent = current;
  }
  // The anchor can lie outside although the current cell was inside, namely when a range was
  // selected towards the removed part. The range then collapses onto the current cell.
  if (FAnchor.X >= FColCount || FAnchor.Y >= FRowCount) {
    FAnchor = FCurrent;
    if (FOptions.testFlag(goRowSelect))
      FAnchor.X = FColCount - 1;
  }
  FTopLeft.X = std::min(FTopLeft.X, FColCount - 1);
  FTopLeft.Y = std::min(FTopLeft.Y, FRowCount - 1);
  if (FVirtualView || FTopLeft != oldTopLeft) {
    InvalidateGrid();
  } else {
    // Only the cells from the first added or removed column or row onwards change.
    const TDrawInfo info = CalcDrawInfo();
    // Repainting starts one cell early, at the last column both counts share: going from 5 to 8
    // columns starts at index 4. That way the line closing the old last column is redrawn too.
    // Rows are treated alike.
    const int x = CellStart(info.Horz, true, std::min(OldColCount, FColCount) - 1);
    const int y = CellStart(info.Vert, false, std::min(OldRowCount, FRowCount) - 1);
    if (OldColCount != FColCount && x != INT_MAX)
      viewport()->update(QRect(x, 0, viewport()->width() - x, viewport()->height()));
    if (OldRowCount != FRowCount && y != INT_MAX)
      viewport()->update(QRect(0, y, viewport()->width(), viewport()->height() - y));
  }
  // Ranges come first so that SizeChanged sees a top-left cell that is valid for the new size.
  UpdateScrollRange();
  SizeChanged(OldColCount, OldRowCount);
}

void TAbstractSelvarGrid::ResetToFirstScrollable()
{
  // Old positions could lie inside the fixed part after a change of the fixed counts, so the
  // selection and the scroll position start over.
  FCurrent = FAnchor = FTopLeft = {FFixedCols, FFixedRows};
  if (FOptions.testFlag(goRowSelect))
    FAnchor.X = FColCount - 1;
  UpdateScrollRange();
  InvalidateGrid();
}

void TAbstractSelvarGrid::SetFixedCols(int Value)
{
  if (FFixedCols == Value)
    return;
  if (Value < 0)
    IndexError();
  // At least one column must stay scrollable; FCurrent and FTopLeft have no valid place otherwise.
  if (Value >= FColCount)
    GridError("Fixed column count must be less than column count");
  FFixedCols = Value;
  ResetToFirstScrollable();
}

void TAbstractSelvarGrid::SetFixedRows(int Value)
{
  if (FFixedRows == Value)
    return;
  if (Value < 0)
    IndexError();
  if (Value >= FRowCount)
    GridError("Fixed row count must be less than row count");
  FFixedRows = Value;
  ResetToFirstScrollable();
}

void TAbstractSelvarGrid::SetFixedColor(const QColor &Value)
{
  if (FFixedColor == Value)
    return;
  FFixedColor = Value;
  InvalidateGrid();
}

void TAbstractSelvarGrid::SetColor(const QColor &Value)
{
  if (FColor == Value)
    return;
  FColor = Value;
  InvalidateGrid();
}

void TAbstractSelvarGrid::SetGridLineWidth(int Value)
{
  if (FGridLineWidth == Value)
    return;
  FGridLineWidth = Value;
  UpdateScrollRange();
  InvalidateGrid();
}

void TAbstractSelvarGrid::SetOptions(TGridOptions Value)
{
  if (FOptions == Value)
    return;
  // Row selection and a permanent editor exclude each other, and row selection wins.
  if (Value.testFlag(goRowSelect))
    Value &= ~TGridOptions(goAlwaysShowEditor);
  FOptions = Value;
  if (!FEditorMode) {
    if (Value.testFlag(goAlwaysShowEditor))
      ShowEditor();
    else
      HideEditor();
  }
  // Moving to the same cell applies the row selection rules: FCurrent goes to the first scrollable
  // column and FAnchor to the last, so the selection spans the row.
  if (Value.testFlag(goRowSelect))
    MoveCurrent(FCurrent.X, FCurrent.Y, true, false);
  UpdateScrollRange();
  InvalidateGrid();
}

void TAbstractSelvarGrid::SetScrollBars(TScrollStyle Value)
{
  FScrollBars = Value;
  const bool horz = Value == ssHorizontal || Value == ssBoth;
  const bool vert = Value == ssVertical || Value == ssBoth;
  // The policies just permit a bar. Whether one appears depends on UpdateScrollRange, since a
  // range of 0 to 0 hides it under ScrollBarAsNeeded.
  setHorizontalScrollBarPolicy(horz ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(vert ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  UpdateScrollRange();
}

void TAbstractSelvarGrid::SetBorderStyle(TBorderStyle Value)
{
  FBorderStyle = Value;
  setFrameStyle(Value == bsSingle ? QFrame::StyledPanel | QFrame::Sunken : QFrame::NoFrame);
  UpdateScrollRange();
}

void TAbstractSelvarGrid::EndLoading()
{
  // Until this point ScaleForFont records font heights without scaling, so sizes set during
  // loading are not changed by a font set alongside them.
  FLoading = false;
  Loaded();
}

void TAbstractSelvarGrid::Loaded()
{
  UpdateScrollRange();
}

// ---------------------------------------------------------------------------------------------
// Row heights as stored pairs

bool TAbstractSelvarGrid::StoresRowHeights() const
{
  return FSaveCellExtents && FRowHeights.has_value();
}

std::vector<std::pair<int, int>> TAbstractSelvarGrid::WriteRowHeights() const
{
  std::vector<std::pair<int, int>> pairs;
  if (!StoresRowHeights())
    return pairs;
  // Just rows that differ from the default are listed. With default 24 and heights 24, 40, 24 the
  // result is the single pair (1, 40).
  for (int row = 0; row < FRowCount; ++row)
    if ((*FRowHeights)[row] != FDefaultRowHeight)
      pairs.emplace_back(row, (*FRowHeights)[row]);
  return pairs;
}

void TAbstractSelvarGrid::ReadRowHeights(const std::vector<std::pair<int, int>> &Pairs)
{
  // Pairs for rows beyond RowCount are dropped without an error, so the row count has to be set
  // before the heights are read.
  for (const auto &[row, height] : Pairs)
    if (row >= 0 && row < FRowCount)
      SetRowHeights(row, height);
}

// ---------------------------------------------------------------------------------------------
// Font scaling

void TAbstractSelvarGrid::ScaleForFont()
{
  // Scales the extents by the ratio of new to old font height. From 10 to 15 pixels a column of 64
  // becomes 96 and a default row of 24 becomes 36. Columns get explicit widths by this, while
  // SetDefaultRowHeight discards explicit row heights. While loading, or when either height is
  // unknown, just the new baseline is stored.
  const int newHeight = std::abs(QFontInfo(font()).pixelSize());
  if (!FLoading && FFontHeight > 0 && newHeight > 0 && newHeight != FFontHeight) {
    const int oldHeight = FFontHeight;
    for (int i = 0; i < FColCount; ++i)
      SetColWidths(i, MulDiv(ColWidths(i), newHeight, oldHeight));
    SetDefaultRowHeight(MulDiv(FDefaultRowHeight, newHeight, oldHeight));
  }
  FFontHeight = newHeight;
}

void TAbstractSelvarGrid::changeEvent(QEvent *e)
{
  QAbstractScrollArea::changeEvent(e);
  if (e->type() == QEvent::FontChange)
    ScaleForFont();
}

// ---------------------------------------------------------------------------------------------
// Moving the current cell

void TAbstractSelvarGrid::SetCol(int Value)
{
  if (Value != FCurrent.X)
    FocusCell(Value, FCurrent.Y, true);
}

void TAbstractSelvarGrid::SetRow(int Value)
{
  if (Value != FCurrent.Y)
    FocusCell(FCurrent.X, Value, true);
}

void TAbstractSelvarGrid::FocusCell(int ACol, int ARow, bool MoveAnchor)
{
  // MoveCurrent is false for a target outside the grid, and then neither the editor nor OnClick is
  // touched. The editor is updated before the click, so a handler finds it on the new cell.
  if (!MoveCurrent(ACol, ARow, MoveAnchor, true))
    return;
  UpdateEdit();
  Click();
}

// False when the target lies outside the grid (ignored without a message).
bool TAbstractSelvarGrid::MoveCurrent(int ACol, int ARow, bool MoveAnchor, bool Show)
{
  if (ACol < 0 || ACol >= FColCount || ARow < 0 || ARow >= FRowCount)
    return false;
  // A refused cell changes nothing but still returns true; the false result is kept for targets
  // outside the grid.
  if (!SelectCell(ACol, ARow))
    return true;
  // The old selection is taken before FCurrent changes, because Selection() is derived from
  // FCurrent and FAnchor and could not be rebuilt afterwards.
  const TGridRect oldSel = Selection();
  const TGridCoord oldCurrent = FCurrent;
  FCurrent = {ACol, ARow};
  // FCurrent has already moved, yet the pending edit reaches the old cell, as PostValue writes to
  // FEditCell.
  if (!FOptions.testFlag(goAlwaysShowEditor))
    HideEditor();
  if (MoveAnchor || !FOptions.testFlag(goRangeSelect)) {
    FAnchor = FCurrent;
    if (FOptions.testFlag(goRowSelect))
      FAnchor.X = FColCount - 1;
  }
  // The current cell sits in the first scrollable column and the anchor in the last, which makes
  // the selection a whole row. CellSelected below still gets the column that was asked for.
  if (FOptions.testFlag(goRowSelect))
    FCurrent.X = FFixedCols;
  if (Show)
    ClampInView(FCurrent);
  SelectionMoved(oldSel);
  CellSelected(ACol, ARow);
  InvalidateCell(oldCurrent.X, oldCurrent.Y);
  InvalidateCell(FCurrent.X, FCurrent.Y);
  return true;
}

void TAbstractSelvarGrid::MoveAnchor(const TGridCoord &NewAnchor)
{
  // Without range selection there is no separate anchor, and dragging simply moves the current
  // cell.
  if (!FOptions.testFlag(goRangeSelect)) {
    MoveCurrent(NewAnchor.X, NewAnchor.Y, true, true);
    return;
  }
  const TGridRect oldSel = Selection();
  FAnchor = NewAnchor;
  if (FOptions.testFlag(goRowSelect))
    FAnchor.X = FColCount - 1;
  // The cell under the pointer is scrolled into view and not FAnchor, which row selection has just
  // put in the last column.
  ClampInView(NewAnchor);
  SelectionMoved(oldSel);
}

void TAbstractSelvarGrid::SelectionMoved(const TGridRect &OldSel)
{
  const TGridRect newSel = Selection();
  if (OldSel == newSel)
    return;
  InvalidateRect(OldSel);
  InvalidateRect(newSel);
}

// Scrolls so that the cell is fully visible.
void TAbstractSelvarGrid::ClampInView(const TGridCoord &Coord)
{
  const TDrawInfo info = CalcDrawInfo();
  const TGridCoord maxTopLeft{MaxTopLeftOf(info.Horz, true), MaxTopLeftOf(info.Vert, false)};
  // Picks a new first cell for one axis. Fixed cells are in view anyway and leave it alone; a cell
  // before the first becomes the first; a cell past the last full one moves the view just far
  // enough. Window 200, fixed boundary 65, 64 pixel cells, line width 1, target 5: cells 5 and 4
  // take the sum to 195, cell 3 would make 260, so cell 4 comes first.
  auto clamp = [this](const TAxisInfo &axis, bool horz, int cell, int current, int maxCell) {
    if (cell < axis.FixedCellCount)
      return current;
    if (cell < current)
      return cell;
    if (cell > axis.LastFullVisibleCell) {
      // The first cell from which the target still fits.
      int first = cell;
      int line = axis.FixedBoundary + Extent(horz, cell) + axis.EffectiveLineWidth;
      while (first > axis.FixedCellCount) {
        line += Extent(horz, first - 1) + axis.EffectiveLineWidth;
        if (line > axis.GridExtent + axis.EffectiveLineWidth)
          break;
        --first;
      }
      return std::min(first, std::max(maxCell, current));
    }
    return current;
  };
  MoveTopLeft(clamp(info.Horz, true, Coord.X, FTopLeft.X, maxTopLeft.X),
              clamp(info.Vert, false, Coord.Y, FTopLeft.Y, maxTopLeft.Y));
}

// Expects cells the caller has already limited, as nothing is checked here. The thumb and the
// repaint follow the new position, and TopLeftChanged comes last so that the editor moves to where
// its cell now is.
void TAbstractSelvarGrid::MoveTopLeft(int ALeft, int ATop)
{
  if (ALeft == FTopLeft.X && ATop == FTopLeft.Y)
    return;
  FTopLeft = {ALeft, ATop};
  UpdateScrollPos();
  InvalidateGrid();
  TopLeftChanged();
}

// ---------------------------------------------------------------------------------------------
// Scrolling

int TAbstractSelvarGrid::ThumbToCell(int Position, int Fixed, int MaxCell) const
{
  // Maps the fixed scroll scale to cells, and UpdateScrollPos does the reverse. With 1 fixed cell
  // and a maximum of 101, position 64 gives 1 + 50 = 51, and cell 51 maps back to 64; positions 0
  // and 127 hit the two ends exactly.
  return Fixed + MulDiv(Position, MaxCell - Fixed, ScrollPositions);
}

void TAbstractSelvarGrid::UpdateScrollRange()
{
  const TDrawInfo info = CalcDrawInfo();
  const TGridCoord maxTopLeft{MaxTopLeftOf(info.Horz, true), MaxTopLeftOf(info.Vert, false)};
  // A single column could not scroll by cells, so the bar runs in pixels over the part of the
  // column that does not fit. For more columns the offset is cleared, and the bar uses the fixed
  // scale, or 0 to 0 when everything fits.
  if (FColCount == 1) {
    const int maxOffset = std::max(0, ColWidths(0) - viewport()->width());
    FColOffset = std::clamp(FColOffset, 0, maxOffset);
    horizontalScrollBar()->setRange(0, maxOffset);
    horizontalScrollBar()->setSingleStep(std::max(1, fontMetrics().horizontalAdvance(QLatin1Char('0'))));
    horizontalScrollBar()->setPageStep(std::max(1, viewport()->width()));
  } else {
    FColOffset = 0;
    horizontalScrollBar()->setRange(0, maxTopLeft.X > FFixedCols ? ScrollPositions : 0);
    horizontalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setPageStep(1);
  }
  verticalScrollBar()->setRange(0, maxTopLeft.Y > FFixedRows ? ScrollPositions : 0);
  verticalScrollBar()->setSingleStep(1);
  verticalScrollBar()->setPageStep(1);
  // The bounds are in order because MaxTopLeftOf returns at least the fixed count. This pulls the
  // view back after the window grew or cells were removed; MoveTopLeft updates the thumb itself,
  // hence the else.
  const int left = std::clamp(FTopLeft.X, FFixedCols, maxTopLeft.X);
  const int top = std::clamp(FTopLeft.Y, FFixedRows, maxTopLeft.Y);
  if (left != FTopLeft.X || top != FTopLeft.Y)
    MoveTopLeft(left, top);
  else
    UpdateScrollPos();
}

void TAbstractSelvarGrid::UpdateScrollPos()
{
  const TGridCoord maxTopLeft = CalcMaxTopLeft();
  auto position = [](int cell, int fixed, int maxCell) {
    // When nothing can scroll, the difference is 0 and must not be divided by.
    return maxCell > fixed ? MulDiv(cell - fixed, ScrollPositions, maxCell - fixed) : 0;
  };
  // Setting the slider position would otherwise be reported as a scroll action and lead back into
  // ScrollBarAction.
  QSignalBlocker blockH(horizontalScrollBar());
  QSignalBlocker blockV(verticalScrollBar());
  if (FColCount == 1)
    horizontalScrollBar()->setSliderPosition(FColOffset);
  else
    horizontalScrollBar()->setSliderPosition(position(FTopLeft.X, FFixedCols, maxTopLeft.X));
  verticalScrollBar()->setSliderPosition(position(FTopLeft.Y, FFixedRows, maxTopLeft.Y));
}

void TAbstractSelvarGrid::ScrollBarAction(Qt::Orientation Orientation, int Action)
{
  if (isVisible() && focusPolicy() & Qt::TabFocus && !hasFocus())
    setFocus(Qt::OtherFocusReason);
  QScrollBar *bar = Orientation == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
  const bool horz = Orientation == Qt::Horizontal;
  if (horz && FColCount == 1) {
    // The only column scrolls by pixels.
    const int maxOffset = std::max(0, ColWidths(0) - viewport()->width());
    int offset = FColOffset;
    switch (Action) {
    case QAbstractSlider::SliderSingleStepAdd:
      offset += bar->singleStep();
      break;
    case QAbstractSlider::SliderSingleStepSub:
      offset -= bar->singleStep();
      break;
    case QAbstractSlider::SliderPageStepAdd:
      offset += viewport()->width();
      break;
    case QAbstractSlider::SliderPageStepSub:
      offset -= viewport()->width();
      break;
    case QAbstractSlider::SliderToMinimum:
      offset = 0;
      break;
    case QAbstractSlider::SliderToMaximum:
      offset = maxOffset;
      break;
    case QAbstractSlider::SliderMove:
      // Without thumb tracking the view waits for the release, which ThumbReleased handles.
      if (!FOptions.testFlag(goThumbTracking))
        return;
      offset = bar->sliderPosition();
      break;
    default:
      return;
    }
    offset = std::clamp(offset, 0, maxOffset);
    if (offset != FColOffset) {
      FColOffset = offset;
      InvalidateGrid();
      TopLeftChanged();
    }
    bar->setSliderPosition(FColOffset);
    return;
  }
  const TDrawInfo info = CalcDrawInfo();
  const TAxisInfo &axis = horz ? info.Horz : info.Vert;
  const int maxCell = MaxTopLeftOf(axis, horz);
  const int current = horz ? FTopLeft.X : FTopLeft.Y;
  // Paging keeps one cell of overlap: with first cell 5 and last full cell 9 the page is 4, so
  // cell 9 becomes the first. The minimum of 1 keeps paging going when a single cell fills the
  // window.
  const int page = std::max(1, axis.LastFullVisibleCell - current);
  int cell = current;
  switch (Action) {
  case QAbstractSlider::SliderSingleStepAdd:
    ++cell;
    break;
  case QAbstractSlider::SliderSingleStepSub:
    --cell;
    break;
  case QAbstractSlider::SliderPageStepAdd:
    cell += page;
    break;
  case QAbstractSlider::SliderPageStepSub:
    cell -= page;
    break;
  case QAbstractSlider::SliderToMinimum:
    cell = axis.FixedCellCount;
    break;
  case QAbstractSlider::SliderToMaximum:
    cell = maxCell;
    break;
  case QAbstractSlider::SliderMove:
    if (!FOptions.testFlag(goThumbTracking))
      return;
    cell = ThumbToCell(bar->sliderPosition(), axis.FixedCellCount, maxCell);
    break;
  default:
    return;
  }
  cell = std::clamp(cell, axis.FixedCellCount, std::max(maxCell, axis.FixedCellCount));
  if (horz)
    MoveTopLeft(cell, FTopLeft.Y);
  else
    MoveTopLeft(FTopLeft.X, cell);
  // Qt has already moved the slider by its own step when it reports an action, so it is set again
  // to match the cell. This is needed even when the top-left cell did not change.
  UpdateScrollPos();
}

void TAbstractSelvarGrid::ThumbReleased(Qt::Orientation Orientation)
{
  // With thumb tracking the view has followed the drag already.
  if (FOptions.testFlag(goThumbTracking))
    return;
  QScrollBar *bar = Orientation == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
  if (Orientation == Qt::Horizontal && FColCount == 1) {
    FColOffset = bar->sliderPosition();
    InvalidateGrid();
    TopLeftChanged();
    return;
  }
  const TGridCoord maxTopLeft = CalcMaxTopLeft();
  if (Orientation == Qt::Horizontal)
    MoveTopLeft(ThumbToCell(bar->sliderPosition(), FFixedCols, maxTopLeft.X), FTopLeft.Y);
  else
    MoveTopLeft(FTopLeft.X, ThumbToCell(bar->sliderPosition(), FFixedRows, maxTopLeft.Y));
  UpdateScrollPos();
}

// The scroll bars only report actions; the grid moves its top-left cell itself.
void TAbstractSelvarGrid::scrollContentsBy(int, int) {}

void TAbstractSelvarGrid::resizeEvent(QResizeEvent *e)
{
  QAbstractScrollArea::resizeEvent(e);
  UpdateScrollRange();
}

void TAbstractSelvarGrid::wheelEvent(QWheelEvent *e)
{
  // A notch moves the current row by one, as keys do.
  const int steps = e->angleDelta().y() / 120;
  // Less than a full notch of 120 gives 0, and the event is left to the parent. A delta of 240
  // gives 2 and moves from row 7 to row 5: a positive delta goes up.
  if (steps == 0) {
    e->ignore();
    return;
  }
  const int row = std::clamp(FCurrent.Y - steps, FFixedRows, FRowCount - 1);
  if (row != FCurrent.Y)
    FocusCell(FCurrent.X, row, true);
  e->accept();
}

// ---------------------------------------------------------------------------------------------
// Keys

bool TAbstractSelvarGrid::event(QEvent *e)
{
  // Key, focus and mouse handling reaches the owner's events and the cell links, which may raise
  // (a value a link cannot show): the error is shown, never passed through Qt's event loop.
  bool handled = false;
  ui::RunHandler([&] { handled = GridEvent(e); });
  return handled;
}

bool TAbstractSelvarGrid::viewportEvent(QEvent *e)
{
  bool handled = false;
  ui::RunHandler([&] { handled = QAbstractScrollArea::viewportEvent(e); });
  return handled;
}

bool TAbstractSelvarGrid::GridEvent(QEvent *e)
{
  // With goTabs the grid takes Tab itself instead of letting the window move the focus.
  if (e->type() == QEvent::KeyPress && FOptions.testFlag(goTabs) && !FOptions.testFlag(goRowSelect)) {
    auto *key = static_cast<QKeyEvent *>(e);
    if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
        !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
      // QWidget's own event handling would use Tab to change the focus before keyPressEvent is
      // reached, so the key is delivered directly. Tab with Ctrl or Alt keeps its usual meaning.
      keyPressEvent(key);
      return true;
    }
  }
  return QAbstractScrollArea::event(e);
}

void TAbstractSelvarGrid::PassFocus(bool Next)
{
  // The qualified call goes straight to QWidget's focus change.
  QWidget::focusNextPrevChild(Next);
}

// Works out a wished top-left and current cell from the key, then limits and applies both at the
// end, so the cases may step outside the grid freely. Key is a reference: a handler that sets it
// to 0, or a refusal by CanGridAcceptKey, stops the processing here and in keyPressEvent.
void TAbstractSelvarGrid::KeyDown(int &Key, Qt::KeyboardModifiers Shift)
{
  if (OnKeyDown)
    OnKeyDown(this, Key, Shift);
  if (!CanGridAcceptKey(Key, Shift))
    Key = 0;
  if (Key == 0)
    return;
  const bool ctrl = Shift.testFlag(Qt::ControlModifier);
  const bool shift = Shift.testFlag(Qt::ShiftModifier);
  const bool rowSelect = FOptions.testFlag(goRowSelect);
  const TDrawInfo info = CalcDrawInfo();
  const int pageWidth = std::max(1, info.Horz.LastFullVisibleCell - FTopLeft.X);
  const int pageHeight = std::max(1, info.Vert.LastFullVisibleCell - FTopLeft.Y);
  TGridCoord newTopLeft = FTopLeft;
  TGridCoord newCurrent = FCurrent;
  // With Ctrl, Up and Down scroll without moving the current cell, and PageUp and PageDown go to
  // the first and last row on screen.
  if (ctrl) {
    switch (Key) {
    case Qt::Key_Up:
      --newTopLeft.Y;
      break;
    case Qt::Key_Down:
      ++newTopLeft.Y;
      break;
    case Qt::Key_Left:
      if (!rowSelect) {
        newCurrent.X -= pageWidth;
        newTopLeft.X -= pageWidth;
      }
      break;
    case Qt::Key_Right:
      if (!rowSelect) {
        newCurrent.X += pageWidth;
        newTopLeft.X += pageWidth;
      }
      break;
    case Qt::Key_PageUp:
      newCurrent.Y = FTopLeft.Y;
      break;
    case Qt::Key_PageDown:
      newCurrent.Y = info.Vert.LastFullVisibleCell;
      break;
    case Qt::Key_Home:
      newCurrent = {FFixedCols, FFixedRows};
      break;
    case Qt::Key_End:
      newCurrent = {FColCount - 1, FRowCount - 1};
      break;
    default:
      break;
    }
  } else {
    switch (Key) {
    case Qt::Key_Up:
      --newCurrent.Y;
      break;
    case Qt::Key_Down:
      ++newCurrent.Y;
      break;
    case Qt::Key_Left:
      if (rowSelect)
        --newCurrent.Y;
      else
        --newCurrent.X;
      break;
    case Qt::Key_Right:
      if (rowSelect)
        ++newCurrent.Y;
      else
        ++newCurrent.X;
      break;
    case Qt::Key_PageUp:
      // Cell and view move by the same amount, so the current row keeps its place on screen until
      // a limit is reached.
      newCurrent.Y -= pageHeight;
      newTopLeft.Y -= pageHeight;
      break;
    case Qt::Key_PageDown:
      newCurrent.Y += pageHeight;
      newTopLeft.Y += pageHeight;
      break;
    case Qt::Key_Home:
      if (rowSelect)
        newCurrent.Y = FFixedRows;
      else
        newCurrent.X = FFixedCols;
      break;
    case Qt::Key_End:
      if (rowSelect)
        newCurrent.Y = FRowCount - 1;
      else
        newCurrent.X = FColCount - 1;
      break;
    case Qt::Key_Tab:
      if (!Shift.testFlag(Qt::AltModifier)) {
        // Walk cell by cell until one takes Tab or the walk is back where it started; past
        // either end the focus moves on to the next (previous) control of the window.
        do {
          // With 4 columns, 1 fixed, Tab in column 3 goes to column 1 of the next row. Behind the
          // last row the walk wraps to the first scrollable row and hands the focus on. Shift
          // reverses the direction.
          if (shift) {
            if (--newCurrent.X < FFixedCols) {
              newCurrent.X = FColCount - 1;
              if (--newCurrent.Y < FFixedRows) {
                newCurrent.Y = FRowCount - 1;
                PassFocus(false);
              }
            }
          } else if (++newCurrent.X >= FColCount) {
            newCurrent.X = FFixedCols;
            if (++newCurrent.Y >= FRowCount) {
              newCurrent.Y = FFixedRows;
              PassFocus(true);
            }
          }
        } while (!CanTabTo(newCurrent.X, newCurrent.Y) && newCurrent != FCurrent);
      }
      break;
    case Qt::Key_F2:
      SetEditorMode(true);
      break;
    default:
      break;
    }
  }
  const TGridCoord maxTopLeft = CalcMaxTopLeft();
  // The fixed count is applied last and so wins as the lower limit.
  newTopLeft.X = std::max(std::min(newTopLeft.X, maxTopLeft.X), FFixedCols);
  newTopLeft.Y = std::max(std::min(newTopLeft.Y, maxTopLeft.Y), FFixedRows);
  if (newTopLeft != FTopLeft)
    MoveTopLeft(newTopLeft.X, newTopLeft.Y);
  newCurrent.X = std::clamp(newCurrent.X, FFixedCols, FColCount - 1);
  newCurrent.Y = std::clamp(newCurrent.Y, FFixedRows, FRowCount - 1);
  // Shift leaves the anchor in place, which extends the selection when goRangeSelect is set;
  // otherwise MoveCurrent moves the anchor along anyway.
  if (newCurrent != FCurrent)
    FocusCell(newCurrent.X, newCurrent.Y, !shift);
}

void TAbstractSelvarGrid::KeyPress(QChar &Key)
{
  // The grid's own handler filters typed characters; the keys that type none (Enter, Tab,
  // Backspace, Escape, shortcuts) are never its to drop.
  if (OnKeyPress && Key.isPrint())
    OnKeyPress(this, Key);
  // Enter toggles the editor unless it is permanently shown. Clearing Key tells the caller that
  // the character is used up.
  if (!FOptions.testFlag(goAlwaysShowEditor) && Key == QLatin1Char('\r')) {
    if (FEditorMode)
      HideEditor();
    else
      ShowEditor();
    Key = QChar();
  }
}

void TAbstractSelvarGrid::KeyUp(int &Key, Qt::KeyboardModifiers Shift)
{
  if (OnKeyUp)
    OnKeyUp(this, Key, Shift);
}

void TAbstractSelvarGrid::keyPressEvent(QKeyEvent *e)
{
  int key = e->key();
  Qt::KeyboardModifiers shift = e->modifiers();
  // Qt reports Shift+Tab as a key of its own; KeyDown knows just Tab with Shift.
  if (key == Qt::Key_Backtab) {
    key = Qt::Key_Tab;
    shift |= Qt::ShiftModifier;
  }
  const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
  // Esc belongs to the window (its Cancel button); Enter too unless the grid edits.
  if (key == Qt::Key_Escape || (enter && !FOptions.testFlag(goEditing))) {
    e->ignore();
    return;
  }
  e->accept();
  KeyDown(key, shift);
  // A key consumed in KeyDown must not go on to type its character.
  if (key == 0)
    return;
  QString text = e->text();
  // Return and the keypad's Enter are made the same character, the one KeyPress looks for.
  if (enter)
    text = QStringLiteral("\r");
  if (text.size() != 1)
    return;
  const QChar ch = text.at(0);
  // In an editable grid, Backspace and typed characters open the editor and are passed on to it.
  // Delete (0x7f) and other control characters go to KeyPress instead.
  if (FOptions.testFlag(goEditing) && (ch == QLatin1Char('\b') || ch >= QLatin1Char(' ')) && !enter &&
      ch != QChar(0x7f)) {
    ShowEditorChar(e);
    return;
  }
  QChar pressed = ch;
  KeyPress(pressed);
}

void TAbstractSelvarGrid::keyReleaseEvent(QKeyEvent *e)
{
  int key = e->key();
  KeyUp(key, e->modifiers());
}

bool TAbstractSelvarGrid::CanGridAcceptKey(int, Qt::KeyboardModifiers)
{
  return true;
}

// ---------------------------------------------------------------------------------------------
// In-place editing

bool TAbstractSelvarGrid::IsActiveControl() const
{
  // The window's focus widget is kept while the window is inactive, so the grid still counts as
  // active when another window is in front. An editor inside the grid counts as the grid.
  const QWidget *focus = window()->focusWidget();
  return focus != nullptr && (focus == this || isAncestorOf(focus));
}

// An editor needs an editable, visible grid without row selection, the wish recorded in
// FEditorMode, and either the focus or goAlwaysShowEditor. ShowEditor therefore sets FEditorMode
// before UpdateEdit asks here.
bool TAbstractSelvarGrid::CanEditShow()
{
  return FOptions.testFlag(goEditing) && !FOptions.testFlag(goRowSelect) && FEditorMode && isVisible() &&
         (FOptions.testFlag(goAlwaysShowEditor) || IsActiveControl());
}

bool TAbstractSelvarGrid::CanTabTo(int, int)
{
  return true;
}
// The base answer lets each cell become current. MoveCurrent asks before it changes anything.
bool TAbstractSelvarGrid::SelectCell(int, int)
{
  return true;
}
void TAbstractSelvarGrid::CellSelected(int, int) {}
// Holds what the link's CanModify said when UpdateEdit last loaded a cell.
bool TAbstractSelvarGrid::CanEditModify()
{
  return FCanEditModify;
}
QVariant TAbstractSelvarGrid::GetEditData(int, int)
{
  return {};
}
void TAbstractSelvarGrid::SetEditData(int, int, const QVariant &) {}
void TAbstractSelvarGrid::ColumnMoved(int, int) {}
void TAbstractSelvarGrid::RowMoved(int, int) {}
void TAbstractSelvarGrid::SizeChanged(int, int) {}

void TAbstractSelvarGrid::TopLeftChanged()
{
  // Keeps the open editor over its cell after scrolling; CellRect is empty once the cell has left
  // the screen.
  if (FEditorMode && FLink)
    FLink->Move(CellRect(FCurrent.X, FCurrent.Y));
}

void TAbstractSelvarGrid::ColWidthsChanged()
{
  // The scroll ranges depend on the extents, and their update may shift the top-left cell, so the
  // editor is placed afterwards.
  UpdateScrollRange();
  UpdateEdit();
}

void TAbstractSelvarGrid::RowHeightsChanged()
{
  UpdateScrollRange();
  UpdateEdit();
}

void TAbstractSelvarGrid::Click()
{
  if (OnClick)
    OnClick(this);
}

void TAbstractSelvarGrid::DblClick()
{
  if (OnDblClick)
    OnDblClick(this);
}

void TAbstractSelvarGrid::SetEditorMode(bool Value)
{
  if (Value) {
    ShowEditor();
    // UpdateEdit selects the whole text, and this undoes it, so typing after F2 adds to the value
    // instead of replacing it.
    if (FLink)
      FLink->Deselect();
  } else {
    HideEditor();
  }
}

void TAbstractSelvarGrid::ShowEditor()
{
  FEditorMode = true;
  UpdateEdit();
}

void TAbstractSelvarGrid::HideEditor()
{
  HideEdit();
  // HideEdit returns early when no link is open, so the wish for an editor is cleared here too.
  FEditorMode = false;
}

// Brings the editor in line with FCurrent: closes the one on another cell, fetches the link for
// this one, loads the value and moves it over the cell. It may be called repeatedly, and a cell
// that is already being edited gets its value loaded again.
void TAbstractSelvarGrid::UpdateEdit()
{
  if (!CanEditShow()) {
    // Only goAlwaysShowEditor keeps the wish for an editor until the grid can show one.
    if (!FOptions.testFlag(goAlwaysShowEditor))
      FEditorMode = false;
    return;
  }
  if (FCurrent != FEditCell) {
    // Closing the edit of the old cell keeps the wish for an editor on the new one.
    HideEdit();
    FEditorMode = true;
  }
  TInplaceEditLink *link =
      CanEditCell(FCurrent.X, FCurrent.Y) ? GetEditLink(FCurrent.X, FCurrent.Y) : nullptr;
  FLink = link;
  // A cell that cannot be edited, or has no link, ends editor mode.
  if (link == nullptr) {
    FEditorMode = false;
    return;
  }
  const bool began = FEditCell != FCurrent;
  FEditCell = FCurrent;
  const QVariant value = GetEditData(FCurrent.X, FCurrent.Y);
  // Just the start of an edit records the value. A refresh during the edit must not replace it,
  // since CancelEditorEdit goes back to it.
  if (began)
    FEditStartValue = value;
  link->SetValue(value);
  FCanEditModify = link->CanModify();
  link->SelectAll();
  // Asked again, because the calls in between can reach code that changes the grid's state.
  if (CanEditShow())
    link->Move(CellRect(FCurrent.X, FCurrent.Y));
}

void TAbstractSelvarGrid::CancelEditorEdit()
{
  if (FEditCell.X < 0 || FEditCell.Y < 0 || !FLink)
    return;
  // The old value must be in the link before anything is posted: HideEditor posts once more on
  // closing and would otherwise write the rejected text.
  FLink->SetValue(FEditStartValue);
  PostValue();
  if (FOptions.testFlag(goAlwaysShowEditor))
    FLink->SelectAll();
  else
    HideEditor();
}

void TAbstractSelvarGrid::PostValue()
{
  if (FEditCell.X < 0 || FEditCell.Y < 0 || !FLink)
    return;
  QVariant value;
  FLink->GetValue(value);
  // Goes to the cell the edit began on, which can differ from FCurrent while the selection is
  // moving.
  SetEditData(FEditCell.X, FEditCell.Y, value);
}

void TAbstractSelvarGrid::HideEdit()
{
  if (!FLink || FClosingEdit)
    return;
  // Hiding the editor can move the focus and lead back here through ApplicationFocusChanged, and
  // the flag stops that second pass. It also silences EditorChanged while closing.
  FClosingEdit = true;
  auto reset = [this] {
    FEditCell = {-1, -1};
    FEditorMode = false;
    FLink = nullptr;
    FClosingEdit = false;
  };
  // The link is still set while the value is read and is dropped afterwards. If posting raises,
  // the state is reset first, so the grid is not left with a half-closed editor that blocks later
  // edits.
  try {
    FLink->Hide();
    PostValue();
  } catch (...) {
    reset();
    throw;
  }
  reset();
}

void TAbstractSelvarGrid::EditorChanged(QWidget *Editor)
{
  // Changes count just from the widget of the open link, and they are posted at once, not when the
  // editor closes.
  if (FLink && !FClosingEdit && Editor != nullptr && Editor == FLink->Editor())
    PostValue();
}

void TAbstractSelvarGrid::ShowEditorChar(QKeyEvent *e)
{
  ShowEditor();
  // The key that opened the editor is sent on to it. A new event is needed, as the original ends
  // with this handler; postEvent takes ownership and delivers it once control is back in the event
  // loop.
  if (FLink && FLink->Editor())
    QCoreApplication::postEvent(FLink->Editor(),
                                new QKeyEvent(QEvent::KeyPress, e->key(), e->modifiers(), e->text()));
}

void TAbstractSelvarGrid::focusInEvent(QFocusEvent *e)
{
  QAbstractScrollArea::focusInEvent(e);
  // The focused cell is drawn differently in an active grid, so the selection is repainted on
  // gaining and on losing the focus.
  InvalidateRect(Selection());
  if (!(FLink && FEditorMode))
    UpdateEdit();
}

void TAbstractSelvarGrid::focusOutEvent(QFocusEvent *e)
{
  QAbstractScrollArea::focusOutEvent(e);
  InvalidateRect(Selection());
  if (FLink && !FEditorMode)
    HideEdit();
}

// Leaving the grid (and its editor) for another control of the window closes the editor.
void TAbstractSelvarGrid::ApplicationFocusChanged(QWidget *Old, QWidget *Now)
{
  // Null on either side means that the focus left for or came from outside the application; the
  // editor stays open then.
  if (Now == nullptr || Old == nullptr)
    return;
  const bool wasInside = Old == this || isAncestorOf(Old);
  const bool isInside = Now == this || isAncestorOf(Now);
  if (!wasInside || isInside)
    return;
  if (!FOptions.testFlag(goAlwaysShowEditor))
    HideEditor();
  if (OnExit)
    OnExit(this);
}

// ---------------------------------------------------------------------------------------------
// Mouse

void TAbstractSelvarGrid::mousePressEvent(QMouseEvent *e)
{
  if (e->button() != Qt::LeftButton) {
    QAbstractScrollArea::mousePressEvent(e);
    return;
  }
  // The value being edited is posted before the press can change the current cell.
  HideEdit();
  if (focusPolicy() & Qt::ClickFocus) {
    setFocus(Qt::MouseFocusReason);
    // If the focus did not arrive, for instance because another control took it back, the press
    // has no effect.
    if (!IsActiveControl())
      return;
  }
  const QPoint pos = e->position().toPoint();
  FMousePos = pos;
  const TDrawInfo info = CalcDrawInfo();

  // A press on a boundary in the header area starts sizing.
  auto sizingAt = [this](const TAxisInfo &axis, bool horz, int p, int &index, int &line) {
    const int range = std::max(SizingZone, axis.EffectiveLineWidth);
    const int back = (range - axis.EffectiveLineWidth) / 2;
    line = axis.FixedBoundary - axis.Offset;
    for (int i = axis.FirstGridCell; i < axis.GridCellCount; ++i) {
      line += Extent(horz, i);
      if (line > axis.GridBoundary)
        break;
      if (p >= line - back && p <= line - back + range) {
        index = i;
        return true;
      }
      line += axis.EffectiveLineWidth;
    }
    // When the last column or row is cut off by the window, its real boundary is out of reach, so
    // the window's edge serves as its handle. The index is then the cell after the last full one.
    if (axis.GridBoundary == axis.GridExtent && p >= axis.GridExtent - back && p <= axis.GridExtent) {
      index = axis.LastFullVisibleCell + 1;
      line = axis.GridExtent;
      return index < axis.GridCellCount;
    }
    return false;
  };
  int index = 0;
  int line = 0;
  // Columns are sized in the fixed rows to the right of the fixed columns, rows in the fixed
  // columns below the fixed rows.
  if (FOptions.testFlag(goColSizing) && pos.y() < info.Vert.FixedBoundary &&
      pos.x() >= info.Horz.FixedBoundary && sizingAt(info.Horz, true, pos.x(), index, line)) {
    FGridState = gsColSizing;
    FSizingIndex = index;
    FSizingPos = line;
    // Keeps the distance between pointer and boundary, so the line does not jump: a press at 127
    // for a boundary at 129 stores 2, and a move to 150 puts the line at 152.
    FSizingOfs = line - pos.x();
    viewport()->update();
    return;
  }
  if (FOptions.testFlag(goRowSizing) && pos.x() < info.Horz.FixedBoundary &&
      pos.y() >= info.Vert.FixedBoundary && sizingAt(info.Vert, false, pos.y(), index, line)) {
    FGridState = gsRowSizing;
    FSizingIndex = index;
    FSizingPos = line;
    FSizingOfs = line - pos.y();
    viewport()->update();
    return;
  }

  const TGridCoord cell = MouseCoord(pos.x(), pos.y());
  if (cell.X < 0)
    return;
  if (cell.X >= FFixedCols && cell.Y >= FFixedRows) {
    if (FOptions.testFlag(goEditing)) {
      // A press on the cell that is already current opens the editor; on another cell it moves
      // there first.
      if (cell == FCurrent) {
        ShowEditor();
      } else {
        MoveCurrent(cell.X, cell.Y, true, true);
        UpdateEdit();
      }
      Click();
    } else {
      FGridState = gsSelecting;
      // The timer keeps the selection growing while the pointer rests outside the cells, when no
      // more mouse moves arrive.
      FTimer->start();
      if (e->modifiers().testFlag(Qt::ShiftModifier))
        MoveAnchor(cell);
      else
        MoveCurrent(cell.X, cell.Y, true, true);
    }
    return;
  }
  // Dragging a row header moves the row, dragging a column header the column. A press in the
  // corner where both are fixed matches neither branch.
  if (FOptions.testFlag(goRowMoving) && cell.X < FFixedCols && cell.Y >= FFixedRows) {
    FGridState = gsRowMoving;
    FMoveIndex = FMovePos = cell.Y;
  } else if (FOptions.testFlag(goColMoving) && cell.Y < FFixedRows && cell.X >= FFixedCols) {
    FGridState = gsColMoving;
    FMoveIndex = FMovePos = cell.X;
  } else {
    return;
  }
  FTimer->start();
  viewport()->update();
}

void TAbstractSelvarGrid::mouseDoubleClickEvent(QMouseEvent *e)
{
  if (e->button() != Qt::LeftButton) {
    QAbstractScrollArea::mouseDoubleClickEvent(e);
    return;
  }
  HideEdit();
  if (focusPolicy() & Qt::ClickFocus) {
    setFocus(Qt::MouseFocusReason);
    if (!IsActiveControl())
      return;
  }
  DblClick();
}

// The drop position of a row or column being moved follows the cell under the pointer.
void TAbstractSelvarGrid::UpdateMovePos(const QPoint &Pos)
{
  const TDrawInfo info = CalcDrawInfo();
  // A position without a cell gives -1, which is below the fixed count, so the last valid drop
  // position stays. The cell after the last full one is accepted, because it can be partly
  // visible.
  int target = -1;
  if (FGridState == gsColMoving) {
    target = AxisCoord(info.Horz, true, Pos.x());
    if (target < FFixedCols || target > info.Horz.LastFullVisibleCell + 1)
      return;
  } else {
    target = AxisCoord(info.Vert, false, Pos.y());
    if (target < FFixedRows || target > info.Vert.LastFullVisibleCell + 1)
      return;
  }
  if (target != FMovePos) {
    FMovePos = target;
    viewport()->update();
  }
}

void TAbstractSelvarGrid::mouseMoveEvent(QMouseEvent *e)
{
  const QPoint pos = e->position().toPoint();
  FMousePos = pos;
  const TDrawInfo info = CalcDrawInfo();
  switch (FGridState) {
  case gsColSizing:
  case gsRowSizing:
    FSizingPos = (FGridState == gsColSizing ? pos.x() : pos.y()) + FSizingOfs;
    viewport()->update();
    return;
  case gsSelecting: {
    const TGridCoord cell = MouseCoord(pos.x(), pos.y());
    // MouseCoord gives -1 off the cells, so such moves are ignored here and left to the timer.
    // Comparing with FAnchor avoids work while the pointer stays in one cell.
    if (cell.X >= FFixedCols && cell.Y >= FFixedRows && cell.X <= info.Horz.LastFullVisibleCell + 1 &&
        cell.Y <= info.Vert.LastFullVisibleCell && cell != FAnchor)
      MoveAnchor(cell);
    return;
  }
  case gsColMoving:
  case gsRowMoving:
    UpdateMovePos(pos);
    return;
  case gsNormal:
    break;
  }
  // Over a sizing boundary the split cursor shows.
  Qt::CursorShape shape = Qt::ArrowCursor;
  // Uses the same zone as the press handler, so the split cursor shows where a press on a boundary
  // would start sizing.
  auto nearBoundary = [this](const TAxisInfo &axis, bool horz, int p) {
    const int range = std::max(SizingZone, axis.EffectiveLineWidth);
    const int back = (range - axis.EffectiveLineWidth) / 2;
    int line = axis.FixedBoundary - axis.Offset;
    for (int i = axis.FirstGridCell; i < axis.GridCellCount; ++i) {
      line += Extent(horz, i);
      if (line > axis.GridBoundary)
        break;
      if (p >= line - back && p <= line - back + range)
        return true;
      line += axis.EffectiveLineWidth;
    }
    return false;
  };
  if (FOptions.testFlag(goColSizing) && pos.y() < info.Vert.FixedBoundary &&
      pos.x() >= info.Horz.FixedBoundary && nearBoundary(info.Horz, true, pos.x()))
    shape = Qt::SplitHCursor;
  else if (FOptions.testFlag(goRowSizing) && pos.x() < info.Horz.FixedBoundary &&
           pos.y() >= info.Vert.FixedBoundary && nearBoundary(info.Vert, false, pos.y()))
    shape = Qt::SplitVCursor;
  viewport()->setCursor(shape);
}

void TAbstractSelvarGrid::StopTimer()
{
  FTimer->stop();
}

void TAbstractSelvarGrid::mouseReleaseEvent(QMouseEvent *e)
{
  if (e->button() != Qt::LeftButton) {
    QAbstractScrollArea::mouseReleaseEvent(e);
    return;
  }
  const QPoint pos = e->position().toPoint();
  // The state is saved and cleared and the timer stopped before the results are applied, so no
  // timer tick acts on a drag that has ended.
  const TGridState state = FGridState;
  FGridState = gsNormal;
  StopTimer();
  switch (state) {
  case gsSelecting: {
    // mouseMoveEvent acts by FGridState, so selecting is switched on again for one last move that
    // takes the release position into account.
    FGridState = gsSelecting;
    QMouseEvent move(QEvent::MouseMove, e->position(), e->globalPosition(), Qt::NoButton, Qt::LeftButton,
                     e->modifiers());
    mouseMoveEvent(&move);
    FGridState = gsNormal;
    UpdateEdit();
    Click();
    break;
  }
  case gsColSizing:
  case gsRowSizing: {
    const bool horz = state == gsColSizing;
    FSizingPos = (horz ? pos.x() : pos.y()) + FSizingOfs;
    const TDrawInfo info = CalcDrawInfo();
    const TAxisInfo &axis = horz ? info.Horz : info.Vert;
    const int start = CellStart(axis, horz, FSizingIndex);
    // A cell no longer on screen has no start and gives 0, and sizes of 1 or less are ignored, so
    // dragging a boundary onto its own start changes nothing. Start 65 and a line at 152 give a
    // size of 87.
    const int size = start == INT_MAX ? 0 : FSizingPos - start;
    viewport()->update();
    if (size > 1) {
      if (horz)
        SetColWidths(FSizingIndex, size);
      else
        SetRowHeights(FSizingIndex, size);
    }
    UpdateEdit();
    break;
  }
  case gsColMoving:
  case gsRowMoving:
    viewport()->update();
    // UpdateMovePos also reads FGridState to choose the axis.
    FGridState = state;
    UpdateMovePos(pos);
    FGridState = gsNormal;
    if (FMovePos != FMoveIndex) {
      if (state == gsColMoving)
        MoveColumn(FMoveIndex, FMovePos);
      else
        MoveRow(FMoveIndex, FMovePos);
    }
    break;
  case gsNormal:
    break;
  }
}

void TAbstractSelvarGrid::TimerTick()
{
  const TDrawInfo info = CalcDrawInfo();
  // The timer brings no position of its own, so the last one seen by the mouse handlers is used.
  const QPoint pos = FMousePos;
  switch (FGridState) {
  case gsSelecting: {
    // The directions combine, so a pointer beyond a corner scrolls both ways at once.
    TGridScrollDirection direction;
    if (pos.x() < info.Horz.FixedBoundary)
      direction |= sdLeft;
    else if (pos.x() > info.Horz.FullVisBoundary)
      direction |= sdRight;
    if (pos.y() < info.Vert.FixedBoundary)
      direction |= sdUp;
    else if (pos.y() > info.Vert.FullVisBoundary)
      direction |= sdDown;
    if (direction)
      TimedScroll(direction);
    break;
  }
  case gsColMoving:
  case gsRowMoving: {
    // Past either edge the grid scrolls one cell towards the pointer, the drop position with it.
    const bool horz = FGridState == gsColMoving;
    const TAxisInfo &axis = horz ? info.Horz : info.Vert;
    const int p = horz ? pos.x() : pos.y();
    const int first = horz ? FTopLeft.X : FTopLeft.Y;
    const int maxCell = MaxTopLeftOf(axis, horz);
    int newFirst = first;
    if (p < axis.FixedBoundary && first > axis.FixedCellCount)
      newFirst = first - 1;
    else if (p >= axis.FullVisBoundary && first < maxCell)
      newFirst = first + 1;
    if (newFirst == first)
      break;
    if (horz)
      MoveTopLeft(newFirst, FTopLeft.Y);
    else
      MoveTopLeft(FTopLeft.X, newFirst);
    // The layout is worked out again after scrolling, since the last full cell may have changed.
    // The drop position goes to the cell at the edge the pointer is past.
    const TDrawInfo moved = CalcDrawInfo();
    const TAxisInfo &newAxis = horz ? moved.Horz : moved.Vert;
    FMovePos = newFirst < first ? newFirst : newAxis.LastFullVisibleCell;
    viewport()->update();
    break;
  }
  default:
    break;
  }
}

void TAbstractSelvarGrid::TimedScroll(TGridScrollDirection Direction)
{
  // Steps the anchor by one cell per tick and stops at the edges of the scrollable area. The
  // scrolling itself happens in MoveAnchor, which brings the new cell into view.
  TGridCoord newAnchor = FAnchor;
  if (Direction.testFlag(sdLeft) && FAnchor.X > FFixedCols)
    --newAnchor.X;
  if (Direction.testFlag(sdRight) && FAnchor.X < FColCount - 1)
    ++newAnchor.X;
  if (Direction.testFlag(sdUp) && FAnchor.Y > FFixedRows)
    --newAnchor.Y;
  if (Direction.testFlag(sdDown) && FAnchor.Y < FRowCount - 1)
    ++newAnchor.Y;
  if (newAnchor != FAnchor)
    MoveAnchor(newAnchor);
}

// ---------------------------------------------------------------------------------------------
// Moving rows and columns

namespace {

// The index an item has after the item at FromIndex moved to ToIndex.
int ShiftedIndex(int Index, int FromIndex, int ToIndex)
{
  // Moving 1 to 3 turns 2 into 1 and 3 into 2; moving 3 to 1 turns 1 into 2 and 2 into 3. Indexes
  // outside that range stay.
  if (Index == FromIndex)
    return ToIndex;
  if (FromIndex < ToIndex && Index > FromIndex && Index <= ToIndex)
    return Index - 1;
  if (FromIndex > ToIndex && Index >= ToIndex && Index < FromIndex)
    return Index + 1;
  return Index;
}

void MoveExtent(std::optional<std::vector<int>> &Extents, int FromIndex, int ToIndex)
{
  if (!Extents)
    return;
  // ToIndex is the final position, so it needs no correction after the erase: 10, 20, 30, 40 with
  // 1 moved to 3 becomes 10, 30, 40, 20.
  const int value = (*Extents)[FromIndex];
  Extents->erase(Extents->begin() + FromIndex);
  Extents->insert(Extents->begin() + ToIndex, value);
}

} // namespace

void TAbstractSelvarGrid::MoveColumn(int FromIndex, int ToIndex)
{
  if (FromIndex == ToIndex)
    return;
  if (FromIndex < 0 || FromIndex >= FColCount || ToIndex < 0 || ToIndex >= FColCount)
    IndexError();
  // Extents and indexes are shifted together, so the current cell, the anchor and an open edit
  // stay with their contents. FEditCell must move as well, or the pending value would be posted to
  // a different cell.
  MoveExtent(FColWidths, FromIndex, ToIndex);
  FCurrent.X = ShiftedIndex(FCurrent.X, FromIndex, ToIndex);
  FAnchor.X = ShiftedIndex(FAnchor.X, FromIndex, ToIndex);
  if (FEditCell.X >= 0)
    FEditCell.X = ShiftedIndex(FEditCell.X, FromIndex, ToIndex);
  InvalidateRect({std::min(FromIndex, ToIndex), 0, std::max(FromIndex, ToIndex), FRowCount - 1});
  ColumnMoved(FromIndex, ToIndex);
  if (FColWidths)
    ColWidthsChanged();
  // Needed even without explicit widths, when ColWidthsChanged was not called and the editor would
  // stay at the old place.
  UpdateEdit();
}

void TAbstractSelvarGrid::MoveRow(int FromIndex, int ToIndex)
{
  // Mirrors MoveColumn on the other axis, in the same order of steps.
  if (FromIndex == ToIndex)
    return;
  if (FromIndex < 0 || FromIndex >= FRowCount || ToIndex < 0 || ToIndex >= FRowCount)
    IndexError();
  MoveExtent(FRowHeights, FromIndex, ToIndex);
  FCurrent.Y = ShiftedIndex(FCurrent.Y, FromIndex, ToIndex);
  FAnchor.Y = ShiftedIndex(FAnchor.Y, FromIndex, ToIndex);
  if (FEditCell.Y >= 0)
    FEditCell.Y = ShiftedIndex(FEditCell.Y, FromIndex, ToIndex);
  InvalidateRect({0, std::min(FromIndex, ToIndex), FColCount - 1, std::max(FromIndex, ToIndex)});
  RowMoved(FromIndex, ToIndex);
  if (FRowHeights)
    RowHeightsChanged();
  UpdateEdit();
}

// ---------------------------------------------------------------------------------------------
// Painting

void TAbstractSelvarGrid::PaintLines(QPainter &Canvas, const TDrawInfo &Info, const QRect &Clip) const
{
  const bool anyLine = FOptions & (goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine);
  if (!anyLine || FGridLineWidth <= 0)
    return;
  const QColor fixedLine = Qt::black;
  // Lines are light gray, or a darker gray when the grid's own colour would make them invisible.
  const QColor gridLine =
      FColor == QColor(0xC0, 0xC0, 0xC0) ? QColor(0x80, 0x80, 0x80) : QColor(0xC0, 0xC0, 0xC0);
  // The cells of one axis on screen: index and start position, fixed ones first.
  struct TSpan {
    int Index;
    int Start;
    int Extent;
  };
  // Lists the cells of one part of an axis with their pixel positions, in the same way as CalcAxis
  // adds them up, so lines and cells meet without gaps.
  auto spans = [this](const TAxisInfo &axis, bool horz, bool fixed) {
    std::vector<TSpan> result;
    if (fixed) {
      int pos = 0;
      for (int i = 0; i < axis.FixedCellCount; ++i) {
        const int extent = Extent(horz, i);
        result.push_back({i, pos, extent});
        pos += extent + axis.EffectiveLineWidth;
      }
    } else {
      int pos = axis.FixedBoundary - axis.Offset;
      for (int i = axis.FirstGridCell; i < axis.GridCellCount && pos < axis.GridExtent; ++i) {
        const int extent = Extent(horz, i);
        result.push_back({i, pos, extent});
        pos += extent + axis.EffectiveLineWidth;
      }
    }
    return result;
  };
  const std::vector<TSpan> fixedCols = spans(Info.Horz, true, true);
  const std::vector<TSpan> gridCols = spans(Info.Horz, true, false);
  const std::vector<TSpan> fixedRows = spans(Info.Vert, false, true);
  const std::vector<TSpan> gridRows = spans(Info.Vert, false, false);
  auto area = [&](const std::vector<TSpan> &cols, const std::vector<TSpan> &rows, bool fixed, int x0, int x1,
                  int y0, int y1) {
    if (cols.empty() || rows.empty() || x0 >= x1 || y0 >= y1)
      return;
    const QRect bounds(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1));
    if (!bounds.intersects(Clip))
      return;
    const QColor areaColor = fixed ? FFixedColor : FColor;
    const bool vert = FOptions.testFlag(fixed ? goFixedVertLine : goVertLine);
    const bool horzLine = FOptions.testFlag(fixed ? goFixedHorzLine : goHorzLine);
    const QColor lineColor = fixed ? fixedLine : gridLine;
    const int vw = Info.Horz.EffectiveLineWidth;
    const int hw = Info.Vert.EffectiveLineWidth;
    // The room for a line exists whenever goVertLine or goHorzLine is set, fixed part included.
    // Where the part's own option is off, the strip is filled with the area colour, because an
    // unpainted strip would keep old pixels. Horizontal strips come second and win at the
    // crossings.
    for (const TSpan &c : cols)
      if (vw > 0)
        Canvas.fillRect(QRect(c.Start + c.Extent, y0, vw, y1 - y0), vert ? lineColor : areaColor);
    for (const TSpan &r : rows)
      if (hw > 0)
        Canvas.fillRect(QRect(x0, r.Start + r.Extent, x1 - x0, hw), horzLine ? lineColor : areaColor);
  };
  const int fixedRight = Info.Horz.FixedBoundary;
  const int fixedBottom = Info.Vert.FixedBoundary;
  const int gridRight = Info.Horz.GridBoundary;
  const int gridBottom = Info.Vert.GridBoundary;
  Canvas.save();
  // The four parts are clipped one by one: cells at the edge can reach past their part, and a
  // single column scrolled sideways even starts left of the fixed boundary.
  Canvas.setClipRect(QRect(0, 0, fixedRight, fixedBottom));
  area(fixedCols, fixedRows, true, 0, fixedRight, 0, fixedBottom);
  Canvas.setClipRect(QRect(fixedRight, 0, gridRight - fixedRight, fixedBottom));
  area(gridCols, fixedRows, true, fixedRight, gridRight, 0, fixedBottom);
  Canvas.setClipRect(QRect(0, fixedBottom, fixedRight, gridBottom - fixedBottom));
  area(fixedCols, gridRows, true, 0, fixedRight, fixedBottom, gridBottom);
  Canvas.setClipRect(QRect(fixedRight, fixedBottom, gridRight - fixedRight, gridBottom - fixedBottom));
  area(gridCols, gridRows, false, fixedRight, gridRight, fixedBottom, gridBottom);
  Canvas.restore();
}

void TAbstractSelvarGrid::PaintCells(QPainter &Canvas, const TDrawInfo &Info, const QRect &Clip)
{
  const bool active = IsActiveControl();
  const TGridRect selection = Selection();
  const bool editing = FOptions.testFlag(goEditing) && FEditorMode;
  const QColor highlight = palette().color(QPalette::Highlight);
  const QColor highlightText = palette().color(QPalette::HighlightedText);
  const QColor text = palette().color(QPalette::Text);
  const QFont gridFont = font();
  // Walks the visible cells of one axis and hands over index, position and extent. The callback
  // returns false to end the walk and true to go on, also when it skipped the cell.
  auto paintAxis = [this](const TAxisInfo &axis, bool horz, bool fixed, auto &&each) {
    int pos = fixed ? 0 : axis.FixedBoundary - axis.Offset;
    const int first = fixed ? 0 : axis.FirstGridCell;
    const int last = fixed ? axis.FixedCellCount : axis.GridCellCount;
    const int limit = fixed ? axis.FixedBoundary : axis.GridExtent;
    for (int i = first; i < last && pos < limit; ++i) {
      const int extent = Extent(horz, i);
      if (!each(i, pos, extent))
        break;
      pos += extent + axis.EffectiveLineWidth;
    }
  };
  for (const bool fixedRowArea : {true, false}) {
    paintAxis(Info.Vert, false, fixedRowArea, [&](int row, int y, int height) {
      if (y > Clip.bottom())
        return false;
      if (y + height <= Clip.top())
        return true;
      for (const bool fixedColArea : {true, false}) {
        const bool fixed = fixedRowArea || fixedColArea;
        Canvas.save();
        // Scrolled cells must not paint over the fixed columns, which happens when a single column
        // is shifted by its offset.
        if (fixedColArea)
          Canvas.setClipRect(QRect(0, 0, Info.Horz.FixedBoundary, Info.Vert.GridBoundary));
        else
          Canvas.setClipRect(QRect(Info.Horz.FixedBoundary, 0, Info.Horz.GridExtent, Info.Vert.GridBoundary));
        paintAxis(Info.Horz, true, fixedColArea, [&](int col, int x, int width) {
          if (x > Clip.right())
            return false;
          if (x + width <= Clip.left())
            return true;
          TGridDrawState state;
          if (fixed)
            state |= gdFixed;
          const bool focused = !fixed && active && col == FCurrent.X && row == FCurrent.Y;
          if (focused)
            state |= gdFocused;
          if (!fixed && selection.Contains(col, row))
            state |= gdSelected;
          // The editor lies over this cell, so it is not painted beneath it.
          if (focused && editing)
            return true;
          const QRect rect(x, y, width, height);
          Canvas.setFont(gridFont);
          // The focused cell keeps the plain colour inside a selection unless goDrawFocusSelected
          // or goRowSelect is set, which makes it stand out from the rest of the range.
          const bool highlighted =
              state.testFlag(gdSelected) && (!focused || FOptions & (goDrawFocusSelected | goRowSelect));
          const QColor brush = highlighted ? highlight : (fixed ? FFixedColor : FColor);
          Canvas.setPen(highlighted ? highlightText : text);
          // DrawCell starts with font, pen and brush set and the background filled; the save and
          // restore around the part undo what it changes.
          Canvas.setBrush(brush);
          Canvas.fillRect(rect, brush);
          DrawCell(Canvas, col, row, rect, state);
          return true;
        });
        Canvas.restore();
      }
      return true;
    });
  }
}

void TAbstractSelvarGrid::PaintDragLine(QPainter &Canvas, const TDrawInfo &Info) const
{
  QPen pen(Qt::black);
  pen.setStyle(Qt::DotLine);
  switch (FGridState) {
  case gsColSizing:
    Canvas.setPen(pen);
    Canvas.drawLine(FSizingPos, 0, FSizingPos, Info.Vert.GridBoundary);
    break;
  case gsRowSizing:
    Canvas.setPen(pen);
    Canvas.drawLine(0, FSizingPos, Info.Horz.GridBoundary, FSizingPos);
    break;
  case gsColMoving:
  case gsRowMoving: {
    // Dropping here would change nothing, so no marker is drawn.
    if (FMovePos == FMoveIndex)
      break;
    const bool horz = FGridState == gsColMoving;
    const TAxisInfo &axis = horz ? Info.Horz : Info.Vert;
    const int start = CellStart(axis, horz, FMovePos);
    if (start == INT_MAX)
      break;
    // The marker sits on the edge where the moved row or column will land.
    const int line = FMovePos < FMoveIndex ? start : start + Extent(horz, FMovePos);
    pen.setWidth(MoveMarkerWidth);
    pen.setCapStyle(Qt::FlatCap);
    Canvas.setPen(pen);
    if (horz)
      Canvas.drawLine(line, 0, line, Info.Vert.GridBoundary);
    else
      Canvas.drawLine(0, line, Info.Horz.GridBoundary, line);
    break;
  }
  default:
    break;
  }
}

// Works from the bottom up: lines, cells, the focus frame for row selection, the empty area, then
// the drag line on top. The layout is calculated once and shared by the steps.
void TAbstractSelvarGrid::paintEvent(QPaintEvent *e)
{
  QPainter canvas(viewport());
  const QRect clip = e->rect();
  canvas.setClipRect(clip);
  const TDrawInfo info = CalcDrawInfo();
  PaintLines(canvas, info, clip);
  PaintCells(canvas, info, clip);
  if (FOptions.testFlag(goRowSelect) && hasFocus()) {
    const QRect focusRect = BoxRect(Selection());
    if (!focusRect.isEmpty()) {
      QPen pen(palette().color(QPalette::Text));
      pen.setStyle(Qt::DotLine);
      canvas.setPen(pen);
      canvas.setBrush(Qt::NoBrush);
      // drawRect extends one pixel beyond the given size, so the frame is shrunk to stay on the
      // selected cells.
      canvas.drawRect(focusRect.adjusted(0, 0, -1, -1));
    }
  }
  const int right = info.Horz.GridBoundary;
  const int bottom = info.Vert.GridBoundary;
  // The space beyond the cells has to be filled here, as Qt does not clear it. The right strip
  // takes the full height, so the bottom strip ends at its left edge.
  if (right < viewport()->width())
    canvas.fillRect(QRect(right, 0, viewport()->width() - right, viewport()->height()), FColor);
  if (bottom < viewport()->height())
    canvas.fillRect(QRect(0, bottom, right, viewport()->height() - bottom), FColor);
  PaintDragLine(canvas, info);
}
