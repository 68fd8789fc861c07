// The circulation rules of one location and item class: one row of LOCATION_ITEM in memory, or
// the built-in defaults while the pair has no row. The Location + Item dialogs and the calendar
// apply read and assign the public fields and save the whole row or one group of settings.
#pragma once

#include "core/RowsRead.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <map>
#include <memory>
#include <utility>

class TOracleSession;
class TSafeOracleQuery;
class TSaveScope;

// The groups of settings a save can write alone; WholeRow writes every column.
namespace LocationItemSettingIndex {
enum : int {
  WholeRow = -1,
  Calendar = 0,
  PickupAtShelfLocation = 1,
  DueAtClosingLess = 2,
  DueAtClosingMore = 3,
  UseItemRecordPrice = 4,
  DefaultItemPrice = 5,
  FinesAccrueWhenClosed = 6,
  MaterialsPrepPeriod = 7,
  HoldPickupPeriod = 8,
  MaterialsInspectPeriod = 9,
  MaterialsDefaultPeriod = 10,
  MaterialsMinPeriod = 11,
  RenewalWithinDays = 12,
  DepreciationRate = 13,
  MaximumDepreciation = 14,
  BindingCost = 15,
  LaminationCost = 16,
  Surcharge = 17,
  AllowFloatingMin = 18,
  AcceptFloatingMax = 19,
};
} // namespace LocationItemSettingIndex

class TLocationItemMatrix {
public:
  // Loads the pair's row (or takes the defaults) and the location's floating flags. Errors of the
  // load reach the caller. Saves write the staff user `userId`.
  TLocationItemMatrix(TOracleSession *session, int locationId, int itemClassId, int userId);
  ~TLocationItemMatrix();
  TLocationItemMatrix(const TLocationItemMatrix &) = delete;
  TLocationItemMatrix &operator=(const TLocationItemMatrix &) = delete;

  // WholeRow replaces the pair's row by the fields (creating it when missing); a group index
  // updates only that group's columns of an existing row and writes nothing when the pair has no
  // row. Each save commits by itself; a failure is undone and shown to the user, never raised.
  // True only when the row was written and committed. `through`, when given, runs the save's
  // statements in its unit (an apply that may write its opener's own pair compares the opener's
  // rows read there first).
  using TWriteThrough = std::function<void(TSaveScope &scope, const std::function<void()> &write)>;
  bool Save(int settingIndex, const TWriteThrough &through = {});
  // What a whole-row save writes, without committing; errors pass to the caller.
  void WriteWholeRow();
  // The select of the pair's row, which a whole-row save replaces.
  TRowsRead::TSelect Row() const;
  // The rules of every location of the institution, as an apply to pairs of them reads them.
  static TRowsRead::TSelect InstitutionRows(int institutionId);
  // The bind of a NUMBER column's value (-1 binds NULL where `nullable`): while it is the value
  // read, it binds the value as stored, to its last digit (another program may store more than a
  // double holds), NULL for a column read NULL.
  TBind NumberBind(const char *name, const char *column, double value, bool nullable) const;
  // The bind of a whole-number column's value: NULL while the column was read NULL and the value
  // is still the one it was read as (its default), so that a save that leaves it keeps it empty.
  TBind ValueBind(const char *name, const char *column, qint64 value) const;
  // Takes the values `source` read, so that the values copied from it are written as it read them.
  void TakeStoredNumbers(const TLocationItemMatrix &source) { FStoredNumbers = source.FStoredNumbers; }

  int LocationId() const { return FLocationId; }
  int ItemClassId() const { return FItemClassId; }

  // Period types: 1 Minutes, 2 Hours, 3 Days, 4 Years.
  qint64 HoldPickupPeriod = 14;
  int HoldPickupPeriodType = 3;
  int PickupAtShelfLocation = 1;
  int DueAtClosingLess = 1;
  int DueAtClosingMore = 1;
  // 0 the default item price below, 1 the item record's price, 2 the total replacement cost.
  int UseItemRecordPrice = 1;
  // Hundredths of the home currency.
  qint64 DefaultItemPrice = 35;
  int FinesAccrueWhenClosed = 0;
  qint64 MaterialsPrepPeriod = 0;
  int MaterialsPrepPeriodType = 3;
  qint64 MaterialsInspectPeriod = 0;
  int MaterialsInspectPeriodType = 3;
  qint64 MaterialsDefaultPeriod = 0;
  int MaterialsDefaultPeriodType = 3;
  qint64 MaterialsMinPeriod = 0;
  int MaterialsMinPeriodType = 3;
  // -1: no calendar chosen.
  int CalendarId = -1;
  // -1 here is NULL in the row: no such limit, no depreciation, not charged.
  qint64 RenewalWithinDays = -1;
  double DepreciationRate = -1;
  double MaximumDepreciation = 100;
  // Amounts in home currency units.
  double BindingCost = -1;
  double LaminationCost = 0;
  double Surcharge = 0;
  qint64 AllowFloatingMin = 0;
  qint64 AcceptFloatingMax = 999999999;
  // The writer and time of the row as loaded; -1 and empty for a pair without a row.
  int ModifiedBy = -1;
  bool HasRow = false;
  QString Timestamp;

  // Whether the location lets the dialog edit the two floating thresholds.
  bool AllowFloatingMinEnabled = false;
  bool AcceptFloatingMaxEnabled = false;

private:
  void Load();
  bool SaveWholeRow(const TWriteThrough &through);
  bool SaveGroup(int settingIndex, const TWriteThrough &through);

  // The NUMBER columns' values as read: as the fields hold them, and as stored.
  std::map<QString, std::pair<double, QVariant>> FStoredNumbers;
  // The whole-number columns of the pair's row read NULL, by name, with the value each was read as.
  std::map<QString, qint64> FEmptyRead;
  TOracleSession *FSession;
  const int FLocationId;
  const int FItemClassId;
  const int FUserId;
  std::unique_ptr<TSafeOracleQuery> FQuery;
};
