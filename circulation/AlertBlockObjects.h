// The alert and block thresholds of a patron type (ALERT_BLOCK): per kind of transaction and
// delinquency, the count or amount at which the circulation clients alert, and the one at which
// they block. A missing row counts as alert 0 and block 0.
#pragma once

#include "core/RowsRead.h"

#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

class TOracleQuery;
class TOracleSession;

namespace AlertBlock {
constexpr int TransactionCount = 6; // 1 CheckOut, 2 Renewal, 3 Hold, 4 Recall, 5 Loan, 6 Page
constexpr int DelinquencyCount = 8; // 1 Overdue ... 8 Delinquent Owed Amount
constexpr int KindAlert = 0;
constexpr int KindBlock = 1;
// Whether the delinquency's thresholds are amounts (stored in hundredths of the home currency).
bool IsAmount(int delinquency);
} // namespace AlertBlock

// One ALERT_BLOCK row as read.
struct TAlertBlockRecord {
  int Transaction = 0;
  int Delinquency = 0;
  // Hundredths for an amount delinquency.
  qint64 AlertValue = 0;
  qint64 BlockValue = 0;
  // Whether ALERT, respectively BLOCK, is empty (another program's row): read as 0.
  bool AlertEmpty = false;
  bool BlockEmpty = false;
  int InstitutionId = 0;
  int UserId = 0;
  QString Timestamp;

  TAlertBlockRecord() = default;
  // The columns of the query's current row.
  explicit TAlertBlockRecord(const TOracleQuery &query);
};

// One row of the grid: the alert or the block thresholds of one transaction, one value per
// delinquency; amounts in currency units.
class TAlertBlockDisplayRecord {
public:
  explicit TAlertBlockDisplayRecord(int kind, int transaction = 1);

  int Kind() const { return FKind; }
  int Transaction() const { return FTransaction; }
  const QString &Caption() const { return FCaption; }
  // The value of delinquency 1 to 8.
  double Value(int delinquency) const { return FValues.at(size_t(delinquency - 1)); }
  void SetValue(int delinquency, double value) { FValues.at(size_t(delinquency - 1)) = value; }
  // The record's ALERT, respectively BLOCK, into the value of its delinquency.
  void SetAlertValue(const TAlertBlockRecord &record);
  void SetBlockValue(const TAlertBlockRecord &record);
  // The value as it is stored: amounts in whole hundredths (the nearest one).
  qint64 StoredValue(int delinquency) const;

private:
  void setStored(int delinquency, qint64 stored);
  void buildCaption();

  int FKind;
  int FTransaction;
  QString FCaption;
  std::array<double, AlertBlock::DelinquencyCount> FValues{};
};

using TAlertBlockRowPtr = std::shared_ptr<TAlertBlockDisplayRecord>;

// The twelve rows of one patron type and institution: CheckOut Alert, CheckOut Block, Renewal
// Alert ... Page Block.
class TAlertBlockRecordList {
public:
  TAlertBlockRecordList(TOracleSession *session, const QString &patronTypeId, int institutionId);

  const QString &PatronTypeId() const { return FPatronTypeId; }
  int InstitutionId() const { return FInstitutionId; }

  // Builds the twelve rows from the patron type's rows, read with one select; errors pass to the
  // caller.
  void Load();
  int Count() const { return int(FRows.size()); }
  // The row; null outside 0 to Count - 1.
  TAlertBlockDisplayRecord *GetRow(int index) const;
  TAlertBlockDisplayRecord *FindRow(int transaction, int kind) const;
  // Takes the rows of the other list (the same row objects, shared): their values are written,
  // 0 included, whatever this list's patron type stores.
  void ShareRows(const TAlertBlockRecordList &source) { FRows = source.FRows; }
  // Writes all 48 thresholds for the patron type and institution as the user, without committing;
  // a threshold the patron type's row leaves empty stays empty while the grid holds 0 for it, as
  // Load showed it. Errors pass to the caller.
  void Write(int userId);
  // Write, committed. A failure is undone, told with a beep and "The database was not updated", and
  // answered false. `through`, when given, runs Write in the unit (an apply that may write its
  // opener's own patron type compares the opener's rows read there first).
  using TWriteThrough = std::function<void(TSaveScope &scope, const std::function<void()> &write)>;
  bool Save(int userId, const TWriteThrough &through = {});
  // The select of the rows Write writes back.
  TRowsRead::TSelect Rows() const;

private:
  TOracleSession *FSession;
  QString FPatronTypeId;
  int FInstitutionId;
  std::vector<TAlertBlockRowPtr> FRows;
  // The thresholds Load read empty, by transaction, delinquency and kind (Alert, Block).
  std::set<std::tuple<int, int, int>> FEmpty;
};
