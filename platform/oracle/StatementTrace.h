// A watch on the statements the layer's queries execute, for tests that count what a piece of the
// program reads (a dialog's statements must not grow with the rows it shows).
#pragma once

#include <QString>
#include <functional>

class TOracleSession;

namespace oracle {

// While set, every Execute of a query hands the session and the statement's text to it before the
// statement runs. One watch for the process; an empty function ends it.
using TStatementTrace = std::function<void(const TOracleSession &session, const QString &sql)>;
void SetStatementTrace(TStatementTrace trace);

namespace detail {
extern TStatementTrace statementTrace;
}

} // namespace oracle
