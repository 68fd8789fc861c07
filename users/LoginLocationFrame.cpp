#include "users/LoginLocationFrame.h"

#include "core/MainDataModule.h"
#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"
#include "foundation/StdTypedList.h"
#include "global/InstitutionLocationSelectionFrame.h"
#include "global/LocationSelectionFrame.h"
#include "platform/rtl/Beep.h"
#include "platform/ui/Application.h"
#include "platform/ui/Interaction.h"

#include <QHBoxLayout>
#include <QSet>
#include <QVBoxLayout>
#include <utility>

namespace {

constexpr TColumnIndex DefaultColumn = 1;

} // namespace

TLoginLocationsFrame::TLoginLocationsFrame(QWidget *parent)
    : TFrame(parent), InstitutionLocationFrame(new TInstitutionLocationSelection(this)),
      SetDefaultLocationBtn(
          ui::Named(new TButton(QStringLiteral("Set Default"), this), "SetDefaultLocationBtn", 1651)),
      SelectAllBtn(ui::Named(new TButton(QStringLiteral("Select All"), this), "SelectAllBtn", 1673)),
      ClearAllBtn(ui::Named(new TButton(QStringLiteral("Clear All"), this), "ClearAllBtn", 1674)),
      FTree(InstitutionLocationFrame->LocationTree)
{
  SetName(QStringLiteral("LoginLocationsFrame"));
  SetHelpContext(179);
  InstitutionLocationFrame->setObjectName(QStringLiteral("InstitutionLocationFrame"));
  FTree->Header().AddColumn(QStringLiteral("Default"), 80);
  // The location names come from the selection frame; the second column marks the default.
  auto names = FTree->OnGetText;
  FTree->OnGetText = [this, names](PVirtualNode node, TColumnIndex column, QString &text) {
    if (column == DefaultColumn)
      text = isDefault(node) ? QStringLiteral("DEFAULT") : QString();
    else if (names)
      names(node, column, text);
  };
  FTree->OnChange = [this](PVirtualNode node) { treeChange(node); };
  SetDefaultLocationBtn->SetOnClick([this] { SetDefaultLocationBtnClick(); });
  SelectAllBtn->SetOnClick([this] { SelectAllBtnClick(); });
  ClearAllBtn->SetOnClick([this] { ClearAllBtnClick(); });

  auto *buttons = new QVBoxLayout;
  buttons->addWidget(SetDefaultLocationBtn);
  buttons->addWidget(SelectAllBtn);
  buttons->addWidget(ClearAllBtn);
  buttons->addStretch();
  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(InstitutionLocationFrame, 1);
  layout->addLayout(buttons);
}

TLoginLocationsFrame::~TLoginLocationsFrame()
{
  // The tree's rows go before the handlers that read this frame.
  FChangeHandlingOff = true;
  FTree->OnChange = nullptr;
}

void TLoginLocationsFrame::Initialize(int accessedUserId, int defaultLocationId)
{
  AccessedUserId = accessedUserId;
  DefaultLocationId = defaultLocationId;
  DefaultLocation = nullptr;
  FInstitutionManager = TInstitutionManagerFactory::CreateManager(MainDM->MainSession);
  FLocationManager = std::make_shared<TLocationManager>(MainDM->MainSession);
  loadAllowed();
  buildTree();
  if (DefaultLocationId != -1)
    return;
  for (PVirtualNode root = FTree->GetFirst(); root; root = FTree->GetNextSibling(root)) {
    const IInstitutionPtr institution = InstitutionLocationFrame->InstitutionOf(root);
    PVirtualNode first = FTree->GetFirstChild(root);
    if (institution && institution->GetId() == MainDM->InstitutionId && first) {
      FTree->SetFocusedNode(first);
      SetDefaultLocationBtnClick();
      return;
    }
  }
}

void TLoginLocationsFrame::loadAllowed()
{
  ui::CursorScope cursor(crSQLWait);
  TSafeOracleQuery query;
  query.SetSession(MainDM->MainSession);
  if (AccessedUserId == -1)
    // A new user is allowed every location of the current institution and none elsewhere.
    SetStatement(query,
                 QStringLiteral("select LOCATION_ID, NAME from LOCATION where  INSTITUTION_ID = :InstitutionId "
                                "order by ") +
                     MainDM->LocationOrderBy,
                 {{"InstitutionId", MainDM->InstitutionId}});
  else
    SetStatement(query,
                 QStringLiteral("select LOCATION_ID, NAME from LOCATION where  LOCATION_ID  NOT in (select "
                                "LOCATION_ID from USER_DENY_LOGIN_LOCATION where  USER_ID = :AccessedUser) "
                                "order by ") +
                     MainDM->LocationOrderBy,
                 {{"AccessedUser", AccessedUserId}});
  // Of thousands of locations only the ids are kept: the tree has the names.
  FAllowed.clear();
  query.Execute();
  FAllowed.reserve(query.RowCount());
  for (; !query.Eof(); query.Next())
    FAllowed.insert(query.FieldAsInteger(0));
}

