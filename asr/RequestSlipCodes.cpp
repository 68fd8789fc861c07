#include "asr/RequestSlipCodes.h"

#include "core/DialogTexts.h"
#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"
#include "platform/rtl/Beep.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/VirtualTree.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSet>
#include <QVBoxLayout>

namespace {

const QString codeIdField = QStringLiteral("CODE_ID");
const QString codeTextField = QStringLiteral("CODE_TEXT");

const char *const saveBlock =
    "begin update Request_Slip_Code set  Code_Text = :CodeText, timestamp = sysdate,  Modified_By = :UserID "
    "where Code_ID = :CodeID; if SQL%NOTFOUND then insert into Request_Slip_Code  (Code_ID, Code_Text, "
    "TimeStamp, Modified_By)  values (:CodeID, :CodeText, sysdate, :UserID);  end if; end; ";

} // namespace

TASRRequestSlipCodeList::TASRRequestSlipCodeList(TOracleSession *session, int currentUser)
    : FSession(session), FCurrentUser(currentUser)
{}

std::vector<TListRow> TASRRequestSlipCodeList::Load()
{
  TSafeOracleQuery query;
  UseSession(query, FSession);
  SetStatement(query, QStringLiteral(" select * from REQUEST_SLIP_CODE "));
  std::vector<TListRow> rows;
  for (query.Execute(); !query.Eof(); query.Next())
    rows.push_back({{{codeIdField, query.FieldAsInteger(codeIdField)},
                     {codeTextField, query.FieldAsString(codeTextField)}},
                    false});
  return rows;
}

std::vector<TNamedId> TASRRequestSlipCodeList::Codes()
{
  std::vector<TNamedId> codes;
  for (const TListRow &row : Load())
    codes.push_back({row.Fields.value(codeIdField).toInt(), row.Fields.value(codeTextField).toString()});
  return codes;
}

std::optional<TListRow> TASRRequestSlipCodeList::NewRow()
{
  TSafeOracleQuery query;
  UseSession(query, FSession);
  SetStatement(query, QStringLiteral("select GENERIC_SEQ.NEXTVAL as  NEXT_CODE_ID from dual "));
  query.Execute();
  return TListRow{
      {{codeIdField, query.FieldAsInteger(QStringLiteral("NEXT_CODE_ID"))}, {codeTextField, QString()}},
      false};
}

bool TASRRequestSlipCodeList::Delete(const TListRow &row)
{
  TSafeOracleQuery query;
  UseSession(query, FSession);
  SetStatement(query, QStringLiteral("Delete from Request_Slip_Code where Code_ID =  :CodeID"),
               {{"CodeID", row.Fields.value(codeIdField).toInt()}});
  query.Execute();
  return query.RowsProcessed() > 0;
}

void TASRRequestSlipCodeList::Save(const std::vector<TListRow> &rows, TSaveScope &, int &current)
{
  TSafeOracleQuery query;
  UseSession(query, FSession);
  SetStatement(query, QString::fromLatin1(saveBlock),
               {{"CodeText", QString()}, {"UserID", FCurrentUser}, {"CodeID", 0}});
  for (current = 0; current < int(rows.size()); ++current) {
    const TListRow &row = rows[size_t(current)];
    query.SetVariable(QStringLiteral("CodeText"), row.Fields.value(codeTextField).toString());
    query.SetVariable(QStringLiteral("CodeID"), row.Fields.value(codeIdField).toInt());
    query.Execute();
  }
}

