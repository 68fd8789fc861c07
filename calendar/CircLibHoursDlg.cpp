/*
 * Edits one library-hours category: its name, the open periods of one or two weeks and the Sunday
 * the first week starts on. SyncWithDb picks the category id from the tree node and SetCategoryId
 * loads the category and fills the trees. A tree row holds no data of its own: row n stands for
 * period n of its week's list, which the handlers set in setUpTree read and change. Both weeks
 * share the same routines, told apart by the TWeek passed in. Edits stay in memory until
 * SaveBtnClick checks them and writes the category and both weeks together.
 */
#include "calendar/CircLibHoursDlg.h"

#include "components/DruxCurrencyEdit.h"
#include "components/EditLinks.h"
#include "core/DialogContext.h"
#include "core/DialogTexts.h"
#include "core/MainWindowServices.h"
#include "core/NodeKeys.h"
#include "foundation/StrWiz.h"
#include "foundation/Translator.h"
#include "platform/ui/Actions.h"
#include "platform/ui/Components.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/TextLimit.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/VirtualTree.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

// These numbers must match the order in which setUpTree adds the columns.
constexpr TColumnIndex openDayColumn = 0;
constexpr TColumnIndex openTimeColumn = 1;
constexpr TColumnIndex closeDayColumn = 2;
constexpr TColumnIndex closeTimeColumn = 3;

// The position is the day number kept in a period: 0 is Sunday, 6 is Saturday. FormCreate fills
// FDayNames in this order, so reordering the array would show stored periods under other days.
const char *const dayComponents[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                     "Thursday", "Friday", "Saturday"};

TAction *newAction(QObject *owner, const char *name, const char *caption)
{
  return ui::Named(new TAction(QString::fromLatin1(caption), owner), name);
}

// The button shows its action's caption, state and visibility and runs the action when clicked.
void bindButton(TButton *button, TAction *action)
{
  // The pointers are captured by value because the lambda outlives this call. As the button is the
  // connection's context object, the connection ends with the button.
  const auto follow = [button, action] {
    button->setText(action->text());
    button->setEnabled(action->isEnabled());
    button->setVisible(action->isVisible());
  };
  // The signal reports later changes only; without this first call a button created with an empty
  // caption would stay blank.
  follow();
  QObject::connect(action, &QAction::changed, button, follow);
  button->SetOnClick([action] { action->Execute(); });
}

// OnCreateEditor and OnEdited both choose by this test, so the editor that is read is of the kind
// that was opened for the column.
bool isDayColumn(TColumnIndex column)
{
  return column == openDayColumn || column == closeDayColumn;
}

// A time as a fraction of a day: 06:00 is 21,600,000 of 86,400,000 milliseconds, so 0.25. The cast
// to double keeps the fraction from being cut to 0.
TDateTime timeOfDay(const QTime &time)
{
  return double(time.msecsSinceStartOfDay()) / MSecsPerDay;
}

// The Sunday on or before the date.
QDate sundayOf(const QDate &date)
{
  // Qt numbers Monday 1 to Sunday 7, and the remainder turns Sunday into 0. A Wednesday (3) goes
  // back three days; a Sunday stays where it is.
  return date.addDays(-(date.dayOfWeek() % 7));
}

} // namespace

