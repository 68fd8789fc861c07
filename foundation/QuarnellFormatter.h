// Text print-outs: lines laid out on the printer between margins, with a header block on every
// page, column boundaries in percent of the printable width, alignment, word wrapping and page
// breaks. The printer comes from the interaction (a PDF file in the tests).
//
// Calling order: create the font manager, the printer configuration and the formatter; set the
// headers; BeginDocument; for each line OutputString or OutputWrappedString and NewLine (with the
// columnar formatter FlushColumns after each row); EndDocument.
#pragma once

#include "foundation/ColumnData.h"
#include "foundation/FontManager.h"
#include "foundation/PrinterConfiguration.h"
#include "foundation/StdContainers.h"

#include <QFont>
#include <QString>
#include <memory>
#include <optional>

class QPainter;
class QPagedPaintDevice;

// Alignment of printed text between its boundaries.
enum : int { paLeft = 0, paRight = 1, paCenter = 2 };

class IPrintFormatter : public IInterface {
public:
  virtual void Abort() = 0;
  // Moves to the next line, starting a new page when the line would pass the bottom margin.
  virtual void NewLine() = 0;
  // Starts the print job and prints the first page's headers.
  virtual void BeginDocument() = 0;
  // Applies the font, recomputes the margins and prints the headers at the current position.
  virtual void ResetLayout() = 0;
  virtual void EndDocument() = 0;
  // The number of UTF-8 bytes of Text that fill one wrapped line between the boundaries.
  virtual int MaxWordExtent(const QString &text, int leftPercent, int rightPercent) = 0;
  // Text on the current line between the boundaries (0 = left margin, 100 = right margin, up to
  // 120 into the right margin), without or with word wrapping.
  virtual void OutputString(const QString &text, int alignment, int leftPercent, int rightPercent) = 0;
  virtual void OutputWrappedString(const QString &text, int alignment, int leftPercent, int rightPercent) = 0;
  virtual void SetPrintHeaders(bool value) = 0;
  virtual void SetSuppressTitleBlock(bool value) = 0;
  virtual void SetHeading1(const QString &text) = 0;
  virtual void SetBold(bool value) = 0;
  virtual void SetItalic(bool value) = 0;
  virtual void SetHeading2(const QString &text) = 0;
  virtual void SetTitle(const QString &text) = 0;
  // Ends the page and prints the next page's headers.
  virtual void NewPage() = 0;
  virtual QString GetStatus() const = 0;
  virtual bool IsPrinting() const = 0;
};

using IPrintFormatterPtr = std::shared_ptr<IPrintFormatter>;

// Settings that take effect at the next BeginDocument or ResetLayout. Lengths in inches.
class IPrintLayout {
public:
  virtual ~IPrintLayout() = default;
  // The printer by its name; an unknown name leaves the choice to the printer configuration.
  virtual void SetPrinter(const QString &printerName) = 0;
  // Used instead of the font manager's font name.
  virtual void SetFont(const QFont &font) = 0;
  virtual void SetHeaderGap(float inches) = 0;
  virtual void SetBottomMargin(float inches) = 0;
  virtual void SetLeftMargin(float inches) = 0;
  virtual void SetRightMargin(float inches) = 0;
  virtual void SetTopMargin(float inches) = 0;
};

class IColumnPrintFormatter {
public:
  virtual ~IColumnPrintFormatter() = default;
  // Prints the rest of the cells that did not fit on their line; true when there were any.
  virtual bool FlushColumns() = 0;
};

class TFormatter : public IPrintFormatter {
public:
  void SetPrintHeaders(bool value) override { FPrintHeaders = value; }
  void SetSuppressTitleBlock(bool value) override { FSuppressTitleBlock = value; }
  void SetHeading1(const QString &text) override { FHeading1 = text; }
  void SetBold(bool value) override { FBold = value; }
  void SetItalic(bool value) override { FItalic = value; }
  void SetHeading2(const QString &text) override { FHeading2 = text; }
  void SetTitle(const QString &text) override { FTitle = text; }

protected:
  QString FTitle;
  QString FHeading1;
  QString FHeading2;
  bool FBold = false;
  bool FItalic = false;
  bool FPrintHeaders = true;
  bool FSuppressTitleBlock = false;
};

