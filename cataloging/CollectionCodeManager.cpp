#include "cataloging/CollectionCodeManager.h"

#include "foundation/StdTypedList.h"
#include "platform/oracle/Query.h"
#include "core/MainDataModule.h"
#include "core/QueryHelpers.h"

IListPtr TCollectionCodeManager::GetCollectionCodes()
{
  if (FCodes)
    return FCodes;
  IListPtr codes = TStdTypedListFactory::CreateList<ICollectionCode>();
  TOracleQuery query;
  query.SetSession(FSession);
  SetStatement(query,
               QStringLiteral("select COLLECTION_CODE_ID, COLLECTION_CODE, DESCRIPTION,  PREFIX, "
                              "CALL_NUMBER_TYPE, CANNOT_DELETE_ITEM, OTHER_ID  from COLLECTION_CODE order "
                              "by Upper(COLLECTION_CODE) "));
  for (query.Execute(); !query.Eof(); query.Next())
    codes->Add(TCollectionCodeFactory::Create(
        query.FieldAsInteger(QStringLiteral("COLLECTION_CODE_ID")),
        query.FieldAsString(QStringLiteral("COLLECTION_CODE")),
        query.FieldAsString(QStringLiteral("DESCRIPTION")), query.FieldAsString(QStringLiteral("PREFIX")),
        query.FieldAsInteger(QStringLiteral("CALL_NUMBER_TYPE")),
        query.FieldAsInteger(QStringLiteral("CANNOT_DELETE_ITEM")) != 0,
        query.FieldIsNull(QStringLiteral("OTHER_ID")) ? -1
                                                      : query.FieldAsInteger(QStringLiteral("OTHER_ID"))));
  // Kept only once read whole: a failed read leaves the next call to read again.
  FCodes = codes;
  return FCodes;
}

ICollectionCodeManagerPtr TCollectionCodeManagerFactory::CreateManager()
{
  return std::make_shared<TCollectionCodeManager>(MainDM->MainSession);
}
