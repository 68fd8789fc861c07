// The interaction of a bench program: nobody answers, every box is confirmed, every dialog
// cancelled.
#pragma once

#include "platform/ui/Interaction.h"

#include <QPrinter>
#include <memory>

class TSilentInteraction : public ui::Interaction {
public:
  TModalResult MessageBox(const ui::MessageRequest &) override { return mrOk; }
  TModalResult ShowModal(TForm &) override { return mrCancel; }
  QString OpenFileName(const ui::FileDialogRequest &) override { return {}; }
  QString SaveFileName(const ui::FileDialogRequest &) override { return {}; }
  bool ChooseFont(ui::FontRequest &) override { return false; }
  QStringList PrinterNames() override { return {}; }
  QString DefaultPrinterName() override { return {}; }
  std::unique_ptr<QPrinter> CreatePrinter(const QString &) override { return nullptr; }
  bool OpenDocument(const QString &) override { return false; }
  void ShowHelp(const ui::HelpRequest &) override {}
  void Beep() override {}
};
