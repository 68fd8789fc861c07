// The order-processing statuses of one kind (purchase orders, receipts, invoices, payments or
// credits), one table each with the same columns. A status with a status code other than 0 is the
// system's own: its description is red, its category fixed, and it stays. A deleted status keeps
// its row, marked deleted.
#pragma once

#include "core/CodeListDialog.h"

class TMessageString;

class TAcqsStatusesDlg : public TCodeListDialog {
  Q_OBJECT

public:
  explicit TAcqsStatusesDlg(QWidget *owner = nullptr);

  // The kind of the tree node (its key); called once, before the dialog is shown.
  void SetStatusKind(const QString &nodeKey);
  void SyncWithDb() override;

  TButton *const HelpButton;
  TMessageString *const SystemStatusMessage;
  TMessageString *const CannotDeleteDefault;

protected:
  bool Validate() override;
  bool CanDelete(int row) override;
  QString CellText(const TRow &row, int column) const override;
  void StoreCell(TRow &row, int column, const QString &text) override;
  void PrepareNewRow(TRow &row) override;

private:
  bool systemStatus(const TRow &row) const;

  QString FIdField;
  QString FCodeField;
};
