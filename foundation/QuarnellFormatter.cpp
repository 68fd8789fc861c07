/*
 * Prints text line by line through a QPainter on a chosen printer. BeginDocument opens the job,
 * turns the margins into pixels and prints the headers; output then goes to the height FY, which a
 * single line of text does not advance, so callers move on with NewLine. EndDocument or Abort
 * closes the job. Horizontal places are percents of the space between the margins. The columnar
 * formatter prints the first line of each wrapped cell at once and queues the rest for
 * FlushColumns, which is to be called after each row.
 */
#include "foundation/QuarnellFormatter.h"

#include "foundation/DateFormatter.h"
#include "foundation/StdTypedList.h"
#include "foundation/StrWiz.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/PrintSupport.h"
#include "platform/ui/TextFont.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <cmath>

namespace {

const QString alreadyPrinting = QStringLiteral(
    "TPrintFormatter: Attempt to print while printer is already printing.  Please report this error.");
const QString marginsImpossible =
    QStringLiteral("TPrintFormatter: The current margins make printing impossible on this printer.");
const QString headersInactive = QStringLiteral(
    "TPrntFormatter: Attempt to print headers while printer is inactive.  Please report this error.");
const QString invalidOutputBoundary = QStringLiteral(
    "TFormatGenerator: Invalid boundary percent for OutputStringWithWrap.  Please report this error.");
const QString invalidExtentBoundary = QStringLiteral(
    "TFormatGenerator: Invalid boundary percent for MaxWordExtent.  Please report this error.");
const QString notPrinting = QStringLiteral("Printer is not currently printing.");

// The right side may lie past the margin, up to 120 percent: 0 to 100 and 50 to 120 pass, 50 to 50
// and -1 to 50 do not.
bool validBoundaries(int leftPercent, int rightPercent)
{
  return leftPercent >= 0 && leftPercent < rightPercent && rightPercent <= 120;
}

// A negative length stands for "not set" and takes the default, while zero is a real length. At
// 600 pixels per inch, 0.5 gives 300, and so does -1 with a default of 0.5.
int pixels(float inches, float defaultInches, int pixelsPerInch)
{
  return static_cast<int>(std::lround((inches < 0 ? defaultInches : inches) * pixelsPerInch));
}

} // namespace

TPrintFormatter::TPrintFormatter(int copies, IFontManagerPtr fontManager,
                                 IPrinterConfigurationPtr printerConfiguration)
    : FFontManager(std::move(fontManager)), FPrinterConfiguration(std::move(printerConfiguration)),
      FCopies(copies)
{}

TPrintFormatter::~TPrintFormatter()
{
  // The painter has to end while its printer still exists, so it is ended here whatever the order
  // in which the members are destroyed.
  if (IsPrinting())
    FCanvas->end();
}

bool TPrintFormatter::IsPrinting() const
{
  return FCanvas && FCanvas->isActive();
}

void TPrintFormatter::SetPrinter(const QString &printerName)
{
  // A name that is not installed gives -1, and BeginDocument then turns to the configuration.
  FPrinterIndex = static_cast<int>(ui::Interact().PrinterNames().indexOf(printerName));
}

void TPrintFormatter::SetFont(const QFont &font)
{
  FFont = font;
}

