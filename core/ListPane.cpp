/*
 * Runs an editable list on a tree grid: the grid's callbacks read and write a vector of rows, and
 * a source loads, deletes and saves them. Edits stay in memory until Save, while a delete may
 * reach the source at once and is then remembered so that it can be undone. Load also keeps a
 * snapshot, which Save compares with the rows now stored; a difference made elsewhere stops the
 * save. SaveEnded has to follow Save: it adopts the new state, or brings the deleted rows back
 * after a failure.
 */
#include "core/ListPane.h"

#include "components/DruxCurrencyEdit.h"
#include "components/EditLinks.h"
#include "core/ColumnWidths.h"
#include "core/DialogTexts.h"
#include "core/MainDataModule.h"
#include "core/NumberScale.h"
#include "core/PendingChecks.h"
#include "core/QueryHelpers.h"
#include "core/SaveFieldError.h"
#include "core/SaveScope.h"
#include "platform/oracle/Session.h"
#include "platform/rtl/Beep.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/RedLegend.h"
#include "platform/ui/VirtualTree.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace {

// The rows as a failed save shows them again, the deleted rows back: each row's index now, -1 - k
// for the k-th deleted row.
std::vector<int> restoredOrder(size_t rows, const std::vector<std::pair<int, TListRow>> &deleted,
                               bool deleteMovesLastRow)
{
  std::vector<int> order(rows);
  for (size_t i = 0; i < order.size(); ++i)
    order[i] = int(i);
  // A row that had taken a deleted row's place goes back to the end.
  for (size_t k = deleted.size(); k-- > 0;) {
    // Undone from the last delete back, as each index counts in the list as it stood at that
    // delete. When B of A, B, C, D went and D took its place, the list is A, D, C and the order 0,
    // 1, 2 becomes 0, -1, 2, 1: A, B, C, D again. The min puts a row whose index now lies past the
    // end at the end.
    const size_t index = std::min<size_t>(size_t(deleted[k].first), order.size());
    if (deleteMovesLastRow && index < order.size()) {
      order.push_back(order[index]);
      order[index] = -1 - int(k);
    } else {
      // Also taken when the deleted row was the last one: no row had moved into its place, so it
      // is simply put back at the end.
      order.insert(order.begin() + qsizetype(index), -1 - int(k));
    }
  }
  return order;
}

// The caption of the column whose field or table column has the name; the name when none has.
QString captionOf(const std::vector<TListColumn> &columns, const QString &name)
{
  for (const TListColumn &column : columns)
    if (column.Field.compare(name, Qt::CaseInsensitive) == 0 ||
        column.Column.compare(name, Qt::CaseInsensitive) == 0)
      return column.Caption;
  return name;
}

// Reads from the query's current row to its end and leaves it there. The values are keyed by field
// name, so of two columns with one name the later value stays.
std::vector<TListRow> readRows(TOracleQuery &query)
{
  std::vector<TListRow> rows;
  for (; !query.Eof(); query.Next()) {
    TListRow row;
    for (int i = 0; i < query.FieldCount(); ++i)
      row.Fields.insert(query.FieldName(i), query.Field(i));
    rows.push_back(std::move(row));
  }
  return rows;
}

// The tree's line edit, refusing a text over the column's maximum length (the warning is shown) or
// one the list does not accept: the edit stays open with what was typed.
class TLimitedEditLink : public TStringEditLink {
public:
  explicit TLimitedEditLink(const TListPane &pane) : FPane(pane) {}

  bool PrepareEdit(TVirtualStringTree *tree, PVirtualNode node, TColumnIndex column) override
  {
    // Kept for EndEdit, which is not told the cell it ends.
    FRow = int(node->Index());
    FColumn = column;
    if (!TStringEditLink::PrepareEdit(tree, node, column))
      return false;
    // A column with a warning of its own tells a text that is too long; the others stop at the width.
    if (const TListColumn &limit = FPane.Columns()[size_t(column)];
        limit.MaxLength > 0 && limit.TooLong.isEmpty())
      LimitCellText(Edit(), {limit.MaxLength, limit.LengthUnit});
    return true;
  }

  bool EndEdit() override
  {
    // Three checks in turn: the length, the number, then the list's own AcceptsText. Returning
    // false keeps the editor open. A refusal by AcceptsText shows no message here.
    const QString text = Edit()->text();
    if (!FPane.Fits(FColumn, text)) {
      MessageDlg(FPane.Columns()[size_t(FColumn)].TooLong, mtWarning, mbOK, 0);
      return false;
    }
    if (const QString refusal = FPane.NumberRefusal(FColumn, text); !refusal.isEmpty()) {
      MessageDlg(refusal, mtWarning, mbOK, 0);
      return false;
    }
    if (FPane.AcceptsText && !FPane.AcceptsText(FRow, FColumn, text))
      return false;
    return TStringEditLink::EndEdit();
  }

private:
  // A reference, so the pane has to outlive its editors.
  const TListPane &FPane;
  int FRow = -1;
  TColumnIndex FColumn = -1;
};

} // namespace

