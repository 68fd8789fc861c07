// "Circulation Basic Options": the current institution's circulation basic options on eight pages,
// saved with one button; and the warning shown when renewals are switched to the due date while
// location-item rules of the institution have no renewal window.
#pragma once

#include "circulation/CircBasicOptions.h"
#include "core/QuarnellForm.h"
#include "platform/ui/Forms.h"

#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QTabWidget;
class TButton;
class TMessageString;
class TRadioGroup;
class TStatusBar;

// The warning: Ignore keeps the rules as they are; the other choice gives the number of days to
// write into every rule without a renewal window. It writes nothing itself.
class TDueDateRenewalDlg : public TForm {
  Q_OBJECT

public:
  explicit TDueDateRenewalDlg(QWidget *owner = nullptr);

  QPlainTextEdit *const WarningMemo;
  QGroupBox *const OptionsGroupBox;
  QRadioButton *const IgnoreRadio;
  QRadioButton *const UseValueRadio;
  QLineEdit *const RenewalDaysEdit;
  QLabel *const UnsetCombinationsLabel;
  TButton *const SaveButton;
  TButton *const CancelButton;
  TMessageString *const NoDaysValue;

private:
  void RadioClick();
  // Ignore closes with OK; a number of days closes with OK when it is not empty and not 0.
  void SaveButtonClick();
};

class TCircBasicOptionsDlg : public TQuarnellForm {
  Q_OBJECT

public:
  explicit TCircBasicOptionsDlg(QWidget *owner = nullptr);
  ~TCircBasicOptionsDlg() override;

  // Loads the current institution's options into the controls.
  void SyncWithDb() override;

  QTabWidget *const PageControl;
  // Delete / Waive Options
  QCheckBox *const DeleteOutstandingRequestsCheckBox;
  QCheckBox *const DeleteSpecialStatusFlagCheckBox;
  QCheckBox *const RequireActivityDisputeWaiveNotesCheckBox;
  QCheckBox *const CheckedOutWithdrawalCheckBox;
  QGroupBox *const FeesGroupBox;
  QRadioButton *const DoNotAllowDeletionRadioButton;
  QRadioButton *const WaiveFeesRadioButton;
  QRadioButton *const KeepFeesRadioButton;
  // Request Options
  QCheckBox *const CheckinEmailRequestNotificationCheckBox;
  QCheckBox *const RenewalOverrideCheckBox;
  QRadioButton *const AlwaysRadioButton;
  QRadioButton *const OnlyWhenItemAvailRadioButton;
  QRadioButton *const OnlyWhenQualItemAvailRadioButton;
  QCheckBox *const UpdateRequestExpirationCheckBox;
  QCheckBox *const ShowTotalRequestsCheckBox;
  QCheckBox *const BookOverSatReqCheckBox;
  QCheckBox *const AllowLoansAtRequestingLocationCheckBox;
  QCheckBox *const RequestClearNotificationCheckBox;
  QCheckBox *const AllowRequestsOnItemsCheckedOutCheckBox;
  QCheckBox *const DenyLoanPageCheckBox;
  QCheckBox *const RecheckPatronEligibilityCheckBox;
  QGroupBox *const AgencyRequestPriorityGroupBox;
  QRadioButton *const CheckAgencyRequestsLastRadio;
  QRadioButton *const CheckAgencyRequestsFirstRadio;
  TRadioGroup *const RequestedRecalledOptionsRadioGroup;
  // Item Options
  QCheckBox *const RestrictCheckoutsCheckBox;
  QCheckBox *const RestrictRenewalCheckBox;
  QCheckBox *const TrapNewItemsCheckBox;
  QCheckBox *const DisallowNewStatusCheckBox;
  QCheckBox *const ProhibitPayFineCheckBox;
  QGroupBox *const CheckOutMessagesGroupBox;
  QCheckBox *const NoMessageOrFinesCheckBox;
  QCheckBox *const NoMessageOrFinesForNonStaff;
  QCheckBox *const UseTransactionLocationForDueDates;
  // Item Statuses
  QCheckBox *const SpecifyStatusCheckBox;
  QComboBox *const SpecifyStatusCombo;
  QCheckBox *const DeletedBilledReplacementStatusCheckBox;
  QComboBox *const DeletedBilledReplacementStatusCombo;
  QCheckBox *const NotAvailableUntilStreetDateStatusCheckBox;
  QComboBox *const NotAvailableUntilStreetDateStatusCombo;
  QCheckBox *const AgencyRequestCheckBox;
  QComboBox *const AgencyRequestStatusCombo;
  QCheckBox *const LostAndPaidStatusCheckBox;
  QComboBox *const LostAndPaidStatusCombo;
  QCheckBox *const DamagedAndPaidStatusCheckBox;
  QComboBox *const DamagedAndPaidStatusCombo;
  // Renewal Options
  QRadioButton *const UseCurrentDateForRenewRadio;
  QRadioButton *const UseDueDateForRenewRadio;
  // Global Request Trapping Options
  QComboBox *const HoldRecallFlagComboBox;
  QComboBox *const LoanFlagComboBox;
  QComboBox *const PageFlagComboBox;
  // 3M Options
  QPlainTextEdit *const ErrorMessagaMemo;
  QLineEdit *const Recallable3MEdit;
  // Other Options
  QCheckBox *const AuditTrailCheckBox;
  QCheckBox *const LongLoanCheckBox;
  QCheckBox *const MinimumCirculationQuestionCheckBox;
  QCheckBox *const MultimartUniqueCirculationCheckBox;
  QCheckBox *const ExtraFeesCheckBox;
  QCheckBox *const RemoveFocusCheckBox;
  QCheckBox *const IncludeBilledOverdueFines;

  TButton *const OKBtn;
  TButton *const CancelBtn;
  TStatusBar *const StatusBar;

private:
  struct TStatusPair {
    QCheckBox *Box;
    QComboBox *List;
  };

  void LoadControls();
  void LoadStatusLists();
  // Asks about the rules without a renewal window when renewals are switched to the due date;
  // False when the user cancels (the current date is chosen again).
  bool ConfirmRenewalBasis();
  void SaveControls();
  void OKBtnClick();
  void RenewalOverrideCheckBoxClick();
  void NoMessageOrFinesCheckBoxClick();

  std::array<TStatusPair, TCircBasicOptions::StatusOptionCount> StatusPairs() const;

  std::unique_ptr<TCircBasicOptions> Options;
  TRequestTrappingOptionList TrappingOptions;
  // Days to write into the institution's rules without a renewal window; -1 none.
  int RenewDays = -1;
  // Whether renewals were counted from the due date when the options were loaded.
  bool LoadedDueDateRenewals = false;
  // The institution's status columns as read: the save writes all six back.
  TRowsRead *const FRowsRead = new TRowsRead(this);
};
