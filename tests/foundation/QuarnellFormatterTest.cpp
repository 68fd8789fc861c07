/*
 * Tests the print formatter by reading back what it printed. The formatter asks the user
 * interaction for a printer, and RecordingInteraction answers with one that puts texts, fonts,
 * positions and job settings into a shared PrintRecording. A test creates a formatter, sets
 * headers and layout, prints between BeginDocument and EndDocument, and compares the recorded
 * pages with positions worked out from margins and font heights. The last test does without the
 * recorder and prints to a real PDF file.
 */
#include "foundation/QuarnellFormatter.h"
#include "platform/rtl/Exception.h"
#include "tests/foundation/ForwardingInteraction.h"
#include "tests/foundation/RecordingPrinter.h"
#include "tests/support/Printers.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

using testsupport::Request;
using testsupport::Scripted;

namespace {

// Print jobs go to a recording printer; the installed printers are the test's.
class RecordingInteraction : public ForwardingInteraction {
public:
  QStringList PrinterNames() override { return Printers; }
  QString DefaultPrinterName() override { return QStringLiteral("Default"); }
  std::unique_ptr<QPrinter> CreatePrinter(const QString &name) override
  {
    // The name is logged as it was asked for, even when empty, which is how PrinterChoice sees a
    // request for the default printer.
    Requested.push_back(name);
    auto printer = std::make_unique<RecordingPrinter>(Recording);
    // The caller owns the printer, so this pointer is good only while the job holds it and has to
    // be read before EndDocument. The recording is shared and outlives the printer.
    Printer = printer.get();
    return printer;
  }

  QStringList Printers{QStringLiteral("Default"), QStringLiteral("Office"), QStringLiteral("Label")};
  QStringList Requested;
  std::shared_ptr<PrintRecording> Recording = std::make_shared<PrintRecording>();
  RecordingPrinter *Printer = nullptr;
};

constexpr int Margin = PrintRecording::Dpi / 2; // the default half inch
constexpr int RightEdge = PrintRecording::PageWidth - Margin;
constexpr int BottomEdge = PrintRecording::PageHeight - Margin;
// The width between the side margins. The boundaries passed to the output calls are percentages of
// it, so 50 lies at Margin + Span / 2.
constexpr int Span = RightEdge - Margin;

// Turns the outcome of a call into a text, so a call that raises nothing fails the comparison with
// a readable "(no error)".
QString messageOf(const std::function<void()> &action)
{
  try {
    action();
  } catch (const Exception &e) {
    return e.Message();
  }
  return QStringLiteral("(no error)");
}

class PrintFormatter : public ::testing::Test {
protected:
  void SetUp() override { FInteraction.emplace(); }
  void TearDown() override
  {
    // The formatter goes first, while the interaction it prints through is still in place.
    FFormatter.reset();
    FInteraction.reset();
    Scripted().EndTest();
  }

  // Replaces the previous formatter, so a reference from an earlier call must not be used
  // afterwards. The 2 passed first is the copy count that the first test finds in the job's
  // settings.
  IPrintFormatter &create(bool columnar = false, const QString &printer = QString(), quint8 orientation = 0)
  {
    FFormatter = TFormatterFactory::CreateFormatter(
        2, TFontManagerFactory::CreateManager(QStringLiteral("Tahoma"), 8, 0),
        TPrinterConfigurationFactory::CreateConfiguration(printer, orientation, QString(), 0), columnar);
    return *FFormatter;
  }
  RecordingInteraction &interaction() { return **FInteraction; }
  // Follows the interaction's current recording: once a test assigns a new one there, this returns
  // the new job's pages.
  const PrintRecording &recording() { return *interaction().Recording; }
  // Measures as the job's printer does; the job's own printer goes with the job.
  RecordingPrinter &printer() { return FMeasure; }
  // The font in which body text is printed: 10 points, although the font manager is created with
  // 8. The tests measure line heights with it.
  QFont bodyFont() const
  {
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(10);
    return font;
  }

  std::optional<InteractionScope<RecordingInteraction>> FInteraction;
  IPrintFormatterPtr FFormatter;
  // Has a recording of its own, so measuring adds nothing to the pages under test.
  RecordingPrinter FMeasure{std::make_shared<PrintRecording>()};
};

} // namespace

