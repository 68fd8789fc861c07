/*
 * Draws a tree widget as a flat report list, painting each row itself instead of leaving the cells
 * to the delegate. Item data drives the painting: the check state and two index roles pick the
 * pictures, and the palette, focus and selection pick the colours. The font and the pictures set
 * one height for all rows, which the delegate hands to the base class. Setters that can change
 * that height lay the items out again, while those that change only colours or the focus frame
 * just repaint. Clicks and the space key write the check state back into the item.
 */
#include "components/SelvarListView.h"

#include "foundation/PlatformIndependant.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>

namespace {

constexpr int textInset = 2;

// Draws the 13 by 13 box in code, so no image resource is needed. The mask lets the row's own
// background show through, selected or not.
QPixmap checkPicture(bool checked)
{
  QImage image(13, 13, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setPen(QColor(128, 128, 128));
  // A one-pixel pen reaches one pixel past the given size, so 12 by 12 frames all 13 pixels.
  painter.drawRect(0, 0, 12, 12);
  if (checked) {
    painter.setPen(QPen(Qt::black, 2));
    painter.drawPolyline(QPolygon({QPoint(3, 6), QPoint(5, 9), QPoint(10, 3)}));
  }
  painter.end();
  QPixmap picture = QPixmap::fromImage(image);
  picture.setMask(QBitmap::fromImage(image.createMaskFromColor(QColor(Qt::white).rgb())));
  return picture;
}

// Gives 0 for an empty list, which leaves the maximum in RowHeight unchanged.
int tallest(const std::vector<QPixmap> &images)
{
  int height = 0;
  for (const QPixmap &image : images)
    height = std::max(height, image.height());
  return height;
}

// Rows are as tall as the view says.
class TRowHeightDelegate : public QStyledItemDelegate {
public:
  // The view is also the parent and deletes the delegate, so FView needs no ownership here.
  explicit TRowHeightDelegate(TSelvarListView *view) : QStyledItemDelegate(view), FView(view) {}
  QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
  {
    return QSize(QStyledItemDelegate::sizeHint(option, index).width(), FView->RowHeight());
  }

private:
  TSelvarListView *FView;
};

} // namespace

TSelvarListView::TSelvarListView(QWidget *parent) : QTreeWidget(parent)
{
  setRootIsDecorated(false);
  setItemsExpandable(false);
  // The base class then measures one row and uses its height for all. That holds because the
  // delegate answers the same RowHeight for every index.
  setUniformRowHeights(true);
  setAllColumnsShowFocus(false);
  setItemDelegate(new TRowHeightDelegate(this));
}

QPixmap TSelvarListView::CheckedPicture()
{
  return checkPicture(true);
}

QPixmap TSelvarListView::UncheckedPicture()
{
  return checkPicture(false);
}

// The box can be taller than the font, so the rows are laid out again rather than only repainted.
void TSelvarListView::SetCheckboxes(bool checkboxes)
{
  FCheckboxes = checkboxes;
  doItemsLayout();
}

void TSelvarListView::SetRowSelect(bool rowSelect)
{
  FRowSelect = rowSelect;
  viewport()->update();
}

void TSelvarListView::SetHideSelection(bool hide)
{
  FHideSelection = hide;
  viewport()->update();
}

void TSelvarListView::SetSmallImages(const std::vector<QPixmap> &images)
{
  FSmallImages = images;
  doItemsLayout();
}

void TSelvarListView::SetStateImages(const std::vector<QPixmap> &images)
{
  FStateImages = images;
  doItemsLayout();
}

// An item without a check state reads as 0, which is unchecked. A partially checked item also
// counts as not checked, so toggling it checks it.
bool TSelvarListView::Checked(const QTreeWidgetItem *item)
{
  return item->data(0, Qt::CheckStateRole).toInt() == Qt::Checked;
}

void TSelvarListView::SetChecked(QTreeWidgetItem *item, bool checked)
{
  item->setData(0, Qt::CheckStateRole, checked ? Qt::Checked : Qt::Unchecked);
}

// With a 16-pixel font, 13-pixel check boxes and 24-pixel small images the result is 24 + 1 = 25.
int TSelvarListView::RowHeight() const
{
  int height = fontMetrics().height();
  height = std::max(height, tallest(FStateImages));
  if (FCheckboxes)
    height = std::max(height, CheckedPicture().height());
  height = std::max(height, tallest(FSmallImages));
  return height + 1;
}

// State images take precedence: check boxes appear only while that list is empty. The result is a
// null picture when the item has no usable state index, and drawRow then reserves no space for it.
QPixmap TSelvarListView::statePicture(const QModelIndex &index) const
{
  if (FCheckboxes && FStateImages.empty())
    return index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? CheckedPicture() : UncheckedPicture();
  bool ok = false;
  // Missing data would convert to 0 and select the first image; ok tells the two cases apart.
  const int state = index.siblingAtColumn(0).data(StateIndexRole).toInt(&ok);
  if (ok && state >= 0 && state < static_cast<int>(FStateImages.size()))
    return FStateImages[static_cast<size_t>(state)];
  return {};
}

QPixmap TSelvarListView::smallImage(const QModelIndex &index) const
{
  bool ok = false;
  const int image = index.data(ImageIndexRole).toInt(&ok);
  if (ok && image >= 0 && image < static_cast<int>(FSmallImages.size()))
    return FSmallImages[static_cast<size_t>(image)];
  return {};
}

// The selection is read from column 0 whatever cell is asked for, so that column stands for the
// whole row. A selected cell is highlighted with focus; without focus it turns plain or light,
// depending on FHideSelection. A disabled control ignores focus: it keeps the highlight only if
// the selection is not hidden, and otherwise gets the Midlight background.
TSelvarListView::TCellColours TSelvarListView::cellColours(const QModelIndex &index, bool caption) const
{
  const QPalette &p = palette();
  const TCellColours plain{p.color(QPalette::Base), p.color(QPalette::Text)};
  const TCellColours highlight{p.color(QPalette::Highlight), p.color(QPalette::HighlightedText)};
  const TCellColours light{p.color(QPalette::Midlight), p.color(QPalette::ButtonText)};
  const bool selected = selectionModel() && selectionModel()->isSelected(index.siblingAtColumn(0));
  const bool painted = caption || FRowSelect; // sub-items show the selection only with row select
  if (!isEnabled()) {
    if (selected && !FHideSelection && painted)
      return highlight;
    return {p.color(QPalette::Midlight), p.color(QPalette::Text)};
  }
  if (!selected || !painted)
    return plain;
  if (hasFocus())
    return highlight;
  return FHideSelection ? plain : light;
}

// With state images set the result is empty even if check boxes are on, so a press there goes to
// the base class. The picture is centred vertically: 13 pixels in a 25-pixel row start 6 below its
// top.
QRect TSelvarListView::CheckBoxRect(const QTreeWidgetItem *item) const
{
  const QModelIndex index = indexFromItem(item, 0);
  const QPixmap picture = statePicture(index);
  if (!FCheckboxes || !FStateImages.empty() || picture.isNull())
    return {};
  const QRect cell = visualRect(index);
  const int x = isRightToLeft() ? cell.right() - picture.width() : cell.left();
  return QRect(x, cell.top() + (cell.height() - picture.height()) / 2, picture.width(), picture.height());
}

// Paints the whole row, scrolled-out columns included, into an off-screen picture and then copies
// it to the view in one step. Inside the picture, positions count from the start of the first
// visual column, and place mirrors them for right-to-left layout.
void TSelvarListView::drawRow(QPainter *painter, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const
{
  const int columns = header()->count();
  int width = 0;
  for (int column = 0; column < columns; ++column)
    width += header()->sectionSize(column);
  const int height = option.rect.height();
  // A pixmap without area is null and cannot be painted on.
  if (width <= 0 || height <= 0)
    return;
  QPixmap picture(width, height);
  QPainter canvas(&picture);
  // The control's device context carries the control's layout.
  painter->setLayoutDirection(layoutDirection());
  // The picture takes the control's layout; right to left, positions shift by one pixel.
  PlatformIndependant::SetLayout(&canvas, PlatformIndependant::GetLayout(painter));
  const bool rightToLeft = PlatformIndependant::GetLayout(&canvas) == PlatformIndependant::LAYOUT_RTL;
  const int shift = rightToLeft ? 1 : 0;
  // Every horizontal position has to go through here. In a 300-pixel row, a 100-pixel cell at 0
  // stays at 0 left to right and goes to 300 - 0 - 100 - 1 = 199 right to left.
  const auto place = [&](int left, int w) { return rightToLeft ? width - left - w - shift : left; };
  canvas.setFont(font());
  const QFontMetrics metrics(font());

  int left = 0;
  for (int visual = 0; visual < columns; ++visual) {
    // Walking in visual order keeps the cells right after the user has moved columns; the caption
    // is still logical column 0, wherever it stands.
    const int column = header()->logicalIndex(visual);
    const int cellWidth = header()->sectionSize(column);
    const QModelIndex cell = index.siblingAtColumn(column);
    const bool caption = column == 0;
    const TCellColours colours = cellColours(cell, caption);
    canvas.fillRect(QRect(place(left, cellWidth), 0, cellWidth, height), colours.background);
    int x = left + textInset;
    // Moves x on only for a picture that exists, so the text closes up when there is none.
    const auto drawPicture = [&](const QPixmap &image) {
      if (image.isNull())
        return;
      canvas.drawPixmap(place(x, image.width()), (height - image.height()) / 2, image);
      x += image.width();
    };
    if (caption)
      drawPicture(statePicture(cell));
    drawPicture(smallImage(cell));
    // What is left after the pictures and both insets. A 100-pixel cell at 0 with one 13-pixel
    // picture has x = 15 and leaves 100 - 2 - 15 = 83.
    const int textWidth = left + cellWidth - textInset - x;
    if (textWidth > 0) {
      const QString text = metrics.elidedText(cell.data().toString(), Qt::ElideRight, textWidth);
      // Cells follow the alignment of their column's header. Vertical flags are masked off because
      // the text is always centred vertically.
      Qt::Alignment alignment =
          Qt::Alignment(model()->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole).toInt()) &
          Qt::AlignHorizontal_Mask;
      if (!alignment)
        alignment = Qt::AlignLeft;
      canvas.setPen(colours.text);
      canvas.drawText(QRect(place(x, textWidth), 0, textWidth, height),
                      int(alignment) | Qt::AlignVCenter | Qt::TextSingleLine, text);
    }
    left += cellWidth;
  }
  // The focus rectangle: around the caption, or around the row with row select.
  if (currentIndex().isValid() && currentIndex().row() == index.row() && hasFocus()) {
    const int captionWidth = header()->sectionSize(0);
    // The section position follows the column when it is moved and leaves out scrolling, as the
    // picture does.
    const int captionLeft = header()->sectionPosition(0);
    const QRect focus = FRowSelect ? QRect(0, 0, width, height)
                                   : QRect(place(captionLeft, captionWidth), 0, captionWidth, height);
    canvas.setPen(QPen(palette().color(QPalette::Text), 1, Qt::DotLine));
    // The pen draws one pixel beyond the rectangle's size; without the adjustment the right and
    // bottom edges would fall outside the picture.
    canvas.drawRect(focus.adjusted(0, 0, -1, -1));
  }
  canvas.end();
  // Left to right, the picture starts at the first column, so the header's scroll offset moves it
  // left.
  const int x = rightToLeft ? option.rect.right() + 1 - width : option.rect.left() - header()->offset();
  painter->drawPixmap(QPoint(x, option.rect.top()), picture);
}

// A press on the box toggles it and stops there. The base class never sees the press, so the
// selection and the current item stay as they were.
void TSelvarListView::mousePressEvent(QMouseEvent *event)
{
  QTreeWidgetItem *item = itemAt(event->position().toPoint());
  if (item && CheckBoxRect(item).contains(event->position().toPoint())) {
    SetChecked(item, !Checked(item));
    event->accept();
    return;
  }
  QTreeWidget::mousePressEvent(event);
}

// Space toggles the current item under the same conditions that show the check boxes. Returning
// early keeps the base class from also acting on the key.
void TSelvarListView::keyPressEvent(QKeyEvent *event)
{
  if (event->key() == Qt::Key_Space && FCheckboxes && FStateImages.empty() && currentItem()) {
    SetChecked(currentItem(), !Checked(currentItem()));
    return;
  }
  QTreeWidget::keyPressEvent(event);
}
