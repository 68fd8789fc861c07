// A list of rows of tab-separated fields under a header whose sections are the columns, with word
// wrap, a picture per row and sorting by a column (and ties by a second column).
#pragma once

#include "components/SelvarGrids.h" // TScrollStyle
#include "platform/ui/Components.h"

#include <QFrame>
#include <QListWidget>
#include <QPixmap>
#include <QStringList>
#include <functional>
#include <vector>

class QHeaderView;
class QStandardItemModel;

enum TSortOrder { SortOrderAscending, SortOrderDescending };

class TMultiColumnListBox;

// The list box inside the panel; it draws its rows itself.
class TInternalListBox : public QListWidget {
  Q_OBJECT

public:
  explicit TInternalListBox(TMultiColumnListBox *owner);
};

// The form translator reaches the section captions as column captions (ui::GetColumnCaption).
class TMultiColumnListBox : public QFrame, public ui::IColumnCaptions {
  Q_OBJECT

public:
  // Below 0 when String1 comes first.
  using TSortCompareEvent =
      std::function<int(int column, TSortOrder order, const QString &string1, const QString &string2)>;
  using TMultiColumnListBoxHeaderEvent = std::function<void(TMultiColumnListBox *sender, int section)>;

  explicit TMultiColumnListBox(QWidget *parent = nullptr);

  // The rows.
  QStringList Items() const;
  void SetItems(const QStringList &items);
  int AddItem(const QString &row);
  int Count() const;

  // The header sections: caption, width in pixels, alignment (Qt::AlignLeft, AlignRight, AlignHCenter).
  int AddSection(const QString &caption, int width, Qt::Alignment alignment = Qt::AlignLeft);
  void ClearSections();
  int SectionCount() const;
  int SectionWidth(int section) const;
  Qt::Alignment SectionAlignment(int section) const;
  int CaptionCount() const override { return SectionCount(); }
  QString ColumnCaption(int section) const override;
  void SetColumnCaption(int section, const QString &caption) override;
  // The header control; its model holds the captions.
  QHeaderView *GetSections() const { return FHeader; }

  // Field Column (from 0) of row Row; empty when the row has fewer fields. A row outside the
  // items or a column outside the sections raises a range error.
  QString GetCell(int row, int column) const;
  // The row's picture; a null picture when it has none.
  QPixmap GetBitmap(int row) const;
  // A null picture removes the row's picture.
  void SetBitmap(int row, const QPixmap &picture);

  bool Sorted() const { return FSorted; }
  void SetSorted(bool sorted);
  int SortColumn() const { return FSortColumn; }
  void SetSortColumn(int column);
  int LastSortColumn() const { return FLastSortColumn; }
  void SetLastSortColumn(int column);
  TSortOrder SortOrder() const { return FSortOrder; }
  void SetSortOrder(TSortOrder order);
  // Sorts the rows by the sort column, then runs of equal rows by the last sort column.
  void Sort();
  void SortByLastColumn();

  bool VisibleHeader() const { return FVisibleHeader; }
  void SetVisibleHeader(bool visible);
  bool VisibleLines() const { return FVisibleLines; }
  void SetVisibleLines(bool visible);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool wrap);
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle style);
  bool RightToLeft() const { return layoutDirection() == Qt::RightToLeft; }
  void SetRightToLeft(bool rightToLeft);
  bool MultiSelect() const { return FMultiSelect; }
  void SetMultiSelect(bool multiSelect);
  bool ExtendedSelect() const { return FExtendedSelect; }
  void SetExtendedSelect(bool extendedSelect);

  TInternalListBox *ListBox() const { return FListBox; }

  TSortCompareEvent OnSortCompare;
  TMultiColumnListBoxHeaderEvent OnSectionClick;
  TMultiColumnListBoxHeaderEvent OnSectionResize;
  // Events of the inner list box, with the panel as sender.
  std::function<void(TMultiColumnListBox *sender)> OnClick;
  std::function<void(TMultiColumnListBox *sender)> OnDblClick;
  std::function<void(TMultiColumnListBox *sender, int key, Qt::KeyboardModifiers shift)> OnKeyDown;
  std::function<void(TMultiColumnListBox *sender, Qt::KeyboardModifiers shift, int x, int y)> OnMouseMove;

  // The height a row gets from its fields, the column widths and its picture.
  int RowHeight(int row) const;
  // The section's left edge in the list box.
  int SectionLeft(int section) const;

protected:
  void resizeEvent(QResizeEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  friend class TMultiColumnListBoxDelegate;

  // The span field Column of the row is drawn in: from the section's left edge (behind the row's
  // picture in the first column) to 5 pixels before its right edge.
  std::pair<int, int> fieldSpan(int row, int column) const;
  int fieldLeft(int row, int column) const;
  int compare(int column, const QString &s1, const QString &s2) const;
  QString field(int row, int column) const;
  void quickSort(int left, int right, int column);
  void exchange(int row1, int row2);
  void fitSections();
  void updateRowHeights();
  void updateSelectionMode();
  int clientWidth() const;

  QHeaderView *FHeader;
  QStandardItemModel *FSections;
  TInternalListBox *FListBox;
  // The widths the sections were given (by the program or by dragging them); the fitted widths
  // keep their proportions, so that repeated resizing does not drift.
  std::vector<int> FWidths;
  std::vector<std::pair<int, QPixmap>> FBitmaps;
  bool FSorted = false;
  int FSortColumn = -1;
  int FLastSortColumn = -1;
  TSortOrder FSortOrder = SortOrderAscending;
  bool FVisibleHeader = true;
  bool FVisibleLines = true;
  bool FWordWrap = true;
  TScrollStyle FScrollBars = ssVertical;
  bool FMultiSelect = false;
  bool FExtendedSelect = true;
  bool FFitting = false;
};
