/*
 * Loads the ITEM_CLASS rows of one institution into a list in memory, which is edited there and
 * then written back entry by entry. Each entry holds its code twice, as edited and as stored, so
 * the row can still be found after its code changes. The manager's statements share one query
 * object, so each replaces the one before it. Write itself looks for no duplicates, so
 * CheckDuplicates belongs before it, and the commit is left to the caller.
 */
#include "circulation/ItemClassRecord.h"

#include "core/DialogTexts.h"
#include "core/JobScheduleServices.h"
#include "core/QueryHelpers.h"
#include "core/SaveScope.h"
#include "platform/oracle/OracleError.h"
#include "platform/rtl/Beep.h"
#include "platform/ui/Interaction.h"

TItemClassDbRecord TItemClassDbRecord::CreateDefault(int institutionId)
{
  TItemClassDbRecord record;
  record.InstitutionId = institutionId;
  return record;
}

TItemClassDbRecord TItemClassDbRecord::CreateFromQuery(const TOracleQuery &query)
{
  TItemClassDbRecord record;
  record.ItemClassId = query.FieldAsInteger(QStringLiteral("ITEM_CLASS_ID"));
  record.OldItemClassId = record.ItemClassId;
  // IsNew starts out true, and CheckDuplicates would then count the entry's own row as a clash.
  record.IsNew = false;
  // A NULL type or flag reads as the column's default, 0.
  record.ClassType = query.FieldAsInteger(QStringLiteral("CLASS_TYPE"));
  record.MediaType = query.FieldAsInteger(QStringLiteral("MEDIA_TYPE"));
  record.Name = query.FieldAsString(QStringLiteral("NAME"));
  record.InstitutionId = query.FieldAsInteger(QStringLiteral("INSTITUTION_ID"));
  record.CannotDeleteItem = query.FieldAsInteger(QStringLiteral("CANNOT_DELETE_ITEM")) == 1;
  return record;
}

bool TItemClassDbRecord::IsUnique(TOracleQuery &query) const
{
  // SQL binds "and" tighter than "or", so the institution narrows only the name test: code 7
  // clashes with a 7 in another institution, the same name there does not.
  SetStatement(
      query,
      QStringLiteral("select count(ITEM_CLASS_ID) from ITEM_CLASS where  ITEM_CLASS_ID = :ItemClassId or "
                     "NAME = :Name and INSTITUTION_ID = :InstitutionId"),
      {{"ItemClassId", ItemClassId}, {"Name", Name.trimmed()}, {"InstitutionId", InstitutionId}});
  query.Execute();
  return query.FieldAsInteger(0) == 0;
}

TItemClassRecordManager::TItemClassRecordManager(TOracleSession *session, int institutionId)
    : FInstitutionId(institutionId)
{
  UseSession(FQuery, session);
  SetStatement(FQuery,
               QStringLiteral(
                   "select * from ITEM_CLASS where INSTITUTION_ID =  :InstitutionId order by ITEM_CLASS_ID"),
               {{"InstitutionId", institutionId}});
  FQuery.Execute();
  // Rows that no one has written through the tool carry no writer: that is not set either.
  if (!FQuery.Eof() && !FQuery.FieldIsNull(QStringLiteral("USER_ID"))) {
    FModifiedBy = FQuery.FieldAsInteger(QStringLiteral("USER_ID"));
    FTimestamp = FQuery.FieldAsDate(QStringLiteral("TIMESTAMP"));
  }
  for (; !FQuery.Eof(); FQuery.Next())
    FRecords.push_back(TItemClassDbRecord::CreateFromQuery(FQuery));
}

TItemClassDbRecord *TItemClassRecordManager::GetRecord(int index)
{
  // The pointer leads into the vector, so Add, Insert or Remove can leave it dangling; fetch it
  // again after each.
  return index >= 0 && index < Count() ? &FRecords[size_t(index)] : nullptr;
}

void TItemClassRecordManager::Add()
{
  FRecords.push_back(TItemClassDbRecord::CreateDefault(FInstitutionId));
}

void TItemClassRecordManager::Remove(int index)
{
  if (index >= 0 && index < Count())
    FRecords.erase(FRecords.begin() + index);
}

void TItemClassRecordManager::Insert(int index, const TItemClassDbRecord &record)
{
  // With 3 entries, -1 becomes 0 and 9 becomes 3, the end. The copy keeps its stored code and its
  // new mark, so an entry taken out and put back is written as before.
  FRecords.insert(FRecords.begin() + std::clamp(index, 0, Count()), record);
}

