/*
 * Tests a grid widget and its columns, cell types and stored values by calling them directly,
 * sending them mouse and key events and inspecting what they paint. Most interactive tests build a
 * window fixture that supplies cell values from a map and logs the grid's callbacks, then show it
 * before sending input, because focus and painting depend on that. Painted text is checked by
 * rendering the viewport onto a recording paint device and hit-testing each text position back to
 * its cell, while colours are read from grabbed pixels. The logs fill up from the first paint on,
 * so tests clear them just before the step they measure.
 */
#include "components/ColumnGrid.h"
#include "foundation/StdContainers.h"
#include "platform/rtl/SysUtils.h"
#include "tests/components/GridTestSupport.h"
#include "tests/support/Printers.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <vector>

namespace {

using TCell = std::pair<int, int>;

// A paint device that records the texts drawn on it, with their positions.
class TTextRecorder : public QPaintDevice {
public:
  struct TText {
    QString Text;
    // Device coordinates of the text's base line start, with the painter's transform already
    // applied, so they can be compared with viewport positions.
    QPoint Pos;
  };

  explicit TTextRecorder(QSize size) : FSize(size), FEngine(this) {}
  QPaintEngine *paintEngine() const override { return &FEngine; }
  std::vector<TText> Texts;

protected:
  // QPainter queries these values before and while drawing. They describe a 32-bit, 96 dpi
  // surface, so font metrics on the recorder don't depend on the screen in use.
  int metric(PaintDeviceMetric metric) const override
  {
    switch (metric) {
    case PdmWidth:
      return FSize.width();
    case PdmHeight:
      return FSize.height();
    case PdmWidthMM:
      // Pixels to millimetres at 96 dpi: 25.4 / 96 written in integers as 254 / 960. A width of
      // 500 gives 127000 / 960 = 132.
      return FSize.width() * 254 / 960;
    case PdmHeightMM:
      return FSize.height() * 254 / 960;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
      return 96;
    case PdmDepth:
      return 32;
    case PdmNumColors:
      // The colour count of a 32-bit surface doesn't fit in an int, so the largest int stands in
      // for it.
      return INT_MAX;
    case PdmDevicePixelRatio:
      return 1;
    case PdmDevicePixelRatioScaled:
      // Qt reads this ratio as a fixed-point number. 1.0 times the scale is the scale itself,
      // which agrees with the plain ratio of 1 above.
      return int(devicePixelRatioFScale());
    }
    return 0;
  }

private:
  // A paint engine that keeps text and discards everything else. It reports all features as
  // supported, so QPainter passes text and transforms straight on instead of emulating them
  // through other drawing calls.
  class TEngine : public QPaintEngine {
  public:
    explicit TEngine(TTextRecorder *owner) : QPaintEngine(AllFeatures), FOwner(owner) {}
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    // Qt calls this when painter state has changed, with flags for the parts that did. The
    // transform is kept because text items arrive later without it.
    void updateState(const QPaintEngineState &state) override
    {
      if (state.state() & DirtyTransform)
        FTransform = state.transform();
    }
    // The shape and image overrides are empty on purpose: without them the base class could route
    // such drawing elsewhere, and only texts matter here.
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawPath(const QPainterPath &) override {}
    void drawRects(const QRectF *, int) override {}
    void drawLines(const QLineF *, int) override {}
    void drawPoints(const QPointF *, int) override {}
    void drawEllipse(const QRectF &) override {}
    void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override {}
    void drawTiledPixmap(const QRectF &, const QPixmap &, const QPointF &) override {}
    // The point comes in the painter's logical coordinates. If the painter is translated by (100,
    // 20), a text at (3, 12) is stored at (103, 32).
    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
      FOwner->Texts.push_back({item.text(), FTransform.map(p).toPoint()});
    }
    Type type() const override { return User; }

  private:
    TTextRecorder *FOwner;
    QTransform FTransform;
  };

  QSize FSize;
  // Mutable because paintEngine() is const but has to hand out a non-const pointer to this member.
  mutable TEngine FEngine;
};

// A cell type whose editor link and hint can be inspected from a test. Everything else keeps the
// behaviour of the base class.
class TTestCell : public TSelvarCell {
public:
  using TSelvarCell::TSelvarCell;
  // Creates the link on the first request and returns the same one afterwards. Before a grid has
  // been assigned there is nothing to attach it to, so the result stays null and a later call
  // tries again.
  TInplaceEditLink *GetLink() override
  {
    if (!FLink && Grid())
      FLink = new TTestLink(this, Grid());
    return FLink;
  }
  TEditDataType GetDataType() override { return FDataType; }
  void SetDataType(TEditDataType Value) override { FDataType = Value; }
  // With an empty prefix the hint is left as the caller passed it, so a cell opts in to hints by
  // setting HintPrefix.
  void GetHint(const QVariant &Value, QString &Hint) override
  {
    if (!HintPrefix.isEmpty())
      Hint = HintPrefix + Value.toString();
  }
  // Reads the link without creating it, which lets a test prove that no editor was requested for a
  // cell.
  TTestLink *Link() const { return FLink; }
  QString HintPrefix;

private:
  TTestLink *FLink = nullptr;
  TEditDataType FDataType = edString;
};

// Republishes inherited members so the tests can call them directly, without going through input
// events.
class TTestColumnGrid : public TSelvarGrid {
public:
  using TSelvarGrid::CanEditShow;
  using TSelvarGrid::GetEditData;
  using TSelvarGrid::MoveRow;
  using TSelvarGrid::SelectCell;
  using TSelvarGrid::SetEditData;
  using TSelvarGrid::TSelvarGrid;
};

// A window with a three-column grid whose values come from a map, and an edit after it.
struct TGridWindow {
  // Declared first because the initialisers below use its address as parent. Qt deletes both
  // children together with the window, so nothing here deletes them.
  QWidget Window;
  TTestColumnGrid *Grid = new TTestColumnGrid(&Window);
  QLineEdit *After = new QLineEdit(&Window);
  std::map<std::pair<int, int>, QVariant> Values;
  // Each value request from the grid in order, whether it comes from painting, hints or the
  // editor.
  std::vector<std::pair<int, int>> Asked;
  std::vector<std::pair<int, int>> Clicks;
  std::vector<TSelvarColumn *> TitleClicks;

