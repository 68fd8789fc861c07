/*
 * Lets a column grid edit its cells in place through text, number, list and check-box controls
 * that float over the viewport. A cell type makes its link on demand; the link makes the editor,
 * loads and reads its value as a QVariant, and reports changes back to the grid. Each key press
 * runs through CellEditorKeyDown, then the grid's KeyPress, and reaches the control's own handling
 * if neither consumed it. A key of 0 or a null character is the shared sign for "consumed".
 * Loading a value blocks the editor's signals, so the grid hears of edits and not of its own
 * writes.
 */
#include "components/GridCells.h"

#include "foundation/StdContainers.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/PastedText.h"
#include "platform/ui/TextFont.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

namespace {

// Side in pixels of the square indicator that TCheckCell::Paint centres in a cell.
constexpr int checkBoxSize = 13;

// The run time's mask notation ("0" a digit, "9" an optional digit, "A"/"a" a letter or digit,
// "L"/"l" a letter, "C"/"c" any character, ";" then the literal flag and the blank character) in
// Qt's input-mask notation.
QString QtInputMask(const QString &Mask)
{
  // An empty input mask is how QLineEdit is told to accept free text.
  if (Mask.isEmpty())
    return QString();
  // Up to three fields: the mask, the literal flag and the blank character. The flag has no
  // counterpart in Qt's notation and is not read. A split yields at least one part, so first() is
  // valid even without a semicolon.
  const QStringList parts = Mask.split(QLatin1Char(';'));
  const QString mask = parts.first();
  QString result;
  for (qsizetype i = 0; i < mask.size(); ++i) {
    const QChar c = mask.at(i);
    switch (c.unicode()) {
    // An escaped character is copied together with its backslash, so that it is not translated as
    // a mask code on the next turn of the loop.
    case '\\':
      result += QLatin1Char('\\');
      if (i + 1 < mask.size())
        result += mask.at(++i);
      break;
    // The two notations use 0 and 9 the opposite way round: in Qt 9 is a required digit and 0 an
    // optional one. "990" therefore becomes "009".
    case '0':
      result += QLatin1Char('9');
      break;
    case '9':
      result += QLatin1Char('0');
      break;
    case '#':
      result += QLatin1Char('#');
      break;
    // In the letter codes the capital is the required form and the small letter the optional one,
    // in both notations. Only the letters differ: A becomes N, L becomes A and C becomes X.
    case 'A':
      result += QLatin1Char('N');
      break;
    case 'a':
      result += QLatin1Char('n');
      break;
    case 'L':
      result += QLatin1Char('A');
      break;
    case 'l':
      result += QLatin1Char('a');
      break;
    case 'C':
      result += QLatin1Char('X');
      break;
    case 'c':
      result += QLatin1Char('x');
      break;
    case '>':
      result += QLatin1Char('>');
      break;
    // "<>" ends case conversion, which Qt writes as "!". The pair has to be tested before the
    // single "<", and the extra step of i keeps its ">" from being read as "convert to upper
    // case".
    case '<':
      if (i + 1 < mask.size() && mask.at(i + 1) == QLatin1Char('>')) {
        result += QLatin1Char('!');
        ++i;
      } else {
        result += QLatin1Char('<');
      }
      break;
    case '!':
      break; // blanks are always kept at the end
    case '_':
      result += QLatin1Char(' ');
      break;
    // These characters are plain literals in the source notation but have a meaning in a Qt mask,
    // so they are escaped: "H" becomes "\H". Other literals, such as "/", pass as they are.
    default:
      if (QStringLiteral("NnXxDdHhBb[]{}").contains(c))
        result += QLatin1Char('\\');
      result += c;
      break;
    }
  }
  // Without a third field the blank is an underscore. "00/00;1;*" gives "99/99;*", and "00/00"
  // gives "99/99;_".
  const QChar blank = parts.size() >= 3 && !parts.at(2).isEmpty() ? parts.at(2).at(0) : QChar(u'_');
  return result + QLatin1Char(';') + blank;
}

// Reads a number out of a variant or throws EConvertError. A currency value is held as an integer
// scaled by 10000, so a stored 123400 gives 12.34; it is tested first because it needs that
// division.
double VariantToDouble(const QVariant &Value)
{
  if (Value.metaType() == QMetaType::fromType<TCurrencyValue>())
    return static_cast<double>(Value.value<TCurrencyValue>().Value) / 10000.0;
  bool ok = false;
  const double result = Value.isNull() ? 0 : Value.toDouble(&ok);
  if (!ok)
    throw EConvertError(QStringLiteral("Could not convert variant of type (%1) into type (Double)")
                            .arg(QString::fromLatin1(Value.typeName() ? Value.typeName() : "Null")));
  return result;
}

// Hands a double click on an editor over to the grid, as if the viewport had been clicked at that
// point. Without a grid the click is dropped.
void SendDoubleClick(TAbstractSelvarGrid *Grid, QWidget *Editor, QMouseEvent *e)
{
  if (!Grid)
    return;
  // The editor lies on the viewport: its point is mapped up to it.
  const QPoint pos = Editor->mapTo(Grid->viewport(), e->position().toPoint());
  QMouseEvent sent(QEvent::MouseButtonDblClick, pos, Editor->mapToGlobal(e->position().toPoint()),
                   e->button(), e->buttons(), e->modifiers());
  QCoreApplication::sendEvent(Grid->viewport(), &sent);
}

// The key of an event, Backtab read as Shift+Tab.
void EventKey(QKeyEvent *e, int &Key, Qt::KeyboardModifiers &Shift)
{
  Key = e->key();
  Shift = e->modifiers();
  // Qt reports Shift+Tab as a key of its own. Folding it into Tab here means that
  // CellEditorKeyDown needs just one Tab case.
  if (Key == Qt::Key_Backtab) {
    Key = Qt::Key_Tab;
    Shift |= Qt::ShiftModifier;
  }
}

// Runs the grid's key-press processing for the character of a key event; Ch is cleared when the
// grid consumed it and null when the event carries no character.
// A cell editor hands each typed character to its grid's key handler; a paste is held to it too.
void HoldPastesToGrid(QLineEdit *Editor, TAbstractSelvarGrid *Grid)
{
  if (!Grid)
    return;
  // The callback answers true when the grid cleared the character. An unprintable character is
  // answered with false without asking the grid.
  ui::HoldPastes(Editor, [Grid](QChar c) {
    if (!c.isPrint())
      return false;
    QChar key = c;
    Grid->KeyPress(key);
    return key.isNull();
  });
}

// Gives the grid first refusal on a typed character and returns what the grid left of it, which is
// null when consumed. U+FFFF stands for "nothing to ask": no grid, or an event whose text is not
// exactly one character, such as an arrow key. It is deliberately not null, so Consumed() is false
// and the editor still handles the key.
QChar GridKeyPress(TAbstractSelvarGrid *Grid, QKeyEvent *e)
{
  QString text = e->text();
  // Both Enter keys are given the same character, so the grid and the editors can test for a
  // carriage return alone.
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
    text = QStringLiteral("\r");
  if (!Grid || text.size() != 1)
    return QChar(u'\xFFFF');
  QChar ch = text.at(0);
  Grid->KeyPress(ch);
  return ch;
}

bool Consumed(QChar Ch)
{
  return Ch.isNull();
}

// Characters that must not reach an editor's own key handling even when the grid left them alone.
bool IsTabOrEsc(QChar Ch)
{
  return Ch == QLatin1Char('\t') || Ch == QChar(u'\x1b');
}

// Key is also a result: the combo and check-box editors pass the release to their base class if it
// is not 0 afterwards.
void GridKeyUp(TAbstractSelvarGrid *Grid, QKeyEvent *e, int &Key)
{
  Qt::KeyboardModifiers shift;
  EventKey(e, Key, shift);
  if (Grid)
    Grid->KeyUp(Key, shift);
}

} // namespace

