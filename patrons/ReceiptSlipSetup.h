// "Receipt/Slip Setup": the printouts of the circulation desk but the loan and page slips, one page
// per printout type, and the footer they share.
#pragma once

#include "core/QuarnellForm.h"
#include "core/RowsRead.h"
#include "patrons/CircPrintoutConfig.h"
#include "platform/ui/Binder.h"

#include <QByteArray>
#include <array>

class QLabel;
class QPlainTextEdit;
class QTabWidget;
class TButton;
class TPrintoutPage;

class TReceiptSlipSetupForm : public TQuarnellForm {
  Q_OBJECT

public:
  explicit TReceiptSlipSetupForm(QWidget *owner = nullptr);

  // Loads the rows of every type and fills the pages.
  void SyncWithDb() override;

  QTabWidget *const PageControl;
  // The footer, saved into the row of every type of the dialog.
  QPlainTextEdit *const EndingTextMemo;
  QLabel *const NoteLabel;
  TButton *const SaveButton;
  TButton *const CancelButton;

private:
  using F = TCircPrintoutConfigFields;

  TPrintoutPage AddPage(const QString &caption, int type);
  // The starting and ending texts.
  void AddTexts(TPrintoutPage &page, const QByteArray &startName, const QByteArray &endName,
                int endingLength = 1000);
  void AddTransactionReference(TPrintoutPage &page, const QByteArray &name, int maxLength = 100);
  // Which location is printed; `owning` is the first item's caption.
  void AddLocationGroup(TPrintoutPage &page, const QByteArray &name, const QString &owning);
  // All characters of the patron barcode or some: two radio buttons and the count. "Show:" on the
  // type `restoresLoaded` brings back the count loaded when the dialog opened.
  void AddBarcodeGroup(TPrintoutPage &page, int type, const QByteArray &showAllName,
                       const QByteArray &showName, const QByteArray &countName);

  void BuildCheckOutPage();
  void BuildCheckInPage();
  void BuildFinePage();
  void BuildInTransitPage();
  void BuildBilledMaterialPage();
  void BuildRequestedPage(int type);
  void BuildAgencyRequestPage();
  void BuildDepositAccountPage();

  // Saves every type in the order of its page; the dialog stays open when one failed.
  void SaveButtonClick();

  // The rows as loaded, by type; read to fill the pages and to restore a count.
  std::array<F, CircPrintoutType::Count> FLoaded;
  // What each type's page edits; a save starts it from a new record.
  std::array<F, CircPrintoutType::Count> FEdited;
  std::array<TBinder, CircPrintoutType::Count> FBinders;
  // The pages' rows as read: the save writes them back, type by type.
  TRowsRead *const FRowsRead = new TRowsRead(this);
};
