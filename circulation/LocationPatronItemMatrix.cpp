/*
 * Keeps the rules of one location, patron type and item class in memory and replaces them in the
 * database. One table of column descriptors drives the work: insertRow builds the insert from it,
 * LoadFromQuery reads by it and Write binds by it. The constructor loads the row or takes the
 * defaults, while the notice and fine lists are fetched on first request. Write replaces the row
 * and hands the lists to their managers, and Save runs Write as one unit. FEmptyRead carries the
 * columns that were read as NULL from the load to the write.
 */
#include "circulation/LocationPatronItemMatrix.h"

#include "core/DialogTexts.h"
#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"
#include "core/SaveScope.h"
#include "platform/oracle/Session.h"
#include "platform/rtl/DateUtils.h"

#include <QStringList>

namespace {

using V = TLocationPatronItemValues;

// How a column is held and written.
enum class TKind {
  Integer,  // an integer the tool always writes
  Nullable, // an integer whose NULL is -1 in memory
  Flag,     // a yes/no held as bool, written as 0/1
  Amount,   // whole hundredths in 64 bits the tool always writes
  Location,
  PatronType,
  ItemClass,
  BlockCode, // text, empty for NULL
  Timestamp, // written as sysdate
  UserId     // written as the logged-on user
};

// One column of the table, in the order of the insert.
struct TColumn {
  const char *Name;
  TKind Kind;
  // Kind and the helper used decide which pointer is set: Integer and Nullable use Scalar, or
  // PerDelivery with DeliveryType; Flag and Amount use the member of their own name; the other
  // kinds use none. Reading through a null member pointer is undefined, so code must look at Kind
  // first.
  qint64 V::*Scalar = nullptr;
  std::array<qint64, 4> V::*PerDelivery = nullptr;
  int DeliveryType = 0;
  bool V::*Flag = nullptr;
  qint64 V::*Amount = nullptr;
};

// The helpers fill TColumn by position and leave the other pointers null. A member inserted in the
// middle of the struct would shift their arguments.
constexpr TColumn integer(const char *name, qint64 V::*field)
{
  return {name, TKind::Integer, field};
}
constexpr TColumn nullable(const char *name, qint64 V::*field)
{
  return {name, TKind::Nullable, field};
}
// Four columns share one array field, with the delivery type as the index:
// NONRECALLED_BILL_PERIOD_2 is element 2 of NonRecalledBillPeriod. The kind can be given because
// the review letter days need NULL kept as -1.
constexpr TColumn perDelivery(const char *name, std::array<qint64, 4> V::*field, int deliveryType,
                              TKind kind = TKind::Integer)
{
  return {name, kind, nullptr, field, deliveryType};
}
constexpr TColumn flag(const char *name, bool V::*field)
{
  return {name, TKind::Flag, nullptr, nullptr, 0, field};
}
constexpr TColumn amount(const char *name, qint64 V::*field)
{
  return {name, TKind::Amount, nullptr, nullptr, 0, nullptr, field};
}
constexpr TColumn special(const char *name, TKind kind)
{
  return {name, kind};
}

// A further column of an ordinary kind takes one entry here and a field in the values; the insert,
// the load and the write then pick it up. The order matters only within the insert, whose names
// and values are built in the same pass. Each name also serves as bind name and as key in
// FEmptyRead, so its one spelling holds throughout, whatever its case.
const TColumn columns[] = {
    special("LOCATION_ID", TKind::Location),
    special("PATRON_TYPE_ID", TKind::PatronType),
    special("ITEM_CLASS_ID", TKind::ItemClass),
    integer("regular_due_date_method", &V::RegularDueDateMethod),
    nullable("regular_fixed_category", &V::RegularFixedCategory),
    integer("REGULAR_LOAN_PERIOD", &V::RegularLoanPeriod),
    integer("REGULAR_LOAN_PERIOD_TYPE", &V::RegularLoanPeriodType),
    integer("inhouse_due_date_method", &V::InhouseDueDateMethod),
    nullable("inhouse_fixed_category", &V::InhouseFixedCategory),
    integer("INHOUSE_LOAN_PERIOD", &V::InhouseLoanPeriod),
    integer("INHOUSE_LOAN_PERIOD_TYPE", &V::InhouseLoanPeriodType),
    integer("renewal_due_date_method", &V::RenewalDueDateMethod),
    nullable("renewal_fixed_category", &V::RenewalFixedCategory),
    integer("RENEWAL_PERIOD", &V::RenewalPeriod),
    integer("RENEWAL_PERIOD_TYPE", &V::RenewalPeriodType),
    amount("NONRECALLED_FINE", &V::NonRecalledFine),
    integer("NONRECALLED_FINE_PERIOD", &V::NonRecalledFinePeriod),
    integer("NONRECALLED_FINE_PERIOD_TYPE", &V::NonRecalledFinePeriodType),
    amount("RECALLED_FINE", &V::RecalledFine),
    integer("RECALLED_FINE_PERIOD", &V::RecalledFinePeriod),
    integer("RECALLED_FINE_PERIOD_TYPE", &V::RecalledFinePeriodType),
    amount("MAXIMUM_FINE", &V::MaximumFine),
    integer("NONRECALLED_GRACE_PERIOD", &V::NonRecalledGracePeriod),
    integer("NONRECALLED_GRACE_PERIOD_TYPE", &V::NonRecalledGracePeriodType),
    integer("RECALLED_GRACE_PERIOD", &V::RecalledGracePeriod),
    integer("RECALLED_GRACE_PERIOD_TYPE", &V::RecalledGracePeriodType),
    integer("FINES_FROM_GRACE", &V::FinesFromGrace),
    integer("GUARANTEED_LOAN_PERIOD", &V::GuaranteedLoanPeriod),
    integer("GUARANTEED_LOAN_PERIOD_TYPE", &V::GuaranteedLoanPeriodType),
    integer("MAIL_ALLOWANCE_PERIOD", &V::MailAllowancePeriod),
    integer("MAIL_ALLOWANCE_PERIOD_TYPE", &V::MailAllowancePeriodType),
    perDelivery("NONRECALLED_BILL_PERIOD_0", &V::NonRecalledBillPeriod, 0),
    perDelivery("NONRECALLED_BILL_PERIOD_TYPE_0", &V::NonRecalledBillPeriodType, 0),
    perDelivery("NONRECALLED_BILL_PERIOD_1", &V::NonRecalledBillPeriod, 1),
    perDelivery("NONRECALLED_BILL_PERIOD_TYPE_1", &V::NonRecalledBillPeriodType, 1),
    perDelivery("NONRECALLED_BILL_PERIOD_2", &V::NonRecalledBillPeriod, 2),
    perDelivery("NONRECALLED_BILL_PERIOD_TYPE_2", &V::NonRecalledBillPeriodType, 2),
    perDelivery("NONRECALLED_BILL_PERIOD_3", &V::NonRecalledBillPeriod, 3),
    perDelivery("NONRECALLED_BILL_PERIOD_TYPE_3", &V::NonRecalledBillPeriodType, 3),
    integer("NONRECALLED_NOTICE_PERIOD", &V::NonRecalledNoticePeriod),
    integer("NONRECALLED_NOTICE_PERIOD_TYPE", &V::NonRecalledNoticePeriodType),
    integer("NONRECALLED_MAX_NOTICES", &V::NonRecalledMaxNotices),
    perDelivery("RECALLED_BILL_PERIOD_0", &V::RecalledBillPeriod, 0),
    perDelivery("RECALLED_BILL_PERIOD_TYPE_0", &V::RecalledBillPeriodType, 0),
    perDelivery("RECALLED_BILL_PERIOD_1", &V::RecalledBillPeriod, 1),
    perDelivery("RECALLED_BILL_PERIOD_TYPE_1", &V::RecalledBillPeriodType, 1),
    perDelivery("RECALLED_BILL_PERIOD_2", &V::RecalledBillPeriod, 2),
    perDelivery("RECALLED_BILL_PERIOD_TYPE_2", &V::RecalledBillPeriodType, 2),
    perDelivery("RECALLED_BILL_PERIOD_3", &V::RecalledBillPeriod, 3),
    perDelivery("RECALLED_BILL_PERIOD_TYPE_3", &V::RecalledBillPeriodType, 3),
    integer("RECALLED_NOTICE_PERIOD", &V::RecalledNoticePeriod),
    integer("RECALLED_NOTICE_PERIOD_TYPE", &V::RecalledNoticePeriodType),
    integer("RECALLED_MAX_NOTICES", &V::RecalledMaxNotices),
    integer("RENEWAL_LIMIT", &V::RenewalLimit),
    integer("RENEWAL_LIMIT_PERIOD", &V::RenewalLimitPeriod),
    integer("RENEWAL_LIMIT_PERIOD_TYPE", &V::RenewalLimitPeriodType),
    integer("FIRST_NOTICE_IS_REVIEW", &V::FirstNoticeIsReview),
    perDelivery("REVIEW_LETTER_DAYS_0", &V::ReviewLetterDays, 0, TKind::Nullable),
    perDelivery("REVIEW_LETTER_DAYS_1", &V::ReviewLetterDays, 1, TKind::Nullable),
    perDelivery("REVIEW_LETTER_DAYS_2", &V::ReviewLetterDays, 2, TKind::Nullable),
    perDelivery("REVIEW_LETTER_DAYS_3", &V::ReviewLetterDays, 3, TKind::Nullable),
    special("TIMESTAMP", TKind::Timestamp),
    special("USER_ID", TKind::UserId),
    nullable("REQUEST_ITEM_RATIO", &V::RequestItemRatio),
    integer("RECALL_PERIOD", &V::RecallPeriod),
    integer("RECALL_PERIOD_TYPE", &V::RecallPeriodType),
    integer("hold_allowed", &V::HoldAllowed),
    integer("recall_allowed", &V::RecallAllowed),
    integer("loan_allowed", &V::LoanAllowed),
    integer("page_allowed", &V::PageAllowed),
    integer("hold_expire_period", &V::HoldExpirePeriod),
    integer("hold_expire_period_type", &V::HoldExpirePeriodType),
    integer("recall_expire_period", &V::RecallExpirePeriod),
    integer("recall_expire_period_type", &V::RecallExpirePeriodType),
    integer("loan_expire_period", &V::LoanExpirePeriod),
    integer("loan_expire_period_type", &V::LoanExpirePeriodType),
    integer("page_expire_period", &V::PageExpirePeriod),
    integer("page_expire_period_type", &V::PageExpirePeriodType),
    flag("regular_recall_protect", &V::RegularRecallProtect),
    flag("regular_ignore_requests", &V::RegularIgnoreRequests),
    flag("inhouse_recall_protect", &V::InhouseRecallProtect),
    flag("inhouse_ignore_requests", &V::InhouseIgnoreRequests),
    flag("renewal_recall_protect", &V::RenewalRecallProtect),
    flag("renewal_ignore_requests", &V::RenewalIgnoreRequests),
    special("convert_fine_to_block_code", TKind::BlockCode),
    amount("hold_placement_fee", &V::HoldPlacementFee),
    amount("hold_trapping_fee", &V::HoldTrappingFee),
    amount("hold_pickup_fee", &V::HoldPickupFee),
    amount("hold_cancellation_fee", &V::HoldCancellationFee),
    amount("hold_not_picked_up_fee", &V::HoldNotPickedUpFee),
    amount("loan_placement_fee", &V::LoanPlacementFee),
    amount("loan_trapping_fee", &V::LoanTrappingFee),
    amount("loan_pickup_fee", &V::LoanPickupFee),
    amount("loan_cancellation_fee", &V::LoanCancellationFee),
    amount("loan_not_picked_up_fee", &V::LoanNotPickedUpFee),
    amount("recall_placement_fee", &V::RecallPlacementFee),
    amount("recall_trapping_fee", &V::RecallTrappingFee),
    amount("recall_pickup_fee", &V::RecallPickupFee),
    amount("recall_cancellation_fee", &V::RecallCancellationFee),
    amount("recall_not_picked_up_fee", &V::RecallNotPickedUpFee),
    amount("page_placement_fee", &V::PagePlacementFee),
    amount("page_trapping_fee", &V::PageTrappingFee),
    amount("page_pickup_fee", &V::PagePickupFee),
    amount("page_cancellation_fee", &V::PageCancellationFee),
    amount("page_not_picked_up_fee", &V::PageNotPickedUpFee),
};

// Valid only for Integer and Nullable entries, which have one of the two pointers set; a delivery
// type must lie in 0 to 3 and is not checked. It takes the values as an argument so that the load
// can read the same column from a defaults object, and returns a reference so that the load can
// assign through it.
qint64 &integerOf(V &values, const TColumn &column)
{
  return column.Scalar ? values.*column.Scalar : (values.*column.PerDelivery)[size_t(column.DeliveryType)];
}

// The insert of every column, each value bound by the column's name.
const QString &insertRow()
{
  // Built on the first call and kept, since the text depends only on the column table and is the
  // same for every cell.
  static const QString sql = [] {
    QStringList names;
    QStringList values;
    for (const TColumn &column : columns) {
      names << QString::fromLatin1(column.Name);
      switch (column.Kind) {
      // The keys bind under the names the select and the delete use, :Location and not
      // :LOCATION_ID, and Write has to bind them under these names.
      case TKind::Location:
        values << QStringLiteral(":Location");
        break;
      case TKind::PatronType:
        values << QStringLiteral(":PatronType");
        break;
      case TKind::ItemClass:
        values << QStringLiteral(":ItemClass");
        break;
      // Goes into the text as an expression, so the database clock stamps the row and Write has no
      // variable to bind for it.
      case TKind::Timestamp:
        values << QStringLiteral("sysdate");
        break;
      case TKind::UserId:
        values << QStringLiteral(":UserId");
        break;
      // The block code comes through here as well: its placeholder is :convert_fine_to_block_code,
      // which Write binds together with the keys and not in its loop.
      default:
        values << QStringLiteral(":") + QString::fromLatin1(column.Name);
      }
    }
    return QStringLiteral("insert into LOCATION_PATRON_ITEM (") + names.join(QStringLiteral(", ")) +
           QStringLiteral(") values (") + values.join(QStringLiteral(", ")) + QStringLiteral(")");
  }();
  return sql;
}

} // namespace

