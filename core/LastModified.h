// The last-modified line of a row that keeps who wrote it when.
#pragma once

#include <QDateTime>
#include <QString>

// "Last modified at <date and time> by <the user's full name>".
QString LastModifiedAtText(const QDateTime &timestamp, int modifiedBy);
