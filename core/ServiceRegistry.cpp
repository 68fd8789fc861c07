/*
 * Keeps the installed services in one map by interface type; looking up an absent interface
 * inserts an empty slot, meaning not installed.
 */
#include "core/ServiceRegistry.h"

#include "platform/rtl/Exception.h"

#include <map>

std::shared_ptr<void> &ServiceRegistry::Slot(std::type_index interface)
{
  static std::map<std::type_index, std::shared_ptr<void>> installed;
  return installed[interface];
}

void ServiceRegistry::RaiseMissing(const char *serviceName)
{
  throw Exception(QStringLiteral("No %1 is installed.").arg(QLatin1String(serviceName)));
}
