/*
 * Drives the call number index and priority dialog and checks that its grid, its check box and the
 * tables behind them agree. An entry of the grid is stored as a priority row and a pair of index
 * rules, and the check box as a system toggle, so most checks read several tables after a save.
 * Tests open the dialog from its tree node, act on it inside a lambda and query the database once
 * it has closed. The later ones cover saves that are refused, overtaken by another workstation or
 * broken off by a database fault.
 */
#include "cataloging/CallNumberPriorities.h"
#include "core/ListPane.h"
#include "core/NodeKeys.h"
#include "platform/oracle/Session.h"
#include "platform/ui/VirtualTree.h"
#include "tests/cataloging/SaveSweep.h"
#include "tests/support/Printers.h"
#include "tests/support/db/FaultSweep.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

namespace {

using testsupport::Scripted;
using testsupport::TListDriver;

// The three refusals of Save, compared word for word by the cases further down.
const QString duplicateTag = QStringLiteral("There are at least two entries with the same tag number.");
const QString noIndicator = QStringLiteral("There is at least one entry with an unspecified rule indicator.");
const QString noTag = QStringLiteral("There is at least one entry without a tag number.");

// The demo's entries: 090 (* * a ab), 050 (* 4 a ab), 092 (0 * a a), in that priority.
class CallNumberPrioritiesTest : public TDemoMainWindowTest {
protected:
  void open(const std::function<void(TCallNumberPrioritiesDlg &)> &drive)
  {
    Open<TCallNumberPrioritiesDlg>(NodeKey::CatCallNumberIndexPriority, drive);
  }

  // Each entry as its five cells joined by blanks.
  static QStringList shown(TCallNumberPrioritiesDlg &dlg)
  {
    // The cells are the tag, the two indicators, the subfields of the existence rule and those of
    // the index rule. "090 * * a ab" is thus stored as a rule with subfield a and a rule with
    // subfields ab.
    TListDriver grid(dlg.CallNumberIndexGrid);
    QStringList entries;
    for (int r = 0; r < grid.RowCount(); ++r) {
      QStringList cells;
      for (int c = 0; c < 5; ++c)
        cells << dlg.CallNumberIndexGrid->GetText(grid.Node(r), c);
      entries << cells.join(u' ');
    }
    return entries;
  }

