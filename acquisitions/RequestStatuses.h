// The statuses of purchase requests and of reader suggestions, each a list of the institution. A
// deleted status keeps its row, marked deleted, and is not listed again.
#pragma once

#include "core/CodeListDialog.h"

class TPurchaseRequestStatusForm : public TCodeListDialog {
  Q_OBJECT

public:
  explicit TPurchaseRequestStatusForm(QWidget *owner = nullptr);

protected:
  bool CanAdd() override { return true; }
  bool Validate() override;
  bool CanDelete(int row) override;
  void StoreCell(TRow &row, int column, const QString &text) override;
  void PrepareNewRow(TRow &row) override;
  QVariant BindValue(const TRow &row, const TFieldBind &bind) const override;
};

class TReaderSuggestionStatusForm : public TCodeListDialog {
  Q_OBJECT

public:
  explicit TReaderSuggestionStatusForm(QWidget *owner = nullptr);

protected:
  bool CanAdd() override { return true; }
  bool Validate() override;
  bool CanDelete(int row) override;
  void PrepareNewRow(TRow &row) override;
};
