/*
 * Keeps a list box, its name edit and its buttons in step with one family of rows in the view. A
 * change goes to the view and to the list by the same index, so both must hold the rows in the
 * same order, and the editor is then marked modified. A new selection reaches the page through
 * ShowSelected, which calls its Show or Clear, unless the page's flag or FChanging is set.
 */
#include "marc/RowListGroup.h"

#include "marc/EntryEvents.h"
#include "marc/ViewEditor.h"
#include "platform/ui/Components.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Interaction.h"

#include <QKeyEvent>
#include <QLineEdit>

TRowListGroup::TRowListGroup(TMARCViewEditForm &editor, const TRowListControls &controls,
                             TMARCView::TRowFamily family, TRowListActions actions, const bool &showing)
    : QObject(controls.List), FEditor(editor), FControls(controls), FFamily(family),
      FActions(std::move(actions)), FPageShowing(showing)
{
  FControls.List->OnMove = [this](int from, int to) { MoveRow(from, to); };
  ui::OnEvent(FControls.List, &QListWidget::currentRowChanged, this, [this] {
    if (!FPageShowing && !FChanging)
      ShowSelected();
  });
  // At either end the target is -1 or the row count, which MoveRow turns down.
  FControls.UpButton->SetOnClick([this] { MoveRow(Row(), Row() - 1); });
  FControls.DownButton->SetOnClick([this] { MoveRow(Row(), Row() + 1); });
  FControls.NewButton->SetOnClick([this] { NewRow(); });
  FControls.DeleteButton->SetOnClick([this] { DeleteRow(); });
  // Qt sends textEdited for typing but not for setText, so ShowRow can fill the edit without
  // writing the name back.
  ui::OnEvent(FControls.NameEdit, &QLineEdit::textEdited, this,
              [this](const QString &text) { NameChange(text); });
  ui::OnKeys(FControls.NameEdit, marc::EnterKeys, [this](QKeyEvent *) {
    FControls.NewButton->click();
    return true;
  });
  ui::OnKeys(FControls.NameEdit, {Qt::Key_Up, Qt::Key_Down}, [this](QKeyEvent *event) {
    SelectNeighbour(event->key() == Qt::Key_Up ? -1 : 1);
    return true;
  });
}

TMARCView &TRowListGroup::View() const
{
  return *FEditor.View();
}

int TRowListGroup::Row() const
{
  return FControls.List->currentRow();
}

void TRowListGroup::Fill()
{
  FChanging = true;
  FControls.List->clear();
  if (FEditor.View())
    for (const QByteArray &name : View().RowLabels(FFamily))
      FControls.List->addItem(QString::fromUtf8(name));
  FChanging = false;
}

void TRowListGroup::UpdateMoveButtons()
{
  const int row = Row();
  FControls.UpButton->setEnabled(row > 0);
  FControls.DownButton->setEnabled(row >= 0 && row < FControls.List->count() - 1);
}

// An invalid entry holds back Show only; Clear still runs when no row is selected.
void TRowListGroup::ShowSelected()
{
  if (Row() < 0)
    FActions.Clear();
  else if (!FEditor.EntryInvalid())
    FActions.Show();
}

void TRowListGroup::ShowRow()
{
  FControls.NameEdit->setText(FControls.List->currentItem()->text());
  FControls.NameEdit->setEnabled(true);
  FControls.DeleteButton->setEnabled(true);
  UpdateMoveButtons();
  FEditor.UpdateEditMenu();
}

void TRowListGroup::ClearRow()
{
  FControls.NameEdit->clear();
  FControls.NameEdit->setEnabled(false);
  FControls.DeleteButton->setEnabled(false);
  UpdateMoveButtons();
}

void TRowListGroup::MoveRow(int from, int to)
{
  if (from < 0 || to < 0 || to >= FControls.List->count())
    return;
  // The row moves in every language.
  View().MoveRow(FFamily, from, to);
  // Moving the item can change the current row for a moment; muted, that does not reach the page,
  // so the move buttons are updated by hand.
  FChanging = true;
  marc::MoveItem(FControls.List, from, to);
  FChanging = false;
  UpdateMoveButtons();
  FEditor.SetModified();
}

void TRowListGroup::NewRow()
{
  const QByteArray indicators = TMARCView::FormatIndicators(View().CurrentFormat);
  // Only primary rows have a UNIMARC variant.
  const bool unimarc = FFamily == TMARCView::TRowFamily::Primary && View().MarcVariant == 1;
  // One tag per language, numbered from the family's base (language 2 gets base + 2), keeps row
  // numbers equal in every language.
  for (int language = 0; language < FEditor.LanguageCount(); ++language)
    View().AddViewTag(QString::number(TMARCView::BaseNumber(FFamily) + language), indicators, unimarc,
                      "\\a " + FActions.NewName.toUtf8());
  FControls.List->addItem(FActions.NewName);
  // Selecting the item calls the page's Show, so the view must already hold the row.
  FControls.List->setCurrentRow(FControls.List->count() - 1);
  FControls.NameEdit->setFocus();
  FControls.NameEdit->selectAll();
  FEditor.SetModified();
}

void TRowListGroup::DeleteRow()
{
  const int row = Row();
  if (row < 0 || !FEditor.Confirm(FActions.DeleteQuestion))
    return;
  View().DeleteRow(FFamily, row);
  FChanging = true;
  delete FControls.List->takeItem(row);
  FChanging = false;
  marc::SelectAfterDelete(FControls.List, row);
  // The selection signal may not come when the row number stays the same, so the details are
  // refreshed explicitly.
  ShowSelected();
  FActions.Deleted();
  FEditor.SetModified();
}

void TRowListGroup::NameChange(const QString &text)
{
  if (Row() < 0)
    return;
  FControls.List->currentItem()->setText(text);
  View().SetRowLabel(FFamily, Row(), text.toUtf8());
  FEditor.SetModified();
}

void TRowListGroup::SelectNeighbour(int step)
{
  const int row = Row() + step;
  if (row < 0 || row >= FControls.List->count())
    return;
  // The selection comes first: through Show it can put the new row's name in the edit, which
  // selectAll then marks.
  FControls.List->setCurrentRow(row);
  FControls.NameEdit->setFocus();
  FControls.NameEdit->selectAll();
}