// --- Shared ---

TCellEditLink::TCellEditLink(TSelvarCell *Cell, TAbstractSelvarGrid *Grid)
    : TInplaceEditLink(Cell), FCell(Cell), FGrid(Grid)
{}

// FEditor is a QPointer, so it reads null once the viewport has destroyed its child, and deleting
// null does nothing. An editor that still exists belongs to the link.
TCellEditLink::~TCellEditLink()
{
  // On the grid the editor may already be gone with it.
  delete FEditor.data();
}

// Derived constructors call this before anything else, because placing, hiding and deleting all
// work through the pointer set here. Click focus keeps the floating editor out of the window's Tab
// order.
void TCellEditLink::Adopt(QWidget *Editor)
{
  FEditor = Editor;
  Editor->hide();
  Editor->setFocusPolicy(Qt::ClickFocus);
}

// Reached from the editors' change signals. The SetValue methods block those signals, so loading a
// cell does not count as an edit.
void TCellEditLink::Changed()
{
  if (FGrid && FEditor)
    FGrid->EditorChanged(FEditor);
}

bool TCellEditLink::CanModify()
{
  return FCell->CanModify();
}

void TCellEditLink::Hide()
{
  if (!FEditor || !FEditor->isVisible())
    return;
  // Only an editor that had the focus hands it back: hiding an editor must not pull the focus
  // from another control to which the person has moved.
  const bool focused = FEditor->hasFocus() || FEditor->isAncestorOf(QApplication::focusWidget());
  // The focus had to be read before this call, since hiding a widget makes Qt move the focus away
  // from it.
  FEditor->hide();
  if (focused && FGrid)
    FGrid->setFocus();
}

void TCellEditLink::Move(const QRect &Rect)
{
  if (!FEditor)
    return;
  if (Rect.isEmpty()) {
    FEditor->hide();
    return;
  }
  // The editor fills the rectangle, height included. TCheckLink overrides Move to keep the box at
  // its own height.
  FEditor->setGeometry(Rect);
  if (!FEditor->isVisible())
    FEditor->show();
  // The permission is read again at each move. It must be applied before setFocus, because a
  // disabled widget does not accept the focus.
  FEditor->setEnabled(CanModify());
  if (FGrid && FGrid->hasFocus())
    FEditor->setFocus();
}

