#include "circulation/LocationItemMatrix.h"
#include "platform/rtl/DateUtils.h"
#include "tests/circulation/CirculationTestSupport.h"
#include "tests/support/db/FaultSweep.h"
#include "tests/support/dialogs/ListDriver.h"

#include <QSet>

using namespace circulationtest;

namespace {

class LocationItemMatrixTest : public CirculationTest {
protected:
  // A row of pair (10000, 1) with a value in every column; with `nulls` the four columns whose
  // NULL means "not set" are NULL.
  void InsertRow(bool nulls = false)
  {
    const QString nullable = nulls ? "NULL, NULL, NULL, NULL" : "5, 2.5, 3.75, 1.25";
    Execute(
        {"delete from LOCATION_ITEM",
         QStringLiteral(
             "insert into LOCATION_ITEM (LOCATION_ID, ITEM_CLASS_ID, DAYS_BEFORE_DUE_RENEW_ALLOWED, "
             "DEPRECIATION_RATE, BINDING_COST, LAMINATION_COST, HOLD_PICKUP_PERIOD, HOLD_PICKUP_PERIOD_TYPE, "
             "PICKUP_AT_SHELF_LOCATION, DUE_AT_CLOSING_LESS, DUE_AT_CLOSING_MORE, USE_ITEM_RECORD_PRICE, "
             "DEFAULT_ITEM_PRICE, FINES_ACCRUE_WHEN_CLOSED, MATERIALS_PREP_PERIOD, "
             "MATERIALS_PREP_PERIOD_TYPE, MATERIALS_INSPECT_PERIOD, MATERIALS_INSPECT_PERIOD_TYPE, "
             "MATERIALS_DEFAULT_PERIOD, MATERIALS_DEFAULT_PERIOD_TYPE, TIMESTAMP, USER_ID, CALENDAR_ID, "
             "MATERIALS_MINIMUM_PERIOD, MATERIALS_MINIMUM_PERIOD_TYPE, MAXIMUM_DEPRECIATION, SURCHARGE, "
             "ACCEPT_FLOATING_ITEMS_MAX, ALLOW_FLOATING_ITEMS_MIN) values (10000, 1, %1, 5, 2, 0, 0, 0, 2, "
             "1250, 1, 3, 1, 4, 2, 6, 3, to_date('2024-03-05 10:30:00', 'YYYY-MM-DD HH24:MI:SS'), 3, 9, 2, "
             "1, 80, 10, 50, 1)")
             .arg(nullable)});
  }

  TRow StoredRow()
  {
    const QList<TRow> rows =
        CommittedRows("select * from LOCATION_ITEM where LOCATION_ID = 10000 and ITEM_CLASS_ID = 1");
    return rows.isEmpty() ? TRow() : rows.front();
  }

  // Values that differ from InsertRow's in every column; the four nullable ones not set.
  static void SetOtherValues(TLocationItemMatrix &m)
  {
    m.HoldPickupPeriod = 21;
    m.HoldPickupPeriodType = 3;
    m.PickupAtShelfLocation = 1;
    m.DueAtClosingLess = 1;
    m.DueAtClosingMore = 1;
    m.UseItemRecordPrice = 0;
    m.DefaultItemPrice = 999;
    m.FinesAccrueWhenClosed = 0;
    m.MaterialsPrepPeriod = 7;
    m.MaterialsPrepPeriodType = 3;
    m.MaterialsInspectPeriod = 8;
    m.MaterialsInspectPeriodType = 3;
    m.MaterialsDefaultPeriod = 9;
    m.MaterialsDefaultPeriodType = 1;
    m.MaterialsMinPeriod = 10;
    m.MaterialsMinPeriodType = 2;
    m.CalendarId = 11;
    m.RenewalWithinDays = -1;
    m.DepreciationRate = -1;
    m.MaximumDepreciation = 90.5;
    m.BindingCost = -1;
    m.LaminationCost = -1;
    m.Surcharge = 12.5;
    m.AllowFloatingMin = 3;
    m.AcceptFloatingMax = 60;
  }

