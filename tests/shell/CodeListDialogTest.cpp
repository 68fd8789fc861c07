/*
 * Tests the shared code-list dialog through a small list of its own, kept in TEST_CODE and opened
 * from a tree node. The fixture registers the dialog for that node; a test then passes open() a
 * function that works the buttons and cells, and stored() reads back what reached the database.
 * Edits and deletes stay pending until Save commits them, which most checks turn on. Message
 * answers are scripted and must be queued before the click that brings the message up. As the
 * dialog class has Q_OBJECT in a .cpp, the .moc include at the end has to stay.
 */
#include "core/CodeListDialog.h"
#include "core/DialogRegistry.h"
#include "core/NodeKeys.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "platform/ui/Components.h"
#include "platform/ui/VirtualTree.h"
#include "tests/support/Printers.h"
#include "tests/support/db/FaultSweep.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <gtest/gtest.h>

namespace {

using testsupport::Scripted;
using testsupport::TListDriver;

// A code list written on the base as the system's dialogs are.
class TTestCodesDlg : public TCodeListDialog {
  Q_OBJECT

public:
  explicit TTestCodesDlg(QWidget *owner) : TCodeListDialog(owner)
  {
    SetName("TestCodesDlg");
    SetCaption("Test Codes");
    SetInUseMessage("The selected code may not be deleted because it is in use by the system.");
    Texts.Blank = "Code may not be blank";
    Texts.Duplicate = "Code already exists";
    // Save tries the update first and inserts when no row was hit, so one statement serves changed
    // and new rows alike. NewRow takes the id from the sequence and starts code and name as three
    // blanks; a name left untouched is stored that way.
    SetDefinition({
        .Select = "select * from TEST_CODE order by Upper(CODE)",
        .NewRow = "select TEST_CODE_ID_SEQ.NEXTVAL as TEST_CODE_ID, '   ' as CODE, '   ' as NAME, 0 as "
                  "MODIFIED_BY, sysdate as TIMESTAMP from dual",
        .Save =
            "begin update TEST_CODE set CODE = :Code, NAME = :Name, MODIFIED_BY = :ModifiedBy, TIMESTAMP = "
            "sysdate where TEST_CODE_ID = :Id; if SQL%NOTFOUND then insert into TEST_CODE (TEST_CODE_ID, "
            "CODE, NAME, MODIFIED_BY, TIMESTAMP) values (:Id, :Code, :Name, :ModifiedBy, sysdate); end if; "
            "end;",
        .Delete = "delete from TEST_CODE where TEST_CODE_ID = :Id",
        .SaveBinds =
            {{"Id", "TEST_CODE_ID", otInteger}, {"Code", "CODE"}, {"Name", "NAME"}, {"ModifiedBy", ""}},
        .DeleteBinds = {{"Id", "TEST_CODE_ID", otInteger}},
        .Columns = {{.Caption = "Code", .Field = "CODE", .Width = 60, .Required = true, .Unique = true},
                    {.Caption = "Name", .Field = "NAME", .Width = 150}},
    });
  }
};

class CodeListDialogTest : public TDemoMainWindowTest {
protected:
  CodeListDialogTest() : TDemoMainWindowTest({QStringLiteral("tests/shell/schema/test-codes.sql")})
  {
    // Ties the test dialog to an existing node's key, so that opening that node brings up this
    // list.
    TDialogRegistry::Instance().Register(NodeKey::GlobalPostalCodes, FormClassOf<TTestCodesDlg>());
  }
  // The registry is shared by the whole process, so the entry must go before another test runs.
  ~CodeListDialogTest() override { TDialogRegistry::Instance().Clear(); }

  // Opens the list from its node after connecting; `drive` gets it.
  void open(const std::function<void(TTestCodesDlg &)> &drive)
  {
    Open<TTestCodesDlg>(NodeKey::GlobalPostalCodes, drive);
  }

