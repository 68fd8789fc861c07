// The edit-link interface of TVirtualStringTree: how a cell editor of our own is placed on a cell
// and driven by the tree. Item delegates of Qt are not used for editing, so every link keeps its
// own rules for keys and focus.
//
// The protocol, driven by the tree (TVirtualStringTree::EditNode):
//  1. The owner's OnCreateEditor answers a link for the node and column (none: the tree's own
//     TStringEditLink, a line edit).
//  2. PrepareEdit(tree, node, column): the link remembers the three, hides its control, parents
//     it to tree->viewport() and loads it with the cell's value (tree->GetText(node, column) or
//     the owner's data). False aborts the edit; the link is then released.
//  3. SetBounds(cell): the cell's rectangle in viewport coordinates. A link that wants the whole
//     column width takes tree->ColumnBounds(column) instead of the cell's own edges.
//  4. BeginEdit: show the control and give it the focus. From now on the tree
//       - hands every key pressed in the control (or in a widget inside it) to ProcessKey first;
//         when ProcessKey answers false, Esc cancels the edit, Enter and Return end it (accepted)
//         and every other key goes to the control;
//       - ends the edit (accepted) when the focus moves to a widget outside the control (popups
//         the control opened count as inside: their parent chain leads to it);
//       - calls SetBounds again with the cell's new rectangle when the view scrolls or a column
//         changes its width (so SetBounds may run many times during one edit).
//  5. At the end, either EndEdit (accepted: write the value with tree->SetText(node, column,
//     text), which hands it to the owner's OnNewText, or store it in the owner's data; then hide
//     the control) or CancelEdit (hide the control, write nothing). When EndEdit answers false
//     the edit stays open (a refused value); an exception from it keeps the edit open too and
//     reaches whoever ended the edit.
//  6. After EndEdit the tree raises OnEdited; after CancelEdit, OnEditCancelled. A link that
//     wants the node's data read afresh calls tree->ResetNode(node) at the end of EndEdit.
//
// Navigation rules (Enter or Down to the next visible node, Up to the previous one, ...) belong in
// ProcessKey: end the edit with tree->EndEditNode(), then move with tree->SetFocusedNode and
// tree->SetSelected. Calling EndEditNode or CancelEditNode from inside ProcessKey is allowed.
//
// Lifetime: the tree holds the link (a counted reference) from OnCreateEditor until the edit has
// ended and control is back in the event loop, so a link may end the edit from its control's own
// event. An owner that keeps its own reference may read the link's result after the edit. The
// link owns its control and deletes it in its destructor, through a QPointer: the control is a
// child of the viewport, so when the tree goes first, the control is already gone.
#pragma once

#include <QRect>
#include <memory>

class QKeyEvent;
class QWidget;
class TVirtualStringTree;
class TVirtualNode;
using PVirtualNode = TVirtualNode *;
using TColumnIndex = int;

class IVTEditLink {
public:
  virtual ~IVTEditLink() = default;

  virtual bool PrepareEdit(TVirtualStringTree *tree, PVirtualNode node, TColumnIndex column) = 0;
  virtual void SetBounds(const QRect &cell) = 0;
  virtual QRect GetBounds() const = 0;
  virtual bool BeginEdit() = 0;
  virtual bool EndEdit() = 0;
  virtual bool CancelEdit() = 0;
  // The control placed on the cell; the tree watches its keys and focus.
  virtual QWidget *Control() const = 0;
  // A key pressed in the control while the edit runs; true consumes it.
  virtual bool ProcessKey(QKeyEvent *event)
  {
    (void)event;
    return false;
  }
};

using IVTEditLinkPtr = std::shared_ptr<IVTEditLink>;
