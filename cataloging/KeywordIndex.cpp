/*
 * Shows keyword indexes with the rules that pick record fields for them, lets the user edit both
 * in grids, and writes the whole set back. Loading fills one list of index records, each holding
 * its rules by kind; the grids keep no data of their own but fetch and store each cell in that
 * list through handlers. Two panes, one for MARC 21 and one for UNIMARC, look at the same list,
 * each with its own chosen row. A grid's typed value reaches the list when its editor is hidden,
 * so that is done before the chosen index, page or rule changes and before a save. Saving deletes
 * and reinserts the rules, then switches and names the searches by what the rule tables now hold.
 */
#include "cataloging/KeywordIndex.h"

#include "components/ColumnGrid.h"
#include "components/GridCells.h"
#include "core/DialogTexts.h"
#include "core/MainWindowServices.h"
#include "core/QueryHelpers.h"
#include "core/RowsRead.h"
#include "core/SaveScope.h"
#include "core/SystemParameters.h"
#include "foundation/Translator.h"
#include "platform/oracle/Query.h"
#include "platform/rtl/Beep.h"
#include "platform/ui/Application.h"
#include "platform/ui/Components.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Interaction.h"

#include <QGroupBox>
#include <QHash>
#include <QHBoxLayout>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

namespace {

constexpr int helpContext = 2074;
constexpr int maxCellValue = 9999;
// The width of a name, of a record type and of a bib level.
constexpr int nameWidth = 31;

// The indexes whose searches stay on without rules and whose rules are shown but not edited.
bool isFixedIndex(int useAttribute)
{
  // DisableWithoutRules spells out the same three attributes in its SQL, so a change to this set
  // has to be made in both places.
  return useAttribute == 1035 || useAttribute == 8999 || useAttribute == 8900;
}

QString cut(const QVariant &value, int width)
{
  // A text shorter than the width comes back whole, and an empty cell gives an empty string.
  return value.toString().left(width);
}

// Reads a cell's text through a double, so "12" gives 12 and "2.6" rounds to 3. An empty cell or
// text that is no number gives 0 and raises no error.
qint64 number(const QVariant &value)
{
  bool ok = false;
  const double result = value.toDouble(&ok);
  return ok ? qRound64(result) : 0;
}

// A tag is stored as a number and held as its three digits; a tag never typed stays empty.
QString tagOf(const TOracleQuery &query)
{
  const QString field = QStringLiteral("FIELD_TAG");
  // Tag 20 becomes "020" and 0 becomes "000", so a null has to be told apart before formatting or
  // an absent tag would look like a real one.
  return query.FieldIsNull(field) ? QString() : QString::asprintf("%3.3d", query.FieldAsInteger(field));
}

// The way back from tagOf: "020" is bound as 20, and an empty or non-numeric tag as a null of
// integer type. The bind's name is fixed, so each statement that uses it must call its placeholder
// :FieldTag.
TBind tagBind(const QString &tag)
{
  bool ok = false;
  const int value = tag.toInt(&ok);
  return ok ? TBind("FieldTag", value) : TBind("FieldTag", Null(otInteger));
}

// The cells of each kind of rule, by column, and the key two rules of an index must not share.
QVariant cellOf(const TVariableFieldRecord &rule, int col)
{
  // The column numbers in the cellOf and storeCell overloads follow the order of the columns
  // handed to setColumns; moving a column means changing all of them together.
  return col == 0 ? rule.FieldTag : rule.SubfieldList;
}

void storeCell(TVariableFieldRecord &rule, int col, const QVariant &value)
{
  // The tag keeps at most three characters, while the subfield list is taken at whatever length
  // was typed.
  if (col == 0)
    rule.FieldTag = cut(value, 3);
  else
    rule.SubfieldList = value.toString();
}

bool sameKey(const TVariableFieldRecord &a, const TVariableFieldRecord &b)
{
  // The subfields are no part of the key: tag 245 with "a" and tag 245 with "b" count as
  // duplicates and belong in one rule. Two rules whose tags are both still empty match as well.
  return a.FieldTag == b.FieldTag;
}

QVariant cellOf(const TFixedFieldRecord &rule, int col)
{
  switch (col) {
  case 0:
    return rule.RecordType;
  case 1:
    return rule.RecordBibLevel;
  case 2:
    return rule.FieldOffset;
  // Any column past the third reads the size, so the caller has to pass a column the grid really
  // has.
  default:
    return rule.FieldSize;
  }
}

void storeCell(TFixedFieldRecord &rule, int col, const QVariant &value)
{
  // Both texts are cut to the width that LoadRules also applies, so a value looks the same whether
  // it was typed or loaded. The two numbers go through number and turn into 0 when they can't be
  // read.
  switch (col) {
  case 0:
    rule.RecordType = cut(value, nameWidth);
    break;
  case 1:
    rule.RecordBibLevel = cut(value, nameWidth);
    break;
  case 2:
    rule.FieldOffset = number(value);
    break;
  default:
    rule.FieldSize = number(value);
  }
}

bool sameKey(const TFixedFieldRecord &a, const TFixedFieldRecord &b)
{
  // The length is left out of the key: two rules with the same types, levels and offset 5 are
  // duplicates even if one has length 1 and the other length 2.
  return a.RecordType == b.RecordType && a.RecordBibLevel == b.RecordBibLevel &&
         a.FieldOffset == b.FieldOffset;
}

// The 006/007 rules and the UNIMARC coded-subfield rules differ only in their one-character code:
// the format of the one, the subfield of the other.
QString &codeOf(TOtherFixedFieldRecord &rule)
{
  return rule.FieldFormat;
}

// cellOf, sameKey and bindCoded see their rule as const and take this overload, while storeCell
// needs the one that returns a writable reference.
const QString &codeOf(const TOtherFixedFieldRecord &rule)
{
  return rule.FieldFormat;
}

QString &codeOf(TUnimarcFixedFieldRecord &rule)
{
  return rule.FieldSubfield;
}

const QString &codeOf(const TUnimarcFixedFieldRecord &rule)
{
  return rule.FieldSubfield;
}

// Serves both coded kinds through codeOf. The variable, fixed and leader rules have plain
// overloads, which the compiler prefers to a template that matches equally well.
template <class CodedRule> QVariant cellOf(const CodedRule &rule, int col)
{
  switch (col) {
  case 0:
    return rule.FieldTag;
  case 1:
    return codeOf(rule);
  case 2:
    return rule.FieldOffset;
  default:
    return rule.FieldSize;
  }
}

template <class CodedRule> void storeCell(CodedRule &rule, int col, const QVariant &value)
{
  switch (col) {
  case 0:
    rule.FieldTag = cut(value, 3);
    break;
  case 1:
    // The code is one character: of "ab" only "a" is kept, as at loading.
    codeOf(rule) = cut(value, 1);
    break;
  case 2:
    rule.FieldOffset = number(value);
    break;
  default:
    rule.FieldSize = number(value);
  }
}

template <class CodedRule> bool sameKey(const CodedRule &a, const CodedRule &b)
{
  // Tag, code and offset make the key. Rules for tag 100, subfield a, offsets 0 and 8 may stand
  // together; two with offset 0 may not, whatever their lengths.
  return a.FieldTag == b.FieldTag && codeOf(a) == codeOf(b) && a.FieldOffset == b.FieldOffset;
}

// The binds of a coded rule's insert; codeName names the code's bind.
template <class CodedRule> void bindCoded(TOracleQuery &query, const CodedRule &rule, const char *codeName)
{
  // codeName has to equal the placeholder in the caller's insert, FieldFormat or FieldSubfield.
  // The empty flags go along with the numbers because a stored null was loaded as a number and
  // can't be told from 0 by its value.
  Bind(query, {{"UseAttribute", rule.UseAttribute},
               tagBind(rule.FieldTag),
               {codeName, codeOf(rule)},
               NumberOrNull("FieldOffset", rule.FieldOffset, rule.OffsetEmpty),
               NumberOrNull("FieldSize", rule.FieldSize, rule.SizeEmpty)});
}

// Leader rules have no sameKey, since an index holds one at most; that is why they are bound with
// Checked false.
QVariant cellOf(const TLeaderRecord &rule, int col)
{
  return col == 0 ? rule.FieldOffset : rule.FieldSize;
}

void storeCell(TLeaderRecord &rule, int col, const QVariant &value)
{
  (col == 0 ? rule.FieldOffset : rule.FieldSize) = number(value);
}

// Gives a rule grid the operations on one kind of rule of an index; Checked: leaving the grid
// looks for two rules with the same key.
template <class Rule, bool Checked, class Grid>
void bindRules(Grid &grid, std::vector<Rule> TIndexRecord::*rules)
{
  // The functions hold only the pointer to the member, not a record or a list. They can therefore
  // be set once in the constructor, before anything is loaded, and work on whichever index is
  // passed in later.
  grid.Count = [rules](const TIndexRecord &index) { return int((index.*rules).size()); };
  grid.Value = [rules](const TIndexRecord &index, int rule, int col) {
    // The rule number counts from 0 and isn't checked here or in Store and Remove; the dialog's
    // callers compare it with Count first.
    return cellOf((index.*rules)[size_t(rule)], col);
  };
  grid.Store = [rules](TIndexRecord &index, int rule, int col, const QVariant &value) {
    storeCell((index.*rules)[size_t(rule)], col, value);
  };
  grid.Append = [rules](TIndexRecord &index) {
    Rule rule;
    // The save binds the rule's own attribute rather than its index's, so a rule added without it
    // would be stored under the wrong index.
    rule.UseAttribute = index.UseAttribute;
    (index.*rules).push_back(rule);
  };
  // The last rule takes the place of the one removed.
  grid.Remove = [rules](TIndexRecord &index, int rule) {
    std::vector<Rule> &list = index.*rules;
    // Removing the second of A, B, C, D leaves A, D, C, so the order changes but nothing is
    // shifted. Removing the last one assigns it to itself and drops it. The list must not be
    // empty.
    list[size_t(rule)] = list.back();
    list.pop_back();
  };
  grid.Clear = [rules](TIndexRecord &index) { (index.*rules).clear(); };
  // The branch is dropped at compile time for an unchecked kind, which needs no sameKey then. Its
  // HasDuplicate stays empty, and that is what AddRulePage's exit handler tests.
  if constexpr (Checked)
    grid.HasDuplicate = [rules](const TIndexRecord &index) {
      const std::vector<Rule> &list = index.*rules;
      // Compares each pair once and stops at the first match; four different rules take six
      // comparisons.
      for (size_t i = 0; i < list.size(); ++i)
        for (size_t j = i + 1; j < list.size(); ++j)
          if (sameKey(list[i], list[j]))
            return true;
      return false;
    };
}

// Makes a grid with one heading row, row 0, so data row n shows item n - 1 of its list; the row
// handlers here rest on that shift. The row limit counts the heading too, hence 2 for a single
// data row.
TSelvarGrid *newGrid(QWidget *parent, const char *name)
{
  auto *grid = ui::Named(new TSelvarGrid(parent), name);
  grid->SetFixedRows(1);
  grid->SetFixedCols(0);
  grid->SetScrollBars(ssVertical);
  grid->SetOptions(grid->Options() | goEditing | goTabs);
  grid->SetRowLimit(2);
  return grid;
}

// With canModify false the cell only shows its value, though the grid itself has editing turned
// on.
TMaskCell *textCell(QObject *owner, bool canModify = true)
{
  auto *cell = new TMaskCell(owner);
  cell->SetDataType(edString);
  cell->SetCanModify(canModify);
  return cell;
}

// Makes a cell for whole numbers with no decimals, limited by maxValue; offsets and lengths are
// typed through it.
TNumericCell *numberCell(QObject *owner, double maxValue)
{
  auto *cell = new TNumericCell(owner);
  cell->SetDataType(edInteger);
  cell->SetDecimals(0);
  cell->SetMaxValue(maxValue);
  return cell;
}

// Describes one column for setColumns: its heading, its width in pixels and the cell that shows
// and edits its values.
struct TColumn {
  const char *Caption;
  int Width;
  TSelvarCell *Cell;
};

// The last column is narrowed by the scroll bar's width, which the grid leaves room for.
void setColumns(TSelvarGrid *grid, std::initializer_list<TColumn> columns, bool roomForScrollBar)
{
  // The old columns are cleared first, so a second call replaces the layout instead of adding to
  // it.
  grid->Columns()->BeginUpdate();
  grid->Columns()->Clear();
  int left = int(columns.size());
  for (const TColumn &c : columns) {
    TSelvarColumn *column = grid->Columns()->Add();
    column->SetCaption(QString::fromLatin1(c.Caption));
    int width = c.Width;
    // The countdown stands first in the condition so that it runs for each column. With two
    // columns it goes 1, 0, so only the second is narrowed: a width of 200 and a scroll bar 17
    // wide give 183.
    if (--left == 0 && roomForScrollBar)
      width -= grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    column->SetWidth(width);
    column->SetDefaultCell(c.Cell);
  }
  grid->Columns()->EndUpdate();
}

QWidget *newPage(const char *name)
{
  // The page is made without a parent and belongs to no one until addTab hands it to a tab widget.
  return ui::Named(new QWidget, name);
}

TButton *newButton(QWidget *parent, const char *name, const char *caption)
{
  return ui::Named(new TButton(QString::fromLatin1(caption), parent), name);
}

// An index has rules when a rule table holds a row of its use attribute; both statements of the
// search update test the same tables.
const QString hasRules = QStringLiteral(
    "(exists (select 1 from KW_RULE_VARIABLE_FIELD R where R.USE_ATTRIBUTE = I.USE_ATTRIBUTE) or exists "
    "(select 1 from KW_RULE_UNIMARC_VARIABLE_FIELD R where R.USE_ATTRIBUTE = I.USE_ATTRIBUTE) or exists "
    "(select 1 from KW_RULE_FIXED_FIELD R where R.USE_ATTRIBUTE = I.USE_ATTRIBUTE) or exists (select 1 "
    "from KW_RULE_OTHER_FIXED_FIELD R where R.USE_ATTRIBUTE = I.USE_ATTRIBUTE) or exists (select 1 from "
    "KW_RULE_LEADER R where R.USE_ATTRIBUTE = I.USE_ATTRIBUTE) or exists (select 1 from "
    "KW_RULE_UNIMARC_FIXED R where R.USE_ATTRIBUTE = I.USE_ATTRIBUTE))");

} // namespace