// Changing the parent hides a widget in Qt, so the editor stays hidden until the next Move.
// Without a grid it has no parent and lives until the link deletes it. The derived links call this
// first and then give the editor its own grid pointer.
void TCellEditLink::SetGrid(TAbstractSelvarGrid *Grid)
{
  FGrid = Grid;
  if (FEditor) {
    FEditor->setParent(Grid ? Grid->viewport() : nullptr);
    FEditor->hide();
  }
}

// The editors ask this from event(), because QWidget::event turns Tab into a change of focus
// before keyPressEvent could see it. Shift is allowed, so Shift+Tab qualifies too; with Ctrl or
// Alt held, or without goTabs, the key keeps its usual course.
bool CellEditorWantsTab(TAbstractSelvarGrid *Grid, QEvent *Event)
{
  if (!Grid || Event->type() != QEvent::KeyPress || !Grid->Options().testFlag(goTabs))
    return false;
  const auto *key = static_cast<QKeyEvent *>(Event);
  return (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
         !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

void CellEditorKeyDown(TCellEditorKind Kind, QWidget *Editor, TAbstractSelvarGrid *Grid, int &Key,
                       Qt::KeyboardModifiers Shift)
{
  // There are three outcomes. A key swallowed here or handed to Grid->KeyDown ends with Key at 0,
  // and the caller must stop. Any other key is offered to OnKeyDown and left to the editor unless
  // Key is 0 afterwards.
  if (!Grid || Key == 0)
    return;
  auto *line = qobject_cast<QLineEdit *>(Editor);
  int selStart = 0;
  int selEnd = 0;
  int length = 0;
  if (line) {
    length = int(line->text().size());
    if (line->hasSelectedText()) {
      selStart = line->selectionStart();
      selEnd = selStart + int(line->selectedText().size());
    } else {
      selStart = selEnd = line->cursorPosition();
    }
  }
  // A list or a check box has no caret: it is always at both ends.
  const bool atRight = !line || ((selStart == 0 || selStart == selEnd) && selEnd == length);
  // With the five characters "12345", a caret at 5 is at the right end only, and a full selection
  // (0 to 5) counts as both ends. A selection from 2 to 5 is not at the right end, and one from 0
  // to 2 is at neither, so the arrow keys still work inside the text.
  const bool atLeft = !line || (selStart == 0 && (selEnd == 0 || selEnd == length));
  const bool ctrl = Shift.testFlag(Qt::ControlModifier);
  const bool always = Grid->Options().testFlag(goAlwaysShowEditor);
  const Qt::KeyboardModifiers modifiers = Shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  bool toGrid = false;
  switch (Key) {
  // Alt+Tab is not cell navigation and stays out of the grid's hands.
  case Qt::Key_Tab:
    toGrid = !Shift.testFlag(Qt::AltModifier);
    break;
  case Qt::Key_Escape:
    // The edit is undone; the window's Escape (its Cancel) waits for the next press.
    Grid->CancelEditorEdit();
    Key = 0;
    return;
  case Qt::Key_PageUp:
  case Qt::Key_PageDown:
    toGrid = true;
    break;
  // A combo box needs these two keys to step through its items.
  case Qt::Key_Up:
  case Qt::Key_Down:
    toGrid = Kind != ekCombo;
    break;
  // Horizontal keys leave the cell only while goAlwaysShowEditor is set, and then with Ctrl held
  // or when the caret has no further to go. A combo box has no line edit here, so it counts as
  // being at both ends.
  case Qt::Key_Right:
  case Qt::Key_End:
    toGrid = always && (Kind == ekCheck || ctrl || atRight);
    break;
  case Qt::Key_Left:
  case Qt::Key_Home:
    toGrid = always && (Kind == ekCheck || ctrl || atLeft);
    break;
  // Plain Insert is the grid's. Shift+Insert would paste, so it is swallowed when the grid refuses
  // changes; other combinations, such as Ctrl+Insert, go on to the editor.
  case Qt::Key_Insert:
    if (modifiers == Qt::NoModifier) {
      toGrid = true;
    } else if (modifiers == Qt::ShiftModifier && !Grid->CanEditModify()) {
      Key = 0;
      return;
    }
    break;
  // The handler runs first and can suppress the deselection by changing Key. F2 ends here either
  // way, so neither the grid's KeyDown nor the editor acts on it.
  case Qt::Key_F2:
    if (Grid->OnKeyDown)
      Grid->OnKeyDown(Grid, Key, Shift);
    if (Key == Qt::Key_F2 && line)
      line->deselect();
    Key = 0;
    return;
  // Swallowed here because the editor would otherwise delete text in a cell that may not be
  // changed.
  case Qt::Key_Delete:
    if (!Grid->CanEditModify()) {
      Key = 0;
      return;
    }
    break;
  default:
    break;
  }
  if (toGrid) {
    Grid->KeyDown(Key, Shift);
    // Cleared whatever the grid left in it, so that one key press cannot move the grid and act in
    // the editor as well.
    Key = 0;
    return;
  }
  if (Grid->OnKeyDown)
    Grid->OnKeyDown(Grid, Key, Shift);
}

// Result is meaningful only when the function returns true; for a type outside the switch it is
// not written at all.
bool TryVariantToBool(const QVariant &Value, bool &Result)
{
  if (!Value.isValid()) {
    Result = false;
    return true;
  }
  switch (Value.metaType().id()) {
  case QMetaType::Bool:
    Result = Value.toBool();
    return true;
  case QMetaType::Int:
  case QMetaType::UInt:
  case QMetaType::LongLong:
  case QMetaType::ULongLong:
  case QMetaType::Double:
  case QMetaType::Float:
    Result = Value.toDouble() != 0;
    return true;
  case QMetaType::QString: {
    const QString text = Value.toString().trimmed();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
      Result = true;
      return true;
    }
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
      Result = false;
      return true;
    }
    // Text that is neither word may still be a number: "2" is true, "0.0" is false, and "yes" is
    // refused.
    bool ok = false;
    const double number = text.toDouble(&ok);
    Result = ok && number != 0;
    return ok;
  }
  default:
    return false;
  }
}

