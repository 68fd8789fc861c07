// The enabled fiscal years that have fund accounts, with their leaf accounts: what the fee, tax
// and distribution-group dialogs offer.
#pragma once

#include "acquisitions/FiscalYearRecord.h"

#include <QString>
#include <optional>
#include <vector>

class TOracleSession;

struct TFiscalYearAccount {
  int InternalAcctId = -1;
  QString AccountName;
};

class TFiscalYear {
public:
  // Reads the year's leaf accounts at once (disabled ones too), by upper-cased name.
  TFiscalYear(TOracleSession *session, std::optional<TFiscalYearRecord> record);
  // The year with its leaf accounts as read already.
  TFiscalYear(TFiscalYearRecord record, std::vector<TFiscalYearAccount> accounts);

  // -1 and empty without a record.
  int GetId() const { return FRecord ? FRecord->FiscalYearId : -1; }
  QString GetName() const { return FRecord ? FRecord->FiscalYear : QString(); }
  const std::vector<TFiscalYearAccount> &Accounts() const { return FAccounts; }
  const TFiscalYearAccount *FindAccountById(int accountId) const;
  // The exact name (case counts).
  const TFiscalYearAccount *FindAccountByName(const QString &name) const;

private:
  void LoadAccounts(TOracleSession *session);

  std::optional<TFiscalYearRecord> FRecord;
  std::vector<TFiscalYearAccount> FAccounts;
};

class TFiscalYearManager {
public:
  // Reads the institution's enabled years with at least one fund account, by upper-cased name,
  // and their leaf accounts: two statements however many years there are.
  TFiscalYearManager(TOracleSession *session, int institutionId);

  const std::vector<TFiscalYear> &GetFiscalYears() const { return FYears; }
  const TFiscalYear *FindById(int id) const;
  // The exact name (case counts).
  const TFiscalYear *FindByName(const QString &name) const;

private:
  std::vector<TFiscalYear> FYears;
};