// CurrentInstitutionField gives the main data module's institution, or 0 without that module; an
// empty field name gives the user's id; any other name is looked up in the row, and a field the
// row lacks gives an invalid value.
QVariant DefaultBindValue(const TListRow &row, const TFieldBind &bind, int userId)
{
  if (bind.Field == CurrentInstitutionField)
    return MainDM ? MainDM->InstitutionId : 0;
  return bind.Field.isEmpty() ? QVariant(userId) : row.Fields.value(bind.Field);
}

TStatementListSource::TStatementListSource(TQuarnellForm &form, TListStatements statements,
                                           TBindValue bindValue)
    : FForm(form), FStatements(std::move(statements)),
      FBindValue(bindValue ? std::move(bindValue)
                           : TBindValue([&form](const TListRow &row, const TFieldBind &bind) {
                               // The user id is read from the form at each bind, not when the
                               // source is made; the form has to outlive the source.
                               return DefaultBindValue(row, bind, form.Context().UserId);
                             }))
{}

// All statements of the source run on the form's one query, so a result must be read out before
// the next statement is prepared.
void TStatementListSource::prepare(const QString &sql, const std::vector<TFieldBind> &binds,
                                   const TListRow &row)
{
  SetStatement(*FForm.Query, sql);
  for (const TFieldBind &bind : binds) {
    FForm.Query->DeclareVariable(bind.Bind, bind.Type);
    FForm.Query->SetVariable(bind.Bind, FBindValue(row, bind));
  }
}

// Rows marked for removal belong to the list that is being replaced, so they are dropped; read
// alone leaves them.
std::vector<TListRow> TStatementListSource::Load()
{
  FRetired.clear();
  return read();
}

std::vector<TListRow> TStatementListSource::read()
{
  FForm.Query->SetConnectOnExecute(true);
  // There is no row yet, so the binds get an empty one: by default only the user id and the
  // institution have a value here.
  prepare(FStatements.Select, FStatements.SelectBinds, TListRow());
  FForm.Query->Execute();
  std::vector<TListRow> rows = readRows(*FForm.Query);
  // With a flag column, each loaded row is marked as stored. Retire relies on the mark to tell it
  // from a row added since.
  if (!FStatements.DeletedFlag.isEmpty())
    for (TListRow &row : rows)
      row.Fields.insert(StoredRowField, true);
  return rows;
}

// Takes the first row the statement returns as the new row. No value means that the query failed
// or returned nothing, and the pane then adds no row.
std::optional<TListRow> TStatementListSource::NewRow()
{
  prepare(FStatements.NewRow, FStatements.NewRowBinds, TListRow());
  if (!FForm.ExecuteQuery() || FForm.Query->Eof())
    return std::nullopt;
  return readRows(*FForm.Query).front();
}

// Sets a stored row aside with its deleted flag at 1; the write waits for Save. A row that was not
// loaded returns false: the database holds nothing to flag, and the pane has nothing to bring
// back. The copy keeps Changed, which Save looks at.
bool TStatementListSource::Retire(const TListRow &row)
{
  if (!row.Fields.value(StoredRowField).toBool())
    return false;
  TListRow retired = row;
  retired.Fields.insert(FStatements.DeletedFlag, 1);
  FRetired.push_back(std::move(retired));
  return true;
}

// With a delete statement the row is deleted in the database here; without one it is only retired.
// True tells the pane to remember the row for a failed save.
bool TStatementListSource::Delete(const TListRow &row)
{
  if (FStatements.Delete.isEmpty())
    return Retire(row);
  prepare(FStatements.Delete, FStatements.DeleteBinds, row);
  FForm.Query->Execute();
  return true;
}

// Writes in a fixed order: the preparing statement, the retired rows, then the rows of the list.
// When a statement throws, `current` tells the caller which row was being written.
void TStatementListSource::Save(const std::vector<TListRow> &rows, TSaveScope &, int &current)
{
  if (!FStatements.SaveFirst.isEmpty()) {
    SetStatement(*FForm.Query, FStatements.SaveFirst);
    FForm.Query->Execute();
  }
  // A failed save brings the removed rows back into the list: they are no longer removed.
  const std::vector<TListRow> retired = std::exchange(FRetired, {});
  // The stored rows are read only when there are retired rows to compare with them.
  const std::vector<TListRow> stored = retired.empty() ? std::vector<TListRow>() : read();
  for (const TListRow &row : retired) {
    // A row another workstation deleted (or removed) since is gone already: writing it removed
    // would bring it back. A row the user edited before removing it is not found as loaded, and
    // is written.
    const auto loaded = [&](const TListRow &other) {
      // The flag is left out of the comparison, as Retire has set it to 1 while the stored row
      // still has its old value.
      for (auto field = other.Fields.begin(); field != other.Fields.end(); ++field)
        if (field.key() != FStatements.DeletedFlag && row.Fields.value(field.key()) != field.value())
          return false;
      return true;
    };
    if (!row.Changed && std::none_of(stored.begin(), stored.end(), loaded))
      continue;
    // A retired row has no place in `rows`, so a failure must not be blamed on one of them.
    current = -1;
    SaveRow(row);
  }
  for (size_t r = 0; r < rows.size(); ++r) {
    if (FStatements.SaveChangedRowsOnly && !rows[r].Changed)
      continue;
    current = int(r);
    SaveRow(rows[r]);
  }
}

