/*
 * Builds the navigation trees of six modules from fixed tables and puts sibling nodes in order.
 * BuildTree drives it: it empties the tree down to its root, turns the module's table into a list
 * of data nodes, hangs each below the node whose id it names as parent, and sorts the result.
 * Captions are read from the shared TreeStringsDataModule during the build, so that module must
 * exist before, and a changed language shows only after a rebuild. One comparison serves every
 * sort; the sorts first test whether the nodes stand in order already, and otherwise sort with
 * cached keys.
 */
#include "shell/TreeBuilders.h"

#include "foundation/CharMapper.h"
#include "foundation/StdTypedList.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/TreeView.h"
#include "core/NodeKeys.h"
#include "core/ParameterFlags.h"
#include "core/TreeStrings.h"

#include <QSet>
#include <algorithm>
#include <unordered_map>

namespace {

using T = TTreeStringsDataModule;
using TCaptionGetter = void (T::*)(QString &) const;

// When a row is shown. A Not value is the exact opposite of its partner, so of a Wyn row and a
// NotWyn row a build shows one and never both. A new value also needs its case in
// TConditions::Holds.
enum class TShown { Always, Wyn, NotWyn, Extended, NotExtended, ZembKiv, AltPatron, NotAltPatron };
// Where a node's has-children flag comes from: a fixed answer, or a question to
// TPOEnrichedTypeChecker at build time. It is not derived from the rows: GlobalISSNConfiguration
// says No although other rows name it as parent.
enum class TChildren { No, Yes, EnrichedTypes };

// One row of a module's table. Each row looks for its parent among the nodes already in the tree,
// so a parent's row must stand before those of its children, though not right before them.
struct TStaticNode {
  QString Key;
  QString Parent;
  // Depth below the root, which is level 0. It is written by hand and not checked here against
  // Parent: a row below a level 1 node has to say 2.
  int Level;
  // Null for the scheduled-jobs node, whose caption depends on the patron editor interface.
  TCaptionGetter Caption;
  TChildren Children;
  TShown Shown;
};

constexpr int noImage = -1;
constexpr int userProfilesImage = 3;

// Only the ISSN configuration node has rows below it, and two of them stand well after their
// siblings, which works because their parent is placed by then. The last two rows depend on the
// Wyn reading.
const TStaticNode globalSettingsNodes[] = {
    {NodeKey::GlobalCurrencies, NodeKey::GlobalSettings, 1, &T::GetGlobalCurrencies, TChildren::No,
     TShown::Always},
    {NodeKey::GlobalUserList, NodeKey::GlobalSettings, 1, &T::GetGlobalUserList, TChildren::No,
     TShown::Always},
    {NodeKey::GlobalUserProfiles, NodeKey::GlobalSettings, 1, &T::GetGlobalUserProfiles, TChildren::Yes,
     TShown::Always},
    {NodeKey::GlobalLocationNames, NodeKey::GlobalSettings, 1, &T::GetGlobalLocationNames, TChildren::Yes,
     TShown::Always},
    {NodeKey::GlobalStatusDisplays, NodeKey::GlobalSettings, 1, &T::GetGlobalStatusDisplays, TChildren::Yes,
     TShown::Always},
    {NodeKey::GlobalLibraryMembers, NodeKey::GlobalSettings, 1, &T::GetGlobalLibraryMembers, TChildren::No,
     TShown::Always},
    {NodeKey::GlobalInstitutions, NodeKey::GlobalSettings, 1, &T::GetGlobalInstitutions, TChildren::No,
     TShown::Always},
    {NodeKey::GlobalISSNConfiguration, NodeKey::GlobalSettings, 1, &T::GetGlobalISSNConfiguration,
     TChildren::No, TShown::Always},
    {NodeKey::GlobalISSNCountries, NodeKey::GlobalISSNConfiguration, 2, &T::GetGlobalISSNCountries,
     TChildren::No, TShown::Always},
    {NodeKey::GlobalISSNCenters, NodeKey::GlobalISSNConfiguration, 2, &T::GetGlobalISSNCenters,
     TChildren::Yes, TShown::Always},
    {NodeKey::GlobalCategoryMergeRules, NodeKey::GlobalISSNConfiguration, 2, &T::GetGlobalCategoryMergeRules,
     TChildren::No, TShown::Always},
    {NodeKey::GlobalLDAPOptions, NodeKey::GlobalSettings, 1, &T::GetGlobalLDAPOptions, TChildren::No,
     TShown::Always},
    {NodeKey::GlobalLanguageCodes, NodeKey::GlobalSettings, 1, &T::GetGlobalLanguageCodes, TChildren::No,
     TShown::Always},
    {NodeKey::GlobalLCCountryConfiguration, NodeKey::GlobalSettings, 1, &T::GetGlobalLCCountryConfiguration,
     TChildren::No, TShown::Always},
    {NodeKey::GlobalAuthorizedCharacters, NodeKey::GlobalISSNConfiguration, 2,
     &T::GetGlobalAuthorizedCharacters, TChildren::No, TShown::Always},
    {NodeKey::GlobalValidationArticles, NodeKey::GlobalISSNConfiguration, 2, &T::GetGlobalValidationArticles,
     TChildren::No, TShown::Always},
    {NodeKey::GlobalPasswordManagement, NodeKey::GlobalSettings, 1, &T::GetGlobalPasswordManagement,
     TChildren::No, TShown::Always},
    {NodeKey::GlobalSessionHistory, NodeKey::GlobalSettings, 1, &T::GetGlobalSessionHistory, TChildren::No,
     TShown::Always},
    {NodeKey::GlobalOverrideUserLevelLocation, NodeKey::GlobalSettings, 1,
     &T::GetGlobalOverrideUserLevelLocation, TChildren::No, TShown::Always},
    {NodeKey::GlobalPostalCodes, NodeKey::GlobalSettings, 1, &T::GetGlobalPostalCodes, TChildren::No,
     TShown::Always},
    {NodeKey::GlobalLocationListSorting, NodeKey::GlobalSettings, 1, &T::GetGlobalLocationListSorting,
     TChildren::No, TShown::Always},
    {NodeKey::GlobalPermissionsDefault, NodeKey::GlobalSettings, 1, &T::GetGlobalPermissionsDefault,
     TChildren::No, TShown::Always},
    {NodeKey::GlobalEmail, NodeKey::GlobalSettings, 1, &T::GetGlobalEmail, TChildren::No, TShown::Always},
    {NodeKey::GlobalCheckinLocationDefault, NodeKey::GlobalSettings, 1, &T::GetGlobalCheckinLocationDefault,
     TChildren::No, TShown::Always},
    {NodeKey::GlobalPatronNCOAUpdates, NodeKey::GlobalSettings, 1, &T::GetGlobalPatronNCOAUpdates,
     TChildren::No, TShown::Always},
    {NodeKey::GlobalLoginLocationDefault, NodeKey::GlobalSettings, 1, &T::GetGlobalLoginLocationDefault,
     TChildren::No, TShown::Always},
    {NodeKey::GlobalWynParticipantGroups, NodeKey::GlobalSettings, 1, &T::GetGlobalWynParticipantGroups,
     TChildren::No, TShown::Wyn},
    {NodeKey::GlobalDeleteReasons, NodeKey::GlobalSettings, 1, &T::GetGlobalDeleteReasons, TChildren::No,
     TShown::Wyn},
};

// No row has a condition, so building this list asks none of the readers in TConditions.
const TStaticNode opacNodes[] = {
    {NodeKey::OPACClientViews, NodeKey::Opac, 1, &T::GetOPACClientViews, TChildren::Yes, TShown::Always},
    {NodeKey::OPACOPACBasicOptions, NodeKey::Opac, 1, &T::GetOPACOPACBasicOptions, TChildren::No,
     TShown::Always},
    {NodeKey::OPACClientKeywordSearchFilters, NodeKey::Opac, 1, &T::GetOPACClientKeywordSearchFilters,
     TChildren::Yes, TShown::Always},
    {NodeKey::OPACFormats, NodeKey::OPACClientKeywordSearchFilters, 2, &T::GetOPACFormats, TChildren::No,
     TShown::Always},
    {NodeKey::OPACNatureOfContents, NodeKey::OPACClientKeywordSearchFilters, 2, &T::GetOPACNatureOfContents,
     TChildren::No, TShown::Always},
};

// A build reads two conditions here, each once. The extended patron interface brings the reading
// program nominators; without it the item barcode validation and patron language code rows appear
// instead.
const TStaticNode catalogingNodes[] = {
    {NodeKey::CatKeywordIndexingCatalog, NodeKey::Cataloging, 1, &T::GetCatKeywordIndexingCatalog,
     TChildren::No, TShown::Always},
    {NodeKey::CatCallNumberParameters, NodeKey::Cataloging, 1, &T::GetCatCallNumberParameters, TChildren::Yes,
     TShown::Always},
    {NodeKey::CatCallNumberIndexPriority, NodeKey::CatCallNumberParameters, 2,
     &T::GetCatCallNumberIndexPriority, TChildren::No, TShown::Always},
    {NodeKey::CatItemCallNumberFlag, NodeKey::CatCallNumberParameters, 2, &T::GetCatItemCallNumberFlag,
     TChildren::No, TShown::Always},
    {NodeKey::CatCallNumberIndexingType, NodeKey::CatCallNumberParameters, 2,
     &T::GetCatCallNumberIndexingType, TChildren::No, TShown::Always},
    {NodeKey::CatHoldingsCallNumberIncrement, NodeKey::CatCallNumberParameters, 2,
     &T::GetCatHoldingsCallNumberIncrement, TChildren::Yes, TShown::Always},
    {NodeKey::CatItemCallNumberIncrement, NodeKey::CatCallNumberParameters, 2,
     &T::GetCatItemCallNumberIncrement, TChildren::Yes, TShown::Always},
    {NodeKey::CatAuthorityMessages, NodeKey::Cataloging, 1, &T::GetCatAuthorityMessages, TChildren::Yes,
     TShown::Always},
    {NodeKey::CatAuthorityMessage, NodeKey::CatAuthorityMessages, 2, &T::GetCatAuthorityMessage,
     TChildren::No, TShown::Always},
    {NodeKey::CatNewHeadingMessage, NodeKey::CatAuthorityMessages, 2, &T::GetCatNewHeadingMessage,
     TChildren::No, TShown::Always},
    {NodeKey::CatHeadingReplacementFlag, NodeKey::CatAuthorityMessages, 2, &T::GetCatHeadingReplacementFlag,
     TChildren::No, TShown::Always},
    {NodeKey::CatMARCHeadingConflictFlag, NodeKey::CatAuthorityMessages, 2, &T::GetCatMARCHeadingConflictFlag,
     TChildren::No, TShown::Always},
    {NodeKey::CatAdditionalAccessPoints, NodeKey::Cataloging, 1, &T::GetCatAdditionalAccessPoints,
     TChildren::No, TShown::Always},
    {NodeKey::CatTagsToBeDeleted, NodeKey::Cataloging, 1, &T::GetCatTagsToBeDeleted, TChildren::No,
     TShown::Always},
    {NodeKey::CatTagsIndexedForUDCSearch, NodeKey::Cataloging, 1, &T::GetCatTagsIndexedForUDCSearch,
     TChildren::No, TShown::Always},
    {NodeKey::CatTagsIndexedForUserDefinedSearch, NodeKey::Cataloging, 1,
     &T::GetCatTagsIndexedForUserDefinedSearch, TChildren::No, TShown::Always},
    {NodeKey::CatCatalogingBasicOptions, NodeKey::Cataloging, 1, &T::GetCatCatalogingBasicOptions,
     TChildren::No, TShown::Always},
    {NodeKey::CatRecordStates, NodeKey::Cataloging, 1, &T::GetCatRecordStates, TChildren::No, TShown::Always},
    {NodeKey::CatRecordValidationRules, NodeKey::Cataloging, 1, &T::GetCatRecordValidationRules,
     TChildren::No, TShown::Always},
    {NodeKey::CatStopwords, NodeKey::Cataloging, 1, &T::GetCatStopwords, TChildren::No, TShown::Always},
    {NodeKey::CatSubjectHeadings, NodeKey::Cataloging, 1, &T::GetCatSubjectHeadings, TChildren::No,
     TShown::Always},
    {NodeKey::CatMultipleSubjectHeadings, NodeKey::Cataloging, 1, &T::GetCatMultipleSubjectHeadings,
     TChildren::No, TShown::Always},
    {NodeKey::CatPACCodes, NodeKey::Cataloging, 1, &T::GetCatPACCodes, TChildren::No, TShown::Always},
    {NodeKey::CatNonParamShelfLocations, NodeKey::Cataloging, 1, &T::GetCatNonParamShelfLocations,
     TChildren::No, TShown::Always},
    {NodeKey::CatPatronCatalogingOptions, NodeKey::Cataloging, 1, &T::GetCatPatronCatalogingOptions,
     TChildren::No, TShown::Always},
    {NodeKey::CatArabicStopwords, NodeKey::Cataloging, 1, &T::GetCatArabicStopwords, TChildren::No,
     TShown::Always},
    {NodeKey::CatTagsToBeAdded, NodeKey::Cataloging, 1, &T::GetCatTagsToBeAdded, TChildren::No,
     TShown::Always},
    {NodeKey::CatCollectionCodeDefinitions, NodeKey::Cataloging, 1, &T::GetCatCollectionCodeDefinitions,
     TChildren::No, TShown::Always},
    {NodeKey::CatReadingProgramNominators, NodeKey::Cataloging, 1, &T::GetCatReadingProgramNominators,
     TChildren::No, TShown::Extended},
    {NodeKey::CatCollectionCodeGroups, NodeKey::Cataloging, 1, &T::GetCatCollectionCodeGroups, TChildren::Yes,
     TShown::Always},
    {NodeKey::CatItemBarcodeValidation, NodeKey::Cataloging, 1, &T::GetCatItemBarcodeValidation,
     TChildren::No, TShown::NotExtended},
    {NodeKey::CatPublisherPrefixConfig, NodeKey::Cataloging, 1, &T::GetCatPublisherPrefixConfig,
     TChildren::No, TShown::ZembKiv},
    {NodeKey::CatPatronLanguageCodes, NodeKey::Cataloging, 1, &T::GetCatPatronLanguageCodes, TChildren::No,
     TShown::NotExtended},
};

// Reaches down to level 3, below the institution-specific parameters. A row's place here does not
// set its place among its siblings in the tree, since BuildTree sorts them afterwards; what
// matters is that parents come before children.
const TStaticNode circulationNodes[] = {
    {NodeKey::CircSystemParameters, NodeKey::Circulation, 1, &T::GetCircSystemParameters, TChildren::Yes,
     TShown::Always},
    {NodeKey::CircBlockCodeDefinitions, NodeKey::CircSystemParameters, 2, &T::GetCircBlockCodeDefinitions,
     TChildren::No, TShown::Always},
    {NodeKey::CircFineCodeDefinitions, NodeKey::CircSystemParameters, 2, &T::GetCircFineCodeDefinitions,
     TChildren::No, TShown::Always},
    {NodeKey::CircCheckoutLimits, NodeKey::CircSystemParameters, 2, &T::GetCircCheckoutLimits, TChildren::No,
     TShown::Always},
    {NodeKey::CircPatronTypes, NodeKey::Circulation, 1, &T::GetCircPatronTypes, TChildren::Yes,
     TShown::Always},
    {NodeKey::CircLocationPatronItem, NodeKey::Circulation, 1, &T::GetCircLocationPatronItem, TChildren::Yes,
     TShown::Always},
    {NodeKey::CircLocationPatron, NodeKey::Circulation, 1, &T::GetCircLocationPatron, TChildren::Yes,
     TShown::Always},
    {NodeKey::CircLocationItem, NodeKey::Circulation, 1, &T::GetCircLocationItem, TChildren::Yes,
     TShown::Always},
    {NodeKey::CircLocationSpecificParameters, NodeKey::Circulation, 1, &T::GetCircLocationSpecificParameters,
     TChildren::Yes, TShown::Always},
    {NodeKey::CircLibraryDefinedDates, NodeKey::CircLocationSpecificParameters, 2,
     &T::GetCircLibraryDefinedDates, TChildren::Yes, TShown::Always},
    {NodeKey::CircPatronDiagnosticMessages, NodeKey::CircSystemParameters, 2,
     &T::GetCircPatronDiagnosticMessages, TChildren::No, TShown::Always},
    {NodeKey::CircReceiptSlipSetup, NodeKey::CircSystemParameters, 2, &T::GetCircReceiptSlipSetup,
     TChildren::No, TShown::Always},
    {NodeKey::CircLoansPagesSetup, NodeKey::CircSystemParameters, 2, &T::GetCircLoansPagesSetup,
     TChildren::No, TShown::Always},
    {NodeKey::CircPatronDistricts, NodeKey::CircSystemParameters, 2, &T::GetCircPatronDistricts,
     TChildren::No, TShown::Extended},
    {NodeKey::CircPatronBlockHistory, NodeKey::CircSystemParameters, 2, &T::GetCircPatronBlockHistory,
     TChildren::No, TShown::Always},
    {NodeKey::CircScheduledJobs, NodeKey::Circulation, 1, nullptr, TChildren::Yes, TShown::Always},
    {NodeKey::CircScheduleBlockPat, NodeKey::CircScheduledJobs, 2, &T::GetCircScheduleBlockPat, TChildren::No,
     TShown::Always},
    {NodeKey::CircScheduleBlackList, NodeKey::CircScheduledJobs, 2, &T::GetCircScheduleBlackList,
     TChildren::No, TShown::Extended},
    {NodeKey::CircScheduleWhiteList, NodeKey::CircScheduledJobs, 2, &T::GetCircScheduleWhiteList,
     TChildren::No, TShown::Extended},
    {NodeKey::CircNotificationOptions, NodeKey::CircSystemParameters, 2, &T::GetCircNotificationOptions,
     TChildren::No, TShown::Always},
    {NodeKey::CircPatronDepositAccounts, NodeKey::CircSystemParameters, 2, &T::GetCircPatronDepositAccounts,
     TChildren::No, TShown::Always},
    {NodeKey::CircInstitutionSpecificParameters, NodeKey::CircSystemParameters, 2,
     &T::GetCircInstitutionSpecificParameters, TChildren::Yes, TShown::Always},
    {NodeKey::CircItemClassDefinitions, NodeKey::CircInstitutionSpecificParameters, 3,
     &T::GetCircItemClassDefinitions, TChildren::Yes, TShown::Always},
    {NodeKey::CircItemClassGroups, NodeKey::CircInstitutionSpecificParameters, 3, &T::GetCircItemClassGroups,
     TChildren::Yes, TShown::Always},
    {NodeKey::CircAlertsBlocks, NodeKey::CircInstitutionSpecificParameters, 3, &T::GetCircAlertsBlocks,
     TChildren::Yes, TShown::Always},
    {NodeKey::CircPatronTypeValues, NodeKey::CircInstitutionSpecificParameters, 3,
     &T::GetCircPatronTypeValues, TChildren::Yes, TShown::Always},
    {NodeKey::CircClosedDates, NodeKey::CircInstitutionSpecificParameters, 3, &T::GetCircClosedDates,
     TChildren::No, TShown::Always},
    {NodeKey::CircLibraryHours, NodeKey::CircInstitutionSpecificParameters, 3, &T::GetCircLibraryHours,
     TChildren::No, TShown::Always},
    {NodeKey::CircCirculationBasicOptions, NodeKey::CircInstitutionSpecificParameters, 3,
     &T::GetCircCirculationBasicOptions, TChildren::No, TShown::Always},
    {NodeKey::CircRequestLocationRouting, NodeKey::CircInstitutionSpecificParameters, 3,
     &T::GetCircRequestLocationRouting, TChildren::No, TShown::Always},
    {NodeKey::CircPatronTypePriority, NodeKey::CircInstitutionSpecificParameters, 3,
     &T::GetCircPatronTypePriority, TChildren::No, TShown::Always},
    {NodeKey::CircLibraryCalendars, NodeKey::CircInstitutionSpecificParameters, 3,
     &T::GetCircLibraryCalendars, TChildren::No, TShown::Always},
    {NodeKey::CircRequestGroups, NodeKey::CircInstitutionSpecificParameters, 3, &T::GetCircRequestGroups,
     TChildren::Yes, TShown::Always},
    {NodeKey::CircBilledPatronNote, NodeKey::CircSystemParameters, 2, &T::GetCircBilledPatronNote,
     TChildren::No, TShown::Always},
    {NodeKey::CircAccountAdjustmentNotes, NodeKey::CircSystemParameters, 2, &T::GetCircAccountAdjustmentNotes,
     TChildren::No, TShown::Always},
    {NodeKey::CircPatronSystemBlocks, NodeKey::CircSystemParameters, 2, &T::GetCircPatronSystemBlocks,
     TChildren::No, TShown::Always},
    {NodeKey::CircILLOptions, NodeKey::CircInstitutionSpecificParameters, 3, &T::GetCircILLOptions,
     TChildren::No, TShown::Always},
    {NodeKey::CircAutoCheckins, NodeKey::CircInstitutionSpecificParameters, 3, &T::GetCircAutoCheckins,
     TChildren::No, TShown::Always},
};

// The Wyn reading swaps rows: with it the distribution priorities and five binding rows appear,
// without it the purchase order address defaults row, so the list is five rows longer in the first
// case.
const TStaticNode acquisitionsNodes[] = {
    {NodeKey::AcqConditionCodes, NodeKey::Acquisitions, 1, &T::GetAcqConditionCodes, TChildren::No,
     TShown::Always},
    {NodeKey::AcqEnrichedDataFields, NodeKey::Acquisitions, 1, &T::GetAcqEnrichedDataFields,
     TChildren::EnrichedTypes, TShown::Always},
    {NodeKey::AcqDistributionGroups, NodeKey::Acquisitions, 1, &T::GetAcqDistributionGroups, TChildren::No,
     TShown::Always},
    {NodeKey::AcqSubjectCodes, NodeKey::Acquisitions, 1, &T::GetAcqSubjectCodes, TChildren::No,
     TShown::Always},
    {NodeKey::AcqFiscalYear, NodeKey::Acquisitions, 1, &T::GetAcqFiscalYear, TChildren::No, TShown::Always},
    {NodeKey::AcqInvoiceLineItemFees, NodeKey::Acquisitions, 1, &T::GetAcqInvoiceLineItemFees, TChildren::No,
     TShown::Always},
    {NodeKey::AcqInvoiceHeaderFees, NodeKey::Acquisitions, 1, &T::GetAcqInvoiceHeaderFees, TChildren::No,
     TShown::Always},
    {NodeKey::AcqStatuses, NodeKey::Acquisitions, 1, &T::GetAcqStatuses, TChildren::Yes, TShown::Always},
    {NodeKey::AcqPurchaseOrder, NodeKey::AcqStatuses, 2, &T::GetAcqPurchaseOrder, TChildren::No,
     TShown::Always},
    {NodeKey::AcqReceipt, NodeKey::AcqStatuses, 2, &T::GetAcqReceipt, TChildren::No, TShown::Always},
    {NodeKey::AcqInvoice, NodeKey::AcqStatuses, 2, &T::GetAcqInvoice, TChildren::No, TShown::Always},
    {NodeKey::AcqPayment, NodeKey::AcqStatuses, 2, &T::GetAcqPayment, TChildren::No, TShown::Always},
    {NodeKey::AcqCredit, NodeKey::AcqStatuses, 2, &T::GetAcqCredit, TChildren::No, TShown::Always},
    {NodeKey::AcqPurchaseRequest, NodeKey::AcqStatuses, 2, &T::GetAcqPurchaseRequest, TChildren::No,
     TShown::Always},
    {NodeKey::AcqAcquisitionsAddresses, NodeKey::Acquisitions, 1, &T::GetAcqAcquisitionsAddresses,
     TChildren::No, TShown::Always},
    {NodeKey::AcqTaxes, NodeKey::Acquisitions, 1, &T::GetAcqTaxes, TChildren::No, TShown::Always},
    {NodeKey::AcqSAPCodes, NodeKey::Acquisitions, 1, &T::GetAcqSAPCodes, TChildren::No, TShown::Always},
    {NodeKey::AcqPaymentMethods, NodeKey::Acquisitions, 1, &T::GetAcqPaymentMethods, TChildren::No,
     TShown::Always},
    {NodeKey::AcqShippingMethods, NodeKey::Acquisitions, 1, &T::GetAcqShippingMethods, TChildren::No,
     TShown::Always},
    {NodeKey::AcqBasicOptions, NodeKey::Acquisitions, 1, &T::GetAcqBasicOptions, TChildren::No,
     TShown::Always},
    {NodeKey::AcqInvoiceLineItemDisplay, NodeKey::Acquisitions, 1, &T::GetAcqInvoiceLineItemDisplay,
     TChildren::No, TShown::Always},
    {NodeKey::AcqScheduleAutoClaim, NodeKey::Acquisitions, 1, &T::GetAcqScheduleAutoClaim, TChildren::No,
     TShown::Always},
    {NodeKey::AcqPurchaseRequestCategories, NodeKey::Acquisitions, 1, &T::GetAcqPurchaseRequestCategories,
     TChildren::No, TShown::Always},
    {NodeKey::AcqEdifactNoteCodes, NodeKey::Acquisitions, 1, &T::GetAcqEdifactNoteCodes, TChildren::No,
     TShown::Always},
    {NodeKey::AcqPurchaseRequestGroups, NodeKey::Acquisitions, 1, &T::GetAcqPurchaseRequestGroups,
     TChildren::No, TShown::Always},
    {NodeKey::AcqPurchaseOrderPrefixes, NodeKey::Acquisitions, 1, &T::GetAcqPurchaseOrderPrefixes,
     TChildren::No, TShown::Always},
    {NodeKey::AcqSourceOfSelection, NodeKey::Acquisitions, 1, &T::GetAcqSourceOfSelection, TChildren::No,
     TShown::Always},
    {NodeKey::AcqDistributionPriorities, NodeKey::Acquisitions, 1, &T::GetAcqDistributionPriorities,
     TChildren::No, TShown::Wyn},
    {NodeKey::AcqBindingTypes, NodeKey::Acquisitions, 1, &T::GetAcqBindingTypes, TChildren::No, TShown::Wyn},
    {NodeKey::AcqBindingAttributes, NodeKey::Acquisitions, 1, &T::GetAcqBindingAttributes, TChildren::No,
     TShown::Wyn},
    {NodeKey::AcqBindingSizes, NodeKey::Acquisitions, 1, &T::GetAcqBindingSizes, TChildren::No, TShown::Wyn},
    {NodeKey::AcqBindingColors, NodeKey::Acquisitions, 1, &T::GetAcqBindingColors, TChildren::No,
     TShown::Wyn},
    {NodeKey::AcqBindingOptions, NodeKey::Acquisitions, 1, &T::GetAcqBindingOptions, TChildren::No,
     TShown::Wyn},
    {NodeKey::AcqPOAddressDefaults, NodeKey::Acquisitions, 1, &T::GetAcqPOAddressDefaults, TChildren::No,
     TShown::NotWyn},
    {NodeKey::AcqReaderSuggestionStatus, NodeKey::Acquisitions, 1, &T::GetAcqReaderSuggestionStatus,
     TChildren::No, TShown::Always},
};

const TStaticNode asrNodes[] = {
    {NodeKey::ASRGlobalParameters, NodeKey::Asr, 1, &T::GetASRGlobalParameters, TChildren::No,
     TShown::Always},
    {NodeKey::ASRLocationPatronItem, NodeKey::Asr, 1, &T::GetASRLocationPatronItem, TChildren::Yes,
     TShown::Always},
    {NodeKey::ASRPrinterConfiguration, NodeKey::Asr, 1, &T::GetASRPrinterConfiguration, TChildren::No,
     TShown::Always},
    {NodeKey::ASRRouteConfiguration, NodeKey::Asr, 1, &T::GetASRRouteConfiguration, TChildren::Yes,
     TShown::Always},
    {NodeKey::ASRLocationPatron, NodeKey::Asr, 1, &T::GetASRLocationPatron, TChildren::Yes, TShown::Always},
    {NodeKey::ASRJourneyLegConfiguration, NodeKey::Asr, 1, &T::GetASRJourneyLegConfiguration, TChildren::No,
     TShown::Always},
    {NodeKey::ASRReadingRoomSeats, NodeKey::Asr, 1, &T::GetASRReadingRoomSeats, TChildren::Yes,
     TShown::Always},
    {NodeKey::ASRRequestSlipCodes, NodeKey::Asr, 1, &T::GetASRRequestSlipCodes, TChildren::No,
     TShown::Always},
    {NodeKey::ASRProcessingPatternConfiguration, NodeKey::Asr, 1, &T::GetASRProcessingPatternConfiguration,
     TChildren::No, TShown::Always},
    {NodeKey::ASRCancelReasons, NodeKey::Asr, 1, &T::GetASRCancelReasons, TChildren::No, TShown::Always},
    {NodeKey::ASRCancelExpiredStackRequests, NodeKey::Asr, 1, &T::GetASRCancelExpiredStackRequests,
     TChildren::No, TShown::Always},
};

// Hangs below the system parameters node of circulationNodes, so it has to be added after that
// table. With alternate patron fields on, eleven of these rows are shown, five unconditional and
// six more; with them off eight, the same five and three others.
const TStaticNode controlledPatronValueNodes[] = {
    {NodeKey::CircControlledPatronValues, NodeKey::CircSystemParameters, 2, &T::GetCircControlledPatronValues,
     TChildren::No, TShown::Always},
    {NodeKey::CircDepartment, NodeKey::CircControlledPatronValues, 3, &T::GetCircDepartment, TChildren::No,
     TShown::Always},
    {NodeKey::CircCollege, NodeKey::CircControlledPatronValues, 3, &T::GetCircCollege, TChildren::No,
     TShown::Always},
    {NodeKey::CircCourse, NodeKey::CircControlledPatronValues, 3, &T::GetCircCourse, TChildren::No,
     TShown::Always},
    {NodeKey::CircTutor, NodeKey::CircControlledPatronValues, 3, &T::GetCircTutor, TChildren::No,
     TShown::Always},
    {NodeKey::CircAffiliations, NodeKey::CircControlledPatronValues, 3, &T::GetCircAffiliations,
     TChildren::No, TShown::AltPatron},
    {NodeKey::CircInstitutions, NodeKey::CircControlledPatronValues, 3, &T::GetCircInstitutions,
     TChildren::No, TShown::AltPatron},
    {NodeKey::CircClasses, NodeKey::CircControlledPatronValues, 3, &T::GetCircClasses, TChildren::No,
     TShown::AltPatron},
    {NodeKey::CircMajors, NodeKey::CircControlledPatronValues, 3, &T::GetCircMajors, TChildren::No,
     TShown::AltPatron},
    {NodeKey::CircMinors, NodeKey::CircControlledPatronValues, 3, &T::GetCircMinors, TChildren::No,
     TShown::AltPatron},
    {NodeKey::CircDegrees, NodeKey::CircControlledPatronValues, 3, &T::GetCircDegrees, TChildren::No,
     TShown::AltPatron},
    {NodeKey::CircUniversityCardCategory, NodeKey::CircControlledPatronValues, 3,
     &T::GetCircUniversityCardCategory, TChildren::No, TShown::NotAltPatron},
    {NodeKey::CircTarvelinGroup, NodeKey::CircControlledPatronValues, 3, &T::GetCircTarvelinGroup,
     TChildren::No, TShown::NotAltPatron},
    {NodeKey::CircHealthCareStatus, NodeKey::CircControlledPatronValues, 3, &T::GetCircHealthCareStatus,
     TChildren::No, TShown::NotAltPatron},
};

// The conditions of one list, each read from the database once, when first needed.
class TConditions {
public:
  // Answers whether a row with this condition belongs in the list. Unconditional rows touch no
  // reader, and rows with the same or the opposite condition share one reading.
  bool Holds(TShown shown)
  {
    switch (shown) {
    case TShown::Always:
      return true;
    case TShown::Wyn:
      return read(FWyn, &TWynDatabaseFlag::IsWynDatabase);
    case TShown::NotWyn:
      return !read(FWyn, &TWynDatabaseFlag::IsWynDatabase);
    case TShown::Extended:
      return read(FExtended, &TPatronEditorInterfaceParameter::IsExtendedInterface);
    case TShown::NotExtended:
      return !read(FExtended, &TPatronEditorInterfaceParameter::IsExtendedInterface);
    case TShown::ZembKiv:
      return read(FZembKiv, &TZembKivParameter::IsZembKivEdition);
    case TShown::AltPatron:
      return read(FAltPatron, &TSupportAlternatePatronFields::IsEnabled);
    case TShown::NotAltPatron:
      return !read(FAltPatron, &TSupportAlternatePatronFields::IsEnabled);
    }
    return false;
  }
  bool Extended() { return Holds(TShown::Extended); }

private:
  // Calls the reader only while the optional is empty. A false result is stored too, which a plain
  // bool could not tell from not yet read. If the reader throws, the value stays empty.
  static bool read(std::optional<bool> &value, bool (*reader)())
  {
    if (!value)
      value = reader();
    return *value;
  }

