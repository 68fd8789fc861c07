/*
 * Shows institutions with their records in a two-level tree; what a record is and how it reads
 * come from two functions, one given to Load and one to the constructor. Load only sets the number
 * of root rows; an institution's records are read when its row is initialized and stay in the
 * row's data. AddSelectedMembers works from that data, so the row index must match the position in
 * the list.
 */
#include "global/InstitutionMemberSelection.h"

#include "foundation/StdAlgorithms.h"
#include "foundation/StdListIterator.h"
#include "platform/ui/VirtualTree.h"

#include <QVBoxLayout>

TInstitutionMemberSelection::TInstitutionMemberSelection(QWidget *parent, const QString &treeName,
                                                         const QString &column, int width, TMemberText text)
    : TFrame(parent), Tree(new TVirtualStringTree(this)), FMemberText(std::move(text))
{
  Tree->setObjectName(treeName);
  Tree->Header().AddColumn(column, width);
  Tree->SetFullRowSelect(true);
  Tree->SetMultiSelect(true);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(Tree);

  Tree->OnInitNode = [this](PVirtualNode parent, PVirtualNode node) {
    // Record rows get no data of their own, which is how the text callback knows them.
    // FInstitutions is null until the first Load.
    if (parent || !FInstitutions || node->Index() >= unsigned(FInstitutions->Count()))
      return;
    const IInstitutionPtr institution = ItemAs<IInstitution>(FInstitutions->IteratorAt(int(node->Index())));
    // The function must answer with a list, empty if need be, because it is used at once.
    const IListPtr members = FMembersOf(institution->GetId());
    Tree->SetNodeData(node, TInstitutionData{institution, members});
    if (members->Count() > 0)
      Tree->SetHasChildren(node, true);
  };
  Tree->OnInitChildren = [this](PVirtualNode node, unsigned &childCount) {
    if (const auto *data = Tree->GetNodeData<TInstitutionData>(node))
      childCount = unsigned(data->Members->Count());
  };
  Tree->OnGetText = [this](PVirtualNode node, TColumnIndex, QString &text) {
    if (const auto *data = Tree->GetNodeData<TInstitutionData>(node))
      text = data->Institution->GetName();
    else if (const auto *parentData = Tree->GetNodeData<TInstitutionData>(node->Parent()))
      if (node->Index() < unsigned(parentData->Members->Count()))
        text = FMemberText(parentData->Members->IteratorAt(int(node->Index())));
  };
}

TInstitutionMemberSelection::~TInstitutionMemberSelection()
{
  // The rows go while the members the callbacks use still exist; the tree itself is deleted later,
  // by the base class.
  Tree->Clear();
}

void TInstitutionMemberSelection::Load(const IInstitutionManagerPtr &institutions, TMembersOf members)
{
  // The old rows are dropped before the list and the function behind them change, and the new
  // count comes last because the rows it makes read both.
  Tree->Clear();
  FInstitutions = institutions->GetInstitutions();
  FMembersOf = std::move(members);
  Tree->SetRootNodeCount(unsigned(FInstitutions->Count()));
}

void TInstitutionMemberSelection::AddSelectedMembers(const IListPtr &result)
{
  // An institution with four records, selected together with two of them, adds four entries.
  // Entries already in the result stay.
  for (PVirtualNode root = Tree->GetFirst(); root; root = Tree->GetNextSibling(root)) {
    const auto *data = Tree->GetNodeData<TInstitutionData>(root);
    if (!data)
      continue;
    if (Tree->Selected(root)) {
      // The whole institution: its records selected beneath it are in already.
      StdAlgorithms::Copy(data->Members->BeginIterator(), data->Members->EndIterator(),
                          TStdListIteratorFactory::CreateBackInserter(result));
      continue;
    }
    // Children that were never shown do not exist and cannot be selected.
    if (root->ChildCount() == 0)
      continue;
    for (PVirtualNode child = Tree->GetFirstChild(root); child; child = Tree->GetNextSibling(child))
      if (Tree->Selected(child) && child->Index() < unsigned(data->Members->Count()))
        result->Add(data->Members->IteratorAt(int(child->Index()))->GetItem());
  }
}
