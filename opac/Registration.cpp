#include "opac/Registration.h"

void RegisterOpacSubsystem()
{
}
