/*
 * Moves the values of three old operational permissions onto the visual permissions that replace
 * them, then deletes the old ones. The constructor records the state before an import, and Migrate
 * compares it with the state afterwards. Each step runs through runStep, which commits or rolls
 * back that step alone and notes a failure in FFailures. Migrate carries on after a failed step,
 * but deletes the old permissions only if the carry-overs succeeded, and reports the failures
 * together at the end.
 */
#include "users/PermissionMigration.h"

#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"
#include "platform/oracle/Session.h"
#include "platform/rtl/Exception.h"
#include "users/PermissionsDefault.h"

#include <QStringList>
#include <algorithm>

namespace {

const QString showCountry = QStringLiteral("patronEditor.showCountry");
const QString showCounty = QStringLiteral("patronEditor.showCounty");
const QString showTitle = QStringLiteral("patronEditor.showTitle");
const QString patronEditorForm = QStringLiteral("PatronEditor");
const QString itemInformationForm = QStringLiteral("ItemInformationForm");

// The ten patron editor components and the variable that binds the id of each.
struct TMigratedComponent {
  // The component_name to look up. It can differ from the variable's stem, as with CountryLabel
  // and PrimaryCountryLabelID.
  const char *Component;
  const char *Variable;
};
// The order matters, because Migrate cuts this table by position: entries 0 to 3 are for country,
// 4 to 7 for county, 8 and 9 for title. A row added or moved here needs the slices there changed
// too.
constexpr TMigratedComponent migratedComponents[] = {{"PrimaryCountryCombo", "PrimaryCountryComboID"},
                                                     {"CountryLabel", "PrimaryCountryLabelID"},
                                                     {"SecondaryCountryCombo", "SecondaryCountryComboID"},
                                                     {"SecondaryCountryLabel", "SecondaryCountryLabelID"},
                                                     {"PrimaryCountyCombo", "PrimaryCountyComboID"},
                                                     {"CountyLabel", "PrimaryCountyLabelID"},
                                                     {"SecondaryCountyCombo", "SecondaryCountyComboID"},
                                                     {"SecondaryCountyLabel", "SecondaryCountyLabelID"},
                                                     {"TitleCombo", "TitleComboID"},
                                                     {"TitleLabel", "TitleLabelID"}};

// Has to match the list inside the group statement of carryOver character for character, including
// the two spaces before :SecondaryCountryComboID, because it is found there by text replacement.
const QString countryList = QStringLiteral(
    ":PrimaryCountryComboID, :PrimaryCountryLabelID,  :SecondaryCountryComboID, :SecondaryCountryLabelID");

QString errorText(const std::exception &error)
{
  if (const auto *exception = dynamic_cast<const Exception *>(&error))
    return exception->Message();
  return QString::fromUtf8(error.what());
}

} // namespace

TVisualPermissionMigrationManager::TVisualPermissionMigrationManager(TOracleSession *session)
    : FSession(session)
{
  TSafeOracleQuery query;
  UseSession(query, FSession);
  SetStatement(query,
               QStringLiteral("select count(*) as COUNT from permission where permission_id in "
                              "(:ShowCountry, :ShowCounty, :ShowTitle)"),
               {{"ShowCountry", showCountry}, {"ShowCounty", showCounty}, {"ShowTitle", showTitle}});
  query.Execute();
  // One of the three is enough: a count of 1 still starts the migration.
  FOldPermissions = query.FieldAsInteger(QStringLiteral("COUNT")) > 0;
  // Needed only in this case, as Migrate returns at once when no old permission exists.
  if (FOldPermissions)
    FPatronEditorIds = patronEditorIds();
  FItemInformationIds = itemInformationIds();
}

std::vector<int> TVisualPermissionMigrationManager::readIds(const QString &sql, const char *variable,
                                                            const QString &formName) const
{
  TSafeOracleQuery query;
  UseSession(query, FSession);
  SetStatement(query, sql, {{variable, formName}});
  query.Execute();
  std::vector<int> ids;
  for (; !query.Eof(); query.Next())
    ids.push_back(query.FieldAsInteger(0));
  return ids;
}

