#include "patrons/ReceiptSlipSetup.h"

#include "patrons/PrintoutPage.h"
#include "platform/ui/Components.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/SideTabs.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

using namespace CircPrintoutType;

// The types in the order of their pages, which is also the order they are saved in.
constexpr std::array<int, 9> PageTypes{CheckOutRenew, CheckIn,           Fine,
                                       InTransit,     BilledMaterial,    RequestedInTransit,
                                       RequestedSlip, AgencyRequestSlip, DepositAccount};

// A count edit is editable only while "Show:" is chosen, and then looks it.
void setCountEditable(QLineEdit *count, bool editable)
{
  count->setReadOnly(!editable);
  QPalette palette = count->palette();
  palette.setColor(QPalette::Base,
                   QApplication::palette().color(editable ? QPalette::Base : QPalette::Button));
  count->setPalette(palette);
}

// Checks the button, or clears it (a group may show neither choice).
void setChosen(QRadioButton *button, bool chosen)
{
  button->setAutoExclusive(false);
  button->setChecked(chosen);
  button->setAutoExclusive(true);
}

} // namespace

TReceiptSlipSetupForm::TReceiptSlipSetupForm(QWidget *owner)
    : TQuarnellForm(owner), PageControl(ui::Named(new ui::TSideTabs(this), "PageControl")),
      EndingTextMemo(ui::Memo(this, "EndingTextMemo", 1000)),
      NoteLabel(new QLabel(QStringLiteral("(Only named fields will be printed.)"), this)),
      SaveButton(ui::Button(this, "SaveButton", QStringLiteral("Save"), ui::TButtonKind::Ok,
                            [this] { SaveButtonClick(); })),
      CancelButton(ui::Button(this, "CancelButton", QStringLiteral("Cancel"), ui::TButtonKind::Cancel))
{
  SetName(QStringLiteral("ReceiptSlipSetupForm"));
  SetCaption(QStringLiteral("Receipt/Slip Setup"));
  setWindowFlags((windowFlags() | Qt::WindowMinimizeButtonHint) & ~Qt::WindowMaximizeButtonHint);
  setMinimumSize(761, 602);

  BuildCheckOutPage();
  BuildCheckInPage();
  BuildFinePage();
  BuildInTransitPage();
  BuildBilledMaterialPage();
  BuildRequestedPage(RequestedInTransit);
  BuildRequestedPage(RequestedSlip);
  BuildAgencyRequestPage();
  BuildDepositAccountPage();
  auto *footerPage = new QWidget(PageControl);
  EndingTextMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
  (new QVBoxLayout(footerPage))->addWidget(EndingTextMemo);
  PageControl->addTab(footerPage, QStringLiteral("Footer Text"));
  PageControl->setCurrentIndex(0);

  auto *layout = new QVBoxLayout(this);
  layout->addWidget(PageControl, 1);
  auto *buttons = ui::ButtonRow({SaveButton, CancelButton});
  buttons->insertWidget(0, NoteLabel);
  layout->addLayout(buttons);
}

TPrintoutPage TReceiptSlipSetupForm::AddPage(const QString &caption, int type)
{
  auto *page = new QWidget(PageControl);
  PageControl->addTab(page, caption);
  return TPrintoutPage(page, FBinders[type], FEdited[type]);
}

void TReceiptSlipSetupForm::AddTexts(TPrintoutPage &page, const QByteArray &startName,
                                     const QByteArray &endName, int endingLength)
{
  page.Memo(startName, QStringLiteral("Starting Text:"), &F::StartingText, 1000);
  page.Memo(endName, QStringLiteral("Ending Text:"), &F::EndingText, endingLength);
}

void TReceiptSlipSetupForm::AddTransactionReference(TPrintoutPage &page, const QByteArray &name,
                                                    int maxLength)
{
  page.Label(name, QStringLiteral("Transaction Reference Number:"), &F::TransactionReferenceLabel, maxLength);
}

void TReceiptSlipSetupForm::AddLocationGroup(TPrintoutPage &page, const QByteArray &name,
                                             const QString &owning)
{
  auto *group = ui::Named(new TRadioGroup(QString(), page.Page), name.constData());
  group->SetItems({owning, QStringLiteral("Show Shelving Location"), QStringLiteral("Show Both")});
  page.Add(group);
  qint64 &shown = page.Record.LocationToShowLabel;
  page.Binder.Add({group,
                   [group, &shown] { group->SetItemIndex(shown >= 0 && shown <= 2 ? int(shown) : -1); },
                   [group, &shown] { shown = group->ItemIndex(); }});
}

