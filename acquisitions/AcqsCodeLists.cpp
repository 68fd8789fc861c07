/*
 * Sets up five list dialogs for acquisitions codes: condition codes, subject codes, payment
 * methods, shipping methods and purchase request categories. Each constructor hands
 * TCodeListDialog its SQL, binds, columns and error texts through SetDefinition, and the overrides
 * add what is special to the list. A new row gets its id from a sequence before it is edited, so
 * one save statement can try an update and insert when no row has that id. Validate decides
 * whether the list may be saved, and CanAdd, where it is defined, also keeps a second blank row
 * from being started. Shipping methods go through a source of their own, since their names are
 * matched against deleted rows too.
 */
#include "acquisitions/AcqsCodeLists.h"

#include "core/DialogTexts.h"
#include "core/MainDataModule.h"
#include "core/QueryHelpers.h"
#include "foundation/Translator.h"
#include "platform/ui/Components.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/VirtualTree.h"

#include <QSet>

namespace {

// Row fields are looked up by these names in capitals, which is how Oracle reports column names
// and aliases written without quotes, whatever their case in the statements below.
const QString fieldInstitution = QStringLiteral("INSTITUTION_ID");
const QString fieldModifiedBy = QStringLiteral("MODIFIED_BY");
const QString fieldTimestamp = QStringLiteral("TIMESTAMP");
const QString fieldDefault = QStringLiteral("IS_DEFAULT");

// Neither value is read from the row's own columns: the first bind names no field, and the second
// names CurrentInstitutionField instead of INSTITUTION_ID. The MODIFIED_BY of 0 in a new row is
// therefore not what gets saved.
const TFieldBind userBind{QStringLiteral("ModifiedBy"), QString(), otInteger};
const TFieldBind institutionBind{QStringLiteral("InstitutionID"), CurrentInstitutionField, otInteger};

QString duplicateText()
{
  return GeneralModuleText("DuplicateEntriesMessage", "Duplicate entries are not allowed.");
}

QString recordInUseText()
{
  return GeneralModuleText("RecordCannotBeDeletedMessage",
                           "The selected record cannot be deleted because it is in use by the system.");
}

QString said(const QWidget *form, const TMessageString *message)
{
  // Goes through the form's translation, so a message shown to the user should come from here and
  // not from the text of the message object.
  return TStringTranslator::TranslateFormMessage(form, message);
}

TMessageString *message(QObject *owner, const char *name, const QString &text)
{
  return new TMessageString(QString::fromLatin1(name), text, owner);
}

// Whether a row has the default flag; an empty list needs none.
bool hasDefault(const TCodeListDialog &dialog)
{
  // A null or absent flag converts to 0 and counts as not default. Flags 0, 1, 0 pass at the
  // second row, while 0, 0, 0 fail.
  for (int r = 0; r < dialog.RowCount(); ++r)
    if (dialog.Row(r).Fields.value(fieldDefault).toInt() == 1)
      return true;
  return dialog.RowCount() == 0;
}

// A new row of a list of the institution: its id from the sequence's column, the rest empty.
void prepareInstitutionRow(TListRow &row, const QString &sequenceField, const QString &idField,
                           const QString &textField, bool withDefault)
{
  // Moves the sequence value to the name the stored rows use, so new and stored rows can share the
  // same binds. With 57 drawn for a payment method, NEXT_PAYMENT_ID = 57 becomes PAYMENT_METHOD_ID
  // = 57 and the first name is gone. The sequence field must match the alias in the NewRow
  // statement, or the id is left null.
  row.Fields.insert(idField, row.Fields.take(sequenceField));
  row.Fields.insert(textField, QString());
  // A new row never starts as the default. The first row added to an empty list therefore has to
  // be marked by the user before hasDefault passes again.
  if (withDefault)
    row.Fields.insert(fieldDefault, 0);
  row.Fields.insert(fieldModifiedBy, 0);
  row.Fields.insert(fieldTimestamp, QVariant());
  // The save statements of these lists bind the institution from the row, so it must be set here
  // for the insert to put the row in the right list.
  row.Fields.insert(fieldInstitution, MainDM->InstitutionId);
}

// --- Condition codes -----------------------------------------------------------------------------

const QString fieldConditionId = QStringLiteral("CONDITION_CODE_ID");
const QString fieldCondition = QStringLiteral("CONDITION");
// Column 0 is the Default radio button, so the text to be checked is in column 1. The index must
// follow the order of Columns in the definition.
constexpr int conditionColumn = 1;

// --- Subject codes -------------------------------------------------------------------------------

const QString fieldSubjectId = QStringLiteral("PO_SUBJECT_CODE_ID");
const QString fieldSubject = QStringLiteral("SUBJECT");

// --- Payment methods -----------------------------------------------------------------------------

const QString fieldPaymentId = QStringLiteral("PAYMENT_METHOD_ID");
const QString fieldPaymentName = QStringLiteral("PAYMENT_METHOD_NAME");
constexpr int paymentColumn = 1;

// --- Shipping methods ----------------------------------------------------------------------------

const QString fieldMethodId = QStringLiteral("METHOD_ID");
const QString fieldMethodName = QStringLiteral("METHOD_NAME");
const QString fieldDeleted = QStringLiteral("IS_DELETED");
// Longer names are cut to this length as they are entered, in StoreCell.
constexpr int methodNameLength = 80;

// The id of the table's row of that name (exactly), deleted or not; -1 when there is none.
int storedMethodId(TOracleQuery &query, const QString &name)
{
  // Has no condition on Is_Deleted, so removed methods are found as well. Only the first row
  // fetched counts, and the comparison is case-sensitive: "Courier" does not find "COURIER".
  SetStatement(query,
               QStringLiteral("select Method_ID from Shipping_Method where  Method_Name = :MethodName"),
               {{"MethodName", name}});
  query.Execute();
  return query.Eof() ? -1 : query.FieldAsInteger(0);
}

// The shipping methods: a name the table has, also in a deleted row, updates that row instead of
// adding another; a method without a name is not written. A name that a method of the list gives
// up in the same save (two methods renamed into each other's names) stays with the method that
// takes it: the row of a listed method is never taken over.
class TShippingMethods : public TStatementListSource {
public:
  using TStatementListSource::TStatementListSource;

