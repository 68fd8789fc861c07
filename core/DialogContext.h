// What a dialog is opened for: the mode, the tree node and the institution, handed to it by the
// dialog factory.
#pragma once

#include <QList>
#include <QString>

// The modes a dialog that edits a list of records opens in.
constexpr int EditModeAdd = 0;
constexpr int EditModeDelete = 1;
constexpr int EditModeModify = 2;

// A node above the one that opened a dialog.
struct TContextNode {
  QString Id;
  QString Text;
};

struct TDialogContext {
  int EditMode = EditModeModify;
  // The type key of the node that opened the dialog; empty when a menu opened it.
  QString NodeKey;
  // The node's record id (its type key for a static node) and its parent's id.
  QString NodeId;
  QString ParentId;
  // The node's caption, as the tree shows it.
  QString NodeText;
  // The nodes above it up to the tree's root, its parent first.
  QList<TContextNode> Ancestors;
  // The institution current when the dialog was opened.
  int InstitutionId = -1;
  // The staff user the dialog writes as (the rows' MODIFIED_BY and USER_ID); -1 leaves the one
  // the dialog has, the user logged on when it was made.
  int UserId = -1;
};
