/*
 * Lets the user reorder a list by dragging within it, but leaves the actual move to OnMove: a drop
 * works out the old and new row and passes them on, and the helpers below move or reselect an
 * item. Drags from other widgets are refused on entry and on each move.
 */
#include "marc/MoveListBox.h"

#include "platform/ui/Forms.h"

#include <QDropEvent>
#include <QScrollBar>

namespace {

constexpr int ScrollDownRow = 7;

} // namespace

TMoveListBox::TMoveListBox(QWidget *parent) : QListWidget(parent)
{
  setSelectionMode(QAbstractItemView::SingleSelection);
  setDragDropMode(QAbstractItemView::InternalMove);
  setDefaultDropAction(Qt::MoveAction);
}

void TMoveListBox::dragEnterEvent(QDragEnterEvent *event)
{
  if (event->source() == this)
    event->acceptProposedAction();
  else
    event->ignore();
}

void TMoveListBox::dragMoveEvent(QDragMoveEvent *event)
{
  if (event->source() != this) {
    event->ignore();
    return;
  }
  const int row = indexAt(event->position().toPoint()).row();
  const int top = indexAt(QPoint(0, 0)).row();
  if (row >= 0 && row == top)
    verticalScrollBar()->setValue(verticalScrollBar()->value() - 1);
  else if (row >= 0 && row == top + ScrollDownRow)
    verticalScrollBar()->setValue(verticalScrollBar()->value() + 1);
  event->acceptProposedAction();
}

void TMoveListBox::dropEvent(QDropEvent *event)
{
  const int from = currentRow();
  // A drop below the last item counts as a drop on it. In an empty list "to" stays -1 and nothing
  // moves.
  int to = indexAt(event->position().toPoint()).row();
  if (to < 0)
    to = count() - 1;
  // The list moves its item itself: Qt's own move would lose the item's link to the view.
  event->setDropAction(Qt::IgnoreAction);
  event->accept();
  if (from >= 0 && to >= 0 && from != to && OnMove)
    ui::RunHandler([this, from, to] { OnMove(from, to); });
}

namespace marc {

void MoveItem(QListWidget *list, int from, int to)
{
  // takeItem runs first, so "to" is the final row: in A B C D, moving 1 to 3 leaves A C D, then
  // gives A C D B.
  list->insertItem(to, list->takeItem(from));
  list->setCurrentRow(to);
}

void SelectAfterDelete(QListWidget *list, int position)
{
  list->setCurrentRow(position < list->count() ? position : list->count() - 1);
}

} // namespace marc
