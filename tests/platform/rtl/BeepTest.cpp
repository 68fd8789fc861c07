/*
 * Checks that each beep reaches only the listener set last, be it a scoped counter or a sink
 * function, and that the earlier listener takes over again afterwards.
 */
#include "platform/rtl/Beep.h"

#include <gtest/gtest.h>

TEST(Beep, CounterCountsBeepsAndRestoresThePreviousSink)
{
  TBeepCounter outer;
  {
    TBeepCounter inner;
    Beep();
    MessageBeep(0x10);
    EXPECT_EQ(inner.Count(), 2);
    EXPECT_EQ(inner.LastType(), 0x10u);
  }
  EXPECT_EQ(outer.Count(), 0);
  Beep();
  EXPECT_EQ(outer.Count(), 1);
  EXPECT_EQ(outer.LastType(), 0u);
}

TEST(Beep, SinkReceivesEveryBeepUntilReplaced)
{
  std::vector<unsigned> types;
  const TBeepSink previous = SetBeepSink([&](unsigned type) { types.push_back(type); });
  Beep();
  EXPECT_TRUE(MessageBeep(0x30));
  // The sink captures types by reference, so it must be replaced before types goes out of scope.
  const TBeepSink mine = SetBeepSink(previous);
  Beep();
  EXPECT_EQ(types, (std::vector<unsigned>{0, 0x30}));
  EXPECT_TRUE(static_cast<bool>(mine));
}