void TItemClassRecordManager::RefuseWhileNamed(int itemClassId)
{
  // A location's default item classes keep 0 for none, so they carry no key, and the automatic
  // check-ins job names its class in its arguments: a location or a job that names the class
  // refuses its delete or a new code as a key does.
  const auto refuseWhile = [this](const char *table) {
    // Runs whatever statement FQuery holds, so each SetStatement must come before its call.
    FQuery.Execute();
    if (FQuery.FieldAsInteger(0) > 0)
      throw EOracleError(OracleCode::ChildRecordFound,
                         QStringLiteral("ORA-02292: integrity constraint (DBADMIN.%1) violated - child record found")
                             .arg(QLatin1String(table)));
  };
  SetStatement(FQuery,
               QStringLiteral("select count(*) from LOCATION_VALUES where DEFAULT_ITEM_CLASS = :ItemClass or "
                              "DEFAULT_RESERVE_ITEM_CLASS = :ItemClass"),
               {{"ItemClass", itemClassId}});
  refuseWhile("LOCATION_VALUES");
  // Arguments are compared as whole text: class 12 matches a job whose arguments are "12", not
  // "112".
  SetStatement(FQuery,
               QStringLiteral("select count(*) from JOB_SCHEDULE where COMMAND = :Command and COMMAND_ARGUMENTS = "
                              ":Arguments"),
               {{"Command", JobCommand::AutoCheckins}, {"Arguments", QString::number(itemClassId)}});
  refuseWhile("JOB_SCHEDULE");
}

void TItemClassRecordManager::DeleteStored(const TItemClassDbRecord &record)
{
  // The check throws before the delete can run. The entry stays in the list, and a later Write
  // would insert it again unless Remove takes it out.
  RefuseWhileNamed(record.OldItemClassId);
  SetStatement(FQuery, QStringLiteral("Delete from ITEM_CLASS where ITEM_CLASS_ID = :ItemClass"),
               {{"ItemClass", record.OldItemClassId}});
  FQuery.Execute();
}

bool TItemClassRecordManager::CheckDuplicates()
{
  bool found = false;
  for (size_t i = 0; i < FRecords.size() && !found; ++i) {
    const TItemClassDbRecord &entry = FRecords[i];
    // Only a new entry is looked up, since a stored one would find its own row.
    if (entry.IsNew && !entry.IsUnique(FQuery))
      found = true;
    // Starting at i + 1 compares each pair once. Outer blanks do not tell names apart but case
    // does: "Book " clashes with "Book", "book" does not.
    for (size_t j = i + 1; j < FRecords.size() && !found; ++j) {
      const TItemClassDbRecord &other = FRecords[j];
      found = entry.InstitutionId == other.InstitutionId &&
              (entry.Name.trimmed() == other.Name.trimmed() || entry.ItemClassId == other.ItemClassId);
    }
  }
  if (!found)
    return true;
  Beep();
  MessageDlg(GeneralModuleText("DuplicateItemClassPerInstitution",
                               "At least two item classes have the same definition or code. Duplicate "
                               "definitions are not allowed within an institution; duplicate codes are not "
                               "allowed within the database."),
             mtError, mbOK, 0);
  return false;
}

void TItemClassRecordManager::Write(int userId)
{
  // Every change of code is checked before the first row is written. The checks use FQuery too, so
  // they must come before its text is set below.
  for (const TItemClassDbRecord &entry : FRecords)
    if (!entry.IsNew && entry.ItemClassId != entry.OldItemClassId)
      RefuseWhileNamed(entry.OldItemClassId);
  FQuery.Clear();
  // The insert runs only when the update finds no row under the stored code: for a class recoded
  // from 5 to 7, the update finds row 5 and gives it code 7. Oracle ignores case in bind names, so
  // :ItemClassId and :ItemClassID are one value.
  FQuery.SQL().Add(QStringLiteral(
      "begin update ITEM_CLASS set NAME = :ItemClassName,  Item_Class_Id = :ItemClassId,  CLASS_TYPE = "
      ":ItemClassType, MEDIA_TYPE = :MediaType, TIMESTAMP =  sysdate, USER_ID = :UserID, INSTITUTION_ID = "
      ":InstitutionId,  CANNOT_DELETE_ITEM = :CannotDeleteItem  where ITEM_CLASS_ID = :OldItemClassID and "
      "INSTITUTION_ID =  :InstitutionId; if SQL%NOTFOUND then insert into ITEM_CLASS (ITEM_CLASS_ID,  NAME, "
      "CLASS_TYPE, MEDIA_TYPE, TIMESTAMP, USER_ID, INSTITUTION_ID,  CANNOT_DELETE_ITEM)  values "
      "(:ItemClassID, "
      ":ItemClassName, :ItemClassType, :MediaType,  sysdate, :UserID, :InstitutionId, :CannotDeleteItem);  "
      "end "
      "if; end; "));
  // The statement text stays and only the values change. Entries keep their old stored code here,
  // so load a new manager before writing again after a change of code.
  for (const TItemClassDbRecord &entry : FRecords) {
    Bind(FQuery, {{"ItemClassID", entry.ItemClassId},
                  {"OldItemClassID", entry.OldItemClassId},
                  {"ItemClassName", entry.Name.trimmed()},
                  {"ItemClassType", entry.ClassType},
                  {"MediaType", entry.MediaType},
                  {"UserID", userId},
                  {"InstitutionId", FInstitutionId},
                  {"CannotDeleteItem", entry.CannotDeleteItem ? 1 : 0}});
    FQuery.Execute();
  }
}
