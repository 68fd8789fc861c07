/*
 * Shows a tree whose nodes are bare objects until someone looks at them: handlers supplied by the
 * owner then initialise a node, give its child count and deliver its cell texts. Each model index
 * carries a node pointer, so QTreeView, the model and the delegate all work on the same nodes, and
 * a node's stored position must match its place among its siblings. Changes of structure are
 * bracketed by the model's begin and end calls, and removals also raise a stamp that lets code
 * notice that nodes were freed while a handler ran. Handler errors reach the program when it made
 * the call, and the error box when Qt did. One editor at a time is open, and its link outlives the
 * edit until control is back in the event loop.
 */
#include "platform/ui/VirtualTree.h"

#include "platform/ui/Forms.h"
#include "platform/ui/TextFont.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <algorithm>
#include <exception>

// --- The model: a view of the tree's nodes ---

class TVTModel : public QAbstractItemModel {
public:
  explicit TVTModel(TVirtualStringTree *tree) : QAbstractItemModel(tree), FTree(tree) {}

  using QAbstractItemModel::beginInsertRows;
  using QAbstractItemModel::beginMoveRows;
  using QAbstractItemModel::beginRemoveRows;
  using QAbstractItemModel::beginResetModel;
  using QAbstractItemModel::changePersistentIndexList;
  using QAbstractItemModel::createIndex;
  using QAbstractItemModel::endInsertRows;
  using QAbstractItemModel::endMoveRows;
  using QAbstractItemModel::endRemoveRows;
  using QAbstractItemModel::endResetModel;
  using QAbstractItemModel::persistentIndexList;

  // An invalid index stands for the hidden root, whose children are the top-level rows. IndexOf
  // does the reverse and gives an invalid index for the root.
  TVirtualNode *nodeOf(const QModelIndex &parent) const
  {
    return parent.isValid() ? static_cast<TVirtualNode *>(parent.internalPointer()) : &FTree->FRoot;
  }

  QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override
  {
    // As is usual in Qt trees, children hang under column 0. Rows are looked up among the children
    // already made and nothing is initialised here, so a node's rows can be reached once rowCount
    // or a call such as GetFirstChild has made them.
    if (row < 0 || column < 0 || column >= columnCount() || (parent.isValid() && parent.column() != 0))
      return {};
    TVirtualNode *node = nodeOf(parent);
    if (row >= static_cast<int>(node->FChildren.size()))
      return {};
    // The index holds a bare pointer to the node: it is good for as long as the node lives, and
    // its row for as long as the node keeps its position.
    return createIndex(row, column, node->FChildren[row].get());
  }

  QModelIndex parent(const QModelIndex &child) const override
  {
    if (!child.isValid())
      return {};
    // The parent's row is read from its FIndex instead of being searched for, which is why
    // renumber must follow each change in the order of siblings.
    TVirtualNode *parent = static_cast<TVirtualNode *>(child.internalPointer())->FParent;
    if (!parent || parent == &FTree->FRoot)
      return {};
    return createIndex(static_cast<int>(parent->FIndex), 0, parent);
  }

  int rowCount(const QModelIndex &parent = {}) const override
  {
    if (parent.isValid() && parent.column() != 0)
      return 0;
    TVirtualNode *node = nodeOf(parent);
    // Asking for the row count is what makes a node's children. The hidden root is left out: its
    // count is set by the program through SetRootNodeCount, not asked of OnInitChildren.
    if (node != &FTree->FRoot)
      guarded([&] { FTree->EnsureChildren(node); });
    return static_cast<int>(node->FChildren.size());
  }

  int columnCount(const QModelIndex & = {}) const override
  {
    // A tree without columns still has one model column, or the view would have no cell to draw
    // its rows in.
    return std::max(1, FTree->FHeader.ColumnCount());
  }

  bool hasChildren(const QModelIndex &parent = {}) const override
  {
    if (parent.isValid() && parent.column() != 0)
      return false;
    TVirtualNode *node = nodeOf(parent);
    if (node == &FTree->FRoot)
      return !node->FChildren.empty();
    // The view asks this of every row it lays out: an uninitialised node is not initialised for
    // it. It may have children when the owner gives children; the answer is corrected when the
    // node is initialised (see EnsureInitialized).
    if (!node->FInitialized) {
      // Children that were made before the node was initialised settle the question without asking
      // the owner.
      if (!node->FChildren.empty())
        return true;
      // The guess is remembered, so that EnsureInitialized knows whether the view has drawn an
      // expand button that may have to go.
      node->FChildrenGuessed = bool(FTree->OnInitChildren);
      return node->FChildrenGuessed;
    }
    guarded([&] { FTree->EnsureInitialized(node); });
    return node->FHasChildren || !node->FChildren.empty();
  }

  QVariant data(const QModelIndex &index, int role) const override
  {
    if (!index.isValid())
      return {};
    auto *node = static_cast<TVirtualNode *>(index.internalPointer());
    // In a tree without columns the handlers get column -1, though the model's own column is 0.
    const TColumnIndex column = FTree->FHeader.ColumnCount() == 0 ? -1 : index.column();
    QVariant answer;
    guarded([&] {
      switch (role) {
      case Qt::DisplayRole:
        // GetText initialises the node itself; the image and check cases below do it explicitly,
        // because the handler or the check fields rely on what OnInitNode has set.
        answer = FTree->GetText(node, column);
        break;
      case Qt::DecorationRole: {
        FTree->EnsureInitialized(node);
        // The image stays -1 when no handler is set or the handler leaves it alone, and the cell
        // then has no icon.
        int image = -1;
        if (FTree->OnGetImageIndex)
          FTree->OnGetImageIndex(node, column, ikNormal, image);
        if (image >= 0)
          answer = FTree->Image(image);
        break;
      }
      case Qt::CheckStateRole:
        FTree->EnsureInitialized(node);
        // The check mark belongs to the main column. A radio button is reported in the same way as
        // a check box, and the delegate draws it differently. Each state other than
        // csCheckedNormal counts as unchecked.
        if (index.column() == FTree->FHeader.MainColumn() && node->FCheckType != ctNone)
          answer = static_cast<int>(node->FCheckState == csCheckedNormal ? Qt::Checked : Qt::Unchecked);
        break;
      case Qt::TextAlignmentRole:
        if (TVirtualTreeColumn *col = FTree->FHeader.Column(index.column()))
          answer = static_cast<int>(col->Alignment() | Qt::AlignVCenter);
        break;
      default:
        break;
      }
    });
    return answer;
  }

  Qt::ItemFlags flags(const QModelIndex &index) const override
  {
    if (!index.isValid())
      return Qt::NoItemFlags;
    // Flags are answered from the node as it stands, without initialising it, since the view asks
    // for them while it lays out rows.
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    auto *node = static_cast<TVirtualNode *>(index.internalPointer());
    if (index.column() == FTree->FHeader.MainColumn() && node->FCheckType != ctNone)
      flags |= Qt::ItemIsUserCheckable;
    // Told of a leaf as it stands now, the view lays out thousands of rows without looking each up
    // among its expanded ones; a node given children later is asked again.
    if (node->FInitialized && !node->FHasChildren && node->FChildren.empty())
      flags |= Qt::ItemNeverHasChildren;
    return flags;
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override
  {
    if (orientation != Qt::Horizontal)
      return {};
    TVirtualTreeColumn *column = FTree->FHeader.Column(section);
    if (!column)
      return {};
    if (role == Qt::DisplayRole)
      return column->Text();
    if (role == Qt::TextAlignmentRole)
      return static_cast<int>(column->Alignment() | Qt::AlignVCenter);
    return {};
  }

  void headerChanged(int first, int last) { emit headerDataChanged(Qt::Horizontal, first, last); }
  void nodeChanged(TVirtualNode *node)
  {
    // The whole row is reported, from column 0 to the last, because a change in a node can show in
    // several cells.
    emit dataChanged(createIndex(static_cast<int>(node->FIndex), 0, node),
                     createIndex(static_cast<int>(node->FIndex), columnCount() - 1, node));
  }
  // The hint says that rows are reordered while columns stay. Between this call and layoutDone the
  // persistent indexes must be moved to their new rows, as Sort does.
  void layoutAboutToChange() { emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint); }
  void layoutDone() { emit layoutChanged({}, QAbstractItemModel::VerticalSortHint); }

  // Owner code called by Qt (painting, layout) must not throw into Qt: an error is shown by the
  // error box once control is back in the event loop, one at a time.
  template <class F> void guarded(F &&work) const
  {
    try {
      work();
    } catch (...) {
      // What work had stored before it threw is kept, so data() answers with an empty value and
      // rowCount() with the children made so far.
      FTree->deferError(std::current_exception());
    }
  }

private:
  TVirtualStringTree *FTree;
};

// --- The delegate: painting only; editing is the tree's own ---

class TVTDelegate : public ui::TTextDelegate {
public:
  explicit TVTDelegate(TVirtualStringTree *tree) : ui::TTextDelegate(tree), FTree(tree) {}