// Turns off the searches under parent 3 whose index has no rule row. The condition text refers to
// the alias I, so any statement that embeds it must name KW_RULE_INDEX that way. A search whose
// attribute is null is left as it is, because a null never satisfies "not in".
QString KeywordSearchTexts::DisableWithoutRules()
{
  return QStringLiteral("update SEARCHES set DISABLED = 1 where PARENT = 3 and USE_ATTRIBUTE not in (1035, "
                        "8999, 8900) and USE_ATTRIBUTE not in (select I.USE_ATTRIBUTE from KW_RULE_INDEX I "
                        "where ") +
         hasRules + QStringLiteral(")");
}

// Turns a search on and gives it the index's stored name, the one edited in the Category column,
// so the search list follows what the user typed there.
QString KeywordSearchTexts::EnableNamed()
{
  return QStringLiteral("update SEARCHES set SEARCH_NAME = :SearchName,   DISABLED = 0 where USE_ATTRIBUTE = "
                        ":UseAttribute and TREE_LEVEL = 2  and PARENT = 3");
}

QString KeywordSearchTexts::EnableUnnamed()
{
  // Sets only the flag and leaves SEARCH_NAME alone, for an index that has rules but no name to
  // pass on.
  return QStringLiteral("update SEARCHES set DISABLED = 0 where USE_ATTRIBUTE = :UseAttribute and TREE_LEVEL = "
                        "2  and PARENT = 3");
}

QString KeywordSearchTexts::IndexesWithRules()
{
  // One row in any of the six rule tables is enough. The statement sees the tables as they are
  // when it runs, so it must follow the rule inserts of the same save.
  return QStringLiteral("select I.USE_ATTRIBUTE, I.NAME from KW_RULE_INDEX I where ") + hasRules +
         QStringLiteral(" order by I.USE_ATTRIBUTE");
}

// The operations on one kind of rule of an index, and the grid that shows them for the index
// chosen in its pane.
struct TKeywordIndexDlg::TRuleGrid {
  // The three pointers are borrowed: Qt's parents own the widgets, and the dialog owns the pane.
  // Through Pane the grid's handlers find the index that is chosen at the moment of the call.
  TSelvarGrid *Grid = nullptr;
  TIndexPane *Pane = nullptr;
  QWidget *Page = nullptr;
  // The leader grids always show one row and choose no page.
  bool OneRow = false;
  // These are filled by bindRules after the grid is registered, and the handlers call them without
  // a test. Only HasDuplicate may stay empty.
  std::function<int(const TIndexRecord &)> Count;
  std::function<QVariant(const TIndexRecord &, int rule, int col)> Value;
  std::function<void(TIndexRecord &, int rule, int col, const QVariant &)> Store;
  std::function<void(TIndexRecord &)> Append;
  std::function<void(TIndexRecord &, int rule)> Remove;
  std::function<void(TIndexRecord &)> Clear;
  std::function<bool(const TIndexRecord &)> HasDuplicate; // empty: no check
};

