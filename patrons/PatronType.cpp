/*
 * Reads patron types from the database and hands them out as detached objects behind interfaces.
 * Callers get a manager from its factory, and the manager runs a query on the main session for
 * each request. Both reads turn a row into an object through one helper, which itself uses the
 * public patron type factory. No result is cached, so a later request sees what the database holds
 * then, while objects already handed out stay as they were.
 */
#include "patrons/PatronType.h"

#include "core/MainDataModule.h"
#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"
#include "foundation/StdTypedList.h"

namespace {

// Internal: the system has another, unrelated patron type class of this name.
class TPatronType : public IPatronType {
public:
  QString GetId() const override { return FId; }
  QString GetName() const override { return FName; }
  int GetInstitutionId() const override { return FInstitutionId; }
  bool GetGuarantorRequired() const override { return FGuarantorRequired; }
  bool GetTolvidRequired() const override { return FTolvidRequired; }
  bool GetPassportRequired() const override { return FPassportRequired; }
  bool GetBirthCertificateRequired() const override { return FBirthCertificateRequired; }
  bool GetOtherDocumentRequired() const override { return FOtherDocumentRequired; }
  // The setters change this object only; no code here writes it back to the table.
  void SetId(const QString &value) override { FId = value; }
  void SetName(const QString &value) override { FName = value; }
  void SetInstitutionId(int value) override { FInstitutionId = value; }
  void SetGuarantorRequired(bool value) override { FGuarantorRequired = value; }

  // Public so that the factory can fill them directly: the interface has no setters for the last
  // four requirement flags.
  QString FId;
  QString FName;
  int FInstitutionId = 0;
  bool FGuarantorRequired = false;
  bool FTolvidRequired = false;
  bool FPassportRequired = false;
  bool FBirthCertificateRequired = false;
  bool FOtherDocumentRequired = false;
};

// Holds no state. MainDM is looked up inside each call, so it has to exist when a read is made,
// not when the manager is created.
class TPatronTypeManager : public IPatronTypeManager {
public:
  IPatronTypePtr GetPatronType(const QString &patronTypeId) const override;
  IListPtr GetPatronTypes(int institutionId) const override;
};

// NULL reads as false, any other number as true.
IPatronTypePtr patronTypeOf(const TOracleQuery &query, int institutionId)
{
  const auto flag = [&query](const char *column) {
    return query.FieldAsInteger(QString::fromLatin1(column)) != 0;
  };
  // The institution comes from the caller because the list query does not select that column. The
  // other columns must be present in the select of both reads.
  return TPatronTypeFactory::CreatePatronType(
      query.FieldAsString(QStringLiteral("Patron_Type_Id")), query.FieldAsString(QStringLiteral("Name")),
      institutionId, flag("Guarantor_Required"), flag("TOLVID_Required"), flag("Passport_Required"),
      flag("Birth_Certificate_Required"), flag("Other_Document_Required"));
}

IPatronTypePtr TPatronTypeManager::GetPatronType(const QString &patronTypeId) const
{
  TSafeOracleQuery query;
  UseSession(query, MainDM->MainSession);
  SetStatement(
      query,
      QStringLiteral("SELECT patron_type_id, name, institution_id, guarantor_required, tolvid_required, "
                     "passport_required, birth_certificate_required, other_document_required FROM "
                     "patron_type WHERE patron_type_id = :PatronTypeId ORDER BY name"),
      {{"PatronTypeId", patronTypeId}});
  query.Execute();
  // An unknown code is an ordinary result here, answered with an empty pointer that the caller has
  // to test.
  if (query.Eof())
    return nullptr;
  // The search is by code alone, so the row itself has to say which institution it belongs to.
  return patronTypeOf(query, query.FieldAsInteger(QStringLiteral("Institution_Id")));
}

IListPtr TPatronTypeManager::GetPatronTypes(int institutionId) const
{
  TSafeOracleQuery query;
  UseSession(query, MainDM->MainSession);
  // The institution is fixed by the condition and so is not selected; it is passed on to each
  // object instead. The order by name is the order of the finished list.
  SetStatement(
      query,
      QStringLiteral("select Patron_Type_Id, Name, Guarantor_Required, tolvid_required, passport_required, "
                     "birth_certificate_required, other_document_required from Patron_Type where "
                     "Institution_Id = :InstitutionId order by Name"),
      {{"InstitutionId", institutionId}});
  IListPtr patronTypes = TStdTypedListFactory::CreateList<IPatronType>();
  // Eof is tested before the first row is read, so an institution without patron types yields an
  // empty list and not a null pointer.
  for (query.Execute(); !query.Eof(); query.Next())
    patronTypes->Add(patronTypeOf(query, institutionId));
  return patronTypes;
}

} // namespace

IPatronTypePtr TPatronTypeFactory::CreatePatronType(const QString &id, const QString &name, int institutionId,
                                                    bool guarantorRequired, bool tolvidRequired,
                                                    bool passportRequired, bool birthCertificateRequired,
                                                    bool otherDocumentRequired)
{
  // Created as the concrete class, whose fields are reachable, and returned as a pointer to the
  // interface. The values are taken as given, without any check.
  auto patronType = std::make_shared<TPatronType>();
  patronType->FId = id;
  patronType->FName = name;
  patronType->FInstitutionId = institutionId;
  patronType->FGuarantorRequired = guarantorRequired;
  patronType->FTolvidRequired = tolvidRequired;
  patronType->FPassportRequired = passportRequired;
  patronType->FBirthCertificateRequired = birthCertificateRequired;
  patronType->FOtherDocumentRequired = otherDocumentRequired;
  return patronType;
}

IPatronTypeManagerPtr TPatronTypeManagerFactory::CreateManager()
{
  // Each call makes a new manager; as managers carry no state, callers may keep one or ask again.
  return std::make_shared<TPatronTypeManager>();
}
