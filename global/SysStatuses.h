// Adds or modifies one item status of the current institution. The four-digit code is composed of
// two descriptor lists and two typed digits; the next free code of the chosen range is proposed.
// After a save the Global Settings tree shows the status under its new name (or a node for the new
// status).
#pragma once

#include "core/QuarnellForm.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTabWidget;
class QWidget;
class TMessageString;
class TRowsRead;
class TStatusBar;
class TStatusCodeRecord;
class TStatusCodesManager;

class TSysStatusesDlg : public TQuarnellForm {
  Q_OBJECT

public:
  static constexpr int ModeAdd = 0;
  static constexpr int ModeModify = 1;

  explicit TSysStatusesDlg(QWidget *owner = nullptr);
  ~TSysStatusesDlg() override;

  // Add mode when opened to add (a new id is drawn), else the status of the node that opened it.
  void SyncWithDb() override;

  // Checks that no other status has the name or the code, writes the status and updates the tree;
  // the dialog then closes. A refusal or a failed write keeps it open with the entries.
  void SaveBtnClick();

  int Mode() const { return FMode; }
  int StatusId() const { return FStatusId; }
  int CurrentCode() const { return FCurrentCode; }
  const TStatusCodeRecord *Status() const { return FStatus; }

  QTabWidget *const PageControl;
  QWidget *const GeneralTab;
  QWidget *const RequestsTab;
  QWidget *const ReportsTab;
  QComboBox *const FirstDigitCombo;
  QComboBox *const SecondDigitCombo;
  QLineEdit *const LastDigitsEdit;
  QLineEdit *const StatusNameEdit;
  QLineEdit *const FullStatusCodeEdit;
  QCheckBox *const HoldAllowedCheckBox;
  QCheckBox *const RecallAllowedCheckBox;
  QCheckBox *const LoanAllowedCheckBox;
  QCheckBox *const CheckinAllowedCheckBox;
  QCheckBox *const PageAllowedCheckBox;
  QCheckBox *const RenewalAllowedCheckBox;
  QCheckBox *const StackRequestAllowedCheckBox;
  QCheckBox *const CheckoutAllowedCheckBox;
  QLineEdit *const AgeEdit;
  QComboBox *const AgePeriodTypeComboBox;
  QCheckBox *const NextStatusCheck;
  QComboBox *const NextStatusCombo;
  QCheckBox *const SuppressWarningCheckBox;
  QCheckBox *const MaskStatusCheckBox;
  QCheckBox *const UnserviceableCheckBox;
  TButton *const SaveBtn;
  TButton *const CancelBtn;
  TStatusBar *const StatusBar;
  TMessageString *const StatusExistsMessage;

private:
  TRowsRead *const FRowsRead;

  void InitStatus();
  void SetDefaults();
  void SetCaptionText();
  void LockCode();
  void ShowStatusBar();
  void LoadControls();
  void FillNextStatuses();
  void ProposeCode();
  void CheckRange();
  void ShowNextStatus();
  bool SaveStatus();
  void CopyToStatus();
  // Moves the cancel reasons that name the old code to the new one, in the save's unit.
  void CarryCancelReasons(int oldCode, int newCode);
  void AddTreeNode();
  void LastDigitsEditChange();
  void StatusNameEditChange();
  void NextStatusCheckClick();
  // The code of the descriptors and the digits as the fields show them.
  void showCode(int code);

  int FMode = ModeModify;
  std::unique_ptr<TStatusCodesManager> FManager;
  TStatusCodeRecord *FStatus = nullptr;
  int FStatusId = 0;
  int FInstitutionId = -1;
  int FInitialCode = 0;
  int FCurrentCode = 0;
  // While the program itself fills the digits, their change handler leaves the code alone.
  bool FShowingCode = false;
  // The proposed code lies outside the chosen range: every code of it is used.
  bool FRangeFull = false;
  // How often the status was read: a save refused over another workstation's change reads it again.
  int FReads = 0;
};
