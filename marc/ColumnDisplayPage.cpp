/*
 * Lets the user edit the columns of a list table in a view: their order, names, source fields and
 * widths. The constructor builds the controls, wires them and then registers the page with the
 * editor; Fill later loads the field list and the columns. The row list group works the list, its
 * buttons and the name edit, and calls back here to show or clear the field and width of a column.
 * Changes of field or width go straight into the editor's view and mark it modified. The same
 * class serves both pages, with a table of texts for what differs and the page kind deciding which
 * fields are offered.
 */
#include "marc/ColumnDisplayPage.h"

#include "core/ViewTypes.h"
#include "marc/EntryEvents.h"
#include "marc/PageControls.h"
#include "marc/PatronActivityFieldHandler.h"
#include "marc/RowListGroup.h"
#include "platform/ui/Actions.h"
#include "platform/ui/Components.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Interaction.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <span>

namespace {

const QString NewColumnName = QStringLiteral("NewColumn");
constexpr int FieldRowsShown = 20;

// Number is what a view stores for a column and what is looked up again when the column is shown;
// Caption is display text. Within one list the numbers have to be unique, because the lookup stops
// at the first match.
struct TFieldEntry {
  const char *Caption;
  int Number;
};

// The entries appear in the combo box in this order. They can be reordered freely, since the
// position is not stored, but a changed number would leave columns already saved with the old one
// without a match.
const TFieldEntry ItemFields[] = {{"Accession Number", 158},
                                  {"AV Accession Number", 179},
                                  {"Barcode", 25},
                                  {"Barcode Date", 43},
                                  {"Bib Id", 35},
                                  {"Call Number", 27},
                                  {"Checkin Alert", 30},
                                  {"Checkout Alert", 29},
                                  {"Circulation Count", 7},
                                  {"Circulation Flags", 24},
                                  {"Collection Code", 168},
                                  {"Copy Number", 3},
                                  {"Creation Date", 22},
                                  {"In House Count", 11},
                                  {"Item Class", 15},
                                  {"Item Id", 1},
                                  {"Item Price", 14},
                                  {"Last Inventory Date", 42},
                                  {"Last Modified Date", 23},
                                  {"Last Transaction Date", 147},
                                  {"Loan Period", 6},
                                  {"Location", 2},
                                  {"Non-parameterized Shelf Location", 148},
                                  {"Number of Pieces", 16},
                                  {"Operator Id", 44},
                                  {"Parent Id", 32},
                                  {"Parent Id Type", 31},
                                  {"Preservation and Conservation Code", 36},
                                  {"Public Note", 17},
                                  {"Renew Count", 57},
                                  {"Request Type", 201},
                                  {"Reserve Count", 9},
                                  {"Reserve Item Class", 40},
                                  {"Second Call Number", 33},
                                  {"Shelf Location", 4},
                                  {"Shelf Location Date", 18},
                                  {"Status", 5},
                                  {"Temp Circulation Count", 8},
                                  {"Temp Circulation Count Start", 19},
                                  {"Temp In House Circulation Count Start", 21},
                                  {"Temp In House Count", 12},
                                  {"Temp Reserve Circulation Count Start", 20},
                                  {"Temp Reserve Count", 10},
                                  {"Units", 26},
                                  {"URL", 13}};

// These numbers are separate from those of the other lists: 27 is Location here but Call Number
// among the item fields, so entries cannot be copied from one list to another.
const TFieldEntry AccountFields[] = {{"Accession Number", 57},
                                     {"Balance", 25},
                                     {"Call Number", 30},
                                     {"Check out Type", 36},
                                     {"Check in Date", 49},
                                     {"Check out Date", 48},
                                     {"Check out Location", 52},
                                     {"Dispute Count", 45},
                                     {"Dispute Date", 46},
                                     {"Due Date", 50},
                                     {"Fine Amount", 24},
                                     {"Item ID", 29},
                                     {"Item Number", 28},
                                     {"Last Notice Count", 39},
                                     {"Last Notice Date", 38},
                                     {"Last Notice Type", 37},
                                     {"Location", 27},
                                     {"Next Notice Count", 42},
                                     {"Next Notice Date", 41},
                                     {"Next Notice Type", 40},
                                     {"Operator ID", 26},
                                     {"Renewal Count", 43},
                                     {"Return Transportation", 44},
                                     {"Posted Date", 23},
                                     {"Requested Date", 54},
                                     {"Second Call Number", 31},
                                     {"Shelf Location", 32},
                                     {"Title", 34},
                                     {"Units", 53},
                                     {"Waive Date", 47}};

// Numbered independently again: Call Number is 3 here, 27 for items, 30 for accounts and 2 for
// check-ins.
const TFieldEntry CheckOutFields[] = {{"Author", 2},
                                      {"Call Number", 3},
                                      {"Check out Type", 8},
                                      {"Check out Date", 11},
                                      {"Due Date", 4},
                                      {"Item Barcode", 5},
                                      {"Next Letter Count", 14},
                                      {"Next Letter Date", 12},
                                      {"Next Letter Type", 13},
                                      {"Number of Pieces", 15},
                                      {"Owning Location", 6},
                                      {"Renewal Count", 9},
                                      {"Renewal Limit", 10},
                                      {"Shelf Location", 7},
                                      {"Title", 1}};

// Here the numbers happen to follow the list order from 1 to 17, but the code does not rely on
// that; a new entry may go anywhere as long as its number is unused in this list.
const TFieldEntry CheckInFields[] = {
    {"Author", 1},           {"Call Number", 2},        {"Check In Status", 3}, {"Check out Date", 4},
    {"Copy Number", 5},      {"Due Date", 6},           {"Fine Amount", 7},     {"Item Barcode", 8},
    {"Number of Pieces", 9}, {"Owning Location", 10},   {"Parts Title", 11},    {"Patron Name", 12},
    {"Patron Barcode", 13},  {"Shelving Location", 14}, {"Title", 15},          {"Units", 16},
    {"Line Number", 17}};

// What differs between the Items and the Patron page: names, captions and help contexts.
struct TPageTexts {
  // Control names that do not follow the prefix pattern are spelled out, such as
  // ItemsFieldComboBox beside PatronFieldCombo; the regular ones are made from Prefix. The tables
  // below fill this struct by position, and two swapped help numbers would still compile, so keep
  // the order of the fields and the values in step.
  const char *Prefix;
  const char *UpButton, *DownButton;
  const char *NameEdit, *FieldCombo, *WidthEdit;
  QString FieldCaption, TotalCaption;
  int ListHelp, NameHelp, NewHelp, DeleteHelp, FieldHelp, WidthHelp;
};

// Any page other than Items gets the patron texts. The tables are built on the first call and live
// on, so the returned reference stays valid.
const TPageTexts &Texts(TViewPage page)
{
  static const TPageTexts items{"Items",
                                "MoveItemsColumnUpButton",
                                "MoveItemsColumnDownButton",
                                "ItemsColumnNameEdit",
                                "ItemsFieldComboBox",
                                "ItemsColumnWidthEdit",
                                QStringLiteral("Item Field Source of Column Data"),
                                QStringLiteral("Column Width Total % (should equal 100 before saving)"),
                                3254,
                                3255,
                                3256,
                                3257,
                                3258,
                                3259};
  static const TPageTexts patron{"Patron",
                                 "PatronColumnListUpButton",
                                 "PatronColumnListDownButton",
                                 "PatronColumnNameEdit",
                                 "PatronFieldCombo",
                                 "PatronColumnWidthEdit",
                                 QStringLiteral("Patron Field Source of Column Data"),
                                 QStringLiteral("Column Width Total % (should equal 100 before saving)"),
                                 501,
                                 502,
                                 503,
                                 504,
                                 505,
                                 506};
  return page == TViewPage::Items ? items : patron;
}

// Joins the page's prefix and the rest: "ColumnListBox" becomes "ItemsColumnListBox" on the Items
// page. The array is returned by value, so a constData() pointer taken from it is good just until
// the end of the full expression.
QByteArray Name(TViewPage page, const char *rest)
{
  return QByteArray(Texts(page).Prefix) + rest;
}

// Used for the label above the width edit and for the name InvalidFieldName reports, so that the
// two agree.
const QString WidthCaption = QStringLiteral("Column Width as % of Table");

} // namespace

