#include "core/CodeListDialog.h"

#include "platform/rtl/DateUtils.h"
#include "platform/ui/Components.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/VirtualTree.h"
#include "core/MainDataModule.h"
#include "core/MainWindowServices.h"
#include "core/QueryHelpers.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QSet>
#include <QVBoxLayout>

namespace {

const QString notSetText = QStringLiteral("NOT SET!");

TButton *newButton(QWidget *parent, const char *name, const char *caption)
{
  return ui::Named(new TButton(QString::fromLatin1(caption), parent), name);
}

} // namespace

TCodeListDialog::TCodeListDialog(QWidget *owner)
    : TQuarnellForm(owner), StatusBar(new TStatusBar(this)), Grid(new TVirtualStringTree(this)),
      AddButton(newButton(this, "AddButton", "Add")), DeleteButton(newButton(this, "DeleteButton", "Delete")),
      SaveButton(newButton(this, "SaveButton", "Save")),
      CancelButton(newButton(this, "CancelButton", "Cancel"))
{
  StatusBar->setObjectName(QStringLiteral("StatusBar"));
  Grid->setObjectName(QStringLiteral("CodeListTree"));
  Grid->SetEditable(true);
  Grid->SetFullRowSelect(true);
  Grid->SetMultiSelect(true);
  Grid->OnGetText = [this](PVirtualNode node, TColumnIndex column, QString &text) {
    if (node->Index() < FRows.size())
      text = CellText(FRows[node->Index()], column);
  };
  Grid->OnEditing = [this](PVirtualNode, TColumnIndex column, bool &allowed) {
    allowed = column >= 0 && size_t(column) < FDefinition.Columns.size() &&
              !FDefinition.Columns[size_t(column)].ReadOnly;
  };
  Grid->OnNewText = [this](PVirtualNode node, TColumnIndex column, const QString &text) {
    SetCell(int(node->Index()), column, text);
  };
  CancelButton->SetModalResult(mrCancel);
  CancelButton->SetCancel(true);
  AddButton->SetOnClick([this] { AddRow(); });
  DeleteButton->SetOnClick([this] { DeleteSelectedRows(); });
  SaveButton->SetOnClick([this] {
    if (SaveRows() && FDefinition.CloseAfterSave)
      SetModalResult(mrOk);
  });

  auto *buttons = new QVBoxLayout;
  for (TButton *button : {AddButton, DeleteButton, SaveButton, CancelButton})
    buttons->addWidget(button);
  buttons->addStretch();
  auto *body = new QHBoxLayout;
  body->addWidget(Grid, 1);
  body->addLayout(buttons);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(body, 1);
  layout->addWidget(StatusBar);
}

void TCodeListDialog::SetDefinition(TCodeListDefinition definition)
{
  FDefinition = std::move(definition);
  for (const TCodeListColumn &column : FDefinition.Columns)
    Grid->Header().AddColumn(column.Caption, column.Width);
}

void TCodeListDialog::SyncWithDb()
{
  FRows.clear();
  FDeleted.clear();
  Query->SetConnectOnExecute(true);
  SetStatement(*Query, FDefinition.Select);
  for (Query->Execute(); !Query->Eof(); Query->Next()) {
    TRow row;
    for (int i = 0; i < Query->FieldCount(); ++i)
      row.Fields.insert(Query->FieldName(i), Query->Field(i));
    FRows.push_back(std::move(row));
  }
  fillGrid();
  showStatus();
}

void TCodeListDialog::fillGrid()
{
  Grid->Clear();
  Grid->SetRootNodeCount(unsigned(FRows.size()));
}

void TCodeListDialog::showStatus()
{
  if (FRows.empty()) {
    StatusBar->SetSimpleText(notSetText);
    return;
  }
  const TRow &first = FRows.front();
  QString name;
  IMainWindowServices::UserFullName(first.Fields.value(FDefinition.ModifiedByField).toInt(), name);
  StatusBar->SetSimpleText(
      QStringLiteral("Last modified at ") +
      DateTimeToStr(QDateTimeToTDateTime(first.Fields.value(QStringLiteral("TIMESTAMP")).toDateTime())) +
      QStringLiteral(" by ") + name);
}

QString TCodeListDialog::CellText(const TRow &row, int column) const
{
  if (column < 0 || size_t(column) >= FDefinition.Columns.size())
    return {};
  return row.Fields.value(FDefinition.Columns[size_t(column)].Field).toString();
}

void TCodeListDialog::StoreCell(TRow &row, int column, const QString &text)
{
  row.Fields.insert(FDefinition.Columns[size_t(column)].Field, text);
}

