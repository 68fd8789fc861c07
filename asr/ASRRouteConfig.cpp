/*
 * Runs the dialog that edits the route from one stack to one reading room, the picker that adds
 * way stations to it, and the dialog that copies its allowed patron types to other routes.
 * SyncWithDb takes the pair from the tree node, keeps the stored rows as read, then loads the
 * route and its patron types and shows them. Way station and patron type edits go straight into
 * the loaded objects, while the options stay in their controls until the save collects them. The
 * trees ask for their texts by row index, so a changed list needs its node count set again.
 */
#include "asr/ASRRouteConfig.h"

#include "asr/RequestSlipCodes.h"
#include "components/DruxComboBox.h"
#include "core/DialogFactory.h"
#include "core/DialogTexts.h"
#include "core/MainDataModule.h"
#include "foundation/StdTypedList.h"
#include "global/InstitutionLocationSelectionFrame.h"
#include "global/LocationManager.h"
#include "global/LocationValues.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Components.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/VirtualTree.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

namespace {

// The order matters: the index in this list is the value of the flag, 0 for false and 1 for true.
// ShowRoute sets the combo to int(flag) and the save reads the flag back as index == 1.
const QStringList noYes = {QStringLiteral("No"), QStringLiteral("Yes")};
// At most this many way stations are taken from one choice.
constexpr int maxWayStationsAdded = 5;

QLineEdit *readOnlyEdit(QWidget *parent, const char *name)
{
  auto *edit = ui::Named(new QLineEdit(parent), name);
  edit->setReadOnly(true);
  return edit;
}

TVirtualStringTree *listTree(QWidget *parent, const char *name)
{
  auto *tree = ui::Named(new TVirtualStringTree(parent), name);
  tree->Header().SetVisible(false);
  tree->SetMultiSelect(true);
  tree->SetFullRowSelect(true);
  return tree;
}

TDruxComboBox *codeCombo(QWidget *parent, const char *name)
{
  auto *combo = ui::Named(new TDruxComboBox(parent), name);
  // The combo starts without a choice, and the save refuses a route while a code combo has none.
  combo->SetItemIndex(-1);
  return combo;
}

// The code's id goes in as the item's data. ShowRoute finds the item by it and the save reads it
// back, so the order of the codes has no influence on what is stored.
void fillCodes(QComboBox *combo, const std::vector<TNamedId> &codes)
{
  combo->clear();
  for (const TNamedId &code : codes)
    combo->addItem(code.Name, code.Id);
}

// The indexes of the selected nodes of a flat list, ascending.
std::vector<int> selectedIndexes(const TVirtualStringTree *tree)
{
  std::vector<int> indexes;
  for (PVirtualNode node = tree->GetFirstSelected(); node; node = tree->GetNextSelected(node))
    indexes.push_back(int(node->Index()));
  // Callers rely on the ascending order: the delete walks the result backwards, and that is safe
  // only if the highest index comes last. The order in which the tree reports its selection is not
  // relied on.
  std::sort(indexes.begin(), indexes.end());
  return indexes;
}

} // namespace