// Takes the table name from the first insert or update in the save statement, without its schema:
// "update lib.items set" gives "ITEMS". The result is empty when neither is found, and the pane
// then looks up no column widths.
QString TStatementListSource::Table() const
{
  static const QRegularExpression written(QStringLiteral(R"(\b(?:insert\s+into|update)\s+(?:\w+\.)?(\w+))"),
                                          QRegularExpression::CaseInsensitiveOption);
  return written.match(FStatements.Save).captured(1).toUpper();
}

void TStatementListSource::SaveRow(const TListRow &row)
{
  prepare(FStatements.Save, FStatements.SaveBinds, row);
  FForm.Query->Execute();
}

TListPane::TListPane(TQuarnellForm &form, QWidget *parent)
    : QWidget(parent ? parent : &form), Grid(new TVirtualStringTree(this)), FForm(form)
{
  // Lets the form count this pane's edits among its changes.
  form.AddChangedPart(this, [this] { return Edited(); });
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(Grid);
  Grid->SetEditable(true);
  Grid->SetFullRowSelect(true);
  Grid->SetMultiSelect(true);
  // The box of a node is set from its row when the tree initialises the node; any number but 0
  // counts as ticked. Nodes past the rows are spare rows and get no box.
  Grid->OnInitNode = [this](PVirtualNode, PVirtualNode node) {
    const int column = boxColumn();
    if (column < 0 || node->Index() >= FRows.size())
      return;
    const TListColumn &box = FColumns[size_t(column)];
    Grid->SetCheckType(node, box.Kind == TListColumnKind::Check ? ctCheckBox : ctRadioButton);
    Grid->SetCheckState(node, FRows[node->Index()].Fields.value(box.Field).toInt() ? csCheckedNormal
                                                                                   : csUncheckedNormal);
  };
  // TextOf, when set, supplies the text of all columns. Otherwise the box column stays without
  // text, as its value is shown by the box.
  Grid->OnGetText = [this](PVirtualNode node, TColumnIndex column, QString &text) {
    if (node->Index() >= FRows.size() || column < 0 || size_t(column) >= FColumns.size())
      return;
    const TListRow &row = FRows[node->Index()];
    if (TextOf)
      text = TextOf(row, column);
    else if (column != boxColumn())
      text = row.Fields.value(FColumns[size_t(column)].Field).toString();
  };
  Grid->OnEditing = [this](PVirtualNode node, TColumnIndex column, bool &allowed) {
    allowed = editable(int(node->Index()), column);
  };
  // ChoicesOf needs a row to choose by, so a spare row is offered the column's fixed choices.
  // Column kinds other than Choice and Date get the length-checking line edit.
  Grid->OnCreateEditor = [this](PVirtualNode node, TColumnIndex column, IVTEditLinkPtr &link) {
    if (FColumns[size_t(column)].Kind == TListColumnKind::Choice)
      link = std::make_shared<TComboEditLink>(ChoicesOf && node->Index() < FRows.size()
                                                  ? ChoicesOf(FRows[node->Index()], column)
                                                  : FColumns[size_t(column)].Choices,
                                              false, false);
    else if (FColumns[size_t(column)].Kind == TListColumnKind::Date)
      link = std::make_shared<TDateTimeEditLink>(dtkDate);
    else
      link = std::make_shared<TLimitedEditLink>(*this);
  };
  // A click with Shift or Ctrl changes the selection, so it opens no editor.
  Grid->OnColumnClick = [this](TColumnIndex column, Qt::KeyboardModifiers modifiers) {
    if (!EditOnClick || (modifiers & (Qt::ShiftModifier | Qt::ControlModifier)))
      return;
    const PVirtualNode node = Grid->GetFirstSelected();
    // A click into the cell already being edited must not start its edit again.
    if (node && !(Grid->IsEditing() && Grid->EditedNode() == node && Grid->EditColumn() == column))
      Grid->EditNode(node, column);
  };
  // Texts from the grid take the same path as those set by a dialog, so SetCell's checks hold for
  // both.
  Grid->OnNewText = [this](PVirtualNode node, TColumnIndex column, const QString &text) {
    SetCell(int(node->Index()), column, text);
  };
  Grid->OnChecking = [this](PVirtualNode node, TCheckState &newState, bool &allowed) {
    if (CanCheck && node->Index() < FRows.size())
      allowed = CanCheck(int(node->Index()), newState == csCheckedNormal);
  };
  Grid->OnPaintText = [this](PVirtualNode node, TColumnIndex, QFont &font, QColor &) {
    if (Bold && node->Index() < FRows.size() && Bold(FRows[node->Index()]))
      font.setBold(true);
  };
  // Carries a tick from the tree into the row as 1 or 0, so that the rows, not the nodes, hold the
  // state that is saved.
  Grid->OnChecked = [this](PVirtualNode node) {
    const int column = boxColumn();
    if (column < 0 || node->Index() >= FRows.size())
      return;
    const QString &field = FColumns[size_t(column)].Field;
    const bool checked = Grid->CheckState(node) == csCheckedNormal;
    TListRow &row = FRows[node->Index()];
    row.Fields.insert(field, checked ? 1 : 0);
    row.Changed = true;
    // The tree unchecks only the rows it has shown: the others' defaults go here.
    if (checked && FColumns[size_t(column)].Kind == TListColumnKind::RadioDefault)
      for (size_t other = 0; other < FRows.size(); ++other)
        if (other != node->Index() && FRows[other].Fields.value(field).toInt()) {
          // Only a row that held the default is marked as changed. With SaveChangedRowsOnly,
          // moving the default from one row to another thus writes these two and leaves the rest.
          FRows[other].Fields.insert(field, 0);
          FRows[other].Changed = true;
        }
    if (CellChanged)
      CellChanged(int(node->Index()), column);
  };
  Grid->OnBeforeCellPaint = [this](QPainter &painter, PVirtualNode node, TColumnIndex column,
                                   const QRect &cellRect) {
    if (node->Index() < FRows.size() && MarkedRed(FRows[node->Index()], column))
      painter.fillRect(cellRect, Qt::red);
  };
}

