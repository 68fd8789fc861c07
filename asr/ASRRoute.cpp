/*
 * Reads and writes the routes of asr_route with their way stations, on the session of the caller,
 * and holds a route in memory as an object of plain fields. Reading all routes and reading one
 * pair both end in readRoute, which turns the current row into a route and runs a further query
 * for its way stations. The object is detached from the database: callers change it through its
 * setters or its way station list, and nothing is stored until SaveRoute writes the row and
 * replaces the way station rows. The columns that were null when read travel with the route,
 * because the save needs them.
 */
#include "asr/ASRRoute.h"

#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"
#include "foundation/StdTypedList.h"
#include "global/LocationManager.h"

namespace {

// The three ids have no setters, so an edit cannot turn a route into the route of another pair;
// that takes a new object.
class TASRRoute : public IASRRoute {
public:
  TASRRoute(int routeId, int stackId, int readingRoomId)
      : FRouteId(routeId), FStackId(stackId), FReadingRoomId(readingRoomId),
        FWayStations(TStdTypedListFactory::CreateList<ILocation>())
  {}

  int GetRouteId() const override { return FRouteId; }
  int GetStackId() const override { return FStackId; }
  int GetReadingRoomId() const override { return FReadingRoomId; }
  int GetSuspendedMessageCodeId() const override { return FSuspendedMessageCodeId; }
  int GetRequestSlipCodeId() const override { return FRequestSlipCodeId; }
  bool GetIsActive() const override { return FIsActive; }
  bool GetIsFastTrack() const override { return FIsFastTrack; }
  qint64 GetMaxRequests() const override { return FMaxRequests; }
  bool GetSuspendLimitChecks() const override { return FSuspendLimitChecks; }
  bool GetDisableRouteAtLimit() const override { return FDisableRouteAtLimit; }
  int GetModifiedBy() const override { return FModifiedBy; }
  QDateTime GetTimestamp() const override { return FTimestamp; }
  // Hands out the list itself and not a copy: a caller that adds or erases items changes the route
  // at once, even without calling SetWayStations.
  IListPtr GetWayStations() const override { return FWayStations; }
  const QSet<QString> &GetEmptyColumns() const override { return FEmptyColumns; }

  void SetSuspendedMessageCodeId(int value) override { FSuspendedMessageCodeId = value; }
  void SetRequestSlipCodeId(int value) override { FRequestSlipCodeId = value; }
  void SetIsActive(bool value) override { FIsActive = value; }
  void SetIsFastTrack(bool value) override { FIsFastTrack = value; }
  void SetMaxRequests(qint64 value) override { FMaxRequests = value; }
  void SetSuspendLimitChecks(bool value) override { FSuspendLimitChecks = value; }
  void SetDisableRouteAtLimit(bool value) override { FDisableRouteAtLimit = value; }
  void SetModifiedBy(int value) override { FModifiedBy = value; }
  void SetTimestamp(const QDateTime &value) override { FTimestamp = value; }
  void SetWayStations(const IListPtr &value) override { FWayStations = value; }
  void SetEmptyColumns(const QSet<QString> &value) override { FEmptyColumns = value; }

private:
  int FRouteId;
  int FStackId;
  int FReadingRoomId;
  int FSuspendedMessageCodeId = 0;
  int FRequestSlipCodeId = 0;
  bool FIsActive = false;
  bool FIsFastTrack = false;
  qint64 FMaxRequests = 0;
  bool FSuspendLimitChecks = false;
  bool FDisableRouteAtLimit = false;
  // This and the timestamp are as read from the row. The save takes the user from its argument and
  // the time from the database, so both keep their old values in the object after a save.
  int FModifiedBy = 0;
  QDateTime FTimestamp;
  IListPtr FWayStations;
  // SaveRoute looks the columns up by upper-case name. The set is empty for a route that was not
  // read from a row, so the zeros of a new route are stored as zeros and not as null.
  QSet<QString> FEmptyColumns;
};

// SQL%NOTFOUND is true when the UPDATE matched no row, so one block serves new and stored routes
// without a query beforehand. Both halves use the same placeholder names, each bound once by
// SaveRoute; a further column has to go into the UPDATE, the INSERT columns, the VALUES and the
// binds alike. With sysdate the time comes from the database server, not from the workstation.
const char *const saveRouteBlock =
    "BEGIN UPDATE asr_route SET stack_id = :StackId,  reading_room_id = :ReadingRoomId, is_active = "
    ":IsActive,  is_fast_track_ship = :IsFastTrack, max_requests = :MaxRequests,  suspended_message_code_id "
    "= "
    ":SuspendedMessageId,  suspend_limit_checks = :SuspendChecks,  request_slip_code_id = "
    ":RequestSlipCodeId,  "
    "disable_route_at_limit = :DisableRoute, TimeStamp =  sysdate, modified_by = :ModifiedBy WHERE route_id "
    "= "
    ":RouteId;  IF SQL%NOTFOUND THEN INSERT INTO asr_route (stack_id,   reading_room_id, is_active, "
    "is_fast_track_ship, max_requests,  suspended_message_code_id, suspend_limit_checks,  "
    "request_slip_code_id, "
    "disable_route_at_limit, route_id,  timestamp, modified_by)  VALUES (:StackId, :ReadingRoomId, "
    ":IsActive, "
    ":IsFastTrack,  :MaxRequests, :SuspendedMessageId, :SuspendChecks,  :RequestSlipCodeId, :DisableRoute, "
    ":RouteId, sysdate,  :ModifiedBy);  END IF; END; ";

class TASRRouteManager : public IASRRouteManager {
public:
  explicit TASRRouteManager(TOracleSession *session) : FSession(session) {}

