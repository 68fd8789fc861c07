/*
 * Reads, describes, stores and deletes the rows of job_schedule. A job object is filled from the
 * first fitting row, or with defaults when there is none, and it remembers the arguments it was
 * looked up by, because Save and Delete depend on them. The currency rate job picks its row by the
 * beginning of the stored arguments and is deleted by its id. The data module builds the same kind
 * of description as the job object, but from translated words. Save and both deletes commit the
 * session they are given.
 */
#include "calendar/ScheduleInformation.h"

#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"
#include "foundation/Translator.h"
#include "platform/oracle/Session.h"
#include "platform/ui/Components.h"

#include <QCoreApplication>
#include <QPointer>
#include <cmath>

namespace {

// The trailing blank and the leading one of the condition let the two be joined; the delete below
// is extended in the same way.
const QString lookupSql = QStringLiteral("select * from job_schedule where command = :Command ");
// Added only when arguments are given: Oracle treats an empty string as NULL, and an equality with
// NULL finds no row.
const QString argumentsCondition = QStringLiteral(" and command_arguments = :Arguments ");
const QString deleteSql = QStringLiteral("delete from job_schedule where command = :Command ");

// The update of both forms and the insert; the update of a job looked up by its arguments that
// now has none keeps the stored arguments and finds its row only while they are NULL.
const QString updateAll = QStringLiteral(
    "  update job_schedule set NEXT_RUN = :NextRun, INTERVAL = :Interval, INTERVAL_UNITS = :IntervalUnits,"
    " INCLUSION_START_TIME = :StartTime, INCLUSION_STOP_TIME = :StopTime, MONDAY = :Monday,"
    " TUESDAY = :Tuesday, WEDNESDAY = :Wednesday, THURSDAY = :Thursday, FRIDAY = :Friday,"
    " SATURDAY = :Saturday, SUNDAY = :Sunday, TRIES_BEFORE_NOTIFY = :TriesBeforeNotify,"
    " EMAIL_ADDRESS = :EmailAddress, COMMAND_ARGUMENTS = :CommandArguments"
    " where command = :Command and JOB_ID = :JobId;\n");
const QString updateWithoutArguments = QStringLiteral(
    "  update job_schedule set NEXT_RUN = :NextRun, INTERVAL = :Interval, INTERVAL_UNITS = :IntervalUnits,"
    " INCLUSION_START_TIME = :StartTime, INCLUSION_STOP_TIME = :StopTime, MONDAY = :Monday,"
    " TUESDAY = :Tuesday, WEDNESDAY = :Wednesday, THURSDAY = :Thursday, FRIDAY = :Friday,"
    " SATURDAY = :Saturday, SUNDAY = :Sunday, TRIES_BEFORE_NOTIFY = :TriesBeforeNotify,"
    " EMAIL_ADDRESS = :EmailAddress"
    " where command = :Command and COMMAND_ARGUMENTS is Null and JOB_ID = :JobId;\n");
// Has to follow the update directly, as SQL%NOTFOUND reports on the latest statement. The job id
// comes from the sequence, LAST_RUN starts as the present time and the failure count as 0.
const QString insertJob = QStringLiteral(
    "  if SQL%NOTFOUND then\n"
    "    insert into job_schedule (JOB_ID, COMMAND, INTERVAL, INTERVAL_UNITS, LAST_RUN, NEXT_RUN,"
    " UNSUCCESSFUL_ATTEMPTS, TRIES_BEFORE_NOTIFY, COMMAND_ARGUMENTS, EMAIL_ADDRESS, INCLUSION_START_TIME,"
    " INCLUSION_STOP_TIME, MONDAY, TUESDAY, WEDNESDAY, THURSDAY, FRIDAY, SATURDAY, SUNDAY)"
    " values (JOB_ID_SEQ.NEXTVAL, :Command, :Interval, :IntervalUnits, sysdate, :NextRun, 0,"
    " :TriesBeforeNotify, :CommandArguments, :EmailAddress, :StartTime, :StopTime, :Monday, :Tuesday,"
    " :Wednesday, :Thursday, :Friday, :Saturday, :Sunday);\n"
    "  end if;\n");

QDateTime asDate(TDateTime value)
{
  return TDateTimeToQDateTime(value);
}

// An invalid date becomes 0, so the fields of a job hold a plain number in either case.
TDateTime fromDate(const QDateTime &value)
{
  return value.isValid() ? QDateTimeToTDateTime(value) : 0;
}

// The day columns are written as 1 or 0; takeRow accepts anything but 0 as set.
int flag(bool value)
{
  return value ? 1 : 0;
}

QString dateAndTime(TDateTime value)
{
  return DateToStr(value) + u' ' + TimeToStr(value);
}

// Indexed by the interval unit, so the order has to follow suMinutes to suWeeks.
const char *const englishUnits[] = {"Minutes", "Hours", "Days", "Weeks"};

} // namespace