TListPane::~TListPane()
{
  // The tree asks for rows while it is taken down.
  Grid->Clear();
}

// Each call adds a legend under the grid but replaces the earlier test, so one call per pane is
// enough.
void TListPane::MarkRed(std::function<bool(const TListRow &row, int column)> marked, const QString &legend)
{
  FMarkedRed = std::move(marked);
  layout()->addWidget(ui::RedLegend(this, legend));
}

// Call it once and before rows are shown: the header's columns are added to those present, and the
// cells are addressed by their index in FColumns.
void TListPane::SetColumns(std::vector<TListColumn> columns)
{
  FColumns = std::move(columns);
  for (const TListColumn &column : FColumns)
    Grid->Header().AddColumn(column.Caption, column.Width);
  // The tree draws a node's box in its main column, so the box column has to be that one.
  if (const int column = boxColumn(); column >= 0)
    Grid->Header().SetMainColumn(column);
}

// The first check or radio column, or -1. A node has one check state, so a pane can show one such
// column.
int TListPane::boxColumn() const
{
  for (size_t c = 0; c < FColumns.size(); ++c)
    if (FColumns[c].Kind == TListColumnKind::Check || FColumns[c].Kind == TListColumnKind::RadioDefault)
      return int(c);
  return -1;
}

// Box columns are refused here, as a click changes them without an editor. A spare row may be
// edited although it has no entry in FRows; the Editable callback then gets an empty row.
bool TListPane::editable(int row, int column) const
{
  if (row < 0 || (row >= RowCount() && !isSpare(row)) || column < 0 || size_t(column) >= FColumns.size())
    return false;
  const TListColumnKind kind = FColumns[size_t(column)].Kind;
  return (kind == TListColumnKind::Text || kind == TListColumnKind::Choice ||
          kind == TListColumnKind::Date) &&
         (!Editable || Editable(row < RowCount() ? FRows[size_t(row)] : TListRow(), column));
}

// Fills in what the dialog left open from the table's definition: a MaxLength of 0 and a negative
// Scale or Precision. Limits already set are kept, so a later load does not override them.
void TListPane::takeColumnWidths()
{
  const QString table = Table.isEmpty() && FSource ? FSource->Table() : Table;
  if (table.isEmpty())
    return;
  for (TListColumn &column : FColumns) {
    if (column.Kind != TListColumnKind::Text)
      continue;
    const QString stored = column.Column.isEmpty() ? column.Field : column.Column;
    // OwnLengthChecks exempts a field from the width alone; its number digits are still looked up
    // below.
    if (column.MaxLength == 0 && !OwnLengthChecks.contains(column.Field))
      if (const std::optional<TTextWidth> width = ColumnTextWidth(FForm.GetSession(), table, stored)) {
        column.MaxLength = width->Length;
        column.LengthUnit = width->Unit;
      }
    // A column given with Scale 2 and Precision -1 keeps its scale and takes just the precision.
    if (column.Scale < 0 || column.Precision < 0)
      if (const std::optional<TNumberColumnDigits> digits = ColumnDigits(FForm.GetSession(), table, stored)) {
        if (column.Scale < 0)
          column.Scale = digits->Scale;
        if (column.Precision < 0)
          column.Precision = digits->Precision;
      }
  }
}

// Makes three copies of the rows: FRows takes the edits, FShownRows is what Edited compares with,
// and FStored is what the database is compared with at the save. If the source throws, the old
// rows remain.
void TListPane::Load()
{
  takeColumnWidths();
  FRows = FSource->Load();
  FShownRows = FRows;
  FStored = FRows;
  FLoaded = true;
  FStoredBySave.reset();
  FDeleted.clear();
  fillGrid();
}

// Renews what Edited compares with, but leaves FStored, FDeleted and FLoaded alone. A pane filled
// only in this way is therefore not compared with the database by Save.
void TListPane::SetRows(std::vector<TListRow> rows)
{
  takeColumnWidths();
  FRows = std::move(rows);
  FShownRows = FRows;
  fillGrid();
}

