/*
 * Moves the data of one location between the database and plain fields. Loading runs its selects
 * one after another on the record's single query, so each result is read before the next statement
 * is set. Saving writes the LOCATION row, then the LOCATION_VALUES row, and for an id that starts
 * a block spreads a shared set of columns over the block with plain updates. Some integer fields
 * use -1 or 0 for no value; the helpers that read and bind them must agree on which. The factories
 * and the manager at the end form a separate read-only path to a location's ASR state, which
 * builds no record.
 */
#include "global/LocationValues.h"

#include "core/MainDataModule.h"
#include "core/MainWindowServices.h"
#include "core/ParameterFlags.h"
#include "core/QueryHelpers.h"

#include <memory>

namespace {

// Reaches the institution through the location, so a location id without a LOCATION row gives no
// row here either.
const QString selectInstitutionHidden = QStringLiteral(
    "select HIDDEN from INSTITUTION where INSTITUTION_ID in  (select INSTITUTION_ID from LOCATION "
    "where LOCATION_ID = :Location)");
const QString selectLocation = QStringLiteral("select NAME, HIDDEN, PROCESS_DENIED_LOAN,  ALTERNATE_NAME, "
                                              "ADDRESS, PHONE_NUMBER, ACCEPT_FLOATING_ITEMS_MAX,  "
                                              "ALLOW_FLOATING_ITEMS_MIN, EMAIL_ADDRESS, DEFAULT_BARCODE_TYPE "
                                              " from LOCATION where LOCATION_ID = :Location ");
// Read apart from the other values because a location without a LOCATION_VALUES row gets its own
// defaults for these two, which SetValuesDefaults does not supply.
const QString selectPagingPickup = QStringLiteral(
    "select PAGING_LOCATION, PICKUP_LOCATION from  LOCATION_VALUES where LOCATION_ID = :Location ");
// Takes the whole row so that Load can also collect which of its columns are NULL.
const QString selectValues = QStringLiteral("select * from LOCATION_VALUES where LOCATION_ID = :Location");
// Load runs this only after IsWynDatabase has said yes, since it names a table of the WYN schema.
const QString selectWyn =
    QStringLiteral("select ACTIVE, IS_PARTICIPANT from WYN.WYN_LOCATION where  LOCATION_ID = :Location");

// Update first, insert when SQL%NOTFOUND says that no row had the id, both in one PL/SQL block and
// so in one round trip. INSTITUTION_ID and LOCATION_ORDER are set by the insert alone: a new
// location takes its own id as its order, and later saves leave both columns as they are.
const QString saveLocation = QStringLiteral(
    "begin update LOCATION set NAME = :Name,  TIMESTAMP = sysdate, USER_ID = :UserID,  HIDDEN = :Hidden, "
    "PROCESS_DENIED_LOAN = :ProcessDenied,  ALTERNATE_NAME = :AltName, ADDRESS = :Address,  PHONE_NUMBER = "
    ":PhoneNumber, EMAIL_ADDRESS = :EmailAddress,  ACCEPT_FLOATING_ITEMS_MAX = :AcceptFloatMax,  "
    "ALLOW_FLOATING_ITEMS_MIN = :AllowFloatMin,  DEFAULT_BARCODE_TYPE = :DefaultBarcodeType  where "
    "LOCATION_ID = "
    ":Location;  if SQL%NOTFOUND then insert into LOCATION  (LOCATION_ID, NAME, TIMESTAMP, USER_ID, "
    "INSTITUTION_ID,  LOCATION_ORDER, HIDDEN, ALTERNATE_NAME,  ADDRESS, PHONE_NUMBER, EMAIL_ADDRESS,  "
    "ACCEPT_FLOATING_ITEMS_MAX, ALLOW_FLOATING_ITEMS_MIN,  DEFAULT_BARCODE_TYPE)  values (:Location, :Name, "
    "sysdate, :UserID, :InstitutionID,  :Location, :Hidden, :AltName, :Address, :PhoneNumber, :EmailAddress, "
    " "
    ":AcceptFloatMax, :AllowFloatMin, :DefaultBarcodeType); end if; end; ");

// The columns a library passes on to its block, as "COLUMN = :Bind" pairs.
const QString inheritedAssignments = QStringLiteral(
    "DEFAULT_ITEM_CLASS = :DefaultItemClass, DEFAULT_COPY_NUMBER = :DefaultCopyNumber, DEFAULT_LOAN_PERIOD = "
    ":DefaultLoanPeriod, USE_ITEM_RECORD_LOAN_PERIOD = :UseItemRecordLoanPeriod, DEFAULT_RESERVE_ITEM_CLASS "
    "= "
    ":DefaultReserveItemClass, DEFAULT_RESERVE_LOCATION = :DefaultReserveLocation, "
    "DEFAULT_RESERVE_START_DATE = "
    ":DefaultReserveStartDate, DEFAULT_RESERVE_END_DATE = :DefaultReserveEndDate, CHECKIN_FLAG_3M = "
    ":CheckinFlag3M, AMNESTY_FLAG = :AmnestyFlag, CHECKIN_DATE = :CheckinDate, USE_CHECKIN_DATE = "
    ":UseCheckinDate, RESERVE_PULL_PERIOD_DAYS = :ReservePullPeriodDays, PAC_CODE = :PACCode, CHECKIN_STATUS "
    "= "
    ":CheckinStatus, Default_Status = :DefaultStatus, order_status = :OrderStatus, ASR_STATUS = :ASRStatus, "
    "ASR_LOCATION_TYPE = :ASRLocationType, ASR_PROCESS_PATTERN = :ASRProcessPattern, ASR_PRINTER = "
    ":ASRPrinter, "
    "asr_calendar = :ASRCalendar, asr_slip_code_id = :ASRSlipcode, asr_limit = :ASRLimit, RECEIPT_HEADER = "
    ":ReceiptHeader, UNFILTERED = :Unfiltered, TIMESTAMP = sysdate, USER_ID = :UserID, ");

// Joined at start-up from inheritedAssignments, which must stay defined above this string, as
// constants of one source file are initialised in order of definition. The shared part ends with a
// comma, so another assignment has to follow it. Oracle's decode matches NULL with NULL: in the
// update, bind 1 gives sysdate, NULL gives NULL and 0 falls through to the stored date. The insert
// has no earlier date to keep, so there 0 gives NULL as well.
const QString saveValues =
    QStringLiteral("begin update LOCATION_VALUES set ") + inheritedAssignments +
    QStringLiteral(
        "PAGING_LOCATION = :PagingLocation, PICKUP_LOCATION = :PickupLocation, WORKSTATION_PREFIX = "
        ":WorkstationPrefix, Next_Receipt_Number = :NextReceiptNumber, DEFAULT_REQUEST_GROUP_ID = "
        ":DefaultRequestGroupId, BOOKING_PICKUP_LOCATION = :BookingsPkupLoc, ABBREVIATED_NAME = "
        ":AbbreviatedName, "
        "CALENDAR_ID = :CalendarId, asr_active_date =    decode(:SetASRActiveDate, 1, sysdate, NULL, NULL, "
        "asr_active_date) where LOCATION_ID = :Location;  if SQL%NOTFOUND then insert into LOCATION_VALUES "
        "(LOCATION_ID, DEFAULT_ITEM_CLASS, DEFAULT_COPY_NUMBER, DEFAULT_LOAN_PERIOD, "
        "USE_ITEM_RECORD_LOAN_PERIOD, "
        "DEFAULT_RESERVE_ITEM_CLASS, DEFAULT_RESERVE_LOCATION, DEFAULT_RESERVE_START_DATE, "
        "DEFAULT_RESERVE_END_DATE, "
        "CHECKIN_FLAG_3M, AMNESTY_FLAG, PAGING_LOCATION, PICKUP_LOCATION, CHECKIN_DATE, USE_CHECKIN_DATE, "
        "RESERVE_PULL_PERIOD_DAYS, PAC_CODE, CHECKIN_STATUS, Default_Status, order_status, ASR_STATUS, "
        "ASR_LOCATION_TYPE, ASR_PROCESS_PATTERN, ASR_PRINTER, asr_calendar, asr_slip_code_id, asr_limit, "
        "asr_active_date, RECEIPT_HEADER, WORKSTATION_PREFIX, UNFILTERED, Next_Receipt_Number, "
        "DEFAULT_REQUEST_GROUP_ID, BOOKING_PICKUP_LOCATION, ABBREVIATED_NAME, CALENDAR_ID, TIMESTAMP, "
        "USER_ID) values "
        "(:Location, :DefaultItemClass, :DefaultCopyNumber, :DefaultLoanPeriod, :UseItemRecordLoanPeriod, "
        ":DefaultReserveItemClass, :DefaultReserveLocation, :DefaultReserveStartDate, "
        ":DefaultReserveEndDate, "
        ":CheckinFlag3M, :AmnestyFlag, :PagingLocation, :PickupLocation, :CheckinDate, :UseCheckinDate, "
        ":ReservePullPeriodDays, :PACCode, :CheckinStatus, :DefaultStatus, :OrderStatus, :ASRStatus, "
        ":ASRLocationType, :ASRProcessPattern, :ASRPrinter, :ASRCalendar, :ASRSlipcode, :ASRLimit, "
        "decode(:SetASRActiveDate, 1, sysdate, NULL), :ReceiptHeader, :WorkstationPrefix, :Unfiltered, "
        ":NextReceiptNumber, :DefaultRequestGroupId, :BookingsPkupLoc, :AbbreviatedName, :CalendarId, "
        "sysdate, "
        ":UserID); end if; end; ");

// trunc(LOCATION_ID, -4) zeroes the last four digits: 20015 and 29999 both become 20000 and match
// a library with id 20000, while 30000 does not. The library's own row matches too. This is an
// update without an insert, so a location of the block that has no LOCATION_VALUES row does not
// get one.
const QString saveBlockValues =
    QStringLiteral("update LOCATION_VALUES set ") + inheritedAssignments +
    QStringLiteral(
        "asr_active_date = decode(:SetASRActiveDate, 1, sysdate, NULL, NULL, asr_active_date) where "
        "trunc(LOCATION_ID, -4) = :Location");
// PROCESS_DENIED_LOAN is a column of LOCATION, so it needs a statement of its own beside the
// LOCATION_VALUES update; the same holds for the floating-item and barcode columns below.
const QString saveBlockProcessDenied = QStringLiteral(
    "update LOCATION set PROCESS_DENIED_LOAN = :ProcessDenied where trunc(LOCATION_ID, -4) = :Location");
// TIMESTAMP and USER_ID are left alone here, so the LOCATION rows of the block do not show this
// pass as a change by the user; only the library's own row was stamped, by saveLocation.
const QString saveBlockFloating =
    QStringLiteral("update LOCATION set ACCEPT_FLOATING_ITEMS_MAX = :AcceptFloatMax, "
                   "ALLOW_FLOATING_ITEMS_MIN = :AllowFloatMin, "
                   "DEFAULT_BARCODE_TYPE = :DefaultBarcodeType where trunc(LOCATION_ID, -4) = :Location");
// DISTRIBUTION_PRIORITY is the Distribution Priorities order, written by that dialog only.
const QString saveWyn = QStringLiteral(
    "update WYN.WYN_LOCATION set ACTIVE = :Active, IS_PARTICIPANT = :IsParticipant where LOCATION_ID = "
    ":Location");

// An id or a number that `none` stands for no value of is bound as NULL.
TBind idBind(const char *name, qint64 value, qint64 none = -1)
{
  // With the default `none`, -1 is bound as NULL and 0 as the number 0. With `none` 0, as for the
  // item statuses, 0 becomes NULL and -1 would be written as it is. The `none` given here has to
  // be the one given when the column is read, or a NULL would come back from a load and save as a
  // number.
  return value == none ? TBind(name, Null(otInteger)) : TBind(name, value);
}

// A nullable integer column, `none` when NULL.
int nullableInteger(const TOracleQuery &query, const QString &column, int none = -1)
{
  // The counterpart of idBind. With `none` -1 a stored 0 stays distinct from NULL; with `none` 0
  // the two read alike, and the next save turns a stored 0 into NULL.
  return query.FieldIsNull(column) ? none : query.FieldAsInteger(column);
}

// The same rule in 64 bits, for a column whose values may exceed the range of int.
qint64 nullableLargeInt(const TOracleQuery &query, const QString &column, qint64 none = -1)
{
  return query.FieldIsNull(column) ? none : query.FieldAsLargeInt(column);
}

// Midnight at the start of the current day on this machine's clock, not the database's, so the
// defaults carry no time of day.
QDateTime today()
{
  return QDateTime(QDate::currentDate(), QTime(0, 0));
}

} // namespace

