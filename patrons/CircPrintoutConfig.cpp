#include "patrons/CircPrintoutConfig.h"
#include "core/RowsRead.h"

#include "core/DialogTexts.h"
#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"
#include "core/SaveScope.h"

#include <QStringList>
#include <array>
#include <variant>

namespace {

using F = TCircPrintoutConfigFields;
using TField = std::variant<QString F::*, bool F::*, qint64 F::*>;

// A column of the row, the bind variable the insert writes it through and its field.
struct TColumn {
  const char *Name;
  const char *Bind;
  TField Field;
};

// In the order of the record's fields.
const std::array<TColumn, 57> Columns{{
    {"PATRON_NAME_LABEL", "PatronName", &F::PatronNameLabel},
    {"PATRON_BARCODE_LABEL", "PatronBarcode", &F::PatronBarcodeLabel},
    {"AUTHOR_LABEL", "Author", &F::AuthorLabel},
    {"TITLE_LABEL", "Title", &F::TitleLabel},
    {"CALL_NUMBER_LABEL", "CallNumber", &F::CallNumberLabel},
    {"ITEM_BARCODE_LABEL", "ItemBarcode", &F::ItemBarcodeLabel},
    {"CHECKED_OUT_DATE_LABEL", "CheckOutDate", &F::CheckedOutDateLabel},
    {"INCLUDE_CHECKED_OUT_TIME", "IncludeCheckOutTime", &F::IncludeCheckedOutTime},
    {"DUE_DATE_LABEL", "DueDate", &F::DueDateLabel},
    {"INCLUDE_DUE_TIME", "IncludeDueTime", &F::IncludeDueTime},
    {"CHECKIN_DATE_LABEL", "CheckInDate", &F::CheckinDateLabel},
    {"INCLUDE_CHECKEDIN_TIME", "IncludeCheckInTime", &F::IncludeCheckedinTime},
    {"LOCATION_LABEL", "Location", &F::LocationLabel},
    {"LOCATION_TO_SHOW_LABEL", "LocationToShow", &F::LocationToShowLabel},
    {"PART_TITLE_LABEL", "PartTitle", &F::PartTitleLabel},
    {"UNITS_LABEL", "Units", &F::UnitsLabel},
    {"COPY_NUMBER_LABEL", "CopyNumber", &F::CopyNumberLabel},
    {"LOGIN_LOCATION_LABEL", "LoginLocation", &F::LoginLocationLabel},
    {"SHOW_PATRON_BARCODE_CHARS", "ShowPatronBarcode", &F::ShowPatronBarcodeChars},
    {"NO_OF_BARCODE_CHARS_TO_SHOW", "PatronBarcodeCharCt", &F::NoOfBarcodeCharsToShow},
    {"PAYMENT_DATE_LABEL", "PaymentDate", &F::PaymentDateLabel},
    {"INCLUDE_PAYMENT_TIME", "IncludePaymentTime", &F::IncludePaymentTime},
    {"PAYMENT_TYPE_LABEL", "PaymentType", &F::PaymentTypeLabel},
    {"AMOUNT_PAID_LABEL", "AmountPaid", &F::AmountPaidLabel},
    {"NEW_BALANCE_LABEL", "NewBalance", &F::NewBalanceLabel},
    {"SHELVING_LOCATION_LABEL", "ShelvingLocation", &F::ShelvingLocationLabel},
    {"ROOT_TITLE_LABEL", "RootTitle", &F::RootTitleLabel},
    {"ITEM_CLASS_LABEL", "ItemClass", &F::ItemClassLabel},
    {"PREP_START_TIME_LABEL", "PrepStartTime", &F::PrepStartTimeLabel},
    {"START_TIME_LABEL", "StartTime", &F::StartTimeLabel},
    {"END_TIME_LABEL", "EndTime", &F::EndTimeLabel},
    {"INSPECTION_END_TIME_LABEL", "InspectionEndTime", &F::InspectionEndTimeLabel},
    {"RESTRICTIONS_LABEL", "Restrictions", &F::RestrictionsLabel},
    {"NOTES_LABEL", "Notes", &F::NotesLabel},
    {"PATRON_ADDRESS_LABEL", "PatronAddress", &F::PatronAddressLabel},
    {"PATRON_PHONE_LABEL", "PatronPhone", &F::PatronPhoneLabel},
    {"PICKUP_LOCATION_LABEL", "PickupLocation", &F::PickupLocationLabel},
    {"FOOTER", "Footer", &F::Footer},
    {"STARTING_TEXT", "StartingText", &F::StartingText},
    {"ENDING_TEXT", "EndingText", &F::EndingText},
    {"ITEMS_DUE_DATE_LABEL", "ItemsDueDate", &F::ItemsDueDateLabel},
    {"AMOUNT_PAID_FOR_ITEM_LABEL", "AmountPaidForItem", &F::AmountPaidForItemLabel},
    {"NEW_BALANCE_FOR_ITEM_LABEL", "NewBalanceForItem", &F::NewBalanceForItemLabel},
    {"PRINT_DETAILED_ITEM_INFO", "PrintDetailedItemInfo", &F::PrintDetailedItemInfo},
    {"RECEIPT_NUMBER_LABEL", "ReceiptNumber", &F::ReceiptNumberLabel},
    {"EDITION_LABEL", "Edition", &F::EditionLabel},
    {"SECOND_CALL_NUMBER_LABEL", "SecondCallNumber", &F::SecondCallNumberLabel},
    {"REQUEST_DATE_LABEL", "RequestDate", &F::RequestDateLabel},
    {"NON_PARAM_SHELF_LOCATION_LABEL", "NonParameterizedShelfLoc", &F::NonParamShelfLocationLabel},
    {"BIB_ID_LABEL", "BibId", &F::BibIdLabel},
    {"TRANSACTION_REFERENCE_LABEL", "TransactionReferenceNumber", &F::TransactionReferenceLabel},
    {"REPRINT_TEXT", "ReprintText", &F::ReprintText},
    {"COPIES_LABEL", "Copies", &F::CopiesLabel},
    {"COLLECTION_CODE_LABEL", "CollectionCode", &F::CollectionCodeLabel},
    {"OTHER_ACCESSION_NUMBER_LABEL", "AVAccessionNumber", &F::OtherAccessionNumberLabel},
    {"GROUP_REQUEST_INDICATOR_LABEL", "GroupRequest", &F::GroupRequestIndicatorLabel},
    {"FINE_CODE_LABEL", "FineCode", &F::FineCodeLabel},
}};

// Every column, named and bound in the table's order.
QString insertStatement()
{
  QStringList names{QStringLiteral("TYPE")};
  QStringList binds{QStringLiteral(":ReceiptType")};
  for (const TColumn &column : Columns) {
    names << QString::fromLatin1(column.Name);
    binds << QLatin1Char(':') + QString::fromLatin1(column.Bind);
  }
  return QStringLiteral("insert into CIRC_PRINTOUT_CONFIG (") + names.join(QStringLiteral(", ")) +
         QStringLiteral(") values (") + binds.join(QStringLiteral(", ")) + QLatin1Char(')');
}

} // namespace