// The page's widget is the QObject parent and deletes this object with itself. The controls must
// exist before WireEntryFields runs, because it hands on their pointers, which have no value until
// BuildControls sets them.
TColumnDisplayPage::TColumnDisplayPage(TMARCViewEditForm &editor, TViewPage page)
    : QObject(editor.Page(page)), FEditor(editor), FPage(page)
{
  setObjectName(page == TViewPage::Items ? QStringLiteral("ItemsDisplay") : QStringLiteral("PatronDisplay"));
  BuildControls();
  WireEntryFields();
  editor.SetPageContents(page, this);
}

void TColumnDisplayPage::BuildControls()
{
  QWidget *page = Page();
  const TPageTexts &texts = Texts(FPage);
  const auto edit = [&](const char *name, int help) {
    return marc::PageEdit(page, name, help, FEditor.EditPopupMenu);
  };
  const auto caption = [&](const char *name, const QString &text) {
    return ui::Named(new QLabel(text, page), Name(FPage, name).constData());
  };

  ColumnListBox = ui::Named(new TMoveListBox(page), Name(FPage, "ColumnListBox").constData(), texts.ListHelp);
  MoveColumnUpButton = marc::PageButton(page, texts.UpButton, QStringLiteral("Up"),
                                        QStringLiteral("Move Selected Column Up"), 0);
  MoveColumnDownButton = marc::PageButton(page, texts.DownButton, QStringLiteral("Down"),
                                          QStringLiteral("Move Selected Column Down"), 0);
  ColumnNameEdit = edit(texts.NameEdit, texts.NameHelp);
  NewColumnButton = marc::PageButton(page, Name(FPage, "NewColumnButton").constData(), QStringLiteral("New"),
                                     QStringLiteral("Create a New Column"), texts.NewHelp);
  DeleteColumnButton =
      marc::PageButton(page, Name(FPage, "DeleteColumnButton").constData(), QStringLiteral("Delete"),
                       QStringLiteral("Delete Selected Column"), texts.DeleteHelp);
  FieldComboBox = ui::Combo(page, texts.FieldCombo, {});
  ui::SetHelpContext(FieldComboBox, texts.FieldHelp);
  FieldComboBox->setMaxVisibleItems(FieldRowsShown);
  ColumnWidthEdit = edit(texts.WidthEdit, texts.WidthHelp);
  ColumnWidthTotalEdit = edit(Name(FPage, "ColumnWidthTotalEdit").constData(), 0);
  ColumnWidthTotalEdit->setReadOnly(true);

  auto *layout = new QGridLayout(page);
  layout->addWidget(caption("ColumnListLabel", QStringLiteral("Column List")), 0, 0);
  // The list spans rows 1 to 3, beside the Up and Down buttons in rows 1 and 2, which is why the
  // name and width labels start in row 4.
  layout->addWidget(ColumnListBox, 1, 0, 3, 1);
  layout->addWidget(MoveColumnUpButton, 1, 1);
  layout->addWidget(MoveColumnDownButton, 2, 1);
  layout->addWidget(caption("ColumnNameLabel", QStringLiteral("Column Name")), 4, 0);
  layout->addWidget(ColumnNameEdit, 5, 0);
  layout->addLayout(ui::ButtonRow({NewColumnButton, DeleteColumnButton}), 6, 0);
  layout->addWidget(caption("FieldLabel", texts.FieldCaption), 0, 2);
  layout->addWidget(FieldComboBox, 1, 2);
  layout->addWidget(caption("ColumnWidthLabel", WidthCaption), 4, 2);
  layout->addWidget(ColumnWidthEdit, 5, 2);
  layout->addWidget(caption("ColumnWidthTotalLabel", texts.TotalCaption), 6, 2);
  layout->addWidget(ColumnWidthTotalEdit, 7, 2);

  // Runs after the last control is created, so that none is missed. Line edits are passed over
  // because they were given the edit menu when they were made.
  for (QWidget *control : ui::ChildControls(page))
    if (!qobject_cast<QLineEdit *>(control))
      ui::SetPopupMenu(control, FEditor.FormPopupMenu);
}