  // Opens the protected initStyleOption to the tree: checkRect needs the same option that paint
  // uses, so that the box clicked is the box drawn.
  void optionFor(QStyleOptionViewItem *option, const QModelIndex &index) const
  {
    initStyleOption(option, index);
  }

  void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
  {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    TVirtualNode *node = FTree->NodeOf(index);
    const TColumnIndex column = FTree->FHeader.ColumnCount() == 0 ? -1 : index.column();
    const bool main = index.column() == FTree->FHeader.MainColumn();
    // Selection goes by whole rows, so without full row selection the highlight is taken off the
    // cells outside the main column here, in the painting alone.
    if (!FTree->FFullRowSelect && !main)
      opt.state &= ~QStyle::State_Selected;
    // This handler paints before the item is drawn, so its output lies under the text and icon.
    // Saving the painter keeps a pen, brush or clip set by the handler from leaking into the
    // drawing that follows.
    if (FTree->OnBeforeCellPaint) {
      painter->save();
      FTree->FModel->guarded([&] { FTree->OnBeforeCellPaint(*painter, node, column, option.rect); });
      painter->restore();
    }
    if (FTree->OnPaintText) {
      // The handler starts from the usual font and colour and changes what it wants; if it throws,
      // the values reached so far are used.
      QFont font = opt.font;
      QColor color = opt.palette.color(QPalette::Text);
      FTree->FModel->guarded([&] { FTree->OnPaintText(node, column, font, color); });
      opt.font = ui::FontForText(font, opt.text);
      // The style measures and shortens the text with these metrics, which do not follow the font
      // by themselves.
      opt.fontMetrics = QFontMetrics(opt.font);
      opt.palette.setColor(QPalette::Text, color);
    }
    QStyle *style = FTree->style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, FTree);
    // The style has just drawn a check box, as it does for a checkable item. For a radio button
    // that box is covered with the cell's background, highlighted or plain, and the round
    // indicator is drawn in the same rectangle.
    if ((opt.features & QStyleOptionViewItem::HasCheckIndicator) && node->FCheckType == ctRadioButton) {
      const QRect box = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, FTree);
      const bool selected = opt.state & QStyle::State_Selected;
      painter->fillRect(box, selected ? opt.palette.brush(QPalette::Highlight)
                                      : opt.palette.brush(QPalette::Base));
      QStyleOptionButton radio;
      radio.rect = box;
      radio.palette = opt.palette;
      radio.state = QStyle::State_Enabled |
                    (node->FCheckState == csCheckedNormal ? QStyle::State_On : QStyle::State_Off);
      style->drawPrimitive(QStyle::PE_IndicatorRadioButton, &radio, painter, FTree);
    }
    if (FTree->FGridLines) {
      painter->save();
      painter->setPen(opt.palette.color(QPalette::Midlight));
      // Each cell draws its bottom and right edges alone, so that neighbouring cells do not draw
      // the line between them twice.
      painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
      painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
      painter->restore();
    }
  }

private:
  TVirtualStringTree *FTree;
};

// Calls made by the program: the owner's handlers raise to the caller instead of the error box.
class TVirtualStringTree::ApiScope {
public:
  // A depth is counted rather than a flag set, because public methods call one another: EditNode
  // raises it to 1, the ScrollIntoView inside it to 2 and back to 1, and the rest of EditNode
  // still counts as a call by the program.
  explicit ApiScope(TVirtualStringTree *tree) : FTree(tree) { ++FTree->FApiDepth; }
  // Running in a destructor, the count also goes back when a handler's exception leaves the
  // method.
  ~ApiScope() { --FTree->FApiDepth; }
  // A copy would lower the depth a second time.
  ApiScope(const ApiScope &) = delete;
  ApiScope &operator=(const ApiScope &) = delete;

private:
  TVirtualStringTree *FTree;
};

// --- Columns and header ---

namespace {

// A column's section width, widened where its caption needs more: no header text is cut.
int WidthShowingText(const QHeaderView *header, const TVirtualTreeColumn &column)
{
  if (column.Text().isEmpty())
    return column.Width();
  const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
  // With a wanted width of 40, a caption 60 pixels wide and a header margin of 4, the section gets
  // max(40, 60 + 8) = 68.
  return std::max(column.Width(), header->fontMetrics().horizontalAdvance(column.Text()) + margins);
}

} // namespace

void TVirtualTreeColumn::SetText(const QString &text)
{
  FText = text;
  FTree->FModel->headerChanged(FIndex, FIndex);
  QHeaderView *header = FTree->header();
  // The section is widened where the new caption needs it, but not narrowed for a shorter one, so
  // a larger width set by dragging survives.
  if (header->sectionSize(FIndex) < WidthShowingText(header, *this))
    header->resizeSection(FIndex, WidthShowingText(header, *this));
}

void TVirtualTreeColumn::SetWidth(int width)
{
  // FWidth keeps the width asked for, even where the caption makes the section wider; the
  // section's width is worked out from it again when the columns are applied.
  FWidth = width;
  FTree->header()->resizeSection(FIndex, WidthShowingText(FTree->header(), *this));
  // The tree's minimum width is the sum of its visible columns, so the surrounding layout has to
  // ask for it again.
  FTree->updateGeometry();
}

void TVirtualTreeColumn::SetAlignment(Qt::Alignment alignment)
{
  FAlignment = alignment;
  FTree->FModel->headerChanged(FIndex, FIndex);
  FTree->viewport()->update();
}

void TVirtualTreeColumn::SetVisible(bool visible)
{
  // The field is kept beside the view's own setting because applyColumns restores hidden columns
  // from it.
  FVisible = visible;
  FTree->setColumnHidden(FIndex, !visible);
  FTree->updateGeometry();
}

TVirtualTreeColumn *TVTHeader::AddColumn(const QString &text, int width, Qt::Alignment alignment)
{
  // The count before the insertion becomes the new column's index, so columns are numbered from 0
  // in the order they are added.
  FColumns.push_back(std::unique_ptr<TVirtualTreeColumn>(new TVirtualTreeColumn(FTree, ColumnCount())));
  TVirtualTreeColumn *column = FColumns.back().get();
  // The fields are filled directly, not through the setters: those work on the header section,
  // which exists only after applyColumns has reset the model.
  column->FText = text;
  column->FWidth = width;
  column->FAlignment = alignment;
  FTree->applyColumns();
  return column;
}

TVirtualTreeColumn *TVTHeader::Column(TColumnIndex index) const
{
  return index >= 0 && index < ColumnCount() ? FColumns[index].get() : nullptr;
}

void TVTHeader::SetMainColumn(TColumnIndex column)
{
  // The expand buttons and the indentation move to this column, and so do the check marks, as the
  // model and the mouse handling compare against it.
  FMainColumn = column;
  FTree->setTreePosition(column);
  FTree->viewport()->update();
}

void TVTHeader::SetVisible(bool visible)
{
  FVisible = visible;
  FTree->setHeaderHidden(!visible);
}

void TVTHeader::SetAutoResize(bool value)
{
  FAutoResize = value;
  FTree->header()->setStretchLastSection(value);
}

// --- The tree's own editor ---

TStringEditLink::TStringEditLink() : FEdit(new QLineEdit)
{
  FEdit->hide();
}

TStringEditLink::~TStringEditLink()
{
  // The link deletes its edit itself, although PrepareEdit gives it a Qt parent. Deleting a child
  // widget takes it off its parent's list, so it is not freed twice.
  delete FEdit.data();
}

bool TStringEditLink::PrepareEdit(TVirtualStringTree *tree, PVirtualNode node, TColumnIndex column)
{
  FTree = tree;
  FNode = node;
  FColumn = column;
  FEdit->hide();
  // The edit lives in the viewport, so that the cell rectangles the tree passes to SetBounds are
  // in its parent's coordinates.
  FEdit->setParent(tree->viewport());
  // The starting text is kept for EndEdit, which uses it to tell whether anything was changed.
  FOriginal = tree->GetText(node, column);
  FEdit->setText(FOriginal);
  return true;
}

void TStringEditLink::SetBounds(const QRect &cell)
{
  FEdit->setGeometry(cell);
}

QRect TStringEditLink::GetBounds() const
{
  return FEdit->geometry();
}

bool TStringEditLink::BeginEdit()
{
  FEdit->show();
  FEdit->setFocus();
  // With all the text selected, a key that opened the editor and is then sent on to it replaces
  // the old text.
  FEdit->selectAll();
  return true;
}

bool TStringEditLink::EndEdit()
{
  const QString text = FEdit->text();
  // Unchanged text is not reported, so OnNewText does not run for an edit that changed nothing.
  // SetText may lead the owner to free the node, hence FNode is not used after it.
  if (text != FOriginal)
    FTree->SetText(FNode, FColumn, text);
  FEdit->hide();
  return true;
}

bool TStringEditLink::CancelEdit()
{
  FEdit->hide();
  return true;
}

