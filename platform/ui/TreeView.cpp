#include "platform/ui/TreeView.h"

#include "platform/ui/Actions.h"
#include "platform/ui/Forms.h"
#include "platform/ui/TextFont.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <exception>
#include <functional>

// --- TTreeNode ---

namespace {

bool isCaption(int column, int role)
{
  return column == 0 && (role == Qt::DisplayRole || role == Qt::EditRole);
}

} // namespace

QVariant TTreeNode::data(int column, int role) const
{
  if (isCaption(column, role))
    return FText;
  QVariant value = QTreeWidgetItem::data(column, role);
  // The tree lays its captions out without shaping where that draws them alike; a caption that
  // needs shaping has it.
  if (role == Qt::FontRole && column == 0 && !value.isValid() && treeWidget() &&
      !ui::DrawnAlikeUnshaped(FText))
    return ui::WithShaping(treeWidget()->font());
  return value;
}

void TTreeNode::setData(int column, int role, const QVariant &value)
{
  if (!isCaption(column, role)) {
    QTreeWidgetItem::setData(column, role, value);
    return;
  }
  QString text = value.toString();
  if (text == FText)
    return;
  FText = std::move(text);
  // In a view the item tells it of the change, and keeps a copy of its own from then on, which
  // follows the caption.
  if (treeWidget() || columnCount() > 0)
    QTreeWidgetItem::setData(column, role, value);
}

bool TTreeNode::HasChildren() const
{
  return childCount() > 0 || childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator;
}

