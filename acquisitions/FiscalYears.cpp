#include "acquisitions/FiscalYears.h"

#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"

#include <algorithm>
#include <unordered_map>

namespace {

// A leaf account is one no account names as its parent; ENABLED_FLAG is not looked at.
const char *const leafAccounts =
    " select leaf_acct.internal_id as internal_acct_id,  leaf_acct.acct_name as account_name from  (select "
    "fund_account.internal_acct_id internal_id,  fund_account.account_name acct_name,  "
    "nvl(count(children.internal_acct_id),0) num_child  from fund_account, fund_account children where  "
    "fund_account.internal_acct_id = children.parent_inter_acct_id (+)  and fund_account.fiscal_year_id = "
    ":FiscalYearID  group by fund_account.internal_acct_id, fund_account.account_name)  leaf_acct where "
    "leaf_acct.num_child = 0  order by Upper(leaf_acct.acct_name) asc ";

// The leaf accounts of every year the manager reads, in one statement: the text above for all of
// them at once, each row naming its year.
const char *const leafAccountsOfYears =
    " select leaf_acct.fiscal_year_id, leaf_acct.internal_id as internal_acct_id,  leaf_acct.acct_name as "
    "account_name from  (select fund_account.fiscal_year_id, fund_account.internal_acct_id internal_id,  "
    "fund_account.account_name acct_name,  nvl(count(children.internal_acct_id),0) num_child  from "
    "fund_account, fund_account children where  fund_account.internal_acct_id = "
    "children.parent_inter_acct_id (+)  and fund_account.fiscal_year_id in (select F_Y.FISCAL_YEAR_ID from "
    "FISCAL_YEAR F_Y where F_Y.IS_DISABLED = 0 and F_Y.INSTITUTION_ID = :InstitutionId)  group by "
    "fund_account.fiscal_year_id, fund_account.internal_acct_id, fund_account.account_name)  leaf_acct "
    "where leaf_acct.num_child = 0  order by Upper(leaf_acct.acct_name) asc ";

const char *const yearsWithAccounts =
    "select * from FISCAL_YEAR F_Y where F_Y.IS_DISABLED = 0  and F_Y.FISCAL_YEAR_ID in (select unique "
    "FISCAL_YEAR_ID from  FUND_ACCOUNT) and F_Y.INSTITUTION_ID = :InstitutionId order  by UPPER(FISCAL_YEAR)";

template <class T, class Key> const T *findFirst(const std::vector<T> &items, Key key)
{
  const auto found = std::find_if(items.begin(), items.end(), key);
  return found == items.end() ? nullptr : &*found;
}

} // namespace

TFiscalYear::TFiscalYear(TOracleSession *session, std::optional<TFiscalYearRecord> record)
    : FRecord(std::move(record))
{
  LoadAccounts(session);
}

TFiscalYear::TFiscalYear(TFiscalYearRecord record, std::vector<TFiscalYearAccount> accounts)
    : FRecord(std::move(record)), FAccounts(std::move(accounts))
{}

void TFiscalYear::LoadAccounts(TOracleSession *session)
{
  TSafeOracleQuery query;
  UseSession(query, session);
  SetStatement(query, QString::fromLatin1(leafAccounts), {{"FiscalYearID", GetId()}});
  for (query.Execute(); !query.Eof(); query.Next())
    FAccounts.push_back({query.FieldAsInteger(QStringLiteral("INTERNAL_ACCT_ID")),
                         query.FieldAsString(QStringLiteral("ACCOUNT_NAME"))});
}

const TFiscalYearAccount *TFiscalYear::FindAccountById(int accountId) const
{
  return findFirst(FAccounts,
                   [accountId](const TFiscalYearAccount &a) { return a.InternalAcctId == accountId; });
}

const TFiscalYearAccount *TFiscalYear::FindAccountByName(const QString &name) const
{
  return findFirst(FAccounts, [&name](const TFiscalYearAccount &a) { return a.AccountName == name; });
}

TFiscalYearManager::TFiscalYearManager(TOracleSession *session, int institutionId)
{
  TSafeOracleQuery query;
  UseSession(query, session);
  SetStatement(query, QString::fromLatin1(yearsWithAccounts), {{"InstitutionId", institutionId}});
  std::vector<TFiscalYearRecord> records;
  for (query.Execute(); !query.Eof(); query.Next())
    records.push_back(TFiscalYearRecord::Create(query));
  if (records.empty())
    return;
  // Every year's accounts in one statement, each year's in the order its own would give.
  SetStatement(query, QString::fromLatin1(leafAccountsOfYears), {{"InstitutionId", institutionId}});
  std::unordered_map<int, std::vector<TFiscalYearAccount>> accounts;
  for (query.Execute(); !query.Eof(); query.Next())
    accounts[query.FieldAsInteger(QStringLiteral("FISCAL_YEAR_ID"))].push_back(
        {query.FieldAsInteger(QStringLiteral("INTERNAL_ACCT_ID")),
         query.FieldAsString(QStringLiteral("ACCOUNT_NAME"))});
  for (TFiscalYearRecord &record : records) {
    const int id = record.FiscalYearId;
    FYears.emplace_back(std::move(record), std::move(accounts[id]));
  }
}

const TFiscalYear *TFiscalYearManager::FindById(int id) const
{
  return findFirst(FYears, [id](const TFiscalYear &year) { return year.GetId() == id; });
}

const TFiscalYear *TFiscalYearManager::FindByName(const QString &name) const
{
  return findFirst(FYears, [&name](const TFiscalYear &year) { return year.GetName() == name; });
}
