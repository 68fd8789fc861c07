// The loan rules of one cell of the location + patron type + item class matrix: one row of
// LOCATION_PATRON_ITEM in memory (or the built-in defaults while the cell has no row), with the
// cell's four lists of override notices and fines, fetched on first use.
#pragma once

#include "circulation/CircNoticeManager.h"
#include "core/RowsRead.h"

#include <QString>
#include <QtGlobal>
#include <array>
#include <map>
#include <memory>
#include <vector>

class TOracleSession;
class TSafeOracleQuery;

// The values of a cell, with the defaults of a cell that has no row. Period types: 0 Overall,
// 1 Minutes, 2 Hours, 3 Days, 4 Years. Due-date methods: 0 Fixed, 1 Calculated, 2 Fixed or
// Calculated. Arrays are indexed by delivery type: 0 Paper, 1 E-mail, 2 Text, 3 Both. Fines and
// fees are whole hundredths of the home currency in 64 bits (as Amount keeps them); the periods,
// limits and counts are NUMBER(10), held in 64 bits too. -1 (an empty block code) stands for NULL
// in the nullable columns.
struct TLocationPatronItemValues {
  qint64 RegularDueDateMethod = 1;
  qint64 RegularFixedCategory = -1;
  qint64 RegularLoanPeriod = 30;
  qint64 RegularLoanPeriodType = 3;
  qint64 InhouseDueDateMethod = 1;
  qint64 InhouseFixedCategory = -1;
  qint64 InhouseLoanPeriod = 3;
  qint64 InhouseLoanPeriodType = 2;
  qint64 RenewalDueDateMethod = 1;
  qint64 RenewalFixedCategory = -1;
  qint64 RenewalPeriod = 30;
  qint64 RenewalPeriodType = 3;
  qint64 NonRecalledFine = 0;
  qint64 NonRecalledFinePeriod = 1;
  qint64 NonRecalledFinePeriodType = 3;
  qint64 RecalledFine = 0;
  qint64 RecalledFinePeriod = 1;
  qint64 RecalledFinePeriodType = 3;
  qint64 MaximumFine = 0;
  qint64 NonRecalledGracePeriod = 0;
  qint64 NonRecalledGracePeriodType = 3;
  qint64 RecalledGracePeriod = 0;
  qint64 RecalledGracePeriodType = 2;
  qint64 FinesFromGrace = 0;
  qint64 GuaranteedLoanPeriod = 14;
  qint64 GuaranteedLoanPeriodType = 3;
  qint64 MailAllowancePeriod = 5;
  qint64 MailAllowancePeriodType = 3;
  std::array<qint64, 4> NonRecalledBillPeriod{60, 60, 60, 60};
  std::array<qint64, 4> NonRecalledBillPeriodType{3, 3, 3, 3};
  qint64 NonRecalledNoticePeriod = 7;
  qint64 NonRecalledNoticePeriodType = 3;
  qint64 NonRecalledMaxNotices = 1;
  std::array<qint64, 4> RecalledBillPeriod{60, 60, 60, 60};
  std::array<qint64, 4> RecalledBillPeriodType{3, 3, 3, 3};
  qint64 RecalledNoticePeriod = 3;
  qint64 RecalledNoticePeriodType = 3;
  qint64 RecalledMaxNotices = 1;
  qint64 RenewalLimit = 1;
  // No dialog edits these two: a loaded row keeps its values.
  qint64 RenewalLimitPeriod = 1;
  qint64 RenewalLimitPeriodType = 4;
  qint64 FirstNoticeIsReview = 0;
  std::array<qint64, 4> ReviewLetterDays{-1, -1, -1, -1};
  // The writer and time of the row as loaded; -1 and empty for a cell without a row.
  int UserId = -1;
  QString Timestamp;
  qint64 RequestItemRatio = -1;
  qint64 RecallPeriod = 0;
  qint64 RecallPeriodType = 3;
  qint64 HoldAllowed = 1;
  qint64 RecallAllowed = 1;
  qint64 LoanAllowed = 0;
  qint64 PageAllowed = 0;
  qint64 HoldExpirePeriod = 365;
  qint64 HoldExpirePeriodType = 3;
  qint64 RecallExpirePeriod = 365;
  qint64 RecallExpirePeriodType = 3;
  qint64 LoanExpirePeriod = 30;
  qint64 LoanExpirePeriodType = 3;
  qint64 PageExpirePeriod = 10;
  qint64 PageExpirePeriodType = 3;
  bool RegularRecallProtect = false;
  bool RegularIgnoreRequests = false;
  bool InhouseRecallProtect = false;
  bool InhouseIgnoreRequests = false;
  bool RenewalRecallProtect = false;
  bool RenewalIgnoreRequests = false;
  QString ConvertFineToBlockCode;
  qint64 HoldPlacementFee = 0;
  qint64 HoldTrappingFee = 0;
  qint64 HoldPickupFee = 0;
  qint64 HoldCancellationFee = 0;
  qint64 HoldNotPickedUpFee = 0;
  qint64 LoanPlacementFee = 0;
  qint64 LoanTrappingFee = 0;
  qint64 LoanPickupFee = 0;
  qint64 LoanCancellationFee = 0;
  qint64 LoanNotPickedUpFee = 0;
  qint64 RecallPlacementFee = 0;
  qint64 RecallTrappingFee = 0;
  qint64 RecallPickupFee = 0;
  qint64 RecallCancellationFee = 0;
  qint64 RecallNotPickedUpFee = 0;
  qint64 PagePlacementFee = 0;
  qint64 PageTrappingFee = 0;
  qint64 PagePickupFee = 0;
  qint64 PageCancellationFee = 0;
  qint64 PageNotPickedUpFee = 0;
};

