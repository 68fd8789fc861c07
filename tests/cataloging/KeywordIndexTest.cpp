/*
 * Drives the keyword index dialog against a demo database and checks both what it shows and what
 * Save stores. A test usually prepares rows by SQL, opens the dialog through open(), works its
 * grids and buttons inside the callback, and reads the tables back after the dialog has closed.
 * The dialog's own lists, reached through index() and tags(), show edits before they are stored.
 * Message boxes are answered through Scripted(), so an answer has to be queued before the click or
 * page change that raises the box, and recorded messages are cleared before a later check counts
 * them again.
 */
#include "cataloging/KeywordIndex.h"
#include "components/ColumnGrid.h"
#include "core/DialogTexts.h"
#include "core/MainDataModule.h"
#include "core/NodeKeys.h"
#include "foundation/GeneralModule.h"
#include "platform/oracle/Session.h"
#include "platform/rtl/Beep.h"
#include "platform/ui/Components.h"
#include "tests/support/Printers.h"
#include "tests/support/TestSupport.h"
#include "tests/support/db/FaultSweep.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

namespace {

using testsupport::Scripted;

// Compared as a whole text. The box has the type mtError even after a successful save, so the text
// and not the type tells success from failure.
const QString reindexReminder = QStringLiteral(
    "Just a reminder to reindex your keyword tables to apply the changes to existing database records.");

// The demo's keyword indexes by name: Anywhere 1035 (variable field 245), Author 1003 (100, 700),
// Location 8999 (other fixed field and leader), Place of Publication 59 (fixed field), Subject 21
// (650), Title 4 (245, 246, 740); Internal 8777 is never shown. Their searches 30-34 are disabled.
class KeywordIndexTest : public TDemoMainWindowTest {
protected:
  // The dialog reference is meant for use inside drive only; what Save stored is mostly checked
  // after this returns.
  void open(const std::function<void(TKeywordIndexDlg &)> &drive)
  {
    Open<TKeywordIndexDlg>(NodeKey::CatKeywordIndexingCatalog, drive);
  }

  // The row's TOGGLE_ID is fixed, so a test that sets several formats deletes the earlier row or
  // starts from a fresh database before each call.
  void setFormat(int format)
  {
    exec(QStringLiteral("insert into SYSTEM_TOGGLE (TOGGLE_ID, PARAMETER_ID, INSTITUTION_ID, TOGGLE_VALUE, "
                        "MODIFIED_BY, TIMESTAMP) values (9008, 8, NULL, %1, 1, sysdate)")
             .arg(format));
  }

  // The keyword searches 30-34 as "id|name|disabled|sort key".
  QStringList searches() const
  {
    // Ordered by id and not by SORT_KEY, so a row keeps its place in the expected list when the
    // sort keys change.
    return Rows("select SEARCH_ID, SEARCH_NAME, DISABLED, SORT_KEY from SEARCHES where PARENT = 3 order by "
                "SEARCH_ID");
  }

  // Grid rows count from 1 below the heading, list positions from 0. In the demo order 1035, 1003,
  // 8999, 59, 21, 4 the attribute 4 stands at position 5 and so in row 6.
  static int rowOf(const TKeywordIndexDlg &dlg, int useAttribute)
  {
    for (size_t i = 0; i < dlg.Indexes().size(); ++i)
      if (dlg.Indexes()[i].UseAttribute == useAttribute)
        return int(i) + 1;
    // The failure is recorded and the test goes on with row 1. index() turns that into position 0,
    // so neither helper is for use on an empty list.
    ADD_FAILURE() << "no index " << useAttribute;
    return 1;
  }

  // The reference points into the dialog's own list. Fetch it again after anything that reloads
  // the indexes, such as a refused save.
  static const TIndexRecord &index(const TKeywordIndexDlg &dlg, int useAttribute)
  {
    return dlg.Indexes()[size_t(rowOf(dlg, useAttribute) - 1)];
  }

  // Both index grids take their row number from the same list, so one rowOf() serves either.
  // Moving the row makes that index the current one, and the rule grids and the group box follow
  // it.
  static void select(TKeywordIndexDlg &dlg, int useAttribute, bool unimarc = false)
  {
    (unimarc ? dlg.UnimarcIndexGrid : dlg.IndexGrid)->SetRow(rowOf(dlg, useAttribute));
  }

  // Keeps the order of the list and does not sort, so the tests can see where adding, removing and
  // loading place a rule.
  static QStringList tags(const std::vector<TVariableFieldRecord> &rules)
  {
    QStringList result;
    for (const TVariableFieldRecord &rule : rules)
      result << rule.FieldTag;
    return result;
  }

  // Asks for each tab's own visible flag, in tab order, whichever page is current.
  static QStringList visibleTabs(const QTabWidget *pages)
  {
    QStringList result;
    for (int i = 0; i < pages->count(); ++i)
      if (pages->isTabVisible(i))
        result << pages->tabText(i);
    return result;
  }

  // Types into a cell as the person does; the editor hands the text to the dialog as it changes.
  static void type(TSelvarGrid *grid, int col, int row, const QString &text)
  {
    // The editor stays open when this returns. A test that needs the editing ended has to do that
    // itself.
    QWidget *editor = testsupport::OpenCellEditor(grid, col, row);
    // A fatal assertion leaves only this helper, not the test that called it; the caller goes on
    // with its next line.
    ASSERT_NE(editor, nullptr) << "the cell's editor is shown";
    // With the old text selected, the first key replaces it; without this the typed text would be
    // added to what the cell holds.
    if (auto *line = qobject_cast<QLineEdit *>(editor))
      line->selectAll();
    QTest::keyClicks(editor, text);
  }

