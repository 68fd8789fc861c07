// What a tree command acts on, read from the database rather than taken from the tree.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

class TMainForm;
class TTreeNode;
class TTreeView;

// The record a node stands for, as a tree delete reads it: every column of its row, as text. `Read`
// is false for static nodes and kinds of node no delete reads.
struct TNodeRecord {
  bool Read = false;
  QStringList Row;
};

// The kinds of record node the trees' deletes read, in no order.
QStringList DeletedRecordKinds();
// The table of the records of such a kind and its id column; empty names for another kind.
std::pair<QString, QString> DeletedRecordTable(const QString &typeKey);

// The record a node stands for, read by its id as a tree delete asks its question (before the
// question, without the write lock: the person answers first). A record another workstation deleted
// since its branch was read refuses the delete with the changed-elsewhere text and its node goes; a
// record found gives its node the stored caption, as the tree's loader would, so that the person
// answers on the record as stored. A failed read is told as the database not updated. Nothing when
// the delete is refused.
std::optional<TNodeRecord> NodeRecordAsAsked(TMainForm &form, TTreeView *tree, TTreeNode *node);

// The same record read again in the delete's unit: the main session's write lock is taken first, so
// that the delete's statements follow in the same unit. A record another workstation deleted since
// its branch was read, or changed in any column since `asked` was read (when the delete asked a
// question), refuses the delete with the changed-elsewhere text, and the tree shows it as stored:
// the node goes, or takes the stored caption. A delete that asks nothing acts on the record as
// stored, whose node takes the stored caption. A failed read is told as the database not updated.
// Answers whether the delete may go on; a refusal leaves nothing pending. Static nodes and kinds of
// node no delete reads go on.
bool NodeAsStored(TMainForm &form, TTreeView *tree, TTreeNode *node, const TNodeRecord *asked);

// The caption the tree's loader gives the node of a record of the kind (`typeKey`, a kind a delete
// reads) with the id, as stored now on the main session; nothing when the record is not stored or
// the kind is not one of them.
std::optional<QString> StoredNodeCaption(const QString &typeKey, const QString &id);

// Whether the records the node and the nodes above it stand for are still stored, read as a dialog
// opens on the node to modify its record: a record another workstation deleted since its branch was
// read is told with the changed-elsewhere text and its node goes from the tree, the dialog not
// opened; a record stored under another caption than the node shows (renamed elsewhere) gives the
// node its stored caption. Nodes of kinds no record is read for (static nodes, institutions) are
// taken as shown, and a failed read is left to the dialog, which reads the record next.
bool NodeStillStored(TMainForm &form, TTreeView *tree, TTreeNode *node);

// Whether the record of a node of the kind (`typeKey`) with the id is stored now on the main
// session; true for a static node and a kind no record is read for. A failed read passes on.
bool RecordStored(const QString &typeKey, const QString &id);

// Takes the node from the tree, untold, when its record or one above it is gone (as NodeStillStored
// finds it): the branch of the topmost record gone goes and the node above it is clicked. Answers
// whether a node went.
bool TakeNodeIfGone(TMainForm &form, TTreeView *tree, TTreeNode *node);
