// The nodes of the copy form's six parameter trees, what each copies, the links between the nodes
// that need one another and the nodes of a data load.
#pragma once

#include "copyparams/CPMainForm.h"

#include <QString>
#include <vector>

// How a node starts: a root or group node shows no image and is never ticked.
enum class TCPStart { Group, Ticked, Unticked };

// A node of a tree in display order. Key is its tree's letter and its number in that order, the
// root 0; Level is its depth below the root.
struct TCPNodeDef {
  const char *Key;
  int Level;
  QString Caption;
  TCPStart Start;
  std::vector<TCPCopy> Copies = {};
};

// The nodes of the six trees, tree by tree, each tree's root first.
const std::vector<TCPNodeDef> &ParameterNodeDefs();

// A node and the nodes it needs, in the order the links are recorded: the nodes that need one
// node are asked about in that order.
struct TCPRequirementDef {
  const char *Key;
  std::vector<const char *> Requires;
};
const std::vector<TCPRequirementDef> &RequirementDefs();

// The Cataloging nodes of a data load, in the order they are ticked.
const std::vector<const char *> &DataLoadKeys();

// The text of a question in lines of at most `width` characters, each broken after the last blank,
// hyphen or tab that fits; the blank or tab at a break gives way to the line break. A word longer
// than a line stays whole.
QString WrapText(const QString &text, int width);
