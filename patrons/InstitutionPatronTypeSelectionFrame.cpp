#include "patrons/InstitutionPatronTypeSelectionFrame.h"

#include "foundation/StdTypedList.h"
#include "platform/ui/VirtualTree.h"

TInstitutionPatronTypeSelection::TInstitutionPatronTypeSelection(QWidget *parent)
    : TInstitutionMemberSelection(
          parent, QStringLiteral("PatronTypeTree"), QStringLiteral("Patron Type"), 250,
          [](const IIteratorPtr &member) {
            const IPatronTypePtr patronType = ItemAs<IPatronType>(member);
            return patronType->GetName() + QStringLiteral(" (") + patronType->GetId() + QStringLiteral(")");
          }),
      PatronTypeTree(Tree)
{
  SetName(QStringLiteral("InstitutionPatronTypeSelection"));
  PatronTypeTree->Header().SetAutoResize(true);
}

void TInstitutionPatronTypeSelection::LoadTree(const IInstitutionManagerPtr &institutionManager,
                                               const IPatronTypeManagerPtr &patronTypeManager)
{
  Load(institutionManager,
       [patronTypeManager](int institutionId) { return patronTypeManager->GetPatronTypes(institutionId); });
}

IListPtr TInstitutionPatronTypeSelection::GetSelectedPatronTypes()
{
  IListPtr result = TStdTypedListFactory::CreateList<IPatronType>();
  AddSelectedMembers(result);
  return result;
}
