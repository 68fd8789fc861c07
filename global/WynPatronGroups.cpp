/*
 * Runs the dialog that lists participant groups and lets the user add, rename and delete them. The
 * list pane takes its rows from the manager that SyncWithDb creates, and calls back here to store
 * a typed name and to ask whether a row may be deleted. Saving closes an open cell editor, has the
 * manager look for name clashes with the stored groups, and then writes inside a save scope.
 * SyncWithDb has to run before the delete and save handlers, as both use Manager without testing
 * it.
 */
#include "global/WynPatronGroups.h"

#include "core/DialogTexts.h"
#include "core/ListPane.h"
#include "foundation/GeneralModule.h"
#include "foundation/Translator.h"
#include "platform/rtl/Beep.h"
#include "platform/ui/Components.h"
#include "platform/ui/VirtualTree.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

constexpr int groupNameLength = 80;
const QString groupName = QStringLiteral("GROUP_NAME");

TButton *newButton(QWidget *parent, const char *name, const char *caption)
{
  return ui::Named(new TButton(QString::fromLatin1(caption), parent), name);
}

TDialogErrorTexts saveTexts()
{
  return {.Other = GeneralMessage(&TGeneralDataModule::DbNotUpdatedMessage)};
}

} // namespace

// GroupsTree is read from Groups, so Groups has to stay declared before it in the class: members
// are initialized in the order of declaration.
TWynPatronGroupsForm::TWynPatronGroupsForm(QWidget *owner)
    : TQuarnellForm(owner), Groups(new TListPane(*this)), GroupsTree(Groups->Grid),
      AddButton(newButton(this, "AddButton", "Add")), DeleteButton(newButton(this, "DeleteButton", "Delete")),
      SaveButton(newButton(this, "SaveButton", "Save")),
      CancelButton(newButton(this, "CancelButton", "Cancel")),
      GroupNameLength(new TMessageString(QStringLiteral("GroupNameLength"),
                                         QStringLiteral("Group name exceeds maximum length allowed for this "
                                                        "field.  The first 80 characters will be used."),
                                         this))
{
  SetName(QStringLiteral("WynPatronGroupsForm"));
  SetCaption(QStringLiteral("Participant Groups"));
  SetHelpContext(1844);
  GroupsTree->setObjectName(QStringLiteral("GroupsTree"));
  GroupsTree->SetMultiSelect(false);
  Groups->SetColumns({{.Caption = QStringLiteral("Group Name"), .Field = groupName, .Width = 300}});
  Groups->OwnLengthChecks = {groupName};
  Groups->StoreText = [this](TListRow &group, int, const QString &text) { StoreName(group, text); };
  Groups->CanDelete = [this](int row) { return CanDelete(row); };
  AddButton->SetOnClick([this] { Groups->AddRow(); });
  DeleteButton->SetOnClick([this] { Groups->DeleteSelectedRows(saveTexts()); });
  SaveButton->SetOnClick([this] { SaveButtonClick(); });
  CancelButton->SetModalResult(mrCancel);
  CancelButton->SetCancel(true);

  auto *buttons = new QVBoxLayout;
  for (TButton *button : {AddButton, DeleteButton, SaveButton, CancelButton})
    buttons->addWidget(button);
  buttons->addStretch();
  auto *layout = new QHBoxLayout(this);
  layout->addWidget(Groups, 1);
  layout->addLayout(buttons);
}

TWynPatronGroupsForm::~TWynPatronGroupsForm() = default;

void TWynPatronGroupsForm::SyncWithDb()
{
  Manager = std::make_shared<TWynPatronGroupsManager>(GetSession());
  Groups->SetSource(Manager);
  Groups->Load();
}

// The length is measured after trimming, so 80 letters followed by spaces raise no warning. A name
// of 85 letters is stored as its first 80 before the message appears, and the cell then gets the
// focus back.
void TWynPatronGroupsForm::StoreName(TListRow &group, const QString &text)
{
  const QString name = text.trimmed();
  group.Fields.insert(groupName, name.left(groupNameLength));
  if (name.length() > groupNameLength) {
    TStringTranslator::ShowFormMessage(this, GroupNameLength, mtWarning, mbOK, 0);
    // The row number is the distance from the start of the row vector, so group must be a
    // reference into Groups->Rows() and not a copy.
    Groups->FocusCell(int(&group - Groups->Rows().data()), 0);
  }
}

bool TWynPatronGroupsForm::CanDelete(int row)
{
  PendingWork();
  if (!Manager->InUse(Groups->Row(row)))
    return true;
  Beep();
  MessageDlg(GeneralMessage(&TGeneralDataModule::PatronGroupInUseMessage) + QStringLiteral(" - ") +
                 Groups->Row(row).Fields.value(groupName).toString(),
             mtInformation, mbOK, 0);
  return false;
}

void TWynPatronGroupsForm::SaveButtonClick()
{
  // Text still in an open editor would otherwise miss both the name check and the save.
  if (GroupsTree->IsEditing())
    GroupsTree->EndEditNode();
  int duplicate = -1;
  try {
    duplicate = Manager->CheckNames(Groups->Rows());
  } catch (const std::exception &error) {
    SaveFailed(error, saveTexts(), true);
    Groups->SaveEnded(false);
    return;
  }
  // Row 0 can be the clash, hence the test against zero; -1 means there is none. The save has not
  // begun here, so SaveEnded is not called.
  if (duplicate >= 0) {
    Beep();
    MessageDlg(GeneralMessage(&TGeneralDataModule::DuplicateEntriesMessage) + QStringLiteral(" ") +
                   Groups->Row(duplicate).Fields.value(groupName).toString(),
               mtInformation, mbOK, 0);
    return;
  }
  const bool saved = RunSave([this](TSaveScope &scope) { Groups->Save(scope); }, saveTexts(), true);
  Groups->SaveEnded(saved);
  if (saved)
    SetModalResult(mrOk);
}
