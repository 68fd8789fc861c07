#include "global/NonParamShelfLocation.h"

#include "foundation/StdTypedList.h"
#include "core/MainDataModule.h"
#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"

#include <memory>

INonParamShelfLocationPtr TNonParamShelfLocationFactory::CreateShelfLocation(int locationId,
                                                                             const QString &name)
{
  auto location = std::make_shared<TNonParamShelfLocation>();
  location->SetLocationId(locationId);
  location->SetName(name);
  return location;
}

IListPtr TNonParamShelfLocationManager::GetShelfLocations()
{
  IListPtr list = TStdTypedListFactory::CreateList<INonParamShelfLocation>();
  auto query = SessionQuery(FSession);
  SetStatement(*query, QStringLiteral("select * from NON_PARAM_SHELF_LOCATION  order by NAME"));
  for (query->Execute(); !query->Eof(); query->Next()) {
    list->Add(TNonParamShelfLocationFactory::CreateShelfLocation(
        query->FieldAsInteger(QStringLiteral("LOCATION_ID")), query->FieldAsString(QStringLiteral("NAME"))));
    FTimestamp = query->FieldAsDate(QStringLiteral("TIMESTAMP"));
    FModifiedBy = query->FieldAsInteger(QStringLiteral("MODIFIED_BY"));
  }
  return list;
}

void TNonParamShelfLocationManager::SaveShelfLocations(const IListPtr &list)
{
  auto query = SessionQuery(FSession);
  for (const INonParamShelfLocation &location : TypedItems<INonParamShelfLocation>(list)) {
    SetStatement(
        *query,
        QStringLiteral("begin update NON_PARAM_SHELF_LOCATION set  LOCATION_ID = :LocationId, NAME = "
                       ":Name,  TIMESTAMP = sysdate, MODIFIED_BY = :UserID where LOCATION_ID = "
                       ":LocationId; if SQL%NOTFOUND then insert into NON_PARAM_SHELF_LOCATION  "
                       "(LOCATION_ID, NAME, TIMESTAMP, MODIFIED_BY)  values (:LocationId, :Name, "
                       "sysdate, :UserID); end if; end;"),
        {{"LocationId", location.GetLocationId()}, {"Name", location.GetName()}, {"UserID", MainDM->UserId}});
    query->Execute();
  }
}

int TNonParamShelfLocationManager::NewShelfLocationId()
{
  auto query = SessionQuery(FSession);
  SetStatement(*query, QStringLiteral("select Generic_Seq.NEXTVAL as NEXT_ID from dual "));
  query->Execute();
  return query->FieldAsInteger(QStringLiteral("NEXT_ID"));
}

void TNonParamShelfLocationManager::DeleteShelfLocation(int locationId)
{
  auto query = SessionQuery(FSession);
  SetStatement(*query,
               QStringLiteral("delete from NON_PARAM_SHELF_LOCATION where  LOCATION_ID = :LocationId"),
               {{"LocationId", locationId}});
  query->Execute();
}
