#include "cataloging/DeleteTagAttributesManager.h"

#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"

using namespace DeleteTagField;

TDeleteTagAttributesManager::TDeleteTagAttributesManager(TOracleSession *session, int userId)
    : FSession(session), FUserId(userId)
{}

std::vector<TListRow> TDeleteTagAttributesManager::Load()
{
  FModifiedBy = -1;
  FTimestamp = QDateTime(QDate::currentDate(), QTime());
  return read(true);
}

std::vector<TListRow> TDeleteTagAttributesManager::read(bool noteAudit)
{
  auto query = SessionQuery(FSession);
  SetStatement(*query, QStringLiteral("select * from TAGS_TO_BE_DELETED"));
  query->Execute();
  if (noteAudit && !query->Eof()) {
    FModifiedBy = query->FieldAsInteger(QStringLiteral("MODIFIED_BY"));
    FTimestamp = query->FieldAsDate(QStringLiteral("TIMESTAMP"));
  }
  std::vector<TListRow> rules;
  for (; !query->Eof(); query->Next())
    rules.push_back({.Fields = {{TagId, query->FieldAsInteger(TagId)},
                                {Tag, query->FieldAsInteger(Tag)},
                                {FirstIndicator, query->FieldAsString(FirstIndicator)},
                                {SecondIndicator, query->FieldAsString(SecondIndicator)},
                                {Subfields, query->FieldAsString(Subfields)},
                                {Source, query->FieldAsString(Source)}}});
  return rules;
}

int TDeleteTagAttributesManager::GetNextId()
{
  auto query = SessionQuery(FSession);
  SetStatement(*query, QStringLiteral("select GENERIC_SEQ.NEXTVAL as  NEXT_ID from dual "));
  query->Execute();
  return query->FieldAsInteger(QStringLiteral("NEXT_ID"));
}

std::optional<TListRow> TDeleteTagAttributesManager::NewRow()
{
  return TListRow{.Fields = {{TagId, GetNextId()},
                             {Tag, 999},
                             {FirstIndicator, QString()},
                             {SecondIndicator, QString()},
                             {Subfields, QString()},
                             {Source, QString()}}};
}

void TDeleteTagAttributesManager::Save(const std::vector<TListRow> &rules, TSaveScope &, int &current)
{
  auto query = SessionQuery(FSession);
  SetStatement(*query, QStringLiteral("delete from TAGS_TO_BE_DELETED"));
  query->Execute();
  for (size_t r = 0; r < rules.size(); ++r) {
    current = int(r);
    const QVariantMap &rule = rules[r].Fields;
    SetStatement(
        *query,
        QStringLiteral("insert into TAGS_TO_BE_DELETED  (TAG_ID, TAG, FIRST_INDICATOR, SECOND_INDICATOR, "
                       "SUBFIELDS,  INCOMING_003, MODIFIED_BY, TIMESTAMP)  values (:TagId, :Tag, "
                       ":FirstIndicator, :SecondIndicator, :Subfields,  :Source, :UserID, sysdate) "),
        {{"TagId", rule.value(TagId).toInt()},
         {"Tag", rule.value(Tag).toInt()},
         {"FirstIndicator", rule.value(FirstIndicator).toString()},
         {"SecondIndicator", rule.value(SecondIndicator).toString()},
         {"Subfields", rule.value(Subfields).toString()},
         {"Source", rule.value(Source).toString()},
         {"UserID", FUserId}});
    query->Execute();
  }
}