  // Empty means not read yet. The object lives for one call of addNodes, so the next build of a
  // tree asks the readers again.
  std::optional<bool> FWyn, FExtended, FZembKiv, FAltPatron;
};

// Gives the captions module, or raises an Exception instead of following a null pointer.
// RunProgram makes the module in its callback before the first trees are built, and clears the
// pointer after the message loop.
const TTreeStringsDataModule &treeStrings()
{
  if (!TreeStringsDataModule)
    throw Exception(QStringLiteral("The tree captions module does not exist"));
  return *TreeStringsDataModule;
}

// Appends a data node for each row whose condition holds, in table order. The table comes as a
// reference to an array, so its length is part of its type and a new row needs no count changed.
template <size_t N> void addNodes(const IListPtr &list, const TStaticNode (&table)[N])
{
  const TTreeStringsDataModule &strings = treeStrings();
  TConditions conditions;
  for (const TStaticNode &node : table) {
    // Skipping a row does not skip the rows that name it as parent; they would still be added to
    // the list and then find no parent in the tree. In these tables no parent row has a condition.
    if (!conditions.Holds(node.Shown))
      continue;
    QString caption;
    // Getters are member pointers, so the tables can stay fixed while the caption text is fetched
    // at each build. A null getter is settled here from the same extended reading the rows use.
    TCaptionGetter getter = node.Caption;
    if (!getter)
      getter = conditions.Extended() ? &T::GetCircScheduledJobs : &T::GetCircScheduleCircBackupJob;
    (strings.*getter)(caption);
    bool hasChildren = node.Children == TChildren::Yes;
    if (node.Children == TChildren::EnrichedTypes)
      hasChildren = TPOEnrichedTypeChecker::TypesExist();
    // The key is passed twice: a fixed node's key doubles as its id, which is what the Parent of
    // other rows is matched against.
    list->Add(TDataNodeFactory::CreateDataNode(
        node.Key, node.Key, node.Parent, node.Level, caption, hasChildren,
        node.Key == NodeKey::GlobalUserProfiles ? userProfilesImage : noImage, QString()));
  }
}

template <size_t N> IListPtr buildList(const TStaticNode (&table)[N])
{
  IListPtr list = TStdTypedListFactory::CreateList<IDataNode>();
  addNodes(list, table);
  return list;
}

// The parents whose record children sort by number when locations do.
const QSet<QString> &numberedParents()
{
  // Made once, at the first call. The keys are those of parents, not of the nodes compared. No
  // table row has one of these parents, so they matter for children added elsewhere.
  static const QSet<QString> keys{NodeKey::GlobalLocationNames,
                                  NodeKey::ASRLocationPatron,
                                  NodeKey::CircLocationPatronItem,
                                  NodeKey::CircLocationPatron,
                                  NodeKey::CircLocationItem,
                                  NodeKey::CircLibraryDefinedDates,
                                  NodeKey::CircLibraryHours,
                                  NodeKey::CatItemCallNumberIncrement,
                                  NodeKey::CatHoldingsCallNumberIncrement,
                                  NodeKey::AsrRouteClosedStackRecord,
                                  NodeKey::AsrRouteReadingRoomRecord};
  return keys;
}

// The text up to its first NUL character, as bytes for an ordinal comparison.
QByteArray ordinalKey(const QString &text)
{
  // UTF-8 bytes compare in the order of the code points, whatever the locale: Z (0x5A) sorts
  // before a (0x61). A text of A, NUL, B gives the key A, so what follows the NUL has no part in
  // the order.
  const qsizetype nul = text.indexOf(QChar(0));
  return (nul < 0 ? text : text.left(nul)).toUtf8();
}

QByteArray untilNul(const QByteArray &bytes)
{
  const qsizetype nul = bytes.indexOf('\0');
  return nul < 0 ? bytes : bytes.left(nul);
}

// Brings a comparison result of any size down to -1, 0 or 1, the values CompareIntegers gives. For
// 5 it is 1 - 0 = 1, for -5 it is 0 - 1 = -1.
int sign(int value)
{
  return (value > 0) - (value < 0);
}

// The sort key of a node's caption: the mapped caption, or without a mapping file the caption as
// it is; up to the first NUL character.
QByteArray captionKey(const TTreeNode *node, const TTreeSortSettings &settings)
{
  if (settings.CharMapper)
    return untilNul(settings.CharMapper->MapString(node->Text()));
  return ordinalKey(node->Text());
}

// captionKey into a byte array of the caller's, whose room the mapper uses again.
void captionKeyInto(const TTreeNode *node, const TTreeSortSettings &settings, QByteArray &key)
{
  // Has to give the same key as captionKey for the same node: the order test uses this one and the
  // sort the other, and if they differed, a list could pass the test in an order the sort would
  // change.
  if (!settings.CharMapper) {
    key = ordinalKey(node->Text());
    return;
  }
  settings.CharMapper->MapString(node->Text(), key);
  // Shortens the array in place; left() would make a new one and lose the room kept for the next
  // caption.
  if (const qsizetype nul = key.indexOf('\0'); nul >= 0)
    key.truncate(nul);
}

// The node's own sort key as bytes for an ordinal comparison; empty when it has none.
QByteArray sortKeyOf(const TTreeNode *node)
{
  const IDataNode *data = QuarnellTreeUtil::DataNodeOf(node);
  const QString key = data ? data->GetSortKey() : QString();
  return key.isEmpty() ? QByteArray() : ordinalKey(key);
}

// The one rule for the order of two siblings, in three steps: own sort keys if both nodes have
// one; record ids as numbers if locations are not ordered by name and the parent is in
// numberedParents; otherwise the captions. The callables let each caller decide how keys are kept,
// and a key is made only when its step is reached. Inside, sortKeyOf means the parameter, not the
// function above.
template <class TCaptionKey, class TSortKey>
int compareNodes(const TTreeNode *node1, const TTreeNode *node2, const TTreeSortSettings &settings,
                 const TCaptionKey &captionKeyOf, const TSortKey &sortKeyOf)
{
  const IDataNode *data1 = QuarnellTreeUtil::DataNodeOf(node1);
  const IDataNode *data2 = QuarnellTreeUtil::DataNodeOf(node2);
  const bool sortKey1 = data1 && !data1->GetSortKey().isEmpty();
  const bool sortKey2 = data2 && !data2->GetSortKey().isEmpty();
  // One sort key alone decides nothing: if only node1 has a key, the pair goes on to the steps
  // below.
  if (sortKey1 && sortKey2)
    return sign(sortKeyOf(node1).compare(sortKeyOf(node2)));
  // Only the first node's parent is looked up, as the nodes are taken to be siblings. By number,
  // ids 9 and 10 give -1; as text, 10 would come before 9. Two ids that are not numbers compare
  // equal.
  if (settings.LocationOrderBy != QStringLiteral("UPPER(NAME)") && data1 && data2 &&
      numberedParents().contains(data1->GetParentId()))
    // Record ids there are decimal; anything else counts as 0.
    return QuarnellTreeUtil::CompareIntegers(data1->GetId().toInt(), data2->GetId().toInt());
  return sign(captionKeyOf(node1).compare(captionKeyOf(node2)));
}

// The sibling order with every caption mapped, and every sort key made bytes, once: the mapper is
// slow next to a comparison.
class TKeyedComparison {
public:
  // Keeps a reference to the settings and not a copy, so they must outlive the object; the sorts
  // here make one object per call.
  explicit TKeyedComparison(const TTreeSortSettings &settings) : FSettings(settings) {}