void TColumnDisplayPage::WireEntryFields()
{
  // The group gets the list, its buttons and the name edit, while the field and the width stay
  // with this page. That is why ShowColumn and ClearColumnDetails call back into the group for its
  // part. After a deletion the total has to be worked out again, as the deleted column's width no
  // longer counts.
  FColumns = new TRowListGroup(
      FEditor,
      {ColumnListBox, MoveColumnUpButton, MoveColumnDownButton, ColumnNameEdit, NewColumnButton,
       DeleteColumnButton},
      TMARCView::TRowFamily::Columns,
      {.NewName = NewColumnName,
       .DeleteQuestion = QStringLiteral("Do you really want to delete the selected column?"),
       .Show = [this] { ShowColumn(); },
       .Clear = [this] { ClearColumnDetails(); },
       .Deleted = [this] { ShowWidthTotal(); }},
      FShowing);
  // The activated signal comes from a choice by the user and not from setCurrentIndex, so showing
  // a column does not write its field back. Choosing the entry already shown does fire it, and
  // marks the view modified.
  ui::OnEvent(FieldComboBox, &QComboBox::activated, this, [this](int index) { FieldChange(index); });
  marc::OnWidthEdited(ColumnWidthEdit, [this] { ColumnWidthChange(); });

  // Both signals are needed: selecting leaves the text as it is, and typing can change the text
  // while nothing is selected.
  for (QLineEdit *edit : {ColumnNameEdit, ColumnWidthEdit}) {
    ui::OnEvent(edit, &QLineEdit::selectionChanged, this, [this] { FEditor.UpdateEditMenu(); });
    ui::OnEvent(edit, &QLineEdit::textChanged, this, [this] { FEditor.UpdateEditMenu(); });
  }
}

