/*
 * Turns two lists of chosen locations into journey legs and moves those legs to and from
 * ASR_JOURNEY_LEG. The three factories differ in where the legs come from: one builds every pair
 * in memory, the other two read stored rows through Load and the statement Select composes. Both
 * kinds of list sit in FLegs, which Save writes out pair by pair. Delete touches only the table
 * and Remove only the list, so a caller runs both, Remove after the commit.
 */
#include "asr/ASRJourneyLegs.h"

#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"
#include "foundation/StdTypedList.h"
#include "global/Location.h"

#include <algorithm>

namespace {

// The update is tried first and matches on the pair, so an existing row keeps its JOURNEY_LEG_ID.
// SQL%NOTFOUND is true only when that update changed no row, and only then is the new id used.
const char *const saveLegBlock =
    "begin update ASR_JOURNEY_LEG set  TIMING = :Timing, TIMING_UNITS = :TimingUnits,  Modified_By = "
    ":CurrentUser, timestamp = sysdate where  START_LOCATION_ID = :StartLocationId and END_LOCATION_ID =  "
    ":EndLocationId;  if SQL%NOTFOUND then insert into ASR_JOURNEY_LEG (JOURNEY_LEG_ID,  START_LOCATION_ID, "
    "END_LOCATION_ID, TIMING, TIMING_UNITS,  TimeStamp, Modified_By)  values (:JourneyLegId, "
    ":StartLocationId,  :EndLocationId, :Timing, :TimingUnits, sysdate, :CurrentUser);  end if; end; ";

// A null list gives no ids, the same as an empty one; order and repeats are kept.
std::vector<int> idsOf(const IListPtr &locations)
{
  std::vector<int> ids;
  if (locations)
    for (const ILocation &location : TypedItems<ILocation>(locations))
      ids.push_back(location.GetId());
  return ids;
}

// The ids in decimal, joined by ",": they are integers, never text the user typed.
QString idList(const std::vector<int> &ids)
{
  QStringList texts;
  for (const int id : ids)
    texts << QString::number(id);
  return texts.join(u',');
}

} // namespace

TASRJourneyLegManager::TASRJourneyLegManager(TOracleSession *session, std::vector<int> startIds,
                                             std::vector<int> endIds)
    : FSession(session), FStartIds(std::move(startIds)), FEndIds(std::move(endIds))
{}

// Starts 5 and 7 with ends 8 and 9 give the legs 5-8, 5-9, 7-8 and 7-9. If either side is empty
// the loops make no leg and no sequence value is drawn.
TASRJourneyLegManager TASRJourneyLegManager::CreateForApply(TOracleSession *session,
                                                            const IListPtr &startLocations,
                                                            const IListPtr &endLocations, qint64 timing,
                                                            int timingUnits)
{
  TASRJourneyLegManager manager(session, idsOf(startLocations), idsOf(endLocations));
  auto query = SessionQuery(session);
  SetStatement(*query,
               QStringLiteral("select ASR_Journey_Leg_Id_Seq.NEXTVAL as Next_ASR_Journey_ID  from dual "));
  for (const int start : manager.FStartIds)
    for (const int end : manager.FEndIds) {
      // Each run of the one prepared statement draws a fresh NEXTVAL. Oracle does not give
      // sequence values back on a rollback, so unused ids leave gaps.
      query->Execute();
      manager.FLegs.push_back(
          {query->FieldAsInteger(QStringLiteral("Next_ASR_Journey_ID")), start, end, timing, timingUnits});
    }
  return manager;
}

TASRJourneyLegManager TASRJourneyLegManager::CreateForView(TOracleSession *session,
                                                           const IListPtr &startLocations,
                                                           const IListPtr &endLocations)
{
  TASRJourneyLegManager manager(session, idsOf(startLocations), idsOf(endLocations));
  // One filled side is enough here. With both empty, Select would have no where clause and Load
  // would read the whole table.
  if (!manager.FStartIds.empty() || !manager.FEndIds.empty())
    manager.Load();
  return manager;
}

TASRJourneyLegManager TASRJourneyLegManager::CreateForCheck(TOracleSession *session,
                                                            const IListPtr &startLocations,
                                                            const IListPtr &endLocations)
{
  TASRJourneyLegManager manager(session, idsOf(startLocations), idsOf(endLocations));
  // With one side empty there are no pairs to overwrite, and Load would instead return legs to or
  // from locations outside the choice.
  if (!manager.FStartIds.empty() && !manager.FEndIds.empty())
    manager.Load();
  return manager;
}

