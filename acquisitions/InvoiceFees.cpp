#include "acquisitions/InvoiceFees.h"

#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"

#include <utility>

namespace {

namespace F = InvoiceFeeField;

const char *const lineFeeBlock =
    "begin update invoice_fee_type set is_default = :DefaultFlag,  description = :Description, deleted = "
    ":DeletedFlag, TIMESTAMP =  sysdate, MODIFIED_BY = :CurrentUser, Institution_ID = :InstitutionID  where "
    "internal_fee_id = :RecordID and is_header_fee = :ParameterID;  if SQL%NOTFOUND then insert into "
    "invoice_fee_type  (internal_fee_id, is_default, description, deleted, deletion_allowed,  is_header_fee, "
    "TIMESTAMP, MODIFIED_BY, Institution_ID ) values (:RecordID,  :DefaultFlag, :Description, :DeletedFlag, "
    "1, "
    ":ParameterID, sysdate,  :CurrentUser, :InstitutionID); end if; end; ";

const char *const headerFeeBlock =
    "begin update invoice_fee_type set is_default = :DefaultFlag, internal_acct_id = :AccountID, description "
    "= "
    ":Description,  deleted = :DeletedFlag, TIMESTAMP = sysdate, MODIFIED_BY = :UserID,  Institution_ID = "
    ":InstitutionID where internal_fee_id = :RecordID ; if SQL%NOTFOUND then insert into invoice_fee_type "
    "(internal_fee_id, is_default, description, deleted, deletion_allowed, is_header_fee, internal_acct_id, "
    "TIMESTAMP, MODIFIED_BY, Institution_ID) values(:RecordID, :DefaultFlag, :Description, :DeletedFlag, "
    ":DeletionAllowedFlag, :ParameterID, :AccountID, sysdate, :UserID, :InstitutionID); end if; end; ";

int field(const TListRow &fee, const QString &name)
{
  return fee.Fields.value(name).toInt();
}

} // namespace

TInvoiceFees::TInvoiceFees(TOracleSession *session, int institutionId, int currentUser, int parameterId)
    : FSession(session), FInstitutionId(institutionId), FCurrentUser(currentUser), FParameterId(parameterId)
{}

std::vector<TListRow> TInvoiceFees::Load()
{
  FDeleted.clear();
  return Stored();
}

std::vector<TListRow> TInvoiceFees::Stored()
{
  TSafeOracleQuery query;
  UseSession(query, FSession);
  SetStatement(query, SelectText(), {{"ParameterID", FParameterId}, {"InstitutionID", FInstitutionId}});
  std::vector<TListRow> fees;
  for (query.Execute(); !query.Eof(); query.Next())
    fees.push_back(ReadFee(query));
  return fees;
}

TListRow TInvoiceFees::ReadFee(const TOracleQuery &query) const
{
  TListRow fee;
  for (const QString &name : {F::Id, F::Description, F::IsDefault, F::Deleted, F::DeletionAllowed})
    fee.Fields.insert(name, name == F::Description ? QVariant(query.FieldAsString(name))
                                                   : QVariant(query.FieldAsInteger(name)));
  return fee;
}

std::optional<TListRow> TInvoiceFees::NewRow()
{
  TSafeOracleQuery query;
  UseSession(query, FSession);
  SetStatement(query, QStringLiteral("select INVOICE_FEE_TYPE_PK_SEQ.NEXTVAL as NEXT_FEE_ID from dual "));
  query.Execute();
  return TListRow{{{F::Id, query.FieldAsInteger(QStringLiteral("NEXT_FEE_ID"))},
                   {F::Description, QString()},
                   {F::IsDefault, 0},
                   {F::Deleted, 0},
                   {F::DeletionAllowed, 1},
                   {F::AccountId, -1},
                   {F::FiscalYearId, -1}},
                  false};
}

bool TInvoiceFees::MayDelete(const TListRow &fee)
{
  return field(fee, F::DeletionAllowed) == 1;
}

bool TInvoiceFees::Delete(const TListRow &row)
{
  TListRow deleted = row;
  deleted.Fields.insert(F::Deleted, 1);
  FDeleted.push_back(std::move(deleted));
  return true;
}

