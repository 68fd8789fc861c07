#include "circulation/Registration.h"

#include "circulation/CircFineCodes.h"
#include "circulation/CircItemClassDefDlg.h"
#include "circulation/CircItemClassGroupsDlg.h"
#include "circulation/CircRequestGroupsDlg.h"
#include "circulation/RequestLocationRouting.h"
#include "shell/core/DialogRegistry.h"
#include "shell/core/NodeKeys.h"

void RegisterCirculationSubsystem()
{
  TDialogRegistry &registry = TDialogRegistry::Instance();
  registry.Register(NodeKey::CircItemClassInstitution,
                    FormClassOf<TCircItemClassDefDlg>(QStringLiteral("TCircItemClassDefDlg")));
  const TFormClass groups = FormClassOf<TCircItemClassGroupsDlg>(QStringLiteral("TCircItemClassGroupsDlg"));
  registry.Register(NodeKey::CircItemClassGroupInstitution, groups);
  registry.Register(NodeKey::CircItemClassGroupRecord, groups);
  const TFormClass requestGroups =
      FormClassOf<TCircRequestGroupsDlg>(QStringLiteral("TCircRequestGroupsDlg"));
  registry.Register(NodeKey::CircRequestGroupInstitution, requestGroups);
  registry.Register(NodeKey::CircRequestGroupRecord, requestGroups);
  registry.Register(NodeKey::CircRequestLocationRouting,
                    FormClassOf<TRequestLocationRoutingForm>(QStringLiteral("TRequestLocationRoutingForm")));
  registry.Register(NodeKey::CircFineCodeDefinitions,
                    FormClassOf<TCircFineCodesDlg>(QStringLiteral("TCircFineCodesDlg")));
}