// LoadFromQuery reads the row the query stands on, so no other statement may run on FQuery between
// Execute and that call. Only the row of the cell is selected here; the override lists wait for
// their getters. The session is kept for Save and has to outlive this object's use.
TLocationPatronItemMatrix::TLocationPatronItemMatrix(TOracleSession *session, int locationId,
                                                     const QString &patronTypeId, int itemClassId)
    : FSession(session), FLocationId(locationId), FPatronTypeId(patronTypeId), FItemClassId(itemClassId),
      FQuery(std::make_unique<TSafeOracleQuery>())
{
  UseSession(*FQuery, session);
  SetStatement(*FQuery,
               "select * from LOCATION_PATRON_ITEM where LOCATION_ID =  :Location and  PATRON_TYPE_ID = "
               ":PatronType and ITEM_CLASS_ID =  :ItemClass",
               {{"Location", FLocationId}, {"PatronType", FPatronTypeId}, {"ItemClass", FItemClassId}});
  FQuery->Execute();
  if (!FQuery->Eof())
    LoadFromQuery();
  else
    SetDefaults();
  FNoticeManager = TCircNoticeManagerFactory::CreateManager();
  FFineManager = TCircFineManagerFactory::CreateManager();
}

TLocationPatronItemMatrix::~TLocationPatronItemMatrix() = default;