void TInvoiceFees::Save(const std::vector<TListRow> &rows, TSaveScope &, int &current)
{
  TSafeOracleQuery query;
  UseSession(query, FSession);
  // A failed save brings the deleted fees back into the list: they are no longer deleted.
  for (const TListRow &fee : std::exchange(FDeleted, {}))
    if (!fee.Fields.value(F::Description).toString().trimmed().isEmpty()) {
      current = -1;
      SaveFee(query, fee);
    }
  for (current = 0; current < int(rows.size()); ++current)
    if (!rows[size_t(current)].Fields.value(F::Description).toString().trimmed().isEmpty())
      SaveFee(query, rows[size_t(current)]);
}

TInvoiceLineFees::TInvoiceLineFees(TOracleSession *session, int institutionId, int currentUser)
    : TInvoiceFees(session, institutionId, currentUser, 0)
{}

QString TInvoiceLineFees::SelectText() const
{
  return QStringLiteral(
      "select * from INVOICE_FEE_TYPE where is_header_fee =  :ParameterID and institution_id = "
      ":InstitutionID and DELETED = 0  order by description");
}

void TInvoiceLineFees::SaveFee(TSafeOracleQuery &query, const TListRow &fee) const
{
  SetStatement(query, QString::fromLatin1(lineFeeBlock),
               {{"DefaultFlag", QString::number(field(fee, F::IsDefault))},
                {"Description", fee.Fields.value(F::Description).toString()},
                {"ParameterID", FParameterId},
                {"RecordID", field(fee, F::Id)},
                {"DeletedFlag", field(fee, F::Deleted)},
                {"CurrentUser", FCurrentUser},
                {"InstitutionID", FInstitutionId}});
  query.Execute();
}

TInvoiceHeaderFees::TInvoiceHeaderFees(TOracleSession *session, int institutionId, int currentUser)
    : TInvoiceFees(session, institutionId, currentUser, 1)
{}

QString TInvoiceHeaderFees::SelectText() const
{
  return QStringLiteral("SELECT INTERNAL_FEE_ID, IS_DEFAULT, DESCRIPTION, EDI_FEE_ID,  DELETED, "
                        "DELETION_ALLOWED, IS_HEADER_FEE,  "
                        "Invoice_Fee_Type.INTERNAL_ACCT_ID as Account_ID, FISCAL_YEAR_ID,  MODIFIED_BY, "
                        "TIMESTAMP, INSTITUTION_ID "
                        "FROM  INVOICE_FEE_TYPE, FUND_ACCOUNT WHERE  Fund_Account.Internal_Acct_ID  (+) = "
                        "Invoice_Fee_Type.INTERNAL_ACCT_ID AND is_header_fee =  :ParameterID AND DELETED = 0 "
                        "AND institution_id = "
                        ":InstitutionID ORDER BY description");
}

TListRow TInvoiceHeaderFees::ReadFee(const TOracleQuery &query) const
{
  TListRow fee = TInvoiceFees::ReadFee(query);
  for (const QString &name : {F::AccountId, F::FiscalYearId})
    fee.Fields.insert(name, query.FieldIsNull(name) ? -1 : query.FieldAsInteger(name));
  return fee;
}

void TInvoiceHeaderFees::SaveFee(TSafeOracleQuery &query, const TListRow &fee) const
{
  const int account = field(fee, F::AccountId);
  SetStatement(query, QString::fromLatin1(headerFeeBlock),
               {{"DefaultFlag", QString::number(field(fee, F::IsDefault))},
                account == -1 ? TBind("AccountID", Null(otInteger)) : TBind("AccountID", account),
                {"Description", fee.Fields.value(F::Description).toString()},
                {"DeletedFlag", field(fee, F::Deleted)},
                {"UserID", FCurrentUser},
                {"InstitutionID", FInstitutionId},
                {"RecordID", field(fee, F::Id)},
                {"DeletionAllowedFlag", field(fee, F::DeletionAllowed)},
                {"ParameterID", FParameterId}});
  query.Execute();
}
