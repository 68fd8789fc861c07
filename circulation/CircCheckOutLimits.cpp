/*
 * Lets the user edit limits in one grid that five tab pages share. SyncWithDb fills the combos,
 * switches and period types and shows the first page; after that a page or choice change goes
 * through loadView, which takes a list from FKept or reads it through a manager, then refills the
 * grid. Grid edits go straight into the list's elements and mark its FKept entry as edited. Save
 * writes the current and the edited lists, nested in each other, with the switches innermost. An
 * open cell edit is ended before the displayed list changes, while FDisplayedKept still names the
 * list it was typed for.
 */
#include "circulation/CircCheckOutLimits.h"

#include "circulation/ItemClassGroup.h"
#include "components/DruxComboBox.h"
#include "components/DruxCurrencyEdit.h"
#include "components/EditLinks.h"
#include "core/DialogTexts.h"
#include "core/MainDataModule.h"
#include "foundation/StdTypedList.h"
#include "foundation/Translator.h"
#include "platform/ui/BulkFill.h"
#include "platform/ui/Components.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/VirtualTree.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The highest number a cell accepts. The text of InvalidValue spells out the same bound, so the
// two change together.
constexpr int maxLimit = 999999999;
// The column numbers follow the order of the AddColumn calls in the constructor; column 0 is the
// name. The three reserve columns must stay next to each other, because LimitsPageControlChange
// shows and hides them as one range.
constexpr TColumnIndex regularLimitColumn = 1;
constexpr TColumnIndex regularPeriodColumn = 2;
constexpr TColumnIndex regularTypeColumn = 3;
constexpr TColumnIndex reserveLimitColumn = 4;
constexpr TColumnIndex reservePeriodColumn = 5;
constexpr TColumnIndex reserveTypeColumn = 6;

// The switch of each view, in view order.
constexpr int switchIds[TCheckOutLimits::ViewCount] = {116, 117, 114, 115, 118};

// The combo starts as a child of the dialog; adding it to a page's layout later moves it to that
// page.
TDruxComboBox *choiceList(QWidget *parent, const char *name)
{
  auto *combo = ui::Named(new TDruxComboBox(parent), name);
  combo->SetAutoSizeDropDown(true);
  return combo;
}

// The id of the combo's selected entry; false when none is selected.
bool selectedId(const TDruxComboBox *combo, int &id)
{
  // Qt gives index -1 for an empty combo as well as for one without a selection; `id` is then left
  // untouched.
  if (combo->currentIndex() < 0)
    return false;
  id = combo->currentData().toInt();
  return true;
}

// Puts each label and control on a row of its own and the switch below them across both columns.
// With two choices these take rows 0 and 1 and the switch row 2; with none, as on the first page,
// the switch is on row 0.
QWidget *page(QTabWidget *pages, const char *name, const QString &caption,
              const std::vector<std::pair<QString, QWidget *>> &choices, QCheckBox *use)
{
  auto *sheet = ui::Named(new QWidget(pages), name);
  auto *layout = new QGridLayout(sheet);
  int row = 0;
  for (const auto &[label, control] : choices) {
    layout->addWidget(new QLabel(label, sheet), row, 0);
    layout->addWidget(control, row, 1);
    ++row;
  }
  layout->addWidget(use, row, 0, 1, 2);
  // The control column takes the spare width, so the labels stay as narrow as their text.
  layout->setColumnStretch(1, 1);
  pages->addTab(sheet, caption);
  return sheet;
}

} // namespace

