#include "global/LCCountryCodes.h"

#include "core/DialogTexts.h"
#include "foundation/GeneralModule.h"
#include "foundation/Translator.h"
#include "platform/rtl/Beep.h"
#include "platform/ui/Components.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/VirtualTree.h"

#include <QGroupBox>
#include <QTimer>

namespace {

constexpr int maxCodeLength = 4;
constexpr int maxNameLength = 50;

const QString codeField = QStringLiteral("LC_COUNTRY_CODE");
const QString nameField = QStringLiteral("LC_COUNTRY_NAME");

TMessageString *newMessage(QObject *owner, const char *name, const char *caption)
{
  return new TMessageString(QString::fromLatin1(name), QString::fromLatin1(caption), owner);
}

} // namespace

TLCCountryCodesForm::TLCCountryCodesForm(QWidget *owner)
    : TCodeListDialog(owner), LCCountriesGroupBox(PlaceInGroupBox(QStringLiteral("LC Countries"))),
      CodeLength(newMessage(this, "CodeLength", "Country code must be 4 characters or less.")),
      NameLength(newMessage(this, "NameLength", "Country Name must be 50 characters or less .")),
      CodeCheck(newMessage(this, "CodeCheck", "Country Code may not be blank.")),
      NameCheck(newMessage(this, "NameCheck", "Country Name may not be blank."))
{
  SetName(QStringLiteral("LCCountryCodesForm"));
  SetCaption(QStringLiteral("LC Country Codes"));
  SetHelpContext(1757);
  Texts.SaveErrors = {.Duplicate = GeneralMessage(&TGeneralDataModule::UniquenessConstraintMessage),
                      .Other = GeneralMessage(&TGeneralDataModule::DbNotUpdatedMessage)};
  SetDefinition({
      .Select = QStringLiteral("select * from LC_COUNTRY_CODE order by Upper(LC_SORT_ORDER)"),
      .NewRow =
          QStringLiteral("select LC_Country_Id_Seq.NEXTVAL as LC_COUNTRY_ID,  '   ' as LC_COUNTRY_CODE, "
                         "'   ' as  LC_COUNTRY_NAME, 0 as Modified_By, sysdate as timestamp from dual "),
      .Save =
          QStringLiteral("begin update LC_COUNTRY_CODE set  LC_COUNTRY_CODE = :CountryCode, LC_COUNTRY_NAME "
                         "= :CountryName,  Modified_By = :ModifiedBy, timestamp  = sysdate where "
                         "LC_Country_ID = :CountryId;  if SQL%NOTFOUND then insert into LC_COUNTRY_CODE  "
                         "(LC_Country_ID, LC_COUNTRY_CODE, LC_Country_NAME, Modified_By,  timestamp) "
                         "values (:CountryId, :CountryCode, :CountryName,   :ModifiedBy, sysdate); end "
                         "if; end; "),
      .Delete = QStringLiteral("delete from LC_COUNTRY_CODE where LC_Country_ID  = :CountryID "),
      .SaveBinds = {{"CountryId", "LC_COUNTRY_ID", otInteger},
                    {"CountryCode", codeField},
                    {"CountryName", nameField},
                    {"ModifiedBy", "", otInteger}},
      .DeleteBinds = {{"CountryID", "LC_COUNTRY_ID", otInteger}},
      .Columns = {{.Caption = "Country Code", .Field = codeField, .Width = 90},
                  {.Caption = "Country Name", .Field = nameField, .Width = 250}},
  });
  Grid->setObjectName(QStringLiteral("LCCountryCodeTree"));
  Grid->SetMultiSelect(false);
  // A code or name too long is told with the list's own messages.
  Pane->OwnLengthChecks = {codeField, nameField};
  // The list has no last-modified line.
  StatusBar->hide();
  SaveButton->SetOnClick([this] { SaveBtnClick(); });
}

void TLCCountryCodesForm::tellProblem(TMessageString *message, int row, int column)
{
  Beep();
  TStringTranslator::ShowFormMessage(this, message, mtWarning, mbOK, 0);
  EditCell(row, column);
}

void TLCCountryCodesForm::CellChanged(int row, int column)
{
  const QString text = Row(row).Fields.value(column == 0 ? codeField : nameField).toString();
  if (text.length() <= (column == 0 ? maxCodeLength : maxNameLength))
    return;
  Beep();
  TStringTranslator::ShowFormMessage(this, column == 0 ? CodeLength : NameLength, mtWarning, mbOK, 0);
  // The edit that stored the text is still ending; the cell opens again once it has ended.
  QTimer::singleShot(0, this, [this, row, column] {
    if (row < RowCount())
      EditCell(row, column);
  });
}

bool TLCCountryCodesForm::Validate()
{
  for (int i = 0; i < RowCount(); ++i) {
    const QString code = Row(i).Fields.value(codeField).toString();
    const QString name = Row(i).Fields.value(nameField).toString();
    if (code.trimmed().isEmpty())
      tellProblem(CodeCheck, i, 0);
    else if (name.trimmed().isEmpty())
      tellProblem(NameCheck, i, 1);
    else if (code.length() > maxCodeLength)
      tellProblem(CodeLength, i, 0);
    else if (name.length() > maxNameLength)
      tellProblem(NameLength, i, 1);
    else
      continue;
    return false;
  }
  return true;
}

void TLCCountryCodesForm::SaveBtnClick()
{
  if (!SaveRows())
    return;
  if (GeneralDataModule)
    TStringTranslator::ShowModuleMessage(
        GeneralDataModule, QStringLiteral("LanguageLCCountrySortScriptWarning"), mtWarning, mbOK, 0);
  SetModalResult(mrOk);
}