std::vector<int> TVisualPermissionMigrationManager::patronEditorIds() const
{
  return readIds(QStringLiteral("select permission_id from visual_permission where form_name = "
                                ":PatronEditorFormName and configurable = 1"),
                 "PatronEditorFormName", patronEditorForm);
}

std::vector<int> TVisualPermissionMigrationManager::itemInformationIds() const
{
  return readIds(QStringLiteral("select permission_id from visual_permission where form_name = "
                                ":ItemEditorFormName and configurable = 1"),
                 "ItemEditorFormName", itemInformationForm);
}

// Runs one step as its own transaction. An error is turned into a line in FFailures and not passed
// on, so the steps after it still run, and callers notice a failure by the list having grown.
void TVisualPermissionMigrationManager::runStep(const QString &step,
                                                const std::function<void(TSafeOracleQuery &)> &work)
{
  TSafeOracleQuery query;
  UseSession(query, FSession);
  try {
    work(query);
    // Inside the try, so that a failing commit is noted as a failure of the step too.
    FSession->Commit();
  } catch (const std::exception &error) {
    try {
      FSession->Rollback();
    } catch (const std::exception &) {
      // A lost connection took the step's work with it.
    }
    FFailures << step + QStringLiteral(": ") + errorText(error);
  }
}

// Works on the ids that are in now but not in before: {4, 7} and {4, 7, 9} leave only 9. For each
// of these the rows of all groups are set to 1 and those of all users to 2. Rows are only updated,
// so a group or user without a row gets none.
void TVisualPermissionMigrationManager::grantNew(const std::vector<int> &before, const std::vector<int> &now,
                                                 const QString &step)
{
  std::vector<int> added;
  for (int id : now)
    if (std::find(before.begin(), before.end(), id) == before.end())
      added.push_back(id);
  runStep(step, [&](TSafeOracleQuery &query) {
    // The statement is set once with 0 as a placeholder and bound again for each id. If nothing
    // was added, it is never executed.
    SetStatement(
        query,
        QStringLiteral(
            "begin update group_visual_permission set value = 1 where permission_id = :PermissionID; "
            "\n"
            "update user_visual_permission set value = 2 where permission_id = :PermissionID; end;"),
        {{"PermissionID", 0}});
    for (int id : added) {
      Bind(query, {{"PermissionID", id}});
      query.Execute();
    }
  });
}

bool TVisualPermissionMigrationManager::carryOver(const QString &operationalId, const QString &idList,
                                                  const std::vector<std::pair<const char *, int>> &ids)
{
  // Success is judged by growth, not by an empty list: one failure from an earlier grant and still
  // one afterwards means this carry-over worked.
  const int failuresBefore = static_cast<int>(FFailures.size());
  // Loops over the groups that have a row for the old permission, so a group without one keeps its
  // visual values and is not set to null. A group whose old value was 0 gets 0 on each permission
  // in the list.
  QString groups =
      QStringLiteral("begin for myGroup in (select group_id from group_permission where permission_id = "
                     ":OperationalID) loop "
                     "update group_visual_permission set value = (select value from group_permission where "
                     "permission_id = :OperationalID and group_id = myGroup.group_id) where permission_id  "
                     "in (:PrimaryCountryComboID, :PrimaryCountryLabelID,  :SecondaryCountryComboID, "
                     ":SecondaryCountryLabelID)  and group_id = myGroup.group_id; end loop; end;");
  QString users = QStringLiteral(
      "begin for myUser in (select user_id from user_permission where permission_id = :OperationalID) loop "
      "update user_visual_permission set value = (select value from user_permission where permission_id = "
      ":OperationalID and user_id = myUser.user_id) where permission_id in (:PrimaryCountryComboID, "
      ":PrimaryCountryLabelID, :SecondaryCountryComboID, :SecondaryCountryLabelID) and user_id = "
      "myUser.user_id; end loop; end;");
  // Both statements are written for country, and the list is swapped for county and title. If the
  // text did not match, nothing would be replaced and the variables bound below would not fit the
  // statement.
  groups.replace(countryList, idList);
  // The user statement has single spaces throughout, so both lists are brought to that form before
  // the swap.
  users.replace(QString(countryList).replace(QStringLiteral(",  :"), QStringLiteral(", :")),
                QString(idList).replace(QStringLiteral(",  :"), QStringLiteral(", :")));
  runStep(QStringLiteral("Carrying over ") + operationalId, [&](TSafeOracleQuery &query) {
    for (const QString &sql : {groups, users}) {
      SetStatement(query, sql, {{"OperationalID", operationalId}});
      for (const auto &[variable, id] : ids)
        Bind(query, {{variable, id}});
      query.Execute();
    }
  });
  return static_cast<int>(FFailures.size()) == failuresBefore;
}

