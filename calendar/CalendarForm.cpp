#include "calendar/CalendarForm.h"

#include "calendar/CalendarApplySettings.h"
#include "components/EditLinks.h"
#include "core/DataNode.h"
#include "core/DialogContext.h"
#include "core/DialogFactory.h"
#include "core/DialogTexts.h"
#include "core/MainDataModule.h"
#include "core/MainWindowServices.h"
#include "core/NodeKeys.h"
#include "foundation/StrWiz.h"
#include "platform/ui/Actions.h"
#include "platform/ui/Components.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/TextLimit.h"
#include "platform/ui/VirtualTree.h"

#include "components/DruxCurrencyEdit.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>
#include <cmath>

namespace {

constexpr TColumnIndex startDateColumn = 0;
constexpr TColumnIndex endDateColumn = 1;
constexpr TColumnIndex hoursColumn = 2;

const QString NoHoursCategoriesText = QStringLiteral("No Library Hour categories have been defined");
const QString NoClosedDateCategoriesText =
    QStringLiteral("No Library Closed Date categories have been defined");
const QString InvalidCalendarText =
    QStringLiteral("Please verify that the Calendar has a valid name, unique Hour and Closed "
                   "Date categories, and all Hour "
                   "category End dates occur on or after the corresponding Start date.");

TAction *newAction(QObject *owner, const char *name, const char *caption)
{
  return ui::Named(new TAction(QString::fromLatin1(caption), owner), name);
}

// The button shows its action's caption and state and runs the action when
// clicked.
void bindButton(TButton *button, TAction *action)
{
  const auto follow = [button, action] {
    button->setText(action->text());
    button->setEnabled(action->isEnabled());
    button->setVisible(action->isVisible());
  };
  follow();
  QObject::connect(action, &QAction::changed, button, follow);
  button->SetOnClick([action] { action->Execute(); });
}

TDateTime wholeDay(const QDate &date)
{
  return std::trunc(QDateTimeToTDateTime(QDateTime(date, QTime(0, 0))));
}

QStringList namesOf(const IListPtr &categories, QString (*name)(const IInterfacePtr &))
{
  QStringList names;
  const IIteratorPtr end = categories->EndIterator();
  for (IIteratorPtr it = categories->BeginIterator(); !it->Equals(end); it = it->Next())
    names << name(it->GetItem());
  return names;
}

} // namespace

