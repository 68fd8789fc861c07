/*
 * Reads one matrix cell by its key when it is constructed and writes it back as a whole row. Both
 * cell classes follow the same path: the constructor runs a select through ReadAudit, which fills
 * the shared audit members, and then takes its own columns if a row was found. Save deletes the
 * row and inserts a new one from the members, using EmptyColumns to put NULLs back. CopyValues
 * lets one cell's settings be saved under another cell's key, and Row gives callers a select for
 * the same key that Save replaces.
 */
#include "asr/ASRLocationMatrix.h"

#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"

namespace {

// Takes the audit of the query's row, when it has one.
bool ReadAudit(TSafeOracleQuery &query, TASRMatrixCell &cell)
{
  // The statement and its binds must already be set. Without a row only Stored is assigned, so the
  // other members keep the defaults from the class.
  query.Execute();
  cell.Stored = !query.Eof();
  if (cell.Stored) {
    cell.ModifiedBy = query.FieldAsInteger(QStringLiteral("MODIFIED_BY"));
    cell.Timestamp = query.FieldAsDate(QStringLiteral("TIMESTAMP"));
    // Noted while the query still stands on the row, because the numeric members cannot tell a
    // NULL from a stored 0 later on.
    cell.EmptyColumns = NullColumns(query);
  }
  return cell.Stored;
}

} // namespace

TASRLocationPatronMatrix::TASRLocationPatronMatrix(TOracleSession *session, int locationId,
                                                   const QString &patronTypeId)
    : LocationId(locationId), PatronTypeId(patronTypeId), FSession(session)
{
  TSafeOracleQuery query;
  UseSession(query, FSession);
  SetStatement(query,
               QStringLiteral("select * from ASR_LOCATION_PATRON where LOCATION_ID =  :Location and "
                              "PATRON_TYPE_ID = :PatronType"),
               {{"Location", LocationId}, {"PatronType", PatronTypeId}});
  // No row is a normal state, not an error: the cell stays at 0 stack requests and no seat
  // selection, and Save can still create it.
  if (!ReadAudit(query, *this))
    return;
  MaxStackRequests = query.FieldAsLargeInt(QStringLiteral("MAX_STACK_REQUESTS"));
  SeatSelectionRequired = query.FieldAsInteger(QStringLiteral("SEAT_SELECTION_REQUIRED")) == 1;
}

// The delete simply matches nothing for a cell that had no row, so one path serves both new and
// existing cells. If the insert fails after the delete, only the caller's rollback brings the old
// row back. The members read from the row, such as Stored and Timestamp, are not refreshed.
void TASRLocationPatronMatrix::Save(int userId)
{
  TSafeOracleQuery query;
  UseSession(query, FSession);
  SetStatement(query,
               QStringLiteral("delete from ASR_LOCATION_PATRON where LOCATION_ID =  :Location and "
                              "PATRON_TYPE_ID = :PatronType"),
               {{"Location", LocationId}, {"PatronType", PatronTypeId}});
  query.Execute();
  // NumberOrNull gets the value and the column name to look up in EmptyColumns. A
  // MAX_STACK_REQUESTS read as NULL and still 0 goes back as NULL; changed to 5 it is written as
  // 5. A cell that had no row has an empty set, so its 0 is written as 0.
  SetStatement(
      query,
      QStringLiteral("insert into ASR_LOCATION_PATRON  (LOCATION_ID, PATRON_TYPE_ID, "
                     "MAX_STACK_REQUESTS,  SEAT_SELECTION_REQUIRED, MODIFIED_BY, TIMESTAMP) values (  "
                     ":Location, :PatronType, :MaxStackRequests, :SeatSelectionRequired,  :ModifiedBy, "
                     "sysdate)"),
      {{"Location", LocationId},
       {"PatronType", PatronTypeId},
       NumberOrNull("MaxStackRequests", MaxStackRequests, EmptyColumns, "MAX_STACK_REQUESTS"),
       NumberOrNull("SeatSelectionRequired", SeatSelectionRequired ? 1 : 0, EmptyColumns,
                    "SEAT_SELECTION_REQUIRED"),
       {"ModifiedBy", userId}});
  query.Execute();
}

// The key here has to match the one in Save, or a caller would compare a different row from the
// one being replaced.
TRowsRead::TSelect TASRLocationPatronMatrix::Row() const
{
  return {
      QStringLiteral("ASR_LOCATION_PATRON"),
      QStringLiteral("select * from ASR_LOCATION_PATRON where LOCATION_ID = :Location and PATRON_TYPE_ID = "
                     ":PatronType"),
      {TBind("Location", LocationId), TBind("PatronType", PatronTypeId)}};
}

// Stored, ModifiedBy and Timestamp stay those of the target. EmptyColumns replaces the target's
// own set, so a 0 that stands for NULL in the source is also written as NULL here.
void TASRLocationPatronMatrix::CopyValues(const TASRLocationPatronMatrix &source)
{
  MaxStackRequests = source.MaxStackRequests;
  SeatSelectionRequired = source.SeatSelectionRequired;
  EmptyColumns = source.EmptyColumns;
}

