// Another workstation's change put between the statements of a command, after the person has
// committed to it (answered its question, pressed Save): at each point where the command's session
// holds no write lock yet, up to the first time it takes one. A command that reads what it acts on
// outside the write lock, or outside the unit of its writes, meets the change between that read and
// its write at one of the points; one that reads under the lock meets it before the read, or not at
// all (the change waits for the lock and is given up).
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class TOracleSession;

namespace testsupport {

// One run of the command, with the change put at the point numbered `At` (0: none, a clean run).
class TElsewhereAt {
public:
  explicit TElsewhereAt(int at) : At(at) {}
  ~TElsewhereAt();
  TElsewhereAt(const TElsewhereAt &) = delete;
  TElsewhereAt &operator=(const TElsewhereAt &) = delete;

  // From now on the points of `session` are counted; at the one numbered At, `change` runs (on
  // another session, answering whether it stored the change: StoreUnlessLocked).
  void Arm(TOracleSession *session, std::function<bool()> change);
  // Stops counting.
  void Disarm();

  const int At;
  // Whether the change was stored, at the point At.
  bool Landed = false;
  // The points counted: those before the session first took its write lock after Arm.
  int Points = 0;

private:
  TOracleSession *FSession = nullptr;
  bool FLocked = false;
};

// Runs `run` cleanly, then once for each point the clean run counted, with the change put there.
// `run` makes a fresh database and everything up to the person's commitment, calls Arm there and
// Disarm when the command is over, and checks the outcome: a change that landed must have been seen
// (the command refused, its own work not written).
void SweepElsewhereBetween(const std::function<void(TElsewhereAt &at)> &run);

// Runs the statements on `session` and commits them, giving up at once on a write lock another
// session holds: whether they were stored.
bool StoreUnlessLocked(TOracleSession &session, const QStringList &statements);

} // namespace testsupport
