/*
 * Checks how a location record is loaded and how its save is spread over LOCATION, LOCATION_VALUES
 * and, in the Wyn edition, WYN.WYN_LOCATION. A save of a library (10000 or 20000) passes part of
 * its values on to its sublocations, while a save of a sublocation stays with its own rows.
 * SaveToDb does not commit, so its caller has to commit, or roll back after an exception. Rows are
 * compared as text with NULL spelt out, and the session clock is fixed so that a stamped date can
 * be compared exactly.
 */
#include "global/LocationValues.h"
#include "core/MainDataModule.h"
#include "platform/oracle/Session.h"
#include "tests/global/GlobalDialogTest.h"
#include "tests/support/db/FaultSweep.h"

#include <memory>

namespace {

const QDateTime clock(QDate(2026, 3, 4), QTime(9, 15));
// The same moment as clock, written the way Rows returns a date, so the two have to be changed
// together.
const QString clockText = QStringLiteral("2026-03-04 09:15:00");

// The demo's locations: the Central Library (10000) with its sublocations 10001 and 10002, and the
// North Branch (20000) with 20001.
class LocationValuesTest : public TGlobalDialogTest {
protected:
  // The schema files are handed to the base fixture, which lets a derived fixture run on an
  // extended database with the same set-up and helpers.
  explicit LocationValuesTest(const QStringList &schemaFiles = {}) : TGlobalDialogTest(schemaFiles) {}

  void SetUp() override
  {
    // The clock belongs to the session, so the connection has to exist before it can be set.
    connectAdmin();
    MainDM->MainSession->SetClock([] { return clock; });
  }

  // Loads, lets `change` set values, saves and commits.
  void save(int locationId, const std::function<void(TLocationValuesRecord &)> &change)
  {
    TLocationValuesRecord record(locationId);
    // Runs between load and save, so a callback can also check the values as they were loaded.
    change(record);
    record.SaveToDb(MainDM->UserId);
    MainDM->MainSession->Commit();
  }