// C++ initialises members in the order of their declaration, whatever the order of this list. The
// sheets and group boxes are passed on as parents, so they must be declared before the controls
// made on them.
TASRRouteConfigForm::TASRRouteConfigForm(QWidget *owner)
    : TQuarnellForm(owner), PageControl(ui::Named(new QTabWidget(this), "PageControl")),
      GeneralSheet(ui::Named(new QWidget(PageControl), "GeneralSheet")),
      PatronTypesSheet(ui::Named(new QWidget(PageControl), "PatronTypesSheet")),
      ActiveRouteComboBox(ui::Combo(GeneralSheet, "ActiveRouteComboBox", noYes)),
      FastTrackShippingComboBox(ui::Combo(GeneralSheet, "FastTrackShippingComboBox", noYes)),
      MaxNumRequestsEdit(ui::Named(new QLineEdit(GeneralSheet), "MaxNumRequestsEdit")),
      StackGroupBox(ui::Named(new QGroupBox(QStringLiteral("Stack"), GeneralSheet), "StackGroupBox")),
      StackLocationEdit(readOnlyEdit(StackGroupBox, "StackLocationEdit")),
      StackActiveEdit(readOnlyEdit(StackGroupBox, "StackActiveEdit")),
      StackDateEdit(readOnlyEdit(StackGroupBox, "StackDateEdit")),
      ReadingRoomGroupBox(
          ui::Named(new QGroupBox(QStringLiteral("Reading Room"), GeneralSheet), "ReadingRoomGroupBox")),
      ReadingRoomLocationEdit(readOnlyEdit(ReadingRoomGroupBox, "ReadingRoomLocationEdit")),
      ReadingRoomActiveEdit(readOnlyEdit(ReadingRoomGroupBox, "ReadingRoomActiveEdit")),
      ReadingRoomDateEdit(readOnlyEdit(ReadingRoomGroupBox, "ReadingRoomDateEdit")),
      SuspendedMessageComboBox(codeCombo(GeneralSheet, "SuspendedMessageComboBox")),
      SuspendLimitChecksComboBox(ui::Combo(GeneralSheet, "SuspendLimitChecksComboBox", noYes)),
      RequestSlipCodeComboBox(codeCombo(GeneralSheet, "RequestSlipCodeComboBox")),
      DisableRoutesComboBox(ui::Combo(GeneralSheet, "DisableRoutesComboBox", noYes)),
      WaystationGroupBox(
          ui::Named(new QGroupBox(QStringLiteral("Way Station Setup"), GeneralSheet), "WaystationGroupBox")),
      WayStationTree(listTree(WaystationGroupBox, "WayStationTree")),
      LocationUpBtn(ui::Named(new TButton(QStringLiteral("Up"), WaystationGroupBox), "LocationUpBtn")),
      LocationDownBtn(ui::Named(new TButton(QStringLiteral("Down"), WaystationGroupBox), "LocationDownBtn")),
      AddWaystationButton(
          ui::Named(new TButton(QStringLiteral("Add"), WaystationGroupBox), "AddWaystationButton")),
      DeleteWaystationButton(
          ui::Named(new TButton(QStringLiteral("Delete"), WaystationGroupBox), "DeleteWaystationButton")),
      AvailablePatronTypesList(listTree(PatronTypesSheet, "AvailablePatronTypesList")),
      AllowedPatronTypesList(listTree(PatronTypesSheet, "AllowedPatronTypesList")),
      AddPatronTypeButton(
          ui::Named(new TButton(QStringLiteral(">"), PatronTypesSheet), "AddPatronTypeButton")),
      RemovePatronTypeButton(
          ui::Named(new TButton(QStringLiteral("<"), PatronTypesSheet), "RemovePatronTypeButton")),
      PatronTypesApplyToButton(
          ui::Named(new TButton(QStringLiteral("Apply To"), PatronTypesSheet), "PatronTypesApplyToButton")),
      DeleteButton(ui::Named(new TButton(QStringLiteral("Delete"), this), "DeleteButton")),
      SaveButton(ui::Button(this, "SaveButton", QStringLiteral("Save"), ui::TButtonKind::Default,
                            [this] { SaveButtonClick(); })),
      CancelButton(ui::Button(this, "CancelButton", QStringLiteral("Cancel"), ui::TButtonKind::Cancel)),
      StatusBar(ui::Named(new TStatusBar(this), "StatusBar"))
{
  SetName(QStringLiteral("ASRRouteConfigForm"));
  SetCaption(QStringLiteral("Stack Request Route Configuration "));
  RequestSlipCodeComboBox->SetDropDownCount(4);
  PageControl->addTab(GeneralSheet, QStringLiteral("General"));
  PageControl->addTab(PatronTypesSheet, QStringLiteral("Patron Types"));

  const auto label = [](QWidget *parent, const char *name, const char *caption) {
    return ui::Named(new QLabel(QString::fromLatin1(caption), parent), name);
  };
  const auto locationBox = [&](QGroupBox *box, QLineEdit *location, QLineEdit *active, QLineEdit *date) {
    auto *grid = new QGridLayout(box);
    grid->addWidget(location, 0, 0, 1, 4);
    grid->addWidget(label(box, "ActiveLabel", "Active:"), 1, 0);
    grid->addWidget(active, 1, 1);
    grid->addWidget(label(box, "SinceLabel", "Since:"), 1, 2);
    grid->addWidget(date, 1, 3);
  };
  locationBox(StackGroupBox, StackLocationEdit, StackActiveEdit, StackDateEdit);
  locationBox(ReadingRoomGroupBox, ReadingRoomLocationEdit, ReadingRoomActiveEdit, ReadingRoomDateEdit);

  auto *options = new QGridLayout;
  const auto option = [&](int row, const char *name, const char *caption, QWidget *control) {
    options->addWidget(label(GeneralSheet, name, caption), row, 0);
    options->addWidget(control, row, 1);
  };
  option(0, "ActiveRouteLabel", "Active Route? ", ActiveRouteComboBox);
  option(1, "FastTrackLabel", "Fast Track Ship? ", FastTrackShippingComboBox);
  option(2, "MaxRequestsLabel", "Max Requests: ", MaxNumRequestsEdit);
  option(3, "SuspendedMessageLabel", "Suspended Message Code: ", SuspendedMessageComboBox);
  option(4, "SuspendLimitChecksLabel", "Suspend Limit Checks?", SuspendLimitChecksComboBox);
  option(5, "RequestSlipCodeLabel", "Request Slip Code: ", RequestSlipCodeComboBox);
  option(6, "DisableRouteLabel", "Disable route at limit? ", DisableRoutesComboBox);
  auto *locations = new QVBoxLayout;
  locations->addWidget(StackGroupBox);
  locations->addWidget(ReadingRoomGroupBox);
  auto *wayStationButtons = new QVBoxLayout;
  for (TButton *button : {LocationUpBtn, LocationDownBtn, AddWaystationButton, DeleteWaystationButton})
    wayStationButtons->addWidget(button);
  wayStationButtons->addStretch();
  auto *wayStations = new QHBoxLayout(WaystationGroupBox);
  wayStations->addWidget(WayStationTree, 1);
  wayStations->addLayout(wayStationButtons);
  auto *top = new QHBoxLayout;
  top->addLayout(options);
  top->addLayout(locations);
  auto *general = new QVBoxLayout(GeneralSheet);
  general->addLayout(top);
  general->addWidget(WaystationGroupBox, 1);

  auto *available = new QVBoxLayout;
  available->addWidget(label(PatronTypesSheet, "AvailableLabel", "Available patron types:"));
  available->addWidget(AvailablePatronTypesList);
  auto *moves = new QVBoxLayout;
  moves->addStretch();
  moves->addWidget(AddPatronTypeButton);
  moves->addWidget(RemovePatronTypeButton);
  moves->addStretch();
  auto *allowed = new QVBoxLayout;
  allowed->addWidget(label(PatronTypesSheet, "AllowedLabel", "Allowed patron types:"));
  allowed->addWidget(AllowedPatronTypesList);
  auto *lists = new QHBoxLayout;
  lists->addLayout(available);
  lists->addLayout(moves);
  lists->addLayout(allowed);
  auto *patronTypes = new QVBoxLayout(PatronTypesSheet);
  patronTypes->addLayout(lists, 1);
  patronTypes->addLayout(ui::ButtonRow({PatronTypesApplyToButton}));

  auto *layout = new QVBoxLayout(this);
  layout->addWidget(PageControl, 1);
  layout->addLayout(ui::ButtonRow({DeleteButton, SaveButton, CancelButton}));
  layout->addWidget(StatusBar);
  resize(560, 470);

  // The row index is looked up in the route's list each time a text is needed. FRoute is null
  // until SyncWithDb, which does no harm because the tree has no nodes before ShowRoute gives it a
  // count.
  WayStationTree->OnGetText = [this](PVirtualNode node, TColumnIndex, QString &text) {
    if (const ILocationPtr location =
            ItemAs<ILocation>(FRoute->GetWayStations()->IteratorAt(int(node->Index()))))
      text = location->GetName();
  };
  WayStationTree->OnChange = [this](PVirtualNode) { UpdateWayStationButtons(); };
  // Takes the address of the member pointer and not the manager: both managers are still null in
  // the constructor, and SyncWithDb assigns them later. The handler follows the pointer when a
  // text is asked for, and so reaches the manager held at that time.
  const auto entryName = [](const std::unique_ptr<TASRRoutePatronTypeManager> *manager) {
    return [manager](PVirtualNode node, TColumnIndex, QString &text) {
      if (const IPatronTypeEntry *entry = (*manager)->Items(int(node->Index())))
        text = entry->GetName();
    };
  };
  AvailablePatronTypesList->OnGetText = entryName(&FAvailable);
  AllowedPatronTypesList->OnGetText = entryName(&FAllowed);

  AddWaystationButton->SetOnClick([this] { AddWaystationButtonClick(); });
  DeleteWaystationButton->SetOnClick([this] { DeleteWaystationButtonClick(); });
  LocationUpBtn->SetOnClick([this] { MoveWayStation(-1); });
  LocationDownBtn->SetOnClick([this] { MoveWayStation(1); });
  // The managers are dereferenced when the button is clicked, not when the handler is set, so they
  // need to exist only once the dialog has been loaded.
  AddPatronTypeButton->SetOnClick(
      [this] { MovePatronTypes(AvailablePatronTypesList, *FAvailable, *FAllowed); });
  RemovePatronTypeButton->SetOnClick(
      [this] { MovePatronTypes(AllowedPatronTypesList, *FAllowed, *FAvailable); });
  PatronTypesApplyToButton->SetOnClick([this] { PatronTypesApplyToButtonClick(); });
  DeleteButton->SetOnClick([this] { DeleteButtonClick(); });
}