  static QSet<QString> Changed(const TRow &before, const TRow &after)
  {
    QSet<QString> columns;
    for (auto it = after.begin(); it != after.end(); ++it)
      if (before.value(it.key()) != it.value())
        columns << it.key();
    return columns;
  }
};

TEST_F(LocationItemMatrixTest, APairWithoutRowHasTheDefaultsAndTheWholeRowSaveCreatesIt)
{
  TLocationItemMatrix matrix(Session(), 10000, 1, MainDM->UserId);
  EXPECT_EQ(matrix.HoldPickupPeriod, 14);
  EXPECT_EQ(matrix.HoldPickupPeriodType, 3);
  EXPECT_EQ(matrix.PickupAtShelfLocation, 1);
  EXPECT_EQ(matrix.UseItemRecordPrice, 1);
  EXPECT_EQ(matrix.DefaultItemPrice, 35);
  EXPECT_EQ(matrix.MaterialsMinPeriodType, 3);
  EXPECT_EQ(matrix.CalendarId, -1);
  EXPECT_EQ(matrix.RenewalWithinDays, -1);
  EXPECT_EQ(matrix.DepreciationRate, -1);
  EXPECT_EQ(matrix.MaximumDepreciation, 100);
  EXPECT_EQ(matrix.BindingCost, -1);
  EXPECT_EQ(matrix.LaminationCost, 0) << "lamination is charged as zero, not unset";
  EXPECT_EQ(matrix.AcceptFloatingMax, 999999999);
  EXPECT_EQ(matrix.ModifiedBy, -1);
  EXPECT_TRUE(matrix.Timestamp.isEmpty());

  const QDateTime clock(QDate(2025, 2, 3), QTime(9, 15, 0));
  Session()->SetClock([clock] { return clock; });
  EXPECT_TRUE(matrix.Save(LocationItemSettingIndex::WholeRow));
  EXPECT_FALSE(Session()->InTransaction());
  const TRow row = StoredRow();
  const TRow expected{{"LOCATION_ID", "10000"},
                      {"ITEM_CLASS_ID", "1"},
                      {"HOLD_PICKUP_PERIOD", "14"},
                      {"HOLD_PICKUP_PERIOD_TYPE", "3"},
                      {"PICKUP_AT_SHELF_LOCATION", "1"},
                      {"DUE_AT_CLOSING_LESS", "1"},
                      {"DUE_AT_CLOSING_MORE", "1"},
                      {"USE_ITEM_RECORD_PRICE", "1"},
                      {"DEFAULT_ITEM_PRICE", "35"},
                      {"FINES_ACCRUE_WHEN_CLOSED", "0"},
                      {"MATERIALS_PREP_PERIOD", "0"},
                      {"MATERIALS_PREP_PERIOD_TYPE", "3"},
                      {"MATERIALS_INSPECT_PERIOD", "0"},
                      {"MATERIALS_INSPECT_PERIOD_TYPE", "3"},
                      {"MATERIALS_DEFAULT_PERIOD", "0"},
                      {"MATERIALS_DEFAULT_PERIOD_TYPE", "3"},
                      {"TIMESTAMP", "2025-02-03 09:15:00"},
                      {"USER_ID", "7"},
                      {"CALENDAR_ID", "-1"},
                      {"DAYS_BEFORE_DUE_RENEW_ALLOWED", "NULL"},
                      {"MATERIALS_MINIMUM_PERIOD", "0"},
                      {"MATERIALS_MINIMUM_PERIOD_TYPE", "3"},
                      {"DEPRECIATION_RATE", "NULL"},
                      {"MAXIMUM_DEPRECIATION", "100"},
                      {"BINDING_COST", "NULL"},
                      {"LAMINATION_COST", "0"},
                      {"SURCHARGE", "0"},
                      {"ACCEPT_FLOATING_ITEMS_MAX", "999999999"},
                      {"ALLOW_FLOATING_ITEMS_MIN", "0"}};
  EXPECT_EQ(row, expected);

  TLocationItemMatrix reloaded(Session(), 10000, 1, MainDM->UserId);
  EXPECT_EQ(reloaded.RenewalWithinDays, -1);
  EXPECT_EQ(reloaded.DepreciationRate, -1);
  EXPECT_EQ(reloaded.BindingCost, -1);
  EXPECT_EQ(reloaded.LaminationCost, 0);
  EXPECT_EQ(reloaded.ModifiedBy, 7);
  EXPECT_EQ(reloaded.Timestamp, DateTimeToStr(QDateTimeToTDateTime(clock)));
}

TEST_F(LocationItemMatrixTest, AStoredRowLoadsAsItIsAndTheWholeRowSaveWritesItBackUnchanged)
{
  for (const bool nulls : {false, true}) {
    SCOPED_TRACE(nulls ? "NULL in the four unset columns" : "every column set");
    InsertRow(nulls);
    const TRow before = StoredRow();
    TLocationItemMatrix matrix(Session(), 10000, 1, MainDM->UserId);
    EXPECT_EQ(matrix.HoldPickupPeriod, 5);
    EXPECT_EQ(matrix.HoldPickupPeriodType, 2);
    EXPECT_EQ(matrix.UseItemRecordPrice, 2);
    EXPECT_EQ(matrix.DefaultItemPrice, 1250);
    EXPECT_EQ(matrix.MaterialsInspectPeriod, 4);
    EXPECT_EQ(matrix.CalendarId, 9);
    EXPECT_EQ(matrix.RenewalWithinDays, nulls ? -1 : 5);
    EXPECT_EQ(matrix.DepreciationRate, nulls ? -1 : 2.5);
    EXPECT_EQ(matrix.BindingCost, nulls ? -1 : 3.75);
    EXPECT_EQ(matrix.LaminationCost, nulls ? -1 : 1.25);
    EXPECT_EQ(matrix.MaximumDepreciation, 80);
    EXPECT_EQ(matrix.Surcharge, 10);
    EXPECT_EQ(matrix.AcceptFloatingMax, 50);
    EXPECT_EQ(matrix.AllowFloatingMin, 1);
    EXPECT_EQ(matrix.ModifiedBy, 3);
    EXPECT_EQ(matrix.Timestamp,
              DateTimeToStr(QDateTimeToTDateTime(QDateTime(QDate(2024, 3, 5), QTime(10, 30, 0)))));

    EXPECT_TRUE(matrix.Save(LocationItemSettingIndex::WholeRow));
    EXPECT_EQ(Changed(before, StoredRow()), QSet<QString>({"USER_ID", "TIMESTAMP"}));
  }
}

TEST_F(LocationItemMatrixTest, AGroupSaveChangesOnlyItsColumnsOfAnExistingRowAndNothingWithoutOne)
{
  const struct {
    int index;
    QSet<QString> columns;
  } cases[] = {
      {0, {"CALENDAR_ID"}},
      {1, {"PICKUP_AT_SHELF_LOCATION"}},
      {2, {"DUE_AT_CLOSING_LESS"}},
      {3, {"DUE_AT_CLOSING_MORE"}},
      {4, {"USE_ITEM_RECORD_PRICE"}},
      {5, {"DEFAULT_ITEM_PRICE"}},
      {6, {"FINES_ACCRUE_WHEN_CLOSED"}},
      {7, {"MATERIALS_PREP_PERIOD", "MATERIALS_PREP_PERIOD_TYPE"}},
      {8, {"HOLD_PICKUP_PERIOD", "HOLD_PICKUP_PERIOD_TYPE"}},
      {9, {"MATERIALS_INSPECT_PERIOD", "MATERIALS_INSPECT_PERIOD_TYPE"}},
      {10, {"MATERIALS_DEFAULT_PERIOD", "MATERIALS_DEFAULT_PERIOD_TYPE"}},
      {11, {"MATERIALS_MINIMUM_PERIOD", "MATERIALS_MINIMUM_PERIOD_TYPE"}},
      {12, {"DAYS_BEFORE_DUE_RENEW_ALLOWED"}},
      {13, {"DEPRECIATION_RATE"}},
      {14, {"MAXIMUM_DEPRECIATION"}},
      {15, {"BINDING_COST"}},
      {16, {"LAMINATION_COST"}},
      {17, {"SURCHARGE"}},
      {18, {"ALLOW_FLOATING_ITEMS_MIN"}},
      {19, {"ACCEPT_FLOATING_ITEMS_MAX"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.index);
    TLocationItemMatrix missing(Session(), 20000, 2, MainDM->UserId);
    SetOtherValues(missing);
    EXPECT_FALSE(missing.Save(c.index));
    EXPECT_EQ(Committed("select count(*) from LOCATION_ITEM where LOCATION_ID = 20000"), QStringList{"0"});

    InsertRow();
    const TRow before = StoredRow();
    TLocationItemMatrix matrix(Session(), 10000, 1, MainDM->UserId);
    SetOtherValues(matrix);
    EXPECT_TRUE(matrix.Save(c.index));
    EXPECT_FALSE(Session()->InTransaction());
    const TRow after = StoredRow();
    EXPECT_EQ(Changed(before, after), c.columns + QSet<QString>({"USER_ID", "TIMESTAMP"}));
    EXPECT_EQ(after.value("USER_ID"), "7");
  }
  // -1 in the nullable groups is written as NULL.
  for (const auto &[index, column] : {std::pair{12, "DAYS_BEFORE_DUE_RENEW_ALLOWED"},
                                      {13, "DEPRECIATION_RATE"},
                                      {15, "BINDING_COST"},
                                      {16, "LAMINATION_COST"}}) {
    InsertRow();
    TLocationItemMatrix matrix(Session(), 10000, 1, MainDM->UserId);
    SetOtherValues(matrix);
    matrix.Save(index);
    EXPECT_EQ(StoredRow().value(column), "NULL") << column;
  }
  EXPECT_TRUE(Scripted().Messages().isEmpty());
}

TEST_F(LocationItemMatrixTest, TheFloatingThresholdsAreEditableAsTheLocationSays)
{
  const struct {
    const char *allowMin;
    const char *acceptMax;
    bool minEnabled;
    bool maxEnabled;
  } cases[] = {{"NULL", "-1", false, false},
               {"0", "0", true, false},
               {"NULL", "1", false, true},
               {"2", "40", true, true}};
  for (const auto &c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.allowMin, c.acceptMax).toStdString());
    Execute(
        {QStringLiteral("update LOCATION set ALLOW_FLOATING_ITEMS_MIN = %1, ACCEPT_FLOATING_ITEMS_MAX = %2 "
                        "where LOCATION_ID = 10000")
             .arg(c.allowMin, c.acceptMax)});
    TLocationItemMatrix matrix(Session(), 10000, 1, MainDM->UserId);
    EXPECT_EQ(matrix.AllowFloatingMinEnabled, c.minEnabled);
    EXPECT_EQ(matrix.AcceptFloatingMaxEnabled, c.maxEnabled);
  }
  TLocationItemMatrix unknown(Session(), 30000, 1, MainDM->UserId);
  EXPECT_FALSE(unknown.AllowFloatingMinEnabled);
  EXPECT_FALSE(unknown.AcceptFloatingMaxEnabled);
}

