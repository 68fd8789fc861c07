#include "acquisitions/POEnrichedTypeManager.h"

#include "core/DialogTexts.h"
#include "core/MainDataModule.h"
#include "core/QueryHelpers.h"
#include "core/RowsRead.h"
#include "core/SafeOracleQuery.h"
#include "core/SaveScope.h"
#include "foundation/StdTypedList.h"
#include "platform/oracle/Session.h"
#include "platform/rtl/Beep.h"
#include "platform/ui/Interaction.h"

namespace {

const QString inUseText =
    QStringLiteral("The selected value could not be deleted because it is in use by the system.");

IPOEnrichedTypePtr typeOf(const TOracleQuery &query, int id)
{
  return TPOEnrichedTypeFactory::CreateType(
      id, query.FieldAsString(QStringLiteral("DESCRIPTION")), query.FieldAsString(QStringLiteral("EDI_CODE")),
      query.FieldAsInteger(QStringLiteral("MODIFIED_BY")), query.FieldAsDate(QStringLiteral("TIMESTAMP")));
}

// Runs the delete of one row. Every failure answers False: a row the tree or the dialog drops
// must be gone from the database.
bool deleteRow(TOracleSession *session, const QString &sql, int id)
{
  try {
    TSafeOracleQuery query;
    UseSession(query, session);
    SetStatement(query, sql, {{"ValueId", id}});
    query.Execute();
    return true;
  } catch (const std::exception &error) {
    Beep();
    try {
      session->Rollback();
    } catch (const std::exception &) {
      // A lost connection took the work with it.
    }
    MessageDlg(OracleErrorCode(error) == OracleCode::ChildRecordFound ? inUseText
                                                                      : DialogText::DatabaseNotUpdated,
               mtError, mbOK, 0);
    return false;
  }
}

} // namespace

TPOEnrichedTypeManager::TPOEnrichedTypeManager(TOracleSession *session, int userId)
    : FSession(session), FUserId(userId), FValues(TPOEnrichedValueManagerFactory::CreateManager(session))
{}

IPOEnrichedTypePtr TPOEnrichedTypeManager::GetType(int typeId)
{
  TSafeOracleQuery query;
  UseSession(query, FSession);
  SetStatement(query, QStringLiteral("select * from PO_ENRICHED_TYPE where  PO_ENRICHED_TYPE_ID = :TypeId"),
               {{"TypeId", typeId}});
  query.Execute();
  if (query.Eof())
    return NewType();
  IPOEnrichedTypePtr type = typeOf(query, typeId);
  type->SetValues(FValues->GetValues(typeId));
  return type;
}

std::unordered_map<int, IPOEnrichedTypePtr> TPOEnrichedTypeManager::GetLinkedTypes(int institutionId)
{
  const QString linked = QStringLiteral(" where PO_ENRICHED_TYPE_ID in (select PO_ENRICHED_TYPE_ID from "
                                        "po_enriched_type_inst where institution_id "
                                        "= :InstitutionId)");
  std::unordered_map<int, IPOEnrichedTypePtr> types;
  TSafeOracleQuery query;
  UseSession(query, FSession);
  SetStatement(query, QStringLiteral("select * from PO_ENRICHED_TYPE") + linked,
               {{"InstitutionId", institutionId}});
  for (query.Execute(); !query.Eof(); query.Next()) {
    const int id = query.FieldAsInteger(QStringLiteral("PO_ENRICHED_TYPE_ID"));
    types.emplace(id, typeOf(query, id));
  }
  if (types.empty())
    return types;
  // Each type's values in the order its own statement gives them.
  std::unordered_map<int, IListPtr> values;
  SetStatement(query, QStringLiteral("select * from PO_ENRICHED_VALUE") + linked,
               {{"InstitutionId", institutionId}});
  for (query.Execute(); !query.Eof(); query.Next()) {
    IListPtr &list = values[query.FieldAsInteger(QStringLiteral("PO_ENRICHED_TYPE_ID"))];
    if (!list)
      list = TStdTypedListFactory::CreateList<IPOEnrichedValue>();
    list->Add(TPOEnrichedValueFactory::CreateValue(
        query.FieldAsInteger(QStringLiteral("PO_ENRICHED_VALUE_ID")),
        query.FieldAsString(QStringLiteral("CODE")), query.FieldAsInteger(QStringLiteral("IS_DISABLED")) == 1,
        query.FieldAsString(QStringLiteral("DESCRIPTION"))));
  }
  for (auto &[id, type] : types) {
    const auto found = values.find(id);
    type->SetValues(found != values.end() ? found->second
                                          : TStdTypedListFactory::CreateList<IPOEnrichedValue>());
  }
  return types;
}

