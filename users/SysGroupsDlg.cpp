/*
 * Runs the dialog that adds a group under the selected group of the Global Settings tree or
 * modifies the selected one. SyncWithDb fills the fields and permission pages, taking the parent's
 * permission values for a new group, and FRowsRead keeps the stored rows for the save.
 * SaveBtnClick refuses a taken name, then writes the group row, its permission values and its tag
 * permissions in a single RunSave, and last brings the tree up to date. FAdd and FGroupId carry
 * the state between these steps: once an add has succeeded, the dialog treats the group as an
 * existing one.
 */
#include "users/SysGroupsDlg.h"

#include "core/DataNode.h"
#include "core/DialogTexts.h"
#include "core/LogOnKept.h"
#include "core/MainDataModule.h"
#include "core/MainWindowServices.h"
#include "core/NodeKeys.h"
#include "core/QueryHelpers.h"
#include "foundation/GeneralModule.h"
#include "foundation/StdTypedList.h"
#include "foundation/Translator.h"
#include "platform/oracle/Session.h"
#include "platform/ui/Components.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/TextLimit.h"
#include "platform/ui/TreeView.h"
#include "users/PermissionPages.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Falls back to the untranslated text when there is no GeneralDataModule, so that a failed save
// can still be reported.
QString dbNotUpdatedText()
{
  if (!GeneralDataModule)
    return QStringLiteral("Database was not updated");
  return TStringTranslator::TranslateModuleMessage(GeneralDataModule, GeneralDataModule->DbNotUpdatedMessage);
}

// Gives the selected node only when its data is a group record; any other selection, or a node
// without data, gives null, which both callers test.
TTreeNode *selectedGroupNode()
{
  TTreeNode *node = SelectedMainTreeNode(TMainTree::GlobalSettings);
  const IDataNode *data = QuarnellTreeUtil::DataNodeOf(node);
  return data && data->GetTypeKey() == NodeKey::GroupRecord ? node : nullptr;
}

} // namespace

TSysGroupsDlg::TSysGroupsDlg(QWidget *owner)
    : TQuarnellForm(owner),
      GroupNameLabel(ui::Named(new QLabel(QStringLiteral("Group Name:"), this), "GroupNameLabel")),
      GroupNameEdit(ui::Named(new QLineEdit(this), "GroupNameEdit", 1658)),
      DescriptionLabel(ui::Named(new QLabel(QStringLiteral("Description:"), this), "DescriptionLabel")),
      DescriptionEdit(ui::Named(new QLineEdit(this), "DescriptionEdit", 1659)),
      Pages(new TPermissionPagesFrame(TPermissionPagesKind::Group, this)),
      SaveBtn(ui::Button(
          this, "SaveBtn", QStringLiteral("Save"), ui::TButtonKind::Ok, [this] { SaveBtnClick(); }, 1660)),
      Cancel(ui::Button(this, "Cancel", QStringLiteral("Cancel"), ui::TButtonKind::Cancel, {}, 1661)),
      StatusBar(ui::Named(new TStatusBar(this), "StatusBar")),
      AddNewGroupCaption(
          new TMessageString(QStringLiteral("AddNewGroupCaption"), QStringLiteral("Add New Group"), this)),
      ModifyGroupCaption(
          new TMessageString(QStringLiteral("ModifyGroupCaption"), QStringLiteral("Modify Group "), this))
{
  SetName(QStringLiteral("SysGroupsDlg"));
  // Takes the length limits from the table's columns rather than from numbers kept here.
  LimitToColumns("GROUPS", {{GroupNameEdit, "GROUP_NAME"}, {DescriptionEdit, "DESCRIPTION"}});
  SetHelpContext(1657);
  GroupNameLabel->setBuddy(GroupNameEdit);
  DescriptionLabel->setBuddy(DescriptionEdit);
  // Also fires when SyncWithDb sets the name, not just when someone types.
  connect(GroupNameEdit, &QLineEdit::textChanged, this, [this] { updateSaveButton(); });

  auto *fields = new QGridLayout;
  fields->addWidget(GroupNameLabel, 0, 0);
  fields->addWidget(GroupNameEdit, 0, 1);
  fields->addWidget(DescriptionLabel, 1, 0);
  fields->addWidget(DescriptionEdit, 1, 1);
  auto *buttons = ui::ButtonRow({SaveBtn, Cancel});
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addWidget(Pages, 1);
  layout->addLayout(buttons);
  layout->addWidget(StatusBar);
  resize(640, 560);
}

