// The grids a dialog shows rows in, read and driven as a person does, whatever their kind: a
// tree of rows, a grid of cells or a list of lines.
#pragma once

#include "components/ColumnGrid.h"
#include "platform/ui/VirtualTree.h"
#include "tests/support/dialogs/ListDriver.h"

#include <QListWidget>
#include <QStringList>
#include <algorithm>
#include <memory>

namespace shelltests {

// A grid, read and driven as a person does: each row's texts, one row selected.
class TOwnGrid {
public:
  virtual ~TOwnGrid() = default;
  // The grid of a kind known here; null for any other widget.
  static std::unique_ptr<TOwnGrid> Of(QWidget *widget);
  virtual int RowCount() const = 0;
  // Each row's texts joined by "|", in row order.
  virtual QStringList Rows() const = 0;
  virtual void Select(int row) = 0;
};

class TTreeGrid : public TOwnGrid {
public:
  explicit TTreeGrid(TVirtualStringTree *tree) : FTree(tree) {}
  int RowCount() const override { return testsupport::TListDriver(FTree).RowCount(); }
  QStringList Rows() const override
  {
    return testsupport::TListDriver(FTree).Rows(std::max(1, FTree->Header().ColumnCount()));
  }
  // Selected as a click selects it: the grid's click handler runs (some dialogs offer Delete only then).
  void Select(int row) override
  {
    testsupport::TListDriver(FTree).Select({row});
    if (FTree->OnClick)
      FTree->OnClick();
  }

private:
  TVirtualStringTree *FTree;
};

class TCellGrid : public TOwnGrid {
public:
  explicit TCellGrid(TCustomSelvarGrid *grid) : FGrid(grid) {}
  int RowCount() const override { return FGrid->RowCount() - FGrid->FixedRows(); }
  QStringList Rows() const override
  {
    QStringList rows;
    for (int row = FGrid->FixedRows(); row < FGrid->RowCount(); ++row) {
      QStringList cells;
      for (int col = 0; col < FGrid->ColCount(); ++col) {
        QVariant value;
        if (FGrid->OnGetEditData)
          FGrid->OnGetEditData(FGrid, col, row, value);
        cells << CellValueText(value);
      }
      rows << cells.join(u'|');
    }
    return rows;
  }
  void Select(int row) override { FGrid->SetRow(FGrid->FixedRows() + row); }

private:
  TCustomSelvarGrid *FGrid;
};

class TLineGrid : public TOwnGrid {
public:
  explicit TLineGrid(QListWidget *list) : FList(list) {}
  int RowCount() const override { return FList->count(); }
  QStringList Rows() const override
  {
    QStringList rows;
    for (int row = 0; row < FList->count(); ++row)
      rows << FList->item(row)->text();
    return rows;
  }
  void Select(int row) override
  {
    FList->clearSelection();
    FList->setCurrentRow(row);
    FList->item(row)->setSelected(true);
  }

private:
  QListWidget *FList;
};

inline std::unique_ptr<TOwnGrid> TOwnGrid::Of(QWidget *widget)
{
  if (auto *tree = dynamic_cast<TVirtualStringTree *>(widget))
    return std::make_unique<TTreeGrid>(tree);
  if (auto *grid = dynamic_cast<TCustomSelvarGrid *>(widget))
    return std::make_unique<TCellGrid>(grid);
  if (auto *list = dynamic_cast<QListWidget *>(widget))
    return std::make_unique<TLineGrid>(list);
  return nullptr;
}

} // namespace shelltests
