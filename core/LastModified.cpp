/*
 * Composes the audit line from a timestamp and the writer's id, whose full name the main window
 * services supply.
 */
#include "core/LastModified.h"

#include "core/MainWindowServices.h"
#include "platform/rtl/DateUtils.h"

QString LastModifiedAtText(const QDateTime &timestamp, int modifiedBy)
{
  QString name;
  IMainWindowServices::UserFullName(modifiedBy, name);
  return QStringLiteral("Last modified at ") + DateTimeToStr(QDateTimeToTDateTime(timestamp)) +
         QStringLiteral(" by ") + name;
}
