#include "acquisitions/EdifactNoteCodes.h"

#include "foundation/Translator.h"
#include "platform/ui/Components.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/VirtualTree.h"

namespace {

const QString fieldId = QStringLiteral("EDI_NOTE_CODE_ID");
const QString fieldCode = QStringLiteral("EDI_CODE");
const QString fieldQualifier = QStringLiteral("CODE_QUALIFIER");
const QString fieldDescription = QStringLiteral("DESCRIPTION");

constexpr int descriptionColumn = 2;
constexpr int shortLength = 3;
constexpr int descriptionLength = 100;

} // namespace

TEdifactNoteCodes::TEdifactNoteCodes(QWidget *owner)
    : TCodeListDialog(owner),
      InvalidCode(new TMessageString(
          QStringLiteral("InvalidCode"),
          QStringLiteral("Sorry, the note code is invalid. The maximum length is 3 characters."), this)),
      InvalidQualifier(new TMessageString(
          QStringLiteral("InvalidQualifier"),
          QStringLiteral("Sorry, the note qualifier is invalid. The maximum length is 3 characters."), this)),
      InvalidDescription(new TMessageString(
          QStringLiteral("InvalidDescription"),
          QStringLiteral("Sorry, the note description is invalid. The maximum length is 100 characters."),
          this))
{
  SetName(QStringLiteral("EdifactNoteCodes"));
  SetCaption(QStringLiteral("Edifact Note Codes"));
  Grid->setObjectName(QStringLiteral("NoteCodeTree"));
  Grid->SetMultiSelect(false);
  SetDefinition({
      // the statements exactly as the system issues them
      .Select = QStringLiteral("select * from EDI_NOTE_CODE"),
      .NewRow = QStringLiteral("select DBADMIN.EDI_NOTE_CODE_ID_SEQ.NEXTVAL as  NOTE_CODE_ID_SEQ from dual "),
      .Save = QStringLiteral("insert into EDI_NOTE_CODE (EDI_NOTE_CODE_ID,  EDI_CODE, CODE_QUALIFIER, "
                             "DESCRIPTION)  values (:NoteCodeId, :NoteCode, :Qualifier, :Description)"),
      .Delete = {}, // a delete only leaves the list: the save replaces the table
      .SaveFirst = QStringLiteral("delete from EDI_NOTE_CODE"),
      .SaveBinds = {{QStringLiteral("NoteCodeId"), fieldId, otInteger},
                    {QStringLiteral("NoteCode"), fieldCode},
                    {QStringLiteral("Qualifier"), fieldQualifier},
                    {QStringLiteral("Description"), fieldDescription}},
      .DeleteBinds = {},
      .Columns = {{.Caption = QStringLiteral("Code"), .Field = fieldCode, .Width = 75},
                  {.Caption = QStringLiteral("Qualifier"), .Field = fieldQualifier, .Width = 75},
                  {.Caption = QStringLiteral("Description"), .Field = fieldDescription, .Width = 359}},
      .CloseAfterSave = true,
  });
  Pane->OwnLengthChecks = {fieldCode, fieldQualifier, fieldDescription};
  Pane->AcceptsText = [this](int, int column, const QString &text) { return acceptsText(column, text); };
  resize(620, 300);
}

void TEdifactNoteCodes::SyncWithDb()
{
  // The rows carry no audit columns: the status bar stays empty.
  Pane->Load();
}

void TEdifactNoteCodes::PrepareNewRow(TRow &row)
{
  row.Fields = {{fieldId, row.Fields.value(QStringLiteral("NOTE_CODE_ID_SEQ"))},
                {fieldCode, QString()},
                {fieldQualifier, QString()},
                {fieldDescription, QString()}};
}

bool TEdifactNoteCodes::acceptsText(int column, const QString &text)
{
  // Every character counts, blanks included.
  const qsizetype length = text.toUcs4().size();
  if (length > 0 && length <= (column == descriptionColumn ? descriptionLength : shortLength))
    return true;
  const TMessageString *refusal = column == 0   ? InvalidCode
                                  : column == 1 ? InvalidQualifier
                                                : InvalidDescription;
  MessageDlg(TStringTranslator::TranslateFormMessage(this, refusal), mtError, mbOK, 0);
  return false;
}
