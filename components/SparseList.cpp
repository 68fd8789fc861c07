/*
 * Splits an index into a section number and a slot, and allocates a section only when a non-null
 * pointer is first stored in it. With 16-slot sections, index 35 is slot 3 of section 2. The last
 * lookup is cached, and the pointers are not owned.
 */
#include "components/SparseList.h"

#include "foundation/StdContainers.h"

namespace {

[[noreturn]] void ListIndexError()
{
  // The placeholder stays as it is: the message never carried the index.
  throw EListError("List index out of bounds (%d)");
}

} // namespace

TSparsePointerArray::TSparsePointerArray(TSPAQuantum Quantum)
    : FShift(Quantum == SPASmall ? 4 : 8), FMask(Quantum == SPASmall ? 15 : 255)
{}

// An index outside the directory gives nullptr, where Put would raise.
void *TSparsePointerArray::Get(int Index) const
{
  if (Index == FCacheIndex)
    return FCacheValue;
  void *result = nullptr;
  const int section = Index >> FShift;
  if (Index >= 0 && section < int(FSections.size()) && FSections[section])
    result = (*FSections[section])[Index & FMask];
  FCacheIndex = Index;
  FCacheValue = result;
  return result;
}

void TSparsePointerArray::Put(int Index, void *Item)
{
  const int section = Index >> FShift;
  // The limit is 4096 * 16 = 65536 indexes with small sections and 4096 * 256 = 1048576 with large
  // ones.
  if (Index < 0 || section >= MaxSections)
    ListIndexError();
  if (section >= int(FSections.size())) {
    if (Item == nullptr)
      return;
    FSections.resize(section + 1);
  }
  if (!FSections[section]) {
    if (Item == nullptr)
      return;
    FSections[section] = std::make_unique<TSection>(FMask + 1, nullptr);
  }
  (*FSections[section])[Index & FMask] = Item;
  // Must come before LowerHighBound, which reads through the cache and would otherwise see the old
  // pointer.
  if (Index == FCacheIndex)
    FCacheValue = Item;
  if (Item != nullptr && Index > FHighBound)
    FHighBound = Index;
  else if (Item == nullptr && Index == FHighBound)
    LowerHighBound();
}

void TSparsePointerArray::LowerHighBound()
{
  // With 3 and 40 stored, clearing 40 walks down to 3.
  while (FHighBound >= 0 && Get(FHighBound) == nullptr)
    --FHighBound;
}

void TSparsePointerArray::Clear()
{
  FSections.clear();
  FHighBound = -1;
  FCacheIndex = -1;
  FCacheValue = nullptr;
}

void *TSparseList::Get(int Index) const
{
  if (Index < 0)
    ListIndexError();
  return FList.Get(Index);
}

void TSparseList::Put(int Index, void *Item)
{
  if (Index < 0)
    ListIndexError();
  FList.Put(Index, Item);
}
