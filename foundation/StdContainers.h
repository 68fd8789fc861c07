// The container interfaces: a typed list of interface references and its iterators.
#pragma once

#include "foundation/Interface.h"

class IIterator;
using IIteratorPtr = std::shared_ptr<IIterator>;

// An index, position or list state out of range.
class ERangeError : public Exception {
public:
  using Exception::Exception;
};

// An index outside a list of values.
class EListError : public Exception {
public:
  using Exception::Exception;
};

// A position in a list, or a back inserter. Iterators are values: moving gives a new iterator.
class IIterator : public IInterface {
public:
  // True when Other is at the same position of the same list (the direction does not count).
  virtual bool Equals(const IIteratorPtr &other) const = 0;
  // The next position in the direction of travel; raises ERangeError at the end position.
  virtual IIteratorPtr Next() const = 0;
  // The position before this one; raises ERangeError when there is none.
  virtual IIteratorPtr Previous() const = 0;
  // Replaces the item at the position (a back inserter appends it).
  virtual void SetItem(const IInterfacePtr &item) const = 0;
  // The item at the position; empty at the end position.
  virtual IInterfacePtr GetItem() const = 0;
};

// A doubly linked list of interface references that accepts only items answering the interface
// it was created for. Changes are announced to the observers of the list (ISubject).
class IList : public IInterface {
public:
  // Appends the item; raises EIntfCastError "Invalid type appended to list" when the item does not
  // answer the list's interface or is empty.
  virtual void Add(const IInterfacePtr &item) = 0;
  virtual IIteratorPtr BeginIterator() = 0;
  // The first and last items; empty for an empty list.
  virtual IInterfacePtr Front() const = 0;
  virtual IInterfacePtr Back() const = 0;
  // Empties the list without notifying.
  virtual void Clear() = 0;
  virtual int Count() const = 0;
  // Takes out the item at the position; a position of another list or an end position is ignored.
  virtual void Erase(const IIteratorPtr &position) = 0;
  virtual IIteratorPtr EndIterator() = 0;
  // Erases from First up to, not including, Last.
  virtual void EraseRange(const IIteratorPtr &first, const IIteratorPtr &last) = 0;
  // Inserts before the position in its direction of travel; at an end position a forward iterator
  // or a back inserter appends, a reverse iterator puts the item at the head.
  virtual void Insert(const IIteratorPtr &position, const IInterfacePtr &item) = 0;
  // A forward iterator at the item of the index (0 or below: the first); the end position when the
  // index is not below the count.
  virtual IIteratorPtr IteratorAt(int index) = 0;
  virtual IIteratorPtr RBeginIterator() = 0;
  virtual IIteratorPtr REndIterator() = 0;
  // Takes out every node holding this very reference; notifies once when one was taken out.
  virtual void Remove(const IInterfacePtr &item) = 0;
};

using IListPtr = std::shared_ptr<IList>;

// The item at the iterator's position as interface I: empty at the end position, EIntfCastError
// when the item does not answer I.
template <class I> std::shared_ptr<I> ItemAs(const IIteratorPtr &position)
{
  return InterfaceAs<I>(position->GetItem());
}
