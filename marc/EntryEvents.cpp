#include "marc/EntryEvents.h"

#include "platform/rtl/Beep.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/Forms.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QValidator>
#include <QWidget>
#include <algorithm>

namespace {

// While armed, drops the mouse press on its way to the control that took the focus from a field
// whose check put it back, with its double-click and release: the click would otherwise act
// there, a list showing another entry in the field. It is disarmed by that release, or once the
// events already queued are handled.
class TClickDropper final : public QObject {
public:
  explicit TClickDropper(QObject *owner) : QObject(owner) {}
  void Arm()
  {
    qApp->installEventFilter(this);
    QMetaObject::invokeMethod(this, [this] { Disarm(); }, Qt::QueuedConnection);
  }

protected:
  bool eventFilter(QObject *, QEvent *event) override
  {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      return true;
    case QEvent::MouseButtonRelease:
      Disarm();
      return true;
    default:
      return false;
    }
  }

private:
  void Disarm() { qApp->removeEventFilter(this); }
};

class TExitFilter final : public QObject {
public:
  TExitFilter(QWidget *widget, std::function<void()> handler)
      : QObject(widget), FHandler(std::move(handler)), FDropper(new TClickDropper(this))
  {
    widget->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override
  {
    if (event->type() == QEvent::FocusOut) {
      const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
      if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
        // The field's entry is still the one shown: a click elsewhere (on a list) acts after the
        // focus has moved.
        ui::RunHandler(FHandler);
        if (QApplication::focusWidget() == watched) {
          // The check put the user back: the field has not been left, and keeps its selection.
          if (reason == Qt::MouseFocusReason)
            FDropper->Arm();
          return true;
        }
      }
    }
    return QObject::eventFilter(watched, event);
  }

private:
  std::function<void()> FHandler;
  TClickDropper *FDropper;
};

} // namespace

namespace marc {

void OnExit(QWidget *widget, std::function<void()> handler)
{
  new TExitFilter(widget, std::move(handler));
}

bool Refused(const QKeyEvent *event, const std::function<bool(QChar)> &accepts)
{
  const QString text = event->text();
  if (std::all_of(text.begin(), text.end(), accepts))
    return false;
  Beep();
  return true;
}

bool IsDigit(QChar c)
{
  return c >= u'0' && c <= u'9';
}

namespace {

class TRecordDelimiters : public QValidator {
public:
  explicit TRecordDelimiters(QLineEdit *edit) : QValidator(edit), FInner(edit->validator()) {}

  State validate(QString &input, int &position) const override
  {
    if (std::any_of(input.begin(), input.end(),
                    [](QChar c) { return c.unicode() >= 0x1D && c.unicode() <= 0x1F; }))
      return Invalid;
    return FInner ? FInner->validate(input, position) : Acceptable;
  }
  void fixup(QString &input) const override
  {
    if (FInner)
      FInner->fixup(input);
  }

private:
  QPointer<const QValidator> FInner;
};

} // namespace

void RefuseRecordDelimiters(QLineEdit *edit)
{
  edit->setValidator(new TRecordDelimiters(edit));
}

namespace {

// Whether the digits of a width edit's text make more than 100 percent (a paste of other
// characters is refused whole before).
bool AboveAllTheTable(const QString &text)
{
  QString digits = text;
  digits.removeIf([](QChar c) { return c < u'0' || c > u'9'; });
  while (digits.startsWith(u'0'))
    digits.remove(0, 1);
  return digits.size() > 3 || digits.toInt() > 100;
}

// Refuses a pasted text whose width would be more than 100 percent (a validator the edit had is
// asked too). A width the program shows is shown as it is.
class TWidthUpTo100 : public QValidator {
public:
  explicit TWidthUpTo100(QLineEdit *edit) : QValidator(edit), FInner(edit->validator()) {}

  State validate(QString &input, int &position) const override
  {
    if (AboveAllTheTable(input))
      return Invalid;
    return FInner ? FInner->validate(input, position) : Acceptable;
  }
  void fixup(QString &input) const override
  {
    if (FInner)
      FInner->fixup(input);
  }

private:
  QPointer<const QValidator> FInner;
};

} // namespace

void OnWidthEdited(QLineEdit *edit, std::function<void()> changed)
{
  edit->setValidator(new TWidthUpTo100(edit));
  ui::OnKeyPress(edit, [edit](QKeyEvent *event) {
    if (Refused(event, IsDigit))
      return true;
    // A digit that would make the width more than 100 percent is refused like any other key.
    const QString typed = event->text();
    QString text = edit->text();
    const int start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    text.replace(start, edit->selectedText().size(), typed);
    if (!AboveAllTheTable(text))
      return false;
    Beep();
    return true;
  });
  ui::OnEvent(edit, &QLineEdit::textEdited, edit, [changed = std::move(changed)] { changed(); });
}

void ShowWidthTotal(QLineEdit *edit, qint64 total)
{
  edit->setText(total > 0 ? QString::number(total) : QString());
}

} // namespace marc