TEST_F(PrintFormatter, WithoutHeadersTheFirstLineIsAtTheTopMarginAndLinesFollowByTheFontHeight)
{
  IPrintFormatter &f = create();
  EXPECT_EQ(f.GetStatus(), QStringLiteral("Not printing."));
  f.SetPrintHeaders(false);
  f.BeginDocument();
  EXPECT_TRUE(f.IsPrinting());
  EXPECT_EQ(f.GetStatus(), QStringLiteral("Printing page \r\n1"));
  f.OutputString(QStringLiteral("first"), paLeft, 0, 100);
  f.NewLine();
  f.OutputString(QStringLiteral("second"), paLeft, 0, 100);
  f.EndDocument();
  EXPECT_FALSE(f.IsPrinting());
  EXPECT_EQ(f.GetStatus(), QStringLiteral("Not printing."));

  ASSERT_EQ(recording().pages.size(), 1u);
  const auto &texts = recording().pages[0];
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].text, QStringLiteral("first"));
  // Positions are compared with a small tolerance, because font measures and margins are rounded
  // to device units.
  EXPECT_NEAR(printer().top(texts[0]), Margin, 1);
  EXPECT_NEAR(texts[0].baseline.x(), Margin, 1);
  EXPECT_NEAR(printer().top(texts[1]) - printer().top(texts[0]), printer().lineHeight(bodyFont()), 1);
  // The job's settings.
  EXPECT_EQ(recording().properties.at(QPrintEngine::PPK_DocumentName).toString(),
            QStringLiteral("Selvar Client Print Job"));
  EXPECT_EQ(recording().properties.at(QPrintEngine::PPK_CopyCount).toInt(), 2);
  EXPECT_TRUE(recording().ended);
}

TEST_F(PrintFormatter, HeadersPrintTitleBlockHeadingsAndGapFirst)
{
  IPrintFormatter &f = create();
  f.SetTitle(QStringLiteral("User settings"));
  f.SetHeading1(QStringLiteral("Heading one"));
  f.SetHeading2(QStringLiteral("Heading two"));
  f.BeginDocument();
  f.OutputString(QStringLiteral("body"), paLeft, 0, 100);
  f.EndDocument();

  const auto &texts = recording().pages.at(0);
  // In order: title, page number, date, two headings, body.
  ASSERT_EQ(texts.size(), 6u);
  EXPECT_EQ(texts[0].text, QStringLiteral("User settings"));
  EXPECT_EQ(texts[0].font.pointSize(), 14);
  EXPECT_TRUE(texts[0].font.bold());
  EXPECT_NEAR(printer().top(texts[0]), Margin, 1);
  EXPECT_EQ(texts[1].text, QStringLiteral("Page 1"));
  EXPECT_EQ(texts[1].font.pointSize(), 7);
  EXPECT_NEAR(printer().right(texts[1]), RightEdge, 2);
  // The date, right-aligned on the next (7-point) line.
  EXPECT_NEAR(printer().right(texts[2]), RightEdge, 2);
  // The page number stands beside the title, so the date begins one 7-point line below the title's
  // top. The first heading follows one title line further down, at Margin plus a 7-point and a
  // 14-point line.
  EXPECT_NEAR(printer().top(texts[2]) - printer().top(texts[0]), printer().lineHeight(texts[1].font), 1);
  EXPECT_EQ(texts[3].text, QStringLiteral("Heading one"));
  EXPECT_EQ(texts[3].font.pointSize(), 10);
  EXPECT_FALSE(texts[3].font.bold());
  EXPECT_EQ(texts[4].text, QStringLiteral("Heading two"));
  EXPECT_EQ(texts[5].text, QStringLiteral("body"));
  QFont title = texts[0].font;
  EXPECT_NEAR(printer().top(texts[3]) - printer().top(texts[2]), printer().lineHeight(title), 1);
  // Below the last heading come its own line and a gap of a quarter inch, Dpi / 4.
  EXPECT_NEAR(printer().top(texts[5]) - printer().top(texts[4]),
              printer().lineHeight(texts[4].font) + PrintRecording::Dpi / 4, 1);
  // The body keeps its font.
  EXPECT_EQ(texts[5].font.pointSize(), 10);
}