TASRRouteConfigForm::~TASRRouteConfigForm()
{
  // The trees ask the managers for their texts until they go.
  WayStationTree->Clear();
  AvailablePatronTypesList->Clear();
  AllowedPatronTypesList->Clear();
}

void TASRRouteConfigForm::SyncWithDb()
{
  // The reading room's node, under its institution, under the closed stack, under its institution.
  const TDialogContext &context = Context();
  // A level the context does not have gives an empty node instead of a read past the end. Level 0
  // is the institution of the reading room, level 1 the stack, level 2 the institution of the
  // stack.
  const auto ancestor = [&context](int level) {
    return level < context.Ancestors.size() ? context.Ancestors[level] : TContextNode{};
  };
  FReadingRoomId = context.NodeId.toInt();
  FStackId = ancestor(1).Id.toInt();
  SetCaption(QStringLiteral("Route ") + ancestor(1).Text + QStringLiteral(" [") + ancestor(2).Text +
             QStringLiteral("] *TO* ") + context.NodeText + QStringLiteral(" [") + ancestor(0).Text +
             QStringLiteral("]"));

  // The temporary list lives until the end of the statement, long enough for fillCodes to copy its
  // ids and texts into the items.
  fillCodes(SuspendedMessageComboBox, TASRSuspendedMessageList(GetSession()).Codes());
  fillCodes(RequestSlipCodeComboBox, TASRRequestSlipCodeList(GetSession(), 0).Codes());

  // The pair's route, found by the pair: one another workstation added since is a change too.
  const std::vector<TBind> pair{TBind("Stack", FStackId), TBind("Room", FReadingRoomId)};
  const QString route =
      QStringLiteral("select ROUTE_ID from ASR_ROUTE where STACK_ID = :Stack and READING_ROOM_ID = :Room");
  FRowsRead->SetSelects(
      {{QStringLiteral("ASR_ROUTE"),
        QStringLiteral("select * from ASR_ROUTE where STACK_ID = :Stack and READING_ROOM_ID = :Room"), pair},
       {QStringLiteral("ASR_ROUTE_WAYSTATION"),
        QStringLiteral("select * from ASR_ROUTE_WAYSTATION where ROUTE_ID in (%1)").arg(route), pair},
       {QStringLiteral("ASR_ROUTE_PATRON_TYPE"),
        QStringLiteral("select * from ASR_ROUTE_PATRON_TYPE where ROUTE_ID in (%1)").arg(route), pair}});
  // The rows are read before the route and the patron types are loaded. A change stored between
  // the two reads then differs from these rows and can be noticed; in the opposite order it would
  // count as already seen, although the dialog shows the older values.
  FRowsRead->Read(GetSession());
  FRouteManager = TASRRouteManagerFactory::CreateManager(GetSession());
  FRoute = FRouteManager->GetRoute(FStackId, FReadingRoomId);
  if (FRoute) {
    StatusBar->SetSimpleText(LastModifiedAtText(FRoute->GetTimestamp(), FRoute->GetModifiedBy()));
  } else {
    // Nothing is stored for the pair yet, so there is nothing to delete. The new route lives in
    // memory only, under the id that a later save inserts it with.
    DeleteButton->setEnabled(false);
    FRoute = FRouteManager->NewRoute(FStackId, FReadingRoomId);
    StatusBar->SetSimpleText(DialogText::NotSet);
  }
  // Both managers are keyed by the route id, so they come after FRoute has been found or created.
  // For a new route they get the id its row will have.
  FAvailable = TASRRoutePatronTypeManager::CreateAvailable(GetSession(), FRoute->GetRouteId());
  FAllowed = TASRRoutePatronTypeManager::CreateAllowed(GetSession(), FRoute->GetRouteId());
  ShowRoute();
  PageControl->setCurrentWidget(GeneralSheet);
}

