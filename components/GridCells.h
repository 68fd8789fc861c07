// The cell types of the column grid and their in-place editors. A cell type paints the data cells
// of the columns naming it and, when the grid wants an editor, answers its edit link, which owns
// the one editor control that floats over the current cell. Four families: text with an optional
// edit mask, numbers, items of a fixed list and check boxes. Links and editors are made only
// through CreateWithGrid.
//
// A cell type keeps its settings in its own fields until its link exists; from then on they are
// read from and written to the live link or editor, so the two never disagree.
#pragma once

#include "components/ColumnGrid.h"
#include "components/DruxNumericEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QStringList>

// --- Shared by the four families ---

// What every link does the same way: the owning cell type's CanModify, the grid, placing, hiding
// and re-parenting the editor.
class TCellEditLink : public TInplaceEditLink {
public:
  bool CanModify() override;
  TAbstractSelvarGrid *Grid() override { return FGrid; }
  // Hides the editor; when the editor had the keyboard focus, the grid takes it.
  void Hide() override;
  // An empty rectangle hides the editor; otherwise it is placed at the rectangle's left and top
  // with its width and the editor's own height, shown, enabled by CanModify, and focused when
  // the grid has the focus.
  void Move(const QRect &Rect) override;
  void SetGrid(TAbstractSelvarGrid *Grid) override;

protected:
  TCellEditLink(TSelvarCell *Cell, TAbstractSelvarGrid *Grid);
  ~TCellEditLink() override;
  // Takes the editor (made by the derived link) into the link's care.
  void Adopt(QWidget *Editor);
  // Tells the grid that the editor's value changed.
  void Changed();

  TSelvarCell *FCell;
  QPointer<TAbstractSelvarGrid> FGrid;

private:
  QPointer<QWidget> FEditor;
};

// The grid keys common to the editors (the table of the mask editor; Combo keeps Up and Down, a
// check box has no caret). Clears Key when it is consumed.
enum TCellEditorKind { ekMask, ekNumeric, ekCombo, ekCheck };
void CellEditorKeyDown(TCellEditorKind Kind, QWidget *Editor, TAbstractSelvarGrid *Grid, int &Key,
                       Qt::KeyboardModifiers Shift);
// Whether the editor takes Tab itself (for the grid) rather than leaving it to the window.
bool CellEditorWantsTab(TAbstractSelvarGrid *Grid, QEvent *Event);

// --- Text ---

class TMaskLink;

class TMaskEditor : public QLineEdit {
  Q_OBJECT

public:
  static TMaskEditor *CreateWithGrid(TMaskLink *Link, TAbstractSelvarGrid *Grid);

  // The mask in the run time's notation ("9aa": an optional digit and two optional letters or
  // digits); empty for none.
  QString EditMask() const { return FEditMask; }
  void SetEditMask(const QString &Value);
  TAbstractSelvarGrid *Grid() const { return FGrid; }
  void SetGrid(TAbstractSelvarGrid *Grid) { FGrid = Grid; }

protected:
  bool event(QEvent *e) override;
  void keyPressEvent(QKeyEvent *e) override;
  void keyReleaseEvent(QKeyEvent *e) override;
  void mouseDoubleClickEvent(QMouseEvent *e) override;

private:
  TMaskEditor(TMaskLink *Link, TAbstractSelvarGrid *Grid);

  QPointer<TAbstractSelvarGrid> FGrid;
  QString FEditMask;
};

class TMaskLink : public TCellEditLink {
public:
  static TMaskLink *CreateWithGrid(TSelvarCell *Cell, TAbstractSelvarGrid *Grid);

  void Deselect() override;
  QWidget *Editor() override { return FEditor; }
  TMaskEditor *MaskEditor() const { return FEditor; }
  void GetValue(QVariant &Value) override;
  void SelectAll() override;
  void SetValue(const QVariant &Value) override;
  void SetGrid(TAbstractSelvarGrid *Grid) override;

private:
  TMaskLink(TSelvarCell *Cell, TAbstractSelvarGrid *Grid);
  TMaskEditor *FEditor;
};

class TMaskCell : public TSelvarCell {
  Q_OBJECT

public:
  explicit TMaskCell(QObject *AOwner = nullptr);

