// The acquisitions code lists: condition codes, order subject codes, payment methods, shipping
// methods and purchase request categories, each one table in a code-list dialog. The shipping
// methods are one list for the whole system; the others belong to the current institution.
#pragma once

#include "core/CodeListDialog.h"

class TMessageString;

class TAcqsReasonCodesDlg : public TCodeListDialog {
  Q_OBJECT

public:
  explicit TAcqsReasonCodesDlg(QWidget *owner = nullptr);

  TButton *const HelpButton;
  TMessageString *const InvalidEntryMessage;
  TMessageString *const SelectDefaultMessage;

protected:
  bool CanAdd() override;
  bool Validate() override;
  void PrepareNewRow(TRow &row) override;
};

class TAcqsSubjectCodesDlg : public TCodeListDialog {
  Q_OBJECT

public:
  explicit TAcqsSubjectCodesDlg(QWidget *owner = nullptr);

  TButton *const HelpButton;
  TMessageString *const SubjectCodeChildRecord;
  TMessageString *const DatabaseNotUpdatedMessage;

protected:
  bool CanAdd() override;
  bool Validate() override;
  void PrepareNewRow(TRow &row) override;
};

class TAcqsPaymentTypesDlg : public TCodeListDialog {
  Q_OBJECT

public:
  explicit TAcqsPaymentTypesDlg(QWidget *owner = nullptr);

  TMessageString *const InvalidEntryMessage;
  TMessageString *const DefaultPaymentMethodMessage;

protected:
  bool CanAdd() override;
  bool Validate() override;
  void PrepareNewRow(TRow &row) override;
};

// A removed method keeps its row, marked deleted; a name entered again takes that row back.
class TAcqsShippingMethodsDlg : public TCodeListDialog {
  Q_OBJECT

public:
  explicit TAcqsShippingMethodsDlg(QWidget *owner = nullptr);

  TMessageString *const InvalidEntryMessage;

protected:
  bool CanAdd() override;
  bool Validate() override;
  void StoreCell(TRow &row, int column, const QString &text) override;
  void PrepareNewRow(TRow &row) override;
};

class TPurchaseRequestsCategories : public TCodeListDialog {
  Q_OBJECT

public:
  explicit TPurchaseRequestsCategories(QWidget *owner = nullptr);

  TMessageString *const CannotDelete;

protected:
  bool CanAdd() override { return true; }
  bool Validate() override;
  void CellChanged(int row, int column) override;
  bool CanDelete(int row) override;
  void PrepareNewRow(TRow &row) override;
  QVariant BindValue(const TRow &row, const TFieldBind &bind) const override;
};
