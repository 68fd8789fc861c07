// A write made to a database file as another program makes it, past the database's checks.
#pragma once

#include <QString>

namespace testsupport {

// Runs the statement (SQLite's own dialect) on the database file as another program that ignores
// the database's checks writes: a row may name a parent row that is not there. Raises when the
// statement fails.
void WriteUnchecked(const QString &path, const QString &sql);

} // namespace testsupport
