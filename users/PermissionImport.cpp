#include "users/PermissionImport.h"

#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"
#include "foundation/HtmlDocument.h"
#include "platform/rtl/Exception.h"
#include "users/PermissionMigration.h"
#include "users/VisualPermission.h"

namespace {

// The permission the log-on asks of every staff user: the first of the catalogue.
struct TToolPermission {
  int Id = 0;
  QString Description;
};

std::optional<TToolPermission> toolPermission(TOracleSession *session)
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

// Whether an active staff user holds the permission as the log-on merges it: his own value, or,
// where he has none (2 or no row), the grant of any of his groups.
bool someoneHolds(TOracleSession *session, int permissionId)
{
  TSafeOracleQuery query;
  UseSession(query, session);
  SetStatement(
      query,
      QStringLiteral(
          "select count(*) from USERS U where U.ACTIVE = 1 and (exists (select 1 from "
          "USER_VISUAL_PERMISSION UV where UV.USER_ID = U.USER_ID and UV.PERMISSION_ID = :PermissionId "
          "and UV.VALUE > 0 and UV.VALUE <> 2) or (not exists (select 1 from USER_VISUAL_PERMISSION UV "
          "where UV.USER_ID = U.USER_ID and UV.PERMISSION_ID = :PermissionId and UV.VALUE <> 2) and "
          "exists (select 1 from USER_GROUPS UG, GROUP_VISUAL_PERMISSION GV where UG.USER_ID = "
          "U.USER_ID and GV.GROUP_ID = UG.GROUP_ID and GV.PERMISSION_ID = :PermissionId and "
          "GV.VALUE = 1)))"),
      {{"PermissionId", permissionId}});
  query.Execute();
  return query.FieldAsInteger(0) > 0;
}

// An import that would leave no staff user able to log on is refused before it is committed.
void checkLogOnKept(TOracleSession *session, const std::optional<TToolPermission> &before)
{
  const std::optional<TToolPermission> after = toolPermission(session);
  if (before && (!after || after->Id != before->Id))
    throw Exception(QStringLiteral("The file does not hold the permission to use this program (\"%1\"): "
                                   "after importing it no staff user could log on. The permissions were "
                                   "not imported.")
                        .arg(before->Description));
  if (after && !someoneHolds(session, after->Id))
    throw Exception(QStringLiteral("After importing the file no active staff user would hold the permission "
                                   "to use this program (\"%1\"): no one could log on. The permissions were "
                                   "not imported.")
                        .arg(after->Description));
}

} // namespace

TPermissionImport::TPermissionImport() = default;
TPermissionImport::~TPermissionImport() = default;

void TPermissionImport::PrepareMigration(TOracleSession *session)
{
  FMigration = std::make_unique<TVisualPermissionMigrationManager>(session);
}

QString TPermissionImport::Import(TOracleSession *session, const QString &fileName)
{
  const std::optional<TToolPermission> before = toolPermission(session);
  const std::unique_ptr<TVisualPermission> stored = TVisualPermission::CreateFromDatabase(session);
  const std::unique_ptr<TVisualPermission> file = TVisualPermission::CreateFromFile(fileName);
  const std::unique_ptr<THTMLDocument> report = stored->ImportPermissions(session, *file);
  checkLogOnKept(session, before);
  return report->Save();
}

void TPermissionImport::Migrate()
{
  if (FMigration)
    FMigration->Migrate();
}
