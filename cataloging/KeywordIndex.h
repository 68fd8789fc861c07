// Keyword Index Configuration: the rules from which the keyword indexes are built from the MARC
// records (subfields of variable fields, character positions of the 008, 006/007 and UNIMARC coded
// fields and of the leader), the names of the indexes and the order in which the keyword search
// categories are offered. The whole configuration is held in memory while the dialog is open and
// written back in one transaction on Save, which also switches each keyword search on or off by
// whether its index has rules.
#pragma once

#include "core/QuarnellForm.h"

#include <QString>
#include <memory>
#include <vector>

class QGroupBox;
class QTabWidget;
class TButton;
class TMessageString;
class TRowsRead;
class TSelvarGrid;
class TStatusBar;

// Every rule carries the use attribute of its index first. Tags are held as three digits ("008")
// and stored as numbers. An offset or a size read empty shows as 0 and is written back empty while
// it is 0.
struct TVariableFieldRecord {
  int UseAttribute = 0;
  QString FieldTag;
  QString SubfieldList;
};

struct TFixedFieldRecord {
  int UseAttribute = 0;
  QString RecordType;     // at most 31 characters, stored upper-cased
  QString RecordBibLevel; // at most 31 characters, stored upper-cased
  qint64 FieldOffset = 0; // NUMBER(10), as the size
  qint64 FieldSize = 0;
  bool OffsetEmpty = false;
  bool SizeEmpty = false;
};

struct TOtherFixedFieldRecord {
  int UseAttribute = 0;
  QString FieldTag;
  QString FieldFormat; // one character, stored upper-cased
  qint64 FieldOffset = 0; // NUMBER(10), as the size
  qint64 FieldSize = 0;
  bool OffsetEmpty = false;
  bool SizeEmpty = false;
};

struct TUnimarcFixedFieldRecord {
  int UseAttribute = 0;
  QString FieldTag;
  QString FieldSubfield; // one character, stored as entered
  qint64 FieldOffset = 0; // NUMBER(10), as the size
  qint64 FieldSize = 0;
  bool OffsetEmpty = false;
  bool SizeEmpty = false;
};

struct TLeaderRecord {
  int UseAttribute = 0;
  qint64 FieldOffset = 0; // NUMBER(10), as the size
  qint64 FieldSize = 0;
  bool OffsetEmpty = false;
  bool SizeEmpty = false;
};

// One keyword index and all its rules.
struct TIndexRecord {
  int UseAttribute = 0;
  QString Name;      // the category the user edits, at most 31 characters
  QString IndexName; // the name of the index number, one blank when it has none
  std::vector<TVariableFieldRecord> VariableFields;
  std::vector<TVariableFieldRecord> UnimarcVariableFields; // only with the MARC format 9
  std::vector<TFixedFieldRecord> FixedFields;
  std::vector<TOtherFixedFieldRecord> OtherFixedFields;
  std::vector<TUnimarcFixedFieldRecord> UnimarcFixedFields;
  std::vector<TLeaderRecord> Leader; // at most one
};

// A keyword search category at its place in the search order; the sort keys stay with the places.
struct TSearchRecord {
  int SearchId = 0;
  QString Name;
  QString SortKey;
};

// The statements that switch the keyword searches by whether their index has rules: the first
// disables the search of every index without rules (1035, 8999 and 8900 stay as they are), the
// second reads the indexes with rules (USE_ATTRIBUTE, NAME) in use-attribute order, the third
// names and enables the search of :UseAttribute as :SearchName; the fourth enables the search of
// an index without a name, which keeps its own.
namespace KeywordSearchTexts {
QString DisableWithoutRules();
QString IndexesWithRules();
QString EnableNamed();
QString EnableUnnamed();
} // namespace KeywordSearchTexts

class TKeywordIndexDlg : public TQuarnellForm {
  Q_OBJECT

public:
  explicit TKeywordIndexDlg(QWidget *owner = nullptr);
  ~TKeywordIndexDlg() override;

  // The indexes with their rules, then the search order.
  void SyncWithDb() override;

  // The global MARC format toggle (1 UNIMARC, 9 MARC 21 and UNIMARC side by side); 0 without a row.
  qint64 MarcFormat();
  void LoadIndexes();
  // Every kind of rule of every index listed, with one statement per table whatever the number of
  // indexes; UNIMARC variable-field rules only with the MARC format 9, and of the leader an index's
  // first row.
  void LoadRules();
  void LoadSearches();
  // Swap the search at the row (0 the first) with the one above (below); nothing at the ends.
  void MoveSearchUp(int row);
  void MoveSearchDown(int row);

  const std::vector<TIndexRecord> &Indexes() const { return FIndexes; }
  const std::vector<TSearchRecord> &Searches() const { return FSearches; }

  QTabWidget *KeywordPageControl;
  QWidget *KeywordIndexTab;
  QWidget *UnimarcKeywordIndexTab;
  QWidget *SearchOrderTab;