void TASRRouteConfigForm::ShowRoute()
{
  StackLocationEdit->setText(MainDM->GetLocationName(FStackId));
  ShowASRState(FStackId, StackActiveEdit, StackDateEdit);
  ReadingRoomLocationEdit->setText(MainDM->GetLocationName(FReadingRoomId));
  ShowASRState(FReadingRoomId, ReadingRoomActiveEdit, ReadingRoomDateEdit);
  // An id that no item has shows no item.
  SuspendedMessageComboBox->SetItemIndex(
      SuspendedMessageComboBox->findData(FRoute->GetSuspendedMessageCodeId()));
  // When the id matches no item, findData gives -1 and the combo stays empty. A new route starts
  // with code id 0, so unless a code has that id the user must choose one before the save goes
  // through.
  RequestSlipCodeComboBox->SetItemIndex(RequestSlipCodeComboBox->findData(FRoute->GetRequestSlipCodeId()));
  ActiveRouteComboBox->setCurrentIndex(int(FRoute->GetIsActive()));
  FastTrackShippingComboBox->setCurrentIndex(int(FRoute->GetIsFastTrack()));
  SuspendLimitChecksComboBox->setCurrentIndex(int(FRoute->GetSuspendLimitChecks()));
  DisableRoutesComboBox->setCurrentIndex(int(FRoute->GetDisableRouteAtLimit()));
  MaxNumRequestsEdit->setText(QString::number(FRoute->GetMaxRequests()));
  // Clearing first drops the old nodes together with their selection, so no row stays selected for
  // an item that has moved or gone.
  WayStationTree->Clear();
  WayStationTree->SetRootNodeCount(unsigned(FRoute->GetWayStations()->Count()));
  UpdateWayStationButtons();
  ShowPatronTypes();
}

