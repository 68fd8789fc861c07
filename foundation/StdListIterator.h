// The inner interfaces of the typed list (its nodes and what iterators see of list and position),
// the list iterators and the back inserter, and their factory.
#pragma once

#include "foundation/StdContainers.h"

class TListItem;
class TTypedList;

// A node of a typed list.
class IListItem : public IInterface {
public:
  virtual std::shared_ptr<IListItem> GetNext() const = 0;
  virtual std::shared_ptr<IListItem> GetPrevious() const = 0;
  virtual IInterfacePtr GetData() const = 0;
  virtual void SetNext(const std::shared_ptr<IListItem> &next) = 0;
  virtual void SetPrevious(const std::shared_ptr<IListItem> &previous) = 0;
  // Takes the node out of its chain: the neighbours are joined and the node stops observing its
  // item. The node keeps its item.
  virtual void Unlink() = 0;
  // Replaces the item and notifies the list; the same reference again changes nothing.
  virtual void SetData(const IInterfacePtr &item) = 0;
};

using IListItemPtr = std::shared_ptr<IListItem>;

class IListInternals {
public:
  virtual ~IListInternals() = default;
  virtual void Add(const IInterfacePtr &item) = 0;
  virtual IListItemPtr GetHead() const = 0;
  virtual IListItemPtr GetTail() const = 0;
};

using IListInternalsPtr = std::shared_ptr<IListInternals>;

class IIteratorInternals {
public:
  virtual ~IIteratorInternals() = default;
  virtual bool IsReverse() const = 0;
  // Empty at an end position and for a back inserter.
  virtual IListItemPtr GetNode() const = 0;
  virtual IListInternalsPtr GetList() const = 0;
};

// A position in a typed list, forward or reverse. An empty node is the end position.
class TIterator final : public IIterator, public IIteratorInternals {
public:
  TIterator(bool reverse, std::shared_ptr<TTypedList> list, std::shared_ptr<TListItem> node)
      : FReverse(reverse), FList(std::move(list)), FNode(std::move(node))
  {}

  bool Equals(const IIteratorPtr &other) const override;
  IIteratorPtr Next() const override;
  IIteratorPtr Previous() const override;
  // At the end position there is no item to replace: raises ERangeError.
  void SetItem(const IInterfacePtr &item) const override;
  IInterfacePtr GetItem() const override;

  bool IsReverse() const override { return FReverse; }
  IListItemPtr GetNode() const override;
  IListInternalsPtr GetList() const override;

  TTypedList *List() const { return FList.get(); }
  TListItem *Node() const { return FNode.get(); }
  const std::shared_ptr<TListItem> &NodeRef() const { return FNode; }
  const std::shared_ptr<TTypedList> &ListRef() const { return FList; }

private:
  bool FReverse;
  std::shared_ptr<TTypedList> FList;
  std::shared_ptr<TListItem> FNode;
};

// An output position that appends every item set on it to its list.
class TBackInsertIterator final : public IIterator,
                                  public IIteratorInternals,
                                  public std::enable_shared_from_this<TBackInsertIterator> {
public:
  explicit TBackInsertIterator(std::shared_ptr<TTypedList> list) : FList(std::move(list)) {}

  // True for every position of the same list.
  bool Equals(const IIteratorPtr &other) const override;
  // The back inserter itself.
  IIteratorPtr Next() const override;
  // Raises ERangeError "Invalid iterator operation".
  IIteratorPtr Previous() const override;
  void SetItem(const IInterfacePtr &item) const override;
  IInterfacePtr GetItem() const override { return nullptr; }

  bool IsReverse() const override { return false; }
  IListItemPtr GetNode() const override { return nullptr; }
  IListInternalsPtr GetList() const override;

  TTypedList *List() const { return FList.get(); }

private:
  std::shared_ptr<TTypedList> FList;
};

class TStdListIteratorFactory {
public:
  // A forward iterator on the list at the node (empty node: the end position).
  static IIteratorPtr CreateIterator(const IListInternalsPtr &list, const IListItemPtr &node);
  static IIteratorPtr CreateReverseIterator(const IListInternalsPtr &list, const IListItemPtr &node);
  static IIteratorPtr CreateBackInserter(const IListInternalsPtr &list);
  // The same for a list held as IList.
  static IIteratorPtr CreateBackInserter(const IListPtr &list);
};
