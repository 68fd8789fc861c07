// A string tree view whose nodes ask their owner for everything they show: the owner gives the
// number of root nodes, binds data to a node when it is first needed (normally when it comes into
// view), answers texts and images per column, takes new texts, vetoes editing and checking, and
// paints special cells. Built on QTreeView with a model of our own; editors are edit links
// (platform/ui/EditLink.h) placed on the cell and driven by the tree.
#pragma once

#include "platform/ui/EditLink.h"

#include <QIcon>
#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QTreeView>
#include <any>
#include <functional>
#include <memory>
#include <vector>

class TVirtualStringTree;

enum TCheckType { ctNone, ctCheckBox, ctRadioButton };
enum TCheckState { csUncheckedNormal, csCheckedNormal };
enum TSortDirection { sdAscending, sdDescending };
enum TVTNodeAttachMode { amInsertBefore, amInsertAfter };
enum TVTImageKind { ikNormal, ikSelected };

// A node. Nodes are made by the tree (RootNodeCount, SetChildCount) and start uninitialised: the
// owner's OnInitNode binds their data the first time the tree needs them. A node pointer stays
// valid until the node is deleted (DeleteNode, DeleteSelectedNodes, Clear, a smaller count,
// ResetNode of its parent).
class TVirtualNode {
public:
  // Position among its siblings.
  unsigned Index() const { return FIndex; }
  // The parent node; null for a root node.
  PVirtualNode Parent() const { return FParent && FParent->FParent ? FParent : nullptr; }
  // Children made so far (0 until they are first needed).
  unsigned ChildCount() const { return static_cast<unsigned>(FChildren.size()); }
  bool Initialized() const { return FInitialized; }

private:
  friend class TVirtualStringTree;
  friend class TVTModel;
  friend class TVTDelegate;

  PVirtualNode FParent = nullptr;
  unsigned FIndex = 0;
  bool FInitialized = false;
  bool FHasChildren = false;
  bool FChildrenInitialized = false;
  // The view was told, before the node was initialised, that it might have children.
  bool FChildrenGuessed = false;
  TCheckType FCheckType = ctNone;
  TCheckState FCheckState = csUncheckedNormal;
  std::any FData;
  std::vector<std::unique_ptr<TVirtualNode>> FChildren;
};

// A column of the header.
class TVirtualTreeColumn {
public:
  TColumnIndex Index() const { return FIndex; }
  QString Text() const { return FText; }
  void SetText(const QString &text);
  int Width() const { return FWidth; }
  void SetWidth(int width);
  Qt::Alignment Alignment() const { return FAlignment; }
  void SetAlignment(Qt::Alignment alignment);
  bool Visible() const { return FVisible; }
  void SetVisible(bool visible);

private:
  friend class TVTHeader;
  TVirtualTreeColumn(TVirtualStringTree *tree, TColumnIndex index) : FTree(tree), FIndex(index) {}

  TVirtualStringTree *FTree;
  TColumnIndex FIndex;
  QString FText;
  int FWidth = 100;
  Qt::Alignment FAlignment = Qt::AlignLeft;
  bool FVisible = true;
};

// The header: the columns, the main column (the one with the tree lines and check boxes), the
// sort column and direction. A tree without columns shows one and tells its owner column -1.
class TVTHeader {
public:
  explicit TVTHeader(TVirtualStringTree *tree) : FTree(tree) {}

  TVirtualTreeColumn *AddColumn(const QString &text, int width = 100,
                                Qt::Alignment alignment = Qt::AlignLeft);
  int ColumnCount() const { return static_cast<int>(FColumns.size()); }
  TVirtualTreeColumn *Column(TColumnIndex index) const;

