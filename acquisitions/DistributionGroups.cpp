/*
 * Keeps an institution's distribution groups in memory, each with its accounts and member
 * libraries, and writes them back as a whole. The manager's constructor reads the groups, then
 * their details in four further queries, sorted into maps by group id. Edits stay in memory until
 * Save, except that DeleteGroup commits at once and AddGroup draws an id from the sequence. Save
 * checks nothing itself, so Validate has to pass first. Detail rows that the lists do not show are
 * carried along, because a save deletes and reinserts all of a group's details.
 */
#include "acquisitions/DistributionGroups.h"

#include "acquisitions/FiscalYears.h"
#include "core/DialogTexts.h"
#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"
#include "core/SaveScope.h"
#include "platform/rtl/Beep.h"
#include "platform/ui/Interaction.h"

#include <QSet>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace {

// Updates the group's row and inserts it when the update touched none, so stored groups and those
// from AddGroup go through the same statement. The match needs the institution as well as the id:
// a row with that id under another institution is not updated, and the insert is tried instead.
const char *const saveGroupBlock =
    "begin update DISTRIBUTION_GROUP set GROUP_NAME = :GroupName,  IS_DEFAULT = :IsDefault, "
    "DEFAULT_QTY_ORDERED "
    "= :QtyOrdered,  DEFAULT_QTY_DISTRIBUTED = :QtyDistributed, INSTITUTION_ID =  :InstitutionId, TIMESTAMP "
    "= "
    "sysdate, MODIFIED_BY = :UserId  where GROUP_ID = :GroupID and INSTITUTION_ID = :InstitutionId;  if "
    "SQL%NOTFOUND then insert into DISTRIBUTION_GROUP (GROUP_ID,  GROUP_NAME, IS_DEFAULT, "
    "DEFAULT_QTY_ORDERED, "
    "DEFAULT_QTY_DISTRIBUTED,  INSTITUTION_ID, TIMESTAMP, MODIFIED_BY)  values (:GroupID, :GroupName, "
    ":IsDefault, :QtyOrdered,  :QtyDistributed, :InstitutionId, sysdate, :UserId); end if; end; ";

void tell(const QString &text, TMsgDlgType kind)
{
  Beep();
  MessageDlg(text, kind, mbOK, 0);
}

} // namespace

// Reads the row the query stands on and does not advance it. The values are passed by position, so
// the two quantities must stay in the order ordered, distributed; a swap would still compile.
TDistributionGroupRecord TDistributionGroupRecord::Create(const TOracleQuery &query)
{
  return {query.FieldAsInteger(QStringLiteral("GROUP_ID")),
          query.FieldAsString(QStringLiteral("GROUP_NAME")),
          query.FieldAsInteger(QStringLiteral("IS_DEFAULT")),
          query.FieldAsLargeInt(QStringLiteral("DEFAULT_QTY_ORDERED")),
          query.FieldAsLargeInt(QStringLiteral("DEFAULT_QTY_DISTRIBUTED")),
          query.FieldAsInteger(QStringLiteral("INSTITUTION_ID"))};
}

TDistributionGroupRecord TDistributionGroupRecord::CreateNew(TOracleSession *session, int institutionId)
{
  return {GetNextGroupId(session), QStringLiteral("New Group"), 0, 0, 0, institutionId};
}

// Each call uses up a number of the sequence, and a rollback does not give it back. A group that
// is added and then abandoned therefore leaves a gap in the ids.
int TDistributionGroupRecord::GetNextGroupId(TOracleSession *session)
{
  TSafeOracleQuery query;
  UseSession(query, session);
  SetStatement(query, QStringLiteral("select DISTRIBUTION_GROUP_SEQ.NEXTVAL as  NEXT_GROUP_ID from dual "));
  query.Execute();
  return query.FieldAsInteger(QStringLiteral("NEXT_GROUP_ID"));
}

TDistributionAccount *TDistributionAccountList::GetAccount(int index)
{
  // The pointer leads into the vector, so it must not be kept across AddAccount or RemoveAccount,
  // which can move the elements.
  return index >= 0 && index < int(FAccounts.size()) ? &FAccounts[size_t(index)] : nullptr;
}

