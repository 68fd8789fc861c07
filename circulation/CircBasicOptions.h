// The circulation basic options of the current institution: the switches that the circulation
// functions of the staff client and the self-service terminals obey, kept as 40 system parameters
// of the institution (37 toggles, one numeric, two strings) and six status columns of its
// INSTITUTION row. The set is loaded whole, changed in memory and written back whole.
#pragma once

#include "core/RowsRead.h"
#include "core/SystemParameters.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <array>
#include <vector>

class TOracleQuery;
class TOracleSession;

// The scopes in which hold/recall, loan and page requests are trapped.
class TRequestTrappingOptionList {
public:
  struct TRequestTrappingOption {
    int Value;
    QString Name;
  };

  TRequestTrappingOptionList();

  int Count() const { return int(FOptions.size()); }
  const TRequestTrappingOption &Option(int index) const { return FOptions[size_t(index)]; }
  // Every option's name in list order, its scope code beside it.
  void FillStrings(QStringList &names, QVariantList &values) const;

private:
  std::vector<TRequestTrappingOption> FOptions;
};

class TCircBasicOptions {
public:
  // The statuses that the staff client sets, each kept in a status column of the institution.
  enum TStatusOption {
    PaidForReplacement,
    BilledDisputeDelete,
    StreetDate,
    AgencyRequest,
    LostAndPaid,
    DamagedAndPaid,
  };
  static constexpr int StatusOptionCount = 6;
  struct TInstitutionStatus {
    bool Set = false; // the column is not NULL
    int StatusId = 0; // the column's ITEM_STATUS_ID, 0 when NULL
  };

  // Loads the current institution's set on the session; a row that is missing gives its default.
  // Database errors reach the caller.
  explicit TCircBasicOptions(TOracleSession *session);
  TCircBasicOptions(const TCircBasicOptions &) = delete;
  TCircBasicOptions &operator=(const TCircBasicOptions &) = delete;

  // Writes the whole set on the session as the given staff user; a renewDays other than -1 is also
  // written into every location-item rule of the institution that has no renewal window. Nothing
  // is committed: the caller's save scope commits or undoes it all.
  void Save(TOracleSession *session, int writerId, int renewDays) const;
  // The select of the institution's status columns, which Save writes back whole: the rows read
  // of them that a save compares before it writes.
  static TRowsRead::TSelect StatusRows();
  // Whether a location-item rule of the institution has no renewal window.
  static bool HasUnsetRenewalDays(TOracleSession *session);
  // The parameter copy: the 40 parameters from the source session to the target session (not the
  // status columns and renewal windows).
  static void CopyParameters(TOracleQuery &sourceQuery, TOracleQuery &targetQuery);

  // The audit pair of the page trapping row: when and by whom (an invalid time and 0 when there is
  // no row).
  QDateTime Timestamp() const { return FTimestamp; }
  int ModifiedBy() const { return FModifiedBy; }

  QString ErrorMessage3M;         // the 3M terminal's error message
  bool DeleteOutstandingRequests; // when an item is deleted
  bool WaiveFees;                 // when an item with fees is deleted
  bool KeepFees;                  // when an item with fees is deleted
  bool DeleteSpecialStatus;       // when an item is deleted
  bool AuditTrail;                // financial transactions logged
  bool CheckinEmailRequestNotification;
  bool LongLoans;
  bool MinimumCirculationQuestion;
  bool RenewalOverride; // renewal of items with outstanding requests
  bool UpdateRequestExpiration;
  int HoldRecallTrapping; // scope codes of TRequestTrappingOptionList
  int LoanTrapping;
  int PageTrapping;
  bool ShowTotalRequests;
  bool MultipartUniqueCirculation;
  bool BookingsOverSatisfiedRequests;
  bool ProhibitPayFine;
  bool RestrictRenewals;
  QString Recallable3M; // the recallable date text of the 3M receipt
  bool RestrictCheckouts;
  bool DoNotTrapNewItems;
  bool DisallowNewStatus;
  bool DueDateRenewals; // renewals counted from the due date, else from the current date
  // When renewal with outstanding requests is allowed; neither: always.
  bool OnlyWhenItemAvailable;
  bool OnlyWhenQualifyingItemAvailable;
  bool NoMessageOrFines;
  bool NoMessageOrFinesForNonStaff;
  bool ExtraFees;
  bool RemoveFocus;
  bool AllowLoansAtRequestingLocation;
  bool CheckAgencyRequestsLast;
  bool RequestClearNotification;
  bool RequireActivityDisputeWaiveNotes;
  bool TransactionLocationForDueDates;
  bool IncludeBilledOverdueFines;
  bool AllowRequestsOnItemsCheckedOut;
  bool DenyLoanPage;
  bool RecheckPatronEligibility;
  qint64 RequestedRecalledOption; // which patron activity tabs show requests and recalls: 0, 1 or 2
  bool CheckedOutWithdrawal;
  std::array<TInstitutionStatus, StatusOptionCount> Statuses;

private:
  void Bind();

  TParameterBindings FBindings;
  QDateTime FTimestamp;
  int FModifiedBy = 0;
  int FInstitutionId;
};
