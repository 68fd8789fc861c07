// Stack request routes: how a requested item travels from a closed stack to a reading room (at
// most one route per pair), with its options and the way stations it passes in travel order, and
// the suspended-message codes a route chooses from.
#pragma once

#include "core/LocationListServices.h"
#include "foundation/StdContainers.h"

#include <QDateTime>
#include <QSet>
#include <vector>

class TOracleSession;

class IASRRoute : public IInterface {
public:
  virtual int GetRouteId() const = 0;
  virtual int GetStackId() const = 0;
  virtual int GetReadingRoomId() const = 0;
  virtual int GetSuspendedMessageCodeId() const = 0;
  virtual int GetRequestSlipCodeId() const = 0;
  virtual bool GetIsActive() const = 0;
  virtual bool GetIsFastTrack() const = 0;
  virtual qint64 GetMaxRequests() const = 0; // a NUMBER(10)
  virtual bool GetSuspendLimitChecks() const = 0;
  virtual bool GetDisableRouteAtLimit() const = 0;
  virtual int GetModifiedBy() const = 0;
  virtual QDateTime GetTimestamp() const = 0;
  // A typed list of ILocation in travel order.
  virtual IListPtr GetWayStations() const = 0;
  // The option columns of the row read that another program left empty: each is saved empty
  // again while it holds what empty reads as, 0 (no code, no, no limit).
  virtual const QSet<QString> &GetEmptyColumns() const = 0;

  virtual void SetSuspendedMessageCodeId(int value) = 0;
  virtual void SetRequestSlipCodeId(int value) = 0;
  virtual void SetIsActive(bool value) = 0;
  virtual void SetIsFastTrack(bool value) = 0;
  virtual void SetMaxRequests(qint64 value) = 0;
  virtual void SetSuspendLimitChecks(bool value) = 0;
  virtual void SetDisableRouteAtLimit(bool value) = 0;
  virtual void SetModifiedBy(int value) = 0;
  virtual void SetTimestamp(const QDateTime &value) = 0;
  // Replaces the list reference.
  virtual void SetWayStations(const IListPtr &value) = 0;
  virtual void SetEmptyColumns(const QSet<QString> &value) = 0;
};

using IASRRoutePtr = std::shared_ptr<IASRRoute>;

class TASRRouteFactory {
public:
  // A route of the pair with zero in the other numbers, every flag false, no timestamp and no way
  // stations.
  static IASRRoutePtr CreateRoute(int routeId, int stackId, int readingRoomId);
};

// The routes' statements on the session. Nothing is committed here: a write runs in the caller's
// save scope, and database errors reach the caller.
class IASRRouteManager : public IInterface {
public:
  // Every route whose stack is a location, by the stack's upper-cased name, with its way stations.
  virtual IListPtr GetRoutes() = 0;
  // The route of the pair with its way stations; null when there is none.
  virtual IASRRoutePtr GetRoute(int stackId, int readingRoomId) = 0;
  // A route of the pair under the next id of the sequence; nothing is written (the number is used
  // up all the same).
  virtual IASRRoutePtr NewRoute(int stackId, int readingRoomId) = 0;
  // Updates the route, or inserts it when it is not stored, as the user, and writes its way
  // stations again as positions 1..n in list order.
  virtual void SaveRoute(const IASRRoutePtr &route, int modifiedBy) = 0;
  // Deletes the route's row (its way stations and patron types go with it); a route id of -1 runs
  // nothing and answers false.
  virtual bool DeleteRoute(int routeId) = 0;
};

using IASRRouteManagerPtr = std::shared_ptr<IASRRouteManager>;

class TASRRouteManagerFactory {
public:
  static IASRRouteManagerPtr CreateManager(TOracleSession *session);
};

// The suspended-message codes, read once, in database order.
class TASRSuspendedMessageList {
public:
  explicit TASRSuspendedMessageList(TOracleSession *session);

  // Each code as its id and its text.
  const std::vector<TNamedId> &Codes() const { return FCodes; }

private:
  std::vector<TNamedId> FCodes;
};
