#include "acquisitions/Registration.h"

#include "acquisitions/BindingOptions.h"
#include "core/DialogRegistry.h"
#include "core/NodeKeys.h"

void RegisterAcquisitionsSubsystem()
{
  TDialogRegistry::Instance().Register(NodeKey::AcqBindingOptions, FormClassOf<TBindingOptionsForm>());
}
