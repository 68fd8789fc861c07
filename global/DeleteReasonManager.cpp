#include "global/DeleteReasonManager.h"

#include "foundation/StdTypedList.h"
#include "platform/oracle/Session.h"
#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"
#include "core/SaveScope.h"

#include <memory>

TDeleteReasonManager::TDeleteReasonManager(TOracleSession *session) : FSession(session)
{
  for (IListPtr &list : FLists)
    list = TStdTypedListFactory::CreateList<IDeleteReasonRecord>();
}

void TDeleteReasonManager::Load()
{
  for (IListPtr &list : FLists)
    list = TStdTypedListFactory::CreateList<IDeleteReasonRecord>();
  auto query = SessionQuery(FSession);
  SetStatement(*query, QStringLiteral("select * from Wyn.DELETION_REASON order by Code"));
  for (query->Execute(); !query->Eof(); query->Next()) {
    const int reasonType = query->FieldAsInteger(QStringLiteral("type"));
    if (!IsReasonType(reasonType) || query->FieldIsNull(QStringLiteral("type")))
      continue;
    FLists[size_t(reasonType)]->Add(TDeleteReasonRecordFactory::CreateDeleteReason(
        query->FieldAsInteger(QStringLiteral("deletion_reason_id")),
        query->FieldAsString(QStringLiteral("Code")), query->FieldAsString(QStringLiteral("Description")),
        reasonType));
  }
}

IDeleteReasonRecordPtr TDeleteReasonManager::GetReason(int index, int reasonType) const
{
  if (!IsReasonType(reasonType) || index < 0 || index >= Count(reasonType))
    return nullptr;
  return ItemAs<IDeleteReasonRecord>(FLists[size_t(reasonType)]->IteratorAt(index));
}

int TDeleteReasonManager::Count(int reasonType) const
{
  return IsReasonType(reasonType) ? FLists[size_t(reasonType)]->Count() : 0;
}

void TDeleteReasonManager::AddNew(int reasonType)
{
  if (!IsReasonType(reasonType))
    return;
  auto query = SessionQuery(FSession);
  SetStatement(
      *query,
      QStringLiteral("select Wyn.Deletion_Reason_ID_SEQ.NEXTVAL as  Deletion_Reason_ID_SEQ from dual "));
  query->Execute();
  FLists[size_t(reasonType)]->Add(TDeleteReasonRecordFactory::CreateDeleteReason(
      query->FieldAsInteger(QStringLiteral("Deletion_Reason_ID_SEQ")), QString(), QString(), reasonType));
}

void TDeleteReasonManager::Delete(const IDeleteReasonRecordPtr &reason, TSaveScope &scope)
{
  if (!reason)
    return;
  auto query = SessionQuery(FSession);
  SetStatement(*query,
               QStringLiteral("Delete from Wyn.DELETION_REASON where DELETION_REASON_ID = :ReasonId "),
               {{"ReasonId", reason->GetId()}});
  query->Execute();
  scope.Commit();
  if (IsReasonType(reason->GetReasonType()))
    FLists[size_t(reason->GetReasonType())]->Remove(reason);
}

void TDeleteReasonManager::Save()
{
  auto query = SessionQuery(FSession);
  const QString block = QStringLiteral(
      "begin update Wyn.DELETION_REASON set  CODE = :Code, TYPE = :Type, DESCRIPTION = :Description  where "
      "DELETION_REASON_ID = :ReasonId;  if SQL%NOTFOUND then insert into Wyn.DELETION_REASON  "
      "(DELETION_REASON_ID, "
      "CODE, TYPE, DESCRIPTION)  values (:ReasonId, :Code, :Type, :Description);  end if; end; ");
  for (int reasonType = 0; reasonType < DeleteReasonTypeCount; ++reasonType)
    for (const IDeleteReasonRecord &reason : TypedItems<IDeleteReasonRecord>(FLists[size_t(reasonType)])) {
      if (reason.GetCode().isEmpty() || reason.GetDescription().isEmpty())
        continue;
      SetStatement(*query, block,
                   {{"Code", reason.GetCode()},
                    {"Type", reason.GetReasonType()},
                    {"Description", reason.GetDescription()},
                    {"ReasonId", reason.GetId()}});
      query->Execute();
    }
}
