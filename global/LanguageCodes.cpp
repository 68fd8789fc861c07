#include "global/LanguageCodes.h"

#include "core/DialogTexts.h"
#include "foundation/GeneralModule.h"
#include "foundation/Translator.h"
#include "platform/ui/Components.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/VirtualTree.h"

namespace {

constexpr int maxCodeLength = 3;
constexpr int maxDescriptionLength = 50;

const QString codeField = QStringLiteral("LANGUAGE_CODE");
const QString descriptionField = QStringLiteral("LANGUAGE_DESCRIPTION");

} // namespace

TLanguageCodes::TLanguageCodes(QWidget *owner) : TCodeListDialog(owner)
{
  SetName(QStringLiteral("LanguageCodes"));
  SetCaption(QStringLiteral("Language Codes"));
  SetHelpContext(1755);
  SetInUseMessage(
      QStringLiteral("The selected language may not be deleted because it is in use by the system."));
  Texts.SaveErrors = {.Duplicate = GeneralMessage(&TGeneralDataModule::UniquenessConstraintMessage),
                      .Other = GeneralMessage(&TGeneralDataModule::DbNotUpdatedMessage)};
  SetDefinition({
      .Select = QStringLiteral("select * from language_code order by Upper(language_sort_order)"),
      .NewRow = QStringLiteral("select Language_Id_Seq.NEXTVAL as language_id, '   ' as language_code, "
                               "'   ' as language_description, :ModifiedBy as modified_by, sysdate as "
                               "timestamp from dual"),
      .Save = QStringLiteral(
          "begin update language_code set language_code = :LanguageCode, language_description = "
          ":LanguageName, modified_by = :ModifiedBy, timestamp = sysdate where language_id = "
          ":LanguageId; if SQL%NOTFOUND then insert into language_code (language_id, language_code, "
          "language_description, modified_by, timestamp) values (:LanguageId, :LanguageCode, "
          ":LanguageName,  :ModifiedBy, sysdate); end if; end; "),
      .Delete = QStringLiteral("delete from language_code where language_id = :LanguageID"),
      .SaveBinds = {{"LanguageId", "LANGUAGE_ID", otInteger},
                    {"LanguageCode", codeField},
                    {"LanguageName", descriptionField},
                    {"ModifiedBy", "", otInteger}},
      .DeleteBinds = {{"LanguageID", "LANGUAGE_ID", otInteger}},
      .Columns = {{.Caption = "Language Code", .Field = codeField, .Width = 100},
                  {.Caption = "Description", .Field = descriptionField, .Width = 250}},
      .NewRowBinds = {{"ModifiedBy", "", otInteger}},
  });
  Pane->OwnLengthChecks = {codeField, descriptionField};
  Grid->setObjectName(QStringLiteral("LanguageTree"));
  Grid->SetMultiSelect(false);
  SaveButton->SetOnClick([this] { SaveButtonClick(); });
}

QVariant TLanguageCodes::BindValue(const TRow &row, const TFieldBind &bind) const
{
  if (bind.Field == codeField || bind.Field == descriptionField)
    return row.Fields.value(bind.Field).toString().trimmed();
  return TCodeListDialog::BindValue(row, bind);
}

bool TLanguageCodes::CheckLanguages()
{
  for (int i = 0; i < RowCount(); ++i) {
    const QString code = Row(i).Fields.value(codeField).toString().trimmed();
    const QString description = Row(i).Fields.value(descriptionField).toString().trimmed();
    const QString quoted = u'"' + code + u'"';
    QString text;
    if (code.isEmpty()) {
      text = QStringLiteral("Language code may not be blank.  ");
    } else {
      if (code.length() > maxCodeLength)
        text += QStringLiteral("Language code ") + quoted + QStringLiteral(" is too long.  ");
      if (description.isEmpty())
        text += QStringLiteral("The description of language code ") + quoted +
                QStringLiteral(" must not be blank.  ");
      else if (description.length() > maxDescriptionLength)
        text +=
            QStringLiteral("The description of language code ") + quoted + QStringLiteral(" is too long.  ");
    }
    if (text.isEmpty())
      continue;
    MessageDlg(text + QStringLiteral("You must fix the problems before adding a language ") +
                   QStringLiteral("or saving changes."),
               mtWarning, mbOK, 0);
    return false;
  }
  return true;
}

void TLanguageCodes::SaveButtonClick()
{
  if (!SaveRows())
    return;
  if (GeneralDataModule)
    TStringTranslator::ShowModuleMessage(
        GeneralDataModule, QStringLiteral("LanguageLCCountrySortScriptWarning"), mtWarning, mbOK, 0);
  SetModalResult(mrOk);
}
