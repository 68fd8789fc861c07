// A list pane: the rows of one table in an editable grid, as a frame a dialog may hold several of.
// Its rows come from a source: the statements of a code list, or a manager that keeps the table's
// statements. The pane keeps what every list does the same way:
//
// - Add asks the source for a new row, appends it and opens its first editable cell.
// - Delete takes the selected rows out. A source whose delete writes runs it at once in the form's
//   pending work (committed by the next save, undone by Cancel); a failed delete keeps its row
//   and is told. A source that does not write only takes the rows out; its save replaces the
//   table. A list whose table keeps removed rows marks them deleted: the save writes them so. A
//   pending delete of a source that reads its rows from the tables is compared with the rows as
//   loaded before the save replays it; a delete the dialog commits itself compares them in its own
//   unit (RowsStoredAsLoaded).
// - Save writes the rows inside the save's scope. A failed save undoes the pending deletes with
//   it: their rows come back where they were, and the cursor goes to the row that failed. A save
//   finding the stored rows changed by another workstation since they were read writes nothing
//   (EChangedElsewhere), so that no one's work is overwritten unseen.
// - Columns are text, read-only, a check box, the radio button of the list's one default row, a
//   choice of fixed texts, or a date edited with a date picker. A text column's maximum length (in
//   characters or in UTF-8 bytes) is its own, or the width of its field's column in the pane's table:
//   the editor stops at it. A column with a warning of its own refuses a longer text as typed instead:
//   its warning is shown and the editor opens again with the text. A number with more decimals than
//   its field's column keeps (the database would round it) or more digits before the point (the
//   database would refuse the save) is refused as typed in the same way.
// - Required columns may not be blank and unique ones hold no two rows alike (trimmed, in any
//   case); cells a predicate names are painted red.
#pragma once

#include "core/QuarnellForm.h"
#include "platform/oracle/Query.h"
#include "platform/ui/TextLimit.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TVirtualStringTree;

enum class TListColumnKind { Text, ReadOnly, Check, RadioDefault, Choice, Date };

struct TListColumn {
  QString Caption;
  QString Field; // the row's field, upper-case
  int Width = 100;
  TListColumnKind Kind = TListColumnKind::Text;
  bool Required = false; // may not be blank (after trimming blanks)
  bool Unique = false;   // no two rows alike (trimmed, in any case)
  // 0: the width of the field's column in the pane's Table, if any. The editor stops at it; with a
  // TooLong warning a longer text is refused with the warning instead.
  int MaxLength = 0;
  TLengthUnit LengthUnit = TLengthUnit::Characters;
  QString TooLong = {};
  // The column of the pane's Table the field is stored in, when it is named otherwise.
  QString Column = {};
  // The texts a Choice column offers.
  QStringList Choices = {};
  // The decimals a number typed into the column may carry; -1: those its field's column in the
  // pane's Table keeps, when that is a number column, else any. A number with more is refused as
  // typed with a message naming the column, and the editor opens again with it.
  int Scale = -1;
  // The digits in all of such a number (Precision less Scale before the point); -1: those of its
  // field's column, else 38 when the column has a scale, else any. A number with more digits
  // before the point is refused in the same way, as the database would refuse it at the save.
  int Precision = -1;
};

// One row of a list: its fields by upper-case name, and whether it was added or edited since the
// last save.
struct TListRow {
  QVariantMap Fields;
  bool Changed = false;
};

// Raised by a source's Delete that refused the row and told the person why itself: the row stays
// and nothing more is told.
class EDeleteRefused : public std::exception {};

// Where a pane's rows come from and go to.
class IListSource {
public:
  virtual ~IListSource() = default;