  TGridWindow()
  {
    auto *layout = new QVBoxLayout(&Window);
    layout->addWidget(Grid);
    layout->addWidget(After);
    Window.resize(500, 300);
    // Drops the columns the grid starts with, so indexes 0 to 2 are exactly the three added below.
    Grid->Columns()->Clear();
    for (const char *caption : {"Code", "Name", "Limit"}) {
      TSelvarColumn *column = Grid->Columns()->Add();
      column->SetCaption(caption);
      // Sized in the grid's own font, so captions and short values fit whatever font the platform
      // picks.
      column->SetWidth(QFontMetrics(Grid->font()).horizontalAdvance(QString(12, 'W')));
    }
    // Without fixed columns, column 0 is an ordinary data column that can be selected and edited.
    Grid->SetFixedCols(0);
    // A cell missing from the map leaves data untouched, which is how tests get unassigned values.
    // The request is logged either way. The handlers capture this, so the fixture has to stay at
    // one address.
    Grid->OnGetEditData = [this](QObject *, int col, int row, QVariant &data) {
      Asked.emplace_back(col, row);
      auto it = Values.find({col, row});
      if (it != Values.end())
        data = it->second;
    };
    Grid->OnCellClick = [this](QObject *, int col, int row) { Clicks.emplace_back(col, row); };
    Grid->OnTitleClick = [this](QObject *, TSelvarColumn *column) { TitleClicks.push_back(column); };
  }
  // True only if the window became active and the grid really took the focus. Callers assert on it
  // because key input and the highlight of the selected cell rely on focus.
  bool Show()
  {
    if (!testsupport::showActive(&Window))
      return false;
    Grid->setFocus();
    return Grid->hasFocus();
  }
  // The texts painted in each cell, and the lines (base line positions) they take.
  std::map<std::pair<int, int>, QStringList> PaintedTexts()
  {
    // Same size as the viewport, so recorded positions can be passed to MouseCoord() unchanged.
    TTextRecorder recorder(Grid->viewport()->size());
    Grid->viewport()->render(&recorder);
    std::map<std::pair<int, int>, QStringList> cells;
    // Lines describes the latest paint only, so it must be read after the PaintedTexts() call it
    // belongs to.
    Lines.clear();
    for (const auto &text : recorder.Texts) {
      // Each text belongs to the cell under its base line start. One cell can receive several
      // entries, for instance one per wrapped line.
      const TGridCoord cell = Grid->MouseCoord(text.Pos.x(), text.Pos.y());
      cells[{cell.X, cell.Y}].append(text.Text);
      // A set, so pieces drawn side by side on one base line count as a single line.
      Lines[{cell.X, cell.Y}].insert(text.Pos.y());
    }
    return cells;
  }
  std::map<std::pair<int, int>, std::set<int>> Lines;
  // Viewport coordinates, so mouse events using this point must go to the viewport and not to the
  // grid itself.
  QPoint Center(int col, int row) const { return Grid->CellRect(col, row).center(); }
};

// Grabbing renders the widget anew, so the pixel shows its present state even if a repaint is
// still pending. The point is used directly as an image pixel, which fits a device pixel ratio of
// 1.
QRgb PixelAt(QWidget *w, const QPoint &p)
{
  return w->grab().toImage().pixel(p);
}

} // namespace

TEST(ColumnGrid, StartsWithOneColumnPerEngineColumn)
{
  TSelvarGrid grid;
  ASSERT_EQ(grid.Columns()->Count(), 5);
  EXPECT_EQ(grid.ColCount(), 5);
  EXPECT_TRUE(grid.VirtualView());
  for (int i = 0; i < 5; ++i) {
    const TSelvarColumn *column = grid.Columns()->GetItem(i);
    EXPECT_EQ(column->Width(), 64);
    EXPECT_EQ(column->Alignment(), taLeftJustify);
    EXPECT_EQ(column->Font(), grid.font());
    EXPECT_EQ(column->Index(), i);
  }
  // With no caption set, the display name falls back to the class name.
  EXPECT_EQ(grid.Columns()->GetItem(0)->DisplayName(), "TSelvarColumn");
  grid.Columns()->GetItem(0)->SetCaption("Code");
  EXPECT_EQ(grid.Columns()->GetItem(0)->DisplayName(), "Code");
  // Both sort images share one size, so switching the direction of a marker doesn't change the
  // space it takes.
  EXPECT_EQ(grid.SortImage(0).size(), grid.SortImage(1).size());
  // Valid indexes are 0 to 4; one past the end raises a list error instead of returning null.
  EXPECT_THROW(grid.Columns()->GetItem(5), EListError);
}

TEST(ColumnGrid, TranslatorReachesTheColumnCaptions)
{
  TSelvarGrid grid;
  grid.Columns()->GetItem(1)->SetCaption("Code");
  EXPECT_EQ(ui::ColumnCount(&grid), 5);
  EXPECT_EQ(ui::GetColumnCaption(&grid, 1), QString("Code"));
  EXPECT_TRUE(ui::SetColumnCaption(&grid, 1, "Kod"));
  EXPECT_EQ(grid.Columns()->GetItem(1)->Caption(), "Kod");
  // The caption helpers report a bad index through their result, false or nullopt, where GetItem()
  // would throw.
  EXPECT_FALSE(ui::SetColumnCaption(&grid, 5, "x"));
  EXPECT_EQ(ui::GetColumnCaption(&grid, -1), std::nullopt);
}

