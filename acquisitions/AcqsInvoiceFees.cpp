#include "acquisitions/AcqsInvoiceFees.h"

#include "acquisitions/FiscalYears.h"
#include "acquisitions/InvoiceFees.h"
#include "core/DialogTexts.h"
#include "core/ListChoices.h"
#include "core/MainDataModule.h"
#include "platform/rtl/Beep.h"
#include "platform/ui/Components.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/VirtualTree.h"

#include <QSet>
#include <QVBoxLayout>
#include <algorithm>

namespace {

namespace F = InvoiceFeeField;

enum { defaultColumn, descriptionColumn, fiscalYearColumn, accountColumn };

const QString noneText = QStringLiteral("NONE");

QString description(const TListRow &fee)
{
  return fee.Fields.value(F::Description).toString();
}

} // namespace

TAcqsInvoiceFeesDlg::TAcqsInvoiceFeesDlg(QWidget *owner, const char *treeName, int treeHelpContext)
    : TQuarnellForm(owner), Fees(new TListPane(*this)),
      FeeTree(ui::Named(Fees->Grid, treeName, treeHelpContext)),
      AddBtn(ui::Named(new TButton(QStringLiteral("Add"), this), "AddBtn", 1602)),
      DeleteBtn(ui::Named(new TButton(QStringLiteral("Delete"), this), "DeleteBtn", 1603)),
      SaveBtn(ui::Button(
          this, "SaveBtn", QStringLiteral("Save"), ui::TButtonKind::Ok, [this] { SaveBtnClick(); }, 2)),
      CancelBtn(ui::Button(this, "CancelBtn", QStringLiteral("Cancel"), ui::TButtonKind::Cancel, {}, 3)),
      StatusBar(ui::Named(new TStatusBar(this), "StatusBar"))
{
  FeeTree->SetMultiSelect(false);
  AddBtn->SetOnClick([this] {
    if (CanAdd())
      Fees->AddRow();
  });
  DeleteBtn->SetOnClick([this] { DeleteBtnClick(); });
  Fees->CanDelete = [this](int row) {
    if (TInvoiceFees::MayDelete(Fees->Row(row)))
      return true;
    RefuseFixedFee();
    return false;
  };
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(Fees);
  layout->addLayout(ui::ButtonRow({AddBtn, DeleteBtn, SaveBtn, CancelBtn}));
  layout->addWidget(StatusBar);
}

void TAcqsInvoiceFeesDlg::LoadFees(std::shared_ptr<TInvoiceFees> fees)
{
  FFees = std::move(fees);
  Fees->SetSource(FFees);
  Fees->Load();
}

bool TAcqsInvoiceFeesDlg::NoBlankDescription()
{
  for (int row = 0; row < Fees->RowCount(); ++row)
    if (description(Fees->Row(row)).trimmed().isEmpty()) {
      Beep();
      MessageDlg(QStringLiteral("Invalid entry. Value must not be empty."), mtWarning, mbOK, 0);
      Fees->EditCell(row, descriptionColumn);
      return false;
    }
  return true;
}

void TAcqsInvoiceFeesDlg::DeleteBtnClick()
{
  if (!FeeTree->FocusedNode())
    return;
  Fees->DeleteSelectedRows({});
}

void TAcqsInvoiceFeesDlg::SaveBtnClick()
{
  if (FeeTree->IsEditing())
    FeeTree->EndEditNode();
  bool saved = Validate();
  if (saved) {
    saved =
        RunSave([this](TSaveScope &scope) { Fees->Save(scope); }, {.Other = DialogText::SaveFailed}, true);
    Fees->SaveEnded(saved);
  }
  if (!saved)
    SetModalResult(mrNone);
}

TAcqsInvoiceLineItemFeesDlg::TAcqsInvoiceLineItemFeesDlg(QWidget *owner)
    : TAcqsInvoiceFeesDlg(owner, "InvoiceLineItemFeeTree", 238)
{
  SetName(QStringLiteral("AcqsInvoiceLineItemFeesDlg"));
  SetHelpContext(857);
  Fees->SetColumns({
      {.Caption = "Default", .Field = F::IsDefault, .Width = 61, .Kind = TListColumnKind::RadioDefault},
      {.Caption = "Fee Description", .Field = F::Description, .Width = 348},
  });
  resize(460, 300);
}

void TAcqsInvoiceLineItemFeesDlg::SyncWithDb()
{
  SetCaption(QStringLiteral("Invoice Line Item Fees - ") + (MainDM ? MainDM->InstitutionName : QString()));
  LoadFees(std::make_shared<TInvoiceLineFees>(GetSession(), Context().InstitutionId, Context().UserId));
}

