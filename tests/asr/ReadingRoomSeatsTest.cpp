/*
 * Drives the reading room seats dialog through its widgets and compares the list it shows with the
 * rows in READING_ROOM_SEAT. The fixture reaches the dialog by walking the tree, and its helpers
 * add, select and read seats the way a user would. Additions and deletions stay in the dialog
 * until Save, so the tests look at the list while it is open and at the table after it has closed.
 * They cover refused input, cancelling, a change made by another workstation and database errors
 * during the save.
 */
#include "asr/ReadingRoomSeats.h"
#include "core/DialogTexts.h"
#include "core/NodeKeys.h"
#include "platform/rtl/Beep.h"
#include "platform/ui/Components.h"
#include "platform/ui/VirtualTree.h"
#include "tests/asr/SaveRefusal.h"
#include "tests/support/Printers.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QLineEdit>

namespace {

using testsupport::Scripted;
using testsupport::TListDriver;

// The demo's Central Library (institution 1) is a reading room with three seats.
class ReadingRoomSeatsTest : public TDemoMainWindowTest {
protected:
  // Opens the Central Library's seats, loading the ASR tree level by level as the mouse does.
  void open(const std::function<void(TASRReadingRoomDlg &)> &drive)
  {
    // Tests that open the dialog twice are still logged on the second time.
    if (!MainDM->AppLoggedOn)
      connectAdmin();
    // The order matters: each click loads the level in which the next node is looked up, so
    // skipping one would leave that lookup with null.
    click(NodeKey::ASRReadingRoomSeats, NodeKey::ASRReadingRoomSeats);
    click(NodeKey::AsrReadingRoomSeatsInstitution, "1");
    Open<TASRReadingRoomDlg>(NodeKey::AsrReadingRoomSeatsRecord, "10000", drive);
  }
  void click(const QString &key, const QString &id)
  {
    TTreeNode *node = findNode(key, id);
    ASSERT_NE(node, nullptr) << key.toStdString() << " " << id.toStdString();
    // The node is selected before the click handler runs, as it would be after a real mouse click.
    node->TreeView()->SetSelected(node);
    Form->TreeViewClick(node->TreeView());
  }
  static QStringList shown(TASRReadingRoomDlg &dlg) { return TListDriver(dlg.SeatList).Column(); }
  static void add(TASRReadingRoomDlg &dlg, const QString &name)
  {
    dlg.SeatEdit->setText(name);
    dlg.AddButton->click();
  }
  static void select(TASRReadingRoomDlg &dlg, int row)
  {
    TListDriver(dlg.SeatList).Select({row});
    // The handler is called by hand after the row is selected; the dialog enables its Delete
    // button in response.
    dlg.SeatList->OnClick();
  }
  QStringList stored() const
  {
    return Rows(
        "select SEAT_ID, SEAT_NAME, LOCATION_ID, MODIFIED_BY from READING_ROOM_SEAT order by SEAT_ID");
  }
  // These rows are ordered by id while the dialog orders by name, so 901, Table B, comes first
  // here but last in the list.
  const QStringList demoSeats = {"901|Table B|10000|1", "902|Carrel 1|10000|1", "903|Table A|10000|1"};
};

TEST_F(ReadingRoomSeatsTest, OpensWithTheRoomsSeatsByNameUnderTheRoomAndItsInstitution)
{
  // This seat belongs to location 10001 and must not appear among the seats of room 10000.
  exec("insert into READING_ROOM_SEAT (SEAT_ID, SEAT_NAME, LOCATION_ID) values (5, 'Elsewhere', 10001)");
  open([](TASRReadingRoomDlg &dlg) {
    EXPECT_EQ(dlg.Caption(), "Central Library [Quarnell Demo Library] Seats");
    EXPECT_EQ(shown(dlg), QStringList({"Carrel 1", "Table A", "Table B"}));
    EXPECT_FALSE(dlg.SaveButton->isEnabled());
    EXPECT_FALSE(dlg.DeleteButton->isEnabled());
    select(dlg, 2);
    EXPECT_TRUE(dlg.DeleteButton->isEnabled());
  });
}

TEST_F(ReadingRoomSeatsTest, AddedSeatsComeLastAndAreSavedAsTypedInTheRoom)
{
  open([](TASRReadingRoomDlg &dlg) {
    // An empty name adds nothing, so there is still no change to save.
    add(dlg, "");
    EXPECT_FALSE(dlg.SaveButton->isEnabled());
    add(dlg, " Bay");
    add(dlg, "table a");
    EXPECT_EQ(dlg.SeatEdit->text(), "");
    EXPECT_EQ(shown(dlg), QStringList({"Carrel 1", "Table A", "Table B", " Bay", "table a"}));
    dlg.SaveButton->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  const QStringList rows = stored();
  ASSERT_EQ(rows.size(), 5);
  EXPECT_EQ(rows.mid(0, 3), demoSeats);
  // The new ids are not fixed, so only the part after the id is compared; ordering by id still
  // puts the new rows behind 901 to 903.
  EXPECT_TRUE(rows[3].endsWith("| Bay|10000|1")) << rows[3].toStdString();
  EXPECT_TRUE(rows[4].endsWith("|table a|10000|1")) << rows[4].toStdString();
  open([](TASRReadingRoomDlg &dlg) {
    // On reopening, the added seats move to their places by name: the leading blank sorts before
    // the capitals, and lower case after them.
    EXPECT_EQ(shown(dlg), QStringList({" Bay", "Carrel 1", "Table A", "Table B", "table a"}));
  });
}

TEST_F(ReadingRoomSeatsTest, SaveRefusesABlankNameAndEqualNamesAndKeepsTheList)
{
  // Only a name made up entirely of blanks is refused, since " Bay" is accepted with its leading
  // blank. Equality is exact, so "Table A" clashes with the demo seat while "table a" does not.
  const asrtest::TRefusal refusals[] = {
      {"blanks", {"   "}, "Invalid entry. Value must not be empty"},
      {"equal names", {"Table A"}, "Duplicate entries"},
  };
  for (const asrtest::TRefusal &refusal : refusals) {
    SCOPED_TRACE(refusal.name);
    open([&](TASRReadingRoomDlg &dlg) {
      asrtest::ExpectSaveRefused(dlg, dlg.SeatEdit, dlg.SeatList, refusal, 3);
    });
    EXPECT_EQ(stored(), demoSeats);
  }
}

TEST_F(ReadingRoomSeatsTest, DeleteWaitsForSaveAndCancelUndoesIt)
{
  open([](TASRReadingRoomDlg &dlg) {
    select(dlg, 0);
    dlg.DeleteButton->click();
    EXPECT_EQ(shown(dlg), QStringList({"Table A", "Table B"}));
    // The pending delete is a change: Cancel asks, No keeps it, Yes drops it.
    Scripted().AnswerMessage(mrNo);
    dlg.CancelButton->click();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(shown(dlg), QStringList({"Table A", "Table B"}));
    Scripted().AnswerMessage(mrYes);
    dlg.CancelButton->click();
    EXPECT_FALSE(dlg.isVisible());
    // Two copies of the text, one for each click on Cancel.
    EXPECT_EQ(Scripted().Messages(), QStringList(2, DialogText::ExitWithoutSaving));
  });
  EXPECT_EQ(stored(), demoSeats);
  EXPECT_FALSE(MainDM->MainSession->InTransaction()) << "nothing of the dialog stays pending";
  open([](TASRReadingRoomDlg &dlg) {
    select(dlg, 0);
    dlg.DeleteButton->click();
    dlg.SaveButton->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(stored(), QStringList({"901|Table B|10000|1", "903|Table A|10000|1"}));
}

// Two administrators: a seat the other one deleted does not come back with this one's save, which
// is refused and shows the seats as stored; the next save goes through.
TEST_F(ReadingRoomSeatsTest, ASeatAnotherWorkstationDeletedDoesNotComeBack)
{
  open([&](TASRReadingRoomDlg &dlg) {
    add(dlg, "Bay");
    exec("delete from READING_ROOM_SEAT where SEAT_ID = 902");
    // The answer is queued before the click that brings up the message.
    Scripted().AnswerMessage(mrOk);
    dlg.SaveButton->click();
    EXPECT_EQ(Scripted().Messages(), QStringList{DialogText::ChangedElsewhere});
    EXPECT_TRUE(dlg.isVisible());
    // The refused save reloads the list, which drops the unsaved Bay together with Carrel 1, the
    // deleted seat 902. Bay therefore has to be added again below.
    EXPECT_EQ(shown(dlg), QStringList({"Table A", "Table B"}));
    EXPECT_EQ(stored(), QStringList({demoSeats[0], demoSeats[2]}));
    add(dlg, "Bay");
    dlg.SaveButton->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  const QStringList rows = stored();
  ASSERT_EQ(rows.size(), 3);
  EXPECT_EQ(rows.mid(0, 2), QStringList({demoSeats[0], demoSeats[2]}));
  EXPECT_TRUE(rows[2].endsWith("|Bay|10000|1")) << rows[2].toStdString();
}

TEST_F(ReadingRoomSeatsTest, AFailedSaveIsUndoneToldAfterABeepAndKeepsTheSeats)
{
  // Written by the Save step and read by the After step of the same run, so it has to live outside
  // both.
  int beeped = 0;
  testsupport::SweepListSave<TASRReadingRoomDlg>(
      FPath, {.OpenFresh =
                  [&](const std::function<void(TASRReadingRoomDlg &)> &drive) {
                    reconnectToFreshDatabase();
                    open(drive);
                  },
              .Edit =
                  [](TASRReadingRoomDlg &dlg) {
                    // Row 1 is Table A, so the save has both a deletion and an insertion to carry
                    // out.
                    select(dlg, 1);
                    dlg.DeleteButton->click();
                    add(dlg, "Carrel 2");
                  },
              .Save =
                  [&](TASRReadingRoomDlg &dlg) {
                    TBeepCounter beeps;
                    dlg.SaveButton->click();
                    beeped = beeps.Count();
                  },
              .After =
                  [&](TASRReadingRoomDlg &dlg, const testsupport::TFaultPoint &point) {
                    // Runs with point number 0 or error code 3113 are left out of the checks
                    // below.
                    if (!point.Number || point.ErrorCode == 3113)
                      return;
                    EXPECT_EQ(beeped, 1);
                    EXPECT_EQ(Scripted().Messages(), QStringList({"The database was not updated"}));
                    EXPECT_TRUE(dlg.isVisible());
                    // Table A is back in its place although it was deleted in the dialog, and the
                    // unsaved Carrel 2 is still there at the end.
                    EXPECT_EQ(shown(dlg), QStringList({"Carrel 1", "Table A", "Table B", "Carrel 2"}));
                  }});
}

} // namespace