// Filling

void TColumnDisplayPage::Fill()
{
  // FShowing is a plain flag and not a count, so an inner section that ends would also end the
  // outer one. The guard is therefore closed here before ClearColumnDetails opens its own.
  FShowing = true;
  FillFieldList();
  FShowing = false;
  FColumns->Fill();
  ClearColumnDetails();
  ShowWidthTotal();
}

// A patron page of a kind not listed below, or an activity page without a field handler, ends up
// with an empty list.
void TColumnDisplayPage::FillFieldList()
{
  FieldComboBox->clear();
  // Clearing the list also removed any entry put on top. With the flag left set, ShowColumnField
  // would remove the first genuine field instead.
  FForeignField = false;
  const auto add = [this](std::span<const TFieldEntry> fields) {
    for (const TFieldEntry &field : fields)
      FieldComboBox->addItem(QString::fromLatin1(field.Caption), field.Number);
  };
  if (FPage == TViewPage::Items) {
    add(ItemFields);
    return;
  }
  switch (FEditor.PatronPageKind()) {
  case ViewPage::PatronActivity:
    if (const TPatronActivityFieldHandler *handler = FEditor.PatronFieldHandler())
      for (const TPatronActivityField &field : handler->GetFieldList())
        FieldComboBox->addItem(field.Name, field.Number);
    break;
  case ViewPage::PatronAccount:
    add(AccountFields);
    break;
  case ViewPage::PatronCheckOut:
    add(CheckOutFields);
    break;
  case ViewPage::PatronCheckIn:
    add(CheckInFields);
    break;
  default:
    break;
  }
}

void TColumnDisplayPage::FocusMainList()
{
  ColumnListBox->setFocus();
}