// Attaches the query to the main session, so MainDM must exist before a record is made. The public
// constructor delegates here first, which gives Load a query that is ready to run.
TLocationValuesRecord::TLocationValuesRecord()
{
  UseSession(FQuery, MainDM->MainSession);
}

TLocationValuesRecord::TLocationValuesRecord(int locationId) : TLocationValuesRecord()
{
  LocationId = locationId;
  Load();
}

// The caller owns the returned record and has to delete it. LocationId stays 0, and SaveToDb
// writes under whatever LocationId holds, so the real id must be set before saving. Fields not
// assigned here or in SetValuesDefaults keep the initial values of the class.
TLocationValuesRecord *TLocationValuesRecord::CreateEmpty()
{
  auto *record = new TLocationValuesRecord;
  record->SetValuesDefaults();
  // -1 differs from the class's initial 0: for both thresholds it means that no floating items are
  // taken or given, whereas 0 is an ordinary threshold.
  record->AllowFloatingItemsMin = -1;
  record->AcceptFloatingItemsMax = -1;
  record->DefaultBarcodeType = 0;
  record->WynBlocked = false;
  record->WynParticipant = false;
  return record;
}

// Used for a new record and by Load when the values row is missing. It leaves PagingLocation and
// PickupLocation alone, because Load has already set them by the time it calls this. Unfiltered,
// NextReceiptNumber and DefaultRequestGroupId are not touched either and keep what they held.
void TLocationValuesRecord::SetValuesDefaults()
{
  DefaultItemClass = 0;
  DefaultCopyNumber = 0;
  DefaultLoanPeriod = 0;
  UseItemRecordLoanPeriod = 0;
  DefaultReserveItemClass = 0;
  DefaultReserveLocation = 0;
  DefaultReserveStartDate = today();
  // The default reserve runs from midnight today to midnight tomorrow, so the end is later than
  // the start.
  DefaultReserveEndDate = today().addDays(1);
  CheckinFlag3M = 0;
  AmnestyFlag = 0;
  UseCheckinDate = 1;
  CheckinDate = today();
  ReservePullPeriodDays = 0;
  // -1 is the no-value mark of this id and is saved as NULL. The item statuses below use 0 for the
  // same purpose, matching the `none` that Load and bindInherited pass for them.
  PACCode = -1;
  CheckinStatus = 0;
  DefaultStatus = 0;
  OrderStatus = 0;
  ASRStatus = 0;
  ASRLocationType = 0;
  ASRPrinter = -1;
  ASRProcessPattern = -1;
  ASRCalendar = -1;
  ASRSlipCode = -1;
  ASRLimit = 0;
  ReceiptHeader.clear();
  WorkstationPrefix.clear();
  AbbreviatedName.clear();
  BookingPickupLocation = TStoredFlag();
  CalendarId = -1;
}