// Members are initialised in the order the class declares them, so each panel has to be declared
// before the controls that take it as parent.
TCircLibHoursDlg::TCircLibHoursDlg(QWidget *owner)
    : TQuarnellForm(owner), NameEdit(ui::Named(new QLineEdit(this), "NameEdit")),
      FirstWeekPanel(ui::Named(new QWidget(this), "FirstWeekPanel")),
      FirstWeekLabel(ui::Named(new QLabel(QStringLiteral("First Week"), FirstWeekPanel), "FirstWeekLabel")),
      StartWeekLabel(ui::Named(new QLabel(QStringLiteral("Start Week"), FirstWeekPanel), "StartWeekLabel")),
      StartWeekDate(ui::Named(new ui::TDateEdit(FirstWeekPanel), "StartWeekDate")),
      HoursTree(ui::Named(new TVirtualStringTree(FirstWeekPanel), "HoursTree")),
      AddBtn(ui::Named(new TButton(QString(), FirstWeekPanel), "AddBtn")),
      DeleteBtn(ui::Named(new TButton(QString(), FirstWeekPanel), "DeleteBtn")),
      SecondWeekBtn(ui::Named(new TButton(QString(), FirstWeekPanel), "SecondWeekBtn")),
      SecondWeekPanel(ui::Named(new QWidget(this), "SecondWeekPanel")),
      SecondWeekLabel(
          ui::Named(new QLabel(QStringLiteral("Second Week"), SecondWeekPanel), "SecondWeekLabel")),
      SecondWeekHoursTree(ui::Named(new TVirtualStringTree(SecondWeekPanel), "SecondWeekHoursTree")),
      SecondWeekAddBtn(ui::Named(new TButton(QString(), SecondWeekPanel), "SecondWeekAddBtn")),
      SecondWeekDeleteBtn(ui::Named(new TButton(QString(), SecondWeekPanel), "SecondWeekDeleteBtn")),
      SaveBtn(ui::Button(this, "SaveBtn", QStringLiteral("Save"), ui::TButtonKind::Default,
                         [this] { SaveBtnClick(); })),
      CancelBtn(ui::Button(this, "CancelBtn", QStringLiteral("Cancel"), ui::TButtonKind::Cancel)),
      StatusBar(ui::Named(new TStatusBar(this), "StatusBar")),
      AddHoursAction(newAction(this, "AddHoursAction", "Add")),
      DeleteHoursAction(newAction(this, "DeleteHoursAction", "Delete")),
      SecondWeekAction(newAction(this, "SecondWeekAction", "Second Week")),
      AddSecondWeekHoursAction(newAction(this, "AddSecondWeekHoursAction", "Add")),
      DeleteSecondWeekHoursAction(newAction(this, "DeleteSecondWeekHoursAction", "Delete")),
      InvalidHours(new TMessageString(
          QStringLiteral("InvalidHours"),
          QStringLiteral(
              "Please make sure that all of the close days/times occur after the opening days/times."),
          this)),
      OverlapHours(new TMessageString(
          QStringLiteral("OverlapHours"),
          QStringLiteral("Please make sure that there are no overlapping time periods."), this))
{
  SetName(QStringLiteral("CircLibHoursDlg"));
  SetCaption(QStringLiteral("Library Hours"));
  LimitToColumn(NameEdit, "LIBRARY_HOURS_CATEGORY", "NAME");
  for (const char *day : dayComponents)
    new TMessageString(QString::fromLatin1(day), QString::fromLatin1(day), this);

  // Has to come first: Qt gives no calendar widget while the popup is off, and the connections
  // below need one.
  StartWeekDate->setCalendarPopup(true);
  // A date is taken when it is chosen in the calendar or its typing ends, not at each typed digit
  // (a date half typed would move to its Sunday under the person's fingers).
  ui::OnEvent(StartWeekDate->calendarWidget(), &QCalendarWidget::clicked, this,
              [this] { StartWeekDateCloseUp(); });
  // One choice can raise several of these signals. That does no harm, since StartWeekDateCloseUp
  // leaves a Sunday alone.
  ui::OnEvent(StartWeekDate->calendarWidget(), &QCalendarWidget::activated, this,
              [this] { StartWeekDateCloseUp(); });
  ui::OnEvent(StartWeekDate, &ui::TDateEdit::editingFinished, this, [this] { StartWeekDateCloseUp(); });

  setUpTree(HoursTree, firstWeek());
  setUpTree(SecondWeekHoursTree, secondWeek());
  AddHoursAction->SetOnExecute([this] { addPeriod(firstWeek()); });
  DeleteHoursAction->SetOnExecute([this] { deletePeriod(firstWeek()); });
  AddSecondWeekHoursAction->SetOnExecute([this] { addPeriod(secondWeek()); });
  DeleteSecondWeekHoursAction->SetOnExecute([this] { deletePeriod(secondWeek()); });
  // This only opens the panel and adds no period. If none is added, saving sets the start week to
  // 0 and the category opens as a one-week one next time.
  SecondWeekAction->SetOnExecute([this] { showSecondWeek(); });
  SecondWeekAction->setVisible(false);
  bindButton(AddBtn, AddHoursAction);
  bindButton(DeleteBtn, DeleteHoursAction);
  bindButton(SecondWeekBtn, SecondWeekAction);
  bindButton(SecondWeekAddBtn, AddSecondWeekHoursAction);
  bindButton(SecondWeekDeleteBtn, DeleteSecondWeekHoursAction);
  updateDeleteAction(firstWeek());
  updateDeleteAction(secondWeek());

  // Text set by code raises this signal too, so loading a category with a name enables Save
  // without further steps.
  ui::OnEvent(NameEdit, &QLineEdit::textChanged, this,
              [this] { SaveBtn->setEnabled(!NameEdit->text().isEmpty()); });
  ui::OnEvent(NameEdit, &QLineEdit::editingFinished, this, [this] { takeName(); });

  auto *startRow = new QHBoxLayout;
  startRow->addWidget(FirstWeekLabel);
  startRow->addStretch();
  startRow->addWidget(StartWeekLabel);
  startRow->addWidget(StartWeekDate);
  // This row and FCloseButtons are kept as fields because hideSecondWeek and showSecondWeek move
  // Save and Cancel between them.
  FFirstWeekButtons = new QHBoxLayout;
  FFirstWeekButtons->addWidget(AddBtn);
  FFirstWeekButtons->addWidget(DeleteBtn);
  FFirstWeekButtons->addStretch();
  FFirstWeekButtons->addWidget(SecondWeekBtn);
  auto *firstLayout = new QVBoxLayout(FirstWeekPanel);
  firstLayout->setContentsMargins(0, 0, 0, 0);
  firstLayout->addLayout(startRow);
  firstLayout->addWidget(HoursTree, 1);
  firstLayout->addLayout(FFirstWeekButtons);

  auto *secondButtons = new QHBoxLayout;
  secondButtons->addWidget(SecondWeekAddBtn);
  secondButtons->addWidget(SecondWeekDeleteBtn);
  secondButtons->addStretch();
  auto *secondLayout = new QVBoxLayout(SecondWeekPanel);
  secondLayout->setContentsMargins(0, 0, 0, 0);
  secondLayout->addWidget(SecondWeekLabel);
  secondLayout->addWidget(SecondWeekHoursTree, 1);
  secondLayout->addLayout(secondButtons);

  FCloseButtons = new QHBoxLayout;
  FCloseButtons->addStretch();
  FCloseButtons->addWidget(SaveBtn);
  FCloseButtons->addWidget(CancelBtn);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(NameEdit);
  layout->addWidget(FirstWeekPanel, 1);
  layout->addWidget(SecondWeekPanel, 1);
  layout->addLayout(FCloseButtons);
  layout->addWidget(StatusBar);
}

