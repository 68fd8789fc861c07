#include "global/LocationManager.h"

#include "core/MainDataModule.h"
#include "core/MainWindowServices.h"
#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"
#include "foundation/StdTypedList.h"
#include "platform/oracle/Session.h"
#include "platform/rtl/Exception.h"

#include <memory>

namespace {

// The index of a field the statement selects, raising as a read of it by name would.
int fieldOf(const TOracleQuery &query, const QString &name)
{
  const int index = query.FieldIndex(name);
  if (index < 0)
    throw Exception(QStringLiteral("Field '%1' does not exist").arg(name));
  return index;
}

// One row per row of LOCATION_ID and NAME, of the institution given; the fields are found once,
// not at every row.
TLocationRows institutionRows(TOracleQuery &query, int institutionId)
{
  TLocationRows rows;
  query.Execute();
  if (query.Eof())
    return rows;
  const int id = fieldOf(query, QStringLiteral("LOCATION_ID"));
  const int name = fieldOf(query, QStringLiteral("NAME"));
  rows.reserve(size_t(query.RowCount()));
  for (; !query.Eof(); query.Next())
    rows.push_back({query.FieldAsInteger(id), query.FieldAsString(name), institutionId});
  return rows;
}

// One row per row of LOCATION_ID, NAME and INSTITUTION_ID.
TLocationRows locationRows(TOracleQuery &query)
{
  TLocationRows rows;
  query.Execute();
  if (query.Eof())
    return rows;
  const int id = fieldOf(query, QStringLiteral("LOCATION_ID"));
  const int name = fieldOf(query, QStringLiteral("NAME"));
  const int institution = fieldOf(query, QStringLiteral("INSTITUTION_ID"));
  rows.reserve(size_t(query.RowCount()));
  for (; !query.Eof(); query.Next())
    rows.push_back({query.FieldAsInteger(id), query.FieldAsString(name), query.FieldAsInteger(institution)});
  return rows;
}

IListPtr listOf(const TLocationRows &rows)
{
  IListPtr list = TStdTypedListFactory::CreateList<ILocation>();
  for (const TLocationRow &row : rows)
    list->Add(TLocationFactory::CreateLocation(row.Id, row.Name, row.InstitutionId));
  return list;
}

} // namespace

ILocationPtr TLocationManager::GetLocation(int locationId)
{
  auto query = SessionQuery(FSession);
  SetStatement(*query,
               QStringLiteral("SELECT name, institution_id FROM location WHERE location_id = :LocationId"),
               {{"LocationId", locationId}});
  query->Execute();
  if (query->Eof())
    return nullptr;
  return TLocationFactory::CreateLocation(locationId, query->FieldAsString(QStringLiteral("NAME")),
                                          query->FieldAsInteger(QStringLiteral("INSTITUTION_ID")));
}

IListPtr TLocationManager::GetInstitutionLocations(int institutionId)
{
  // The main session's are the data module's, read once: the same rows in the same order.
  if (FSession == MainDM->MainSession) {
    MainDM->LoadLocations(institutionId);
    IListPtr list = TStdTypedListFactory::CreateList<ILocation>();
    for (const TLocationRecord &location : MainDM->Locations)
      list->Add(TLocationFactory::CreateLocation(location.LocationId, location.Name, institutionId));
    return list;
  }
  // The order is the one the Options menu set: "UPPER(NAME)" or "LOCATION_ID".
  auto query = SessionQuery(FSession);
  SetStatement(*query,
               QStringLiteral(
                   "SELECT Location_Id, Name FROM location where institution_id = :InstitutionID order by ") +
                   MainDM->LocationOrderBy,
               {{"InstitutionID", institutionId}});
  return listOf(institutionRows(*query, institutionId));
}

void TLocationManager::BuildASRTypeQuery(TOracleQuery &query, int institutionId, TASRLocationType type)
{
  query.Clear();
  query.DeclareVariable(QStringLiteral("InstitutionID"), otInteger);
  query.DeclareVariable(QStringLiteral("ASRLocationType"), otInteger);
  query.SQL().Add(
      QStringLiteral("SELECT Location_Id, Name FROM location  where institution_id = :InstitutionID "
                     "and  location.location_id IN  (SELECT location_id FROM location_values where "));
  // Closed stacks are listed down to their sublocations.
  if (type != asrClosedStacks)
    query.SQL().Add(QStringLiteral("MOD(location_id, 10000) = 0 and "));
  query.SQL().Add(QStringLiteral("location_values.ASR_location_type = :ASRLocationType)"));
  query.SetVariable(QStringLiteral("InstitutionID"), institutionId);
  query.SetVariable(QStringLiteral("ASRLocationType"), int(type));
}