TCalendarForm::TCalendarForm(QWidget *owner)
    : TQuarnellForm(owner), NameEdit(ui::Named(new QLineEdit(this), "NameEdit")),
      HoursTree(ui::Named(new TVirtualStringTree(this), "HoursTree")),
      AddHoursButton(ui::Named(new TButton(QString(), this), "AddHoursButton")),
      DeleteHoursButton(ui::Named(new TButton(QString(), this), "DeleteHoursButton")),
      ClosedDatesTree(ui::Named(new TVirtualStringTree(this), "ClosedDatesTree")),
      AddClosedDatesButton(ui::Named(new TButton(QString(), this), "AddClosedDatesButton")),
      DeleteClosedDatesButton(ui::Named(new TButton(QString(), this), "DeleteClosedDatesButton")),
      SaveButton(ui::Button(this, "SaveButton", QString(), ui::TButtonKind::Default)),
      CancelButton(ui::Button(this, "CancelButton", QString(), ui::TButtonKind::Cancel)),
      SetCalendarButton(ui::Named(new TButton(QString(), this), "SetCalendarButton")),
      ApplyToASRButton(ui::Named(new TButton(QString(), this), "ApplyToASRButton")),
      SetLocationBtn(ui::Named(new TButton(QString(), this), "SetLocationBtn")),
      StatusBar(ui::Named(new TStatusBar(this), "StatusBar")),
      AddHoursAction(newAction(this, "AddHoursAction", "Add")),
      DeleteHoursAction(newAction(this, "DeleteHoursAction", "Delete")),
      AddClosedDatesAction(newAction(this, "AddClosedDatesAction", "Add")),
      DeleteClosedDatesAction(newAction(this, "DeleteClosedDatesAction", "Delete")),
      SaveAction(newAction(this, "SaveAction", "Save")),
      CancelAction(newAction(this, "CancelAction", "Cancel")),
      SetCircCalendarAction(newAction(this, "SetCircCalendarAction", "Set Circ")),
      ApplyToASRAction(newAction(this, "ApplyToASRAction", "Set ASR")),
      SetLocationAction(newAction(this, "SetLocationAction", "Set Location"))
{
  SetName(QStringLiteral("CalendarForm"));
  SetCaption(QStringLiteral("Calendar Configuration"));
  LimitToColumn(NameEdit, "CALENDAR", "NAME");

  setUpHoursTree();
  setUpClosedDatesTree();
  AddHoursAction->SetOnExecute([this] { AddHoursExecute(); });
  DeleteHoursAction->SetOnExecute([this] { DeleteHoursActionExecute(); });
  AddClosedDatesAction->SetOnExecute([this] { AddClosedDatesActionExecute(); });
  DeleteClosedDatesAction->SetOnExecute([this] { DeleteClosedDatesActionExecute(); });
  SaveAction->SetOnExecute([this] { SaveActionExecute(); });
  CancelAction->SetOnExecute([] {});
  SetCircCalendarAction->SetOnExecute([this] { SetCircCalendarActionExecute(); });
  ApplyToASRAction->SetOnExecute([this] { ApplyToASRActionExecute(); });
  SetLocationAction->SetOnExecute([this] { SetLocationActionExecute(); });
  for (const auto &[button, action] : {std::pair{AddHoursButton, AddHoursAction},
                                       {DeleteHoursButton, DeleteHoursAction},
                                       {AddClosedDatesButton, AddClosedDatesAction},
                                       {DeleteClosedDatesButton, DeleteClosedDatesAction},
                                       {SaveButton, SaveAction},
                                       {CancelButton, CancelAction},
                                       {SetCalendarButton, SetCircCalendarAction},
                                       {ApplyToASRButton, ApplyToASRAction},
                                       {SetLocationBtn, SetLocationAction}})
    bindButton(button, action);
  ui::OnEvent(NameEdit, &QLineEdit::textChanged, this, [this] { updateActions(); });
  SaveAction->SetOnUpdate([this] { updateActions(); });

  auto *nameRow = new QHBoxLayout;
  nameRow->addWidget(ui::Named(new QLabel(QStringLiteral("Name:"), this), "NameLabel"));
  nameRow->addWidget(NameEdit, 1);

  auto *hoursGroup = ui::Named(new QGroupBox(QStringLiteral("Hours"), this), "HoursGroupBox");
  HoursTree->setParent(hoursGroup);
  AddHoursButton->setParent(hoursGroup);
  DeleteHoursButton->setParent(hoursGroup);
  auto *hoursButtons = new QHBoxLayout;
  hoursButtons->addWidget(AddHoursButton);
  hoursButtons->addWidget(DeleteHoursButton);
  hoursButtons->addStretch();
  auto *hoursLayout = new QVBoxLayout(hoursGroup);
  hoursLayout->addWidget(HoursTree, 1);
  hoursLayout->addLayout(hoursButtons);

  auto *closedGroup = ui::Named(new QGroupBox(QStringLiteral("Closed Dates"), this), "ClosedDatesGroupBox");
  ClosedDatesTree->setParent(closedGroup);
  AddClosedDatesButton->setParent(closedGroup);
  DeleteClosedDatesButton->setParent(closedGroup);
  auto *closedButtons = new QHBoxLayout;
  closedButtons->addWidget(AddClosedDatesButton);
  closedButtons->addWidget(DeleteClosedDatesButton);
  closedButtons->addStretch();
  auto *closedLayout = new QVBoxLayout(closedGroup);
  closedLayout->addWidget(ClosedDatesTree, 1);
  closedLayout->addLayout(closedButtons);

  auto *buttons = new QHBoxLayout;
  buttons->addWidget(SetCalendarButton);
  buttons->addWidget(ApplyToASRButton);
  buttons->addWidget(SetLocationBtn);
  buttons->addStretch();
  buttons->addWidget(SaveButton);
  buttons->addWidget(CancelButton);

  auto *layout = new QVBoxLayout(this);
  layout->addLayout(nameRow);
  layout->addWidget(hoursGroup, 1);
  layout->addWidget(closedGroup, 1);
  layout->addLayout(buttons);
  layout->addWidget(StatusBar);
}

