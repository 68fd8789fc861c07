/*
 * Produces message texts and the line telling when and by whom a row was last written. The message
 * functions translate through the general data module and, while it does not exist, give a fixed
 * text or an empty one. The audit functions reduce a query row or a parameter to a time text and a
 * writer's id, which LastModifiedAtText joins with the user's name.
 */
#include "core/DialogTexts.h"

#include "core/MainWindowServices.h"
#include "core/SystemParameters.h"
#include "foundation/GeneralModule.h"
#include "foundation/Translator.h"
#include "platform/oracle/Query.h"
#include "platform/rtl/DateUtils.h"

QString GeneralMessage(TMessageString *TGeneralDataModule::*message)
{
  if (!GeneralDataModule)
    return {};
  return TStringTranslator::TranslateModuleMessage(GeneralDataModule, GeneralDataModule->*message);
}

QString DbNotUpdatedText()
{
  if (GeneralDataModule)
    return GeneralMessage(&TGeneralDataModule::DbNotUpdatedMessage);
  return DialogText::DbNotUpdated;
}

QString GeneralModuleText(const char *component, const char *english)
{
  if (GeneralDataModule)
    return TStringTranslator::TranslateModuleComponent(GeneralDataModule, QString::fromLatin1(component));
  return QString::fromUtf8(english);
}

QString LastModifiedAtText(const QString &when, int modifiedBy)
{
  // No time stored, nothing to tell.
  if (when.trimmed().isEmpty())
    return QString();
  QString name;
  IMainWindowServices::UserFullName(modifiedBy, name);
  return QStringLiteral("Last modified at ") + when + QStringLiteral(" by ") + name.trimmed();
}

namespace {

QString whenText(const QDateTime &timestamp)
{
  // A time of the day zero (12/30/1899 12:00:00 AM) is no time stored.
  return timestamp.isValid() && QDateTimeToTDateTime(timestamp) != 0
             ? DateTimeToStr(QDateTimeToTDateTime(timestamp))
             : QString();
}

} // namespace

QString LastModifiedAtText(const QDateTime &timestamp, int modifiedBy)
{
  return LastModifiedAtText(whenText(timestamp), modifiedBy);
}

QString AuditLineOf(const TOracleQuery &query)
{
  if (query.Eof())
    return DialogText::NotSet;
  const int stamp = query.FieldIndex(QStringLiteral("TIMESTAMP"));
  const QString when = stamp < 0 || query.FieldIsNull(stamp) ? QString() : whenText(query.FieldAsDate(stamp));
  // MODIFIED_BY wins when the query has both columns; USER_ID is used only when MODIFIED_BY is
  // absent, not when it is null.
  int writer = query.FieldIndex(QStringLiteral("MODIFIED_BY"));
  if (writer < 0)
    writer = query.FieldIndex(QStringLiteral("USER_ID"));
  // Without either writer column the line ends after the time. A writer column that is null passes
  // -1 to the name lookup instead, and the line keeps its "by" part.
  if (writer < 0)
    return when.isEmpty() ? QString() : QStringLiteral("Last modified at ") + when;
  return LastModifiedAtText(when, query.FieldIsNull(writer) ? -1 : query.FieldAsInteger(writer));
}

QString AuditLineOf(const TParameter &row)
{
  // A row with a value but no stored time gives an empty line, not the not-set text.
  return row.Value ? LastModifiedAtText(row.Timestamp, row.ModifiedBy) : DialogText::NotSet;
}

// The main window's audit line of a row is the dialogs' one.
void IMainWindowServices::LastModifiedText(const TOracleQuery &query, QString &text)
{
  text = AuditLineOf(query);
}

void IMainWindowServices::LastModifiedText(const TParameter &row, QString &text)
{
  text = AuditLineOf(row);
}
