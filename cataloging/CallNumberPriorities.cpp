/*
 * Edits the ordered list of tags behind the call number index. One entry stands for a
 * CALL_NUMBER_PRIORITY row and a pair of INDEX_RULES rows of type 101: an existence rule (IO 'I')
 * and an index rule (IO 'O'). SyncWithDb gives the list pane a source that joins these rows into
 * entries and sets aside the rules without a partner. Adding, deleting and moving change the
 * entries in memory, and an entry's position is its priority. Saving deletes the rows of both
 * tables, inserts them again from the entries and puts the set-aside rules back, so a load has to
 * come first.
 */
#include "cataloging/CallNumberPriorities.h"

#include "cataloging/ColumnKeys.h"
#include "cataloging/ListLayout.h"
#include "core/DialogTexts.h"
#include "core/ListPane.h"
#include "core/MainWindowServices.h"
#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"
#include "core/SystemParameters.h"
#include "platform/ui/Components.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/VirtualTree.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int MultipleCallNumberIndexes = 32; // toggle: 1 several indexes allowed

const QString DuplicateTagMessage =
    QStringLiteral("There are at least two entries with the same tag number.");
const QString NoIndicatorMessage =
    QStringLiteral("There is at least one entry with an unspecified rule indicator.");
// A rule without a tag would be stored as valid and match nothing.
const QString NoTagMessage = QStringLiteral("There is at least one entry without a tag number.");

const QString tagField = QStringLiteral("TAG");
const QString ind1Field = QStringLiteral("IND1");
const QString ind2Field = QStringLiteral("IND2");
const QString existenceField = QStringLiteral("EXIST_SUBFIELD");
const QString indexField = QStringLiteral("INDEX_SUBFIELD");
// Both subfield columns of the grid name this table column as theirs, because EXIST_SUBFIELD and
// INDEX_SUBFIELD are aliases of the select and not columns of INDEX_RULES.
const QString subfieldsColumn = QStringLiteral("SUBFIELDS");
// An entry's indicators are its existence rule's; its index rule's own, and the existence rule's as
// read, are kept beside them so that an index rule whose indicators differ keeps them until the
// entry's are changed.
const QString indexInd1Field = QStringLiteral("INDEX_IND1");
const QString indexInd2Field = QStringLiteral("INDEX_IND2");
// These two are also the select's aliases for the existence rule's indicators, so one name serves
// to read the column and to keep the value in the row.
const QString readInd1Field = QStringLiteral("EXIST_IND1");
const QString readInd2Field = QStringLiteral("EXIST_IND2");

// A rule of the index that has no rule of the other kind (existence or index) for its tag: no
// entry of the list shows it, and a save writes it back as stored.
struct TUnpairedRule {
  // The number as stored; writeUnpaired may give the rule another one, but leaves its line number
  // alone.
  int RuleNumber = 0;
  int LineNumber = 0;
  QString IndexName;
  QString IO;
  // From here on the values stay variants, so that a NULL can be told from a value and bound as a
  // null again.
  QVariant Tag;
  QVariant Ind1;
  QVariant Ind2;
  QVariant Subfields;
  QVariant ModifiedBy;
  QVariant Timestamp;
};

// Marks the row as changed, which suits a new entry; read clears the mark for entries that come
// from the tables.
TListRow entry(const QString &tag, const QString &ind1, const QString &ind2, const QString &existence,
               const QString &index)
{
  return {.Fields = {{tagField, tag},
                     {ind1Field, ind1},
                     {ind2Field, ind2},
                     {existenceField, existence},
                     {indexField, index}},
          .Changed = true};
}

// Serves both the Add button and an index without entries. It has no INDEX_IND1 or INDEX_IND2
// field, so both of its rules are written with the indicators it shows.
TListRow defaultEntry()
{
  return entry(QStringLiteral("090"), QStringLiteral("*"), QStringLiteral("*"), QStringLiteral("a"),
               QStringLiteral("a"));
}

// A field the row lacks gives an empty text, so callers need no test of their own.
QString field(const TListRow &row, const QString &name)
{
  return row.Fields.value(name).toString();
}

// The indicator an entry's index rule is written with: its own as read while the entry shows the
// indicator it was read with, else the entry's.
QString indexIndicator(const TListRow &row, const QString &shown, const QString &read, const QString &own)
{
  // With '*' read for the existence rule and '1' for the index rule, an entry still showing '*'
  // writes '1' to its index rule; once the user changes it to '2', both rules get '2'. A new entry
  // has no own indicator and takes the shown one.
  return row.Fields.contains(own) && field(row, shown) == field(row, read) ? field(row, own)
                                                                           : field(row, shown);
}