void TPrintFormatter::BeginDocument()
{
  if (IsPrinting())
    throw Exception(alreadyPrinting);
  ui::Interaction &interaction = ui::Interact();
  const QStringList names = interaction.PrinterNames();
  // The printer is used through its paint device: the print support's own calls are its module's.
  std::unique_ptr<QPagedPaintDevice> printer;
  // A printer chosen by SetPrinter goes before the configuration, whose orientation is then not
  // applied.
  if (FPrinterIndex >= 0 && FPrinterIndex < names.size()) {
    printer = interaction.CreatePrinter(names[FPrinterIndex]);
  } else {
    // A printer that is not installed leaves the default printer in its own orientation.
    const QString name = FPrinterConfiguration ? FPrinterConfiguration->GetPrinterName() : QString();
    const bool found = !name.isEmpty() && names.contains(name);
    printer = interaction.CreatePrinter(found ? name : QString());
    if (printer && found)
      printer->setPageOrientation(FPrinterConfiguration->GetOrientation() == poLandscape
                                      ? QPageLayout::Landscape
                                      : QPageLayout::Portrait);
  }
  if (!printer)
    throw Exception(QStringLiteral("There is no printer to print on."));
  ui::PrintSupport().SetUpJob(*printer, FCopies, QStringLiteral("Selvar Client Print Job"));
  // Printer and painter stay local until painting has begun, so a failed start throws with the
  // members unchanged. The painter, declared later, is destroyed before the printer it draws on.
  auto canvas = std::make_unique<QPainter>();
  if (!canvas->begin(printer.get()))
    throw Exception(QStringLiteral("The print job could not be started."));
  FPrinter = std::move(printer);
  FCanvas = std::move(canvas);
  FPageNumber = 1;

  // Shaped: a printed text of any script is drawn as it is written.
  QFont font =
      ui::WithShaping(FFont ? *FFont : QFont(FFontManager ? FFontManager->GetFontName() : QString()));
  // Body text is ten points whatever the size of the font given.
  font.setPointSize(10);
  FCanvas->setFont(font);
  // The order counts: FY needs the top edge computed here, and the margins must be found usable
  // before the headers are drawn between them.
  computeDeviceLengths();
  FY = FTopEdge;
  checkMargins();
  printHeaders();
}

// Applies changed fonts, margins or headings within a running job. FY is not set back, so the
// headers come at the current height of the page.
void TPrintFormatter::ResetLayout()
{
  if (!IsPrinting())
    throw Exception(headersInactive);
  if (FFont) {
    QFont font = ui::WithShaping(*FFont);
    font.setPointSize(10);
    FCanvas->setFont(font);
  } else {
    // Without a font of its own the formatter changes only the family here; size and style stay as
    // they are.
    QFont font = FCanvas->font();
    font.setFamily(FFontManager ? FFontManager->GetFontName() : QString());
    FCanvas->setFont(font);
  }
  computeDeviceLengths();
  checkMargins();
  printHeaders();
}

void TPrintFormatter::computeDeviceLengths()
{
  const int px = FPrinter->logicalDpiX();
  const int py = FPrinter->logicalDpiY();
  FLeftEdge = pixels(FLeftMargin, DefaultMargin, px);
  // Counted back from the far side of the page: with a width of 4800, 600 pixels per inch and
  // margins of 0.5 inch, the edges are 300 and 4500.
  FRightEdge = FPrinter->width() - pixels(FRightMargin, DefaultMargin, px);
  FTopEdge = pixels(FTopMargin, DefaultMargin, py);
  FBottomEdge = FPrinter->height() - pixels(FBottomMargin, DefaultMargin, py);
  FHeaderGapPixels = pixels(FHeaderGap, DefaultHeaderGap, py);
}

void TPrintFormatter::checkMargins()
{
  if (FLeftEdge >= FRightEdge || FTopEdge >= FBottomEdge) {
    // The job is ended before the exception leaves, so that IsPrinting answers false and another
    // BeginDocument can follow.
    Abort();
    throw Exception(marginsImpossible);
  }
}

void TPrintFormatter::EndDocument()
{
  if (!IsPrinting())
    return;
  // Ending the painter completes the job, so it comes before the printer is released.
  FCanvas->end();
  FCanvas.reset();
  FPrinter.reset();
}

void TPrintFormatter::Abort()
{
  if (!FPrinter)
    return;
  // The printer is told first, as ending the painter on a job not yet aborted would complete it.
  ui::PrintSupport().Abort(*FPrinter);
  if (FCanvas && FCanvas->isActive())
    FCanvas->end();
  FCanvas.reset();
  FPrinter.reset();
}

int TPrintFormatter::lineHeight() const
{
  const QFontMetrics metrics = FCanvas->fontMetrics();
  // Depends on the painter's current font, so the same NewLine moves farther in 14 points than in
  // 7.
  return metrics.height() + metrics.leading();
}