void TASRRouteConfigForm::ShowASRState(int locationId, QLineEdit *activeEdit, QLineEdit *dateEdit)
{
  // The answer for an inactive location is set first, and each early return below leaves it
  // standing: "No" with an empty date. That covers the id -1, a location without values and one
  // whose ASR is off.
  activeEdit->setText(noYes[0]);
  dateEdit->clear();
  if (locationId == -1)
    return;
  const ILocationValuesPtr values =
      TLocationValuesManagerFactory::CreateManager()->GetLocationValues(locationId);
  if (!values || !values->GetASRActive())
    return;
  activeEdit->setText(noYes[1]);
  // An active location without a valid date shows "Yes" and keeps the date empty.
  if (values->GetASRActiveDate().isValid())
    dateEdit->setText(DateToStr(QDateTimeToTDateTime(values->GetASRActiveDate())));
}

void TASRRouteConfigForm::AddWaystationButtonClick()
{
  const IListPtr wayStations = FRoute->GetWayStations();
  // This adds to the list the route already holds. If the picker is cancelled the list is
  // unchanged, and the steps after it only show the same rows again.
  AddWayStations(this, GetSession(), wayStations);
  FRoute->SetWayStations(wayStations);
  // New way stations go to the end, so the rows already shown keep their indexes and the tree is
  // not cleared as it is after a delete or a move.
  WayStationTree->SetRootNodeCount(unsigned(wayStations->Count()));
  UpdateWayStationButtons();
}

void TASRRouteConfigForm::DeleteWaystationButtonClick()
{
  const IListPtr wayStations = FRoute->GetWayStations();
  // With A, B, C, D and rows 1 and 3 selected, D is erased first and then B, which leaves A, C.
  // Going forwards, erasing row 1 would make D row 2, and row 3 would no longer exist.
  const std::vector<int> selected = selectedIndexes(WayStationTree);
  // From the back, so that the indexes still to go keep their items.
  for (auto index = selected.rbegin(); index != selected.rend(); ++index)
    wayStations->Erase(wayStations->IteratorAt(*index));
  FRoute->SetWayStations(wayStations);
  WayStationTree->Clear();
  WayStationTree->SetRootNodeCount(unsigned(wayStations->Count()));
  UpdateWayStationButtons();
}

