/*
 * Edits three lists of SAP codes in one dialog, together with the switch that turns their use on.
 * Each TSAPFrame wraps a TListPane over one table, with statements built from that table's names,
 * so the three tabs share all their code. Loading fills the lists and then sets the switch; saving
 * runs the checks of all the frames first, writes every list within one TSaveScope and tells each
 * list how it ended. EntryCheck has to come before the other two checks, because it also brings an
 * open edit into the row.
 */
#include "acquisitions/SAPCodes.h"

#include "acquisitions/ParameterIds.h"
#include "core/DialogTexts.h"
#include "core/ListPane.h"
#include "core/MainDataModule.h"
#include "platform/rtl/Beep.h"
#include "platform/ui/Components.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/VirtualTree.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString codeField = QStringLiteral("SAP_CODE");
const QString descriptionField = QStringLiteral("SAP_DESCRIPTION");
const QString defaultField = QStringLiteral("IS_DEFAULT");
const QString institutionField = QStringLiteral("INSTITUTION_ID");
// The alias that each list's NewRow statement gives to the next id. Being the same for all three
// sequences, it lets one PrepareNewRow serve every table.
const QString nextIdField = QStringLiteral("NEXT_SAP_ID");
constexpr int codeLength = 15;
constexpr int descriptionLength = 35;

const TSAPCodeTable invoiceCodes{QStringLiteral("INVOICE_SAP"), QStringLiteral("INVOICE_SAP_ID"),
                                 QStringLiteral("INVOICE_SAP_ID_SEQ")};
const TSAPCodeTable paymentCodes{QStringLiteral("PAYMENT_SAP"), QStringLiteral("PAYMENT_SAP_ID"),
                                 QStringLiteral("PAYMENT_SAP_ID_SEQ")};
const TSAPCodeTable creditCodes{QStringLiteral("CREDIT_SAP"), QStringLiteral("CREDIT_SAP_ID"),
                                QStringLiteral("CREDIT_SAP_ID_SEQ")};

// Fills in the names of one table. For the invoice codes, NewRow becomes "select
// INVOICE_SAP_ID_SEQ.NEXTVAL as  NEXT_SAP_ID from dual ". The "%N" in SQL%NOTFOUND is left alone
// by arg(), which replaces only a percent sign followed by a number. The names go into the SQL as
// text, so they must come from constants like those above; values go through binds.
TListStatements statementsOf(const TSAPCodeTable &table)
{
  // Used by the save and the delete alike, so both find the row by the same id.
  const TFieldBind id{QStringLiteral("SAPID"), table.IdField, otInteger};
  return {
      .Select = QStringLiteral("SELECT * FROM %1 where institution_id = :InstitutionID ")
                    .arg(table.Table.toLower()),
      .NewRow = QStringLiteral("select %1.NEXTVAL as  NEXT_SAP_ID from dual ").arg(table.Sequence),
      .Save = QStringLiteral("begin update %1 set SAP_CODE = :SAPCode, SAP_DESCRIPTION = :SAPDescription, "
                             "IS_DEFAULT = :IsDefault, INSTITUTION_ID = :InstitutionID where %2 = :SAPID; if "
                             "SQL%NOTFOUND then insert into %1 (%2, SAP_CODE, SAP_DESCRIPTION, IS_DEFAULT, "
                             "INSTITUTION_ID) values (:SAPID, :SAPCode, :SAPDescription, :IsDefault, "
                             ":InstitutionID); end if; end;")
                  .arg(table.Table, table.IdField),
      .Delete = QStringLiteral("delete from %1 where %2 = :SAPID").arg(table.Table, table.IdField),
      .SaveBinds = {id,
                    {QStringLiteral("SAPCode"), codeField},
                    {QStringLiteral("SAPDescription"), descriptionField},
                    {QStringLiteral("IsDefault"), defaultField, otInteger},
                    {QStringLiteral("InstitutionID"), institutionField, otInteger}},
      .DeleteBinds = {id},
      .SelectBinds = {{QStringLiteral("InstitutionID"), CurrentInstitutionField, otInteger}},
  };
}