  TColumnIndex MainColumn() const { return FMainColumn; }
  void SetMainColumn(TColumnIndex column);
  bool Visible() const { return FVisible; }
  void SetVisible(bool visible);
  // Where the tree is sorted; -1: not sorted. Setting them sorts nothing (see SortTree).
  TColumnIndex SortColumn() const { return FSortColumn; }
  void SetSortColumn(TColumnIndex column) { FSortColumn = column; }
  TSortDirection SortDirection() const { return FSortDirection; }
  void SetSortDirection(TSortDirection direction) { FSortDirection = direction; }
  // The last column takes the width the others leave.
  bool AutoResize() const { return FAutoResize; }
  void SetAutoResize(bool value);

private:
  TVirtualStringTree *FTree;
  std::vector<std::unique_ptr<TVirtualTreeColumn>> FColumns;
  TColumnIndex FMainColumn = 0;
  bool FVisible = true;
  TColumnIndex FSortColumn = -1;
  TSortDirection FSortDirection = sdAscending;
  bool FAutoResize = false;
};

// The tree's own editor: a line edit with the cell's text; accepting writes the text when it
// changed.
class TStringEditLink : public IVTEditLink {
public:
  TStringEditLink();
  ~TStringEditLink() override;

  bool PrepareEdit(TVirtualStringTree *tree, PVirtualNode node, TColumnIndex column) override;
  void SetBounds(const QRect &cell) override;
  QRect GetBounds() const override;
  bool BeginEdit() override;
  bool EndEdit() override;
  bool CancelEdit() override;
  QWidget *Control() const override;

  QLineEdit *Edit() const { return FEdit; }

private:
  QPointer<QLineEdit> FEdit;
  TVirtualStringTree *FTree = nullptr;
  PVirtualNode FNode = nullptr;
  TColumnIndex FColumn = -1;
  QString FOriginal;
};

class TVirtualStringTree : public QTreeView {
  Q_OBJECT

public:
  explicit TVirtualStringTree(QWidget *parent = nullptr);
  ~TVirtualStringTree() override;

  TVTHeader &Header() { return FHeader; }
  const TVTHeader &Header() const { return FHeader; }

  // --- Nodes ---
  unsigned RootNodeCount() const { return static_cast<unsigned>(FRoot.FChildren.size()); }
  // Adds uninitialised root nodes at the end, or deletes the last ones.
  void SetRootNodeCount(unsigned count);
  // The children of a node: made on first need from OnInitChildren; this sets their number.
  unsigned ChildCount(PVirtualNode node);
  void SetChildCount(PVirtualNode node, unsigned count);
  bool HasChildren(PVirtualNode node);
  // In OnInitNode: the node has children (OnInitChildren is asked for their number when they are
  // first needed).
  void SetHasChildren(PVirtualNode node, bool value);
  bool Expanded(PVirtualNode node) const;
  void SetExpanded(PVirtualNode node, bool expanded);
  // Expands the node and all below it (null: the whole tree).
  void FullExpand(PVirtualNode node = nullptr);

  // Walks in tree order (each node, then its children, then the next sibling), initialising the
  // nodes it reaches and making their children.
  PVirtualNode GetFirst();
  PVirtualNode GetNext(PVirtualNode node);
  PVirtualNode GetFirstChild(PVirtualNode node);
  PVirtualNode GetNextSibling(PVirtualNode node) const;
  PVirtualNode GetPreviousSibling(PVirtualNode node) const;
  // The nodes shown (their parents expanded), in display order.
  PVirtualNode GetFirstVisible();
  PVirtualNode GetNextVisible(PVirtualNode node);
  PVirtualNode GetPreviousVisible(PVirtualNode node);
  // The node shown at a point of the viewport, or null.
  PVirtualNode GetNodeAt(const QPoint &viewportPos) const;

  // Node data: any value, typically a counted interface reference. It is released when the node
  // is freed, after OnFreeNode.
  template <class T> T *GetNodeData(PVirtualNode node) const
  {
    return node ? std::any_cast<T>(&node->FData) : nullptr;
  }
  void SetNodeData(PVirtualNode node, std::any data);

