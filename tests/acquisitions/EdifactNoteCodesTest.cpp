/*
 * Drives the list dialog for EDI note codes through its grid and buttons, then reads the table to
 * see what a save left there. Edits, additions and deletions stay in the grid until Save, which
 * makes the table match the list and keeps the ids of rows that were loaded. A text is checked
 * when its cell editor closes, and a cell that was never filled in is caught by the save. After a
 * refused save the dialog stays open with its edits, and the table is as before.
 */
#include "acquisitions/EdifactNoteCodes.h"
#include "core/NodeKeys.h"
#include "platform/ui/Components.h"
#include "platform/ui/VirtualTree.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <gtest/gtest.h>

namespace {

using testsupport::Scripted;
using testsupport::TListDriver;

const QString saveFailedText = QStringLiteral("Error while Saving!  The database was not updated");
// In the form codes returns, with id, code, qualifier and description. Tests compare against it to
// show that nothing was written.
const QStringList demoCodes = {"1|LIN|AAI|General information about the order line",
                               "2|PUR|ACB|Additional information for the supplier",
                               "3|CNL|SUR|Reason for cancelling the order"};

// The demo system has three note codes (ids 1 to 3).
class EdifactNoteCodesTest : public TDemoMainWindowTest {
protected:
  void SetUp() override { connectAdmin(); }

  void open(const std::function<void(TEdifactNoteCodes &)> &drive)
  {
    Open<TEdifactNoteCodes>(NodeKey::AcqEdifactNoteCodes, NodeKey::AcqEdifactNoteCodes, drive);
  }

  QStringList codes() const
  {
    return Rows(
        "select EDI_NOTE_CODE_ID, EDI_CODE, CODE_QUALIFIER, DESCRIPTION from EDI_NOTE_CODE order by 1");
  }

