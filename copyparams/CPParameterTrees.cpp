/*
 * Describes, as constant data, the nodes a person can tick in the copy form, the copies each one
 * carries and the links between them. Small builders turn literals into TCPCopy and TCPNodeDef
 * values, and ParameterNodeDefs lays them out as one flat list whose order and levels give the
 * trees their shape. RequirementDefs and DataLoadKeys point into that list by key text alone, so a
 * key has to be spelled alike in each place; the compiler does not check it. The lists are built
 * at the first call and shared from then on. WrapText stands apart and keeps no state.
 */
#include "copyparams/CPParameterTrees.h"

#include "copyparams/CPFamilyCopiers.h"

#include <QStringList>

namespace {

// Stands for the counts argument of table(), so that a row reads without a bare false. A node that
// uses it puts it on every table but its last: C14 names seven tables and UNIVERSITY_CARD_CATEGORY
// alone counts. Nodes such as C3 leave it out, and there each table counts.
constexpr bool noCount = false;

// The table's name comes first here and second in TableCopy. Both are plain text, so a swapped
// pair would compile and put the caption where the table name belongs.
TCPCopy table(const char *tableName, const char *name, bool counts = true)
{
  return TableCopy(QString::fromUtf8(name), QString::fromLatin1(tableName), counts);
}

// toggle, numeric and string take the same arguments and differ in the kind of system parameter
// they copy. The compiler cannot tell a wrong choice among them, so check the kind as well as the
// id when adding a row; G16 mixes one toggle (169) with two numerics (142 and 143).
TCPCopy toggle(int id, const char *name)
{
  return SystemToggleCopy(QString::fromUtf8(name), id);
}

TCPCopy numeric(int id, const char *name)
{
  return SystemNumericCopy(QString::fromUtf8(name), id);
}

// The short name works because nothing here says "using namespace std"; with that line, a call of
// string(...) would be ambiguous with std::string.
TCPCopy string(int id, const char *name)
{
  return SystemStringCopy(QString::fromUtf8(name), id);
}

// Copies is left to its default, the empty list, so a group carries nothing to copy itself. A
// group need not be a root: G0 is one at level 0, K3 one at level 1 with K4 to K7 below it.
TCPNodeDef group(const char *key, int level, const char *caption)
{
  return {key, level, QString::fromUtf8(caption), TCPStart::Group};
}

// The start state is last, unlike in TCPNodeDef, so that it can be left out: a row that says
// nothing starts ticked. The copies are taken by value and moved into the node, which then owns
// them.
TCPNodeDef node(const char *key, int level, const char *caption, std::vector<TCPCopy> copies,
                TCPStart start = TCPStart::Ticked)
{
  return {key, level, QString::fromUtf8(caption), start, std::move(copies)};
}

// A node of a data load: unticked at start.
TCPNodeDef loadNode(const char *key, int level, const char *caption, std::vector<TCPCopy> copies)
{
  // Handing the list on with a move spares a second copy of the vector and its texts.
  return node(key, level, caption, std::move(copies), TCPStart::Unticked);
}

} // namespace

