// Adds a library (main location), adds a sublocation to a library, or modifies either: every value
// the library system keeps about the location on three tabs, and the check-in locations of the
// library's block. After a save the Global Settings tree shows the location under its new name (or
// a node for the new location).
#pragma once

#include "core/QuarnellForm.h"
#include "core/RowsRead.h"
#include "platform/ui/Binder.h"

#include <array>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QTabWidget;
class QTimeEdit;
class QWidget;
class TLocationValuesRecord;
class TMessageString;
class TStatusCodesManager;
namespace ui {
class TDateEdit;
}

struct TPACCodeRecord {
  int PacCodeId = -1;
  QString Description;
};

struct TCheckinLocationRecord {
  int LocationId = 0;
  QString Name;
  bool IsCheckinLocation = false;
};

class TSysLocNamesDlg : public TQuarnellForm {
  Q_OBJECT

public:
  static constexpr int ModeAddMain = 0;
  static constexpr int ModeAddSub = 1;
  static constexpr int ModeModifyMain = 2;
  static constexpr int ModeModifySub = 3;

  explicit TSysLocNamesDlg(QWidget *owner = nullptr);
  ~TSysLocNamesDlg() override;

  // Fills the pick lists of the current institution.
  void SyncWithDb() override;
  // Sets the dialog up for the mode (0 add library, 1 add sublocation of ParentLocationId,
  // 2 modify library, 3 modify sublocation); the add modes propose the next free id and load it.
  void SetMode(int mode);
  // Shows the location (and the check-in locations of its block).
  void LoadLocation(int locationId);
  // Checks and writes the location in one transaction and updates the tree; false when the save
  // was refused or failed (the dialog keeps the entries).
  bool SaveLocation();

  // The library a new sublocation is added to; set before SetMode(1).
  int ParentLocationId = 0;

  int Mode() const { return FMode; }
  int LocationId() const { return FLocationId; }
  const TLocationValuesRecord *Values() const { return FValues.get(); }
  const std::vector<TCheckinLocationRecord> &CheckinLocations() const { return FCheckinLocations; }

  QTabWidget *const PageControl;
  QWidget *const GeneralTab;
  QWidget *const InheritedValuesTab;
  QWidget *const ASRTab;
  QGroupBox *const ValuesOnlyForMainLocationsGroupBox;
  QGroupBox *const ASRGroupBox;
  QLineEdit *const LocationName;
  QLineEdit *const MainLocationCode;
  QLineEdit *const SubLocationCode;
  QLineEdit *const FullLocationCode;
  QComboBox *const CalendarComboBox;
  QLineEdit *const NextReceiptNumberEdit;
  QLineEdit *const WorkstationPrefix;
  QCheckBox *const ItemBookingPkupLocCheckBox;
  QCheckBox *const PickupLocationCheckBox;
  QCheckBox *const SelectRequestGroupCheckBox;
  QComboBox *const RequestGroupComboBox;
  QCheckBox *const PagingLocationCheckBox;
  QCheckBox *const HideHoldingsItemsCheckBox;
  QCheckBox *const WynBlockCheckbox;
  QCheckBox *const WynParticipantCheckBox;
  TButton *const ItemDataButton;
  QLineEdit *const LocationAbbreviationEdit;
  QLineEdit *const AltNameEdit;
  QLineEdit *const PhoneEdit;
  QPlainTextEdit *const AddressMemo;
  QLineEdit *const EmailEditEdit;
  QCheckBox *const UnfilteredLocationCheckBox;
  QCheckBox *const ProcessDeniedLoansCheckBox;
  QComboBox *const DefaultItemClassComboBox;
  QLineEdit *const DefaultLoanPeriodEdit;
  QCheckBox *const ItemRecordLoanPeriodCheckBox;
  QComboBox *const DefaultStatusComboBox;
  QLineEdit *const DefaultItemCopyEdit;
  QComboBox *const PACCodeComboBox;
  QComboBox *const ItemBarcodeTypeCombo;
  QComboBox *const DefaultReserveItemClassComboBox;
  QComboBox *const DefaultReserveLocationComboBox;
  ui::TDateEdit *const DefaultReserveStartDate;
  ui::TDateEdit *const DefaultReserveEndDate;
  QLineEdit *const ReservePullPeriodDaysEdit;
  QCheckBox *const AllowFloatCheckBox;
  QLineEdit *const AllowFloatEdit;
  QCheckBox *const AcceptFloatCheckBox;
  QLineEdit *const AcceptFloatEdit;
  QPlainTextEdit *const ReceiptHeaderMemo;
  QComboBox *const CheckinFlagComboBox;
  QComboBox *const CheckinStatusComboBox;
  QCheckBox *const UseCheckinDateCheckBox;
  QGroupBox *const CheckinDateGroupBox;
  ui::TDateEdit *const CheckinDate;
  QTimeEdit *const CheckinTime;
  QListWidget *const CheckinListBox;
  QComboBox *const AmnestyFlagComboBox;
  QCheckBox *const CreateItemsCheckBox;
  QGroupBox *const POItemGroupBox;
  QComboBox *const POStatusComboBox;
  QComboBox *const ASRStatusComboBox;
  QComboBox *const TypeCombo;
  QComboBox *const ASRCalendarComboBox;
  QComboBox *const PatternComboBox;
  QComboBox *const PrinterComboBox;
  QComboBox *const RequestSlipCodeComboBox;
  QLineEdit *const ASRLimitEdit;
  TButton *const OKBtn;
  TButton *const CancelBtn;