TEST_F(PrintFormatter, SuppressedTitleBlockLeavesHeadingsAndGap)
{
  IPrintFormatter &f = create();
  f.SetSuppressTitleBlock(true);
  f.SetTitle(QStringLiteral("not printed"));
  f.SetHeading1(QStringLiteral("Heading one"));
  f.BeginDocument();
  f.OutputString(QStringLiteral("body"), paLeft, 0, 100);
  f.EndDocument();

  const auto &texts = recording().pages.at(0);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].text, QStringLiteral("Heading one"));
  // The title is not printed here, so its font is rebuilt to measure the line that is still left
  // free. The 7-point step of the full block is gone.
  QFont title(QStringLiteral("Tahoma"));
  title.setPointSize(14);
  title.setBold(true);
  // The 14-point line of the block comes before the headings.
  EXPECT_NEAR(printer().top(texts[0]), Margin + printer().lineHeight(title), 1);
  EXPECT_NEAR(printer().top(texts[1]) - printer().top(texts[0]),
              printer().lineHeight(texts[0].font) + PrintRecording::Dpi / 4, 1);
}

TEST_F(PrintFormatter, ALineThatWouldPassTheBottomMarginStartsANewPageWithItsHeaders)
{
  IPrintFormatter &f = create();
  f.SetSuppressTitleBlock(true);
  f.SetHeading1(QStringLiteral("Heading"));
  f.BeginDocument();
  int line = 0;
  // NewLine starts the second page, not the next OutputString, so the loop ends with only the
  // heading on that page and line already at the next number. The limit of 1000 ends the loop if
  // no page break comes.
  while (recording().pages.size() < 2 && line < 1000) {
    f.OutputString(QStringLiteral("line %1").arg(line++), paLeft, 0, 100);
    f.NewLine();
  }
  EXPECT_EQ(f.GetStatus(), QStringLiteral("Printing page \r\n2"));
  f.OutputString(QStringLiteral("line %1").arg(line), paLeft, 0, 100);
  f.EndDocument();

  const auto &first = recording().pages[0];
  const auto &second = recording().pages[1];
  const int height = printer().lineHeight(bodyFont());
  for (const PrintedText &t : first)
    EXPECT_LE(printer().top(t) + height, BottomEdge + 1) << t.text.toStdString();
  // The last line of page 1 is the last that fits.
  EXPECT_GT(printer().top(first.back()) + 2 * height, BottomEdge);
  ASSERT_EQ(second.size(), 2u);
  EXPECT_EQ(second[0].text, QStringLiteral("Heading"));
  // The second page repeats the layout of the first: heading and first body line stand at the same
  // heights.
  EXPECT_NEAR(printer().top(second[0]), printer().top(first[0]), 1);
  EXPECT_EQ(second[1].text, QStringLiteral("line %1").arg(line));
  EXPECT_NEAR(printer().top(second[1]), printer().top(first[1]), 1);
}

TEST_F(PrintFormatter, AlignmentAndBoundaries)
{
  IPrintFormatter &f = create();
  f.SetPrintHeaders(false);
  f.BeginDocument();
  struct Case {
    int alignment, left, right;
    double x1, x2;
  };
  // x1 and x2 are the expected edges. For 20 to 40 percent they are Margin + Span / 5 and Margin +
  // Span * 2 / 5, and a centred text has its middle halfway between them. The right boundary may
  // go up to 120 percent.
  const std::vector<Case> cases = {
      {paLeft, 0, 100, Margin, RightEdge},
      {paRight, 0, 100, Margin, RightEdge},
      {paCenter, 0, 100, Margin, RightEdge},
      {paRight, 50, 120, Margin + Span / 2, Margin + Span * 120 / 100}, // into the right margin
      {paCenter, 20, 40, Margin + Span / 5, Margin + Span * 2 / 5},
  };
  for (const Case &c : cases)
    f.OutputString(QStringLiteral("text"), c.alignment, c.left, c.right);
  EXPECT_EQ(
      messageOf([&] { f.OutputString(QStringLiteral("x"), paLeft, 100, 100); }),
      QStringLiteral(
          "TFormatGenerator: Invalid boundary percent for OutputStringWithWrap.  Please report this error."));
  // The left boundary must be at least 0 and less than the right one, which may be at most 120.
  // Each pair breaks one of these limits; equal boundaries were refused just above.
  for (auto [l, r] : std::vector<std::pair<int, int>>{{-1, 50}, {60, 50}, {0, 121}})
    EXPECT_THROW(f.OutputWrappedString(QStringLiteral("x"), paLeft, l, r), Exception);
  EXPECT_EQ(messageOf([&] { f.MaxWordExtent(QStringLiteral("x"), 0, 121); }),
            QStringLiteral(
                "TFormatGenerator: Invalid boundary percent for MaxWordExtent.  Please report this error."));
  f.EndDocument();

  const auto &texts = recording().pages.at(0);
  // Equal sizes also show that the refused calls printed nothing.
  ASSERT_EQ(texts.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case &c = cases[i];
    const PrintedText &t = texts[i];
    if (c.alignment == paLeft)
      EXPECT_NEAR(t.baseline.x(), c.x1, 1) << i;
    else if (c.alignment == paRight)
      EXPECT_NEAR(printer().right(t), c.x2, 2) << i;
    else
      EXPECT_NEAR((t.baseline.x() + printer().right(t)) / 2, (c.x1 + c.x2) / 2, 2) << i;
  }
}

