/*
 * Checks how processing patterns and their timetables travel between the in-memory list and the
 * ASR_PROCESSING_PATTERN and ASR_PROCESSING_SCHEDULE tables. Each test logs in before it builds
 * the list, because the constructor already loads it through the main session. The test then
 * changes the list, commits, and compares the stored rows, and in two of the tests a second,
 * freshly loaded list, with the expected state.
 */
#include "asr/ProcessingPatterns.h"
#include "core/SaveScope.h"
#include "tests/support/Printers.h"
#include "tests/support/db/TestDatabase.h"
#include "tests/support/dialogs/DemoMainWindow.h"

#include <cmath>

namespace {

// The demo holds the pattern "Weekdays" (1) without a timetable.
class ProcessingPatternsTest : public TDemoMainWindowTest {
protected:
  void save(TASRProcessingPaterns &patterns)
  {
    CommitInScope(MainDM->MainSession, [&](TSaveScope &) { patterns.Save(MainDM->UserId); });
  }
  QStringList scheduleCount(int patternId) const
  {
    return Rows(
        QStringLiteral("select count(*) from ASR_PROCESSING_SCHEDULE where PATTERN_ID = %1").arg(patternId));
  }
};

TEST_F(ProcessingPatternsTest, ANewPatternSavedUnchangedReloadsWithItsDefaultsAndEverySet)
{
  connectAdmin();
  TASRProcessingPaterns patterns(MainDM->MainSession);
  ASSERT_EQ(patterns.Count(), 1);
  const int id = patterns.NewPatternId();
  patterns.Add(std::make_unique<TASRProcessingPatern>(id));
  save(patterns);
  // Only the id was supplied, so NEW, both 30s and the cleared day flags are defaults; the closing
  // 1 is the user id passed to Save.
  EXPECT_EQ(Rows(QStringLiteral(
                     "select PATTERN_NAME, PROCESS_TIME, PROCESS_TIME_UNITS, FREQUENCY, FREQUENCY_UNITS, "
                     "FREQUENCY_IS_CONTINUOUS, ACTIVE_MONDAY, ACTIVE_SUNDAY, MODIFIED_BY from "
                     "ASR_PROCESSING_PATTERN where PATTERN_ID = %1")
                     .arg(id)),
            QStringList({"NEW|30|1|30|1|0|0|0|1"}));

  const TASRProcessingPaterns reloaded(MainDM->MainSession);
  const TASRProcessingPatern *pattern = reloaded.Find(id);
  ASSERT_NE(pattern, nullptr);
  EXPECT_EQ(reloaded.IndexOf(id), 0) << "by name: NEW before Weekdays";
  EXPECT_TRUE(pattern->Builder.Every);
  EXPECT_FALSE(pattern->Builder.Continuously);
  EXPECT_DOUBLE_EQ(pattern->Builder.StartTime, -1.0);
  EXPECT_DOUBLE_EQ(pattern->Builder.EndTime, -1.0);
  // Two patterns fill indexes 0 and 1, so index 2 is one past the end and yields null.
  EXPECT_EQ(reloaded.GetItem(2), nullptr);
  EXPECT_EQ(reloaded.Names().back().Name, "Weekdays");
}

TEST_F(ProcessingPatternsTest, TheTimetableIsStoredOnTheFirstOfJanuary1970AndRewrittenAsAWhole)
{
  connectAdmin();
  TASRProcessingPaterns patterns(MainDM->MainSession);
  TScheduleBuilder &builder = patterns.Find(1)->Builder;
  builder.Every = true;
  // The demo pattern runs Monday to Friday.
  builder.Tuesday = builder.Wednesday = builder.Thursday = false;
  // Below zero the fraction still counts as time of day, so the hour is subtracted: -1 - 8/24 =
  // -1.333 is 08:00 on 29 December 1899. Adding it would give -0.667, which lies on the next day.
  builder.StartTime = -1.0 - EncodeTime(8, 0, 0, 0);
  builder.EndTime = -1.0 - EncodeTime(17, 0, 0, 0);
  builder.BuildSchedule();
  save(patterns);
  // Monday and Friday remain with 19 slots each: half-hour steps from 08:00 to 17:00, both ends
  // included, give 2 * 19 = 38.
  EXPECT_EQ(scheduleCount(1), QStringList({"38"}));

  TASRProcessingPaterns reloaded(MainDM->MainSession);
  const TScheduleBuilder &loaded = reloaded.Find(1)->Builder;
  ASSERT_EQ(loaded.Count(), 38);
  for (const TTimeSlot &slot : loaded.Slots)
    EXPECT_DOUBLE_EQ(std::trunc(slot.Time), EncodeDate(1970, 1, 1));
  EXPECT_DOUBLE_EQ(loaded.StartTime, builder.StartTime) << "a time of day on 29 December 1899";

  // With no slot left to write, Save must still remove the 38 old rows.
  reloaded.Find(1)->Builder.Slots.clear();
  save(reloaded);
  EXPECT_EQ(scheduleCount(1), QStringList({"0"}));
}

// A deleted pattern's timetable goes with it: rows left under its id would be taken over by the next
// pattern given that id. The other patterns keep theirs, and so does a pattern a location uses,
// whose delete is refused.
TEST_F(ProcessingPatternsTest, DeleteTakesThePatternOutWithItsTimetableAndAPatternInUseKeepsBoth)
{
  exec("insert into ASR_PROCESSING_PATTERN (PATTERN_ID, PATTERN_NAME) values (2, 'Weekends')");
  for (int id : {1, 2})
    exec(QStringLiteral("insert into ASR_PROCESSING_SCHEDULE (PATTERN_ID, PROCESSING_DAY, PROCESSING_TIME) "
                        "values (%1, 1, to_date('1970-01-01', 'YYYY-MM-DD'))")
             .arg(id));
  exec("update LOCATION_VALUES set ASR_PROCESS_PATTERN = 2 where LOCATION_ID = 10000");
  connectAdmin();
  TASRProcessingPaterns patterns(MainDM->MainSession);
  EXPECT_EQ(patterns.Find(1)->Builder.Count(), 1);
  CommitInScope(MainDM->MainSession, [&](TSaveScope &) { patterns.Delete(1); });
  EXPECT_EQ(patterns.Count(), 1);
  EXPECT_EQ(Rows("select PATTERN_ID from ASR_PROCESSING_PATTERN"), QStringList({"2"}));
  EXPECT_EQ(scheduleCount(1), QStringList({"0"}));
  EXPECT_EQ(scheduleCount(2), QStringList({"1"}));

  EXPECT_ANY_THROW(patterns.Delete(2));
  // The main session sees its own uncommitted changes, so timetable rows removed before the
  // refusal would be missing from this count.
  EXPECT_EQ(testsupport::Rows(*MainDM->MainSession,
                   QStringLiteral("select count(*) from ASR_PROCESSING_SCHEDULE where PATTERN_ID = 2")),
            QStringList({"1"}))
      << "the refused delete touched no row in the unit Apply would commit";
  MainDM->MainSession->Rollback();
  EXPECT_EQ(patterns.Count(), 1);
}

} // namespace
