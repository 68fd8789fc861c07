#include "patrons/Registration.h"

#include "core/DialogRegistry.h"
#include "core/NodeKeys.h"
#include "patrons/AccountNotes.h"
#include "patrons/CircPatronControlledValues.h"
#include "patrons/CircPatronMtx.h"
#include "patrons/CircPatronTypePriority.h"
#include "patrons/ILLOptions.h"
#include "patrons/InstitutionPatronType.h"
#include "patrons/LanguageCodes.h"
#include "patrons/LoanPageSetup.h"
#include "patrons/PatronCodeLists.h"
#include "patrons/PatronDiagnosticMessages.h"
#include "patrons/PatronEditorOptionsForm.h"
#include "patrons/PatronOptions.h"
#include "patrons/ReceiptSlipSetup.h"

void RegisterPatronsSubsystem()
{
  TDialogRegistry &registry = TDialogRegistry::Instance();
  registry.Register(NodeKey::CircAccountAdjustmentNotes, FormClassOf<TAccountNotesForm>());
  registry.Register(NodeKey::CircBilledPatronNote, FormClassOf<TBilledPatronNote>());
  registry.Register(NodeKey::CircPatronBlockHistory, FormClassOf<TPatronBlockHistory>());
  registry.Register(NodeKey::CircPatronSystemBlocks, FormClassOf<TPatronSystemBlockScopeForm>());
  registry.Register(NodeKey::CircPatronDepositAccounts, FormClassOf<TPatronDepositAccountForm>());
  registry.Register(NodeKey::CatReadingProgramNominators, FormClassOf<TRPNominatorForm>());
  registry.Register(NodeKey::CircPatronDistricts, FormClassOf<TPatronDistrictForm>());
  registry.Register(NodeKey::CircReceiptSlipSetup, FormClassOf<TReceiptSlipSetupForm>());
  registry.Register(NodeKey::CircLoansPagesSetup, FormClassOf<TLoanPageSetupForm>());
  registry.Register(NodeKey::CatPatronLanguageCodes, FormClassOf<TPatronLanguageCodesForm>());
  registry.Register(NodeKey::CircILLOptions, FormClassOf<TILLOptionsForm>());
  for (const QString &key :
       {NodeKey::CircDepartment, NodeKey::CircCollege, NodeKey::CircCourse, NodeKey::CircTutor,
        NodeKey::CircUniversityCardCategory, NodeKey::CircTarvelinGroup, NodeKey::CircHealthCareStatus,
        NodeKey::CircAffiliations, NodeKey::CircInstitutions, NodeKey::CircClasses, NodeKey::CircMajors,
        NodeKey::CircMinors, NodeKey::CircDegrees})
    registry.Register(key, FormClassOf<TPatronControlledValuesDlg>());
  registry.Register(NodeKey::CatPatronCatalogingOptions, FormClassOf<TPatronEditorOptionsForm>());
  const TFormClass patronTypes =
      FormClassOf<TCircPatronMatrixDlg>({{"Mode", &TCircPatronMatrixDlg::SetMode}});
  registry.Register(NodeKey::CircPatronTypes, patronTypes);
  registry.Register(NodeKey::CircPatronTypeInstitution, patronTypes);
  registry.Register(NodeKey::CircPatronTypeRecord, patronTypes);
  registry.Register(NodeKey::CircPatronTypeValuesRecord, FormClassOf<TInstitutionPatronTypeDlg>());
  registry.Register(NodeKey::CircPatronTypePriority, FormClassOf<TCircPatronTypePriorityForm>());
  registry.Register(NodeKey::CircPatronDiagnosticMessages, FormClassOf<TPatronDiagnosticMessagesForm>());
}