TSysGroupsDlg::~TSysGroupsDlg() = default;

namespace {

// The rows of a group that its save writes: the group and the values of each permission family.
std::vector<TRowsRead::TSelect> groupRows(int groupId)
{
  // A table name cannot be a bind variable, so it is put into the text from this fixed list; the
  // group id is bound.
  std::vector<TRowsRead::TSelect> rows;
  for (const char *table : {"GROUPS", "GROUP_VISUAL_PERMISSION", "GROUP_PERMISSION", "STATE_GROUP_PERMISSION",
                            "GROUP_ALLOWED_SEARCHES", "TAG_PERMISSIONS_GROUP"})
    rows.push_back({QString::fromLatin1(table),
                    QStringLiteral("select * from %1 where GROUP_ID = :GroupId").arg(QLatin1String(table)),
                    {TBind("GroupId", groupId)}});
  return rows;
}

} // namespace

void TSysGroupsDlg::SyncWithDb()
{
  // A group this dialog added is modified from then on.
  FAdd = Context().EditMode == EditModeAdd && FGroupId == -1;
  const bool issnVersion = MainDM && MainDM->IsIssnVersion;
  if (FAdd) {
    SetCaption(TStringTranslator::TranslateFormMessage(this, AddNewGroupCaption));
    // In Add mode the context names the node the group is added under. Text that is no number
    // gives 0, which the save takes as no parent.
    FParentId = Context().NodeId.toInt();
    // The selected group's depth in the tree: the tree's root and User Profiles lie above the
    // top groups.
    const TTreeNode *node = selectedGroupNode();
    // A selected group at Level 2 gives the new group level 1. With no group selected it becomes a
    // top group, level 0.
    FGroupLevel = node ? node->Level() - 1 : 0;
    StatusBar->SetSimpleText(DialogText::NotSet);
    // A new group starts with its parent's values and without tag permissions.
    Pages->LoadGroup(GetSession(), FParentId, issnVersion);
    Pages->SetTagPermissions(TStdTypedListFactory::CreateList<ITagPermission>(), -1);
  } else {
    SetCaption(TStringTranslator::TranslateFormMessage(this, ModifyGroupCaption));
    // The context is used for the first load alone. After an add it still names the parent, so
    // taking the id from it again would load the wrong group.
    if (FGroupId == -1) {
      FLoadedName = Context().NodeText;
      FGroupId = Context().NodeId.toInt();
    }
    FRowsRead->SetSelects(groupRows(FGroupId));
    FRowsRead->Read(GetSession());
    SetStatement(*Query, QStringLiteral("select * from GROUPS where GROUP_ID =:GroupID"),
                 {{"GroupID", FGroupId}});
    Query->Execute();
    // Read again (another workstation changed the group since): its name as stored.
    if (!Query->Eof())
      FLoadedName = Query->FieldAsString(QStringLiteral("GROUP_NAME"));
    // When the row is no longer there, the name from the tree node or from the last load is shown.
    GroupNameEdit->setText(FLoadedName);
    if (!Query->Eof()) {
      FParentId = Query->FieldAsInteger(QStringLiteral("PRIMARY_GROUP"));
      FGroupLevel = Query->FieldAsInteger(QStringLiteral("GROUP_LEVEL"));
      FParentNull = Query->FieldIsNull(QStringLiteral("PRIMARY_GROUP"));
      FGroupLevelNull = Query->FieldIsNull(QStringLiteral("GROUP_LEVEL"));
      DescriptionEdit->setText(Query->FieldAsString(QStringLiteral("DESCRIPTION")));
      StatusBar->SetSimpleText(LastModifiedAtText(Query->FieldAsDate(QStringLiteral("TIMESTAMP")),
                                                  Query->FieldAsInteger(QStringLiteral("MODIFIED_BY"))));
    }
    Pages->LoadGroup(GetSession(), FGroupId, issnVersion);
    Pages->SetTagPermissions(
        TTagPermissionsManagerFactory::CreateGroupManager(GetSession(), FGroupId, Context().UserId)->Load(),
        FGroupId);
  }
  // Read access only shows the group.
  FReadOnly = MainDM && MainDM->PrimaryGroupAccess == 1;
  GroupNameEdit->setEnabled(!FReadOnly);
  // The name was set above while FReadOnly still had its former value, and Add mode sets no name
  // at all, so the button is worked out again here.
  updateSaveButton();
}

