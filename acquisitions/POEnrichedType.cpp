#include "acquisitions/POEnrichedType.h"

IPOEnrichedTypePtr TPOEnrichedTypeFactory::CreateType(int id, const QString &description,
                                                      const QString &ediCode, int modifiedBy,
                                                      const QDateTime &timestamp)
{
  return std::make_shared<TPOEnrichedType>(id, description, ediCode, modifiedBy, timestamp);
}
