#include "components/DruxNumericEdit.h"

#include "components/EditKeys.h"
#include "foundation/StdContainers.h"
#include "foundation/StrUtils.h"
#include "platform/rtl/Beep.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/KeyRefusal.h"
#include "platform/ui/PastedText.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QValidator>
#include <climits>
#include <cmath>

namespace {

bool IsDigit(QChar Ch)
{
  return Ch >= QLatin1Char('0') && Ch <= QLatin1Char('9');
}

QChar Separator()
{
  return FormatSettings.DecimalSeparator;
}

// Holds a pasted text to the bounds of a typed digit: no more than Precision whole digits and
// DecimalDigits decimals, within MaxValue and a negative MinValue where they are set, and no character but
// digits, one separator and the signs; a paste beyond them is refused with a beep. No key types a
// sign, so a paste may not make a number negative that was not. What the edit's own steps and the
// program set (which start the undo history afresh) passes.
class TPastedNumber final : public QValidator {
public:
  explicit TPastedNumber(TDruxNumericEdit *edit) : QValidator(edit), FEdit(edit), FShown(edit->text())
  {
    connect(edit, &QLineEdit::textChanged, this, [this](const QString &text) { FShown = text; });
  }

  State validate(QString &input, int &) const override
  {
    if (!FEdit->isUndoAvailable() || admits(input))
      return Acceptable;
    Beep();
    return Invalid;
  }

private:
  bool admits(const QString &text) const
  {
    QString number;
    bool negative = false;
    for (const QChar ch : text) {
      if (IsDigit(ch) || ch == Separator())
        number += ch;
      else if (ch == QLatin1Char('-') || ch == QLatin1Char('(') || ch == QLatin1Char(')'))
        negative = true;
      else if (!ch.isSpace() && ch != QLatin1Char('%'))
        return false;
    }
    const qsizetype separator = number.indexOf(Separator());
    // A whole number takes no separator typed, so no fraction pasted either.
    if (separator != number.lastIndexOf(Separator()) || (separator >= 0 && FEdit->DecimalDigits() == 0))
      return false;
    const qsizetype whole = separator < 0 ? number.size() : separator;
    const qsizetype decimals = separator < 0 ? 0 : number.size() - separator - 1;
    if (whole > FEdit->Precision() || decimals > FEdit->DecimalDigits())
      return false;
    if (negative && !holdsSign(FShown))
      return false;
    double value = 0;
    TryStrToFloat(number, value);
    if (negative)
      value = -value;
    // A positive minimum is not held here: an entry on its way (an emptied edit, the first digit
    // of "25" where 5 is the least) lies below it, and the dialog checks it when the edit is left.
    return (FEdit->MaxValue() == 0 || value <= FEdit->MaxValue()) &&
           (FEdit->MinValue() >= 0 || value >= FEdit->MinValue());
  }

  static bool holdsSign(const QString &text)
  {
    return text.contains(QLatin1Char('-')) || text.contains(QLatin1Char('(')) || text.contains(QLatin1Char(')'));
  }

  TDruxNumericEdit *const FEdit;
  QString FShown; // the text before the change
};

} // namespace

TDruxNumericEdit::TDruxNumericEdit(QWidget *AParent) : QLineEdit(AParent)
{
  setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // Dropped text would bypass the key filter; a paste is held to the same bounds.
  setAcceptDrops(false);
  setValidator(new TPastedNumber(this));
  SetPrecision(7);
  SetDecimalDigits(2);
  SetValue(0);
}

void TDruxNumericEdit::SetDecimalDigits(int Value)
{
  if (Value < 0 || Value == FDecimalDigits)
    return;
  FDecimalDigits = Value;
  UpdateText();
}

void TDruxNumericEdit::SetPrecision(int Value)
{
  if (Value == FPrecision)
    return;
  FPrecision = Value;
  UpdateText();
}

double TDruxNumericEdit::GetValue()
{
  ParseText();
  return FValue;
}

void TDruxNumericEdit::SetValue(double Value)
{
  FValue = Value;
  UpdateText();
}

int TDruxNumericEdit::GetAsInteger()
{
  const double value = std::trunc(GetValue());
  if (!(value >= INT_MIN && value <= INT_MAX))
    throw ERangeError(QStringLiteral("Range check error"));
  return int(value);
}

QString TDruxNumericEdit::GetAsString()
{
  if (FFocused)
    return text();
  QString result;
  FormatText(false, Pattern(), GetValue(), result);
  return result;
}