  QStringList values(const QString &columns, const QString &where = QStringLiteral("1 = 1")) const
  {
    // LOCATION_ID is put in front of the requested columns, so each expected row starts with its
    // id. The condition is inserted as it stands and has to be complete SQL.
    return Rows(QStringLiteral("select LOCATION_ID, %1 from LOCATION_VALUES where %2 order by LOCATION_ID")
                    .arg(columns, where));
  }
  QStringList locations(const QString &columns) const
  {
    return Rows(QStringLiteral("select LOCATION_ID, %1 from LOCATION order by LOCATION_ID").arg(columns));
  }
};

TEST_F(LocationValuesTest, ASublocationSaveWritesItsOwnTwoRowsOnly)
{
  // Whole rows are kept, not chosen columns, so a stray write to any column of another location is
  // noticed.
  const QStringList othersBefore = Rows("select * from LOCATION_VALUES where LOCATION_ID <> 10001");
  const QStringList locationsBefore = Rows("select * from LOCATION where LOCATION_ID <> 10001");
  save(10001, [](TLocationValuesRecord &r) {
    r.Name = "Reference";
    r.ProcessDeniedLoan = TStoredFlag(1);
    r.AcceptFloatingItemsMax = 9;
    r.DefaultLoanPeriod = 21;
    r.ASRStatus = 1;
    r.PACCode = 2;
  });
  EXPECT_EQ(Rows("select * from LOCATION_VALUES where LOCATION_ID <> 10001"), othersBefore);
  EXPECT_EQ(Rows("select * from LOCATION where LOCATION_ID <> 10001"), locationsBefore);
  // The last field is the user id given to SaveToDb. The name, the denied loan flag and the
  // floating maximum are checked separately because they are stored in LOCATION.
  EXPECT_EQ(values("DEFAULT_LOAN_PERIOD, ASR_STATUS, PAC_CODE, USER_ID", "LOCATION_ID = 10001"),
            QStringList({"10001|21|1|2|1"}));
  EXPECT_EQ(
      Rows("select NAME, PROCESS_DENIED_LOAN, ACCEPT_FLOATING_ITEMS_MAX from LOCATION where LOCATION_ID = "
           "10001"),
      QStringList({"Reference|1|9"}));
}

TEST_F(LocationValuesTest, ALibrarySavePassesItsBlockWideValuesToItsBlock)
{
  exec("insert into CALENDAR (CALENDAR_ID, NAME, INSTITUTION_ID) values (7, 'Evenings', 1)");
  // Sublocation 10001 gets values of its own that differ from those the library will save, so an
  // overwritten one would show.
  exec("update LOCATION_VALUES set PAGING_LOCATION = 0, WORKSTATION_PREFIX = 'REF', CALENDAR_ID = 7, "
       "ABBREVIATED_NAME = 'RR' where LOCATION_ID = 10001");
  // Both rows start with 5 and 2. That of 10001 lies in the saved block and must be replaced, that
  // of 20000 lies in another block and must stay.
  exec("update LOCATION set ACCEPT_FLOATING_ITEMS_MAX = 5, ALLOW_FLOATING_ITEMS_MIN = 2 where LOCATION_ID in "
       "(10001, 20000)");
  save(10000, [](TLocationValuesRecord &r) {
    r.DefaultLoanPeriod = 14;
    r.ReceiptHeader = "Central";
    r.DefaultStatus = 101;
    r.ProcessDeniedLoan = TStoredFlag(1);
    // The none value -1 is stored differently in the two thresholds: the maximum is written as -1,
    // the minimum as NULL.
    r.AcceptFloatingItemsMax = -1;
    r.AllowFloatingItemsMin = -1;
    r.DefaultBarcodeType = 2;
    r.Hidden = TStoredFlag(1);
    r.PagingLocation = 1;
    r.WorkstationPrefix = "CEN";
  });
  // The loan period 14, the header and status 101 reach 10001 and 10002. The paging flag and the
  // prefix CEN stay with the library, so 10001 keeps 0 and REF together with its calendar 7 and
  // its abbreviated name.
  EXPECT_EQ(
      values("DEFAULT_LOAN_PERIOD, RECEIPT_HEADER, DEFAULT_STATUS, PAGING_LOCATION, WORKSTATION_PREFIX, "
             "CALENDAR_ID, ABBREVIATED_NAME"),
      QStringList({"10000|14|Central|101|1|CEN|NULL|NULL", "10001|14|Central|101|0|REF|7|RR",
                   "10002|14|Central|101|1|NULL|NULL|NULL", "20000|0|NULL|NULL|1|NULL|NULL|NULL",
                   "20001|0|NULL|NULL|1|NULL|NULL|NULL"}));
  // Only the library itself becomes hidden. The denied loan flag, both thresholds and barcode type
  // 2 go to the whole block, so 10001 loses its 5 and 2.
  EXPECT_EQ(locations("HIDDEN, PROCESS_DENIED_LOAN, ACCEPT_FLOATING_ITEMS_MAX, ALLOW_FLOATING_ITEMS_MIN, "
                      "DEFAULT_BARCODE_TYPE"),
            QStringList({"10000|1|1|-1|NULL|2", "10001|0|1|-1|NULL|2", "10002|0|1|-1|NULL|2",
                         "20000|0|0|5|2|0", "20001|0|0|-1|NULL|0"}));
}

TEST_F(LocationValuesTest, TheActiveDateIsStampedClearedOrKeptByTheASRStatus)
{
  // Every row starts with the same old date, which tells a kept date from a stamped one.
  exec("update LOCATION_VALUES set ASR_ACTIVE_DATE = to_date('2020-01-01', 'YYYY-MM-DD')");
  const QString kept = QStringLiteral("2020-01-01 00:00:00");
  const QString where = QStringLiteral("LOCATION_ID < 20000 or LOCATION_ID = 20001");
  save(10001, [](TLocationValuesRecord &r) { r.ASRStatus = 1; });
  EXPECT_EQ(values("ASR_ACTIVE_DATE", where),
            QStringList({"10000|" + kept, "10001|" + clockText, "10002|" + kept, "20001|" + kept}));
  // Saving the library stamps its whole block. The clock stands still, so 10001 shows the same
  // time whether it is stamped again or kept.
  save(10000, [](TLocationValuesRecord &r) { r.ASRStatus = 1; });
  EXPECT_EQ(values("ASR_ACTIVE_DATE", where),
            QStringList({"10000|" + clockText, "10001|" + clockText, "10002|" + clockText, "20001|" + kept}));
  // Status 2 neither stamps nor clears the date, and it is passed on to 20001, whose status is
  // read further down.
  save(20000, [](TLocationValuesRecord &r) { r.ASRStatus = 2; });
  EXPECT_EQ(values("ASR_ACTIVE_DATE", "LOCATION_ID >= 20000"),
            QStringList({"20000|" + kept, "20001|" + kept}));
  // Status 0 clears the date in the whole block. Location 20001 belongs to the other library and
  // keeps its status 2 and its date.
  save(10000, [](TLocationValuesRecord &r) { r.ASRStatus = 0; });
  EXPECT_EQ(values("ASR_STATUS, ASR_ACTIVE_DATE", where),
            QStringList({"10000|0|NULL", "10001|0|NULL", "10002|0|NULL", "20001|2|" + kept}));

  TLocationValuesManager manager;
  EXPECT_FALSE(manager.GetLocationValues(20001)->GetASRActive()) << "a status other than 1 is not active";
  save(20001, [](TLocationValuesRecord &r) { r.ASRStatus = 1; });
  // This manager has already read 20001 with status 2, so it must not go on giving out that
  // earlier answer after the save.
  const ILocationValuesPtr active = manager.GetLocationValues(20001);
  EXPECT_TRUE(active->GetASRActive());
  EXPECT_EQ(active->GetASRActiveDate(), clock);
  // A NULL date is returned as a null QDateTime.
  EXPECT_TRUE(manager.GetLocationValues(10000)->GetASRActiveDate().isNull());
  exec("delete from LOCATION_VALUES where LOCATION_ID = 20001");
  // A location without a values row gives a null pointer, so a caller has to test the result
  // before using it.
  EXPECT_EQ(manager.GetLocationValues(20001), nullptr);
}

TEST_F(LocationValuesTest, ValuesAreReadAndWrittenWithTheirNoneValuesAsNull)
{
  exec("insert into ASR_PRINTER (PRINTER_ID, NAME, DESTINATION) values (5, 'Desk', 'lp5')");
  exec("insert into CALENDAR (CALENDAR_ID, NAME, INSTITUTION_ID) values (6, 'Summer', 1)");
  exec("insert into PAC_CODE (PAC_CODE_ID, DESCRIPTION) values (3, 'Archive')");
  exec("update LOCATION_VALUES set PAC_CODE = 3, CHECKIN_STATUS = 102, ASR_PRINTER = 5, CALENDAR_ID = 6, "
       "UNFILTERED = 1, NEXT_RECEIPT_NUMBER = 'R100' where LOCATION_ID = 10002");
  TLocationValuesRecord record(10002);
  EXPECT_EQ(record.Name, "Children's Corner");
  EXPECT_EQ(record.PACCode, 3);
  EXPECT_EQ(record.CheckinStatus, 102);
  // The none value depends on the field: 0 for the two statuses, -1 for the PAC code, the printer,
  // the calendars, the request group and the floating minimum.
  EXPECT_EQ(record.DefaultStatus, 0);
  EXPECT_EQ(record.ASRPrinter, 5);
  EXPECT_EQ(record.ASRCalendar, -1);
  EXPECT_EQ(record.CalendarId, 6);
  EXPECT_EQ(record.DefaultRequestGroupId, -1);
  EXPECT_TRUE(record.Unfiltered.Ticked());
  EXPECT_EQ(record.NextReceiptNumber, "R100");
  EXPECT_EQ(record.AllowFloatingItemsMin, -1);
  EXPECT_FALSE(record.InstitutionHidden);
  // Each of the four fields gets its own none value, and each has to reach the database as NULL,
  // not as 0 or -1.
  record.PACCode = -1;
  record.CheckinStatus = 0;
  record.ASRPrinter = -1;
  record.CalendarId = -1;
  // Twenty letters are given and the row ends up with the first fifteen, A to O.
  record.WorkstationPrefix = "ABCDEFGHIJKLMNOPQRST";
  record.SaveToDb(MainDM->UserId);
  MainDM->MainSession->Commit();
  // The unfiltered flag and the next receipt number were not changed after loading, so the save
  // has to write them back as they were.
  EXPECT_EQ(values("PAC_CODE, CHECKIN_STATUS, ASR_PRINTER, CALENDAR_ID, UNFILTERED, NEXT_RECEIPT_NUMBER, "
                   "WORKSTATION_PREFIX",
                   "LOCATION_ID = 10002"),
            QStringList({"10002|NULL|NULL|NULL|NULL|1|R100|ABCDEFGHIJKLMNO"}));
}

TEST_F(LocationValuesTest, ANewLocationIsInsertedForTheCurrentInstitution)
{
  // The caller owns the record that CreateEmpty returns.
  std::unique_ptr<TLocationValuesRecord> record(TLocationValuesRecord::CreateEmpty());
  EXPECT_EQ(record->AcceptFloatingItemsMax, -1);
  EXPECT_EQ(record->AllowFloatingItemsMin, -1);
  EXPECT_EQ(record->UseCheckinDate, 1);
  EXPECT_EQ(record->PACCode, -1);
  EXPECT_EQ(record->DefaultReserveEndDate, record->DefaultReserveStartDate.addDays(1));
  // An empty record has no row behind it, so the caller chooses the id before saving.
  record->LocationId = 20002;
  record->Name = "Annex";
  record->PagingLocation = 1;
  record->SaveToDb(MainDM->UserId);
  MainDM->MainSession->Commit();
  // The institution is the current one, 1, and the order number is the same as the new id, 20002.
  EXPECT_EQ(
      Rows("select INSTITUTION_ID, LOCATION_ORDER, NAME, ACCEPT_FLOATING_ITEMS_MAX, ALLOW_FLOATING_ITEMS_MIN "
           "from LOCATION where LOCATION_ID = 20002"),
      QStringList({"1|20002|Annex|-1|NULL"}));
  EXPECT_EQ(values("PAGING_LOCATION, USE_CHECKIN_DATE, PAC_CODE, ASR_STATUS, ASR_ACTIVE_DATE",
                   "LOCATION_ID = 20002"),
            QStringList({"20002|1|1|NULL|0|NULL"}));
}

// The same on a database of the Wyn edition.
class WynLocationValuesTest : public LocationValuesTest {
protected:
  // Adds the Wyn tables through an extra schema file; the set-up and the helpers are inherited.
  WynLocationValuesTest() : LocationValuesTest({QStringLiteral("tests/global/schema/wyn-database.sql")}) {}
};

TEST_F(WynLocationValuesTest, ALibraryKeepsItsWynFlagsAndItsSublocationsNeverWriteThem)
{
  // Gives the library values that a save writing defaults would destroy, above all the priority 3.
  exec("update WYN.WYN_LOCATION set ACTIVE = 0, DISTRIBUTION_PRIORITY = 3 where LOCATION_ID = 10000");
  exec("insert into WYN.WYN_LOCATION (LOCATION_ID, ACTIVE, IS_PARTICIPANT, DISTRIBUTION_PRIORITY) values "
       "(10001, "
       "1, 1, 8)");
  {
    TLocationValuesRecord library(10000);
    // WynBlocked is the reverse of the ACTIVE column, so the stored 0 is read as true.
    EXPECT_TRUE(library.WynBlocked);
    EXPECT_TRUE(library.WynParticipant);
  }
  // Saving without any change must leave the Wyn row at 0, 1 and 3.
  save(10000, [](TLocationValuesRecord &) {});
  save(10001, [](TLocationValuesRecord &r) {
    // A sublocation reads its Wyn flag, but the change to false made here must not be written: its
    // row is still 1, 1 and 8 afterwards.
    EXPECT_TRUE(r.WynParticipant);
    r.WynParticipant = false;
  });
  EXPECT_EQ(
      Rows("select LOCATION_ID, ACTIVE, IS_PARTICIPANT, DISTRIBUTION_PRIORITY from WYN.WYN_LOCATION order by "
           "LOCATION_ID"),
      QStringList({"10000|0|1|3", "10001|1|1|8", "20000|1|0|20000"}));
  save(20000, [](TLocationValuesRecord &r) {
    r.WynBlocked = true;
    r.WynParticipant = true;
  });
  EXPECT_EQ(Rows("select ACTIVE, IS_PARTICIPANT from WYN.WYN_LOCATION where LOCATION_ID = 20000"),
            QStringList({"0|1"}));
}

// Without a LOCATION_VALUES row only the values take their defaults: the floating thresholds and
// barcode type of LOCATION and the Wyn flags are read as stored, and a save keeps them.
TEST_F(WynLocationValuesTest, AMissingValuesRowGivesDefaultsForTheValuesOnly)
{
  // The LOCATION rows stay, so both locations still exist and only their values are missing.
  exec("delete from LOCATION_VALUES where LOCATION_ID in (20000, 20001)");
  exec("update LOCATION set ACCEPT_FLOATING_ITEMS_MAX = 5, ALLOW_FLOATING_ITEMS_MIN = 2, "
       "DEFAULT_BARCODE_TYPE = 1 "
       "where LOCATION_ID = 20000");
  exec("update WYN.WYN_LOCATION set ACTIVE = 0, IS_PARTICIPANT = 1 where LOCATION_ID = 20000");
  save(20000, [](TLocationValuesRecord &r) {
    EXPECT_EQ(r.PagingLocation, 1);
    EXPECT_EQ(r.PickupLocation, 0);
    EXPECT_EQ(r.UseCheckinDate, 1);
    EXPECT_EQ(r.ASRCalendar, -1);
    // The default is midnight of the computer's current day, not the time of the fixed session
    // clock.
    EXPECT_EQ(r.CheckinDate, QDateTime(QDate::currentDate(), QTime(0, 0)));
    EXPECT_EQ(r.AcceptFloatingItemsMax, 5);
    EXPECT_EQ(r.AllowFloatingItemsMin, 2);
    EXPECT_EQ(r.DefaultBarcodeType, 1);
    EXPECT_TRUE(r.WynBlocked);
    EXPECT_TRUE(r.WynParticipant);
  });
  // The save inserts the missing row of 20000 with the defaults, and the calendar's -1 is stored
  // as NULL.
  EXPECT_EQ(
      values("PAGING_LOCATION, PICKUP_LOCATION, USE_CHECKIN_DATE, ASR_CALENDAR", "LOCATION_ID >= 20000"),
      QStringList({"20000|1|0|1|NULL"}))
      << "the block update gives a sublocation without values no row";
  // Skips the three rows of the Central Library. Location 20001 still has its LOCATION row, so it
  // does receive 5, 2 and 1 from its library.
  EXPECT_EQ(locations("ACCEPT_FLOATING_ITEMS_MAX, ALLOW_FLOATING_ITEMS_MIN, DEFAULT_BARCODE_TYPE").mid(3),
            QStringList({"20000|5|2|1", "20001|5|2|1"}));
  EXPECT_EQ(Rows("select ACTIVE, IS_PARTICIPANT from WYN.WYN_LOCATION where LOCATION_ID = 20000"),
            QStringList({"0|1"}));
}

TEST_F(WynLocationValuesTest, AFailedSaveLeavesNothingForTheCallersRollback)
{
  testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
    reconnectToFreshDatabase();
    // Loaded before the fault is armed, so that the fault strikes the save or the commit and not
    // the load.
    TLocationValuesRecord record(10000);
    // The three changes belong to three tables: LOCATION_VALUES, LOCATION and WYN.WYN_LOCATION.
    record.DefaultLoanPeriod = 28;
    record.ProcessDeniedLoan = TStoredFlag(1);
    record.WynParticipant = false;
    point.Arm(MainDM->MainSession, FPath);
    try {
      record.SaveToDb(MainDM->UserId);
      MainDM->MainSession->Commit();
    } catch (const std::exception &) {
      try {
        // The rollback can throw as well, for example when the connection is lost. That is
        // ignored, because what counts here is the state of the database.
        MainDM->MainSession->Rollback();
      } catch (const std::exception &) {
      }
      // No dialog is involved that could show the error, so the test itself records that the
      // failure reached the caller.
      point.Told = true;
    }
    point.Saved();
  });
}

} // namespace
