#include "asr/ProcessingPatterns.h"

#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"

#include <algorithm>
#include <unordered_map>

namespace {

const char *const savePatternBlock =
    "begin update ASR_Processing_Pattern set  Pattern_Name = :PatternName, Process_Time = :ProcessTime,  "
    "Process_Time_Units = :ProcessTimeUnits, Frequency = :Frequency,  Frequency_Is_Continuous = "
    ":FrequencyIsContinuous, Frequency_Units =  :FrequencyUnits, Start_Time = :StartTime, End_Time = "
    ":EndTime,  "
    "Active_Monday = :Monday, Active_Tuesday = :Tuesday,  Active_Wednesday = :Wednesday, Active_Thursday = "
    ":Thursday,  Active_Friday = :Friday, Active_Saturday = :Saturday,  Active_Sunday = :Sunday, timestamp = "
    "sysdate,  Modified_By = :UserID where Pattern_ID = :PatternID; if SQL%NOTFOUND then insert into "
    "ASR_Processing_Pattern  (Pattern_ID, Pattern_Name, Process_Time, Process_Time_Units,  Frequency, "
    "Frequency_Units, Frequency_Is_Continuous, Start_Time,  End_Time, Active_Monday, Active_Tuesday, "
    "Active_Wednesday,  Active_Thursday, Active_Friday, Active_Saturday, Active_Sunday,  TimeStamp, "
    "Modified_By)  "
    "values (:PatternID, :PatternName, :ProcessTime, :ProcessTimeUnits, :Frequency, :FrequencyUnits, "
    ":FrequencyIsContinuous, :StartTime, :EndTime,  :Monday, :Tuesday, :Wednesday, :Thursday, :Friday, "
    ":Saturday, :Sunday,  sysdate, :UserID);  end if; end; ";

} // namespace

TASRProcessingPatern::TASRProcessingPatern(int patternId) : PatternId(patternId) {}

TASRProcessingPaterns::TASRProcessingPaterns(TOracleSession *session) : FSession(session)
{
  auto query = SessionQuery(session);
  SetStatement(*query, QStringLiteral("select * from ASR_Processing_Pattern order by Pattern_Name"));
  for (query->Execute(); !query->Eof(); query->Next()) {
    const auto flag = [&query](const char *column) {
      return query->FieldAsInteger(QString::fromLatin1(column)) == 1;
    };
    auto pattern =
        std::make_unique<TASRProcessingPatern>(query->FieldAsInteger(QStringLiteral("Pattern_ID")));
    pattern->PatternName = query->FieldAsString(QStringLiteral("Pattern_Name"));
    pattern->ProcessTime = query->FieldAsLargeInt(QStringLiteral("Process_Time"));
    pattern->ProcessTimeUnits = query->FieldAsInteger(QStringLiteral("Process_Time_Units"));
    TScheduleBuilder &builder = pattern->Builder;
    builder.Interval = query->FieldAsLargeInt(QStringLiteral("Frequency"));
    builder.IntervalUnit = query->FieldAsInteger(QStringLiteral("Frequency_Units"));
    builder.Continuously = flag("Frequency_Is_Continuous");
    builder.Every = !builder.Continuously;
    builder.StartTime = QDateTimeToTDateTime(query->FieldAsDate(QStringLiteral("Start_Time")));
    builder.EndTime = QDateTimeToTDateTime(query->FieldAsDate(QStringLiteral("End_Time")));
    pattern->NoStartTime = query->FieldIsNull(QStringLiteral("Start_Time"));
    pattern->NoEndTime = query->FieldIsNull(QStringLiteral("End_Time"));
    pattern->EmptyTime = QDateTimeToTDateTime(QDateTime());
    pattern->EmptyColumns = NullColumns(*query);
    builder.Monday = flag("Active_Monday");
    builder.Tuesday = flag("Active_Tuesday");
    builder.Wednesday = flag("Active_Wednesday");
    builder.Thursday = flag("Active_Thursday");
    builder.Friday = flag("Active_Friday");
    builder.Saturday = flag("Active_Saturday");
    builder.Sunday = flag("Active_Sunday");
    pattern->Timestamp = query->FieldAsString(QStringLiteral("Timestamp"));
    pattern->ModifiedBy = query->FieldAsInteger(QStringLiteral("Modified_By"));
    FPatterns.push_back(std::move(pattern));
  }
  LoadSchedules();
}

void TASRProcessingPaterns::LoadSchedules()
{
  // Every pattern's timetable in one statement, each pattern's rows in the order its own gives.
  std::unordered_map<int, TASRProcessingPatern *> patterns;
  for (const auto &pattern : FPatterns)
    patterns.emplace(pattern->PatternId, pattern.get());
  if (patterns.empty())
    return;
  auto query = SessionQuery(FSession);
  SetStatement(*query, QStringLiteral("select * from ASR_Processing_Schedule where Pattern_id in (select "
                                      "Pattern_ID from ASR_Processing_Pattern)"));
  // As stored: a timetable may hold a day and time twice.
  for (query->Execute(); !query->Eof(); query->Next())
    if (const auto found = patterns.find(query->FieldAsInteger(QStringLiteral("Pattern_ID")));
        found != patterns.end())
      found->second->Builder.Slots.push_back(
          {QDateTimeToTDateTime(query->FieldAsDate(QStringLiteral("Processing_Time"))),
           query->FieldAsInteger(QStringLiteral("Processing_Day"))});
}

