// Taxes: whether the institution uses taxes, and the taxes its invoices can carry, each with the
// fund account it is booked to (chosen through its fiscal year) and one default tax. A delete runs
// at once and waits for Save, which commits the switch and the taxes with it, or Cancel.
#pragma once

#include "core/SwitchDialog.h"

#include <memory>
#include <vector>

class QCheckBox;
class QGroupBox;
class TFiscalYearManager;
class TFiscalYearRecordManager;
class TListPane;
class TStatusBar;
class TTaxTypes;
struct TListChoice;
struct TListRow;
class TVirtualStringTree;

class TAcqsTaxesDlg : public TSwitchDialog {
  Q_OBJECT

public:
  explicit TAcqsTaxesDlg(QWidget *owner = nullptr);
  ~TAcqsTaxesDlg() override;

  void SyncWithDb() override;

  QCheckBox *const TaxesCheckBox;
  QGroupBox *const TaxesGroupBox;
  TListPane *const Taxes;
  TVirtualStringTree *const TaxTypeTree;
  TButton *const AddBtn;
  TButton *const DeleteBtn;
  TStatusBar *const StatusBar;

protected:
  // No two descriptions alike (exactly), none blank, and a default tax.
  bool CanSave() override;
  void SaveMore(TSaveScope &scope) override;
  void SaveEnded(bool saved) override;

private:
  void AddBtnClick();
  void DeleteBtnClick();
  // A blank description is told, its cell open for editing.
  bool NoBlankDescription();
  QString CellText(const TListRow &tax, int column) const;
  std::vector<TListChoice> Choices(const TListRow &tax, int column) const;
  void StoreText(TListRow &tax, int column, const QString &text) const;

  std::unique_ptr<TFiscalYearRecordManager> FYearRecords;
  std::unique_ptr<TFiscalYearManager> FYears;
};