// Fills the record from up to five selects. A missing row is not an error: the fields of that part
// keep their initial values or get defaults, so a caller cannot tell an unknown id from the
// absence of an exception.
void TLocationValuesRecord::Load()
{
  SetStatement(FQuery, selectInstitutionHidden, {{"Location", LocationId}});
  FQuery.Execute();
  if (!FQuery.Eof())
    InstitutionHidden = FQuery.FieldAsInteger(QStringLiteral("HIDDEN")) == 1;

  SetStatement(FQuery, selectLocation, {{"Location", LocationId}});
  FQuery.Execute();
  // Without a LOCATION row the name stays empty and the flags and thresholds stay as initialised.
  if (!FQuery.Eof()) {
    Name = FQuery.FieldAsString(QStringLiteral("NAME"));
    Hidden = TStoredFlag(FQuery.FieldAsInteger(QStringLiteral("HIDDEN")));
    ProcessDeniedLoan = TStoredFlag(FQuery.FieldAsInteger(QStringLiteral("PROCESS_DENIED_LOAN")));
    AlternateName = FQuery.FieldAsString(QStringLiteral("ALTERNATE_NAME"));
    Address = FQuery.FieldAsString(QStringLiteral("ADDRESS"));
    PhoneNumber = FQuery.FieldAsString(QStringLiteral("PHONE_NUMBER"));
    AcceptFloatingItemsMax = FQuery.FieldAsLargeInt(QStringLiteral("ACCEPT_FLOATING_ITEMS_MAX"));
    // Only this threshold is nullable in the record's terms: NULL reads as -1 and SaveLocation
    // writes -1 back as NULL. The maximum above is read and written as a plain number, so its -1
    // is stored as -1.
    AllowFloatingItemsMin = nullableLargeInt(FQuery, QStringLiteral("ALLOW_FLOATING_ITEMS_MIN"));
    EmailAddress = FQuery.FieldAsString(QStringLiteral("EMAIL_ADDRESS"));
    DefaultBarcodeType = FQuery.FieldAsInteger(QStringLiteral("DEFAULT_BARCODE_TYPE"));
  }

  SetStatement(FQuery, selectPagingPickup, {{"Location", LocationId}});
  FQuery.Execute();
  // Without a values row the location counts as a paging location but not as a pickup location. A
  // later save inserts a row holding that 1 and 0 unless the fields were changed in between.
  if (FQuery.Eof()) {
    PagingLocation = 1;
    PickupLocation = 0;
  } else {
    PagingLocation = FQuery.FieldAsInteger(QStringLiteral("PAGING_LOCATION"));
    PickupLocation = FQuery.FieldAsInteger(QStringLiteral("PICKUP_LOCATION"));
  }

  SetStatement(FQuery, selectValues, {{"Location", LocationId}});
  FQuery.Execute();
  // Cleared before the test, so that a missing row leaves no column names behind.
  EmptyValues.clear();
  if (FQuery.Eof()) {
    // Only the values row is missing: what LOCATION and WYN_LOCATION hold stays as read.
    SetValuesDefaults();
  } else {
    // Must run while the query still stands on the values row. bindInherited hands the set to
    // NumberOrNull when it binds Unfiltered, because the flag's number alone does not tell that
    // the column was NULL.
    EmptyValues = NullColumns(FQuery);
    DefaultItemClass = FQuery.FieldAsInteger(QStringLiteral("DEFAULT_ITEM_CLASS"));
    DefaultCopyNumber = FQuery.FieldAsLargeInt(QStringLiteral("DEFAULT_COPY_NUMBER"));
    DefaultLoanPeriod = FQuery.FieldAsLargeInt(QStringLiteral("DEFAULT_LOAN_PERIOD"));
    UseItemRecordLoanPeriod = FQuery.FieldAsInteger(QStringLiteral("USE_ITEM_RECORD_LOAN_PERIOD"));
    DefaultReserveItemClass = FQuery.FieldAsInteger(QStringLiteral("DEFAULT_RESERVE_ITEM_CLASS"));
    DefaultReserveLocation = FQuery.FieldAsInteger(QStringLiteral("DEFAULT_RESERVE_LOCATION"));
    DefaultReserveStartDate = FQuery.FieldAsDate(QStringLiteral("DEFAULT_RESERVE_START_DATE"));
    DefaultReserveEndDate = FQuery.FieldAsDate(QStringLiteral("DEFAULT_RESERVE_END_DATE"));
    CheckinFlag3M = FQuery.FieldAsInteger(QStringLiteral("CHECKIN_FLAG_3M"));
    AmnestyFlag = FQuery.FieldAsInteger(QStringLiteral("AMNESTY_FLAG"));
    CheckinDate = FQuery.FieldAsDate(QStringLiteral("CHECKIN_DATE"));
    UseCheckinDate = FQuery.FieldAsInteger(QStringLiteral("USE_CHECKIN_DATE"));
    ReservePullPeriodDays = FQuery.FieldAsLargeInt(QStringLiteral("RESERVE_PULL_PERIOD_DAYS"));
    PACCode = nullableInteger(FQuery, QStringLiteral("PAC_CODE"));
    // The three statuses read NULL as 0, and bindInherited turns 0 back into NULL. A `none` of -1
    // here would make an empty status return to the table as -1.
    CheckinStatus = nullableInteger(FQuery, QStringLiteral("CHECKIN_STATUS"), 0);
    DefaultStatus = nullableInteger(FQuery, QStringLiteral("DEFAULT_STATUS"), 0);
    OrderStatus = nullableInteger(FQuery, QStringLiteral("ORDER_STATUS"), 0);
    ASRStatus = FQuery.FieldAsInteger(QStringLiteral("ASR_STATUS"));
    ASRLocationType = FQuery.FieldAsInteger(QStringLiteral("ASR_LOCATION_TYPE"));
    ASRProcessPattern = nullableInteger(FQuery, QStringLiteral("ASR_PROCESS_PATTERN"));
    ASRPrinter = nullableInteger(FQuery, QStringLiteral("ASR_PRINTER"));
    ASRCalendar = nullableInteger(FQuery, QStringLiteral("ASR_CALENDAR"));
    ASRSlipCode = nullableInteger(FQuery, QStringLiteral("ASR_SLIP_CODE_ID"));
    ASRLimit = FQuery.FieldAsLargeInt(QStringLiteral("ASR_LIMIT"));
    ReceiptHeader = FQuery.FieldAsString(QStringLiteral("RECEIPT_HEADER"));
    WorkstationPrefix = FQuery.FieldAsString(QStringLiteral("WORKSTATION_PREFIX"));
    Unfiltered = TStoredFlag(FQuery.FieldAsInteger(QStringLiteral("UNFILTERED")));
    NextReceiptNumber = FQuery.FieldAsString(QStringLiteral("NEXT_RECEIPT_NUMBER"));
    DefaultRequestGroupId = nullableInteger(FQuery, QStringLiteral("DEFAULT_REQUEST_GROUP_ID"));
    BookingPickupLocation = TStoredFlag(FQuery.FieldAsInteger(QStringLiteral("BOOKING_PICKUP_LOCATION")));
    AbbreviatedName = FQuery.FieldAsString(QStringLiteral("ABBREVIATED_NAME"));
    CalendarId = nullableInteger(FQuery, QStringLiteral("CALENDAR_ID"));
  }

  // Set before the early return, so outside a Wyn database, or without a WYN_LOCATION row, the
  // location is neither blocked nor a participant.
  WynBlocked = false;
  WynParticipant = false;
  if (!TWynDatabaseFlag::IsWynDatabase())
    return;
  SetStatement(FQuery, selectWyn, {{"Location", LocationId}});
  FQuery.Execute();
  if (!FQuery.Eof()) {
    // The field is the reverse of the column: ACTIVE 0 means blocked. SaveBlock reverses it again
    // when writing.
    WynBlocked = FQuery.FieldAsInteger(QStringLiteral("ACTIVE")) == 0;
    WynParticipant = FQuery.FieldAsInteger(QStringLiteral("IS_PARTICIPANT")) != 0;
  }
}

