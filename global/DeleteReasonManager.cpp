/*
 * Reads and writes the deletion reasons of one type, with a query on the given session for each
 * call. Rows travel as TListRow values keyed by the three constants below. Load and NewRow build
 * them through the reason helper, and Delete and Save find the stored record again by the id in
 * the row.
 */
#include "global/DeleteReasonManager.h"

#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"
#include "platform/oracle/Session.h"

#include <memory>

namespace {

const QString reasonId = QStringLiteral("DELETION_REASON_ID");
const QString code = QStringLiteral("CODE");
const QString description = QStringLiteral("DESCRIPTION");

TListRow reason(int id, const QString &codeText, const QString &descriptionText)
{
  // The row carries no type: Load has already filtered by it, and Save writes FReasonType.
  return {.Fields = {{reasonId, id}, {code, codeText}, {description, descriptionText}}};
}

} // namespace

TDeleteReasonManager::TDeleteReasonManager(TOracleSession *session, int reasonType)
    : FSession(session), FReasonType(reasonType)
{}

std::vector<TListRow> TDeleteReasonManager::Load()
{
  std::vector<TListRow> reasons;
  auto query = SessionQuery(FSession);
  SetStatement(*query, QStringLiteral("select * from Wyn.DELETION_REASON order by Code"));
  // The type is filtered here, not in the statement. Null is tested first, so a reason without a
  // type is left out whatever number its field would read as.
  for (query->Execute(); !query->Eof(); query->Next())
    if (!query->FieldIsNull(QStringLiteral("type")) &&
        query->FieldAsInteger(QStringLiteral("type")) == FReasonType)
      reasons.push_back(reason(query->FieldAsInteger(QStringLiteral("deletion_reason_id")),
                               query->FieldAsString(QStringLiteral("Code")),
                               query->FieldAsString(QStringLiteral("Description"))));
  return reasons;
}

std::optional<TListRow> TDeleteReasonManager::NewRow()
{
  // This only draws a number; no record exists until Save. A new row that is then dropped leaves a
  // gap in the ids.
  auto query = SessionQuery(FSession);
  SetStatement(
      *query,
      QStringLiteral("select Wyn.Deletion_Reason_ID_SEQ.NEXTVAL as  Deletion_Reason_ID_SEQ from dual "));
  query->Execute();
  return reason(query->FieldAsInteger(QStringLiteral("Deletion_Reason_ID_SEQ")), QString(), QString());
}

bool TDeleteReasonManager::Delete(const TListRow &row)
{
  auto query = SessionQuery(FSession);
  SetStatement(*query,
               QStringLiteral("Delete from Wyn.DELETION_REASON where DELETION_REASON_ID = :ReasonId "),
               {{"ReasonId", row.Fields.value(reasonId).toInt()}});
  // A row that was added but not yet saved matches no record; the statement then deletes nothing
  // and the answer is still true.
  query->Execute();
  return true;
}

void TDeleteReasonManager::Save(const std::vector<TListRow> &reasons, TSaveScope &, int &current)
{
  auto query = SessionQuery(FSession);
  // The update runs first, and SQL%NOTFOUND is true when it touched no record, so stored and new
  // reasons take the same path and the caller needn't tell them apart.
  const QString block = QStringLiteral(
      "begin update Wyn.DELETION_REASON set  CODE = :Code, TYPE = :Type, DESCRIPTION = :Description  where "
      "DELETION_REASON_ID = :ReasonId;  if SQL%NOTFOUND then insert into Wyn.DELETION_REASON  "
      "(DELETION_REASON_ID, "
      "CODE, TYPE, DESCRIPTION)  values (:ReasonId, :Code, :Type, :Description);  end if; end; ");
  for (size_t i = 0; i < reasons.size(); ++i) {
    const QString codeText = reasons[i].Fields.value(code).toString();
    const QString descriptionText = reasons[i].Fields.value(description).toString();
    if (codeText.isEmpty() || descriptionText.isEmpty())
      continue;
    // Set before Execute, so that if it throws, the caller knows which reason failed. The index
    // counts skipped rows too: with row 0 incomplete, the first one written is 1.
    current = int(i);
    SetStatement(*query, block,
                 {{"Code", codeText},
                  {"Type", FReasonType},
                  {"Description", descriptionText},
                  {"ReasonId", reasons[i].Fields.value(reasonId).toInt()}});
    query->Execute();
  }
}
