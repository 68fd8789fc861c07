// The weekly timetable of an ASR processing pattern: slots of a weekday and a time of day, made
// from a daily window, a frequency and the weekdays. Date-times are day numbers with the time of
// day as fraction, day 0 being 30 December 1899; before day 0 the time of day is the fraction's
// absolute value (day -1 at 06:00 is -1.25).
#pragma once

#include "platform/rtl/DateUtils.h"

#include <vector>

struct TTimeSlot {
  TDateTime Time = 0;
  int Day = 0; // 0 Sunday .. 6 Saturday
  // The time of day on 1 January 1970: slots are compared, shown and saved by it.
  TDateTime NormalizedTime() const;
};

class TScheduleBuilder {
public:
  bool Continuously = false;
  bool Every = false;
  bool Monday = false;
  bool Tuesday = false;
  bool Wednesday = false;
  bool Thursday = false;
  bool Friday = false;
  bool Saturday = false;
  bool Sunday = false;
  TDateTime StartTime = -1.0;
  TDateTime EndTime = -1.0;
  qint64 Interval = 30; // a NUMBER(10)
  int IntervalUnit = 1; // 1 Minutes, 2 Hours
  std::vector<TTimeSlot> Slots;

  // The interval as a fraction of a day; 0 for a unit other than Minutes and Hours.
  double GetStep() const;
  // Appends the slot unless a slot of its day has the same normalized time.
  void AddSlot(const TTimeSlot &slot);
  int Count() const { return int(Slots.size()); }
  // Replaces the slots: the start time on each chosen day (Monday .. Saturday, then Sunday) and,
  // with Every, each step after it up to and including the end time, earlier times first. With
  // Every and a step of zero or less the timetable stays empty: no end could ever be reached.
  void BuildSchedule();
};
