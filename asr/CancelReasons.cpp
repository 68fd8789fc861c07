#include "asr/CancelReasons.h"

#include "core/DialogTexts.h"
#include "core/ListChoices.h"
#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"
#include "global/StatusCodesManager.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/Forms.h"
#include "platform/ui/VirtualTree.h"

#include <QVBoxLayout>

namespace {

const QString idField = QStringLiteral("CANCEL_REASON_ID");
const QString codeField = QStringLiteral("CODE");
const QString descriptionField = QStringLiteral("DESCRIPTION");
const QString statusField = QStringLiteral("ITEM_STATUS_CODE");
constexpr int statusColumn = 2;

const char *const saveBlock =
    "begin update ASR_Cancel_Reason set  Code = :Code, Description = :Description, Item_Status_Code =  "
    ":ItemStatusCode, timestamp = sysdate, Modified_By = :UserID  where CANCEL_REASON_ID = :ReasonID; if "
    "SQL%NOTFOUND then insert into ASR_Cancel_Reason (Cancel_Reason_ID,  Code, Description, "
    "Item_Status_code, "
    "timestamp, Modified_By)  values (:ReasonID, :Code, :Description, :ItemStatusCode, sysdate,  :UserID); "
    "end "
    "if; end;";

} // namespace

TASRCancelReasonManager::TASRCancelReasonManager(TOracleSession *session, int currentUser)
    : FSession(session), FCurrentUser(currentUser)
{}

std::vector<TListRow> TASRCancelReasonManager::Load()
{
  TSafeOracleQuery query;
  UseSession(query, FSession);
  SetStatement(query, QStringLiteral("select * from ASR_Cancel_Reason order by CODE"));
  std::vector<TListRow> rows;
  for (query.Execute(); !query.Eof(); query.Next()) {
    const int status = query.FieldIsNull(statusField) ? 0 : query.FieldAsInteger(statusField);
    rows.push_back({{{idField, query.FieldAsInteger(idField)},
                     {codeField, query.FieldAsString(codeField)},
                     {descriptionField, query.FieldAsString(descriptionField)},
                     {statusField, status == 0 ? -1 : status}},
                    false});
  }
  return rows;
}

std::optional<TListRow> TASRCancelReasonManager::NewRow()
{
  TSafeOracleQuery query;
  UseSession(query, FSession);
  SetStatement(query, QStringLiteral("select Generic_Seq.NEXTVAL as NEXT_CANCEL_REASON_ID from dual "));
  query.Execute();
  return TListRow{{{idField, query.FieldAsInteger(QStringLiteral("NEXT_CANCEL_REASON_ID"))},
                   {codeField, QString()},
                   {descriptionField, QString()},
                   {statusField, -1}},
                  false};
}

bool TASRCancelReasonManager::Delete(const TListRow &row)
{
  TSafeOracleQuery query;
  UseSession(query, FSession);
  SetStatement(query, QStringLiteral("Delete from ASR_CANCEL_REASON where CANCEL_REASON_ID =  :ReasonID"),
               {{"ReasonID", row.Fields.value(idField).toInt()}});
  query.Execute();
  return query.RowsProcessed() > 0;
}

void TASRCancelReasonManager::Save(const std::vector<TListRow> &rows, TSaveScope &, int &current)
{
  TSafeOracleQuery query;
  UseSession(query, FSession);
  SetStatement(query, QString::fromLatin1(saveBlock),
               {{"Code", QString()},
                {"Description", QString()},
                {"ItemStatusCode", Null(otInteger)},
                {"UserID", FCurrentUser},
                {"ReasonID", 0}});
  for (current = 0; current < int(rows.size()); ++current) {
    const TListRow &row = rows[size_t(current)];
    const int status = row.Fields.value(statusField).toInt();
    query.SetVariable(QStringLiteral("Code"), row.Fields.value(codeField).toString());
    query.SetVariable(QStringLiteral("Description"), row.Fields.value(descriptionField).toString());
    query.SetVariable(QStringLiteral("ItemStatusCode"), status == -1 ? QVariant() : QVariant(status));
    query.SetVariable(QStringLiteral("ReasonID"), row.Fields.value(idField).toInt());
    query.Execute();
  }
}

