// The password hash of the database accounts, as far as a log-on form needs it.
#pragma once

namespace oracle {

// Fetches the crypto library's PBKDF2 (and so starts the library) if that is not done yet, so
// that a log-on form can have it done while the user fills it in: the first account check of
// the process then costs what any later one does.
void PreparePasswordHash();

} // namespace oracle
