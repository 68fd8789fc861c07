// A concrete grid for the engine tests: it paints "col,row", keeps edited values in a map, lets
// tests choose which cells take Tab and records what the engine reported.
#pragma once

#include "components/SelvarGrids.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <map>
#include <set>
#include <vector>

class TTestGrid;

// A line editor that hands Enter to the grid, as the editors of the cell types do.
class TTestEditor : public QLineEdit {
public:
  // The editor is a child of the viewport, so a rectangle from CellRect can be used as its
  // geometry unchanged.
  TTestEditor(TAbstractSelvarGrid *grid) : QLineEdit(grid->viewport()), Grid(grid) {}
  TAbstractSelvarGrid *Grid;

protected:
  void keyPressEvent(QKeyEvent *e) override
  {
    if (e->key() == Qt::Key_Return) {
      // KeyPress takes the character by reference and so needs a variable. Returning afterwards
      // keeps QLineEdit from handling Enter as well.
      QChar key = QLatin1Char('\r');
      Grid->KeyPress(key);
      return;
    }
    QLineEdit::keyPressEvent(e);
  }
};

// Connects the one line editor to the grid: the grid loads, places and hides it through the
// overrides, and the editor reports changes back through EditorChanged.
class TTestLink : public TInplaceEditLink {
public:
  TTestLink(QObject *owner, TAbstractSelvarGrid *grid) : TInplaceEditLink(owner), FGrid(grid)
  {
    FEditor = new TTestEditor(grid);
    FEditor->hide();
    QObject::connect(FEditor, &QLineEdit::textChanged, [this] { FGrid->EditorChanged(FEditor); });
  }
  void Deselect() override { FEditor->deselect(); }
  bool CanModify() override { return Modifiable; }
  QWidget *Editor() override { return FEditor; }
  void GetValue(QVariant &Value) override { Value = FEditor->text(); }
  TAbstractSelvarGrid *Grid() override { return FGrid; }
  void Hide() override
  {
    // Asked before hiding, because a hidden widget loses the focus and the answer would then be
    // false.
    const bool focused = FEditor->hasFocus();
    FEditor->hide();
    if (focused)
      FGrid->setFocus();
  }
  void Move(const QRect &Rect) override
  {
    // Counted even when the rectangle is empty, which means the cell is out of view: the editor is
    // hidden but no value is posted.
    ++Moves;
    if (Rect.isEmpty()) {
      FEditor->hide();
      return;
    }
    FEditor->setGeometry(Rect);
    FEditor->show();
    // The editor takes the focus from the grid alone; if another control has it, showing the
    // editor leaves it there.
    if (FGrid->hasFocus())
      FEditor->setFocus();
  }
  void SelectAll() override { FEditor->selectAll(); }
  void SetValue(const QVariant &Value) override
  {
    // Without the blocker, loading a value would emit textChanged and reach the grid as if someone
    // had typed it.
    const QSignalBlocker block(FEditor);
    FEditor->setText(Value.toString());
  }
  void SetGrid(TAbstractSelvarGrid *Grid) override { FGrid = Grid; }

  QLineEdit *LineEdit() const { return FEditor; }
  bool Modifiable = true;
  int Moves = 0;

private:
  TAbstractSelvarGrid *FGrid;
  TTestEditor *FEditor;
};

// Hands the same link to every cell, so there is one editor that moves about. The overrides note
// their arguments in the public vectors, which tests read and clear.
class TTestGrid : public TAbstractSelvarGrid {
public:
  explicit TTestGrid(QWidget *parent = nullptr) : TAbstractSelvarGrid(parent), FLinkObject(this, this) {}

  struct TDrawn {
    int Col, Row;
    QRect Rect;
    TGridDrawState State;
  };
  struct TPosted {
    int Col, Row;
    QVariant Value;
  };

  std::map<std::pair<int, int>, QVariant> Values;
  // Keyed by column, then row, like Values.
  std::set<std::pair<int, int>> NoTab; // cells that refuse Tab
  bool AllTabsRefused = false;
  std::vector<TDrawn> Drawn;
  std::vector<TPosted> Posted;
  std::vector<std::pair<int, int>> ColumnMoves;
  std::vector<std::pair<int, int>> RowMoves;
  std::vector<std::pair<int, int>> SizeChanges;
  int TopLeftChanges = 0;
  // Makes SizeChanged throw, to test how the grid undoes a change of its counts.
  bool FailSizeChange = false;

  TTestLink &TestLink() { return FLinkObject; }
  QLineEdit *Editor() { return FLinkObject.LineEdit(); }

  using TAbstractSelvarGrid::EditCell;
  using TAbstractSelvarGrid::Link;

protected:
  TInplaceEditLink *GetEditLink(int, int) override { return &FLinkObject; }
  bool CanEditCell(int, int) override { return true; }
  // AllTabsRefused overrules the set, so a test need not list the cells one by one.
  bool CanTabTo(int ACol, int ARow) override { return !AllTabsRefused && !NoTab.count({ACol, ARow}); }
  void DrawCell(QPainter &Canvas, int ACol, int ARow, const QRect &ARect, TGridDrawState AState) override
  {
    Drawn.push_back({ACol, ARow, ARect, AState});
    Canvas.drawText(ARect, Qt::AlignCenter, QStringLiteral("%1,%2").arg(ACol).arg(ARow));
  }
  QVariant GetEditData(int ACol, int ARow) override
  {
    auto it = Values.find({ACol, ARow});
    // A cell without an entry gives an invalid QVariant, which the editor shows as empty text.
    return it == Values.end() ? QVariant() : it->second;
  }
  void SetEditData(int ACol, int ARow, const QVariant &Value) override
  {
    // Posted keeps the full sequence of writes, repeats included, while Values holds the latest
    // one per cell.
    Posted.push_back({ACol, ARow, Value});
    Values[{ACol, ARow}] = Value;
  }
  void ColumnMoved(int FromIndex, int ToIndex) override { ColumnMoves.emplace_back(FromIndex, ToIndex); }
  void RowMoved(int FromIndex, int ToIndex) override { RowMoves.emplace_back(FromIndex, ToIndex); }
  void SizeChanged(int OldColCount, int OldRowCount) override
  {
    // Recorded before the throw, so a refused change is listed too. The counts are those from
    // before the change.
    SizeChanges.emplace_back(OldColCount, OldRowCount);
    if (FailSizeChange)
      throw Exception(QStringLiteral("size refused"));
  }
  void TopLeftChanged() override
  {
    ++TopLeftChanges;
    TAbstractSelvarGrid::TopLeftChanged();
  }

private:
  TTestLink FLinkObject;
};
