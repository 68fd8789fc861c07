/*
 * Builds a multi-column list from a header and a plain list widget: a row is one item whose text
 * holds the tab-separated fields, and field() cuts out a column on demand. A delegate paints the
 * rows and asks the owner for spans, alignments and pictures, while RowHeight measures text
 * against the same spans so that heights and drawing agree. Changes to rows, sections, wrap or
 * pictures end in updateRowHeights, which lays the list out again. FWidths holds the requested
 * widths and also defines the section count; fitSections scales them to the panel on a resize.
 */
#include "components/MultiColumnListBox.h"

#include "foundation/StdContainers.h"
#include "platform/rtl/SysUtils.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

namespace {

constexpr int rowLeftInset = 2;
constexpr int rowRightInset = 3;
constexpr int pictureGap = 5;
constexpr int fieldRightInset = 5;
constexpr int lineOffset = 2;

[[noreturn]] void rangeError(const char *message)
{
  throw ERangeError(QString::fromLatin1(message));
}

QPixmap transparentPicture(const QPixmap &picture)
{
  // The colour of the bottom-left pixel is transparent.
  const QImage image = picture.toImage();
  QPixmap result = picture;
  result.setMask(QBitmap::fromImage(image.createMaskFromColor(image.pixel(0, image.height() - 1))));
  return result;
}

} // namespace

// Draws a row: its picture, each field in its section's span, and the column lines.
class TMultiColumnListBoxDelegate : public QStyledItemDelegate {
public:
  explicit TMultiColumnListBoxDelegate(TMultiColumnListBox *owner) : QStyledItemDelegate(owner), FOwner(owner)
  {}

  // Paints in layers: background over the full item rectangle, then fields and column lines, then
  // the picture on top. Text keeps clear of the picture because fieldLeft reserves its width in
  // the first column.
  void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
  {
    const int row = index.row();
    const QRect rowRect = option.rect.adjusted(rowLeftInset, 0, -rowRightInset, 0);
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette &palette = option.palette;
    painter->save();
    painter->fillRect(option.rect, selected ? palette.highlight() : palette.base());
    painter->setPen(selected ? palette.highlightedText().color() : palette.text().color());
    painter->setFont(option.font);
    const int flags = (FOwner->WordWrap() ? Qt::TextWordWrap : 0) | Qt::AlignTop;
    const int count = FOwner->SectionCount();
    if (count == 0) {
      const QRect span(FOwner->fieldLeft(row, 0) + rowRect.left(), rowRect.top(),
                       rowRect.width() - FOwner->fieldLeft(row, 0), rowRect.height());
      drawField(painter, span, Qt::AlignLeft | flags, index.data().toString());
    }
    for (int column = 0; column < count; ++column) {
      const auto [left, right] = FOwner->fieldSpan(row, column);
      // fieldSpan gives an exclusive right end, while a QRect built from two corners includes the
      // second one, hence the minus 1. A span of 102 to 175 covers pixels 102 to 174.
      const QRect span(QPoint(option.rect.left() + left, rowRect.top()),
                       QPoint(option.rect.left() + right - 1, rowRect.bottom()));
      drawField(painter, span, FOwner->SectionAlignment(column) | flags, FOwner->field(row, column));
      if (FOwner->VisibleLines() && column < count - 1) {
        const int x =
            option.rect.left() + FOwner->SectionLeft(column) + FOwner->SectionWidth(column) + lineOffset;
        // Gray is for the line alone; the text pen has to come back before the next field is
        // drawn.
        painter->setPen(Qt::gray);
        painter->drawLine(x, rowRect.top(), x, rowRect.bottom());
        painter->setPen(selected ? palette.highlightedText().color() : palette.text().color());
      }
    }
    const QPixmap picture = FOwner->GetBitmap(row);
    if (!picture.isNull())
      painter->drawPixmap(rowRect.left(), rowRect.top(), transparentPicture(picture));
    painter->restore();
  }

private:
  void drawField(QPainter *painter, const QRect &span, int flags, const QString &text) const
  {
    if (span.width() <= 0)
      return;
    if (FOwner->WordWrap()) {
      painter->drawText(span, flags, text);
      return;
    }
    painter->drawText(span, flags, painter->fontMetrics().elidedText(text, Qt::ElideRight, span.width()));
  }

  TMultiColumnListBox *FOwner;
};