void TCalendarForm::setUpHoursTree()
{
  HoursTree->Header().AddColumn(QStringLiteral("Start Date"), 100);
  HoursTree->Header().AddColumn(QStringLiteral("End Date"), 100);
  HoursTree->Header().AddColumn(QStringLiteral("Hours"), 180);
  HoursTree->SetEditable(true);
  HoursTree->SetFullRowSelect(true);
  HoursTree->OnGetText = [this](PVirtualNode node, TColumnIndex column, QString &text) {
    const auto entry = itemAt<ICalendarHours>(hoursList(), node);
    if (!entry)
      return;
    if (column == startDateColumn)
      text = TStringWizard::FormatDateTimeText(QStringLiteral("c"), entry->GetStartDate());
    else if (column == endDateColumn)
      text = TStringWizard::FormatDateTimeText(QStringLiteral("c"), entry->GetEndDate());
    else if (column == hoursColumn)
      text = entry->GetName();
  };
  HoursTree->OnCreateEditor = [this](PVirtualNode, TColumnIndex column, IVTEditLinkPtr &link) {
    if (column == hoursColumn) {
      FComboLink = std::make_shared<TComboEditLink>(FHoursCategoryNames, true, false);
      link = FComboLink;
    } else {
      FDateLink = std::make_shared<TDateTimeEditLink>(dtkDate);
      link = FDateLink;
    }
  };
  // The entry takes what the editor holds; the cell's own text is not read
  // back.
  HoursTree->OnNewText = [](PVirtualNode, TColumnIndex, const QString &) {};
  HoursTree->OnEdited = [this](PVirtualNode node, TColumnIndex column) {
    const auto entry = itemAt<ICalendarHours>(hoursList(), node);
    if (!entry)
      return;
    if (column == hoursColumn) {
      const int index = FComboLink ? FComboLink->GetText() : -1;
      if (index < 0 || index >= FHoursCategories->Count())
        return;
      entry->SetCategoryId(ItemAs<ILibraryHoursCategory>(FHoursCategories->IteratorAt(index))->GetId());
      entry->SetName(FHoursCategoryNames.value(index));
    } else if (FDateLink && FDateLink->GetDate().isValid()) {
      if (column == startDateColumn)
        entry->SetStartDate(wholeDay(FDateLink->GetDate()));
      else
        entry->SetEndDate(wholeDay(FDateLink->GetDate()));
    }
    HoursTree->InvalidateNode(node);
  };
  HoursTree->OnChange = [this](PVirtualNode) { updateActions(); };
  HoursTree->OnExit = [this] {
    if (HoursTree->IsEditing())
      HoursTree->EndEditNode();
  };
}

void TCalendarForm::setUpClosedDatesTree()
{
  ClosedDatesTree->Header().AddColumn(QStringLiteral("Closed Dates"), 250);
  ClosedDatesTree->SetEditable(true);
  ClosedDatesTree->OnGetText = [this](PVirtualNode node, TColumnIndex, QString &text) {
    if (const auto category = itemAt<IClosedDateCategory>(closedDatesList(), node))
      text = category->GetName();
  };
  ClosedDatesTree->OnCreateEditor = [this](PVirtualNode, TColumnIndex, IVTEditLinkPtr &link) {
    FComboLink = std::make_shared<TComboEditLink>(FClosedDateCategoryNames, true, false);
    link = FComboLink;
  };
  ClosedDatesTree->OnNewText = [](PVirtualNode, TColumnIndex, const QString &) {};
  ClosedDatesTree->OnEdited = [this](PVirtualNode node, TColumnIndex) {
    const auto category = itemAt<IClosedDateCategory>(closedDatesList(), node);
    const int index = FComboLink ? FComboLink->GetText() : -1;
    if (!category || index < 0 || index >= FClosedDateCategories->Count())
      return;
    category->SetId(ItemAs<IClosedDateCategory>(FClosedDateCategories->IteratorAt(index))->GetId());
    category->SetName(FClosedDateCategoryNames.value(index));
    ClosedDatesTree->InvalidateNode(node);
  };
  ClosedDatesTree->OnChange = [this](PVirtualNode) { updateActions(); };
  ClosedDatesTree->OnExit = [this] {
    if (ClosedDatesTree->IsEditing())
      ClosedDatesTree->EndEditNode();
  };
}

void TCalendarForm::FormCreate()
{
  FHoursCategories = TLibraryHoursCategoryManagerFactory::CreateManager(Context().UserId)->GetCategories();
  FHoursCategoryNames = namesOf(FHoursCategories, [](const IInterfacePtr &item) {
    return InterfaceAs<ILibraryHoursCategory>(item)->GetName();
  });
  FClosedDateCategories = TClosedDateCategoryManagerFactory::CreateManager(Context().UserId)->GetCategories();
  FClosedDateCategoryNames = namesOf(FClosedDateCategories, [](const IInterfacePtr &item) {
    return InterfaceAs<IClosedDateCategory>(item)->GetName();
  });
  updateActions();
}

