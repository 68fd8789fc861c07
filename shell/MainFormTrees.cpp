// The module trees' events and the loaders of their record nodes.
#include "acquisitions/POEnrichedTypeManager.h"
#include "calendar/LibraryDefinedDate.h"
#include "cataloging/CollectionCodeGroupManager.h"
#include "circulation/ItemClassGroup.h"
#include "core/DataNode.h"
#include "core/MainDataModule.h"
#include "core/MainWindowServices.h"
#include "core/NodeKeys.h"
#include "foundation/StdTypedList.h"
#include "global/LocationManager.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "platform/ui/Application.h"
#include "shell/MainForm.h"

#include <QSet>
#include <algorithm>
#include <optional>

namespace {

// Given to addRecordNode as the image for nodes that show no picture. Group and user nodes pass
// real indexes instead.
constexpr int noImage = -1;
// Locations are numbered in blocks: a library's id is a multiple of this, its sub-locations
// share its block.
constexpr int locationBlock = 10000;

// Wraps a fresh data node that holds just an id and a type key. The click handlers read these two
// values back through idOf and typeKeyOf to decide what to load below the node.
std::any recordData(const QString &id, const QString &typeKey)
{
  IDataNodePtr data = TDataNodeFactory::CreateEmptyDataNode();
  data->SetId(id);
  data->SetTypeKey(typeKey);
  return QuarnellTreeUtil::NewQuarnellDataNode(data);
}

// The image serves both the normal and the selected state, so a node's picture does not change
// when it is selected. The new node is returned so that callers can set its expand button.
TTreeNode *addRecordNode(TTreeView *tree, TTreeNode *parent, const QString &id, const QString &typeKey,
                         const QString &caption, int image)
{
  TTreeNode *node = tree->AddChild(parent, caption, recordData(id, typeKey));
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

// A fixed branch of the tree has its type key as its id; a record has its own id there. Several
// branches share their type key with their records: the location names branch and a library with
// id 10000 below it both have the key GlobalLocationNames, and only this comparison tells them
// apart.
bool isStatic(const IDataNode *data)
{
  return data && data->GetId() == data->GetTypeKey();
}

// A node without data yields an empty text, which toInt turns into 0, so callers that need a
// number get 0 rather than an error.
QString idOf(const TTreeNode *node)
{
  const IDataNode *data = QuarnellTreeUtil::DataNodeOf(node);
  return data ? data->GetId() : QString();
}

// The decimal text of a number as QString::number writes it, right-justified with zeros to the
// width given, made without the locale's machinery: thousands of ids and keys are written at a
// click.
QString decimalText(int value, int width = 0)
{
  // The digits backwards from the end, the sign, then the zeros that fill the width.
  char16_t buffer[32];
  // The text is built from the end of the buffer towards its start, because the division yields
  // the last digit first. An int needs at most 11 characters, so 32 leave room for padding.
  char16_t *const end = std::end(buffer);
  char16_t *first = end;
  // The negation is done in unsigned arithmetic because the smallest int, -2147483648, has no
  // positive counterpart as an int. Here it becomes 2147483648 without overflow.
  unsigned magnitude = value < 0 ? 0u - unsigned(value) : unsigned(value);
  // The test stands at the end so that 0 still writes one digit; a loop tested at the top would
  // give an empty text.
  do {
    *--first = char16_t(u'0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0)
    *--first = u'-';
  // The width is capped at the buffer's size, so a larger one cannot move the pointer before the
  // buffer's start. With width 5, 42 becomes "00042"; a text already longer than the width is left
  // whole.
  while (end - first < std::min<int>(width, std::size(buffer)))
    *--first = u'0';
  // The text gets its length without being filled first, so its contents are undefined until the
  // copy below has written each character.
  QString text(end - first, Qt::Uninitialized);
  std::copy(first, end, reinterpret_cast<char16_t *>(text.data()));
  return text;
}

// The number an id's text is, as QString::toInt reads it; a text of digits is read in place.
std::optional<int> idNumber(const QString &id)
{
  // Nine digits give at most 999999999, which fits an int, so the loop needs no overflow check.
  // Longer texts go to toInt, which reports a number out of range as a failure.
  if (!id.isEmpty() && id.size() <= 9) {
    int value = 0;
    qsizetype i = 0;
    for (; i < id.size() && id[i] >= QLatin1Char('0') && id[i] <= QLatin1Char('9'); ++i)
      value = value * 10 + (id[i].unicode() - '0');
    // Reached with i at the end only if every character was a digit: "20000" returns 20000 here. A
    // sign, a blank or a letter stops the loop early, the partial value is dropped and toInt reads
    // the whole text again.
    if (i == id.size())
      return value;
  }
  bool number = false;
  // An empty text also ends up here and fails, so the caller gets no value instead of a 0 that
  // could be taken for a real id.
  const int value = id.toInt(&number);
  return number ? std::optional<int>(value) : std::nullopt;
}

// A node without data gives an empty key. The Circulation and ASR click handlers test for that and
// leave before they touch the node.
QString typeKeyOf(const TTreeNode *node)
{
  const IDataNode *data = QuarnellTreeUtil::DataNodeOf(node);
  return data ? data->GetTypeKey() : QString();
}

// The statement is added to the query's SQL lines, so this expects a query that holds no text yet.
// Callers bind the variables afterwards and then execute.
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
  // The rows are hung in the order of the statement. Existing children are not removed, so callers
  // must start from a node without group nodes or the groups would appear twice.
  for (query.Execute(); !query.Eof(); query.Next()) {
    const int groupId = query.FieldAsInteger(QStringLiteral("GROUP_ID"));
    addRecordNode(tree, node, QString::number(groupId), NodeKey::GroupRecord,
                  query.FieldAsString(QStringLiteral("GROUP_NAME")), groupId == 0 ? 2 : 0);
  }
}

// The library-defined date categories of the library the node stands for.
void loadLibraryDateCategories(TTreeView *tree, TTreeNode *node)
{
  // The node's id is the library's number. A node without data asks for the categories of library
  // 0.
  const IDataNode *data = QuarnellTreeUtil::DataNodeOf(node);
  tree->DeleteChildren(node);
  const IListPtr categories =
      TLibraryDateCategoryManagerFactory::CreateManager()->GetCategories(data ? data->GetId().toInt() : 0);
  for (const ILibraryDateCategory &category : TypedItems<ILibraryDateCategory>(categories))
    addRecordNode(tree, node, QString::number(category.GetId()), NodeKey::CircLibraryDateCategory,
                  category.GetName(), noImage);
  markLoaded(node);
}

// A library with sub-locations whose nodes are not read yet: it shows an expand button and no
// children.
bool subLocationsUnread(const TTreeNode *node)
{
  // The branch above the libraries has the same type key, so isStatic has to rule it out.
  // LoadSubLocationNodes clears the expand button after reading, so a library for which no rows
  // came back does not count as unread and is not queried again at the next click.
  const IDataNode *data = QuarnellTreeUtil::DataNodeOf(node);
  return data && !isStatic(data) && data->GetTypeKey() == NodeKey::GlobalLocationNames && node->HasChildren() &&
         node->Count() == 0;
}

} // namespace

// Can be called before the data module exists; the order then falls back to the upper-cased name.
// The character mapper is passed as a plain pointer and stays owned by the form.
TTreeSortSettings TMainForm::TreeSortSettings() const
{
  return {FCharMapper.get(), MainDM ? MainDM->LocationOrderBy : QStringLiteral("UPPER(NAME)")};
}

// A change in the number of nodes shows that the handler loaded something, and the selected node's
// children are then sorted. A loader that has already put its nodes in order names its node in
// FOrderedByLoader, which skips the sort. The field is cleared first so that a mark left by an
// earlier click cannot suppress this one's sort.
void TMainForm::TreeViewClick(TTreeView *tree)
{
  const int countBefore = tree->Count();
  FOrderedByLoader = nullptr;
  runClickHandler(tree);
  if (tree->Count() != countBefore && tree->Selected() && tree->Selected() != FOrderedByLoader)
    QuarnellTreeUtil::SortChildren(tree, tree->Selected(), TreeSortSettings());
}

void TMainForm::runClickHandler(TTreeView *tree)
{
  // A click handler may expand the node it loads; that expansion must not click again.
  FTreesInClick.insert(tree);
  // The destructor takes the tree out of the set on every way out, including an exception from a
  // loader. If the tree stayed in the set, TreeExpanding would no longer load anything for it.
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
  else if (tree == ASRTree)
    AsrTreeClick();
  else if (tree == AcquisitionsTree)
    AcquisitionsTreeClick();
  // Runs after the handler, which may just have set up the tree's popup for the selected node.
  editEntriesFollowPopup(tree);
}

// The tree's parent widget is its page, so a tree on a page that is not shown leaves the Edit
// entries alone. The data module must exist before the Edit menu's handler is run.
void TMainForm::editEntriesFollowPopup(TTreeView *tree)
{
  // The Global Settings popup sets the entries as it is configured; the other trees' popups leave
  // them to the Edit menu, whose keys (Ctrl+A, Ctrl+D, Ctrl+M) work only while they are enabled.
  if (tree != GlobalSettingsTree && tree->parentWidget() == PageControl->currentWidget() && MainDM)
    Edit1Click();
}

void TMainForm::TreeViewKeyUp(TTreeView *tree, int key)
{
  // The Acquisitions and ASR trees load nothing on the arrow keys.
  if ((key != Qt::Key_Up && key != Qt::Key_Down) || tree == AcquisitionsTree || tree == ASRTree)
    return;
  // Calls the handler directly and not through TreeViewClick, so the count check and the sort that
  // follow a mouse click do not take place here.
  runClickHandler(tree);
}

void TMainForm::TreeExpanding(TTreeView *tree, TTreeNode *node, bool &allow)
{
  // The click handlers work on the selected node, so the node being expanded must be selected
  // before TreeViewClick runs. If the tree is already inside a click, the expansion comes from the
  // handler itself and the node is selected without a second load.
  tree->SetSelected(node);
  if (!FTreesInClick.contains(tree))
    TreeViewClick(tree);
  // The expansion is allowed even if nothing was loaded.
  allow = true;
}

void TMainForm::TreeCollapsing(TTreeView *tree, TTreeNode *node, bool &allow)
{
  // Moves the selection to the node being collapsed, so it does not stay on a child that is about
  // to be hidden.
  tree->SetSelected(node);
  allow = true;
}

void TMainForm::TreeSelectionMoved(TTreeView *tree)
{
  // Only the tree of the page shown: the Edit entries are that page's.
  if (tree->parentWidget() != PageControl->currentWidget() || !MainDM)
    return;
  // Moving the selection sets up the popups but loads no nodes; loading is left to clicks,
  // expansions and the arrow keys. A Global Settings node without data matches none of these
  // cases, and editEntriesFollowPopup ignores that tree too.
  if (tree == GlobalSettingsTree && QuarnellTreeUtil::DataNodeOf(tree->Selected())) {
    GlobalSettingsPopupMenuConfigure();
    // A popup that offers nothing for the node gives way to "What's This?".
    if (TPopupMenu *popup = GlobalSettingsTree->PopupMenu(); popup && !popup->AutoPopup())
      GlobalSettingsTree->SetPopupMenu(WhatsThisPopupMenu);
  } else if (tree == OPACTree) {
    ConfigureOpacPopup();
  } else if (tree == CirculationTree) {
    ConfigureCirculationPopup();
  }
  editEntriesFollowPopup(tree);
}

// The tests below are independent ifs, not a chain; each one checks the key, or the id as well, so
// that a click on a record does not load the branch's list under it. Except for the centers, a
// list is read only while its node has no children.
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
  // Tests the type key alone, while the location names below also need isStatic, since the
  // libraries share that branch's key.
  if (data->GetTypeKey() == NodeKey::GlobalUserProfiles && node->Count() == 0)
    LoadUserProfiles(node);
  if (isStatic(data) && data->GetId() == NodeKey::GlobalLocationNames && node->Count() == 0)
    LoadLibraryNodes();
  // For the branch itself this is false even right after LoadLibraryNodes, as static nodes are
  // excluded. It applies to a library whose expand button promises sub-locations that have not
  // been read.
  if (subLocationsUnread(node))
    LoadSubLocationNodes(node);
  // Status records have the branch's type key, so a click on one of them gets here as well.
  // LoadStatusNodes checks the id and returns without loading for a record.
  if (data->GetTypeKey() == NodeKey::GlobalStatusDisplays && node->Count() == 0) {
    LoadStatusNodes(node);
    node->Expand(true);
  }
  // The centers are read again at every click on the collapsed node.
  if (isStatic(data) && !node->Expanded() && data->GetId() == NodeKey::GlobalISSNCenters)
    LoadIssnCenterNodes(node);
}

// The popup is set for any selected node; the views are read only when the static branch is
// selected and empty. RefreshOpacViews may still decline, because it reads only while the views
// are marked stale.
void TMainForm::OpacTreeClick()
{
  ConfigureOpacPopup();
  TTreeNode *node = OPACTree->Selected();
  const IDataNode *data = QuarnellTreeUtil::DataNodeOf(node);
  if (data && isStatic(data) && data->GetId() == NodeKey::OPACClientViews && node->Count() == 0)
    RefreshOpacViews(data->GetId());
}

void TMainForm::ConfigureOpacPopup()
{
  OPACTree->SetPopupMenu(OPACPopupMenu);
  OPACPopupMenu->SetAutoPopup(true);
  // All three items start disabled and the cases below enable what fits, so nothing is left over
  // from the node selected before.
  for (QAction *item : {OPACAddPopupItem, OPACDeletePopupItem, OPACModifyPopupItem})
    item->setEnabled(false);
  TTreeNode *node = OPACTree->Selected();
  const IDataNode *data = QuarnellTreeUtil::DataNodeOf(node);
  // This test must come before the one on the type key: the branch has the same key as its views
  // and would otherwise also be offered Delete and Modify.
  if (data && isStatic(data) && data->GetId() == NodeKey::OPACClientViews) {
    OPACAddPopupItem->setEnabled(true);
    return;
  }
  if (data && data->GetTypeKey() == NodeKey::OPACClientViews) {
    for (QAction *item : {OPACAddPopupItem, OPACDeletePopupItem, OPACModifyPopupItem})
      item->setEnabled(true);
    ui::SetHelpContext(OPACTree, IMainWindowServices::ClientViewHelpContext(data->GetId().toInt()));
    return;
  }
  // Any other node, and no node at all, gets the "What's This?" popup in place of the tree's own.
  OPACTree->SetPopupMenu(WhatsThisPopupMenu);
  WhatsThisPopupMenu->SetAutoPopup(true);
}

// Reads the views only while they are marked stale and the session is connected. The early returns
// leave the mark set, so a later call tries again. The view id does not limit what is loaded; it
// decides whether the branch's expansion is restored at the end.
void TMainForm::RefreshOpacViews(const QString &viewId)
{
  if (!OpacViewsStale || !MainDM || !MainDM->MainSession->Connected())
    return;
  TTreeNode *root = OPACTree->GetFirstNode();
  if (!root)
    return;
  // Both the id and the key must match, which finds the static branch among the root's children.
  // If there is none, the root's first child takes the views.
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
  // Has to be noted before the children are deleted, because a node that loses its children may
  // not keep its expanded state.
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
      // Checked before the type filter below, so a web catalogue view counts as listed although it
      // gets no node. Once true, the value stays true for the remaining rows.
      viewListed = viewListed || id == viewId;
      // Types from 30001 on are the web catalogue's views.
      if (query.FieldAsInteger(QStringLiteral("TYPE")) < 30001)
        addRecordNode(OPACTree, target, id, NodeKey::OPACClientViews,
                      query.FieldAsString(QStringLiteral("NAME")), noImage);
    }
  }
  markLoaded(target);
  // Cleared after the rows have been read, so an exception from the query leaves the views stale
  // and the next call reads them again.
  OpacViewsStale = false;
  if (viewListed)
    target->Expand(wasExpanded);
}

