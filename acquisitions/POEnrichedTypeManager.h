// The enriched data field types with their values. Each call runs on the manager's session with a
// query of its own; reading errors reach the caller.
#pragma once

#include "acquisitions/POEnrichedType.h"
#include "foundation/StdContainers.h"

#include <unordered_map>

class TOracleSession;
class TRowsRead;

class IPOEnrichedTypeManager : public IInterface {
public:
  // The type with its values; a new type (NewType) when there is no such type.
  virtual IPOEnrichedTypePtr GetType(int typeId) = 0;
  // Every type, ordered by description, as a new list of IPOEnrichedType; their value lists are
  // empty.
  virtual IListPtr GetTypes() = 0;
  // A type with the next id of the type sequence, no description, code or values, made now by the
  // manager's user; nothing is written.
  virtual IPOEnrichedTypePtr NewType() = 0;
  // Writes the type row and every value row as the user and commits, in one unit. A failure is
  // undone and told here, after a beep; the answer says whether the type was stored. The type's
  // own timestamp and user stay as they were. With `rowsRead`, rows another workstation changed
  // since they were read stop the save before it writes.
  virtual bool SaveType(const IPOEnrichedType &type, int userId, TRowsRead *rowsRead = nullptr) = 0;
  virtual IPOEnrichedValuePtr NewValue() = 0;
  // Delete the row without committing. A failure is undone (a rollback of the session) and told
  // here, after a beep: a row still in use with its own text, any other failure as the database
  // not updated. The answer says whether the delete ran.
  virtual bool DeleteValue(const IPOEnrichedValue &value) = 0;
  virtual bool DeleteType(int typeId) = 0;
};

using IPOEnrichedTypeManagerPtr = std::shared_ptr<IPOEnrichedTypeManager>;

class TPOEnrichedTypeManager : public IPOEnrichedTypeManager {
public:
  // New types are made by the staff user `userId`.
  TPOEnrichedTypeManager(TOracleSession *session, int userId);

  IPOEnrichedTypePtr GetType(int typeId) override;
  // The types the institution's links name, each as GetType gives it, by id: two statements
  // however many links there are.
  std::unordered_map<int, IPOEnrichedTypePtr> GetLinkedTypes(int institutionId);
  IListPtr GetTypes() override;
  IPOEnrichedTypePtr NewType() override;
  bool SaveType(const IPOEnrichedType &type, int userId, TRowsRead *rowsRead = nullptr) override;
  IPOEnrichedValuePtr NewValue() override;
  bool DeleteValue(const IPOEnrichedValue &value) override;
  bool DeleteType(int typeId) override;

private:
  TOracleSession *FSession;
  int FUserId;
  IPOEnrichedValueManagerPtr FValues;
};

class TPOEnrichedTypeManagerFactory {
public:
  // A new manager on the main session, making new types as `userId`.
  static IPOEnrichedTypeManagerPtr CreateManager(int userId);
};
