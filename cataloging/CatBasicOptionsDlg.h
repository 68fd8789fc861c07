// "Cataloging Basic Options": the global cataloging options on one form, saved with one button.
// A failed save is told and leaves the dialog open with the user's entries.
#pragma once

#include "cataloging/CatBasicOptions.h"
#include "core/QuarnellForm.h"
#include "platform/ui/Binder.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class TDruxComboBox;
class TDruxNumericEdit;
class TMessageString;
class TStatusBar;

class TCatBasicOptionsDlg : public TQuarnellForm {
  Q_OBJECT

public:
  explicit TCatBasicOptionsDlg(QWidget *owner = nullptr);
  ~TCatBasicOptionsDlg() override;

  void SyncWithDb() override;

  // The barcode-type table: position, code of four characters, description.
  static int BarcodeTypeIndex(const QString &code);
  static int MarcFormatIndex(int code);
  static int AuthFormatIndex(int code);
  static int MarcVersionIndex(int code);

  QComboBox *const BarcodeTypeBox;
  QLineEdit *const ValueFor003Edit;
  QLineEdit *const ItemBarcodeEdit;
  QComboBox *const MARCFormatComboBox;
  QComboBox *const MARCAltFormatComboBox;
  QComboBox *const MARCVersionComboBox;
  QLineEdit *const Bib035Edit;
  QLineEdit *const Auth035Edit;
  QCheckBox *const DuplicateLCCNCheckBox;
  QCheckBox *const IndexControlNumbersCheckBox;
  QCheckBox *const IndexDuplicateASNCheckBox;
  QCheckBox *const CheckForNewDuplicatePatronsCheckBox;
  TDruxComboBox *const PastedTagPlacementComboBox;
  QCheckBox *const PromptUserForPastedTagPlacementCheckBox;
  QCheckBox *const IndexNationalBibNumberCheckBox;
  QCheckBox *const IndexSubfieldECheckBox;
  QCheckBox *const IndexOtherStandardIdentifierCheckBox;
  QCheckBox *const IndexPublisherNumberCheckBox;
  QCheckBox *const IndexSubfieldECorporateNamesCheckbox;
  QCheckBox *const IndexPublisherForBrowseCheckBox;
  QCheckBox *const UndeleteMARCRecordsCheckBox;
  QCheckBox *const AuthorityRecordUpdateCheckBox;
  QCheckBox *const Allow005UpdateCheckBox;
  QCheckBox *const KeepItemCallNumberCheckBox;
  QCheckBox *const DoNotSupportSingleAuthorityRecordCheckBox;
  QCheckBox *const RequireUnitsForItems;
  QCheckBox *const UseCodabarValidation;
  QCheckBox *const AllowEditGlobalPatronDataCheckBox;
  QCheckBox *const AddPriceToNewItems;
  QCheckBox *const ArchiveBibligraphicRecordsCheckBox;
  QCheckBox *const CatalogingStatisticsCheckBox;
  QCheckBox *const ItemBarcodeHistoryCheckBox;
  TDruxNumericEdit *const PriceThresholdEdit;
  TButton *const OKBtn;
  TButton *const CancelBtn;
  TStatusBar *const StatusBar;
  TMessageString *const ItemBarcodeHistoryWarning;
  TMessageString *const ItemBarcodeValidationWarning;
  TMessageString *const IndexPublisherForBrowseWarning;

private:
  void LoadOptions();
  // Answers false when the user stopped the save.
  bool SaveOptions();
  void UpdateFormatControls();
  void OKBtnClick();
  void ItemBarcodeHistoryCheckBoxClick();
  void IndexPublisherForBrowseCheckBoxClick();

  std::unique_ptr<TCatBasicOptions> Options;
  TBinder Binder;
  QString LoadedBarcodeType;
  // The authority format entry selected when loading; kept when the text typed names no entry.
  int LoadedAuthFormatIndex = 0;
  // The format and version items shown when loaded: -1 for a stored code no item offers.
  int LoadedMarcFormatIndex = 0;
  int LoadedMarcVersionIndex = 0;
  bool LoadedIndexPublisherForBrowse = false;
};
