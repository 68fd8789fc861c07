// The institution's acquisitions addresses: where orders ship to and are billed to. Orders, order
// lines, vendor accounts and distribution groups name an address by its internal id; an address
// that any of them uses stays valid for use and is never deleted.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TOracleQuery;
class TOracleSession;

class TAcqAddress {
public:
  // A new address, with the texts a new address starts with.
  TAcqAddress();

  int InternalLibraryId = 0; // 0: never saved
  QDateTime DateModified;
  int OperatorId = 0;
  int InstitutionId = 0;
  bool Modified = true;
  bool Deleted = false;
  bool InUseDist = false;
  bool InUseHeader = false;
  bool InUseDetail = false;
  bool InUseVendor = false;

  const QString &LibraryId() const { return FLibraryId; }
  const QString &IdAssigningAgency() const { return FIdAssigningAgency; }
  const QString &LibraryName() const { return FLibraryName; }
  const QString &AlternateLibName() const { return FAlternateLibName; }
  const QString &Address1() const { return FAddress1; }
  const QString &Address2() const { return FAddress2; }
  const QString &Address3() const { return FAddress3; }
  const QString &City() const { return FCity; }
  const QString &CountyParish() const { return FCountyParish; }
  const QString &StateProvince() const { return FStateProvince; }
  const QString &PostalCode() const { return FPostalCode; }
  const QString &CountryCode() const { return FCountryCode; }
  const QString &MiscNotes() const { return FMiscNotes; }
  bool ValidForUse() const { return FValidForUse; }
  const QList<int> &Locations() const { return FLocations; }

  // Each setter marks the address modified when the text differs (case counts).
  void SetLibraryId(const QString &value) { set(FLibraryId, value); }
  void SetIdAssigningAgency(const QString &value) { set(FIdAssigningAgency, value); }
  void SetLibraryName(const QString &value) { set(FLibraryName, value); }
  void SetAlternateLibName(const QString &value) { set(FAlternateLibName, value); }
  void SetAddress1(const QString &value) { set(FAddress1, value); }
  void SetAddress2(const QString &value) { set(FAddress2, value); }
  void SetAddress3(const QString &value) { set(FAddress3, value); }
  void SetCity(const QString &value) { set(FCity, value); }
  void SetCountyParish(const QString &value) { set(FCountyParish, value); }
  void SetStateProvince(const QString &value) { set(FStateProvince, value); }
  void SetPostalCode(const QString &value) { set(FPostalCode, value); }
  void SetCountryCode(const QString &value) { set(FCountryCode, value); }
  void SetMiscNotes(const QString &value) { set(FMiscNotes, value); }
  // Nothing while a distribution group, an order or an order line uses the address.
  void SetValid(bool value);

  void AddLocation(int locationId);
  // Removes the first occurrence.
  void RemoveLocation(int locationId);
  bool HasLocation(int locationId) const { return FLocations.contains(locationId); }
  // Whether anything that names addresses uses this one.
  bool InUse() const { return InUseHeader || InUseDetail || InUseDist || InUseVendor; }

  // Takes the address and its uses from the query's row (the list reads its locations). An address
  // in use reads as valid for use, whatever its row holds.
  void Read(const TOracleQuery &query);
  // Deletes the address (marked deleted) or writes it with its location links (marked modified)
  // for the institution; a new address first draws its id. The flags stay: the caller clears
  // them once the work is committed. Nothing is committed here.
  void SaveToDb(TOracleSession *session, int institutionId);

private:
  void set(QString &field, const QString &value);

  QString FLibraryId;
  QString FIdAssigningAgency;
  QString FLibraryName;
  QString FAlternateLibName;
  QString FAddress1;
  QString FAddress2;
  QString FAddress3;
  QString FCity;
  QString FCountyParish;
  QString FStateProvince;
  QString FPostalCode;
  QString FCountryCode;
  QString FMiscNotes;
  bool FValidForUse = false;
  QList<int> FLocations;

  friend class TAcqAddressList;
};

// The addresses of one institution.
class TAcqAddressList {
public:
  explicit TAcqAddressList(int institutionId) : FInstitutionId(institutionId) {}

  int Count() const { return int(FItems.size()); }
  TAcqAddress *Items(int index) const { return FItems.at(size_t(index)).get(); }
  // Appends a new address of the institution.
  TAcqAddress *Add();
  // Whether an address is modified, or a stored one deleted, since the list was read or saved.
  bool AnyModified() const;

  // Reads every address of the institution, in the order the database returns them, with its uses
  // and locations: two statements however many addresses there are.
  void LoadFromDb(TOracleSession *session);
  // Deletes the addresses marked deleted, last first, then writes those marked modified in list
  // order. Nothing is committed and no flag changes: a failed save can be tried again as it was.
  void SaveToDb(TOracleSession *session) const;
  // After the save was committed: the deleted addresses leave the list, the rest are unmodified.
  void Committed();

  // The names of the institution's addresses that are valid for use, with their internal ids.
  struct TValidName {
    int InternalLibraryId = 0;
    QString LibraryName;
  };
  static std::vector<TValidName> LoadValidNames(TOracleSession *session, int institutionId);

private:
  int FInstitutionId;
  std::vector<std::unique_ptr<TAcqAddress>> FItems;
};
