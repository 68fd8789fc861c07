/*
 * Lets a user name an item class group and choose its members by moving item classes between a
 * member list and a list of ungrouped ones. SyncWithDb must run first: it settles the institution,
 * the group id and both lists, and records the rows that the save will touch. Each move changes
 * the lists in memory, redraws both boxes and re-evaluates the Save button, so the database stays
 * untouched until SaveGroup. SaveGroup checks the name, writes the group with its members in one
 * save scope, then has updateTree bring the main tree in line and closes the dialog.
 */
#include "circulation/CircItemClassGroupsDlg.h"

#include "circulation/ItemClass.h"
#include "core/DataNode.h"
#include "core/DialogTexts.h"
#include "core/MainDataModule.h"
#include "core/MainWindowServices.h"
#include "core/MemberLists.h"
#include "core/NodeKeys.h"
#include "core/SaveScope.h"
#include "foundation/StdTypedList.h"
#include "foundation/Translator.h"
#include "platform/rtl/Beep.h"
#include "platform/ui/Components.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/TextLimit.h"
#include "platform/ui/TreeView.h"

#include <QApplication>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Extended selection lets one press of an arrow button move several classes at once.
QListWidget *newListBox(QWidget *parent, const char *name)
{
  auto *box = ui::Named(new QListWidget(parent), name);
  box->setSelectionMode(QAbstractItemView::ExtendedSelection);
  return box;
}

// Text that is not a whole number gives 0 instead of an error: "12" gives 12, while "" and "12a"
// both give 0.
int numberOf(const QString &text)
{
  bool number = false;
  const int value = text.toInt(&number);
  return number ? value : 0;
}

} // namespace

// Both lists start as empty list objects and not as null, because SyncWithDb calls Clear on
// FMembers before anything has been loaded into it.
TCircItemClassGroupsDlg::TCircItemClassGroupsDlg(QWidget *owner)
    : TQuarnellForm(owner),
      GroupNameLabel(ui::Named(new QLabel(QStringLiteral("Item Class Group Name"), this), "GroupNameLabel")),
      GroupNameEdit(ui::Named(new QLineEdit(this), "GroupNameEdit")),
      MemberItemClassesLabel(
          ui::Named(new QLabel(QStringLiteral("Member Item Classes"), this), "MemberItemClassesLabel")),
      MemberItemClassesListBox(newListBox(this, "MemberItemClassesListBox")),
      AvailableItemClassesLabel(
          ui::Named(new QLabel(QStringLiteral("Available Item Classes"), this), "AvailableItemClassesLabel")),
      AvailableItemClassesListBox(newListBox(this, "AvailableItemClassesListBox")),
      AddItemClassBtn(ui::Named(new TButton(QString(), this), "AddItemClassBtn")),
      RemoveItemClassBtn(ui::Named(new TButton(QString(), this), "RemoveItemClassBtn")),
      SaveBtn(
          ui::Button(this, "SaveBtn", QStringLiteral("Save"), ui::TButtonKind::Ok, [this] { SaveGroup(); })),
      CancelBtn(ui::Button(this, "CancelBtn", QStringLiteral("Cancel"), ui::TButtonKind::Cancel)),
      StatusBar(ui::Named(new TStatusBar(this), "StatusBar")),
      AddItemClassGroupCaption(new TMessageString(QStringLiteral("AddItemClassGroupCaption"),
                                                  QStringLiteral("Add Item Class Group"), this)),
      ModifyItemClassGroupCaption(new TMessageString(QStringLiteral("ModifyItemClassGroupCaption"),
                                                     QStringLiteral("Modify Item Class Group"), this)),
      ItemClassGroupNameInUse(
          new TMessageString(QStringLiteral("ItemClassGroupNameInUse"),
                             QStringLiteral("An item class group with this name already exists: "), this)),
      FMembers(TStdTypedListFactory::CreateList<IItemClass>()),
      FAvailable(TStdTypedListFactory::CreateList<IItemClass>())
{
  SetName(QStringLiteral("CircItemClassGroupsDlg"));
  LimitText(GroupNameEdit, {100, TLengthUnit::Characters});
  GroupNameLabel->setBuddy(GroupNameEdit);
  AddItemClassBtn->setIcon(QApplication::style()->standardIcon(QStyle::SP_ArrowLeft));
  RemoveItemClassBtn->setIcon(QApplication::style()->standardIcon(QStyle::SP_ArrowRight));
  AddItemClassBtn->SetOnClick([this] { AddItemClassBtnClick(); });
  RemoveItemClassBtn->SetOnClick([this] { RemoveItemClassBtnClick(); });
  // Save depends on the name being filled in, so each edit of the text re-evaluates the button.
  ui::OnEvent(GroupNameEdit, &QLineEdit::textChanged, this, [this] { UpdateSaveButton(); });
  // A double click does the same as the arrow button beside the lists, and both go through the
  // same handler, so the lists and the Save button are updated in one way.
  ui::OnEvent(AvailableItemClassesListBox, &QListWidget::itemDoubleClicked, this,
              [this] { AddItemClassBtnClick(); });
  ui::OnEvent(MemberItemClassesListBox, &QListWidget::itemDoubleClicked, this,
              [this] { RemoveItemClassBtnClick(); });
  OnMemberKeys(
      AvailableItemClassesListBox, MemberItemClassesListBox, [this] { AddItemClassBtnClick(); },
      [this] { RemoveItemClassBtnClick(); });
  auto *buttons = ui::ButtonRow({SaveBtn, CancelBtn});
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(GroupNameLabel);
  layout->addWidget(GroupNameEdit);
  layout->addLayout(MemberListsLayout(MemberItemClassesLabel, MemberItemClassesListBox,
                                      AvailableItemClassesLabel, AvailableItemClassesListBox, AddItemClassBtn,
                                      RemoveItemClassBtn),
                    1);
  layout->addLayout(buttons);
  layout->addWidget(StatusBar);
  resize(520, 360);
}

