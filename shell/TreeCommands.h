// What a tree command acts on, read from the database rather than taken from the tree.
#pragma once

class TMainForm;
class TTreeNode;
class TTreeView;

// The record a node stands for, as stored now, read for a delete of it, by the kinds of record node
// the trees' deletes act on: the main session's write lock is taken first, so that the delete's
// statements follow in the same unit. A record another workstation deleted or renamed since its
// branch was read refuses the delete with the changed-elsewhere text, and the tree shows it as
// stored: the node goes, or takes the stored caption. A failed read is told as the database not
// updated. Answers whether the delete may go on; a refusal leaves nothing pending. Static nodes and
// kinds of node no delete reads go on.
bool NodeAsStored(TMainForm &form, TTreeView *tree, TTreeNode *node);

// Whether the records the node and the nodes above it stand for are still stored, read as a dialog
// opens on the node to modify its record: a record another workstation deleted since its branch was
// read is told with the changed-elsewhere text and its node goes from the tree, the dialog not
// opened. Nodes of kinds no record is read for (static nodes, institutions) are taken as shown, and
// a failed read is left to the dialog, which reads the record next.
bool NodeStillStored(TMainForm &form, TTreeView *tree, TTreeNode *node);
