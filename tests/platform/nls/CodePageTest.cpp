/*
 * Checks that GetACP answers 1252 at first and then whatever SetAnsiCodePage set last.
 */
#include "platform/nls/CodePage.h"

#include <gtest/gtest.h>

TEST(GetACP, AnswersWesternEuropeanUnlessConfigured)
{
  EXPECT_EQ(GetACP(), 1252u);
  SetAnsiCodePage(950);
  EXPECT_EQ(GetACP(), 950u);
  SetAnsiCodePage(1252);
  EXPECT_EQ(GetACP(), 1252u);
}
