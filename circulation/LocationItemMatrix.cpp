/*
 * Loads one LOCATION_ITEM row into public fields and writes it back, either whole by a delete and
 * an insert or one setting group by an update. The constructor runs Load, which also records which
 * columns were NULL and how the NUMBER columns were stored. ValueBind and NumberBind consult those
 * records at save time, so a value nobody changed goes back as it was read. Load and the saves
 * share one query object, so each step must be done with its result before the next statement is
 * set. The groups table supplies the clause and the binds of a group update.
 */
#include "circulation/LocationItemMatrix.h"

#include "core/DialogTexts.h"
#include "core/MainDataModule.h"
#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"
#include "core/SaveScope.h"
#include "platform/oracle/Session.h"
#include "platform/rtl/DateUtils.h"

#include <vector>

namespace {

// -1 in memory stands for NULL in these columns.
TBind integerOrNull(const char *name, qint64 value)
{
  // Works from the value alone, unlike ValueBind, so a limit set to -1 becomes NULL even when the
  // row held a number: 30 binds 30, 0 binds 0 and -1 binds NULL.
  return value == -1 ? TBind(name, Null(otInteger)) : TBind(name, value);
}

// The SET clause of each setting group and the values it binds.
struct TGroup {
  // Starts with a comma because SaveGroup puts it after TIMESTAMP = sysdate, and ends with a space
  // because the word where follows directly. Without either the update would not parse.
  const char *Clause;
  // A plain function pointer, so the lambdas below capture nothing and take what they bind from
  // the matrix passed in. The names they return have to be the placeholders of Clause.
  std::vector<TBind> (*Binds)(const TLocationItemMatrix &matrix);
};

using M = const TLocationItemMatrix &;

// The position in this table is the setting index: entry 0 is Calendar, entry 12 RenewalWithinDays
// and entry 19 AcceptFloatingMax, in step with LocationItemSettingIndex. Moving an entry without
// changing the enum would make a save update another group's columns. The column names handed to
// ValueBind and NumberBind are upper case because the records they search hold them that way.
const TGroup groups[] = {
    {", CALENDAR_ID = :CalendarID ",
     [](M m) { return std::vector<TBind>{m.ValueBind("CalendarID", "CALENDAR_ID", m.CalendarId)}; }},
    {", pickup_at_shelf_location = :PickupAtShelfLocation ",
     [](M m) {
       return std::vector<TBind>{
           m.ValueBind("PickupAtShelfLocation", "PICKUP_AT_SHELF_LOCATION", m.PickupAtShelfLocation)};
     }},
    {", DUE_AT_CLOSING_LESS = :DueAtClosingLess ",
     [](M m) {
       return std::vector<TBind>{m.ValueBind("DueAtClosingLess", "DUE_AT_CLOSING_LESS", m.DueAtClosingLess)};
     }},
    {", DUE_AT_CLOSING_MORE = :DueAtClosingMore ",
     [](M m) {
       return std::vector<TBind>{m.ValueBind("DueAtClosingMore", "DUE_AT_CLOSING_MORE", m.DueAtClosingMore)};
     }},
    {", USE_ITEM_RECORD_PRICE = :UseItemRecordPrice ",
     [](M m) {
       return std::vector<TBind>{
           m.ValueBind("UseItemRecordPrice", "USE_ITEM_RECORD_PRICE", m.UseItemRecordPrice)};
     }},
    {", DEFAULT_ITEM_PRICE = :DefaultItemPrice ",
     [](M m) {
       return std::vector<TBind>{m.ValueBind("DefaultItemPrice", "DEFAULT_ITEM_PRICE", m.DefaultItemPrice)};
     }},
    {", FINES_ACCRUE_WHEN_CLOSED = :FinesAccrueWhenClosed ",
     [](M m) {
       return std::vector<TBind>{
           m.ValueBind("FinesAccrueWhenClosed", "FINES_ACCRUE_WHEN_CLOSED", m.FinesAccrueWhenClosed)};
     }},
    {", MATERIALS_PREP_PERIOD = :MaterialsPrepPeriod , MATERIALS_PREP_PERIOD_TYPE = "
     ":MaterialsPrepPeriodType ",
     [](M m) {
       // In this group and the four after it a period and its type are written by one update,
       // since the number means nothing without its unit: 2 with type 2 is two hours, with type 3
       // two days.
       return std::vector<TBind>{
           m.ValueBind("MaterialsPrepPeriod", "MATERIALS_PREP_PERIOD", m.MaterialsPrepPeriod),
           m.ValueBind("MaterialsPrepPeriodType", "MATERIALS_PREP_PERIOD_TYPE", m.MaterialsPrepPeriodType)};
     }},
    {", HOLD_PICKUP_PERIOD = :HoldPickupPeriod , HOLD_PICKUP_PERIOD_TYPE = :HoldPickupPeriodType ",
     [](M m) {
       return std::vector<TBind>{
           m.ValueBind("HoldPickupPeriod", "HOLD_PICKUP_PERIOD", m.HoldPickupPeriod),
           m.ValueBind("HoldPickupPeriodType", "HOLD_PICKUP_PERIOD_TYPE", m.HoldPickupPeriodType)};
     }},
    {", MATERIALS_INSPECT_PERIOD = :MaterialsInspectPeriod , MATERIALS_INSPECT_PERIOD_TYPE = "
     ":MaterialsInspectPeriodType ",
     [](M m) {
       return std::vector<TBind>{
           m.ValueBind("MaterialsInspectPeriod", "MATERIALS_INSPECT_PERIOD", m.MaterialsInspectPeriod),
           m.ValueBind("MaterialsInspectPeriodType", "MATERIALS_INSPECT_PERIOD_TYPE",
                       m.MaterialsInspectPeriodType)};
     }},
    {", MATERIALS_DEFAULT_PERIOD = :MaterialsDefaultPeriod , MATERIALS_DEFAULT_PERIOD_TYPE = "
     ":MaterialsDefaultPeriodType ",
     [](M m) {
       return std::vector<TBind>{
           m.ValueBind("MaterialsDefaultPeriod", "MATERIALS_DEFAULT_PERIOD", m.MaterialsDefaultPeriod),
           m.ValueBind("MaterialsDefaultPeriodType", "MATERIALS_DEFAULT_PERIOD_TYPE",
                       m.MaterialsDefaultPeriodType)};
     }},
    {", MATERIALS_MINIMUM_PERIOD = :MaterialsMinPeriod , MATERIALS_MINIMUM_PERIOD_TYPE = "
     ":MaterialsMinPeriodType ",
     [](M m) {
       return std::vector<TBind>{
           m.ValueBind("MaterialsMinPeriod", "MATERIALS_MINIMUM_PERIOD", m.MaterialsMinPeriod),
           m.ValueBind("MaterialsMinPeriodType", "MATERIALS_MINIMUM_PERIOD_TYPE", m.MaterialsMinPeriodType)};
     }},
    {", DAYS_BEFORE_DUE_RENEW_ALLOWED = :RenewalWithinDays ",
     [](M m) { return std::vector<TBind>{integerOrNull("RenewalWithinDays", m.RenewalWithinDays)}; }},
    {", DEPRECIATION_RATE = :DepreciationRate ",
     [](M m) {
       // The last argument tells whether -1 means NULL. It is true for the depreciation rate, the
       // binding cost and the lamination cost, and false for the maximum depreciation and the
       // surcharge.
       return std::vector<TBind>{
           m.NumberBind("DepreciationRate", "DEPRECIATION_RATE", m.DepreciationRate, true)};
     }},
    {", MAXIMUM_DEPRECIATION = :MaximumDepreciation ",
     [](M m) {
       return std::vector<TBind>{
           m.NumberBind("MaximumDepreciation", "MAXIMUM_DEPRECIATION", m.MaximumDepreciation, false)};
     }},
    {", BINDING_COST = :BindingCost ",
     [](M m) {
       return std::vector<TBind>{m.NumberBind("BindingCost", "BINDING_COST", m.BindingCost, true)};
     }},
    {", LAMINATION_COST = :LaminationCost ",
     [](M m) {
       return std::vector<TBind>{m.NumberBind("LaminationCost", "LAMINATION_COST", m.LaminationCost, true)};
     }},
    {", SURCHARGE = :ASurcharge ",
     [](M m) { return std::vector<TBind>{m.NumberBind("ASurcharge", "SURCHARGE", m.Surcharge, false)}; }},
    {", ALLOW_FLOATING_ITEMS_MIN = :AllowFloatingMin ",
     [](M m) {
       return std::vector<TBind>{
           m.ValueBind("AllowFloatingMin", "ALLOW_FLOATING_ITEMS_MIN", m.AllowFloatingMin)};
     }},
    {", ACCEPT_FLOATING_ITEMS_MAX = :AcceptFloatingMax ",
     [](M m) {
       return std::vector<TBind>{
           m.ValueBind("AcceptFloatingMax", "ACCEPT_FLOATING_ITEMS_MAX", m.AcceptFloatingMax)};
     }},
};

// Taken from the table itself, so SaveGroup's range check follows it: with 20 entries the accepted
// indexes are 0 to 19.
constexpr int groupCount = int(sizeof groups / sizeof groups[0]);

// The column list and the value list pair up by position, so a column added to one needs its value
// at the same place in the other and a bind in WriteWholeRow. TIMESTAMP takes the database's
// sysdate and has no bind.
const char *insertRow =
    "INSERT INTO Location_Item (location_id, item_class_id, hold_pickup_period, hold_pickup_period_type, "
    "pickup_at_shelf_location, due_at_closing_less, due_at_closing_more, use_item_record_price, "
    "default_item_price, fines_accrue_when_closed, materials_prep_period, materials_prep_period_type, "
    "materials_inspect_period, materials_inspect_period_type, materials_default_period, "
    "materials_default_period_type, timestamp, user_id, calendar_id, DAYS_BEFORE_DUE_RENEW_ALLOWED, "
    "materials_minimum_period, materials_minimum_period_type, DEPRECIATION_RATE, MAXIMUM_DEPRECIATION, "
    "BINDING_COST, LAMINATION_COST, SURCHARGE, ACCEPT_FLOATING_ITEMS_MAX, ALLOW_FLOATING_ITEMS_MIN) VALUES "
    "(:Location, :ItemClassID, :HoldPickupPeriod, :HoldPickupPeriodType, :PickupAtShelfLocation, "
    ":DueAtClosingLess, :DueAtClosingMore, :UseItemRecordPrice, :DefaultItemPrice, :FinesAccrueWhenClosed, "
    ":MaterialsPrepPeriod, :MaterialsPrepPeriodType, :MaterialsInspectPeriod, :MaterialsInspectPeriodType, "
    ":MaterialsDefaultPeriod, :MaterialsDefaultPeriodType, sysdate, :UserId, :CalendarId, "
    ":RenewalWithinDays, :MaterialsMinPeriod, :MaterialsMinPeriodType, :DepreciationRate, "
    ":MaximumDepreciation, :BindingCost, :LaminationCost, :ASurcharge, :AcceptFloatingMax, "
    ":AllowFloatingMin)";

// A column that another program left NULL is read as its default, noted in `empty` with it.
int integerField(const TOracleQuery &query, const char *column, int fallback,
                 std::map<QString, qint64> &empty)
{
  const QString name = QString::fromLatin1(column);
  if (!query.FieldIsNull(name))
    return query.FieldAsInteger(name);
  // Load asks for pickup_at_shelf_location in lower case while ValueBind searches for
  // PICKUP_AT_SHELF_LOCATION. Without the conversion to upper case that NULL would not be found
  // again at save.
  empty[name.toUpper()] = fallback;
  return fallback;
}

// The same for a period, count, price or threshold of ten digits or more, read in 64 bits.
qint64 largeIntField(const TOracleQuery &query, const char *column, qint64 fallback,
                     std::map<QString, qint64> &empty)
{
  const QString name = QString::fromLatin1(column);
  if (!query.FieldIsNull(name))
    return query.FieldAsLargeInt(name);
  empty[name.toUpper()] = fallback;
  return fallback;
}

// A NUMBER column: its value as a double, noted with the value as stored.
double numberField(const TOracleQuery &query, const char *column, double fallback,
                   std::map<QString, std::pair<double, QVariant>> &stored)
{
  const QString name = QString::fromLatin1(column);
  const double value = query.FieldIsNull(name) ? fallback : query.FieldAsFloat(name);
  // Noted for every column read here, while the integer readers note only the NULL ones. The
  // double shows at save whether the field was changed, and the variant keeps digits a double
  // cannot hold. The name is kept as passed, so callers must spell it as NumberBind's callers do.
  stored[name] = {value, query.Field(name)};
  return value;
}

} // namespace

