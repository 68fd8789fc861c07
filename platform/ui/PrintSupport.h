// Qt's print support, reached through a module of its own (platform/print, built as
// libquarnell_print.so beside the program) that is loaded the first time the program prints or
// asks for the printers: the program does not load the print support when it starts.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class QPagedPaintDevice;
class QPrinter;

namespace ui {

class IPrintSupport {
public:
  virtual ~IPrintSupport() = default;

  virtual QStringList PrinterNames() = 0;
  virtual QString DefaultPrinterName() = 0;
  // A high-resolution printer: writing the PDF file pdfOutput when it is given, else printing on
  // the named printer when it is installed, else on the default printer.
  virtual std::unique_ptr<QPrinter> CreatePrinter(const QString &printerName, const QString &pdfOutput) = 0;
  // The job's copies and name, set before it starts, on a printer CreatePrinter or an interaction
  // made (a QPrinter).
  virtual void SetUpJob(QPagedPaintDevice &printer, int copies, const QString &documentName) = 0;
  // Aborts the printer's running job.
  virtual void Abort(QPagedPaintDevice &printer) = 0;
};

// The module's print support, loaded at the first call. Throws Exception when the module cannot
// be loaded.
IPrintSupport &PrintSupport();

} // namespace ui

// The module's entry point.
using QuarnellPrintSupportEntry = ui::IPrintSupport *();
