#include "users/TagPermissions.h"

#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"
#include "foundation/StdTypedList.h"
#include "platform/oracle/Session.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

void run(TOracleSession *session, const QString &sql, std::initializer_list<TBind> binds)
{
  auto query = SessionQuery(session);
  SetStatement(*query, sql, binds);
  query->Execute();
}

} // namespace

QString TagRecordType::Name(int code)
{
  switch (code) {
  case Authority:
    return QStringLiteral("Authority");
  case Bibliographic:
    return QStringLiteral("Bibliographic");
  case Holdings:
    return QStringLiteral("Holdings");
  case Patron:
    return QStringLiteral("Patron");
  default:
    return QString();
  }
}

int TagPermissionValue(bool disallowAdd, bool disallowEdit, bool disallowDelete)
{
  const int value = 4 * int(disallowAdd) + 2 * int(disallowEdit) + int(disallowDelete) - 1;
  return value < 0 ? 0 : value;
}

ITagPermissionRecordTypePtr TTagPermissionRecordTypeFactory::Create(const QString &name, int id)
{
  return std::make_shared<TTagPermissionRecordType>(name, id);
}

TTagPermission::TTagPermission(int ownerId, const QString &tag)
    : FTag(tag), FRecordTypes(TStdTypedListFactory::CreateList<ITagPermissionRecordType>()), FOwnerId(ownerId)
{}

QString TTagPermission::GetRecordTypesText() const
{
  QStringList names;
  for (ITagPermissionRecordType &type : TypedItems<ITagPermissionRecordType>(FRecordTypes))
    names << type.GetName();
  return names.join(QStringLiteral(", "));
}

int TTagPermission::GetValue() const
{
  return FInherit ? TagPermissionInherit : TagPermissionValue(FDisallowAdd, FDisallowEdit, FDisallowDelete);
}

void TTagPermission::AddRecordType(const QString &name, int id)
{
  FRecordTypes->Add(TTagPermissionRecordTypeFactory::Create(name, id));
}

void TTagPermission::SetValue(int value)
{
  FDisallowAdd = value > 2;
  FDisallowEdit = value == 1 || value == 2 || value == 5 || value == 6;
  FDisallowDelete = value == 0 || value == 2 || value == 4 || value == 6;
}

ITagPermissionPtr TTagPermissionFactory::Create(int ownerId, const QString &tag, int value)
{
  auto permission = std::make_shared<TTagPermission>(ownerId, tag);
  permission->SetValue(value);
  permission->SetInherit(value == TagPermissionInherit);
  return permission;
}

bool TTagPermissionMatch::Execute(const IInterfacePtr &item)
{
  const auto other = Supports<ITagPermission>(item);
  if (!other || other->GetTag() != FPermission->GetTag())
    return false;
  for (ITagPermissionRecordType &mine : TypedItems<ITagPermissionRecordType>(FPermission->GetRecordTypes()))
    for (ITagPermissionRecordType &theirs : TypedItems<ITagPermissionRecordType>(other->GetRecordTypes()))
      if (mine.GetId() == theirs.GetId())
        return true;
  return false;
}

TTagPermissionsManager::TTagPermissionsManager(TOracleSession *session, int ownerId, int currentUser)
    : FSession(session), FOwnerId(ownerId), FCurrentUser(currentUser)
{}

bool TTagPermissionsManager::IsValid(const IListPtr &list)
{
  static const QRegularExpression tagPattern(QStringLiteral("^[0-9][0-9x][0-9x]$"));
  for (IIteratorPtr it = list->BeginIterator(); !it->Equals(list->EndIterator()); it = it->Next()) {
    const ITagPermissionPtr permission = ItemAs<ITagPermission>(it);
    if (!tagPattern.match(permission->GetTag()).hasMatch() || permission->GetRecordTypes()->Count() == 0 ||
        !(permission->GetDisallowAdd() || permission->GetDisallowEdit() || permission->GetDisallowDelete()))
      return false;
    const IIteratorPtr after = it->Next();
    if (!StdAlgorithms::FindIf(after, list->EndIterator(), std::make_shared<TTagPermissionMatch>(permission))
             ->Equals(list->EndIterator()))
      return false;
  }
  return true;
}

IListPtr TGroupTagPermissionsManager::Load()
{
  IListPtr list = TStdTypedListFactory::CreateList<ITagPermission>();
  auto query = SessionQuery(FSession);
  SetStatement(*query,
               QStringLiteral("SELECT * FROM Tag_Permissions_Group WHERE group_id = :GroupId ORDER BY tag"),
               {{"GroupId", FOwnerId}});
  query->Execute();
  ITagPermissionPtr current;
  for (; !query->Eof(); query->Next()) {
    const QString tag = query->FieldAsString(QStringLiteral("TAG"));
    const int value = query->FieldAsInteger(QStringLiteral("PERMISSION_VALUE"));
    if (!current || current->GetTag() != tag || current->GetValue() != value) {
      current = TTagPermissionFactory::Create(query->FieldAsInteger(QStringLiteral("GROUP_ID")), tag, value);
      list->Add(current);
    }
    const int recordType = query->FieldAsInteger(QStringLiteral("RECORD_TYPE"));
    current->AddRecordType(TagRecordType::Name(recordType), recordType);
  }
  return list;
}

