#include "global/WynPatronGroups.h"

#include "foundation/GeneralModule.h"
#include "foundation/Translator.h"
#include "core/DialogTexts.h"
#include "platform/rtl/Beep.h"
#include "platform/ui/Components.h"
#include "platform/ui/VirtualTree.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

constexpr int groupNameLength = 80;

TButton *newButton(QWidget *parent, const char *name, const char *caption)
{
  auto *button = new TButton(QString::fromLatin1(caption), parent);
  button->setObjectName(QString::fromLatin1(name));
  return button;
}

PVirtualNode nthNode(TVirtualStringTree *tree, int index)
{
  PVirtualNode node = tree->GetFirst();
  while (node && index-- > 0)
    node = tree->GetNextSibling(node);
  return node;
}

IPatronGroupPtr groupOf(TVirtualStringTree *tree, PVirtualNode node)
{
  tree->EnsureInitialized(node);
  const IPatronGroupPtr *group = tree->GetNodeData<IPatronGroupPtr>(node);
  return group ? *group : nullptr;
}

TDialogErrorTexts saveTexts()
{
  return {.Other = GeneralMessage(&TGeneralDataModule::DbNotUpdatedMessage)};
}

} // namespace

TWynPatronGroupsForm::TWynPatronGroupsForm(QWidget *owner)
    : TQuarnellForm(owner), GroupsTree(new TVirtualStringTree(this)),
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
  GroupsTree->Header().AddColumn(QStringLiteral("Group Name"), 300);
  GroupsTree->SetEditable(true);
  GroupsTree->SetFullRowSelect(true);
  GroupsTree->SetMultiSelect(false);
  GroupsTree->OnInitNode = [this](PVirtualNode, PVirtualNode node) {
    GroupsTree->SetNodeData(node, ItemAs<IPatronGroup>(Manager->GetGroups()->IteratorAt(int(node->Index()))));
  };
  GroupsTree->OnGetText = [this](PVirtualNode node, TColumnIndex column, QString &text) {
    if (const IPatronGroupPtr group = groupOf(GroupsTree, node); group && column == 0)
      text = group->GetName();
  };
  GroupsTree->OnNewText = [this](PVirtualNode node, TColumnIndex, const QString &text) {
    GroupsTreeNewText(node, text);
  };
  AddButton->SetOnClick([this] { AddButtonClick(); });
  DeleteButton->SetOnClick([this] { DeleteButtonClick(); });
  SaveButton->SetOnClick([this] { SaveButtonClick(); });
  CancelButton->SetModalResult(mrCancel);
  CancelButton->SetCancel(true);

  auto *buttons = new QVBoxLayout;
  for (TButton *button : {AddButton, DeleteButton, SaveButton, CancelButton})
    buttons->addWidget(button);
  buttons->addStretch();
  auto *layout = new QHBoxLayout(this);
  layout->addWidget(GroupsTree, 1);
  layout->addLayout(buttons);
}

TWynPatronGroupsForm::~TWynPatronGroupsForm() = default;

void TWynPatronGroupsForm::SyncWithDb()
{
  Manager = std::make_shared<TWynPatronGroupsManager>(GetSession());
  Manager->Load();
  FillTree();
}

void TWynPatronGroupsForm::FillTree()
{
  GroupsTree->Clear();
  GroupsTree->SetRootNodeCount(unsigned(Manager->Count()));
}

void TWynPatronGroupsForm::GroupsTreeNewText(PVirtualNode node, const QString &text)
{
  const IPatronGroupPtr group = groupOf(GroupsTree, node);
  if (!group)
    return;
  const QString name = text.trimmed();
  group->SetName(name.left(groupNameLength));
  if (name.length() > groupNameLength) {
    TStringTranslator::ShowFormMessage(this, GroupNameLength, mtWarning, mbOK, 0);
    GroupsTree->ClearSelection();
    GroupsTree->SetSelected(node, true);
  }
}

void TWynPatronGroupsForm::AddButtonClick()
{
  if (GroupsTree->IsEditing())
    GroupsTree->EndEditNode();
  Manager->AddNew();
  GroupsTree->SetRootNodeCount(GroupsTree->RootNodeCount() + 1);
  PVirtualNode last = nthNode(GroupsTree, int(GroupsTree->RootNodeCount()) - 1);
  GroupsTree->ClearSelection();
  GroupsTree->SetSelected(last, true);
  GroupsTree->SetFocusedNode(last);
  GroupsTree->EditNode(last, 0);
}

void TWynPatronGroupsForm::DeleteButtonClick()
{
  if (GroupsTree->IsEditing())
    GroupsTree->EndEditNode();
  const IPatronGroupPtr group = groupOf(GroupsTree, GroupsTree->GetFirstSelected());
  if (!group)
    return;
  try {
    PendingWork();
    if (Manager->Delete(group) == TGroupDeletion::InUse) {
      Beep();
      MessageDlg(GeneralMessage(&TGeneralDataModule::PatronGroupInUseMessage) + QStringLiteral(" - ") +
                     group->GetName(),
                 mtInformation, mbOK, 0);
      return;
    }
  } catch (const std::exception &error) {
    // The group stays; what was deleted before stays pending unless the connection went with it.
    if (IsConnectionLost(error)) {
      SaveFailedWithDeletions(error);
      return;
    }
    MessageDlg(DialogErrorText(error, saveTexts()), mtError, mbOK, 0);
    return;
  }
  FillTree();
}

void TWynPatronGroupsForm::SaveFailedWithDeletions(const std::exception &error)
{
  SaveFailed(error, saveTexts(), true);
  Manager->Restore();
  FillTree();
}

void TWynPatronGroupsForm::SaveButtonClick()
{
  if (GroupsTree->IsEditing())
    GroupsTree->EndEditNode();
  IPatronGroupPtr duplicate;
  try {
    duplicate = Manager->CheckNames();
  } catch (const std::exception &error) {
    SaveFailedWithDeletions(error);
    return;
  }
  if (duplicate) {
    Beep();
    MessageDlg(GeneralMessage(&TGeneralDataModule::DuplicateEntriesMessage) + QStringLiteral(" ") +
                   duplicate->GetName(),
               mtInformation, mbOK, 0);
    return;
  }
  if (RunSave([this](TSaveScope &) { Manager->Save(); }, saveTexts(), true)) {
    Manager->Saved();
    SetModalResult(mrOk);
    return;
  }
  Manager->Restore();
  FillTree();
}