// The list holds the trees in preorder: a node's parent is the nearest node before it whose level
// is one lower. O2 at level 2 thus lies under O1 at level 1, which lies under O0 at level 0. A
// key's number is the node's place in its tree, so a node put in the middle shifts the keys after
// it, and their uses in RequirementDefs and DataLoadKeys have to shift with them.
const std::vector<TCPNodeDef> &ParameterNodeDefs()
{
  // A static local is built once, at the first call, and not at program start, so it does not
  // depend on the order in which other static objects are set up.
  static const std::vector<TCPNodeDef> defs = {
      group("G0", 0, "System"),
      node("G1", 1, "Check-in Location Default", {toggle(166, "Check-in Location Default")}),
      node("G2", 1, "Connection History", {toggle(58, "Connection History")}),
      node("G3", 1, "Currencies", {table("Currency_Type", "Currencies")}),
      node("G4", 1, "Email", {toggle(156, "Email")}),
      node("G5", 1, "Institutions", {table("Institution", "Institutions")}),
      node("G6", 1, "Language Codes", {FamilyCopy<TCPLanguageCodes>()}),
      node("G7", 1, "LC Country Codes", {FamilyCopy<TCPLCCountryCodes>()}),
      node("G8", 1, "LDAP Options", {FamilyCopy<TCPLDAPOptions>()}),
      // The Wyn location values of a Wyn database are copied at the end of the section.
      node("G9", 1, "Library Members", {table("Library_Members", "Library Members")}),
      node("G10", 1, "Location List Sorting", {toggle(124, "Location List Sorting")}),
      node("G11", 1, "Location Names", {FamilyCopy<TCPLocationNames>()}),
      node("G12", 1, "Log-in Location Default", {toggle(178, "Log-in Location Default")}),
      node("G13", 1, "Override User-Level Location", {toggle(109, "Override User-Level Location")}),
      node("G14", 1, "Participant Groups", {table("WYN.PARTICIPANT_GROUP", "Participant Groups")}),
      node("G15", 1, "Password Management", {FamilyCopy<TCPglobPasswordManagement>()}),
      node("G16", 1, "Patron NCOA Updates",
           {toggle(169, "Log NCOA Updates"), numeric(142, "Log NCOA Updates Period"),
            numeric(143, "Log NCOA Updates Period Type")}),
      node("G17", 1, "Permissions Default", {toggle(131, "Permissions Default")}),
      node("G18", 1, "Postal Codes", {table("Postal_Code", "Postal Codes")}),
      node("G19", 1, "Reason for Deletion", {FamilyCopy<TCPDeleteReasons>()}),
      node("G20", 1, "Scheduled Jobs", {table("JOB_SCHEDULE", "Scheduled Jobs")}),
      node("G21", 1, "Status Displays", {table("Item_Status", "Statuses")}),
      node("G22", 1, "Users & Groups", {FamilyCopy<TCPUsersGroups>()}),

      group("O0", 0, "OPAC"),
      group("O1", 1, "Client Filters"),
      node("O2", 2, "Formats", {FamilyCopy<TCPopacFormatFilters>()}),
      node("O3", 2, "Nature of Contents", {table("NATURE_OF_CONTENTS", "Nature of Contents")}),
      node("O4", 2, "Views", {FamilyCopy<TCPOpacViews>()}),
      node("O5", 1, "OPAC Basic Options", {FamilyCopy<TCPOpacBasicOptions>()}),

      group("K0", 0, "Cataloging"),
      loadNode("K1", 1, "Additional Access Points (data load)", {FamilyCopy<TCPAdditionalAccessPoints>()}),
      node("K2", 1, "Arabic Stopwords", {table("ARABIC_ARTICLE_SKIP_WORD", "Arabic Stopwords")}),
      group("K3", 1, "Authority Messages"),
      node("K4", 2, "Authority Message", {toggle(11, "Authority Message")}),
      node("K5", 2, "Heading Replacement Flag", {toggle(20, "Heading Replacement Flag")}),
      node("K6", 2, "MARC Heading Conflict Flag", {toggle(19, "MARC Heading Conflict Flag")}),
      node("K7", 2, "New Heading Message", {FamilyCopy<TCPNewHeadingMessage>()}),
      group("K8", 1, "Call Number Parameters"),
      loadNode("K9", 2, "Call Number Index & Priority (data load)",
               {FamilyCopy<TCPCallNumberIndexAndPriority>()}),
      loadNode("K10", 2, "Call Number Indexing Type (data load)", {toggle(10, "Call Number Indexing Type")}),
      node("K11", 2, "Holdings Call Number Increment",
           {table("AUTO_HOLDINGS_CALL_NUMBER", "Holdings Call Number Increment")}),
      loadNode("K12", 2, "Item Call Number Flag (data load)", {toggle(6, "Item Call Number Flag")}),
      node("K13", 2, "Item Call Number Increment",
           {table("ITEM_CALL_NUMBER_INCREMENT", "Item Call Number Increment")}),
      loadNode("K14", 1, "Cataloging Basic Options (data load)", {FamilyCopy<TCPCatBasicOptions>()}),
      node("K15", 1, "Collection Codes", {table("COLLECTION_CODE", "Collection Codes")}),
      node("K16", 1, "Collection Code Group", {table("COLLECTION_CODE_GROUP", "Collection Code Groups")}),
      node("K17", 1, "Item Barcode Validation",
           {toggle(185, "Item Barcode Validation"), numeric(148, "Item Barcode Format"),
            numeric(149, "Item Barcode Minimum Length"), numeric(150, "Item Barcode Maximum Length")}),
      loadNode("K18", 1, "Keyword Indexing Catalog (data load)", {FamilyCopy<TCPKeywordIndex>()}),
      node("K19", 1, "Non-Parameterized Shelf Locations",
           {table("NON_PARAM_SHELF_LOCATION", "Non-Parameterized Shelf Locations")}),
      node("K20", 1, "Patron Cataloging Options", {FamilyCopy<TCPPatronCatalogingOptions>()}),
      node("K21", 1, "Patron Editor Language Codes",
           {table("PATRON_LANGUAGE_CODE", "Patron Editor Language Codes")}),
      node("K22", 1, "Preservation and Conservation Codes (PAC)", {table("PAC_CODE", "PAC Codes")}),
      node("K23", 1, "Publisher Prefix Configuration",
           {table("KIV.ISBN_BOOK_INDUSTRY", "ISBN Book Industry"),
            table("KIV.ISBN_COUNTRY_CODE", "ISBN Country Code"),
            table("KIV.ISBN_PUBLISHER_ID_RANGE", "ISBN Publisher ID Range")}),
      node("K24", 1, "Reading Program Nominators",
           {table("READING_PROGRAM_NOMINATOR", "Reading Program Nominators")}),
      node("K25", 1, "Record States", {table("RECORD_STATE", "Record States")}),
      node("K26", 1, "Record Validation Rules", {FamilyCopy<TCPRecordValidation>()}),
      node("K27", 1, "Stopwords", {table("INTERMEDIA_STOPWORD", "Stopwords")}),
      loadNode("K28", 1, "Subject Headings (data load)", {FamilyCopy<TCPMultipleSubjectHeadings>()}),
      loadNode("K29", 1, "Tags Indexed for UDC Search (data load)",
               {FamilyCopy<TCPTagsIndexedForUDCSearch>()}),
      loadNode("K30", 1, "Tags Indexed for User Defined Search (data load)",
               {FamilyCopy<TCPTagsIndexedForZSearch>()}),
      loadNode("K31", 1, "Tags to be Deleted (data load)", {FamilyCopy<TCPTagsToBeDeleted>()}),
      // Part of a data load, yet ticked at start.
      node("K32", 1, "Tags to be Added", {table("TAGS_TO_BE_ADDED", "Tags to be Added")}),

      group("C0", 0, "Circulation"),
      node("C1", 1, "Location + Item ", {table("LOCATION_ITEM", "Location Item")}),
      node("C2", 1, "Location + Patron", {table("LOCATION_PATRON", "Location Patron")}),
      node("C3", 1, "Location + Patron + Item",
           {table("LOCATION_PATRON_ITEM", "Location Patron Item"),
            table("LPI_NONRECALLED_NOTICE", "LPI NonRecalled Notice"),
            table("LPI_RECALLED_NOTICE", "LPI Recalled Notice"),
            table("LPI_NONRECALLED_FINE", "LPI NonRecalled Fine"),
            table("LPI_RECALLED_FINE", "LPI Recalled Fine")}),
      node("C4", 1, "Library Dates",
           {table("LIBRARY_DATE_CATEGORY", "Library Defined Date Categories", noCount),
            table("LIBRARY_DEFINED_DATE", "Library Defined Dates")}),
      node("C5", 1, "Patron Types",
           {table("Patron_Type", "Patron Types"), table("Patron_Type_Update_Age", "Patron Type Update")}),
      group("C6", 1, "System Parameters"),
      node("C7", 2, "Account Adjustment Notes", {FamilyCopy<TCPCircAcctNotes>()}),
      node("C8", 2, "Alerts & Blocks", {table("ALERT_BLOCK", "Alerts & Blocks")}),
      node("C9", 2, "Billed Patron Note", {string(1005, "Billed Patron Note")}),
      node("C10", 2, "Block Code Definitions", {table("BLOCK_CODE", "Block Codes")}),
      node("C11", 2, "Check-Out Limits", {FamilyCopy<TCPCheckOutLimits>()}),
      node("C12", 2, "Circulation Basic Options", {FamilyCopy<TCPCircBasicOptions>()}),
      node("C13", 2, "Closed Dates",
           {table("CLOSED_DATE_CATEGORY", "Closed Dates Categories", noCount),
            table("Closed_Date", "Closed Dates")}),
      node("C14", 2, "Controlled Patron Values",
           {table("TARVELIN_GROUP", "Controlled Patron Values - Tarvelin Group", noCount),
            table("COLLEGE", "Controlled Patron Values - College", noCount),
            table("COURSE", "Controlled Patron Values - Course", noCount),
            table("DEPARTMENT", "Controlled Patron Values - Department", noCount),
            table("HEALTH_CARE_STATUS", "Controlled Patron Values - Health Care Status", noCount),
            table("TUTOR", "Controlled Patron Values - Tutor", noCount),
            table("UNIVERSITY_CARD_CATEGORY", "Controlled Patron Values - University Card Category")}),
      node("C15", 2, "Fine Code Definitions", {table("FINE_CODE", "Fine Codes")}),
      node("C16", 2, "ILL Options", {table("INTERLIBRARY_LOAN", "ILL Options")}),
      node("C17", 2, "Item Class Definitions", {table("Item_Class", "Item Class Definitions")}),
      node("C18", 2, "Item Class Groups", {table("ITEM_CLASS_GROUP", "Item Class Groups")}),
      node("C19", 2, "Library Calendars",
           {table("CALENDAR", "Library Calendars", noCount),
            table("CALENDAR_CLOSED_DATE", "Library Calendar Closed Dates", noCount),
            table("CALENDAR_LIBRARY_HOURS", "Library Calendar Hours")}),
      node("C20", 2, "Library Hours",
           {table("LIBRARY_HOURS_CATEGORY", "Library Hours Categories", noCount),
            table("Library_Hours", "Library Hours")}),
      node("C21", 2, "Notification Options", {FamilyCopy<TCPCircNotificationOptions>()}),
      node("C22", 2, "Patron Block History",
           {numeric(135, "Patron Block History Period"), numeric(136, "Patron Block History Period Type")}),
      node("C23", 2, "Patron Deposit Accounts", {toggle(199, "Patron Deposit Accounts")}),
      node("C24", 2, "Patron Diagnostic Messages",
           {table("PATRON_DIAGNOSTIC_MESSAGE", "Patron Diagnostic Messages"),
            table("BLOCK_CODE_TRANSLATION", "Block Code Translations")}),
      node("C25", 2, "Patron Districts", {table("PATRON_DISTRICT", "Patron Districts")}),
      node("C26", 2, "Patron System Blocks", {toggle(167, "Patron System Blocks")}),
      node("C27", 2, "Patron Type Values", {table("PATRON_TYPE_PRIORITY", "Patron Type Priority")}),
      node("C28", 2, "Receipt/Slip & Loans/Pages Setup",
           {table("CIRC_PRINTOUT_CONFIG", "Receipt/Slip & Loans/Pages Setup")}),
      node("C29", 2, "Request Groups", {FamilyCopy<TCPRequestGroups>()}),
      node("C30", 2, "Request Location Routing", {table("INSTITUTION_LOCATION", "Request Location Routing")}),

      group("Q0", 0, "Acquisitions"),
      node("Q1", 1, "Acquisitions Addresses", {FamilyCopy<TCPAcqLibraries>()}),
      node("Q2", 1, "Basic Options", {FamilyCopy<TCPacqBasicOptions>()}),
      // The binding tables live in the Wyn schema, where their dialogs keep them.
      node("Q3", 1, "Binding Parameters",
           {table("WYN.BINDING_ATTRIBUTE", "Binding Attributes"),
            table("WYN.BINDING_COLOR", "Binding Colors"), table("WYN.BINDING_SIZE", "Binding Sizes"),
            table("WYN.BINDING_TYPE", "Binding Types"), FamilyCopy<TCPAcqBindingOptions>()}),
      node("Q4", 1, "Condition Codes", {table("Condition_Code", "Condition Codes")}),
      node("Q5", 1, "Distribution Groups", {FamilyCopy<TCPDistributionGroups>()}),
      node("Q6", 1, "Edifact Note Codes", {FamilyCopy<TCPacqEdifactNoteCodes>()}),
      node("Q7", 1, "Enriched Data Fields", {FamilyCopy<TCPacqEnrichedType>()}),
      node("Q8", 1, "Fiscal Year", {table("Fiscal_Year", "Fiscal Years")}),
      node("Q9", 1, "Invoice Fees (Header & Line Item)", {table("Invoice_Fee_Type", "Invoice Fees")}),
      node("Q10", 1, "Invoice Line Item Display", {toggle(10064, "Invoice Line Item Display")}),
      node("Q11", 1, "Payment Methods", {table("PAYMENT_METHOD", "Payment Methods")}),
      group("Q12", 1, "Purchase Request"),
      node("Q13", 2, "Categories", {FamilyCopy<TCPACQPurchaseRequestCategories>()}),
      node("Q14", 2, "Groups", {table("PURCHASE_REQUEST_GROUP", "Purchase Request Groups")}),
      node("Q15", 1, "Reader Suggestion Status",
           {table("READER_SUGGESTION_STATUS", "Reader Suggestion Status")}),
      node("Q16", 1, "SAP Codes", {FamilyCopy<TCPSAPCodes>()}),
      node("Q17", 1, "Schedule Auto Claim", {FamilyCopy<TCPacqShippingMethods>()}),
      node("Q18", 1, "Ship To Address", {table("ACQ_ADDRESS_DEFAULT", "Ship To Address")}),
      node("Q19", 1, "Source of Selection", {FamilyCopy<TCPacqSourceOfSelection>()}, TCPStart::Unticked),
      node("Q20", 1, "Statuses",
           {table("PO_Status", "Acquisitions Statuses - PO Status", noCount),
            table("Invoice_Status", "Acquisitions Statuses - Invoice Status", noCount),
            table("Credit_Status", "Acquisitions Statuses - Credit Status", noCount),
            table("Receipt_Status", "Acquisitions Statuses - Receipt Status", noCount),
            table("Purchase_Request_Status", "Acquisitions Statuses - Purchase Request Status", noCount),
            table("Payment_Status", "Acquisitions Statuses - Payment Status")}),
      node("Q21", 1, "Subject Codes", {table("PO_Subject_Code", "Subject Codes")}),
      node("Q22", 1, "Taxes", {FamilyCopy<TCPTaxes>()}),

      group("A0", 0, "ASR"),
      node("A1", 1, "Cancel Reasons", {table("ASR_Cancel_Reason", "Cancel Reasons")}),
      node("A2", 1, "Global Options", {FamilyCopy<TCPASRGlobalOptions>()}),
      node("A3", 1, "Journey Legs", {table("ASR_Journey_Leg", "Journey Legs")}),
      node("A4", 1, "Location + Patron ", {table("ASR_Location_Patron", "ASR Location + Patron")}),
      node("A5", 1, "Location + Patron + Item",
           {table("ASR_Location_Patron_Item", "ASR Location + Patron + Item")}),
      node("A6", 1, "Printers", {table("ASR_Printer", "ASR Printers")}),
      group("A7", 1, "Processing Parameters"),
      node("A8", 2, "Patterns", {table("ASR_Processing_Pattern", "ASR Processing Patterns")}),
      node("A9", 2, "Schedules", {table("ASR_Processing_Schedule", "Processing Schedule")}),
      node("A10", 1, "Reading Room Seats", {table("Reading_Room_Seat", "Reading Room Seats")}),
      group("A11", 1, "Route Parameters"),
      node("A12", 2, "Routes", {table("ASR_Route", "Routes")}),
      node("A13", 2, "Waystations", {table("ASR_Route_Waystation", "Route Waystations")}),
      node("A14", 2, "Patron Types", {table("ASR_Route_Patron_Type", "Route Patron Types")}),
      node("A15", 1, "Request Slip Codes", {table("Request_Slip_Code", "ASR Request Slip Codes")}),
      node("A16", 1, "Suspended Message Codes", {table("Suspended_Message_Code", "Suspended Message Codes")}),
  };
  // The reference stays good until the program ends, and so do the Key pointers, which point at
  // literals. Callers can keep either without copying.
  return defs;
}

