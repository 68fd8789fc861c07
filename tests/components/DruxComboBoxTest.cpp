/*
 * Checks a combo box that completes typed text from its items, along with a helper that sorts a
 * box. Keys sent to the combo extend a matched prefix; the look-up selects an item starting with
 * it and highlights the rest, so the start of the highlight marks how much was typed. Backspace,
 * Esc and Enter then act on that state. The fixture offers three sorted items with none selected,
 * while the later tests build their own boxes.
 */
#include "components/DruxComboBox.h"
#include "tests/support/TestSupport.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class DruxComboBoxTest : public testing::Test {
protected:
  DruxComboBoxTest()
  {
    combo.addItems({"Apple", "Banana", "Cherry"});
    // QComboBox selects the first item added to an empty box, so this is needed to start with no
    // selection.
    combo.SetItemIndex(-1);
  }

  // Keys go to the combo itself, not to its line edit, and have to be Latin-1 characters.
  void type(const QString &keys)
  {
    for (QChar c : keys)
      QTest::keyClick(&combo, c.toLatin1());
  }
  QString highlighted() { return combo.lineEdit()->selectedText(); }

  TDruxComboBox combo;
};

TEST_F(DruxComboBoxTest, StartsAsAnEditableDropDownWithEightLines)
{
  EXPECT_TRUE(combo.isEditable());
  EXPECT_EQ(combo.DropDownCount(), 8);
  EXPECT_FALSE(combo.AutoSizeDropDown());
}

// A failed look-up changes neither text nor highlight and emits no Change, so the count stays at 1
// after the second key.
TEST_F(DruxComboBoxTest, TypingCompletesFromTheItems)
{
  QSignalSpy changes(&combo, &TDruxComboBox::Change);
  type("b");
  EXPECT_EQ(combo.ItemIndex(), 1);
  EXPECT_EQ(combo.currentText(), "Banana");
  EXPECT_EQ(highlighted(), "anana");
  EXPECT_EQ(combo.lineEdit()->selectionStart(), 1);
  EXPECT_EQ(changes.count(), 1);

  // "bc" matches nothing: Banana stays with the highlight it had.
  type("c");
  EXPECT_EQ(combo.ItemIndex(), 1);
  EXPECT_EQ(combo.currentText(), "Banana");
  EXPECT_EQ(highlighted(), "anana");
  EXPECT_EQ(changes.count(), 1);

  // Letter case of what is typed does not matter.
  combo.SetItemIndex(-1);
  type("CH");
  EXPECT_EQ(combo.currentText(), "Cherry");
  EXPECT_EQ(highlighted(), "erry");
}

TEST_F(DruxComboBoxTest, KeysOfTheFocusedComboReachTheLookUp)
{
  if (!testsupport::showActive(&combo))
    GTEST_SKIP() << "the window manager did not activate the window";
  combo.setFocus();
  // The key goes to whichever widget really holds the focus, as it would from a keyboard.
  QWidget *focused = QApplication::focusWidget();
  ASSERT_NE(focused, nullptr);
  QTest::keyClick(focused, 'c');
  EXPECT_EQ(combo.currentText(), "Cherry");
  EXPECT_EQ(highlighted(), "herry");
}

// Three matched letters become two, so Ba stays and nana is highlighted; a plain edit would delete
// the highlighted ana instead.
TEST_F(DruxComboBoxTest, BackspaceShortensTheMatchedPrefix)
{
  type("ban");
  ASSERT_EQ(highlighted(), "ana");
  QTest::keyClick(&combo, Qt::Key_Backspace);
  EXPECT_EQ(combo.ItemIndex(), 1);
  EXPECT_EQ(combo.currentText(), "Banana");
  EXPECT_EQ(highlighted(), "nana");
}

// When the typed prefix covers the whole item, no rest is left to highlight, so the full text is
// selected.
TEST_F(DruxComboBoxTest, TypingAWholeItemSelectsAllOfIt)
{
  type("apple");
  EXPECT_EQ(combo.ItemIndex(), 0);
  EXPECT_EQ(highlighted(), "Apple");
}

TEST_F(DruxComboBoxTest, ATextMatchingNothingEmptiesTheEditWhenNoItemWasSelected)
{
  combo.setEditText("");
  type("z");
  EXPECT_EQ(combo.ItemIndex(), -1);
  EXPECT_EQ(combo.currentText(), "");

  combo.clear();
  type("a");
  EXPECT_EQ(combo.ItemIndex(), -1);
  EXPECT_EQ(combo.FindItem("A"), -1);
}

TEST_F(DruxComboBoxTest, DeleteDoesNothing)
{
  type("b");
  QTest::keyClick(&combo, Qt::Key_Delete);
  EXPECT_EQ(combo.currentText(), "Banana");
  EXPECT_EQ(highlighted(), "anana");
}

