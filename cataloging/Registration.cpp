#include "cataloging/Registration.h"

#include "cataloging/CollectionCodeManager.h"
#include "foundation/StdTypedList.h"
#include "core/CollectionCodeServices.h"

void RegisterCatalogingSubsystem()
{
  RegisterCollectionCodesReader([] {
    std::vector<TCollectionCodeEntry> codes;
    for (const ICollectionCode &code :
         TypedItems<ICollectionCode>(TCollectionCodeManagerFactory::CreateManager()->GetCollectionCodes()))
      codes.push_back({code.GetId(), code.GetDescription()});
    return codes;
  });
}
