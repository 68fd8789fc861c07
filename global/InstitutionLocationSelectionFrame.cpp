/*
 * Shows institutions with their locations of one kind in a two-level tree and turns the selected
 * rows back into a list of locations. LoadTree reads the institutions, drops those its predicate
 * finds empty and keeps the lists the predicate read; the tree's callbacks then fill rows on
 * demand from FInstitutions and FLocations. These two run in parallel: the index of a root row is
 * the position in both, so neither may change while rows exist without the other and the tree
 * following.
 */
#include "global/InstitutionLocationSelectionFrame.h"

#include "foundation/StdListIterator.h"
#include "foundation/StdTypedList.h"
#include "platform/ui/VirtualTree.h"

#include <QVBoxLayout>

namespace {

void appendAll(const IListPtr &from, const IListPtr &to)
{
  StdAlgorithms::Copy(from->BeginIterator(), from->EndIterator(),
                      TStdListIteratorFactory::CreateBackInserter(to));
}

} // namespace

// A null list is neither recorded nor counted as empty, so such an institution stays in the tree
// and locationsAt asks for its locations again later.
bool TInstitutionIsEmpty::Execute(const IInterfacePtr &item)
{
  const auto *institution = InterfaceCast<IInstitution>(item.get());
  if (!institution)
    throw EIntfCastError(QStringLiteral("Interface not supported"));
  const IListPtr locations = LocationsOfKind(*FLocationManager, institution->GetId(), FKind);
  if (locations)
    FRead.insert(institution->GetId(), locations);
  return locations && locations->Count() == 0;
}

TInstitutionLocationSelection::TInstitutionLocationSelection(QWidget *parent)
    : TFrame(parent), LocationTree(new TVirtualStringTree(this)),
      FInstitutions(TStdTypedListFactory::CreateList<IInstitution>())
{
  SetName(QStringLiteral("InstitutionLocationSelection"));
  LocationTree->setObjectName(QStringLiteral("LocationTree"));
  LocationTree->Header().AddColumn(QStringLiteral("Location"), 196);
  LocationTree->Header().SetAutoResize(true);
  LocationTree->SetFullRowSelect(true);
  LocationTree->SetMultiSelect(true);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(LocationTree);

  LocationTree->OnInitNode = [this](PVirtualNode parent, PVirtualNode node) {
    // Rows with a parent are location rows and get no node data; OnGetText, InstitutionOf and
    // LocationOf tell the two levels apart by that.
    if (parent || node->Index() >= unsigned(FInstitutions->Count()))
      return;
    const IListPtr &locations = locationsAt(node->Index());
    LocationTree->SetNodeData(
        node, TInstitutionData{ItemAs<IInstitution>(FInstitutions->IteratorAt(int(node->Index()))), locations,
                               TypedVector<ILocation>(locations)});
    if (locations->Count() > 0)
      LocationTree->SetHasChildren(node, true);
  };
  LocationTree->OnInitChildren = [this](PVirtualNode node, unsigned &childCount) {
    if (const auto *data = LocationTree->GetNodeData<TInstitutionData>(node))
      childCount = unsigned(data->Locations->Count());
  };
  LocationTree->OnGetText = [this](PVirtualNode node, TColumnIndex column, QString &text) {
    if (column != 0)
      return;
    // A location row finds its text through its parent: the child with index 2 shows Rows[2] of
    // the institution above it.
    if (const auto *data = LocationTree->GetNodeData<TInstitutionData>(node)) {
      text = data->Institution->GetName();
    } else if (const auto *parentData = LocationTree->GetNodeData<TInstitutionData>(node->Parent())) {
      if (node->Index() < parentData->Rows.size())
        text = parentData->Rows[node->Index()]->GetName();
    }
  };
}

TInstitutionLocationSelection::~TInstitutionLocationSelection()
{
  // The tree is a child widget and is deleted only in the base destructor, after this class's
  // members are gone. Its rows therefore go here, while the lists its callbacks read still exist.
  LocationTree->Clear();
}

