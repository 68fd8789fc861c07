// The grid of a list dialog driven as a person does (select rows, type into a cell, read a
// column, see what is being edited), and the fault sweep of a list's save.
#pragma once

#include "core/MainDataModule.h"
#include "tests/support/db/FaultSweep.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>

class QAbstractButton;
class QWidget;
class TAbstractSelvarGrid;
class TVirtualStringTree;
class TVirtualNode;
using PVirtualNode = TVirtualNode *;

namespace testsupport {

// Opens a cell grid's editor on the cell as a person does (the grid focused, the cell current);
// the editor shown, null when none is.
QWidget *OpenCellEditor(TAbstractSelvarGrid *grid, int col, int row);
// The cell grid's editor now shown; null when none is.
QWidget *ShownCellEditor(TAbstractSelvarGrid *grid);

class TListDriver {
public:
  explicit TListDriver(TVirtualStringTree *grid) : FGrid(grid) {}

  // The row's node; null past the last row.
  PVirtualNode Node(int row) const;
  // The row-th child of the parent; null past its last child.
  PVirtualNode Child(PVirtualNode parent, int row) const;
  int RowCount() const;
  // Selects exactly these rows; the first of them gets the focus.
  void Select(std::initializer_list<int> rows) const;
  // Opens the cell's editor unless it is open, types the text and ends the edit as Enter does.
  // Answers whether the edit ended (a refused text leaves the editor open).
  bool Type(int row, int column, const QString &text) const;
  // The texts of a column, in row order.
  QStringList Column(int column = 0) const;
  // Each row's texts of the first `columns` columns joined by "|", as Rows(sql) gives a query's.
  QStringList Rows(int columns) const;
  // Opens the cell's drop-down, chooses the first item of the text and ends the edit as Enter
  // does; false when the cell opens no drop-down or offers no such item.
  bool Choose(int row, int column, const QString &text) const;
  // The texts the cell's drop-down offers, its editor closed again; "no drop-down" when the cell
  // opens none.
  QStringList Choices(int row, int column) const;
  // The row and column whose editor is open; -1 and -1 when none is.
  int EditedRow() const;
  int EditedColumn() const;
  bool Editing() const { return EditedRow() >= 0; }
  // The text typed into the open editor.
  QString EditorText() const;

private:
  TVirtualStringTree *FGrid;
};

// One run of a list's save under SweepSaveFaults.
template <class T> struct TListSaveSweep {
  // Makes a fresh database, opens the dialog and hands it to the drive.
  std::function<void(const std::function<void(T &)> &drive)> OpenFresh;
  // Everything up to the save: edits, additions, deletes.
  std::function<void(T &)> Edit;
  // The action under the sweep: a click on Save (or on Delete, for a list that writes at once).
  std::function<void(T &)> Save;
  // What every failure tells, exactly; empty: any message.
  QStringList Told = {};
  // Checks after each run, the messages still there.
  std::function<void(T &, const TFaultPoint &)> After = {};
};

// Another workstation changed what the dialog read: pressing `save` must be refused with the
// changed-elsewhere text, told once and answered OK, and must write nothing. `path` is the fixture's
// database path.
void ExpectChangedElsewhereRefusal(const QString &path, QAbstractButton *save);
// Presses Save of a dialog whose record another workstation deleted: the save is refused with the
// text that says so, nothing is written and the dialog closes.
void ExpectRecordGoneRefusal(const QString &path, QAbstractButton *save);

// One save of a sweep run through the main session: the fault armed, a failure's message box
// answered OK, the save run, the user told when the messages shown are `told` (empty: any message),
// and the run checked. `path` is the fixture's database path.
void SaveUnderFault(TFaultPoint &point, const QString &path, const std::function<void()> &save,
                    const QStringList &told = {});
// The same where the run itself tells whether the user was told (a failure's message among
// others, a beep with it).
void SaveUnderFault(TFaultPoint &point, const QString &path, const std::function<void()> &save,
                    const std::function<bool()> &told);

// The save runs cleanly, then fails at every statement and at the commit, with each error; the
// database must hold what it held before or after, nothing may be pending, and the user must have
// been told. `path` is the fixture's database path.
template <class T> void SweepListSave(const QString &path, const TListSaveSweep<T> &sweep)
{
  SweepSaveFaults([&](TFaultPoint &point) {
    sweep.OpenFresh([&](T &dialog) {
      sweep.Edit(dialog);
      SaveUnderFault(
          point, path, [&] { sweep.Save(dialog); }, sweep.Told);
      if (sweep.After)
        sweep.After(dialog, point);
      Scripted().ClearRequests();
    });
  });
}

} // namespace testsupport