  void Save(const std::vector<TListRow> &rows, TSaveScope &scope, int &current) override
  {
    // The ids are collected before any row is written, because SaveRow must also recognise methods
    // that come later in the list. Clearing first drops the ids of an earlier save by the same
    // source.
    FListed.clear();
    for (const TListRow &row : rows)
      FListed.insert(row.Fields.value(fieldMethodId).toInt());
    TStatementListSource::Save(rows, scope, current);
  }

protected:
  void SaveRow(const TListRow &row) override
  {
    const QString name = row.Fields.value(fieldMethodName).toString();
    if (name.isEmpty())
      return;
    // The id is changed in a copy, so the row in the dialog keeps its own id even if the save
    // fails later.
    TListRow written = row;
    // Suppose new method 31 is called "Post" and the deleted row 12 has that name: 12 is not
    // listed, so the update goes to row 12 and clears its deleted flag, and 31 is never stored. If
    // methods 4 "Air" and 7 "Sea" swap names, writing 4 as "Sea" finds 7, which is listed, so 4
    // keeps its id. An unchanged method finds itself, which is listed too.
    if (const int id = storedMethodId(*FForm.Query, name); id >= 0 && !FListed.contains(id))
      written.Fields.insert(fieldMethodId, id);
    TStatementListSource::SaveRow(written);
  }

private:
  QSet<int> FListed; // the ids of the methods the save writes
};

// --- Purchase request categories -----------------------------------------------------------------

const QString fieldCategoryId = QStringLiteral("CATEGORY_ID");
const QString fieldCategoryName = QStringLiteral("CATEGORY_NAME");
const QString categoryInUseText =
    QStringLiteral("The selected category may not be deleted because it is in use by the system.");

} // namespace