TInternalListBox::TInternalListBox(TMultiColumnListBox *owner) : QListWidget(owner)
{
  setUniformItemSizes(false);
  setFrameShape(QFrame::NoFrame);
  setAutoFillBackground(true);
}

TMultiColumnListBox::TMultiColumnListBox(QWidget *parent)
    : QFrame(parent), FHeader(new QHeaderView(Qt::Horizontal, this)),
      FSections(new QStandardItemModel(0, 0, this)), FListBox(new TInternalListBox(this))
{
  setFrameShape(QFrame::NoFrame);
  setBackgroundRole(QPalette::Base);
  setAutoFillBackground(true);
  FHeader->setModel(FSections);
  FHeader->setSectionsClickable(true);
  FHeader->setStretchLastSection(false);
  FHeader->setSectionResizeMode(QHeaderView::Interactive);
  FListBox->setItemDelegate(new TMultiColumnListBoxDelegate(this));
  FListBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FListBox->viewport()->setMouseTracking(true);
  // Two filters are needed: key events arrive at the list widget itself, mouse events at its
  // viewport.
  FListBox->installEventFilter(this);
  FListBox->viewport()->installEventFilter(this);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  FHeader->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  layout->addWidget(FHeader);
  layout->addWidget(FListBox, 1);
  setFocusProxy(FListBox);
  updateSelectionMode();

  connect(FHeader, &QHeaderView::sectionClicked, this, [this](int section) {
    if (OnSectionClick)
      OnSectionClick(this, section);
  });
  // A drag by the user makes the widths now on screen the base for later fitting. The other
  // sections are read back too, because they may show fitted widths that differ from FWidths.
  // Resizes made by fitSections or AddSection are skipped through FFitting, and a signal for a
  // section without an FWidths entry is skipped by the size test.
  connect(FHeader, &QHeaderView::sectionResized, this, [this](int section, int, int newSize) {
    if (FFitting || section >= static_cast<int>(FWidths.size()))
      return;
    for (int s = 0; s < SectionCount(); ++s)
      FWidths[static_cast<size_t>(s)] = s == section ? newSize : FHeader->sectionSize(s);
    updateRowHeights();
    if (OnSectionResize)
      OnSectionResize(this, section);
  });
  connect(FListBox, &QListWidget::clicked, this, [this] {
    if (OnClick)
      OnClick(this);
  });
  connect(FListBox, &QListWidget::doubleClicked, this, [this] {
    if (OnDblClick)
      OnDblClick(this);
  });
}

// Reports keys and mouse moves to the owner's handlers and still lets the list handle them, since
// the base filter's result is returned. Mouse positions are converted to panel coordinates, so y
// includes the height of a visible header.
bool TMultiColumnListBox::eventFilter(QObject *watched, QEvent *event)
{
  if (watched == FListBox && event->type() == QEvent::KeyPress && OnKeyDown) {
    auto *key = static_cast<QKeyEvent *>(event);
    OnKeyDown(this, key->key(), key->modifiers());
  } else if (watched == FListBox->viewport() && event->type() == QEvent::MouseMove && OnMouseMove) {
    auto *mouse = static_cast<QMouseEvent *>(event);
    const QPoint p = mapFromGlobal(mouse->globalPosition().toPoint());
    OnMouseMove(this, mouse->modifiers(), p.x(), p.y());
  }
  return QFrame::eventFilter(watched, event);
}

QStringList TMultiColumnListBox::Items() const
{
  QStringList items;
  for (int row = 0; row < Count(); ++row)
    items << FListBox->item(row)->text();
  return items;
}

void TMultiColumnListBox::SetItems(const QStringList &items)
{
  FListBox->clear();
  FListBox->addItems(items);
  if (FSorted)
    FListBox->sortItems();
  updateRowHeights();
}

int TMultiColumnListBox::AddItem(const QString &row)
{
  auto *item = new QListWidgetItem(row);
  FListBox->addItem(item);
  if (FSorted)
    FListBox->sortItems();
  updateRowHeights();
  return FListBox->row(item);
}

int TMultiColumnListBox::Count() const
{
  return FListBox->count();
}

// FWidths grows after the model, so a resize signal sent while the column is being inserted finds
// no entry and is ignored. The explicit resize runs under FFitting to the same effect: neither
// counts as a drag or raises OnSectionResize.
int TMultiColumnListBox::AddSection(const QString &caption, int width, Qt::Alignment alignment)
{
  const int section = SectionCount();
  FSections->setColumnCount(section + 1);
  FSections->setHeaderData(section, Qt::Horizontal, caption, Qt::DisplayRole);
  FSections->setHeaderData(section, Qt::Horizontal, static_cast<int>(alignment | Qt::AlignVCenter),
                           Qt::TextAlignmentRole);
  FWidths.push_back(width);
  FFitting = true;
  FHeader->resizeSection(section, width);
  FFitting = false;
  updateRowHeights();
  return section;
}

