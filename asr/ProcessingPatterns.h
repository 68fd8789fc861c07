// The ASR processing patterns: a named weekly timetable with a process time, made by the schedule
// builder or edited time by time, one list for the whole database.
#pragma once

#include "asr/ScheduleBuilder.h"
#include "core/LocationListServices.h"

#include <QSet>
#include <QString>
#include <memory>
#include <vector>

class TOracleSession;

class TASRProcessingPatern {
public:
  // A new pattern: "NEW", 30 Minutes, every 30 Minutes from and to midnight of 29 December 1899
  // on no day.
  explicit TASRProcessingPatern(int patternId);

  int PatternId;
  QString PatternName = QStringLiteral("NEW");
  qint64 ProcessTime = 30;  // a NUMBER(10)
  int ProcessTimeUnits = 1; // 1 Minutes, 2 Hours, 3 Days
  QString Timestamp;
  int ModifiedBy = 0;
  TScheduleBuilder Builder;
  // A start or end another program left empty: stays empty while the time it was read as stays.
  bool NoStartTime = false;
  bool NoEndTime = false;
  TDateTime EmptyTime = 0.0;
  // The number and flag columns another program left empty: each stays empty while it holds what
  // empty reads as, 0.
  QSet<QString> EmptyColumns;
};

// The patterns by name as loaded, with their timetables; added patterns go to the end. Database
// errors reach the caller; nothing is committed here.
class TASRProcessingPaterns {
public:
  explicit TASRProcessingPaterns(TOracleSession *session);

  int Count() const { return int(FPatterns.size()); }
  // Null outside 0 .. Count-1.
  TASRProcessingPatern *GetItem(int index) const;
  void Add(std::unique_ptr<TASRProcessingPatern> pattern);
  TASRProcessingPatern *Find(int patternId) const;
  int IndexOf(int patternId) const;
  // Each pattern as its id and name, in list order.
  std::vector<TNamedId> Names() const;
  int NewPatternId();
  // Deletes the pattern's row and its timetable and takes it out of the list.
  void Delete(int patternId);
  // Writes every pattern and its whole timetable, as the user, in the caller's save scope.
  void Save(int currentUser);

private:
  void LoadSchedules();
  void SaveSchedule(const TASRProcessingPatern &pattern);

  TOracleSession *FSession;
  std::vector<std::unique_ptr<TASRProcessingPatern>> FPatterns;
};
