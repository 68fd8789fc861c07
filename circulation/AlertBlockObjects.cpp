/*
 * Moves alert and block thresholds between ALERT_BLOCK and the rows of a grid. A table row holds
 * both thresholds of one transaction and delinquency, while a grid row holds one kind for one
 * transaction across the delinquencies, so Load spreads each record over two grid rows and Write
 * joins them again. Amounts are hundredths in the table and currency units in the grid. Load also
 * notes which thresholds were empty, so that Write can tell them from a stored 0. A list needs
 * Load or ShareRows before Write: without rows, each threshold would be written as 0.
 */
#include "circulation/AlertBlockObjects.h"

#include "core/DialogTexts.h"
#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"
#include "core/SaveScope.h"
#include "platform/ui/Binder.h"

#include <QtMath>

namespace {

// Every cell of the patron type at once.
const QString selectRows = QStringLiteral(
    "select * from ALERT_BLOCK where PATRON_TYPE_ID = :PatronType and INSTITUTION_ID = :InstitutionId");

// One block updates the row and inserts it when the update found none, so Write needn't know which
// rows exist. Both branches set the time and the user.
const QString saveRow = QStringLiteral(
    "begin update ALERT_BLOCK set  ALERT = :AlertValue,  BLOCK = :BlockValue, TIMESTAMP = sysdate, USER_ID "
    "= :UserID  where TRANSACTION = :TransactionID and PATRON_TYPE_ID = :PatronType  and DELINQUENCY = "
    ":DelinquencyID and INSTITUTION_ID = :InstitutionId;  if SQL%NOTFOUND then insert into ALERT_BLOCK  "
    "(PATRON_TYPE_ID, TRANSACTION, DELINQUENCY, ALERT, BLOCK,  INSTITUTION_ID, TIMESTAMP, USER_ID) values "
    "(:PatronType, :TransactionID,  :DelinquencyID, :AlertValue, :BlockValue, :InstitutionId, sysdate, "
    ":UserID);  end if; end; ");

const char *const transactionNames[AlertBlock::TransactionCount] = {"CheckOut", "Renewal", "Hold",
                                                                    "Recall",   "Loan",    "Page"};

} // namespace

bool AlertBlock::IsAmount(int delinquency)
{
  return delinquency == 5 || delinquency == 8;
}

// An empty ALERT or BLOCK reads as 0, so the two flags are the one trace that the column held
// nothing.
TAlertBlockRecord::TAlertBlockRecord(const TOracleQuery &query)
    : Transaction(query.FieldAsInteger(QStringLiteral("TRANSACTION"))),
      Delinquency(query.FieldAsInteger(QStringLiteral("DELINQUENCY"))),
      AlertValue(query.FieldAsLargeInt(QStringLiteral("ALERT"))),
      BlockValue(query.FieldAsLargeInt(QStringLiteral("BLOCK"))),
      AlertEmpty(query.FieldIsNull(QStringLiteral("ALERT"))),
      BlockEmpty(query.FieldIsNull(QStringLiteral("BLOCK"))),
      InstitutionId(query.FieldAsInteger(QStringLiteral("INSTITUTION_ID"))),
      UserId(query.FieldAsInteger(QStringLiteral("USER_ID"))),
      Timestamp(query.FieldAsString(QStringLiteral("TIMESTAMP")))
{}

TAlertBlockDisplayRecord::TAlertBlockDisplayRecord(int kind, int transaction)
    : FKind(kind), FTransaction(transaction)
{
  buildCaption();
}

// Transaction 2 with the alert kind gives "Renewal Alert". A transaction outside the table of
// names gives the kind alone, and a kind other than KindAlert reads as Block.
void TAlertBlockDisplayRecord::buildCaption()
{
  const bool known = FTransaction >= 1 && FTransaction <= AlertBlock::TransactionCount;
  FCaption = (known ? QString::fromLatin1(transactionNames[FTransaction - 1]) : QString()) +
             (FKind == AlertBlock::KindAlert ? QStringLiteral(" Alert") : QStringLiteral(" Block"));
}

// A stored 1250 becomes 12.5 for delinquency 5, an amount, but stays 1250 for delinquency 3, a
// count. A delinquency outside the grid is dropped here, because SetValue would throw on it.
void TAlertBlockDisplayRecord::setStored(int delinquency, qint64 stored)
{
  if (delinquency < 1 || delinquency > AlertBlock::DelinquencyCount)
    return;
  SetValue(delinquency, AlertBlock::IsAmount(delinquency) ? stored / 100.0 : double(stored));
}

void TAlertBlockDisplayRecord::SetAlertValue(const TAlertBlockRecord &record)
{
  setStored(record.Delinquency, record.AlertValue);
}

void TAlertBlockDisplayRecord::SetBlockValue(const TAlertBlockRecord &record)
{
  setStored(record.Delinquency, record.BlockValue);
}

// The reverse of setStored: 12.5 goes back to 1250 for an amount, and a count is rounded to the
// nearest whole number.
qint64 TAlertBlockDisplayRecord::StoredValue(int delinquency) const
{
  const double value = Value(delinquency);
  // The grid lets in only amounts the column holds.
  return AlertBlock::IsAmount(delinquency) ? Amount::Hundredths(value).value() : qRound64(value);
}