// Condition codes belong to an institution and one of them is the default, so the list has a radio
// column before the description and its own message for a missing default.
TAcqsReasonCodesDlg::TAcqsReasonCodesDlg(QWidget *owner)
    : TCodeListDialog(owner), HelpButton(AddHelpButton(832)),
      InvalidEntryMessage(
          message(this, "InvalidEntryMessage",
                  "There is at least one invalid entry - condition code description cannot be empty.")),
      SelectDefaultMessage(
          message(this, "SelectDefaultMessage", "A default condition code must be selected."))
{
  SetName(QStringLiteral("AcqsReasonCodesDlg"));
  SetCaption(QStringLiteral("Condition Codes"));
  SetHelpContext(832);
  Grid->setObjectName(QStringLiteral("ConditionCodeTree"));
  Grid->SetMultiSelect(false);
  DeleteButton->setText(QStringLiteral("Remove"));
  // A failed save is told with the error's own text.
  Texts.SaveErrors = {};
  Texts.DeleteErrors = {.InUse = recordInUseText(), .Other = DialogText::DatabaseNotUpdatedStop};
  // The save block updates by id and inserts only when SQL%NOTFOUND shows that no row was hit, so
  // new and stored codes need no separate statements. A placeholder used in both branches is bound
  // once, by name. A column added to the block needs its entry in SaveBinds as well, and a value
  // in the rows that PrepareNewRow makes.
  SetDefinition({
      .Select = QStringLiteral(" select * from Condition_Code where institution_id = :InstitutionID "),
      .NewRow = QStringLiteral("select Condition_Code_ID_SEQ.NEXTVAL as  Next_Condition_Code_ID from dual "),
      .Save = QStringLiteral(
          "begin update Condition_Code set Condition = :Condition, timestamp = sysdate, Modified_By = "
          ":ModifiedBy, Institution_Id = :InstitutionId, Is_Default = :IsDefault where Condition_Code_ID = "
          ":ConditionCodeID; if SQL%NOTFOUND then insert into Condition_Code (Condition_Code_ID, Condition, "
          "timestamp, Modified_By, Institution_Id, Is_Default) values (:ConditionCodeID, :Condition, "
          "sysdate, "
          ":ModifiedBy, :InstitutionId, :IsDefault); end if; end; "),
      .Delete = QStringLiteral("delete from Condition_Code where Condition_Code_ID =  :ConditionCodeID"),
      .SaveBinds = {{QStringLiteral("Condition"), fieldCondition},
                    userBind,
                    {QStringLiteral("InstitutionId"), fieldInstitution, otInteger},
                    {QStringLiteral("IsDefault"), fieldDefault, otInteger},
                    {QStringLiteral("ConditionCodeID"), fieldConditionId, otInteger}},
      .DeleteBinds = {{QStringLiteral("ConditionCodeID"), fieldConditionId, otInteger}},
      .Columns = {{.Caption = QStringLiteral("Default"),
                   .Field = fieldDefault,
                   .Width = 65,
                   .Kind = TListColumnKind::RadioDefault},
                  {.Caption = QStringLiteral("Condition Code Description"),
                   .Field = fieldCondition,
                   .Width = 300}},
      .CloseAfterSave = true,
      .SelectBinds = {institutionBind},
  });
  resize(480, 340);
}

bool TAcqsReasonCodesDlg::CanAdd()
{
  // BlankRow gives the index of a row without a description, or a negative number when there is
  // none. The expression relies on Refuse returning false after it has shown the message.
  const int blank = BlankRow(conditionColumn);
  return blank < 0 || Refuse(said(this, InvalidEntryMessage), mtWarning, blank, conditionColumn);
}