void TMultiColumnListBox::ClearSections()
{
  FSections->setColumnCount(0);
  FWidths.clear();
  FSortColumn = -1;
  FLastSortColumn = -1;
  updateRowHeights();
}

int TMultiColumnListBox::SectionCount() const
{
  return static_cast<int>(FWidths.size());
}

int TMultiColumnListBox::SectionWidth(int section) const
{
  return FHeader->sectionSize(section);
}

// The stored alignment also carries AlignVCenter for the header; the mask strips it so that the
// delegate can add its own AlignTop.
Qt::Alignment TMultiColumnListBox::SectionAlignment(int section) const
{
  const int alignment = FSections->headerData(section, Qt::Horizontal, Qt::TextAlignmentRole).toInt();
  return Qt::Alignment(alignment) & Qt::AlignHorizontal_Mask;
}

int TMultiColumnListBox::SectionLeft(int section) const
{
  int left = 0;
  for (int i = 0; i < section; ++i)
    left += SectionWidth(i);
  return left;
}

QString TMultiColumnListBox::ColumnCaption(int section) const
{
  return FSections->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString();
}

void TMultiColumnListBox::SetColumnCaption(int section, const QString &caption)
{
  FSections->setHeaderData(section, Qt::Horizontal, caption, Qt::DisplayRole);
}

// Unchecked: the row must exist, which GetCell verifies for its callers. For the text "a", tab,
// "b", column 1 gives "b" and column 2 an empty string.
QString TMultiColumnListBox::field(int row, int column) const
{
  return FListBox->item(row)->text().section(QLatin1Char('\t'), column, column);
}

QString TMultiColumnListBox::GetCell(int row, int column) const
{
  if (row < 0 || row >= Count())
    rangeError("TMultiColumnListBox: Row index out of bounds");
  if (column < 0 || column >= SectionCount())
    rangeError("TMultiColumnListBox: Column index out of bounds");
  return field(row, column);
}

QPixmap TMultiColumnListBox::GetBitmap(int row) const
{
  if (row < 0 || row >= Count())
    rangeError("TMultiColumnListBox: bitmap index out of bounds");
  for (const auto &[index, picture] : FBitmaps)
    if (index == row)
      return picture;
  return {};
}

void TMultiColumnListBox::SetBitmap(int row, const QPixmap &picture)
{
  if (row < 0 || row >= Count())
    rangeError("TMultiColumnListBox: index out of bounds");
  std::erase_if(FBitmaps, [row](const auto &entry) { return entry.first == row; });
  if (!picture.isNull())
    FBitmaps.emplace_back(row, picture);
  updateRowHeights();
}

// Whole-text order and column order exclude each other: switching the former on drops FSortColumn,
// and SetSortColumn switches the former off. Switching it off leaves the rows in the order they
// have.
void TMultiColumnListBox::SetSorted(bool sorted)
{
  FSorted = sorted;
  FListBox->setSortingEnabled(sorted);
  if (sorted) {
    FSortColumn = -1;
    FListBox->sortItems();
    updateRowHeights();
  }
}

void TMultiColumnListBox::SetSortColumn(int column)
{
  if (column >= SectionCount())
    throw ERangeError(QStringLiteral("TMultiColumnListBox: Sort column out of bounds."));
  if (column < 0) {
    FSortColumn = -1;
    return;
  }
  SetSorted(false);
  FSortColumn = column;
  Sort();
}

void TMultiColumnListBox::SetLastSortColumn(int column)
{
  if (column >= SectionCount())
    throw ERangeError(QStringLiteral("TMultiColumnListBox: LastSort column out of bounds."));
  FLastSortColumn = column < 0 ? -1 : column;
  SortByLastColumn();
}

void TMultiColumnListBox::SetSortOrder(TSortOrder order)
{
  if (order == FSortOrder)
    return;
  FSortOrder = order;
  Sort();
}

