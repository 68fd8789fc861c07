// The item data rules: the item class and collection code pairs allowed for the items of a
// location (ALLOW_LOCATION_ITEM_SETTING). A location's rules are always written as a whole.
#pragma once

#include "foundation/StdAlgorithms.h"
#include "foundation/StdContainers.h"

#include <memory>
#include <vector>

class IItemDataRule : public IInterface {
public:
  virtual int GetLocationId() const = 0;
  virtual int GetItemClassId() const = 0;
  virtual int GetCollectionCodeId() const = 0;
  virtual void SetLocationId(int value) = 0;
  virtual void SetItemClassId(int value) = 0;
  virtual void SetCollectionCodeId(int value) = 0;
};
using IItemDataRulePtr = std::shared_ptr<IItemDataRule>;

class TItemDataRuleFactory {
public:
  static IItemDataRulePtr Create(int locationId, int itemClassId, int collectionCodeId);
};

// Accepts the rules of that location, item class and collection code.
class TItemDataRuleMatch final : public IUnaryFunctor {
public:
  TItemDataRuleMatch(int locationId, int itemClassId, int collectionCodeId)
      : FLocationId(locationId), FItemClassId(itemClassId), FCollectionCodeId(collectionCodeId)
  {}
  bool Execute(const IInterfacePtr &item) override;

private:
  int FLocationId;
  int FItemClassId;
  int FCollectionCodeId;
};

// Reads and writes the rules of one location on the main session. Nothing commits: the caller
// makes the writes one unit with its save and commits it. Database errors pass to the caller.
class IItemDataManager : public IInterface {
public:
  // The location's rules (a typed list of IItemDataRule) in the order the database gives them.
  virtual IListPtr GetRules() = 0;
  // Replaces the rows of the manager's location, or of every location of the list, by the rules
  // (their item class and collection code; the rule's own location is not used). A list without
  // locations writes nothing.
  virtual void SaveRules(const IListPtr &rules, const std::vector<int> *locationIds = nullptr) = 0;
  virtual void SetLocationId(int locationId) = 0;
  // Writes the manager's location's stored rules for every location of the list.
  virtual void ApplyToLocations(const std::vector<int> &locationIds) = 0;
};
using IItemDataManagerPtr = std::shared_ptr<IItemDataManager>;

class TItemDataManagerFactory {
public:
  static IItemDataManagerPtr CreateManager(int locationId);
};