// The steps build on each other: each one starts from the columns and widths left by the one
// before.
TEST(ColumnGrid, ColumnsDriveTheEngineLayout)
{
  TSelvarGrid grid;
  TSelvarColumns &columns = *grid.Columns();
  columns.GetItem(2)->SetWidth(90);
  EXPECT_EQ(grid.ColWidths(2), 90);

  columns.Delete(4);
  EXPECT_EQ(grid.ColCount(), 4);
  columns.Add()->SetWidth(33);
  EXPECT_EQ(grid.ColCount(), 5);
  EXPECT_EQ(grid.ColWidths(4), 33);

  // While the lock is held nothing reaches the engine; the last Unlock copies everything.
  grid.Lock();
  columns.GetItem(0)->SetWidth(40);
  columns.Add();
  // The collection already holds six columns here, but the engine still shows the five it had when
  // the lock was taken.
  EXPECT_EQ(grid.ColCount(), 5);
  EXPECT_EQ(grid.ColWidths(0), 64);
  EXPECT_FALSE(grid.TryLock()) << "a held lock is not taken again";
  grid.Unlock();
  EXPECT_EQ(grid.ColCount(), 6);
  EXPECT_EQ(grid.ColWidths(0), 40);
  EXPECT_TRUE(grid.TryLock());
  // A successful TryLock() takes the lock, so it needs its own Unlock(); otherwise the changes
  // below would not reach the engine.
  grid.Unlock();

  // A width changed in the engine (mouse sizing, font scaling) ends in the column.
  grid.SetColWidths(1, 77);
  EXPECT_EQ(columns.GetItem(1)->Width(), 77);

  // Moving a column keeps its width with it.
  columns.GetItem(2)->SetIndex(0);
  // Column 2 had width 90 and columns 0 and 1 had 40 and 77. After the move the order of widths
  // starts 90, 40, 77.
  EXPECT_EQ(columns.GetItem(0)->Width(), 90);
  EXPECT_EQ(grid.ColWidths(0), 90);

  // The engine keeps one column.
  columns.Clear();
  EXPECT_EQ(columns.Count(), 0);
  EXPECT_EQ(grid.ColCount(), 1);

  // While loading, changes of columns wait for the end of the load.
  grid.BeginLoading();
  columns.Add()->SetWidth(50);
  columns.Add()->SetWidth(51);
  // The engine still has its single column, so index 1 reads the default width of 64 and not the
  // 51 waiting in the collection.
  EXPECT_EQ(grid.ColWidths(1), 64);
  grid.EndLoading();
  EXPECT_EQ(grid.ColCount(), 2);
  EXPECT_EQ(grid.ColWidths(1), 51);
}

// Covers a caption that needs more room, one that already fits, one that may wrap and an empty
// one. Only the first may change the width that was asked for.
TEST(ColumnGrid, AColumnIsAtLeastAsWideAsItsOneLineTitle)
{
  TSelvarGrid grid;
  TSelvarColumns &columns = *grid.Columns();
  const QString longCaption = QStringLiteral("Alternate Conversion Factor");
  const int needed = QFontMetrics(columns.GetItem(0)->Font()).horizontalAdvance(longCaption);
  struct TCase {
    QString Caption;
    bool Wrap;
    int Width;
    bool Widened;
  };
  const std::vector<TCase> cases{{longCaption, false, 64, true},
                                 {QStringLiteral("Id"), false, 90, false},
                                 {longCaption, true, 30, false},
                                 {QString(), false, 12, false}};
  for (int i = 0; i < int(cases.size()); ++i) {
    TSelvarColumn &column = *columns.GetItem(i);
    // Wrapping and width are set before the caption, so it is the caption change that has to widen
    // the column, and wrapping is already known by then.
    column.SetWrapTitle(cases[i].Wrap);
    column.SetWidth(cases[i].Width);
    column.SetCaption(cases[i].Caption);
    if (cases[i].Widened)
      EXPECT_GT(grid.ColWidths(i), needed) << i;
    else
      EXPECT_EQ(grid.ColWidths(i), cases[i].Width) << i;
  }
}

TEST(ColumnGrid, RowLimitSetsTheRowsAndTheColumnsLimits)
{
  TSelvarGrid grid;
  // The limit counts the title row: 2 means row 0 for titles and row 1 for data.
  grid.SetRowLimit(2);
  EXPECT_EQ(grid.RowLimit(), 2);
  EXPECT_EQ(grid.RowCount(), 2);
  EXPECT_EQ(grid.FixedRows(), 1);
  EXPECT_EQ(grid.Columns()->GetItem(3)->RowLimit(), 2);
  // Zero is treated differently by the two sides: the grid keeps one row and gives up its title
  // row, while the columns store 0. A column added later also receives 0, not the grid's 1.
  grid.SetRowLimit(0);
  EXPECT_EQ(grid.RowLimit(), 1);
  EXPECT_EQ(grid.FixedRows(), 0) << "the title row gives way";
  EXPECT_EQ(grid.Columns()->GetItem(3)->RowLimit(), 0) << "the columns take the value as given";
  EXPECT_EQ(grid.Columns()->Add()->RowLimit(), 0);
}

TEST(ColumnGrid, TitleRowAndOneDataRow)
{
  TGridWindow w;
  w.Grid->SetRowLimit(2);
  w.Values[{0, 1}] = "DR";
  w.Values[{1, 1}] = "Default Record";
  // A value for a title cell, put there to show that titles come from the captions and not from
  // the owner.
  w.Values[{0, 0}] = "never asked";
  ASSERT_TRUE(w.Show());
  // Showing the window may already have painted and asked for values; only the requests of the
  // next paint are to be checked.
  w.Asked.clear();
  const auto texts = w.PaintedTexts();
  // Without this the loop below would pass on an empty log.
  ASSERT_FALSE(w.Asked.empty());
  for (const auto &[col, row] : w.Asked)
    EXPECT_EQ(row, 1) << "column " << col;
  EXPECT_EQ(texts.at(TCell(0, 0)), QStringList{"Code"});
  EXPECT_EQ(texts.at(TCell(1, 0)), QStringList{"Name"});
  EXPECT_EQ(texts.at(TCell(2, 0)), QStringList{"Limit"});
  EXPECT_EQ(texts.at(TCell(0, 1)), QStringList{"DR"});
  EXPECT_EQ(texts.at(TCell(1, 1)), QStringList{"Default Record"});
  EXPECT_EQ(texts.count(TCell(2, 1)), 0u) << "an unassigned value paints nothing";
  for (const auto &[cell, painted] : texts)
    EXPECT_LT(cell.second, 2) << "no row after the last data row";
  EXPECT_EQ(w.Grid->GetEditData(1, 0), QVariant(QStringLiteral("Name")));
}

