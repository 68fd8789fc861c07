#include "asr/RequestSlipCodes.h"

#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"
#include "platform/ui/Forms.h"
#include "platform/ui/VirtualTree.h"

#include <QGroupBox>
#include <QLineEdit>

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
    : TASRNameListForm(owner, QStringLiteral("Slip Codes"), codeTextField, false), SlipCodeGroup(NameGroup),
      SlipCodes(Names), SlipCodeTree(NameTree), SlipCodeEdit(NameEdit)
{
  SetName(QStringLiteral("ASRRequestSlipCodeForm"));
  SetCaption(QStringLiteral("Request Slip Codes"));
  SetHelpContext(2867);
  setMinimumSize(240, 350);
  ui::Named(SlipCodeGroup, "SlipCodeGroup");
  ui::Named(SlipCodeTree, "SlipCodeTree", 2868);
  ui::Named(SlipCodeEdit, "SlipCodeEdit");
  ui::Named(AddButton, "AddButton", 2869);
  ui::Named(DeleteButton, "DeleteButton", 2870);
}

void TASRRequestSlipCodeForm::SyncWithDb()
{
  ShowList(std::make_shared<TASRRequestSlipCodeList>(GetSession(), Context().UserId));
}