TASRProcessingPatern *TASRProcessingPaterns::GetItem(int index) const
{
  return index >= 0 && index < Count() ? FPatterns[size_t(index)].get() : nullptr;
}

void TASRProcessingPaterns::Add(std::unique_ptr<TASRProcessingPatern> pattern)
{
  FPatterns.push_back(std::move(pattern));
}

TASRProcessingPatern *TASRProcessingPaterns::Find(int patternId) const
{
  return GetItem(IndexOf(patternId));
}

int TASRProcessingPaterns::IndexOf(int patternId) const
{
  const auto found = std::find_if(FPatterns.begin(), FPatterns.end(), [patternId](const auto &pattern) {
    return pattern->PatternId == patternId;
  });
  return found == FPatterns.end() ? -1 : int(found - FPatterns.begin());
}

std::vector<TNamedId> TASRProcessingPaterns::Names() const
{
  std::vector<TNamedId> names;
  for (const auto &pattern : FPatterns)
    names.push_back({pattern->PatternId, pattern->PatternName});
  return names;
}

int TASRProcessingPaterns::NewPatternId()
{
  auto query = SessionQuery(FSession);
  SetStatement(
      *query, QStringLiteral("select ASR_Processing_Pattern_Id_Seq .NEXTVAL as  NEXT_PATTERN_ID from dual "));
  query->Execute();
  return query->FieldAsInteger(QStringLiteral("NEXT_PATTERN_ID"));
}

void TASRProcessingPaterns::Delete(int patternId)
{
  auto query = SessionQuery(FSession);
  SetStatement(*query, QStringLiteral("Delete from ASR_Processing_Pattern where Pattern_ID =  :PatternID"),
               {{"PatternID", patternId}});
  query->Execute();
  // The timetable goes with its pattern, in the same unit: left behind under the id, it would be
  // taken over by the next pattern given that id (a copied one, say). After the pattern: one in
  // use, which stays, keeps its timetable.
  SetStatement(*query, QStringLiteral("delete from ASR_Processing_Schedule where  Pattern_id = :PatternID"),
               {{"PatternID", patternId}});
  query->Execute();
  if (const int index = IndexOf(patternId); index >= 0)
    FPatterns.erase(FPatterns.begin() + index);
}

void TASRProcessingPaterns::Save(int currentUser)
{
  auto query = SessionQuery(FSession);
  for (const auto &pattern : FPatterns) {
    const TScheduleBuilder &builder = pattern->Builder;
    const QSet<QString> &empty = pattern->EmptyColumns;
    SetStatement(
        *query, QString::fromLatin1(savePatternBlock),
        {{"PatternID", pattern->PatternId},
         {"PatternName", pattern->PatternName},
         NumberOrNull("ProcessTime", pattern->ProcessTime, empty, "PROCESS_TIME"),
         NumberOrNull("ProcessTimeUnits", pattern->ProcessTimeUnits, empty, "PROCESS_TIME_UNITS"),
         NumberOrNull("Frequency", builder.Interval, empty, "FREQUENCY"),
         NumberOrNull("FrequencyUnits", builder.IntervalUnit, empty, "FREQUENCY_UNITS"),
         NumberOrNull("FrequencyIsContinuous", int(builder.Continuously), empty, "FREQUENCY_IS_CONTINUOUS"),
         pattern->NoStartTime && builder.StartTime == pattern->EmptyTime
             ? TBind("StartTime", Null(otDate))
             : TBind("StartTime", TDateTimeToQDateTime(builder.StartTime)),
         pattern->NoEndTime && builder.EndTime == pattern->EmptyTime
             ? TBind("EndTime", Null(otDate))
             : TBind("EndTime", TDateTimeToQDateTime(builder.EndTime)),
         NumberOrNull("Monday", int(builder.Monday), empty, "ACTIVE_MONDAY"),
         NumberOrNull("Tuesday", int(builder.Tuesday), empty, "ACTIVE_TUESDAY"),
         NumberOrNull("Wednesday", int(builder.Wednesday), empty, "ACTIVE_WEDNESDAY"),
         NumberOrNull("Thursday", int(builder.Thursday), empty, "ACTIVE_THURSDAY"),
         NumberOrNull("Friday", int(builder.Friday), empty, "ACTIVE_FRIDAY"),
         NumberOrNull("Saturday", int(builder.Saturday), empty, "ACTIVE_SATURDAY"),
         NumberOrNull("Sunday", int(builder.Sunday), empty, "ACTIVE_SUNDAY"),
         {"UserID", currentUser}});
    query->Execute();
    SaveSchedule(*pattern);
  }
}

void TASRProcessingPaterns::SaveSchedule(const TASRProcessingPatern &pattern)
{
  auto query = SessionQuery(FSession);
  SetStatement(*query, QStringLiteral("delete from ASR_Processing_Schedule where  Pattern_id = :PatternID"),
               {{"PatternID", pattern.PatternId}});
  query->Execute();
  SetStatement(
      *query,
      QStringLiteral("insert into ASR_Processing_Schedule(Pattern_id, Processing_Day, Processing_time) "
                     "values (:PatternID, :ProcessingDay, :ProcessingTime)"),
      {{"PatternID", pattern.PatternId}, {"ProcessingDay", 0}, {"ProcessingTime", QDateTime()}});
  for (const TTimeSlot &slot : pattern.Builder.Slots) {
    Bind(*query,
         {{"ProcessingDay", slot.Day}, {"ProcessingTime", TDateTimeToQDateTime(slot.NormalizedTime())}});
    query->Execute();
  }
}
