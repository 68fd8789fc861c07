/*
 * Checks how locations are listed, found and numbered, on real rows in a test database. Ids come
 * in blocks of 10000: a multiple of 10000 is a main location, and the ids after it up to the next
 * multiple are its sublocations. The list tests insert locations and compare the manager's
 * interface lists and plain rows as text, while the id tests ask LocationIds for the next number
 * after the table has been filled or thinned out.
 */
#include "global/LocationManager.h"

#include "foundation/StdTypedList.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "core/MainDataModule.h"
#include "tests/support/db/TestDatabase.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// The location manager and the next-id rules on a database made from the schema, with two
// institutions whose locations the tests add.
class LocationManagerTest : public testing::Test {
protected:
  LocationManagerTest()
  {
    // The global points to the fixture's own module while a test runs. The two institutions are
    // inserted here, so that the tests can add locations to either.
    MainDM = &Module;
    Database.LogOn(*Module.MainSession);
    exec("insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_SYMBOL, INSTITUTION_NAME, HIDDEN) values (1, "
         "'ONE', 'First', 0)");
    exec("insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_SYMBOL, INSTITUTION_NAME, HIDDEN) values (2, "
         "'TWO', 'Second', 0)");
  }
  // This body runs before the members are destroyed, so the global is cleared while Module still
  // exists and never points to a dead module.
  ~LocationManagerTest() override { MainDM = nullptr; }

  void exec(const QString &sql)
  {
    TOracleQuery query;
    query.SetSession(Module.MainSession);
    query.SQL().Add(sql);
    query.Execute();
  }

  // A location, with values of the ASR type when it is given.
  void location(int id, const QString &name, int institutionId = 1, int asrType = -1)
  {
    exec(QStringLiteral("insert into LOCATION (LOCATION_ID, NAME, INSTITUTION_ID) values (%1, '%2', %3)")
             .arg(id)
             .arg(name)
             .arg(institutionId));
    // The default of -1 writes no LOCATION_VALUES row at all, which is a different case from a row
    // with type 0.
    if (asrType >= 0)
      exec(QStringLiteral("insert into LOCATION_VALUES (LOCATION_ID, ASR_LOCATION_TYPE) values (%1, %2)")
               .arg(id)
               .arg(asrType));
  }

  // "id name institution" of each location, in list order.
  static QStringList rows(const IListPtr &list)
  {
    QStringList result;
    for (const ILocation &l : TypedItems<ILocation>(list))
      result << QStringLiteral("%1 %2 %3").arg(l.GetId()).arg(l.GetName()).arg(l.GetInstitutionId());
    return result;
  }
  // Gives the same text as the overload for interface lists, so that the two ways of reading
  // locations can be compared directly.
  static QStringList rows(const TLocationRows &read)
  {
    QStringList result;
    for (const TLocationRow &l : read)
      result << QStringLiteral("%1 %2 %3").arg(l.Id).arg(l.Name).arg(l.InstitutionId);
    return result;
  }

  int nextSub(int parentId)
  {
    TOracleQuery query;
    query.SetSession(Module.MainSession);
    return LocationIds::NextSubLocationId(query, parentId);
  }

  int nextMain()
  {
    TOracleQuery query;
    query.SetSession(Module.MainSession);
    return LocationIds::NextMainLocationId(query);
  }

  // Members are built in this order and destroyed in reverse: Manager needs the session of Module,
  // and Database outlives both.
  testsupport::TTestDatabase Database;
  TMainDM Module;
  TLocationManager Manager{Module.MainSession};
};

TEST_F(LocationManagerTest, GetLocationAnswersTheRowOrNothing)
{
  // Institution 2 is used because 1 is the helper's default.
  location(20000, "Annex", 2);
  EXPECT_EQ(Manager.GetLocation(20001), nullptr);
  const ILocationPtr found = Manager.GetLocation(20000);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->GetId(), 20000);
  EXPECT_EQ(found->GetName(), "Annex");
  EXPECT_EQ(found->GetInstitutionId(), 2);
}

TEST_F(LocationManagerTest, AsrListsTakeLibrariesOfTheirTypeAndClosedStacksAlsoSublocations)
{
  // Type 1 is a closed stack, 2 a reading room and 3 a way station. Two of the types get a
  // sublocation that must be left out, while closed stacks keep theirs.
  location(10000, "Main", 1, 1);
  location(10001, "Main Stacks", 1, 1); // a closed-stack sublocation
  location(20000, "Reading", 1, 2);
  location(20001, "Reading Nook", 1, 2); // sublocations are never reading rooms
  location(30000, "Station", 1, 3);
  location(30001, "Station Desk", 1, 3);
  location(40000, "No Values", 1); // in no ASR list
  location(50000, "Other Reading", 2, 2);

  EXPECT_EQ(rows(Manager.GetClosedStackLocations(1)), (QStringList{"10000 Main 1", "10001 Main Stacks 1"}));
  EXPECT_EQ(rows(Manager.GetReadingRoomLocations(1)), QStringList{"20000 Reading 1"});
  EXPECT_EQ(rows(Manager.GetWayStationLocations(1)), QStringList{"30000 Station 1"});
  EXPECT_EQ(rows(Manager.GetReadingRoomLocations(2)), QStringList{"50000 Other Reading 2"});
  // The rows the trees read are the lists' locations.
  EXPECT_EQ(rows(Manager.GetClosedStackLocationRows(1)), rows(Manager.GetClosedStackLocations(1)));
  EXPECT_EQ(rows(Manager.GetReadingRoomLocationRows(2)), rows(Manager.GetReadingRoomLocations(2)));
  // Institution 3 does not exist: the answer is an empty result, not an error.
  EXPECT_TRUE(Manager.GetReadingRoomLocationRows(3).empty());
  EXPECT_EQ(Manager.GetWayStationLocations(2)->Count(), 0);
  // Counts all eight inserted locations, including the sublocations, the one without values and
  // the one of institution 2.
  EXPECT_EQ(Manager.GetAllLocations()->Count(), 8);
}

