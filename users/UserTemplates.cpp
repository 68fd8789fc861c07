/*
 * Loads user templates from the database into memory. The list reads USER_TEMPLATE row by row and
 * builds one object per row, whose constructor copies the columns and then runs two more queries
 * for the template's locations and groups. With 10 templates that makes 21 statements.
 */
#include "users/UserTemplates.h"

#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"

namespace {

// NULL comes back as -1, which keeps an unset value apart from a stored 0.
int intOrNone(const TOracleQuery &row, const char *field)
{
  const QString name = QString::fromLatin1(field);
  return row.FieldIsNull(name) ? -1 : row.FieldAsInteger(name);
}

qint64 limitOrNone(const TOracleQuery &row, const char *field)
{
  const QString name = QString::fromLatin1(field);
  return row.FieldIsNull(name) ? -1 : row.FieldAsLargeInt(name);
}

// Uses a query of its own, so the list's query stays on its row while a template is being built.
// The ids come in no set order, and the result is empty when no row matches.
std::vector<int> readIds(TOracleSession *session, const QString &sql, int templateId)
{
  TSafeOracleQuery query;
  query.SetSession(session);
  SetStatement(query, sql, {{"TemplateID", templateId}});
  std::vector<int> ids;
  for (query.Execute(); !query.Eof(); query.Next())
    ids.push_back(query.FieldAsInteger(0));
  return ids;
}

} // namespace

// The row must stand on a fetched record.
TUserTemplate::TUserTemplate(const TOracleQuery &row, TOracleSession *session)
    : TemplateId(row.FieldAsInteger(QStringLiteral("TEMPLATE_ID"))),
      TemplateName(row.FieldAsString(QStringLiteral("TEMPLATE_NAME"))),
      IsoCountryId(intOrNone(row, "ISO_COUNTRY_ID")), LoginLocation(intOrNone(row, "LOGIN_LOCATION")),
      PrimaryGroup(row.FieldAsInteger(QStringLiteral("PRIMARY_GROUP"))),
      PrimaryGroupAccess(row.FieldAsInteger(QStringLiteral("PRIMARY_GROUP_ACCESS"))),
      InteractionLimit(limitOrNone(row, "INTERACTION_LIMIT")),
      PortalDownloadLimit(limitOrNone(row, "PORTAL_DOWNLOAD_LIMIT")),
      Z3950DownloadLimit(limitOrNone(row, "Z3950_DOWNLOAD_LIMIT")),
      UserType(row.FieldAsInteger(QStringLiteral("USER_TYPE"))),
      AuthorizedModules(row.FieldAsInteger(QStringLiteral("AUTHORIZED_MODULES"))),
      MaxSessions(limitOrNone(row, "MAX_SESSIONS"))
{
  Locations = readIds(
      session,
      QStringLiteral(" select LOCATION_ID from USER_DENY_LOGIN_TEMPLATE where  TEMPLATE_ID = :TemplateID "),
      TemplateId);
  Groups = readIds(
      session, QStringLiteral(" select GROUP_ID from USER_GROUP_TEMPLATE where  TEMPLATE_ID = :TemplateID "),
      TemplateId);
}

TUserTemplateList::TUserTemplateList(TOracleSession *session)
{
  TSafeOracleQuery query;
  query.SetSession(session);
  SetStatement(query, QStringLiteral(" select * from USER_TEMPLATE order by  Upper(TEMPLATE_NAME) "));
  // The query itself is passed as the row, so the template's constructor must not move it; Next
  // does that afterwards.
  for (query.Execute(); !query.Eof(); query.Next())
    FItems.push_back(std::make_unique<TUserTemplate>(query, session));
}

// An index out of range gives null.
TUserTemplate *TUserTemplateList::GetItem(int index) const
{
  return index >= 0 && index < Count() ? FItems[size_t(index)].get() : nullptr;
}

// The list keeps ownership of the result, which is null when no template has the id.
TUserTemplate *TUserTemplateList::FindById(int templateId) const
{
  for (const auto &item : FItems)
    if (item->TemplateId == templateId)
      return item.get();
  return nullptr;
}
