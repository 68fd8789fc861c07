/*
 * Checks the typed list, its iterators, its change notifications and, at the end, the checked
 * interface casts used with them. The tests mostly build a list of numbered values with ListOf,
 * act on it through iterator positions and read it back with Values, so that one comparison covers
 * both content and order. Where notifications matter, a counting observer is attached and its
 * running total is compared after the steps, so a step added in the middle shifts the later
 * numbers of that test. Error cases name both the exception class and its text, which ties these
 * tests to the wording of the messages.
 */
#include "tests/foundation/ListTestSupport.h"

namespace {

// The list is filled before the observer is attached, so the count starts at 0 whatever the
// initial values, and a test sees the notifications of its own changes alone.
struct TObservedList {
  IListPtr List;
  std::shared_ptr<TCountingObserver> Observer = std::make_shared<TCountingObserver>();

  explicit TObservedList(const std::vector<int> &values) : List(ListOf(values))
  {
    InterfaceAs<ISubject>(List)->Attach(Observer);
  }
};

} // namespace

TEST(TypedList, EmptyList)
{
  IListPtr list = TStdTypedListFactory::CreateList<IValue>();
  EXPECT_EQ(list->Count(), 0);
  EXPECT_TRUE(list->BeginIterator()->Equals(list->EndIterator()));
  EXPECT_TRUE(list->RBeginIterator()->Equals(list->REndIterator()));
  // Neither end stands on a node, so the direction does not tell them apart: equality looks at the
  // list and the node.
  EXPECT_TRUE(list->EndIterator()->Equals(list->REndIterator()));
  EXPECT_EQ(list->Front(), nullptr);
  EXPECT_EQ(list->Back(), nullptr);
  // With no first item to fall back to, index 0 and a negative index both give the end position.
  // In a filled list a negative index gives the first item instead.
  EXPECT_TRUE(list->IteratorAt(0)->Equals(list->EndIterator()));
  EXPECT_TRUE(list->IteratorAt(-1)->Equals(list->EndIterator()));
  EXPECT_EQ(list->EndIterator()->GetItem(), nullptr);
  // On an empty list even the step back from an end position has no item to reach, so it raises in
  // both directions, while on a filled list it gives the last item of that direction.
  EXPECT_RAISES(list->EndIterator()->Previous(), ERangeError, "Attempt to advance iterator past beginning");
  EXPECT_RAISES(list->REndIterator()->Previous(), ERangeError, "Attempt to advance iterator past beginning");
  EXPECT_RAISES(list->EndIterator()->Next(), ERangeError, "Attempt to advance iterator past end");
  EXPECT_TRUE(Values(list).empty());
}

TEST(TypedList, AddAcceptsOnlyTheElementInterface)
{
  TObservedList observed({1});
  // Null is refused with the same error as an object of another interface. The check comes before
  // any change: the count stays 1 and the observer hears nothing.
  EXPECT_RAISES(observed.List->Add(nullptr), EIntfCastError, "Invalid type appended to list");
  EXPECT_RAISES(observed.List->Add(std::make_shared<TOther>()), EIntfCastError,
                "Invalid type appended to list");
  EXPECT_EQ(observed.List->Count(), 1);
  EXPECT_EQ(observed.Observer->Count, 0);

  observed.List->Add(Value(2));
  EXPECT_EQ(Values(observed.List), (std::vector<int>{1, 2}));
  EXPECT_EQ(observed.Observer->Count, 1);
}

