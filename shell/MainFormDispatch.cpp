// Opening the dialog of a tree node: the six dispatchers, their Add variants, the staff user and
// group dialogs, the MARC view editor, and what is reloaded after a dialog closed.
#include "calendar/Calendar.h"
#include "circulation/ItemClassGroup.h"
#include "core/DataNode.h"
#include "core/DialogRegistry.h"
#include "core/MainDataModule.h"
#include "core/MainWindowServices.h"
#include "core/NodeKeys.h"
#include "core/ReadSet.h"
#include "foundation/StdTypedList.h"
#include "platform/oracle/Session.h"
#include "platform/rtl/Beep.h"
#include "platform/ui/Application.h"
#include "shell/MainForm.h"
#include "shell/NodeDispatch.h"
#include "shell/TreeCommands.h"

#include <utility>

using namespace NodeDispatch;

namespace {

bool isRecord(const IDataNode *data)
{
  return data->GetId() != data->GetTypeKey();
}

QString idOf(const TTreeNode *node)
{
  const IDataNode *data = QuarnellTreeUtil::DataNodeOf(node);
  return data ? data->GetId() : QString();
}

// The node's kind and id with those of its parent; empty for no node.
QStringList identityOf(const TTreeNode *node)
{
  const IDataNode *data = QuarnellTreeUtil::DataNodeOf(node);
  if (!data)
    return {};
  const IDataNode *parent = QuarnellTreeUtil::DataNodeOf(node->Parent());
  return {data->GetTypeKey(), data->GetId(), parent ? parent->GetTypeKey() : QString(),
          parent ? parent->GetId() : QString()};
}

// The id of the node's parent in the tree; the node's own ParentId when the tree has none.
QString parentIdOf(const TTreeNode *node, const IDataNode *data)
{
  const IDataNode *parentData = node ? QuarnellTreeUtil::DataNodeOf(node->Parent()) : nullptr;
  return parentData ? parentData->GetId() : data->GetParentId();
}

// The Circulation categories whose Add re-sorts the whole tree and reloads the category node.
bool isCategoryBranch(const QString &typeKey)
{
  return typeKey == NodeKey::CircLibraryHours || typeKey == NodeKey::CircClosedDates ||
         typeKey == NodeKey::CircLibraryCalendars || typeKey == NodeKey::CircLibraryDateLibrary;
}

} // namespace

void TMainForm::DispatchSelectedNode(TTreeView *tree)
{
  if (tree == GlobalSettingsTree)
    GlobalDispatch();
  else if (tree == OPACTree)
    OpacDispatch();
  else if (tree == CatalogingTree)
    CatalogingDispatch();
  else if (tree == CirculationTree)
    CirculationDispatch();
  else if (tree == AcquisitionsTree)
    AcquisitionsDispatch();
  else if (tree == ASRTree)
    AsrDispatch();
}

void TMainForm::TreeViewDblClick(TTreeView *tree)
{
  const int countBefore = tree->Count();
  DispatchSelectedNode(tree);
  if (tree->Count() != countBefore && tree->Selected())
    QuarnellTreeUtil::SortChildren(tree, tree->Selected(), TreeSortSettings());
}

void TMainForm::GlobalDispatch()
{
  EditMode = EditModeModify;
  dispatchByTable(TTable::GlobalDispatch, GlobalSettingsTree);
}

void TMainForm::OpacDispatch()
{
  dispatchByTable(TTable::OpacDispatch, OPACTree);
}

void TMainForm::CatalogingDispatch()
{
  dispatchByTable(TTable::CatalogingDispatch, CatalogingTree);
}

void TMainForm::CirculationDispatch()
{
  dispatchByTable(TTable::CirculationDispatch, CirculationTree);
}

void TMainForm::AcquisitionsDispatch()
{
  dispatchByTable(TTable::AcquisitionsDispatch, AcquisitionsTree);
}

void TMainForm::AsrDispatch()
{
  dispatchByTable(TTable::AsrDispatch, ASRTree);
}

