/*
 * Checks how check-out limits and alert and block thresholds are loaded and saved per patron type.
 * The five kinds of limit manager share one interface: Load fills a list with an element per
 * patron type, the test changes the elements in place, and Save writes them back. Which elements
 * Load makes depends on the patron types cached in Module, so that cache is filled first. The
 * thresholds use a list class of their own, whose rows can be shared with another patron type's
 * list. Results are compared with what Committed() reads back.
 */
#include "circulation/AlertBlockObjects.h"
#include "circulation/PatronLimit.h"
#include "foundation/StdTypedList.h"
#include "tests/circulation/CirculationTestSupport.h"
#include "tests/support/db/FaultSweep.h"
#include "tests/support/dialogs/ListDriver.h"

namespace {

using circulationtest::CirculationTest;
using testsupport::Scripted;

class CheckOutLimitManagersTest : public CirculationTest {
protected:
  CheckOutLimitManagersTest()
  {
    // The cache filled here holds AD and CH, the two elements every expected list below consists
    // of.
    Module.InstitutionId = 1;
    Module.LoadPatronTypes();
  }

  // "id:regular limit/period/type:reserve limit/period/type" per element.
  static QStringList texts(const IListPtr &list)
  {
    QStringList result;
    for (const IPatronLimit &limit : TypedItems<IPatronLimit>(list))
      result << QStringLiteral("%1:%2/%3/%4:%5/%6/%7")
                    .arg(limit.GetPatronTypeId())
                    .arg(limit.GetRegularLimit())
                    .arg(limit.GetRegularLimitPeriod())
                    .arg(limit.GetRegularLimitPeriodType())
                    .arg(limit.GetReserveLimit())
                    .arg(limit.GetReserveLimitPeriod())
                    .arg(limit.GetReserveLimitPeriodType());
    return result;
  }

