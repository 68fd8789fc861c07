// The print support module: Qt's printers behind ui::IPrintSupport, loaded on first use by
// ui::PrintSupport().
#include "platform/ui/PrintSupport.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace {

class TQtPrintSupport final : public ui::IPrintSupport {
public:
  QStringList PrinterNames() override { return QPrinterInfo::availablePrinterNames(); }

  QString DefaultPrinterName() override { return QPrinterInfo::defaultPrinterName(); }

  std::unique_ptr<QPrinter> CreatePrinter(const QString &printerName, const QString &pdfOutput) override
  {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (!pdfOutput.isEmpty()) {
      printer->setOutputFormat(QPrinter::PdfFormat);
      printer->setOutputFileName(pdfOutput);
    } else if (!printerName.isEmpty() && PrinterNames().contains(printerName)) {
      printer->setPrinterName(printerName);
    }
    return printer;
  }

  void SetUpJob(QPagedPaintDevice &printer, int copies, const QString &documentName) override
  {
    QPrinter &job = static_cast<QPrinter &>(printer);
    job.setCopyCount(copies);
    job.setDocName(documentName);
  }

  void Abort(QPagedPaintDevice &printer) override { static_cast<QPrinter &>(printer).abort(); }
};

} // namespace

extern "C" Q_DECL_EXPORT ui::IPrintSupport *quarnellPrintSupport()
{
  static TQtPrintSupport support;
  return &support;
}