  virtual std::vector<TListRow> Load() = 0;
  // The rows as stored now, read with a select of the source's own on the save's session and given
  // as Load gives them, but leaving what the source keeps for its save (its pending deletes, the
  // rows it has read, the audit it shows). The pane compares them with the rows it loaded before it
  // saves, so that no one's work is overwritten unseen and no row deleted elsewhere comes back.
  virtual std::vector<TListRow> Stored() = 0;
  // A new row (its id from a sequence, say); none when the statement could not run (it was told).
  virtual std::optional<TListRow> NewRow() = 0;
  // Whether Delete writes; a source that does not is saved by replacing the table.
  virtual bool DeleteWrites() const { return true; }
  // Whether Stored reads the rows from the tables (else it gives rows the dialog keeps, which the
  // dialog's own save compares). The pane then compares its deletes pending until the save with
  // the rows as loaded before the save replays them.
  virtual bool StoredReadsTables() const { return false; }
  // Runs in the form's pending work; answers whether a stored row was deleted (a row not stored
  // yet only leaves the list, and does not come back after a failed save). A refusal the source
  // told itself raises EDeleteRefused.
  virtual bool Delete(const TListRow &row) = 0;
  // Writes the rows in the save's scope; `current` is set to the index of the row being written.
  virtual void Save(const std::vector<TListRow> &rows, TSaveScope &scope, int &current) = 0;
  // The table the rows' text fields are stored in (their columns limit the pane's), if one.
  virtual QString Table() const { return {}; }
};

// A bind variable of a statement and the row field it takes; an empty field binds the current
// user's id, CurrentInstitutionField the current institution's.
inline const QString CurrentInstitutionField = QStringLiteral("*INSTITUTION");

struct TFieldBind {
  QString Bind;
  QString Field;
  TOracleVariableType Type = otString;
};

// The statements of a list the dialog holds itself.
struct TListStatements {
  QString Select;
  QString NewRow;
  QString Save;
  // Empty: a delete only takes rows out of the list and the save writes the whole list.
  QString Delete;
  // Run once before the rows are written: the delete of a table the save replaces.
  QString SaveFirst = {};
  std::vector<TFieldBind> SaveBinds = {};
  std::vector<TFieldBind> DeleteBinds = {};
  std::vector<TFieldBind> NewRowBinds = {};
  // Write only the rows added or edited since the last save (else every row).
  bool SaveChangedRowsOnly = false;
  std::vector<TFieldBind> SelectBinds = {};
  // Set: a removed row that was stored is not deleted but kept, this field 1, for the next save to
  // write before the rows of the list; a row never stored only leaves the list.
  QString DeletedFlag = {};
};

// The field that marks a row a source with a deleted flag loaded from the table.
inline const QString StoredRowField = QStringLiteral("*STORED");

// A source running the statements on the form's query (the new row through ExecuteQuery, so a
// form in savepoint mode tells its failure).
class TStatementListSource : public IListSource {
public:
  using TBindValue = std::function<QVariant(const TListRow &row, const TFieldBind &bind)>;

  // Without `bindValue` a bind takes its field, or the form's writer for an empty field.
  TStatementListSource(TQuarnellForm &form, TListStatements statements, TBindValue bindValue = {});

  std::vector<TListRow> Load() override;
  std::vector<TListRow> Stored() override { return read(); }
  bool StoredReadsTables() const override { return true; }
  std::optional<TListRow> NewRow() override;
  bool DeleteWrites() const override
  {
    return !FStatements.Delete.isEmpty() || !FStatements.DeletedFlag.isEmpty();
  }
  bool Delete(const TListRow &row) override;
  void Save(const std::vector<TListRow> &rows, TSaveScope &scope, int &current) override;
  // The table the save statement inserts into or updates.
  QString Table() const override;

protected:
  // Keeps a stored row for the next save, marked deleted; answers whether it was stored.
  bool Retire(const TListRow &row);
  // Writes one row with the save statement.
  virtual void SaveRow(const TListRow &row);

  TQuarnellForm &FForm;

private:
  std::vector<TListRow> read();
  void prepare(const QString &sql, const std::vector<TFieldBind> &binds, const TListRow &row);

  TListStatements FStatements;
  TBindValue FBindValue;
  // The removed rows the next save writes as deleted.
  std::vector<TListRow> FRetired;
};

// `userId` for a bind of no field, the current institution's id, or the row's field.
QVariant DefaultBindValue(const TListRow &row, const TFieldBind &bind, int userId);

