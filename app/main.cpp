// The program block of the tool.
#include "core/SubsystemLoader.h"
#include "platform/ui/QtInteraction.h"
#include "shell/CommandLine.h"
#include "shell/Program.h"
#include "shell/SubsystemModule.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <memory>

int main(int argc, char **argv)
{
  QStringList parameters;
  for (int i = 1; i < argc; ++i)
    parameters << QString::fromLocal8Bit(argv[i]);
  // "-M" asks for a report of the run on exit; here that is the run time.
  const bool reportRun = LeakCheckRequested(parameters);
  QElapsedTimer runTime;
  runTime.start();

  QApplication application(argc, argv);
  ui::SetInteraction(std::make_unique<ui::QtInteraction>());
  // The subsystems are loaded from their module when the program first needs one, after the window is up.
  SetSubsystemLoader(LoadSubsystemModule);
  const int exitCode = RunProgram(TCommandLine::ProcessParameters());
  if (reportRun)
    std::fprintf(stderr, "Run time: %.3f s\n", static_cast<double>(runTime.elapsed()) / 1000.0);
  return exitCode;
}
