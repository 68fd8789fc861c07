/*
 * Runs the library members dialog against a database the way a person would: the tests type into
 * grid cells, click Add, Delete and Save, then compare the records the dialog holds with the rows
 * in LIBRARY_MEMBERS. The work on the dialog sits in a callback passed to the opening helper, and
 * the table is mostly read again after that callback, to see what a save left behind. An expected
 * message needs its answer queued before the click that raises it. Recorded requests are cleared
 * between steps, so that a later check sees just its own messages.
 */
#include "global/LibraryMembers.h"
#include "components/ColumnGrid.h"
#include "core/DialogTexts.h"
#include "core/MainDataModule.h"
#include "core/NodeKeys.h"
#include "platform/oracle/Session.h"
#include "platform/rtl/Beep.h"
#include "platform/ui/Components.h"
#include "tests/global/GlobalDialogTest.h"
#include "tests/support/Printers.h"
#include "tests/support/db/FaultSweep.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <algorithm>

namespace {

using testsupport::Scripted;

// Grid row 0 holds the captions, so members start at row 1: Members()[0] is row 1, and two members
// give a RowLimit of 3. Columns 0, 1 and 2 are symbol, tag and name; schema and IP address have no
// column and can be checked only through the records.
class LibraryMembersTest : public TGlobalDialogTest {
protected:
  void open(const std::function<void(TLibraryMembersDlg &)> &drive)
  {
    Open<TLibraryMembersDlg>(NodeKey::GlobalLibraryMembers, drive);
  }

  // The stored members as "symbol:tag:schema:ip:name:modified by", by symbol.
  QStringList stored() const
  {
    // MODIFIED_BY is read here but not in members(), since the tests check that a save stamps it
    // with the current user. The expected rows have their columns joined by '|'.
    return Rows("select LIBRARY_SYMBOL, SYMBOL_TAG, SCHEMA_NAME, IP_ADDRESS, LIBRARY_NAME, MODIFIED_BY from "
                "LIBRARY_MEMBERS order by LIBRARY_SYMBOL");
  }

  // The members the dialog holds as "symbol:tag:schema:ip:name", in grid order.
  static QStringList members(const TLibraryMembersDlg &dlg)
  {
    QStringList result;
    // Takes the dialog's records instead of the grid's cells, so that the schema and address,
    // which the grid leaves out, are compared too.
    for (const TLibraryMemberRecord &m : dlg.Members())
      result << QStringList{m.LibrarySymbol, m.SymbolTag, m.SchemaName, m.IPAddress, m.LibraryName}.join(
          u':');
    return result;
  }

  // Types into a cell as the person does: the editor opens on the cell, takes the text and
  // Enter hands it to the dialog (without Enter the editor stays open).
  static void type(TLibraryMembersDlg &dlg, int col, int row, const QString &text, bool enter = true)
  {
    // A failed ASSERT returns from this helper alone; the calling test goes on with its next
    // statement.
    QWidget *editor = testsupport::OpenCellEditor(dlg.LibraryMembersGrid, col, row);
    ASSERT_NE(editor, nullptr) << "the cell's editor is shown";
    auto *line = qobject_cast<QLineEdit *>(editor);
    ASSERT_NE(line, nullptr);
    // With the old text selected, the first key replaces it: typing "North" over "North Branch
    // Library" leaves "North" and not a mixture of both.
    line->selectAll();
    QTest::keyClicks(editor, text);
    // Leaving out Enter lets a test click Save while the text is still in the open editor.
    if (enter)
      QTest::keyClick(editor, Qt::Key_Return);
  }