void TMainForm::CatalogingTreeClick()
{
  // Starts from the "What's This?" popup for whichever node is selected; the collection code
  // branch and its records replace it further down.
  CatalogingTree->SetPopupMenu(WhatsThisPopupMenu);
  WhatsThisPopupMenu->SetAutoPopup(true);
  TTreeNode *node = CatalogingTree->Selected();
  const IDataNode *data = QuarnellTreeUtil::DataNodeOf(node);
  if (!data)
    return;
  const QString key = data->GetTypeKey();
  if (isStatic(data) && !node->Expanded() &&
      (key == NodeKey::CatItemCallNumberIncrement || key == NodeKey::CatHoldingsCallNumberIncrement)) {
    // Read again at every click on the collapsed node (expanding it clicks it too). Libraries read
    // as the node shows them keep their nodes: thousands made and sorted again would show the same.
    const TLocationRows libraries = readLocations(node, true, lkLibraries);
    // If the nodes already match the rows just read, they are kept with their order and sort keys.
    // Otherwise the whole list is rebuilt, including the last node with id 0, which showsLibraries
    // expects to find.
    if (!showsLibraries(node, libraries, key)) {
      hangLocationChildren(node, key, libraries, false);
      // "ALL LOCATIONS" stays after the libraries: a later re-sort keeps the order given here.
      QuarnellTreeUtil::SortChildren(CatalogingTree, node, TreeSortSettings());
      addRecordNode(CatalogingTree, node, QStringLiteral("0"), key, QStringLiteral("ALL LOCATIONS"), noImage);
      // The position, padded to five digits, becomes the sort key. Compared as text, "2" would
      // come after "10", but "00002" comes before "00010". Being last, "ALL LOCATIONS" gets the
      // highest key and stays at the end.
      for (int i = 0; i < node->Count(); ++i)
        if (IDataNode *child = QuarnellTreeUtil::DataNodeOf(node->Item(i)))
          child->SetSortKey(decimalText(i, 5));
    }
    // Set whether the nodes were rebuilt or kept, so TreeViewClick does not sort the list again
    // after this handler has ordered it.
    FOrderedByLoader = node;
  }
  // The branch and its group records share this popup. Its three items are disabled here, so
  // whatever an earlier selection enabled does not carry over.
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
  // Only the static branch loads, and only while it is empty, so a click on a type record has no
  // effect here.
  TTreeNode *node = AcquisitionsTree->Selected();
  const IDataNode *data = QuarnellTreeUtil::DataNodeOf(node);
  if (data && isStatic(data) && data->GetId() == NodeKey::AcqEnrichedDataFields && node->Count() == 0)
    LoadEnrichedTypeNodes(node, NodeKey::AcqEnrichedTypeRecord);
}