TCheckOutLimits::TCheckOutLimits(QWidget *owner)
    : TQuarnellForm(owner), LimitsPageControl(ui::Named(new QTabWidget(this), "LimitsPageControl")),
      PatronItemClasses(choiceList(this, "PatronItemClasses")),
      PatronLocations(choiceList(this, "PatronLocations")),
      PatronLocationItemClasses(choiceList(this, "PatronLocationItemClasses")),
      PatronItemLocations(choiceList(this, "PatronItemLocations")),
      ItemClassGroups(choiceList(this, "ItemClassGroups")),
      UsePatronLimits(ui::Named(new QCheckBox(QStringLiteral("Use These Limits"), this), "UsePatronLimits")),
      UsePatronItemLimits(
          ui::Named(new QCheckBox(QStringLiteral("Use These Limits"), this), "UsePatronItemLimits")),
      UsePatronLocationLimits(
          ui::Named(new QCheckBox(QStringLiteral("Use These Limits"), this), "UsePatronLocationLimits")),
      UsePatronItemLocationLimits(
          ui::Named(new QCheckBox(QStringLiteral("Use These Limits"), this), "UsePatronItemLocationLimits")),
      UsePatronItemGroupLimits(
          ui::Named(new QCheckBox(QStringLiteral("Use These Limits"), this), "UsePatronItemGroupLimits")),
      LimitTree(ui::Named(new TVirtualStringTree(this), "LimitTree")),
      SaveBtn(ui::Button(this, "SaveBtn", QStringLiteral("Save"), ui::TButtonKind::Default,
                         [this] { SaveBtnClick(); })),
      CancelBtn(ui::Button(this, "CancelBtn", QStringLiteral("Cancel"), ui::TButtonKind::Cancel)),
      Overall(new TMessageString(QStringLiteral("Overall"), QStringLiteral("Overall"), this)),
      InvalidValue(new TMessageString(QStringLiteral("InvalidValue"),
                                      QStringLiteral("Sorry, this field must be >= 0 and <= 999999999."),
                                      this))
{
  SetName(QStringLiteral("CheckOutLimits"));
  SetCaption(QStringLiteral("Check-Out Limits"));
  const QString item = QStringLiteral("Item:");
  const QString location = QStringLiteral("Location:");
  // The pages are added in TView order, since the tab index is cast to a TView without any
  // mapping.
  PatronTabSheet =
      page(LimitsPageControl, "PatronTabSheet", QStringLiteral("Patron Type"), {}, UsePatronLimits);
  PatronItemTabSheet = page(LimitsPageControl, "PatronItemTabSheet", QStringLiteral("Patron Type + Item"),
                            {{item, PatronItemClasses}}, UsePatronItemLimits);
  PatronLocationTabSheet =
      page(LimitsPageControl, "PatronLocationTabSheet", QStringLiteral("Patron Type + Location"),
           {{location, PatronLocations}}, UsePatronLocationLimits);
  PatronItemLocationTabSheet =
      page(LimitsPageControl, "PatronItemLocationTabSheet", QStringLiteral("Patron Type + Item + Location"),
           {{item, PatronLocationItemClasses}, {location, PatronItemLocations}}, UsePatronItemLocationLimits);
  PatronItemGroupTabSheet =
      page(LimitsPageControl, "PatronItemGroupTabSheet", QStringLiteral("Patron Type + Item Class Group"),
           {{QStringLiteral("Item Class Group:"), ItemClassGroups}}, UsePatronItemGroupLimits);

  SaveBtn->setToolTip(QStringLiteral("Updates The Database"));

  TVTHeader &header = LimitTree->Header();
  // The captions repeat for the regular and the reserve half, so code tells the columns apart by
  // index alone.
  for (const char *caption : {"Patron Type", "Check-Out Limit", "Limit Period", "Period Type",
                              "Reserve Check-Out Limit", "Limit Period", "Period Type"})
    header.AddColumn(QString::fromLatin1(caption), 110);
  LimitTree->SetEditable(true);
  LimitTree->SetFullRowSelect(true);

  // The grid stores no text of its own: each cell is read from the element in FShown when it is
  // painted, so a setter called in OnNewText needs no copy back into the grid.
  LimitTree->OnGetText = [this](PVirtualNode node, TColumnIndex column, QString &text) {
    const IPatronLimit *limit = shownElement(node);
    if (!limit)
      return;
    switch (column) {
    case 0:
      text = limit->GetName();
      break;
    case regularLimitColumn:
      text = QString::number(limit->GetRegularLimit());
      break;
    case regularPeriodColumn:
      text = QString::number(limit->GetRegularLimitPeriod());
      break;
    case regularTypeColumn:
      text = periodTypeName(limit->GetRegularLimitPeriodType());
      break;
    case reserveLimitColumn:
      text = QString::number(limit->GetReserveLimit());
      break;
    case reservePeriodColumn:
      text = QString::number(limit->GetReserveLimitPeriod());
      break;
    case reserveTypeColumn:
      text = periodTypeName(limit->GetReserveLimitPeriodType());
      break;
    default:
      break;
    }
  };
  // The name in column 0 belongs to the patron type and is not edited here.
  LimitTree->OnEditing = [](PVirtualNode, TColumnIndex column, bool &allowed) { allowed = column != 0; };
  // Only the two period type columns get a combo; for the others `link` stays as it came. The
  // names are collected when the editor opens, because SyncWithDb fills FPeriodTypes long after
  // this handler is set.
  LimitTree->OnCreateEditor = [this](PVirtualNode, TColumnIndex column, IVTEditLinkPtr &link) {
    if (column != regularTypeColumn && column != reserveTypeColumn)
      return;
    QStringList names;
    for (const auto &[name, code] : FPeriodTypes)
      names << name;
    link = std::make_shared<TComboEditLink>(names, false, false);
  };
  // Takes a finished cell edit into the element. Period types go by name and return early; the
  // other columns share one number check.
  LimitTree->OnNewText = [this](PVirtualNode node, TColumnIndex column, const QString &text) {
    IPatronLimit *limit = shownElement(node);
    if (!limit)
      return;
    if (column == regularTypeColumn || column == reserveTypeColumn) {
      // Turns the shown name back into its code, for example the name listed for days into 3. A
      // text that matches no name changes nothing and does not mark the list as edited.
      for (const auto &[name, code] : FPeriodTypes)
        if (name == text) {
          // The mark makes loadView keep this list instead of reading it again, and makes Save
          // write it even when another choice is current by then.
          if (FDisplayedKept)
            FDisplayedKept->Edited = true;
          if (column == regularTypeColumn)
            limit->SetRegularLimitPeriodType(code);
          else
            limit->SetReserveLimitPeriodType(code);
        }
      return;
    }
    bool number = false;
    // A failed conversion returns 0, which is a valid limit, so the failure is turned into -1 for
    // the range check to refuse. "12" passes as 12; "abc" and a blank cell end up as -1.
    qint64 value = text.trimmed().toLongLong(&number);
    if (!number)
      value = -1;
    // Both ends are allowed: 0 and 999999999 are stored, 1000000000 is refused.
    if (value < 0 || value > maxLimit) {
      // A refused entry leaves the limit as it was.
      MessageDlg(TStringTranslator::TranslateFormMessage(this, InvalidValue), mtError, mbOK, 0);
      return;
    }
    if (FDisplayedKept)
      FDisplayedKept->Edited = true;
    switch (column) {
    case regularLimitColumn:
      limit->SetRegularLimit(value);
      break;
    case regularPeriodColumn:
      limit->SetRegularLimitPeriod(value);
      break;
    case reserveLimitColumn:
      limit->SetReserveLimit(value);
      break;
    case reservePeriodColumn:
      limit->SetReserveLimitPeriod(value);
      break;
    default:
      break;
    }
  };
  // Leaving the grid finishes an open edit, so the typed text does not wait in the editor while
  // another control is used.
  LimitTree->OnExit = [this] {
    if (LimitTree->IsEditing())
      LimitTree->EndEditNode();
  };

  // PatronItemLocationView stands here twice because its list depends on two combos.
  const std::pair<TDruxComboBox *, TView> choices[] = {{PatronItemClasses, PatronItemView},
                                                       {PatronLocations, PatronLocationView},
                                                       {PatronLocationItemClasses, PatronItemLocationView},
                                                       {PatronItemLocations, PatronItemLocationView},
                                                       {ItemClassGroups, PatronItemGroupView}};
  // The view is copied into the handler, which outlives the loop variable it comes from.
  for (const auto &[combo, view] : choices)
    connect(combo, &QComboBox::currentIndexChanged, this, [this, view = view] { ChoiceChange(view); });
  // Connected only after the pages exist: adding the first tab already changes the current index,
  // and the handler would then load a view before SyncWithDb had filled anything.
  connect(LimitsPageControl, &QTabWidget::currentChanged, this, [this] { LimitsPageControlChange(); });

  auto *buttons = ui::ButtonRow({SaveBtn, CancelBtn});
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(LimitsPageControl);
  layout->addWidget(LimitTree, 1);
  layout->addLayout(buttons);
  resize(820, 480);
}