// Checks duplicates, then blanks, then the default, and stops at the first failure, so the user
// gets one message at a time. CanAdd serves as the blank check, which keeps adding and saving
// under the same rule.
bool TAcqsReasonCodesDlg::Validate()
{
  if (ExactDuplicate(conditionColumn).first >= 0)
    return Refuse(duplicateText(), mtError);
  if (!CanAdd())
    return false;
  return hasDefault(*this) || Refuse(said(this, SelectDefaultMessage), mtError);
}

void TAcqsReasonCodesDlg::PrepareNewRow(TRow &row)
{
  // The name is the alias of the NewRow statement in capitals; the two have to be changed
  // together.
  prepareInstitutionRow(row, QStringLiteral("NEXT_CONDITION_CODE_ID"), fieldConditionId, fieldCondition,
                        true);
}

// Subject codes have no default, so the description is the only column and the checks below use
// column 0.
TAcqsSubjectCodesDlg::TAcqsSubjectCodesDlg(QWidget *owner)
    : TCodeListDialog(owner), HelpButton(AddHelpButton(855)),
      SubjectCodeChildRecord(message(this, "SubjectCodeChildRecord",
                                     "Error! Subject Code is used in an order and cannot be removed.")),
      DatabaseNotUpdatedMessage(message(this, "DatabaseNotUpdatedMessage", DialogText::SaveFailed))
{
  SetName(QStringLiteral("AcqsSubjectCodesDlg"));
  SetCaption(QStringLiteral("Subject Codes"));
  SetHelpContext(855);
  Grid->setObjectName(QStringLiteral("SubjectCodeTree"));
  Grid->SetMultiSelect(false);
  DeleteButton->setText(QStringLiteral("Remove"));
  Texts.SaveErrors = {};
  // The messages are translated once, while the dialog is built, and kept as finished texts for
  // the delete errors.
  Texts.DeleteErrors = {.InUse = said(this, SubjectCodeChildRecord),
                        .Other = said(this, DatabaseNotUpdatedMessage)};
  // Sorting by UPPER(Subject) lists "art" next to "Art"; a plain sort by character code would put
  // it after "Zoology".
  SetDefinition({
      .Select = QStringLiteral(
          "select * from PO_Subject_Code where institution_id = :InstitutionID order by UPPER(Subject)"),
      .NewRow =
          QStringLiteral("select PO_Subject_Code_ID_SEQ.NEXTVAL as  Next_PO_Subject_Code_ID from dual "),
      .Save = QStringLiteral(
          "begin update PO_Subject_Code set Subject = :Subject, timestamp = sysdate, Modified_By = "
          ":ModifiedBy, "
          "Institution_Id = :InstitutionId where PO_Subject_Code_ID = :SubjectCodeID; if SQL%NOTFOUND then "
          "insert into PO_Subject_Code (PO_Subject_Code_ID, Subject, timestamp, Modified_By, Institution_Id) "
          "values (:SubjectCodeID, :Subject, sysdate, :ModifiedBy, :InstitutionId); end if; end; "),
      .Delete = QStringLiteral("delete from PO_Subject_Code where PO_Subject_Code_ID =  :SubjectCodeID"),
      .SaveBinds = {{QStringLiteral("Subject"), fieldSubject},
                    userBind,
                    {QStringLiteral("InstitutionId"), fieldInstitution, otInteger},
                    {QStringLiteral("SubjectCodeID"), fieldSubjectId, otInteger}},
      .DeleteBinds = {{QStringLiteral("SubjectCodeID"), fieldSubjectId, otInteger}},
      .Columns = {{.Caption = QStringLiteral("Subject Code Description"),
                   .Field = fieldSubject,
                   .Width = 361}},
      .CloseAfterSave = true,
      .SelectBinds = {institutionBind},
  });
  resize(480, 340);
}

bool TAcqsSubjectCodesDlg::CanAdd()
{
  const int blank = BlankRow(0);
  return blank < 0 ||
         Refuse(GeneralModuleText("InvalidEntryMessage",
                                  "There is at least one invalid entry -  blank fields are not allowed."),
                mtError, blank, 0);
}

