// The password hash of the database accounts, as far as a log-on form needs it.
#pragma once

namespace oracle {

// Loads the crypto library and binds its SHA-256 calls if that is not done yet, so
// that a log-on form can have it done while the user fills it in: the first account check of
// the process then costs what any later one does.
void PreparePasswordHash();

} // namespace oracle
