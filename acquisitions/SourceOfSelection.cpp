/*
 * Edits an institution's list of sources of selection. The form's definition supplies the SQL, and
 * a source of its own replaces the plain one, so that deleting a source first counts the order
 * details that name it. Names are trimmed when stored, measured when a cell changes and measured
 * again by Validate, which goes on to NoNameInUse only when every length is right. Rows with a
 * blank name pass these checks and are skipped when the list is written.
 */
#include "acquisitions/SourceOfSelection.h"

#include "acquisitions/RetiringNames.h"
#include "core/DialogTexts.h"
#include "foundation/Translator.h"
#include "platform/rtl/Beep.h"
#include "platform/ui/Components.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/VirtualTree.h"

namespace {

// Counted in whole characters, as tooLong does, and not in QString's units.
constexpr int maxLength = 100;

const QString fieldId = QStringLiteral("SOURCE_ID");
const QString fieldName = QStringLiteral("SOURCE_OF_SELECTION");
const QString fieldDeleted = QStringLiteral("IS_DELETED");
// Stands after fieldId because it reads it, and constants at file level are initialised from top
// to bottom.
const TFieldBind idBind{QStringLiteral("Id"), fieldId, otInteger};
const TFieldBind institutionBind{QStringLiteral("InstitutionId"), CurrentInstitutionField, otInteger};

// A source without a name is not written, so a stored one whose name was cleared keeps its stored
// name.
class TSourcesOfSelection : public TRetiringNameSource {
public:
  using TRetiringNameSource::TRetiringNameSource;

protected:
  void SaveRow(const TListRow &row) override
  {
    if (!row.Fields.value(fieldName).toString().trimmed().isEmpty())
      TRetiringNameSource::SaveRow(row);
  }
};

} // namespace

TSourceOfSelectionForm::TSourceOfSelectionForm(QWidget *owner)
    : TCodeListDialog(owner),
      NameLength(new TMessageString(QStringLiteral("NameLength"),
                                    QStringLiteral("Source of selection name exceeds maximum length."), this))
{
  SetName(QStringLiteral("SourceOfSelectionForm"));
  SetCaption(QStringLiteral("Source Of Selection"));
  SetHelpContext(907);
  setMinimumSize(454, 226);
  Grid->setObjectName(QStringLiteral("SourceOfSelectionTree"));
  Grid->SetMultiSelect(false);
  const std::pair<QWidget *, int> contexts[] = {
      {Grid, 907}, {AddButton, 908}, {DeleteButton, 1603}, {SaveButton, 2}, {CancelButton, 3}};
  for (const auto &[control, context] : contexts)
    ui::SetHelpContext(control, context);
  Texts.SaveErrors = {.Other = DbNotUpdatedText()};
  SetDefinition({
      .Select = QStringLiteral("select * from SOURCE_OF_SELECTION where Is_Deleted = 0 and INSTITUTION_ID = "
                               ":InstitutionId order by SOURCE_OF_SELECTION"),
      .NewRow = QStringLiteral("select DBADMIN.SOURCE_ID_SEQ.NEXTVAL as  SOURCE_ID_SEQ from dual "),
      .Save = QStringLiteral(
          "begin update SOURCE_OF_SELECTION set  SOURCE_OF_SELECTION = :Name, IS_DELETED = :IsDeleted,  "
          "INSTITUTION_ID = :InstitutionId where SOURCE_ID = :Id;  if SQL%NOTFOUND then insert into "
          "SOURCE_OF_SELECTION  (SOURCE_ID, SOURCE_OF_SELECTION, IS_DELETED, INSTITUTION_ID)  values (:Id, "
          ":Name, :IsDeleted, :InstitutionId);  end if; end; "),
      .Delete = QStringLiteral(
          "Delete from SOURCE_OF_SELECTION where SOURCE_ID = :Id and  INSTITUTION_ID = :InstitutionId"),
      .SaveBinds = {{QStringLiteral("Name"), fieldName},
                    {QStringLiteral("IsDeleted"), fieldDeleted, otInteger},
                    institutionBind,
                    idBind},
      .DeleteBinds = {idBind, institutionBind},
      .Columns = {{.Caption = QStringLiteral("Name"), .Field = fieldName, .Width = 340}},
      .CloseAfterSave = true,
      .SelectBinds = {institutionBind},
      .DeletedFlag = fieldDeleted,
  });
  Pane->OwnLengthChecks = {fieldName};
  // Comes after SetDefinition because it is built from Statements(). The query counts the podetail
  // rows with this SOURCE_ID: any result above 0 makes the source retire the name instead of
  // deleting it.
  Pane->SetSource(std::make_shared<TSourcesOfSelection>(
      *this, Statements(), QStringLiteral("Select count(1) Count from  podetail where SOURCE_ID =:SOSId"),
      std::vector<TFieldBind>{{QStringLiteral("SOSId"), fieldId, otInteger}}));
  // The sources carry no audit columns.
  StatusBar->hide();
  resize(470, 260);
}

// NoNameInUse compares names exactly, so outer blanks are dropped first; otherwise "Gift" and
// "Gift " would pass as two names.
void TSourceOfSelectionForm::StoreCell(TRow &row, int column, const QString &text)
{
  TCodeListDialog::StoreCell(row, column, text.trimmed());
}

// toUcs4 counts a character outside the basic plane once, where QString::size() counts it twice. A
// name of 100 such characters has a size() of 200 but is accepted; 101 characters of either sort
// are too many.
bool TSourceOfSelectionForm::tooLong(int row) const
{
  return Row(row).Fields.value(fieldName).toString().toUcs4().size() > maxLength;
}

// Warns at once and returns to the cell. Nothing is undone here, so Validate has to make the same
// test again.
void TSourceOfSelectionForm::CellChanged(int row, int)
{
  // The name stays as entered; the save refuses it.
  if (!tooLong(row))
    return;
  MessageDlg(TStringTranslator::TranslateFormMessage(this, NameLength), mtWarning, mbOK, 0);
  Pane->FocusCell(row, 0);
}

void TSourceOfSelectionForm::PrepareNewRow(TRow &row)
{
  // The new map is built before it is assigned, so the id can still be read from the old one.
  // Every other field of the row is dropped, the sequence's column included.
  row.Fields = {{fieldId, row.Fields.value(QStringLiteral("SOURCE_ID_SEQ"))},
                {fieldName, QString()},
                {fieldDeleted, 0}};
}

bool TSourceOfSelectionForm::Validate()
{
  // Lengths come first because they need no database, and a name that is too long is never sent to
  // the query below.
  for (int r = 0; r < RowCount(); ++r)
    if (tooLong(r)) {
      Beep();
      MessageDlg(TStringTranslator::TranslateFormMessage(this, NameLength), mtWarning, mbOK, 0);
      Pane->FocusCell(r, 0);
      return false;
    }
  // The select does not filter on IS_DELETED, so a new name is also refused when only a retired
  // source has it, although that source is not listed. Stored rows that were renamed are compared
  // within the list alone.
  return NoNameInUse(*this, fieldName,
                     QStringLiteral("select SOURCE_ID, SOURCE_OF_SELECTION from SOURCE_OF_SELECTION where  "
                                    "SOURCE_OF_SELECTION = :Name and INSTITUTION_ID = :InstitutionId"),
                     {{QStringLiteral("Name"), fieldName}, institutionBind},
                     GeneralModuleText("DuplicateSOSEntriesMessage", "Duplicate source of selection name: "),
                     Texts.SaveErrors);
}
