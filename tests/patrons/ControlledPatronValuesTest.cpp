/*
 * Drives one dialog that edits several lists of coded patron values, each list being a table or
 * the part of a table whose codes share a prefix. The fixture's helpers click rows, type into
 * cells and press the buttons, and the tests then compare the grid and the table. Deletes reach
 * the database at the click but last only after Save, so Cancel can take them back. Lists marked
 * as alternate need a system toggle and rebuilt trees before their nodes can be opened, and this
 * must be repeated after moving to a fresh database.
 */
#include "core/NodeKeys.h"
#include "patrons/CircPatronControlledValues.h"
#include "platform/ui/Components.h"
#include "platform/ui/VirtualTree.h"
#include "tests/patrons/PatronsDialogTest.h"
#include "tests/support/Printers.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

namespace {

using testsupport::Scripted;
using testsupport::TListDriver;

const QString bad10 =
    QStringLiteral("Sorry, the code cannot be empty and must not be more than 10 characters in length.");
// The limit told to the user is 10 less the length of the hidden prefix: AFF takes three
// characters and leaves seven.
const QString bad7 =
    QStringLiteral("Sorry, the code cannot be empty and must not be more than 7 characters in length.");
const QString badDescription = QStringLiteral("Sorry, the description cannot be empty.");

// The demo's values: departments HIST, CHEM, MUS (HIST used by a patron); the student groups UG,
// AFFSTU (used), AFFFAC, INSNORTH, CLA2027, MAJHIST, MAJCHEM; health care statuses INS and NONE;
// university card categories UGRAD and PGRAD.
class ControlledPatronValuesTest : public TPatronsDialogTest {
protected:
  // The lists under a prefix (and Minor, Degree) are shown with the alternate patron fields.
  void showAlternateLists()
  {
    // Callable before the first logon or after a reconnect, as it connects only if nobody is
    // logged on. The toggle row must be in place before the trees are rebuilt, or the nodes would
    // be built without it.
    if (!MainDM->AppLoggedOn)
      connectAdmin();
    exec("insert into SYSTEM_TOGGLE (TOGGLE_ID, PARAMETER_ID, INSTITUTION_ID, TOGGLE_VALUE, MODIFIED_BY) "
         "values (9079, 79, NULL, 1, 1)");
    Form->BuildAllTrees();
  }
  void open(const QString &key, const std::function<void(TPatronControlledValuesDlg &)> &drive)
  {
    Open<TPatronControlledValuesDlg>(key, drive);
  }
  QStringList stored(const QString &table) const
  {
    // Returns the codes with their prefixes, as the table has them, while codes() gives what the
    // grid shows. The order is by id, so an edited value keeps its place.
    return Rows("select VALUE_ID, CODE, DESCRIPTION from " + table + " order by VALUE_ID");
  }
  static QStringList codes(TPatronControlledValuesDlg &dlg) { return TListDriver(dlg.Grid).Column(0); }
  // Clicks the row, as the mouse does.
  static void click(TPatronControlledValuesDlg &dlg, int row)
  {
    // Selecting the row through the driver is followed by a direct call of the click handler, so
    // that the dialog reacts to the choice as it would to the mouse.
    TListDriver(dlg.Grid).Select({row});
    dlg.Grid->OnClick();
  }