// The order matters for a library: SaveValues inserts its values row if there is none, and only
// then does SaveBlock run, whose statements update but never insert. An exception in one step
// skips the rest and leaves the earlier statements uncommitted in the transaction.
void TLocationValuesRecord::SaveToDb(int userId)
{
  SaveLocation(userId);
  SaveValues(userId);
  // An id that is a multiple of the block size is a library; any other id ends the save here.
  // LocationBlockSize has to agree with the four digits that the block statements cut off with
  // trunc, or the test and the rows updated would not fit together.
  if (LocationId % LocationBlockSize != 0)
    return;
  SaveBlock(userId);
}

void TLocationValuesRecord::SaveLocation(int userId)
{
  // Every value is bound by name, so the order of this list is free, but each name must match a
  // placeholder of saveLocation. InstitutionID comes from the main data module and takes effect
  // only when the row is inserted.
  SetStatement(FQuery, saveLocation,
               {{"Location", LocationId},
                {"Name", Name},
                {"UserID", userId},
                {"InstitutionID", MainDM->InstitutionId},
                {"Hidden", Hidden.Stored()},
                {"ProcessDenied", ProcessDeniedLoan.Stored()},
                {"AltName", AlternateName},
                {"Address", Address},
                {"PhoneNumber", PhoneNumber},
                {"EmailAddress", EmailAddress},
                {"AcceptFloatMax", AcceptFloatingItemsMax},
                idBind("AllowFloatMin", AllowFloatingItemsMin),
                {"DefaultBarcodeType", DefaultBarcodeType}});
  FQuery.Execute();
}

