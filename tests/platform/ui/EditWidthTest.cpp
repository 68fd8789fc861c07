#include "platform/ui/EditWidth.h"
#include "platform/ui/TextLimit.h"

#include <QFont>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

// How many characters of its font's average width the edit shows at its least width.
int shownAtLeast(const QLineEdit &edit)
{
  return edit.minimumWidth() / edit.fontMetrics().averageCharWidth();
}

QFont sized(const QString &family, qreal points)
{
  QFont font(family);
  font.setPointSizeF(points);
  return font;
}

// An edit sized in characters shows them in any font it gets afterwards, larger or smaller, of
// another family or of the same: its least width follows its font.
TEST(EditWidth, AnEditShowsItsCharactersInEveryFontItGets)
{
  QLineEdit edit;
  ui::ShowCharacters(&edit, 20);
  EXPECT_GE(shownAtLeast(edit), 20);
  for (const QFont &font :
       {sized(QStringLiteral("Monospace"), 14), sized(QStringLiteral("Serif"), 6),
        sized(QStringLiteral("Sans Serif"), 30), sized(QStringLiteral("Sans Serif"), 9)}) {
    SCOPED_TRACE(font.toString().toStdString());
    edit.setFont(font);
    EXPECT_GE(shownAtLeast(edit), 20);
    EXPECT_LE(edit.minimumWidth(), ui::WidthShowing(&edit, 20)) << "no wider than needed";
  }
}

TEST(EditWidth, AWiderMinimumOfTheEditsOwnAndALargerCountAreKept)
{
  QLineEdit edit;
  edit.setMinimumWidth(2000);
  ui::ShowCharacters(&edit, 20);
  EXPECT_EQ(edit.minimumWidth(), 2000);

  QLineEdit other;
  ui::ShowCharacters(&other, 30);
  ui::ShowCharacters(&other, 10);
  EXPECT_EQ(other.minimumWidth(), ui::WidthShowing(&other, 30));
  other.setFont(sized(QStringLiteral("Sans Serif"), 20));
  EXPECT_EQ(other.minimumWidth(), ui::WidthShowing(&other, 30));
}

// A line edit limited to a long text (a hundred characters or bytes) shows twenty of them as soon
// as its width is known; a short one, and the editor of a cell (as wide as its cell), keep the width
// their layout gives them.
TEST(EditWidth, AnEditOfALongTextShowsTwentyCharactersOfIt)
{
  QLineEdit longText, shortText, cell, column;
  LimitText(&longText, {TTextLimit::LongText, TLengthUnit::Utf8Bytes});
  LimitText(&shortText, {TTextLimit::LongText - 1, TLengthUnit::Characters});
  LimitCellText(&cell, {240, TLengthUnit::Characters});
  EXPECT_EQ(longText.minimumWidth(), ui::WidthShowing(&longText, TTextLimit::LongTextShown));
  EXPECT_EQ(shortText.minimumWidth(), 0);
  EXPECT_EQ(cell.minimumWidth(), 0);
  cell.setGeometry(0, 0, 40, 20);
  EXPECT_EQ(cell.width(), 40) << "placed on a narrow cell";
  TTextLimit *limit = LimitToColumn(&column, QStringLiteral("LOCATION"), QStringLiteral("ADDRESS"));
  EXPECT_EQ(column.minimumWidth(), 0) << "the column's width is not known yet";
  limit->SetWidth({240, TLengthUnit::Characters});
  EXPECT_EQ(column.minimumWidth(), ui::WidthShowing(&column, TTextLimit::LongTextShown));
}

} // namespace
