/*
 * Drives a grid whose four columns are edited through mask, numeric, combo and check cells. Each
 * cell hands out a link, the link owns the live editor, and the grid loads and stores values
 * through two handlers backed by a map. Some tests talk to a link directly to see how it converts
 * values, while others show the window and send keys to the editor that has the focus. The latter
 * need Show to succeed first, since they check where the focus goes.
 */
#include "components/GridCells.h"
#include "foundation/StdContainers.h"
#include "platform/rtl/Exception.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ui/Pasting.h"

#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <map>

namespace {

const QStringList levels{QStringLiteral("Low"), QStringLiteral("Medium"), QStringLiteral("High")};

// A grid of a text, a number, a list and a check column over two data rows, its values kept in
// Values, and a line edit after it.
class GridCellsTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    auto *layout = new QVBoxLayout(&Window);
    layout->addWidget(Grid);
    layout->addWidget(After);
    Window.resize(600, 300);
    // Whatever columns the grid starts with go first, so the four added below get the indexes 0 to
    // 3 that the keys of Values use.
    Grid->Columns()->Clear();
    Mask->SetDataType(edString);
    Numeric->SetDataType(edDouble);
    Combo->SetItems(levels);
    Combo->SetDataType(edInteger);
    TSelvarCell *cells[] = {Mask, Numeric, Combo, Check};
    for (TSelvarCell *cell : cells) {
      TSelvarColumn *column = Grid->Columns()->Add();
      column->SetWidth(120);
      column->SetDefaultCell(cell);
    }
    // Column 0 holds data here, so it must not be a fixed one. With three rows and row 0 as the
    // header, rows 1 and 2 are left for values.
    Grid->SetFixedCols(0);
    Grid->SetRowLimit(3);
    Grid->SetOptions(Grid->Options() | goEditing | goTabs);
    Values[{0, 1}] = QStringLiteral("ab");
    Values[{1, 1}] = 2.5;
    Values[{2, 1}] = 0;
    Values[{3, 1}] = true;
    Grid->OnGetEditData = [this](QObject *, int col, int row, QVariant &data) {
      // A cell without an entry leaves data as the grid passed it in. Row 2 relies on this, as
      // SetUp fills row 1 alone.
      auto it = Values.find({col, row});
      if (it != Values.end())
        data = it->second;
    };
    Grid->OnSetEditData = [this](QObject *, int col, int row, const QVariant &value) {
      Values[{col, row}] = value;
    };
  }
  // Returns false when the window does not become active or the grid does not get the focus;
  // callers assert on it, because the editors' focus checks mean nothing otherwise.
  bool Show()
  {
    if (!testsupport::showActive(&Window))
      return false;
    Grid->setFocus();
    return Grid->hasFocus();
  }
  QWidget *EditorOf(TSelvarCell *cell) { return cell->GetLink()->Editor(); }

  // Must stay ahead of the pointers below: their initializers pass its address as the parent, and
  // as the parent it deletes them.
  QWidget Window;
  TSelvarGrid *Grid = new TSelvarGrid(&Window);
  QLineEdit *After = new QLineEdit(&Window);
  TMaskCell *Mask = new TMaskCell(&Window);
  TNumericCell *Numeric = new TNumericCell(&Window);
  TComboCell *Combo = new TComboCell(&Window);
  TCheckCell *Check = new TCheckCell(&Window);
  // Keyed by column, then row, as in Values[{2, 1}] for the combo cell of the first data row.
  std::map<std::pair<int, int>, QVariant> Values;
};

