/*
 * Builds two list dialogs on TCodeListDialog, one for purchase request statuses and one for reader
 * suggestion statuses. Each constructor hands the base class the SQL, the binds and the columns,
 * while the overrides supply the defaults of a new row, the deletion rule and the check before a
 * save. Typed text goes through AcceptsText, and Validate then looks over the whole list for blank
 * names, which a new row has until it is filled in. Rows keep their values by column name, so the
 * field constants must match the columns that the statements return.
 */
#include "acquisitions/RequestStatuses.h"

#include "core/DialogTexts.h"
#include "platform/ui/Application.h"
#include "platform/ui/Components.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/VirtualTree.h"

namespace {

const QString fieldStatus = QStringLiteral("STATUS");
const QString fieldDeleted = QStringLiteral("IS_DELETED");
// Shared by the select and the save of both lists, so statuses are read and written for the same
// institution. PrepareNewRow therefore puts no institution in the row.
const TFieldBind institutionBind{QStringLiteral("InstitutionId"), CurrentInstitutionField, otInteger};
// Columns count from 0 in the order of .Columns. In the purchase request list 0 is the e-mail
// check box and 1 the name.
constexpr int statusColumn = 1;
constexpr int statusLength = 80;

// The first listed status whose name is blank stops the save.
bool namesFilledIn(const TCodeListDialog &dialog)
{
  // Blanks alone count as no name. A row that was added and never named stops the save here too,
  // since prepareStatus starts it with an empty name.
  for (int r = 0; r < dialog.RowCount(); ++r)
    if (dialog.Row(r).Fields.value(fieldStatus).toString().trimmed().isEmpty()) {
      MessageDlg(GeneralModuleText("StatusNameBlank", "Status name cannot be blank"), mtWarning, mbOK, 0);
      return false;
    }
  return true;
}

// A text checked without its surrounding blanks; a refusal is told, the cell keeps its value and
// the editor stays open with the text.
bool textFits(const QString &text, int maximum, bool required, const QString &refusal)
{
  const QString trimmed = text.trimmed();
  // A blank text fails only when it is required. With a maximum of 80, a name of 80 characters
  // between two blanks is 82 long as typed but passes, because 80 are measured; an optional text
  // of three blanks measures 0 and passes.
  if ((!required || !trimmed.isEmpty()) && trimmed.size() <= maximum)
    return true;
  MessageDlg(refusal, mtError, mbOK, 0);
  return false;
}

// The list's new row: its id from the sequence's column, no name, not deleted.
void prepareStatus(TListRow &row, const QString &sequenceField, const QString &idField)
{
  // The sequence query returns the new id under the sequence's name, while the save binds read it
  // under the id column's name. take() moves the value, so the row does not keep it under both.
  row.Fields.insert(idField, row.Fields.take(sequenceField));
  row.Fields.insert(fieldStatus, QString());
  row.Fields.insert(fieldDeleted, 0);
}

// --- Purchase request statuses -------------------------------------------------------------------

const QString fieldPRStatusId = QStringLiteral("PURCHASE_REQUEST_STATUS_ID");
const QString fieldCode = QStringLiteral("PURCHASE_REQUEST_STATUS_CODE");
const QString fieldDescription = QStringLiteral("DESCRIPTION");
const QString fieldTemplate = QStringLiteral("EMAIL_TEMPLATE");
const QString fieldEmailAllowed = QStringLiteral("EMAIL_ALLOWED");
constexpr int descriptionLength = 250;

// --- Reader suggestion statuses ------------------------------------------------------------------

const QString fieldRSStatusId = QStringLiteral("READER_SUGG_STATUS_ID");
const QString fieldDefault = QStringLiteral("IS_DEFAULT");

} // namespace