TASRCancelReasonsDlg::TASRCancelReasonsDlg(QWidget *owner)
    : TQuarnellForm(owner), Reasons(new TListPane(*this)), ReasonTree(Reasons->Grid),
      AddBtn(ui::Named(new TButton(QStringLiteral("Add"), this), "AddBtn", 2808)),
      DeleteBtn(ui::Named(new TButton(QStringLiteral("Delete"), this), "DeleteBtn", 2809)),
      SaveBtn(ui::Button(
          this, "SaveBtn", QStringLiteral("Save"), ui::TButtonKind::Ok, [this] { SaveBtnClick(); }, 2)),
      CancelBtn(ui::Button(this, "CancelBtn", QStringLiteral("Cancel"), ui::TButtonKind::Cancel, {}, 3))
{
  SetName(QStringLiteral("ASRCancelReasonsDlg"));
  SetCaption(QStringLiteral("ASR Cancel Reasons"));
  SetHelpContext(2807);
  setMinimumSize(540, 300);
  ui::Named(ReasonTree, "ReasonTree", 2807);
  ReasonTree->SetMultiSelect(false);
  Reasons->SetColumns({
      {.Caption = QStringLiteral("Reason Code"), .Field = codeField, .Width = 100},
      {.Caption = QStringLiteral("Description"), .Field = descriptionField, .Width = 248},
      {.Caption = QStringLiteral("Status"),
       .Field = statusField,
       .Width = 158,
       .Kind = TListColumnKind::Choice},
  });
  Reasons->TextOf = [this](const TListRow &row, int column) {
    if (column != statusColumn)
      return row.Fields.value(Reasons->Columns()[size_t(column)].Field).toString();
    const int code = row.Fields.value(statusField).toInt();
    const TStatusCodeRecord *status =
        code == -1 || !FStatuses ? nullptr : FStatuses->FindByCode(code, Context().InstitutionId);
    return status ? status->Name : QString();
  };
  Reasons->StoreText = [this](TListRow &row, int column, const QString &text) {
    row.Fields[Reasons->Columns()[size_t(column)].Field] = text;
  };
  // A status is chosen by its code: two statuses may have one name.
  ChooseByIds(*Reasons, statusColumn, [this](const TListRow &) {
    QStringList names;
    QVariantList ids;
    FStatuses->FillStrings(names, ids);
    std::vector<TListChoice> statuses;
    for (qsizetype i = 0; i < names.size(); ++i)
      if (const TStatusCodeRecord *status = FStatuses->FindById(ids[i].toInt()))
        statuses.push_back({names[i], status->StatusCode});
    return statuses;
  });
  ReasonTree->OnChange = [this](PVirtualNode) { UpdateDeleteButton(); };
  AddBtn->SetOnClick([this] { Reasons->AddRow(); });
  DeleteBtn->SetOnClick([this] {
    Reasons->DeleteSelectedRows({});
    UpdateDeleteButton();
  });

  auto *layout = new QVBoxLayout(this);
  layout->addWidget(Reasons);
  layout->addLayout(ui::ButtonRow({AddBtn, DeleteBtn, SaveBtn, CancelBtn}));
}

TASRCancelReasonsDlg::~TASRCancelReasonsDlg() = default;

void TASRCancelReasonsDlg::SyncWithDb()
{
  FStatuses = std::make_unique<TStatusCodesManager>(Context().InstitutionId);
  FStatuses->LoadCommonStatuses();
  Reasons->SetSource(std::make_shared<TASRCancelReasonManager>(GetSession(), Context().UserId));
  Reasons->Load();
  UpdateDeleteButton();
}

void TASRCancelReasonsDlg::UpdateDeleteButton()
{
  DeleteBtn->setEnabled(ReasonTree->GetFirstSelected() != nullptr);
}

void TASRCancelReasonsDlg::SaveBtnClick()
{
  const bool saved =
      RunSave([this](TSaveScope &scope) { Reasons->Save(scope); }, {.Other = DialogText::SaveFailed}, true);
  Reasons->SaveEnded(saved);
  if (!saved)
    SetModalResult(mrNone);
}