// Without arguments the command alone is matched, whatever arguments a row has. If several rows
// fit, the first one returned is taken, and the statement sets no order.
TScheduleInformation::TScheduleInformation(TOracleSession *session, const QString &command,
                                           const QString &arguments)
{
  TSafeOracleQuery query;
  UseSession(query, session);
  if (arguments.isEmpty())
    SetStatement(query, lookupSql, {{"Command", command}});
  else
    SetStatement(query, lookupSql + argumentsCondition, {{"Command", command}, {"Arguments", arguments}});
  Load(query, command, arguments);
}

// Makes the same choice as the constructor above, but from rows already read by JobsOf, so several
// jobs of one command need a single query.
TScheduleInformation::TScheduleInformation(const std::vector<TScheduleInformation> &jobs,
                                           const QString &command, const QString &arguments)
{
  // As the statement compares: a stored NULL equals no arguments given.
  for (const TScheduleInformation &job : jobs)
    if (arguments.isEmpty() || job.FCommandArguments == arguments) {
      *this = job;
      // Has to come after the assignment, which overwrites the whole object, including this
      // member.
      LookupArguments = arguments;
      return;
    }
  LookupArguments = arguments;
  setNew(command);
}

// The jobs returned carry no lookup arguments, since takeRow does not set them. Pass the list to
// the constructor above to get a job that knows what it was looked up by.
std::vector<TScheduleInformation> TScheduleInformation::JobsOf(TOracleSession *session,
                                                               const QString &command)
{
  TSafeOracleQuery query;
  UseSession(query, session);
  SetStatement(query, lookupSql, {{"Command", command}});
  std::vector<TScheduleInformation> jobs;
  for (query.Execute(); !query.Eof(); query.Next()) {
    TScheduleInformation job;
    job.takeRow(query);
    jobs.push_back(std::move(job));
  }
  return jobs;
}

// The caller sets the statement and its binds; this runs it. With a test given, rows are skipped
// until one's arguments pass; without it the first row counts.
void TScheduleInformation::Load(TSafeOracleQuery &query, const QString &command, const QString &arguments,
                                const std::function<bool(const QString &)> &accepts)
{
  query.Execute();
  // Kept also when no row is found, so that a later Save or Delete knows what was asked for.
  LookupArguments = arguments;
  if (accepts)
    while (!query.Eof() && !accepts(query.FieldAsString("COMMAND_ARGUMENTS")))
      query.Next();
  if (query.Eof())
    setNew(command);
  else
    takeRow(query);
}

// Defaults for a job with no row: the next run is today at midnight, no day is chosen, and job id
// 0 marks it as not stored, which DeleteJob relies on. The description is set directly, as there
// is no schedule to put into words.
void TScheduleInformation::setNew(const QString &command)
{
  FJobId = 0;
  FCommand = command;
  FNextRun = Date();
  FInterval = 0;
  FIntervalUnits = suHours;
  FInclusionStartTime = 0;
  FInclusionStopTime = 0;
  FMonday = FTuesday = FWednesday = FThursday = FFriday = FSaturday = FSunday = false;
  FTriesBeforeNotify = 5;
  FEmailAddress.clear();
  FCommandArguments.clear();
  FDescription = QStringLiteral("Not Scheduled");
}

