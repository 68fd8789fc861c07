// Who can log on to this program, as the log-on decides it, and the check that keeps someone able
// to: a staff user's save, a group's save and the delete of a user or a group each change who can.
#pragma once

#include "core/SaveScope.h"

#include <QString>
#include <optional>

class TOracleSession;

// The permission the log-on asks of every staff user: the first of the catalogue.
struct TToolPermission {
  int Id = 0;
  QString Description;
};
// None when the catalogue is empty (then no one can log on).
std::optional<TToolPermission> ToolPermission(TOracleSession *session);

// How many staff users can log on to this program with the permission: active, whose primary group
// exists, who have a password, whose account is not locked and is valid now, and who hold the
// permission as the log-on merges it (their own value, or where they have none, 2 or no row, the
// grant of any of their groups).
int CountWhoCanLogOn(TOracleSession *session, int permissionId);

// A change after which no one could log on to this program any more.
class ENoOneCouldLogOn : public ESaveRefused {
public:
  explicit ENoOneCouldLogOn(const QString &permission);
};

// Keeps someone able to log on across a change of staff users, groups or their permissions. Made
// in the change's unit before its writes: it takes the write lock, so that until the unit ends no
// other workstation changes who can log on (two workstations do not each take away one of the last
// two), and notes whether someone can log on. Check, after the writes and before the commit, raises
// ENoOneCouldLogOn when someone could and no one could any more; the unit is then undone.
class TLogOnKept {
public:
  explicit TLogOnKept(TOracleSession *session);
  void Check() const;

private:
  TOracleSession *FSession;
  bool FSomeoneCould;
};
