// The item classes of an institution as lower subsystems read them: the circulation subsystem
// installs the reader at start-up, so that its users need not link it.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <vector>

struct TItemClassEntry {
  int Id = 0;
  QString Name;
};

class IItemClassNames {
public:
  virtual ~IItemClassNames() = default;
  // The institution's item classes in database order. Database errors pass to the caller.
  virtual std::vector<TItemClassEntry> GetItemClasses(int institutionId) = 0;
};

using TItemClassNamesCreator = std::function<std::shared_ptr<IItemClassNames>()>;

// Installs the maker of item class readers (the circulation subsystem does at start-up).
void RegisterItemClassNamesCreator(TItemClassNamesCreator creator);
// A new reader; raises when none was installed.
std::shared_ptr<IItemClassNames> CreateItemClassNames();
