// The item classes of an institution as lower subsystems read them: the circulation subsystem
// installs the reader in the service registry at start-up, so that its users need not link it.
#pragma once

#include "core/ServiceRegistry.h"

#include <QString>
#include <vector>

struct TItemClassEntry {
  int Id = 0;
  QString Name;
};

class IItemClassNames {
public:
  static constexpr const char *ServiceName = "item class reader";
  virtual ~IItemClassNames() = default;
  // The institution's item classes in database order. Database errors pass to the caller.
  virtual std::vector<TItemClassEntry> GetItemClasses(int institutionId) = 0;
};
