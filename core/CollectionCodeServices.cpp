/*
 * Holds one installed reader function and passes each request for the collection codes to it,
 * throwing while none is installed; a later registration replaces the earlier.
 */
#include "core/CollectionCodeServices.h"

#include "platform/rtl/Exception.h"

namespace {

TCollectionCodesReader &reader()
{
  static TCollectionCodesReader installed;
  return installed;
}

} // namespace

void RegisterCollectionCodesReader(TCollectionCodesReader value)
{
  reader() = std::move(value);
}

std::vector<TCollectionCodeEntry> CollectionCodes()
{
  if (!reader())
    throw Exception(QStringLiteral("No collection code reader is installed."));
  return reader()();
}
