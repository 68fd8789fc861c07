// Opening a database while its log-on form is filled in, so that the log-on itself has only the
// account to check.
#pragma once

#include <QString>

namespace oracle {

// Opens the database that a log-on to `name` (an alias of the alias file, else a path) would open
// and keeps it for the next log-on of a session to that database, which takes it instead of
// opening the files again. That log-on checks the account in full as ever, and nothing of the
// database reaches the session before the check has passed. A database that cannot be opened now
// is left to the log-on, which opens it and reports what is wrong with it. The database kept for
// another name is closed; the one kept for this name already is kept.
void OpenDatabaseAhead(const QString &name);
// Whether a database is kept for a log-on to `name`.
bool DatabaseOpenedAhead(const QString &name);
// Closes the database kept for a log-on, if there is one.
void ForgetDatabaseAhead();

} // namespace oracle
