#include "acquisitions/POAddressDefaults.h"

#include "acquisitions/POTypes.h"
#include "core/MainDataModule.h"
#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"
#include "platform/ui/Application.h"

#include <algorithm>

using namespace POAddressDefaultField;

namespace {

constexpr int typeCount = 6;

QString typeName(int orderType)
{
  QString name = QString::number(orderType);
  if (POTypesModule)
    POTypesModule->GetPOTypeName(orderType, name);
  return name;
}

TListRow addressDefault(int orderType, int institutionId, const QVariant &libraryId)
{
  return {.Fields = {{OrderType, orderType},
                     {InstitutionId, institutionId},
                     {InternalLibraryId, libraryId},
                     {TypeName, typeName(orderType)}}};
}

} // namespace

TPOAddressDefaultsManager::TPOAddressDefaultsManager(TOracleSession *session) : FSession(session) {}

std::vector<TListRow> TPOAddressDefaultsManager::Load()
{
  std::vector<TListRow> defaults;
  {
    const ui::CursorScope wait(crSQLWait);
    auto query = SessionQuery(FSession);
    SetStatement(*query,
                 QStringLiteral("select * from ACQ_ADDRESS_DEFAULT where INSTITUTION_ID = :InstitutionId"),
                 {{"InstitutionId", MainDM->InstitutionId}});
    for (query->Execute(); !query->Eof(); query->Next())
      // A row without an address keeps none: it is no address of id 0.
      defaults.push_back(addressDefault(
          query->FieldAsInteger(OrderType), query->FieldAsInteger(InstitutionId),
          query->FieldIsNull(InternalLibraryId) ? QVariant()
                                                : QVariant(query->FieldAsInteger(InternalLibraryId))));
  }
  for (int type = 0; type < typeCount; ++type)
    if (std::none_of(defaults.begin(), defaults.end(),
                     [type](const TListRow &row) { return row.Fields.value(OrderType).toInt() == type; }))
      defaults.push_back(addressDefault(type, MainDM->InstitutionId, NoDefaultLibraryId));
  std::stable_sort(defaults.begin(), defaults.end(), [](const TListRow &a, const TListRow &b) {
    return QString::compare(a.Fields.value(TypeName).toString(), b.Fields.value(TypeName).toString(),
                            Qt::CaseSensitive) < 0;
  });
  return defaults;
}

void TPOAddressDefaultsManager::Save(const std::vector<TListRow> &defaults, TSaveScope &, int &current)
{
  auto query = SessionQuery(FSession);
  for (size_t d = 0; d < defaults.size(); ++d) {
    current = int(d);
    const QVariantMap &row = defaults[d].Fields;
    const QVariant libraryId = row.value(InternalLibraryId);
    if (!libraryId.isNull() && libraryId.toInt() == NoDefaultLibraryId) {
      SetStatement(
          *query,
          QStringLiteral("begin delete from ACQ_ADDRESS_DEFAULT where ORDER_TYPE = :POTypeId and "
                         "INSTITUTION_ID = :InstitutionId; end;"),
          {{"POTypeId", row.value(OrderType).toInt()}, {"InstitutionId", row.value(InstitutionId).toInt()}});
    } else {
      SetStatement(
          *query,
          QStringLiteral(
              "begin update ACQ_ADDRESS_DEFAULT set  INTERNAL_LIBRARY_ID = :LibraryId where ORDER_TYPE "
              "= :OrderTypeId  and INSTITUTION_ID = :InstitutionId;  if SQL%NOTFOUND then insert into "
              "ACQ_ADDRESS_DEFAULT  (ORDER_TYPE, INSTITUTION_ID, INTERNAL_LIBRARY_ID) values  "
              "(:OrderTypeId, :InstitutionId, :LibraryId); end if; end; "),
          {{"OrderTypeId", row.value(OrderType).toInt()},
           {"InstitutionId", row.value(InstitutionId).toInt()},
           libraryId.isNull() ? TBind("LibraryId", Null(otInteger)) : TBind("LibraryId", libraryId.toInt())});
    }
    query->Execute();
  }
}
