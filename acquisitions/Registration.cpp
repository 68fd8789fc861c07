#include "acquisitions/Registration.h"

void RegisterAcquisitionsSubsystem()
{
}