// Compares the fields instead of asking Changed, so a value typed back to its old text is no edit.
// A remembered delete counts even when an added row has made up the number.
bool TListPane::Edited() const
{
  if (!FDeleted.empty() || FRows.size() != FShownRows.size())
    return true;
  // Text typed into an open line edit has not reached FRows yet, so the editor itself is asked.
  if (Grid->IsEditing())
    if (const auto *editor = qobject_cast<const QLineEdit *>(Grid->EditLink()->Control());
        editor && editor->isModified())
      return true;
  for (size_t r = 0; r < FRows.size(); ++r)
    if (FRows[r].Fields != FShownRows[r].Fields)
      return true;
  return false;
}

// Replaces the rows without renewing FShownRows, so differences from what was shown still count as
// edits. The nodes are not cleared first, unlike in fillGrid.
void TListPane::RefreshRows(std::vector<TListRow> rows)
{
  FRows = std::move(rows);
  Grid->SetRootNodeCount(unsigned(gridRows()));
  Grid->viewport()->update();
}

// Clearing first makes the tree initialise its nodes anew, which reads the boxes from the rows
// again. The selection goes with the nodes, so callers set the focus afterwards.
void TListPane::fillGrid()
{
  Grid->Clear();
  Grid->SetRootNodeCount(unsigned(gridRows()));
  // A column shows the texts of its rows whole, as far as forty characters of them.
  Grid->WidenColumnsToTexts(40 * Grid->fontMetrics().averageCharWidth());
}

// A column without a positive MaxLength, or an index outside the columns, accepts any text. The
// length is counted in the column's own unit.
bool TListPane::Fits(int column, const QString &text) const
{
  if (column < 0 || size_t(column) >= FColumns.size() || FColumns[size_t(column)].MaxLength <= 0)
    return true;
  const TListColumn &limit = FColumns[size_t(column)];
  return LengthIn(text, limit.LengthUnit) <= limit.MaxLength;
}

// An empty result means that the text is accepted. The leading :: is needed to reach the free
// function, which this member's name hides.
QString TListPane::NumberRefusal(int column, const QString &text) const
{
  if (column < 0 || size_t(column) >= FColumns.size())
    return {};
  const TListColumn &shown = FColumns[size_t(column)];
  return ::NumberRefusal(shown.Caption, text, {shown.Precision, shown.Scale});
}

// Stores a text in a cell after checking the number and the length. Both checks come before a
// spare row is turned into a real one, so a refused text adds no row.
void TListPane::SetCell(int row, int column, const QString &text)
{
  if (row < 0 || (row >= RowCount() && !isSpare(row)) || column < 0 || size_t(column) >= FColumns.size())
    return;
  if (const QString refusal = NumberRefusal(column, text); !refusal.isEmpty()) {
    // Refused as typed: the database would store the number rounded, or refuse it at the save.
    MessageDlg(refusal, mtWarning, mbOK, 0);
    EditCell(row, column);
    // The cast gives null when no line edit is open, for instance when the cell could not be
    // edited.
    if (const auto link = std::dynamic_pointer_cast<TStringEditLink>(Grid->EditLink()))
      link->Edit()->setText(text);
    return;
  }
  if (!Fits(column, text) && FColumns[size_t(column)].TooLong.isEmpty()) {
    // Cut at the width, as the editor stops there.
    QString fitting = text;
    int end = int(fitting.size());
    CutToFit(fitting, end, {FColumns[size_t(column)].MaxLength, FColumns[size_t(column)].LengthUnit});
    // Runs once more with the shortened text, which now fits and is checked as a number again.
    SetCell(row, column, fitting);
    return;
  }
  if (!Fits(column, text)) {
    // Refused as typed: the editor opens again with the text, for the person to shorten it.
    MessageDlg(FColumns[size_t(column)].TooLong, mtWarning, mbOK, 0);
    EditCell(row, column);
    if (const auto link = std::dynamic_pointer_cast<TStringEditLink>(Grid->EditLink()))
      link->Edit()->setText(text);
    return;
  }
  if (isSpare(row))
    AddForSpareRow();
  // A spare row that did not become a real one takes no text.
  if (row >= RowCount())
    return;
  // Taken only after AddForSpareRow, as a growing vector would leave an earlier reference
  // dangling.
  TListRow &stored = FRows[size_t(row)];
  if (StoreText)
    StoreText(stored, column, text);
  else
    stored.Fields.insert(FColumns[size_t(column)].Field, text);
  // Set before CellChanged is called, so the handler finds the row complete, and set whichever way
  // the text was stored.
  stored.Changed = true;
  if (CellChanged)
    CellChanged(row, column);
}

// A null value and a text of blanks both count as empty.
bool TListPane::isBlank(const TListRow &row, const TListColumn &column) const
{
  return row.Fields.value(column.Field).toString().trimmed().isEmpty();
}

// Walks the nodes to the row's position. A row past the end changes nothing; the old selection is
// cleared first because the grid allows several selected rows.
void TListPane::FocusCell(int row, int column)
{
  PVirtualNode node = Grid->GetFirst();
  for (int i = 0; node && i < row; ++i)
    node = Grid->GetNextSibling(node);
  if (!node)
    return;
  Grid->ClearSelection();
  Grid->SetSelected(node, true);
  Grid->SetFocusedNode(node);
  Grid->SetFocusedColumn(column);
  Grid->ScrollIntoView(node, true);
}

