/*
 * Loads, edits and saves one institution's addresses together with the locations linked to them.
 * An address gathers edits in memory and records them in Modified and Deleted; its SaveToDb turns
 * those flags into deletes, updates or inserts. The list runs its addresses through that in two
 * passes and leaves the commit to its caller. A list that is kept after the commit needs Committed
 * called on it, because until then the flags are what another attempt works from.
 */
#include "acquisitions/AcqAddress.h"

#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"

#include <QHash>
#include <algorithm>

namespace {

// The institution's addresses, each with the number of rows of each table that names it.
const QString selectAddresses = QStringLiteral(
    "select A.ADDRESS_1, A.ADDRESS_2, A.ADDRESS_3, A.ALTERNATE_LIB_NAME, A.CITY, A.COUNTRY_CODE, "
    "A.COUNTY_PARISH, A.DATE_MODIFIED, A.ID_ASSIGNING_AGENCY, A.INTERNAL_LIBRARY_ID, A.LIBRARY_ID, "
    "A.LIBRARY_NAME, A.MISCELLANEOUS_INFO, A.OPERATOR_ID, A.POSTAL_CODE, A.STATE_PROVINCE, A.VALID_FOR_USE, "
    "A.INSTITUTION_ID, "
    "(select count(*) from Distribution_Group_Library where INTERNAL_LIBRARY_ID = A.INTERNAL_LIBRARY_ID) "
    "In_Use_Dist, "
    "(select count(*) from PO_Header where ship_to_id = A.INTERNAL_LIBRARY_ID or bill_to_id = "
    "A.INTERNAL_LIBRARY_ID) In_Use_Header, "
    "(select count(*) from Vendor_Customer_Account where ship_to_id = A.INTERNAL_LIBRARY_ID or bill_to_id = "
    "A.INTERNAL_LIBRARY_ID) In_Use_Vendor, "
    "(select count(*) from po_detail_location where internal_library_id = A.INTERNAL_LIBRARY_ID) "
    "In_Use_Detail_Loc, "
    "(select count(*) from po_detail_volume where internal_library_id = A.INTERNAL_LIBRARY_ID) "
    "In_Use_Detail_Vol "
    "from Acq_Address A where A.INSTITUTION_ID = :InstitutionID");

// The locations of the institution's addresses.
const QString selectLocations = QStringLiteral(
    "select Internal_Library_Id, Location_Id from Acq_Location_Address_Link where INTERNAL_LIBRARY_ID in "
    "(select Internal_Library_Id from Acq_Address where INSTITUTION_ID = :InstitutionID) order by "
    "Internal_Library_Id, Location_Id");
// SaveToDb runs this in two places: before the address itself is deleted, and before the links of
// a written address are inserted afresh.
const QString deleteLocations =
    QStringLiteral("delete from Acq_Location_Address_Link where INTERNAL_LIBRARY_ID = :InternalLibraryId");
const QString insertLocation = QStringLiteral(
    "insert into Acq_Location_Address_Link (Internal_Library_Id, Location_Id) values (:InternalLibraryId, "
    ":LocationId)");
const QString deleteAddress = QStringLiteral("delete from Acq_Address where Internal_Library_Id = "
                                             ":InternalLibraryId and INSTITUTION_ID = :InstitutionID");
const QString nextId = QStringLiteral("SELECT Generic_Seq.NextVal as Internal_Library_Id FROM Dual");
// One call that updates the row and, when Sql%NotFound reports that no row matched, inserts it.
// Date_Created is set by the insert alone, so later saves keep it. The institution is spelled both
// :InstitutionID and :InstitutionId; Oracle ignores case in bind names, so the one value SaveToDb
// passes serves both.
const QString writeAddress = QStringLiteral(
    "begin   update Acq_Address set     Library_Id = :LibraryId,     Id_Assigning_Agency = "
    ":IdAssigningAgency,  "
    "   Date_Modified = sysdate,     Operator_Id = :OperatorId,     Valid_For_Use = :ValidForUse,     "
    "Library_Name = :LibraryName,     Alternate_Lib_Name = :AlternateLibName,     Address_1 = :Address1,     "
    "Address_2 = :Address2,     Address_3 = :Address3,     City = :City,     County_Parish = :CountyParish,  "
    "   "
    "State_Province = :StateProvince,     Postal_Code = :PostalCode,     Country_Code = :CountryCode,     "
    "Miscellaneous_Info = :MiscNotes,     INSTITUTION_ID = :InstitutionID where  Internal_Library_Id = "
    ":InternalLibraryId and  INSTITUTION_ID = :InstitutionId;  if Sql%NotFound then   INSERT INTO "
    "ACQ_ADDRESS    "
    "( Internal_Library_Id, Library_Id, Id_Assigning_Agency, Date_Created,     Date_Modified, Operator_Id, "
    "Valid_For_Use, Library_Name,     Alternate_Lib_Name, Address_1, Address_2, Address_3, City,     "
    "County_Parish, State_Province, Postal_Code, Country_Code,     Miscellaneous_Info, INSTITUTION_ID)    "
    "VALUES "
    "(:InternalLibraryId, :LibraryId, :IdAssigningAgency,     sysdate, sysdate, :OperatorId, :ValidForUse,   "
    "  "
    ":LibraryName, :AlternateLibName, :Address1, :Address2, :Address3,     :City, :CountyParish, "
    ":StateProvince, :PostalCode, :CountryCode,     :MiscNotes, :InstitutionId);  end if; end; ");

} // namespace

