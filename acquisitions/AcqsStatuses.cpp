#include "acquisitions/AcqsStatuses.h"

#include "core/NodeKeys.h"
#include "foundation/Translator.h"
#include "platform/ui/Application.h"
#include "platform/ui/Components.h"
#include "platform/ui/Forms.h"
#include "platform/ui/VirtualTree.h"

#include <array>

namespace {

struct TStatusKind {
  const QString &NodeKey;
  const char *Table;
  const char *IdColumn;
  const char *CodeColumn;
};

const std::array<TStatusKind, 5> statusKinds{{
    {NodeKey::AcqPurchaseOrder, "PO_Status", "PO_Status_Id", "PO_Status_Code"},
    {NodeKey::AcqReceipt, "Receipt_Status", "Receipt_Status_Id", "Receipt_Status_Code"},
    {NodeKey::AcqInvoice, "Invoice_Status", "Invoice_Status_Id", "Invoice_Status_Code"},
    {NodeKey::AcqPayment, "Payment_Status", "Payment_Status_Id", "Payment_Status_Code"},
    {NodeKey::AcqCredit, "Credit_Status", "Credit_Status_Id", "Credit_Status_Code"},
}};

// The categories by id, 1 first.
const QStringList categoryNames{QStringLiteral("Proceed"), QStringLiteral("Hold"),
                                QStringLiteral("Proceed With Warning")};

const QString fieldStatus = QStringLiteral("STATUS");
const QString fieldCategory = QStringLiteral("CATEGORY");
const QString fieldDefault = QStringLiteral("IS_DEFAULT");
const QString fieldDeleted = QStringLiteral("IS_DELETED");
const QString fieldNextId = QStringLiteral("NEXTSTATUSID");
const TFieldBind institutionBind{QStringLiteral("InstitutionId"), CurrentInstitutionField, otInteger};
constexpr int descriptionColumn = 1;
constexpr int categoryColumn = 2;

QString categoryName(int id)
{
  return id >= 1 && id <= categoryNames.size() ? categoryNames.at(id - 1) : QString();
}

// A name not in the list counts as the first category.
int categoryId(const QString &name)
{
  const qsizetype index = categoryNames.indexOf(name);
  return index < 0 ? 1 : int(index) + 1;
}

} // namespace

TAcqsStatusesDlg::TAcqsStatusesDlg(QWidget *owner)
    : TCodeListDialog(owner), HelpButton(AddHelpButton(812)),
      SystemStatusMessage(
          new TMessageString(QStringLiteral("SystemStatusMessage"),
                             QStringLiteral("Sorry, you cannot delete a system defined status."), this)),
      CannotDeleteDefault(new TMessageString(
          QStringLiteral("CannotDeleteDefault"),
          QStringLiteral("Cannot delete the default status. Please select another status as default."), this))
{
  SetName(QStringLiteral("AcqsStatusesDlg"));
  SetCaption(QStringLiteral("Acqz Status Dialog"));
  Grid->setObjectName(QStringLiteral("StatusTree"));
  Grid->SetMultiSelect(false);
  SaveButton->SetDefault(false);
  CancelButton->SetDefault(true);
  Pane->ChoicesOf = [](const TRow &, int) { return categoryNames; };
  Pane->Editable = [this](const TRow &row, int column) {
    return column != categoryColumn || !systemStatus(row);
  };
  Pane->MarkRed(
      [this](const TRow &row, int column) { return column == descriptionColumn && systemStatus(row); },
      QStringLiteral("Statuses in red are defined by the system: they cannot be deleted and their category "
                     "cannot be changed."));
  // Without a kind there is no table to list.
  for (TButton *button : {AddButton, DeleteButton, SaveButton})
    button->setEnabled(false);
  resize(560, 340);
}

