/*
 * Loads the patron types linked to a route, or those not linked to it, into a list in memory, and
 * replaces stored links with such a list. Add and Remove change memory alone; Save then writes the
 * list for its own route, while the apply manager writes one given list to several routes. Both
 * delete the old links before inserting and do not commit here, so the caller must keep the two
 * steps in one transaction.
 */
#include "asr/ASRRoutePatronTypes.h"

#include "asr/ASRRoute.h"
#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"
#include "foundation/StdTypedList.h"

#include <QVariantList>
#include <algorithm>

namespace {

const QString deleteStatement = QStringLiteral("delete from ASR_ROUTE_PATRON_TYPE where ROUTE_ID = :Route ");
const QString insertStatement = QStringLiteral(
    "insert into ASR_ROUTE_PATRON_TYPE (ROUTE_ID,   PATRON_TYPE_ID) values (:Route, :PatronTypeId) ");

} // namespace

TASRRoutePatronTypeManager::TASRRoutePatronTypeManager(TOracleSession *session, int routeId,
                                                       const QString &select)
    : FSession(session), FRouteId(routeId)
{
  // Both factories share this loop, so each select must bind :RouteId and return PATRON_TYPE_ID
  // and NAME. Rows arrive sorted by name regardless of case; entries added later go to the end.
  auto query = SessionQuery(session);
  SetStatement(*query, select, {{"RouteId", routeId}});
  for (query->Execute(); !query->Eof(); query->Next())
    Add(query->FieldAsString(QStringLiteral("PATRON_TYPE_ID")), query->FieldAsString(QStringLiteral("NAME")));
}

std::unique_ptr<TASRRoutePatronTypeManager> TASRRoutePatronTypeManager::CreateAllowed(TOracleSession *session,
                                                                                      int routeId)
{
  return std::unique_ptr<TASRRoutePatronTypeManager>(new TASRRoutePatronTypeManager(
      session, routeId,
      QStringLiteral(" SELECT ASR_ROUTE_PATRON_TYPE.PATRON_TYPE_ID, NAME from  ASR_ROUTE_PATRON_TYPE, "
                     "PATRON_TYPE where ROUTE_ID = :RouteId and  ASR_ROUTE_PATRON_TYPE.PATRON_TYPE_ID = "
                     "PATRON_TYPE.PATRON_TYPE_ID  order by UPPER(NAME) ")));
}

std::unique_ptr<TASRRoutePatronTypeManager>
TASRRoutePatronTypeManager::CreateAvailable(TOracleSession *session, int routeId)
{
  // A route without stored links gets every patron type here, because the subquery is empty.
  return std::unique_ptr<TASRRoutePatronTypeManager>(new TASRRoutePatronTypeManager(
      session, routeId,
      QStringLiteral(" SELECT PATRON_TYPE_ID, NAME from PATRON_TYPE where  PATRON_TYPE_ID not in (SELECT "
                     "PATRON_TYPE_ID from  ASR_ROUTE_PATRON_TYPE where ROUTE_ID = :RouteId)  order by "
                     "UPPER(NAME) ")));
}

void TASRRoutePatronTypeManager::Add(const QString &id, const QString &name)
{
  FEntries.push_back(std::make_shared<PatronTypes::TPatronType>(id, name));
}

void TASRRoutePatronTypeManager::Remove(const IPatronTypeEntry *entry)
{
  // Matches by address, not by id, so the pointer must come from Items of this same manager. Read
  // its id and name before the call, as the entry may be destroyed here.
  std::erase_if(FEntries, [entry](const auto &kept) { return kept.get() == entry; });
}

IPatronTypeEntry *TASRRoutePatronTypeManager::Items(int index) const
{
  return index >= 0 && index < Count() ? FEntries[size_t(index)].get() : nullptr;
}

IListPtr TASRRoutePatronTypeManager::GetPatronTypes() const
{
  IListPtr list = TStdTypedListFactory::CreateList<IPatronTypeEntry>();
  // Copies the entries, so later changes to this manager leave the returned list as it was.
  for (const auto &entry : FEntries)
    list->Add(std::make_shared<PatronTypes::TPatronType>(entry->GetId(), entry->GetName()));
  return list;
}

void TASRRoutePatronTypeManager::Save() const
{
  auto query = SessionQuery(FSession);
  SetStatement(*query, deleteStatement, {{"Route", FRouteId}});
  query->Execute();
  // With no entries the delete is the whole save.
  if (FEntries.empty())
    return;
  // One execution for every entry.
  QVariantList routes;
  QVariantList ids;
  for (const auto &entry : FEntries) {
    // The arrays pair up by position: route 7 with types A and B gives (7, 7) and (A, B), hence
    // two rows.
    routes << FRouteId;
    ids << entry->GetId();
  }
  SetStatement(*query, insertStatement, {{"Route", 0}, {"PatronTypeId", QString()}});
  query->SetVariable(QStringLiteral("Route"), routes);
  query->SetVariable(QStringLiteral("PatronTypeId"), ids);
  query->Execute();
}

TApplyASRRoutePatronTypesManager::TApplyASRRoutePatronTypesManager(TOracleSession *session,
                                                                   IListPtr patronTypes)
    : FSession(session), FPatronTypes(std::move(patronTypes))
{}

void TApplyASRRoutePatronTypesManager::ApplyToRoutes(const IListPtr &routes) const
{
  if (routes->Count() == 0)
    return;
  auto query = SessionQuery(FSession);
  SetStatement(*query, deleteStatement, {{"Route", 0}});
  for (const IASRRoute &route : TypedItems<IASRRoute>(routes)) {
    Bind(*query, {{"Route", route.GetRouteId()}});
    query->Execute();
  }
  // Runs once all deletes are done, as the query is reused: 3 routes and 4 types make 3 deletes,
  // then 12 inserts. An empty type list leaves the routes with none.
  SetStatement(*query, insertStatement, {{"Route", 0}, {"PatronTypeId", QString()}});
  for (const IASRRoute &route : TypedItems<IASRRoute>(routes))
    for (const IPatronTypeEntry &entry : TypedItems<IPatronTypeEntry>(FPatronTypes)) {
      Bind(*query, {{"Route", route.GetRouteId()}, {"PatronTypeId", entry.GetId()}});
      query->Execute();
    }
}
