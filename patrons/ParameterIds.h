// The system parameters the patron settings read and write (global rows of SYSTEM_TOGGLE,
// SYSTEM_NUMERIC and SYSTEM_STRING by PARAMETER_ID); toggles unless said otherwise.
#pragma once

namespace SystemParameter {
constexpr int PatronBlockHistoryPeriod = 135;     // numeric; no row: the history is not kept
constexpr int PatronBlockHistoryPeriodType = 136; // numeric; 1 minutes, 2 hours, 3 days, 4 years
constexpr int RequireAdjustmentNote = 140;        // 1: an account adjustment needs a note
constexpr int PatronSystemBlocksPerInstitution = 167;
constexpr int PatronDepositAccounts = 199;
constexpr int BilledPatronNote = 1005; // string
} // namespace SystemParameter
