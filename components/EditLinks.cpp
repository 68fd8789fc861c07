/*
 * Places an editor widget over a tree cell and carries the cell's text into it and back. Each
 * link's PrepareEdit stores the tree, node and column and loads the widget, BeginEdit shows and
 * focuses it, and EndEdit or CancelEdit hides it again. The cell helpers use the stored tree
 * unchecked, so a successful PrepareEdit has to come before them. Unmodified navigation keys do
 * not call EndEdit directly: they ask the tree to end the edit and move the focus only if it
 * agrees.
 */
#include "components/EditLinks.h"

#include "components/DruxComboBox.h"
#include "components/DruxCurrencyEdit.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/VirtualTree.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QListWidget>

namespace {

// The keypad modifier is left out on purpose: Qt sets it for the keypad's Enter, which should
// still count as a plain key.
constexpr Qt::KeyboardModifiers modifierKeys = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;

bool HasModifier(const QKeyEvent *event)
{
  return (event->modifiers() & modifierKeys) != 0;
}

// Leaves date untouched when the text does not parse, so callers must check the answer before
// using it.
bool ReadDate(const QString &text, QDate &date)
{
  TDateTime value = 0;
  if (!TryStrToDate(text, value))
    return false;
  int year = 0, month = 0, day = 0;
  DecodeDate(value, year, month, day);
  date = QDate(year, month, day);
  return true;
}

bool ReadTime(const QString &text, QTime &time)
{
  TDateTime value = 0;
  if (!TryStrToTime(text, value))
    return false;
  int hour = 0, min = 0, sec = 0, msec = 0;
  DecodeTime(value, hour, min, sec, msec);
  time = QTime(hour, min, sec, msec);
  return true;
}

// The picker's display format for the locale's short date or long time format: the run time
// writes months as "m" and minutes as "n", Qt as "M" and "m".
QString PickerFormat(int Kind)
{
  if (Kind == dtkTime) {
    QString format = FormatSettings.LongTimeFormat;
    format.replace(QLatin1Char('n'), QLatin1Char('m'));
    // With the minutes already turned, "h:nn AMPM" ends as "h:mm AP", where AP is Qt's marker for
    // upper-case AM or PM.
    format.replace(QLatin1String("AMPM"), QLatin1String("AP"), Qt::CaseInsensitive);
    format.replace(QLatin1String("am/pm"), QLatin1String("ap"), Qt::CaseInsensitive);
    return format;
  }
  QString format = FormatSettings.ShortDateFormat;
  format.replace(QLatin1Char('m'), QLatin1Char('M'));
  return format;
}

} // namespace

// --- Common ---

bool TTreeEditLink::Prepare(TVirtualStringTree *tree, PVirtualNode node, TColumnIndex column)
{
  // Refused before any field changes, so the link keeps its former tree, node and column.
  if (!tree || !node)
    return false;
  FTree = tree;
  FNode = node;
  FColumn = column;
  QWidget *control = Control();
  control->hide();
  // As a child of the viewport the control is placed in the viewport's coordinates, and Qt deletes
  // it along with the viewport.
  control->setParent(tree->viewport());
  return true;
}

QRect TTreeEditLink::GetBounds() const
{
  return Control()->geometry();
}

// Takes top and bottom from the cell but left and right from the column. Before a tree is known
// the cell's rectangle is used as it is.
void TTreeEditLink::SetBounds(const QRect &cell)
{
  QRect bounds = cell;
  if (FTree) {
    const auto [left, right] = FTree->ColumnBounds(FColumn);
    bounds.setLeft(left);
    bounds.setRight(right);
  }
  Control()->setGeometry(bounds);
}

QString TTreeEditLink::CellText() const
{
  return FTree->GetText(FNode, FColumn);
}

void TTreeEditLink::WriteCell(const QString &text)
{
  FTree->SetText(FNode, FColumn, text);
}

