/*
 * Supplies the main window's shared globals and the helper methods of IMainWindowServices: item
 * status lookups, names for index numbers and users, number formatting and filtering, and help.
 * The helpers that read the database get their query from mainSessionQuery, so they run on the
 * data module's main session and need MainDM to be set first. They then bind an id, execute and
 * read one row, with a stand-by answer where the row may be absent. Index names come from a table
 * in memory, built on first use, and need no connection.
 */
#include "core/MainWindowServices.h"

#include "core/MainDataModule.h"
#include "core/ReadSet.h"
#include "core/SystemParameters.h"
#include "core/ViewTypes.h"
#include "platform/oracle/Query.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Actions.h"
#include "platform/ui/KeyRefusal.h"

#include <QWidget>
#include <algorithm>
#include <memory>
#include <vector>

// Shared by the whole program and starts in add mode, so code that opens something for another
// purpose has to set it first.
int EditMode = EditModeAdd;
// Null until an implementation is assigned; SelectedMainTreeNode tests it before use, and other
// code that may run earlier has to do the same.
IMainWindowServices *MainWindowServices = nullptr;

namespace {

// One row of the index name table: the number searched for and the text shown for it.
struct TIndexNumberName {
  int Number;
  QString Name;
};

// Returns a reference to a table that lives until the program ends, so callers may loop over it
// without copying. Rows stand in ascending number order, but the lookup does not depend on that.
// Numbers with gaps between them, such as 6 and 13, simply have no row for what lies between.
const std::vector<TIndexNumberName> &indexNumberNames()
{
  // The lambda runs once, on the first call; later calls reuse the finished vector. Being const,
  // the table can't change under a caller that is looping over it.
  static const std::vector<TIndexNumberName> table = [] {
    // Not const, unlike the finished table, because the loop and the second list below still
    // append to it.
    std::vector<TIndexNumberName> rows{
        {1, QStringLiteral("Personal Name")},
        {2, QStringLiteral("Corporate Name")},
        {3, QStringLiteral("Conference Name")},
        {4, QStringLiteral("Title")},
        {5, QStringLiteral("Series Title")},
        {6, QStringLiteral("Title Uniform")},
        {13, QStringLiteral("Dewey Classification")},
        {14, QStringLiteral("UDC Classification")},
        {15, QStringLiteral("Bliss Classification")},
        {16, QStringLiteral("LC Call Number")},
        {17, QStringLiteral("NLM Call Number")},
        {18, QStringLiteral("NAL Call Number")},
        {19, QStringLiteral("MOS Call Number")},
        {20, QStringLiteral("Local Classification")},
        {21, QStringLiteral("Subject")},
        {22, QStringLiteral("Subject Rameau")},
        {23, QStringLiteral("BDI Index Subject")},
        {24, QStringLiteral("INSPEC Subject")},
        {25, QStringLiteral("MESH Subject")},
        {26, QStringLiteral("PA Subject")},
        {27, QStringLiteral("LC Subject Heading")},
        {28, QStringLiteral("RVM Subject Heading")},
        {29, QStringLiteral("Local Subject Index")},
        {30, QStringLiteral("Date")},
        {31, QStringLiteral("Publication Date")},
        {32, QStringLiteral("Date of Acquisition")},
        {33, QStringLiteral("Title Key")},
        {34, QStringLiteral("Title Collective")},
        {35, QStringLiteral("Title Parallel")},
        {36, QStringLiteral("Title Cover")},
        {37, QStringLiteral("Title Added Title Page")},
        {38, QStringLiteral("Title Caption")},
        {39, QStringLiteral("Title Running")},
        {40, QStringLiteral("Title Spine")},
        {41, QStringLiteral("Title Other Variant")},
        {42, QStringLiteral("Title Former")},
        {43, QStringLiteral("Title Abbreviated")},
        {44, QStringLiteral("Title Expanded")},
        {45, QStringLiteral("Subject Precis")},
        {46, QStringLiteral("Subject Rswk")},
        {47, QStringLiteral("Subject Subdivision")},
        {48, QStringLiteral("No. National Biblio.")},
        {49, QStringLiteral("No. Legal Deposit")},
        {50, QStringLiteral("No. Govt Pub.")},
        {51, QStringLiteral("No. Music Publisher")},
        {52, QStringLiteral("Number Db")},
        {53, QStringLiteral("Number Local Call")},
        {54, QStringLiteral("Language (008/35-37)")},
        {55, QStringLiteral("Code--Geographic Area")},
        {56, QStringLiteral("Code--Institution")},
        {58, QStringLiteral("Name Geographic")},
        {59, QStringLiteral("Place of Publication (008/15-17)")},
        {60, QStringLiteral("CODEN")},
        {61, QStringLiteral("Microform Generation")},
        {62, QStringLiteral("Abstract")},
        {63, QStringLiteral("Notes")},
        {1000, QStringLiteral("Author-Title")},
        {1001, QStringLiteral("Type (Ldr 06)")},
        {1002, QStringLiteral("Name")},
        {1003, QStringLiteral("Author")},
        {1004, QStringLiteral("Author-Name Personal")},
        {1005, QStringLiteral("Author-Name Corporate")},
        {1006, QStringLiteral("Author-Name Conference")},
        {1007, QStringLiteral("Identifier--Standard")},
        {1008, QStringLiteral("Subject--LC Children's")},
        {1009, QStringLiteral("Subject Name -- Personal")},
        {1010, QStringLiteral("Body of Text")},
        {1011, QStringLiteral("Entered Date (008/00-05)")},
        {1012, QStringLiteral("Date/Time Last Modified")},
        {1013, QStringLiteral("Authority/Format Id")},
        {1014, QStringLiteral("Concept-Text")},
        {1015, QStringLiteral("Concept-Reference")},
        {1016, QStringLiteral("General")},
        {1018, QStringLiteral("Publisher")},
        {1019, QStringLiteral("Cataloging Source (008/39)")},
        {1020, QStringLiteral("Editor")},
        {1021, QStringLiteral("Bibliographic Level (Ldr 07)")},
        {1022, QStringLiteral("Geographic-Class")},
        {1023, QStringLiteral("Indexed-By")},
        {1024, QStringLiteral("Map-Scale")},
        {1025, QStringLiteral("Music-Key")},
        {1026, QStringLiteral("Related-Periodical")},
        {1027, QStringLiteral("Report-Number")},
        {1028, QStringLiteral("Stock-Number")},
        {1030, QStringLiteral("Thematic-Number")},
        {1031, QStringLiteral("VM Type of Material (008/33)")},
        {1032, QStringLiteral("Doc-Id")},
        {1033, QStringLiteral("Host-Item")},
        {1034, QStringLiteral("Nature of Content (008/24-27)")},
        {1035, QStringLiteral("Anywhere")},
        {1036, QStringLiteral("Author-Title-Subject")},
        {1053, QStringLiteral("Code-Country")},
        {2004, QStringLiteral("Name (100/a, h ,m) and (110/a-b)")},
        {3001, QStringLiteral("Receipt or acquisition status (008/06)")},
        {3002, QStringLiteral("Method of acquisition (008/07)")},
        {3003, QStringLiteral("General Rentention Policy (008/12)")},
        {3004, QStringLiteral("Completeness (008/16)")},
        {3005, QStringLiteral("Lending policy (008/20)")},
        {3006, QStringLiteral("Reproduction policy (008/21)")},
        {3007, QStringLiteral("Language (008/22-24)")},
        {3008, QStringLiteral("Sublocation or collection (852/b)")},
        {3009, QStringLiteral("Shelving control number (852/j)")},
        {3010, QStringLiteral("Vendor ID 941 (941/a)")},
        {3011, QStringLiteral("Vendor ID 981 (981/e)")},
        {3017, QStringLiteral("Textual Physical Form Designator (842/a)")},
        {3019, QStringLiteral("Name of Unit (844/a)")},
        {3027, QStringLiteral("Non-public note (852/x)")},
        {3028, QStringLiteral("Order location (943/a)")},
        {3029, QStringLiteral("Bound with item barcode (901/b)")},
        {3030, QStringLiteral("Bound with holdings id (901/h)")},
        {3031, QStringLiteral("Additional name (100/a, h ,m) and (110/a-b)")},
        {3032, QStringLiteral("Street address (270/a, b, d, e)")},
        {3033, QStringLiteral("Phone number (270/k)")},
        {3034, QStringLiteral("Social Security Number (020/a)")},
        {3035, QStringLiteral("Student ID Number (024/a)")},
        {3036, QStringLiteral("Drivers License Number (021/a)")},
        {3037, QStringLiteral("E-mail Address (271/a)")},
        {3038, QStringLiteral("Birth Date (100/d)")},
        {3039, QStringLiteral("Call Number Classification Part  (852/h)")},
        {3040, QStringLiteral("Call Number Item Part (852/i)")},
        {3041, QStringLiteral("Call Number Prefix (852/k)")},
        {3042, QStringLiteral("Call Number Suffix (852/m)")},
        {3043, QStringLiteral("Shelving Location (852/c)")},
        {3044, QStringLiteral("Former Shelving Location (852/d)")},
        {3045, QStringLiteral("Piece Designation (852/p)")},
        {3046, QStringLiteral("Piece Physical Condition (852/q)")},
        {3047, QStringLiteral("Public Note (852/z)")},
        {3048, QStringLiteral("Location (852/a)")},
        {3049, QStringLiteral("Film Data (901/a)")},
        {3050, QStringLiteral("Notes from 863-865 Subfields q, x, z")},
        {3051, QStringLiteral("Notes from 866-868 Subfields x, z")},
        {3052, QStringLiteral("Digitized Image url 856 Subfields u, x, z")},
        {3053, QStringLiteral("Nominator code (303/b))")},
        {3054, QStringLiteral("Other name (111/a))")},

    };
    // These fifty rows differ only in their counter, so they are generated: 6000 - 5999 gives
    // "User Defined Search 1" and 6049 - 5999 gives "User Defined Search 50". Changing a bound
    // without the subtracted 5999 would shift which name belongs to which number.
    for (int number = 6000; number <= 6049; ++number)
      rows.push_back({number, QStringLiteral("User Defined Search ") + QString::number(number - 5999)});
    // The rows above 6049 are kept in a list of their own so that they can follow the generated
    // ones and the table stays in number order.
    const std::vector<TIndexNumberName> rest{
        {6050, QStringLiteral("Medium")},
        {8011, QStringLiteral("Record Status (Ldr 05)")},
        {8012, QStringLiteral("Archival Control (Ldr 08)")},
        {8013, QStringLiteral("Encoding Level (Ldr 17)")},
        {8014, QStringLiteral("Descriptive Cataloging Rules (Ldr 18)")},
        {8015, QStringLiteral("Link Records (Ldr 19)")},
        {8100, QStringLiteral("Form of Item (008/23)")},
        {8111, QStringLiteral("Type of Date (008/06)")},
        {8112, QStringLiteral("Date 1 (008/07-10")},
        {8113, QStringLiteral("Date 2 (008/11-14)")},
        {8150, QStringLiteral("Modified Record (008/38)")},
        {8160, QStringLiteral("SE Frequency (008/18)")},
        {8161, QStringLiteral("SE Regularity (008/19)")},
        {8162, QStringLiteral("Target Audience (008/22)")},
        {8163, QStringLiteral("Govt Publication (008/28)")},
        {8164, QStringLiteral("Conf Publication (008/29)")},
        {8165, QStringLiteral("Index1 (008/31)")},
        {8166, QStringLiteral("Main Entry Body")},
        {8200, QStringLiteral("Illustrations (008/18-21)")},
        {8202, QStringLiteral("Festschrift (008/30)")},
        {8203, QStringLiteral("Literary Form (008/33)")},
        {8204, QStringLiteral("Biography (008/34)")},
        {8300, QStringLiteral("Type of Computer File (008/26)")},
        {8400, QStringLiteral("MP Relief (008/18-21)")},
        {8401, QStringLiteral("MP Projection (008/22)")},
        {8402, QStringLiteral("MP Prime Meridian (008/24)")},
        {8403, QStringLiteral("MP Cartographic (008/25)")},
        {8404, QStringLiteral("MP Special Format (008/33)")},
        {8500, QStringLiteral("MU Form of Composition (008/18)")},
        {8501, QStringLiteral("Format of Music (008/20)")},
        {8502, QStringLiteral("MU Accompanying Material (008/24)")},
        {8503, QStringLiteral("MU Literary Text SR (008/30)")},
        {8600, QStringLiteral("VM Running Time (008/18-20)")},
        {8601, QStringLiteral("VM Matter Visual (008/23)")},
        {8603, QStringLiteral("VM Technique (008/34)")},
        {8700, QStringLiteral("ISSN Center (008/20)")},
        {8701, QStringLiteral("Type of Serial (008/21)")},
        {8702, QStringLiteral("SE Form of Original Item (008/22)")},
        {8703, QStringLiteral("SE Nature of Entire Work (008/24)")},
        {8705, QStringLiteral("SE Original Alphabet (008/33)")},
        {8706, QStringLiteral("SE Successive Entry (008/34)")},
        {8888, QStringLiteral("Library Symbol")},
        {8900, QStringLiteral("Full Text")},
        {8903, QStringLiteral("Operator")},
        {8999, QStringLiteral("Location")},
        {12126, QStringLiteral("Barcode (015/a)")},
        {12141, QStringLiteral("Other document number (029/a)")},
        {12149, QStringLiteral("Membership ID (303/c)")},
    };
    rows.insert(rows.end(), rest.begin(), rest.end());
    return rows;
  }();
  return table;
}

// Prepares a query on the main session but does not run it: the caller still declares and sets the
// variables its SQL names, then executes. The caller owns the result, and the query is destroyed
// when the caller's pointer goes out of scope. MainDM is dereferenced without a test, so it must
// exist by then.
std::unique_ptr<TOracleQuery> mainSessionQuery(const QString &sql)
{
  auto query = std::make_unique<TOracleQuery>();
  query->SetSession(MainDM->MainSession);
  query->SQL().Add(sql);
  return query;
}

} // namespace