// One index grid with the rule pages that belong to it. Both panes show the same index records but
// keep their own chosen row, current page and quiet flag.
struct TKeywordIndexDlg::TIndexPane {
  TSelvarGrid *IndexGrid = nullptr;
  QGroupBox *ConfigurationGroupBox = nullptr;
  QTabWidget *Pages = nullptr;
  std::vector<TRuleGrid *> Rules; // in page order
  // The tab widget reports a change after it has happened and names only the new page, so the page
  // being left has to be remembered here.
  int PreviousPage = 0;
  // The dialog itself changes the page: nothing is asked.
  bool Quiet = false;

  // Gives null for a page that was not registered and for a null page, so the caller must test the
  // result.
  TRuleGrid *RulesOf(QWidget *page) const
  {
    for (TRuleGrid *rules : Rules)
      if (rules->Page == page)
        return rules;
    return nullptr;
  }
};

TKeywordIndexDlg::TKeywordIndexDlg(QWidget *owner)
    : TQuarnellForm(owner), FMarc21(std::make_unique<TIndexPane>()), FUnimarc(std::make_unique<TIndexPane>()),
      FRowsRead(new TRowsRead(this))
{
  SetName(QStringLiteral("KeywordIndexDlg"));
  SetCaption(QStringLiteral("Keyword Index Configuration"));
  SetHelpContext(helpContext);
  // The selects name the tables that a save writes. Attribute 8777 is left out as in LoadIndexes,
  // so it is neither listed nor renamed with the other indexes.
  std::vector<TRowsRead::TSelect> rowsRead = {
      {QStringLiteral("KW_RULE_INDEX"), QStringLiteral("select * from KW_RULE_INDEX where USE_ATTRIBUTE <> 8777")}};
  for (const char *table : {"KW_RULE_VARIABLE_FIELD", "KW_RULE_UNIMARC_VARIABLE_FIELD", "KW_RULE_FIXED_FIELD",
                            "KW_RULE_OTHER_FIXED_FIELD", "KW_RULE_UNIMARC_FIXED", "KW_RULE_LEADER"})
    rowsRead.push_back({QString::fromLatin1(table), QStringLiteral("select * from ") + QString::fromLatin1(table)});
  // The searches Save switches and orders.
  rowsRead.push_back({QStringLiteral("SEARCHES"), QStringLiteral("select * from SEARCHES where PARENT = 3")});
  FRowsRead->SetSelects(std::move(rowsRead));

  KeywordPageControl = ui::Named(new QTabWidget(this), "KeywordPageControl");
  KeywordIndexTab = newPage("KeywordIndexTab");
  UnimarcKeywordIndexTab = newPage("UnimarcKeywordIndexTab");
  KeywordPageControl->addTab(KeywordIndexTab, QStringLiteral("Keyword Index"));
  KeywordPageControl->addTab(UnimarcKeywordIndexTab, QStringLiteral("UNIMARC Keyword Index"));
  // The search order page is built within this call and returned for it. The first page must stay
  // at tab 0, because FormShow sets its caption by that number.
  KeywordPageControl->addTab(BuildSearchOrderTab(), QStringLiteral("Search Order"));

  // The MARC 21 page.
  IndexGroupBox = ui::Named(new QGroupBox(QStringLiteral("Indexes")), "IndexGroupBox");
  // The group box must be the grid's direct parent: BuildIndexPane gets at the box through
  // grid->parent() and casts it to a widget.
  IndexGrid = newGrid(IndexGroupBox, "IndexGrid");
  IndexConfigurationGroupBox =
      ui::Named(new QGroupBox(QStringLiteral("Index Configuration")), "IndexConfigurationGroupBox");
  PageControl = ui::Named(new QTabWidget(IndexConfigurationGroupBox), "PageControl");
  VariableFieldsTab = newPage("VariableFieldsTab");
  FixedFieldsTab = newPage("FixedFieldsTab");
  OtherFixedFieldsTab = newPage("OtherFixedFieldsTab");
  LeaderFieldTab = newPage("LeaderFieldTab");
  UNIMARCFixedFieldsTab = newPage("UNIMARCFixedFieldsTab");
  VariableFieldsGrid = newGrid(VariableFieldsTab, "VariableFieldsGrid");
  FixedFieldsGrid = newGrid(FixedFieldsTab, "FixedFieldsGrid");
  OtherFixedFieldsGrid = newGrid(OtherFixedFieldsTab, "OtherFixedFieldsGrid");
  LeaderGrid = newGrid(LeaderFieldTab, "LeaderGrid");
  UNIMARCFixedFieldsGrid = newGrid(UNIMARCFixedFieldsTab, "UNIMARCFixedFieldsGrid");
  AddVariableFieldButton = newButton(VariableFieldsTab, "AddVariableFieldButton", "Add");
  RemoveVariableFieldButton = newButton(VariableFieldsTab, "RemoveVariableFieldButton", "Remove");
  AddFixedFieldButton = newButton(FixedFieldsTab, "AddFixedFieldButton", "Add");
  RemoveFixedFieldButton = newButton(FixedFieldsTab, "RemoveFixedFieldButton", "Remove");
  AddOtherFixedFieldButton = newButton(OtherFixedFieldsTab, "AddOtherFixedFieldButton", "Add");
  RemoveOtherFixedFieldButton = newButton(OtherFixedFieldsTab, "RemoveOtherFixedFieldButton", "Remove");
  AddUNIMARCFixedFieldButton = newButton(UNIMARCFixedFieldsTab, "AddUNIMARCFixedFieldButton", "Add");
  RemoveUNIMARCFixedFieldButton = newButton(UNIMARCFixedFieldsTab, "RemoveUNIMARCFixedFieldButton", "Remove");
  // The pane's members are set before the rule pages are added, since AddRulePage puts its page
  // straight into pane.Pages.
  FMarc21->IndexGrid = IndexGrid;
  FMarc21->ConfigurationGroupBox = IndexConfigurationGroupBox;
  FMarc21->Pages = PageControl;
  // Each call appends to FRuleGrids, and bindRules further down picks the grids by position: these
  // five are 0 to 4. Adding or moving a page means renumbering there.
  AddRulePage(*FMarc21, VariableFieldsTab, QStringLiteral("Variable Fields"), VariableFieldsGrid,
              AddVariableFieldButton, RemoveVariableFieldButton);
  AddRulePage(*FMarc21, FixedFieldsTab, QStringLiteral("Fixed Field (008)"), FixedFieldsGrid,
              AddFixedFieldButton, RemoveFixedFieldButton);
  AddRulePage(*FMarc21, OtherFixedFieldsTab, QStringLiteral("Other Fixed Field (006/007)"),
              OtherFixedFieldsGrid, AddOtherFixedFieldButton, RemoveOtherFixedFieldButton);
  // The leader page gets no buttons: its grid has a single row, and typing into it is enough to
  // make the rule.
  AddRulePage(*FMarc21, LeaderFieldTab, QStringLiteral("Leader Field"), LeaderGrid, nullptr, nullptr);
  AddRulePage(*FMarc21, UNIMARCFixedFieldsTab, QStringLiteral("UNIMARC Fixed Field"), UNIMARCFixedFieldsGrid,
              AddUNIMARCFixedFieldButton, RemoveUNIMARCFixedFieldButton);

  // The UNIMARC page of the MARC format 9.
  UnimarcIndexGroupBox = ui::Named(new QGroupBox(QStringLiteral("Indexes")), "UnimarcIndexGroupBox");
  UnimarcIndexGrid = newGrid(UnimarcIndexGroupBox, "UnimarcIndexGrid");
  UnimarcIndexConfigurationGroupBox =
      ui::Named(new QGroupBox(QStringLiteral("Index Configuration")), "UnimarcIndexConfigurationGroupBox");
  PageControlMultiple = ui::Named(new QTabWidget(UnimarcIndexConfigurationGroupBox), "PageControlMultiple");
  UnimarcVariableFieldsTab = newPage("UnimarcVariableFieldsTab");
  UnimarcLeaderFieldTab = newPage("UnimarcLeaderFieldTab");
  MultipleUnimarcFixedFieldsTab = newPage("MultipleUnimarcFixedFieldsTab");
  UnimarcVariableFieldsGrid = newGrid(UnimarcVariableFieldsTab, "UnimarcVariableFieldsGrid");
  UnimarcLeaderGrid = newGrid(UnimarcLeaderFieldTab, "UnimarcLeaderGrid");
  MultipleUNIMARCFixedFieldsGrid = newGrid(MultipleUnimarcFixedFieldsTab, "MultipleUNIMARCFixedFieldsGrid");
  UnimarcAddVariableFieldButton = newButton(UnimarcVariableFieldsTab, "UnimarcAddVariableFieldButton", "Add");
  UnimarcRemoveVariableFieldButton =
      newButton(UnimarcVariableFieldsTab, "UnimarcRemoveVariableFieldButton", "Remove");
  AddMultipleUNIMARCFixedFieldButton =
      newButton(MultipleUnimarcFixedFieldsTab, "AddMultipleUNIMARCFixedFieldButton", "Add");
  RemoveMultipleUNIMARCFixedFieldButton =
      newButton(MultipleUnimarcFixedFieldsTab, "RemoveMultipleUNIMARCFixedFieldButton", "Remove");
  FUnimarc->IndexGrid = UnimarcIndexGrid;
  FUnimarc->ConfigurationGroupBox = UnimarcIndexConfigurationGroupBox;
  FUnimarc->Pages = PageControlMultiple;
  // The three grids of this pane follow as positions 5 to 7.
  AddRulePage(*FUnimarc, UnimarcVariableFieldsTab, QStringLiteral("Variable Fields"),
              UnimarcVariableFieldsGrid, UnimarcAddVariableFieldButton, UnimarcRemoveVariableFieldButton);
  AddRulePage(*FUnimarc, UnimarcLeaderFieldTab, QStringLiteral("Leader Field"), UnimarcLeaderGrid, nullptr,
              nullptr);
  AddRulePage(*FUnimarc, MultipleUnimarcFixedFieldsTab, QStringLiteral("UNIMARC Fixed Fields"),
              MultipleUNIMARCFixedFieldsGrid, AddMultipleUNIMARCFixedFieldButton,
              RemoveMultipleUNIMARCFixedFieldButton);

  // Each grid's rules: the kinds in the order the grids were made.
  bindRules<TVariableFieldRecord, true>(*FRuleGrids[0], &TIndexRecord::VariableFields);
  bindRules<TFixedFieldRecord, true>(*FRuleGrids[1], &TIndexRecord::FixedFields);
  bindRules<TOtherFixedFieldRecord, true>(*FRuleGrids[2], &TIndexRecord::OtherFixedFields);
  bindRules<TLeaderRecord, false>(*FRuleGrids[3], &TIndexRecord::Leader);
  bindRules<TUnimarcFixedFieldRecord, true>(*FRuleGrids[4], &TIndexRecord::UnimarcFixedFields);
  bindRules<TVariableFieldRecord, true>(*FRuleGrids[5], &TIndexRecord::UnimarcVariableFields);
  // Grids 3 and 6 edit one leader list, and grids 4 and 7 one list of UNIMARC fixed rules. Only
  // the variable-field rules have a separate list for each pane, as they have a separate table.
  bindRules<TLeaderRecord, false>(*FRuleGrids[6], &TIndexRecord::Leader);
  bindRules<TUnimarcFixedFieldRecord, true>(*FRuleGrids[7], &TIndexRecord::UnimarcFixedFields);
  // The flag keeps the grid at one data row even when no rule exists, so there is always a row to
  // type the first one into.
  FRuleGrids[3]->OneRow = true;
  FRuleGrids[6]->OneRow = true;

  // Each call makes new cells, so no two columns or grids share one; the dialog is passed as their
  // owner.
  auto variableColumns = [this](TSelvarGrid *grid) {
    setColumns(grid, {{"Tag", 50, textCell(this)}, {"Subfields", 200, textCell(this)}}, true);
  };
  // The coded kinds share this layout, and second is the heading of their one-character code. The
  // order of the four columns is the one the cellOf template expects.
  auto fixedColumns = [this](TSelvarGrid *grid, const char *second) {
    setColumns(grid,
               {{"Tag", 50, textCell(this)},
                {second, 70, textCell(this)},
                {"Offset", 60, numberCell(this, maxCellValue)},
                {"Length", 60, numberCell(this, maxCellValue)}},
               true);
  };
  variableColumns(VariableFieldsGrid);
  variableColumns(UnimarcVariableFieldsGrid);
  setColumns(FixedFieldsGrid,
             {{"Types", 90, textCell(this)},
              {"Bib Levels", 90, textCell(this)},
              {"Offset", 60, numberCell(this, maxCellValue)},
              {"Length", 60, numberCell(this, maxCellValue)}},
             true);
  fixedColumns(OtherFixedFieldsGrid, "Formats");
  fixedColumns(UNIMARCFixedFieldsGrid, "Subfield");
  fixedColumns(MultipleUNIMARCFixedFieldsGrid, "Subfield");
  setColumns(LeaderGrid,
             {{"Field Offset", 90, numberCell(this, maxCellValue)},
              {"Field Length", 90, numberCell(this, maxCellValue)}},
             false);
  setColumns(UnimarcLeaderGrid,
             {{"Field Offset", 90, numberCell(this, 0)}, {"Field Length", 90, numberCell(this, 0)}}, false);
  // Tags take digits only.
  for (TSelvarGrid *grid : {VariableFieldsGrid, OtherFixedFieldsGrid, UNIMARCFixedFieldsGrid,
                            UnimarcVariableFieldsGrid, MultipleUNIMARCFixedFieldsGrid})
    grid->OnKeyPress = [grid](QObject *sender, QChar &key) {
      // Only the tag column is filtered, so subfields and codes still take letters. The 008 grid
      // is not in the list because its first column holds record types, which are letters.
      if (grid->Col() == 0)
        IMainWindowServices::DigitsOnlyKeyPress(sender, key);
    };

  // Runs after the rule pages were added. Adding the first tab already emits currentChanged, and
  // the handler connected in BuildIndexPane should see only later changes.
  BuildIndexPane(*FMarc21, KeywordIndexTab);
  BuildIndexPane(*FUnimarc, UnimarcKeywordIndexTab);

  SaveBtn = ui::Button(this, "SaveBtn", QStringLiteral("Save"), ui::TButtonKind::Default,
                       [this] { SaveBtnClick(); });
  CancelButton = ui::Button(this, "CancelButton", QStringLiteral("Cancel"), ui::TButtonKind::Cancel);
  HelpBtn = newButton(this, "HelpBtn", "Help");
  HelpBtn->SetOnClick([] { ui::ShowHelpContextPopup(helpContext); });
  StatusBar = ui::Named(new TStatusBar(this), "StatusBar");
  ReindexMessage = new TMessageString(
      QStringLiteral("ReindexMessage"),
      QStringLiteral(
          "Just a reminder to reindex your keyword tables to apply the changes to existing database "
          "records."),
      this);

  auto *layout = new QVBoxLayout(this);
  layout->addWidget(KeywordPageControl, 1);
  layout->addLayout(ui::ButtonRow({SaveBtn, CancelButton, HelpBtn}));
  layout->addWidget(StatusBar);
  resize(640, 520);
}

