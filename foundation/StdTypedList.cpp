#include "foundation/StdTypedList.h"

#include <cstdlib>
#include <mutex>

namespace {

// Nodes come from a pool of their own, so that the nodes of a list built in one go lie side by
// side in memory instead of between the records they hold: walking a list then reads memory in
// order. The pool lives as long as the program; freed blocks are reused. The checked build takes
// nodes from the heap, so that the leak checker still sees a node that nothing frees.
template <std::size_t Size, std::size_t Align> class TBlockPool {
public:
  static TBlockPool &Instance()
  {
    static TBlockPool *pool = new TBlockPool;
    return *pool;
  }

  void *Allocate()
  {
    std::lock_guard lock(FMutex);
    if (FFree) {
      TFree *block = FFree;
      FFree = block->Next;
      return block;
    }
    if (FUsed == BlocksPerChunk) {
      // Blocks are handed out uninitialised, as operator new gives them.
      FChunks.push_back(std::make_unique_for_overwrite<TBlock[]>(BlocksPerChunk));
      FUsed = 0;
    }
    return &FChunks.back()[FUsed++];
  }

  void Free(void *block)
  {
    std::lock_guard lock(FMutex);
    FFree = new (block) TFree{FFree};
  }

private:
  static constexpr std::size_t BlocksPerChunk = 512;
  struct TFree {
    TFree *Next;
  };
  struct alignas(Align > alignof(TFree) ? Align : alignof(TFree)) TBlock {
    unsigned char Bytes[Size > sizeof(TFree) ? Size : sizeof(TFree)];
  };

  std::mutex FMutex;
  std::vector<std::unique_ptr<TBlock[]>> FChunks;
  std::size_t FUsed = BlocksPerChunk;
  TFree *FFree = nullptr;
};

template <class T> struct TNodeAllocator {
  using value_type = T;

  TNodeAllocator() = default;
  template <class U> TNodeAllocator(const TNodeAllocator<U> &) {}

  T *allocate(std::size_t n)
  {
    if (n != 1)
      return std::allocator<T>().allocate(n);
    return static_cast<T *>(TBlockPool<sizeof(T), alignof(T)>::Instance().Allocate());
  }
  void deallocate(T *block, std::size_t n)
  {
    if (n != 1)
      return std::allocator<T>().deallocate(block, n);
    TBlockPool<sizeof(T), alignof(T)>::Instance().Free(block);
  }
  template <class U> bool operator==(const TNodeAllocator<U> &) const { return true; }
};

std::shared_ptr<TListItem> NodeOf(const IListItemPtr &node)
{
  if (!node)
    return nullptr;
  if (auto *typed = InterfaceCast<TListItem>(node.get()))
    return std::shared_ptr<TListItem>(node, typed);
  throw EIntfCastError(QStringLiteral("Interface not supported"));
}

} // namespace

// --- TListItem

// A chain changed from outside its list: the list's remembered position may no longer hold.
void TListItem::SetNext(const IListItemPtr &next)
{
  if (FList)
    FList->ForgetPosition();
  FNext = NodeOf(next);
}

void TListItem::SetPrevious(const IListItemPtr &previous)
{
  if (FList)
    FList->ForgetPosition();
  FPrevious = NodeOf(previous);
}

void TListItem::Unlink()
{
  for (const TListItem *node : {this, FNext.get(), FPrevious.get()})
    if (node && node->FList)
      node->FList->ForgetPosition();
  if (FNext)
    FNext->FPrevious = FPrevious;
  if (FPrevious)
    FPrevious->FNext = FNext;
  FNext.reset();
  FPrevious.reset();
  StopObserving();
}

void TListItem::SetData(const IInterfacePtr &item)
{
  // A walk under way may hold a reference to the item replaced (a functor given it): it is kept.
  Replace(item, true);
}

void TListItem::Replace(IInterfacePtr item, bool keepOld)
{
  if (item == FItem)
    return;
  StopObserving();
  IInterfacePtr old = std::exchange(FItem, std::move(item));
  // A node that was taken out of its list only holds its item for the iterators still on it: it
  // observes nothing and has no list to notify.
  if (!FList)
    return;
  Observe();
  TTypedList *list = FList;
  if (keepOld)
    list->Keep(std::move(old));
  list->Notify();
}