TCheckOutLimits::~TCheckOutLimits()
{
  // The grid asks for elements while it is taken down.
  LimitTree->Clear();
}

// Rebuilds the whole state from the database. The combos must be filled before the page is shown,
// since choiceOf reads them, and so must FPeriodTypes, since the grid takes its type names from
// it.
void TCheckOutLimits::SyncWithDb()
{
  const int institutionId = MainDM->InstitutionId;
  // Every view reads its limits afresh when it is shown.
  dropViews();
  MainDM->LoadLibraries(institutionId);
  // The choice lists tell their changes once they are filled.
  const QSignalBlocker blockers[] = {QSignalBlocker(PatronItemClasses), QSignalBlocker(PatronLocations),
                                     QSignalBlocker(PatronLocationItemClasses),
                                     QSignalBlocker(PatronItemLocations), QSignalBlocker(ItemClassGroups)};
  QStringList names;
  QVariantList ids;
  // `names` and `ids` run in parallel: the entry at one position of both becomes one combo entry
  // with its id as data.
  for (const TLocationRecord &library : MainDM->Libraries) {
    names << library.Name;
    ids << library.LocationId;
  }
  for (TDruxComboBox *combo : {PatronLocations, PatronItemLocations}) {
    ui::FillItems(combo, names, ids);
    // With an empty list the index is -1, so choiceOf finds no choice and the view shows an empty
    // grid.
    combo->SetItemIndex(combo->count() > 0 ? 0 : -1);
  }
  MainDM->LoadItemClasses(institutionId);
  // The two lists are used again for the item classes, so the locations must be cleared out first.
  names.clear();
  ids.clear();
  for (const TItemClassRecord &itemClass : MainDM->ItemClasses) {
    names << itemClass.Name;
    ids << itemClass.ItemClassId;
  }
  for (TDruxComboBox *combo : {PatronItemClasses, PatronLocationItemClasses}) {
    ui::FillItems(combo, names, ids);
    combo->SetItemIndex(combo->count() > 0 ? 0 : -1);
  }
  std::vector<TItemClassGroupName> groups;
  TItemClassGroupManager().GetGroupNames(groups, institutionId);
  // The entries are appended one by one here, so those of an earlier call have to go first.
  ItemClassGroups->clear();
  for (const TItemClassGroupName &group : groups)
    ItemClassGroups->addItem(group.Name, group.GroupId);
  ItemClassGroups->SetItemIndex(ItemClassGroups->count() > 0 ? 0 : -1);

  MainDM->LoadPatronTypes();

  // A switch is on only when its row holds 1.
  const std::array<QCheckBox *, ViewCount> boxes = switches();
  // The parameters are added in view order, so that FSwitches[view] is the switch of that view
  // both here and in writeViews.
  FSwitches = TParameterSet();
  for (const int id : switchIds)
    FSwitches.Add(TParameterKind::Toggle, id, institutionId);
  FSwitches.Load(GetSession());
  for (int view = 0; view < ViewCount; ++view) {
    // A missing row, a null and any number other than 1 all show as an unticked box.
    const std::optional<QVariant> &value = FSwitches[view].Value;
    boxes[size_t(view)]->setChecked(value && !value->isNull() && value->toLongLong() == 1);
  }

  // The second value is the code the limits hold; the name is only for display and for matching in
  // OnNewText. The list is replaced as a whole, so a second call leaves no duplicates.
  FPeriodTypes = {{TStringTranslator::TranslateFormMessage(this, Overall), 0},
                  {GeneralModuleText("UnitsMinutes", "Minutes"), 1},
                  {GeneralModuleText("UnitsHours", "Hours"), 2},
                  {GeneralModuleText("UnitsDays", "Days"), 3},
                  {GeneralModuleText("UnitsYears", "Years"), 4}};

  {
    // Qt signals a page change only when the index really changes. Blocking it and calling the
    // handler below loads the first view exactly once, whichever page was active.
    const QSignalBlocker blocker(LimitsPageControl);
    LimitsPageControl->setCurrentIndex(PatronView);
  }
  LimitsPageControlChange();
}

