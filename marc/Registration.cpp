#include "marc/Registration.h"

void RegisterMarcSubsystem()
{
}
