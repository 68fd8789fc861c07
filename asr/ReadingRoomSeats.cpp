#include "asr/ReadingRoomSeats.h"

#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"
#include "platform/ui/Forms.h"
#include "platform/ui/VirtualTree.h"

#include <QGroupBox>
#include <QLineEdit>

namespace {

const QString seatIdField = QStringLiteral("SEAT_ID");
const QString seatNameField = QStringLiteral("SEAT_NAME");

const char *const saveBlock = "begin update Reading_Room_Seat set  Seat_Name = :SeatName, Location_ID = "
                              ":LocationID, timestamp = sysdate,  "
                              "Modified_By = :UserID where Seat_ID = :SeatID; if SQL%NOTFOUND then insert "
                              "into Reading_Room_Seat  (SEAT_ID, "
                              "SEAT_NAME, LOCATION_ID, TimeStamp, Modified_By)  values (:SeatID, :SeatName, "
                              ":LocationID, sysdate, :UserID);  "
                              "end if; end; ";

} // namespace

TASRReadingRoomSeats::TASRReadingRoomSeats(TOracleSession *session, int locationId, int currentUser)
    : FSession(session), FLocationId(locationId), FCurrentUser(currentUser)
{}

std::vector<TListRow> TASRReadingRoomSeats::Load()
{
  TSafeOracleQuery query;
  UseSession(query, FSession);
  SetStatement(
      query,
      QStringLiteral("select * from Reading_Room_Seat  where Location_ID = :CurrentLocationID order by "
                     "Seat_Name"),
      {{"CurrentLocationID", FLocationId}});
  std::vector<TListRow> rows;
  for (query.Execute(); !query.Eof(); query.Next())
    rows.push_back({{{seatIdField, query.FieldAsInteger(seatIdField)},
                     {seatNameField, query.FieldAsString(seatNameField)}},
                    false});
  return rows;
}

std::optional<TListRow> TASRReadingRoomSeats::NewRow()
{
  TSafeOracleQuery query;
  UseSession(query, FSession);
  SetStatement(query, QStringLiteral("select READING_ROOM_SEAT_SEQ.NEXTVAL as  NEXT_SEAT_ID from dual "));
  query.Execute();
  return TListRow{
      {{seatIdField, query.FieldAsInteger(QStringLiteral("NEXT_SEAT_ID"))}, {seatNameField, QString()}},
      false};
}

bool TASRReadingRoomSeats::Delete(const TListRow &row)
{
  TSafeOracleQuery query;
  UseSession(query, FSession);
  SetStatement(query, QStringLiteral("Delete from Reading_Room_Seat where Seat_ID =  :SeatID"),
               {{"SeatID", row.Fields.value(seatIdField).toInt()}});
  query.Execute();
  return query.RowsProcessed() > 0;
}

void TASRReadingRoomSeats::Save(const std::vector<TListRow> &rows, TSaveScope &, int &current)
{
  TSafeOracleQuery query;
  UseSession(query, FSession);
  SetStatement(
      query, QString::fromLatin1(saveBlock),
      {{"SeatName", QString()}, {"LocationID", FLocationId}, {"UserID", FCurrentUser}, {"SeatID", 0}});
  for (current = 0; current < int(rows.size()); ++current) {
    const TListRow &row = rows[size_t(current)];
    query.SetVariable(QStringLiteral("SeatName"), row.Fields.value(seatNameField).toString());
    query.SetVariable(QStringLiteral("SeatID"), row.Fields.value(seatIdField).toInt());
    query.Execute();
  }
}

TASRReadingRoomDlg::TASRReadingRoomDlg(QWidget *owner)
    : TASRNameListForm(owner, QStringLiteral("Seats"), seatNameField, true), SeatGroup(NameGroup),
      SeatList(NameTree), SeatEdit(NameEdit)
{
  SetName(QStringLiteral("ASRReadingRoomDlg"));
  SetCaption(QStringLiteral("Reading Room"));
  setMinimumSize(240, 350);
  ui::Named(SeatGroup, "SeatGroup");
  ui::Named(SeatList, "SeatList");
  ui::Named(SeatEdit, "SeatEdit");
}

void TASRReadingRoomDlg::SyncWithDb()
{
  const QString institution = Context().Ancestors.isEmpty() ? QString() : Context().Ancestors.first().Text;
  SetCaption(Context().NodeText + " [" + institution + "]" + " Seats");
  ShowList(std::make_shared<TASRReadingRoomSeats>(GetSession(), Context().NodeId.toInt(), Context().UserId));
}