QString CircPrintoutColumn(QString F::*field)
{
  for (const TColumn &column : Columns)
    if (const auto *text = std::get_if<QString F::*>(&column.Field); text && *text == field)
      return QString::fromLatin1(column.Name);
  return {};
}

TCircPrintoutConfigFields TCircPrintoutConfigFieldManager::LoadFields(TOracleSession *session,
                                                                      int receiptType)
{
  TCircPrintoutConfigFields fields;
  auto query = SessionQuery(session);
  SetStatement(*query, QStringLiteral("select * from CIRC_PRINTOUT_CONFIG where TYPE = :ReceiptType"),
               {{"ReceiptType", receiptType}});
  query->Execute();
  if (query->Eof())
    return fields;
  // A row that leaves the count NULL prints 4 characters.
  fields.NoOfBarcodeCharsToShow = 4;
  for (const TColumn &column : Columns) {
    const QString name = QString::fromLatin1(column.Name);
    if (query->FieldIsNull(name))
      continue;
    std::visit(
        [&](auto member) {
          using T = std::remove_reference_t<decltype(fields.*member)>;
          if constexpr (std::is_same_v<T, QString>)
            fields.*member = query->FieldAsString(name);
          else if constexpr (std::is_same_v<T, bool>)
            fields.*member = query->FieldAsInteger(name) != 0;
          else
            fields.*member = query->FieldAsLargeInt(name);
        },
        column.Field);
  }
  return fields;
}