void TDistributionAccountList::AddAccount(const TFiscalYear &year, int accountIndex)
{
  const TFiscalYearAccount &account = year.Accounts().at(size_t(accountIndex));
  // A new account starts at 25 percent, so four of them left unchanged make up 100. An account
  // already in the list is accepted here and reported only by Validate.
  FAccounts.push_back({account.InternalAcctId, account.AccountName, year.GetId(), year.GetName(), 25});
}

void TDistributionAccountList::RemoveAccount(int index)
{
  if (index >= 0 && index < int(FAccounts.size()))
    FAccounts.erase(FAccounts.begin() + index);
}

// Sums the percentages after rounding each one to a whole number, which makes the comparison with
// 100 exact. Three accounts of 33.33 give 33 + 33 + 33 = 99 and are refused, as are eight of 12.5,
// which give 96. An empty list totals 0 and is refused as well. Save writes the percentages
// unrounded.
bool TDistributionAccountList::Validate() const
{
  double total = 0;
  QSet<QPair<int, int>> seen;
  bool twice = false;
  for (const TDistributionAccount &account : FAccounts) {
    // The default rounding mode rounds halves to the even neighbour: 12.5 is 12, 13.5 is 14.
    total += std::nearbyint(account.Percent);
    // The fiscal year is part of the key, so two entries count as duplicates only when both the
    // year and the account id agree.
    const QPair<int, int> key(account.FiscalYearId, account.InternalAcctId);
    twice = twice || seen.contains(key);
    seen.insert(key);
  }
  if (total == 100 && !twice)
    return true;
  tell(QStringLiteral(
           "Sorry, there exists at least one Distribution Group with either duplicate account entries "
           "or account percentages that do not total 100."),
       mtWarning);
  return false;
}

// Replaces the group's rows outright, so removed and changed accounts need no tracking. The delete
// and the inserts belong in one transaction, which is left to the caller: a failure between them
// would otherwise leave the group with part of its accounts.
void TDistributionAccountList::Save(TOracleQuery &query) const
{
  SetStatement(query, QStringLiteral(" delete from DISTRIBUTION_GROUP_ACCOUNT where GROUP_ID =  :GroupID "),
               {{"GroupID", FGroupId}});
  query.Execute();
  const QString insert =
      QStringLiteral("insert into DISTRIBUTION_GROUP_ACCOUNT (GROUP_ID,  INTERNAL_ACCT_ID, "
                     "PERCENT) values (:GroupID, :AccountID, :Percent) ");
  std::vector<std::pair<int, double>> rows;
  for (const TDistributionAccount &account : FAccounts)
    rows.emplace_back(account.InternalAcctId, account.Percent);
  // The delete above also took the rows whose fund account or fiscal year could not be joined.
  // They are not in FAccounts, so without this line a save would lose them.
  rows.insert(rows.end(), FKept.begin(), FKept.end());
  for (const auto &[accountId, percent] : rows) {
    SetStatement(query, insert, {{"GroupID", FGroupId}, {"AccountID", accountId}, {"Percent", percent}});
    query.Execute();
  }
}

// Reads the libraries valid for use once, at construction; a library that becomes valid later
// needs a new list.
TLibraryList::TLibraryList(TOracleSession *session)
{
  TSafeOracleQuery query;
  UseSession(query, session);
  SetStatement(query, QStringLiteral("select INTERNAL_LIBRARY_ID, LIBRARY_NAME from ACQ_ADDRESS where "
                                     "VALID_FOR_USE <> 0 order by UPPER(LIBRARY_NAME)"));
  for (query.Execute(); !query.Eof(); query.Next())
    FLibraries.push_back({query.FieldAsInteger(QStringLiteral("INTERNAL_LIBRARY_ID")),
                          query.FieldAsString(QStringLiteral("LIBRARY_NAME"))});
}

// Gives one name per library in the list's order, equal names included, so a position among the
// names is also the position of its library.
QStringList TLibraryList::GetNames() const
{
  QStringList names;
  for (const TLibraryRecord &library : FLibraries)
    names << library.LibraryName;
  return names;
}

// Returns null for an id that is not listed, which includes a library no longer valid for use. The
// pointer leads into this list and lives no longer than it does.
const TLibraryRecord *TLibraryList::FindById(int libraryId) const
{
  const auto found =
      std::find_if(FLibraries.begin(), FLibraries.end(), [libraryId](const TLibraryRecord &library) {
        return library.InternalLibraryId == libraryId;
      });
  return found == FLibraries.end() ? nullptr : &*found;
}

