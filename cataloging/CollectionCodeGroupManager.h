// The collection code groups as the Cataloging tree reads them. Each call runs on the main
// session with a query of its own; nothing is cached, committed or caught.
#pragma once

#include "cataloging/CollectionCodeGroupRecord.h"
#include "foundation/StdContainers.h"

class TOracleSession;

class ICollectionCodeGroupManager : public IInterface {
public:
  // Every group, ordered by name, as a new list of ICollectionCodeGroup.
  virtual IListPtr GetGroups() = 0;
  // Deletes the group of that name without committing; failures raise their exception.
  virtual void DeleteByName(const QString &name) = 0;
};

using ICollectionCodeGroupManagerPtr = std::shared_ptr<ICollectionCodeGroupManager>;

class TCollectionCodeGroupManager : public ICollectionCodeGroupManager {
public:
  explicit TCollectionCodeGroupManager(TOracleSession *session) : FSession(session) {}

  IListPtr GetGroups() override;
  void DeleteByName(const QString &name) override;

private:
  TOracleSession *FSession;
};

class TCollectionCodeGroupManagerFactory {
public:
  // A new manager on the main session.
  static ICollectionCodeGroupManagerPtr CreateManager();
};
