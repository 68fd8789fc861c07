#include "asr/ScheduleBuilder.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

namespace {

constexpr std::int64_t msPerDay = 86400000;

// A date-time as milliseconds on a line that runs forward through day 0 (the time of day of a
// negative day number counts forward from that day's midnight).
std::int64_t linearMs(TDateTime value)
{
  const double day = std::trunc(value);
  const double time = std::abs(value - day);
  return std::int64_t(day) * msPerDay + std::llround(time * msPerDay);
}

TDateTime fromLinearMs(std::int64_t ms)
{
  const std::int64_t day = ms >= 0 ? ms / msPerDay : -((-ms + msPerDay - 1) / msPerDay);
  const double time = double(ms - day * msPerDay) / msPerDay;
  return day < 0 ? double(day) - time : double(day) + time;
}

} // namespace

TDateTime TTimeSlot::NormalizedTime() const
{
  return EncodeDate(1970, 1, 1) + std::abs(Time - std::trunc(Time));
}

double TScheduleBuilder::GetStep() const
{
  if (IntervalUnit == 1)
    return Interval / 1440.0;
  if (IntervalUnit == 2)
    return Interval / 24.0;
  return 0;
}

void TScheduleBuilder::AddSlot(const TTimeSlot &slot)
{
  for (const TTimeSlot &kept : Slots)
    if (kept.Day == slot.Day && kept.NormalizedTime() == slot.NormalizedTime())
      return;
  Slots.push_back(slot);
}

void TScheduleBuilder::BuildSchedule()
{
  Slots.clear();
  const std::int64_t unitMs = IntervalUnit == 1 ? 60000 : IntervalUnit == 2 ? 3600000 : 0;
  // The interval is a NUMBER(10): a step past what 64 bits of milliseconds hold is longer than any
  // window.
  const std::int64_t longest = std::numeric_limits<std::int64_t>::max();
  const std::int64_t stepMs = Interval <= 0 || unitMs == 0  ? 0
                              : Interval > longest / unitMs ? longest
                                                            : Interval * unitMs;
  if (Every && stepMs <= 0)
    return;
  const std::pair<bool, int> days[] = {{Monday, 1}, {Tuesday, 2},  {Wednesday, 3}, {Thursday, 4},
                                       {Friday, 5}, {Saturday, 6}, {Sunday, 0}};
  const std::int64_t endMs = linearMs(EndTime);
  for (std::int64_t at = linearMs(StartTime);; at += stepMs) {
    for (const auto &[chosen, day] : days)
      if (chosen)
        AddSlot({fromLinearMs(at), day});
    if (!Every || endMs - at < stepMs)
      break;
  }
}
