#include "acquisitions/POEnrichedValue.h"

#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"
#include "foundation/StdTypedList.h"

IPOEnrichedValuePtr TPOEnrichedValueFactory::CreateValue(int id, const QString &code, bool disabled,
                                                         const QString &description)
{
  return std::make_shared<TPOEnrichedValue>(id, code, disabled, description);
}

IListPtr TPOEnrichedValueManager::GetValues(int typeId)
{
  IListPtr list = TStdTypedListFactory::CreateList<IPOEnrichedValue>();
  TSafeOracleQuery query;
  UseSession(query, FSession);
  SetStatement(query, QStringLiteral("select * from PO_ENRICHED_VALUE where  PO_ENRICHED_TYPE_ID = :TypeId"),
               {{"TypeId", typeId}});
  for (query.Execute(); !query.Eof(); query.Next())
    list->Add(TPOEnrichedValueFactory::CreateValue(
        query.FieldAsInteger(QStringLiteral("PO_ENRICHED_VALUE_ID")),
        query.FieldAsString(QStringLiteral("CODE")), query.FieldAsInteger(QStringLiteral("IS_DISABLED")) == 1,
        query.FieldAsString(QStringLiteral("DESCRIPTION"))));
  return list;
}

IPOEnrichedValuePtr TPOEnrichedValueManager::NewValue()
{
  TSafeOracleQuery query;
  UseSession(query, FSession);
  SetStatement(query, QStringLiteral("select PO_ENRICHED_VALUE_ID_SEQ.NEXTVAL as  NEXT_ID from dual "));
  query.Execute();
  return TPOEnrichedValueFactory::CreateValue(query.FieldAsInteger(QStringLiteral("NEXT_ID")), QString(),
                                              false, QString());
}

void TPOEnrichedValueManager::SaveValues(int typeId, const IListPtr &values)
{
  TSafeOracleQuery query;
  UseSession(query, FSession);
  for (const IPOEnrichedValue &value : TypedItems<IPOEnrichedValue>(values)) {
    SetStatement(
        query,
        QStringLiteral("begin update PO_ENRICHED_VALUE set CODE = :Code,  DESCRIPTION = :Description, "
                       "IS_DISABLED = :Disabled  where PO_ENRICHED_TYPE_ID = :TypeId and "
                       "PO_ENRICHED_VALUE_ID =  :ValueId;  if SQL%NOTFOUND then insert into "
                       "PO_ENRICHED_VALUE  (PO_ENRICHED_VALUE_ID, PO_ENRICHED_TYPE_ID, CODE, "
                       "DESCRIPTION,  IS_DISABLED) values  (:ValueId, :TypeId, :Code, :Description, "
                       ":Disabled); end if; end; "),
        {{"Code", value.GetCode()},
         {"Description", value.GetDescription()},
         {"Disabled", value.GetDisabled() ? 1 : 0},
         {"TypeId", typeId},
         {"ValueId", value.GetId()}});
    query.Execute();
  }
}

IPOEnrichedValueManagerPtr TPOEnrichedValueManagerFactory::CreateManager(TOracleSession *session)
{
  return std::make_shared<TPOEnrichedValueManager>(session);
}
