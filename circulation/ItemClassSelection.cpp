#include "circulation/ItemClassSelection.h"

#include "foundation/StdAlgorithms.h"
#include "foundation/StdListIterator.h"
#include "foundation/StdTypedList.h"
#include "platform/ui/VirtualTree.h"

#include <QVBoxLayout>

namespace {

TVirtualStringTree *newTree(QWidget *parent)
{
  auto *tree = new TVirtualStringTree(parent);
  tree->setObjectName(QStringLiteral("ItemClassTree"));
  tree->Header().AddColumn(QStringLiteral("Item Class"), 250);
  tree->SetFullRowSelect(true);
  tree->SetMultiSelect(true);
  auto *layout = new QVBoxLayout(parent);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(tree);
  return tree;
}

IItemClassPtr itemClassAt(const IListPtr &list, unsigned index)
{
  if (!list || index >= unsigned(list->Count()))
    return nullptr;
  return ItemAs<IItemClass>(list->IteratorAt(int(index)));
}

} // namespace

TItemClassSelection::TItemClassSelection(QWidget *parent) : TFrame(parent), ItemClassTree(newTree(this))
{
  SetName(QStringLiteral("ItemClassSelection"));
  ItemClassTree->OnGetText = [this](PVirtualNode node, TColumnIndex, QString &text) {
    if (const IItemClassPtr itemClass = itemClassAt(FItemClasses, node->Index()))
      text = itemClass->GetName();
  };
}

TItemClassSelection::~TItemClassSelection()
{
  ItemClassTree->Clear();
}

void TItemClassSelection::LoadItemClasses(int institutionId, const IItemClassManagerPtr &manager)
{
  ItemClassTree->Clear();
  FItemClasses = manager->GetItemClasses(institutionId);
  ItemClassTree->SetRootNodeCount(unsigned(FItemClasses->Count()));
}

IListPtr TItemClassSelection::GetCheckedItemClasses()
{
  IListPtr result = TStdTypedListFactory::CreateList<IItemClass>();
  for (PVirtualNode node = ItemClassTree->GetFirst(); node; node = ItemClassTree->GetNextSibling(node))
    if (ItemClassTree->Selected(node))
      if (const IItemClassPtr itemClass = itemClassAt(FItemClasses, node->Index()))
        result->Add(itemClass);
  return result;
}

TInstitutionItemClassSelection::TInstitutionItemClassSelection(QWidget *parent)
    : TFrame(parent), ItemClassTree(newTree(this))
{
  SetName(QStringLiteral("InstitutionItemClassSelection"));
  ItemClassTree->OnInitNode = [this](PVirtualNode parent, PVirtualNode node) {
    if (parent || !FInstitutions || node->Index() >= unsigned(FInstitutions->Count()))
      return;
    const IInstitutionPtr institution = ItemAs<IInstitution>(FInstitutions->IteratorAt(int(node->Index())));
    const IListPtr itemClasses = FManager->GetItemClasses(institution->GetId());
    ItemClassTree->SetNodeData(node, TInstitutionData{institution, itemClasses});
    if (itemClasses->Count() > 0)
      ItemClassTree->SetHasChildren(node, true);
  };
  ItemClassTree->OnInitChildren = [this](PVirtualNode node, unsigned &childCount) {
    if (const auto *data = ItemClassTree->GetNodeData<TInstitutionData>(node))
      childCount = unsigned(data->ItemClasses->Count());
  };
  ItemClassTree->OnGetText = [this](PVirtualNode node, TColumnIndex, QString &text) {
    if (const auto *data = ItemClassTree->GetNodeData<TInstitutionData>(node)) {
      text = data->Institution->GetName();
    } else if (const auto *parentData = ItemClassTree->GetNodeData<TInstitutionData>(node->Parent())) {
      if (const IItemClassPtr itemClass = itemClassAt(parentData->ItemClasses, node->Index()))
        text = itemClass->GetName();
    }
  };
}

TInstitutionItemClassSelection::~TInstitutionItemClassSelection()
{
  ItemClassTree->Clear();
}

void TInstitutionItemClassSelection::LoadTree(const IInstitutionManagerPtr &institutions,
                                              const IItemClassManagerPtr &itemClasses)
{
  ItemClassTree->Clear();
  FInstitutions = institutions->GetInstitutions();
  FManager = itemClasses;
  ItemClassTree->SetRootNodeCount(unsigned(FInstitutions->Count()));
}

IListPtr TInstitutionItemClassSelection::GetCheckedItemClasses()
{
  IListPtr result = TStdTypedListFactory::CreateList<IItemClass>();
  for (PVirtualNode root = ItemClassTree->GetFirst(); root; root = ItemClassTree->GetNextSibling(root)) {
    const auto *data = ItemClassTree->GetNodeData<TInstitutionData>(root);
    if (!data)
      continue;
    if (ItemClassTree->Selected(root)) {
      // The whole institution: its item classes selected beneath it are in already.
      StdAlgorithms::Copy(data->ItemClasses->BeginIterator(), data->ItemClasses->EndIterator(),
                          TStdListIteratorFactory::CreateBackInserter(result));
      continue;
    }
    // Children that were never shown do not exist and cannot be selected.
    if (root->ChildCount() == 0)
      continue;
    for (PVirtualNode child = ItemClassTree->GetFirstChild(root); child;
         child = ItemClassTree->GetNextSibling(child))
      if (ItemClassTree->Selected(child))
        if (const IItemClassPtr itemClass = itemClassAt(data->ItemClasses, child->Index()))
          result->Add(itemClass);
  }
  return result;
}
