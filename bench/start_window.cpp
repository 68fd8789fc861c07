// The program as it starts (app/main.cpp), ended by the start-up bench once its main window is
// shown and painted. Run by bench_start: start_window <parent's clock in ns> [program parameters].
#include "bench/FirstPaint.h"
#include "core/SubsystemLoader.h"
#include "platform/ui/QtInteraction.h"
#include "shell/CommandLine.h"
#include "shell/Program.h"
#include "shell/SubsystemModule.h"

#include <QApplication>
#include <memory>

int main(int argc, char **argv)
{
  if (argc < 2)
    return 2;
  const qint64 startNs = QByteArray(argv[1]).toLongLong();
  QApplication application(argc, argv);
  TFirstPaintExit firstPaint(QStringLiteral("MainForm"), startNs);
  ui::SetInteraction(std::make_unique<ui::QtInteraction>());
  // The subsystems are loaded from their module when the program first needs one, after the window is up.
  SetSubsystemLoader(LoadSubsystemModule);
  QStringList parameters = QCoreApplication::arguments().mid(2);
  return RunProgram(parameters);
}
