// The purchase request groups of the current institution as the rows of a list: id, description
// (PURCHASE_REQUEST_GROUP), IS_DEFAULT, IS_GLOBAL (no location) and LOCATION_ID (0 for none, -1
// when the user cleared it). A stored group that purchase requests use is not deleted but kept
// for the next save to write deleted (IS_DELETED 1).
#pragma once

#include "core/ListPane.h"

class TOracleSession;

namespace PRGroupField {
inline const QString Id = QStringLiteral("PURCHASE_REQUEST_GROUP_ID");
inline const QString Description = QStringLiteral("PURCHASE_REQUEST_GROUP");
inline const QString IsDefault = QStringLiteral("IS_DEFAULT");
inline const QString IsGlobal = QStringLiteral("IS_GLOBAL");
inline const QString LocationId = QStringLiteral("LOCATION_ID");
} // namespace PRGroupField

class TPRGroupManager : public IListSource {
public:
  explicit TPRGroupManager(TOracleSession *session);

  // Forgets the groups kept deleted.
  std::vector<TListRow> Load() override;
  std::vector<TListRow> Stored() override;
  bool StoredReadsTables() const override { return true; }
  // A group with a new id from the sequence: not global, no location, no description.
  std::optional<TListRow> NewRow() override;
  // A new group only leaves the list; a stored one is deleted (uncommitted), or kept to be written
  // deleted when purchase requests use it.
  bool Delete(const TListRow &group) override;
  // Writes the groups kept deleted, then every group of the list; no commit.
  void Save(const std::vector<TListRow> &groups, TSaveScope &scope, int &current) override;
  QString Table() const override { return QStringLiteral("PURCHASE_REQUEST_GROUP"); }

  bool IsInUse(const TListRow &group) const;
  // The index of the first group that is not global and has no location; -1 when there is none.
  static int GroupWithoutLocation(const std::vector<TListRow> &groups);

private:
  void write(const TListRow &group, bool deleted);

  TOracleSession *FSession;
  std::vector<TListRow> FRetired;
};
