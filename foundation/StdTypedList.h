// The typed interface list: a doubly linked list of counted interface references that accepts
// only items answering one interface, and announces its changes to its observers.
#pragma once

#include "foundation/StdListIterator.h"
#include "foundation/StdObserver.h"

#include <iterator>
#include <vector>

// A node of a typed list. Neighbouring nodes hold each other; the list breaks these cycles by
// unlinking every node it takes out. A node whose item is a subject observes it, so that a change
// of the item (a list inside a list) is announced by the list holding it.
class TListItem final : public IListItem, public IObserver, public std::enable_shared_from_this<TListItem> {
public:
  TListItem(TTypedList *list, IInterfacePtr item) : FItem(std::move(item)), FList(list) {}

  IListItemPtr GetNext() const override { return FNext; }
  IListItemPtr GetPrevious() const override { return FPrevious; }
  IInterfacePtr GetData() const override { return FItem; }
  // Neighbours must be nodes of typed lists (EIntfCastError otherwise).
  void SetNext(const IListItemPtr &next) override;
  void SetPrevious(const IListItemPtr &previous) override;
  void Unlink() override;
  void SetData(const IInterfacePtr &item) override;
  // SetData for a walk that holds no reference to the item replaced: the item is not kept.
  void ReplaceData(IInterfacePtr item) { Replace(std::move(item), false); }

  void Update(IInterface &subject) override;

  TListItem *Next() const { return FNext.get(); }
  TListItem *Previous() const { return FPrevious.get(); }
  const IInterfacePtr &Item() const { return FItem; }
  const std::shared_ptr<TListItem> &NextRef() const { return FNext; }
  const std::shared_ptr<TListItem> &PreviousRef() const { return FPrevious; }
  // The list the node is in; null once it was taken out.
  TTypedList *List() const { return FList; }

private:
  friend class TTypedList;

  void Replace(IInterfacePtr item, bool keepOld);
  void Observe();
  void StopObserving();

  IInterfacePtr FItem;
  TTypedList *FList;
  std::shared_ptr<TListItem> FNext;
  std::shared_ptr<TListItem> FPrevious;
  // The item as subject while the node observes it.
  ISubject *FObserved = nullptr;
  bool FUpdating = false;
};

class TTypedList final : public IList,
                         public IListInternals,
                         public ISubject,
                         public std::enable_shared_from_this<TTypedList> {
public:
  explicit TTypedList(const TInterfaceId &elementId) : FElementId(elementId), FSubject(*this) {}
  ~TTypedList() override;
  TTypedList(const TTypedList &) = delete;
  TTypedList &operator=(const TTypedList &) = delete;

  void Add(const IInterfacePtr &item) override;
  IIteratorPtr BeginIterator() override;
  IInterfacePtr Front() const override;
  IInterfacePtr Back() const override;
  void Clear() override;
  int Count() const override { return FCount; }
  void Erase(const IIteratorPtr &position) override;
  IIteratorPtr EndIterator() override;
  void EraseRange(const IIteratorPtr &first, const IIteratorPtr &last) override;
  // Raises ERangeError "Invalid iterator for insertion in list" for a position of another list or
  // at a node that is no longer in this list.
  void Insert(const IIteratorPtr &position, const IInterfacePtr &item) override;
  IIteratorPtr IteratorAt(int index) override;
  IIteratorPtr RBeginIterator() override;
  IIteratorPtr REndIterator() override;
  void Remove(const IInterfacePtr &item) override;

  IListItemPtr GetHead() const override { return FHead; }
  IListItemPtr GetTail() const override { return FTail; }

  void Attach(const IObserverPtr &observer) override { FSubject.Attach(observer); }
  void Detach(const IObserverPtr &observer) override { FSubject.Detach(observer); }
  void Notify() override { FSubject.Notify(); }

  TListItem *Head() const { return FHead.get(); }
  const std::shared_ptr<TListItem> &HeadRef() const { return FHead; }
  const std::shared_ptr<TListItem> &TailRef() const { return FTail; }
  const TInterfaceId &ElementId() const { return FElementId; }

  // While a walk is under way, nodes and items that the list lets go are kept until the last walk
  // ends, so that a walk holding plain node pointers stays valid whatever its callbacks change.
  class TWalk {
  public:
    explicit TWalk(std::shared_ptr<TTypedList> list) : FList(std::move(list)) { ++FList->FWalks; }
    ~TWalk();
    TWalk(const TWalk &) = delete;
    TWalk &operator=(const TWalk &) = delete;

  private:
    std::shared_ptr<TTypedList> FList;
  };

private:
  friend class TListItem;

  void InsertNode(std::shared_ptr<TListItem> previous, std::shared_ptr<TListItem> next,
                  const IInterfacePtr &item);
  void TakeOut(const std::shared_ptr<TListItem> &node);
  void Keep(std::shared_ptr<TListItem> node);
  void Keep(IInterfacePtr item);
  void ForgetPosition() { FPosition = nullptr; }

  TInterfaceId FElementId;
  TSubject FSubject;
  std::shared_ptr<TListItem> FHead;
  std::shared_ptr<TListItem> FTail;
  int FCount = 0;
  int FWalks = 0;
  // The node IteratorAt found last and its index, so that a loop by index steps from there
  // instead of from the head. Changes of the chain move it along or forget it (null).
  TListItem *FPosition = nullptr;
  int FPositionIndex = 0;
  std::vector<std::shared_ptr<TListItem>> FKeptNodes;
  std::vector<IInterfacePtr> FKeptItems;
};