void TASRRouteConfigForm::MoveWayStation(int step)
{
  // Only the first selected row is moved; the buttons are enabled for a single selection only, and
  // a move past either end does nothing.
  const PVirtualNode node = WayStationTree->GetFirstSelected();
  if (!node)
    return;
  const IListPtr wayStations = FRoute->GetWayStations();
  const int from = int(node->Index());
  const int to = from + step;
  if (to < 0 || to >= wayStations->Count())
    return;
  // The item is kept in a pointer of its own, because erasing it gives up the reference the list
  // holds.
  const IInterfacePtr item = wayStations->IteratorAt(from)->GetItem();
  wayStations->Erase(wayStations->IteratorAt(from));
  // The target index counts in the list after the erase, and the iterator is fetched anew for it.
  // Moving B down in A, B, C has from 1 and to 2: the erase leaves A, C and the insert at 2 gives
  // A, C, B. Moving B up inserts it at 0 and gives B, A, C.
  wayStations->Insert(wayStations->IteratorAt(to), item);
  FRoute->SetWayStations(wayStations);
  WayStationTree->Clear();
  WayStationTree->SetRootNodeCount(unsigned(wayStations->Count()));
  // The rebuilt tree has no selection. The row at the new index is found by walking the siblings
  // and selected again, so that repeated clicks carry the same way station on.
  PVirtualNode moved = WayStationTree->GetFirst();
  for (int i = 0; i < to; ++i)
    moved = WayStationTree->GetNextSibling(moved);
  WayStationTree->SetSelected(moved, true);
  WayStationTree->SetFocusedNode(moved);
  UpdateWayStationButtons();
}

// Up and Down need one selected row that has a neighbour on that side, Delete needs at least one.
// With three rows, row 0 offers Down, row 2 offers Up and row 1 both; with two rows selected only
// Delete is left.
void TASRRouteConfigForm::UpdateWayStationButtons()
{
  const std::vector<int> selected = selectedIndexes(WayStationTree);
  const bool one = selected.size() == 1;
  LocationUpBtn->setEnabled(one && selected[0] > 0);
  LocationDownBtn->setEnabled(one && selected[0] < int(WayStationTree->RootNodeCount()) - 1);
  DeleteWaystationButton->setEnabled(!selected.empty());
}

void TASRRouteConfigForm::MovePatronTypes(TVirtualStringTree *fromList, TASRRoutePatronTypeManager &from,
                                          TASRRoutePatronTypeManager &to)
{
  // The entries are collected before anything moves, since each removal shifts the row indexes
  // that the selected nodes stand for.
  std::vector<const IPatronTypeEntry *> moving;
  for (PVirtualNode node = fromList->GetFirstSelected(); node; node = fromList->GetNextSelected(node))
    moving.push_back(from.Items(int(node->Index())));
  for (const IPatronTypeEntry *entry : moving) {
    // The entry belongs to the manager it leaves, so its id and name are passed on before Remove;
    // afterwards the pointer must not be used.
    to.Add(entry->GetId(), entry->GetName());
    from.Remove(entry);
  }
  ShowPatronTypes();
}

void TASRRouteConfigForm::ShowPatronTypes()
{
  for (const auto &[list, manager] : {std::pair{AvailablePatronTypesList, FAvailable.get()},
                                      std::pair{AllowedPatronTypesList, FAllowed.get()}}) {
    // A move changes the rows of both lists, so both trees are rebuilt and lose their selection.
    list->Clear();
    list->SetRootNodeCount(unsigned(manager->Count()));
  }
}

void TASRRouteConfigForm::PatronTypesApplyToButtonClick()
{
  // The patron types are those allowed in the dialog now, including moves not saved yet. The apply
  // dialog gets only a pointer to this manager, which is declared before the form and therefore
  // destroyed after it.
  const TApplyASRRoutePatronTypesManager manager(GetSession(), FAllowed->GetPatronTypes());
  std::unique_ptr<TForm> form(CreateDialog(this, GetSession(), FormClassOf<TApplyASRRoutePatronTypesForm>()));
  if (auto *apply = dynamic_cast<TApplyASRRoutePatronTypesForm *>(form.get())) {
    // All three are set before ShowModal, since the OK click uses them. The rows read and the
    // route id concern the case that the user also chooses the route this dialog has open.
    apply->SetManager(&manager);
    apply->SetOpenerRowsRead(FRowsRead);
    apply->OpenerRouteId = FRoute ? FRoute->GetRouteId() : -1;
  }
  form->ShowModal();
}

