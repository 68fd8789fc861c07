// The staff user of a log-on check: what the user manager reads of him.
#pragma once

#include "core/UserServices.h"

class TUser : public IUser {
public:
  void SetId(int value) override { FId = value; }
  void SetName(const QString &value) override { FName = value; }
  void SetPassword(const QString &value) override { FPassword = value; }
  void SetLockedOut(bool value) override { FLockedOut = value; }
  void SetBadLoginAttempts(qint64 value) override { FBadLoginAttempts = value; }
  void SetPrimaryGroupId(int value) override { FPrimaryGroupId = value; }
  void SetPrimaryGroupName(const QString &value) override { FPrimaryGroupName = value; }
  void SetPrimaryGroupAccess(int value) override { FPrimaryGroupAccess = value; }
  void SetExpired(bool value) override { FExpired = value; }

  int GetId() const override { return FId; }
  QString GetPassword() const override { return FPassword; }
  bool GetLockedOut() const override { return FLockedOut; }
  qint64 GetBadLoginAttempts() const override { return FBadLoginAttempts; }
  int GetPrimaryGroupId() const override { return FPrimaryGroupId; }
  QString GetPrimaryGroupName() const override { return FPrimaryGroupName; }
  int GetPrimaryGroupAccess() const override { return FPrimaryGroupAccess; }
  bool GetExpired() const override { return FExpired; }
  bool IsUnknownName() const override { return false; }

private:
  int FId = 0;
  QString FName;
  QString FPassword;
  bool FLockedOut = false;
  qint64 FBadLoginAttempts = 0;
  int FPrimaryGroupId = 0;
  QString FPrimaryGroupName;
  int FPrimaryGroupAccess = 0;
  bool FExpired = false;
};

class TUserFactory {
public:
  // A new empty user.
  static std::shared_ptr<IUser> Create();
};