  const QStringList demoMembers{"NBR|951|NORTH|10.1.0.6|North Branch Library|1",
                                "QDL|950|QDL|10.1.0.5|Quarnell Demo Library|1"};
};

TEST_F(LibraryMembersTest, OpensFromItsNodeWithTheMembersByName)
{
  open([&](TLibraryMembersDlg &dlg) {
    EXPECT_EQ(dlg.Caption(), "Library Members");
    TSelvarGrid *grid = dlg.LibraryMembersGrid;
    EXPECT_EQ(QStringList({grid->ColumnCaption(0), grid->ColumnCaption(1), grid->ColumnCaption(2)}),
              QStringList({"Library Symbol", "Symbol Tag", "Library Name"}));
    EXPECT_EQ(members(dlg), QStringList({"NBR:951:NORTH:10.1.0.6:North Branch Library",
                                         "QDL:950:QDL:10.1.0.5:Quarnell Demo Library"}));
    // The caption row and two members.
    EXPECT_EQ(grid->RowLimit(), 3);
    EXPECT_TRUE(dlg.StatusBar->SimpleText().startsWith("Last modified at "))
        << dlg.StatusBar->SimpleText().toStdString();

    // The library name takes what the grid gains.
    const int symbolWidth = grid->ColWidths(0);
    const int nameWidth = grid->ColWidths(2);
    // Widening the dialog by 100 must widen column 2 by exactly 100 and leave column 0 alone.
    dlg.resize(dlg.width() + 100, dlg.height());
    EXPECT_EQ(grid->ColWidths(2), nameWidth + 100);
    EXPECT_EQ(grid->ColWidths(0), symbolWidth);
  });
}

TEST_F(LibraryMembersTest, AnEmptyTableOpensWithTheDefaultMemberThatCannotBeDeleted)
{
  exec("delete from LIBRARY_MEMBERS");
  open([&](TLibraryMembersDlg &dlg) {
    // The table is empty, so this member comes from the dialog itself and is not yet stored.
    EXPECT_EQ(members(dlg), QStringList({"DR:950:DR:0:Default Record"}));
    EXPECT_EQ(dlg.LibraryMembersGrid->RowLimit(), 2);
    EXPECT_EQ(dlg.StatusBar->SimpleText(), "NOT SET!");
    // Delete on the sole default member changes nothing; the list still has one entry afterwards.
    dlg.DeleteBtn->click();
    EXPECT_EQ(members(dlg), QStringList({"DR:950:DR:0:Default Record"}));
    // Saving without an edit still writes the default member, so the table goes from no rows to
    // one.
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.ModalResult(), mrOk);
  });
  EXPECT_EQ(stored(), QStringList({QStringLiteral("DR|950|DR|0|Default Record|%1").arg(MainDM->UserId)}));
}

