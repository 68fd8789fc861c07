// The registrations of every subsystem: the dialog classes by node key, the factories of the
// classes other subsystems reach through interfaces. The program runs them from its subsystem
// module the first time it needs a subsystem (shell/SubsystemModule.h); the tests that open
// dialogs as the program does run them themselves.
#pragma once

void RegisterSubsystems();
