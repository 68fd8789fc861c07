// The module trees of the main window: their static nodes, how a list of data nodes is hung into
// a tree view, and the order of siblings.
#pragma once

#include "foundation/StdAlgorithms.h"
#include "foundation/StdContainers.h"
#include "core/DataNode.h"

#include <QList>
#include <QString>

class TCharMapper;
class TTreeNode;
class TTreeView;

// The six module trees.
enum class TModuleTree { GlobalSettings, Opac, Cataloging, Circulation, Acquisitions, Asr };

// What the sibling order depends on: the character mapper that makes the sort keys of captions
// (none: captions are compared as they are) and the ORDER BY expression of the location lists.
struct TTreeSortSettings {
  TCharMapper *CharMapper = nullptr;
  QString LocationOrderBy = QStringLiteral("UPPER(NAME)");
};

// Hangs each data node it is given under the first node of the tree, in display order, whose Id
// is the data node's ParentId.
class TAddNodeToTree : public IUnaryFunctor {
public:
  explicit TAddNodeToTree(TTreeView *treeView) : FTreeView(treeView) {}
  // An item whose parent is not in the tree is left out. Answers True: the walk goes on.
  bool Execute(const IInterfacePtr &item) override;

private:
  TTreeView *FTreeView;
};

namespace QuarnellTreeUtil {

// The static nodes of each tree, in table order; the conditions are read from the database.
IListPtr BuildGlobalSettingsList();
IListPtr BuildOpacList();
IListPtr BuildCatalogingList();
IListPtr BuildCirculationList();
IListPtr BuildAcquisitionsList();
IListPtr BuildAsrList();
// Appends the controlled patron value nodes (their branch node first).
void AddControlledPatronValueNodes(const IListPtr &list);

void AddListToTree(TTreeView *treeView, const IListPtr &list);

int CompareIntegers(int a, int b);
// The sibling order: by sort keys when both nodes have one, else by the mapped captions; record
// nodes of locations (and of the other location-keyed branches) by number when the locations are
// not sorted by name.
int CompareTreeNodes(TTreeNode *node1, TTreeNode *node2, const TTreeSortSettings &settings);
// Sort the children of one node (null: the top level), or every level, in that order. Each sort
// maps every caption once.
void SortChildren(TTreeView *treeView, TTreeNode *parent, const TTreeSortSettings &settings);
// Puts nodes that are not in a tree yet (a branch before it joins one) in the same order.
void SortNodes(QList<TTreeNode *> &nodes, const TTreeSortSettings &settings);
void SortTree(TTreeView *treeView, const TTreeSortSettings &settings);

// Rebuilds the tree from its static nodes under its root (the first node, made when it is
// missing): the root gets the tree's caption and its data, and every level is sorted.
void BuildTree(TTreeView *treeView, TModuleTree tree, const TTreeSortSettings &settings);

} // namespace QuarnellTreeUtil