  int operator()(const TTreeNode *node1, const TTreeNode *node2)
  {
    return compareNodes(
        node1, node2, FSettings,
        [this](const TTreeNode *node) -> const QByteArray & { return caption(node); },
        [this](const TTreeNode *node) -> const QByteArray & { return ownKey(node); });
  }

private:
  // Maps a caption at the first request and finds it by the node's address after that. Sorting
  // 1000 nodes takes about 10000 comparisons, which would mean some 20000 mappings instead of
  // 1000. Captions must not change while this object lives.
  const QByteArray &caption(const TTreeNode *node)
  {
    auto found = FCaptions.find(node);
    if (found == FCaptions.end())
      found = FCaptions.emplace(node, captionKey(node, FSettings)).first;
    // The comparison holds the references for two nodes at once. The second request may insert and
    // rehash the map, but an unordered_map keeps references to its elements valid when it does.
    return found->second;
  }
  const QByteArray &ownKey(const TTreeNode *node)
  {
    auto found = FSortKeys.find(node);
    if (found == FSortKeys.end())
      found = FSortKeys.emplace(node, sortKeyOf(node)).first;
    return found->second;
  }

  const TTreeSortSettings &FSettings;
  std::unordered_map<const TTreeNode *, QByteArray> FCaptions;
  std::unordered_map<const TTreeNode *, QByteArray> FSortKeys;
};

// The tree's root caption and key.
void rootOf(TModuleTree tree, QString &caption, QString &key)
{
  const TTreeStringsDataModule &strings = treeStrings();
  // In each case the key must be the one the module's level 1 rows name as Parent, or they would
  // find no root to hang on.
  switch (tree) {
  case TModuleTree::GlobalSettings:
    strings.GetSystem(caption);
    key = NodeKey::GlobalSettings;
    return;
  case TModuleTree::Opac:
    strings.GetOPAC(caption);
    key = NodeKey::Opac;
    return;
  case TModuleTree::Cataloging:
    strings.GetCataloging(caption);
    key = NodeKey::Cataloging;
    return;
  case TModuleTree::Circulation:
    strings.GetCirculation(caption);
    key = NodeKey::Circulation;
    return;
  case TModuleTree::Acquisitions:
    strings.GetAcquisitions(caption);
    key = NodeKey::Acquisitions;
    return;
  case TModuleTree::Asr:
    strings.GetASR(caption);
    key = NodeKey::Asr;
    return;
  }
}

// Goes through the public Build functions and not straight to the tables, so that the circulation
// tree also gets the controlled patron values BuildCirculationList adds.
IListPtr staticList(TModuleTree tree)
{
  switch (tree) {
  case TModuleTree::GlobalSettings:
    return QuarnellTreeUtil::BuildGlobalSettingsList();
  case TModuleTree::Opac:
    return QuarnellTreeUtil::BuildOpacList();
  case TModuleTree::Cataloging:
    return QuarnellTreeUtil::BuildCatalogingList();
  case TModuleTree::Circulation:
    return QuarnellTreeUtil::BuildCirculationList();
  case TModuleTree::Acquisitions:
    return QuarnellTreeUtil::BuildAcquisitionsList();
  case TModuleTree::Asr:
    return QuarnellTreeUtil::BuildAsrList();
  }
  return nullptr;
}

} // namespace

