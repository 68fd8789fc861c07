// What a dialog is opened for: the mode, the tree node and the institution, handed to it by the
// dialog factory.
#pragma once

#include <QString>

// The modes a dialog that edits a list of records opens in.
constexpr int EditModeAdd = 0;
constexpr int EditModeDelete = 1;
constexpr int EditModeModify = 2;

struct TDialogContext {
  int EditMode = EditModeModify;
  // The type key of the node that opened the dialog; empty when a menu opened it.
  QString NodeKey;
  // The node's record id (its type key for a static node) and its parent's id.
  QString NodeId;
  QString ParentId;
  // The node's caption, as the tree shows it.
  QString NodeText;
  // The caption of the node's parent, and the id and caption of its grandparent; empty where the
  // node has none (a record two levels below the one that names it).
  QString ParentText;
  QString GrandparentId;
  QString GrandparentText;
  // The institution current when the dialog was opened.
  int InstitutionId = -1;
};
