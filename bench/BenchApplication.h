// The application of a bench program: offscreen unless told otherwise, with a configuration
// folder of its own (the user's configuration is never touched), and nobody answering: every box
// is confirmed, every dialog cancelled.
#pragma once

#include "platform/ui/Interaction.h"

#include <QApplication>
#include <QPrinter>
#include <QTemporaryDir>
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

class TBenchApplication {
public:
  TBenchApplication(int &argc, char **argv) : FPrepared(prepare(FConfigDir)), FApplication(argc, argv)
  {
    ui::SetInteraction(std::make_unique<TSilentInteraction>());
  }

private:
  // Before the application is made, which reads the platform.
  static bool prepare(const QTemporaryDir &configDir)
  {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
      qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QUARNELL_CONFIG_DIR", configDir.path().toUtf8());
    return true;
  }

  QTemporaryDir FConfigDir;
  bool FPrepared;
  QApplication FApplication;
};