TEST(ColumnGrid, ValueTexts)
{
  struct TCase {
    QVariant Value;
    QString Text;
  };
  // Currency values are integers with four decimals: 123456789 reads 12345.6789 and -25000 reads
  // -2.5, with trailing zeros dropped. A double shows 15 significant digits, a date-time only its
  // date, and null, byte array and invalid date values give an empty text.
  const TCase cases[] = {
      {QVariant(true), "True"},
      {QVariant(false), "False"},
      {QVariant(), ""},
      {QVariant::fromValue(nullptr), ""},
      {QVariant(QByteArray("bytes")), ""},
      {QVariant(42), "42"},
      {QVariant(short(-7)), "-7"},
      {QVariant::fromValue<unsigned char>(200), "200"},
      {QVariant(qint64(1234567890123)), "1234567890123"},
      {QVariant(1.0 / 3), "0.333333333333333"},
      {QVariant(2.5), "2.5"},
      {QVariant(QStringLiteral("Text & more")), "Text & more"},
      {QVariant(QDate(2026, 12, 31)), "12/31/2026"},
      {QVariant(QDateTime(QDate(2026, 1, 2), QTime(13, 45))), "1/2/2026"},
      {QVariant(QDate()), ""},
      {QVariant::fromValue(TCurrencyValue{123456789}), "12345.6789"},
      {QVariant::fromValue(TCurrencyValue{-25000}), "-2.5"},
  };
  for (const TCase &c : cases)
    EXPECT_EQ(CellValueText(c.Value), c.Text) << c.Value.typeName();

  FormatSettings.DecimalSeparator = u',';
  EXPECT_EQ(CellValueText(QVariant(2.5)), "2,5");
  // The settings are global, so they are put back for the tests that follow. The check above is an
  // EXPECT, so this line runs even when it fails.
  FormatSettings = TFormatSettings();
}

TEST(ColumnGrid, ValuesPaintByType)
{
  TGridWindow w;
  // One title row plus five data rows, one for each value type in column 0.
  w.Grid->SetRowLimit(6);
  w.Values[{0, 1}] = true;
  w.Values[{0, 2}] = false;
  w.Values[{0, 3}] = QVariant::fromValue(nullptr);
  w.Values[{0, 4}] = 1.0 / 3;
  w.Values[{0, 5}] = QDate(2026, 12, 31);
  w.Values[{1, 1}] = QStringLiteral("two\nlines");
  ASSERT_TRUE(w.Show());
  auto texts = w.PaintedTexts();
  EXPECT_EQ(texts[TCell(0, 1)], QStringList{"True"});
  EXPECT_EQ(texts[TCell(0, 2)], QStringList{"False"});
  EXPECT_EQ(texts.count(TCell(0, 3)), 0u);
  EXPECT_EQ(texts[TCell(0, 4)], QStringList{"0.333333333333333"});
  EXPECT_EQ(texts[TCell(0, 5)], QStringList{"12/31/2026"});
  EXPECT_EQ(texts[TCell(1, 1)].value(0), "two") << "a line break starts a new line";

  // A text wider than its cell ends in an ellipsis.
  w.Values[{2, 1}] = QString(200, 'W');
  texts = w.PaintedTexts();
  // Exactly one piece is expected: the text is shortened on a single line, not wrapped into the
  // next.
  ASSERT_EQ(texts[TCell(2, 1)].size(), 1);
  EXPECT_TRUE(texts[TCell(2, 1)][0].endsWith(QChar(0x2026)));
  EXPECT_LT(texts[TCell(2, 1)][0].size(), 200);
}

TEST(ColumnGrid, TitleClickWithoutTitleButtonIsACellClickOnRowZero)
{
  TGridWindow w;
  ASSERT_TRUE(w.Show());
  QWidget *vp = w.Grid->viewport();
  QTest::mouseClick(vp, Qt::LeftButton, {}, w.Center(1, 0));
  ASSERT_EQ(w.Clicks.size(), 1u);
  EXPECT_EQ(w.Clicks[0], std::make_pair(1, 0));
  EXPECT_TRUE(w.TitleClicks.empty());

  // A click on a data cell, and a press and release on different cells.
  QTest::mouseClick(vp, Qt::LeftButton, {}, w.Center(2, 3));
  QTest::mousePress(vp, Qt::LeftButton, {}, w.Center(0, 2));
  QTest::mouseRelease(vp, Qt::LeftButton, {}, w.Center(1, 2));
  // One click from the title and one from cell (2, 3). The press on (0, 2) released over (1, 2)
  // adds none.
  ASSERT_EQ(w.Clicks.size(), 2u);
  EXPECT_EQ(w.Clicks[1], std::make_pair(2, 3));

  // The right button clicks nothing.
  QTest::mouseClick(vp, Qt::RightButton, {}, w.Center(2, 3));
  EXPECT_EQ(w.Clicks.size(), 2u);
}

// Feeds in press, release, double click and release by hand. The first pair is the click; the
// second release must not be reported as another one.
TEST(ColumnGrid, ADoubleClickClicksOnce)
{
  TGridWindow w;
  int doubleClicks = 0;
  w.Grid->OnDblClick = [&](QObject *) { ++doubleClicks; };
  ASSERT_TRUE(w.Show());
  // The events of a double click as the window system delivers them.
  QWidget *vp = w.Grid->viewport();
  const QPointF pos = w.Center(1, 2);
  const QPointF global = vp->mapToGlobal(pos);
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                            QEvent::MouseButtonRelease}) {
    // A mouse event carries the buttons still held, so Left is set for both kinds of press and
    // none for a release.
    const bool down = type != QEvent::MouseButtonRelease;
    QMouseEvent event(type, pos, global, Qt::LeftButton, down ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(vp, &event);
  }
  EXPECT_EQ(doubleClicks, 1);
  EXPECT_EQ(w.Clicks, (std::vector<std::pair<int, int>>{{1, 2}}));
}

