// The Location + Patron dialog: the rules of one library for one patron type (fees, holds, when
// patron records expire and are deleted), and its apply dialog that writes the same values for
// chosen libraries and patron types in one transaction.
#pragma once

#include "core/ApplyToDialog.h"
#include "core/RowsRead.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QTimeEdit;
class TDruxCurrencyEdit;
class TOracleQuery;
class TStatusBar;
namespace ui {
class TDateEdit;
}

// One LOCATION_PATRON row. Amounts in hundredths of the home currency, flags 0 No / 1 Yes,
// period types 1 Minutes, 2 Hours, 3 Days, 4 Years. A time of day is a fraction of a day, -1 none.
struct TLocationPatronValues {
  // 30 December 1899, 00:00: an expiry or deletion by period.
  static QDateTime ZeroDate();

  QDateTime DefaultDate;
  qint64 ProcessingFee = 0;
  qint64 ProcessingFeeCanceled = 0;
  int ProcessingFeeBlock = 0;
  qint64 ItemPriceFeeRemain = 0;
  int ItemPriceBlock = 0;
  int HoldAvailableCurrent = 0;
  int HoldAvailableOther = 0;
  int HoldNoItems = 0;
  qint64 ExpirationPeriod = 1; // the periods are NUMBER(10)
  int ExpirationPeriodType = 4;
  QDateTime ExpireDate = ZeroDate();
  double ExpirationPeriodTime = -1;
  qint64 DeletePeriod = 5;
  int DeletePeriodType = 4;
  QDateTime DeleteDate = ZeroDate();
  double DeletePeriodTime = -1;
  qint64 AccountStatementPeriod = 0;
  int AccountStatementPeriodType = 3;
  // The columns written NULL whatever their values: those of the row read that were NULL and
  // whose values the user left as they showed.
  QSet<QString> Empty;

  // Replaces the pair's row by these values, stamped by the user; commits nothing.
  void Write(TOracleQuery &query, int locationId, const QString &patronTypeId, int userId) const;
  // Keeps empty the columns of `read` that were NULL and whose values here are those `shown`
  // (the controls read just after they showed `read`).
  void KeepEmpty(const TLocationPatronValues &read, const TLocationPatronValues &shown);
};

class TCircLocUserMatrixDlg : public TQuarnellForm {
  Q_OBJECT

public:
  explicit TCircLocUserMatrixDlg(QWidget *owner = nullptr);

  QLabel *DefaultDateLabel;
  ui::TDateEdit *DefaultDateEdit;
  QLabel *DefaultTimeLabel;
  QTimeEdit *DefaultTimeEdit;
  TDruxCurrencyEdit *ProcessingFeeEdit;
  TDruxCurrencyEdit *FeeCanceledAtCkeckInEdit;
  QComboBox *ProcessingFeeForBlockComboBox;
  TDruxCurrencyEdit *ItemPriceFeeEdit;
  QComboBox *ItemPriceFeeForBlockComboBox;
  QComboBox *HoldWhenItemAtLogonLocationComboBox;
  QComboBox *HoldWhenItemAtAnotherLogonLocationComboBox;
  QComboBox *RequestBibsWithNoItemsDruxComboBox;
  QRadioButton *PeriodRadioButton;
  QLineEdit *ExpirationPeriodEdit;
  QComboBox *ExpirationPeriodTypeComboBox;
  QRadioButton *FixedDateRadioButton;
  ui::TDateEdit *ExpirationDateTimePicker;
  QCheckBox *ExpirationTimeCheckBox;
  QTimeEdit *ExpirationTimePicker;
  QRadioButton *PeriodDeleteRadioButton;
  QLineEdit *DeleteRecordPeriodEdit;
  QComboBox *DeleteRecordPeriodTypeComboBox;
  QRadioButton *FixedDateDeleteRadioButton;
  ui::TDateEdit *DeleteDateTimePicker;
  QCheckBox *DeleteTimeCheckBox;
  QTimeEdit *DeleteTimePicker;
  QLabel *AccountStatementPeriodLabel;
  QLineEdit *AccountStatementPeriodEdit;
  QComboBox *AccountStatementPeriodTypeComboBox;
  TButton *SaveBtn;
  TButton *CancelBtn;
  TButton *ApplyToBtn;
  TStatusBar *StatusBar;

  // Loads the pair of the node (a patron type below its institution below its location); a pair
  // without a row shows the defaults.
  void SyncWithDb() override;

  int LocationId() const { return FLocationId; }
  QString PatronTypeId() const { return FPatronTypeId; }

  // Writes the pair's row and closes; a failure is undone and told, and the dialog stays open.
  void SaveBtnClick();
  // Writes the values shown for the libraries and patron types chosen in the apply dialog.
  void ApplyToBtnClick();
  // The values the controls show; raises a conversion error for an empty period,
  // EAmountTooLarge for an amount its column cannot hold and EAmountDecimals for one of more
  // decimals than it keeps.
  TLocationPatronValues ReadControls() const;

private:
  void showValues(const TLocationPatronValues &values);
  void updateEnabled();

  int FLocationId = -1;
  QString FPatronTypeId;
  // The pair's values as read and as the controls then showed them.
  TLocationPatronValues FRead;
  std::optional<TLocationPatronValues> FShown;
  // The pair's row as read: Save replaces it.
  TRowsRead *const FRowsRead = new TRowsRead(this);
};

class TCircLocPatronMatrixApplySettingsDlg : public TApplyToDialog {
  Q_OBJECT

public:
  explicit TCircLocPatronMatrixApplySettingsDlg(QWidget *owner = nullptr);

  QLabel *LocationsLabel;
  QListWidget *LocationsListBox;
  QLabel *PatronTypesLabel;
  QListWidget *PatronTypesListBox;

  // The values written; set by the opener before showing.
  TLocationPatronValues Values;

  // Writes every selected library with every selected patron type and commits once; a failure
  // undoes them all and is told.
  void OKBtnClick();
};
