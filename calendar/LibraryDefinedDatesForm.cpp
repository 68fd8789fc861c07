/*
 * Edits one date category: its name and a table of date ranges. The tree holds no data of its own;
 * row n shows item n of FDates, so the list and the node count have to change together. Cell edits
 * go straight into the range objects in memory, and nothing is stored before Save, which checks
 * the ranges and writes category and ranges in one unit. SetCategory must come first, since it
 * supplies the category and the date manager that loading and saving use.
 */
#include "calendar/LibraryDefinedDatesForm.h"

#include "components/DruxCurrencyEdit.h"
#include "components/EditLinks.h"
#include "core/DialogTexts.h"
#include "core/MainDataModule.h"
#include "core/SaveScope.h"
#include "foundation/StdTypedList.h"
#include "platform/ui/Components.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/TextLimit.h"
#include "platform/ui/VirtualTree.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

// These indexes follow the order of the AddColumn calls in the constructor; reordering one without
// the other would put edits into the wrong field.
constexpr TColumnIndex beginColumn = 0;
constexpr TColumnIndex endColumn = 1;
constexpr TColumnIndex dueDateColumn = 2;
constexpr TColumnIndex dueTimeColumn = 3;
// The due time of a new range: 23:59.
constexpr TDateTime newDueTime = 0.999306;

} // namespace

TLibraryDefinedDatesForm::TLibraryDefinedDatesForm(QWidget *owner)
    : TQuarnellForm(owner), NameEdit(ui::Named(new QLineEdit(this), "NameEdit")),
      DateTree(ui::Named(new TVirtualStringTree(this), "DateTree")),
      AddButton(ui::Named(new TButton(QStringLiteral("Add"), this), "AddButton")),
      DeleteButton(ui::Named(new TButton(QStringLiteral("Delete"), this), "DeleteButton")),
      SaveButton(ui::Named(new TButton(QStringLiteral("Save"), this), "SaveButton")),
      CancelButton(ui::Button(this, "CancelButton", QStringLiteral("Cancel"), ui::TButtonKind::Cancel)),
      StatusBar(ui::Named(new TStatusBar(this), "StatusBar")),
      FCategoryManager(TLibraryDateCategoryManagerFactory::CreateManager()),
      FDates(TStdTypedListFactory::CreateList<ILibraryDefinedDate>())
{
  SetName(QStringLiteral("LibraryDefinedDatesForm"));
  SetCaption(QStringLiteral("Library Defined Dates"));
  LimitToColumn(NameEdit, "LIBRARY_DATE_CATEGORY", "NAME");
  TVTHeader &header = DateTree->Header();
  header.AddColumn(QStringLiteral("Begin Date"), 100);
  header.AddColumn(QStringLiteral("End Date"), 100);
  header.AddColumn(QStringLiteral("Due Date"), 100);
  header.AddColumn(QStringLiteral("Due Date Time"), 100);
  DateTree->SetEditable(true);
  DateTree->SetFullRowSelect(true);

  DateTree->OnGetText = [this](PVirtualNode node, TColumnIndex column, QString &text) {
    const int index = int(node->Index());
    // The tree can briefly have more nodes than the list has items, as in DeleteButtonClick
    // between the erase and the removal of the node, so an index past the end is left without
    // text.
    if (index >= FDates->Count())
      return;
    const ILibraryDefinedDatePtr date = ItemAs<ILibraryDefinedDate>(FDates->IteratorAt(index));
    switch (column) {
    case beginColumn:
      text = DateToStr(date->GetBeginDate());
      break;
    case endColumn:
      text = DateToStr(date->GetEndDate());
      break;
    case dueDateColumn:
      text = DateToStr(date->GetDueDate());
      break;
    case dueTimeColumn:
      text = TimeToStr(date->GetDueTime());
      break;
    default:
      text.clear();
      break;
    }
  };
  // The editor link is kept in FDateLink because OnNewText takes the picked value from it instead
  // of parsing the cell's text.
  DateTree->OnCreateEditor = [this](PVirtualNode, TColumnIndex column, IVTEditLinkPtr &link) {
    FDateLink = std::make_shared<TDateTimeEditLink>(column == dueTimeColumn ? dtkTime : dtkDate);
    link = FDateLink;
  };
  DateTree->OnNewText = [this](PVirtualNode node, TColumnIndex column, const QString &) {
    const int index = int(node->Index());
    if (!FDateLink || index >= FDates->Count())
      return;
    const ILibraryDefinedDatePtr date = ItemAs<ILibraryDefinedDate>(FDates->IteratorAt(index));
    if (column == dueTimeColumn) {
      const QTime time = FDateLink->GetTime();
      date->SetDueTime(EncodeTime(time.hour(), time.minute(), time.second(), time.msec()));
      return;
    }
    const QDate picked = FDateLink->GetDate();
    // Encoding from year, month and day gives a whole number, so an edited day loses any time part
    // it was loaded with.
    const TDateTime day = EncodeDate(picked.year(), picked.month(), picked.day());
    if (column == beginColumn)
      date->SetBeginDate(day);
    else if (column == endColumn)
      date->SetEndDate(day);
    else if (column == dueDateColumn)
      date->SetDueDate(day);
  };
  DateTree->OnChange = [this](PVirtualNode) { updateButtons(); };
  // Leaving the tree ends an open edit rather than cancelling it, so the picked value is kept.
  DateTree->OnExit = [this] {
    if (DateTree->IsEditing())
      DateTree->EndEditNode();
  };
  ui::OnEvent(NameEdit, &QLineEdit::textChanged, this, [this] { updateButtons(); });
  AddButton->SetOnClick([this] { AddButtonClick(); });
  DeleteButton->SetOnClick([this] { DeleteButtonClick(); });
  SaveButton->SetOnClick([this] { SaveButtonClick(); });

  auto *nameLabel = ui::Named(new QLabel(QStringLiteral("Name:"), this), "NameLabel");
  nameLabel->setBuddy(NameEdit);
  auto *nameRow = new QHBoxLayout;
  nameRow->addWidget(nameLabel);
  nameRow->addWidget(NameEdit, 1);
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(AddButton);
  buttons->addWidget(DeleteButton);
  buttons->addStretch(1);
  buttons->addWidget(SaveButton);
  buttons->addWidget(CancelButton);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(nameRow);
  layout->addWidget(DateTree, 1);
  layout->addLayout(buttons);
  layout->addWidget(StatusBar);
  resize(480, 360);
  // With an empty name and no selected row, the form starts with Save and Delete disabled.
  updateButtons();
}

