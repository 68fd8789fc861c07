/*
 * Shows and edits the permission values of one group or one user on a set of tabbed pages. A load
 * reads the database into FSearches, FPermissions and FStates, builds model pages from them and
 * copies those into the tree widgets, where a node's image index is its current value. Clicks and
 * the All buttons change images only; WriteValues turns the images back into values through
 * collectValues and hands them to TPermissionWriter, so a load has to come first. Record states
 * are edited directly in FStates, which the grid reads on demand. Tag permissions take their own
 * path: a list given to SetTagPermissions, edited in place and saved as copies.
 */
#include "users/PermissionPages.h"

#include "components/ColumnGrid.h"
#include "components/DruxCurrencyEdit.h"
#include "components/EditLinks.h"
#include "components/GridCells.h"
#include "core/ColumnWidths.h"
#include "core/DialogFactory.h"
#include "core/ImageModule.h"
#include "core/MainWindowServices.h"
#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"
#include "foundation/StdTypedList.h"
#include "platform/oracle/Session.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/SideTabs.h"
#include "platform/ui/VirtualTree.h"
#include "users/PermissionModel.h"

#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QDir>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The visual permission pages by subsystem code; 9 is the operational page.
constexpr int GeneralPage = 0;
// These are SUBSYSTEM codes and not tab positions: Acquisitions is code 1 but tab 0, and General
// is code 0 but tab 4. treeOfSubsystem translates a code into its tree.
constexpr int AcquisitionsPage = 1;
constexpr int CatalogingPage = 2;
constexpr int CirculationPage = 3;
constexpr int OpacPage = 4;
constexpr int QuarnellPage = 6;
constexpr int ReportsPage = 7;

// The OPAC page holds searches beside visual permissions, and both are known by a plain integer.
// The kind keeps search 12 apart from permission 12 when a node is matched with its entry.
constexpr int SearchKind = 1;

// Columns of the tag tree; the user flavour has the inherit column "I" first.
enum TTagColumn { TagColumn, RecordTypeColumn, AddColumn, EditColumn, DeleteColumn };

const QString TagsNotSavedText = QStringLiteral(
    "Sorry, the cataloging tag permissions could not be saved to the database. Please verify that "
    "the list has no duplicate tag specifiers and that at least one of the disallow options has "
    "been set for each permission.");

// A search's text: the name of its index number for the types 3, 5 and 6 when it has one.
QString searchText(const TOracleQuery &query)
{
  // A name found by index number wins over SEARCH_NAME only for these three types. The single
  // space that stands for "no name" lets the code fall through to SEARCH_NAME.
  const int type = query.FieldAsInteger(QStringLiteral("SEARCH_TYPE"));
  if (type == 3 || type == 5 || type == 6) {
    QString name;
    IMainWindowServices::IndexNumberName(query.FieldAsInteger(QStringLiteral("USE_ATTRIBUTE")), name);
    if (name != QLatin1String(" "))
      return name;
  }
  return query.FieldAsString(QStringLiteral("SEARCH_NAME"));
}

// The member groups as the group-value queries place them between their parentheses. No group
// gives NULL, which matches no row: every group value is then 0.
QString groupIdText(const QList<int> &groups)
{
  // The ids become part of the statement text because one bind variable holds one value and not a
  // list. Groups 3 and 7 give "3, 7".
  QStringList ids;
  for (int id : groups)
    ids << QString::number(id);
  return ids.isEmpty() ? QStringLiteral("NULL") : ids.join(QStringLiteral(", "));
}

TNodeData nodeDataOf(const TTreeNode *node)
{
  // The pointer form of any_cast gives null instead of throwing when the node holds something
  // else. The caller then gets default data: id 0, empty name, kind 0.
  const auto *data = std::any_cast<TNodeData>(&node->Data());
  return data ? *data : TNodeData{};
}

// Every node of the tree in display order; a tree not made yet has none.
template <class F> void forEachNode(TTreeView *tree, F &&f)
{
  // The step to the next node is taken after f has run, so f may change a node's image but must
  // not delete the node.
  for (TTreeNode *node = tree ? tree->GetFirstNode() : nullptr; node; node = node->GetNext())
    f(node);
}

} // namespace

TPermissionTree::TPermissionTree(QWidget *parent) : TTreeView(parent)
{
  setHeaderHidden(true);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  if (QuarnellImageModule)
    SetImages(QuarnellImageModule->PermissionsImageList);
}

// Answers where the style draws the node's image, in the coordinates of the viewport, so that a
// click can be tested against it. A heading (image below 0) gives an empty rectangle, which
// contains no point, so headings can't be toggled with the mouse.
QRect TPermissionTree::ImageRect(TTreeNode *node) const
{
  if (!node || node->ImageIndex() < 0)
    return {};
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  option.rect = visualItemRect(node);
  // The style reserves room for an icon and a text only when these flags say they are there.
  // Without them the decoration's rectangle would not match the one that is painted.
  option.features |= QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::HasDisplay;
  option.icon = node->icon(0);
  option.text = node->text(0);
  return style()->subElementRect(QStyle::SE_ItemViewItemDecoration, &option, this);
}

// A left click on the image toggles the node, while a click on the text only selects it. The base
// class gets the event in both cases, so selecting and expanding go on as usual, after the toggle
// has run.
void TPermissionTree::mousePressEvent(QMouseEvent *event)
{
  auto *node = static_cast<TTreeNode *>(itemAt(event->position().toPoint()));
  if (event->button() == Qt::LeftButton && node && OnToggle &&
      ImageRect(node).contains(event->position().toPoint()))
    ui::RunHandler([&] { OnToggle(node); });
  TTreeView::mousePressEvent(event);
}

void TPermissionTree::keyPressEvent(QKeyEvent *event)
{
  // Space is used up here and not passed on, so the view does not also apply its own selection
  // handling for that key. On a heading the key is consumed too, but ToggleNode then leaves the
  // node as it is.
  if (event->key() == Qt::Key_Space && Selected() && OnToggle) {
    ui::RunHandler([&] { OnToggle(Selected()); });
    event->accept();
    return;
  }
  TTreeView::keyPressEvent(event);
}

