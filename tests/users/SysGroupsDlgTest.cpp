/*
 * Drives the group dialog and the permission pages through real widgets on a demo database, then
 * reads the tables back to see what a save wrote. A test passes a lambda to modify or add, which
 * open the dialog from the main window's settings tree and run the lambda while it is open; checks
 * of rows and tree nodes follow once it has closed. The staff user's tests skip the dialog and
 * drive a pages frame of their own. The rows from addRows, MainDM and the Scripted() queue are
 * shared by these steps, so answers to message boxes must be queued before the action that raises
 * them.
 */
#include "users/SysGroupsDlg.h"
#include "components/ColumnGrid.h"
#include "core/DataNode.h"
#include "core/DialogTexts.h"
#include "core/ImageModule.h"
#include "core/MainDataModule.h"
#include "core/NodeKeys.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "platform/ui/Components.h"
#include "tests/support/Printers.h"
#include "tests/support/db/FaultSweep.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"
#include "users/PermissionPages.h"

#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using testsupport::Scripted;

// Compared word for word with the message shown, so a change of the dialog's wording has to be
// made here too.
const QString TagsNotSaved = "Sorry, the cataloging tag permissions could not be saved to the database. "
                             "Please verify that the list has no "
                             "duplicate tag specifiers and that at least one of the disallow options has "
                             "been set for each permission.";

// Returns the first node with exactly this text, so the text should be unique in the tree. When
// none has it, the test is marked failed but runs on, and the caller gets null.
TTreeNode *nodeByText(TTreeView *tree, const QString &text)
{
  // GetNext walks into children as well as siblings, so nodes below a heading are found too.
  for (TTreeNode *node = tree->GetFirstNode(); node; node = node->GetNext())
    if (node->Text() == text)
      return node;
  ADD_FAILURE() << "no node " << text.toStdString();
  return nullptr;
}

// Every node of the tree as "text:image", in display order.
QStringList images(TTreeView *tree)
{
  // How to read the numbers: 0 is denied and 1 granted; on a user's pages 2 is inherited from
  // denying groups and 3 inherited from a granting one. Headings carry -1 until Disable All sets
  // them to 0 on the operational page.
  QStringList list;
  for (TTreeNode *node = tree->GetFirstNode(); node; node = node->GetNext())
    list << QStringLiteral("%1:%2").arg(node->Text()).arg(node->ImageIndex());
  return list;
}

// The space bar on the node, as a person steps it.
void press(TPermissionTree *tree, const QString &text)
{
  // The key goes to the tree and not to a node, so the node must be selected first.
  tree->SetSelected(nodeByText(tree, text));
  QTest::keyClick(tree, Qt::Key_Space);
}

// Fixture for the dialog tests: group 1 is the administrators' root group from the demo data,
// group 2 the one addRows puts below it. Tests that ask for a fresh database in a loop must call
// addRows again before they open group 2.
class SysGroupsDlgTest : public TDemoMainWindowTest {
protected:
  void SetUp() override
  {
    // The base sets up the database that addRows writes to, so it has to run first.
    TDemoMainWindowTest::SetUp();
    addRows();
  }

  // A circulation group below the administrators that is granted less, and a permission only
  // the ISSN edition shows, granted to it.
  void addRows()
  {
    // Group 2 has group 1 as its parent and so level 1, one more than the root's 0.
    exec("INSERT INTO GROUPS (GROUP_ID, GROUP_NAME, PRIMARY_GROUP, GROUP_LEVEL, DESCRIPTION, INSTITUTION_ID, "
         "MODIFIED_BY) VALUES (2, 'Circulation Staff', 1, 1, 'Check-out desk', 1, 1)");
    // 130 is shown as "Check Out" and 131 as "Override Blocks", so the circulation page of group 2
    // starts as 1 and 0. With one of each, a step in either direction can be tested.
    exec("INSERT INTO GROUP_VISUAL_PERMISSION (GROUP_ID, PERMISSION_ID, VALUE) VALUES (2, 130, 1)");
    exec("INSERT INTO GROUP_VISUAL_PERMISSION (GROUP_ID, PERMISSION_ID, VALUE) VALUES (2, 131, 0)");
    exec("INSERT INTO GROUP_PERMISSION (GROUP_ID, PERMISSION_ID, VALUE) VALUES (2, "
         "'cataloging.deleteRecords', 0)");
    // Only state 1 gets a row. The dialog still lists three states, and a save writes 0 for state
    // 2, which has none.
    exec("INSERT INTO STATE_GROUP_PERMISSION (GROUP_ID, STATE_ID, VALUE) VALUES (2, 1, 1)");
    exec("insert into PERMISSION (PERMISSION_ID, NAME) values ('portalLSTWASearch', 'LSTWA search')");
    exec("insert into GROUP_PERMISSION (GROUP_ID, PERMISSION_ID, VALUE) values (2, 'portalLSTWASearch', 1)");
  }