void TScheduleInformation::takeRow(const TOracleQuery &query)
{
  FJobId = query.FieldAsInteger("JOB_ID");
  FCommand = query.FieldAsString("COMMAND");
  FNextRun = fromDate(query.FieldAsDate("NEXT_RUN"));
  FInterval = query.FieldAsLargeInt("INTERVAL");
  FIntervalUnits = query.FieldAsInteger("INTERVAL_UNITS");
  FInclusionStartTime = fromDate(query.FieldAsDate("INCLUSION_START_TIME"));
  FInclusionStopTime = fromDate(query.FieldAsDate("INCLUSION_STOP_TIME"));
  FMonday = query.FieldAsInteger("MONDAY") != 0;
  FTuesday = query.FieldAsInteger("TUESDAY") != 0;
  FWednesday = query.FieldAsInteger("WEDNESDAY") != 0;
  FThursday = query.FieldAsInteger("THURSDAY") != 0;
  FFriday = query.FieldAsInteger("FRIDAY") != 0;
  FSaturday = query.FieldAsInteger("SATURDAY") != 0;
  FSunday = query.FieldAsInteger("SUNDAY") != 0;
  FTriesBeforeNotify = query.FieldAsLargeInt("TRIES_BEFORE_NOTIFY");
  FEmailAddress = query.FieldAsString("EMAIL_ADDRESS");
  FCommandArguments = query.FieldAsString("COMMAND_ARGUMENTS");
  // Comes last because the text is put together from the fields set above.
  buildDescription();
}

// Gives the English text, for example "Start ... Every 2 Hours Between ... And ... On Monday,
// Friday". It is built when a row is taken.
void TScheduleInformation::buildDescription()
{
  QString text = QStringLiteral("Start ") + dateAndTime(FNextRun) + QStringLiteral(". ");
  text += QStringLiteral("Every ") + QString::number(FInterval) + u' ';
  // A unit outside the table leaves the word out instead of reading past the array.
  if (FIntervalUnits >= suMinutes && FIntervalUnits <= suWeeks)
    text += QString::fromLatin1(englishUnits[FIntervalUnits]) + u' ';
  text += QStringLiteral("Between ") + TimeToStr(FInclusionStartTime) + u' ';
  text += QStringLiteral("And ") + TimeToStr(FInclusionStopTime) + u' ';
  text += QStringLiteral("On ");
  const std::pair<bool, const char *> days[] = {
      {FMonday, "Monday"}, {FTuesday, "Tuesday"},   {FWednesday, "Wednesday"}, {FThursday, "Thursday"},
      {FFriday, "Friday"}, {FSaturday, "Saturday"}, {FSunday, "Sunday"}};
  bool anyDay = false;
  for (const auto &[set, name] : days)
    if (set) {
      text += QString::fromLatin1(name) + QStringLiteral(", ");
      anyDay = true;
    }
  // With days chosen, the last ", " goes (2 characters). With none, " On " goes (4 characters,
  // counting the blank before it), so the text ends with the stop time.
  text.chop(anyDay ? 2 : 4);
  FDescription = text;
}

// Gives the table name with the same select and binds as the constructor's lookup, so both cover
// the same rows. A change to one belongs in the other.
TRowsRead::TSelect TScheduleInformation::RowsOf(const QString &command, const QString &arguments)
{
  if (arguments.isEmpty())
    return {QStringLiteral("JOB_SCHEDULE"), lookupSql, {TBind("Command", command)}};
  return {QStringLiteral("JOB_SCHEDULE"),
          lookupSql + argumentsCondition,
          {TBind("Command", command), TBind("Arguments", arguments)}};
}

// Goes by the lookup arguments, not by FCommandArguments, so editing the arguments beforehand does
// not change which rows are meant. Without lookup arguments every row of the command is deleted.
void TScheduleInformation::Delete(TOracleSession *session)
{
  TSafeOracleQuery query;
  UseSession(query, session);
  if (LookupArguments.isEmpty())
    SetStatement(query, deleteSql, {{"Command", FCommand}});
  else
    SetStatement(query, deleteSql + argumentsCondition,
                 {{"Command", FCommand}, {"Arguments", LookupArguments}});
  query.Execute();
  // Ends the session's transaction, so work still pending on that session is committed along with
  // the delete.
  session->Commit();
}

