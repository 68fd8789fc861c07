#include "cataloging/CollectionCodeManager.h"

#include "core/MainDataModule.h"
#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"
#include "foundation/StdTypedList.h"
#include "platform/oracle/Query.h"
#include "platform/ui/Application.h"

namespace {

ICollectionCodePtr CodeOf(const TOracleQuery &query)
{
  return TCollectionCodeFactory::Create(
      query.FieldAsInteger(QStringLiteral("COLLECTION_CODE_ID")),
      query.FieldAsString(QStringLiteral("COLLECTION_CODE")),
      query.FieldAsString(QStringLiteral("DESCRIPTION")), query.FieldAsString(QStringLiteral("PREFIX")),
      query.FieldAsInteger(QStringLiteral("CALL_NUMBER_TYPE")),
      query.FieldAsInteger(QStringLiteral("CANNOT_DELETE_ITEM")) != 0,
      query.FieldIsNull(QStringLiteral("OTHER_ID")) ? -1 : query.FieldAsInteger(QStringLiteral("OTHER_ID")));
}

} // namespace

void TCollectionCodeManager::Save(const IListPtr &codes)
{
  TSafeOracleQuery query;
  UseSession(query, FSession);
  for (const ICollectionCode &code : TypedItems<ICollectionCode>(codes)) {
    SetStatement(
        query,
        QStringLiteral(
            "begin update COLLECTION_CODE set COLLECTION_CODE =  :CollectionCode, DESCRIPTION = "
            ":Description, PREFIX = :Prefix,  CALL_NUMBER_TYPE = :CallNumberType, "
            "CANNOT_DELETE_ITEM =  :CannotDeleteItem, OTHER_ID = :OtherID  where COLLECTION_CODE_ID "
            "= :Id;  if SQL%NOTFOUND then insert into COLLECTION_CODE  (COLLECTION_CODE_ID, "
            "COLLECTION_CODE, DESCRIPTION, PREFIX,  CALL_NUMBER_TYPE, CANNOT_DELETE_ITEM, OTHER_ID) "
            "values  (:Id, :CollectionCode, :Description, :Prefix, :CallNumberType,  "
            ":CannotDeleteItem, :OtherID);  end if; end; "),
        {{"Id", code.GetId()},
         {"CollectionCode", code.GetCode()},
         {"Description", code.GetDescription()},
         {"Prefix", code.GetPrefix()},
         {"CallNumberType", code.GetCallNumberType()},
         {"CannotDeleteItem", code.GetCannotDeleteItem() ? 1 : 0},
         code.GetOtherId() == -1 ? TBind("OtherID", Null(otInteger)) : TBind("OtherID", code.GetOtherId())});
    query.Execute();
  }
}

void TCollectionCodeManager::Delete(int id)
{
  TSafeOracleQuery query;
  UseSession(query, FSession);
  SetStatement(query, QStringLiteral("delete from COLLECTION_CODE where COLLECTION_CODE_ID = :Id "),
               {{"Id", id}});
  query.Execute();
}

int TCollectionCodeManager::GetNextId()
{
  const ui::CursorScope wait(crSQLWait);
  try {
    TSafeOracleQuery query;
    UseSession(query, FSession);
    SetStatement(query, QStringLiteral("select dbadmin.COLLECTION_CODE_ID_SEQ.nextval NextId from dual"));
    query.Execute();
    return query.FieldAsInteger(QStringLiteral("NextId"));
  } catch (const std::exception &) {
    return -1;
  }
}

IListPtr TCollectionCodeManager::GetCollectionCodes()
{
  if (FCodes)
    return FCodes;
  const ui::CursorScope wait(crSQLWait);
  IListPtr codes = TStdTypedListFactory::CreateList<ICollectionCode>();
  TOracleQuery query;
  query.SetSession(FSession);
  SetStatement(query,
               QStringLiteral("select COLLECTION_CODE_ID, COLLECTION_CODE, DESCRIPTION,  PREFIX, "
                              "CALL_NUMBER_TYPE, CANNOT_DELETE_ITEM, OTHER_ID  from COLLECTION_CODE order "
                              "by Upper(COLLECTION_CODE) "));
  for (query.Execute(); !query.Eof(); query.Next())
    codes->Add(CodeOf(query));
  // Kept only once read whole: a failed read leaves the next call to read again.
  FCodes = codes;
  return FCodes;
}

IListPtr TCollectionCodeManager::GetGroupMembers(int groupId)
{
  return readGroupCodes(QStringLiteral("select * from COLLECTION_CODE ") +
                            QStringLiteral("where collection_code_id IN (select collection_code_id ") +
                            QStringLiteral("from COLLECTION_CODE_GROUP_LINK where group_id = ") +
                            QStringLiteral(":CollectionCodeGroupId) order by Description"),
                        groupId);
}

IListPtr TCollectionCodeManager::GetNonMembers(int groupId)
{
  return readGroupCodes(QStringLiteral("select * from COLLECTION_CODE where collection_code_id ") +
                            QStringLiteral("NOT IN (select collection_code_id from ") +
                            QStringLiteral("COLLECTION_CODE_GROUP_LINK where group_id = ") +
                            QStringLiteral(":CollectionCodeGroupId) order by Description"),
                        groupId);
}

IListPtr TCollectionCodeManager::readGroupCodes(const QString &sql, int groupId)
{
  const ui::CursorScope wait(crSQLWait);
  IListPtr codes = TStdTypedListFactory::CreateList<ICollectionCode>();
  TSafeOracleQuery query;
  UseSession(query, FSession);
  SetStatement(query, sql, {{"CollectionCodeGroupId", groupId}});
  for (query.Execute(); !query.Eof(); query.Next())
    codes->Add(CodeOf(query));
  return codes;
}

ICollectionCodeManagerPtr TCollectionCodeManagerFactory::CreateManager()
{
  return std::make_shared<TCollectionCodeManager>(MainDM->MainSession);
}
