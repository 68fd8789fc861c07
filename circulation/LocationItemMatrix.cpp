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
  return value == -1 ? TBind(name, Null(otInteger)) : TBind(name, value);
}

// The SET clause of each setting group and the values it binds.
struct TGroup {
  const char *Clause;
  std::vector<TBind> (*Binds)(const TLocationItemMatrix &matrix);
};

using M = const TLocationItemMatrix &;

const TGroup groups[] = {
    {", CALENDAR_ID = :CalendarID ",
     [](M m) {
       return std::vector<TBind>{{"CalendarID", m.CalendarId}};
     }},
    {", pickup_at_shelf_location = :PickupAtShelfLocation ",
     [](M m) {
       return std::vector<TBind>{{"PickupAtShelfLocation", m.PickupAtShelfLocation}};
     }},
    {", DUE_AT_CLOSING_LESS = :DueAtClosingLess ",
     [](M m) {
       return std::vector<TBind>{{"DueAtClosingLess", m.DueAtClosingLess}};
     }},
    {", DUE_AT_CLOSING_MORE = :DueAtClosingMore ",
     [](M m) {
       return std::vector<TBind>{{"DueAtClosingMore", m.DueAtClosingMore}};
     }},
    {", USE_ITEM_RECORD_PRICE = :UseItemRecordPrice ",
     [](M m) {
       return std::vector<TBind>{{"UseItemRecordPrice", m.UseItemRecordPrice}};
     }},
    {", DEFAULT_ITEM_PRICE = :DefaultItemPrice ",
     [](M m) {
       return std::vector<TBind>{{"DefaultItemPrice", m.DefaultItemPrice}};
     }},
    {", FINES_ACCRUE_WHEN_CLOSED = :FinesAccrueWhenClosed ",
     [](M m) {
       return std::vector<TBind>{{"FinesAccrueWhenClosed", m.FinesAccrueWhenClosed}};
     }},
    {", MATERIALS_PREP_PERIOD = :MaterialsPrepPeriod , MATERIALS_PREP_PERIOD_TYPE = "
     ":MaterialsPrepPeriodType ",
     [](M m) {
       return std::vector<TBind>{{"MaterialsPrepPeriod", m.MaterialsPrepPeriod},
                                 {"MaterialsPrepPeriodType", m.MaterialsPrepPeriodType}};
     }},
    {", HOLD_PICKUP_PERIOD = :HoldPickupPeriod , HOLD_PICKUP_PERIOD_TYPE = :HoldPickupPeriodType ",
     [](M m) {
       return std::vector<TBind>{{"HoldPickupPeriod", m.HoldPickupPeriod},
                                 {"HoldPickupPeriodType", m.HoldPickupPeriodType}};
     }},
    {", MATERIALS_INSPECT_PERIOD = :MaterialsInspectPeriod , MATERIALS_INSPECT_PERIOD_TYPE = "
     ":MaterialsInspectPeriodType ",
     [](M m) {
       return std::vector<TBind>{{"MaterialsInspectPeriod", m.MaterialsInspectPeriod},
                                 {"MaterialsInspectPeriodType", m.MaterialsInspectPeriodType}};
     }},
    {", MATERIALS_DEFAULT_PERIOD = :MaterialsDefaultPeriod , MATERIALS_DEFAULT_PERIOD_TYPE = "
     ":MaterialsDefaultPeriodType ",
     [](M m) {
       return std::vector<TBind>{{"MaterialsDefaultPeriod", m.MaterialsDefaultPeriod},
                                 {"MaterialsDefaultPeriodType", m.MaterialsDefaultPeriodType}};
     }},
    {", MATERIALS_MINIMUM_PERIOD = :MaterialsMinPeriod , MATERIALS_MINIMUM_PERIOD_TYPE = "
     ":MaterialsMinPeriodType ",
     [](M m) {
       return std::vector<TBind>{{"MaterialsMinPeriod", m.MaterialsMinPeriod},
                                 {"MaterialsMinPeriodType", m.MaterialsMinPeriodType}};
     }},
    {", DAYS_BEFORE_DUE_RENEW_ALLOWED = :RenewalWithinDays ",
     [](M m) { return std::vector<TBind>{integerOrNull("RenewalWithinDays", m.RenewalWithinDays)}; }},
    {", DEPRECIATION_RATE = :DepreciationRate ",
     [](M m) {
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
       return std::vector<TBind>{{"AllowFloatingMin", m.AllowFloatingMin}};
     }},
    {", ACCEPT_FLOATING_ITEMS_MAX = :AcceptFloatingMax ",
     [](M m) {
       return std::vector<TBind>{{"AcceptFloatingMax", m.AcceptFloatingMax}};
     }},
};