void TLoginLocationsFrame::buildTree()
{
  FChangeHandlingOff = true;
  PVirtualNode firstTicked = nullptr;
  PVirtualNode current = nullptr;
  try {
    InstitutionLocationFrame->LoadTree(FInstitutionManager, FLocationManager, lskAllLocations);
    DefaultLocation = nullptr;
    // Ticked at once: a tree of thousands of locations would take long row by row.
    std::vector<PVirtualNode> ticked;
    std::vector<PVirtualNode> expanded;
    for (PVirtualNode root = FTree->GetFirst(); root; root = FTree->GetNextSibling(root)) {
      const IInstitutionPtr institution = InstitutionLocationFrame->InstitutionOf(root);
      if (institution && institution->GetId() == MainDM->InstitutionId)
        current = root;
      const size_t rootAt = ticked.size();
      ticked.push_back(root);
      bool all = true;
      bool some = false;
      bool holdsDefault = false;
      for (PVirtualNode child = FTree->GetFirstChild(root); child; child = FTree->GetNextSibling(child)) {
        const ILocationPtr location = InstitutionLocationFrame->LocationOf(child);
        if (!location)
          continue;
        if (location->GetId() == DefaultLocationId) {
          DefaultLocation = location;
          holdsDefault = true;
        }
        // The default's row is always ticked.
        if (FAllowed.contains(location->GetId()) || location->GetId() == DefaultLocationId) {
          ticked.push_back(child);
          some = true;
          if (!firstTicked)
            firstTicked = child;
        } else {
          all = false;
        }
      }
      if (all && FTree->GetFirstChild(root)) {
        if (!firstTicked || firstTicked->Parent() == root)
          firstTicked = root;
      } else {
        ticked.erase(ticked.begin() + qsizetype(rootAt));
      }
      if ((!all && some) || holdsDefault)
        expanded.push_back(root);
    }
    FTree->SetSelectedNodes(ticked);
    for (PVirtualNode root : expanded)
      FTree->SetExpanded(root, true);
  } catch (...) {
    FChangeHandlingOff = false;
    throw;
  }
  FChangeHandlingOff = false;
  if (firstTicked)
    FTree->ScrollIntoView(firstTicked, false);
  if (!DefaultLocation && current) {
    FTree->ScrollIntoView(current, false);
    FTree->SetExpanded(current, true);
  }
}

bool TLoginLocationsFrame::isDefault(PVirtualNode node) const
{
  const ILocationPtr location = InstitutionLocationFrame->LocationOf(node);
  return location && DefaultLocation && location->GetId() == DefaultLocationId;
}

void TLoginLocationsFrame::allow(const ILocationPtr &location)
{
  FAllowed.insert(location->GetId());
}

void TLoginLocationsFrame::disallow(int locationId)
{
  FAllowed.remove(locationId);
}

void TLoginLocationsFrame::setSelected(PVirtualNode node, bool selected)
{
  if (FTree->Selected(node) != selected)
    FTree->SetSelected(node, selected);
}

std::vector<PVirtualNode> TLoginLocationsFrame::allNodes()
{
  std::vector<PVirtualNode> nodes;
  for (PVirtualNode root = FTree->GetFirst(); root; root = FTree->GetNextSibling(root)) {
    nodes.push_back(root);
    for (PVirtualNode child = FTree->GetFirstChild(root); child; child = FTree->GetNextSibling(child))
      nodes.push_back(child);
  }
  return nodes;
}

void TLoginLocationsFrame::treeChange(PVirtualNode node)
{
  if (FChangeHandlingOff)
    return;
  if (!node) {
    // Several rows changed at once.
    FAllowed.clear();
    for (const ILocation &location : TypedItems<ILocation>(InstitutionLocationFrame->GetCheckedLocations()))
      FAllowed.insert(location.GetId());
    for (PVirtualNode child : allNodes())
      if (isDefault(child)) {
        FChangeHandlingOff = true;
        setSelected(child, true);
        FChangeHandlingOff = false;
        allow(DefaultLocation);
      }
    return;
  }
  if (InstitutionLocationFrame->LocationOf(node)) {
    locationChange(node);
    return;
  }
  // An institution row: its locations follow it, without passing their state back.
  if (FPassingToChildren)
    return;
  FPassingToChildren = true;
  const bool ticked = FTree->Selected(node);
  try {
    for (PVirtualNode child = FTree->GetFirstChild(node); child; child = FTree->GetNextSibling(child))
      setSelected(child, ticked);
  } catch (...) {
    FPassingToChildren = false;
    throw;
  }
  FPassingToChildren = false;
}