TEST(ColumnGrid, MovesAndScrollsAreReported)
{
  TGridWindow w;
  TTestCell cell(&w.Window);
  // Cells without a cell type can't be selected, so each column needs one before the keys can move
  // the selection.
  for (int i = 0; i < 3; ++i)
    w.Grid->Columns()->GetItem(i)->SetDefaultCell(&cell);
  w.Grid->SetRowLimit(100);
  std::vector<std::pair<int, int>> selected;
  std::vector<std::pair<int, int>> rowMoves;
  int scrolls = 0;
  w.Grid->OnSelectedCell = [&](QObject *, int col, int row) { selected.emplace_back(col, row); };
  w.Grid->OnRowMoved = [&](QObject *, int from, int to) { rowMoves.emplace_back(from, to); };
  w.Grid->OnTopLeftChanged = [&](QObject *) { ++scrolls; };
  ASSERT_TRUE(w.Show());
  QTest::keyClick(w.Grid, Qt::Key_Right);
  EXPECT_EQ(selected, (std::vector<std::pair<int, int>>{{1, 1}}));
  EXPECT_EQ(scrolls, 0);
  QTest::keyClick(w.Grid, Qt::Key_End, Qt::ControlModifier);
  // With a limit of 100, rows run from 0 to 99, so Ctrl+End lands on the last column of row 99.
  EXPECT_EQ(selected.back(), std::make_pair(2, 99));
  EXPECT_GT(scrolls, 0);
  w.Grid->MoveRow(3, 5);
  EXPECT_EQ(rowMoves, (std::vector<std::pair<int, int>>{{3, 5}}));
}

TEST(ColumnGrid, TitleButtonsArePressedWhileThePointerStaysOnThem)
{
  TGridWindow w;
  TSelvarColumn *name = w.Grid->Columns()->GetItem(1);
  name->SetTitleButton(true);
  ASSERT_TRUE(w.Show());
  QWidget *vp = w.Grid->viewport();
  const QRect title = w.Grid->CellRect(1, 0);
  const QPalette palette = w.Grid->palette();
  const QPoint corner = title.topLeft();

  // The top left pixel tells the state of the button: the frame is light there when raised and
  // dark when sunken.
  EXPECT_EQ(PixelAt(vp, corner), palette.color(QPalette::Light).rgb()) << "raised";
  QTest::mousePress(vp, Qt::LeftButton, {}, title.center());
  EXPECT_TRUE(w.Grid->TitlePressed());
  EXPECT_EQ(PixelAt(vp, corner), palette.color(QPalette::Shadow).rgb()) << "sunken";
  QTest::mouseMove(vp, w.Center(1, 2));
  // Leaving the button releases it visually but doesn't end the press: moving back with the button
  // still held sinks it again.
  EXPECT_FALSE(w.Grid->TitlePressed());
  QTest::mouseMove(vp, title.center());
  EXPECT_TRUE(w.Grid->TitlePressed());
  // Off the button again, released elsewhere: no event, the title drawn raised.
  QTest::mouseMove(vp, w.Center(2, 0));
  QTest::mouseRelease(vp, Qt::LeftButton, {}, w.Center(2, 0));
  EXPECT_TRUE(w.TitleClicks.empty());
  EXPECT_TRUE(w.Clicks.empty());
  EXPECT_FALSE(w.Grid->TitlePressed());
  EXPECT_EQ(PixelAt(vp, corner), palette.color(QPalette::Light).rgb());

  QTest::mouseClick(vp, Qt::LeftButton, {}, title.center());
  // Press and release on the same title button give one title click. The earlier drag off the
  // button left the list empty.
  ASSERT_EQ(w.TitleClicks.size(), 1u);
  EXPECT_EQ(w.TitleClicks[0], name);
  EXPECT_TRUE(w.Clicks.empty()) << "a title button is no cell click";
  EXPECT_FALSE(w.Grid->TitlePressed());
}

TEST(ColumnGrid, ADraggedColumnWidthEndsInTheColumn)
{
  TGridWindow w;
  w.Grid->SetOptions(w.Grid->Options() | goColSizing);
  ASSERT_TRUE(w.Show());
  QWidget *vp = w.Grid->viewport();
  const QRect title = w.Grid->CellRect(1, 0);
  const int grow = QFontMetrics(w.Grid->font()).horizontalAdvance("WWW");
  // One pixel past the right end of column 1, which is where its sizing zone is hit. The press
  // therefore resizes column 1 although the point is outside its title rectangle.
  const QPoint edge(title.right() + 1, title.center().y());
  QTest::mousePress(vp, Qt::LeftButton, {}, edge);
  QTest::mouseMove(vp, edge + QPoint(grow, 0));
  QTest::mouseRelease(vp, Qt::LeftButton, {}, edge + QPoint(grow, 0));
  EXPECT_EQ(w.Grid->Columns()->GetItem(1)->Width(), title.width() + grow);
  EXPECT_EQ(w.Grid->ColWidths(1), title.width() + grow);
  EXPECT_TRUE(w.Clicks.empty()) << "a press on a sizing zone is no click";
}

TEST(ColumnGrid, ADraggedColumnMovesTheColumnObject)
{
  TGridWindow w;
  w.Grid->SetOptions(w.Grid->Options() | goColMoving);
  std::vector<std::pair<int, int>> moves;
  w.Grid->OnColumnMoved = [&](QObject *, int from, int to) { moves.emplace_back(from, to); };
  TSelvarColumn *code = w.Grid->Columns()->GetItem(0);
  // Makes this width differ from the others; with equal widths the check further down would pass
  // even if the width had stayed behind.
  code->SetWidth(code->Width() / 2);
  ASSERT_TRUE(w.Show());
  QWidget *vp = w.Grid->viewport();
  QTest::mousePress(vp, Qt::LeftButton, {}, w.Center(0, 0));
  QTest::mouseMove(vp, w.Center(2, 0));
  QTest::mouseRelease(vp, Qt::LeftButton, {}, w.Center(2, 0));
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0], std::make_pair(0, 2));
  // Dragging column 0 onto column 2 turns Code, Name, Limit into Name, Limit, Code. The same
  // column object is moved, so pointers held by callers remain valid.
  EXPECT_EQ(w.Grid->Columns()->GetItem(2), code);
  EXPECT_EQ(w.Grid->Columns()->GetItem(0)->Caption(), "Name");
  EXPECT_EQ(w.Grid->ColWidths(2), code->Width());
  EXPECT_TRUE(w.Clicks.empty());
}