QWidget *TStringEditLink::Control() const
{
  return FEdit;
}

// --- The tree ---

TVirtualStringTree::TVirtualStringTree(QWidget *parent)
    : QTreeView(parent), FHeader(this), FModel(new TVTModel(this)), FDelegate(new TVTDelegate(this))
{
  setModel(FModel);
  setItemDelegate(FDelegate);
  // With equal row heights the view need not measure each row, which would fetch the texts of
  // nodes that are not on screen.
  setUniformRowHeights(true);
  // Qt's own editing is switched off; EditNode and the mouse and key handlers below decide when an
  // editor opens.
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setAllColumnsShowFocus(true);
  // A tree without columns shows its texts across its whole width; one with columns, in them.
  header()->setStretchLastSection(true);
  header()->setSectionsClickable(true);
  header()->setSectionsMovable(false);
  connect(header(), &QHeaderView::sectionClicked, this, [this](int section) {
    if (OnHeaderClick)
      fire([&] { OnHeaderClick(section, Qt::LeftButton, QGuiApplication::keyboardModifiers()); });
  });
  connect(header(), &QHeaderView::sectionResized, this, &TVirtualStringTree::placeEditor);
  // Focus is followed for the whole application, because an editor must also close when the focus
  // goes to a widget outside the tree.
  connect(qApp, &QApplication::focusChanged, this, &TVirtualStringTree::applicationFocusChanged);
}

TVirtualStringTree::~TVirtualStringTree()
{
  // The links go before the viewport they put their controls on. The nodes' data goes with the
  // nodes, without OnFreeNode: the form that handles it is being destroyed.
  disconnect(qApp, &QApplication::focusChanged, this, &TVirtualStringTree::applicationFocusChanged);
  // The tree's event filters come off while the control still exists.
  if (FEditLink)
    watchEditor(FEditLink->Control(), false);
  FEditLink.reset();
  FRetiredLinks.clear();
}

void TVirtualStringTree::fire(const std::function<void()> &handler)
{
  // Inside a call by the program the handler runs bare, and its exception travels to the caller.
  // Otherwise Qt is calling, and RunHandler ends the error. A click on a check box comes in at
  // depth 0, but ToggleCheck then opens its own scope: an error in OnChecking leaves ToggleCheck
  // and stops at the RunHandler around it.
  if (FApiDepth > 0)
    handler();
  else
    ui::RunHandler(handler);
}

void TVirtualStringTree::deferError(std::exception_ptr error)
{
  // While one error waits to be shown, later ones are dropped: a text handler that fails for fifty
  // visible cells gives one message, not fifty.
  if (FErrorPending)
    return;
  FErrorPending = true;
  QTimer::singleShot(0, this, [this, error] {
    // The flag is cleared before the message is shown, so an error raised while the box is open
    // gets a timer of its own. The timer belongs to the tree and does not fire once the tree is
    // gone.
    FErrorPending = false;
    ui::RunHandler([error] { std::rethrow_exception(error); });
  });
}

void TVirtualStringTree::applyColumns()
{
  // An empty reset makes the view read the number of columns again. It also drops the selection,
  // the current row and the expanded rows, so columns are best added before the tree is filled and
  // used.
  FModel->beginResetModel();
  FModel->endResetModel();
  // Without columns the single section must fill the width, whatever AutoResize says.
  header()->setStretchLastSection(FHeader.ColumnCount() == 0 || FHeader.AutoResize());
  for (int i = 0; i < FHeader.ColumnCount(); ++i) {
    TVirtualTreeColumn *column = FHeader.Column(i);
    header()->resizeSection(i, WidthShowingText(header(), *column));
    setColumnHidden(i, !column->Visible());
  }
  setTreePosition(FHeader.MainColumn());
  updateGeometry();
}

void TVirtualStringTree::WidenColumnsToTexts(int limit)
{
  for (int i = 0; i < FHeader.ColumnCount(); ++i) {
    TVirtualTreeColumn *column = FHeader.Column(i);
    if (!column->Visible())
      continue;
    // With a limit of 200, a column 80 wide whose texts need 250 becomes 200; one whose texts need
    // 60 keeps its 80, as columns are not narrowed here.
    const int needed = std::min(limit, sizeHintForColumn(i));
    if (needed > column->Width())
      column->SetWidth(needed);
  }
}

QSize TVirtualStringTree::minimumSizeHint() const
{
  QSize hint = QTreeView::minimumSizeHint();
  int columns = 0;
  for (int i = 0; i < FHeader.ColumnCount(); ++i)
    if (FHeader.Column(i)->Visible())
      columns += WidthShowingText(header(), *FHeader.Column(i));
  // Room is left for the frame on both sides and for a vertical scroll bar. Visible columns of 100
  // and 60, a frame of 1 and a bar of 16 give 160 + 2 + 16 = 178. A tree without visible columns
  // keeps Qt's own hint.
  if (columns > 0)
    hint.setWidth(std::max(hint.width(), columns + 2 * frameWidth() +
                                             style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this)));
  return hint;
}

PVirtualNode TVirtualStringTree::NodeOf(const QModelIndex &index) const
{
  // An invalid index gives null here, unlike the model's nodeOf, which gives the hidden root:
  // callers outside the model do not get to see the root this way.
  return index.isValid() ? static_cast<TVirtualNode *>(index.internalPointer()) : nullptr;
}

QModelIndex TVirtualStringTree::IndexOf(PVirtualNode node, TColumnIndex column) const
{
  if (!node || node == &FRoot)
    return {};
  // Column -1, used for a tree without columns, becomes model column 0.
  return FModel->createIndex(static_cast<int>(node->FIndex), std::max(0, column), node);
}

void TVirtualStringTree::EnsureInitialized(PVirtualNode node)
{
  if (!node || node->FInitialized)
    return;
  // The flag is set before the handler runs, since the handler may read the node through methods
  // that call this one again.
  node->FInitialized = true;
  if (OnInitNode)
    OnInitNode(node->FParent == &FRoot ? nullptr : node->FParent, node);
  // The view was told that the node might have children; it lays its rows out again (once for
  // all the nodes initialised meanwhile) to drop the expand button. Nodes initialised before the
  // view asked (thousands, at times) need none.
  if (node->FChildrenGuessed && !node->FHasChildren && node->FChildren.empty() && !FRelayoutPending) {
    FRelayoutPending = true;
    QTimer::singleShot(0, this, [this] {
      FRelayoutPending = false;
      scheduleDelayedItemsLayout();
    });
  }
}

void TVirtualStringTree::EnsureChildren(PVirtualNode node)
{
  // The node comes first, because it is OnInitNode that usually says, through SetHasChildren,
  // whether there are children to ask for.
  EnsureInitialized(node);
  if (!node->FHasChildren || node->FChildrenInitialized)
    return;
  // Marked before the handler runs, so that a handler looking at this node's children does not
  // start the same request again.
  node->FChildrenInitialized = true;
  unsigned count = 0;
  if (OnInitChildren)
    OnInitChildren(node, count);
  // Nobody has seen these children yet: they are made without notifying the view.
  node->FChildren.reserve(count);
  for (unsigned i = 0; i < count; ++i) {
    // The children are made uninitialised: a count of 3 gives nodes with FIndex 0, 1 and 2, and
    // OnInitNode is called for each of them when it is first looked at.
    auto child = std::make_unique<TVirtualNode>();
    child->FParent = node;
    child->FIndex = i;
    node->FChildren.push_back(std::move(child));
  }
  // The node claimed to have children but the owner gave none, so the claim is withdrawn.
  if (count == 0)
    node->FHasChildren = false;
}

void TVirtualStringTree::SetRootNodeCount(unsigned count)
{
  ApiScope scope(this);
  SetChildCount(&FRoot, count);
}

unsigned TVirtualStringTree::ChildCount(PVirtualNode node)
{
  if (!node)
    return RootNodeCount();
  EnsureChildren(node);
  return node->ChildCount();
}

void TVirtualStringTree::SetChildCount(PVirtualNode node, unsigned count)
{
  ApiScope scope(this);
  if (!node)
    node = &FRoot;
  if (node != &FRoot) {
    // Initialised first, so that a later OnInitNode does not overrule the count set here; marking
    // the children as made then keeps EnsureChildren from asking the owner and adding more.
    EnsureInitialized(node);
    node->FChildrenInitialized = true;
    node->FHasChildren = count > 0;
  }
  const unsigned old = node->ChildCount();
  if (count > old) {
    // Going from 2 children to 5 announces rows 2 to 4. Existing nodes are kept, and the new ones
    // must be added between the begin and end calls.
    FModel->beginInsertRows(IndexOf(node), static_cast<int>(old), static_cast<int>(count - 1));
    node->FChildren.reserve(count);
    for (unsigned i = old; i < count; ++i) {
      auto child = std::make_unique<TVirtualNode>();
      child->FParent = node;
      child->FIndex = i;
      node->FChildren.push_back(std::move(child));
    }
    FModel->endInsertRows();
  } else if (count < old) {
    std::exception_ptr error;
    // Surplus children go from the end: from 5 to 2 removes rows 2 to 4. Handler errors are
    // gathered and raised once the removal is complete.
    removeChildren(node, count, old - 1, error);
    if (error)
      std::rethrow_exception(error);
  }
}