TLibraryDefinedDatesForm::~TLibraryDefinedDatesForm()
{
  // The tree is a child widget and outlives this class's members, FDates among them, which its
  // callbacks use. Emptying it here leaves no rows to ask about once those members are gone.
  DateTree->Clear();
}

void TLibraryDefinedDatesForm::SetCategory(const QString &locationId, int categoryId)
{
  FLocationId = locationId.toInt();
  FCategoryId = categoryId;
  // An id of -1 asks for a new category. Its real id is drawn right away, so the loading and
  // saving below work as for a stored one; there are simply no rows under that id yet.
  if (categoryId == -1) {
    FCategory = FCategoryManager->NewCategory(FLocationId, QString());
    FCategoryId = FCategory->GetId();
  } else {
    // This may give null when the category is gone; the name is then shown empty and
    // SaveButtonClick returns without writing.
    FCategory = FCategoryManager->GetCategory(categoryId);
  }
  FDateManager = TLibraryDateManagerFactory::CreateManager(Context().UserId);
  // What the save replaces: the category's row and its ranges, those another workstation adds too.
  const TBind category("Category", FCategoryId);
  FRowsRead->SetSelects({{QStringLiteral("LIBRARY_DATE_CATEGORY"),
                          QStringLiteral("select * from LIBRARY_DATE_CATEGORY where CATEGORY_ID = :Category"),
                          {category}},
                         {QStringLiteral("LIBRARY_DEFINED_DATE"),
                          QStringLiteral("select * from LIBRARY_DEFINED_DATE where CATEGORY_ID = :Category"),
                          {category}}});
  showCategory();
}

void TLibraryDefinedDatesForm::SyncWithDb()
{
  // Read again (a save refused over another workstation's change): the category as stored; a new
  // one keeps its name.
  if (!FDateManager)
    return;
  if (const ILibraryDateCategoryPtr stored = FCategoryManager->GetCategory(FCategoryId))
    FCategory = stored;
  // The ranges are loaded again as well, so range edits not yet stored are replaced by what the
  // table holds.
  showCategory();
}

void TLibraryDefinedDatesForm::showCategory()
{
  // The rows are read anew on each load, so that the record the save writes through belongs to the
  // content now shown.
  FRowsRead->Read(GetSession());
  NameEdit->setText(FCategory ? FCategory->GetName() : QString());
  FDates = FDateManager->LoadDates(FCategoryId);
  fillTree();
  StatusBar->SetSimpleText(QString());
  if (FDates->Count() > 0) {
    // The first range can speak for the whole list, because WriteDates stamps the rows of one save
    // with the same user and time.
    const ILibraryDefinedDatePtr first = ItemAs<ILibraryDefinedDate>(FDates->BeginIterator());
    StatusBar->SetSimpleText(
        LastModifiedAtText(TDateTimeToQDateTime(first->GetTimestamp()), first->GetUserId()));
  }
  updateButtons();
}