TEST_F(PrintFormatter, WrappedTextFillsFiveSixthsOfTheSpanAndLineBreaksBecomeBlanks)
{
  IPrintFormatter &f = create();
  f.SetPrintHeaders(false);
  f.BeginDocument();
  const QString text = QStringLiteral("The quick brown fox jumps over the lazy dog.\r\nPack my box with five "
                                      "dozen liquor jugs.\nHow vexingly "
                                      "quick daft zebras jump! Sphinx of black quartz, judge my vow.");
  // The text gets 30 percent of the span. Five sixths of that is 30 / 120, a quarter of Span,
  // which is the limit checked below.
  f.OutputWrappedString(text, paLeft, 0, 30);
  f.EndDocument();

  const auto &texts = recording().pages.at(0);
  ASSERT_GT(texts.size(), 2u);
  QStringList lines;
  for (size_t i = 0; i < texts.size(); ++i) {
    lines << texts[i].text;
    EXPECT_FALSE(texts[i].text.endsWith(QLatin1Char(' ')));
    EXPECT_NEAR(texts[i].baseline.x(), Margin, 1);
    // A line is broken once it reaches five sixths of its span; only the word that reaches it goes beyond.
    const QString withoutLastWord = texts[i].text.section(QLatin1Char(' '), 0, -2);
    // A line of a single word leaves an empty text of width 0 here, so the check holds for it as
    // well.
    EXPECT_LT(QFontMetrics(texts[i].font, &printer()).horizontalAdvance(withoutLastWord), Span * 30 / 120)
        << i;
    if (i > 0) {
      EXPECT_NEAR(printer().top(texts[i]) - printer().top(texts[i - 1]), printer().lineHeight(texts[i].font),
                  1);
    }
  }
  // CR and LF each become a blank, so CR LF gives two. simplified reduces such runs to one on both
  // sides, which leaves the words and their order to be compared.
  QString expected = text;
  expected.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  EXPECT_EQ(lines.join(QLatin1Char(' ')).simplified(), expected.simplified());
}

TEST_F(PrintFormatter, MaxWordExtentEndsAfterWholeWordsAndNeverInsideACharacter)
{
  IPrintFormatter &f = create();
  f.SetPrintHeaders(false);
  f.BeginDocument();
  // A short text fits whole.
  EXPECT_EQ(f.MaxWordExtent(QStringLiteral("short text"), 0, 100), 10);
  // A word too long for the line is cut where it stops fitting.
  const QString longWord(400, QLatin1Char('W'));
  // The word has no blank to break at, so the extent must be greater than 0 or a caller that wraps
  // text would make no progress.
  const int cut = f.MaxWordExtent(longWord, 0, 10);
  EXPECT_GT(cut, 0);
  EXPECT_LT(cut, longWord.size());
  // Multi-byte text: every extent ends on a character boundary.
  QString accented;
  for (int i = 0; i < 60; ++i)
    accented += QStringLiteral("été naïve ");
  // The extent counts UTF-8 bytes and not QString characters, so it is applied to the encoded
  // text. The two lengths differ because é takes two bytes.
  const QByteArray bytes = accented.toUtf8();
  const int extent = f.MaxWordExtent(accented, 0, 20);
  ASSERT_GT(extent, 0);
  ASSERT_LT(extent, bytes.size());
  // A cut inside a character would decode to a replacement character and encode back to other
  // bytes. The next check looks at the byte after the cut: continuation bytes have the form
  // 10xxxxxx, which the mask 0xC0 reduces to 0x80.
  EXPECT_EQ(QString::fromUtf8(bytes.left(extent)).toUtf8(), bytes.left(extent));
  EXPECT_NE(static_cast<unsigned char>(bytes[extent]) & 0xC0, 0x80);
  f.EndDocument();
}