constexpr int groupCount = int(sizeof groups / sizeof groups[0]);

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

// A column that no save of the tool leaves NULL is read as its default when another program did.
int integerField(const TOracleQuery &query, const char *column, int fallback)
{
  const QString name = QString::fromLatin1(column);
  return query.FieldIsNull(name) ? fallback : query.FieldAsInteger(name);
}

// The same for a period, count or threshold of ten digits, read in 64 bits.
qint64 largeIntField(const TOracleQuery &query, const char *column, qint64 fallback)
{
  const QString name = QString::fromLatin1(column);
  return query.FieldIsNull(name) ? fallback : query.FieldAsLargeInt(name);
}

// A NUMBER column: its value as a double, noted with the value as stored.
double numberField(const TOracleQuery &query, const char *column, double fallback,
                   std::map<QString, std::pair<double, QVariant>> &stored)
{
  const QString name = QString::fromLatin1(column);
  const double value = query.FieldIsNull(name) ? fallback : query.FieldAsFloat(name);
  stored[name] = {value, query.Field(name)};
  return value;
}

} // namespace

TLocationItemMatrix::TLocationItemMatrix(TOracleSession *session, int locationId, int itemClassId, int userId)
    : FSession(session), FLocationId(locationId), FItemClassId(itemClassId), FUserId(userId),
      FQuery(std::make_unique<TSafeOracleQuery>())
{
  UseSession(*FQuery, session);
  Load();
}

TLocationItemMatrix::~TLocationItemMatrix() = default;