void TMainForm::GlobalAddPopupItemClick()
{
  GlobalTreeClick();
  EditMode = EditModeAdd;
  dispatchByTable(TTable::GlobalAdd, GlobalSettingsTree);
}

void TMainForm::CirculationAddDispatch()
{
  EditMode = EditModeAdd;
  TTreeNode *node = CirculationTree->Selected();
  const IDataNode *data = QuarnellTreeUtil::DataNodeOf(node);
  if (!data)
    return;
  const QString typeKey = data->GetTypeKey();
  if (!dispatchByTable(TTable::CirculationAdd, CirculationTree) || !isCategoryBranch(typeKey))
    return;
  // A new category: the whole tree is sorted by caption and the category's node read again.
  node = CirculationTree->Selected();
  if (!node)
    return;
  const bool wasExpanded = node->Expanded();
  node->Collapse(true);
  CirculationTree->CustomSortAll(
      [](TTreeNode *a, TTreeNode *b) { return QString::localeAwareCompare(a->Text(), b->Text()); });
  reloadChildren(CirculationTree, node);
  node->Expand(wasExpanded);
}

void TMainForm::AddActionExecute()
{
  dispatchByTable(TTable::AcquisitionsAdd, AcquisitionsTree);
}

void TMainForm::ModifyActionExecute()
{
  AcquisitionsDispatch();
}

void TMainForm::CatAddActionExecute()
{
  EditMode = EditModeAdd;
  CatalogingDispatch();
}

void TMainForm::CatModifyActionExecute()
{
  EditMode = EditModeModify;
  CatalogingDispatch();
}

void TMainForm::CircModifyPopupItemClick()
{
  EditMode = EditModeModify;
  CirculationDispatch();
}

void TMainForm::LaunchMARCViewEditor()
{
  OpenMarcViewEditor(QuarnellTreeUtil::DataNodeOf(OPACTree->Selected()), false);
}

void TMainForm::GlobalScheduleStatusesPopUpClick()
{
  GlobalTreeClick();
  TTreeNode *node = GlobalSettingsTree->Selected();
  const IDataNode *data = QuarnellTreeUtil::DataNodeOf(node);
  if (!data || data->GetTypeKey() != NodeKey::GlobalStatusDisplays)
    return;
  TDispatchRow row;
  row.ClassName = QStringLiteral("TScheduleItemStatusMonitorForm");
  openDialog(row, node, data, false);
}

void TMainForm::AddGroupPopupItemClick()
{
  EditMode = EditModeAdd;
  OpenGroupDialog();
  if (TTreeNode *node = GlobalSettingsTree->Selected())
    QuarnellTreeUtil::SortChildren(GlobalSettingsTree, node, TreeSortSettings());
}

void TMainForm::ModifyGroupPopupItemClick()
{
  EditMode = EditModeModify;
  if (!NodeStillStored(*this, GlobalSettingsTree, GlobalSettingsTree->Selected()))
    return;
  OpenGroupDialog();
  if (TTreeNode *node = GlobalSettingsTree->Selected(); node && node->Parent())
    QuarnellTreeUtil::SortChildren(GlobalSettingsTree, node->Parent(), TreeSortSettings());
}

void TMainForm::AddUserPopupItemClick()
{
  EditMode = EditModeAdd;
  OpenUserDialog(EditModeAdd);
  if (TTreeNode *node = GlobalSettingsTree->Selected())
    QuarnellTreeUtil::SortChildren(GlobalSettingsTree, node, TreeSortSettings());
}

void TMainForm::ModifyUserPopupItemClick()
{
  EditMode = EditModeModify;
  if (GlobalSettingsTree->Selected() && NodeStillStored(*this, GlobalSettingsTree, GlobalSettingsTree->Selected()))
    OpenUserDialog(EditModeModify);
}

