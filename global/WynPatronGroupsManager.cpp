#include "global/WynPatronGroupsManager.h"

#include "foundation/StdTypedList.h"
#include "platform/oracle/Session.h"
#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"

#include <memory>

IPatronGroupPtr TPatronGroupFactory::CreatePatronGroup(int id, const QString &name)
{
  auto group = std::make_shared<TPatronGroup>();
  group->SetId(id);
  group->SetName(name);
  return group;
}

TWynPatronGroupsManager::TWynPatronGroupsManager(TOracleSession *session)
    : FSession(session), FGroups(TStdTypedListFactory::CreateList<IPatronGroup>())
{}

void TWynPatronGroupsManager::Load()
{
  FGroups = TStdTypedListFactory::CreateList<IPatronGroup>();
  FDeleted.clear();
  auto query = SessionQuery(FSession);
  SetStatement(*query, QStringLiteral("select * from WYN.PARTICIPANT_GROUP order by GROUP_NAME"));
  for (query->Execute(); !query->Eof(); query->Next())
    FGroups->Add(TPatronGroupFactory::CreatePatronGroup(query->FieldAsInteger(QStringLiteral("GROUP_ID")),
                                                        query->FieldAsString(QStringLiteral("GROUP_NAME"))));
}

void TWynPatronGroupsManager::AddNew()
{
  auto query = SessionQuery(FSession);
  SetStatement(*query, QStringLiteral("select WYN.Participant_group_Seq.NextVal as  NextValue from dual "));
  query->Execute();
  FGroups->Add(
      TPatronGroupFactory::CreatePatronGroup(query->FieldAsInteger(QStringLiteral("NextValue")), QString()));
}

bool TWynPatronGroupsManager::InUse(const IPatronGroupPtr &group) const
{
  auto query = SessionQuery(FSession);
  SetStatement(
      *query,
      QStringLiteral("Select count(1) Count from WYN.participant_group where  group_id = :GroupId AND "
                     "(group_id IN  (SELECT group_id FROM WYN.participant_group_link))"),
      {{"GroupId", group->GetId()}});
  query->Execute();
  return query->FieldAsInteger(QStringLiteral("Count")) > 0;
}

TGroupDeletion TWynPatronGroupsManager::Delete(const IPatronGroupPtr &group)
{
  if (InUse(group))
    return TGroupDeletion::InUse;
  auto query = SessionQuery(FSession);
  SetStatement(*query, QStringLiteral("Delete from WYN.PARTICIPANT_GROUP where GROUP_ID = :GroupId "),
               {{"GroupId", group->GetId()}});
  query->Execute();
  int position = 0;
  for (const IPatronGroup &item : TypedItems<IPatronGroup>(FGroups)) {
    if (&item == group.get())
      break;
    ++position;
  }
  FDeleted.emplace_back(position, group);
  FGroups->Remove(group);
  return TGroupDeletion::Deleted;
}

void TWynPatronGroupsManager::Save()
{
  auto query = SessionQuery(FSession);
  const QString block = QStringLiteral(
      "begin update WYN.PARTICIPANT_GROUP set  GROUP_NAME = :GroupName where GROUP_ID = :GroupId;  if "
      "SQL%NOTFOUND then insert into WYN.PARTICIPANT_GROUP  (GROUP_ID, GROUP_NAME) values (:GroupId, "
      ":GroupName);  "
      "end if; end; ");
  for (const IPatronGroup &group : TypedItems<IPatronGroup>(FGroups)) {
    if (group.GetId() == -1 || group.GetName().isEmpty())
      continue;
    SetStatement(*query, block, {{"GroupName", group.GetName()}, {"GroupId", group.GetId()}});
    query->Execute();
  }
}

IPatronGroupPtr TWynPatronGroupsManager::CheckNames() const
{
  auto query = SessionQuery(FSession);
  for (auto position = FGroups->BeginIterator(); !position->Equals(FGroups->EndIterator());
       position = position->Next()) {
    const IPatronGroupPtr group = ItemAs<IPatronGroup>(position);
    SetStatement(*query,
                 QStringLiteral("select GROUP_ID from WYN.PARTICIPANT_GROUP where  GROUP_NAME = :GroupName "),
                 {{"GroupName", group->GetName()}});
    query->Execute();
    if (!query->Eof() && query->FieldAsInteger(QStringLiteral("GROUP_ID")) != group->GetId())
      return group;
  }
  return nullptr;
}

void TWynPatronGroupsManager::Restore()
{
  for (auto deleted = FDeleted.rbegin(); deleted != FDeleted.rend(); ++deleted)
    FGroups->Insert(FGroups->IteratorAt(deleted->first), deleted->second);
  FDeleted.clear();
}