// Assigns only the base part of the object, so the key, the session and the query stay as they
// are. FEmptyRead has to be cleared with it: a name left from a loaded row would make Write bind
// NULL for a column that holds that default again.
void TLocationPatronItemMatrix::SetDefaults()
{
  static_cast<TLocationPatronItemValues &>(*this) = TLocationPatronItemValues();
  FEmptyRead.clear();
}

// Needs FQuery to stand on a row. The kind decides what a NULL becomes in memory, and FEmptyRead
// notes the substitute for Integer, Flag and Amount, whose values in memory cannot show that the
// column was NULL.
void TLocationPatronItemMatrix::LoadFromQuery()
{
  // A column the tool always fills that another program left NULL is read as its default.
  TLocationPatronItemValues defaults;
  const TSafeOracleQuery &q = *FQuery;
  FEmptyRead.clear();
  for (const TColumn &column : columns) {
    const QString name = QString::fromLatin1(column.Name);
    const bool isNull = q.FieldIsNull(name);
    switch (column.Kind) {
    case TKind::Integer:
      // The substitute comes from a fresh values object and not from this one, so it does not
      // depend on what the fields held before.
      integerOf(*this, column) = isNull ? integerOf(defaults, column) : q.FieldAsLargeInt(name);
      if (isNull)
        FEmptyRead[name] = integerOf(*this, column);
      break;
    case TKind::Nullable:
      // Not noted in FEmptyRead, because -1 already says NULL and Write leaves the variable unset
      // for it.
      integerOf(*this, column) = isNull ? -1 : q.FieldAsLargeInt(name);
      break;
    case TKind::Flag:
      // A NULL flag reads as false and is noted as 0, so left alone it goes back as NULL and once
      // set it is written as 1. A number other than 0 reads as true, so a stored 2 is written back
      // as 1.
      this->*column.Flag = !isNull && q.FieldAsInteger(name) != 0;
      if (isNull)
        FEmptyRead[name] = 0;
      break;
    case TKind::Amount:
      this->*column.Amount = isNull ? defaults.*column.Amount : q.FieldAsLargeInt(name);
      if (isNull)
        FEmptyRead[name] = this->*column.Amount;
      break;
    case TKind::BlockCode:
      ConvertFineToBlockCode = q.FieldAsString(name);
      break;
    case TKind::Timestamp:
      Timestamp = isNull ? QString() : DateTimeToStr(QDateTimeToTDateTime(q.FieldAsDate(name)));
      break;
    case TKind::UserId:
      // -1 marks a row without a recorded writer. Write does not use this field; it takes the
      // writer as an argument.
      UserId = isNull ? -1 : q.FieldAsInteger(name);
      break;
    // Already known from the constructor's arguments, which the select matched on.
    case TKind::Location:
    case TKind::PatronType:
    case TKind::ItemClass:
      break;
    }
  }
}

