// The import of a new permission set (File > Import New Permissions): the permission trees and
// their migration belong to the staff users subsystem, which installs the maker of importers in the
// service registry; the main window runs an importer around the main session's commit.
#pragma once

#include "core/ServiceRegistry.h"

#include <QString>
#include <memory>

class TOracleSession;

class IPermissionImport {
public:
  virtual ~IPermissionImport() = default;

  // Reads what the migration after the import needs; called before Import writes anything.
  virtual void PrepareMigration(TOracleSession *session) = 0;
  // Merges the permissions file into the database of the session without committing, then lets
  // the person save the report of the changes; answers the report's file ("" when none was saved),
  // which the caller opens after its commit. Database errors raise the Oracle exception, a file
  // that cannot be read or is malformed raises before anything is written; the caller rolls back
  // on any error.
  virtual QString Import(TOracleSession *session, const QString &fileName) = 0;
  // Moves the old permissions to the new ones after the commit; commits or rolls back its own work
  // and raises, after its other steps, when one of them failed.
  virtual void Migrate() = 0;
};

class IPermissionImportMaker {
public:
  static constexpr const char *ServiceName = "permission import";
  virtual ~IPermissionImportMaker() = default;
  virtual std::unique_ptr<IPermissionImport> Create() = 0;
};