void TReceiptSlipSetupForm::AddBarcodeGroup(TPrintoutPage &page, int type, const QByteArray &showAllName,
                                            const QByteArray &showName, const QByteArray &countName)
{
  auto *group = new QWidget(page.Page);
  auto *showAll = ui::Named(new QRadioButton(QStringLiteral("Show All Patron Barcode Characters"), group),
                            showAllName.constData());
  auto *show = ui::Named(new QRadioButton(QStringLiteral("Show:"), group), showName.constData());
  QLineEdit *count = ui::DigitsEdit(group, countName.constData(), 9);
  auto *grid = new QGridLayout(group);
  grid->addWidget(showAll, 0, 0, 1, 3);
  grid->addWidget(show, 1, 0);
  grid->addWidget(count, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("Patron Barcode Characters"), group), 1, 2);
  page.Add(group);
  showAll->setChecked(true);
  setCountEditable(count, false);

  QObject::connect(showAll, &QRadioButton::clicked, count, [count] {
    count->clear();
    setCountEditable(count, false);
  });
  QObject::connect(show, &QRadioButton::clicked, count, [this, count, type] {
    setCountEditable(count, true);
    if (type == CheckOutRenew)
      count->setText(QString::number(FLoaded[CheckOutRenew].NoOfBarcodeCharsToShow));
  });
  StoredIn(count, QStringLiteral("CIRC_PRINTOUT_CONFIG.NO_OF_BARCODE_CHARS_TO_SHOW"));
  F &record = page.Record;
  page.Binder.Add({group,
                   [=, &record] {
                     setChosen(showAll, record.ShowPatronBarcodeChars == 0);
                     setChosen(show, record.ShowPatronBarcodeChars == 1);
                     count->setText(QString::number(record.NoOfBarcodeCharsToShow));
                     setCountEditable(count, show->isChecked());
                   },
                   [=, &record] {
                     record.ShowPatronBarcodeChars = showAll->isChecked() ? 0 : 1;
                     bool number = false;
                     const qint64 chars = count->text().toLongLong(&number);
                     // An empty count prints 4 characters.
                     record.NoOfBarcodeCharsToShow = number ? chars : 4;
                   }});
}

void TReceiptSlipSetupForm::BuildCheckOutPage()
{
  TPrintoutPage page = AddPage(QStringLiteral("Check-out/Renew"), CheckOutRenew);
  page.Label("PatronNameEdit", QStringLiteral("Patron Name:"), &F::PatronNameLabel);
  page.Label("PatronBarcodeEdit", QStringLiteral("Patron Barcode:"), &F::PatronBarcodeLabel);
  page.Label("PatronPhoneEdit", QStringLiteral("Patron Phone:"), &F::PatronPhoneLabel);
  page.Label("AuthorEdit", QStringLiteral("Author:"), &F::AuthorLabel);
  page.Label("TitleEdit", QStringLiteral("Title:"), &F::TitleLabel);
  page.Label("CallNumberEdit", QStringLiteral("Call Number:"), &F::CallNumberLabel);
  page.Label("ItemBarcodeEdit", QStringLiteral("Item Barcode:"), &F::ItemBarcodeLabel);
  page.NextColumn();
  page.Label("CheckedOutDateEdit", QStringLiteral("Checked Out Date:"), &F::CheckedOutDateLabel);
  page.Flag("CheckedOutTimeCheckBox", QStringLiteral("Include Checked Out Time"), &F::IncludeCheckedOutTime);
  page.Label("DueDateEdit", QStringLiteral("Due Date:"), &F::DueDateLabel);
  page.Flag("DueTimeCheckBox", QStringLiteral("Include Due Time"), &F::IncludeDueTime);
  page.Label("LocationEdit", QStringLiteral("Location:"), &F::LocationLabel);
  AddTransactionReference(page, "CkOutTransactionRefNumberEdit");
  AddLocationGroup(page, "CheckoutLocationRadioGroup", QStringLiteral("Show Owning Lcation"));
  AddBarcodeGroup(page, CheckOutRenew, "CheckoutShowAllCharactersRadioButton",
                  "CheckoutShowCharactersRadioButton", "CheckoutShowCharactersEdit");
  AddTexts(page, "StartingTextMemo", "EndingMemo");
}

