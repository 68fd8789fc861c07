#include "global/GlobalTexts.h"

#include "foundation/GeneralModule.h"
#include "foundation/Translator.h"
#include "platform/rtl/DateUtils.h"
#include "core/MainWindowServices.h"

QString GeneralMessage(TMessageString *TGeneralDataModule::*message)
{
  if (!GeneralDataModule)
    return {};
  return TStringTranslator::TranslateModuleMessage(GeneralDataModule, GeneralDataModule->*message);
}

QString LastModifiedAtText(const QDateTime &timestamp, int modifiedBy)
{
  QString name;
  IMainWindowServices::UserFullName(modifiedBy, name);
  return QStringLiteral("Last modified at ") + DateTimeToStr(QDateTimeToTDateTime(timestamp)) +
         QStringLiteral(" by ") + name;
}