// Binds the columns a library passes on to its block, and "SetASRActiveDate": NULL clears the
// date (inactive), 1 stamps it (active), 0 keeps it.
static void bindInherited(TOracleQuery &query, const TLocationValuesRecord &r, int userId)
{
  // Expects the statement to be set already and does not execute it, so SaveValues can add its own
  // binds while SaveBlock runs with these alone. An active location is stamped anew at each save:
  // with ASRStatus 1 saved today and again tomorrow, the date becomes tomorrow's. A status other
  // than 0 or 1 leaves the date as it is.
  Bind(query, {{"Location", r.LocationId},
               {"DefaultItemClass", r.DefaultItemClass},
               {"DefaultCopyNumber", r.DefaultCopyNumber},
               {"DefaultLoanPeriod", r.DefaultLoanPeriod},
               {"UseItemRecordLoanPeriod", r.UseItemRecordLoanPeriod},
               {"DefaultReserveItemClass", r.DefaultReserveItemClass},
               {"DefaultReserveLocation", r.DefaultReserveLocation},
               {"DefaultReserveStartDate", r.DefaultReserveStartDate},
               {"DefaultReserveEndDate", r.DefaultReserveEndDate},
               {"CheckinFlag3M", r.CheckinFlag3M},
               {"AmnestyFlag", r.AmnestyFlag},
               {"CheckinDate", r.CheckinDate},
               {"UseCheckinDate", r.UseCheckinDate},
               {"ReservePullPeriodDays", r.ReservePullPeriodDays},
               idBind("PACCode", r.PACCode),
               idBind("CheckinStatus", r.CheckinStatus, 0),
               idBind("DefaultStatus", r.DefaultStatus, 0),
               idBind("OrderStatus", r.OrderStatus, 0),
               {"ASRStatus", r.ASRStatus},
               {"ASRLocationType", r.ASRLocationType},
               idBind("ASRProcessPattern", r.ASRProcessPattern),
               idBind("ASRPrinter", r.ASRPrinter),
               idBind("ASRCalendar", r.ASRCalendar),
               idBind("ASRSlipcode", r.ASRSlipCode),
               {"ASRLimit", r.ASRLimit},
               {"ReceiptHeader", r.ReceiptHeader},
               NumberOrNull("Unfiltered", r.Unfiltered.Stored(), r.EmptyValues, "UNFILTERED"),
               {"UserID", userId},
               r.ASRStatus == 0   ? TBind("SetASRActiveDate", Null(otInteger))
               : r.ASRStatus == 1 ? TBind("SetASRActiveDate", 1)
                                  : TBind("SetASRActiveDate", 0)});
}

