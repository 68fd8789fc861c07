/*
 * Drives the item and holdings call number increment dialogs through the main window's tree and
 * compares the grid, the messages and the stored rows with what is expected. The fixture logs on,
 * clicks an increment node, opens the dialog of a location below it and hands it to the test's
 * lambda. Inside the lambda a test edits the grid and clicks the buttons; after it, the test reads
 * the tables with plain queries. Answers to message boxes are queued before the action that raises
 * them, and recorded requests are cleared between the cases of a loop.
 */
#include "cataloging/CallNumberIncrements.h"
#include "core/DialogTexts.h"
#include "core/NodeKeys.h"
#include "platform/oracle/Session.h"
#include "platform/ui/Components.h"
#include "platform/ui/VirtualTree.h"
#include "shell/MainForm.h"
#include "tests/cataloging/SaveSweep.h"
#include "tests/support/Printers.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

namespace {

using testsupport::Scripted;
using testsupport::TListDriver;

// Location nodes are addressed by the text of their id. This one is also the LOCATION_ID the rows
// carry.
const QString centralLibrary = QStringLiteral("10000");
// The node for all locations has the key 0, but its rows hold a null LOCATION_ID, which the
// queries print as NULL.
const QString allLocations = QStringLiteral("0");

// The demo's item increments: REF 120/9999 active and av 7/500 at the Central Library, GEN 1/9999
// active for all locations; holdings: HOLD at the Central Library, SER for all locations.
class CallNumberIncrementsTest : public TDemoMainWindowTest {
protected:
  // Opens the dialog of the location's node below the increment node, loaded as a click loads it.
  template <class T>
  void open(const QString &key, const QString &location, const std::function<void(T &)> &drive)
  {
    // Logs on only when nobody is logged on yet, so that one test can open several dialogs in
    // turn.
    if (!MainDM->AppLoggedOn)
      connectAdmin();
    // The click handler is given the tree and not a node, so the node must be selected before the
    // click.
    Form->CatalogingTree->SetSelected(findNode(key));
    Form->TreeViewClick(Form->CatalogingTree);
    Open<T>(key, location, drive);
  }
  void openItems(const QString &location, const std::function<void(TItemCallNumberDlg &)> &drive)
  {
    open<TItemCallNumberDlg>(NodeKey::CatItemCallNumberIncrement, location, drive);
  }

  // Gives one string per row with the columns joined by bars. The order by id puts rows numbered
  // from the sequence behind the three demo rows, which the checks by position rely on.
  QStringList items() const
  {
    return Rows("select ITEM_CALL_NUMBER_ID, LOCATION_ID, PREFIX, SUFFIX, UPPER_LIMIT, ACTIVE from "
                "ITEM_CALL_NUMBER_INCREMENT order by ITEM_CALL_NUMBER_ID");
  }
  // Each entry as its three texts and whether it is active.
  static QStringList shown(TCallNumberIncrementDlg &dlg)
  {
    // Reads the cells from the tree and not from the data behind it, so the result also shows the
    // order of display. An inactive av entry with 7 and 500 reads "av 7 500 0".
    TListDriver grid(dlg.IncrementTree);
    QStringList entries;
    for (int r = 0; r < grid.RowCount(); ++r)
      entries << QStringLiteral("%1 %2 %3 %4")
                     .arg(dlg.IncrementTree->GetText(grid.Node(r), 0),
                          dlg.IncrementTree->GetText(grid.Node(r), 1),
                          dlg.IncrementTree->GetText(grid.Node(r), 2))
                     .arg(dlg.IncrementTree->CheckState(grid.Node(r)) == csCheckedNormal ? 1 : 0);
    return entries;
  }
  // Adds an entry as a user would. Add opens an editor on the prefix of the new last row; that
  // editor is cancelled, which leaves the row in place, and the prefix is then typed through the
  // list driver. A failed ASSERT leaves this helper but not the calling test.
  static void add(TCallNumberIncrementDlg &dlg, const QString &prefix)
  {
    dlg.AddBtn->click();
    ASSERT_TRUE(dlg.IncrementTree->IsEditing());
    EXPECT_EQ(TListDriver(dlg.IncrementTree).EditedColumn(), 0);
    dlg.IncrementTree->CancelEditNode();
    EXPECT_TRUE(TListDriver(dlg.IncrementTree).Type(dlg.Increments->RowCount() - 1, 0, prefix));
  }