// --- Text ---

TMaskEditor::TMaskEditor(TMaskLink *, TAbstractSelvarGrid *Grid)
    : QLineEdit(Grid ? Grid->viewport() : nullptr), FGrid(Grid)
{
  setFrame(false);
  HoldPastesToGrid(this, Grid);
}

TMaskEditor *TMaskEditor::CreateWithGrid(TMaskLink *Link, TAbstractSelvarGrid *Grid)
{
  return new TMaskEditor(Link, Grid);
}

void TMaskEditor::SetEditMask(const QString &Value)
{
  // The mask is kept as given, because QLineEdit's inputMask() would return the translated one.
  FEditMask = Value;
  setInputMask(QtInputMask(Value));
}

bool TMaskEditor::event(QEvent *e)
{
  if (CellEditorWantsTab(FGrid, e)) {
    // Tab is passed on directly, and returning true ends the event before the base class can move
    // the focus.
    keyPressEvent(static_cast<QKeyEvent *>(e));
    return true;
  }
  return QLineEdit::event(e);
}

void TMaskEditor::keyPressEvent(QKeyEvent *e)
{
  // A pasted character was asked about by the grid's rule for pastes.
  if (ui::IsPastedKey(e)) {
    e->ignore();
    return;
  }
  int key = 0;
  Qt::KeyboardModifiers shift;
  EventKey(e, key, shift);
  // The order matters: navigation keys first, then the grid's view of the character, and the line
  // edit last. Without a grid the first two steps change nothing and the editor works as a plain
  // line edit.
  CellEditorKeyDown(ekMask, this, FGrid, key, shift);
  // Accepted even when the key was consumed, since Qt sends an ignored key event on to the parent
  // widget and the grid would get the same key a second time.
  e->accept();
  if (key == 0)
    return;
  const QChar ch = GridKeyPress(FGrid, e);
  if (Consumed(ch) || IsTabOrEsc(ch))
    return;
  // Enter toggles the selection and does not reach QLineEdit. With "abc" fully selected it
  // deselects; with only a caret or a part selected it selects everything.
  if (ch == QLatin1Char('\r')) {
    const int start = hasSelectedText() ? selectionStart() : cursorPosition();
    const int end = hasSelectedText() ? start + int(selectedText().size()) : start;
    if (start == 0 && end == text().size())
      deselect();
    else
      selectAll();
    return;
  }
  QLineEdit::keyPressEvent(e);
  // QLineEdit ignores keys it has no use for, so the event is accepted again to keep it from the
  // parent.
  e->accept();
}

void TMaskEditor::keyReleaseEvent(QKeyEvent *e)
{
  int key = 0;
  GridKeyUp(FGrid, e, key);
  e->accept();
}

void TMaskEditor::mouseDoubleClickEvent(QMouseEvent *e)
{
  SendDoubleClick(FGrid, this, e);
}

TMaskLink::TMaskLink(TSelvarCell *Cell, TAbstractSelvarGrid *Grid)
    : TCellEditLink(Cell, Grid), FEditor(TMaskEditor::CreateWithGrid(this, Grid))
{
  Adopt(FEditor);
  FEditor->setEnabled(CanModify());
  // The link is the connection's context object, so the lambda cannot run after the link is gone.
  QObject::connect(FEditor, &QLineEdit::textChanged, this, [this] { Changed(); });
}

TMaskLink *TMaskLink::CreateWithGrid(TSelvarCell *Cell, TAbstractSelvarGrid *Grid)
{
  return new TMaskLink(Cell, Grid);
}

