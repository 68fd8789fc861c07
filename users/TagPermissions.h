// Cataloging tag permissions: a tag ("245", "1xx") whose adding, editing or deleting is forbidden in
// records of chosen record types, held by groups and by users. A user row either holds its own
// value or takes the value of his group's row for the same tag and record type (value 7).
#pragma once

#include "foundation/StdAlgorithms.h"
#include "foundation/StdContainers.h"

#include <QPointer>
#include <QString>
#include <memory>

class TOracleSession;

// The record types of a tag permission, by code.
namespace TagRecordType {
constexpr int Authority = 0;
constexpr int Bibliographic = 1;
constexpr int Holdings = 2;
constexpr int Patron = 3;
// "Authority", "Bibliographic", "Holdings", "Patron"; empty for any other code.
QString Name(int code);
} // namespace TagRecordType

// The stored value of a user row that takes its group's value.
constexpr int TagPermissionInherit = 7;

// The stored value of three prohibitions: 4*add + 2*edit + delete - 1; none at all stores 0 (which
// reads back as Disallow Delete).
int TagPermissionValue(bool disallowAdd, bool disallowEdit, bool disallowDelete);

class ITagPermissionRecordType : public IInterface {
public:
  virtual QString GetName() const = 0;
  virtual int GetId() const = 0;
  virtual void SetName(const QString &value) = 0;
  virtual void SetId(int value) = 0;
};

using ITagPermissionRecordTypePtr = std::shared_ptr<ITagPermissionRecordType>;

class TTagPermissionRecordType final : public ITagPermissionRecordType {
public:
  TTagPermissionRecordType(const QString &name, int id) : FName(name), FId(id) {}
  QString GetName() const override { return FName; }
  int GetId() const override { return FId; }
  void SetName(const QString &value) override { FName = value; }
  void SetId(int value) override { FId = value; }

private:
  QString FName;
  int FId;
};

class TTagPermissionRecordTypeFactory {
public:
  static ITagPermissionRecordTypePtr Create(const QString &name, int id);
};

class ITagPermission : public IInterface {
public:
  virtual QString GetTag() const = 0;
  // A typed list of ITagPermissionRecordType.
  virtual IListPtr GetRecordTypes() const = 0;
  // The record type names joined by ", " in list order.
  virtual QString GetRecordTypesText() const = 0;
  virtual bool GetDisallowAdd() const = 0;
  virtual bool GetDisallowEdit() const = 0;
  virtual bool GetDisallowDelete() const = 0;
  // The group or user the permission was made for.
  virtual int GetOwnerId() const = 0;
  // 7 when inheriting, else the value of the three prohibitions.
  virtual int GetValue() const = 0;
  virtual bool GetInherit() const = 0;
  virtual void SetTag(const QString &value) = 0;
  virtual void AddRecordType(const QString &name, int id) = 0;
  virtual void ClearRecordTypes() = 0;
  virtual void SetDisallowAdd(bool value) = 0;
  virtual void SetDisallowEdit(bool value) = 0;
  virtual void SetDisallowDelete(bool value) = 0;
  // Sets the three prohibitions from a stored value 0 to 7 (7 sets them all).
  virtual void SetValue(int value) = 0;
  virtual void SetInherit(bool value) = 0;
};

using ITagPermissionPtr = std::shared_ptr<ITagPermission>;

class TTagPermission final : public ITagPermission {
public:
  TTagPermission(int ownerId, const QString &tag);

