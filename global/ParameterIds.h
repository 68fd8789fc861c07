// The system parameters the global settings read and write (rows of SYSTEM_TOGGLE, SYSTEM_NUMERIC
// and SYSTEM_STRING by PARAMETER_ID); toggles unless said otherwise.
#pragma once

namespace SystemParameter {
constexpr int CollectConnectionHistory = 58;
constexpr int OverrideUserLevelLocation = 109; // per institution
constexpr int LocationListSorting = 124;       // 1: by name, 0: by code
constexpr int NoticeResendCount = 139;         // numeric
constexpr int NoticeResendPeriod = 140;        // numeric
constexpr int NoticeResendPeriodType = 141;    // numeric; a period type code
constexpr int NcoaLogPeriod = 142;             // numeric
constexpr int NcoaLogPeriodType = 143;         // numeric; a period type code
constexpr int UseServerForClientEmail = 156;
constexpr int CheckinLocationDefault = 166;
constexpr int LogNcoaUpdates = 169;
constexpr int LoginLocationDefault = 178;
} // namespace SystemParameter