void TScheduleInformation::Save(TOracleSession *session)
{
  // True only for a job looked up by arguments whose arguments are empty now. A job looked up by
  // command alone takes the full update, which also writes its arguments.
  const bool keepArguments = !LookupArguments.isEmpty() && FCommandArguments.isEmpty();
  TSafeOracleQuery query;
  UseSession(query, session);
  // Update and insert go as one block in one call. Both update forms are followed by the same
  // insert, which names :CommandArguments, so that value is bound even when the update leaves the
  // column alone.
  SetStatement(query,
               QStringLiteral("begin\n") + (keepArguments ? updateWithoutArguments : updateAll) + insertJob +
                   QStringLiteral("end;"),
               {{"Command", FCommand},
                {"Interval", FInterval},
                {"IntervalUnits", FIntervalUnits},
                {"NextRun", asDate(FNextRun)},
                {"TriesBeforeNotify", FTriesBeforeNotify},
                {"EmailAddress", FEmailAddress},
                {"StartTime", asDate(FInclusionStartTime)},
                {"StopTime", asDate(FInclusionStopTime)},
                {"Monday", flag(FMonday)},
                {"Tuesday", flag(FTuesday)},
                {"Wednesday", flag(FWednesday)},
                {"Thursday", flag(FThursday)},
                {"Friday", flag(FFriday)},
                {"Saturday", flag(FSaturday)},
                {"Sunday", flag(FSunday)},
                {"CommandArguments", FCommandArguments},
                {"JobId", FJobId}});
  query.Execute();
  session->Commit();
}

TCurrencyRateUpdater::TCurrencyRateUpdater(TOracleSession *session, const QString &command,
                                           const QString &arguments)
{
  TSafeOracleQuery query;
  UseSession(query, session);
  // The regular job (no arguments given) is the one whose arguments do not begin with "-a" (none,
  // or the file option alone); the alternate job's begin with the arguments given. The rows of the
  // command are read and the first that fits is taken, so the arguments never enter the statement.
  SetStatement(query, lookupSql, {{"Command", command}});
  // With "-a" given, a stored "-a -frates.txt" fits and "-frates.txt" does not; with nothing given
  // it is the other way round.
  Load(query, command, arguments, [&arguments](const QString &stored) {
    return arguments.isEmpty() ? !stored.startsWith(QStringLiteral("-a")) : stored.startsWith(arguments);
  });
}

// Takes everything after the first "-f" to the end: "-a -frates.txt" gives "rates.txt". The file
// option therefore has to be the last one. Without "-f" the result is empty.
QString TCurrencyRateUpdater::GetCurrencyFile() const
{
  const QString arguments = GetCommandArguments();
  const qsizetype at = arguments.indexOf(QStringLiteral("-f"));
  return at < 0 ? QString() : arguments.mid(at + 2);
}

// Deletes by id because the regular job has no lookup arguments: Delete would then match the
// command alone and take the alternate job's row as well. Job id 0 means no row was found, so
// there is nothing to do.
void TCurrencyRateUpdater::DeleteJob(TOracleSession *session)
{
  if (GetJobId() == 0)
    return;
  TSafeOracleQuery query;
  UseSession(query, session);
  SetStatement(query, QStringLiteral("delete from job_schedule where JOB_ID = :JobId"),
               {{"JobId", GetJobId()}});
  query.Execute();
  session->Commit();
}

