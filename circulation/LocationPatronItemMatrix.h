// The loan rules of one cell of the location + patron type + item class matrix: one row of
// LOCATION_PATRON_ITEM in memory (or the built-in defaults while the cell has no row), with the
// cell's four lists of override notices and fines, fetched on first use.
#pragma once

#include "circulation/CircNoticeManager.h"
#include "core/RowsRead.h"

#include <QString>
#include <QtGlobal>
#include <array>
#include <memory>
#include <vector>

class TOracleSession;
class TSafeOracleQuery;

// The values of a cell, with the defaults of a cell that has no row. Period types: 0 Overall,
// 1 Minutes, 2 Hours, 3 Days, 4 Years. Due-date methods: 0 Fixed, 1 Calculated, 2 Fixed or
// Calculated. Arrays are indexed by delivery type: 0 Paper, 1 E-mail, 2 Text, 3 Both. Fines and
// fees are whole hundredths of the home currency in 64 bits (as Amount keeps them). -1 (an empty
// block code) stands for NULL in the nullable columns.
struct TLocationPatronItemValues {
  int RegularDueDateMethod = 1;
  int RegularFixedCategory = -1;
  int RegularLoanPeriod = 30;
  int RegularLoanPeriodType = 3;
  int InhouseDueDateMethod = 1;
  int InhouseFixedCategory = -1;
  int InhouseLoanPeriod = 3;
  int InhouseLoanPeriodType = 2;
  int RenewalDueDateMethod = 1;
  int RenewalFixedCategory = -1;
  int RenewalPeriod = 30;
  int RenewalPeriodType = 3;
  qint64 NonRecalledFine = 0;
  int NonRecalledFinePeriod = 1;
  int NonRecalledFinePeriodType = 3;
  qint64 RecalledFine = 0;
  int RecalledFinePeriod = 1;
  int RecalledFinePeriodType = 3;
  qint64 MaximumFine = 0;
  int NonRecalledGracePeriod = 0;
  int NonRecalledGracePeriodType = 3;
  int RecalledGracePeriod = 0;
  int RecalledGracePeriodType = 2;
  int FinesFromGrace = 0;
  int GuaranteedLoanPeriod = 14;
  int GuaranteedLoanPeriodType = 3;
  int MailAllowancePeriod = 5;
  int MailAllowancePeriodType = 3;
  std::array<int, 4> NonRecalledBillPeriod{60, 60, 60, 60};
  std::array<int, 4> NonRecalledBillPeriodType{3, 3, 3, 3};
  int NonRecalledNoticePeriod = 7;
  int NonRecalledNoticePeriodType = 3;
  int NonRecalledMaxNotices = 1;
  std::array<int, 4> RecalledBillPeriod{60, 60, 60, 60};
  std::array<int, 4> RecalledBillPeriodType{3, 3, 3, 3};
  int RecalledNoticePeriod = 3;
  int RecalledNoticePeriodType = 3;
  int RecalledMaxNotices = 1;
  int RenewalLimit = 1;
  // No dialog edits these two: a loaded row keeps its values.
  int RenewalLimitPeriod = 1;
  int RenewalLimitPeriodType = 4;
  int FirstNoticeIsReview = 0;
  std::array<int, 4> ReviewLetterDays{-1, -1, -1, -1};
  // The writer and time of the row as loaded; -1 and empty for a cell without a row.
  int UserId = -1;
  QString Timestamp;
  int RequestItemRatio = -1;
  int RecallPeriod = 0;
  int RecallPeriodType = 3;
  int HoldAllowed = 1;
  int RecallAllowed = 1;
  int LoanAllowed = 0;
  int PageAllowed = 0;
  int HoldExpirePeriod = 365;
  int HoldExpirePeriodType = 3;
  int RecallExpirePeriod = 365;
  int RecallExpirePeriodType = 3;
  int LoanExpirePeriod = 30;
  int LoanExpirePeriodType = 3;
  int PageExpirePeriod = 10;
  int PageExpirePeriodType = 3;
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
};
