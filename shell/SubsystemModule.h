// The subsystems' module: the dialogs and services of every subsystem, built apart from the
// program (app/SubsystemModule.cpp) and loaded the first time the program needs one of them, so
// that their code is not loaded and relocated at every start.
#pragma once

// The module's entry, which registers the subsystems (subsystems/Subsystems.h).
using QuarnellSubsystemsEntry = void();
#define QUARNELL_SUBSYSTEMS_ENTRY "quarnellRegisterSubsystems"

// Loads the module and registers its subsystems; raises an Exception that names why when the
// module cannot be loaded. The program sets it as the subsystem loader (core/SubsystemLoader.h).
void LoadSubsystemModule();
