// The enriched data field types as the Acquisitions tree reads them. Each call runs on the main
// session with a query of its own; nothing is cached, committed or caught.
#pragma once

#include "acquisitions/POEnrichedType.h"
#include "foundation/StdContainers.h"

class TOracleSession;

class IPOEnrichedTypeManager : public IInterface {
public:
  // Every type, ordered by description, as a new list of IPOEnrichedType.
  virtual IListPtr GetTypes() = 0;
  // Deletes the type without committing. A failure is undone (a rollback of the session) and
  // told here, after a beep: a type still in use with its own text. The answer says whether the
  // type was deleted.
  virtual bool DeleteType(int typeId) = 0;
};

using IPOEnrichedTypeManagerPtr = std::shared_ptr<IPOEnrichedTypeManager>;

class TPOEnrichedTypeManager : public IPOEnrichedTypeManager {
public:
  explicit TPOEnrichedTypeManager(TOracleSession *session) : FSession(session) {}

  IListPtr GetTypes() override;
  bool DeleteType(int typeId) override;

private:
  TOracleSession *FSession;
};

class TPOEnrichedTypeManagerFactory {
public:
  // A new manager on the main session.
  static IPOEnrichedTypeManagerPtr CreateManager();
};