void TVisualPermissionMigrationManager::Migrate()
{
  if (!FOldPermissions)
    return;
  std::vector<std::pair<const char *, int>> ids;
  bool anyId = false;
  {
    TSafeOracleQuery query;
    UseSession(query, FSession);
    SetStatement(query,
                 QStringLiteral("select permission_id as ID from visual_permission where form_name = "
                                ":FormName and component_name = :ComponentName"),
                 {{"FormName", patronEditorForm}, {"ComponentName", QString()}});
    for (const TMigratedComponent &component : migratedComponents) {
      Bind(query, {{"ComponentName", QString::fromLatin1(component.Component)}});
      query.Execute();
      // 0 marks a component that is not in the catalogue. It is still bound later, to fill its
      // place in the list, so 0 must not be the id of a real permission.
      const int id = query.Eof() ? 0 : query.FieldAsInteger(QStringLiteral("ID"));
      anyId = anyId || id != 0;
      ids.emplace_back(component.Variable, id);
    }
  }
  // None of the new permissions exists yet, so there is nothing to carry the values to. The old
  // ones stay for a later import.
  if (!anyId)
    return;

  FFailures.clear();
  // Granting comes before the carry-over, so the old values of groups and users overwrite these
  // general settings. The other way round, a newly added permission would lose its carried value
  // to 1 or 2.
  if (TPermissionsDefaultManager(FSession).DisableNewFeatures) {
    grantNew(FPatronEditorIds, patronEditorIds(),
             QStringLiteral("Granting the new patron editor permissions"));
    grantNew(FItemInformationIds, itemInformationIds(),
             QStringLiteral("Granting the new item information permissions"));
  }

  const auto slice = [&](size_t first, size_t count) {
    return std::vector<std::pair<const char *, int>>(ids.begin() + static_cast<std::ptrdiff_t>(first),
                                                     ids.begin() +
                                                         static_cast<std::ptrdiff_t>(first + count));
  };
  bool carried = carryOver(showCountry, countryList, slice(0, 4));
  // The call stands to the left of && so that it runs even when an earlier carry-over has failed.
  carried =
      carryOver(showCounty, QString(countryList).replace(QStringLiteral("Country"), QStringLiteral("County")),
                slice(4, 4)) &&
      carried;
  carried = carryOver(showTitle, QStringLiteral(":TitleComboID, :TitleLabelID"), slice(8, 2)) && carried;

  // The old values are only let go once every one of them has been carried over.
  if (carried) {
    // The group and user rows go before the permissions they refer to, all in one block and one
    // commit. Once they are gone, the constructor counts 0 and the migration no longer runs.
    runStep(QStringLiteral("Deleting the old patron editor permissions"), [&](TSafeOracleQuery &query) {
      SetStatement(
          query,
          QStringLiteral(
              "begin delete from group_permission where permission_id in (:ShowCountry, :ShowCounty, "
              ":ShowTitle);"
              "\n"
              "delete from user_permission where permission_id in (:ShowCountry, :ShowCounty, :ShowTitle);"
              "\n"
              "delete from permission where permission_id in (:ShowCountry, :ShowCounty, :ShowTitle); end;"),
          {{"ShowCountry", showCountry}, {"ShowCounty", showCounty}, {"ShowTitle", showTitle}});
      query.Execute();
    });
  }
  // A failed grant does not stop the deletion above, but it is still reported here.
  if (!FFailures.isEmpty()) {
    QString message =
        QStringLiteral("The permission migration failed:\n") + FFailures.join(QLatin1Char('\n'));
    if (!carried)
      message += QStringLiteral("\nThe old patron editor permissions were kept.");
    throw Exception(message);
  }
}
