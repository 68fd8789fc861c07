#include "asr/ScheduleBuilder.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

const char *const dayNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// Each slot as "hh:mm Day".
QStringList shown(const TScheduleBuilder &builder)
{
  QStringList listed;
  for (const TTimeSlot &slot : builder.Slots) {
    int hour, minute, second, ms;
    DecodeTime(slot.NormalizedTime(), hour, minute, second, ms);
    listed << QStringLiteral("%1:%2 %3")
                  .arg(hour, 2, 10, QLatin1Char('0'))
                  .arg(minute, 2, 10, QLatin1Char('0'))
                  .arg(QLatin1String(dayNames[slot.Day]));
  }
  return listed;
}

// 08:00 to 17:00 as times of day on 30 December 1899 (day 0) or on 29 December 1899 (day -1,
// where the time of day is the fraction's absolute value).
TScheduleBuilder window(bool beforeDayZero)
{
  TScheduleBuilder builder;
  const TDateTime day = beforeDayZero ? -1.0 : 0.0;
  const double sign = beforeDayZero ? -1 : 1;
  builder.StartTime = day + sign * EncodeTime(8, 0, 0, 0);
  builder.EndTime = day + sign * EncodeTime(17, 0, 0, 0);
  return builder;
}

TEST(ScheduleBuilderTest, EveryStepFromStartUpToAndIncludingTheEndDayByDayWithinEachTime)
{
  for (const bool beforeDayZero : {false, true}) {
    SCOPED_TRACE(beforeDayZero ? "29 December 1899" : "30 December 1899");
    TScheduleBuilder builder = window(beforeDayZero);
    builder.Every = true;
    builder.Monday = builder.Friday = true;
    builder.BuildSchedule();
    const QStringList listed = shown(builder);
    ASSERT_EQ(listed.size(), 38);
    EXPECT_EQ(listed.mid(0, 4), QStringList({"08:00 Mon", "08:00 Fri", "08:30 Mon", "08:30 Fri"}));
    EXPECT_EQ(listed.mid(36), QStringList({"17:00 Mon", "17:00 Fri"}));

    struct TCase {
      int interval, unit, perDay;
      QString last;
    };
    for (const TCase &c :
         {TCase{45, 1, 13, "17:00 Fri"}, TCase{50, 1, 11, "16:20 Fri"}, TCase{2, 2, 5, "16:00 Fri"}}) {
      builder.Interval = c.interval;
      builder.IntervalUnit = c.unit;
      builder.BuildSchedule();
      EXPECT_EQ(builder.Count(), 2 * c.perDay) << c.interval;
      EXPECT_EQ(shown(builder).last(), c.last) << c.interval;
    }
  }
}

TEST(ScheduleBuilderTest, ContinuouslyGivesTheStartTimeOnEachChosenDayMondayFirst)
{
  for (const bool beforeDayZero : {false, true}) {
    TScheduleBuilder builder = window(beforeDayZero);
    builder.Continuously = true;
    builder.Monday = builder.Tuesday = builder.Wednesday = builder.Thursday = builder.Friday =
        builder.Saturday = builder.Sunday = true;
    builder.BuildSchedule();
    EXPECT_EQ(shown(builder), QStringList({"08:00 Mon", "08:00 Tue", "08:00 Wed", "08:00 Thu", "08:00 Fri",
                                           "08:00 Sat", "08:00 Sun"}));
  }
  TScheduleBuilder none = window(false);
  none.Every = true;
  none.BuildSchedule();
  EXPECT_EQ(none.Count(), 0) << "no day chosen";
}

// A step of zero or less never reaches the end: the timetable stays empty instead of growing
// without end.
TEST(ScheduleBuilderTest, EveryWithAStepOfZeroOrLessGivesNoSlots)
{
  struct TCase {
    int interval, unit;
  };
  for (const TCase &c : {TCase{0, 1}, TCase{-30, 1}, TCase{30, 0}, TCase{30, 3}}) {
    TScheduleBuilder builder = window(false);
    builder.Every = true;
    builder.Monday = true;
    builder.Interval = c.interval;
    builder.IntervalUnit = c.unit;
    builder.Slots.push_back({0.5, 1});
    builder.BuildSchedule();
    EXPECT_EQ(builder.Count(), 0) << c.interval << " " << c.unit;
  }
}

TEST(ScheduleBuilderTest, AddSlotDropsASlotOfTheSameDayAndTimeOfDay)
{
  TScheduleBuilder builder;
  EXPECT_DOUBLE_EQ(builder.GetStep(), 30 / 1440.0);
  builder.AddSlot({0.25, 1});
  builder.AddSlot({-3.25, 1}); // 06:00 of another day before day 0
  builder.AddSlot({0.25, 2});
  EXPECT_EQ(shown(builder), QStringList({"06:00 Mon", "06:00 Tue"}));
  EXPECT_DOUBLE_EQ(builder.Slots[0].NormalizedTime(), EncodeDate(1970, 1, 1) + 0.25);
}

} // namespace
