/*
 * Builds data nodes and finds them again from a tree node. The factory hands out shared pointers,
 * NewQuarnellDataNode wraps one as the value a tree node's data holds, and DataNodeOf unwraps it.
 */
#include "core/DataNode.h"

#include "platform/ui/TreeView.h"

TDataNode::TDataNode(const QString &id, const QString &typeKey, const QString &parentId, int level,
                     const QString &caption, bool hasChildren, int imageIndex, const QString &sortKey)
    : FId(id), FTypeKey(typeKey), FParentId(parentId), FLevel(level), FCaption(caption),
      FHasChildren(hasChildren), FImageIndex(imageIndex), FSortKey(sortKey)
{}

IDataNodePtr TDataNodeFactory::CreateEmptyDataNode()
{
  return std::make_shared<TDataNode>();
}

IDataNodePtr TDataNodeFactory::CreateDataNode(const QString &id, const QString &typeKey,
                                              const QString &parentId, int level, const QString &caption,
                                              bool hasChildren, int imageIndex, const QString &sortKey)
{
  return std::make_shared<TDataNode>(id, typeKey, parentId, level, caption, hasChildren, imageIndex, sortKey);
}

namespace QuarnellTreeUtil {

TQuarnellDataNode NewQuarnellDataNode(const IDataNodePtr &node)
{
  return TQuarnellDataNode{node};
}

IDataNode *DataNodeOf(const TTreeNode *treeNode)
{
  if (!treeNode)
    return nullptr;
  // The pointer form of any_cast gives null for empty data or another type instead of throwing.
  // The raw pointer returned shares no ownership, so it must not outlive the node's last shared
  // pointer.
  const auto *data = std::any_cast<TQuarnellDataNode>(&treeNode->Data());
  return data ? data->Node.get() : nullptr;
}

} // namespace QuarnellTreeUtil
