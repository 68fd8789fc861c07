// The items of the calendar managers' typed lists.
#pragma once

#include "foundation/StdContainers.h"

#include <memory>
#include <vector>

// The items of the list, front to back, as counted references to I.
template <class I> std::vector<std::shared_ptr<I>> ItemsOf(const IListPtr &list)
{
  std::vector<std::shared_ptr<I>> items;
  if (!list)
    return items;
  const IIteratorPtr end = list->EndIterator();
  for (IIteratorPtr it = list->BeginIterator(); !it->Equals(end); it = it->Next())
    items.push_back(ItemAs<I>(it));
  return items;
}
