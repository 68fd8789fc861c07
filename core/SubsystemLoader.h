// The subsystems (their dialog classes and the services they install) are registered when the
// program first needs one of them, not when it starts: the program sets a loader, which runs once,
// before the first look-up of a dialog class or of a service that is not installed. Without a
// loader (the tests register the subsystems themselves) nothing is loaded.
#pragma once

#include <functional>

// Sets the loader; a second one replaces the first, an empty one removes it.
void SetSubsystemLoader(std::function<void()> loader);
// Runs the loader if it has not run to its end yet. A loader that raises stays set, so that the
// next look-up tries again; the exception passes to the caller.
void LoadSubsystems();
