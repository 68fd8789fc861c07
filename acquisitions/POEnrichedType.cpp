#include "acquisitions/POEnrichedType.h"

#include "foundation/StdTypedList.h"

TPOEnrichedType::TPOEnrichedType(int id, const QString &description, const QString &ediCode, int modifiedBy,
                                 const QDateTime &timestamp)
    : FId(id), FDescription(description), FEdiCode(ediCode), FModifiedBy(modifiedBy), FTimestamp(timestamp),
      FValues(TStdTypedListFactory::CreateList<IPOEnrichedValue>())
{}

IPOEnrichedTypePtr TPOEnrichedTypeFactory::CreateType(int id, const QString &description,
                                                      const QString &ediCode, int modifiedBy,
                                                      const QDateTime &timestamp)
{
  return std::make_shared<TPOEnrichedType>(id, description, ediCode, modifiedBy, timestamp);
}
