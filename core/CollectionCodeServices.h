// The collection codes as the subsystems below cataloging read them: the cataloging subsystem
// installs the reader at start-up, so that its users need not link it.
#pragma once

#include <QString>
#include <functional>
#include <vector>

struct TCollectionCodeEntry {
  int Id = 0;
  QString Description;
};

using TCollectionCodesReader = std::function<std::vector<TCollectionCodeEntry>()>;

// Installs the reader of the collection codes (the cataloging subsystem does).
void RegisterCollectionCodesReader(TCollectionCodesReader reader);
// Every collection code, by upper-cased code; raises when no reader was installed. Database errors
// pass.
std::vector<TCollectionCodeEntry> CollectionCodes();
