// The job schedule as lower subsystems reach it: the calendar subsystem installs it in the service
// registry at start-up, so that the dialogs that schedule a server job need not link it.
#pragma once

#include "core/ServiceRegistry.h"

#include <QString>

class TOracleSession;

namespace JobCommand {
// The automatic check-ins of an item class: the job's arguments are the class's id.
inline const QString AutoCheckins = QStringLiteral("Tamblet.exe -i ");
// The cancelling of expired stack requests: its arguments name a user ("-u"), a location ("-l")
// and a report ("-r").
inline const QString CancelExpiredStackRequests = QStringLiteral("Vorrigan.exe");
// The item status monitor of an institution: the command is followed by the institution's id, the
// arguments name a staff user by his user name (" -u " + USER_NAME).
inline const QString ItemStatusMonitor = QStringLiteral("Ostrabel.exe -i ");
inline const QString ItemStatusMonitorUser = QStringLiteral(" -u ");
} // namespace JobCommand

class IJobSchedule {
public:
  static constexpr const char *ServiceName = "job schedule";
  virtual ~IJobSchedule() = default;
  // Opens the Scheduler dialog for the job of the command looked up by the arguments; the dialog
  // stores the job or changes nothing, and tells the user of its own failures.
  virtual void ScheduleJob(const QString &command, const QString &arguments) = 0;
  // Deletes the one row of the currency-rate job that the dialog would show for the arguments
  // (the regular job for none, the alternate one for "-a") and commits; nothing when there is
  // none. Database errors pass to the caller.
  virtual void UnscheduleCurrencyRateJob(TOracleSession *session, const QString &command,
                                         const QString &arguments) = 0;
};