// Returns the caption of the field whose content is wrong, or an empty string. Without a selected
// column the width edit is blank because there is nothing to edit, so it is not checked.
QString TColumnDisplayPage::InvalidFieldName() const
{
  // The Patron page's width is left to the save checks.
  if (FPage == TViewPage::Items && Column() >= 0 && !TMARCViewEditForm::IsValidWidth(ColumnWidthEdit->text()))
    return WidthCaption;
  return {};
}

void TColumnDisplayPage::ShowWidthTotal()
{
  // View() dereferences the editor's pointer, so the pointer is tested first. Without a view the
  // total is 0, which shows as an empty box, whereas 85 shows as "85".
  marc::ShowWidthTotal(ColumnWidthTotalEdit, FEditor.View() ? View().ColumnWidthTotal() : 0);
}

// Columns

void TColumnDisplayPage::ClearColumnDetails()
{
  // Both entry fields are emptied and disabled because there is no column their content could be
  // written to. Index -1 leaves the combo box without a choice, so it does not suggest the first
  // field.
  FShowing = true;
  FColumns->ClearRow();
  FieldComboBox->setCurrentIndex(-1);
  FieldComboBox->setEnabled(false);
  ColumnWidthEdit->clear();
  ColumnWidthEdit->setEnabled(false);
  FShowing = false;
}

// Needs a selected column, as the row number goes to the view without a test. The field and width
// edits are enabled again here after ClearColumnDetails disabled them.
void TColumnDisplayPage::ShowColumn()
{
  const int column = Column();
  FShowing = true;
  FColumns->ShowRow();
  ShowColumnField();
  FieldComboBox->setEnabled(true);
  // The view keeps the width as UTF-8 text and not as a number; ColumnWidthChange writes it back
  // in the same form.
  ColumnWidthEdit->setText(QString::fromUtf8(View().GetColumnWidth(column)));
  ColumnWidthEdit->setEnabled(true);
  FShowing = false;
}

// Finds the column's stored field number among the items' data and selects that entry. Text that
// is not a number, or a number that is neither listed nor named by the activity handler, leaves
// the combo box blank and the stored value untouched.
void TColumnDisplayPage::ShowColumnField()
{
  // A field put on top for the column shown before is not one of the list's own.
  if (FForeignField) {
    // This comes before the lookup so that the index is counted in the list's own entries. If the
    // next column uses the same extra field, the entry is simply put back below.
    FieldComboBox->removeItem(0);
    FForeignField = false;
  }
  bool ok = false;
  const int number = QString::fromUtf8(View().GetColumnField(Column())).toInt(&ok);
  int index = ok ? FieldComboBox->findData(number) : -1;
  const TPatronActivityFieldHandler *handler = FEditor.PatronFieldHandler();
  if (ok && index < 0 && FPage == TViewPage::Patron && FEditor.PatronPageKind() == ViewPage::PatronActivity &&
      handler) {
    // The activity type does not offer the field: it is shown all the same (the save warns).
    const QString name = handler->GetFieldName(QString::number(number));
    // A number the handler has no name for gets no entry, and the index stays at -1.
    if (!name.isEmpty()) {
      FieldComboBox->insertItem(0, name, number);
      FForeignField = true;
      index = 0;
    }
  }
  FieldComboBox->setCurrentIndex(index);
}

// Takes the number from the entry's data and not from its position, which shifts by one while an
// extra entry is on top. On the Items page, choosing Barcode at index 2 stores 25. The view has a
// separate setter for each page.
void TColumnDisplayPage::FieldChange(int index)
{
  if (Column() < 0 || index < 0)
    return;
  const int number = FieldComboBox->itemData(index).toInt();
  if (FPage == TViewPage::Items)
    View().SetItemsColumnField(Column(), number);
  else
    View().SetPatronColumnField(Column(), number);
  Changed();
}

void TColumnDisplayPage::ColumnWidthChange()
{
  if (Column() < 0)
    return;
  // The width goes into the view before the total is shown, because the total is read from the
  // view and would otherwise lag one edit behind.
  View().SetColumnWidth(Column(), ColumnWidthEdit->text().toUtf8());
  ShowWidthTotal();
  Changed();
}