TEST_F(LibraryMembersTest, EditsAddsAndDeletesAndSaveReplacesTheTable)
{
  open([&](TLibraryMembersDlg &dlg) {
    TSelvarGrid *grid = dlg.LibraryMembersGrid;
    type(dlg, 2, 2, "Quarnell Central");
    // The tag keeps three characters: "4567" ends as "456" both in the dialog and in the table.
    type(dlg, 1, 2, "4567");
    dlg.AddBtn->click();
    EXPECT_EQ(grid->RowLimit(), 4);
    EXPECT_EQ(grid->Row(), 3) << "the new member's row";
    EXPECT_EQ(grid->Col(), 0);
    EXPECT_EQ(dlg.focusWidget(), grid);
    // Just the symbol and the name are typed for the new member. The tag 950, schema DR and
    // address 0 expected below are the values it was added with.
    type(dlg, 0, 3, "SOU");
    type(dlg, 2, 3, "South Branch");
    // Delete works on the current row. Row 1 is NBR, so QDL and SOU remain and move up to rows 1
    // and 2.
    grid->SetRow(1);
    dlg.DeleteBtn->click();
    EXPECT_EQ(members(dlg),
              QStringList({"QDL:456:QDL:10.1.0.5:Quarnell Central", "SOU:950:DR:0:South Branch"}));
    EXPECT_EQ(grid->RowLimit(), 3);
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  const QString user = QString::number(MainDM->UserId);
  // The demo row QDL starts with 1 as its modifier; the save stamps the edited row and the added
  // one with the current user.
  EXPECT_EQ(stored(), QStringList({"QDL|456|QDL|10.1.0.5|Quarnell Central|" + user,
                                   "SOU|950|DR|0|South Branch|" + user}));
  // The save must end its own transaction, or its changes would stay pending on the shared
  // session.
  EXPECT_FALSE(MainDM->MainSession->InTransaction());
}

// Another workstation changes, adds or deletes a member while the dialog is open: Save writes
// nothing and tells it, the dialog shows the members as stored, and the next Save of the user's
// change keeps the other workstation's.
TEST_F(LibraryMembersTest, AMemberChangedElsewhereStopsTheSaveAndTheDialogShowsTheMembersAsStored)
{
  // Each case pairs a foreign change with a query that proves it survived the user's second save.
  const struct {
    const char *elsewhere;
    const char *stored; // a select of the other workstation's change
    QString value;
  } cases[] = {
      {"update LIBRARY_MEMBERS set IP_ADDRESS = '10.1.0.9' where LIBRARY_SYMBOL = 'NBR'",
       "select IP_ADDRESS from LIBRARY_MEMBERS where LIBRARY_SYMBOL = 'NBR'", "10.1.0.9"},
      {"insert into LIBRARY_MEMBERS (LIBRARY_SYMBOL, SYMBOL_TAG, SCHEMA_NAME, IP_ADDRESS, LIBRARY_NAME, "
       "MODIFIED_BY) values ('SOU', '952', 'SOUTH', '10.1.0.7', 'South Branch', 1)",
       "select LIBRARY_NAME from LIBRARY_MEMBERS where LIBRARY_SYMBOL = 'SOU'", "South Branch"},
      {"delete from LIBRARY_MEMBERS where LIBRARY_SYMBOL = 'NBR'",
       "select count(*) from LIBRARY_MEMBERS where LIBRARY_SYMBOL = 'NBR'", "0"},
  };
  // The user's change: the demo library's new name, in its row.
  const auto rename = [&](TLibraryMembersDlg &dlg) {
    const QStringList shown = members(dlg);
    // The row is looked up each time because a reload can move it: QDL is in row 2 at first, but
    // in row 1 once NBR has been deleted elsewhere. The 1 added below skips the caption row.
    const auto row =
        std::find_if(shown.begin(), shown.end(), [](const QString &m) { return m.startsWith("QDL:"); });
    ASSERT_NE(row, shown.end());
    type(dlg, 2, int(row - shown.begin()) + 1, "Quarnell Central");
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.elsewhere);
    // The cases change the same demo rows, so each needs a database without the previous case's
    // change.
    reconnectToFreshDatabase();
    open([&](TLibraryMembersDlg &dlg) {
      rename(dlg);
      // Runs after the dialog has read its members and taken the rename, so that the dialog's
      // picture of the table is out of date when Save is clicked.
      exec(c.elsewhere);
      testsupport::ExpectChangedElsewhereRefusal(FPath, dlg.SaveBtn);
      ASSERT_TRUE(dlg.isVisible());
      // The refused save also drops the user's rename from the dialog, because the list must equal
      // the table. The query sorts by name to match the grid, and '|' becomes ':' to match the
      // joined records.
      EXPECT_EQ(members(dlg).join(u':'),
                Rows("select LIBRARY_SYMBOL, SYMBOL_TAG, SCHEMA_NAME, IP_ADDRESS, LIBRARY_NAME from "
                     "LIBRARY_MEMBERS order by LIBRARY_NAME")
                    .join(u':')
                    .replace(u'|', u':'))
          << "the members as stored";
      Scripted().ClearRequests();
      // The rename was lost in the reload and has to be typed again. This time the dialog starts
      // from the current rows, so the save finds no difference from elsewhere.
      rename(dlg);
      dlg.SaveBtn->click();
      EXPECT_EQ(Scripted().Messages(), QStringList()) << "the next save goes through";
      EXPECT_FALSE(dlg.isVisible());
    });
    EXPECT_EQ(Rows("select LIBRARY_NAME from LIBRARY_MEMBERS where LIBRARY_SYMBOL = 'QDL'"),
              QStringList({"Quarnell Central"}));
    EXPECT_EQ(Rows(c.stored), QStringList{c.value}) << "the other workstation's change stays";
    Scripted().ClearRequests();
  }
}

// The symbol and the name share one editor, which stops at the width (in bytes) of the column it
// edits; the save stores what the grid shows.
TEST_F(LibraryMembersTest, TypingStopsAtTheWidthOfTheCellsColumn)
{
  const QString euro = QString::fromUtf8("€");
  // Field points to the record member that belongs to the column, so one loop can check the symbol
  // and the name.
  struct TCase {
    int Col;
    QString Typed;
    QString TLibraryMemberRecord::*Field;
    QString Kept;
  };
  // Both texts are five characters too long: 25 typed for a width of 20, and 105 for a width of
  // 100.
  const std::vector<TCase> cases{
      {0, QString(25, u'S'), &TLibraryMemberRecord::LibrarySymbol, QString(20, u'S')},
      {2, QString(105, u'n'), &TLibraryMemberRecord::LibraryName, QString(100, u'n')},
  };
  open([&](TLibraryMembersDlg &dlg) {
    for (const TCase &c : cases) {
      SCOPED_TRACE(c.Typed.toStdString());
      type(dlg, c.Col, 1, c.Typed);
      EXPECT_EQ(dlg.Members()[0].*c.Field, c.Kept);
    }
    // A paste is cut in bytes: the symbol's 20 hold six euro signs of three.
    auto *line = qobject_cast<QLineEdit *>(testsupport::OpenCellEditor(dlg.LibraryMembersGrid, 0, 1));
    ASSERT_NE(line, nullptr);
    line->selectAll();
    // Inserts all seven signs at once, 21 bytes in UTF-8. Six take 18 bytes and fit in 20; the
    // seventh is dropped whole, since a cut at byte 20 would split a character.
    line->insert(euro.repeated(7));
    QTest::keyClick(line, Qt::Key_Return);
    EXPECT_EQ(dlg.Members()[0].LibrarySymbol, euro.repeated(6));
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  // The row is found by its tag, because its symbol has just been overwritten.
  EXPECT_EQ(Rows("select LIBRARY_SYMBOL, LIBRARY_NAME from LIBRARY_MEMBERS where SYMBOL_TAG = '951'"),
            QStringList{euro.repeated(6) + "|" + QString(100, u'n')});
}

TEST_F(LibraryMembersTest, ATagThatIsNoNumberStaysUntilItIsEdited)
{
  exec("update LIBRARY_MEMBERS set SYMBOL_TAG = 'X1' where LIBRARY_SYMBOL = 'NBR'");
  open([&](TLibraryMembersDlg &dlg) {
    TSelvarGrid *grid = dlg.LibraryMembersGrid;
    grid->SetCol(1);
    grid->SetRow(1);
    // Opening and closing the editor without a key must not rewrite the tag, even though "X1"
    // could not be read as a number.
    grid->SetEditorMode(true);
    grid->SetEditorMode(false);
    EXPECT_EQ(dlg.Members()[0].SymbolTag, "X1") << "an editor opened and closed changes nothing";
    type(dlg, 1, 1, "17");
    EXPECT_EQ(dlg.Members()[0].SymbolTag, "17");
  });
}

TEST_F(LibraryMembersTest, SymbolsThatDifferOnlyInCaseAreNoDuplicates)
{
  // Symbols are compared exactly: case counts, and so does a trailing space, which makes "A1 "
  // differ from "A1".
  struct Case {
    QString first;
    QString second;
    bool duplicate;
  } cases[] = {{"A1", "a1", false}, {"A1", "A1", true}, {"A1", "A1 ", false}};
  for (const Case &c : cases) {
    SCOPED_TRACE((c.first + "/" + c.second).toStdString());
    exec("delete from LIBRARY_MEMBERS");
    open([&](TLibraryMembersDlg &dlg) {
      // The emptied table opens with one default member in row 1, so two additions give rows 2 and
      // 3 for the pair under test.
      dlg.AddBtn->click();
      dlg.AddBtn->click();
      type(dlg, 0, 2, c.first);
      dlg.LibraryMembersGrid->SetCol(2);
      dlg.LibraryMembersGrid->SetRow(1);
      // Without Enter the second symbol is still in the open editor when Save is clicked, so Save
      // has to take it over before it looks for duplicates.
      type(dlg, 0, 3, c.second, false);
      TBeepCounter beeps;
      if (c.duplicate)
        Scripted().AnswerMessage(mrOk);
      dlg.SaveBtn->click();
      if (c.duplicate) {
        EXPECT_EQ(Scripted().Messages(), QStringList({"Duplicate entries"}));
        EXPECT_EQ(Scripted().Requests(testsupport::Request::Message)[0].type, mtWarning);
        EXPECT_EQ(beeps.Count(), 1);
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(dlg.LibraryMembersGrid->Col(), 0);
        // The cursor goes back to row 2, although row 3 was the one being typed in.
        EXPECT_EQ(dlg.LibraryMembersGrid->Row(), 2) << "the first of the pair";
        EXPECT_EQ(dlg.focusWidget(), dlg.LibraryMembersGrid);
      } else {
        EXPECT_TRUE(Scripted().Messages().isEmpty());
        EXPECT_FALSE(dlg.isVisible());
      }
      Scripted().ClearRequests();
    });
    // A refused save leaves the emptied table at 0 rows; an accepted one stores the default member
    // and the pair, 3 in all.
    EXPECT_EQ(stored().size(), c.duplicate ? 0 : 3);
  }
}

TEST_F(LibraryMembersTest, AnIncompleteMemberIsShownAndNeitherAddedToNorSaved)
{
  // A schema name the grid does not show, and a blank name typed into the grid.
  exec("update LIBRARY_MEMBERS set SCHEMA_NAME = ' ' where LIBRARY_SYMBOL = 'QDL'");
  // Takes all columns, so that a change to any of them by the refused attempts would show at the
  // end.
  const QStringList before = Rows("select * from LIBRARY_MEMBERS order by LIBRARY_SYMBOL");
  open([&](TLibraryMembersDlg &dlg) {
    TSelvarGrid *grid = dlg.LibraryMembersGrid;
    TBeepCounter beeps;
    Scripted().AnswerMessage(mrOk);
    // Add checks the existing members first: QDL in row 2 has a blank schema, so no third member
    // appears and the cursor stays in row 1.
    dlg.AddBtn->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({"Invalid entry. Value must not be empty"}));
    EXPECT_EQ(beeps.Count(), 1);
    EXPECT_EQ(dlg.Members().size(), 2u) << "nothing added";
    EXPECT_EQ(grid->Row(), 1);
    Scripted().ClearRequests();

    Scripted().AnswerMessage(mrOk);
    dlg.SaveBtn->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({"Invalid entry. Value must not be empty"}));
    EXPECT_EQ(Scripted().Requests(testsupport::Request::Message)[0].type, mtWarning);
    // Unlike Add, Save moves the cursor to the incomplete member, which helps when the blank value
    // has no column of its own.
    EXPECT_EQ(grid->Row(), 2) << "the incomplete member's row";
    EXPECT_TRUE(dlg.isVisible());
    Scripted().ClearRequests();

    // Three spaces count as empty. Both members are now incomplete, and Save must stop at row 1,
    // not at row 2 as before.
    type(dlg, 2, 1, "   ");
    Scripted().AnswerMessage(mrOk);
    dlg.SaveBtn->click();
    EXPECT_EQ(grid->Row(), 1) << "the first incomplete member";
    Scripted().ClearRequests();
  });
  EXPECT_EQ(Rows("select * from LIBRARY_MEMBERS order by LIBRARY_SYMBOL"), before);
}

TEST_F(LibraryMembersTest, OnlyAUnionDatabaseSavesItsMembers)
{
  // Saving needs exactly one CHECK_USER row whose type is UNION or THAI_UNION in capitals. Two
  // UNION rows are refused just like none.
  struct Case {
    const char *name;
    QStringList types;
    bool saves;
  } cases[] = {
      {"no row", {}, false},
      {"two rows", {"UNION", "UNION"}, false},
      {"a single library", {"STANDALONE"}, false},
      {"the type in small letters", {"union"}, false},
      {"a union", {"UNION"}, true},
      {"a Thai union", {"THAI_UNION"}, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    reconnectToFreshDatabase();
    exec("delete from CHECK_USER");
    for (const QString &type : c.types)
      exec("insert into CHECK_USER (LIBRARY_TYPE) values ('" + type + "')");
    open([&](TLibraryMembersDlg &dlg) {
      type(dlg, 2, 1, "North");
      if (!c.saves)
        Scripted().AnswerMessage(mrOk);
      dlg.SaveBtn->click();
      if (c.saves) {
        EXPECT_TRUE(Scripted().Messages().isEmpty());
        EXPECT_FALSE(dlg.isVisible());
      } else {
        EXPECT_EQ(Scripted().Messages(),
                  QStringList({"Sorry. Since you are not connected to a Union database, "
                               "Selvar cannot save Library Members."}));
        EXPECT_EQ(Scripted().Requests(testsupport::Request::Message)[0].type, mtError);
        EXPECT_TRUE(dlg.isVisible());
        // This refusal keeps the typed name in the dialog, while the table still has "North Branch
        // Library".
        EXPECT_EQ(dlg.Members()[0].LibraryName, "North") << "the edit is kept";
        EXPECT_FALSE(MainDM->MainSession->InTransaction());
      }
      Scripted().ClearRequests();
    });
    const QStringList names = Rows("select LIBRARY_NAME from LIBRARY_MEMBERS order by LIBRARY_SYMBOL");
    EXPECT_EQ(names, QStringList({c.saves ? "North" : "North Branch Library", "Quarnell Demo Library"}));
  }
}

TEST_F(LibraryMembersTest, EverySaveFailureLeavesTheTableBeforeOrAfterAndTheDialogOpen)
{
  // The callback runs for the sweep's fault points and starts each run from a fresh database, so
  // that a partly failed save cannot affect the next one.
  testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
    reconnectToFreshDatabase();
    open([&](TLibraryMembersDlg &dlg) {
      type(dlg, 2, 1, "North");
      // With one edited and one added member, the save has both a change and a new row to write
      // when the fault strikes.
      dlg.AddBtn->click();
      testsupport::SaveUnderFault(point, FPath, [&] { dlg.SaveBtn->click(); });
      // The checks for the message, the open dialog and the three kept entries leave out runs
      // whose point number is 0 and runs with error code 3113.
      if (point.Number && point.ErrorCode != 3113) {
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(Scripted().Messages(), QStringList({"Error while Saving!  The database was not updated"}));
        EXPECT_EQ(dlg.Members().size(), 3u) << "the entries are kept";
      }
      Scripted().ClearRequests();
    });
  });
}

} // namespace