TPurchaseRequestStatusForm::TPurchaseRequestStatusForm(QWidget *owner) : TCodeListDialog(owner)
{
  SetName(QStringLiteral("PurchaseRequestStatusForm"));
  SetCaption(QStringLiteral("Purchase Request Statuses"));
  SetHelpContext(931);
  Grid->setObjectName(QStringLiteral("PRStatusesTree"));
  ui::SetHelpContext(Grid, 932);
  Grid->SetMultiSelect(false);
  // These statuses carry no audit columns.
  StatusBar->hide();
  Texts.SaveErrors = {.Other = DialogText::SaveFailed};
  // One statement serves new and changed rows: the update runs first, and only if it finds no row
  // with that id does SQL%NOTFOUND lead to the insert. The id taken from the sequence must thus be
  // in the row before the save. There is no Delete statement, because a deletion is the flag named
  // by DeletedFlag, written by the same update; the select then leaves the row out.
  SetDefinition({
      .Select = QStringLiteral(
          "select * from PURCHASE_REQUEST_STATUS where Is_Deleted = 0 and INSTITUTION_ID = :InstitutionId"),
      .NewRow = QStringLiteral("select DBADMIN.PURCHASE_REQUEST_STATUS_ID_SEQ.NEXTVAL as  "
                               "PURCHASE_REQUEST_STATUS_ID_SEQ from dual "),
      .Save = QStringLiteral(
          "begin update PURCHASE_REQUEST_STATUS set  STATUS = :Status, IS_DELETED = :StatusIsDeleted,  "
          "DESCRIPTION = :Description, EMAIL_ALLOWED = :AllowEmail,  INSTITUTION_ID = :InstitutionId, "
          "EMAIL_TEMPLATE = :EmailTemplate  where PURCHASE_REQUEST_STATUS_ID = :StatusId;  if SQL%NOTFOUND "
          "then "
          "insert into PURCHASE_REQUEST_STATUS  (PURCHASE_REQUEST_STATUS_ID, STATUS, IS_DELETED, "
          "INSTITUTION_ID,  "
          "DESCRIPTION, EMAIL_ALLOWED, EMAIL_TEMPLATE)  values (:StatusId, :Status, :StatusIsDeleted, "
          ":InstitutionId,  :Description, :AllowEmail, :EmailTemplate); end if; end; "),
      .SaveBinds = {{QStringLiteral("Status"), fieldStatus},
                    {QStringLiteral("StatusIsDeleted"), fieldDeleted, otInteger},
                    {QStringLiteral("Description"), fieldDescription},
                    {QStringLiteral("AllowEmail"), fieldEmailAllowed, otInteger},
                    institutionBind,
                    {QStringLiteral("EmailTemplate"), fieldTemplate},
                    {QStringLiteral("StatusId"), fieldPRStatusId, otInteger}},
      .Columns = {{.Caption = QStringLiteral("Allow Email"),
                   .Field = fieldEmailAllowed,
                   .Width = 80,
                   .Kind = TListColumnKind::Check},
                  {.Caption = QStringLiteral("Status Name"), .Field = fieldStatus, .Width = 160},
                  {.Caption = QStringLiteral("Description"), .Field = fieldDescription, .Width = 220},
                  {.Caption = QStringLiteral("E-mail Template"), .Field = fieldTemplate, .Width = 160}},
      .CloseAfterSave = true,
      .SelectBinds = {institutionBind},
      .DeletedFlag = fieldDeleted,
  });
  // The length of these three fields is checked by AcceptsText below, which has a message for
  // each. A further text column needs its own entry here and its own case there.
  Pane->OwnLengthChecks = {fieldStatus, fieldDescription, fieldTemplate};
  // The system's own statuses (a code other than 0) are red and stay.
  Pane->MarkRed([](const TRow &row,
                   int column) { return column == statusColumn && row.Fields.value(fieldCode).toInt() != 0; },
                QStringLiteral("Statuses in red are defined by the system and cannot be deleted."));
  // Column 1 is the name, required and at most 80 characters long. Column 2 is the description,
  // and the last case serves column 3, the template; both may be blank and share the limit of 250.
  // A column inserted in .Columns shifts these numbers and those of MarkRed.
  Pane->AcceptsText = [](int, int column, const QString &text) {
    return column == statusColumn
               ? textFits(text, statusLength, true,
                          QStringLiteral("The status name is invalid. The maximum length is 80 characters."))
           : column == 2
               ? textFits(text, descriptionLength, false,
                          QStringLiteral(
                              "The status description is invalid. The maximum length is 250 characters."))
               : textFits(
                     text, descriptionLength, false,
                     QStringLiteral("The E-mail template is invalid. The maximum length is 250 characters."));
  };
  // A row that is either focused or selected is enough to go on; the message comes only when there
  // is neither. Whether the row may go is then decided by CanDelete.
  DeleteButton->SetOnClick([this] {
    if (!Grid->FocusedNode() && !Grid->GetFirstSelected())
      MessageDlg(QStringLiteral("Please select a status to delete."), mtError, mbOK, 0);
    else
      DeleteSelectedRows();
  });
  resize(700, 340);
}

bool TPurchaseRequestStatusForm::Validate()
{
  return namesFilledIn(*this);
}

// Uses the same test as MarkRed, so the rows shown in red are the ones refused; the two must
// change together. A code that is null reads as 0, and such a row can be deleted. No message is
// given here, as the note on the red rows explains the refusal.
bool TPurchaseRequestStatusForm::CanDelete(int row)
{
  return Row(row).Fields.value(fieldCode).toInt() == 0;
}

// Stores what textFits measured: it counts the text without its outer blanks, so the stored text
// keeps to the limit only if those blanks are dropped here.
void TPurchaseRequestStatusForm::StoreCell(TRow &row, int column, const QString &text)
{
  TCodeListDialog::StoreCell(row, column, text.trimmed());
}