void TDruxNumericEdit::SetAsString(const QString &Value)
{
  SetValue(StrToFloat(Value));
}

double TDruxNumericEdit::TextValue(const QString &Text)
{
  QString kept;
  bool negative = false;
  for (const QChar ch : Text) {
    if (IsDigit(ch) || ch == Separator())
      kept += ch;
    else if (ch == QLatin1Char('(') || ch == QLatin1Char(')') || ch == QLatin1Char('-'))
      negative = true;
  }
  double value = 0;
  if (!TryStrToFloat(kept, value))
    return 0;
  return negative ? -value : value;
}

void TDruxNumericEdit::ParseText()
{
  FValue = TextValue(text());
}

QString TDruxNumericEdit::Pattern() const
{
  return QStringLiteral("0.") + StrUtils::RepeatChar(QLatin1Char('0'), FDecimalDigits);
}

void TDruxNumericEdit::UpdateText()
{
  QString result;
  FormatText(FFocused, Pattern(), FValue, result);
  setText(result);
}

void TDruxNumericEdit::FormatText(bool, const QString &Pattern, double Value, QString &Result)
{
  Result = FormatFloat(Pattern, Value);
}

void TDruxNumericEdit::Selection(int &Start, int &End) const
{
  if (hasSelectedText()) {
    Start = selectionStart();
    End = Start + int(selectedText().size());
  } else {
    Start = End = cursorPosition();
  }
}

// Positions below count characters from 0. Without decimals the text has no separator, so the
// steps that keep or skip the separator do not apply.
void TDruxNumericEdit::ReplaceSelection(QChar Key)
{
  if (!IsDigit(Key))
    throw Exception(QStringLiteral("Invalid Keypress in ReplaceSelection"));
  int s = 0;
  int e = 0;
  Selection(s, e);
  QString t = text();
  // A digit typed behind a lone leading zero replaces it.
  if (s == 1 && t.startsWith(QLatin1Char('0')))
    s = 0;
  if (s != e)
    t.remove(s, e - s);
  t.insert(s, Key);
  const int caret = s + 1;
  // The position just behind the separator; 0 when there is none.
  int p = int(t.indexOf(Separator())) + 1;
  if (p == 0 && FDecimalDigits > 0) {
    t.insert(caret, Separator());
    p = caret + 1;
  }
  if (p > 0) {
    while (t.size() - p < FDecimalDigits)
      t.append(QLatin1Char('0'));
    // In the decimals a typed digit overwrites the next one.
    if (e >= p)
      t.remove(e + 1, 1);
  }
  const int maxLength = FPrecision + FDecimalDigits + (FDecimalDigits > 0 ? 1 : 0);
  const double value = TextValue(t);
  if (FMaxValue != 0 && value > FMaxValue) {
    ui::RefuseKey(this, QStringLiteral("This field takes values up to %1.").arg(FloatToStr(FMaxValue)));
    return;
  }
  if (FMinValue != 0 && value < FMinValue) {
    ui::RefuseKey(this, QStringLiteral("This field takes values from %1.").arg(FloatToStr(FMinValue)));
    return;
  }
  if (t.size() > maxLength) {
    ui::RefuseKey(this, QStringLiteral("This field takes at most %1 digits before the decimal point.")
                            .arg(FPrecision));
    return;
  }
  setText(t);
  ui::NoteTyped(this);
  setCursorPosition(caret);
}

void TDruxNumericEdit::DeleteSelection(int Key)
{
  if (Key != Qt::Key_Backspace && Key != Qt::Key_Delete)
    throw Exception(QStringLiteral("Invalid keypress in DeleteSelection"));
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
  int p = int(t.indexOf(Separator())) + 1;
  if (p == 0 && FDecimalDigits > 0) {
    t.insert(s, Separator());
    p = s + 1;
  }
  if (p > 0) {
    if (t.size() > 1 && t.startsWith(Separator())) {
      t.insert(0, QLatin1Char('0'));
      ++s;
      ++p;
    }
    while (t.size() - p < FDecimalDigits)
      t.append(QLatin1Char('0'));
  }
  setText(t);
  ui::NoteTyped(this);
  setCursorPosition(s);
}