  // Spreads one value over the fields so that mixed-up columns show: 7 gives 7/8/2 for the regular
  // set and 9/10/3 for the reserve set. The remainder by 5 keeps the period types between 0 and 4.
  static void setAll(const IListPtr &list, int value)
  {
    for (IPatronLimit &limit : TypedItems<IPatronLimit>(list)) {
      limit.SetRegularLimit(value);
      limit.SetRegularLimitPeriod(value + 1);
      limit.SetRegularLimitPeriodType(value % 5);
      limit.SetReserveLimit(value + 2);
      limit.SetReserveLimitPeriod(value + 3);
      limit.SetReserveLimitPeriodType((value + 1) % 5);
    }
  }
};

// Every scope: a missing row and NULL columns load as 0; a save writes a row per patron type,
// the one-set tables only the regular values.
TEST_F(CheckOutLimitManagersTest, EachScopeLoadsZerosForMissingValuesAndSavesEveryPatronType)
{
  // Group 5 is inserted ahead of the limit row that refers to it.
  Execute(
      {"insert into ITEM_CLASS_GROUP (GROUP_ID, INSTITUTION_ID, NAME) values (5, 1, 'Loans')",
       "insert into PATRON_LIMIT (PATRON_TYPE_ID, INSTITUTION_ID, REGULAR_LIMIT) values ('AD', 1, 4)",
       "insert into PATRON_ITEM_LIMIT (PATRON_TYPE_ID, ITEM_CLASS_ID, \"LIMIT\") values ('AD', 2, 6)",
       // Rows of other scopes, which no load below shows.
       "insert into PATRON_ITEM_LIMIT (PATRON_TYPE_ID, ITEM_CLASS_ID, \"LIMIT\") values ('CH', 1, 8)",
       "insert into LOCATION_PATRON_LIMIT (LOCATION_ID, PATRON_TYPE_ID, RESERVE_LIMIT) values (10000, 'AD', "
       "5)",
       "insert into LOCATION_PATRON_LIMIT (LOCATION_ID, PATRON_TYPE_ID, RESERVE_LIMIT) values (20000, 'CH', "
       "3)",
       "insert into LOCATION_PATRON_ITEM_LIMIT (LOCATION_ID, PATRON_TYPE_ID, ITEM_CLASS_ID, LIMIT_PERIOD) "
       "values (10000, 'CH', 1, 9)",
       "insert into PATRON_ITEM_CLASS_GROUP_LIMIT (PATRON_TYPE_ID, ITEM_CLASS_GROUP_ID, LIMIT_PERIOD_TYPE) "
       "values ('AD', 5, 4)"});
  // Loaded is the list before any change, Stored the query run after the save and Saved the rows
  // it must return.
  struct TCase {
    ILimitManagerPtr Manager;
    QStringList Loaded;
    QString Stored;
    QStringList Saved;
  };
  // In the expected rows the first 7 is the limit from setAll, while a 7 in the last column is the
  // user's id given to the factory. The manager for item class groups takes no user, so its query
  // reads none. The reserve values 9, 10 and 3 have no place in the one-set tables.
  const TCase cases[] = {
      {TLimitManagerFactory::CreatePatronLimitManager(Module.UserId),
       {"AD:4/0/0:0/0/0", "CH:0/0/0:0/0/0"},
       "select PATRON_TYPE_ID, INSTITUTION_ID, REGULAR_LIMIT, REGULAR_LIMIT_PERIOD, "
       "REGULAR_LIMIT_PERIOD_TYPE, "
       "RESERVE_LIMIT, RESERVE_LIMIT_PERIOD, RESERVE_LIMIT_PERIOD_TYPE, MODIFIED_BY from PATRON_LIMIT order "
       "by 1",
       {"AD,1,7,8,2,9,10,3,7", "CH,1,7,8,2,9,10,3,7"}},
      {TLimitManagerFactory::CreatePatronItemLimitManager(2, Module.UserId),
       {"AD:6/0/0:0/0/0", "CH:0/0/0:0/0/0"},
       "select PATRON_TYPE_ID, ITEM_CLASS_ID, \"LIMIT\", LIMIT_PERIOD, LIMIT_PERIOD_TYPE, USER_ID from "
       "PATRON_ITEM_LIMIT where ITEM_CLASS_ID = 2 order by 1",
       {"AD,2,7,8,2,7", "CH,2,7,8,2,7"}},
      {TLimitManagerFactory::CreatePatronLocationLimitManager(20000, Module.UserId),
       {"AD:0/0/0:0/0/0", "CH:0/0/0:3/0/0"},
       "select LOCATION_ID, PATRON_TYPE_ID, REGULAR_LIMIT, RESERVE_LIMIT_PERIOD_TYPE, USER_ID from "
       "LOCATION_PATRON_LIMIT where LOCATION_ID = 20000 order by 2",
       {"20000,AD,7,3,7", "20000,CH,7,3,7"}},
      {TLimitManagerFactory::CreatePatronItemLocationLimitManager(1, 10000, Module.UserId),
       {"AD:0/0/0:0/0/0", "CH:0/9/0:0/0/0"},
       "select LOCATION_ID, PATRON_TYPE_ID, ITEM_CLASS_ID, \"LIMIT\", LIMIT_PERIOD, LIMIT_PERIOD_TYPE, "
       "USER_ID "
       "from LOCATION_PATRON_ITEM_LIMIT order by 2",
       {"10000,AD,1,7,8,2,7", "10000,CH,1,7,8,2,7"}},
      {TLimitManagerFactory::CreatePatronItemGroupLimitManager(5),
       {"AD:0/0/4:0/0/0", "CH:0/0/0:0/0/0"},
       "select PATRON_TYPE_ID, ITEM_CLASS_GROUP_ID, \"LIMIT\", LIMIT_PERIOD, LIMIT_PERIOD_TYPE from "
       "PATRON_ITEM_CLASS_GROUP_LIMIT order by 1",
       {"AD,5,7,8,2", "CH,5,7,8,2"}},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Stored.toStdString());
    // Starts as a null pointer; Load creates the list.
    IListPtr list;
    // Reset right before Load, so the inserts above and the previous case's save are not counted.
    Session()->ResetExecutionCount();
    c.Manager->Load(list);
    EXPECT_EQ(Session()->ExecutionCount(), 1) << "one query for every patron type";
    EXPECT_EQ(texts(list), c.Loaded);
    setAll(list, 7);
    EXPECT_TRUE(c.Manager->Save(list));
    // AD or CH may have had a row before the save and the other none. One row each afterwards
    // shows that an existing row is replaced and a missing one added.
    EXPECT_EQ(Committed(c.Stored), c.Saved);
  }
  // A successful load or save shows no message.
  EXPECT_TRUE(Scripted().Messages().isEmpty());
}

TEST_F(CheckOutLimitManagersTest, AFailedSaveWritesNothingAndIsTold)
{
  testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
    // Each fault point starts on a new connection, and the patron types are read again through it.
    Reconnect();
    Module.LoadPatronTypes();
    const ILimitManagerPtr manager =
        TLimitManagerFactory::CreatePatronLocationLimitManager(10000, Module.UserId);
    IListPtr list;
    manager->Load(list);
    setAll(list, 2);
    // Stays false if Save does not come back with a result, which then counts as not saved.
    bool saved = false;
    // The last argument decides whether the failure was told properly: exactly this one message
    // and one beep.
    testsupport::SaveUnderFault(
        point, Path(), [&] { saved = manager->Save(list); },
        [] {
          return Scripted().Messages() == QStringList{"Error while Saving!  The database was not updated"} &&
                 Scripted().Beeps() == 1;
        });
    Scripted().ClearRequests();
    // Number 0 is the run without a fault, and only there may Save return true.
    EXPECT_EQ(saved, point.Number == 0);
  });
}