  // Adds a row and fills its three cells. The row number is taken after the click, when the new
  // row is the last one. Type returns false when a text is refused, so a bad argument shows up
  // here.
  static void add(TEdifactNoteCodes &form, const QString &code, const QString &qualifier,
                  const QString &description)
  {
    form.AddButton->click();
    const TListDriver grid(form.Grid);
    const int row = form.RowCount() - 1;
    EXPECT_TRUE(grid.Type(row, 0, code));
    EXPECT_TRUE(grid.Type(row, 1, qualifier));
    EXPECT_TRUE(grid.Type(row, 2, description));
  }
};

TEST_F(EdifactNoteCodesTest, TheNodeOpensTheWholeListWithAnEmptyStatusBar)
{
  open([&](TEdifactNoteCodes &form) {
    EXPECT_EQ(form.Caption(), "Edifact Note Codes");
    const TListDriver grid(form.Grid);
    EXPECT_EQ(grid.Column(0), QStringList({"LIN", "PUR", "CNL"}));
    EXPECT_EQ(grid.Column(1), QStringList({"AAI", "ACB", "SUR"}));
    EXPECT_EQ(form.StatusBar->SimpleText(), QString());
    form.CancelButton->click();
  });
}

TEST_F(EdifactNoteCodesTest, EachColumnTakesATextUpToItsLengthAndRefusesAnEmptyOrLongerOne)
{
  const QString codeText = "Sorry, the note code is invalid. The maximum length is 3 characters.";
  const QString qualifierText = "Sorry, the note qualifier is invalid. The maximum length is 3 characters.";
  const QString descriptionText =
      "Sorry, the note description is invalid. The maximum length is 100 characters.";
  // Lengths are tested at the limit and one beyond it, 3 and 4 characters or 100 and 101. A blank
  // inside a text counts as a character and is kept.
  const struct {
    int column;
    QString text;
    QString refusal; // empty: accepted
  } cases[] = {
      {0, "A C", {}},
      {0, "ABCD", codeText},
      {0, "", codeText},
      {1, "Q Z", {}},
      {1, "QUAL", qualifierText},
      {1, "", qualifierText},
      {2, QString(100, u'd'), {}},
      {2, QString(101, u'd'), descriptionText},
      {2, "", descriptionText},
  };
  open([&](TEdifactNoteCodes &form) {
    const TListDriver grid(form.Grid);
    for (const auto &c : cases) {
      SCOPED_TRACE(c.text.toStdString());
      // Read anew for each case, because accepted texts stay in the row: after "A C" is taken, the
      // refused "ABCD" must leave "A C" and not the demo code.
      const QString before = grid.Column(c.column).at(1);
      Scripted().ClearRequests();
      if (!c.refusal.isEmpty())
        Scripted().AnswerMessage(mrOk);
      // The result tells whether the editor closed. A refusal keeps it open on the cell.
      const bool ended = grid.Type(1, c.column, c.text);
      if (c.refusal.isEmpty()) {
        EXPECT_TRUE(ended);
        EXPECT_EQ(grid.Column(c.column).at(1), c.text);
        continue;
      }
      EXPECT_FALSE(ended);
      EXPECT_EQ(Scripted().Messages(), QStringList({c.refusal}));
      ASSERT_EQ(Scripted().Requests().size(), 1u);
      EXPECT_EQ(Scripted().Requests().front().type, mtError);
      EXPECT_EQ(grid.EditedRow(), 1) << "the editor stays on the cell";
      EXPECT_EQ(grid.EditedColumn(), c.column);
      // Gives up the refused text and closes the editor, so the next case can start on its own
      // cell.
      form.Grid->CancelEditNode();
      EXPECT_EQ(grid.Column(c.column).at(1), before) << "the field keeps its value";
    }
    // The accepted texts have changed the list, so Cancel asks first. The table is compared
    // afterwards to show that leaving this way writes nothing.
    Scripted().AnswerMessage(mrYes); // exit without saving
    form.CancelButton->click();
  });
  EXPECT_EQ(codes(), demoCodes);
}

TEST_F(EdifactNoteCodesTest, SaveReplacesTheTableByTheListKeepingEachId)
{
  open([&](TEdifactNoteCodes &form) {
    form.SaveButton->click();
    EXPECT_FALSE(form.isVisible());
  });
  EXPECT_EQ(codes(), demoCodes) << "an unchanged list is written again as it was";
  open([&](TEdifactNoteCodes &form) {
    // Once LIN is deleted, PUR with id 2 moves up to row 0, and it is the row whose description is
    // changed below.
    TListDriver(form.Grid).Select({0});
    form.DeleteButton->click();
    EXPECT_EQ(codes(), demoCodes) << "nothing is written before Save";
    EXPECT_TRUE(TListDriver(form.Grid).Type(0, 2, "Supplier note"));
    // Two rows alike in every field are both stored and differ only in their new ids, 100 and 101.
    // The save demands no unique code or qualifier.
    add(form, "LIN", "AAI", "Same code and qualifier as another row");
    add(form, "LIN", "AAI", "Same code and qualifier as another row");
    form.SaveButton->click();
    EXPECT_FALSE(form.isVisible());
  });
  EXPECT_EQ(codes(), QStringList({"2|PUR|ACB|Supplier note", "3|CNL|SUR|Reason for cancelling the order",
                                  "100|LIN|AAI|Same code and qualifier as another row",
                                  "101|LIN|AAI|Same code and qualifier as another row"}));
  open([&](TEdifactNoteCodes &form) {
    // Deletes row 0 again and again, as the remaining rows move up. The number of rounds is fixed
    // at the start because the row count shrinks inside the loop.
    for (int rows = form.RowCount(); rows > 0; --rows) {
      TListDriver(form.Grid).Select({0});
      form.DeleteButton->click();
    }
    form.SaveButton->click();
  });
  EXPECT_EQ(codes(), QStringList()) << "an empty list empties the table";
}

TEST_F(EdifactNoteCodesTest, ACodeLeftEmptyFailsTheWholeSaveAndTheDialogKeepsTheEdits)
{
  open([&](TEdifactNoteCodes &form) {
    TListDriver(form.Grid).Select({2});
    form.DeleteButton->click();
    // Closing the editor at once leaves a row with three empty cells. The typing checks do not see
    // it, so the save has to.
    form.AddButton->click();
    form.Grid->CancelEditNode();
    Scripted().AnswerMessage(mrOk);
    form.SaveButton->click();
    // Rows are counted from 1 for the reader, so Row 3 is index 2 in the grid. Qualifier and
    // description are empty too, but only the first missing field is named.
    EXPECT_EQ(Scripted().Messages(), QStringList({saveFailedText + "\n\nRow 3, Code: a value is required."}))
        << "the row and the field that are wrong";
    EXPECT_EQ(Scripted().Beeps(), 1);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(TListDriver(form.Grid).Column(0), QStringList({"LIN", "PUR", ""})) << "the edits stay";
    EXPECT_EQ(form.Grid->FocusedNode()->Index(), 2u) << "the row that failed";
    // The CNL row deleted from the list is still in the table, so the refusal held back the
    // deletion along with the bad row.
    EXPECT_EQ(codes(), demoCodes);
    const TListDriver grid(form.Grid);
    EXPECT_TRUE(grid.Type(2, 0, "ZZZ"));
    EXPECT_TRUE(grid.Type(2, 1, "ZZ"));
    EXPECT_TRUE(grid.Type(2, 2, "Mended"));
    form.SaveButton->click();
    EXPECT_FALSE(form.isVisible());
  });
  // The mended row is stored with a new id, and it does not take over the 3 of the deleted row.
  EXPECT_EQ(codes(), QStringList({demoCodes[0], demoCodes[1], "100|ZZZ|ZZ|Mended"}));
}

TEST_F(EdifactNoteCodesTest, AFailedSaveLeavesTheTableAsItWasAndTheListAsEdited)
{
  // Hands the sweep four steps that it runs for its fault points: open the dialog on a fresh
  // database, edit, save and check. The edit deletes one row and adds another, so the save has
  // both a removal and a new row to undo.
  testsupport::SweepListSave<TEdifactNoteCodes>(
      FPath, {.OpenFresh =
                  [&](const std::function<void(TEdifactNoteCodes &)> &drive) {
                    reconnectToFreshDatabase();
                    open(drive);
                  },
              .Edit =
                  [](TEdifactNoteCodes &form) {
                    TListDriver(form.Grid).Select({1});
                    form.DeleteButton->click();
                    add(form, "NEW", "QQ", "Added");
                  },
              .Save = [](TEdifactNoteCodes &form) { form.SaveButton->click(); },
              .After =
                  [](TEdifactNoteCodes &form, const testsupport::TFaultPoint &point) {
                    // With a fault, the dialog must stay open and show the edited list, without
                    // PUR and with NEW at the end. The run without a fault has nothing to check
                    // here.
                    if (point.Number > 0) {
                      EXPECT_TRUE(form.isVisible());
                      EXPECT_EQ(TListDriver(form.Grid).Column(0), QStringList({"LIN", "CNL", "NEW"}));
                    }
                  }});
}

} // namespace