// The order has to match TView and switchIds, as callers index the result by view.
std::array<QCheckBox *, 5> TCheckOutLimits::switches() const
{
  return {UsePatronLimits, UsePatronItemLimits, UsePatronLocationLimits, UsePatronItemLocationLimits,
          UsePatronItemGroupLimits};
}

// Builds the key under which loadView keeps a list. The half a view does not use is 0, and a group
// id sits in the first half. Each view has its own map, so item class 7 and group 7 never meet.
std::optional<TCheckOutLimits::TChoice> TCheckOutLimits::choiceOf(TView view) const
{
  int itemClassId = 0;
  int locationId = 0;
  switch (view) {
  case PatronView:
    return TChoice(0, 0);
  case PatronItemView:
    if (selectedId(PatronItemClasses, itemClassId))
      return TChoice(itemClassId, 0);
    break;
  case PatronLocationView:
    if (selectedId(PatronLocations, locationId))
      return TChoice(0, locationId);
    break;
  case PatronItemLocationView:
    // Both combos need a selection; one alone gives no choice.
    if (selectedId(PatronLocationItemClasses, itemClassId) && selectedId(PatronItemLocations, locationId))
      return TChoice(itemClassId, locationId);
    break;
  case PatronItemGroupView:
    if (selectedId(ItemClassGroups, itemClassId))
      return TChoice(itemClassId, 0);
    break;
  }
  return std::nullopt;
}