void TMainForm::OpenGroupDialog()
{
  TTreeNode *node = GlobalSettingsTree->Selected();
  const IDataNode *data = QuarnellTreeUtil::DataNodeOf(node);
  if (!data)
    return;
  if (!ModifyGroupPopupItem->isEnabled()) {
    // Without the menu's right a user reaches his own primary group, an institution-wide user
    // every group; both need access to their primary group.
    const bool ownGroup = data->GetId().toInt() == MainDM->PrimaryGroupId;
    if (!(ownGroup || InstitutionWideUser) || MainDM->PrimaryGroupAccess < 1)
      return;
  }
  TDispatchRow row;
  row.ClassName = QStringLiteral("TSysGroupsDlg");
  openDialog(row, node, data, false);
}

void TMainForm::OpenUserDialog(int mode)
{
  TTreeNode *node = GlobalSettingsTree->Selected();
  const IDataNode *data = QuarnellTreeUtil::DataNodeOf(node);
  if (!data)
    return;
  const bool allowed = (mode == EditModeAdd && AddUserPopupItem->isEnabled()) ||
                       (mode == EditModeModify && ModifyUserPopupItem->isEnabled());
  if (!allowed && !InstitutionWideUser && !RootUser) {
    // A user of the administrator's own primary group, with access to that group.
    const QString parentId = idOf(node->Parent());
    if (parentId != QString::number(MainDM->PrimaryGroupId) || MainDM->PrimaryGroupAccess < 1)
      return;
  }
  TDispatchRow row;
  row.ClassName = QStringLiteral("TSysUserGeneralDlg");
  row.ModeCalls = {{QStringLiteral("UserId"), {{TSource::NodeIdNumber, 0}}}};
  openDialog(row, node, data, false);
}

void TMainForm::OpenMarcViewEditor(const IDataNode *nodeData, bool useNodeId)
{
  int viewId = -1;
  int institutionId = -1;
  if (nodeData) {
    if (useNodeId && isRecord(nodeData))
      viewId = nodeData->GetId().toInt();
    institutionId = MainDM->InstitutionId;
  }
  TDispatchRow row;
  row.ClassName = QStringLiteral("TMARCViewEditForm");
  row.ModeCalls = {{QStringLiteral("InitializeEditorForm"),
                    {{TSource::Constant, viewId}, {TSource::Constant, institutionId}}}};
  TTreeNode *node = nodeData ? OPACTree->Selected() : nullptr;
  if (!openDialog(row, node, nodeData, false, MARCViewEditorMenuItem->text().remove(QLatin1Char('&'))))
    return;
  // The client views are read again; from a node at once, else on the OPAC tree's next use. A
  // dialog that lost the connection has said so: there is nothing to read them from.
  OpacViewsStale = true;
  if (nodeData && MainDM && MainDM->MainSession->CheckConnection(false) == ccOK)
    RefreshOpacViews(nodeData->GetId());
}

void TMainForm::RefreshIssnCenterNode()
{
  TTreeNode *target = GlobalSettingsTree->Selected();
  const IDataNode *data = QuarnellTreeUtil::DataNodeOf(target);
  if (!data)
    return;
  if (isRecord(data) && target->Parent())
    target = target->Parent();
  // Expanding the collapsed node runs the click handler, which reads the centers again.
  const bool wasExpanded = target->Expanded();
  target->Collapse(true);
  target->Expand(wasExpanded);
}

void TMainForm::RebuildControlledPatronValues()
{
  RemoveNodeByKey(NodeKey::CircControlledPatronValues, CirculationTree);
  IListPtr list = TStdTypedListFactory::CreateList<IDataNode>();
  QuarnellTreeUtil::AddControlledPatronValueNodes(list);
  QuarnellTreeUtil::AddListToTree(CirculationTree, list);
  QuarnellTreeUtil::SortTree(CirculationTree, TreeSortSettings());
}

bool TMainForm::dispatchByTable(NodeDispatch::TTable table, TTreeView *tree)
{
  const QStringList opened = identityOf(tree->Selected());
  const bool shown = dispatchSelected(table, tree);
  keepSelection(tree, opened);
  return shown;
}

