/*
 * Tests two dialogs that edit code lists, nominators and districts, sharing one grid form, so that
 * common behaviour is checked by one callback run on both. A test opens a list through
 * nominators() or districts(), which first make the menu nodes available, then types, adds,
 * removes and saves through the grid. Typed codes are checked when the cell is left, and removals
 * stay pending until Save. Afterwards the table is read back in id order, where the seeded rows
 * are ids 1 to 3 and added ones start at 100. Expected messages need an answer queued before the
 * action that raises them.
 */
#include "patrons/PatronCodeLists.h"
#include "core/NodeKeys.h"
#include "platform/oracle/Session.h"
#include "platform/rtl/Beep.h"
#include "platform/ui/Components.h"
#include "platform/ui/VirtualTree.h"
#include "tests/patrons/PatronsDialogTest.h"
#include "tests/support/Printers.h"
#include "tests/support/TestSupport.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QCoreApplication>
#include <QTest>
#include <map>

namespace {

using testsupport::Scripted;
using testsupport::TListDriver;

const QString duplicateCode = QStringLiteral("Sorry, that code already exists in the database.");
const QString dbNotUpdated = QStringLiteral("Database was not updated");

class PatronCodeListsTest : public TPatronsDialogTest {
protected:
  // The lists' nodes are shown with the extended patron editor interface.
  void showExtendedNodes()
  {
    // The setting is read from and written to the database, so a session has to exist first.
    if (!MainDM->AppLoggedOn)
      connectAdmin();
    // Tests open dialogs several times on one database. The row from an earlier call is enough,
    // and a second insert would repeat id 9134.
    if (!Rows("select 1 from SYSTEM_NUMERIC where PARAMETER_ID = 134").isEmpty())
      return;
    exec("insert into SYSTEM_NUMERIC (NUMERIC_ID, PARAMETER_ID, INSTITUTION_ID, VALUE, MODIFIED_BY) "
         "values (9134, 134, NULL, 1, 1)");
    // Comes after the insert, so that the trees are built with the setting in place.
    Form->BuildAllTrees();
  }
  void nominators(const std::function<void(TRPNominatorForm &)> &drive)
  {
    showExtendedNodes();
    Open<TRPNominatorForm>(NodeKey::CatReadingProgramNominators, drive);
  }
  void districts(const std::function<void(TPatronDistrictForm &)> &drive)
  {
    showExtendedNodes();
    Open<TPatronDistrictForm>(NodeKey::CircPatronDistricts, drive);
  }
  QStringList storedNominators() const
  {
    // Id order keeps the positions fixed for the tests: index 2 is id 3, the row with code PAR.
    return Rows("select NOMINATOR_ID, NOMINATOR_CODE, DESCRIPTION from READING_PROGRAM_NOMINATOR order by "
                "NOMINATOR_ID");
  }
  QStringList storedDistricts() const
  {
    return Rows("select DISTRICT_ID, CODE, DESCRIPTION from PATRON_DISTRICT order by DISTRICT_ID");
  }