// Modified starts out true, so a new address is saved even if nobody edits it. Agency and country
// are codes that the form's boxes look up: "9" is the id of its EAN entry.
TAcqAddress::TAcqAddress()
    : FLibraryId(QStringLiteral("0")), FIdAssigningAgency(QStringLiteral("9")),
      FLibraryName(QStringLiteral("New address")), FAddress1(QStringLiteral("Enter address")),
      FCountryCode(QStringLiteral("AFG"))
{}

void TAcqAddress::set(QString &field, const QString &value)
{
  if (field != value)
    Modified = true;
  field = value;
}

void TAcqAddress::SetValid(bool value)
{
  // With any of these uses the call changes nothing and reports nothing, so a caller cannot assume
  // that the value took. The form asks tellInUse first and tells the user.
  if (InUseDist || InUseHeader || InUseDetail)
    return;
  if (FValidForUse != value)
    Modified = true;
  FValidForUse = value;
}

// The id is not checked against the list, so the caller must pass only a location that is not
// linked yet. The form does so by calling this when a box becomes ticked.
void TAcqAddress::AddLocation(int locationId)
{
  FLocations.append(locationId);
  Modified = true;
}

void TAcqAddress::RemoveLocation(int locationId)
{
  FLocations.removeOne(locationId);
  Modified = true;
}

void TAcqAddress::Read(const TOracleQuery &query)
{
  const auto text = [&](const char *field) { return query.FieldAsString(QString::fromLatin1(field)); };
  FAddress1 = text("ADDRESS_1");
  FAddress2 = text("ADDRESS_2");
  FAddress3 = text("ADDRESS_3");
  FAlternateLibName = text("ALTERNATE_LIB_NAME");
  FCity = text("CITY");
  FCountryCode = text("COUNTRY_CODE");
  FCountyParish = text("COUNTY_PARISH");
  DateModified = query.FieldAsDate(QStringLiteral("DATE_MODIFIED"));
  FIdAssigningAgency = text("ID_ASSIGNING_AGENCY");
  FLibraryId = text("LIBRARY_ID");
  FLibraryName = text("LIBRARY_NAME");
  FMiscNotes = text("MISCELLANEOUS_INFO");
  OperatorId = query.FieldAsInteger(QStringLiteral("OPERATOR_ID"));
  FPostalCode = text("POSTAL_CODE");
  FStateProvince = text("STATE_PROVINCE");
  FValidForUse = query.FieldAsInteger(QStringLiteral("VALID_FOR_USE")) != 0;
  InstitutionId = query.FieldAsInteger(QStringLiteral("INSTITUTION_ID"));
  InUseDist = query.FieldAsInteger(QStringLiteral("In_Use_Dist")) > 0;
  InUseHeader = query.FieldAsInteger(QStringLiteral("In_Use_Header")) > 0;
  InUseVendor = query.FieldAsInteger(QStringLiteral("In_Use_Vendor")) > 0;
  InUseDetail = query.FieldAsInteger(QStringLiteral("In_Use_Detail_Loc")) > 0 ||
                query.FieldAsInteger(QStringLiteral("In_Use_Detail_Vol")) > 0;
  // Must follow the assignments above, since InUse reads the four flags.
  if (InUse())
    FValidForUse = true;
  InternalLibraryId = query.FieldAsInteger(QStringLiteral("INTERNAL_LIBRARY_ID"));
  // The links come from a second statement, whose rows LoadFromDb appends later. Links left from
  // an earlier read would otherwise be kept beside them.
  FLocations.clear();
  Modified = false;
}

