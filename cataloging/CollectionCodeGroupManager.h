// The collection code groups and their members: every statement of collection_code_group and
// collection_code_group_link. Each call runs on the main session with a query of its own; nothing
// is cached, committed or caught: the caller commits, or rolls back and tells.
#pragma once

#include "cataloging/CollectionCodeGroupRecord.h"
#include "foundation/StdContainers.h"

class TOracleSession;

class ICollectionCodeGroupManager : public IInterface {
public:
  // Writes the group row (renamed, or inserted under its id) and makes the members (a typed list
  // of ICollectionCode) its whole membership: an empty list leaves it without members.
  virtual void Save(const ICollectionCodeGroup &group, const IListPtr &members) = 0;
  // Deletes the group with that id and its member links.
  virtual void Delete(int groupId) = 0;
  // The group of that name with the name as given; none when no group has it.
  virtual ICollectionCodeGroupPtr LoadByName(const QString &name) = 0;
  // The group with that id as stored; none when there is no such group.
  virtual ICollectionCodeGroupPtr LoadById(int groupId) = 0;
  // A new group id from the sequence.
  virtual int GetNextId() = 0;
  // Whether a group has the name, as the database compares texts.
  virtual bool GroupNameExists(const QString &name) = 0;
  // Every group, ordered by name, as a new list of ICollectionCodeGroup.
  virtual IListPtr GetGroups() = 0;
};

using ICollectionCodeGroupManagerPtr = std::shared_ptr<ICollectionCodeGroupManager>;

class TCollectionCodeGroupManager : public ICollectionCodeGroupManager {
public:
  explicit TCollectionCodeGroupManager(TOracleSession *session) : FSession(session) {}

  void Save(const ICollectionCodeGroup &group, const IListPtr &members) override;
  void Delete(int groupId) override;
  ICollectionCodeGroupPtr LoadByName(const QString &name) override;
  ICollectionCodeGroupPtr LoadById(int groupId) override;
  int GetNextId() override;
  bool GroupNameExists(const QString &name) override;
  IListPtr GetGroups() override;

private:
  TOracleSession *FSession;
};

class TCollectionCodeGroupManagerFactory {
public:
  // A new manager on the main session.
  static ICollectionCodeGroupManagerPtr CreateManager();
};
