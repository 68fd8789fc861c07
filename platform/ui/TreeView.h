// The tree view of the main window: nodes with data, images and a has-children marker, deletion
// with a callback per node, expansion events that come before the children are needed, a sort by
// a comparison function per level or for the whole tree, and the click and key events.
#pragma once

#include <QIcon>
#include <QList>
#include <QTreeWidget>
#include <any>
#include <functional>

class TPopupMenu;
class TTreeView;

// A node of a TTreeView. Data is any value the program attaches (for instance a counted interface
// reference); it is released when the node is deleted, after the tree's OnDeletion has run.
class TTreeNode : public QTreeWidgetItem {
public:
  QString Text() const { return FText; }
  void SetText(const QString &text) { setText(0, text); }

  // The caption is the node's own: thousands of nodes made at once then take none of the item's
  // lists of column values. Other columns and roles are the item's.
  QVariant data(int column, int role) const override;
  void setData(int column, int role, const QVariant &value) override;

  std::any &Data() { return FData; }
  const std::any &Data() const { return FData; }
  void SetData(std::any data) { FData = std::move(data); }

  // Whether the node shows an expand button, also before children are added. A node with
  // children always shows it.
  bool HasChildren() const;
  void SetHasChildren(bool value);

  // Image of the node (-1: none), image while it is the selected node, state image (kept only).
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int index);
  int SelectedIndex() const { return FSelectedIndex; }
  void SetSelectedIndex(int index);
  int StateIndex() const { return FStateIndex; }
  void SetStateIndex(int index) { FStateIndex = index; }

  // Depth: 0 for a node of the top level.
  int Level() const;
  TTreeNode *Parent() const { return static_cast<TTreeNode *>(parent()); }
  int Count() const { return childCount(); }
  TTreeNode *Item(int index) const { return static_cast<TTreeNode *>(child(index)); }
  TTreeNode *getFirstChild() const { return Item(0); }
  TTreeNode *getNextSibling() const;
  TTreeNode *getPrevSibling() const;
  // The next node in display order: the first child, else the next sibling, else the next
  // sibling of the nearest ancestor that has one. Collapsed branches are walked too.
  TTreeNode *GetNext() const;
  // Position among its siblings.
  int Index() const;

  bool Expanded() const { return isExpanded(); }
  // Expands the node (and, when recursive, every descendant) that has children or is marked as
  // having them, running the tree's OnExpanding for each node first; a node whose expansion is
  // refused stays collapsed, and one that still has no children then loses its expand button.
  void Expand(bool recursive);
  void Collapse(bool recursive);
  // Deletes the node with its subtree (the tree's OnDeletion runs for each node).
  void Delete();
  void DeleteChildren();

  TTreeView *TreeView() const;

  // A node outside any tree, the last child of `parent` when one is given: a branch is built
  // whole and then joins a tree with TTreeView::AddChildren.
  static TTreeNode *NewNode(TTreeNode *parent, const QString &text, std::any data = {});

  // Sorting: the comparison of the sort running in the tree.
  bool operator<(const QTreeWidgetItem &other) const override;

private:
  void updateIcon();
  friend class TTreeView;

  QString FText;
  std::any FData;
  int FImageIndex = -1;
  int FSelectedIndex = -1;
  int FStateIndex = -1;
};

// The tree of the main window. A rebuild runs between hide() and show(); the cursor, read-only
// state and indentation are the widget's own.
class TTreeView : public QTreeWidget {
  Q_OBJECT

public:
  // Negative when the first node goes first, positive when the second does, 0 when equal.
  using TTVCompare = std::function<int(TTreeNode *, TTreeNode *)>;

  explicit TTreeView(QWidget *parent = nullptr);
  ~TTreeView() override;