  // Types into the cell; a refusal is answered and the cell it opens again is left as it is.
  static void type(TPatronCodeListForm &dlg, int row, int column, const QString &text, bool refused = false)
  {
    if (refused)
      Scripted().AnswerMessage(mrOk);
    EXPECT_TRUE(TListDriver(dlg.Grid).Type(row, column, text));
    // Lets queued events run, so that a refusal and the reopening of the cell are done before the
    // caller looks at them.
    QCoreApplication::processEvents();
  }
};

// The samples fit one to three capital letters, then up to two digits, then up to two letters,
// with at least three characters in all. ABCDE passes as ABC plus DE; ABCDEF has a letter too
// many, ABCD12E has four letters before the digits, and A1B2 ends in a digit that has no place.
TEST(PatronNominatorValidator, AcceptsTheCodeFormatOnly)
{
  for (const char *valid : {"A0A", "AB1", "ABC12DE", "ABCD", "ABCDE", "A12BC", "ABC"})
    EXPECT_TRUE(TPatronNominatorValidator::IsValid(QString::fromLatin1(valid))) << valid;
  for (const char *invalid :
       {"AB", "1AB", "ABC123", "AB12CDE", "A1B2", "AB-1", "", "ABCDEF", "ABCD12E", "ab1"})
    EXPECT_FALSE(TPatronNominatorValidator::IsValid(QString::fromLatin1(invalid))) << invalid;
}

TEST_F(PatronCodeListsTest, NominatorsOpenFromTheirNodeWithAnEmptyStatusBar)
{
  nominators([](TRPNominatorForm &dlg) {
    EXPECT_EQ(dlg.windowTitle(), "Reading Program Nominators");
    EXPECT_EQ(dlg.Grid->objectName(), "NominatorTree");
    EXPECT_EQ(dlg.Grid->Header().ColumnCount(), 2);
    // The rows come in id order; sorted by code, LIB01 would be first.
    EXPECT_EQ(TListDriver(dlg.Grid).Column(0), QStringList({"TCH", "LIB01", "PAR"}));
    EXPECT_EQ(TListDriver(dlg.Grid).Column(1),
              QStringList({"Class teacher", "Children's librarian", "Parent"}));
    EXPECT_EQ(dlg.DeleteButton->text(), "Remove");
    EXPECT_EQ(dlg.SaveButton->toolTip(), "Updates The Database");
    EXPECT_EQ(dlg.StatusBar->SimpleText(), "");
  });
}

// One click with the mouse on a cell opens its editor, in either list; one that extends the
// selection opens none.
TEST_F(PatronCodeListsTest, OneClickOnACellOpensItsEditor)
{
  const auto click = [](TPatronCodeListForm &dlg) {
    const TListDriver grid(dlg.Grid);
    // A cell wider than the grid shows is clicked in the part it shows.
    const auto clickCell = [&](int row, int column, Qt::KeyboardModifiers modifiers = {}) {
      // The mouse event goes to the viewport, because cell rectangles are in its coordinates. The
      // centre is taken after clipping, as the centre of a wide cell could lie outside the visible
      // part.
      QTest::mouseClick(
          dlg.Grid->viewport(), Qt::LeftButton, modifiers,
          dlg.Grid->CellRect(grid.Node(row), column).intersected(dlg.Grid->viewport()->rect()).center());
    };
    for (const auto &[row, column] : {std::pair{2, 0}, std::pair{1, 1}, std::pair{0, 1}}) {
      // Closes the editor of the click before, so that each click starts with none open.
      dlg.Grid->CancelEditNode();
      clickCell(row, column);
      EXPECT_EQ(grid.EditedRow(), row) << row << "," << column;
      EXPECT_EQ(grid.EditedColumn(), column) << row << "," << column;
    }
    dlg.Grid->CancelEditNode();
    // The last plain click left row 0 selected, so a Ctrl click on row 2 extends the selection to
    // both.
    clickCell(2, 1, Qt::ControlModifier);
    EXPECT_FALSE(grid.Editing());
    EXPECT_TRUE(dlg.Grid->Selected(grid.Node(0)));
    EXPECT_TRUE(dlg.Grid->Selected(grid.Node(2)));
    dlg.CancelButton->click();
  };
  // Both forms pass as TPatronCodeListForm, so the same clicks serve for either list.
  nominators([&](TRPNominatorForm &dlg) { click(dlg); });
  districts([&](TPatronDistrictForm &dlg) { click(dlg); });
}

TEST_F(PatronCodeListsTest, TypedNominatorCodesAreTrimmedUpperCasedAndCheckedAgainstTheDatabase)
{
  struct Case {
    const char *typed;
    const char *stored; // the code the row keeps
    // Null means the code is accepted. The pointer also serves as the refused flag of type(),
    // which queues an answer when it is set.
    const char *refusal;
  } cases[] = {
      {"abc12de", "ABC12DE", nullptr},
      {"  ab1 ", "AB1", nullptr},
      {"ab", "PAR", "Sorry, the nominator code is invalid.  Please enter the code in XXXNNYY format."},
      {"AB-1", "PAR", "Sorry, the nominator code is invalid.  Please enter the code in XXXNNYY format."},
      {"par", "PAR", "Sorry, that code already exists in the database."},
      {" PAR ", "PAR", "Sorry, that code already exists in the database."},
      {"tch", "PAR", "Sorry, that code already exists in the database."},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.typed);
    nominators([&](TRPNominatorForm &dlg) {
      // Row 2 holds PAR. Typing "par" or " PAR " there becomes PAR and is refused as a duplicate,
      // so the check doesn't leave out the row's own stored code.
      type(dlg, 2, 0, QString::fromLatin1(c.typed), c.refusal);
      EXPECT_EQ(dlg.Row(2).Fields.value("NOMINATOR_CODE").toString(), c.stored);
      if (c.refusal) {
        EXPECT_EQ(Scripted().Messages(), QStringList({c.refusal}));
        EXPECT_EQ(Scripted().Requests(testsupport::Request::Message)[0].type, mtError);
        TListDriver grid(dlg.Grid);
        EXPECT_EQ(grid.EditedRow(), 2) << "the same cell is edited again";
        EXPECT_EQ(grid.EditedColumn(), 0);
        // Gives up the refused text, so that the save below works with the code the row kept.
        dlg.Grid->CancelEditNode();
      }
      Scripted().ClearRequests();
      dlg.SaveButton->click();
      EXPECT_FALSE(dlg.isVisible());
    });
    EXPECT_EQ(storedNominators()[2], QStringLiteral("3|%1|Parent").arg(c.stored));
    // The cases share one database, and the accepted ones have just replaced the code. Without
    // this the next case would not start from PAR.
    exec("update READING_PROGRAM_NOMINATOR set NOMINATOR_CODE = 'PAR' where NOMINATOR_ID = 3");
  }
}