// Fetched on the first call and then kept, so later callers get the same list and Write passes on
// that very list with the changes made in it. If the fetch throws, nothing is stored and the next
// call tries again.
IListPtr TLocationPatronItemMatrix::GetRecalledNotices()
{
  if (!FRecalledNotices)
    FRecalledNotices =
        FNoticeManager->GetNotices(OverrideKind::Recalled, FLocationId, FPatronTypeId, FItemClassId);
  return FRecalledNotices;
}

// Keeps a list of its own, so asking for one kind of notice does not fetch the other.
IListPtr TLocationPatronItemMatrix::GetNonRecalledNotices()
{
  if (!FNonRecalledNotices)
    FNonRecalledNotices =
        FNoticeManager->GetNotices(OverrideKind::NonRecalled, FLocationId, FPatronTypeId, FItemClassId);
  return FNonRecalledNotices;
}

// Follows the pattern of the notices through FFineManager. The four lists are independent: a
// caller that asks only for fines leaves both notice pointers null.
IListPtr TLocationPatronItemMatrix::GetRecalledFines()
{
  if (!FRecalledFines)
    FRecalledFines = FFineManager->GetFines(OverrideKind::Recalled, FLocationId, FPatronTypeId, FItemClassId);
  return FRecalledFines;
}

IListPtr TLocationPatronItemMatrix::GetNonRecalledFines()
{
  if (!FNonRecalledFines)
    FNonRecalledFines =
        FFineManager->GetFines(OverrideKind::NonRecalled, FLocationId, FPatronTypeId, FItemClassId);
  return FNonRecalledFines;
}

