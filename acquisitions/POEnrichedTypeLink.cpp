#include "acquisitions/POEnrichedTypeLink.h"

#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"
#include "core/SaveScope.h"
#include "foundation/StdTypedList.h"

namespace {

// Writes one link per call with the insert prepared once for the institution. A link without a
// type is not written: no row can name it.
class TInsertEnrichedTypeInstitution : public IUnaryFunctor {
public:
  TInsertEnrichedTypeInstitution(TOracleSession *session, int institutionId)
  {
    UseSession(FQuery, session);
    SetStatement(FQuery,
                 QStringLiteral("INSERT INTO po_enriched_type_inst (po_enriched_type_id, institution_id, "
                                "mandatory) VALUES (:TypeId, :InstitutionId, :Mandatory)"),
                 {{"InstitutionId", institutionId}, {"TypeId", 0}, {"Mandatory", 0}});
  }

  bool Execute(const IInterfacePtr &item) override
  {
    const IPOEnrichedTypeLinkPtr link = InterfaceAs<IPOEnrichedTypeLink>(item);
    if (const IPOEnrichedTypePtr type = link->GetType()) {
      Bind(FQuery, {{"TypeId", type->GetId()},
                    link->GetMandatoryEmpty() ? TBind("Mandatory", Null(otInteger))
                                              : TBind("Mandatory", link->GetMandatory() ? 1 : 0)});
      FQuery.Execute();
    }
    return true;
  }

private:
  TSafeOracleQuery FQuery;
};

} // namespace

IPOEnrichedTypeLinkPtr TPOEnrichedTypeLinkFactory::CreateLink(const IPOEnrichedTypePtr &type, bool mandatory)
{
  return std::make_shared<TPOEnrichedTypeLink>(type, mandatory);
}

bool TPOEnrichedTypeLinkMatchTypeId::Execute(const IInterfacePtr &item)
{
  const IPOEnrichedTypePtr type = InterfaceAs<IPOEnrichedTypeLink>(item)->GetType();
  return type && type->GetId() == FTypeId;
}

TPOEnrichedTypeInstitutionManager::TPOEnrichedTypeInstitutionManager(int institutionId,
                                                                     TOracleSession *session, int userId)
    : FInstitutionId(institutionId), FSession(session),
      FTypes(std::make_shared<TPOEnrichedTypeManager>(session, userId))
{}

IListPtr TPOEnrichedTypeInstitutionManager::GetLinks()
{
  IListPtr links = TStdTypedListFactory::CreateList<IPOEnrichedTypeLink>();
  TSafeOracleQuery query;
  UseSession(query, FSession);
  SetStatement(query,
               QStringLiteral("SELECT i.* FROM po_enriched_type_inst i, po_enriched_type t WHERE "
                              "i.po_enriched_type_id = t.po_enriched_type_id AND institution_id = "
                              ":InstitutionId ORDER BY description"),
               {{"InstitutionId", FInstitutionId}});
  query.Execute();
  // Every linked type with its values at once, not a statement or two per link.
  const std::unordered_map<int, IPOEnrichedTypePtr> types = FTypes->GetLinkedTypes(FInstitutionId);
  for (; !query.Eof(); query.Next()) {
    const auto found = types.find(query.FieldAsInteger(QStringLiteral("PO_ENRICHED_TYPE_ID")));
    const IPOEnrichedTypeLinkPtr link =
        TPOEnrichedTypeLinkFactory::CreateLink(found != types.end() ? found->second : FTypes->NewType(),
                                               query.FieldAsInteger(QStringLiteral("MANDATORY")) != 0);
    link->SetMandatoryEmpty(query.FieldIsNull(QStringLiteral("MANDATORY")));
    links->Add(link);
  }
  return links;
}

bool TPOEnrichedTypeInstitutionManager::SaveLinks(const IListPtr &links)
{
  return SaveInScope(
      FSession, [&](TSaveScope &) { WriteLinks(links); },
      {.Other = EnrichedTypeLinksNotSavedText()}, true);
}

void TPOEnrichedTypeInstitutionManager::WriteLinks(const IListPtr &links)
{
  TSafeOracleQuery query;
  UseSession(query, FSession);
  SetStatement(query, QStringLiteral("DELETE FROM po_enriched_type_inst WHERE institution_id = :InstitutionId"),
               {{"InstitutionId", FInstitutionId}});
  query.Execute();
  StdAlgorithms::ForEach(links->BeginIterator(), links->EndIterator(),
                         std::make_shared<TInsertEnrichedTypeInstitution>(FSession, FInstitutionId));
}

QString EnrichedTypeLinksNotSavedText()
{
  return QStringLiteral("Error saving enriched type links!  The database was not updated");
}

IPOEnrichedTypeLinkManagerPtr
TPOEnrichedTypeLinkManagerFactory::CreateManager(int institutionId, TOracleSession *session, int userId)
{
  return std::make_shared<TPOEnrichedTypeInstitutionManager>(institutionId, session, userId);
}