TASRRequestSlipCodeForm::TASRRequestSlipCodeForm(QWidget *owner)
    : TQuarnellForm(owner),
      SlipCodeGroup(ui::Named(new QGroupBox(QStringLiteral("Slip Codes"), this), "SlipCodeGroup")),
      SlipCodes(new TListPane(*this, SlipCodeGroup)), SlipCodeTree(SlipCodes->Grid),
      SlipCodeEdit(ui::Named(new QLineEdit(SlipCodeGroup), "SlipCodeEdit")),
      AddButton(ui::Named(new TButton(QStringLiteral("Add"), SlipCodeGroup), "AddButton", 2869)),
      DeleteButton(ui::Named(new TButton(QStringLiteral("Delete"), SlipCodeGroup), "DeleteButton", 2870)),
      SaveButton(ui::Button(
          this, "SaveButton", QStringLiteral("Save"), ui::TButtonKind::Ok, [this] { SaveButtonClick(); }, 2)),
      CancelButton(ui::Button(this, "CancelButton", QStringLiteral("Cancel"), ui::TButtonKind::Cancel, {}, 3))
{
  SetName(QStringLiteral("ASRRequestSlipCodeForm"));
  SetCaption(QStringLiteral("Request Slip Codes"));
  SetHelpContext(2867);
  setMinimumSize(240, 350);
  ui::Named(SlipCodeTree, "SlipCodeTree", 2868);
  SlipCodes->SetColumns({{.Caption = QString(), .Field = codeTextField, .Kind = TListColumnKind::ReadOnly}});
  SlipCodeTree->Header().SetVisible(false);
  SlipCodeTree->SetMultiSelect(false);
  SlipCodeTree->OnClick = [this] { UpdateDeleteButton(); };
  AddButton->SetOnClick([this] { AddButtonClick(); });
  DeleteButton->SetOnClick([this] { DeleteButtonClick(); });
  SlipCodes->PrepareNewRow = [this](TListRow &row) { row.Fields[codeTextField] = SlipCodeEdit->text(); };

  auto *edit = new QHBoxLayout;
  edit->addWidget(SlipCodeEdit);
  edit->addWidget(AddButton);
  edit->addWidget(DeleteButton);
  auto *group = new QVBoxLayout(SlipCodeGroup);
  group->addWidget(SlipCodes);
  group->addLayout(edit);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(SlipCodeGroup);
  layout->addLayout(ui::ButtonRow({SaveButton, CancelButton}));
}

void TASRRequestSlipCodeForm::SyncWithDb()
{
  SlipCodes->SetSource(std::make_shared<TASRRequestSlipCodeList>(GetSession(), Context().UserId));
  SlipCodes->Load();
  SaveButton->setEnabled(false);
  DeleteButton->setEnabled(false);
}

void TASRRequestSlipCodeForm::UpdateDeleteButton()
{
  const PVirtualNode focused = SlipCodeTree->FocusedNode();
  DeleteButton->setEnabled(focused && int(focused->Index()) < SlipCodes->RowCount());
}

void TASRRequestSlipCodeForm::AddButtonClick()
{
  if (SlipCodeEdit->text().isEmpty())
    return;
  SlipCodes->AddRow();
  SlipCodeEdit->clear();
  SlipCodeEdit->setFocus();
  SaveButton->setEnabled(true);
}

void TASRRequestSlipCodeForm::DeleteButtonClick()
{
  if (!SlipCodeTree->GetFirstSelected())
    return;
  SlipCodes->DeleteSelectedRows({});
  SaveButton->setEnabled(true);
  UpdateDeleteButton();
}

void TASRRequestSlipCodeForm::SaveButtonClick()
{
  const auto refuse = [this](const QString &text) {
    Beep();
    MessageDlg(text, mtWarning, mbOK, 0);
    SetModalResult(mrNone);
  };
  QSet<QString> texts;
  for (const TListRow &row : SlipCodes->Rows())
    if (row.Fields.value(codeTextField).toString().trimmed().isEmpty())
      return refuse(QStringLiteral("Invalid entry. Value must not be empty"));
  for (const TListRow &row : SlipCodes->Rows()) {
    const QString text = row.Fields.value(codeTextField).toString();
    if (texts.contains(text))
      return refuse(QStringLiteral("Duplicate entries"));
    texts.insert(text);
  }
  const bool saved = RunSave([this](TSaveScope &scope) { SlipCodes->Save(scope); },
                             {.Other = DialogText::DatabaseNotUpdated});
  SlipCodes->SaveEnded(saved);
  if (!saved)
    SetModalResult(mrNone);
}
