#include "circulation/Registration.h"

#include "circulation/CircBlockAlertMtx.h"
#include "circulation/CircCheckOutLimits.h"
#include "circulation/CircItemClassDefDlg.h"
#include "circulation/CircItemClassGroupsDlg.h"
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
  // Block and alert thresholds, check-out limits.
  registry.Register(NodeKey::CircAlertsBlocksRecord,
                    FormClassOf<TBlockAlertMatrixDlg>(QStringLiteral("TBlockAlertMatrixDlg")));
  registry.Register(NodeKey::CircCheckoutLimits,
                    FormClassOf<TCheckOutLimits>(QStringLiteral("TCheckOutLimits")));
}
