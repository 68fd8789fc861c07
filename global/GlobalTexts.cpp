#include "global/GlobalTexts.h"

#include "foundation/GeneralModule.h"
#include "foundation/Translator.h"

QString GeneralMessage(TMessageString *TGeneralDataModule::*message)
{
  if (!GeneralDataModule)
    return {};
  return TStringTranslator::TranslateModuleMessage(GeneralDataModule, GeneralDataModule->*message);
}