bool TVirtualStringTree::HasChildren(PVirtualNode node)
{
  if (!node)
    return RootNodeCount() > 0;
  EnsureInitialized(node);
  // True may rest on the node's claim alone, before its children are made; EnsureChildren can
  // still find that there are none.
  return node->FHasChildren || !node->FChildren.empty();
}

void TVirtualStringTree::SetHasChildren(PVirtualNode node, bool value)
{
  if (!node)
    return;
  node->FHasChildren = value;
  // With the claim withdrawn and no children present, setting it again later makes EnsureChildren
  // ask the owner anew.
  if (!value && node->FChildren.empty())
    node->FChildrenInitialized = false;
}

bool TVirtualStringTree::Expanded(PVirtualNode node) const
{
  return node && isExpanded(IndexOf(node));
}

void TVirtualStringTree::SetExpanded(PVirtualNode node, bool expanded)
{
  ApiScope scope(this);
  if (!node)
    return;
  // The children are made before the view asks for them. An error in a handler then reaches the
  // caller, while the same request through rowCount would send it to the error box.
  if (expanded)
    EnsureChildren(node);
  setExpanded(IndexOf(node), expanded);
}

void TVirtualStringTree::FullExpand(PVirtualNode node)
{
  ApiScope scope(this);
  // The walk ends at the node that follows the subtree.
  PVirtualNode stop = nullptr;
  // Takes the next sibling of the node or of its nearest ancestor that has one. If the node is the
  // last child of A, and B follows A, the walk stops at B. With nothing after it, stop stays null
  // and the walk runs to the end of the tree. A null node expands the whole tree.
  for (PVirtualNode current = node; current && !stop; current = current->Parent())
    stop = GetNextSibling(current);
  // GetNext makes and initialises the nodes it passes, so a full expansion loads the whole
  // subtree.
  for (PVirtualNode current = node ? node : GetFirst(); current && current != stop;
       current = GetNext(current))
    if (HasChildren(current))
      setExpanded(IndexOf(current), true);
}

PVirtualNode TVirtualStringTree::GetFirst()
{
  if (FRoot.FChildren.empty())
    return nullptr;
  PVirtualNode node = FRoot.FChildren.front().get();
  EnsureInitialized(node);
  return node;
}

PVirtualNode TVirtualStringTree::GetNext(PVirtualNode node)
{
  if (!node)
    return nullptr;
  // Depth first: the first child, otherwise the next sibling, otherwise the next sibling of the
  // nearest ancestor that has one. Children are made on the way.
  if (PVirtualNode child = GetFirstChild(node))
    return child;
  // The climb ends at the hidden root, which has no siblings and is not returned.
  for (PVirtualNode current = node; current && current != &FRoot; current = current->FParent)
    if (PVirtualNode next = GetNextSibling(current)) {
      EnsureInitialized(next);
      return next;
    }
  return nullptr;
}

PVirtualNode TVirtualStringTree::GetFirstChild(PVirtualNode node)
{
  // Null means the hidden root here, so its first child is the first node of the tree.
  if (!node)
    return GetFirst();
  EnsureChildren(node);
  if (node->FChildren.empty())
    return nullptr;
  PVirtualNode child = node->FChildren.front().get();
  EnsureInitialized(child);
  return child;
}

PVirtualNode TVirtualStringTree::GetNextSibling(PVirtualNode node) const
{
  if (!node || !node->FParent)
    return nullptr;
  const auto &siblings = node->FParent->FChildren;
  // Found through the stored position without a search. The node is returned as it is, perhaps
  // uninitialised; GetNext initialises it itself.
  return node->FIndex + 1 < siblings.size() ? siblings[node->FIndex + 1].get() : nullptr;
}

PVirtualNode TVirtualStringTree::GetPreviousSibling(PVirtualNode node) const
{
  // The first sibling is caught here, as FIndex is unsigned and 0 - 1 would wrap round.
  if (!node || !node->FParent || node->FIndex == 0)
    return nullptr;
  return node->FParent->FChildren[node->FIndex - 1].get();
}

PVirtualNode TVirtualStringTree::GetFirstVisible()
{
  return NodeOf(FModel->index(0, 0));
}

PVirtualNode TVirtualStringTree::GetNextVisible(PVirtualNode node)
{
  // The view knows which rows are expanded, so the nodes inside collapsed ones are passed over,
  // unlike in GetNext.
  return node ? NodeOf(indexBelow(IndexOf(node))) : nullptr;
}

PVirtualNode TVirtualStringTree::GetPreviousVisible(PVirtualNode node)
{
  return node ? NodeOf(indexAbove(IndexOf(node))) : nullptr;
}

PVirtualNode TVirtualStringTree::GetNodeAt(const QPoint &viewportPos) const
{
  return NodeOf(indexAt(viewportPos));
}

void TVirtualStringTree::SetNodeData(PVirtualNode node, std::any data)
{
  // Data held before is destroyed by the assignment, without a call to OnFreeNode.
  if (node)
    node->FData = std::move(data);
}

bool TVirtualStringTree::isBelow(PVirtualNode node, PVirtualNode ancestor) const
{
  // The walk starts at the node itself, so a node counts as below itself. MoveTo relies on this to
  // refuse impossible targets, and removal to find an editor open on the very node that goes.
  for (PVirtualNode current = node; current; current = current->FParent)
    if (current == ancestor)
      return true;
  return false;
}

void TVirtualStringTree::freeSubtree(TVirtualNode *node, std::exception_ptr &error)
{
  // Children are released before their parent, so OnFreeNode can still read the parent's data.
  for (auto &child : node->FChildren)
    freeSubtree(child.get(), error);
  // EndEditNode learns from this null that the owner freed the edited node while taking its text.
  if (node == FEditNode)
    FEditNode = nullptr;
  // A node that was neither initialised nor given data holds nothing the owner would have to
  // release.
  if (OnFreeNode && (node->FInitialized || node->FData.has_value())) {
    try {
      OnFreeNode(node);
    } catch (...) {
      // The first error is kept and the walk goes on, so that one failing handler does not leave
      // the remaining nodes unreleased.
      if (!error)
        error = std::current_exception();
    }
  }
  node->FData.reset();
}

void TVirtualStringTree::renumber(TVirtualNode *parent, unsigned from)
{
  // Restores the rule that FIndex equals the position in the parent's list. Nodes before from have
  // not moved and are left alone.
  for (unsigned i = from; i < parent->FChildren.size(); ++i)
    parent->FChildren[i]->FIndex = i;
}

void TVirtualStringTree::removeChildren(TVirtualNode *parent, unsigned first, unsigned last,
                                        std::exception_ptr &error)
{
  // Both ends are included; an empty or overlong range does nothing.
  if (first > last || last >= parent->FChildren.size())
    return;
  // An edit inside the part to be removed is cancelled while its node still exists. If the link is
  // just closing, it is left to finish, and freeSubtree clears FEditNode instead.
  if (FEditLink && FEditNode && !FClosingEdit)
    for (unsigned i = first; i <= last; ++i)
      if (isBelow(FEditNode, parent->FChildren[i].get())) {
        CancelEditNode();
        break;
      }
  // The view must hear of the removal while the old rows can still be read.
  FModel->beginRemoveRows(IndexOf(parent), static_cast<int>(first), static_cast<int>(last));
  for (unsigned i = first; i <= last; ++i)
    freeSubtree(parent->FChildren[i].get(), error);
  // Removing rows 2 to 4 erases the half-open range from 2 to 5, which destroys the nodes; the one
  // that was at 5 then becomes number 2.
  parent->FChildren.erase(parent->FChildren.begin() + first, parent->FChildren.begin() + last + 1);
  renumber(parent, first);
  // Code that holds a node pointer across a handler compares this stamp before using the pointer
  // again.
  ++FStructureStamp;
  FModel->endRemoveRows();
}

void TVirtualStringTree::DeleteNode(PVirtualNode node)
{
  ApiScope scope(this);
  // The hidden root has no parent, and is refused here.
  if (!node || !node->FParent)
    return;
  std::exception_ptr error;
  removeChildren(node->FParent, node->FIndex, node->FIndex, error);
  if (error)
    std::rethrow_exception(error);
}

