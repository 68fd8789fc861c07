/*
 * Loads the rows of INSTITUTION into editable records, creates new ones and writes them all back.
 * The list reads the table once, in its constructor, and owns the records, so pointers from
 * GetItem last as long as the list. Save sends each record through one update-or-insert statement
 * and then lets the record's two range managers save.
 */
#include "global/InstitutionRecord.h"

#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"

// Both public ways to make a record end here, because the managers are const members that need the
// id at construction.
TInstitutionRecord::TInstitutionRecord(TOracleSession *session, int id)
    : Id(id), AllowedRanges(std::make_shared<TInstitutionIPRangeManager>(session, id)),
      DeniedRanges(std::make_shared<TInstitutionIPRangeManager>(session, id))
{}

TInstitutionRecord::TInstitutionRecord(TOracleSession *session, const TOracleQuery &query)
    : TInstitutionRecord(session, query.FieldAsInteger(QStringLiteral("INSTITUTION_ID")))
{
  Name = query.FieldAsString(QStringLiteral("INSTITUTION_NAME"));
  Symbol = query.FieldAsString(QStringLiteral("INSTITUTION_SYMBOL"));
  Hidden = TStoredFlag(query.FieldAsInteger(QStringLiteral("HIDDEN")));
}

std::unique_ptr<TInstitutionRecord> TInstitutionRecord::CreateDefault(TOracleSession *session)
{
  auto query = SessionQuery(session);
  SetStatement(*query,
               QStringLiteral("select INSTITUTION_ID_SEQ.NEXTVAL as  NEXT_INSTITUTION_ID from dual "));
  query->Execute();
  // The id is drawn from the sequence now, not at the save, so a record that is never saved leaves
  // a gap in the ids.
  std::unique_ptr<TInstitutionRecord> record(
      new TInstitutionRecord(session, query->FieldAsInteger(QStringLiteral("NEXT_INSTITUTION_ID"))));
  record->Name = QStringLiteral("Default Record");
  record->Symbol = QStringLiteral("DR");
  return record;
}

TInstitutionRecordList::TInstitutionRecordList(TOracleSession *session) : FSession(session)
{
  auto query = SessionQuery(session);
  SetStatement(*query, QStringLiteral("select * from INSTITUTION order by INSTITUTION_NAME"));
  query->Execute();
  // The audit data must be taken before the loop moves the query past the first row.
  if (!query->Eof() && !query->FieldIsNull(QStringLiteral("MODIFIED_BY"))) {
    FModifiedBy = query->FieldAsInteger(QStringLiteral("MODIFIED_BY"));
    FTimestamp = query->FieldAsDate(QStringLiteral("TIMESTAMP"));
  }
  for (; !query->Eof(); query->Next())
    FRecords.push_back(std::make_unique<TInstitutionRecord>(session, *query));
  if (FRecords.empty())
    AddDefault();
}

TInstitutionRecordList::~TInstitutionRecordList() = default;

TInstitutionRecord *TInstitutionRecordList::GetItem(int index) const
{
  // The range test comes before the cast, which would turn -1 into a huge index.
  return index >= 0 && index < Count() ? FRecords[size_t(index)].get() : nullptr;
}

void TInstitutionRecordList::AddDefault()
{
  FRecords.push_back(TInstitutionRecord::CreateDefault(FSession));
  // The flag is not reset by Save; it stays set for the life of the list.
  FAdded = true;
}

void TInstitutionRecordList::Save(int currentUser)
{
  auto query = SessionQuery(FSession);
  // The insert runs only when the update found no row, so old and new records take the same path:
  // a stored id is updated, an id fresh from the sequence is inserted. The values here are
  // placeholders except CurrentUser, which is bound once and holds for every record.
  SetStatement(
      *query,
      QStringLiteral(
          "begin update INSTITUTION set INSTITUTION_SYMBOL =  :InstitutionCode, INSTITUTION_NAME = "
          ":InstitutionName,  HIDDEN = :Hidden, TIMESTAMP = sysdate, MODIFIED_BY = :CurrentUser  where "
          "INSTITUTION_ID = :InstitutionId;  if SQL%NOTFOUND then insert into INSTITUTION  "
          "(INSTITUTION_ID, INSTITUTION_SYMBOL, INSTITUTION_NAME,  HIDDEN, TIMESTAMP, MODIFIED_BY)  values "
          "(:InstitutionId, :InstitutionCode, :InstitutionName,  :Hidden, sysdate, :CurrentUser); end if; "
          "end; "),
      {{"InstitutionId", 0},
       {"InstitutionCode", QString()},
       {"InstitutionName", QString()},
       {"CurrentUser", currentUser},
       {"Hidden", 0}});
  for (const auto &record : FRecords) {
    Bind(*query, {{"InstitutionId", record->Id},
                  {"InstitutionCode", record->Symbol},
                  {"InstitutionName", record->Name},
                  {"Hidden", record->Hidden.Stored()}});
    query->Execute();
    // The ranges follow their institution, so a new institution's row is there before them.
    record->AllowedRanges->SaveToDb();
    record->DeniedRanges->SaveToDb();
  }
}
