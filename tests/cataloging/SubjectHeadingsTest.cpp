/*
 * Drives the dialog of standard subject thesauri and the one for multiple subject headings against
 * the demo database, and checks ticks, labels, messages and the rows left in SUBJECT_THESAURUS,
 * SYSTEM_TOGGLE and SEARCHES. Both dialogs delete a thesaurus in the database as soon as it is
 * unticked or removed, and a save keeps the deletion while Cancel undoes it, so the tests look at
 * the tables after the dialog has gone. The switch for multiple headings links the two: it decides
 * whether the first may touch "Any indicator 7" and whether the second asks its question. Faults
 * are injected into the session by counting executions, so the count is reset right before the
 * step under test.
 */
#include "cataloging/SubjectHeadings.h"
#include "core/DialogTexts.h"
#include "core/ListPane.h"
#include "core/NodeKeys.h"
#include "foundation/GeneralModule.h"
#include "platform/oracle/Session.h"
#include "platform/ui/Components.h"
#include "platform/ui/VirtualTree.h"
#include "tests/cataloging/SaveSweep.h"
#include "tests/support/Printers.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <tuple>

namespace {

using testsupport::Scripted;
using testsupport::TListDriver;

// Told when a standard thesaurus cannot be unticked because other rows refer to it, in either
// dialog.
const QString headingInUse =
    QStringLiteral("This Heading is in use by the system.  Before you can uncheck it, "
                   "there must be no other parameter values that refer to it.");
// The counterpart for a thesaurus of the library's own, told when Delete is refused for the same
// reason.
const QString thesaurusInUse =
    QStringLiteral("This Thesaurus is in use by the system.  Before you can delete "
                   "it, there must be no other parameter values that refer to it.");
// Asked by the multiple dialog while the switch is off: once on opening and again on saving. With
// the switch on it is not asked.
const QString enableQuestion = QStringLiteral(
    "By clicking the Save button on this window, you will permanently enable multiple subject heading "
    "functionality in your system. The functionality will take effect as soon as you run the Create "
    "Subject Thesauri script, and you will not be able to disable it. Do you want to continue?");

// Which rows of the grid are ticked, as "x" and ".".
QString ticks(TVirtualStringTree *grid)
{
  // The first mark is row 0. ".x.x.....x." stands for eleven rows with rows 1, 3 and 9 ticked,
  // which are the thesauri 2, 4 and 12: row numbers are not thesaurus ids.
  QString marks;
  const TListDriver driver(grid);
  for (int row = 0; row < driver.RowCount(); ++row)
    marks += grid->CheckState(driver.Node(row)) == csCheckedNormal ? QLatin1Char('x') : QLatin1Char('.');
  return marks;
}

// Asks for the toggle without checking that it took place. The dialog may refuse it, so a test
// that cares compares ticks() afterwards.
void click(TVirtualStringTree *grid, int row)
{
  grid->ToggleCheck(TListDriver(grid).Node(row));
}

// The demo indexes LCSH (2), MeSH (4), "Locally Defined 1" (12, labelled "Local History") and the
// library's own thesaurus 100 ("gnd"); multiple subject headings are on.
class SubjectHeadingsTest : public TDemoMainWindowTest {
protected:
  void open(const std::function<void(TSubjectHeadingsDlg &)> &drive)
  {
    Open<TSubjectHeadingsDlg>(NodeKey::CatSubjectHeadings, drive);
  }
  // `answers`: the answers to the questions the dialog asks, once connected.
  void openMultiple(const std::function<void(TMultipleSubjectHeadingsDlg &)> &drive,
                    std::initializer_list<TModalResult> answers = {})
  {
    // Connecting comes before the answers are queued, so that they are ready for the questions the
    // dialog asks while it opens, before drive gets it.
    if (!MainDM->AppLoggedOn)
      connectAdmin();
    for (const TModalResult answer : answers)
      Scripted().AnswerMessage(answer);
    Open<TMultipleSubjectHeadingsDlg>(NodeKey::CatMultipleSubjectHeadings, drive);
  }
  // One string per thesaurus with the columns joined by bars and a missing value shown as NULL, as
  // in "12|8|8|NULL|Local History|12214".
  QStringList thesauri() const
  {
    return Rows("select THESAURUS_ID, INDICATOR_VALUE, FIXED_FIELD_VALUE, NAME, DESCRIPTION, USE_ATTRIBUTE "
                "from SUBJECT_THESAURUS order by THESAURUS_ID");
  }
  QStringList ids() const { return Rows("select THESAURUS_ID from SUBJECT_THESAURUS order by THESAURUS_ID"); }
  // The switch for multiple subject headings as stored for the whole system. An empty list means
  // there is no row, which the dialogs take as off, just like a stored 0.
  QStringList toggle() const
  {
    return Rows("select TOGGLE_VALUE from SYSTEM_TOGGLE where PARAMETER_ID = 31 and INSTITUTION_ID is null");
  }
  // Use attribute, name and disabled flag of the searches; a last column of 1 means the search is
  // not offered.
  QStringList searches() const
  {
    return Rows(
        "select USE_ATTRIBUTE, SEARCH_NAME, DISABLED from SEARCHES where TREE_LEVEL = 2 and PARENT in "
        "(1, 4) order by USE_ATTRIBUTE");
  }
  // Removes the row instead of storing 0, so a later save that stores the switch has to create it.
  void multipleOff() { exec("delete from SYSTEM_TOGGLE where PARAMETER_ID = 31"); }
  // One search row per use attribute, each offered and unnamed.
  void searchRows(std::initializer_list<int> useAttributes)
  {
    // Replaces the searches already there, so that a test can compare the complete list.
    exec("delete from SEARCHES where TREE_LEVEL = 2 and PARENT in (1, 4)");
    // Even ids go under parent 4 and odd ones under parent 1: the first attribute gets search 500
    // under 4, the second 501 under 1. A save that looked under one parent only would leave some
    // rows named 'x'.
    int id = 500;
    for (const int attribute : useAttributes) {
      exec(QStringLiteral("insert into SEARCHES (SEARCH_ID, TREE_LEVEL, PARENT, SEARCH_NAME, USE_ATTRIBUTE, "
                          "DISABLED) values (%1, 2, %2, 'x', %3, 0)")
               .arg(id)
               .arg(id % 2 ? 1 : 4)
               .arg(attribute));
      ++id;
    }
  }