// Each save under a failure at every statement and at the commit: the database is as before or as
// after, nothing is pending, the user is told with the save's own text after a beep, and the save
// answers false exactly when it failed.
TEST_F(LocationItemMatrixTest, EveryFailedSaveIsUndoneToldAndAnsweredFalse)
{
  const struct {
    const char *name;
    bool existing;
    int index;
    const char *message;
  } cases[] = {
      {"whole row of a new pair", false, LocationItemSettingIndex::WholeRow, "The database was not updated"},
      {"whole row of a stored pair", true, LocationItemSettingIndex::WholeRow,
       "The database was not updated"},
      {"one group", true, LocationItemSettingIndex::HoldPickupPeriod, "Database was not updated"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
      Reconnect();
      if (c.existing)
        InsertRow();
      TLocationItemMatrix matrix(Session(), 10000, 1, MainDM->UserId);
      SetOtherValues(matrix);
      bool saved = false;
      testsupport::SaveUnderFault(point, Path(), [&] { saved = matrix.Save(c.index); });
      EXPECT_EQ(saved, !point.Told);
      if (point.Told) {
        EXPECT_EQ(Scripted().Messages(), QStringList{c.message});
        EXPECT_EQ(Scripted().Requests(testsupport::Request::Message)[0].type, mtError);
        EXPECT_EQ(Scripted().Beeps(), 1);
      }
      Scripted().ClearRequests();
    });
  }
}

} // namespace
