/*
 * Reads and replaces the item class and collection code pairs that ALLOW_LOCATION_ITEM_SETTING
 * holds for a location. Rules live only in memory; changing one touches no row until SaveRules
 * writes a whole list. A save deletes the rows of its locations and inserts the list anew without
 * a commit of its own, so the caller must run it in one transaction. Both classes are local to
 * this source, and the factories hand them out as interfaces.
 */
#include "circulation/ItemDataRule.h"

#include "core/MainDataModule.h"
#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"
#include "foundation/StdTypedList.h"

#include <QStringList>

namespace {

class TItemDataRule final : public IItemDataRule {
public:
  // All three are plain ints, and the SQL below names the collection code before the item class,
  // so a swapped pair would compile unnoticed.
  TItemDataRule(int locationId, int itemClassId, int collectionCodeId)
      : FLocationId(locationId), FItemClassId(itemClassId), FCollectionCodeId(collectionCodeId)
  {}

  int GetLocationId() const override { return FLocationId; }
  int GetItemClassId() const override { return FItemClassId; }
  int GetCollectionCodeId() const override { return FCollectionCodeId; }
  void SetLocationId(int value) override { FLocationId = value; }
  void SetItemClassId(int value) override { FItemClassId = value; }
  void SetCollectionCodeId(int value) override { FCollectionCodeId = value; }

private:
  int FLocationId;
  int FItemClassId;
  int FCollectionCodeId;
};

class TItemDataManager final : public IItemDataManager {
public:
  explicit TItemDataManager(int locationId) : FLocationId(locationId) {}

  IListPtr GetRules() override
  {
    // A location with no rows gives an empty list, not null.
    IListPtr rules = TStdTypedListFactory::CreateList<IItemDataRule>();
    TSafeOracleQuery query;
    UseSession(query, MainDM->MainSession);
    SetStatement(query,
                 QStringLiteral("select COLLECTION_CODE_ID, ITEM_CLASS_ID  from ALLOW_LOCATION_ITEM_SETTING "
                                "where LOCATION_ID = :LocationId "),
                 {{"LocationId", FLocationId}});
    for (query.Execute(); !query.Eof(); query.Next())
      rules->Add(TItemDataRuleFactory::Create(FLocationId,
                                              query.FieldAsInteger(QStringLiteral("ITEM_CLASS_ID")),
                                              query.FieldAsInteger(QStringLiteral("COLLECTION_CODE_ID"))));
    return rules;
  }

  void SaveRules(const IListPtr &rules, const std::vector<int> *locationIds) override
  {
    const std::vector<int> locations = locationIds ? *locationIds : std::vector<int>{FLocationId};
    // "in ()" is no statement: no location, nothing to write.
    if (locations.empty())
      return;
    QStringList ids;
    for (int id : locations)
      ids << QString::number(id);
    TOracleQuery query;
    query.SetSession(MainDM->MainSession);
    // A list cannot be bound as one value, so the ids go into the text. For {4, 9} it ends in
    // (4,9); with 2 rules four inserts follow, with none both locations end up without rows.
    SetStatement(query, QStringLiteral("delete from ALLOW_LOCATION_ITEM_SETTING where  LOCATION_ID in ") +
                            u'(' + ids.join(u',') + u')');
    query.Execute();
    for (int locationId : locations)
      for (const IItemDataRule &rule : TypedItems<IItemDataRule>(rules)) {
        // The location comes from the loop, not from the rule, so one list can serve several
        // locations.
        SetStatement(
            query,
            QStringLiteral("insert into ALLOW_LOCATION_ITEM_SETTING (LOCATION_ID, COLLECTION_CODE_ID, "
                           "ITEM_CLASS_ID) values (:LocationId, :CollCodeId, :ItemClassId)"),
            {{"LocationId", locationId},
             {"CollCodeId", rule.GetCollectionCodeId()},
             {"ItemClassId", rule.GetItemClassId()}});
        query.Execute();
      }
  }

  void SetLocationId(int locationId) override { FLocationId = locationId; }

  // GetRules has the rules in memory before the delete runs, so the source location may be among
  // the targets.
  void ApplyToLocations(const std::vector<int> &locationIds) override { SaveRules(GetRules(), &locationIds); }

private:
  int FLocationId;
};

} // namespace

IItemDataRulePtr TItemDataRuleFactory::Create(int locationId, int itemClassId, int collectionCodeId)
{
  return std::make_shared<TItemDataRule>(locationId, itemClassId, collectionCodeId);
}

bool TItemDataRuleMatch::Execute(const IInterfacePtr &item)
{
  // The cast has to yield a rule, so use this match only on lists of rules.
  const auto rule = InterfaceAs<IItemDataRule>(item);
  return rule->GetLocationId() == FLocationId && rule->GetItemClassId() == FItemClassId &&
         rule->GetCollectionCodeId() == FCollectionCodeId;
}

IItemDataManagerPtr TItemDataManagerFactory::CreateManager(int locationId)
{
  return std::make_shared<TItemDataManager>(locationId);
}
