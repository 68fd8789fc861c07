// The fee types invoices carry, one table split by IS_HEADER_FEE into line-item fees and header
// fees (which name the fund account charged). A fee is never removed: a deleted fee keeps its row,
// DELETED 1, and a fixed fee (DELETION_ALLOWED 0) cannot be deleted.
#pragma once

#include "core/ListPane.h"

#include <vector>

class TOracleQuery;
class TOracleSession;
class TSafeOracleQuery;

namespace InvoiceFeeField {
inline const QString Id = QStringLiteral("INTERNAL_FEE_ID");
inline const QString Description = QStringLiteral("DESCRIPTION");
inline const QString IsDefault = QStringLiteral("IS_DEFAULT");
inline const QString Deleted = QStringLiteral("DELETED");
inline const QString DeletionAllowed = QStringLiteral("DELETION_ALLOWED");
// Header fees: the account charged and its fiscal year, -1 for none.
inline const QString AccountId = QStringLiteral("ACCOUNT_ID");
inline const QString FiscalYearId = QStringLiteral("FISCAL_YEAR_ID");
} // namespace InvoiceFeeField

// The institution's fees of one kind that are not deleted, by description. Delete marks a fee
// deleted and keeps it for the save, which writes every fee with a description (trimmed), deleted
// ones included, as the current user.
class TInvoiceFees : public IListSource {
public:
  // Forgets the fees deleted.
  std::vector<TListRow> Load() override;
  std::vector<TListRow> Stored() override;
  // A new fee: the next id of the sequence, no description, deletion allowed.
  std::optional<TListRow> NewRow() override;
  bool Delete(const TListRow &row) override;
  void Save(const std::vector<TListRow> &rows, TSaveScope &scope, int &current) override;
  QString Table() const override { return QStringLiteral("INVOICE_FEE_TYPE"); }

  // The fees deleted since the last save.
  const std::vector<TListRow> &DeletedFees() const { return FDeleted; }
  static bool MayDelete(const TListRow &fee);

protected:
  TInvoiceFees(TOracleSession *session, int institutionId, int currentUser, int parameterId);

  virtual QString SelectText() const = 0;
  virtual TListRow ReadFee(const TOracleQuery &query) const;
  virtual void SaveFee(TSafeOracleQuery &query, const TListRow &fee) const = 0;

  TOracleSession *const FSession;
  const int FInstitutionId;
  const int FCurrentUser;
  const int FParameterId;

private:
  std::vector<TListRow> FDeleted;
};

class TInvoiceLineFees : public TInvoiceFees {
public:
  TInvoiceLineFees(TOracleSession *session, int institutionId, int currentUser);

protected:
  QString SelectText() const override;
  void SaveFee(TSafeOracleQuery &query, const TListRow &fee) const override;
};

class TInvoiceHeaderFees : public TInvoiceFees {
public:
  TInvoiceHeaderFees(TOracleSession *session, int institutionId, int currentUser);

protected:
  QString SelectText() const override;
  TListRow ReadFee(const TOracleQuery &query) const override;
  void SaveFee(TSafeOracleQuery &query, const TListRow &fee) const override;
};