bool TAcqsSubjectCodesDlg::Validate()
{
  // The first of the two equal rows is passed on with the message, so that the refusal is tied to
  // a cell. A negative index means that no text occurs twice.
  if (const int first = ExactDuplicate(0).first; first >= 0)
    return Refuse(duplicateText(), mtError, first, 0);
  return CanAdd();
}

void TAcqsSubjectCodesDlg::PrepareNewRow(TRow &row)
{
  // The last argument is false because this table's statements have no IS_DEFAULT, so the new row
  // must not be given one.
  prepareInstitutionRow(row, QStringLiteral("NEXT_PO_SUBJECT_CODE_ID"), fieldSubjectId, fieldSubject, false);
}

TAcqsPaymentTypesDlg::TAcqsPaymentTypesDlg(QWidget *owner)
    : TCodeListDialog(owner),
      InvalidEntryMessage(message(this, "InvalidEntryMessage",
                                  "There is at least one invalid entry - Payment method cannot be empty.")),
      DefaultPaymentMethodMessage(
          message(this, "DefaultPaymentMethodMessage", "A default payment method must be selected."))
{
  SetName(QStringLiteral("AcqsPaymentTypesDlg"));
  SetCaption(QStringLiteral("Payment Methods"));
  Grid->setObjectName(QStringLiteral("PaymentMethodTree"));
  Grid->SetMultiSelect(false);
  Texts.SaveErrors = {.Other = DialogText::DatabaseNotUpdated};
  Texts.DeleteErrors = {.InUse = recordInUseText(), .Other = DialogText::DatabaseNotUpdatedStop};
  // CloseAfterSave is left unset here, since the click handler set further down decides when the
  // dialog closes.
  SetDefinition({
      .Select = QStringLiteral(
          "select * from PAYMENT_METHOD where Institution_ID = :InstitutionID order by PAYMENT_METHOD_NAME"),
      .NewRow = QStringLiteral("select PAYMENT_METHOD_ID_SEQ.NEXTVAL as  NEXT_PAYMENT_ID from dual "),
      .Save = QStringLiteral(
          "begin update PAYMENT_METHOD set PAYMENT_METHOD_NAME = :PaymentMethodName, IS_DEFAULT = "
          ":IsDefault, "
          "TIMESTAMP = sysdate, MODIFIED_BY = :ModifiedBy, INSTITUTION_ID = :InstitutionId where "
          "PAYMENT_METHOD_ID = :PaymentID; if SQL%NOTFOUND then insert into PAYMENT_METHOD "
          "(PAYMENT_METHOD_ID, "
          "PAYMENT_METHOD_NAME, IS_DEFAULT, TIMESTAMP, MODIFIED_BY, INSTITUTION_ID) values (:PaymentID, "
          ":PaymentMethodName, :IsDefault, sysdate, :ModifiedBy, :InstitutionId); end if; end; "),
      .Delete = QStringLiteral("Delete from PAYMENT_METHOD where PAYMENT_METHOD_ID =  :PaymentID"),
      .SaveBinds = {{QStringLiteral("PaymentMethodName"), fieldPaymentName},
                    {QStringLiteral("IsDefault"), fieldDefault, otInteger},
                    userBind,
                    {QStringLiteral("InstitutionId"), fieldInstitution, otInteger},
                    {QStringLiteral("PaymentID"), fieldPaymentId, otInteger}},
      .DeleteBinds = {{QStringLiteral("PaymentID"), fieldPaymentId, otInteger}},
      .Columns = {{.Caption = QStringLiteral("Default"),
                   .Field = fieldDefault,
                   .Width = 60,
                   .Kind = TListColumnKind::RadioDefault},
                  {.Caption = QStringLiteral("Payment Method"), .Field = fieldPaymentName, .Width = 306}},
      .SelectBinds = {institutionBind},
  });
  // The dialog closes after the save, also after a failed one (which was told), unless another
  // workstation changed the methods since they were read: they are shown again as stored.
  SaveButton->SetOnClick([this] {
    // Text still in the cell editor is not yet in the row. Ending the edit first lets Validate and
    // the save see what the user typed last.
    if (Grid->IsEditing())
      Grid->EndEditNode();
    if (!Validate())
      return;
    // The handler gets no result back from the save. All it asks afterwards is whether the save
    // was refused because of a change elsewhere, so that question has to come after this call.
    RunListSave([&](TSaveScope &scope) { Pane->Save(scope); });
    if (!RefusedAsChangedElsewhere())
      SetModalResult(mrOk);
  });
  resize(480, 340);
}