TBind textOrNull(const char *name, const QVariant &value)
{
  // The null is bound with a type of its own, so one statement serves rows with and without a
  // value.
  return value.isNull() ? TBind(name, Null(otString)) : TBind(name, value.toString());
}

// The entries as the call number index stores them: the priorities, and per entry its existence
// and index rules numbered by position. Deleting an entry only takes it out of the list.
class TCallNumberIndexSource : public IListSource {
public:
  // Holds the form by reference for its query, session and user, so the source must not be used
  // after the form is gone.
  explicit TCallNumberIndexSource(TQuarnellForm &form) : FForm(form) {}

  std::vector<TListRow> Load() override
  {
    // Both reads share the form's query, which works because each copies its rows out before the
    // next sets another statement. The unpaired rules have to be kept from here on, as Save
    // deletes the stored ones.
    FUnpaired = readUnpaired(*FForm.Query);
    return read(*FForm.Query);
  }
  // Reads through a query obtained from the session instead of the form's, and leaves FUnpaired as
  // it was loaded.
  std::vector<TListRow> Stored() override { return read(*SessionQuery(FForm.GetSession())); }

  // The entries the query reads.
  static std::vector<TListRow> read(TOracleQuery &query)
  {
    // Joins each 'I' rule to each 'O' rule with the same tag, so two 'I' rules and one 'O' rule
    // for a tag make two entries. The priority is outer-joined by the tag's number: a tag without
    // one still appears and ranks as 1. The padding shows a tag stored as 50 as 050.
    SetStatement(
        query,
        QStringLiteral(
            "select lpad(trim(INDEX_RULE.tag), 3, '0') TAG, (EXIST_RULE.ind1) as EXIST_IND1, "
            "(EXIST_RULE.ind2) "
            "as EXIST_IND2, Trim(EXIST_RULE.subfields) as  EXIST_SUBFIELD, (INDEX_RULE.ind1) as INDEX_IND1, "
            "(INDEX_RULE.ind2)  as INDEX_IND2, Trim(INDEX_RULE.subfields) as INDEX_SUBFIELD,  "
            "nvl(PRIORITY_NUMBER, 1) as PRIORITY, INDEX_RULE.TIMESTAMP,  INDEX_RULE.MODIFIED_BY  from  "
            "(select "
            "* from index_rules where id_type = 101 and IO = 'I')  EXIST_RULE, (select * from index_rules "
            "where id_type = 101 and  IO = 'O') INDEX_RULE, CALL_NUMBER_PRIORITY where INDEX_RULE.tag =  "
            "EXIST_RULE.tag and CALL_NUMBER_PRIORITY.tag (+) =  TO_NUMBER(INDEX_RULE.tag)  order by "
            "PRIORITY"));
    query.Execute();
    std::vector<TListRow> rows;
    for (; !query.Eof(); query.Next()) {
      // The existence rule's indicators are cut to one character before they become the entry's,
      // while the index rule's are kept whole below.
      TListRow row = entry(query.FieldAsString(tagField), query.FieldAsString(readInd1Field).left(1),
                           query.FieldAsString(readInd2Field).left(1), query.FieldAsString(existenceField),
                           query.FieldAsString(indexField));
      // Copied from the entry and not from the query, so that indexIndicator later compares texts
      // cut the same way and an untouched entry counts as unchanged.
      row.Fields.insert(readInd1Field, field(row, ind1Field));
      row.Fields.insert(readInd2Field, field(row, ind2Field));
      row.Fields.insert(indexInd1Field, query.FieldAsString(QStringLiteral("INDEX_IND1")));
      row.Fields.insert(indexInd2Field, query.FieldAsString(QStringLiteral("INDEX_IND2")));
      row.Changed = false;
      rows.push_back(std::move(row));
    }
    // The default entry keeps its Changed mark here, unlike the rows read above, as no stored rule
    // pair stands behind it.
    if (rows.empty())
      rows.push_back(defaultEntry());
    return rows;
  }