  void showGroups()
  {
    // A test may open the dialog several times, as the one for taken names does, so sign in only
    // when that has not been done.
    if (!MainDM->AppLoggedOn)
      connectAdmin();
    TTreeNode *profiles = findNode(NodeKey::GlobalUserProfiles);
    ASSERT_TRUE(profiles);
    // Setting the selection is followed by a direct call of the click handler, which stands in for
    // the user's click on the node. The group nodes are looked up only after this.
    Form->GlobalSettingsTree->SetSelected(profiles);
    Form->TreeViewClick(Form->GlobalSettingsTree);
    // The right to modify any group, as the group popup gives it; without it only the
    // administrator's own group opens.
    Form->ModifyGroupPopupItem->setEnabled(true);
    // Set before any dialog opens, because the pages leave out the LSTWA search on this flag and
    // the expected lists rely on that.
    MainDM->IsIssnVersion = false;
  }

  // Opens the group from its node; `drive` gets the dialog and leaves it as it likes.
  void modify(const QString &groupId, const std::function<void(TSysGroupsDlg &)> &drive)
  {
    // showGroups comes first, since Open starts from the group's node in the settings tree.
    showGroups();
    Open<TSysGroupsDlg>(NodeKey::GroupRecord, groupId, drive);
  }

  // Adds a group under the group with the popup's Add Group.
  void add(const QString &parentId, const std::function<void(TSysGroupsDlg &)> &drive)
  {
    showGroups();
    TTreeNode *parent = findNode(NodeKey::GroupRecord, parentId);
    ASSERT_TRUE(parent);
    Form->GlobalSettingsTree->SetSelected(parent);
    bool shown = false;
    // Registered before the menu click below, because that call does not return until the modal
    // dialog has closed; the lambda is the only place where the test can work on the dialog.
    Scripted().AnswerModal([&](TForm &form) {
      shown = true;
      // A cast to a reference throws when another form turns up, so drive never runs on the wrong
      // dialog.
      drive(dynamic_cast<TSysGroupsDlg &>(form));
      // After a refused or failed save the dialog is still open. Closing it here lets the menu
      // click return.
      if (form.isVisible())
        form.Close();
    });
    Form->AddGroupPopupItemClick();
    // Without this check a dialog that never opened would pass unnoticed, as none of the
    // expectations in drive would have run.
    EXPECT_TRUE(shown);
  }

  // Built with the fixture object, before SetUp runs, and still there when the last dialog of a
  // test closes.
  TQuarnellImageModule Images;
};

