/*
 * Checks the ui accessor functions that read and write a caption, hint, item list, lines, column
 * captions or status text on a QObject of whatever class. A test builds real widgets, writes
 * through the accessor, then reads back through the accessor and often through the widget's own
 * getter too, so that a matching pair of wrong accessors would not pass. Kinds that lack a
 * property are tested as well: the getter then gives std::nullopt and the setter returns false.
 * The last test drives TRadioGroup directly, for its index and its Click signal.
 */
#include "platform/ui/Components.h"
#include "platform/ui/Actions.h"
#include "platform/ui/Forms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Caption by control kind: each kind is read and written through the one accessor.
TEST(ComponentAccess, CaptionOfEveryKind)
{
  // The form owns the widgets made with new below. The message lives on the stack and is handed
  // &form, so it has to be declared after the form and thereby destroyed before it.
  QWidget form;
  form.setWindowTitle(QStringLiteral("Edit Location"));
  auto *tabs = new QTabWidget(&form);
  auto *page = new QWidget;
  // addTab makes the tab widget the page's parent. The page is a plain QWidget like the form, yet
  // its caption is the text on its tab, while the form's is its window title.
  tabs->addTab(page, QStringLiteral("General"));
  auto *menu = new QMenu(QStringLiteral("Edit"), &form);
  TMessageString message(QStringLiteral("CodeCheck"), QStringLiteral("Code may not be blank."), &form);
  std::vector<std::pair<QObject *, QString>> kinds = {
      {new QLabel(QStringLiteral("Username"), &form), QStringLiteral("Username")},
      {new QPushButton(QStringLiteral("Save"), &form), QStringLiteral("Save")},
      {new TButton(QStringLiteral("Cancel"), &form), QStringLiteral("Cancel")},
      {new QCheckBox(QStringLiteral("Remember Log-in"), &form), QStringLiteral("Remember Log-in")},
      {new QRadioButton(QStringLiteral("Name"), &form), QStringLiteral("Name")},
      {new QGroupBox(QStringLiteral("Oracle Log-in"), &form), QStringLiteral("Oracle Log-in")},
      {new TRadioGroup(QStringLiteral("Period"), &form), QStringLiteral("Period")},
      {page, QStringLiteral("General")},
      {menu, QStringLiteral("Edit")},
      {menu->addAction(QStringLiteral("Add")), QStringLiteral("Add")},
      {new TAction(QStringLiteral("Save"), &form), QStringLiteral("Save")},
      {&message, QStringLiteral("Code may not be blank.")},
      {&form, QStringLiteral("Edit Location")},
  };
  for (auto &[component, caption] : kinds) {
    // The class name goes into the failure output, as the loop alone would not tell which kind
    // failed.
    const char *kind = component->metaObject()->className();
    EXPECT_EQ(ui::GetCaption(component), caption) << kind;
    // A refused write ends the whole test, because the read after it would only fail a second
    // time. The new text has a letter outside ASCII, so a lossy conversion would show.
    ASSERT_TRUE(ui::SetCaption(component, QStringLiteral("Übersetzt"))) << kind;
    EXPECT_EQ(ui::GetCaption(component), QStringLiteral("Übersetzt")) << kind;
  }
  // Asked of the owners directly: the page's caption must have landed on tab 0, and the message's
  // in its own Caption().
  EXPECT_EQ(tabs->tabText(0), QStringLiteral("Übersetzt"));
  EXPECT_EQ(message.Caption(), QStringLiteral("Übersetzt"));

  auto *edit = new QLineEdit(&form);
  // A line edit has text but no caption, and the two must not be confused.
  EXPECT_EQ(ui::GetCaption(edit), std::nullopt);
  EXPECT_FALSE(ui::SetCaption(edit, QStringLiteral("x")));
  // The form still has the caption from the loop, so the write refused for its child did not fall
  // through to the parent.
  EXPECT_EQ(ui::GetCaption(&form), QStringLiteral("Übersetzt"));
}