  // The rules no entry shows, as stored.
  static std::vector<TUnpairedRule> readUnpaired(TOracleQuery &query)
  {
    // The condition mirrors the join in read: a rule comes out here exactly when no rule of the
    // other kind has the same tag. Together the two reads therefore cover the rows that Save
    // deletes from INDEX_RULES. A rule with a NULL tag equals no other and also lands here.
    SetStatement(
        query,
        QStringLiteral("select RULE_NUMBER, LINE_NUMBER, INDEX_NAME, IO, TAG, IND1, IND2, SUBFIELDS, "
                       "MODIFIED_BY, TIMESTAMP from INDEX_RULES R where ID_TYPE = 101 and IO in ('I', 'O') "
                       "and not exists (select 1 from INDEX_RULES P where P.ID_TYPE = 101 and P.IO in "
                       "('I', 'O') and P.IO <> R.IO and P.TAG = R.TAG) order by RULE_NUMBER, LINE_NUMBER"));
    std::vector<TUnpairedRule> rules;
    for (query.Execute(); !query.Eof(); query.Next())
      rules.push_back({query.FieldAsInteger(QStringLiteral("RULE_NUMBER")),
                       query.FieldAsInteger(QStringLiteral("LINE_NUMBER")),
                       query.FieldAsString(QStringLiteral("INDEX_NAME")),
                       query.FieldAsString(QStringLiteral("IO")), query.Field(QStringLiteral("TAG")),
                       query.Field(QStringLiteral("IND1")), query.Field(QStringLiteral("IND2")),
                       query.Field(QStringLiteral("SUBFIELDS")), query.Field(QStringLiteral("MODIFIED_BY")),
                       query.Field(QStringLiteral("TIMESTAMP"))});
    return rules;
  }

  std::optional<TListRow> NewRow() override { return defaultEntry(); }
  bool DeleteWrites() const override { return false; }
  bool Delete(const TListRow &) override { return false; }
  // Where the entries' rules are stored: its columns' widths limit the cells.
  QString Table() const override { return QStringLiteral("INDEX_RULES"); }