// The handlers keep a copy of the TWeek, which reaches its hours through a pointer. They are set
// before any category is loaded, so periodAt has to allow for hours that are still null.
void TCircLibHoursDlg::setUpTree(TVirtualStringTree *tree, TWeek week)
{
  tree->Header().AddColumn(QStringLiteral("Open Day"), 90);
  tree->Header().AddColumn(QStringLiteral("Open Time"), 90);
  tree->Header().AddColumn(QStringLiteral("Close Day"), 90);
  tree->Header().AddColumn(QStringLiteral("Close Time"), 90);
  tree->SetEditable(true);
  tree->SetFullRowSelect(true);
  tree->OnGetText = [this, week](PVirtualNode node, TColumnIndex column, QString &text) {
    const IOpenPeriodPtr period = periodAt(week, node);
    if (!period)
      return;
    switch (column) {
    case openDayColumn:
      // QStringList's value() gives an empty text for a day number outside the list, where
      // indexing would be out of range.
      text = FDayNames.value(period->GetOpenDay());
      break;
    case openTimeColumn:
      text = TStringWizard::FormatDateTimeText(QStringLiteral("tt"), period->GetOpenTime());
      break;
    case closeDayColumn:
      text = FDayNames.value(period->GetCloseDay());
      break;
    case closeTimeColumn:
      text = TStringWizard::FormatDateTimeText(QStringLiteral("tt"), period->GetCloseTime());
      break;
    default:
      break;
    }
  };
  // The link is also kept in a field because OnEdited needs the typed editor to read its value.
  // Both trees share the two fields, so an edit in one tree should end before the other opens an
  // editor.
  tree->OnCreateEditor = [this](PVirtualNode, TColumnIndex column, IVTEditLinkPtr &link) {
    if (isDayColumn(column)) {
      FDayLink = std::make_shared<TComboEditLink>(FDayNames, false, false);
      link = FDayLink;
    } else {
      FTimeLink = std::make_shared<TDateTimeEditLink>(dtkTime);
      link = FTimeLink;
    }
  };
  // The period takes what the editor holds; the cell's own text is not read back.
  tree->OnNewText = [](PVirtualNode, TColumnIndex, const QString &) {};
  tree->OnEdited = [this, week](PVirtualNode node, TColumnIndex column) {
    const IOpenPeriodPtr period = periodAt(week, node);
    if (!period)
      return;
    if (isDayColumn(column)) {
      // The number read from the day editor is stored as the day number, so the combo must list
      // the days in FDayNames order. A negative one leaves the period unchanged.
      const int day = FDayLink ? FDayLink->GetText() : -1;
      if (day < 0)
        return;
      if (column == openDayColumn)
        period->SetOpenDay(day);
      else
        period->SetCloseDay(day);
    } else if (FTimeLink) {
      const TDateTime time = timeOfDay(FTimeLink->GetTime());
      if (column == openTimeColumn)
        period->SetOpenTime(time);
      else
        period->SetCloseTime(time);
    }
    // OnNewText drops the cell's text, so the row must be repainted to fetch the new value from
    // the period through OnGetText.
    week.Tree->InvalidateNode(node);
    showDaysWhole(week);
  };
  tree->OnChange = [this, week](PVirtualNode) { updateDeleteAction(week); };
  // Leaving the tree finishes a running edit, so its value reaches the period while the shared
  // link still belongs to this tree.
  tree->OnExit = [tree] {
    if (tree->IsEditing())
      tree->EndEditNode();
  };
}

