// Dates of print-outs, in the run-time library's FormatDateTime patterns.
#pragma once

#include <QDateTime>
#include <QString>

class TDateFormatter {
public:
  static QString Format(const QString &formatPattern, const QDateTime &dateTime);
};