  // Deletes nodes with their children; OnFreeNode runs for every node that was initialised or
  // holds data. When a handler raises, the nodes still go and the first error is raised after.
  void DeleteNode(PVirtualNode node);
  void DeleteSelectedNodes();
  void DeleteChildren(PVirtualNode node);
  void Clear();
  // Repaints the node; its texts are asked again.
  void InvalidateNode(PVirtualNode node);
  // Widens each visible column to show whole the texts of the rows shown (their parents expanded,
  // tree lines, images and check boxes included), up to `limit` pixels: a column wider already
  // keeps its width, and a text longer than the limit stays cut. The tree's least width follows.
  void WidenColumnsToTexts(int limit);
  // Frees the node's children and forgets its initialisation: OnInitNode runs again when the
  // node is next needed. An edit on the node, or below it, is cancelled.
  void ResetNode(PVirtualNode node);
  // Moves a node before or after a target; a missing target means the first place of the root
  // level. Moving a node below itself does nothing.
  void MoveTo(PVirtualNode node, PVirtualNode target, TVTNodeAttachMode mode);

  // --- Texts, images ---
  QString GetText(PVirtualNode node, TColumnIndex column);
  // Hands a new text to the owner (OnNewText) and repaints the node.
  void SetText(PVirtualNode node, TColumnIndex column, const QString &text);
  void SetImages(const QList<QIcon> &images) { FImages = images; }
  QIcon Image(int index) const;

  // --- Check boxes ---
  TCheckType CheckType(PVirtualNode node);
  void SetCheckType(PVirtualNode node, TCheckType type);
  TCheckState CheckState(PVirtualNode node);
  // Sets the state without asking or telling the owner (as OnInitNode does).
  void SetCheckState(PVirtualNode node, TCheckState state);
  // What a click on the box or the space key does: OnChecking may refuse, then the state changes
  // and OnChecked runs. A radio button is only ever checked this way; its checked siblings are
  // unchecked first, each asked and told the same way. Answers whether the node changed.
  bool ToggleCheck(PVirtualNode node);

  // --- Selection and focus ---
  bool MultiSelect() const;
  void SetMultiSelect(bool value);
  bool FullRowSelect() const { return FFullRowSelect; }
  void SetFullRowSelect(bool value);
  bool GridLines() const { return FGridLines; }
  void SetGridLines(bool value);

  bool Selected(PVirtualNode node) const;
  void SetSelected(PVirtualNode node, bool selected);
  // Adds the nodes to the selection in one step (a multi-select tree): neighbouring siblings are
  // one range, and OnChange fires once, for several rows. Made for lists of thousands of rows,
  // which row by row would take time growing with the square of their number.
  void SetSelectedNodes(const std::vector<PVirtualNode> &nodes);
  void ClearSelection();
  unsigned SelectedCount() const;
  // The selected nodes in tree order.
  PVirtualNode GetFirstSelected() const;
  PVirtualNode GetNextSelected(PVirtualNode node) const;
  PVirtualNode FocusedNode() const;
  // Focuses a node (null: none); the selection is left as it is.
  void SetFocusedNode(PVirtualNode node);
  TColumnIndex FocusedColumn() const { return FFocusedColumn; }
  void SetFocusedColumn(TColumnIndex column);
  // Scrolls the node into view, centred or just visible; its parents are expanded.
  void ScrollIntoView(PVirtualNode node, bool center);

  // --- Geometry ---
  // A cell's rectangle in viewport coordinates (empty when the node is not shown).
  QRect CellRect(PVirtualNode node, TColumnIndex column) const;
  // Left and right edges of a column in viewport coordinates.
  std::pair<int, int> ColumnBounds(TColumnIndex column) const;

