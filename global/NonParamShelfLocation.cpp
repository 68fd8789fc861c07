/*
 * Reads and writes the rows of NON_PARAM_SHELF_LOCATION for a list, carrying each as a map of
 * fields under the column names. Load and Stored share one reader, but only Load keeps the
 * timestamp and user it meets. New rows take their id from a sequence and reach the table only
 * through Save.
 */
#include "global/NonParamShelfLocation.h"

#include "core/MainDataModule.h"
#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"

#include <memory>
#include <tuple>

namespace {

// Serves both as column name in the query and as key in TListRow::Fields, so reading and saving
// must use the same constant.
const QString locationId = QStringLiteral("LOCATION_ID");
const QString name = QStringLiteral("NAME");

} // namespace

std::vector<TListRow> TNonParamShelfLocationManager::Load()
{
  // The reader fills a local pair, so the members stay as they were if the select throws.
  std::pair<QDateTime, int> audit{FTimestamp, FModifiedBy};
  std::vector<TListRow> locations = read(&audit);
  std::tie(FTimestamp, FModifiedBy) = audit;
  return locations;
}

std::vector<TListRow> TNonParamShelfLocationManager::read(std::pair<QDateTime, int> *audit)
{
  std::vector<TListRow> locations;
  auto query = SessionQuery(FSession);
  SetStatement(*query, QStringLiteral("select * from NON_PARAM_SHELF_LOCATION  order by NAME"));
  for (query->Execute(); !query->Eof(); query->Next()) {
    locations.push_back(
        {.Fields = {{locationId, query->FieldAsInteger(locationId)}, {name, query->FieldAsString(name)}}});
    if (audit)
      *audit = {query->FieldAsDate(QStringLiteral("TIMESTAMP")),
                query->FieldAsInteger(QStringLiteral("MODIFIED_BY"))};
  }
  return locations;
}

void TNonParamShelfLocationManager::Save(const std::vector<TListRow> &locations, TSaveScope &, int &current)
{
  auto query = SessionQuery(FSession);
  for (size_t i = 0; i < locations.size(); ++i) {
    // Set before the statement runs: when row 3 fails, the exception leaves `current` at 3 for the
    // caller to point at.
    current = int(i);
    SetStatement(
        *query,
        QStringLiteral("begin update NON_PARAM_SHELF_LOCATION set  LOCATION_ID = :LocationId, NAME = "
                       ":Name,  TIMESTAMP = sysdate, MODIFIED_BY = :UserID where LOCATION_ID = "
                       ":LocationId; if SQL%NOTFOUND then insert into NON_PARAM_SHELF_LOCATION  "
                       "(LOCATION_ID, NAME, TIMESTAMP, MODIFIED_BY)  values (:LocationId, :Name, "
                       "sysdate, :UserID); end if; end;"),
        {{"LocationId", locations[i].Fields.value(locationId).toInt()},
         {"Name", locations[i].Fields.value(name).toString()},
         {"UserID", FUserId}});
    query->Execute();
  }
}

std::optional<TListRow> TNonParamShelfLocationManager::NewRow()
{
  auto query = SessionQuery(FSession);
  // NEXTVAL uses up the id at once, so a row that is added and then cancelled leaves a gap in the
  // numbers.
  SetStatement(*query, QStringLiteral("select Generic_Seq.NEXTVAL as NEXT_ID from dual "));
  query->Execute();
  return TListRow{
      .Fields = {{locationId, query->FieldAsInteger(QStringLiteral("NEXT_ID"))}, {name, QString()}}};
}

// Returns true even if no row had the id, as for a row added but not yet saved; a failure comes as
// an exception instead.
bool TNonParamShelfLocationManager::Delete(const TListRow &location)
{
  auto query = SessionQuery(FSession);
  SetStatement(*query,
               QStringLiteral("delete from NON_PARAM_SHELF_LOCATION where  LOCATION_ID = :LocationId"),
               {{"LocationId", location.Fields.value(locationId).toInt()}});
  query->Execute();
  return true;
}
