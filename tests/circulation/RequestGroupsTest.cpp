/*
 * Tests the dialog that adds and modifies request groups, and the manager that reads them, against
 * a test database. The fixture adds a second institution, and its open helper goes from the tree
 * node to the dialog and hands the dialog to a callback, which edits it and presses Save.
 * Afterwards the tests compare the rows of REQUEST_GROUP and REQUEST_GROUP_LINK with what the
 * dialog showed. Several tests let another workstation write while the dialog opens or is open, or
 * make the save fail, and check that the dialog then stays open and foreign changes survive.
 */
#include "circulation/CircRequestGroupsDlg.h"
#include "circulation/RequestGroup.h"
#include "core/DialogTexts.h"
#include "core/MainDataModule.h"
#include "core/NodeKeys.h"
#include "foundation/StdTypedList.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "platform/ui/Components.h"
#include "tests/support/db/ElsewhereBetween.h"
#include "tests/support/db/FaultSweep.h"
#include "tests/support/db/TestDatabase.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <gtest/gtest.h>

namespace {

using testsupport::Scripted;

// The demo's group 1 "Main Route" (Central Library, North Branch; a hold refers to it) and
// institution 2 with its location Harbour Room and group 50 "Harbour".
class RequestGroupsTest : public TDemoMainWindowTest {
protected:
  void SetUp() override
  {
    addSecondInstitution();
    connectAdmin();
  }

  // Rows go in before the rows that refer to them: the institution, its location, the group and
  // last the link. Code 50 becomes the highest group code, so Add proposes 51 in the tests below.
  void addSecondInstitution()
  {
    exec("insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_NAME) values (2, 'Second Library')");
    exec("insert into LOCATION (LOCATION_ID, NAME, INSTITUTION_ID, LOCATION_ORDER) values (30000, 'Harbour "
         "Room', "
         "2, 30000)");
    exec("insert into REQUEST_GROUP (GROUP_ID, NAME, INSTITUTION_ID) values (50, 'Harbour', 2)");
    exec("insert into REQUEST_GROUP_LINK (GROUP_ID, LOCATION_ID, LOCATION_ORDER) values (50, 30000, 0)");
  }

  // One text per link, as group|location|position, sorted by group and then by position within the
  // group.
  QStringList links()
  {
    return Rows("select GROUP_ID, LOCATION_ID, LOCATION_ORDER from REQUEST_GROUP_LINK order by 1, 3");
  }

  // Modify on a group node (its code), or Add on an institution node under Request Groups.
  void open(bool add, const QString &id, const std::function<void(TCircRequestGroupsDlg &)> &drive)
  {
    // The branch is selected and clicked before the node beneath it is asked for by key and id. If
    // the branch is not found, the assertion leaves just this helper: drive does not run, and the
    // test goes on with the statement after open.
    TTreeNode *groups = findNode(NodeKey::CircRequestGroups);
    ASSERT_TRUE(groups);
    Form->CirculationTree->SetSelected(groups);
    Form->TreeViewClick(Form->CirculationTree);
    add ? Add<TCircRequestGroupsDlg>(NodeKey::CircRequestGroupInstitution, id, drive)
        : Open<TCircRequestGroupsDlg>(NodeKey::CircRequestGroupRecord, id, drive);
  }

  static QStringList items(QListWidget *box)
  {
    QStringList result;
    for (int i = 0; i < box->count(); ++i)
      result << box->item(i)->text();
    return result;
  }

  // Sets the selection to exactly the given texts and deselects the other items. A text that is
  // not in the box is passed over without a failure, so a wrong name shows up later, in the lists
  // compared after the button click.
  static void selectItems(QListWidget *box, const QStringList &texts)
  {
    box->clearSelection();
    for (int i = 0; i < box->count(); ++i)
      box->item(i)->setSelected(texts.contains(box->item(i)->text()));
  }

