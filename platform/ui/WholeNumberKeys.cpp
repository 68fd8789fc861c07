#include "platform/ui/WholeNumberKeys.h"

#include "platform/ui/KeyRefusal.h"
#include "platform/ui/PastedText.h"
#include "platform/ui/TextLimit.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QValidator>

namespace ui {

namespace {

// The fraction of a number typed into a whole-number edit: the point and the digits after it.
class TFractionFilter final : public QObject {
public:
  explicit TFractionFilter(QLineEdit *edit) : QObject(edit) {}

protected:
  bool eventFilter(QObject *watched, QEvent *event) override
  {
    switch (event->type()) {
    case QEvent::KeyPress: {
      // A pasted point was refused by the rule given for pastes.
      if (IsPastedKey(event))
        break;
      // Only typed characters are filtered; a key that types none ends the fraction.
      if (!TypesCharacter(static_cast<QKeyEvent *>(event))) {
        FInFraction = false;
        break;
      }
      const QString text = static_cast<QKeyEvent *>(event)->text();
      const bool point = text == QLatin1String(".") || text == QLatin1String(",");
      const bool digit = text.size() == 1 && text.front().isDigit();
      if (point || (digit && FInFraction)) {
        FInFraction = true;
        RefuseKey(static_cast<QWidget *>(watched), WholeNumbersOnlyText());
        return true;
      }
      FInFraction = false;
      // A sign or a letter the edit's validator refuses would be dropped without a word.
      if (text.size() == 1 && !digit && refused(text)) {
        RefuseKey(static_cast<QWidget *>(watched), WholeNumbersOnlyText());
        return true;
      }
      break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::FocusOut:
      FInFraction = false;
      break;
    default:
      break;
    }
    return QObject::eventFilter(watched, event);
  }

private:
  // Whether the edit's validator refuses the text typed where the caret or selection is.
  bool refused(const QString &typed) const
  {
    const auto *edit = static_cast<const QLineEdit *>(parent());
    // A length limit cuts rather than refuses, and keeps what it is asked about as the edit's text:
    // the validator behind it is asked instead.
    const QValidator *validator = edit->validator();
    if (const auto *limit = qobject_cast<const TTextLimit *>(validator))
      validator = limit->Inner();
    if (!validator || edit->isReadOnly())
      return false;
    QString text = edit->text();
    int at = edit->cursorPosition();
    if (edit->hasSelectedText()) {
      at = edit->selectionStart();
      text.remove(at, edit->selectedText().size());
    }
    text.insert(at, typed);
    at += int(typed.size());
    return validator->validate(text, at) == QValidator::Invalid;
  }

  bool FInFraction = false;
};

} // namespace

namespace {
constexpr char wholeNumberProperty[] = "quarnellWholeNumber";
} // namespace

void RefuseFractions(QLineEdit *edit)
{
  edit->installEventFilter(new TFractionFilter(edit));
  // A pasted fraction is refused whole, told as its point is.
  HoldPastes(edit, [edit](QChar c) {
    if (c != u'.' && c != u',')
      return false;
    RefuseKey(edit, WholeNumbersOnlyText());
    return true;
  });
  edit->setProperty(wholeNumberProperty, true);
}

bool RefusesFractions(const QLineEdit *edit)
{
  return edit->property(wholeNumberProperty).toBool();
}

} // namespace ui
