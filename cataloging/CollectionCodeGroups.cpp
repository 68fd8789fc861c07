#include "cataloging/CollectionCodeGroups.h"

#include "cataloging/CollectionCode.h"
#include "cataloging/CollectionCodeGroupManager.h"
#include "cataloging/CollectionCodeManager.h"
#include "core/DataNode.h"
#include "core/DialogTexts.h"
#include "core/MainWindowServices.h"
#include "core/MemberLists.h"
#include "core/NodeKeys.h"
#include "foundation/StdTypedList.h"
#include "foundation/Translator.h"
#include "platform/rtl/Beep.h"
#include "platform/ui/Components.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/TextLimit.h"
#include "platform/ui/TreeView.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStyle>
#include <QVBoxLayout>

namespace {

QListWidget *NewListBox(QWidget *parent, const char *name, int helpContext)
{
  auto *box = ui::Named(new QListWidget(parent), name);
  box->setSelectionMode(QAbstractItemView::ExtendedSelection);
  ui::SetHelpContext(box, helpContext);
  // The hint names the selected codes, one a line.
  ui::OnEvent(box, &QListWidget::itemSelectionChanged, box, [box] {
    QStringList selected;
    for (int i = 0; i < box->count(); ++i)
      if (box->item(i)->isSelected())
        selected << box->item(i)->text();
    box->setToolTip(selected.join(QStringLiteral("\r\n")));
  });
  return box;
}

TButton *NewMoveButton(QWidget *parent, const char *name, QStyle::StandardPixmap glyph, int helpContext)
{
  auto *button = ui::Named(new TButton(QString(), parent), name);
  button->setIcon(QApplication::style()->standardIcon(glyph));
  ui::SetHelpContext(button, helpContext);
  return button;
}

} // namespace

TCollectionCodeGroupsForm::TCollectionCodeGroupsForm(QWidget *owner)
    : TQuarnellForm(owner),
      GroupNameLabel(
          ui::Named(new QLabel(QStringLiteral("Collection Code Group Name:"), this), "GroupNameLabel")),
      GroupNameEdit(ui::Named(new QLineEdit(this), "GroupNameEdit")),
      MemberCollectionCodesLabel(ui::Named(new QLabel(QStringLiteral("Member Collection Codes"), this),
                                           "MemberCollectionCodesLabel")),
      MemberCollectionCodesListBox(NewListBox(this, "MemberCollectionCodesListBox", 2129)),
      AvailableCollectionCodesLabel(ui::Named(new QLabel(QStringLiteral("Available Collection Codes"), this),
                                              "AvailableCollectionCodesLabel")),
      AvailableCollectionCodesListBox(NewListBox(this, "AvailableCollectionCodesListBox", 2130)),
      AddCollectionCodeBtn(NewMoveButton(this, "AddCollectionCodeBtn", QStyle::SP_ArrowLeft, 2132)),
      RemoveCollectionCodeBtn(NewMoveButton(this, "RemoveCollectionCodeBtn", QStyle::SP_ArrowRight, 2131)),
      SaveBtn(ui::Button(
          this, "SaveBtn", QStringLiteral("Save"), ui::TButtonKind::Ok, [this] { SaveBtnClick(); }, 2)),
      CancelBtn(ui::Button(this, "CancelBtn", QStringLiteral("Cancel"), ui::TButtonKind::Cancel, {}, 3)),
      ModifyGroup(new TMessageString(QStringLiteral("ModifyGroup"),
                                     QStringLiteral("Modify Collection Code Group"), this)),
      AddGroup(
          new TMessageString(QStringLiteral("AddGroup"), QStringLiteral("Add Collection Code Group"), this)),
      CollectionCodeGroupNameInUse(new TMessageString(QStringLiteral("CollectionCodeGroupNameInUse"),
                                                      QStringLiteral("Collection Code Group Name In Use"),
                                                      this)),
      FMembers(TStdTypedListFactory::CreateList<ICollectionCode>()),
      FAvailable(TStdTypedListFactory::CreateList<ICollectionCode>())
{
  SetName(QStringLiteral("CollectionCodeGroupsForm"));
  SetCaption(QStringLiteral("Collection Code Groups"));
  LimitToColumn(GroupNameEdit, "COLLECTION_CODE_GROUP", "NAME");
  SetHelpContext(2127);
  ui::SetHelpContext(GroupNameEdit, 2128);
  GroupNameLabel->setBuddy(GroupNameEdit);
  AddCollectionCodeBtn->SetOnClick([this] { AddCollectionCodeBtnClick(); });
  RemoveCollectionCodeBtn->SetOnClick([this] { RemoveCollectionCodeBtnClick(); });
  ui::OnEvent(GroupNameEdit, &QLineEdit::textChanged, this, [this] { UpdateSaveButton(); });
  OnMemberKeys(
      AvailableCollectionCodesListBox, MemberCollectionCodesListBox, [this] { AddCollectionCodeBtnClick(); },
      [this] { RemoveCollectionCodeBtnClick(); });
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(GroupNameLabel);
  layout->addWidget(GroupNameEdit);
  layout->addLayout(MemberListsLayout(MemberCollectionCodesLabel, MemberCollectionCodesListBox,
                                      AvailableCollectionCodesLabel, AvailableCollectionCodesListBox,
                                      AddCollectionCodeBtn, RemoveCollectionCodeBtn),
                    1);
  layout->addLayout(ui::ButtonRow({SaveBtn, CancelBtn}));
  setMinimumSize(492, 263);
  resize(492, 263);
}

