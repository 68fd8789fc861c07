// After a permission import: the patron editor's country, county and title fields, once governed
// by three operational permissions, are governed by visual permissions of the form "PatronEditor".
// The migration carries each group's and user's old operational value over to the new visual
// permissions and then deletes the operational ones; while they exist, every import runs it again.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

class TOracleSession;
class TSafeOracleQuery;

class TVisualPermissionMigrationManager {
public:
  // Takes what the migration compares against: whether the old operational permissions exist and
  // the configurable permissions of the patron editor and the item information form. Made before
  // the import writes anything.
  explicit TVisualPermissionMigrationManager(TOracleSession *session);

  // Runs after the import's commit; each step commits its own work or rolls it back. With the
  // Permissions Default option set, the configurable patron editor and item information
  // permissions the import added are granted to the groups. The old operational permissions are
  // deleted only when all three carry-overs succeeded. When a step failed, the others still run
  // and then an Exception names each failure.
  void Migrate();

private:
  std::vector<int> readIds(const QString &sql, const char *variable, const QString &formName) const;
  std::vector<int> patronEditorIds() const;
  std::vector<int> itemInformationIds() const;
  void runStep(const QString &step, const std::function<void(TSafeOracleQuery &)> &work);
  void grantNew(const std::vector<int> &before, const std::vector<int> &now, const QString &step);
  bool carryOver(const QString &operationalId, const QString &idList,
                 const std::vector<std::pair<const char *, int>> &ids);

  TOracleSession *FSession;
  bool FOldPermissions = false;
  std::vector<int> FPatronEditorIds;
  std::vector<int> FItemInformationIds;
  QStringList FFailures;
};
