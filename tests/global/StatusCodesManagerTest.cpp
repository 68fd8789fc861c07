/*
 * Checks a manager that holds one institution's item statuses and answers them by position in name
 * or code order, by id and by code, and the saving of a single status record. The fixture connects
 * as administrator to the demo data and adds institution 2, whose statuses are mostly written
 * before the manager is made. Saves are checked by reading ITEM_STATUS back, and once more under a
 * sweep of database faults.
 */
#include "global/StatusCodesManager.h"
#include "core/MainDataModule.h"
#include "platform/oracle/Session.h"
#include "tests/global/GlobalDialogTest.h"
#include "tests/support/db/FaultSweep.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

namespace {

using testsupport::Scripted;

// The status manager of the demo institution (1) and a second institution (2) whose statuses each
// test gives.
class StatusCodesManagerTest : public TGlobalDialogTest {
protected:
  void SetUp() override
  {
    connectAdmin();
    exec("insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_SYMBOL, INSTITUTION_NAME, HIDDEN) values (2, "
         "'TWO', 'Second', 0)");
  }

  void status(int id, int code, const QString &name, int institutionId)
  {
    exec(QStringLiteral(
             "insert into ITEM_STATUS (ITEM_STATUS_ID, STATUS_CODE, NAME, INSTITUTION_ID) values (%1, "
             "%2, '%3', %4)")
             .arg(id)
             .arg(code)
             .arg(name)
             .arg(institutionId));
  }