void TListPane::EditCell(int row, int column)
{
  FocusCell(row, column);
  // FocusCell leaves the focus where it was when the row does not exist; without this test the
  // editor would open on another row.
  if (Grid->FocusedNode() && int(Grid->FocusedNode()->Index()) == row)
    Grid->EditNode(Grid->FocusedNode(), TColumnIndex(column));
}

// Tells the same as the blank test of CheckRows, but shows no message and moves no focus.
bool TListPane::HasBlankRequiredCell() const
{
  for (const TListRow &row : FRows)
    for (const TListColumn &column : FColumns)
      if (column.Required && isBlank(row, column))
        return true;
  return false;
}

// Goes column by column and stops at the first fault, which it shows and focuses. A fault in the
// first column is thus told before one in a higher row of the second.
bool TListPane::CheckRows(const QString &blank, const QString &duplicate)
{
  for (size_t c = 0; c < FColumns.size(); ++c) {
    const TListColumn &column = FColumns[c];
    QSet<QString> seen;
    for (size_t r = 0; r < FRows.size(); ++r) {
      if (column.Required && isBlank(FRows[r], column)) {
        MessageDlg(blank, mtWarning, mbOK, 0);
        FocusCell(int(r), int(c));
        return false;
      }
      // Case and outer blanks do not make a text different: " Main" and "MAIN" are duplicates.
      // Empty texts are not compared with each other.
      const QString key = FRows[r].Fields.value(column.Field).toString().trimmed().toUpper();
      if (!column.Unique || key.isEmpty())
        continue;
      if (seen.contains(key)) {
        MessageDlg(duplicate, mtWarning, mbOK, 0);
        FocusCell(int(r), int(c));
        return false;
      }
      seen.insert(key);
    }
  }
  return true;
}

void TListPane::AddRow()
{
  // The open edit is ended first, so that its text reaches its row before the new row takes the
  // focus.
  if (Grid->IsEditing())
    Grid->EndEditNode();
  std::optional<TListRow> row;
  try {
    // A pane without a source shows rows its dialog sets and saves itself: a blank row is added.
    row = FSource ? FSource->NewRow() : TListRow();
  } catch (const std::exception &error) {
    // A row without an id of its own would be saved over another: the Add is refused.
    TellSaveFailure(error, {.Other = DbNotUpdatedText()}, true);
    return;
  }
  if (!row)
    return;
  // Marks the row for a save that writes changed rows only, even if the user types nothing into
  // it.
  row->Changed = true;
  // Runs before the row is shown, so the values it sets are there when the editor opens.
  if (PrepareNewRow)
    PrepareNewRow(*row);
  FRows.push_back(std::move(*row));
  Grid->SetRootNodeCount(unsigned(gridRows()));
  // Opens the editor on the first column that allows one for this row; without such a column the
  // row is added and nothing is opened.
  for (size_t c = 0; c < FColumns.size(); ++c)
    if (editable(RowCount() - 1, int(c))) {
      EditCell(RowCount() - 1, int(c));
      break;
    }
}

// Deleting B of A, B, C, D leaves A, D, C with DeleteMovesLastRow and A, C, D without.
// restoredOrder undoes exactly these two ways, so a change here needs the same change there.
void TListPane::eraseRow(int index)
{
  if (DeleteMovesLastRow && size_t(index) + 1 < FRows.size()) {
    FRows[size_t(index)] = std::move(FRows.back());
    FRows.pop_back();
  } else {
    FRows.erase(FRows.begin() + index);
  }
}

