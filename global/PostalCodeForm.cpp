/*
 * Runs the postal code dialog on a list pane and a manager that the form and the pane share. Edits
 * and additions live in the pane's rows, marked Changed, until SaveActionExecute writes them in
 * one unit; DeleteSelected commits at once and takes the rows out of the grid afterwards. SortBy
 * reads the rows again in the new order and lays the unsaved ones over them. An open cell editor
 * is ended or cancelled before each of these, since its text is not yet in the row.
 */
#include "global/PostalCodeForm.h"

#include "core/DialogTexts.h"
#include "core/ListPane.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/VirtualTree.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

namespace {

// Indexed by grid column, so the order has to match SetColumns: a click on column 2 sorts by
// STATE. The names also have to be ones SetOrder knows, or it takes CODE.
const std::array<const char *, 5> orderColumns{"CODE", "CITY", "STATE", "COUNTY", "COUNTRY"};
const QString idField = QStringLiteral("POSTAL_CODE_ID");

} // namespace

TPostalCodeForm::TPostalCodeForm(QWidget *owner)
    : TQuarnellForm(owner), PostalCodes(new TListPane(*this)),
      PostalCodeTree(ui::Named(PostalCodes->Grid, "PostalCodeTree", 1801)),
      SaveButton(ui::Named(new TButton(QStringLiteral("Save"), this), "SaveButton", 2)),
      AddButton(ui::Named(new TButton(QStringLiteral("Add"), this), "AddButton", 1602)),
      DeleteButton(ui::Named(new TButton(QStringLiteral("Delete"), this), "DeleteButton", 241)),
      Manager(std::make_shared<TPostalCodeManager>())
{
  SetName(QStringLiteral("PostalCodeForm"));
  SetCaption(QStringLiteral("Postal Codes"));
  SetHelpContext(1800);
  PostalCodes->SetColumns(
      {{.Caption = QStringLiteral("Code"), .Field = QStringLiteral("CODE"), .Width = 75},
       {.Caption = QStringLiteral("City"), .Field = QStringLiteral("CITY"), .Width = 125},
       {.Caption = QStringLiteral("State"), .Field = QStringLiteral("STATE"), .Width = 125},
       {.Caption = QStringLiteral("County"), .Field = QStringLiteral("COUNTY"), .Width = 125},
       {.Caption = QStringLiteral("Country"), .Field = QStringLiteral("COUNTRY"), .Width = 131}});
  PostalCodeTree->Header().SetAutoResize(true);
  // The pane gets the same object the form keeps, so an order set on Manager also holds for the
  // pane's own Load.
  PostalCodes->SetSource(Manager);
  // An added row is saved once a cell of it took a new text.
  PostalCodes->PrepareNewRow = [](TListRow &row) { row.Changed = false; };
  PostalCodeTree->OnExit = [this] {
    if (PostalCodeTree->IsEditing())
      PostalCodeTree->EndEditNode();
  };
  PostalCodeTree->OnHeaderClick = [this](TColumnIndex column, Qt::MouseButton, Qt::KeyboardModifiers) {
    SortBy(column);
  };
  PostalCodeTree->OnChange = [this](PVirtualNode) { DeleteActionUpdate(); };
  SaveButton->SetOnClick([this] { SaveActionExecute(); });
  AddButton->SetOnClick([this] { PostalCodes->AddRow(); });
  DeleteButton->SetOnClick([this] { DeleteSelected(); });
  DeleteButton->setEnabled(false);

  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(SaveButton);
  buttons->addWidget(AddButton);
  buttons->addWidget(DeleteButton);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(PostalCodes, 1);
  layout->addLayout(buttons);
  resize(640, 420);
}

void TPostalCodeForm::SyncWithDb()
{
  FDescending = false;
  FSortColumn = 0;
  // Set before the load, which uses it. It has to agree with the two fields above: column 0
  // ascending is CODE, so a first click on Code sorts descending.
  Manager->SetOrder(QStringLiteral("CODE"), false);
  PostalCodes->Load();
  DeleteActionUpdate();
}

