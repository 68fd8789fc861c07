// One patron type of an institution: its PATRON_TYPE row and its optional update-age row (the
// patron type a patron is moved to at an age), loaded, checked and written back in one unit.
// Codes are unique in the whole database, names within an institution.
#pragma once

#include "platform/ui/Binder.h"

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
  qint64 HoldOrder = -1; // positions 1-4 of the four kinds of request; -1 none
  qint64 RecallOrder = -1;
  qint64 LoanOrder = -1;
  qint64 PageOrder = -1;
  qint64 IllAllowed = -1;
  qint64 HoldLimit = 100;
  qint64 HoldLimitPeriod = 0;
  int HoldLimitPeriodType = 0; // 0 Overall, 1 Minutes, 2 Hours, 3 Days, 4 Years
  qint64 RecallLimit = 100;
  qint64 RecallLimitPeriod = 0;
  int RecallLimitPeriodType = 0;
  qint64 LoanLimit = 25;
  qint64 LoanLimitPeriod = 1;
  int LoanLimitPeriodType = 0;
  qint64 PageLimit = 25;
  qint64 PageLimitPeriod = 1;
  int PageLimitPeriodType = 0;
  qint64 SameBibLimit = 1;
  TStoredFlag IncludeItemRequest{0, TStoredFlag::AnyButZero};
  qint64 ItemBookingLimit = 0;
  int UserId = -1; // -1: never saved
  QString Timestamp;
  qint64 MaxStackRequests = 0;
  TStoredFlag CountReservesInRequests{0, TStoredFlag::AnyButZero};
  qint64 MaxReservations = 0;
  QString NextPatronType;
  qint64 UpdateAge = 0; // 0: no automatic update
  TStoredFlag GuarantorRequired{0, TStoredFlag::AnyButZero};
  TStoredFlag BirthCertificateRequired{0, TStoredFlag::AnyButZero};
  TStoredFlag TolvidRequired{0, TStoredFlag::AnyButZero};
  TStoredFlag PassportRequired{0, TStoredFlag::AnyButZero};
  TStoredFlag OtherDocumentRequired{0, TStoredFlag::AnyButZero};
  qint64 CircRequestLimit = 0;
  qint64 MaximumOverdueFine = 0; // hundredths of the home currency
  qint64 DisputeLimit = -1;      // -1: no threshold (NULL)
  qint64 LostLimit = -1;
  qint64 ExpirationAlertThreshold = 0; // 0: no alert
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