TButton *frameButton(QWidget *parent, const char *name, const char *caption)
{
  return ui::Named(new TButton(QString::fromLatin1(caption), parent), name);
}

} // namespace

// The frame is a parent widget for its list and buttons but takes the form for database work. The
// table is used only during construction: the statements are built from it, and the lambda below
// keeps its own copy of the id field's name.
TSAPFrame::TSAPFrame(TQuarnellForm &form, QWidget *parent, const TSAPCodeTable &table, int defaultWidth)
    : QWidget(parent), Codes(new TListPane(form, this)), AddButton(frameButton(this, "AddButton", "Add")),
      DeleteButton(frameButton(this, "DeleteButton", "Delete")),
      InvalidEntryMessage(new TMessageString(
          QStringLiteral("InvalidEntryMessage"),
          QStringLiteral("There is at least one invalid entry - code and code description fields cannot be "
                         "empty. Max code length is 15 characters. Max description length is 35 characters."),
          this)),
      SelectDefaultMessage(new TMessageString(QStringLiteral("SelectDefaultMessage"),
                                              QStringLiteral("A default SAP code must be selected."), this))
{
  Codes->Grid->setObjectName(QStringLiteral("SAPTree"));
  Codes->Grid->SetMultiSelect(false);
  Codes->SetColumns(
      {{.Caption = QStringLiteral("Default"),
        .Field = defaultField,
        .Width = defaultWidth,
        .Kind = TListColumnKind::RadioDefault},
       {.Caption = QStringLiteral("Code"), .Field = codeField, .Width = 58},
       {.Caption = QStringLiteral("Code Description"), .Field = descriptionField, .Width = 245}});
  Codes->SetSource(std::make_shared<TStatementListSource>(form, statementsOf(table)));
  // The entry check refuses a code or description too long with its own message.
  Codes->OwnLengthChecks = {codeField, descriptionField};
  // Every field that the save binds must be present here. The institution is put in the row
  // itself, because the save reads INSTITUTION_ID from the row, while the select takes the current
  // institution.
  Codes->PrepareNewRow = [idField = table.IdField](TListRow &row) {
    row.Fields.insert(idField, row.Fields.take(nextIdField));
    row.Fields.insert(codeField, QString());
    row.Fields.insert(descriptionField, QString());
    row.Fields.insert(defaultField, 0);
    row.Fields.insert(institutionField, MainDM->InstitutionId);
  };
  // The rows already listed must be in order before another is added. After one press the new row
  // is blank, so a second press is refused and opens its code cell. Passing false lets the first
  // row be added to an empty list.
  AddButton->SetOnClick([this] {
    if (EntryCheck(false))
      Codes->AddRow();
  });
  DeleteButton->SetOnClick([this] {
    if (!Codes->Grid->FocusedNode())
      return;
    Codes->DeleteSelectedRows(
        {.InUse =
             GeneralModuleText("RecordCannotBeDeletedMessage",
                               "The selected record cannot be deleted because it is in use by the system."),
         .Other = DialogText::DatabaseNotUpdatedStop});
  });

  auto *buttons = new QVBoxLayout;
  buttons->addWidget(AddButton);
  buttons->addWidget(DeleteButton);
  buttons->addStretch();
  auto *layout = new QHBoxLayout(this);
  layout->addWidget(Codes, 1);
  layout->addLayout(buttons);
}

void TSAPFrame::DisplaySAPCodes()
{
  Codes->Load();
}

// Shows the frame's tab before the message, so that the user sees the list it is about and the
// cell opened afterwards is visible. Reveal may be unset, and the message is then given without
// it.
void TSAPFrame::tell(TMessageString *message, TMsgDlgType kind)
{
  if (Reveal)
    Reveal();
  Beep();
  MessageDlg(message->Caption(), kind, mbOK, 0);
}