// Stands here rather than in the class because the unique_ptr members can be destroyed only where
// TRuleGrid and TIndexPane are complete types.
TKeywordIndexDlg::~TKeywordIndexDlg() = default;

void TKeywordIndexDlg::AddRulePage(TIndexPane &pane, QWidget *page, const QString &caption, TSelvarGrid *grid,
                                   TButton *add, TButton *remove)
{
  auto rules = std::make_unique<TRuleGrid>();
  // The plain pointer stays good when FRuleGrids grows, since the vector moves only the owning
  // pointers and not the objects. The handlers below capture it for the life of the dialog.
  TRuleGrid *r = rules.get();
  r->Grid = grid;
  r->Pane = &pane;
  r->Page = page;
  FRuleGrids.push_back(std::move(rules));
  pane.Rules.push_back(r);
  pane.Pages->addTab(page, caption);

  grid->OnGetEditData = [this, r](QObject *, int col, int row, QVariant &data) {
    data = RuleCell(*r, col, row);
  };
  grid->OnSetEditData = [this, r](QObject *, int col, int row, const QVariant &value) {
    StoreRuleCell(*r, col, row, value);
  };
  grid->OnExit = [this, r](QObject *) {
    // Tested on leaving the grid and not when the handler is set, because HasDuplicate gets its
    // value from bindRules only after all pages have been added.
    if (r->HasDuplicate)
      ui::RunHandler([this, r] { RuleGridExit(*r); });
  };
  auto *layout = new QVBoxLayout(page);
  layout->addWidget(grid, 1);
  // The two buttons come as a pair: when add is given, remove is used without a test of its own.
  if (add) {
    add->SetOnClick([this, r] { AddRule(*r); });
    remove->SetOnClick([this, r] { RemoveRule(*r); });
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch(1);
    layout->addLayout(buttons);
  }
}

