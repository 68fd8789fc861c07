// The taxes invoices of an institution can carry: a description, an EDI code, a rate in percent,
// the fund account charged (-1 for none) and one default tax. A tax's fiscal year is that of its
// account, read again on every load.
#pragma once

#include "core/ListPane.h"

#include <vector>

class TOracleSession;

namespace TaxTypeField {
inline const QString Id = QStringLiteral("TAX_ID");
inline const QString Name = QStringLiteral("TAX_NAME");
inline const QString EdiTaxId = QStringLiteral("EDI_TAX_ID");
inline const QString Percent = QStringLiteral("TAX_PERCENT");
inline const QString IsDefault = QStringLiteral("IS_DEFAULT");
inline const QString Deleted = QStringLiteral("DELETED");
inline const QString DeletionAllowed = QStringLiteral("DELETION_ALLOWED");
inline const QString AccountId = QStringLiteral("INTERNAL_ACCT_ID");
inline const QString FiscalYearId = QStringLiteral("FISCAL_YEAR_ID");
} // namespace TaxTypeField

// Every tax of the institution (whatever its DELETED, written back unchanged), by description. A
// delete runs at once on the session, for the save to commit or Cancel to undo; the save writes
// every tax with a description.
class TTaxTypes : public IListSource {
public:
  TTaxTypes(TOracleSession *session, int institutionId);

  std::vector<TListRow> Load() override;
  // Loading keeps nothing for the save: the stored rows are read the same way.
  std::vector<TListRow> Stored() override { return Load(); }
  bool StoredReadsTables() const override { return true; }
  // A new tax: the next id of the sequence, "Default Tax", no account, deletion allowed.
  std::optional<TListRow> NewRow() override;
  bool Delete(const TListRow &row) override;
  void Save(const std::vector<TListRow> &rows, TSaveScope &scope, int &current) override;
  QString Table() const override { return QStringLiteral("INVOICE_TAX_TYPE"); }

  static bool MayDelete(const TListRow &tax);

private:
  TOracleSession *const FSession;
  const int FInstitutionId;
};
