// The orders in which locations are listed: the global order of all locations
// (INSTITUTION_LOCATION) and the current institution's order (LOCATION.LOCATION_ORDER). A manager
// loads one order into a list of entries it owns, lets the caller move them, and saves the order.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TOracleQuery;
class TSafeOracleQuery;

class TInstitutionLocation {
public:
  TInstitutionLocation(int locationId, const QString &name, qint64 order, int institutionId)
      : LocationId(locationId), Name(name), Order(order), InstitutionId(institutionId)
  {}

  int LocationId;
  QString Name;
  qint64 Order; // a NUMBER(10)
  int InstitutionId;
};

// Ordinal, case-sensitive comparison of the names: -1, 0 or 1.
int CompareInstitutionLocationNames(const TInstitutionLocation &a, const TInstitutionLocation &b);

class TInstitutionLocationManager {
public:
  TInstitutionLocationManager();
  ~TInstitutionLocationManager();
  TInstitutionLocationManager(const TInstitutionLocationManager &) = delete;
  TInstitutionLocationManager &operator=(const TInstitutionLocationManager &) = delete;

  // The global order; when none is stored, every location of every institution in the main
  // window's location order.
  void LoadAll();
  // The current institution's locations by their LOCATION_ORDER.
  void LoadInstitutionLocations();
  // The current institution's libraries (no sublocation) by their LOCATION_ORDER.
  void LoadMainLocations();

  // Write the order (every entry) and commit; a failure is undone, told ("The database was not
  // updated") and answered with false.
  bool SaveInstitutionOrder();
  bool SaveLocationOrder();
  // The statements of the two saves on the caller's query, without a commit: a caller that saves
  // both orders makes them one unit. Errors pass to the caller.
  void WriteInstitutionOrder(TOracleQuery &query) const;
  void WriteLocationOrder(TOracleQuery &query) const;

  int Count() const { return int(FItems.size()); }
  // The entry at the index, null out of range.
  TInstitutionLocation *GetItem(int index) const;
  // The first entry of the location, null when there is none.
  TInstitutionLocation *FindByLocationId(int locationId) const;
  // Replaces the names and the entries with every entry's name and the entry, in list order.
  void FillStrings(QStringList &names, QList<TInstitutionLocation *> &entries) const;
  // Takes the entry out of the list and puts it at the index, which becomes its order; the other
  // entries keep their orders.
  void MoveItem(TInstitutionLocation *entry, int index);

private:
  bool save(void (TInstitutionLocationManager::*write)(TOracleQuery &) const);

  std::vector<std::unique_ptr<TInstitutionLocation>> FItems;
  std::unique_ptr<TSafeOracleQuery> FQuery;
};
