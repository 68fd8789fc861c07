#include "users/PermissionImport.h"

#include "foundation/HtmlDocument.h"
#include "users/PermissionMigration.h"
#include "users/VisualPermission.h"

TPermissionImport::TPermissionImport() = default;
TPermissionImport::~TPermissionImport() = default;

void TPermissionImport::PrepareMigration(TOracleSession *session)
{
  FMigration = std::make_unique<TVisualPermissionMigrationManager>(session);
}

QString TPermissionImport::Import(TOracleSession *session, const QString &fileName)
{
  const std::unique_ptr<TVisualPermission> stored = TVisualPermission::CreateFromDatabase(session);
  const std::unique_ptr<TVisualPermission> file = TVisualPermission::CreateFromFile(fileName);
  const std::unique_ptr<THTMLDocument> report = stored->ImportPermissions(session, *file);
  return report->Save();
}

void TPermissionImport::Migrate()
{
  if (FMigration)
    FMigration->Migrate();
}