TEST(ComponentAccess, HintOfControlsAndActions)
{
  QWidget form;
  auto *edit = new QLineEdit(&form);
  auto *action = new TAction(QStringLiteral("Save"), &form);
  QMenu menu;
  QAction *item = menu.addAction(QStringLiteral("Add"));
  TMessageString message(QStringLiteral("M"), QStringLiteral("text"), &form);
  // The element type is spelled out because the three pointers are of different classes and no
  // common type would be deduced.
  for (QObject *component : std::initializer_list<QObject *>{edit, action, item}) {
    ASSERT_TRUE(ui::SetHint(component, QStringLiteral("Saves the record")));
    EXPECT_EQ(ui::GetHint(component), QStringLiteral("Saves the record"));
  }
  // Where the hint ends up: in the tool tip of a widget, and in Hint() of a TAction.
  EXPECT_EQ(edit->toolTip(), QStringLiteral("Saves the record"));
  EXPECT_EQ(action->Hint(), QStringLiteral("Saves the record"));
  // The message has a caption, as the test above shows, but no hint.
  EXPECT_EQ(ui::GetHint(&message), std::nullopt);
  EXPECT_FALSE(ui::SetHint(&message, QStringLiteral("x")));
}

TEST(ComponentAccess, ItemsOfCombosListsAndRadioGroupsKeepTheirData)
{
  QComboBox combo;
  // Each item carries a number besides its text. Replacing the texts must leave these numbers
  // where they are.
  combo.addItem(QStringLiteral("Minutes"), 1);
  combo.addItem(QStringLiteral("Hours"), 2);
  combo.addItem(QStringLiteral("Days"), 3);
  combo.setCurrentIndex(1);
  EXPECT_EQ(ui::GetItems(&combo), (QStringList{"Minutes", "Hours", "Days"}));
  // Two texts for three items: the third item goes, while item 1 keeps its data 2 and stays the
  // current one. Clearing and refilling the combo would lose both.
  ASSERT_TRUE(ui::SetItems(&combo, {QStringLiteral("Minuten"), QStringLiteral("Stunden")}));
  EXPECT_EQ(ui::GetItems(&combo), (QStringList{"Minuten", "Stunden"}));
  EXPECT_EQ(combo.itemData(1).toInt(), 2);
  EXPECT_EQ(combo.currentIndex(), 1);
  // The opposite case, from two items to four: the missing ones are added.
  ASSERT_TRUE(ui::SetItems(
      &combo, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}));
  EXPECT_EQ(combo.count(), 4);

  QListWidget list;
  list.addItems({QStringLiteral("one"), QStringLiteral("two")});
  // A list item's data is held under Qt::UserRole; it must survive the renaming and the loss of
  // the second item.
  list.item(0)->setData(Qt::UserRole, 7);
  EXPECT_EQ(ui::GetItems(&list), (QStringList{"one", "two"}));
  ASSERT_TRUE(ui::SetItems(&list, {QStringLiteral("eins")}));
  EXPECT_EQ(ui::GetItems(&list), QStringList{"eins"});
  EXPECT_EQ(list.item(0)->data(Qt::UserRole).toInt(), 7);

  TRadioGroup group;
  group.SetItems({QStringLiteral("Day(s)"), QStringLiteral("Week(s)")});
  group.SetItemIndex(1);
  // As many texts as before, so the chosen index 1 still names an item and is kept.
  ASSERT_TRUE(ui::SetItems(&group, {QStringLiteral("Tag(e)"), QStringLiteral("Woche(n)")}));
  EXPECT_EQ(ui::GetItems(&group), (QStringList{"Tag(e)", "Woche(n)"}));
  EXPECT_EQ(group.ItemIndex(), 1);

  QLineEdit edit;
  // std::nullopt means that the control has no items at all, which differs from an empty list. For
  // the same reason even an empty list is refused on writing.
  EXPECT_EQ(ui::GetItems(&edit), std::nullopt);
  EXPECT_FALSE(ui::SetItems(&edit, {}));
}