TEST_F(CheckOutLimitManagersTest, AnEmptyPatronTypeCacheLoadsAnEmptyList)
{
  // Without cached patron types Load still has to hand back a list, empty but not null. Saving
  // that empty list succeeds and writes no row.
  Module.PatronTypes.clear();
  IListPtr list;
  TLimitManagerFactory::CreatePatronLimitManager(Module.UserId)->Load(list);
  ASSERT_TRUE(list);
  EXPECT_EQ(list->Count(), 0);
  EXPECT_TRUE(TLimitManagerFactory::CreatePatronLimitManager(Module.UserId)->Save(list));
  EXPECT_TRUE(Committed("select * from PATRON_LIMIT").isEmpty());
}

// The thresholds of a patron type: amounts in hundredths, the nearest hundredth stored; a list
// made from another's rows saves those values for its own patron type.
TEST_F(CheckOutLimitManagersTest, AlertBlockThresholdsRoundTripAndShareRows)
{
  Execute(
      {"insert into ALERT_BLOCK (PATRON_TYPE_ID, INSTITUTION_ID, \"TRANSACTION\", DELINQUENCY, ALERT, BLOCK) "
       "values ('AD', 1, 6, 8, 5, 1999)",
       "insert into ALERT_BLOCK (PATRON_TYPE_ID, INSTITUTION_ID, \"TRANSACTION\", DELINQUENCY, ALERT, BLOCK) "
       "values ('AD', 1, 1, 2, 3, 4)",
       "insert into ALERT_BLOCK (PATRON_TYPE_ID, INSTITUTION_ID, \"TRANSACTION\", DELINQUENCY, ALERT, BLOCK) "
       "values ('CH', 1, 6, 7, 8, 9)"});
  // The list is bound to one patron type and institution, here AD in 1, so the CH row inserted
  // above must stay out of it.
  TAlertBlockRecordList list(Session(), "AD", 1);
  Session()->ResetExecutionCount();
  list.Load();
  EXPECT_EQ(Session()->ExecutionCount(), 1) << "one query for every cell";
  // Each transaction has an alert row and a block row, so 12 rows stand for 6 transactions.
  ASSERT_EQ(list.Count(), 12);
  // Value takes the delinquency. Not every cell is an amount: at delinquency 2 the stored 3 reads
  // as 3, while at delinquency 8 the stored 5 reads as 0.05 and 1999 as 19.99.
  EXPECT_DOUBLE_EQ(list.FindRow(1, AlertBlock::KindAlert)->Value(2), 3);
  EXPECT_DOUBLE_EQ(list.FindRow(1, AlertBlock::KindBlock)->Value(2), 4);
  EXPECT_DOUBLE_EQ(list.FindRow(6, AlertBlock::KindAlert)->Value(7), 0) << "another patron type's row";
  EXPECT_EQ(list.GetRow(10)->Caption(), "Page Alert");
  // Indexes run from 0 to 11; the one past the end gives null.
  EXPECT_EQ(list.GetRow(12), nullptr);
  EXPECT_DOUBLE_EQ(list.FindRow(6, AlertBlock::KindAlert)->Value(8), 0.05);
  EXPECT_DOUBLE_EQ(list.FindRow(6, AlertBlock::KindBlock)->Value(8), 19.99);
  // 12.345 is 1234.5 hundredths and is stored as 1235. The 40 at delinquency 6 is a plain number
  // and is stored as 40.
  list.FindRow(6, AlertBlock::KindBlock)->SetValue(8, 12.345);
  list.FindRow(2, AlertBlock::KindAlert)->SetValue(6, 40);

  TAlertBlockRecordList other(Session(), "CH", 1);
  // The second list is never loaded: it takes over the first one's rows with their unsaved changes
  // and writes them under CH.
  other.ShareRows(list);
  EXPECT_TRUE(other.Save(7));
  // CH's former 8 and 9 at transaction 6, delinquency 7 are overwritten with AD's zeros, so the
  // filter on nonzero values no longer finds them. The 7 at the end is the user's id passed to
  // Save.
  EXPECT_EQ(Committed("select \"TRANSACTION\", DELINQUENCY, ALERT, BLOCK, USER_ID from ALERT_BLOCK where "
                      "PATRON_TYPE_ID = 'CH' and (ALERT <> 0 or BLOCK <> 0) order by 1, 2"),
            (QStringList{"1,2,3,4,7", "2,6,40,0,7", "6,8,5,1235,7"}));
  // Cells holding zero are stored too: 6 transactions with 8 delinquencies each make 48 rows,
  // alert and block sharing a row.
  EXPECT_EQ(Committed("select count(*) from ALERT_BLOCK where PATRON_TYPE_ID = 'CH'"), QStringList{"48"});
  EXPECT_EQ(Committed("select ALERT, BLOCK from ALERT_BLOCK where PATRON_TYPE_ID = 'AD' order by 1"),
            (QStringList{"3,4", "5,1999"}))
      << "the source's own rows are untouched";
}

} // namespace