void TMaskLink::Deselect()
{
  FEditor->deselect();
  // Leaves the caret behind the last character without selecting anything.
  FEditor->end(false);
}

void TMaskLink::GetValue(QVariant &Value)
{
  // The value is handed back as text, whatever data type the link has.
  Value = FEditor->text();
}

void TMaskLink::SelectAll()
{
  FEditor->selectAll();
}

void TMaskLink::SetValue(const QVariant &Value)
{
  // Without the blocker, textChanged would reach Changed() and the grid would take the loaded
  // value for an edit.
  const QSignalBlocker block(FEditor);
  FEditor->setText(CellValueText(Value));
}

void TMaskLink::SetGrid(TAbstractSelvarGrid *Grid)
{
  TCellEditLink::SetGrid(Grid);
  // The base class moves the widget to the new viewport; the editor also needs the new grid for
  // its key and mouse handling.
  FEditor->SetGrid(Grid);
}

TMaskCell::TMaskCell(QObject *AOwner) : TSelvarCell(AOwner) {}

// FLink is a QPointer, so if the link has been destroyed the next call builds a new one from the
// fields. That is why the setters write the field even while a link exists.
TInplaceEditLink *TMaskCell::GetLink()
{
  if (!FLink && Grid()) {
    FLink = TMaskLink::CreateWithGrid(this, Grid());
    FLink->SetDataType(FDataType);
    FLink->MaskEditor()->SetEditMask(FEditMask);
  }
  return FLink;
}

TEditDataType TMaskCell::GetDataType()
{
  return FLink ? FLink->GetDataType() : FDataType;
}

void TMaskCell::SetDataType(TEditDataType Value)
{
  FDataType = Value;
  if (FLink)
    FLink->SetDataType(Value);
}

void TMaskCell::SetGrid(TCustomSelvarGrid *AGrid)
{
  TSelvarCell::SetGrid(AGrid);
  if (FLink)
    FLink->SetGrid(AGrid);
}

QString TMaskCell::EditMask() const
{
  return FLink ? FLink->MaskEditor()->EditMask() : FEditMask;
}

void TMaskCell::SetEditMask(const QString &Value)
{
  FEditMask = Value;
  if (FLink)
    FLink->MaskEditor()->SetEditMask(Value);
}

// --- Numbers ---

TNumericEditor::TNumericEditor(TNumericLink *, TAbstractSelvarGrid *Grid)
    : TDruxNumericEdit(Grid ? Grid->viewport() : nullptr), FGrid(Grid)
{
  HoldPastesToGrid(this, Grid);
}

TNumericEditor *TNumericEditor::CreateWithGrid(TNumericLink *Link, TAbstractSelvarGrid *Grid)
{
  return new TNumericEditor(Link, Grid);
}

bool TNumericEditor::event(QEvent *e)
{
  if (CellEditorWantsTab(FGrid, e)) {
    keyPressEvent(static_cast<QKeyEvent *>(e));
    return true;
  }
  return TDruxNumericEdit::event(e);
}

void TNumericEditor::keyPressEvent(QKeyEvent *e)
{
  // A pasted character was asked about by the grid's rule for pastes.
  if (ui::IsPastedKey(e)) {
    e->ignore();
    return;
  }
  int key = 0;
  Qt::KeyboardModifiers shift;
  EventKey(e, key, shift);
  CellEditorKeyDown(ekNumeric, this, FGrid, key, shift);
  e->accept();
  if (key == 0)
    return;
  const QChar ch = GridKeyPress(FGrid, e);
  // Unlike in the mask editor, an Enter that the grid did not consume goes on to the base editor.
  if (Consumed(ch) || IsTabOrEsc(ch))
    return;
  TDruxNumericEdit::keyPressEvent(e);
  // Enter is the grid's, and the grid has had it.
  e->accept();
}

void TNumericEditor::keyReleaseEvent(QKeyEvent *e)
{
  int key = 0;
  GridKeyUp(FGrid, e, key);
  e->accept();
}

void TNumericEditor::mouseDoubleClickEvent(QMouseEvent *e)
{
  SendDoubleClick(FGrid, this, e);
}

TNumericLink::TNumericLink(TSelvarCell *Cell, TAbstractSelvarGrid *Grid)
    : TCellEditLink(Cell, Grid), FEditor(TNumericEditor::CreateWithGrid(this, Grid))
{
  Adopt(FEditor);
  FEditor->setEnabled(CanModify());
  QObject::connect(FEditor, &QLineEdit::textChanged, this, [this] { Changed(); });
}

TNumericLink *TNumericLink::CreateWithGrid(TSelvarCell *Cell, TAbstractSelvarGrid *Grid)
{
  return new TNumericLink(Cell, Grid);
}

void TNumericLink::Deselect()
{
  FEditor->deselect();
  FEditor->end(false);
}

void TNumericLink::GetValue(QVariant &Value)
{
  Value = FEditor->GetValue();
}

void TNumericLink::SelectAll()
{
  FEditor->selectAll();
}

