/*
 * Gives callers that hold only a QObject one way to read and replace its visible texts: captions,
 * hints, items, lines, column headings and status text. Each ui function tries qobject_cast or
 * dynamic_cast against the kinds it knows and acts on the first match; a null or unsupported
 * component gives nullopt or false. Get and Set pairs test the kinds in the same order, so that
 * both reach the same property. The classes ahead of them supply the kinds of component handled
 * here beside Qt's own: a named text without a widget, a radio group addressed by item index, and
 * a status bar with one lasting text.
 */
#include "platform/ui/Components.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QTreeView>

TMessageString::TMessageString(const QString &name, const QString &caption, QObject *owner)
    : QObject(owner), FCaption(caption)
{
  setObjectName(name);
}

TRadioGroup::TRadioGroup(const QString &caption, QWidget *parent)
    : QGroupBox(caption, parent), FButtons(new QButtonGroup(this))
{
  new QGridLayout(this);
  // In an exclusive group a change of choice toggles two buttons, the old one off and the new one
  // on. Passing on only the checked one gives a single Click for each change, and none when the
  // choice is cleared.
  connect(FButtons, &QButtonGroup::idToggled, this, [this](int, bool checked) {
    if (checked)
      emit Click();
  });
}

// The rebuild deletes the checked button, so the choice is read first and restored by position.
// With item 3 chosen and only 3 new items, index 3 no longer exists and nothing stays chosen.
// Restoring a choice checks a new button, so Click is emitted then too.
void TRadioGroup::SetItems(const QStringList &items)
{
  const int index = ItemIndex();
  FItems = items;
  rebuild();
  if (index < FItems.size())
    SetItemIndex(index);
}

void TRadioGroup::SetColumns(int columns)
{
  // At least one column, since rebuild divides by this number.
  FColumns = std::max(1, columns);
  const int index = ItemIndex();
  rebuild();
  SetItemIndex(index);
}

// Replaces all the buttons, which loses the choice; callers save and restore it. The layout must
// still be the grid made in the constructor, as the cast is unchecked.
void TRadioGroup::rebuild()
{
  const QList<QAbstractButton *> old = FButtons->buttons();
  for (QAbstractButton *button : old) {
    FButtons->removeButton(button);
    delete button;
  }
  auto *grid = static_cast<QGridLayout *>(layout());
  // Items run down the columns, as the original fills them.
  const int rows = (static_cast<int>(FItems.size()) + FColumns - 1) / FColumns;
  // The button's id is its item index, which ItemIndex and SetItemIndex rely on. With 5 items in 2
  // columns there are (5 + 2 - 1) / 2 = 3 rows: items 0 to 2 fill the first column, 3 and 4 the
  // second.
  for (int i = 0; i < FItems.size(); ++i) {
    auto *button = new QRadioButton(FItems[i], this);
    FButtons->addButton(button, i);
    grid->addWidget(button, rows ? i % rows : 0, rows ? i / rows : 0);
  }
}

// The checked button's id, or -1 when none is checked.
int TRadioGroup::ItemIndex() const
{
  return FButtons->checkedId();
}

// An index without a button, such as -1, clears the choice.
void TRadioGroup::SetItemIndex(int index)
{
  if (QAbstractButton *button = FButtons->button(index)) {
    button->setChecked(true);
    return;
  }
  if (QAbstractButton *checked = FButtons->checkedButton()) {
    // Qt does not let the checked button of an exclusive group be unchecked, so exclusivity is
    // lifted for that one step.
    FButtons->setExclusive(false);
    checked->setChecked(false);
    FButtons->setExclusive(true);
  }
}

TStatusBar::TStatusBar(QWidget *parent) : QStatusBar(parent), FPanel(new QLabel(this))
{
  // A normal widget, not a message: the status tips of menus must not replace the text.
  addWidget(FPanel, 1);
}

QString TStatusBar::SimpleText() const
{
  return FPanel->text();
}

void TStatusBar::SetSimpleText(const QString &text)
{
  FPanel->setText(text);
}

