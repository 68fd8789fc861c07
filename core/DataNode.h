// The data of every node of the main window's module trees: what the node stands for (a static
// node of a module or a database record), where it hangs, how it is shown and how it sorts.
//
// Node keys are 11-digit decimal strings. A static node has Id = TypeKey = its key (they begin with
// "999999"); a record node has the record's id as Id and the key of its kind of record as TypeKey.
#pragma once

#include "foundation/Interface.h"

#include <QString>
#include <memory>

class TTreeNode;

class IDataNode : public IInterface {
public:
  virtual QString GetId() const = 0;
  virtual QString GetTypeKey() const = 0;
  virtual QString GetParentId() const = 0;
  virtual int GetLevel() const = 0;
  virtual QString GetCaption() const = 0;
  virtual bool GetHasChildren() const = 0;
  virtual int GetImageIndex() const = 0;
  virtual QString GetSortKey() const = 0;
  virtual void SetId(const QString &value) = 0;
  virtual void SetTypeKey(const QString &value) = 0;
  virtual void SetParentId(const QString &value) = 0;
  virtual void SetLevel(int value) = 0;
  virtual void SetCaption(const QString &value) = 0;
  virtual void SetHasChildren(bool value) = 0;
  virtual void SetImageIndex(int value) = 0;
  virtual void SetSortKey(const QString &value) = 0;
};

using IDataNodePtr = std::shared_ptr<IDataNode>;

class TDataNode final : public IDataNode {
public:
  TDataNode() = default;
  TDataNode(const QString &id, const QString &typeKey, const QString &parentId, int level,
            const QString &caption, bool hasChildren, int imageIndex, const QString &sortKey);

  QString GetId() const override { return FId; }
  QString GetTypeKey() const override { return FTypeKey; }
  QString GetParentId() const override { return FParentId; }
  int GetLevel() const override { return FLevel; }
  QString GetCaption() const override { return FCaption; }
  bool GetHasChildren() const override { return FHasChildren; }
  int GetImageIndex() const override { return FImageIndex; }
  QString GetSortKey() const override { return FSortKey; }
  void SetId(const QString &value) override { FId = value; }
  void SetTypeKey(const QString &value) override { FTypeKey = value; }
  void SetParentId(const QString &value) override { FParentId = value; }
  void SetLevel(int value) override { FLevel = value; }
  void SetCaption(const QString &value) override { FCaption = value; }
  void SetHasChildren(bool value) override { FHasChildren = value; }
  void SetImageIndex(int value) override { FImageIndex = value; }
  void SetSortKey(const QString &value) override { FSortKey = value; }

private:
  QString FId;
  QString FTypeKey;
  QString FParentId;
  int FLevel = 0;
  QString FCaption;
  bool FHasChildren = false;
  int FImageIndex = 0;
  QString FSortKey;
};

class TDataNodeFactory {
public:
  TDataNodeFactory() = delete;

  static IDataNodePtr CreateEmptyDataNode();
  static IDataNodePtr CreateDataNode(const QString &id, const QString &typeKey, const QString &parentId,
                                     int level, const QString &caption, bool hasChildren, int imageIndex,
                                     const QString &sortKey);
};

// What a tree node's data holds: one data node, released with the tree node.
struct TQuarnellDataNode {
  IDataNodePtr Node;
};

namespace QuarnellTreeUtil {

TQuarnellDataNode NewQuarnellDataNode(const IDataNodePtr &node);

// The data node of a tree node; null when the tree node carries none.
IDataNode *DataNodeOf(const TTreeNode *treeNode);

} // namespace QuarnellTreeUtil