const IListPtr &TInstitutionLocationSelection::locationsAt(unsigned index)
{
  // The slot is taken by reference so that the list read below is kept in FLocations. A null slot
  // means "not read yet"; an institution without a list gets an empty one, so callers never see
  // null and the next call does not read again. The index must lie inside FLocations.
  IListPtr &locations = FLocations[index];
  if (!locations) {
    const IInstitutionPtr institution = ItemAs<IInstitution>(FInstitutions->IteratorAt(int(index)));
    locations = LocationsOfKind(*FLocationManager, institution->GetId(), FKind);
    if (!locations)
      locations = TStdTypedListFactory::CreateList<ILocation>();
  }
  return locations;
}

void TInstitutionLocationSelection::LoadTree(const IInstitutionManagerPtr &institutionManager,
                                             const ILocationManagerPtr &locationManager,
                                             TLocationSelectionKind kind)
{
  // The old rows go before the lists they index are replaced.
  LocationTree->Clear();
  FInstitutions = institutionManager->GetInstitutions();
  const auto isEmpty = std::make_shared<TInstitutionIsEmpty>(kind, locationManager);
  // The institutions to keep are gathered at the front and the rest is cut off: of five with two
  // empty ones, kept stands at position 3 and two are erased. The predicate is passed as a shared
  // pointer, so the lists it collected can still be read from it below.
  const IIteratorPtr kept =
      StdAlgorithms::RemoveIf(FInstitutions->BeginIterator(), FInstitutions->EndIterator(), isEmpty);
  FInstitutions->EraseRange(kept, FInstitutions->EndIterator());
  // The check read each institution's locations already: thousands of locations read twice take long.
  FLocations.clear();
  for (const IInstitution &institution : TypedItems<IInstitution>(FInstitutions))
    FLocations.push_back(isEmpty->Read().value(institution.GetId()));
  // Manager and kind must be set before the rows are made, because locationsAt uses them to fill a
  // null slot.
  FLocationManager = locationManager;
  FKind = kind;
  LocationTree->SetRootNodeCount(unsigned(FInstitutions->Count()));
}

IListPtr TInstitutionLocationSelection::GetCheckedLocations()
{
  IListPtr result = TStdTypedListFactory::CreateList<ILocation>();
  if (LocationTree->RootNodeCount() == 0)
    return result;
  // With an institution of three locations selected together with one of its location rows, the
  // result gets three entries, not four.
  for (PVirtualNode root = LocationTree->GetFirst(); root; root = LocationTree->GetNextSibling(root)) {
    const IListPtr &locations = locationsAt(root->Index());
    if (LocationTree->Selected(root)) {
      // The whole institution: its locations selected beneath it are in already.
      appendAll(locations, result);
      continue;
    }
    // Rows never shown were never made, so none of them is selected.
    if (root->ChildCount() == 0)
      continue;
    const auto *data = LocationTree->GetNodeData<TInstitutionData>(root);
    for (PVirtualNode child = LocationTree->GetFirstChild(root); child;
         child = LocationTree->GetNextSibling(child))
      if (LocationTree->Selected(child) && data && child->Index() < data->Rows.size())
        result->Add(data->Rows[child->Index()]);
  }
  return result;
}

IListPtr TInstitutionLocationSelection::GetAllLocations()
{
  IListPtr result = TStdTypedListFactory::CreateList<ILocation>();
  // This walks FLocations instead of the tree, so neither the selection nor rows that were never
  // shown matter.
  for (unsigned index = 0; index < FLocations.size(); ++index)
    appendAll(locationsAt(index), result);
  return result;
}

IInstitutionPtr TInstitutionLocationSelection::InstitutionOf(PVirtualNode node) const
{
  if (!node)
    return nullptr;
  // Rows are filled on demand, so a row not yet shown would hold no data without this call.
  LocationTree->EnsureInitialized(node);
  const auto *data = LocationTree->GetNodeData<TInstitutionData>(node);
  return data ? data->Institution : nullptr;
}

ILocationPtr TInstitutionLocationSelection::LocationOf(PVirtualNode node) const
{
  // Only institution rows hold data; a location row is a child of one.
  if (!node || InstitutionOf(node) || !node->Parent())
    return nullptr;
  const auto *data = LocationTree->GetNodeData<TInstitutionData>(node->Parent());
  if (!data || node->Index() >= data->Rows.size())
    return nullptr;
  return data->Rows[node->Index()];
}
