// The cataloging subsystem's services for the subsystems below it.
#pragma once

void RegisterCatalogingSubsystem();
