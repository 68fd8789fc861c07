// What the circulation desk prints on a receipt or slip: one row of CIRC_PRINTOUT_CONFIG per
// printout type, read by the library system's circulation programs. This tool only edits the rows.
#pragma once

#include <QString>
#include <utility>
#include <vector>

class TOracleSession;
class TRowsRead;

// The printout types, the row's TYPE.
namespace CircPrintoutType {
constexpr int CheckIn = 0;
constexpr int CheckOutRenew = 1; // its row also keeps the footer the receipt dialog shows
constexpr int Fine = 2;
constexpr int BilledMaterial = 3;
constexpr int InTransit = 4;
constexpr int RequestedInTransit = 5;
constexpr int RequestedSlip = 6;
constexpr int LoansPages = 7;
constexpr int AgencyRequestSlip = 8;
constexpr int DepositAccount = 9;
constexpr int Count = 10;
} // namespace CircPrintoutType

// One type's row, field by column. An empty text is stored as NULL and means the field is not
// printed. A new record has every text empty, every flag false and every number 0.
struct TCircPrintoutConfigFields {
  QString PatronNameLabel;
  QString PatronBarcodeLabel;
  QString AuthorLabel;
  QString TitleLabel;
  QString CallNumberLabel;
  QString ItemBarcodeLabel;
  QString CheckedOutDateLabel;
  bool IncludeCheckedOutTime = false;
  QString DueDateLabel;
  bool IncludeDueTime = false;
  QString CheckinDateLabel;
  bool IncludeCheckedinTime = false;
  QString LocationLabel;
  // The three numbers are NUMBER(10), held in 64 bits.
  qint64 LocationToShowLabel = 0; // 0 owning, 1 shelving, 2 both, -1 none chosen
  QString PartTitleLabel;
  QString UnitsLabel;
  QString CopyNumberLabel;
  QString LoginLocationLabel;
  qint64 ShowPatronBarcodeChars = 0; // 0 every character, 1 NoOfBarcodeCharsToShow of them
  qint64 NoOfBarcodeCharsToShow = 0;
  QString PaymentDateLabel;
  bool IncludePaymentTime = false;
  QString PaymentTypeLabel;
  QString AmountPaidLabel;
  QString NewBalanceLabel;
  QString ShelvingLocationLabel;
  QString RootTitleLabel;
  QString ItemClassLabel;
  QString PrepStartTimeLabel;
  QString StartTimeLabel;
  QString EndTimeLabel;
  QString InspectionEndTimeLabel;
  QString RestrictionsLabel;
  QString NotesLabel;
  QString PatronAddressLabel;
  QString PatronPhoneLabel;
  QString PickupLocationLabel;
  QString Footer;
  QString StartingText;
  QString EndingText;
  QString ItemsDueDateLabel;
  QString AmountPaidForItemLabel;
  QString NewBalanceForItemLabel;
  bool PrintDetailedItemInfo = false;
  QString ReceiptNumberLabel;
  QString EditionLabel;
  QString SecondCallNumberLabel;
  QString RequestDateLabel;
  QString NonParamShelfLocationLabel;
  QString BibIdLabel;
  QString TransactionReferenceLabel;
  QString ReprintText;
  QString CopiesLabel;
  QString CollectionCodeLabel;
  QString OtherAccessionNumberLabel;
  QString GroupRequestIndicatorLabel;
  QString FineCodeLabel;

  bool operator==(const TCircPrintoutConfigFields &) const = default;
};

// The column of CIRC_PRINTOUT_CONFIG a text field is stored in.
QString CircPrintoutColumn(QString TCircPrintoutConfigFields::*field);

// Loads one type's row and replaces it; keeps nothing between calls.
class TCircPrintoutConfigFieldManager {
public:
  // The type's row (the first the database returns), or a new record when there is none. A row
  // whose barcode count is NULL gives 4. Errors pass to the caller.
  static TCircPrintoutConfigFields LoadFields(TOracleSession *session, int receiptType);
  // Replaces every row of the type by the record, a row only when HasAnyLabel for the type, and commits. A
  // failure is undone, told ("Error while Saving!  The database was not updated") and answered
  // with false; the type keeps the rows it had. With `read` (the type's rows as a dialog read
  // them, named by ReadRows) the rows stored then are compared with those read first: another
  // workstation's change writes nothing, is told, and sets `changedElsewhere`.
  static bool SaveFields(TOracleSession *session, const TCircPrintoutConfigFields &fields, int receiptType,
                         TRowsRead *read = nullptr, bool *changedElsewhere = nullptr);
  // The same for several types in one unit: every type's rows are replaced, or none.
  static bool SaveFields(TOracleSession *session,
                         const std::vector<std::pair<int, const TCircPrintoutConfigFields *>> &types,
                         TRowsRead *read = nullptr, bool *changedElsewhere = nullptr);
  // Names the types' rows in `read` and reads them, before the types are loaded.
  static void ReadRows(TOracleSession *session, TRowsRead &read, const std::vector<int> &receiptTypes);
  // Whether the record has a text to print for the type: any non-empty text column of its own. The
  // footer, which the receipt dialog writes into every type, counts only for the type that keeps it
  // (CheckOutRenew), so a type nobody filled stays without a row.
  static bool HasAnyLabel(const TCircPrintoutConfigFields &fields, int receiptType);
};
