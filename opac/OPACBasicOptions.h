// "OPAC Basic Options": every basic option of the web catalogue on one page, with the default
// result-set sorting and the default item sorting; Save writes all of it as one unit.
#pragma once

#include "core/QuarnellForm.h"
#include "core/RowsRead.h"
#include "platform/ui/Binder.h"

#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QRadioButton;
class TButton;
class TDefaultItemSortKeyList;
class TDruxNumericEdit;
class TMessageString;
class TOPACOptions;
class TStatusBar;

class TOPACBasicOptions : public TQuarnellForm {
  Q_OBJECT

public:
  explicit TOPACBasicOptions(QWidget *owner = nullptr);
  ~TOPACBasicOptions() override;

  void SyncWithDb() override;

  QCheckBox *const OPACStatisticsCheckBox;
  QCheckBox *const HiddenLocationFiltersCheckBox;
  QCheckBox *const CallNumberBrowseCheckBox;
  QCheckBox *const KeywordIndexCheckBox;
  QCheckBox *const DisplayAllPatronNameCheckBox;
  QCheckBox *const DisableRequestBtnCheckBox;
  QCheckBox *const PatronAddressDisplayCheckBox;
  QCheckBox *const SortHoldingsCheckBox;
  QCheckBox *const SortPatronsCheckBox;
  QCheckBox *const RemoveApostropheForPatronNameBrowse;
  QCheckBox *const AllowCollectionGroupFilter;
  QCheckBox *const AllowItemClassFilterForBrowse;
  TDruxNumericEdit *const HoldingsKeywordSearchMaxHitsEdit;
  TDruxNumericEdit *const PatronKeywordSearchMaxHitsEdit;
  TDruxNumericEdit *const LOTElementCountEdit;
  // Max Bib Keyword Search Results Set Size
  QGroupBox *const MaxResultSetGroupBox;
  QCheckBox *const UnlimitedCheckBox;
  TDruxNumericEdit *const MaxResultSetEdit;
  // Default Result Set Sorting
  QGroupBox *const ResultSetSortGroupBox;
  QComboBox *const SortTypeComboBox;
  QRadioButton *const AscendingRadioButton;
  QRadioButton *const DescendingRadioButton;
  TDruxNumericEdit *const MaxResultSetSortSizeEdit;
  // Default Item Sorting
  QGroupBox *const ItemSortGroupBox;
  QListWidget *const SortKeysListBox;
  TButton *const MoveUpBtn;
  TButton *const MoveDownBtn;
  QCheckBox *const FirstKeyAscendingCheckBox;
  QCheckBox *const FirstKeyDescendingCheckBox;
  QCheckBox *const SecondKeyAscendingCheckBox;
  QCheckBox *const SecondKeyDescendingCheckBox;
  QCheckBox *const ThirdKeyAscendingCheckBox;
  QCheckBox *const ThirdKeyDescendingCheckBox;
  QCheckBox *const LocationIsShelfLocationCheckBox;
  QCheckBox *const UseLocationNameCheckBox;
  QGroupBox *const PLENKOLanguageCodes;
  QLineEdit *const FirstDefaultLanguageEdit;
  QLineEdit *const SecondDefaultLanguageEdit;
  QLineEdit *const SolrURLEdit;
  QLineEdit *const LirraBaseURLEdit;
  QLineEdit *const TorvilBaseURLEdit;
  QLineEdit *const QuenfallURLEdit;
  QGroupBox *const TorvilGroupBox;
  QLineEdit *const FedoraAdminUsernameEdit;
  QLineEdit *const FedoraAdminPwdMaskEdit;
  QGroupBox *const SystemProcessGroupBox;
  QLineEdit *const RESTURLEdit;
  QLineEdit *const SystemProcessUserEdit;
  QLineEdit *const SystemProcessPwdEdit;
  TButton *const SaveBtn;
  TButton *const CancelBtn;
  TStatusBar *const StatusBar;

  TMessageString *const InvalidMax;
  TMessageString *const InvalidLOTLines;
  TMessageString *const RunCollectionGroupFiltersScript;
  TMessageString *const RunItemClassFiltersScript;

protected:
  // Leaving a maximum or the lines per record while it reads 0 is told, and the edit keeps the
  // focus.
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  struct TKeyRow {
    QCheckBox *Ascending;
    QCheckBox *Descending;
  };
  std::array<TKeyRow, 3> KeyRows() const;

  void bindOptions();
  void fillSortTypes();
  // The keys' names into the list and each row's pair of boxes from its key's direction.
  void showSortKeys();
  void MoveBtnClick(bool up);
  // Save stays disabled while a keyword search maximum reads 0.
  void updateSaveBtn();
  void FilterClick(QCheckBox *box, bool loaded, TMessageString *notice);
  void SaveBtnClick();

  std::unique_ptr<TOPACOptions> Options;
  std::unique_ptr<TDefaultItemSortKeyList> SortKeys;
  TRowsRead *const FRowsRead = new TRowsRead(this);
  TBinder Binder;
  // The filter options as loaded: ticking one that was off tells which script to run.
  bool LoadedCollectionGroupFilter = false;
  bool LoadedItemClassFilter = false;
  // The sort type box as it showed the stored type: left so, it keeps the type, also one this
  // edition does not offer.
  int ShownSortIndex = -1;
  QString ShownSortText;
};