  // Adds a last child under the parent (null: a node of the top level).
  TTreeNode *AddChild(TTreeNode *parent, const QString &text, std::any data = {});
  // Adds branches built outside the tree (TTreeNode::NewNode) as last children of the parent
  // (null: the top level) in one insertion: thousands of nodes added one by one take long.
  void AddChildren(TTreeNode *parent, const QList<TTreeNode *> &nodes);
  // The first node of the top level, or null.
  TTreeNode *GetFirstNode() const;
  // Number of nodes in the whole tree.
  int Count() const { return FCount; }

  TTreeNode *Selected() const;
  void SetSelected(TTreeNode *node);

  // Deletes a node with its subtree. OnDeletion runs for every node, children before their
  // parent, before the nodes go; when a handler raises, the nodes are deleted all the same and
  // the first error is raised afterwards.
  void Delete(TTreeNode *node);
  void DeleteChildren(TTreeNode *node);
  // Deletes every node.
  void Clear();

  // Sorts the children of one node (null: the top level) with the comparison, keeping the order
  // of equal nodes; expansion and selection stay.
  void CustomSort(TTreeNode *parent, const TTVCompare &compare);
  // Sorts the top level and then the children of every node.
  void CustomSortAll(const TTVCompare &compare);

  // The images shown by the nodes' image indexes.
  void SetImages(const QList<QIcon> &images);
  QIcon Image(int index) const;

  void SetPopupMenu(TPopupMenu *menu);
  TPopupMenu *PopupMenu() const;

  // Events. Those caused by the person run through the handler helper (an error is shown, never
  // passed to Qt); those caused by the program's own calls reach the caller.
  // A click or double click with the left button anywhere in the tree.
  void SetOnClick(std::function<void()> handler) { FOnClick = std::move(handler); }
  void SetOnDblClick(std::function<void()> handler) { FOnDblClick = std::move(handler); }
  // Key events with Qt's key code; setting the key to 0 consumes it.
  void SetOnKeyDown(std::function<void(int &key, Qt::KeyboardModifiers shift)> handler)
  {
    FOnKeyDown = std::move(handler);
  }
  void SetOnKeyUp(std::function<void(int &key, Qt::KeyboardModifiers shift)> handler)
  {
    FOnKeyUp = std::move(handler);
  }
  // Before a node expands or collapses; allow false keeps it as it was. Children added to the
  // node by OnExpanding are shown by the expansion.
  void SetOnExpanding(std::function<void(TTreeNode *node, bool &allow)> handler)
  {
    FOnExpanding = std::move(handler);
  }
  void SetOnCollapsing(std::function<void(TTreeNode *node, bool &allow)> handler)
  {
    FOnCollapsing = std::move(handler);
  }
  // Before a node is deleted; its data is still there.
  void SetOnDeletion(std::function<void(TTreeNode *node)> handler) { FOnDeletion = std::move(handler); }

  // For the nodes: whether the expansion is allowed (runs OnExpanding / OnCollapsing).
  bool CanExpand(TTreeNode *node);
  bool CanCollapse(TTreeNode *node);

protected:
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void keyReleaseEvent(QKeyEvent *event) override;

private:
  friend class TTreeNode;

  void setExpandedByProgram(TTreeNode *node, bool expanded);
  void viewExpanded(QTreeWidgetItem *item);
  void viewCollapsed(QTreeWidgetItem *item);
  void notifyDeletion(TTreeNode *node, std::exception_ptr &error);
  int subtreeSize(const TTreeNode *node) const;

  int FCount = 0;
  bool FByProgram = false;
  bool FPressed = false;
  const TTVCompare *FSortCompare = nullptr;
  QList<QIcon> FImages;
  std::function<void()> FOnClick;
  std::function<void()> FOnDblClick;
  std::function<void(int &, Qt::KeyboardModifiers)> FOnKeyDown;
  std::function<void(int &, Qt::KeyboardModifiers)> FOnKeyUp;
  std::function<void(TTreeNode *, bool &)> FOnExpanding;
  std::function<void(TTreeNode *, bool &)> FOnCollapsing;
  std::function<void(TTreeNode *)> FOnDeletion;
};