TEST_F(PrintFormatter, PrinterChoice)
{
  struct Case {
    const char *name;
    QString configured;
    quint8 orientation;
    QString chosen; // through SetPrinter
    QString requested;
    QPageLayout::Orientation printed;
  };
  // The configured orientation belongs to the configured printer. It is dropped when that printer
  // is not installed or another installed one is chosen, and the page is then portrait. An unknown
  // choice changes nothing.
  const std::vector<Case> cases = {
      {"installed printer in its orientation", QStringLiteral("Office"), poLandscape, QString(),
       QStringLiteral("Office"), QPageLayout::Landscape},
      {"unknown printer: default printer, default orientation", QStringLiteral("Nowhere"), poLandscape,
       QString(), QString(), QPageLayout::Portrait},
      {"chosen printer wins", QStringLiteral("Office"), poLandscape, QStringLiteral("Label"),
       QStringLiteral("Label"), QPageLayout::Portrait},
      {"unknown chosen printer leaves the configuration", QStringLiteral("Office"), poPortrait,
       QStringLiteral("Nowhere"), QStringLiteral("Office"), QPageLayout::Portrait},
  };
  for (const Case &c : cases) {
    interaction().Requested.clear();
    // Assigned before BeginDocument, because CreatePrinter gives the printer the recording that is
    // current at that moment.
    interaction().Recording = std::make_shared<PrintRecording>();
    IPrintFormatter &f = create(false, c.configured, c.orientation);
    f.SetPrintHeaders(false);
    if (!c.chosen.isEmpty())
      InterfaceCast<IPrintLayout>(&f)->SetPrinter(c.chosen);
    f.BeginDocument();
    EXPECT_EQ(interaction().Requested, QStringList{c.requested}) << c.name;
    EXPECT_EQ(interaction().Printer->pageLayout().orientation(), c.printed) << c.name;
    f.EndDocument();
  }
}

TEST_F(PrintFormatter, FailuresOfTheJob)
{
  IPrintFormatter &f = create();
  EXPECT_EQ(
      messageOf([&] { f.ResetLayout(); }),
      QStringLiteral(
          "TPrntFormatter: Attempt to print headers while printer is inactive.  Please report this error."));
  // The second BeginDocument raises without disturbing the running job, so IsPrinting is still
  // true and Abort has a job to end.
  f.BeginDocument();
  EXPECT_EQ(
      messageOf([&] { f.BeginDocument(); }),
      QStringLiteral(
          "TPrintFormatter: Attempt to print while printer is already printing.  Please report this error."));
  EXPECT_TRUE(f.IsPrinting());
  f.Abort();
  EXPECT_FALSE(f.IsPrinting());
  EXPECT_TRUE(recording().aborted);

  // Margins that leave no room abort the job.
  interaction().Recording = std::make_shared<PrintRecording>();
  auto *layout = InterfaceCast<IPrintLayout>(&f);
  // The margins are in inches, 8.5 together. The job has already reached the printer when they are
  // found impossible, which is why the new recording is marked as aborted.
  layout->SetLeftMargin(4.5f);
  layout->SetRightMargin(4.0f);
  EXPECT_EQ(messageOf([&] { f.BeginDocument(); }),
            QStringLiteral("TPrintFormatter: The current margins make printing impossible on this printer."));
  EXPECT_FALSE(f.IsPrinting());
  EXPECT_TRUE(recording().aborted);
}

