// Item class groups: named sets of item classes of one institution (ITEM_CLASS_GROUP); an item
// class names its group in ITEM_CLASS.GROUP_ID.
#pragma once

#include "foundation/StdContainers.h"

#include <QDateTime>
#include <QString>
#include <memory>
#include <vector>

class IItemClassGroup : public IInterface {
public:
  virtual QString GetName() const = 0;
  virtual int GetId() const = 0;
  virtual int GetInstitutionId() const = 0;
  virtual QDateTime GetTimestamp() const = 0;
  virtual int GetModifiedBy() const = 0;
  virtual void SetName(const QString &name) = 0;
  virtual void SetId(int id) = 0;
  virtual void SetInstitutionId(int institutionId) = 0;
  virtual void SetTimestamp(const QDateTime &timestamp) = 0;
  virtual void SetModifiedBy(int userId) = 0;
};
using IItemClassGroupPtr = std::shared_ptr<IItemClassGroup>;

class TItemClassGroupFactory {
public:
  static IItemClassGroupPtr Create(const QString &name, int id, int institutionId, const QDateTime &timestamp,
                                   int modifiedBy);
};

// A group's name with its id, as lists and combo boxes show the groups.
struct TItemClassGroupName {
  QString Name;
  int GroupId = 0;
};

// The statements of the groups, on the main session. None commits; database errors pass to the
// caller.
class IItemClassGroupManager : public IInterface {
public:
  // Appends the institution's groups, by name.
  virtual void GetGroupNames(std::vector<TItemClassGroupName> &names, int institutionId) = 0;
  // Writes the group row and makes the listed item classes (a typed list of IItemClass, not
  // empty) its members: classes no longer listed leave the group.
  virtual void Save(const IItemClassGroup &group, const IListPtr &itemClasses) = 0;
  // Deletes the group with that id; its item classes leave it first.
  virtual void DeleteById(int groupId) = 0;
  // The group of that name in the institution; null when there is none.
  virtual IItemClassGroupPtr GetGroup(const QString &name, int institutionId) = 0;
  // The group with that id as stored (its name, institution and audit); null when there is none.
  virtual IItemClassGroupPtr GetGroupById(int groupId) = 0;
  // A new group id from the sequence.
  virtual int GetNextId() = 0;
  // Whether a group of that name exists in any institution.
  virtual bool GroupExists(const QString &name) = 0;
};
using IItemClassGroupManagerPtr = std::shared_ptr<IItemClassGroupManager>;

class TItemClassGroupManager final : public IItemClassGroupManager {
public:
  void GetGroupNames(std::vector<TItemClassGroupName> &names, int institutionId) override;
  void Save(const IItemClassGroup &group, const IListPtr &itemClasses) override;
  void DeleteById(int groupId) override;
  IItemClassGroupPtr GetGroup(const QString &name, int institutionId) override;
  IItemClassGroupPtr GetGroupById(int groupId) override;
  int GetNextId() override;
  bool GroupExists(const QString &name) override;
};