void TKeywordIndexDlg::BuildIndexPane(TIndexPane &pane, QWidget *tab)
{
  TSelvarGrid *grid = pane.IndexGrid;
  // An index's name shows whole: its column is as wide as the longest name it keeps.
  const int nameColumn = std::max(170, nameWidth * grid->fontMetrics().averageCharWidth() + 4);
  // With an average character width of 7 the name column is 31 * 7 + 4 = 221 pixels; with 5 the
  // sum is 159 and the floor of 170 applies. Only the Category column can be typed into.
  setColumns(grid,
             {{"Attribute", 60, textCell(this, false)},
              {"Name", nameColumn, textCell(this, false)},
              {"Category", 200, textCell(this)}},
             true);
  // The cell handlers don't need to know their pane, since both index grids show the one list; the
  // selection handlers below do.
  grid->OnGetEditData = [this](QObject *, int col, int row, QVariant &data) { data = IndexCell(col, row); };
  grid->OnSetEditData = [this](QObject *, int col, int row, const QVariant &value) {
    StoreIndexCell(col, row, value);
  };
  grid->OnSelectCell = [this, &pane](QObject *, int, int row, bool &) { IndexSelecting(pane, row); };
  grid->OnSelectedCell = [this, &pane](QObject *, int, int row) { IndexSelected(pane, row); };
  ui::OnEvent(pane.Pages, &QTabWidget::currentChanged, this,
              [this, &pane](int index) { PageChanging(pane, index); });

  auto *indexes = new QVBoxLayout(static_cast<QWidget *>(grid->parent()));
  indexes->addWidget(grid);
  auto *configuration = new QVBoxLayout(pane.ConfigurationGroupBox);
  configuration->addWidget(pane.Pages);
  auto *layout = new QVBoxLayout(tab);
  layout->addWidget(static_cast<QWidget *>(grid->parent()), 1);
  layout->addWidget(pane.ConfigurationGroupBox, 1);
}

QWidget *TKeywordIndexDlg::BuildSearchOrderTab()
{
  SearchOrderTab = newPage("SearchOrderTab");
  SearchesGrid = newGrid(SearchOrderTab, "SearchesGrid");
  // newGrid turns editing on, so it is taken away again here: this list is only reordered, a whole
  // row at a time.
  SearchesGrid->SetOptions((SearchesGrid->Options() | goRowSelect) & ~TGridOptions(goEditing));
  setColumns(SearchesGrid, {{"Keyword Search Category Order", 300, textCell(this, false)}}, false);
  SearchesGrid->OnGetEditData = [this](QObject *, int, int row, QVariant &data) {
    // An empty list still shows one blank row, and the range test gives that row an empty value.
    const int index = row - 1;
    data = index >= 0 && index < int(FSearches.size()) ? QVariant(FSearches[size_t(index)].Name) : QVariant();
  };
  SearchUpBtn = newButton(SearchOrderTab, "SearchUpBtn", "\u2191");
  SearchDownBtn = newButton(SearchOrderTab, "SearchDownBtn", "\u2193");
  SearchUpBtn->SetOnClick([this] { SearchUpBtnClick(); });
  SearchDownBtn->SetOnClick([this] { SearchDownBtnClick(); });
  auto *arrows = new QVBoxLayout;
  arrows->addStretch(1);
  arrows->addWidget(SearchUpBtn);
  arrows->addWidget(SearchDownBtn);
  arrows->addStretch(1);
  auto *layout = new QHBoxLayout(SearchOrderTab);
  layout->addWidget(SearchesGrid, 1);
  layout->addLayout(arrows);
  return SearchOrderTab;
}

// --- Loading ---

void TKeywordIndexDlg::SyncWithDb()
{
  LoadIndexes();
  LoadSearches();
  FRowsRead->Read(GetSession());
}

qint64 TKeywordIndexDlg::MarcFormat()
{
  const std::optional<QVariant> value =
      TSystemParameters::Value(GetSession(), TParameterKind::Toggle, SystemParameter::MarcFormat);
  // Without a stored toggle the format is 0. Code here tests only for 1 and 9, so 0 acts like any
  // other MARC 21 setting, with the 008 and 006/007 pages and no UNIMARC page.
  return value ? value->toLongLong() : 0;
}

void TKeywordIndexDlg::LoadIndexes()
{
  // Clearing the list ends every pointer that IndexAt has given out, so none may be kept across a
  // reload.
  FIndexes.clear();
  SetStatement(*Query,
               QStringLiteral("select USE_ATTRIBUTE, NAME, TIMESTAMP, MODIFIED_BY from  KW_RULE_INDEX "
                              "where USE_ATTRIBUTE <> 8777 order by NAME "));
  Query->Execute();
  // Called while the query still stands on its first row, before the loop moves on.
  ShowLastModified(StatusBar);
  for (; !Query->Eof(); Query->Next()) {
    TIndexRecord index;
    index.UseAttribute = Query->FieldAsInteger(QStringLiteral("USE_ATTRIBUTE"));
    index.Name = Query->FieldAsString(QStringLiteral("NAME"));
    // The number's display name is written into IndexName, which is shown but not saved; Name is
    // the column's own text and can be edited.
    IMainWindowServices::IndexNumberName(index.UseAttribute, index.IndexName);
    FIndexes.push_back(index);
  }
  // The grids get their rows before row 1 is chosen, so that the row exists.
  SizeIndexGrids();
  for (TIndexPane *pane : {FMarc21.get(), FUnimarc.get()})
    pane->IndexGrid->SetRow(1);
  // Comes last because LoadRules takes addresses of the records, which hold only once the list has
  // stopped growing.
  LoadRules();
}

void TKeywordIndexDlg::LoadRules()
{
  // Every kind is read, whatever the others hold: Save writes every kind back, so a kind left out
  // here would be deleted by the next Save. Each table is read whole, once, and each row goes to
  // its index in the order the table gives them; rows of no index listed are passed over.
  QHash<int, TIndexRecord *> indexes;
  // The pointers lead into FIndexes itself, so the rules land in the dialog's records and not in
  // copies.
  for (TIndexRecord &index : FIndexes)
    indexes.insert(index.UseAttribute, &index);
  // Runs one select and passes each row to take, which reads its columns from the shared Query.
  // take must therefore run no statement of its own, or the rows being walked would be lost. An
  // attribute that isn't listed gives a null pointer and is skipped.
  auto read = [&](const char *sql, const std::function<void(TIndexRecord &)> &take) {
    SetStatement(*Query, QString::fromLatin1(sql));
    for (Query->Execute(); !Query->Eof(); Query->Next())
      if (TIndexRecord *index = indexes.value(Query->FieldAsInteger(QStringLiteral("USE_ATTRIBUTE"))))
        take(*index);
  };
  const QString offset = QStringLiteral("FIELD_OFFSET");
  const QString size = QStringLiteral("FIELD_SIZE");
  read("select * from KW_RULE_VARIABLE_FIELD", [&](TIndexRecord &index) {
    index.VariableFields.push_back(
        {index.UseAttribute, tagOf(*Query), Query->FieldAsString(QStringLiteral("SUBFIELD_LIST"))});
  });
  // SaveVariableFields makes the same test, so with another format these rows are neither read nor
  // deleted and stay in the table untouched.
  if (MarcFormat() == 9)
    read("select * from KW_RULE_UNIMARC_VARIABLE_FIELD", [&](TIndexRecord &index) {
      index.UnimarcVariableFields.push_back(
          {index.UseAttribute, tagOf(*Query), Query->FieldAsString(QStringLiteral("SUBFIELD_LIST"))});
    });
  // The offset and the size of the row read, and whether they are empty.
  const auto withPositions = [&](auto rule) {
    // Takes any kind of rule that has these four members and returns it filled in. The two flags
    // are kept beside the numbers so that a save can put an empty value back as empty.
    rule.FieldOffset = Query->FieldAsLargeInt(offset);
    rule.FieldSize = Query->FieldAsLargeInt(size);
    rule.OffsetEmpty = Query->FieldIsNull(offset);
    rule.SizeEmpty = Query->FieldIsNull(size);
    return rule;
  };
  read("select * from KW_RULE_FIXED_FIELD", [&](TIndexRecord &index) {
    index.FixedFields.push_back(withPositions(TFixedFieldRecord{
        .UseAttribute = index.UseAttribute,
        .RecordType = Query->FieldAsString(QStringLiteral("RECORD_TYPE")).left(nameWidth),
        .RecordBibLevel = Query->FieldAsString(QStringLiteral("RECORD_BIB_LEVEL")).left(nameWidth)}));
  });
  read("select * from KW_RULE_OTHER_FIXED_FIELD", [&](TIndexRecord &index) {
    index.OtherFixedFields.push_back(withPositions(
        TOtherFixedFieldRecord{.UseAttribute = index.UseAttribute,
                               .FieldTag = tagOf(*Query),
                               .FieldFormat = Query->FieldAsString(QStringLiteral("FIELD_FORMAT")).left(1)}));
  });
  read("select * from KW_RULE_UNIMARC_FIXED", [&](TIndexRecord &index) {
    index.UnimarcFixedFields.push_back(withPositions(TUnimarcFixedFieldRecord{
        .UseAttribute = index.UseAttribute,
        .FieldTag = tagOf(*Query),
        .FieldSubfield = Query->FieldAsString(QStringLiteral("FIELD_SUBFIELD")).left(1)}));
  });
  read("select * from KW_RULE_LEADER", [&](TIndexRecord &index) {
    // Only the first leader row met is kept, as the grid has one row to show. The select sets no
    // order, so which row comes first is up to the database.
    if (index.Leader.empty())
      index.Leader.push_back(withPositions(TLeaderRecord{.UseAttribute = index.UseAttribute}));
  });
}

