// One patron type of an institution: its PATRON_TYPE row and its optional update-age row (the
// patron type a patron is moved to at an age), loaded, checked and written back in one unit.
// Codes are unique in the whole database, names within an institution.
#pragma once

#include <QSet>
#include <QString>

class TBind;
class TOracleQuery;
class TOracleSession;

class TPatronRecord {
public:
  // Loads the patron type of the institution, or gives the defaults when the code is empty or
  // has no row there. Database errors reach the caller.
  TPatronRecord(TOracleSession *session, int institutionId, const QString &patronTypeId);

  // Whether no patron type has the trimmed code, in any institution; a taken code is told.
  bool IsCodeUnique();
  // Whether the institution has no other patron type of the trimmed name; a taken name is told.
  // `always` checks an unchanged name too (a new patron type).
  bool IsNameUnique(bool always = false);
  // Writes both rows as the user in the caller's save scope; nothing is committed. Written back to
  // the row it was read from, a column read NULL stays NULL while its field holds what NULL reads
  // as (0, false).
  void WriteToDb(TOracleQuery &query, int currentUser) const;

  int InstitutionId() const { return FInstitutionId; }

  QString PatronTypeId;
  QString Name;
  int HoldOrder = -1; // positions 1-4 of the four kinds of request; -1 none
  int RecallOrder = -1;
  int LoanOrder = -1;
  int PageOrder = -1;
  int IllAllowed = -1;
  int HoldLimit = 100;
  int HoldLimitPeriod = 0;
  int HoldLimitPeriodType = 0; // 0 Overall, 1 Minutes, 2 Hours, 3 Days, 4 Years
  int RecallLimit = 100;
  int RecallLimitPeriod = 0;
  int RecallLimitPeriodType = 0;
  int LoanLimit = 25;
  int LoanLimitPeriod = 1;
  int LoanLimitPeriodType = 0;
  int PageLimit = 25;
  int PageLimitPeriod = 1;
  int PageLimitPeriodType = 0;
  int SameBibLimit = 1;
  bool IncludeItemRequest = false;
  int ItemBookingLimit = 0;
  int UserId = -1; // -1: never saved
  QString Timestamp;
  int MaxStackRequests = 0;
  bool CountReservesInRequests = false;
  int MaxReservations = 0;
  QString NextPatronType;
  int UpdateAge = 0; // 0: no automatic update
  bool GuarantorRequired = false;
  bool BirthCertificateRequired = false;
  bool TolvidRequired = false;
  bool PassportRequired = false;
  bool OtherDocumentRequired = false;
  int CircRequestLimit = 0;
  qint64 MaximumOverdueFine = 0; // hundredths of the home currency
  int DisputeLimit = -1;         // -1: no threshold (NULL)
  int LostLimit = -1;
  int ExpirationAlertThreshold = 0; // 0: no alert
  bool ExtendedInterface = false;

private:
  // The bind of a column of the row: NULL where it was read NULL and its value is still what NULL
  // read as, else the value.
  TBind asRead(const char *name, const char *column, qint64 value) const;

  TOracleSession *FSession;
  int FInstitutionId;
  QString FLoadedName;
  // The code of the row read (empty without one) and its columns that were NULL.
  QString FLoadedCode;
  QSet<QString> FNullColumns;
};