// Opens no save scope itself. Save supplies one, and another caller needs a transaction around
// this call, since the old row is gone once the delete has run. `writerId` becomes the row's
// USER_ID, while UserId and Timestamp in memory keep what was loaded.
void TLocationPatronItemMatrix::Write(int writerId)
{
  TSafeOracleQuery &q = *FQuery;
  SetStatement(q,
               "delete from LOCATION_PATRON_ITEM where LOCATION_ID =  :Location and PATRON_TYPE_ID = "
               ":PatronType and ITEM_CLASS_ID =  :ItemClass",
               {{"Location", FLocationId}, {"PatronType", FPatronTypeId}, {"ItemClass", FItemClassId}});
  q.Execute();
  // Binds the values that the loop below does not handle. Together the two must cover every
  // placeholder that insertRow produced, because Oracle refuses a statement with an unbound
  // variable.
  SetStatement(q, insertRow(),
               {{"Location", FLocationId},
                {"PatronType", FPatronTypeId},
                {"ItemClass", FItemClassId},
                {"UserId", writerId},
                {"convert_fine_to_block_code", ConvertFineToBlockCode}});
  // A variable declared and not set binds NULL.
  for (const TColumn &column : columns) {
    const QString name = QString::fromLatin1(column.Name);
    const auto set = [&](qint64 value) {
      // Declared before the comparison, so the placeholder is bound whether or not it gets a
      // value. Only the value is compared with the noted substitute: a field that was changed and
      // then set back to its default counts as untouched and stays NULL.
      q.DeclareVariable(name, otInteger);
      const auto empty = FEmptyRead.find(name);
      if (empty == FEmptyRead.end() || empty->second != value)
        q.SetVariable(name, value);
    };
    switch (column.Kind) {
    case TKind::Integer:
      set(integerOf(*this, column));
      break;
    case TKind::Nullable:
      // Does not go through `set`, because these columns are not entered in FEmptyRead and -1
      // alone decides: for REVIEW_LETTER_DAYS_1 a 0 is written as 0 and a -1 as NULL.
      q.DeclareVariable(name, otInteger);
      if (integerOf(*this, column) != -1)
        q.SetVariable(name, integerOf(*this, column));
      break;
    case TKind::Flag:
      set(this->*column.Flag ? 1 : 0);
      break;
    case TKind::Amount:
      set(this->*column.Amount);
      break;
    // The keys, the user and the block code were bound with the statement, and TIMESTAMP has no
    // variable.
    default:
      break;
    }
  }
  q.Execute();
  // The override rows go out after the main row, with the same three keys. A list that no getter
  // has fetched is passed as a null pointer, which is distinct from a fetched list that is empty.
  FNoticeManager->WriteNotices(FRecalledNotices, OverrideKind::Recalled, FLocationId, FPatronTypeId,
                               FItemClassId);
  FNoticeManager->WriteNotices(FNonRecalledNotices, OverrideKind::NonRecalled, FLocationId, FPatronTypeId,
                               FItemClassId);
  FFineManager->WriteFines(FRecalledFines, OverrideKind::Recalled, FLocationId, FPatronTypeId, FItemClassId);
  FFineManager->WriteFines(FNonRecalledFines, OverrideKind::NonRecalled, FLocationId, FPatronTypeId,
                           FItemClassId);
}