bool TAcqsPaymentTypesDlg::CanAdd()
{
  const int blank = BlankRow(paymentColumn);
  return blank < 0 || Refuse(said(this, InvalidEntryMessage), mtWarning, blank, paymentColumn);
}

bool TAcqsPaymentTypesDlg::Validate()
{
  // The blank check runs first and the default is looked at only when it passes, so a list with
  // both problems shows only the message about the empty name.
  return CanAdd() && (hasDefault(*this) || Refuse(said(this, DefaultPaymentMethodMessage), mtWarning));
}

void TAcqsPaymentTypesDlg::PrepareNewRow(TRow &row)
{
  // The alias here is NEXT_PAYMENT_ID, shorter than the column it fills, PAYMENT_METHOD_ID.
  prepareInstitutionRow(row, QStringLiteral("NEXT_PAYMENT_ID"), fieldPaymentId, fieldPaymentName, true);
}

// Shipping methods are shared by all institutions: neither the statements nor the rows carry an
// institution.
TAcqsShippingMethodsDlg::TAcqsShippingMethodsDlg(QWidget *owner)
    : TCodeListDialog(owner),
      InvalidEntryMessage(message(this, "InvalidEntryMessage",
                                  "There is at least one invalid entry - name cannot be "
                                  "empty."))
{
  SetName(QStringLiteral("AcqsShippingMethodsDlg"));
  SetCaption(QStringLiteral("Shipping Methods"));
  Grid->setObjectName(QStringLiteral("ShippingMethodTree"));
  Grid->SetMultiSelect(false);
  Texts.SaveErrors = {};
  // There is no Delete statement, only DeletedFlag. A removed method stays in the table with its
  // flag set, the select leaves it out, and its name can still be found by storedMethodId.
  SetDefinition({
      .Select = QStringLiteral("select Method_ID, Method_Name, Is_Deleted,  Timestamp, Modified_By from "
                               "Shipping_Method where Is_Deleted = 0  order by UPPER(Method_Name)"),
      .NewRow = QStringLiteral("select Method_ID_SEQ.NEXTVAL as  Next_Method_ID from dual "),
      .Save = QStringLiteral("begin update Shipping_Method set Method_Name = :MethodName, Is_Deleted = "
                             ":IsDeleted, Timestamp = sysdate, Modified_By = :ModifiedBy where Method_ID = "
                             ":MethodID; if SQL%NOTFOUND then insert into Shipping_Method (Method_ID, "
                             "Method_Name, Is_Deleted, Timestamp, Modified_By) values (:MethodID, "
                             ":MethodName, :IsDeleted, sysdate, :ModifiedBy); end if; end; "),
      .SaveBinds = {{QStringLiteral("MethodName"), fieldMethodName},
                    {QStringLiteral("IsDeleted"), fieldDeleted, otInteger},
                    userBind,
                    {QStringLiteral("MethodID"), fieldMethodId, otInteger}},
      .Columns = {{.Caption = QStringLiteral("Name"), .Field = fieldMethodName, .Width = 430}},
      .CloseAfterSave = true,
      .DeletedFlag = fieldDeleted,
  });
  // Replaces the source of the pane with one that uses TShippingMethods::SaveRow; without it a
  // name held by a deleted row would be inserted a second time. It follows SetDefinition because
  // it passes on the statements set there.
  Pane->SetSource(std::make_shared<TShippingMethods>(*this, Statements()));
  resize(520, 340);
}

