/*
 * Checks the captions TTreeStringsDataModule gives out, in English and in a translated language.
 * Each getter fills a QString passed by reference, and a table of getter, component name and
 * English text lets one loop call them all. The translation source is state shared between tests:
 * an alias names the translation file and reopen makes the language table follow the aliases, so
 * an alias has to be written or removed before reopen is called. The fixture clears that state on
 * both sides of each test, and the module is built only afterwards.
 */
#include "core/TreeStrings.h"

#include "foundation/LanguageTable.h"
#include "foundation/Singleton.h"
#include "platform/ui/Components.h"
#include "tests/foundation/TranslationFixture.h"
#include "tests/support/Printers.h"

#include <gtest/gtest.h>
#include <set>

namespace {

using T = TTreeStringsDataModule;
using TGetter = void (T::*)(QString &) const;

// The three fields of a row belong together: GetGlobalSessionHistory goes with
// GlobalSessionHistory and "Connection History". The char pointers refer to string literals, which
// last as long as the program, so the struct owns nothing.
struct TCaption {
  // Called as (module.*caption.getter)(text). A getter that is renamed or changes its signature
  // stops the build here instead of going untested.
  TGetter getter;
  // The getter's name without Get, which is also how a translation row names the component. It has
  // to be unique, unlike the text: CircLocationPatron and ASRLocationPatron both read "Location +
  // Patron".
  const char *name;
  // Cannot be derived from the name, so it is written out: GlobalDeleteReasons reads "Reason for
  // Deletion" and AcqPOAddressDefaults reads "Ship To Address". The match is exact, letter case
  // included; the first six rows, from SYSTEM to ASR, are in capitals.
  const char *english;
};

// The order of the rows does not matter to the test that walks them, but their number does: a
// caption added to the module needs a row here and a higher count in the test, or the comparison
// with the module's components fails.
const std::vector<TCaption> &captions()
{
  // Built on the first call and kept until the program ends, so the size check and the loop, which
  // both call this function, see the same vector and the returned reference stays valid.
  static const std::vector<TCaption> table{
      {&T::GetSystem, "System", "SYSTEM"},
      {&T::GetOPAC, "OPAC", "OPAC"},
      {&T::GetCataloging, "Cataloging", "CATALOGING"},
      {&T::GetCirculation, "Circulation", "CIRCULATION"},
      {&T::GetAcquisitions, "Acquisitions", "ACQUISITIONS"},
      {&T::GetASR, "ASR", "ASR"},
      {&T::GetGlobalCurrencies, "GlobalCurrencies", "Currencies"},
      {&T::GetGlobalUserList, "GlobalUserList", "User List"},
      {&T::GetGlobalUserProfiles, "GlobalUserProfiles", "User Profiles"},
      {&T::GetGlobalLocationNames, "GlobalLocationNames", "Location Names"},
      {&T::GetGlobalStatusDisplays, "GlobalStatusDisplays", "Status Displays"},
      {&T::GetGlobalLibraryMembers, "GlobalLibraryMembers", "Library Members"},
      {&T::GetGlobalInstitutions, "GlobalInstitutions", "Institutions"},
      {&T::GetGlobalISSNConfiguration, "GlobalISSNConfiguration", "ISSN Configuration"},
      {&T::GetGlobalISSNCountries, "GlobalISSNCountries", "ISSN Countries"},
      {&T::GetGlobalISSNCenters, "GlobalISSNCenters", "ISSN Centers"},
      {&T::GetGlobalCategoryMergeRules, "GlobalCategoryMergeRules", "Category Merge Rules"},
      {&T::GetGlobalLDAPOptions, "GlobalLDAPOptions", "LDAP Options"},
      {&T::GetGlobalLanguageCodes, "GlobalLanguageCodes", "Language Codes"},
      {&T::GetGlobalLCCountryConfiguration, "GlobalLCCountryConfiguration", "LC Country Configuration"},
      {&T::GetGlobalAuthorizedCharacters, "GlobalAuthorizedCharacters", "Authorized Characters"},
      {&T::GetGlobalValidationArticles, "GlobalValidationArticles", "Validation Articles"},
      {&T::GetGlobalPasswordManagement, "GlobalPasswordManagement", "Password Management"},
      {&T::GetGlobalSessionHistory, "GlobalSessionHistory", "Connection History"},
      {&T::GetGlobalOverrideUserLevelLocation, "GlobalOverrideUserLevelLocation",
       "Override User-Level Location"},
      {&T::GetGlobalPostalCodes, "GlobalPostalCodes", "Postal Codes"},
      {&T::GetGlobalLocationListSorting, "GlobalLocationListSorting", "Location List Sorting"},
      {&T::GetGlobalPermissionsDefault, "GlobalPermissionsDefault", "Permissions Default"},
      {&T::GetGlobalEmail, "GlobalEmail", "Email"},
      {&T::GetGlobalCheckinLocationDefault, "GlobalCheckinLocationDefault", "Check-in Location Default"},
      {&T::GetGlobalPatronNCOAUpdates, "GlobalPatronNCOAUpdates", "Patron NCOA Updates"},
      {&T::GetGlobalDeleteReasons, "GlobalDeleteReasons", "Reason for Deletion"},
      {&T::GetGlobalLoginLocationDefault, "GlobalLoginLocationDefault", "Log-in Location Default"},
      {&T::GetGlobalWynParticipantGroups, "GlobalWynParticipantGroups", "Participant Groups"},
      {&T::GetOPACClientViews, "OPACClientViews", "Client Views"},
      {&T::GetOPACOPACBasicOptions, "OPACOPACBasicOptions", "OPAC Basic Options"},
      {&T::GetOPACClientKeywordSearchFilters, "OPACClientKeywordSearchFilters",
       "Client Keyword Search Filters"},
      {&T::GetOPACFormats, "OPACFormats", "Formats"},
      {&T::GetOPACNatureOfContents, "OPACNatureOfContents", "Nature of Contents"},
      {&T::GetCatKeywordIndexingCatalog, "CatKeywordIndexingCatalog", "Keyword Indexing Catalog"},
      {&T::GetCatCallNumberParameters, "CatCallNumberParameters", "Call Number Parameters"},
      {&T::GetCatCallNumberIndexPriority, "CatCallNumberIndexPriority", "Call Number Index and Priority"},
      {&T::GetCatItemCallNumberFlag, "CatItemCallNumberFlag", "Item Call Number Flag"},
      {&T::GetCatCallNumberIndexingType, "CatCallNumberIndexingType", "Call Number Indexing Type"},
      {&T::GetCatHoldingsCallNumberIncrement, "CatHoldingsCallNumberIncrement",
       "Holdings Call Number Increment"},
      {&T::GetCatItemCallNumberIncrement, "CatItemCallNumberIncrement", "Item Call Number Increment"},
      {&T::GetCatAuthorityMessages, "CatAuthorityMessages", "Authority Messages"},
      {&T::GetCatAuthorityMessage, "CatAuthorityMessage", "Authority Message"},
      {&T::GetCatNewHeadingMessage, "CatNewHeadingMessage", "New Heading Message"},
      {&T::GetCatHeadingReplacementFlag, "CatHeadingReplacementFlag", "Heading Replacement Flag"},
      {&T::GetCatMARCHeadingConflictFlag, "CatMARCHeadingConflictFlag", "MARC Heading Conflict Flag"},
      {&T::GetCatAdditionalAccessPoints, "CatAdditionalAccessPoints", "Additional Access Points"},
      {&T::GetCatTagsToBeDeleted, "CatTagsToBeDeleted", "Tags to be Deleted"},
      {&T::GetCatTagsIndexedForUDCSearch, "CatTagsIndexedForUDCSearch", "Tags Indexed for UDC Search"},
      {&T::GetCatTagsIndexedForUserDefinedSearch, "CatTagsIndexedForUserDefinedSearch",
       "Tags Indexed for User Defined Search"},
      {&T::GetCatCatalogingBasicOptions, "CatCatalogingBasicOptions", "Cataloging Basic Options"},
      {&T::GetCatRecordStates, "CatRecordStates", "Record States"},
      {&T::GetCatRecordValidationRules, "CatRecordValidationRules", "Record Validation Rules"},
      {&T::GetCatStopwords, "CatStopwords", "Stopwords"},
      {&T::GetCatSubjectHeadings, "CatSubjectHeadings", "Subject Headings"},
      {&T::GetCatMultipleSubjectHeadings, "CatMultipleSubjectHeadings", "Multiple Subject Headings"},
      {&T::GetCatPACCodes, "CatPACCodes", "Preservation and Conservation Codes (PAC)"},
      {&T::GetCatNonParamShelfLocations, "CatNonParamShelfLocations", "Non-Parameterized Shelf Locations"},
      {&T::GetCatPatronCatalogingOptions, "CatPatronCatalogingOptions", "Patron Cataloging Options"},
      {&T::GetCatArabicStopwords, "CatArabicStopwords", "Arabic Stopwords"},
      {&T::GetCatTagsToBeAdded, "CatTagsToBeAdded", "Tags to be Added"},
      {&T::GetCatCollectionCodeDefinitions, "CatCollectionCodeDefinitions", "Collection Code Definitions"},
      {&T::GetCatReadingProgramNominators, "CatReadingProgramNominators", "Reading Program Nominators"},
      {&T::GetCatCollectionCodeGroups, "CatCollectionCodeGroups", "Collection Code Groups"},
      {&T::GetCatItemBarcodeValidation, "CatItemBarcodeValidation", "Item Barcode Validation"},
      {&T::GetCatPublisherPrefixConfig, "CatPublisherPrefixConfig", "Publisher Prefix Configuration"},
      {&T::GetCatPatronLanguageCodes, "CatPatronLanguageCodes", "Patron Editor Language Codes"},
      {&T::GetCircSystemParameters, "CircSystemParameters", "System Parameters"},
      {&T::GetCircBlockCodeDefinitions, "CircBlockCodeDefinitions", "Block Code Definitions"},
      {&T::GetCircFineCodeDefinitions, "CircFineCodeDefinitions", "Fine Code Definitions"},
      {&T::GetCircCheckoutLimits, "CircCheckoutLimits", "Check-out Limits"},
      {&T::GetCircControlledPatronValues, "CircControlledPatronValues", "Controlled Patron Values"},
      {&T::GetCircDepartment, "CircDepartment", "Department"},
      {&T::GetCircCollege, "CircCollege", "College"},
      {&T::GetCircCourse, "CircCourse", "Course"},
      {&T::GetCircTutor, "CircTutor", "Tutor"},
      {&T::GetCircUniversityCardCategory, "CircUniversityCardCategory", "University Card Category"},
      {&T::GetCircTarvelinGroup, "CircTarvelinGroup", "Tarvelin Group"},
      {&T::GetCircHealthCareStatus, "CircHealthCareStatus", "Health Care Status"},
      {&T::GetCircPatronTypes, "CircPatronTypes", "Patron Types"},
      {&T::GetCircLocationPatronItem, "CircLocationPatronItem", "Location + Patron + Item"},
      {&T::GetCircLocationPatron, "CircLocationPatron", "Location + Patron"},
      {&T::GetCircLocationItem, "CircLocationItem", "Location + Item"},
      {&T::GetCircLocationSpecificParameters, "CircLocationSpecificParameters",
       "Location Specific Parameters"},
      {&T::GetCircLibraryDefinedDates, "CircLibraryDefinedDates", "Library Defined Dates"},
      {&T::GetCircPatronDiagnosticMessages, "CircPatronDiagnosticMessages", "Patron Diagnostic Messages"},
      {&T::GetCircReceiptSlipSetup, "CircReceiptSlipSetup", "Receipt/Slip Setup"},
      {&T::GetCircLoansPagesSetup, "CircLoansPagesSetup", "Loans/Pages Setup"},
      {&T::GetCircPatronDistricts, "CircPatronDistricts", "Patron Districts"},
      {&T::GetCircPatronBlockHistory, "CircPatronBlockHistory", "Patron Block History"},
      {&T::GetCircScheduledJobs, "CircScheduledJobs", "Scheduled Jobs"},
      {&T::GetCircScheduleBlockPat, "CircScheduleBlockPat", "Schedule BlockPat"},
      {&T::GetCircScheduleBlackList, "CircScheduleBlackList", "Schedule BlackList"},
      {&T::GetCircScheduleWhiteList, "CircScheduleWhiteList", "Schedule WhiteList"},
      {&T::GetCircNotificationOptions, "CircNotificationOptions", "Notification Options"},
      {&T::GetCircInstitutionSpecificParameters, "CircInstitutionSpecificParameters",
       "Institution Specific Parameters"},
      {&T::GetCircItemClassDefinitions, "CircItemClassDefinitions", "Item Class Definitions"},
      {&T::GetCircItemClassGroups, "CircItemClassGroups", "Item Class Groups"},
      {&T::GetCircAlertsBlocks, "CircAlertsBlocks", "Alerts & Blocks"},
      {&T::GetCircPatronTypeValues, "CircPatronTypeValues", "Patron Type Values"},
      {&T::GetCircClosedDates, "CircClosedDates", "Closed Dates"},
      {&T::GetCircLibraryHours, "CircLibraryHours", "Library Hours"},
      {&T::GetCircCirculationBasicOptions, "CircCirculationBasicOptions", "Circulation Basic Options"},
      {&T::GetCircRequestLocationRouting, "CircRequestLocationRouting", "Request Location Routing"},
      {&T::GetCircPatronTypePriority, "CircPatronTypePriority", "Patron Type Priority"},
      {&T::GetCircLibraryCalendars, "CircLibraryCalendars", "Library Calendars"},
      {&T::GetCircRequestGroups, "CircRequestGroups", "Request Groups"},
      {&T::GetCircBilledPatronNote, "CircBilledPatronNote", "Billed Patron Note"},
      {&T::GetCircAccountAdjustmentNotes, "CircAccountAdjustmentNotes", "Account Adjustment Notes"},
      {&T::GetCircPatronSystemBlocks, "CircPatronSystemBlocks", "Patron System Blocks"},
      {&T::GetCircILLOptions, "CircILLOptions", "ILL Options"},
      {&T::GetCircAutoCheckins, "CircAutoCheckins", "Automatic Check-ins"},
      {&T::GetCircPatronDepositAccounts, "CircPatronDepositAccounts", "Patron Deposit Accounts"},
      {&T::GetCircScheduleCircBackupJob, "CircScheduleCircBackupJob", "Schedule Circ Backup Job"},
      {&T::GetCircAffiliations, "CircAffiliations", "Affiliation"},
      {&T::GetCircInstitutions, "CircInstitutions", "Institution Name"},
      {&T::GetCircClasses, "CircClasses", "Class"},
      {&T::GetCircMajors, "CircMajors", "Major"},
      {&T::GetCircMinors, "CircMinors", "Minor"},
      {&T::GetCircDegrees, "CircDegrees", "Degree"},
      {&T::GetAcqFiscalYear, "AcqFiscalYear", "Fiscal Year"},
      {&T::GetAcqEnrichedDataFields, "AcqEnrichedDataFields", "Enriched Data Fields"},
      {&T::GetAcqSubjectCodes, "AcqSubjectCodes", "Subject Codes"},
      {&T::GetAcqDistributionGroups, "AcqDistributionGroups", "Distribution Groups"},
      {&T::GetAcqStatuses, "AcqStatuses", "Statuses"},
      {&T::GetAcqInvoiceHeaderFees, "AcqInvoiceHeaderFees", "Invoice Header Fees"},
      {&T::GetAcqConditionCodes, "AcqConditionCodes", "Condition Codes"},
      {&T::GetAcqInvoiceLineItemFees, "AcqInvoiceLineItemFees", "Invoice Line Item Fees"},
      {&T::GetAcqPurchaseOrder, "AcqPurchaseOrder", "Purchase Order"},
      {&T::GetAcqReceipt, "AcqReceipt", "Receipt"},
      {&T::GetAcqBasicOptions, "AcqBasicOptions", "Basic Options"},
      {&T::GetAcqShippingMethods, "AcqShippingMethods", "Shipping Methods"},
      {&T::GetAcqPaymentMethods, "AcqPaymentMethods", "Payment Methods"},
      {&T::GetAcqSAPCodes, "AcqSAPCodes", "SAP Codes"},
      {&T::GetAcqTaxes, "AcqTaxes", "Taxes"},
      {&T::GetAcqAcquisitionsAddresses, "AcqAcquisitionsAddresses", "Acquisitions Addresses"},
      {&T::GetAcqPurchaseRequest, "AcqPurchaseRequest", "Purchase Request"},
      {&T::GetAcqCredit, "AcqCredit", "Credit"},
      {&T::GetAcqPayment, "AcqPayment", "Payment"},
      {&T::GetAcqInvoice, "AcqInvoice", "Invoice"},
      {&T::GetAcqInvoiceLineItemDisplay, "AcqInvoiceLineItemDisplay", "Invoice Line Item Display"},
      {&T::GetAcqScheduleAutoClaim, "AcqScheduleAutoClaim", "Schedule Auto Claim"},
      {&T::GetAcqPurchaseRequestCategories, "AcqPurchaseRequestCategories", "Purchase Request Categories"},
      {&T::GetAcqEdifactNoteCodes, "AcqEdifactNoteCodes", "Edifact Note Codes"},
      {&T::GetAcqPurchaseRequestGroups, "AcqPurchaseRequestGroups", "Purchase Request Groups"},
      {&T::GetAcqPurchaseOrderPrefixes, "AcqPurchaseOrderPrefixes", "Purchase Order Prefixes"},
      {&T::GetAcqSourceOfSelection, "AcqSourceOfSelection", "Source Of Selection"},
      {&T::GetAcqDistributionPriorities, "AcqDistributionPriorities", "Distribution Priorities"},
      {&T::GetAcqReaderSuggestionStatus, "AcqReaderSuggestionStatus", "Reader Suggestion Status"},
      {&T::GetAcqBindingTypes, "AcqBindingTypes", "Binding Types"},
      {&T::GetAcqBindingAttributes, "AcqBindingAttributes", "Binding Attributes"},
      {&T::GetAcqBindingSizes, "AcqBindingSizes", "Binding Sizes"},
      {&T::GetAcqBindingColors, "AcqBindingColors", "Binding Colors"},
      {&T::GetAcqBindingOptions, "AcqBindingOptions", "Binding Options"},
      {&T::GetAcqPOAddressDefaults, "AcqPOAddressDefaults", "Ship To Address"},
      {&T::GetASRGlobalParameters, "ASRGlobalParameters", "Global Parameters"},
      {&T::GetASRLocationPatronItem, "ASRLocationPatronItem", "Location + Patron + Item"},
      {&T::GetASRPrinterConfiguration, "ASRPrinterConfiguration", "Printer Configuration"},
      {&T::GetASRRouteConfiguration, "ASRRouteConfiguration", "Route Configuration"},
      {&T::GetASRLocationPatron, "ASRLocationPatron", "Location + Patron"},
      {&T::GetASRJourneyLegConfiguration, "ASRJourneyLegConfiguration", "Journey Leg Configuration"},
      {&T::GetASRReadingRoomSeats, "ASRReadingRoomSeats", "Reading Room Seats"},
      {&T::GetASRRequestSlipCodes, "ASRRequestSlipCodes", "Request Slip Codes"},
      {&T::GetASRProcessingPatternConfiguration, "ASRProcessingPatternConfiguration",
       "Processing Pattern Configuration"},
      {&T::GetASRCancelReasons, "ASRCancelReasons", "Cancel Reasons"},
      {&T::GetASRCancelExpiredStackRequests, "ASRCancelExpiredStackRequests",
       "Cancel Expired Stack Requests"},
  };
  return table;
}

// Without this clearing the outcome would depend on the order of the tests: a German file opened
// by one would still be in force for the test that expects plain English.
class TreeStringsTest : public testing::Test {
protected:
  void SetUp() override
  {
    // Removal comes first, since reopening while an old alias still stands would bring its
    // translation file back. A test of another suite in the same program may have left one behind.
    translationtest::removeAliases();
    translationtest::reopen();
  }
  void TearDown() override
  {
    // googletest calls this after a failed ASSERT too, so a test that stops halfway still has its
    // alias taken away.
    translationtest::removeAliases();
    translationtest::reopen();
  }
};

TEST_F(TreeStringsTest, EveryGetterAnswersTheEnglishTextWhenUntranslated)
{
  // Created after SetUp has reopened the table without aliases, so there is no translation for the
  // getters to answer with.
  T module;
  // ASSERT stops the test before the loop when a row was added or lost. The same 171 is asked of
  // the rows, the distinct names and the module's components; those equal counts show that the
  // table covers the module, since the loop alone would pass with a row missing.
  ASSERT_EQ(captions().size(), 171u);
  // Finds a row that was copied but not renamed: the vector would still have 171 rows, the set
  // only 170.
  std::set<QString> names;
  for (const TCaption &caption : captions()) {
    // Filled beforehand to catch a getter that leaves its argument alone, since text would still
    // read "previous"; one that appended would give "previousSYSTEM" for the first row.
    QString text = "previous";
    (module.*caption.getter)(text);
    // EXPECT lets the loop go on after a mismatch, so one run reports each wrong caption by its
    // name.
    EXPECT_EQ(text, QString(caption.english)) << caption.name;
    names.insert(caption.name);
  }
  EXPECT_EQ(names.size(), 171u);
  // The captions are the module's components, named as the translation tables key them.
  EXPECT_EQ(module.Components().size(), 171);
  // Translation rows begin with this name, as those of the next test do; under another name the
  // module would not match them.
  EXPECT_EQ(module.Name(), "TreeStringsDataModule");
  // The look-up by name and the public member must give the same object. The cast makes both sides
  // the same pointer type.
  EXPECT_EQ(module.FindComponent("CircTarvelinGroup"), static_cast<QObject *>(module.CircTarvelinGroup));
}

TEST_F(TreeStringsTest, GettersFollowTheInterfaceLanguage)
{
  // Each row names the module, the component and its Caption property and gives the German text.
  // CircDepartment gets no row, which the last check relies on.
  const QString file = translationtest::writeTranslationFile(
      "tree-strings.db",
      {{"TreeStringsDataModule", "CircLibraryHours", "Caption", "", "Bibliotheksstunden", "", 7},
       {"TreeStringsDataModule", "System", "Caption", "", "SYSTEM-DE", "", 8}},
      {});
  // Has to stand before the reopen, which would otherwise find no alias for the file just written.
  translationtest::writeAliases("SelvarLanguage=" + file + "\n");
  TLanguageTable &table = translationtest::reopen();
  // Built before the language is chosen and used for all the answers below, so the test also shows
  // that an existing module follows a change of language.
  T module;
  QString text;
  // The German row is already within reach, yet English comes back: an open translation file
  // changes nothing here until a language is set.
  module.GetCircLibraryHours(text);
  EXPECT_EQ(text, "Library Hours");
  // Only the table is told; nothing is called on the module to refresh it, and its next answer is
  // German all the same.
  table.SetLanguage("German");
  module.GetCircLibraryHours(text);
  EXPECT_EQ(text, "Bibliotheksstunden");
  // The second row shows that the component name chooses the text: System gets its own
  // translation, not the one for the library hours.
  module.GetSystem(text);
  EXPECT_EQ(text, "SYSTEM-DE");
  // Without a row the English text stays.
  module.GetCircDepartment(text);
  // text held "SYSTEM-DE" before the call, so this also shows that a getter without a translation
  // still writes its answer over the last one.
  EXPECT_EQ(text, "Department");
}

} // namespace
