// The system parameters the ASR settings read and write (global rows of SYSTEM_TOGGLE and
// SYSTEM_NUMERIC by PARAMETER_ID).
#pragma once

namespace SystemParameter {
constexpr int AsrExpiryPeriod = 9;       // numeric
constexpr int AsrHistoryPeriod = 10;     // numeric
constexpr int AsrExpiryPeriodUnit = 69;  // toggle; a period unit code
constexpr int AsrHistoryPeriodUnit = 71; // toggle; a period unit code
} // namespace SystemParameter