// Each message gets a name, its English text and this module. The names are plain strings, so
// renaming a member does not change them.
TSchedulerDataModule::TSchedulerDataModule(QObject *owner)
    : TDataModule(owner), NotScheduledString(new TMessageString(QStringLiteral("NotScheduledString"),
                                                                QStringLiteral("Not Scheduled"), this)),
      StartString(new TMessageString(QStringLiteral("StartString"), QStringLiteral("Start"), this)),
      EveryString(new TMessageString(QStringLiteral("EveryString"), QStringLiteral("Every"), this)),
      MinutesString(new TMessageString(QStringLiteral("MinutesString"), QStringLiteral("Minutes"), this)),
      HoursString(new TMessageString(QStringLiteral("HoursString"), QStringLiteral("Hours"), this)),
      DaysString(new TMessageString(QStringLiteral("DaysString"), QStringLiteral("Days"), this)),
      WeeksString(new TMessageString(QStringLiteral("WeeksString"), QStringLiteral("Weeks"), this)),
      BetweenString(new TMessageString(QStringLiteral("BetweenString"), QStringLiteral("Between"), this)),
      AndString(new TMessageString(QStringLiteral("AndString"), QStringLiteral("And"), this)),
      OnString(new TMessageString(QStringLiteral("OnString"), QStringLiteral("On"), this)),
      MondayString(new TMessageString(QStringLiteral("MondayString"), QStringLiteral("Monday"), this)),
      TuesdayString(new TMessageString(QStringLiteral("TuesdayString"), QStringLiteral("Tuesday"), this)),
      WednesdayString(
          new TMessageString(QStringLiteral("WednesdayString"), QStringLiteral("Wednesday"), this)),
      ThursdayString(new TMessageString(QStringLiteral("ThursdayString"), QStringLiteral("Thursday"), this)),
      FridayString(new TMessageString(QStringLiteral("FridayString"), QStringLiteral("Friday"), this)),
      SaturdayString(new TMessageString(QStringLiteral("SaturdayString"), QStringLiteral("Saturday"), this)),
      SundayString(new TMessageString(QStringLiteral("SundayString"), QStringLiteral("Sunday"), this)),
      AllString(new TMessageString(QStringLiteral("AllString"), QStringLiteral("All"), this))
{
  SetName(QStringLiteral("SchedulerDataModule"));
}

// The QPointer turns null when the module is destroyed, so a later call makes a new one rather
// than returning a dangling pointer. The application object is passed as owner and should exist
// before the first call.
TSchedulerDataModule *TSchedulerDataModule::Instance()
{
  static QPointer<TSchedulerDataModule> instance;
  if (!instance)
    instance = new TSchedulerDataModule(QCoreApplication::instance());
  return instance;
}

QString TSchedulerDataModule::Text(const TMessageString *message) const
{
  return TStringTranslator::TranslateModuleMessage(this, message);
}

// Follows the word order of buildDescription with translated words, so changes to the wording
// belong in both. They differ when no day is chosen: this one ends with "On All Days", the other
// leaves the days out.
QString TSchedulerDataModule::GetScheduleDescription(const TScheduleInformation &information) const
{
  const QString blank = QStringLiteral(" ");
  const TDateTime nextRun = information.GetNextRun();
  QString text = Text(StartString) + blank + dateAndTime(nextRun) + QStringLiteral(".") + blank;
  text += Text(EveryString) + blank + QString::number(information.GetInterval()) + blank;
  // Same order as englishUnits, since the unit is the index here too; the range test below guards
  // the access.
  const TMessageString *units[] = {MinutesString, HoursString, DaysString, WeeksString};
  const int unit = information.GetIntervalUnits();
  text += (unit >= suMinutes && unit <= suWeeks ? Text(units[unit]) : QString()) + blank;
  text += Text(BetweenString) + blank + TimeToStr(information.GetInclusionStartTime()) + blank;
  text += Text(AndString) + blank + TimeToStr(information.GetInclusionStopTime()) + blank;
  text += Text(OnString) + blank;
  const std::pair<bool, TMessageString *> days[] = {
      {information.GetMonday(), MondayString},       {information.GetTuesday(), TuesdayString},
      {information.GetWednesday(), WednesdayString}, {information.GetThursday(), ThursdayString},
      {information.GetFriday(), FridayString},       {information.GetSaturday(), SaturdayString},
      {information.GetSunday(), SundayString}};
  bool anyDay = false;
  for (const auto &[set, word] : days)
    if (set) {
      text += Text(word) + QStringLiteral(", ");
      anyDay = true;
    }
  if (!anyDay)
    text += Text(AllString) + blank + Text(DaysString);
  // Only a list of days leaves a trailing comma and blank; after the words for all days there is
  // normally nothing to cut.
  if (text.endsWith(QStringLiteral(", ")))
    text.chop(2);
  return text;
}
