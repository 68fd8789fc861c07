#include "cataloging/Registration.h"

#include "cataloging/AddedTagsForm.h"
#include "cataloging/ArabicStopwords.h"
#include "cataloging/CallNumberIncrements.h"
#include "cataloging/CallNumberPriorities.h"
#include "cataloging/CallNumberSwitches.h"
#include "cataloging/CatTagsToBeDeleted.h"
#include "cataloging/CatBasicOptionsDlg.h"
#include "cataloging/CollectionCodeDefinitions.h"
#include "cataloging/CollectionCodeGroups.h"
#include "cataloging/CollectionCodeManager.h"
#include "cataloging/HeadingSwitches.h"
#include "cataloging/ItemBarcodeValidation.h"
#include "cataloging/KeywordIndex.h"
#include "cataloging/NewHeadingMessage.h"
#include "cataloging/PACCodes.h"
#include "cataloging/PublisherPrefixConfig.h"
#include "cataloging/RecordStates.h"
#include "cataloging/RecordValidationRules.h"
#include "cataloging/Stopwords.h"
#include "cataloging/SubjectHeadings.h"
#include "cataloging/TagsIndexedForSearch.h"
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
  TDialogRegistry &registry = TDialogRegistry::Instance();
  registry.Register(NodeKey::CatKeywordIndexingCatalog, FormClassOf<TKeywordIndexDlg>());
  registry.Register(NodeKey::CatCallNumberIndexPriority, FormClassOf<TCallNumberPrioritiesDlg>());
  registry.Register(NodeKey::CatItemCallNumberFlag, FormClassOf<TCatItemCallNumberFlagDlg>());
  registry.Register(NodeKey::CatCallNumberIndexingType, FormClassOf<TCallNumberIndexingTypeDlg>());
  registry.Register(NodeKey::CatItemCallNumberIncrement, FormClassOf<TItemCallNumberDlg>());
  registry.Register(NodeKey::CatHoldingsCallNumberIncrement, FormClassOf<THoldingsCallNumberDlg>());
  registry.Register(NodeKey::CatTagsIndexedForUDCSearch, FormClassOf<TTagsIndexedForUDCSearchDlg>());
  registry.Register(NodeKey::CatTagsIndexedForUserDefinedSearch, FormClassOf<TTagsIndexedForZSearchDlg>());
  registry.Register(NodeKey::CatAuthorityMessage, FormClassOf<TAuthorityMessageDlg>());
  registry.Register(NodeKey::CatNewHeadingMessage, FormClassOf<TNewHeadingMessageDlg>());
  registry.Register(NodeKey::CatHeadingReplacementFlag, FormClassOf<THeadingReplacementFlagDlg>());
  registry.Register(NodeKey::CatMARCHeadingConflictFlag, FormClassOf<TMARCHeadingConflictFlagDlg>());
  registry.Register(NodeKey::CatAdditionalAccessPoints, FormClassOf<TAdditionalAccessPointsDlg>());
  registry.Register(NodeKey::CatItemBarcodeValidation, FormClassOf<TItemBarcodeValidationOptionsForm>());
  registry.Register(NodeKey::CatRecordStates, FormClassOf<TCatRecordStatesDlg>());
  registry.Register(NodeKey::CatRecordValidationRules, FormClassOf<TRecordValidationRulesDlg>());
  registry.Register(NodeKey::CatPACCodes, FormClassOf<TCatPACCodesDlg>());
  registry.Register(NodeKey::CatPublisherPrefixConfig, FormClassOf<TPublisherPrefixConfigForm>());
  registry.Register(NodeKey::CatTagsToBeDeleted, FormClassOf<TCatTagsToBeDeletedDlg>());
  registry.Register(NodeKey::CatTagsToBeAdded, FormClassOf<TAddedTagsForm>());
  registry.Register(NodeKey::CatCatalogingBasicOptions, FormClassOf<TCatBasicOptionsDlg>());
  registry.Register(NodeKey::CatCollectionCodeDefinitions, FormClassOf<TCollectionCodeDefinitions>());
  registry.Register(NodeKey::CatCollectionCodeGroups, FormClassOf<TCollectionCodeGroupsForm>());
  registry.Register(NodeKey::CatCollectionCodeGroupRecord, FormClassOf<TCollectionCodeGroupsForm>());
  registry.Register(NodeKey::CatSubjectHeadings, FormClassOf<TSubjectHeadingsDlg>());
  registry.Register(NodeKey::CatMultipleSubjectHeadings, FormClassOf<TMultipleSubjectHeadingsDlg>());
  registry.Register(NodeKey::CatStopwords, FormClassOf<TCatStopwordsDlg>());
  registry.Register(NodeKey::CatArabicStopwords, FormClassOf<TCatArabicStopwordsForm>());
}
