#include "circulation/BlockCode.h"

#include "core/DialogTexts.h"
#include "core/MainDataModule.h"
#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"
#include "foundation/StdTypedList.h"
#include "platform/oracle/OracleError.h"
#include "platform/oracle/Session.h"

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
    : FSession(session), FUserId(userId)
{}

TListRow TBlockCodeDefinitionManager::Row(const QString &oldBlockCode, const QString &blockCode,
                                          const QString &description, bool inDatabase, bool display)
{
  return {.Fields = {{QStringLiteral("OLD_BLOCK_CODE"), oldBlockCode.left(MaxCodeLength)},
                     {QStringLiteral("BLOCK_CODE"), blockCode.left(MaxCodeLength)},
                     {QStringLiteral("DESCRIPTION"), description},
                     {QStringLiteral("IN_DATABASE"), inDatabase},
                     {QStringLiteral("DISPLAY_BLOCK_CODE"), display ? 1 : 0}}};
}

std::vector<TListRow> TBlockCodeDefinitionManager::Load()
{
  auto query = SessionQuery(FSession);
  SetStatement(*query, QStringLiteral("select * from block_code order by block_code_id"));
  query->Execute();
  std::vector<TListRow> rows;
  for (; !query->Eof(); query->Next()) {
    const QString code = query->FieldAsString(QStringLiteral("BLOCK_CODE_ID"));
    rows.push_back(Row(code, code, query->FieldAsString(QStringLiteral("DESCRIPTION")), true,
                       query->FieldAsInteger(QStringLiteral("DISPLAY_BLOCK_CODE")) == 1));
  }
  return rows;
}

std::optional<TListRow> TBlockCodeDefinitionManager::NewRow()
{
  return Row(QStringLiteral("  "), QString(), QString(), false, false);
}

bool TBlockCodeDefinitionManager::Delete(const TListRow &row)
{
  if (!row.Fields.value(QStringLiteral("IN_DATABASE")).toBool())
    return false;
  auto query = SessionQuery(FSession);
  SetStatement(*query, QStringLiteral("delete from Block_Code where Block_Code_ID = :BlockCodeID"),
               {{"BlockCodeID", row.Fields.value(QStringLiteral("OLD_BLOCK_CODE")).toString()}});
  query->Execute();
  return true;
}

void TBlockCodeDefinitionManager::Save(const std::vector<TListRow> &rows, TSaveScope &, int &current)
{
  auto query = SessionQuery(FSession);
  query->SQL().Add(QStringLiteral(
      "begin update block_code set  Block_Code_ID = :NewBlockCode, Description = :Description, timestamp = "
      " "
      "sysdate, Modified_By = :UserID, Display_Block_Code = :Display  where Block_Code_ID = :OldBlockCode; "
      "if SQL%NOTFOUND then insert into block_code (Block_Code_ID,  Description, timestamp, Modified_By, "
      "Display_Block_Code)  values (:NewBlockCode, :Description, sysdate, :UserID, :Display);  end if; "
      "end; "));
  for (size_t i = 0; i < rows.size(); ++i) {
    const QVariantMap &row = rows[i].Fields;
    if (row.value(QStringLiteral("BLOCK_CODE")).toString().isEmpty())
      continue;
    current = int(i);
    Bind(*query, {{"NewBlockCode", row.value(QStringLiteral("BLOCK_CODE")).toString()},
                  {"OldBlockCode", row.value(QStringLiteral("OLD_BLOCK_CODE")).toString()},
                  {"Description", row.value(QStringLiteral("DESCRIPTION")).toString()},
                  {"UserID", FUserId},
                  {"Display", row.value(QStringLiteral("DISPLAY_BLOCK_CODE")).toInt()}});
    query->Execute();
  }
}