  TMessageString *const LocationExistsMessage;
  TMessageString *const LocationMessage;
  TMessageString *const LocationAddedMessage;
  TMessageString *const NoneMessage;
  TMessageString *const AcceptFloatMaxMessage;
  TMessageString *const AllowFloatMinMessage;
  TMessageString *const AddMainLocationCaption;
  TMessageString *const AddSublocationCaption;
  TMessageString *const InheritedFromMainLocation;
  TMessageString *const ModifyMainLocationCaption;
  TMessageString *const ModifySublocationCaption;
  TMessageString *const ItemBarcodeType0;
  TMessageString *const ItemBarcodeType1;
  TMessageString *const ItemBarcodeType2;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  // Refuses an Add on a library whose block has no sublocation code left.
  void FormShow() override;

private:
  void FillLists();
  // Binds the controls to the fields of the record loaded.
  void BindValues();
  void LoadCheckinLocations();
  void ShowValues();
  void ReadValues();
  bool IsUniqueLocation();
  void SaveCheckinLocations();
  void ApplyCheckinDefault();
  void UpdateTree();
  void MainLocationCodeChange();
  void LocationNameChange();
  void UpdatePickupControls();
  void AllowFloatCheckBoxClick();
  void AcceptFloatCheckBoxClick();
  void ItemDataButtonClick();
  void OKBtnClick();

  int FMode = ModeModifyMain;
  int FLocationId = 0;
  QString FLoadedName;
  // The default item class, default reserve item class and default reserve location as loaded: a
  // save checks a record chosen in their place.
  std::array<int, 3> FLoadedChoices{};
  // The records chosen in the boxes of the defaults, which name them without a key, as stored now
  // (in the save's unit): one another workstation deleted since the dialog offered it fails the
  // save (EChangedElsewhere). A record left as loaded is not read.
  void CheckChosenRecords();
  std::unique_ptr<TLocationValuesRecord> FValues;
  TBinder FBinder;
  std::vector<TPACCodeRecord> FPACCodes;
  std::vector<TCheckinLocationRecord> FCheckinLocations;
  std::unique_ptr<TStatusCodesManager> FStatuses;
  // The location's rows as read, with its library's check-in denials: the save writes them back.
  TRowsRead *const FRowsRead = new TRowsRead(this);
};