TAlertBlockRecordList::TAlertBlockRecordList(TOracleSession *session, const QString &patronTypeId,
                                             int institutionId)
    : FSession(session), FPatronTypeId(patronTypeId), FInstitutionId(institutionId)
{}

// Builds the full set of rows before it reads anything, so the grid is complete even for a patron
// type with nothing stored. Loading again replaces the row objects; pointers got earlier from
// GetRow or FindRow stay valid only while another list shares those rows.
void TAlertBlockRecordList::Load()
{
  FRows.clear();
  FEmpty.clear();
  for (int transaction = 1; transaction <= AlertBlock::TransactionCount; ++transaction) {
    FRows.push_back(std::make_shared<TAlertBlockDisplayRecord>(AlertBlock::KindAlert, transaction));
    FRows.push_back(std::make_shared<TAlertBlockDisplayRecord>(AlertBlock::KindBlock, transaction));
  }
  TSafeOracleQuery query;
  UseSession(query, FSession);
  SetStatement(query, selectRows, {{"PatronType", FPatronTypeId}, {"InstitutionId", FInstitutionId}});
  // A cell without a row keeps 0; a row outside the grid is not shown.
  for (query.Execute(); !query.Eof(); query.Next()) {
    const TAlertBlockRecord record(query);
    if (record.Transaction < 1 || record.Transaction > AlertBlock::TransactionCount)
      continue;
    // The rows alternate alert and block in transaction order, so transaction 3 (Hold) has its
    // alert at index 4 and its block at index 5. This relies on the order of the push_back calls
    // above.
    FRows[size_t(2 * (record.Transaction - 1))]->SetAlertValue(record);
    FRows[size_t(2 * (record.Transaction - 1) + 1)]->SetBlockValue(record);
    if (record.AlertEmpty)
      FEmpty.insert({record.Transaction, record.Delinquency, AlertBlock::KindAlert});
    if (record.BlockEmpty)
      FEmpty.insert({record.Transaction, record.Delinquency, AlertBlock::KindBlock});
  }
}

TAlertBlockDisplayRecord *TAlertBlockRecordList::GetRow(int index) const
{
  return index >= 0 && index < Count() ? FRows[size_t(index)].get() : nullptr;
}

// Searches by transaction and kind instead of computing the index, so it also answers null for a
// list that has no rows yet.
TAlertBlockDisplayRecord *TAlertBlockRecordList::FindRow(int transaction, int kind) const
{
  for (const TAlertBlockRowPtr &row : FRows)
    if (row->Transaction() == transaction && row->Kind() == kind)
      return row.get();
  return nullptr;
}

// Uses the same select and binds as Load, so a comparison covers the very rows the grid was filled
// from.
TRowsRead::TSelect TAlertBlockRecordList::Rows() const
{
  return {QStringLiteral("ALERT_BLOCK"),
          selectRows,
          {TBind("PatronType", FPatronTypeId), TBind("InstitutionId", FInstitutionId)}};
}

// When `through` is given, it decides when the write runs and must call the function it gets, or
// nothing is written. Write uses the same session as the scope, which puts the whole set of
// thresholds into one unit.
bool TAlertBlockRecordList::Save(int userId, const TWriteThrough &through)
{
  return SaveInScope(
      FSession,
      [&](TSaveScope &scope) {
        if (through)
          through(scope, [&] { Write(userId); });
        else
          Write(userId);
      },
      {.Other = DialogText::DatabaseNotUpdated}, true);
}

void TAlertBlockRecordList::Write(int userId)
{
  TSafeOracleQuery query;
  UseSession(query, FSession);
  // The binds that are the same for each cell are set once; the loop sets just those that change
  // and runs the statement again, 6 transactions by 8 delinquencies.
  SetStatement(query, saveRow,
               {{"PatronType", FPatronTypeId}, {"InstitutionId", FInstitutionId}, {"UserID", userId}});
  for (int transaction = 1; transaction <= AlertBlock::TransactionCount; ++transaction) {
    const TAlertBlockDisplayRecord *alert = FindRow(transaction, AlertBlock::KindAlert);
    const TAlertBlockDisplayRecord *block = FindRow(transaction, AlertBlock::KindBlock);
    for (int delinquency = 1; delinquency <= AlertBlock::DelinquencyCount; ++delinquency) {
      // Looks up what this list's own Load found empty. Rows taken over by ShareRows don't bring
      // the source's marks with them.
      const auto empty = [&](int kind) { return FEmpty.count({transaction, delinquency, kind}) > 0; };
      // Each execution writes both columns, so the alert and the block of a cell have to be bound
      // together even if just one was edited. An empty mark matters only while the value is 0;
      // once the user enters 5, 5 is stored.
      Bind(query, {{"TransactionID", transaction},
                   {"DelinquencyID", delinquency},
                   NumberOrNull("AlertValue", alert ? alert->StoredValue(delinquency) : 0,
                                empty(AlertBlock::KindAlert)),
                   NumberOrNull("BlockValue", block ? block->StoredValue(delinquency) : 0,
                                empty(AlertBlock::KindBlock))});
      query.Execute();
    }
  }
}