void TTreeEditLink::ResetNode()
{
  // The owner may have freed the node while taking the new text.
  if (FTree->EditedNode() == FNode)
    FTree->ResetNode(FNode);
}

bool TTreeEditLink::IsNavigationKey(int key)
{
  return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Up || key == Qt::Key_Down;
}

void TTreeEditLink::Navigate(int key)
{
  // Copied first, so that nothing after EndEditNode reads the link's fields. A refusal, such as a
  // typed text that is no date, leaves the focus where it is.
  TVirtualStringTree *tree = FTree;
  PVirtualNode node = FNode;
  if (!tree->EndEditNode())
    return;
  if (key == Qt::Key_Up) {
    tree->SetFocusedNode(tree->GetPreviousVisible(node));
    return;
  }
  // After the last visible node there is no next one: the null still goes to SetFocusedNode, but
  // nothing is selected.
  PVirtualNode next = tree->GetNextVisible(node);
  tree->SetFocusedNode(next);
  if (next)
    tree->SetSelected(next, true);
}

// --- Combo ---

TComboEditLink::TComboEditLink(const QStringList &items, bool typeAhead, bool sort)
    : FItems(items), FTypeAhead(typeAhead), FSort(sort)
{
  if (typeAhead) {
    auto *combo = new TDruxComboBox;
    combo->SetAutoSizeDropDown(true);
    FCombo = combo;
  } else {
    FCombo = new QComboBox;
  }
  FCombo->hide();
}

TComboEditLink::~TComboEditLink()
{
  // The QPointer is null if the parent has already deleted the combo, and deleting null does
  // nothing; the other links rely on the same.
  delete FCombo.data();
}

QWidget *TComboEditLink::Control() const
{
  return FCombo;
}

bool TComboEditLink::PrepareEdit(TVirtualStringTree *tree, PVirtualNode node, TColumnIndex column)
{
  if (!Prepare(tree, node, column))
    return false;
  // The list is rebuilt for each edit. Sorting has to come before the search for the cell's text,
  // because it changes the indexes.
  FCombo->clear();
  FCombo->addItems(FItems);
  if (FTypeAhead && FSort)
    druxCombo::SortItems(FCombo);
  // No match gives -1, so the combo starts without a chosen item.
  FCombo->setCurrentIndex(FCombo->findText(CellText(), Qt::MatchExactly));
  return true;
}

bool TComboEditLink::BeginEdit()
{
  // A preset index overrides the item found by PrepareEdit and counts in the list's present order,
  // after any sorting. With three items, 2 picks the last and 5 clears the choice.
  if (FItemIndex >= 0)
    FCombo->setCurrentIndex(FItemIndex < FCombo->count() ? FItemIndex : -1);
  FCombo->show();
  FCombo->setFocus();
  FCombo->showPopup();
  return true;
}

bool TComboEditLink::EndEdit()
{
  // A list without a chosen item leaves the cell as it is.
  if (FCombo->currentIndex() >= 0 && FCombo->currentText() != CellText())
    WriteCell(FCombo->currentText());
  FCombo->hidePopup();
  FCombo->hide();
  ResetNode();
  return true;
}

bool TComboEditLink::CancelEdit()
{
  // Nothing was written, so the node needs no reset.
  FCombo->hidePopup();
  FCombo->hide();
  return true;
}

bool TComboEditLink::ProcessKey(QKeyEvent *event)
{
  // While the list is open, Enter and the arrows are left to it for choosing an item.
  if (!IsNavigationKey(event->key()) || HasModifier(event) || FCombo->view()->isVisible())
    return false;
  Navigate(event->key());
  return true;
}

int TComboEditLink::GetText() const
{
  return FCombo->currentIndex();
}

// Read from the combo and not from FItems, so the order matches the index that GetText returns
// even after sorting.
QStringList TComboEditLink::GetItems() const
{
  QStringList items;
  for (int i = 0; i < FCombo->count(); ++i)
    items << FCombo->itemText(i);
  return items;
}

// --- Date and time ---

