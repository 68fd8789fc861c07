#include "patrons/Registration.h"

#include "core/DialogRegistry.h"
#include "core/NodeKeys.h"
#include "patrons/LoanPageSetup.h"
#include "patrons/ReceiptSlipSetup.h"

void RegisterPatronsSubsystem()
{
  auto &registry = TDialogRegistry::Instance();
  registry.Register(NodeKey::CircReceiptSlipSetup, FormClassOf<TReceiptSlipSetupForm>());
  registry.Register(NodeKey::CircLoansPagesSetup, FormClassOf<TLoanPageSetupForm>());
}