// The rows are read before hangLocationChildren is entered and deletes the old children, so if the
// read throws, the node keeps what it showed.
void TMainForm::LoadLocationChildren(TTreeNode *node, const QString &key, bool useCurrentInstitution,
                                     bool markChildren, TLocationKind kind)
{
  hangLocationChildren(node, key, readLocations(node, useCurrentInstitution, kind), markChildren);
}

// The institution is either the current one or the one whose number is the node's id. Pass false
// only for an institution node: on a library or patron type node the id would be taken for an
// institution's number.
TLocationRows TMainForm::readLocations(const TTreeNode *node, bool useCurrentInstitution, TLocationKind kind)
{
  const ILocationManagerPtr manager = TLocationManagerFactory::CreateManager();
  const int institutionId = useCurrentInstitution ? MainDM->InstitutionId : idOf(node).toInt();
  switch (kind) {
  case lkClosedStacks:
    return manager->GetClosedStackLocationRows(institutionId);
  case lkReadingRooms:
    return manager->GetReadingRoomLocationRows(institutionId);
  // Libraries are the ordinary case and fall through to the main locations after the switch.
  case lkLibraries:
    break;
  }
  return manager->GetMainLocationRows(institutionId);
}

void TMainForm::hangLocationChildren(TTreeNode *node, const QString &key, const TLocationRows &locations,
                                     bool markChildren)
{
  TTreeView *tree = node->TreeView();
  tree->DeleteChildren(node);
  // A closed stack gets an expand button even when the caller passes false for markChildren,
  // because the ASR tree loads institutions below it on a click.
  const bool closedStackKey = key == NodeKey::AsrRouteClosedStackRecord;
  const bool dateLibraryKey = key == NodeKey::CircLibraryDateLibrary;
  // Which libraries have date categories is read once for all of them.
  QSet<int> withDateCategories;
  // One set answers for every library in the loop. The libraries that are not in it get no expand
  // button, whatever markChildren says.
  if (dateLibraryKey)
    withDateCategories = TLibraryDateCategoryManagerFactory::CreateManager()->LocationsWithCategories();
  // The children are made apart and go into the tree at once: thousands of libraries added one by
  // one take long.
  QList<TTreeNode *> children;
  children.reserve(qsizetype(locations.size()));
  // Until AddChildren is called the new nodes belong to no tree, so nothing else would delete them
  // if making a later one threw. The handler frees those made so far and passes the exception on.
  try {
    for (const TLocationRow &location : locations) {
      const IDataNodePtr data =
          TDataNodeFactory::CreateDataNode(decimalText(location.Id), key, key, 0, QString(), false, 0, QString());
      TTreeNode *child =
          TTreeNode::NewNode(nullptr, location.Name, QuarnellTreeUtil::NewQuarnellDataNode(data));
      children.append(child);
      if (dateLibraryKey)
        child->SetHasChildren(withDateCategories.contains(location.Id));
      else if (markChildren || closedStackKey)
        child->SetHasChildren(true);
    }
  } catch (...) {
    qDeleteAll(children);
    throw;
  }
  // From here on the nodes are the tree's, which is why this call stands outside the block that
  // deletes them.
  tree->AddChildren(node, children);
  markLoaded(node);
}