  QStringList priorities() const
  {
    return Rows(
        "select PRIORITY_NUMBER, TAG, MODIFIED_BY from CALL_NUMBER_PRIORITY order by PRIORITY_NUMBER");
  }
  // The argument is pasted into the IN list as it stands, so callers pass the quotes too, as in
  // "'I', 'O'". Null columns come back as the text NULL.
  QStringList rules(const QString &io) const
  {
    return Rows(
        "select RULE_NUMBER, LINE_NUMBER, INDEX_NAME, TAG, IND1, IND2, SUBFIELDS from INDEX_RULES where "
        "ID_TYPE = 101 and IO in (" +
        io + ") order by RULE_NUMBER, LINE_NUMBER, INDEX_NAME");
  }
  // An empty list means that there is no toggle row, which differs from a stored 0.
  QStringList toggle() const
  {
    return Rows("select TOGGLE_VALUE from SYSTEM_TOGGLE where PARAMETER_ID = 32 and INSTITUTION_ID is null");
  }
  // Removes the rules of the entries, their priorities and the toggle, but leaves the search tags,
  // which are the rules with IO 'T'.
  void clearConfiguration()
  {
    exec("delete from INDEX_RULES where IO in ('I', 'O')");
    exec("delete from CALL_NUMBER_PRIORITY");
    exec("delete from SYSTEM_TOGGLE where PARAMETER_ID = 32");
  }
  // Gives the row of the focused node, or -1 when no node has the focus.
  static int cursor(TCallNumberPrioritiesDlg &dlg)
  {
    return dlg.CallNumberIndexGrid->FocusedNode() ? int(dlg.CallNumberIndexGrid->FocusedNode()->Index()) : -1;
  }
};

TEST_F(CallNumberPrioritiesTest, OpensFromItsNodeWithTheEntriesInPriorityOrder)
{
  open([](TCallNumberPrioritiesDlg &dlg) {
    EXPECT_EQ(dlg.Caption(), "Call Number Index and Priority");
    EXPECT_EQ(shown(dlg), QStringList({"090 * * a ab", "050 * 4 a ab", "092 0 * a a"}));
    EXPECT_TRUE(dlg.MultipleCallNumbersCheckBox->isChecked());
    // The label is compared exactly, including its two blanks before "Allowed" and the one at the
    // end.
    EXPECT_EQ(dlg.MultipleCallNumbersCheckBox->text(), "Multiple Call Number Indexes  Allowed ");
    EXPECT_TRUE(dlg.StatusBar->SimpleText().startsWith("Last modified at "))
        << dlg.StatusBar->SimpleText().toStdString();
  });
}

TEST_F(CallNumberPrioritiesTest, AnEmptyConfigurationOpensWithTheDefaultEntryAndSavesIt)
{
  // Must run before the dialog opens, since the default entry appears when there is nothing stored
  // to show.
  clearConfiguration();
  open([](TCallNumberPrioritiesDlg &dlg) {
    EXPECT_EQ(shown(dlg), QStringList({"090 * * a a"}));
    EXPECT_TRUE(dlg.MultipleCallNumbersCheckBox->isChecked()) << "no toggle row: checked";
    EXPECT_EQ(dlg.StatusBar->SimpleText(), "NOT SET!");
    // With one entry left, Delete changes nothing, so Save always has an entry to write in this
    // test.
    dlg.DeleteBtn->click();
    EXPECT_EQ(shown(dlg), QStringList({"090 * * a a"})) << "the last entry stays";
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(toggle(), QStringList({"1"}));
  EXPECT_EQ(priorities(), QStringList({"1|090|1"}));
  EXPECT_EQ(rules("'I', 'O'"), QStringList({"1|1|missing|090|*|*|a", "1|2|CALLNUM|090|*|*|a"}));
}

TEST_F(CallNumberPrioritiesTest, MovedEntriesAreSavedInTheirNewOrderAndTheSearchTagsSurvive)
{
  // Taken before the dialog opens, to prove that saving rewrites the entries' rules without
  // touching the search tags in the same table.
  const QStringList searchTags = rules("'T'");
  ASSERT_EQ(searchTags.size(), 3);
  open([](TCallNumberPrioritiesDlg &dlg) {
    TListDriver grid(dlg.CallNumberIndexGrid);
    // Row 2 is 092. The first move up gives 090, 092, 050 and the second 092, 090, 050; the third
    // finds it at the top and leaves the order alone.
    grid.Select({2});
    dlg.MoveUpButton->click();
    EXPECT_EQ(cursor(dlg), 1) << "the cursor follows the entry";
    dlg.MoveUpButton->click();
    dlg.MoveUpButton->click();
    EXPECT_EQ(cursor(dlg), 0) << "nothing moves above the first";
    EXPECT_EQ(shown(dlg), QStringList({"092 0 * a a", "090 * * a ab", "050 * 4 a ab"}));
    // 050 is last by now, so moving it down leaves the cursor on row 2.
    grid.Select({2});
    dlg.MoveDownButton->click();
    EXPECT_EQ(cursor(dlg), 2);
    // 50 is stored with three digits; the check box is saved as shown.
    EXPECT_TRUE(grid.Type(2, 0, "50"));
    dlg.MultipleCallNumbersCheckBox->setChecked(false);
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(priorities(), QStringList({"1|092|1", "2|090|1", "3|050|1"}));
  // Rule numbers follow the new order like the priorities: 092 had the number 3 and now has 1, and
  // both rules of its pair move together.
  EXPECT_EQ(rules("'I', 'O'"),
            QStringList({"1|1|missing|092|0|*|a", "1|2|CALLNUM|092|0|*|a", "2|1|missing|090|*|*|a",
                         "2|2|CALLNUM|090|*|*|ab", "3|1|missing|050|*|4|a", "3|2|CALLNUM|050|*|4|ab"}));
  EXPECT_EQ(rules("'T'"), searchTags);
  EXPECT_EQ(toggle(), QStringList({"0"}));
  open([](TCallNumberPrioritiesDlg &dlg) {
    EXPECT_EQ(shown(dlg), QStringList({"092 0 * a a", "090 * * a ab", "050 * 4 a ab"}));
  });
}

// Rules no entry can show as they are stored: an index rule whose indicators differ from its
// existence rule's, and rules without a rule of the other kind for their tag. A save that leaves the
// entries (here with the box changed) writes them back as stored; an indicator of an entry changed
// is written into both its rules (the other keeps the index rule's own), and an entry added takes
// the number an unpaired rule held, which moves past the others.
TEST_F(CallNumberPrioritiesTest, RulesTheEntriesCannotShowAreKeptBySaves)
{
  // The entry for 050 shows the indicators of its existence rule, * and 4, so 7 and 8 of the index
  // rule are invisible in the grid.
  exec("update INDEX_RULES set IND1 = '7', IND2 = '8' where ID_TYPE = 101 and IO = 'O' and TAG = '050'");
  // An index rule with no existence rule for its tag. MODIFIED_BY 5 serves as a mark to tell later
  // whether a save kept the row as it was.
  exec("insert into INDEX_RULES (ID_TYPE, RULE_NUMBER, LINE_NUMBER, INDEX_NAME, IO, TAG, IND1, IND2, "
       "SUBFIELDS, "
       "MODIFIED_BY) values (101, 7, 2, 'CALLNUM', 'O', '099', '1', '2', 'ab', 5)");
  // An existence rule without a tag. It holds number 4, the very number that a fourth entry needs.
  exec("insert into INDEX_RULES (ID_TYPE, RULE_NUMBER, LINE_NUMBER, INDEX_NAME, IO, TAG, IND1, IND2, "
       "SUBFIELDS) "
       "values (101, 4, 1, 'missing', 'I', null, null, null, null)");
  const QStringList stored = rules("'I', 'O'");
  // Six rules belong to the three entries, and the two unpaired ones make eight.
  ASSERT_EQ(stored.size(), 8);
  open([](TCallNumberPrioritiesDlg &dlg) {
    EXPECT_EQ(shown(dlg), QStringList({"090 * * a ab", "050 * 4 a ab", "092 0 * a a"}));
    dlg.MultipleCallNumbersCheckBox->setChecked(false);
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(toggle(), QStringList({"0"}));
  EXPECT_EQ(rules("'I', 'O'"), stored);
  // The mark is still there, so a save that has nothing to change in this rule does not put its
  // own user into it.
  EXPECT_EQ(Rows("select MODIFIED_BY from INDEX_RULES where TAG = '099'"), QStringList({"5"}));

  open([](TCallNumberPrioritiesDlg &dlg) {
    TListDriver grid(dlg.CallNumberIndexGrid);
    // Changes the first indicator of 050 from * to 5. Both its rules get the 5, while the second
    // indicators stay 4 and 8, as each rule had them.
    EXPECT_TRUE(grid.Type(1, 1, "5"));
    dlg.AddBtn->click();
    EXPECT_TRUE(grid.Type(3, 0, "082"));
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  // The added 082 is the fourth entry and takes number 4. The rule without a tag gives way and
  // becomes 8, one past the 099 rule, which keeps its 7.
  EXPECT_EQ(rules("'I', 'O'"),
            QStringList({"1|1|missing|090|*|*|a", "1|2|CALLNUM|090|*|*|ab", "2|1|missing|050|5|4|a",
                         "2|2|CALLNUM|050|5|8|ab", "3|1|missing|092|0|*|a", "3|2|CALLNUM|092|0|*|a",
                         "4|1|missing|082|*|*|a", "4|2|CALLNUM|082|*|*|a", "7|2|CALLNUM|099|1|2|ab",
                         "8|1|missing|NULL|NULL|NULL|NULL"}));
}

TEST_F(CallNumberPrioritiesTest, AddAndDeleteLeaveTheCursorOnTheLastEntry)
{
  open([](TCallNumberPrioritiesDlg &dlg) {
    TListDriver grid(dlg.CallNumberIndexGrid);
    dlg.AddBtn->click();
    EXPECT_EQ(grid.EditedRow(), 3);
    EXPECT_EQ(grid.EditedColumn(), 0);
    // Cancelling the editor does not take the new entry away; it stays with the default cells.
    dlg.CallNumberIndexGrid->CancelEditNode();
    EXPECT_EQ(shown(dlg).last(), "090 * * a a");
    // Row 1 is 050. After the delete the cursor goes to the last row, 2, and not to the row that
    // moved up into place 1.
    grid.Select({1});
    dlg.DeleteBtn->click();
    EXPECT_EQ(shown(dlg), QStringList({"090 * * a ab", "092 0 * a a", "090 * * a a"}));
    EXPECT_EQ(cursor(dlg), 2);
  });
}

TEST_F(CallNumberPrioritiesTest, TheTagTakesDigitsAndEveryCellIsCutToItsWidth)
{
  open([](TCallNumberPrioritiesDlg &dlg) {
    TListDriver grid(dlg.CallNumberIndexGrid);
    // Opens the editor itself instead of typing through the list driver, because the test needs
    // the edit field to see which keys it accepts.
    ASSERT_TRUE(dlg.CallNumberIndexGrid->EditNode(grid.Node(0), 0));
    const auto link = std::dynamic_pointer_cast<TStringEditLink>(dlg.CallNumberIndexGrid->EditLink());
    ASSERT_TRUE(link);
    // The field is emptied first so that the text afterwards consists of the typed keys alone.
    link->Edit()->clear();
    // Keys are sent one by one: the letter and the hyphen are dropped, and 0, 5 and 9 remain.
    QTest::keyClicks(link->Edit(), "0a5-9");
    EXPECT_EQ(link->Edit()->text(), "059");
    dlg.CallNumberIndexGrid->EndEditNode();
    // An indicator holds one character, so "xy" becomes "x"; the subfields are cut from 60
    // characters to 50.
    EXPECT_TRUE(grid.Type(0, 1, "xy"));
    EXPECT_TRUE(grid.Type(0, 3, QString(60, u'b')));
    EXPECT_EQ(shown(dlg).first(), "059 x * " + QString(50, u'b') + " ab");
  });
}

// What Save refuses: the first entry at fault is told and gets the cursor, and nothing is written.
TEST_F(CallNumberPrioritiesTest, SaveRefusesBlankIndicatorsBlankTagsAndTagsEqualAsNumbers)
{
  // Row and column say which cell is spoiled, and cursor is the row Save must point to. For 090
  // and 90 the typed cell is in row 2, but the cursor goes to row 0, the first of the two equal
  // tags.
  const struct {
    const char *name;
    int row;
    int column;
    const char *text;
    QString told;
    int cursor;
  } cases[] = {
      {"090 and 90", 2, 0, "90", duplicateTag, 0},
      {"empty second indicator", 1, 2, "", noIndicator, 1},
      {"empty first indicator", 2, 1, "", noIndicator, 2},
      {"cleared tag", 1, 0, "", noTag, 1},
  };
  const QStringList before = priorities();
  // No fresh database is needed between the cases: a refused save stores nothing, so the next
  // dialog opens with the demo's entries again.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    open([&](TCallNumberPrioritiesDlg &dlg) {
      TListDriver grid(dlg.CallNumberIndexGrid);
      EXPECT_TRUE(grid.Type(c.row, c.column, c.text));
      Scripted().AnswerMessage(mrOk);
      dlg.SaveBtn->click();
      EXPECT_EQ(Scripted().Messages(), QStringList({c.told}));
      EXPECT_EQ(Scripted().Requests(testsupport::Request::Message).front().type, mtError);
      EXPECT_TRUE(dlg.isVisible());
      EXPECT_EQ(cursor(dlg), c.cursor);
      Scripted().ClearRequests();
    });
    EXPECT_EQ(priorities(), before);
  }
}

// Another workstation reorders, drops or changes a priority or a rule while the dialog is open:
// Save writes nothing and tells it, the dialog shows what is stored, and the next Save goes
// through (keeping a reorder made elsewhere).
TEST_F(CallNumberPrioritiesTest, APriorityOrRuleChangedElsewhereStopsTheSaveAndShowsAsStored)
{
  // In the first case the stored priorities become 1, 3 and 4 with 050 last. The dialog then shows
  // 090, 092, 050, and the next save numbers them 1, 2, 3 without gaps.
  const struct {
    const char *elsewhere;
    QStringList shown;      // after the refusal; empty: not compared (entries of equal priority)
    QStringList priorities; // after the next Save; empty: not compared
  } cases[] = {
      {"update CALL_NUMBER_PRIORITY set PRIORITY_NUMBER = 4 where TAG = '050'",
       {"090 * * a ab", "092 0 * a a", "050 * 4 a ab"},
       {"1|090|1", "2|092|1", "3|050|1"}},
      {"delete from CALL_NUMBER_PRIORITY where TAG = '092'", {}, {}},
      {"update INDEX_RULES set IND2 = '1' where ID_TYPE = 101 and IO = 'O' and TAG = '092'", {}, {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.elsewhere);
    reconnectToFreshDatabase();
    open([&](TCallNumberPrioritiesDlg &dlg) {
      // An edit of the user's own, made before the change elsewhere, so that the refusal has
      // something to discard.
      dlg.MultipleCallNumbersCheckBox->setChecked(false);
      // Has to run after the dialog has opened; otherwise the dialog would read the changed rows
      // and have no conflict to find.
      exec(c.elsewhere);
      testsupport::ExpectChangedElsewhereRefusal(FPath, dlg.SaveBtn);
      EXPECT_TRUE(dlg.isVisible());
      if (!c.shown.isEmpty())
        EXPECT_EQ(shown(dlg), c.shown);
      // The box is ticked again although the user had cleared it: after the refusal the dialog
      // shows the stored state and not the edit.
      EXPECT_TRUE(dlg.MultipleCallNumbersCheckBox->isChecked()) << "the toggle as stored";
      Scripted().ClearRequests();
      // The edit was lost with the refusal, so it is made a second time; the stored 0 at the end
      // comes from this one.
      dlg.MultipleCallNumbersCheckBox->setChecked(false);
      dlg.SaveBtn->click();
      EXPECT_EQ(Scripted().Messages(), QStringList()) << "the next save goes through";
      EXPECT_FALSE(dlg.isVisible());
    });
    EXPECT_EQ(toggle(), QStringList({"0"}));
    // An empty list in the table means that this case makes no claim about the priorities.
    if (!c.priorities.isEmpty())
      EXPECT_EQ(priorities(), c.priorities);
    Scripted().ClearRequests();
  }
}

TEST_F(CallNumberPrioritiesTest, AFailedSaveUndoesEverythingAndKeepsTheDialogOpen)
{
  SweepDialogSave<TCallNumberPrioritiesDlg>(
      FPath, {.OpenFresh =
                  [&](const std::function<void(TCallNumberPrioritiesDlg &)> &drive) {
                    reconnectToFreshDatabase();
                    open(drive);
                  },
              .Edit =
                  [](TCallNumberPrioritiesDlg &dlg) {
                    // Moves 092 above 050 and clears the box, so the save has to change the order
                    // as well as the toggle.
                    TListDriver(dlg.CallNumberIndexGrid).Select({2});
                    dlg.MoveUpButton->click();
                    dlg.MultipleCallNumbersCheckBox->setChecked(false);
                  },
              .Save = [](TCallNumberPrioritiesDlg &dlg) { dlg.SaveBtn->click(); },
              .Told = "Database was not updated",
              .Kept =
                  [](TCallNumberPrioritiesDlg &dlg) {
                    // The user's order survives the failed save, with 092 still above 050. This
                    // differs from a change made elsewhere, after which the dialog shows the
                    // stored entries.
                    EXPECT_EQ(shown(dlg), QStringList({"090 * * a ab", "092 0 * a a", "050 * 4 a ab"}));
                  }});
}

} // namespace
