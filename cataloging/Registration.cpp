#include "cataloging/Registration.h"

#include "cataloging/CollectionCodeManager.h"
#include "cataloging/KeywordIndex.h"
#include "cataloging/PublisherPrefixConfig.h"
#include "core/CollectionCodeServices.h"
#include "core/DialogRegistry.h"
#include "core/NodeKeys.h"
#include "foundation/StdTypedList.h"

namespace {

class TCollectionCodes : public ICollectionCodes {
public:
  std::vector<TCollectionCodeEntry> CollectionCodes() override
  {
    std::vector<TCollectionCodeEntry> codes;
    for (const ICollectionCode &code :
         TypedItems<ICollectionCode>(TCollectionCodeManagerFactory::CreateManager()->GetCollectionCodes()))
      codes.push_back({code.GetId(), code.GetDescription()});
    return codes;
  }
};

} // namespace

void RegisterCatalogingSubsystem()
{
  InstallService<ICollectionCodes>(std::make_shared<TCollectionCodes>());
  TDialogRegistry::Instance().Register(NodeKey::CatKeywordIndexingCatalog, FormClassOf<TKeywordIndexDlg>());
  TDialogRegistry::Instance().Register(NodeKey::CatPublisherPrefixConfig,
                                       FormClassOf<TPublisherPrefixConfigForm>());
}
