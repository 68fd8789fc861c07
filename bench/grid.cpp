// Painting the cell grid: a 100 x 10,000 grid scrolled page by page on the offscreen platform,
// each page painted into an image. The baseline paints the same cells, lines and texts with a
// bare painter loop, so the ratio shows what the engine's layout and bookkeeping cost.
#include "components/SelvarGrids.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr int Cols = 100;
constexpr int Rows = 10000;

class TBenchGrid : public TAbstractSelvarGrid {
public:
  TBenchGrid()
  {
    SetColCount(Cols);
    SetRowCount(Rows);
    const QFontMetrics metrics(font());
    // The sample text has nine characters, while the longest cell text, "99,9999", has seven.
    // PainterPageByPage repeats this width and the row height below, so the two must be changed
    // together.
    for (int col = 0; col < Cols; ++col)
      SetColWidths(col, metrics.horizontalAdvance(QStringLiteral("000,00000")) + 6);
    SetDefaultRowHeight(metrics.height() + 4);
  }

protected:
  TInplaceEditLink *GetEditLink(int, int) override { return nullptr; }
  bool CanEditCell(int, int) override { return false; }
  void DrawCell(QPainter &Canvas, int ACol, int ARow, const QRect &ARect, TGridDrawState) override
  {
    Canvas.drawText(ARect.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                    QStringLiteral("%1,%2").arg(ACol).arg(ARow));
  }
};

QSize ViewSize()
{
  return {1024, 768};
}

void GridPageByPage(benchmark::State &state)
{
  TBenchGrid grid;
  grid.resize(ViewSize());
  grid.show();
  // Sized after the grid has been resized and shown, so that the image fits the viewport that is
  // rendered into it.
  QImage image(grid.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
  QScrollBar *bar = grid.verticalScrollBar();
  for (auto _ : state) {
    // A page step at the maximum would leave the view where it is, so the bar goes back to the top
    // instead and each iteration paints after a scroll.
    if (bar->value() == bar->maximum())
      bar->triggerAction(QAbstractSlider::SliderToMinimum);
    else
      bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    // Paints at once into the image, without waiting for the event loop to deliver a paint event.
    grid.viewport()->render(&image);
    benchmark::DoNotOptimize(image.constBits());
  }
  // One iteration is one page, so the count divided by the measured time gives pages per second.
  state.counters["paints/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// The same page painted by hand: fixed and scrollable cells, lines and texts.
void PainterPageByPage(benchmark::State &state)
{
  const QFont font = QApplication::font();
  const QFontMetrics metrics(font);
  const int width = metrics.horizontalAdvance(QStringLiteral("000,00000")) + 6;
  const int height = metrics.height() + 4;
  QImage image(ViewSize(), QImage::Format_ARGB32_Premultiplied);
  // Each cell takes one extra pixel for its line. With a height of 19, 768 / 20 gives 38 whole
  // rows, and the loop up to and including visibleRows adds a 39th, cut off at the bottom. The
  // columns get their partial one from the + 1.
  const int visibleRows = image.height() / (height + 1);
  const int visibleCols = image.width() / (width + 1) + 1;
  int top = 1;
  for (auto _ : state) {
    // Row 0 is the fixed one, so scrolling starts at 1. With 38 visible rows, top goes from 1 to
    // 38 to 75: the cut-off last row of a page becomes the first of the next.
    top = top + visibleRows > Rows ? 1 : top + visibleRows - 1;
    QPainter canvas(&image);
    canvas.setFont(font);
    for (int r = 0; r <= visibleRows; ++r) {
      const int row = r == 0 ? 0 : top + r - 1;
      for (int col = 0; col < visibleCols; ++col) {
        const QRect rect(col * (width + 1), r * (height + 1), width, height);
        const bool fixed = col == 0 || r == 0;
        canvas.fillRect(rect, fixed ? Qt::lightGray : Qt::white);
        // right() is the last pixel inside the cell, so the line lies one further: a cell 59 wide
        // at 0 ends at 58, has its line at 59, and the next cell starts at 60.
        canvas.fillRect(QRect(rect.right() + 1, rect.top(), 1, height + 1), fixed ? Qt::black : Qt::gray);
        canvas.fillRect(QRect(rect.left(), rect.bottom() + 1, width + 1, 1), fixed ? Qt::black : Qt::gray);
        canvas.drawText(rect.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                        QStringLiteral("%1,%2").arg(col).arg(row));
      }
    }
    canvas.end();
    benchmark::DoNotOptimize(image.constBits());
  }
  state.counters["paints/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(GridPageByPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(PainterPageByPage)->Unit(benchmark::kMicrosecond);

// Remembers each benchmark's time per iteration to print the ratio after the run.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run> &runs) override
  {
    // Times are kept in the unit they were registered with. Both cases use microseconds, which
    // cancel out in the ratio; changing the unit of one alone would distort it.
    for (const Run &run : runs)
      if (run.run_type == Run::RT_Iteration ? run.repetitions <= 1 : run.aggregate_name == "median")
        FTimes[run.run_name.function_name] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }

  void PrintRatio()
  {
    if (FTimes.count("GridPageByPage") && FTimes.count("PainterPageByPage"))
      std::printf("\nratio grid / bare painter (median with --benchmark_repetitions): %5.2f\n",
                  FTimes["GridPageByPage"] / FTimes["PainterPageByPage"]);
  }

private:
  std::map<std::string, double> FTimes;
};

} // namespace

int main(int argc, char **argv)
{
  // Has to come before the QApplication, which picks its platform plugin when constructed. A
  // platform already set in the environment is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio();
  benchmark::Shutdown();
  return 0;
}