std::vector<TListRow> TPostalCodeForm::Changed() const
{
  std::vector<TListRow> changed;
  std::copy_if(PostalCodes->Rows().begin(), PostalCodes->Rows().end(), std::back_inserter(changed),
               [](const TListRow &row) { return row.Changed; });
  return changed;
}

void TPostalCodeForm::SortBy(int column)
{
  if (column < 0 || column >= int(orderColumns.size()))
    return;
  if (PostalCodeTree->IsEditing())
    PostalCodeTree->EndEditNode();
  // From Code ascending, a click on City sorts ascending, a second click descending and a third
  // ascending again.
  const bool descending = column == FSortColumn ? !FDescending : false;
  Manager->SetOrder(QString::fromLatin1(orderColumns[size_t(column)]), descending);
  std::vector<TListRow> postalCodes = Manager->Load();
  // Stored after the read: if that throws, the two fields still describe the rows on show.
  FDescending = descending;
  FSortColumn = column;
  // The edits Save is still to write are what the rows show; added ones not yet saved stay last.
  for (const TListRow &changed : Changed()) {
    // Matched by id, as any of the texts may have been edited. An edited row keeps the place of
    // its stored text: a CODE changed from 100 to 900 stays where 100 sorts.
    const auto read = std::find_if(postalCodes.begin(), postalCodes.end(), [&](const TListRow &row) {
      return row.Fields.value(idField) == changed.Fields.value(idField);
    });
    if (read != postalCodes.end())
      *read = changed;
    else
      postalCodes.push_back(changed);
  }
  PostalCodes->SetRows(std::move(postalCodes));
  DeleteActionUpdate();
}

void TPostalCodeForm::DeleteActionUpdate()
{
  DeleteButton->setEnabled(PostalCodeTree->SelectedCount() > 0);
}

void TPostalCodeForm::DeleteSelected()
{
  if (PostalCodeTree->IsEditing())
    PostalCodeTree->CancelEditNode();
  // The rows are copied before anything is deleted, because a node's index, which is its row
  // number in the pane, is no longer valid once rows are removed.
  std::vector<TListRow> deleted;
  for (PVirtualNode node = PostalCodeTree->GetFirstSelected(); node;
       node = PostalCodeTree->GetNextSelected(node))
    deleted.push_back(PostalCodes->Row(int(node->Index())));
  // A failed delete was told; nothing was deleted and the rows stay. A postal code another
  // workstation changed since it was read is not deleted: the refusal is told and the postal codes
  // to delete are shown as stored, the user's edits of the others kept.
  try {
    if (!deleted.empty() && Manager->DeletePostalCodes(deleted, [&](TSaveScope &scope) {
          if (!PostalCodes->RowsStoredAsLoaded(scope, deleted, idField))
            throw EChangedElsewhere();
        })) {
      // The grid loses the rows only after the commit, so a failed delete still finds them there.
      PostalCodes->DeleteSelectedRows({});
      PostalCodes->DeletesCommitted(deleted, idField);
    }
  } catch (const EChangedElsewhere &error) {
    TellSaveFailure(error, {}, true);
    std::vector<QVariant> keys;
    for (const TListRow &row : deleted)
      keys.push_back(row.Fields.value(idField));
    PostalCodes->ShowStoredAgain(idField, keys);
  }
  DeleteActionUpdate();
}

void TPostalCodeForm::SaveActionExecute()
{
  // Puts the text still in the editor into its row, so that the save includes it.
  if (PostalCodeTree->IsEditing())
    PostalCodeTree->EndEditNode();
  const ui::CursorScope wait(crSQLWait);
  const bool saved = RunSave([this](TSaveScope &scope) { PostalCodes->Save(scope); },
                             {.Other = DialogText::SaveFailed}, true);
  PostalCodes->SaveEnded(saved);
  // A successful save closes with mrCancel, so the modal result does not tell a caller that data
  // changed.
  SetModalResult(saved ? mrCancel : mrNone);
}