// Makes a new manager on each call, once to load a list and again in writeViews to save it. It
// goes by the choice passed in and not by the combos, so a list edited under an earlier choice is
// written back for that choice.
ILimitManagerPtr TCheckOutLimits::managerFor(TView view, const TChoice &choice) const
{
  const auto [itemClassId, locationId] = choice;
  switch (view) {
  case PatronView:
    return TLimitManagerFactory::CreatePatronLimitManager(Context().UserId);
  case PatronItemView:
    return TLimitManagerFactory::CreatePatronItemLimitManager(itemClassId, Context().UserId);
  case PatronLocationView:
    return TLimitManagerFactory::CreatePatronLocationLimitManager(locationId, Context().UserId);
  case PatronItemLocationView:
    return TLimitManagerFactory::CreatePatronItemLocationLimitManager(itemClassId, locationId,
                                                                      Context().UserId);
  case PatronItemGroupView:
    return TLimitManagerFactory::CreatePatronItemGroupLimitManager(itemClassId);
  }
  // Reached only by a value outside the five views.
  return nullptr;
}

// Looks for a block that no entry of FKept points to and makes a new one only when all are taken.
// The entry loadView is just filling has a null Read at this point, so it holds no block back.
TRowsRead *TCheckOutLimits::freeRowsRead()
{
  for (TRowsRead *read : FRowsRead) {
    bool used = false;
    for (const auto &kept : FKept)
      for (const auto &[choice, list] : kept)
        used = used || list.Read == read;
    if (!used)
      return read;
  }
  FRowsRead.push_back(new TRowsRead(this));
  return FRowsRead.back();
}

