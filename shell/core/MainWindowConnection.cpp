/*
 * Defines the program-wide main window connection pointer, null until set.
 */
#include "shell/core/MainWindowConnection.h"

IMainWindowConnection *MainWindowConnection = nullptr;