TEST_F(PatronCodeListsTest, ABlankDescriptionIsRefusedAndATypedOneTrimmed)
{
  nominators([&](TRPNominatorForm &dlg) {
    // Three blanks are trimmed to nothing and so count as a blank description.
    type(dlg, 0, 1, "   ", true);
    EXPECT_EQ(Scripted().Messages(), QStringList({"The description cannot be blank"}));
    // The refusal reopened the cell, and its editor has to be closed before the next text is
    // typed.
    dlg.Grid->CancelEditNode();
    type(dlg, 0, 1, "  Form teacher ");
    dlg.SaveButton->click();
  });
  EXPECT_EQ(storedNominators()[0], "1|TCH|Form teacher");
}

TEST_F(PatronCodeListsTest, AddedNominatorsGetTheSequencesIdAndAreSavedWithTheRest)
{
  nominators([&](TRPNominatorForm &dlg) {
    dlg.AddButton->click();
    TListDriver grid(dlg.Grid);
    // The new row goes to the end, index 3 after three seeded rows, with its code cell open for
    // typing.
    EXPECT_EQ(grid.EditedRow(), 3);
    EXPECT_EQ(grid.EditedColumn(), 0);
    // Giving up the editor keeps the new row and its default values; it doesn't take the row away
    // again.
    dlg.Grid->CancelEditNode();
    EXPECT_EQ(dlg.Row(3).Fields.value("NOMINATOR_CODE"), "A0A");
    EXPECT_EQ(dlg.Row(3).Fields.value("DESCRIPTION"), "New Nominator");
    dlg.SaveButton->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(storedNominators().last(), "100|A0A|New Nominator");
}

TEST_F(PatronCodeListsTest, TwoUneditedNominatorsFailAtTheDatabaseAndTheDialogStaysOpen)
{
  const QStringList before = storedNominators();
  nominators([&](TRPNominatorForm &dlg) {
    // Both new rows carry the default code A0A. This dialog doesn't catch the clash itself: the
    // save goes to the database and fails there, whereas the district dialog refuses it
    // beforehand.
    dlg.AddButton->click();
    dlg.AddButton->click();
    Scripted().AnswerMessage(mrOk);
    dlg.SaveButton->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({dbNotUpdated}));
    EXPECT_TRUE(dlg.isVisible());
    // Three seeded rows and the two new ones, so the failed save threw away none of the edits.
    EXPECT_EQ(dlg.RowCount(), 5);
  });
  EXPECT_EQ(storedNominators(), before);
}

TEST_F(PatronCodeListsTest, RemoveThenCancelDeletesNothing)
{
  const QStringList before = storedNominators();
  nominators([&](TRPNominatorForm &dlg) {
    TListDriver(dlg.Grid).Select({1, 2});
    dlg.DeleteButton->click();
    // The rows leave the grid at once, while the table keeps them until a save.
    EXPECT_EQ(TListDriver(dlg.Grid).Column(0), QStringList({"TCH"}));
    Scripted().AnswerMessage(mrYes); // exit without saving
    dlg.CancelButton->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(storedNominators(), before);
  EXPECT_FALSE(MainDM->MainSession->InTransaction());
}

// A refused remove is told after a beep and undone alone: the remove before it stays pending and
// the save stores it.
TEST_F(PatronCodeListsTest, ARefusedRemoveIsUndoneAloneAndTheEarlierRemoveIsSaved)
{
  nominators([&](TRPNominatorForm &dlg) {
    // Removes PAR, the last row, so the rows above keep their numbers and row 0 is still TCH.
    TListDriver(dlg.Grid).Select({2});
    dlg.DeleteButton->click();
    QCoreApplication::processEvents();
    // TCH is a patron's nominator.
    TListDriver(dlg.Grid).Select({0});
    Scripted().AnswerMessage(mrOk);
    // Must exist before the click, as it counts the beeps made during its lifetime.
    TBeepCounter beeps;
    dlg.DeleteButton->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(Scripted().Messages(),
              QStringList({"This nominator is in use by the system and cannot be deleted."}));
    EXPECT_EQ(beeps.Count(), 1);
    // TCH is back, but PAR is not, so undoing the refused remove left the earlier one alone.
    EXPECT_EQ(TListDriver(dlg.Grid).Column(0), QStringList({"TCH", "LIB01"}));
    EXPECT_FALSE(MainDM->MainSession->InTransaction()) << "no lock is held while the dialog waits";
    Scripted().ClearRequests();
    dlg.SaveButton->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  // Three rows less the one accepted remove.
  EXPECT_EQ(storedNominators().size(), 2);
  EXPECT_EQ(Rows("select count(*) from READING_PROGRAM_NOMINATOR where NOMINATOR_CODE = 'TCH'"),
            QStringList({"1"}));
}

TEST_F(PatronCodeListsTest, RemoveAndSaveDeletesAndAnEmptyListSavesNothingElse)
{
  // TCH is in use by a patron's reading program, and its removal would be refused while that row
  // exists.
  exec("delete from PATRON_READING_PROGRAM");
  nominators([&](TRPNominatorForm &dlg) {
    TListDriver(dlg.Grid).Select({0, 1, 2});
    dlg.DeleteButton->click();
    EXPECT_EQ(dlg.RowCount(), 0);
    dlg.SaveButton->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(storedNominators(), QStringList());
}

TEST_F(PatronCodeListsTest, EveryNominatorSaveFailureIsUndoneToldAndKeepsTheDialogOpen)
{
  testsupport::SweepListSave<TRPNominatorForm>(
      FPath, {.OpenFresh =
                  [&](const std::function<void(TRPNominatorForm &)> &drive) {
                    reconnectToFreshDatabase();
                    nominators(drive);
                  },
              .Edit =
                  [](TRPNominatorForm &dlg) {
                    // The edit covers a delete, an insert and an update, so that one save has all
                    // three kinds of change to undo.
                    TListDriver(dlg.Grid).Select({2});
                    dlg.DeleteButton->click();
                    dlg.AddButton->click();
                    // Add opened the editor on the new row; it is closed before another cell is
                    // typed into.
                    dlg.Grid->CancelEditNode();
                    type(dlg, 0, 1, "Form teacher");
                  },
              .Save = [](TRPNominatorForm &dlg) { dlg.SaveButton->click(); },
              .After =
                  [](TRPNominatorForm &dlg, const testsupport::TFaultPoint &point) {
                    // Points numbered 0 and those with error 3113 are not held to the checks
                    // below.
                    if (!point.Number || point.ErrorCode == 3113)
                      return;
                    EXPECT_TRUE(dlg.isVisible());
                    EXPECT_EQ(Scripted().Messages(), QStringList({dbNotUpdated}));
                    // PAR returns to its old place, ahead of the new A0A, not to the end of the
                    // list.
                    EXPECT_EQ(TListDriver(dlg.Grid).Column(0), QStringList({"TCH", "LIB01", "PAR", "A0A"}))
                        << "the removed row is back, the edits kept";
                  }});
}

TEST_F(PatronCodeListsTest, DistrictsOpenFromTheirNode)
{
  districts([](TPatronDistrictForm &dlg) {
    EXPECT_EQ(dlg.windowTitle(), "Patron Districts");
    EXPECT_EQ(dlg.Grid->objectName(), "DistrictTree");
    EXPECT_EQ(TListDriver(dlg.Grid).Column(0), QStringList({"NO", "SO", "CE"}));
  });
}

TEST_F(PatronCodeListsTest, ADistrictCodeHasTwoCharactersOfAnyKind)
{
  const QString invalid = QStringLiteral("The code must be 2 characters.");
  struct Case {
    const char *typed;
    const char *stored;
    // An empty text marks an accepted code. The length counts after trimming: " ab " has four
    // characters but is stored as AB. "so" becomes SO, which another row already has.
    QString refusal;
  } cases[] = {
      {"A", "CE", invalid}, {"ABC", "CE", invalid}, {"", "CE", invalid},
      {" ab ", "AB", {}},   {"1-", "1-", {}},       {"so", "CE", duplicateCode},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.typed);
    // Nothing is saved here, so the next case finds CE again and the table needs no reset, unlike
    // in the nominator test.
    districts([&](TPatronDistrictForm &dlg) {
      type(dlg, 2, 0, QString::fromLatin1(c.typed), !c.refusal.isEmpty());
      EXPECT_EQ(dlg.Row(2).Fields.value("CODE").toString(), c.stored);
      if (!c.refusal.isEmpty()) {
        EXPECT_EQ(Scripted().Messages(), QStringList({c.refusal}));
        dlg.Grid->CancelEditNode();
      }
      Scripted().ClearRequests();
    });
  }
  districts([&](TPatronDistrictForm &dlg) {
    // The blank description has its own wording in this dialog, differing from the nominators'
    // message.
    type(dlg, 2, 1, "", true);
    EXPECT_EQ(Scripted().Messages(), QStringList({"The description cannot be blank, please correct."}));
    dlg.Grid->CancelEditNode();
  });
}

TEST_F(PatronCodeListsTest, TwoDistrictsWithOneCodeAreRefusedAtSave)
{
  const QStringList before = storedDistricts();
  districts([&](TPatronDistrictForm &dlg) {
    // Both new rows get the default code AA, which the dialog compares at save.
    dlg.AddButton->click();
    dlg.AddButton->click();
    dlg.Grid->CancelEditNode();
    Scripted().AnswerMessage(mrOk);
    dlg.SaveButton->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({"Duplicate entries are not allowed."}));
    EXPECT_TRUE(dlg.isVisible());
    Scripted().ClearRequests();
    // Index 4 is the second new row, after three seeded rows and the first new one. With WE in it
    // the codes differ and the same dialog can save.
    type(dlg, 4, 0, "WE");
    dlg.SaveButton->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  // The two rows kept the ids 100 and 101 through the refused save, and the first still has the
  // default code.
  EXPECT_EQ(storedDistricts(), before + QStringList({"100|AA|New District", "101|WE|New District"}));
}

TEST_F(PatronCodeListsTest, DistrictCodesDifferingInCaseAreNoDuplicates)
{
  // Written by SQL, because a typed "so" would be turned into SO. The table now holds both SO and
  // so, and the check at save has to tell them apart.
  exec("update PATRON_DISTRICT set CODE = 'so' where DISTRICT_ID = 3");
  districts([&](TPatronDistrictForm &dlg) {
    dlg.SaveButton->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(storedDistricts()[2], "3|so|City centre");
}

TEST_F(PatronCodeListsTest, ADistrictInUseIsNotRemoved)
{
  districts([&](TPatronDistrictForm &dlg) {
    TListDriver(dlg.Grid).Select({0});
    Scripted().AnswerMessage(mrOk);
    dlg.DeleteButton->click();
    EXPECT_EQ(Scripted().Messages(),
              QStringList({"This district is in use by the system and cannot be deleted."}));
    // The refused row is still in the grid, so no separate undo by the user is needed.
    EXPECT_EQ(dlg.RowCount(), 3);
  });
}

TEST_F(PatronCodeListsTest, EveryDistrictSaveFailureIsUndoneToldAndKeepsTheDialogOpen)
{
  testsupport::SweepListSave<TPatronDistrictForm>(
      FPath, {.OpenFresh =
                  [&](const std::function<void(TPatronDistrictForm &)> &drive) {
                    reconnectToFreshDatabase();
                    districts(drive);
                  },
              .Edit =
                  [](TPatronDistrictForm &dlg) {
                    // Removing row 1 moves CE up into its place, so the text typed into row 1
                    // below changes CE, not the removed SO.
                    TListDriver(dlg.Grid).Select({1});
                    dlg.DeleteButton->click();
                    type(dlg, 1, 0, "we");
                  },
              .Save = [](TPatronDistrictForm &dlg) { dlg.SaveButton->click(); },
              .After =
                  [](TPatronDistrictForm &dlg, const testsupport::TFaultPoint &point) {
                    // Leaves out points numbered 0 and those with error 3113; for the others the
                    // dialog has to stay open.
                    if (point.Number && point.ErrorCode != 3113) {
                      EXPECT_TRUE(dlg.isVisible());
                    }
                  }});
}

} // namespace
namespace {

// While a cell's editor is open, and after its edit was given up with Escape, one click on another
// cell, where the dialog showed it when it opened, opens that cell's editor: no editor moves the
// cells sideways.
TEST_F(PatronCodeListsTest, OneClickWhileEditingOrAfterEscapeOpensTheCellClicked)
{
  const auto clicks = [](TPatronCodeListForm &dlg) {
    // The test sends real mouse and key events, so the window is shown and made active first.
    ASSERT_TRUE(testsupport::showActive(&dlg));
    TVirtualStringTree *tree = dlg.Grid;
    const TListDriver grid(tree);
    // The centres are recorded once, before an editor opens, and used for all later clicks. If an
    // editor scrolled the grid sideways, a later click at the old place would hit another cell and
    // the row or column check would fail.
    std::map<std::pair<int, int>, QPoint> shown;
    for (int row = 0; row < 3; ++row)
      for (int column = 0; column < 2; ++column) {
        // Clipped to the visible part. An empty result would mean a cell that can't be clicked,
        // which ends the callback.
        const QRect cell = tree->CellRect(grid.Node(row), column).intersected(tree->viewport()->rect());
        ASSERT_FALSE(cell.isEmpty()) << row << "," << column;
        shown[{row, column}] = cell.center();
      }
    // Clicks without Escape land while the editor of the previous case is still open, except for
    // the first. The fourth and the last give up that editor beforehand, so both ways of moving on
    // are covered.
    const struct {
      int Row;
      int Column;
      bool EscapeFirst;
    } cases[] = {{0, 1, false}, {1, 0, false}, {2, 1, false}, {0, 0, true}, {1, 1, false}, {2, 0, true}};
    for (const auto &c : cases) {
      SCOPED_TRACE(testing::Message() << c.Row << "," << c.Column << (c.EscapeFirst ? " after Escape" : ""));
      if (c.EscapeFirst && tree->IsEditing()) {
        // The key goes to the editor's own control, since that is where the user's typing arrives
        // while a cell is being edited.
        QTest::keyClick(tree->EditLink()->Control(), Qt::Key_Escape);
        ASSERT_FALSE(grid.Editing());
      }
      QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, shown[{c.Row, c.Column}]);
      EXPECT_EQ(grid.EditedRow(), c.Row);
      EXPECT_EQ(grid.EditedColumn(), c.Column);
    }
    // The last click left an editor open; it is closed first, so Cancel finds a grid without a
    // pending edit.
    tree->CancelEditNode();
    dlg.CancelButton->click();
  };
  nominators([&](TRPNominatorForm &dlg) { clicks(dlg); });
  districts([&](TPatronDistrictForm &dlg) { clicks(dlg); });
}

} // namespace
