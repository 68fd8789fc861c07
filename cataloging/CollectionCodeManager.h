// The collection codes as the other subsystems read them. A manager reads the table once, at its
// first GetCollectionCodes, and keeps that list; a caller that needs fresh rows makes a new manager.
#pragma once

#include "cataloging/CollectionCode.h"
#include "foundation/StdContainers.h"

class TOracleSession;

class ICollectionCodeManager : public IInterface {
public:
  // Every code (a typed list of ICollectionCode) by upper-cased code: the same list at every call.
  // Database errors pass to the caller.
  virtual IListPtr GetCollectionCodes() = 0;
};

using ICollectionCodeManagerPtr = std::shared_ptr<ICollectionCodeManager>;

class TCollectionCodeManager : public ICollectionCodeManager {
public:
  explicit TCollectionCodeManager(TOracleSession *session) : FSession(session) {}

  IListPtr GetCollectionCodes() override;

private:
  TOracleSession *FSession;
  IListPtr FCodes;
};

class TCollectionCodeManagerFactory {
public:
  // A new manager on the main session, with a list of its own.
  static ICollectionCodeManagerPtr CreateManager();
};