  // Clears and refills the priorities, then the rules. Each delete has to come before its inserts,
  // because the numbering starts at 1 again and would meet the old rows. The method commits
  // nothing itself and relies on its caller to run it as one unit, since a stop between a delete
  // and the last insert leaves rows out.
  void Save(const std::vector<TListRow> &rows, TSaveScope &, int &current) override
  {
    TOracleQuery &query = *FForm.Query;
    const int user = FForm.Context().UserId;
    SetStatement(query, QStringLiteral("delete from CALL_NUMBER_PRIORITY"));
    query.Execute();
    for (size_t r = 0; r < rows.size(); ++r) {
      // Holds the position being written, so that the caller can tell which entry a failing
      // statement belonged to.
      current = int(r);
      // The first entry gets priority 1. The tag is bound as a number and padded by the statement:
      // "050" goes as 50 and becomes '050' again before it reaches the column.
      SetStatement(
          query,
          QStringLiteral("insert into CALL_NUMBER_PRIORITY (PRIORITY_NUMBER, TAG, TIMESTAMP, MODIFIED_BY) "
                         "values (:PriorityNumber, lpad(:Tag, 3, '0'),  sysdate, :UserID) "),
          {{"PriorityNumber", int(r) + 1}, {"Tag", field(rows[r], tagField).toInt()}, {"UserID", user}});
      query.Execute();
    }
    // This also removes the rules that no entry shows; writeUnpaired restores them from the copy
    // made by Load. Rows of other types or other IO values stay.
    SetStatement(query, QStringLiteral("delete from INDEX_RULES where ID_TYPE = 101 and  IO in ('I', 'O')"));
    query.Execute();
    for (size_t r = 0; r < rows.size(); ++r) {
      current = int(r);
      const TListRow &row = rows[r];
      const struct {
        int line;
        const char *name;
        const char *io;
        const QString &subfields;
      } rules[] = {{1, "missing", "I", existenceField}, {2, "CALLNUM", "O", indexField}};
      for (const auto &rule : rules) {
        // The existence rule takes the indicators the entry shows; only the index rule goes
        // through indexIndicator. The tag is bound as text here and padded, so "50" becomes '050'.
        SetStatement(
            query,
            QStringLiteral("insert into INDEX_RULES (ID_TYPE, RULE_NUMBER,  LINE_NUMBER, INDEX_NAME, IO, "
                           "TAG, IND1, IND2, SUBFIELDS, MODIFIED_BY,  TIMESTAMP)  values  (:IDType, "
                           ":RuleNumber, :LineNumber, :IndexName, :IO,  lpad(:Tag, 3, '0'), :Ind1, :Ind2, "
                           ":Subfueld, :CurrentUser, sysdate) "),
            {{"IDType", 101},
             {"RuleNumber", int(r) + 1},
             {"LineNumber", rule.line},
             {"IndexName", rule.name},
             {"IO", rule.io},
             {"Tag", field(row, tagField)},
             {"Ind1", rule.line == 1 ? field(row, ind1Field)
                                     : indexIndicator(row, ind1Field, readInd1Field, indexInd1Field)},
             {"Ind2", rule.line == 1 ? field(row, ind2Field)
                                     : indexIndicator(row, ind2Field, readInd2Field, indexInd2Field)},
             {"Subfueld", field(row, rule.subfields)},
             {"CurrentUser", user}});
        query.Execute();
      }
    }
    // Has to follow the delete, which took these rows away too. The count passed is also the
    // highest rule number the entries have used.
    writeUnpaired(int(rows.size()));
  }

private:
  // The rules no entry shows go back as stored, each under its number unless an entry's rule took
  // it (the entries are numbered 1, 2, ... by position): then under a number past every other.
  void writeUnpaired(int entries)
  {
    TOracleQuery &query = *FForm.Query;
    // Starts at the highest number used by an entry or a set-aside rule, so that ++next gives a
    // free one. With 3 entries and set-aside rules 2 and 7 it starts at 7, and a rule that must
    // move becomes 8.
    int next = entries;
    for (const TUnpairedRule &rule : FUnpaired)
      next = std::max(next, rule.RuleNumber);
    for (const TUnpairedRule &rule : FUnpaired) {
      const bool entrysKey = rule.RuleNumber >= 1 && rule.RuleNumber <= entries &&
                             ((rule.LineNumber == 1 && rule.IndexName == QLatin1String("missing") &&
                               rule.IO == QLatin1String("I")) ||
                              (rule.LineNumber == 2 && rule.IndexName == QLatin1String("CALLNUM") &&
                               rule.IO == QLatin1String("O")));
      // The tag goes in without padding, and the user and time come from the copy instead of the
      // current user and sysdate, so the rule keeps its old audit data.
      SetStatement(
          query,
          QStringLiteral("insert into INDEX_RULES (ID_TYPE, RULE_NUMBER, LINE_NUMBER, INDEX_NAME, IO, TAG, "
                         "IND1, IND2, SUBFIELDS, MODIFIED_BY, TIMESTAMP) values (101, :RuleNumber, "
                         ":LineNumber, :IndexName, :IO, :Tag, :Ind1, :Ind2, :Subfields, :ModifiedBy, "
                         ":Stamp)"),
          {{"RuleNumber", entrysKey ? ++next : rule.RuleNumber},
           {"LineNumber", rule.LineNumber},
           {"IndexName", rule.IndexName},
           {"IO", rule.IO},
           textOrNull("Tag", rule.Tag),
           textOrNull("Ind1", rule.Ind1),
           textOrNull("Ind2", rule.Ind2),
           textOrNull("Subfields", rule.Subfields),
           rule.ModifiedBy.isNull() ? TBind("ModifiedBy", Null(otInteger))
                                    : TBind("ModifiedBy", rule.ModifiedBy.toLongLong()),
           rule.Timestamp.isNull() ? TBind("Stamp", Null(otDate))
                                   : TBind("Stamp", rule.Timestamp.toDateTime())});
      query.Execute();
    }
  }

  TQuarnellForm &FForm;
  // Filled by Load and written back by Save; without a load before it, a save would have nothing
  // to restore.
  std::vector<TUnpairedRule> FUnpaired;
};

} // namespace

