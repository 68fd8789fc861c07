#include "patrons/Registration.h"

void RegisterPatronsSubsystem()
{
}
