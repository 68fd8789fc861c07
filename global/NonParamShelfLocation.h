// Shelf location descriptions that are not locations with parameters of their own
// (NON_PARAM_SHELF_LOCATION) as the rows of a list (LOCATION_ID, NAME). Every statement runs on a
// query of its own on the session; nothing is committed here and database errors reach the
// caller.
#pragma once

#include "core/ListPane.h"

#include <QDateTime>

class TOracleSession;

class TNonParamShelfLocationManager : public IListSource {
public:
  // Saves as the staff user `userId`.
  TNonParamShelfLocationManager(TOracleSession *session, int userId) : FSession(session), FUserId(userId) {}

  // Every shelf location by name; the timestamp and modified-by become those of the last row read.
  std::vector<TListRow> Load() override;
  std::vector<TListRow> Stored() override { return read(nullptr); }
  bool StoredReadsTables() const override { return true; }
  // A row with a new id from the sequence and no name.
  std::optional<TListRow> NewRow() override;
  bool Delete(const TListRow &location) override;
  // Writes every shelf location, in list order (a row of its id is updated, else inserted),
  // stamped with the time and the manager's staff user.
  void Save(const std::vector<TListRow> &locations, TSaveScope &scope, int &current) override;
  QString Table() const override { return QStringLiteral("NON_PARAM_SHELF_LOCATION"); }
  // Of the last load: null and 0 before one, and after a load of an empty table.
  QDateTime GetTimestamp() const { return FTimestamp; }
  int GetModifiedBy() const { return FModifiedBy; }

private:
  // The rows by name; `audit` gets the timestamp and modified-by of the last row read.
  std::vector<TListRow> read(std::pair<QDateTime, int> *audit);

  TOracleSession *FSession;
  int FUserId;
  QDateTime FTimestamp;
  int FModifiedBy = 0;
};
