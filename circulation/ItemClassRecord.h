// The item class definitions of one institution as the definitions dialog edits them: one entry
// per ITEM_CLASS row, and the manager that loads, checks and writes them.
#pragma once

#include "core/SafeOracleQuery.h"

#include <QDateTime>
#include <QString>
#include <vector>

class TOracleSession;

struct TItemClassDbRecord {
  // The code as edited, and the code the row is stored under (the key of the update and delete).
  int ItemClassId = 1;
  int OldItemClassId = 1;
  // Added in the dialog, not stored yet.
  bool IsNew = true;
  int ClassType = 0;
  int MediaType = 0;
  QString Name = QStringLiteral("Default Record");
  int InstitutionId = 0;
  bool CannotDeleteItem = false;

  // A new entry of the institution: code 1, "Default Record", regular book-less defaults.
  static TItemClassDbRecord CreateDefault(int institutionId);
  // The stored row at the query's position.
  static TItemClassDbRecord CreateFromQuery(const TOracleQuery &query);
  // Whether no row of any institution has the code and no row of the entry's institution has the
  // trimmed name. Database errors pass to the caller.
  bool IsUnique(TOracleQuery &query) const;
};

class TItemClassRecordManager {
public:
  // Loads the institution's item classes by code on the session.
  TItemClassRecordManager(TOracleSession *session, int institutionId);

  int InstitutionId() const { return FInstitutionId; }
  // The writer and time of the first loaded row; -1 when the institution had no item class or
  // that row has no writer.
  int ModifiedBy() const { return FModifiedBy; }
  QDateTime Timestamp() const { return FTimestamp; }

  int Count() const { return int(FRecords.size()); }
  // The entry at the index; null out of range.
  TItemClassDbRecord *GetRecord(int index);
  // Appends a new default entry.
  void Add();
  // Takes the entry out of the list (the database is not touched).
  void Remove(int index);
  // Puts an entry back at the index (or at the end).
  void Insert(int index, const TItemClassDbRecord &record);
  // Deletes the entry's stored row without committing; errors pass to the caller.
  void DeleteStored(const TItemClassDbRecord &record);

  // False, after a beep and the duplicate message, when a new entry clashes with a stored row or
  // two entries of an institution share a trimmed name or a code. Database errors pass.
  bool CheckDuplicates();
  // Writes every entry in list order (update by the stored code, else insert) stamped by the
  // user, without committing; errors pass to the caller.
  void Write(int userId);

  // Raises ORA-02292 while a location names the class as a default or a scheduled automatic
  // check-in names it.
  void RefuseWhileNamed(int itemClassId);

private:
  TSafeOracleQuery FQuery;
  int FInstitutionId;
  int FModifiedBy = -1;
  QDateTime FTimestamp;
  std::vector<TItemClassDbRecord> FRecords;
};