  // Qt emits textEdited for typing but not for setText, so the signal is sent by hand to let the
  // form react as it does to a user's key.
  static void typeCode(TCircRequestGroupsDlg &form, const QString &code)
  {
    form.RequestGroupCodeEdit->setText(code);
    emit form.RequestGroupCodeEdit->textEdited(code);
  }
};

TEST_F(RequestGroupsTest, TheManagerReadsGroupsByCodeNameAndInstitution)
{
  const IRequestGroupManagerPtr manager = TRequestGroupManagerFactory::CreateManager();
  // Group 1 belongs to institution 1 in the database. Asking for it with 7 shows that a search by
  // code does not check the institution but copies the argument into the result.
  const IRequestGroupPtr byCode = manager->GetRequestGroup(1, 7);
  ASSERT_TRUE(byCode);
  EXPECT_EQ(byCode->GetName(), "Main Route");
  EXPECT_EQ(byCode->GetInstitutionId(), 7) << "the argument's institution";
  EXPECT_EQ(byCode->GetModifiedBy(), 1);
  EXPECT_FALSE(manager->GetRequestGroup(2, 1));
  // A search by name finds the group of institution 2 although 1 is passed, and here the result
  // carries the institution of the row. The two lookups thus differ in where the institution comes
  // from.
  const IRequestGroupPtr byName = manager->GetRequestGroupByName("Harbour", 1);
  ASSERT_TRUE(byName);
  EXPECT_EQ(byName->GetId(), 50);
  EXPECT_EQ(byName->GetInstitutionId(), 2) << "the row's institution";
  EXPECT_FALSE(manager->GetRequestGroupByName("harbour", 2)) << "names match exactly";
  QStringList names;
  for (const IRequestGroup &group : TypedItems<IRequestGroup>(manager->GetRequestGroups(2)))
    names << group.GetName();
  EXPECT_EQ(names, QStringList({"Harbour"}));
}

TEST_F(RequestGroupsTest, AGroupInUseKeepsItsCodeAndTheDialogItsEdits)
{
  open(false, "1", [&](TCircRequestGroupsDlg &form) {
    EXPECT_EQ(form.Caption(), "Modify Request Group");
    EXPECT_EQ(form.RequestGroupNameEdit->text(), "Main Route");
    EXPECT_EQ(form.RequestGroupCodeEdit->text(), "1");
    EXPECT_TRUE(form.StatusBar->SimpleText().startsWith("Last modified at 1/15/2025 9:30:00 AM by "))
        << form.StatusBar->SimpleText().toStdString();
    EXPECT_EQ(items(form.MemberLocationsListBox), QStringList({"Central Library", "North Branch"}));
    // Sorted by name, case-sensitively.
    EXPECT_EQ(items(form.AvailableLocationsListBox),
              QStringList({"Children's Corner", "Closed Stacks", "Reference Room"}))
        << "another institution's locations are not offered";
    // A hold refers to group 1, so changing its code is refused at Save and not while typing. The
    // typed 7 stays in the edit for the user to correct.
    typeCode(form, "7");
    Scripted().AnswerMessage(mrOk);
    form.SaveBtn->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({"Request group code 1 is in use and cannot be modified."}));
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.RequestGroupCodeEdit->text(), "7");
  });
  EXPECT_EQ(Rows("select GROUP_ID from REQUEST_GROUP order by 1"), QStringList({"1", "50"}));
}

