/*
 * Stores item class groups and their membership through SQL on the main session. A group is a row
 * of its own, while membership lives in the group_id column of the item classes, so saving or
 * deleting a group also updates item class rows. The manager holds no state: each method builds
 * its statements through one helper and runs them itself. Nothing here commits, so the caller has
 * to end the transaction for a save or delete to last. A new group needs an id from the sequence
 * before it is saved.
 */
#include "circulation/ItemClassGroup.h"

#include "circulation/ItemClass.h"
#include "core/MainDataModule.h"
#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"
#include "foundation/StdTypedList.h"

#include <QStringList>

namespace {

// Holds a group's values in memory only; a setter reaches the database when the group is passed to
// Save, except for the timestamp, which Save takes from the database clock.
class TItemClassGroup final : public IItemClassGroup {
public:
  TItemClassGroup(const QString &name, int id, int institutionId, const QDateTime &timestamp, int modifiedBy)
      : FName(name), FId(id), FInstitutionId(institutionId), FTimestamp(timestamp), FModifiedBy(modifiedBy)
  {}
  QString GetName() const override { return FName; }
  int GetId() const override { return FId; }
  int GetInstitutionId() const override { return FInstitutionId; }
  QDateTime GetTimestamp() const override { return FTimestamp; }
  int GetModifiedBy() const override { return FModifiedBy; }
  void SetName(const QString &name) override { FName = name; }
  void SetId(int id) override { FId = id; }
  void SetInstitutionId(int institutionId) override { FInstitutionId = institutionId; }
  void SetTimestamp(const QDateTime &timestamp) override { FTimestamp = timestamp; }
  void SetModifiedBy(int userId) override { FModifiedBy = userId; }

private:
  QString FName;
  int FId;
  int FInstitutionId;
  QDateTime FTimestamp;
  int FModifiedBy;
};

// Prepares the statement with its binds but does not run it. The caller owns the query; in a
// chained Execute call it lives until the end of that statement.
std::unique_ptr<TSafeOracleQuery> statementQuery(const QString &sql, std::initializer_list<TBind> binds)
{
  auto query = SessionQuery(MainDM->MainSession);
  SetStatement(*query, sql, binds);
  return query;
}

// Clears the link in every item class of the group, whatever its institution.
void releaseAllMembers(int groupId)
{
  statementQuery(QStringLiteral("update item_class set group_id = NULL where group_id = :GroupId"),
                 {{"GroupId", groupId}})
      ->Execute();
}

} // namespace

IItemClassGroupPtr TItemClassGroupFactory::Create(const QString &name, int id, int institutionId,
                                                  const QDateTime &timestamp, int modifiedBy)
{
  return std::make_shared<TItemClassGroup>(name, id, institutionId, timestamp, modifiedBy);
}

void TItemClassGroupManager::GetGroupNames(std::vector<TItemClassGroupName> &names, int institutionId)
{
  auto query = statementQuery(
      QStringLiteral(
          "select * from DBADMIN.ITEM_CLASS_GROUP where INSTITUTION_ID = :InstitutionId order by name"),
      {{"InstitutionId", institutionId}});
  // The statement selects all columns, so the fields are read by name rather than by position.
  for (query->Execute(); !query->Eof(); query->Next())
    names.push_back(
        {query->FieldAsString(QStringLiteral("NAME")), query->FieldAsInteger(QStringLiteral("GROUP_ID"))});
}

