// Binding Options of a Wyn database: whether receipt slips are printed for bound copies and the
// petty cash limit of binding lists, two global parameters.
#pragma once

#include "core/QuarnellForm.h"
#include "core/SystemParameters.h"

class QCheckBox;
class QGroupBox;
class TButton;
class TDruxNumericEdit;
class TOracleQuery;
class TOracleSession;

class TBindingOptions {
public:
  // Reads both rows on the session; a missing row gives false and 0.
  explicit TBindingOptions(TOracleSession *session);
  TBindingOptions(const TBindingOptions &) = delete;
  TBindingOptions &operator=(const TBindingOptions &) = delete;

  bool GetPrintBoundReceipts() const { return FPrintBoundReceipts; }
  void SetPrintBoundReceipts(bool value) { FPrintBoundReceipts = value; }
  // The limit as an amount: the stored hundredths / 100.
  double GetPettyCashBindingLimit() const { return FLimitHundredths / 100.0; }
  // Keeps the whole hundredths of the amount, cut toward zero (12.345 keeps 1234). The amount is
  // cut as the decimal it stands for: 0.29 keeps 29, although 0.29 x 100 is 28.999... in binary.
  void SetPettyCashBindingLimit(double value);
  qint64 PettyCashBindingLimitHundredths() const { return FLimitHundredths; }

  // Writes the toggle, then the numeric, as the user; the caller's save scope commits.
  void Save(TOracleSession *session, int currentUser) const;
  // The parameter copy: the toggle, then the numeric.
  static void CopyParameters(TOracleQuery &sourceQuery, TOracleQuery &targetQuery);

private:
  bool FPrintBoundReceipts = false;
  qint64 FLimitHundredths = 0; // as wide as the column (64 bits)
  TParameterBindings FBindings;
};

class TBindingOptionsForm : public TQuarnellForm {
  Q_OBJECT

public:
  explicit TBindingOptionsForm(QWidget *owner = nullptr);
  ~TBindingOptionsForm() override;

  void SyncWithDb() override;

  QGroupBox *const OptionsGroupBox;
  QCheckBox *const PrintBoundReceipts;
  TDruxNumericEdit *const PettyCashBindingLimit;
  TButton *const SaveBtn;
  TButton *const CancelBtn;

private:
  // Writes both rows, changed or not; a failed save is undone, shown after a beep, and the dialog
  // stays open with the user's entries.
  void SaveBtnClick();

  std::unique_ptr<TBindingOptions> FOptions;
};
