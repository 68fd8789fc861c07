#include "global/NonParamShelfLocations.h"

#include "foundation/StdTypedList.h"
#include "core/DialogTexts.h"
#include "platform/ui/Actions.h"
#include "platform/ui/Components.h"
#include "platform/ui/Forms.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

const TDialogErrorTexts saveErrors{.Other =
                                       QStringLiteral("Error while Saving! The database was not updated")};

TButton *newButton(QWidget *parent, TAction *action, const char *name)
{
  auto *button = new TButton(action->Caption(), parent);
  button->setObjectName(QString::fromLatin1(name));
  button->SetOnClick([action] { action->Execute(); });
  QObject::connect(action, &QAction::changed, button,
                   [button, action] { button->setEnabled(action->isEnabled()); });
  return button;
}

TAction *newAction(QObject *owner, const char *name, const char *caption)
{
  auto *action = new TAction(QString::fromLatin1(caption), owner);
  action->setObjectName(QString::fromLatin1(name));
  return action;
}

} // namespace

TNonParamShelfLocationsForm::TNonParamShelfLocationsForm(QWidget *owner)
    : TQuarnellForm(owner), LocationTree(new TVirtualStringTree(this)),
      AddAction(newAction(this, "AddAction", "Add")), DeleteAction(newAction(this, "DeleteAction", "Delete")),
      SaveAction(newAction(this, "SaveAction", "Save")),
      CancelAction(newAction(this, "CancelAction", "Cancel")), AddBtn(newButton(this, AddAction, "AddBtn")),
      DeleteBtn(newButton(this, DeleteAction, "DeleteBtn")), SaveBtn(newButton(this, SaveAction, "SaveBtn")),
      CancelBtn(newButton(this, CancelAction, "CancelBtn")), StatusBar(new TStatusBar(this)),
      FLocations(TStdTypedListFactory::CreateList<INonParamShelfLocation>())
{
  SetName(QStringLiteral("NonParamShelfLocationsForm"));
  SetCaption(QStringLiteral("Non-Parameterized Shelf Locations"));
  setMinimumSize(400, 302);
  LocationTree->setObjectName(QStringLiteral("LocationTree"));
  LocationTree->Header().AddColumn(QStringLiteral("Shelf Location Description"), 364);
  LocationTree->SetGridLines(true);
  LocationTree->SetEditable(true);
  LocationTree->SetFullRowSelect(true);
  LocationTree->SetMultiSelect(false);
  LocationTree->OnInitNode = [this](PVirtualNode, PVirtualNode node) {
    if (const INonParamShelfLocationPtr location = locationAt(node->Index()))
      LocationTree->SetNodeData(node, location);
  };
  LocationTree->OnGetText = [this](PVirtualNode node, TColumnIndex column, QString &text) {
    if (column != 0)
      return;
    if (const auto *location = LocationTree->GetNodeData<INonParamShelfLocationPtr>(node))
      text = (*location)->GetName();
  };
  LocationTree->OnNewText = [this](PVirtualNode node, TColumnIndex column, const QString &text) {
    if (column != 0)
      return;
    if (const INonParamShelfLocationPtr location = locationAt(node->Index()))
      location->SetName(text);
  };
  LocationTree->OnChange = [this](PVirtualNode) { DeleteActionUpdate(); };

  AddAction->SetOnExecute([this] { AddActionExecute(); });
  DeleteAction->SetOnExecute([this] { DeleteActionExecute(); });
  DeleteAction->SetOnUpdate([this] { DeleteActionUpdate(); });
  SaveAction->SetOnExecute([this] { SaveActionExecute(); });
  CancelAction->SetOnExecute([this] { CancelActionExecute(); });
  SaveBtn->SetDefault(true);
  CancelBtn->SetCancel(true);
  StatusBar->setObjectName(QStringLiteral("StatusBar"));

  auto *buttons = new QHBoxLayout;
  for (TButton *button : {AddBtn, DeleteBtn})
    buttons->addWidget(button);
  buttons->addStretch();
  for (TButton *button : {SaveBtn, CancelBtn})
    buttons->addWidget(button);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(LocationTree);
  layout->addLayout(buttons);
  layout->addWidget(StatusBar);
  DeleteActionUpdate();
}