  // The rows of TEST_CODE as "id:code:name", by id.
  QStringList stored()
  {
    // Reads through a session of its own, which in Oracle sees committed rows only. That is how a
    // test can tell a pending change from a saved one.
    TOracleSession session;
    Database.LogOn(session);
    TOracleQuery query;
    query.SetSession(&session);
    query.SQL().Add("select TEST_CODE_ID, CODE, NAME from TEST_CODE order by TEST_CODE_ID");
    QStringList rows;
    for (query.Execute(); !query.Eof(); query.Next())
      rows << QStringLiteral("%1:%2:%3")
                  .arg(query.FieldAsInteger(0))
                  .arg(query.FieldAsString(1), query.FieldAsString(2));
    return rows;
  }

  // The grid's codes from top to bottom, pending changes included, as opposed to stored().
  static QStringList shown(TTestCodesDlg &dlg) { return TListDriver(dlg.Grid).Column(); }

  // The index is a position in the grid as it stands now, so it shifts once a row above has been
  // deleted.
  static void select(TTestCodesDlg &dlg, int index) { TListDriver(dlg.Grid).Select({index}); }
};

TEST_F(CodeListDialogTest, OpensFromItsNodeWithTheRowsAndTheLastModifiedLine)
{
  open([&](TTestCodesDlg &dlg) {
    EXPECT_EQ(shown(dlg), QStringList({"ARC", "MUS", "REF"}));
    EXPECT_EQ(dlg.StatusBar->SimpleText(), "Last modified at 1/15/2026 10:30:00 AM by Demo Administrator");
  });
  // The uses go before the codes, because a code in use may not be deleted.
  exec("delete from TEST_CODE_USE");
  exec("delete from TEST_CODE");
  open([&](TTestCodesDlg &dlg) {
    EXPECT_EQ(dlg.RowCount(), 0);
    EXPECT_EQ(dlg.StatusBar->SimpleText(), "NOT SET!");
  });
}

TEST_F(CodeListDialogTest, AddsModifiesAndDeletesRowsThatSaveCommits)
{
  open([&](TTestCodesDlg &dlg) {
    dlg.AddButton->click();
    ASSERT_EQ(dlg.RowCount(), 4);
    EXPECT_TRUE(dlg.Grid->IsEditing()) << "the new row's first cell opens for editing";
    // Closes the cell editor that Add opened before the cells are set from code.
    dlg.Grid->CancelEditNode();
    EXPECT_EQ(dlg.Row(3).Fields.value("TEST_CODE_ID").toInt(), 100);
    dlg.SetCell(3, 0, "LOC");
    dlg.SetCell(3, 1, "Local history");
    dlg.SetCell(0, 1, "Archives");
    // Index 2 is REF. Once it is gone the new row moves up from 3 to 2, giving ARC, MUS, LOC.
    select(dlg, 2);
    dlg.DeleteButton->click();
    EXPECT_EQ(shown(dlg), QStringList({"ARC", "MUS", "LOC"}));
    EXPECT_EQ(stored().size(), 3) << "the delete waits for Save";
    dlg.SaveButton->click();
    EXPECT_TRUE(dlg.isVisible()) << "the list stays open after a save";
  });
  // Shows all three kinds of change at once: ARC renamed, REF deleted and LOC inserted under the
  // sequence's id 100.
  EXPECT_EQ(stored(), QStringList({"1:ARC:Archives", "2:MUS:Music", "100:LOC:Local history"}));
}

TEST_F(CodeListDialogTest, RefusesBlankAndDuplicateCodesAndWritesNothing)
{
  struct Case {
    const char *code;
    // The second code, "arc ", differs from the stored ARC in case and by a trailing blank and
    // must still count as a duplicate.
    const char *message;
  } cases[] = {{"   ", "Code may not be blank"}, {"arc ", "Code already exists"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.code);
    open([&](TTestCodesDlg &dlg) {
      dlg.SetCell(2, 0, c.code);
      // Queued ahead of the click, because the message is shown and answered while the click is
      // still running.
      Scripted().AnswerMessage(mrOk);
      dlg.SaveButton->click();
      ASSERT_EQ(Scripted().Messages(), QStringList({c.message}));
      EXPECT_EQ(Scripted().Requests(testsupport::Request::Message)[0].type, mtWarning);
      EXPECT_EQ(dlg.Row(2).Fields.value("CODE").toString(), c.code) << "the edit stays";
      Scripted().ClearRequests();
    });
    EXPECT_EQ(stored(), QStringList({"1:ARC:Archive", "2:MUS:Music", "3:REF:Reference"}));
  }
}

TEST_F(CodeListDialogTest, ARowInUseStaysAndCancelUndoesPendingDeletes)
{
  open([&](TTestCodesDlg &dlg) {
    // Row 1 is MUS, the code in use.
    select(dlg, 1);
    Scripted().AnswerMessage(mrOk);
    dlg.DeleteButton->click();
    EXPECT_EQ(Scripted().Messages(),
              QStringList({"The selected code may not be deleted because it is in use by the system."}));
    EXPECT_EQ(shown(dlg), QStringList({"ARC", "MUS", "REF"}));
    // Any other failure is told too, and the row stays as well.
    Scripted().ClearRequests();
    select(dlg, 0);
    // The count is reset right before the fault is set at 1, so the statements run so far do not
    // affect where it strikes. The fault hits on the Delete click, which shows that the row is
    // deleted in the open transaction at once and not at Save.
    MainDM->MainSession->ResetExecutionCount();
    MainDM->MainSession->InjectFault(1, 2291);
    Scripted().AnswerMessage(mrOk);
    dlg.DeleteButton->click();
    // Switches the fault off again, so that the delete of REF below can succeed.
    MainDM->MainSession->InjectFault(0, 0);
    EXPECT_EQ(Scripted().Messages(), QStringList({"Database was not updated"}));
    EXPECT_EQ(shown(dlg), QStringList({"ARC", "MUS", "REF"}));
    select(dlg, 2);
    dlg.DeleteButton->click();
    EXPECT_EQ(shown(dlg), QStringList({"ARC", "MUS"}));
    Scripted().AnswerMessage(mrYes); // exit without saving the pending delete
    dlg.CancelButton->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(stored().size(), 3);
  // Cancel must also end the transaction that the pending delete had opened, not just close the
  // window.
  EXPECT_FALSE(MainDM->MainSession->InTransaction());
}

TEST_F(CodeListDialogTest, EverySaveFailureLeavesTheDatabaseBeforeOrAfterAndTheDialogWorking)
{
  testsupport::SweepListSave<TTestCodesDlg>(
      FPath, {.OpenFresh =
                  [&](const std::function<void(TTestCodesDlg &)> &drive) {
                    // An earlier run may have committed its save, so each one starts from a new
                    // database with the original rows.
                    reconnectToFreshDatabase();
                    open(drive);
                  },
              .Edit =
                  [](TTestCodesDlg &dlg) {
                    // Gives the save a changed, a new and a deleted row to deal with. The new row
                    // gets a code but no name.
                    dlg.SetCell(0, 1, "Archives");
                    dlg.AddButton->click();
                    dlg.Grid->CancelEditNode();
                    dlg.SetCell(3, 0, "LOC");
                    select(dlg, 2);
                    dlg.DeleteButton->click();
                  },
              .Save = [](TTestCodesDlg &dlg) { dlg.SaveButton->click(); },
              .After =
                  [&](TTestCodesDlg &dlg, const testsupport::TFaultPoint &point) {
                    // The checks below need a run in which a fault was set, its error was not 3113
                    // and the user was told of it; other runs stop here.
                    if (!point.Number || point.ErrorCode == 3113 || !point.Told)
                      return;
                    // Still open with the edits; the deleted row is back; saving again works.
                    Scripted().ClearRequests();
                    EXPECT_EQ(dlg.Row(0).Fields.value("NAME").toString(), "Archives");
                    // ARC, MUS, the restored REF and the new LOC. With REF back at index 2, the
                    // delete has to be repeated before the second save.
                    EXPECT_EQ(dlg.RowCount(), 4);
                    select(dlg, 2);
                    dlg.DeleteButton->click();
                    dlg.SaveButton->click();
                    EXPECT_TRUE(Scripted().Messages().isEmpty());
                    // The name of row 100 is still the three blanks from NewRow, as the edit set
                    // its code alone.
                    EXPECT_EQ(stored(), QStringList({"1:ARC:Archives", "2:MUS:Music", "100:LOC:   "}));
                  }});
}

} // namespace

#include "CodeListDialogTest.moc"