// A handler receives the sort order and has to apply it itself; its result is used unchanged. The
// built-in comparison is ascending and is negated for descending order.
int TMultiColumnListBox::compare(int column, const QString &s1, const QString &s2) const
{
  if (OnSortCompare)
    return OnSortCompare(column, FSortOrder, s1, s2);
  const int result = AnsiCompareStr(s1, s2);
  return FSortOrder == SortOrderDescending ? -result : result;
}

// The items keep their places and trade text, height hint and picture, so the heights need no
// fresh measuring after a sort.
void TMultiColumnListBox::exchange(int row1, int row2)
{
  if (row1 == row2)
    return;
  QListWidgetItem *item1 = FListBox->item(row1);
  QListWidgetItem *item2 = FListBox->item(row2);
  const QString text = item1->text();
  item1->setText(item2->text());
  item2->setText(text);
  const QSize size = item1->sizeHint();
  item1->setSizeHint(item2->sizeHint());
  item2->setSizeHint(size);
  // The pictures move with their rows.
  for (auto &entry : FBitmaps) {
    if (entry.first == row1)
      entry.first = row2;
    else if (entry.first == row2)
      entry.first = row1;
  }
}

// Sorts rows left to right, both included, recursing into the left part and looping on the right
// one. The pivot is a copy of the text, since its row may be swapped away. The inner scans have no
// bounds check: they stop because the pivot compares as 0 with itself, which a compare handler
// must honour. Fields c, a, b: pivot a gives a, c, b, then rows 1 to 2 with pivot c give a, b, c.
void TMultiColumnListBox::quickSort(int left, int right, int column)
{
  int i;
  do {
    i = left;
    int j = right;
    const QString pivot = field((left + right) / 2, column);
    do {
      while (compare(column, field(i, column), pivot) < 0)
        ++i;
      while (compare(column, field(j, column), pivot) > 0)
        --j;
      if (i <= j) {
        exchange(i, j);
        ++i;
        --j;
      }
    } while (i <= j);
    if (left < j)
      quickSort(left, j, column);
    left = i;
  } while (i < right);
}

void TMultiColumnListBox::Sort()
{
  if (Count() == 0 || FSortColumn < 0)
    return;
  // Repainting is held back while rows are swapped. SortByLastColumn may return early, so updates
  // are switched on again here as well.
  FListBox->setUpdatesEnabled(false);
  quickSort(0, Count() - 1, FSortColumn);
  SortByLastColumn();
  FListBox->setUpdatesEnabled(true);
}

void TMultiColumnListBox::SortByLastColumn()
{
  if (FSortColumn < 0 || FLastSortColumn < 0 || FLastSortColumn == FSortColumn || Count() < 2)
    return;
  FListBox->setUpdatesEnabled(false);
  int start = 0;
  // The loop runs one step past the last row so that the final run is closed too. With sort fields
  // x, x, y, row 2 ends the run 0 to 1, which is sorted, and row 3 ends the single row 2, which is
  // left alone. Runs are found by equal text and not through OnSortCompare.
  for (int row = 1; row <= Count(); ++row) {
    if (row < Count() && field(row, FSortColumn) == field(start, FSortColumn))
      continue;
    if (row - 1 > start)
      quickSort(start, row - 1, FLastSortColumn);
    start = row;
  }
  FListBox->setUpdatesEnabled(true);
}

void TMultiColumnListBox::SetVisibleHeader(bool visible)
{
  FVisibleHeader = visible;
  FHeader->setVisible(visible);
}

void TMultiColumnListBox::SetVisibleLines(bool visible)
{
  FVisibleLines = visible;
  FListBox->viewport()->update();
}

void TMultiColumnListBox::SetWordWrap(bool wrap)
{
  FWordWrap = wrap;
  updateRowHeights();
}