TEST_F(GridCellsTest, LinksAreMadeWithGridOrAlways)
{
  // These cells stand alone, without a grid. The mask and numeric cells have no link then, while
  // the combo and check cells have theirs from the start.
  TMaskCell mask;
  mask.SetEditMask(QStringLiteral("9aa"));
  mask.SetDataType(edInteger);
  EXPECT_EQ(mask.GetLink(), nullptr);
  TNumericCell numeric;
  EXPECT_EQ(numeric.GetLink(), nullptr);
  TComboCell combo;
  EXPECT_NE(combo.GetLink(), nullptr);
  TCheckCell check;
  EXPECT_NE(check.GetLink(), nullptr);

  // Settings made before the link reach it; afterwards they are the live editor's.
  Mask->SetEditMask(QStringLiteral("9aa"));
  auto *link = static_cast<TMaskLink *>(Mask->GetLink());
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->GetDataType(), edString);
  // The cell's mask is translated to Qt's notation: the optional digit 9 becomes 0, the optional
  // alphanumeric a becomes n, and ";_" names the blank character.
  EXPECT_EQ(link->MaskEditor()->inputMask(), QStringLiteral("0nn;_"));
  Mask->SetDataType(edInteger);
  EXPECT_EQ(link->GetDataType(), edInteger);
  EXPECT_EQ(Mask->GetLink(), link);
  // The mask has three places, so of "5abc" the c finds no room. The value comes back as the
  // string "5ab" even though the data type is edInteger by now.
  QTest::keyClicks(link->Editor(), QStringLiteral("5abc"));
  QVariant value;
  link->GetValue(value);
  EXPECT_EQ(value, QVariant(QStringLiteral("5ab")));
}

// The grid's key handler filters typed characters: Enter, Tab, Backspace and the shortcuts never
// reach it, and Enter still opens the cell's editor though the handler drops every key it sees.
TEST_F(GridCellsTest, TheGridsKeyHandlerSeesTypedCharactersOnly)
{
  ASSERT_TRUE(Show());
  QString seen;
  Grid->OnKeyPress = [&](QObject *, QChar &key) {
    seen += key;
    key = QChar();
  };
  for (const QChar key : {QChar(u'\r'), QChar(u'\t'), QChar(u'\b'), QChar(u'\x03'), QChar(u'7')}) {
    // KeyPress may change the character it is given, so it gets a copy; the loop's own variable is
    // const.
    QChar pressed = key;
    Grid->KeyPress(pressed);
  }
  EXPECT_EQ(seen, QStringLiteral("7"));
  EXPECT_TRUE(Grid->EditorMode()) << "Enter opened the editor";
}

// A cell editor hands each typed character to the grid's key handler; a paste is held to it too:
// a text holding a character it drops is refused whole.
TEST_F(GridCellsTest, APasteIntoACellEditorIsHeldToTheGridsKeys)
{
  Grid->OnKeyPress = [](QObject *, QChar &key) {
    if (!key.isDigit())
      key = QChar();
  };
  // The casts give the list one element type; Mask and Numeric are pointers to different classes.
  for (TSelvarCell *cell : {static_cast<TSelvarCell *>(Mask), static_cast<TSelvarCell *>(Numeric)}) {
    auto *editor = qobject_cast<QLineEdit *>(EditorOf(cell));
    ASSERT_NE(editor, nullptr);
    SCOPED_TRACE(editor->metaObject()->className());
    editor->setText(QStringLiteral("12"));
    // Both texts hold a digit the handler would let through. Were just the bad character dropped,
    // the edit would read "3" instead of keeping "12".
    for (const char *pasted : {"3a", "-3"}) {
      editor->selectAll();
      testsupport::PasteInto(editor, QString::fromLatin1(pasted), testsupport::TPasteWay::ContextMenu);
      EXPECT_EQ(editor->text(), QStringLiteral("12")) << pasted;
    }
    // With everything selected an accepted paste replaces "12"; without it the result would be a
    // mix of both texts.
    editor->selectAll();
    testsupport::PasteInto(editor, QStringLiteral("34"), testsupport::TPasteWay::ContextMenu);
    EXPECT_EQ(editor->text(), QStringLiteral("34"));
  }
}

