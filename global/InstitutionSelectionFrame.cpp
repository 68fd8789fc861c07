/*
 * Lists institutions in a flat tree and returns those whose rows are selected. LoadTree keeps the
 * manager's list in FInstitutions, and a row's index is its position there, both when the row is
 * filled and when the selection is read back.
 */
#include "global/InstitutionSelectionFrame.h"

#include "foundation/StdTypedList.h"
#include "platform/ui/VirtualTree.h"

#include <QVBoxLayout>

TInstitutionSelection::TInstitutionSelection(QWidget *parent)
    : TFrame(parent), InstitutionTree(new TVirtualStringTree(this)),
      FInstitutions(TStdTypedListFactory::CreateList<IInstitution>())
{
  SetName(QStringLiteral("InstitutionSelection"));
  InstitutionTree->setObjectName(QStringLiteral("InstitutionTree"));
  InstitutionTree->Header().AddColumn(QStringLiteral("Institution"), 196);
  InstitutionTree->Header().SetAutoResize(true);
  // There is only one level, so no room is kept for child rows.
  InstitutionTree->setIndentation(0);
  InstitutionTree->SetFullRowSelect(true);
  InstitutionTree->SetMultiSelect(true);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(InstitutionTree);

  InstitutionTree->OnInitNode = [this](PVirtualNode, PVirtualNode node) {
    if (node->Index() < unsigned(FInstitutions->Count()))
      InstitutionTree->SetNodeData(node, ItemAs<IInstitution>(FInstitutions->IteratorAt(int(node->Index()))));
  };
  InstitutionTree->OnGetText = [this](PVirtualNode node, TColumnIndex, QString &text) {
    if (const auto *institution = InstitutionTree->GetNodeData<IInstitutionPtr>(node))
      text = (*institution)->GetName();
  };
}

TInstitutionSelection::~TInstitutionSelection()
{
  // Clears the rows while FInstitutions, which the callbacks read, still exists.
  InstitutionTree->Clear();
}

void TInstitutionSelection::LoadTree(const IInstitutionManagerPtr &manager)
{
  // The old rows must go before the list changes, and the count is set last because new rows read
  // the new list.
  InstitutionTree->Clear();
  FInstitutions = manager->GetInstitutions();
  InstitutionTree->SetRootNodeCount(unsigned(FInstitutions->Count()));
}

IListPtr TInstitutionSelection::GetCheckedInstitutions()
{
  IListPtr result = TStdTypedListFactory::CreateList<IInstitution>();
  // The institution is looked up by index instead of in the row's data, so a selected row that was
  // never drawn counts too. No selection gives an empty list.
  for (PVirtualNode node = InstitutionTree->GetFirstSelected(); node;
       node = InstitutionTree->GetNextSelected(node))
    if (node->Index() < unsigned(FInstitutions->Count()))
      result->Add(FInstitutions->IteratorAt(int(node->Index()))->GetItem());
  return result;
}