  // Count bounds both orders, so an index below it needs no null check; an entry reads like "2100
  // Beta".
  static QStringList codes(const TStatusCodesManager &manager, bool byCode)
  {
    QStringList result;
    for (int i = 0; i < manager.Count(); ++i) {
      const TStatusCodeRecord *s = byCode ? manager.GetStatusByCodeOrder(i) : manager.GetStatus(i);
      result << QStringLiteral("%1 %2").arg(s->StatusCode).arg(s->Name);
    }
    return result;
  }
};

TEST_F(StatusCodesManagerTest, StatusesComeInNameOrderAndInCodeOrder)
{
  // Names and codes are given so that the two orders differ: by name 4715, 2100, 3700, by code
  // 2100, 3700, 4715.
  status(201, 4715, "Alpha", 2);
  status(202, 2100, "Beta", 2);
  status(203, 3700, "Gamma", 2);
  exec("update ITEM_STATUS set NEXT_STATUS_ID = 201, SUPPRESS_WARNING = 0, MASKED = 1 where ITEM_STATUS_ID = "
       "203");
  TStatusCodesManager manager(2);
  ASSERT_EQ(manager.Count(), 3);
  EXPECT_EQ(codes(manager, false), QStringList({"4715 Alpha", "2100 Beta", "3700 Gamma"}));
  EXPECT_EQ(codes(manager, true), QStringList({"2100 Beta", "3700 Gamma", "4715 Alpha"}));
  // An index outside the list, one past the end or negative, answers null.
  EXPECT_EQ(manager.GetStatus(3), nullptr);
  EXPECT_EQ(manager.GetStatusByCodeOrder(-1), nullptr);
  ASSERT_NE(manager.FindById(203), nullptr);
  const TStatusCodeRecord &gamma = *manager.FindById(203);
  EXPECT_EQ(gamma.NextStatusId, 201);
  EXPECT_FALSE(gamma.SuppressWarning.Ticked());
  EXPECT_TRUE(gamma.Masked.Ticked());
  EXPECT_EQ(manager.FindById(202)->NextStatusId, -1);
  EXPECT_EQ(manager.FindByCode(2100, 2), manager.FindById(202));
  EXPECT_EQ(manager.FindByCode(2100, 1), nullptr);
  EXPECT_EQ(manager.FindById(101), nullptr) << "another institution's status";
  QStringList names;
  QVariantList ids;
  manager.FillStrings(names, ids);
  EXPECT_EQ(names, QStringList({"Alpha", "Beta", "Gamma"}));
  EXPECT_EQ(ids, QVariantList({201, 202, 203}));

  TStatusCodesManager none(3);
  EXPECT_EQ(none.Count(), 0);
  EXPECT_EQ(none.GetStatus(0), nullptr);
  // Both lists come in filled, names with this entry and ids with the three from above, so the
  // checks show that FillStrings empties them even when there is nothing to add.
  names = QStringList({"stale"});
  none.FillStrings(names, ids);
  EXPECT_TRUE(names.isEmpty());
  EXPECT_TRUE(ids.isEmpty());
}

TEST_F(StatusCodesManagerTest, IsUniqueCountsOtherStatusesWithTheNameOrCode)
{
  status(201, 4715, "Lost", 2);
  status(202, 2100, "Missing", 2);
  TStatusCodesManager manager(2);
  // This refers to the record the manager holds, so the edits below change the manager's own data.
  // The record's own name and code must not count against it: Missing with 2101 is unique although
  // this very record carries both, while Lost or 4715 meets status 201.
  TStatusCodeRecord &edited = *manager.FindById(202);
  edited.Name = "lost";
  EXPECT_TRUE(manager.IsUnique(edited.Name, edited.StatusCode)) << "names differ by case";
  edited.Name = "Lost";
  EXPECT_FALSE(manager.IsUnique(edited.Name, edited.StatusCode));
  edited.Name = "Missing";
  edited.StatusCode = 4715;
  EXPECT_FALSE(manager.IsUnique(edited.Name, edited.StatusCode));
  edited.StatusCode = 2101;
  EXPECT_TRUE(manager.IsUnique(edited.Name, edited.StatusCode));
}

TEST_F(StatusCodesManagerTest, AddNewAppendsAFreshStatusWithoutCountingIt)
{
  status(201, 4715, "Lost", 2);
  TStatusCodesManager manager(2);
  const int first = manager.AddNew();
  const int second = manager.AddNew();
  EXPECT_NE(first, second);
  EXPECT_NE(first, 201);
  // The added records are reached by id; Count stays at the one loaded status, and position 1 in
  // code order answers null below.
  EXPECT_EQ(manager.Count(), 1);
  ASSERT_NE(manager.FindById(second), nullptr);
  const TStatusCodeRecord &added = *manager.FindById(second);
  EXPECT_EQ(added.StatusCode, -1);
  EXPECT_EQ(added.Name, "");
  // The eight permissions add up to 8 when each is stored as 1, so a new status starts with all of
  // them allowed.
  EXPECT_EQ(added.HoldAllowed.Stored() + added.RecallAllowed.Stored() + added.LoanAllowed.Stored() +
                added.PageAllowed.Stored() + added.RenewalAllowed.Stored() + added.ASRAllowed.Stored() +
                added.CheckinAllowed.Stored() + added.CheckoutAllowed.Stored(),
            8);
  EXPECT_TRUE(added.SuppressWarning.Ticked());
  EXPECT_FALSE(added.Masked.Ticked());
  EXPECT_FALSE(added.Unserviceable.Ticked());
  EXPECT_EQ(added.InstitutionId, -1);
  EXPECT_EQ(added.NextStatusId, -1);
  EXPECT_EQ(manager.GetStatusByCodeOrder(1), nullptr);
}

TEST_F(StatusCodesManagerTest, SavingWritesForTheCurrentInstitutionWithNoNextStatusAsNull)
{
  // AddNew leaves the record's InstitutionId at -1; the 2 in the saved row comes from the main
  // module's current institution.
  MainDM->InstitutionId = 2;
  TStatusCodesManager manager(2);
  const int id = manager.AddNew();
  TStatusCodeRecord &added = *manager.FindById(id);
  added.StatusCode = 4700;
  added.Name = "Lost";
  added.LoanAllowed = TStoredFlag(0);
  added.AgeThreshold = 12;
  added.AgeThresholdPeriod = 2;
  added.Unserviceable = TStoredFlag(1);
  EXPECT_TRUE(added.SaveToDb(MainDM->UserId));
  const QString columns = QStringLiteral("select STATUS_CODE, NAME, LOAN_ALLOWED, HOLD_ALLOWED, "
                                         "AGE_THRESHOLD, AGE_THRESHOLD_PERIOD, SUPPRESS_WARNING, "
                                         "UNSERVICEABLE, NEXT_STATUS_ID, INSTITUTION_ID, MODIFIED_BY from "
                                         "ITEM_STATUS where ITEM_STATUS_ID = %1");
  EXPECT_EQ(Rows(columns.arg(id)), QStringList({"4700|Lost|0|1|12|2|1|1|NULL|2|1"}));
  EXPECT_FALSE(MainDM->MainSession->InTransaction());

  added.Name = "Lost and found";
  added.NextStatusId = 201;
  // Status 201 is written before the save that names it as the next one. The second save changes
  // the same row: the count of 2 is this status and Found.
  status(201, 2100, "Found", 2);
  EXPECT_TRUE(added.SaveToDb(MainDM->UserId));
  EXPECT_EQ(Rows(columns.arg(id)), QStringList({"4700|Lost and found|0|1|12|2|1|1|201|2|1"}));
  EXPECT_EQ(Rows("select count(*) from ITEM_STATUS where INSTITUTION_ID = 2"), QStringList({"2"}));
}

TEST_F(StatusCodesManagerTest, CommonStatusesAreThoseWhoseCodeEveryInstitutionHas)
{
  status(201, 4700, "Lost", 2);
  status(202, 2101, "Claims returned", 1);
  status(203, 4700, "Lost", 1);
  TStatusCodesManager manager(1);
  ASSERT_NE(manager.FindByCode(2101, 1), nullptr);
  // The institutions are 1 and 2: code 4700 is in both and stays, 2101 is only in 1 and goes. The
  // new list replaces the loaded one, and 4700 is listed once although two rows have it.
  manager.LoadCommonStatuses();
  EXPECT_EQ(codes(manager, true), QStringList({"4700 Lost"}));
  EXPECT_EQ(manager.FindByCode(2101, 1), nullptr);
  EXPECT_EQ(manager.FindById(101), nullptr) << "the demo's statuses are the first institution's only";
}

TEST_F(StatusCodesManagerTest, AFailedSaveIsRolledBackAndTold)
{
  // The sweep calls the body with one fault point at a time; point.Number 0 is the run in which
  // the save must succeed. Each run starts on a fresh database, since a successful one renames
  // status 103.
  testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
    reconnectToFreshDatabase();
    TStatusCodesManager manager(1);
    TStatusCodeRecord &status = *manager.FindById(103);
    status.Name = "On the way";
    bool saved = false;
    testsupport::SaveUnderFault(point, FPath, [&] { saved = status.SaveToDb(MainDM->UserId); });
    EXPECT_EQ(saved, point.Number == 0);
    if (point.Number) {
      EXPECT_EQ(Scripted().Messages(), QStringList({"Database was not updated"}));
    }
    Scripted().ClearRequests();
  });
}

} // namespace