// Stops at the first bad row and opens the cell at fault.
bool TSAPFrame::EntryCheck(bool mustNotBeEmpty)
{
  // Text still in the editor is not yet in the row, so the edit is ended before the rows are read.
  if (Codes->Grid->IsEditing())
    Codes->Grid->EndEditNode();
  for (int r = 0; r < Codes->RowCount(); ++r) {
    const QString code = Codes->Row(r).Fields.value(codeField).toString();
    const QString description = Codes->Row(r).Fields.value(descriptionField).toString();
    // The code is tested before the description, so a row with both wrong opens at column 1.
    // Blanks count towards the length but do not fill a field: "AB" followed by 14 blanks is 16
    // long and refused, and so is a code of blanks alone.
    int column = -1;
    if (code.trimmed().isEmpty() || code.size() > codeLength)
      column = 1;
    else if (description.trimmed().isEmpty() || description.size() > descriptionLength)
      column = 2;
    if (column < 0)
      continue;
    tell(InvalidEntryMessage, mtWarning);
    Codes->EditCell(r, column);
    return false;
  }
  // There is no row to open here, so the message is all the user gets.
  if (mustNotBeEmpty && Codes->RowCount() == 0) {
    tell(InvalidEntryMessage, mtWarning);
    return false;
  }
  return true;
}

// Compares each pair of rows once; with three rows these are 0-1, 0-2 and 1-2. One equal field is
// enough, so two different codes with the same description are refused. The comparison is exact,
// which means "A1" and "a1" may stand together.
bool TSAPFrame::DuplicateCheck()
{
  for (int i = 0; i < Codes->RowCount(); ++i)
    for (int j = i + 1; j < Codes->RowCount(); ++j) {
      const QVariantMap &a = Codes->Row(i).Fields;
      const QVariantMap &b = Codes->Row(j).Fields;
      if (a.value(codeField).toString() == b.value(codeField).toString() ||
          a.value(descriptionField).toString() == b.value(descriptionField).toString()) {
        if (Reveal)
          Reveal();
        Beep();
        MessageDlg(GeneralModuleText("DuplicateEntriesMessage", "Duplicate entries are not allowed."),
                   mtError, mbOK, 0);
        return false;
      }
    }
  return true;
}

// An empty list passes, since whether codes are required is for EntryCheck to say.
bool TSAPFrame::DefaultCheck()
{
  if (Codes->RowCount() == 0)
    return true;
  for (const TListRow &row : Codes->Rows())
    if (row.Fields.value(defaultField).toInt() == 1)
      return true;
  tell(SelectDefaultMessage, mtWarning);
  // Column 0 holds the default mark, so the focus lands where the choice can be made.
  Codes->FocusCell(0, 0);
  return false;
}