bool TAcqsShippingMethodsDlg::CanAdd()
{
  const int blank = BlankRow(0);
  return blank < 0 || Refuse(said(this, InvalidEntryMessage), mtWarning, blank, 0);
}

// The checks that need only the list come first, and the database is asked once names are filled
// in and differ from each other.
bool TAcqsShippingMethodsDlg::Validate()
{
  if (!CanAdd())
    return false;
  if (const int first = ExactDuplicate(0).first; first >= 0)
    return Refuse(duplicateText(), mtError, first, 0);
  // A stored method renamed to the name of a row that is not listed (a deleted one) would take
  // that row over and leave its own under the old name. A listed method's name is compared as the
  // save leaves it: one that a listed method gives up (two names swapped) is free.
  try {
    // All ids are gathered before the comparison starts, so a name held by a method further down
    // the list is recognised as listed.
    QSet<int> listed;
    for (int r = 0; r < RowCount(); ++r)
      listed.insert(Row(r).Fields.value(fieldMethodId).toInt());
    for (int r = 0; r < RowCount(); ++r) {
      const TRow &row = Row(r);
      // New rows are skipped because taking over a deleted row is right for them: they have no
      // stored row to leave behind. PrepareNewRow puts no StoredRowField in the row, so it reads
      // as false.
      if (!row.Fields.value(StoredRowField).toBool())
        continue;
      // Say stored method 5 is renamed from "Courier" to "Van" and deleted row 9 is called "Van".
      // The lookup gives 9, which is not listed, and the rename is refused at that row. With its
      // name unchanged, method 5 would find itself and pass.
      const int id = storedMethodId(*Query, row.Fields.value(fieldMethodName).toString());
      if (id >= 0 && !listed.contains(id))
        return Refuse(duplicateText(), mtError, r, 0);
    }
  } catch (const std::exception &error) {
    // If a lookup fails, the names have not been checked, so the error is told as a failed save
    // and the list is not written.
    TellSaveFailure(error, Texts.SaveErrors, true);
    return false;
  }
  return true;
}

void TAcqsShippingMethodsDlg::StoreCell(TRow &row, int column, const QString &text)
{
  // The cut happens before the duplicate check. Two names of 90 characters that differ only in the
  // last 10 are both stored as the same 80 and are then refused as duplicates.
  TCodeListDialog::StoreCell(row, column, text.left(methodNameLength));
}

void TAcqsShippingMethodsDlg::PrepareNewRow(TRow &row)
{
  // Replaces all fields at once. The sequence value is still read from the old ones, since the new
  // list is built before it is assigned. The flag of 0 is needed because the save statement writes
  // Is_Deleted from the row.
  row.Fields = {{fieldMethodId, row.Fields.value(QStringLiteral("NEXT_METHOD_ID"))},
                {fieldMethodName, QString()},
                {fieldDeleted, 0}};
}