// Holds direct links only; the further ones follow by going from entry to entry. C3 needs G11, G11
// needs G5 and G5 needs G21, though C3 does not name the last two. A node without an entry, such
// as G21, needs nothing. The links form no circle, and a new one should not close one: if G5
// needed C5, the way from C5 by G22 and G11 would lead back to G5.
const std::vector<TCPRequirementDef> &RequirementDefs()
{
  // The rows are not sorted by key, and their order shows: the nodes that need G11 come up as G22,
  // C11, C29, C3, C1 and so on. Moving a row changes the order of the questions.
  static const std::vector<TCPRequirementDef> links = {
      {"G22", {"G11"}},
      {"G11", {"G5", "K22", "A6", "A8", "A15", "C19"}},
      {"G5", {"G21"}},
      {"C11", {"G11", "C17", "C5", "C18"}},
      {"C19", {"C20", "C13"}},
      {"C29", {"G11"}},
      {"C3", {"G11", "C17", "C5"}},
      {"C1", {"G11", "C17"}},
      {"C13", {"G5"}},
      {"C20", {"G5"}},
      {"C4", {"G11"}},
      {"C2", {"G11", "C5"}},
      {"C8", {"C5"}},
      {"C5", {"G22"}},
      {"C27", {"C5"}},
      {"C17", {"G11"}},
      {"C18", {"C17", "C29"}},
      {"C12", {"G5"}},
      {"C16", {"G11"}},
      {"Q5", {"Q1", "Q8"}},
      {"Q1", {"G5"}},
      {"Q2", {"G5"}},
      {"Q9", {"Q8"}},
      {"Q22", {"Q8"}},
      {"Q14", {"G11"}},
      {"Q15", {"G5"}},
      {"Q20", {"G5"}},
      {"K13", {"G11"}},
      {"K11", {"G11"}},
      {"K19", {"G11"}},
      {"K29", {"K9"}},
      {"K30", {"K9"}},
      {"A4", {"G11", "C5"}},
      {"A5", {"G11", "C5", "C17"}},
      {"A10", {"G11"}},
      {"A12", {"G11", "A15", "A16"}},
      {"A13", {"G11", "A12"}},
      {"A14", {"A12", "C5"}},
      {"A9", {"A8"}},
      {"A3", {"G11"}},
  };
  return links;
}

