#include "acquisitions/FiscalYearRecord.h"

#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"
#include "platform/rtl/DateUtils.h"
#include "platform/ui/Interaction.h"

#include <algorithm>

namespace {

namespace F = FiscalYearField;

const char *const distributionCount =
    "Select count(1) Count from Fund_Account, Distribution_Group_Account where Fund_Account.Internal_Acct_Id "
    "= Distribution_Group_Account.Internal_Acct_Id and Fund_Account.Fiscal_Year_Id = :Fiscal_Year and "
    "Fund_Account.Enabled_Flag = 1";
const char *const taxCount =
    "Select count(1) Count from Fund_Account, Invoice_Tax_Type where Fund_Account.Internal_Acct_Id = "
    "Invoice_Tax_Type.Internal_Acct_Id and Fund_Account.Fiscal_Year_Id = :Fiscal_Year and "
    "Fund_Account.Enabled_Flag = 1 and Invoice_Tax_Type.Deleted = 0";
const char *const feeCount =
    "Select count(1) Count from Fund_Account, Invoice_Fee_Type where Fund_Account.Internal_Acct_Id = "
    "Invoice_Fee_Type.Internal_Acct_Id and Fund_Account.Fiscal_Year_Id = :Fiscal_Year and "
    "Fund_Account.Enabled_Flag = 1 and Invoice_Fee_Type.Deleted = 0";
const char *const accountCount =
    "Select count(1) Count from Fund_Account where Fund_Account.Fiscal_Year_Id = "
    ":Fiscal_Year and Fund_Account.Enabled_Flag = 1 ";

const char *const saveBlock =
    "begin update FISCAL_YEAR set FISCAL_YEAR = :FiscalYear,  BEGIN_DATE = :BeginDate, END_DATE = :EndDate, "
    "IS_CURRENT =  :CurrentFiscalYear, IS_DISABLED = :Disabled, TimeStamp =  sysdate, Modified_By = "
    ":CurrentUser, ALTERNATE_NAME = :AltName  where FISCAL_YEAR_ID =  :FiscalYearId and INSTITUTION_ID = "
    ":InstitutionId;  if SQL%NOTFOUND then insert into FISCAL_YEAR (FISCAL_YEAR,   BEGIN_DATE, END_DATE, "
    "IS_CURRENT, IS_DISABLED, FISCAL_YEAR_ID,  TimeStamp, Modified_By, INSTITUTION_ID, ALTERNATE_NAME)  "
    "values (:FiscalYear,  :BeginDate, :EndDate, :CurrentFiscalYear, :Disabled,  Fiscal_Year_Id_Seq.NextVal, "
    "sysdate, :CurrentUser, :InstitutionId,  :AltName);  end if; end; ";

bool countAboveZero(TOracleSession *session, const char *sql, int fiscalYearId)
{
  TSafeOracleQuery query;
  UseSession(query, session);
  SetStatement(query, QString::fromLatin1(sql), {{"Fiscal_Year", fiscalYearId}});
  query.Execute();
  return query.FieldAsInteger(QStringLiteral("Count")) > 0;
}

const QString selectYears =
    QStringLiteral(" select * from FISCAL_YEAR where INSTITUTION_ID =  :InstitutionId");

} // namespace

TFiscalYearRecord TFiscalYearRecord::Create(const TOracleQuery &query)
{
  return {.FiscalYearId = query.FieldAsInteger(F::Id),
          .FiscalYear = query.FieldAsString(F::Name),
          .BeginDate = query.FieldAsDate(F::BeginDate),
          .EndDate = query.FieldAsDate(F::EndDate),
          .IsCurrent = query.FieldAsInteger(F::IsCurrent),
          .IsDisabled = query.FieldAsInteger(F::IsDisabled),
          .AlternateName = query.FieldAsString(F::AlternateName)};
}

TFiscalYearRecord TFiscalYearRecord::CreateNew(TOracleSession *session)
{
  const QDateTime today = TDateTimeToQDateTime(StrToDate(FormatDateTime(QStringLiteral("ddddd"), Now())));
  return {.FiscalYearId = GetNextId(session),
          .FiscalYear = FormatDateTime(QStringLiteral("yyyy"), Now()),
          .BeginDate = today,
          .EndDate = today,
          .IsCurrent = 0,
          .IsDisabled = 0,
          .AlternateName = {}};
}

int TFiscalYearRecord::GetNextId(TOracleSession *session)
{
  TSafeOracleQuery query;
  UseSession(query, session);
  SetStatement(query, QStringLiteral("select Fiscal_Year_Id_Seq.NEXTVAL as Next_Fyscal_Year_ID  from dual "));
  query.Execute();
  return query.FieldAsInteger(QStringLiteral("Next_Fyscal_Year_ID"));
}

TFiscalYearRecord TFiscalYearRecord::FromRow(const TListRow &row)
{
  const QVariantMap &f = row.Fields;
  return {.FiscalYearId = f.value(F::Id).toInt(),
          .FiscalYear = f.value(F::Name).toString(),
          .BeginDate = f.value(F::BeginDate).toDateTime(),
          .EndDate = f.value(F::EndDate).toDateTime(),
          .IsCurrent = f.value(F::IsCurrent).toInt(),
          .IsDisabled = f.value(F::IsDisabled).toInt(),
          .AlternateName = f.value(F::AlternateName).toString()};
}