void TLocationItemMatrix::Load()
{
  TSafeOracleQuery &q = *FQuery;
  SetStatement(q,
               QStringLiteral("select * from location_item where ") + "location_id = :Location and " +
                   "item_class_id = :ItemClass",
               {{"Location", FLocationId}, {"ItemClass", FItemClassId}});
  q.Execute();
  HasRow = !q.Eof();
  if (HasRow) {
    HoldPickupPeriod = largeIntField(q, "HOLD_PICKUP_PERIOD", HoldPickupPeriod);
    HoldPickupPeriodType = integerField(q, "HOLD_PICKUP_PERIOD_TYPE", HoldPickupPeriodType);
    PickupAtShelfLocation = integerField(q, "pickup_at_shelf_location", PickupAtShelfLocation);
    DueAtClosingLess = integerField(q, "DUE_AT_CLOSING_LESS", DueAtClosingLess);
    DueAtClosingMore = integerField(q, "DUE_AT_CLOSING_MORE", DueAtClosingMore);
    UseItemRecordPrice = integerField(q, "USE_ITEM_RECORD_PRICE", UseItemRecordPrice);
    if (!q.FieldIsNull(QStringLiteral("DEFAULT_ITEM_PRICE")))
      DefaultItemPrice = q.FieldAsLargeInt(QStringLiteral("DEFAULT_ITEM_PRICE"));
    FinesAccrueWhenClosed = integerField(q, "FINES_ACCRUE_WHEN_CLOSED", FinesAccrueWhenClosed);
    MaterialsPrepPeriod = largeIntField(q, "MATERIALS_PREP_PERIOD", MaterialsPrepPeriod);
    MaterialsPrepPeriodType = integerField(q, "MATERIALS_PREP_PERIOD_TYPE", MaterialsPrepPeriodType);
    MaterialsInspectPeriod = largeIntField(q, "MATERIALS_INSPECT_PERIOD", MaterialsInspectPeriod);
    MaterialsInspectPeriodType = integerField(q, "MATERIALS_INSPECT_PERIOD_TYPE", MaterialsInspectPeriodType);
    MaterialsDefaultPeriod = largeIntField(q, "MATERIALS_DEFAULT_PERIOD", MaterialsDefaultPeriod);
    MaterialsDefaultPeriodType = integerField(q, "MATERIALS_DEFAULT_PERIOD_TYPE", MaterialsDefaultPeriodType);
    MaterialsMinPeriod = largeIntField(q, "MATERIALS_MINIMUM_PERIOD", MaterialsMinPeriod);
    MaterialsMinPeriodType = integerField(q, "MATERIALS_MINIMUM_PERIOD_TYPE", MaterialsMinPeriodType);
    CalendarId = integerField(q, "CALENDAR_ID", CalendarId);
    RenewalWithinDays = largeIntField(q, "DAYS_BEFORE_DUE_RENEW_ALLOWED", -1);
    DepreciationRate = numberField(q, "DEPRECIATION_RATE", -1, FStoredNumbers);
    MaximumDepreciation = numberField(q, "MAXIMUM_DEPRECIATION", MaximumDepreciation, FStoredNumbers);
    BindingCost = numberField(q, "BINDING_COST", -1, FStoredNumbers);
    LaminationCost = numberField(q, "LAMINATION_COST", -1, FStoredNumbers);
    Surcharge = numberField(q, "SURCHARGE", Surcharge, FStoredNumbers);
    AllowFloatingMin = largeIntField(q, "ALLOW_FLOATING_ITEMS_MIN", AllowFloatingMin);
    AcceptFloatingMax = largeIntField(q, "ACCEPT_FLOATING_ITEMS_MAX", AcceptFloatingMax);
    ModifiedBy = integerField(q, "USER_ID", ModifiedBy);
    Timestamp = q.FieldIsNull(QStringLiteral("TIMESTAMP"))
                    ? QString()
                    : DateTimeToStr(QDateTimeToTDateTime(q.FieldAsDate(QStringLiteral("TIMESTAMP"))));
  }

  SetStatement(q,
               QStringLiteral("select ALLOW_FLOATING_ITEMS_MIN, ACCEPT_FLOATING_ITEMS_MAX ") +
                   "from LOCATION where LOCATION_ID = :Location",
               {{"Location", FLocationId}});
  q.Execute();
  if (!q.Eof()) {
    AllowFloatingMinEnabled = !q.FieldIsNull(0);
    AcceptFloatingMaxEnabled = !q.FieldIsNull(1) && q.FieldAsLargeInt(1) > 0;
  }
}

bool TLocationItemMatrix::Save(int settingIndex, const TWriteThrough &through)
{
  if (settingIndex == LocationItemSettingIndex::WholeRow)
    return SaveWholeRow(through);
  return SaveGroup(settingIndex, through);
}

namespace {

void writeThrough(const TLocationItemMatrix::TWriteThrough &through, TSaveScope &scope,
                  const std::function<void()> &write)
{
  if (through)
    through(scope, write);
  else
    write();
}

} // namespace

