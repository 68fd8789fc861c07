#include "acquisitions/AcqsTaxes.h"

#include "acquisitions/FiscalYears.h"
#include "acquisitions/ParameterIds.h"
#include "acquisitions/TaxTypeRecord.h"
#include "core/DialogTexts.h"
#include "core/ListChoices.h"
#include "core/ListPane.h"
#include "core/MainDataModule.h"
#include "platform/rtl/Beep.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Components.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/VirtualTree.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QSet>
#include <QVBoxLayout>
#include <algorithm>

namespace {

namespace F = TaxTypeField;

enum { defaultColumn, descriptionColumn, ediColumn, fiscalYearColumn, accountColumn, percentColumn };

const QString noneText = QStringLiteral("NONE");

QString description(const TListRow &tax)
{
  return tax.Fields.value(F::Name).toString();
}

int field(const TListRow &tax, const QString &name)
{
  return tax.Fields.value(name).toInt();
}

} // namespace

TAcqsTaxesDlg::TAcqsTaxesDlg(QWidget *owner)
    : TSwitchDialog(owner, "SaveBtn", "CancelBtn"),
      TaxesCheckBox(ui::Named(new QCheckBox(QStringLiteral("Use Taxes"), this), "TaxesCheckBox", 841)),
      TaxesGroupBox(ui::Named(new QGroupBox(this), "TaxesGroupBox")),
      Taxes(new TListPane(*this, TaxesGroupBox)), TaxTypeTree(ui::Named(Taxes->Grid, "TaxTypeTree", 842)),
      AddBtn(ui::Named(new TButton(QStringLiteral("Add"), TaxesGroupBox), "AddBtn", 1)),
      DeleteBtn(ui::Named(new TButton(QStringLiteral("Delete"), TaxesGroupBox), "DeleteBtn", 241)),
      StatusBar(ui::Named(new TStatusBar(this), "StatusBar"))
{
  SetName(QStringLiteral("AcqsTaxesDlg"));
  SetHelpContext(840);
  ui::SetHelpContext(SaveButton, 2);
  ui::SetHelpContext(CancelButton, 3);
  TaxTypeTree->SetMultiSelect(false);
  Taxes->SetColumns({
      {.Caption = "Default", .Field = F::IsDefault, .Width = 66, .Kind = TListColumnKind::RadioDefault},
      {.Caption = "Tax Description", .Field = F::Name, .Width = 177},
      {.Caption = "EDI Tax", .Field = F::EdiTaxId, .Width = 60},
      {.Caption = "Fiscal Year", .Field = F::FiscalYearId, .Width = 64, .Kind = TListColumnKind::Choice},
      {.Caption = "Account", .Field = F::AccountId, .Width = 186, .Kind = TListColumnKind::Choice},
      {.Caption = "Percent", .Field = F::Percent, .Width = 51},
  });
  Taxes->TextOf = [this](const TListRow &tax, int column) { return CellText(tax, column); };
  Taxes->StoreText = [this](TListRow &tax, int column, const QString &text) { StoreText(tax, column, text); };
  // A year and an account are chosen by their ids: two accounts may have one name.
  ChooseByIds(
      *Taxes, fiscalYearColumn, [this](const TListRow &tax) { return Choices(tax, fiscalYearColumn); },
      [](TListRow &tax, const QVariant &id) {
        // Another year's accounts are others: the account is chosen again.
        tax.Fields.insert(F::FiscalYearId, id);
        tax.Fields.insert(F::AccountId, -1);
      });
  ChooseByIds(*Taxes, accountColumn, [this](const TListRow &tax) { return Choices(tax, accountColumn); });
  Taxes->CanDelete = [this](int row) { return TTaxTypes::MayDelete(Taxes->Row(row)); };
  AddBtn->SetOnClick([this] { AddBtnClick(); });
  DeleteBtn->SetOnClick([this] { DeleteBtnClick(); });

  Bindings.AddToggle(TaxesCheckBox, SystemParameter::UseTaxes,
                     MainDM ? MainDM->InstitutionId : SystemParameter::GlobalRow);
  ShowLastModifiedIn(StatusBar);
  SaveTexts = {.Other = DialogText::SaveFailed};
  BeepOnSaveFailure = true;

  auto *buttons = new QVBoxLayout;
  buttons->addWidget(AddBtn);
  buttons->addWidget(DeleteBtn);
  buttons->addStretch();
  auto *groupLayout = new QHBoxLayout(TaxesGroupBox);
  groupLayout->addWidget(Taxes, 1);
  groupLayout->addLayout(buttons);
  auto *controls = new QWidget(this);
  auto *layout = new QVBoxLayout(controls);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(TaxesCheckBox);
  layout->addWidget(TaxesGroupBox, 1);
  LayOut(controls);
  resize(680, 320);
}

TAcqsTaxesDlg::~TAcqsTaxesDlg() = default;

