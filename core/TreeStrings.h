// The captions of the main window's module trees: the six roots and every static node. Each is a
// message string whose stored caption is the English text; the getters answer it in the current
// interface language, so a rebuilt tree follows a language change.
#pragma once

#include "foundation/DataModule.h"

#include <QString>

// The forward declaration is enough here because the class holds only pointers to messages. A
// source file that creates a message or reaches into one needs the full type.
class TMessageString;

// Every caption: the component's name and its English text, in the module's component order.
#define QUARNELL_TREE_STRINGS(X)                                                                             \
  X(System, "SYSTEM")                                                                                        \
  X(OPAC, "OPAC")                                                                                            \
  X(Cataloging, "CATALOGING")                                                                                \
  X(Circulation, "CIRCULATION")                                                                              \
  X(Acquisitions, "ACQUISITIONS")                                                                            \
  X(ASR, "ASR")                                                                                              \
  X(GlobalCurrencies, "Currencies")                                                                          \
  X(GlobalUserList, "User List")                                                                             \
  X(GlobalUserProfiles, "User Profiles")                                                                     \
  X(GlobalLocationNames, "Location Names")                                                                   \
  X(GlobalStatusDisplays, "Status Displays")                                                                 \
  X(GlobalLibraryMembers, "Library Members")                                                                 \
  X(GlobalInstitutions, "Institutions")                                                                      \
  X(GlobalISSNConfiguration, "ISSN Configuration")                                                           \
  X(GlobalISSNCountries, "ISSN Countries")                                                                   \
  X(GlobalISSNCenters, "ISSN Centers")                                                                       \
  X(GlobalCategoryMergeRules, "Category Merge Rules")                                                        \
  X(GlobalLDAPOptions, "LDAP Options")                                                                       \
  X(GlobalLanguageCodes, "Language Codes")                                                                   \
  X(GlobalLCCountryConfiguration, "LC Country Configuration")                                                \
  X(GlobalAuthorizedCharacters, "Authorized Characters")                                                     \
  X(GlobalValidationArticles, "Validation Articles")                                                         \
  X(GlobalPasswordManagement, "Password Management")                                                         \
  X(GlobalSessionHistory, "Connection History")                                                              \
  X(GlobalOverrideUserLevelLocation, "Override User-Level Location")                                         \
  X(GlobalPostalCodes, "Postal Codes")                                                                       \
  X(GlobalLocationListSorting, "Location List Sorting")                                                      \
  X(GlobalPermissionsDefault, "Permissions Default")                                                         \
  X(GlobalEmail, "Email")                                                                                    \
  X(GlobalCheckinLocationDefault, "Check-in Location Default")                                               \
  X(GlobalPatronNCOAUpdates, "Patron NCOA Updates")                                                          \
  X(GlobalDeleteReasons, "Reason for Deletion")                                                              \
  X(GlobalLoginLocationDefault, "Log-in Location Default")                                                   \
  X(GlobalWynParticipantGroups, "Participant Groups")                                                        \
  X(OPACClientViews, "Client Views")                                                                         \
  X(OPACOPACBasicOptions, "OPAC Basic Options")                                                              \
  X(OPACClientKeywordSearchFilters, "Client Keyword Search Filters")                                         \
  X(OPACFormats, "Formats")                                                                                  \
  X(OPACNatureOfContents, "Nature of Contents")                                                              \
  X(CatKeywordIndexingCatalog, "Keyword Indexing Catalog")                                                   \
  X(CatCallNumberParameters, "Call Number Parameters")                                                       \
  X(CatCallNumberIndexPriority, "Call Number Index and Priority")                                            \
  X(CatItemCallNumberFlag, "Item Call Number Flag")                                                          \
  X(CatCallNumberIndexingType, "Call Number Indexing Type")                                                  \
  X(CatHoldingsCallNumberIncrement, "Holdings Call Number Increment")                                        \
  X(CatItemCallNumberIncrement, "Item Call Number Increment")                                                \
  X(CatAuthorityMessages, "Authority Messages")                                                              \
  X(CatAuthorityMessage, "Authority Message")                                                                \
  X(CatNewHeadingMessage, "New Heading Message")                                                             \
  X(CatHeadingReplacementFlag, "Heading Replacement Flag")                                                   \
  X(CatMARCHeadingConflictFlag, "MARC Heading Conflict Flag")                                                \
  X(CatAdditionalAccessPoints, "Additional Access Points")                                                   \
  X(CatTagsToBeDeleted, "Tags to be Deleted")                                                                \
  X(CatTagsIndexedForUDCSearch, "Tags Indexed for UDC Search")                                               \
  X(CatTagsIndexedForUserDefinedSearch, "Tags Indexed for User Defined Search")                              \
  X(CatCatalogingBasicOptions, "Cataloging Basic Options")                                                   \
  X(CatRecordStates, "Record States")                                                                        \
  X(CatRecordValidationRules, "Record Validation Rules")                                                     \
  X(CatStopwords, "Stopwords")                                                                               \
  X(CatSubjectHeadings, "Subject Headings")                                                                  \
  X(CatMultipleSubjectHeadings, "Multiple Subject Headings")                                                 \
  X(CatPACCodes, "Preservation and Conservation Codes (PAC)")                                                \
  X(CatNonParamShelfLocations, "Non-Parameterized Shelf Locations")                                          \
  X(CatPatronCatalogingOptions, "Patron Cataloging Options")                                                 \
  X(CatArabicStopwords, "Arabic Stopwords")                                                                  \
  X(CatTagsToBeAdded, "Tags to be Added")                                                                    \
  X(CatCollectionCodeDefinitions, "Collection Code Definitions")                                             \
  X(CatReadingProgramNominators, "Reading Program Nominators")                                               \
  X(CatCollectionCodeGroups, "Collection Code Groups")                                                       \
  X(CatItemBarcodeValidation, "Item Barcode Validation")                                                     \
  X(CatPublisherPrefixConfig, "Publisher Prefix Configuration")                                              \
  X(CatPatronLanguageCodes, "Patron Editor Language Codes")                                                  \
  X(CircSystemParameters, "System Parameters")                                                               \
  X(CircBlockCodeDefinitions, "Block Code Definitions")                                                      \
  X(CircFineCodeDefinitions, "Fine Code Definitions")                                                        \
  X(CircCheckoutLimits, "Check-out Limits")                                                                  \
  X(CircControlledPatronValues, "Controlled Patron Values")                                                  \
  X(CircDepartment, "Department")                                                                            \
  X(CircCollege, "College")                                                                                  \
  X(CircCourse, "Course")                                                                                    \
  X(CircTutor, "Tutor")                                                                                      \
  X(CircUniversityCardCategory, "University Card Category")                                                  \
  X(CircTarvelinGroup, "Tarvelin Group")                                                                     \
  X(CircHealthCareStatus, "Health Care Status")                                                              \
  X(CircPatronTypes, "Patron Types")                                                                         \
  X(CircLocationPatronItem, "Location + Patron + Item")                                                      \
  X(CircLocationPatron, "Location + Patron")                                                                 \
  X(CircLocationItem, "Location + Item")                                                                     \
  X(CircLocationSpecificParameters, "Location Specific Parameters")                                          \
  X(CircLibraryDefinedDates, "Library Defined Dates")                                                        \
  X(CircPatronDiagnosticMessages, "Patron Diagnostic Messages")                                              \
  X(CircReceiptSlipSetup, "Receipt/Slip Setup")                                                              \
  X(CircLoansPagesSetup, "Loans/Pages Setup")                                                                \
  X(CircPatronDistricts, "Patron Districts")                                                                 \
  X(CircPatronBlockHistory, "Patron Block History")                                                          \
  X(CircScheduledJobs, "Scheduled Jobs")                                                                     \
  X(CircScheduleBlockPat, "Schedule BlockPat")                                                               \
  X(CircScheduleBlackList, "Schedule BlackList")                                                             \
  X(CircScheduleWhiteList, "Schedule WhiteList")                                                             \
  X(CircNotificationOptions, "Notification Options")                                                         \
  X(CircInstitutionSpecificParameters, "Institution Specific Parameters")                                    \
  X(CircItemClassDefinitions, "Item Class Definitions")                                                      \
  X(CircItemClassGroups, "Item Class Groups")                                                                \
  X(CircAlertsBlocks, "Alerts & Blocks")                                                                     \
  X(CircPatronTypeValues, "Patron Type Values")                                                              \
  X(CircClosedDates, "Closed Dates")                                                                         \
  X(CircLibraryHours, "Library Hours")                                                                       \
  X(CircCirculationBasicOptions, "Circulation Basic Options")                                                \
  X(CircRequestLocationRouting, "Request Location Routing")                                                  \
  X(CircPatronTypePriority, "Patron Type Priority")                                                          \
  X(CircLibraryCalendars, "Library Calendars")                                                               \
  X(CircRequestGroups, "Request Groups")                                                                     \
  X(CircBilledPatronNote, "Billed Patron Note")                                                              \
  X(CircAccountAdjustmentNotes, "Account Adjustment Notes")                                                  \
  X(CircPatronSystemBlocks, "Patron System Blocks")                                                          \
  X(CircILLOptions, "ILL Options")                                                                           \
  X(CircAutoCheckins, "Automatic Check-ins")                                                                 \
  X(CircPatronDepositAccounts, "Patron Deposit Accounts")                                                    \
  X(CircScheduleCircBackupJob, "Schedule Circ Backup Job")                                                   \
  X(CircAffiliations, "Affiliation")                                                                         \
  X(CircInstitutions, "Institution Name")                                                                    \
  X(CircClasses, "Class")                                                                                    \
  X(CircMajors, "Major")                                                                                     \
  X(CircMinors, "Minor")                                                                                     \
  X(CircDegrees, "Degree")                                                                                   \
  X(AcqFiscalYear, "Fiscal Year")                                                                            \
  X(AcqEnrichedDataFields, "Enriched Data Fields")                                                           \
  X(AcqSubjectCodes, "Subject Codes")                                                                        \
  X(AcqDistributionGroups, "Distribution Groups")                                                            \
  X(AcqStatuses, "Statuses")                                                                                 \
  X(AcqInvoiceHeaderFees, "Invoice Header Fees")                                                             \
  X(AcqConditionCodes, "Condition Codes")                                                                    \
  X(AcqInvoiceLineItemFees, "Invoice Line Item Fees")                                                        \
  X(AcqPurchaseOrder, "Purchase Order")                                                                      \
  X(AcqReceipt, "Receipt")                                                                                   \
  X(AcqBasicOptions, "Basic Options")                                                                        \
  X(AcqShippingMethods, "Shipping Methods")                                                                  \
  X(AcqPaymentMethods, "Payment Methods")                                                                    \
  X(AcqSAPCodes, "SAP Codes")                                                                                \
  X(AcqTaxes, "Taxes")                                                                                       \
  X(AcqAcquisitionsAddresses, "Acquisitions Addresses")                                                      \
  X(AcqPurchaseRequest, "Purchase Request")                                                                  \
  X(AcqCredit, "Credit")                                                                                     \
  X(AcqPayment, "Payment")                                                                                   \
  X(AcqInvoice, "Invoice")                                                                                   \
  X(AcqInvoiceLineItemDisplay, "Invoice Line Item Display")                                                  \
  X(AcqScheduleAutoClaim, "Schedule Auto Claim")                                                             \
  X(AcqPurchaseRequestCategories, "Purchase Request Categories")                                             \
  X(AcqEdifactNoteCodes, "Edifact Note Codes")                                                               \
  X(AcqPurchaseRequestGroups, "Purchase Request Groups")                                                     \
  X(AcqPurchaseOrderPrefixes, "Purchase Order Prefixes")                                                     \
  X(AcqSourceOfSelection, "Source Of Selection")                                                             \
  X(AcqDistributionPriorities, "Distribution Priorities")                                                    \
  X(AcqReaderSuggestionStatus, "Reader Suggestion Status")                                                   \
  X(AcqBindingTypes, "Binding Types")                                                                        \
  X(AcqBindingAttributes, "Binding Attributes")                                                              \
  X(AcqBindingSizes, "Binding Sizes")                                                                        \
  X(AcqBindingColors, "Binding Colors")                                                                      \
  X(AcqBindingOptions, "Binding Options")                                                                    \
  X(AcqPOAddressDefaults, "Ship To Address")                                                                 \
  X(ASRGlobalParameters, "Global Parameters")                                                                \
  X(ASRLocationPatronItem, "Location + Patron + Item")                                                       \
  X(ASRPrinterConfiguration, "Printer Configuration")                                                        \
  X(ASRRouteConfiguration, "Route Configuration")                                                            \
  X(ASRLocationPatron, "Location + Patron")                                                                  \
  X(ASRJourneyLegConfiguration, "Journey Leg Configuration")                                                 \
  X(ASRReadingRoomSeats, "Reading Room Seats")                                                               \
  X(ASRRequestSlipCodes, "Request Slip Codes")                                                               \
  X(ASRProcessingPatternConfiguration, "Processing Pattern Configuration")                                   \
  X(ASRCancelReasons, "Cancel Reasons")                                                                      \
  X(ASRCancelExpiredStackRequests, "Cancel Expired Stack Requests")

