// Everything the library system keeps about one location: its LOCATION row (name, contact data,
// flags, floating-item thresholds, barcode type), its LOCATION_VALUES row (circulation, reserve,
// check-in, receipt and ASR settings), the hidden flag of its institution and, in a Wyn database,
// its WYN.WYN_LOCATION flags. A library's save passes its block-wide values on to every location
// of its block.
#pragma once

#include "core/SafeOracleQuery.h"
#include "foundation/StdAlgorithms.h"
#include "platform/ui/Binder.h"

#include <QDateTime>
#include <QSet>
#include <QString>

class TLocationValuesRecord {
public:
  // Loads the location. Database errors and a lost session reach the caller.
  explicit TLocationValuesRecord(int locationId);
  // A record with the defaults of a new location, read from nowhere.
  static TLocationValuesRecord *CreateEmpty();

  // Writes the location's rows and, for a library, the block-wide values of every location of its
  // block, written as `userId`. Nothing is committed and no error is handled: the caller commits or
  // rolls back.
  void SaveToDb(int userId);

  int LocationId = 0;
  bool InstitutionHidden = false;

  // LOCATION
  QString Name;
  TStoredFlag Hidden;
  TStoredFlag ProcessDeniedLoan;
  QString AlternateName;
  QString Address;
  QString PhoneNumber;
  QString EmailAddress;
  // The thresholds, counts, periods and limits are NUMBER(10): held in 64 bits.
  qint64 AcceptFloatingItemsMax = 0; // -1: accepts no floating items
  qint64 AllowFloatingItemsMin = 0;  // -1: allows no floating items (stored as NULL)
  int DefaultBarcodeType = 0;        // 0 Regular, 1 RFID, 2 Both

  // LOCATION_VALUES
  int DefaultItemClass = 0;
  qint64 DefaultCopyNumber = 0;
  qint64 DefaultLoanPeriod = 0;
  int UseItemRecordLoanPeriod = 0;
  int DefaultReserveItemClass = 0;
  int DefaultReserveLocation = 0;
  QDateTime DefaultReserveStartDate;
  QDateTime DefaultReserveEndDate;
  int CheckinFlag3M = 0; // 0 not allowed, 1 allowed
  int AmnestyFlag = 0;   // 0 fines assessed, 1 fines not assessed
  int PagingLocation = 0;
  int PickupLocation = 0;
  QDateTime CheckinDate;
  int UseCheckinDate = 0;
  qint64 ReservePullPeriodDays = 0;
  int PACCode = -1;
  int CheckinStatus = 0; // item status ids, 0 none
  int DefaultStatus = 0;
  int OrderStatus = 0;
  int ASRStatus = 0; // 0 inactive, 1 active
  int ASRLocationType = 0;
  int ASRProcessPattern = -1;
  int ASRPrinter = -1;
  int ASRCalendar = -1;
  int ASRSlipCode = -1;
  qint64 ASRLimit = 0;
  QString ReceiptHeader;
  QString WorkstationPrefix; // at most 15 characters are stored
  TStoredFlag Unfiltered;
  QString NextReceiptNumber;
  int DefaultRequestGroupId = -1;
  TStoredFlag BookingPickupLocation;
  QString AbbreviatedName;
  int CalendarId = -1;
  // The columns of the values row read that were NULL.
  QSet<QString> EmptyValues;

  // WYN.WYN_LOCATION
  bool WynBlocked = false;
  bool WynParticipant = false;

private:
  TLocationValuesRecord();
  void Load();
  // The defaults of the LOCATION_VALUES columns.
  void SetValuesDefaults();
  void SaveLocation(int userId);
  void SaveValues(int userId);
  void SaveBlock(int userId);

  TSafeOracleQuery FQuery;
};

// A location's ASR state, as the ASR settings read it.
class ILocationValues : public IInterface {
public:
  virtual int GetLocationId() const = 0;
  virtual bool GetASRActive() const = 0;
  // The date the location was last saved active; null when never.
  virtual QDateTime GetASRActiveDate() const = 0;
};

using ILocationValuesPtr = std::shared_ptr<ILocationValues>;

class TLocationValues : public ILocationValues {
public:
  TLocationValues(int locationId, bool asrActive, const QDateTime &asrActiveDate)
      : FLocationId(locationId), FASRActive(asrActive), FASRActiveDate(asrActiveDate)
  {}

  int GetLocationId() const override { return FLocationId; }
  bool GetASRActive() const override { return FASRActive; }
  QDateTime GetASRActiveDate() const override { return FASRActiveDate; }

private:
  int FLocationId;
  bool FASRActive;
  QDateTime FASRActiveDate;
};

class TLocationValuesFactory {
public:
  static ILocationValuesPtr CreateLocationValues(int locationId, bool asrActive,
                                                 const QDateTime &asrActiveDate);
};

class ILocationValuesManager : public IInterface {
public:
  // The location's ASR state read on the main session; null when it has no LOCATION_VALUES row.
  virtual ILocationValuesPtr GetLocationValues(int locationId) = 0;
};

using ILocationValuesManagerPtr = std::shared_ptr<ILocationValuesManager>;

class TLocationValuesManager : public ILocationValuesManager {
public:
  ILocationValuesPtr GetLocationValues(int locationId) override;
};

class TLocationValuesManagerFactory {
public:
  static ILocationValuesManagerPtr CreateManager();
};
