/*
 * Keeps one installed reader function for calendars and one for request groups, and passes lookups
 * on to them. Each register call replaces the reader before it. A lookup made before its reader is
 * installed throws instead of returning an empty list, so a missing registration shows.
 */
#include "core/LocationListServices.h"

#include "platform/rtl/Exception.h"

namespace {

TInstitutionNamesReader &calendarReader()
{
  static TInstitutionNamesReader installed;
  return installed;
}

TInstitutionNamesReader &requestGroupReader()
{
  static TInstitutionNamesReader installed;
  return installed;
}

} // namespace

void RegisterCalendarNamesReader(TInstitutionNamesReader reader)
{
  calendarReader() = std::move(reader);
}

std::vector<TNamedId> CalendarNames(int institutionId)
{
  if (!calendarReader())
    throw Exception(QStringLiteral("No calendar reader is installed."));
  return calendarReader()(institutionId);
}

void RegisterRequestGroupNamesReader(TInstitutionNamesReader reader)
{
  requestGroupReader() = std::move(reader);
}

std::vector<TNamedId> RequestGroupNames(int institutionId)
{
  if (!requestGroupReader())
    throw Exception(QStringLiteral("No request group reader is installed."));
  return requestGroupReader()(institutionId);
}