TPurchaseRequestsCategories::TPurchaseRequestsCategories(QWidget *owner)
    : TCodeListDialog(owner), CannotDelete(message(this, "CannotDelete", categoryInUseText))
{
  SetName(QStringLiteral("PurchaseRequestsCategories"));
  SetCaption(QStringLiteral("Purchase Request Categories"));
  Grid->setObjectName(QStringLiteral("CategoryTree"));
  Grid->SetMultiSelect(false);
  Texts.SaveErrors = {.Other = DialogText::SaveFailed};
  Texts.DeleteErrors = {.InUse = categoryInUseText, .Other = DialogText::DatabaseNotUpdatedStop};
  const TFieldBind categoryBind{QStringLiteral("CategoryID"), fieldCategoryId, otInteger};
  const TFieldBind currentInstitution{QStringLiteral("InstitutionId"), CurrentInstitutionField, otInteger};
  // The institution is bound from the current one in all statements, so the 0 that NewRow returns
  // as INSTITUTION_ID is never stored. Update and delete name the institution besides the id,
  // which keeps them to categories of the current institution.
  SetDefinition({
      .Select = QStringLiteral(" select * from PURCHASE_REQUEST_CAT where INSTITUTION_ID =  :InstitutionId "
                               "order by Upper(CATEGORY_NAME) "),
      .NewRow = QStringLiteral("select Category_Id_Seq.NEXTVAL as CATEGORY_ID, ' '  as CATEGORY_NAME, 0 as "
                               "modified_by, sysdate as timestamp,  0 as INSTITUTION_ID from dual "),
      .Save = QStringLiteral(
          "begin update PURCHASE_REQUEST_CAT set CATEGORY_NAME = :CategoryName, Modified_By = :ModifiedBy, "
          "timestamp = sysdate where CATEGORY_ID = :CategoryID and INSTITUTION_ID = :InstitutionId; if "
          "SQL%NOTFOUND then insert into PURCHASE_REQUEST_CAT (CATEGORY_ID, CATEGORY_NAME, Modified_By, "
          "timestamp, INSTITUTION_ID) values (:CategoryID, :CategoryName, :ModifiedBy, sysdate, "
          ":InstitutionId); end if; end; "),
      .Delete = QStringLiteral("delete from PURCHASE_REQUEST_CAT where CATEGORY_ID  = :CategoryID and "
                               "INSTITUTION_ID = :InstitutionId"),
      .SaveBinds =
          {{QStringLiteral("CategoryName"), fieldCategoryName}, userBind, categoryBind, currentInstitution},
      .DeleteBinds = {categoryBind, currentInstitution},
      .Columns = {{.Caption = QStringLiteral("Category Name"), .Field = fieldCategoryName, .Width = 365}},
      .CloseAfterSave = true,
      .SelectBinds = {currentInstitution},
  });
  resize(480, 340);
}

bool TPurchaseRequestsCategories::Validate()
{
  // An empty name is the only reason for refusal here; equal names are not compared.
  if (BlankRow(0) < 0)
    return true;
  MessageDlg(QStringLiteral("Category Name may not be blank"), mtWarning, mbOK, 0);
  return false;
}

void TPurchaseRequestsCategories::CellChanged(int, int)
{
  // The other half of PrepareNewRow, which turns the button off. A change in any cell turns it on
  // again, whatever was typed; whether the name is blank is left to Validate.
  AddButton->setEnabled(true);
}

bool TPurchaseRequestsCategories::CanDelete(int row)
{
  // Counts the requests that use the category before the delete is tried. A count always returns
  // one row, so the result can be read without testing for the end. A request added between this
  // check and the delete is not seen here, which is why the delete errors have a text for a
  // category in use as well.
  SetStatement(*Query,
               QStringLiteral("Select count(1) Count from PURCHASE_REQUEST where CATEGORY_ID = :CategoryId "),
               {{"CategoryId", Row(row).Fields.value(fieldCategoryId).toInt()}});
  Query->Execute();
  if (Query->FieldAsInteger(0) <= 0)
    return true;
  MessageDlg(said(this, CannotDelete), mtInformation, mbOK, 0);
  return false;
}

// NewRow already returns its values under the column names of the table, so no field has to be
// renamed or added.
void TPurchaseRequestsCategories::PrepareNewRow(TRow &)
{
  // The new row waits for its name.
  AddButton->setEnabled(false);
}

QVariant TPurchaseRequestsCategories::BindValue(const TRow &row, const TFieldBind &bind) const
{
  // Spaces around the name are dropped only in the value that is written: "  Books " is saved as
  // "Books", while the row in the list keeps the text as typed. Other binds are left to the base
  // class.
  if (bind.Field == fieldCategoryName)
    return row.Fields.value(fieldCategoryName).toString().trimmed();
  return TCodeListDialog::BindValue(row, bind);
}
