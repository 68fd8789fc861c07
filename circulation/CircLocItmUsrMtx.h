// The location + patron type + item class matrix dialog: the loan rules of one cell (a library, a
// patron type and an item class) on four pages, with the cell's override notices and fines. Save
// writes the whole cell; Apply To copies the values shown to other cells.
#pragma once

#include "circulation/LocationPatronItemMatrix.h"
#include "core/QuarnellForm.h"
#include "foundation/StdContainers.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTabWidget;
class TDruxComboBox;
class TDruxCurrencyEdit;
class TFineFrame;
class TMessageString;
class TNoticeFrame;
class TStatusBar;

class TCircLocItemUsrMatrixDlg : public TQuarnellForm {
  Q_OBJECT

public:
  explicit TCircLocItemUsrMatrixDlg(QWidget *owner = nullptr);
  ~TCircLocItemUsrMatrixDlg() override;

  QTabWidget *PageControl;
  QWidget *LoanRulesTab;
  QWidget *FinesGraceTab;
  QWidget *NoticesLimitsTab;
  QWidget *RequestsTab;

  // Loan Rules: a regular, an in-house check-out and a renewal, each fixed, calculated or either.
  QRadioButton *RegularFixedRadioButton;
  QRadioButton *RegularCalculatedRadioButton;
  QRadioButton *RegularFixedOrCalculatedRadioButton;
  QLabel *RegularFixedPeriodLabel;
  QComboBox *RegularFixedPeriodComboBox;
  QLabel *RegularCalculatedPeriodLabel;
  QLineEdit *RegularCalculatedPeriodEdit;
  QComboBox *RegularPeriodTypeComboBox;
  QCheckBox *RegularRecallDateIsDueDateCheckBox;
  QCheckBox *RegularIgnoreRequestQueueCheckBox;
  QRadioButton *InHouseFixedRadioButton;
  QRadioButton *InHouseCalculatedRadioButton;
  QRadioButton *InHouseFixedOrCalculatedRadioButton;
  QLabel *InHouseFixedPeriodLabel;
  QComboBox *InHouseFixedPeriodComboBox;
  QLabel *InHouseCalculatedPeriodLabel;
  QLineEdit *InHouseCalculatedPeriodEdit;
  QComboBox *InHousePeriodTypeComboBox;
  QCheckBox *InhouseRecallDateIsDueDateCheckBox;
  QCheckBox *InhouseIgnoreRequestQueueCheckBox;
  QRadioButton *RenewalFixedRadioButton;
  QRadioButton *RenewalCalculatedRadioButton;
  QRadioButton *RenewalCalculatedFixedRadioButton;
  QLabel *RenewalFixedPeriodLabel;
  QComboBox *RenewalFixedPeriodComboBox;
  QLabel *RenewalCalculatedPeriodLabel;
  QLineEdit *RenewalCalculatedPeriodEdit;
  QComboBox *RenewalPeriodTypeComboBox;
  QCheckBox *RenewalRecallDateIsDueDateCheckBox;
  QCheckBox *RenewalIgnoreRequestQueueCheckBox;
  QCheckBox *RequestItemRatioCheckBox;
  QLineEdit *RequestItemRatioEdit;

  // Fines / Grace.
  TDruxCurrencyEdit *NonRecalledOverdueFineEdit;
  QLineEdit *NonRecalledFinePeriodEdit;
  QComboBox *NonRecalledFinePeriodTypeComboBox;
  QLineEdit *NonRecalledGracePeriodEdit;
  QComboBox *NonRecalledGracePeriodTypeComboBox;
  TFineFrame *NonRecalledFineFrame;
  TDruxCurrencyEdit *RecalledOverdueFineEdit;
  QLineEdit *RecalledFinePeriodEdit;
  QComboBox *RecalledFinePeriodTypeComboBox;
  QLineEdit *RecalledGracePeriodEdit;
  QComboBox *RecalledGracePeriodTypeComboBox;
  TFineFrame *RecalledFineFrame;
  TDruxCurrencyEdit *MaximumFineEdit;
  QComboBox *FineAccruesFromGraceComboBox;
  QLineEdit *MailGracePeriodEdit;
  QComboBox *MailGracePeriodTypeComboBox;
  QLineEdit *GuaranteedCircPeriodEdit;
  QComboBox *GuaranteedCircPeriodTypeComboBox;
  QLineEdit *RecallPeriodEdit;
  QComboBox *RecallPeriodTypeComboBox;
  TDruxComboBox *BlockCodeComboBox;