TEST(ColumnGrid, CellTypesDecideSelectionAndEditing)
{
  TGridWindow w;
  TTestCell editable(&w.Window);
  TTestCell locked(&w.Window);
  locked.SetCanModify(false);
  TTestCell unselectable(&w.Window);
  unselectable.SetCanSelect(false);
  TSelvarColumns &columns = *w.Grid->Columns();
  columns.GetItem(0)->SetDefaultCell(&editable);
  columns.GetItem(1)->SetDefaultCell(&locked);
  EXPECT_EQ(editable.Grid(), w.Grid) << "naming a cell type hands it the grid";

  EXPECT_EQ(w.Grid->GetCell(0, 3), &editable);
  EXPECT_EQ(w.Grid->GetCell(2, 3), nullptr) << "a column without cell type";
  EXPECT_EQ(w.Grid->GetCell(3, 1), nullptr) << "a column out of range";
  EXPECT_EQ(w.Grid->GetCell(-1, 1), nullptr);
  // A column out of range gives null, but a negative row within a valid column raises a list
  // error. The try block is used so the message can be checked too.
  try {
    w.Grid->GetCell(0, -1);
    ADD_FAILURE() << "no list error";
  } catch (const EListError &e) {
    EXPECT_EQ(e.Message(), "List index out of bounds (%d)");
  }

  EXPECT_TRUE(w.Grid->SelectCell(0, 1));
  // Being locked against changes doesn't stop a cell from being selected; the two settings are
  // independent.
  EXPECT_TRUE(w.Grid->SelectCell(1, 1));
  EXPECT_FALSE(w.Grid->SelectCell(2, 1)) << "no cell type, not selectable";
  columns.GetItem(2)->SetDefaultCell(&unselectable);
  EXPECT_FALSE(w.Grid->SelectCell(2, 1));
  std::vector<std::pair<int, int>> asked;
  // The handler receives the verdict of the cell type in canSelect and may overturn it in either
  // direction.
  w.Grid->OnSelectCell = [&](QObject *, int col, int row, bool &canSelect) {
    asked.emplace_back(col, row);
    if (col == 2)
      canSelect = true;
  };
  EXPECT_TRUE(w.Grid->SelectCell(2, 1)) << "OnSelectCell has the last word";
  EXPECT_EQ(asked.back(), std::make_pair(2, 1));

  // Tab stops only on selectable cells.
  w.Grid->OnSelectCell = [](QObject *, int col, int, bool &canSelect) { canSelect = canSelect && col != 1; };
  w.Grid->SetOptions(w.Grid->Options() | goTabs);
  ASSERT_TRUE(w.Show());
  w.Grid->SetCol(0);
  w.Grid->SetRow(1);
  // From (0, 1), column 1 is refused by the handler and column 2 by its cell type, so Tab wraps to
  // column 0 of the next row.
  QTest::keyClick(w.Grid, Qt::Key_Tab);
  EXPECT_EQ(w.Grid->Col(), 0);
  EXPECT_EQ(w.Grid->Row(), 2);

  // The editor opens only over a cell type that may modify.
  std::vector<std::pair<int, int>> edits;
  w.Grid->OnCellEdit = [&](QObject *, int col, int row) { edits.emplace_back(col, row); };
  w.Grid->SetOptions(w.Grid->Options() | goEditing);
  w.Grid->SetEditorMode(true);
  ASSERT_EQ(edits.size(), 1u);
  EXPECT_EQ(edits[0], std::make_pair(0, 2));
  EXPECT_TRUE(w.Grid->EditorMode());
  ASSERT_NE(editable.Link(), nullptr);
  EXPECT_TRUE(editable.Link()->LineEdit()->isVisible());

  w.Grid->SetEditorMode(false);
  // The handler still refuses column 1, so it has to go before the selection can move onto the
  // locked cell.
  w.Grid->OnSelectCell = nullptr;
  w.Grid->SetCol(1);
  w.Grid->SetEditorMode(true);
  EXPECT_EQ(edits.size(), 2u) << "OnCellEdit fires before the grid decides";
  EXPECT_FALSE(w.Grid->CanEditShow()) << "the cell type may not modify";
  EXPECT_FALSE(w.Grid->EditorMode());
  // A refused edit doesn't even create the editor link.
  EXPECT_EQ(locked.Link(), nullptr);
}

TEST(ColumnGrid, EditedValuesGoToTheOwner)
{
  TGridWindow w;
  TTestCell cell(&w.Window);
  w.Grid->Columns()->GetItem(1)->SetDefaultCell(&cell);
  w.Grid->SetOptions(w.Grid->Options() | goEditing);
  w.Values[{1, 1}] = QStringLiteral("Main");
  std::vector<std::tuple<int, int, QVariant>> posted;
  w.Grid->OnSetEditData = [&](QObject *, int col, int row, const QVariant &value) {
    posted.emplace_back(col, row, value);
  };
  ASSERT_TRUE(w.Show());
  w.Grid->SetCol(1);
  w.Grid->SetEditorMode(true);
  QLineEdit *editor = cell.Link()->LineEdit();
  EXPECT_EQ(editor->text(), "Main") << "the editor loads the owner's value";
  // Changing the text is enough to post the value; the editor isn't closed first.
  editor->setText(QStringLiteral("Branch"));
  // Fatal on purpose, since back() must not be called on an empty vector.
  ASSERT_FALSE(posted.empty());
  EXPECT_EQ(posted.back(), std::make_tuple(1, 1, QVariant(QStringLiteral("Branch"))));
}

