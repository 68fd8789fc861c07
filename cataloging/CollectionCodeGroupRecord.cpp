#include "cataloging/CollectionCodeGroupRecord.h"

ICollectionCodeGroupPtr TCollectionCodeGroupFactory::Create(const QString &name, int id)
{
  return std::make_shared<TCollectionCodeGroup>(name, id);
}
