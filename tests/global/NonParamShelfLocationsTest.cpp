/*
 * Drives the dialog that edits the shelf locations, in which additions, renames and deletes all
 * wait for Save. A click on Delete tries the statement at once, together with the deletes already
 * pending, but leaves no transaction open; Save then stores everything together. The list on
 * screen is sorted by name while stored() is sorted by id, so a row number in one is not an index
 * in the other. Messages are modal, so a test queues its scripted answer before the click that
 * brings the message up.
 */
#include "global/NonParamShelfLocations.h"
#include "core/DialogTexts.h"
#include "core/MainWindowServices.h"
#include "core/NodeKeys.h"
#include "platform/oracle/Session.h"
#include "platform/ui/Actions.h"
#include "platform/ui/Components.h"
#include "platform/ui/VirtualTree.h"
#include "tests/global/GlobalDialogTest.h"
#include "tests/support/Printers.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QCoreApplication>

namespace {

using testsupport::Scripted;
using testsupport::TListDriver;

// Compared character for character with the message shown, spacing included.
const QString saveError = QStringLiteral("Error while Saving! The database was not updated");

// The demo's shelf locations: Oversize Shelf 101, Display Case 102, New Arrivals Cart 103.
class NonParamShelfLocationsTest : public TGlobalDialogTest {
protected:
  void open(const std::function<void(TNonParamShelfLocationsForm &)> &drive)
  {
    Open<TNonParamShelfLocationsForm>(NodeKey::CatNonParamShelfLocations, drive);
  }

  // "id:name:modified by" of every stored row, by id.
  QStringList stored() const
  {
    return Rows("select LOCATION_ID, NAME, MODIFIED_BY from NON_PARAM_SHELF_LOCATION order by LOCATION_ID");
  }

  static QStringList shown(TNonParamShelfLocationsForm &dlg)
  {
    return TListDriver(dlg.LocationTree).Column();
  }

  // The row is a position on screen counted from 0. In the demo list row 0 is Display Case, which
  // has id 102.
  static PVirtualNode node(TVirtualStringTree *tree, int row) { return TListDriver(tree).Node(row); }

  static void select(TNonParamShelfLocationsForm &dlg, int row)
  {
    TListDriver(dlg.LocationTree).Select({row});
  }

  // Adds a row and leaves its editor with the text typed, or without typing.
  static void add(TNonParamShelfLocationsForm &dlg, const QString &name = QString())
  {
    // The new row is added at the end and its editor opens at once, which the two checks below
    // confirm before the editor is closed.
    dlg.AddBtn->click();
    TVirtualStringTree *tree = dlg.LocationTree;
    ASSERT_TRUE(tree->IsEditing());
    EXPECT_EQ(tree->EditedNode(), node(tree, int(tree->RootNodeCount()) - 1));
    // Ends the editor without taking a text. The name is then handed to the tree directly, which
    // relies on the new row still having the focus.
    tree->CancelEditNode();
    if (!name.isEmpty())
      tree->SetText(tree->FocusedNode(), 0, name);
  }