void TCircLibHoursDlg::FormCreate()
{
  if (const TTreeNode *node = SelectedMainTreeNode(TMainTree::Circulation); node && node->Parent())
    SetCaption(node->Parent()->Text() + QStringLiteral(" - ") + node->Text());
  // -1 means no stored category. SyncWithDb reloads only ids from 0 up, and SaveBtnClick renames
  // the tree node only when the id is not -1.
  FCategoryId = -1;
  // Emptied first so that a second run does not append seven more names, which would offer each
  // day twice in the editor.
  FDayNames.clear();
  for (const char *day : dayComponents)
    FDayNames << TStringTranslator::TranslateFormComponent(this, QString::fromLatin1(day));
  SaveBtn->setEnabled(!NameEdit->text().isEmpty());
}

void TCircLibHoursDlg::SyncWithDb()
{
  // Read again (a refused save), a stored category loaded shows as stored now.
  if (FCategoryLoaded && FCategoryId >= 0) {
    // SetCategoryId returns at once for an id that is already loaded, so the flag must be cleared
    // to force a new read.
    FCategoryLoaded = false;
    SetCategoryId(FCategoryId);
    return;
  }
  // A category node names its category; Add on the Library Hours node starts a new one.
  const TDialogContext &context = Context();
  bool numeric = false;
  int categoryId = context.NodeId.toInt(&numeric);
  // A numeric id alone is not enough: with node id 12, editing loads category 12, but Add on that
  // same node gives -1.
  if (!numeric || context.EditMode == EditModeAdd || context.NodeKey == NodeKey::CircLibraryHours)
    categoryId = -1;
  SetCategoryId(categoryId);
}

