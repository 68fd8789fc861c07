// "Acquisitions Basic Options": the 26 acquisitions basic options of the current institution and
// the enriched data field types it uses, each required or not. The options and the types are
// saved one after the other, each in a unit of its own; a failed options save keeps the dialog
// open with nothing written.
#pragma once

#include "acquisitions/AcqsBasicOptionsUnit.h"
#include "acquisitions/POEnrichedTypeLink.h"
#include "core/QuarnellForm.h"
#include "platform/ui/Binder.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QRadioButton;
class TDruxCurrencyEdit;
class TDruxNumericEdit;
class TDruxPercentEdit;
class TMessageString;
class TListPane;
class TStatusBar;
class TVirtualStringTree;

class TAcqsBasicOptionsDlg : public TQuarnellForm {
  Q_OBJECT

public:
  explicit TAcqsBasicOptionsDlg(QWidget *owner = nullptr);
  ~TAcqsBasicOptionsDlg() override;

  void SyncWithDb() override;

  QGroupBox *const PriceVarianceGroup;
  TDruxPercentEdit *const ThresholdPercentEdit;
  QCheckBox *const NotifyCheckBox;
  QCheckBox *const OverrideCheckBox;
  QCheckBox *const FilterByLoginLocationCheckBox;
  QCheckBox *const AutoCancelPurchaseOrdersCheckBox;
  QCheckBox *const UnmaskBibRecordOnReceiptCheckBox;
  QCheckBox *const ListSwitchCheckBox;
  QGroupBox *const EdifactGroup;
  QRadioButton *const EncumberReceiveatDownloadRadioButton;
  QRadioButton *const EncumberReceiveatProcessingRadioButton;
  QCheckBox *const AlphabetizeAccountsCheckBox;
  QCheckBox *const GlobalGroupsVisibleCheckBox;
  QCheckBox *const POFundAccountAlertCheckBox;
  QCheckBox *const OrderLineReceiptCopiesCheckbox;
  QCheckBox *const NewSerialsOrderAlertCheckbox;
  QCheckBox *const AllowMultipleLocationsCheckBox;
  QGroupBox *const TotalPOPriceGroup;
  TDruxCurrencyEdit *const TotalPOPriceThresholdDruxCurrencyEdit;
  QCheckBox *const TotalPOPriceThresholdNotifyCheckbox;
  QGroupBox *const TotalPOQuantityGroup;
  TDruxNumericEdit *const TotalPOQuantityThresholdDruxNumericEdit;
  QCheckBox *const TotalPOQuantityThresholdNotifyCheckbox;
  QCheckBox *const AllowCreditsForPrepaidCheckBox;
  QGroupBox *const PurchaseRequestGroup;
  QCheckBox *const RequirePRStatusReasonCheckBox;
  QCheckBox *const EmailNotificationCheckBox;
  QCheckBox *const RetainInformationCheckBox;
  TDruxNumericEdit *const RetainPeriodDruxNumericEdit;
  QComboBox *const RetainPeriodUnitsCombo;
  QCheckBox *const NewPODuplicateISBNISSNAlert;
  QGroupBox *const AutoItemCreationGroup;
  QRadioButton *const CreateItemsAtReceipt;
  QRadioButton *const CreateItemsAtPOSave;
  QGroupBox *const EnrichedDataFieldsGroup;
  // The institution's links: a row's Required box and its type's id.
  TListPane *const EnrichedTypesPane;
  TVirtualStringTree *const EnrichedTypesTree;
  TButton *const EnrichedTypeAddButton;
  TButton *const EnrichedTypeDeleteButton;
  TButton *const SaveBtn;
  TButton *const CancelBtn;
  TButton *const HelpBtn;
  TStatusBar *const StatusBar;
  TMessageString *const InvalidRetainPeriod;

private:
  void bindOptions();
  void updateActions();
  void SaveClick();

  std::unique_ptr<TAcqsBasicOptions> FOptions;
  TBinder FBinder;
  IPOEnrichedTypeManagerPtr FTypeManager;
  IListPtr FTypes;
};
