// The system parameters the acquisitions settings read and write (rows of SYSTEM_TOGGLE and
// SYSTEM_NUMERIC by PARAMETER_ID).
#pragma once

namespace SystemParameter {
constexpr int PettyCashBindingLimit = 155; // numeric, global; whole hundredths
constexpr int PrintBoundReceipts = 203;    // toggle, global
constexpr int UseOrderPrefixes = 141;      // toggle, per institution: order prefixes are used (1)
constexpr int UseSAPCodes = 10058;         // toggle, per institution: SAP codes are used (1)
} // namespace SystemParameter
