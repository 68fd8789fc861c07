// The module trees' events and the loaders of their record nodes.
#include "acquisitions/POEnrichedTypeManager.h"
#include "calendar/LibraryDefinedDate.h"
#include "cataloging/CollectionCodeGroupManager.h"
#include "circulation/ItemClassGroup.h"
#include "circulation/RequestGroup.h"
#include "foundation/StdTypedList.h"
#include "global/LocationManager.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "platform/ui/Application.h"
#include "shell/MainForm.h"
#include "shell/core/DataNode.h"
#include "shell/core/MainDataModule.h"
#include "shell/core/MainWindowServices.h"
#include "shell/core/NodeKeys.h"

#include <QHash>

namespace {

constexpr int noImage = -1;
// Locations are numbered in blocks: a library's id is a multiple of this, its sub-locations
// share its block.
constexpr int locationBlock = 10000;

TTreeNode *addRecordNode(TTreeView *tree, TTreeNode *parent, const QString &id, const QString &typeKey,
                         const QString &caption, int image)
{
  IDataNodePtr data = TDataNodeFactory::CreateEmptyDataNode();
  data->SetId(id);
  data->SetTypeKey(typeKey);
  TTreeNode *node = tree->AddChild(parent, caption, QuarnellTreeUtil::NewQuarnellDataNode(data));
  node->SetImageIndex(image);
  node->SetSelectedIndex(image);
  return node;
}

// A loader that found nothing leaves its node without an expand button.
void markLoaded(TTreeNode *node)
{
  if (node && node->Count() == 0)
    node->SetHasChildren(false);
}

bool isStatic(const IDataNode *data)
{
  return data && data->GetId() == data->GetTypeKey();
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

void prepare(TOracleQuery &query, const QString &sql)
{
  query.SetSession(MainDM->MainSession);
  query.SQL().Add(sql);
}

void bindInteger(TOracleQuery &query, const QString &name, int value)
{
  query.DeclareVariable(name, otInteger);
  query.SetVariable(name, value);
}

// One group node per row (GROUP_ID, GROUP_NAME); group 0 has an image of its own.
void addGroupRows(TTreeView *tree, TTreeNode *node, TOracleQuery &query)
{
  for (query.Execute(); !query.Eof(); query.Next()) {
    const int groupId = query.FieldAsInteger(QStringLiteral("GROUP_ID"));
    addRecordNode(tree, node, QString::number(groupId), NodeKey::GroupRecord,
                  query.FieldAsString(QStringLiteral("GROUP_NAME")), groupId == 0 ? 2 : 0);
  }
}

// The library-defined date categories of the library the node stands for.
void loadLibraryDateCategories(TTreeView *tree, TTreeNode *node)
{
  const IDataNode *data = QuarnellTreeUtil::DataNodeOf(node);
  tree->DeleteChildren(node);
  const IListPtr categories =
      TLibraryDateCategoryManagerFactory::CreateManager()->GetCategories(data ? data->GetId().toInt() : 0);
  for (const ILibraryDateCategory &category : TypedItems<ILibraryDateCategory>(categories))
    addRecordNode(tree, node, QString::number(category.GetId()), NodeKey::CircLibraryDateCategory,
                  category.GetName(), noImage);
  markLoaded(node);
}

} // namespace

TTreeSortSettings TMainForm::TreeSortSettings() const
{
  return {FCharMapper.get(), MainDM ? MainDM->LocationOrderBy : QStringLiteral("UPPER(NAME)")};
}

void TMainForm::TreeViewClick(TTreeView *tree)
{
  const int countBefore = tree->Count();
  runClickHandler(tree);
  if (tree->Count() != countBefore && tree->Selected())
    QuarnellTreeUtil::SortChildren(tree, tree->Selected(), TreeSortSettings());
}

void TMainForm::runClickHandler(TTreeView *tree)
{
  // A click handler may expand the node it loads; that expansion must not click again.
  FTreesInClick.insert(tree);
  struct Leave {
    QSet<TTreeView *> &trees;
    TTreeView *tree;
    ~Leave() { trees.remove(tree); }
  } leave{FTreesInClick, tree};
  if (tree == GlobalSettingsTree)
    GlobalTreeClick();
  else if (tree == OPACTree)
    OpacTreeClick();
  else if (tree == CatalogingTree)
    CatalogingTreeClick();
  else if (tree == CirculationTree)
    CirculationTreeClick();
  else if (tree == AcquisitionsTree)
    AcquisitionsTreeClick();
}

void TMainForm::TreeViewKeyUp(TTreeView *tree, int key)
{
  // The Acquisitions and ASR trees load nothing on the arrow keys.
  if ((key != Qt::Key_Up && key != Qt::Key_Down) || tree == AcquisitionsTree || tree == ASRTree)
    return;
  runClickHandler(tree);
}

void TMainForm::TreeExpanding(TTreeView *tree, TTreeNode *node, bool &allow)
{
  tree->SetSelected(node);
  if (!FTreesInClick.contains(tree))
    TreeViewClick(tree);
  allow = true;
}

void TMainForm::TreeCollapsing(TTreeView *tree, TTreeNode *node, bool &allow)
{
  tree->SetSelected(node);
  allow = true;
}

void TMainForm::GlobalTreeClick()
{
  TTreeNode *node = GlobalSettingsTree->Selected();
  const IDataNode *data = QuarnellTreeUtil::DataNodeOf(node);
  if (!data)
    return;
  GlobalSettingsPopupMenuConfigure();
  // A popup that offers nothing for the node gives way to "What's This?".
  if (TPopupMenu *popup = GlobalSettingsTree->PopupMenu(); popup && !popup->AutoPopup())
    GlobalSettingsTree->SetPopupMenu(WhatsThisPopupMenu);
  if (data->GetTypeKey() == NodeKey::GlobalUserProfiles && node->Count() == 0)
    LoadUserProfiles(node);
  if (isStatic(data) && data->GetId() == NodeKey::GlobalLocationNames && node->Count() == 0)
    LoadLibraryNodes();
  if (data->GetTypeKey() == NodeKey::GlobalStatusDisplays && node->Count() == 0) {
    LoadStatusNodes(node);
    node->Expand(true);
  }
  // The centers are read again at every click on the collapsed node.
  if (isStatic(data) && !node->Expanded() && data->GetId() == NodeKey::GlobalISSNCenters)
    LoadIssnCenterNodes(node);
}

void TMainForm::OpacTreeClick()
{
  OPACTree->SetPopupMenu(OPACPopupMenu);
  OPACPopupMenu->SetAutoPopup(true);
  for (QAction *item : {OPACAddPopupItem, OPACDeletePopupItem, OPACModifyPopupItem})
    item->setEnabled(false);
  TTreeNode *node = OPACTree->Selected();
  const IDataNode *data = QuarnellTreeUtil::DataNodeOf(node);
  if (data && isStatic(data) && data->GetId() == NodeKey::OPACClientViews) {
    OPACAddPopupItem->setEnabled(true);
    if (node->Count() == 0)
      RefreshOpacViews(data->GetId());
    return;
  }
  if (data && data->GetTypeKey() == NodeKey::OPACClientViews) {
    for (QAction *item : {OPACAddPopupItem, OPACDeletePopupItem, OPACModifyPopupItem})
      item->setEnabled(true);
    ui::SetHelpContext(OPACTree, IMainWindowServices::ClientViewHelpContext(data->GetId().toInt()));
    return;
  }
  OPACTree->SetPopupMenu(WhatsThisPopupMenu);
  WhatsThisPopupMenu->SetAutoPopup(true);
}

void TMainForm::RefreshOpacViews(const QString &viewId)
{
  if (!OpacViewsStale || !MainDM || !MainDM->MainSession->Connected())
    return;
  TTreeNode *root = OPACTree->GetFirstNode();
  if (!root)
    return;
  TTreeNode *target = nullptr;
  for (TTreeNode *child = root->getFirstChild(); child && !target; child = child->getNextSibling()) {
    const IDataNode *data = QuarnellTreeUtil::DataNodeOf(child);
    if (data && data->GetId() == NodeKey::OPACClientViews && data->GetTypeKey() == NodeKey::OPACClientViews)
      target = child;
  }
  if (!target)
    target = root->getFirstChild();
  if (!target)
    return;
  const bool wasExpanded = target->Expanded();
  OPACTree->DeleteChildren(target);
  bool viewListed = false;
  {
    ui::CursorScope wait(crSQLWait);
    TOracleQuery query;
    prepare(query, QStringLiteral("select View_ID, name, type from selvar_view where institution_id = "
                                  ":InstitutionID order by name"));
    bindInteger(query, QStringLiteral("InstitutionID"), MainDM->InstitutionId);
    for (query.Execute(); !query.Eof(); query.Next()) {
      const QString id = query.FieldAsString(QStringLiteral("VIEW_ID"));
      viewListed = viewListed || id == viewId;
      // Types from 30001 on are the web catalogue's views.
      if (query.FieldAsInteger(QStringLiteral("TYPE")) < 30001)
        addRecordNode(OPACTree, target, id, NodeKey::OPACClientViews,
                      query.FieldAsString(QStringLiteral("NAME")), noImage);
    }
  }
  markLoaded(target);
  OpacViewsStale = false;
  if (viewListed)
    target->Expand(wasExpanded);
}

void TMainForm::CatalogingTreeClick()
{
  CatalogingTree->SetPopupMenu(WhatsThisPopupMenu);
  WhatsThisPopupMenu->SetAutoPopup(true);
  TTreeNode *node = CatalogingTree->Selected();
  const IDataNode *data = QuarnellTreeUtil::DataNodeOf(node);
  if (!data)
    return;
  const QString key = data->GetTypeKey();
  if (isStatic(data) && !node->Expanded() &&
      (key == NodeKey::CatItemCallNumberIncrement || key == NodeKey::CatHoldingsCallNumberIncrement)) {
    // Read again at every click on the collapsed node.
    LoadLocationChildren(node, key, true, false, lkLibraries);
    // "ALL LOCATIONS" stays after the libraries: the click's re-sort keeps the order given here.
    QuarnellTreeUtil::SortChildren(CatalogingTree, node, TreeSortSettings());
    addRecordNode(CatalogingTree, node, QStringLiteral("0"), key, QStringLiteral("ALL LOCATIONS"), noImage);
    for (int i = 0; i < node->Count(); ++i)
      if (IDataNode *child = QuarnellTreeUtil::DataNodeOf(node->Item(i)))
        child->SetSortKey(QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')));
  }
  if (key == NodeKey::CatCollectionCodeGroups || key == NodeKey::CatCollectionCodeGroupRecord) {
    CatalogingTree->SetPopupMenu(CatalogingPopupMenu);
    CatalogingPopupMenu->SetAutoPopup(true);
    for (QAction *item : {CatAddMenuItem, CatModifyMenuItem, CatDeleteMenuItem})
      item->setEnabled(false);
  }
  if (key == NodeKey::CatCollectionCodeGroups && node->Count() == 0)
    LoadCollectionCodeGroupNodes(node, NodeKey::CatCollectionCodeGroupRecord);
}

void TMainForm::AcquisitionsTreeClick()
{
  TTreeNode *node = AcquisitionsTree->Selected();
  const IDataNode *data = QuarnellTreeUtil::DataNodeOf(node);
  if (data && isStatic(data) && data->GetId() == NodeKey::AcqEnrichedDataFields && node->Count() == 0)
    LoadEnrichedTypeNodes(node, NodeKey::AcqEnrichedTypeRecord);
}

void TMainForm::LoadLocationChildren(TTreeNode *node, const QString &key, bool useCurrentInstitution,
                                     bool markChildren, TLocationKind kind)
{
  TTreeView *tree = node->TreeView();
  tree->DeleteChildren(node);
  const bool closedStackKey = key == NodeKey::AsrRouteClosedStackRecord;
  const ILocationManagerPtr manager = TLocationManagerFactory::CreateManager();
  const int institutionId = useCurrentInstitution ? MainDM->InstitutionId : idOf(node).toInt();
  IListPtr locations;
  switch (kind) {
  case lkClosedStacks:
    locations = manager->GetClosedStackLocations(institutionId);
    break;
  case lkReadingRooms:
    locations = manager->GetReadingRoomLocations(institutionId);
    break;
  case lkLibraries:
    locations = manager->GetMainLocations(institutionId);
    break;
  }
  for (const ILocation &location : TypedItems<ILocation>(locations)) {
    IDataNodePtr data = TDataNodeFactory::CreateEmptyDataNode();
    data->SetId(QString::number(location.GetId()));
    data->SetTypeKey(key);
    data->SetParentId(key);
    TTreeNode *child = tree->AddChild(node, location.GetName(), QuarnellTreeUtil::NewQuarnellDataNode(data));
    child->SetImageIndex(noImage);
    child->SetSelectedIndex(noImage);
    if (markChildren || closedStackKey)
      child->SetHasChildren(true);
  }
  markLoaded(node);
}

void TMainForm::LoadCollectionCodeGroupNodes(TTreeNode *node, const QString &key)
{
  const QString typeKey = key.isEmpty() ? typeKeyOf(node) : key;
  CatalogingTree->DeleteChildren(node);
  const IListPtr groups = TCollectionCodeGroupManagerFactory::CreateManager()->GetGroups();
  for (const ICollectionCodeGroup &group : TypedItems<ICollectionCodeGroup>(groups))
    addRecordNode(CatalogingTree, node, QString::number(group.GetId()), typeKey, group.GetName(), noImage);
  markLoaded(node);
}

void TMainForm::LoadEnrichedTypeNodes(TTreeNode *node, const QString &key)
{
  const QString typeKey = key.isEmpty() ? typeKeyOf(node) : key;
  AcquisitionsTree->DeleteChildren(node);
  const IListPtr types = TPOEnrichedTypeManagerFactory::CreateManager()->GetTypes();
  for (const IPOEnrichedType &type : TypedItems<IPOEnrichedType>(types))
    addRecordNode(AcquisitionsTree, node, QString::number(type.GetId()), typeKey, type.GetDescription(),
                  noImage);
  markLoaded(node);
}

void TMainForm::CirculationTreeClick()
{
  loadCirculationChildren();
  ConfigureCirculationPopup();
}

void TMainForm::loadCirculationChildren()
{
  TTreeNode *node = CirculationTree->Selected();
  const QString key = typeKeyOf(node);
  if (key.isEmpty() || node->Count() > 0)
    return;
  if (key == NodeKey::CircClosedDates)
    LoadClosedDateCategoryChildren(node, NodeKey::ClosedDateCategoryRecord);
  else if (key == NodeKey::CircLibraryHours)
    LoadLibraryHoursCategoryChildren(node, NodeKey::LibraryHoursCategoryRecord);
  else if (key == NodeKey::CircLibraryDefinedDates)
    LoadLocationChildren(node, NodeKey::CircLibraryDateLibrary, true, true, lkLibraries);
  else if (key == NodeKey::CircLibraryDateLibrary)
    loadLibraryDateCategories(CirculationTree, node);
  else if (key == NodeKey::CircLibraryCalendars)
    LoadCalendarChildren(node, NodeKey::CircCalendarRecord);
  else if (key == NodeKey::CircItemClassDefinitions)
    LoadInstitutionChildren(node, NodeKey::CircItemClassInstitution);
  else if (key == NodeKey::CircItemClassGroups)
    LoadInstitutionChildren(node, NodeKey::CircItemClassGroupInstitution);
  else if (key == NodeKey::CircRequestGroups)
    LoadInstitutionChildren(node, NodeKey::CircRequestGroupInstitution);
  else if (key == NodeKey::CircAlertsBlocks)
    LoadInstitutionChildren(node, NodeKey::CircAlertsBlocksInstitution);
  else if (key == NodeKey::CircAlertsBlocksInstitution)
    LoadPatronTypeChildren(node, NodeKey::CircAlertsBlocksRecord, false);
}

void TMainForm::LoadUserProfiles(TTreeNode *node)
{
  LoadRootGroups(node);
  if (node->Count() > 0)
    LoadGroupBranch(node->getFirstChild());
  markLoaded(node);
}

void TMainForm::LoadRootGroups(TTreeNode *node)
{
  TOracleQuery query;
  prepare(query,
          QStringLiteral("select GROUP_ID, GROUP_NAME from GROUPS where  GROUP_LEVEL = 0 and institution_id "
                         "= :InstitutionID order by GROUP_NAME"));
  bindInteger(query, QStringLiteral("InstitutionID"), MainDM->InstitutionId);
  addGroupRows(GlobalSettingsTree, node, query);
}

void TMainForm::LoadSubGroups(TTreeNode *node)
{
  const IDataNode *data = QuarnellTreeUtil::DataNodeOf(node);
  if (!data || data->GetTypeKey() != NodeKey::GroupRecord)
    return;
  TOracleQuery query;
  prepare(query,
          QStringLiteral("select GROUP_ID, GROUP_NAME from GROUPS where PRIMARY_GROUP = :ParentID and "
                         "Group_Level > :RootGroup and institution_id = :InstitutionID order by GROUP_NAME"));
  bindInteger(query, QStringLiteral("RootGroup"), 0);
  bindInteger(query, QStringLiteral("ParentID"), data->GetId().toInt());
  bindInteger(query, QStringLiteral("InstitutionID"), MainDM->InstitutionId);
  addGroupRows(GlobalSettingsTree, node, query);
}

void TMainForm::LoadGroupUsers(TTreeNode *node)
{
  const IDataNode *data = QuarnellTreeUtil::DataNodeOf(node);
  if (!data || data->GetTypeKey() != NodeKey::GroupRecord)
    return;
  TOracleQuery query;
  prepare(query,
          QStringLiteral("select users.user_id, trim(prefix || ' ' || first_name  || ' ' || last_name) as "
                         "full_name, Login_location from USERS,  Location where PRIMARY_GROUP = :ParentID "
                         "and Active = :Active and  Location.Location_id = Users.login_location and  "
                         "LOCATION.INSTITUTION_ID = :InstitutionID order by FULL_NAME"));
  bindInteger(query, QStringLiteral("ParentID"), data->GetId().toInt());
  bindInteger(query, QStringLiteral("Active"), 1);
  bindInteger(query, QStringLiteral("InstitutionID"), MainDM->InstitutionId);
  for (query.Execute(); !query.Eof(); query.Next()) {
    const int userId = query.FieldAsInteger(QStringLiteral("USER_ID"));
    addRecordNode(GlobalSettingsTree, node, QString::number(userId), NodeKey::UserRecord,
                  query.FieldAsString(QStringLiteral("FULL_NAME")), userId == 0 ? 4 : 1);
  }
}

void TMainForm::LoadGroupBranch(TTreeNode *node)
{
  if (typeKeyOf(node) != NodeKey::GroupRecord)
    return;
  LoadSubGroups(node);
  for (TTreeNode *child = node->getFirstChild(); child; child = child->getNextSibling())
    LoadGroupBranch(child);
  LoadGroupUsers(node);
}

void TMainForm::LoadLibraryNodes()
{
  MainDM->LoadLibraries(MainDM->InstitutionId);
  MainDM->LoadLocations(MainDM->InstitutionId);
  TTreeNode *root = GlobalSettingsTree->GetFirstNode();
  if (!root)
    return;
  TTreeNode *target = nullptr;
  for (TTreeNode *child = root->getFirstChild(); child && !target; child = child->getNextSibling()) {
    const IDataNode *data = QuarnellTreeUtil::DataNodeOf(child);
    if (data && data->GetId() == NodeKey::GlobalLocationNames)
      target = child;
  }
  if (!target)
    return;
  GlobalSettingsTree->DeleteChildren(target);

  // The sub-locations of each block, in the order of the location list.
  QHash<int, std::vector<const TLocationRecord *>> subLocations;
  for (const TLocationRecord &location : MainDM->Locations)
    if (location.LocationId % locationBlock != 0)
      subLocations[location.LocationId / locationBlock].push_back(&location);

  for (const TLocationRecord &library : MainDM->Libraries) {
    IDataNodePtr data = TDataNodeFactory::CreateEmptyDataNode();
    data->SetId(QString::number(library.LocationId));
    data->SetTypeKey(NodeKey::GlobalLocationNames);
    data->SetParentId(NodeKey::GlobalLocationNames);
    TTreeNode *libraryNode =
        GlobalSettingsTree->AddChild(target, library.Name, QuarnellTreeUtil::NewQuarnellDataNode(data));
    libraryNode->SetImageIndex(noImage);
    libraryNode->SetSelectedIndex(noImage);
    const auto found = subLocations.constFind(library.LocationId / locationBlock);
    if (found == subLocations.cend())
      continue;
    for (const TLocationRecord *location : *found)
      addRecordNode(GlobalSettingsTree, libraryNode, QString::number(location->LocationId),
                    NodeKey::SubLocationRecord, location->Name, noImage);
  }
  markLoaded(target);
}

// Loads under the selected node, whichever node it is given.
void TMainForm::LoadStatusNodes(TTreeNode * /*node*/)
{
  TTreeNode *selected = GlobalSettingsTree->Selected();
  const IDataNode *data = QuarnellTreeUtil::DataNodeOf(selected);
  if (!data || data->GetId() != NodeKey::GlobalStatusDisplays)
    return;
  GlobalSettingsTree->DeleteChildren(selected);
  ui::CursorScope wait(crSQLWait);
  TOracleQuery query;
  prepare(query, QStringLiteral("select Item_Status_Id, Name from item_status  where Institution_id = "
                                ":InstitutionID order by Name"));
  bindInteger(query, QStringLiteral("InstitutionID"), MainDM->InstitutionId);
  for (query.Execute(); !query.Eof(); query.Next())
    addRecordNode(GlobalSettingsTree, selected, query.FieldAsString(QStringLiteral("ITEM_STATUS_ID")),
                  NodeKey::GlobalStatusDisplays, query.FieldAsString(QStringLiteral("NAME")), noImage);
  markLoaded(selected);
}

void TMainForm::LoadIssnCenterNodes(TTreeNode *node)
{
  const QString key = typeKeyOf(node);
  GlobalSettingsTree->DeleteChildren(node);
  MainDM->LoadIssnCenters();
  for (const TISSNCenterRecord &center : MainDM->IssnCenters) {
    TTreeNode *child = addRecordNode(GlobalSettingsTree, node, QString::number(center.IssnCenterId), key,
                                     center.IssnCenterName, noImage);
    child->SetStateIndex(noImage);
  }
  markLoaded(node);
}

namespace {

// One record node per row (CATEGORY_ID, NAME) of the current institution's categories.
// One record node per row of the query: its id column and NAME.
void loadCategoryNodes(TTreeView *tree, TTreeNode *node, const QString &key, const QString &sql,
                       const QString &idColumn = QStringLiteral("CATEGORY_ID"))
{
  tree->DeleteChildren(node);
  TOracleQuery query;
  prepare(query, sql);
  bindInteger(query, QStringLiteral("InstitutionID"), MainDM->InstitutionId);
  for (query.Execute(); !query.Eof(); query.Next())
    addRecordNode(tree, node, query.FieldAsString(idColumn), key, query.FieldAsString(QStringLiteral("NAME")),
                  noImage);
  markLoaded(node);
}

} // namespace

void TMainForm::LoadClosedDateCategoryChildren(TTreeNode *node, const QString &key)
{
  loadCategoryNodes(
      CirculationTree, node, key,
      QStringLiteral("select CATEGORY_ID, NAME from CLOSED_DATE_CATEGORY where  INSTITUTION_ID = "
                     ":InstitutionID order by NAME"));
}

void TMainForm::LoadLibraryHoursCategoryChildren(TTreeNode *node, const QString &key)
{
  loadCategoryNodes(
      CirculationTree, node, key,
      QStringLiteral("select CATEGORY_ID, NAME from LIBRARY_HOURS_CATEGORY where  INSTITUTION_ID = "
                     ":InstitutionID order by NAME"));
}

void TMainForm::LoadCalendarChildren(TTreeNode *node, const QString &key)
{
  loadCategoryNodes(CirculationTree, node, key,
                    QStringLiteral("select CALENDAR_ID, NAME from CALENDAR where  INSTITUTION_ID = "
                                   ":InstitutionID order by NAME"),
                    QStringLiteral("CALENDAR_ID"));
}

void TMainForm::LoadInstitutionChildren(TTreeNode *node, const QString &key)
{
  CirculationTree->DeleteChildren(node);
  MainDM->LoadInstitutions();
  // Institutions under a patron-type chain are listed only when they have patron types.
  const bool withPatronTypes = key == NodeKey::CircAlertsBlocksInstitution;
  for (const MainDataModule::TInstitutionRecord &institution : MainDM->Institutions) {
    const int count = withPatronTypes ? MainDM->CountPatronTypes(institution.InstitutionId) : 0;
    if (withPatronTypes && count == 0)
      continue;
    TTreeNode *child = addRecordNode(CirculationTree, node, QString::number(institution.InstitutionId), key,
                                     institution.InstitutionName, noImage);
    child->SetHasChildren(count > 0);
    if (key == NodeKey::CircItemClassGroupInstitution)
      LoadItemClassGroupChildren(child, institution.InstitutionId);
    else if (key == NodeKey::CircRequestGroupInstitution)
      LoadRequestGroupChildren(child, institution.InstitutionId);
  }
  markLoaded(node);
}

void TMainForm::LoadRequestGroupChildren(TTreeNode *node, int institutionId)
{
  CirculationTree->DeleteChildren(node);
  const IListPtr groups = TRequestGroupManagerFactory::CreateManager()->GetRequestGroups(institutionId);
  for (const IRequestGroup &group : TypedItems<IRequestGroup>(groups))
    addRecordNode(CirculationTree, node, QString::number(group.GetId()), NodeKey::CircRequestGroupRecord,
                  group.GetName(), noImage);
}

void TMainForm::LoadItemClassGroupChildren(TTreeNode *node, int institutionId)
{
  CirculationTree->DeleteChildren(node);
  std::vector<TItemClassGroupName> groups;
  TItemClassGroupManager().GetGroupNames(groups, institutionId);
  for (const TItemClassGroupName &group : groups)
    addRecordNode(CirculationTree, node, QString::number(group.GroupId), NodeKey::CircItemClassGroupRecord,
                  group.Name, noImage);
}

void TMainForm::LoadPatronTypeChildren(TTreeNode *node, const QString &key, bool markChildren)
{
  CirculationTree->DeleteChildren(node);
  MainDM->LoadPatronTypes();
  const int institutionId = idOf(node).toInt();
  for (const TPatronTypeRecord &patronType : MainDM->PatronTypes) {
    if (patronType.InstitutionId != institutionId)
      continue;
    TTreeNode *child = addRecordNode(
        CirculationTree, node, patronType.PatronTypeId, key,
        patronType.Name + QStringLiteral(" (") + patronType.PatronTypeId + QStringLiteral(")"), noImage);
    child->SetHasChildren(markChildren);
  }
}