  QGroupBox *IndexGroupBox;
  TSelvarGrid *IndexGrid;
  QGroupBox *IndexConfigurationGroupBox;
  QTabWidget *PageControl;
  QWidget *VariableFieldsTab;
  QWidget *FixedFieldsTab;
  QWidget *OtherFixedFieldsTab;
  QWidget *LeaderFieldTab;
  QWidget *UNIMARCFixedFieldsTab;
  TSelvarGrid *VariableFieldsGrid;
  TSelvarGrid *FixedFieldsGrid;
  TSelvarGrid *OtherFixedFieldsGrid;
  TSelvarGrid *LeaderGrid;
  TSelvarGrid *UNIMARCFixedFieldsGrid;
  TButton *AddVariableFieldButton;
  TButton *RemoveVariableFieldButton;
  TButton *AddFixedFieldButton;
  TButton *RemoveFixedFieldButton;
  TButton *AddOtherFixedFieldButton;
  TButton *RemoveOtherFixedFieldButton;
  TButton *AddUNIMARCFixedFieldButton;
  TButton *RemoveUNIMARCFixedFieldButton;

  QGroupBox *UnimarcIndexGroupBox;
  TSelvarGrid *UnimarcIndexGrid;
  QGroupBox *UnimarcIndexConfigurationGroupBox;
  QTabWidget *PageControlMultiple;
  QWidget *UnimarcVariableFieldsTab;
  QWidget *UnimarcLeaderFieldTab;
  QWidget *MultipleUnimarcFixedFieldsTab;
  TSelvarGrid *UnimarcVariableFieldsGrid;
  TSelvarGrid *UnimarcLeaderGrid;
  TSelvarGrid *MultipleUNIMARCFixedFieldsGrid;
  TButton *UnimarcAddVariableFieldButton;
  TButton *UnimarcRemoveVariableFieldButton;
  TButton *AddMultipleUNIMARCFixedFieldButton;
  TButton *RemoveMultipleUNIMARCFixedFieldButton;

  TSelvarGrid *SearchesGrid;
  TButton *SearchUpBtn;
  TButton *SearchDownBtn;

  TButton *SaveBtn;
  TButton *CancelButton;
  TButton *HelpBtn;
  TStatusBar *StatusBar;
  TMessageString *ReindexMessage;

protected:
  void FormShow() override;

private:
  struct TRuleGrid;
  struct TIndexPane;

  // The page of the keyword index tab (the MARC 21 one, or the UNIMARC one) with its index grid,
  // its configuration group and page control, and the rule grids on it.
  void BuildIndexPane(TIndexPane &pane, QWidget *tab);
  void AddRulePage(TIndexPane &pane, QWidget *page, const QString &caption, TSelvarGrid *grid, TButton *add,
                   TButton *remove);
  QWidget *BuildSearchOrderTab();

  TIndexRecord *IndexAt(const TSelvarGrid *indexGrid);
  QVariant IndexCell(int col, int row) const;
  void StoreIndexCell(int col, int row, const QVariant &value);
  void SizeIndexGrids();
  // The index grid's row is about to change, and has changed.
  void IndexSelecting(TIndexPane &pane, int row);
  void IndexSelected(TIndexPane &pane, int row);
  void SizeRuleGrids(const TIndexPane &pane);
  void SizeRuleGrid(TRuleGrid &rules);
  QVariant RuleCell(const TRuleGrid &rules, int col, int row);
  void StoreRuleCell(TRuleGrid &rules, int col, int row, const QVariant &value);
  void AddRule(TRuleGrid &rules);
  void RemoveRule(TRuleGrid &rules);
  void RuleGridExit(TRuleGrid &rules);
  // The user leaves a rule page: the rules of the page's kind go when the user agrees, else the
  // page stays.
  void PageChanging(TIndexPane &pane, int index);
  // Shows the page without asking.
  void ShowPage(TIndexPane &pane, QWidget *page);
  void SearchUpBtnClick();
  void SearchDownBtnClick();
  void SaveBtnClick();

  // For every index: the rules of one table deleted, then each of its rules of the list inserted
  // with the binds bindRule gives the insert.
  template <class Rule, class BindRule>
  void RewriteRules(std::vector<Rule> TIndexRecord::*rules, const QString &deleteSql,
                    const QString &insertSql, BindRule bindRule);
  void SaveIndexNames();
  void SaveVariableFields();
  void SaveFixedFields();
  void SaveOtherFixedFields();
  void SaveUnimarcFixedFields();
  void SaveLeader();
  void UpdateSearches();
  void SaveSearchOrder();

  std::vector<TIndexRecord> FIndexes;
  std::vector<TSearchRecord> FSearches;
  std::vector<std::unique_ptr<TRuleGrid>> FRuleGrids;
  std::unique_ptr<TIndexPane> FMarc21;
  std::unique_ptr<TIndexPane> FUnimarc;
  // The rows Save writes back, as read: the indexes' names, their rules and the keyword searches.
  TRowsRead *const FRowsRead;
};