// Members are initialised in the order the header declares them, and each is the parent of a later
// one: the group box of the tabs, the tabs of the frames. That order must be kept in the header.
TAcqsSAPCodesDlg::TAcqsSAPCodesDlg(QWidget *owner)
    : TSwitchDialog(owner), UseSAPCodesCheckBox(ui::Named(
                                new QCheckBox(QStringLiteral("Use SAP Codes"), this), "UseSAPCodesCheckBox")),
      SAPCodesGroupBox(ui::Named(new QGroupBox(this), "SAPCodesGroupBox")),
      SAPPageControl(ui::Named(new QTabWidget(SAPCodesGroupBox), "SAPPageControl")),
      InvoiceSAPFrame(new TSAPFrame(*this, SAPPageControl, invoiceCodes, 58)),
      PaymentSAPFrame(new TSAPFrame(*this, SAPPageControl, paymentCodes, 62)),
      CreditSAPFrame(new TSAPFrame(*this, SAPPageControl, creditCodes, 62)),
      StatusBar(ui::Named(new TStatusBar(this), "StatusBar"))
{
  SetName(QStringLiteral("AcqsSAPCodesDlg"));
  SetCaption(QStringLiteral("SAP Codes"));
  InvoiceSAPFrame->setObjectName(QStringLiteral("InvoiceSAPFrame"));
  PaymentSAPFrame->setObjectName(QStringLiteral("PaymentSAPFrame"));
  CreditSAPFrame->setObjectName(QStringLiteral("CreditSAPFrame"));
  SAPPageControl->addTab(InvoiceSAPFrame, QStringLiteral("Invoice SAP Codes"));
  SAPPageControl->addTab(PaymentSAPFrame, QStringLiteral("Payment SAP Codes"));
  SAPPageControl->addTab(CreditSAPFrame, QStringLiteral("Credit SAP Codes"));
  // Set only now because the lambda switches tabs, and the frames have just been added as pages.
  for (TSAPFrame *frame : frames())
    frame->Reveal = [this, frame] { SAPPageControl->setCurrentWidget(frame); };
  // The switch is kept for the institution, or in the global row when there is no main data
  // module.
  Bindings.AddToggle(UseSAPCodesCheckBox, SystemParameter::UseSAPCodes,
                     MainDM ? MainDM->InstitutionId : SystemParameter::GlobalRow);
  ShowLastModifiedIn(StatusBar);
  SaveTexts = {.Other = DbNotUpdatedText()};
  BeepOnSaveFailure = true;
  connect(UseSAPCodesCheckBox, &QCheckBox::toggled, SAPCodesGroupBox, &QWidget::setEnabled);

  auto *groupLayout = new QVBoxLayout(SAPCodesGroupBox);
  groupLayout->addWidget(SAPPageControl);
  auto *controls = new QWidget(this);
  auto *layout = new QVBoxLayout(controls);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(UseSAPCodesCheckBox);
  layout->addWidget(ui::Named(new QLabel(QStringLiteral("Note: When using SAP codes, you must configure\n"
                                                        "at least one code for each SAP type."),
                                         controls),
                              "NoteLabel"));
  layout->addWidget(SAPCodesGroupBox, 1);
  LayOut(controls);
}

// Reloads the lists as well as the switch.
void TAcqsSAPCodesDlg::SyncWithDb()
{
  for (TSAPFrame *frame : frames())
    frame->DisplaySAPCodes();
  TSwitchDialog::SyncWithDb();
  // toggled is emitted only when the state changes. If the box was clear and the loaded value is
  // off too, no signal comes, and the group would stay enabled without this line.
  SAPCodesGroupBox->setEnabled(UseSAPCodesCheckBox->isChecked());
}

// Each check runs over all three lists before the next begins, so a blank code on the credit tab
// is told before a duplicate on the invoice tab. The first fault ends the checking.
bool TAcqsSAPCodesDlg::CanSave()
{
  // At least one code per list is demanded only while SAP codes are in use. With the switch off an
  // empty list passes, but rows that are there are still checked.
  const bool mustNotBeEmpty = SAPCodesGroupBox->isEnabled();
  for (TSAPFrame *frame : frames())
    if (!frame->EntryCheck(mustNotBeEmpty))
      return false;
  for (TSAPFrame *frame : frames())
    if (!frame->DuplicateCheck())
      return false;
  for (TSAPFrame *frame : frames())
    if (!frame->DefaultCheck())
      return false;
  return true;
}

// All lists write within the caller's scope, so they belong to the same save as the switch.
void TAcqsSAPCodesDlg::SaveMore(TSaveScope &scope)
{
  for (TSAPFrame *frame : frames())
    frame->Codes->Save(scope);
}

// Passes the outcome to every list, whether the save succeeded or failed.
void TAcqsSAPCodesDlg::SaveEnded(bool saved)
{
  for (TSAPFrame *frame : frames())
    frame->Codes->SaveEnded(saved);
}