TEST(TypedList, IteratorsWalkBothWays)
{
  IListPtr list = ListOf({1, 2, 3});
  EXPECT_EQ(InterfaceAs<IValue>(list->Front())->GetValue(), 1);
  EXPECT_EQ(InterfaceAs<IValue>(list->Back())->GetValue(), 3);

  std::vector<int> backwards;
  // A reverse iterator's Next goes towards the head. The loop has to compare with Equals, because
  // REndIterator hands out an iterator of its own and comparing pointers would not end the walk.
  for (IIteratorPtr it = list->RBeginIterator(); !it->Equals(list->REndIterator()); it = it->Next())
    backwards.push_back(ItemAs<IValue>(it)->GetValue());
  EXPECT_EQ(backwards, (std::vector<int>{3, 2, 1}));

  // Previous of an end position gives the last item in the direction of travel.
  EXPECT_EQ(ItemAs<IValue>(list->EndIterator()->Previous())->GetValue(), 3);
  EXPECT_EQ(ItemAs<IValue>(list->REndIterator()->Previous())->GetValue(), 1);
  EXPECT_EQ(ItemAs<IValue>(list->IteratorAt(2)->Previous())->GetValue(), 2);
  EXPECT_RAISES(list->BeginIterator()->Previous(), ERangeError, "Attempt to advance iterator past beginning");
  // "Beginning" is meant in the direction of travel: the reverse begin stands on 3, the tail, and
  // has nothing before it.
  EXPECT_RAISES(list->RBeginIterator()->Previous(), ERangeError,
                "Attempt to advance iterator past beginning");

  // Moving makes a new iterator; the old one stays where it was.
  IIteratorPtr first = list->BeginIterator();
  IIteratorPtr second = first->Next();
  EXPECT_EQ(ItemAs<IValue>(first)->GetValue(), 1);
  EXPECT_EQ(ItemAs<IValue>(second)->GetValue(), 2);

  // A forward and a reverse iterator at the same node are equal.
  EXPECT_TRUE(list->IteratorAt(2)->Equals(list->RBeginIterator()));
  // The same index and the same value are not enough, since the iterators must belong to one list.
  // Null is answered with false rather than an exception.
  EXPECT_FALSE(list->IteratorAt(1)->Equals(ListOf({1, 2, 3})->IteratorAt(1)));
  EXPECT_FALSE(list->EndIterator()->Equals(nullptr));
}

TEST(TypedList, IteratorAt)
{
  IListPtr list = ListOf({10, 20, 30});
  struct Case {
    int Index;
    int Expected; // 0: the end position
  };
  // Indexes are clamped below but not above: -5 gives the first item just as 0 does, while 3 and
  // 99 give the end. No item holds 0, so 0 is free to mark the end position.
  for (const Case &c : {Case{-5, 10}, Case{0, 10}, Case{1, 20}, Case{2, 30}, Case{3, 0}, Case{99, 0}}) {
    SCOPED_TRACE(c.Index);
    IIteratorPtr it = list->IteratorAt(c.Index);
    if (c.Expected == 0)
      EXPECT_TRUE(it->Equals(list->EndIterator()));
    else
      EXPECT_EQ(ItemAs<IValue>(it)->GetValue(), c.Expected);
  }
}