TDateTimeEditLink::TDateTimeEditLink(int kind) : FKind(kind)
{
  // Exactly one of the two editors is created, and the other pointer stays null. The methods below
  // tell the kinds apart by FKind or by that null, so both must agree.
  if (kind == dtkTime) {
    FPicker = new ui::TTimeEdit;
    FPicker->setDisplayFormat(PickerFormat(kind));
  } else {
    FDateEdit = new ui::TDateEdit;
    // The cell's edit ends through the tree, which keeps it open on a refusal.
    FDateEdit->SetTakenOnFocusOut(false);
  }
  Control()->hide();
}

TDateTimeEditLink::~TDateTimeEditLink()
{
  delete FPicker.data();
  delete FDateEdit.data();
}

QWidget *TDateTimeEditLink::Control() const
{
  if (FPicker)
    return FPicker;
  return FDateEdit;
}

bool TDateTimeEditLink::PrepareEdit(TVirtualStringTree *tree, PVirtualNode node, TColumnIndex column)
{
  if (!Prepare(tree, node, column))
    return false;
  // A text that cannot be read starts the editor at the current time or date.
  const QString text = CellText();
  QDate date;
  QTime time;
  if (FKind == dtkTime && ReadTime(text, time))
    FPicker->setTime(time);
  else if (FKind == dtkTime)
    FPicker->setTime(QTime::currentTime());
  else if (ReadDate(text, date))
    FDateEdit->setDate(date);
  else
    FDateEdit->setDate(QDate::currentDate());
  return true;
}

bool TDateTimeEditLink::BeginEdit()
{
  Control()->show();
  Control()->setFocus();
  // With everything selected, the first typed character replaces the old date.
  if (FDateEdit)
    FDateEdit->selectAll();
  return true;
}

// An empty or unreadable cell takes the shown value: the person chose it and accepted it. A typed
// text that is no date is refused and stays in the edit.
bool TDateTimeEditLink::EndEdit()
{
  const QString text = CellText();
  if (FKind == dtkTime) {
    QTime cell;
    // Values are compared, not texts: a cell holding "9:05" keeps its spelling when the picker
    // still stands at 09:05:00.
    const QTime picked = FPicker->time();
    if (!ReadTime(text, cell) || cell != picked)
      WriteCell(TimeToStr(EncodeTime(picked.hour(), picked.minute(), picked.second(), picked.msec())));
  } else {
    // Has to run before date() is read, so that typed text counts. Returning here skips the
    // hiding, which keeps the edit open and makes Navigate stop.
    if (!FDateEdit->TakeTyped())
      return false;
    QDate cell;
    const QDate picked = FDateEdit->date();
    if (!ReadDate(text, cell) || cell != picked)
      WriteCell(DateToStr(EncodeDate(picked.year(), picked.month(), picked.day())));
  }
  Control()->hide();
  ResetNode();
  return true;
}

bool TDateTimeEditLink::CancelEdit()
{
  Control()->hide();
  return true;
}

bool TDateTimeEditLink::ProcessKey(QKeyEvent *event)
{
  // A navigation key with Shift, Ctrl or Alt is reported as handled but does nothing, unlike in
  // the combo and list box links, which pass it on.
  if (!IsNavigationKey(event->key()))
    return false;
  if (!HasModifier(event))
    Navigate(event->key());
  return true;
}

ui::TDateEdit *TDateTimeEditLink::DateEdit() const
{
  return FDateEdit;
}

QDate TDateTimeEditLink::GetDate() const
{
  // For a time link this is the picker's own date part, which is not taken from the cell.
  return FDateEdit ? FDateEdit->date() : FPicker->date();
}

QTime TDateTimeEditLink::GetTime() const
{
  return FPicker ? FPicker->time() : QTime();
}

// --- Currency ---

TCurrencyEditLink::TCurrencyEditLink() : FEdit(new TDruxCurrencyEdit)
{
  FEdit->hide();
}

