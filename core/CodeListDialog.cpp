/*
 * Runs an editable list of records whose columns, statements and options come from a definition
 * handed in after construction. The pane holds the rows and calls back into the dialog for cell
 * text, storing, deletion and new rows, while the dialog adds the buttons, the messages and the
 * status line. SetDefinition has to come before SyncWithDb, since it gives the pane its columns
 * and its source. A save passes from SaveRows through Validate to RunListSave, which tells the
 * pane how it ended.
 */
#include "core/CodeListDialog.h"

#include "core/DialogTexts.h"
#include "platform/rtl/Beep.h"
#include "platform/ui/Application.h"
#include "platform/ui/Components.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/VirtualTree.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

TButton *newButton(QWidget *parent, const char *name, const char *caption)
{
  return ui::Named(new TButton(QString::fromLatin1(caption), parent), name);
}

} // namespace

TCodeListDialog::TCodeListDialog(QWidget *owner)
    : TQuarnellForm(owner), StatusBar(new TStatusBar(this)), Pane(new TListPane(*this)), Grid(Pane->Grid),
      AddButton(newButton(this, "AddButton", "Add")), DeleteButton(newButton(this, "DeleteButton", "Delete")),
      SaveButton(newButton(this, "SaveButton", "Save")),
      CancelButton(newButton(this, "CancelButton", "Cancel"))
{
  StatusBar->setObjectName(QStringLiteral("StatusBar"));
  Grid->setObjectName(QStringLiteral("CodeListTree"));
  // The pane reaches the rows' meaning only through these hooks, so they are set before any
  // columns or rows exist.
  Pane->TextOf = [this](const TRow &row, int column) { return CellText(row, column); };
  Pane->StoreText = [this](TRow &row, int column, const QString &text) { StoreCell(row, column, text); };
  Pane->CellChanged = [this](int row, int column) { CellChanged(row, column); };
  Pane->CanDelete = [this](int row) { return CanDelete(row); };
  Pane->PrepareNewRow = [this](TRow &row) { PrepareNewRow(row); };
  CancelButton->SetModalResult(mrCancel);
  CancelButton->SetCancel(true);
  AddButton->SetOnClick([this] { AddRow(); });
  DeleteButton->SetOnClick([this] { DeleteSelectedRows(); });
  SaveButton->SetOnClick([this] {
    // Without CloseAfterSave a successful save leaves the dialog open for more edits; a refused or
    // failed one leaves it open in either case.
    if (SaveRows() && FDefinition.CloseAfterSave)
      SetModalResult(mrOk);
  });

  // placeButtons walks this list, so it must be filled before the layout below is built; its order
  // is the order on screen.
  FButtons = {AddButton, DeleteButton, SaveButton, CancelButton};
  auto *body = new QHBoxLayout;
  body->addWidget(Pane, 1);
  body->addLayout(placeButtons());
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(body, 1);
  layout->addWidget(StatusBar);
}

void TCodeListDialog::SetDefinition(TCodeListDefinition definition)
{
  // Stored first, because the columns below and Statements() both read from FDefinition.
  FDefinition = std::move(definition);
  std::vector<TListColumn> columns;
  // ReadOnly outranks Kind: a column marked ReadOnly reaches the pane as read-only whatever kind
  // it was given.
  for (const TCodeListColumn &column : FDefinition.Columns)
    columns.push_back({.Caption = column.Caption,
                       .Field = column.Field,
                       .Width = column.Width,
                       .Kind = column.ReadOnly ? TListColumnKind::ReadOnly : column.Kind,
                       .Required = column.Required,
                       .Unique = column.Unique});
  Pane->SetColumns(std::move(columns));
  Pane->DeleteMovesLastRow = FDefinition.DeleteMovesLastRow;
  Pane->SetSource(std::make_shared<TStatementListSource>(
      *this, Statements(), [this](const TRow &row, const TFieldBind &bind) { return BindValue(row, bind); }));
}

TListStatements TCodeListDialog::Statements() const
{
  return {.Select = FDefinition.Select,
          .NewRow = FDefinition.NewRow,
          .Save = FDefinition.Save,
          .Delete = FDefinition.Delete,
          .SaveFirst = FDefinition.SaveFirst,
          .SaveBinds = FDefinition.SaveBinds,
          .DeleteBinds = FDefinition.DeleteBinds,
          .NewRowBinds = FDefinition.NewRowBinds,
          .SaveChangedRowsOnly = FDefinition.SaveChangedRowsOnly,
          .SelectBinds = FDefinition.SelectBinds,
          .DeletedFlag = FDefinition.DeletedFlag};
}

void TCodeListDialog::SyncWithDb()
{
  // The status line is taken from the loaded rows, so loading comes first.
  Pane->Load();
  showStatus();
}

void TCodeListDialog::showStatus()
{
  if (RowCount() == 0) {
    StatusBar->SetSimpleText(DialogText::NotSet);
    return;
  }
  // The first row speaks for the whole list: its time and its user are shown, whatever the other
  // rows hold.
  const TRow &first = Row(0);
  StatusBar->SetSimpleText(LastModifiedAtText(first.Fields.value(QStringLiteral("TIMESTAMP")).toDateTime(),
                                              first.Fields.value(FDefinition.ModifiedByField).toInt()));
}