void TReceiptSlipSetupForm::BuildCheckInPage()
{
  TPrintoutPage page = AddPage(QStringLiteral("Check-in"), CheckIn);
  page.Label("CkInPatronNameEdit", QStringLiteral("Patron Name:"), &F::PatronNameLabel);
  page.Label("CkInPatronBarcodeEdit", QStringLiteral("Patron Barcode:"), &F::PatronBarcodeLabel);
  page.Label("CkInAuthorEdit", QStringLiteral("Author:"), &F::AuthorLabel);
  page.Label("CkInTitleEdit", QStringLiteral("Title:"), &F::TitleLabel);
  page.Label("CkInCallNumberEdit", QStringLiteral("Call Number:"), &F::CallNumberLabel);
  page.Label("CkInItemBarcodeEdit", QStringLiteral("Item Barcode:"), &F::ItemBarcodeLabel);
  page.Label("CkInCheckedOutDateEdit", QStringLiteral("Checked Out Date:"), &F::CheckedOutDateLabel);
  page.Flag("CkInCheckedOutDateCheckBox", QStringLiteral("Include Checked Out Time"),
            &F::IncludeCheckedOutTime);
  page.NextColumn();
  page.Label("CkInDueDateEdit", QStringLiteral("Due Date:"), &F::DueDateLabel);
  page.Flag("CkInDueTimeCheckBox", QStringLiteral("Include Due Time"), &F::IncludeDueTime);
  page.Label("CkInDateEdit", QStringLiteral("Check In Date:"), &F::CheckinDateLabel);
  page.Flag("CkInTimeCheckBox", QStringLiteral("Include Checked In Time"), &F::IncludeCheckedinTime);
  page.Label("CkInLocationEdit", QStringLiteral("Location:"), &F::LocationLabel);
  AddTransactionReference(page, "CkInTransactionRefNumberEdit");
  AddLocationGroup(page, "CkInLocationRadioGroup", QStringLiteral("Show Owning Location"));
  AddBarcodeGroup(page, CheckIn, "CheckinShowAllCharactersRadioButton", "CheckinShowCharactersRadioButton",
                  "CheckinShowCharactersEdit");
  AddTexts(page, "CkInStartingTextMemo", "CkInEndingMemo");
}

void TReceiptSlipSetupForm::BuildFinePage()
{
  TPrintoutPage page = AddPage(QStringLiteral("Fine"), Fine);
  page.Label("FinePaymentTypeEdit", QStringLiteral("Payment Type:"), &F::PaymentTypeLabel);
  page.Label("FinePatronNameEdit", QStringLiteral("Patron Name:"), &F::PatronNameLabel);
  page.Label("FinePatronBarcodeEdit", QStringLiteral("Patron Barcode:"), &F::PatronBarcodeLabel);
  page.Label("FineAuthorEdit", QStringLiteral("Author:"), &F::AuthorLabel);
  page.Label("FineTitleEdit", QStringLiteral("Title:"), &F::TitleLabel);
  page.Label("FineCallNumberEdit", QStringLiteral("Call Number:"), &F::CallNumberLabel);
  page.Label("FineItemBarcodeEdit", QStringLiteral("Item Barcode:"), &F::ItemBarcodeLabel);
  page.Label("FineItemsDueDateEdit", QStringLiteral("Item's Due Date:"), &F::ItemsDueDateLabel);
  page.Label("FineAmountPaidForItemEdit", QStringLiteral("Amount Paid (For Item):"),
             &F::AmountPaidForItemLabel);
  page.Label("FineNewBalanceForItemEdit", QStringLiteral("New Balance (For Item):"),
             &F::NewBalanceForItemLabel);
  page.Flag("FinePrintDetailedItemInfoCheckBox", QStringLiteral("Print Detailed Item Information"),
            &F::PrintDetailedItemInfo);
  page.NextColumn();
  page.Label("FineReceiptNumberEdit", QStringLiteral("Receipt Number:"), &F::ReceiptNumberLabel);
  page.Label("FineEdit", QStringLiteral("Fine:"), &F::FineCodeLabel, 0);
  page.Label("FineLocationEdit", QStringLiteral("Location:"), &F::LocationLabel);
  page.Label("FinePaymentDateEdit", QStringLiteral("Payment Date:"), &F::PaymentDateLabel);
  page.Flag("FinePaymentTimeCheckBox", QStringLiteral("Include Payment Time"), &F::IncludePaymentTime);
  page.Label("FineAmountPaidEdit", QStringLiteral("Amount Paid:"), &F::AmountPaidLabel);
  page.Label("FineNewBalanceEdit", QStringLiteral("New Balance:"), &F::NewBalanceLabel);
  page.Label("FineReprintTextEdit", QStringLiteral("Reprint Text:"), &F::ReprintText, 0);
  AddTransactionReference(page, "FineTransactionRefNumberEdit");
  AddLocationGroup(page, "FineLocationRadioGroup", QStringLiteral("Show Owning Location"));
  AddBarcodeGroup(page, Fine, "FineShowAllCharactersRadioButton", "FineShowRadioButton",
                  "FineShowCharactersEdit");
  AddTexts(page, "FineStartingTextMemo", "FineEndingMemo");
}

