// What a user may do to a tree node besides opening it: the popup menus and their enabling, the
// Edit menu, the deletions, the copy and paste of categories; and the main menu's permission
// import and About.
#include "acquisitions/POEnrichedTypeManager.h"
#include "calendar/Calendar.h"
#include "calendar/ClosedDateCategory.h"
#include "calendar/LibraryDefinedDate.h"
#include "calendar/LibraryHoursCategory.h"
#include "cataloging/CollectionCodeGroupManager.h"
#include "circulation/ItemClassGroup.h"
#include "core/DataNode.h"
#include "core/DialogRegistry.h"
#include "core/DialogTexts.h"
#include "core/JobScheduleServices.h"
#include "core/LogOnKept.h"
#include "core/MainDataModule.h"
#include "core/MainWindowServices.h"
#include "core/NodeKeys.h"
#include "core/PermissionImportServices.h"
#include "core/QueryHelpers.h"
#include "foundation/Translator.h"
#include "platform/oracle/OracleError.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "platform/rtl/Beep.h"
#include "platform/ui/Application.h"
#include "platform/ui/Interaction.h"
#include "shell/About.h"
#include "shell/MainForm.h"
#include "shell/TreeCommands.h"

#include <QDir>
#include <utility>

namespace {

bool isStatic(const IDataNode *data)
{
  return data->GetId() == data->GetTypeKey();
}

QString idOf(const TTreeNode *node)
{
  const IDataNode *data = QuarnellTreeUtil::DataNodeOf(node);
  return data ? data->GetId() : QString();
}

QString typeKeyOf(const TTreeNode *node)
{
  const IDataNode *data = QuarnellTreeUtil::DataNodeOf(node);
  return data ? data->GetTypeKey() : QString();
}

// The node's id as a number; -1 when it is none.
int idOrMinusOne(const TTreeNode *node)
{
  bool ok = false;
  const int id = idOf(node).toInt(&ok);
  return ok ? id : -1;
}

// A statement on its own query bound to the main session.
void runStatement(const QString &sql, std::initializer_list<TBind> binds)
{
  TOracleQuery query;
  query.SetSession(MainDM->MainSession);
  SetStatement(query, sql, binds);
  query.Execute();
}

// The count a `select count(*)` gives (or the number another select of one number gives).
int countOf(const QString &sql, std::initializer_list<TBind> binds)
{
  TOracleQuery query;
  query.SetSession(MainDM->MainSession);
  SetStatement(query, sql, binds);
  query.Execute();
  return query.FieldAsInteger(0);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Popup enabling

void TMainForm::setEditEntries(bool add, bool remove, bool modify)
{
  AddMainMenuItem->setEnabled(add);
  DeleteMainMenuItem->setEnabled(remove);
  ModifyMainMenuItem->setEnabled(modify);
}

void TMainForm::GlobalSettingsPopupMenuConfigure()
{
  const IDataNode *data = QuarnellTreeUtil::DataNodeOf(GlobalSettingsTree->Selected());
  if (!data)
    return;
  const QString key = data->GetTypeKey();
  if (key == NodeKey::GlobalLocationNames || key == NodeKey::SubLocationRecord ||
      key == NodeKey::GlobalStatusDisplays || key == NodeKey::GlobalISSNCenters) {
    GlobalSettingsTree->SetPopupMenu(GlobalSettingsPopupMenu);
    ConfigureLocationMenus();
    ConfigureStatusMenus();
    ConfigureIssnCenterMenus();
  } else if (isStatic(data)) {
    GlobalSettingsTree->SetPopupMenu(WhatsThisPopupMenu);
    setEditEntries(false, false, false);
  } else if (key == NodeKey::GroupRecord || key == NodeKey::UserRecord) {
    GlobalSettingsTree->SetPopupMenu(UserGroupsPopupMenu);
    ResetUserGroupsPopup();
    EnableRootUserGroupItems();
    setEditEntries(false, false, false);
  } else {
    GlobalSettingsTree->SetPopupMenu(WhatsThisPopupMenu);
    setEditEntries(false, false, false);
  }
}

void TMainForm::ConfigureLocationMenus()
{
  TTreeNode *node = GlobalSettingsTree->Selected();
  const IDataNode *data = QuarnellTreeUtil::DataNodeOf(node);
  if (!data)
    return;
  const QString key = data->GetTypeKey();
  bool add = false;
  bool remove = false;
  bool modify = false;
  if (key == NodeKey::GlobalLocationNames && isStatic(data)) {
    add = true;
  } else if (key == NodeKey::GlobalLocationNames) {
    // The last library of a location list, and a library with sub-locations, stay; a library whose
    // sub-locations are not read yet shows by its expand button that it has some.
    const bool onlyChild = node->Parent() && node->Parent()->Count() == 1;
    add = true;
    remove = !node->HasChildren() && !onlyChild;
    modify = true;
  } else if (key == NodeKey::SubLocationRecord) {
    remove = true;
    modify = true;
  } else {
    return;
  }
  GlobalSettingsPopupMenu->SetAutoPopup(true);
  GlobalAddPopupItem->setEnabled(add);
  GlobalDeletePopupItem->setEnabled(remove);
  GlobalModifyPopupItem->setEnabled(modify);
  setEditEntries(add, remove, modify);
}

void TMainForm::ConfigureStatusMenus()
{
  const IDataNode *data = QuarnellTreeUtil::DataNodeOf(GlobalSettingsTree->Selected());
  if (!data || data->GetTypeKey() != NodeKey::GlobalStatusDisplays)
    return;
  const bool record = !isStatic(data);
  GlobalSettingsPopupMenu->SetAutoPopup(true);
  GlobalAddPopupItem->setEnabled(!record);
  GlobalDeletePopupItem->setEnabled(record);
  GlobalModifyPopupItem->setEnabled(record);
  GlobalScheduleStatusesPopUp->setEnabled(true);
  setEditEntries(!record, record, record);
}

void TMainForm::ConfigureIssnCenterMenus()
{
  const IDataNode *data = QuarnellTreeUtil::DataNodeOf(GlobalSettingsTree->Selected());
  if (!data || data->GetTypeKey() != NodeKey::GlobalISSNCenters)
    return;
  const bool record = !isStatic(data);
  GlobalSettingsPopupMenu->SetAutoPopup(true);
  GlobalAddPopupItem->setEnabled(true);
  GlobalDeletePopupItem->setEnabled(record);
  GlobalModifyPopupItem->setEnabled(record);
}

void TMainForm::ResetUserGroupsPopup()
{
  for (QAction *item : {AddGroupPopupItem, DeleteGroupPopupItem, ModifyGroupPopupItem, AddUserPopupItem,
                        DeleteUserPopupItem, ModifyUserPopupItem})
    item->setEnabled(false);
  UserGroupsPopupMenu->SetAutoPopup(false);
  TTreeNode *node = GlobalSettingsTree->Selected();
  const IDataNode *data = QuarnellTreeUtil::DataNodeOf(node);
  if (!data || MainDM->PrimaryGroupAccess <= 1)
    return;
  const bool groupSelected = data->GetTypeKey() == NodeKey::GroupRecord;
  TTreeNode *group = groupSelected ? node : node->Parent();
  if (!group)
    return;
  int groupId = idOf(group).toInt();
  bool found = false;
  // Root groups (level 2) are never compared: their members get no entries from this rule.
  while (group && group->Level() > 2 && !found) {
    if (MainDM->PrimaryGroupId == groupId && typeKeyOf(group) == NodeKey::GroupRecord) {
      found = true;
    } else {
      group = group->Parent();
      if (QuarnellTreeUtil::DataNodeOf(group))
        groupId = idOf(group).toInt();
    }
  }
  if (found)
    EnablePrimaryGroupItems(groupSelected ? NodeKey::GroupRecord : NodeKey::UserRecord);
}

void TMainForm::EnablePrimaryGroupItems(const QString &kind)
{
  UserGroupsPopupMenu->SetAutoPopup(true);
  const bool group = kind == NodeKey::GroupRecord;
  switch (MainDM->PrimaryGroupAccess) {
  case 2:
    (group ? AddUserPopupItem : ModifyUserPopupItem)->setEnabled(true);
    ModifyGroupPopupItem->setEnabled(true);
    break;
  case 3:
    if (group) {
      for (QAction *item : {AddGroupPopupItem, DeleteGroupPopupItem, ModifyGroupPopupItem, AddUserPopupItem})
        item->setEnabled(true);
    } else {
      // A user neither deletes nor modifies himself.
      const bool other = idOf(GlobalSettingsTree->Selected()) != QString::number(MainDM->UserId);
      DeleteUserPopupItem->setEnabled(other);
      ModifyUserPopupItem->setEnabled(other);
    }
    break;
  default:
    break;
  }
}

void TMainForm::EnableRootUserGroupItems()
{
  if (MainDM->PrimaryGroupId != 0 && !RootUser)
    return;
  for (QAction *item : {AddGroupPopupItem, DeleteGroupPopupItem, ModifyGroupPopupItem, AddUserPopupItem,
                        DeleteUserPopupItem, ModifyUserPopupItem})
    item->setEnabled(false);
  UserGroupsPopupMenu->SetAutoPopup(true);
  TTreeNode *node = GlobalSettingsTree->Selected();
  const IDataNode *data = QuarnellTreeUtil::DataNodeOf(node);
  if (!data)
    return;
  const bool group = data->GetTypeKey() == NodeKey::GroupRecord;
  if (data->GetId().toInt() != 0 && !node->Text().toUpper().contains(QStringLiteral("ROOT"))) {
    if (group) {
      for (QAction *item : {AddGroupPopupItem, DeleteGroupPopupItem, ModifyGroupPopupItem, AddUserPopupItem})
        item->setEnabled(true);
    } else {
      const bool guest = node->Text() == QStringLiteral("Guest User") && idOf(node->Parent()).toInt() == 4;
      // Nor does a root user delete himself: he may be the last active user who can log on.
      const bool himself = data->GetId().toInt() == MainDM->UserId;
      DeleteUserPopupItem->setEnabled(!guest && !himself);
      ModifyUserPopupItem->setEnabled(true);
    }
  } else if (group && MainDM->PrimaryGroupAccess > 1) {
    AddGroupPopupItem->setEnabled(true);
  }
}

void TMainForm::ConfigureCirculationPopup()
{
  CircAddPopupItem->setEnabled(false);
  CircDeletePopupItem->setEnabled(false);
  CircModifyPopupItem->setEnabled(false);
  CopyToInstitutionsPopupItem->setVisible(false);
  TTreeNode *node = CirculationTree->Selected();
  const IDataNode *data = QuarnellTreeUtil::DataNodeOf(node);
  const QString key = data ? data->GetTypeKey() : QString();
  static const QStringList editable = {NodeKey::CircRequestGroupInstitution,
                                       NodeKey::CircRequestGroupRecord,
                                       NodeKey::CircPatronTypes,
                                       NodeKey::CircPatronTypeInstitution,
                                       NodeKey::CircPatronTypeRecord,
                                       NodeKey::CircClosedDates,
                                       NodeKey::ClosedDateCategoryRecord,
                                       NodeKey::CircLibraryCalendars,
                                       NodeKey::CircCalendarRecord,
                                       NodeKey::CircLibraryHours,
                                       NodeKey::LibraryHoursCategoryRecord,
                                       NodeKey::CircItemClassGroupInstitution,
                                       NodeKey::CircItemClassGroupRecord};
  if (data && editable.contains(key)) {
    CirculationTree->SetPopupMenu(CirculationPopupMenu);
    CirculationPopupMenu->SetAutoPopup(true);
    int institution = -1;
    if (key == NodeKey::CircRequestGroupInstitution || key == NodeKey::CircRequestGroupRecord ||
        key == NodeKey::CircPatronTypes)
      institution = MainDM->InstitutionId;
    else if (key == NodeKey::CircPatronTypeInstitution || key == NodeKey::CircItemClassGroupInstitution)
      institution = data->GetId().toInt();
    else if (key == NodeKey::CircPatronTypeRecord)
      institution = typeKeyOf(node->Parent()) == NodeKey::CircPatronTypeInstitution
                        ? idOf(node->Parent()).toInt()
                        : MainDM->InstitutionId;
    else if (key == NodeKey::CircItemClassGroupRecord)
      institution = idOf(node->Parent()).toInt();
    const bool canEdit = institution == MainDM->InstitutionId || InstitutionWideUser;
    bool add = canEdit;
    if (key == NodeKey::CircLibraryCalendars || key == NodeKey::CircLibraryHours ||
        key == NodeKey::CircClosedDates)
      add = RootUser;
    else if (key == NodeKey::CircItemClassGroupRecord || key == NodeKey::CircRequestGroupRecord ||
             key == NodeKey::CircCalendarRecord || key == NodeKey::LibraryHoursCategoryRecord ||
             key == NodeKey::ClosedDateCategoryRecord)
      add = false;
    bool remove = false;
    bool modify = false;
    if (!isStatic(data) && key != NodeKey::CircPatronTypeInstitution) {
      remove = canEdit || RootUser;
      modify = true;
    }
    if (key == NodeKey::CircItemClassGroupRecord || key == NodeKey::CircRequestGroupRecord) {
      remove = canEdit;
      modify = canEdit;
    } else if (key == NodeKey::CircItemClassGroupInstitution || key == NodeKey::CircRequestGroupInstitution) {
      remove = false;
      modify = false;
    }
    CircAddPopupItem->setEnabled(add);
    CircDeletePopupItem->setEnabled(remove);
    CircModifyPopupItem->setEnabled(modify);
    if (key == NodeKey::CircCalendarRecord)
      CopyToInstitutionsPopupItem->setVisible(InstitutionWideUser);
  } else if (key == NodeKey::CircLibraryDateCategory || key == NodeKey::CircLibraryDateLibrary) {
    CirculationTree->SetPopupMenu(CirculationPopupMenu);
    CirculationPopupMenu->SetAutoPopup(true);
    const bool add = key == NodeKey::CircLibraryDateLibrary;
    CircAddPopupItem->setEnabled(add);
    CircDeletePopupItem->setEnabled(!add);
    CircModifyPopupItem->setEnabled(!add);
  } else {
    CirculationTree->SetPopupMenu(WhatsThisPopupMenu);
    CirculationPopupMenu->SetAutoPopup(false);
  }
}

void TMainForm::CircCopyActionUpdate()
{
  const QString key = typeKeyOf(CirculationTree->Selected());
  CircCopyAction->setEnabled(
      PageControl->currentWidget() == CirculationTab &&
      (key == NodeKey::ClosedDateCategoryRecord || key == NodeKey::LibraryHoursCategoryRecord));
}

void TMainForm::CircPasteActionUpdate()
{
  const IDataNode *data = QuarnellTreeUtil::DataNodeOf(CirculationTree->Selected());
  CircPasteAction->setEnabled(PageControl->currentWidget() == CirculationTab && data && CopyBuffer &&
                              CopyBuffer->GetNodeKey() == data->GetTypeKey());
}

void TMainForm::CatAddActionUpdate()
{
  if (const IDataNode *data = QuarnellTreeUtil::DataNodeOf(CatalogingTree->Selected()))
    CatAddMenuItem->setEnabled(data->GetTypeKey() == NodeKey::CatCollectionCodeGroups);
}

void TMainForm::CatModifyActionUpdate()
{
  if (const IDataNode *data = QuarnellTreeUtil::DataNodeOf(CatalogingTree->Selected()))
    CatModifyMenuItem->setEnabled(data->GetTypeKey() == NodeKey::CatCollectionCodeGroupRecord);
}

void TMainForm::CatDeleteActionUpdate()
{
  if (const IDataNode *data = QuarnellTreeUtil::DataNodeOf(CatalogingTree->Selected()))
    CatDeleteMenuItem->setEnabled(data->GetTypeKey() == NodeKey::CatCollectionCodeGroupRecord);
}

void TMainForm::AddActionUpdate()
{
  if (const IDataNode *data = QuarnellTreeUtil::DataNodeOf(AcquisitionsTree->Selected()))
    AddAction->setVisible(data->GetTypeKey() == NodeKey::AcqEnrichedDataFields);
}

void TMainForm::ModifyActionUpdate()
{
  if (const IDataNode *data = QuarnellTreeUtil::DataNodeOf(AcquisitionsTree->Selected()))
    ModifyAction->setVisible(data->GetTypeKey() == NodeKey::AcqEnrichedTypeRecord);
}

void TMainForm::DeleteActionUpdate()
{
  if (const IDataNode *data = QuarnellTreeUtil::DataNodeOf(AcquisitionsTree->Selected()))
    DeleteAction->setVisible(data->GetTypeKey() == NodeKey::AcqEnrichedTypeRecord);
}

// ---------------------------------------------------------------------------------------------
// The Edit menu

void TMainForm::Edit1Click()
{
  TPopupMenu *popup = nullptr;
  QWidget *page = PageControl->currentWidget();
  if (page == GlobalSettingsTab && GlobalSettingsPopupMenu->AutoPopup()) {
    GlobalSettingsPopupMenuConfigure();
    popup = GlobalSettingsTree->PopupMenu();
  } else if (page == OPACTab && OPACPopupMenu->AutoPopup()) {
    popup = OPACPopupMenu;
  } else if (page == CirculationTab && CirculationPopupMenu->AutoPopup()) {
    popup = CirculationPopupMenu;
  }
  if (!popup || popup == WhatsThisPopupMenu || popup == UserGroupsPopupMenu) {
    setEditEntries(false, false, false);
    return;
  }
  // The popup's third to fifth entries are its Add, Delete and Modify (they join it when it first
  // opens: it may not have been opened yet).
  JoinItems(popup);
  const QList<QAction *> entries = popup->actions();
  const auto enabledAt = [&entries](int index) {
    return index < entries.size() && entries[index]->isEnabled();
  };
  setEditEntries(enabledAt(2), enabledAt(3), enabledAt(4));
}

void TMainForm::AddMainMenuItemClick()
{
  QWidget *page = PageControl->currentWidget();
  if (page == GlobalSettingsTab && GlobalSettingsPopupMenu->AutoPopup())
    GlobalAddPopupItemClick();
  else if (page == OPACTab && OPACPopupMenu->AutoPopup())
    LaunchMARCViewEditor();
  else if (page == CirculationTab && CirculationPopupMenu->AutoPopup())
    CirculationAddDispatch();
}

void TMainForm::DeleteMainMenuItemClick()
{
  QWidget *page = PageControl->currentWidget();
  if (page == GlobalSettingsTab && GlobalSettingsPopupMenu->AutoPopup())
    GlobalDeletePopupItemClick();
  else if (page == OPACTab && OPACPopupMenu->AutoPopup())
    OPACDeletePopupItemClick();
  else if (page == CirculationTab && CirculationPopupMenu->AutoPopup())
    CircDeletePopupItemClick();
}

void TMainForm::ModifyMainMenuItemClick()
{
  QWidget *page = PageControl->currentWidget();
  if (page == GlobalSettingsTab && GlobalSettingsPopupMenu->AutoPopup())
    GlobalDispatch();
  else if (page == OPACTab && OPACPopupMenu->AutoPopup())
    OpacDispatch();
  else if (page == CirculationTab && CirculationPopupMenu->AutoPopup())
    CircModifyPopupItemClick();
}

// ---------------------------------------------------------------------------------------------
// Deletions

void TMainForm::deleteSelectedNode(TTreeView *tree)
{
  if (TTreeNode *node = tree->Selected())
    tree->Delete(node);
}

void TMainForm::rollbackMainSession()
{
  try {
    MainDM->MainSession->Rollback();
  } catch (const std::exception &) {
    // A lost connection took the work with it.
  }
}

void TMainForm::showNotUpdated(bool beep)
{
  if (beep)
    Beep();
  ShowMessage(DatabaseNotUpdatedMessage, mtError, mbOK);
}

void TMainForm::GlobalDeletePopupItemClick()
{
  const IDataNode *data = QuarnellTreeUtil::DataNodeOf(GlobalSettingsTree->Selected());
  if (!data || isStatic(data))
    return;
  const QString key = data->GetTypeKey();
  if (key != NodeKey::GlobalLocationNames && key != NodeKey::SubLocationRecord &&
      key != NodeKey::GlobalStatusDisplays && key != NodeKey::GlobalISSNCenters)
    return;
  try {
    // Every record goes only when the person confirms it, as it was when asked.
    const std::optional<TNodeRecord> asked =
        NodeRecordAsAsked(*this, GlobalSettingsTree, GlobalSettingsTree->Selected());
    if (!asked)
      return;
    Beep();
    if (ShowMessage(DeleteParameterQuestion, mtConfirmation, mbOKCancel) != mrOk)
      return;
    if (key == NodeKey::GlobalLocationNames || key == NodeKey::SubLocationRecord)
      DeleteLocation(*asked);
    else if (key == NodeKey::GlobalStatusDisplays)
      DeleteStatus(*asked);
    else
      DeleteIssnCenter(*asked);
  } catch (const std::exception &) {
    rollbackMainSession();
    showNotUpdated(true);
  }
}

void TMainForm::DeleteLocation(const TNodeRecord &asked)
{
  TTreeNode *node = GlobalSettingsTree->Selected();
  if (!NodeAsStored(*this, GlobalSettingsTree, node, &asked))
    return;
  const QString id = idOf(node);
  const bool library = id.toInt() % LocationBlockSize == 0;
  try {
    // What the delete acts on is read in its unit, under the write lock, not taken from the tree: a
    // library keeps its sub-locations, another workstation's added since the branch was read too.
    MainDM->MainSession->Savepoint(QStringLiteral("DELETE_LOCATION"));
    if (library &&
        countOf(QStringLiteral("select count(*) from LOCATION where LOCATION_ID > :LibraryId and "
                               "LOCATION_ID < :NextLibraryId"),
                {{"LibraryId", id.toInt()}, {"NextLibraryId", id.toInt() + LocationBlockSize}}) > 0) {
      rollbackMainSession();
      Beep();
      MessageDlg(DialogText::TreeRecordChanged, mtError, mbOK, 0);
      // The library's sub-locations as stored, and the menus for it.
      GlobalSettingsTree->DeleteChildren(node);
      LoadSubLocationNodes(node);
      node->Expand(true);
      GlobalSettingsPopupMenuConfigure();
      return;
    }
    // Another location's default reserve location keeps 0 for none, so it carries no key, and the
    // scheduled cancelling of expired stack requests names its location in its arguments ("-l").
    if (countOf(QStringLiteral("select count(*) from LOCATION_VALUES where DEFAULT_RESERVE_LOCATION = "
                               ":LocationId and LOCATION_ID <> :LocationId"),
                {{"LocationId", id.toInt()}}) > 0 ||
        countOf(QStringLiteral("select count(*) from JOB_SCHEDULE where COMMAND = :Command and "
                               "COMMAND_ARGUMENTS || ' ' like :Named"),
                {{"Command", JobCommand::CancelExpiredStackRequests},
                 {"Named", QStringLiteral("% -l%1 %").arg(id)}}) > 0) {
      rollbackMainSession();
      ShowMessage(RecordInUseMessage, mtError, mbOK);
      return;
    }
    runStatement(QStringLiteral("delete from LOCATION where Location_Id = :LocationId "),
                 {{"LocationId", id.toInt()}});
    // A library's check-in pairs go with it: the next library added takes its id.
    if (library)
      runStatement(
          QStringLiteral("delete from LOCATION_DENY_TRANSACTION where trunc(TRANSACTION_LOCATION_ID, "
                         "-4) = :LocationId or DENIED_LOCATION_ID = :LocationId"),
          {{"LocationId", id.toInt()}});
    MainDM->MainSession->Commit();
  } catch (const EOracleError &error) {
    rollbackMainSession();
    if (error.ErrorCode() == 2292)
      ShowMessage(RecordInUseMessage, mtError, mbOK);
    else
      showNotUpdated(true);
    return;
  } catch (const std::exception &) {
    rollbackMainSession();
    showNotUpdated(true);
    return;
  }
  deleteSelectedNode(GlobalSettingsTree);
  MessageDlg(TStringTranslator::TranslateFormMessage(this, LocationDeletedMessage) + id, mtInformation, mbOK,
             0);
}

void TMainForm::DeleteStatus(const TNodeRecord &asked)
{
  if (!NodeAsStored(*this, GlobalSettingsTree, GlobalSettingsTree->Selected(), &asked))
    return;
  const int statusId = idOf(GlobalSettingsTree->Selected()).toInt();
  if (IMainWindowServices::IsSystemStatus(statusId) || IMainWindowServices::IsStatusInUse(statusId)) {
    rollbackMainSession();
    ShowMessage(RecordInUseMessage, mtError, mbOK);
    return;
  }
  try {
    // The stack request cancel reasons name a status by its code, for every institution: the last
    // status of a code a reason names stays. Counted after the delete, which holds the write lock.
    const int code = countOf(QStringLiteral("select STATUS_CODE from ITEM_STATUS where ITEM_STATUS_ID = :StatusID"),
                             {{"StatusID", statusId}});
    runStatement(QStringLiteral("delete from item_status where item_status_id = :StatusID"),
                 {{"StatusID", statusId}});
    if (countOf(QStringLiteral("select count(*) from ASR_CANCEL_REASON where ITEM_STATUS_CODE = :Code and not "
                               "exists (select 1 from ITEM_STATUS where STATUS_CODE = :Code)"),
                {{"Code", code}}) > 0) {
      rollbackMainSession();
      ShowMessage(RecordInUseMessage, mtError, mbOK);
      return;
    }
    // Committed before the node goes: a failed commit leaves the status in its tree.
    MainDM->MainSession->Commit();
  } catch (const EOracleError &error) {
    // A location's or the institution's status is in use as well as an item's.
    if (error.ErrorCode() != 2292)
      throw;
    rollbackMainSession();
    ShowMessage(RecordInUseMessage, mtError, mbOK);
    return;
  }
  deleteSelectedNode(GlobalSettingsTree);
}

void TMainForm::DeleteIssnCenter(const TNodeRecord &asked)
{
  if (!NodeAsStored(*this, GlobalSettingsTree, GlobalSettingsTree->Selected(), &asked))
    return;
  try {
    runStatement(QStringLiteral("delete from ISSN_CENTER_CODES where ISSN_CENTER_ID =  :ISSNCenterID"),
                 {{"ISSNCenterID", idOf(GlobalSettingsTree->Selected()).toInt()}});
    MainDM->MainSession->Commit();
  } catch (const std::exception &error) {
    Beep();
    rollbackMainSession();
    const auto *oracleError = dynamic_cast<const EOracleError *>(&error);
    ShowMessage(oracleError && oracleError->ErrorCode() == 2292 ? RecordInUseMessage
                                                                : DatabaseNotUpdatedMessage,
                mtError, mbOK);
    return;
  }
  deleteSelectedNode(GlobalSettingsTree);
}

void TMainForm::OPACDeletePopupItemClick()
{
  if (!QuarnellTreeUtil::DataNodeOf(OPACTree->Selected()))
    return;
  const std::optional<TNodeRecord> asked = NodeRecordAsAsked(*this, OPACTree, OPACTree->Selected());
  if (!asked || ShowMessage(DeleteParameterQuestion, mtConfirmation, mbOKCancel) != mrOk)
    return;
  if (!NodeAsStored(*this, OPACTree, OPACTree->Selected(), &*asked))
    return;
  try {
    MainDM->MainSession->Savepoint(QStringLiteral("SAVEPOINT"));
    DeleteClientView();
    MainDM->MainSession->Commit();
  } catch (const std::exception &) {
    // The whole transaction goes: a savepoint alone would leave it open, holding the write lock.
    rollbackMainSession();
    showNotUpdated(true);
    return;
  }
  deleteSelectedNode(OPACTree);
}

void TMainForm::DeleteClientView()
{
  ui::CursorScope wait(crSQLWait);
  runStatement(
      QStringLiteral("delete from selvar_view where view_id = :ViewID and institution_id = :InstitutionID"),
      {{"ViewID", idOf(OPACTree->Selected()).toInt()}, {"InstitutionID", MainDM->InstitutionId}});
}

void TMainForm::DeleteGroupPopupItemClick()
{
  EditMode = EditModeDelete;
  DeleteGroup();
}

void TMainForm::DeleteUserPopupItemClick()
{
  EditMode = EditModeDelete;
  DeleteUser();
}

void TMainForm::DeleteGroup()
{
  TTreeNode *node = GlobalSettingsTree->Selected();
  if (!QuarnellTreeUtil::DataNodeOf(node))
    return;
  // The tree shows a group's members of the institution only: every user, template and group
  // whose primary group it is counts, wherever he logs in. A primary group keeps 0 for none, so it
  // carries no key.
  const int groupId = idOf(node).toInt();
  const auto members = [groupId] {
    return countOf(QStringLiteral("select (select count(*) from USERS where PRIMARY_GROUP = :GroupID) + (select "
                                  "count(*) from USER_TEMPLATE where PRIMARY_GROUP = :GroupID) + (select "
                                  "count(*) from GROUPS where PRIMARY_GROUP = :GroupID) from dual"),
                   {{"GroupID", groupId}});
  };
  if (node->Count() > 0 || members() > 0) {
    ShowMessage(RecordInUseMessage, mtError, mbOK);
    return;
  }
  const std::optional<TNodeRecord> asked = NodeRecordAsAsked(*this, GlobalSettingsTree, node);
  if (!asked || ShowMessage(DeleteParameterQuestion, mtConfirmation, mbOKCancel) != mrOk)
    return;
  if (!NodeAsStored(*this, GlobalSettingsTree, node, &*asked))
    return;
  Beep();
  // An error is shown by the application; the failed deletion is not left pending.
  try {
    // Its members lose what the group grants them: someone must still be able to log on.
    const TLogOnKept logOn(MainDM->MainSession);
    runStatement(QStringLiteral("delete from GROUPS where GROUP_ID = :GroupID  "), {{"GroupID", groupId}});
    // Counted again after the delete, which holds the write lock until the commit: a member made
    // while the question was shown keeps the group.
    if (members() > 0) {
      rollbackMainSession();
      ShowMessage(RecordInUseMessage, mtError, mbOK);
      return;
    }
    logOn.Check();
    MainDM->MainSession->Commit();
  } catch (const ESaveRefused &refused) {
    rollbackMainSession();
    MessageDlg(refused.Message(), mtError, mbOK, 0);
    return;
  } catch (...) {
    rollbackMainSession();
    throw;
  }
  deleteSelectedNode(GlobalSettingsTree);
}

void TMainForm::DeleteUser()
{
  TTreeNode *node = GlobalSettingsTree->Selected();
  if (!QuarnellTreeUtil::DataNodeOf(node))
    return;
  setEnabled(false);
  struct EnableAtEnd {
    QWidget *window;
    ~EnableAtEnd() { window->setEnabled(true); }
  } enable{this};
  const std::optional<TNodeRecord> asked = NodeRecordAsAsked(*this, GlobalSettingsTree, node);
  if (!asked || ShowMessage(DeleteParameterQuestion, mtConfirmation, mbYesNo) != mrYes)
    return;
  if (!NodeAsStored(*this, GlobalSettingsTree, node, &*asked))
    return;
  Beep();
  try {
    // The item status monitor names its user by his user name, which an inactive user no longer
    // holds: a user another workstation scheduled it for meanwhile stays too. Counted in the
    // delete's unit, which holds the write lock since the node was read.
    if (countOf(QStringLiteral("select count(*) from JOB_SCHEDULE where COMMAND like :Command and "
                               "COMMAND_ARGUMENTS = (select :Option || USER_NAME from USERS where USER_ID = "
                               ":UserID)"),
                {{"Command", JobCommand::ItemStatusMonitor + u'%'},
                 {"Option", JobCommand::ItemStatusMonitorUser},
                 {"UserID", idOf(node).toInt()}}) > 0) {
      rollbackMainSession();
      ShowMessage(RecordInUseMessage, mtError, mbOK);
      return;
    }
    // Nor is the last one who can log on deleted, by another administrator (one who cannot log on
    // any more himself, or while the last two delete each other on two workstations).
    const TLogOnKept logOn(MainDM->MainSession);
    runStatement(
        QStringLiteral(
            "Update USERS set Active = :Active, Primary_Group = :PrimaryGroup where USER_ID = :UserID"),
        {{"Active", 0}, {"PrimaryGroup", 0}, {"UserID", idOf(node).toInt()}});
    logOn.Check();
    MainDM->MainSession->Commit();
  } catch (const ESaveRefused &refused) {
    rollbackMainSession();
    MessageDlg(refused.Message(), mtError, mbOK, 0);
    return;
  } catch (...) {
    rollbackMainSession();
    throw;
  }
  deleteSelectedNode(GlobalSettingsTree);
  ResetUserGroupsPopup();
}

void TMainForm::CircDeletePopupItemClick()
{
  const IDataNode *data = QuarnellTreeUtil::DataNodeOf(CirculationTree->Selected());
  if (!data)
    return;
  const std::optional<TNodeRecord> asked =
      NodeRecordAsAsked(*this, CirculationTree, CirculationTree->Selected());
  if (!asked || ShowMessage(DeleteParameterQuestion, mtConfirmation, mbOKCancel) != mrOk)
    return;
  if (!NodeAsStored(*this, CirculationTree, CirculationTree->Selected(), &*asked))
    return;
  const QString key = data->GetTypeKey();
  if (key == NodeKey::CircPatronTypeRecord)
    DeletePatronType();
  else if (key == NodeKey::CircRequestGroupRecord)
    DeleteRequestGroup();
  else if (key == NodeKey::LibraryHoursCategoryRecord)
    DeleteLibraryHoursCategory();
  else if (key == NodeKey::ClosedDateCategoryRecord)
    DeleteClosedDateCategory();
  else if (key == NodeKey::CircLibraryDateCategory)
    DeleteLibraryDateCategory();
  else if (key == NodeKey::CircItemClassGroupRecord)
    DeleteItemClassGroup();
  else if (key == NodeKey::CircCalendarRecord)
    DeleteCalendar();
}

void TMainForm::DeletePatronType()
{
  try {
    runStatement(QStringLiteral("delete from PATRON_TYPE where patron_type_id = :PatronTypeId "),
                 {{"PatronTypeId", idOf(CirculationTree->Selected())}});
    MainDM->MainSession->Commit();
  } catch (const std::exception &) {
    rollbackMainSession();
    showNotUpdated(true);
    return;
  }
  deleteSelectedNode(CirculationTree);
}

void TMainForm::DeleteRequestGroup()
{
  // The node names its group by id: institutions may give their groups the same name.
  try {
    runStatement(QStringLiteral(" delete from request_group where Group_Id = :GroupID "),
                 {{"GroupID", idOf(CirculationTree->Selected()).toInt()}});
    MainDM->MainSession->Commit();
  } catch (const std::exception &error) {
    Beep();
    rollbackMainSession();
    const auto *oracleError = dynamic_cast<const EOracleError *>(&error);
    ShowMessage(oracleError && oracleError->ErrorCode() == 2292 ? RecordInUseMessage
                                                                : DatabaseNotUpdatedMessage,
                mtError, mbOK);
    return;
  }
  deleteSelectedNode(CirculationTree);
}

void TMainForm::deleteCategory(const std::function<void(int)> &deletion)
{
  try {
    deletion(idOf(CirculationTree->Selected()).toInt());
    MainDM->MainSession->Commit();
  } catch (const EOracleError &error) {
    rollbackMainSession();
    if (error.ErrorCode() == 2292)
      ShowMessage(RecordInUseMessage, mtError, mbOK);
    else
      showNotUpdated(true);
    return;
  } catch (const std::exception &) {
    rollbackMainSession();
    showNotUpdated(true);
    return;
  }
  deleteSelectedNode(CirculationTree);
  CirculationTreeClick();
}

void TMainForm::DeleteLibraryHoursCategory()
{
  deleteCategory(
      [](int id) { TLibraryHoursCategoryManagerFactory::CreateManager(MainDM->UserId)->DeleteCategory(id); });
}

void TMainForm::DeleteClosedDateCategory()
{
  deleteCategory(
      [](int id) { TClosedDateCategoryManagerFactory::CreateManager(MainDM->UserId)->DeleteCategory(id); });
}

void TMainForm::DeleteLibraryDateCategory()
{
  deleteCategory([](int id) { TLibraryDateCategoryManagerFactory::CreateManager()->DeleteCategory(id); });
}

void TMainForm::DeleteItemClassGroup()
{
  // The node names its group by id: a name may have been given to another group since.
  try {
    TItemClassGroupManager().DeleteById(idOf(CirculationTree->Selected()).toInt());
    MainDM->MainSession->Commit();
  } catch (const std::exception &) {
    Beep();
    rollbackMainSession();
    ShowMessage(DatabaseNotUpdatedMessage, mtError, mbOK);
    return;
  }
  deleteSelectedNode(CirculationTree);
}

void TMainForm::DeleteCalendar()
{
  try {
    TCalendarManagerFactory::CreateManager(MainDM->UserId)
        ->DeleteCalendar(idOf(CirculationTree->Selected()).toInt());
    MainDM->MainSession->Commit();
  } catch (const ECalendarNotDeleted &) {
    // The manager has told why; the node stays, and the unit its calendar was read in goes.
    rollbackMainSession();
    return;
  } catch (const std::exception &) {
    Beep();
    rollbackMainSession();
    ShowMessage(DatabaseNotUpdatedMessage, mtError, mbOK);
    return;
  }
  deleteSelectedNode(CirculationTree);
}

void TMainForm::CopyToInstitutionsPopupItemClick()
{
  const IDataNode *data = QuarnellTreeUtil::DataNodeOf(CirculationTree->Selected());
  if (!data || data->GetTypeKey() != NodeKey::CircCalendarRecord)
    return;
  const TFormClass formClass =
      TDialogRegistry::Instance().FindClass(QStringLiteral("TCalendarCopyToInstitutionsForm"));
  if (!formClass)
    return;
  std::unique_ptr<TForm> form(CreateDialog(formClass));
  formClass.Call(*form, {QStringLiteral("SetCalendarId"), {data->GetId().toInt()}});
  form->ShowModal();
}

void TMainForm::CatDeleteActionExecute()
{
  TTreeNode *node = CatalogingTree->Selected();
  if (!QuarnellTreeUtil::DataNodeOf(node))
    return;
  const std::optional<TNodeRecord> asked = NodeRecordAsAsked(*this, CatalogingTree, node);
  if (!asked || ShowMessage(ConfirmDelete, mtConfirmation, mbOKCancel) != mrOk ||
      !NodeAsStored(*this, CatalogingTree, node, &*asked))
    return;
  try {
    TCollectionCodeGroupManagerFactory::CreateManager()->Delete(idOf(node).toInt());
    MainDM->MainSession->Commit();
  } catch (const std::exception &) {
    Beep();
    rollbackMainSession();
    ShowMessage(DatabaseNotUpdatedMessage, mtError, mbOK);
    return;
  }
  deleteSelectedNode(CatalogingTree);
}

void TMainForm::DeleteActionExecute()
{
  TTreeNode *node = AcquisitionsTree->Selected();
  if (!QuarnellTreeUtil::DataNodeOf(node))
    return;
  const std::optional<TNodeRecord> asked = NodeRecordAsAsked(*this, AcquisitionsTree, node);
  if (!asked ||
      MessageDlg(QStringLiteral("Do you really want to delete the selected values?"), mtConfirmation,
                 mbOKCancel, 0) != mrOk ||
      !NodeAsStored(*this, AcquisitionsTree, node, &*asked))
    return;
  if (!TPOEnrichedTypeManagerFactory::CreateManager(MainDM->UserId)->DeleteType(idOf(node).toInt()))
    return;
  try {
    MainDM->MainSession->Commit();
  } catch (...) {
    rollbackMainSession();
    throw;
  }
  deleteSelectedNode(AcquisitionsTree);
}

// ---------------------------------------------------------------------------------------------
// Copy and paste

void TMainForm::CircCopyActionExecute()
{
  const TTreeNode *node = CirculationTree->Selected();
  const int id = idOrMinusOne(node);
  if (id != -1)
    CopyBuffer = TCopyCommandFactory::CreateCopyCommand(typeKeyOf(node), id);
}

void TMainForm::CircPasteActionExecute()
{
  const TTreeNode *node = CirculationTree->Selected();
  const int id = idOrMinusOne(node);
  if (id == -1 || !CopyBuffer)
    return;
  const IListPtr data = CopyBuffer->GetData();
  if (const IPasteCommandPtr command =
          TPasteCommandFactory::CreatePasteCommand(typeKeyOf(node), id, data, MainDM->UserId))
    command->Execute();
}

// ---------------------------------------------------------------------------------------------
// File > Import New Permissions, Help > About

void TMainForm::UpdatePermissionsMainMenuItemClick()
{
  if (!ServiceInstalled<IPermissionImportMaker>()) {
    StatusBar->SetSimpleText(UpdatePermissionsMainMenuItem->text().remove(QLatin1Char('&')) +
                             QStringLiteral(": the permission import is not in this version yet."));
    return;
  }
  ImportNewPermissions();
}

void TMainForm::ImportNewPermissions()
{
  OpenFileDialog->Filter = QStringLiteral("Permissions Files|*.prf");
  if (!OpenFileDialog->Execute())
    return;
  const TCursor savedCursor = Screen().Cursor();
  Screen().SetCursor(crSQLWait);
  struct RestoreCursor {
    TCursor cursor;
    ~RestoreCursor() { Screen().SetCursor(cursor); }
  } restore{savedCursor};
  // The file's catalogue takes the place of the stored one: the person says so before anything goes.
  if (MessageDlg(TStringTranslator::TranslateFormMessage(this, ImportReplacesCatalogueMessage) +
                     QStringLiteral("\n\n") +
                     TStringTranslator::TranslateFormMessage(this, UpdatePermissionsMessage),
                 mtConfirmation, mbOKCancel, 0) != mrOk)
    return;
  std::unique_ptr<IPermissionImport> import;
  QString report;
  try {
    import = Service<IPermissionImportMaker>().Create();
    // The migration compares against the catalogue as it was before the import.
    import->PrepareMigration(MainDM->MainSession);
    report = import->Import(MainDM->MainSession, OpenFileDialog->FileName);
    MainDM->MainSession->Commit();
  } catch (const EOracleError &) {
    rollbackMainSession();
    showNotUpdated(true);
    return;
  } catch (const std::exception &error) {
    // A file that cannot be read, is malformed or is refused: the import is not left pending for
    // the next commit of any dialog, and the person learns why, in one box.
    rollbackMainSession();
    Beep();
    MessageDlg(QString::fromUtf8(error.what()) + QStringLiteral("\n\n") +
                   TStringTranslator::TranslateFormMessage(this, DatabaseNotUpdatedMessage),
               mtError, mbOK, 0);
    return;
  }
  // Showing the report is no part of the import, which is stored by now.
  if (!report.isEmpty() && !ui::Interact().OpenDocument(report))
    MessageDlg(QStringLiteral("The permissions were imported. Their report could not be opened; it is saved as %1.")
                   .arg(QDir::toNativeSeparators(report)),
               mtWarning, mbOK, 0);
  try {
    import->Migrate();
  } catch (const std::exception &error) {
    // The migration rolled its failed steps back itself; what is committed stays.
    Beep();
    MessageDlg(QString::fromUtf8(error.what()), mtError, mbOK, 0);
  }
}

void TMainForm::CopyParametersMainMenuItemClick()
{
  const TFormClass formClass = TDialogRegistry::Instance().FindClass(QStringLiteral("TCPMainFormDlg"));
  FCopyParametersForm = CreateDialog(formClass);
  // Released also when showing it fails; the data module writes into it only while it is shown.
  struct ReleaseAtEnd {
    QPointer<TForm> &form;
    ~ReleaseAtEnd()
    {
      if (TForm *shown = std::exchange(form, nullptr))
        shown->Release();
    }
  } release{FCopyParametersForm};
  FCopyParametersForm->ShowModal();
}

ICopyParametersStatus *TMainForm::CopyParametersForm()
{
  return dynamic_cast<ICopyParametersStatus *>(FCopyParametersForm.data());
}

void TMainForm::About1Click()
{
  TForm *form = CreateDialog(FormClassOf<TAboutDlg>());
  // A window of its own: the main window is disabled while it shows, the dialog must not be.
  form->setParent(nullptr, form->windowFlags());
  connect(this, &QObject::destroyed, form, &QObject::deleteLater);
  AboutDlg = static_cast<TAboutDlg *>(form);
  AboutDlg->Show();
  // Centred over the main window, whose child it no longer is, at the size its texts gave it.
  AboutDlg->adjustSize();
  QRect frame = AboutDlg->frameGeometry();
  frame.moveCenter(frameGeometry().center());
  AboutDlg->move(frame.topLeft());
  setEnabled(false);
}
