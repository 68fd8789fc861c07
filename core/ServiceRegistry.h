// The services one subsystem offers another: the subsystem that has the implementation installs it
// when the program starts, and its users ask for it by its interface, so that they need not link
// that subsystem. An interface names its service for the error of a missing one:
//   static constexpr const char *ServiceName = "job schedule";
#pragma once

#include "core/SubsystemLoader.h"

#include <QString>
#include <memory>
#include <typeindex>

namespace ServiceRegistry {

// The slot of the interface; one for the whole program.
std::shared_ptr<void> &Slot(std::type_index interface);
// Raises "No <name> is installed.".
[[noreturn]] void RaiseMissing(const char *serviceName);

} // namespace ServiceRegistry

template <class I>
concept NamedService = requires
{
  I::ServiceName;
};

// Installs the implementation of the interface; a second one replaces the first, null removes it.
template <NamedService I> void InstallService(std::shared_ptr<I> implementation)
{
  ServiceRegistry::Slot(typeid(I)) = std::move(implementation);
}

// Whether the service is installed, once the subsystems are loaded if it is not yet.
template <NamedService I> bool ServiceInstalled()
{
  if (!ServiceRegistry::Slot(typeid(I)))
    LoadSubsystems();
  return ServiceRegistry::Slot(typeid(I)) != nullptr;
}

// The installed implementation (the subsystems loaded first if it is not installed yet); raises
// when none is installed.
template <NamedService I> I &Service()
{
  if (!ServiceRegistry::Slot(typeid(I)))
    LoadSubsystems();
  const std::shared_ptr<void> &installed = ServiceRegistry::Slot(typeid(I));
  if (!installed)
    ServiceRegistry::RaiseMissing(I::ServiceName);
  return *static_cast<I *>(installed.get());
}