void TPrintFormatter::printHeaders()
{
  if (!IsPrinting())
    throw Exception(headersInactive);
  if (!FPrintHeaders)
    return;
  const QFont saved = FCanvas->font();
  const auto setFont = [&](int pointSize, bool bold) {
    QFont font = FCanvas->font();
    font.setPointSize(pointSize);
    font.setBold(bold);
    font.setItalic(false);
    FCanvas->setFont(font);
  };
  // The header block never breaks the page: on a page too short for it, that would start pages
  // without end.
  FInHeaders = true;
  if (!FSuppressTitleBlock) {
    setFont(14, true);
    // Title and page number share a line, since FY does not move between them. The NewLine below
    // then steps by the height of the 7-point font, which puts the date on the right under the
    // page number.
    drawText(FTitle, paLeft, boundary(0), boundary(100));
    setFont(7, false);
    drawText(QStringLiteral("Page %1").arg(FPageNumber), paRight, boundary(0), boundary(100));
    NewLine();
    drawText(TDateFormatter::Format(QStringLiteral("c"), QDateTime::currentDateTime()), paRight, boundary(0),
             boundary(100));
  }
  // The 14-point step brings FY below the title, which is taller than the small lines beside it.
  // It is made even when the title block is suppressed.
  setFont(14, true);
  NewLine();
  setFont(10, false);
  for (const QString &heading : {FHeading1, FHeading2}) {
    if (heading.isEmpty())
      continue;
    drawText(heading, paLeft, boundary(0), boundary(100));
    NewLine();
  }
  FInHeaders = false;
  // The body font returns with its size and style, so a page break in the middle of a wrapped text
  // does not change how the rest looks.
  FCanvas->setFont(saved);
  FY += FHeaderGapPixels;
}

void TPrintFormatter::NewLine()
{
  if (!IsPrinting())
    throw Exception(notPrinting);
  // The next line goes on a new page when its bottom would pass the bottom margin; it then starts
  // at the top margin (below the headers), as the first page's first line does.
  const int height = lineHeight();
  // FY is the top of the current line, so the next one ends at FY + 2 * height. With a height of
  // 40 and a bottom edge of 1000, FY 920 moves on to 960, while 921 starts a new page.
  if (!FInHeaders && FY + 2 * height > FBottomEdge) {
    startNewPage();
    return;
  }
  FY += height;
}

void TPrintFormatter::NewPage()
{
  if (!IsPrinting())
    throw Exception(notPrinting);
  startNewPage();
}

void TPrintFormatter::startNewPage()
{
  FPrinter->newPage();
  // Number and height are set before the headers, which print both the new number and their lines
  // from the top edge.
  ++FPageNumber;
  FY = FTopEdge;
  printHeaders();
}

QString TPrintFormatter::GetStatus() const
{
  if (IsPrinting())
    return QStringLiteral("Printing page \r\n%1").arg(FPageNumber);
  return QStringLiteral("Not printing.");
}

int TPrintFormatter::boundary(int percent) const
{
  // Multiplied before the division, so that only the final fraction is cut: between the edges 300
  // and 4500, 50 percent gives 2100 + 300 = 2400.
  return percent * (FRightEdge - FLeftEdge) / 100 + FLeftEdge;
}

void TPrintFormatter::OutputString(const QString &text, int alignment, int leftPercent, int rightPercent)
{
  OutputStringWithWrap(text, alignment, leftPercent, rightPercent, false);
}

void TPrintFormatter::OutputWrappedString(const QString &text, int alignment, int leftPercent,
                                          int rightPercent)
{
  OutputStringWithWrap(text, alignment, leftPercent, rightPercent, true);
}

// Sets bold and italic before anything is measured, because takeLine must measure in the font that
// drawText uses.
void TPrintFormatter::prepareOutput(int leftPercent, int rightPercent)
{
  if (!validBoundaries(leftPercent, rightPercent))
    throw Exception(invalidOutputBoundary);
  if (!IsPrinting())
    throw Exception(notPrinting);
  QFont font = FCanvas->font();
  font.setBold(FBold);
  font.setItalic(FItalic);
  FCanvas->setFont(font);
}

