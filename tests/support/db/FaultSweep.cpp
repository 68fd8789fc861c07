#include "tests/support/db/FaultSweep.h"

#include "platform/oracle/Session.h"
#include "tests/support/Printers.h"
#include "tests/support/db/TestDatabase.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace testsupport {

void TFaultPoint::Arm(TOracleSession *session, const QString &databasePath)
{
  // The program waits for the user between the change and the save: what the change left for the
  // event loop runs first (a dialog's pending work is rolled back there, for the save to replay).
  QCoreApplication::processEvents();
  FSession = session;
  FPath = databasePath;
  Before = DatabaseDigests(databasePath);
  session->SetClock([clock = Clock] { return clock; });
  session->ResetExecutionCount();
  session->InjectFault(Number, ErrorCode);
}

void TFaultPoint::Saved()
{
  Executions = FSession->ExecutionCount();
  FSession->InjectFault(0, 0);
  FSession->SetClock({});
  Pending = FSession->InTransaction();
  After = DatabaseDigests(FPath);
}

namespace {

// Deletes what the run released (its dialog, closed with deleteLater) before the next run starts,
// so that runs do not pile up live dialogs for the fixture to tear down at its end.
void freeReleased()
{
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Runs `run` cleanly, then once per fault `faultsOf` gives for the clean run's number of
// executions: each its execution number and error.
void sweep(const std::function<void(TFaultPoint &point)> &run,
           const std::function<std::vector<std::pair<int, int>>(int executions)> &faultsOf)
{
  // One time for every run of the sweep, to the second.
  const QDateTime clock = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch());
  TFaultPoint clean(0, 0, clock);
  run(clean);
  freeReleased();
  ASSERT_GT(clean.Executions, 0) << "the save ran no statement: Arm or Saved was not called around it";
  EXPECT_FALSE(clean.Pending) << "the clean save left work pending";
  EXPECT_FALSE(clean.Told) << "the clean save showed a message";
  for (const auto &[k, code] : faultsOf(clean.Executions)) {
    SCOPED_TRACE(QStringLiteral("error %1 at execution %2 of %3")
                     .arg(code)
                     .arg(k)
                     .arg(clean.Executions)
                     .toStdString());
    TFaultPoint point(k, code, clock);
    run(point);
    freeReleased();
    EXPECT_GE(point.Executions, k) << "the fault was never met";
    EXPECT_EQ(point.Before.toStdString(), clean.Before.toStdString());
    EXPECT_TRUE(point.GoesOn || point.After == clean.Before || point.After == clean.After)
        << "the database holds neither the state before the save nor after it";
    EXPECT_FALSE(point.Pending) << "the failed save left work pending";
    EXPECT_TRUE(point.Told) << "the user was not told";
  }
}

} // namespace

void SweepSaveFaults(const std::function<void(TFaultPoint &point)> &run, const std::vector<int> &errorCodes)
{
  sweep(run, [&](int executions) {
    std::vector<std::pair<int, int>> faults;
    for (const int code : errorCodes)
      for (int k = 1; k <= executions; ++k)
        faults.emplace_back(k, code);
    return faults;
  });
}

void SweepSaveFaultsInTurn(const std::function<void(TFaultPoint &point)> &run, const std::vector<int> &errorCodes)
{
  sweep(run, [&](int executions) {
    std::vector<std::pair<int, int>> faults;
    for (int k = 1; k <= executions; ++k)
      faults.emplace_back(k, errorCodes[size_t(k - 1) % errorCodes.size()]);
    return faults;
  });
}

} // namespace testsupport
