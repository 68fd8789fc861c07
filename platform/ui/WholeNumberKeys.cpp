#include "platform/ui/WholeNumberKeys.h"

#include "platform/ui/KeyRefusal.h"
#include "platform/ui/PastedText.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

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
      const QString text = static_cast<QKeyEvent *>(event)->text();
      const bool point = text == QLatin1String(".") || text == QLatin1String(",");
      const bool digit = text.size() == 1 && text.front().isDigit();
      if (point || (digit && FInFraction)) {
        FInFraction = true;
        RefuseKey(static_cast<QWidget *>(watched), WholeNumbersOnlyText());
        return true;
      }
      FInFraction = false;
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