QString TPrintFormatter::takeLine(QByteArray &text, int leftPercent, int rightPercent)
{
  // The extent is a number of bytes, so the text is cut as UTF-8. Blanks at the break are removed
  // from the rest too but not printed. The extent is at least 1, so repeated calls use up the
  // text.
  const int extent = MaxWordExtent(QString::fromUtf8(text), leftPercent, rightPercent);
  const QString line = TrimRight(QString::fromUtf8(text.left(extent)));
  text.remove(0, extent);
  return line;
}

void TPrintFormatter::OutputStringWithWrap(const QString &text, int alignment, int leftPercent,
                                           int rightPercent, bool wrap)
{
  prepareOutput(leftPercent, rightPercent);
  if (wrap && !text.isEmpty()) {
    QByteArray rest = TStringWizard::NewlinesToSpaces(text).toUtf8();
    while (!rest.isEmpty()) {
      OutputStringWithWrap(takeLine(rest, leftPercent, rightPercent), alignment, leftPercent, rightPercent,
                           false);
      // Only between lines: FY stays on the last line printed, and the caller decides when to
      // leave it.
      if (!rest.isEmpty())
        NewLine();
    }
    return;
  }
  drawText(text, alignment, boundary(leftPercent), boundary(rightPercent));
}

void TPrintFormatter::drawText(const QString &text, int alignment, int x1, int x2)
{
  if (text.isEmpty())
    return;
  // The width rounded up: a rectangle narrower than the text by a fraction of a pixel would wrap
  // its last word away.
  const int width = int(std::ceil(QFontMetricsF(FCanvas->font(), FCanvas->device()).horizontalAdvance(text)));
  // Alignment is done by moving x alone. Between 300 and 4500, a text 600 wide starts at 3900 when
  // right-aligned and at 2100 when centred.
  int x = x1;
  if (alignment == paRight)
    x = x2 - width;
  else if (alignment == paCenter)
    x = (x1 + x2 - width) / 2;
  // Text that does not fit shows only what fits of its first line.
  const QRect rect(x, FY, x2 - x, lineHeight());
  // Saving and restoring keeps the clip to this one text; otherwise later texts would be cut to
  // this rectangle.
  FCanvas->save();
  FCanvas->setClipRect(rect);
  FCanvas->drawText(rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
  FCanvas->restore();
}

// Answers how many bytes of the UTF-8 text go on one line, breaking after a word where possible. A
// full span of 4200 pixels gives a limit w of 3500. An empty text answers 1.
int TPrintFormatter::MaxWordExtent(const QString &text, int leftPercent, int rightPercent)
{
  if (!validBoundaries(leftPercent, rightPercent))
    throw Exception(invalidExtentBoundary);
  if (!IsPrinting())
    throw Exception(notPrinting);
  const QByteArray bytes = text.toUtf8();
  const int length = static_cast<int>(bytes.size());
  // Lines are filled to five sixths of the span a line is given.
  const int w = (FRightEdge - FLeftEdge) * (rightPercent - leftPercent) / 120;
  const QFontMetrics metrics = FCanvas->fontMetrics();
  // Positions are 1-based byte positions, as the widths are those of the first I bytes.
  const auto widthOf = [&](int i) { return metrics.horizontalAdvance(QString::fromUtf8(bytes.left(i))); };
  const auto byteAt = [&](int i) { return static_cast<unsigned char>(bytes[i - 1]); };
  const auto step = [&](int i) { return i + TStringWizard::Utf8SequenceLength(byteAt(i)); };
  // Index i counts from zero here, so it is the byte after the 1-based position i.
  const auto blankAfter = [&](int i) { return i < length && bytes[i] == ' '; };

  // The first word is taken character by character, and one wider than w is broken inside, so that
  // a line always gets something.
  int i = 1;
  while (i < length && byteAt(i) != ' ' && widthOf(i) < w)
    i = step(i);
  // Blanks after a word belong to its line without being measured, since takeLine trims them.
  while (i < length && blankAfter(i))
    i = step(i);
  int last;
  // Variable last keeps the end of the words known to fit while i tries one more. For "ab cd" the
  // first pass holds last at 3 and moves i to 5; if five bytes stay under w, the second pass makes
  // last 5, otherwise 3 is answered.
  do {
    last = i;
    while (i < length && !blankAfter(i) && widthOf(i) < w)
      i = step(i);
    while (i < length && blankAfter(i))
      i = step(i);
  } while (last < length && widthOf(i) < w);
  bool multiByte = false;
  for (char c : bytes)
    multiByte = multiByte || (static_cast<unsigned char>(c) & 0x80);
  // Position last may be the first byte of a longer character, which a cut there would split, so
  // it moves back by one. For two characters of two bytes each, i runs 1, 3, 5 and the answer
  // becomes 4, the whole text.
  if (multiByte && last > 1 && last != length)
    --last;
  return last;
}

TColumnPrintFormatter::TColumnPrintFormatter(int copies, IFontManagerPtr fontManager,
                                             IPrinterConfigurationPtr printerConfiguration)
    : TPrintFormatter(copies, std::move(fontManager), std::move(printerConfiguration)),
      FPendingCells(TStdTypedListFactory::CreateList<IColumnData>())
{}

void TColumnPrintFormatter::OutputStringWithWrap(const QString &text, int alignment, int leftPercent,
                                                 int rightPercent, bool wrap)
{
  if (!wrap || text.isEmpty()) {
    TPrintFormatter::OutputStringWithWrap(text, alignment, leftPercent, rightPercent, wrap);
    return;
  }
  // Needed before takeLine, which measures in the current font.
  prepareOutput(leftPercent, rightPercent);
  // The cell's first line now; the rest when the row's columns are flushed.
  QByteArray rest = TStringWizard::NewlinesToSpaces(text).toUtf8();
  TPrintFormatter::OutputStringWithWrap(takeLine(rest, leftPercent, rightPercent), alignment, leftPercent,
                                        rightPercent, false);
  // The rest keeps its alignment and percents, so that it comes out under the same column.
  if (!rest.isEmpty())
    FPendingCells->Add(
        TColumnDataFactory::Create(QString::fromUtf8(rest), alignment, leftPercent, rightPercent, FRow));
}

bool TColumnPrintFormatter::FlushColumns()
{
  // False also means that FY has not moved, so the caller must still end the row's line; after
  // true, FY is already on a fresh line.
  if (FPendingCells->Count() == 0)
    return false;
  NewLine();
  // Separates the row's own cells from what they leave over. With FRow at 0, cells queued as 0
  // print side by side on the next line, and their remainders, queued as 1, get a line each.
  ++FRow;
  // Cells queued during the walk are walked too, each on a line of its own.
  for (int i = 0; i < FPendingCells->Count(); ++i) {
    const IColumnDataPtr cell = ItemAs<IColumnData>(FPendingCells->IteratorAt(i));
    if (cell->GetRow() == FRow)
      NewLine();
    // The queue holds no style, so the rest is printed with bold and italic as they are set at the
    // flush.
    OutputStringWithWrap(cell->GetText(), cell->GetAlignment(), cell->GetLeftPercent(),
                         cell->GetRightPercent(), true);
  }
  NewLine();
  FPendingCells->Clear();
  return true;
}

IPrintFormatterPtr TFormatterFactory::CreateFormatter(int copies, IFontManagerPtr fontManager,
                                                      IPrinterConfigurationPtr printerConfiguration,
                                                      bool columnar)
{
  // Both classes are answered through the same interface; they differ in whether wrapped text runs
  // on at once or waits for FlushColumns.
  if (columnar)
    return std::make_shared<TColumnPrintFormatter>(copies, std::move(fontManager),
                                                   std::move(printerConfiguration));
  return std::make_shared<TPrintFormatter>(copies, std::move(fontManager), std::move(printerConfiguration));
}