void TListItem::Update(IInterface &)
{
  // Lists that hold each other in a ring would pass one change round for ever: a change announced
  // while this node is passing one on is not passed on again.
  if (!FList || FUpdating)
    return;
  struct TGuard {
    bool &Flag;
    ~TGuard() { Flag = false; }
  } guard{FUpdating = true};
  FList->Notify();
}

void TListItem::Observe()
{
  if (auto *subject = InterfaceCast<ISubject>(FItem.get())) {
    subject->Attach(shared_from_this());
    FObserved = subject;
  }
}

void TListItem::StopObserving()
{
  if (ISubject *subject = std::exchange(FObserved, nullptr))
    subject->Detach(shared_from_this());
}

// --- TTypedList

TTypedList::~TTypedList()
{
  Clear();
}

TTypedList::TWalk::~TWalk()
{
  if (--FList->FWalks > 0)
    return;
  // Released outside the list's own vectors: freeing an item may run code that uses this list.
  auto nodes = std::move(FList->FKeptNodes);
  auto items = std::move(FList->FKeptItems);
  FList->FKeptNodes.clear();
  FList->FKeptItems.clear();
}

void TTypedList::Keep(std::shared_ptr<TListItem> node)
{
  if (FWalks > 0)
    FKeptNodes.push_back(std::move(node));
}

void TTypedList::Keep(IInterfacePtr item)
{
  if (FWalks > 0 && item)
    FKeptItems.push_back(std::move(item));
}

void TTypedList::Add(const IInterfacePtr &item)
{
  if (!item || !FElementId.IsAnsweredBy(item.get()))
    throw EIntfCastError(QStringLiteral("Invalid type appended to list"));
  if (!FHead != !FTail)
    throw ERangeError(QStringLiteral("List corrupt: head and tail are out of sync"));
  InsertNode(FTail, nullptr, item);
}

void TTypedList::InsertNode(std::shared_ptr<TListItem> previous, std::shared_ptr<TListItem> next,
                            const IInterfacePtr &item)
{
#ifdef __SANITIZE_ADDRESS__
  auto node = std::make_shared<TListItem>(this, item);
#else
  auto node = std::allocate_shared<TListItem>(TNodeAllocator<TListItem>(), this, item);
#endif
  if (previous)
    previous->FNext = node;
  if (next)
    next->FPrevious = node;
  node->FPrevious = std::move(previous);
  node->FNext = std::move(next);
  if (!node->FNext)
    FTail = node;
  if (!node->FPrevious)
    FHead = node;
  node->Observe();
  ++FCount;
  // A node before the remembered one moves it down one; one after it leaves it; elsewhere, where
  // it falls is not known.
  if (FPosition) {
    if (!node->FPrevious || node->FNext.get() == FPosition)
      ++FPositionIndex;
    else if (node->FNext && node->FPrevious.get() != FPosition)
      FPosition = nullptr;
  }
  Notify();
}

void TTypedList::TakeOut(const std::shared_ptr<TListItem> &node)
{
  // The remembered node taken out gives way to its next (same index) or, at the tail, to its
  // previous; a node taken at the head or just before it moves it up one.
  TListItem *position = FPosition;
  int positionIndex = FPositionIndex;
  if (position == node.get()) {
    position = node->FNext ? node->FNext.get() : node->FPrevious.get();
    positionIndex -= node->FNext ? 0 : 1;
  } else if (position && (node == FHead || node->FNext.get() == position)) {
    --positionIndex;
  } else if (node != FTail) {
    position = nullptr;
  }
  if (node == FHead)
    FHead = node->FNext;
  if (node == FTail)
    FTail = node->FPrevious;
  node->Unlink();
  FPosition = position;
  FPositionIndex = positionIndex;
  node->FList = nullptr;
  --FCount;
  Keep(node);
}

IIteratorPtr TTypedList::BeginIterator()
{
  return std::make_shared<TIterator>(false, shared_from_this(), FHead);
}