void TLocationValuesRecord::SaveValues(int userId)
{
  SetStatement(FQuery, saveValues);
  bindInherited(FQuery, *this, userId);
  // These are the columns that belong to one location only and are not passed on to the block. A
  // placeholder added to saveValues outside the inherited part needs its bind here.
  Bind(FQuery, {{"PagingLocation", PagingLocation},
                {"PickupLocation", PickupLocation},
                {"WorkstationPrefix", WorkstationPrefix.left(15)},
                {"NextReceiptNumber", NextReceiptNumber},
                idBind("DefaultRequestGroupId", DefaultRequestGroupId),
                {"BookingsPkupLoc", BookingPickupLocation.Stored()},
                {"AbbreviatedName", AbbreviatedName},
                idBind("CalendarId", CalendarId)});
  FQuery.Execute();
}

// Overwrites the shared columns in the whole block with the library's values, so settings made at
// a single branch are lost when its library is saved. With ASRStatus 1 the active date of each
// values row in the block becomes the current time; with 0 it is cleared.
void TLocationValuesRecord::SaveBlock(int userId)
{
  SetStatement(FQuery, saveBlockValues);
  bindInherited(FQuery, *this, userId);
  FQuery.Execute();

  SetStatement(FQuery, saveBlockProcessDenied,
               {{"ProcessDenied", ProcessDeniedLoan.Stored()}, {"Location", LocationId}});
  FQuery.Execute();

  SetStatement(FQuery, saveBlockFloating,
               {{"AcceptFloatMax", AcceptFloatingItemsMax},
                idBind("AllowFloatMin", AllowFloatingItemsMin),
                {"DefaultBarcodeType", DefaultBarcodeType},
                {"Location", LocationId}});
  FQuery.Execute();

  // Unlike the statements above, the Wyn update addresses the library's own row alone. It is
  // reached only through SaveBlock, so saving a branch leaves its Wyn flags unwritten.
  if (!TWynDatabaseFlag::IsWynDatabase())
    return;
  SetStatement(
      FQuery, saveWyn,
      {{"Active", WynBlocked ? 0 : 1}, {"Location", LocationId}, {"IsParticipant", WynParticipant ? 1 : 0}});
  FQuery.Execute();
}

