#include "circulation/BlockCode.h"

#include "core/DialogTexts.h"
#include "foundation/StdTypedList.h"
#include "platform/oracle/OracleError.h"
#include "platform/oracle/Session.h"
#include "core/MainDataModule.h"
#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"
#include "core/SaveScope.h"

namespace {

constexpr int firstSystemCode = 1;
constexpr int lastSystemCode = 27;

} // namespace

IListPtr TBlockCodeManager::GetBlockCodes()
{
  auto query = SessionQuery(MainDM->MainSession);
  SetStatement(*query,
               QStringLiteral("SELECT block_code_id, description FROM block_code ORDER BY block_code_id"));
  query->Execute();
  IListPtr list = TStdTypedListFactory::CreateList<IBlockCode>();
  for (; !query->Eof(); query->Next())
    list->Add(TBlockCodeFactory::CreateBlockCode(query->FieldAsString(0), query->FieldAsString(1)));
  return list;
}

bool IsSystemDefinedBlockCode(const QString &code)
{
  for (const QChar c : code)
    if (c < u'0' || c > u'9')
      return false;
  const int value = code.isEmpty() ? 0 : code.toInt();
  return value >= firstSystemCode && value <= lastSystemCode;
}

TBlockCodeDefinitionManager::TBlockCodeDefinitionManager(TOracleSession *session, int userId)
    : FSession(session ? session : MainDM->MainSession), FUserId(userId >= 0 ? userId : MainDM->UserId),
      FRows(TStdTypedListFactory::CreateList<IBlockCodeRecord>())
{}

void TBlockCodeDefinitionManager::Load()
{
  auto query = SessionQuery(FSession);
  SetStatement(*query, QStringLiteral("select * from block_code order by block_code_id"));
  query->Execute();
  IListPtr rows = TStdTypedListFactory::CreateList<IBlockCodeRecord>();
  for (; !query->Eof(); query->Next()) {
    const QString code = query->FieldAsString(QStringLiteral("BLOCK_CODE_ID"));
    rows->Add(TBlockCodeRecordFactory::CreateBlockCodeRecord(
        code, code, query->FieldAsString(QStringLiteral("DESCRIPTION")), true,
        query->FieldAsInteger(QStringLiteral("DISPLAY_BLOCK_CODE")) == 1));
  }
  FRows = rows;
  FDeleted.clear();
}

IBlockCodeRecordPtr TBlockCodeDefinitionManager::FindByOldBlockCode(const QString &code) const
{
  for (int i = 0; i < FRows->Count(); ++i) {
    IBlockCodeRecordPtr row = GetRecord(i);
    if (row->GetOldBlockCode() == code)
      return row;
  }
  return nullptr;
}

IBlockCodeRecordPtr TBlockCodeDefinitionManager::GetRecord(int index) const
{
  if (index < 0 || index >= FRows->Count())
    return nullptr;
  return ItemAs<IBlockCodeRecord>(FRows->IteratorAt(index));
}

int TBlockCodeDefinitionManager::Count() const
{
  return FRows->Count();
}

void TBlockCodeDefinitionManager::AddNew()
{
  FRows->Add(TBlockCodeRecordFactory::CreateBlockCodeRecord(QStringLiteral("  "), QString(), QString(), false,
                                                            false));
}

int TBlockCodeDefinitionManager::indexOf(const IBlockCodeRecordPtr &row) const
{
  for (int i = 0; i < FRows->Count(); ++i)
    if (GetRecord(i) == row)
      return i;
  return -1;
}

bool TBlockCodeDefinitionManager::Delete(const IBlockCodeRecordPtr &row)
{
  const int index = indexOf(row);
  if (index < 0)
    return false;
  if (row->GetInDatabase()) {
    try {
      auto query = SessionQuery(FSession);
      SetStatement(*query, QStringLiteral("delete from Block_Code where Block_Code_ID = :BlockCodeID"),
                   {{"BlockCodeID", row->GetOldBlockCode()}});
      query->Execute();
    } catch (const EOracleError &error) {
      // The rollback also undoes the deletions made before this one: their rows come back.
      rollBack();
      restoreDeleted();
      TellSaveFailure(error,
                      {.InUse = GeneralModuleText("BlockCodeChildRecord",
                                                  "This block code is in use by the system and cannot be deleted."),
                       .Other = DbNotUpdatedText()},
                      true);
      return false;
    }
    FDeleted.emplace_back(index, row);
  }
  FRows->Erase(FRows->IteratorAt(index));
  return true;
}

bool TBlockCodeDefinitionManager::Save()
{
  const bool saved = SaveInScope(
      FSession,
      [&](TSaveScope &) {
        auto query = SessionQuery(FSession);
        query->SQL().Add(QStringLiteral(
            "begin update block_code set  Block_Code_ID = :NewBlockCode, Description = :Description, "
            "timestamp = "
            " "
            "sysdate, Modified_By = :UserID, Display_Block_Code = :Display  where Block_Code_ID = "
            ":OldBlockCode; "
            "if SQL%NOTFOUND then insert into block_code (Block_Code_ID,  Description, timestamp, "
            "Modified_By, "
            "Display_Block_Code)  values (:NewBlockCode, :Description, sysdate, :UserID, :Display);  end if; "
            "end; "));
        for (int i = 0; i < FRows->Count(); ++i) {
          const IBlockCodeRecordPtr row = GetRecord(i);
          if (row->GetBlockCode().isEmpty())
            continue;
          Bind(*query, {{"NewBlockCode", row->GetBlockCode()},
                        {"OldBlockCode", row->GetOldBlockCode()},
                        {"Description", row->GetDescription()},
                        {"UserID", FUserId},
                        {"Display", row->GetDisplay() ? 1 : 0}});
          query->Execute();
        }
      },
      [&](const std::exception &error) {
        rollBack();
        restoreDeleted();
        TellSaveFailure(error, {.Other = DbNotUpdatedText()}, true);
      });
  if (!saved)
    return false;
  FDeleted.clear();
  return true;
}

bool TBlockCodeDefinitionManager::IsUserDefined(int index) const
{
  const IBlockCodeRecordPtr row = GetRecord(index);
  return row && !IsSystemDefinedBlockCode(row->GetBlockCode());
}

void TBlockCodeDefinitionManager::rollBack()
{
  try {
    if (FSession->Connected())
      FSession->Rollback();
  } catch (const std::exception &) {
    // Only a lost connection fails here, and the work is gone with it.
  }
}

void TBlockCodeDefinitionManager::restoreDeleted()
{
  for (auto deleted = FDeleted.rbegin(); deleted != FDeleted.rend(); ++deleted)
    FRows->Insert(FRows->IteratorAt(deleted->first), deleted->second);
  FDeleted.clear();
}