void TNumericLink::SetValue(const QVariant &Value)
{
  // Converted before the editor is touched, so a value that throws leaves the old number in place.
  // An invalid variant shows 0, while a valid variant holding null throws.
  const double number = Value.isValid() ? VariantToDouble(Value) : 0;
  const QSignalBlocker block(FEditor);
  FEditor->SetValue(number);
}

void TNumericLink::SetGrid(TAbstractSelvarGrid *Grid)
{
  TCellEditLink::SetGrid(Grid);
  FEditor->SetGrid(Grid);
}

TNumericCell::TNumericCell(QObject *AOwner) : TSelvarCell(AOwner) {}

TInplaceEditLink *TNumericCell::GetLink()
{
  if (!FLink && Grid()) {
    FLink = TNumericLink::CreateWithGrid(this, Grid());
    FLink->SetDataType(FDataType);
    TNumericEditor *editor = FLink->NumericEditor();
    editor->SetDecimalDigits(FDecimals);
    // 0 means that no limit was set, so the editor keeps its own default precision.
    if (FMaxLength > 0)
      editor->SetPrecision(FMaxLength);
    editor->SetMaxValue(FMaxValue);
    editor->SetMinValue(FMinValue);
  }
  return FLink;
}

TEditDataType TNumericCell::GetDataType()
{
  return FLink ? FLink->GetDataType() : FDataType;
}

void TNumericCell::SetDataType(TEditDataType Value)
{
  if (Value != edInteger && Value != edDouble && Value != edCurrency)
    return;
  FDataType = Value;
  if (FLink)
    FLink->SetDataType(Value);
}

void TNumericCell::SetGrid(TCustomSelvarGrid *AGrid)
{
  TSelvarCell::SetGrid(AGrid);
  if (FLink)
    FLink->SetGrid(AGrid);
}

int TNumericCell::Decimals() const
{
  return FLink ? FLink->NumericEditor()->DecimalDigits() : FDecimals;
}

void TNumericCell::SetDecimals(qint8 Value)
{
  FDecimals = Value;
  if (FLink)
    FLink->NumericEditor()->SetDecimalDigits(Value);
}

// Read from the field even when a link exists, because a 0 is not passed to the editor and could
// not be read back from it.
int TNumericCell::MaxLength() const
{
  return FMaxLength;
}

void TNumericCell::SetMaxLength(int Value)
{
  FMaxLength = Value;
  if (FLink && Value > 0)
    FLink->NumericEditor()->SetPrecision(Value);
}

double TNumericCell::MaxValue() const
{
  return FLink ? FLink->NumericEditor()->MaxValue() : FMaxValue;
}

void TNumericCell::SetMaxValue(double Value)
{
  FMaxValue = Value;
  if (FLink)
    FLink->NumericEditor()->SetMaxValue(Value);
}

double TNumericCell::MinValue() const
{
  return FLink ? FLink->NumericEditor()->MinValue() : FMinValue;
}

void TNumericCell::SetMinValue(double Value)
{
  FMinValue = Value;
  if (FLink)
    FLink->NumericEditor()->SetMinValue(Value);
}

// --- Items of a list ---

TComboEditor::TComboEditor(TComboLink *, TAbstractSelvarGrid *Grid)
    : QComboBox(Grid ? Grid->viewport() : nullptr), FGrid(Grid)
{
  setEditable(false);
}

TComboEditor *TComboEditor::CreateWithGrid(TComboLink *Link, TAbstractSelvarGrid *Grid)
{
  return new TComboEditor(Link, Grid);
}

bool TComboEditor::event(QEvent *e)
{
  if (CellEditorWantsTab(FGrid, e)) {
    keyPressEvent(static_cast<QKeyEvent *>(e));
    return true;
  }
  return QComboBox::event(e);
}

void TComboEditor::keyPressEvent(QKeyEvent *e)
{
  int key = 0;
  Qt::KeyboardModifiers shift;
  EventKey(e, key, shift);
  CellEditorKeyDown(ekCombo, this, FGrid, key, shift);
  e->accept();
  if (key == 0)
    return;
  const QChar ch = GridKeyPress(FGrid, e);
  // Enter is dropped as well, so QComboBox does not see it whether or not the grid consumed it.
  if (Consumed(ch) || IsTabOrEsc(ch) || ch == QLatin1Char('\r'))
    return;
  QComboBox::keyPressEvent(e);
  e->accept();
}

void TComboEditor::keyReleaseEvent(QKeyEvent *e)
{
  int key = 0;
  GridKeyUp(FGrid, e, key);
  if (key != 0)
    QComboBox::keyReleaseEvent(e);
  e->accept();
}

void TComboEditor::mouseDoubleClickEvent(QMouseEvent *e)
{
  SendDoubleClick(FGrid, this, e);
}