TEST_F(LocationManagerTest, MainLocationsAlwaysByUpperNameInstitutionLocationsInTheChosenOrder)
{
  // Ids and names are set in opposite orders: "zeta" has the lowest id but the last name, so
  // sorting by the wrong column shows at once.
  location(10000, "zeta", 1);
  location(10001, "Alpha Room", 1);
  location(20000, "Beta", 1);
  location(30000, "Gamma", 2);
  for (const QString order : {"UPPER(NAME)", "LOCATION_ID"}) {
    Module.LocationOrderBy = order;
    SCOPED_TRACE(order.toStdString());
    // The chosen order has no effect here: by id, zeta would come first. Alpha Room is missing
    // because 10001 is a sublocation.
    EXPECT_EQ(rows(Manager.GetMainLocations(1)), (QStringList{"20000 Beta 1", "10000 zeta 1"}));
    EXPECT_EQ(rows(Manager.GetMainLocationRows(1)), (QStringList{"20000 Beta 1", "10000 zeta 1"}));
    EXPECT_EQ(rows(Manager.GetMainLocationRows(2)), QStringList{"30000 Gamma 2"});
  }
  Module.LocationOrderBy = QStringLiteral("UPPER(NAME)");
  // Institution lists include sublocations and follow LocationOrderBy, which is read at the call,
  // so the same manager can be asked again after a change.
  EXPECT_EQ(rows(Manager.GetInstitutionLocations(1)),
            (QStringList{"10001 Alpha Room 1", "20000 Beta 1", "10000 zeta 1"}));
  Module.LocationOrderBy = QStringLiteral("LOCATION_ID");
  EXPECT_EQ(rows(Manager.GetInstitutionLocations(1)),
            (QStringList{"10000 zeta 1", "10001 Alpha Room 1", "20000 Beta 1"}));
}

TEST_F(LocationManagerTest, MatchFindsALocationByIdAndRefusesOtherItems)
{
  location(10000, "Main", 1);
  location(10001, "Desk", 1);
  const IListPtr list = Manager.GetAllLocations();
  // A search without a hit gives the end iterator, so the result must be compared with the end
  // before its item is used.
  const IIteratorPtr found = StdAlgorithms::FindIf(list->BeginIterator(), list->EndIterator(),
                                                   std::make_shared<TLocationMatch>(10001));
  ASSERT_FALSE(found->Equals(list->EndIterator()));
  EXPECT_EQ(ItemAs<ILocation>(found)->GetName(), "Desk");
  const IIteratorPtr missing =
      StdAlgorithms::FindIf(list->BeginIterator(), list->EndIterator(), std::make_shared<TLocationMatch>(3));
  EXPECT_TRUE(missing->Equals(list->EndIterator()));
  // An item that is no location, here a list, raises a cast error and is not just reported as no
  // match.
  TLocationMatch match(1);
  EXPECT_THROW(match.Execute(TStdTypedListFactory::CreateList<ILocation>()), EIntfCastError);
}

TEST_F(LocationManagerTest, NextMainIdFollowsTheLargestOfAllInstitutions)
{
  EXPECT_EQ(nextMain(), 10000);
  location(10000, "One", 1);
  location(30000, "Three", 2);
  location(30005, "Three Desk", 2);
  // The largest id is 30005, in block 30000, so the next main id is 40000. The unused block 20000
  // is not filled, and the ids of institution 2 count as well.
  EXPECT_EQ(nextMain(), 40000);
}

TEST_F(LocationManagerTest, NextSublocationIdFillsTheBlockAndNeverLeavesIt)
{
  location(120000, "Block");
  EXPECT_EQ(nextSub(120000), 120001);
  location(120001, "A");
  location(120005, "E");
  // While the end of the block is free, the next id is the largest plus one: 120005 gives 120006,
  // and the gap from 120002 to 120004 stays.
  EXPECT_EQ(nextSub(120000), 120006);

  // The block's last id taken: the lowest free id after a taken one.
  exec("delete from LOCATION where LOCATION_ID = 120005");
  location(120002, "B");
  location(129999, "Last");
  // With 129999 taken, the search turns to gaps: 120000 to 120002 are taken, so 120003 is the
  // first free id.
  EXPECT_EQ(nextSub(120000), 120003);
  exec("delete from LOCATION where LOCATION_ID in (120001, 120002)");
  // The main location counts as a taken id too, so the gap right after it is found.
  EXPECT_EQ(nextSub(120000), 120001);

  // A full block gives no id, whether or not the next library exists.
  exec("delete from LOCATION where LOCATION_ID >= 120000");
  {
    TOracleQuery insert;
    insert.SetSession(Module.MainSession);
    insert.SQL().Add(
        QStringLiteral("insert into LOCATION (LOCATION_ID, NAME, INSTITUTION_ID) values (:Id, 'x', 1)"));
    // One statement with a bound id serves all the inserts; only the variable changes from one to
    // the next.
    insert.DeclareVariable(QStringLiteral("Id"), otInteger);
    // Fills all 10000 ids of the block, from the main location 120000 to 129999.
    for (int id = 120000; id < 130000; ++id) {
      insert.SetVariable(QStringLiteral("Id"), id);
      insert.Execute();
    }
  }
  // The result is -1 and not 130000, which would be a main location outside this block.
  EXPECT_EQ(nextSub(120000), -1);
  location(130000, "Next Library");
  EXPECT_EQ(nextSub(120000), -1);
}

} // namespace