TListRow TFiscalYearRecord::ToRow() const
{
  return {{{F::Id, FiscalYearId},
           {F::Name, FiscalYear},
           {F::BeginDate, BeginDate},
           {F::EndDate, EndDate},
           {F::IsCurrent, IsCurrent},
           {F::IsDisabled, IsDisabled},
           {F::AlternateName, AlternateName}},
          false};
}

bool TFiscalYearRecord::InUseByDistributionGroups(TOracleSession *session) const
{
  return countAboveZero(session, distributionCount, FiscalYearId);
}

bool TFiscalYearRecord::InUseByTaxes(TOracleSession *session) const
{
  return countAboveZero(session, taxCount, FiscalYearId);
}

bool TFiscalYearRecord::InUseByFees(TOracleSession *session) const
{
  return countAboveZero(session, feeCount, FiscalYearId);
}

bool TFiscalYearRecord::InUseByAccounts(TOracleSession *session) const
{
  return countAboveZero(session, accountCount, FiscalYearId);
}

TFiscalYearRecordManager::TFiscalYearRecordManager(TOracleSession *session, int institutionId,
                                                   int currentUser)
    : FSession(session), FInstitutionId(institutionId), FCurrentUser(currentUser)
{
  Load();
}

const TFiscalYearRecord *TFiscalYearRecordManager::FindById(int id) const
{
  const auto found = std::find_if(FRecords.begin(), FRecords.end(), [id](const TFiscalYearRecord &record) {
    return record.FiscalYearId == id;
  });
  return found == FRecords.end() ? nullptr : &*found;
}

const TFiscalYearRecord *TFiscalYearRecordManager::FindByName(const QString &name) const
{
  const auto found = std::find_if(FRecords.begin(), FRecords.end(), [&name](const TFiscalYearRecord &record) {
    return record.FiscalYear == name;
  });
  return found == FRecords.end() ? nullptr : &*found;
}

std::vector<TListRow> TFiscalYearRecordManager::Load()
{
  TSafeOracleQuery query;
  UseSession(query, FSession);
  SetStatement(query, selectYears, {{"InstitutionId", FInstitutionId}});
  query.Execute();
  FRecords.clear();
  FModifiedBy = -1;
  FTimestamp = {};
  if (!query.Eof()) {
    FModifiedBy = query.FieldAsInteger(QStringLiteral("MODIFIED_BY"));
    FTimestamp = query.FieldAsDate(QStringLiteral("TIMESTAMP"));
  }
  std::vector<TListRow> rows;
  for (; !query.Eof(); query.Next()) {
    FRecords.push_back(TFiscalYearRecord::Create(query));
    rows.push_back(FRecords.back().ToRow());
  }
  return rows;
}

std::vector<TListRow> TFiscalYearRecordManager::Stored()
{
  TSafeOracleQuery query;
  UseSession(query, FSession);
  SetStatement(query, selectYears, {{"InstitutionId", FInstitutionId}});
  std::vector<TListRow> rows;
  for (query.Execute(); !query.Eof(); query.Next())
    rows.push_back(TFiscalYearRecord::Create(query).ToRow());
  return rows;
}

std::optional<TListRow> TFiscalYearRecordManager::NewRow()
{
  return TFiscalYearRecord::CreateNew(FSession).ToRow();
}

bool TFiscalYearRecordManager::Delete(const TListRow &row)
{
  TSafeOracleQuery query;
  UseSession(query, FSession);
  SetStatement(
      query,
      QStringLiteral("Delete from FISCAL_YEAR where FISCAL_YEAR_ID = :FiscalId and  INSTITUTION_ID = "
                     ":InstitutionId"),
      {{"FiscalId", row.Fields.value(F::Id).toInt()}, {"InstitutionId", FInstitutionId}});
  query.Execute();
  return true;
}

void TFiscalYearRecordManager::Save(const std::vector<TListRow> &rows, TSaveScope &, int &current)
{
  TSafeOracleQuery query;
  UseSession(query, FSession);
  for (current = 0; current < int(rows.size()); ++current) {
    const TFiscalYearRecord year = TFiscalYearRecord::FromRow(rows[size_t(current)]);
    SetStatement(query, QString::fromLatin1(saveBlock),
                 {{"FiscalYearID", year.FiscalYearId},
                  {"CurrentFiscalYear", year.IsCurrent},
                  {"Disabled", year.IsDisabled},
                  {"CurrentUser", FCurrentUser},
                  {"InstitutionId", FInstitutionId},
                  {"FiscalYear", year.FiscalYear},
                  {"AltName", year.AlternateName},
                  {"BeginDate", year.BeginDate},
                  {"EndDate", year.EndDate}});
    query.Execute();
  }
}

bool TFiscalYearRecordManager::Validate(const std::vector<TListRow> &rows)
{
  std::vector<TFiscalYearRecord> years;
  for (const TListRow &row : rows)
    years.push_back(TFiscalYearRecord::FromRow(row));
  if (std::any_of(years.begin(), years.end(),
                  [](const TFiscalYearRecord &year) { return year.EndDate < year.BeginDate; })) {
    MessageDlg(
        QStringLiteral("There exists at least one fiscal year in which the Begin Date  occurs after the "
                       "End Date."),
        mtError, mbOK, 0);
    return false;
  }
  if (std::none_of(years.begin(), years.end(),
                   [](const TFiscalYearRecord &year) { return year.IsCurrent == 1; })) {
    MessageDlg(QStringLiteral("One fiscal year must be set as the current year."), mtError, mbOK, 0);
    return false;
  }
  return true;
}
