#include "global/Registration.h"

#include "global/GlobalISSNCountryCodes.h"
#include "global/ISSNCenterCode.h"
#include "shell/core/DialogRegistry.h"
#include "shell/core/NodeKeys.h"

void RegisterGlobalSubsystem()
{
  TDialogRegistry &registry = TDialogRegistry::Instance();
  registry.Register(NodeKey::GlobalISSNCountries, FormClassOf<TISSNCountryCodes>("TISSNCountryCodes"));
  registry.Register(NodeKey::GlobalISSNCenters, FormClassOf<TISSNCenterCode>("TISSNCenterCode"));
}