// Looks at the shown members only. A stored member that is not valid for use sits in FKept and
// gives false here.
bool TDistributionLibraryList::Contains(int libraryId) const
{
  return std::any_of(FLibraries.begin(), FLibraries.end(), [libraryId](const TLibraryRecord &library) {
    return library.InternalLibraryId == libraryId;
  });
}

void TDistributionLibraryList::AddLibrary(const TLibraryRecord &library)
{
  // Adding a member twice has no effect, so Save does not insert the same shown library twice.
  if (!Contains(library.InternalLibraryId))
    FLibraries.push_back(library);
}

void TDistributionLibraryList::RemoveLibrary(int libraryId)
{
  std::erase_if(FLibraries, [libraryId](const TLibraryRecord &library) {
    return library.InternalLibraryId == libraryId;
  });
}

// Members in FKept do not count: a group whose libraries are all out of use is refused until a
// valid one is added.
bool TDistributionLibraryList::Validate() const
{
  if (!FLibraries.empty())
    return true;
  tell(GeneralModuleText("DistributionGroupNoLibraries",
                         "Sorry, there exists at least one distribution group where libraries are not set."),
       mtError);
  return false;
}

void TDistributionLibraryList::Save(TOracleQuery &query) const
{
  SetStatement(query, QStringLiteral(" delete from DISTRIBUTION_GROUP_LIBRARY where GROUP_ID =  :GroupID "),
               {{"GroupID", FGroupId}});
  query.Execute();
  // Starts from the members the list does not show, since the delete above removed them too. With
  // 3 kept and 5 and 8 shown, the rows inserted are 3, 5 and 8.
  std::vector<int> members = FKept;
  for (const TLibraryRecord &library : FLibraries)
    members.push_back(library.InternalLibraryId);
  for (const int libraryId : members) {
    SetStatement(
        query,
        QStringLiteral("insert into DISTRIBUTION_GROUP_LIBRARY (GROUP_ID,  INTERNAL_LIBRARY_ID) values "
                       "(:GroupID, :LibraryID) "),
        {{"GroupID", FGroupId}, {"LibraryID", libraryId}});
    query.Execute();
  }
}

bool TDistributionGroup::Validate() const
{
  // Stops at the first failure, so a group with both a wrong total and no libraries brings up the
  // message about the accounts alone.
  return Record.HasName() && Accounts.Validate() && Libraries.Validate();
}

// The condition on GROUP_ID and INSTITUTION_ID is repeated in the constructor's subselect for the
// details; the two have to select the same groups, or details would be read for groups that are
// not listed or be missing for some that are.
const QString TDistributionGroupManager::GroupsSql = QStringLiteral(
    "select * from DISTRIBUTION_GROUP where GROUP_ID > 0 and  INSTITUTION_ID = :InstitutionId order by "
    "UPPER(Group_Name)");

