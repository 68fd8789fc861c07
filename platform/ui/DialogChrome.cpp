/*
 * Builds the named controls of dialogs and attaches key handlers to widgets. OnKeys and OnKeyPress
 * each install an event filter that is a child of its widget, so filter and handler live as long
 * as the widget does. OnKeys also records its keys in a property of the widget, which BoundKeys
 * reads back. OnKeyPress shares one handler between the filter and the paste rule, so typed and
 * pasted characters get the same answer.
 */
#include "platform/ui/DialogChrome.h"

#include "platform/ui/EditWidth.h"
#include "platform/ui/KeyRefusal.h"
#include "platform/ui/PastedText.h"
#include "platform/ui/TextLimit.h"
#include "platform/ui/WholeNumberKeys.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QValidator>
#include <QVariant>

#include <algorithm>
#include <limits>
#include <memory>

namespace ui {

namespace {

using TKeyHandler = std::function<bool(QKeyEvent *)>;

// Asks the handler about character keys only. When it answers true, the event is swallowed here
// and the widget never sees the key.
class TKeyPressFilter final : public QObject {
public:
  TKeyPressFilter(QWidget *widget, std::shared_ptr<const TKeyHandler> handler)
      : QObject(widget), FHandler(std::move(handler))
  {}

protected:
  bool eventFilter(QObject *watched, QEvent *event) override
  {
    // A pasted character was asked about by the rule given for pastes.
    if (event->type() == QEvent::KeyPress && !IsPastedKey(event) &&
        TypesCharacter(static_cast<QKeyEvent *>(event)) && (*FHandler)(static_cast<QKeyEvent *>(event)))
      return true;
    return QObject::eventFilter(watched, event);
  }

private:
  std::shared_ptr<const TKeyHandler> FHandler;
};

// Holds a list of combined key codes (integers), written by OnKeys and read by BoundKeys; both
// must keep to that form.
constexpr char boundKeysProperty[] = "quarnellBoundKeys";

// The keys of a key event as a binding names them: the keypad's Enter is Enter.
QKeyCombination bindingOf(const QKeyEvent *event)
{
  // Only the keypad modifier is dropped, the key code stays: Ctrl with the keypad's Left matches
  // Ctrl+Left, but Qt::Key_Return and Qt::Key_Enter remain two keys, and a binding for both names
  // both.
  return QKeyCombination(event->modifiers() & ~Qt::KeypadModifier, Qt::Key(event->key()));
}

class TKeyBinding final : public QObject {
public:
  TKeyBinding(QWidget *widget, QList<QKeyCombination> keys, TKeyHandler handler)
      : QObject(widget), FKeys(std::move(keys)), FHandler(std::move(handler))
  {}

protected:
  bool eventFilter(QObject *watched, QEvent *event) override
  {
    // The handler comes last in the condition, so it runs only for a key that is in the list and
    // was really pressed.
    if (event->type() == QEvent::KeyPress && !IsPastedKey(event) &&
        FKeys.contains(bindingOf(static_cast<QKeyEvent *>(event))) &&
        FHandler(static_cast<QKeyEvent *>(event)))
      return true;
    return QObject::eventFilter(watched, event);
  }

private:
  const QList<QKeyCombination> FKeys;
  const TKeyHandler FHandler;
};

// The key that types the character, as the keyboard sends it: letters by their capital.
int keyOf(QChar c)
{
  // Qt's codes for Latin letters are those of the capitals, so 'a' and 'A' both give 65,
  // Qt::Key_A.
  return int(c.toUpper().unicode());
}

// Digits only, of a value the program's whole numbers hold: a keystroke or paste past it is refused,
// never stored as another number.
class TDigitsValidator final : public QValidator {
public:
  using QValidator::QValidator;