  // --- Sorting ---
  // Sorts every level by the column (OnCompareNodes, else the texts), keeping equal nodes in
  // their order; records the column and direction in the header.
  void SortTree(TColumnIndex column, TSortDirection direction);
  // Sorts the children of one node (null: the root level) only.
  void Sort(PVirtualNode parent, TColumnIndex column, TSortDirection direction);

  // --- Editing ---
  bool Editable() const { return FEditable; }
  void SetEditable(bool value) { FEditable = value; }
  // Opens the editor of a cell: OnEditing may refuse, OnCreateEditor gives the link. Ends an edit
  // already open first. Answers whether the editor opened.
  bool EditNode(PVirtualNode node, TColumnIndex column);
  // Ends the open edit, accepted (EndEdit, then OnEdited). False when the link refused. OnEdited
  // does not run when the owner deleted the node while taking its new text.
  bool EndEditNode();
  void CancelEditNode();
  bool IsEditing() const { return FEditLink != nullptr; }
  PVirtualNode EditedNode() const { return FEditLink ? FEditNode : nullptr; }
  TColumnIndex EditColumn() const { return FEditLink ? FEditColumn : -1; }
  IVTEditLinkPtr EditLink() const { return FEditLink; }

  // --- Dragging ---
  // Automatic drag mode: pulling a node with the mouse starts a drag.
  bool DragAutomatic() const { return FDragAutomatic; }
  void SetDragAutomatic(bool value) { FDragAutomatic = value; }

  // --- Events ---
  // OnInitNode binds a node's data (SetNodeData, SetCheckType, SetCheckState, SetHasChildren)
  // when the node is first needed: shown, walked, sorted, or asked for; only the rows shown are
  // initialised by the view. While the owner has OnInitChildren, a row not yet initialised shows
  // an expand button until its initialisation tells.
  std::function<void(PVirtualNode parent, PVirtualNode node)> OnInitNode;
  std::function<void(PVirtualNode node, unsigned &childCount)> OnInitChildren;
  std::function<void(PVirtualNode node)> OnFreeNode;
  std::function<void(PVirtualNode node, TColumnIndex column, QString &text)> OnGetText;
  std::function<void(PVirtualNode node, TColumnIndex column, const QString &text)> OnNewText;
  // The image of a cell (-1: none); the tree asks for the normal kind.
  std::function<void(PVirtualNode node, TColumnIndex column, TVTImageKind kind, int &index)> OnGetImageIndex;
  std::function<void(PVirtualNode node, TColumnIndex column, bool &allowed)> OnEditing;
  std::function<void(PVirtualNode node, TColumnIndex column, IVTEditLinkPtr &link)> OnCreateEditor;
  std::function<void(PVirtualNode node, TColumnIndex column)> OnEdited;
  std::function<void(TColumnIndex column)> OnEditCancelled;
  std::function<void(PVirtualNode node, TCheckState &newState, bool &allowed)> OnChecking;
  std::function<void(PVirtualNode node)> OnChecked;
  std::function<void(PVirtualNode node, TColumnIndex column)> OnFocusChanged;
  // The selection changed: the node whose selection changed, or null when several did.
  std::function<void(PVirtualNode node)> OnChange;
  // A click with the left button on a node (after OnColumnClick).
  std::function<void()> OnClick;
  // A click on a cell (after the selection has changed; before a click on the focused cell
  // starts an edit, so it may switch editing on or off).
  std::function<void(TColumnIndex column, Qt::KeyboardModifiers shift)> OnColumnClick;
  std::function<void(TColumnIndex column, Qt::MouseButton button, Qt::KeyboardModifiers shift)> OnHeaderClick;
  // Negative when node1 goes first.
  std::function<void(PVirtualNode node1, PVirtualNode node2, TColumnIndex column, int &result)>
      OnCompareNodes;
  // Before a cell is drawn: fill the rectangle to colour it.
  std::function<void(QPainter &painter, PVirtualNode node, TColumnIndex column, const QRect &cellRect)>
      OnBeforeCellPaint;
  // Before a cell's text is drawn: change the font or the colour.
  std::function<void(PVirtualNode node, TColumnIndex column, QFont &font, QColor &color)> OnPaintText;
  // Dragging: OnStartDrag when a drag starts on this tree. At the drop, the tree under the mouse
  // is asked with its OnDragOver whether it takes the drag (without a handler a tree takes only
  // its own drags); when it does, its OnDragDrop runs with the node under the mouse. Last the
  // source's OnEndDrag tells where the drag ended: the accepting tree and node, or null.
  std::function<void()> OnStartDrag;
  std::function<void(TVirtualStringTree *source, PVirtualNode targetNode, bool &accept)> OnDragOver;
  std::function<void(TVirtualStringTree *source, PVirtualNode targetNode)> OnDragDrop;
  std::function<void(TVirtualStringTree *target, PVirtualNode targetNode)> OnEndDrag;
  // The focus left the tree (and its editor) for another control.
  std::function<void()> OnExit;

