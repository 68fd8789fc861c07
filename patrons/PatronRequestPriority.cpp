/*
 * Reads and writes the rows that rank patron types for one institution. An object is a snapshot of
 * one row, taken by the constructor together with the set of columns that were NULL, and Save uses
 * that set to write an untouched empty priority back as empty. The priority list and the default
 * patron type are written by static methods that take everything from their arguments. Nothing
 * here commits, so the caller's transaction holds these writes together.
 */
#include "patrons/PatronRequestPriority.h"

#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"
#include "platform/oracle/Query.h"
#include "platform/rtl/DateUtils.h"

TPatronRequestPriority::TPatronRequestPriority(TOracleSession *session, int institutionId,
                                               const QString &patronTypeId)
    : InstitutionId(institutionId), PatronTypeId(patronTypeId)
{
  TSafeOracleQuery query;
  UseSession(query, session);
  SetStatement(
      query,
      QStringLiteral("select * from Institution_Patron_Type  where Institution_ID = :InstitutionID and "
                     "Patron_Type_ID = :PatronTypeID"),
      {{"InstitutionID", institutionId}, {"PatronTypeID", patronTypeId}});
  query.Execute();
  // Without a row the defaults remain, but the institution and patron type are already set, so the
  // object can still be saved as a new row.
  if (query.Eof())
    return;
  // NULL and a stored 0 both arrive as priority 0; this set is what tells them apart later.
  EmptyColumns = NullColumns(query);
  RequestQueuePriority = query.FieldAsLargeInt(QStringLiteral("Request_Queue_Priority"));
  const QDateTime stamp = query.FieldAsDate(QStringLiteral("Timestamp"));
  Timestamp = stamp.isValid() ? DateTimeToStr(QDateTimeToTDateTime(stamp)) : QString();
  ModifiedBy = query.FieldAsInteger(QStringLiteral("Modified_By"));
}

void TPatronRequestPriority::Save(TOracleSession *session, int modifiedBy) const
{
  TSafeOracleQuery query;
  UseSession(query, session);
  // One PL/SQL block updates the row and inserts it when SQL%NOTFOUND says that none matched. The
  // time is the database's sysdate; the object's own Timestamp and ModifiedBy are not refreshed.
  SetStatement(
      query,
      QStringLiteral("begin update Institution_Patron_Type set  Institution_Id = :InstitutionID, "
                     "Patron_Type_ID = :PatronTypeID,  Request_Queue_Priority = :RequestPriority, "
                     "Timestamp = sysdate,  Modified_By = :ModifiedBy  where Institution_ID = "
                     ":InstitutionID and  Patron_Type_ID = :PatronTypeID; if SQL%NOTFOUND then insert "
                     "into Institution_Patron_Type (Institution_ID,  Patron_Type_ID, "
                     "Request_Queue_Priority, Timestamp, Modified_By)  values (:InstitutionID, "
                     ":PatronTypeID, :RequestPriority,  sysdate, :ModifiedBy);  end if; end; "),
      {{"InstitutionID", InstitutionId},
       {"PatronTypeID", PatronTypeId},
       NumberOrNull("RequestPriority", RequestQueuePriority, EmptyColumns, "REQUEST_QUEUE_PRIORITY"),
       {"ModifiedBy", modifiedBy}});
  query.Execute();
}

void TPatronRequestPriority::SavePriorityList(TOracleSession *session, int institutionId,
                                              const std::vector<TPatronRequestPriority> &list)
{
  TSafeOracleQuery query;
  UseSession(query, session);
  // All old rows go first, so an empty list leaves the institution with none. A failure during the
  // inserts relies on the caller to roll the deletion back.
  SetStatement(query,
               QStringLiteral("delete from Patron_Type_Priority where  Institution_ID = :InstitutionID"),
               {{"InstitutionID", institutionId}});
  query.Execute();
  for (std::size_t order = 0; order < list.size(); ++order) {
    // The position becomes the order: three entries are written as 0, 1 and 2. Only the entry's
    // PatronTypeId is used; the row's institution is the argument, not the entry's own
    // InstitutionId.
    SetStatement(
        query,
        QStringLiteral("insert into PATRON_TYPE_PRIORITY (Institution_ID,  Patron_Type_ID, "
                       "Patron_Type_Order)  values (:InstitutionID, :PatronTypeID, :PatronTypeOrder)"),
        {{"InstitutionID", institutionId},
         {"PatronTypeID", list[order].PatronTypeId},
         {"PatronTypeOrder", int(order)}});
    query.Execute();
  }
}

void TPatronDefaultTypes::SaveDefault(TOracleSession *session, int institutionId, const QString &patronTypeId)
{
  TSafeOracleQuery query;
  UseSession(query, session);
  // An empty code is bound as a typed NULL to clear the default. An institution without a row is
  // not created: the update then simply changes nothing.
  SetStatement(
      query,
      QStringLiteral("update Institution set  Default_Patron_Type = :PatronTypeID,  Timestamp = sysdate  "
                     "where Institution_ID = :InstitutionID"),
      {patronTypeId.isEmpty() ? TBind("PatronTypeID", Null(otString)) : TBind("PatronTypeID", patronTypeId),
       {"InstitutionID", institutionId}});
  query.Execute();
}
