#include "foundation/StdAlgorithms.h"

#include "foundation/StdTypedList.h"

#include <optional>
#include <vector>

namespace {

// A walk over a range of a typed list that steps from node to node, with the behaviour of
// stepping list iterators but without making an iterator per step.
class TNodeCursor {
public:
  TNodeCursor(const TIterator &first, const IIteratorPtr &last)
      : FWalk(std::make_shared<TTypedList::TWalk>(first.ListRef())), FList(first.ListRef()),
        FNode(first.Node()), FReverse(first.IsReverse())
  {
    if (auto *iterator = InterfaceCast<TIterator>(last.get())) {
      FLastInList = iterator->List() == FList.get();
      FLast = iterator->Node();
    } else if (auto *inserter = InterfaceCast<TBackInsertIterator>(last.get())) {
      FLastInList = inserter->List() == FList.get();
    } else if (auto *internals = InterfaceCast<IIteratorInternals>(last.get())) {
      FLastInList = InterfaceCast<TTypedList>(internals->GetList().get()) == FList.get();
      FLast = InterfaceCast<TListItem>(internals->GetNode().get());
    }
  }

  // At the end position without having met Last there is no item to hand to a functor: the walk
  // stops with the error that stepping on would give.
  bool AtLast() const
  {
    if (FLastInList && FNode == FLast)
      return true;
    if (!FNode)
      throw ERangeError(QStringLiteral("Attempt to advance iterator past end"));
    return false;
  }
  const IInterfacePtr &Item() const { return FNode->Item(); }
  void Step()
  {
    if (!FNode)
      throw ERangeError(QStringLiteral("Attempt to advance iterator past end"));
    FNode = FReverse ? FNode->Previous() : FNode->Next();
  }
  void SetItem(IInterfacePtr item) const
  {
    if (!FNode)
      throw ERangeError(QStringLiteral("Invalid iterator operation"));
    FNode->ReplaceData(std::move(item));
  }
  int Count() const { return FList->Count(); }
  IIteratorPtr Position() const
  {
    return std::make_shared<TIterator>(FReverse, FList, FNode ? FNode->shared_from_this() : nullptr);
  }

private:
  std::shared_ptr<TTypedList::TWalk> FWalk;
  std::shared_ptr<TTypedList> FList;
  TListItem *FNode;
  bool FReverse;
  bool FLastInList = false;
  TListItem *FLast = nullptr;
};

// The same walk through any iterator.
class TIteratorCursor {
public:
  TIteratorCursor(const IIteratorPtr &first, const IIteratorPtr &last) : FPosition(first), FLast(last) {}

  bool AtLast() const { return FPosition->Equals(FLast); }
  IInterfacePtr Item() const { return FPosition->GetItem(); }
  void Step() { FPosition = FPosition->Next(); }
  void SetItem(const IInterfacePtr &item) const { FPosition->SetItem(item); }
  IIteratorPtr Position() const { return FPosition; }
  int Count() const { return 0; }

private:
  IIteratorPtr FPosition;
  IIteratorPtr FLast;
};

// Runs the routine with the cursor that suits First.
template <class Routine>
decltype(auto) Walk(const IIteratorPtr &first, const IIteratorPtr &last, Routine routine)
{
  if (auto *iterator = InterfaceCast<TIterator>(first.get())) {
    TNodeCursor cursor(*iterator, last);
    return routine(cursor);
  }
  TIteratorCursor cursor(first, last);
  return routine(cursor);
}

void QuickSort(std::vector<IInterfacePtr> &items, int lo, int hi, IBinaryPredicate &less)
{
  int i;
  do {
    i = lo;
    int j = hi;
    const IInterfacePtr pivot = items[(lo + hi) / 2];
    do {
      // The bounds only matter for a comparator that is not a strict order.
      while (i < hi && less.Execute(items[i], pivot))
        ++i;
      while (j > lo && less.Execute(pivot, items[j]))
        --j;
      if (i <= j) {
        std::swap(items[i], items[j]);
        ++i;
        --j;
      }
    } while (i <= j);
    if (lo < j)
      QuickSort(items, lo, j, less);
    lo = i;
  } while (i < hi);
}

} // namespace

namespace StdAlgorithms {

IUnaryFunctorPtr ForEach(const IIteratorPtr &first, const IIteratorPtr &last, const IUnaryFunctorPtr &functor)
{
  Walk(first, last, [&](auto &cursor) {
    while (!cursor.AtLast()) {
      functor->Execute(cursor.Item());
      cursor.Step();
    }
  });
  return functor;
}

IIteratorPtr FindIf(const IIteratorPtr &first, const IIteratorPtr &last, const IUnaryFunctorPtr &predicate)
{
  return Walk(first, last, [&](auto &cursor) {
    while (!cursor.AtLast() && !predicate->Execute(cursor.Item()))
      cursor.Step();
    return cursor.Position();
  });
}

IIteratorPtr RemoveIf(const IIteratorPtr &first, const IIteratorPtr &last, const IUnaryFunctorPtr &predicate)
{
  return Walk(first, last, [&](auto &write) {
    while (!write.AtLast() && !predicate->Execute(write.Item()))
      write.Step();
    if (write.AtLast())
      return write.Position();
    auto read = write;
    read.Step();
    while (!read.AtLast()) {
      while (!read.AtLast() && predicate->Execute(read.Item()))
        read.Step();
      if (!read.AtLast()) {
        write.SetItem(read.Item());
        write.Step();
        read.Step();
      }
    }
    return write.Position();
  });
}

IIteratorPtr Copy(const IIteratorPtr &first, const IIteratorPtr &last, IIteratorPtr output)
{
  return Walk(first, last, [&](auto &cursor) {
    while (!cursor.AtLast()) {
      output->SetItem(cursor.Item());
      output = output->Next();
      cursor.Step();
    }
    return cursor.Position();
  });
}

void Sort(const IIteratorPtr &first, const IIteratorPtr &last, const IBinaryPredicatePtr &less)
{
  Walk(first, last, [&](auto &cursor) {
    if (cursor.AtLast())
      return;
    std::vector<IInterfacePtr> items;
    items.reserve(static_cast<std::size_t>(cursor.Count()));
    auto write = cursor;
    while (!cursor.AtLast()) {
      items.push_back(cursor.Item());
      cursor.Step();
    }
    QuickSort(items, 0, static_cast<int>(items.size()) - 1, *less);
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (i > 0)
        write.Step();
      write.SetItem(std::move(items[i]));
    }
  });
}

} // namespace StdAlgorithms
