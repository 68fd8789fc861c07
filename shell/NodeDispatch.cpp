/*
 * Builds lists of rows that tie the type key of a tree node to a dialog class, and answers lookups
 * in them. Small helpers each make a row or change part of one and hand it back, so that a table
 * entry reads as one nested expression, and a builder for each table puts its rows in order.
 * Rows() runs the builders once, on its first call; Match() and NamedByTables() search what it
 * keeps. The row that Match() finds may carry call specs, which ModeCall() fills with the ids and
 * key of the actual node. No dialog is opened here, and the rows stay constant once built.
 */
#include "shell/NodeDispatch.h"

#include "core/DialogContext.h"
#include "core/NodeKeys.h"

#include <map>

namespace NodeDispatch {

namespace {

using namespace NodeKey;

// The base of the other row helpers. What is not set here keeps the defaults of TDispatchRow: no
// edit mode, no mode calls, an ordinary dialog and nothing to do afterwards. With several keys,
// one row serves nodes of different types.
TDispatchRow show(const QStringList &keys, const QString &className, TNodes nodes = TNodes::Any)
{
  TDispatchRow row;
  row.Keys = keys;
  row.Nodes = nodes;
  row.ClassName = className;
  return row;
}

// Wraps the single key in a list, so that takes() has only one form of row to test.
TDispatchRow show(const QString &key, const QString &className, TNodes nodes = TNodes::Any)
{
  return show(QStringList{key}, className, nodes);
}

// Replaces both the mode calls and the after-action, even when the latter is left out: with()
// around after() would set the action back to Nothing. A row that needs both therefore passes the
// action as the third argument here.
TDispatchRow with(TDispatchRow row, std::vector<TModeCallSpec> calls, TAfter after = TAfter::Nothing)
{
  row.ModeCalls = std::move(calls);
  row.After = after;
  return row;
}

// Fills the optional EditMode. Rows that don't go through here leave it empty, which differs from
// holding a mode whose value is 0.
TDispatchRow inMode(TDispatchRow row, int editMode)
{
  row.EditMode = editMode;
  return row;
}

// Sets only the after-action and keeps any mode calls, so it suits rows whose dialog needs no call
// before it is shown.
TDispatchRow after(TDispatchRow row, TAfter what)
{
  row.After = what;
  return row;
}

TDispatchRow opening(const QString &key, const QString &className, TOpening how, TNodes nodes = TNodes::Any)
{
  TDispatchRow row = show(key, className, nodes);
  row.Opening = how;
  return row;
}

// The value is fixed when the table is built and is the same for every node the row takes.
TArgument constant(int value)
{
  return {TSource::Constant, value};
}

// The 0 is a filler: ModeCall() reads Value only for TSource::Constant.
TArgument from(TSource source)
{
  return {source, 0};
}

// Location Names and ISSN Centers are taken here only as record nodes; their static nodes find no
// row in this table. The same dialog classes return in globalAdd() with other mode numbers, so a
// change to a dialog's modes touches both builders.
std::vector<TDispatchRow> globalDispatch()
{
  // For a location node with id "12" this gives SetMode(2), then LoadLocation(12). The calls stay
  // in the order in which they are listed.
  const TDispatchRow library =
      with(show(GlobalLocationNames, "TSysLocNamesDlg", TNodes::Record),
           {{"SetMode", {constant(2)}}, {"LoadLocation", {from(TSource::NodeIdNumber)}}});
  // Same dialog and same calls as the row above, but with mode 3, since a sublocation has a type
  // key of its own.
  const TDispatchRow subLocation =
      with(show(SubLocationRecord, "TSysLocNamesDlg", TNodes::Record),
           {{"SetMode", {constant(3)}}, {"LoadLocation", {from(TSource::NodeIdNumber)}}});
  return {
      show(GlobalCurrencies, "TSysCurrencyDlg"),
      opening(GroupRecord, "TSysGroupsDlg", TOpening::GroupDialog),
      show(GlobalUserList, "TUserList"),
      show(GlobalLanguageCodes, "TLanguageCodes"),
      opening(UserRecord, "TSysUserGeneralDlg", TOpening::UserDialog),
      library,
      subLocation,
      show(GlobalStatusDisplays, "TSysStatusesDlg", TNodes::Record),
      show(GlobalLibraryMembers, "TLibraryMembersDlg"),
      show(GlobalInstitutions, "TInstitutionsDlg"),
      show(GlobalISSNCountries, "TISSNCountryCodes"),
      with(show(GlobalISSNCenters, "TISSNCenterCode", TNodes::Record), {{"Mode", {constant(1)}}},
           TAfter::RefreshIssnCenters),
      show(GlobalCategoryMergeRules, "TCategoryMergeRulesForm"),
      show(GlobalLDAPOptions, "TLDAPOptions"),
      show(GlobalLCCountryConfiguration, "TLCCountryCodesForm"),
      show(GlobalAuthorizedCharacters, "TAuthCharactersForm"),
      show(GlobalValidationArticles, "TISSNArticlesForm"),
      show(GlobalPasswordManagement, "TPasswordManagementForm"),
      show(GlobalSessionHistory, "TSessionHistoryForm"),
      show(GlobalOverrideUserLevelLocation, "TOverrideUserLevelLocationForm"),
      show(GlobalPostalCodes, "TPostalCodeForm"),
      show(GlobalLocationListSorting, "TLocationListSortForm"),
      show(GlobalPermissionsDefault, "TPermissionsDefaultForm"),
      show(GlobalEmail, "TEmailConfigurationForm"),
      show(GlobalCheckinLocationDefault, "TCheckinLocationDefaultForm"),
      show(GlobalPatronNCOAUpdates, "TPatronNCOAUpdates"),
      show(GlobalDeleteReasons, "TDeleteReasonsForm"),
      show(GlobalLoginLocationDefault, "TLoginLocationDefaultForm"),
      show(GlobalWynParticipantGroups, "TWynPatronGroupsForm"),
  };
}

// Location Names has two rows with the same key, told apart by the kind of node: Static gives mode
// 0, Record gives mode 1. As no node is both, their order does not matter; widening either to Any
// would make it matter.
std::vector<TDispatchRow> globalAdd()
{
  TDispatchRow mainLocation =
      with(show(GlobalLocationNames, "TSysLocNamesDlg", TNodes::Static), {{"SetMode", {constant(0)}}});
  // Set on the static row alone; adding below an existing location, the row after it, does not ask
  // for item classes.
  mainLocation.NeedsItemClasses = true;
  return {
      mainLocation,
      with(show(GlobalLocationNames, "TSysLocNamesDlg", TNodes::Record),
           {{"ParentId", {from(TSource::NodeIdNumber)}}, {"SetMode", {constant(1)}}}),
      show(GlobalStatusDisplays, "TSysStatusesDlg"),
      with(show(GlobalISSNCenters, "TISSNCenterCode"), {{"Mode", {constant(0)}}}, TAfter::RefreshIssnCenters),
  };
}

// Client views are taken only as record nodes, because the view editor works on the view of the
// node; the static node above them finds no row.
std::vector<TDispatchRow> opacDispatch()
{
  return {
      opening(OPACClientViews, "TMARCViewEditForm", TOpening::MarcViewEditor, TNodes::Record),
      show(OPACOPACBasicOptions, "TOPACBasicOptions"),
      show(OPACFormats, "TFormatFilters"),
      show(OPACNatureOfContents, "TOPACNatureOfContentsForm"),
  };
}

// Mostly plain rows without mode calls. The two Collection Code Groups keys share one dialog class
// and differ in edit mode: the group list opens it to add, a single group opens it to modify.
std::vector<TDispatchRow> catalogingDispatch()
{
  TDispatchRow keywordIndex = show(CatKeywordIndexingCatalog, "TKeywordIndexDlg");
  // No helper sets this flag, so the row is built as a local first and then copied into the list.
  keywordIndex.WaitCursor = true;
  return {
      keywordIndex,
      show(CatCallNumberIndexPriority, "TCallNumberPrioritiesDlg"),
      show(CatItemCallNumberFlag, "TCatItemCallNumberFlagDlg"),
      show(CatCallNumberIndexingType, "TCallNumberIndexingTypeDlg"),
      show(CatItemCallNumberIncrement, "TItemCallNumberDlg", TNodes::Record),
      show(CatHoldingsCallNumberIncrement, "THoldingsCallNumberDlg", TNodes::Record),
      show(CatAuthorityMessage, "TAuthorityMessageDlg"),
      show(CatNewHeadingMessage, "TNewHeadingMessageDlg"),
      show(CatHeadingReplacementFlag, "THeadingReplacementFlagDlg"),
      show(CatMARCHeadingConflictFlag, "TMARCHeadingConflictFlagDlg"),
      show(CatAdditionalAccessPoints, "TAdditionalAccessPointsDlg"),
      show(CatTagsToBeDeleted, "TCatTagsToBeDeletedDlg"),
      show(CatTagsIndexedForUDCSearch, "TTagsIndexedForUDCSearchDlg"),
      show(CatTagsIndexedForUserDefinedSearch, "TTagsIndexedForZSearchDlg"),
      show(CatCatalogingBasicOptions, "TCatBasicOptionsDlg"),
      show(CatRecordStates, "TCatRecordStatesDlg"),
      show(CatStopwords, "TCatStopwordsDlg"),
      show(CatSubjectHeadings, "TSubjectHeadingsDlg"),
      show(CatMultipleSubjectHeadings, "TMultipleSubjectHeadingsDlg"),
      show(CatPACCodes, "TCatPACCodesDlg"),
      show(CatRecordValidationRules, "TRecordValidationRulesDlg"),
      show(CatNonParamShelfLocations, "TNonParamShelfLocationsForm"),
      after(show(CatPatronCatalogingOptions, "TPatronEditorOptionsForm"),
            TAfter::RebuildControlledPatronValues),
      show(CatArabicStopwords, "TCatArabicStopwordsForm"),
      show(CatTagsToBeAdded, "TAddedTagsForm"),
      show(CatCollectionCodeDefinitions, "TCollectionCodeDefinitions"),
      show(CatReadingProgramNominators, "TRPNominatorForm"),
      inMode(show(CatCollectionCodeGroups, "TCollectionCodeGroupsForm"), EditModeAdd),
      inMode(show(CatCollectionCodeGroupRecord, "TCollectionCodeGroupsForm"), EditModeModify),
      show(CatItemBarcodeValidation, "TItemBarcodeValidationOptionsForm"),
      show(CatPublisherPrefixConfig, "TPublisherPrefixConfigForm"),
      show(CatPatronLanguageCodes, "TPatronLanguageCodesForm"),
  };
}

// Every row names the kind of node it takes, so a key listed under records never matches a static
// node, nor the other way round. A new row left at the default, Any, would drop that distinction.
std::vector<TDispatchRow> circulationDispatch()
{
  constexpr TNodes record = TNodes::Record;
  constexpr TNodes fixed = TNodes::Static;
  // The three schedule entries share one form, and the number passed to SetProcess is all that
  // tells it which process to show. The numbers belong to the form and do not follow the order of
  // the rows below.
  const auto scheduled = [](const QString &key, int process) {
    return with(show(key, "TScheduleCircBackupProcessesForm", TNodes::Static),
                {{"SetProcess", {constant(process)}}});
  };
  return {
      // Record nodes.
      with(show(CircPatronTypeRecord, "TCircPatronMatrixDlg", record), {{"Mode", {constant(1)}}},
           TAfter::ReloadParentPatronTypes),
      show(CircPatronTypeValuesRecord, "TInstitutionPatronTypeDlg", record),
      show(CircAlertsBlocksRecord, "TBlockAlertMatrixDlg", record),
      show(CircLocationPatronItemRecord, "TCircLocItemUsrMatrixDlg", record),
      show(CircLocationPatronRecord, "TCircLocUserMatrixDlg", record),
      show(CircLocationItemRecord, "TCircItemLocMtrxDlg", record),
      with(show(LibraryHoursCategoryRecord, "TCircLibHoursDlg", record),
           {{"SetCategoryId", {from(TSource::NodeIdNumber)}}}),
      with(show(CircLibraryDateCategory, "TLibraryDefinedDatesForm", record),
           {{"SetCategory", {from(TSource::ParentId), from(TSource::NodeIdNumber)}}},
           TAfter::ReloadParentLibraryDates),
      show(CircItemClassInstitution, "TCircItemClassDefDlg", record),
      inMode(show(CircRequestGroupRecord, "TCircRequestGroupsDlg", record), EditModeModify),
      inMode(show(CircItemClassGroupRecord, "TCircItemClassGroupsDlg", record), EditModeModify),
      with(show(ClosedDateCategoryRecord, "TClosedDatesForm", record),
           {{"SetCategoryId", {from(TSource::NodeIdOrMinusOne)}}}),
      with(show(CircCalendarRecord, "TCalendarForm", record),
           {{"SetCalendarId", {from(TSource::NodeIdOrMinusOne)}}}),
      // Static nodes.
      show(CircCheckoutLimits, "TCheckOutLimits", fixed),
      show(CircBlockCodeDefinitions, "TCircBlockCodesDlg", fixed),
      show(CircPatronDiagnosticMessages, "TPatronDiagnosticMessagesForm", fixed),
      show(CircReceiptSlipSetup, "TReceiptSlipSetupForm", fixed),
      show(CircLoansPagesSetup, "TLoanPageSetupForm", fixed),
      show(CircFineCodeDefinitions, "TCircFineCodesDlg", fixed),
      show(QStringList{CircDepartment, CircCollege, CircCourse, CircTutor, CircUniversityCardCategory,
                       CircTarvelinGroup, CircHealthCareStatus, CircAffiliations, CircInstitutions,
                       CircClasses, CircMajors, CircMinors, CircDegrees},
           "TPatronControlledValuesDlg", fixed),
      show(CircCirculationBasicOptions, "TCircBasicOptionsDlg", fixed),
      show(CircRequestLocationRouting, "TRequestLocationRoutingForm", fixed),
      show(CircPatronTypePriority, "TCircPatronTypePriorityForm", fixed),
      show(CircAccountAdjustmentNotes, "TAccountNotesForm", fixed),
      show(CircBilledPatronNote, "TBilledPatronNote", fixed),
      show(CircPatronDistricts, "TPatronDistrictForm", fixed),
      show(CircPatronBlockHistory, "TPatronBlockHistory", fixed),
      scheduled(CircScheduleBlockPat, 3),
      scheduled(CircScheduleBlackList, 1),
      scheduled(CircScheduleWhiteList, 2),
      show(CircPatronSystemBlocks, "TPatronSystemBlockScopeForm", fixed),
      show(CircNotificationOptions, "TNotificationOptionsForm", fixed),
      show(CircILLOptions, "TILLOptionsForm", fixed),
      show(CircAutoCheckins, "TAutoCheckinsForm", fixed),
      show(CircPatronDepositAccounts, "TPatronDepositAccountForm", fixed),
  };
}

// Rows with several keys let Add start from a container node or from an existing record below it,
// with the same dialog. The request group and item class group rows set no edit mode, unlike their
// record rows in circulationDispatch(). Where a category or calendar id is expected, the constant
// -1 stands for a new one.
std::vector<TDispatchRow> circulationAdd()
{
  return {
      show(QStringList{CircRequestGroupInstitution, CircRequestGroupRecord}, "TCircRequestGroupsDlg"),
      show(QStringList{CircItemClassGroupInstitution, CircItemClassGroupRecord}, "TCircItemClassGroupsDlg"),
      with(show(QStringList{CircPatronTypes, CircPatronTypeInstitution, CircPatronTypeRecord},
                "TCircPatronMatrixDlg"),
           {{"Mode", {constant(0)}}}, TAfter::ReloadPatronTypes),
      with(show(CircLibraryDateLibrary, "TLibraryDefinedDatesForm"),
           {{"SetCategory", {from(TSource::NodeId), constant(-1)}}}, TAfter::ReloadLibraryDates),
      with(show(CircLibraryCalendars, "TCalendarForm"), {{"SetCalendarId", {constant(-1)}}}),
      with(show(CircClosedDates, "TClosedDatesForm"), {{"SetCategoryId", {constant(-1)}}}),
      with(show(CircLibraryHours, "TCircLibHoursDlg"), {{"SetCategoryId", {constant(-1)}}}),
  };
}

// One Statuses row serves five keys. NodeKey passes on the key of the node itself, so a receipt
// node gives SetStatusKind(AcqReceipt), and a further status kind needs only its key in the list.
// The enriched type at the end is the one record row.
std::vector<TDispatchRow> acquisitionsDispatch()
{
  constexpr TNodes fixed = TNodes::Static;
  return {
      show(AcqConditionCodes, "TAcqsReasonCodesDlg", fixed),
      show(AcqDistributionGroups, "TAcqsDistributionGroupsDlg", fixed),
      show(AcqSubjectCodes, "TAcqsSubjectCodesDlg", fixed),
      show(AcqFiscalYear, "TAcqsFiscalYearDlg", fixed),
      show(AcqBasicOptions, "TAcqsBasicOptionsDlg", fixed),
      show(AcqInvoiceLineItemFees, "TAcqsInvoiceLineItemFeesDlg", fixed),
      show(AcqInvoiceHeaderFees, "TAcqsInvoiceHeaderFeesDlg", fixed),
      show(AcqAcquisitionsAddresses, "TAcqAddressFrm", fixed),
      show(AcqTaxes, "TAcqsTaxesDlg", fixed),
      show(AcqSAPCodes, "TAcqsSAPCodesDlg", fixed),
      show(AcqPaymentMethods, "TAcqsPaymentTypesDlg", fixed),
      show(AcqShippingMethods, "TAcqsShippingMethodsDlg", fixed),
      show(AcqInvoiceLineItemDisplay, "TAcqsInvoiceLineItemDisplayDlg", fixed),
      with(show(QStringList{AcqPurchaseOrder, AcqReceipt, AcqInvoice, AcqPayment, AcqCredit},
                "TAcqsStatusesDlg", fixed),
           {{"SetStatusKind", {from(TSource::NodeKey)}}}),
      show(AcqPurchaseRequest, "TPurchaseRequestStatusForm", fixed),
      show(AcqScheduleAutoClaim, "TScheduleAutoClaimForm", fixed),
      show(AcqPurchaseRequestCategories, "TPurchaseRequestsCategories", fixed),
      show(AcqEdifactNoteCodes, "TEdifactNoteCodes", fixed),
      show(AcqPurchaseRequestGroups, "TPurchaseRequestGroupsForm", fixed),
      show(AcqPurchaseOrderPrefixes, "TOrderPrefixesForm", fixed),
      show(AcqSourceOfSelection, "TSourceOfSelectionForm", fixed),
      show(AcqDistributionPriorities, "TAcqDistributionPrioritiesForm", fixed),
      show(AcqReaderSuggestionStatus, "TReaderSuggestionStatusForm", fixed),
      show(AcqBindingTypes, "TBindingTypeDefinitions", fixed),
      show(AcqBindingAttributes, "TBindingAttributeDefinitions", fixed),
      show(AcqBindingSizes, "TBindingSizeDefinitions", fixed),
      show(AcqBindingColors, "TBindingColorDefinitions", fixed),
      show(AcqBindingOptions, "TBindingOptionsForm", fixed),
      show(AcqPOAddressDefaults, "TPOAddressDefaultDefinitions", fixed),
      with(show(AcqEnrichedTypeRecord, "TEnrichedTypeForm", TNodes::Record),
           {{"LoadType", {from(TSource::NodeIdNumber)}}}, TAfter::ReloadEnrichedTypes),
  };
}

// Only the static Enriched Data Fields node is taken; Add on an existing type, which has another
// key, finds no row here.
std::vector<TDispatchRow> acquisitionsAdd()
{
  // A new type: the dialog is shown without a type loaded.
  return {
      after(show(AcqEnrichedDataFields, "TEnrichedTypeForm", TNodes::Static), TAfter::ReloadEnrichedTypes)};
}

// Each row is left at Any, so static and record nodes of a key open the same dialog, and no row
// passes the node's id through a mode call.
std::vector<TDispatchRow> asrDispatch()
{
  return {
      show(ASRPrinterConfiguration, "TPrinterSetupDlg"),
      show(AsrRouteReadingRoomRecord, "TASRRouteConfigForm"),
      show(AsrItemClassRecord, "TASRLocationPatronItemDlg"),
      show(ASRRequestSlipCodes, "TASRRequestSlipCodeForm"),
      show(AsrPatronTypeRecord, "TASRLocationPatronDlg"),
      show(ASRJourneyLegConfiguration, "TASRJourneyLegConfigForm"),
      show(AsrReadingRoomSeatsRecord, "TASRReadingRoomDlg"),
      show(ASRGlobalParameters, "TASRGlobalDlg"),
      show(ASRProcessingPatternConfiguration, "TASRProcessPatternConfigForm"),
      show(ASRCancelReasons, "TASRCancelReasonsDlg"),
      show(ASRCancelExpiredStackRequests, "TScheduleCancelExpiredStackRequestsForm"),
  };
}

// Decides whether a row applies: the key must be one of the row's keys and the kind of node must
// fit.
bool takes(const TDispatchRow &row, const QString &typeKey, bool record)
{
  if (!row.Keys.contains(typeKey))
    return false;
  // Any has to be tested first, because the comparison only tells Record from the rest. For a
  // Static row and a static node it reads false == false and accepts; an Any row with a record
  // node would read false == true and be refused.
  return row.Nodes == TNodes::Any || (row.Nodes == TNodes::Record) == record;
}

} // namespace

// The tables live until the program ends and are never changed, so references to them, and the row
// pointers that Match() returns, stay valid without being owned by the caller.
const std::vector<TDispatchRow> &Rows(TTable table)
{
  // Built on the first call, which C++ makes safe when several threads arrive together. A new
  // TTable value needs an entry here, and one in NamedByTables() as well.
  static const std::map<TTable, std::vector<TDispatchRow>> tables{
      {TTable::GlobalDispatch, globalDispatch()},
      {TTable::GlobalAdd, globalAdd()},
      {TTable::OpacDispatch, opacDispatch()},
      {TTable::CatalogingDispatch, catalogingDispatch()},
      {TTable::CirculationDispatch, circulationDispatch()},
      {TTable::CirculationAdd, circulationAdd()},
      {TTable::AcquisitionsDispatch, acquisitionsDispatch()},
      {TTable::AcquisitionsAdd, acquisitionsAdd()},
      {TTable::AsrDispatch, asrDispatch()},
  };
  // at() throws std::out_of_range for a table without an entry, instead of adding an empty one as
  // operator[] would; that operator does not work on a const map anyway.
  return tables.at(table);
}

const std::vector<TTable> &DispatchTables()
{
  static const std::vector<TTable> tables{TTable::GlobalDispatch,       TTable::OpacDispatch,
                                          TTable::CatalogingDispatch,   TTable::CirculationDispatch,
                                          TTable::AcquisitionsDispatch, TTable::AsrDispatch};
  return tables;
}

// Looks at keys only and ignores the kind of node. For the static Location Names node it returns
// true although Match() finds nothing in GlobalDispatch, so true does not promise a row for a
// particular node.
bool NamedByTables(const QString &typeKey)
{
  // Written out in full because DispatchTables() leaves out the three Add tables.
  for (TTable table : {TTable::GlobalDispatch, TTable::GlobalAdd, TTable::OpacDispatch,
                       TTable::CatalogingDispatch, TTable::CirculationDispatch, TTable::CirculationAdd,
                       TTable::AcquisitionsDispatch, TTable::AcquisitionsAdd, TTable::AsrDispatch})
    for (const TDispatchRow &row : Rows(table))
      if (row.Keys.contains(typeKey))
        return true;
  return false;
}

// Searches from the top and stops at the first row that fits, so a narrow row must stand above a
// wider one with the same key. The result points into the kept table and must not be deleted.
const TDispatchRow *Match(TTable table, const QString &typeKey, bool record)
{
  for (const TDispatchRow &row : Rows(table))
    if (takes(row, typeKey, record))
      return &row;
  return nullptr;
}

// Makes one call from its spec, with the arguments in the order of the spec. Numbers go in as int,
// ids and keys as text, so the choice of source also decides the type that the dialog's mode call
// receives.
TModeCall ModeCall(const TModeCallSpec &spec, const TNodeFacts &node)
{
  TModeCall call{spec.Name, {}};
  for (const TArgument &argument : spec.Arguments) {
    bool isNumber = false;
    // toInt() yields 0 and clears isNumber for text that is no number, is empty or does not fit an
    // int. Id "12" gives 12 from both numeric sources; "abc" gives 0 for NodeIdNumber and -1 for
    // NodeIdOrMinusOne.
    const int id = node.Id.toInt(&isNumber);
    // A source without a case would add nothing and move the later arguments one place forward, so
    // each new TSource value needs its own case here.
    switch (argument.Source) {
    case TSource::Constant:
      call.Arguments.append(argument.Value);
      break;
    case TSource::NodeIdNumber:
      call.Arguments.append(id);
      break;
    case TSource::NodeIdOrMinusOne:
      // The flag is tested rather than the number, so that a real id of 0 stays 0 and is not taken
      // for a missing one.
      call.Arguments.append(isNumber ? id : -1);
      break;
    case TSource::NodeId:
      call.Arguments.append(node.Id);
      break;
    case TSource::NodeKey:
      call.Arguments.append(node.TypeKey);
      break;
    case TSource::ParentId:
      call.Arguments.append(node.ParentId);
      break;
    }
  }
  return call;
}

} // namespace NodeDispatch
