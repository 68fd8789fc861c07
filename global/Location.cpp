#include "global/Location.h"

#include <memory>

ILocationPtr TLocationFactory::CreateLocation(int id, const QString &name, int institutionId)
{
  return std::make_shared<TLocation>(id, name, institutionId);
}

bool TLocationMatch::Execute(const IInterfacePtr &item)
{
  const ILocation *location = InterfaceCast<ILocation>(item.get());
  if (!location)
    throw EIntfCastError(QStringLiteral("Interface not supported"));
  return location->GetId() == FLocationId;
}