void TCheckOutLimits::loadView(TView view)
{
  IListPtr &list = FLists[size_t(view)];
  // Reset first, so that a view without a complete choice ends up with a null list and an empty
  // grid.
  list = nullptr;
  FDisplayedKept = nullptr;
  if (const std::optional<TChoice> choice = choiceOf(view)) {
    auto &kept = FKept[size_t(view)];
    auto found = kept.find(*choice);
    // A list the user edited is kept until Save or Cancel, under whatever page or choice he looks
    // at meanwhile; the first two views keep theirs once loaded, the others read theirs afresh
    // each time they are shown.
    const bool keeps = found != kept.end() && found->second.List &&
                       (found->second.Edited ||
                        ((view == PatronView || view == PatronItemView) && found->second.List->Count() > 0));
    if (!keeps) {
      // Adds an entry or reuses the one already there, along with its block. Entries of a std::map
      // do not move when others are added, so pointers to them stay good until dropViews clears
      // the maps.
      TKeptList &entry = kept[*choice];
      if (!entry.Read)
        entry.Read = freeRowsRead();
      // The manager fills the list and also names the rows behind it; those are read into the
      // entry's own block, which writeViews later writes through.
      const ILimitManagerPtr manager = managerFor(view, *choice);
      manager->Load(entry.List);
      entry.Read->SetSelects({manager->Rows()});
      entry.Read->Read(GetSession());
      // For a new choice `found` was still the end of the map, so it is looked up again.
      found = kept.find(*choice);
    }
    FDisplayedKept = &found->second;
    list = found->second.List;
  }
  FDisplayed = list;
  fillGrid();
}

// The pointers go before the maps, because FDisplayedKept points into one of them. The grid is not
// touched here; SyncWithDb refills it at its end.
void TCheckOutLimits::dropViews()
{
  FDisplayedKept = nullptr;
  FDisplayed = nullptr;
  for (IListPtr &list : FLists)
    list = nullptr;
  for (auto &kept : FKept)
    kept.clear();
  // The blocks are given an empty select and stay in FRowsRead, where freeRowsRead hands them out
  // again from the first on.
  for (TRowsRead *read : FRowsRead) {
    read->SetSelects({});
    read->Read(GetSession());
  }
}

// Node i shows FShown[i]. The grid is cleared before FShown and gets its node count only once
// FShown is full, so no node asks for an element that is not there. Without a displayed list the
// count is 0.
void TCheckOutLimits::fillGrid()
{
  LimitTree->Clear();
  FShown.clear();
  if (FDisplayed)
    for (IIteratorPtr it = FDisplayed->BeginIterator(), end = FDisplayed->EndIterator(); !it->Equals(end);
         it = it->Next())
      FShown.push_back(ItemAs<IPatronLimit>(it));
  LimitTree->SetRootNodeCount(unsigned(FShown.size()));
}

// A null node gets the index one past the end and so fails the same check as a node out of range.
// The element belongs to FShown; the pointer is good until the next fillGrid.
IPatronLimit *TCheckOutLimits::shownElement(PVirtualNode node) const
{
  const size_t index = node ? node->Index() : FShown.size();
  return index < FShown.size() ? FShown[index].get() : nullptr;
}

// An unknown code gives an empty text: 3 finds the name for days, 7 finds nothing.
QString TCheckOutLimits::periodTypeName(int code) const
{
  for (const auto &[name, value] : FPeriodTypes)
    if (value == code)
      return name;
  return QString();
}

// Adds the current choices to the title: item class "Book" at location "Main" gives "Check-Out
// Limits - Book - Main".
void TCheckOutLimits::setCaption(TView view)
{
  const QString base = QStringLiteral("Check-Out Limits");
  switch (view) {
  case PatronView:
    SetCaption(base);
    break;
  case PatronItemView:
    SetCaption(base + QStringLiteral(" - ") + PatronItemClasses->currentText());
    break;
  case PatronLocationView:
    SetCaption(base + QStringLiteral(" - ") + PatronLocations->currentText());
    break;
  case PatronItemLocationView:
    SetCaption(base + QStringLiteral(" - ") + PatronLocationItemClasses->currentText() +
               QStringLiteral(" - ") + PatronItemLocations->currentText());
    break;
  case PatronItemGroupView:
    SetCaption(base + QStringLiteral(" - ") + ItemClassGroups->currentText());
    break;
  }
}