// Positions are found from the last one asked for: a loop by index that inserts and erases on the
// way, at the head, the tail, beside the last position or elsewhere, still finds each index.
TEST(TypedList, IteratorAtFollowsChangesBetweenCalls)
{
  IListPtr list = ListOf({0, 1, 2, 3, 4, 5, 6, 7});
  // The vector is the reference for the whole test: each step makes the same change to it and to
  // the list, and then the two are compared index by index.
  std::vector<int> model = Values(list);
  const auto expectAt = [&](int index) {
    SCOPED_TRACE(index);
    // The assertion leaves this lambda alone and not the test, but it does so before the vector is
    // read out of range.
    ASSERT_LT(index, int(model.size()));
    EXPECT_EQ(ItemAs<IValue>(list->IteratorAt(index))->GetValue(), model[size_t(index)]);
  };
  unsigned seed = 7;
  // A small generator with a fixed seed gives the same steps on every run, so the step number in a
  // failure's trace can be reproduced. The upper bits are used because the low bits of such a
  // generator repeat quickly. In the first step seed 7 becomes 3429651764, its upper half is
  // 52332, and modulo the 8 items that gives at = 4. The bound must be above 0, as it is the
  // divisor.
  const auto next = [&](int below) {
    seed = seed * 1103515245u + 12345u;
    return int((seed >> 16) % unsigned(below));
  };
  int value = 100;
  for (int step = 0; step < 3000; ++step) {
    SCOPED_TRACE(step);
    const int count = int(model.size());
    const int at = count ? next(count) : 0;
    // Below four items just the three inserting cases are drawn. From four items up all seven are,
    // so cases 3 to 6 have a real index in at.
    switch (next(count < 4 ? 3 : 7)) {
    case 0: // append
      list->Add(Value(value));
      model.push_back(value++);
      break;
    case 1: // before a position
      list->Insert(list->IteratorAt(at), Value(value));
      model.insert(model.begin() + (count ? at : 0), value++);
      break;
    case 2: // at the head, through a reverse position at the front
      list->Insert(list->REndIterator(), Value(value));
      model.insert(model.begin(), value++);
      break;
    case 3: { // after a position, through a reverse position on its node
      const auto found = InterfaceAs<IIteratorInternals>(list->IteratorAt(at));
      // Insert puts an item before the position in the direction of travel, which for a reverse
      // position is after the node in list order: with at = 2 the new item gets index 3. The node
      // and list come from the forward iterator, so both positions stand on the same node.
      list->Insert(TStdListIteratorFactory::CreateReverseIterator(found->GetList(), found->GetNode()),
                   Value(value));
      model.insert(model.begin() + at + 1, value++);
      break;
    }
    case 4: // the position just found
    case 5:
      list->Erase(list->IteratorAt(at));
      model.erase(model.begin() + at);
      break;
    case 6: // taken out by reference, found by a walk
      // Remove takes out every node holding the reference. Each value here is an object of its
      // own, so exactly one node goes and the model erases one entry.
      list->Remove(list->IteratorAt(at)->GetItem());
      model.erase(model.begin() + at);
      break;
    }
    if (model.empty())
      continue;
    // Forward, backward and a jump, as loops by index ask.
    const int from = next(int(model.size()));
    // With from = 5 in a list of 10 this asks for 5, 6, 7; the next loop turns round at 7 and goes
    // down to 3; the last call jumps anywhere. Both loops are cut at the ends of the model.
    for (int i = from; i < std::min(int(model.size()), from + 3); ++i)
      expectAt(i);
    for (int i = std::min(int(model.size()) - 1, from + 2); i >= std::max(0, from - 2); --i)
      expectAt(i);
    expectAt(next(int(model.size())));
  }
  EXPECT_EQ(Values(list), model);
  // After Clear, index 0 must find the newly added item and not a node remembered from before.
  list->Clear();
  list->Add(Value(1));
  EXPECT_EQ(ItemAs<IValue>(list->IteratorAt(0))->GetValue(), 1);
}