class TLocationPatronItemMatrix : public TLocationPatronItemValues {
public:
  // Loads the cell's row, or takes the defaults when it has none. Errors of the load reach the
  // caller.
  TLocationPatronItemMatrix(TOracleSession *session, int locationId, const QString &patronTypeId,
                            int itemClassId);
  ~TLocationPatronItemMatrix();
  TLocationPatronItemMatrix(const TLocationPatronItemMatrix &) = delete;
  TLocationPatronItemMatrix &operator=(const TLocationPatronItemMatrix &) = delete;

  int LocationId() const { return FLocationId; }
  const QString &PatronTypeId() const { return FPatronTypeId; }
  int ItemClassId() const { return FItemClassId; }

  // The override lists (typed lists of ICircNotice, ICircFine), fetched on the first call.
  IListPtr GetRecalledNotices();
  IListPtr GetNonRecalledNotices();
  IListPtr GetRecalledFines();
  IListPtr GetNonRecalledFines();
  // Replace a list; the list is shared with the caller, not copied.
  void SetRecalledNotices(const IListPtr &list) { FRecalledNotices = list; }
  void SetNonRecalledNotices(const IListPtr &list) { FNonRecalledNotices = list; }
  void SetRecalledFines(const IListPtr &list) { FRecalledFines = list; }
  void SetNonRecalledFines(const IListPtr &list) { FNonRecalledFines = list; }

  // Rewrites the row (delete and insert) as written by the given staff user and replaces the
  // cell's override rows by each list that was fetched or set, without committing; errors pass on.
  // A column the cell's row left NULL is written NULL again while its value is still the one it
  // was read as (its default, no, or 0).
  void Write(int writerId);
  // The selects of the rows Write replaces: the cell's row, then its notices and fines.
  std::vector<TRowsRead::TSelect> Rows() const;
  // The same of every cell of the institution's locations, as an apply to cells of them reads them.
  static std::vector<TRowsRead::TSelect> InstitutionRows(int institutionId);
  // Write as one committed unit: a failure anywhere leaves the cell as it was, is shown and is
  // answered false; nothing is raised.
  bool Save(int writerId);

private:
  void LoadFromQuery();
  void SetDefaults();

  TOracleSession *FSession;
  const int FLocationId;
  const QString FPatronTypeId;
  const int FItemClassId;
  std::unique_ptr<TSafeOracleQuery> FQuery;
  ICircNoticeManagerPtr FNoticeManager;
  ICircFineManagerPtr FFineManager;
  IListPtr FRecalledNotices;
  IListPtr FNonRecalledNotices;
  IListPtr FRecalledFines;
  IListPtr FNonRecalledFines;
  // The columns of the cell's row read NULL, by name, with the value each was read as.
  std::map<QString, qint64> FEmptyRead;
};