// Gives null when no services are installed, so callers must be ready for null before they use the
// node.
TTreeNode *SelectedMainTreeNode(TMainTree tree)
{
  return MainWindowServices ? MainWindowServices->SelectedNode(tree) : nullptr;
}

// Looks up the code stored for a status id. A status without a row answers -1, which callers must
// tell apart from a stored code.
int IMainWindowServices::GetStatusCode(int statusId)
{
  auto query = mainSessionQuery(
      QStringLiteral("select Status_Code from Item_Status where Item_Status_Id =  :StatusID "));
  // The variable is declared without the colon that marks it in the SQL, and has to be declared
  // with its type before a value is set.
  query->DeclareVariable(QStringLiteral("StatusID"), otInteger);
  query->SetVariable(QStringLiteral("StatusID"), statusId);
  query->Execute();
  // Eof right after Execute means that no row matched; the column is read only when there is one.
  // Index 0 is Status_Code, the only column selected.
  return query->Eof() ? -1 : query->FieldAsInteger(0);
}

// Goes from the id to its code first, because the list of system statuses holds codes, not ids.
// Passing a code here would look up the wrong row. An id without a row is searched for as -1.
bool IMainWindowServices::IsSystemStatus(int statusId)
{
  const int code = GetStatusCode(statusId);
  return std::find(SystemStatusCodes.begin(), SystemStatusCodes.end(), code) != SystemStatusCodes.end();
}

