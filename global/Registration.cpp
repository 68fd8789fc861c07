/*
 * Fills the shared dialog registry with the form classes of the global settings, nearly all of
 * them under a node key. Some classes bring a table of named members, each a text paired with a
 * member pointer, so that the member can be found by its name. A new dialog needs its include
 * above and its entry in RegisterGlobalSubsystem.
 */
#include "global/Registration.h"

#include "core/DialogRegistry.h"
#include "core/NodeKeys.h"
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

void RegisterGlobalSubsystem()
{
  // Held by reference, so the entries land in the shared instance and not in a copy.
  TDialogRegistry &registry = TDialogRegistry::Instance();
  registry.Register(NodeKey::GlobalISSNCountries, FormClassOf<TISSNCountryCodes>());
  // The text Mode stands for the method SetMode. The compiler checks the method but not the text,
  // so a change of the text has to be made wherever it is used as well.
  registry.Register(NodeKey::GlobalISSNCenters,
                    FormClassOf<TISSNCenterCode>({{"Mode", &TISSNCenterCode::SetMode}}));
  registry.Register(NodeKey::GlobalSessionHistory, FormClassOf<TSessionHistoryForm>());
  registry.Register(NodeKey::GlobalEmail, FormClassOf<TEmailConfigurationForm>());
  registry.Register(NodeKey::GlobalPatronNCOAUpdates, FormClassOf<TPatronNCOAUpdates>());
  // This key lacks the Global prefix, as do CatNonParamShelfLocations and SubLocationRecord below;
  // a search by that prefix misses the three.
  registry.Register(NodeKey::CircNotificationOptions, FormClassOf<TNotificationOptionsForm>());
  registry.Register(NodeKey::GlobalInstitutions, FormClassOf<TInstitutionsDlg>());
  registry.Register(NodeKey::GlobalDeleteReasons, FormClassOf<TDeleteReasonsForm>());
  registry.Register(NodeKey::GlobalWynParticipantGroups, FormClassOf<TWynPatronGroupsForm>());
  registry.Register(NodeKey::GlobalLanguageCodes, FormClassOf<TLanguageCodes>());
  registry.Register(NodeKey::GlobalLCCountryConfiguration, FormClassOf<TLCCountryCodesForm>());
  registry.Register(NodeKey::GlobalAuthorizedCharacters, FormClassOf<TAuthCharactersForm>());
  registry.Register(NodeKey::GlobalValidationArticles, FormClassOf<TISSNArticlesForm>());
  registry.Register(NodeKey::GlobalCategoryMergeRules, FormClassOf<TCategoryMergeRulesForm>());
  registry.Register(NodeKey::GlobalCheckinLocationDefault, FormClassOf<TCheckinLocationDefaultForm>());
  registry.Register(NodeKey::GlobalLoginLocationDefault, FormClassOf<TLoginLocationDefaultForm>());
  registry.Register(NodeKey::GlobalLocationListSorting, FormClassOf<TLocationListSortForm>());
  registry.Register(NodeKey::GlobalOverrideUserLevelLocation, FormClassOf<TOverrideUserLevelLocationForm>());
  registry.Register(NodeKey::GlobalLibraryMembers, FormClassOf<TLibraryMembersDlg>());
  registry.Register(NodeKey::CatNonParamShelfLocations, FormClassOf<TNonParamShelfLocationsForm>());
  registry.Register(NodeKey::GlobalStatusDisplays, FormClassOf<TSysStatusesDlg>());
  registry.Register(NodeKey::GlobalPostalCodes, FormClassOf<TPostalCodeForm>());
  registry.Register(NodeKey::GlobalCurrencies, FormClassOf<TSysCurrencyDlg>());
  // Registered by class alone: no node key set here leads to this dialog.
  registry.RegisterClass(FormClassOf<TCurrencyErrorsDlg>());
  // Kept in a variable because two keys take it: a member added to this table is there for both.
  // The text ParentId stands for ParentLocationId, so a search for the method's name does not find
  // the uses of the text.
  const TFormClass locations =
      FormClassOf<TSysLocNamesDlg>({{"SetMode", &TSysLocNamesDlg::SetMode},
                                    {"LoadLocation", &TSysLocNamesDlg::LoadLocation},
                                    {"ParentId", &TSysLocNamesDlg::ParentLocationId}});
  registry.Register(NodeKey::GlobalLocationNames, locations);
  registry.Register(NodeKey::SubLocationRecord, locations);
}
