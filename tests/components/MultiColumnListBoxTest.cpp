/*
 * Tests a list box whose rows are tab-separated strings shown as fields under header sections.
 * Items go in as whole strings and are read back field by field through GetCell, which shows the
 * row order after sorting. Pictures, sort columns and section widths are set on the box, and the
 * inner list and header are looked at where the effect shows there. Sections have to exist before
 * a column can be sorted by or read.
 */
#include "components/MultiColumnListBox.h"
#include "foundation/StdContainers.h"
#include "platform/ui/Components.h"
#include "tests/support/Printers.h"

#include <QHeaderView>
#include <QPainter>
#include <gtest/gtest.h>
#include <numeric>

namespace {

// Gives the message of the exception raised, or a text that matches no expected message if nothing
// is raised. Exceptions not derived from Exception pass through.
QString messageOf(const std::function<void()> &action)
{
  try {
    action();
  } catch (const Exception &e) {
    return e.Message();
  }
  return QStringLiteral("(no error)");
}

// Pictures are told apart by their width, so tests choose a size that names the row.
QPixmap picture(int size)
{
  QPixmap p(size, size);
  p.fill(Qt::red);
  return p;
}

struct ListBox {
  TMultiColumnListBox box;
  // Makes sections of 100 pixels captioned "Column 0", "Column 1" and so on, then shows the box so
  // that layout and painting take place.
  explicit ListBox(int sections)
  {
    for (int i = 0; i < sections; ++i)
      box.AddSection(QStringLiteral("Column %1").arg(i), 100);
    box.resize(400, 300);
    box.show();
  }
  // The fields of one column from top to bottom, which is how the tests read the order of rows.
  QStringList column(int c) const
  {
    QStringList values;
    for (int row = 0; row < box.Count(); ++row)
      values << box.GetCell(row, c);
    return values;
  }
};

} // namespace

TEST(MultiColumnListBox, CellsAreTheTabSeparatedFieldsAndBoundsAreChecked)
{
  ListBox l(3);
  // "only" has a single field, so its columns 1 and 2 read as empty; the leading tab of the third
  // item makes its first field empty.
  l.box.SetItems({QStringLiteral("a\tb\tc"), QStringLiteral("only"), QStringLiteral("\tsecond")});
  struct Case {
    int row, column;
    QString cell;
  };
  for (const Case &c : std::vector<Case>{
           {0, 0, "a"}, {0, 2, "c"}, {1, 0, "only"}, {1, 1, ""}, {1, 2, ""}, {2, 0, ""}, {2, 1, "second"}})
    EXPECT_EQ(l.box.GetCell(c.row, c.column), c.cell) << c.row << "," << c.column;
  EXPECT_EQ(messageOf([&] { l.box.GetCell(3, 0); }),
            QStringLiteral("TMultiColumnListBox: Row index out of bounds"));
  EXPECT_EQ(messageOf([&] { l.box.GetCell(-1, 0); }),
            QStringLiteral("TMultiColumnListBox: Row index out of bounds"));
  // With three sections the columns run from 0 to 2. Column 3 is refused although the row is
  // valid.
  EXPECT_EQ(messageOf([&] { l.box.GetCell(0, 3); }),
            QStringLiteral("TMultiColumnListBox: Column index out of bounds"));
  EXPECT_THROW(l.box.GetCell(0, 3), ERangeError);
  EXPECT_EQ(messageOf([&] { l.box.GetBitmap(3); }),
            QStringLiteral("TMultiColumnListBox: bitmap index out of bounds"));
  EXPECT_EQ(messageOf([&] { l.box.SetBitmap(3, picture(4)); }),
            QStringLiteral("TMultiColumnListBox: index out of bounds"));
}