TDistributionGroupManager::TDistributionGroupManager(TOracleSession *session, int institutionId,
                                                     int currentUser)
    : FSession(session), FInstitutionId(institutionId), FCurrentUser(currentUser)
{
  TSafeOracleQuery query;
  UseSession(query, session);
  SetStatement(query, GroupsSql, {{"InstitutionId", institutionId}});
  std::vector<TDistributionGroupRecord> records;
  for (query.Execute(); !query.Eof(); query.Next()) {
    // The user and time shown for the whole set come from the first group in name order. Save
    // stamps every group it writes with the same user and the current time.
    if (records.empty()) {
      FModifiedBy = query.FieldAsInteger(QStringLiteral("MODIFIED_BY"));
      FTimestamp = query.FieldAsDate(QStringLiteral("TIMESTAMP"));
    }
    records.push_back(TDistributionGroupRecord::Create(query));
  }
  // Without groups the subselect below would be empty too, so the four detail queries are spared.
  if (records.empty())
    return;
  // Each group's accounts and members, read for all the institution's groups at once.
  const QString groups = QStringLiteral("(select GROUP_ID from DISTRIBUTION_GROUP where GROUP_ID > 0 and "
                                        "INSTITUTION_ID = :InstitutionId)");
  // Puts the subselect in place of %1 and calls `take` once per row while the query stands on it;
  // the callbacks fetch their other columns from that same query. Because the query is shared, one
  // result has to be read to its end before the next statement is set.
  const auto read = [&](const QString &sql, const std::function<void(int groupId)> &take) {
    SetStatement(query, sql.arg(groups), {{"InstitutionId", institutionId}});
    for (query.Execute(); !query.Eof(); query.Next())
      take(query.FieldAsInteger(QStringLiteral("GROUP_ID")));
  };
  std::map<int, std::vector<TDistributionAccount>> accounts;
  read(QStringLiteral("select DISTRIBUTION_GROUP_ACCOUNT.GROUP_ID, DISTRIBUTION_GROUP_ACCOUNT.INTERNAL_ACCT_ID, "
                      "PERCENT, FUND_ACCOUNT.FISCAL_YEAR_ID, FUND_ACCOUNT.ACCOUNT_NAME, FISCAL_YEAR.FISCAL_YEAR "
                      "from DISTRIBUTION_GROUP_ACCOUNT, FUND_ACCOUNT, FISCAL_YEAR where "
                      "DISTRIBUTION_GROUP_ACCOUNT.GROUP_ID in %1 and FUND_ACCOUNT.INTERNAL_ACCT_ID = "
                      "DISTRIBUTION_GROUP_ACCOUNT.INTERNAL_ACCT_ID and FUND_ACCOUNT.FISCAL_YEAR_ID = "
                      "FISCAL_YEAR.FISCAL_YEAR_ID order by DISTRIBUTION_GROUP_ACCOUNT.GROUP_ID, "
                      "DISTRIBUTION_GROUP_ACCOUNT.INTERNAL_ACCT_ID"),
       [&](int groupId) {
         // Passed by position in the same order as in AddAccount: account id, account name, year
         // id, year name, percent.
         accounts[groupId].push_back({query.FieldAsInteger(QStringLiteral("INTERNAL_ACCT_ID")),
                                      query.FieldAsString(QStringLiteral("ACCOUNT_NAME")),
                                      query.FieldAsInteger(QStringLiteral("FISCAL_YEAR_ID")),
                                      query.FieldAsString(QStringLiteral("FISCAL_YEAR")),
                                      query.FieldAsFloat(QStringLiteral("PERCENT"))});
       });
  // The rows the join above leaves out, kept for the save.
  std::map<int, TKeptAccounts> keptAccounts;
  read(QStringLiteral("select GROUP_ID, INTERNAL_ACCT_ID, PERCENT from DISTRIBUTION_GROUP_ACCOUNT where GROUP_ID "
                      "in %1 and INTERNAL_ACCT_ID not in (select FUND_ACCOUNT.INTERNAL_ACCT_ID from "
                      "FUND_ACCOUNT, FISCAL_YEAR where FUND_ACCOUNT.FISCAL_YEAR_ID = FISCAL_YEAR.FISCAL_YEAR_ID) "
                      "order by GROUP_ID, INTERNAL_ACCT_ID"),
       [&](int groupId) {
         keptAccounts[groupId].emplace_back(query.FieldAsInteger(QStringLiteral("INTERNAL_ACCT_ID")),
                                            query.FieldAsFloat(QStringLiteral("PERCENT")));
       });
  std::map<int, std::vector<TLibraryRecord>> libraries;
  // Sorted by name alone, without the group: the callback distributes the rows over the map, and
  // each group's libraries still end up in name order.
  read(QStringLiteral("select DISTRIBUTION_GROUP_LIBRARY.GROUP_ID, ACQ_ADDRESS.INTERNAL_LIBRARY_ID, LIBRARY_NAME "
                      "from ACQ_ADDRESS, DISTRIBUTION_GROUP_LIBRARY where DISTRIBUTION_GROUP_LIBRARY.GROUP_ID in "
                      "%1 and ACQ_ADDRESS.INTERNAL_LIBRARY_ID = DISTRIBUTION_GROUP_LIBRARY.INTERNAL_LIBRARY_ID "
                      "and VALID_FOR_USE <> 0 order by LIBRARY_NAME "),
       [&](int groupId) {
         libraries[groupId].push_back({query.FieldAsInteger(QStringLiteral("INTERNAL_LIBRARY_ID")),
                                       query.FieldAsString(QStringLiteral("LIBRARY_NAME"))});
       });
  // The members the list above leaves out, kept for the save.
  std::map<int, TKeptLibraries> keptLibraries;
  read(QStringLiteral("select GROUP_ID, INTERNAL_LIBRARY_ID from DISTRIBUTION_GROUP_LIBRARY where GROUP_ID in %1 "
                      "and INTERNAL_LIBRARY_ID not in (select INTERNAL_LIBRARY_ID from ACQ_ADDRESS where "
                      "VALID_FOR_USE <> 0) order by GROUP_ID, INTERNAL_LIBRARY_ID"),
       [&](int groupId) {
         keptLibraries[groupId].push_back(query.FieldAsInteger(QStringLiteral("INTERNAL_LIBRARY_ID")));
       });
  // Follows the order of `records`, so the groups stay sorted by name, which the maps, ordered by
  // id, would not give. A group without details gets empty lists, as operator[] creates the
  // missing entry.
  for (const TDistributionGroupRecord &record : records) {
    const int id = record.GroupId;
    FGroups.emplace_back(record, TDistributionAccountList(id, std::move(accounts[id]), std::move(keptAccounts[id])),
                         TDistributionLibraryList(id, std::move(libraries[id]), std::move(keptLibraries[id])));
  }
}