namespace ui {

namespace {

// The tab widget and index of a tab page.
std::optional<std::pair<QTabWidget *, int>> tabOf(const QObject *component)
{
  auto *page = qobject_cast<const QWidget *>(component);
  if (!page || !page->parent())
    return std::nullopt;
  // QTabWidget keeps its pages in an inner QStackedWidget, so the tab widget is the page's
  // grandparent, not its parent.
  auto *stack = qobject_cast<QStackedWidget *>(page->parent());
  auto *tabs = stack ? qobject_cast<QTabWidget *>(stack->parent()) : nullptr;
  if (!tabs)
    return std::nullopt;
  const int index = tabs->indexOf(const_cast<QWidget *>(page));
  if (index < 0)
    return std::nullopt;
  return std::make_pair(tabs, index);
}

// Covers the tree and table widgets too, as they derive from these views. Null for other
// components and for a view that has no model yet.
QAbstractItemModel *headerModel(const QObject *component)
{
  if (auto *tree = qobject_cast<const QTreeView *>(component))
    return tree->model();
  if (auto *table = qobject_cast<const QTableView *>(component))
    return table->model();
  return nullptr;
}

} // namespace

// The order matters: a menu is also a window, so it must be matched before the window title is
// tried. A label, button or group box used directly as a tab page answers with its own text, not
// the tab's. A plain widget that is neither page nor window has no caption.
std::optional<QString> GetCaption(const QObject *component)
{
  if (auto *message = qobject_cast<const TMessageString *>(component))
    return message->Caption();
  if (auto *action = qobject_cast<const QAction *>(component))
    return action->text();
  if (auto *menu = qobject_cast<const QMenu *>(component))
    return menu->title();
  if (auto *label = qobject_cast<const QLabel *>(component))
    return label->text();
  if (auto *button = qobject_cast<const QAbstractButton *>(component))
    return button->text();
  if (auto *box = qobject_cast<const QGroupBox *>(component))
    return box->title();
  if (auto tab = tabOf(component))
    return tab->first->tabText(tab->second);
  if (auto *widget = qobject_cast<const QWidget *>(component); widget && widget->isWindow())
    return widget->windowTitle();
  return std::nullopt;
}

bool SetCaption(QObject *component, const QString &text)
{
  if (auto *message = qobject_cast<TMessageString *>(component))
    message->SetCaption(text);
  else if (auto *action = qobject_cast<QAction *>(component))
    action->setText(text);
  else if (auto *menu = qobject_cast<QMenu *>(component))
    menu->setTitle(text);
  else if (auto *label = qobject_cast<QLabel *>(component))
    label->setText(text);
  else if (auto *button = qobject_cast<QAbstractButton *>(component))
    button->setText(text);
  else if (auto *box = qobject_cast<QGroupBox *>(component))
    box->setTitle(text);
  else if (auto tab = tabOf(component))
    tab->first->setTabText(tab->second, text);
  else if (auto *widget = qobject_cast<QWidget *>(component); widget && widget->isWindow())
    widget->setWindowTitle(text);
  else
    return false;
  return true;
}

std::optional<QString> GetHint(const QObject *component)
{
  if (auto *action = qobject_cast<const QAction *>(component))
    return action->statusTip();
  // A menu is a widget too; tested after QWidget it would give its tool tip instead of the status
  // tip of its action.
  if (auto *menu = qobject_cast<const QMenu *>(component))
    return menu->menuAction()->statusTip();
  if (auto *widget = qobject_cast<const QWidget *>(component))
    return widget->toolTip();
  return std::nullopt;
}

bool SetHint(QObject *component, const QString &text)
{
  if (auto *action = qobject_cast<QAction *>(component))
    action->setStatusTip(text);
  else if (auto *menu = qobject_cast<QMenu *>(component))
    menu->menuAction()->setStatusTip(text);
  else if (auto *widget = qobject_cast<QWidget *>(component))
    widget->setToolTip(text);
  else
    return false;
  return true;
}

std::optional<QStringList> GetItems(const QObject *component)
{
  QStringList items;
  if (auto *combo = qobject_cast<const QComboBox *>(component)) {
    for (int i = 0; i < combo->count(); ++i)
      items.append(combo->itemText(i));
    return items;
  }
  if (auto *list = qobject_cast<const QListWidget *>(component)) {
    for (int i = 0; i < list->count(); ++i)
      items.append(list->item(i)->text());
    return items;
  }
  if (auto *group = qobject_cast<const TRadioGroup *>(component))
    return group->Items();
  return std::nullopt;
}

bool SetItems(QObject *component, const QStringList &items)
{
  const int n = static_cast<int>(items.size());
  if (auto *combo = qobject_cast<QComboBox *>(component)) {
    // Surplus items go from the end and the rest are renamed in place, so the remaining rows keep
    // their data and the current item survives if its row does. Going from 5 items to 3 removes
    // rows 4 and 3 and renames 0 to 2. Clearing and refilling would lose both.
    while (combo->count() > n)
      combo->removeItem(combo->count() - 1);
    for (int i = 0; i < n; ++i) {
      if (i < combo->count())
        combo->setItemText(i, items[i]);
      else
        combo->addItem(items[i]);
    }
    return true;
  }
  if (auto *list = qobject_cast<QListWidget *>(component)) {
    // takeItem hands the item over to the caller, so it has to be deleted here.
    while (list->count() > n)
      delete list->takeItem(list->count() - 1);
    for (int i = 0; i < n; ++i) {
      if (i < list->count())
        list->item(i)->setText(items[i]);
      else
        list->addItem(items[i]);
    }
    return true;
  }
  if (auto *group = qobject_cast<TRadioGroup *>(component)) {
    group->SetItems(items);
    return true;
  }
  return false;
}

std::optional<QStringList> GetLines(const QObject *component)
{
  QString text;
  if (auto *plain = qobject_cast<const QPlainTextEdit *>(component))
    text = plain->toPlainText();
  else if (auto *rich = qobject_cast<const QTextEdit *>(component))
    text = rich->toPlainText();
  else
    return std::nullopt;
  // Splitting an empty text would give one empty line; an empty editor counts as having no lines.
  if (text.isEmpty())
    return QStringList();
  return text.split(QLatin1Char('\n'));
}

bool SetLines(QObject *component, const QStringList &lines)
{
  const QString text = lines.join(QLatin1Char('\n'));
  // Set as plain text, so that markup characters in a line show as typed, in a rich text editor as
  // well.
  if (auto *plain = qobject_cast<QPlainTextEdit *>(component))
    plain->setPlainText(text);
  else if (auto *rich = qobject_cast<QTextEdit *>(component))
    rich->setPlainText(text);
  else
    return false;
  return true;
}

std::optional<int> ColumnCount(const QObject *component)
{
  // A component with its own column captions is asked before any model; the caption functions
  // below choose likewise, so a column counted here is a valid index there.
  if (auto *own = dynamic_cast<const IColumnCaptions *>(component))
    return own->CaptionCount();
  if (QAbstractItemModel *model = headerModel(component))
    return model->columnCount();
  return std::nullopt;
}

std::optional<QString> GetColumnCaption(const QObject *component, int column)
{
  if (auto *own = dynamic_cast<const IColumnCaptions *>(component)) {
    if (column < 0 || column >= own->CaptionCount())
      return std::nullopt;
    return own->ColumnCaption(column);
  }
  QAbstractItemModel *model = headerModel(component);
  if (!model || column < 0 || column >= model->columnCount())
    return std::nullopt;
  // For a model without headings of its own Qt supplies the section number plus one, so column 0
  // reads as 1.
  return model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

bool SetColumnCaption(QObject *component, int column, const QString &text)
{
  if (auto *own = dynamic_cast<IColumnCaptions *>(component)) {
    if (column < 0 || column >= own->CaptionCount())
      return false;
    own->SetColumnCaption(column, text);
    return true;
  }
  QAbstractItemModel *model = headerModel(component);
  if (!model || column < 0 || column >= model->columnCount())
    return false;
  // The role is given because Qt's default here is the edit role, while captions are read by the
  // display role. The result is the model's own: false when it does not accept headings.
  return model->setHeaderData(column, Qt::Horizontal, text, Qt::DisplayRole);
}

std::optional<QString> GetSimpleText(const QObject *component)
{
  // Only a TStatusBar qualifies; a plain QStatusBar gives nothing.
  if (auto *bar = qobject_cast<const TStatusBar *>(component))
    return bar->SimpleText();
  return std::nullopt;
}

bool SetSimpleText(QObject *component, const QString &text)
{
  auto *bar = qobject_cast<TStatusBar *>(component);
  if (!bar)
    return false;
  bar->SetSimpleText(text);
  return true;
}

} // namespace ui
