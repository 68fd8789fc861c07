/*
 * Runs the StdAlgorithms routines ForEach, FindIf, RemoveIf, Copy and Sort over lists of IValue
 * items and checks visiting order, returned positions, list contents and errors. Each test runs
 * twice, because P() either passes a list iterator through or wraps it in an iterator of a foreign
 * kind. Ranges are half open, and reverse iterators travel from back to front through the same
 * Next(). Returned positions are compared with Equals(), never by pointer, since a routine may
 * hand back a different iterator object for the same position. The last tests change the list from
 * inside the functor while the walk is under way.
 */
#include "tests/foundation/ListTestSupport.h"

#include <random>

namespace {

// An iterator of its own kind around a list iterator, so that the routines walk through the
// iterator interface instead of the list's nodes.
class TWrappedIterator final : public IIterator {
public:
  explicit TWrappedIterator(IIteratorPtr inner) : FInner(std::move(inner)) {}
  static IIteratorPtr Wrap(IIteratorPtr inner)
  {
    return std::make_shared<TWrappedIterator>(std::move(inner));
  }
  // An iterator that is not wrapped comes back unchanged, so callers can use this in both runs
  // without asking which one is active.
  static IIteratorPtr Unwrap(const IIteratorPtr &it)
  {
    auto *wrapped = InterfaceCast<TWrappedIterator>(it.get());
    return wrapped ? wrapped->FInner : it;
  }

  // Unwrapping the other side lets a wrapped iterator be compared with a plain list iterator. The
  // tests rely on this by calling Equals() on the routine's result and passing the list's own
  // iterator as the argument.
  bool Equals(const IIteratorPtr &other) const override { return FInner->Equals(Unwrap(other)); }
  // The neighbour is wrapped again. Otherwise the routines would be back on plain list iterators
  // after a single step.
  IIteratorPtr Next() const override { return Wrap(FInner->Next()); }
  IIteratorPtr Previous() const override { return Wrap(FInner->Previous()); }
  void SetItem(const IInterfacePtr &item) const override { FInner->SetItem(item); }
  IInterfacePtr GetItem() const override { return FInner->GetItem(); }

private:
  IIteratorPtr FInner;
};

// The routines run once on list iterators and once through wrapped iterators.
class StdAlgorithmsTest : public testing::TestWithParam<bool> {
protected:
  IIteratorPtr P(IIteratorPtr it) const { return GetParam() ? TWrappedIterator::Wrap(std::move(it)) : it; }
};

// The value is captured by copy, so the functor may outlive this call.
IUnaryFunctorPtr Is(int value)
{
  return MakeUnaryFunctor<IValue>([value](IValue &item) { return item.GetValue() == value; });
}

IUnaryFunctorPtr IsEven()
{
  return MakeUnaryFunctor<IValue>([](IValue &item) { return item.GetValue() % 2 == 0; });
}

// A strict order: for equal items it answers false both ways round, as sorting requires.
IBinaryPredicatePtr Ascending()
{
  return MakeBinaryPredicate<IValue>([](IValue &a, IValue &b) { return a.GetValue() < b.GetValue(); });
}

} // namespace

// The parameter becomes a readable suffix, for example Iterators/StdAlgorithmsTest.FindIf/Wrapped.
INSTANTIATE_TEST_SUITE_P(Iterators, StdAlgorithmsTest, testing::Values(false, true),
                         [](const auto &info) { return info.param ? "Wrapped" : "ListIterators"; });