// Builds the controls and the checks on the list; the entries and the toggle are read later, by
// SyncWithDb.
TCallNumberPrioritiesDlg::TCallNumberPrioritiesDlg(QWidget *owner)
    : TQuarnellForm(owner), Entries(new TListPane(*this)), CallNumberIndexGrid(Entries->Grid),
      MultipleCallNumbersCheckBox(
          ui::Named(new QCheckBox(QStringLiteral("Multiple Call Number Indexes  Allowed "), this),
                    "MultipleCallNumbersCheckBox")),
      AddBtn(ui::Button(this, "AddBtn", QStringLiteral("Add"), ui::TButtonKind::Plain,
                        [this] { Entries->AddRow(); })),
      DeleteBtn(ui::Button(this, "DeleteBtn", QStringLiteral("Delete"), ui::TButtonKind::Plain,
                           [this] { DeleteBtnClick(); })),
      MoveUpButton(ui::Button(this, "MoveUpButton", QStringLiteral("Up"), ui::TButtonKind::Plain,
                              [this] { MoveEntry(-1); })),
      MoveDownButton(ui::Button(this, "MoveDownButton", QStringLiteral("Down"), ui::TButtonKind::Plain,
                                [this] { MoveEntry(1); })),
      SaveBtn(ui::Button(this, "SaveBtn", QStringLiteral("Save"), ui::TButtonKind::Default,
                         [this] { SaveBtnClick(); })),
      CancelBtn(ui::Button(this, "CancelBtn", QStringLiteral("Cancel"), ui::TButtonKind::Cancel)),
      StatusBar(ui::Named(new TStatusBar(this), "StatusBar"))
{
  SetName(QStringLiteral("CallNumberPrioritiesDlg"));
  SetCaption(QStringLiteral("Call Number Index and Priority"));
  CallNumberIndexGrid->setObjectName(QStringLiteral("CallNumberIndexGrid"));
  // One entry at a time: MoveEntry works from the focused row, and the test of the row count
  // before a deletion leaves an entry over only if a single one goes.
  CallNumberIndexGrid->SetMultiSelect(false);
  Entries->SetColumns({
      {.Caption = QStringLiteral("Tag"), .Field = tagField, .Width = 50},
      {.Caption = QStringLiteral("Rule Indicator 1"), .Field = ind1Field, .Width = 100},
      {.Caption = QStringLiteral("Rule Indicator 2"), .Field = ind2Field, .Width = 100},
      {.Caption = QStringLiteral("Existence Subfields"),
       .Field = existenceField,
       .Width = 130,
       .Column = subfieldsColumn},
      {.Caption = QStringLiteral("Index Subfields"),
       .Field = indexField,
       .Width = 130,
       .Column = subfieldsColumn},
  });
  // Column 0 is the tag. Its keys are limited to digits because validation and the insert of the
  // priorities turn the text into a number.
  AcceptOnlyKeys(*Entries, 0, DigitKeys);
  // These selects cover the rows that the source's Save deletes and writes again; a change to the
  // condition of either delete needs the same change here.
  FRowsRead->SetSelects(
      {{QStringLiteral("CALL_NUMBER_PRIORITY"), QStringLiteral("select * from CALL_NUMBER_PRIORITY")},
       {QStringLiteral("INDEX_RULES"),
        QStringLiteral("select * from INDEX_RULES where ID_TYPE = 101 and IO in ('I', 'O')")}});
  // The list is never empty.
  Entries->CanDelete = [this](int) { return Entries->RowCount() > 1; };
  ui::SetHint(MoveUpButton, QStringLiteral("Move Selected Tag Up"));
  ui::SetHint(MoveDownButton, QStringLiteral("Move Selected Tag Down"));

  // The stretches above and below keep the two buttons centred beside the grid.
  auto *moves = new QVBoxLayout;
  moves->addStretch();
  moves->addWidget(MoveUpButton);
  moves->addWidget(MoveDownButton);
  moves->addStretch();
  auto *grid = new QHBoxLayout;
  grid->addWidget(Entries);
  grid->addLayout(moves);
  auto *list = new QVBoxLayout;
  list->addLayout(grid);
  list->addWidget(MultipleCallNumbersCheckBox);
  LayOutListDialog(this, list, {AddBtn, DeleteBtn}, {SaveBtn, CancelBtn}, StatusBar);
  resize(620, 360);
}

TCallNumberPrioritiesDlg::~TCallNumberPrioritiesDlg() = default;