// Works out the mode, the institution and the group first, because the ungrouped classes and the
// recorded rows are both selected by those ids. The controls are filled last, from the finished
// lists.
void TCircItemClassGroupsDlg::SyncWithDb()
{
  const TDialogContext &context = Context();
  FAdding = context.EditMode == EditModeAdd;
  const IItemClassManagerPtr itemClasses = TItemClassManagerFactory::CreateManager();
  // Adding starts without members, and so does a group node whose group can no longer be found.
  // When the group exists, the list is replaced by the stored one further down.
  FMembers->Clear();
  if (FAdding) {
    // Add on a group node adds to the group's institution.
    FInstitutionId =
        numberOf(context.NodeKey == NodeKey::CircItemClassGroupRecord ? context.ParentId : context.NodeId);
    SetCaption(TStringTranslator::TranslateFormMessage(this, AddItemClassGroupCaption));
    FOldName.clear();
    // The id is fetched on opening and not at the save, because the row selection below needs it,
    // and SaveGroup and updateTree use the same one later.
    FGroupId = FManager.GetNextId();
    StatusBar->SetSimpleText(DialogText::NotSet);
  } else {
    FInstitutionId = numberOf(context.ParentId);
    SetCaption(TStringTranslator::TranslateFormMessage(this, ModifyItemClassGroupCaption));
    // The node names its group by id: another workstation may have renamed it since the branch
    // was read.
    const IItemClassGroupPtr group = FManager.GetGroupById(numberOf(context.NodeId));
    // UpdateSaveButton keeps Save disabled while this is set. The caption of the node then stands
    // in for the name, so the user still sees which group was meant.
    FGroupMissing = !group;
    FOldName = group ? group->GetName() : context.NodeText;
    if (group) {
      FGroupId = group->GetId();
      StatusBar->SetSimpleText(LastModifiedAtText(group->GetTimestamp(), group->GetModifiedBy()));
      FMembers = itemClasses->GetGroupItemClasses(FGroupId, FInstitutionId);
    } else {
      StatusBar->SetSimpleText(DialogText::NotSet);
    }
  }
  FAvailable = itemClasses->GetUngroupedItemClasses(FInstitutionId);
  // What the save writes: the group's row and the group of its members and of the institution's
  // ungrouped classes; a class another workstation moved since is a change.
  const TBind group("Group", FGroupId);
  // With group 7 in institution 3, this covers the row of group 7, the classes now in group 7 and
  // the ungrouped classes of institution 3. Those are the classes the user can move in either
  // direction.
  FRowsRead->SetSelects(
      {{QStringLiteral("ITEM_CLASS_GROUP"),
        QStringLiteral("select * from ITEM_CLASS_GROUP where GROUP_ID = :Group"),
        {group}},
       {QStringLiteral("ITEM_CLASS"),
        QStringLiteral(
            "select ITEM_CLASS_ID, GROUP_ID from ITEM_CLASS where GROUP_ID = :Group or (GROUP_ID is "
            "null and INSTITUTION_ID = :Institution)"),
        {group, TBind("Institution", FInstitutionId)}}});
  FRowsRead->Read(GetSession());
  {
    // Setting the text would otherwise trigger UpdateSaveButton through textChanged before the
    // boxes are filled; the explicit call at the end does it once, with everything in place.
    const QSignalBlocker quiet(GroupNameEdit);
    GroupNameEdit->setText(FOldName);
  }
  showLists();
  UpdateSaveButton();
}

