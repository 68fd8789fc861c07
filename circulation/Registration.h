// The circulation subsystem's dialogs, registered by node key.
#pragma once

void RegisterCirculationSubsystem();
