#include "shell/TreeBuilders.h"

#include "foundation/CharMapper.h"
#include "foundation/StdTypedList.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/TreeView.h"
#include "shell/core/ParameterFlags.h"
#include "shell/core/TreeStrings.h"

#include <QSet>
#include <optional>
#include <unordered_map>

namespace {

using T = TTreeStringsDataModule;
using TCaptionGetter = void (T::*)(QString &) const;

enum class TShown { Always, Wyn, NotWyn, Extended, NotExtended, ZembKiv, AltPatron, NotAltPatron };
enum class TChildren { No, Yes, EnrichedTypes };

struct TStaticNode {
  const char *Key;
  const char *Parent;
  int Level;
  // Null for the scheduled-jobs node, whose caption depends on the patron editor interface.
  TCaptionGetter Caption;
  TChildren Children;
  TShown Shown;
};

constexpr int noImage = -1;
const QString userProfilesKey = QStringLiteral("99999999122");
constexpr int userProfilesImage = 3;
const QString scheduledJobsKey = QStringLiteral("99999984028");

const TStaticNode globalSettingsNodes[] = {
    {"99999999101", "99999999100", 1, &T::GetGlobalCurrencies, TChildren::No, TShown::Always},
    {"99999999113", "99999999100", 1, &T::GetGlobalUserList, TChildren::No, TShown::Always},
    {"99999999122", "99999999100", 1, &T::GetGlobalUserProfiles, TChildren::Yes, TShown::Always},
    {"99999999104", "99999999100", 1, &T::GetGlobalLocationNames, TChildren::Yes, TShown::Always},
    {"99999999106", "99999999100", 1, &T::GetGlobalStatusDisplays, TChildren::Yes, TShown::Always},
    {"99999999107", "99999999100", 1, &T::GetGlobalLibraryMembers, TChildren::No, TShown::Always},
    {"99999999108", "99999999100", 1, &T::GetGlobalInstitutions, TChildren::No, TShown::Always},
    {"99999999109", "99999999100", 1, &T::GetGlobalISSNConfiguration, TChildren::No, TShown::Always},
    {"99999999110", "99999999109", 2, &T::GetGlobalISSNCountries, TChildren::No, TShown::Always},
    {"99999999111", "99999999109", 2, &T::GetGlobalISSNCenters, TChildren::Yes, TShown::Always},
    {"99999999117", "99999999109", 2, &T::GetGlobalCategoryMergeRules, TChildren::No, TShown::Always},
    {"99999999112", "99999999100", 1, &T::GetGlobalLDAPOptions, TChildren::No, TShown::Always},
    {"99999999114", "99999999100", 1, &T::GetGlobalLanguageCodes, TChildren::No, TShown::Always},
    {"99999999115", "99999999100", 1, &T::GetGlobalLCCountryConfiguration, TChildren::No, TShown::Always},
    {"99999999116", "99999999109", 2, &T::GetGlobalAuthorizedCharacters, TChildren::No, TShown::Always},
    {"99999999118", "99999999109", 2, &T::GetGlobalValidationArticles, TChildren::No, TShown::Always},
    {"99999999123", "99999999100", 1, &T::GetGlobalPasswordManagement, TChildren::No, TShown::Always},
    {"99999999119", "99999999100", 1, &T::GetGlobalSessionHistory, TChildren::No, TShown::Always},
    {"99999999124", "99999999100", 1, &T::GetGlobalOverrideUserLevelLocation, TChildren::No, TShown::Always},
    {"99999999125", "99999999100", 1, &T::GetGlobalPostalCodes, TChildren::No, TShown::Always},
    {"99999999126", "99999999100", 1, &T::GetGlobalLocationListSorting, TChildren::No, TShown::Always},
    {"99999999127", "99999999100", 1, &T::GetGlobalPermissionsDefault, TChildren::No, TShown::Always},
    {"99999999128", "99999999100", 1, &T::GetGlobalEmail, TChildren::No, TShown::Always},
    {"99999999129", "99999999100", 1, &T::GetGlobalCheckinLocationDefault, TChildren::No, TShown::Always},
    {"99999999130", "99999999100", 1, &T::GetGlobalPatronNCOAUpdates, TChildren::No, TShown::Always},
    {"99999999132", "99999999100", 1, &T::GetGlobalLoginLocationDefault, TChildren::No, TShown::Always},
    {"99999999133", "99999999100", 1, &T::GetGlobalWynParticipantGroups, TChildren::No, TShown::Wyn},
    {"99999999131", "99999999100", 1, &T::GetGlobalDeleteReasons, TChildren::No, TShown::Wyn},
};

const TStaticNode opacNodes[] = {
    {"99999999201", "99999999200", 1, &T::GetOPACClientViews, TChildren::Yes, TShown::Always},
    {"99999999205", "99999999200", 1, &T::GetOPACOPACBasicOptions, TChildren::No, TShown::Always},
    {"99999999206", "99999999200", 1, &T::GetOPACClientKeywordSearchFilters, TChildren::Yes, TShown::Always},
    {"99999999207", "99999999206", 2, &T::GetOPACFormats, TChildren::No, TShown::Always},
    {"99999999208", "99999999206", 2, &T::GetOPACNatureOfContents, TChildren::No, TShown::Always},
};

const TStaticNode catalogingNodes[] = {
    {"99999993010", "99999993000", 1, &T::GetCatKeywordIndexingCatalog, TChildren::No, TShown::Always},
    {"99999993020", "99999993000", 1, &T::GetCatCallNumberParameters, TChildren::Yes, TShown::Always},
    {"99999993021", "99999993020", 2, &T::GetCatCallNumberIndexPriority, TChildren::No, TShown::Always},
    {"99999993022", "99999993020", 2, &T::GetCatItemCallNumberFlag, TChildren::No, TShown::Always},
    {"99999993023", "99999993020", 2, &T::GetCatCallNumberIndexingType, TChildren::No, TShown::Always},
    {"99999993025", "99999993020", 2, &T::GetCatHoldingsCallNumberIncrement, TChildren::Yes, TShown::Always},
    {"99999993024", "99999993020", 2, &T::GetCatItemCallNumberIncrement, TChildren::Yes, TShown::Always},
    {"99999993030", "99999993000", 1, &T::GetCatAuthorityMessages, TChildren::Yes, TShown::Always},
    {"99999993031", "99999993030", 2, &T::GetCatAuthorityMessage, TChildren::No, TShown::Always},
    {"99999993032", "99999993030", 2, &T::GetCatNewHeadingMessage, TChildren::No, TShown::Always},
    {"99999993033", "99999993030", 2, &T::GetCatHeadingReplacementFlag, TChildren::No, TShown::Always},
    {"99999993034", "99999993030", 2, &T::GetCatMARCHeadingConflictFlag, TChildren::No, TShown::Always},
    {"99999993040", "99999993000", 1, &T::GetCatAdditionalAccessPoints, TChildren::No, TShown::Always},
    {"99999993060", "99999993000", 1, &T::GetCatTagsToBeDeleted, TChildren::No, TShown::Always},
    {"99999993070", "99999993000", 1, &T::GetCatTagsIndexedForUDCSearch, TChildren::No, TShown::Always},
    {"99999993080", "99999993000", 1, &T::GetCatTagsIndexedForUserDefinedSearch, TChildren::No,
     TShown::Always},
    {"99999993180", "99999993000", 1, &T::GetCatCatalogingBasicOptions, TChildren::No, TShown::Always},
    {"99999993130", "99999993000", 1, &T::GetCatRecordStates, TChildren::No, TShown::Always},
    {"99999993190", "99999993000", 1, &T::GetCatRecordValidationRules, TChildren::No, TShown::Always},
    {"99999993140", "99999993000", 1, &T::GetCatStopwords, TChildren::No, TShown::Always},
    {"99999993150", "99999993000", 1, &T::GetCatSubjectHeadings, TChildren::No, TShown::Always},
    {"99999993160", "99999993000", 1, &T::GetCatMultipleSubjectHeadings, TChildren::No, TShown::Always},
    {"99999993170", "99999993000", 1, &T::GetCatPACCodes, TChildren::No, TShown::Always},
    {"99999993191", "99999993000", 1, &T::GetCatNonParamShelfLocations, TChildren::No, TShown::Always},
    {"99999993192", "99999993000", 1, &T::GetCatPatronCatalogingOptions, TChildren::No, TShown::Always},
    {"99999993193", "99999993000", 1, &T::GetCatArabicStopwords, TChildren::No, TShown::Always},
    {"99999993194", "99999993000", 1, &T::GetCatTagsToBeAdded, TChildren::No, TShown::Always},
    {"99999993195", "99999993000", 1, &T::GetCatCollectionCodeDefinitions, TChildren::No, TShown::Always},
    {"99999993196", "99999993000", 1, &T::GetCatReadingProgramNominators, TChildren::No, TShown::Extended},
    {"99999993197", "99999993000", 1, &T::GetCatCollectionCodeGroups, TChildren::Yes, TShown::Always},
    {"99999993199", "99999993000", 1, &T::GetCatItemBarcodeValidation, TChildren::No, TShown::NotExtended},
    {"99999993200", "99999993000", 1, &T::GetCatPublisherPrefixConfig, TChildren::No, TShown::ZembKiv},
    {"99999993201", "99999993000", 1, &T::GetCatPatronLanguageCodes, TChildren::No, TShown::NotExtended},
};

const TStaticNode circulationNodes[] = {
    {"99999994101", "99999994000", 1, &T::GetCircSystemParameters, TChildren::Yes, TShown::Always},
    {"99999994105", "99999994101", 2, &T::GetCircBlockCodeDefinitions, TChildren::No, TShown::Always},
    {"99999994106", "99999994101", 2, &T::GetCircFineCodeDefinitions, TChildren::No, TShown::Always},
    {"99999994108", "99999994101", 2, &T::GetCircCheckoutLimits, TChildren::No, TShown::Always},
    {"99999994200", "99999994000", 1, &T::GetCircPatronTypes, TChildren::Yes, TShown::Always},
    {"99999994300", "99999994000", 1, &T::GetCircLocationPatronItem, TChildren::Yes, TShown::Always},
    {"99999994400", "99999994000", 1, &T::GetCircLocationPatron, TChildren::Yes, TShown::Always},
    {"99999994500", "99999994000", 1, &T::GetCircLocationItem, TChildren::Yes, TShown::Always},
    {"99999994701", "99999994000", 1, &T::GetCircLocationSpecificParameters, TChildren::Yes, TShown::Always},
    {"99999994704", "99999994701", 2, &T::GetCircLibraryDefinedDates, TChildren::Yes, TShown::Always},
    {"99999984019", "99999994101", 2, &T::GetCircPatronDiagnosticMessages, TChildren::No, TShown::Always},
    {"99999984020", "99999994101", 2, &T::GetCircReceiptSlipSetup, TChildren::No, TShown::Always},
    {"99999984021", "99999994101", 2, &T::GetCircLoansPagesSetup, TChildren::No, TShown::Always},
    {"99999984026", "99999994101", 2, &T::GetCircPatronDistricts, TChildren::No, TShown::Extended},
    {"99999984027", "99999994101", 2, &T::GetCircPatronBlockHistory, TChildren::No, TShown::Always},
    {"99999984028", "99999994000", 1, nullptr, TChildren::Yes, TShown::Always},
    {"99999984029", "99999984028", 2, &T::GetCircScheduleBlockPat, TChildren::No, TShown::Always},
    {"99999984030", "99999984028", 2, &T::GetCircScheduleBlackList, TChildren::No, TShown::Extended},
    {"99999984031", "99999984028", 2, &T::GetCircScheduleWhiteList, TChildren::No, TShown::Extended},
    {"99999984033", "99999994101", 2, &T::GetCircNotificationOptions, TChildren::No, TShown::Always},
    {"99999984036", "99999994101", 2, &T::GetCircPatronDepositAccounts, TChildren::No, TShown::Always},
    {"99999994800", "99999994101", 2, &T::GetCircInstitutionSpecificParameters, TChildren::Yes,
     TShown::Always},
    {"99999994104", "99999994800", 3, &T::GetCircItemClassDefinitions, TChildren::Yes, TShown::Always},
    {"99999994113", "99999994800", 3, &T::GetCircItemClassGroups, TChildren::Yes, TShown::Always},
    {"99999994600", "99999994800", 3, &T::GetCircAlertsBlocks, TChildren::Yes, TShown::Always},
    {"99999994900", "99999994800", 3, &T::GetCircPatronTypeValues, TChildren::Yes, TShown::Always},
    {"99999994702", "99999994800", 3, &T::GetCircClosedDates, TChildren::No, TShown::Always},
    {"99999994703", "99999994800", 3, &T::GetCircLibraryHours, TChildren::No, TShown::Always},
    {"99999984011", "99999994800", 3, &T::GetCircCirculationBasicOptions, TChildren::No, TShown::Always},
    {"99999994903", "99999994800", 3, &T::GetCircRequestLocationRouting, TChildren::No, TShown::Always},
    {"99999994902", "99999994800", 3, &T::GetCircPatronTypePriority, TChildren::No, TShown::Always},
    {"99999994706", "99999994800", 3, &T::GetCircLibraryCalendars, TChildren::No, TShown::Always},
    {"99999994022", "99999994800", 3, &T::GetCircRequestGroups, TChildren::Yes, TShown::Always},
    {"99999984025", "99999994101", 2, &T::GetCircBilledPatronNote, TChildren::No, TShown::Always},
    {"99999984024", "99999994101", 2, &T::GetCircAccountAdjustmentNotes, TChildren::No, TShown::Always},
    {"99999984032", "99999994101", 2, &T::GetCircPatronSystemBlocks, TChildren::No, TShown::Always},
    {"99999984034", "99999994800", 3, &T::GetCircILLOptions, TChildren::No, TShown::Always},
    {"99999984035", "99999994800", 3, &T::GetCircAutoCheckins, TChildren::No, TShown::Always},
};

const TStaticNode acquisitionsNodes[] = {
    {"99999995001", "99999995000", 1, &T::GetAcqConditionCodes, TChildren::No, TShown::Always},
    {"99999995006", "99999995000", 1, &T::GetAcqEnrichedDataFields, TChildren::EnrichedTypes, TShown::Always},
    {"99999995002", "99999995000", 1, &T::GetAcqDistributionGroups, TChildren::No, TShown::Always},
    {"99999995003", "99999995000", 1, &T::GetAcqSubjectCodes, TChildren::No, TShown::Always},
    {"99999995004", "99999995000", 1, &T::GetAcqFiscalYear, TChildren::No, TShown::Always},
    {"99999995008", "99999995000", 1, &T::GetAcqInvoiceLineItemFees, TChildren::No, TShown::Always},
    {"99999995009", "99999995000", 1, &T::GetAcqInvoiceHeaderFees, TChildren::No, TShown::Always},
    {"99999995011", "99999995000", 1, &T::GetAcqStatuses, TChildren::Yes, TShown::Always},
    {"99999995111", "99999995011", 2, &T::GetAcqPurchaseOrder, TChildren::No, TShown::Always},
    {"99999995211", "99999995011", 2, &T::GetAcqReceipt, TChildren::No, TShown::Always},
    {"99999995311", "99999995011", 2, &T::GetAcqInvoice, TChildren::No, TShown::Always},
    {"99999995411", "99999995011", 2, &T::GetAcqPayment, TChildren::No, TShown::Always},
    {"99999995511", "99999995011", 2, &T::GetAcqCredit, TChildren::No, TShown::Always},
    {"99999995611", "99999995011", 2, &T::GetAcqPurchaseRequest, TChildren::No, TShown::Always},
    {"99999995012", "99999995000", 1, &T::GetAcqAcquisitionsAddresses, TChildren::No, TShown::Always},
    {"99999995013", "99999995000", 1, &T::GetAcqTaxes, TChildren::No, TShown::Always},
    {"99999995014", "99999995000", 1, &T::GetAcqSAPCodes, TChildren::No, TShown::Always},
    {"99999995015", "99999995000", 1, &T::GetAcqPaymentMethods, TChildren::No, TShown::Always},
    {"99999995016", "99999995000", 1, &T::GetAcqShippingMethods, TChildren::No, TShown::Always},
    {"99999995005", "99999995000", 1, &T::GetAcqBasicOptions, TChildren::No, TShown::Always},
    {"99999995018", "99999995000", 1, &T::GetAcqInvoiceLineItemDisplay, TChildren::No, TShown::Always},
    {"99999995021", "99999995000", 1, &T::GetAcqScheduleAutoClaim, TChildren::No, TShown::Always},
    {"99999995019", "99999995000", 1, &T::GetAcqPurchaseRequestCategories, TChildren::No, TShown::Always},
    {"99999995022", "99999995000", 1, &T::GetAcqEdifactNoteCodes, TChildren::No, TShown::Always},
    {"99999995023", "99999995000", 1, &T::GetAcqPurchaseRequestGroups, TChildren::No, TShown::Always},
    {"99999995024", "99999995000", 1, &T::GetAcqPurchaseOrderPrefixes, TChildren::No, TShown::Always},
    {"99999995025", "99999995000", 1, &T::GetAcqSourceOfSelection, TChildren::No, TShown::Always},
    {"99999995026", "99999995000", 1, &T::GetAcqDistributionPriorities, TChildren::No, TShown::Wyn},
    {"99999995027", "99999995000", 1, &T::GetAcqBindingTypes, TChildren::No, TShown::Wyn},
    {"99999995028", "99999995000", 1, &T::GetAcqBindingAttributes, TChildren::No, TShown::Wyn},
    {"99999995029", "99999995000", 1, &T::GetAcqBindingSizes, TChildren::No, TShown::Wyn},
    {"99999995030", "99999995000", 1, &T::GetAcqBindingColors, TChildren::No, TShown::Wyn},
    {"99999995031", "99999995000", 1, &T::GetAcqBindingOptions, TChildren::No, TShown::Wyn},
    {"99999995032", "99999995000", 1, &T::GetAcqPOAddressDefaults, TChildren::No, TShown::NotWyn},
    {"99999995020", "99999995000", 1, &T::GetAcqReaderSuggestionStatus, TChildren::No, TShown::Always},
};

const TStaticNode asrNodes[] = {
    {"99999996020", "99999996000", 1, &T::GetASRGlobalParameters, TChildren::No, TShown::Always},
    {"99999996001", "99999996000", 1, &T::GetASRLocationPatronItem, TChildren::Yes, TShown::Always},
    {"99999996003", "99999996000", 1, &T::GetASRPrinterConfiguration, TChildren::No, TShown::Always},
    {"99999996004", "99999996000", 1, &T::GetASRRouteConfiguration, TChildren::Yes, TShown::Always},
    {"99999996010", "99999996000", 1, &T::GetASRLocationPatron, TChildren::Yes, TShown::Always},
    {"99999996018", "99999996000", 1, &T::GetASRJourneyLegConfiguration, TChildren::No, TShown::Always},
    {"99999996015", "99999996000", 1, &T::GetASRReadingRoomSeats, TChildren::Yes, TShown::Always},
    {"99999996021", "99999996000", 1, &T::GetASRRequestSlipCodes, TChildren::No, TShown::Always},
    {"99999996019", "99999996000", 1, &T::GetASRProcessingPatternConfiguration, TChildren::No,
     TShown::Always},
    {"99999996022", "99999996000", 1, &T::GetASRCancelReasons, TChildren::No, TShown::Always},
    {"99999996023", "99999996000", 1, &T::GetASRCancelExpiredStackRequests, TChildren::No, TShown::Always},
};

const TStaticNode controlledPatronValueNodes[] = {
    {"99999994107", "99999994101", 2, &T::GetCircControlledPatronValues, TChildren::No, TShown::Always},
    {"99999984012", "99999994107", 3, &T::GetCircDepartment, TChildren::No, TShown::Always},
    {"99999984013", "99999994107", 3, &T::GetCircCollege, TChildren::No, TShown::Always},
    {"99999984014", "99999994107", 3, &T::GetCircCourse, TChildren::No, TShown::Always},
    {"99999984015", "99999994107", 3, &T::GetCircTutor, TChildren::No, TShown::Always},
    {"99999984037", "99999994107", 3, &T::GetCircAffiliations, TChildren::No, TShown::AltPatron},
    {"99999984038", "99999994107", 3, &T::GetCircInstitutions, TChildren::No, TShown::AltPatron},
    {"99999984039", "99999994107", 3, &T::GetCircClasses, TChildren::No, TShown::AltPatron},
    {"99999984040", "99999994107", 3, &T::GetCircMajors, TChildren::No, TShown::AltPatron},
    {"99999984041", "99999994107", 3, &T::GetCircMinors, TChildren::No, TShown::AltPatron},
    {"99999984042", "99999994107", 3, &T::GetCircDegrees, TChildren::No, TShown::AltPatron},
    {"99999984016", "99999994107", 3, &T::GetCircUniversityCardCategory, TChildren::No, TShown::NotAltPatron},
    {"99999984017", "99999994107", 3, &T::GetCircTarvelinGroup, TChildren::No, TShown::NotAltPatron},
    {"99999984018", "99999994107", 3, &T::GetCircHealthCareStatus, TChildren::No, TShown::NotAltPatron},
};

// The conditions of one list, each read from the database once, when first needed.
class TConditions {
public:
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
  static bool read(std::optional<bool> &value, bool (*reader)())
  {
    if (!value)
      value = reader();
    return *value;
  }