TEST(MultiColumnListBox, SortingMovesPicturesWithTheirRows)
{
  ListBox l(2);
  // The row at index 2, "date", gets no picture, so the test also sees that a missing picture
  // travels with its row.
  l.box.SetItems({QStringLiteral("3\tcherry"), QStringLiteral("1\tapple"), QStringLiteral("4\tdate"),
                  QStringLiteral("2\tbanana"), QStringLiteral("5\telder")});
  // Each row's picture is as wide as the number in its first field.
  for (int row = 0; row < l.box.Count(); ++row)
    if (row != 2)
      l.box.SetBitmap(row, picture(l.box.GetCell(row, 0).toInt() * 3));

  const auto check = [&](const QStringList &fruits) {
    EXPECT_EQ(l.column(1), fruits);
    for (int row = 0; row < l.box.Count(); ++row) {
      const int number = l.box.GetCell(row, 0).toInt();
      // The width names the row: cherry with number 3 has a picture 9 pixels wide, and date with
      // number 4 has a null one of width 0.
      EXPECT_EQ(l.box.GetBitmap(row).width(), number == 4 ? 0 : number * 3) << row;
    }
  };
  l.box.SetSortColumn(1);
  check({"apple", "banana", "cherry", "date", "elder"});
  l.box.SetSortOrder(SortOrderDescending);
  check({"elder", "date", "cherry", "banana", "apple"});
  // An own comparison: by the length of the text, then alphabetically.
  l.box.OnSortCompare = [](int, TSortOrder, const QString &a, const QString &b) {
    // Ignores the order passed in, which is still descending here. The rows come out shortest
    // first all the same, so a comparison handler has to deal with the order itself: "date"
    // against "apple" gives 4 - 5 = -1 and comes first.
    return a.size() != b.size() ? int(a.size() - b.size()) : QString::compare(a, b);
  };
  // The column is 1 already; setting it again sorts anew, now with the handler.
  l.box.SetSortColumn(1);
  check({"date", "apple", "elder", "banana", "cherry"});
  // Removing a picture.
  l.box.SetBitmap(0, QPixmap());
  EXPECT_TRUE(l.box.GetBitmap(0).isNull());
}

TEST(MultiColumnListBox, TiesAreOrderedByTheLastSortColumn)
{
  ListBox l(3);
  QStringList rows;
  for (const char *r : {"b\t3\tx", "a\t2\tx", "b\t1\tx", "a\t9\tx", "c\t5\tx", "a\t1\tx", "b\t2\tx"})
    rows << QString::fromLatin1(r);
  l.box.SetItems(rows);
  l.box.SetSortColumn(0);
  // Setting the second key sorts again at once: the rows with "a" hold 2, 9 and 1 and come out as
  // 1, 2, 9.
  l.box.SetLastSortColumn(1);
  EXPECT_EQ(l.column(0), QStringList({"a", "a", "a", "b", "b", "b", "c"}));
  EXPECT_EQ(l.column(1), QStringList({"1", "2", "9", "1", "2", "3", "5"}));
  // Set the other way round, and sorted again on a change of order.
  ListBox m(3);
  m.box.SetItems(rows);
  m.box.SetLastSortColumn(1);
  m.box.SetSortColumn(0);
  // The order applies to both keys, so within "b" the second column runs 3, 2, 1.
  m.box.SetSortOrder(SortOrderDescending);
  EXPECT_EQ(m.column(0), QStringList({"c", "b", "b", "b", "a", "a", "a"}));
  EXPECT_EQ(m.column(1), QStringList({"5", "3", "2", "1", "9", "2", "1"}));
}

TEST(MultiColumnListBox, SortColumnsOutsideTheSectionsAreRefused)
{
  ListBox l(2);
  EXPECT_EQ(messageOf([&] { l.box.SetSortColumn(2); }),
            QStringLiteral("TMultiColumnListBox: Sort column out of bounds."));
  EXPECT_EQ(messageOf([&] { l.box.SetLastSortColumn(2); }),
            QStringLiteral("TMultiColumnListBox: LastSort column out of bounds."));
  // A refused column leaves the setting as it was, here -1 for no sorting.
  EXPECT_EQ(l.box.SortColumn(), -1);
  EXPECT_EQ(l.box.LastSortColumn(), -1);
  // The list box's own sorting of whole rows ends sorting by a column.
  l.box.SetItems({QStringLiteral("b\t1"), QStringLiteral("a\t2")});
  // By column 1 the row "b" comes first, as 1 is before 2. Sorting whole rows turns this round, so
  // the order below shows which sorting is in force.
  l.box.SetSortColumn(1);
  l.box.SetSorted(true);
  EXPECT_EQ(l.box.SortColumn(), -1);
  EXPECT_EQ(l.column(0), QStringList({"a", "b"}));
}

