// The staff users subsystem's side of File > Import New Permissions: the catalogue of visual
// permissions brought in line with a permission file, its report, and the migration after it.
#pragma once

#include "core/PermissionImportServices.h"

#include <memory>

class TVisualPermissionMigrationManager;

class TPermissionImport : public IPermissionImport {
public:
  TPermissionImport();
  ~TPermissionImport() override;

  void PrepareMigration(TOracleSession *session) override;
  QString Import(TOracleSession *session, const QString &fileName) override;
  void Migrate() override;

private:
  std::unique_ptr<TVisualPermissionMigrationManager> FMigration;
};