  std::optional<bool> FWyn, FExtended, FZembKiv, FAltPatron;
};

const TTreeStringsDataModule &treeStrings()
{
  if (!TreeStringsDataModule)
    throw Exception(QStringLiteral("The tree captions module does not exist"));
  return *TreeStringsDataModule;
}

template <size_t N> void addNodes(const IListPtr &list, const TStaticNode (&table)[N])
{
  const TTreeStringsDataModule &strings = treeStrings();
  TConditions conditions;
  for (const TStaticNode &node : table) {
    if (!conditions.Holds(node.Shown))
      continue;
    QString caption;
    TCaptionGetter getter = node.Caption;
    if (!getter)
      getter = conditions.Extended() ? &T::GetCircScheduledJobs : &T::GetCircScheduleCircBackupJob;
    (strings.*getter)(caption);
    bool hasChildren = node.Children == TChildren::Yes;
    if (node.Children == TChildren::EnrichedTypes)
      hasChildren = TPOEnrichedTypeChecker::TypesExist();
    const QString key = QString::fromLatin1(node.Key);
    list->Add(TDataNodeFactory::CreateDataNode(
        key, key, QString::fromLatin1(node.Parent), node.Level, caption, hasChildren,
        key == userProfilesKey ? userProfilesImage : noImage, QString()));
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
  static const QSet<QString> keys{
      QStringLiteral("99999999104"), QStringLiteral("99999996010"), QStringLiteral("99999994300"),
      QStringLiteral("99999994400"), QStringLiteral("99999994500"), QStringLiteral("99999994704"),
      QStringLiteral("99999994703"), QStringLiteral("99999993024"), QStringLiteral("99999993025"),
      QStringLiteral("99999996025"), QStringLiteral("99999996027")};
  return keys;
}

// The text up to its first NUL character, as bytes for an ordinal comparison.
QByteArray ordinalKey(const QString &text)
{
  const qsizetype nul = text.indexOf(QChar(0));
  return (nul < 0 ? text : text.left(nul)).toUtf8();
}

QByteArray untilNul(const QByteArray &bytes)
{
  const qsizetype nul = bytes.indexOf('\0');
  return nul < 0 ? bytes : bytes.left(nul);
}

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

template <class TCaptionKey>
int compareNodes(const TTreeNode *node1, const TTreeNode *node2, const TTreeSortSettings &settings,
                 const TCaptionKey &captionKeyOf)
{
  const IDataNode *data1 = QuarnellTreeUtil::DataNodeOf(node1);
  const IDataNode *data2 = QuarnellTreeUtil::DataNodeOf(node2);
  const QString sortKey1 = data1 ? data1->GetSortKey() : QString();
  const QString sortKey2 = data2 ? data2->GetSortKey() : QString();
  if (!sortKey1.isEmpty() && !sortKey2.isEmpty())
    return sign(ordinalKey(sortKey1).compare(ordinalKey(sortKey2)));
  if (settings.LocationOrderBy != QStringLiteral("UPPER(NAME)") && data1 && data2 &&
      numberedParents().contains(data1->GetParentId()))
    // Record ids there are decimal; anything else counts as 0.
    return QuarnellTreeUtil::CompareIntegers(data1->GetId().toInt(), data2->GetId().toInt());
  return sign(captionKeyOf(node1).compare(captionKeyOf(node2)));
}

// The tree's root caption and key.
void rootOf(TModuleTree tree, QString &caption, QString &key)
{
  const TTreeStringsDataModule &strings = treeStrings();
  switch (tree) {
  case TModuleTree::GlobalSettings:
    strings.GetSystem(caption);
    key = TreeKeys::GlobalSettingsRoot;
    return;
  case TModuleTree::Opac:
    strings.GetOPAC(caption);
    key = TreeKeys::OpacRoot;
    return;
  case TModuleTree::Cataloging:
    strings.GetCataloging(caption);
    key = TreeKeys::CatalogingRoot;
    return;
  case TModuleTree::Circulation:
    strings.GetCirculation(caption);
    key = TreeKeys::CirculationRoot;
    return;
  case TModuleTree::Acquisitions:
    strings.GetAcquisitions(caption);
    key = TreeKeys::AcquisitionsRoot;
    return;
  case TModuleTree::Asr:
    strings.GetASR(caption);
    key = TreeKeys::AsrRoot;
    return;
  }
}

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

bool TAddNodeToTree::Execute(const IInterfacePtr &item)
{
  const IDataNodePtr node = InterfaceAs<IDataNode>(item);
  const QString parentId = node->GetParentId();
  for (TTreeNode *parent = FTreeView->GetFirstNode(); parent; parent = parent->GetNext()) {
    const IDataNode *data = QuarnellTreeUtil::DataNodeOf(parent);
    if (data && data->GetId() == parentId) {
      TTreeNode *child =
          FTreeView->AddChild(parent, node->GetCaption(), QuarnellTreeUtil::NewQuarnellDataNode(node));
      child->SetHasChildren(node->GetHasChildren());
      child->SetImageIndex(node->GetImageIndex());
      child->SetSelectedIndex(node->GetImageIndex());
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

void AddControlledPatronValueNodes(const IListPtr &list)
{
  addNodes(list, controlledPatronValueNodes);
}

void AddListToTree(TTreeView *treeView, const IListPtr &list)
{
  StdAlgorithms::ForEach(list->BeginIterator(), list->EndIterator(),
                         std::make_shared<TAddNodeToTree>(treeView));
}

int CompareIntegers(int a, int b)
{
  return a < b ? -1 : (a > b ? 1 : 0);
}

int CompareTreeNodes(TTreeNode *node1, TTreeNode *node2, const TTreeSortSettings &settings)
{
  return compareNodes(node1, node2, settings,
                      [&settings](const TTreeNode *node) { return captionKey(node, settings); });
}

void SortChildren(TTreeView *treeView, TTreeNode *parent, const TTreeSortSettings &settings)
{
  // The mapper is slow next to a comparison: every caption is mapped once per sort.
  std::unordered_map<const TTreeNode *, QByteArray> keys;
  const auto key = [&](const TTreeNode *node) -> const QByteArray & {
    auto found = keys.find(node);
    if (found == keys.end())
      found = keys.emplace(node, captionKey(node, settings)).first;
    return found->second;
  };
  treeView->CustomSort(
      parent, [&](TTreeNode *node1, TTreeNode *node2) { return compareNodes(node1, node2, settings, key); });
}

void SortTree(TTreeView *treeView, const TTreeSortSettings &settings)
{
  SortChildren(treeView, nullptr, settings);
  for (TTreeNode *node = treeView->GetFirstNode(); node; node = node->GetNext())
    if (node->Count() > 1)
      SortChildren(treeView, node, settings);
}

void BuildTree(TTreeView *treeView, TModuleTree tree, const TTreeSortSettings &settings)
{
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
  root->SetData(NewQuarnellDataNode(
      TDataNodeFactory::CreateDataNode(key, key, key, 0, caption, true, noImage, QString())));

  AddListToTree(treeView, staticList(tree));
  SortTree(treeView, settings);
  if (!wasHidden)
    treeView->show();
}

} // namespace QuarnellTreeUtil