TLocationRows TLocationManager::ASRTypeLocationRows(int institutionId, TASRLocationType type)
{
  auto query = SessionQuery(FSession);
  BuildASRTypeQuery(*query, institutionId, type);
  return institutionRows(*query, institutionId);
}

IListPtr TLocationManager::GetReadingRoomLocations(int institutionId)
{
  return listOf(GetReadingRoomLocationRows(institutionId));
}

IListPtr TLocationManager::GetClosedStackLocations(int institutionId)
{
  return listOf(GetClosedStackLocationRows(institutionId));
}

IListPtr TLocationManager::GetWayStationLocations(int institutionId)
{
  return listOf(ASRTypeLocationRows(institutionId, asrWayStation));
}

TLocationRows TLocationManager::GetReadingRoomLocationRows(int institutionId)
{
  return ASRTypeLocationRows(institutionId, asrReadingRoom);
}

TLocationRows TLocationManager::GetClosedStackLocationRows(int institutionId)
{
  return ASRTypeLocationRows(institutionId, asrClosedStacks);
}

IListPtr TLocationManager::GetAllLocations()
{
  auto query = SessionQuery(FSession);
  SetStatement(*query, QStringLiteral("SELECT Location_Id, Name, Institution_ID FROM location"));
  return listOf(locationRows(*query));
}

IListPtr TLocationManager::GetMainLocations(int institutionId)
{
  return listOf(GetMainLocationRows(institutionId));
}

TLocationRows TLocationManager::GetMainLocationRows(int institutionId)
{
  auto query = SessionQuery(FSession);
  SetStatement(
      *query,
      QStringLiteral("select Location_Id, Name, Institution_Id from Location  where MOD(Location_Id, "
                     "10000) = 0 and Institution_id = :InstitutionId  order by UPPER(Name)"),
      {{"InstitutionId", institutionId}});
  // The statement selects the institution's libraries alone: each row's is the one given.
  return institutionRows(*query, institutionId);
}

ILocationManagerPtr TLocationManagerFactory::CreateManager()
{
  return std::make_shared<TLocationManager>(MainDM->MainSession);
}

namespace LocationIds {

namespace {

// NEXT_ID of the query's row; 10000 without a row (and without a value).
int nextId(TOracleQuery &query)
{
  query.Execute();
  if (query.Eof() || query.FieldIsNull(QStringLiteral("NEXT_ID")))
    return LocationBlockSize;
  return query.FieldAsInteger(QStringLiteral("NEXT_ID"));
}

} // namespace

int NextMainLocationId(TOracleQuery &query)
{
  SetStatement(query,
               QStringLiteral("select nvl(max(LOCATION_ID), 0) + 10000 as NEXT_ID from  LOCATION where "
                              "MOD(LOCATION_ID, 10000) = 0 "));
  return nextId(query);
}

int NextSubLocationId(TOracleQuery &query, int parentId)
{
  SetStatement(query,
               QStringLiteral("select nvl(max(LOCATION_ID), :Parent) + 1 as NEXT_ID from  LOCATION where "
                              "MOD(LOCATION_ID, 10000) <> 0 and  trunc(location_id, -4) = :Parent "),
               {{"Parent", parentId}});
  int candidate = nextId(query);
  if (candidate == parentId + LocationBlockSize) {
    // The block's last id is taken: the lowest free id after a taken one, the library counting
    // as taken.
    query.SQL().SetText(QStringLiteral(
        "SELECT MIN(location_id + 1) AS NEXT_ID FROM location l1 WHERE TRUNC(location_id, -4) = :Parent AND "
        "NOT EXISTS (SELECT 1 FROM location l2 WHERE l2.location_id = (l1.location_id + 1))"));
    query.Execute();
    candidate = query.Eof() || query.FieldIsNull(QStringLiteral("NEXT_ID"))
                    ? -1
                    : query.FieldAsInteger(QStringLiteral("NEXT_ID"));
  }
  // A full block has no id to give: the one after its last id belongs to the next library.
  if (candidate <= parentId || candidate >= parentId + LocationBlockSize)
    return -1;
  return candidate;
}

} // namespace LocationIds