namespace {

// The tables a cell's Write replaces rows of.
QStringList cellTables()
{
  // Rows and InstitutionRows both build one select for each name here, so a further table that
  // Write replaces belongs in this list too. The managers supply the names of their own tables,
  // one for each override kind.
  return {QStringLiteral("LOCATION_PATRON_ITEM"), TCircNoticeManager::GetTableName(OverrideKind::Recalled),
          TCircNoticeManager::GetTableName(OverrideKind::NonRecalled),
          TCircFineManager::GetTableName(OverrideKind::Recalled),
          TCircFineManager::GetTableName(OverrideKind::NonRecalled)};
}

} // namespace

// A table name cannot be a bind variable, so it is joined into the text, while the institution is
// bound. The result is five selects in the order of cellTables, covering every patron type and
// item class at the institution's locations.
std::vector<TRowsRead::TSelect> TLocationPatronItemMatrix::InstitutionRows(int institutionId)
{
  std::vector<TRowsRead::TSelect> selects;
  for (const QString &table : cellTables())
    selects.push_back({table,
                       QStringLiteral("select * from ") + table +
                           QStringLiteral(" where LOCATION_ID in (select LOCATION_ID from LOCATION where "
                                          "INSTITUTION_ID = :Institution)"),
                       {TBind("Institution", institutionId)}});
  return selects;
}

// Covers the same five tables, narrowed to one cell by the keys that Write uses. The bind list is
// built once and goes into each select, since the where clause is the same for all of them.
std::vector<TRowsRead::TSelect> TLocationPatronItemMatrix::Rows() const
{
  const std::vector<TBind> cell{TBind("Location", FLocationId), TBind("PatronType", FPatronTypeId),
                                TBind("ItemClass", FItemClassId)};
  std::vector<TRowsRead::TSelect> selects;
  for (const QString &table : cellTables())
    selects.push_back(
        {table,
         QStringLiteral("select * from ") + table +
             QStringLiteral(" where LOCATION_ID = :Location and PATRON_TYPE_ID = :PatronType and "
                            "ITEM_CLASS_ID = :ItemClass"),
         cell});
  return selects;
}

// The lambda does not use the scope it is given, so there is no early way out as in a group save
// that finds no row: the unit ends when Write returns or when one of its statements throws.
bool TLocationPatronItemMatrix::Save(int writerId)
{
  // The row and its lists are one unit: a cell is never left with the rules of one save and the
  // override rows of another.
  return SaveInScope(
      FSession, [&](TSaveScope &) { Write(writerId); }, {.Other = DialogText::DatabaseNotUpdated}, true);
}
