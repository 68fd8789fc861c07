#include "shell/Subsystems.h"

#include "global/Registration.h"
#include "shell/OracleLogonForm.h"
#include "users/Registration.h"

void RegisterSubsystems()
{
  TOracleLogonForm::Register();
  RegisterGlobalSubsystem();
  RegisterUsersSubsystem();
}
