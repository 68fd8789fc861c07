// The calendars and request groups of an institution as lower subsystems read them for their pick
// lists: the calendar and circulation subsystems install the readers at start-up, so that the
// location settings need not link them.
#pragma once

#include <QString>
#include <functional>
#include <vector>

struct TNamedId {
  int Id = 0;
  QString Name;
};

using TInstitutionNamesReader = std::function<std::vector<TNamedId>(int institutionId)>;

// Installs the reader of an institution's calendars, ordered by name (the calendar subsystem does).
void RegisterCalendarNamesReader(TInstitutionNamesReader reader);
// The institution's calendars by name; raises when no reader was installed. Database errors pass.
std::vector<TNamedId> CalendarNames(int institutionId);

// Installs the reader of an institution's request groups, ordered by name (the circulation
// subsystem does).
void RegisterRequestGroupNamesReader(TInstitutionNamesReader reader);
// The institution's request groups by name; raises when no reader was installed. Database errors
// pass.
std::vector<TNamedId> RequestGroupNames(int institutionId);
