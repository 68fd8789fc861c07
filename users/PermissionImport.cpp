/*
 * Applies a permission file to the stored visual permissions and refuses the result if it would
 * lock out the staff. PrepareMigration has to come before Import, because it records the state the
 * migration later compares with; Migrate follows once the import is committed. A refusal is an
 * exception, after which the caller must not commit.
 */
#include "users/PermissionImport.h"

#include "core/LogOnKept.h"
#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"
#include "foundation/HtmlDocument.h"
#include "platform/rtl/Exception.h"
#include "users/PermissionMigration.h"
#include "users/VisualPermission.h"

namespace {

// An import that would leave no staff user able to log on is refused before it is committed.
void checkLogOnKept(TOracleSession *session, const std::optional<TToolPermission> &before)
{
  const std::optional<TToolPermission> after = ToolPermission(session);
  // A changed id counts as missing: with 12 before and 15 after, the import is refused. Without a
  // permission beforehand this test is skipped.
  if (before && (!after || after->Id != before->Id))
    throw Exception(QStringLiteral("The file does not hold the permission to use this program (\"%1\"): "
                                   "after importing it no staff user could log on. The permissions were "
                                   "not imported.")
                        .arg(before->Description));
  if (after && CountWhoCanLogOn(session, after->Id) == 0)
    throw Exception(
        QStringLiteral("After importing the file no active staff user with a password and an "
                       "unlocked account that is valid today would hold the permission to use this "
                       "program (\"%1\"): no one could log on. The permissions were not imported.")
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
  // Read before ImportPermissions, since the check needs the old id.
  const std::optional<TToolPermission> before = ToolPermission(session);
  const std::unique_ptr<TVisualPermission> stored = TVisualPermission::CreateFromDatabase(session);
  const std::unique_ptr<TVisualPermission> file = TVisualPermission::CreateFromFile(fileName);
  const std::unique_ptr<THTMLDocument> report = stored->ImportPermissions(session, *file);
  checkLogOnKept(session, before);
  return report->Save();
}

void TPermissionImport::Migrate()
{
  // Without PrepareMigration there is nothing to run.
  if (FMigration)
    FMigration->Migrate();
}
