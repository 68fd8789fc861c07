// The current institution's ship-to address defaults, one per kind of purchase order, as the rows
// of a list: ORDER_TYPE, INSTITUTION_ID, INTERNAL_LIBRARY_ID (-1: no default; null for a stored row
// without an address, which is written back so) and NAME (the type's translated name). Every type
// has a row, whether the table has one or not.
#pragma once

#include "core/ListPane.h"

class TOracleSession;

namespace POAddressDefaultField {
inline const QString OrderType = QStringLiteral("ORDER_TYPE");
inline const QString InstitutionId = QStringLiteral("INSTITUTION_ID");
inline const QString InternalLibraryId = QStringLiteral("INTERNAL_LIBRARY_ID");
inline const QString TypeName = QStringLiteral("NAME");
} // namespace POAddressDefaultField

// The library id of a type without a default.
constexpr int NoDefaultLibraryId = -1;

class TPOAddressDefaultsManager : public IListSource {
public:
  explicit TPOAddressDefaultsManager(TOracleSession *session);

  // The defaults read, then one without a default for each type 0 to 5 the table has no row of,
  // sorted by name (character codes). A row of another type is named by its number.
  std::vector<TListRow> Load() override;
  // Loading keeps nothing for the save: the stored rows are read the same way.
  std::vector<TListRow> Stored() override { return Load(); }
  // Defaults are neither added nor deleted.
  std::optional<TListRow> NewRow() override { return std::nullopt; }
  bool Delete(const TListRow &) override { return false; }
  // Deletes the row of each type without a default and writes the others; no commit.
  void Save(const std::vector<TListRow> &defaults, TSaveScope &scope, int &current) override;
  QString Table() const override { return QStringLiteral("ACQ_ADDRESS_DEFAULT"); }

private:
  TOracleSession *FSession;
};