// True when at least one row of ITEM_ITEM_STATUS refers to the status. The answer holds for the
// moment of the read: another session may add a reference afterwards.
bool IMainWindowServices::IsStatusInUse(int statusId)
{
  auto query = mainSessionQuery(
      QStringLiteral("select count(ITEM_STATUS_ID) from ITEM_ITEM_STATUS where ITEM_STATUS_ID = :StatusId"));
  query->DeclareVariable(QStringLiteral("StatusId"), otInteger);
  query->SetVariable(QStringLiteral("StatusId"), statusId);
  query->Execute();
  // No Eof test is needed: a count without GROUP BY returns exactly one row, holding 0 when
  // nothing matches.
  return query->FieldAsInteger(0) > 0;
}

// Pads a number with leading zeros to at least four digits: "42" is read as "042" and gives
// "0042". Four is a minimum width, not a limit, so "12345" stays "12345".
void IMainWindowServices::FormatFourDigits(const QString &text, QString &result)
{
  // The leading zero also makes empty text convertible: "" becomes "0" and ends as "0000".
  const int number = StrToInt(QStringLiteral("0") + text);
  // "0" before the text lets no sign through: the number is never negative.
  result = QStringLiteral("%1").arg(number, 4, 10, QLatin1Char('0'));
}

// Hands back the display name through the reference. The scan is linear and stops at the first
// match, so a second row with the same number would never be seen.
void IMainWindowServices::IndexNumberName(int number, QString &name)
{
  // Set before the search, so an unknown number such as 57 leaves a single blank and not the
  // caller's earlier text.
  name = QStringLiteral(" ");
  for (const TIndexNumberName &row : indexNumberNames())
    if (row.Number == number) {
      name = row.Name;
      return;
    }
}