void TKeywordIndexDlg::LoadSearches()
{
  FSearches.clear();
  // The order of this result is the order shown, and each record keeps the sort key of the place
  // it was read from.
  SetStatement(*Query, QStringLiteral("select *  from Searches where DISABLED = 0 and SEARCH_TYPE = 3  and "
                                      "Tree_Level = 2 and USE_ATTRIBUTE <> 8999 order by Sort_Key"));
  for (Query->Execute(); !Query->Eof(); Query->Next()) {
    TSearchRecord search;
    search.SearchId = Query->FieldAsInteger(QStringLiteral("SEARCH_ID"));
    IMainWindowServices::IndexNumberName(Query->FieldAsInteger(QStringLiteral("USE_ATTRIBUTE")), search.Name);
    search.SortKey = Query->FieldAsString(QStringLiteral("SORT_KEY"));
    FSearches.push_back(search);
  }
  // The limit is the number of searches plus the heading: five give 6, and none still give 2,
  // which is one blank row.
  SearchesGrid->SetRowLimit(std::max(1, int(FSearches.size())) + 1);
  SearchesGrid->InvalidateGrid();
}

// --- Showing ---

void TKeywordIndexDlg::FormShow()
{
  const qint64 format = MarcFormat();
  // Format 1 edits its UNIMARC rules on the first page: the UNIMARC page is for format 9 alone,
  // the only format whose UNIMARC variable-field rules are loaded and saved.
  KeywordPageControl->setTabVisible(KeywordPageControl->indexOf(UnimarcKeywordIndexTab), format == 9);
  // Hiding the current tab makes the tab widget move to another by itself. Without the flag,
  // PageChanging would take this for the user's doing and might ask to discard rules.
  FMarc21->Quiet = true;
  PageControl->setTabVisible(PageControl->indexOf(FixedFieldsTab), format != 1);
  PageControl->setTabVisible(PageControl->indexOf(OtherFixedFieldsTab), format != 1);
  PageControl->setTabVisible(PageControl->indexOf(UNIMARCFixedFieldsTab), format == 1);
  FMarc21->Quiet = false;
  if (format == 9)
    KeywordPageControl->setTabText(0, QStringLiteral("MARC-21 Keyword Index"));
  else if (format != 1)
    KeywordPageControl->setTabText(0, QStringLiteral("Keyword Index"));
  // The grid's row doesn't change when the form is shown, so its events may not fire. Both steps
  // are called by hand to set the title, the row counts and the page, selecting before selected as
  // in a real move.
  IndexSelecting(*FMarc21, IndexGrid->Row());
  IndexSelected(*FMarc21, IndexGrid->Row());
  if (format == 9) {
    IndexSelecting(*FUnimarc, UnimarcIndexGrid->Row());
    IndexSelected(*FUnimarc, UnimarcIndexGrid->Row());
  }
  KeywordPageControl->setCurrentIndex(0);
}

TIndexRecord *TKeywordIndexDlg::IndexAt(const TSelvarGrid *indexGrid)
{
  // Row 1 is element 0, and the blank row of an empty list gives null. The pointer leads into
  // FIndexes and may be used for editing.
  const int index = indexGrid->Row() - 1;
  return index >= 0 && index < int(FIndexes.size()) ? &FIndexes[size_t(index)] : nullptr;
}

QVariant TKeywordIndexDlg::IndexCell(int col, int row) const
{
  const int index = row - 1;
  if (index < 0 || index >= int(FIndexes.size()))
    return {};
  const TIndexRecord &record = FIndexes[size_t(index)];
  // The headings differ from the members: the Name column shows IndexName, which comes from the
  // attribute number, and the Category column shows Name, which is stored in the table.
  switch (col) {
  case 0:
    return record.UseAttribute;
  case 1:
    return record.IndexName;
  default:
    return record.Name;
  }
}

void TKeywordIndexDlg::StoreIndexCell(int col, int row, const QVariant &value)
{
  const int index = row - 1;
  // Only Category may be changed; a value for the other two columns or for a blank row is dropped.
  if (col != 2 || index < 0 || index >= int(FIndexes.size()))
    return;
  // The width holds what is typed: a longer name another program stored stays whole until edited.
  if (value.toString() != FIndexes[size_t(index)].Name)
    FIndexes[size_t(index)].Name = cut(value, nameWidth);
  // Both index grids show the same list.
  IndexGrid->InvalidateGrid();
  UnimarcIndexGrid->InvalidateGrid();
}

void TKeywordIndexDlg::SizeIndexGrids()
{
  for (TSelvarGrid *grid : {IndexGrid, UnimarcIndexGrid}) {
    // Twelve indexes give a limit of 13 with the heading, and no index gives 2, so the grid never
    // shrinks to its heading alone.
    grid->SetRowLimit(std::max(1, int(FIndexes.size())) + 1);
    grid->InvalidateGrid();
  }
}

void TKeywordIndexDlg::IndexSelecting(TIndexPane &pane, int row)
{
  // Comes first because hiding an editor stores its value through IndexAt, which goes by the index
  // grid's own row and not by the row passed in. The value has to reach the index it was typed
  // for.
  for (TRuleGrid *rules : pane.Rules)
    rules->Grid->HideEditor();
  const int index = row - 1;
  if (index >= 0 && index < int(FIndexes.size()))
    pane.ConfigurationGroupBox->setTitle(QStringLiteral("Index Configuration for ") +
                                         FIndexes[size_t(index)].IndexName);
}

void TKeywordIndexDlg::IndexSelected(TIndexPane &pane, int row)
{
  // The rule grids are resized even when no index is chosen, so they drop the rows of the index
  // before.
  SizeRuleGrids(pane);
  const int index = row - 1;
  if (index < 0 || index >= int(FIndexes.size())) {
    // No index: nothing to configure.
    pane.ConfigurationGroupBox->setEnabled(false);
    return;
  }
  const TIndexRecord &record = FIndexes[size_t(index)];
  // Opens the first visible page in page order that has rules. Leader pages are not considered, so
  // an index with nothing but a leader rule, or with no rules at all, leaves the current page as
  // it is.
  for (TRuleGrid *rules : pane.Rules)
    if (!rules->OneRow && pane.Pages->isTabVisible(pane.Pages->indexOf(rules->Page)) &&
        rules->Count(record) > 0) {
      ShowPage(pane, rules->Page);
      break;
    }
  // Also turns the box on again after a fixed index or an empty list had turned it off. A fixed
  // index such as 1035 still shows its rules.
  pane.ConfigurationGroupBox->setEnabled(!isFixedIndex(record.UseAttribute));
}

void TKeywordIndexDlg::ShowPage(TIndexPane &pane, QWidget *page)
{
  // setCurrentWidget emits the change before it returns, so the flag covers exactly that one
  // event. It is set to false afterwards whatever it was before, so a caller that needs quiet must
  // not count on it after this call.
  pane.Quiet = true;
  pane.Pages->setCurrentWidget(page);
  pane.Quiet = false;
}

