#include "core/DialogTexts.h"

#include "core/MainWindowServices.h"
#include "foundation/GeneralModule.h"
#include "foundation/Translator.h"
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
  return QStringLiteral("Last modified at ") + when + QStringLiteral(" by ") + name;
}

QString LastModifiedAtText(const QDateTime &timestamp, int modifiedBy)
{
  return LastModifiedAtText(timestamp.isValid() ? DateTimeToStr(QDateTimeToTDateTime(timestamp)) : QString(),
                            modifiedBy);
}

QString LastModifiedAtJoinedText(const QDateTime &timestamp, int modifiedBy)
{
  QString name;
  IMainWindowServices::UserFullName(modifiedBy, name);
  const QString when = timestamp.isValid() ? DateTimeToStr(QDateTimeToTDateTime(timestamp)) : QString();
  return QStringLiteral("LastModified at ") + when + QStringLiteral(" by ") + name;
}