class TPrintFormatter : public TFormatter, public IPrintLayout {
public:
  static constexpr float DefaultMargin = 0.5f;
  static constexpr float DefaultHeaderGap = 0.25f;

  TPrintFormatter(int copies, IFontManagerPtr fontManager, IPrinterConfigurationPtr printerConfiguration);
  ~TPrintFormatter() override;

  bool IsPrinting() const override;
  void Abort() override;
  void NewLine() override;
  void BeginDocument() override;
  void ResetLayout() override;
  void EndDocument() override;
  int MaxWordExtent(const QString &text, int leftPercent, int rightPercent) override;
  void OutputString(const QString &text, int alignment, int leftPercent, int rightPercent) override;
  void OutputWrappedString(const QString &text, int alignment, int leftPercent, int rightPercent) override;
  void NewPage() override;
  QString GetStatus() const override;

  void SetPrinter(const QString &printerName) override;
  void SetFont(const QFont &font) override;
  void SetHeaderGap(float inches) override { FHeaderGap = inches; }
  void SetBottomMargin(float inches) override { FBottomMargin = inches; }
  void SetLeftMargin(float inches) override { FLeftMargin = inches; }
  void SetRightMargin(float inches) override { FRightMargin = inches; }
  void SetTopMargin(float inches) override { FTopMargin = inches; }

protected:
  virtual void OutputStringWithWrap(const QString &text, int alignment, int leftPercent, int rightPercent,
                                    bool wrap);
  // Steps shared with the columnar formatter: the boundary check and the font flags.
  void prepareOutput(int leftPercent, int rightPercent);
  // The text's first MaxWordExtent bytes, trailing blanks removed; Text keeps the rest.
  QString takeLine(QByteArray &text, int leftPercent, int rightPercent);

private:
  int lineHeight() const;
  void computeDeviceLengths();
  void checkMargins();
  void printHeaders();
  void startNewPage();
  void drawText(const QString &text, int alignment, int x1, int x2);
  int boundary(int percent) const;

  IFontManagerPtr FFontManager;
  IPrinterConfigurationPtr FPrinterConfiguration;
  std::optional<QFont> FFont;
  int FPrinterIndex = -1;
  int FCopies;
  float FHeaderGap = -1;
  float FBottomMargin = -1;
  float FLeftMargin = -1;
  float FRightMargin = -1;
  float FTopMargin = -1;

  // The job's printer (a QPrinter of the print support), reached as the paint device it is.
  std::unique_ptr<QPagedPaintDevice> FPrinter;
  std::unique_ptr<QPainter> FCanvas;
  int FPageNumber = 0;
  int FLeftEdge = 0;
  int FRightEdge = 0;
  int FTopEdge = 0;
  int FBottomEdge = 0;
  int FHeaderGapPixels = 0;
  int FY = 0;
  bool FInHeaders = false;
};

class TColumnPrintFormatter final : public TPrintFormatter, public IColumnPrintFormatter {
public:
  TColumnPrintFormatter(int copies, IFontManagerPtr fontManager,
                        IPrinterConfigurationPtr printerConfiguration);

  bool FlushColumns() override;

protected:
  void OutputStringWithWrap(const QString &text, int alignment, int leftPercent, int rightPercent,
                            bool wrap) override;

private:
  IListPtr FPendingCells;
  int FRow = 0;
};

class TFormatterFactory {
public:
  static IPrintFormatterPtr CreateFormatter(int copies, IFontManagerPtr fontManager,
                                            IPrinterConfigurationPtr printerConfiguration, bool columnar);
};