class TStdTypedListFactory {
public:
  // A new empty list for items answering the interface.
  static IListPtr CreateList(const TInterfaceId &elementId);
  template <class I> static IListPtr CreateList() { return CreateList(TInterfaceId::Of<I>()); }
};

// The items of a list, front to back, as interface I, for a range-based for:
//   for (ILocation &location : TypedItems<ILocation>(list)) ...
// An item that does not answer I raises EIntfCastError "Interface not supported". Items taken out
// of the list during the loop end the walk there.
template <class I> class TypedItems {
public:
  explicit TypedItems(const IListPtr &list) : TypedItems(Typed(list)) {}

  class iterator {
  public:
    using iterator_category = std::input_iterator_tag;
    using value_type = I;
    using difference_type = std::ptrdiff_t;
    using pointer = I *;
    using reference = I &;

    iterator() = default;
    explicit iterator(TListItem *node) : FNode(node) {}
    I &operator*() const
    {
      if (I *item = InterfaceCast<I>(FNode->Item().get()))
        return *item;
      throw EIntfCastError(QStringLiteral("Interface not supported"));
    }
    iterator &operator++()
    {
      FNode = FNode->Next();
      return *this;
    }
    void operator++(int) { ++*this; }
    bool operator==(const iterator &other) const = default;

  private:
    TListItem *FNode = nullptr;
  };

  iterator begin() const { return iterator(FHead); }
  iterator end() const { return iterator(); }

private:
  explicit TypedItems(const std::shared_ptr<TTypedList> &list) : FWalk(list), FHead(list->Head()) {}
  static std::shared_ptr<TTypedList> Typed(const IListPtr &list)
  {
    if (auto typed = Supports<TTypedList>(list))
      return typed;
    throw EIntfCastError(QStringLiteral("Interface not supported"));
  }

  TTypedList::TWalk FWalk;
  TListItem *FHead;
};

// The items of a list, front to back, as interface I: a list of thousands taken whole without an
// iterator object a step. An item that does not answer I raises EIntfCastError.
template <class I> std::vector<std::shared_ptr<I>> TypedVector(const IListPtr &list)
{
  const auto typed = Supports<TTypedList>(list);
  if (!typed)
    throw EIntfCastError(QStringLiteral("Interface not supported"));
  std::vector<std::shared_ptr<I>> items;
  items.reserve(size_t(typed->Count()));
  for (const TListItem *node = typed->Head(); node; node = node->Next())
    items.push_back(InterfaceAs<I>(node->Item()));
  return items;
}
