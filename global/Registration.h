// What the subsystem of locations, institutions and global code lists registers with the shell
// when the program starts: its dialogs by node key.
#pragma once

void RegisterGlobalSubsystem();