TASRLocationPatronItemMatrix::TASRLocationPatronItemMatrix(TOracleSession *session, int locationId,
                                                           const QString &patronTypeId, int itemClassId)
    : LocationId(locationId), PatronTypeId(patronTypeId), ItemClassId(itemClassId), FSession(session)
{
  TSafeOracleQuery query;
  UseSession(query, FSession);
  SetStatement(query,
               QStringLiteral("select * from ASR_LOCATION_PATRON_ITEM where LOCATION_ID =  :Location and  "
                              "PATRON_TYPE_ID = :PatronType and ITEM_CLASS_ID =  :ItemClass"),
               {{"Location", LocationId}, {"PatronType", PatronTypeId}, {"ItemClass", ItemClassId}});
  // Without a row the cell keeps the class defaults: periods of 1 with unit 2 (hours), 1 renewal,
  // and ASR not allowed.
  if (!ReadAudit(query, *this))
    return;
  // Periods and renewals are read as 64-bit values because a NUMBER(10) reaches 9999999999, beyond
  // the 2147483647 an int holds; the unit codes are small enough for an int.
  ConsultationPeriod = query.FieldAsLargeInt(QStringLiteral("CONSULTATION_PERIOD"));
  ConsultationPeriodType = query.FieldAsInteger(QStringLiteral("CONSULTATION_PERIOD_TYPE"));
  RenewalPeriod = query.FieldAsLargeInt(QStringLiteral("RENEWAL_PERIOD"));
  RenewalPeriodType = query.FieldAsInteger(QStringLiteral("RENEWAL_PERIOD_TYPE"));
  MaxNumberRenewals = query.FieldAsLargeInt(QStringLiteral("MAX_NUMBER_RENEWALS"));
  AllowASR = query.FieldAsInteger(QStringLiteral("ALLOW_ASR")) == 1;
}

// Works like the patron cell's Save with the item class as third key part. All three parts are
// needed in the delete, or the cells of other item classes would be lost with it.
void TASRLocationPatronItemMatrix::Save(int userId)
{
  TSafeOracleQuery query;
  UseSession(query, FSession);
  SetStatement(query,
               QStringLiteral("delete from ASR_LOCATION_PATRON_ITEM where LOCATION_ID =  :Location and "
                              "PATRON_TYPE_ID = :PatronType and ITEM_CLASS_ID =  :ItemClass"),
               {{"Location", LocationId}, {"PatronType", PatronTypeId}, {"ItemClass", ItemClassId}});
  query.Execute();
  // The flag is passed as 0 or 1 so that it follows the same rule as the numbers: an ALLOW_ASR
  // read as NULL stays NULL while the flag is false and becomes 1 once it is set.
  SetStatement(
      query,
      QStringLiteral("insert into ASR_LOCATION_PATRON_ITEM  (LOCATION_ID, PATRON_TYPE_ID, ITEM_CLASS_ID, "
                     "CONSULTATION_PERIOD,  CONSULTATION_PERIOD_TYPE, RENEWAL_PERIOD, "
                     "RENEWAL_PERIOD_TYPE,  MAX_NUMBER_RENEWALS, ALLOW_ASR, MODIFIED_BY, TIMESTAMP) "
                     "values (  :Location, :PatronType, :ItemClass, :ConsultationPeriod,  "
                     ":ConsultationPeriodType, :RenewalPeriod, :RenewalPeriodType,  :MaxRenewals, "
                     ":AllowASR, :ModifiedBy, sysdate)"),
      {{"Location", LocationId},
       {"PatronType", PatronTypeId},
       {"ItemClass", ItemClassId},
       NumberOrNull("ConsultationPeriod", ConsultationPeriod, EmptyColumns, "CONSULTATION_PERIOD"),
       NumberOrNull("ConsultationPeriodType", ConsultationPeriodType, EmptyColumns,
                    "CONSULTATION_PERIOD_TYPE"),
       NumberOrNull("RenewalPeriod", RenewalPeriod, EmptyColumns, "RENEWAL_PERIOD"),
       NumberOrNull("RenewalPeriodType", RenewalPeriodType, EmptyColumns, "RENEWAL_PERIOD_TYPE"),
       NumberOrNull("MaxRenewals", MaxNumberRenewals, EmptyColumns, "MAX_NUMBER_RENEWALS"),
       NumberOrNull("AllowASR", AllowASR ? 1 : 0, EmptyColumns, "ALLOW_ASR"),
       {"ModifiedBy", userId}});
  query.Execute();
}

// Selects by the same three key parts as Save, so exactly the replaced row is described.
TRowsRead::TSelect TASRLocationPatronItemMatrix::Row() const
{
  return {
      QStringLiteral("ASR_LOCATION_PATRON_ITEM"),
      QStringLiteral("select * from ASR_LOCATION_PATRON_ITEM where LOCATION_ID = :Location and "
                     "PATRON_TYPE_ID = :PatronType and ITEM_CLASS_ID = :ItemClass"),
      {TBind("Location", LocationId), TBind("PatronType", PatronTypeId), TBind("ItemClass", ItemClassId)}};
}

// Every value column must be listed here: one left out would keep the target's own value when
// settings are applied to it.
void TASRLocationPatronItemMatrix::CopyValues(const TASRLocationPatronItemMatrix &source)
{
  ConsultationPeriod = source.ConsultationPeriod;
  ConsultationPeriodType = source.ConsultationPeriodType;
  RenewalPeriod = source.RenewalPeriod;
  RenewalPeriodType = source.RenewalPeriodType;
  MaxNumberRenewals = source.MaxNumberRenewals;
  AllowASR = source.AllowASR;
  EmptyColumns = source.EmptyColumns;
}