// The keys are the nodes made with loadNode, which start unticked, and K32, which starts ticked. A
// new data load node needs both its loadNode row and an entry here; either one alone leaves the
// start state and this list at odds.
const std::vector<const char *> &DataLoadKeys()
{
  // K9 stands before K29 and K30, which need it according to RequirementDefs, so it is ticked by
  // the time their turn comes.
  static const std::vector<const char *> keys = {"K18", "K9",  "K12", "K10", "K1", "K28",
                                                 "K31", "K29", "K30", "K14", "K32"};
  return keys;
}

// Each round looks back from the width for the last break that fits and, where there is none,
// ahead for the first one past it. "ab cd ef" at width 5 finds the blank at index 5 and gives "ab
// cd" and "ef": the blank just after a full line counts as fitting, since it is dropped.
QString WrapText(const QString &text, int width)
{
  // A line break already in the text is no break point for this test. It counts as an ordinary
  // character, so the width is measured across it.
  const auto isBlank = [](QChar c) { return c == u' ' || c == u'\t'; };
  QStringList lines;
  qsizetype start = 0;
  // More than width characters are left while the loop runs, so text[start + width] below is
  // inside the text.
  while (text.size() - start > width) {
    qsizetype end = -1; // the line is [start, end)
    // Where the next line begins. It is one past end after a blank or tab, which is dropped, and
    // equal to end after a hyphen, which stays on its line.
    qsizetype next = -1;
    // Going from right to left makes the first hit the longest line that fits. The loop stops
    // above start, so a line found here holds at least one character and start moves on.
    for (qsizetype i = start + width; i > start && end < 0; --i) {
      if (isBlank(text[i])) {
        end = i;
        next = i + 1;
      } else if (text[i - 1] == u'-' && i - 1 > start) {
        // "well-known fact" at width 6 breaks after the hyphen, at index 5, and gives "well-",
        // "known" and "fact". A hyphen that opens the line is passed over by the test above, so a
        // minus sign is not parted from its number.
        end = next = i;
      }
    }
    // No break fits, so the line has to be too long; the first break past the width keeps it as
    // short as it can be. The search starts one further on, as start + width was tested above.
    // "abcdefgh ij" at width 4 gives "abcdefgh" and "ij".
    for (qsizetype i = start + width + 1; i < text.size() && end < 0; ++i) {
      if (isBlank(text[i])) {
        end = i;
        // Only the blank at the break is dropped. Where two stand together, the second opens the
        // next line.
        next = i + 1;
      } else if (text[i - 1] == u'-') {
        end = next = i;
      }
    }
    // The rest is one long word, so it goes whole into the last line below. A hyphen that ends the
    // text is not tested as a break, so it does not leave an empty line behind it.
    if (end < 0)
      break;
    lines << text.mid(start, end - start);
    start = next;
  }
  // Takes what fits or could not be broken. An empty text skips the loop and comes back as one
  // empty line, that is, unchanged.
  lines << text.mid(start);
  return lines.join(QLatin1Char('\n'));
}
