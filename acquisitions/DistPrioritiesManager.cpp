/*
 * Holds the locations with their distribution priorities in memory, lets them be changed there and
 * writes them back with one update per record. Save and ClearPriorities share one write routine
 * and differ in the value it binds. When priorities are exchanged between locations,
 * ClearPriorities goes before Save in the same transaction, so that no row still holds a priority
 * another is about to receive.
 */
#include "acquisitions/DistPrioritiesManager.h"

#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"

#include <algorithm>

TDistPrioritiesManager::TDistPrioritiesManager(TOracleSession *session) : FSession(session) {}

void TDistPrioritiesManager::Load()
{
  FRecords.clear();
  auto query = SessionQuery(FSession);
  SetStatement(*query, QStringLiteral("select WYN.LOCATION_ID, WYN.DISTRIBUTION_PRIORITY, LOCATION.NAME from "
                                      "WYN.WYN_LOCATION WYN, LOCATION where WYN.LOCATION_ID = "
                                      "LOCATION.LOCATION_ID order by WYN.DISTRIBUTION_PRIORITY"));
  for (query->Execute(); !query->Eof(); query->Next())
    FRecords.push_back({.LocationId = query->FieldAsInteger(QStringLiteral("LOCATION_ID")),
                        .Name = query->FieldAsString(QStringLiteral("NAME")),
                        .Priority = query->FieldAsLargeInt(QStringLiteral("DISTRIBUTION_PRIORITY"))});
}

const TDistPrioritiesRecord *TDistPrioritiesManager::GetItem(int index) const
{
  return index >= 0 && index < Count() ? &FRecords[size_t(index)] : nullptr;
}

void TDistPrioritiesManager::write(const QString &statement, bool negative)
{
  auto query = SessionQuery(FSession);
  SetStatement(*query, statement, {{"LocationId", 0}, {"Priority", 0}});
  for (const TDistPrioritiesRecord &record : FRecords) {
    // -1 is the unset value of both fields. Such a record is passed over by both writes, so its
    // stored priority stays as it is.
    if (record.LocationId == -1 || record.Priority == -1)
      continue;
    query->SetVariable(QStringLiteral("LocationId"), record.LocationId);
    // Location 7 is parked at -7, which differs from every other location's parking value and from
    // any positive priority. FRecords keeps the real priority for the Save that follows.
    query->SetVariable(QStringLiteral("Priority"), negative ? -record.LocationId : record.Priority);
    query->Execute();
  }
}

void TDistPrioritiesManager::Save()
{
  write(QStringLiteral("update WYN.WYN_LOCATION set DISTRIBUTION_PRIORITY = :Priority where LOCATION_ID = "
                       ":LocationId "),
        false);
}

void TDistPrioritiesManager::ClearPriorities()
{
  write(QStringLiteral(
            "update WYN.WYN_LOCATION set DISTRIBUTION_PRIORITY = :Priority where LOCATION_ID = :LocationId"),
        true);
}

void TDistPrioritiesManager::SetPriority(int locationId, int priority)
{
  // Changes memory only, and only the first match; a priority of -1 would make the writes skip the
  // record.
  const auto record =
      std::find_if(FRecords.begin(), FRecords.end(),
                   [locationId](const TDistPrioritiesRecord &r) { return r.LocationId == locationId; });
  if (record != FRecords.end())
    record->Priority = priority;
}