// A location's default request group keeps the group's code, as a request does: the code stays,
// the user is told, and the location still names a group that exists.
TEST_F(RequestGroupsTest, AGroupALocationDefaultsToKeepsItsCode)
{
  // Without the holds, the default set in LOCATION_VALUES is what still refers to group 1, so the
  // refusal below can be put down to it.
  exec("delete from HLRCDETL");
  exec("update LOCATION_VALUES set DEFAULT_REQUEST_GROUP_ID = 1 where LOCATION_ID = 10001");
  open(false, "1", [&](TCircRequestGroupsDlg &form) {
    typeCode(form, "7");
    Scripted().AnswerMessage(mrOk);
    form.SaveBtn->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({"Request group code 1 is in use and cannot be modified."}));
    EXPECT_TRUE(form.isVisible());
  });
  EXPECT_EQ(Rows("select GROUP_ID from REQUEST_GROUP order by 1"), QStringList({"1", "50"}));
  EXPECT_EQ(Rows("select DEFAULT_REQUEST_GROUP_ID from LOCATION_VALUES where LOCATION_ID = 10001"),
            QStringList({"1"}));
  EXPECT_EQ(links(), QStringList({"1|10000|0", "1|20000|1", "50|30000|0"}));
}

TEST_F(RequestGroupsTest, ANewCodeMovesTheLinksInTheOrderShown)
{
  // With the holds removed nothing stops the change of code, and Save can move the group from 1 to
  // 7.
  exec("delete from HLRCDETL");
  open(false, "1", [&](TCircRequestGroupsDlg &form) {
    form.MemberLocationsListBox->setCurrentRow(0);
    form.LocationUpBtn->click();
    EXPECT_EQ(items(form.MemberLocationsListBox), QStringList({"Central Library", "North Branch"}))
        << "the first cannot move up";
    form.LocationDownBtn->click();
    EXPECT_EQ(items(form.MemberLocationsListBox), QStringList({"North Branch", "Central Library"}));
    // The current row follows the moved location from 0 to 1, so pressing Down again would go on
    // moving the same one.
    EXPECT_EQ(form.MemberLocationsListBox->currentRow(), 1);
    // The two locations are named in reverse, but they are added in the order of the available
    // list: Closed Stacks before Reference Room.
    selectItems(form.AvailableLocationsListBox, {"Reference Room", "Closed Stacks"});
    form.AddLocationsBtn->click();
    EXPECT_EQ(items(form.MemberLocationsListBox),
              QStringList({"North Branch", "Central Library", "Closed Stacks", "Reference Room"}));
    selectItems(form.MemberLocationsListBox, {"Central Library"});
    form.RemoveLocationsBtn->click();
    // A removed location returns to its sorted place, Central Library before Children's Corner,
    // and not to the end of the list.
    EXPECT_EQ(items(form.AvailableLocationsListBox), QStringList({"Central Library", "Children's Corner"}));
    typeCode(form, "7");
    form.SaveBtn->click();
    EXPECT_FALSE(form.isVisible());
  });
  EXPECT_EQ(
      Rows("select GROUP_ID, NAME, INSTITUTION_ID, MODIFY_BY, START_AT_FIRST_LOCATION from REQUEST_GROUP "
           "order by 1"),
      QStringList({"7|Main Route|1|1|0", "50|Harbour|2|NULL|0"}));
  // The positions are numbered again from 0 in the order shown: North Branch 0, Closed Stacks 1,
  // Reference Room 2. No link is left under the old code 1.
  EXPECT_EQ(links(), QStringList({"7|20000|0", "7|20001|1", "7|10001|2", "50|30000|0"}));
  EXPECT_TRUE(findNode(NodeKey::CircRequestGroupRecord, "7"));
}