TEST_F(SysGroupsDlgTest, ModifyShowsTheGroupAndSaveWritesEveryValueAndRenamesTheNode)
{
  modify("2", [&](TSysGroupsDlg &dlg) {
    EXPECT_EQ(dlg.Caption(), "Modify Group ");
    EXPECT_EQ(dlg.GroupNameEdit->text(), "Circulation Staff");
    EXPECT_EQ(dlg.DescriptionEdit->text(), "Check-out desk");
    EXPECT_EQ(dlg.StatusBar->SimpleText().toStdString(), "") << "the demo's groups keep no time";
    EXPECT_EQ(images(dlg.Pages->CirculationTree), QStringList({"Check Out:1", "Override Blocks:0"}));
    EXPECT_EQ(images(dlg.Pages->GeneralTree), QStringList({"Staff Client:-1", "Change Password:0"}));
    // The searches come before the OPAC page's visual permissions; levels 0 and 1 are headings.
    EXPECT_EQ(images(dlg.Pages->OPACTree), QStringList({"Searches:-1", "Keyword:-1", "Title Keyword:0",
                                                        "Author Keyword:0", "Saved Lists:0"}));
    // Without the ISSN edition the LSTWA search is not shown; the 776 override is.
    EXPECT_EQ(images(dlg.Pages->OperationalSecurityTree),
              QStringList({"Cataloging:-1", "Delete records:0", "Override 776 protection:0"}));
    // All three states are listed although group 2 has a row for state 1 alone.
    EXPECT_EQ(dlg.Pages->States().size(), 3u);
    EXPECT_EQ(dlg.Pages->States()[0].Value, 1);

    // Override Blocks goes from 0 to 1 and Check Out from 1 to 0, so the saved rows must read
    // 131|1 and 130|0. A save that wrote back the loaded values would fail on both.
    press(dlg.Pages->CirculationTree, "Override Blocks");
    press(dlg.Pages->CirculationTree, "Check Out");
    press(dlg.Pages->GeneralTree, "Staff Client"); // a heading does not change
    press(dlg.Pages->OPACTree, "Title Keyword");
    dlg.Pages->SetStatePermission(3, 2);
    dlg.GroupNameEdit->setText("Circulation Desk");
    dlg.DescriptionEdit->setText("Front desk");
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  // An empty list proves that the save asked and warned about nothing.
  EXPECT_TRUE(Scripted().Messages().isEmpty());
  EXPECT_EQ(Rows("select GROUP_NAME, PRIMARY_GROUP, GROUP_LEVEL, DESCRIPTION, MODIFIED_BY from GROUPS where "
                 "GROUP_ID = 2"),
            QStringList({"Circulation Desk|1|1|Front desk|1"}));
  // The save writes a row for every permission shown, not just for those stepped. Group 2 had rows
  // only for 130 and 131, yet 1, 100 and 101 are there now with 0.
  EXPECT_EQ(
      Rows("select PERMISSION_ID, VALUE from GROUP_VISUAL_PERMISSION where GROUP_ID = 2 and PERMISSION_ID "
           "in (100, 101, 130, 131, 1) order by PERMISSION_ID"),
      QStringList({"1|0", "100|0", "101|0", "130|0", "131|1"}));
  // The two search headings, shown as -1, are stored as 0. Search 3 is Title Keyword, stepped from
  // 0 to 1 above.
  EXPECT_EQ(Rows("select SEARCH_ID, VALUE from GROUP_ALLOWED_SEARCHES where GROUP_ID = 2 order by SEARCH_ID"),
            QStringList({"1|0", "2|0", "3|1", "4|0"}));
  EXPECT_EQ(Rows("select STATE_ID, VALUE from STATE_GROUP_PERMISSION where GROUP_ID = 2 order by STATE_ID"),
            QStringList({"1|1", "2|0", "3|2"}));
  // The hidden permission keeps its stored value.
  EXPECT_EQ(
      Rows("select PERMISSION_ID, VALUE from GROUP_PERMISSION where GROUP_ID = 2 order by PERMISSION_ID"),
      QStringList({"cataloging|0", "cataloging.deleteRecords|0", "cataloging.override776Protection|0",
                   "portalLSTWASearch|1"}));
  // The node in the main window is renamed by the save itself, with no reload of the tree in
  // between.
  EXPECT_EQ(findNode(NodeKey::GroupRecord, "2")->Text(), "Circulation Desk");
  // An open transaction here would mean that the rows read above were not yet committed.
  EXPECT_FALSE(MainDM->MainSession->InTransaction());
}

// A top group another program left without a parent (NULL, which the dialog holds as 0) keeps none
// when saved as shown.
TEST_F(SysGroupsDlgTest, AParentStoredNullStaysNullWhenSavedAsShown)
{
  exec("update GROUPS set PRIMARY_GROUP = null, GROUP_LEVEL = 0, DESCRIPTION = null where GROUP_ID = 2");
  modify("2", [&](TSysGroupsDlg &dlg) {
    // Saved with no control touched, so any column that differs afterwards was altered by loading
    // and writing back alone.
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_TRUE(Scripted().Messages().isEmpty());
  EXPECT_EQ(Rows("select PRIMARY_GROUP, GROUP_LEVEL, DESCRIPTION from GROUPS where GROUP_ID = 2"),
            QStringList({"NULL|0|NULL"}));
}

// Another workstation changes the group or a permission of it, or deletes one, while the dialog is
// open: Save writes nothing and tells it, the dialog shows the group as stored, and the next Save of
// the user's change keeps the other workstation's.
TEST_F(SysGroupsDlgTest, AGroupChangedElsewhereStopsTheSaveAndTheDialogShowsItAsStored)
{
  // One case each for a changed group row, a changed permission and a deleted one. In the last the
  // stored value ends as 0: the reloaded dialog shows the deleted permission as denied, and the
  // second save writes a row for it again.
  const struct {
    const char *elsewhere;
    const char *stored; // a select of the other workstation's change
    QString value;
  } cases[] = {
      {"update GROUPS set DESCRIPTION = 'Loans desk' where GROUP_ID = 2",
       "select DESCRIPTION from GROUPS where GROUP_ID = 2", "Loans desk"},
      {"update STATE_GROUP_PERMISSION set VALUE = 2 where GROUP_ID = 2 and STATE_ID = 1",
       "select VALUE from STATE_GROUP_PERMISSION where GROUP_ID = 2 and STATE_ID = 1", "2"},
      {"delete from GROUP_VISUAL_PERMISSION where GROUP_ID = 2 and PERMISSION_ID = 130",
       "select VALUE from GROUP_VISUAL_PERMISSION where GROUP_ID = 2 and PERMISSION_ID = 130", "0"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.elsewhere);
    // Each case needs the rows as addRows leaves them, since the case before has renamed group 2
    // and changed its values.
    reconnectToFreshDatabase();
    addRows();
    modify("2", [&](TSysGroupsDlg &dlg) {
      dlg.GroupNameEdit->setText("Circulation Desk");
      // Runs after the dialog has loaded its values, so what it holds is now older than the
      // database.
      exec(c.elsewhere);
      testsupport::ExpectChangedElsewhereRefusal(FPath, dlg.SaveBtn);
      ASSERT_TRUE(dlg.isVisible());
      // The controls show the rows as stored now.
      EXPECT_EQ(dlg.GroupNameEdit->text(), "Circulation Staff");
      EXPECT_EQ(dlg.DescriptionEdit->text(),
                Rows("select DESCRIPTION from GROUPS where GROUP_ID = 2").value(0));
      EXPECT_EQ(dlg.Pages->States()[0].Value,
                Rows("select VALUE from STATE_GROUP_PERMISSION where GROUP_ID = 2 and STATE_ID = 1")
                    .value(0)
                    .toInt());
      // The count tells whether the case deleted the row: with one row Check Out is still 1, with
      // none it shows 0.
      EXPECT_EQ(
          images(dlg.Pages->CirculationTree).value(0),
          Rows("select count(*) from GROUP_VISUAL_PERMISSION where GROUP_ID = 2 and PERMISSION_ID = 130")
                      .value(0) == "1"
              ? "Check Out:1"
              : "Check Out:0");
      // Drops the refusal recorded above, so that the check after the second save sees only
      // messages of that save.
      Scripted().ClearRequests();
      // The reload put the stored name back in the edit, so the user's change has to be typed
      // again.
      dlg.GroupNameEdit->setText("Circulation Desk");
      dlg.SaveBtn->click();
      EXPECT_EQ(Scripted().Messages(), QStringList()) << "the next save goes through";
      EXPECT_FALSE(dlg.isVisible());
    });
    EXPECT_EQ(Rows("select GROUP_NAME from GROUPS where GROUP_ID = 2"), QStringList({"Circulation Desk"}));
    EXPECT_EQ(Rows(c.stored), QStringList{c.value}) << "the other workstation's change stays";
    Scripted().ClearRequests();
  }
}

TEST_F(SysGroupsDlgTest, AddCopiesTheParentsValuesWithoutTagsAndTakesTheNextId)
{
  add("1", [&](TSysGroupsDlg &dlg) {
    EXPECT_EQ(dlg.Caption(), "Add New Group");
    EXPECT_EQ(dlg.StatusBar->SimpleText(), "NOT SET!");
    // A new group starts without a name, and Save stays disabled until one is typed.
    EXPECT_FALSE(dlg.SaveBtn->isEnabled());
    EXPECT_EQ(images(dlg.Pages->CirculationTree), QStringList({"Check Out:1", "Override Blocks:1"}));
    EXPECT_EQ(dlg.Pages->TagPermissionsTree->RootNodeCount(), 0u);
    dlg.GroupNameEdit->setText("Reference");
    EXPECT_TRUE(dlg.SaveBtn->isEnabled());
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  // The new id is 3, the next after 1 and 2. The parent is the group the dialog was opened on, and
  // the level is the parent's 0 plus 1.
  EXPECT_EQ(
      Rows("select GROUP_ID, GROUP_NAME, PRIMARY_GROUP, GROUP_LEVEL, INSTITUTION_ID from GROUPS order by "
           "GROUP_ID"),
      QStringList({"1|Administrators (ROOT)|0|0|1", "2|Circulation Staff|1|1|1", "3|Reference|1|1|1"}));
  // The parent's values, its tag permissions not.
  EXPECT_EQ(Rows("select count(*) from GROUP_VISUAL_PERMISSION where GROUP_ID = 3 and VALUE = 1"),
            QStringList({"15"}));
  EXPECT_EQ(Rows("select STATE_ID, VALUE from STATE_GROUP_PERMISSION where GROUP_ID = 3 order by STATE_ID"),
            QStringList({"1|2", "2|2", "3|1"}));
  EXPECT_EQ(Rows("select count(*) from TAG_PERMISSIONS_GROUP where GROUP_ID = 3"), QStringList({"0"}));
  // The new node lies under its parent.
  TTreeNode *node = findNode(NodeKey::GroupRecord, "3");
  // Stops here when the node is not found, as the next lines read through it.
  ASSERT_TRUE(node);
  EXPECT_EQ(node->Text(), "Reference");
  EXPECT_EQ(QuarnellTreeUtil::DataNodeOf(node->Parent())->GetId(), "1");
}

// Another workstation deletes the group while the dialog adds a group under it: the save is refused
// and writes nothing, and no group names a group that is gone.
TEST_F(SysGroupsDlgTest, AGroupAddedUnderAGroupDeletedElsewhereIsRefused)
{
  add("2", [&](TSysGroupsDlg &dlg) {
    dlg.GroupNameEdit->setText("Reference");
    // The rows that carry the group's id go first and the group itself last, so no permission row
    // is left pointing at a deleted group.
    for (const char *table :
         {"GROUP_VISUAL_PERMISSION", "GROUP_PERMISSION", "STATE_GROUP_PERMISSION", "GROUPS"})
      exec(QStringLiteral("delete from %1 where GROUP_ID = 2").arg(QLatin1String(table)));
    testsupport::ExpectChangedElsewhereRefusal(FPath, dlg.SaveBtn);
    EXPECT_TRUE(dlg.isVisible());
  });
  // Two ways to go wrong are counted together: the new group stored under any parent, or any group
  // still naming group 2 as its parent.
  EXPECT_EQ(Rows("select count(*) from GROUPS where GROUP_NAME = 'Reference' or PRIMARY_GROUP = 2"),
            QStringList({"0"}));
}

TEST_F(SysGroupsDlgTest, ANameTakenInTheInstitutionIsRefusedAndNothingIsWritten)
{
  // A second group in the same institution, with a name that differs from every other by more than
  // case.
  exec("insert into GROUPS (GROUP_ID, GROUP_NAME, PRIMARY_GROUP, GROUP_LEVEL, INSTITUTION_ID) values (5, "
       "'CIRC', 1, "
       "1, 1)");
  struct TCase {
    QString Name;
    bool Refused;
  };
  // Another case of the group's own name is a new name: refused only when another group has it exactly.
  for (const TCase &c : {TCase{"Administrators (ROOT)", true}, TCase{"CIRC", true},
                         TCase{"Circulation Staff", false}, TCase{"circulation staff", false}}) {
    SCOPED_TRACE(c.Name.toStdString());
    modify("2", [&](TSysGroupsDlg &dlg) {
      dlg.GroupNameEdit->setText(c.Name);
      // Queued only for the names that are refused; for the others no message box is expected.
      if (c.Refused)
        Scripted().AnswerMessage(mrOk);
      dlg.SaveBtn->click();
      EXPECT_EQ(dlg.isVisible(), c.Refused);
    });
    if (c.Refused) {
      EXPECT_EQ(Scripted().Messages(), QStringList({"A group with this name " + c.Name + " already exists"}));
      EXPECT_EQ(Rows("select GROUP_NAME from GROUPS where GROUP_ID = 2"), QStringList({"Circulation Staff"}));
    } else {
      EXPECT_EQ(Rows("select GROUP_NAME from GROUPS where GROUP_ID = 2"), QStringList({c.Name}));
    }
    Scripted().ClearRequests();
    // Puts the name back so that each case starts from the same group, whatever the case before
    // has saved.
    exec("update GROUPS set GROUP_NAME = 'Circulation Staff' where GROUP_ID = 2");
  }
}

TEST_F(SysGroupsDlgTest, ReadAccessOnlyShowsTheGroup)
{
  // Limits the administrator's access to his own primary group, which is why this test opens group
  // 1 and not 2.
  exec("update USERS set PRIM_GRP_ACCESS = 1 where USER_ID = 1");
  modify("1", [&](TSysGroupsDlg &dlg) {
    EXPECT_FALSE(dlg.SaveBtn->isEnabled());
    EXPECT_FALSE(dlg.GroupNameEdit->isEnabled());
    // The trees still react with read access: Check Out of group 1 steps from 1 to 0. With Save
    // disabled and Cancel pressed below, the step stays in the dialog.
    press(dlg.Pages->CirculationTree, "Check Out");
    EXPECT_EQ(nodeByText(dlg.Pages->CirculationTree, "Check Out")->ImageIndex(), 0);
    dlg.Cancel->click();
  });
}

TEST_F(SysGroupsDlgTest, EnableAndDisableAllWorkOnTheShownPageAndOnlyDisableAllTouchesOperationalHeadings)
{
  modify("2", [&](TSysGroupsDlg &dlg) {
    TPermissionPagesFrame &pages = *dlg.Pages;
    // Both buttons work on the page that is current, so the page is selected before each click.
    pages.PermisisonsPageControl->setCurrentWidget(pages.OperationalSecurityTree->parentWidget());
    pages.EnableAllBtn->click();
    EXPECT_EQ(images(pages.OperationalSecurityTree),
              QStringList({"Cataloging:-1", "Delete records:1", "Override 776 protection:1"}));
    // Unlike Enable All, which left the heading at -1, this sets Cataloging to 0 along with the
    // permissions below it.
    pages.DisableAllBtn->click();
    EXPECT_EQ(images(pages.OperationalSecurityTree),
              QStringList({"Cataloging:0", "Delete records:0", "Override 776 protection:0"}));
    // Another page's headings stay.
    pages.PermisisonsPageControl->setCurrentWidget(pages.GeneralTree->parentWidget());
    pages.EnableAllBtn->click();
    EXPECT_EQ(images(pages.GeneralTree), QStringList({"Staff Client:-1", "Change Password:1"}));
    // Override Blocks is still 0 after two clicks on Enable All, as neither was made on the
    // circulation page.
    EXPECT_EQ(images(pages.CirculationTree), QStringList({"Check Out:1", "Override Blocks:0"}));
    pages.PermisisonsPageControl->setCurrentWidget(pages.StateGrid->parentWidget());
    ASSERT_EQ(pages.StateGrid->Columns()->Count(), 2) << "state name and permission, nothing else";
    EXPECT_EQ(pages.StateGrid->Columns()->Items(0)->Caption(), "State Name");
    EXPECT_FALSE(pages.EnableAllBtn->isEnabled());
    EXPECT_FALSE(pages.DisableAllBtn->isEnabled());
    dlg.Cancel->click();
  });
  // Just the two rows from addRows. A save would have added rows for the other permissions shown,
  // so Cancel wrote nothing.
  EXPECT_EQ(Rows("select count(*) from GROUP_PERMISSION where GROUP_ID = 2"), QStringList({"2"}));
}

// A tag stops at TAG's 3 bytes as it is typed.
TEST_F(SysGroupsDlgTest, ATagStopsAtTheWidthOfItsColumn)
{
  exec("insert into TAG_PERMISSIONS_GROUP (GROUP_ID, TAG, RECORD_TYPE, PERMISSION_VALUE) values (2, '245', "
       "1, 6)");
  const QString euro = QString::fromUtf8("€");
  // The limit counts bytes, not characters: "2460" loses its fourth byte, while two euro signs
  // take 6 bytes in UTF-8 and only the first, with 3, fits.
  const struct {
    QString Typed;
    QString Kept;
  } cases[] = {{"2460", "246"}, {euro.repeated(2), euro}};
  modify("2", [&](TSysGroupsDlg &dlg) {
    for (const auto &c : cases) {
      EXPECT_TRUE(testsupport::TListDriver(dlg.Pages->TagPermissionsTree).Type(0, 0, c.Typed));
      EXPECT_EQ(testsupport::TListDriver(dlg.Pages->TagPermissionsTree).Column().value(0), c.Kept);
    }
    dlg.Cancel->click();
  });
}

TEST_F(SysGroupsDlgTest, AnInvalidTagListIsNotSavedAndTheRestIsCommitted)
{
  // An existing row, so the test can tell a tag list left alone from one that was emptied.
  exec("insert into TAG_PERMISSIONS_GROUP (GROUP_ID, TAG, RECORD_TYPE, PERMISSION_VALUE) values (2, '245', "
       "1, 6)");
  modify("2", [&](TSysGroupsDlg &dlg) {
    TVirtualStringTree *tags = dlg.Pages->TagPermissionsTree;
    ASSERT_EQ(tags->RootNodeCount(), 1u);
    EXPECT_EQ(tags->GetText(tags->GetFirst(), 0), "245");
    EXPECT_EQ(tags->GetText(tags->GetFirst(), 1), "Bibliographic");
    dlg.Pages->AddTagButton->click(); // "1xx" for Bibliographic
    dlg.Pages->AddTagButton->click(); // the same again: a duplicate
    dlg.DescriptionEdit->setText("Changed");
    // The box is answered with OK, after which the dialog closes as on a normal save.
    Scripted().AnswerMessage(mrOk);
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(Scripted().Messages(), QStringList({TagsNotSaved}));
  // The tag list is kept or replaced as a whole: neither of the two new rows is stored, and the
  // old 245 survives. The description is saved all the same.
  EXPECT_EQ(Rows("select TAG, RECORD_TYPE, PERMISSION_VALUE from TAG_PERMISSIONS_GROUP where GROUP_ID = 2"),
            QStringList({"245|1|6"}));
  EXPECT_EQ(Rows("select DESCRIPTION from GROUPS where GROUP_ID = 2"), QStringList({"Changed"}));
  EXPECT_FALSE(MainDM->MainSession->InTransaction());
}

TEST_F(SysGroupsDlgTest, AValidTagListReplacesTheGroupsRows)
{
  modify("2", [&](TSysGroupsDlg &dlg) {
    // The added row is valid as it stands and is saved unedited: tag 1xx, record type 1,
    // permission value 6.
    dlg.Pages->AddTagButton->click();
    dlg.SaveBtn->click();
  });
  EXPECT_EQ(Rows("select TAG, RECORD_TYPE, PERMISSION_VALUE from TAG_PERMISSIONS_GROUP where GROUP_ID = 2"),
            QStringList({"1xx|1|6"}));
}

TEST_F(SysGroupsDlgTest, AFailedModifyKeepsTheDialogOpenAndLeavesNothingPending)
{
  // The lambda is run once for each fault point of the sweep and must do the whole save from a
  // fresh start every time, or a point would meet rows left by the run before.
  testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
    reconnectToFreshDatabase();
    addRows();
    modify("2", [&](TSysGroupsDlg &dlg) {
      // A permission, a tag and the name are all changed, so the save has work in several tables
      // and a fault can strike between them.
      press(dlg.Pages->CirculationTree, "Override Blocks");
      dlg.Pages->AddTagButton->click();
      dlg.GroupNameEdit->setText("Desk");
      testsupport::SaveUnderFault(point, FPath, [&] { dlg.SaveBtn->click(); });
      // These checks hold only for a run with a numbered fault that was told to the user, and not
      // for error 3113. Other runs rely on what SaveUnderFault checks itself.
      if (point.Number && point.Told && point.ErrorCode != 3113) {
        EXPECT_EQ(Scripted().Messages(), QStringList({"Database was not updated"}));
        EXPECT_TRUE(dlg.isVisible());
        // The user's typing survives the failure, while the node in the main window keeps the
        // stored name.
        EXPECT_EQ(dlg.GroupNameEdit->text(), "Desk");
        EXPECT_EQ(findNode(NodeKey::GroupRecord, "2")->Text(), "Circulation Staff");
      }
      Scripted().ClearRequests();
    });
  });
}

TEST_F(SysGroupsDlgTest, AFailedAddKeepsTheDialogOpenAndAddsNoNode)
{
  testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
    reconnectToFreshDatabase();
    addRows();
    add("1", [&](TSysGroupsDlg &dlg) {
      dlg.GroupNameEdit->setText("Reference");
      testsupport::SaveUnderFault(point, FPath, [&] { dlg.SaveBtn->click(); });
      if (point.Number && point.Told && point.ErrorCode != 3113) {
        EXPECT_TRUE(dlg.isVisible());
        // Group 3 would be the next id, so a node with it would show a group the database does not
        // have.
        EXPECT_EQ(findNode(NodeKey::GroupRecord, "3"), nullptr);
      }
      Scripted().ClearRequests();
    });
  });
}

// The staff user's flavour of the pages, on the administrator (member of the Administrators (ROOT)).
class UserPermissionPagesTest : public SysGroupsDlgTest {
protected:
  void SetUp() override
  {
    SysGroupsDlgTest::SetUp();
    // These tests never call showGroups, which signs in for the dialog tests, so it is done here.
    connectAdmin();
    Pages = std::make_unique<TPermissionPagesFrame>(TPermissionPagesKind::User);
    // Given a size and shown so that the tree is laid out; the mouse test needs a visible image to
    // click on.
    Pages->resize(600, 400);
    Pages->show();
  }

  std::unique_ptr<TPermissionPagesFrame> Pages;
};

TEST_F(UserPermissionPagesTest, ANodeStepsFromDeniedToGrantedToInheritedAndBack)
{
  exec("insert into USER_VISUAL_PERMISSION (USER_ID, PERMISSION_ID, VALUE) values (1, 130, 0)");
  exec("insert into USER_VISUAL_PERMISSION (USER_ID, PERMISSION_ID, VALUE) values (1, 131, 0)");
  // Makes the two permissions differ in group 1, so that the inherited step shows both of its
  // images: 3 for Check Out and 2 for Override Blocks.
  exec("update GROUP_VISUAL_PERMISSION set VALUE = 0 where GROUP_ID = 1 and PERMISSION_ID = 131");
  Pages->PreparePermissionPages(MainDM->MainSession, 1, {1}, false);
  TPermissionTree *tree = Pages->CirculationTree;
  EXPECT_EQ(images(tree), QStringList({"Check Out:0", "Override Blocks:0"}));
  QStringList steps;
  // Three presses make a full round, 0 to 1 to inherited and back to 0.
  for (int i = 0; i < 3; ++i) {
    press(tree, "Check Out");
    press(tree, "Override Blocks");
    steps << images(tree).join(' ');
  }
  // A granting group shows 3, a denying one 2.
  EXPECT_EQ(steps, QStringList({"Check Out:1 Override Blocks:1", "Check Out:3 Override Blocks:2",
                                "Check Out:0 Override Blocks:0"}));
  // A press on the image steps the node as the space bar does.
  TTreeNode *node = nodeByText(tree, "Check Out");
  // The circulation page has to be the current one, or its tree has no image on screen to click.
  Pages->PermisisonsPageControl->setCurrentWidget(tree->parentWidget());
  const QRect image = tree->ImageRect(node);
  ASSERT_FALSE(image.isEmpty());
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, image.center());
  EXPECT_EQ(node->ImageIndex(), 1);
  // A heading never changes.
  press(Pages->OperationalSecurityTree, "Cataloging");
  EXPECT_EQ(nodeByText(Pages->OperationalSecurityTree, "Cataloging")->ImageIndex(), -1);
}

TEST_F(UserPermissionPagesTest, SavingWritesInheritingStatesAsNullAndKeepsWhatWasNotShown)
{
  exec("insert into USER_PERMISSION (USER_ID, PERMISSION_ID, VALUE) values (1, 'portalLSTWASearch', 1)");
  // The user's own row for state 2 alone; states 1 and 3 have none and so start as inherited.
  exec("insert into STATE_USER_PERMISSION (USER_ID, STATE_ID, VALUE) values (1, 2, 0)");
  Pages->PreparePermissionPages(MainDM->MainSession, 1, {1}, false);
  ASSERT_EQ(Pages->States().size(), 3u);
  // The state the user inherits shows the group's value; his own shows his.
  EXPECT_EQ(Pages->States()[0].Value, 2);
  EXPECT_TRUE(Pages->States()[0].Inherit);
  EXPECT_EQ(Pages->States()[1].Value, 0);
  EXPECT_FALSE(Pages->States()[1].Inherit);
  // The value is set but the tick wins, so state 1 is stored as NULL and not as 1.
  Pages->SetStatePermission(1, 1); // Inherit stays ticked: NULL is written
  Pages->ToggleStateInherit(2);    // now inherits
  // Set while state 3 still inherits; the toggle on the next line then clears the tick, and the 1
  // counts as his own.
  Pages->SetStatePermission(3, 1); // his own "View"
  Pages->ToggleStateInherit(3);
  Pages->PermisisonsPageControl->setCurrentWidget(Pages->CirculationTree->parentWidget());
  Pages->DisableAllBtn->click();
  Pages->PermisisonsPageControl->setCurrentWidget(Pages->OPACTree->parentWidget());
  Pages->InheritAllBtn->click();
  // WriteValues leaves the transaction to its caller, so the scope is opened before it and
  // committed after it.
  TSaveScope scope(MainDM->MainSession);
  Pages->WriteValues(MainDM->MainSession, 1);
  scope.Commit();
  EXPECT_EQ(Rows("select STATE_ID, VALUE from STATE_USER_PERMISSION where USER_ID = 1 order by STATE_ID"),
            QStringList({"1|NULL", "2|NULL", "3|1"}));
  // Disable All stored 0 for 130 and 131, Inherit All stored 2 for 140. In these tables inheriting
  // is the value 2, where the state table uses NULL.
  EXPECT_EQ(
      Rows("select PERMISSION_ID, VALUE from USER_VISUAL_PERMISSION where USER_ID = 1 and PERMISSION_ID in "
           "(130, 131, 140) order by PERMISSION_ID"),
      QStringList({"130|0", "131|0", "140|2"}));
  EXPECT_EQ(Rows("select SEARCH_ID, VALUE from USER_ALLOWED_SEARCHES where USER_ID = 1 order by SEARCH_ID"),
            QStringList({"1|0", "2|0", "3|2", "4|2"}));
  // Not shown without the ISSN edition: written back as loaded, not as 0.
  EXPECT_EQ(
      Rows("select VALUE from USER_PERMISSION where USER_ID = 1 and PERMISSION_ID = 'portalLSTWASearch'"),
      QStringList({"1"}));
}

TEST_F(UserPermissionPagesTest, OtherMemberGroupsWarnAndReloadThePages)
{
  exec("insert into USER_GROUPS (USER_ID, GROUP_ID) values (1, 2)");
  Pages->PreparePermissionPages(MainDM->MainSession, 1, {2}, false);
  EXPECT_EQ(images(Pages->CirculationTree), QStringList({"Check Out:3", "Override Blocks:2"}));
  // Steps from inherited to denied, 3 to 0. This unsaved change shows below whether the pages were
  // loaded again.
  press(Pages->CirculationTree, "Check Out");
  // The same groups: nothing happens, the change stays.
  Pages->PreparePermissionPages(MainDM->MainSession, 1, {2}, false);
  EXPECT_TRUE(Scripted().Messages().isEmpty());
  EXPECT_EQ(images(Pages->CirculationTree), QStringList({"Check Out:0", "Override Blocks:2"}));
  // Queued before the call, which raises the warning and reloads the pages only after it is
  // answered.
  Scripted().AnswerMessage(mrOk);
  Pages->PreparePermissionPages(MainDM->MainSession, 1, {1, 2}, false);
  EXPECT_EQ(
      Scripted().Messages(),
      QStringList({"The list of member groups has changed and the permisisons  will be reconfigured!"}));
  // Group 2 denies Override Blocks and group 1 grants it, and the result is 3: one granting group
  // is enough. Check Out is back at 3, so the unsaved step is gone.
  EXPECT_EQ(images(Pages->CirculationTree), QStringList({"Check Out:3", "Override Blocks:3"}));
  // The reload also leaves the acquisitions page as the current one.
  EXPECT_EQ(Pages->CurrentTree(), Pages->AcquisitionsTree);
}

} // namespace