  // Being a member of the fixture, it is built before the test body opens the dialog and destroyed
  // after the body has ended.
  TGeneralDataModule General;
};

// Covers the state after opening, before any edit: the list sorted by name, the pages that are
// visible, and which rule page comes up for which index.
TEST_F(KeywordIndexTest, OpensFromItsNodeWithTheIndexesByNameAndTheirRules)
{
  open([&](TKeywordIndexDlg &dlg) {
    EXPECT_EQ(dlg.Caption(), "Keyword Index Configuration");
    QStringList names;
    // IndexName and Name are separate values. They differ for 59, where the first carries the
    // position in the 008 field and the second is the category that can be edited.
    for (const TIndexRecord &index : dlg.Indexes())
      names << QStringLiteral("%1 %2 %3").arg(index.UseAttribute).arg(index.IndexName, index.Name);
    EXPECT_EQ(names, QStringList({"1035 Anywhere Anywhere", "1003 Author Author", "8999 Location Location",
                                  "59 Place of Publication (008/15-17) Place of Publication",
                                  "21 Subject Subject", "4 Title Title"}));
    // RowLimit counts the heading row too: six indexes and the heading make 7. Likewise the three
    // rules of Title give 4 below.
    EXPECT_EQ(dlg.IndexGrid->RowLimit(), 7);
    EXPECT_EQ(QStringList({dlg.IndexGrid->ColumnCaption(0), dlg.IndexGrid->ColumnCaption(1),
                           dlg.IndexGrid->ColumnCaption(2)}),
              QStringList({"Attribute", "Name", "Category"}));
    EXPECT_TRUE(dlg.StatusBar->SimpleText().startsWith("Last modified at "))
        << dlg.StatusBar->SimpleText().toStdString();
    EXPECT_EQ(tags(index(dlg, 4).VariableFields), QStringList({"245", "246", "740"}));
    // Tags are stored as numbers and shown with three digits, so 7 becomes 007.
    EXPECT_EQ(index(dlg, 8999).OtherFixedFields[0].FieldTag, "007") << "a tag stored as 7";

    // The MARC format 0: no UNIMARC page and no UNIMARC rule page.
    EXPECT_EQ(visibleTabs(dlg.KeywordPageControl), QStringList({"Keyword Index", "Search Order"}));
    EXPECT_EQ(visibleTabs(dlg.PageControl), QStringList({"Variable Fields", "Fixed Field (008)",
                                                         "Other Fixed Field (006/007)", "Leader Field"}));
    // The first index, 1035, is shown but cannot be edited.
    EXPECT_EQ(dlg.IndexConfigurationGroupBox->title(), "Index Configuration for Anywhere");
    EXPECT_FALSE(dlg.IndexConfigurationGroupBox->isEnabled());

    select(dlg, 4);
    EXPECT_EQ(dlg.IndexConfigurationGroupBox->title(), "Index Configuration for Title");
    EXPECT_TRUE(dlg.IndexConfigurationGroupBox->isEnabled());
    EXPECT_EQ(dlg.PageControl->currentWidget(), dlg.VariableFieldsTab);
    EXPECT_EQ(dlg.VariableFieldsGrid->RowLimit(), 4);
    // A grid without rules still shows one empty row to type in, so the limit is 2 for no rule as
    // well as for one. Only the size of the rule list tells the two apart.
    EXPECT_EQ(dlg.FixedFieldsGrid->RowLimit(), 2) << "one empty row";
    EXPECT_EQ(dlg.LeaderGrid->RowLimit(), 2);

    // 59 has fixed field rules alone, so selecting it has to change the page away from the
    // variable fields.
    select(dlg, 59);
    EXPECT_EQ(dlg.PageControl->currentWidget(), dlg.FixedFieldsTab) << "the first page with rules";
    select(dlg, 8999);
    EXPECT_EQ(dlg.PageControl->currentWidget(), dlg.OtherFixedFieldsTab);
    EXPECT_EQ(dlg.IndexConfigurationGroupBox->title(), "Index Configuration for Location");
    EXPECT_FALSE(dlg.IndexConfigurationGroupBox->isEnabled()) << "8999 is greyed out";
    // A page change by the user asks before it drops rules. The change that comes with selecting
    // another index must not take that path, or browsing the list would ask and delete.
    EXPECT_TRUE(Scripted().Messages().isEmpty()) << "the dialog changes its pages without asking";
  });
}

TEST_F(KeywordIndexTest, ThePagesFollowTheMarcFormat)
{
  // Formats 0 and 5 give the same pages. With 1 the UNIMARC fixed field page takes the place of
  // the 008 and 006/007 pages; with 9 the UNIMARC rules get a keyword page of their own and the
  // first page keeps its MARC-21 rule pages.
  struct Case {
    int format;
    QStringList pages;
    QStringList rulePages;
  } cases[] = {
      {0,
       {"Keyword Index", "Search Order"},
       {"Variable Fields", "Fixed Field (008)", "Other Fixed Field (006/007)", "Leader Field"}},
      {5,
       {"Keyword Index", "Search Order"},
       {"Variable Fields", "Fixed Field (008)", "Other Fixed Field (006/007)", "Leader Field"}},
      {1, {"Keyword Index", "Search Order"}, {"Variable Fields", "Leader Field", "UNIMARC Fixed Field"}},
      {9,
       {"MARC-21 Keyword Index", "UNIMARC Keyword Index", "Search Order"},
       {"Variable Fields", "Fixed Field (008)", "Other Fixed Field (006/007)", "Leader Field"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.format);
    // Takes away the toggle of the round before, so that the one inserted next is the only one for
    // this parameter.
    exec("delete from SYSTEM_TOGGLE where PARAMETER_ID = 8");
    setFormat(c.format);
    open([&](TKeywordIndexDlg &dlg) {
      EXPECT_EQ(visibleTabs(dlg.KeywordPageControl), c.pages);
      EXPECT_EQ(visibleTabs(dlg.PageControl), c.rulePages);
      EXPECT_EQ(dlg.KeywordPageControl->currentIndex(), 0);
      // These tabs are the same under every format, also where the UNIMARC keyword page itself is
      // hidden.
      EXPECT_EQ(visibleTabs(dlg.PageControlMultiple),
                QStringList({"Variable Fields", "Leader Field", "UNIMARC Fixed Fields"}));
    });
  }
}

// An index whose tables hold rules of several kinds keeps them all: the dialog loads every kind
// it writes back.
TEST_F(KeywordIndexTest, EveryKindOfRuleIsLoadedAndSavedAgain)
{
  // Title has three variable field rules in the demo; here it also gets one rule each of the
  // fixed, UNIMARC fixed and leader kinds. Save replaces what it has loaded, so a kind left out on
  // loading would be lost.
  exec("insert into KW_RULE_FIXED_FIELD (USE_ATTRIBUTE, RECORD_TYPE, RECORD_BIB_LEVEL, FIELD_OFFSET, "
       "FIELD_SIZE) "
       "values (4, 'A', 'M', 7, 4)");
  exec("insert into KW_RULE_UNIMARC_FIXED (USE_ATTRIBUTE, FIELD_TAG, FIELD_SUBFIELD, FIELD_OFFSET, "
       "FIELD_SIZE) "
       "values (4, 100, 'a', 9, 4)");
  exec("insert into KW_RULE_LEADER (USE_ATTRIBUTE, FIELD_OFFSET, FIELD_SIZE) values (4, 7, 1)");
  // 8999 already has the leader rule 6|1, so this makes it the one index with two of them.
  exec("insert into KW_RULE_LEADER (USE_ATTRIBUTE, FIELD_OFFSET, FIELD_SIZE) values (8999, 8, 2)");
  // Read before the dialog opens, to show that both leader rules of 8999 were there and that the
  // missing 8|2 at the end is the work of the save.
  const QStringList leaderBefore = Rows("select USE_ATTRIBUTE, FIELD_OFFSET, FIELD_SIZE from KW_RULE_LEADER "
                                        "order by USE_ATTRIBUTE, FIELD_OFFSET");
  EXPECT_EQ(leaderBefore, QStringList({"4|7|1", "8999|6|1", "8999|8|2"}));
  open([&](TKeywordIndexDlg &dlg) {
    const TIndexRecord &title = index(dlg, 4);
    EXPECT_EQ(title.VariableFields.size(), 3u);
    EXPECT_EQ(title.FixedFields.size(), 1u);
    EXPECT_EQ(title.UnimarcFixedFields.size(), 1u);
    EXPECT_EQ(title.Leader.size(), 1u);
    Scripted().AnswerMessage(mrOk);
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(
      Rows("select FIELD_TAG, SUBFIELD_LIST from KW_RULE_VARIABLE_FIELD where USE_ATTRIBUTE = 4 order by "
           "FIELD_TAG"),
      QStringList({"245|abnp", "246|abnp", "740|anp"}));
  EXPECT_EQ(
      Rows("select RECORD_TYPE, RECORD_BIB_LEVEL, FIELD_OFFSET, FIELD_SIZE from KW_RULE_FIXED_FIELD where "
           "USE_ATTRIBUTE = 4"),
      QStringList({"A|M|7|4"}));
  // This test sets no UNIMARC format, so the page for this rule is not visible, and still the rule
  // has to survive the save.
  EXPECT_EQ(Rows("select FIELD_TAG, FIELD_SUBFIELD from KW_RULE_UNIMARC_FIXED where USE_ATTRIBUTE = 4"),
            QStringList({"100|a"}));
  // The leader keeps one rule per index: the first.
  EXPECT_EQ(Rows("select USE_ATTRIBUTE, FIELD_OFFSET, FIELD_SIZE from KW_RULE_LEADER order by USE_ATTRIBUTE"),
            QStringList({"4|7|1", "8999|6|1"}));
  EXPECT_EQ(Rows("select count(*) from KW_RULE_VARIABLE_FIELD where USE_ATTRIBUTE = 8777"),
            QStringList({"0"}));
}

// Under the other formats these rules are not loaded, and Save has to leave their rows alone
// rather than take the empty list for a deletion.
TEST_F(KeywordIndexTest, UnimarcVariableFieldRulesBelongToTheMarcFormat9Alone)
{
  for (int format : {0, 1, 5, 9}) {
    SCOPED_TRACE(format);
    // Each round inserts the same rules and the same toggle row, so it needs a database without
    // those of the round before.
    reconnectToFreshDatabase();
    exec("insert into KW_RULE_UNIMARC_VARIABLE_FIELD (USE_ATTRIBUTE, FIELD_TAG, SUBFIELD_LIST) values (4, "
         "200, 'a')");
    exec("insert into KW_RULE_UNIMARC_VARIABLE_FIELD (USE_ATTRIBUTE, FIELD_TAG, SUBFIELD_LIST) values (4, 8, "
         "'e')");
    setFormat(format);
    open([&](TKeywordIndexDlg &dlg) {
      // The list keeps 200 before 008, as inserted. The query after the save orders by the stored
      // number and so gives 8 before 200.
      EXPECT_EQ(tags(index(dlg, 4).UnimarcVariableFields),
                format == 9 ? QStringList({"200", "008"}) : QStringList());
      if (format == 9) {
        // The UNIMARC page has its own index grid and rule pages, so both the page and the row in
        // its grid are set before typing.
        dlg.KeywordPageControl->setCurrentWidget(dlg.UnimarcKeywordIndexTab);
        select(dlg, 4, true);
        EXPECT_EQ(dlg.PageControlMultiple->currentWidget(), dlg.UnimarcVariableFieldsTab);
        // Column 1 holds the subfields and row 1 is the rule for 200, so 'a' becomes 'ac' there
        // and the rule for 8 stays as it is.
        type(dlg.UnimarcVariableFieldsGrid, 1, 1, "ac");
      }
      Scripted().AnswerMessage(mrOk);
      dlg.SaveBtn->click();
      Scripted().ClearRequests();
    });
    // For 0, 1 and 5 both rows come back exactly as inserted, although the dialog was saved
    // without showing them.
    EXPECT_EQ(Rows("select FIELD_TAG, SUBFIELD_LIST from KW_RULE_UNIMARC_VARIABLE_FIELD order by FIELD_TAG"),
              format == 9 ? QStringList({"8|e", "200|ac"}) : QStringList({"8|e", "200|a"}));
  }
}

// Save settles each search from its index: it takes over the index's name, and it is enabled if
// the index has rules. 1035 and 8900 need no rules for that.
TEST_F(KeywordIndexTest, SaveWritesTheRulesSwitchesTheSearchesAndClosesWithTheReminder)
{
  // A stored name longer than the dialog's 31 characters (kept whole while it is not edited; a
  // typed name is held to 31), an index whose only rules are UNIMARC variable field rules, and the
  // fixed searches of 1035 and 8900 without rules.
  exec("update KW_RULE_INDEX set NAME = 'Subject headings of every kind and more' where USE_ATTRIBUTE = 21");
  exec("insert into KW_RULE_INDEX (USE_ATTRIBUTE, NAME) values (1018, 'Publisher')");
  exec("insert into KW_RULE_UNIMARC_VARIABLE_FIELD (USE_ATTRIBUTE, FIELD_TAG, SUBFIELD_LIST) values (1018, "
       "210, "
       "'c')");
  exec("insert into KW_RULE_INDEX (USE_ATTRIBUTE, NAME) values (8900, 'Full Text')");
  // Leaves 1035 without any rule, so that its search 36 can show the exception.
  exec("delete from KW_RULE_VARIABLE_FIELD where USE_ATTRIBUTE = 1035");
  // Turns the searches 30-34 on, so that a 1 found among them afterwards was set by the save.
  exec("update SEARCHES set DISABLED = 0 where PARENT = 3");
  // Starts disabled, the opposite of what is expected: the single UNIMARC variable field rule of
  // 1018 has to turn it on.
  exec("insert into SEARCHES (SEARCH_ID, TREE_LEVEL, PARENT, SEARCH_NAME, USE_ATTRIBUTE, SEARCH_TYPE, "
       "SORT_KEY, "
       "DISABLED) values (35, 2, 3, 'Publisher', 1018, 3, 60, 1)");
  exec("insert into SEARCHES (SEARCH_ID, TREE_LEVEL, PARENT, SEARCH_NAME, USE_ATTRIBUTE, SEARCH_TYPE, "
       "SORT_KEY, "
       "DISABLED) values (36, 2, 3, 'Anywhere', 1035, 3, 70, 0)");
  exec("insert into SEARCHES (SEARCH_ID, TREE_LEVEL, PARENT, SEARCH_NAME, USE_ATTRIBUTE, SEARCH_TYPE, "
       "SORT_KEY, "
       "DISABLED) values (37, 2, 3, 'Full Text', 8900, 3, 80, 0)");
  // No index 1020 exists, so this search starts enabled and has to end disabled.
  exec("insert into SEARCHES (SEARCH_ID, TREE_LEVEL, PARENT, SEARCH_NAME, USE_ATTRIBUTE, SEARCH_TYPE, "
       "SORT_KEY, "
       "DISABLED) values (38, 2, 3, 'Editor', 1020, 3, 90, 0)");
  open([&](TKeywordIndexDlg &dlg) {
    EXPECT_EQ(index(dlg, 21).Name, "Subject headings of every kind and more");
    // Title loses its rules, Subject is renamed.
    select(dlg, 4);
    // One click removes one rule, and Title has three.
    for (int i = 0; i < 3; ++i)
      dlg.RemoveVariableFieldButton->click();
    EXPECT_TRUE(index(dlg, 4).VariableFields.empty());
    // The typed name has 32 characters. The cell takes 31, so "work" ends as "wor" in the index
    // and in its search.
    type(dlg.IndexGrid, 2, rowOf(dlg, 59), "Place of publication of the work");
    // A lower-case record type is stored upper-cased.
    select(dlg, 59);
    type(dlg.FixedFieldsGrid, 0, 1, "am");
    // Created just before the click, so that it counts the beeps of the save alone. The reminder
    // comes without one, unlike the warnings about duplicates and about lost data.
    TBeepCounter beeps;
    Scripted().AnswerMessage(mrOk);
    dlg.SaveBtn->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({reindexReminder}));
    EXPECT_EQ(Scripted().Requests(testsupport::Request::Message)[0].type, mtError);
    EXPECT_EQ(beeps.Count(), 0);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.ModalResult(), mrOk);
  });
  // The save has to commit before the dialog closes; a transaction left open would keep its
  // changes unfinished.
  EXPECT_FALSE(MainDM->MainSession->InTransaction());
  const QString user = QString::number(MainDM->UserId);
  // 21 was not edited and still carries the user's id, since the save writes the listed indexes.
  // 8777 is not in the list and keeps the id it had.
  EXPECT_EQ(
      Rows("select USE_ATTRIBUTE, NAME, MODIFIED_BY from KW_RULE_INDEX where USE_ATTRIBUTE in (21, 59, 8777) "
           "order by USE_ATTRIBUTE"),
      QStringList({"21|Subject headings of every kind and more|" + user, "59|Place of publication of the wor|" + user,
                   "8777|Internal|1"}));
  EXPECT_EQ(Rows("select RECORD_TYPE, RECORD_BIB_LEVEL from KW_RULE_FIXED_FIELD where USE_ATTRIBUTE = 59"),
            QStringList({"AM|ABCDMS"}));
  EXPECT_EQ(Rows("select count(*) from KW_RULE_VARIABLE_FIELD where USE_ATTRIBUTE = 4"), QStringList({"0"}));
  // The sort keys stay as they were because no search was moved.
  EXPECT_EQ(searches(), QStringList({
                            "30|Title|1|10",                           // no rules left
                            "31|Author|0|20",                          //
                            "32|Subject headings of every kind and more|0|30", // renamed from its index
                            "33|Place of publication of the wor|0|40",         //
                            "34|Location|0|50",                        // 8999 has rules
                            "35|Publisher|0|60",                       // UNIMARC variable fields count
                            "36|Anywhere|0|70",                        // 1035 without rules stays on
                            "37|Full Text|0|80",                       // 8900 too
                            "38|Editor|1|90",                          // an index number without index
                        }));
}

// A search takes its index's name on Save; an index without one, stored so by another program or
// its category emptied by the user, leaves its search the name it has rather than none. A rule's
// offset and size stored empty stay empty.
TEST_F(KeywordIndexTest, AnIndexWithoutANameLeavesItsSearchItsNameAndEmptyRuleCellsStayEmpty)
{
  exec("update KW_RULE_INDEX set NAME = NULL where USE_ATTRIBUTE = 1003");
  // An empty number must not turn into 0 on its way through the dialog, as 0 is a valid offset.
  // Each kind with an offset and a size gets an empty one here, in differing columns.
  exec("insert into KW_RULE_FIXED_FIELD (USE_ATTRIBUTE, RECORD_TYPE, RECORD_BIB_LEVEL, FIELD_OFFSET, "
       "FIELD_SIZE) values (4, 'A', NULL, NULL, NULL)");
  exec("insert into KW_RULE_OTHER_FIXED_FIELD (USE_ATTRIBUTE, FIELD_TAG, FIELD_FORMAT, FIELD_OFFSET, "
       "FIELD_SIZE) values (4, 7, 'A', 2, NULL)");
  exec("insert into KW_RULE_UNIMARC_FIXED (USE_ATTRIBUTE, FIELD_TAG, FIELD_SUBFIELD, FIELD_OFFSET, "
       "FIELD_SIZE) values (4, 100, 'a', NULL, 4)");
  exec("insert into KW_RULE_LEADER (USE_ATTRIBUTE, FIELD_OFFSET, FIELD_SIZE) values (4, NULL, 3)");
  open([&](TKeywordIndexDlg &dlg) {
    // Comparing with QString() holds for a null and for an empty string alike, so this asks only
    // that there is no text.
    EXPECT_EQ(index(dlg, 1003).Name, QString());
    // Subject's category is emptied as the person does it.
    QWidget *editor = testsupport::OpenCellEditor(dlg.IndexGrid, 2, rowOf(dlg, 21));
    ASSERT_NE(editor, nullptr);
    if (auto *line = qobject_cast<QLineEdit *>(editor))
      line->selectAll();
    // With the whole text selected, one Backspace empties the cell.
    QTest::keyClick(editor, Qt::Key_Backspace);
    // Ends the editing, so that the name is checked as the closed cell leaves it.
    dlg.IndexGrid->HideEditor();
    EXPECT_EQ(index(dlg, 21).Name, QString());
    Scripted().AnswerMessage(mrOk);
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  // Oracle stores an empty string as NULL, so the emptied name and the one that was never there
  // read the same.
  EXPECT_EQ(Rows("select USE_ATTRIBUTE, NAME from KW_RULE_INDEX where USE_ATTRIBUTE in (21, 1003) order by "
                 "USE_ATTRIBUTE"),
            QStringList({"21|NULL", "1003|NULL"}));
  // All five are enabled, since each of their indexes has rules. Author and Subject keep the names
  // the searches had before.
  EXPECT_EQ(searches(), QStringList({"30|Title|0|10", "31|Author|0|20", "32|Subject|0|30",
                                     "33|Place of Publication|0|40", "34|Location|0|50"}));
  EXPECT_EQ(Rows("select RECORD_TYPE, RECORD_BIB_LEVEL, FIELD_OFFSET, FIELD_SIZE from KW_RULE_FIXED_FIELD "
                 "where USE_ATTRIBUTE = 4"),
            QStringList({"A|NULL|NULL|NULL"}));
  // The tag shown with three digits goes back to the table as the number 7.
  EXPECT_EQ(Rows("select FIELD_TAG, FIELD_FORMAT, FIELD_OFFSET, FIELD_SIZE from KW_RULE_OTHER_FIXED_FIELD "
                 "where USE_ATTRIBUTE = 4"),
            QStringList({"7|A|2|NULL"}));
  EXPECT_EQ(Rows("select FIELD_TAG, FIELD_SUBFIELD, FIELD_OFFSET, FIELD_SIZE from KW_RULE_UNIMARC_FIXED "
                 "where USE_ATTRIBUTE = 4"),
            QStringList({"100|a|NULL|4"}));
  EXPECT_EQ(Rows("select FIELD_OFFSET, FIELD_SIZE from KW_RULE_LEADER where USE_ATTRIBUTE = 4"),
            QStringList({"NULL|3"}));
}

// The sort keys belong to the places in the list: moving a search hands it the key of its new
// place, so the set of keys never changes.
TEST_F(KeywordIndexTest, TheSearchOrderMovesSearchesAndTheSortKeysStayWithTheirPlaces)
{
  exec("update SEARCHES set DISABLED = 0 where PARENT = 3");
  // Leaves four enabled searches, of which the one for 8999 is not offered either; three remain to
  // be moved.
  exec("update SEARCHES set DISABLED = 1 where SEARCH_ID = 33");
  open([&](TKeywordIndexDlg &dlg) {
    // Reads the dialog's list anew on each call and puts the key beside the name, so one
    // comparison checks both the order and the keys.
    auto order = [&] {
      QStringList result;
      for (const TSearchRecord &search : dlg.Searches())
        result << QStringLiteral("%1 %2 %3").arg(search.SearchId).arg(search.Name, search.SortKey);
      return result;
    };
    // 8999 and the disabled search are not offered.
    EXPECT_EQ(order(), QStringList({"30 Title 10", "31 Author 20", "32 Subject 30"}));
    EXPECT_EQ(dlg.SearchesGrid->RowLimit(), 4);
    dlg.KeywordPageControl->setCurrentWidget(dlg.SearchOrderTab);
    dlg.SearchesGrid->SetRow(1);
    dlg.SearchUpBtn->click();
    EXPECT_EQ(order(), QStringList({"30 Title 10", "31 Author 20", "32 Subject 30"})) << "the first stays";
    dlg.SearchesGrid->SetRow(3);
    dlg.SearchDownBtn->click();
    EXPECT_EQ(dlg.SearchesGrid->Row(), 3) << "the last stays";
    // Subject goes from row 3 to 1 in two steps: 30, 32, 31 and then 32, 30, 31. The second click
    // moves the same search only because the cursor went along with it.
    dlg.SearchUpBtn->click();
    dlg.SearchUpBtn->click();
    EXPECT_EQ(dlg.SearchesGrid->Row(), 1) << "the cursor goes with the search";
    EXPECT_EQ(order(), QStringList({"32 Subject 10", "30 Title 20", "31 Author 30"}));
    // One down and one up cancel each other, so the keys must come back as well as the order.
    dlg.SearchDownBtn->click();
    dlg.SearchUpBtn->click();
    EXPECT_EQ(order(), QStringList({"32 Subject 10", "30 Title 20", "31 Author 30"}));
    Scripted().AnswerMessage(mrOk);
    dlg.SaveBtn->click();
  });
  // Title got the second place and its key 20, Author the third with 30, Subject the first with
  // 10.
  EXPECT_EQ(
      Rows("select SEARCH_ID, SORT_KEY from SEARCHES where SEARCH_ID in (30, 31, 32) order by SEARCH_ID"),
      QStringList({"30|20", "31|30", "32|10"}));
}

// Add, Remove and typing all work on the rule list of the current index. The sizes and tags of
// that list are checked beside the grid, because the grid alone cannot show whether its one row is
// a rule or just empty.
TEST_F(KeywordIndexTest, RulesAreAddedRemovedAndTypedAsTheGridAllows)
{
  open([&](TKeywordIndexDlg &dlg) {
    select(dlg, 1003);
    // Add on an empty fixed-field grid gives one row with the cursor in it.
    Scripted().AnswerMessage(mrYes);
    // Author has variable field rules, so leaving their page asks first; the Yes queued above lets
    // the change go through and drops them.
    dlg.PageControl->setCurrentWidget(dlg.FixedFieldsTab);
    EXPECT_EQ(dlg.FixedFieldsGrid->RowLimit(), 2);
    // The new rule takes the place of the empty row, so the limit stays 2 while the list grows
    // from 0 to 1.
    dlg.AddFixedFieldButton->click();
    EXPECT_EQ(dlg.FixedFieldsGrid->RowLimit(), 2);
    EXPECT_EQ(dlg.FixedFieldsGrid->Row(), 1);
    EXPECT_EQ(dlg.FixedFieldsGrid->Col(), 0);
    EXPECT_EQ(index(dlg, 1003).FixedFields.size(), 1u);
    // A new rule has to carry the number of its index, as the rule tables tie a rule to its index
    // by that number alone.
    EXPECT_EQ(index(dlg, 1003).FixedFields[0].UseAttribute, 1003);
    EXPECT_TRUE(index(dlg, 1003).VariableFields.empty()) << "leaving the variable fields emptied them";
    Scripted().ClearRequests();

    // Removing the second of four rules leaves 1, 4, 3.
    select(dlg, 4);
    EXPECT_EQ(dlg.PageControl->currentWidget(), dlg.VariableFieldsTab);
    dlg.AddVariableFieldButton->click();
    EXPECT_EQ(dlg.VariableFieldsGrid->Row(), 4);
    // The x and the a are refused, which leaves 7, 3 and 0.
    type(dlg.VariableFieldsGrid, 0, 4, "7x3a0");
    EXPECT_EQ(index(dlg, 4).VariableFields[3].FieldTag, "730") << "digits only, three of them";
    dlg.VariableFieldsGrid->SetRow(2);
    // The last rule moves into the gap instead of the others closing up: 245, 246, 740, 730
    // becomes 245, 730, 740.
    dlg.RemoveVariableFieldButton->click();
    EXPECT_EQ(tags(index(dlg, 4).VariableFields), QStringList({"245", "730", "740"}));
    EXPECT_EQ(dlg.VariableFieldsGrid->RowLimit(), 4);

    // A value typed into the empty row makes the index's first rule of the kind.
    select(dlg, 21);
    dlg.RemoveVariableFieldButton->click();
    EXPECT_TRUE(index(dlg, 21).VariableFields.empty());
    // Subject had one rule, already gone. A click with nothing to remove must change nothing and
    // tell nothing.
    dlg.RemoveVariableFieldButton->click();
    type(dlg.VariableFieldsGrid, 0, 1, "600");
    ASSERT_EQ(index(dlg, 21).VariableFields.size(), 1u);
    EXPECT_EQ(index(dlg, 21).VariableFields[0].FieldTag, "600");
    EXPECT_EQ(index(dlg, 21).VariableFields[0].UseAttribute, 21);
    // Counts from the clearing above: adding, removing, typing and changing the index raise no
    // message.
    EXPECT_TRUE(Scripted().Messages().isEmpty());
  });
}

TEST_F(KeywordIndexTest, LeavingAGridWithTwoEqualRulesTellsThemAndKeepsThem)
{
  // The second case is the counterpart with two different tags, where leaving the grid must stay
  // silent.
  struct Case {
    QString second;
    bool duplicate;
  } cases[] = {{"245", true}, {"246", false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.second.toStdString());
    open([&](TKeywordIndexDlg &dlg) {
      // The check hangs on the focus leaving the grid, and focus moves are only delivered as for a
      // person while the window is active.
      ASSERT_TRUE(testsupport::showActive(&dlg));
      select(dlg, 1003);
      // Author has the tags 100 and 700 in rows 1 and 2; both are typed over, which gives 245
      // twice in the first case.
      type(dlg.VariableFieldsGrid, 0, 1, "245");
      type(dlg.VariableFieldsGrid, 0, 2, c.second);
      // Puts the cursor on the second rule, so that finding it in row 1 afterwards shows that the
      // dialog moved it.
      dlg.VariableFieldsGrid->SetRow(2);
      TBeepCounter beeps;
      if (c.duplicate)
        Scripted().AnswerMessage(mrOk);
      // Moving to the index grid is what leaves the rule grid and starts the comparison.
      dlg.IndexGrid->setFocus();
      if (c.duplicate) {
        ASSERT_EQ(Scripted().Messages(), QStringList({"Duplicate entries are not allowed."}));
        EXPECT_EQ(Scripted().Requests(testsupport::Request::Message)[0].type, mtError);
        EXPECT_EQ(beeps.Count(), 1);
        EXPECT_EQ(dlg.VariableFieldsGrid->Row(), 1);
      } else {
        EXPECT_TRUE(Scripted().Messages().isEmpty());
      }
      // The user is told of the duplicate, but neither rule is dropped or changed.
      EXPECT_EQ(tags(index(dlg, 1003).VariableFields), QStringList({"245", c.second})) << "the rules stay";
      Scripted().ClearRequests();
    });
  }
}

// An index is meant to keep rules of the page in use, so going to another rule page drops those of
// the page left, once the user agrees.
TEST_F(KeywordIndexTest, LeavingARulePageWithRulesAsksBeforeTheyGo)
{
  for (TModalResult answer : {mrNo, mrYes}) {
    SCOPED_TRACE(answer);
    open([&](TKeywordIndexDlg &dlg) {
      select(dlg, 4);
      TBeepCounter beeps;
      Scripted().AnswerMessage(answer);
      // The box comes up during this call and is answered there. After No the pages are back on
      // the variable fields with all three rules.
      dlg.PageControl->setCurrentWidget(dlg.LeaderFieldTab);
      // The space at the end belongs to the message.
      EXPECT_EQ(Scripted().Messages(), QStringList({"WARNING: The current data will be lost. Continue? "}));
      EXPECT_EQ(Scripted().Requests(testsupport::Request::Message)[0].type, mtConfirmation);
      EXPECT_EQ(beeps.Count(), 1);
      if (answer == mrNo) {
        EXPECT_EQ(dlg.PageControl->currentWidget(), dlg.VariableFieldsTab);
        EXPECT_EQ(index(dlg, 4).VariableFields.size(), 3u);
      } else {
        EXPECT_EQ(dlg.PageControl->currentWidget(), dlg.LeaderFieldTab);
        EXPECT_TRUE(index(dlg, 4).VariableFields.empty());
        // A page whose kind the index does not have is left without asking.
        Scripted().ClearRequests();
        // The leader page and then the emptied variable field page are left here, both without
        // rules, so there is nothing to ask about.
        dlg.PageControl->setCurrentWidget(dlg.VariableFieldsTab);
        dlg.PageControl->setCurrentWidget(dlg.FixedFieldsTab);
        EXPECT_TRUE(Scripted().Messages().isEmpty());
      }
      Scripted().ClearRequests();
    });
  }
}

// A rule cell still being typed belongs to its page: emptying the page's rules takes it too, and
// the save brings no rule back from it.
TEST_F(KeywordIndexTest, ACellBeingTypedGoesWithTheRulesOfThePageLeft)
{
  open([&](TKeywordIndexDlg &dlg) {
    select(dlg, 4);
    // The editor is still open with "xy" when the page changes. Typing into an empty row makes a
    // new rule, so text handed over after the emptying would bring one back.
    type(dlg.VariableFieldsGrid, 1, 1, "xy");
    Scripted().AnswerMessage(mrYes);
    dlg.PageControl->setCurrentWidget(dlg.LeaderFieldTab);
    EXPECT_TRUE(index(dlg, 4).VariableFields.empty());
    Scripted().ClearRequests();
    Scripted().AnswerMessage(mrOk);
    dlg.SaveBtn->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({reindexReminder}));
  });
  EXPECT_EQ(Rows("select FIELD_TAG, SUBFIELD_LIST from KW_RULE_VARIABLE_FIELD where USE_ATTRIBUTE = 4"),
            QStringList());
}

// Opening reads each table of rules once, however many indexes and rules the database holds; every
// rule still goes to its own index, in the order its table gives them.
TEST_F(KeywordIndexTest, TheRulesAreReadWithAsManyStatementsWhateverTheirNumber)
{
  // With format 9 the UNIMARC variable fields are loaded too, so their table is part of the count.
  setFormat(9);
  auto statementsToLoad = [&] {
    int count = -1;
    open([&](TKeywordIndexDlg &dlg) {
      // Reset after the dialog is open, so that only the statements of the reload are counted.
      MainDM->MainSession->ResetExecutionCount();
      dlg.SyncWithDb();
      count = MainDM->MainSession->ExecutionCount();
    });
    return count;
  };
  // The count with the demo rows alone, taken before the inserts, against which the larger
  // database is measured.
  const int demo = statementsToLoad();
  for (int attribute = 7001; attribute <= 7020; ++attribute) {
    exec(QStringLiteral("insert into KW_RULE_INDEX (USE_ATTRIBUTE, NAME) values (%1, 'Index %1')").arg(attribute));
    // The values go in without column names and so follow the order of the table's columns. Tag
    // 500 goes in before 20, so that sorting by tag would show, and the leader gets two rows, of
    // which only the first may be loaded.
    for (const QString &values : {QStringLiteral("KW_RULE_VARIABLE_FIELD values (%1, 500, 'a')"),
                                  QStringLiteral("KW_RULE_VARIABLE_FIELD values (%1, 20, 'b')"),
                                  QStringLiteral("KW_RULE_UNIMARC_VARIABLE_FIELD values (%1, 200, 'c')"),
                                  QStringLiteral("KW_RULE_FIXED_FIELD values (%1, 'A', 'M', 7, 2)"),
                                  QStringLiteral("KW_RULE_OTHER_FIXED_FIELD values (%1, 7, 'C', 1, 1)"),
                                  QStringLiteral("KW_RULE_UNIMARC_FIXED values (%1, 100, 'a', 9, 4)"),
                                  QStringLiteral("KW_RULE_LEADER values (%1, 6, 1)"),
                                  QStringLiteral("KW_RULE_LEADER values (%1, 7, 1)")})
      exec(QStringLiteral("insert into ") + values.arg(attribute));
  }
  EXPECT_EQ(statementsToLoad(), demo) << "20 more indexes with rules of every kind";

  open([&](TKeywordIndexDlg &dlg) {
    // Six from the demo and the twenty added; 8777 is still left out.
    ASSERT_EQ(dlg.Indexes().size(), 26u);
    // One from the middle of the added range, where rules given to a neighbouring index would
    // show.
    const TIndexRecord &added = index(dlg, 7013);
    EXPECT_EQ(tags(added.VariableFields), QStringList({"500", "020"}));
    EXPECT_EQ(tags(added.UnimarcVariableFields), QStringList({"200"}));
    ASSERT_EQ(added.FixedFields.size(), 1u);
    EXPECT_EQ(added.FixedFields[0].FieldOffset, 7);
    ASSERT_EQ(added.OtherFixedFields.size(), 1u);
    EXPECT_EQ(added.OtherFixedFields[0].FieldTag, "007");
    ASSERT_EQ(added.UnimarcFixedFields.size(), 1u);
    EXPECT_EQ(added.UnimarcFixedFields[0].FieldSize, 4);
    ASSERT_EQ(added.Leader.size(), 1u) << "of the leader the first row";
    EXPECT_EQ(added.Leader[0].FieldOffset, 6);
    // An index that was there before must not have picked up any of the added rules.
    EXPECT_EQ(tags(index(dlg, 4).VariableFields), QStringList({"245", "246", "740"}));
  });
}

TEST_F(KeywordIndexTest, WithoutIndexesTheDialogOpensAndSaves)
{
  // 8777 stays in the table, but the dialog does not list it, so its list is empty. The helpers
  // select() and index() cannot be used in this test.
  exec("delete from KW_RULE_INDEX where USE_ATTRIBUTE <> 8777");
  open([&](TKeywordIndexDlg &dlg) {
    EXPECT_TRUE(dlg.Indexes().empty());
    EXPECT_EQ(dlg.IndexGrid->RowLimit(), 2);
    EXPECT_EQ(dlg.VariableFieldsGrid->RowLimit(), 2);
    EXPECT_FALSE(dlg.IndexConfigurationGroupBox->isEnabled());
    // With no index to belong to, Add must not make a rule.
    dlg.AddVariableFieldButton->click();
    Scripted().AnswerMessage(mrOk);
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  // The rules of the deleted indexes are still there: one of 1035, two of 1003, one of 21 and
  // three of 4. Save replaces rules only for indexes it lists.
  EXPECT_EQ(Rows("select count(*) from KW_RULE_VARIABLE_FIELD"), QStringList({"7"})) << "nothing deleted";
}

// A failed save is undone and told, and the dialog stays open with what the user did.
// Another workstation adds, changes or deletes a rule, or renames an index, while the dialog is open:
// Save writes nothing and tells it, the dialog shows the indexes as stored, and the next Save of the
// user's change keeps the other workstation's.
TEST_F(KeywordIndexTest, ARuleOrIndexChangedElsewhereStopsTheSaveAndTheDialogShowsTheIndexesAsStored)
{
  // Each case changes an index other than 4, which the user edits, so any difference in the stored
  // data is enough to refuse the save, not just one in the edited index.
  const struct {
    const char *elsewhere;
    int useAttribute; // the index the other workstation changed
    QString name;     // its name and variable-field tags shown after the refusal
    QStringList tags;
  } cases[] = {
      {"insert into KW_RULE_VARIABLE_FIELD (USE_ATTRIBUTE, FIELD_TAG, SUBFIELD_LIST) values (21, 651, 'a')",
       21,
       "Subject",
       {"650", "651"}},
      {"update KW_RULE_VARIABLE_FIELD set SUBFIELD_LIST = 'ab' where USE_ATTRIBUTE = 1035", 1035, "Anywhere",
       {"245"}},
      {"delete from KW_RULE_VARIABLE_FIELD where USE_ATTRIBUTE = 1003 and FIELD_TAG = 700", 1003, "Author",
       {"100"}},
      {"update KW_RULE_INDEX set NAME = 'Subjects' where USE_ATTRIBUTE = 21", 21, "Subjects", {"650"}},
  };
  const QString rulesSql = "select USE_ATTRIBUTE, FIELD_TAG, SUBFIELD_LIST from KW_RULE_VARIABLE_FIELD "
                           "order by USE_ATTRIBUTE, FIELD_TAG";
  for (const auto &c : cases) {
    SCOPED_TRACE(c.elsewhere);
    reconnectToFreshDatabase();
    // Declared outside the callback, because it is compared again after the dialog has closed.
    QStringList rules;
    open([&](TKeywordIndexDlg &dlg) {
      // Edited before the change from elsewhere, so that the save has something of the user's to
      // write.
      type(dlg.IndexGrid, 2, rowOf(dlg, 4), "Titles");
      exec(c.elsewhere);
      // Taken after the other change: these are the rows that both the refused and the repeated
      // save have to leave. The changed subfields of 1035 show only here, as its tags stay the
      // same.
      rules = Rows(rulesSql);
      testsupport::ExpectChangedElsewhereRefusal(FPath, dlg.SaveBtn);
      ASSERT_TRUE(dlg.isVisible());
      // The refusal loads the indexes again, which drops the user's edit; that is why "Titles" is
      // typed once more below.
      EXPECT_EQ(index(dlg, 4).Name, "Title");
      EXPECT_EQ(index(dlg, c.useAttribute).Name, c.name);
      EXPECT_EQ(tags(index(dlg, c.useAttribute).VariableFields), c.tags);
      Scripted().ClearRequests();
      type(dlg.IndexGrid, 2, rowOf(dlg, 4), "Titles");
      Scripted().AnswerMessage(mrOk);
      dlg.SaveBtn->click();
      EXPECT_EQ(Scripted().Messages(), QStringList({reindexReminder})) << "the next Save goes through";
      EXPECT_FALSE(dlg.isVisible());
    });
    EXPECT_EQ(Rows("select NAME from KW_RULE_INDEX where USE_ATTRIBUTE = 4"), QStringList({"Titles"}));
    // For the renamed index 21 this shows that the second save writes the name loaded again, not
    // the old one.
    EXPECT_EQ(Rows(QStringLiteral("select NAME from KW_RULE_INDEX where USE_ATTRIBUTE = %1").arg(c.useAttribute)),
              QStringList({c.name}));
    EXPECT_EQ(Rows(rulesSql), rules) << "the other workstation's rules stay";
    Scripted().ClearRequests();
  }
}

TEST_F(KeywordIndexTest, EverySaveFailureLeavesTheDatabaseBeforeOrAfterAndTheDialogOpen)
{
  // The sweep calls this once for each fault point. Every run makes the same edits on a fresh
  // database, so that the points are comparable.
  testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
    reconnectToFreshDatabase();
    open([&](TKeywordIndexDlg &dlg) {
      select(dlg, 1003);
      // Removing a rule and renaming the index make the save change both the rule table and the
      // index table, so a fault between them would show as half a save.
      dlg.RemoveVariableFieldButton->click();
      type(dlg.IndexGrid, 2, rowOf(dlg, 1003), "Authors");
      // A save that went through reminds of the reindexing (its answer here; a failure's comes with
      // the save run); any other message tells a failure.
      if (!point.Number)
        Scripted().AnswerMessage(mrOk);
      // The last callback answers whether the dialog has told of a failure: there is a message,
      // and it is not just the reminder.
      testsupport::SaveUnderFault(
          point, FPath, [&] { dlg.SaveBtn->click(); },
          [&] {
            return !Scripted().Messages().isEmpty() &&
                   Scripted().Messages() != QStringList({reindexReminder});
          });
      // The run without a fault is left out here, since its save goes through and closes the
      // dialog.
      if (point.Number && point.ErrorCode != 3113) {
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(Scripted().Messages(), QStringList({"Database was not updated"}));
        // Unlike the refusal after a change from elsewhere, a failed save does not reload: the new
        // name and the removed rule, one left of two, are still in the dialog for another try.
        EXPECT_EQ(index(dlg, 1003).Name, "Authors") << "the edits are kept";
        EXPECT_EQ(index(dlg, 1003).VariableFields.size(), 1u);
        EXPECT_EQ(dlg.Indexes().size(), 6u);
      }
      Scripted().ClearRequests();
    });
  });
}

} // namespace