// Tells whether the node's children are exactly the given libraries, by id and name, with "ALL
// LOCATIONS" last. The first pass compares position by position and needs no extra storage if the
// orders agree; at the first difference it starts collecting pairs, which are then sorted and
// compared by id.
bool TMainForm::showsLibraries(const TTreeNode *node, const TLocationRows &libraries,
                               const QString &key) const
{
  // The libraries' nodes, then "ALL LOCATIONS".
  const int count = node->Count();
  // Three libraries need four children, the last with id 0. This check also keeps every index into
  // the libraries below within range, and an empty node fails it because at least one child is
  // required.
  if (count != int(libraries.size()) + 1 || idOf(node->Item(count - 1)) != QStringLiteral("0"))
    return false;
  // The nodes are in the tree's order, the libraries in the statement's: where the two agree
  // (the tree sorts the names as the statement does) they match in turn, else by id.
  std::vector<std::pair<int, const TTreeNode *>> shown;
  bool inTurn = true;
  for (int i = 0; i + 1 < count; ++i) {
    const TTreeNode *child = node->Item(i);
    const IDataNode *data = QuarnellTreeUtil::DataNodeOf(child);
    const std::optional<int> id = data ? idNumber(data->GetId()) : std::nullopt;
    // A child with an id that is not a number, with another key or with children of its own is not
    // a plain library node, so the list has to be rebuilt.
    if (!id || data->GetTypeKey() != key || child->Count() > 0)
      return false;
    if (inTurn && *id == libraries[size_t(i)].Id && child->Text() == libraries[size_t(i)].Name)
      continue;
    // Say the rows are A, B, C and the tree shows A, C, B. At the second node the orders part: A
    // is added from the rows already matched, then C and B follow from the tree, each with its own
    // id.
    if (inTurn) {
      // The first node out of turn: those before it matched theirs.
      inTurn = false;
      shown.reserve(size_t(count - 1));
      for (int before = 0; before < i; ++before)
        shown.emplace_back(libraries[size_t(before)].Id, node->Item(before));
    }
    shown.emplace_back(*id, child);
  }
  if (inTurn)
    return true;
  // Pointers are sorted instead of the rows, so no names are copied and the caller's list keeps
  // its order.
  std::vector<const TLocationRow *> read;
  read.reserve(libraries.size());
  for (const TLocationRow &library : libraries)
    read.push_back(&library);
  std::sort(shown.begin(), shown.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
  std::sort(read.begin(), read.end(), [](const auto *a, const auto *b) { return a->Id < b->Id; });
  // Both lists have the same length, since the count was checked at the start and each child was
  // either matched or collected. After sorting, the same ids must stand at the same positions, and
  // a library that was renamed, added or removed shows up as a difference.
  for (size_t i = 0; i < shown.size(); ++i)
    if (shown[i].first != read[i]->Id || shown[i].second->Text() != read[i]->Name)
      return false;
  return true;
}

void TMainForm::LoadCollectionCodeGroupNodes(TTreeNode *node, const QString &key)
{
  // An empty key means that the groups take the type key of the node they are hung under.
  const QString typeKey = key.isEmpty() ? typeKeyOf(node) : key;
  CatalogingTree->DeleteChildren(node);
  const IListPtr groups = TCollectionCodeGroupManagerFactory::CreateManager()->GetGroups();
  for (const ICollectionCodeGroup &group : TypedItems<ICollectionCodeGroup>(groups))
    addRecordNode(CatalogingTree, node, QString::number(group.GetId()), typeKey, group.GetName(), noImage);
  markLoaded(node);
}

void TMainForm::LoadEnrichedTypeNodes(TTreeNode *node, const QString &key)
{
  // As with the collection code groups, an empty key falls back to the node's own. The manager is
  // created for the user who is signed in to the data module.
  const QString typeKey = key.isEmpty() ? typeKeyOf(node) : key;
  AcquisitionsTree->DeleteChildren(node);
  const IListPtr types = TPOEnrichedTypeManagerFactory::CreateManager(MainDM->UserId)->GetTypes();
  for (const IPOEnrichedType &type : TypedItems<IPOEnrichedType>(types))
    addRecordNode(AcquisitionsTree, node, QString::number(type.GetId()), typeKey, type.GetDescription(),
                  noImage);
  markLoaded(node);
}

// The children are loaded first, so the popup is configured with the node's list already in place.
// The two steps are separate because TreeSelectionMoved needs the popup without the loading.
void TMainForm::CirculationTreeClick()
{
  loadCirculationChildren();
  ConfigureCirculationPopup();
}

void TMainForm::loadCirculationChildren()
{
  TTreeNode *node = CirculationTree->Selected();
  const QString key = typeKeyOf(node);
  if (key.isEmpty())
    return;
  // Whether the institution has closed dates, library hours or calendars is asked again at
  // every click.
  if (key == NodeKey::CircInstitutionSpecificParameters) {
    // Only the expand buttons of the nodes below are refreshed; their lists are read when they are
    // clicked themselves.
    MarkCategoryNodes(node->getFirstChild());
    return;
  }
  // A loaded node is not read again. One that turned out empty is asked again at the next click.
  if (node->Count() > 0)
    return;
  // The clicked node's key picks both the loader and the key of the children, and that key leads
  // to the next level. For example, CircLocationPatronItem goes to libraries, then institutions,
  // patron types and item classes. The record keys at the ends have no case here, so a click on
  // them loads nothing.
  if (key == NodeKey::CircLocationItem)
    LoadLocationChildren(node, NodeKey::CircLocationItemLibrary, true, true, lkLibraries);
  else if (key == NodeKey::CircLocationItemLibrary)
    LoadItemClassChildren(node, NodeKey::CircLocationItemRecord, true);
  else if (key == NodeKey::CircLibraryDefinedDates)
    LoadLocationChildren(node, NodeKey::CircLibraryDateLibrary, true, true, lkLibraries);
  else if (key == NodeKey::CircLibraryDateLibrary)
    loadLibraryDateCategories(CirculationTree, node);
  else if (key == NodeKey::CircPatronTypeInstitution)
    LoadPatronTypeChildren(node, NodeKey::CircPatronTypeRecord, false);
  else if (key == NodeKey::CircClosedDates)
    LoadClosedDateCategoryChildren(node, NodeKey::ClosedDateCategoryRecord);
  else if (key == NodeKey::CircLibraryHours)
    LoadLibraryHoursCategoryChildren(node, NodeKey::LibraryHoursCategoryRecord);
  else if (key == NodeKey::CircLibraryCalendars)
    LoadCalendarChildren(node, NodeKey::CircCalendarRecord);
  else if (key == NodeKey::CircLocationPatron)
    LoadLocationChildren(node, NodeKey::CircLocationPatronLibrary, true, true, lkLibraries);
  else if (key == NodeKey::CircLocationPatronItem)
    LoadLocationChildren(node, NodeKey::CircLocationPatronItemLibrary, true, true, lkLibraries);
  else if (key == NodeKey::CircLocationPatronLibrary)
    LoadInstitutionChildren(node, NodeKey::CircLocationPatronInstitution);
  else if (key == NodeKey::CircLocationPatronInstitution)
    LoadPatronTypeChildren(node, NodeKey::CircLocationPatronRecord, false);
  else if (key == NodeKey::CircLocationPatronItemLibrary)
    LoadInstitutionChildren(node, NodeKey::CircLocationPatronItemInstitution);
  else if (key == NodeKey::CircLocationPatronItemInstitution)
    LoadPatronTypeChildren(node, NodeKey::CircLocationPatronItemPatronType, true);
  else if (key == NodeKey::CircLocationPatronItemPatronType)
    LoadItemClassChildren(node, NodeKey::CircLocationPatronItemRecord, true);
  else if (key == NodeKey::CircAlertsBlocks)
    LoadInstitutionChildren(node, NodeKey::CircAlertsBlocksInstitution);
  else if (key == NodeKey::CircAlertsBlocksInstitution)
    LoadPatronTypeChildren(node, NodeKey::CircAlertsBlocksRecord, false);
  else if (key == NodeKey::CircPatronTypes)
    LoadInstitutionChildren(node, NodeKey::CircPatronTypeInstitution);
  else if (key == NodeKey::CircPatronTypeValues)
    LoadInstitutionChildren(node, NodeKey::CircPatronTypeValuesInstitution);
  else if (key == NodeKey::CircPatronTypeValuesInstitution)
    LoadPatronTypeChildren(node, NodeKey::CircPatronTypeValuesRecord, false);
  else if (key == NodeKey::CircItemClassDefinitions)
    LoadInstitutionChildren(node, NodeKey::CircItemClassInstitution);
  else if (key == NodeKey::CircItemClassGroups)
    LoadInstitutionChildren(node, NodeKey::CircItemClassGroupInstitution);
  else if (key == NodeKey::CircRequestGroups)
    LoadInstitutionChildren(node, NodeKey::CircRequestGroupInstitution);
}

// The ASR tree keeps its popup whatever is clicked.
void TMainForm::AsrTreeClick()
{
  TTreeNode *node = ASRTree->Selected();
  const QString key = typeKeyOf(node);
  // Covers a missing selection too, as long as the key is tested first: the node is not touched
  // when the key is empty.
  if (key.isEmpty() || node->Count() > 0)
    return;
  // Works like the Circulation chain, with each child key leading to the next case. The longest
  // path has six levels: institution, reading room, patron institution, patron type, item
  // institution and item class. The location loads here pass false, because each of them starts
  // from an institution node whose id is the institution to read.
  if (key == NodeKey::ASRLocationPatronItem)
    LoadInstitutionChildren(node, NodeKey::AsrLocationPatronItemInstitution);
  else if (key == NodeKey::AsrLocationPatronItemInstitution)
    LoadLocationChildren(node, NodeKey::AsrLocationPatronItemReadingRoom, false, true, lkReadingRooms);
  else if (key == NodeKey::AsrLocationPatronItemReadingRoom)
    LoadInstitutionChildren(node, NodeKey::AsrLocationPatronItemPatronInstitution);
  else if (key == NodeKey::AsrLocationPatronItemPatronInstitution)
    LoadPatronTypeChildren(node, NodeKey::AsrLocationPatronItemPatronType, true);
  else if (key == NodeKey::AsrLocationPatronItemPatronType)
    LoadInstitutionChildren(node, NodeKey::AsrLocationPatronItemItemInstitution);
  else if (key == NodeKey::AsrLocationPatronItemItemInstitution)
    LoadItemClassChildren(node, NodeKey::AsrItemClassRecord, false);
  else if (key == NodeKey::ASRLocationPatron)
    LoadInstitutionChildren(node, NodeKey::AsrLocationPatronInstitution);
  else if (key == NodeKey::AsrLocationPatronInstitution)
    LoadLocationChildren(node, NodeKey::AsrLocationPatronReadingRoom, false, true, lkReadingRooms);
  else if (key == NodeKey::AsrLocationPatronReadingRoom)
    LoadInstitutionChildren(node, NodeKey::AsrLocationPatronPatronInstitution);
  else if (key == NodeKey::AsrLocationPatronPatronInstitution)
    LoadPatronTypeChildren(node, NodeKey::AsrPatronTypeRecord, false);
  else if (key == NodeKey::ASRReadingRoomSeats)
    LoadInstitutionChildren(node, NodeKey::AsrReadingRoomSeatsInstitution);
  else if (key == NodeKey::AsrReadingRoomSeatsInstitution)
    LoadLocationChildren(node, NodeKey::AsrReadingRoomSeatsRecord, false, false, lkReadingRooms);
  else if (key == NodeKey::ASRRouteConfiguration)
    LoadInstitutionChildren(node, NodeKey::AsrRouteInstitution);
  else if (key == NodeKey::AsrRouteInstitution)
    LoadLocationChildren(node, NodeKey::AsrRouteClosedStackRecord, false, false, lkClosedStacks);
  else if (key == NodeKey::AsrRouteClosedStackRecord)
    LoadInstitutionChildren(node, NodeKey::AsrRouteReadingRoomInstitution);
  else if (key == NodeKey::AsrRouteReadingRoomInstitution)
    LoadLocationChildren(node, NodeKey::AsrRouteReadingRoomRecord, false, false, lkReadingRooms);
}

// Lists the groups of level 0 and then fills the branch of the first of them. Nothing is deleted
// beforehand; the caller checks that the node is empty.
void TMainForm::LoadUserProfiles(TTreeNode *node)
{
  LoadRootGroups(node);
  if (node->Count() > 0)
    LoadGroupBranch(node->getFirstChild());
  markLoaded(node);
}

// The top of the group tree: the groups of level 0 in the current institution, ordered by name.
// Their members are added by LoadGroupBranch.
void TMainForm::LoadRootGroups(TTreeNode *node)
{
  TOracleQuery query;
  prepare(query,
          QStringLiteral("select GROUP_ID, GROUP_NAME from GROUPS where  GROUP_LEVEL = 0 and institution_id "
                         "= :InstitutionID order by GROUP_NAME"));
  bindInteger(query, QStringLiteral("InstitutionID"), MainDM->InstitutionId);
  addGroupRows(GlobalSettingsTree, node, query);
}

// The condition on the level keeps groups of level 0 out of the result. Without it, a top group
// that named itself as its primary group would be hung under itself, and LoadGroupBranch would go
// down into it without end.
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

// Lists the active users whose primary group this is. The institution is taken from the login
// location, so a user whose login location belongs to another institution, or has no row in
// LOCATION, is not shown.
void TMainForm::LoadGroupUsers(TTreeNode *node)
{
  const IDataNode *data = QuarnellTreeUtil::DataNodeOf(node);
  if (!data || data->GetTypeKey() != NodeKey::GroupRecord)
    return;
  // Oracle joins a null as an empty text, so a user without a prefix would get a name with a
  // leading blank; trim removes it, and the sort by FULL_NAME then uses the trimmed name.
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
    // User 0 has an image of its own, as group 0 does in addGroupRows.
    const int userId = query.FieldAsInteger(QStringLiteral("USER_ID"));
    addRecordNode(GlobalSettingsTree, node, QString::number(userId), NodeKey::UserRecord,
                  query.FieldAsString(QStringLiteral("FULL_NAME")), userId == 0 ? 4 : 1);
  }
}

