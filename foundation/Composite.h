// A node with an owned list of children and a plain reference to its parent; derived nodes say
// through IsValid whether they may take part in a tree.
#pragma once

#include <memory>
#include <vector>

class TComposite {
public:
  TComposite() = default;
  virtual ~TComposite();
  TComposite(const TComposite &) = delete;
  TComposite &operator=(const TComposite &) = delete;

  // Appends the child and takes it over, making this node its parent. A child or a parent that is
  // not valid raises "Unable to validate object."; the child then stays with the caller.
  template <class T> void Add(std::unique_ptr<T> &&child)
  {
    adopt(child.get());
    FChildren.emplace_back(child.release());
  }
  // The child, or nullptr when Index is outside the children.
  TComposite *GetChild(int index) const;
  int ChildCount() const { return static_cast<int>(FChildren.size()); }
  TComposite *Parent() const { return FParent; }

  // Raises "Unable to validate object." when the parent is not valid.
  virtual void SetParent(TComposite *parent);
  virtual bool IsValid() const;

private:
  // Checks the child and this node and makes this node its parent; raises when either is not valid.
  void adopt(TComposite *child);

  std::vector<std::unique_ptr<TComposite>> FChildren;
  TComposite *FParent = nullptr;
};