// Builds the name from prefix, first and last name. Oracle treats a null part as empty text, so a
// user without a prefix would start with a blank; trim removes it. Blanks inside the name are
// kept.
void IMainWindowServices::UserFullName(int userId, QString &name)
{
  // Stands when the id has no row in USERS; a row that is found replaces it.
  name = QStringLiteral(" User Unknown ");
  // The name of whoever wrote a row last is only shown: no save acts on it.
  const TReadSet::TNotNoted shown;
  // Created after the object above and therefore destroyed before it, so the whole read falls
  // within that object's lifetime.
  auto query = mainSessionQuery(QStringLiteral("select trim(prefix || ' ' || first_name  || ' ' || "
                                               "last_name) as full_name from USERS where USER_ID =:UserID"));
  query->DeclareVariable(QStringLiteral("UserID"), otInteger);
  query->SetVariable(QStringLiteral("UserID"), userId);
  query->Execute();
  // Oracle stores an unquoted alias in upper case, hence FULL_NAME here for full_name in the SQL.
  if (!query->Eof())
    name = query->FieldAsString(QStringLiteral("FULL_NAME"));
}

// Lets through backspace (character 8) and the digits 0 to 9, and cancels other characters by
// changing the key in place. Digits of other scripts fall outside the range and are refused too.
// It sees single key presses only, so it does not vouch for the field's text as a whole.
void IMainWindowServices::DigitsOnlyKeyPress(QObject *sender, QChar &key)
{
  if (key != QChar(8) && (key < QLatin1Char('0') || key > QLatin1Char('9'))) {
    // A sign or a letter is refused and told; a control key goes without a word.
    if (auto *edit = qobject_cast<QWidget *>(sender); edit && key.isPrint())
      ui::RefuseKey(edit, ui::WholeNumbersOnlyText());
    // Cleared last, because the isPrint test above still needs the character typed. It is cleared
    // even when the sender is no widget and no message can be shown.
    key = QChar(0);
  }
}

// Answers 0 for a view id that FindViewType does not know, so the caller needs no null test of its
// own.
int IMainWindowServices::ClientViewHelpContext(int viewId)
{
  const TViewTypeInfo *info = FindViewType(viewId);
  return info ? info->HelpContext : 0;
}

void IMainWindowServices::ShowWhatsThisHelp(QObject *item)
{
  // The ui:: qualifier is essential: without it the name would resolve to this method, which would
  // call itself without end.
  ui::ShowWhatsThisHelp(item);
}
