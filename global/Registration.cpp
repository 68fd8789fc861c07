#include "global/Registration.h"

#include "global/AuthChars.h"
#include "global/CategoryMergeRules.h"
#include "global/CurrencyUpdateErrors.h"
#include "global/DeleteReasons.h"
#include "global/EmailConfiguration.h"
#include "global/GlobalISSNCountryCodes.h"
#include "global/ISSNArticles.h"
#include "global/ISSNCenterCode.h"
#include "global/Institutions.h"
#include "global/LCCountryCodes.h"
#include "global/LanguageCodes.h"
#include "global/LibraryMembers.h"
#include "global/LocationSwitches.h"
#include "global/NonParamShelfLocations.h"
#include "global/NotificationOptions.h"
#include "global/PatronNCOAUpdates.h"
#include "global/PostalCodeForm.h"
#include "global/SessionHistory.h"
#include "global/SysCurrency.h"
#include "global/SysLocNames.h"
#include "global/SysStatuses.h"
#include "global/WynPatronGroups.h"
#include "core/DialogRegistry.h"
#include "core/NodeKeys.h"

void RegisterGlobalSubsystem()
{
  TDialogRegistry &registry = TDialogRegistry::Instance();
  registry.Register(NodeKey::GlobalISSNCountries, FormClassOf<TISSNCountryCodes>("TISSNCountryCodes"));
  registry.Register(NodeKey::GlobalISSNCenters,
                    FormClassOf<TISSNCenterCode>("TISSNCenterCode", {{"Mode", &TISSNCenterCode::SetMode}}));
  registry.Register(NodeKey::GlobalSessionHistory, FormClassOf<TSessionHistoryForm>("TSessionHistoryForm"));
  registry.Register(NodeKey::GlobalEmail, FormClassOf<TEmailConfigurationForm>("TEmailConfigurationForm"));
  registry.Register(NodeKey::GlobalPatronNCOAUpdates, FormClassOf<TPatronNCOAUpdates>("TPatronNCOAUpdates"));
  registry.Register(NodeKey::CircNotificationOptions,
                    FormClassOf<TNotificationOptionsForm>("TNotificationOptionsForm"));
  registry.Register(NodeKey::GlobalInstitutions, FormClassOf<TInstitutionsDlg>("TInstitutionsDlg"));
  registry.Register(NodeKey::GlobalDeleteReasons, FormClassOf<TDeleteReasonsForm>("TDeleteReasonsForm"));
  registry.Register(NodeKey::GlobalWynParticipantGroups,
                    FormClassOf<TWynPatronGroupsForm>("TWynPatronGroupsForm"));
  registry.Register(NodeKey::GlobalLanguageCodes, FormClassOf<TLanguageCodes>("TLanguageCodes"));
  registry.Register(NodeKey::GlobalLCCountryConfiguration,
                    FormClassOf<TLCCountryCodesForm>("TLCCountryCodesForm"));
  registry.Register(NodeKey::GlobalAuthorizedCharacters,
                    FormClassOf<TAuthCharactersForm>("TAuthCharactersForm"));
  registry.Register(NodeKey::GlobalValidationArticles, FormClassOf<TISSNArticlesForm>("TISSNArticlesForm"));
  registry.Register(NodeKey::GlobalCategoryMergeRules,
                    FormClassOf<TCategoryMergeRulesForm>("TCategoryMergeRulesForm"));
  registry.Register(NodeKey::GlobalCheckinLocationDefault,
                    FormClassOf<TCheckinLocationDefaultForm>("TCheckinLocationDefaultForm"));
  registry.Register(NodeKey::GlobalLoginLocationDefault,
                    FormClassOf<TLoginLocationDefaultForm>("TLoginLocationDefaultForm"));
  registry.Register(NodeKey::GlobalLocationListSorting,
                    FormClassOf<TLocationListSortForm>("TLocationListSortForm"));
  registry.Register(NodeKey::GlobalOverrideUserLevelLocation,
                    FormClassOf<TOverrideUserLevelLocationForm>("TOverrideUserLevelLocationForm"));
  registry.Register(NodeKey::GlobalLibraryMembers, FormClassOf<TLibraryMembersDlg>("TLibraryMembersDlg"));
  registry.Register(NodeKey::CatNonParamShelfLocations,
                    FormClassOf<TNonParamShelfLocationsForm>("TNonParamShelfLocationsForm"));
  registry.Register(NodeKey::GlobalStatusDisplays, FormClassOf<TSysStatusesDlg>("TSysStatusesDlg"));
  registry.Register(NodeKey::GlobalPostalCodes, FormClassOf<TPostalCodeForm>("TPostalCodeForm"));
  registry.Register(NodeKey::GlobalCurrencies, FormClassOf<TSysCurrencyDlg>("TSysCurrencyDlg"));
  registry.RegisterClass(FormClassOf<TCurrencyErrorsDlg>("TCurrencyErrorsDlg"));
  const TFormClass locations =
      FormClassOf<TSysLocNamesDlg>("TSysLocNamesDlg", {{"SetMode", &TSysLocNamesDlg::SetMode},
                                                       {"LoadLocation", &TSysLocNamesDlg::LoadLocation},
                                                       {"ParentId", &TSysLocNamesDlg::ParentLocationId}});
  registry.Register(NodeKey::GlobalLocationNames, locations);
  registry.Register(NodeKey::SubLocationRecord, locations);
}