TComboLink::TComboLink(TSelvarCell *Cell, TAbstractSelvarGrid *Grid)
    : TCellEditLink(Cell, Grid), FEditor(TComboEditor::CreateWithGrid(this, Grid))
{
  Adopt(FEditor);
  FEditor->setEnabled(CanModify());
  QObject::connect(FEditor, &QComboBox::currentIndexChanged, this, [this] { Changed(); });
}

TComboLink *TComboLink::CreateWithGrid(TSelvarCell *Cell, TAbstractSelvarGrid *Grid)
{
  return new TComboLink(Cell, Grid);
}

void TComboLink::GetValue(QVariant &Value)
{
  // With nothing selected, edInteger gives -1 and other types give an empty string.
  if (GetDataType() == edInteger)
    Value = FEditor->currentIndex();
  else
    Value = FEditor->currentIndex() >= 0 ? FEditor->currentText() : QString();
}

void TComboLink::SetValue(const QVariant &Value)
{
  // -1 clears the selection. It remains for an unassigned integer and for a text that matches no
  // item, where upper and lower case must agree.
  int index = -1;
  if (GetDataType() == edString) {
    index = FEditor->findText(Value.toString(), Qt::MatchExactly | Qt::MatchCaseSensitive);
  } else if (GetDataType() == edInteger && Value.isValid()) {
    // A fraction is cut off, so 2.9 selects item 2. With three items, 3 and -1 throw, and as this
    // happens before the editor is touched the old selection stays.
    index = int(VariantToDouble(Value));
    if (index < 0 || index >= FEditor->count())
      throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
  }
  const QSignalBlocker block(FEditor);
  FEditor->setCurrentIndex(index);
}

void TComboLink::SetGrid(TAbstractSelvarGrid *Grid)
{
  TCellEditLink::SetGrid(Grid);
  FEditor->SetGrid(Grid);
}

TComboCell::TComboCell(QObject *AOwner) : TSelvarCell(AOwner) {}

// Painting never raises (it runs from the window's paint event): an index outside the items shows
// no text.
void TComboCell::Paint(QPainter &Canvas, int, int, const QRect &Rect, TGridDrawState, const QVariant &Value)
{
  QString text;
  if (GetDataType() == edInteger && Value.isValid()) {
    // Taken from the live editor when there is one, so the painted text agrees with the drop-down
    // list.
    const QStringList items = GetItems();
    bool ok = false;
    const int index = Value.toInt(&ok);
    if (ok && index >= 0 && index < items.size())
      text = items.at(index);
  } else {
    text = CellValueText(Value);
  }
  Canvas.save();
  Canvas.setFont(ui::FontForText(Canvas.font(), text));
  // Intersecting keeps any clip the painter already has; a plain replacement could let text run
  // outside the area being painted. save() and restore() undo both the clip and the font for the
  // next cell.
  Canvas.setClipRect(Rect, Qt::IntersectClip);
  Canvas.drawText(Rect.adjusted(2, 2, 0, 0), int(CanvasTextAlign() | Qt::AlignTop), text);
  Canvas.restore();
}

TInplaceEditLink *TComboCell::GetLink()
{
  if (!FLink) {
    // Without a grid the editor is made without a parent, and SetGrid moves it to a viewport
    // later.
    FLink = TComboLink::CreateWithGrid(this, Grid());
    FLink->SetDataType(FDataType);
    TComboEditor *editor = FLink->ComboEditor();
    // Adding items to an empty combo box selects the first one, which would otherwise be reported
    // to the grid as an edit.
    const QSignalBlocker block(editor);
    editor->addItems(FItems);
    editor->setMaxVisibleItems(FDropDownCount);
  }
  return FLink;
}

TEditDataType TComboCell::GetDataType()
{
  return FLink ? FLink->GetDataType() : FDataType;
}

void TComboCell::SetDataType(TEditDataType Value)
{
  FDataType = Value == edInteger ? edInteger : edString;
  if (FLink)
    FLink->SetDataType(FDataType);
}

void TComboCell::SetGrid(TCustomSelvarGrid *AGrid)
{
  TSelvarCell::SetGrid(AGrid);
  if (FLink)
    FLink->SetGrid(AGrid);
}

QStringList TComboCell::GetItems() const
{
  if (!FLink)
    return FItems;
  QStringList items;
  const TComboEditor *editor = FLink->ComboEditor();
  for (int i = 0; i < editor->count(); ++i)
    items << editor->itemText(i);
  return items;
}

void TComboCell::SetItems(const QStringList &Value)
{
  FItems = Value;
  if (FLink) {
    TComboEditor *editor = FLink->ComboEditor();
    // Both clearing and refilling move the current index, so both have to be silent.
    const QSignalBlocker block(editor);
    editor->clear();
    editor->addItems(Value);
  }
}

int TComboCell::DropDownCount() const
{
  return FLink ? FLink->ComboEditor()->maxVisibleItems() : FDropDownCount;
}

void TComboCell::SetDropDownCount(int Value)
{
  FDropDownCount = Value;
  if (FLink)
    FLink->ComboEditor()->setMaxVisibleItems(Value);
}