  QString GetTag() const override { return FTag; }
  IListPtr GetRecordTypes() const override { return FRecordTypes; }
  QString GetRecordTypesText() const override;
  bool GetDisallowAdd() const override { return FDisallowAdd; }
  bool GetDisallowEdit() const override { return FDisallowEdit; }
  bool GetDisallowDelete() const override { return FDisallowDelete; }
  int GetOwnerId() const override { return FOwnerId; }
  int GetValue() const override;
  bool GetInherit() const override { return FInherit; }
  void SetTag(const QString &value) override { FTag = value; }
  void AddRecordType(const QString &name, int id) override;
  void ClearRecordTypes() override { FRecordTypes->Clear(); }
  void SetDisallowAdd(bool value) override { FDisallowAdd = value; }
  void SetDisallowEdit(bool value) override { FDisallowEdit = value; }
  void SetDisallowDelete(bool value) override { FDisallowDelete = value; }
  void SetValue(int value) override;
  void SetInherit(bool value) override { FInherit = value; }

private:
  QString FTag;
  IListPtr FRecordTypes;
  bool FDisallowAdd = false;
  bool FDisallowEdit = false;
  bool FDisallowDelete = false;
  int FOwnerId;
  bool FInherit = false;
};

class TTagPermissionFactory {
public:
  // A permission without record types, its prohibitions decoded from the value; 7 also sets the
  // inherit flag.
  static ITagPermissionPtr Create(int ownerId, const QString &tag, int value);
};

// True for a tag permission with the same tag text (case counts) and a record type in common.
class TTagPermissionMatch final : public IUnaryFunctor {
public:
  explicit TTagPermissionMatch(ITagPermissionPtr permission) : FPermission(std::move(permission)) {}
  bool Execute(const IInterfacePtr &item) override;

private:
  ITagPermissionPtr FPermission;
};

// Loads and saves the tag permissions of one group or user. Nothing here commits: the dialog that
// saves commits its whole save.
class ITagPermissionsManager : public IInterface {
public:
  // A typed list of ITagPermission.
  virtual IListPtr Load() = 0;
  // Replaces the owner's rows by the list.
  virtual void Save(const IListPtr &list) = 0;
  // Whether the list may be saved: every tag three characters (a digit, then digits or "x"), at
  // least one record type and one prohibition, no two permissions of one tag sharing a record
  // type. An empty list is valid.
  virtual bool IsValid(const IListPtr &list) = 0;
};

using ITagPermissionsManagerPtr = std::shared_ptr<ITagPermissionsManager>;

// Brings the group members' rows of the group's tags in line with the group.
class IGroupTagPermissionsSync {
public:
  virtual ~IGroupTagPermissionsSync() = default;
  // Gives every member of the group an inheriting row for each of the group's rows, keeping the
  // members' own values; -1 takes the group the object was made for.
  virtual void SyncMembers(int groupId) = 0;
};

class TTagPermissionsManager : public ITagPermissionsManager {
public:
  bool IsValid(const IListPtr &list) override;

protected:
  TTagPermissionsManager(TOracleSession *session, int ownerId, int currentUser);

  QPointer<TOracleSession> FSession;
  int FOwnerId;
  int FCurrentUser;
};

class TUserTagPermissionsManager final : public TTagPermissionsManager {
public:
  TUserTagPermissionsManager(TOracleSession *session, int userId, int currentUser)
      : TTagPermissionsManager(session, userId, currentUser)
  {}
  IListPtr Load() override;
  void Save(const IListPtr &list) override;
};

class TGroupTagPermissionsManager final : public TTagPermissionsManager, public IGroupTagPermissionsSync {
public:
  TGroupTagPermissionsManager(TOracleSession *session, int groupId, int currentUser)
      : TTagPermissionsManager(session, groupId, currentUser)
  {}
  IListPtr Load() override;
  void Save(const IListPtr &list) override;
  void SyncMembers(int groupId) override;
};

// The managers work on the session and write the current user as MODIFIED_BY.
class TTagPermissionsManagerFactory {
public:
  static ITagPermissionsManagerPtr CreateUserManager(TOracleSession *session, int userId, int currentUser);
  static ITagPermissionsManagerPtr CreateGroupManager(TOracleSession *session, int groupId, int currentUser);
  static std::shared_ptr<IGroupTagPermissionsSync> CreateMemberSync(TOracleSession *session, int currentUser);
};
