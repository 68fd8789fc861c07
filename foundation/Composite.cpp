#include "foundation/Composite.h"

#include "platform/rtl/Exception.h"

namespace {

[[noreturn]] void notValid()
{
  throw Exception(QStringLiteral("Unable to validate object."));
}

} // namespace

TComposite::~TComposite()
{
  // The descendants go one by one from a list, each emptied of its children first: freeing a deep
  // tree (a long chain) through nested destructors would overflow the stack.
  std::vector<std::unique_ptr<TComposite>> doomed = std::move(FChildren);
  while (!doomed.empty()) {
    std::unique_ptr<TComposite> node = std::move(doomed.back());
    doomed.pop_back();
    for (std::unique_ptr<TComposite> &child : node->FChildren)
      doomed.push_back(std::move(child));
    node->FChildren.clear();
  }
}

void TComposite::adopt(TComposite *child)
{
  if (!child || !child->IsValid())
    notValid();
  child->SetParent(this);
}

TComposite *TComposite::GetChild(int index) const
{
  if (index < 0 || index >= ChildCount())
    return nullptr;
  return FChildren[static_cast<size_t>(index)].get();
}

void TComposite::SetParent(TComposite *parent)
{
  if (!parent || !parent->IsValid())
    notValid();
  FParent = parent;
}

bool TComposite::IsValid() const
{
  return true;
}