void TDruxNumericEdit::KeyDown(int &Key, Qt::KeyboardModifiers)
{
  if (isReadOnly())
    return;
  int s = 0;
  int e = 0;
  Selection(s, e);
  // The position just behind the separator.
  const int l = int(text().size()) - FDecimalDigits;
  switch (Key) {
  case Qt::Key_Delete:
  case Qt::Key_Backspace:
    if (s == e && FDecimalDigits > 0 && Key == Qt::Key_Delete && e == l - 1) {
      Key = Qt::Key_Right; // steps over the separator
    } else if (s == e && FDecimalDigits > 0 && Key == Qt::Key_Backspace && e == l) {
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
    SetValue(FSavedValue);
    setModified(FFocusTyped);
    selectAll();
    Key = 0;
    break;
  }
  default:
    break;
  }
}

void TDruxNumericEdit::KeyPress(QChar &Key)
{
  if (isReadOnly())
    return;
  int s = 0;
  int e = 0;
  Selection(s, e);
  if (IsDigit(Key) && FRefusingFraction) {
    ui::RefuseKey(this, ui::WholeNumbersOnlyText());
  } else if (IsDigit(Key)) {
    // With decimals, the end of the text is the end of the decimals: nothing left to overwrite.
    if (s < text().size() || FDecimalDigits == 0) {
      ReplaceSelection(Key);
      ParseText();
    } else {
      ui::ShowEditLimit(this, QStringLiteral("This field takes %1 decimals.").arg(FDecimalDigits));
    }
  } else if (Key == Separator() && FDecimalDigits == 0) {
    // A whole number has no decimals: the separator and the digits typed behind it are refused,
    // so that "12.50" does not become 1250.
    ui::RefuseKey(this, ui::WholeNumbersOnlyText());
    FRefusingFraction = true;
  } else if (Key == Separator()) {
    setCursorPosition(std::max(0, int(text().size()) - FDecimalDigits));
  } else if (Key.isPrint()) {
    // A sign or a letter is no part of the number: refused, and told as a refused point is.
    ui::RefuseKey(this, FDecimalDigits == 0 ? ui::WholeNumbersOnlyText() : ui::NumbersOnlyText());
  }
  Key = QChar();
}

void TDruxNumericEdit::keyPressEvent(QKeyEvent *e)
{
  if (e->matches(QKeySequence::SelectAll)) {
    selectAll();
    e->accept();
    return;
  }
  // The digits of a refused fraction end with the first key that is no digit.
  const QString typed = e->text();
  if (typed.size() != 1 || !IsDigit(typed.at(0)))
    FRefusingFraction = false;
  if (isReadOnly()) {
    QLineEdit::keyPressEvent(e);
    return;
  }
  if (RunEditKeyDown(
          e, [this](int &key, Qt::KeyboardModifiers shift) { KeyDown(key, shift); },
          [this](QKeyEvent *turned) { QLineEdit::keyPressEvent(turned); }))
    return;
  // Only a typed character is the number's: shortcuts (copy, cut, paste, undo) are the edit's.
  const QString text = e->text();
  if (text.size() != 1 || !ui::TypesCharacter(e)) {
    QLineEdit::keyPressEvent(e);
    return;
  }
  QChar ch = text.at(0);
  KeyPress(ch);
  if (ch.isNull()) {
    e->accept();
    return;
  }
  QKeyEvent passed(QEvent::KeyPress, e->key(), e->modifiers(), QString(ch));
  QLineEdit::keyPressEvent(&passed);
  e->setAccepted(passed.isAccepted());
}

void TDruxNumericEdit::focusInEvent(QFocusEvent *e)
{
  QLineEdit::focusInEvent(e);
  // The edit's own context menu takes the focus only for a moment.
  if (e->reason() == Qt::PopupFocusReason)
    return;
  FFocused = true;
  FRefusingFraction = false;
  FSavedValue = GetValue();
  showFormatted();
  FFocusText = text();
  FFocusTyped = isModified();
  selectAll();
}

void TDruxNumericEdit::mousePressEvent(QMouseEvent *e)
{
  FRefusingFraction = false;
  QLineEdit::mousePressEvent(e);
}

void TDruxNumericEdit::focusOutEvent(QFocusEvent *e)
{
  QLineEdit::focusOutEvent(e);
  if (e->reason() == Qt::PopupFocusReason)
    return;
  FFocused = false;
  ParseText();
  showFormatted();
}

void TDruxNumericEdit::showFormatted()
{
  // The same value shown as the focus wants it: what the person typed stays his.
  const bool typed = isModified();
  UpdateText();
  setModified(typed);
}