void TLoginLocationsFrame::locationChange(PVirtualNode node)
{
  const ILocationPtr location = InstitutionLocationFrame->LocationOf(node);
  if (!location)
    return;
  const bool ticked = FTree->Selected(node);
  if (isDefault(node)) {
    if (!ticked) {
      Beep();
      MessageDlg(QStringLiteral("Cannot remove the default login location "), mtError, mbOK, 0);
      setSelected(node, true);
    }
    allow(location);
    return;
  }
  PVirtualNode institution = node->Parent();
  const bool fromInstitution = FPassingToChildren;
  if (ticked) {
    allow(location);
    if (fromInstitution)
      return;
    bool all = true;
    for (PVirtualNode child = FTree->GetFirstChild(institution); child; child = FTree->GetNextSibling(child))
      all = all && FTree->Selected(child);
    if (all) {
      FPassingToChildren = true;
      setSelected(institution, true);
      FPassingToChildren = false;
    }
    return;
  }
  FPassingToChildren = true;
  setSelected(institution, false);
  FPassingToChildren = fromInstitution;
  disallow(location->GetId());
}

void TLoginLocationsFrame::SetDefaultLocationBtnClick()
{
  PVirtualNode node = FTree->FocusedNode();
  const ILocationPtr location = InstitutionLocationFrame->LocationOf(node);
  if (!location)
    return;
  const IInstitutionPtr institution = InstitutionLocationFrame->InstitutionOf(node->Parent());
  if (!institution || institution->GetId() != MainDM->InstitutionId) {
    MessageDlg(QStringLiteral("Sorry, the default login location must be within the current Institution"),
               mtError, mbOK, 0);
    return;
  }
  DefaultLocation = location;
  DefaultLocationId = location->GetId();
  allow(location);
  buildTree();
}

void TLoginLocationsFrame::SelectAllBtnClick()
{
  const std::vector<PVirtualNode> nodes = allNodes();
  for (PVirtualNode node : nodes)
    setSelected(node, true);
  for (PVirtualNode node : nodes)
    treeChange(node);
}

void TLoginLocationsFrame::ClearAllBtnClick()
{
  for (PVirtualNode node : allNodes())
    if (FTree->Selected(node) && !isDefault(node))
      FTree->SetSelected(node, false);
}

void TLoginLocationsFrame::GetDeniedLocations(IListPtr &list)
{
  list = InstitutionLocationFrame->GetAllLocations();
  for (int i = list->Count() - 1; i >= 0; --i) {
    const int id = ItemAs<ILocation>(list->IteratorAt(i))->GetId();
    if (FAllowed.contains(id) || (DefaultLocation && id == DefaultLocationId))
      list->Erase(list->IteratorAt(i));
  }
}

void TLoginLocationsFrame::ApplyTemplate(int loginLocationId, const std::vector<int> &locationIds)
{
  // The template's default login location, when it is still a location of the current institution
  // (the rule Set Default follows); else the user keeps his own, and is told why when the template
  // named one.
  ILocationPtr templateDefault;
  bool elsewhere = false;
  for (PVirtualNode node : allNodes()) {
    const ILocationPtr location = InstitutionLocationFrame->LocationOf(node);
    if (!location || location->GetId() != loginLocationId)
      continue;
    const IInstitutionPtr institution = InstitutionLocationFrame->InstitutionOf(node->Parent());
    if (institution && institution->GetId() == MainDM->InstitutionId)
      templateDefault = location;
    else
      elsewhere = true;
  }
  if (templateDefault) {
    DefaultLocation = templateDefault;
    DefaultLocationId = loginLocationId;
  } else if (loginLocationId != -1) {
    MessageDlg(elsewhere ? QStringLiteral("Sorry, the default login location must be within the current "
                                          "Institution")
                         : QStringLiteral("The template's default login location no longer exists. The "
                                          "user keeps his default login location."),
               mtInformation, mbOK, 0);
  }
  // Every row is unticked with no default in place (unticking the default is refused with a
  // message), then the default and the template's locations are ticked.
  const ILocationPtr defaultLocation = std::exchange(DefaultLocation, nullptr);
  const int defaultLocationId = std::exchange(DefaultLocationId, -1);
  for (PVirtualNode node : allNodes())
    setSelected(node, false);
  DefaultLocation = defaultLocation;
  DefaultLocationId = defaultLocationId;
  for (PVirtualNode node : allNodes()) {
    const ILocationPtr location = InstitutionLocationFrame->LocationOf(node);
    if (!location)
      continue;
    setSelected(node, (DefaultLocation && location->GetId() == DefaultLocationId) ||
                          std::find(locationIds.begin(), locationIds.end(), location->GetId()) !=
                              locationIds.end());
  }
  FTree->viewport()->update();
}
