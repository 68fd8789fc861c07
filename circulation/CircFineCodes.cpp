/*
 * Sets up a code list dialog for the FINE_CODE table by handing its SQL, binds and columns to
 * TCodeListDialog, which does the loading and saving. The overrides supply the rules for this
 * table: when a row may be added or deleted, what makes the rows valid, and what a new row starts
 * with. Rows are reached through Row() by field name, so the names in the selects, the binds and
 * the checks have to agree.
 */
#include "circulation/CircFineCodes.h"

#include "core/DialogTexts.h"
#include "foundation/Translator.h"
#include "platform/rtl/Beep.h"
#include "platform/ui/Application.h"
#include "platform/ui/Components.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/VirtualTree.h"

#include <QVBoxLayout>

namespace {

constexpr int helpContext = 410;
// The position of the description in .Columns below, used to put the user into the cell at fault;
// it moves when a column is added before it.
constexpr int descriptionColumn = 1;

// The names under which the select returns its columns; the binds and the row checks share them.
const QString fieldId = QStringLiteral("FINE_CODE_ID");
const QString fieldDescription = QStringLiteral("DESCRIPTION");
const QString fieldSystemDefined = QStringLiteral("SYSTEM_DEFINED");

QString invalidEntryText()
{
  return GeneralModuleText("InvalidEntryMessage",
                           "There is at least one invalid entry -  blank fields are not allowed.");
}

} // namespace

TCircFineCodesDlg::TCircFineCodesDlg(QWidget *owner)
    : TCodeListDialog(owner), HelpBtn(new TButton(QStringLiteral("Help"), this)),
      SystemFineMessage(
          new TMessageString(QStringLiteral("SystemFineMessage"),
                             QStringLiteral("Sorry, you cannot delete a system defined fine code."), this))
{
  SetName(QStringLiteral("CircFineCodesDlg"));
  SetCaption(QStringLiteral("Fine Code Definitions"));
  SetHelpContext(helpContext);
  Grid->setObjectName(QStringLiteral("FineCodeGrid"));
  Grid->SetMultiSelect(false);
  AddButton->setObjectName(QStringLiteral("AddBtn"));
  DeleteButton->setObjectName(QStringLiteral("RemoveBtn"));
  DeleteButton->setText(QStringLiteral("Remove"));
  SaveButton->setObjectName(QStringLiteral("SaveBtn"));
  SaveButton->setToolTip(QStringLiteral("Updates The Database"));
  CancelButton->setObjectName(QStringLiteral("CancelBtn"));
  HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
  ui::SetHelpContext(Grid, 131);
  ui::SetHelpContext(AddButton, 1602);
  ui::SetHelpContext(DeleteButton, 1603);
  HelpBtn->SetOnClick([] { ui::ShowHelpContextPopup(helpContext); });
  // Puts the button after the first item of the layout the base class made. With another kind of
  // layout it would not be placed.
  if (auto *layout = qobject_cast<QVBoxLayout *>(this->layout()))
    layout->insertWidget(1, HelpBtn, 0, Qt::AlignRight);
  Texts.SaveErrors = {.Other = DbNotUpdatedText()};
  // One statement saves both new and changed rows: it updates by id and inserts when no row was
  // hit. The id of a new row is drawn from the sequence when the row is added, so it is known
  // before the save. SYSTEM_DEFINED has no column in the grid but comes with "select *", and
  // CanDelete and the save need it.
  SetDefinition({
      .Select = QStringLiteral("select * from fine_code order by description"),
      .NewRow = QStringLiteral("select Fine_Code_ID_SEQ.NEXTVAL as  Fine_Code_ID_SEQ from dual "),
      .Save = QStringLiteral(
          "begin update fine_code set  Description = :Description, system_defined  = :SystemDefined, "
          "timestamp = sysdate, Modified_By = :UserID where  Fine_Code_ID = :FineCodeID; if SQL%NOTFOUND "
          "then "
          "insert into fine_code (Fine_Code_ID,  Description, System_Defined, timestamp, Modified_By)  "
          "values "
          "(:FineCodeID, :Description, :SystemDefined, sysdate,  :UserID); end if; end; "),
      .Delete = QStringLiteral("delete from Fine_Code where Fine_Code_ID = :FineCodeID"),
      .SaveBinds = {{QStringLiteral("Description"), fieldDescription},
                    {QStringLiteral("SystemDefined"), fieldSystemDefined, otInteger},
                    {QStringLiteral("UserID"), QString(), otInteger},
                    {QStringLiteral("FineCodeID"), fieldId, otInteger}},
      .DeleteBinds = {{QStringLiteral("FineCodeID"), fieldId, otInteger}},
      .Columns = {{.Caption = QStringLiteral("Fine Code"), .Field = fieldId, .Width = 75, .ReadOnly = true},
                  {.Caption = QStringLiteral("Description"),
                   .Field = fieldDescription,
                   .Width = 300,
                   .Required = true}},
      .CloseAfterSave = true,
      .DeleteMovesLastRow = true,
  });
  resize(460, 360);
}