TEST_P(StdAlgorithmsTest, EmptyRanges)
{
  IListPtr list = ListOf({1, 2, 3});
  // Two separate iterator objects for the same position, so the range is recognised as empty only
  // by Equals(). It lies in the middle of a filled list, where a routine that went too far would
  // find items to touch.
  IIteratorPtr first = P(list->IteratorAt(1));
  IIteratorPtr last = P(list->IteratorAt(1));
  int calls = 0;
  // Answers true for any item it is given, so a stray visit would also make FindIf or RemoveIf act
  // on that item.
  auto counter = MakeUnaryFunctor<IValue>([&](IValue &) { return ++calls > 0; });

  EXPECT_EQ(StdAlgorithms::ForEach(first, last, counter), counter);
  EXPECT_TRUE(StdAlgorithms::FindIf(first, last, counter)->Equals(first));
  EXPECT_TRUE(StdAlgorithms::RemoveIf(first, last, counter)->Equals(first));
  IListPtr target = TStdTypedListFactory::CreateList<IValue>();
  // Copy returns the position reached in the input, not the one in the output.
  EXPECT_TRUE(
      StdAlgorithms::Copy(first, last, TStdListIteratorFactory::CreateBackInserter(target))->Equals(first));
  StdAlgorithms::Sort(first, last, Ascending());
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(target->Count(), 0);
  EXPECT_EQ(Values(list), (std::vector<int>{1, 2, 3}));
}

TEST_P(StdAlgorithmsTest, ForEachVisitsInOrderOfTravel)
{
  IListPtr list = ListOf({1, 2, 3, 4});
  std::vector<int> seen;
  auto collect = MakeUnaryFunctor<IValue>([&](IValue &item) {
    seen.push_back(item.GetValue());
    // Returning false does not end the walk: all items of the range are still expected.
    return false;
  });
  StdAlgorithms::ForEach(P(list->BeginIterator()), P(list->EndIterator()), collect);
  StdAlgorithms::ForEach(P(list->RBeginIterator()), P(list->REndIterator()), collect);
  // Starts at index 1 and stops before index 3, which adds 2 and 3 to the end of the expected
  // sequence.
  StdAlgorithms::ForEach(P(list->IteratorAt(1)), P(list->IteratorAt(3)), collect);
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 4, 3, 2, 1, 2, 3}));
}

TEST_P(StdAlgorithmsTest, FindIf)
{
  IListPtr list = ListOf({5, 6, 7, 6});
  IIteratorPtr found = StdAlgorithms::FindIf(P(list->BeginIterator()), P(list->EndIterator()), Is(6));
  EXPECT_TRUE(found->Equals(list->IteratorAt(1)));
  EXPECT_EQ(ItemAs<IValue>(found)->GetValue(), 6);

  // The first match in the direction of travel counts, so from the back it is the 6 at index 3,
  // not the one at index 1. A reverse iterator equals the forward iterator at the same item,
  // without the offset by one known from std::reverse_iterator.
  found = StdAlgorithms::FindIf(P(list->RBeginIterator()), P(list->REndIterator()), Is(6));
  EXPECT_TRUE(found->Equals(list->IteratorAt(3)));

  IIteratorPtr last = P(list->IteratorAt(2));
  found = StdAlgorithms::FindIf(P(list->BeginIterator()), last, Is(7));
  EXPECT_TRUE(found->Equals(last));
  found = StdAlgorithms::FindIf(P(list->BeginIterator()), P(list->EndIterator()), Is(9));
  EXPECT_TRUE(found->Equals(list->EndIterator()));
  // The end position holds no item and yields null instead of raising an error.
  EXPECT_EQ(found->GetItem(), nullptr);
}

// RemoveIf only moves the kept items forward and returns the new end; the list shrinks in
// EraseRange. For 2, 2, 1, 4, 3, 6, 8, 5 the kept 1, 3 and 5 move to indexes 0 to 2, the new end
// is index 3, and erasing from there leaves 1, 3, 5.
TEST_P(StdAlgorithmsTest, RemoveIfThenEraseRangeKeepsTheOrderOfKeptItems)
{
  struct Case {
    std::vector<int> Values;
    std::vector<int> Kept;
  };
  for (const Case &c :
       {Case{{1, 2, 3, 4, 5, 6, 7}, {1, 3, 5, 7}}, Case{{2, 4, 6}, {}}, Case{{1, 3, 5}, {1, 3, 5}},
        Case{{2, 2, 1, 4, 3, 6, 8, 5}, {1, 3, 5}}, Case{{1, 2}, {1}}}) {
    SCOPED_TRACE(testing::PrintToString(c.Values));
    IListPtr list = ListOf(c.Values);
    // Taken before RemoveIf and used again for EraseRange. That works because RemoveIf replaces
    // items and leaves the number of positions unchanged, as the Count() check confirms.
    IIteratorPtr end = list->EndIterator();
    IIteratorPtr newEnd = StdAlgorithms::RemoveIf(P(list->BeginIterator()), P(end), IsEven());
    EXPECT_EQ(list->Count(), static_cast<int>(c.Values.size()));
    if (c.Kept.empty()) {
      EXPECT_TRUE(newEnd->Equals(list->BeginIterator()));
    }
    if (c.Kept.size() == c.Values.size()) {
      EXPECT_TRUE(newEnd->Equals(end));
    }
    // The list is given its own iterators here, so the result is unwrapped first; end itself was
    // never wrapped.
    list->EraseRange(TWrappedIterator::Unwrap(newEnd), end);
    EXPECT_EQ(Values(list), c.Kept);
  }
}