void TAcqsStatusesDlg::SetStatusKind(const QString &nodeKey)
{
  const auto kind = std::find_if(statusKinds.begin(), statusKinds.end(),
                                 [&](const TStatusKind &k) { return k.NodeKey == nodeKey; });
  if (kind == statusKinds.end())
    return;
  const QString table = QString::fromLatin1(kind->Table);
  const QString id = QString::fromLatin1(kind->IdColumn);
  const QString code = QString::fromLatin1(kind->CodeColumn);
  FIdField = id.toUpper();
  FCodeField = code.toUpper();
  // The status code is the system's: never written.
  SetDefinition({
      .Select = QStringLiteral("select * from ") + table +
                QStringLiteral(" where Is_Deleted = 0 and INSTITUTION_ID = :InstitutionId order by ") + code,
      .NewRow = QStringLiteral("select ") + id + QStringLiteral("_SEQ.nextval NextStatusID from dual"),
      .Save = QStringLiteral("begin update ") + table +
              QStringLiteral(" set Status = :Status, Is_Default = :IsDefault, Is_Deleted = :IsDeleted, "
                             "Timestamp = sysdate, Modified_By = :UserId, Category = :Category where ") +
              id +
              QStringLiteral(
                  " = :StatusId and INSTITUTION_ID = :InstitutionId; if SQL%NOTFOUND then insert into ") +
              table + QStringLiteral(" (") + id +
              QStringLiteral(
                  ", Status, Is_Default, Is_Deleted, Timestamp, Modified_By, Category, Institution_Id) "
                  "values (:StatusId, :Status, :IsDefault, :IsDeleted, sysdate, :UserId, :Category, "
                  ":InstitutionId); end if; end;"),
      .SaveBinds = {{QStringLiteral("Status"), fieldStatus},
                    {QStringLiteral("IsDefault"), fieldDefault, otInteger},
                    {QStringLiteral("IsDeleted"), fieldDeleted, otInteger},
                    {QStringLiteral("UserId"), QString(), otInteger},
                    {QStringLiteral("Category"), fieldCategory, otInteger},
                    {QStringLiteral("StatusId"), FIdField, otInteger},
                    institutionBind},
      .Columns = {{.Caption = QStringLiteral("Default"),
                   .Field = fieldDefault,
                   .Width = 66,
                   .Kind = TListColumnKind::RadioDefault},
                  {.Caption = QStringLiteral("Status Description"), .Field = fieldStatus, .Width = 220},
                  {.Caption = QStringLiteral("Category"),
                   .Field = fieldCategory,
                   .Width = 223,
                   .Kind = TListColumnKind::Choice}},
      .CloseAfterSave = true,
      .SelectBinds = {institutionBind},
      .DeletedFlag = fieldDeleted,
  });
  for (TButton *button : {AddButton, DeleteButton, SaveButton})
    button->setEnabled(true);
  // The tree's captions of the node and of its parent.
  const TDialogContext &context = Context();
  SetCaption(context.NodeText + QLatin1Char(' ') +
             (context.Ancestors.isEmpty() ? QString() : context.Ancestors.first().Text));
  TCodeListDialog::SyncWithDb();
}

void TAcqsStatusesDlg::SyncWithDb()
{
  // The rows are loaded once the kind is known (and again after a save another workstation's
  // change refused).
  if (!FIdField.isEmpty())
    TCodeListDialog::SyncWithDb();
}

bool TAcqsStatusesDlg::systemStatus(const TRow &row) const
{
  return row.Fields.value(FCodeField).toInt() != 0;
}

bool TAcqsStatusesDlg::Validate()
{
  for (int r = 0; r < RowCount(); ++r)
    if (Row(r).Fields.value(fieldDefault).toInt() == 1)
      return true;
  MessageDlg(QStringLiteral("Please select one status to be used as the default."), mtError, mbOK, 0);
  return false;
}

bool TAcqsStatusesDlg::CanDelete(int row)
{
  const TRow &status = Row(row);
  TMessageString *refusal = systemStatus(status)                             ? SystemStatusMessage
                            : status.Fields.value(fieldDefault).toInt() == 1 ? CannotDeleteDefault
                                                                             : nullptr;
  if (!refusal)
    return true;
  TStringTranslator::ShowDialogMessage(this, refusal, mtError, mbOK, 0);
  return false;
}

QString TAcqsStatusesDlg::CellText(const TRow &row, int column) const
{
  if (column == categoryColumn)
    return categoryName(row.Fields.value(fieldCategory).toInt());
  return TCodeListDialog::CellText(row, column);
}

void TAcqsStatusesDlg::StoreCell(TRow &row, int column, const QString &text)
{
  if (column == categoryColumn)
    row.Fields.insert(fieldCategory, categoryId(text));
  else
    TCodeListDialog::StoreCell(row, column, text);
}

void TAcqsStatusesDlg::PrepareNewRow(TRow &row)
{
  row.Fields.insert(FIdField, row.Fields.take(fieldNextId));
  row.Fields.insert(fieldStatus, QString());
  row.Fields.insert(fieldCategory, 1);
  row.Fields.insert(fieldDefault, 0);
  row.Fields.insert(fieldDeleted, 0);
  row.Fields.insert(FCodeField, 0);
}
