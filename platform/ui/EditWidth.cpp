#include "platform/ui/EditWidth.h"

#include <QEvent>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>

namespace ui {

namespace {

// The edit's minimum width, taken again from its font as the font or the style changes.
class TCharacterWidth final : public QObject {
  Q_OBJECT

public:
  TCharacterWidth(QLineEdit *edit, int count, int digits)
      : QObject(edit), FEdit(edit), FCount(count), FDigits(digits), FOwn(edit->minimumWidth())
  {
    setObjectName(QStringLiteral("CharacterWidth"));
    edit->installEventFilter(this);
    Apply();
  }

  void Show(int count, int digits)
  {
    FCount = std::max(FCount, count);
    FDigits = std::max(FDigits, digits);
    Apply();
  }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override
  {
    if (watched == FEdit && (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange))
      Apply();
    return QObject::eventFilter(watched, event);
  }

private:
  void Apply()
  {
    FEdit->setMinimumWidth(std::max({FOwn, FCount > 0 ? WidthShowing(FEdit, FCount) : 0,
                                     FDigits > 0 ? WidthShowingDigits(FEdit, FDigits) : 0}));
  }

  QLineEdit *const FEdit;
  int FCount;
  int FDigits;
  // What the edit's own minimum was: the font's width never takes the edit below it.
  const int FOwn;
};

} // namespace

namespace {

// The width at which the edit shows text `textWidth` pixels wide.
int widthShowingText(const QLineEdit *edit, int textWidth)
{
  // As QLineEdit measures its size hint: the text, the edit's margins and the style's frame.
  const QFontMetrics metrics = edit->fontMetrics();
  const QMargins text = edit->textMargins();
  const QMargins contents = edit->contentsMargins();
  const int horizontalMargin = 2;
  const int width =
      textWidth + 2 * horizontalMargin + text.left() + text.right() + contents.left() + contents.right();
  const int height =
      std::max(metrics.height(), 14) + text.top() + text.bottom() + contents.top() + contents.bottom();
  QStyleOptionFrame option;
  option.initFrom(edit);
  option.rect = edit->rect();
  option.lineWidth =
      edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
  option.midLineWidth = 0;
  option.features = QStyleOptionFrame::None;
  return edit->style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(width, height), edit).width();
}

void show(QLineEdit *edit, int count, int digits)
{
  if (auto *shown =
          edit->findChild<TCharacterWidth *>(QStringLiteral("CharacterWidth"), Qt::FindDirectChildrenOnly))
    shown->Show(count, digits);
  else
    new TCharacterWidth(edit, count, digits);
}

} // namespace

int WidthShowing(const QLineEdit *edit, int count)
{
  return widthShowingText(edit, count * edit->fontMetrics().averageCharWidth());
}

int WidthShowingDigits(const QLineEdit *edit, int count)
{
  const QFontMetrics metrics = edit->fontMetrics();
  int digit = 0;
  for (char c = '0'; c <= '9'; ++c)
    digit = std::max(digit, metrics.horizontalAdvance(QLatin1Char(c)));
  return widthShowingText(edit, count * digit);
}

void ShowCharacters(QLineEdit *edit, int count)
{
  show(edit, count, 0);
}

void ShowDigits(QLineEdit *edit, int count)
{
  show(edit, 0, count);
}

} // namespace ui

#include "EditWidth.moc"