void TPurchaseRequestStatusForm::PrepareNewRow(TRow &row)
{
  prepareStatus(row, QStringLiteral("PURCHASE_REQUEST_STATUS_ID_SEQ"), fieldPRStatusId);
  // The code is neither a column of the list nor part of the save statement. It is set to 0 so
  // that the new row is not red and can be deleted again before the save.
  row.Fields.insert(fieldCode, 0);
  row.Fields.insert(fieldDescription, QString());
  row.Fields.insert(fieldTemplate, QString());
  // E-mail is off until the user ticks the box. The save binds this field as an integer, so it
  // starts as 0 and not as an empty value.
  row.Fields.insert(fieldEmailAllowed, 0);
}

QVariant TPurchaseRequestStatusForm::BindValue(const TRow &row, const TFieldBind &bind) const
{
  // An empty description or template is stored as NULL.
  if ((bind.Field == fieldDescription || bind.Field == fieldTemplate) &&
      row.Fields.value(bind.Field).toString().isEmpty())
    return QVariant();
  // The other binds, the name among them, keep the base class's handling. The name needs no NULL
  // case, since Validate stops a save with a blank one.
  return TCodeListDialog::BindValue(row, bind);
}

TReaderSuggestionStatusForm::TReaderSuggestionStatusForm(QWidget *owner) : TCodeListDialog(owner)
{
  SetName(QStringLiteral("ReaderSuggestionStatusForm"));
  SetCaption(QStringLiteral("Reader Suggestion Status"));
  SetHelpContext(929);
  Grid->setObjectName(QStringLiteral("ReaderSuggestionStatusTree"));
  ui::SetHelpContext(Grid, 930);
  Grid->SetMultiSelect(false);
  StatusBar->hide();
  Texts.SaveErrors = {.Other = DbNotUpdatedText()};
  // Works like the purchase request definition: update, insert when no row was found, and deletion
  // through IS_DELETED. IS_DEFAULT takes the place of the description and e-mail fields, and its
  // column is a radio mark.
  SetDefinition({
      .Select = QStringLiteral(
          "select * from READER_SUGGESTION_STATUS where Is_Deleted = 0 and INSTITUTION_ID = :InstitutionId"),
      .NewRow = QStringLiteral(
          "select DBADMIN.READER_SUGG_STATUS_ID_SEQ.NEXTVAL as  READER_SUGG_STATUS_ID_SEQ from dual "),
      .Save = QStringLiteral("begin update READER_SUGGESTION_STATUS set  STATUS = :Status, IS_DELETED = "
                             ":IsDeleted, IS_DEFAULT = "
                             ":IsDefault,  INSTITUTION_ID = :InstitutionId where  READER_SUGG_STATUS_ID = "
                             ":StatusId;  if SQL%NOTFOUND "
                             "then insert into READER_SUGGESTION_STATUS  (READER_SUGG_STATUS_ID, STATUS, "
                             "IS_DELETED, IS_DEFAULT,  "
                             "INSTITUTION_ID) values (:StatusId, :Status, :IsDeleted, :IsDefault,  "
                             ":InstitutionId); end if; end; "),
      .SaveBinds = {{QStringLiteral("Status"), fieldStatus},
                    {QStringLiteral("IsDeleted"), fieldDeleted, otInteger},
                    {QStringLiteral("IsDefault"), fieldDefault, otInteger},
                    institutionBind,
                    {QStringLiteral("StatusId"), fieldRSStatusId, otInteger}},
      .Columns = {{.Caption = QStringLiteral("Default"),
                   .Field = fieldDefault,
                   .Width = 60,
                   .Kind = TListColumnKind::RadioDefault},
                  {.Caption = QStringLiteral("Status Description"), .Field = fieldStatus, .Width = 300}},
      .CloseAfterSave = true,
      .SelectBinds = {institutionBind},
      .DeletedFlag = fieldDeleted,
  });
  Pane->OwnLengthChecks = {fieldStatus};
  // Checked without the surrounding blanks, stored with them.
  Pane->AcceptsText = [](int, int, const QString &text) {
    // Applies to whichever column is edited, without looking at its number, because the name is
    // the sole text column of this list.
    return textFits(
        text, statusLength, true,
        QStringLiteral("The status description is invalid. The maximum length is 80 characters."));
  };
  resize(440, 340);
}

bool TReaderSuggestionStatusForm::Validate()
{
  return namesFilledIn(*this);
}

// Keeps the default status from being deleted. Only the value 1 counts as the default, so a null
// flag does not block the deletion, and the row can go once its IS_DEFAULT no longer reads 1.
bool TReaderSuggestionStatusForm::CanDelete(int row)
{
  if (Row(row).Fields.value(fieldDefault).toInt() != 1)
    return true;
  MessageDlg(QStringLiteral("Cannot delete the default status. Please select another status as default."),
             mtError, mbOK, 0);
  return false;
}

void TReaderSuggestionStatusForm::PrepareNewRow(TRow &row)
{
  prepareStatus(row, QStringLiteral("READER_SUGG_STATUS_ID_SEQ"), fieldRSStatusId);
  // A new status never starts as the default, so adding one leaves the present default as it is.
  row.Fields.insert(fieldDefault, 0);
}
