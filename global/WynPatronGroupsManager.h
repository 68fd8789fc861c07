// The participant groups of the Wyn edition (WYN.PARTICIPANT_GROUP) as the rows of a list
// (GROUP_ID, GROUP_NAME), in the order of their names, then in the order of addition. A group that
// WYN.participant_group_link refers to is in use and cannot be deleted.
#pragma once

#include "core/ListPane.h"

class TOracleSession;

class TWynPatronGroupsManager : public IListSource {
public:
  explicit TWynPatronGroupsManager(TOracleSession *session);

  std::vector<TListRow> Load() override;
  // Loading keeps nothing for the save: the stored rows are read the same way.
  std::vector<TListRow> Stored() override { return Load(); }
  bool StoredReadsTables() const override { return true; }
  // A group with a new id from the sequence and no name; nothing is written.
  std::optional<TListRow> NewRow() override;
  bool InUse(const TListRow &group) const;
  // Deletes the group's row without a commit.
  bool Delete(const TListRow &group) override;
  // Writes every group that has an id and a name; the caller commits.
  void Save(const std::vector<TListRow> &groups, TSaveScope &scope, int &current) override;
  QString Table() const override { return QStringLiteral("PARTICIPANT_GROUP"); }
  // The index of the first group whose name another stored group has; -1 when there is none.
  int CheckNames(const std::vector<TListRow> &groups) const;

private:
  TOracleSession *FSession;
};