// The query gets its session first, because Load executes on it at once. The same query and
// session serve every later save, so the session has to stay alive as long as saves are made.
TLocationItemMatrix::TLocationItemMatrix(TOracleSession *session, int locationId, int itemClassId, int userId)
    : FSession(session), FLocationId(locationId), FItemClassId(itemClassId), FUserId(userId),
      FQuery(std::make_unique<TSafeOracleQuery>())
{
  UseSession(*FQuery, session);
  Load();
}

// Defined here, where TSafeOracleQuery is a complete type. The header only declares it, and a
// unique_ptr cannot delete an incomplete type.
TLocationItemMatrix::~TLocationItemMatrix() = default;

// Runs two selects on one query, so the row's fields are all read before the second statement
// replaces the first. Without a row the fields keep the values declared in the class and nothing
// is noted as empty, so a whole-row save then binds those defaults themselves, except where -1
// stands for NULL.
void TLocationItemMatrix::Load()
{
  TSafeOracleQuery &q = *FQuery;
  FEmptyRead.clear();
  SetStatement(q,
               QStringLiteral("select * from location_item where ") + "location_id = :Location and " +
                   "item_class_id = :ItemClass",
               {{"Location", FLocationId}, {"ItemClass", FItemClassId}});
  q.Execute();
  HasRow = !q.Eof();
  if (HasRow) {
    // The field's current value is passed as its own fallback, so the default is stated once, in
    // the class. This relies on Load running only from the constructor; on a second run the
    // fallback would be the value loaded before.
    HoldPickupPeriod = largeIntField(q, "HOLD_PICKUP_PERIOD", HoldPickupPeriod, FEmptyRead);
    HoldPickupPeriodType = integerField(q, "HOLD_PICKUP_PERIOD_TYPE", HoldPickupPeriodType, FEmptyRead);
    PickupAtShelfLocation = integerField(q, "pickup_at_shelf_location", PickupAtShelfLocation, FEmptyRead);
    DueAtClosingLess = integerField(q, "DUE_AT_CLOSING_LESS", DueAtClosingLess, FEmptyRead);
    DueAtClosingMore = integerField(q, "DUE_AT_CLOSING_MORE", DueAtClosingMore, FEmptyRead);
    UseItemRecordPrice = integerField(q, "USE_ITEM_RECORD_PRICE", UseItemRecordPrice, FEmptyRead);
    DefaultItemPrice = largeIntField(q, "DEFAULT_ITEM_PRICE", DefaultItemPrice, FEmptyRead);
    FinesAccrueWhenClosed = integerField(q, "FINES_ACCRUE_WHEN_CLOSED", FinesAccrueWhenClosed, FEmptyRead);
    MaterialsPrepPeriod = largeIntField(q, "MATERIALS_PREP_PERIOD", MaterialsPrepPeriod, FEmptyRead);
    MaterialsPrepPeriodType =
        integerField(q, "MATERIALS_PREP_PERIOD_TYPE", MaterialsPrepPeriodType, FEmptyRead);
    MaterialsInspectPeriod = largeIntField(q, "MATERIALS_INSPECT_PERIOD", MaterialsInspectPeriod, FEmptyRead);
    MaterialsInspectPeriodType =
        integerField(q, "MATERIALS_INSPECT_PERIOD_TYPE", MaterialsInspectPeriodType, FEmptyRead);
    MaterialsDefaultPeriod = largeIntField(q, "MATERIALS_DEFAULT_PERIOD", MaterialsDefaultPeriod, FEmptyRead);
    MaterialsDefaultPeriodType =
        integerField(q, "MATERIALS_DEFAULT_PERIOD_TYPE", MaterialsDefaultPeriodType, FEmptyRead);
    MaterialsMinPeriod = largeIntField(q, "MATERIALS_MINIMUM_PERIOD", MaterialsMinPeriod, FEmptyRead);
    MaterialsMinPeriodType =
        integerField(q, "MATERIALS_MINIMUM_PERIOD_TYPE", MaterialsMinPeriodType, FEmptyRead);
    CalendarId = integerField(q, "CALENDAR_ID", CalendarId, FEmptyRead);
    RenewalWithinDays = largeIntField(q, "DAYS_BEFORE_DUE_RENEW_ALLOWED", -1, FEmptyRead);
    DepreciationRate = numberField(q, "DEPRECIATION_RATE", -1, FStoredNumbers);
    MaximumDepreciation = numberField(q, "MAXIMUM_DEPRECIATION", MaximumDepreciation, FStoredNumbers);
    BindingCost = numberField(q, "BINDING_COST", -1, FStoredNumbers);
    // The literal -1 matters here because the declared default is 0: a pair without a row starts
    // at 0, while a row whose cost is NULL loads as -1 and keeps its NULL when saved.
    LaminationCost = numberField(q, "LAMINATION_COST", -1, FStoredNumbers);
    Surcharge = numberField(q, "SURCHARGE", Surcharge, FStoredNumbers);
    AllowFloatingMin = largeIntField(q, "ALLOW_FLOATING_ITEMS_MIN", AllowFloatingMin, FEmptyRead);
    AcceptFloatingMax = largeIntField(q, "ACCEPT_FLOATING_ITEMS_MAX", AcceptFloatingMax, FEmptyRead);
    if (!q.FieldIsNull(QStringLiteral("USER_ID")))
      ModifiedBy = q.FieldAsInteger(QStringLiteral("USER_ID"));
    Timestamp = q.FieldIsNull(QStringLiteral("TIMESTAMP"))
                    ? QString()
                    : DateTimeToStr(QDateTimeToTDateTime(q.FieldAsDate(QStringLiteral("TIMESTAMP"))));
  }

  SetStatement(q,
               QStringLiteral("select ALLOW_FLOATING_ITEMS_MIN, ACCEPT_FLOATING_ITEMS_MAX ") +
                   "from LOCATION where LOCATION_ID = :Location",
               {{"Location", FLocationId}});
  q.Execute();
  // A location that is not found leaves both flags false. The two conditions differ: a minimum of
  // 0 in LOCATION still opens the lower threshold for editing, while a maximum of 0 closes the
  // upper one. NULL closes either.
  if (!q.Eof()) {
    AllowFloatingMinEnabled = !q.FieldIsNull(0);
    AcceptFloatingMaxEnabled = !q.FieldIsNull(1) && q.FieldAsLargeInt(1) > 0;
  }
}