void TASRRouteConfigForm::SaveButtonClick()
{
  // All input is checked before the first setter runs, so a refused entry leaves the route as it
  // was. The two casts give the list one element type, as the code combos are of a derived class.
  for (const QComboBox *combo :
       {static_cast<QComboBox *>(SuspendedMessageComboBox), static_cast<QComboBox *>(RequestSlipCodeComboBox),
        ActiveRouteComboBox, FastTrackShippingComboBox, SuspendLimitChecksComboBox, DisableRoutesComboBox})
    if (combo->currentIndex() < 0) {
      MessageDlg(QStringLiteral("One or more route options do not have valid entries."), mtError, mbOK, 0);
      return;
    }
  qint64 maxRequests = 0;
  try {
    // The maximum is read as 64 bits because ten digits can exceed an int: 9999999999 does not fit
    // into 32 bits. Text that is no whole number raises EConvertError, and the dialog stays open.
    maxRequests = StrToInt64(MaxNumRequestsEdit->text());
  } catch (const EConvertError &error) {
    MessageDlg(error.Message(), mtError, mbOK, 0);
    return;
  }
  FRoute->SetSuspendedMessageCodeId(SuspendedMessageComboBox->currentData().toInt());
  FRoute->SetRequestSlipCodeId(RequestSlipCodeComboBox->currentData().toInt());
  FRoute->SetIsActive(ActiveRouteComboBox->currentIndex() == 1);
  FRoute->SetIsFastTrack(FastTrackShippingComboBox->currentIndex() == 1);
  FRoute->SetSuspendLimitChecks(SuspendLimitChecksComboBox->currentIndex() == 1);
  FRoute->SetDisableRouteAtLimit(DisableRoutesComboBox->currentIndex() == 1);
  FRoute->SetMaxRequests(maxRequests);
  // The route and its patron types are one unit: a failure leaves neither written.
  if (RunSave(
          [this](TSaveScope &scope) {
            FRowsRead->Write(scope, [this] {
              // The row of the route goes first: for a new route it must exist before patron types
              // are stored under its id. The user written as the modifier is the one of the
              // dialog's context.
              FRouteManager->SaveRoute(FRoute, Context().UserId);
              FAllowed->Save();
            });
          },
          {.Other = DialogText::SaveFailed}, true))
    SetModalResult(mrOk);
}

void TASRRouteConfigForm::DeleteButtonClick()
{
  if (MessageDlg(QStringLiteral("Are you sure you want to delete this route?"), mtConfirmation, mbYesNo, 0) !=
      mrYes)
    return;
  // A route, way station or patron type of the route another workstation changed since it was read
  // is not deleted unseen: the refusal is told and the route is shown as stored.
  bool deleted = false;
  // Two conditions close the dialog: RunSave has succeeded and DeleteRoute has answered true. The
  // flag is set inside the call, and && evaluates it only after RunSave has returned.
  if (RunSave(
          [this, &deleted](TSaveScope &scope) {
            const int routeId = FRoute->GetRouteId();
            if (!FRowsRead->StoredAsRead(scope.Session(), QStringLiteral("ROUTE_ID"), routeId))
              throw EChangedElsewhere();
            deleted = FRouteManager->DeleteRoute(routeId);
          },
          {.InUse = QStringLiteral("The selected route is in use by the system and cannot be deleted"),
           .Other = DialogText::DatabaseNotUpdatedStop}) &&
      deleted)
    SetModalResult(mrOk);
}

TASRLocationForm::TASRLocationForm(QWidget *owner)
    : TQuarnellForm(owner), LocationSelection(new TInstitutionLocationSelection(this)),
      OKBtn(ui::Button(this, "OKBtn", QStringLiteral("OK"), ui::TButtonKind::Ok)),
      CancelBtn(ui::Button(this, "CancelBtn", QStringLiteral("Cancel"), ui::TButtonKind::Cancel))
{
  SetName(QStringLiteral("ASRLocationForm"));
  SetCaption(QStringLiteral("WayStations"));
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(LocationSelection, 1);
  layout->addLayout(ui::ButtonRow({OKBtn, CancelBtn}));
  resize(260, 360);
}

void TASRLocationForm::SyncWithDb()
{
  // The constructor gets only an owner, so the tree is filled here, where the session is
  // available.
  LocationSelection->LoadTree(TInstitutionManagerFactory::CreateManager(GetSession()),
                              std::make_shared<TLocationManager>(GetSession()), lskWayStations);
}

