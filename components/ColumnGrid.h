// The cell grid that the parameter dialogs place on their forms: the grid engine with a collection
// of columns, each naming a cell type that paints the column's data cells and makes their in-place
// editor. The grid keeps no values: its owner hands each value out through OnGetEditData and takes
// each edited value back through OnSetEditData. TPersistentGrid keeps its values itself.
#pragma once

#include "platform/ui/Components.h"
#include "platform/ui/TextLimit.h"

#include "components/SelvarGrids.h"
#include "components/SparseList.h"
#include "components/VariantMatrix.h"

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QPointer>
#include <QVariant>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TCustomSelvarGrid;
class TSelvarCell;
class TSelvarColumn;
class TSelvarColumns;

enum TAlignment : unsigned char { taLeftJustify, taRightJustify, taCenter };
enum TSortMarker { smNone, smDown, smUp };
enum THeaderSectionStyle { hsText, hsOwnerDraw };

// A currency amount (ten-thousandths) carried in a variant, so that the grid can tell it from an
// integer when it paints it.
struct TCurrencyValue {
  qint64 Value = 0;
};
Q_DECLARE_METATYPE(TCurrencyValue)

// How a cell type paints one cell; the OnGetCellAttributes handler may change it. FontColor is the
// colour of the text.
struct TCellAttributes {
  TAlignment Alignment = taLeftJustify;
  QColor Color;
  QFont Font;
  QColor FontColor;
};

// The text a cell shows for a value: integers in decimal digits, floating-point numbers in the
// general format (15 significant digits), currency amounts with at most four decimals, strings as
// they are, dates as the short date, Booleans as "True" or "False"; anything else is empty.
QString CellValueText(const QVariant &Value);
// Draws Text from 2 pixels right of and below the top-left corner of Rect, left-aligned, line by
// line, each line cut with an ellipsis where it does not fit.
void DrawCellText(QPainter &Canvas, const QRect &Rect, const QString &Text);

// A cell type: a non-visual component that paints the data cells of the columns naming it and
// makes the in-place editor for them.
class TSelvarCell : public QObject {
  Q_OBJECT

public:
  explicit TSelvarCell(QObject *AOwner = nullptr);

  // Paints Value as text (CellValueText, DrawCellText); never raises.
  virtual void Paint(QPainter &Canvas, int ACol, int ARow, const QRect &Rect, TGridDrawState State,
                     const QVariant &Value);
  // The cell type's edit link, made on first use and owned by the cell type.
  virtual TInplaceEditLink *GetLink() = 0;
  virtual TEditDataType GetDataType() = 0;
  virtual void SetDataType(TEditDataType Value) = 0;
  virtual void SetGrid(TCustomSelvarGrid *AGrid);
  // The hint for a cell showing Value; empty here.
  virtual void GetHint(const QVariant &Value, QString &Hint);

  // Paints a data cell: takes the cell type's attributes (highlighted when the cell is selected
  // and focused), lets the grid's OnGetCellAttributes change them, fills the cell and calls Paint.
  // A cell under the live editor and a cell type without grid paint nothing.
  void DrawCell(QPainter &Canvas, int ACol, int ARow, const QRect &Rect, TGridDrawState State,
                const QVariant &Value);

  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  QColor Color() const { return FColor; }
  void SetColor(const QColor &Value);
  const QFont &GetFont() const { return FFont; }
  void SetFont(const QFont &Value);
  QColor FontColor() const { return FFontColor; }
  void SetFontColor(const QColor &Value);
  bool CanModify() const { return FCanModify; }
  void SetCanModify(bool Value) { FCanModify = Value; }
  bool CanSelect() const { return FCanSelect; }
  void SetCanSelect(bool Value) { FCanSelect = Value; }
  // A cursor number: 0 the default, the standard cursors by their negative numbers.
  int Cursor() const { return FCursor; }
  void SetCursor(int Value) { FCursor = Value; }
  TCustomSelvarGrid *Grid() const;
  QColor HighlightColor() const { return FHighlightColor; }
  void SetHighlightColor(const QColor &Value) { FHighlightColor = Value; }
  QColor HighlightTextColor() const { return FHighlightTextColor; }
  void SetHighlightTextColor(const QColor &Value) { FHighlightTextColor = Value; }

protected:
  // While Paint runs: Qt::AlignHCenter when the cell's attributes centre it, else Qt::AlignLeft.
  Qt::Alignment CanvasTextAlign() const { return FCanvasTextAlign; }

private:
  void Repaint();

  TAlignment FAlignment = taLeftJustify;
  QColor FColor;
  QFont FFont;
  QColor FFontColor;
  bool FCanModify = true;
  bool FCanSelect = true;
  int FCursor = 0;
  QPointer<TCustomSelvarGrid> FGrid;
  QColor FHighlightColor;
  QColor FHighlightTextColor;
  Qt::Alignment FCanvasTextAlign = Qt::AlignLeft;
};

// One column of the grid: its title, width and the cell type of its data cells.
class TSelvarColumn {
public:
  // Made by TSelvarColumns::Add.
  explicit TSelvarColumn(TSelvarColumns *ACollection);
  virtual ~TSelvarColumn() = default;
  TSelvarColumn(const TSelvarColumn &) = delete;
  TSelvarColumn &operator=(const TSelvarColumn &) = delete;