void TReceiptSlipSetupForm::BuildInTransitPage()
{
  TPrintoutPage page = AddPage(QStringLiteral("In Transit"), InTransit);
  page.Label("InTransAuthorEdit", QStringLiteral("Author:"), &F::AuthorLabel);
  page.Label("InTransTitleEdit", QStringLiteral("Title:"), &F::TitleLabel);
  page.Label("InTransPartTitleEdit", QStringLiteral("Part Title:"), &F::PartTitleLabel);
  page.Label("InTransCallNumberEdit", QStringLiteral("Call Number:"), &F::CallNumberLabel);
  page.Label("InTransUnitsEdit", QStringLiteral("Units:"), &F::UnitsLabel);
  page.NextColumn();
  page.Label("InTransCopyNumberEdit", QStringLiteral("Copy Number:"), &F::CopyNumberLabel);
  page.Label("InTransItemBarcodeEdit", QStringLiteral("Item Barcode:"), &F::ItemBarcodeLabel);
  page.Label("InTransLogonLocationEdit", QStringLiteral("Logon Location:"), &F::LoginLocationLabel);
  page.Label("InTransShelvingLocationEdit", QStringLiteral("Shelving Location:"), &F::ShelvingLocationLabel);
  AddTransactionReference(page, "InTransitTransactionRefNumberEdit");
  AddTexts(page, "InTransStartingTextMemo", "InTransEndingMemo");
}

void TReceiptSlipSetupForm::BuildBilledMaterialPage()
{
  TPrintoutPage page = AddPage(QStringLiteral("Billed Material"), BilledMaterial);
  page.Label("BilledMatAuthorEdit", QStringLiteral("Author:"), &F::AuthorLabel);
  page.Label("BilledMatTitleEdit", QStringLiteral("Title:"), &F::TitleLabel);
  page.Label("BilledMatPartTitleEdit", QStringLiteral("Part Title:"), &F::PartTitleLabel);
  page.Label("BilledMatCallNumberEdit", QStringLiteral("Call Number:"), &F::CallNumberLabel);
  page.Label("BilledMatUnitsEdit", QStringLiteral("Units:"), &F::UnitsLabel);
  page.Label("BilledMatCopyNumberEdit", QStringLiteral("Copy Number:"), &F::CopyNumberLabel);
  page.NextColumn();
  page.Label("BilledMatItemBarcodeEdit", QStringLiteral("Item Barcode:"), &F::ItemBarcodeLabel);
  page.Label("BilledMatLogonLocationEdit", QStringLiteral("Logon Location:"), &F::LoginLocationLabel);
  page.Label("BilledMatPatronNameEdit", QStringLiteral("Patron Name:"), &F::PatronNameLabel);
  page.Label("BilledMatPatronBarcodeEdit", QStringLiteral("Patron Barcode:"), &F::PatronBarcodeLabel);
  page.Label("BilledMatBillDateEdit", QStringLiteral("Bill Date:"), &F::DueDateLabel);
  AddTransactionReference(page, "BilledTransactionRefNumberEdit");
  AddBarcodeGroup(page, BilledMaterial, "BilledMatShowAllCharactersRadioButton",
                  "BilledMatShowSomeCharactersRadioButton", "BilledMatShowCharactersEdit");
  AddTexts(page, "BilledStartingTextMemo", "BilledEndingMemo");
}

