// A list of the institution's rows, one of them the default (the taxes, the invoice fees), driven
// as a person drives it.
#pragma once

#include "core/ListPane.h"
#include "platform/ui/Forms.h"
#include "platform/ui/VirtualTree.h"
#include "tests/support/dialogs/ListDriver.h"

#include <QString>
#include <QStringList>

namespace acqtest {

class TDefaultRowList {
public:
  // A row's text (what Add types) is in `textColumn`.
  TDefaultRowList(TVirtualStringTree *grid, TListPane *pane, TButton *addButton, TButton *deleteButton,
                  int textColumn)
      : FGrid(grid), FPane(pane), FAddButton(addButton), FDeleteButton(deleteButton), FTextColumn(textColumn)
  {}

  void Select(int row) const { testsupport::TListDriver(FGrid).Select({row}); }
  // Selects the row and clicks Delete.
  void Remove(int row) const
  {
    Select(row);
    FDeleteButton->click();
  }
  // Clicks Add, closes the editor it opens and puts the text into the new row.
  void Add(const QString &text) const
  {
    FAddButton->click();
    FGrid->CancelEditNode();
    FPane->SetCell(FPane->RowCount() - 1, FTextColumn, text);
  }
  // Ticks the row's default box.
  void MakeDefault(int row) const { FGrid->ToggleCheck(testsupport::TListDriver(FGrid).Node(row)); }
  QStringList Choices(int row, int column) const
  {
    return testsupport::TListDriver(FGrid).Choices(row, column);
  }

private:
  TVirtualStringTree *FGrid;
  TListPane *FPane;
  TButton *FAddButton;
  TButton *FDeleteButton;
  int FTextColumn;
};

} // namespace acqtest
