/*
 * Tests the dialog that arranges the locations searched for requests, and the manager beneath it,
 * against the tables that hold the two orders. Entry 0 of the combo box shows the global order,
 * kept in INSTITUTION_LOCATION, and entry 1 the institution's own, kept in LOCATION. The tests
 * move locations with the Up and Down buttons, switch between the orders and press Save, then
 * compare the stored positions with the lists shown. Further tests cover a change made by another
 * workstation, an institution without locations and a save that fails.
 */
#include "circulation/RequestLocationRouting.h"
#include "core/DialogTexts.h"
#include "core/MainDataModule.h"
#include "core/NodeKeys.h"
#include "global/InstitutionLocationManager.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "platform/ui/VirtualTree.h"
#include "tests/support/db/FaultSweep.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <gtest/gtest.h>

namespace {

using testsupport::Scripted;

// The demo library's locations: Central Library 10000, Reference Room 10001, Children's Corner
// 10002, North Branch 20000 and Closed Stacks 20001, in that LOCATION_ORDER; no global order yet.
class RequestLocationRoutingTest : public TDemoMainWindowTest {
protected:
  void SetUp() override { connectAdmin(); }

  // Location and position from the table of the global order, which has no rows until a Save or a
  // test writes some.
  QStringList globalOrder()
  {
    return Rows("select LOCATION_ID, LOCATION_ORDER from INSTITUTION_LOCATION order by LOCATION_ORDER");
  }
  QStringList institutionOrder()
  {
    return Rows(
        "select LOCATION_ID, LOCATION_ORDER from LOCATION where INSTITUTION_ID = 1 order by LOCATION_ORDER");
  }

  void open(const std::function<void(TRequestLocationRoutingForm &)> &drive)
  {
    Open<TRequestLocationRoutingForm>(NodeKey::CircRequestLocationRouting,
                                      NodeKey::CircRequestLocationRouting, drive);
  }

  static QStringList shown(TRequestLocationRoutingForm &form)
  {
    QStringList result;
    for (PVirtualNode node = form.LocationTree->GetFirst(); node;
         node = form.LocationTree->GetNextSibling(node))
      result << form.LocationTree->GetText(node, 0);
    return result;
  }

  // Puts the state of both buttons into two characters, Up first: "-D" is the top of the list,
  // "U-" the bottom, "UD" in between and "--" nothing to move.
  static QString buttons(TRequestLocationRoutingForm &form)
  {
    return QString::fromLatin1(form.LocationUpBtn->isEnabled() ? "U" : "-") +
           QString::fromLatin1(form.LocationDownBtn->isEnabled() ? "D" : "-");
  }

