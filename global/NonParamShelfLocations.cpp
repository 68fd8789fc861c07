/*
 * Shows the shelf locations in an editable list with add, delete, save and cancel. Each action
 * drives a button, and the list pane does the row work through the manager that SyncWithDb gives
 * it. SyncWithDb therefore has to run before the list has rows to show or a source to save to.
 * Save closes the form only on success, while Cancel drops pending work first.
 */
#include "global/NonParamShelfLocations.h"

#include "core/DialogTexts.h"
#include "core/ListPane.h"
#include "foundation/StdTypedList.h"
#include "platform/ui/Actions.h"
#include "platform/ui/Components.h"
#include "platform/ui/Forms.h"
#include "platform/ui/VirtualTree.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

const TDialogErrorTexts saveErrors{.Other =
                                       QStringLiteral("Error while Saving! The database was not updated")};

// The button runs the action and follows its enabled state through QAction::changed, so code
// enables or disables the action and leaves the button alone. The button is not synchronised at
// creation, only at the next change.
TButton *newButton(QWidget *parent, TAction *action, const char *name)
{
  auto *button = ui::Named(new TButton(action->Caption(), parent), name);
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

// Members are initialised in the order the class declares them, so Locations must be declared
// before LocationTree, and the actions before the buttons that take their captions.
TNonParamShelfLocationsForm::TNonParamShelfLocationsForm(QWidget *owner)
    : TQuarnellForm(owner), Locations(new TListPane(*this)), LocationTree(Locations->Grid),
      AddAction(newAction(this, "AddAction", "Add")), DeleteAction(newAction(this, "DeleteAction", "Delete")),
      SaveAction(newAction(this, "SaveAction", "Save")),
      CancelAction(newAction(this, "CancelAction", "Cancel")), AddBtn(newButton(this, AddAction, "AddBtn")),
      DeleteBtn(newButton(this, DeleteAction, "DeleteBtn")), SaveBtn(newButton(this, SaveAction, "SaveBtn")),
      CancelBtn(newButton(this, CancelAction, "CancelBtn")), StatusBar(new TStatusBar(this))
{
  SetName(QStringLiteral("NonParamShelfLocationsForm"));
  SetCaption(QStringLiteral("Non-Parameterized Shelf Locations"));
  setMinimumSize(400, 302);
  LocationTree->setObjectName(QStringLiteral("LocationTree"));
  Locations->SetColumns({{.Caption = QStringLiteral("Shelf Location Description"),
                          .Field = QStringLiteral("NAME"),
                          .Width = 364}});
  Locations->DeleteKeepsCursor = true;
  LocationTree->SetGridLines(true);
  LocationTree->SetMultiSelect(false);
  LocationTree->OnChange = [this](PVirtualNode) { DeleteActionUpdate(); };

  AddAction->SetOnExecute([this] { Locations->AddRow(); });
  // Deleting alters the selection, so the Delete state is worked out again afterwards.
  DeleteAction->SetOnExecute([this] {
    Locations->DeleteSelectedRows(saveErrors);
    DeleteActionUpdate();
  });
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
  layout->addWidget(Locations);
  layout->addLayout(buttons);
  layout->addWidget(StatusBar);
  // Nothing is selected yet, so Delete starts disabled; the buttons are already connected and
  // follow.
  DeleteActionUpdate();
}

TNonParamShelfLocationsForm::~TNonParamShelfLocationsForm() = default;

// Makes a new manager for the session and user of the form, so later saves are stamped with that
// user. The source must be set before Load, and the status text comes after it, because the
// manager learns the timestamp and user only while loading.
void TNonParamShelfLocationsForm::SyncWithDb()
{
  FManager = std::make_shared<TNonParamShelfLocationManager>(GetSession(), Context().UserId);
  Locations->SetSource(FManager);
  Locations->Load();
  DeleteActionUpdate();
  StatusBar->SetSimpleText(LastModifiedAtText(FManager->GetTimestamp(), FManager->GetModifiedBy()));
}

void TNonParamShelfLocationsForm::DeleteActionUpdate()
{
  DeleteAction->SetEnabled(LocationTree->SelectedCount() > 0);
}

// The pane is told the outcome in both cases, before the form closes. After a failed save the form
// stays open with no modal result, so the user can correct the rows and try again.
void TNonParamShelfLocationsForm::SaveActionExecute()
{
  const bool saved = RunSave([this](TSaveScope &scope) { Locations->Save(scope); }, saveErrors, true);
  Locations->SaveEnded(saved);
  if (saved)
    SetModalResult(mrOk);
}

void TNonParamShelfLocationsForm::CancelActionExecute()
{
  // An open cell editor is cancelled first, so its text is not taken into a list that is about to
  // be discarded.
  if (LocationTree->IsEditing())
    LocationTree->CancelEditNode();
  DiscardPendingWork();
  SetModalResult(mrCancel);
}
