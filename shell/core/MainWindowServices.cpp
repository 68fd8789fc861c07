/*
 * Defines the dialogs' shared edit mode, first add, and window pointer.
 */
#include "shell/core/MainWindowServices.h"

int EditMode = EditModeAdd;
IMainWindowServices *MainWindowServices = nullptr;
