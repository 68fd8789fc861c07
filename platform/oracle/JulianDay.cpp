#include "platform/oracle/internal/JulianDay.h"
#include "platform/oracle/internal/Connection.h"

#include <QtGlobal>
#include <cmath>

namespace oracle {

namespace {

constexpr qint64 secondsPerDay = 86400;

// Every conversion goes through the day number and the second of the day, so a value
// read back and bound again compares equal.
double fromParts(qint64 dayNumber, qint64 secondOfDay)
{
  return double(dayNumber) - 0.5 + double(secondOfDay) / double(secondsPerDay);
}

void toParts(double julianDay, qint64 &dayNumber, qint64 &secondOfDay)
{
  const qint64 seconds = std::llround((julianDay + 0.5) * double(secondsPerDay));
  dayNumber = seconds >= 0 ? seconds / secondsPerDay : -((-seconds + secondsPerDay - 1) / secondsPerDay);
  secondOfDay = seconds - dayNumber * secondsPerDay;
}

// With TZ unset, the C library checks /etc/localtime on disk on every conversion of a local time
// (one stat per date read). Naming that same file in TZ keeps the zone it stands for and lets the
// library read it once; a TZ given by the user is left as it is.
bool readLocalZoneOnce()
{
  if (!qEnvironmentVariableIsSet("TZ"))
    qputenv("TZ", ":/etc/localtime");
  return true;
}

} // namespace

double ToJulianDay(const QDate &date, const QTime &time)
{
  const qint64 msecs = time.isValid() ? time.msecsSinceStartOfDay() : 0;
  qint64 day = date.toJulianDay();
  qint64 second = (msecs + 500) / 1000;
  if (second == secondsPerDay) {
    ++day;
    second = 0;
  }
  return fromParts(day, second);
}

double ToJulianDay(const QDateTime &value)
{
  return ToJulianDay(value.date(), value.time());
}

QDateTime FromJulianDay(double julianDay)
{
  qint64 day = 0;
  qint64 second = 0;
  toParts(julianDay, day, second);
  [[maybe_unused]] static const bool zoneRead = readLocalZoneOnce();
  const QDate date = QDate::fromJulianDay(day);
  const QTime time = QTime::fromMSecsSinceStartOfDay(int(second * 1000));
  QDateTime local(date, time);
  if (local.isValid() && local.date() == date && local.time() == time)
    return local;
  return QDateTime(date, time, Qt::UTC);
}

double RoundToSecond(double julianDay)
{
  qint64 day = 0;
  qint64 second = 0;
  toParts(julianDay, day, second);
  return fromParts(day, second);
}

} // namespace oracle