TCurrencyEditLink::~TCurrencyEditLink()
{
  delete FEdit.data();
}

QWidget *TCurrencyEditLink::Control() const
{
  return FEdit;
}

bool TCurrencyEditLink::PrepareEdit(TVirtualStringTree *tree, PVirtualNode node, TColumnIndex column)
{
  // The amount is read in the controller's format: without one there is nothing to edit with.
  if (!FEdit->Controller() || !Prepare(tree, node, column))
    return false;
  FEdit->SetShowHint(false);
  // The parsed amount is an integer in ten-thousandths: 125000 becomes 12.5.
  const qint64 amount = FEdit->Controller()->ParseCurrency(CellText(), FEdit->CurrencyCode());
  FEdit->SetValue(static_cast<double>(amount) / 10000.0);
  return true;
}

bool TCurrencyEditLink::BeginEdit()
{
  FEdit->show();
  FEdit->setFocus();
  return true;
}

bool TCurrencyEditLink::EndEdit()
{
  // Brings the value up to date with the typed text before it is read.
  FEdit->ParseText();
  // Here the texts are compared, so a cell showing "12.50" is rewritten as "12.5" even though the
  // amount is the same.
  const QString text = FloatToStr(FEdit->Value());
  if (text != CellText())
    WriteCell(text);
  FEdit->hide();
  ResetNode();
  return true;
}

bool TCurrencyEditLink::CancelEdit()
{
  FEdit->hide();
  return true;
}

double TCurrencyEditLink::GetValue() const
{
  return FEdit->Value();
}

void TCurrencyEditLink::SetValue(double value)
{
  FEdit->SetValue(value);
}

void TCurrencyEditLink::SetCurrencyCode(const QString &code)
{
  FEdit->SetCurrencyCode(code);
}

// --- List box ---

TListBoxEditLink::TListBoxEditLink(const QStringList &items) : FListBox(new QListWidget), FItems(items)
{
  FListBox->setSelectionMode(QAbstractItemView::ExtendedSelection);
  FListBox->hide();
}

TListBoxEditLink::~TListBoxEditLink()
{
  delete FListBox.data();
}

QWidget *TListBoxEditLink::Control() const
{
  return FListBox;
}

bool TListBoxEditLink::PrepareEdit(TVirtualStringTree *tree, PVirtualNode node, TColumnIndex column)
{
  if (!Prepare(tree, node, column))
    return false;
  // Clearing also drops the selection of an earlier edit. The cell's text is not consulted, so no
  // item starts out selected.
  FListBox->clear();
  FListBox->addItems(FItems);
  return true;
}

bool TListBoxEditLink::BeginEdit()
{
  FListBox->show();
  FListBox->setFocus();
  return true;
}

// Writes nothing to the cell. The items and their selection outlive the hiding, so they can be
// read until the next PrepareEdit.
bool TListBoxEditLink::EndEdit()
{
  FListBox->hide();
  ResetNode();
  return true;
}

bool TListBoxEditLink::CancelEdit()
{
  FListBox->hide();
  return true;
}

bool TListBoxEditLink::ProcessKey(QKeyEvent *event)
{
  // Shift or Ctrl with an arrow stays with the list, which uses it to extend the selection or move
  // within it; a plain arrow leaves the cell.
  if (!IsNavigationKey(event->key()) || HasModifier(event))
    return false;
  Navigate(event->key());
  return true;
}

int TListBoxEditLink::GetSelCount() const
{
  return int(FListBox->selectedItems().size());
}

QStringList TListBoxEditLink::GetItems() const
{
  QStringList items;
  for (int i = 0; i < FListBox->count(); ++i)
    items << FListBox->item(i)->text();
  return items;
}

bool TListBoxEditLink::IsSelected(int index) const
{
  // QListWidget::item answers null outside the list, which the call below would dereference.
  if (index < 0 || index >= FListBox->count())
    return false;
  return FListBox->item(index)->isSelected();
}