void TMultiColumnListBox::SetScrollBars(TScrollStyle style)
{
  FScrollBars = style;
  const bool horizontal = style == ssHorizontal || style == ssBoth;
  const bool vertical = style == ssVertical || style == ssBoth;
  FListBox->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  FListBox->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void TMultiColumnListBox::SetRightToLeft(bool rightToLeft)
{
  FHeader->setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
  setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
  updateRowHeights();
}

void TMultiColumnListBox::SetMultiSelect(bool multiSelect)
{
  FMultiSelect = multiSelect;
  updateSelectionMode();
}

void TMultiColumnListBox::SetExtendedSelect(bool extendedSelect)
{
  FExtendedSelect = extendedSelect;
  updateSelectionMode();
}

void TMultiColumnListBox::updateSelectionMode()
{
  if (!FMultiSelect)
    FListBox->setSelectionMode(QAbstractItemView::SingleSelection);
  else
    FListBox->setSelectionMode(FExtendedSelect ? QAbstractItemView::ExtendedSelection
                                               : QAbstractItemView::MultiSelection);
}

int TMultiColumnListBox::clientWidth() const
{
  return contentsRect().width();
}

void TMultiColumnListBox::resizeEvent(QResizeEvent *event)
{
  QFrame::resizeEvent(event);
  fitSections();
}

void TMultiColumnListBox::fitSections()
{
  long long total = 0;
  for (int width : FWidths)
    total += width;
  if (total > 0) {
    const long long client = clientWidth();
    long long before = 0;
    FFitting = true;
    for (size_t i = 0; i < FWidths.size(); ++i) {
      // Edges are placed by the running sum, so the sections fill the client width exactly.
      const long long after = before + FWidths[i];
      // For widths 100 and 50 in a client width of 301 the edges fall at 301*100/150 = 200 and at
      // 301, giving 200 and 101; scaling the widths one by one would lose a pixel.
      const int width = static_cast<int>(client * after / total - client * before / total);
      before = after;
      // The header clamps a section to its minimum and maximum size, so the limits are widened
      // first; otherwise the sections would no longer add up to the client width.
      FHeader->setMinimumSectionSize(std::min(FHeader->minimumSectionSize(), width));
      FHeader->setMaximumSectionSize(std::max(FHeader->maximumSectionSize(), width));
      FHeader->resizeSection(static_cast<int>(i), width);
    }
    FFitting = false;
  }
  updateRowHeights();
}

std::pair<int, int> TMultiColumnListBox::fieldSpan(int row, int column) const
{
  int left = rowLeftInset + SectionLeft(column);
  int right = SectionLeft(column) + SectionWidth(column) - fieldRightInset;
  if (column == 0)
    left = std::max(left, fieldLeft(row, 0));
  // The sections span the panel's width, while a vertical scroll bar takes part of it, so the last
  // column gives up that room. With word wrap it does so even when no bar shows, which keeps line
  // breaks, and thus row heights, from depending on a bar that the heights themselves may bring
  // up.
  if (column == SectionCount() - 1) {
    const bool tall = FListBox->verticalScrollBar()->isVisible();
    if (FWordWrap || tall)
      right -= style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2 * FListBox->frameWidth() - 1;
  }
  return {left, right};
}

// A picture 16 pixels wide puts the text at 2 + 16 + 5 = 23; without one it starts at 2.
int TMultiColumnListBox::fieldLeft(int row, int) const
{
  const QPixmap picture = GetBitmap(row);
  return rowLeftInset + (picture.isNull() ? 0 : picture.width() + pictureGap);
}

// Starts from one text line, grows to the tallest wrapped field, then to the picture. Widths come
// from fieldSpan, as in drawing; other widths would cut off text or leave gaps.
int TMultiColumnListBox::RowHeight(int row) const
{
  const QFontMetrics metrics = FListBox->fontMetrics();
  const QPixmap picture = GetBitmap(row);
  int height = metrics.height();
  if (FWordWrap) {
    const auto measure = [&](int width, Qt::Alignment alignment, const QString &text) {
      // The width is kept at 1 or more for very narrow columns, and the huge height lets wrapped
      // text grow freely.
      const QRect bounds = metrics.boundingRect(QRect(0, 0, std::max(width, 1), INT_MAX / 2),
                                                int(alignment) | Qt::TextWordWrap, text);
      height = std::max(height, bounds.height());
    };
    if (SectionCount() == 0) {
      measure(FListBox->viewport()->width() - fieldLeft(row, 0) - rowRightInset, Qt::AlignLeft,
              FListBox->item(row)->text());
    }
    for (int column = 0; column < SectionCount(); ++column) {
      const auto [left, right] = fieldSpan(row, column);
      measure(right - left, SectionAlignment(column), field(row, column));
    }
  }
  return std::max(height, picture.isNull() ? 0 : picture.height());
}

// Has to follow whatever changes text, widths, wrap or pictures, since the view takes a row's
// height from its size hint. The whole list is measured on each call, so AddItem pays this per
// added row and SetItems once.
void TMultiColumnListBox::updateRowHeights()
{
  for (int row = 0; row < Count(); ++row)
    FListBox->item(row)->setSizeHint(QSize(clientWidth(), RowHeight(row)));
  FListBox->doItemsLayout();
  FListBox->viewport()->update();
}
