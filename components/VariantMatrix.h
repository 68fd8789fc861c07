// A growable two-dimensional table of variants, addressed by (column, row) from 0.
#pragma once

#include <QVariant>
#include <memory>
#include <vector>

class TVariantMatrix {
public:
  TVariantMatrix() = default;
  ~TVariantMatrix() { Clear(); }
  TVariantMatrix(const TVariantMatrix &) = delete;
  TVariantMatrix &operator=(const TVariantMatrix &) = delete;

  // Copies the stored value into Value; outside the matrix Value keeps what it held.
  void GetValue(int Col, int Row, QVariant &Value) const;
  // Stores a copy of Value; outside the matrix nothing happens.
  void SetValue(int Col, int Row, const QVariant &Value);

  int GetColCount() const { return FColCount; }
  int GetRowCount() const { return FRowCount; }
  // Drops the last columns (rows) or appends unassigned ones until the count is reached.
  void SetColCount(int Count);
  void SetRowCount(int Count);

  // Appends a column of RowCount unassigned values; answers the new column count.
  int AddColumn();
  // Appends an unassigned value to every column; answers the new row count.
  int AddRow();
  // Remove one column or row with its values; an index outside the matrix is ignored.
  void DeleteColumn(int Index);
  void DeleteRow(int Index);
  // Frees every value and column; both counts become 0.
  void Clear();

private:
  using TColumn = std::vector<std::unique_ptr<QVariant>>;
  const QVariant *Find(int Col, int Row) const;

  // Every column holds RowCount values; a new value is unassigned.
  std::vector<std::unique_ptr<TColumn>> FColumns;
  int FColCount = 0;
  int FRowCount = 0;
};