void TKeywordIndexDlg::PageChanging(TIndexPane &pane, int index)
{
  const int previous = pane.PreviousPage;
  // Recorded even in quiet mode. Otherwise, after the dialog had changed the page, the next change
  // by the user would look at the rules of the wrong page.
  pane.PreviousPage = index;
  if (pane.Quiet || previous == index)
    return;
  TRuleGrid *left = pane.RulesOf(pane.Pages->widget(previous));
  // A value still being typed on the page left is taken first, so that emptying the kind's rules
  // empties it too and keeping them keeps it.
  if (left)
    left->Grid->HideEditor();
  TIndexRecord *record = IndexAt(pane.IndexGrid);
  // The new page is already showing when the question comes. Going from page 0 with three rules to
  // page 2, Yes empties the rules of page 0 and stays; No goes back through ShowPage, which also
  // sets PreviousPage to 0 again. A page without rules is left unasked.
  if (left && record && left->Count(*record) > 0) {
    MessageBeep(0);
    if (MessageDlg(QStringLiteral("WARNING: The current data will be lost. Continue? "), mtConfirmation,
                   mbYesNo, 0) == mrYes)
      left->Clear(*record);
    else
      ShowPage(pane, left->Page);
  }
  // All grids of the pane are resized, since the list just emptied belongs to a page that is no
  // longer in front.
  SizeRuleGrids(pane);
}

// --- Rule grids ---

void TKeywordIndexDlg::SizeRuleGrids(const TIndexPane &pane)
{
  for (TRuleGrid *rules : pane.Rules)
    SizeRuleGrid(*rules);
}

void TKeywordIndexDlg::SizeRuleGrid(TRuleGrid &rules)
{
  const TIndexRecord *record = IndexAt(rules.Pane->IndexGrid);
  const int count = record ? rules.Count(*record) : 0;
  // Three rules give a limit of 4 with the heading. No rules give 2, so a blank row stays for
  // StoreRuleCell to turn into the first rule.
  rules.Grid->SetRowLimit(rules.OneRow ? 2 : std::max(1, count) + 1);
  rules.Grid->InvalidateGrid();
}

QVariant TKeywordIndexDlg::RuleCell(const TRuleGrid &rules, int col, int row)
{
  const TIndexRecord *record = IndexAt(rules.Pane->IndexGrid);
  const int rule = row - 1;
  // The blank row of a list without rules, or of a pane without an index, shows as empty.
  if (!record || rule < 0 || rule >= rules.Count(*record))
    return {};
  return rules.Value(*record, rule, col);
}

void TKeywordIndexDlg::StoreRuleCell(TRuleGrid &rules, int col, int row, const QVariant &value)
{
  TIndexRecord *record = IndexAt(rules.Pane->IndexGrid);
  const int rule = row - 1;
  if (!record || rule < 0)
    return;
  const int count = rules.Count(*record);
  // A value in the empty row of an index without rules of the kind makes its first rule; any
  // other row without a rule drops the value.
  if (count == 0 && rule == 0)
    rules.Append(*record);
  else if (rule >= count)
    return;
  // Right after Append the count above is out of date, but the rule exists: with count 0 and row
  // 1, rule 0 has just been made and takes the value.
  rules.Store(*record, rule, col, value);
}

void TKeywordIndexDlg::AddRule(TRuleGrid &rules)
{
  TIndexRecord *record = IndexAt(rules.Pane->IndexGrid);
  if (!record)
    return;
  rules.Append(*record);
  // The grid has to grow before the new row can be chosen. With the heading as row 0, the row of
  // the last rule equals the count: after a fourth rule is added, row 4.
  SizeRuleGrid(rules);
  rules.Grid->setFocus();
  rules.Grid->SetCol(0);
  rules.Grid->SetRow(rules.Count(*record));
}

void TKeywordIndexDlg::RemoveRule(TRuleGrid &rules)
{
  // With no index chosen there is nothing to remove from.
  TIndexRecord *record = IndexAt(rules.Pane->IndexGrid);
  if (!record)
    return;
  const int count = rules.Count(*record);
  const int rule = rules.Grid->Row() - 1;
  // A single rule goes whichever row the grid reports, and the blank row remains in its place.
  if (count == 1) {
    rules.Clear(*record);
  } else if (count > 1 && rule >= 0 && rule < count) {
    // Hidden before the removal, so that a value still being typed goes to the rule that is
    // leaving and not to the one moved into its row.
    rules.Grid->HideEditor();
    rules.Remove(*record, rule);
  }
  SizeRuleGrid(rules);
}

void TKeywordIndexDlg::RuleGridExit(TRuleGrid &rules)
{
  // The value typed last has to be in the list before the comparison, or a duplicate just entered
  // would be missed.
  rules.Grid->HideEditor();
  const TIndexRecord *record = IndexAt(rules.Pane->IndexGrid);
  if (!record || !rules.HasDuplicate(*record))
    return;
  // The duplicates stay: they are told, not removed.
  MessageBeep(0);
  MessageDlg(GeneralModuleText("DuplicateEntriesMessage", "Duplicate entries are not allowed."), mtError,
             mbOK, 0);
  rules.Grid->SetRow(1);
  rules.Grid->InvalidateGrid();
}

// --- Search order ---

void TKeywordIndexDlg::MoveSearchUp(int row)
{
  // The row here counts from 0 in FSearches, unlike a grid row, and the first search has nowhere
  // to go.
  if (row < 1 || row >= int(FSearches.size()))
    return;
  TSearchRecord &above = FSearches[size_t(row - 1)];
  TSearchRecord &moved = FSearches[size_t(row)];
  // The sort keys are not swapped: they belong to the place, not to the search. With id 10 at key
  // "A" and id 11 at key "B", moving the second up leaves id 11 at "A" and id 10 at "B", and
  // SaveSearchOrder writes just that.
  std::swap(above.SearchId, moved.SearchId);
  std::swap(above.Name, moved.Name);
}

void TKeywordIndexDlg::MoveSearchDown(int row)
{
  // Moving a search down is the same exchange as moving the next one up, so the last search stays
  // where it is.
  if (row >= 0 && row + 1 < int(FSearches.size()))
    MoveSearchUp(row + 1);
}

void TKeywordIndexDlg::SearchUpBtnClick()
{
  const int row = SearchesGrid->Row() - 1;
  if (row < 1 || row >= int(FSearches.size()))
    return;
  MoveSearchUp(row);
  // The selection follows the moved search: grid row 3 is element 2, it becomes element 1, and
  // that is grid row 2, the value of row.
  SearchesGrid->SetRow(row);
  SearchesGrid->InvalidateGrid();
}

void TKeywordIndexDlg::SearchDownBtnClick()
{
  const int row = SearchesGrid->Row() - 1;
  if (row < 0 || row + 1 >= int(FSearches.size()))
    return;
  MoveSearchDown(row);
  // Grid row 2 is element 1, it becomes element 2, and that is grid row 3, hence row + 2.
  SearchesGrid->SetRow(row + 2);
  SearchesGrid->InvalidateGrid();
}

// --- Saving ---

void TKeywordIndexDlg::SaveBtnClick()
{
  // Values still being typed are taken.
  for (const auto &rules : FRuleGrids)
    rules->Grid->HideEditor();
  // The Category editors count too: a name still being typed would be missing from the save
  // otherwise.
  IndexGrid->HideEditor();
  UnimarcIndexGrid->HideEditor();
  const bool saved = RunSave(
      [this](TSaveScope &scope) {
        FRowsRead->Write(scope, [this] {
          SaveIndexNames();
          SaveVariableFields();
          SaveFixedFields();
          SaveOtherFixedFields();
          SaveUnimarcFixedFields();
          SaveLeader();
          // Has to follow the rule saves, because it asks the database which indexes have rules,
          // and the answer must reflect the rows just written.
          UpdateSearches();
          SaveSearchOrder();
        });
      },
      {.Other = DbNotUpdatedText()}, true);
  // A failed save keeps the dialog open with the user's edits.
  if (!saved)
    return;
  // The reminder appears only after a save that succeeded: records already in the database follow
  // the new rules only once the keyword tables are rebuilt.
  TStringTranslator::ShowDialogMessage(this, ReindexMessage, mtError, mbOK, 0);
  SetModalResult(mrOk);
}

void TKeywordIndexDlg::SaveIndexNames()
{
  // Each listed index is updated, changed or not, so the time and the user are renewed on all of
  // these rows and not only on edited ones.
  for (const TIndexRecord &index : FIndexes) {
    SetStatement(
        *Query,
        QStringLiteral("update KW_RULE_INDEX set NAME = :Name, TIMESTAMP = sysdate,  MODIFIED_BY = "
                       ":CurrentUser where USE_ATTRIBUTE = :UseAttribute "),
        {{"Name", index.Name}, {"CurrentUser", Context().UserId}, {"UseAttribute", index.UseAttribute}});
    ExecuteQuery();
  }
}