// Rebuilds both boxes from the lists in memory, so the rows follow the order of the lists.
// Clearing a box also drops its selection.
void TCircItemClassGroupsDlg::showLists()
{
  const auto fill = [](QListWidget *box, const IListPtr &list) {
    box->clear();
    for (const IItemClass &itemClass : TypedItems<IItemClass>(list))
      box->addItem(itemClass.GetName());
  };
  fill(MemberItemClassesListBox, FMembers);
  fill(AvailableItemClassesListBox, FAvailable);
}

// The entries must be moved before the boxes are redrawn, since the redraw clears the selection
// that says which entries to move. The Save button comes last because it depends on the new number
// of members.
void TCircItemClassGroupsDlg::move(QListWidget *fromBox, const IListPtr &from, const IListPtr &to)
{
  MoveSelectedEntries(fromBox, from, to);
  showLists();
  UpdateSaveButton();
}

void TCircItemClassGroupsDlg::AddItemClassBtnClick()
{
  move(AvailableItemClassesListBox, FAvailable, FMembers);
}

void TCircItemClassGroupsDlg::RemoveItemClassBtnClick()
{
  move(MemberItemClassesListBox, FMembers, FAvailable);
}

// Four conditions must hold together. User id 0 may store in any institution, another user only in
// the one MainDM currently works with. Removing the last member disables the button again.
void TCircItemClassGroupsDlg::UpdateSaveButton()
{
  const bool mayStore = Context().UserId == 0 || FInstitutionId == MainDM->InstitutionId;
  SaveBtn->setEnabled(!FGroupMissing && !GroupNameEdit->text().isEmpty() && FMembers->Count() > 0 &&
                      mayStore);
}

void TCircItemClassGroupsDlg::SaveGroup()
{
  // A refused or failed save keeps the dialog open.
  SetModalResult(mrNone);
  const QString name = GroupNameEdit->text();
  const TDialogErrorTexts texts{.Other = DbNotUpdatedText()};
  // When a group is modified under its old name, the lookup is skipped, as it would find the group
  // itself and refuse the save. Adding, or changing "Maps" to "Atlases", does look the new name
  // up.
  if (FAdding || name != FOldName) {
    bool exists = false;
    // A lookup that fails is reported like a failed save and ends here, before anything has been
    // written.
    try {
      exists = FManager.GroupExists(name);
    } catch (const std::exception &error) {
      SaveFailed(error, texts, true);
      return;
    }
    if (exists) {
      Beep();
      MessageDlg(TStringTranslator::TranslateFormMessage(this, ItemClassGroupNameInUse) + name +
                     QStringLiteral("."),
                 mtError, mbOK, 0);
      return;
    }
  }
  // The group object is built inside the scope from the ids settled in SyncWithDb, with the
  // present time and user as its last change. The write goes through FRowsRead, which holds the
  // rows as they were read on opening.
  const bool saved = RunSave(
      [&](TSaveScope &scope) {
        const IItemClassGroupPtr group = TItemClassGroupFactory::Create(
            name, FGroupId, FInstitutionId, QDateTime::currentDateTime(), Context().UserId);
        FRowsRead->Write(scope, [&] { FManager.Save(*group, FMembers); });
      },
      texts, true);
  if (!saved)
    return;
  // updateTree takes the caption from FOldName, so the new name has to be stored before that call.
  FOldName = name;
  FAdding = false;
  updateTree();
  SetModalResult(mrOk);
}

// Runs after the commit, so leaving early when no usable node is selected changes nothing about
// the saved group.
void TCircItemClassGroupsDlg::updateTree()
{
  TTreeNode *node = SelectedMainTreeNode(TMainTree::Circulation);
  const IDataNode *data = QuarnellTreeUtil::DataNodeOf(node);
  if (!data)
    return;
  // The edit mode of the context decides here and not FAdding, which SaveGroup has already set to
  // false by this time.
  if (Context().EditMode != EditModeAdd) {
    MainWindowServices->RenameSelectedNode(TMainTree::Circulation, FOldName);
    return;
  }
  // Mirrors the choice of institution in SyncWithDb: if Add was started on a group node, the new
  // node becomes a sibling of that group under its parent.
  TTreeNode *institution = data->GetTypeKey() == NodeKey::CircItemClassGroupRecord ? node->Parent() : node;
  if (!institution)
    return;
  IDataNodePtr child = TDataNodeFactory::CreateEmptyDataNode();
  child->SetId(QString::number(FGroupId));
  child->SetTypeKey(NodeKey::CircItemClassGroupRecord);
  child->SetCaption(FOldName);
  MainWindowServices->AddRecordNode(institution, FOldName, child, -1);
}