void TCalendarForm::SyncWithDb()
{
  // Read again (a refused save), a stored calendar loaded shows as stored now.
  if (FCalendarLoaded && FCalendarId >= 0) {
    FCalendarLoaded = false;
    SetCalendarId(FCalendarId);
    return;
  }
  // A calendar node names its calendar; Add on the Library Calendars node
  // starts a new one.
  const TDialogContext &context = Context();
  bool numeric = false;
  int calendarId = context.NodeId.toInt(&numeric);
  if (!numeric || context.EditMode == EditModeAdd || context.NodeKey == NodeKey::CircLibraryCalendars)
    calendarId = -1;
  SetCalendarId(calendarId);
}

void TCalendarForm::SetCalendarId(int calendarId)
{
  // The opening loads the calendar of the node; the dispatcher names the same
  // one again, and a new calendar must not draw a second id.
  if (FCalendarLoaded && calendarId == FCalendarId)
    return;
  FCalendarLoaded = true;
  FCalendarId = calendarId;
  if (!FManager)
    FManager = TCalendarManagerFactory::CreateManager(Context().UserId);
  FCalendar = FManager->GetCalendar(calendarId);
  const TBind calendar("Calendar", FCalendar->GetId());
  FRowsRead->SetSelects(
      {{QStringLiteral("CALENDAR"),
        QStringLiteral("select * from CALENDAR where CALENDAR_ID = :Calendar"),
        {calendar}},
       {QStringLiteral("CALENDAR_LIBRARY_HOURS"),
        QStringLiteral("select * from CALENDAR_LIBRARY_HOURS where CALENDAR_ID = :Calendar"),
        {calendar}},
       {QStringLiteral("CALENDAR_CLOSED_DATE"),
        QStringLiteral("select * from CALENDAR_CLOSED_DATE where CALENDAR_ID = :Calendar"),
        {calendar}}});
  FRowsRead->Read(GetSession());
  NameEdit->setText(FCalendar->GetName());
  fillTree(hoursList());
  fillTree(closedDatesList());
  showStatus();
  updateActions();
}

template <class I> std::shared_ptr<I> TCalendarForm::itemAt(const TList &list, PVirtualNode node) const
{
  if (!node || !FCalendar)
    return nullptr;
  const IListPtr items = ((*FCalendar).*list.Items)();
  if (node->Index() >= unsigned(items->Count()))
    return nullptr;
  return ItemAs<I>(items->IteratorAt(int(node->Index())));
}

void TCalendarForm::fillTree(const TList &list)
{
  list.Tree->Clear();
  list.Tree->SetRootNodeCount(FCalendar ? unsigned(((*FCalendar).*list.Items)()->Count()) : 0);
}

void TCalendarForm::appendRow(const TList &list, TColumnIndex column)
{
  if (list.Tree->IsEditing())
    list.Tree->EndEditNode();
  list.Tree->SetRootNodeCount(list.Tree->RootNodeCount() + 1);
  PVirtualNode node = list.Tree->GetFirst();
  while (list.Tree->GetNextSibling(node))
    node = list.Tree->GetNextSibling(node);
  list.Tree->ClearSelection();
  list.Tree->SetSelected(node, true);
  list.Tree->SetFocusedNode(node);
  list.Tree->ScrollIntoView(node, false);
  updateActions();
  list.Tree->EditNode(node, column);
}

void TCalendarForm::deleteRow(const TList &list)
{
  PVirtualNode node = list.Tree->GetFirstSelected();
  if (!node || !FCalendar)
    return;
  if (list.Tree->IsEditing())
    list.Tree->CancelEditNode();
  PVirtualNode next = list.Tree->GetNextSibling(node);
  if (!next)
    next = list.Tree->GetPreviousSibling(node);
  const IListPtr items = ((*FCalendar).*list.Items)();
  if (node->Index() < unsigned(items->Count()))
    items->Erase(items->IteratorAt(int(node->Index())));
  list.Tree->DeleteNode(node);
  list.Tree->ClearSelection();
  if (next) {
    list.Tree->SetSelected(next, true);
    list.Tree->SetFocusedNode(next);
  }
  updateActions();
}