void TVirtualStringTree::DeleteSelectedNodes()
{
  ApiScope scope(this);
  std::vector<PVirtualNode> selected;
  // The nodes are collected before anything is deleted, because deleting changes both the
  // selection and the list being walked. A node under a selected ancestor is left out: it goes
  // with the ancestor, and its pointer would dangle by the time its turn came.
  for (PVirtualNode node = GetFirstSelected(); node; node = GetNextSelected(node)) {
    bool underSelected = false;
    for (PVirtualNode parent = node->Parent(); parent && !underSelected; parent = parent->Parent())
      underSelected = Selected(parent);
    if (!underSelected)
      selected.push_back(node);
  }
  std::exception_ptr error;
  // From the last: the positions of the nodes still to go stay as they were.
  for (auto it = selected.rbegin(); it != selected.rend(); ++it)
    removeChildren((*it)->FParent, (*it)->FIndex, (*it)->FIndex, error);
  if (error)
    std::rethrow_exception(error);
}

void TVirtualStringTree::DeleteChildren(PVirtualNode node)
{
  ApiScope scope(this);
  if (!node)
    node = &FRoot;
  std::exception_ptr error;
  // The count is unsigned, so with no children the last position, 0 - 1, would wrap round.
  if (!node->FChildren.empty())
    removeChildren(node, 0, node->ChildCount() - 1, error);
  if (error)
    std::rethrow_exception(error);
}

void TVirtualStringTree::Clear()
{
  ApiScope scope(this);
  if (FEditLink && !FClosingEdit)
    CancelEditNode();
  std::exception_ptr error;
  FModel->beginResetModel();
  // One reset covers the whole removal, instead of one notice for each row. Errors wait until the
  // reset has ended, or the view would be left in the middle of it.
  for (auto &child : FRoot.FChildren)
    freeSubtree(child.get(), error);
  FRoot.FChildren.clear();
  ++FStructureStamp;
  FModel->endResetModel();
  if (error)
    std::rethrow_exception(error);
}

void TVirtualStringTree::InvalidateNode(PVirtualNode node)
{
  if (node && node != &FRoot)
    FModel->nodeChanged(node);
}

void TVirtualStringTree::ResetNode(PVirtualNode node)
{
  ApiScope scope(this);
  if (!node || node == &FRoot)
    return;
  // The node itself counts too: its texts are about to be given anew, while removeChildren looks
  // for an editor among its children alone.
  if (FEditLink && FEditNode && !FClosingEdit && isBelow(FEditNode, node))
    CancelEditNode();
  std::exception_ptr error;
  if (!node->FChildren.empty())
    removeChildren(node, 0, node->ChildCount() - 1, error);
  // The node keeps its place and its data, but is treated as not yet looked at: OnInitNode runs
  // again when it is next needed, and its children are asked for afresh. The repaint requested
  // below brings this about for a visible node.
  node->FInitialized = false;
  node->FHasChildren = false;
  node->FChildrenInitialized = false;
  ++FStructureStamp;
  InvalidateNode(node);
  if (error)
    std::rethrow_exception(error);
}

void TVirtualStringTree::MoveTo(PVirtualNode node, PVirtualNode target, TVTNodeAttachMode mode)
{
  ApiScope scope(this);
  // A node cannot go beside itself or anywhere inside its own subtree, which would cut that
  // subtree off from the root.
  if (!node || !node->FParent || node == target || (target && isBelow(target, node)))
    return;
  TVirtualNode *source = node->FParent;
  TVirtualNode *destination = target ? target->FParent : &FRoot;
  // Without a target the node becomes the first top-level node.
  unsigned position = 0;
  if (target)
    position = mode == amInsertBefore ? target->FIndex : target->FIndex + 1;
  const unsigned from = node->FIndex;
  // Both positions leave the node where it is: for the node at 2 they are before itself (2) and
  // after itself (3). Qt refuses to begin such a move, so it must end here.
  if (source == destination && (position == from || position == from + 1))
    return;
  // Qt expects the destination as counted before the node is taken out, so the position is passed
  // on before it is adjusted.
  FModel->beginMoveRows(IndexOf(source), static_cast<int>(from), static_cast<int>(from), IndexOf(destination),
                        static_cast<int>(position));
  std::unique_ptr<TVirtualNode> moved = std::move(source->FChildren[from]);
  source->FChildren.erase(source->FChildren.begin() + from);
  // Taking the node out shifts later siblings down by one. Moving A after C in A, B, C, D has from
  // 0 and position 3; once A is out the position becomes 2, which gives B, C, A, D.
  if (source == destination && position > from)
    --position;
  moved->FParent = destination;
  destination->FChildren.insert(destination->FChildren.begin() + position, std::move(moved));
  // The destination's children count as made from now on, or EnsureChildren might ask the owner
  // and add more beside the moved node.
  if (destination != &FRoot)
    destination->FHasChildren = destination->FChildrenInitialized = true;
  // Both lists are numbered again before the move ends, as the view then reads rows from FIndex.
  // No node is freed, so pointers stay good and the stamp does not change.
  renumber(source);
  renumber(destination);
  FModel->endMoveRows();
}

QString TVirtualStringTree::GetText(PVirtualNode node, TColumnIndex column)
{
  QString text;
  if (!node)
    return text;
  EnsureInitialized(node);
  // The handler is called bare: an error goes to whoever asked, and for painting the model's
  // guarded call catches it.
  if (OnGetText)
    OnGetText(node, column, text);
  return text;
}

void TVirtualStringTree::SetText(PVirtualNode node, TColumnIndex column, const QString &text)
{
  ApiScope scope(this);
  if (!node)
    return;
  // The tree stores no text: the owner takes it and may rebuild the tree as it does so. A changed
  // stamp means that the node may be gone, so it is repainted only if the stamp is the same.
  const unsigned stamp = FStructureStamp;
  if (OnNewText)
    OnNewText(node, column, text);
  if (stamp == FStructureStamp)
    InvalidateNode(node);
}

QIcon TVirtualStringTree::Image(int index) const
{
  // An index outside the list gives an empty icon rather than an error.
  return index >= 0 && index < FImages.size() ? FImages.at(index) : QIcon();
}

TCheckType TVirtualStringTree::CheckType(PVirtualNode node)
{
  if (!node)
    return ctNone;
  EnsureInitialized(node);
  return node->FCheckType;
}

void TVirtualStringTree::SetCheckType(PVirtualNode node, TCheckType type)
{
  if (!node)
    return;
  node->FCheckType = type;
  InvalidateNode(node);
}

TCheckState TVirtualStringTree::CheckState(PVirtualNode node)
{
  if (!node)
    return csUncheckedNormal;
  EnsureInitialized(node);
  return node->FCheckState;
}

void TVirtualStringTree::SetCheckState(PVirtualNode node, TCheckState state)
{
  if (!node)
    return;
  // A state set by the program goes straight in, without OnChecking or OnChecked; these belong to
  // ToggleCheck.
  node->FCheckState = state;
  InvalidateNode(node);
}

bool TVirtualStringTree::changeCheck(PVirtualNode node, TCheckState state)
{
  // A change goes ahead unless the handler forbids it. The result tells whether the state really
  // changed, so asking for the present state gives false.
  bool allowed = true;
  if (OnChecking)
    OnChecking(node, state, allowed);
  if (!allowed || state == node->FCheckState)
    return false;
  // Stored before OnChecked runs, so that the handler reads the new state. The node is not used
  // after the handler, which may free it.
  node->FCheckState = state;
  InvalidateNode(node);
  if (OnChecked)
    OnChecked(node);
  return true;
}

bool TVirtualStringTree::ToggleCheck(PVirtualNode node)
{
  ApiScope scope(this);
  if (!node)
    return false;
  EnsureInitialized(node);
  if (node->FCheckType == ctCheckBox)
    return changeCheck(node, node->FCheckState == csCheckedNormal ? csUncheckedNormal : csCheckedNormal);
  // A chosen radio button is not switched off by a click; it goes off when one of its siblings is
  // chosen.
  if (node->FCheckType != ctRadioButton || node->FCheckState == csCheckedNormal)
    return false;
  // A handler that rebuilds the tree frees the nodes: the walk stops there.
  const unsigned stamp = FStructureStamp;
  // The siblings to switch off are listed first, as the handlers called below may change the
  // parent's list while it would be walked.
  std::vector<PVirtualNode> siblings;
  for (const auto &sibling : node->FParent->FChildren)
    if (sibling.get() != node && sibling->FCheckType == ctRadioButton &&
        sibling->FCheckState == csCheckedNormal)
      siblings.push_back(sibling.get());
  for (PVirtualNode sibling : siblings) {
    // The old choice goes off before the new one goes on. If the owner refuses that, the new node
    // stays unchecked, and there are not two buttons on at once because of this call.
    if (!changeCheck(sibling, csUncheckedNormal))
      return false;
    if (stamp != FStructureStamp)
      return false;
  }
  return changeCheck(node, csCheckedNormal);
}

bool TVirtualStringTree::MultiSelect() const
{
  return selectionMode() == QAbstractItemView::ExtendedSelection;
}