// The node names its group by code. Another workstation renames the group and gives its old name to
// a new group at any point while the group's node opens the dialog (after the tree read the node's
// caption, as the click shows it): the dialog shows the node's own group, and an unchanged Save keeps
// the rename or is refused as changed elsewhere, writing nothing.
TEST_F(RequestGroupsTest, AGroupRenamedWhileItsNodeOpensIsFoundByItsCode)
{
  // Group 60 takes over the old name with Reference Room as its single member. A dialog that
  // looked its group up by the caption would show code 60 and that one location, which the checks
  // on the code and the members would catch.
  const QStringList elsewhere = {
      "update REQUEST_GROUP set NAME = 'Main Line' where GROUP_ID = 1",
      "insert into REQUEST_GROUP (GROUP_ID, NAME, INSTITUTION_ID) values (60, 'Main Route', 1)",
      "insert into REQUEST_GROUP_LINK (GROUP_ID, LOCATION_ID, LOCATION_ORDER) values (60, 10001, 0)"};
  const QString groups = QStringLiteral("select GROUP_ID, NAME from REQUEST_GROUP order by 1");
  testsupport::SweepElsewhereBetween([&](testsupport::TElsewhereAt &at) {
    // The fresh database lacks the second institution, so its rows are added again in each round.
    reconnectToFreshDatabase();
    addSecondInstitution();
    TTreeNode *branch = findNode(NodeKey::CircRequestGroups);
    ASSERT_TRUE(branch);
    Form->CirculationTree->SetSelected(branch);
    Form->TreeViewClick(Form->CirculationTree);
    // Armed after the click on the branch and disarmed as soon as the dialog is up, so the foreign
    // change can land during the opening but not during the Save.
    at.Arm(MainDM->MainSession,
           [&] { return testsupport::StoreUnlessLocked(Database.Session(), elsewhere); });
    Open<TCircRequestGroupsDlg>(NodeKey::CircRequestGroupRecord, "1", [&](TCircRequestGroupsDlg &form) {
      at.Disarm();
      EXPECT_EQ(form.Code(), 1);
      EXPECT_EQ(items(form.MemberLocationsListBox), QStringList({"Central Library", "North Branch"}));
      // Read after the opening, so links and digests already include the foreign change if it
      // landed, and the comparisons below judge the Save alone.
      const QStringList storedLinks = links();
      const QString before = Database.Digests();
      Scripted().ClearRequests();
      // Whether this round ends in a refusal depends on where the change landed, so no answer can
      // be queued in advance. Any message gets OK, and the handler is taken away again after the
      // click.
      Scripted().AnswerUnscriptedMessages([](const testsupport::Request &) { return mrOk; });
      form.SaveBtn->click();
      Scripted().AnswerUnscriptedMessages({});
      if (Scripted().Messages() == QStringList{DialogText::ChangedElsewhere}) {
        EXPECT_EQ(Database.Digests(), before) << "nothing is written";
      } else {
        EXPECT_EQ(Scripted().Messages(), QStringList());
        // If the change landed, the new name must survive a Save that changed nothing; if it did
        // not, the demo's names must still stand.
        EXPECT_EQ(Rows(groups), at.Landed ? QStringList({"1|Main Line", "50|Harbour", "60|Main Route"})
                                          : QStringList({"1|Main Route", "50|Harbour"}));
        EXPECT_EQ(links(), storedLinks);
      }
    });
    Scripted().ClearRequests();
  });
}