void TCalendarForm::AddHoursExecute()
{
  if (!FCalendar)
    return;
  if (!FHoursCategories || FHoursCategories->Count() == 0) {
    MessageDlg(NoHoursCategoriesText, mtError, mbOK, 0);
    return;
  }
  const auto first = InterfaceAs<ILibraryHoursCategory>(FHoursCategories->Front());
  const TDateTime today = wholeDay(QDate::currentDate());
  FCalendar->GetHours()->Add(TCalendarHoursFactory::Create(first->GetId(), first->GetName(), today, today));
  appendRow(hoursList(), startDateColumn);
}

void TCalendarForm::AddClosedDatesActionExecute()
{
  if (!FCalendar)
    return;
  if (!FClosedDateCategories || FClosedDateCategories->Count() == 0) {
    MessageDlg(NoClosedDateCategoriesText, mtError, mbOK, 0);
    return;
  }
  const auto first = InterfaceAs<IClosedDateCategory>(FClosedDateCategories->Front());
  FCalendar->GetClosedDateCategories()->Add(TClosedDateCategoriesFactory::Create(
      first->GetId(), first->GetName(), first->GetTimestamp(), first->GetUserId()));
  appendRow(closedDatesList(), 0);
}

void TCalendarForm::DeleteHoursActionExecute()
{
  deleteRow(hoursList());
}

void TCalendarForm::DeleteClosedDatesActionExecute()
{
  deleteRow(closedDatesList());
}

void TCalendarForm::SaveActionExecute()
{
  if (!FCalendar)
    return;
  for (TVirtualStringTree *tree : {HoursTree, ClosedDatesTree})
    if (tree->IsEditing())
      tree->EndEditNode();
  FCalendar->SetName(NameEdit->text());
  if (!FManager->IsValid(*FCalendar)) {
    MessageDlg(InvalidCalendarText, mtError, mbOK, 0);
    return;
  }
  // The calendar row and both lists are one unit: a failure leaves all of them
  // as they were.
  if (RunSave(
          [&](TSaveScope &scope) { FRowsRead->Write(scope, [&] { FManager->WriteCalendar(*FCalendar); }); },
          {.Other = DialogText::SaveFailed}, true)) {
    // The calendar's node, when it is the one selected, shows the name saved, as the tree's loader
    // would.
    const IDataNode *data = QuarnellTreeUtil::DataNodeOf(SelectedMainTreeNode(TMainTree::Circulation));
    if (data && data->GetTypeKey() == NodeKey::CircCalendarRecord &&
        data->GetId() == QString::number(FCalendarId))
      MainWindowServices->RenameSelectedNode(TMainTree::Circulation, FCalendar->GetName());
    SetModalResult(mrOk);
  }
}

void TCalendarForm::SetCircCalendarActionExecute()
{
  if (FCalendarId < 0)
    return;
  const TFormClass formClass =
      TDialogRegistry::Instance().FindClass(QStringLiteral("TCircCalendarApplySettingsDlg"));
  if (!formClass)
    return;
  std::unique_ptr<TForm> form(MainWindowServices ? MainWindowServices->CreateDialog(formClass)
                                                 : CreateDialog(this, MainDM->MainSession, formClass));
  formClass.Call(*form, {QStringLiteral("CalendarId"), {FCalendarId}});
  form->ShowModal();
}

void TCalendarForm::ApplyToASRActionExecute()
{
  if (FCalendarId >= 0)
    TCalendarApplySettingsDlg::ApplyASRCalendar(FCalendarId);
}

void TCalendarForm::SetLocationActionExecute()
{
  if (FCalendarId != -1)
    TCalendarApplySettingsDlg::ApplyLocationCalendar(FCalendarId);
}

void TCalendarForm::updateActions()
{
  SaveAction->SetEnabled(!NameEdit->text().isEmpty());
  DeleteHoursAction->SetEnabled(HoursTree->SelectedCount() > 0);
  DeleteClosedDatesAction->SetEnabled(ClosedDatesTree->SelectedCount() > 0);
  SetCircCalendarAction->SetEnabled(FCalendarId >= 0);
  ApplyToASRAction->SetEnabled(FCalendarId >= 0);
  SetLocationAction->SetEnabled(FCalendarId != -1);
}

void TCalendarForm::showStatus()
{
  StatusBar->SetSimpleText(LastModifiedAtText(FCalendar->GetTimestamp(), FCalendar->GetUserId()));
}