  // Types into the cell (editing it first when it is not open yet).
  static void type(TPatronControlledValuesDlg &dlg, int row, int column, const QString &text)
  {
    EXPECT_TRUE(TListDriver(dlg.Grid).Type(row, column, text));
  }
  // A new value with the code and description typed.
  static void add(TPatronControlledValuesDlg &dlg, const QString &code, const QString &description)
  {
    dlg.AddButton->click();
    // A new value is appended, so its row is the last one, and the count must be read after the
    // button is clicked.
    const int row = dlg.RowCount() - 1;
    type(dlg, row, 0, code);
    type(dlg, row, 1, description);
  }
  // Save refused with the message and icon; the cell that is edited again.
  static void saveRefused(TPatronControlledValuesDlg &dlg, const QString &message, TMsgDlgType icon, int row,
                          int column)
  {
    Scripted().ClearRequests();
    Scripted().AnswerMessage(mrOk);
    // The beeps are counted from here because clearing the requests isn't relied on to reset them;
    // the refusal must add exactly one.
    const int beeps = Scripted().Beeps();
    dlg.SaveButton->click();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(Scripted().Messages(), QStringList({message}));
    // An ASSERT, since front() on an empty list would be undefined. It leaves only this helper,
    // not the calling test.
    ASSERT_EQ(Scripted().Requests(testsupport::Request::Message).size(), 1u);
    EXPECT_EQ(Scripted().Requests(testsupport::Request::Message).front().type, icon);
    EXPECT_EQ(Scripted().Beeps(), beeps + 1);
    TListDriver grid(dlg.Grid);
    EXPECT_EQ(grid.EditedRow(), row);
    EXPECT_EQ(grid.EditedColumn(), column);
    // The refusal reopened the faulty cell for editing. Closing it lets the caller's next type()
    // start on another cell.
    dlg.Grid->CancelEditNode();
  }
};

TEST_F(ControlledPatronValuesTest, EveryNodeOpensItsTableUnderItsPrefix)
{
  // The same rows appear under different nodes: Minor shows the health care statuses and Degree
  // the university card categories. The codes follow the order of the descriptions, so CLA2027,
  // "Class of 2027", comes before AFFFAC, "Faculty". A node with a prefix shows its part only:
  // AFFSTU and AFFFAC become STU and FAC.
  struct Case {
    QString key;
    const char *caption;
    const char *heading;
    QStringList codes; // as shown, in the order of the descriptions
    bool alternate;
  } cases[] = {
      {NodeKey::CircDepartment, "Department", "Department Description", {"CHEM", "HIST", "MUS"}, false},
      {NodeKey::CircCollege, "College", "College Description", {"ARTS"}, false},
      {NodeKey::CircCourse, "Course", "Course Description", {}, false},
      {NodeKey::CircTutor, "Tutor", "Tutor Description", {}, false},
      {NodeKey::CircUniversityCardCategory,
       "University Card Category",
       "University Card Category Description",
       {"PGRAD", "UGRAD"},
       false},
      {NodeKey::CircTarvelinGroup,
       "Tarvelin Group",
       "Tarvelin Group Description",
       {"MAJCHEM", "CLA2027", "AFFFAC", "MAJHIST", "INSNORTH", "AFFSTU", "UG"},
       false},
      {NodeKey::CircHealthCareStatus,
       "Health Care Status",
       "Health Care Status Description",
       {"INS", "NONE"},
       false},
      {NodeKey::CircAffiliations, "Affiliation", "Affiliation Description", {"FAC", "STU"}, true},
      {NodeKey::CircInstitutions, "Institution Name", "Institution Description", {"NORTH"}, true},
      {NodeKey::CircClasses, "Class", "Class Description", {"2027"}, true},
      {NodeKey::CircMajors, "Major", "Major Description", {"CHEM", "HIST"}, true},
      {NodeKey::CircMinors, "Minor", "Minor Description", {"INS", "NONE"}, true},
      {NodeKey::CircDegrees, "Degree", "Degree Description", {"PGRAD", "UGRAD"}, true},
  };
  for (const Case &c : cases) {
    // Turned on once, at the first alternate case, and kept for the rest. The ordinary lists stand
    // first in the table so that they are opened without the toggle.
    if (c.alternate && Rows("select 1 from SYSTEM_TOGGLE where PARAMETER_ID = 79").isEmpty())
      showAlternateLists();
    SCOPED_TRACE(c.caption);
    open(c.key, [&](TPatronControlledValuesDlg &dlg) {
      EXPECT_EQ(dlg.Caption(), QStringLiteral("Controlled Patron Values -  ") + c.caption);
      EXPECT_EQ(dlg.Grid->objectName(), "ControlValuesTree");
      EXPECT_EQ(dlg.Grid->Header().Column(0)->Text(), "Code");
      EXPECT_EQ(dlg.Grid->Header().Column(1)->Text(), c.heading);
      EXPECT_EQ(codes(dlg), c.codes);
      EXPECT_EQ(dlg.StatusBar->SimpleText(), c.codes.isEmpty() ? "NOT SET!" : "Last modified at 1/15/2026 10:30:00 AM by Demo Administrator");
      // Nothing is changed and no row is clicked at opening, so neither button has anything to act
      // on yet.
      EXPECT_FALSE(dlg.SaveButton->isEnabled());
      EXPECT_FALSE(dlg.DeleteButton->isEnabled());
    });
  }
}

TEST_F(ControlledPatronValuesTest, APrefixedListStoresTypedCodesUnderItsPrefix)
{
  showAlternateLists();
  open(NodeKey::CircAffiliations, [&](TPatronControlledValuesDlg &dlg) {
    add(dlg, "VIS", "Visitor");
    EXPECT_EQ(codes(dlg).last(), "VIS");
    EXPECT_TRUE(dlg.SaveButton->isEnabled());
    // Row 1 is STU, as Faculty sorts before Student. Typing STAFF must keep the id 21 and the
    // description and store AFFSTAFF, so the prefix is put back on changed codes as well as on new
    // ones.
    type(dlg, 1, 0, "STAFF");
    dlg.SaveButton->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(stored("TARVELIN_GROUP"),
            QStringList({"20|UG|Undergraduates", "21|AFFSTAFF|Student", "22|AFFFAC|Faculty",
                         "23|INSNORTH|North Campus", "24|CLA2027|Class of 2027", "25|MAJHIST|History",
                         "26|MAJCHEM|Chemistry", "100|AFFVIS|Visitor"}));
  // The three are FAC, the changed STU and the new VIS: the untouched FAC is stamped too. The demo
  // rows carry a January 2026 date, so the limit in February separates them from what this save
  // wrote.
  EXPECT_EQ(Rows("select count(*) from TARVELIN_GROUP where MODIFIED_BY = 1 and TIMESTAMP > "
                 "to_date('2026-02-01', 'YYYY-MM-DD')"),
            QStringList({"3"}))
      << "every value of the list is written, the others are not";
}

TEST_F(ControlledPatronValuesTest, ACodeFillsTenCharactersPrefixIncluded)
{
  // With AFF, seven typed characters make exactly ten and eight would make eleven. Minor has no
  // prefix, so ten are accepted and eleven refused. Three blanks count as an empty code.
  struct Case {
    QString key;
    const char *typed;
    const char *stored; // null: refused
    QString refusal;
  } cases[] = {
      {NodeKey::CircAffiliations, "1234567", "AFF1234567", {}},
      {NodeKey::CircAffiliations, "12345678", nullptr, bad7},
      {NodeKey::CircAffiliations, "   ", nullptr, bad7},
      {NodeKey::CircMinors, "1234567890", "1234567890", {}},
      {NodeKey::CircMinors, "12345678901", nullptr, bad10},
      {NodeKey::CircMinors, "", nullptr, bad10},
  };
  showAlternateLists();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.typed);
    reconnectToFreshDatabase();
    // The fresh database doesn't have the toggle row any more, so it is inserted again before the
    // node is opened.
    showAlternateLists();
    open(c.key, [&](TPatronControlledValuesDlg &dlg) {
      add(dlg, QString::fromLatin1(c.typed), "New value");
      if (c.stored) {
        dlg.SaveButton->click();
        EXPECT_FALSE(dlg.isVisible());
      } else {
        saveRefused(dlg, c.refusal, mtError, dlg.RowCount() - 1, 0);
      }
    });
    // Looks the value up by its description, so a refused code is shown to have left no row under
    // any code, shortened or not.
    const QStringList rows =
        Rows("select CODE from " +
             QString(c.key == NodeKey::CircMinors ? "HEALTH_CARE_STATUS" : "TARVELIN_GROUP") +
             " where DESCRIPTION = 'New value'");
    EXPECT_EQ(rows, c.stored ? QStringList({c.stored}) : QStringList());
  }
}

TEST_F(ControlledPatronValuesTest, SaveChecksDescriptionsFirstThenCodesThenDuplicates)
{
  open(NodeKey::CircDepartment, [&](TPatronControlledValuesDlg &dlg) {
    // Two faults are set at once, a blank description in row 1 and an empty code in row 2, so the
    // first refusal tells which check runs first.
    type(dlg, 1, 1, "  ");
    type(dlg, 2, 0, "");
    saveRefused(dlg, badDescription, mtError, 1, 1);
    type(dlg, 1, 1, "History");
    saveRefused(dlg, bad10, mtError, 2, 0);
    type(dlg, 2, 0, "MUS");
    type(dlg, 2, 1, "History");
    // Duplicates are sought among the descriptions, and the cell opened is the first of the pair,
    // row 1, although row 2 was typed last.
    saveRefused(dlg, "Duplicate entries", mtWarning, 1, 0);
    // A different case is enough to pass, so "History" and "history" can stand side by side in one
    // list.
    type(dlg, 2, 1, "history");
    // The same code twice passes the dialog: the database decides.
    type(dlg, 2, 0, "HIST");
    dlg.SaveButton->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(stored("DEPARTMENT"), QStringList({"1|HIST|History", "2|CHEM|Chemistry", "3|HIST|history"}));
}

TEST_F(ControlledPatronValuesTest, DeletesWaitForSaveAndAValueInUseStays)
{
  const QStringList before = stored("DEPARTMENT");
  open(NodeKey::CircDepartment, [&](TPatronControlledValuesDlg &dlg) {
    // Row 0 is CHEM, which no patron uses, so its delete goes through and waits for Save.
    click(dlg, 0);
    ASSERT_TRUE(dlg.DeleteButton->isEnabled());
    dlg.DeleteButton->click();
    EXPECT_EQ(codes(dlg), QStringList({"HIST", "MUS"}));
    EXPECT_TRUE(dlg.SaveButton->isEnabled());
    Scripted().AnswerMessage(mrYes); // exit without saving the pending delete
    dlg.CancelButton->click();
    EXPECT_FALSE(dlg.isVisible());
    Scripted().ClearRequests();
  });
  EXPECT_EQ(stored("DEPARTMENT"), before) << "Cancel undoes the delete";

  open(NodeKey::CircDepartment, [&](TPatronControlledValuesDlg &dlg) {
    // HIST is used by a patron. The refusal comes at the Delete click and not at Save, because the
    // statement is run at once inside the pending transaction.
    click(dlg, 1);
    Scripted().AnswerMessage(mrOk);
    dlg.DeleteButton->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({"Child Record Exist"}));
    ASSERT_EQ(Scripted().Requests(testsupport::Request::Message).size(), 1u);
    EXPECT_EQ(Scripted().Requests(testsupport::Request::Message).front().type, mtError);
    EXPECT_EQ(codes(dlg), QStringList({"CHEM", "HIST", "MUS"}));
    click(dlg, 2);
    dlg.DeleteButton->click();
    dlg.SaveButton->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(stored("DEPARTMENT"), QStringList({"1|HIST|History", "2|CHEM|Chemistry"}));
}

// A failed delete is told whatever its cause, and its value stays.
TEST_F(ControlledPatronValuesTest, AFailedDeleteIsAlwaysTold)
{
  // 2292 is Oracle's error for a row that others still refer to, and it alone gets its own
  // message. 1, a duplicate key, and 1400, a missing value, stand for the remaining causes and
  // share the general text.
  struct Case {
    int error;
    const char *told; // the message, never the database's own text
  } cases[] = {{2292, "Child Record Exist"},
               {1, "The database was not updated"},
               {1400, "The database was not updated"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.error);
    open(NodeKey::CircDepartment, [&](TPatronControlledValuesDlg &dlg) {
      click(dlg, 2);
      // Armed after the dialog has loaded and the row is clicked, so position 1 is the first
      // statement run by the delete itself.
      testsupport::TFaultPoint fault(1, c.error, QDateTime::currentDateTime());
      fault.Arm(MainDM->MainSession, FPath);
      Scripted().ClearRequests();
      Scripted().AnswerMessage(mrOk);
      dlg.DeleteButton->click();
      fault.Saved();
      ASSERT_EQ(Scripted().Messages().size(), 1);
      EXPECT_EQ(Scripted().Messages()[0], c.told);
      EXPECT_EQ(codes(dlg), QStringList({"CHEM", "HIST", "MUS"}));
    });
  }
}

TEST_F(ControlledPatronValuesTest, AFailedSaveIsUndoneToldAndKeepsTheDialogOpen)
{
  testsupport::SweepListSave<TPatronControlledValuesDlg>(
      FPath, {.OpenFresh =
                  [&](const std::function<void(TPatronControlledValuesDlg &)> &drive) {
                    reconnectToFreshDatabase();
                    open(NodeKey::CircDepartment, drive);
                  },
              .Edit =
                  [](TPatronControlledValuesDlg &dlg) {
                    // Puts a delete, an insert and an update into one save, so the faults can
                    // strike at each kind of change. MUS goes first; GEO is then appended after
                    // the two rows that remain.
                    click(dlg, 2);
                    dlg.DeleteButton->click();
                    add(dlg, "GEO", "Geography");
                    type(dlg, 0, 1, "Chemistry and Biology");
                  },
              .Save = [](TPatronControlledValuesDlg &dlg) { dlg.SaveButton->click(); },
              .After =
                  [](TPatronControlledValuesDlg &dlg, const testsupport::TFaultPoint &point) {
                    // Without a fault the save closed the dialog, and after 3113 the connection is
                    // lost, so neither run leaves a dialog whose contents could be checked here.
                    if (!point.Number || point.ErrorCode == 3113)
                      return;
                    EXPECT_TRUE(dlg.isVisible());
                    EXPECT_EQ(Scripted().Messages(), QStringList({"The database was not updated"}));
                    // The rollback also undid the delete made before Save, so the grid must show
                    // MUS again, in its old place ahead of the new GEO, or it would differ from
                    // the table.
                    EXPECT_EQ(codes(dlg), QStringList({"CHEM", "HIST", "MUS", "GEO"}))
                        << "the deleted value is back, the edits kept";
                    EXPECT_EQ(TListDriver(dlg.Grid).Column(1)[0], "Chemistry and Biology");
                  }});
}

} // namespace
