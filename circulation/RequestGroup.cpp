#include "circulation/RequestGroup.h"

#include "core/MainDataModule.h"
#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"
#include "foundation/StdTypedList.h"

namespace {

class TRequestGroup final : public IRequestGroup {
public:
  TRequestGroup(int groupId, int institutionId, const QString &name, const QDateTime &timestamp,
                int modifiedBy)
      : FId(groupId), FInstitutionId(institutionId), FName(name), FTimestamp(timestamp),
        FModifiedBy(modifiedBy)
  {}
  int GetId() const override { return FId; }
  int GetInstitutionId() const override { return FInstitutionId; }
  QString GetName() const override { return FName; }
  QDateTime GetTimestamp() const override { return FTimestamp; }
  int GetModifiedBy() const override { return FModifiedBy; }
  void SetId(int id) override { FId = id; }
  void SetInstitutionId(int institutionId) override { FInstitutionId = institutionId; }
  void SetName(const QString &name) override { FName = name; }

private:
  int FId;
  int FInstitutionId;
  QString FName;
  QDateTime FTimestamp;
  int FModifiedBy;
};

class TRequestGroupManager final : public IRequestGroupManager {
public:
  TRequestGroupManager() { UseSession(FQuery, MainDM->MainSession); }

  IRequestGroupPtr GetRequestGroup(int groupId, int institutionId) override
  {
    SetStatement(FQuery, QStringLiteral("select * from request_group where GROUP_ID = :RequestGroupId"),
                 {{"RequestGroupId", groupId}});
    FQuery.Execute();
    if (FQuery.Eof())
      return nullptr;
    return TRequestGroupFactory::Create(groupId, institutionId, FQuery.FieldAsString(QStringLiteral("NAME")),
                                        FQuery.FieldAsDate(QStringLiteral("TIMESTAMP")),
                                        FQuery.FieldAsInteger(QStringLiteral("MODIFY_BY")));
  }

  IRequestGroupPtr GetRequestGroupByName(const QString &name, int) override
  {
    SetStatement(FQuery, QStringLiteral("select * from request_group where NAME = :RequestGroupName"),
                 {{"RequestGroupName", name}});
    FQuery.Execute();
    if (FQuery.Eof())
      return nullptr;
    return TRequestGroupFactory::Create(FQuery.FieldAsInteger(QStringLiteral("GROUP_ID")),
                                        FQuery.FieldAsInteger(QStringLiteral("INSTITUTION_ID")), name,
                                        FQuery.FieldAsDate(QStringLiteral("TIMESTAMP")),
                                        FQuery.FieldAsInteger(QStringLiteral("MODIFY_BY")));
  }

  IListPtr GetRequestGroups(int institutionId) override
  {
    IListPtr groups = TStdTypedListFactory::CreateList<IRequestGroup>();
    SetStatement(
        FQuery,
        QStringLiteral("SELECT * FROM request_group WHERE institution_id = :InstitutionId ORDER BY name"),
        {{"InstitutionId", institutionId}});
    for (FQuery.Execute(); !FQuery.Eof(); FQuery.Next())
      groups->Add(TRequestGroupFactory::Create(FQuery.FieldAsInteger(QStringLiteral("GROUP_ID")),
                                               institutionId, FQuery.FieldAsString(QStringLiteral("NAME")),
                                               FQuery.FieldAsDate(QStringLiteral("TIMESTAMP")),
                                               FQuery.FieldAsInteger(QStringLiteral("MODIFY_BY"))));
    return groups;
  }

private:
  TSafeOracleQuery FQuery;
};

} // namespace

IRequestGroupPtr TRequestGroupFactory::Create(int groupId, int institutionId, const QString &name,
                                              const QDateTime &timestamp, int modifiedBy)
{
  return std::make_shared<TRequestGroup>(groupId, institutionId, name, timestamp, modifiedBy);
}

IRequestGroupManagerPtr TRequestGroupManagerFactory::CreateManager()
{
  return std::make_shared<TRequestGroupManager>();
}