  // The link, made on the first call with a grid; none without a grid.
  TInplaceEditLink *GetLink() override;
  TEditDataType GetDataType() override;
  void SetDataType(TEditDataType Value) override;
  void SetGrid(TCustomSelvarGrid *AGrid) override;
  QString EditMask() const;
  void SetEditMask(const QString &Value);

private:
  TEditDataType FDataType = edInteger;
  QPointer<TMaskLink> FLink;
  QString FEditMask;
};

// --- Numbers ---

class TNumericLink;

class TNumericEditor : public TDruxNumericEdit {
  Q_OBJECT

public:
  static TNumericEditor *CreateWithGrid(TNumericLink *Link, TAbstractSelvarGrid *Grid);
  void SetGrid(TAbstractSelvarGrid *Grid) { FGrid = Grid; }

protected:
  bool event(QEvent *e) override;
  void keyPressEvent(QKeyEvent *e) override;
  void keyReleaseEvent(QKeyEvent *e) override;
  void mouseDoubleClickEvent(QMouseEvent *e) override;

private:
  TNumericEditor(TNumericLink *Link, TAbstractSelvarGrid *Grid);
  QPointer<TAbstractSelvarGrid> FGrid;
};

class TNumericLink : public TCellEditLink {
public:
  static TNumericLink *CreateWithGrid(TSelvarCell *Cell, TAbstractSelvarGrid *Grid);

  void Deselect() override;
  QWidget *Editor() override { return FEditor; }
  TNumericEditor *NumericEditor() const { return FEditor; }
  // The editor's number as a floating-point value, whatever the data type.
  void GetValue(QVariant &Value) override;
  void SelectAll() override;
  // Unassigned shows 0; a value that is no number raises EConvertError.
  void SetValue(const QVariant &Value) override;
  void SetGrid(TAbstractSelvarGrid *Grid) override;

private:
  TNumericLink(TSelvarCell *Cell, TAbstractSelvarGrid *Grid);
  TNumericEditor *FEditor;
};

class TNumericCell : public TSelvarCell {
  Q_OBJECT

public:
  explicit TNumericCell(QObject *AOwner = nullptr);

  TInplaceEditLink *GetLink() override;
  TEditDataType GetDataType() override;
  // Takes edInteger, edDouble and edCurrency; ignores the others.
  void SetDataType(TEditDataType Value) override;
  void SetGrid(TCustomSelvarGrid *AGrid) override;

  int Decimals() const;
  void SetDecimals(qint8 Value);
  // The digits typed before the decimal separator (the editor's precision); 0 leaves the editor's.
  // The editor fills the decimal places itself, so they do not count, and a value shown is never
  // cut.
  int MaxLength() const;
  void SetMaxLength(int Value);
  // 0: no bound.
  double MaxValue() const;
  void SetMaxValue(double Value);
  double MinValue() const;
  void SetMinValue(double Value);

private:
  TEditDataType FDataType = edInteger;
  QPointer<TNumericLink> FLink;
  int FDecimals = 2;
  int FMaxLength = 0;
  double FMaxValue = 0;
  double FMinValue = 0;
};

// --- Items of a list ---

class TComboLink;

class TComboEditor : public QComboBox {
  Q_OBJECT

public:
  static TComboEditor *CreateWithGrid(TComboLink *Link, TAbstractSelvarGrid *Grid);
  void SetGrid(TAbstractSelvarGrid *Grid) { FGrid = Grid; }

protected:
  bool event(QEvent *e) override;
  void keyPressEvent(QKeyEvent *e) override;
  void keyReleaseEvent(QKeyEvent *e) override;
  void mouseDoubleClickEvent(QMouseEvent *e) override;

private:
  TComboEditor(TComboLink *Link, TAbstractSelvarGrid *Grid);
  QPointer<TAbstractSelvarGrid> FGrid;
};

class TComboLink : public TCellEditLink {
public:
  static TComboLink *CreateWithGrid(TSelvarCell *Cell, TAbstractSelvarGrid *Grid);