void TMainForm::keepSelection(TTreeView *tree, const QStringList &opened)
{
  if (opened.isEmpty() || identityOf(tree->Selected()) == opened)
    return;
  // The node the dialog was opened from, as the tree reads it again after the dialog.
  TTreeNode *found = nullptr;
  for (TTreeNode *node = tree->GetFirstNode(); node && !found; node = node->GetNext())
    if (identityOf(node) == opened)
      found = node;
  if (!found)
    return;
  // Reading the branch again selected a node above it (or none); a node the dialog chose itself
  // (a record it added) stays selected.
  TTreeNode *selected = tree->Selected();
  bool above = !selected;
  for (TTreeNode *parent = found->Parent(); parent && !above; parent = parent->Parent())
    above = parent == selected;
  if (!above)
    return;
  // The branch read again is sorted as a click sorts what it loads; the node is then clicked.
  if (selected)
    QuarnellTreeUtil::SortChildren(tree, selected, TreeSortSettings());
  tree->SetSelected(found);
  TreeViewClick(tree);
}

bool TMainForm::dispatchSelected(NodeDispatch::TTable table, TTreeView *tree)
{
  // What an earlier node left there (a dialog not in this version) is not this node's.
  StatusBar->SetSimpleText(FConnectionText);
  TTreeNode *node = tree->Selected();
  const IDataNode *data = QuarnellTreeUtil::DataNodeOf(node);
  if (!data)
    return false;
  const TDispatchRow *row = Match(table, data->GetTypeKey(), isRecord(data));
  if (!row) {
    // A key no table names opens the class registered for it, to modify the node.
    if (NamedByTables(data->GetTypeKey()))
      return false;
    const TFormClass formClass = TDialogRegistry::Instance().Find(data->GetTypeKey());
    if (!formClass)
      return false;
    EditMode = EditModeModify;
    if (!NodeStillStored(*this, tree, node))
      return false;
    TDispatchRow generic;
    generic.ClassName = formClass.ClassName;
    return openDialog(generic, node, data, true);
  }
  if (row->EditMode)
    EditMode = *row->EditMode;
  // A record is modified as stored; a new one's parent is read by its save.
  if (EditMode != EditModeAdd && !NodeStillStored(*this, tree, node))
    return false;
  switch (row->Opening) {
  case TOpening::GroupDialog:
    OpenGroupDialog();
    return true;
  case TOpening::UserDialog:
    OpenUserDialog(EditMode);
    return true;
  case TOpening::MarcViewEditor:
    OpenMarcViewEditor(data, true);
    return true;
  case TOpening::Dialog:
    break;
  }
  if (row->NeedsItemClasses) {
    MainDM->LoadItemClasses(MainDM->InstitutionId);
    if (MainDM->ItemClasses.empty()) {
      ShowMessage(NoItemClassesMessage, mtError, mbOK);
      return false;
    }
  }
  if (!openDialog(*row, node, data, true))
    return false;
  afterDialog(row->After, tree, node);
  return true;
}