// Neither path loads the row again, so HasRow, ModifiedBy and Timestamp go on describing the row
// as it was when the object was built.
bool TLocationItemMatrix::Save(int settingIndex, const TWriteThrough &through)
{
  if (settingIndex == LocationItemSettingIndex::WholeRow)
    return SaveWholeRow(through);
  return SaveGroup(settingIndex, through);
}

namespace {

// Calling an empty std::function throws, so without a wrapper the write runs directly. A wrapper
// that returns without calling `write` leaves the row untouched.
void writeThrough(const TLocationItemMatrix::TWriteThrough &through, TSaveScope &scope,
                  const std::function<void()> &write)
{
  if (through)
    through(scope, write);
  else
    write();
}

} // namespace

// Deleting first lets one path serve both a new pair and an existing one, and keeps the insert
// from adding a second row. Between the two statements the row is gone, so a caller that comes
// here without Save needs a transaction of its own to undo the delete when the insert fails.
void TLocationItemMatrix::WriteWholeRow()
{
  TSafeOracleQuery &q = *FQuery;
  SetStatement(q, "delete from LOCATION_ITEM where LOCATION_ID =  :Location and ITEM_CLASS_ID = :ItemClass",
               {{"Location", FLocationId}, {"ItemClass", FItemClassId}});
  q.Execute();
  SetStatement(
      q, insertRow,
      {{"Location", FLocationId},
       {"ItemClassID", FItemClassId},
       ValueBind("HoldPickupPeriod", "HOLD_PICKUP_PERIOD", HoldPickupPeriod),
       ValueBind("HoldPickupPeriodType", "HOLD_PICKUP_PERIOD_TYPE", HoldPickupPeriodType),
       ValueBind("PickupAtShelfLocation", "PICKUP_AT_SHELF_LOCATION", PickupAtShelfLocation),
       ValueBind("DueAtClosingLess", "DUE_AT_CLOSING_LESS", DueAtClosingLess),
       ValueBind("DueAtClosingMore", "DUE_AT_CLOSING_MORE", DueAtClosingMore),
       ValueBind("UseItemRecordPrice", "USE_ITEM_RECORD_PRICE", UseItemRecordPrice),
       ValueBind("DefaultItemPrice", "DEFAULT_ITEM_PRICE", DefaultItemPrice),
       ValueBind("FinesAccrueWhenClosed", "FINES_ACCRUE_WHEN_CLOSED", FinesAccrueWhenClosed),
       ValueBind("MaterialsPrepPeriod", "MATERIALS_PREP_PERIOD", MaterialsPrepPeriod),
       ValueBind("MaterialsPrepPeriodType", "MATERIALS_PREP_PERIOD_TYPE", MaterialsPrepPeriodType),
       ValueBind("MaterialsInspectPeriod", "MATERIALS_INSPECT_PERIOD", MaterialsInspectPeriod),
       ValueBind("MaterialsInspectPeriodType", "MATERIALS_INSPECT_PERIOD_TYPE", MaterialsInspectPeriodType),
       ValueBind("MaterialsDefaultPeriod", "MATERIALS_DEFAULT_PERIOD", MaterialsDefaultPeriod),
       ValueBind("MaterialsDefaultPeriodType", "MATERIALS_DEFAULT_PERIOD_TYPE", MaterialsDefaultPeriodType),
       {"UserId", FUserId},
       ValueBind("CalendarId", "CALENDAR_ID", CalendarId),
       integerOrNull("RenewalWithinDays", RenewalWithinDays),
       ValueBind("MaterialsMinPeriod", "MATERIALS_MINIMUM_PERIOD", MaterialsMinPeriod),
       ValueBind("MaterialsMinPeriodType", "MATERIALS_MINIMUM_PERIOD_TYPE", MaterialsMinPeriodType),
       NumberBind("DepreciationRate", "DEPRECIATION_RATE", DepreciationRate, true),
       NumberBind("MaximumDepreciation", "MAXIMUM_DEPRECIATION", MaximumDepreciation, false),
       NumberBind("BindingCost", "BINDING_COST", BindingCost, true),
       NumberBind("LaminationCost", "LAMINATION_COST", LaminationCost, true),
       NumberBind("ASurcharge", "SURCHARGE", Surcharge, false),
       ValueBind("AcceptFloatingMax", "ACCEPT_FLOATING_ITEMS_MAX", AcceptFloatingMax),
       ValueBind("AllowFloatingMin", "ALLOW_FLOATING_ITEMS_MIN", AllowFloatingMin)});
  q.Execute();
}

