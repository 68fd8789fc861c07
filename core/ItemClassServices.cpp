/*
 * Keeps one creator of item class readers for the whole program; asking for a reader while no
 * creator is set throws an Exception.
 */
#include "core/ItemClassServices.h"

#include "platform/rtl/Exception.h"

namespace {

TItemClassNamesCreator &creator()
{
  static TItemClassNamesCreator installed;
  return installed;
}

} // namespace

void RegisterItemClassNamesCreator(TItemClassNamesCreator value)
{
  creator() = std::move(value);
}

std::shared_ptr<IItemClassNames> CreateItemClassNames()
{
  if (!creator())
    throw Exception(QStringLiteral("No item class reader is installed."));
  return creator()();
}
