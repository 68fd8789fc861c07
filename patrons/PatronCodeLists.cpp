#include "patrons/PatronCodeLists.h"

#include "core/DialogTexts.h"
#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"
#include "foundation/GeneralModule.h"
#include "foundation/Translator.h"
#include "platform/ui/Components.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/VirtualTree.h"

#include <QTimer>

namespace {

const QString descriptionField = QStringLiteral("DESCRIPTION");

bool isLetter(QChar c)
{
  return c >= QLatin1Char('A') && c <= QLatin1Char('Z');
}

bool isDigit(QChar c)
{
  return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

bool TPatronNominatorValidator::IsValid(const QString &code)
{
  if (code.size() < 3 || code.size() > 7)
    return false;
  qsizetype i = 0;
  const auto run = [&](auto matches, int most) {
    int count = 0;
    for (; i < code.size() && count < most && matches(code[i]); ++i)
      ++count;
    return count;
  };
  if (run(isLetter, 3) == 0)
    return false;
  run(isDigit, 2);
  run(isLetter, 2);
  return i == code.size();
}

TPatronCodeListForm::TPatronCodeListForm(QWidget *owner, const TTable &table, const char *invalidCode,
                                         const char *invalidDescription,
                                         TMessageString *TGeneralDataModule::*inUse)
    : TCodeListDialog(owner),
      InvalidCode(new TMessageString(QStringLiteral("InvalidCode"), QString::fromLatin1(invalidCode), this)),
      DuplicateCode(new TMessageString(QStringLiteral("DuplicateCode"),
                                       QStringLiteral("Sorry, that code already exists in the database."),
                                       this)),
      InvalidDescription(new TMessageString(QStringLiteral("InvalidDescription"),
                                            QString::fromLatin1(invalidDescription), this)),
      FTable(table)
{
  const QString dbNotUpdated = GeneralMessage(&TGeneralDataModule::DbNotUpdatedMessage);
  Texts.SaveErrors = {.Other = dbNotUpdated};
  Texts.DeleteErrors = {.InUse = GeneralMessage(inUse), .Other = dbNotUpdated};
  SetDefinition({
      .Select = FTable.Select,
      .NewRow = FTable.NewRow,
      .Save = FTable.Save,
      .Delete = FTable.Delete,
      .SaveBinds = {{"Id", FTable.IdField, otInteger},
                    {"Code", FTable.CodeField},
                    {"Description", descriptionField}},
      .DeleteBinds = {{"Id", FTable.IdField, otInteger}},
      .Columns = {{.Caption = "Code", .Field = FTable.CodeField, .Width = FTable.CodeWidth},
                  {.Caption = "Description", .Field = descriptionField, .Width = FTable.DescriptionWidth}},
      .CloseAfterSave = true,
  });
  // A code's form is checked by the list's own validator, with its own message.
  Pane->OwnLengthChecks = {FTable.CodeField};
  // A failed remove is told after a beep; the removes before it stay pending.
  Pane->DeleteFailureBeeps = true;
  Pane->EditOnClick = true;
  DeleteButton->setText(QStringLiteral("Remove"));
  SaveButton->SetDefault(true);
  SaveButton->setToolTip(QStringLiteral("Updates The Database"));
}

void TPatronCodeListForm::SyncWithDb()
{
  Pane->Load();
}

void TPatronCodeListForm::PrepareNewRow(TRow &row)
{
  row.Fields = {{FTable.IdField, row.Fields.value(FTable.NewIdField)},
                {FTable.CodeField, FTable.NewCode},
                {descriptionField, FTable.NewDescription}};
}

bool TPatronCodeListForm::isCodeFree(const QString &code)
{
  auto query = SessionQuery(GetSession());
  SetStatement(*query, FTable.CodeCount, {{"Code", code}});
  query->Execute();
  return query->FieldAsInteger(QStringLiteral("Count")) == 0;
}

void TPatronCodeListForm::refuse(TMessageString *message, const TRow &row, int column)
{
  TStringTranslator::ShowDialogMessage(this, message, mtError, mbOK, 0);
  // The edit that brought the text is still ending; the cell is edited again once it has ended.
  const int index = int(&row - &Row(0));
  QTimer::singleShot(0, this, [this, index, column] {
    if (index < RowCount())
      EditCell(index, column);
  });
}

void TPatronCodeListForm::StoreCell(TRow &row, int column, const QString &text)
{
  const QString trimmed = text.trimmed();
  if (column == 0) {
    const QString code = trimmed.toUpper();
    if (!CodeIsValid(code))
      refuse(InvalidCode, row, column);
    else if (!isCodeFree(code))
      refuse(DuplicateCode, row, column);
    else
      row.Fields.insert(FTable.CodeField, code);
  } else if (trimmed.isEmpty()) {
    refuse(InvalidDescription, row, column);
  } else {
    row.Fields.insert(descriptionField, trimmed);
  }
}

bool TPatronCodeListForm::Validate()
{
  if (!RefusesDuplicates)
    return true;
  for (int i = 0; i < RowCount(); ++i)
    for (int j = i + 1; j < RowCount(); ++j)
      if (Row(i).Fields.value(FTable.CodeField).toString() ==
          Row(j).Fields.value(FTable.CodeField).toString()) {
        MessageDlg(GeneralMessage(&TGeneralDataModule::DuplicateEntriesMessage), mtError, mbOK, 0);
        return false;
      }
  return true;
}

TRPNominatorForm::TRPNominatorForm(QWidget *owner)
    : TPatronCodeListForm(
          owner,
          {.Select = QStringLiteral("select * from READING_PROGRAM_NOMINATOR"),
           .NewRow =
               QStringLiteral("select DBADMIN.NOMINATOR_ID_SEQ.NEXTVAL as  NOMINATOR_ID_SEQ from dual "),
           .Save = QStringLiteral(
               "begin update READING_PROGRAM_NOMINATOR  set NOMINATOR_CODE = :Code, DESCRIPTION = "
               ":Description  where NOMINATOR_ID = :Id;  if SQL%NOTFOUND then insert into "
               "READING_PROGRAM_NOMINATOR  (NOMINATOR_ID, NOMINATOR_CODE, DESCRIPTION) values  (:Id, :Code, "
               ":Description);  end if; end; "),
           .Delete = QStringLiteral("delete from READING_PROGRAM_NOMINATOR where NOMINATOR_ID = :Id "),
           .CodeCount = QStringLiteral(
               "Select count(1) Count from READING_PROGRAM_NOMINATOR where NOMINATOR_CODE = :Code"),
           .IdField = QStringLiteral("NOMINATOR_ID"),
           .CodeField = QStringLiteral("NOMINATOR_CODE"),
           .NewIdField = QStringLiteral("NOMINATOR_ID_SEQ"),
           .NewCode = QStringLiteral("A0A"),
           .NewDescription = QStringLiteral("New Nominator"),
           .CodeWidth = 100,
           .DescriptionWidth = 380},
          "Sorry, the nominator code is invalid.  Please enter the code in XXXNNYY format.",
          "The description cannot be blank", &TGeneralDataModule::PatronNominatorChildRecord)
{
  SetName(QStringLiteral("RPNominatorForm"));
  SetCaption(QStringLiteral("Reading Program Nominators"));
  Grid->setObjectName(QStringLiteral("NominatorTree"));
  CodeIsValid = &TPatronNominatorValidator::IsValid;
}

TPatronDistrictForm::TPatronDistrictForm(QWidget *owner)
    : TPatronCodeListForm(
          owner,
          {.Select = QStringLiteral("select * from PATRON_DISTRICT"),
           .NewRow = QStringLiteral("select DBADMIN.DISTRICT_ID_SEQ.NEXTVAL as  DISTRICT_ID_SEQ from dual "),
           .Save = QStringLiteral(
               "begin update PATRON_DISTRICT set CODE =  :Code, DESCRIPTION = :Description  where "
               "DISTRICT_ID "
               "= :Id;  if SQL%NOTFOUND then insert into PATRON_DISTRICT  (DISTRICT_ID, CODE, DESCRIPTION) "
               "values  (:Id, :Code, :Description);  end if; end; "),
           .Delete = QStringLiteral("delete from PATRON_DISTRICT where DISTRICT_ID = :Id "),
           .CodeCount = QStringLiteral("Select count(1) Count from PATRON_DISTRICT where CODE = :Code"),
           .IdField = QStringLiteral("DISTRICT_ID"),
           .CodeField = QStringLiteral("CODE"),
           .NewIdField = QStringLiteral("DISTRICT_ID_SEQ"),
           .NewCode = QStringLiteral("AA"),
           .NewDescription = QStringLiteral("New District"),
           .CodeWidth = 100,
           .DescriptionWidth = 315},
          "The code must be 2 characters.", "The description cannot be blank, please correct.",
          &TGeneralDataModule::PatronDistrictChildRecord)
{
  SetName(QStringLiteral("PatronDistrictForm"));
  SetCaption(QStringLiteral("Patron Districts"));
  Grid->setObjectName(QStringLiteral("DistrictTree"));
  CodeIsValid = [](const QString &code) { return code.size() == 2; };
  RefusesDuplicates = true;
}
