#include "opac/Registration.h"

#include "core/DialogRegistry.h"
#include "core/NodeKeys.h"
#include "opac/OPACBasicOptions.h"

void RegisterOpacSubsystem()
{
  TDialogRegistry &registry = TDialogRegistry::Instance();
  registry.Register(NodeKey::OPACOPACBasicOptions, FormClassOf<TOPACBasicOptions>());
}
