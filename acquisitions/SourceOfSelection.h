// The sources of selection of the current institution: names of up to 100 characters, stored
// trimmed, that order lines name. A source that order lines name is not deleted but marked deleted
// by the next save; a new name that any source of the institution has, deleted or not, is refused.
#pragma once

#include "core/CodeListDialog.h"

class TMessageString;

class TSourceOfSelectionForm : public TCodeListDialog {
  Q_OBJECT

public:
  explicit TSourceOfSelectionForm(QWidget *owner = nullptr);

  TMessageString *const NameLength;

protected:
  bool Validate() override;
  void StoreCell(TRow &row, int column, const QString &text) override;
  void CellChanged(int row, int column) override;
  void PrepareNewRow(TRow &row) override;

private:
  bool tooLong(int row) const;
};