// Deletes the selected rows, or the focused one when none is selected. Each row is handled on its
// own: one that is vetoed or fails stays, and the others still go. A lost connection ends the
// whole run.
void TListPane::DeleteSelectedRows(const TDialogErrorTexts &errors)
{
  if (Grid->IsEditing())
    Grid->EndEditNode();
  std::vector<int> selected;
  for (PVirtualNode node = Grid->GetFirstSelected(); node; node = Grid->GetNextSelected(node))
    selected.push_back(int(node->Index()));
  if (selected.empty() && Grid->FocusedNode())
    selected.push_back(int(Grid->FocusedNode()->Index()));
  // A spare row holds nothing to delete.
  std::erase_if(selected, [this](int index) { return index >= RowCount(); });
  // From the last, so the positions of the rows still to go stay valid.
  std::sort(selected.rbegin(), selected.rend());
  // The indexes are sorted downwards, so the last one is the topmost row deleted; -1 means that no
  // row is focused afterwards.
  const int cursor = selected.empty() || !(DeleteMovesLastRow || DeleteKeepsCursor) ? -1 : selected.back();
  // Without a source that writes deletes, the rows just leave the list and are not remembered for
  // a failed save.
  const bool writes = FSource && FSource->DeleteWrites();
  for (const int index : selected) {
    try {
      if (CanDelete && !CanDelete(index))
        continue;
      if (writes) {
        FForm.PendingWork();
        if (FSource->Delete(FRows[size_t(index)])) {
          // Remembered with its position before eraseRow, as restoredOrder expects. A row the
          // source did not have to delete is not entered and does not come back.
          FDeleted.emplace_back(index, FRows[size_t(index)]);
          // The save replays the delete before the rows are compared: a row changed elsewhere
          // must be seen before it goes. Before the replay every row loaded is still stored as
          // loaded, in savepoint mode too (what the user did since is pending with the delete); a
          // row another workstation added is no reason to keep this one.
          // A list loaded anew since (another record's rows) no longer shows what was deleted. A
          // source of the dialog's own (its rows kept by the dialog, not read from the tables)
          // compares in the dialog's save.
          if (FLoaded && FSource->StoredReadsTables())
            SetPendingCheck(FForm.GetSession(), this, [pane = QPointer<TListPane>(this), loads = FStored] {
              // Compares by position too, so a change of FStored in content or order makes this
              // check step aside.
              const auto sameLoad = [&] {
                return std::equal(loads.begin(), loads.end(), pane->FStored.begin(), pane->FStored.end(),
                                  [](const TListRow &a, const TListRow &b) { return a.Fields == b.Fields; });
              };
              // The pane may be gone when the check runs, and sameLoad reads through the pointer,
              // so the pointer is tested first.
              if (!pane || !sameLoad())
                return;
              const std::vector<TListRow> stored = pane->FSource->Stored();
              for (const TListRow &loaded : loads)
                if (std::none_of(stored.begin(), stored.end(),
                                 [&](const TListRow &row) { return row.Fields == loaded.Fields; }))
                  throw EChangedElsewhere();
            });
        }
      }
    } catch (const EDeleteRefused &) {
      // The row stays in the list, and no message is shown here.
      continue;
    } catch (const std::exception &error) {
      if (IsConnectionLost(error)) {
        // Every pending delete went with the connection: their rows come back.
        FForm.SaveFailed(error, errors, true);
        // Puts back all remembered deletes, those of earlier calls included, and forgets them.
        restoreDeleted();
        fillGrid();
        FocusCell(index, 0);
        return;
      }
      // The row stays, as the database still has it.
      if (DeleteFailureBeeps)
        Beep();
      MessageDlg(DialogErrorText(error, errors), mtError, mbOK, 0);
      continue;
    }
    eraseRow(index);
  }
  // The tree is rebuilt once after the loop; until then its nodes no longer match the positions in
  // FRows.
  fillGrid();
  if (cursor >= 0 && RowCount() > 0)
    FocusCell(std::min(cursor, RowCount() - 1), 0);
}

// Compares only the given rows, found by their key, with what the database holds now. False means
// that a field differs from the loaded one. A row missing from either side is passed over, so a
// caller that cares about deleted rows has to test for them itself.
bool TListPane::RowsStoredAsLoaded(TSaveScope &scope, const std::vector<TListRow> &rows, const QString &keyField)
{
  // Rows set by the dialog instead of loaded, or kept by it, are the dialog's to compare.
  if (!FLoaded || !FSource->StoredReadsTables())
    return true;
  if (!scope.Session()->InTransaction())
    scope.Session()->Savepoint(QStringLiteral("ROWS_LOADED"));
  const std::vector<TListRow> stored = FSource->Stored();
  const auto withKey = [&](const std::vector<TListRow> &among, const QVariant &key) {
    return std::find_if(among.begin(), among.end(),
                        [&](const TListRow &other) { return other.Fields.value(keyField) == key; });
  };
  for (const TListRow &row : rows) {
    const QVariant key = row.Fields.value(keyField);
    const auto loaded = withKey(FStored, key);
    const auto now = withKey(stored, key);
    if (loaded != FStored.end() && now != stored.end() && now->Fields != loaded->Fields)
      return false;
  }
  return true;
}

// Takes rows whose delete is already committed out of the snapshot. Otherwise Save would miss them
// among the stored rows without finding them in FDeleted, and would report a change made
// elsewhere.
void TListPane::DeletesCommitted(const std::vector<TListRow> &rows, const QString &keyField)
{
  for (const TListRow &row : rows)
    std::erase_if(FStored, [&](const TListRow &stored) {
      return stored.Fields.value(keyField) == row.Fields.value(keyField);
    });
}

// Renews the snapshot for one key and leaves the shown rows alone. If the database no longer has
// the key, it just leaves the snapshot. The renewed rows go to the end, which storedAsLoaded does
// not mind.
void TListPane::LoadedAgain(const QString &keyField, const QVariant &key)
{
  const auto withKey = [&](const TListRow &row) { return row.Fields.value(keyField) == key; };
  std::vector<TListRow> stored = FSource->Stored();
  std::erase_if(stored, [&](const TListRow &row) { return !withKey(row); });
  std::erase_if(FStored, withKey);
  FStored.insert(FStored.end(), stored.begin(), stored.end());
}

