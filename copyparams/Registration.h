// The parameter copy's dialog, registered as a class that File > Copy Parameters opens.
#pragma once

void RegisterCopyParamsSubsystem();
