// The ASR subsystem's dialogs, registered by node key, and the services it installs.
#pragma once

void RegisterAsrSubsystem();