  // Clears the old selection first, so that one node alone is selected, and calls UpdateButtons
  // itself so that the buttons match the new selection.
  static void select(TRequestLocationRoutingForm &form, int index)
  {
    form.LocationTree->ClearSelection();
    form.LocationTree->SetSelected(testsupport::TListDriver(form.LocationTree).Node(index), true);
    form.UpdateButtons();
  }
};

TEST_F(RequestLocationRoutingTest, BothOrdersAreMovedKeptAcrossSwitchesAndSaved)
{
  open([&](TRequestLocationRoutingForm &form) {
    EXPECT_EQ(form.Caption(), "Location Routing");
    EXPECT_EQ(shown(form), QStringList({"Central Library", "Children's Corner", "Closed Stacks",
                                        "North Branch", "Reference Room"}))
        << "without a global order every location by name";
    EXPECT_EQ(buttons(form), "-D");
    // The selection moves along with the location, so two clicks carry Central Library from place
    // 0 to place 2.
    form.LocationDownBtn->click();
    form.LocationDownBtn->click();
    EXPECT_EQ(buttons(form), "UD");
    // Reference Room goes from place 4 to 3, above North Branch. The global list is then
    // Children's Corner, Closed Stacks, Central Library, Reference Room, North Branch, and it has
    // to survive the switch to the other order and back.
    select(form, 4);
    EXPECT_EQ(buttons(form), "U-");
    form.LocationUpBtn->click();
    form.TrappingOptionComboBox->setCurrentIndex(1);
    EXPECT_EQ(shown(form), QStringList({"Central Library", "Reference Room", "Children's Corner",
                                        "North Branch", "Closed Stacks"}));
    select(form, 1);
    form.LocationUpBtn->click();
    form.TrappingOptionComboBox->setCurrentIndex(0);
    EXPECT_EQ(shown(form), QStringList({"Children's Corner", "Closed Stacks", "Central Library",
                                        "Reference Room", "North Branch"}))
        << "the moved order, not read again";
    form.SaveBtn->click();
    EXPECT_FALSE(form.isVisible());
  });
  // One Save writes both orders, each numbered from 0 as last shown, and leaves no transaction
  // open.
  EXPECT_EQ(globalOrder(), QStringList({"10002|0", "20001|1", "10000|2", "10001|3", "20000|4"}));
  EXPECT_EQ(institutionOrder(), QStringList({"10001|0", "10000|1", "10002|2", "20000|3", "20001|4"}));
  EXPECT_FALSE(MainDM->MainSession->InTransaction());
}

// Another workstation renames a location or stores a global order while the dialog is open: Save
// writes nothing and tells it, the dialog shows the order as stored, and the next Save keeps the
// other workstation's change.
TEST_F(RequestLocationRoutingTest, AnOrderChangedElsewhereStopsTheSaveAndTheDialogShowsItAsStored)
{
  const struct {
    const char *elsewhere;
    QStringList shown;  // after the refusal
    const char *stored; // a select of the other workstation's change
    QStringList value;
  } cases[] = {
      {"update LOCATION set NAME = 'Stacks' where LOCATION_ID = 20001",
       {"Central Library", "Children's Corner", "North Branch", "Reference Room", "Stacks"},
       "select NAME from LOCATION where LOCATION_ID = 20001",
       {"Stacks"}},
      {"insert into INSTITUTION_LOCATION (INSTITUTION_ID, LOCATION_ID, LOCATION_ORDER) values (1, 20001, 0)",
       {"Closed Stacks"},
       "select LOCATION_ID, LOCATION_ORDER from INSTITUTION_LOCATION",
       {"20001|0"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.elsewhere);
    reconnectToFreshDatabase();
    open([&](TRequestLocationRoutingForm &form) {
      form.LocationDownBtn->click();
      // The move is made before the foreign change, so the dialog has something to save and its
      // list is out of date when Save is pressed.
      exec(c.elsewhere);
      testsupport::ExpectChangedElsewhereRefusal(FPath, form.SaveBtn);
      ASSERT_TRUE(form.isVisible());
      EXPECT_EQ(shown(form), c.shown);
      Scripted().ClearRequests();
      form.SaveBtn->click();
      EXPECT_EQ(Scripted().Messages(), QStringList()) << "the next save goes through";
      EXPECT_FALSE(form.isVisible());
    });
    EXPECT_EQ(Rows(c.stored), c.value) << "the other workstation's change stays";
    Scripted().ClearRequests();
  }
}

TEST_F(RequestLocationRoutingTest, SavingAfterOnlyTheGlobalOrderWritesOnlyThatOrder)
{
  const QStringList before = institutionOrder();
  open([&](TRequestLocationRoutingForm &form) {
    form.SaveBtn->click();
    EXPECT_FALSE(form.isVisible());
  });
  // Saving without a move still stores the list by name as the global order. The institution's
  // order was not shown in this dialog and keeps its numbers instead of being counted again from
  // 0.
  EXPECT_EQ(globalOrder(), QStringList({"10000|0", "10002|1", "20001|2", "20000|3", "10001|4"}));
  EXPECT_EQ(institutionOrder(), before);
}

TEST_F(RequestLocationRoutingTest, AnInstitutionWithoutLocationsShowsThePlaceholderAlone)
{
  exec("insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_NAME) values (2, 'Second Library')");
  // Set before the dialog opens, so that it works for the institution that has no locations.
  MainDM->InstitutionId = 2;
  open([&](TRequestLocationRoutingForm &form) {
    form.TrappingOptionComboBox->setCurrentIndex(1);
    EXPECT_EQ(shown(form), QStringList({"No Locations Defined!"}));
    select(form, 0);
    EXPECT_EQ(buttons(form), "--");
    form.SaveBtn->click();
    EXPECT_FALSE(form.isVisible());
  });
  // The global order still takes in the five locations of the other institution, and the
  // placeholder is not stored as a sixth.
  EXPECT_EQ(globalOrder().size(), 5);
}

TEST_F(RequestLocationRoutingTest, TheManagerMovesOneEntryAndKeepsTheOthersOrders)
{
  TInstitutionLocationManager manager;
  manager.LoadInstitutionLocations();
  ASSERT_EQ(manager.Count(), 5);
  // Closed Stacks goes from index 4 to 0 and gets order 0, while Central Library slides to index 1
  // and keeps its order 10000. An index outside the list, 5 or -1 here, gives null.
  manager.MoveItem(manager.GetItem(4), 0);
  EXPECT_EQ(manager.GetItem(0)->LocationId, 20001);
  EXPECT_EQ(manager.GetItem(0)->Order, 0);
  EXPECT_EQ(manager.GetItem(1)->LocationId, 10000);
  EXPECT_EQ(manager.GetItem(1)->Order, 10000) << "not moved, so its order stays";
  EXPECT_FALSE(manager.GetItem(5));
  EXPECT_FALSE(manager.GetItem(-1));
  // An entry of another institution changes no row of it.
  manager.GetItem(1)->InstitutionId = 9;
  // The save succeeds although the entry for institution 9 matches no row of LOCATION.
  // SaveInstitutionOrder, by contrast, writes a row under the institution the entry names, hence
  // the one row counted for 9.
  ASSERT_TRUE(manager.SaveLocationOrder());
  EXPECT_EQ(institutionOrder().first(), "20001|0");
  EXPECT_TRUE(manager.SaveInstitutionOrder());
  EXPECT_EQ(Rows("select count(*) from INSTITUTION_LOCATION where INSTITUTION_ID = 9"), QStringList({"1"}));
}

TEST_F(RequestLocationRoutingTest, AFailedSaveWritesNeitherOrderAndKeepsTheDialogOpen)
{
  testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
    reconnectToFreshDatabase();
    open([&](TRequestLocationRoutingForm &form) {
      // Both orders get a move, so that a save under a fault has two tables to write.
      form.LocationDownBtn->click();
      form.TrappingOptionComboBox->setCurrentIndex(1);
      form.LocationDownBtn->click();
      testsupport::SaveUnderFault(point, FPath, [&] { form.SaveBtn->click(); });
      Scripted().ClearRequests();
      EXPECT_EQ(form.isVisible(), point.Number != 0);
      EXPECT_TRUE(form.isEnabled());
      if (point.Number) {
        // In the institution's order Central Library was first and Reference Room second. The Down
        // click swapped them, and the failed save must not undo that.
        EXPECT_EQ(shown(form).first(), "Reference Room") << "the moves stay";
      }
    });
  });
}

} // namespace
