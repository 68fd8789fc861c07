/*
 * Drives grids through their own editors and buttons for tests, so that typed text meets the same
 * limits as a person's. The list driver finds a top-level row by walking siblings, opens an
 * in-place editor through the grid, changes the editor's widget and then ends the edit; the grid
 * holds the editing state, so an editor left open by one call is seen by the next. The save
 * helpers script the message answers before the save runs and then compare the messages and the
 * database digests.
 */
#include "tests/support/dialogs/ListDriver.h"

#include "components/DruxCurrencyEdit.h"
#include "components/EditLinks.h"
#include "components/SelvarGrids.h"
#include "core/DialogTexts.h"
#include "platform/ui/VirtualTree.h"
#include "tests/support/db/TestDatabase.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QListWidget>
#include <gtest/gtest.h>

namespace testsupport {

QWidget *OpenCellEditor(TAbstractSelvarGrid *grid, int col, int row)
{
  grid->setFocus();
  grid->SetCol(col);
  grid->SetRow(row);
  grid->SetEditorMode(true);
  return ShownCellEditor(grid);
}

// Looks only at the viewport's direct children, so widgets nested inside an editor are not taken
// for it; were several visible, the last in child order would win.
QWidget *ShownCellEditor(TAbstractSelvarGrid *grid)
{
  QWidget *editor = nullptr;
  for (QWidget *child : grid->viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
    if (child->isVisible())
      editor = child;
  return editor;
}

namespace {

// The node `count` siblings after `node`; null past the last.
PVirtualNode siblingAfter(TVirtualStringTree *tree, PVirtualNode node, int count)
{
  // A count of 2 takes two steps; a count of 0 or less gives the starting node itself.
  while (node && count-- > 0)
    node = tree->GetNextSibling(node);
  return node;
}

} // namespace

PVirtualNode TListDriver::Node(int row) const
{
  return siblingAfter(FGrid, FGrid->GetFirst(), row);
}

PVirtualNode TListDriver::Child(PVirtualNode parent, int row) const
{
  return siblingAfter(FGrid, FGrid->GetFirstChild(parent), row);
}

int TListDriver::RowCount() const
{
  // Counts top-level nodes only, which matches Node, Column and Rows: none of them descends into
  // children.
  return int(FGrid->RootNodeCount());
}

void TListDriver::Select(std::initializer_list<int> rows) const
{
  FGrid->ClearSelection();
  for (const int row : rows)
    FGrid->SetSelected(Node(row), true);
  // An empty list only clears the selection and leaves the focus where it was.
  if (rows.size() > 0)
    FGrid->SetFocusedNode(Node(*rows.begin()));
}

bool TListDriver::Type(int row, int column, const QString &text) const
{
  // With no editor open both values are -1 and match no real cell, so the cell is opened; an
  // editor already open on this cell is typed into as it stands.
  if (EditedRow() != row || EditedColumn() != column)
    if (!FGrid->EditNode(Node(row), column))
      return false;
  const auto link = std::dynamic_pointer_cast<TStringEditLink>(FGrid->EditLink());
  if (!link)
    return false;
  // Typed over the whole text, as a person does: the edit's limits apply.
  link->Edit()->selectAll();
  // QLineEdit's insert replaces the selection and obeys the validator, which setText would bypass.
  link->Edit()->insert(text);
  return FGrid->EndEditNode();
}

bool TListDriver::Choose(int row, int column, const QString &text) const
{
  if (EditedRow() != row || EditedColumn() != column)
    if (!FGrid->EditNode(Node(row), column))
      return false;
  const auto link = std::dynamic_pointer_cast<TComboEditLink>(FGrid->EditLink());
  // A missing drop-down and an unknown text both give -1, so one branch cancels the edit for
  // either; index 0 is a valid choice.
  const int index = link ? link->Combo()->findText(text, Qt::MatchExactly) : -1;
  if (index < 0) {
    FGrid->CancelEditNode();
    return false;
  }
  link->Combo()->setCurrentIndex(index);
  return FGrid->EndEditNode();
}

QStringList TListDriver::Column(int column) const
{
  QStringList texts;
  for (PVirtualNode node = FGrid->GetFirst(); node; node = FGrid->GetNextSibling(node))
    texts << FGrid->GetText(node, column);
  return texts;
}

QStringList TListDriver::Rows(int columns) const
{
  QStringList rows;
  for (PVirtualNode node = FGrid->GetFirst(); node; node = FGrid->GetNextSibling(node)) {
    QStringList cells;
    for (int column = 0; column < columns; ++column)
      cells << FGrid->GetText(node, column);
    rows << cells.join(u'|');
  }
  return rows;
}

QStringList TListDriver::Choices(int row, int column) const
{
  FGrid->EditNode(Node(row), column);
  const auto link = std::dynamic_pointer_cast<TComboEditLink>(FGrid->EditLink());
  if (!link)
    return {QStringLiteral("no drop-down")};
  const QStringList items = link->GetItems();
  FGrid->CancelEditNode();
  return items;
}

int TListDriver::EditedRow() const
{
  // Index is the node's position among its siblings, so a child node reports its place under its
  // parent.
  return FGrid->IsEditing() ? int(FGrid->EditedNode()->Index()) : -1;
}

int TListDriver::EditedColumn() const
{
  return FGrid->IsEditing() ? FGrid->EditColumn() : -1;
}

QString TListDriver::EditorText() const
{
  const auto link = std::dynamic_pointer_cast<TStringEditLink>(FGrid->EditLink());
  return link ? link->Edit()->text() : QString();
}

void ExpectChangedElsewhereRefusal(const QString &path, QAbstractButton *save)
{
  const QString before = DatabaseDigests(path);
  Scripted().ClearRequests();
  // The answer is queued first because the message box opens and is answered inside click().
  Scripted().AnswerMessage(mrOk);
  save->click();
  EXPECT_EQ(Scripted().Messages(), QStringList{DialogText::ChangedElsewhere});
  EXPECT_EQ(DatabaseDigests(path), before) << "nothing is written";
}

void ExpectRecordGoneRefusal(const QString &path, QAbstractButton *save)
{
  const QString before = DatabaseDigests(path);
  Scripted().ClearRequests();
  Scripted().AnswerMessage(mrOk);
  save->click();
  EXPECT_EQ(Scripted().Messages(), QStringList{DialogText::DialogRecordDeleted});
  EXPECT_EQ(DatabaseDigests(path), before) << "nothing is written";
  // The button is still used after the click, so the dialog must be hidden by its closing, not yet
  // destroyed.
  EXPECT_FALSE(save->window()->isVisible()) << "the dialog closes";
}

void SaveUnderFault(TFaultPoint &point, const QString &path, const std::function<void()> &save,
                    const QStringList &told)
{
  SaveUnderFault(point, path, save, [&told] {
    // A list given must equal all messages shown, in order and number.
    return told.isEmpty() ? !Scripted().Messages().isEmpty() : Scripted().Messages() == told;
  });
}

void SaveUnderFault(TFaultPoint &point, const QString &path, const std::function<void()> &save,
                    const std::function<bool()> &told)
{
  // The fault has to be armed before the save starts; a run whose Number is 0 gets no scripted
  // answer. Told is set before Saved, which closes the run.
  point.Arm(MainDM->MainSession, path);
  if (point.Number)
    Scripted().AnswerMessage(mrOk);
  save();
  point.Told = told();
  point.Saved();
}

} // namespace testsupport
