#include "components/DruxCurrencyEdit.h"

#include "components/EditKeys.h"
#include "foundation/StrUtils.h"
#include "platform/rtl/Beep.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/PastedText.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>
#include <QValidator>
#include <algorithm>
#include <cmath>

namespace {

constexpr int buttonWidth = 35;
constexpr int containerHeight = 17;

bool IsDigit(QChar Ch)
{
  return Ch >= QLatin1Char('0') && Ch <= QLatin1Char('9');
}

// Value as a currency amount (ten-thousandths); false when it does not fit.
bool ToAmount(double Value, qint64 &Amount)
{
  const double scaled = std::round(Value * 10000.0);
  if (!(std::fabs(scaled) < 9.2e18))
    return false;
  Amount = static_cast<qint64>(scaled);
  return true;
}

// The amount written in Text by Format. The symbol is taken out first (it may hold a separator or
// a digit); then the digits and the decimal separator make the number and any "(", ")" or "-"
// makes it negative, so that every negative pattern reads back. Where the thousand separator is
// the decimal separator too, the last one is the decimal separator when the format has decimals.
double ReadAmount(const QString &Text, const TCurrencyFormat &Format)
{
  QString s = Text;
  const QString symbol = Format.CurrencySymbol();
  if (!symbol.isEmpty()) {
    const qsizetype at = s.indexOf(symbol);
    if (at >= 0)
      s.remove(at, symbol.size());
  }
  const QChar decimal = Format.DecimalSeparator();
  qsizetype decimalAt = -1;
  if (!decimal.isNull()) {
    if (decimal == Format.ThousandSeparator())
      decimalAt = Format.DecimalDigits() > 0 ? s.lastIndexOf(decimal) : -1;
    else
      decimalAt = s.indexOf(decimal);
  }
  QString number;
  bool negative = false;
  bool digits = false;
  for (qsizetype i = 0; i < s.size(); ++i) {
    const QChar ch = s.at(i);
    if (IsDigit(ch)) {
      number += ch;
      digits = true;
    } else if (i == decimalAt) {
      number += QLatin1Char('.');
    } else if (ch == QLatin1Char('(') || ch == QLatin1Char(')') || ch == QLatin1Char('-')) {
      negative = true;
    }
  }
  if (!digits)
    return 0;
  bool ok = false;
  const double value = QLocale::c().toDouble(QLatin1Char('0') + number, &ok);
  if (!ok)
    return 0;
  return negative ? -value : value;
}

// Whether a paste holds only what typing brings into an amount: digits, the format's decimal
// separator (one, with no more decimals behind it than the format shows) and a minus at its start.
bool AmountKeys(const QString &Pasted, const TCurrencyFormat &Format)
{
  const QChar decimal = Format.DecimalSeparator();
  qsizetype separator = -1;
  for (qsizetype i = 0; i < Pasted.size(); ++i) {
    const QChar ch = Pasted[i];
    if (ch == decimal && !decimal.isNull() && separator < 0)
      separator = i;
    else if (!IsDigit(ch) && !(ch == QLatin1Char('-') && i == 0))
      return false;
  }
  return separator < 0 ||
         std::count_if(Pasted.begin() + separator + 1, Pasted.end(), IsDigit) <= Format.DecimalDigits();
}

} // namespace

// Holds a text the line edit inserts itself, past the keys and the typed paste (an input method's),
// to what typing brings in: digits, the format's decimal separator (one, with no more decimals
// behind it than the format shows) and a leading minus, within the typed length. What the edit's
// own steps and the program set (which start the undo history afresh) passes, and so does an edit
// without a format, whose keys are not filtered.
class TDruxCurrencyEdit::TInsertedAmount final : public QValidator {
public:
  explicit TInsertedAmount(TDruxCurrencyEdit *edit) : QValidator(edit), FEdit(edit), FShown(edit->text())
  {
    connect(edit, &QLineEdit::textChanged, this, [this](const QString &text) { FShown = text; });
  }

