// Checks of a session's pending work: run whenever the work is replayed (by the save), before its
// statements and under the write lock. A list whose deletes are pending compares the rows stored
// with those it read while the rows it deletes are still there, so that a row another
// workstation changed since is not deleted unseen.
#pragma once

#include <functional>

class QObject;
class TOracleSession;

// Sets the owner's check of the session's pending work (one per owner, replacing the one set
// before); it goes when the work is committed or the session has no pending work left. A check
// raises to stop the replay (EChangedElsewhere).
void SetPendingCheck(TOracleSession *session, const QObject *owner, std::function<void()> check);
