#include "global/InstitutionLocationManager.h"

#include "core/DialogTexts.h"
#include "core/MainDataModule.h"
#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"
#include "core/SaveScope.h"
#include "platform/ui/Interaction.h"

#include <algorithm>

int CompareInstitutionLocationNames(const TInstitutionLocation &a, const TInstitutionLocation &b)
{
  const int result = QString::compare(a.Name, b.Name, Qt::CaseSensitive);
  return result < 0 ? -1 : result > 0 ? 1 : 0;
}

TInstitutionLocationManager::TInstitutionLocationManager() : FQuery(std::make_unique<TSafeOracleQuery>())
{
  UseSession(*FQuery, MainDM->MainSession);
}

TInstitutionLocationManager::~TInstitutionLocationManager() = default;

void TInstitutionLocationManager::LoadAll()
{
  FItems.clear();
  SetStatement(*FQuery, QStringLiteral(
                            "select INSTITUTION_LOCATION.INSTITUTION_ID,  INSTITUTION_LOCATION.LOCATION_ID, "
                            "INSTITUTION_LOCATION.LOCATION_ORDER,  NAME from INSTITUTION_LOCATION, LOCATION  "
                            "where INSTITUTION_LOCATION.LOCATION_ID = LOCATION.LOCATION_ID order by  "
                            "LOCATION_ORDER"));
  FQuery->Execute();
  if (FQuery->Eof()) {
    // Only the columns an entry keeps: thousands of locations are read here.
    SetStatement(*FQuery,
                 QStringLiteral("select LOCATION_ID, NAME, LOCATION_ORDER, INSTITUTION_ID from LOCATION "
                                "order by ") +
                     MainDM->LocationOrderBy);
    FQuery->Execute();
  }
  for (; !FQuery->Eof(); FQuery->Next())
    FItems.push_back(std::make_unique<TInstitutionLocation>(
        FQuery->FieldAsInteger(QStringLiteral("LOCATION_ID")), FQuery->FieldAsString(QStringLiteral("NAME")),
        FQuery->FieldAsLargeInt(QStringLiteral("LOCATION_ORDER")),
        FQuery->FieldAsInteger(QStringLiteral("INSTITUTION_ID"))));
}

void TInstitutionLocationManager::LoadInstitutionLocations()
{
  FItems.clear();
  SetStatement(*FQuery,
               QStringLiteral("select LOCATION_ID, NAME, LOCATION_ORDER from LOCATION where INSTITUTION_ID = "
                              ":InstitutionID order by LOCATION_ORDER "),
               {{"InstitutionID", MainDM->InstitutionId}});
  for (FQuery->Execute(); !FQuery->Eof(); FQuery->Next())
    FItems.push_back(std::make_unique<TInstitutionLocation>(
        FQuery->FieldAsInteger(QStringLiteral("LOCATION_ID")), FQuery->FieldAsString(QStringLiteral("NAME")),
        FQuery->FieldAsLargeInt(QStringLiteral("LOCATION_ORDER")), MainDM->InstitutionId));
}

void TInstitutionLocationManager::LoadMainLocations()
{
  FItems.clear();
  SetStatement(*FQuery,
               QStringLiteral("select LOCATION_ID, NAME, LOCATION_ORDER, INSTITUTION_ID  from LOCATION where "
                              "INSTITUTION_ID = :InstitutionID  and  mod(LOCATION_ID, 10000) = 0 order by "
                              "LOCATION_ORDER "),
               {{"InstitutionID", MainDM->InstitutionId}});
  for (FQuery->Execute(); !FQuery->Eof(); FQuery->Next())
    FItems.push_back(std::make_unique<TInstitutionLocation>(
        FQuery->FieldAsInteger(QStringLiteral("LOCATION_ID")), FQuery->FieldAsString(QStringLiteral("NAME")),
        FQuery->FieldAsLargeInt(QStringLiteral("LOCATION_ORDER")),
        FQuery->FieldAsInteger(QStringLiteral("INSTITUTION_ID"))));
}

void TInstitutionLocationManager::WriteInstitutionOrder(TOracleQuery &query) const
{
  for (const auto &entry : FItems) {
    SetStatement(
        query,
        QStringLiteral("begin update INSTITUTION_LOCATION set LOCATION_ORDER =  :LocationOrder where "
                       "LOCATION_ID = :LocationId and INSTITUTION_ID =  :InstitutionId;  if SQL%NOTFOUND "
                       "then insert into INSTITUTION_LOCATION  (INSTITUTION_ID, LOCATION_ID, "
                       "LOCATION_ORDER) values (:InstitutionId,  :LocationId, :LocationOrder);  end if; "
                       "end; "),
        {{"LocationOrder", entry->Order},
         {"LocationId", entry->LocationId},
         {"InstitutionId", entry->InstitutionId}});
    query.Execute();
  }
}

void TInstitutionLocationManager::WriteLocationOrder(TOracleQuery &query) const
{
  for (const auto &entry : FItems) {
    SetStatement(query,
                 QStringLiteral("update LOCATION set LOCATION_ORDER = :LocationOrder  where INSTITUTION_ID = "
                                ":InstitutionID and LOCATION_ID = :LocationId"),
                 {{"LocationOrder", entry->Order},
                  {"InstitutionID", MainDM->InstitutionId},
                  {"LocationId", entry->LocationId}});
    query.Execute();
  }
}

bool TInstitutionLocationManager::save(void (TInstitutionLocationManager::*write)(TOracleQuery &) const)
{
  return SaveInScope(
      MainDM->MainSession, [&](TSaveScope &) { (this->*write)(*FQuery); },
      TDialogErrorTexts{.Other = DialogText::DatabaseNotUpdated});
}

bool TInstitutionLocationManager::SaveInstitutionOrder()
{
  return save(&TInstitutionLocationManager::WriteInstitutionOrder);
}

bool TInstitutionLocationManager::SaveLocationOrder()
{
  return save(&TInstitutionLocationManager::WriteLocationOrder);
}

TInstitutionLocation *TInstitutionLocationManager::GetItem(int index) const
{
  return index >= 0 && index < Count() ? FItems[size_t(index)].get() : nullptr;
}

TInstitutionLocation *TInstitutionLocationManager::FindByLocationId(int locationId) const
{
  for (const auto &entry : FItems)
    if (entry->LocationId == locationId)
      return entry.get();
  return nullptr;
}

void TInstitutionLocationManager::FillStrings(QStringList &names,
                                              QList<TInstitutionLocation *> &entries) const
{
  names.clear();
  entries.clear();
  for (const auto &entry : FItems) {
    names << entry->Name;
    entries << entry.get();
  }
}

void TInstitutionLocationManager::MoveItem(TInstitutionLocation *entry, int index)
{
  const auto found =
      std::find_if(FItems.begin(), FItems.end(), [entry](const std::unique_ptr<TInstitutionLocation> &item) {
        return item.get() == entry;
      });
  if (found == FItems.end())
    return;
  std::unique_ptr<TInstitutionLocation> taken = std::move(*found);
  FItems.erase(found);
  taken->Order = index;
  FItems.insert(FItems.begin() + std::clamp(index, 0, Count()), std::move(taken));
}
