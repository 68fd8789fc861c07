#include "cataloging/CollectionCodeGroupManager.h"

#include "cataloging/CollectionCode.h"
#include "core/MainDataModule.h"
#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"
#include "foundation/StdTypedList.h"
#include "platform/ui/Application.h"

namespace {

void DeleteLinks(TSafeOracleQuery &query, int groupId)
{
  SetStatement(query,
               QStringLiteral("delete from collection_code_group_link where group_id = ") +
                   QStringLiteral(":GroupId"),
               {{"GroupId", groupId}});
  query.Execute();
}

} // namespace

void TCollectionCodeGroupManager::Save(const ICollectionCodeGroup &group, const IListPtr &members)
{
  TSafeOracleQuery query;
  UseSession(query, FSession);
  SetStatement(query,
               QStringLiteral("begin   update collection_code_group set     group_id = :GroupId,     name = "
                              ":Name   where Group_Id = :GroupId;  if Sql%NotFound then   INSERT INTO "
                              "collection_code_group    (group_id, name)   VALUES (:GroupId, :Name); end if; "
                              "end; "),
               {{"Name", group.GetName()}, {"GroupId", group.GetId()}});
  query.Execute();
  DeleteLinks(query, group.GetId());
  for (const ICollectionCode &member : TypedItems<ICollectionCode>(members)) {
    SetStatement(query,
                 QStringLiteral("insert into collection_code_group_link ") +
                     QStringLiteral("(group_id, collection_code_id) ") +
                     QStringLiteral("VALUES(:GroupId, :CollectionCodeId)"),
                 {{"GroupId", group.GetId()}, {"CollectionCodeId", member.GetId()}});
    query.Execute();
  }
}

void TCollectionCodeGroupManager::Delete(int groupId)
{
  // The links go with the group: none is left naming a group that is gone.
  TSafeOracleQuery query;
  UseSession(query, FSession);
  DeleteLinks(query, groupId);
  SetStatement(query, QStringLiteral("delete from collection_code_group where group_id = :GroupId"),
               {{"GroupId", groupId}});
  query.Execute();
}

ICollectionCodeGroupPtr TCollectionCodeGroupManager::LoadByName(const QString &name)
{
  TSafeOracleQuery query;
  UseSession(query, FSession);
  SetStatement(query,
               QStringLiteral("select * from ") +
                   QStringLiteral("collection_code_group where name = :GroupName"),
               {{"GroupName", name}});
  query.Execute();
  if (query.Eof())
    return nullptr;
  return TCollectionCodeGroupFactory::Create(name, query.FieldAsInteger(QStringLiteral("GROUP_ID")));
}

ICollectionCodeGroupPtr TCollectionCodeGroupManager::LoadById(int groupId)
{
  TSafeOracleQuery query;
  UseSession(query, FSession);
  SetStatement(query, QStringLiteral("select * from collection_code_group where group_id = :GroupId"),
               {{"GroupId", groupId}});
  query.Execute();
  if (query.Eof())
    return nullptr;
  return TCollectionCodeGroupFactory::Create(query.FieldAsString(QStringLiteral("NAME")), groupId);
}

int TCollectionCodeGroupManager::GetNextId()
{
  const ui::CursorScope wait(crSQLWait);
  TSafeOracleQuery query;
  UseSession(query, FSession);
  SetStatement(query, QStringLiteral("select dbadmin.collection_code_group_id_seq.nextval NextId from dual"));
  query.Execute();
  return query.FieldAsInteger(QStringLiteral("NextId"));
}

bool TCollectionCodeGroupManager::GroupNameExists(const QString &name)
{
  TSafeOracleQuery query;
  UseSession(query, FSession);
  SetStatement(query,
               QStringLiteral("select group_id from collection_code_group where ") +
                   QStringLiteral("name = :GroupName"),
               {{"GroupName", name}});
  query.Execute();
  return !query.Eof();
}

IListPtr TCollectionCodeGroupManager::GetGroups()
{
  IListPtr list = TStdTypedListFactory::CreateList<ICollectionCodeGroup>();
  TSafeOracleQuery query;
  UseSession(query, FSession);
  SetStatement(query, QStringLiteral("select * from collection_code_group order by name"));
  for (query.Execute(); !query.Eof(); query.Next())
    list->Add(TCollectionCodeGroupFactory::Create(query.FieldAsString(QStringLiteral("NAME")),
                                                  query.FieldAsInteger(QStringLiteral("GROUP_ID"))));
  return list;
}

ICollectionCodeGroupManagerPtr TCollectionCodeGroupManagerFactory::CreateManager()
{
  return std::make_shared<TCollectionCodeGroupManager>(MainDM->MainSession);
}