  // Copies everything but SortMarker, TitleButton and WrapTitle, as one change.
  void Assign(const TSelvarColumn &Source);
  // The Caption, or the class name when the caption is empty.
  QString DisplayName() const;

  virtual void PaintCell(QPainter &Canvas, int ARow, const QRect &Rect, TGridDrawState State,
                         const QVariant &Value);
  virtual void PaintTitle(QPainter &Canvas, int ARow, const QRect &Rect, const QVariant &Value);

  // The row's own cell type, else DefaultCell; a negative row raises EListError.
  TSelvarCell *GetCell(int ARow) const;

  TSelvarColumns *Collection() const { return FCollection; }
  int Index() const;
  // Moves the column to another position in the collection.
  void SetIndex(int Value);

  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  QString Caption() const { return FCaption; }
  void SetCaption(const QString &Value);
  QColor Color() const { return FColor; }
  void SetColor(const QColor &Value);
  TSelvarCell *DefaultCell() const { return FDefaultCell; }
  void SetDefaultCell(TSelvarCell *Value);
  const QFont &Font() const { return FFont; }
  void SetFont(const QFont &Value);
  QColor FontColor() const { return FFontColor; }
  void SetFontColor(const QColor &Value);
  int RowLimit() const { return FRowLimit; }
  void SetRowLimit(int Value) { FRowLimit = Value; }
  bool Sizable() const { return FSizable; }
  void SetSizable(bool Value);
  TSortMarker SortMarker() const { return FSortMarker; }
  void SetSortMarker(TSortMarker Value);
  THeaderSectionStyle Style() const { return FStyle; }
  void SetStyle(THeaderSectionStyle Value);
  bool TitleButton() const { return FTitleButton; }
  void SetTitleButton(bool Value) { FTitleButton = Value; }
  int Width() const { return FWidth; }
  void SetWidth(int Value);
  bool WrapTitle() const { return FWrapTitle; }
  void SetWrapTitle(bool Value);
  // The most a text cell of the column holds (the width of the column its text is stored in):
  // its editor stops there. None: any length.
  std::optional<TTextWidth> TextWidth() const { return FTextWidth; }
  void SetTextWidth(std::optional<TTextWidth> Value) { FTextWidth = Value; }
  // Cell types of single rows (not owned).
  TSparseList &Cells() { return FCells; }
  const TSparseList &Cells() const { return FCells; }

private:
  friend class TSelvarColumns;
  void Changed();
  TCustomSelvarGrid *Grid() const;

  TSelvarColumns *FCollection;
  TAlignment FAlignment = taLeftJustify;
  QString FCaption;
  QColor FColor;
  QPointer<TSelvarCell> FDefaultCell;
  QFont FFont;
  QColor FFontColor;
  int FRowLimit = 0;
  bool FSizable = false;
  TSortMarker FSortMarker = smNone;
  THeaderSectionStyle FStyle = hsText;
  bool FTitleButton = false;
  int FWidth = 64;
  bool FWrapTitle = false;
  std::optional<TTextWidth> FTextWidth;
  TSparseList FCells{SPASmall};
};

// The grid's columns. Every change of a column reaches the grid's layout.
class TSelvarColumns {
public:
  explicit TSelvarColumns(TCustomSelvarGrid *AGrid);
  ~TSelvarColumns();
  TSelvarColumns(const TSelvarColumns &) = delete;
  TSelvarColumns &operator=(const TSelvarColumns &) = delete;

  TCustomSelvarGrid *Grid() const { return FGrid; }
  int Count() const { return int(FItems.size()); }
  // Raises EListError for an index outside the collection.
  TSelvarColumn *GetItem(int Index) const;
  TSelvarColumn *Items(int Index) const { return GetItem(Index); }
  TSelvarColumn *Add();
  void Delete(int Index);
  void Clear();
  // nullptr for a column outside the collection, else that column's cell type for the row.
  TSelvarCell *GetCell(int ACol, int ARow) const;

  // Changes made between BeginUpdate and the matching EndUpdate notify once, at the end.
  void BeginUpdate();
  void EndUpdate();
  int UpdateCount() const { return FUpdateCount; }

private:
  friend class TSelvarColumn;
  void Move(int FromIndex, int ToIndex);
  void Changed();
  // One column changed (Item), or the whole collection (nullptr).
  void Update(TSelvarColumn *Item);

  TCustomSelvarGrid *FGrid;
  std::vector<std::unique_ptr<TSelvarColumn>> FItems;
  int FUpdateCount = 0;
};

class TCustomSelvarGrid : public TAbstractSelvarGrid, public ui::IColumnCaptions {
  Q_OBJECT

public:
  // The column captions, as the translator reaches them.
  int CaptionCount() const override;
  QString ColumnCaption(int column) const override;
  void SetColumnCaption(int column, const QString &text) override;

  explicit TCustomSelvarGrid(QWidget *AParent = nullptr);
  ~TCustomSelvarGrid() override;

