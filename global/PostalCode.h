// The global postal codes (DBADMIN.POSTAL_CODE) as the rows of a list: POSTAL_CODE_ID, CODE, CITY,
// STATE, COUNTY and COUNTRY (a NULL column is an empty text). Each operation runs a query of its
// own on the main session.
#pragma once

#include "core/ListPane.h"

class TPostalCodeManager : public IListSource {
public:
  // The column Load orders by ("CODE", "CITY", "STATE", "COUNTY" or "COUNTRY"), and the direction.
  void SetOrder(const QString &orderColumn, bool descending);
  // Every postal code in that order; database errors reach the caller.
  std::vector<TListRow> Load() override;
  // Loading keeps nothing for the save: the stored rows are read the same way.
  std::vector<TListRow> Stored() override { return Load(); }
  bool StoredReadsTables() const override { return true; }
  // A postal code with a new id from the sequence; database errors reach the caller.
  std::optional<TListRow> NewRow() override;
  // Postal codes are deleted by DeletePostalCodes, committed at once: the list only loses them.
  bool DeleteWrites() const override { return false; }
  bool Delete(const TListRow &) override { return false; }
  // Writes the postal codes added or edited (update, else insert; an empty state, county or country
  // is NULL).
  void Save(const std::vector<TListRow> &postalCodes, TSaveScope &scope, int &current) override;
  QString Table() const override { return QStringLiteral("POSTAL_CODE"); }

  // Deletes the rows of the postal codes and commits. `check` runs first in the delete's unit; its
  // refusal of postal codes changed elsewhere (EChangedElsewhere) is rolled back and reaches the
  // caller. Any other failure is rolled back, shown after a beep, and answers false.
  bool DeletePostalCodes(const std::vector<TListRow> &postalCodes,
                         const std::function<void(TSaveScope &scope)> &check);

private:
  QString FOrderColumn = QStringLiteral("CODE");
  bool FDescending = false;
};
