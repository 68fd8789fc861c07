// One item status of an institution (a row of ITEM_STATUS): its four-digit code, its name, what it
// allows at the circulation desk, its reporting settings and its next status.
#pragma once

#include "platform/ui/Binder.h"

#include <QString>

class TOracleQuery;

class TStatusCodeRecord {
public:
  // The query's current row; Next_Status_ID NULL reads as -1.
  explicit TStatusCodeRecord(const TOracleQuery &query);
  // A new status with an id from the sequence, everything allowed and no code (-1).
  static TStatusCodeRecord *CreateNew();

  // Writes the status as `userId` for the main window's current institution (update, else insert),
  // inside the caller's save scope.
  void Write(int userId) const;
  // The same, and commits the main session. A failure is rolled back, shown as "Database was not updated" and
  // answers false.
  bool SaveToDb(int userId) const;

  int ItemStatusId = 0;
  int StatusCode = -1;
  QString Name;
  TStoredFlag HoldAllowed{1};
  TStoredFlag RecallAllowed{1};
  TStoredFlag LoanAllowed{1};
  TStoredFlag PageAllowed{1};
  int AgeThreshold = 0;
  int AgeThresholdPeriod = 0; // 2 hours, 3 days
  TStoredFlag SuppressWarning{1};
  int InstitutionId = -1;
  int NextStatusId = -1; // none
  int ModifiedBy = -1;
  QString Timestamp;
  TStoredFlag Masked;
  TStoredFlag RenewalAllowed{1};
  TStoredFlag ASRAllowed{1}; // stack requests
  TStoredFlag Unserviceable;
  TStoredFlag CheckinAllowed{1};
  TStoredFlag CheckoutAllowed{1};

private:
  TStatusCodeRecord() = default;
};