  // In order of id, so demoRows[1] is Display Case, the first row on screen.
  const QStringList demoRows{"101|Oversize Shelf|1", "102|Display Case|1", "103|New Arrivals Cart|1"};
};

TEST_F(NonParamShelfLocationsTest, OpensFromItsNodeWithTheDescriptionsByName)
{
  open([&](TNonParamShelfLocationsForm &dlg) {
    EXPECT_EQ(dlg.Caption(), "Non-Parameterized Shelf Locations");
    EXPECT_EQ(dlg.LocationTree->Header().Column(0)->Text(), "Shelf Location Description");
    EXPECT_EQ(shown(dlg), QStringList({"Display Case", "New Arrivals Cart", "Oversize Shelf"}));
    QString name;
    // The name is looked up, so the expected text does not repeat the demo's user data.
    IMainWindowServices::UserFullName(1, name);
    EXPECT_TRUE(dlg.StatusBar->SimpleText().startsWith("Last modified at "))
        << dlg.StatusBar->SimpleText().toStdString();
    EXPECT_TRUE(dlg.StatusBar->SimpleText().endsWith(" by " + name))
        << dlg.StatusBar->SimpleText().toStdString();
    EXPECT_FALSE(dlg.DeleteBtn->isEnabled()) << "no row selected";
    select(dlg, 1);
    EXPECT_TRUE(dlg.DeleteBtn->isEnabled());
    EXPECT_GE(dlg.minimumWidth(), 400);
    EXPECT_GE(dlg.minimumHeight(), 302);
  });
}

TEST_F(NonParamShelfLocationsTest, ADeleteWaitsForSaveAndCancelUndoesIt)
{
  const struct {
    bool save;
    // Deleting the first row on screen removes id 102, so after Save demoRows[0] and demoRows[2]
    // are left. Cancel has to leave all three.
    QStringList left;
  } cases[] = {{false, demoRows}, {true, {demoRows[0], demoRows[2]}}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.save ? "Save" : "Cancel");
    reconnectToFreshDatabase();
    open([&](TNonParamShelfLocationsForm &dlg) {
      select(dlg, 0);
      dlg.DeleteBtn->click();
      EXPECT_EQ(shown(dlg), QStringList({"New Arrivals Cart", "Oversize Shelf"}));
      EXPECT_EQ(stored(), demoRows) << "the delete waits";
      // Cancel asks before it drops pending work. The answer has to be queued first, because the
      // click does not return until the message is closed.
      if (!c.save)
        Scripted().AnswerMessage(mrYes); // exit without saving
      (c.save ? dlg.SaveBtn : dlg.CancelBtn)->click();
      EXPECT_FALSE(dlg.isVisible());
    });
    EXPECT_EQ(stored(), c.left);
    EXPECT_FALSE(MainDM->MainSession->InTransaction());
  }
}

// Two administrators: one deletes a description and saves while the other has the list open; the
// other's save then neither brings the row back nor says nothing: it is told, and the list shows
// what is stored.
TEST_F(NonParamShelfLocationsTest, ADescriptionAnotherWorkstationDeletedDoesNotComeBack)
{
  open([&](TNonParamShelfLocationsForm &dlg) {
    // The edited row is not the one deleted elsewhere, so the save has to notice the missing row
    // although its own rename would succeed.
    dlg.LocationTree->SetText(node(dlg.LocationTree, 1), 0, "New Books Cart");
    // Plays the other workstation: the row disappears while the dialog still lists it.
    exec("delete from NON_PARAM_SHELF_LOCATION where LOCATION_ID = 102");
    Scripted().AnswerMessage(mrOk);
    dlg.SaveBtn->click();
    EXPECT_EQ(Scripted().Messages(), QStringList{DialogText::ChangedElsewhere});
    EXPECT_TRUE(dlg.isVisible());
    // The list is read again from the database, so the rename to New Books Cart is dropped too.
    EXPECT_EQ(shown(dlg), QStringList({"New Arrivals Cart", "Oversize Shelf"}));
    EXPECT_EQ(stored(), QStringList({demoRows[0], demoRows[2]}));
    EXPECT_FALSE(MainDM->MainSession->InTransaction());
  });
}

TEST_F(NonParamShelfLocationsTest, NewAndRenamedRowsAreSavedWithTheTimeAndTheUser)
{
  const QDateTime clock(QDate(2031, 5, 6), QTime(7, 8, 9));
  MainDM->MainSession->SetClock([clock] { return clock; });
  // A user other than the one who saves, so the final 1 on rows 101 and 103 shows that a save
  // stamps the unedited rows as well.
  exec("update NON_PARAM_SHELF_LOCATION set MODIFIED_BY = 9");
  open([&](TNonParamShelfLocationsForm &dlg) {
    add(dlg);
    EXPECT_EQ(shown(dlg).last(), "");
    // Row 0 is Display Case, so the new name is expected under id 102.
    dlg.LocationTree->SetText(node(dlg.LocationTree, 0), 0, "Glass Case");
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  const QStringList after = stored();
  ASSERT_EQ(after.size(), 4);
  EXPECT_EQ(after.mid(0, 3),
            QStringList({"101|Oversize Shelf|1", "102|Glass Case|1", "103|New Arrivals Cart|1"}));
  // The new id is not known beforehand and is taken from the row itself. An empty name may be read
  // back as NULL or as an empty text, and both are accepted.
  EXPECT_TRUE(after[3] == QStringLiteral("%1|NULL|1").arg(after[3].section(u'|', 0, 0)) ||
              after[3] == QStringLiteral("%1||1").arg(after[3].section(u'|', 0, 0)))
      << after[3].toStdString() << ": a row saved without a name has an empty one";
  EXPECT_GT(after[3].section(u'|', 0, 0).toInt(), 103) << "the id comes from the sequence";
  // One distinct value over four rows proves that they all carry the time of the fixed clock.
  EXPECT_EQ(Rows("select distinct TIMESTAMP from NON_PARAM_SHELF_LOCATION"),
            QStringList({clock.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))}))
      << "every row saved is stamped";
}