void TCircLibHoursDlg::SetCategoryId(int categoryId)
{
  // The opening loads the category of the node; the dispatcher names the same one again.
  if (FCategoryLoaded && categoryId == FCategoryId)
    return;
  FCategoryLoaded = true;
  FCategoryId = categoryId;
  FManager = TLibraryHoursCategoryManagerFactory::CreateManager(Context().UserId);
  FCategory = FManager->GetCategory(categoryId);
  const TBind category("Category", FCategory ? FCategory->GetId() : categoryId);
  // The hours select has no week condition, so it covers both weeks. SaveBtnClick runs its writes
  // through this same FRowsRead.
  FRowsRead->SetSelects(
      {{QStringLiteral("LIBRARY_HOURS_CATEGORY"),
        QStringLiteral("select * from LIBRARY_HOURS_CATEGORY where CATEGORY_ID = :Category"),
        {category}},
       {QStringLiteral("LIBRARY_HOURS"),
        QStringLiteral("select * from LIBRARY_HOURS where CATEGORY_ID = :Category"),
        {category}}});
  FRowsRead->Read(GetSession());
  if (!FCategory) {
    // The category is gone: there is nothing to show or to save.
    FFirstWeekHours = TLibraryHoursFactory::Create(categoryId);
    // Empty hours rather than null, because addPeriod uses the week's hours without testing them.
    FSecondWeekHours = TLibraryHoursFactory::Create(categoryId);
    NameEdit->clear();
    fillTree(firstWeek());
    hideSecondWeek();
    // Set explicitly because clear() raises textChanged only if there was text, so the handler may
    // not have run.
    SaveBtn->setEnabled(false);
    return;
  }
  FFirstWeekHours = FCategory->GetHours(true);
  FSecondWeekHours = FCategory->GetHours(false);
  NameEdit->setText(FCategory->GetName());
  fillTree(firstWeek());
  // Having periods in the second week is what makes a category a two-week one; a start week alone
  // does not open the panel.
  if (FSecondWeekHours->GetPeriods()->Count() == 0) {
    hideSecondWeek();
  } else {
    showSecondWeek();
    fillTree(secondWeek());
  }
}

IOpenPeriodPtr TCircLibHoursDlg::periodAt(const TWeek &week, PVirtualNode node) const
{
  if (!node || !*week.Hours)
    return nullptr;
  const IListPtr periods = (*week.Hours)->GetPeriods();
  // Row and period are matched by position alone, so sorting the tree or the list by itself would
  // make edits hit the wrong period. A row past the end of the list gives null.
  if (node->Index() >= unsigned(periods->Count()))
    return nullptr;
  return ItemAs<IOpenPeriod>(periods->IteratorAt(int(node->Index())));
}

// Only the number of rows is set; the texts are fetched through OnGetText. Clearing first drops
// the old rows and their selection, so Delete ends up disabled.
void TCircLibHoursDlg::fillTree(const TWeek &week)
{
  week.Tree->Clear();
  week.Tree->SetRootNodeCount(*week.Hours ? unsigned((*week.Hours)->GetPeriods()->Count()) : 0);
  showDaysWhole(week);
  updateDeleteAction(week);
}