TEST_P(StdAlgorithmsTest, RemoveIfNotifiesEachReplacedItem)
{
  IListPtr list = ListOf({1, 2, 3, 4, 5});
  auto observer = std::make_shared<TCountingObserver>();
  // Attached after the list is filled, so adding the items is not counted. Item 1 already stands
  // in its place and causes no notification, which leaves two.
  InterfaceAs<ISubject>(list)->Attach(observer);
  StdAlgorithms::RemoveIf(P(list->BeginIterator()), P(list->EndIterator()), IsEven());
  // 3 moves to position 2 and 5 to position 3.
  EXPECT_EQ(observer->Count, 2);
}

TEST_P(StdAlgorithmsTest, Copy)
{
  IListPtr source = ListOf({1, 2, 3});
  IListPtr target = ListOf({9});
  IIteratorPtr reached = StdAlgorithms::Copy(P(source->BeginIterator()), P(source->EndIterator()),
                                             TStdListIteratorFactory::CreateBackInserter(target));
  EXPECT_TRUE(reached->Equals(source->EndIterator()));
  EXPECT_EQ(Values(target), (std::vector<int>{9, 1, 2, 3}));
  // The same references, not copies of the items.
  EXPECT_EQ(target->Back(), source->Back());

  // Into a list position the items overwrite from there on.
  IListPtr overwritten = ListOf({7, 7, 7, 7});
  // The items arrive as 3, 2, 1 and fill indexes 1 to 3, while the 7 at index 0 stays.
  StdAlgorithms::Copy(P(source->RBeginIterator()), P(source->REndIterator()), overwritten->IteratorAt(1));
  EXPECT_EQ(Values(overwritten), (std::vector<int>{7, 3, 2, 1}));

  // Running past the end of the output list stops there.
  IListPtr shortList = ListOf({7});
  EXPECT_RAISES(
      StdAlgorithms::Copy(P(source->BeginIterator()), P(source->EndIterator()), shortList->BeginIterator()),
      ERangeError, "Invalid iterator operation");
  // The item written before the error remains: 1 replaced the 7, and only the second item found no
  // position.
  EXPECT_EQ(Values(shortList), std::vector<int>{1});
}

TEST_P(StdAlgorithmsTest, SortOrdersByTheComparator)
{
  // The fixed seed gives the same values on each run. With 500 values between 0 and 99 there must
  // be duplicates, so equal items are sorted too.
  std::mt19937 random(7);
  std::vector<int> values(500);
  for (int &value : values)
    value = static_cast<int>(random() % 100);
  IListPtr list = ListOf(values);
  StdAlgorithms::Sort(P(list->BeginIterator()), P(list->EndIterator()), Ascending());
  std::vector<int> expected = values;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Values(list), expected);

  // A reverse range sorted ascending in its direction of travel is descending front to back.
  StdAlgorithms::Sort(P(list->RBeginIterator()), P(list->REndIterator()), Ascending());
  EXPECT_EQ(Values(list), std::vector<int>(expected.rbegin(), expected.rend()));

  // Only the range is touched.
  IListPtr part = ListOf({9, 5, 3, 4, 1, 0});
  // The range covers 5, 3, 4, 1 at indexes 1 to 4. The 9 in front and the 0 behind are out of
  // order on purpose, so they would move if the sort reached beyond its range.
  StdAlgorithms::Sort(P(part->IteratorAt(1)), P(part->IteratorAt(5)), Ascending());
  EXPECT_EQ(Values(part), (std::vector<int>{9, 1, 3, 4, 5, 0}));

  IListPtr single = ListOf({4});
  StdAlgorithms::Sort(P(single->BeginIterator()), P(single->EndIterator()), Ascending());
  EXPECT_EQ(Values(single), std::vector<int>{4});
}

