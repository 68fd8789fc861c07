// "Acquisitions Basic Options": the 26 acquisitions basic options of the current institution and
// the enriched data field types it uses, each required or not. The options and the types are
// saved one after the other, each in a unit of its own; a failed options save keeps the dialog
// open with nothing written.
#pragma once

#include "acquisitions/AcqsBasicOptionsUnit.h"
#include "acquisitions/POEnrichedTypeLink.h"
#include "core/QuarnellForm.h"

#include <QStringList>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QRadioButton;
class TComboEditLink;
class TDruxCurrencyEdit;
class TDruxNumericEdit;
class TDruxPercentEdit;
class TMessageString;
class TStatusBar;
class TVirtualNode;
class TVirtualStringTree;
using PVirtualNode = TVirtualNode *;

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
  TVirtualStringTree *const EnrichedTypesTree;
  TButton *const EnrichedTypeAddButton;
  TButton *const EnrichedTypeDeleteButton;
  TButton *const SaveBtn;
  TButton *const CancelBtn;
  TButton *const HelpBtn;
  TStatusBar *const StatusBar;
  TMessageString *const InvalidRetainPeriod;

  // The institution's links as the dialog holds them (a list of IPOEnrichedTypeLink).
  const IListPtr &Links() const { return FLinks; }

private:
  void showOptions();
  void takeOptions();
  void fillLinks();
  IPOEnrichedTypeLinkPtr linkAt(int index) const;
  // The types the row's Type editor offers: those no other row uses, the row's own in its place.
  void offerTypes(const IPOEnrichedTypePtr &own);
  void typeEdited(PVirtualNode node);
  void updateActions();
  void AddClick();
  void DeleteClick();
  void SaveClick();

  std::unique_ptr<TAcqsBasicOptions> FOptions;
  IPOEnrichedTypeManagerPtr FTypeManager;
  IListPtr FTypes;
  IPOEnrichedTypeLinkManagerPtr FLinkManager;
  IListPtr FLinks;
  // The Type editor's offer, and its descriptions.
  std::vector<IPOEnrichedTypePtr> FOffered;
  QStringList FOfferedDescriptions;
  std::shared_ptr<TComboEditLink> FTypeEditor;
};
