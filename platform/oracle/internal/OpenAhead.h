// The database kept for a log-on (platform/oracle/OpenAhead.h), as a session's log-on takes it.
#pragma once

#include "platform/oracle/internal/Connection.h"

#include <QString>
#include <memory>

namespace oracle {

// The connection kept for a log-on to the database file at `path`, given up to the caller; null
// when none is kept for that file, or when the file is no longer what it was when it was opened (no
// longer the file at the path, another schema, format or account table): what was kept is then
// closed, and the caller opens the file as if nothing had been kept. A database kept for another
// file stays kept.
std::unique_ptr<TConnection> TakeDatabaseOpenedAhead(const QString &path);

} // namespace oracle