// Renews the snapshot for the keys first, then the rows on show. What the user typed into these
// rows is lost, and a row that is no longer stored remains shown.
void TListPane::ShowStoredAgain(const QString &keyField, const std::vector<QVariant> &keys)
{
  for (const QVariant &key : keys)
    LoadedAgain(keyField, key);
  const std::vector<TListRow> stored = FSource->Stored();
  for (TListRow &row : FRows) {
    const QVariant key = row.Fields.value(keyField);
    if (std::find(keys.begin(), keys.end(), key) == keys.end())
      continue;
    const auto found = std::find_if(stored.begin(), stored.end(),
                                    [&](const TListRow &each) { return each.Fields.value(keyField) == key; });
    if (found != stored.end())
      row = *found;
  }
  RefreshRows(FRows);
}

void TListPane::Save(TSaveScope &scope)
{
  // Brings the text of an open editor into its row before the rows are compared and written.
  if (Grid->IsEditing())
    Grid->EndEditNode();
  FFailedRow = -1;
  // Tells SaveEnded that this pane took part, as a save may end without having reached it.
  FSaved = true;
  // In savepoint mode too: the pane's deletes are pending work, replayed before the comparison as
  // in every other mode.
  if (FLoaded && !storedAsLoaded(FSource->Stored()))
    throw EChangedElsewhere();
  try {
    // FFailedRow is passed by reference, so it names the row being written when the statement
    // throws.
    FSource->Save(FRows, scope, FFailedRow);
  } catch (const EOracleError &error) {
    // An empty or too long value is named by the row it will be shown on and its column's caption.
    const QString field = FieldOfError(error);
    // The error passes on unchanged when it names no field or when the row is not in the list, as
    // with a retired row at -1.
    if (field.isEmpty() || FFailedRow < 0 || FFailedRow >= RowCount())
      throw;
    // The failed save will show the deleted rows again, so the row number counts them. With B
    // deleted from A, B, C and C failing at index 1, the order is 0, -1, 1 and the message says
    // "Row 3".
    const std::vector<int> order = restoredOrder(FRows.size(), FDeleted, DeleteMovesLastRow);
    const int shownAt = int(std::find(order.begin(), order.end(), FFailedRow) - order.begin());
    throw ESaveFieldError(error,
                          QStringLiteral("Row %1, %2").arg(shownAt + 1).arg(captionOf(FColumns, field)));
  }
  // All rows are written, so a failure later in the save must not focus one of them.
  FFailedRow = -1;
  // Read back here but put aside until SaveEnded reports success; after a failed save the old
  // snapshot still applies.
  if (FLoaded)
    FStoredBySave = FSource->Stored();
}

// True when each stored row equals a loaded one and no more loaded rows are missing than this pane
// deleted. With A, B, C loaded and B deleted here, finding A and C leaves one unmatched against
// one deleted, which passes.
bool TListPane::storedAsLoaded(const std::vector<TListRow> &stored) const
{
  // Order aside: a row may have moved with a name another row now sorts before.
  std::vector<const TListRow *> unmatched;
  for (const TListRow &row : FStored)
    unmatched.push_back(&row);
  for (const TListRow &row : stored) {
    const auto loaded = std::find_if(unmatched.begin(), unmatched.end(),
                                     [&](const TListRow *other) { return other->Fields == row.Fields; });
    if (loaded == unmatched.end())
      return false;
    // Each loaded row is used up by one match, so two equal rows need two partners.
    unmatched.erase(loaded);
  }
  // The rows gone may only be those this pane deleted (written by the save's replay of them).
  return unmatched.size() <= FDeleted.size();
}

// A negative entry of the order stands for a deleted row: -1 is the first in FDeleted, -2 the
// second. Each row appears once in the order, so it can be moved out.
void TListPane::restoreDeleted()
{
  std::vector<TListRow> rows;
  for (const int index : restoredOrder(FRows.size(), FDeleted, DeleteMovesLastRow))
    rows.push_back(index >= 0 ? std::move(FRows[size_t(index)])
                              : std::move(FDeleted[size_t(-1 - index)].second));
  FRows = std::move(rows);
  FDeleted.clear();
}

// Ends what Save began. After success the rows become the new basis for Edited and for the next
// comparison; after a failure the deleted rows return and the row that failed is focused.
void TListPane::SaveEnded(bool saved)
{
  // Reset at once, so that the next save starts without the mark.
  const bool rowsWritten = std::exchange(FSaved, false);
  if (saved) {
    FShownRows = FRows;
    if (rowsWritten && FStoredBySave)
      FStored = std::move(*FStoredBySave);
    FStoredBySave.reset();
    FDeleted.clear();
    // Changed stays set when this pane wrote nothing, so that a later save still writes those
    // rows.
    if (rowsWritten)
      for (TListRow &row : FRows)
        row.Changed = false;
    return;
  }
  FStoredBySave.reset();
  // Copied before restoreDeleted moves the rows, as the index no longer fits afterwards; the row
  // is then found again by its fields.
  const TListRow failed = FFailedRow >= 0 && FFailedRow < RowCount() ? FRows[size_t(FFailedRow)] : TListRow();
  restoreDeleted();
  fillGrid();
  if (FFailedRow >= 0)
    for (size_t r = 0; r < FRows.size(); ++r)
      if (FRows[r].Fields == failed.Fields) {
        FocusCell(int(r), 0);
        break;
      }
  FFailedRow = -1;
}
