#include "circulation/SaveFailure.h"

#include "foundation/GeneralModule.h"
#include "foundation/Translator.h"
#include "platform/rtl/Beep.h"
#include "platform/ui/Interaction.h"

void ReportSaveFailure(const QString &text)
{
  Beep();
  MessageDlg(text, mtError, mbOK, 0);
}

QString DbNotUpdatedText()
{
  if (GeneralDataModule)
    return TStringTranslator::TranslateModuleMessage(GeneralDataModule,
                                                     GeneralDataModule->DbNotUpdatedMessage);
  return QStringLiteral("Database was not updated");
}

QString GeneralModuleText(const char *component, const char *english)
{
  if (GeneralDataModule)
    return TStringTranslator::TranslateModuleComponent(GeneralDataModule, QString::fromLatin1(component));
  return QString::fromUtf8(english);
}
