/*
 * Exercises a resizable grid of QVariant cells addressed by column, then row. Fill gives each cell
 * a number that encodes its original position, so after a resize or deletion the number read back
 * shows which cell now sits there. At reads into a variable that already holds a marker, which
 * separates a cell outside the grid (marker kept) from an unassigned one (invalid QVariant).
 */
#include "components/VariantMatrix.h"

#include <gtest/gtest.h>

namespace {

// A matrix whose value at (c, r) is c * 100 + r.
void Fill(TVariantMatrix &matrix, int cols, int rows)
{
  // Both sizes are set before the values because SetValue ignores cells outside the grid.
  matrix.SetColCount(cols);
  matrix.SetRowCount(rows);
  for (int c = 0; c < cols; ++c)
    for (int r = 0; r < rows; ++r)
      matrix.SetValue(c, r, c * 100 + r);
}

QVariant At(const TVariantMatrix &matrix, int col, int row)
{
  QVariant value = QStringLiteral("untouched");
  matrix.GetValue(col, row, value);
  return value;
}

} // namespace

TEST(VariantMatrix, ShrinkingRowsKeepsTheFirstOnesWithTheirValues)
{
  TVariantMatrix matrix;
  Fill(matrix, 2, 5);
  matrix.SetRowCount(2);
  EXPECT_EQ(matrix.GetRowCount(), 2);
  EXPECT_EQ(At(matrix, 0, 0), 0);
  EXPECT_EQ(At(matrix, 0, 1), 1);
  EXPECT_EQ(At(matrix, 1, 1), 101);
  EXPECT_EQ(At(matrix, 1, 2), QStringLiteral("untouched"));
  matrix.SetRowCount(4);
  // Cell (1, 3) held 103 before the shrink, and that old value must not come back.
  EXPECT_FALSE(At(matrix, 1, 3).isValid()) << "rows added again are unassigned";
  EXPECT_EQ(At(matrix, 1, 1), 101);
}

TEST(VariantMatrix, ShrinkingColumnsDropsTheLastOnes)
{
  TVariantMatrix matrix;
  Fill(matrix, 4, 2);
  matrix.SetColCount(2);
  EXPECT_EQ(matrix.GetColCount(), 2);
  EXPECT_EQ(At(matrix, 1, 1), 101);
  matrix.SetColCount(0);
  EXPECT_EQ(matrix.GetColCount(), 0);
  EXPECT_EQ(At(matrix, 0, 0), QStringLiteral("untouched"));
}

TEST(VariantMatrix, NewColumnHoldsUnassignedValuesForEveryRow)
{
  TVariantMatrix matrix;
  Fill(matrix, 1, 3);
  // The result is the new column count, not the index of the added column, which is 1.
  EXPECT_EQ(matrix.AddColumn(), 2);
  for (int row = 0; row < 3; ++row) {
    QVariant value = 7;
    matrix.GetValue(1, row, value);
    EXPECT_FALSE(value.isValid()) << row;
  }
  EXPECT_EQ(matrix.AddRow(), 4);
  EXPECT_FALSE(At(matrix, 0, 3).isValid());
}

TEST(VariantMatrix, OutOfRangeReadsAndWritesAreIgnored)
{
  TVariantMatrix matrix;
  Fill(matrix, 2, 2);
  EXPECT_EQ(At(matrix, 7, 0), QStringLiteral("untouched"));
  EXPECT_EQ(At(matrix, 0, -1), QStringLiteral("untouched"));
  matrix.SetValue(2, 0, 5);
  matrix.SetValue(0, 2, 5);
  matrix.DeleteColumn(5);
  matrix.DeleteRow(-1);
  EXPECT_EQ(matrix.GetColCount(), 2);
  EXPECT_EQ(matrix.GetRowCount(), 2);
  EXPECT_EQ(At(matrix, 1, 1), 101);
}

TEST(VariantMatrix, DeletingAColumnOrRowShiftsTheRest)
{
  TVariantMatrix matrix;
  Fill(matrix, 3, 3);
  matrix.DeleteColumn(0);
  matrix.DeleteRow(1);
  EXPECT_EQ(matrix.GetColCount(), 2);
  EXPECT_EQ(matrix.GetRowCount(), 2);
  EXPECT_EQ(At(matrix, 0, 0), 100);
  // The old cell (2, 2), filled with 2 * 100 + 2 = 202, moved one column left and one row up.
  EXPECT_EQ(At(matrix, 1, 1), 202);
  matrix.Clear();
  EXPECT_EQ(matrix.GetColCount(), 0);
  EXPECT_EQ(matrix.GetRowCount(), 0);
}