// A field equal to the double it was loaded as counts as unchanged. A stored 9007199254740993
// loads as the double 9007199254740992; left alone, it is bound from the 64-bit variant with its
// last digit intact. An edited 12.5 matches no record and is bound as the double.
TBind TLocationItemMatrix::NumberBind(const char *name, const char *column, double value, bool nullable) const
{
  const auto stored = FStoredNumbers.find(QString::fromLatin1(column));
  if (stored != FStoredNumbers.end() && stored->second.first == value && stored->second.second.isValid()) {
    const QVariant &exact = stored->second.second;
    if (exact.typeId() == QMetaType::QString) // beyond a double: its digits
      return TBind(name, exact.toString());
    // A variant that holds a double falls through to the last return, because the field already
    // carries all of it.
    if (exact.typeId() == QMetaType::LongLong)
      return TBind(name, exact.toLongLong());
  }
  // The column was NULL and the field still holds its fallback, so it stays NULL even where -1 is
  // not the sign for it: an empty MAXIMUM_DEPRECIATION loads as 100, and 100 goes back as NULL
  // while 80 is written as 80.
  if (stored != FStoredNumbers.end() && stored->second.first == value && !stored->second.second.isValid())
    return TBind(name, Null(otFloat));
  return nullable && value == -1 ? TBind(name, Null(otFloat)) : TBind(name, value);
}