QString TCodeListDialog::CellText(const TRow &row, int column) const
{
  // The negative test comes before the cast, since -1 as size_t would be a huge number. A column
  // out of range reads as empty text.
  if (column < 0 || size_t(column) >= FDefinition.Columns.size())
    return {};
  // A check or radio column shows its box alone.
  if (const TListColumnKind kind = FDefinition.Columns[size_t(column)].Kind;
      kind == TListColumnKind::Check || kind == TListColumnKind::RadioDefault)
    return {};
  return row.Fields.value(FDefinition.Columns[size_t(column)].Field).toString();
}

void TCodeListDialog::StoreCell(TRow &row, int column, const QString &text)
{
  // The column must be one of the definition's, as it is used directly as an index.
  row.Fields.insert(FDefinition.Columns[size_t(column)].Field, text);
}

void TCodeListDialog::CellChanged(int, int) {}

bool TCodeListDialog::CanDelete(int)
{
  return true;
}

void TCodeListDialog::PrepareNewRow(TRow &) {}

QVariant TCodeListDialog::BindValue(const TRow &row, const TFieldBind &bind) const
{
  return DefaultBindValue(row, bind, Context().UserId);
}

void TCodeListDialog::EditCell(int row, int column)
{
  Pane->EditCell(row, column);
}

// Gives the first row whose text is empty or only spaces, or -1 when there is none. A check or
// radio column has no text, so for it the answer is row 0 whenever the list has rows.
int TCodeListDialog::BlankRow(int column) const
{
  for (int r = 0; r < RowCount(); ++r)
    if (CellText(Row(r), column).trimmed().isEmpty())
      return r;
  return -1;
}

// Compares each pair once, with case and spaces counting, and gives the first match: texts A, B, A
// yield {0, 2}. Two empty cells also match, so blanks are best ruled out with BlankRow beforehand.
std::pair<int, int> TCodeListDialog::ExactDuplicate(int column) const
{
  for (int i = 0; i < RowCount(); ++i)
    for (int j = i + 1; j < RowCount(); ++j)
      if (CellText(Row(i), column) == CellText(Row(j), column))
        return {i, j};
  return {-1, -1};
}

// Always answers false, so a check can tell the user and fail in one return statement. A negative
// row means there is no cell to open for editing.
bool TCodeListDialog::Refuse(const QString &message, TMsgDlgType type, int row, int column)
{
  Beep();
  MessageDlg(message, type, mbOK, 0);
  if (row >= 0)
    EditCell(row, column);
  return false;
}

TButton *TCodeListDialog::AddHelpButton(int helpContext)
{
  TButton *help = newButton(this, "HelpButton", "Help");
  help->SetOnClick([helpContext] { ui::ShowHelpContextPopup(helpContext); });
  FButtons.push_back(help);
  // The column's last item is its stretch, so the button goes just before it: with four buttons
  // and the stretch, count is 5 and Help goes in at 4, under the others. Being in FButtons too, it
  // is kept when the column is built again.
  FButtonColumn->insertWidget(FButtonColumn->count() - 1, help);
  return help;
}

QVBoxLayout *TCodeListDialog::placeButtons()
{
  FButtonColumn = new QVBoxLayout;
  for (TButton *button : FButtons)
    FButtonColumn->addWidget(button);
  FButtonColumn->addStretch();
  return FButtonColumn;
}

QGroupBox *TCodeListDialog::PlaceInGroupBox(const QString &title)
{
  auto *box = new QGroupBox(title, this);
  // A widget takes only one layout, so the old one must go before a new one is set. Deleting it
  // also deletes the nested button column but not the widgets, which are placed again below;
  // placeButtons then points FButtonColumn at a new column.
  delete layout();
  auto *body = new QHBoxLayout(box);
  body->addWidget(Pane, 1);
  body->addLayout(placeButtons());
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(box, 1);
  layout->addWidget(StatusBar);
  return box;
}

bool TCodeListDialog::CanAdd()
{
  // An empty AddBlocked text switches this check off, so rows can be added while required cells
  // are still blank.
  if (Texts.AddBlocked.isEmpty() || !Pane->HasBlankRequiredCell())
    return true;
  MessageDlg(Texts.AddBlocked, mtWarning, mbOK, 0);
  return false;
}

bool TCodeListDialog::Validate()
{
  return Pane->CheckRows(Texts.Blank, Texts.Duplicate);
}

void TCodeListDialog::AddRow()
{
  // An open cell editor is ended first, so that the check and the new row do not meet a cell still
  // being edited.
  if (Grid->IsEditing())
    Grid->EndEditNode();
  if (CanAdd())
    Pane->AddRow();
}

void TCodeListDialog::DeleteSelectedRows()
{
  // Works on a copy, so the fallback text for a row in use is filled in for this call and Texts
  // stays as it was set.
  TDialogErrorTexts texts = Texts.DeleteErrors;
  if (texts.InUse.isEmpty())
    texts.InUse = StatementTexts.InUse;
  Pane->DeleteSelectedRows(texts);
}

bool TCodeListDialog::SaveRows()
{
  if (Grid->IsEditing())
    Grid->EndEditNode();
  // A failed validation stops here: no save is started and the pane's SaveEnded is not called.
  return Validate() && RunListSave([this](TSaveScope &scope) { Pane->Save(scope); });
}

bool TCodeListDialog::RunListSave(const std::function<void(TSaveScope &scope)> &save)
{
  const bool saved = RunSave(save, Texts.SaveErrors, true);
  // Called after success and failure alike, once RunSave has returned, so the pane learns the
  // outcome of the whole save.
  Pane->SaveEnded(saved);
  return saved;
}
