// A report-style list view that draws its rows itself: its own check-box pictures, state and
// small images, the caption and the sub-items in their columns, and right-to-left layout.
#pragma once

#include <QPixmap>
#include <QTreeWidget>
#include <vector>

class TSelvarListView : public QTreeWidget {
  Q_OBJECT

public:
  // Item data: the image of a cell (an index into SmallImages, -1 for none) and the item's state
  // image (an index into StateImages).
  static constexpr int ImageIndexRole = Qt::UserRole + 1;
  static constexpr int StateIndexRole = Qt::UserRole + 2;

  explicit TSelvarListView(QWidget *parent = nullptr);

  bool Checkboxes() const { return FCheckboxes; }
  void SetCheckboxes(bool checkboxes);
  bool RowSelect() const { return FRowSelect; }
  void SetRowSelect(bool rowSelect);
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool hide);
  void SetSmallImages(const std::vector<QPixmap> &images);
  void SetStateImages(const std::vector<QPixmap> &images);

  static bool Checked(const QTreeWidgetItem *item);
  static void SetChecked(QTreeWidgetItem *item, bool checked);

  // The "CHECKED" and "UNCHECKED" pictures (white is transparent).
  static QPixmap CheckedPicture();
  static QPixmap UncheckedPicture();

  // Font line height, at least the height of the state images, the check-box pictures and the
  // small images, plus one.
  int RowHeight() const;
  // The rectangle of the item's check-box picture, in viewport coordinates; empty without one.
  QRect CheckBoxRect(const QTreeWidgetItem *item) const;

protected:
  void drawRow(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
  void mousePressEvent(QMouseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;

private:
  struct TCellColours {
    QColor background;
    QColor text;
  };
  TCellColours cellColours(const QModelIndex &index, bool caption) const;
  // The picture in front of the caption: the check box or the state image.
  QPixmap statePicture(const QModelIndex &index) const;
  QPixmap smallImage(const QModelIndex &index) const;

  bool FCheckboxes = false;
  bool FRowSelect = false;
  bool FHideSelection = true;
  std::vector<QPixmap> FSmallImages;
  std::vector<QPixmap> FStateImages;
};