TEST_F(GridCellsTest, ComboHandsBackIndexOrText)
{
  auto *link = static_cast<TComboLink *>(Combo->GetLink());
  QVariant value;
  link->SetValue(2);
  link->GetValue(value);
  EXPECT_EQ(value, QVariant(2));
  // The three levels have the indexes 0 to 2, so 3 is the first one refused.
  EXPECT_THROW(link->SetValue(3), EListError);

  Combo->SetDataType(edDouble); // anything but edInteger is edString
  EXPECT_EQ(Combo->GetDataType(), edString);
  link->SetValue(QStringLiteral("Medium"));
  link->GetValue(value);
  EXPECT_EQ(value, QVariant(QStringLiteral("Medium")));
  // Items are matched by exact case: "medium" finds nothing, the index drops to -1, and an empty
  // string is handed back, not the earlier "Medium".
  link->SetValue(QStringLiteral("medium"));
  EXPECT_EQ(link->ComboEditor()->currentIndex(), -1);
  link->GetValue(value);
  EXPECT_EQ(value, QVariant(QString()));

  Combo->SetItems({QStringLiteral("A"), QStringLiteral("B")});
  EXPECT_EQ(link->ComboEditor()->count(), 2);
  EXPECT_EQ(Combo->GetItems(), (QStringList{"A", "B"}));
  Combo->SetDropDownCount(3);
  EXPECT_EQ(link->ComboEditor()->maxVisibleItems(), 3);
}

TEST_F(GridCellsTest, NumericHandsBackFloatingPoint)
{
  Numeric->SetDecimals(3);
  Numeric->SetDataType(edString); // ignored
  auto *link = static_cast<TNumericLink *>(Numeric->GetLink());
  EXPECT_EQ(link->GetDataType(), edDouble);
  EXPECT_EQ(link->NumericEditor()->DecimalDigits(), 3);
  Numeric->SetDecimals(1);
  EXPECT_EQ(link->NumericEditor()->DecimalDigits(), 1);
  EXPECT_EQ(Numeric->MaxLength(), 0);
  Numeric->SetMaxLength(6);
  EXPECT_EQ(Numeric->MaxLength(), 6);
  EXPECT_EQ(link->NumericEditor()->Precision(), 6) << "the length counts the digits before the separator";
  Numeric->SetDecimals(9);
  link->SetValue(1.123456789);
  EXPECT_EQ(link->NumericEditor()->text(), QStringLiteral("1.123456789")) << "a value shown is never cut";
  Numeric->SetDecimals(1);

  link->SetValue(QVariant());
  // A null value is shown as zero, with the one decimal set just before.
  EXPECT_EQ(link->NumericEditor()->text(), QStringLiteral("0.0"));
  for (const TEditDataType type : {edInteger, edCurrency}) {
    Numeric->SetDataType(type);
    link->SetValue(7);
    QVariant value;
    link->GetValue(value);
    // The integer 7 comes back as a double under both data types, so owners of the value must not
    // expect the type they asked for.
    EXPECT_EQ(value.metaType(), QMetaType::fromType<double>());
    EXPECT_EQ(value.toDouble(), 7.0);
  }
  // TCurrencyValue counts ten-thousandths: 125000 / 10000 = 12.5.
  link->SetValue(QVariant::fromValue(TCurrencyValue{125000}));
  EXPECT_EQ(link->NumericEditor()->text(), QStringLiteral("12.5"));
  EXPECT_THROW(link->SetValue(QStringLiteral("abc")), EConvertError);
}

TEST_F(GridCellsTest, CheckTakesOnlyBooleans)
{
  Check->SetDataType(edString);
  EXPECT_EQ(Check->GetDataType(), edBoolean);
  auto *link = static_cast<TCheckLink *>(Check->GetLink());
  link->SetValue(QStringLiteral("True"));
  EXPECT_TRUE(link->CheckEditor()->isChecked());
  link->SetValue(0);
  EXPECT_FALSE(link->CheckEditor()->isChecked());
  try {
    link->SetValue(QStringLiteral("maybe"));
    FAIL() << "no error";
  } catch (const Exception &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Value sent to TCheckLink could not be converted to a Boolean"));
  }
}

