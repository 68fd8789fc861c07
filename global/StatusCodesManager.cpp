/*
 * Holds an institution's item statuses in two views: FStatuses owns the records in the order they
 * were loaded, and FByCode points to the same records sorted by code. Load fills both together, so
 * the pointers stay valid as long as FStatuses is replaced nowhere else.
 */
#include "global/StatusCodesManager.h"

#include "core/MainDataModule.h"
#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"

#include <algorithm>

TStatusCodesManager::TStatusCodesManager(int institutionId)
{
  Load(QStringLiteral("select * from ITEM_STATUS where INSTITUTION_ID = :InstitutionId  order by NAME"),
       "InstitutionId", institutionId);
}

// Runs a query with one institution bind and replaces both lists with its rows.
void TStatusCodesManager::Load(const QString &sql, const char *bindName, int institutionId)
{
  TSafeOracleQuery query;
  UseSession(query, MainDM->MainSession);
  SetStatement(query, sql, {{bindName, institutionId}});
  // The rows are gathered in a local list first, so a database error on the way leaves the former
  // statuses in place.
  std::vector<std::unique_ptr<TStatusCodeRecord>> statuses;
  for (query.Execute(); !query.Eof(); query.Next())
    statuses.push_back(std::make_unique<TStatusCodeRecord>(query));
  FStatuses = std::move(statuses);
  // Assigning FStatuses has destroyed the old records, so the pointers to them must go at once.
  FByCode.clear();
  for (const auto &status : FStatuses)
    FByCode.push_back(status.get());
  // The stable sort keeps statuses with equal codes in the order of the query.
  std::stable_sort(
      FByCode.begin(), FByCode.end(),
      [](const TStatusCodeRecord *a, const TStatusCodeRecord *b) { return a->StatusCode < b->StatusCode; });
}

TStatusCodeRecord *TStatusCodesManager::GetStatus(int index) const
{
  return index >= 0 && index < int(FStatuses.size()) ? FStatuses[index].get() : nullptr;
}

TStatusCodeRecord *TStatusCodesManager::GetStatusByCodeOrder(int index) const
{
  return index >= 0 && index < int(FByCode.size()) ? FByCode[index] : nullptr;
}

TStatusCodeRecord *TStatusCodesManager::FindById(int itemStatusId) const
{
  for (const auto &status : FStatuses)
    if (status->ItemStatusId == itemStatusId)
      return status.get();
  return nullptr;
}

TStatusCodeRecord *TStatusCodesManager::FindByCode(int statusCode, int institutionId) const
{
  for (const auto &status : FStatuses)
    if (status->StatusCode == statusCode && status->InstitutionId == institutionId)
      return status.get();
  return nullptr;
}

void TStatusCodesManager::FillStrings(QStringList &names, QVariantList &ids) const
{
  names.clear();
  ids.clear();
  for (const auto &status : FStatuses) {
    names << status->Name;
    ids << status->ItemStatusId;
  }
}

// The status being edited is itself in the list, so one match is allowed and the second one fails:
// with codes 10, 20 and 20, asking for 20 answers false and asking for 10 goes on to the name.
bool TStatusCodesManager::IsUnique(const QString &name, int statusCode) const
{
  int sameName = 0;
  int sameCode = 0;
  for (const auto &status : FStatuses) {
    if (status->Name == name && ++sameName > 1)
      return false;
    if (status->StatusCode == statusCode && ++sameCode > 1)
      return false;
  }
  return true;
}

// The new status goes only into FStatuses, so GetStatus and FindById reach it while Count and the
// code order do not.
int TStatusCodesManager::AddNew()
{
  FStatuses.push_back(std::unique_ptr<TStatusCodeRecord>(TStatusCodeRecord::CreateNew()));
  return FStatuses.back()->ItemStatusId;
}

void TStatusCodesManager::LoadCommonStatuses()
{
  // The doubled "not exists" reads: there is no institution that lacks this code. With three
  // institutions, a code that two of them have is left out.
  Load(
      QStringLiteral("select * from item_status a where not exists (select null from institution i where not "
                     "exists (select null from item_status b where  a.status_code = b.status_code and "
                     "b.institution_id = i.institution_id)) and a.institution_id = :InstitutionID"),
      "InstitutionID", MainDM->InstitutionId);
}
