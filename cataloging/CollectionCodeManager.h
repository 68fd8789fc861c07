// The collection codes: every statement of COLLECTION_CODE, and the codes that are and are not
// members of a group. A manager reads the whole table once, at its first GetCollectionCodes, and
// keeps that list; a caller that needs fresh rows makes a new manager. Nothing here commits.
#pragma once

#include "cataloging/CollectionCode.h"
#include "foundation/StdContainers.h"

class TOracleSession;

class ICollectionCodeManager : public IInterface {
public:
  // Writes the codes (a typed list of ICollectionCode) in list order: a stored code is updated in
  // place, a new one inserted under the id it carries; OtherId -1 is written as NULL. Raises at the
  // first code that fails, for the caller's save scope to undo what was written.
  virtual void Save(const IListPtr &codes) = 0;
  // Deletes the code; a code still referred to raises Oracle error 2292, for the caller to tell.
  virtual void Delete(int id) = 0;
  // A new collection code id from the sequence; -1 when none could be taken.
  virtual int GetNextId() = 0;
  // Every code by upper-cased code: the same list at every call. Database errors pass.
  virtual IListPtr GetCollectionCodes() = 0;
  // The codes linked to the group, and those not linked to it, by description: a new list at
  // every call. Database errors pass.
  virtual IListPtr GetGroupMembers(int groupId) = 0;
  virtual IListPtr GetNonMembers(int groupId) = 0;
};

using ICollectionCodeManagerPtr = std::shared_ptr<ICollectionCodeManager>;

class TCollectionCodeManager : public ICollectionCodeManager {
public:
  explicit TCollectionCodeManager(TOracleSession *session) : FSession(session) {}

  void Save(const IListPtr &codes) override;
  void Delete(int id) override;
  int GetNextId() override;
  IListPtr GetCollectionCodes() override;
  IListPtr GetGroupMembers(int groupId) override;
  IListPtr GetNonMembers(int groupId) override;

private:
  IListPtr readGroupCodes(const QString &sql, int groupId);

  TOracleSession *FSession;
  IListPtr FCodes;
};

class TCollectionCodeManagerFactory {
public:
  // A new manager on the main session, with a list of its own.
  static ICollectionCodeManagerPtr CreateManager();
};