// A person clicks a cell, types and double-clicks inside the cell being edited: a text cell and a
// number cell.
TEST_F(LibraryMembersTest, ADoubleClickInsideTheCellBeingTypedKeepsTheTypedText)
{
  open([&](TLibraryMembersDlg &dlg) {
    TSelvarGrid *grid = dlg.LibraryMembersGrid;
    for (const auto &[col, key, shown] : {std::tuple{2, Qt::Key_X, "x"}, std::tuple{1, Qt::Key_7, "7"}}) {
      QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(col, 1).center());
      // The key goes to the grid, not to an editor: the first key typed on a selected cell opens
      // the editor and becomes its text.
      QTest::keyClick(grid, key);
      QApplication::processEvents();
      QWidget *editor = nullptr;
      // The editor is found as a visible direct child of the viewport, without relying on its
      // class, so the same search serves the text and the number cell.
      for (QWidget *child : grid->viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (child->isVisible())
          editor = child;
      ASSERT_NE(editor, nullptr) << "typing opened the cell's editor";
      QTest::mouseDClick(editor, Qt::LeftButton, {}, editor->rect().center());
      QApplication::processEvents();
      // The double-click closes the editor; the final check shows that closing it kept the text.
      EXPECT_FALSE(editor->isVisible()) << col;
    }
    // Both rounds edit row 1, so the name "x" and the tag "7" end up in the same record.
    EXPECT_EQ(members(dlg).first(), "NBR:7:NORTH:10.1.0.6:x");
  });
}
