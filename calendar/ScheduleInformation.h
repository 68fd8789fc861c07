// The job schedule of the server's programs: one JOB_SCHEDULE row held in memory, looked up by the
// job's command and arguments, saved (update, else insert) and deleted, and its one-line
// description. The server's job scheduler reads these rows; nothing here runs a job.
#pragma once

#include "core/RowsRead.h"
#include "foundation/DataModule.h"
#include "platform/rtl/DateUtils.h"

#include <QString>
#include <functional>
#include <vector>

class TMessageString;
class TOracleSession;

// JOB_SCHEDULE.INTERVAL_UNITS.
enum TScheduleUnits { suMinutes = 0, suHours = 1, suDays = 2, suWeeks = 3 };

class TScheduleInformation {
public:
  // Looks the job up on the session: its row when one has the command (and, when given, exactly
  // these arguments), else a new job with the defaults. Database errors pass to the caller.
  TScheduleInformation(TOracleSession *session, const QString &command, const QString &arguments);
  // The same lookup among the jobs read already (JobsOf the command): many jobs of one command are
  // looked up with one statement.
  TScheduleInformation(const std::vector<TScheduleInformation> &jobs, const QString &command,
                       const QString &arguments);
  virtual ~TScheduleInformation() = default;
  TScheduleInformation(const TScheduleInformation &) = default;
  TScheduleInformation &operator=(const TScheduleInformation &) = default;

  // Every row of the command, in the order its lookup reads them.
  static std::vector<TScheduleInformation> JobsOf(TOracleSession *session, const QString &command);

  // The job's rows as the lookup finds them and Delete deletes them (every row of the command
  // without arguments), for a dialog that keeps what it showed before it deletes them.
  static TRowsRead::TSelect RowsOf(const QString &command, const QString &arguments);

  // Deletes the job's rows (those with the lookup arguments, or every row of the command when there
  // are none) and commits.
  void Delete(TOracleSession *session);
  // Updates the job's own row, or inserts it when it has none, and commits. The JobId of an
  // inserted row is not read back.
  void Save(TOracleSession *session);

  int GetJobId() const { return FJobId; }
  QString GetCommand() const { return FCommand; }
  void SetCommand(const QString &value) { FCommand = value; }
  TDateTime GetNextRun() const { return FNextRun; }
  void SetNextRun(TDateTime value) { FNextRun = value; }
  // The interval and the tries are NUMBER(10): held in 64 bits.
  qint64 GetInterval() const { return FInterval; }
  void SetInterval(qint64 value) { FInterval = value; }
  int GetIntervalUnits() const { return FIntervalUnits; }
  void SetIntervalUnits(int value) { FIntervalUnits = value; }
  TDateTime GetInclusionStartTime() const { return FInclusionStartTime; }
  void SetInclusionStartTime(TDateTime value) { FInclusionStartTime = value; }
  TDateTime GetInclusionStopTime() const { return FInclusionStopTime; }
  void SetInclusionStopTime(TDateTime value) { FInclusionStopTime = value; }
  bool GetMonday() const { return FMonday; }
  void SetMonday(bool value) { FMonday = value; }
  bool GetTuesday() const { return FTuesday; }
  void SetTuesday(bool value) { FTuesday = value; }
  bool GetWednesday() const { return FWednesday; }
  void SetWednesday(bool value) { FWednesday = value; }
  bool GetThursday() const { return FThursday; }
  void SetThursday(bool value) { FThursday = value; }
  bool GetFriday() const { return FFriday; }
  void SetFriday(bool value) { FFriday = value; }
  bool GetSaturday() const { return FSaturday; }
  void SetSaturday(bool value) { FSaturday = value; }
  bool GetSunday() const { return FSunday; }
  void SetSunday(bool value) { FSunday = value; }
  qint64 GetTriesBeforeNotify() const { return FTriesBeforeNotify; }
  void SetTriesBeforeNotify(qint64 value) { FTriesBeforeNotify = value; }
  QString GetEmailAddress() const { return FEmailAddress; }
  void SetEmailAddress(const QString &value) { FEmailAddress = value; }
  QString GetCommandArguments() const { return FCommandArguments; }
  void SetCommandArguments(const QString &value) { FCommandArguments = value; }
  QString GetDescription() const { return FDescription; }
  void SetDescription(const QString &value) { FDescription = value; }

  // The arguments the job was looked up by; they restrict Delete and choose the form of Save.
  QString LookupArguments;

protected:
  // For a derived lookup: the fields are filled by Load.
  TScheduleInformation() = default;
  // Runs the lookup query (its text and binds set by the caller) and fills the fields from its
  // first row whose arguments are accepted (any row without `accepts`), or with a new job's
  // defaults when there is none.
  void Load(class TSafeOracleQuery &query, const QString &command, const QString &arguments,
            const std::function<bool(const QString &)> &accepts = {});

private:
  // The fields from the query's current row; a new job's defaults.
  void takeRow(const class TOracleQuery &query);
  void setNew(const QString &command);
  void buildDescription();

  int FJobId = 0;
  QString FCommand;
  TDateTime FNextRun = 0;
  qint64 FInterval = 0;
  int FIntervalUnits = suHours;
  TDateTime FInclusionStartTime = 0;
  TDateTime FInclusionStopTime = 0;
  bool FMonday = false;
  bool FTuesday = false;
  bool FWednesday = false;
  bool FThursday = false;
  bool FFriday = false;
  bool FSaturday = false;
  bool FSunday = false;
  qint64 FTriesBeforeNotify = 5;
  QString FEmailAddress;
  QString FCommandArguments;
  QString FDescription;
};

// The currency-rate update job. Its regular and alternate jobs share the command: the alternate
// job's arguments begin with "-a", the regular job's are empty or hold the file option alone.
class TCurrencyRateUpdater : public TScheduleInformation {
public:
  // Arguments empty: the regular job; else the job whose arguments begin with them.
  TCurrencyRateUpdater(TOracleSession *session, const QString &command, const QString &arguments);

  // The text after the first "-f" of the arguments, untrimmed; empty without "-f".
  QString GetCurrencyFile() const;
  // Deletes the row this lookup found, by its JOB_ID, and commits: the other job of the command
  // stays, whatever its arguments hold. Nothing is deleted when no row was found.
  void DeleteJob(TOracleSession *session);
};

// The translatable words of a schedule's description; one for the program.
class TSchedulerDataModule : public TDataModule {
  Q_OBJECT

public:
  explicit TSchedulerDataModule(QObject *owner = nullptr);

  // The module of the running program (made on first use, owned by the application).
  static TSchedulerDataModule *Instance();

  // The description of the record in the current language; it ends with the words On All Days
  // when no week day is set.
  QString GetScheduleDescription(const TScheduleInformation &information) const;
  // The message translated in the current language.
  QString Text(const TMessageString *message) const;

  TMessageString *NotScheduledString;
  TMessageString *StartString;
  TMessageString *EveryString;
  TMessageString *MinutesString;
  TMessageString *HoursString;
  TMessageString *DaysString;
  TMessageString *WeeksString;
  TMessageString *BetweenString;
  TMessageString *AndString;
  TMessageString *OnString;
  TMessageString *MondayString;
  TMessageString *TuesdayString;
  TMessageString *WednesdayString;
  TMessageString *ThursdayString;
  TMessageString *FridayString;
  TMessageString *SaturdayString;
  TMessageString *SundayString;
  TMessageString *AllString;
};