void TCodeListDialog::SetCell(int row, int column, const QString &text)
{
  if (row < 0 || row >= RowCount() || column < 0 || size_t(column) >= FDefinition.Columns.size())
    return;
  StoreCell(FRows[size_t(row)], column, text);
  FRows[size_t(row)].Changed = true;
  CellChanged(row, column);
}

void TCodeListDialog::CellChanged(int, int) {}

bool TCodeListDialog::CanDelete(int)
{
  return true;
}

void TCodeListDialog::PrepareNewRow(TRow &) {}

QVariant TCodeListDialog::BindValue(const TRow &row, const TFieldBind &bind) const
{
  return bind.Field.isEmpty() ? QVariant(MainDM ? MainDM->UserId : 0) : row.Fields.value(bind.Field);
}

bool TCodeListDialog::isBlank(const TRow &row, const TCodeListColumn &column) const
{
  return row.Fields.value(column.Field).toString().trimmed().isEmpty();
}

void TCodeListDialog::focusCell(int row, int column)
{
  PVirtualNode node = Grid->GetFirst();
  for (int i = 0; node && i < row; ++i)
    node = Grid->GetNextSibling(node);
  if (!node)
    return;
  Grid->ClearSelection();
  Grid->SetSelected(node, true);
  Grid->SetFocusedNode(node);
  Grid->SetFocusedColumn(column);
  Grid->ScrollIntoView(node, true);
}

void TCodeListDialog::EditCell(int row, int column)
{
  focusCell(row, column);
  if (Grid->FocusedNode() && int(Grid->FocusedNode()->Index()) == row)
    Grid->EditNode(Grid->FocusedNode(), TColumnIndex(column));
}

QGroupBox *TCodeListDialog::PlaceInGroupBox(const QString &title)
{
  auto *box = new QGroupBox(title, this);
  delete layout();
  auto *buttons = new QVBoxLayout;
  for (TButton *button : {AddButton, DeleteButton, SaveButton, CancelButton})
    buttons->addWidget(button);
  buttons->addStretch();
  auto *body = new QHBoxLayout(box);
  body->addWidget(Grid, 1);
  body->addLayout(buttons);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(box, 1);
  layout->addWidget(StatusBar);
  return box;
}

bool TCodeListDialog::CanAdd()
{
  if (Texts.AddBlocked.isEmpty())
    return true;
  for (const TRow &row : FRows)
    for (const TCodeListColumn &column : FDefinition.Columns)
      if (column.Required && isBlank(row, column)) {
        MessageDlg(Texts.AddBlocked, mtWarning, mbOK, 0);
        return false;
      }
  return true;
}

bool TCodeListDialog::Validate()
{
  for (size_t c = 0; c < FDefinition.Columns.size(); ++c) {
    const TCodeListColumn &column = FDefinition.Columns[c];
    QSet<QString> seen;
    for (size_t r = 0; r < FRows.size(); ++r) {
      if (column.Required && isBlank(FRows[r], column)) {
        MessageDlg(Texts.Blank, mtWarning, mbOK, 0);
        focusCell(int(r), int(c));
        return false;
      }
      const QString key = FRows[r].Fields.value(column.Field).toString().trimmed().toUpper();
      if (!column.Unique || key.isEmpty())
        continue;
      if (seen.contains(key)) {
        MessageDlg(Texts.Duplicate, mtWarning, mbOK, 0);
        focusCell(int(r), int(c));
        return false;
      }
      seen.insert(key);
    }
  }
  return true;
}

void TCodeListDialog::AddRow()
{
  if (Grid->IsEditing())
    Grid->EndEditNode();
  if (!CanAdd())
    return;
  SetStatement(*Query, FDefinition.NewRow);
  bindRow(FDefinition.NewRowBinds, TRow());
  if (!ExecuteQuery() || Query->Eof())
    return;
  TRow row;
  for (int i = 0; i < Query->FieldCount(); ++i)
    row.Fields.insert(Query->FieldName(i), Query->Field(i));
  row.Changed = true;
  PrepareNewRow(row);
  FRows.push_back(std::move(row));
  Grid->SetRootNodeCount(unsigned(FRows.size()));
  for (size_t c = 0; c < FDefinition.Columns.size(); ++c)
    if (!FDefinition.Columns[c].ReadOnly) {
      EditCell(RowCount() - 1, int(c));
      break;
    }
}

