#include "acquisitions/POEnrichedTypeManager.h"

#include "foundation/StdTypedList.h"
#include "shell/core/MainDataModule.h"
#include "shell/core/QueryHelpers.h"
#include "shell/core/SafeOracleQuery.h"

IListPtr TPOEnrichedTypeManager::GetTypes()
{
  IListPtr list = TStdTypedListFactory::CreateList<IPOEnrichedType>();
  TSafeOracleQuery query;
  query.SetConnectOnExecute(true);
  query.SetSession(FSession);
  SetStatement(query, QStringLiteral("SELECT * FROM PO_ENRICHED_TYPE ORDER BY description"));
  for (query.Execute(); !query.Eof(); query.Next())
    list->Add(TPOEnrichedTypeFactory::CreateType(
        query.FieldAsInteger(QStringLiteral("PO_ENRICHED_TYPE_ID")),
        query.FieldAsString(QStringLiteral("DESCRIPTION")), query.FieldAsString(QStringLiteral("EDI_CODE")),
        query.FieldAsInteger(QStringLiteral("MODIFIED_BY")), query.FieldAsDate(QStringLiteral("TIMESTAMP"))));
  return list;
}

IPOEnrichedTypeManagerPtr TPOEnrichedTypeManagerFactory::CreateManager()
{
  return std::make_shared<TPOEnrichedTypeManager>(MainDM->MainSession);
}