  State validate(QString &input, int &) const override
  {
    // An empty text is accepted, so that the number can be deleted before another is typed.
    if (input.isEmpty())
      return Acceptable;
    bool number = false;
    // Ten digits always fit a qint64, so the conversion cannot overflow: "2147483648" is read in
    // full and then refused by the comparison. Eleven characters are refused even when they begin
    // with zeros.
    const qint64 value = input.size() <= 10 ? input.toLongLong(&number) : -1;
    // toLongLong also reads a sign, so "-5" would pass the other two tests; this one refuses it.
    const bool digits = std::all_of(input.begin(), input.end(), [](QChar c) { return c.isDigit(); });
    return digits && number && value <= std::numeric_limits<int>::max() ? Acceptable : Invalid;
  }
};

} // namespace

TButton *Button(QWidget *parent, const char *name, const QString &caption, TButtonKind kind,
                std::function<void()> onClick, int helpContext)
{
  auto *button = Named(new TButton(caption, parent), name, helpContext);
  switch (kind) {
  case TButtonKind::Ok:
    button->SetModalResult(mrOk);
    button->SetDefault(true);
    break;
  case TButtonKind::Default:
    button->SetDefault(true);
    break;
  case TButtonKind::Cancel:
    button->SetModalResult(mrCancel);
    button->SetCancel(true);
    break;
  case TButtonKind::Plain:
    break;
  }
  if (onClick)
    button->SetOnClick(std::move(onClick));
  return button;
}

QHBoxLayout *ButtonRow(std::initializer_list<QWidget *> buttons)
{
  // The row is made without a parent; the caller adds it to a layout, which then owns it.
  auto *row = new QHBoxLayout;
  row->addStretch(1);
  for (QWidget *button : buttons)
    row->addWidget(button);
  return row;
}

QLineEdit *Edit(QWidget *parent, const char *name, int maxLength, const QString &text)
{
  auto *edit = Named(new QLineEdit(text, parent), name);
  if (maxLength > 0)
    LimitText(edit, {maxLength, TLengthUnit::Characters});
  return edit;
}

QLineEdit *DigitsEdit(QWidget *parent, const char *name, int maxDigits, const QString &text)
{
  // Passes 0 so that Edit sets no limit; the limit is set below, once the validator is in place.
  QLineEdit *edit = Edit(parent, name, 0, text);
  edit->setValidator(new TDigitsValidator(edit));
  if (maxDigits > 0) {
    LimitText(edit, {maxDigits, TLengthUnit::Characters});
    // A narrower edit scrolls the number and shows "25" of 125.
    ShowDigits(edit, maxDigits);
  }
  RefuseFractions(edit);
  return edit;
}

QPlainTextEdit *Memo(QWidget *parent, const char *name, int maxLength)
{
  auto *memo = Named(new QPlainTextEdit(parent), name);
  if (maxLength > 0)
    LimitText(memo, {maxLength, TLengthUnit::Characters});
  return memo;
}

QComboBox *Combo(QWidget *parent, const char *name, const QStringList &items)
{
  auto *combo = Named(new QComboBox(parent), name);
  combo->addItems(items);
  return combo;
}

QCheckBox *Check(QWidget *parent, const char *name, const QString &caption, int helpContext)
{
  return Named(new QCheckBox(caption, parent), name, helpContext);
}

// The layout installs itself on the parent, which must not have a layout yet: Qt gives a widget
// only one.
TFormRows::TFormRows(QWidget *parent) : FParent(parent), FLayout(new QFormLayout(parent)) {}

void TFormRows::addRow(const QString &caption, QWidget *control, const char *labelName)
{
  // The label is made here, not by the form layout, so that it can be given an object name.
  auto *label = new QLabel(caption, FParent);
  if (labelName)
    label->setObjectName(QString::fromLatin1(labelName));
  FLayout->addRow(label, control);
}

void TFormRows::addRow(QWidget *control)
{
  FLayout->addRow(control);
}

void OnKeys(QWidget *widget, std::initializer_list<QKeyCombination> keys,
            std::function<bool(QKeyEvent *event)> handler)
{
  // Qt asks the filter installed last first, so a later binding of the same key is asked before an
  // earlier one.
  widget->installEventFilter(new TKeyBinding(widget, QList<QKeyCombination>(keys), std::move(handler)));
  // Adds to the keys of earlier calls; a key bound twice is listed twice.
  QVariantList bound = widget->property(boundKeysProperty).toList();
  for (const QKeyCombination key : keys)
    bound << key.toCombined();
  widget->setProperty(boundKeysProperty, bound);
}

QList<QKeyCombination> BoundKeys(const QWidget *widget)
{
  QList<QKeyCombination> keys;
  // A widget without bindings has no such property, which reads as an empty list.
  for (const QVariant &key : widget->property(boundKeysProperty).toList())
    keys << QKeyCombination::fromCombined(key.toInt());
  return keys;
}

void OnKeyPress(QWidget *widget, std::function<bool(QKeyEvent *event)> handler)
{
  const auto shared = std::make_shared<const TKeyHandler>(std::move(handler));
  widget->installEventFilter(new TKeyPressFilter(widget, shared));
  // Each character of a paste is asked as the key that types it; keys that type no text (Enter,
  // Tab) are commands, not asked about a paste.
  HoldPastes(widget, [shared](QChar c) {
    if (!c.isPrint())
      return false;
    // The event carries no modifiers, even for a capital: a pasted "A" comes as Key_A with the
    // text "A" and no Shift, so a handler tells case by the text. It lives only for this call, and
    // the handler must not keep the pointer.
    QKeyEvent typed(QEvent::KeyPress, keyOf(c), Qt::NoModifier, QString(c));
    return (*shared)(&typed);
  });
}

} // namespace ui
