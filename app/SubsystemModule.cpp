// The subsystems' module (shell/SubsystemModule.h). It holds the subsystems' own code; what it uses
// of the lower folders and the shell is the program's, which exports it.
#include "shell/SubsystemModule.h"
#include "subsystems/Subsystems.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT void quarnellRegisterSubsystems()
{
  RegisterSubsystems();
}