// A delete that fails is undone alone: its row stays, the earlier delete stays pending and is
// stored by the save with the edits.
TEST_F(NonParamShelfLocationsTest, AFailedDeleteKeepsItsRowAndTheEarlierDeletesPending)
{
  open([&](TNonParamShelfLocationsForm &dlg) {
    // The rename is made before the two deletes, to show that neither a delete that works nor one
    // that fails loses an edit.
    dlg.LocationTree->SetText(node(dlg.LocationTree, 2), 0, "Oversize Rack");
    select(dlg, 0);
    dlg.DeleteBtn->click();
    QCoreApplication::processEvents();
    ASSERT_EQ(shown(dlg), QStringList({"New Arrivals Cart", "Oversize Rack"}));
    // Display Case has left the list, so row 0 is now New Arrivals Cart.
    select(dlg, 0);
    // The fault is given by statement number, so counting has to start afresh right before the
    // click.
    MainDM->MainSession->ResetExecutionCount();
    // The replay of the pending delete, then the refused one.
    MainDM->MainSession->InjectFault(2, 2292);
    Scripted().AnswerMessage(mrOk);
    dlg.DeleteBtn->click();
    // The fault is taken away again so that the save below can run through.
    MainDM->MainSession->InjectFault(0, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(Scripted().Messages(), QStringList({saveError}));
    EXPECT_EQ(shown(dlg), QStringList({"New Arrivals Cart", "Oversize Rack"}))
        << "the refused row stays, the deleted one stays out, the edit stays";
    EXPECT_FALSE(MainDM->MainSession->InTransaction()) << "no lock is held while the dialog waits";
    EXPECT_TRUE(dlg.HasPendingWork());
    // Stores the rename of 101 and the first delete, 102. The refused row 103 is no longer marked
    // for deletion.
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(stored(), QStringList({"101|Oversize Rack|1", "103|New Arrivals Cart|1"}));
}

TEST_F(NonParamShelfLocationsTest, AFailedSaveLeavesTheDatabaseAsItWasAndTheDialogOpenWithTheEdits)
{
  testsupport::SweepListSave<TNonParamShelfLocationsForm>(
      FPath,
      {.OpenFresh =
           [&](const std::function<void(TNonParamShelfLocationsForm &)> &drive) {
             reconnectToFreshDatabase();
             open(drive);
           },
       .Edit =
           [](TNonParamShelfLocationsForm &dlg) {
             // One delete, one rename and one addition, so that the sweep can strike each kind of
             // write. After the delete, row 0 is New Arrivals Cart, which becomes Cart.
             select(dlg, 0);
             dlg.DeleteBtn->click();
             dlg.LocationTree->SetText(node(dlg.LocationTree, 0), 0, "Cart");
             add(dlg, "Atlas Stand");
           },
       .Save = [](TNonParamShelfLocationsForm &dlg) { dlg.SaveBtn->click(); },
       .After =
           [](TNonParamShelfLocationsForm &dlg, const testsupport::TFaultPoint &point) {
             // A Number of 0 is the pass without a fault, the only one in which the dialog closes.
             EXPECT_EQ(dlg.isVisible(), point.Number != 0);
             if (!point.Number || point.ErrorCode == 3113)
               return;
             EXPECT_EQ(Scripted().Messages(), QStringList({saveError}));
             // The deleted row returns to its place at the top, the rename and the added row
             // remain, and the list is not sorted again: Atlas Stand stays last.
             EXPECT_EQ(shown(dlg), QStringList({"Display Case", "Cart", "Oversize Shelf", "Atlas Stand"}))
                 << "the deleted row is back, the edits stay";
           }});
}

} // namespace
