// The registrations of every subsystem with the shell: the dialog classes by node key, the
// factories of the classes other subsystems reach through interfaces. Run once when the program
// starts (and by the tests that open dialogs as the program does).
#pragma once

void RegisterSubsystems();
