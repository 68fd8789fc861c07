// The user manager of the log-on: finds the active staff user, checks his password through the
// database's hash function, counts failed attempts and locks the account at the configured limit.
#pragma once

#include "core/UserServices.h"

#include <QPointer>

class TUserManager : public IUserManager {
public:
  explicit TUserManager(TOracleSession *session);

  void GetUser(const QString &name, std::shared_ptr<IUser> &user) override;
  bool CheckPassword(const IUser &user, const QString &password) override;
  void RegisterBadLogin(IUser &user) override;
  void ResetBadLogins(IUser &user) override;

private:
  QPointer<TOracleSession> FSession;
};

class TUserManagerFactory {
public:
  // A new manager bound to the session.
  static std::shared_ptr<IUserManager> CreateManager(TOracleSession *session);
  // Makes this the user manager of the shell's log-on.
  static void Register();
};
