/*
 * Gives an editable combo box type-ahead selection: each typed character or Backspace yields a
 * search text, a binary search finds the first item starting with it, and the edit part shows that
 * item with the untyped rest selected, so the next character replaces it. The search relies on the
 * items being in the order druxCombo::SortItems produces; in another order it can miss entries.
 * Opening the list records the current item, which Escape brings back.
 */
#include "components/DruxComboBox.h"

#include "foundation/StrWiz.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <algorithm>

namespace {

constexpr QChar BackspaceKey(8);
constexpr QChar EnterKey(13);
constexpr QChar EscapeKey(27);

// Upper-cases the ASCII letters only, as the look-up compares.
QString asciiUpper(const QString &text)
{
  // The length stays the same, so positions in the result also hold in the original text.
  QString result = text;
  for (QChar &c : result)
    if (c >= u'a' && c <= u'z')
      c = QChar(c.unicode() - (u'a' - u'A'));
  return result;
}

// Compares s with the first characters of item (as many as s has), ignoring ASCII letter case.
int comparePrefix(const QString &s, const QString &item)
{
  // An item shorter than s is compared whole and sorts before it, so it never counts as a match.
  return QString::compare(asciiUpper(s), asciiUpper(item.left(s.size())), Qt::CaseSensitive);
}

// The position in text after the first count code points.
int positionOfCodePoint(const QString &text, int count)
{
  // A surrogate pair takes two QChars: after one such character the position is 2, not 1. A count
  // beyond the text stops at its end.
  int position = 0;
  while (count > 0 && position < text.size()) {
    position += text[position].isHighSurrogate() && position + 1 < text.size() ? 2 : 1;
    --count;
  }
  return position;
}

} // namespace

TDruxComboBox::TDruxComboBox(QWidget *parent) : QComboBox(parent)
{
  // Has to come first: lineEdit() is null until the combo is editable.
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
  // Qt's own completer would compete with the completion done in DoKeyPress.
  setCompleter(nullptr);
  setMaxVisibleItems(8);
  setMouseTracking(true);
  lineEdit()->setMouseTracking(true);
  lineEdit()->installEventFilter(this);
  view()->installEventFilter(this);
  connect(this, &QComboBox::activated, this, [this] { emit Change(); });
}

void TDruxComboBox::SetItemIndex(int index)
{
  setCurrentIndex(index);
  // The edit part shows the item's whole text again, also when the index stays.
  setEditText(currentIndex() >= 0 ? itemText(currentIndex()) : QString());
}

int TDruxComboBox::FindItem(const QString &s) const
{
  const int count = this->count();
  if (count == 0)
    return -1;
  int lo = 0;
  int hi = count - 1;
  // With Denmark, France, Norway and Sweden, "NO" first meets France and moves lo to 2, then
  // matches Norway and sets hi to 2. A match keeps mid in the range, so the search ends at the
  // first of several matching items.
  while (lo != hi) {
    const int mid = (lo + hi) / 2;
    const int order = comparePrefix(s, itemText(mid));
    if (order == 0)
      hi = mid;
    else if (order < 0)
      hi = mid == lo ? mid : mid - 1;
    else
      lo = mid == hi ? mid : mid + 1;
  }
  // The last remaining candidate may never have been compared, so it is checked here.
  return comparePrefix(s, itemText(hi)) == 0 ? hi : -1;
}

void TDruxComboBox::GetSearchText(QChar key, int selStart, int selEnd, QString &s)
{
  // An s left empty tells DoKeyPress that there is nothing to search for.
  s.clear();
  QLineEdit *edit = lineEdit();
  // With "Nor" typed and "way" selected, selStart is 3 and the search text becomes "NO". At 1 or 0
  // the whole text is searched instead, so the item stays.
  if (key == BackspaceKey) {
    // Backspace shortens the matched prefix by one character; the completion shows again.
    s = asciiUpper(selStart > 1 ? edit->text().left(selStart - 1) : edit->text());
  } else if (key == EnterKey) {
    hidePopup();
  } else if (key == EscapeKey) {
    EscapePressed();
  } else {
    // The character replaces the selected completion: "No" with "rway" selected becomes "Nor"
    // after an "r".
    edit->setSelection(selStart, selEnd - selStart);
    edit->insert(QString(key));
    s = asciiUpper(edit->text());
  }
}

void TDruxComboBox::EscapePressed()
{
  hidePopup();
  // Returns to the index showPopup recorded, not to the one before the last key.
  SetItemIndex(FDropDownIndex);
}

void TDruxComboBox::DoKeyPress(QChar key)
{
  QLineEdit *edit = lineEdit();
  const int oldIndex = currentIndex();
  // Without a selection both ends are the cursor position.
  const int selStart = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
  const int selEnd = edit->hasSelectedText() ? edit->selectionEnd() : selStart;

  // The change signal is not sent while the edit part is rebuilt; it is sent once at the end.
  QString s;
  GetSearchText(key, selStart, selEnd, s);
  if (!s.isEmpty()) {
    int a = selStart;
    int b = selEnd;
    const int found = FindItem(s);
    if (found >= 0) {
      SetItemIndex(found);
      const QString text = edit->text();
      a = TStringWizard::Utf8Length(s);
      b = TStringWizard::Utf8Length(text);
      // The typed text is the complete item, so no rest is left to mark; the whole text is
      // selected and the next character starts a new search.
      if (a == b)
        a = 0;
      a = positionOfCodePoint(text, a);
      b = positionOfCodePoint(text, b);
    } else {
      // No item matches: the old item's text returns, which discards the typed character, and the
      // earlier selection is set again below.
      SetItemIndex(oldIndex);
    }
    SetItemIndex(currentIndex());
    SetSelection(std::min(a, 65535), std::min(b, 65535));
  }
  // Setting the index from code does not send activated, so the change must be announced here.
  if (currentIndex() != oldIndex)
    emit Change();
}