void TVirtualStringTree::SetMultiSelect(bool value)
{
  setSelectionMode(value ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void TVirtualStringTree::SetFullRowSelect(bool value)
{
  FFullRowSelect = value;
  viewport()->update();
}

void TVirtualStringTree::SetGridLines(bool value)
{
  FGridLines = value;
  viewport()->update();
}

bool TVirtualStringTree::Selected(PVirtualNode node) const
{
  return node && selectionModel()->isSelected(IndexOf(node));
}

void TVirtualStringTree::SetSelected(PVirtualNode node, bool selected)
{
  ApiScope scope(this);
  if (!node)
    return;
  // The flag extends the change to all the cells of the row. In single selection the previous row
  // must be cleared as well, as selecting through the selection model does not keep to the view's
  // mode by itself.
  QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::Rows;
  if (!selected)
    flags |= QItemSelectionModel::Deselect;
  else if (MultiSelect())
    flags |= QItemSelectionModel::Select;
  else
    flags |= QItemSelectionModel::ClearAndSelect;
  selectionModel()->select(IndexOf(node), flags);
}

void TVirtualStringTree::SetSelectedNodes(const std::vector<PVirtualNode> &nodes)
{
  ApiScope scope(this);
  QItemSelection selection;
  for (size_t first = 0; first < nodes.size();) {
    // Runs of adjacent siblings are joined into one range: positions 2, 3, 4 and 7 under one
    // parent give the ranges 2 to 4 and 7 to 7. Neighbouring entries are compared through their
    // pointers, so the list must not hold null.
    size_t last = first;
    while (last + 1 < nodes.size() && nodes[last + 1]->Parent() == nodes[first]->Parent() &&
           nodes[last + 1]->Index() == nodes[last]->Index() + 1)
      ++last;
    selection.select(IndexOf(nodes[first]), IndexOf(nodes[last]));
    first = last + 1;
  }
  if (!selection.isEmpty())
    selectionModel()->select(selection, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void TVirtualStringTree::ClearSelection()
{
  ApiScope scope(this);
  selectionModel()->clearSelection();
}

unsigned TVirtualStringTree::SelectedCount() const
{
  return static_cast<unsigned>(selectionModel()->selectedRows().size());
}

// The selection is walked over the nodes made, without initialising any: a selected node has
// been shown, so it is made.
PVirtualNode TVirtualStringTree::GetFirstSelected() const
{
  if (FRoot.FChildren.empty())
    return nullptr;
  PVirtualNode first = FRoot.FChildren.front().get();
  return Selected(first) ? first : GetNextSelected(first);
}

PVirtualNode TVirtualStringTree::GetNextSelected(PVirtualNode node) const
{
  // Without this test, an empty selection would cost a walk over all the nodes that follow.
  if (!selectionModel()->hasSelection())
    return nullptr;
  PVirtualNode current = node;
  while (current) {
    // The same depth-first order as GetNext, but over the children that exist. Nodes inside
    // collapsed rows are visited too, so a selected one there is found.
    if (!current->FChildren.empty())
      current = current->FChildren.front().get();
    else {
      PVirtualNode next = nullptr;
      for (PVirtualNode up = current; up && up != &FRoot && !next; up = up->FParent)
        next = GetNextSibling(up);
      current = next;
    }
    if (current && Selected(current))
      return current;
  }
  return nullptr;
}

PVirtualNode TVirtualStringTree::FocusedNode() const
{
  return NodeOf(currentIndex());
}

void TVirtualStringTree::SetFocusedNode(PVirtualNode node)
{
  ApiScope scope(this);
  if (!node)
    selectionModel()->clearCurrentIndex();
  else
    selectionModel()->setCurrentIndex(IndexOf(node, FFocusedColumn), QItemSelectionModel::NoUpdate);
}

void TVirtualStringTree::SetFocusedColumn(TColumnIndex column)
{
  ApiScope scope(this);
  FFocusedColumn = std::max(0, column);
  if (PVirtualNode node = FocusedNode())
    selectionModel()->setCurrentIndex(IndexOf(node, FFocusedColumn), QItemSelectionModel::NoUpdate);
}

void TVirtualStringTree::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
  QTreeView::currentChanged(current, previous);
  // The column is remembered even when the row stays the same, and is kept when the focus is
  // cleared, so SetFocusedNode can return to it.
  if (current.isValid())
    FFocusedColumn = current.column();
  if (!OnFocusChanged || NodeOf(current) == NodeOf(previous))
    return;
  // During a mouse press Qt moves the current cell before it changes the selection. The handler
  // waits until the press is done, and then finds both up to date.
  if (FInPress)
    FFocusChangedInPress = true;
  else
    fire([&] { OnFocusChanged(NodeOf(current), FFocusedColumn); });
}

void TVirtualStringTree::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
  QTreeView::selectionChanged(selected, deselected);
  if (!OnChange)
    return;
  // The one row that changed, or none when several did: the walk stops at the second row, as
  // thousands of rows selected at once would take long to list.
  const auto onlyChanged = [&]() -> PVirtualNode {
    PVirtualNode node = nullptr;
    for (const QItemSelection *selection : {&selected, &deselected})
      for (const QItemSelectionRange &range : *selection)
        for (int row = range.top(); row <= range.bottom(); ++row) {
          // Selection goes by rows, so one cell of the row is enough to find its node.
          const PVirtualNode changed = NodeOf(FModel->index(row, range.left(), range.parent()));
          if (node && changed != node)
            return nullptr;
          node = changed;
        }
    return node;
  };
  // Moving a single selection from A to B deselects one row and selects another, so the handler
  // gets null. It gets the node when just one row was selected or deselected.
  PVirtualNode node = onlyChanged();
  fire([&] { OnChange(node); });
}

void TVirtualStringTree::ScrollIntoView(PVirtualNode node, bool center)
{
  ApiScope scope(this);
  if (!node)
    return;
  // A row inside a collapsed parent has no place on screen to scroll to, so the ancestors are
  // opened first.
  for (PVirtualNode parent = node->Parent(); parent; parent = parent->Parent())
    if (!isExpanded(IndexOf(parent)))
      setExpanded(IndexOf(parent), true);
  // Only the rows scroll: the columns shown stay where the person scrolled them.
  const int left = horizontalScrollBar()->value();
  scrollTo(IndexOf(node), center ? QAbstractItemView::PositionAtCenter : QAbstractItemView::EnsureVisible);
  horizontalScrollBar()->setValue(left);
}

QRect TVirtualStringTree::CellRect(PVirtualNode node, TColumnIndex column) const
{
  // The rectangle is in viewport coordinates, and empty for a node hidden inside a collapsed
  // parent.
  return node ? visualRect(IndexOf(node, column)) : QRect();
}

std::pair<int, int> TVirtualStringTree::ColumnBounds(TColumnIndex column) const
{
  const int left = header()->sectionViewportPosition(std::max(0, column));
  // Left and right in viewport coordinates, the right one just past the column: a section at 100
  // that is 80 wide gives 100 and 180. The left is negative for a column partly scrolled out.
  return {left, left + header()->sectionSize(std::max(0, column))};
}

int TVirtualStringTree::compareNodes(PVirtualNode a, PVirtualNode b, TColumnIndex column)
{
  int result = 0;
  if (OnCompareNodes)
    OnCompareNodes(a, b, column, result);
  else
    result = GetText(a, column).compare(GetText(b, column));
  return result;
}

void TVirtualStringTree::sortLevel(TVirtualNode *parent, TColumnIndex column, TSortDirection direction,
                                   bool recursive)
{
  auto &children = parent->FChildren;
  // The comparison works on initialised nodes, and OnInitNode does not run in the middle of the
  // sort.
  for (auto &child : children)
    EnsureInitialized(child.get());
  std::stable_sort(children.begin(), children.end(), [&](const auto &a, const auto &b) {
    // For descending order the two nodes change places, and the result is not negated. The stable
    // sort therefore leaves equal nodes in their former order in both directions.
    return direction == sdAscending ? compareNodes(a.get(), b.get(), column) < 0
                                    : compareNodes(b.get(), a.get(), column) < 0;
  });
  renumber(parent);
  if (recursive)
    for (auto &child : children)
      if (child->FChildren.size() > 1)
        sortLevel(child.get(), column, direction, true);
}

void TVirtualStringTree::Sort(PVirtualNode parent, TColumnIndex column, TSortDirection direction)
{
  ApiScope scope(this);
  TVirtualNode *level = parent ? parent : &FRoot;
  FModel->layoutAboutToChange();
  // Selected, current and expanded rows are held as persistent indexes with row numbers. They are
  // taken after the layout notice, in which the view may still add some, and before the order
  // changes.
  const QModelIndexList before = FModel->persistentIndexList();
  // The comparison may raise: the order reached so far stays and the view is told in any case.
  std::exception_ptr error;
  try {
    // Without a parent the whole tree is sorted, with one the children of that parent alone.
    sortLevel(level, column, direction, parent == nullptr);
  } catch (...) {
    error = std::current_exception();
    // The sort was left before its own renumbering, so it is done here: the indexes built below
    // read FIndex.
    renumber(level);
  }
  QModelIndexList after;
  after.reserve(before.size());
  for (const QModelIndex &index : before) {
    // Sorting moves the owning pointers, not the nodes, so the pointer in the old index still
    // leads to the right node. One that went from row 0 to row 3 gets an index with row 3 and the
    // same pointer, and stays selected.
    auto *node = static_cast<TVirtualNode *>(index.internalPointer());
    after.append(FModel->createIndex(static_cast<int>(node->FIndex), index.column(), node));
  }
  FModel->changePersistentIndexList(before, after);
  FModel->layoutDone();
  if (error)
    std::rethrow_exception(error);
}

void TVirtualStringTree::SortTree(TColumnIndex column, TSortDirection direction)
{
  FHeader.SetSortColumn(column);
  FHeader.SetSortDirection(direction);
  Sort(nullptr, column, direction);
}

// --- Editing ---

bool TVirtualStringTree::inEditor(QWidget *widget) const
{
  QWidget *control = FEditLink ? FEditLink->Control() : nullptr;
  if (!control)
    return false;
  // Parents are followed across windows, so a popup list opened by the editor counts as part of
  // it.
  for (QWidget *current = widget; current; current = current->parentWidget())
    if (current == control)
      return true;
  return false;
}

void TVirtualStringTree::watchEditor(QWidget *control, bool watch)
{
  // Filters put on before come off first, whatever is asked for, so calling this again does not
  // filter a widget twice. Widgets destroyed meanwhile have turned null and are skipped.
  for (const QPointer<QWidget> &widget : std::as_const(FWatched))
    if (widget)
      widget->removeEventFilter(this);
  FWatched.clear();
  if (!watch || !control)
    return;
  // The control and the widgets inside it in its own window; its popups handle their keys.
  FWatched.append(control);
  for (QWidget *child : control->findChildren<QWidget *>())
    if (child->window() == control->window())
      FWatched.append(child);
  for (const QPointer<QWidget> &widget : std::as_const(FWatched))
    widget->installEventFilter(this);
}

bool TVirtualStringTree::EditNode(PVirtualNode node, TColumnIndex column)
{
  ApiScope scope(this);
  // Column -1 passes, as it stands for the text of a tree without columns.
  if (!node || !FEditable || column >= FModel->columnCount())
    return false;
  // An open edit has to be accepted before another begins; if its link refuses the text, that
  // editor stays and the new one is not opened.
  if (FEditLink && !EndEditNode())
    return false;
  EnsureInitialized(node);
  bool allowed = true;
  if (OnEditing)
    OnEditing(node, column, allowed);
  if (!allowed)
    return false;
  IVTEditLinkPtr link;
  if (OnCreateEditor)
    OnCreateEditor(node, column, link);
  // The plain text editor serves where the owner supplies no link.
  if (!link)
    link = std::make_shared<TStringEditLink>();
  FFocusedColumn = std::max(0, column);
  // The cell is brought on screen before its rectangle is taken. ScrollIntoView leaves the columns
  // where they are, so a second scroll brings the cell's column into view.
  ScrollIntoView(node, false);
  scrollTo(IndexOf(node, FFocusedColumn), QAbstractItemView::EnsureVisible);
  // Focusing the edited node also lets tabToCell find the row again after the edit has ended.
  SetFocusedNode(node);
  if (!link->PrepareEdit(this, node, column)) {
    FRetiredLinks.push_back(link);
    return false;
  }
  // Set before BeginEdit, which moves the focus: applicationFocusChanged then recognises the
  // control as the editor and does not end the edit at once.
  FEditLink = link;
  FEditNode = node;
  FEditColumn = column;
  try {
    link->SetBounds(CellRect(node, column));
    watchEditor(link->Control(), true);
    if (link->BeginEdit())
      return true;
  } catch (...) {
    // An editor that failed to open is taken down completely before the error goes on, so no
    // half-open edit remains.
    finishEdit(false);
    throw;
  }
  finishEdit(false);
  return false;
}

void TVirtualStringTree::finishEdit(bool refocus)
{
  QWidget *control = FEditLink ? FEditLink->Control() : nullptr;
  watchEditor(control, false);
  if (FEditLink)
    FRetiredLinks.push_back(FEditLink);
  FEditLink.reset();
  FEditNode = nullptr;
  FEditColumn = -1;
  if (refocus)
    setFocus();
  // The link may be ending the edit from its control's own event: it goes later.
  QTimer::singleShot(0, this, [this] {
    // If a link is just then closing with an event loop of its own, the list is left alone until a
    // later edit ends.
    if (!FClosingEdit)
      FRetiredLinks.clear();
  });
}

// The editor follows its cell when the view scrolls or a column changes its width.
void TVirtualStringTree::placeEditor()
{
  if (FEditLink && FEditNode)
    fire([this] { FEditLink->SetBounds(CellRect(FEditNode, FEditColumn)); });
}

void TVirtualStringTree::scrollContentsBy(int dx, int dy)
{
  // The base class moves the rows first, so that placeEditor reads the cell's new position.
  QTreeView::scrollContentsBy(dx, dy);
  placeEditor();
}

bool TVirtualStringTree::EndEditNode()
{
  ApiScope scope(this);
  // With no editor open there is nothing to end and the answer is true. A second call while the
  // link is closing gives false, as the edit has not ended yet.
  if (!FEditLink || FClosingEdit)
    return !FEditLink;
  IVTEditLinkPtr link = FEditLink;
  PVirtualNode node = FEditNode;
  const TColumnIndex column = FEditColumn;
  // Asked before the link hides its control, which would move the focus away; finishEdit gives the
  // focus back to the tree only if the editor had it.
  const bool hadFocus = inEditor(QApplication::focusWidget());
  // Hiding the control changes the focus, and the owner may delete nodes as it takes the text. The
  // flag stops both from ending or cancelling this same edit a second time.
  FClosingEdit = true;
  bool accepted = false;
  try {
    accepted = link->EndEdit();
  } catch (...) {
    // After an error, as after a refusal below, the editor stays open and the person keeps what
    // was typed.
    FClosingEdit = false;
    throw;
  }
  FClosingEdit = false;
  if (!accepted)
    return false;
  node = FEditNode; // null when the owner freed the node while taking the text
  finishEdit(hadFocus);
  // Called when the edit is fully over, so the handler may open the next one.
  if (node && OnEdited)
    OnEdited(node, column);
  return true;
}

void TVirtualStringTree::CancelEditNode()
{
  ApiScope scope(this);
  if (!FEditLink || FClosingEdit)
    return;
  IVTEditLinkPtr link = FEditLink;
  const TColumnIndex column = FEditColumn;
  const bool hadFocus = inEditor(QApplication::focusWidget());
  FClosingEdit = true;
  std::exception_ptr error;
  try {
    link->CancelEdit();
  } catch (...) {
    // Unlike in EndEditNode, an error does not keep the editor open: it is closed first and the
    // error raised afterwards, in which case OnEditCancelled is not called.
    error = std::current_exception();
  }
  FClosingEdit = false;
  finishEdit(hadFocus);
  if (error)
    std::rethrow_exception(error);
  if (OnEditCancelled)
    OnEditCancelled(column);
}

namespace {

// Tab (Shift+Tab) in an open editor ends the edit and opens the next (previous) cell that takes
// one, along the row and on through the visible rows; past the last the focus moves on.
void tabToCell(TVirtualStringTree &tree, bool back)
{
  // Read first, because ending the edit sets it to -1.
  TColumnIndex column = tree.EditColumn();
  if (!tree.EndEditNode())
    return;
  // The node edited, unless its owner freed it while taking the text.
  PVirtualNode node = tree.FocusedNode();
  const int columns = tree.model()->columnCount();
  while (node) {
    column += back ? -1 : 1;
    // With 3 columns, Tab from column 2 reaches 3 and goes on to column 0 of the next visible row;
    // Shift+Tab from column 0 reaches -1 and goes to column 2 of the previous one.
    if (column < 0 || column >= columns) {
      node = back ? tree.GetPreviousVisible(node) : tree.GetNextVisible(node);
      column = back ? columns - 1 : 0;
      if (!node)
        break;
    }
    // A cell that is hidden or that the owner does not let edit is passed over, and the search
    // goes on from there.
    if (!tree.isColumnHidden(column) && tree.EditNode(node, column))
      return;
  }
  tree.setFocus(Qt::OtherFocusReason);
  // No cell is left, so the tree gets the focus and then a Tab key of its own, as if Tab had been
  // pressed in the tree.
  QKeyEvent tab(QEvent::KeyPress, back ? Qt::Key_Backtab : Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
  QCoreApplication::sendEvent(&tree, &tab);
}

} // namespace

bool TVirtualStringTree::eventFilter(QObject *watched, QEvent *event)
{
  if (FEditLink && event->type() == QEvent::KeyPress && FWatched.contains(qobject_cast<QWidget *>(watched))) {
    auto *key = static_cast<QKeyEvent *>(event);
    bool consumed = false;
    fire([&] {
      // This copy keeps the link alive while a key closes the edit it belongs to.
      IVTEditLinkPtr link = FEditLink;
      // The link sees the key first, so an editor can keep Enter or Escape for its own use.
      if (link->ProcessKey(key)) {
        consumed = true;
        return;
      }
      switch (key->key()) {
      case Qt::Key_Escape:
        // Noted before the call: if the handler fails, the key is still used up and does not go on
        // to the editor's control.
        consumed = true;
        CancelEditNode();
        break;
      case Qt::Key_Return:
      case Qt::Key_Enter:
        consumed = true;
        EndEditNode();
        break;
      case Qt::Key_Tab:
      case Qt::Key_Backtab:
        // Ctrl+Tab and Alt+Tab are left to the control and the window.
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
          break;
        consumed = true;
        // Shift+Tab may arrive as Backtab or as Tab with Shift held, so both mean going back.
        tabToCell(*this, key->key() == Qt::Key_Backtab || key->modifiers().testFlag(Qt::ShiftModifier));
        break;
      default:
        break;
      }
    });
    if (consumed)
      return true;
  }
  return QTreeView::eventFilter(watched, event);
}

void TVirtualStringTree::applicationFocusChanged(QWidget *old, QWidget *now)
{
  // A null widget means that the focus left the application, and switching to another program does
  // not end the edit.
  if (FClosingEdit || !now)
    return;
  auto inside = [this](QWidget *widget) {
    for (QWidget *current = widget; current; current = current->parentWidget())
      if (current == this)
        return true;
    return inEditor(widget);
  };
  // Moving the focus elsewhere accepts the text, as Enter does.
  if (FEditLink && !inEditor(now))
    fire([this] { EndEditNode(); });
  // Moving between the tree and its editor is not leaving: the focus must have been inside and now
  // be outside both.
  if (OnExit && inside(old) && !inside(now))
    fire([this] { OnExit(); });
}

// --- Mouse and keys ---

QRect TVirtualStringTree::checkRect(PVirtualNode node) const
{
  const QModelIndex index = IndexOf(node, FHeader.MainColumn());
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  option.rect = visualRect(index);
  // The option is filled as for painting and the style asked in the same way, so the clickable
  // area matches the box drawn. Without a check mark the rectangle is empty and contains no point.
  FDelegate->optionFor(&option, index);
  if (!(option.features & QStyleOptionViewItem::HasCheckIndicator))
    return {};
  return style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, this);
}

void TVirtualStringTree::mousePressEvent(QMouseEvent *event)
{
  FPressHandled = false;
  const QPoint pos = event->position().toPoint();
  const QModelIndex index = indexAt(pos);
  PVirtualNode node = NodeOf(index);
  if (node && event->button() == Qt::LeftButton && index.column() == FHeader.MainColumn() &&
      node->FCheckType != ctNone && checkRect(node).contains(pos)) {
    // A press on the check mark toggles it and nothing else: row and focus stay, and this flag
    // makes the release pass without counting as a click.
    FPressHandled = true;
    event->accept();
    fire([&] { ToggleCheck(node); });
    return;
  }
  // Noted before the base class moves the current cell. The release uses it to open the editor on
  // a click in a cell that was already focused, and not on the click that first focuses it.
  FPressOnFocusedCell = node && index == currentIndex();
  FPressPos = pos;
  FPressNode = event->button() == Qt::LeftButton ? node : nullptr;
  // While this is set, currentChanged only notes a change of row; the handler runs below, once the
  // base class has updated the selection too.
  FInPress = true;
  FFocusChangedInPress = false;
  QTreeView::mousePressEvent(event);
  FInPress = false;
  if (FFocusChangedInPress && OnFocusChanged) {
    FFocusChangedInPress = false;
    fire([&] { OnFocusChanged(FocusedNode(), FFocusedColumn); });
  }
}

void TVirtualStringTree::mouseMoveEvent(QMouseEvent *event)
{
  // During a drag the moves are kept from the base class, which would extend the selection along
  // the way.
  if (FDragging)
    return;
  if (FDragAutomatic && FPressNode && (event->buttons() & Qt::LeftButton) &&
      (event->position().toPoint() - FPressPos).manhattanLength() >= QApplication::startDragDistance()) {
    FDragging = true;
    if (OnStartDrag)
      fire(OnStartDrag);
    return;
  }
  QTreeView::mouseMoveEvent(event);
}

void TVirtualStringTree::mouseReleaseEvent(QMouseEvent *event)
{
  FPressNode = nullptr;
  if (FPressHandled) {
    FPressHandled = false;
    event->accept();
    return;
  }
  if (FDragging) {
    // Cleared before the drop handlers run, so that the drag is already over if they open a window
    // or move the mouse focus.
    FDragging = false;
    endDrag(event->globalPosition().toPoint());
    return;
  }
  QTreeView::mouseReleaseEvent(event);
  // The click handler may rebuild the tree: the cell is held as a persistent index.
  const QPersistentModelIndex index = indexAt(event->position().toPoint());
  if (event->button() != Qt::LeftButton || !index.isValid())
    return;
  const bool onFocusedCell = FPressOnFocusedCell && index == currentIndex();
  FPressOnFocusedCell = false;
  const Qt::KeyboardModifiers modifiers = event->modifiers();
  // Copied out, as the index loses its column if a handler removes the row.
  const int column = index.column();
  fire([&] {
    if (OnColumnClick)
      OnColumnClick(column, modifiers);
    if (OnClick)
      OnClick();
    // Checked again after both click handlers, which may have removed the row.
    if (onFocusedCell && FEditable && index.isValid())
      EditNode(NodeOf(index), column);
  });
}

void TVirtualStringTree::endDrag(const QPoint &globalPos)
{
  TVirtualStringTree *target = nullptr;
  // Climbs from the widget under the pointer to the nearest tree, which may be another tree than
  // this one.
  for (QWidget *widget = QApplication::widgetAt(globalPos); widget && !target;
       widget = widget->parentWidget())
    target = qobject_cast<TVirtualStringTree *>(widget);
  if (!target && viewport()->rect().contains(viewport()->mapFromGlobal(globalPos)))
    target = this;
  fire([&] {
    PVirtualNode node = nullptr;
    if (target) {
      node = target->GetNodeAt(target->viewport()->mapFromGlobal(globalPos));
      // A drop within the same tree is accepted unless its handler refuses; another tree has to
      // accept it in OnDragOver. The node is null where the pointer is not over a row.
      bool accept = target == this;
      if (target->OnDragOver)
        target->OnDragOver(this, node, accept);
      if (!accept) {
        target = nullptr;
        node = nullptr;
      } else if (target->OnDragDrop) {
        target->OnDragDrop(this, node);
      }
    }
    // The source hears of the end of the drag in each case; a refused drop, or one outside any
    // tree, comes with a null target and node.
    if (OnEndDrag)
      OnEndDrag(target, node);
  });
}

void TVirtualStringTree::keyPressEvent(QKeyEvent *event)
{
  PVirtualNode node = FocusedNode();
  // Space toggles the check mark of the focused row, whichever column has the focus.
  if (node && event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier &&
      CheckType(node) != ctNone) {
    event->accept();
    fire([&] { ToggleCheck(node); });
    return;
  }
  if (node && event->key() == Qt::Key_F2 && FEditable) {
    event->accept();
    fire([&] { EditNode(node, FFocusedColumn); });
    return;
  }
  // Typing into a row starts the edit of its focused cell, as in a grid: the editor takes the key.
  // Where that cell does not edit (the focus rests on a read-only column), the row's first cell
  // that does is edited.
  const Qt::KeyboardModifiers typed = event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
  // Shift and the keypad still give typed characters, so they do not count as modifiers here; Ctrl
  // or Alt leaves the key to the view's shortcuts. A non-printing character such as Escape opens
  // no editor.
  if (node && FEditable && !FEditLink && typed == Qt::NoModifier && !event->text().isEmpty() &&
      event->text().front().isPrint()) {
    event->accept();
    fire([&] {
      bool editing = EditNode(node, FFocusedColumn);
      // Columns are tried from left to right as shown, leaving out the focused one, which has just
      // refused.
      for (int visual = 0; !editing && visual < header()->count(); ++visual) {
        const int column = header()->logicalIndex(visual);
        editing = column != FFocusedColumn && !isColumnHidden(column) && EditNode(node, column);
      }
      if (editing && FEditLink && FEditLink->Control())
        QCoreApplication::sendEvent(FEditLink->Control(), event);
    });
    return;
  }
  QTreeView::keyPressEvent(event);
}

void TVirtualStringTree::mouseDoubleClickEvent(QMouseEvent *event)
{
  QTreeView::mouseDoubleClickEvent(event);
  // A double-click on an editable cell opens its editor.
  const QModelIndex index = indexAt(event->position().toPoint());
  // The earlier click of the pair may have opened the editor already, in which case it is left
  // alone.
  if (event->button() == Qt::LeftButton && FEditable && !FEditLink && index.isValid())
    fire([&] { EditNode(NodeOf(index), index.column()); });
}