// One entry in the list above yields three things: a public message pointer, its creation in the
// constructor and a getter, so a caption is added or removed in that list alone. The name must be
// a valid identifier that occurs once, as it becomes a member and part of a method name. Captions
// may repeat: CircLocationPatronItem and ASRLocationPatronItem both read "Location + Patron +
// Item". The caption must stay a string literal, because the constructor wraps it in
// QStringLiteral. Every list line but the last needs its trailing backslash, or the macro ends
// early.
class TTreeStringsDataModule : public TDataModule {
public:
  // Creates all the messages before it returns, so each getter has its message as soon as the
  // module exists. The owner goes straight to the base class and may be left null. The constructor
  // does not touch the global TreeStringsDataModule pointer: whoever creates the module has to
  // assign it, and code that reads the global before then finds null. Being explicit, it keeps a
  // bare QObject pointer from turning into a module by implicit conversion.
  explicit TTreeStringsDataModule(QObject *owner = nullptr);

// Turns an entry into a plain pointer member and ignores the caption, which only the constructor
// uses: X(CircMajors, "Major") becomes TMessageString *CircMajors. The member takes the bare name
// and the getter adds Get, so the two never collide. Renaming an entry renames the member, the
// getter and the name stored in the message together, so code that finds a message by its stored
// name has to follow the change.
#define QUARNELL_TREE_STRING_MEMBER(name, caption) TMessageString *name;
  // Declares the members in list order, and C++ initialises members in declaration order, so the
  // messages are created in that order too: System first, then OPAC, and
  // ASRCancelExpiredStackRequests last. The constructor's initialisers come from the same list and
  // therefore cannot drift from the declarations. An entry put in the middle moves the creation of
  // all later ones back by one. The six roots come first, followed by runs of names beginning with
  // Global, OPAC, Cat, Circ, Acq and ASR; a new entry fits best inside the run of its prefix.
  QUARNELL_TREE_STRINGS(QUARNELL_TREE_STRING_MEMBER)
#undef QUARNELL_TREE_STRING_MEMBER

  // Get<name>: the caption translated into the current interface language, else the English text.
#define QUARNELL_TREE_STRING_GETTER(name, caption) void Get##name(QString &text) const;
  QUARNELL_TREE_STRINGS(QUARNELL_TREE_STRING_GETTER)
#undef QUARNELL_TREE_STRING_GETTER

private:
  // The shared step behind all the getters: it passes this module and the message to the
  // translator and returns the answer by value. Nothing is cached, so a text fetched earlier keeps
  // its old language until the getter is called again. The message is not checked for null; the
  // getters pass members that the constructor has filled. Those members are public and can be
  // reassigned, and a getter then translates whatever message its member points to at that moment.
  QString translated(const TMessageString *message) const;
};

// The one captions module of the program, set when the program block creates it; null before.
extern TTreeStringsDataModule *TreeStringsDataModule;