  void Deselect() override {}
  QWidget *Editor() override { return FEditor; }
  TComboEditor *ComboEditor() const { return FEditor; }
  // edInteger: the selected item's index; otherwise the selected item's text.
  void GetValue(QVariant &Value) override;
  void SelectAll() override {}
  // edInteger: the item at that index; edString: the item with that text (none when absent).
  void SetValue(const QVariant &Value) override;
  void SetGrid(TAbstractSelvarGrid *Grid) override;

private:
  TComboLink(TSelvarCell *Cell, TAbstractSelvarGrid *Grid);
  TComboEditor *FEditor;
};

class TComboCell : public TSelvarCell {
  Q_OBJECT

public:
  explicit TComboCell(QObject *AOwner = nullptr);

  // Paints the item at the value's index (edInteger) or the value as text.
  void Paint(QPainter &Canvas, int ACol, int ARow, const QRect &Rect, TGridDrawState State,
             const QVariant &Value) override;
  // The link is made with or without a grid.
  TInplaceEditLink *GetLink() override;
  TEditDataType GetDataType() override;
  // edInteger stays edInteger; anything else is edString.
  void SetDataType(TEditDataType Value) override;
  void SetGrid(TCustomSelvarGrid *AGrid) override;

  QStringList GetItems() const;
  void SetItems(const QStringList &Value);
  int DropDownCount() const;
  void SetDropDownCount(int Value);
  int ItemHeight() const { return FItemHeight; }
  void SetItemHeight(int Value);

private:
  TEditDataType FDataType = edInteger;
  QPointer<TComboLink> FLink;
  QStringList FItems;
  int FDropDownCount = 8;
  int FItemHeight = 13;
};

// --- Check boxes ---

class TCheckLink;

class TCheckEditor : public QCheckBox {
  Q_OBJECT

public:
  static TCheckEditor *CreateWithGrid(TCheckLink *Link, TAbstractSelvarGrid *Grid);
  void SetGrid(TAbstractSelvarGrid *Grid) { FGrid = Grid; }

protected:
  bool event(QEvent *e) override;
  void keyPressEvent(QKeyEvent *e) override;
  void keyReleaseEvent(QKeyEvent *e) override;
  void mouseDoubleClickEvent(QMouseEvent *e) override;

private:
  TCheckEditor(TCheckLink *Link, TAbstractSelvarGrid *Grid);
  QPointer<TAbstractSelvarGrid> FGrid;
};

class TCheckLink : public TCellEditLink {
public:
  static TCheckLink *CreateWithGrid(TSelvarCell *Cell, TAbstractSelvarGrid *Grid);

  void Deselect() override {}
  QWidget *Editor() override { return FEditor; }
  TCheckEditor *CheckEditor() const { return FEditor; }
  void GetValue(QVariant &Value) override;
  // Places the box as high as its own height, centred in the rectangle.
  void Move(const QRect &Rect) override;
  void SelectAll() override {}
  // Raises "Value sent to TCheckLink could not be converted to a Boolean" for a value that is no
  // Boolean.
  void SetValue(const QVariant &Value) override;
  void SetGrid(TAbstractSelvarGrid *Grid) override;

private:
  TCheckLink(TSelvarCell *Cell, TAbstractSelvarGrid *Grid);
  TCheckEditor *FEditor;
};

class TCheckCell : public TSelvarCell {
  Q_OBJECT

public:
  explicit TCheckCell(QObject *AOwner = nullptr);

  // A check box ticked for a true value; a value that is no Boolean paints an empty cell.
  void Paint(QPainter &Canvas, int ACol, int ARow, const QRect &Rect, TGridDrawState State,
             const QVariant &Value) override;
  TInplaceEditLink *GetLink() override;
  // Always edBoolean; setting it is ignored.
  TEditDataType GetDataType() override { return edBoolean; }
  void SetDataType(TEditDataType) override {}
  void SetGrid(TCustomSelvarGrid *AGrid) override;

private:
  QPointer<TCheckLink> FLink;
};

// A value as a Boolean: Booleans, numbers (non-zero is true) and the texts "True" and "False"
// in any case; unassigned is false. False when the value is none of these.
bool TryVariantToBool(const QVariant &Value, bool &Result);