// Tab in every editor goes to the next cell, past the last one to the next row; with
// goAlwaysShowEditor the editor follows.
TEST_F(GridCellsTest, TabInEveryEditorMovesToNextCell)
{
  ASSERT_TRUE(Show());
  TSelvarCell *cells[] = {Mask, Numeric, Combo, Check};
  for (const bool always : {false, true}) {
    // The option stays set for the rest of the test, so the Shift+Tab check at the end also runs
    // with the editor following.
    if (always)
      Grid->SetOptions(Grid->Options() | goAlwaysShowEditor);
    for (int col = 0; col < 4; ++col) {
      SCOPED_TRACE(testing::Message() << col << (always ? " always" : ""));
      // The Tab of the round before moved the current cell, so row and column are set anew.
      Grid->SetRow(1);
      Grid->SetCol(col);
      Grid->SetEditorMode(true);
      QWidget *editor = EditorOf(cells[col]);
      ASSERT_TRUE(editor->hasFocus());
      QTest::keyClick(editor, Qt::Key_Tab);
      // From column 3 the next is (3 + 1) % 4 = 0, and the row goes from 1 to 2; from the other
      // columns the row stays 1.
      EXPECT_EQ(Grid->Col(), (col + 1) % 4);
      EXPECT_EQ(Grid->Row(), col < 3 ? 1 : 2);
      if (always)
        EXPECT_TRUE(EditorOf(cells[(col + 1) % 4])->hasFocus());
      else
        EXPECT_TRUE(Grid->hasFocus());
    }
  }
  // Shift+Tab goes back.
  QTest::keyClick(EditorOf(Mask), Qt::Key_Tab, Qt::ShiftModifier);
  // The last round ended in cell (0, 2) with the mask editor open, so one step back is the last
  // column of row 1.
  EXPECT_EQ(Grid->Col(), 3);
  EXPECT_EQ(Grid->Row(), 1);
}

TEST_F(GridCellsTest, UpAndDownChangeComboItemButMoveOtherEditors)
{
  ASSERT_TRUE(Show());
  Grid->SetCol(2);
  Grid->SetRow(1);
  Grid->SetEditorMode(true);
  auto *combo = static_cast<TComboLink *>(Combo->GetLink())->ComboEditor();
  ASSERT_TRUE(combo->hasFocus());
  // The stored value 0 selects the first item, "Low"; Down then makes it 1 while the grid's row
  // stays.
  EXPECT_EQ(combo->currentIndex(), 0);
  QTest::keyClick(combo, Qt::Key_Down);
  EXPECT_EQ(combo->currentIndex(), 1);
  EXPECT_EQ(Grid->Row(), 1);
  // make_pair stands in for braces because the macro would split its arguments at a comma inside
  // them.
  EXPECT_EQ(Values[std::make_pair(2, 1)], QVariant(1)) << "the changed item goes to the owner";

  Grid->SetCol(0);
  Grid->SetEditorMode(true);
  QWidget *mask = EditorOf(Mask);
  ASSERT_TRUE(mask->hasFocus());
  QTest::keyClick(mask, Qt::Key_Down);
  EXPECT_EQ(Grid->Row(), 2);
}

TEST_F(GridCellsTest, HidingEditorReturnsFocusToGrid)
{
  ASSERT_TRUE(Show());
  Grid->SetCol(1);
  Grid->SetRow(1);
  Grid->SetEditorMode(true);
  QWidget *numeric = EditorOf(Numeric);
  ASSERT_TRUE(numeric->hasFocus());
  Grid->SetEditorMode(false);
  EXPECT_FALSE(numeric->isVisible());
  EXPECT_TRUE(Grid->hasFocus());

  // An editor that had lost the focus does not take it back from where the person went.
  Grid->SetEditorMode(true);
  ASSERT_TRUE(numeric->hasFocus());
  After->setFocus();
  // Hide is called on the link itself, with the focus already in After, so it has to notice that
  // its editor no longer holds it.
  Numeric->GetLink()->Hide();
  EXPECT_FALSE(numeric->isVisible());
  EXPECT_TRUE(After->hasFocus());
}

TEST_F(GridCellsTest, PaintingUnreadableValuesDoesNotRaise)
{
  Values[{2, 2}] = 9;                       // no such item
  Values[{3, 2}] = QStringLiteral("maybe"); // no Boolean
  ASSERT_TRUE(Show());
  // Grabbing paints at once, so the two bad values are drawn during this call, not at some later
  // repaint.
  const QImage image = Grid->viewport()->grab().toImage();
  EXPECT_FALSE(image.isNull());
}

} // namespace