  State validate(QString &input, int &) const override
  {
    if (!FEdit->isUndoAvailable() || !FEdit->FFormat || admits(input))
      return Acceptable;
    Beep();
    return Invalid;
  }

private:
  bool admits(const QString &text) const
  {
    const TCurrencyFormat &format = *FEdit->FFormat;
    const QChar decimal = format.DecimalSeparator();
    // What the change brought in: the text less what it kept of the text before, at either end.
    qsizetype kept = 0;
    while (kept < text.size() && kept < FShown.size() && text[kept] == FShown[kept])
      ++kept;
    qsizetype keptEnd = 0;
    while (keptEnd < text.size() - kept && keptEnd < FShown.size() - kept &&
           text[text.size() - 1 - keptEnd] == FShown[FShown.size() - 1 - keptEnd])
      ++keptEnd;
    const QString added = text.mid(kept, text.size() - kept - keptEnd);
    for (qsizetype i = 0; i < added.size(); ++i)
      if (!IsDigit(added[i]) && added[i] != decimal && !(added[i] == QLatin1Char('-') && kept + i == 0))
        return false;
    const qsizetype separator = text.indexOf(decimal);
    if (separator >= 0) {
      if (text.indexOf(decimal, separator + 1) >= 0)
        return false;
      const auto decimals = std::count_if(text.begin() + separator + 1, text.end(), IsDigit);
      if (decimals > format.DecimalDigits())
        return false;
    }
    const int typed = FEdit->FTypedLength;
    return typed <= 0 || text.size() <= typed || text.size() <= FShown.size();
  }

  TDruxCurrencyEdit *const FEdit;
  QString FShown; // the text before the change
};

TDruxCurrencyEdit::TDruxCurrencyEdit(QWidget *AParent)
    : QLineEdit(AParent), FContainer(new QWidget(this)), FButton(new QToolButton(FContainer)),
      FMenu(new QMenu(this))
{
  setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  setMouseTracking(true);
  FContainer->setObjectName(QStringLiteral("ButtonContainer"));
  FContainer->resize(0, containerHeight);
  FButton->setFocusPolicy(Qt::NoFocus);
  FButton->setCursor(Qt::ArrowCursor);
  connect(FButton, &QToolButton::clicked, this, [this] { ButtonClick(); });
  // Reading after every change, before the form's own change handlers (connected later) run.
  connect(this, &QLineEdit::textChanged, this, [this] { ParseText(); });
  setValidator(new TInsertedAmount(this));
  ui::TypePastes(this, [this](const QString &text) { TypePasted(text); });
  SetShowButton(false);
  SetPrecision(7);
  SetValue(0);
}

TDruxCurrencyEdit::~TDruxCurrencyEdit()
{
  FDestroying = true;
  if (FController)
    FController->DetachClient(this);
}

void TDruxCurrencyEdit::SetController(TCurrencyController *Value)
{
  if (Value == FController)
    return;
  const QString code = CurrencyCode();
  if (FController) {
    FController->DetachClient(this);
    disconnect(FController, &QObject::destroyed, this, nullptr);
  }
  FController = Value;
  FFormat = nullptr;
  if (FController) {
    FController->AttachClient(this);
    connect(FController, &QObject::destroyed, this, [this] { ControllerDestroyed(); });
    FFormat = FController->FindFormat(code);
  }
  UpdateText();
  BuildCurrencyMenu();
}

void TDruxCurrencyEdit::ControllerDestroyed()
{
  FController = nullptr;
  FFormat = nullptr;
}

QString TDruxCurrencyEdit::CurrencyCode() const
{
  return FFormat ? FFormat->CurrencyCode() : QString();
}

void TDruxCurrencyEdit::SetCurrencyCode(const QString &Value)
{
  if (!FController)
    return;
  FFormat = FController->FindFormat(Value);
  FButton->setText(FFormat ? Value : QString());
  UpdateText();
}

void TDruxCurrencyEdit::SetPrecision(int Value)
{
  if (Value == FPrecision)
    return;
  FPrecision = Value;
  UpdateText();
}

void TDruxCurrencyEdit::SetShowButton(bool Value)
{
  FShowButton = Value;
  FButton->setFixedWidth(Value ? buttonWidth : 0);
  FContainer->resize(FButton->width(), FContainer->height());
  FButton->setVisible(Value);
  PlaceButton();
}

void TDruxCurrencyEdit::SetValue(double Value)
{
  FValue = Value;
  UpdateText();
}

qint64 TDruxCurrencyEdit::Amount() const
{
  qint64 amount = 0;
  return ToAmount(FValue, amount) ? amount : 0;
}

void TDruxCurrencyEdit::SetAmount(qint64 Units)
{
  SetValue(double(Units) / 10000.0);
}

void TDruxCurrencyEdit::SetShowHint(bool Value)
{
  FShowHint = Value;
  if (!Value)
    setToolTip(QString());
}

void TDruxCurrencyEdit::UpdateText()
{
  if (FDestroying)
    return;
  qint64 amount = 0;
  if (FFormat && ToAmount(FValue, amount))
    setText(FFormat->FormatValue(FFormat->CurrencyCode(), amount));
  else
    setText(QStringLiteral("0.00"));
  // An unchanged text sends no change: the value is read here so that it is the amount shown.
  ParseText();
}

