// Currencies: the rows of CURRENCY_TYPE in a cell grid (format, conversion factor and alternate
// factor of each visible currency), the home currency set once, the re-encumbering of the
// acquisitions accounts after conversion factors changed, and the scheduling of the rate-update
// job. Every save commits the main session and reloads the home currency into the currency
// controller.
#pragma once

#include "core/QuarnellForm.h"
#include "core/RowsRead.h"

#include <QString>
#include <QVariant>
#include <vector>

class TButton;
class TComboCell;
class TMaskCell;
class TMessageString;
class TNumericCell;
class TRadioGroup;
class TSelvarGrid;
class TStatusBar;

struct TCurrencyRecord {
  QString Code; // up to 3 characters; the key
  double ConversionFactor = 0;
  QString Description;
  QString Symbol; // up to 5 characters
  int DecimalDigits = 0;
  QString DecimalSeparator; // 1 character
  int GroupingSize = 0;
  int LeadingZero = 0;
  int PositiveFormat = 0;
  int NegativeFormat = 0;
  QString ThousandSeparator; // 1 character
  int HomeCurrencyFlag = 0;
  int Visible = 0;
  // The grid row showing the currency; 0 for a hidden one. Not stored.
  int RowKey = 0;
  double AlternateConversionFactor = 0;
  // The factors as read, to their last digit (another program may store more than a double holds):
  // a factor the user left is written back as it was read.
  QVariant StoredConversionFactor;
  QVariant StoredAlternateConversionFactor;
};

class TSysCurrencyDlg : public TQuarnellForm {
  Q_OBJECT

public:
  explicit TSysCurrencyDlg(QWidget *owner = nullptr);

  // Loads the currencies, tells when no home currency is set and numbers the grid's rows.
  void SyncWithDb() override;

  const std::vector<TCurrencyRecord> &Currencies() const { return FCurrencies; }
  // A conversion factor was edited since the accounts were last re-encumbered.
  bool FactorsChanged() const { return FFactorsChanged; }

  // The radio group's items.
  enum { riConversionFactor = 0, riAlternateConversionFactor = 1 };

  TSelvarGrid *const CurrencyGrid;
  TButton *const OKBtn;
  TButton *const CancelBtn;
  TButton *const HomeCurrencyBtn;
  TButton *const ReencumberButton;
  TButton *const ScheduleButton;
  TButton *const UnscheduleButton;
  TButton *const ErrorsButton;
  TRadioGroup *const ScheduleUnScheduleRadioGroup;
  TStatusBar *const StatusBar;

  TMessageString *const CurrencyDescriptionEmpty;
  TMessageString *const CurrencySymbolEmpty;
  TMessageString *const CurrencySetBeginMessage;
  TMessageString *const CurrencySetEndMessage;
  TMessageString *const CurrencyNotSetMessage;
  TMessageString *const ReencumberMessage;
  TMessageString *const EncumberWarning;
  TMessageString *const InvalidConversionFactor;
  TMessageString *const InvalidAltConversionFactor;

protected:
  void FormClose(TCloseAction &action) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void LoadCurrencies();
  void CheckHomeCurrency();
  void NumberRows();
  // The index of the currency shown in the row, -1 when none.
  int IndexOfRow(int row) const;

  QVariant GetEditData(int col, int row) const;
  void SetEditData(int col, int row, const QVariant &value);
  // The home currency's factor cannot be edited.
  void UpdateFactorCell(int row);
  void GetCellAttributes(int col, int row, QColor &color) const;
  void GridResized();

  void OKBtnClick();
  void HomeCurrencyBtnClick();
  void ReencumberButtonClick();
  void ScheduleButtonClick();
  void UnscheduleButtonClick();
  void ErrorsButtonClick();

  // The checks of the currencies the grid shows; the first failure is told and its cell made
  // current, and false answered.
  bool ValidateCurrencies();
  // Checks, writes every currency, re-encumbers when the user wants it, commits and reloads the
  // home currency; answers whether it saved.
  bool SaveCurrencies();
  // Writes the currencies changed since they were read.
  void WriteCurrencies();
  // After a save: what the currencies hold now is what is stored.
  void CurrenciesSaved();
  // The status bar's line of the currencies as the save's session holds them.
  QString AuditLineAsWritten();
  void Reencumber();
  // Reloads the home currency into the currency controller, from what the session holds.
  void ReloadHomeCurrency();
  // After a failed save: the controller shows the committed home currency again.
  void RestoreHomeCurrency();
  void Warn(TMessageString *message);
  TDialogErrorTexts ErrorTexts() const;
  QString JobArguments() const;

  // The accounts are encumbered with the factors as they are now.
  void FactorsEncumbered();

  std::vector<TCurrencyRecord> FCurrencies;
  // The currencies as read (or last saved), in the order of FCurrencies.
  std::vector<TCurrencyRecord> FCurrenciesRead;
  // How often the currencies were loaded: a save refused for another workstation's change loads them anew.
  int FLoads = 0;
  // The factors, in the order of FCurrencies, that the accounts were last encumbered with: the grid
  // hands each keystroke to the dialog, so a factor typed back to its value is no change.
  std::vector<double> FEncumberedFactors;
  bool FFactorsChanged = false;
  bool FCloseAsked = false;
  // The currencies as read: the save writes those the user changed back.
  TRowsRead *const FRowsRead = new TRowsRead(this);
  TMaskCell *FCodeCell;
  TMaskCell *FTextCell;
  TNumericCell *FFactorCell;
  TNumericCell *FAltFactorCell;
  TNumericCell *FDecimalsCell;
  TNumericCell *FGroupingCell;
  TComboCell *FLeadingZeroCell;
  TComboCell *FPositiveCell;
  TComboCell *FNegativeCell;
  // The grid's width that the "Description" column does not take.
  int FOtherWidth = 0;
};