TEST(TypedList, IteratorAtAfterTheNodesAreRelinked)
{
  IListPtr list = ListOf({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  // Asking for index 5 first gives the list a last position to remember, on one of the nodes that
  // are about to move.
  EXPECT_EQ(ItemAs<IValue>(list->IteratorAt(5))->GetValue(), 5);
  // 4 and 5 change places through their nodes.
  std::vector<IListItemPtr> nodes;
  for (IListItemPtr node = InterfaceAs<IListInternals>(list)->GetHead(); node; node = node->GetNext())
    nodes.push_back(node);
  // The chain 3-4-5-6 becomes 3-5-4-6, with each of the three joints set in both directions. The
  // vector holds a reference to each node, so none is lost while the links are half changed.
  nodes[3]->SetNext(nodes[5]);
  nodes[5]->SetPrevious(nodes[3]);
  nodes[5]->SetNext(nodes[4]);
  nodes[4]->SetPrevious(nodes[5]);
  nodes[4]->SetNext(nodes[6]);
  nodes[6]->SetPrevious(nodes[4]);
  // The swap went past the list's own methods, so the position remembered for index 5 now stands
  // at index 4. A lookup that trusted it would answer 5 for index 5.
  EXPECT_EQ(ItemAs<IValue>(list->IteratorAt(4))->GetValue(), 5);
  EXPECT_EQ(ItemAs<IValue>(list->IteratorAt(5))->GetValue(), 4);
  EXPECT_EQ(Values(list), (std::vector<int>{0, 1, 2, 3, 5, 4, 6, 7, 8, 9}));
}

TEST(TypedList, InsertPositions)
{
  struct Case {
    const char *Name;
    // A function rather than an iterator, because every case builds a list of its own and a
    // position is valid only in the list it came from.
    std::function<IIteratorPtr(const IListPtr &)> Position;
    std::vector<int> Expected;
  };
  const std::vector<Case> cases = {
      {"end", [](const IListPtr &l) { return l->EndIterator(); }, {1, 2, 3, 9}},
      {"reverse end", [](const IListPtr &l) { return l->REndIterator(); }, {9, 1, 2, 3}},
      {"back inserter",
       [](const IListPtr &l) { return TStdListIteratorFactory::CreateBackInserter(l); },
       {1, 2, 3, 9}},
      {"forward at 2", [](const IListPtr &l) { return l->IteratorAt(1); }, {1, 9, 2, 3}},
      {"begin", [](const IListPtr &l) { return l->BeginIterator(); }, {9, 1, 2, 3}},
      {"reverse at 2", [](const IListPtr &l) { return l->RBeginIterator()->Next(); }, {1, 2, 9, 3}},
      {"reverse begin", [](const IListPtr &l) { return l->RBeginIterator(); }, {1, 2, 3, 9}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    TObservedList observed({1, 2, 3});
    // A forward position takes the new item before its node, a reverse one after it. On the same
    // item 2 the results are {1, 9, 2, 3} and {1, 2, 9, 3}. Without a node the item goes to the
    // tail for the forward end and to the head for the reverse end.
    observed.List->Insert(c.Position(observed.List), Value(9));
    EXPECT_EQ(Values(observed.List), c.Expected);
    EXPECT_EQ(observed.List->Count(), 4);
    EXPECT_EQ(observed.Observer->Count, 1);
    // Head and tail follow: walking backwards gives the same items.
    std::vector<int> backwards;
    for (IIteratorPtr it = observed.List->RBeginIterator(); !it->Equals(observed.List->REndIterator());
         it = it->Next())
      backwards.push_back(ItemAs<IValue>(it)->GetValue());
    EXPECT_EQ(std::vector<int>(backwards.rbegin(), backwards.rend()), c.Expected);
  }
}

TEST(TypedList, InsertIntoEmptyListAndInvalidPositions)
{
  IListPtr list = TStdTypedListFactory::CreateList<IValue>();
  list->Insert(list->REndIterator(), Value(1));
  EXPECT_EQ(Values(list), std::vector<int>{1});

  IListPtr other = ListOf({5});
  // A position of another list, another list's back inserter and null are all refused with one
  // error, and the refused value is not added anywhere in this list.
  EXPECT_RAISES(list->Insert(other->BeginIterator(), Value(2)), ERangeError,
                "Invalid iterator for insertion in list");
  EXPECT_RAISES(list->Insert(TStdListIteratorFactory::CreateBackInserter(other), Value(2)), ERangeError,
                "Invalid iterator for insertion in list");
  EXPECT_RAISES(list->Insert(nullptr, Value(2)), ERangeError, "Invalid iterator for insertion in list");

  // A position whose item was erased is no longer in the list.
  IIteratorPtr erased = list->BeginIterator();
  list->Erase(erased);
  EXPECT_RAISES(list->Insert(erased, Value(2)), ERangeError, "Invalid iterator for insertion in list");
  EXPECT_EQ(list->Count(), 0);
  EXPECT_TRUE(list->BeginIterator()->Equals(list->EndIterator()));
}

TEST(TypedList, EraseAndEraseRange)
{
  TObservedList observed({1, 2, 3, 4, 5});
  IListPtr &list = observed.List;

  list->Erase(list->IteratorAt(1));
  EXPECT_EQ(Values(list), (std::vector<int>{1, 3, 4, 5}));
  EXPECT_EQ(observed.Observer->Count, 1);

  // Positions that are no item of this list are ignored.
  list->Erase(list->EndIterator());
  list->Erase(ListOf({1})->BeginIterator());
  list->Erase(TStdListIteratorFactory::CreateBackInserter(list));
  EXPECT_EQ(list->Count(), 4);
  EXPECT_EQ(observed.Observer->Count, 1);

  // The range leaves out its end: in {1, 3, 4, 5} the indexes 1 to 3 take out 3 and 4 and keep 5.
  // Each erased item is announced, which brings the count from 1 to 3.
  list->EraseRange(list->IteratorAt(1), list->IteratorAt(3));
  EXPECT_EQ(Values(list), (std::vector<int>{1, 5}));
  EXPECT_EQ(observed.Observer->Count, 3);

  list->EraseRange(list->BeginIterator(), list->EndIterator());
  EXPECT_EQ(list->Count(), 0);
  EXPECT_EQ(list->Front(), nullptr);
  EXPECT_EQ(list->Back(), nullptr);
  EXPECT_TRUE(list->BeginIterator()->Equals(list->EndIterator()));
}

TEST(TypedList, ErasedNodeStaysValidForItsIterators)
{
  IListPtr list = ListOf({1, 2, 3});
  IIteratorPtr position = list->IteratorAt(1);
  list->Erase(position);
  EXPECT_EQ(ItemAs<IValue>(position)->GetValue(), 2);
  // The iterator keeps the erased node and its item, but the node has lost its links: Next gives
  // the end and not the former neighbour 3.
  EXPECT_TRUE(position->Next()->Equals(list->EndIterator()));

  // Erasing it again changes nothing; setting an item on it touches the list no more.
  list->Erase(position);
  EXPECT_EQ(list->Count(), 2);
  position->SetItem(Value(7));
  EXPECT_EQ(ItemAs<IValue>(position)->GetValue(), 7);
  EXPECT_EQ(Values(list), (std::vector<int>{1, 3}));

  // Erasing the only item leaves an empty list.
  IListPtr single = ListOf({4});
  single->Erase(single->BeginIterator());
  EXPECT_EQ(single->Count(), 0);
  EXPECT_EQ(single->Front(), nullptr);
  EXPECT_EQ(single->Back(), nullptr);
  // Adding again shows that erasing the only item reset both head and tail; a stale tail would
  // swallow the new node.
  single->Add(Value(5));
  EXPECT_EQ(Values(single), std::vector<int>{5});
}

TEST(TypedList, RemoveTakesOutEveryNodeOfTheReference)
{
  // One object held in two nodes, with 3 between them, so that Remove has to go on after its first
  // match.
  IInterfacePtr twice = Value(2);
  TObservedList observed({1});
  observed.List->Add(twice);
  observed.List->Add(Value(3));
  observed.List->Add(twice);
  // Drops the three notifications of the filling above.
  observed.Observer->Count = 0;

  observed.List->Remove(Value(2)); // equal content, other reference
  EXPECT_EQ(observed.List->Count(), 4);
  EXPECT_EQ(observed.Observer->Count, 0);

  // Both nodes go in one call and are announced once, unlike EraseRange, which announces every
  // item.
  observed.List->Remove(twice);
  EXPECT_EQ(Values(observed.List), (std::vector<int>{1, 3}));
  EXPECT_EQ(observed.Observer->Count, 1);
  // The second node was the tail, so the tail has to move back to 3.
  EXPECT_EQ(InterfaceAs<IValue>(observed.List->Back())->GetValue(), 3);
}

TEST(TypedList, ClearAndSetItemNotifications)
{
  TObservedList observed({1, 2});
  IIteratorPtr first = observed.List->BeginIterator();

  // Setting the item that is already there is no change and is not announced.
  first->SetItem(first->GetItem());
  EXPECT_EQ(observed.Observer->Count, 0);
  first->SetItem(Value(5));
  EXPECT_EQ(observed.Observer->Count, 1);
  EXPECT_EQ(Values(observed.List), (std::vector<int>{5, 2}));

  EXPECT_RAISES(observed.List->EndIterator()->SetItem(Value(1)), ERangeError, "Invalid iterator operation");

  observed.List->Clear();
  EXPECT_EQ(observed.List->Count(), 0);
  // Clear is silent: the count is still the 1 from SetItem, although two items went.
  EXPECT_EQ(observed.Observer->Count, 1);
  EXPECT_TRUE(observed.List->BeginIterator()->Equals(observed.List->EndIterator()));

  InterfaceAs<ISubject>(observed.List)->Detach(observed.Observer);
  observed.List->Add(Value(1));
  EXPECT_EQ(observed.Observer->Count, 1);
}

TEST(TypedList, ChangeInNestedListNotifiesOuterList)
{
  TObservedList outer({});
  IListPtr outerLists = TStdTypedListFactory::CreateList<IList>();
  InterfaceAs<ISubject>(outerLists)->Attach(outer.Observer);

  IListPtr inner = ListOf({1});
  outerLists->Add(inner);
  outerLists->Add(inner);
  // Each Add to the outer list counts once, also the second one with the same inner list, which
  // makes a second node.
  EXPECT_EQ(outer.Observer->Count, 2);

  // Held twice: each node announces the change.
  inner->Add(Value(2));
  EXPECT_EQ(outer.Observer->Count, 4);
  inner->BeginIterator()->SetItem(Value(3));
  EXPECT_EQ(outer.Observer->Count, 6);

  // Replacing the inner list in one node stops that node observing it.
  outerLists->BeginIterator()->SetItem(ListOf({}));
  EXPECT_EQ(outer.Observer->Count, 7);
  inner->Add(Value(4));
  // One node still holds the inner list, so a change to it now adds 1 instead of 2.
  EXPECT_EQ(outer.Observer->Count, 8);

  outerLists->Remove(inner);
  EXPECT_EQ(outer.Observer->Count, 9);
  inner->Add(Value(5));
  // Remove itself counted once, from 8 to 9, and the inner list's later change no longer reaches
  // the observer.
  EXPECT_EQ(outer.Observer->Count, 9);

  // The outer list going away leaves the inner list without observers (and frees the nodes: the
  // leak checker sees a cycle left behind).
  outerLists->Add(inner);
  outerLists.reset();
  inner->Add(Value(6));
  // The Add before the reset brought the count to 10, so an unchanged 10 shows that nothing was
  // passed on after the outer list had gone.
  EXPECT_EQ(outer.Observer->Count, 10);
}

TEST(TypedList, ListsHoldingEachOtherPassAChangeRoundOnce)
{
  IListPtr first = TStdTypedListFactory::CreateList<IList>();
  IListPtr second = TStdTypedListFactory::CreateList<IList>();
  auto firstObserver = std::make_shared<TCountingObserver>();
  auto secondObserver = std::make_shared<TCountingObserver>();
  InterfaceAs<ISubject>(first)->Attach(firstObserver);
  InterfaceAs<ISubject>(second)->Attach(secondObserver);
  first->Add(second);
  second->Add(first);
  // The first Add counts 1 at first. The second Add is announced by second, passed on by first and
  // comes back to second, where it stops: 2 for each.
  EXPECT_EQ(firstObserver->Count, 2);
  EXPECT_EQ(secondObserver->Count, 2);

  first->BeginIterator()->SetItem(second); // the same item: nothing happens
  // The change goes round the ring once and stops where it started.
  second->Add(TStdTypedListFactory::CreateList<IValue>());
  // The change starts at second, reaches first and returns to second: first goes from 2 to 3,
  // second from 2 to 4.
  EXPECT_EQ(firstObserver->Count, 3);
  EXPECT_EQ(secondObserver->Count, 4);

  // Break the ring so that both lists can go.
  second->Clear();
}

TEST(TypedList, BackInserter)
{
  IListPtr list = ListOf({1, 2});
  IIteratorPtr inserter = TStdListIteratorFactory::CreateBackInserter(list);

  // The inserter equals any position of its own list, but not the other way round: an ordinary
  // position equals it only when it is an end position.
  EXPECT_TRUE(inserter->Equals(list->BeginIterator()));
  EXPECT_TRUE(inserter->Equals(list->IteratorAt(1)));
  EXPECT_TRUE(inserter->Equals(list->EndIterator()));
  EXPECT_FALSE(list->BeginIterator()->Equals(inserter));
  EXPECT_TRUE(list->EndIterator()->Equals(inserter));
  EXPECT_TRUE(list->REndIterator()->Equals(inserter));
  EXPECT_FALSE(inserter->Equals(ListOf({1})->EndIterator()));

  // Next gives back the same object, where other iterators make a new one, so a copying loop can
  // step it after each SetItem.
  EXPECT_EQ(inserter->Next(), inserter);
  EXPECT_EQ(inserter->GetItem(), nullptr);
  EXPECT_RAISES(inserter->Previous(), ERangeError, "Invalid iterator operation");

  // Appends without the element check, as Insert does.
  inserter->SetItem(Value(3));
  inserter->SetItem(std::make_shared<TOther>());
  EXPECT_EQ(list->Count(), 4);
  // The foreign item went in unchecked and is noticed on reading, when the typed access finds it
  // lacks the element interface.
  EXPECT_RAISES(Values(list), EIntfCastError, "Interface not supported");
}

TEST(TypedList, FactoriesBuildIteratorsOnNodes)
{
  IListPtr list = ListOf({1, 2, 3});
  IListInternalsPtr internals = InterfaceAs<IListInternals>(list);
  IListItemPtr tail = internals->GetTail();
  EXPECT_EQ(InterfaceAs<IValue>(tail->GetData())->GetValue(), 3);
  EXPECT_EQ(InterfaceAs<IValue>(tail->GetPrevious()->GetData())->GetValue(), 2);
  EXPECT_EQ(tail->GetNext(), nullptr);

  IIteratorPtr forward = TStdListIteratorFactory::CreateIterator(internals, internals->GetHead());
  EXPECT_TRUE(forward->Equals(list->BeginIterator()));
  IIteratorPtr reverse = TStdListIteratorFactory::CreateReverseIterator(internals, tail);
  EXPECT_EQ(ItemAs<IValue>(reverse->Next())->GetValue(), 2);
  // A null node is how the end position is expressed.
  EXPECT_TRUE(TStdListIteratorFactory::CreateIterator(internals, nullptr)->Equals(list->EndIterator()));

  auto iteratorInternals = InterfaceAs<IIteratorInternals>(reverse);
  EXPECT_TRUE(iteratorInternals->IsReverse());
  EXPECT_EQ(iteratorInternals->GetList(), internals);
  // The Next call above left this iterator on the tail, since moving makes a new one.
  EXPECT_EQ(iteratorInternals->GetNode(), tail);
}

TEST(TypedList, TypedAccess)
{
  IListPtr list = ListOf({1, 2});
  // No item gives null, while an item without the interface raises. Supports is the form that
  // answers null for such an item.
  EXPECT_EQ(ItemAs<IValue>(list->EndIterator()), nullptr);
  EXPECT_RAISES(ItemAs<IOther>(list->BeginIterator()), EIntfCastError, "Interface not supported");
  EXPECT_EQ(Supports<IOther>(list->Front()), nullptr);

  // The items can be changed through the typed walk.
  for (IValue &value : TypedItems<IValue>(list))
    value.SetValue(value.GetValue() * 10);
  // The walk hands out references to the objects the list holds, so the change is made in place: 1
  // becomes 10 and 2 becomes 20.
  EXPECT_EQ(Values(list), (std::vector<int>{10, 20}));

  // Clearing the list inside the walk ends the walk.
  int visited = 0;
  for ([[maybe_unused]] IValue &value : TypedItems<IValue>(list)) {
    ++visited;
    list->Clear();
  }
  // The list held two items; the second is not visited once its node has been cleared away.
  EXPECT_EQ(visited, 1);

  // Taken whole, the items outlive their list's letting go of them.
  list = ListOf({4, 5, 6});
  // The vector shares ownership of the items, so they stay alive when Clear drops the list's own
  // references.
  const std::vector<std::shared_ptr<IValue>> items = TypedVector<IValue>(list);
  list->Clear();
  ASSERT_EQ(items.size(), 3u);
  // One number checks the values and their order: 4 * 100 + 5 * 10 + 6.
  EXPECT_EQ(items[0]->GetValue() * 100 + items[1]->GetValue() * 10 + items[2]->GetValue(), 456);
  EXPECT_RAISES(TypedVector<IOther>(ListOf({1})), EIntfCastError, "Interface not supported");
}

namespace {

class IFirst : public IInterface {
public:
  virtual int First() const = 0;
};
// A further interface of an object is a plain abstract class.
class ISecond {
public:
  virtual ~ISecond() = default;
  virtual int Second() const = 0;
};
// Becomes an IInterface through IFirst alone; ISecond is unrelated to that base, so reaching it
// from an IInterfacePtr takes a cast across the object.
class TBoth final : public IFirst, public ISecond {
public:
  int First() const override { return 1; }
  int Second() const override { return 2; }
};
class TFirstOnly final : public IFirst {
public:
  // Differs from the 1 of TBoth, so an answer from the wrong class shows.
  int First() const override { return 11; }
};

} // namespace

TEST(Interface, CheckedCastsOfMixedObjects)
{
  // Alternating types exercise the remembered cast of the previous object.
  std::vector<IInterfacePtr> objects = {std::make_shared<TBoth>(), std::make_shared<TFirstOnly>(),
                                        std::make_shared<TBoth>(), std::make_shared<TValue>(4),
                                        std::make_shared<TFirstOnly>()};
  // -1 stands for an interface the object lacks; the TValue in the fourth place has neither.
  const std::vector<int> firsts = {1, 11, 1, -1, 11};
  const std::vector<int> seconds = {2, -1, 2, -1, -1};
  for (std::size_t i = 0; i < objects.size(); ++i) {
    SCOPED_TRACE(i);
    auto first = Supports<IFirst>(objects[i]);
    auto second = Supports<ISecond>(objects[i]);
    EXPECT_EQ(first ? first->First() : -1, firsts[i]);
    EXPECT_EQ(second ? second->Second() : -1, seconds[i]);
    // The address itself must match that of a plain dynamic_cast, since a cast remembered for
    // another class could carry the wrong offset or a wrong refusal.
    EXPECT_EQ(first.get(), dynamic_cast<IFirst *>(objects[i].get()));
  }
  // An object answering two interfaces can be held in lists of either.
  IListPtr seconds2 = TStdTypedListFactory::CreateList<ISecond>();
  seconds2->Add(objects[0]);
  EXPECT_RAISES(seconds2->Add(objects[1]), EIntfCastError, "Invalid type appended to list");
  EXPECT_EQ(InterfaceAs<IFirst>(seconds2->Front())->First(), 1);
  // A null reference gives null here and does not raise.
  EXPECT_EQ(InterfaceAs<IFirst>(IInterfacePtr()), nullptr);
}
