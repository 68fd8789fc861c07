// The files of the layer's databases go through a VFS of its own, which hands every call to
// SQLite's default one. A test sets a fault on a database there: while it is set, the disk of
// that database's files (the file and its log) is full, so every write fails, or failing, so
// every sync fails after the writes went to the system's cache, as a real disk's do. A disk failing
// for good fails its syncs alike, and once one has failed, every write too.
#pragma once

#include <QString>

namespace oracle {

enum class TDiskFault { None, Full, Failing, FailingForGood };

// The VFS's name for sqlite3_open_v2 (registered on the first call).
const char *LayerVfsName();

// Sets or (None) clears the fault of the database file at `databasePath`; one database at a time.
void SetDiskFault(const QString &databasePath, TDiskFault fault);

} // namespace oracle