// showPopup saves the index, here 2, and the saved value outlasts hidePopup, so Esc can return to
// it after later typing.
TEST_F(DruxComboBoxTest, EscapeRestoresTheItemSavedAtDropDown)
{
  combo.SetItemIndex(2);
  combo.showPopup();
  combo.hidePopup();
  // With the whole text selected, the next key starts a new prefix instead of extending the old
  // one.
  combo.lineEdit()->selectAll();
  type("a");
  ASSERT_EQ(combo.ItemIndex(), 0);
  QSignalSpy changes(&combo, &TDruxComboBox::Change);
  QTest::keyClick(&combo, Qt::Key_Escape);
  EXPECT_EQ(combo.ItemIndex(), 2);
  EXPECT_EQ(combo.currentText(), "Cherry");
  EXPECT_EQ(changes.count(), 1);

  // Esc in the open list does the same and closes it.
  combo.showPopup();
  type("b");
  // Makes sure the index differs from the saved 2 before Esc goes to the list.
  combo.SetItemIndex(1);
  QTest::keyClick(combo.view(), Qt::Key_Escape);
  EXPECT_EQ(combo.ItemIndex(), 2);
  EXPECT_FALSE(combo.view()->isVisible());
}

TEST_F(DruxComboBoxTest, EnterClosesTheListWithoutLookUp)
{
  type("c");
  combo.showPopup();
  QTest::keyClick(&combo, Qt::Key_Return);
  EXPECT_FALSE(combo.view()->isVisible());
  EXPECT_EQ(combo.currentText(), "Cherry");
}

// Moving the mouse over the line edit sets the hint, so the event is sent there directly.
TEST_F(DruxComboBoxTest, HintShowsTheSelectedItem)
{
  combo.SetItemIndex(1);
  QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(combo.lineEdit(), &move);
  EXPECT_EQ(combo.toolTip(), "Banana");
}

// Where several items share a prefix the lowest index wins: four items start with ab and the
// result is 0. The searches 0 and d fall before the first item and after the last.
TEST(DruxComboBox, FindItemFindsTheFirstOfEqualPrefixes)
{
  TDruxComboBox combo;
  const QStringList items = {"ab", "abc", "abd", "abe", "b", "ba", "bab", "c"};
  combo.addItems(items);
  struct Case {
    QString search;
    int found;
  };
  for (const Case &c : std::vector<Case>{{"A", 0},
                                         {"ab", 0},
                                         {"ABC", 1},
                                         {"abd", 2},
                                         {"abe", 3},
                                         {"abf", -1},
                                         {"B", 4},
                                         {"ba", 5},
                                         {"bab", 6},
                                         {"c", 7},
                                         {"cc", -1},
                                         {"0", -1},
                                         {"d", -1},
                                         {"abcd", -1}}) {
    SCOPED_TRACE(c.search.toStdString());
    EXPECT_EQ(combo.FindItem(c.search), c.found);
  }
  // The same with an odd number of equal prefixes around the middle.
  TDruxComboBox many;
  // All seven match X, so a search that halves the list meets x4 at index 3 and still has to get
  // back to 0.
  many.addItems({"x1", "x2", "x3", "x4", "x5", "x6", "x7"});
  EXPECT_EQ(many.FindItem("X"), 0);
  EXPECT_EQ(many.FindItem("x7"), 6);
}

// Comparing with letter case would put Banana before apple. Banana is in the middle before and
// after, so index 1 still selects it.
TEST(DruxComboBox, SortItemsIgnoresLetterCaseAndKeepsData)
{
  QComboBox combo;
  combo.addItem("cherry", 3);
  combo.addItem("Banana", 2);
  combo.addItem("apple", 1);
  combo.setCurrentIndex(1);
  druxCombo::SortItems(&combo);
  ASSERT_EQ(combo.count(), 3);
  EXPECT_EQ(combo.itemText(0), "apple");
  EXPECT_EQ(combo.itemText(1), "Banana");
  EXPECT_EQ(combo.itemText(2), "cherry");
  EXPECT_EQ(combo.itemData(0).toInt(), 1);
  EXPECT_EQ(combo.itemData(2).toInt(), 3);
  EXPECT_EQ(combo.currentIndex(), 1);
}

TEST(DruxComboBox, AutoSizedDropDownStaysWithinTheScreen)
{
  TDruxComboBox combo;
  combo.SetAutoSizeDropDown(true);
  combo.resize(120, combo.sizeHint().height());
  combo.addItems({"a", "b"});
  combo.showPopup();
  EXPECT_EQ(combo.DroppedWidth(), 120) << "short items: as wide as the combo";
  combo.hidePopup();

  combo.addItem(QString(600, QChar(u'W')));
  combo.showPopup();
  // The cap is 80 percent of the screen width with the fraction dropped, for example 1536 of 1920;
  // the 600 wide letters are there to exceed it.
  const int limit = static_cast<int>(0.8 * combo.screen()->geometry().width());
  EXPECT_EQ(combo.DroppedWidth(), limit);
  EXPECT_LE(combo.view()->window()->width(), limit);
  combo.hidePopup();

  // With automatic sizing off, DroppedWidth goes back to 0 instead of keeping the last measured
  // width.
  combo.SetAutoSizeDropDown(false);
  combo.showPopup();
  EXPECT_EQ(combo.DroppedWidth(), 0);
  combo.hidePopup();
}

} // namespace