void TCircFineCodesDlg::SyncWithDb()
{
  // The dialog takes the caption of the node that opened it.
  if (!Context().NodeText.isEmpty())
    SetCaption(Context().NodeText);
  TCodeListDialog::SyncWithDb();
}

// Spaces alone count as blank, and so does a row without the field.
int TCircFineCodesDlg::blankRow() const
{
  for (int r = 0; r < RowCount(); ++r)
    if (Row(r).Fields.value(fieldDescription).toString().trimmed().isEmpty())
      return r;
  return -1;
}

// Refuses a further row while one is still blank and opens that row's description for typing.
bool TCircFineCodesDlg::CanAdd()
{
  const int blank = blankRow();
  if (blank < 0)
    return true;
  Beep();
  MessageDlg(invalidEntryText(), mtError, mbOK, 0);
  EditCell(blank, descriptionColumn);
  return false;
}

// Compares each row with those above it, then looks for blanks. With "A", "B", "A" it stops at row
// 2 against row 0 and opens row 2, the later one. Two empty descriptions are therefore reported as
// duplicates. Nothing is trimmed in the comparison, so "Lost" and "Lost " differ.
bool TCircFineCodesDlg::Validate()
{
  // Descriptions that differ only in case are different codes.
  for (int r = 1; r < RowCount(); ++r)
    for (int earlier = 0; earlier < r; ++earlier)
      if (Row(r).Fields.value(fieldDescription).toString() ==
          Row(earlier).Fields.value(fieldDescription).toString()) {
        Beep();
        MessageDlg(GeneralModuleText("DuplicateEntriesMessage", "Duplicate entries are not allowed."),
                   mtError, mbOK, 0);
        EditCell(r, descriptionColumn);
        return false;
      }
  const int blank = blankRow();
  if (blank < 0)
    return true;
  Beep();
  MessageDlg(invalidEntryText(), mtError, mbOK, 0);
  EditCell(blank, descriptionColumn);
  return false;
}

// Only a value of 1 protects the row; a null reads as 0 and allows the delete.
bool TCircFineCodesDlg::CanDelete(int row)
{
  if (Row(row).Fields.value(fieldSystemDefined).toInt() != 1)
    return true;
  MessageDlg(TStringTranslator::TranslateFormMessage(this, SystemFineMessage), mtError, mbOK, 0);
  return false;
}

// The sequence select returns the id under its own alias, so it is moved to the field the binds
// use. The description is filled in, so CanAdd lets another row follow at once, but two rows left
// with this text fail Validate as duplicates. The 0 makes the row one the library can delete
// again.
void TCircFineCodesDlg::PrepareNewRow(TRow &row)
{
  row.Fields.insert(fieldId, row.Fields.take(QStringLiteral("FINE_CODE_ID_SEQ")));
  row.Fields.insert(fieldDescription, QStringLiteral("Default Record"));
  row.Fields.insert(fieldSystemDefined, 0);
}
