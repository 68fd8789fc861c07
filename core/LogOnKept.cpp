/*
 * Answers whether anyone can still log on, by counting in the database the users who pass the
 * log-on's tests, and refuses a change that would bring that count to none. TLogOnKept counts once
 * when it is made, before the writes, and again in Check, after them, on the same session, so that
 * the second count sees the pending changes.
 */
#include "core/LogOnKept.h"

#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"
#include "platform/oracle/Session.h"

namespace {

// An empty permission catalogue counts as no one, without a count being run.
bool someoneCanLogOn(TOracleSession *session, const std::optional<TToolPermission> &permission)
{
  return permission && CountWhoCanLogOn(session, permission->Id) > 0;
}

} // namespace

std::optional<TToolPermission> ToolPermission(TOracleSession *session)
{
  TSafeOracleQuery query;
  UseSession(query, session);
  SetStatement(query,
               QStringLiteral("select PERMISSION_ID, DESCRIPTION from VISUAL_PERMISSION where "
                              "PERMISSION_ID = (select min(PERMISSION_ID) from VISUAL_PERMISSION)"),
               {});
  query.Execute();
  if (query.Eof())
    return std::nullopt;
  return TToolPermission{query.FieldAsInteger(0), query.FieldAsString(1)};
}

// A VALID_FROM in the future or a VALID_TO that is not after now gives 1 and drops the user; a
// null VALID_TO falls to the inner default 1 as well. An own permission value of 0 shuts the user
// out even where a group grants it, while 2 or no row leaves the decision to the groups.
int CountWhoCanLogOn(TOracleSession *session, int permissionId)
{
  TSafeOracleQuery query;
  UseSession(query, session);
  // The validity is the log-on's own expression: no end date is no validity.
  SetStatement(
      query,
      QStringLiteral(
          "select count(*) from USERS U, GROUPS G where U.ACTIVE = 1 and G.GROUP_ID = U.PRIMARY_GROUP and "
          "U.PASSWORD is not null and nvl(U.ACCOUNT_LOCKED_OUT, 0) = 0 and DECODE(SIGN(SYSDATE - "
          "U.VALID_FROM), -1, 1, DECODE(SIGN(U.VALID_TO - SYSDATE), 1, 0, 1)) = 0 and (exists (select 1 from "
          "USER_VISUAL_PERMISSION UV where UV.USER_ID = U.USER_ID and UV.PERMISSION_ID = :PermissionId "
          "and UV.VALUE > 0 and UV.VALUE <> 2) or (not exists (select 1 from USER_VISUAL_PERMISSION UV "
          "where UV.USER_ID = U.USER_ID and UV.PERMISSION_ID = :PermissionId and UV.VALUE <> 2) and "
          "exists (select 1 from USER_GROUPS UG, GROUP_VISUAL_PERMISSION GV where UG.USER_ID = "
          "U.USER_ID and GV.GROUP_ID = UG.GROUP_ID and GV.PERMISSION_ID = :PermissionId and "
          "GV.VALUE = 1)))"),
      {{"PermissionId", permissionId}});
  query.Execute();
  return query.FieldAsInteger(0);
}

ENoOneCouldLogOn::ENoOneCouldLogOn(const QString &permission)
    : ESaveRefused(
          QStringLiteral("The database was not updated: after this change no one could log on to this "
                         "program any more. At least one active staff user must keep a password, an "
                         "unlocked account that is valid today and the permission to use this program "
                         "(\"%1\").")
              .arg(permission))
{}

TLogOnKept::TLogOnKept(TOracleSession *session) : FSession(session)
{
  // The write lock first, so that what is counted stays so until the change is committed.
  session->Savepoint(QStringLiteral("LOG_ON_KEPT"));
  FSomeoneCould = someoneCanLogOn(session, ToolPermission(session));
}

void TLogOnKept::Check() const
{
  // When no one could log on before the change there is nothing to lose, so the change passes and
  // such a database can still be edited.
  if (!FSomeoneCould)
    return;
  const std::optional<TToolPermission> permission = ToolPermission(FSession);
  if (!someoneCanLogOn(FSession, permission))
    throw ENoOneCouldLogOn(permission ? permission->Description : QString());
}
