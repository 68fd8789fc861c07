// The save-path fault sweep. A save runs once cleanly, counting the executions of its session
// (every statement and the commit); then it runs again from the start for every error and every k
// up to that count, with the k-th execution failing. Each time the database must hold exactly what
// it held before the save or after the clean save, the session must have nothing pending, and the
// user must have been told.
#pragma once

#include <QDateTime>
#include <QString>
#include <functional>
#include <vector>

class TOracleSession;

namespace testsupport {

// One run of the save, with the fault it is to meet (Number 0: none).
class TFaultPoint {
public:
  TFaultPoint(int number, int errorCode, const QDateTime &clock)
      : Number(number), ErrorCode(errorCode), Clock(clock)
  {}

  // Just before the save: lets the event loop run as it does while the user moves to Save (so the
  // save replays the dialog's pending work), reads the database, stops the session's clock at Clock
  // (so rows written at different runs compare equal) and arms the fault.
  void Arm(TOracleSession *session, const QString &databasePath);
  // Just after the save: reads the database again and notes what the session left pending. The
  // fault is disarmed and the clock runs again, so the run may go on (a second save, closing the
  // dialog).
  void Saved();

  const int Number;
  const int ErrorCode;
  const QDateTime Clock;
  // Set by the run: whether the user was told (a message box, for instance).
  bool Told = false;
  // Set by the run when the fault met work that the save leaves out by design, told, while the
  // rest is saved: the run checks that state itself instead of the one before or after.
  bool GoesOn = false;

  QString Before;
  QString After;
  int Executions = 0;
  bool Pending = false;

private:
  TOracleSession *FSession = nullptr;
  QString FPath;
};

// The errors injected by default: a lost connection, a row still referred to, a unique key.
inline const std::vector<int> DefaultFaults{3113, 2292, 1};

// Runs `run` cleanly, then once per error and execution number; `run` makes a fresh database and
// everything up to the save, calls Arm and Saved around the save, and sets Told.
void SweepSaveFaults(const std::function<void(TFaultPoint &point)> &run,
                     const std::vector<int> &errorCodes = DefaultFaults);
// The same failing every execution once, with the errors in turn (the first error at the first
// execution, the second at the second, and so on): each statement and the commit meet a fault, and
// a save of several executions meets every error. For the sweep over every dialog, whose own tests
// sweep each error at every execution.
void SweepSaveFaultsInTurn(const std::function<void(TFaultPoint &point)> &run,
                           const std::vector<int> &errorCodes = DefaultFaults);

} // namespace testsupport