// Another workstation renames the group or takes a location out of it while the dialog is open: Save
// writes nothing and tells it, the dialog shows the group as stored, and the next Save of the user's
// change keeps the other workstation's.
TEST_F(RequestGroupsTest, AGroupChangedElsewhereStopsTheSaveAndTheDialogShowsItAsStored)
{
  const struct {
    const char *elsewhere;
    QString name;
    QStringList members; // shown after the refusal
    QStringList stored;  // the group's name, then its links after the next save
  } cases[] = {
      {"update REQUEST_GROUP set NAME = 'Main Line' where GROUP_ID = 1",
       "Main Line",
       {"Central Library", "North Branch"},
       {"Main Line", "1|10000|0", "1|20000|1", "1|10001|2", "50|30000|0"}},
      {"delete from REQUEST_GROUP_LINK where GROUP_ID = 1 and LOCATION_ID = 20000",
       "Main Route",
       {"Central Library"},
       {"Main Route", "1|10000|0", "1|10001|1", "50|30000|0"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.elsewhere);
    reconnectToFreshDatabase();
    addSecondInstitution();
    open(false, "1", [&](TCircRequestGroupsDlg &form) {
      selectItems(form.AvailableLocationsListBox, {"Reference Room"});
      form.AddLocationsBtn->click();
      // The foreign change comes after the user's edit and before Save, so the dialog holds a
      // state of the group that is out of date.
      exec(c.elsewhere);
      testsupport::ExpectChangedElsewhereRefusal(FPath, form.SaveBtn);
      ASSERT_TRUE(form.isVisible());
      EXPECT_EQ(form.RequestGroupNameEdit->text(), c.name);
      EXPECT_EQ(items(form.MemberLocationsListBox), c.members);
      Scripted().ClearRequests();
      // The refusal loads the group as stored, which drops the Reference Room added before it, so
      // the user's change is made a second time. Its position follows the members now stored: 2
      // after two locations, 1 where North Branch was taken out.
      selectItems(form.AvailableLocationsListBox, {"Reference Room"});
      form.AddLocationsBtn->click();
      form.SaveBtn->click();
      EXPECT_EQ(Scripted().Messages(), QStringList()) << "the next save goes through";
      EXPECT_FALSE(form.isVisible());
    });
    EXPECT_EQ(Rows("select NAME from REQUEST_GROUP where GROUP_ID = 1") + links(), c.stored);
    Scripted().ClearRequests();
  }
}

TEST_F(RequestGroupsTest, AddProposesTheNextCodeOfAllInstitutionsAndRefusesTakenNamesAndCodes)
{
  open(true, "1", [&](TCircRequestGroupsDlg &form) {
    EXPECT_EQ(form.Caption(), "Add Request Group");
    // The highest code is 50, in institution 2, so 51 is proposed although the group is added to
    // institution 1.
    EXPECT_EQ(form.RequestGroupCodeEdit->text(), "51");
    EXPECT_EQ(form.StatusBar->SimpleText(), "NOT SET!");
    EXPECT_FALSE(form.SaveBtn->isEnabled());
    EXPECT_EQ(items(form.AvailableLocationsListBox).size(), 5) << "a location may be in several groups";
    // The name is taken in the other institution. Save stays disabled until there is a member, and
    // the clash itself is found when Save is pressed, so names are unique across institutions.
    form.RequestGroupNameEdit->setText("Harbour");
    EXPECT_FALSE(form.SaveBtn->isEnabled()) << "no member";
    selectItems(form.AvailableLocationsListBox, {"Reference Room"});
    form.AddLocationsBtn->click();
    ASSERT_TRUE(form.SaveBtn->isEnabled());
    Scripted().AnswerMessage(mrOk);
    form.SaveBtn->click();
    form.RequestGroupNameEdit->setText("Reading");
    typeCode(form, "50");
    Scripted().AnswerMessage(mrOk);
    form.SaveBtn->click();
    EXPECT_TRUE(form.isVisible());
    // The answer is queued before typing, because an empty code is reported at once and not at
    // Save.
    Scripted().AnswerMessage(mrOk);
    typeCode(form, "");
    EXPECT_EQ(Scripted().Messages(),
              QStringList({"A request group with this name already exists: Harbour - 50.",
                           "A request group with this code already exists: Harbour - 50.",
                           "'' is not a valid integer value"}));
    EXPECT_EQ(form.Code(), 50) << "an empty code keeps the last one";
    // A free code need not be the next one: 60 is accepted although 51 was proposed.
    typeCode(form, "60");
    form.SaveBtn->click();
    EXPECT_FALSE(form.isVisible());
  });
  EXPECT_EQ(Rows("select NAME, INSTITUTION_ID from REQUEST_GROUP where GROUP_ID = 60"),
            QStringList({"Reading|1"}));
  EXPECT_EQ(Rows("select LOCATION_ID, LOCATION_ORDER from REQUEST_GROUP_LINK where GROUP_ID = 60"),
            QStringList({"10001|0"}));
  ASSERT_TRUE(findNode(NodeKey::CircRequestGroupRecord, "60"));
  EXPECT_EQ(findNode(NodeKey::CircRequestGroupRecord, "60")->Text(), "Reading");
}

// Two workstations press Add at once and are both offered the next code: the second Save finds
// the first one's group (the codes it read have changed) and is refused, leaving that group and its
// members as they are.
TEST_F(RequestGroupsTest, AddRefusesACodeAnotherWorkstationTookMeanwhile)
{
  open(true, "1", [&](TCircRequestGroupsDlg &form) {
    EXPECT_EQ(form.RequestGroupCodeEdit->text(), "51");
    form.RequestGroupNameEdit->setText("Reading");
    selectItems(form.AvailableLocationsListBox, {"Reference Room"});
    form.AddLocationsBtn->click();
    exec("insert into REQUEST_GROUP (GROUP_ID, NAME, INSTITUTION_ID) values (51, 'Elsewhere', 1)");
    exec("insert into REQUEST_GROUP_LINK (GROUP_ID, LOCATION_ID, LOCATION_ORDER) values (51, 10000, 0)");
    // Taken after the other workstation's inserts, so a difference found later could come from the
    // Save alone.
    const QString before = testsupport::DatabaseDigests(FPath);
    Scripted().AnswerMessage(mrOk);
    form.SaveBtn->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({DialogText::ChangedElsewhere}));
    EXPECT_EQ(testsupport::DatabaseDigests(FPath), before) << "nothing is written";
    EXPECT_TRUE(form.isVisible());
  });
  EXPECT_EQ(Rows("select NAME from REQUEST_GROUP where GROUP_ID = 51"), QStringList({"Elsewhere"}));
  EXPECT_EQ(Rows("select LOCATION_ID from REQUEST_GROUP_LINK where GROUP_ID = 51"), QStringList({"10000"}));
}