// Builds all that does not depend on loaded data: the tabs, the buttons, the state grid and the
// tag tree. The permission trees are missing until makeTrees runs, so code reached before that
// must cope with null tree members.
TPermissionPagesFrame::TPermissionPagesFrame(TPermissionPagesKind kind, QWidget *parent)
    : QWidget(parent), FKind(kind)
{
  const bool user = kind == TPermissionPagesKind::User;
  // Ten pages: their tabs stand on the left, where every caption shows whole.
  PermisisonsPageControl = ui::Named(new ui::TSideTabs(this), "PermisisonsPageControl", 187);
  // The permission trees are made when first needed (makeTrees); their pages hold a layout till then.
  auto treePage = [&](const QString &caption) {
    auto *page = new QWidget(PermisisonsPageControl);
    (new QVBoxLayout(page))->setContentsMargins(0, 0, 0, 0);
    PermisisonsPageControl->addTab(page, caption);
  };
  // The order of the pages from here on fixes their tab indexes, which makeTrees uses as plain
  // numbers: Acquisitions 0, Cataloging 1, tags 2, Circulation 3, General 4, OPAC 5, Quarnell 6,
  // Reports 7, Operational Security 8, states 9. A page added in between shifts those after it,
  // and makeTrees must follow.
  treePage(QStringLiteral("Acquisitions"));
  treePage(QStringLiteral("Cataloging"));
  {
    auto *page = new QWidget(PermisisonsPageControl);
    // The tree is a direct child of its page. pageChanged relies on that when it compares the page
    // shown with the tree's parent widget.
    TagPermissionsTree = ui::Named(new TVirtualStringTree(page), "TagPermissionsTree", 1779);
    AddTagButton = ui::Named(new TButton(QStringLiteral("Add"), page), "AddTagButton", 1779);
    DeleteTagButton = ui::Named(new TButton(QStringLiteral("Delete"), page), "DeleteTagButton", 1779);
    AddTagButton->SetOnClick([this] { AddTagPermission(); });
    DeleteTagButton->SetOnClick([this] { DeleteTagPermissions(); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(AddTagButton);
    buttons->addWidget(DeleteTagButton);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(TagPermissionsTree);
    layout->addLayout(buttons);
    PermisisonsPageControl->addTab(page, QStringLiteral("Cataloging Tag Permissions"));
  }
  treePage(QStringLiteral("Circulation"));
  treePage(QStringLiteral("General"));
  treePage(QStringLiteral("OPAC"));
  treePage(QStringLiteral("Quarnell"));
  treePage(QStringLiteral("Reports"));
  treePage(QStringLiteral("Operational Security"));
  {
    auto *page = new QWidget(PermisisonsPageControl);
    StateGrid = ui::Named(new TSelvarGrid(page), "StateGrid", 1606);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(StateGrid);
    PermisisonsPageControl->addTab(page, QStringLiteral("State Permissions"));
  }

  DisableAllBtn = ui::Named(new TButton(QStringLiteral("Disable All"), this), "DisableAllBtn", 188);
  EnableAllBtn = ui::Named(new TButton(QStringLiteral("Enable All"), this), "EnableAllBtn", 189);
  // The Inherit All, Help and Print buttons exist for a user only. In a group's frame their
  // pointers stay null, hence the tests before each use.
  InheritAllBtn =
      user ? ui::Named(new TButton(QStringLiteral("Inherit All"), this), "InheritAllBtn", 1653) : nullptr;
  HelpButton = user ? ui::Named(new TButton(QStringLiteral("Help"), this), "HelpButton", 1805) : nullptr;
  PrintPermissionsButton =
      user ? ui::Named(new TButton(QStringLiteral("Print"), this), "PrintPermissionsButton", 1804) : nullptr;
  DisableAllBtn->SetOnClick([this] { DisableAll(); });
  EnableAllBtn->SetOnClick([this] { EnableAll(); });
  if (InheritAllBtn)
    InheritAllBtn->SetOnClick([this] { InheritAll(); });
  // The help file is looked for in the directory of the running program, not in the current
  // directory.
  if (HelpButton)
    HelpButton->SetOnClick([] {
      ui::Interact().ShowHelp(
          {QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("PERMISSIONS.HLP")),
           ui::HelpContents, 0, QString()});
    });
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(DisableAllBtn);
  buttons->addWidget(EnableAllBtn);
  if (InheritAllBtn)
    buttons->addWidget(InheritAllBtn);
  buttons->addStretch();
  if (PrintPermissionsButton)
    buttons->addWidget(PrintPermissionsButton);
  if (HelpButton)
    buttons->addWidget(HelpButton);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(PermisisonsPageControl);
  layout->addLayout(buttons);

  // The state grid: name, permission and, for a user, whether he inherits.
  FNameCell = new TMaskCell(this);
  FNameCell->SetDataType(edString);
  FNameCell->SetCanModify(false);
  FPermissionCell = new TComboCell(this);
  // The position in the list is the value code: None 0, View 1, Edit 2. "Inherit" at position 3 is
  // not a stored value, and SetStatePermission treats it apart. Changing the order would change
  // what gets written.
  FPermissionCell->SetItems(
      user ? QStringList{QStringLiteral("None"), QStringLiteral("View"), QStringLiteral("Edit"),
                         QStringLiteral("Inherit")}
           : QStringList{QStringLiteral("None"), QStringLiteral("View"), QStringLiteral("Edit")});
  StateGrid->Columns()->BeginUpdate();
  // A new grid comes with columns of its own; the state grid has only those made here.
  StateGrid->Columns()->Clear();
  TSelvarColumn *nameColumn = StateGrid->Columns()->Add();
  nameColumn->SetCaption(QStringLiteral("State Name"));
  nameColumn->SetDefaultCell(FNameCell);
  nameColumn->SetWidth(312);
  TSelvarColumn *permissionColumn = StateGrid->Columns()->Add();
  permissionColumn->SetCaption(QStringLiteral("Permission"));
  permissionColumn->SetDefaultCell(FPermissionCell);
  permissionColumn->SetWidth(167);
  // The Inherit column comes third, as column 2, and a group's grid does not have it. The click
  // handler below knows it by that number.
  if (user) {
    FInheritCell = new TCheckCell(this);
    TSelvarColumn *inheritColumn = StateGrid->Columns()->Add();
    inheritColumn->SetCaption(QStringLiteral("Inherit"));
    inheritColumn->SetDefaultCell(FInheritCell);
    inheritColumn->SetWidth(69);
  }
  StateGrid->Columns()->EndUpdate();
  // Row 0 is the heading, so state number i of FStates stands in row i + 1. The handlers subtract
  // 1 for that reason.
  StateGrid->SetFixedRows(1);
  StateGrid->SetRowLimit(2);
  // The grid keeps no copy of the states; it asks for each cell here. The range test matters also
  // when there are no states, because the row limit stays at 2 and row 1 then has no entry behind
  // it.
  StateGrid->OnGetEditData = [this](QObject *, int col, int row, QVariant &data) {
    const int index = row - 1;
    if (index < 0 || index >= int(FStates.size()))
      return;
    const TStateEntry &state = FStates[size_t(index)];
    if (col == 0)
      data = state.Name;
    else if (col == 1)
      data = state.Value;
    else
      data = state.Inherit;
  };
  // Only the Permission column is written back this way. The Inherit box changes through
  // OnCellClick, and the name cell can't be modified.
  StateGrid->OnSetEditData = [this](QObject *, int col, int row, const QVariant &value) {
    if (col == 1)
      SetStatePermission(row, value.toInt());
  };
  StateGrid->OnCellClick = [this](QObject *, int col, int row) {
    if (col == 2)
      ToggleStateInherit(row);
  };

  setupTagTree();
  // Connected after the tabs have been added, so adding them calls nothing here. Page changes
  // before the trees exist do arrive, and pageChanged ignores them.
  connect(PermisisonsPageControl, &QTabWidget::currentChanged, this,
          [this](int index) { pageChanged(index); });
}

// Makes the eight permission trees once. Both the first show and a load call this, whichever comes
// first; the later call finds the trees and returns.
void TPermissionPagesFrame::makeTrees()
{
  // The Acquisitions tree stands for all eight, since they are made together. Loaded and
  // pageChanged use the same test.
  if (AcquisitionsTree)
    return;
  QList<QWidget *> made;
  // Made after the rest of the dialog, a tree still comes right after its page on the Tab key's
  // way, as when made with it (the page takes the focus only for this move).
  const auto place = [&](QWidget *view, int page) {
    QWidget *host = PermisisonsPageControl->widget(page);
    // The cast holds because treePage gave each of these hosts a QVBoxLayout. The page numbers
    // passed in must therefore be tabs made by treePage, not tab 2 or tab 9.
    static_cast<QVBoxLayout *>(host->layout())->insertWidget(0, view);
    const Qt::FocusPolicy policy = host->focusPolicy();
    host->setFocusPolicy(Qt::TabFocus);
    QWidget::setTabOrder(host, view);
    host->setFocusPolicy(policy);
    made << view;
  };
  // Takes the member by reference and fills it before the tree is placed. All trees share
  // ToggleNode as their handler, which works from the node alone.
  const auto tree = [&](TPermissionTree *&member, const char *name, int help, int page) {
    member = ui::Named(new TPermissionTree(PermisisonsPageControl->widget(page)), name, help);
    member->OnToggle = [this](TTreeNode *node) { ToggleNode(node); };
    place(member, page);
  };
  tree(AcquisitionsTree, "AcquisitionsTree", 1641, 0);
  tree(CatalogingTree, "CatalogingTree", 1642, 1);
  tree(CirculationTree, "CirculationTree", 1643, 3);
  tree(GeneralTree, "GeneralTree", 1644, 4);
  tree(OPACTree, "OPACTree", 1645, 5);
  tree(QuarnellTree, "QuarnellTree", 1646, 6);
  tree(ReportsTree, "ReportsTree", 1647, 7);
  tree(OperationalSecurityTree, "OperationalSecurityTree", 1648, 8);
  FCurrentTree = AcquisitionsTree;
  // The page changes that came before the trees existed were ignored, so the state of the buttons
  // and the current tree are settled now for the tab that is showing.
  pageChanged(PermisisonsPageControl->currentIndex());
  PrepareLateWidgets(made);
  // Made while shown (their page turned to), the trees show at once.
  for (QWidget *view : made)
    if (view->parentWidget()->isVisible())
      view->show();
}

void TPermissionPagesFrame::showEvent(QShowEvent *event)
{
  // The trees are made before the base class handles the event. After a load that ran while the
  // frame was hidden they exist already, and the call does nothing.
  makeTrees();
  QWidget::showEvent(event);
}

TPermissionPagesFrame::~TPermissionPagesFrame() = default;

// The pointers are null until makeTrees has run. clearTrees uses them without a test, so both
// loads call makeTrees before it.
QList<TPermissionTree *> TPermissionPagesFrame::trees() const
{
  return {AcquisitionsTree, CatalogingTree, CirculationTree, GeneralTree,
          OPACTree,         QuarnellTree,   ReportsTree,     OperationalSecurityTree};
}

// Gives null for a code without a page and also while the trees are not made. forEachNode accepts
// null as an empty tree, so collectValues needs no test of its own.
TPermissionTree *TPermissionPagesFrame::treeOfSubsystem(int subsystem) const
{
  switch (subsystem) {
  case GeneralPage:
    return GeneralTree;
  case AcquisitionsPage:
    return AcquisitionsTree;
  case CatalogingPage:
    return CatalogingTree;
  case CirculationPage:
    return CirculationTree;
  case OpacPage:
    return OPACTree;
  case QuarnellPage:
    return QuarnellTree;
  case ReportsPage:
    return ReportsTree;
  case OperationalPermissionSubsystem:
    return OperationalSecurityTree;
  default:
    return nullptr;
  }
}

void TPermissionPagesFrame::pageChanged(int index)
{
  // Trees not made yet: their making takes the page shown then.
  if (!AcquisitionsTree)
    return;
  // An index without a page, such as -1, gives null here; the frame then counts as not being on a
  // tree page and the buttons are disabled.
  QWidget *page = PermisisonsPageControl->widget(index);
  // The buttons work on a tree page only.
  const bool treePage = page && page->findChild<TPermissionTree *>() != nullptr;
  DisableAllBtn->setEnabled(treePage);
  EnableAllBtn->setEnabled(treePage);
  if (InheritAllBtn)
    InheritAllBtn->setEnabled(treePage);
  // On the tag and state pages FCurrentTree keeps its earlier tree. The All buttons that would act
  // on it are disabled there.
  if (treePage)
    FCurrentTree = page->findChild<TPermissionTree *>();
  // An editor still open in the tag tree is ended when its page is left, so it does not stay open
  // behind another page.
  if (TagPermissionsTree->EditedNode() && page != TagPermissionsTree->parentWidget())
    TagPermissionsTree->EndEditNode();
}

void TPermissionPagesFrame::clearTrees()
{
  for (TPermissionTree *tree : trees())
    tree->Clear();
  FCurrentTree = AcquisitionsTree;
}

// A load counts as done when the Acquisitions tree has at least one node. Before the trees exist
// the answer is false.
bool TPermissionPagesFrame::Loaded() const
{
  return AcquisitionsTree && AcquisitionsTree->GetFirstNode() != nullptr;
}

// The two images of an inherited value differ in what the groups give: 3 when they grant (value
// 1), otherwise 2. Both mean the same stored value, 2.
int TPermissionPagesFrame::inheritedImage(int groupValue) const
{
  return groupValue == PermissionUserValue::Granted ? 3 : 2;
}

// A group's node shows the group's own value alone. A user's node needs both values, because an
// inherited one is drawn by what the groups give.
int TPermissionPagesFrame::nodeImage(const TPermissionEntry &entry) const
{
  if (FKind == TPermissionPagesKind::Group)
    return PermissionImageIndex(entry.Configurable, entry.GroupValue);
  return UserPermissionImageIndex(entry.Configurable, entry.UserValue, entry.GroupValue);
}

int TPermissionPagesFrame::searchImage(const TSearchEntry &entry) const
{
  // Searches have no headings, so there is no configurable flag to ask: a group's value 0 or 1 is
  // itself the image, and for a user the flag is passed as true.
  if (FKind == TPermissionPagesKind::Group)
    return entry.GroupValue;
  return UserPermissionImageIndex(true, entry.UserValue, entry.GroupValue);
}

// Both indexes are set together so that a node looks the same whether it is selected or not.
// ToggleNode and collectValues read the image index back as the node's value.
void TPermissionPagesFrame::setImage(TTreeNode *node, int image)
{
  node->SetImageIndex(image);
  node->SetSelectedIndex(image);
}

// Reads the four families for one group, then rebuilds the trees and the state grid. The entries
// of an earlier load are dropped first, together with changes not yet written.
void TPermissionPagesFrame::LoadGroup(TOracleSession *session, int groupId, bool issnVersion)
{
  // Kept beyond the load, because the tag tree asks for the session later through the function
  // given to LimitTreeColumns.
  FSession = session;
  FPermissions.clear();
  FSearches.clear();
  FStates.clear();
  auto query = SessionQuery(session);
  // The outer join (+) keeps a search for which the group has no row, so the page shows the whole
  // catalogue and not only what was set before.
  SetStatement(
      *query,
      QStringLiteral("select S.SEARCH_ID, S.TREE_LEVEL, S.PARENT,  S.SEARCH_NAME, S.USE_ATTRIBUTE, "
                     "S.SEARCH_TYPE, SV.VALUE from SEARCHES S, (select * from GROUP_ALLOWED_SEARCHES "
                     "where  GROUP_ID = :GroupID) SV where S.DISABLED = 0 and S.SEARCH_ID = "
                     "SV.SEARCH_ID (+) and S.USE_ATTRIBUTE <> 8999 order by TREE_LEVEL, SORT_KEY,  "
                     "SEARCH_NAME "),
      {{"GroupID", groupId}});
  for (query->Execute(); !query->Eof(); query->Next()) {
    TSearchEntry entry;
    entry.SearchId = query->FieldAsInteger(QStringLiteral("SEARCH_ID"));
    entry.TreeLevel = query->FieldAsInteger(QStringLiteral("TREE_LEVEL"));
    entry.Parent = query->FieldAsInteger(QStringLiteral("PARENT"));
    entry.GroupValue = query->FieldAsInteger(QStringLiteral("VALUE"));
    // NewValue starts as the loaded value. An entry that gets no node on a page is not touched by
    // collectValues, so it is written back with the value it came with.
    entry.NewValue = entry.GroupValue;
    entry.Name = searchText(*query);
    FSearches.push_back(entry);
  }
  // Ordering by tree_level brings a parent before its children, which the placing needs: a row
  // whose parent is not on the page yet is not shown.
  SetStatement(
      *query,
      QStringLiteral("select PERMISSION.PERMISSION_ID, PERMISSION.SUBSYSTEM,  PERMISSION.PARENT, "
                     "PERMISSION.DESCRIPTION, PERMISSION_VALUES.VALUE,  PERMISSION.CONFIGURABLE, "
                     "PERMISSION.FORM_NAME,  PERMISSION.COMPONENT_NAME from  VISUAL_PERMISSION "
                     "PERMISSION, (select * from GROUP_VISUAL_PERMISSION where  GROUP_ID = :GroupID) "
                     "PERMISSION_VALUES where PERMISSION.PERMISSION_ID =  "
                     "PERMISSION_VALUES.PERMISSION_ID (+) order by tree_level, description "),
      {{"GroupID", groupId}});
  for (query->Execute(); !query->Eof(); query->Next()) {
    TPermissionEntry entry;
    entry.PermissionId = query->FieldAsInteger(QStringLiteral("PERMISSION_ID"));
    entry.Subsystem = query->FieldAsInteger(QStringLiteral("SUBSYSTEM"));
    entry.Parent = query->FieldAsInteger(QStringLiteral("PARENT"));
    entry.Configurable = query->FieldAsInteger(QStringLiteral("CONFIGURABLE")) == 1;
    // A permission that can't be configured counts as 0 for a group, whatever its row holds.
    entry.GroupValue = entry.Configurable ? query->FieldAsInteger(QStringLiteral("VALUE")) : 0;
    entry.NewValue = entry.GroupValue;
    TPermissionStringRetriever::GetPermissionString(query->FieldAsString(QStringLiteral("FORM_NAME")),
                                                    query->FieldAsString(QStringLiteral("COMPONENT_NAME")),
                                                    entry.Text,
                                                    query->FieldAsString(QStringLiteral("DESCRIPTION")));
    FPermissions.push_back(entry);
  }
  SetStatement(*query,
               QStringLiteral("select PERMISSION.PERMISSION_ID,  nvl(PERMISSION_VALUES.VALUE, 0) as VALUE, "
                              "PERMISSION.NAME from  PERMISSION, (select value, permission_id from "
                              "GROUP_PERMISSION where  GROUP_ID = :GroupID) PERMISSION_VALUES where "
                              "PERMISSION.PERMISSION_ID =  PERMISSION_VALUES.PERMISSION_ID (+) order by "
                              "PERMISSION.PERMISSION_ID "),
               {{"GroupID", groupId}});
  for (query->Execute(); !query->Eof(); query->Next()) {
    TPermissionEntry entry;
    // Mind the two names: Name holds the key PERMISSION_ID, which is a string in this family,
    // while the column NAME is the caption and goes into Text. PermissionId is not set for these
    // entries, so they must be matched by Name.
    entry.Name = query->FieldAsString(QStringLiteral("PERMISSION_ID"));
    // The query has no subsystem column. The code set here is what tells the two families apart in
    // FPermissions, in buildTrees, InheritAll, collectValues and WriteValues.
    entry.Subsystem = OperationalPermissionSubsystem;
    entry.GroupValue = query->FieldAsInteger(QStringLiteral("VALUE"));
    entry.NewValue = entry.GroupValue;
    entry.Text = query->FieldAsString(QStringLiteral("NAME"));
    // True for now even for the headings; buildTrees clears the flag once the operational page
    // shows which entries are headings.
    entry.Configurable = true;
    FPermissions.push_back(entry);
  }
  SetStatement(
      *query,
      QStringLiteral("select RECORD_STATE.STATE_ID, RECORD_STATE.NAME,  nvl(STATE_GROUP_PERMISSION.VALUE, "
                     "0) as VALUE from RECORD_STATE,  (select * from STATE_GROUP_PERMISSION where "
                     "GROUP_ID = :GroupID)  STATE_GROUP_PERMISSION where RECORD_STATE.STATE_ID =  "
                     "STATE_GROUP_PERMISSION.STATE_ID (+) order by STATE_ID"),
      {{"GroupID", groupId}});
  // A group has nobody to inherit from, so the flag is false and a state without a row for the
  // group comes as 0, "None".
  for (query->Execute(); !query->Eof(); query->Next())
    FStates.push_back({query->FieldAsInteger(QStringLiteral("STATE_ID")),
                       query->FieldAsInteger(QStringLiteral("VALUE")), false,
                       query->FieldAsString(QStringLiteral("NAME"))});
  // The order matters: clearTrees uses the tree pointers without testing them, buildTrees adds to
  // the trees without emptying them, and fillStateGrid needs FStates complete.
  makeTrees();
  clearTrees();
  buildTrees(issnVersion);
  fillStateGrid();
}

// Works like LoadGroup, but each query brings two values: the user's own, and the highest among
// the member groups. The group value decides how an inherited entry is drawn and does not get
// written.
void TPermissionPagesFrame::LoadUser(TOracleSession *session, int userId, const QList<int> &memberGroups,
                                     bool issnVersion)
{
  FSession = session;
  FPermissions.clear();
  FSearches.clear();
  FStates.clear();
  const QString groups = groupIdText(memberGroups);
  auto query = SessionQuery(session);
  // NVL turns a missing user row into 2 (inherit) and a missing group row into 0. MAX makes one
  // granting group enough: with groups at 0 and 1 and no user row, GROUP_VALUE is 1 and USER_VALUE
  // is 2, which shows as inherited and granted.
  SetStatement(
      *query,
      QStringLiteral(
          "SELECT SEARCHES.SEARCH_ID, SEARCHES.PARENT,  SEARCHES.USE_ATTRIBUTE, SEARCHES.TREE_LEVEL, "
          "SEARCHES.SEARCH_TYPE, SEARCHES.SEARCH_NAME, NVL(GROUP_VALUES.GROUP_VALUE, 0) as GROUP_VALUE,  "
          "NVL(USER_VALUES.VALUE, 2) AS USER_VALUE FROM SEARCHES,  (select * from USER_ALLOWED_SEARCHES  "
          "where USER_ID = :UserID) USER_VALUES,  (SELECT GROUP_ALLOWED_SEARCHES.SEARCH_ID, MAX(value) "
          "as  GROUP_VALUE FROM GROUP_ALLOWED_SEARCHES WHERE group_id IN  ( ") +
          groups +
          QStringLiteral(
              " )  group by  GROUP_ALLOWED_SEARCHES.SEARCH_ID) GROUP_VALUES where  "
              "SEARCHES.USE_ATTRIBUTE <> 8999 and SEARCHES.DISABLED = 0 and SEARCHES.SEARCH_ID = "
              "USER_VALUES.search_ID (+) and  SEARCHES.SEARCH_ID = GROUP_VALUES.search_ID (+) order "
              "by  TREE_LEVEL, SORT_KEY, SEARCH_NAME"),
      {{"UserID", userId}});
  for (query->Execute(); !query->Eof(); query->Next()) {
    TSearchEntry entry;
    entry.SearchId = query->FieldAsInteger(QStringLiteral("SEARCH_ID"));
    entry.TreeLevel = query->FieldAsInteger(QStringLiteral("TREE_LEVEL"));
    entry.Parent = query->FieldAsInteger(QStringLiteral("PARENT"));
    entry.GroupValue = query->FieldAsInteger(QStringLiteral("GROUP_VALUE"));
    entry.UserValue = query->FieldAsInteger(QStringLiteral("USER_VALUE"));
    // For a user without a row this is 2, so saving an unchanged search still writes an inheriting
    // row for him.
    entry.NewValue = entry.UserValue;
    entry.Name = searchText(*query);
    FSearches.push_back(entry);
  }
  // The same two values for the visual permissions. The order by TREE_LEVEL again puts parents
  // before their children.
  SetStatement(
      *query,
      QStringLiteral(
          "SELECT VISUAL_PERMISSION.PERMISSION_ID, VISUAL_PERMISSION.PARENT, VISUAL_PERMISSION.SUBSYSTEM, "
          "VISUAL_PERMISSION.TREE_LEVEL, VISUAL_PERMISSION.DESCRIPTION, VISUAL_PERMISSION.CONFIGURABLE, "
          "VISUAL_PERMISSION.FORM_NAME, VISUAL_PERMISSION.COMPONENT_NAME, NVL(GROUP_VALUES.GROUP_VALUE, "
          "0) as GROUP_VALUE,  NVL(USER_VALUES.VALUE, 2) AS USER_VALUE FROM VISUAL_PERMISSION,  (select "
          "* from USER_VISUAL_PERMISSION  where USER_ID = :UserID) USER_VALUES,  (SELECT "
          "GROUP_VISUAL_PERMISSION.PERMISSION_ID, MAX(value) as  GROUP_VALUE FROM "
          "GROUP_VISUAL_PERMISSION WHERE group_id IN  ( ") +
          groups +
          QStringLiteral(
              " )  group by  GROUP_VISUAL_PERMISSION.PERMISSION_ID) GROUP_VALUES where  "
              "VISUAL_PERMISSION.PERMISSION_ID = USER_VALUES.PERMISSION_ID (+) and  "
              "VISUAL_PERMISSION.PERMISSION_ID = GROUP_VALUES.PERMISSION_ID (+) order by  TREE_LEVEL, "
              "DESCRIPTION "),
      {{"UserID", userId}});
  for (query->Execute(); !query->Eof(); query->Next()) {
    TPermissionEntry entry;
    entry.PermissionId = query->FieldAsInteger(QStringLiteral("PERMISSION_ID"));
    entry.Subsystem = query->FieldAsInteger(QStringLiteral("SUBSYSTEM"));
    entry.Parent = query->FieldAsInteger(QStringLiteral("PARENT"));
    entry.Configurable = query->FieldAsInteger(QStringLiteral("CONFIGURABLE")) == 1;
    // Unlike in LoadGroup, the group value is kept for a permission that can't be configured; such
    // a node is drawn as a heading, so the value does not show.
    entry.GroupValue = query->FieldAsInteger(QStringLiteral("GROUP_VALUE"));
    entry.UserValue = query->FieldAsInteger(QStringLiteral("USER_VALUE"));
    entry.NewValue = entry.UserValue;
    TPermissionStringRetriever::GetPermissionString(query->FieldAsString(QStringLiteral("FORM_NAME")),
                                                    query->FieldAsString(QStringLiteral("COMPONENT_NAME")),
                                                    entry.Text,
                                                    query->FieldAsString(QStringLiteral("DESCRIPTION")));
    FPermissions.push_back(entry);
  }
  SetStatement(
      *query,
      QStringLiteral("  SELECT PERMISSION.PERMISSION_ID,  PERMISSION.NAME, NVL(GROUP_VALUES.GROUP_VALUE, "
                     "0) as GROUP_VALUE,  NVL(USER_VALUES.VALUE, 2) AS USER_VALUE FROM PERMISSION,  "
                     "(select * from USER_PERMISSION  where USER_ID = :UserID) USER_VALUES,  (SELECT "
                     "GROUP_PERMISSION.PERMISSION_ID, MAX(value) as  GROUP_VALUE FROM GROUP_PERMISSION "
                     "WHERE group_id IN  ( ") +
          groups +
          QStringLiteral(" )  group by  GROUP_PERMISSION.PERMISSION_ID) GROUP_VALUES where  "
                         "PERMISSION.PERMISSION_ID = USER_VALUES.PERMISSION_ID (+) and  "
                         "PERMISSION.PERMISSION_ID = GROUP_VALUES.PERMISSION_ID (+) order by  "
                         "PERMISSION.PERMISSION_ID"),
      {{"UserID", userId}});
  for (query->Execute(); !query->Eof(); query->Next()) {
    TPermissionEntry entry;
    // As for a group, the string key goes into Name, and the fixed subsystem code marks the
    // family.
    entry.Name = query->FieldAsString(QStringLiteral("PERMISSION_ID"));
    entry.Subsystem = OperationalPermissionSubsystem;
    entry.GroupValue = query->FieldAsInteger(QStringLiteral("GROUP_VALUE"));
    entry.UserValue = query->FieldAsInteger(QStringLiteral("USER_VALUE"));
    entry.NewValue = entry.UserValue;
    entry.Text = query->FieldAsString(QStringLiteral("NAME"));
    entry.Configurable = true;
    FPermissions.push_back(entry);
  }
  // A state the user inherits shows the highest value of his member groups, 0 ("None") when none
  // of them has a row for it.
  SetStatement(
      *query,
      QStringLiteral("SELECT RECORD_STATE.STATE_ID, RECORD_STATE.NAME, DECODE(USER_STATES.VALUE, null, "
                     "1, 0) as INHERIT, NVL(USER_STATES.VALUE, NVL(GROUP_STATES.GROUP_VALUE, 0)) as "
                     "VALUE FROM RECORD_STATE, (select * from STATE_USER_PERMISSION where USER_ID = "
                     ":UserID) USER_STATES, (SELECT STATE_GROUP_PERMISSION.STATE_ID, MAX(NVL(value, 0)) "
                     "as GROUP_VALUE FROM STATE_GROUP_PERMISSION WHERE group_id IN ( ") +
          groups +
          QStringLiteral(" ) group by STATE_GROUP_PERMISSION.STATE_ID) GROUP_STATES where "
                         "RECORD_STATE.STATE_ID = USER_STATES.STATE_ID (+) and RECORD_STATE.STATE_ID = "
                         "GROUP_STATES.STATE_ID (+) order by RECORD_STATE.STATE_ID"),
      {{"UserID", userId}});
  // INHERIT is 1 when the user has no row or a NULL value. With no own value and groups at 1 and
  // 2, the entry gets Value 2 and Inherit true, so the grid shows "Edit" with the box ticked.
  for (query->Execute(); !query->Eof(); query->Next())
    FStates.push_back({query->FieldAsInteger(QStringLiteral("STATE_ID")),
                       query->FieldAsInteger(QStringLiteral("VALUE")),
                       query->FieldAsInteger(QStringLiteral("INHERIT")) == 1,
                       query->FieldAsString(QStringLiteral("NAME"))});
  // Remembered so that PreparePermissionPages can tell whether the group values on show still
  // belong to the user's groups.
  FLoadedGroups = memberGroups;
  makeTrees();
  clearTrees();
  buildTrees(issnVersion);
  fillStateGrid();
}

// Loads the user's pages when first needed and again when his member groups have changed. True
// means that a load took place, false that the pages on show were kept.
bool TPermissionPagesFrame::PreparePermissionPages(TOracleSession *session, int userId,
                                                   const QList<int> &memberGroups, bool issnVersion)
{
  if (Loaded()) {
    // The lists are compared element by element, so the same groups in another order count as a
    // change and cause a reload.
    if (memberGroups == FLoadedGroups)
      return false;
    MessageDlg(
        QStringLiteral("The list of member groups has changed and the permisisons  will be reconfigured!"),
        mtWarning, mbOK, 0);
  }
  // The wait cursor lasts until the scope object is destroyed on return, also when the load
  // throws.
  ui::CursorScope wait(crHourGlass);
  LoadUser(session, userId, memberGroups, issnVersion);
  return true;
}

// Works in two stages: the entries are first placed in model pages, which settle parents, order
// and headings, and the finished pages are then copied into the tree widgets. The trees must be
// empty at this point, since nodes are only added.
void TPermissionPagesFrame::buildTrees(bool issnVersion)
{
  // The searches first, on the OPAC page.
  std::vector<TSearchRow> searchRows;
  // The index number and the search type are passed as 0, because searchText has already chosen
  // the name when the entry was loaded.
  for (const TSearchEntry &entry : FSearches)
    searchRows.push_back(
        {entry.SearchId, entry.TreeLevel, entry.Parent, entry.Name, 0, 0, searchImage(entry)});
  TVisualPermissionPages pages(
      {GeneralPage, AcquisitionsPage, CatalogingPage, CirculationPage, OpacPage, QuarnellPage, ReportsPage});
  // Their texts are settled at the load: an index number of its own names none of them again.
  AddSearches(*pages.Page(OpacPage), searchRows, [](int) { return QStringLiteral(" "); });
  // The answer of Place is not needed: an entry it does not show has no node and keeps the
  // NewValue set at the load.
  for (const TPermissionEntry &entry : FPermissions)
    if (entry.Subsystem != OperationalPermissionSubsystem)
      pages.Place({entry.PermissionId, entry.Subsystem, entry.Parent, entry.Configurable, entry.Text,
                   nodeImage(entry)});
  // The operational permissions have a page and a builder of their own, since their tree follows
  // from the string keys in order and not from a parent column.
  TPermissionPage operational;
  std::vector<TOperationalPermissionRow> operationalRows;
  for (const TPermissionEntry &entry : FPermissions)
    if (entry.Subsystem == OperationalPermissionSubsystem)
      operationalRows.push_back({entry.Name, entry.Text, nodeImage(entry)});
  BuildOperationalPage(operational, operationalRows, issnVersion,
                       FKind == TPermissionPagesKind::User ? TPermissionDialog::User
                                                           : TPermissionDialog::Group);
  // An operational heading carries no value.
  for (const TPermissionNode *node : operational.Nodes())
    if (node->ImageIndex < 0)
      for (TPermissionEntry &entry : FPermissions)
        if (entry.Subsystem == OperationalPermissionSubsystem && entry.Name == node->Data.Name)
          entry.Configurable = false;

  // Copies a model node with its whole subtree. The lambda calls itself for the children, so it
  // needs a named std::function type; with auto it could not refer to itself.
  const std::function<void(TPermissionTree *, TTreeNode *, const TPermissionNode &)> add =
      [&](TPermissionTree *tree, TTreeNode *parent, const TPermissionNode &node) {
        // The TNodeData stored with the item is the only link from a tree node back to its entry.
        // nodeDataOf reads it when a node is toggled or its value is collected.
        TTreeNode *item = tree->AddChild(parent, node.Text, node.Data);
        setImage(item, node.ImageIndex);
        for (const auto &child : node.Children)
          add(tree, item, *child);
      };
  for (int code :
       {GeneralPage, AcquisitionsPage, CatalogingPage, CirculationPage, OpacPage, QuarnellPage, ReportsPage})
    for (const auto &root : pages.Page(code)->Root.Children)
      add(treeOfSubsystem(code), nullptr, *root);
  for (const auto &root : operational.Root.Children)
    add(OperationalSecurityTree, nullptr, *root);
  // A user's OPAC page keeps every level sorted by its text.
  if (FKind == TPermissionPagesKind::User)
    OPACTree->CustomSortAll(
        [](TTreeNode *a, TTreeNode *b) { return QString::compare(a->Text(), b->Text()); });
}

void TPermissionPagesFrame::fillStateGrid()
{
  // One heading row plus one row for each state, but not below 2: five states give 6, no states
  // give 2. The grid reads the cells again when it repaints.
  StateGrid->SetRowLimit(std::max<int>(2, int(FStates.size()) + 1));
  StateGrid->viewport()->update();
}

// Moves a node to its next value. A group's node goes between 0 and 1; a user's goes from denied
// (0) to granted (1) to inherited (2 or 3) and back to denied. Only the image changes here, and
// the entry follows when the values are collected.
void TPermissionPagesFrame::ToggleNode(TTreeNode *node)
{
  const int image = node->ImageIndex();
  if (image < 0)
    return;
  // A user's node with image 2 or 3 matches none of the branches below and so takes this 0, which
  // closes the circle.
  int next = 0;
  if (FKind == TPermissionPagesKind::Group) {
    next = image == 0 ? 1 : 0;
  } else if (image == 0) {
    next = 1;
  } else if (image == 1) {
    const TNodeData data = nodeDataOf(node);
    int groupValue = 0;
    if (data.Kind == SearchKind) {
      for (const TSearchEntry &entry : FSearches)
        if (entry.SearchId == data.Id)
          groupValue = entry.GroupValue;
    } else {
      // An empty name marks a visual permission, which is matched by id; operational entries are
      // left out there because they carry no id of their own. A node with a name is matched by
      // that name.
      for (const TPermissionEntry &entry : FPermissions)
        if (data.Name.isEmpty()
                ? entry.PermissionId == data.Id && entry.Subsystem != OperationalPermissionSubsystem
                : entry.Name == data.Name)
          groupValue = entry.GroupValue;
    }
    // With a group value of 1 the node goes from 1 to 3, otherwise from 1 to 2, so the user sees
    // at once what inheriting gives him.
    next = inheritedImage(groupValue);
  }
  setImage(node, next);
}

// Works on the tree of the current page only. Headings have image -1 and are passed over, so they
// don't turn into settable nodes.
void TPermissionPagesFrame::EnableAll()
{
  forEachNode(FCurrentTree, [&](TTreeNode *node) {
    if (node->ImageIndex() >= 0)
      setImage(node, 1);
  });
}

void TPermissionPagesFrame::DisableAll()
{
  // A group's Operational Security page: the headings get an unchecked box too.
  const bool headingsToo = FKind == TPermissionPagesKind::Group && FCurrentTree == OperationalSecurityTree;
  forEachNode(FCurrentTree, [&](TTreeNode *node) {
    if (headingsToo || node->ImageIndex() >= 0)
      setImage(node, 0);
  });
}

// Sets the nodes of the current tree to inherited, each with the image that fits its groups'
// value. Its button exists for a user only.
void TPermissionPagesFrame::InheritAll()
{
  // The group values are put in a hash first, so that a search node needs no pass over the whole
  // list. An id that is not in it gives 0 and therefore image 2.
  QHash<int, int> searchGroups;
  for (const TSearchEntry &entry : FSearches)
    searchGroups.insert(entry.SearchId, entry.GroupValue);
  forEachNode(FCurrentTree, [&](TTreeNode *node) {
    const TNodeData data = nodeDataOf(node);
    if (data.Kind == SearchKind) {
      if (node->ImageIndex() >= 0)
        setImage(node, inheritedImage(searchGroups.value(data.Id)));
      // Leaves the lambda for this node only; forEachNode goes on with the next one.
      return;
    }
    for (const TPermissionEntry &entry : FPermissions) {
      const bool match =
          data.Name.isEmpty()
              ? entry.Subsystem != OperationalPermissionSubsystem && entry.PermissionId == data.Id
              : entry.Subsystem == OperationalPermissionSubsystem && entry.Name == data.Name;
      if (match) {
        // Here the entry decides and not the image. Operational headings had this flag cleared in
        // buildTrees, so they are left without a box.
        if (entry.Configurable)
          setImage(node, inheritedImage(entry.GroupValue));
        return;
      }
    }
  });
}

// Carries the values shown by the trees into NewValue. Without this step a save would write the
// loaded values, because toggling does not touch the entries.
void TPermissionPagesFrame::collectValues()
{
  const bool user = FKind == TPermissionPagesKind::User;
  // Turns an image into a value to store: a heading (-1) gives 0, the images 0 and 1 are the
  // values themselves, and a user's 2 and 3 both give 2, since the difference between them belongs
  // to the groups.
  auto valueOf = [&](int image) {
    if (image < 0)
      return 0;
    if (user && image >= 2)
      return int(PermissionUserValue::Inherit);
    return image;
  };
  // The hashes point into FPermissions and FSearches. That holds only as long as neither vector
  // grows or is cleared, which does not happen within this method.
  QHash<QPair<int, int>, TPermissionEntry *> visual;
  QHash<QString, TPermissionEntry *> operational;
  for (TPermissionEntry &entry : FPermissions) {
    if (entry.Subsystem == OperationalPermissionSubsystem)
      operational.insert(entry.Name, &entry);
    else
      visual.insert({entry.PermissionId, entry.Subsystem}, &entry);
  }
  QHash<int, TSearchEntry *> searches;
  for (TSearchEntry &entry : FSearches)
    searches.insert(entry.SearchId, &entry);
  for (int code : {AcquisitionsPage, CatalogingPage, CirculationPage, GeneralPage, OpacPage, QuarnellPage,
                   ReportsPage, int(OperationalPermissionSubsystem)})
    forEachNode(treeOfSubsystem(code), [&](TTreeNode *node) {
      const TNodeData data = nodeDataOf(node);
      const int value = valueOf(node->ImageIndex());
      if (data.Kind == SearchKind) {
        // A node without an entry gives a null pointer from the hash and is passed over.
        if (TSearchEntry *entry = searches.value(data.Id))
          entry->NewValue = value;
      } else if (code == OperationalPermissionSubsystem) {
        if (TPermissionEntry *entry = operational.value(data.Name))
          entry->NewValue = value;
      } else if (TPermissionEntry *entry = visual.value({data.Id, code})) {
        entry->NewValue = value;
      }
    });
}

// Writes all loaded entries, changed or not, for the owner given here. The id comes from the
// caller and not from the load, so the same pages can be saved for an owner whose id was not known
// when they were filled.
void TPermissionPagesFrame::WriteValues(TOracleSession *session, int ownerId)
{
  collectValues();
  const TPermissionOwner owner =
      FKind == TPermissionPagesKind::User ? TPermissionOwner::User : TPermissionOwner::Group;
  std::vector<TPermissionValueRow> visual;
  std::vector<TPermissionValueRow> operational;
  for (const TPermissionEntry &entry : FPermissions) {
    // The key has the type its family needs: the string name for an operational permission, the
    // integer id for a visual one.
    if (entry.Subsystem == OperationalPermissionSubsystem)
      operational.push_back({entry.Name, entry.NewValue});
    else
      visual.push_back({entry.PermissionId, entry.NewValue});
  }
  std::vector<TPermissionValueRow> states;
  // An inheriting state is written as NULL, although Value still holds the level shown in the
  // grid. For a group Inherit is false from the load on, so its states go out with their value.
  for (const TStateEntry &state : FStates)
    states.push_back({state.StateId, state.Inherit ? std::nullopt : std::optional<int>(state.Value)});
  std::vector<TPermissionValueRow> searches;
  for (const TSearchEntry &entry : FSearches)
    searches.push_back({entry.SearchId, entry.NewValue});
  TPermissionWriter::Write(session, TPermissionFamily::Visual, owner, ownerId, visual);
  TPermissionWriter::Write(session, TPermissionFamily::Operational, owner, ownerId, operational);
  TPermissionWriter::Write(session, TPermissionFamily::State, owner, ownerId, states);
  TPermissionWriter::Write(session, TPermissionFamily::Search, owner, ownerId, searches);
}

// Takes the position chosen in the permission list as the new value of the state in this grid row.
// Row 1 is the first state; the heading row, rows past the end and a negative position change
// nothing.
void TPermissionPagesFrame::SetStatePermission(int row, int item)
{
  const int index = row - 1;
  if (index < 0 || index >= int(FStates.size()) || item < 0)
    return;
  TStateEntry &state = FStates[size_t(index)];
  // "Inherit" is no value of its own: it ticks the state's Inherit box.
  if (FKind == TPermissionPagesKind::User && item == 3)
    state.Inherit = true;
  else if (item <= StatePermissionValue::Edit)
    state.Value = item;
  StateGrid->viewport()->update();
}

// Turns the flag only and leaves Value alone. When a user inherits "Edit" from a group, Value is
// 2, so clearing the box makes 2 his own value until he picks another.
void TPermissionPagesFrame::ToggleStateInherit(int row)
{
  const int index = row - 1;
  if (FKind != TPermissionPagesKind::User || index < 0 || index >= int(FStates.size()))
    return;
  FStates[size_t(index)].Inherit = !FStates[size_t(index)].Inherit;
  StateGrid->viewport()->update();
}

// --- Cataloging tag permissions ---

QString TPermissionPagesFrame::StatePermissionText(int value) const
{
  // QStringList::value gives an empty string for a position outside the list. In a user's frame 3
  // gives "Inherit".
  return FPermissionCell->GetItems().value(value);
}

std::vector<ITagPermissionPtr> TPermissionPagesFrame::TagPermissionRows() const
{
  std::vector<ITagPermissionPtr> rows;
  // Walks the top-level nodes in the order shown and leaves out those without a permission behind
  // them, so the result holds no null pointers.
  for (PVirtualNode node = TagPermissionsTree->GetFirst(); node;
       node = TagPermissionsTree->GetNextSibling(node))
    if (const ITagPermissionPtr permission = tagOf(node))
      rows.push_back(permission);
  return rows;
}

// Prepares the tag tree as a mere view: its nodes hold no data, and each callback finds the
// permission through tagOf when the tree asks. The callbacks can be set before there is a list,
// because tagOf then gives null and they do nothing.
void TPermissionPagesFrame::setupTagTree()
{
  const bool user = FKind == TPermissionPagesKind::User;
  TVTHeader &header = TagPermissionsTree->Header();
  if (user)
    header.AddColumn(QStringLiteral("I"), 25);
  header.AddColumn(QStringLiteral("Tag"));
  header.AddColumn(QStringLiteral("Record Type"), 190);
  header.AddColumn(QStringLiteral("Disallow Add"), 95);
  header.AddColumn(QStringLiteral("Disallow Edit"), 95);
  header.AddColumn(QStringLiteral("Disallow Delete"), 98);
  TagPermissionsTree->SetMultiSelect(true);
  TagPermissionsTree->SetEditable(true);
  if (QuarnellImageModule)
    TagPermissionsTree->SetImages(QuarnellImageModule->TagPermissionImages);
  // The user's extra column "I" moves the others one to the right, so Tag is column 0 for a group
  // and 1 for a user. The callbacks copy the offset, since this local is gone when they run.
  const int offset = user ? 1 : 0;
  // Only Tag and Record Type have text. The other columns are left empty here and show their state
  // by an image.
  TagPermissionsTree->OnGetText = [this, offset](PVirtualNode node, TColumnIndex column, QString &text) {
    const ITagPermissionPtr permission = tagOf(node);
    text.clear();
    if (!permission)
      return;
    if (column == TagColumn + offset)
      text = permission->GetTag();
    else if (column == RecordTypeColumn + offset)
      text = permission->GetRecordTypesText();
  };
  TagPermissionsTree->OnGetImageIndex = [this, offset](PVirtualNode node, TColumnIndex column, TVTImageKind,
                                                       int &index) {
    const ITagPermissionPtr permission = tagOf(node);
    if (!permission)
      return;
    // The offset is tested too, because in a group's tree column 0 is Tag and must not get the
    // inherit image. An index of -1 means no image.
    if (offset && column == 0)
      index = permission->GetInherit() ? 2 : -1;
    else if (column == AddColumn + offset)
      index = permission->GetDisallowAdd() ? 1 : 0;
    else if (column == EditColumn + offset)
      index = permission->GetDisallowEdit() ? 1 : 0;
    else if (column == DeleteColumn + offset)
      index = permission->GetDisallowDelete() ? 1 : 0;
  };
  // Typing is allowed in the Tag and Record Type columns only. The three disallow columns change
  // by a click, in tagColumnClick.
  TagPermissionsTree->OnEditing = [offset](PVirtualNode, TColumnIndex column, bool &allowed) {
    allowed = column == TagColumn + offset || column == RecordTypeColumn + offset;
  };
  TagPermissionsTree->OnCreateEditor = [this, offset](PVirtualNode, TColumnIndex column,
                                                      IVTEditLinkPtr &link) {
    // Drops the list editor of the previous edit. Otherwise OnEdited could take an old selection
    // for the choice just made.
    FRecordTypeLink.reset();
    if (column != RecordTypeColumn + offset)
      return;
    // The names are listed by code from Authority to Patron. OnEdited walks the same range and
    // asks IsSelected by that code, so the two loops must stay alike.
    QStringList names;
    for (int code = TagRecordType::Authority; code <= TagRecordType::Patron; ++code)
      names << TagRecordType::Name(code);
    FRecordTypeLink = std::make_shared<TListBoxEditLink>(names);
    link = FRecordTypeLink;
  };
  // The session is passed as a function because this runs in the constructor, while FSession is
  // set only by a later load.
  LimitTreeColumns(TagPermissionsTree, [this] { return FSession; },
                   user ? QStringLiteral("TAG_PERMISSIONS_USER") : QStringLiteral("TAG_PERMISSIONS_GROUP"),
                   {{TagColumn + offset, "TAG"}});
  // Takes over typed text for the Tag column alone. A choice of record types arrives through
  // OnEdited instead.
  TagPermissionsTree->OnNewText = [this, offset](PVirtualNode node, TColumnIndex column,
                                                 const QString &text) {
    if (const ITagPermissionPtr permission = tagOf(node); permission && column == TagColumn + offset)
      permission->SetTag(text);
  };
  // The record types chosen replace the permission's, in list order; choosing none keeps them.
  TagPermissionsTree->OnEdited = [this, offset](PVirtualNode node, TColumnIndex column) {
    const ITagPermissionPtr permission = tagOf(node);
    if (!permission || column != RecordTypeColumn + offset || !FRecordTypeLink ||
        FRecordTypeLink->GetSelCount() == 0)
      return;
    permission->ClearRecordTypes();
    for (int code = TagRecordType::Authority; code <= TagRecordType::Patron; ++code)
      if (FRecordTypeLink->IsSelected(code))
        permission->AddRecordType(TagRecordType::Name(code), code);
    TagPermissionsTree->InvalidateNode(node);
  };
  TagPermissionsTree->OnColumnClick = [this](TColumnIndex column, Qt::KeyboardModifiers) {
    tagColumnClick(column);
  };
  // An edit left open when the tree loses the focus is ended here, as pageChanged does when its
  // page is left.
  TagPermissionsTree->OnExit = [this] {
    if (TagPermissionsTree->EditedNode())
      TagPermissionsTree->EndEditNode();
  };
}

// Finds a row's permission by position: top-level node i stands for item i of FTagList. Null comes
// back for no node, no list, a child node or an index past the end, and the callers test for it.
// Because position is the only link, each change in the number of items must be followed by
// refreshTagTree.
ITagPermissionPtr TPermissionPagesFrame::tagOf(PVirtualNode node) const
{
  if (!node || !FTagList || node->Parent() || int(node->Index()) >= FTagList->Count())
    return nullptr;
  return std::dynamic_pointer_cast<ITagPermission>(FTagList->IteratorAt(int(node->Index()))->GetItem());
}

void TPermissionPagesFrame::refreshTagTree()
{
  // Going through 0 drops the old nodes first, so that after a deletion no node carries its former
  // state over to a different permission.
  TagPermissionsTree->SetRootNodeCount(0);
  TagPermissionsTree->SetRootNodeCount(FTagList ? unsigned(FTagList->Count()) : 0u);
}

// Keeps the caller's list and not a copy, so edits in the tree change the permissions in that same
// list. A null list is allowed and shows no rows. The loads do not fill this page; it depends on
// this call.
void TPermissionPagesFrame::SetTagPermissions(const IListPtr &list, int ownerId)
{
  FTagList = list;
  FTagOwner = ownerId;
  refreshTagTree();
}

// Flips one disallow option of the first selected row. The column tells which option, and other
// columns leave the permission as it is.
void TPermissionPagesFrame::tagColumnClick(int column)
{
  const int offset = FKind == TPermissionPagesKind::User ? 1 : 0;
  PVirtualNode node = TagPermissionsTree->GetFirstSelected();
  const ITagPermissionPtr permission = tagOf(node);
  if (!permission)
    return;
  if (column == AddColumn + offset)
    permission->SetDisallowAdd(!permission->GetDisallowAdd());
  else if (column == EditColumn + offset)
    permission->SetDisallowEdit(!permission->GetDisallowEdit());
  else if (column == DeleteColumn + offset)
    permission->SetDisallowDelete(!permission->GetDisallowDelete());
  else
    return;
  // Reached only when one of the options was flipped: a permission with a setting of its own no
  // longer inherits.
  permission->SetInherit(false);
  TagPermissionsTree->InvalidateNode(node);
}

void TPermissionPagesFrame::AddTagPermission()
{
  // With no list given, the first added permission creates one, so that adding works for an owner
  // without tag permissions.
  if (!FTagList)
    FTagList = TStdTypedListFactory::CreateList<ITagPermission>();
  // The new row starts with the tag "1xx" and the Bibliographic record type, to be edited in the
  // tree. The owner set here is provisional, because SaveTagPermissions makes its copies for the
  // owner being saved.
  const ITagPermissionPtr permission = TTagPermissionFactory::Create(FTagOwner, QStringLiteral("1xx"), 6);
  permission->AddRecordType(TagRecordType::Name(TagRecordType::Bibliographic), TagRecordType::Bibliographic);
  FTagList->Add(permission);
  refreshTagTree();
}

void TPermissionPagesFrame::DeleteTagPermissions()
{
  if (!FTagList)
    return;
  // The positions are gathered before anything is erased, because an erase moves the items behind
  // it while the nodes still carry their old indexes.
  std::vector<int> rows;
  for (PVirtualNode node = TagPermissionsTree->GetFirstSelected(); node;
       node = TagPermissionsTree->GetNextSelected(node))
    if (!node->Parent())
      rows.push_back(int(node->Index()));
  // Sorting through reverse iterators puts the highest position first. For rows 1 and 3, row 3
  // goes first and row 1 still names the same item; the other way round, erasing row 1 would move
  // the item from 3 to 2.
  std::sort(rows.rbegin(), rows.rend());
  for (int row : rows)
    FTagList->Erase(FTagList->IteratorAt(row));
  refreshTagTree();
}

// Having no list counts as valid, since there is nothing to check. The check only reads the list
// and needs no session, so it can run before a save is started.
bool TPermissionPagesFrame::TagPermissionsValid() const
{
  // Any manager checks a list; the owner plays no part in it.
  return !FTagList ||
         TTagPermissionsManagerFactory::CreateGroupManager(nullptr, FTagOwner, 0)->IsValid(FTagList);
}

void TPermissionPagesFrame::ShowTagPermissionsNotSaved() const
{
  MessageDlg(TagsNotSavedText, mtError, mbOK, 0);
}

void TPermissionPagesFrame::SaveTagPermissions(const ITagPermissionsManagerPtr &manager, int ownerId) const
{
  // The rows are written for the owner being saved (a new group has its id only now).
  IListPtr list = TStdTypedListFactory::CreateList<ITagPermission>();
  // Each permission is rebuilt with its tag, value and record types under the new owner id, and
  // FTagList stays as it was. Without a list the new one remains empty.
  if (FTagList)
    for (ITagPermission &permission : TypedItems<ITagPermission>(FTagList)) {
      const ITagPermissionPtr copy =
          TTagPermissionFactory::Create(ownerId, permission.GetTag(), permission.GetValue());
      for (ITagPermissionRecordType &type : TypedItems<ITagPermissionRecordType>(permission.GetRecordTypes()))
        copy->AddRecordType(type.GetName(), type.GetId());
      list->Add(copy);
    }
  // Called also with an empty list, so the manager learns that the owner has no tag permissions
  // left.
  manager->Save(list);
}