TEST(ColumnGrid, CellAttributesComeFromTheCellTypeAndTheOwner)
{
  TGridWindow w;
  TTestCell cell(&w.Window);
  cell.SetColor(Qt::yellow);
  cell.SetHighlightColor(Qt::darkBlue);
  TSelvarColumns &columns = *w.Grid->Columns();
  columns.GetItem(0)->SetDefaultCell(&cell);
  columns.GetItem(1)->SetDefaultCell(&cell);
  std::set<QObject *> senders;
  // The cell type serves as sender and its colours are the starting point, which the handler may
  // change per cell. Here it overrides just (1, 2).
  w.Grid->OnGetCellAttributes = [&](QObject *sender, int col, int row, TCellAttributes &attributes,
                                    bool drawn) {
    senders.insert(sender);
    EXPECT_TRUE(drawn);
    if (col == 1 && row == 2)
      attributes.Color = Qt::red;
  };
  ASSERT_TRUE(w.Show());
  QWidget *vp = w.Grid->viewport();
  // One pixel in from the corner hits the cell's background and keeps clear of the centred area
  // where text may lie.
  auto inside = [&](int col, int row) { return w.Grid->CellRect(col, row).topLeft() + QPoint(1, 1); };
  const QImage image = vp->grab().toImage();
  EXPECT_EQ(image.pixelColor(inside(0, 1)), QColor(Qt::darkBlue)) << "the focused selected cell";
  EXPECT_EQ(image.pixelColor(inside(0, 2)), QColor(Qt::yellow));
  EXPECT_EQ(image.pixelColor(inside(1, 2)), QColor(Qt::red));
  EXPECT_EQ(image.pixelColor(inside(2, 2)), w.Grid->Color()) << "no cell type: the grid's colour";
  // Column 2 was painted as well but has no cell type, so it raised no attribute event.
  EXPECT_EQ(senders, std::set<QObject *>{&cell});

  // A changed colour of the cell type repaints the grid.
  cell.SetColor(Qt::green);
  EXPECT_EQ(PixelAt(vp, inside(0, 2)), QColor(Qt::green).rgb());
}