void TAcqsTaxesDlg::SyncWithDb()
{
  FYearRecords =
      std::make_unique<TFiscalYearRecordManager>(GetSession(), Context().InstitutionId, Context().UserId);
  FYears = std::make_unique<TFiscalYearManager>(GetSession(), Context().InstitutionId);
  Taxes->SetSource(std::make_shared<TTaxTypes>(GetSession(), Context().InstitutionId));
  Taxes->Load();
  SetCaption(QStringLiteral("Taxes - ") + (MainDM ? MainDM->InstitutionName : QString()));
  TSwitchDialog::SyncWithDb();
}

bool TAcqsTaxesDlg::NoBlankDescription()
{
  for (int row = 0; row < Taxes->RowCount(); ++row)
    if (description(Taxes->Row(row)).trimmed().isEmpty()) {
      Beep();
      MessageDlg(GeneralModuleText("InvalidEntryMessage",
                                   "There is at least one invalid entry -  blank fields are not allowed."),
                 mtError, mbOK, 0);
      Taxes->EditCell(row, descriptionColumn);
      return false;
    }
  return true;
}

void TAcqsTaxesDlg::AddBtnClick()
{
  if (TaxTypeTree->IsEditing())
    TaxTypeTree->EndEditNode();
  if (NoBlankDescription())
    Taxes->AddRow();
}

void TAcqsTaxesDlg::DeleteBtnClick()
{
  if (!TaxTypeTree->FocusedNode())
    return;
  Taxes->DeleteSelectedRows({.InUse = GeneralModuleText(
                                 "RecordCannotBeDeletedMessage",
                                 "The selected record cannot be deleted because it is in use by the system."),
                             .Other = DialogText::DatabaseNotUpdatedStop});
}

bool TAcqsTaxesDlg::CanSave()
{
  if (TaxTypeTree->IsEditing())
    TaxTypeTree->EndEditNode();
  QSet<QString> seen;
  for (const TListRow &tax : Taxes->Rows()) {
    if (seen.contains(description(tax))) {
      Beep();
      MessageDlg(GeneralModuleText("DuplicateEntriesMessage", "Duplicate entries are not allowed."), mtError,
                 mbOK, 0);
      return false;
    }
    seen.insert(description(tax));
  }
  if (!NoBlankDescription())
    return false;
  const auto &rows = Taxes->Rows();
  if (!rows.empty() && std::none_of(rows.begin(), rows.end(),
                                    [](const TListRow &tax) { return field(tax, F::IsDefault) == 1; })) {
    Beep();
    MessageDlg(QStringLiteral("A default tax must be selected."), mtError, mbOK, 0);
    Taxes->FocusCell(0, defaultColumn);
    return false;
  }
  return true;
}

void TAcqsTaxesDlg::SaveMore(TSaveScope &scope)
{
  Taxes->Save(scope);
}

void TAcqsTaxesDlg::SaveEnded(bool saved)
{
  Taxes->SaveEnded(saved);
}

QString TAcqsTaxesDlg::CellText(const TListRow &tax, int column) const
{
  switch (column) {
  case descriptionColumn:
    return description(tax);
  case ediColumn:
    return tax.Fields.value(F::EdiTaxId).toString();
  case fiscalYearColumn: {
    const int yearId = field(tax, F::FiscalYearId);
    if (yearId == -1)
      return noneText;
    const TFiscalYearRecord *year = FYearRecords ? FYearRecords->FindById(yearId) : nullptr;
    return year ? year->FiscalYear : QString();
  }
  case accountColumn: {
    const int accountId = field(tax, F::AccountId);
    if (accountId == -1)
      return noneText;
    const TFiscalYear *year = FYears ? FYears->FindById(field(tax, F::FiscalYearId)) : nullptr;
    const TFiscalYearAccount *account = year ? year->FindAccountById(accountId) : nullptr;
    return account ? account->AccountName : QString();
  }
  case percentColumn:
    return FloatToStr(tax.Fields.value(F::Percent).toDouble());
  default:
    return QString();
  }
}

// A year that is not offered (disabled since the tax got its account) offers no account, as no
// year does.
std::vector<TListChoice> TAcqsTaxesDlg::Choices(const TListRow &tax, int column) const
{
  std::vector<TListChoice> items;
  if (column == fiscalYearColumn) {
    for (const TFiscalYear &year : FYears->GetFiscalYears())
      items.push_back({year.GetName(), year.GetId()});
    items.push_back({QStringLiteral("None"), -1});
  } else if (const TFiscalYear *year = FYears->FindById(field(tax, F::FiscalYearId))) {
    for (const TFiscalYearAccount &account : year->Accounts())
      items.push_back({account.AccountName, account.InternalAcctId});
  } else {
    items.push_back({noneText, QVariant()});
  }
  return items;
}

void TAcqsTaxesDlg::StoreText(TListRow &tax, int column, const QString &text) const
{
  switch (column) {
  case descriptionColumn:
  case ediColumn:
    tax.Fields.insert(Taxes->Columns()[size_t(column)].Field, text);
    break;
  case percentColumn:
    try {
      tax.Fields.insert(F::Percent, StrToFloat(text));
    } catch (const EConvertError &error) {
      MessageDlg(error.Message(), mtError, mbOK, 0);
    }
    break;
  default:
    break;
  }
}
