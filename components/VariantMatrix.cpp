/*
 * Keeps the table as columns of separately allocated variants, with both counts held beside them.
 * Every change of size goes through the add and delete methods, which keep each column as long as
 * the row count.
 */
#include "components/VariantMatrix.h"

// The one bounds check for reading and writing; nullptr means outside.
const QVariant *TVariantMatrix::Find(int Col, int Row) const
{
  if (Col < 0 || Col >= FColCount || Row < 0 || Row >= FRowCount)
    return nullptr;
  return (*FColumns[Col])[Row].get();
}

void TVariantMatrix::GetValue(int Col, int Row, QVariant &Value) const
{
  if (const QVariant *value = Find(Col, Row))
    Value = *value;
}

void TVariantMatrix::SetValue(int Col, int Row, const QVariant &Value)
{
  if (QVariant *value = const_cast<QVariant *>(Find(Col, Row)))
    *value = Value;
}

void TVariantMatrix::SetColCount(int Count)
{
  // Deleting at index Count drops the tail: from 5 to 3, index 3 is deleted twice. A negative
  // count empties the columns.
  while (FColCount > Count && FColCount > 0)
    DeleteColumn(std::max(Count, 0));
  while (FColCount < Count)
    AddColumn();
}

void TVariantMatrix::SetRowCount(int Count)
{
  while (FRowCount > Count && FRowCount > 0)
    DeleteRow(FRowCount - 1);
  while (FRowCount < Count)
    AddRow();
}

int TVariantMatrix::AddColumn()
{
  auto column = std::make_unique<TColumn>();
  column->reserve(FRowCount);
  // Rows added while there were no columns exist only in the count, so a new column is filled up
  // to it.
  for (int row = 0; row < FRowCount; ++row)
    column->push_back(std::make_unique<QVariant>());
  FColumns.push_back(std::move(column));
  return ++FColCount;
}

int TVariantMatrix::AddRow()
{
  for (auto &column : FColumns)
    column->push_back(std::make_unique<QVariant>());
  return ++FRowCount;
}

void TVariantMatrix::DeleteColumn(int Index)
{
  if (Index < 0 || Index >= FColCount)
    return;
  FColumns.erase(FColumns.begin() + Index);
  --FColCount;
}

void TVariantMatrix::DeleteRow(int Index)
{
  if (Index < 0 || Index >= FRowCount)
    return;
  for (auto &column : FColumns)
    column->erase(column->begin() + Index);
  --FRowCount;
}

void TVariantMatrix::Clear()
{
  FColumns.clear();
  FColCount = 0;
  FRowCount = 0;
}