TNonParamShelfLocationsForm::~TNonParamShelfLocationsForm()
{
  LocationTree->Clear();
}

void TNonParamShelfLocationsForm::SyncWithDb()
{
  FManager = std::make_shared<TNonParamShelfLocationManager>(GetSession());
  FLocations = FManager->GetShelfLocations();
  FDeleted.clear();
  fillTree(-1);
  StatusBar->SetSimpleText(LastModifiedAtText(FManager->GetTimestamp(), FManager->GetModifiedBy()));
}

INonParamShelfLocationPtr TNonParamShelfLocationsForm::locationAt(unsigned index) const
{
  if (index >= unsigned(FLocations->Count()))
    return nullptr;
  return ItemAs<INonParamShelfLocation>(FLocations->IteratorAt(int(index)));
}

void TNonParamShelfLocationsForm::fillTree(int focusIndex)
{
  LocationTree->Clear();
  LocationTree->SetRootNodeCount(unsigned(FLocations->Count()));
  PVirtualNode node = LocationTree->GetFirst();
  for (int i = 0; i < focusIndex && node; ++i)
    node = LocationTree->GetNextSibling(node);
  if (focusIndex >= 0 && node) {
    LocationTree->SetSelected(node, true);
    LocationTree->SetFocusedNode(node);
  }
  DeleteActionUpdate();
}

void TNonParamShelfLocationsForm::restoreDeleted()
{
  for (auto deleted = FDeleted.rbegin(); deleted != FDeleted.rend(); ++deleted)
    FLocations->Insert(FLocations->IteratorAt(deleted->first), deleted->second);
  FDeleted.clear();
}

void TNonParamShelfLocationsForm::AddActionExecute()
{
  if (LocationTree->IsEditing())
    LocationTree->EndEditNode();
  FLocations->Add(
      TNonParamShelfLocationFactory::CreateShelfLocation(FManager->NewShelfLocationId(), QString()));
  const int last = FLocations->Count() - 1;
  fillTree(last);
  LocationTree->EditNode(LocationTree->FocusedNode(), 0);
}

void TNonParamShelfLocationsForm::DeleteActionExecute()
{
  if (LocationTree->IsEditing())
    LocationTree->EndEditNode();
  PVirtualNode node = LocationTree->FocusedNode();
  if (!node || !LocationTree->Selected(node))
    node = LocationTree->GetFirstSelected();
  const int index = node ? int(node->Index()) : -1;
  const INonParamShelfLocationPtr location = node ? locationAt(node->Index()) : nullptr;
  if (!location)
    return;
  try {
    PendingWork();
    FManager->DeleteShelfLocation(location->GetLocationId());
  } catch (const std::exception &error) {
    // Every pending deletion was undone: the row stays and the earlier deleted rows come back.
    SaveFailed(error, saveErrors, true);
    restoreDeleted();
    fillTree(index);
    return;
  }
  FLocations->Erase(FLocations->IteratorAt(index));
  FDeleted.emplace_back(index, location);
  fillTree(std::min(index, FLocations->Count() - 1));
}

void TNonParamShelfLocationsForm::DeleteActionUpdate()
{
  DeleteAction->SetEnabled(LocationTree->SelectedCount() > 0);
}

void TNonParamShelfLocationsForm::SaveActionExecute()
{
  if (LocationTree->IsEditing())
    LocationTree->EndEditNode();
  if (RunSave([this](TSaveScope &) { FManager->SaveShelfLocations(FLocations); }, saveErrors, true)) {
    FDeleted.clear();
    SetModalResult(mrOk);
    return;
  }
  // The deletions were undone with the save.
  PVirtualNode focused = LocationTree->FocusedNode();
  const int index = focused ? int(focused->Index()) : -1;
  restoreDeleted();
  fillTree(index);
}

void TNonParamShelfLocationsForm::CancelActionExecute()
{
  if (LocationTree->IsEditing())
    LocationTree->CancelEditNode();
  DiscardPendingWork();
  FDeleted.clear();
  SetModalResult(mrCancel);
}