TDistributionGroup *TDistributionGroupManager::GetGroup(int index)
{
  // The pointer is good until the list changes: AddGroup may move the groups to new storage, and
  // DeleteGroup shifts those behind the deleted one.
  return index >= 0 && index < GetCount() ? &FGroups[size_t(index)] : nullptr;
}

// Appends the group at the end, not at its place by name. It starts with no accounts and no
// libraries, so Validate refuses the whole set until its percentages total 100 and it has a
// library.
TDistributionGroup &TDistributionGroupManager::AddGroup()
{
  const TDistributionGroupRecord record = TDistributionGroupRecord::CreateNew(FSession, FInstitutionId);
  return FGroups.emplace_back(record, TDistributionAccountList(record.GroupId),
                              TDistributionLibraryList(record.GroupId));
}

// Returns false both for an index out of range, without a message, and for a delete that failed,
// after telling why. `check` runs first inside the scope and can stop the delete by throwing. A
// group added but not yet saved matches no rows, which Oracle does not treat as an error, so it
// leaves the list like any other.
bool TDistributionGroupManager::DeleteGroup(int index, const std::function<void(TSaveScope &scope)> &check,
                                            bool *changedElsewhere)
{
  if (changedElsewhere)
    *changedElsewhere = false;
  const TDistributionGroup *group = GetGroup(index);
  if (!group)
    return false;
  // The delete is committed at once, alone: nothing else waits on the session meanwhile. The
  // group's accounts and member libraries go with it in the same unit; rows of other tables that
  // refer to the group keep it.
  const int groupId = group->Record.GroupId;
  const bool deleted = SaveInScope(
      FSession,
      [this, groupId, &check](TSaveScope &scope) {
        if (check)
          check(scope);
        TSafeOracleQuery query;
        UseSession(query, FSession);
        // The detail rows go before the group's own row, the order that foreign keys to
        // DISTRIBUTION_GROUP would require.
        for (const QString &sql :
             {QStringLiteral(" delete from DISTRIBUTION_GROUP_ACCOUNT where GROUP_ID =  :GroupID "),
              QStringLiteral(" delete from DISTRIBUTION_GROUP_LIBRARY where GROUP_ID =  :GroupID "),
              QStringLiteral("Delete from DISTRIBUTION_GROUP where GROUP_ID = :GroupID")}) {
          SetStatement(query, sql, {{"GroupID", groupId}});
          query.Execute();
        }
      },
      [&](const std::exception &error) {
        // Lets the caller tell a group altered by someone else from other failures; the message is
        // shown in either case.
        if (changedElsewhere && dynamic_cast<const EChangedElsewhere *>(&error))
          *changedElsewhere = true;
        TellSaveFailure(error,
                        {.InUse = GeneralModuleText("DistributionGroupCannotBeDeleted",
                                                    "This distribution group is in use and cannot be deleted. "),
                         .Other = DialogText::DatabaseNotUpdatedStop},
                        true);
      });
  // Memory follows the database only after success, so a failed delete leaves the group and the
  // indexes as they were. `group` must not be used after the erase.
  if (deleted)
    FGroups.erase(FGroups.begin() + index);
  return deleted;
}