class TListPane : public QWidget {
  Q_OBJECT

public:
  explicit TListPane(TQuarnellForm &form, QWidget *parent = nullptr);
  ~TListPane() override;

  TVirtualStringTree *const Grid;

  // One Check or RadioDefault column at most: its box is the row's box.
  void SetColumns(std::vector<TListColumn> columns);
  const std::vector<TListColumn> &Columns() const { return FColumns; }
  void SetSource(std::shared_ptr<IListSource> source) { FSource = std::move(source); }
  IListSource *Source() const { return FSource.get(); }

  // The table the text columns' fields are stored in (default: the source's): a column without a
  // maximum length of its own takes its field's width there when the rows are loaded or set.
  QString Table;
  // Fields whose length the dialog checks itself, telling a text too long with its own message: they
  // take no width from the table.
  QStringList OwnLengthChecks;
  // A deleted row's place is taken by the last row (else the rows after it move up); the cursor
  // stays as with DeleteKeepsCursor.
  bool DeleteMovesLastRow = false;
  // The cursor stays on the deleted row's number (the last row when that number is gone).
  bool DeleteKeepsCursor = false;
  // A failed delete is told after a beep. Its row stays and the deletes before it stay pending (a
  // lost connection alone takes them all, and their rows come back).
  bool DeleteFailureBeeps = false;
  // One click on a cell opens its editor, on the first selected row (else a click on the focused
  // cell does); a click that extends the selection opens none.
  bool EditOnClick = false;
  // The grid shows at least this many rows: those past the list are blank spares. A text typed
  // into a spare first runs AddForSpareRow, which appends the row the text then goes to.
  int MinimumRows = 0;
  std::function<void()> AddForSpareRow;

  // What a list does differently. The text of a cell and the value an edit stores (default: the
  // field as text, as typed); after an edit stored its value; whether a row may be deleted (a
  // refusal tells itself); a new row before it joins the list.
  std::function<QString(const TListRow &row, int column)> TextOf;
  std::function<void(TListRow &row, int column, const QString &text)> StoreText;
  std::function<void(int row, int column)> CellChanged;
  std::function<bool(int row)> CanDelete;
  std::function<void(TListRow &row)> PrepareNewRow;
  // Whether a text or choice cell of the row may be edited (default: yes).
  std::function<bool(const TListRow &row, int column)> Editable;
  // Whether the grid's editor may take the text it holds (default: any text that fits); a refusal
  // tells itself and the editor stays open with the text, for the person to mend it.
  std::function<bool(int row, int column, const QString &text)> AcceptsText;
  // Whether the row's box may take the state `checked` (default: yes); a refusal tells itself and
  // the box keeps its state.
  std::function<bool(int row, bool checked)> CanCheck;
  // Rows drawn in bold.
  std::function<bool(const TListRow &row)> Bold;
  // The texts a Choice cell of the row offers (default: the column's Choices).
  std::function<QStringList(const TListRow &row, int column)> ChoicesOf;

  // Cells painted red: `marked` tells which, `legend` what the red means, shown below the grid
  // beside a red mark so that the colour is never left to guess.
  void MarkRed(std::function<bool(const TListRow &row, int column)> marked, const QString &legend);
  bool MarkedRed(const TListRow &row, int column) const { return FMarkedRed && FMarkedRed(row, column); }

  // Reads the rows from the source; forgets the pending deletes.
  void Load();
  int RowCount() const { return int(FRows.size()); }
  const TListRow &Row(int index) const { return FRows.at(size_t(index)); }
  const std::vector<TListRow> &Rows() const { return FRows; }
  // Shows rows the dialog read itself (a list sorted anew, say); pending deletes stay pending.
  void SetRows(std::vector<TListRow> rows);
  // Shows the rows (of a list without a box column) in the grid's rows as they are: its focus,
  // selection and editor stay on their row numbers (a list that reorders itself as the person
  // moves in it).
  void RefreshRows(std::vector<TListRow> rows);
  // Sets a cell as an edit in the grid does.
  void SetCell(int row, int column, const QString &text);
  // Whether the text fits the column's maximum length.
  bool Fits(int column, const QString &text) const;
  // The message refusing the text typed into the column: a number with more decimals than the
  // column keeps, or more digits before the point; empty for a text the column takes.
  QString NumberRefusal(int column, const QString &text) const;