void TCheckOutLimits::LimitsPageControlChange()
{
  // Must come before loadView: until then FDisplayedKept and FShown still belong to the page being
  // left, and the typed text goes there.
  if (LimitTree->IsEditing())
    LimitTree->EndEditNode();
  LimitTree->Clear();
  SetCaption(QStringLiteral("Check-Out Limits"));
  const auto view = TView(LimitsPageControl->currentIndex());
  // Reserve limits are shown only by patron type and by patron type with location; the other three
  // views hide columns 4 to 6.
  const bool reserve = view == PatronView || view == PatronLocationView;
  for (TColumnIndex column = reserveLimitColumn; column <= reserveTypeColumn; ++column)
    LimitTree->Header().Column(column)->SetVisible(reserve);
  loadView(view);
  setCaption(view);
}

void TCheckOutLimits::ChoiceChange(TView view)
{
  // The combo already shows the new choice, but the displayed list is still the old one, so the
  // open edit lands where it was typed.
  if (LimitTree->IsEditing())
    LimitTree->EndEditNode();
  // A combo of a page that is not active needs no load now; its view is loaded when its page is
  // shown.
  if (LimitsPageControl->currentIndex() != view)
    return;
  LimitTree->Clear();
  loadView(view);
  setCaption(view);
}

void TCheckOutLimits::SaveBtnClick()
{
  if (LimitTree->IsEditing())
    LimitTree->EndEditNode();
  const std::array<QCheckBox *, ViewCount> boxes = switches();
  // The list of each view's current choices, and every other list the user edited.
  std::vector<TWritten> lists;
  // If class 3 was edited, class 4 only looked at and class 5 is current, the lists of 3 and 5 are
  // written. A view that was never shown has nothing in FKept and adds nothing. An incomplete
  // choice equals no key, so such a view adds only its edited lists.
  for (int view = 0; view < ViewCount; ++view) {
    const std::optional<TChoice> current = choiceOf(TView(view));
    for (const auto &[choice, kept] : FKept[size_t(view)])
      if (kept.List && (kept.Edited || choice == current))
        lists.push_back({TView(view), choice, &kept});
  }
  // `lists` holds pointers into FKept, so the maps must not be cleared before RunSave returns.
  const bool saved =
      RunSave([&](TSaveScope &scope) { writeViews(scope, lists, 0, boxes); },
              {.Other = QStringLiteral("Error while Saving!  The database was not updated")}, true);
  if (saved)
    SetModalResult(mrOk);
}

// Calls itself once per list from inside that list's Write. For lists A and B the nesting is: A's
// rows, write A, B's rows, write B, switches. With no lists the switches are written straight
// away.
void TCheckOutLimits::writeViews(TSaveScope &scope, const std::vector<TWritten> &lists, size_t index,
                                 const std::array<QCheckBox *, ViewCount> &boxes)
{
  if (index < lists.size()) {
    // Each list writes inside the check of the rows it read, the switches inside them all.
    const TWritten &written = lists[index];
    written.Kept->Read->Write(scope, [&] {
      managerFor(written.View, written.Choice)->Write(written.Kept->List);
      writeViews(scope, lists, index + 1, boxes);
    });
    return;
  }
  // A switch whose box shows what it showed as read keeps its row: a value no box state stands for
  // (another program's 2) stays until the person ticks or clears the box. A switch without a row
  // gets the value shown.
  for (int toggle = 0; toggle < ViewCount; ++toggle) {
    std::optional<QVariant> &value = FSwitches[toggle].Value;
    const bool shownOn = value && !value->isNull() && value->toLongLong() == 1;
    // Stored 1 with the box cleared becomes 0; stored 0 with the box ticked becomes 1; no row with
    // the box clear becomes 0.
    if (!value || boxes[size_t(toggle)]->isChecked() != shownOn)
      value = boxes[size_t(toggle)]->isChecked() ? 1 : 0;
  }
  // Reached once per save, after the last list has been written.
  FSwitches.Save(*Query, MainDM->UserId);
}
