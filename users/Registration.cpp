#include "users/Registration.h"

#include "users/UserManager.h"

void RegisterUsersSubsystem()
{
  TUserManagerFactory::Register();
}