IIteratorPtr TTypedList::EndIterator()
{
  return std::make_shared<TIterator>(false, shared_from_this(), nullptr);
}

IIteratorPtr TTypedList::RBeginIterator()
{
  return std::make_shared<TIterator>(true, shared_from_this(), FTail);
}

IIteratorPtr TTypedList::REndIterator()
{
  return std::make_shared<TIterator>(true, shared_from_this(), nullptr);
}

IInterfacePtr TTypedList::Front() const
{
  return FHead ? FHead->FItem : nullptr;
}

IInterfacePtr TTypedList::Back() const
{
  return FTail ? FTail->FItem : nullptr;
}

void TTypedList::Clear()
{
  std::shared_ptr<TListItem> node = std::move(FHead);
  FTail.reset();
  FCount = 0;
  FPosition = nullptr;
  while (node) {
    std::shared_ptr<TListItem> next = node->FNext;
    node->Unlink();
    node->FList = nullptr;
    Keep(std::move(node));
    node = std::move(next);
  }
}

void TTypedList::Erase(const IIteratorPtr &position)
{
  auto *iterator = InterfaceCast<TIterator>(position.get());
  if (!iterator || iterator->List() != this || !iterator->Node() || iterator->Node()->FList != this)
    return;
  TakeOut(iterator->NodeRef());
  Notify();
}

void TTypedList::EraseRange(const IIteratorPtr &first, const IIteratorPtr &last)
{
  IIteratorPtr position = first;
  while (!position->Equals(last)) {
    IIteratorPtr next = position->Next();
    Erase(position);
    position = std::move(next);
  }
}

void TTypedList::Insert(const IIteratorPtr &position, const IInterfacePtr &item)
{
  std::shared_ptr<TListItem> node;
  bool reverse = false;
  if (auto *iterator = InterfaceCast<TIterator>(position.get()); iterator && iterator->List() == this) {
    node = iterator->NodeRef();
    reverse = iterator->IsReverse();
  } else if (auto *inserter = InterfaceCast<TBackInsertIterator>(position.get());
             !inserter || inserter->List() != this) {
    throw ERangeError(QStringLiteral("Invalid iterator for insertion in list"));
  }
  // An iterator may still hold a node that was taken out; inserting beside it would graft a second
  // chain onto the list.
  if (node && node->FList != this)
    throw ERangeError(QStringLiteral("Invalid iterator for insertion in list"));

  if (node) {
    if (reverse)
      InsertNode(node, node->FNext, item);
    else
      InsertNode(node->FPrevious, node, item);
  } else if (reverse) {
    InsertNode(nullptr, FHead, item);
  } else {
    InsertNode(FTail, nullptr, item);
  }
}

IIteratorPtr TTypedList::IteratorAt(int index)
{
  index = std::max(index, 0);
  if (index >= FCount)
    return EndIterator();
  // Walk from the nearest of the head, the tail and the node found last.
  TListItem *node = FHead.get();
  int at = 0;
  if (FCount - 1 - index < index) {
    node = FTail.get();
    at = FCount - 1;
  }
  if (FPosition && std::abs(FPositionIndex - index) < std::abs(at - index)) {
    node = FPosition;
    at = FPositionIndex;
  }
  for (; at < index; ++at)
    node = node->Next();
  for (; at > index; --at)
    node = node->Previous();
  FPosition = node;
  FPositionIndex = index;
  return std::make_shared<TIterator>(false, shared_from_this(), node->shared_from_this());
}

void TTypedList::Remove(const IInterfacePtr &item)
{
  bool removed = false;
  for (TListItem *node = FHead.get(); node;) {
    TListItem *next = node->Next();
    if (node->FItem.get() == item.get()) {
      TakeOut(node->shared_from_this());
      removed = true;
    }
    node = next;
  }
  if (removed)
    Notify();
}

// --- TStdTypedListFactory

IListPtr TStdTypedListFactory::CreateList(const TInterfaceId &elementId)
{
  return std::make_shared<TTypedList>(elementId);
}
