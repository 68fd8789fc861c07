/*
 * Copies a family of related settings from a source database to a target one, either as an ordered
 * list of table and parameter steps or by handing the work to the subsystem that owns the
 * settings. Copy is the fixed frame: it opens one source and one target query, runs the virtual
 * CopySteps and closes both queries again, also on failure. The concrete families add nothing but
 * constructor arguments: a report name, and a step list with a progress range or a function
 * pointer. Within a step list the order matters, since a table's prune relies on what its upsert
 * recorded in the same object.
 */
#include "copyparams/CPFamilyCopiers.h"

#include "acquisitions/BindingOptions.h"
#include "asr/ASRGlobal.h"
#include "cataloging/CatBasicOptions.h"
#include "circulation/CircBasicOptions.h"
#include "core/SystemParameterCopiers.h"
#include "global/NotificationOptions.h"
#include "opac/OPACOptions.h"
#include "patrons/PatronEditorOptions.h"
#include "platform/oracle/Query.h"
#include "users/PasswordManagement.h"

// The base gets an empty table name because a family has no single table: the names come with the
// steps, and the base Copy that would read TableName is overridden.
TCPFamilyCopier::TCPFamilyCopier(TCPCopyContext &form, const QString &name, int range)
    : TCPGenericParam(form, name, QString()), FRange(range)
{}

void TCPFamilyCopier::Copy(TOracleSession &sourceSession, TOracleSession &targetSession)
{
  Form.LogParameterHeading(Name);
  Form.SetMaxSteps(FRange);
  // The institution callback below reads the sessions of both queries, so they must be open before
  // any step can call it.
  openQueries(sourceSession, targetSession);
  // The system parameters the family's subsystems copy name the target's institution of the
  // source's, and none the target lacks.
  const TCopiedInstitutionScope institutions(
      [this](const QString &tableName, const TOracleQuery &sourceRow, QVariant &institution) {
        // A null institution stays null and is accepted. Any other is mapped to the target's id;
        // if the target does not hold it, the row is logged as not copied and the answer is false.
        return targetInstitution(sourceRow, tableName, institution);
      });
  try {
    // Counted before any work, so a family makes one progress step more than it has copy steps.
    Form.StepIt();
    CopySteps();
  } catch (...) {
    // Database errors on writing or deleting a single row are logged inside the generic operations
    // and do not arrive here. What does arrive ends the whole family, for example the exception
    // for a table without a primary key.
    closeQueries();
    throw;
  }
  closeQueries();
}

// The range goes to SetMaxSteps only; it does not limit how many steps run. The list is run
// exactly in the order given.
TCPTableFamily::TCPTableFamily(TCPCopyContext &form, const QString &name, int range, std::vector<TStep> steps)
    : TCPFamilyCopier(form, name, range), FSteps(std::move(steps))
{}

// One pair of queries serves every step. The generic operations clear the queries before giving
// them new text, so no variables carry over from the step before.
void TCPTableFamily::CopySteps()
{
  for (const TStep &step : FSteps) {
    switch (step.Kind) {
    case TStep::Upsert:
      // The result, whether the target table was empty, is not used here: unlike the generic Copy,
      // a later prune step then still runs and compares the keys.
      UpsertTable(step.TableName, *SourceQuery, *TargetQuery);
      break;
    case TStep::Prune:
      // When another unique key refuses a source row, the upsert can note the target's own row of
      // the same values in this object, and the prune spares it. Pruning first would find no such
      // note and could delete that row.
      PruneTable(step.TableName, *SourceQuery, *TargetQuery);
      break;
    case TStep::ToggleRows:
      // Writes one row for each source row of the parameter, global or of an institution, and
      // deletes nothing: a parameter without source rows leaves the target's as they are.
      CopyToggleRows(step.ParameterId, *SourceQuery, *TargetQuery);
      break;
    case TStep::Toggle:
      TSystemToggleCopier::Copy(step.ParameterId, *SourceQuery, *TargetQuery);
      break;
    case TStep::String:
      TSystemStringCopier::Copy(step.ParameterId, *SourceQuery, *TargetQuery);
      break;
    case TStep::Numeric:
      TSystemNumericCopier::Copy(step.ParameterId, *SourceQuery, *TargetQuery);
      break;
    }
    Form.StepIt();
  }
}