void TGroupTagPermissionsManager::Save(const IListPtr &list)
{
  // The members' inheriting rows of the group's tags as stored before the save; a row another of
  // the member's groups also holds stays, for that group still hands it down.
  run(FSession,
      QStringLiteral(
          "DELETE FROM Tag_Permissions_User WHERE (User_Id in (SELECT User_Id FROM User_Groups WHERE "
          "User_Groups.Group_Id = :GroupId) AND (Permission_Value = 7) AND (Tag in (SELECT Tag FROM "
          "Tag_Permissions_Group WHERE Tag_Permissions_Group.Group_Id = :GroupId)) AND NOT EXISTS (SELECT 1 "
          "FROM Tag_Permissions_Group Other_Group, User_Groups Other_Member WHERE Other_Member.User_Id = "
          "Tag_Permissions_User.User_Id AND Other_Group.Group_Id = Other_Member.Group_Id AND "
          "Other_Group.Group_Id <> :GroupId AND Other_Group.Tag = Tag_Permissions_User.Tag AND "
          "Other_Group.Record_Type = Tag_Permissions_User.Record_Type)) "),
      {{"GroupId", FOwnerId}});
  run(FSession, QStringLiteral("delete from TAG_PERMISSIONS_GROUP where  group_id = :GroupId"),
      {{"GroupId", FOwnerId}});
  for (ITagPermission &permission : TypedItems<ITagPermission>(list))
    for (ITagPermissionRecordType &type : TypedItems<ITagPermissionRecordType>(permission.GetRecordTypes()))
      run(FSession,
          QStringLiteral(
              "begin insert into TAG_PERMISSIONS_GROUP  (GROUP_ID, TAG, RECORD_TYPE, PERMISSION_VALUE, "
              "TIMESTAMP,  MODIFIED_BY) values  (:GroupId, :Tag, :RecordType, :PermissionValue, "
              "sysdate,  :ModifiedBy); end;"),
          {{"GroupId", permission.GetOwnerId()},
           {"Tag", permission.GetTag()},
           {"RecordType", type.GetId()},
           {"PermissionValue", permission.GetValue()},
           {"ModifiedBy", FCurrentUser}});
  SyncMembers(FOwnerId);
}

void TGroupTagPermissionsManager::SyncMembers(int groupId)
{
  if (groupId == -1)
    groupId = FOwnerId;
  struct TRemembered {
    int UserId;
    QString Tag;
    int Value;
    int RecordType;
  };
  std::vector<TRemembered> remembered;
  {
    auto query = SessionQuery(FSession);
    SetStatement(
        *query,
        QStringLiteral("SELECT * FROM Tag_Permissions_User WHERE (User_Id in (SELECT User_Id FROM "
                       "User_Groups WHERE User_Groups.Group_Id = :GroupId) AND (Permission_Value <> 7) "
                       "AND (Tag in (SELECT Tag FROM Tag_Permissions_Group WHERE "
                       "Tag_Permissions_Group.Group_Id = :GroupId))) "),
        {{"GroupId", groupId}});
    for (query->Execute(); !query->Eof(); query->Next())
      remembered.push_back({query->FieldAsInteger(QStringLiteral("USER_ID")),
                            query->FieldAsString(QStringLiteral("TAG")),
                            query->FieldAsInteger(QStringLiteral("PERMISSION_VALUE")),
                            query->FieldAsInteger(QStringLiteral("RECORD_TYPE"))});
  }
  // Only the rows of the group's own tag and record type pairs are replaced: a member's value for
  // another record type of the same tag is his own and stays.
  run(FSession,
      QStringLiteral(
          "DELETE FROM Tag_Permissions_User WHERE (User_Id in (SELECT User_Id FROM User_Groups WHERE "
          "User_Groups.Group_Id = :GroupId) AND EXISTS (SELECT 1 FROM Tag_Permissions_Group WHERE "
          "Tag_Permissions_Group.Group_Id = :GroupId AND Tag_Permissions_Group.Tag = "
          "Tag_Permissions_User.Tag AND Tag_Permissions_Group.Record_Type = "
          "Tag_Permissions_User.Record_Type)) "),
      {{"GroupId", groupId}});
  run(FSession,
      QStringLiteral(
          "begin insert into TAG_PERMISSIONS_USER  (USER_ID, TAG, RECORD_TYPE, PERMISSION_VALUE, "
          "TIMESTAMP,  MODIFIED_BY)  SELECT user_id, tag, record_type, 7, sysdate, modified_by  FROM "
          "User_Groups, Tag_Permissions_Group WHERE  (Tag_Permissions_Group.Group_Id = :GroupId) AND  "
          "(Tag_Permissions_Group.Group_Id = User_Groups.Group_Id); end;"),
      {{"GroupId", groupId}});
  for (const TRemembered &row : remembered)
    run(FSession,
        QStringLiteral("UPDATE Tag_Permissions_User SET Permission_Value = :PermissionValue where User_Id = "
                       ":UserId and Tag = :Tag and Record_Type = :RecordType "),
        {{"PermissionValue", row.Value},
         {"UserId", row.UserId},
         {"Tag", row.Tag},
         {"RecordType", row.RecordType}});
}

