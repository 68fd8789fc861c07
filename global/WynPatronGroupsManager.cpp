/*
 * Reads and writes the participant groups through the session it is given, as rows keyed by the
 * column names. Load and NewRow build their rows with the same helper, so stored and new groups
 * look alike to the list. Delete and Save execute their statements without a commit, and
 * CheckNames is meant to run before Save, while the table still holds the old names.
 */
#include "global/WynPatronGroupsManager.h"

#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"
#include "platform/oracle/Session.h"

#include <memory>

namespace {

const QString groupId = QStringLiteral("GROUP_ID");
const QString groupName = QStringLiteral("GROUP_NAME");

TListRow group(int id, const QString &name)
{
  return {.Fields = {{groupId, id}, {groupName, name}}};
}

} // namespace

TWynPatronGroupsManager::TWynPatronGroupsManager(TOracleSession *session) : FSession(session) {}

std::vector<TListRow> TWynPatronGroupsManager::Load()
{
  std::vector<TListRow> groups;
  auto query = SessionQuery(FSession);
  SetStatement(*query, QStringLiteral("select * from WYN.PARTICIPANT_GROUP order by GROUP_NAME"));
  for (query->Execute(); !query->Eof(); query->Next())
    groups.push_back(group(query->FieldAsInteger(groupId), query->FieldAsString(groupName)));
  return groups;
}

std::optional<TListRow> TWynPatronGroupsManager::NewRow()
{
  auto query = SessionQuery(FSession);
  SetStatement(*query, QStringLiteral("select WYN.Participant_group_Seq.NextVal as  NextValue from dual "));
  query->Execute();
  return group(query->FieldAsInteger(QStringLiteral("NextValue")), QString());
}

// Counts the group's own row if a link refers to it, so the result is 1 or 0 however many links
// exist. A group not yet saved has no row and counts as not in use.
bool TWynPatronGroupsManager::InUse(const TListRow &group) const
{
  auto query = SessionQuery(FSession);
  SetStatement(
      *query,
      QStringLiteral("Select count(1) Count from WYN.participant_group where  group_id = :GroupId AND "
                     "(group_id IN  (SELECT group_id FROM WYN.participant_group_link))"),
      {{"GroupId", group.Fields.value(groupId).toInt()}});
  query->Execute();
  return query->FieldAsInteger(QStringLiteral("Count")) > 0;
}

bool TWynPatronGroupsManager::Delete(const TListRow &group)
{
  auto query = SessionQuery(FSession);
  SetStatement(*query, QStringLiteral("Delete from WYN.PARTICIPANT_GROUP where GROUP_ID = :GroupId "),
               {{"GroupId", group.Fields.value(groupId).toInt()}});
  query->Execute();
  return true;
}

void TWynPatronGroupsManager::Save(const std::vector<TListRow> &groups, TSaveScope &, int &current)
{
  auto query = SessionQuery(FSession);
  // The update is tried first and the insert follows if it touched no row, so the caller need not
  // know which groups are new: a fresh sequence id is inserted, a stored id is renamed.
  const QString block = QStringLiteral(
      "begin update WYN.PARTICIPANT_GROUP set  GROUP_NAME = :GroupName where GROUP_ID = :GroupId;  if "
      "SQL%NOTFOUND then insert into WYN.PARTICIPANT_GROUP  (GROUP_ID, GROUP_NAME) values (:GroupId, "
      ":GroupName);  "
      "end if; end; ");
  for (size_t i = 0; i < groups.size(); ++i) {
    const int id = groups[i].Fields.value(groupId).toInt();
    const QString name = groups[i].Fields.value(groupName).toString();
    if (id == -1 || name.isEmpty())
      continue;
    // Set before the statement runs, so that if it throws the caller still has the index of the
    // failing group.
    current = int(i);
    SetStatement(*query, block, {{"GroupName", name}, {"GroupId", id}});
    query->Execute();
  }
}

// A group's own stored row is no clash: group 7 finds id 7 under its unchanged name. A new group
// 12 with that name also finds 7, and its index is returned. Since the comparison is with stored
// names, two groups that swap names are refused too.
int TWynPatronGroupsManager::CheckNames(const std::vector<TListRow> &groups) const
{
  auto query = SessionQuery(FSession);
  for (size_t i = 0; i < groups.size(); ++i) {
    SetStatement(*query,
                 QStringLiteral("select GROUP_ID from WYN.PARTICIPANT_GROUP where  GROUP_NAME = :GroupName "),
                 {{"GroupName", groups[i].Fields.value(groupName).toString()}});
    query->Execute();
    if (!query->Eof() && query->FieldAsInteger(groupId) != groups[i].Fields.value(groupId).toInt())
      return int(i);
  }
  return -1;
}
