// Invoice Line Item Fees and Invoice Header Fees: the fee types invoices carry, a description and
// the one default fee of each kind; a header fee also names the fund account it is charged to,
// chosen through its fiscal year. A deleted fee is kept, marked deleted; a fixed fee stays.
#pragma once

#include "core/ListChoices.h"
#include "core/ListPane.h"
#include "core/QuarnellForm.h"

#include <memory>

class TButton;
class TFiscalYearManager;
class TFiscalYearRecordManager;
class TInvoiceFees;
class TStatusBar;

// What both fee dialogs do alike: Add, Delete, and Save, which writes every fee and closes; a
// failed save is undone and told, and the dialog stays open with the fees.
class TAcqsInvoiceFeesDlg : public TQuarnellForm {
  Q_OBJECT

public:
  TListPane *const Fees;
  TVirtualStringTree *const FeeTree;
  TButton *const AddBtn;
  TButton *const DeleteBtn;
  TButton *const SaveBtn;
  TButton *const CancelBtn;
  TStatusBar *const StatusBar;

protected:
  TAcqsInvoiceFeesDlg(QWidget *owner, const char *treeName, int treeHelpContext);

  void LoadFees(std::shared_ptr<TInvoiceFees> fees);
  // Whether a fee may be added now; a refusal tells itself.
  virtual bool CanAdd() { return true; }
  // Told when a fixed fee is to be deleted.
  virtual void RefuseFixedFee() {}
  virtual bool Validate() { return true; }
  // A description that is blank after trimming is told, its cell open for editing.
  bool NoBlankDescription();

  std::shared_ptr<TInvoiceFees> FFees;

private:
  void DeleteBtnClick();
  void SaveBtnClick();
};

class TAcqsInvoiceLineItemFeesDlg : public TAcqsInvoiceFeesDlg {
  Q_OBJECT

public:
  explicit TAcqsInvoiceLineItemFeesDlg(QWidget *owner = nullptr);

  void SyncWithDb() override;

protected:
  bool CanAdd() override { return NoBlankDescription(); }
  // No two descriptions alike (exactly, deleted fees included), none blank, and a default fee.
  bool Validate() override;
};

class TAcqsInvoiceHeaderFeesDlg : public TAcqsInvoiceFeesDlg {
  Q_OBJECT

public:
  explicit TAcqsInvoiceHeaderFeesDlg(QWidget *owner = nullptr);
  ~TAcqsInvoiceHeaderFeesDlg() override;

  void SyncWithDb() override;

protected:
  void RefuseFixedFee() override;

private:
  QString FiscalYearText(const TListRow &fee) const;
  QString AccountText(const TListRow &fee) const;
  std::vector<TListChoice> AccountItems(const TListRow &fee) const;

  std::unique_ptr<TFiscalYearRecordManager> FYearRecords;
  std::unique_ptr<TFiscalYearManager> FYears;
};