void TAcqAddress::SaveToDb(TOracleSession *session, int institutionId)
{
  const auto query = SessionQuery(session);
  // Tested before Modified, so an address that was edited and then deleted is removed and not
  // written.
  if (Deleted) {
    // An address never saved has no rows.
    if (InternalLibraryId == 0)
      return;
    SetStatement(*query, deleteLocations, {{"InternalLibraryId", InternalLibraryId}});
    query->Execute();
    SetStatement(*query, deleteAddress,
                 {{"InternalLibraryId", InternalLibraryId}, {"InstitutionID", InstitutionId}});
    query->Execute();
    return;
  }
  if (!Modified)
    return;
  // The drawn id stays in the object even if the save is rolled back later. The next attempt then
  // skips the sequence, its update finds no row, and the insert uses the same id.
  if (InternalLibraryId == 0) {
    SetStatement(*query, nextId);
    query->Execute();
    InternalLibraryId = query->FieldAsInteger(0);
  }
  SetStatement(*query, writeAddress,
               {{"LibraryId", FLibraryId},
                {"IdAssigningAgency", FIdAssigningAgency},
                {"OperatorId", OperatorId},
                {"ValidForUse", FValidForUse ? 1 : 0},
                {"LibraryName", FLibraryName},
                {"AlternateLibName", FAlternateLibName},
                {"Address1", FAddress1},
                {"Address2", FAddress2},
                {"Address3", FAddress3},
                {"City", FCity},
                {"CountyParish", FCountyParish},
                {"StateProvince", FStateProvince},
                {"PostalCode", FPostalCode},
                {"CountryCode", FCountryCode},
                {"MiscNotes", FMiscNotes},
                {"InstitutionID", institutionId},
                {"InternalLibraryId", InternalLibraryId}});
  query->Execute();
  InstitutionId = institutionId;
  // The links are replaced as a whole, not compared. With 10001 and 10002 stored and 10002 and
  // 10005 held, both stored rows go and two are inserted. This comes after the address is written,
  // so a new address has its row before any link names it.
  SetStatement(*query, deleteLocations, {{"InternalLibraryId", InternalLibraryId}});
  query->Execute();
  for (const int location : FLocations) {
    SetStatement(*query, insertLocation,
                 {{"InternalLibraryId", InternalLibraryId}, {"LocationId", location}});
    query->Execute();
  }
}

// The list owns the address. The pointer survives further additions, as the vector moves only the
// unique_ptr, but it dangles once LoadFromDb empties the list or Committed drops the address.
// InstitutionId stays 0 until the address is saved.
TAcqAddress *TAcqAddressList::Add()
{
  FItems.push_back(std::make_unique<TAcqAddress>());
  return FItems.back().get();
}

bool TAcqAddressList::AnyModified() const
{
  // A stored address deleted is a change as much as an edited one.
  return std::ranges::any_of(FItems, [](const auto &address) {
    return address->Modified || (address->Deleted && address->InternalLibraryId != 0);
  });
}

void TAcqAddressList::LoadFromDb(TOracleSession *session)
{
  FItems.clear();
  const auto query = SessionQuery(session);
  SetStatement(*query, selectAddresses, {{"InstitutionID", FInstitutionId}});
  // Finds the address of each link row without searching the list. A link whose address the first
  // statement did not return finds null and is skipped.
  QHash<int, TAcqAddress *> byId;
  for (query->Execute(); !query->Eof(); query->Next()) {
    auto address = std::make_unique<TAcqAddress>();
    address->Read(*query);
    byId.insert(address->InternalLibraryId, address.get());
    FItems.push_back(std::move(address));
  }
  SetStatement(*query, selectLocations, {{"InstitutionID", FInstitutionId}});
  for (query->Execute(); !query->Eof(); query->Next())
    if (TAcqAddress *address = byId.value(query->FieldAsInteger(0)))
      address->FLocations.append(query->FieldAsInteger(1));
}

void TAcqAddressList::SaveToDb(TOracleSession *session) const
{
  // The deletes come first, so a library id held by a deleted address is gone from the table
  // before another address is written with it.
  for (auto item = FItems.rbegin(); item != FItems.rend(); ++item) {
    if ((*item)->Deleted)
      (*item)->SaveToDb(session, FInstitutionId);
  }
  for (const auto &address : FItems) {
    if (!address->Deleted)
      address->SaveToDb(session, FInstitutionId);
  }
}

// Call this only after the commit: it frees the deleted addresses and clears the flags, and a
// failed save needs both to be repeated.
void TAcqAddressList::Committed()
{
  std::erase_if(FItems, [](const auto &address) { return address->Deleted; });
  for (const auto &address : FItems)
    address->Modified = false;
}

// Goes by the stored column alone, where Read also counts an address in use as valid. The select
// has no order, so a caller that shows the names must sort them itself.
std::vector<TAcqAddressList::TValidName> TAcqAddressList::LoadValidNames(TOracleSession *session,
                                                                         int institutionId)
{
  std::vector<TValidName> names;
  const auto query = SessionQuery(session);
  SetStatement(
      *query,
      QStringLiteral("select Internal_Library_Id, Library_Name from Acq_Address where INSTITUTION_ID = "
                     ":InstitutionID and VALID_FOR_USE = 1"),
      {{"InstitutionID", institutionId}});
  for (query->Execute(); !query->Eof(); query->Next())
    names.push_back({query->FieldAsInteger(0), query->FieldAsString(1)});
  return names;
}
