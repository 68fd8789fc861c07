/*
 * Drives the dialog that orders locations for distribution, by its buttons and by dragging, and
 * checks the numbers a save writes. The dialog holds the order as its list of rows, and saving
 * turns places into priorities counted from 1. Tests therefore compare names inside the dialog and
 * pairs of location id and priority after it has closed. Other tests change a row behind the
 * dialog's back or make its writes fail.
 */
#include "acquisitions/DistributionPriorities.h"
#include "core/MainDataModule.h"
#include "core/NodeKeys.h"
#include "platform/oracle/Session.h"
#include "platform/ui/VirtualTree.h"
#include "tests/support/db/FaultSweep.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace {

using testsupport::Scripted;
using testsupport::TListDriver;

// The order on opening. The ids behind these names are, in turn, 10000, 10001, 10002, 20000 and
// 20001, which is needed to read the expected priorities below.
const QStringList loaded{"Central Library", "Reference Room", "Children's Corner", "North Branch",
                         "Closed Stacks"};

class DistributionPrioritiesTest : public TDemoMainWindowTest {
protected:
  DistributionPrioritiesTest()
      : TDemoMainWindowTest({QStringLiteral("tests/acquisitions/schema/five-distribution-locations.sql")})
  {}

  void open(const std::function<void(TAcqDistributionPrioritiesForm &)> &drive)
  {
    Open<TAcqDistributionPrioritiesForm>(NodeKey::AcqDistributionPriorities, drive);
  }

  // Location id and priority, by location id.
  QStringList priorities() const
  {
    return Rows("select LOCATION_ID, DISTRIBUTION_PRIORITY from WYN.WYN_LOCATION order by 1");
  }

  static QStringList shown(TAcqDistributionPrioritiesForm &dlg)
  {
    return TListDriver(dlg.DistributionPrioritiesTree).Column();
  }

  static void select(TAcqDistributionPrioritiesForm &dlg, int row)
  {
    TListDriver(dlg.DistributionPrioritiesTree).Select({row});
  }

  // The position is in the widget's own coordinates. sendEvent delivers directly, so the tree has
  // handled the event when this returns and no event loop has to run in between.
  static void sendMouse(QWidget *widget, QEvent::Type type, QPoint pos, Qt::MouseButtons buttons)
  {
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
  }

  // Pulls one row onto another with the mouse.
  static void drag(TAcqDistributionPrioritiesForm &dlg, int from, int onto)
  {
    TVirtualStringTree *tree = dlg.DistributionPrioritiesTree;
    // Item views receive mouse events on their viewport, and the cell rectangles are measured
    // there too.
    QWidget *view = tree->viewport();
    const QPoint start = tree->CellRect(TListDriver(tree).Node(from), 0).center();
    const QPoint end = tree->CellRect(TListDriver(tree).Node(onto), 0).center();
    sendMouse(view, QEvent::MouseButtonPress, start, Qt::LeftButton);
    // The first move goes toward the target, down for 1 and up for -1, and slightly beyond the
    // distance at which Qt takes a press for a drag. The second move then brings the pointer over
    // the target row.
    const int away = start.y() < end.y() ? 1 : -1;
    sendMouse(view, QEvent::MouseMove, start + QPoint(0, away * (QApplication::startDragDistance() + 2)),
              Qt::LeftButton);
    sendMouse(view, QEvent::MouseMove, end, Qt::LeftButton);
    // No button is held any more at this point, which ends the drag as a drop on the row under the
    // pointer.
    sendMouse(view, QEvent::MouseButtonRelease, end, Qt::NoButton);
  }
};

