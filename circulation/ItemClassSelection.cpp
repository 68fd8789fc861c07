/*
 * Fills trees with item classes and gives the selected ones back as a typed list. In the frame for
 * one institution a row's index is also its place in the loaded list, which is how both the row
 * text and the selection find their item class. The frame for all institutions leaves the tree and
 * the selection to its base class and supplies the names and the loading.
 */
#include "circulation/ItemClassSelection.h"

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
  // A null list, as before the first load, or an index past the end gives null.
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
  // The tree, a child widget, outlives FItemClasses; emptying it here leaves no row to ask for a
  // text once the list is gone.
  ItemClassTree->Clear();
}

void TItemClassSelection::LoadItemClasses(int institutionId, const IItemClassManagerPtr &manager)
{
  // The old rows go before the list they index is replaced.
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
    : TInstitutionMemberSelection(
          parent, QStringLiteral("ItemClassTree"), QStringLiteral("Item Class"), 250,
          [](const IIteratorPtr &itemClass) { return ItemAs<IItemClass>(itemClass)->GetName(); }),
      ItemClassTree(Tree)
{
  SetName(QStringLiteral("InstitutionItemClassSelection"));
}

void TInstitutionItemClassSelection::LoadTree(const IInstitutionManagerPtr &institutions,
                                              const IItemClassManagerPtr &itemClasses)
{
  // The function runs after LoadTree has returned, so it captures its own copy of the manager
  // pointer.
  Load(institutions, [itemClasses](int institutionId) { return itemClasses->GetItemClasses(institutionId); });
}

IListPtr TInstitutionItemClassSelection::GetCheckedItemClasses()
{
  IListPtr result = TStdTypedListFactory::CreateList<IItemClass>();
  AddSelectedMembers(result);
  return result;
}
