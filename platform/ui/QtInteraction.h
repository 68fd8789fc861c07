// The interaction of the running program: Qt's dialogs and real modal loops.
#pragma once

#include "platform/ui/Interaction.h"

#include <QMessageBox>
#include <memory>

namespace ui {

// The message box's buttons for a button set (OK when the set is empty), and the system's code of
// a pressed button.
QMessageBox::StandardButtons QtButtons(TMsgDlgButtons buttons);
TModalResult ResultOf(QMessageBox::StandardButton button);
QMessageBox::Icon QtIcon(int type);
// The box for a request, not yet shown: icon, text, buttons, default and escape buttons, help
// context (property "HelpContext").
std::unique_ptr<QMessageBox> BuildMessageBox(const MessageRequest &request, QWidget *parent);
// "Text files|*.txt;*.log|All|*.*" -> {"Text files (*.txt *.log)", "All (*.*)"}.
QStringList QtNameFilters(const QString &filter);

class QtInteraction : public Interaction {
public:
  TModalResult MessageBox(const MessageRequest &request) override;
  TModalResult ShowModal(TForm &form) override;
  QString OpenFileName(const FileDialogRequest &request) override;
  QString SaveFileName(const FileDialogRequest &request) override;
  bool ChooseFont(FontRequest &request) override;
  QStringList PrinterNames() override;
  QString DefaultPrinterName() override;
  std::unique_ptr<QPrinter> CreatePrinter(const QString &printerName) override;
  bool OpenDocument(const QString &path) override;
  void ShowHelp(const HelpRequest &request) override;
  void Beep() override;

  // When set, every print job goes to this PDF file instead of a printer.
  void SetPdfOutput(const QString &path) { FPdfOutput = path; }

private:
  QString FPdfOutput;
};

} // namespace ui