// Fills one group depth first: its subgroups, then everything below each of them, then its own
// users. The users come last so that they stand below the subgroups and the loop does not walk
// over them. The recursion ends at groups that have no subgroups.
void TMainForm::LoadGroupBranch(TTreeNode *node)
{
  if (typeKeyOf(node) != NodeKey::GroupRecord)
    return;
  LoadSubGroups(node);
  for (TTreeNode *child = node->getFirstChild(); child; child = child->getNextSibling())
    LoadGroupBranch(child);
  LoadGroupUsers(node);
}

// Fills the location names branch with the current institution's libraries. It finds the branch
// itself, below the root, and marks it as ordered so that TreeViewClick leaves the sorted list
// alone.
void TMainForm::LoadLibraryNodes()
{
  MainDM->LoadLibraries(MainDM->InstitutionId);
  TTreeNode *root = GlobalSettingsTree->GetFirstNode();
  if (!root)
    return;
  // The search goes by id, and the libraries cannot be mistaken for the branch because their ids
  // are numbers and they hang one level deeper.
  TTreeNode *target = nullptr;
  for (TTreeNode *child = root->getFirstChild(); child && !target; child = child->getNextSibling()) {
    const IDataNode *data = QuarnellTreeUtil::DataNodeOf(child);
    if (data && data->GetId() == NodeKey::GlobalLocationNames)
      target = child;
  }
  if (!target)
    return;
  GlobalSettingsTree->DeleteChildren(target);

  // The blocks that hold sub-locations: a library's own are read when it is expanded (thousands of
  // locations take long to read, sort and show), and until then its expand button says whether it
  // has any.
  QSet<int> withSubLocations;
  {
    ui::CursorScope wait(crSQLWait);
    TOracleQuery query;
    // The ids alone, told apart here: the engine computing each id's block takes several times
    // longer than reading it.
    prepare(query, QStringLiteral("select LOCATION_ID from LOCATION where INSTITUTION_ID = :InstitutionID"));
    bindInteger(query, QStringLiteral("InstitutionID"), MainDM->InstitutionId);
    // The remainder tells a sub-location from a library: 30012 leaves 12, so library 30000 is
    // noted as having sub-locations, while 30000 itself leaves 0 and is passed over. Many ids of
    // one block add a single entry to the set.
    for (query.Execute(); !query.Eof(); query.Next())
      if (const int id = query.FieldAsInteger(0); id % locationBlock != 0)
        withSubLocations.insert(id - id % locationBlock);
  }

  // The libraries go into the tree at once.
  QList<TTreeNode *> libraryNodes;
  libraryNodes.reserve(int(MainDM->Libraries.size()));
  for (const TLocationRecord &library : MainDM->Libraries) {
    // A library gets the branch's own type key, so its number as id is what makes isStatic false
    // for it. subLocationsUnread relies on this.
    IDataNodePtr data = TDataNodeFactory::CreateEmptyDataNode();
    data->SetId(QString::number(library.LocationId));
    data->SetTypeKey(NodeKey::GlobalLocationNames);
    data->SetParentId(NodeKey::GlobalLocationNames);
    TTreeNode *libraryNode =
        TTreeNode::NewNode(nullptr, library.Name, QuarnellTreeUtil::NewQuarnellDataNode(data));
    // The button without children is the state that subLocationsUnread looks for: the first click
    // on or expansion of the library then loads its sub-locations.
    libraryNode->SetHasChildren(withSubLocations.contains(library.LocationId));
    libraryNodes.append(libraryNode);
  }
  // In the tree's order before they join it: the view's own sort of thousands takes long.
  QuarnellTreeUtil::SortNodes(libraryNodes, TreeSortSettings());
  GlobalSettingsTree->AddChildren(target, libraryNodes);
  markLoaded(target);
  // Checking their order again would map thousands of captions a second time.
  FOrderedByLoader = target;
}