// An empty HOLD_PICKUP_PERIOD loads as 14, so at save 14 binds NULL and 21 binds 21. A 14 that the
// row really held was not noted as empty and is bound as 14.
TBind TLocationItemMatrix::ValueBind(const char *name, const char *column, qint64 value) const
{
  const auto empty = FEmptyRead.find(QString::fromLatin1(column));
  return empty != FEmptyRead.end() && empty->second == value ? TBind(name, Null(otInteger))
                                                             : TBind(name, value);
}

// Uses the same two keys as the delete in WriteWholeRow, so it covers just the rows a save would
// replace.
TRowsRead::TSelect TLocationItemMatrix::Row() const
{
  return {QStringLiteral("LOCATION_ITEM"),
          QStringLiteral(
              "select * from LOCATION_ITEM where LOCATION_ID = :Location and ITEM_CLASS_ID = :ItemClass"),
          {TBind("Location", FLocationId), TBind("ItemClass", FItemClassId)}};
}

// The institution is a column of LOCATION, so a subquery finds its locations. Item classes are not
// narrowed.
TRowsRead::TSelect TLocationItemMatrix::InstitutionRows(int institutionId)
{
  return {QStringLiteral("LOCATION_ITEM"),
          QStringLiteral("select * from LOCATION_ITEM where LOCATION_ID in "
                         "(select LOCATION_ID from LOCATION where INSTITUTION_ID = :Institution)"),
          {TBind("Institution", institutionId)}};
}

