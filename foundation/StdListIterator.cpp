/*
 * Moves through a typed list by building a new TIterator for each step, so an iterator already
 * held keeps its position. Iterators share ownership of the list and of their node, which keeps a
 * node and its item readable after the list has let it go. Replacing an item goes through the
 * node, while the back inserter passes items to the list's Insert. The factory first turns the
 * interface references into the concrete list and node types that both iterators work on.
 */
#include "foundation/StdListIterator.h"

#include "foundation/StdTypedList.h"

namespace {

// Whether Other is at the given position of the given list, as any iterator can tell.
bool IsAt(const IIteratorPtr &other, const TTypedList *list, const TListItem *node)
{
  if (auto *iterator = InterfaceCast<TIterator>(other.get()))
    return iterator->List() == list && iterator->Node() == node;
  // A back inserter has no node, so it matches only the end position, where node is null.
  if (auto *inserter = InterfaceCast<TBackInsertIterator>(other.get()))
    return inserter->List() == list && !node;
  if (auto *internals = InterfaceCast<IIteratorInternals>(other.get()))
    return InterfaceCast<TTypedList>(internals->GetList().get()) == list &&
           InterfaceCast<TListItem>(internals->GetNode().get()) == node;
  return false;
}

template <class From> std::shared_ptr<TTypedList> TypedList(const std::shared_ptr<From> &list)
{
  auto typed = InterfaceAs<TTypedList>(list);
  // An empty list reference comes out of the cast empty; raising here keeps iterators from being
  // built without a list, which they dereference unchecked.
  if (!typed)
    throw ERangeError(QStringLiteral("Invalid iterator operation"));
  return typed;
}

} // namespace

// --- TIterator

bool TIterator::Equals(const IIteratorPtr &other) const
{
  return IsAt(other, FList.get(), FNode.get());
}

IIteratorPtr TIterator::Next() const
{
  if (!FNode)
    throw ERangeError(QStringLiteral("Attempt to advance iterator past end"));
  // With items A, B, C, a forward step from C and a reverse step from A both give an empty node,
  // the end position. A node taken out has lost its links, so its next step is the end too;
  // EraseRange therefore steps before it erases.
  return std::make_shared<TIterator>(FReverse, FList, FReverse ? FNode->PreviousRef() : FNode->NextRef());
}

IIteratorPtr TIterator::Previous() const
{
  std::shared_ptr<TListItem> node;
  // The end position has no node to step back from, so the list supplies its last item in the
  // direction of travel: C forward, A in reverse. An empty list has neither and raises.
  if (FNode)
    node = FReverse ? FNode->NextRef() : FNode->PreviousRef();
  else
    node = FReverse ? FList->HeadRef() : FList->TailRef();
  if (!node)
    throw ERangeError(QStringLiteral("Attempt to advance iterator past beginning"));
  return std::make_shared<TIterator>(FReverse, FList, std::move(node));
}

void TIterator::SetItem(const IInterfacePtr &item) const
{
  if (!FNode)
    throw ERangeError(QStringLiteral("Invalid iterator operation"));
  // The node notifies its list of a changed item; one already taken out swaps its item silently.
  FNode->SetData(item);
}

IInterfacePtr TIterator::GetItem() const
{
  return FNode ? FNode->Item() : nullptr;
}

IListItemPtr TIterator::GetNode() const
{
  return FNode;
}

IListInternalsPtr TIterator::GetList() const
{
  return FList;
}

// --- TBackInsertIterator

bool TBackInsertIterator::Equals(const IIteratorPtr &other) const
{
  if (auto *iterator = InterfaceCast<TIterator>(other.get()))
    return iterator->List() == FList.get();
  if (auto *inserter = InterfaceCast<TBackInsertIterator>(other.get()))
    return inserter->List() == FList.get();
  if (auto *internals = InterfaceCast<IIteratorInternals>(other.get()))
    return InterfaceCast<TTypedList>(internals->GetList().get()) == FList.get();
  return false;
}

IIteratorPtr TBackInsertIterator::Next() const
{
  // Needs the inserter to be owned by a shared_ptr, as the factory creates it.
  return std::const_pointer_cast<TBackInsertIterator>(shared_from_this());
}

IIteratorPtr TBackInsertIterator::Previous() const
{
  throw ERangeError(QStringLiteral("Invalid iterator operation"));
}

void TBackInsertIterator::SetItem(const IInterfacePtr &item) const
{
  // Next supplies this inserter as a shared reference, which Insert recognises and answers by
  // appending at the tail.
  FList->Insert(Next(), item);
}

IListInternalsPtr TBackInsertIterator::GetList() const
{
  return FList;
}

// --- TStdListIteratorFactory

IIteratorPtr TStdListIteratorFactory::CreateIterator(const IListInternalsPtr &list, const IListItemPtr &node)
{
  // The node is not matched to the list here: Erase ignores a node of another list and Insert
  // raises ERangeError.
  return std::make_shared<TIterator>(false, TypedList(list), InterfaceAs<TListItem>(node));
}

IIteratorPtr TStdListIteratorFactory::CreateReverseIterator(const IListInternalsPtr &list,
                                                            const IListItemPtr &node)
{
  return std::make_shared<TIterator>(true, TypedList(list), InterfaceAs<TListItem>(node));
}

IIteratorPtr TStdListIteratorFactory::CreateBackInserter(const IListInternalsPtr &list)
{
  return std::make_shared<TBackInsertIterator>(TypedList(list));
}

IIteratorPtr TStdListIteratorFactory::CreateBackInserter(const IListPtr &list)
{
  return std::make_shared<TBackInsertIterator>(TypedList(list));
}
