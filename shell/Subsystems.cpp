/*
 * Calls the registration of the log-on form and then those of five subsystems, in a fixed order
 * and without any condition.
 */
#include "shell/Subsystems.h"

#include "calendar/Registration.h"
#include "cataloging/Registration.h"
#include "circulation/Registration.h"
#include "global/Registration.h"
#include "shell/OracleLogonForm.h"
#include "users/Registration.h"

void RegisterSubsystems()
{
  TOracleLogonForm::Register();
  RegisterGlobalSubsystem();
  RegisterUsersSubsystem();
  RegisterCalendarSubsystem();
  RegisterCirculationSubsystem();
  RegisterCatalogingSubsystem();
}
