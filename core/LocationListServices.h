// The calendars and request groups of an institution and the request slip codes as lower
// subsystems read them for their pick lists: the calendar, circulation and ASR subsystems install
// the readers in the service registry at start-up, so that the location settings need not link them.
#pragma once

#include "core/ServiceRegistry.h"

#include <QString>
#include <vector>

class TOracleSession;

struct TNamedId {
  int Id = 0;
  QString Name;
};

// The reader of an institution's calendars (the calendar subsystem installs it).
class ICalendarNames {
public:
  static constexpr const char *ServiceName = "calendar reader";
  virtual ~ICalendarNames() = default;
  // The institution's calendars by name. Database errors pass.
  virtual std::vector<TNamedId> CalendarNames(int institutionId) = 0;
};

// The reader of an institution's request groups (the circulation subsystem installs it).
class IRequestGroupNames {
public:
  static constexpr const char *ServiceName = "request group reader";
  virtual ~IRequestGroupNames() = default;
  // The institution's request groups by name. Database errors pass.
  virtual std::vector<TNamedId> RequestGroupNames(int institutionId) = 0;
};

// The reader of the request slip codes, one list for the database (the ASR subsystem installs it).
class IRequestSlipCodes {
public:
  static constexpr const char *ServiceName = "request slip code reader";
  virtual ~IRequestSlipCodes() = default;
  // Every code in database order, its text as the name. Database errors pass.
  virtual std::vector<TNamedId> RequestSlipCodes(TOracleSession *session) = 0;
};