  IListPtr GetRoutes() override
  {
    auto query = SessionQuery(FSession);
    SetStatement(*query,
                 QStringLiteral("SELECT asr_route.*, name FROM asr_route INNER JOIN location ON "
                                "asr_route.stack_id = location.location_id ORDER BY UPPER(location.name)"));
    query->Execute();
    IListPtr routes = TStdTypedListFactory::CreateList<IASRRoute>();
    // readRoute runs a query of its own for the way stations while this one is still being walked,
    // so 40 routes take at least 41 statements.
    for (; !query->Eof(); query->Next())
      routes->Add(readRoute(*query, query->FieldAsInteger(QStringLiteral("stack_id")),
                            query->FieldAsInteger(QStringLiteral("reading_room_id"))));
    return routes;
  }

  IASRRoutePtr GetRoute(int stackId, int readingRoomId) override
  {
    auto query = SessionQuery(FSession);
    SetStatement(*query,
                 QStringLiteral("SELECT * FROM asr_route WHERE stack_id = :StackId AND reading_room_id = "
                                ":ReadingRoomId"),
                 {{"StackId", stackId}, {"ReadingRoomId", readingRoomId}});
    query->Execute();
    // The pair is taken from the arguments, since the WHERE clause has already matched it. Only
    // the first row is looked at, which is enough with one route per pair.
    return query->Eof() ? nullptr : readRoute(*query, stackId, readingRoomId);
  }

  IASRRoutePtr NewRoute(int stackId, int readingRoomId) override
  {
    auto query = SessionQuery(FSession);
    SetStatement(*query, QStringLiteral("SELECT asr_route_id_seq.nextval id FROM dual"));
    query->Execute();
    // A select from dual yields one row, so the end of the query is not tested here.
    return TASRRouteFactory::CreateRoute(query->FieldAsInteger(QStringLiteral("Id")), stackId, readingRoomId);
  }

  void SaveRoute(const IASRRoutePtr &route, int modifiedBy) override
  {
    auto query = SessionQuery(FSession);
    const QSet<QString> &empty = route->GetEmptyColumns();
    // Each option goes with the column it came from. If max_requests was null when read and the
    // route still holds 0, null is bound again; once the route holds 5, 5 is bound. If the column
    // held a stored 0, 0 is bound.
    SetStatement(
        *query, QString::fromLatin1(saveRouteBlock),
        {{"RouteId", route->GetRouteId()},
         {"StackId", route->GetStackId()},
         {"ReadingRoomId", route->GetReadingRoomId()},
         NumberOrNull("IsActive", int(route->GetIsActive()), empty, "IS_ACTIVE"),
         NumberOrNull("IsFastTrack", int(route->GetIsFastTrack()), empty, "IS_FAST_TRACK_SHIP"),
         NumberOrNull("MaxRequests", route->GetMaxRequests(), empty, "MAX_REQUESTS"),
         NumberOrNull("SuspendedMessageId", route->GetSuspendedMessageCodeId(), empty,
                      "SUSPENDED_MESSAGE_CODE_ID"),
         NumberOrNull("SuspendChecks", int(route->GetSuspendLimitChecks()), empty, "SUSPEND_LIMIT_CHECKS"),
         NumberOrNull("RequestSlipCodeId", route->GetRequestSlipCodeId(), empty, "REQUEST_SLIP_CODE_ID"),
         NumberOrNull("DisableRoute", int(route->GetDisableRouteAtLimit()), empty, "DISABLE_ROUTE_AT_LIMIT"),
         {"ModifiedBy", modifiedBy}});
    query->Execute();

    // Removing all way stations and inserting the list again covers added, removed and reordered
    // ones without comparing. Between the two steps the route has none, so the caller's scope must
    // undo the whole save when an insert fails.
    SetStatement(*query, QStringLiteral("DELETE FROM asr_route_waystation WHERE route_id = :RouteId"),
                 {{"RouteId", route->GetRouteId()}});
    query->Execute();
    // The zeros only declare the two binds: the loop gives both their real values before each
    // execution, while the route id stays bound. An empty list executes no insert.
    SetStatement(*query,
                 QStringLiteral("INSERT INTO asr_route_waystation (route_id, waystation_id, position) VALUES "
                                "(:RouteId, :WayStationId, :Position)"),
                 {{"RouteId", route->GetRouteId()}, {"WayStationId", 0}, {"Position", 0}});
    // Positions follow the list and not the ids: way stations 12 and 7, in this order, become
    // position 1 for 12 and position 2 for 7, which is the order wayStations reads them back in.
    int position = 1;
    for (const ILocation &wayStation : TypedItems<ILocation>(route->GetWayStations())) {
      Bind(*query, {{"WayStationId", wayStation.GetId()}, {"Position", position++}});
      query->Execute();
    }
  }

