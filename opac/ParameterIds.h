// The system parameters of the web catalogue's basic options (global rows of SYSTEM_TOGGLE,
// SYSTEM_NUMERIC and SYSTEM_STRING by PARAMETER_ID). Toggle 26 and string 26 are two parameters.
#pragma once

namespace SystemParameter {
// Toggles.
constexpr int OpacStatistics = 26;
constexpr int ResultSetSortAscending = 55;
constexpr int CallNumberBrowse = 84;
constexpr int HiddenLocationFilters = 85;
constexpr int KeywordIndex = 90;
constexpr int DisplayAllPatronName = 95;
constexpr int DisableRequestBtn = 110;
constexpr int SortHoldings = 134;
constexpr int PatronAddressDisplay = 135;
constexpr int SortPatrons = 147;
constexpr int RemoveApostropheForPatronNameBrowse = 197;
constexpr int LocationIsShelfLocation = 204;
constexpr int UseLocationName = 205;
constexpr int AllowCollectionGroupFilter = 207;
constexpr int AllowItemClassFilterForBrowse = 208;

// Numerics.
constexpr int MaxResultSet = 2; // 0: no upper limit
constexpr int ResultSetSortType = 4;
constexpr int MaxResultSetSortSize = 5;
constexpr int HoldingsKeywordSearchMaxHits = 132;
constexpr int PatronKeywordSearchMaxHits = 133;
constexpr int LOTElementCount = 154;

// Strings.
constexpr int LirraBaseURL = 16;
constexpr int SolrURL = 17;
constexpr int TorvilBaseURL = 20;
constexpr int FedoraAdminUsername = 21;
constexpr int FedoraAdminPwd = 22; // a password, kept as the other programs read it
constexpr int QuenfallURL = 23;
constexpr int RESTURL = 26;
constexpr int SystemProcessUser = 27;
constexpr int SystemProcessPwd = 28; // a password, kept as the other programs read it
constexpr int FirstDefaultLanguage = 1003;
constexpr int SecondDefaultLanguage = 1004;
} // namespace SystemParameter