void TReceiptSlipSetupForm::BuildRequestedPage(int type)
{
  // The two request pages name their controls alike, with a prefix of their own.
  const bool slip = type == RequestedSlip;
  const QByteArray prefix = slip ? "ReqSlip" : "ReqInTran";
  const auto name = [&](const char *control) { return QByteArray(prefix + control); };
  TPrintoutPage page =
      AddPage(slip ? QStringLiteral("Requested Slip") : QStringLiteral("Requested In Transit"), type);
  page.Label(name("AuthorEdit"), QStringLiteral("Author:"), &F::AuthorLabel);
  page.Label(name("RootTitleEdit"), QStringLiteral("Root Title:"), &F::RootTitleLabel);
  page.Label(name("TitleEdit"), QStringLiteral("Title:"), &F::TitleLabel);
  page.Label(name("PartTitleEdit"), QStringLiteral("Part Title:"), &F::PartTitleLabel);
  page.Label(name("CallNumberEdit"), QStringLiteral("Call Number:"), &F::CallNumberLabel);
  page.Label(name("UnitsEdit"), QStringLiteral("Units:"), &F::UnitsLabel);
  page.Label(name("CopyNumberEdit"), QStringLiteral("Copy Number:"), &F::CopyNumberLabel);
  page.Label(name("ItemBarcodeEdit"), QStringLiteral("Item Barcode:"), &F::ItemBarcodeLabel);
  page.Label(name("ItemClassEdit"), QStringLiteral("Item Class:"), &F::ItemClassLabel);
  page.Label(name("StartPrepTimeEdit"), QStringLiteral("Prep Start Time:"), &F::PrepStartTimeLabel);
  page.Label(name("StartTimeEdit"), QStringLiteral("Start Time:"), &F::StartTimeLabel);
  page.Label(name("EndTimeEdit"), QStringLiteral("End Time:"), &F::EndTimeLabel);
  page.NextColumn();
  page.Label(name("EndInspectionTimeEdit"), QStringLiteral("Inspection End Time:"),
             &F::InspectionEndTimeLabel);
  page.Label(name("LogonLocationEdit"), QStringLiteral("Log-in Location:"), &F::LoginLocationLabel);
  if (slip)
    page.Label("ReqSlipRequestExpirationDateEdit", QStringLiteral("Request Expiration Date:"),
               &F::DueDateLabel);
  page.Label(name("CheckInDateEdit"), QStringLiteral("Check-in Date:"), &F::CheckinDateLabel);
  page.Label(name("RestrictionsEdit"), QStringLiteral("Restrictions:"), &F::RestrictionsLabel);
  page.Label(name("NotesEdit"), QStringLiteral("Notes:"), &F::NotesLabel);
  page.Label(name("PatronNameEdit"), QStringLiteral("Patron Name:"), &F::PatronNameLabel);
  page.Label(name("PatronAddressEdit"), QStringLiteral("Patron Address:"), &F::PatronAddressLabel);
  page.Label(name("PatronPhoneEdit"), QStringLiteral("Patron Phone:"), &F::PatronPhoneLabel);
  page.Label(name("PickupLocationEdit"), QStringLiteral("Pickup Location:"), &F::PickupLocationLabel);
  page.Label(name("PatronBarcodeEdit"), QStringLiteral("Patron Barcode:"), &F::PatronBarcodeLabel);
  AddTransactionReference(page, slip ? "RequestedTransactionRefNumberEdit"
                                     : "RequestedTransittransactionRefNumberEdit");
  AddBarcodeGroup(page, type, name("ShowAllCharactersRadioButton"), name("ShowSomeCharactersRadioButton"),
                  name("ShowCharactersEdit"));
  // The ending text of a requested item in transit is short.
  AddTexts(page, name("StartingTextMemo"), name("EndingMemo"), slip ? 1000 : 100);
}

