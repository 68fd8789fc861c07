// "Add Patron Type" / "Modify Patron Type": one patron type of an institution, its limits,
// request placement order, update by age, thresholds, stack-request limits and required identity
// documents. A refused or failed save is told and leaves the dialog open with the user's entries.
#pragma once

#include "core/QuarnellForm.h"
#include "core/RowsRead.h"
#include "patrons/PatronTypeRecord.h"
#include "platform/ui/Binder.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QWidget;
class TDruxComboBox;
class TDruxCurrencyEdit;
class TStatusBar;

class TCircPatronMatrixDlg : public TQuarnellForm {
  Q_OBJECT

public:
  static constexpr int ModeAdd = 0;
  static constexpr int ModeModify = 1;

  explicit TCircPatronMatrixDlg(QWidget *owner = nullptr);
  ~TCircPatronMatrixDlg() override;

  // The mode the dispatcher sets before the dialog shows: loads the patron type of the node.
  void SetMode(int mode);
  int Mode() const { return FMode; }
  // Reads the patron type loaded again, as stored.
  void SyncWithDb() override;

  QLineEdit *const PatronNameEdit;
  QLineEdit *const PatronTypeEdit;
  QLineEdit *const HoldLimitEdit;
  QLineEdit *const HoldPeriodEdit;
  QComboBox *const HoldPeriodTypeComboBox;
  QLineEdit *const RecallLimitEdit;
  QLineEdit *const RecallPeriodEdit;
  QComboBox *const RecallPeriodTypeComboBox;
  QLineEdit *const LoanLimitEdit;
  QLineEdit *const LoanPeriodEdit;
  QComboBox *const LoanPeriodTypeComboBox;
  QLineEdit *const PageLimitEdit;
  QLineEdit *const PagePeriodEdit;
  QComboBox *const PagePeriodTypeComboBox;
  QComboBox *const HoldRequestComboBox;
  QComboBox *const RecallRequestComboBox;
  QComboBox *const LoanRequestComboBox;
  QComboBox *const PageRequestComboBox;
  QCheckBox *const UpdatePatronTypeCheckBox;
  QLabel *const UpdatePatronTypeAgeLabel;
  QLineEdit *const UpdatePatronTypeAgeEdit;
  QLabel *const NextPatronTypeLabel;
  TDruxComboBox *const NextPatronTypeComboBox;
  QLineEdit *const SameBibIDRequestsEdit;
  QCheckBox *const ItemLevelLimitCheckBox;
  QLineEdit *const ItemBookingLimitEdit;
  QLineEdit *const MaxHRLPLimitEdit;
  TDruxCurrencyEdit *const MaxOverdueFineEdit;
  QCheckBox *const DisputeThresholdCheckBox;
  QLineEdit *const DisputeThresholdEdit;
  QCheckBox *const LostThresholdCheckBox;
  QLineEdit *const LostThresholdEdit;
  QCheckBox *const UsePatronExpirationAlert;
  QLineEdit *const PatronExpirationAlertEdit;
  QLineEdit *const MaxStackRequestsEdit;
  QCheckBox *const CountReservationsInRequestsCheckBox;
  QLineEdit *const MaxReservationsEdit;
  QCheckBox *const RequireGuarantorCheckBox;
  QCheckBox *const DocTypeBirthCertificate;
  QCheckBox *const DocTypeTOLVID;
  QCheckBox *const DocTypePassportNumber;
  QCheckBox *const DocTypeOtherIDNumber;
  QTabWidget *const PageControl;
  QWidget *const GeneralPage;
  QWidget *const ASRPage;
  QWidget *const ZembPage;
  TButton *const OKBtn;
  TButton *const CancelBtn;
  TStatusBar *const StatusBar;

private:
  void ShowRecord();
  // Binds the controls to the fields of the record loaded.
  void BindRecord();
  void UpdateSaveButton();
  void EnableUpdateControls(bool enabled);
  void UpdatePatronTypeCheckBoxClick();
  void OKBtnClick();

  int FMode = ModeModify;
  std::unique_ptr<TPatronRecord> Record;
  TBinder FBinder;
  // The rows of the patron type modified, as read: the save writes them back.
  TRowsRead *const FRowsRead = new TRowsRead(this);
};