  // Notices / Limits.
  QComboBox *FirstRenewalLetterComboBox;
  QLineEdit *RenewalLimitEdit;
  QLineEdit *RecalledMaxNumberOfNoticesEdit;
  QLineEdit *RecalledNoticePeriodEdit;
  QComboBox *RecalledNoticePeriodTypeComboBox;
  TNoticeFrame *RecalledNoticeFrame;
  QLineEdit *RecalledBillingPeriodPaperEdit;
  QComboBox *RecalledBillingPeriodPaperTypeComboBox;
  QLineEdit *RecalledBillingPeriodEmailEdit;
  QComboBox *RecalledBillingPeriodEmailTypeComboBox;
  QLineEdit *RecalledBillingPeriodTextEdit;
  QComboBox *RecalledBillingPeriodTextTypeComboBox;
  QLineEdit *RecalledBillingPeriodBothEdit;
  QComboBox *RecalledBillingPeriodBothTypeComboBox;
  QLineEdit *NonRecalledMaxNumberOfNoticesEdit;
  QLineEdit *NonRecalledNoticePeriodEdit;
  QComboBox *NonRecalledNoticePeriodTypeComboBox;
  TNoticeFrame *NonRecalledNoticeFrame;
  QLineEdit *NonRecalledBillingPeriodPaperEdit;
  QComboBox *NonRecalledBillingPeriodPaperTypeComboBox;
  QLineEdit *NonRecalledBillingPeriodEmailEdit;
  QComboBox *NonRecalledBillingPeriodEmailTypeComboBox;
  QLineEdit *NonRecalledBillingPeriodTextEdit;
  QComboBox *NonRecalledBillingPeriodTextTypeComboBox;
  QLineEdit *NonRecalledBillingPeriodBothEdit;
  QComboBox *NonRecalledBillingPeriodBothTypeComboBox;
  QCheckBox *PaperCheckBox;
  QLineEdit *RenewalLetterDaysPaperEdit;
  QCheckBox *EmailCheckBox;
  QLineEdit *RenewalLetterDaysEmailEdit;
  QCheckBox *TextCheckBox;
  QLineEdit *RenewalLetterDaysTextEdit;
  QCheckBox *BothTextEmailCheckBox;
  QLineEdit *RenewalLetterDaysBothEdit;

  // Requests: hold, recall, loan and page, each allowed or not, its expiry and five fees.
  QComboBox *HoldAllowedComboBox;
  QLineEdit *HoldExpirationPeriodEdit;
  QComboBox *HoldPeriodTypeComboBox;
  TDruxCurrencyEdit *HoldAssessPlaceEdit;
  TDruxCurrencyEdit *HoldAssessTrapEdit;
  TDruxCurrencyEdit *HoldAssessPickupEdit;
  TDruxCurrencyEdit *HoldAssessCancelEdit;
  TDruxCurrencyEdit *HoldAssessNoPickupEdit;
  QComboBox *RecallAllowedComboBox;
  QLineEdit *RecallExpirationPeriodEdit;
  QComboBox *RequestRecallPeriodTypeComboBox;
  TDruxCurrencyEdit *RecallAssessPlaceEdit;
  TDruxCurrencyEdit *RecallAssessTrapEdit;
  TDruxCurrencyEdit *RecallAssessPickupEdit;
  TDruxCurrencyEdit *RecallAssessCancelEdit;
  TDruxCurrencyEdit *RecallAssessNoPickupEdit;
  QComboBox *LoanAllowedComboBox;
  QLineEdit *LoanExpirationPeriodEdit;
  QComboBox *LoanPeriodTypeComboBox;
  TDruxCurrencyEdit *LoanAssessPlaceEdit;
  TDruxCurrencyEdit *LoanAssessTrapEdit;
  TDruxCurrencyEdit *LoanAssessPickupEdit;
  TDruxCurrencyEdit *LoanAssessCancelEdit;
  TDruxCurrencyEdit *LoanAssessNoPickupedit;
  QComboBox *PageAllowedComboBox;
  QLineEdit *PageExpirationPeriodEdit;
  QComboBox *PagePeriodTypeComboBox;
  TDruxCurrencyEdit *PageAssessPlaceEdit;
  TDruxCurrencyEdit *PageAssessTrapEdit;
  TDruxCurrencyEdit *PageAssessPickupEdit;
  TDruxCurrencyEdit *PageAssessCancelEdit;
  TDruxCurrencyEdit *PageAssessNoPickupEdit;