void TCallNumberPrioritiesDlg::SyncWithDb()
{
  Query->SetConnectOnExecute(true);
  // Has to be set before Load, which reads through it. The same source object then keeps the
  // unpaired rules until the save.
  Entries->SetSource(std::make_shared<TCallNumberIndexSource>(*this));
  Entries->Load();
  FRowsRead->Read(GetSession());
  // A fresh set keeps a second sync from adding the toggle twice; the save relies on it being row
  // 0.
  FToggle = TParameterSet();
  TParameter &toggle = FToggle.Add(TParameterKind::Toggle, MultipleCallNumberIndexes);
  FToggle.Load(GetSession());
  QString text;
  IMainWindowServices::LastModifiedText(toggle, text);
  StatusBar->SetSimpleText(text);
  // A toggle without a value shows as on, a NULL or 0 as off, and another number, such as 2, as
  // on.
  const bool on = !toggle.Value || (!toggle.Value->isNull() && toggle.Value->toLongLong() != 0);
  MultipleCallNumbersCheckBox->setChecked(on);
  // The box left as it shows keeps the stored value, one it has no state for among them.
  toggle.Shown = std::optional<QVariant>(on ? 1 : 0);
}

// Gives -1 when no row has the focus.
int TCallNumberPrioritiesDlg::cursorRow() const
{
  const PVirtualNode node = CallNumberIndexGrid->FocusedNode();
  return node ? int(node->Index()) : -1;
}

void TCallNumberPrioritiesDlg::DeleteBtnClick()
{
  // Repeats the rule of CanDelete, so a click with one entry left does nothing, not even move the
  // cursor.
  if (Entries->RowCount() < 2)
    return;
  Entries->DeleteSelectedRows({});
  // The cursor goes to the tag of the last remaining entry, wherever the deleted one stood.
  Entries->FocusCell(Entries->RowCount() - 1, 0);
}

void TCallNumberPrioritiesDlg::MoveEntry(int by)
{
  const int row = cursorRow();
  const int target = row + by;
  // Besides the two ends of the list this catches a missing cursor: row is then -1, and a move
  // down would give target 0, which looks valid by itself.
  if (row < 0 || target < 0 || target >= Entries->RowCount())
    return;
  // Ends the edit before the rows are copied, so that the text being typed moves along with its
  // entry.
  if (CallNumberIndexGrid->IsEditing())
    CallNumberIndexGrid->EndEditNode();
  // Taken before SetRows replaces the list, so that the cursor can return to the same column of
  // the moved entry.
  const int column = CallNumberIndexGrid->FocusedColumn();
  std::vector<TListRow> rows = Entries->Rows();
  // The swap is all that changes the priority, since Save numbers the entries by position.
  std::swap(rows[size_t(row)], rows[size_t(target)]);
  Entries->SetRows(std::move(rows));
  Entries->FocusCell(target, column);
}

bool TCallNumberPrioritiesDlg::ValidateEntries()
{
  const std::vector<TListRow> &rows = Entries->Rows();
  // The first fault from the top ends the check, and a blank indicator is told before a blank tag.
  // Tags are compared with later entries only, as the earlier pairs have been compared already.
  // "050" and "50" both give 50 and count as the same tag.
  for (size_t r = 0; r < rows.size(); ++r) {
    QString fault;
    if (field(rows[r], ind1Field).isEmpty() || field(rows[r], ind2Field).isEmpty())
      fault = NoIndicatorMessage;
    else if (field(rows[r], tagField).trimmed().isEmpty())
      fault = NoTagMessage;
    else
      for (size_t later = r + 1; later < rows.size() && fault.isEmpty(); ++later)
        if (field(rows[r], tagField).toInt() == field(rows[later], tagField).toInt())
          fault = DuplicateTagMessage;
    if (!fault.isEmpty()) {
      MessageDlg(fault, mtError, mbOK, 0);
      Entries->FocusCell(int(r), 0);
      return false;
    }
  }
  return true;
}

void TCallNumberPrioritiesDlg::SaveBtnClick()
{
  // Ends the edit first, so that the check and the save see the text still being typed.
  if (CallNumberIndexGrid->IsEditing())
    CallNumberIndexGrid->EndEditNode();
  if (!ValidateEntries())
    return;
  const bool saved = RunSave(
      [this](TSaveScope &scope) {
        // The writing is passed as a function because the comparison with the rows read has to
        // come before it, in the same scope.
        FRowsRead->Write(scope, [&] {
          // The toggle is saved before the list, so that a toggle changed elsewhere stops the save
          // before the source deletes its rows.
          FToggle[0].Value = MultipleCallNumbersCheckBox->isChecked() ? 1 : 0;
          FToggle.Save(*Query, Context().UserId);
          Entries->Save(scope);
        });
      },
      {.Other = DbNotUpdatedText()}, true);
  // The list is told of a failed save too, because the dialog then stays open with it.
  Entries->SaveEnded(saved);
  if (saved)
    SetModalResult(mrOk);
}