void TItemClassGroupManager::Save(const IItemClassGroup &group, const IListPtr &itemClasses)
{
  // The block updates the row with this id and inserts one when the update finds none, so the same
  // call serves new and existing groups. Oracle ignores case in bind names, so one InstitutionId
  // value fills both spellings. The group object keeps its old timestamp; reading the group again
  // gives the stored one.
  const int groupId = group.GetId();
  statementQuery(
      QStringLiteral(
          "begin   update item_class_group set     group_id = :GroupId,     institution_id = "
          ":InstitutionId,     name = :Name,     timestamp= sysdate,     modified_by = :ModifyBy   "
          "where Group_Id = :GroupId;  if Sql%NotFound then   INSERT INTO item_class_group    "
          "(group_id, institution_id, name, timestamp, modified_by)   VALUES (:GroupId, "
          ":InstitutionID, :Name, sysdate, :ModifyBy); end if; end; "),
      {{"Name", group.GetName()},
       {"GroupId", groupId},
       {"InstitutionId", group.GetInstitutionId()},
       {"ModifyBy", group.GetModifiedBy()}})
      ->Execute();
  // An empty list would produce "not IN ()", which is not valid SQL, so this case is finished
  // here.
  if (itemClasses->Count() == 0) {
    releaseAllMembers(groupId);
    return;
  }
  // The 0 is only a first value; the loop binds the real id before each run of the same statement.
  // A class that was in another group moves to this one, since its previous group is not checked.
  auto update = statementQuery(QStringLiteral("update item_class set group_id = :GroupId ") +
                                   QStringLiteral("where item_class_id = :ItemClassId"),
                               {{"GroupId", groupId}, {"ItemClassId", 0}});
  // The ids are the program's own integers: they may stand in the text.
  QStringList ids;
  for (const IItemClass &itemClass : TypedItems<IItemClass>(itemClasses)) {
    Bind(*update, {{"ItemClassId", itemClass.GetId()}});
    update->Execute();
    ids << QString::number(itemClass.GetId());
  }
  // Members of another institution, which the group's dialog does not list, stay members.
  auto others = statementQuery(QStringLiteral("select item_class_id from item_class where group_id = :GroupId and "
                                              "(institution_id <> :InstitutionId or institution_id is null)"),
                               {{"GroupId", groupId}, {"InstitutionId", group.GetInstitutionId()}});
  // These ids join the list of classes to keep, so the release below passes over them. The null
  // test in the query is needed because in SQL a comparison with null is never true.
  for (others->Execute(); !others->Eof(); others->Next())
    ids << QString::number(others->FieldAsInteger(0));
  const QString notIn = QStringLiteral("not IN (") + ids.join(QStringLiteral(", ")) + QStringLiteral(")");
  auto count =
      statementQuery(QStringLiteral("select count(*) classCount from item_class where group_id = :GroupId"),
                     {{"GroupId", groupId}});
  // Counted after the updates above, which the same session sees before any commit, so the listed
  // classes are already included.
  count->Execute();
  // For example, with 3 distinct classes listed and 5 members counted, 2 are former members or
  // classes of another institution. The update then releases the members whose ids were not
  // collected, so only the former ones leave.
  if (count->FieldAsInteger(0) != itemClasses->Count())
    statementQuery(QStringLiteral("update item_class set group_id = NULL ") +
                       QStringLiteral("where group_id = :GroupId and item_class_id ") + notIn,
                   {{"GroupId", groupId}})
        ->Execute();
}

void TItemClassGroupManager::DeleteById(int groupId)
{
  // The members go first so that no item class is left naming a group whose row is gone.
  releaseAllMembers(groupId);
  statementQuery(QStringLiteral("delete from item_class_group where group_id = :GroupId"),
                 {{"GroupId", groupId}})
      ->Execute();
}

IItemClassGroupPtr TItemClassGroupManager::GetGroup(const QString &name, int institutionId)
{
  auto query = statementQuery(QStringLiteral("select group_id, timestamp, modified_by from ") +
                                  QStringLiteral("item_class_group where name = :GroupName ") +
                                  QStringLiteral("and institution_id = :InstitutionId"),
                              {{"GroupName", name}, {"InstitutionId", institutionId}});
  query->Execute();
  // The name is matched exactly as given, and only the first row is used.
  if (query->Eof())
    return nullptr;
  return TItemClassGroupFactory::Create(name, query->FieldAsInteger(QStringLiteral("GROUP_ID")),
                                        institutionId, query->FieldAsDate(QStringLiteral("TIMESTAMP")),
                                        query->FieldAsInteger(QStringLiteral("MODIFIED_BY")));
}

IItemClassGroupPtr TItemClassGroupManager::GetGroupById(int groupId)
{
  auto query = statementQuery(
      QStringLiteral(
          "select name, institution_id, timestamp, modified_by from item_class_group where group_id = "
          ":GroupId"),
      {{"GroupId", groupId}});
  query->Execute();
  if (query->Eof())
    return nullptr;
  return TItemClassGroupFactory::Create(query->FieldAsString(QStringLiteral("NAME")), groupId,
                                        query->FieldAsInteger(QStringLiteral("INSTITUTION_ID")),
                                        query->FieldAsDate(QStringLiteral("TIMESTAMP")),
                                        query->FieldAsInteger(QStringLiteral("MODIFIED_BY")));
}

int TItemClassGroupManager::GetNextId()
{
  // Each call uses up a sequence number, which a rollback does not return, so ids can have gaps.
  // Call it once per new group.
  auto query =
      statementQuery(QStringLiteral("select dbadmin.item_class_group_seq.nextval NextId from dual"), {});
  query->Execute();
  return query->FieldAsInteger(0);
}

bool TItemClassGroupManager::GroupExists(const QString &name)
{
  auto query = statementQuery(QStringLiteral("select group_id from item_class_group where ") +
                                  QStringLiteral("name = :GroupName"),
                              {{"GroupName", name}});
  query->Execute();
  // A stored group also matches its own name, so a caller that modifies a group without renaming
  // it gets true here.
  return !query->Eof();
}