QString TASRJourneyLegManager::Select() const
{
  QString sql = QStringLiteral(" select * from ASR_JOURNEY_LEG ");
  // An empty side must be skipped, since "in ()" is not valid SQL. Whichever side comes first has
  // to supply the "where": ends 8 and 9 alone give "where END_LOCATION_ID in (8,9)", and with
  // starts as well that part begins with "and".
  if (!FStartIds.empty())
    sql += QStringLiteral(" where START_LOCATION_ID in (") + idList(FStartIds) + QStringLiteral(") ");
  if (!FEndIds.empty())
    sql += (FStartIds.empty() ? QStringLiteral(" where END_LOCATION_ID in (")
                              : QStringLiteral(" and END_LOCATION_ID in (")) +
           idList(FEndIds) + QStringLiteral(") ");
  return sql;
}

void TASRJourneyLegManager::Load()
{
  auto query = SessionQuery(FSession);
  SetStatement(*query, Select());
  // The list is emptied before the query runs, so an Execute that throws leaves no legs from the
  // earlier read.
  FLegs.clear();
  for (query->Execute(); !query->Eof(); query->Next())
    FLegs.push_back({query->FieldAsInteger(QStringLiteral("JOURNEY_LEG_ID")),
                     query->FieldAsInteger(QStringLiteral("START_LOCATION_ID")),
                     query->FieldAsInteger(QStringLiteral("END_LOCATION_ID")),
                     query->FieldAsLargeInt(QStringLiteral("TIMING")),
                     query->FieldAsInteger(QStringLiteral("TIMING_UNITS"))});
}

// The pointer leads into FLegs, so it must not be kept across Load or Remove, which move or
// destroy the elements.
const TASRJourneyLeg *TASRJourneyLegManager::Items(int index) const
{
  return index >= 0 && index < Count() ? &FLegs[size_t(index)] : nullptr;
}

void TASRJourneyLegManager::Save(int currentUser)
{
  // The statement is set once with placeholder zeros; the loop then rebinds the five values that
  // vary by leg, while CurrentUser keeps the value bound here.
  auto query = SessionQuery(FSession);
  SetStatement(*query, QString::fromLatin1(saveLegBlock),
               {{"JourneyLegId", 0},
                {"StartLocationId", 0},
                {"EndLocationId", 0},
                {"Timing", 0},
                {"TimingUnits", 0},
                {"CurrentUser", currentUser}});
  for (const TASRJourneyLeg &leg : FLegs) {
    Bind(*query, {{"JourneyLegId", leg.JourneyLegId},
                  {"StartLocationId", leg.StartLocationId},
                  {"EndLocationId", leg.EndLocationId},
                  {"Timing", leg.Timing},
                  {"TimingUnits", leg.TimingUnits}});
    query->Execute();
  }
}

// The row is found by id alone, so the leg should be one that Load read: a leg built for a pair
// already stored carries an id that Save never wrote.
void TASRJourneyLegManager::Delete(const TASRJourneyLeg &leg)
{
  auto query = SessionQuery(FSession);
  SetStatement(*query, QStringLiteral("delete from ASR_JOURNEY_LEG where JOURNEY_LEG_ID =  :JourneyLegId"),
               {{"JourneyLegId", leg.JourneyLegId}});
  query->Execute();
}

// The id is passed by value, so it may come from an element of FLegs itself even though erasing
// shifts the elements.
void TASRJourneyLegManager::Remove(int journeyLegId)
{
  std::erase_if(FLegs,
                [journeyLegId](const TASRJourneyLeg &leg) { return leg.JourneyLegId == journeyLegId; });
}

QString JourneyTimeText(const TASRJourneyLeg &leg)
{
  // The range test guards the list index: unit 2 takes entry 1, so a timing of 3 reads "3 Hours",
  // while unit -1 or 4 gives just "3".
  const QString unit =
      leg.TimingUnits >= 1 && leg.TimingUnits <= 3 ? JourneyTimeUnits[leg.TimingUnits - 1] : QString();
  return unit.isEmpty() ? QString::number(leg.Timing) : QString::number(leg.Timing) + u' ' + unit;
}