TEST(ComponentAccess, LinesOfMemos)
{
  QPlainTextEdit memo;
  // An empty memo gives no lines, not one empty line as splitting an empty string at its line
  // breaks would.
  EXPECT_EQ(ui::GetLines(&memo), QStringList());
  ASSERT_TRUE(ui::SetLines(&memo, {QStringLiteral("first"), QStringLiteral("second")}));
  // The lines are joined by a single line feed, with none after the last.
  EXPECT_EQ(memo.toPlainText(), QStringLiteral("first\nsecond"));
  EXPECT_EQ(ui::GetLines(&memo), (QStringList{"first", "second"}));
  QLabel label;
  EXPECT_EQ(ui::GetLines(&label), std::nullopt);
}

TEST(ComponentAccess, ColumnCaptionsOfTreesAndTables)
{
  QTreeWidget tree;
  tree.setHeaderLabels({QStringLiteral("Country Code"), QStringLiteral("Country Name")});
  // No rows are needed: the captions belong to the header, not to the data.
  QTableWidget table(0, 2);
  table.setHorizontalHeaderLabels({QStringLiteral("Code"), QStringLiteral("Description")});
  for (QObject *view : std::initializer_list<QObject *>{&tree, &table}) {
    EXPECT_EQ(ui::ColumnCount(view), 2);
    ASSERT_TRUE(ui::SetColumnCaption(view, 1, QStringLiteral("Name")));
    EXPECT_EQ(ui::GetColumnCaption(view, 1), QStringLiteral("Name"));
    // With two columns the valid indexes are 0 and 1, so 2 is the first one past the end. The next
    // line tries the other side, -1.
    EXPECT_EQ(ui::GetColumnCaption(view, 2), std::nullopt);
    EXPECT_FALSE(ui::SetColumnCaption(view, -1, QStringLiteral("x")));
  }
  // Writing column 1 left column 0 as it was.
  EXPECT_EQ(tree.headerItem()->text(0), QStringLiteral("Country Code"));
  QListWidget list;
  EXPECT_EQ(ui::ColumnCount(&list), std::nullopt);
}

TEST(ComponentAccess, StatusBarSimpleTextStaysWhenStatusTipsPass)
{
  TStatusBar bar;
  ASSERT_TRUE(ui::SetSimpleText(&bar, QStringLiteral("Last Modified 1/2/2024 by Ann")));
  // A passing message is shown and cleared again, as Qt does while the mouse moves over menu
  // items. The simple text has to be held apart from it, or clearMessage would wipe it out.
  bar.showMessage(QStringLiteral("a menu's status tip"));
  bar.clearMessage();
  EXPECT_EQ(ui::GetSimpleText(&bar), QStringLiteral("Last Modified 1/2/2024 by Ann"));
  QLabel label;
  EXPECT_FALSE(ui::SetSimpleText(&label, QStringLiteral("x")));
}

TEST(RadioGroup, ItemIndexAndClick)
{
  TRadioGroup group(QStringLiteral("Period"));
  // The spy counts from here on, so it must exist before the first change of index.
  QSignalSpy clicks(&group, &TRadioGroup::Click);
  EXPECT_EQ(group.ItemIndex(), -1);
  group.SetItems({QStringLiteral("Minutes"), QStringLiteral("Hours"), QStringLiteral("Days")});
  // Two columns for three items change only the arrangement; index 2 still means the third item.
  group.SetColumns(2);
  group.SetItemIndex(2);
  EXPECT_EQ(group.ItemIndex(), 2);
  // Choosing by program emits Click too. The count of one also shows that neither SetItems nor
  // SetColumns emitted it.
  EXPECT_EQ(clicks.count(), 1);
  group.SetItemIndex(-1);
  EXPECT_EQ(group.ItemIndex(), -1);
  // Fewer items: the chosen one is gone.
  group.SetItemIndex(2);
  // Index 2 has no item among one, so the choice falls back to -1 instead of moving to the item
  // left.
  group.SetItems({QStringLiteral("Minutes")});
  EXPECT_EQ(group.ItemIndex(), -1);
}

} // namespace
