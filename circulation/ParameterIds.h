// The system parameters circulation reads and writes (rows of SYSTEM_TOGGLE, SYSTEM_NUMERIC and
// SYSTEM_STRING by PARAMETER_ID); toggles unless said otherwise.
#pragma once

namespace SystemParameter {
constexpr int RenewalOverride = 7;
constexpr int LongLoans = 35;
constexpr int WaiveFees = 38;
constexpr int DeleteOutstandingRequests = 39;
constexpr int DeleteSpecialStatus = 40;
constexpr int HoldRecallTrapping = 41; // 0 institution, 1 location
constexpr int LoanTrapping = 42;       // 0 institution, 1 location
constexpr int PageTrapping = 43;       // 0 institution, 1 location
constexpr int AuditTrail = 44;
constexpr int MinimumCirculationQuestion = 45;
constexpr int CheckinEmailRequestNotification = 51;
constexpr int UpdateRequestExpiration = 52;
constexpr int ShowTotalRequests = 57;
constexpr int MultipartUniqueCirculation = 60;
constexpr int BookingsOverSatisfiedRequests = 61;
constexpr int ProhibitPayFine = 63;
constexpr int RestrictRenewals = 68;
constexpr int RestrictCheckouts = 106;
constexpr int DoNotTrapNewItems = 107;
constexpr int DisallowNewStatus = 120;
constexpr int DueDateRenewals = 121;
constexpr int RequestOnlyWhenItemAvailable = 122; // 1: an item, 2: a qualifying item
constexpr int NoMessageOrFines = 125;
constexpr int ExtraFees = 130;
constexpr int RemoveFocus = 132;
constexpr int AllowLoansAtRequestingLocation = 133;
constexpr int CheckAgencyRequestsLast = 136;
constexpr int RequestClearNotification = 144;
constexpr int RequireActivityDisputeWaiveNotes = 145;
constexpr int RequestedRecalledOption = 146; // numeric
constexpr int TransactionLocationForDueDates = 154;
constexpr int IncludeBilledOverdueFines = 155;
constexpr int KeepFees = 165;
constexpr int AllowRequestsOnItemsCheckedOut = 168;
constexpr int CheckedOutWithdrawal = 177;
constexpr int DenyLoanPage = 187;
constexpr int RecheckPatronEligibility = 189;
constexpr int NoMessageOrFinesForNonStaff = 198;
constexpr int ErrorMessage3M = 1001; // string
constexpr int Recallable3M = 1002;   // string; no row: no date
} // namespace SystemParameter
