#include "acquisitions/POEnrichedTypeManager.h"

#include "core/MainDataModule.h"
#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"
#include "foundation/StdTypedList.h"
#include "platform/oracle/OracleError.h"
#include "platform/oracle/Session.h"
#include "platform/rtl/Beep.h"
#include "platform/ui/Interaction.h"

IListPtr TPOEnrichedTypeManager::GetTypes()
{
  IListPtr list = TStdTypedListFactory::CreateList<IPOEnrichedType>();
  TSafeOracleQuery query;
  UseSession(query, FSession);
  SetStatement(query, QStringLiteral("SELECT * FROM PO_ENRICHED_TYPE ORDER BY description"));
  for (query.Execute(); !query.Eof(); query.Next())
    list->Add(TPOEnrichedTypeFactory::CreateType(
        query.FieldAsInteger(QStringLiteral("PO_ENRICHED_TYPE_ID")),
        query.FieldAsString(QStringLiteral("DESCRIPTION")), query.FieldAsString(QStringLiteral("EDI_CODE")),
        query.FieldAsInteger(QStringLiteral("MODIFIED_BY")), query.FieldAsDate(QStringLiteral("TIMESTAMP"))));
  return list;
}

bool TPOEnrichedTypeManager::DeleteType(int typeId)
{
  try {
    TSafeOracleQuery query;
    UseSession(query, FSession);
    SetStatement(query, QStringLiteral("delete from PO_ENRICHED_TYPE where  PO_ENRICHED_TYPE_ID = :ValueId"),
                 {{"ValueId", typeId}});
    query.Execute();
    return true;
  } catch (const std::exception &error) {
    Beep();
    try {
      FSession->Rollback();
    } catch (const std::exception &) {
      // A lost connection took the work with it.
    }
    const auto *oracleError = dynamic_cast<const EOracleError *>(&error);
    MessageDlg(
        oracleError && oracleError->ErrorCode() == 2292
            ? QStringLiteral("The selected value could not be deleted because it is in use by the system.")
            : QStringLiteral("The database was not updated"),
        mtError, mbOK, 0);
    return false;
  }
}

IPOEnrichedTypeManagerPtr TPOEnrichedTypeManagerFactory::CreateManager()
{
  return std::make_shared<TPOEnrichedTypeManager>(MainDM->MainSession);
}
