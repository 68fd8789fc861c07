/*
 * Keeps one shared job schedule for the whole program; registering again replaces it, and asking
 * while none is held throws an Exception.
 */
#include "core/JobScheduleServices.h"

#include "platform/rtl/Exception.h"

namespace {

std::shared_ptr<IJobSchedule> &installed()
{
  static std::shared_ptr<IJobSchedule> schedule;
  return schedule;
}

} // namespace

void RegisterJobSchedule(std::shared_ptr<IJobSchedule> schedule)
{
  installed() = std::move(schedule);
}

IJobSchedule &JobSchedule()
{
  if (!installed())
    throw Exception(QStringLiteral("No job schedule is installed."));
  return *installed();
}
