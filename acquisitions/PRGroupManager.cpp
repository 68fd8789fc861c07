#include "acquisitions/PRGroupManager.h"

#include "core/MainDataModule.h"
#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"

#include <utility>

using namespace PRGroupField;

TPRGroupManager::TPRGroupManager(TOracleSession *session) : FSession(session) {}

std::vector<TListRow> TPRGroupManager::Load()
{
  FRetired.clear();
  return Stored();
}

std::vector<TListRow> TPRGroupManager::Stored()
{
  std::vector<TListRow> groups;
  auto query = SessionQuery(FSession);
  SetStatement(
      *query,
      QStringLiteral("select * from Purchase_Request_Group where IS_DELETED = 0  and INSTITUTION_ID = "
                     ":InstitutionId "),
      {{"InstitutionId", MainDM->InstitutionId}});
  for (query->Execute(); !query->Eof(); query->Next()) {
    const int location = query->FieldAsInteger(LocationId); // NULL reads as 0
    groups.push_back({.Fields = {{Id, query->FieldAsInteger(Id)},
                                 {Description, query->FieldAsString(Description)},
                                 {IsDefault, query->FieldAsInteger(IsDefault) ? 1 : 0},
                                 {IsGlobal, location == 0 ? 1 : 0},
                                 {LocationId, location},
                                 {StoredRowField, true}}});
  }
  return groups;
}

std::optional<TListRow> TPRGroupManager::NewRow()
{
  auto query = SessionQuery(FSession);
  SetStatement(*query, QStringLiteral("select DBADMIN.Purchase_Request_Group_Id_Seq.NEXTVAL as  "
                                      "Purchase_Request_Group_Id_Seq from dual "));
  query->Execute();
  return TListRow{.Fields = {{Id, query->FieldAsInteger(QStringLiteral("Purchase_Request_Group_Id_Seq"))},
                             {Description, QString()},
                             {IsDefault, 0},
                             {IsGlobal, 0},
                             {LocationId, 0}}};
}

bool TPRGroupManager::IsInUse(const TListRow &group) const
{
  auto query = SessionQuery(FSession);
  SetStatement(*query,
               QStringLiteral("Select count(1) Count from PURCHASE_REQUEST where PURCHASE_REQUEST_GROUP_ID = "
                              ":GroupId "),
               {{"GroupId", group.Fields.value(Id).toInt()}});
  query->Execute();
  return query->FieldAsInteger(QStringLiteral("Count")) > 0;
}

bool TPRGroupManager::Delete(const TListRow &group)
{
  if (!group.Fields.value(StoredRowField).toBool())
    return false;
  if (IsInUse(group)) {
    FRetired.push_back(group);
    return true;
  }
  auto query = SessionQuery(FSession);
  SetStatement(
      *query,
      QStringLiteral("Delete from PURCHASE_REQUEST_GROUP where  PURCHASE_REQUEST_GROUP_ID = :GroupId and  "
                     "INSTITUTION_ID = :InstitutionId"),
      {{"GroupId", group.Fields.value(Id).toInt()}, {"InstitutionId", MainDM->InstitutionId}});
  query->Execute();
  return true;
}

void TPRGroupManager::write(const TListRow &group, bool deleted)
{
  auto query = SessionQuery(FSession);
  SetStatement(
      *query,
      QStringLiteral(
          "begin update PURCHASE_REQUEST_GROUP set  PURCHASE_REQUEST_GROUP = :Description, IS_DELETED = "
          ":IsDeleted,  IS_DEFAULT = :IsDefault, LOCATION_ID = Decode(:LocationId, -1, null, :LocationId)  "
          "where "
          "PURCHASE_REQUEST_GROUP_ID = :GroupId;  if SQL%NOTFOUND then insert into PURCHASE_REQUEST_GROUP  "
          "(PURCHASE_REQUEST_GROUP_ID, PURCHASE_REQUEST_GROUP, IS_DELETED,  IS_DEFAULT, LOCATION_ID, "
          "INSTITUTION_ID)  values (:GroupId, :Description, :IsDeleted, :IsDefault,   Decode(:LocationId, "
          "-1, "
          "null, :LocationId), :InstitutionId); end if; end;"),
      {{"GroupId", group.Fields.value(Id).toInt()},
       {"Description", group.Fields.value(Description).toString()},
       {"IsDefault", group.Fields.value(IsDefault).toInt() ? 1 : 0},
       {"IsDeleted", deleted ? 1 : 0},
       {"LocationId", group.Fields.value(IsGlobal).toInt() ? -1 : group.Fields.value(LocationId).toInt()},
       {"InstitutionId", MainDM->InstitutionId}});
  query->Execute();
}

void TPRGroupManager::Save(const std::vector<TListRow> &groups, TSaveScope &, int &current)
{
  // A failed save brings the kept groups back into the list: they are no longer deleted.
  for (const TListRow &group : std::exchange(FRetired, {})) {
    current = -1;
    write(group, true);
  }
  for (size_t i = 0; i < groups.size(); ++i) {
    current = int(i);
    write(groups[i], false);
  }
}

int TPRGroupManager::GroupWithoutLocation(const std::vector<TListRow> &groups)
{
  for (size_t i = 0; i < groups.size(); ++i)
    if (!groups[i].Fields.value(IsGlobal).toInt() && groups[i].Fields.value(LocationId).toInt() <= 0)
      return int(i);
  return -1;
}