IListPtr TUserTagPermissionsManager::Load()
{
  IListPtr list = TStdTypedListFactory::CreateList<ITagPermission>();
  auto query = SessionQuery(FSession);
  // An inheriting row takes its groups' value; where two of the user's groups hold the tag and
  // record type, the highest of their values.
  SetStatement(
      *query,
      QStringLiteral(
          " SELECT Tag, Record_Type,  DECODE(Tag_Permissions_User.Permission_Value, 7, (SELECT  "
          "MAX(Permission_Value) FROM Tag_Permissions_Group WHERE  (Tag_Permissions_Group.Group_Id IN "
          "(SELECT "
          "Group_Id FROM User_Groups  WHERE User_Groups.User_Id = :UserId)) AND  (Tag_Permissions_Group.Tag "
          "= "
          "Tag_Permissions_User.Tag) AND  (Tag_Permissions_Group.Record_Type =  "
          "Tag_Permissions_User.Record_Type)),  Tag_Permissions_User.Permission_Value) AS Real_Permission,  "
          "DECODE(Tag_Permissions_User.Permission_Value, 7, 1, 0) AS Group_Value  FROM Tag_Permissions_User "
          "WHERE  (Tag_Permissions_User.User_Id = :UserId) order by Tag,  Group_Value DESC, Record_Type"),
      {{"UserId", FOwnerId}});
  query->Execute();
  ITagPermissionPtr current;
  for (; !query->Eof(); query->Next()) {
    const QString tag = query->FieldAsString(QStringLiteral("TAG"));
    const int value = query->FieldAsInteger(QStringLiteral("REAL_PERMISSION"));
    const bool inherit = query->FieldAsInteger(QStringLiteral("GROUP_VALUE")) == 1;
    if (!current || current->GetTag() != tag || current->GetInherit() != inherit ||
        TagPermissionValue(current->GetDisallowAdd(), current->GetDisallowEdit(),
                           current->GetDisallowDelete()) != value) {
      current = TTagPermissionFactory::Create(FOwnerId, tag, value);
      current->SetInherit(inherit);
      list->Add(current);
    }
    const int recordType = query->FieldAsInteger(QStringLiteral("RECORD_TYPE"));
    current->AddRecordType(TagRecordType::Name(recordType), recordType);
  }
  return list;
}

void TUserTagPermissionsManager::Save(const IListPtr &list)
{
  run(FSession, QStringLiteral("delete from TAG_PERMISSIONS_USER where  user_id = :UserId"),
      {{"UserId", FOwnerId}});
  for (ITagPermission &permission : TypedItems<ITagPermission>(list))
    for (ITagPermissionRecordType &type : TypedItems<ITagPermissionRecordType>(permission.GetRecordTypes()))
      run(FSession,
          QStringLiteral(
              "begin insert into TAG_PERMISSIONS_USER  (USER_ID, TAG, RECORD_TYPE, PERMISSION_VALUE, "
              "TIMESTAMP,  MODIFIED_BY) values  (:UserId, :Tag, :RecordType, :PermissionValue, "
              "sysdate,  :ModifiedBy); end;"),
          {{"UserId", FOwnerId},
           {"Tag", permission.GetTag()},
           {"RecordType", type.GetId()},
           {"PermissionValue", permission.GetValue()},
           {"ModifiedBy", FCurrentUser}});
}

ITagPermissionsManagerPtr TTagPermissionsManagerFactory::CreateUserManager(TOracleSession *session,
                                                                           int userId, int currentUser)
{
  return std::make_shared<TUserTagPermissionsManager>(session, userId, currentUser);
}

ITagPermissionsManagerPtr TTagPermissionsManagerFactory::CreateGroupManager(TOracleSession *session,
                                                                            int groupId, int currentUser)
{
  return std::make_shared<TGroupTagPermissionsManager>(session, groupId, currentUser);
}

std::shared_ptr<IGroupTagPermissionsSync>
TTagPermissionsManagerFactory::CreateMemberSync(TOracleSession *session, int currentUser)
{
  return std::make_shared<TGroupTagPermissionsManager>(session, -1, currentUser);
}
