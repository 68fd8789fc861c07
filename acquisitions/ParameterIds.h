// The system parameters the acquisitions settings read and write (rows of SYSTEM_TOGGLE and
// SYSTEM_NUMERIC by PARAMETER_ID).
#pragma once

namespace SystemParameter {
constexpr int PettyCashBindingLimit = 155; // numeric, global; whole hundredths
constexpr int PrintBoundReceipts = 203;    // toggle, global
constexpr int UseOrderPrefixes = 141;      // toggle, per institution: order prefixes are used (1)
constexpr int UseSAPCodes = 10058;         // toggle, per institution: SAP codes are used (1)
constexpr int UseTaxes = 10056;            // toggle, per institution: taxes are used (1)
constexpr int UseDistributionGroups = 10054; // toggle, per institution: distribution groups are used (1)

// Toggle, per institution: the Add Invoice window lists only received line items (1).
constexpr int InvoiceReceivedLineItemsOnly = 10064;

// The acquisitions basic options, per institution but toggle 190 (global). Toggle 1 and 2 and
// numeric 1 are three parameters.
namespace AcqBasic {
// Toggles.
constexpr int PriceVarianceNotify = 1;
constexpr int PriceVarianceOverride = 2;
constexpr int AutoCancelPurchaseOrders = 3;
constexpr int CreateItemsAtPOSave = 46;
constexpr int AddToNewBooksList = 47;
constexpr int UnmaskBibRecordOnReceipt = 54;
constexpr int DuplicateISBNISSNAlert = 78;
constexpr int GlobalGroupsVisible = 137;
constexpr int POFundAccountAlert = 158;
constexpr int ReceiptCopiesAlert = 159;
constexpr int SerialsDuplicateAlert = 160;
constexpr int AllowMultipleLocations = 161;
constexpr int POPriceThresholdNotify = 163;
constexpr int POQuantityThresholdNotify = 164;
constexpr int AllowCreditsForPrepaid = 190; // global
constexpr int RequirePRStatusReason = 191;
constexpr int RequirePREmailNotification = 192;
constexpr int RetainPRInformation = 193;
constexpr int FilterByLoginLocation = 10062;
constexpr int EncumberAfterApproval = 10063;
constexpr int AlphabetizeAccounts = 10069;
// Numerics.
constexpr int PriceVarianceThreshold = 1; // hundredths of a percent
constexpr int POQuantityThreshold = 13;
constexpr int PRRetainPeriod = 152;
constexpr int PRRetainPeriodUnits = 153; // 1 minutes, 2 hours, 3 days, 4 years; 0 none
// Strings.
constexpr int POPriceThreshold = 18; // an amount of the home currency as decimal text
} // namespace AcqBasic
} // namespace SystemParameter