TEST_F(PrintFormatter, ResetLayoutAppliesNewMarginsAndFontAtTheCurrentLine)
{
  IPrintFormatter &f = create();
  f.SetPrintHeaders(false);
  f.BeginDocument();
  f.OutputString(QStringLiteral("before"), paLeft, 0, 100);
  f.NewLine();
  auto *layout = InterfaceCast<IPrintLayout>(&f);
  layout->SetLeftMargin(1.0f);
  QFont own(QStringLiteral("Courier"));
  own.setPointSize(20);
  layout->SetFont(own);
  // The new margin and font are applied here without moving the print position. NewLine came
  // before, with the old font, so the distance checked below is one line of Tahoma at 10 points.
  f.ResetLayout();
  f.OutputString(QStringLiteral("after"), paLeft, 0, 100);
  f.EndDocument();
  const auto &texts = recording().pages.at(0);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_NEAR(texts[1].baseline.x(), PrintRecording::Dpi, 1);
  EXPECT_EQ(texts[1].font.family(), QStringLiteral("Courier"));
  // Only the family of the font set above is taken over; its 20 points give way to the body size.
  EXPECT_EQ(texts[1].font.pointSize(), 10);
  EXPECT_NEAR(printer().top(texts[1]) - printer().top(texts[0]), printer().lineHeight(bodyFont()), 1);
}

TEST_F(PrintFormatter, ColumnsPrintTheirFirstLinesSideBySideAndTheRestOnFlush)
{
  IPrintFormatter &f = create(true);
  auto *columns = InterfaceCast<IColumnPrintFormatter>(&f);
  ASSERT_NE(columns, nullptr);
  f.SetPrintHeaders(false);
  f.BeginDocument();
  // Nothing is held back yet, so there is nothing to flush and the answer is false.
  EXPECT_FALSE(columns->FlushColumns());
  // Ten percent is too narrow for eight words, so only the first line is printed now and the rest
  // waits for FlushColumns. Otherwise the second cell could not start on the same line.
  f.OutputWrappedString(QStringLiteral("alpha beta gamma delta epsilon zeta eta theta"), paLeft, 0, 10);
  f.OutputWrappedString(QStringLiteral("short"), paLeft, 50, 100);
  EXPECT_TRUE(columns->FlushColumns());
  f.OutputString(QStringLiteral("next row"), paLeft, 0, 100);
  f.EndDocument();

  const auto &texts = recording().pages.at(0);
  ASSERT_GE(texts.size(), 4u);
  // Both cells' first lines on the first line.
  EXPECT_NEAR(printer().top(texts[0]), Margin, 1);
  EXPECT_EQ(texts[1].text, QStringLiteral("short"));
  EXPECT_NEAR(printer().top(texts[1]), Margin, 1);
  // The first cell's rest follows below it, in its column; the next row after all of it.
  QStringList words{texts[0].text};
  // Starts at 2 because the second cell's only line lies between the first cell's first line and
  // its rest, and stops before the last text, which is the next row.
  for (size_t i = 2; i + 1 < texts.size(); ++i) {
    EXPECT_NEAR(texts[i].baseline.x(), Margin, 1);
    EXPECT_GT(printer().top(texts[i]), printer().top(texts[i - 1]));
    words << texts[i].text;
  }
  EXPECT_EQ(words.join(QLatin1Char(' ')), QStringLiteral("alpha beta gamma delta epsilon zeta eta theta"));
  EXPECT_EQ(texts.back().text, QStringLiteral("next row"));
  // No NewLine was called; the flush itself moved the position below the held lines.
  EXPECT_GT(printer().top(texts.back()), printer().top(texts[texts.size() - 2]));
}

TEST(PrintToPdf, TwoPagesReachThePdfFile)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
  // This test has no fixture: the scripted interaction supplies the printer, and EndTest is called
  // by hand below.
  Scripted().SetPdfOutput(pdf);
  auto f = TFormatterFactory::CreateFormatter(
      1, TFontManagerFactory::CreateManager(QStringLiteral("Tahoma"), 8, 0),
      TPrinterConfigurationFactory::CreateConfiguration({}, 0, {}, 0), false);
  f->SetTitle(QStringLiteral("Permissions"));
  f->BeginDocument();
  f->OutputString(QStringLiteral("page one"), paLeft, 0, 100);
  f->NewPage();
  f->OutputString(QStringLiteral("page two"), paLeft, 0, 100);
  f->EndDocument();
  ASSERT_EQ(Scripted().Requests(Request::Printer).size(), 1u);
  EXPECT_EQ(Scripted().Requests(Request::Printer)[0].text, QString());
  Scripted().EndTest();

  QFile file(pdf);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray content = file.readAll();
  EXPECT_TRUE(content.startsWith("%PDF"));
  // The line end in the pattern matters: without it the page tree's entry, /Type /Pages, would be
  // counted along with the two pages.
  EXPECT_EQ(content.count("/Type /Page\n"), 2) << content.count("/Type /Page");
}
