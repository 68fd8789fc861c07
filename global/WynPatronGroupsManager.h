// The participant groups of the Wyn edition (WYN.PARTICIPANT_GROUP), in the order of their
// names, then in the order of addition. A group that WYN.participant_group_link refers to is in
// use and cannot be deleted.
#pragma once

#include "foundation/StdContainers.h"

#include <QString>
#include <vector>

class TOracleSession;

class IPatronGroup : public IInterface {
public:
  virtual int GetId() const = 0;
  virtual QString GetName() const = 0;
  virtual void SetId(int value) = 0;
  virtual void SetName(const QString &value) = 0;
};

using IPatronGroupPtr = std::shared_ptr<IPatronGroup>;

class TPatronGroup : public IPatronGroup {
public:
  int GetId() const override { return FId; }
  QString GetName() const override { return FName; }
  void SetId(int value) override { FId = value; }
  void SetName(const QString &value) override { FName = value; }

private:
  int FId = 0;
  QString FName;
};

class TPatronGroupFactory {
public:
  static IPatronGroupPtr CreatePatronGroup(int id, const QString &name);
};

// What Delete did: the group is in use and stays, or its row was deleted (uncommitted).
enum class TGroupDeletion { InUse, Deleted };

class IWynPatronGroupsManager : public IInterface {
public:
  virtual void Load() = 0;
  virtual int Count() const = 0;
  virtual IListPtr GetGroups() const = 0;
  // Appends a group with a new id from the sequence and no name; nothing is written.
  virtual void AddNew() = 0;
  // A group in use stays and is answered InUse. Otherwise its row is deleted without a commit and
  // it leaves the list; the deletion is remembered until Saved or Restore.
  virtual TGroupDeletion Delete(const IPatronGroupPtr &group) = 0;
  // Writes every group that has an id and a name; the caller commits.
  virtual void Save() = 0;
  // Answers the first group whose name another stored group has; empty when there is none.
  virtual IPatronGroupPtr CheckNames() const = 0;
  // The deletions since the last save were committed: forgets them.
  virtual void Saved() = 0;
  // The deletions since the last save were undone: their groups come back where they were.
  virtual void Restore() = 0;
};

using IWynPatronGroupsManagerPtr = std::shared_ptr<IWynPatronGroupsManager>;

class TWynPatronGroupsManager : public IWynPatronGroupsManager {
public:
  explicit TWynPatronGroupsManager(TOracleSession *session);

  void Load() override;
  int Count() const override { return FGroups->Count(); }
  IListPtr GetGroups() const override { return FGroups; }
  void AddNew() override;
  TGroupDeletion Delete(const IPatronGroupPtr &group) override;
  void Save() override;
  IPatronGroupPtr CheckNames() const override;
  void Saved() override { FDeleted.clear(); }
  void Restore() override;

private:
  bool InUse(const IPatronGroupPtr &group) const;

  TOracleSession *FSession;
  IListPtr FGroups;
  // Groups deleted since the last save, with the position each had, in the order deleted.
  std::vector<std::pair<int, IPatronGroupPtr>> FDeleted;
};
