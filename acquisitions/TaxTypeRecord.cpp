/*
 * Reads the invoice taxes of one institution into generic list rows and writes them back, all on
 * the session given to the constructor. Load and NewRow fill the same fields, but a loaded row
 * also carries the mark StoredRowField, from which Delete tells its caller whether the tax was a
 * stored one. A tax without an account has the id -1 in its row, and Save turns that back into
 * null. Nothing here commits: deletes and saves stay in the session's transaction for the caller
 * to end.
 */
#include "acquisitions/TaxTypeRecord.h"

#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"

namespace {

namespace F = TaxTypeField;

// Updates first and inserts only when no row has that TAX_ID, so one block serves stored and new
// taxes alike. DELETION_ALLOWED and INSTITUTION_ID are set on insert only; a changed value would
// not reach an existing row.
const char *const saveBlock =
    "begin update INVOICE_TAX_TYPE set IS_DEFAULT = :DefaultFlag, INTERNAL_ACCT_ID = :AccountID, TAX_PERCENT "
    "= "
    ":TaxPercent,  TAX_NAME = :Description, EDI_TAX_ID = :EDITax, DELETED = :DeletedFlag where TAX_ID = "
    ":RecordID ; if SQL%NOTFOUND then insert into INVOICE_TAX_TYPE (TAX_ID, IS_DEFAULT, TAX_NAME, "
    "EDI_TAX_ID, "
    "DELETED, DELETION_ALLOWED,  INTERNAL_ACCT_ID, TAX_PERCENT, INSTITUTION_ID) values (:RecordID, "
    ":DefaultFlag, :Description, :EDITax, :DeletedFlag, :DeletionAllowedFlag, :AccountID, :TaxPercent, "
    ":InstitutionID); end if; end; ";

// A field missing from the row reads as 0, which MayDelete takes as not deletable.
int field(const TListRow &tax, const QString &name)
{
  return tax.Fields.value(name).toInt();
}

int idOrNone(const TOracleQuery &query, const QString &name)
{
  // The outer join in Load leaves the fiscal year null for a tax without an account.
  return query.FieldIsNull(name) ? -1 : query.FieldAsInteger(name);
}

} // namespace

TTaxTypes::TTaxTypes(TOracleSession *session, int institutionId)
    : FSession(session), FInstitutionId(institutionId)
{}

std::vector<TListRow> TTaxTypes::Load()
{
  TSafeOracleQuery query;
  UseSession(query, FSession);
  SetStatement(
      query,
      QStringLiteral("select INVOICE_TAX_TYPE.*, FISCAL_YEAR_ID from FUND_ACCOUNT,  INVOICE_TAX_TYPE "
                     "where INVOICE_TAX_TYPE.INTERNAL_ACCT_ID =  FUND_ACCOUNT.INTERNAL_ACCT_ID (+) and "
                     "institution_id = :InstitutionID order by TAX_NAME"),
      {{"InstitutionID", FInstitutionId}});
  std::vector<TListRow> taxes;
  for (query.Execute(); !query.Eof(); query.Next())
    taxes.push_back({{{F::Id, query.FieldAsInteger(F::Id)},
                      {F::Name, query.FieldAsString(F::Name)},
                      {F::EdiTaxId, query.FieldAsString(F::EdiTaxId)},
                      {F::Percent, query.FieldAsFloat(F::Percent)},
                      {F::IsDefault, query.FieldAsInteger(F::IsDefault)},
                      {F::Deleted, query.FieldAsInteger(F::Deleted)},
                      {F::DeletionAllowed, query.FieldAsInteger(F::DeletionAllowed)},
                      {F::AccountId, idOrNone(query, F::AccountId)},
                      {F::FiscalYearId, idOrNone(query, F::FiscalYearId)},
                      {StoredRowField, 1}},
                     false});
  return taxes;
}

std::optional<TListRow> TTaxTypes::NewRow()
{
  // The sequence number is used up at once: a new tax dropped before the save leaves a gap in the
  // ids.
  TSafeOracleQuery query;
  UseSession(query, FSession);
  SetStatement(query, QStringLiteral("select TAX_ID_SEQ.NEXTVAL as  NEXT_TAX_ID from dual "));
  query.Execute();
  return TListRow{{{F::Id, query.FieldAsInteger(QStringLiteral("NEXT_TAX_ID"))},
                   {F::Name, QStringLiteral("Default Tax")},
                   {F::EdiTaxId, QString()},
                   {F::Percent, 0.0},
                   {F::IsDefault, 0},
                   {F::Deleted, 0},
                   {F::DeletionAllowed, 1},
                   {F::AccountId, -1},
                   {F::FiscalYearId, -1}},
                  true};
}

bool TTaxTypes::MayDelete(const TListRow &tax)
{
  return field(tax, F::DeletionAllowed) == 1;
}

bool TTaxTypes::Delete(const TListRow &row)
{
  TSafeOracleQuery query;
  UseSession(query, FSession);
  SetStatement(query, QStringLiteral("Delete from INVOICE_TAX_TYPE where TAX_ID = :TaxID"),
               {{"TaxID", QString::number(field(row, F::Id))}});
  query.Execute();
  // The statement runs for a tax that was never saved too and then matches no row; the mark set by
  // Load tells the two cases apart.
  return row.Fields.contains(StoredRowField);
}

void TTaxTypes::Save(const std::vector<TListRow> &rows, TSaveScope &, int &current)
{
  TSafeOracleQuery query;
  UseSession(query, FSession);
  // The counter is the caller's variable: when Execute throws, it still holds the index of the tax
  // that failed.
  for (current = 0; current < int(rows.size()); ++current) {
    const TListRow &tax = rows[size_t(current)];
    // A name of blanks alone counts as empty and its tax is passed over without an error; other
    // names are bound untrimmed.
    if (tax.Fields.value(F::Name).toString().trimmed().isEmpty())
      continue;
    const int account = field(tax, F::AccountId);
    SetStatement(query, QString::fromLatin1(saveBlock),
                 {{"RecordID", field(tax, F::Id)},
                  {"DefaultFlag", field(tax, F::IsDefault)},
                  account == -1 ? TBind("AccountID", Null(otInteger)) : TBind("AccountID", account),
                  {"Description", tax.Fields.value(F::Name).toString()},
                  {"EDITax", tax.Fields.value(F::EdiTaxId).toString()},
                  {"DeletedFlag", field(tax, F::Deleted)},
                  {"DeletionAllowedFlag", field(tax, F::DeletionAllowed)},
                  {"TaxPercent", tax.Fields.value(F::Percent).toDouble()},
                  {"InstitutionID", FInstitutionId}});
    query.Execute();
  }
}