void TCircLibHoursDlg::showDaysWhole(const TWeek &week)
{
  // A day's name is not cut short in a font wider than the columns were laid out for.
  week.Tree->WidenColumnsToTexts(20 * week.Tree->fontMetrics().averageCharWidth());
}

void TCircLibHoursDlg::addPeriod(const TWeek &week)
{
  // Finishing the edit stores its value in the old row's period before focus moves to the new one.
  if (week.Tree->IsEditing())
    week.Tree->EndEditNode();
  (*week.Hours)->GetPeriods()->Add(TOpenPeriodFactory::Create(0, 0, 0, 0));
  // The period is already in the list here, so the new row has something to show as soon as the
  // tree asks for its text.
  week.Tree->SetRootNodeCount(week.Tree->RootNodeCount() + 1);
  // The added row is the last one, found by walking the siblings. There is at least one row by
  // now, so the walk has a node to start from.
  PVirtualNode node = week.Tree->GetFirst();
  while (week.Tree->GetNextSibling(node))
    node = week.Tree->GetNextSibling(node);
  // deletePeriod takes the first selected row, so the new row must be the only one selected.
  week.Tree->ClearSelection();
  week.Tree->SetSelected(node, true);
  week.Tree->SetFocusedNode(node);
  week.Tree->ScrollIntoView(node, false);
  updateDeleteAction(week);
  week.Tree->EditNode(node, openDayColumn);
}

void TCircLibHoursDlg::deletePeriod(const TWeek &week)
{
  PVirtualNode node = week.Tree->GetFirstSelected();
  if (!node)
    return;
  // Cancelled, not ended as in addPeriod: the period is about to go, so its pending value is not
  // wanted.
  if (week.Tree->IsEditing())
    week.Tree->CancelEditNode();
  // The neighbour is picked while the node still exists. Of rows 0, 1 and 2, deleting 1 selects
  // the old row 2, and deleting 2 selects row 1. Deleting a sole row leaves nothing selected,
  // which disables Delete.
  PVirtualNode next = week.Tree->GetNextSibling(node);
  if (!next)
    next = week.Tree->GetPreviousSibling(node);
  if (const IOpenPeriodPtr period = periodAt(week, node))
    (*week.Hours)->GetPeriods()->Remove(period);
  // Comes after the period's removal, because periodAt needs the node's index to find the period.
  week.Tree->DeleteNode(node);
  week.Tree->ClearSelection();
  if (next) {
    week.Tree->SetSelected(next, true);
    week.Tree->SetFocusedNode(next);
  }
  updateDeleteAction(week);
}

void TCircLibHoursDlg::updateDeleteAction(const TWeek &week)
{
  week.DeleteAction->SetEnabled(week.Tree->SelectedCount() > 0);
}

void TCircLibHoursDlg::hideSecondWeek()
{
  SecondWeekPanel->hide();
  StartWeekLabel->hide();
  StartWeekDate->hide();
  // Save and Cancel move up beside the Second Week button.
  FFirstWeekButtons->addWidget(SaveBtn);
  // Adding a button to this layout also takes it out of its former row, so Save and Cancel are
  // moved, not doubled.
  FFirstWeekButtons->addWidget(CancelBtn);
  SecondWeekAction->setVisible(true);
  adjustSize();
}

// Runs both when a two-week category is loaded and when the Second Week button is pressed.
void TCircLibHoursDlg::showSecondWeek()
{
  SecondWeekPanel->show();
  StartWeekLabel->show();
  StartWeekDate->show();
  showStartWeek(FCategory ? FCategory->GetStartWeek() : 0);
  FCloseButtons->addWidget(SaveBtn);
  FCloseButtons->addWidget(CancelBtn);
  SecondWeekAction->setVisible(false);
  adjustSize();
}