TEST_F(RequestGroupsTest, AddOnAnEmptyTableProposesOne)
{
  // Links and holds refer to groups, so they are deleted before the groups. With no highest code
  // to count on from, the proposal is 1.
  exec("delete from REQUEST_GROUP_LINK");
  exec("delete from HLRCDETL");
  exec("delete from REQUEST_GROUP");
  open(true, "1", [&](TCircRequestGroupsDlg &form) { EXPECT_EQ(form.RequestGroupCodeEdit->text(), "1"); });
}

TEST_F(RequestGroupsTest, AFailedSaveKeepsTheDialogOpen)
{
  testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
    reconnectToFreshDatabase();
    addSecondInstitution();
    // The holds must go in each round, since otherwise the new code 3 would be refused before the
    // save got as far as the fault.
    exec("delete from HLRCDETL");
    open(false, "1", [&](TCircRequestGroupsDlg &form) {
      // Name, code and order are changed together, so that the group's row and its links both have
      // to be written by the save under test.
      form.RequestGroupNameEdit->setText("Route");
      typeCode(form, "3");
      form.MemberLocationsListBox->setCurrentRow(0);
      form.LocationDownBtn->click();
      testsupport::SaveUnderFault(point, FPath, [&] { form.SaveBtn->click(); });
      // A lost connection is told as in every dialog; a failure of the save is a warning.
      if (point.Number && point.ErrorCode != 3113) {
        EXPECT_EQ(Scripted().Requests(testsupport::Request::Message).at(0).type, mtWarning);
      }
      Scripted().ClearRequests();
      // A round with Number 0 has no fault, and the dialog closes. In a round with a fault it
      // stays open and still shows the moved order, so the user can press Save again.
      EXPECT_EQ(form.isVisible(), point.Number != 0);
      if (point.Number) {
        EXPECT_EQ(items(form.MemberLocationsListBox), QStringList({"North Branch", "Central Library"}));
      }
    });
  });
}

} // namespace
