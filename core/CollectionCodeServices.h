// The collection codes as the subsystems below cataloging read them: the cataloging subsystem
// installs the reader in the service registry at start-up, so that its users need not link it.
#pragma once

#include "core/ServiceRegistry.h"

#include <QString>
#include <vector>

struct TCollectionCodeEntry {
  int Id = 0;
  QString Description;
};

class ICollectionCodes {
public:
  static constexpr const char *ServiceName = "collection code reader";
  virtual ~ICollectionCodes() = default;
  // Every collection code, by upper-cased code. Database errors pass.
  virtual std::vector<TCollectionCodeEntry> CollectionCodes() = 0;
};