bool TMainForm::openDialog(const TDispatchRow &row, TTreeNode *node, const IDataNode *data,
                           bool byNodeKey, const QString &where)
{
  const QString place = !where.isEmpty() ? where : node ? node->Text() : QString();
  // A table row opens the class registered for the node's key, else the class of its name.
  TFormClass formClass;
  if (byNodeKey && data)
    formClass = TDialogRegistry::Instance().Find(data->GetTypeKey());
  if (!formClass)
    formClass = TDialogRegistry::Instance().FindClass(row.ClassName);
  const QString className = formClass ? formClass.ClassName : row.ClassName;
  if (!formClass) {
    StatusBar->SetSimpleText(place + QStringLiteral(": the dialog ") + className +
                             QStringLiteral(" is not in this version yet."));
    return false;
  }
  TNodeFacts facts;
  TDialogContext context;
  context.EditMode = EditMode;
  context.InstitutionId = MainDM ? MainDM->InstitutionId : -1;
  if (data) {
    facts = {data->GetTypeKey(), data->GetId(), parentIdOf(node, data)};
    context.NodeKey = facts.TypeKey;
    context.NodeId = facts.Id;
    context.ParentId = facts.ParentId;
  }
  if (node) {
    context.NodeText = node->Text();
    for (const TTreeNode *above = node->Parent(); above; above = above->Parent())
      context.Ancestors.append({idOf(above), above->Text()});
  }
  std::vector<TModeCall> calls;
  for (const TModeCallSpec &spec : row.ModeCalls) {
    calls.push_back(ModeCall(spec, facts));
    if (!formClass.Takes(calls.back())) {
      StatusBar->SetSimpleText(place + QStringLiteral(": the dialog ") + row.ClassName +
                               QStringLiteral(" takes no ") + spec.Name +
                               QStringLiteral(" in this version yet."));
      return false;
    }
  }
  if (row.WaitCursor)
    Screen().SetCursor(crSQLWait);
  TForm *form = nullptr;
  try {
    form = CreateDialog(formClass, context);
  } catch (...) {
    if (row.WaitCursor)
      Screen().SetCursor(crDefault);
    throw;
  }
  // Released also when a mode call or showing it fails.
  struct ReleaseAtEnd {
    TForm *form;
    ~ReleaseAtEnd() { form->Release(); }
  } release{form};
  for (const TModeCall &call : calls)
    formClass.Call(*form, call);
  FDialogRecordGone = false;
  form->ShowModal();
  // The dialog found the record it modifies deleted elsewhere and said so, or one that adds under a
  // record had its save refused for that record gone: the node goes.
  const bool nodeMayBeGone = std::exchange(FDialogRecordGone, false) || context.EditMode == EditModeAdd;
  if (nodeMayBeGone && node && TakeNodeIfGone(*this, node->TreeView(), node))
    return false;
  return true;
}

bool TMainForm::DialogRecordStored(const TDialogContext &context)
{
  if (context.EditMode != EditModeModify)
    return true;
  // The tree's read, none of the dialog's.
  const TReadSet::TNotNoted tree;
  try {
    if (RecordStored(context.NodeKey, context.NodeId))
      return true;
  } catch (const std::exception &) {
    return true;
  }
  FDialogRecordGone = true;
  return false;
}

void TMainForm::afterDialog(NodeDispatch::TAfter after, TTreeView *tree, TTreeNode *node)
{
  if (after == TAfter::Nothing)
    return;
  // A dialog that lost the connection has said so; the watchdog puts the window into the
  // not-connected state. There is nothing to read the nodes from.
  if (!MainDM || MainDM->MainSession->CheckConnection(false) != ccOK)
    return;
  switch (after) {
  case TAfter::Nothing:
    return;
  case TAfter::RefreshIssnCenters:
    RefreshIssnCenterNode();
    return;
  case TAfter::RebuildControlledPatronValues:
    RebuildControlledPatronValues();
    return;
  case TAfter::ReloadParentPatronTypes: {
    TTreeNode *parent = node->Parent();
    if (!parent)
      return;
    reloadChildren(tree, parent);
    parent->Expand(true);
    return;
  }
  case TAfter::ReloadPatronTypes: {
    // Added from a patron type: its institution is reloaded.
    TTreeNode *target = node;
    if (QuarnellTreeUtil::DataNodeOf(node)->GetTypeKey() == NodeKey::CircPatronTypeRecord)
      target = node->Parent();
    if (!target)
      return;
    tree->SetSelected(target);
    const bool wasExpanded = target->Expanded();
    target->Collapse(true);
    reloadChildren(tree, target);
    target->Expand(wasExpanded);
    return;
  }
  case TAfter::ReloadParentLibraryDates:
    if (TTreeNode *parent = node->Parent())
      reloadChildren(tree, parent);
    return;
  case TAfter::ReloadLibraryDates:
    reloadChildren(tree, node);
    return;
  case TAfter::ReloadEnrichedTypes: {
    TTreeNode *target = node;
    const IDataNode *data = QuarnellTreeUtil::DataNodeOf(node);
    if (data && isRecord(data) && node->Parent())
      target = node->Parent();
    reloadChildren(tree, target);
    return;
  }
  }
}

void TMainForm::reloadChildren(TTreeView *tree, TTreeNode *node)
{
  // The tree's click handler loads a node that has no children.
  tree->SetSelected(node);
  tree->DeleteChildren(node);
  runClickHandler(tree);
}
