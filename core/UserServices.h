// The staff user check of the log-on: the user object and the user manager that the staff users
// subsystem makes, installed in the service registry so that the shell does not link that
// subsystem.
#pragma once

#include "core/ServiceRegistry.h"

#include <QString>
#include <memory>

class TOracleSession;

// An active staff user as the log-on sees him. The name is kept but never read back.
class IUser {
public:
  virtual ~IUser() = default;

  virtual void SetId(int value) = 0;
  virtual void SetName(const QString &value) = 0;
  virtual void SetPassword(const QString &value) = 0; // the stored hash
  virtual void SetLockedOut(bool value) = 0;
  virtual void SetBadLoginAttempts(qint64 value) = 0; // a NUMBER(10)
  virtual void SetPrimaryGroupId(int value) = 0;
  virtual void SetPrimaryGroupName(const QString &value) = 0;
  virtual void SetPrimaryGroupAccess(int value) = 0;
  virtual void SetExpired(bool value) = 0;

  virtual int GetId() const = 0;
  virtual QString GetPassword() const = 0;
  virtual bool GetLockedOut() const = 0;
  virtual qint64 GetBadLoginAttempts() const = 0;
  virtual int GetPrimaryGroupId() const = 0;
  virtual QString GetPrimaryGroupName() const = 0;
  virtual int GetPrimaryGroupAccess() const = 0;
  virtual bool GetExpired() const = 0;
  // True only for the stand-in of a name that has no account: every id, 0 included, is a user's.
  virtual bool IsUnknownName() const = 0;
};

class IUserManager {
public:
  virtual ~IUserManager() = default;

  // The active user of that name (matched exactly) whose primary group exists, else null.
  virtual void GetUser(const QString &name, std::shared_ptr<IUser> &user) = 0;
  // One attempt to log on goes: CountAttempt, CheckPassword, then one of RegisterBadLogin (refused),
  // TakeBackAttempt (a right password on an account that has expired) or ResetBadLogins (accepted).
  // A manager serves one attempt at a time.
  //
  // Counts the attempt before the password is judged, where a lock-out limit is set: in one unit
  // under the write lock the count goes up and the user's count and lock are read as it left them,
  // so that however many workstations try at once no more guesses than the limit are judged. An
  // attempt whose count passes the limit locks the account. Commits. The user's lock then says
  // whether the attempt may be judged: a locked account is refused whatever the password. Without
  // a limit nothing is written: no guess needs reserving, and the lock is the one GetUser read.
  virtual void CountAttempt(IUser &user) = 0;
  // Whether the typed password matches the stored hash; an empty stored password matches none.
  virtual bool CheckPassword(const IUser &user, const QString &password) = 0;
  // A refused attempt: counted where CountAttempt did not count it, and the account locked when the
  // attempt's count reached the limit; commits.
  virtual void RegisterBadLogin(IUser &user) = 0;
  // A right password on an account that may not log on (expired): the attempt CountAttempt counted
  // is taken back, as it was no bad one; commits. Nothing when nothing was counted.
  virtual void TakeBackAttempt(IUser &user) = 0;
  // An accepted attempt: the count of failed attempts becomes 0; commits. Nothing when it is 0
  // already.
  virtual void ResetBadLogins(IUser &user) = 0;
};

// The maker of user managers (the staff users subsystem installs it at start-up).
class IUserManagerMaker {
public:
  static constexpr const char *ServiceName = "user manager";
  virtual ~IUserManagerMaker() = default;
  // A new user manager bound to the session.
  virtual std::shared_ptr<IUserManager> Create(TOracleSession *session) = 0;
};
