#include "foundation/Composite.h"

#include "platform/rtl/Exception.h"

namespace {

[[noreturn]] void notValid()
{
  throw Exception(QStringLiteral("Unable to validate object."));
}

} // namespace

TComposite::~TComposite() = default;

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
