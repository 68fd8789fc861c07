#include "asr/Registration.h"

void RegisterAsrSubsystem()
{
}