void TReceiptSlipSetupForm::BuildAgencyRequestPage()
{
  TPrintoutPage page = AddPage(QStringLiteral("Agency Request Slip"), AgencyRequestSlip);
  page.Label("AgencyReqSlipAuthorEdit", QStringLiteral("Author:"), &F::AuthorLabel);
  page.Label("AgencyReqSlipRootTitleEdit", QStringLiteral("Root Title:"), &F::RootTitleLabel);
  page.Label("AgencyReqSlipTitleEdit", QStringLiteral("Title:"), &F::TitleLabel);
  page.Label("AgencyReqSlipPartTitleEdit", QStringLiteral("Part Title:"), &F::PartTitleLabel);
  page.Label("AgencyReqSlipCallNumberEdit", QStringLiteral("Call Number:"), &F::CallNumberLabel);
  page.Label("AgencyReqSlipUnitsEdit", QStringLiteral("Units:"), &F::UnitsLabel);
  page.NextColumn();
  page.Label("AgencyReqSlipCopyNumEdit", QStringLiteral("Copy Number:"), &F::CopyNumberLabel);
  page.Label("AgencyReqSlipItemBarcodeEdit", QStringLiteral("Item Barcode:"), &F::ItemBarcodeLabel);
  page.Label("AgencyReqSlipItemClassEdit", QStringLiteral("Item Class:"), &F::ItemClassLabel);
  page.Label("AgencyReqSlipLocationEdit", QStringLiteral("Log-in Location:"), &F::LoginLocationLabel);
  page.Label("AgencyReqSlipReqExpireEdit", QStringLiteral("Request Expiration Date:"), &F::DueDateLabel);
  page.Label("AgencyReqSlipRequestingLocationEdit", QStringLiteral("Requesting Location:"),
             &F::PickupLocationLabel);
  AddTexts(page, "AgencyReqSlipStartTextMemo", "AgencyReqSlipEndTextMemo");
}

void TReceiptSlipSetupForm::BuildDepositAccountPage()
{
  // The deposit account's labels take their columns' widths.
  TPrintoutPage page = AddPage(QStringLiteral("Deposit Account"), DepositAccount);
  page.Label("DepositAccountPatronNameEdit", QStringLiteral("Patron Name:"), &F::PatronNameLabel, 0);
  page.Label("DepositAccountPatronIdEdit", QStringLiteral("Patron Barcode:"), &F::PatronBarcodeLabel, 0);
  page.Label("DepositAccountTransactionTypeEdit", QStringLiteral("Transaction Type:"), &F::FineCodeLabel, 0);
  page.Label("DepositAccountTransactionDateEdit", QStringLiteral("Transaction Date:"), &F::PaymentDateLabel,
             0);
  page.Flag("DepositAccountIncludeTimeCheckBox", QStringLiteral("Include Time"), &F::IncludePaymentTime);
  page.NextColumn();
  page.Label("DepositAccountPaymentMethodEdit", QStringLiteral("Payment Method:"), &F::PaymentTypeLabel, 0);
  page.Label("DepositAccountAmountEdit", QStringLiteral("Amount:"), &F::AmountPaidLabel, 0);
  page.Label("DepositAccountNewBalanceEdit", QStringLiteral("New Balance:"), &F::NewBalanceLabel, 0);
  page.Label("DepositAccountReasonEdit", QStringLiteral("Withdrawal Reason:"), &F::NotesLabel, 0);
  AddTransactionReference(page, "DepositAccountTransRefNumEdit", 0);
  AddTexts(page, "DepositAccountStartTextMemo", "DepositAccountEndTextMemo");
}

void TReceiptSlipSetupForm::SyncWithDb()
{
  TCircPrintoutConfigFieldManager::ReadRows(GetSession(), *FRowsRead,
                                            std::vector<int>(PageTypes.begin(), PageTypes.end()));
  for (int type = 0; type < Count; ++type)
    FLoaded[size_t(type)] = TCircPrintoutConfigFieldManager::LoadFields(GetSession(), type);
  for (const int type : PageTypes) {
    FEdited[size_t(type)] = FLoaded[size_t(type)];
    FBinders[size_t(type)].ShowAll();
  }
  EndingTextMemo->setPlainText(FLoaded[CheckOutRenew].Footer);
}

void TReceiptSlipSetupForm::SaveButtonClick()
{
  // Every type's row is replaced in one unit: a failure leaves every type as stored, and the dialog
  // stays open with what the user typed. Another workstation's change of any page stops the save;
  // the pages are then shown as stored.
  std::vector<std::pair<int, const F *>> types;
  for (const int type : PageTypes) {
    F &record = FEdited[size_t(type)];
    record = F();
    FBinders[size_t(type)].TakeAll();
    record.Footer = EndingTextMemo->toPlainText();
    types.emplace_back(type, &record);
  }
  bool changedElsewhere = false;
  if (TCircPrintoutConfigFieldManager::SaveFields(GetSession(), types, FRowsRead, &changedElsewhere))
    return;
  SetModalResult(mrNone);
  if (changedElsewhere)
    SyncWithDb();
}