bool TLocationItemMatrix::SaveWholeRow(const TWriteThrough &through)
{
  // A failure undoes the delete and the insert.
  return SaveInScope(
      FSession, [&](TSaveScope &scope) { writeThrough(through, scope, [this] { WriteWholeRow(); }); },
      {.Other = DialogText::DatabaseNotUpdated}, true);
}

// Counts the pair's rows first, because an update that matches no row is not an error in Oracle
// and the save would seem to have worked. The count and the update run in the same scope.
bool TLocationItemMatrix::SaveGroup(int settingIndex, const TWriteThrough &through)
{
  // Checked before the scope opens, so an index outside the table runs no statement and never
  // reaches the lookup in groups.
  if (settingIndex < 0 || settingIndex >= groupCount)
    return false;
  bool found = false;
  const bool saved = SaveInScope(
      FSession,
      [&](TSaveScope &scope) {
        writeThrough(through, scope, [&] {
          TSafeOracleQuery &q = *FQuery;
          SetStatement(
              q,
              "select count(1) Count from LOCATION_ITEM where  LOCATION_ID = :Location and ITEM_CLASS_ID "
              "= :ItemClass",
              {{"Location", FLocationId}, {"ItemClass", FItemClassId}});
          q.Execute();
          if (q.FieldAsInteger(0) <= 0) {
            // The lambda returns normally here, so it is `found`, still false, that makes
            // SaveGroup report that nothing was written.
            scope.Undo();
            return;
          }
          found = true;
          const TGroup &group = groups[settingIndex];
          q.Clear();
          // The two pieces form one PL/SQL block. For index 3 the SET list reads USER_ID =
          // :UserID, TIMESTAMP = sysdate, DUE_AT_CLOSING_MORE = :DueAtClosingMore, followed by the
          // where clause on the pair.
          q.SQL().Add(
              QStringLiteral("begin update LOCATION_ITEM set USER_ID = :UserID, TIMESTAMP = sysdate"));
          q.SQL().Add(QString::fromLatin1(group.Clause) + "where LOCATION_ID = :Location and " +
                      "ITEM_CLASS_ID = :ItemClass; end; ");
          // Oracle rejects a bind whose name is not in the statement, so only the three common
          // variables are bound here and the group adds its own.
          Bind(q, {{"UserID", FUserId}, {"Location", FLocationId}, {"ItemClass", FItemClassId}});
          for (const TBind &bind : group.Binds(*this))
            bind.Apply(q);
          q.Execute();
        });
      },
      {.Other = DbNotUpdatedText()}, true);
  return saved && found;
}