bool TAcqsInvoiceLineItemFeesDlg::Validate()
{
  // Exact descriptions, the fees deleted in the dialog included: a deleted fee keeps its row.
  QSet<QString> seen;
  std::vector<TListRow> all = FFees->DeletedFees();
  all.insert(all.end(), Fees->Rows().begin(), Fees->Rows().end());
  for (const TListRow &fee : all) {
    if (seen.contains(description(fee))) {
      Beep();
      MessageDlg(GeneralModuleText("DuplicateEntriesMessage", "Duplicate entries are not allowed."), mtError,
                 mbOK, 0);
      return false;
    }
    seen.insert(description(fee));
  }
  if (!NoBlankDescription())
    return false;
  const auto &rows = Fees->Rows();
  if (!rows.empty() && std::none_of(rows.begin(), rows.end(), [](const TListRow &fee) {
        return fee.Fields.value(F::IsDefault).toInt();
      })) {
    Beep();
    MessageDlg(QStringLiteral("Please select a default line item fee."), mtWarning, mbOK, 0);
    Fees->FocusCell(0, defaultColumn);
    return false;
  }
  return true;
}

TAcqsInvoiceHeaderFeesDlg::TAcqsInvoiceHeaderFeesDlg(QWidget *owner)
    : TAcqsInvoiceFeesDlg(owner, "FeeTree", 239)
{
  SetName(QStringLiteral("AcqsInvoiceHeaderFeesDlg"));
  SetCaption(QStringLiteral("Invoice Header Fees"));
  SetHelpContext(858);
  Fees->SetColumns({
      {.Caption = "Default", .Field = F::IsDefault, .Width = 52, .Kind = TListColumnKind::RadioDefault},
      {.Caption = "Fee Description", .Field = F::Description, .Width = 177},
      {.Caption = "Fiscal Year", .Field = F::FiscalYearId, .Width = 142, .Kind = TListColumnKind::Choice},
      {.Caption = "Account", .Field = F::AccountId, .Width = 217, .Kind = TListColumnKind::Choice},
  });
  Fees->TextOf = [this](const TListRow &fee, int column) {
    switch (column) {
    case descriptionColumn:
      return description(fee);
    case fiscalYearColumn:
      return FiscalYearText(fee);
    case accountColumn:
      return AccountText(fee);
    default:
      return QString();
    }
  };
  Fees->StoreText = [](TListRow &fee, int column, const QString &text) {
    if (column == descriptionColumn)
      fee.Fields.insert(F::Description, text);
  };
  // A year and an account are chosen by their ids: two accounts may have one name.
  ChooseByIds(
      *Fees, fiscalYearColumn,
      [this](const TListRow &) {
        std::vector<TListChoice> years;
        for (const TFiscalYear &year : FYears->GetFiscalYears())
          years.push_back({year.GetName(), year.GetId()});
        return years;
      },
      [](TListRow &fee, const QVariant &id) {
        // Another year's accounts are others: the account is chosen again.
        fee.Fields.insert(F::FiscalYearId, id);
        fee.Fields.insert(F::AccountId, -1);
      });
  ChooseByIds(*Fees, accountColumn, [this](const TListRow &fee) { return AccountItems(fee); });
  resize(640, 300);
}

TAcqsInvoiceHeaderFeesDlg::~TAcqsInvoiceHeaderFeesDlg() = default;

void TAcqsInvoiceHeaderFeesDlg::SyncWithDb()
{
  FYearRecords =
      std::make_unique<TFiscalYearRecordManager>(GetSession(), Context().InstitutionId, Context().UserId);
  FYears = std::make_unique<TFiscalYearManager>(GetSession(), Context().InstitutionId);
  LoadFees(std::make_shared<TInvoiceHeaderFees>(GetSession(), Context().InstitutionId, Context().UserId));
  StatusBar->SetSimpleText(Fees->RowCount() == 0 ? DialogText::NotSet : QString());
}

void TAcqsInvoiceHeaderFeesDlg::RefuseFixedFee()
{
  Beep();
  MessageDlg(QStringLiteral("Sorry, the selected fee cannot be deleted."), mtError, mbOK, 0);
}

QString TAcqsInvoiceHeaderFeesDlg::FiscalYearText(const TListRow &fee) const
{
  const TFiscalYearRecord *year =
      FYearRecords ? FYearRecords->FindById(fee.Fields.value(F::FiscalYearId).toInt()) : nullptr;
  return year ? year->FiscalYear : noneText;
}

QString TAcqsInvoiceHeaderFeesDlg::AccountText(const TListRow &fee) const
{
  const TFiscalYear *year = FYears ? FYears->FindById(fee.Fields.value(F::FiscalYearId).toInt()) : nullptr;
  const TFiscalYearAccount *account =
      year ? year->FindAccountById(fee.Fields.value(F::AccountId).toInt()) : nullptr;
  return account ? account->AccountName : noneText;
}

// A year that is not offered (disabled since, or without accounts) offers no account.
std::vector<TListChoice> TAcqsInvoiceHeaderFeesDlg::AccountItems(const TListRow &fee) const
{
  std::vector<TListChoice> accounts;
  if (const TFiscalYear *year = FYears->FindById(fee.Fields.value(F::FiscalYearId).toInt()))
    for (const TFiscalYearAccount &account : year->Accounts())
      accounts.push_back({account.AccountName, account.InternalAcctId});
  return accounts;
}