ILocationValuesPtr TLocationValuesFactory::CreateLocationValues(int locationId, bool asrActive,
                                                                const QDateTime &asrActiveDate)
{
  return std::make_shared<TLocationValues>(locationId, asrActive, asrActiveDate);
}

// Uses a local query on the main session, so it disturbs no record's query and keeps no state
// between calls; the object returned is a snapshot of the row at that moment.
ILocationValuesPtr TLocationValuesManager::GetLocationValues(int locationId)
{
  TSafeOracleQuery query;
  UseSession(query, MainDM->MainSession);
  SetStatement(query, QStringLiteral("SELECT * FROM location_values WHERE location_id = :LocationId"),
               {{"LocationId", locationId}});
  query.Execute();
  if (query.Eof())
    return nullptr;
  // Only status 1 counts as active. A NULL date is passed on as a null QDateTime, which callers
  // must test before using it.
  return TLocationValuesFactory::CreateLocationValues(
      locationId, query.FieldAsInteger(QStringLiteral("ASR_STATUS")) == 1,
      query.FieldIsNull(QStringLiteral("ASR_ACTIVE_DATE"))
          ? QDateTime()
          : query.FieldAsDate(QStringLiteral("ASR_ACTIVE_DATE")));
}

ILocationValuesManagerPtr TLocationValuesManagerFactory::CreateManager()
{
  return std::make_shared<TLocationValuesManager>();
}
