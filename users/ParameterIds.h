// The system parameters the staff users subsystem reads and writes (rows of SYSTEM_TOGGLE,
// SYSTEM_NUMERIC and SYSTEM_STRING by PARAMETER_ID).
#pragma once

namespace SystemParameter {
constexpr int LdapHostUrl = 12;               // string, per institution
constexpr int LdapBaseDn = 13;                // string, per institution
constexpr int LdapUserAttribute = 14;         // string, per institution
constexpr int RequireMixedCase = 100;         // toggle
constexpr int RequireMixedAlphanumeric = 101; // toggle
constexpr int MinPasswordLength = 102;        // numeric; 0 = no minimum
constexpr int PasswordHistoryCount = 129;     // numeric; 0 = no history
constexpr int DisableNewFeatures = 131;       // toggle, global row only
} // namespace SystemParameter