  bool DeleteRoute(int routeId) override
  {
    if (routeId == -1)
      return false;
    auto query = SessionQuery(FSession);
    SetStatement(*query, QStringLiteral("DELETE FROM asr_route WHERE route_id = :RouteId"),
                 {{"RouteId", routeId}});
    query->Execute();
    // True means that the statement ran; an id without a row gives true as well.
    return true;
  }

private:
  // The route of the query's row with its way stations.
  IASRRoutePtr readRoute(const TOracleQuery &row, int stackId, int readingRoomId)
  {
    IASRRoutePtr route =
        TASRRouteFactory::CreateRoute(row.FieldAsInteger(QStringLiteral("route_id")), stackId, readingRoomId);
    route->SetSuspendedMessageCodeId(row.FieldAsInteger(QStringLiteral("suspended_message_code_id")));
    route->SetRequestSlipCodeId(row.FieldAsInteger(QStringLiteral("request_slip_code_id")));
    route->SetIsActive(row.FieldAsInteger(QStringLiteral("is_active")) != 0);
    route->SetIsFastTrack(row.FieldAsInteger(QStringLiteral("is_fast_track_ship")) != 0);
    route->SetMaxRequests(row.FieldAsLargeInt(QStringLiteral("max_requests")));
    route->SetSuspendLimitChecks(row.FieldAsInteger(QStringLiteral("suspend_limit_checks")) != 0);
    route->SetDisableRouteAtLimit(row.FieldAsInteger(QStringLiteral("disable_route_at_limit")) != 0);
    route->SetModifiedBy(row.FieldAsInteger(QStringLiteral("modified_by")));
    route->SetTimestamp(row.FieldAsDate(QStringLiteral("timestamp")));
    // The number fields above read null as 0, so the row is asked here, while it is still current,
    // which columns were really empty.
    route->SetEmptyColumns(NullColumns(row));
    route->SetWayStations(wayStations(route->GetRouteId()));
    return route;
  }

  IListPtr wayStations(int routeId)
  {
    auto query = SessionQuery(FSession);
    SetStatement(
        *query,
        QStringLiteral("SELECT * FROM asr_route_waystation WHERE route_id = :RouteId ORDER BY position"),
        {{"RouteId", routeId}});
    query->Execute();
    const ILocationManagerPtr locations = std::make_shared<TLocationManager>(FSession);
    IListPtr result = TStdTypedListFactory::CreateList<ILocation>();
    for (; !query->Eof(); query->Next()) {
      const int id = query->FieldAsInteger(QStringLiteral("waystation_id"));
      // A way station whose location is gone stays on the route under its id, so that a save
      // keeps it.
      ILocationPtr location = locations->GetLocation(id);
      // The id also serves as the name, so a missing location 412 appears in a list as "412".
      result->Add(location ? location : TLocationFactory::CreateLocation(id, QString::number(id), 0));
    }
    return result;
  }

  // Borrowed: the manager does not delete the session, which has to outlive it.
  TOracleSession *FSession;
};

} // namespace

IASRRoutePtr TASRRouteFactory::CreateRoute(int routeId, int stackId, int readingRoomId)
{
  return std::make_shared<TASRRoute>(routeId, stackId, readingRoomId);
}

IASRRouteManagerPtr TASRRouteManagerFactory::CreateManager(TOracleSession *session)
{
  return std::make_shared<TASRRouteManager>(session);
}

TASRSuspendedMessageList::TASRSuspendedMessageList(TOracleSession *session)
{
  auto query = SessionQuery(session);
  SetStatement(*query, QStringLiteral(" select * from SUSPENDED_MESSAGE_CODE "));
  // The codes are copied out of the rows, so the list needs neither the query nor the session once
  // it is built.
  for (query->Execute(); !query->Eof(); query->Next())
    FCodes.push_back({query->FieldAsInteger(QStringLiteral("CODE_ID")),
                      query->FieldAsString(QStringLiteral("CODE_TEXT"))});
}
