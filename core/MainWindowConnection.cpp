/*
 * Holds the program-wide pointer to the main window, null at start.
 */
#include "core/MainWindowConnection.h"

IMainWindowConnection *MainWindowConnection = nullptr;
