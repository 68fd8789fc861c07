// The engine of the cell grid: layout of rows and columns, painting, scrolling, sizing and moving
// with the mouse, keyboard moves and the in-place edit protocol. It knows nothing of columns, cell
// types or values; a derived grid supplies them through the virtual operations below.
#pragma once

#include "platform/rtl/Exception.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QFlags>
#include <QPointer>
#include <QVariant>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QPainter;
class QTimer;

// Every error of the grid engine.
class EInvalidGridOperation : public Exception {
public:
  using Exception::Exception;
};

enum TGridOption : unsigned {
  goFixedVertLine = 0x0001,
  goFixedHorzLine = 0x0002,
  goVertLine = 0x0004,
  goHorzLine = 0x0008,
  goRangeSelect = 0x0010,
  goDrawFocusSelected = 0x0020,
  goRowSizing = 0x0040,
  goColSizing = 0x0080,
  goRowMoving = 0x0100,
  goColMoving = 0x0200,
  goEditing = 0x0400,
  goTabs = 0x0800,
  goRowSelect = 0x1000,
  goAlwaysShowEditor = 0x2000,
  goThumbTracking = 0x4000,
};
Q_DECLARE_FLAGS(TGridOptions, TGridOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TGridOptions)

enum TGridDrawStateFlag : unsigned { gdSelected = 0x1, gdFocused = 0x2, gdFixed = 0x4 };
Q_DECLARE_FLAGS(TGridDrawState, TGridDrawStateFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TGridDrawState)

enum TGridScrollDirectionFlag : unsigned { sdLeft = 0x1, sdRight = 0x2, sdUp = 0x4, sdDown = 0x8 };
Q_DECLARE_FLAGS(TGridScrollDirection, TGridScrollDirectionFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TGridScrollDirection)

enum TGridState { gsNormal, gsSelecting, gsRowSizing, gsColSizing, gsRowMoving, gsColMoving };
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
enum TBorderStyle { bsNone, bsSingle };
enum TEditDataType { edInteger, edDouble, edCurrency, edDateTime, edBoolean, edString, edPointer };

// A cell: X is the column, Y the row.
struct TGridCoord {
  int X = 0;
  int Y = 0;
  friend bool operator==(const TGridCoord &, const TGridCoord &) = default;
};

// A rectangle of cells, corners included.
struct TGridRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  bool Contains(int ACol, int ARow) const
  {
    return ACol >= Left && ACol <= Right && ARow >= Top && ARow <= Bottom;
  }
  friend bool operator==(const TGridRect &, const TGridRect &) = default;
};

class TAbstractSelvarGrid;

// The contract between the grid and an in-place editor. The editor is a child of the grid's
// viewport; rectangles handed to Move are in viewport coordinates.
class TInplaceEditLink : public QObject {
public:
  explicit TInplaceEditLink(QObject *AOwner) : QObject(AOwner) {}

  // Drops the text selection; the caret goes to the end.
  virtual void Deselect() = 0;
  virtual bool CanModify() = 0;
  virtual QWidget *Editor() = 0;
  virtual void GetValue(QVariant &Value) = 0;
  virtual TEditDataType GetDataType() { return FDataType; }
  virtual TAbstractSelvarGrid *Grid() = 0;
  virtual void Hide() = 0;
  // Shows the editor over Rect; an empty rectangle hides it.
  virtual void Move(const QRect &Rect) = 0;
  virtual void SelectAll() = 0;
  virtual void SetValue(const QVariant &Value) = 0;
  virtual void SetDataType(TEditDataType Value) { FDataType = Value; }
  // Re-parents the editor to Grid.
  virtual void SetGrid(TAbstractSelvarGrid *Grid) = 0;

private:
  TEditDataType FDataType = edInteger;
};

class TAbstractSelvarGrid : public QAbstractScrollArea {
  Q_OBJECT

public:
  explicit TAbstractSelvarGrid(QWidget *AParent = nullptr);
  ~TAbstractSelvarGrid() override;

  // The current cell. Setting a different value moves there as a keyboard move does, anchor too.
  int Col() const { return FCurrent.X; }
  void SetCol(int Value);
  int Row() const { return FCurrent.Y; }
  void SetRow(int Value);
  int LeftCol() const { return FTopLeft.X; }
  int TopRow() const { return FTopLeft.Y; }
  TGridCoord Anchor() const { return FAnchor; }
  TGridRect Selection() const;

  bool EditorMode() const { return FEditorMode; }
  // True shows the editor and deselects its text; false hides it.
  void SetEditorMode(bool Value);

  // Scrollable columns (rows) from LeftCol (TopRow) to the last fully visible one.
  int VisibleColCount() const;
  int VisibleRowCount() const;

