// The program block: the main window and the data modules, then the message loop.
#pragma once

#include <QStringList>

// Whether the leak checker was asked for: the first parameter is exactly "-M".
bool LeakCheckRequested(const QStringList &parameters);

// Sets the application's title, creates the main window and the data modules in their order, shows
// the main window and runs the message loop until it closes. The parameters are the program's,
// without the program file. Answers the loop's exit code. The subsystems are registered before, or
// loaded from their module when first needed (shell/SubsystemModule.h).
int RunProgram(const QStringList &parameters);
