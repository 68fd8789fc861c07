// The application of a bench program: offscreen unless told otherwise, with a configuration
// folder of its own (the user's configuration is never touched), and nobody answering: every box
// is confirmed, every dialog cancelled.
#pragma once

#include "platform/ui/Interaction.h"

#include <QApplication>
#include <QPrinter>
#include <QTemporaryDir>
#include <memory>

// The value of the program's argument --<name>=<value>; empty when it is not given.
inline QString BenchArgument(int argc, char **argv, const char *name)
{
  const QByteArray prefix = QByteArray("--") + name + '=';
  for (int i = 1; i < argc; ++i)
    if (QByteArray(argv[i]).startsWith(prefix))
      return QString::fromLocal8Bit(argv[i] + prefix.size());
  return {};
}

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
