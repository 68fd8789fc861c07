// The patron types allowed on a stack request route, and those not allowed on it, as the route
// dialog moves them between its two lists.
#pragma once

#include "foundation/StdContainers.h"

#include <QString>
#include <memory>
#include <vector>

class TOracleSession;

class IPatronTypeEntry : public IInterface {
public:
  virtual QString GetId() const = 0;
  virtual QString GetName() const = 0;
};

namespace PatronTypes {

// A patron type's code and name; it reads nothing itself.
class TPatronType : public IPatronTypeEntry {
public:
  TPatronType(const QString &id, const QString &name) : FId(id), FName(name) {}
  QString GetId() const override { return FId; }
  QString GetName() const override { return FName; }

private:
  QString FId;
  QString FName;
};

} // namespace PatronTypes

// One of the two lists of a route, by upper-cased name as loaded; entries added later go to its
// end. Database errors reach the caller; nothing is committed here.
class TASRRoutePatronTypeManager {
public:
  // The patron types allowed on the route.
  static std::unique_ptr<TASRRoutePatronTypeManager> CreateAllowed(TOracleSession *session, int routeId);
  // The patron types not allowed on it (all of them for a route never saved).
  static std::unique_ptr<TASRRoutePatronTypeManager> CreateAvailable(TOracleSession *session, int routeId);

  void Add(const QString &id, const QString &name);
  // Takes the entry out of the list.
  void Remove(const IPatronTypeEntry *entry);
  int Count() const { return int(FEntries.size()); }
  // The entry at the index; null outside 0 .. Count-1.
  IPatronTypeEntry *Items(int index) const;
  // A new typed list of IPatronTypeEntry with a copy of each entry, in list order.
  IListPtr GetPatronTypes() const;
  // Writes the list as the route's allowed patron types, in the caller's save scope.
  void Save() const;

private:
  TASRRoutePatronTypeManager(TOracleSession *session, int routeId, const QString &select);

  TOracleSession *FSession;
  int FRouteId;
  std::vector<std::shared_ptr<PatronTypes::TPatronType>> FEntries;
};

// Gives routes the patron types the route dialog allows, as they are in the dialog.
class TApplyASRRoutePatronTypesManager {
public:
  // `patronTypes`: a typed list of IPatronTypeEntry, kept.
  TApplyASRRoutePatronTypesManager(TOracleSession *session, IListPtr patronTypes);

  // Writes the kept patron types as the allowed patron types of each route (a typed list of
  // IASRRoute), which ends with exactly these, in the caller's save scope; no route writes
  // nothing.
  void ApplyToRoutes(const IListPtr &routes) const;

private:
  TOracleSession *FSession;
  IListPtr FPatronTypes;
};
