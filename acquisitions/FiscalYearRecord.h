// The fiscal years of an institution: one row of FISCAL_YEAR, and the list of them the fiscal-year
// dialog edits and the fee and tax dialogs look names up in.
#pragma once

#include "core/ListPane.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

class TOracleQuery;
class TOracleSession;

namespace FiscalYearField {
inline const QString Id = QStringLiteral("FISCAL_YEAR_ID");
inline const QString Name = QStringLiteral("FISCAL_YEAR");
inline const QString BeginDate = QStringLiteral("BEGIN_DATE");
inline const QString EndDate = QStringLiteral("END_DATE");
inline const QString IsCurrent = QStringLiteral("IS_CURRENT");
inline const QString IsDisabled = QStringLiteral("IS_DISABLED");
inline const QString AlternateName = QStringLiteral("ALTERNATE_NAME");
} // namespace FiscalYearField

struct TFiscalYearRecord {
  int FiscalYearId = -1;
  QString FiscalYear;
  QDateTime BeginDate;
  QDateTime EndDate;
  int IsCurrent = 0;
  int IsDisabled = 0;
  QString AlternateName;

  // The query's current row.
  static TFiscalYearRecord Create(const TOracleQuery &query);
  // A new year: the next id of the sequence, this calendar year as its name, today as both dates.
  static TFiscalYearRecord CreateNew(TOracleSession *session);
  static int GetNextId(TOracleSession *session);

  static TFiscalYearRecord FromRow(const TListRow &row);
  TListRow ToRow() const;

  // Whether enabled fund accounts of the year are used by a distribution group, a tax that is not
  // deleted, a fee that is not deleted, or exist at all.
  bool InUseByDistributionGroups(TOracleSession *session) const;
  bool InUseByTaxes(TOracleSession *session) const;
  bool InUseByFees(TOracleSession *session) const;
  bool InUseByAccounts(TOracleSession *session) const;
};

// The lookups the fee and tax dialogs make in the institution's fiscal years.
class IFiscalYearRecordManager {
public:
  virtual ~IFiscalYearRecordManager() = default;

  // MODIFIED_BY of the first row read, -1 without rows; its TIMESTAMP, null without rows.
  virtual int GetModifiedBy() const = 0;
  virtual QDateTime GetTimestamp() const = 0;
  virtual const std::vector<TFiscalYearRecord> &GetFiscalYears() const = 0;
  virtual const TFiscalYearRecord *FindById(int id) const = 0;
  // The exact name (case counts).
  virtual const TFiscalYearRecord *FindByName(const QString &name) const = 0;
};

// Every fiscal year of the institution, in database order. As the fiscal-year dialog's list it
// loads them, draws a new year, deletes a year at once (the save's commit makes it permanent)
// and writes every year, changed or not; a year added in the dialog is stored with an id of its own
// from the sequence.
class TFiscalYearRecordManager : public IFiscalYearRecordManager, public IListSource {
public:
  TFiscalYearRecordManager(TOracleSession *session, int institutionId, int currentUser);

  int GetModifiedBy() const override { return FModifiedBy; }
  QDateTime GetTimestamp() const override { return FTimestamp; }
  const std::vector<TFiscalYearRecord> &GetFiscalYears() const override { return FRecords; }
  const TFiscalYearRecord *FindById(int id) const override;
  const TFiscalYearRecord *FindByName(const QString &name) const override;

  // Keeps the years read and the first one's audit.
  std::vector<TListRow> Load() override;
  std::vector<TListRow> Stored() override;
  bool StoredReadsTables() const override { return true; }
  std::optional<TListRow> NewRow() override;
  bool Delete(const TListRow &row) override;
  void Save(const std::vector<TListRow> &rows, TSaveScope &scope, int &current) override;
  QString Table() const override { return QStringLiteral("FISCAL_YEAR"); }

  // An end date before its begin date, or no current year, is told; several current years pass.
  static bool Validate(const std::vector<TListRow> &rows);

private:
  TOracleSession *FSession;
  int FInstitutionId;
  int FCurrentUser;
  int FModifiedBy = -1;
  QDateTime FTimestamp;
  std::vector<TFiscalYearRecord> FRecords;
};