// The range is 2 because Copy counts one step before the work and CopySteps one after it, however
// many parameters the function copies.
TCPDelegatingFamily::TCPDelegatingFamily(TCPCopyContext &form, const QString &name,
                                         TCopyParameters copyParameters)
    : TCPFamilyCopier(form, name, 2), FCopyParameters(copyParameters)
{}

void TCPDelegatingFamily::CopySteps()
{
  FCopyParameters(*SourceQuery, *TargetQuery);
  Form.StepIt();
}

namespace {

using TStep = TCPTableFamily::TStep;
using TSteps = std::vector<TStep>;

// The steps of a family, in order.
TStep upsert(const char *table)
{
  // ParameterId is left out and so takes its default of 0, which table steps do not read.
  return {TStep::Upsert, QString::fromLatin1(table)};
}

TStep prune(const char *table)
{
  return {TStep::Prune, QString::fromLatin1(table)};
}

// Uses this object's own CopyToggleRows, which maps the user and logs a refused row, whereas
// toggle goes through TSystemToggleCopier.
TStep toggleRows(int parameterId)
{
  // The fields are filled by position, so the empty name holds the place of TableName.
  return {TStep::ToggleRows, QString(), parameterId};
}

// Through the neighbour copiers of single system parameters.
TStep toggle(int parameterId)
{
  return {TStep::Toggle, QString(), parameterId};
}

TStep string(int parameterId)
{
  return {TStep::String, QString(), parameterId};
}

TStep numeric(int parameterId)
{
  return {TStep::Numeric, QString(), parameterId};
}

TSteps toggles(std::initializer_list<int> parameterIds)
{
  TSteps steps;
  for (int id : parameterIds)
    steps.push_back(toggle(id));
  return steps;
}

// The left list is taken by value and extended, so chained lists keep their written order:
// toggles({163, 164}) + TSteps{string(18), numeric(13)} runs 163, 164, 18, 13.
TSteps operator+(TSteps first, const TSteps &second)
{
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

} // namespace

// allow_location_item_setting is upserted but not pruned, so rows that only the target has stay
// there.
TCPLocationNames::TCPLocationNames(TCPCopyContext &form)
    : TCPTableFamily(form, QStringLiteral("Library Names"), 5,
                     {upsert("Location"), upsert("Location_Values"), upsert("allow_location_item_setting"),
                      prune("Location"), prune("Location_Values")})
{}

TCPCheckOutLimits::TCPCheckOutLimits(TCPCopyContext &form)
    : TCPTableFamily(form, QStringLiteral("Check Out Limits"), 10,
                     {toggleRows(114), toggleRows(115), toggleRows(116), toggleRows(117), toggleRows(118),
                      upsert("Patron_Limit"), upsert("Location_Patron_Limit"), upsert("Patron_Item_Limit"),
                      upsert("Location_Patron_Item_Limit"), upsert("PATRON_ITEM_CLASS_GROUP_LIMIT"),
                      prune("Patron_Limit"), prune("Location_Patron_Limit"), prune("Patron_Item_Limit"),
                      prune("Location_Patron_Item_Limit"), prune("PATRON_ITEM_CLASS_GROUP_LIMIT")})
{}

// The links are pruned before the groups, so that a link the source lacks is gone before it could
// block the delete of its group.
TCPRequestGroups::TCPRequestGroups(TCPCopyContext &form)
    : TCPTableFamily(form, QStringLiteral("Request Groups"), 5,
                     {upsert("Request_Group"), upsert("Request_Group_Link"), prune("Request_Group_Link"),
                      prune("Request_Group")})
{}

// The account rows depend on acquisition accounts: a refusal by one of their two listed foreign
// keys is logged with the advice to configure the accounts first.
TCPDistributionGroups::TCPDistributionGroups(TCPCopyContext &form)
    : TCPTableFamily(form, QStringLiteral("Distribution Groups"), 8,
                     {toggleRows(10054), upsert("Distribution_Group"), upsert("Distribution_Group_Library"),
                      upsert("Distribution_Group_Account"), prune("Distribution_Group_Library"),
                      prune("Distribution_Group_Account"), prune("Distribution_Group")})
{}

TCPAcqLibraries::TCPAcqLibraries(TCPCopyContext &form)
    : TCPTableFamily(form, QStringLiteral("Acquisitions Addresses"), 6,
                     {upsert("Acq_Address"), prune("Acq_Address")})
{}

TCPTaxes::TCPTaxes(TCPCopyContext &form)
    : TCPTableFamily(form, QStringLiteral("Taxes"), 4,
                     {upsert("Invoice_Tax_Type"), prune("Invoice_Tax_Type"), toggleRows(10056)})
{}

TCPSAPCodes::TCPSAPCodes(TCPCopyContext &form)
    : TCPTableFamily(form, QStringLiteral("SAP Codes"), 8,
                     {upsert("Invoice_SAP"), upsert("Credit_SAP"), upsert("Payment_SAP"),
                      prune("Invoice_SAP"), prune("Credit_SAP"), prune("Payment_SAP"), toggleRows(10058)})
{}

// Here the range matches the count: one step from Copy, one for the upsert and one for the prune
// make 3.
TCPLanguageCodes::TCPLanguageCodes(TCPCopyContext &form)
    : TCPTableFamily(form, QStringLiteral("Language Codes"), 3,
                     {upsert("LANGUAGE_CODE"), prune("LANGUAGE_CODE")})
{}

TCPLCCountryCodes::TCPLCCountryCodes(TCPCopyContext &form)
    : TCPTableFamily(form, QStringLiteral("LC Country Codes"), 3,
                     {upsert("LC_COUNTRY_CODE"), prune("LC_COUNTRY_CODE")})
{}

TCPRecordValidation::TCPRecordValidation(TCPCopyContext &form)
    : TCPTableFamily(form, QStringLiteral("Cataloging Record Validation Rules"), 3,
                     {upsert("RECORD_VALIDATION_RULE"), prune("RECORD_VALIDATION_RULE")})
{}

TCPacqEdifactNoteCodes::TCPacqEdifactNoteCodes(TCPCopyContext &form)
    : TCPTableFamily(form, QStringLiteral("Edifact Note Codes"), 2,
                     {upsert("EDI_NOTE_CODE"), prune("EDI_NOTE_CODE")})
{}

// Copies PO_ENRICHED_TYPE only; PO_ENRICHED_TYPE_INST goes with the acquisitions basic options.
TCPacqEnrichedType::TCPacqEnrichedType(TCPCopyContext &form)
    : TCPTableFamily(form, QStringLiteral("Acquisitions Enriched Types"), 2,
                     {upsert("PO_ENRICHED_TYPE"), prune("PO_ENRICHED_TYPE")})
{}

TCPacqShippingMethods::TCPacqShippingMethods(TCPCopyContext &form)
    : TCPTableFamily(form, QStringLiteral("Acquisitions Shipping Methods"), 2,
                     {upsert("SHIPPING_METHOD"), prune("SHIPPING_METHOD")})
{}

TCPacqSourceOfSelection::TCPacqSourceOfSelection(TCPCopyContext &form)
    : TCPTableFamily(form, QStringLiteral("Acquisitions Source Of Selection"), 2,
                     {upsert("SOURCE_OF_SELECTION"), prune("SOURCE_OF_SELECTION")})
{}

// The statements use the name with its schema, while the dictionary lookups for keys and columns
// strip it to DELETION_REASON.
TCPDeleteReasons::TCPDeleteReasons(TCPCopyContext &form)
    : TCPTableFamily(form, QStringLiteral("Reason for Deletion"), 4,
                     {upsert("WYN.DELETION_REASON"), prune("WYN.DELETION_REASON")})
{}

// Without a prune step, reasons that only the target holds remain.
TCPCircAcctNotes::TCPCircAcctNotes(TCPCopyContext &form)
    : TCPTableFamily(form, QStringLiteral("Account Adjustment Notes"), 3,
                     {toggle(140), upsert("PATRON_FEE_ADJUST_REASON")})
{}

TCPMultipleSubjectHeadings::TCPMultipleSubjectHeadings(TCPCopyContext &form)
    : TCPTableFamily(form, QStringLiteral("Multiple Subject Headings"), 6,
                     {upsert("Subject_Thesaurus"), toggleRows(31), prune("Subject_Thesaurus")})
{}

TCPAdditionalAccessPoints::TCPAdditionalAccessPoints(TCPCopyContext &form)
    : TCPTableFamily(form, QStringLiteral("Additional Access Points"), 6,
                     {toggleRows(12), toggleRows(13), toggleRows(14), toggleRows(15), toggleRows(16)})
{}

// The acquisitions basic options, in the order of their dialog.
TCPacqBasicOptions::TCPacqBasicOptions(TCPCopyContext &form)
    : TCPTableFamily(form, QStringLiteral("Acquisitions Basic Options"), 2,
                     toggles({3, 10062, 46, 47, 10069, 137}) + TSteps{numeric(1)} +
                         toggles({1, 2, 54, 10063, 158, 159, 160, 161}) +
                         TSteps{upsert("PO_ENRICHED_TYPE_INST"), prune("PO_ENRICHED_TYPE_INST")} +
                         toggles({163, 164}) + TSteps{string(18), numeric(13)} +
                         toggles({190, 191, 192, 193}) + TSteps{numeric(152), numeric(153), toggle(78)})
{}

// The pointer is a plain function pointer, so CopyParameters must be a static member taking the
// source query first and the target query second. The same holds for the delegating families
// below.
TCPCircBasicOptions::TCPCircBasicOptions(TCPCopyContext &form)
    : TCPDelegatingFamily(form, QStringLiteral("Circulation Basic Options"),
                          &TCircBasicOptions::CopyParameters)
{}

TCPCatBasicOptions::TCPCatBasicOptions(TCPCopyContext &form)
    : TCPDelegatingFamily(form, QStringLiteral("Cataloging Basic Options"), &TCatBasicOptions::CopyParameters)
{}

TCPOpacBasicOptions::TCPOpacBasicOptions(TCPCopyContext &form)
    : TCPDelegatingFamily(form, QStringLiteral("OPAC Basic Options"), &TOPACOptions::CopyParameters)
{}

TCPASRGlobalOptions::TCPASRGlobalOptions(TCPCopyContext &form)
    : TCPDelegatingFamily(form, QStringLiteral("ASR Global Options"), &TASRGlobalUnit::CopyParameters)
{}

TCPglobPasswordManagement::TCPglobPasswordManagement(TCPCopyContext &form)
    : TCPDelegatingFamily(form, QStringLiteral("Password Management"),
                          &TPasswordManagementOptions::CopyParameters)
{}

TCPPatronCatalogingOptions::TCPPatronCatalogingOptions(TCPCopyContext &form)
    : TCPDelegatingFamily(form, QStringLiteral("Patron Cataloging Options"),
                          &TPatronEditorOptions::CopyParameters)
{}

TCPCircNotificationOptions::TCPCircNotificationOptions(TCPCopyContext &form)
    : TCPDelegatingFamily(form, QStringLiteral("Notification Options"),
                          &TNotificationOptionsManager::CopyParameters)
{}

TCPAcqBindingOptions::TCPAcqBindingOptions(TCPCopyContext &form)
    : TCPDelegatingFamily(form, QStringLiteral("Binding Options"), &TBindingOptions::CopyParameters)
{}
