#include "acquisitions/AcqsFiscalYear.h"

#include "acquisitions/FiscalYearRecord.h"
#include "core/DialogTexts.h"
#include "platform/rtl/Beep.h"
#include "platform/rtl/DateUtils.h"
#include "platform/ui/Actions.h"
#include "platform/ui/Components.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/VirtualTree.h"

#include <QVBoxLayout>

namespace {

namespace F = FiscalYearField;

enum { disabledColumn, nameColumn, beginColumn, endColumn, alternateNameColumn };

const int alternateNameLength = 30;

QString dateText(const QVariant &value)
{
  return DateToStr(QDateTimeToTDateTime(value.toDateTime()));
}

} // namespace

TAcqsFiscalYearDlg::TAcqsFiscalYearDlg(QWidget *owner)
    : TQuarnellForm(owner), FiscalYears(new TListPane(*this)), FiscalTree(FiscalYears->Grid),
      AddButton(ui::Named(new TButton(QStringLiteral("Add"), this), "AddButton", 1602)),
      DeleteButton(ui::Named(new TButton(QStringLiteral("Delete"), this), "DeleteButton", 1603)),
      SaveButton(ui::Button(
          this, "SaveButton", QStringLiteral("Save"), ui::TButtonKind::Ok, [this] { OKBtnClick(); }, 2)),
      CancelButton(
          ui::Button(this, "CancelButton", QStringLiteral("Cancel"), ui::TButtonKind::Cancel, {}, 3)),
      StatusBar(ui::Named(new TStatusBar(this), "StatusBar")),
      FiscalTreeMenu(ui::Named(new TPopupMenu(this), "FiscalTreeMenu")),
      SetAsCurrentFiscalYearMenuItem(FiscalTreeMenu->addAction(QStringLiteral("Set As Current")))
{
  SetName(QStringLiteral("AcqsFiscalYearDlg"));
  SetCaption(QStringLiteral("Fiscal Years"));
  SetHelpContext(856);
  AddButton->SetOnClick([this] { FiscalYears->AddRow(); });
  DeleteButton->SetOnClick([this] { DeleteButtonClick(); });
  SaveButton->setToolTip(QStringLiteral("Updates The Database"));
  ui::Named(FiscalTree, "FiscalTree", 234);
  FiscalTree->SetMultiSelect(false);
  FiscalYears->SetColumns({
      {.Caption = "Disabled", .Field = F::IsDisabled, .Width = 60, .Kind = TListColumnKind::Check},
      {.Caption = "Fiscal Year", .Field = F::Name, .Width = 120},
      {.Caption = "Start Date", .Field = F::BeginDate, .Width = 100, .Kind = TListColumnKind::Date},
      {.Caption = "End Date", .Field = F::EndDate, .Width = 100, .Kind = TListColumnKind::Date},
      {.Caption = "Alternate Name", .Field = F::AlternateName, .Width = 119},
  });
  FiscalYears->TextOf = [this](const TListRow &row, int column) {
    if (column == disabledColumn)
      return QString();
    const QVariant value = row.Fields.value(FiscalYears->Columns()[size_t(column)].Field);
    return column == beginColumn || column == endColumn ? dateText(value) : value.toString();
  };
  FiscalYears->StoreText = [this](TListRow &row, int column, const QString &text) {
    const QString &field = FiscalYears->Columns()[size_t(column)].Field;
    if (column == beginColumn || column == endColumn) {
      // A text that is no date leaves the date as it was.
      TDateTime value = 0;
      if (TryStrToDateTime(text, value))
        row.Fields.insert(field, TDateTimeToQDateTime(value));
    } else {
      row.Fields.insert(field, column == alternateNameColumn ? text.left(alternateNameLength) : text);
    }
  };
  FiscalYears->CanDelete = [this](int row) {
    return !FiscalYears->Row(row).Fields.value(F::IsDisabled).toInt() && MayDeleteOrDisable(row);
  };
  // Unticking Disabled is always allowed.
  FiscalYears->CanCheck = [this](int row, bool checked) { return !checked || MayDeleteOrDisable(row); };
  FiscalYears->Bold = [](const TListRow &row) { return row.Fields.value(F::IsCurrent).toInt() == 1; };

  FiscalTreeMenu->AddWhatsThisItem();
  SetAsCurrentFiscalYearMenuItem->setObjectName(QStringLiteral("SetAsCurrentFiscalYearMenuItem"));
  connect(SetAsCurrentFiscalYearMenuItem, &QAction::triggered, this,
          [this] { ui::RunHandler([this] { SetAsCurrentFiscalYearMenuItemClick(); }); });
  ui::SetPopupMenu(FiscalTree, FiscalTreeMenu);

  auto *layout = new QVBoxLayout(this);
  layout->addWidget(FiscalYears);
  layout->addLayout(ui::ButtonRow({AddButton, DeleteButton, SaveButton, CancelButton}));
  layout->addWidget(StatusBar);
  resize(540, 300);
}