  int ColCount() const { return FColCount; }
  void SetColCount(int Value);
  int RowCount() const { return FRowCount; }
  void SetRowCount(int Value);
  int ColWidths(int Index) const;
  void SetColWidths(int Index, int Value);
  int RowHeights(int Index) { return GetRowHeight(Index); }
  void SetRowHeights(int Index, int Value);
  int DefaultColWidth() const { return FDefaultColWidth; }
  void SetDefaultColWidth(int Value);
  int DefaultRowHeight() const { return FDefaultRowHeight; }
  void SetDefaultRowHeight(int Value);
  int FixedCols() const { return FFixedCols; }
  void SetFixedCols(int Value);
  int FixedRows() const { return FFixedRows; }
  void SetFixedRows(int Value);
  QColor FixedColor() const { return FFixedColor; }
  void SetFixedColor(const QColor &Value);
  // The colour of the scrollable cells.
  QColor Color() const { return FColor; }
  void SetColor(const QColor &Value);
  int GridLineWidth() const { return FGridLineWidth; }
  void SetGridLineWidth(int Value);
  TGridOptions Options() const { return FOptions; }
  void SetOptions(TGridOptions Value);
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle Value);
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  bool VirtualView() const { return FVirtualView; }
  void SetVirtualView(bool Value) { FVirtualView = Value; }
  bool SaveCellExtents() const { return FSaveCellExtents; }
  void SetSaveCellExtents(bool Value) { FSaveCellExtents = Value; }
  TGridState GridState() const { return FGridState; }
  // The absolute font height the extents were last scaled for.
  int FontHeight() const { return FFontHeight; }

  // The cell under a viewport point; (-1, -1) outside any cell.
  TGridCoord MouseCoord(int X, int Y) const;
  // A visible cell's rectangle in viewport coordinates; empty when the cell is not visible.
  QRect CellRect(int ACol, int ARow) const;

  void InvalidateCell(int ACol, int ARow);
  void InvalidateCol(int ACol);
  void InvalidateRow(int ARow);
  void InvalidateGrid();

  // While loading, a font change only records the font height instead of scaling the extents.
  void BeginLoading() { FLoading = true; }
  void EndLoading();
  bool Loading() const { return FLoading; }

  // The stored row heights: (row, height) for every row whose height differs from the default,
  // in row order; written only when SaveCellExtents is on and individual heights exist.
  bool StoresRowHeights() const;
  std::vector<std::pair<int, int>> WriteRowHeights() const;
  // Takes the pairs in order; a row at or past RowCount is skipped.
  void ReadRowHeights(const std::vector<std::pair<int, int>> &Pairs);

  virtual int GetRowHeight(int ARow);
  virtual void HideEditor();
  virtual void ShowEditor();
  // Escape in the editor: the cell takes back the value it had when the edit began, and the editor
  // closes (stays, on a grid that always shows one).
  void CancelEditorEdit();

  // The grid's whole key handling (the editors hand keys to it). Key is a Qt key code, cleared
  // to 0 when a handler consumes it; Shift holds the modifiers.
  void KeyDown(int &Key, Qt::KeyboardModifiers Shift);
  void KeyPress(QChar &Key);
  void KeyUp(int &Key, Qt::KeyboardModifiers Shift);

  // Whether the live editor may change its value (taken from the edit link when it went live).
  virtual bool CanEditModify();

  // An editor's change notification: while Editor belongs to the live edit, its value is posted.
  void EditorChanged(QWidget *Editor);

  // The 60 ms timer that runs while the mouse selects or moves a row or column.
  QTimer *ScrollTimer() const { return FTimer; }

  std::function<void(QObject *Sender)> OnClick;
  std::function<void(QObject *Sender)> OnDblClick;
  std::function<void(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift)> OnKeyDown;
  // Typed characters only: a handler that clears Key refuses the character.
  std::function<void(QObject *Sender, QChar &Key)> OnKeyPress;
  std::function<void(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift)> OnKeyUp;
  // The keyboard focus left the grid and its editor for another control of the program.
  std::function<void(QObject *Sender)> OnExit;

