// Dates as the database stores them: a Julian day number with midnight at .5 (SQLite's
// julianday()), always on a whole second. Wall-clock values, no time-zone conversion.
#pragma once

#include <QDateTime>

namespace oracle {

// The stored value of a wall-clock date and time (its date() and time(), whatever its time spec).
double ToJulianDay(const QDateTime &value);
double ToJulianDay(const QDate &date, const QTime &time);

// The wall-clock date and time of a stored value. The result is in local time unless that
// wall-clock time does not exist locally (a daylight-saving gap); then it is a UTC-spec value
// with the same date() and time(), so no stored time is ever moved.
QDateTime FromJulianDay(double julianDay);

// A stored value put on the nearest whole second.
double RoundToSecond(double julianDay);

} // namespace oracle