void TDruxCurrencyEdit::ParseText()
{
  if (FFormat) {
    FValue = ReadAmount(text(), *FFormat);
    return;
  }
  double value = 0;
  FValue = TryStrToFloat(text(), value) ? value : 0;
}

QString TDruxCurrencyEdit::GetHintText() const
{
  if (!FFormat || !FController)
    return QString();
  double factor = FFormat->ConversionFactor();
  if (FUseAltConversionFactor && FFormat->AltConversionFactor() > 0)
    factor = FFormat->AltConversionFactor();
  qint64 amount = 0;
  if (!ToAmount(FValue * factor, amount))
    return QString();
  const QString code = FController->DefaultCurrency();
  return QLatin1Char(' ') + FController->FormatCurrency(code, amount) + QLatin1Char(' ') + code;
}

void TDruxCurrencyEdit::DefaultCurrencyChanged(TCurrencyController *)
{
  UpdateText();
}

void TDruxCurrencyEdit::FormatChanged(TCurrencyController *, const QString &currencyCode)
{
  if (FFormat && FFormat->CurrencyCode() == currencyCode)
    UpdateText();
}

void TDruxCurrencyEdit::FormatsChanged(TCurrencyController *)
{
  BuildCurrencyMenu();
  FFormat = FController ? FController->FindFormat(FController->DefaultCurrency()) : nullptr;
  UpdateText();
}

// --- Editing ---

void TDruxCurrencyEdit::Selection(int &Start, int &End) const
{
  if (hasSelectedText()) {
    Start = selectionStart();
    End = Start + int(selectedText().size());
  } else {
    Start = End = cursorPosition();
  }
}

int TDruxCurrencyEdit::DecimalsStart() const
{
  return int(text().size()) - FFormat->DecimalDigits();
}

// Positions below count characters from 0.
void TDruxCurrencyEdit::DeleteSelection(int Key)
{
  if (Key != Qt::Key_Backspace && Key != Qt::Key_Delete)
    throw Exception(QStringLiteral("Assertion failure"));
  const QChar separator = FFormat->DecimalSeparator();
  const int decimals = FFormat->DecimalDigits();
  int s = 0;
  int e = 0;
  Selection(s, e);
  QString t = text();
  if (Key == Qt::Key_Backspace && s == e) {
    if (s > 0) {
      t.remove(s - 1, 1);
      --s;
    }
  } else {
    t.remove(s, std::max(e - s, 1));
  }
  if (decimals > 0 && !separator.isNull()) {
    int p = int(t.lastIndexOf(separator)) + 1;
    if (p == 0) {
      t.insert(s, separator);
      p = s + 1;
    }
    if (t.startsWith(separator)) {
      t.insert(0, QLatin1Char('0'));
      ++s;
      ++p;
    }
    while (t.size() - p < decimals)
      t.append(QLatin1Char('0'));
  }
  setText(t);
  ui::NoteTyped(this);
  setCursorPosition(s);
}

void TDruxCurrencyEdit::ReplaceSelection(QChar Key)
{
  if (!IsDigit(Key))
    throw Exception(QStringLiteral("Assertion failure"));
  const QChar separator = FFormat->DecimalSeparator();
  const int decimals = FFormat->DecimalDigits();
  int s = 0;
  int e = 0;
  Selection(s, e);
  const bool selected = s != e;
  QString t = text();
  const QString symbol = FFormat->CurrencySymbol();
  if (!symbol.isEmpty())
    t = StrUtils::ReplaceAll(t, symbol, QString());
  // A typed digit replaces everything behind the caret.
  if (!selected)
    e = int(t.size());
  // The caret is taken to stand behind the symbol.
  const int d = int(text().size() - t.size());
  if (d > 0 && s - d >= 0)
    s -= d;
  if (s == 1 && t.startsWith(QLatin1Char('0')))
    s = 0;
  if (s != e)
    t.remove(s, e - s);
  t.insert(s, Key);
  const int c = s + 1;
  if (decimals > 0 && !separator.isNull()) {
    int p = int(t.lastIndexOf(separator)) + 1;
    if (p == 0) {
      t.insert(c, separator);
      p = c + 1;
    }
    while (t.size() - p < decimals)
      t.append(QLatin1Char('0'));
    if (e >= p)
      t.remove(e + 1, 1);
  }
  setText(t);
  ui::NoteTyped(this);
  setCursorPosition(c);
}