void TDruxComboBox::SetSelection(int a, int b)
{
  // QLineEdit takes a start and a length: 2 and 6 become start 2, length 4.
  lineEdit()->setSelection(a, b - a);
}

void TDruxComboBox::keyPressEvent(QKeyEvent *event)
{
  const Qt::KeyboardModifiers commandKeys = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
  switch (event->key()) {
  // Swallowed, because the line edit would otherwise remove characters without a new search.
  case Qt::Key_Delete:
    event->accept();
    return;
  case Qt::Key_Backspace:
    DoKeyPress(BackspaceKey);
    event->accept();
    return;
  case Qt::Key_Return:
  case Qt::Key_Enter:
  case Qt::Key_Escape:
    // Handled here; the form still sees the key for its default and cancel buttons.
    DoKeyPress(event->key() == Qt::Key_Escape ? EscapeKey : EnterKey);
    event->ignore();
    return;
  default:
    break;
  }
  const QString text = event->text();
  // Ctrl, Alt and Meta combinations go to the base class, which keeps shortcuts such as copying
  // working.
  if (!text.isEmpty() && !(event->modifiers() & commandKeys) && text.front().isPrint()) {
    for (QChar c : text)
      DoKeyPress(c);
    event->accept();
    return;
  }
  QComboBox::keyPressEvent(event);
}

void TDruxComboBox::mouseMoveEvent(QMouseEvent *event)
{
  QComboBox::mouseMoveEvent(event);
  // A text cut off by the combo's width shows in full as the hint.
  if (currentIndex() >= 0)
    setToolTip(itemText(currentIndex()));
}

bool TDruxComboBox::eventFilter(QObject *watched, QEvent *event)
{
  // The line edit lies over the combo and receives these moves itself, so mouseMoveEvent does not
  // see them.
  if (watched == lineEdit() && event->type() == QEvent::MouseMove) {
    if (currentIndex() >= 0)
      setToolTip(itemText(currentIndex()));
  } else if (watched == view() && event->type() == QEvent::KeyPress &&
             static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
    // Esc in the open list: the list closes and the item shown when it opened comes back.
    const int oldIndex = currentIndex();
    EscapePressed();
    if (currentIndex() != oldIndex)
      emit Change();
    // Stops the event, so the list does not handle Escape a second time.
    return true;
  }
  return QComboBox::eventFilter(watched, event);
}

void TDruxComboBox::showPopup()
{
  FDropDownIndex = currentIndex();
  // 0 leaves the list at the width Qt gives it.
  FDroppedWidth = 0;
  if (FAutoSizeDropDown) {
    const QFontMetrics metrics = fontMetrics();
    int widest = 0;
    for (int i = 0; i < count(); ++i)
      widest = std::max(widest, metrics.horizontalAdvance(itemText(i)));
    const int scrollBar = count() > maxVisibleItems() ? style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
    const QScreen *shown = screen();
    const int limit = shown ? static_cast<int>(0.8 * shown->geometry().width()) : widest + scrollBar + 8;
    // The screen limit wins over both widths: a need of 500 on a screen 600 wide gives 480.
    FDroppedWidth = std::min(std::max(widest + scrollBar + 8, width()), limit);
  }
  QComboBox::showPopup();
  // Applied after the base call, which places the list itself and would overwrite an earlier
  // width.
  if (FDroppedWidth > 0) {
    QWidget *list = view()->window();
    QRect geometry = list->geometry();
    geometry.setWidth(FDroppedWidth);
    if (const QScreen *shown = screen()) {
      const QRect available = shown->geometry();
      // Shifts the list left without narrowing it.
      if (geometry.right() > available.right())
        geometry.moveRight(available.right());
    }
    list->setGeometry(geometry);
  }
}

namespace druxCombo {

void SortItems(QComboBox *combo)
{
  struct Item {
    QString text;
    QVariant data;
    bool current;
  };
  std::vector<Item> items;
  // The flag travels with the item, since its index changes in sorting. Only text and user data
  // are carried over, not icons or other roles.
  for (int i = 0; i < combo->count(); ++i)
    items.push_back({combo->itemText(i), combo->itemData(i), i == combo->currentIndex()});
  // Must order as comparePrefix does, or FindItem fails. Items with equal text keep their order.
  std::stable_sort(items.begin(), items.end(), [](const Item &x, const Item &y) {
    return QString::compare(asciiUpper(x.text), asciiUpper(y.text), Qt::CaseSensitive) < 0;
  });
  // Read before clear(), which empties the edit part.
  const QString editText = combo->isEditable() ? combo->currentText() : QString();
  // Clearing and refilling would otherwise announce index changes that are not the user's.
  const QSignalBlocker blocker(combo);
  combo->clear();
  int current = -1;
  for (const Item &item : items) {
    if (item.current)
      current = combo->count();
    combo->addItem(item.text, item.data);
  }
  // Needed even for -1, because Qt selects the first item added to an empty combo.
  combo->setCurrentIndex(current);
  if (combo->isEditable())
    combo->setEditText(current >= 0 ? combo->itemText(current) : editText);
}

} // namespace druxCombo