void TLibraryDefinedDatesForm::fillTree()
{
  // Clearing first discards the old nodes with their selection, even when the new count equals the
  // old one.
  DateTree->Clear();
  DateTree->SetRootNodeCount(unsigned(FDates->Count()));
}

void TLibraryDefinedDatesForm::updateButtons()
{
  DeleteButton->setEnabled(DateTree->GetFirstSelected() != nullptr);
  SaveButton->setEnabled(!NameEdit->text().isEmpty());
}

// Walks from the first node to the given row. An index past the end selects nothing. An index of
// -1, passed after the last remaining row was deleted, finds an empty tree and just clears the
// selection.
void TLibraryDefinedDatesForm::selectRow(int index)
{
  PVirtualNode node = DateTree->GetFirst();
  for (int i = 0; node && i < index; ++i)
    node = DateTree->GetNextSibling(node);
  DateTree->ClearSelection();
  if (node) {
    DateTree->SetSelected(node, true);
    DateTree->SetFocusedNode(node);
    DateTree->ScrollIntoView(node, false);
  }
  updateButtons();
}

void TLibraryDefinedDatesForm::AddButtonClick()
{
  // An open edit is ended before the new row takes the focus, so its value lands in the range it
  // was made for.
  if (DateTree->IsEditing())
    DateTree->EndEditNode();
  // A range of whole days: shown as today to today, so stored and compared as that day.
  const TDateTime today = Date();
  // The list grows before the node count, so the new node has an item to show as soon as it
  // exists.
  FDates->Add(TLibraryDefinedDateFactory::Create(Context().UserId, today, today, today, newDueTime, Now()));
  DateTree->SetRootNodeCount(unsigned(FDates->Count()));
  selectRow(FDates->Count() - 1);
  DateTree->EditNode(DateTree->FocusedNode(), beginColumn);
}

void TLibraryDefinedDatesForm::DeleteButtonClick()
{
  // The edit is cancelled, not ended, since its row may be the one about to go.
  if (DateTree->IsEditing())
    DateTree->CancelEditNode();
  PVirtualNode node = DateTree->GetFirstSelected();
  if (!node)
    return;
  // The index is taken while the node still exists; it is needed for the erase and again for
  // choosing the next row. With three rows, deleting row 2 selects row 1, while deleting row 0
  // selects the new row 0.
  const int index = int(node->Index());
  FDates->Erase(FDates->IteratorAt(index));
  DateTree->DeleteNode(node);
  // The row after the deleted one, or the one before it when it was the last.
  selectRow(index < FDates->Count() ? index : index - 1);
}

// Compares every range with every other and reports the first problem found. The inner loop also
// meets the range itself, so a single range still has its begin and end checked; an empty list
// passes.
bool TLibraryDefinedDatesForm::ValidateDates()
{
  // The ranges are of days, as the list shows them: a time of day a stored range may carry counts
  // for nothing.
  for (const ILibraryDefinedDate &a : TypedItems<ILibraryDefinedDate>(FDates))
    for (const ILibraryDefinedDate &b : TypedItems<ILibraryDefinedDate>(FDates)) {
      if (WholeDay(b.GetEndDate()) < WholeDay(b.GetBeginDate())) {
        MessageDlg(QStringLiteral("End Date must occur on or after the Begin Date"), mtError, mbOK, 0);
        return false;
      }
      // Both ends are included, so ranges of days 1 to 5 and 5 to 9 overlap, while 1 to 5 and 6 to
      // 9 do not. Ranges are told apart by address, so two with equal dates still count as
      // overlapping.
      if (&b != &a && WholeDay(b.GetBeginDate()) <= WholeDay(a.GetEndDate()) &&
          WholeDay(b.GetEndDate()) >= WholeDay(a.GetBeginDate())) {
        MessageDlg(QStringLiteral("Please correct the dates so that there is no overlap."), mtError, mbOK, 0);
        return false;
      }
    }
  return true;
}

void TLibraryDefinedDatesForm::SaveButtonClick()
{
  // A value still in the editor must reach its range before the check and the write.
  if (DateTree->IsEditing())
    DateTree->EndEditNode();
  if (!FCategory || !ValidateDates())
    return;
  // The name goes into the category before the save, so a new category still shows it if
  // SyncWithDb reloads the form after a refusal.
  FCategory->SetName(NameEdit->text());
  // The category and its ranges are one unit: a failure keeps neither.
  if (!RunSave(
          [this](TSaveScope &scope) {
            FRowsRead->Write(scope, [this] {
              // The category comes first because its ranges refer to its id, and a new category
              // has no row until this write.
              FCategoryManager->WriteCategory(FCategory);
              FDateManager->WriteDates(FCategoryId, FDates);
            });
          },
          {}))
    return;
  // Reached just after a successful save; otherwise the form stays open for another attempt.
  SetModalResult(mrOk);
}