void TCircPrintoutConfigFieldManager::ReadRows(TOracleSession *session, TRowsRead &read,
                                               const std::vector<int> &receiptTypes)
{
  QStringList types;
  for (const int type : receiptTypes)
    types << QString::number(type);
  read.SetSelects(
      {{QStringLiteral("CIRC_PRINTOUT_CONFIG"),
        QStringLiteral("select * from CIRC_PRINTOUT_CONFIG where TYPE in (%1)").arg(types.join(u','))}});
  read.Read(session);
}

bool TCircPrintoutConfigFieldManager::SaveFields(TOracleSession *session,
                                                 const TCircPrintoutConfigFields &fields, int receiptType,
                                                 TRowsRead *read, bool *changedElsewhere)
{
  return SaveFields(session, {{receiptType, &fields}}, read, changedElsewhere);
}

bool TCircPrintoutConfigFieldManager::SaveFields(
    TOracleSession *session, const std::vector<std::pair<int, const TCircPrintoutConfigFields *>> &types,
    TRowsRead *read, bool *changedElsewhere)
{
  const auto writeType = [&](int receiptType, const TCircPrintoutConfigFields &fields) {
    auto query = SessionQuery(session);
    SetStatement(*query, QStringLiteral("delete from CIRC_PRINTOUT_CONFIG where  TYPE = :ReceiptType"),
                 {{"ReceiptType", receiptType}});
    query->Execute();
    if (!HasAnyLabel(fields, receiptType))
      return;
    SetStatement(*query, insertStatement(), {{"ReceiptType", receiptType}});
    for (const TColumn &column : Columns) {
      const QString name = QString::fromLatin1(column.Bind);
      std::visit(
          [&](auto member) {
            using T = std::remove_cvref_t<decltype(fields.*member)>;
            if constexpr (std::is_same_v<T, QString>) {
              query->DeclareVariable(name, otString);
              query->SetVariable(name, fields.*member);
            } else {
              query->DeclareVariable(name, otInteger);
              query->SetVariable(name, qint64(fields.*member));
            }
          },
          column.Field);
    }
    query->Execute();
  };
  const auto write = [&] {
    for (const auto &[receiptType, fields] : types)
      writeType(receiptType, *fields);
  };
  const TDialogErrorTexts texts{.Other = DialogText::SaveFailed};
  return SaveInScope(
      session,
      [&](TSaveScope &scope) {
        if (read)
          read->Write(scope, write);
        else
          write();
      },
      [&](const std::exception &error) {
        if (changedElsewhere)
          *changedElsewhere = dynamic_cast<const EChangedElsewhere *>(&error) != nullptr;
        TellSaveFailure(error, texts, true);
      });
}

bool TCircPrintoutConfigFieldManager::HasAnyLabel(const TCircPrintoutConfigFields &fields, int receiptType)
{
  for (const TColumn &column : Columns)
    if (const auto *text = std::get_if<QString F::*>(&column.Field);
        text && !(fields.**text).isEmpty() &&
        (*text != &F::Footer || receiptType == CircPrintoutType::CheckOutRenew))
      return true;
  return false;
}