TEST_F(DistributionPrioritiesTest, SavingWithoutMovesWritesOneToNInTheLoadedOrder)
{
  open([&](TAcqDistributionPrioritiesForm &dlg) {
    EXPECT_EQ(dlg.Caption(), "Distribution Priorities");
    EXPECT_EQ(shown(dlg), loaded);
    dlg.SaveButton->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  // The places in the list become the numbers 1 to 5 even though nobody moved a row.
  EXPECT_EQ(priorities(), QStringList({"10000|1", "10001|2", "10002|3", "20000|4", "20001|5"}));
}

TEST_F(DistributionPrioritiesTest, MovesShiftTheSelectedLocationAndDownOnTheLastPutsItFirst)
{
  open([&](TAcqDistributionPrioritiesForm &dlg) {
    // Children's Corner starts at row 2, and two clicks bring it to the top. The selection follows
    // the location; otherwise the second click would move a different one.
    select(dlg, 2);
    dlg.MoveUpBtn->click();
    dlg.MoveUpBtn->click();
    EXPECT_EQ(shown(dlg), QStringList({"Children's Corner", "Central Library", "Reference Room",
                                       "North Branch", "Closed Stacks"}));
    dlg.MoveUpBtn->click();
    EXPECT_EQ(shown(dlg)[0], "Children's Corner") << "Up on the first changes nothing";
    // Closed Stacks is last, so Down wraps it round to the top and the other four each slip one
    // place.
    select(dlg, 4);
    dlg.MoveDownBtn->click();
    EXPECT_EQ(shown(dlg), QStringList({"Closed Stacks", "Children's Corner", "Central Library",
                                       "Reference Room", "North Branch"}));
    dlg.SaveButton->click();
  });
  // Sorted by id, not by place: Closed Stacks, 20001, has 1 and Children's Corner, 10002, has 2.
  EXPECT_EQ(priorities(), QStringList({"10000|3", "10001|4", "10002|2", "20000|5", "20001|1"}));
}

// A priority another workstation changes while the dialog is open: Save writes nothing and tells
// it, the dialog shows the order as stored, and the next Save writes that order.
TEST_F(DistributionPrioritiesTest, APriorityChangedElsewhereStopsTheSaveAndIsShownAsStored)
{
  open([&](TAcqDistributionPrioritiesForm &dlg) {
    select(dlg, 2);
    dlg.MoveUpBtn->click();
    // Changes the row after the dialog has read it, so the dialog's picture of the table is out of
    // date when Save is clicked.
    exec("update WYN.WYN_LOCATION set DISTRIBUTION_PRIORITY = 5 where LOCATION_ID = 20001");
    testsupport::ExpectChangedElsewhereRefusal(FPath, dlg.SaveButton);
    ASSERT_TRUE(dlg.isVisible());
    // The reload drops the move made above: Children's Corner is behind Reference Room again, and
    // Closed Stacks leads because of the priority it was just given.
    EXPECT_EQ(shown(dlg), QStringList({"Closed Stacks", "Central Library", "Reference Room",
                                       "Children's Corner", "North Branch"}))
        << "shown as stored";
    Scripted().ClearRequests();
    dlg.SaveButton->click();
    EXPECT_EQ(Scripted().Messages(), QStringList()) << "the next save goes through";
  });
  // The save renumbers from 1, so the 5 written from outside becomes 1 while the order it caused
  // is kept.
  EXPECT_EQ(priorities(), QStringList({"10000|2", "10001|3", "10002|4", "20000|5", "20001|1"}));
}

TEST_F(DistributionPrioritiesTest, AMoveWithoutASelectionAsksForOne)
{
  open([&](TAcqDistributionPrioritiesForm &dlg) {
    for (TButton *button : {dlg.MoveUpBtn, dlg.MoveDownBtn}) {
      Scripted().AnswerMessage(mrOk);
      button->click();
      EXPECT_EQ(Scripted().Messages(), QStringList({"Please select a location to move."}));
      EXPECT_EQ(Scripted().Requests(testsupport::Request::Message)[0].type, mtError);
      Scripted().ClearRequests();
    }
    EXPECT_EQ(shown(dlg), loaded);
  });
}

TEST_F(DistributionPrioritiesTest, ADropPutsTheLocationBeforeItsTargetOrAfterTheLast)
{
  open([&](TAcqDistributionPrioritiesForm &dlg) {
    select(dlg, 0);
    // A drop puts the row before its target: Central Library leaves row 0 and lands just ahead of
    // Children's Corner, at row 1.
    drag(dlg, 0, 2);
    EXPECT_EQ(shown(dlg), QStringList({"Reference Room", "Central Library", "Children's Corner",
                                       "North Branch", "Closed Stacks"}));
    select(dlg, 0);
    // The last row is the exception. The dropped location goes behind it, since dropping before a
    // target could not reach the end of the list.
    drag(dlg, 0, 4);
    EXPECT_EQ(shown(dlg), QStringList({"Central Library", "Children's Corner", "North Branch",
                                       "Closed Stacks", "Reference Room"}));
    dlg.SaveButton->click();
  });
  EXPECT_EQ(priorities(), QStringList({"10000|1", "10001|5", "10002|2", "20000|3", "20001|4"}));
}

TEST_F(DistributionPrioritiesTest, AnEmptyTableGivesAnEmptyListThatSaves)
{
  exec("delete from WYN.WYN_LOCATION");
  open([&](TAcqDistributionPrioritiesForm &dlg) {
    // With no locations there is nothing to number, and the save still has to close the dialog
    // without a message.
    EXPECT_TRUE(shown(dlg).isEmpty());
    dlg.SaveButton->click();
    EXPECT_FALSE(dlg.isVisible());
  });
}

TEST_F(DistributionPrioritiesTest, AFailureInEitherWriteLeavesTheStoredPrioritiesAsTheyWere)
{
  testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
    reconnectToFreshDatabase();
    open([&](TAcqDistributionPrioritiesForm &dlg) {
      select(dlg, 2);
      dlg.MoveUpBtn->click();
      // Beeps is a running total over the test, so the check below compares it with the value
      // before the save.
      const int beeps = Scripted().Beeps();
      testsupport::SaveUnderFault(point, FPath, [&] { dlg.SaveButton->click(); });
      if (point.Number && point.ErrorCode != 3113) {
        EXPECT_EQ(Scripted().Messages(), QStringList({"Database was not updated"}));
        EXPECT_EQ(Scripted().Beeps(), beeps + 1);
        EXPECT_TRUE(dlg.isVisible());
        Scripted().ClearRequests();
        // Saves once more without repeating the move. The priorities below show that the dialog
        // still held it: Children's Corner has 2 and Reference Room 3.
        dlg.SaveButton->click();
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(priorities(), QStringList({"10000|1", "10001|3", "10002|2", "20000|4", "20001|5"}));
      }
      Scripted().ClearRequests();
    });
  });
}

} // namespace
