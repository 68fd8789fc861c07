// The query class of the whole system: it can make sure its session is usable before it runs,
// and it reports a session that is not logged on as ESessionNotConnected.
#pragma once

#include "platform/oracle/Query.h"
#include "platform/rtl/Exception.h"

#include <memory>

// A statement ran on a session that is not logged on (and could not be logged on again).
class ESessionNotConnected : public Exception {
public:
  ESessionNotConnected();
};

class TSafeOracleQuery : public TOracleQuery {
public:
  explicit TSafeOracleQuery(QObject *owner = nullptr);

  // When set, Execute first runs EnsureSession. Off for a new query.
  bool ConnectOnExecute() const { return FConnectOnExecute; }
  void SetConnectOnExecute(bool value) { FConnectOnExecute = value; }

  // Restores a lost connection, or logs the session on again with its remembered user name,
  // password and database, and answers whether the session now works. A server that cannot be
  // reached (12545) and a session that is not logged on answer False; other errors pass.
  bool EnsureSession();

  // The query's execution, preceded by EnsureSession when ConnectOnExecute is set. "Not logged
  // on" is raised as ESessionNotConnected.
  void Execute() override;

private:
  bool FConnectOnExecute = false;
};

// Points the query at the session and has it check the session before each statement: the query
// of code that works outside a form (a manager, a record).
void UseSession(TSafeOracleQuery &query, TOracleSession *session);
// A new query on the session, set up as UseSession sets it up.
std::unique_ptr<TSafeOracleQuery> SessionQuery(TOracleSession *session);