  TSelvarColumns *Columns() const { return FColumns.get(); }
  bool CustomDrawing() const { return FCustomDrawing; }
  void SetCustomDrawing(bool Value);
  // Draws the fixed cells with raised (a pressed title: sunken) edges.
  bool Ctl3D() const { return FCtl3D; }
  void SetCtl3D(bool Value);

  // The number of rows, the title row included.
  int RowLimit() const { return RowCount(); }
  // RowCount := Value (at least 1), then every column's RowLimit := Value.
  virtual void SetRowLimit(int Value);

  // The row's own cell type in that column, else the column's DefaultCell; nullptr for a column
  // out of range or without cell type.
  TSelvarCell *GetCell(int ACol, int ARow) const;
  // Every column's font takes the grid's font.
  void ApplyFontToColumns();

  // The layout lock: while it is held, column changes do not reach the engine; the last Unlock
  // copies the column count and widths into the engine and repaints.
  void Lock();
  // Locks and answers true only when the lock was free.
  bool TryLock();
  void Unlock();
  // Copies the column count and widths into the engine (unless the lock is held).
  virtual void LayoutChanged();

  // A title button is drawn pressed.
  bool TitlePressed() const { return FTitlePressed; }

  std::function<void(QObject *Sender, int ACol, int ARow, QVariant &Data)> OnGetEditData;
  // Sender is the cell type that paints the cell.
  std::function<void(QObject *Sender, int ACol, int ARow, TCellAttributes &Attributes, bool CellDrawn)>
      OnGetCellAttributes;
  std::function<void(QObject *Sender, int ACol, int ARow, const QVariant &Value)> OnSetEditData;
  std::function<void(QObject *Sender, int Col, int Row)> OnCellEdit;
  std::function<void(QObject *Sender, int Col, int Row)> OnCellClick;
  std::function<void(QObject *Sender, int FromIndex, int ToIndex)> OnColumnMoved;
  // With CustomDrawing set, paints every cell instead of the grid.
  std::function<void(QObject *Sender, QPainter &Canvas, int Col, int Row, const QRect &Rect,
                     TGridDrawState State)>
      OnDrawCell;
  std::function<void(QObject *Sender, int FromIndex, int ToIndex)> OnRowMoved;
  std::function<void(QObject *Sender, int Col, int Row, bool &CanSelect)> OnSelectCell;
  std::function<void(QObject *Sender, int Col, int Row)> OnSelectedCell;
  std::function<void(QObject *Sender, TSelvarColumn *Column)> OnTitleClick;
  std::function<void(QObject *Sender)> OnTopLeftChanged;

  void ShowEditor() override;

  // The sort marker images: 0 down, 1 up.
  const QPixmap &SortImage(int Index) const { return FSortImages.at(Index); }

protected:
  bool CanEditShow() override;
  TInplaceEditLink *GetEditLink(int ACol, int ARow) override;
  bool CanTabTo(int ACol, int ARow) override;
  bool CanEditCell(int ACol, int ARow) override;
  void DrawCell(QPainter &Canvas, int ACol, int ARow, const QRect &ARect, TGridDrawState AState) override;
  bool SelectCell(int ACol, int ARow) override;
  void CellSelected(int ACol, int ARow) override;
  QVariant GetEditData(int ACol, int ARow) override;
  void SetEditData(int ACol, int ARow, const QVariant &Value) override;
  void ColumnMoved(int FromIndex, int ToIndex) override;
  void RowMoved(int FromIndex, int ToIndex) override;
  void TopLeftChanged() override;
  void ColWidthsChanged() override;
  void Loaded() override;

  virtual void CellClick(int ACol, int ARow);
  virtual void TitleClick(int ACol, int ARow);

  void mousePressEvent(QMouseEvent *e) override;
  void mouseMoveEvent(QMouseEvent *e) override;
  void mouseReleaseEvent(QMouseEvent *e) override;
  void changeEvent(QEvent *e) override;

private:
  void CopyLayout();
  void TrackTitle(const QPoint &Pos);
  void StopTracking();

  std::unique_ptr<TSelvarColumns> FColumns;
  bool FCustomDrawing = false;
  bool FCtl3D = true;
  int FUpdateLock = 0;
  std::array<QPixmap, 2> FSortImages;
  int FDownCol = -1;
  int FDownRow = -1;
  bool FTitlePressed = false;
  bool FTracking = false;
  bool FTitleTracking = false;
};

// The grid the dialogs place on their forms.
class TSelvarGrid : public TCustomSelvarGrid {
  Q_OBJECT

public:
  using TCustomSelvarGrid::TCustomSelvarGrid;
};

// A grid that keeps its values itself, one per cell of the data rows.
class TPersistentGrid : public TCustomSelvarGrid {
  Q_OBJECT

public:
  explicit TPersistentGrid(QWidget *AParent = nullptr);

  TVariantMatrix &Data() { return FData; }
  void SetRowLimit(int Value) override;
  void LayoutChanged() override;

protected:
  QVariant GetEditData(int ACol, int ARow) override;
  void SetEditData(int ACol, int ARow, const QVariant &Value) override;

private:
  TVariantMatrix FData;
};
