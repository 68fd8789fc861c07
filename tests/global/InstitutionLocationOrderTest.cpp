/*
 * Checks how the location manager loads, reorders and saves its lists, against a small database
 * built for each test. The fixture puts its own data module into the global MainDM, with
 * institution 1 as the current one, and fills the database before the session logs on. A load
 * fills the manager, MoveItem changes positions in memory, and two separate saves write them:
 * SaveLocationOrder to LOCATION and SaveInstitutionOrder to INSTITUTION_LOCATION.
 */
#include "global/InstitutionLocationManager.h"

#include "core/MainDataModule.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "tests/support/db/FaultSweep.h"
#include "tests/support/db/TestDatabase.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace {

using testsupport::Scripted;

// Institution 1 (the current one) with two libraries and a sublocation, institution 2 with one
// library; the stored per-institution orders run against the names.
class InstitutionLocationOrderTest : public testing::Test {
protected:
  // The managers are created without a session or institution as argument, so MainDM and the
  // current institution must be set before a test makes one.
  InstitutionLocationOrderTest()
  {
    MainDM = &Module;
    Module.InstitutionId = 1;
    Scripted().ClearRequests();
    reconnect();
  }
  // Logs off while the test database still exists, since the members are destroyed after this
  // body. Clearing MainDM keeps the global from pointing at the destroyed Module.
  ~InstitutionLocationOrderTest() override
  {
    if (Module.MainSession->Connected())
      Module.MainSession->LogOff();
    Scripted().EndTest();
    MainDM = nullptr;
  }

  void reconnect()
  {
    // The session has to leave the old database before the assignment below destroys it.
    if (Module.MainSession->Connected())
      Module.MainSession->LogOff();
    Database = std::make_unique<testsupport::TTestDatabase>();
    Database->Execute({
        "insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_NAME) values (1, 'North')",
        "insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_NAME) values (2, 'South')",
        "insert into LOCATION (LOCATION_ID, NAME, INSTITUTION_ID, LOCATION_ORDER) values (10000, 'central', "
        "1, 3)",
        "insert into LOCATION (LOCATION_ID, NAME, INSTITUTION_ID, LOCATION_ORDER) values (10001, 'Attic', 1, "
        "1)",
        "insert into LOCATION (LOCATION_ID, NAME, INSTITUTION_ID, LOCATION_ORDER) values (20000, 'Branch', "
        "1, 2)",
        "insert into LOCATION (LOCATION_ID, NAME, INSTITUTION_ID, LOCATION_ORDER) values (30000, 'Depot', 2, "
        "7)",
    });
    Database->LogOn(*Module.MainSession);
  }

  // "id name order institution" of every entry, in list order.
  static QStringList entries(const TInstitutionLocationManager &manager)
  {
    QStringList result;
    for (int i = 0; i < manager.Count(); ++i) {
      const TInstitutionLocation *e = manager.GetItem(i);
      result << QStringLiteral("%1 %2 %3 %4")
                    .arg(e->LocationId)
                    .arg(e->Name)
                    .arg(e->Order)
                    .arg(e->InstitutionId);
    }
    return result;
  }

  TMainDM Module;
  std::unique_ptr<testsupport::TTestDatabase> Database;
};

