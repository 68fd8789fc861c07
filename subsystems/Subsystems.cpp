/*
 * Runs the registrations of the eleven subsystems in a fixed order. The dialog registry lets a
 * later registration replace an earlier one for the same node key, so the order would decide
 * between two that share a key.
 */
#include "subsystems/Subsystems.h"

#include "acquisitions/Registration.h"
#include "asr/Registration.h"
#include "calendar/Registration.h"
#include "cataloging/Registration.h"
#include "circulation/Registration.h"
#include "copyparams/Registration.h"
#include "global/Registration.h"
#include "marc/Registration.h"
#include "opac/Registration.h"
#include "patrons/Registration.h"
#include "users/Registration.h"

void RegisterSubsystems()
{
  RegisterGlobalSubsystem();
  RegisterUsersSubsystem();
  RegisterCalendarSubsystem();
  RegisterCirculationSubsystem();
  RegisterPatronsSubsystem();
  RegisterMarcSubsystem();
  RegisterCatalogingSubsystem();
  RegisterAcquisitionsSubsystem();
  RegisterOpacSubsystem();
  RegisterAsrSubsystem();
  RegisterCopyParamsSubsystem();
}
