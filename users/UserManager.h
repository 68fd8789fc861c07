// The user manager of the log-on: finds the active staff user, checks his password through the
// database's hash function, counts failed attempts and locks the account at the configured limit.
#pragma once

#include "core/UserServices.h"

#include <QPointer>
#include <initializer_list>
#include <memory>
#include <utility>

class TSafeOracleQuery;

class TUserManager : public IUserManager {
public:
  explicit TUserManager(TOracleSession *session);

  void GetUser(const QString &name, std::shared_ptr<IUser> &user) override;
  void CountAttempt(IUser &user) override;
  bool CheckPassword(const IUser &user, const QString &password) override;
  void RegisterBadLogin(IUser &user) override;
  void TakeBackAttempt(IUser &user) override;
  void ResetBadLogins(IUser &user) override;

private:
  // The global lock-out limit; 0 for none.
  qint64 lockOutLimit();
  // Runs the statement with :Id the user's id and the integer values; answers the query.
  std::unique_ptr<TSafeOracleQuery>
  runOnUser(const IUser &user, const QString &sql,
            std::initializer_list<std::pair<const char *, qint64>> values = {});
  // In one unit under the write lock: counts an attempt on the user, locks the account where
  // `lockedWhen` (a condition on the new count and :Limit) holds under a limit, and reads his
  // count and lock as it left them into the user; commits.
  void count(IUser &user, qint64 limit, const QString &lockedWhen);

  QPointer<TOracleSession> FSession;
  // The limit of the attempt CountAttempt counted, until the attempt ends; 0 when none was counted.
  qint64 FCountedLimit = 0;
};

class TUserManagerFactory {
public:
  // A new manager bound to the session.
  static std::shared_ptr<IUserManager> CreateManager(TOracleSession *session);
  // Makes this the user manager of the shell's log-on.
  static void Register();
};
