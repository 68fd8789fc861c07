// Request groups: numbered, named, ordered lists of locations of one institution
// (REQUEST_GROUP, members in REQUEST_GROUP_LINK) that request handling works through. The
// manager only reads; the request groups dialog writes.
#pragma once

#include "foundation/StdContainers.h"

#include <QDateTime>
#include <QString>
#include <memory>

class IRequestGroup : public IInterface {
public:
  virtual int GetId() const = 0;
  virtual int GetInstitutionId() const = 0;
  virtual QString GetName() const = 0;
  virtual QDateTime GetTimestamp() const = 0;
  virtual int GetModifiedBy() const = 0;
  virtual void SetId(int id) = 0;
  virtual void SetInstitutionId(int institutionId) = 0;
  virtual void SetName(const QString &name) = 0;
};
using IRequestGroupPtr = std::shared_ptr<IRequestGroup>;

class TRequestGroupFactory {
public:
  static IRequestGroupPtr Create(int groupId, int institutionId, const QString &name,
                                 const QDateTime &timestamp, int modifiedBy);
};

// Reads on the main session (reconnecting a lost one); database errors pass to the caller.
class IRequestGroupManager : public IInterface {
public:
  // The group of that code, null when there is none; the institution is the argument's.
  virtual IRequestGroupPtr GetRequestGroup(int groupId, int institutionId) = 0;
  // The group of exactly that name in any institution, null when there is none.
  virtual IRequestGroupPtr GetRequestGroupByName(const QString &name, int institutionId) = 0;
  // The institution's groups (a typed list of IRequestGroup) by name.
  virtual IListPtr GetRequestGroups(int institutionId) = 0;
};
using IRequestGroupManagerPtr = std::shared_ptr<IRequestGroupManager>;

class TRequestGroupManagerFactory {
public:
  static IRequestGroupManagerPtr CreateManager();
};