void TLocationItemMatrix::WriteWholeRow()
{
  TSafeOracleQuery &q = *FQuery;
  SetStatement(q, "delete from LOCATION_ITEM where LOCATION_ID =  :Location and ITEM_CLASS_ID = :ItemClass",
               {{"Location", FLocationId}, {"ItemClass", FItemClassId}});
  q.Execute();
  SetStatement(q, insertRow,
               {{"Location", FLocationId},
                {"ItemClassID", FItemClassId},
                {"HoldPickupPeriod", HoldPickupPeriod},
                {"HoldPickupPeriodType", HoldPickupPeriodType},
                {"PickupAtShelfLocation", PickupAtShelfLocation},
                {"DueAtClosingLess", DueAtClosingLess},
                {"DueAtClosingMore", DueAtClosingMore},
                {"UseItemRecordPrice", UseItemRecordPrice},
                {"DefaultItemPrice", DefaultItemPrice},
                {"FinesAccrueWhenClosed", FinesAccrueWhenClosed},
                {"MaterialsPrepPeriod", MaterialsPrepPeriod},
                {"MaterialsPrepPeriodType", MaterialsPrepPeriodType},
                {"MaterialsInspectPeriod", MaterialsInspectPeriod},
                {"MaterialsInspectPeriodType", MaterialsInspectPeriodType},
                {"MaterialsDefaultPeriod", MaterialsDefaultPeriod},
                {"MaterialsDefaultPeriodType", MaterialsDefaultPeriodType},
                {"UserId", FUserId},
                {"CalendarId", CalendarId},
                integerOrNull("RenewalWithinDays", RenewalWithinDays),
                {"MaterialsMinPeriod", MaterialsMinPeriod},
                {"MaterialsMinPeriodType", MaterialsMinPeriodType},
                NumberBind("DepreciationRate", "DEPRECIATION_RATE", DepreciationRate, true),
                NumberBind("MaximumDepreciation", "MAXIMUM_DEPRECIATION", MaximumDepreciation, false),
                NumberBind("BindingCost", "BINDING_COST", BindingCost, true),
                NumberBind("LaminationCost", "LAMINATION_COST", LaminationCost, true),
                NumberBind("ASurcharge", "SURCHARGE", Surcharge, false),
                {"AcceptFloatingMax", AcceptFloatingMax},
                {"AllowFloatingMin", AllowFloatingMin}});
  q.Execute();
}

TBind TLocationItemMatrix::NumberBind(const char *name, const char *column, double value, bool nullable) const
{
  const auto stored = FStoredNumbers.find(QString::fromLatin1(column));
  if (stored != FStoredNumbers.end() && stored->second.first == value && stored->second.second.isValid()) {
    const QVariant &exact = stored->second.second;
    if (exact.typeId() == QMetaType::QString) // beyond a double: its digits
      return TBind(name, exact.toString());
    if (exact.typeId() == QMetaType::LongLong)
      return TBind(name, exact.toLongLong());
  }
  return nullable && value == -1 ? TBind(name, Null(otFloat)) : TBind(name, value);
}

TRowsRead::TSelect TLocationItemMatrix::Row() const
{
  return {QStringLiteral("LOCATION_ITEM"),
          QStringLiteral(
              "select * from LOCATION_ITEM where LOCATION_ID = :Location and ITEM_CLASS_ID = :ItemClass"),
          {TBind("Location", FLocationId), TBind("ItemClass", FItemClassId)}};
}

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

bool TLocationItemMatrix::SaveGroup(int settingIndex, const TWriteThrough &through)
{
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
            scope.Undo();
            return;
          }
          found = true;
          const TGroup &group = groups[settingIndex];
          q.Clear();
          q.SQL().Add(
              QStringLiteral("begin update LOCATION_ITEM set USER_ID = :UserID, TIMESTAMP = sysdate"));
          q.SQL().Add(QString::fromLatin1(group.Clause) + "where LOCATION_ID = :Location and " +
                      "ITEM_CLASS_ID = :ItemClass; end; ");
          Bind(q, {{"UserID", FUserId}, {"Location", FLocationId}, {"ItemClass", FItemClassId}});
          for (const TBind &bind : group.Binds(*this))
            bind.Apply(q);
          q.Execute();
        });
      },
      {.Other = DbNotUpdatedText()}, true);
  return saved && found;
}