// Expects a library node without children, which subLocationsUnread has made sure of; nothing is
// deleted here, so a second call would add the same sub-locations again.
void TMainForm::LoadSubLocationNodes(TTreeNode *library)
{
  const int libraryId = idOf(library).toInt();
  QList<TTreeNode *> nodes;
  {
    ui::CursorScope wait(crSQLWait);
    TOracleQuery query;
    // The ids strictly between this library and the next belong to its block: for library 30000
    // these are 30001 to 39999. The order is joined on as text because an SQL bind variable can
    // carry a value but not a sort expression.
    prepare(query, QStringLiteral("select LOCATION_ID, NAME from LOCATION where INSTITUTION_ID = :InstitutionID "
                                  "and LOCATION_ID > :LibraryID and LOCATION_ID < :NextLibraryID order by ") +
                       MainDM->LocationOrderBy);
    bindInteger(query, QStringLiteral("InstitutionID"), MainDM->InstitutionId);
    bindInteger(query, QStringLiteral("LibraryID"), libraryId);
    bindInteger(query, QStringLiteral("NextLibraryID"), libraryId + locationBlock);
    for (query.Execute(); !query.Eof(); query.Next())
      nodes.append(TTreeNode::NewNode(nullptr, query.FieldAsString(QStringLiteral("NAME")),
                                      recordData(query.FieldAsString(QStringLiteral("LOCATION_ID")),
                                                 NodeKey::SubLocationRecord)));
  }
  // The nodes were made outside the tree and join it in one step, in the order in which the rows
  // came.
  GlobalSettingsTree->AddChildren(library, nodes);
  // Read: from now on the expand button follows the sub-locations shown (the last one deleted
  // takes it away).
  library->SetHasChildren(false);
  // They stay in the order of the location list.
  FOrderedByLoader = library;
}

