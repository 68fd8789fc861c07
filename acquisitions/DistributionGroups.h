// Distribution groups: named recipes for spreading an order of the institution. A group has
// default quantities, the fund accounts that pay for it with their shares in percent, and the
// member libraries (acquisitions addresses valid for use) that receive copies; one group is the
// default. The manager loads every group of the institution, checks them and writes them.
//
// Rows the lists cannot show (an account whose fund account or fiscal year is missing, a member
// library no longer valid for use) are kept as they were and written back by the next save, so an
// unrelated save does not drop them.
#pragma once

#include <QDateTime>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

class TFiscalYear;
class TOracleQuery;
class TOracleSession;
class TSaveScope;

struct TDistributionGroupRecord {
  int GroupId = -1;
  QString GroupName;
  int IsDefault = 0;
  qint64 DefaultQtyOrdered = 0; // NUMBER(10), as the quantity distributed
  qint64 DefaultQtyDistributed = 0;
  int InstitutionId = -1;

  // The query's current row.
  static TDistributionGroupRecord Create(const TOracleQuery &query);
  // A new group: the next id of the sequence, "New Group", not the default, no quantities.
  static TDistributionGroupRecord CreateNew(TOracleSession *session, int institutionId);
  static int GetNextGroupId(TOracleSession *session);
  // A name of blanks counts as a name.
  bool HasName() const { return !GroupName.isEmpty(); }
};

struct TDistributionAccount {
  int InternalAcctId = -1;
  QString AccountName;
  int FiscalYearId = -1;
  QString FiscalYear;
  double Percent = 0;
};

// Rows of the lists the manager cannot show: an account's id and share, a library's id.
using TKeptAccounts = std::vector<std::pair<int, double>>;
using TKeptLibraries = std::vector<int>;

// A group's accounts in the order of their ids.
class TDistributionAccountList {
public:
  explicit TDistributionAccountList(int groupId, std::vector<TDistributionAccount> accounts = {},
                                    TKeptAccounts kept = {})
      : FGroupId(groupId), FAccounts(std::move(accounts)), FKept(std::move(kept))
  {}

  int GroupId() const { return FGroupId; }
  const std::vector<TDistributionAccount> &Accounts() const { return FAccounts; }
  TDistributionAccount *GetAccount(int index);
  // Appends the year's account at the index with a share of 25; the same account may be added
  // twice (the check finds it).
  void AddAccount(const TFiscalYear &year, int accountIndex);
  void RemoveAccount(int index);
  // The shares, each rounded to a whole number (halves to the even neighbour), total exactly 100
  // and no account stands twice; else told.
  bool Validate() const;
  // Replaces the group's rows by the list (and the rows kept).
  void Save(TOracleQuery &query) const;

private:
  int FGroupId;
  std::vector<TDistributionAccount> FAccounts;
  // Rows whose fund account or fiscal year is missing.
  TKeptAccounts FKept;
};

struct TLibraryRecord {
  int InternalLibraryId = -1;
  QString LibraryName;
};

// The libraries an order can go to: acquisitions addresses valid for use, by upper-cased name.
class TLibraryList {
public:
  explicit TLibraryList(TOracleSession *session);

  const std::vector<TLibraryRecord> &Libraries() const { return FLibraries; }
  QStringList GetNames() const;
  const TLibraryRecord *FindById(int libraryId) const;

private:
  std::vector<TLibraryRecord> FLibraries;
};

// A group's member libraries valid for use, by name.
class TDistributionLibraryList {
public:
  explicit TDistributionLibraryList(int groupId, std::vector<TLibraryRecord> libraries = {},
                                    TKeptLibraries kept = {})
      : FGroupId(groupId), FLibraries(std::move(libraries)), FKept(std::move(kept))
  {}

  const std::vector<TLibraryRecord> &Libraries() const { return FLibraries; }
  bool Contains(int libraryId) const;
  // Adds the library unless it is a member already.
  void AddLibrary(const TLibraryRecord &library);
  void RemoveLibrary(int libraryId);
  // At least one member library; else told.
  bool Validate() const;
  // Replaces the group's rows by the members (and the members kept).
  void Save(TOracleQuery &query) const;

private:
  int FGroupId;
  std::vector<TLibraryRecord> FLibraries;
  // Members no longer valid for use.
  TKeptLibraries FKept;
};

struct TDistributionGroup {
  TDistributionGroup(const TDistributionGroupRecord &record, TDistributionAccountList accounts,
                     TDistributionLibraryList libraries)
      : Record(record), Accounts(std::move(accounts)), Libraries(std::move(libraries))
  {}

  TDistributionGroupRecord Record;
  TDistributionAccountList Accounts;
  TDistributionLibraryList Libraries;

  // A name (untold), then the accounts, then the libraries: the first failure answers.
  bool Validate() const;
};

class TDistributionGroupManager {
public:
  // Reads the institution's groups (GROUP_ID above 0) by upper-cased name, with their accounts
  // and libraries: every group's in one statement each, however many groups there are.
  TDistributionGroupManager(TOracleSession *session, int institutionId, int currentUser);
  // The institution's groups as the manager reads them (bound by :InstitutionId).
  static const QString GroupsSql;

  int GetCount() const { return int(FGroups.size()); }
  TDistributionGroup *GetGroup(int index);
  // MODIFIED_BY of the first group read (-1 without groups) and its TIMESTAMP (null without).
  int ModifiedBy() const { return FModifiedBy; }
  QDateTime Timestamp() const { return FTimestamp; }

  // Appends a new group, drawing its id.
  TDistributionGroup &AddGroup();
  // Deletes the group from the table and commits that delete alone; a refusal is told and the
  // group stays. Answers whether the group went. `check` runs first in the delete's unit: it raises
  // to refuse the delete (a group changed elsewhere since it was read). `changedElsewhere`, when
  // given, tells whether the refusal was for a change elsewhere, `check`'s or that of anything else
  // the dialog read.
  bool DeleteGroup(int index, const std::function<void(TSaveScope &scope)> &check = {},
                   bool *changedElsewhere = nullptr);
  // The group at the index as stored now, with its accounts and libraries, in place of the one held
  // (another workstation changed it); a group no longer stored leaves the list. The other groups
  // stay as they are held, with their edits; the default stays with another group held as the
  // default.
  void ReadGroupAgain(int index);
  // Every group in order (name, accounts, libraries), then no two names alike (case counts) and
  // a default group. The first failure is told (a nameless group silently) and answers false.
  bool Validate() const;
  // Writes every group, then each group's accounts and libraries, in the save's scope; does not
  // commit.
  void Save(TSaveScope &scope) const;
  bool IsLibraryAssigned(int libraryId) const;

private:
  TOracleSession *FSession;
  int FInstitutionId;
  int FCurrentUser;
  int FModifiedBy = -1;
  QDateTime FTimestamp;
  std::vector<TDistributionGroup> FGroups;
};