  void AddRow();
  // A failed delete is told with `errors`.
  void DeleteSelectedRows(const TDialogErrorTexts &errors);
  // For a delete the dialog commits itself, in its unit and before it runs: whether the rows (known
  // by their key field) are stored as they were loaded, read with the source's Stored after the
  // write lock is taken, so that no other workstation stores in between. A row not loaded (added
  // since) or gone already (deleted elsewhere) counts as such; a row changed elsewhere does not: the
  // dialog refuses the delete (EChangedElsewhere) rather than delete the change unseen.
  bool RowsStoredAsLoaded(TSaveScope &scope, const std::vector<TListRow> &rows, const QString &keyField);
  // The dialog deleted the rows (known by their key field) and committed that itself: Save no longer
  // expects them stored.
  void DeletesCommitted(const std::vector<TListRow> &rows, const QString &keyField);
  // Another workstation changed the rows of the key since they were loaded (the dialog refused their
  // delete and shows them again as stored): they count as loaded as the source has them stored
  // now; the other rows stay as loaded.
  void LoadedAgain(const QString &keyField, const QVariant &key);
  // The same for the rows of the keys, which the pane then shows as stored: the user's edits of
  // every other row stay, to be saved.
  void ShowStoredAgain(const QString &keyField, const std::vector<QVariant> &keys);
  // Whether the person changed the rows since they were loaded, set or saved: a cell stored, a row
  // added, a delete pending or a row taken out, or a text typed into a cell's editor still open.
  bool Edited() const;
  // Whether a required cell is blank.
  bool HasBlankRequiredCell() const;
  // Checks required and unique columns; the first fault is told with its warning and its cell
  // focused.
  bool CheckRows(const QString &blank, const QString &duplicate);
  // Writes the rows in the save's scope, for a save the dialog runs (one RunSave may save several
  // panes).
  void Save(TSaveScope &scope);
  // After a save that commits the pending deletes: a success forgets them (and the changes, when
  // the save wrote the rows; the rows shown count as saved); a failure brings the deleted rows back
  // and puts the cursor on the row that failed.
  void SaveEnded(bool saved);

  // Focuses and selects the cell; EditCell also opens its editor.
  void FocusCell(int row, int column);
  void EditCell(int row, int column);

private:
  void fillGrid();
  int gridRows() const { return std::max(RowCount(), MinimumRows); }
  bool isSpare(int row) const { return AddForSpareRow && row >= RowCount() && row < gridRows(); }
  void takeColumnWidths();
  bool isBlank(const TListRow &row, const TListColumn &column) const;
  bool editable(int row, int column) const;
  int boxColumn() const;
  void eraseRow(int index);
  void restoreDeleted();
  // Whether the stored rows are those loaded, but for the rows this pane deleted.
  bool storedAsLoaded(const std::vector<TListRow> &stored) const;

  TQuarnellForm &FForm;
  std::shared_ptr<IListSource> FSource;
  std::vector<TListColumn> FColumns;
  std::vector<TListRow> FRows;
  // The rows as loaded, set or saved last, which Edited compares.
  std::vector<TListRow> FShownRows;
  std::function<bool(const TListRow &row, int column)> FMarkedRed;
  // The rows as the source stored them at the last load or save, and as the save that ends leaves
  // them (none when the save did not compare them).
  std::vector<TListRow> FStored;
  bool FLoaded = false; // rows set by the dialog instead of loaded are not compared
  std::optional<std::vector<TListRow>> FStoredBySave;
  // Rows whose deletes are pending, with the position each had, in the order deleted.
  std::vector<std::pair<int, TListRow>> FDeleted;
  // The row whose save failed, shown after the list is restored; -1 for none.
  int FFailedRow = -1;
  // Whether the save that ends wrote this pane's rows (a dialog's own save may write others).
  bool FSaved = false;
};
