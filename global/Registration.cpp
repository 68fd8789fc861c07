#include "global/Registration.h"

#include "global/DeleteReasons.h"
#include "global/EmailConfiguration.h"
#include "global/GlobalISSNCountryCodes.h"
#include "global/ISSNCenterCode.h"
#include "global/Institutions.h"
#include "global/NotificationOptions.h"
#include "global/PatronNCOAUpdates.h"
#include "global/SessionHistory.h"
#include "global/WynPatronGroups.h"
#include "shell/core/DialogRegistry.h"
#include "shell/core/NodeKeys.h"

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
}
