// The web catalogue's basic options: single values kept as global system parameters, the default
// sorting of a search's result set, and the default order of a title's items (ITEM_SORT_ORDER).
// Each is read whole, changed in memory and written whole; none of the writes commits: the caller's
// save scope makes the options and the item sorting one unit.
#pragma once

#include "core/SystemParameters.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

class TOracleQuery;
class TOracleSession;

class TDefaultResultSetSort {
public:
  // Reads the three rows on the session; without rows: no sort, ascending, 500 hits.
  explicit TDefaultResultSetSort(TOracleSession *session);
  TDefaultResultSetSort(const TDefaultResultSetSort &) = delete;
  TDefaultResultSetSort &operator=(const TDefaultResultSetSort &) = delete;

  // Writes the sort type, the direction and the maximum as the user.
  void Save(TOracleSession *session, int currentUser) const;
  // The parameter copy: the sort type, the direction, the maximum.
  static void CopyParameters(TOracleQuery &sourceQuery, TOracleQuery &targetQuery);

  qint64 SortType = 1; // the result-set sort type code: 1 no sort
  bool Ascending = true;
  qint64 MaxResultSetSortSize = 500;

private:
  TParameterBindings FBindings;
};

class TOPACOptions {
public:
  // Reads every option on the session; a missing row gives the option's default.
  explicit TOPACOptions(TOracleSession *session);
  TOPACOptions(const TOPACOptions &) = delete;
  TOPACOptions &operator=(const TOPACOptions &) = delete;

  // Writes every option as the user, the result-set sort last. The language codes are written
  // whatever they hold; another text that is blank deletes its row, else it is written as held.
  void Save(TOracleSession *session, int currentUser) const;
  // The parameter copy: every option, the result-set sort and the item sort order.
  static void CopyParameters(TOracleQuery &sourceQuery, TOracleQuery &targetQuery);

  // A bibliographic keyword search result set without an upper limit.
  bool Unlimited() const { return MaxResultSet == 0; }

  bool OPACStatistics = false;
  bool HiddenLocationFilters = false;
  bool CallNumberBrowse = false;
  bool KeywordIndex = false;
  qint64 MaxResultSet = 20000;
  TDefaultResultSetSort ResultSetSort;
  bool DisplayAllPatronName = false;
  bool DisableRequestBtn = false;
  qint64 HoldingsKeywordSearchMaxHits = 10000;
  qint64 PatronKeywordSearchMaxHits = 10000;
  QString FirstDefaultLanguage = QStringLiteral("EN");
  QString SecondDefaultLanguage = QStringLiteral("EN");
  bool PatronAddressDisplay = false;
  bool SortHoldings = false;
  bool SortPatrons = false;
  QString SolrURL;
  QString LirraBaseURL;
  QString TorvilBaseURL;
  QString FedoraAdminUsername;
  QString FedoraAdminPwd;
  bool RemoveApostropheForPatronNameBrowse = false;
  QString QuenfallURL;
  qint64 LOTElementCount = 4;
  bool LocationIsShelfLocation = false;
  bool UseLocationName = false;
  bool AllowCollectionGroupFilter = false;
  bool AllowItemClassFilterForBrowse = false;
  QString RESTURL;
  QString SystemProcessUser;
  QString SystemProcessPwd;

private:
  TParameterBindings FBindings;
};

// An item sort key: a row of ITEM_SORT_ORDER.
struct TDefaultItemSortKey {
  int SortId = 0;
  int SortOrder = 0; // 1 for the first key
  QString Name;
  bool Ascending = false;
  int ModifiedBy = 0;
  QDateTime Timestamp;
  // The direction was read NULL: it is written NULL again while not ascending.
  bool AscendingEmpty = false;

  // Writes the order and direction of the key's row (never its name) as its ModifiedBy, with the
  // unique order deferred so that keys may change places.
  void Save(TOracleSession *session) const;
};

// The item sort keys in their order; a key's position (from 0) is its rank.
class TDefaultItemSortKeyList {
public:
  // Reads the keys on the session.
  explicit TDefaultItemSortKeyList(TOracleSession *session);

  int Count() const { return int(FKeys.size()); }
  TDefaultItemSortKey &Key(int index) { return FKeys[size_t(index)]; }
  const TDefaultItemSortKey &Key(int index) const { return FKeys[size_t(index)]; }
  // The keys' names in order.
  QStringList GetNames() const;

  // Exchange the key with the one below (lines 0 and 1) or above (lines 1 and 2); any other line
  // stays where it is.
  void MoveDown(int index);
  void MoveUp(int index);

  // Numbers the keys 1, 2, ... in list order and writes each.
  void Save(TOracleSession *session);
  // The parameter copy: the order and direction of each source key onto the target row of the
  // same id; a key the target does not have is not added.
  static void CopyParameters(TOracleQuery &sourceQuery, TOracleQuery &targetQuery);

private:
  // Exchanges what the keys at the two positions hold, all but their audit pair.
  void exchange(int first, int second);

  std::vector<TDefaultItemSortKey> FKeys;
};