// With <= two equal items each count as less than the other, which breaks the strict order
// std::sort demands and can drive it outside its range. The seven 3s make such comparisons likely.
// The resulting order is left open, and the test asks only that no item is lost or doubled.
TEST_P(StdAlgorithmsTest, SortWithAComparatorThatIsNoStrictOrderStaysInTheRange)
{
  std::vector<int> values = {3, 3, 1, 3, 2, 3, 3, 0, 3, 3};
  IListPtr list = ListOf(values);
  StdAlgorithms::Sort(
      P(list->BeginIterator()), P(list->EndIterator()),
      MakeBinaryPredicate<IValue>([](IValue &a, IValue &b) { return a.GetValue() <= b.GetValue(); }));
  // Both sides are sorted before comparing, so this compares the items and their number, not their
  // order.
  std::vector<int> sorted = Values(list);
  std::sort(sorted.begin(), sorted.end());
  std::sort(values.begin(), values.end());
  EXPECT_EQ(sorted, values);
}

TEST_P(StdAlgorithmsTest, ErrorsReachTheCaller)
{
  IListPtr list = ListOf({3, 1, 2});
  // The return type has to be spelled out, because a body that only throws would be deduced as
  // void.
  auto failing = MakeBinaryPredicate<IValue>([](IValue &a, IValue &) -> bool {
    throw Exception(QStringLiteral("comparison failed %1").arg(a.GetValue()));
  });
  EXPECT_THROW(StdAlgorithms::Sort(P(list->BeginIterator()), P(list->EndIterator()), failing), Exception);
  // A comparator that throws leaves the list in its old order, not half sorted.
  EXPECT_EQ(Values(list), (std::vector<int>{3, 1, 2}));

  // A Last that is never reached (list iterators know their end position; an iterator of another
  // kind hands the functor the empty item of the end position, as walking by hand would).
  IListPtr other = ListOf({1});
  if (!GetParam()) {
    EXPECT_RAISES(StdAlgorithms::FindIf(P(list->BeginIterator()), P(other->EndIterator()), Is(9)),
                  ERangeError, "Attempt to advance iterator past end");
    EXPECT_RAISES(StdAlgorithms::Sort(P(list->BeginIterator()), P(other->EndIterator()), Ascending()),
                  ERangeError, "Attempt to advance iterator past end");
    // The range error from Sort also leaves the items where they were.
    EXPECT_EQ(Values(list), (std::vector<int>{3, 1, 2}));
  }

  // An item of another kind than the functor expects.
  IListPtr mixed = TStdTypedListFactory::CreateList<IInterface>();
  // The list is typed for IInterface and so takes an item without IValue. The functor built for
  // IValue raises the cast error when it receives that item.
  mixed->Add(std::make_shared<TOther>());
  EXPECT_RAISES(StdAlgorithms::FindIf(P(mixed->BeginIterator()), P(mixed->EndIterator()), Is(1)),
                EIntfCastError, "Interface not supported");
}

