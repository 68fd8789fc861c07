// The base of the code-list dialogs: the rows of one table in an editable grid with Add, Delete,
// Save and Cancel. A dialog gives its statements (the select, the new row on dual, the save block,
// the delete), its columns and its texts; hooks take what it does differently. The grid and its
// rows are a list pane (ListPane.h) on the statements.
//
// - Opening loads the rows with the select and shows "Last modified at <time> by <name>" of the
//   first row ("NOT SET!" for none) in the status bar.
// - Add runs the new-row statement and appends its row; the new row's first editable cell opens.
// - Delete runs the delete of each selected row at once but keeps it pending (uncommitted) until
//   Save or Cancel; a row whose delete fails stays and the failure is shown (the in-use text for
//   a row still referred to). A list without a delete statement only takes the rows out of the
//   list; its save replaces the table, or writes the removed rows marked deleted.
// - Save checks required and unique columns, writes the rows with the save block (after the
//   statement that empties the table, for a list that replaces it) and commits, with the pending
//   deletes. A failed save is undone with the pending deletes (their rows come back), is shown
//   with the cursor on the row that failed, and the dialog stays open with the user's edits.
#pragma once

#include "core/ListPane.h"

#include <QString>
#include <QVariant>
#include <utility>
#include <vector>

class QGroupBox;
class QVBoxLayout;
class TButton;
class TStatusBar;

struct TCodeListColumn {
  QString Caption;
  QString Field; // the select's column, upper-case
  int Width = 100;
  bool Required = false; // may not be blank (after trimming blanks)
  bool Unique = false;   // no two rows alike (trimmed, in any case)
  bool ReadOnly = false;
  // A read-only column is read-only whatever its kind.
  TListColumnKind Kind = TListColumnKind::Text;
};

// A dialog whose list has a source of its own (set on the pane) gives no statements.
struct TCodeListDefinition {
  QString Select = {};
  QString NewRow = {};
  QString Save = {};
  // Empty: a delete only takes rows out of the list and the save writes the whole list.
  QString Delete = {};
  // Run once before the rows are written: the delete of a table the save replaces.
  QString SaveFirst = {};
  std::vector<TFieldBind> SaveBinds = {};
  std::vector<TFieldBind> DeleteBinds = {};
  std::vector<TCodeListColumn> Columns;
  std::vector<TFieldBind> NewRowBinds = {};
  // The field of the staff user who wrote the first row last, for the status bar.
  QString ModifiedByField = QStringLiteral("MODIFIED_BY");
  // Write only the rows added or edited since the last save (else every row).
  bool SaveChangedRowsOnly = false;
  // Close the dialog after a successful save.
  bool CloseAfterSave = false;
  // A deleted row's place is taken by the last row (else the rows after it move up), and the
  // cursor stays on the deleted row's number (the last row when that number is gone).
  bool DeleteMovesLastRow = false;
  std::vector<TFieldBind> SelectBinds = {};
  // Set: a removed row that was stored is kept for the save, which writes it with this field 1.
  QString DeletedFlag = {};
};

struct TCodeListTexts {
  QString Blank;      // a required cell is blank (warning)
  QString Duplicate;  // two rows alike in a unique column (warning)
  QString AddBlocked; // Add while a row has a blank required cell (warning); empty: Add is allowed
  TDialogErrorTexts SaveErrors{.Other = QStringLiteral("Error while Saving!  The database was not updated")};
  // A failed delete; an empty InUse takes the form's in-use text.
  TDialogErrorTexts DeleteErrors{.Other = QStringLiteral("Database was not updated")};
};

class TCodeListDialog : public TQuarnellForm {
  Q_OBJECT

public:
  // One row of the list: the select's fields by upper-case name.
  using TRow = TListRow;

  explicit TCodeListDialog(QWidget *owner = nullptr);

  void SyncWithDb() override;

  int RowCount() const { return Pane->RowCount(); }
  const TRow &Row(int index) const { return Pane->Row(index); }
  // Sets a cell as an edit in the grid does.
  void SetCell(int row, int column, const QString &text) { Pane->SetCell(row, column, text); }

  void AddRow();
  void DeleteSelectedRows();
  // Answers whether the rows were saved.
  bool SaveRows();

  TStatusBar *const StatusBar;
  TListPane *const Pane;
  TVirtualStringTree *const Grid;
  TButton *const AddButton;
  TButton *const DeleteButton;
  TButton *const SaveButton;
  TButton *const CancelButton;

protected:
  void SetDefinition(TCodeListDefinition definition);
  TCodeListTexts Texts;

  // Hooks. CanAdd answers whether a row may be added (default: AddBlocked's check); Validate
  // whether the rows may be saved (default: required and unique columns), each showing its
  // warning itself.
  virtual bool CanAdd();
  virtual bool Validate();
  // The text of a cell and the value an edit stores (default: the field as text, as typed).
  virtual QString CellText(const TRow &row, int column) const;
  virtual void StoreCell(TRow &row, int column, const QString &text);
  // After an edit stored a cell's value (default: nothing).
  virtual void CellChanged(int row, int column);
  // Whether the row may be deleted (default: yes); a refusal shows its message itself.
  virtual bool CanDelete(int row);
  // Fills in a row the new-row statement made before it joins the list (default: nothing).
  virtual void PrepareNewRow(TRow &row);
  // The value a bind variable gets from a row (default: the field as it is, the current user's id
  // for a bind without a field).
  virtual QVariant BindValue(const TRow &row, const TFieldBind &bind) const;

  // Focuses the cell and opens its editor.
  void EditCell(int row, int column);
  // The first row whose text in the column, trimmed of blanks, is empty; -1 when none is.
  int BlankRow(int column) const;
  // The first pair of rows (by the earlier row, then the later) whose texts in the column are
  // exactly alike, case and blanks counting; {-1, -1} when none are.
  std::pair<int, int> ExactDuplicate(int column) const;
  // A refused check: a beep, the message, and the cell's editor opened (none for row -1).
  bool Refuse(const QString &message, TMsgDlgType type, int row = -1, int column = -1);
  // A Help button below the others, showing the help popup of the context.
  TButton *AddHelpButton(int helpContext);
  // The definition's statements, for a list source of the dialog's own.
  TListStatements Statements() const;
  // Puts the grid and the buttons into a group box of that title, above the status bar.
  QGroupBox *PlaceInGroupBox(const QString &title);

  // Runs a save of the list's own (RunSave with the list's texts, after a beep on failure). Its
  // commit makes the pending deletes permanent; its failure undoes them and their rows come back.
  bool RunListSave(const std::function<void(TSaveScope &scope)> &save);

private:
  void showStatus();
  QVBoxLayout *placeButtons();

  TCodeListDefinition FDefinition;
  std::vector<TButton *> FButtons;
  QVBoxLayout *FButtonColumn = nullptr;
};