// Replaces one group by its stored state and leaves the unsaved edits of the others alone. A group
// no longer stored is dropped from the list, and so is one that was added but never saved.
void TDistributionGroupManager::ReadGroupAgain(int index)
{
  const TDistributionGroup *held = GetGroup(index);
  if (!held)
    return;
  const int groupId = held->Record.GroupId;
  // A second manager reads the whole institution again. The group is then looked up by id, because
  // its position there may differ from `index` after renames, additions or deletions.
  TDistributionGroupManager stored(FSession, FInstitutionId, FCurrentUser);
  const auto now =
      std::find_if(stored.FGroups.begin(), stored.FGroups.end(),
                   [groupId](const TDistributionGroup &group) { return group.Record.GroupId == groupId; });
  if (now == stored.FGroups.end()) {
    FGroups.erase(FGroups.begin() + index);
    return;
  }
  // One group is the default: another group held as the default is the user's choice still to be
  // saved, and the group read again yields its stored default to it.
  const bool otherDefault =
      std::any_of(FGroups.begin(), FGroups.end(), [groupId](const TDistributionGroup &group) {
        return group.Record.GroupId != groupId && group.Record.IsDefault == 1;
      });
  FGroups[size_t(index)] = *now;
  if (otherDefault)
    FGroups[size_t(index)].Record.IsDefault = 0;
}

// Checks each group by itself, then the names across groups, then the default, and stops at the
// first failure, so that the user deals with one problem at a time.
bool TDistributionGroupManager::Validate() const
{
  for (const TDistributionGroup &group : FGroups)
    if (!group.Validate())
      return false;
  QSet<QString> names;
  for (const TDistributionGroup &group : FGroups) {
    // The comparison is exact and case counts: "Main" and "MAIN" pass as two names.
    if (names.contains(group.Record.GroupName)) {
      tell(QStringLiteral("Sorry, there are at least two Distribution Groups with the same name."),
           mtWarning);
      return false;
    }
    names.insert(group.Record.GroupName);
  }
  // An empty list ends here as well, since none_of is true when there is nothing to test; a set
  // without groups is therefore refused.
  if (std::none_of(FGroups.begin(), FGroups.end(),
                   [](const TDistributionGroup &group) { return group.Record.IsDefault == 1; })) {
    tell(QStringLiteral("Please select a  Distribution Group to be used as the default group."), mtWarning);
    return false;
  }
  return true;
}

// Does not commit; the scope parameter obliges the caller to have a save scope open around the
// statements. An exception from any of them leaves the method at once, with the earlier ones still
// uncommitted.
void TDistributionGroupManager::Save(TSaveScope &) const
{
  TSafeOracleQuery query;
  UseSession(query, FSession);
  for (const TDistributionGroup &group : FGroups) {
    const TDistributionGroupRecord &record = group.Record;
    SetStatement(query, QString::fromLatin1(saveGroupBlock),
                 {{"GroupID", record.GroupId},
                  {"GroupName", record.GroupName},
                  {"IsDefault", record.IsDefault},
                  {"QtyOrdered", record.DefaultQtyOrdered},
                  {"QtyDistributed", record.DefaultQtyDistributed},
                  {"InstitutionId", FInstitutionId},
                  {"UserId", FCurrentUser}});
    query.Execute();
  }
  // A second pass, after all group rows are written: the detail rows of a new group then refer to
  // a row that already exists.
  for (const TDistributionGroup &group : FGroups) {
    group.Accounts.Save(query);
    group.Libraries.Save(query);
  }
}

// Answers from memory, so unsaved additions and removals count. Like Contains, it does not see
// members that are out of use.
bool TDistributionGroupManager::IsLibraryAssigned(int libraryId) const
{
  return std::any_of(FGroups.begin(), FGroups.end(), [libraryId](const TDistributionGroup &group) {
    return group.Libraries.Contains(libraryId);
  });
}
