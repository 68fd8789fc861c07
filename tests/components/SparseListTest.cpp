/*
 * Checks a pointer list indexed by widely spaced integers, built with either of two section sizes.
 * The tests store through Put and look at the result through Get and Count, where Count is the
 * highest filled index plus one, not the number of stored pointers. An index below zero or past
 * the directory raises EListError.
 */
#include "components/SparseList.h"

#include "foundation/StdContainers.h"

#include <gtest/gtest.h>

TEST(SparseList, StoresAndReadsSparseIndexes)
{
  for (TSPAQuantum quantum : {SPASmall, SPALarge}) {
    TSparseList list(quantum);
    int a = 1;
    int b = 2;
    EXPECT_EQ(list.Count(), 0);
    list.Put(3, &a);
    list.Put(40000, &b);
    EXPECT_EQ(list.Get(3), &a);
    EXPECT_EQ(list.Get(40000), &b);
    EXPECT_EQ(list.Get(4), nullptr);
    EXPECT_EQ(list.Get(1000000), nullptr);
    EXPECT_EQ(list.Count(), 40001);
    list.Put(3, &b);
    EXPECT_EQ(list.Get(3), &b) << "the cached read follows a store";
  }
}

TEST(SparseList, ClearingTheHighestSlotLowersTheCount)
{
  TSparseList list(SPASmall);
  int a = 1;
  list.Put(2, &a);
  list.Put(20, &a);
  // Storing null empties slot 20, so the count falls back across the gap to 2 + 1 = 3.
  list.Put(20, nullptr);
  EXPECT_EQ(list.Count(), 3);
  list.Put(2, nullptr);
  EXPECT_EQ(list.Count(), 0);
  list.Put(5, &a);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Get(5), nullptr);
}

TEST(SparseList, NegativeIndexRaises)
{
  TSparseList list(SPALarge);
  int a = 1;
  for (auto action : std::vector<std::function<void()>>{[&] { list.Get(-1); }, [&] { list.Put(-1, &a); }}) {
    try {
      action();
      FAIL() << "no exception";
    } catch (const EListError &e) {
      EXPECT_EQ(e.Message(), "List index out of bounds (%d)");
    }
  }
}

TEST(SparseList, IndexPastTheDirectoryRaises)
{
  TSparseList list(SPASmall);
  int a = 1;
  // A small section holds 16 slots, so this is the last index the directory can reach.
  list.Put(TSparsePointerArray::MaxSections * 16 - 1, &a);
  EXPECT_THROW(list.Put(TSparsePointerArray::MaxSections * 16, &a), EListError);
}