void TCircLibHoursDlg::showStartWeek(TDateTime startWeek)
{
  // 0 stands for no start week. The current week is offered then: on a Wednesday, the Sunday three
  // days before.
  const QDate date = startWeek != 0 ? TDateTimeToQDateTime(startWeek).date() : QDate::currentDate();
  StartWeekDate->setDate(sundayOf(date));
}

void TCircLibHoursDlg::StartWeekDateCloseUp()
{
  const QDate date = StartWeekDate->date();
  if (date.dayOfWeek() != Qt::Sunday)
    StartWeekDate->setDate(sundayOf(date));
}

void TCircLibHoursDlg::takeName()
{
  // An empty field is not taken over; the category keeps the name it had.
  if (FCategory && !NameEdit->text().isEmpty())
    FCategory->SetName(NameEdit->text());
}

void TCircLibHoursDlg::SaveBtnClick()
{
  if (!FCategory)
    return;
  // Save can come while a cell is still being edited. Ending the edit puts its value into the
  // period before the checks below read it.
  for (TVirtualStringTree *tree : {HoursTree, SecondWeekHoursTree})
    if (tree->IsEditing())
      tree->EndEditNode();
  takeName();
  const ILibraryHoursManagerPtr hoursManager = TLibraryHoursManagerFactory::CreateManager();
  // Each week is checked by itself, before the start week is touched, so a refusal here leaves the
  // dialog open with the periods as entered.
  if (!hoursManager->IsValid(*FFirstWeekHours) || !hoursManager->IsValid(*FSecondWeekHours)) {
    TStringTranslator::ShowFormMessage(this, InvalidHours, mtError, mbOK, 0);
    return;
  }
  if (!hoursManager->HasNoOverlap(*FFirstWeekHours) || !hoursManager->HasNoOverlap(*FSecondWeekHours)) {
    TStringTranslator::ShowFormMessage(this, OverlapHours, mtError, mbOK, 0);
    return;
  }
  // Kept so that, after a failed save, it can be told whether FCategory is still this object or
  // was replaced by a new read.
  const ILibraryHoursCategoryPtr saving = FCategory;
  const TDateTime keptStartWeek = FCategory->GetStartWeek();
  // isHidden() reports the date field's own hide() and show(), so it tells whether the second week
  // is open. The Sunday is worked out again in case the date was not yet moved to one, and
  // midnight makes the value a whole day.
  if (!StartWeekDate->isHidden() && StartWeekDate->date().isValid())
    FCategory->SetStartWeek(QDateTimeToTDateTime(QDateTime(sundayOf(StartWeekDate->date()), QTime(0, 0))));
  // Overrides the date just set: a second week opened but left without periods is saved as a
  // one-week schedule.
  if (FSecondWeekHours->GetPeriods()->Count() == 0)
    FCategory->SetStartWeek(0);
  // The category and both weeks are one unit: a failure leaves all three as they were.
  const bool saved = RunSave(
      [&](TSaveScope &scope) {
        FRowsRead->Write(scope, [&] {
          FManager->WriteCategory(*FCategory);
          hoursManager->WriteHours(*FFirstWeekHours, true);
          // Must follow the first week: writing that one clears both weeks, so in the other order
          // the second week's periods would be lost.
          hoursManager->WriteHours(*FSecondWeekHours, false);
        });
      },
      {.Other = DialogText::SaveFailed}, true);
  if (!saved) {
    // A refusal read the category again (or found it gone): what it shows is stored, not the edit.
    if (FCategory == saving)
      FCategory->SetStartWeek(keptStartWeek);
    // The modal result is not set on this path, so the dialog stays open for another try.
    return;
  }
  SetModalResult(mrOk);
  // A new category has no node of its own selected; renaming then would put its name on the node
  // that Add was called from.
  if (FCategoryId != -1 && MainWindowServices)
    MainWindowServices->RenameSelectedNode(TMainTree::Circulation, FCategory->GetName());
}