  TGeneralDataModule General;
};

TEST_F(SubjectHeadingsTest, OpensWithTheIndexedThesauriTicked)
{
  open([](TSubjectHeadingsDlg &dlg) {
    EXPECT_EQ(dlg.Caption(), "Subject Headings to Index");
    const TListDriver grid(dlg.StandardThesauriGrid);
    EXPECT_EQ(ticks(dlg.StandardThesauriGrid), ".x.x.....x.");
    EXPECT_EQ(grid.Column(3).at(2), "LC subject headings for children''s literature (LCSHAC) ");
    EXPECT_EQ(grid.Column(4).at(9), "Local History");
    EXPECT_EQ(grid.Column(1).at(0), " ");
    EXPECT_EQ(grid.Column(2).at(7), "v");
    EXPECT_TRUE(dlg.StatusBar->SimpleText().startsWith("Last modified at "))
        << dlg.StatusBar->SimpleText().toStdString();
  });
}

// With multiple subject headings on (the demo), "Any indicator 7" belongs to the multiple dialog:
// its search and the switch stay as stored. Switched off, the save disables that search too and
// stores the switch off.
TEST_F(SubjectHeadingsTest, AnEmptyTableTicksNothingAndSaveDisablesEveryStandardSearch)
{
  // The library's own thesaurus 100 stays, so the test also shows that this dialog's save leaves
  // it and its search 12200 alone.
  exec("delete from SUBJECT_THESAURUS where THESAURUS_ID < 100");
  searchRows({12210, 27, 1008, 25, 1088, 12211, 12212, 28, 12213, 12214, 12215, 12200});
  // The second round goes on with the first round's tables. That works because the first leaves
  // 12213 as "x|0", and only the round with the switch off renames and disables it.
  for (const auto &[multiple, toggled, anyIndicator7] :
       {std::tuple(true, "1", "12213|x|0"), std::tuple(false, "0", "12213|Any indicator 7|1")}) {
    SCOPED_TRACE(multiple ? "multiple subject headings on" : "off");
    if (!multiple)
      multipleOff();
    open([](TSubjectHeadingsDlg &dlg) {
      EXPECT_EQ(ticks(dlg.StandardThesauriGrid), "...........");
      dlg.SaveBtn->click();
      EXPECT_FALSE(dlg.isVisible()) << "a stored save closes the dialog";
    });
    EXPECT_EQ(ids(), QStringList({"100"}));
    EXPECT_EQ(toggle(), QStringList({toggled}));
    EXPECT_EQ(searches(),
              QStringList({"25|Medical Subject Headings (MeSH)|1",
                           "27|Library of Congress Subject Headings (LCSH)|1",
                           "28|Repertoire de vedettesmatiere |1",
                           "1008|LC subject headings for children''s literature (LCSHAC) |1",
                           "1088|National Agricultural Library subject authority file (NAL)|1", "12200|x|0",
                           "12210|blank|1", "12211|Source not specified; Search string|1",
                           "12212|Canadian Subject Headings |1", anyIndicator7, "12214|Locally Defined 1|1",
                           "12215|Locally Defined 2|1"}));
  }
}

// Thesaurus 2 is stored with codes unlike the dialog's own, and the save must not put them back.
// Row 2, newly ticked, is thesaurus 3 and is inserted with the dialog's codes.
TEST_F(SubjectHeadingsTest, SaveKeepsStoredRowsWithTheirLabelsAndInsertsTickedOnes)
{
  exec("update SUBJECT_THESAURUS set INDICATOR_VALUE = '0', USE_ATTRIBUTE = 99, DESCRIPTION = 'LC headings' "
       "where THESAURUS_ID = 2");
  searchRows({27, 1008});
  open([](TSubjectHeadingsDlg &dlg) {
    click(dlg.StandardThesauriGrid, 2);
    EXPECT_EQ(ticks(dlg.StandardThesauriGrid), ".xxx.....x.");
    dlg.SaveBtn->click();
  });
  EXPECT_EQ(thesauri(), QStringList({"2|0|a|NULL|LC headings|99", "3|1|b|NULL|LCSHAC|1008", "4|2|c|NULL|MeSH|25",
                                     "12|8|8|NULL|Local History|12214", "100|7|z|gnd|GND|12200"}));
  // Both searches lose the name 'x' and are offered. Search 27 is found although thesaurus 2 is
  // stored with attribute 99, so the search goes by the dialog's own attribute and not by the
  // stored one.
  EXPECT_EQ(searches(), QStringList({"27|Library of Congress Subject Headings (LCSH)|0",
                                     "1008|LC subject headings for children''s literature (LCSHAC) |0"}));
}

// A standard thesaurus is indexed when its row exists: a row stored without its codes (as another
// program of the library system may leave it) or with codes of no entry (as another workstation
// may change them) is ticked by its id, and a save keeps it as stored rather than deleting it as a
// thesaurus not ticked.
TEST_F(SubjectHeadingsTest, AThesaurusWhoseRowExistsIsTickedByItsIdAndKept)
{
  const struct {
    const char *name;
    QString update;
    QString stored;
  } cases[] = {
      {"without codes",
       "update SUBJECT_THESAURUS set INDICATOR_VALUE = NULL, FIXED_FIELD_VALUE = NULL, DESCRIPTION = NULL, "
       "USE_ATTRIBUTE = NULL where THESAURUS_ID = 4",
       "4|NULL|NULL|NULL|NULL|NULL"},
      {"with codes of no entry", "update SUBJECT_THESAURUS set INDICATOR_VALUE = '7' where THESAURUS_ID = 4",
       "4|7|c|NULL|MeSH|25"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    reconnectToFreshDatabase();
    exec(c.update);
    // Read after the case's update and compared as a whole, so that a save changing any row would
    // show.
    const QStringList before = thesauri();
    open([](TSubjectHeadingsDlg &dlg) {
      EXPECT_EQ(ticks(dlg.StandardThesauriGrid), ".x.x.....x.");
      dlg.SaveBtn->click();
      EXPECT_FALSE(dlg.isVisible());
    });
    EXPECT_EQ(thesauri(), before);
    // Entry 1 is thesaurus 4, the second in the order by id. The check makes sure that the update
    // itself took effect.
    EXPECT_EQ(thesauri().at(1), c.stored);
  }
}

// Multiple subject headings, once on, stay on: this dialog's save leaves the switch and their
// "Any indicator 7" row as stored. A switch holding a value of another program's stays too.
TEST_F(SubjectHeadingsTest, WithMultipleHeadingsOnAnyIndicator7IsNeverTickedAndSaveLeavesThemOn)
{
  // A stored row for "Any indicator 7", thesaurus 9. It is not ticked here, and yet the save must
  // not delete it as it deletes others that are unticked.
  exec("insert into SUBJECT_THESAURUS (THESAURUS_ID, INDICATOR_VALUE, FIXED_FIELD_VALUE, DESCRIPTION, "
       "USE_ATTRIBUTE) values (9, '7', 'z', 'Local', 12213)");
  open([](TSubjectHeadingsDlg &dlg) {
    EXPECT_TRUE(dlg.MultipleHeadings());
    EXPECT_EQ(ticks(dlg.StandardThesauriGrid), ".x.x.....x.") << "row 9 exists but is not ticked";
    // The click on its row is refused, and the ticks stay as they were.
    click(dlg.StandardThesauriGrid, 8);
    EXPECT_EQ(ticks(dlg.StandardThesauriGrid), ".x.x.....x.");
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(ids(), QStringList({"2", "4", "9", "12", "100"}));
  EXPECT_EQ(toggle(), QStringList({"1"}));

  exec("update SYSTEM_TOGGLE set TOGGLE_VALUE = 7 where PARAMETER_ID = 31 and INSTITUTION_ID is null");
  open([](TSubjectHeadingsDlg &dlg) { dlg.SaveBtn->click(); });
  EXPECT_EQ(toggle(), QStringList({"7"}));
}

// Multiple subject headings switched on by another workstation while the dialog was open are not
// switched off unseen: the save writes nothing, says why and shows the thesauri as stored ("Any
// indicator 7" no longer offered); the next save leaves them on.
TEST_F(SubjectHeadingsTest, ASaveDoesNotSwitchOffMultipleHeadingsSwitchedOnElsewhere)
{
  // The switch is stored as 0 here rather than removed, because the other workstation's update
  // below needs a row to change.
  exec("update SYSTEM_TOGGLE set TOGGLE_VALUE = 0 where PARAMETER_ID = 31 and INSTITUTION_ID is null");
  const QStringList stored = thesauri();
  open([&](TSubjectHeadingsDlg &dlg) {
    EXPECT_FALSE(dlg.MultipleHeadings());
    // Changed after the dialog has read the switch as off. The dialog therefore still lets "Any
    // indicator 7" be ticked in the next step, and only the save finds out.
    exec("update SYSTEM_TOGGLE set TOGGLE_VALUE = 1 where PARAMETER_ID = 31 and INSTITUTION_ID is null");
    click(dlg.StandardThesauriGrid, 8);
    EXPECT_EQ(ticks(dlg.StandardThesauriGrid), ".x.x....xx.");
    Scripted().AnswerMessage(mrOk);
    dlg.SaveBtn->click();
    EXPECT_EQ(Scripted().Messages(), QStringList{DialogText::ChangedElsewhere});
    Scripted().ClearRequests();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(toggle(), QStringList({"1"})) << "nothing written";
    EXPECT_EQ(thesauri(), stored);
    EXPECT_TRUE(dlg.MultipleHeadings());
    EXPECT_EQ(ticks(dlg.StandardThesauriGrid), ".x.x.....x.");

    // The refusal has read the switch again, so this save agrees with the database. No answer is
    // queued, and no message may appear.
    dlg.SaveBtn->click();
    EXPECT_EQ(Scripted().Messages(), QStringList());
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(toggle(), QStringList({"1"}));
  EXPECT_EQ(thesauri(), stored);
}

// Row 3 is thesaurus 4. The same untick is followed by Cancel and by Save, each on a fresh
// database: after Cancel the id is back, after Save it is gone.
TEST_F(SubjectHeadingsTest, UntickingDeletesAtOnceForSaveToKeepAndCancelToUndo)
{
  for (const bool save : {false, true}) {
    SCOPED_TRACE(save ? "Save" : "Cancel");
    reconnectToFreshDatabase();
    open([&](TSubjectHeadingsDlg &dlg) {
      click(dlg.StandardThesauriGrid, 3);
      EXPECT_EQ(ticks(dlg.StandardThesauriGrid), ".x.......x.");
      // Only Cancel asks whether to leave without saving. An answer queued for Save would not be
      // used.
      if (!save)
        Scripted().AnswerMessage(mrYes); // exit without saving
      (save ? dlg.SaveBtn : dlg.CancelBtn)->click();
    });
    EXPECT_EQ(ids(), save ? QStringList({"2", "12", "100"}) : QStringList({"2", "4", "12", "100"}));
  }
}

TEST_F(SubjectHeadingsTest, AThesaurusThatCannotBeDeletedStaysTickedAndIsTold)
{
  // 2292: the message of a heading in use; any other error is told too, with the dialog's text.
  for (const auto &[code, told] :
       {std::pair{2292, headingInUse}, std::pair{1, QStringLiteral("Database was not updated")}}) {
    SCOPED_TRACE(code);
    open([&, &code = code, &told = told](TSubjectHeadingsDlg &dlg) {
      // Opening the dialog has already run statements. With the count reset, execution 1 is the
      // first statement of the untick, and that is the one made to fail.
      MainDM->MainSession->ResetExecutionCount();
      MainDM->MainSession->InjectFault(1, code);
      Scripted().AnswerMessage(mrOk);
      click(dlg.StandardThesauriGrid, 1);
      // Turns the fault off again, so that the statements of closing and of the next round run
      // normally.
      MainDM->MainSession->InjectFault(0, 0);
      EXPECT_EQ(Scripted().Messages(), QStringList({told}));
      Scripted().ClearRequests();
      EXPECT_EQ(ticks(dlg.StandardThesauriGrid), ".x.x.....x.");
    });
  }
  EXPECT_EQ(ids(), QStringList({"2", "4", "12", "100"}));
}

TEST_F(SubjectHeadingsTest, AFailedSaveIsUndoneToldAndLeavesTheDialogOpen)
{
  // Beeps and Closes keep their defaults: a failure beeps once, and only the run without a fault
  // closes the dialog.
  SweepDialogSave<TSubjectHeadingsDlg>(
      FPath,
      {.OpenFresh =
           [&](const std::function<void(TSubjectHeadingsDlg &)> &drive) {
             reconnectToFreshDatabase();
             open(drive);
           },
       .Edit =
           [](TSubjectHeadingsDlg &dlg) {
             // One untick, which deletes at once, and one new tick, so the sweep covers a deletion
             // as well as an insert. After a failure rows 1, 5 and 9 must be ticked: the user's
             // choice, not the stored one.
             click(dlg.StandardThesauriGrid, 3);
             click(dlg.StandardThesauriGrid, 5);
           },
       .Save = [](TSubjectHeadingsDlg &dlg) { dlg.SaveBtn->click(); },
       .Told = "Database was not updated",
       .Kept = [](TSubjectHeadingsDlg &dlg) { EXPECT_EQ(ticks(dlg.StandardThesauriGrid), ".x...x...x."); }});
}

TEST_F(SubjectHeadingsTest, NoToTheQuestionLeavesTheMultipleDialogReadOnly)
{
  // Without the switch the dialog asks its question on opening. The No queued below has been used
  // by the time the lambda runs, so the message can be read there.
  multipleOff();
  openMultiple(
      [](TMultipleSubjectHeadingsDlg &dlg) {
        EXPECT_EQ(dlg.Caption(), "Multiple Subject Headings");
        EXPECT_EQ(Scripted().Messages(), QStringList({enableQuestion}));
        Scripted().ClearRequests();
        EXPECT_FALSE(dlg.MultipleHeadingsGroupBox->isEnabled());
        EXPECT_FALSE(dlg.SaveBtn->isEnabled());
        EXPECT_TRUE(dlg.CancelBtn->isEnabled());
        dlg.CancelBtn->click();
      },
      {mrNo});
  EXPECT_EQ(ids(), QStringList({"2", "4", "12", "100"}));
  // The switch still has no row: refusing the question must not even store it as off.
  EXPECT_TRUE(toggle().isEmpty());
}

TEST_F(SubjectHeadingsTest, TheMultipleDialogShowsTheStandardAndTheLibraryThesauri)
{
  // Stored with attribute 12205 on purpose. The dialog numbers the library's thesauri by position,
  // from 12200 up, so the second one shows 12201 and "User Defined 2" whatever its row says.
  exec("insert into SUBJECT_THESAURUS (THESAURUS_ID, INDICATOR_VALUE, FIXED_FIELD_VALUE, NAME, DESCRIPTION, "
       "USE_ATTRIBUTE) values (150, '7', 'z', 'rvm', 'RVM', 12205)");
  openMultiple([](TMultipleSubjectHeadingsDlg &dlg) {
    EXPECT_TRUE(Scripted().Messages().isEmpty()) << "switched on: nothing is asked";
    const TListDriver standard(dlg.StandardThesauriGrid);
    EXPECT_EQ(standard.Column(3),
              QStringList({"Art and Architecture Thesaurus", "Sears List of Subject Headings",
                           "Locally Defined 1", "Locally Defined 2"}));
    EXPECT_EQ(ticks(dlg.StandardThesauriGrid), "..x.");
    EXPECT_EQ(standard.Column(4).at(2), "Local History");
    const TListDriver library(dlg.LibraryDefinedThesauriGrid);
    EXPECT_EQ(library.Column(0), QStringList({"gnd", "rvm"}));
    EXPECT_EQ(library.Column(2), QStringList({"User Defined 1", "User Defined 2"}));
    EXPECT_EQ(dlg.LibraryDefined().at(1).UseAttribute, 12201);
  });
}

TEST_F(SubjectHeadingsTest, OnlyTheTickedLocalLabelsAreEditable)
{
  openMultiple([](TMultipleSubjectHeadingsDlg &dlg) {
    const TListDriver standard(dlg.StandardThesauriGrid);
    EXPECT_TRUE(standard.Type(2, 4, "Town History"));
    // The label typed into grid row 2 turns up in entry 3 of Standard(): a row number of this grid
    // is no index into that list.
    EXPECT_EQ(dlg.Standard().at(3).Description, "Town History");
    for (const int row : {0, 3}) {
      // Rows 0 and 3 are not ticked. The result of Type is not checked, since the edit is meant to
      // be refused; what counts is that no editor is open and the labels below are unchanged.
      standard.Type(row, 4, "Changed");
      EXPECT_FALSE(standard.Editing());
    }
    EXPECT_EQ(standard.Column(4), QStringList({"Art", "Sears", "Town History", "Local2"}));
  });
}

TEST_F(SubjectHeadingsTest, LibraryThesauriAreAddedUpToTenAndNeverWithABlankLabel)
{
  openMultiple([](TMultipleSubjectHeadingsDlg &dlg) {
    const TListDriver library(dlg.LibraryDefinedThesauriGrid);
    dlg.AddThesaurusBtn->click();
    // A new thesaurus gets an id from 100 up, the name "d" and codes 7 and z. Its label starts
    // blank, and that is what stops the next Add.
    const TSubjectHeadingRecord added = dlg.LibraryDefined().at(1);
    EXPECT_GE(added.ThesaurusId, 100);
    EXPECT_EQ(added.Name, "d");
    EXPECT_EQ(added.IndicatorValue, "7");
    EXPECT_EQ(added.FixedFieldValue, "z");
    EXPECT_EQ(added.SearchName, "User Defined 2");

    Scripted().AnswerMessage(mrOk);
    dlg.AddThesaurusBtn->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({"Invalid entry. Value must not be empty"}));
    EXPECT_EQ(Scripted().Beeps(), 1);
    Scripted().ClearRequests();
    EXPECT_EQ(library.RowCount(), 2);

    // Row 0 is the demo's "gnd". Each round labels the newest row k and then adds the next, except
    // in the last round: labels go to rows 1 to 9, which makes ten rows with none blank, so the
    // refusal below can only come from the limit.
    for (int k = 1; k < 10; ++k) {
      EXPECT_TRUE(library.Type(k, 1, QStringLiteral("Label %1").arg(k)));
      if (k < 9)
        dlg.AddThesaurusBtn->click();
    }
    EXPECT_EQ(library.RowCount(), 10);
    dlg.AddThesaurusBtn->click();
    EXPECT_EQ(library.RowCount(), 10) << "the eleventh is refused";
    // The tenth thesaurus gets 12200 + 9 = 12209, the last attribute of the library's range.
    EXPECT_EQ(dlg.LibraryDefined().back().UseAttribute, 12209);
  });
}

// The library grid keeps one blank row while there is no thesaurus of the library's own: typing into
// it adds one, in the column typed into.
TEST_F(SubjectHeadingsTest, WithoutLibraryThesauriTypingIntoTheBlankRowAddsOne)
{
  exec("delete from SUBJECT_THESAURUS where THESAURUS_ID >= 100");
  // Column typed into, then the name and label expected. Typing a name leaves the label empty,
  // while typing a label gives the name "d" that Add gives too.
  for (const auto &[column, name, label] : {std::tuple{0, "reg", ""}, std::tuple{1, "d", "Regional"}}) {
    SCOPED_TRACE(column);
    openMultiple([&, &column = column, &name = name, &label = label](TMultipleSubjectHeadingsDlg &dlg) {
      const TListDriver library(dlg.LibraryDefinedThesauriGrid);
      // The grid shows one row while the list behind it is empty, so the row count alone does not
      // tell whether the library has a thesaurus.
      EXPECT_EQ(library.Column(0), QStringList({""}));
      EXPECT_TRUE(dlg.LibraryDefined().empty());
      EXPECT_TRUE(library.Type(0, column, column == 0 ? "reg" : "Regional"));
      const TThesauriTable added = dlg.LibraryDefined();
      ASSERT_EQ(added.size(), 1u);
      EXPECT_GE(added[0].ThesaurusId, 100);
      EXPECT_EQ(added[0].Name, name);
      EXPECT_EQ(added[0].Description, label);
      EXPECT_EQ(added[0].SearchName, "User Defined 1");
      EXPECT_EQ(added[0].UseAttribute, 12200);
      EXPECT_EQ(library.RowCount(), 1);

      // Deleting the only thesaurus leaves the blank row, where Delete does nothing.
      library.Select({0});
      dlg.DeleteThesaurusBtn->click();
      EXPECT_TRUE(dlg.LibraryDefined().empty());
      EXPECT_EQ(library.Column(0), QStringList({""}));
      library.Select({0});
      dlg.DeleteThesaurusBtn->click();
      EXPECT_TRUE(Scripted().Messages().isEmpty());
      EXPECT_EQ(library.RowCount(), 1);
    });
  }
}

// Removing "rvm" from the middle moves "bne" up one place: it was third with 12202 and becomes
// second with 12201 and "User Defined 2". Its name stays, as only the values that follow from the
// position change.
TEST_F(SubjectHeadingsTest, DeletingALibraryThesaurusRenumbersTheOnesAfterIt)
{
  exec("insert into SUBJECT_THESAURUS (THESAURUS_ID, INDICATOR_VALUE, FIXED_FIELD_VALUE, NAME, DESCRIPTION, "
       "USE_ATTRIBUTE) values (101, '7', 'z', 'rvm', 'RVM', 12201)");
  exec("insert into SUBJECT_THESAURUS (THESAURUS_ID, INDICATOR_VALUE, FIXED_FIELD_VALUE, NAME, DESCRIPTION, "
       "USE_ATTRIBUTE) values (102, '7', 'z', 'bne', 'BNE', 12202)");
  openMultiple([](TMultipleSubjectHeadingsDlg &dlg) {
    TListDriver(dlg.LibraryDefinedThesauriGrid).Select({1});
    dlg.DeleteThesaurusBtn->click();
    const TThesauriTable left = dlg.LibraryDefined();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[1].Name, "bne");
    EXPECT_EQ(left[1].SearchName, "User Defined 2");
    EXPECT_EQ(left[1].UseAttribute, 12201);
    dlg.CancelBtn->click();
  });
  EXPECT_EQ(ids(), QStringList({"2", "4", "12", "100", "101", "102"})) << "Cancel undoes the delete";
}

TEST_F(SubjectHeadingsTest, ALibraryThesaurusThatCannotBeDeletedStaysAndIsTold)
{
  // The general text differs from the one in the standard dialog, "Database was not updated", so
  // the two tests do not share it.
  for (const auto &[code, told] :
       {std::pair{2292, thesaurusInUse}, std::pair{1400, QStringLiteral("The database was not updated")}}) {
    SCOPED_TRACE(code);
    openMultiple([&, &code = code, &told = told](TMultipleSubjectHeadingsDlg &dlg) {
      // The row is selected before the count is reset, so that execution 1 belongs to Delete.
      TListDriver(dlg.LibraryDefinedThesauriGrid).Select({0});
      MainDM->MainSession->ResetExecutionCount();
      MainDM->MainSession->InjectFault(1, code);
      Scripted().AnswerMessage(mrOk);
      dlg.DeleteThesaurusBtn->click();
      MainDM->MainSession->InjectFault(0, 0);
      EXPECT_EQ(Scripted().Messages(), QStringList({told}));
      Scripted().ClearRequests();
      EXPECT_EQ(dlg.LibraryDefined().size(), 1u);
    });
  }
}

// A refused untick leaves the earlier untick and library deletion of the visit pending: the save
// stores what both grids show.
TEST_F(SubjectHeadingsTest, ARefusedUntickKeepsTheEarlierDeletionsForTheSave)
{
  // Adds what the demo lacks for this test: a ticked "Locally Defined 2" as grid row 3, and a
  // second library thesaurus that is left when the first is deleted.
  exec("insert into SUBJECT_THESAURUS (THESAURUS_ID, INDICATOR_VALUE, FIXED_FIELD_VALUE, NAME, DESCRIPTION, "
       "USE_ATTRIBUTE) values (13, '9', '9', null, 'Local2', 12215)");
  exec("insert into SUBJECT_THESAURUS (THESAURUS_ID, INDICATOR_VALUE, FIXED_FIELD_VALUE, NAME, DESCRIPTION, "
       "USE_ATTRIBUTE) values (101, '7', 'z', 'rvm', 'RVM', 12201)");
  openMultiple([](TMultipleSubjectHeadingsDlg &dlg) {
    EXPECT_EQ(ticks(dlg.StandardThesauriGrid), "..xx");
    // The program waits for the user between the steps, as it does in use.
    click(dlg.StandardThesauriGrid, 3);
    QCoreApplication::processEvents();
    TListDriver(dlg.LibraryDefinedThesauriGrid).Select({0});
    dlg.DeleteThesaurusBtn->click();
    QCoreApplication::processEvents();
    // The two deletions kept so far run again before the third.
    MainDM->MainSession->ResetExecutionCount();
    // Executions 1 and 2 repeat the deletions of thesauri 13 and 100, and the third is the untick
    // of 12, which is refused. Failing at 1 would hit a repeated deletion instead of the new one.
    MainDM->MainSession->InjectFault(3, 2292);
    Scripted().AnswerMessage(mrOk);
    click(dlg.StandardThesauriGrid, 2);
    MainDM->MainSession->InjectFault(0, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(Scripted().Messages(), QStringList({headingInUse}));
    Scripted().ClearRequests();
    EXPECT_EQ(ticks(dlg.StandardThesauriGrid), "..x.");
    ASSERT_EQ(dlg.LibraryDefined().size(), 1u);
    EXPECT_EQ(dlg.LibraryDefined()[0].Name, "rvm");
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  // 13 and 100 are gone, and 12 is kept because its untick was refused. 101 has moved from second
  // to first place among the library's thesauri, so its attribute goes from 12201 to 12200.
  EXPECT_EQ(ids(), QStringList({"2", "4", "12", "101"}));
  EXPECT_EQ(Rows("select USE_ATTRIBUTE from SUBJECT_THESAURUS where THESAURUS_ID = 101"),
            QStringList({"12200"}));
}

TEST_F(SubjectHeadingsTest, LeavingTheLibraryGridWithTwoThesauriAlikeIsTold)
{
  openMultiple([](TMultipleSubjectHeadingsDlg &dlg) {
    const TListDriver library(dlg.LibraryDefinedThesauriGrid);
    dlg.AddThesaurusBtn->click();
    EXPECT_TRUE(library.Type(1, 1, "Second"));
    // The new row now has the name of row 0. Typing it is accepted; the duplicate is told only on
    // leaving the grid.
    EXPECT_TRUE(library.Type(1, 0, "gnd"));
    Scripted().AnswerMessage(mrOk);
    // Called directly, in place of moving the focus out of the grid. Afterwards the focused node
    // must be the duplicate row, so that the user can correct it.
    dlg.LibraryDefinedThesauriGrid->OnExit();
    EXPECT_EQ(Scripted().Messages(), QStringList({"Duplicate entries"}));
    EXPECT_EQ(Scripted().Beeps(), 1);
    Scripted().ClearRequests();
    EXPECT_EQ(dlg.LibraryDefinedThesauriGrid->FocusedNode(), library.Node(1));
  });
}

TEST_F(SubjectHeadingsTest, SavingSwitchesMultipleHeadingsOnAndHidesUnusedLibrarySearches)
{
  multipleOff();
  // Attributes of the dialog's four standard thesauri and four from the library's range. Only
  // 12200 and 12201 will have a thesaurus, so 12202 and 12209 show what happens to the unused
  // ones.
  searchRows({12213, 1210, 12214, 12215, 12200, 12201, 12202, 12209});
  // Switched off: the question is asked on opening and again on saving.
  openMultiple(
      [](TMultipleSubjectHeadingsDlg &dlg) {
        click(dlg.StandardThesauriGrid, 0);
        dlg.AddThesaurusBtn->click();
        EXPECT_TRUE(TListDriver(dlg.LibraryDefinedThesauriGrid).Type(1, 1, "Second"));
        // Queued here for the question on saving; the Yes passed to openMultiple was used up on
        // opening.
        Scripted().AnswerMessage(mrYes);
        dlg.SaveBtn->click();
        EXPECT_FALSE(dlg.isVisible());
      },
      {mrYes});
  EXPECT_EQ(Scripted().Messages(), QStringList({enableQuestion, enableQuestion}));
  Scripted().ClearRequests();
  EXPECT_EQ(toggle(), QStringList({"1"}));
  const QStringList stored = thesauri();
  // Must hold before stored[5] is read below, so the test stops here if it does not.
  ASSERT_EQ(stored.size(), 6);
  EXPECT_EQ(stored.mid(0, 5), QStringList({"2|0|a|NULL|LCSH|27", "4|2|c|NULL|MeSH|25", "10|7|r|aat|Art|12213",
                                           "12|8|8|NULL|Local History|12214", "100|7|z|gnd|GND|12200"}));
  // The new thesaurus' id is not fixed by the test, so only the part after it is compared.
  EXPECT_TRUE(stored[5].endsWith("|7|z|d|Second|12201"));
  // Ticked thesauri have their searches offered. Sears and "Locally Defined 2" are not ticked:
  // they are disabled but named, while the unused library searches 12202 and 12209 are disabled
  // and lose their name.
  EXPECT_EQ(searches(), QStringList({"1210|Sears List of Subject Headings|1", "12200|User Defined 1|0",
                                     "12201|User Defined 2|0", "12202|NULL|1", "12209|NULL|1",
                                     "12213|Art and Architecture Thesaurus|0", "12214|Locally Defined 1|0",
                                     "12215|Locally Defined 2|1"}));
}

// Yes on opening lets the user edit, No on saving drops the edits. Thesaurus 12, unticked and so
// deleted at once, must be back in the table, and the switch must still have no row.
TEST_F(SubjectHeadingsTest, NoToTheQuestionOnSavingClosesWithoutChange)
{
  multipleOff();
  openMultiple(
      [](TMultipleSubjectHeadingsDlg &dlg) {
        click(dlg.StandardThesauriGrid, 2);
        Scripted().AnswerMessage(mrNo);
        dlg.SaveBtn->click();
        EXPECT_FALSE(dlg.isVisible());
      },
      {mrYes});
  Scripted().ClearRequests();
  EXPECT_EQ(ids(), QStringList({"2", "4", "12", "100"}));
  EXPECT_TRUE(toggle().isEmpty());
}

TEST_F(SubjectHeadingsTest, AFailedMultipleSaveIsUndoneToldAndLeavesTheDialogOpen)
{
  SweepDialogSave<TMultipleSubjectHeadingsDlg>(
      FPath,
      {.OpenFresh =
           [&](const std::function<void(TMultipleSubjectHeadingsDlg &)> &drive) {
             reconnectToFreshDatabase();
             // No answers are passed: the fresh demo has multiple headings on, so the dialog asks
             // nothing, and the sweep sees only the message of the failure.
             openMultiple(drive);
           },
       .Edit =
           [](TMultipleSubjectHeadingsDlg &dlg) {
             // Ticks one standard thesaurus, unticks another and adds one of the library's own, so
             // the faults can strike an insert and a deletion in the same save. The new thesaurus
             // gets a label because a blank one is refused.
             click(dlg.StandardThesauriGrid, 1);
             click(dlg.StandardThesauriGrid, 2);
             dlg.AddThesaurusBtn->click();
             EXPECT_TRUE(TListDriver(dlg.LibraryDefinedThesauriGrid).Type(1, 1, "Second"));
           },
       .Save = [](TMultipleSubjectHeadingsDlg &dlg) { dlg.SaveBtn->click(); },
       .Told = "The database was not updated",
       .Kept =
           [](TMultipleSubjectHeadingsDlg &dlg) {
             // After a failure both grids still show the edits: row 1 ticked, row 2 not, and the
             // added "Second" below the stored "GND".
             EXPECT_EQ(ticks(dlg.StandardThesauriGrid), ".x..");
             EXPECT_EQ(TListDriver(dlg.LibraryDefinedThesauriGrid).Column(1), QStringList({"GND", "Second"}));
           }});
}

} // namespace
