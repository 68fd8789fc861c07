/*
 * Runs a change from another session just before a chosen execution of a command, counting only
 * executions made before the command's session is first seen in a transaction. A clean run yields
 * the count that bounds the sweep, so each run must repeat the same steps.
 */
#include "tests/support/db/ElsewhereBetween.h"

#include "platform/oracle/ExecutionHook.h"
#include "platform/oracle/OracleError.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"

#include <gtest/gtest.h>

namespace testsupport {

// The hook captures this object, so it must be gone before the object is.
TElsewhereAt::~TElsewhereAt()
{
  Disarm();
}

void TElsewhereAt::Arm(TOracleSession *session, std::function<bool()> change)
{
  FSession = session;
  FLocked = session->InTransaction();
  oracle::SetBeforeExecution(session, [this, change = std::move(change)](int) {
    // The latch outlasts the transaction: executions after a commit are not counted either.
    if (FLocked || FSession->InTransaction()) {
      FLocked = true;
      return;
    }
    // Incremented before comparing, so At 0 never matches.
    if (++Points == At)
      Landed = change();
  });
}

void TElsewhereAt::Disarm()
{
  if (FSession)
    oracle::SetBeforeExecution(FSession, {});
  FSession = nullptr;
}

void SweepElsewhereBetween(const std::function<void(TElsewhereAt &at)> &run)
{
  int points = 0;
  {
    SCOPED_TRACE("the clean run");
    TElsewhereAt clean(0);
    run(clean);
    points = clean.Points;
  }
  for (int at = 1; at <= points; ++at) {
    SCOPED_TRACE("the change at point " + std::to_string(at) + " of " + std::to_string(points));
    TElsewhereAt run1(at);
    run(run1);
  }
}

bool StoreUnlessLocked(TOracleSession &session, const QStringList &statements)
{
  const int wait = session.BusyTimeout();
  // The change runs inside the command's hook; waiting there would stall the command holding the
  // lock.
  session.SetBusyTimeout(0);
  bool stored = false;
  try {
    for (const QString &sql : statements) {
      TOracleQuery query;
      query.SetSession(&session);
      query.SQL().Add(sql);
      query.Execute();
    }
    session.Commit();
    stored = true;
  } catch (const EOracleError &error) {
    session.Rollback();
    // Any error but 54 fails the test.
    EXPECT_EQ(error.ErrorCode(), 54) << error.what();
  }
  session.SetBusyTimeout(wait);
  return stored;
}

} // namespace testsupport
