// Shelf location descriptions that are not locations with parameters of their own
// (NON_PARAM_SHELF_LOCATION): the records and the manager that reads and writes them.
#pragma once

#include "foundation/StdContainers.h"

#include <QDateTime>
#include <QString>

class TOracleSession;

class INonParamShelfLocation : public IInterface {
public:
  virtual int GetLocationId() const = 0;
  virtual QString GetName() const = 0;
  virtual void SetLocationId(int value) = 0;
  virtual void SetName(const QString &value) = 0;
};

using INonParamShelfLocationPtr = std::shared_ptr<INonParamShelfLocation>;

class TNonParamShelfLocation : public INonParamShelfLocation {
public:
  int GetLocationId() const override { return FLocationId; }
  QString GetName() const override { return FName; }
  void SetLocationId(int value) override { FLocationId = value; }
  void SetName(const QString &value) override { FName = value; }

private:
  int FLocationId = 0;
  QString FName;
};

class TNonParamShelfLocationFactory {
public:
  static INonParamShelfLocationPtr CreateShelfLocation(int locationId, const QString &name);
};

// Every statement runs on a query of its own on the session; nothing is committed here and
// database errors reach the caller.
class INonParamShelfLocationManager : public IInterface {
public:
  // Every shelf location by name, in a new typed list; the timestamp and modified-by become those
  // of the last row read.
  virtual IListPtr GetShelfLocations() = 0;
  // Writes every shelf location of the list, in list order (a row of its id is updated, else
  // inserted), stamped with the time and the current staff user.
  virtual void SaveShelfLocations(const IListPtr &list) = 0;
  // A new id from the sequence.
  virtual int NewShelfLocationId() = 0;
  virtual void DeleteShelfLocation(int locationId) = 0;
  // Of the last load: null and 0 before one, and after a load of an empty table.
  virtual QDateTime GetTimestamp() const = 0;
  virtual int GetModifiedBy() const = 0;
};

using INonParamShelfLocationManagerPtr = std::shared_ptr<INonParamShelfLocationManager>;

class TNonParamShelfLocationManager : public INonParamShelfLocationManager {
public:
  explicit TNonParamShelfLocationManager(TOracleSession *session) : FSession(session) {}

  IListPtr GetShelfLocations() override;
  void SaveShelfLocations(const IListPtr &list) override;
  int NewShelfLocationId() override;
  void DeleteShelfLocation(int locationId) override;
  QDateTime GetTimestamp() const override { return FTimestamp; }
  int GetModifiedBy() const override { return FModifiedBy; }

private:
  TOracleSession *FSession;
  QDateTime FTimestamp;
  int FModifiedBy = 0;
};
