#include "global/InstitutionManager.h"

#include "foundation/StdTypedList.h"
#include "shell/core/MainDataModule.h"
#include "shell/core/SafeOracleQuery.h"

namespace {

class TInstitution final : public IInstitution {
public:
  TInstitution(int id, const QString &name) : FId(id), FName(name) {}
  int GetId() const override { return FId; }
  QString GetName() const override { return FName; }

private:
  int FId;
  QString FName;
};

class TInstitutionManager final : public IInstitutionManager {
public:
  IListPtr GetInstitutions() override
  {
    IListPtr list = TStdTypedListFactory::CreateList<IInstitution>();
    TSafeOracleQuery query;
    query.SetSession(MainDM->MainSession);
    query.SetConnectOnExecute(true);
    query.SQL().Add(QStringLiteral("select * from INSTITUTION order by INSTITUTION_NAME"));
    for (query.Execute(); !query.Eof(); query.Next())
      list->Add(TInstitutionFactory::Create(query.FieldAsInteger(QStringLiteral("INSTITUTION_ID")),
                                            query.FieldAsString(QStringLiteral("INSTITUTION_NAME"))));
    return list;
  }
};

} // namespace

IInstitutionPtr TInstitutionFactory::Create(int id, const QString &name)
{
  return std::make_shared<TInstitution>(id, name);
}

IInstitutionManagerPtr TInstitutionManagerFactory::CreateManager()
{
  return std::make_shared<TInstitutionManager>();
}
