// What the staff-user subsystem registers with the shell when the program starts: the user
// manager and its dialogs by node key.
#pragma once

void RegisterUsersSubsystem();