TEST_F(InstitutionLocationOrderTest, EachLoadListsItsOrder)
{
  TInstitutionLocationManager manager;
  manager.LoadAll();
  // Compared byte by byte, the lower-case "central" would come after "Depot"; upper-cased it
  // stands third.
  EXPECT_EQ(entries(manager),
            QStringList({"10001 Attic 1 1", "20000 Branch 2 1", "10000 central 3 1", "30000 Depot 7 2"}))
      << "no global order stored: every location by upper-cased name";

  // Each load replaces the list that the previous one left in the same manager.
  manager.LoadInstitutionLocations();
  EXPECT_EQ(entries(manager), QStringList({"10001 Attic 1 1", "20000 Branch 2 1", "10000 central 3 1"}));
  manager.LoadMainLocations();
  EXPECT_EQ(entries(manager), QStringList({"20000 Branch 2 1", "10000 central 3 1"})) << "no sublocation";

  // The two rows cross the institutions: central goes under 2 with order 5, Depot under 1 with
  // order 4. The load must take institution and order from these rows, and leave out Attic and
  // Branch, which have none.
  Database->Execute({"insert into INSTITUTION_LOCATION (INSTITUTION_ID, LOCATION_ID, LOCATION_ORDER) values "
                     "(2, 10000, 5)",
                     "insert into INSTITUTION_LOCATION (INSTITUTION_ID, LOCATION_ID, LOCATION_ORDER) values "
                     "(1, 30000, 4)"});
  manager.LoadAll();
  EXPECT_EQ(entries(manager), QStringList({"30000 Depot 4 1", "10000 central 5 2"}))
      << "the stored global order";

  EXPECT_EQ(manager.FindByLocationId(10000), manager.GetItem(1));
  // Attic is stored in LOCATION but is not in the loaded list, and the search covers the list
  // alone.
  EXPECT_EQ(manager.FindByLocationId(10001), nullptr);
  // The old content must be replaced, not added to. Names and objects are parallel, one pair for
  // each entry.
  QStringList names = {"stale"};
  QList<TInstitutionLocation *> objects;
  manager.FillStrings(names, objects);
  EXPECT_EQ(names, QStringList({"Depot", "central"}));
  EXPECT_EQ(objects, QList<TInstitutionLocation *>({manager.GetItem(0), manager.GetItem(1)}));
}

TEST_F(InstitutionLocationOrderTest, SavingTheLocationOrderWritesOnlyTheCurrentInstitutionsRows)
{
  TInstitutionLocationManager manager;
  manager.LoadAll();
  // Reverses the list by taking the last entry each time and putting it at 0, 1, 2 and 3: Attic
  // Branch central Depot becomes Depot Attic Branch central, then Depot central Attic Branch, and
  // ends as Depot central Branch Attic.
  for (int i = manager.Count() - 1; i >= 0; --i)
    manager.MoveItem(manager.GetItem(manager.Count() - 1), manager.Count() - 1 - i);
  ASSERT_EQ(manager.GetItem(0)->LocationId, 30000);
  ASSERT_TRUE(manager.SaveLocationOrder());
  // Orders are positions counted from 0, and skipped entries still count: Depot holds 0 without
  // being written, so central gets 1, Branch 2 and Attic 3.
  EXPECT_EQ(Database->Rows("select LOCATION_ID, LOCATION_ORDER from LOCATION order by LOCATION_ID"),
            QStringList({"10000|1", "10001|3", "20000|2", "30000|7"}))
      << "South's Depot keeps its order although its entry was saved as the first";
  EXPECT_TRUE(Scripted().Messages().isEmpty());

  // The global order covers both institutions, so here Depot does get its position 0.
  ASSERT_TRUE(manager.SaveInstitutionOrder());
  EXPECT_EQ(
      Database->Rows("select INSTITUTION_ID, LOCATION_ID, LOCATION_ORDER from INSTITUTION_LOCATION order by "
                     "LOCATION_ORDER"),
      QStringList({"2|30000|0", "1|10000|1", "1|20000|2", "1|10001|3"}));
}

TEST_F(InstitutionLocationOrderTest, AFailedSaveWritesNothingAndSaysSo)
{
  for (const bool institutionOrder : {false, true}) {
    SCOPED_TRACE(institutionOrder ? "global order" : "location order");
    testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
      reconnect();
      TInstitutionLocationManager manager;
      manager.LoadInstitutionLocations();
      // central moves from 2 to 0, giving central, Attic, Branch. The second call moves Branch to
      // the place it already has.
      manager.MoveItem(manager.GetItem(2), 0);
      manager.MoveItem(manager.GetItem(2), 2);
      bool saved = false;
      testsupport::SaveUnderFault(
          point, Database->Path(),
          [&] { saved = institutionOrder ? manager.SaveInstitutionOrder() : manager.SaveLocationOrder(); },
          {"The database was not updated"});
      // Just the pass with Number 0, which has no fault, may return true.
      EXPECT_EQ(saved, point.Number == 0);
      Scripted().ClearRequests();
    });
  }
}

} // namespace