void TCollectionCodeGroupsForm::SyncWithDb()
{
  TCollectionCodeGroupManager groups(GetSession());
  TCollectionCodeManager codes(GetSession());
  FGroupId = 0;
  FGroupMissing = false;
  QString name;
  if (Context().EditMode == EditModeModify) {
    SetCaption(TStringTranslator::TranslateFormMessage(this, ModifyGroup));
    name = Context().NodeText;
    // The node's own group: another group may have the same name.
    bool numbered = false;
    const int nodeId = Context().NodeId.toInt(&numbered);
    if (const ICollectionCodeGroupPtr group = numbered ? groups.LoadById(nodeId) : nullptr) {
      FGroupId = group->GetId();
      name = group->GetName(); // as stored: another workstation may have renamed it
    } else {
      FGroupMissing = true;
    }
    FAvailable = codes.GetNonMembers(FGroupId);
    FMembers = codes.GetGroupMembers(FGroupId);
  } else {
    SetCaption(TStringTranslator::TranslateFormMessage(this, AddGroup));
    // Taken now, and lost when the dialog is cancelled.
    FGroupId = groups.GetNextId();
    FAvailable = codes.GetNonMembers(FGroupId);
    FMembers->Clear();
  }
  // What the save replaces: the group's row and its members, those another workstation adds too.
  const TBind group("Group", FGroupId);
  FRowsRead->SetSelects({{QStringLiteral("COLLECTION_CODE_GROUP"),
                          QStringLiteral("select * from COLLECTION_CODE_GROUP where GROUP_ID = :Group"),
                          {group}},
                         {QStringLiteral("COLLECTION_CODE_GROUP_LINK"),
                          QStringLiteral("select * from COLLECTION_CODE_GROUP_LINK where GROUP_ID = :Group"),
                          {group}}});
  FRowsRead->Read(GetSession());
  FStoredName = name;
  {
    const QSignalBlocker quiet(GroupNameEdit);
    GroupNameEdit->setText(name);
  }
  showCodes();
  UpdateSaveButton();
}

void TCollectionCodeGroupsForm::showCodes()
{
  const auto show = [](QListWidget *box, const IListPtr &codes) {
    box->clear();
    for (const ICollectionCode &code : TypedItems<ICollectionCode>(codes))
      box->addItem(code.GetDescription());
  };
  show(MemberCollectionCodesListBox, FMembers);
  show(AvailableCollectionCodesListBox, FAvailable);
}

void TCollectionCodeGroupsForm::AddCollectionCodeBtnClick()
{
  MoveSelectedEntries(AvailableCollectionCodesListBox, FAvailable, FMembers);
  showCodes();
  UpdateSaveButton();
}

void TCollectionCodeGroupsForm::RemoveCollectionCodeBtnClick()
{
  MoveSelectedEntries(MemberCollectionCodesListBox, FMembers, FAvailable);
  showCodes();
  UpdateSaveButton();
}

void TCollectionCodeGroupsForm::UpdateSaveButton()
{
  SaveBtn->setEnabled(!FGroupMissing && !GroupNameEdit->text().isEmpty() && FMembers->Count() > 0);
}

void TCollectionCodeGroupsForm::SaveBtnClick()
{
  // A refused or failed save keeps the dialog open with the user's edits.
  SetModalResult(mrNone);
  const QString name = GroupNameEdit->text();
  const TDialogErrorTexts texts{.Other = DbNotUpdatedText()};
  TCollectionCodeGroupManager groups(GetSession());
  if (name != FStoredName) {
    bool exists = false;
    try {
      exists = groups.GroupNameExists(name);
    } catch (const std::exception &error) {
      SaveFailed(error, texts, true);
      return;
    }
    if (exists) {
      Beep();
      MessageDlg(TStringTranslator::TranslateFormMessage(this, CollectionCodeGroupNameInUse) +
                     QStringLiteral(" ") + name + QStringLiteral("."),
                 mtError, mbOK, 0);
      return;
    }
  }
  const bool saved = RunSave(
      [&](TSaveScope &scope) {
        FRowsRead->Write(
            scope, [&] { groups.Save(*TCollectionCodeGroupFactory::Create(name, FGroupId), FMembers); });
      },
      texts, true);
  if (!saved)
    return;
  updateTree(name);
  SetModalResult(mrOk);
}

void TCollectionCodeGroupsForm::updateTree(const QString &name)
{
  TTreeNode *node = SelectedMainTreeNode(TMainTree::Cataloging);
  if (!node)
    return;
  if (Context().EditMode == EditModeModify) {
    MainWindowServices->RenameSelectedNode(TMainTree::Cataloging, name);
    return;
  }
  IDataNodePtr child = TDataNodeFactory::CreateEmptyDataNode();
  child->SetId(QString::number(FGroupId));
  child->SetTypeKey(NodeKey::CatCollectionCodeGroupRecord);
  child->SetCaption(name);
  MainWindowServices->AddRecordNode(node, name, child, -1);
}