void TKeywordIndexDlg::SaveVariableFields()
{
  // Asked once before the loop, so the deletes and the inserts go by the same answer for all
  // indexes.
  const bool multiple = MarcFormat() == 9;
  for (const TIndexRecord &index : FIndexes) {
    // A rule keeps no mark of the row it came from, so rows can't be matched for an update.
    // Deleting all rows of the index and inserting the list covers changed, added and removed
    // rules alike.
    SetStatement(*Query,
                 QStringLiteral("delete from KW_RULE_VARIABLE_FIELD where USE_ATTRIBUTE =  :UseAttribute "),
                 {{"UseAttribute", index.UseAttribute}});
    ExecuteQuery();
    if (multiple) {
      SetStatement(
          *Query,
          QStringLiteral("delete from KW_RULE_UNIMARC_VARIABLE_FIELD where USE_ATTRIBUTE = :UseAttribute "),
          {{"UseAttribute", index.UseAttribute}});
      ExecuteQuery();
    }
    // An index without rules of this kind has had its rows deleted and gets none back, which is
    // how a removal reaches the table.
    for (const TVariableFieldRecord &rule : index.VariableFields) {
      SetStatement(
          *Query,
          QStringLiteral("insert into KW_RULE_VARIABLE_FIELD (USE_ATTRIBUTE,  FIELD_TAG, SUBFIELD_LIST) "
                         "values (:UseAttribute, :FieldTag,  :SubfieldList)"),
          {{"UseAttribute", rule.UseAttribute}, tagBind(rule.FieldTag), {"SubfieldList", rule.SubfieldList}});
      ExecuteQuery();
    }
    if (!multiple)
      continue;
    for (const TVariableFieldRecord &rule : index.UnimarcVariableFields) {
      SetStatement(
          *Query,
          QStringLiteral("insert into KW_RULE_UNIMARC_VARIABLE_FIELD ( USE_ATTRIBUTE, FIELD_TAG, "
                         "SUBFIELD_LIST) values ( :UseAttribute, :FieldTag, :SubfieldList)"),
          {{"UseAttribute", rule.UseAttribute}, tagBind(rule.FieldTag), {"SubfieldList", rule.SubfieldList}});
      ExecuteQuery();
    }
  }
}

// The delete-and-insert pass shared by the four kinds that have one table each. The caller gives
// the list's member, the two statements and a function that binds one rule on Query; the delete
// must name its bind :UseAttribute.
template <class Rule, class BindRule>
void TKeywordIndexDlg::RewriteRules(std::vector<Rule> TIndexRecord::*rules, const QString &deleteSql,
                                    const QString &insertSql, BindRule bindRule)
{
  for (const TIndexRecord &index : FIndexes) {
    SetStatement(*Query, deleteSql, {{"UseAttribute", index.UseAttribute}});
    ExecuteQuery();
    for (const Rule &rule : index.*rules) {
      // The statement is set anew for each rule and only then bound, so bindRule has to supply all
      // of its values and nothing carries over from the rule before.
      SetStatement(*Query, insertSql);
      bindRule(rule);
      ExecuteQuery();
    }
  }
}

void TKeywordIndexDlg::SaveFixedFields()
{
  // The statement puts types and levels in upper case, so "a" typed in the grid is stored as "A"
  // while the record in memory stays as typed.
  RewriteRules(
      &TIndexRecord::FixedFields,
      QStringLiteral("delete from KW_RULE_FIXED_FIELD where USE_ATTRIBUTE =  :UseAttribute "),
      QStringLiteral("insert into KW_RULE_FIXED_FIELD (USE_ATTRIBUTE,  RECORD_TYPE, RECORD_BIB_LEVEL, "
                     "FIELD_OFFSET, FIELD_SIZE) values ( :UseAttribute, UPPER(:RecordType), "
                     "UPPER(:RecordBibLevel),  :FieldOffset, :FieldSize) "),
      [this](const TFixedFieldRecord &rule) {
        Bind(*Query, {{"UseAttribute", rule.UseAttribute},
                      {"RecordType", rule.RecordType},
                      {"RecordBibLevel", rule.RecordBibLevel},
                      NumberOrNull("FieldOffset", rule.FieldOffset, rule.OffsetEmpty),
                      NumberOrNull("FieldSize", rule.FieldSize, rule.SizeEmpty)});
      });
}

void TKeywordIndexDlg::SaveOtherFixedFields()
{
  // The format code is stored in upper case, and its bind has to carry the name given to
  // bindCoded.
  RewriteRules(
      &TIndexRecord::OtherFixedFields,
      QStringLiteral("delete from KW_RULE_OTHER_FIXED_FIELD where USE_ATTRIBUTE  = :UseAttribute "),
      QStringLiteral("insert into KW_RULE_OTHER_FIXED_FIELD (USE_ATTRIBUTE,  FIELD_TAG, FIELD_FORMAT, "
                     "FIELD_OFFSET, FIELD_SIZE) values ( :UseAttribute, :FieldTag, UPPER(:FieldFormat), "
                     ":FieldOffset,  :FieldSize) "),
      [this](const TOtherFixedFieldRecord &rule) { bindCoded(*Query, rule, "FieldFormat"); });
}

void TKeywordIndexDlg::SaveUnimarcFixedFields()
{
  // The subfield code goes in exactly as typed, with no upper-casing as the 006/007 format gets.
  RewriteRules(&TIndexRecord::UnimarcFixedFields,
               QStringLiteral("delete from KW_RULE_UNIMARC_FIXED where USE_ATTRIBUTE  = :UseAttribute "),
               QStringLiteral("insert into KW_RULE_UNIMARC_FIXED (USE_ATTRIBUTE,  FIELD_TAG, FIELD_SUBFIELD, "
                              "FIELD_OFFSET, FIELD_SIZE) values ( :UseAttribute, :FieldTag, :FieldSubfield, "
                              ":FieldOffset, :FieldSize) "),
               [this](const TUnimarcFixedFieldRecord &rule) { bindCoded(*Query, rule, "FieldSubfield"); });
}

// An index holds at most one leader rule, the one loaded first.
void TKeywordIndexDlg::SaveLeader()
{
  RewriteRules(&TIndexRecord::Leader,
               QStringLiteral("delete from KW_RULE_LEADER where USE_ATTRIBUTE =  :UseAttribute "),
               QStringLiteral("insert into KW_RULE_LEADER (USE_ATTRIBUTE,  FIELD_OFFSET, FIELD_SIZE) values "
                              "(:UseAttribute, :FieldOffset,  :FieldSize)"),
               [this](const TLeaderRecord &rule) {
                 Bind(*Query, {{"UseAttribute", rule.UseAttribute},
                               NumberOrNull("FieldOffset", rule.FieldOffset, rule.OffsetEmpty),
                               NumberOrNull("FieldSize", rule.FieldSize, rule.SizeEmpty)});
               });
}

void TKeywordIndexDlg::UpdateSearches()
{
  // First the searches without rules are turned off, then those with rules are turned on one by
  // one, so the flags match the tables whatever they were before.
  SetStatement(*Query, KeywordSearchTexts::DisableWithoutRules());
  ExecuteQuery();
  // The indexes with rules are read into a list of their own: the dialog keeps its indexes and
  // rules, which a failed save leaves for the user to save again.
  struct TNamed {
    int UseAttribute;
    QString Name;
  };
  std::vector<TNamed> named;
  SetStatement(*Query, KeywordSearchTexts::IndexesWithRules());
  // The rows are read to the end before the updates start, because those run on the same Query and
  // would end the result being walked.
  for (ExecuteQuery(); !Query->Eof(); Query->Next())
    named.push_back({Query->FieldAsInteger(QStringLiteral("USE_ATTRIBUTE")),
                     Query->FieldAsString(QStringLiteral("NAME"))});
  // An index without a name (stored empty, or its category emptied) would leave its search
  // without one: the search keeps its name.
  for (const TNamed &index : named) {
    if (index.Name.isEmpty())
      SetStatement(*Query, KeywordSearchTexts::EnableUnnamed(), {{"UseAttribute", index.UseAttribute}});
    else
      SetStatement(*Query, KeywordSearchTexts::EnableNamed(),
                   {{"SearchName", index.Name}, {"UseAttribute", index.UseAttribute}});
    ExecuteQuery();
  }
}

void TKeywordIndexDlg::SaveSearchOrder()
{
  // Writes each search the key of the place it now has. The set of keys stays the same and only
  // their holders change, so searches outside this list keep their position relative to those
  // places.
  for (const TSearchRecord &search : FSearches) {
    SetStatement(
        *Query,
        QStringLiteral("update Searches set Sort_Key = :SortKey where PARENT = 3  and Search_ID = :SearchID"),
        {{"SortKey", search.SortKey}, {"SearchID", search.SearchId}});
    ExecuteQuery();
  }
}