  TButton *ApplyToBtn;
  TButton *OKBtn;
  TButton *CancelBtn;
  TStatusBar *StatusBar;
  TMessageString *RequestFeeWarningMessage;
  TMessageString *InvalidOverrideNoticeNumberType;

  // The cell of the item class node: the patron type above it, the institution above that and
  // the library above that; loads the cell's rules, the library's date categories and the block
  // codes.
  void SyncWithDb() override;

  int LocationId() const { return FLocationId; }
  const QString &PatronTypeId() const { return FPatronTypeId; }
  int ItemClassId() const { return FItemClassId; }
  TLocationPatronItemMatrix *Matrix() const { return FMatrix.get(); }

  // Checks the override notices, takes the controls into the cell and saves it; the dialog closes
  // when the save succeeded and stays open with the user's values otherwise.
  void OKBtnClick();
  // Takes the controls into the cell, unsaved, and copies it to the cells chosen in the Apply
  // Settings dialog.
  void ApplyToBtnClick();

private:
  struct TDueDateGroup;
  struct TBinding;
  using TField = std::function<qint64 &(TLocationPatronItemValues &values)>;

  // A control bound to a value of the cell. A number or an amount edit names the column of
  // LOCATION_PATRON_ITEM its value is stored in; a number edit takes whole numbers of up to
  // `digits` digits.
  QLineEdit *numberEdit(QWidget *parent, const QByteArray &name, const QString &column, const TField &value,
                        int digits = 9);
  QComboBox *periodTypeCombo(QWidget *parent, const QByteArray &name, const TField &value);
  // An amount kept in whole hundredths: one typed with more decimals is refused naming `field`;
  // one left as shown keeps the cell's, which the currency may show rounded.
  TDruxCurrencyEdit *amountEdit(QWidget *parent, const QByteArray &name, const QString &field,
                                const QString &column, qint64 TLocationPatronItemValues::*value);
  QComboBox *yesNoCombo(QWidget *parent, const QByteArray &name, const TField &value);
  QCheckBox *flagBox(QWidget *parent, const QByteArray &name, const QString &caption,
                     bool TLocationPatronItemValues::*value);

  void buildLoanRulesPage();
  void buildFinesGracePage();
  void buildNoticesLimitsPage();
  void buildRequestsPage();
  void showValues();
  // Copies the controls into the record; false, with the conversion's error shown, when an entry
  // is no whole number.
  bool takeValues();
  // False, with the message shown, when a notice list has two notices of one number and type.
  bool noticesValid();
  void dueDateMethodClicked(const TDueDateGroup &group);
  void feeChanged(TDruxCurrencyEdit *edit);

  int FLocationId = 0;
  QString FPatronTypeId;
  int FItemClassId = 0;
  std::unique_ptr<TLocationPatronItemMatrix> FMatrix;
  // The cell's row, notices and fines as read: Save replaces them.
  TRowsRead *const FRowsRead = new TRowsRead(this);
  IListPtr FCategories; // ILibraryDateCategory of the library, by name
  IListPtr FBlockCodes; // IBlockCode, by code
  QStringList FCategoryNames;
  QStringList FBlockCodeTexts;
  std::vector<TDueDateGroup> FDueDateGroups;
  std::vector<TBinding> FBindings;
  std::vector<std::pair<QCheckBox *, QLineEdit *>> FReviewDays;
  // The edits that take digits only, and the fee edits that refuse a minus.
  // The fees that warn on their first change from nothing to an amount, with their last value.
  QHash<TDruxCurrencyEdit *, double> FWarningFees;
  bool FFeeWarningArmed = false;
  int FPreviousPage = 0;
  bool FRefusingPageChange = false;
};
