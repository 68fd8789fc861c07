/*
 * Enters three form classes in the shared dialog registry, each under the key of its node, so that
 * a dialog can be found by key alone.
 */
#include "opac/Registration.h"

#include "core/DialogRegistry.h"
#include "core/NodeKeys.h"
#include "opac/FormatFilterDialogs.h"
#include "opac/NatureOfContents.h"
#include "opac/OPACBasicOptions.h"

void RegisterOpacSubsystem()
{
  TDialogRegistry &registry = TDialogRegistry::Instance();
  registry.Register(NodeKey::OPACOPACBasicOptions, FormClassOf<TOPACBasicOptions>());
  registry.Register(NodeKey::OPACFormats, FormClassOf<TFormatFilters>());
  registry.Register(NodeKey::OPACNatureOfContents, FormClassOf<TOPACNatureOfContentsForm>());
}