void TAcqsFiscalYearDlg::SyncWithDb()
{
  FManager =
      std::make_shared<TFiscalYearRecordManager>(GetSession(), Context().InstitutionId, Context().UserId);
  FiscalYears->SetSource(FManager);
  FiscalYears->Load();
  StatusBar->SetSimpleText(FManager->GetModifiedBy() == -1
                               ? DialogText::NotSet
                               : LastModifiedAtText(FManager->GetTimestamp(), FManager->GetModifiedBy()));
}

int TAcqsFiscalYearDlg::SelectedRow() const
{
  const PVirtualNode node = FiscalTree->GetFirstSelected();
  return node && int(node->Index()) < FiscalYears->RowCount() ? int(node->Index()) : -1;
}

bool TAcqsFiscalYearDlg::MayDeleteOrDisable(int row)
{
  const TFiscalYearRecord year = TFiscalYearRecord::FromRow(FiscalYears->Row(row));
  TOracleSession *session = GetSession();
  QString refusal;
  if (year.InUseByDistributionGroups(session))
    refusal =
        QStringLiteral("This fiscal year is in use by a distribution group. You must remove or reassign all "
                       "distribution groups using  this fiscal year before deleting or disabling it.");
  else if (year.InUseByTaxes(session))
    refusal =
        QStringLiteral("This fiscal year is in use by a tax. You must remove or reassign all taxes using  "
                       "this fiscal year before deleting or disabling it.");
  else if (year.InUseByFees(session))
    refusal =
        QStringLiteral("This fiscal year is in use by a fee. You must remove or reassign all fees using  "
                       "this fiscal year before deleting or disabling it.");
  else if (year.InUseByAccounts(session))
    refusal = QStringLiteral("This fiscal year is in use by an account and cannot be deleted or disabled. ");
  else if (year.IsCurrent == 1)
    refusal =
        QStringLiteral("This fiscal year is set as the current fiscal year. You must set another fiscal "
                       "year before deleting or disabling it. ");
  if (refusal.isEmpty())
    return true;
  MessageDlg(refusal, mtError, mbOK, 0);
  return false;
}

void TAcqsFiscalYearDlg::DeleteButtonClick()
{
  if (SelectedRow() < 0)
    return;
  // Any refusal of the database but a year still referred to is told with its reason.
  FiscalYears->DeleteSelectedRows(
      {.InUse =
           QStringLiteral("The selected fiscal year is in use by the system. Before you can delete it, there "
                          "must be no other parameter values that refer to it."),
       .Other = DialogText::DatabaseNotUpdated});
}

void TAcqsFiscalYearDlg::SetAsCurrentFiscalYearMenuItemClick()
{
  const int selected = SelectedRow();
  if (selected < 0 || FiscalYears->Row(selected).Fields.value(F::IsDisabled).toInt()) {
    MessageDlg(QStringLiteral("Please select a fiscal year that has not been disabled"), mtError, mbOK, 0);
    return;
  }
  std::vector<TListRow> rows = FiscalYears->Rows();
  for (size_t r = 0; r < rows.size(); ++r) {
    rows[r].Fields.insert(F::IsCurrent, int(r) == selected ? 1 : 0);
    rows[r].Changed = true;
  }
  FiscalYears->SetRows(std::move(rows));
  FiscalYears->FocusCell(selected, nameColumn);
}

void TAcqsFiscalYearDlg::OKBtnClick()
{
  if (FiscalTree->IsEditing())
    FiscalTree->EndEditNode();
  if (FiscalYears->RowCount() > 0)
    FiscalYears->FocusCell(0, nameColumn);
  bool saved = TFiscalYearRecordManager::Validate(FiscalYears->Rows());
  if (saved) {
    saved = RunSave([this](TSaveScope &scope) { FiscalYears->Save(scope); },
                    {.Other = DialogText::SaveFailed}, true);
    FiscalYears->SaveEnded(saved);
  }
  if (!saved)
    SetModalResult(mrNone);
}
