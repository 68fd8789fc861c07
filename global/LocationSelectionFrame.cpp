#include "global/LocationSelectionFrame.h"

#include "foundation/StdListIterator.h"
#include "foundation/StdTypedList.h"
#include "platform/ui/VirtualTree.h"

#include <QVBoxLayout>

IListPtr LocationsOfKind(ILocationManager &manager, int institutionId, TLocationSelectionKind kind)
{
  switch (kind) {
  case lskClosedStacks:
    return manager.GetClosedStackLocations(institutionId);
  case lskReadingRooms:
    return manager.GetReadingRoomLocations(institutionId);
  case lskWayStations:
    return manager.GetWayStationLocations(institutionId);
  case lskAllLocations:
    return manager.GetInstitutionLocations(institutionId);
  case lskMainLocations:
    return manager.GetMainLocations(institutionId);
  }
  return nullptr;
}

TLocationSelection::TLocationSelection(QWidget *parent)
    : TFrame(parent), LocationTree(new TVirtualStringTree(this)),
      FLocations(TStdTypedListFactory::CreateList<ILocation>())
{
  SetName(QStringLiteral("LocationSelection"));
  LocationTree->setObjectName(QStringLiteral("LocationTree"));
  LocationTree->Header().AddColumn(QStringLiteral("Location"), 196);
  LocationTree->Header().SetAutoResize(true);
  LocationTree->SetFullRowSelect(true);
  LocationTree->SetMultiSelect(true);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(LocationTree);

  LocationTree->OnInitNode = [this](PVirtualNode, PVirtualNode node) {
    if (node->Index() < unsigned(FLocations->Count()))
      LocationTree->SetNodeData(node, ItemAs<ILocation>(FLocations->IteratorAt(int(node->Index()))));
  };
  LocationTree->OnGetText = [this](PVirtualNode node, TColumnIndex column, QString &text) {
    if (column != 0)
      return;
    if (const auto *location = LocationTree->GetNodeData<ILocationPtr>(node))
      text = (*location)->GetName();
  };
}

TLocationSelection::~TLocationSelection()
{
  LocationTree->Clear();
}

void TLocationSelection::LoadTree(int institutionId, const ILocationManagerPtr &manager,
                                  TLocationSelectionKind kind)
{
  LocationTree->Clear();
  FLocations = LocationsOfKind(*manager, institutionId, kind);
  if (!FLocations)
    FLocations = TStdTypedListFactory::CreateList<ILocation>();
  LocationTree->SetRootNodeCount(unsigned(FLocations->Count()));
}

IListPtr TLocationSelection::GetCheckedLocations()
{
  IListPtr result = TStdTypedListFactory::CreateList<ILocation>();
  for (PVirtualNode node = LocationTree->GetFirstSelected(); node; node = LocationTree->GetNextSelected(node))
    if (node->Index() < unsigned(FLocations->Count()))
      result->Add(FLocations->IteratorAt(int(node->Index()))->GetItem());
  return result;
}

IListPtr TLocationSelection::GetAllLocations()
{
  IListPtr result = TStdTypedListFactory::CreateList<ILocation>();
  StdAlgorithms::Copy(FLocations->BeginIterator(), FLocations->EndIterator(),
                      TStdListIteratorFactory::CreateBackInserter(result));
  return result;
}