void TTreeNode::SetHasChildren(bool value)
{
  setChildIndicatorPolicy(value ? QTreeWidgetItem::ShowIndicator
                                : QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

void TTreeNode::SetImageIndex(int index)
{
  FImageIndex = index;
  updateIcon();
}

void TTreeNode::SetSelectedIndex(int index)
{
  FSelectedIndex = index;
  updateIcon();
}

void TTreeNode::updateIcon()
{
  TTreeView *tree = TreeView();
  if (!tree)
    return;
  const bool current = tree->currentItem() == this;
  const QIcon image = tree->Image(current ? FSelectedIndex : FImageIndex);
  // The image it shows already is not set again: that would only tell the view the node changed.
  if (image.cacheKey() != icon(0).cacheKey())
    setIcon(0, image);
}

int TTreeNode::Level() const
{
  int level = 0;
  for (const QTreeWidgetItem *item = parent(); item; item = item->parent())
    ++level;
  return level;
}

int TTreeNode::Index() const
{
  if (parent())
    return parent()->indexOfChild(const_cast<TTreeNode *>(this));
  if (treeWidget())
    return treeWidget()->indexOfTopLevelItem(const_cast<TTreeNode *>(this));
  return -1;
}

TTreeNode *TTreeNode::getNextSibling() const
{
  const int index = Index();
  if (index < 0)
    return nullptr;
  if (parent())
    return static_cast<TTreeNode *>(parent()->child(index + 1));
  return static_cast<TTreeNode *>(treeWidget()->topLevelItem(index + 1));
}

TTreeNode *TTreeNode::getPrevSibling() const
{
  const int index = Index();
  if (index <= 0)
    return nullptr;
  if (parent())
    return static_cast<TTreeNode *>(parent()->child(index - 1));
  return static_cast<TTreeNode *>(treeWidget()->topLevelItem(index - 1));
}

TTreeNode *TTreeNode::GetNext() const
{
  if (childCount() > 0)
    return getFirstChild();
  for (const TTreeNode *node = this; node; node = node->Parent())
    if (TTreeNode *next = node->getNextSibling())
      return next;
  return nullptr;
}

void TTreeNode::Expand(bool recursive)
{
  TTreeView *tree = TreeView();
  if (!tree)
    return;
  if (!isExpanded() && HasChildren() && tree->CanExpand(this)) {
    // OnExpanding may have found nothing to add: the node then loses its expand button.
    if (childCount() == 0)
      SetHasChildren(false);
    else
      tree->setExpandedByProgram(this, true);
  }
  if (recursive && isExpanded()) {
    // The handlers may add or delete children: walk a snapshot that is checked as it goes.
    QList<QTreeWidgetItem *> children;
    for (int i = 0; i < childCount(); ++i)
      children.append(child(i));
    for (QTreeWidgetItem *item : children)
      if (indexOfChild(item) >= 0)
        static_cast<TTreeNode *>(item)->Expand(true);
  }
}

void TTreeNode::Collapse(bool recursive)
{
  TTreeView *tree = TreeView();
  if (!tree)
    return;
  if (recursive)
    for (int i = 0; i < childCount(); ++i)
      Item(i)->Collapse(true);
  if (isExpanded() && tree->CanCollapse(this))
    tree->setExpandedByProgram(this, false);
}

void TTreeNode::Delete()
{
  if (TTreeView *tree = TreeView())
    tree->Delete(this);
  else
    delete this;
}

void TTreeNode::DeleteChildren()
{
  if (TTreeView *tree = TreeView())
    tree->DeleteChildren(this);
  else
    qDeleteAll(takeChildren());
}

TTreeView *TTreeNode::TreeView() const
{
  return static_cast<TTreeView *>(treeWidget());
}

TTreeNode *TTreeNode::NewNode(TTreeNode *parent, const QString &text, std::any data)
{
  auto *node = new TTreeNode;
  // Outside any tree: no view to tell.
  node->FText = text;
  node->FData = std::move(data);
  if (parent)
    parent->addChild(node);
  return node;
}

bool TTreeNode::operator<(const QTreeWidgetItem &other) const
{
  TTreeView *tree = TreeView();
  if (!tree || !tree->FSortCompare || !*tree->FSortCompare)
    return QTreeWidgetItem::operator<(other);
  return (*tree->FSortCompare)(const_cast<TTreeNode *>(this),
                               static_cast<TTreeNode *>(const_cast<QTreeWidgetItem *>(&other))) < 0;
}

// --- TTreeView ---

TTreeView::TTreeView(QWidget *parent) : QTreeWidget(parent)
{
  setHeaderHidden(true);
  setColumnCount(1);
  // A tree widget starts with sorting off: the nodes stay in the order they are added.
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setUniformRowHeights(true);
  ui::SetRowsFittedByModel(this);
  connect(this, &QTreeWidget::itemExpanded, this, &TTreeView::viewExpanded);
  connect(this, &QTreeWidget::itemCollapsed, this, &TTreeView::viewCollapsed);
  connect(this, &QTreeWidget::currentItemChanged, this,
          [](QTreeWidgetItem *current, QTreeWidgetItem *previous) {
            if (previous)
              static_cast<TTreeNode *>(previous)->updateIcon();
            if (current)
              static_cast<TTreeNode *>(current)->updateIcon();
          });
}

// The nodes go with the widget; the deletion handler does not run then, as the form that
// handles it is being destroyed.
TTreeView::~TTreeView() = default;

TTreeNode *TTreeView::AddChild(TTreeNode *parent, const QString &text, std::any data)
{
  auto *node = new TTreeNode;
  node->setText(0, text);
  node->FData = std::move(data);
  if (parent)
    parent->addChild(node);
  else
    addTopLevelItem(node);
  ++FCount;
  node->updateIcon();
  return node;
}

void TTreeView::AddChildren(TTreeNode *parent, const QList<TTreeNode *> &nodes)
{
  const QList<QTreeWidgetItem *> items(nodes.cbegin(), nodes.cend());
  if (parent)
    parent->addChildren(items);
  else
    addTopLevelItems(items);
  // Images were set while the nodes had no tree to take them from.
  const auto join = [this](const auto &self, TTreeNode *node) -> void {
    ++FCount;
    if (node->FImageIndex >= 0 || node->FSelectedIndex >= 0)
      node->updateIcon();
    for (int i = 0; i < node->childCount(); ++i)
      self(self, node->Item(i));
  };
  for (TTreeNode *node : nodes)
    join(join, node);
}

TTreeNode *TTreeView::GetFirstNode() const
{
  return static_cast<TTreeNode *>(topLevelItem(0));
}

TTreeNode *TTreeView::Selected() const
{
  return static_cast<TTreeNode *>(currentItem());
}

void TTreeView::SetSelected(TTreeNode *node)
{
  setCurrentItem(node);
}

int TTreeView::subtreeSize(const TTreeNode *node) const
{
  int size = 1;
  for (int i = 0; i < node->childCount(); ++i)
    size += subtreeSize(node->Item(i));
  return size;
}

void TTreeView::notifyDeletion(TTreeNode *node, std::exception_ptr &error)
{
  for (int i = 0; i < node->childCount(); ++i)
    notifyDeletion(node->Item(i), error);
  if (!FOnDeletion)
    return;
  try {
    FOnDeletion(node);
  } catch (...) {
    if (!error)
      error = std::current_exception();
  }
}

void TTreeView::Delete(TTreeNode *node)
{
  if (!node)
    return;
  std::exception_ptr error;
  notifyDeletion(node, error);
  FCount -= subtreeSize(node);
  // Taken out of the tree first: the view moves the current item away while the node is whole.
  if (QTreeWidgetItem *parent = node->parent())
    parent->removeChild(node);
  else
    takeTopLevelItem(indexOfTopLevelItem(node));
  delete node;
  if (error)
    std::rethrow_exception(error);
}

void TTreeView::DeleteChildren(TTreeNode *node)
{
  if (!node)
    return;
  std::exception_ptr error;
  for (int i = 0; i < node->childCount(); ++i)
    notifyDeletion(node->Item(i), error);
  const QList<QTreeWidgetItem *> children = node->takeChildren();
  for (QTreeWidgetItem *child : children) {
    FCount -= subtreeSize(static_cast<TTreeNode *>(child));
    delete child;
  }
  if (error)
    std::rethrow_exception(error);
}

void TTreeView::Clear()
{
  std::exception_ptr error;
  for (int i = 0; i < topLevelItemCount(); ++i)
    notifyDeletion(static_cast<TTreeNode *>(topLevelItem(i)), error);
  clear();
  FCount = 0;
  if (error)
    std::rethrow_exception(error);
}

void TTreeView::CustomSort(TTreeNode *parent, const TTVCompare &compare)
{
  // An error in the comparison must not leave Qt's sort half done: it is kept, the sort ends
  // with the rest of the nodes equal, and the error is raised afterwards.
  std::exception_ptr error;
  const TTVCompare guarded = [&](TTreeNode *a, TTreeNode *b) {
    if (error)
      return 0;
    try {
      return compare(a, b);
    } catch (...) {
      error = std::current_exception();
      return 0;
    }
  };
  const TTVCompare *saved = FSortCompare;
  FSortCompare = &guarded;
  QTreeWidgetItem *items = parent ? static_cast<QTreeWidgetItem *>(parent) : invisibleRootItem();
  items->sortChildren(0, Qt::AscendingOrder);
  FSortCompare = saved;
  if (error)
    std::rethrow_exception(error);
}

void TTreeView::CustomSortAll(const TTVCompare &compare)
{
  CustomSort(nullptr, compare);
  for (TTreeNode *node = GetFirstNode(); node; node = node->GetNext())
    if (node->childCount() > 1)
      CustomSort(node, compare);
}

void TTreeView::SetImages(const QList<QIcon> &images)
{
  FImages = images;
  for (TTreeNode *node = GetFirstNode(); node; node = node->GetNext())
    node->updateIcon();
}

QIcon TTreeView::Image(int index) const
{
  return index >= 0 && index < FImages.size() ? FImages.at(index) : QIcon();
}

void TTreeView::SetPopupMenu(TPopupMenu *menu)
{
  ui::SetPopupMenu(this, menu);
}

TPopupMenu *TTreeView::PopupMenu() const
{
  return ui::PopupMenu(this);
}

bool TTreeView::CanExpand(TTreeNode *node)
{
  bool allow = true;
  if (FOnExpanding)
    FOnExpanding(node, allow);
  return allow;
}

bool TTreeView::CanCollapse(TTreeNode *node)
{
  bool allow = true;
  if (FOnCollapsing)
    FOnCollapsing(node, allow);
  return allow;
}

void TTreeView::setExpandedByProgram(TTreeNode *node, bool expanded)
{
  const bool saved = FByProgram;
  FByProgram = true;
  node->setExpanded(expanded);
  FByProgram = saved;
}

// The view expanded a node for the person (mouse or keys): the expansion event runs now; a
// refusal, or an error, collapses the node again.
void TTreeView::viewExpanded(QTreeWidgetItem *item)
{
  if (FByProgram)
    return;
  auto *node = static_cast<TTreeNode *>(item);
  bool allow = false;
  ui::RunHandler([&] { allow = CanExpand(node); });
  if (node->treeWidget() != this)
    return;
  if (allow && node->childCount() == 0)
    node->SetHasChildren(false);
  if (!allow || node->childCount() == 0)
    setExpandedByProgram(node, false);
}

void TTreeView::viewCollapsed(QTreeWidgetItem *item)
{
  if (FByProgram)
    return;
  auto *node = static_cast<TTreeNode *>(item);
  bool allow = false;
  ui::RunHandler([&] { allow = CanCollapse(node); });
  if (!allow && node->treeWidget() == this)
    setExpandedByProgram(node, true);
}

void TTreeView::mousePressEvent(QMouseEvent *event)
{
  FPressed = event->button() == Qt::LeftButton;
  QTreeWidget::mousePressEvent(event);
}

void TTreeView::mouseReleaseEvent(QMouseEvent *event)
{
  QTreeWidget::mouseReleaseEvent(event);
  const bool click = FPressed && event->button() == Qt::LeftButton;
  FPressed = false;
  if (click && FOnClick)
    ui::RunHandler(FOnClick);
}

void TTreeView::mouseDoubleClickEvent(QMouseEvent *event)
{
  QTreeWidget::mouseDoubleClickEvent(event);
  if (event->button() == Qt::LeftButton && FOnDblClick)
    ui::RunHandler(FOnDblClick);
}

void TTreeView::keyPressEvent(QKeyEvent *event)
{
  int key = event->key();
  if (FOnKeyDown)
    ui::RunHandler([&] { FOnKeyDown(key, event->modifiers()); });
  if (key == 0) {
    event->accept();
    return;
  }
  // "*" opens the whole branch of the current node and leaves the selection where it is (Qt would
  // also look for a node whose caption starts with it).
  if (key == Qt::Key_Asterisk && !(event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier))) {
    if (QTreeWidgetItem *current = currentItem())
      expandRecursively(indexFromItem(current));
    event->accept();
    return;
  }
  QTreeWidget::keyPressEvent(event);
}

void TTreeView::keyReleaseEvent(QKeyEvent *event)
{
  int key = event->key();
  if (FOnKeyUp)
    ui::RunHandler([&] { FOnKeyUp(key, event->modifiers()); });
  if (key == 0) {
    event->accept();
    return;
  }
  QTreeWidget::keyReleaseEvent(event);
}
