// What the calendar subsystem registers with the shell when the program starts: its dialogs by
// node key.
#pragma once

void RegisterCalendarSubsystem();