// For formats whose symbol follows the number.
void TDruxCurrencyEdit::InsertSeparator(QChar Key)
{
  int s = 0;
  int e = 0;
  Selection(s, e);
  int c = s + 1;
  if (s != e) {
    QString t = text();
    if (s == 1 && t.startsWith(QLatin1Char('0')))
      s = 0;
    t.remove(s, e - s + FFormat->CurrencySymbol().size());
    t.insert(s, Key);
    c = s + 1;
    const int p = int(t.indexOf(Key)) + 1;
    while (t.size() - p < FFormat->DecimalDigits())
      t.append(QLatin1Char('0'));
    if (e >= p)
      t.remove(e + 1, 1);
    if (t.size() <= FPrecision + FFormat->DecimalDigits() + 1) {
      setText(t);
      ui::NoteTyped(this);
    }
  }
  setCursorPosition(c);
}

void TDruxCurrencyEdit::ToggleSign()
{
  QString t = text();
  if (t.startsWith(QLatin1Char('-'))) {
    t.remove(0, 1);
  } else if (FValue < 0) {
    // Shown in a negative pattern without a leading minus: taking the sign marks off makes it
    // positive, where another minus would leave it negative.
    t.remove(QLatin1Char('('));
    t.remove(QLatin1Char(')'));
    t.remove(QLatin1Char('-'));
    t = t.trimmed();
  } else {
    t.insert(0, QLatin1Char('-'));
  }
  // The caret keeps its place in the number.
  const int caret = cursorPosition() + int(t.size() - text().size());
  setText(t);
  ui::NoteTyped(this);
  setCursorPosition(std::clamp(caret, 0, int(t.size())));
}

void TDruxCurrencyEdit::KeyDown(int &Key, Qt::KeyboardModifiers)
{
  if (!FFormat || isReadOnly())
    return;
  int s = 0;
  int e = 0;
  Selection(s, e);
  const int l = DecimalsStart();
  const bool decimals = FFormat->DecimalDigits() > 0;
  switch (Key) {
  case Qt::Key_Delete:
  case Qt::Key_Backspace:
    if (s == e && decimals && Key == Qt::Key_Delete && e == l - 1) {
      Key = Qt::Key_Right; // steps over the separator
    } else if (s == e && decimals && Key == Qt::Key_Backspace && e == l) {
      Key = Qt::Key_Left;
    } else {
      DeleteSelection(Key);
      ParseText();
      Key = 0;
    }
    break;
  case Qt::Key_Escape: {
    // Escape undoes what was typed since the focus came, and only that: the next one, with nothing
    // left to undo, is the window's (which would otherwise close on the typing unseen). What was
    // typed before the focus came stays typed; a text the program set is nothing to undo.
    if (!isModified() || text() == FFocusText)
      break;
    SetValue(FPreviousValue);
    setModified(FFocusTyped);
    selectAll();
    Key = 0;
    break;
  }
  default:
    break;
  }
}

void TDruxCurrencyEdit::KeyPress(QChar &Key)
{
  if (!FFormat || isReadOnly())
    return;
  int s = 0;
  int e = 0;
  Selection(s, e);
  if (IsDigit(Key)) {
    if (s < text().size()) {
      ReplaceSelection(Key);
      ParseText();
    }
  } else if (Key == FFormat->DecimalSeparator()) {
    if (FFormat->CurrencyFormat() == 1)
      InsertSeparator(Key);
    else
      setCursorPosition(std::max(0, DecimalsStart()));
  } else if (Key == QLatin1Char('-')) {
    ToggleSign();
  }
  Key = QChar();
}

void TDruxCurrencyEdit::keyPressEvent(QKeyEvent *e)
{
  if (!TypeKey(e))
    QApplication::beep();
}

bool TDruxCurrencyEdit::TypeKey(QKeyEvent *e)
{
  const QString before = text();
  const int caret = cursorPosition();
  TypedKey(e);
  // A key may make the text longer than the typed length only by nothing: it is refused whole.
  if (FTypedLength > 0 && text().size() > FTypedLength && text().size() > before.size()) {
    setText(before);
    setCursorPosition(caret);
    return false;
  }
  return true;
}

