// The editable rows of INSTITUTION (code, name, hidden flag), each with the managers of its
// allowed and denied IP ranges, and their save.
#pragma once

#include "global/InstitutionIPRange.h"
#include "platform/ui/Binder.h"

#include <QDateTime>
#include <QString>
#include <memory>
#include <vector>

class TOracleQuery;
class TOracleSession;

class TInstitutionRecord {
public:
  // The current row of the query.
  TInstitutionRecord(TOracleSession *session, const TOracleQuery &query);
  // A new institution with an id from the institution sequence, code "DR" and name "Default
  // Record", not hidden.
  static std::unique_ptr<TInstitutionRecord> CreateDefault(TOracleSession *session);

  int Id = 0;
  QString Name;
  QString Symbol;
  TStoredFlag Hidden;
  // Used only for the allowed ranges, and only for the denied ones.
  const IInstitutionIPRangeManagerPtr AllowedRanges;
  const IInstitutionIPRangeManagerPtr DeniedRanges;

private:
  TInstitutionRecord(TOracleSession *session, int id);
};

class TInstitutionRecordList {
public:
  // Loads every institution by name; an empty table gives one default record (and Added).
  explicit TInstitutionRecordList(TOracleSession *session);
  ~TInstitutionRecordList();

  int Count() const { return int(FRecords.size()); }
  // The record of the index; null outside 0 .. Count - 1.
  TInstitutionRecord *GetItem(int index) const;
  void AddDefault();
  // Whether a new institution is in the list.
  bool Added() const { return FAdded; }
  // The audit data of the first institution by name: -1 and no time when the table was empty or
  // the row has none.
  int ModifiedBy() const { return FModifiedBy; }
  QDateTime Timestamp() const { return FTimestamp; }

  // Writes every record and the range lists that were shown, in list order, without committing:
  // the caller makes the whole save one transaction. Errors reach the caller.
  void Save(int currentUser);

private:
  TOracleSession *FSession;
  std::vector<std::unique_ptr<TInstitutionRecord>> FRecords;
  int FModifiedBy = -1;
  QDateTime FTimestamp;
  bool FAdded = false;
};