TEST(MultiColumnListBox, ResizeKeepsSectionProportionsAndFillsTheWidth)
{
  TMultiColumnListBox box;
  box.show();
  box.AddSection(QStringLiteral("A"), 50);
  box.AddSection(QStringLiteral("B"), 100);
  box.AddSection(QStringLiteral("C"), 150);
  // The sections start as 50, 100 and 150, that is 1 : 2 : 3. At 600 they can be exactly 100, 200
  // and 300, but 301 / 6 leaves a remainder that has to go somewhere.
  for (int width : {600, 301, 1000}) {
    box.resize(width, 200);
    int total = 0;
    for (int s = 0; s < box.SectionCount(); ++s) {
      total += box.SectionWidth(s);
      EXPECT_EQ(box.GetSections()->sectionSize(s), box.SectionWidth(s));
    }
    // The sum is checked exactly, while the single widths below may be off by the rounding.
    EXPECT_EQ(total, width);
    EXPECT_NEAR(box.SectionWidth(1), 2 * box.SectionWidth(0), 2) << width;
    EXPECT_NEAR(box.SectionWidth(2), 3 * box.SectionWidth(0), 3) << width;
  }
}

TEST(MultiColumnListBox, RowsGrowToTheirTallestWrappedFieldOrPicture)
{
  ListBox l(2);
  const QString longText = QStringLiteral("many words that cannot fit into one narrow column of the list");
  l.box.SetItems({QStringLiteral("short\tshort"), QStringLiteral("short\t") + longText});
  // The height of one text line is taken from the font, so the test holds for whatever font is in
  // use.
  const int line = l.box.ListBox()->fontMetrics().height();
  EXPECT_EQ(l.box.RowHeight(0), line);
  EXPECT_GT(l.box.RowHeight(1), 2 * line);
  EXPECT_EQ(l.box.ListBox()->item(1)->sizeHint().height(), l.box.RowHeight(1));
  l.box.SetBitmap(0, picture(line * 3));
  // The picture is taller than the row's single line and sets the height.
  EXPECT_EQ(l.box.RowHeight(0), line * 3);
  l.box.SetWordWrap(false);
  // Without wrapping the long text needs one line, but the row with the picture keeps the
  // picture's height.
  EXPECT_EQ(l.box.RowHeight(1), line);
  EXPECT_EQ(l.box.RowHeight(0), line * 3);
}

TEST(MultiColumnListBox, SectionCaptionsAreReachableForTheTranslator)
{
  ListBox l(2);
  QObject *component = &l.box;
  EXPECT_EQ(ui::ColumnCount(component), 2);
  EXPECT_EQ(ui::GetColumnCaption(component, 1), QStringLiteral("Column 1"));
  EXPECT_TRUE(ui::SetColumnCaption(component, 1, QStringLiteral("Spalte 1")));
  // Index 2 is past the two sections, which is reported by the return value and not by an
  // exception.
  EXPECT_FALSE(ui::SetColumnCaption(component, 2, QStringLiteral("none")));
  EXPECT_EQ(l.box.GetSections()->model()->headerData(1, Qt::Horizontal).toString(),
            QStringLiteral("Spalte 1"));
}

TEST(MultiColumnListBox, ColumnLinesAreDrawnOnlyWhenVisible)
{
  ListBox l(2);
  // The second field of the first row is empty, so nothing but the line is drawn there.
  l.box.SetItems({QStringLiteral("a\t"), QStringLiteral("c\td")});
  // Paints the whole box into an image and reads one pixel just right of the first section, near
  // the top of the first row. The row's position is mapped from the list's viewport to the box,
  // since the header sits above it.
  const auto pixelRightOfFirstColumn = [&] {
    QImage image(400, 300, QImage::Format_ARGB32);
    image.fill(Qt::white);
    l.box.render(&image);
    const QRect firstRow = l.box.ListBox()->visualItemRect(l.box.ListBox()->item(0));
    const QPoint origin = l.box.ListBox()->viewport()->mapTo(&l.box, firstRow.topLeft());
    return QColor(image.pixel(origin.x() + l.box.SectionWidth(0) + 2, origin.y() + 1));
  };
  const QColor base = l.box.ListBox()->palette().base().color();
  EXPECT_NE(pixelRightOfFirstColumn(), base);
  l.box.SetVisibleLines(false);
  EXPECT_EQ(pixelRightOfFirstColumn(), base);
}