protected:
  virtual bool CanEditShow();
  virtual TInplaceEditLink *GetEditLink(int ACol, int ARow) = 0;
  virtual bool CanTabTo(int ACol, int ARow);
  virtual bool CanEditCell(int ACol, int ARow) = 0;
  // Paints a cell whose rectangle the engine has filled; Canvas holds the grid's font and the
  // cell's brush and text colours.
  virtual void DrawCell(QPainter &Canvas, int ACol, int ARow, const QRect &ARect, TGridDrawState AState) = 0;
  virtual bool SelectCell(int ACol, int ARow);
  virtual void CellSelected(int ACol, int ARow);

  virtual bool CanGridAcceptKey(int Key, Qt::KeyboardModifiers Shift);
  virtual QVariant GetEditData(int ACol, int ARow);
  virtual void SetEditData(int ACol, int ARow, const QVariant &Value);
  virtual void ColumnMoved(int FromIndex, int ToIndex);
  virtual void RowMoved(int FromIndex, int ToIndex);
  virtual void SizeChanged(int OldColCount, int OldRowCount);
  virtual void TopLeftChanged();
  virtual void TimedScroll(TGridScrollDirection Direction);
  virtual void ColWidthsChanged();
  virtual void RowHeightsChanged();
  virtual void Click();
  virtual void DblClick();
  virtual void Loaded();

  // The edit link of the in-place edit in progress (not owned), or nullptr.
  TInplaceEditLink *Link() const { return FLink; }
  TGridCoord EditCell() const { return FEditCell; }
  // True when the grid, or a control inside it, has its window's focus.
  bool IsActiveControl() const;

  void MoveColumn(int FromIndex, int ToIndex);
  void MoveRow(int FromIndex, int ToIndex);
  // Moves the current cell as keys and the mouse do, then refreshes the editor and fires click.
  void FocusCell(int ACol, int ARow, bool MoveAnchor);
  // Loads the editor for the current cell when the grid wants one (after moves, focus, sizing).
  void UpdateEdit();

  bool event(QEvent *e) override;
  bool viewportEvent(QEvent *e) override;
  void paintEvent(QPaintEvent *e) override;
  void resizeEvent(QResizeEvent *e) override;
  void keyPressEvent(QKeyEvent *e) override;
  void keyReleaseEvent(QKeyEvent *e) override;
  void mousePressEvent(QMouseEvent *e) override;
  void mouseDoubleClickEvent(QMouseEvent *e) override;
  void mouseMoveEvent(QMouseEvent *e) override;
  void mouseReleaseEvent(QMouseEvent *e) override;
  void wheelEvent(QWheelEvent *e) override;
  void focusInEvent(QFocusEvent *e) override;
  void focusOutEvent(QFocusEvent *e) override;
  void changeEvent(QEvent *e) override;
  void scrollContentsBy(int dx, int dy) override;

private:
  struct TAxisInfo;
  struct TDrawInfo;

  TDrawInfo CalcDrawInfo() const;
  void CalcAxis(TAxisInfo &Axis, bool Horz) const;
  int Extent(bool Horz, int Index) const;
  int CellStart(const TAxisInfo &Axis, bool Horz, int Index) const;
  int AxisCoord(const TAxisInfo &Axis, bool Horz, int Pos) const;
  int MaxTopLeftOf(const TAxisInfo &Axis, bool Horz) const;
  TGridCoord CalcMaxTopLeft() const;
  QRect BoxRect(const TGridRect &Box) const;
  void InvalidateRect(const TGridRect &Box);

  bool MoveCurrent(int ACol, int ARow, bool MoveAnchor, bool Show);
  void MoveAnchor(const TGridCoord &NewAnchor);
  void MoveTopLeft(int ALeft, int ATop);
  void ClampInView(const TGridCoord &Coord);
  void SelectionMoved(const TGridRect &OldSel);
  void ChangeSize(int NewColCount, int NewRowCount);
  void ApplySize(int OldColCount, int OldRowCount);
  void ResetToFirstScrollable();
  void UpdateScrollRange();
  void UpdateScrollPos();
  void ScrollBarAction(Qt::Orientation Orientation, int Action);
  void ThumbReleased(Qt::Orientation Orientation);
  int ThumbToCell(int Position, int Fixed, int MaxCell) const;
  void ScaleForFont();

  void HideEdit();
  void PostValue();
  void ShowEditorChar(QKeyEvent *e);
  void ApplicationFocusChanged(QWidget *Old, QWidget *Now);
  void PassFocus(bool Next);
  bool GridEvent(QEvent *e);

  void TimerTick();
  void StopTimer();
  void UpdateMovePos(const QPoint &Pos);
  void PaintLines(QPainter &Canvas, const TDrawInfo &Info, const QRect &Clip) const;
  void PaintCells(QPainter &Canvas, const TDrawInfo &Info, const QRect &Clip);
  void PaintDragLine(QPainter &Canvas, const TDrawInfo &Info) const;

  TGridCoord FAnchor;
  TBorderStyle FBorderStyle = bsSingle;
  bool FCanEditModify = true;
  int FColCount = 5;
  std::optional<std::vector<int>> FColWidths;
  TGridCoord FCurrent;
  int FDefaultColWidth = 64;
  int FDefaultRowHeight = 24;
  int FFixedCols = 1;
  int FFixedRows = 1;
  QColor FFixedColor;
  QColor FColor;
  int FGridLineWidth = 1;
  TGridState FGridState = gsNormal;
  TGridOptions FOptions = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect;
  int FRowCount = 5;
  std::optional<std::vector<int>> FRowHeights;
  bool FSaveCellExtents = true;
  TScrollStyle FScrollBars = ssBoth;
  TGridCoord FTopLeft;
  int FSizingIndex = 0;
  int FSizingPos = 0;
  int FSizingOfs = 0;
  int FMoveIndex = 0;
  int FMovePos = 0;
  QPoint FMousePos;
  TGridCoord FEditCell{-1, -1};
  QVariant FEditStartValue; // the edited cell's value when its edit began
  int FColOffset = 0;
  bool FEditorMode = false;
  int FFontHeight = 0;
  bool FVirtualView = false;
  QPointer<TInplaceEditLink> FLink;
  bool FLoading = false;
  bool FClosingEdit = false;
  QTimer *FTimer = nullptr;
};