  // At least as wide as its columns (each as set, or as its caption needs), with the frame and a
  // vertical scroll bar: a dialog opens with every column shown whole.
  QSize minimumSizeHint() const override;

  // For the model and the delegate.
  PVirtualNode NodeOf(const QModelIndex &index) const;
  QModelIndex IndexOf(PVirtualNode node, TColumnIndex column = 0) const;
  void EnsureInitialized(PVirtualNode node);
  void EnsureChildren(PVirtualNode node);

protected:
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
  void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;
  void scrollContentsBy(int dx, int dy) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  friend class TVTModel;
  friend class TVTDelegate;
  friend class TVirtualTreeColumn;
  friend class TVTHeader;

  class ApiScope;

  void applyColumns();
  void freeSubtree(TVirtualNode *node, std::exception_ptr &error);
  void removeChildren(TVirtualNode *parent, unsigned first, unsigned last, std::exception_ptr &error);
  void renumber(TVirtualNode *parent, unsigned from = 0);
  void sortLevel(TVirtualNode *parent, TColumnIndex column, TSortDirection direction, bool recursive);
  int compareNodes(PVirtualNode a, PVirtualNode b, TColumnIndex column);
  bool changeCheck(PVirtualNode node, TCheckState state);
  bool isBelow(PVirtualNode node, PVirtualNode ancestor) const;
  bool inEditor(QWidget *widget) const;
  void watchEditor(QWidget *control, bool watch);
  void finishEdit(bool refocus);
  void placeEditor();
  void deferError(std::exception_ptr error);
  void applicationFocusChanged(QWidget *old, QWidget *now);
  QRect checkRect(PVirtualNode node) const;
  void fire(const std::function<void()> &handler);
  void endDrag(const QPoint &globalPos);

  TVTHeader FHeader;
  TVirtualNode FRoot;
  class TVTModel *FModel;
  class TVTDelegate *FDelegate;
  QList<QIcon> FImages;
  bool FFullRowSelect = false;
  bool FGridLines = false;
  bool FEditable = false;
  bool FDragAutomatic = false;
  TColumnIndex FFocusedColumn = 0;
  int FApiDepth = 0;
  unsigned FStructureStamp = 0;
  bool FErrorPending = false;
  bool FRelayoutPending = false;
  bool FClosingEdit = false;

  IVTEditLinkPtr FEditLink;
  PVirtualNode FEditNode = nullptr;
  TColumnIndex FEditColumn = -1;
  std::vector<IVTEditLinkPtr> FRetiredLinks;
  QList<QPointer<QWidget>> FWatched;

  QPoint FPressPos;
  PVirtualNode FPressNode = nullptr;
  bool FPressOnFocusedCell = false;
  bool FPressHandled = false;
  // A press moves the focus before it selects: the focus change is told once the press has
  // selected, so that a handler sees the clicked node selected.
  bool FInPress = false;
  bool FFocusChangedInPress = false;
  bool FDragging = false;
};
