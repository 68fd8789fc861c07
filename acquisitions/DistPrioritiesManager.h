// The distribution priorities of a Wyn database: the order in which its locations are served when
// ordered copies are distributed (WYN.WYN_LOCATION.DISTRIBUTION_PRIORITY, 1 first). A location
// without a LOCATION row is not listed.
#pragma once

#include <QString>
#include <vector>

class TOracleSession;

struct TDistPrioritiesRecord {
  int LocationId = -1;
  QString Name;
  qint64 Priority = -1; // a NUMBER(10)
};

class TDistPrioritiesManager {
public:
  explicit TDistPrioritiesManager(TOracleSession *session);

  // Reads the locations in priority order.
  void Load();
  int Count() const { return int(FRecords.size()); }
  // The record at the index; null outside 0 .. Count-1.
  const TDistPrioritiesRecord *GetItem(int index) const;
  // Writes every record's priority; no commit.
  void Save();
  // Writes minus its location id as every record's priority, so that Save meets none of the
  // priorities it writes; no commit.
  void ClearPriorities();
  // The priority of the record with that location id; nothing when there is none.
  void SetPriority(int locationId, int priority);

private:
  void write(const QString &statement, bool negative);

  TOracleSession *FSession;
  std::vector<TDistPrioritiesRecord> FRecords;
};