void TSysGroupsDlg::updateSaveButton()
{
  SaveBtn->setEnabled(!FReadOnly && !GroupNameEdit->text().isEmpty());
}

// Counts the name within the institution, so two institutions may use the same one. Modifying a
// group without renaming it finds 1 row against an allowance of 1, no duplicate; renaming it to
// another group's name finds 1 against 0, a duplicate. Needs MainDM to be set.
bool TSysGroupsDlg::isDuplicate(const QString &name)
{
  SetStatement(*Query,
               QStringLiteral("select count(GROUP_NAME) from GROUPS where GROUP_NAME = :GroupName AND "
                              "institution_id = :InstitutionId"),
               {{"GroupName", name}, {"InstitutionId", MainDM->InstitutionId}});
  Query->Execute();
  const int count = Query->FieldAsInteger(0);
  // The group's own row counts when it keeps its name.
  return count > (!FAdd && name == FLoadedName ? 1 : 0);
}

// Each failure sets mrNone, which keeps the dialog open with what was typed.
void TSysGroupsDlg::SaveBtnClick()
{
  const QString name = GroupNameEdit->text();
  const TDialogErrorTexts texts{.Other = dbNotUpdatedText()};
  try {
    if (isDuplicate(name)) {
      SetModalResult(mrNone);
      MessageDlg(QStringLiteral("A group with this name ") + name + QStringLiteral(" already exists"),
                 mtError, mbOK, 0);
      return;
    }
  } catch (const std::exception &error) {
    SetModalResult(mrNone);
    SaveFailed(error, texts, true);
    return;
  }
  const int userId = Context().UserId;
  // Invalid tag permissions do not stop the save: everything else is written, the tag list is left
  // out, and the person is told at the end.
  const bool tagsValid = Pages->TagPermissionsValid();
  // Worked on as a local copy, so a failed add leaves FGroupId at -1 and the next click takes a
  // new id.
  int groupId = FGroupId;
  const bool saved = RunSave(
      [&](TSaveScope &scope) {
        TOracleSession *session = GetSession();
        if (FAdd) {
          // The id is taken under the write lock, so no other program takes it meanwhile.
          session->Savepoint(QStringLiteral("NEW_GROUP"));
          // The new group is added under its parent as stored now: under a group another
          // workstation deleted since the dialog read it, it would name a group that is gone. A top
          // group's parent is 0, which names none.
          if (FParentId != 0) {
            SetStatement(*Query, QStringLiteral("select count(*) from GROUPS where GROUP_ID = :Parent"),
                         {{"Parent", FParentId}});
            Query->Execute();
            if (Query->FieldAsInteger(0) == 0)
              throw EChangedElsewhere();
          }
          SetStatement(*Query, QStringLiteral("select max(GROUP_ID) from GROUPS"));
          Query->Execute();
          // With 41 as the highest id the new group gets 42; in an empty table max gives NULL and
          // the first id is 1.
          groupId = (Query->Eof() || Query->FieldIsNull(0) ? 0 : Query->FieldAsInteger(0)) + 1;
          // The new group has no rows yet; those the save writes count as read once it is stored.
          FRowsRead->SetSelects(groupRows(groupId));
          FRowsRead->Read(session);
        }
        FRowsRead->Write(scope, [&] {
          // The group's permissions decide who of its members can log on: someone must still.
          const TLogOnKept logOn(session);
          if (FAdd) {
            SetStatement(
                *Query,
                QStringLiteral("insert into GROUPS (GROUP_ID, GROUP_NAME, PRIMARY_GROUP,  GROUP_LEVEL, "
                               "DESCRIPTION, MODIFIED_BY, TIMESTAMP, Institution_ID)  values (:GroupID, "
                               ":GroupName, :PrimaryGroup, :GroupLevel, :Description,  :ModifiedBy, sysdate, "
                               ":Institution)"),
                {{"GroupID", groupId},
                 {"GroupName", name},
                 {"PrimaryGroup", FParentId},
                 {"GroupLevel", FGroupLevel},
                 {"Description", DescriptionEdit->text()},
                 {"ModifiedBy", userId},
                 {"Institution", MainDM->InstitutionId}});
          } else {
            SetStatement(
                *Query,
                QStringLiteral(
                    "update GROUPS set GROUP_NAME = :GroupName,  \n  PRIMARY_GROUP = :PrimaryGroup, "
                    "GROUP_LEVEL = :GroupLevel, \n DESCRIPTION = :Description, MODIFIED_BY = "
                    ":ModifiedBy, \n TIMESTAMP =  sysdate\nwhere GROUP_ID = :GroupID"),
                {{"GroupName", name},
                 FParentNull ? TBind("PrimaryGroup", Null(otInteger)) : TBind("PrimaryGroup", FParentId),
                 FGroupLevelNull ? TBind("GroupLevel", Null(otInteger)) : TBind("GroupLevel", FGroupLevel),
                 {"Description", DescriptionEdit->text()},
                 {"ModifiedBy", userId},
                 {"GroupID", groupId}});
          }
          // The group's row is written before the permission values that refer to its id.
          Query->Execute();
          Pages->WriteValues(session, groupId);
          if (tagsValid)
            Pages->SaveTagPermissions(
                TTagPermissionsManagerFactory::CreateGroupManager(session, groupId, userId), groupId);
          // Has to follow the last write, as the check judges the permissions as they now stand;
          // logOn is created before the first one.
          logOn.Check();
        });
      },
      texts, true);
  if (!saved) {
    SetModalResult(mrNone);
    return;
  }
  if (FAdd) {
    // Saved: the dialog now modifies the group it added.
    FGroupId = groupId;
    FAdd = false;
    FLoadedName = name;
  }
  updateTree(name);
  if (!tagsValid)
    Pages->ShowTagPermissionsNotSaved();
}

// Needs FGroupId to hold the saved group's id already, since a new node is given it. The tree is
// left as it is when no group is selected.
void TSysGroupsDlg::updateTree(const QString &name)
{
  TTreeNode *node = selectedGroupNode();
  if (!node)
    return;
  // Asks for the mode the dialog was opened in, because SaveBtnClick has reset FAdd by the time it
  // calls this.
  if (Context().EditMode != EditModeAdd) {
    MainWindowServices->RenameSelectedNode(TMainTree::GlobalSettings, name);
    return;
  }
  IDataNodePtr data = TDataNodeFactory::CreateEmptyDataNode();
  data->SetId(QString::number(FGroupId));
  data->SetTypeKey(NodeKey::GroupRecord);
  MainWindowServices->AddRecordNode(node, name, data, 0);
}
