// The system parameters the acquisitions settings read and write (rows of SYSTEM_TOGGLE and
// SYSTEM_NUMERIC by PARAMETER_ID).
#pragma once

namespace SystemParameter {
constexpr int PettyCashBindingLimit = 155; // numeric, global; whole hundredths
constexpr int PrintBoundReceipts = 203;    // toggle, global
constexpr int UseOrderPrefixes = 141;      // toggle, per institution: order prefixes are used (1)

// Toggle, per institution: the Add Invoice window lists only received line items (1).
constexpr int InvoiceReceivedLineItemsOnly = 10064;
} // namespace SystemParameter