void TComboCell::SetItemHeight(int Value)
{
  FItemHeight = Value;
}

// --- Check boxes ---

TCheckEditor::TCheckEditor(TCheckLink *, TAbstractSelvarGrid *Grid)
    : QCheckBox(Grid ? Grid->viewport() : nullptr), FGrid(Grid)
{}

TCheckEditor *TCheckEditor::CreateWithGrid(TCheckLink *Link, TAbstractSelvarGrid *Grid)
{
  return new TCheckEditor(Link, Grid);
}

bool TCheckEditor::event(QEvent *e)
{
  if (CellEditorWantsTab(FGrid, e)) {
    keyPressEvent(static_cast<QKeyEvent *>(e));
    return true;
  }
  return QCheckBox::event(e);
}

void TCheckEditor::keyPressEvent(QKeyEvent *e)
{
  int key = 0;
  Qt::KeyboardModifiers shift;
  EventKey(e, key, shift);
  CellEditorKeyDown(ekCheck, this, FGrid, key, shift);
  e->accept();
  if (key == 0)
    return;
  const QChar ch = GridKeyPress(FGrid, e);
  if (Consumed(ch) || IsTabOrEsc(ch))
    return;
  QCheckBox::keyPressEvent(e);
  e->accept();
}

void TCheckEditor::keyReleaseEvent(QKeyEvent *e)
{
  int key = 0;
  GridKeyUp(FGrid, e, key);
  // A QCheckBox toggles when Space is released, not when it is pressed. The release therefore has
  // to reach the base class, or the keyboard could not change the box.
  if (key != 0)
    QCheckBox::keyReleaseEvent(e);
  e->accept();
}

void TCheckEditor::mouseDoubleClickEvent(QMouseEvent *e)
{
  SendDoubleClick(FGrid, this, e);
}

TCheckLink::TCheckLink(TSelvarCell *Cell, TAbstractSelvarGrid *Grid)
    : TCellEditLink(Cell, Grid), FEditor(TCheckEditor::CreateWithGrid(this, Grid))
{
  Adopt(FEditor);
  QObject::connect(FEditor, &QCheckBox::toggled, this, [this] { Changed(); });
}

TCheckLink *TCheckLink::CreateWithGrid(TSelvarCell *Cell, TAbstractSelvarGrid *Grid)
{
  return new TCheckLink(Cell, Grid);
}

void TCheckLink::GetValue(QVariant &Value)
{
  Value = FEditor->isChecked();
}

void TCheckLink::Move(const QRect &Rect)
{
  if (Rect.isEmpty()) {
    FEditor->hide();
    return;
  }
  const int height = FEditor->sizeHint().height();
  // A box 17 high in a row with top 10 and height 25 is placed at 10 + 8 / 2 = 14. The width is
  // the cell's, so the whole width of that strip belongs to the control.
  FEditor->setGeometry(Rect.left(), Rect.top() + (Rect.height() - height) / 2, Rect.width(), height);
  if (!FEditor->isVisible())
    FEditor->show();
  FEditor->setEnabled(CanModify());
  if (FGrid && FGrid->hasFocus())
    FEditor->setFocus();
}

void TCheckLink::SetValue(const QVariant &Value)
{
  bool checked = false;
  // Checked before the box is changed, so a refused value leaves the old tick in place.
  if (!TryVariantToBool(Value, checked))
    throw EConvertError(QStringLiteral("Value sent to TCheckLink could not be converted to a Boolean"));
  const QSignalBlocker block(FEditor);
  FEditor->setChecked(checked);
}

void TCheckLink::SetGrid(TAbstractSelvarGrid *Grid)
{
  TCellEditLink::SetGrid(Grid);
  FEditor->SetGrid(Grid);
}

TCheckCell::TCheckCell(QObject *AOwner) : TSelvarCell(AOwner) {}

void TCheckCell::Paint(QPainter &Canvas, int, int, const QRect &Rect, TGridDrawState, const QVariant &Value)
{
  bool checked = false;
  if (!TryVariantToBool(Value, checked))
    return;
  QStyleOptionButton option;
  // In a cell with left 100 and width 40 the indicator starts at 100 + 27 / 2 = 113, by integer
  // division.
  option.rect = QRect(Rect.left() + (Rect.width() - checkBoxSize) / 2,
                      Rect.top() + (Rect.height() - checkBoxSize) / 2, checkBoxSize, checkBoxSize);
  option.state = QStyle::State_Enabled | (checked ? QStyle::State_On : QStyle::State_Off);
  QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &Canvas);
}

TInplaceEditLink *TCheckCell::GetLink()
{
  // There are no settings to copy into the editor, so the link is all that has to be made, and it
  // does not need a grid yet.
  if (!FLink)
    FLink = TCheckLink::CreateWithGrid(this, Grid());
  return FLink;
}

void TCheckCell::SetGrid(TCustomSelvarGrid *AGrid)
{
  TSelvarCell::SetGrid(AGrid);
  if (FLink)
    FLink->SetGrid(AGrid);
}