void AddWayStations(QWidget *owner, TOracleSession *session, const IListPtr &wayStations)
{
  // The pointer owns the picker although it also has a parent widget, so it goes when the function
  // returns. The checked locations are therefore read before that.
  std::unique_ptr<TForm> form(CreateDialog(owner, session, FormClassOf<TASRLocationForm>()));
  auto *picker = dynamic_cast<TASRLocationForm *>(form.get());
  if (!picker || form->ShowModal() != mrOk)
    return;
  const IListPtr checked = picker->LocationSelection->GetCheckedLocations();
  // With seven locations checked the first five of the list are added and the other two left out.
  // The limit holds for one choice and not for the route: choosing again can add five more.
  int taken = 0;
  for (IIteratorPtr at = checked->BeginIterator();
       taken < maxWayStationsAdded && !at->Equals(checked->EndIterator()); at = at->Next(), ++taken)
    wayStations->Add(at->GetItem());
}

TApplyASRRoutePatronTypesForm::TApplyASRRoutePatronTypesForm(QWidget *owner)
    : TApplyToDialog(owner, ui::TButtonKind::Default, [this] { OKBtnClick(); }),
      RouteListLabel(ui::Named(new QLabel(QStringLiteral("Route List: "), this), "RouteListLabel")),
      RouteTree(ui::Named(new TVirtualStringTree(this), "RouteTree"))
{
  SetName(QStringLiteral("ApplyASRRoutePatronTypesForm"));
  SetCaption(QStringLiteral("Apply ASR Route Patron Types"));
  RouteTree->Header().AddColumn(QStringLiteral("Route"), 300);
  RouteTree->SetMultiSelect(true);
  RouteTree->SetFullRowSelect(true);
  // The texts come from FRoutes by row index, and each is made of the location names of both ends
  // of the route.
  RouteTree->OnGetText = [this](PVirtualNode node, TColumnIndex, QString &text) {
    if (const IASRRoutePtr route = ItemAs<IASRRoute>(FRoutes->IteratorAt(int(node->Index()))))
      text = MainDM->GetLocationName(route->GetStackId()) + QStringLiteral(" *TO* ") +
             MainDM->GetLocationName(route->GetReadingRoomId());
  };
  AddTargets(RouteListLabel, RouteTree);
  LayOut(340, 320);
  SetTargetRows(
      {{QStringLiteral("ASR_ROUTE_PATRON_TYPE"), QStringLiteral("select * from ASR_ROUTE_PATRON_TYPE")}});
}

void TApplyASRRoutePatronTypesForm::SyncWithDb()
{
  // The routes are loaded before the nodes are made, as row n of the tree stands for item n of
  // this list. The list must not be reordered while the dialog is open.
  FRoutes = TASRRouteManagerFactory::CreateManager(GetSession())->GetRoutes();
  RouteTree->Clear();
  RouteTree->SetRootNodeCount(unsigned(FRoutes->Count()));
  TApplyToDialog::SyncWithDb();
}

// FManager is only borrowed and has to be set by the opener before OK is clicked. The walk goes
// over all rows and tests each one, so the routes are collected in the order shown and not in the
// order of selection.
void TApplyASRRoutePatronTypesForm::OKBtnClick()
{
  IListPtr chosen = TStdTypedListFactory::CreateList<IASRRoute>();
  QVariantList routeIds;
  bool own = false;
  for (PVirtualNode node = RouteTree->GetFirst(); node; node = RouteTree->GetNextSibling(node))
    if (RouteTree->Selected(node)) {
      const IIteratorPtr route = FRoutes->IteratorAt(int(node->Index()));
      // Stays true once the opener's route is among the chosen ones. If that route is not stored
      // yet, it is not in the list and this remains false.
      own = own || ItemAs<IASRRoute>(route)->GetRouteId() == OpenerRouteId;
      routeIds << ItemAs<IASRRoute>(route)->GetRouteId();
      chosen->Add(route->GetItem());
    }
  // All chosen routes are written as one unit, unlike a loop that saves route by route. The target
  // rows cover the whole patron type table; the collected ids name the routes this apply is about.
  ApplyInOneUnit([&] { FManager->ApplyToRoutes(chosen); }, {.Other = DialogText::SaveFailed}, true, own,
                 {{QStringLiteral("ROUTE_ID"), routeIds}});
}