  // The columns stand in the order of the query in items(): id, location, prefix, suffix, upper
  // limit, active.
  const QStringList demoItems{"1|10000|REF|120|9999|1", "2|10000|av|7|500|0", "3|NULL|GEN|1|9999|1"};
};

// The grid puts av before REF, although REF has the lower id and capitals sort first in a binary
// comparison, so the dialog's order ignores case.
TEST_F(CallNumberIncrementsTest, EachLocationNodeListsItsOwnEntriesByPrefix)
{
  openItems(centralLibrary, [](TItemCallNumberDlg &dlg) {
    EXPECT_EQ(dlg.Caption(), "Item Call Number Increment");
    EXPECT_EQ(dlg.IncrementTree->Header().Column(1)->Text(), "Suffix Value");
    EXPECT_EQ(shown(dlg), QStringList({"av 7 500 0", "REF 120 9999 1"}));
    EXPECT_TRUE(dlg.StatusBar->SimpleText().startsWith("Last modified at "))
        << dlg.StatusBar->SimpleText().toStdString();
    // Delete depends on a selection: it is disabled when the dialog opens and enabled once a row
    // is selected.
    EXPECT_FALSE(dlg.DeleteBtn->isEnabled());
    TListDriver(dlg.IncrementTree).Select({1});
    EXPECT_TRUE(dlg.DeleteBtn->isEnabled());
  });
  openItems(allLocations,
            [](TItemCallNumberDlg &dlg) { EXPECT_EQ(shown(dlg), QStringList({"GEN 1 9999 1"})); });
  // This location has no holdings entries of its own. The SER entry for all locations is not shown
  // here, so the list is empty and the status bar has no modification time to give.
  open<THoldingsCallNumberDlg>(NodeKey::CatHoldingsCallNumberIncrement, "20000",
                               [](THoldingsCallNumberDlg &dlg) {
                                 EXPECT_EQ(dlg.Caption(), "Holdings Call Number Increment");
                                 EXPECT_EQ(dlg.IncrementTree->Header().Column(1)->Text(), "Next Value");
                                 EXPECT_EQ(dlg.HelpContext(), 2098);
                                 EXPECT_EQ(shown(dlg), QStringList());
                                 EXPECT_EQ(dlg.StatusBar->SimpleText(), "NOT SET!");
                               });
}

TEST_F(CallNumberIncrementsTest, ANewEntrySavedTwiceIsInsertedOnceWithTheLocationOfItsNode)
{
  // The first run adds and saves the entry; the second opens the same node and saves with nothing
  // changed, which must not insert the row again.
  for (int run = 0; run < 2; ++run)
    openItems(allLocations, [&](TItemCallNumberDlg &dlg) {
      if (run == 0) {
        add(dlg, "NEW");
        // A new entry starts with the value 0, the limit 9999 and the active box clear.
        EXPECT_EQ(shown(dlg).last(), "NEW 0 9999 0");
        TListDriver grid(dlg.IncrementTree);
        // GEN is row 0 in this list, so the new entry is row 1. Its value becomes 5 and its box is
        // ticked, which gives the stored 5|9999|1 below.
        EXPECT_TRUE(grid.Type(1, 1, "5"));
        EXPECT_TRUE(dlg.IncrementTree->ToggleCheck(grid.Node(1)));
      }
      dlg.SaveBtn->click();
      EXPECT_FALSE(dlg.isVisible());
    });
  const QStringList after = items();
  ASSERT_EQ(after.size(), 4);
  EXPECT_EQ(after.mid(0, 3), demoItems);
  // The id is cut off before the comparison because it comes from the sequence. NULL shows that
  // the node's key 0 was not stored as a location.
  EXPECT_EQ(after[3].section(u'|', 1), "NULL|NEW|5|9999|1");
  EXPECT_GE(after[3].section(u'|', 0, 0).toInt(), 100) << "the id comes from the sequence";
  open<THoldingsCallNumberDlg>(NodeKey::CatHoldingsCallNumberIncrement, centralLibrary,
                               [](THoldingsCallNumberDlg &dlg) {
                                 add(dlg, "MAP");
                                 dlg.SaveBtn->click();
                                 EXPECT_FALSE(dlg.isVisible());
                               });
  // The holdings entry was saved untouched apart from its prefix, so it shows the default next
  // value 0 and the location of the node it was added under.
  EXPECT_EQ(
      Rows("select LOCATION_ID, PREFIX, NEXT_VALUE from AUTO_HOLDINGS_CALL_NUMBER where PREFIX = 'MAP'"),
      QStringList({"10000|MAP|0"}));
}

TEST_F(CallNumberIncrementsTest, BlankOrRepeatedPrefixesBlockSaveButCaseMakesThemDifferent)
{
  // The cases share one database. The refused ones come first and leave the demo rows as they
  // were; the last is saved, and its row is counted by the query at the end.
  const struct {
    const char *name;
    QString prefix;
    QString told;
  } cases[] = {
      {"blanks", "   ", "Empty prefixes cannot exist, please correct."},
      {"same prefix", "REF", "Duplicate prefixes cannot exist, please correct."},
      {"other case", "ref", ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    openItems(centralLibrary, [&](TItemCallNumberDlg &dlg) {
      add(dlg, c.prefix);
      // An answer is queued just for the cases that expect a warning; the accepted prefix must
      // save without a question.
      if (!c.told.isEmpty())
        Scripted().AnswerMessage(mrOk);
      const int beeps = Scripted().Beeps();
      dlg.SaveBtn->click();
      if (c.told.isEmpty()) {
        EXPECT_FALSE(dlg.isVisible());
        // Leaves the lambda, not the test, so the loop and the final query still run.
        return;
      }
      EXPECT_EQ(Scripted().Messages(), QStringList({c.told}));
      EXPECT_EQ(Scripted().Requests(testsupport::Request::Message).front().type, mtWarning);
      EXPECT_EQ(Scripted().Beeps(), beeps + 1);
      EXPECT_TRUE(dlg.isVisible());
      // Without this the next case would find this warning among its own messages.
      Scripted().ClearRequests();
    });
    if (!c.told.isEmpty()) {
      EXPECT_EQ(items(), demoItems);
    }
  }
  // The database sorts by character code here, so the capitals of REF come before av, and ref
  // comes last. All three stand side by side for the same location.
  EXPECT_EQ(Rows("select PREFIX from ITEM_CALL_NUMBER_INCREMENT where LOCATION_ID = 10000 order by PREFIX"),
            QStringList({"REF", "av", "ref"}));
}

TEST_F(CallNumberIncrementsTest, ANumberCellKeepsItsValueWhenTheTextIsNoNumber)
{
  openItems(centralLibrary, [](TItemCallNumberDlg &dlg) {
    // The message appears while the text is being typed into the cell, so its answer has to be
    // queued first. The upper limit of av then still reads 500.
    Scripted().AnswerMessage(mrOk);
    TListDriver(dlg.IncrementTree).Type(0, 2, "lots");
    EXPECT_EQ(Scripted().Messages(), QStringList({"'lots' is not a valid integer value"}));
    EXPECT_EQ(shown(dlg).first(), "av 7 500 0");
  });
}

// A delete waits for Save; Cancel and the window's close box undo it.
TEST_F(CallNumberIncrementsTest, ADeleteIsStoredOnlyBySave)
{
  // Each case ends the dialog in its own way after the same delete; the flag says whether the row
  // may be gone afterwards.
  const struct {
    const char *name;
    std::function<void(TItemCallNumberDlg &)> close;
    bool deleted;
  } cases[] = {
      {"Save", [](TItemCallNumberDlg &dlg) { dlg.SaveBtn->click(); }, true},
      {"Cancel",
       [](TItemCallNumberDlg &dlg) {
         Scripted().AnswerMessage(mrYes); // exit without saving
         dlg.CancelBtn->click();
       },
       false},
      {"close box",
       [](TItemCallNumberDlg &dlg) {
         Scripted().AnswerMessage(mrYes);
         dlg.close();
       },
       false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // The Save case removes a row for good, so each case starts from the demo data again.
    reconnectToFreshDatabase();
    openItems(centralLibrary, [&](TItemCallNumberDlg &dlg) {
      // Row 1 is REF, which has id 1. After a stored delete the second and third demo rows remain.
      TListDriver(dlg.IncrementTree).Select({1});
      dlg.DeleteBtn->click();
      EXPECT_EQ(shown(dlg), QStringList({"av 7 500 0"}));
      EXPECT_EQ(items(), demoItems) << "the delete waits";
      c.close(dlg);
      EXPECT_FALSE(dlg.isVisible());
    });
    EXPECT_EQ(items(), c.deleted ? QStringList({demoItems[1], demoItems[2]}) : demoItems);
    // The next commit of the session does not store it either.
    MainDM->MainSession->Commit();
    EXPECT_EQ(items().size(), c.deleted ? 2 : 3);
  }
}

// An entry still referred to stays with the family's message; any other failure is told too.
TEST_F(CallNumberIncrementsTest, AFailedDeleteKeepsTheEntryAndTellsWhy)
{
  // An empty text means that the wording is not compared, just that one error message appeared.
  // The texts of the two dialogs for 2292 differ by one letter.
  const struct {
    int code;
    bool holdings;
    QString told;
  } cases[] = {
      {2292, false, "Child Record Exists"},
      {2292, true, "Child Record Exist"},
      {1, false, ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.code);
    // Takes the common base class, so the same steps can be passed to the item and the holdings
    // dialog.
    const auto drive = [&](TCallNumberIncrementDlg &dlg) {
      TListDriver(dlg.IncrementTree).Select({0});
      const QStringList before = shown(dlg);
      // The count is reset right before the fault is set, so that fault number 1 falls on the
      // first statement that the click on Delete runs and not on one used to open the dialog.
      MainDM->MainSession->ResetExecutionCount();
      MainDM->MainSession->InjectFault(1, c.code);
      Scripted().AnswerMessage(mrOk);
      dlg.DeleteBtn->click();
      // The fault is switched off again so that it cannot hit statements that follow.
      MainDM->MainSession->InjectFault(0, 0);
      // Stops here if there is no message, since front() on an empty list is undefined.
      ASSERT_EQ(Scripted().Messages().size(), 1);
      if (!c.told.isEmpty()) {
        EXPECT_EQ(Scripted().Messages().front(), c.told);
      }
      EXPECT_EQ(Scripted().Requests(testsupport::Request::Message).front().type, mtError);
      EXPECT_EQ(shown(dlg), before);
      Scripted().ClearRequests();
    };
    if (c.holdings)
      open<THoldingsCallNumberDlg>(NodeKey::CatHoldingsCallNumberIncrement, centralLibrary, drive);
    else
      openItems(centralLibrary, drive);
  }
}

TEST_F(CallNumberIncrementsTest, AFailedSaveIsUndoneToldAndKeepsTheDialogOpen)
{
  for (const bool holdings : {false, true}) {
    SCOPED_TRACE(holdings ? "holdings" : "items");
    // The sweep gets the dialog's steps as callbacks: open on fresh data, edit, save, and check
    // what the dialog still holds after a failure.
    SweepDialogSave<TCallNumberIncrementDlg>(
        FPath, {.OpenFresh =
                    [&](const std::function<void(TCallNumberIncrementDlg &)> &drive) {
                      reconnectToFreshDatabase();
                      if (holdings)
                        open<THoldingsCallNumberDlg>(NodeKey::CatHoldingsCallNumberIncrement, centralLibrary,
                                                     drive);
                      else
                        openItems(centralLibrary, drive);
                    },
                .Edit =
                    [](TCallNumberIncrementDlg &dlg) {
                      // Deletes a stored entry and adds a new one, so the save has both kinds of
                      // change to undo.
                      TListDriver(dlg.IncrementTree).Select({0});
                      dlg.DeleteBtn->click();
                      add(dlg, "NEW");
                    },
                .Save = [](TCallNumberIncrementDlg &dlg) { dlg.SaveBtn->click(); },
                .Told = holdings ? DialogText::SaveFailed : QStringLiteral("Database was not updated"),
                .Kept =
                    [&](TCallNumberIncrementDlg &dlg) {
                      // The Central Library starts with two item entries; the delete leaves one,
                      // NEW makes two, and the restored entry makes three. For holdings the count
                      // goes from one to none, to one, to two.
                      EXPECT_EQ(TListDriver(dlg.IncrementTree).Column(0).size(), holdings ? 2 : 3)
                          << "the deleted entry is back, the new one stays";
                    }});
  }
}

} // namespace
