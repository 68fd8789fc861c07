#include "cataloging/CollectionCodeGroupManager.h"

#include "core/MainDataModule.h"
#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"
#include "foundation/StdTypedList.h"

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

void TCollectionCodeGroupManager::DeleteByName(const QString &name)
{
  TSafeOracleQuery query;
  UseSession(query, FSession);
  SetStatement(query, QStringLiteral("delete from collection_code_group where name = :GroupName "),
               {{"GroupName", name}});
  query.Execute();
}

ICollectionCodeGroupManagerPtr TCollectionCodeGroupManagerFactory::CreateManager()
{
  return std::make_shared<TCollectionCodeGroupManager>(MainDM->MainSession);
}
