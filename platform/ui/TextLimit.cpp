#include "platform/ui/TextLimit.h"

#include "platform/ui/EditWidth.h"
#include "platform/ui/KeyRefusal.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

namespace {

qsizetype unitsOf(char32_t c, TLengthUnit unit)
{
  if (unit == TLengthUnit::Characters)
    return 1;
  return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

// The code point that ends just before `end`, and how many UTF-16 units it takes.
std::pair<char32_t, qsizetype> pointBefore(const QString &text, qsizetype end)
{
  if (end >= 2 && text[end - 1].isLowSurrogate() && text[end - 2].isHighSurrogate())
    return {QChar::surrogateToUcs4(text[end - 2], text[end - 1]), 2};
  return {text[end - 1].unicode(), 1};
}

bool takesLimit(QWidget *edit)
{
  return qobject_cast<QLineEdit *>(edit) || qobject_cast<QPlainTextEdit *>(edit);
}

// A limit cuts only what the user types or pastes, never a text the program sets: a stored value
// longer than the limit is shown and kept whole, and the user may shorten it but not lengthen it.
// The limit keeps the edit's text as it stood after its last change: from textChanged, and from
// validate, which runs also where a program sets a text with the edit's signals blocked.
const char *const shownText = "shownText";

// Whether the text now being changed comes from the user: a program's setText or setPlainText
// starts the edit's undo history afresh (and a read-only edit has none).
bool userEdit(const QWidget *edit)
{
  if (const auto *line = qobject_cast<const QLineEdit *>(edit))
    return line->isUndoAvailable();
  const auto *memo = qobject_cast<const QPlainTextEdit *>(edit);
  return memo && memo->document()->isUndoRedoEnabled();
}

// The width a user's change is cut to: the limit, or the length of the text before the change when
// the program showed a longer one.
TTextWidth allowed(TTextWidth width, const QString &before)
{
  width.Length = int(std::max<qsizetype>(width.Length, LengthIn(before, width.Unit)));
  return width;
}

// Tells beside the edit that what was typed or pasted was cut to its width: a limit counted in
// bytes holds fewer letters of another script than it seems to.
void tellCut(QWidget *edit, TTextWidth width)
{
  ui::ShowEditLimit(edit, CutToWidthText(width));
}

} // namespace

void RemoveTextLimit(QWidget *edit)
{
  TTextLimit *limit = TextLimitOf(edit);
  if (!limit)
    return;
  if (auto *line = qobject_cast<QLineEdit *>(edit))
    line->setValidator(limit->Inner());
  delete limit;
}

qsizetype LengthIn(const QString &text, TLengthUnit unit)
{
  qsizetype length = 0;
  for (qsizetype end = text.size(); end > 0;) {
    const auto [point, size] = pointBefore(text, end);
    length += unitsOf(point, unit);
    end -= size;
  }
  return length;
}

QString CutToWidthText(TTextWidth width)
{
  if (width.Unit == TLengthUnit::Utf8Bytes)
    return QStringLiteral("This field holds %1 bytes: the text was cut to fit. A letter or sign outside the "
                          "basic Latin ones takes two to four bytes.")
        .arg(width.Length);
  return QStringLiteral("This field holds %1 characters: the text was cut to fit.").arg(width.Length);
}

bool CutToFit(QString &text, int &position, TTextWidth width)
{
  qsizetype excess = LengthIn(text, width.Unit) - width.Length;
  if (excess <= 0)
    return false;
  position = std::clamp(position, 0, int(text.size()));
  qsizetype start = position;
  while (excess > 0 && start > 0) {
    const auto [point, size] = pointBefore(text, start);
    excess -= unitsOf(point, width.Unit);
    start -= size;
  }
  text.remove(start, position - start);
  position = int(start);
  qsizetype end = text.size();
  while (excess > 0 && end > 0) {
    const auto [point, size] = pointBefore(text, end);
    excess -= unitsOf(point, width.Unit);
    end -= size;
  }
  text.truncate(end);
  position = std::min(position, int(text.size()));
  return true;
}

TTextLimit::TTextLimit(QWidget *edit, const QString &column, std::optional<TTextWidth> width, TPlace place)
    : QValidator(edit), FEdit(edit), FColumn(column), FPlace(place), FWidth(width)
{
  setObjectName(QStringLiteral("TextLimit"));
  if (auto *line = qobject_cast<QLineEdit *>(edit)) {
    FInner = line->validator();
    setProperty(shownText, line->text());
    line->setValidator(this);
    connect(line, &QLineEdit::textChanged, this,
            [this](const QString &text) { setProperty(shownText, text); });
  } else if (auto *memo = qobject_cast<QPlainTextEdit *>(edit)) {
    setProperty(shownText, memo->toPlainText());
    connect(memo, &QPlainTextEdit::textChanged, this, &TTextLimit::cutMemo);
  }
}

void TTextLimit::SetWidth(TTextWidth width)
{
  FWidth = width;
  // A line edit of a long text (an address, a path, a description) shows twenty characters of it,
  // in whatever font it has.
  if (auto *line = qobject_cast<QLineEdit *>(FEdit); line && FPlace == OnForm && width.Length >= LongText)
    ui::ShowCharacters(line, LongTextShown);
}

QValidator::State TTextLimit::validate(QString &input, int &position) const
{
  const State state = FInner ? FInner->validate(input, position) : Acceptable;
  if (!userEdit(FEdit))
    const_cast<TTextLimit *>(this)->setProperty(shownText, input);
  else if (state != Invalid && FWidth) {
    const TTextWidth width = allowed(*FWidth, property(shownText).toString());
    if (CutToFit(input, position, width))
      tellCut(FEdit, width);
  }
  return state;
}

void TTextLimit::cutMemo()
{
  auto *memo = qobject_cast<QPlainTextEdit *>(FEdit);
  if (!memo)
    return;
  QString text = memo->toPlainText();
  const QString previous = property(shownText).toString();
  setProperty(shownText, text);
  if (!FWidth || !userEdit(memo))
    return;
  const TTextWidth width = allowed(*FWidth, previous);
  QTextCursor cursor = memo->textCursor();
  int position = cursor.position();
  const int before = position;
  const qsizetype size = text.size();
  if (!CutToFit(text, position, width))
    return;
  tellCut(memo, width);
  setProperty(shownText, text);
  // Only the cut parts go, so the rest keeps its formatting and the undo history its steps: the
  // part before the cursor, then the end.
  const int cutBefore = before - position;
  const int cutEnd = int(size - cutBefore - text.size());
  const QSignalBlocker blocker(memo);
  if (cutEnd > 0) {
    cursor.movePosition(QTextCursor::End);
    cursor.setPosition(int(size) - cutEnd, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
  }
  if (cutBefore > 0) {
    cursor.setPosition(position);
    cursor.setPosition(before, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
  }
  cursor.setPosition(position);
  memo->setTextCursor(cursor);
  emit memo->textChanged();
}

namespace {

TTextLimit *limitText(QWidget *edit, TTextWidth width, TTextLimit::TPlace place)
{
  if (!takesLimit(edit))
    return nullptr;
  RemoveTextLimit(edit);
  auto *limit = new TTextLimit(edit, QString(), std::nullopt, place);
  limit->SetWidth(width);
  return limit;
}

} // namespace

TTextLimit *LimitText(QWidget *edit, TTextWidth width)
{
  return limitText(edit, width, TTextLimit::OnForm);
}

TTextLimit *LimitCellText(QWidget *editor, TTextWidth width)
{
  return limitText(editor, width, TTextLimit::InCell);
}

TTextLimit *LimitToColumn(QWidget *edit, const QString &table, const QString &column)
{
  if (!takesLimit(edit))
    return nullptr;
  RemoveTextLimit(edit);
  return new TTextLimit(edit, table.toUpper() + QLatin1Char('.') + column.toUpper(), std::nullopt);
}

void LimitToColumns(const QString &table, std::initializer_list<std::pair<QWidget *, const char *>> edits)
{
  for (const auto &[edit, column] : edits)
    LimitToColumn(edit, table, QString::fromLatin1(column));
}

TTextLimit *TextLimitOf(const QWidget *edit)
{
  return edit ? edit->findChild<TTextLimit *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}