IListPtr TPOEnrichedTypeManager::GetTypes()
{
  IListPtr list = TStdTypedListFactory::CreateList<IPOEnrichedType>();
  TSafeOracleQuery query;
  UseSession(query, FSession);
  SetStatement(query, QStringLiteral("SELECT * FROM PO_ENRICHED_TYPE ORDER BY description"));
  for (query.Execute(); !query.Eof(); query.Next())
    list->Add(typeOf(query, query.FieldAsInteger(QStringLiteral("PO_ENRICHED_TYPE_ID"))));
  return list;
}

IPOEnrichedTypePtr TPOEnrichedTypeManager::NewType()
{
  TSafeOracleQuery query;
  UseSession(query, FSession);
  SetStatement(query, QStringLiteral("select PO_ENRICHED_TYPE_ID_SEQ.NEXTVAL as  NEXT_ID from dual "));
  query.Execute();
  return TPOEnrichedTypeFactory::CreateType(query.FieldAsInteger(QStringLiteral("NEXT_ID")), QString(),
                                            QString(), FUserId, QDateTime::currentDateTime());
}

bool TPOEnrichedTypeManager::SaveType(const IPOEnrichedType &type, int userId, TRowsRead *rowsRead)
{
  return SaveInScope(
      FSession,
      [&](TSaveScope &scope) {
        const auto write = [&] {
          TSafeOracleQuery query;
          UseSession(query, FSession);
          SetStatement(query,
                       QStringLiteral("begin update PO_ENRICHED_TYPE set DESCRIPTION = :Name,  TIMESTAMP = "
                                      "sysdate, MODIFIED_BY = :UserID, EDI_CODE = :EDICode  where "
                                      "PO_ENRICHED_TYPE_ID = :TypeId;  if SQL%NOTFOUND then insert into "
                                      "PO_ENRICHED_TYPE  (PO_ENRICHED_TYPE_ID, DESCRIPTION, TIMESTAMP, "
                                      "MODIFIED_BY, EDI_CODE)  values (:TypeId, :Name, sysdate, :UserID, "
                                      ":EDICode); end if; end; "),
                       {{"Name", type.GetDescription()},
                        {"UserID", userId},
                        {"EDICode", type.GetEdiCode()},
                        {"TypeId", type.GetId()}});
          query.Execute();
          FValues->SaveValues(type.GetId(), type.GetValues());
        };
        if (rowsRead)
          rowsRead->Write(scope, write);
        else
          write();
      },
      {.Other = DialogText::SaveFailed}, true);
}

IPOEnrichedValuePtr TPOEnrichedTypeManager::NewValue()
{
  return FValues->NewValue();
}

bool TPOEnrichedTypeManager::DeleteValue(const IPOEnrichedValue &value)
{
  return deleteRow(FSession,
                   QStringLiteral("delete from PO_ENRICHED_VALUE where  PO_ENRICHED_VALUE_ID = :ValueId"),
                   value.GetId());
}

bool TPOEnrichedTypeManager::DeleteType(int typeId)
{
  return deleteRow(
      FSession, QStringLiteral("delete from PO_ENRICHED_TYPE where  PO_ENRICHED_TYPE_ID = :ValueId"), typeId);
}

IPOEnrichedTypeManagerPtr TPOEnrichedTypeManagerFactory::CreateManager(int userId)
{
  return std::make_shared<TPOEnrichedTypeManager>(MainDM->MainSession, userId);
}
