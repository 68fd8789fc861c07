// The Location + Item dialog: the circulation rules of one location with one item class (the
// item class node and its location node opened it), saved as a whole row, and copied whole or one
// setting at a time to other libraries and item classes of the institution. Every save commits
// by itself.
#pragma once

#include "core/ApplyToDialog.h"
#include "core/RowsRead.h"

#include <QString>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QTabWidget;
class TDruxCurrencyEdit;
class TDruxPercentEdit;
class TLocationItemMatrix;
class TMessageString;
class TPopupMenu;
class TStatusBar;

class TCircItemLocMtrxDlg : public TQuarnellForm {
  Q_OBJECT

public:
  explicit TCircItemLocMtrxDlg(QWidget *owner = nullptr);
  ~TCircItemLocMtrxDlg() override;

  QTabWidget *PageControl;
  // Page "Item Info".
  QLabel *CalendarLabel;
  QComboBox *CalendarComboBox;
  QLabel *MustPickupLabel;
  QComboBox *MustPickupComboBox;
  QLabel *DueAtClosingFor1DayCircLabel1;
  QComboBox *DueAtClosingFor1DayCircComboBox;
  QLabel *DueAtClosingForMoreThan1DayCircLabel1;
  QComboBox *DueAtClosingForMoreThan1DayCircComboBox;
  QLabel *BillingReplacementPriceLabel;
  QComboBox *BillingReplacementPriceCombo;
  QLabel *DefaultItemPriceLabel;
  TDruxCurrencyEdit *DefaultItemPriceEdit;
  QLabel *FinesWhenClosedLabel;
  QComboBox *FinesDuringClosedHoursComboBox;
  QLabel *PrepTimeLabel;
  QLineEdit *PrepPeriodEdit;
  QComboBox *PrepTimePeriodTypeComboBox;
  QLabel *HoldPickupTimeLabel;
  QLineEdit *HoldPeriodEdit;
  QComboBox *HoldPickupPeriodTypeComboBox;
  QLabel *InspectionTimeLabel;
  QLineEdit *InspectionPeriodEdit;
  QComboBox *InspectionTimePeriodTypeComboBox;
  QLabel *BookingTimeLabel;
  QLineEdit *BookingPeriodEdit;
  QComboBox *BookingTimePeriodTypeComboBox;
  QLabel *MinBookingTimeLabel;
  QLineEdit *MinBookingTimeEdit;
  QComboBox *MinBookingTimePeriodCombo;
  QCheckBox *AllowRenewalWithinCheckBox;
  QLineEdit *RenewalWithinDaysEdit;
  QLabel *RenewalWithinDaysLabel;
  QLabel *AllowFloatLabel;
  QLineEdit *AllowFloatEdit;
  QLabel *AcceptFloatLabel;
  QLineEdit *AcceptFloatEdit;
  // Page "Lost/Damaged".
  QCheckBox *UseDepreciationRateCheckBox;
  QLabel *DepreciationRateLabel;
  TDruxPercentEdit *DepreciationRateEdit;
  QLabel *MaximumDepreciationLabel;
  TDruxPercentEdit *MaximumDepreciationEdit;
  QCheckBox *BindingCostCheckbox;
  QLabel *BindingCostLabel;
  TDruxCurrencyEdit *BindingCostEdit;
  QCheckBox *LaminationCostCheckbox;
  QLabel *LaminationCostLabel;
  TDruxCurrencyEdit *LaminationCostEdit;
  QLabel *SurchargeLabel;
  TDruxPercentEdit *SurchargeEdit;

  TButton *OKBtn;
  TButton *ApplyToBtn;
  TButton *CancelBtn;
  TStatusBar *StatusBar;
  TPopupMenu *LocationItemPopupMenu;
  QAction *ApplyToMenuItem;

  TMessageString *NoCalendarsMessage;
  TMessageString *MinBookingMessage;
  TMessageString *AllowFloatMinMessage;
  TMessageString *AcceptFloatMaxMessage;
  TMessageString *MatrixCaption;

  // Loads the calendars of the institution and the rules of the node's pair.
  void SyncWithDb() override;
  // Names the pair in the caption; without calendars tells so and disables Save and Apply To.
  void FormShow() override;

  TLocationItemMatrix *Matrix() const { return FMatrix.get(); }

  // Checks the values, writes the pair's whole row and closes; a refused or failed save keeps the
  // dialog open with the values.
  void OKBtnClick();
  // Copies every setting shown to the libraries and item classes chosen in the apply dialog.
  void ApplyToBtnClick();
  // Copies the one setting of the control the popup menu was opened on.
  void ApplyToMenuItemClick();

private:
  struct TSetting {
    std::vector<QWidget *> Controls;
    QWidget *Caption;
    bool Ellipsis;
  };
  void showMatrix();
  // False when a value cannot be written (told to the user).
  bool readControls();
  bool validate();
  void openApply(int settingIndex, const QString &caption);
  void updateEnabled();

  std::unique_ptr<TLocationItemMatrix> FMatrix;
  // The five edits of numbers that a double need not hold: the value each was shown from and what it
  // showed. An edit the user left keeps the value read, which the edit may show rounded or held to
  // its bounds.
  struct TShownNumber {
    double Read = -1; // -1: none was set
    double Shown = 0;
  };
  struct TShownNumbers {
    TShownNumber DepreciationRate, MaximumDepreciation, BindingCost, LaminationCost, Surcharge;
  } FShownNumbers;
  std::vector<int> FCalendarIds;   // of the calendar list's entries
  std::vector<TSetting> FSettings; // by setting index
  // The pair's row as read: OK replaces it.
  TRowsRead *const FRowsRead = new TRowsRead(this);
};

// The apply dialog of the Location + Item rules: the source record's settings, all of them or
// one, are saved for every chosen library with every chosen item class, each pair on its own.
class TCircLocItemMatrixApplySettingsDlg : public TApplyToDialog {
  Q_OBJECT

public:
  explicit TCircLocItemMatrixApplySettingsDlg(QWidget *owner = nullptr);

  QLabel *LocationsLabel;
  QListWidget *LocationsListBox;
  QLabel *ItemClassesLabel;
  QListWidget *ItemClassesListBox;
  TMessageString *SingleSettingCaptionStart;
  TMessageString *ApplyToFailureMessage;
  TMessageString *MissingSelection;

  // Set by the opener before showing: the record whose values are copied (not owned), the
  // setting (-1 every one) and its caption.
  TLocationItemMatrix *SourceMatrix = nullptr;
  int SettingIndex = -1;
  QString SettingCaption;

  // For a single setting, names it in the caption.
  void FormShow() override;
  // Saves every selected pair; tells the pairs a single setting could not be saved for, and
  // keeps the dialog open when nothing was selected.
  void OKBtnClick();
};