// Loads under the selected node, whichever node it is given.
void TMainForm::LoadStatusNodes(TTreeNode * /*node*/)
{
  TTreeNode *selected = GlobalSettingsTree->Selected();
  const IDataNode *data = QuarnellTreeUtil::DataNodeOf(selected);
  // The status records have the same type key as the branch, so the id is compared: this lets the
  // branch through and stops a click on a record from deleting or loading anything.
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
  // The centers are given the type key of the branch. Their ids differ from it, so isStatic keeps
  // a click on a center from loading the list again below it.
  const QString key = typeKeyOf(node);
  GlobalSettingsTree->DeleteChildren(node);
  MainDM->LoadIssnCenters();
  for (const TISSNCenterRecord &center : MainDM->IssnCenters) {
    TTreeNode *child = addRecordNode(GlobalSettingsTree, node, QString::number(center.IssnCenterId), key,
                                     center.IssnCenterName, noImage);
    // The state index is a separate setting from the two that addRecordNode fills in, so it is
    // cleared here as well.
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
  // The statement passed in must use the variable :InstitutionID and return NAME and the id column
  // named by the caller. The old children go first, so a repeated load does not double them.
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

// Relies on the default id column, CATEGORY_ID, as the library hours do.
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

// The calendar table has an id column of its own, so its name is passed along in place of the
// default.
void TMainForm::LoadCalendarChildren(TTreeNode *node, const QString &key)
{
  loadCategoryNodes(CirculationTree, node, key,
                    QStringLiteral("select CALENDAR_ID, NAME from CALENDAR where  INSTITUTION_ID = "
                                   ":InstitutionID order by NAME"),
                    QStringLiteral("CALENDAR_ID"));
}

// Sets the expand button of the closed dates, library hours and calendars nodes among the
// siblings, starting at the given one; the other siblings stay as they are. It counts and loads
// nothing, and a null first node means there is nothing to do.
void TMainForm::MarkCategoryNodes(TTreeNode *first)
{
  for (TTreeNode *node = first; node; node = node->getNextSibling()) {
    const QString key = typeKeyOf(node);
    if (key == NodeKey::CircClosedDates)
      node->SetHasChildren(MainDM->CountClosedDateCategories(MainDM->InstitutionId) > 0);
    else if (key == NodeKey::CircLibraryHours)
      node->SetHasChildren(MainDM->CountLibraryHoursCategories(MainDM->InstitutionId) > 0);
    else if (key == NodeKey::CircLibraryCalendars)
      node->SetHasChildren(MainDM->CountCalendars(MainDM->InstitutionId) > 0);
  }
}

// The key of the children decides what is counted for each institution, and the count decides two
// things: whether the institution is listed at all and whether it gets an expand button. A new
// institution key must be added to one of the lists or cases below, or its count stays 0 and no
// institution appears.
void TMainForm::LoadInstitutionChildren(TTreeNode *node, const QString &key)
{
  TTreeView *tree = node->TreeView();
  tree->DeleteChildren(node);
  MainDM->LoadInstitutions();
  static const QStringList byReadingRooms = {
      NodeKey::AsrLocationPatronItemInstitution, NodeKey::AsrLocationPatronInstitution,
      NodeKey::AsrReadingRoomSeatsInstitution, NodeKey::AsrRouteReadingRoomInstitution};
  static const QStringList byPatronTypes = {NodeKey::AsrLocationPatronItemPatronInstitution,
                                            NodeKey::AsrLocationPatronPatronInstitution,
                                            NodeKey::CircLocationPatronItemInstitution,
                                            NodeKey::CircLocationPatronInstitution,
                                            NodeKey::CircPatronTypeInstitution,
                                            NodeKey::CircAlertsBlocksInstitution,
                                            NodeKey::CircPatronTypeValuesInstitution};
  // These list every institution, whatever it holds.
  static const QStringList listAll = {NodeKey::CircItemClassInstitution,
                                      NodeKey::CircItemClassGroupInstitution,
                                      NodeKey::CircRequestGroupInstitution};
  for (const MainDataModule::TInstitutionRecord &institution : MainDM->Institutions) {
    const int id = institution.InstitutionId;
    int count = 0;
    // Counts what the next level would show. An institution with three patron types is listed
    // under a patron type key with a button; one with none is left out, so the user does not open
    // an empty branch.
    if (byReadingRooms.contains(key))
      count = MainDM->CountReadingRoomLibraries(id);
    else if (key == NodeKey::AsrRouteInstitution)
      count = MainDM->CountClosedStackLibraries(id);
    else if (byPatronTypes.contains(key))
      count = MainDM->CountPatronTypes(id);
    else if (key == NodeKey::AsrLocationPatronItemItemInstitution)
      count = MainDM->CountItemClasses(id);
    // Keys in listAll are not counted and always arrive here with 0, so they need this exception
    // to be listed.
    if (count == 0 && !listAll.contains(key))
      continue;
    TTreeNode *child =
        addRecordNode(tree, node, QString::number(id), key, institution.InstitutionName, noImage);
    // For the listAll keys this switches the button off. Item class groups and request groups get
    // their children directly below, not on a later click, and the item class institutions stay
    // leaves.
    child->SetHasChildren(count > 0);
    if (key == NodeKey::CircItemClassGroupInstitution)
      LoadItemClassGroupChildren(child, id);
    else if (key == NodeKey::CircRequestGroupInstitution)
      LoadRequestGroupChildren(child, id);
  }
  markLoaded(node);
}

// The institution comes as a parameter, and LoadInstitutionChildren calls this as soon as it has
// made the institution's node.
void TMainForm::LoadRequestGroupChildren(TTreeNode *node, int institutionId)
{
  TTreeView *tree = node->TreeView();
  tree->DeleteChildren(node);
  TOracleQuery query;
  prepare(query, QStringLiteral("select Group_Id, Name from request_group where  INSTITUTION_ID = : "
                                "InstitutionID order by name"));
  bindInteger(query, QStringLiteral("InstitutionID"), institutionId);
  for (query.Execute(); !query.Eof(); query.Next())
    addRecordNode(tree, node, query.FieldAsString(QStringLiteral("GROUP_ID")),
                  NodeKey::CircRequestGroupRecord, query.FieldAsString(QStringLiteral("NAME")), noImage);
}

// The manager fills the local list with the institution's group names, and the nodes keep the
// order of that list.
void TMainForm::LoadItemClassGroupChildren(TTreeNode *node, int institutionId)
{
  TTreeView *tree = node->TreeView();
  tree->DeleteChildren(node);
  std::vector<TItemClassGroupName> groups;
  TItemClassGroupManager().GetGroupNames(groups, institutionId);
  for (const TItemClassGroupName &group : groups)
    addRecordNode(tree, node, QString::number(group.GroupId), NodeKey::CircItemClassGroupRecord, group.Name,
                  noImage);
}

// Expects an institution node, since its id selects the patron types. markChildren is true where
// another level follows, as with the item classes below a patron type, and false where the patron
// types are the last level.
void TMainForm::LoadPatronTypeChildren(TTreeNode *node, const QString &key, bool markChildren)
{
  TTreeView *tree = node->TreeView();
  tree->DeleteChildren(node);
  MainDM->LoadPatronTypes();
  const int institutionId = idOf(node).toInt();
  // The data module holds the patron types of more than one institution, so the others are skipped
  // here. The id is repeated in the caption: a type named Staff with id 12 is shown as "Staff
  // (12)".
  for (const TPatronTypeRecord &patronType : MainDM->PatronTypes) {
    if (patronType.InstitutionId != institutionId)
      continue;
    TTreeNode *child = addRecordNode(
        tree, node, patronType.PatronTypeId, key,
        patronType.Name + QStringLiteral(" (") + patronType.PatronTypeId + QStringLiteral(")"), noImage);
    child->SetHasChildren(markChildren);
  }
  markLoaded(node);
}

// Pass true if the node is not an institution, such as a library or a patron type, since its id
// would otherwise be read as an institution's number. The ASR tree passes false because it loads
// the item classes from an item institution node. The children get no expand button of their own
// here.
void TMainForm::LoadItemClassChildren(TTreeNode *node, const QString &key, bool useCurrentInstitution)
{
  TTreeView *tree = node->TreeView();
  tree->DeleteChildren(node);
  MainDM->LoadItemClasses(useCurrentInstitution ? MainDM->InstitutionId : idOf(node).toInt());
  for (const TItemClassRecord &itemClass : MainDM->ItemClasses)
    addRecordNode(tree, node, QString::number(itemClass.ItemClassId), key, itemClass.Name, noImage);
  markLoaded(node);
}