// Hangs one list item below the first node whose id equals the item's parent id. If there is none,
// the item is left out silently and the answer is still true. Each search starts at the top, so
// nodes from earlier items can serve as parents.
bool TAddNodeToTree::Execute(const IInterfacePtr &item)
{
  const IDataNodePtr node = InterfaceAs<IDataNode>(item);
  const QString parentId = node->GetParentId();
  for (TTreeNode *parent = FTreeView->GetFirstNode(); parent; parent = parent->GetNext()) {
    const IDataNode *data = QuarnellTreeUtil::DataNodeOf(parent);
    if (data && data->GetId() == parentId) {
      TTreeNode *child =
          FTreeView->AddChild(parent, node->GetCaption(), QuarnellTreeUtil::NewQuarnellDataNode(node));
      // The flag comes from the node's data and is set before any child item exists; children from
      // later items are added below it afterwards.
      child->SetHasChildren(node->GetHasChildren());
      child->SetImageIndex(node->GetImageIndex());
      child->SetSelectedIndex(node->GetImageIndex());
      // The new child is now part of the tree being walked, so leaving here also keeps the walk
      // from going on into it.
      break;
    }
  }
  return true;
}

namespace QuarnellTreeUtil {

IListPtr BuildGlobalSettingsList()
{
  return buildList(globalSettingsNodes);
}

IListPtr BuildOpacList()
{
  return buildList(opacNodes);
}

IListPtr BuildCatalogingList()
{
  return buildList(catalogingNodes);
}

IListPtr BuildCirculationList()
{
  IListPtr list = buildList(circulationNodes);
  // Must come second: the first row it adds hangs below CircSystemParameters, which has to be in
  // the list by then.
  AddControlledPatronValueNodes(list);
  return list;
}

IListPtr BuildAcquisitionsList()
{
  return buildList(acquisitionsNodes);
}

IListPtr BuildAsrList()
{
  return buildList(asrNodes);
}

// Appends to the caller's list and removes nothing from it; called twice on one list it would add
// the rows twice.
void AddControlledPatronValueNodes(const IListPtr &list)
{
  addNodes(list, controlledPatronValueNodes);
}

// Adds in list order and sorts nothing. The tree must already have a root whose id is the parent
// of the level 1 nodes, as BuildTree arranges.
void AddListToTree(TTreeView *treeView, const IListPtr &list)
{
  StdAlgorithms::ForEach(list->BeginIterator(), list->EndIterator(),
                         std::make_shared<TAddNodeToTree>(treeView));
}

// Compares and does not subtract, because a - b can overflow: -2147483648 minus 1 has no int
// value, while the comparison gives -1.
int CompareIntegers(int a, int b)
{
  return a < b ? -1 : (a > b ? 1 : 0);
}

// Compares one pair with nothing cached: when captions decide, both are mapped again at each call.
// The sorts below therefore use keys that are kept.
int CompareTreeNodes(TTreeNode *node1, TTreeNode *node2, const TTreeSortSettings &settings)
{
  return compareNodes(
      node1, node2, settings, [&settings](const TTreeNode *node) { return captionKey(node, settings); },
      sortKeyOf);
}

// Whether nodes 0 .. count - 1 are in the tree's order already (a loader made them so): sorting
// thousands takes long. The check holds the keys of two neighbours at a time, each made as the
// comparison first asks for it, in buffers used again from pair to pair.
template <class TChild> static bool inOrder(int count, TChild child, const TTreeSortSettings &settings)
{
  // The keys of one node and whether they are made yet. The flags are needed because an empty key
  // is a valid one, as for an empty caption, and so cannot mean not made.
  struct TNeighbour {
    const TTreeNode *Node = nullptr;
    QByteArray Caption, OwnKey;
    bool CaptionMade = false, OwnKeyMade = false;
  } neighbours[2];
  bool ordered = true;
  // With no node or just one the loop does not run and the answer is true. It ends at the first
  // pair out of order; the sort that follows then makes its own keys.
  for (int i = 1; ordered && i < count; ++i) {
    // The two slots swap roles by the parity of i. At i = 1 previous is slot 0 and current slot 1;
    // at i = 2 previous is slot 1, which still holds node 1 with its keys, and slot 0 is
    // overwritten with node 2. So no caption is mapped twice.
    TNeighbour &previous = neighbours[(i - 1) & 1];
    TNeighbour &current = neighbours[i & 1];
    if (i == 1) {
      previous.Node = child(0);
      previous.CaptionMade = previous.OwnKeyMade = false;
    }
    current.Node = child(i);
    // Marks the keys as stale but leaves the arrays, so the caption buffer's room serves the next
    // node.
    current.CaptionMade = current.OwnKeyMade = false;
    const auto of = [&](const TTreeNode *node) -> TNeighbour & {
      return node == previous.Node ? previous : current;
    };
    // Equal neighbours count as ordered, hence the test for at most 0: a stable sort would leave
    // them as they are too.
    ordered = compareNodes(
                  previous.Node, current.Node, settings,
                  [&](const TTreeNode *node) -> const QByteArray & {
                    TNeighbour &keys = of(node);
                    // A caption made for the last pair is taken as it is; one that pair did not
                    // need, because ids or sort keys decided, is made now.
                    if (!keys.CaptionMade)
                      captionKeyInto(node, settings, keys.Caption);
                    keys.CaptionMade = true;
                    return keys.Caption;
                  },
                  [&](const TTreeNode *node) -> const QByteArray & {
                    TNeighbour &keys = of(node);
                    if (!keys.OwnKeyMade)
                      keys.OwnKey = sortKeyOf(node);
                    keys.OwnKeyMade = true;
                    return keys.OwnKey;
                  }) <= 0;
  }
  return ordered;
}

// Sorts one level: the children of parent, or the top-level nodes when parent is null. Deeper
// levels are left to the caller, and a level already in order is not touched.
void SortChildren(TTreeView *treeView, TTreeNode *parent, const TTreeSortSettings &settings)
{
  const int count = parent ? parent->Count() : treeView->topLevelItemCount();
  const auto child = [&](int index) {
    return parent ? parent->Item(index) : static_cast<TTreeNode *>(treeView->topLevelItem(index));
  };
  if (inOrder(count, child, settings))
    return;
  // The lambda below refers to this object and does not contain it, so copies of the lambda made
  // during a sort would still share one set of cached keys.
  TKeyedComparison compare(settings);
  treeView->CustomSort(parent, [&](TTreeNode *node1, TTreeNode *node2) { return compare(node1, node2); });
}

// The same order for nodes held in a list, which need not be in a view. The list is rearranged in
// place; the nodes should be siblings, as the comparison looks at one parent only.
void SortNodes(QList<TTreeNode *> &nodes, const TTreeSortSettings &settings)
{
  if (inOrder(int(nodes.size()), [&nodes](int index) { return nodes[index]; }, settings))
    return;
  // The predicate below tests for less than 0 because stable_sort needs a strict order: with at
  // most 0, two equal nodes would each come before the other.
  TKeyedComparison compare(settings);
  // Stable, as the view's own sort.
  std::stable_sort(nodes.begin(), nodes.end(),
                   [&](TTreeNode *node1, TTreeNode *node2) { return compare(node1, node2) < 0; });
}

void SortTree(TTreeView *treeView, const TTreeSortSettings &settings)
{
  // The walk below sorts only the children of nodes, so the top level needs its own call, with
  // null as the parent.
  SortChildren(treeView, nullptr, settings);
  // A node's children are in their final order before the walk moves on from it, so sorting does
  // not disturb the walk. Fewer than two children need no sorting.
  for (TTreeNode *node = treeView->GetFirstNode(); node; node = node->GetNext())
    if (node->Count() > 1)
      SortChildren(treeView, node, settings);
}

// Fills the tree for one module and can be called again on a filled one, as for a language change.
// The root item is reused; everything below it is deleted, and the fixed nodes are made anew.
void BuildTree(TTreeView *treeView, TModuleTree tree, const TTreeSortSettings &settings)
{
  // isHidden tells whether the view itself was hidden, while isVisible is also false under a
  // parent not yet shown. Hiding spares a repaint for each added node, and a view hidden before
  // stays hidden.
  const bool wasHidden = treeView->isHidden();
  treeView->hide();
  TTreeNode *root = treeView->GetFirstNode();
  if (!root)
    root = treeView->AddChild(nullptr, QString());
  treeView->DeleteChildren(root);
  root->SetData({});

  QString caption, key;
  rootOf(tree, caption, key);
  root->SetText(caption);
  // The root's key is also its id and its parent id. The data must be set before the list is
  // added: the level 1 rows find the root by this id, and without it neither they nor the rows
  // below them would be added.
  root->SetData(NewQuarnellDataNode(
      TDataNodeFactory::CreateDataNode(key, key, key, 0, caption, true, noImage, QString())));

  AddListToTree(treeView, staticList(tree));
  // Waits until all nodes are in, since adding follows the table's order and not that of the
  // captions.
  SortTree(treeView, settings);
  if (!wasHidden)
    treeView->show();
}

} // namespace QuarnellTreeUtil
