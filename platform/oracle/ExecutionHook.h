// A test hook of the sessions: a function called before each execution of a session (every Execute
// of a query and every Commit, as counted for fault injection) and before its transaction takes the
// write lock, so that a test puts another workstation's work between two statements.
#pragma once

#include <functional>

class TOracleSession;

namespace oracle {

// Called with the number of the execution counted (before it runs), or of the last one (before the
// write lock is taken).
using TExecutionHook = std::function<void(int number)>;

// Sets the session's hook; an empty one clears it.
void SetBeforeExecution(const TOracleSession *session, TExecutionHook hook);
// Runs the session's hook, when it has one.
void RunBeforeExecution(const TOracleSession *session, int number);

} // namespace oracle