// Each character of the paste goes the way of its key. A digit typing would drop (no place is left
// behind the caret) or a key it refuses refuses the paste whole: the text, the caret and the
// selection stay as they were.
void TDruxCurrencyEdit::TypePasted(const QString &Pasted)
{
  if (!FFormat) {
    insert(Pasted);
    return;
  }
  const QString before = text();
  const int caret = cursorPosition();
  int start = 0;
  int end = 0;
  Selection(start, end);
  bool taken = AmountKeys(Pasted, *FFormat);
  for (qsizetype i = 0; taken && i < Pasted.size(); ++i) {
    const QChar ch = Pasted[i];
    int s = 0;
    int e = 0;
    Selection(s, e);
    QKeyEvent key(QEvent::KeyPress, int(ch.unicode()), Qt::NoModifier, QString(ch));
    taken = !(IsDigit(ch) && s >= text().size()) && TypeKey(&key);
  }
  if (taken)
    return;
  setText(before);
  if (start != end)
    setSelection(caret == start ? end : start, caret == start ? start - end : end - start);
  else
    setCursorPosition(caret);
  Beep();
}

void TDruxCurrencyEdit::TypedKey(QKeyEvent *e)
{
  // Ctrl+A selects the whole amount, before its letter could be taken as a typed character.
  if (e->matches(QKeySequence::SelectAll)) {
    selectAll();
    e->accept();
    return;
  }
  if (!FFormat || isReadOnly()) {
    QLineEdit::keyPressEvent(e);
    return;
  }
  if (RunEditKeyDown(
          e, [this](int &key, Qt::KeyboardModifiers shift) { KeyDown(key, shift); },
          [this](QKeyEvent *turned) { QLineEdit::keyPressEvent(turned); }))
    return;
  const QString typed = e->text();
  if (typed.size() != 1 || !typed.at(0).isPrint()) {
    QLineEdit::keyPressEvent(e);
    return;
  }
  QChar ch = typed.at(0);
  KeyPress(ch);
  e->accept();
}

void TDruxCurrencyEdit::focusInEvent(QFocusEvent *e)
{
  QLineEdit::focusInEvent(e);
  // The currency menu takes the focus only for a moment.
  if (e->reason() == Qt::PopupFocusReason)
    return;
  FPreviousValue = FValue;
  showFormatted();
  FFocusText = text();
  FFocusTyped = isModified();
  selectAll();
}

void TDruxCurrencyEdit::focusOutEvent(QFocusEvent *e)
{
  QLineEdit::focusOutEvent(e);
  if (e->reason() == Qt::PopupFocusReason)
    return;
  ParseText();
  showFormatted();
}

void TDruxCurrencyEdit::showFormatted()
{
  // The same value shown as the focus wants it: what the person typed stays his.
  const bool typed = isModified();
  UpdateText();
  setModified(typed);
}

void TDruxCurrencyEdit::mouseMoveEvent(QMouseEvent *e)
{
  if (FShowHint)
    setToolTip(GetHintText());
  QLineEdit::mouseMoveEvent(e);
}

// --- The currency button ---

void TDruxCurrencyEdit::BuildCurrencyMenu()
{
  FMenu->clear();
  if (!FController)
    return;
  TCurrencyFormats *formats = FController->Formats();
  for (int i = 0; i < formats->Count(); ++i) {
    const TCurrencyFormat *format = formats->GetItem(i);
    QAction *item = FMenu->addAction(format->Description() + QLatin1Char('\t') + format->CurrencyCode());
    item->setData(i);
    connect(item, &QAction::triggered, this, [this, i] { CurrencyItemClick(i); });
  }
}

void TDruxCurrencyEdit::CurrencyItemClick(int Index)
{
  if (!FController || Index < 0 || Index >= FController->Formats()->Count())
    return;
  SetCurrencyCode(FController->Formats()->GetItem(Index)->CurrencyCode());
}

void TDruxCurrencyEdit::ButtonClick()
{
  if (!hasFocus())
    setFocus();
  if (isReadOnly())
    return;
  ParseText();
  const QPoint corner = mapToGlobal(QPoint(width(), height()));
  FMenu->popup(QPoint(corner.x() - FMenu->sizeHint().width(), corner.y()));
}

void TDruxCurrencyEdit::PlaceButton()
{
  const int bw = FButton->width();
  if (hasFrame())
    FContainer->setGeometry(width() - bw - 2, 2, bw, std::max(0, height() - 4));
  else
    FContainer->setGeometry(width() - bw, 0, bw, height());
  FButton->setGeometry(0, 0, bw, FContainer->height());
  SetEditRect();
}

void TDruxCurrencyEdit::SetEditRect()
{
  setTextMargins(0, 0, FShowButton ? FContainer->width() + 2 : 0, 0);
}

void TDruxCurrencyEdit::resizeEvent(QResizeEvent *e)
{
  QLineEdit::resizeEvent(e);
  PlaceButton();
}