TEST(ColumnGrid, HintAndCursorOfTheCellTypeUnderThePointer)
{
  TGridWindow w;
  TTestCell cell(&w.Window);
  cell.HintPrefix = "Value: ";
  cell.SetCursor(-21);
  w.Grid->Columns()->GetItem(1)->SetDefaultCell(&cell);
  w.Values[{1, 2}] = QStringLiteral("B");
  w.Grid->setToolTip("set by the dialog");
  ASSERT_TRUE(w.Show());
  QWidget *vp = w.Grid->viewport();
  // Lets pending paints run now, so their value requests fall before the log is cleared and not
  // into the single request expected from the hint.
  QCoreApplication::processEvents();
  w.Asked.clear();
  QTest::mouseMove(vp, w.Center(1, 2));
  EXPECT_EQ(w.Grid->toolTip(), "Value: B");
  EXPECT_EQ(vp->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_EQ(w.Asked, (std::vector<std::pair<int, int>>{{1, 2}}));
  QTest::mouseMove(vp, w.Center(0, 2));
  EXPECT_EQ(vp->cursor().shape(), Qt::ArrowCursor);
  // The cursor goes back to the arrow over a column without cell type, but the tooltip stays at
  // the last hint.
  EXPECT_EQ(w.Grid->toolTip(), "Value: B") << "cells without cell type leave the hint";
}

TEST(ColumnGrid, CustomDrawingLeavesEveryCellToTheOwner)
{
  TGridWindow w;
  w.Grid->SetRowLimit(3);
  w.Values[{0, 1}] = QStringLiteral("hidden");
  std::set<std::pair<int, int>> drawn;
  w.Grid->OnDrawCell = [&](QObject *, QPainter &canvas, int col, int row, const QRect &rect, TGridDrawState) {
    drawn.insert({col, row});
    canvas.drawText(rect, QStringLiteral("own"));
  };
  ASSERT_TRUE(w.Show());
  // Assigning the handler alone changes nothing; the grid draws the cells until custom drawing is
  // switched on.
  EXPECT_NE(w.PaintedTexts()[TCell(0, 1)], QStringList{"own"}) << "only with CustomDrawing";
  w.Grid->SetCustomDrawing(true);
  w.Asked.clear();
  drawn.clear();
  const auto texts = w.PaintedTexts();
  EXPECT_EQ(texts.at(TCell(0, 0)), QStringList{"own"});
  EXPECT_EQ(texts.at(TCell(0, 1)), QStringList{"own"});
  EXPECT_TRUE(w.Asked.empty());
  // Three columns times three rows: the title row is handed to the owner too, and no values are
  // requested for any cell.
  EXPECT_EQ(drawn.size(), 9u);
}

TEST(ColumnGrid, SortMarkerAndWrappedTitles)
{
  TGridWindow w;
  TSelvarColumn *code = w.Grid->Columns()->GetItem(0);
  // A white title background makes sure the grey counted below isn't the background itself.
  w.Grid->SetFixedColor(Qt::white);
  ASSERT_TRUE(w.Show());
  QWidget *vp = w.Grid->viewport();
  const QRect title = w.Grid->CellRect(0, 0);
  const QPixmap &image = w.Grid->SortImage(0);
  // Where the marker is expected: two pixels from the right end of the title and centred
  // vertically. For a title at top 0 with height 20 and an image of height 8, its top is (0 + 20 -
  // 8) / 2 = 6.
  const QRect marker(title.left() + title.width() - image.width() - 2,
                     (2 * title.top() + title.height() - image.height()) / 2, image.width(), image.height());
  auto greyPixels = [&] {
    const QImage grabbed = vp->grab().toImage();
    int count = 0;
    for (int x = marker.left(); x <= marker.right(); ++x)
      for (int y = marker.top(); y <= marker.bottom(); ++y)
        count += grabbed.pixelColor(x, y) == QColor(128, 128, 128);
    return count;
  };
  EXPECT_EQ(greyPixels(), 0);
  code->SetSortMarker(smDown);
  EXPECT_GT(greyPixels(), 0);
  code->SetSortMarker(smNone);
  EXPECT_EQ(greyPixels(), 0);

  code->SetCaption("Patron Type Code");
  code->SetWidth(QFontMetrics(w.Grid->font()).horizontalAdvance("Patron Type"));
  // Room for three lines, so the wrapped caption isn't cut off before its second line is drawn.
  w.Grid->SetRowHeights(0, 3 * QFontMetrics(w.Grid->font()).height());
  EXPECT_EQ(w.PaintedTexts()[TCell(0, 0)], QStringList{"Patron Type Code"});
  EXPECT_EQ(w.Lines[TCell(0, 0)].size(), 1u) << "one line, clipped";
  code->SetWrapTitle(true);
  // Wrapping may split the caption into several pieces; joining them and collapsing spaces makes
  // the check independent of where the breaks fall.
  EXPECT_EQ(w.PaintedTexts()[TCell(0, 0)].join(' ').simplified(), "Patron Type Code");
  EXPECT_GE(w.Lines[TCell(0, 0)].size(), 2u) << "drawn over several lines";
}

TEST(ColumnGrid, FontChangeReachesTheColumns)
{
  TSelvarGrid grid;
  QFont font = grid.font();
  font.setPointSize(font.pointSize() + 6);
  grid.setFont(font);
  EXPECT_EQ(grid.Columns()->GetItem(2)->Font(), font);
  EXPECT_GT(grid.Columns()->GetItem(2)->Width(), 64) << "the widths scale with the font";
  EXPECT_EQ(grid.Columns()->GetItem(2)->Width(), grid.ColWidths(2));

  QFont other = font;
  other.setItalic(true);
  grid.BeginLoading();
  grid.setFont(other);
  EXPECT_EQ(grid.Columns()->GetItem(2)->Font(), font) << "not while loading";
  grid.EndLoading();
  // The font set during the load was not passed on, so the columns are brought up to date
  // explicitly.
  grid.ApplyFontToColumns();
  EXPECT_EQ(grid.Columns()->GetItem(2)->Font(), other);
}

TEST(ColumnGrid, AssigningAColumn)
{
  TSelvarGrid grid;
  TTestCell a, b;
  TSelvarColumn *source = grid.Columns()->GetItem(0);
  source->SetCaption("Source");
  source->SetWidth(120);
  source->SetAlignment(taCenter);
  source->SetDefaultCell(&a);
  // Gives row 3 its own cell type, while the other rows keep using the default one.
  source->Cells().Put(3, &b);
  source->SetRowLimit(9);
  source->SetSortMarker(smUp);
  source->SetTitleButton(true);
  source->SetWrapTitle(true);

  TSelvarColumn *target = grid.Columns()->GetItem(1);
  target->Assign(*source);
  EXPECT_EQ(target->Caption(), "Source");
  EXPECT_EQ(target->Width(), 120);
  EXPECT_EQ(grid.ColWidths(1), 120);
  EXPECT_EQ(target->Alignment(), taCenter);
  EXPECT_EQ(target->RowLimit(), 9);
  // Row 2 has no entry of its own and so resolves to the copied default; row 3 finds its own
  // copied entry.
  EXPECT_EQ(target->GetCell(2), &a);
  EXPECT_EQ(target->GetCell(3), &b) << "the per-row cell types are copied";
  // Assign() carries over content and layout but not the sort marker, title button or wrapping,
  // which keep the target's own values.
  EXPECT_EQ(target->SortMarker(), smNone);
  EXPECT_FALSE(target->TitleButton());
  EXPECT_FALSE(target->WrapTitle());
}

class TTestPersistentGrid : public TPersistentGrid {
public:
  using TPersistentGrid::GetEditData;
  using TPersistentGrid::TPersistentGrid;
};

TEST(ColumnGrid, PersistentGridKeepsItsValues)
{
  QWidget window;
  auto *layout = new QVBoxLayout(&window);
  auto *persistent = new TTestPersistentGrid(&window);
  layout->addWidget(persistent);
  TPersistentGrid &grid = *persistent;
  EXPECT_EQ(grid.Data().GetColCount(), 5);
  EXPECT_EQ(grid.Data().GetRowCount(), 5);
  // The row limit sizes the value matrix as well, with the title row counted in.
  grid.SetRowLimit(3);
  EXPECT_EQ(grid.Data().GetRowCount(), 3);
  grid.Columns()->GetItem(1)->SetCaption("Name");
  grid.Columns()->Add();
  EXPECT_EQ(grid.Data().GetColCount(), 6);
  EXPECT_EQ(persistent->GetEditData(1, 0), QVariant(QStringLiteral("Name"))) << "titles are the captions";
  EXPECT_FALSE(persistent->GetEditData(1, 7).isValid()) << "out of the matrix";

  TTestCell cell;
  grid.Columns()->GetItem(1)->SetDefaultCell(&cell);
  grid.SetOptions(grid.Options() | goEditing);
  grid.SetCol(1);
  grid.SetRow(2);
  QVariant value;
  // Stored before the editor opens, because the editor loads its text from the matrix at that
  // moment.
  grid.Data().SetValue(1, 2, QStringLiteral("kept"));
  ASSERT_TRUE(testsupport::showActive(&window));
  grid.setFocus();
  grid.SetEditorMode(true);
  ASSERT_NE(cell.Link(), nullptr);
  EXPECT_EQ(cell.Link()->LineEdit()->text(), "kept");
  cell.Link()->LineEdit()->setText(QStringLiteral("changed"));
  // Typing in the editor writes straight into the matrix, with no handler assigned and the editor
  // still open.
  grid.Data().GetValue(1, 2, value);
  EXPECT_EQ(value, QVariant(QStringLiteral("changed")));

  // Shrinking to two rows discards row 2 with its value, so growing back adds a fresh row rather
  // than the old one.
  grid.SetRowLimit(2);
  grid.SetRowLimit(3);
  // Filled beforehand so that an invalid result proves GetValue() overwrote it, instead of leaving
  // it alone.
  value = QStringLiteral("untouched");
  grid.Data().GetValue(1, 2, value);
  EXPECT_FALSE(value.isValid()) << "a removed row comes back empty";
}