void TCodeListDialog::bindRow(const std::vector<TFieldBind> &binds, const TRow &row)
{
  for (const TFieldBind &bind : binds) {
    Query->DeclareVariable(bind.Bind, bind.Type);
    Query->SetVariable(bind.Bind, BindValue(row, bind));
  }
}

void TCodeListDialog::DeleteSelectedRows()
{
  if (Grid->IsEditing())
    Grid->EndEditNode();
  std::vector<int> selected;
  for (PVirtualNode node = Grid->GetFirstSelected(); node; node = Grid->GetNextSelected(node))
    selected.push_back(int(node->Index()));
  if (selected.empty() && Grid->FocusedNode())
    selected.push_back(int(Grid->FocusedNode()->Index()));
  // From the last, so the positions of the rows still to go stay valid.
  std::sort(selected.rbegin(), selected.rend());
  const int cursor = selected.empty() || !FDefinition.DeleteMovesLastRow ? -1 : selected.back();
  const auto erase = [this](int index) {
    if (FDefinition.DeleteMovesLastRow && size_t(index) + 1 < FRows.size()) {
      FRows[size_t(index)] = std::move(FRows.back());
      FRows.pop_back();
    } else {
      FRows.erase(FRows.begin() + index);
    }
  };
  const auto placeCursor = [this, cursor] {
    fillGrid();
    if (cursor >= 0 && RowCount() > 0)
      focusCell(std::min(cursor, RowCount() - 1), 0);
  };
  if (FDefinition.Delete.isEmpty()) {
    // Nothing is written: the save replaces the table with what the list still holds.
    for (const int index : selected)
      if (CanDelete(index))
        erase(index);
    placeCursor();
    return;
  }
  for (const int index : selected) {
    if (!CanDelete(index))
      continue;
    try {
      PendingWork();
      SetStatement(*Query, FDefinition.Delete);
      bindRow(FDefinition.DeleteBinds, FRows[size_t(index)]);
      Query->Execute();
    } catch (const std::exception &error) {
      if (IsConnectionLost(error)) {
        HandleConnectionLost(Exception(DialogErrorText(error, {})));
        return;
      }
      // The row stays, as the database still has it.
      TDialogErrorTexts texts = Texts.DeleteErrors;
      if (texts.InUse.isEmpty())
        texts.InUse = StatementTexts.InUse;
      MessageDlg(DialogErrorText(error, texts), mtError, mbOK, 0);
      continue;
    }
    FDeleted.emplace_back(index, FRows[size_t(index)]);
    erase(index);
  }
  placeCursor();
}

bool TCodeListDialog::SaveRows()
{
  if (Grid->IsEditing())
    Grid->EndEditNode();
  if (!Validate())
    return false;
  FFailedRow = -1;
  const bool saved = RunListSave([this](TSaveScope &) {
    if (!FDefinition.SaveFirst.isEmpty()) {
      SetStatement(*Query, FDefinition.SaveFirst);
      Query->Execute();
    }
    for (size_t r = 0; r < FRows.size(); ++r) {
      const TRow &row = FRows[r];
      if (FDefinition.SaveChangedRowsOnly && !row.Changed)
        continue;
      FFailedRow = int(r);
      SetStatement(*Query, FDefinition.Save);
      bindRow(FDefinition.SaveBinds, row);
      Query->Execute();
    }
    FFailedRow = -1;
  });
  if (saved)
    for (TRow &row : FRows)
      row.Changed = false;
  return saved;
}

bool TCodeListDialog::RunListSave(const std::function<void(TSaveScope &scope)> &save)
{
  if (RunSave(save, Texts.SaveErrors, true)) {
    FDeleted.clear();
    return true;
  }
  // The pending deletes were undone with the save: their rows come back where they were (a row
  // that had taken a deleted row's place goes back to the end).
  const TRow failed = FFailedRow >= 0 && FFailedRow < RowCount() ? FRows[size_t(FFailedRow)] : TRow();
  for (auto deleted = FDeleted.rbegin(); deleted != FDeleted.rend(); ++deleted) {
    const size_t index = std::min<size_t>(size_t(deleted->first), FRows.size());
    if (FDefinition.DeleteMovesLastRow && index < FRows.size()) {
      FRows.push_back(std::move(FRows[index]));
      FRows[index] = deleted->second;
    } else {
      FRows.insert(FRows.begin() + index, deleted->second);
    }
  }
  FDeleted.clear();
  fillGrid();
  if (FFailedRow >= 0)
    for (size_t r = 0; r < FRows.size(); ++r)
      if (FRows[r].Fields == failed.Fields) {
        focusCell(int(r), 0);
        break;
      }
  FFailedRow = -1;
  return false;
}