TEST_P(StdAlgorithmsTest, ListChangedByTheFunctorDuringTheWalk)
{
  IListPtr list = ListOf({1, 2, 3, 4, 5});
  std::vector<int> seen;
  // Erasing the item being visited: its position no longer leads anywhere, so the walk ends.
  auto eraseThree = MakeUnaryFunctor<IValue>([&](IValue &item) {
    seen.push_back(item.GetValue());
    // The value is recorded before Clear(), and nothing reads the item afterwards, since the list
    // may have held its last reference.
    if (item.GetValue() == 3)
      list->Clear();
    return false;
  });
  StdAlgorithms::ForEach(P(list->BeginIterator()), P(list->EndIterator()), eraseThree);
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(list->Count(), 0);

  // Replacing the item being visited.
  list = ListOf({1, 2});
  // A second iterator at the first item. The functor receives only the item, so it needs this
  // position to replace it.
  IIteratorPtr position = list->BeginIterator();
  auto replace = MakeUnaryFunctor<IValue>([&](IValue &item) {
    if (item.GetValue() == 1)
      position->SetItem(Value(10));
    return false;
  });
  StdAlgorithms::ForEach(P(list->BeginIterator()), P(list->EndIterator()), replace);
  EXPECT_EQ(Values(list), (std::vector<int>{10, 2}));
}

// Each case walks a fresh list of 1 to 5 and changes it once the item At is visited. In "insert
// behind" a walk by index would meet 4 again, as the 7 in front pushes it from index 3 to 4. In
// "append" the 6 is visited although the end iterator was taken before it was added. In "erase the
// tail ahead" the walk must still recognise the end once the last item is gone.
TEST_P(StdAlgorithmsTest, WalksFollowChangesMadeOnTheWay)
{
  struct Case {
    const char *Name;
    bool Reverse;
    // An item's value, not its index.
    int At; // the item at which the functor changes the list
    std::function<void(const IListPtr &)> Change;
    std::vector<int> Visited;
    std::vector<int> After;
  };
  const std::vector<Case> cases = {
      {"insert ahead",
       false,
       2,
       [](const IListPtr &l) { l->Insert(l->IteratorAt(3), Value(7)); },
       {1, 2, 3, 7, 4, 5},
       {1, 2, 3, 7, 4, 5}},
      {"insert behind",
       false,
       4,
       [](const IListPtr &l) { l->Insert(l->BeginIterator(), Value(7)); },
       {1, 2, 3, 4, 5},
       {7, 1, 2, 3, 4, 5}},
      {"append",
       false,
       5,
       [](const IListPtr &l) { l->Add(Value(6)); },
       {1, 2, 3, 4, 5, 6},
       {1, 2, 3, 4, 5, 6}},
      {"erase the tail ahead",
       false,
       2,
       [](const IListPtr &l) { l->Erase(l->IteratorAt(4)); },
       {1, 2, 3, 4},
       {1, 2, 3, 4}},
      {"erase ahead",
       false,
       2,
       [](const IListPtr &l) { l->Erase(l->IteratorAt(2)); },
       {1, 2, 4, 5},
       {1, 2, 4, 5}},
      {"erase the tail behind",
       true,
       4,
       [](const IListPtr &l) { l->Erase(l->IteratorAt(4)); },
       {5, 4, 3, 2, 1},
       {1, 2, 3, 4}},
      {"remove the head ahead",
       true,
       3,
       [](const IListPtr &l) { l->Remove(l->Front()); },
       {5, 4, 3, 2},
       {2, 3, 4, 5}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    IListPtr list = ListOf({1, 2, 3, 4, 5});
    std::vector<int> visited;
    auto functor = MakeUnaryFunctor<IValue>([&](IValue &item) {
      visited.push_back(item.GetValue());
      // The size limit keeps a walk that returns to the same item from changing the list forever.
      // It has to include 5, because in "append" the change happens on the fifth visit, which is
      // already counted here.
      if (item.GetValue() == c.At && visited.size() <= 5)
        c.Change(list);
      return false;
    });
    if (c.Reverse)
      StdAlgorithms::ForEach(P(list->RBeginIterator()), P(list->REndIterator()), functor);
    else
      StdAlgorithms::ForEach(P(list->BeginIterator()), P(list->EndIterator()), functor);
    EXPECT_EQ(visited, c.Visited);
    EXPECT_EQ(Values(list), c.After);
    // Positions by index agree with the walk after the change.
    for (int i = 0; i < list->Count(); ++i)
      EXPECT_EQ(ItemAs<IValue>(list->IteratorAt(i))->GetValue(), c.After[static_cast<std::size_t>(i)]);
  }
}
