#include "shell/Subsystems.h"

#include "shell/OracleLogonForm.h"
#include "users/Registration.h"

void RegisterSubsystems()
{
  TOracleLogonForm::Register();
  RegisterUsersSubsystem();
}
