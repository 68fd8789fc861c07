/*
 * Reads institutions from the INSTITUTION table, one by id or all by name, and turns each row into
 * an object made by the factory. Nothing is cached: each read runs a query of its own on the
 * manager's session, and the objects keep the values of that moment.
 */
#include "global/InstitutionManager.h"

#include "core/MainDataModule.h"
#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"
#include "foundation/StdTypedList.h"

namespace {

// Takes the row the query stands on, so callers test Eof first.
IInstitutionPtr institutionOf(const TOracleQuery &query)
{
  return TInstitutionFactory::CreateInstitution(query.FieldAsInteger(QStringLiteral("INSTITUTION_ID")),
                                                query.FieldAsString(QStringLiteral("INSTITUTION_NAME")),
                                                query.FieldAsString(QStringLiteral("INSTITUTION_SYMBOL")));
}

} // namespace

IInstitutionPtr TInstitutionFactory::CreateInstitution(int id, const QString &name, const QString &symbol)
{
  auto institution = std::make_shared<TInstitution>();
  institution->SetId(id);
  institution->SetName(name);
  institution->SetSymbol(symbol);
  return institution;
}

IInstitutionPtr TInstitutionManager::GetInstitution(int institutionId) const
{
  TSafeOracleQuery query;
  UseSession(query, FSession);
  SetStatement(query, QStringLiteral("select * from INSTITUTION where INSTITUTION_ID =  :InstitutionId"),
               {{"InstitutionId", institutionId}});
  query.Execute();
  // An unknown id gives null, not an error.
  return query.Eof() ? nullptr : institutionOf(query);
}

IListPtr TInstitutionManager::GetInstitutions() const
{
  TSafeOracleQuery query;
  UseSession(query, FSession);
  SetStatement(query, QStringLiteral("select * from INSTITUTION order by INSTITUTION_NAME"));
  IListPtr institutions = TStdTypedListFactory::CreateList<IInstitution>();
  // An empty table gives an empty list, never null.
  for (query.Execute(); !query.Eof(); query.Next())
    institutions->Add(institutionOf(query));
  return institutions;
}

IInstitutionManagerPtr TInstitutionManagerFactory::CreateManager(TOracleSession *session)
{
  // Without a session the main one is used, so MainDM must exist by then.
  return std::make_shared<TInstitutionManager>(session ? session : MainDM->MainSession);
}
