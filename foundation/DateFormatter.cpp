/*
 * Formats dates by passing pattern and value unchanged to TStringWizard.
 */
#include "foundation/DateFormatter.h"

#include "foundation/StrWiz.h"

QString TDateFormatter::Format(const QString &formatPattern, const QDateTime &dateTime)
{
  return TStringWizard::FormatDateTimeText(formatPattern, dateTime);
}
