/*
 * Drives the collection code group dialog on the demo database, for new groups and stored ones,
 * and compares its two lists, the group and link tables and the group's node in the cataloging
 * tree. A new group is opened from the groups node by add, a stored one from its own node by
 * modify, which first clicks the groups node. Codes are moved between the available and the member
 * list by button or key, and Save writes the name and the links. The lists show descriptions but
 * links hold ids, so the checks on links() tell which codes were really moved.
 */
#include "cataloging/CollectionCodeGroups.h"
#include "core/DataNode.h"
#include "core/MainDataModule.h"
#include "core/NodeKeys.h"
#include "platform/oracle/Session.h"
#include "platform/ui/Components.h"
#include "platform/ui/TreeView.h"
#include "tests/cataloging/SaveSweep.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <gtest/gtest.h>

namespace {

using testsupport::Scripted;

// The demo's groups: 1 "Reference Collections" of Reference Works, 2 "Children's Collections" of
// Audio-Visual and Juvenile; the fourth code is Adult Fiction.
class CollectionCodeGroupsTest : public TDemoMainWindowTest {
protected:
  void SetUp() override { connectAdmin(); }

  // Clicks the groups node as a user would; the tests do this before they look for the node of a
  // group. ASSERT_TRUE leaves this helper only, so a caller goes on after the recorded failure.
  void openGroups()
  {
    TTreeNode *node = findNode(NodeKey::CatCollectionCodeGroups);
    ASSERT_TRUE(node);
    node->TreeView()->SetSelected(node);
    Form->TreeViewClick(node->TreeView());
  }
  // Does not click the groups node itself: a test that needs the nodes of the groups calls
  // openGroups first.
  void add(const std::function<void(TCollectionCodeGroupsForm &)> &drive)
  {
    Open<TCollectionCodeGroupsForm>(NodeKey::CatCollectionCodeGroups, drive);
  }
  // The group is chosen by the id of its node, so groups of the same name can be told apart.
  void modify(const QString &id, const std::function<void(TCollectionCodeGroupsForm &)> &drive)
  {
    openGroups();
    Open<TCollectionCodeGroupsForm>(NodeKey::CatCollectionCodeGroupRecord, id, drive);
  }

  static QStringList lines(QListWidget *box)
  {
    QStringList result;
    for (int i = 0; i < box->count(); ++i)
      result << box->item(i)->text();
    return result;
  }
  // Clears the old selection first, so that exactly the given rows are selected. The order in
  // which they are given is not kept.
  static void select(QListWidget *box, std::initializer_list<int> rows)
  {
    box->clearSelection();
    for (int row : rows)
      box->item(row)->setSelected(true);
  }
  // sendEvent delivers the key at once and straight to the list, so the box needs no focus and the
  // effect can be checked on the next line. The event may live on the stack because sendEvent does
  // not take it over.
  static void press(QWidget *box, int key, Qt::KeyboardModifiers modifiers)
  {
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(box, &event);
  }

  QStringList groups() const { return Rows("select GROUP_ID, NAME from COLLECTION_CODE_GROUP order by 1"); }
  // Each line is "group|code", so "2|4" says that group 2 holds code 4, Juvenile.
  QStringList links() const
  {
    return Rows("select GROUP_ID, COLLECTION_CODE_ID from COLLECTION_CODE_GROUP_LINK order by 1, 2");
  }
  // Gives an empty text when the group has no node, so a comparison with a name fails instead of
  // reading through a null pointer.
  QString nodeText(const QString &id) const
  {
    const TTreeNode *node = findNode(NodeKey::CatCollectionCodeGroupRecord, id);
    return node ? node->Text() : QString();
  }
};

TEST_F(CollectionCodeGroupsTest, AddOffersEveryCodeAndSavesTheGroupUnderItsNewIdWithItsNode)
{
  openGroups();
  int groupId = 0;
  add([&](TCollectionCodeGroupsForm &dlg) {
    // The new id is there as soon as the dialog opens. It is kept outside the drive for the checks
    // on the tables and the tree.
    groupId = dlg.GroupId();
    EXPECT_EQ(dlg.Caption(), "Add Collection Code Group");
    EXPECT_TRUE(dlg.GroupNameEdit->text().isEmpty());
    EXPECT_TRUE(lines(dlg.MemberCollectionCodesListBox).isEmpty());
    EXPECT_EQ(lines(dlg.AvailableCollectionCodesListBox),
              QStringList({"Adult Fiction", "Audio-Visual", "Juvenile", "Reference Works"}));
    EXPECT_FALSE(dlg.SaveBtn->isEnabled());
    select(dlg.AvailableCollectionCodesListBox, {0});
    dlg.AddCollectionCodeBtn->click();
    // Save needs both a name and a member. Here the member is there and the name is missing; the
    // name is then set, cleared and set again to see the button follow it both ways.
    EXPECT_FALSE(dlg.SaveBtn->isEnabled());
    dlg.GroupNameEdit->setText("Lending");
    EXPECT_TRUE(dlg.SaveBtn->isEnabled());
    dlg.GroupNameEdit->clear();
    EXPECT_FALSE(dlg.SaveBtn->isEnabled());
    dlg.GroupNameEdit->setText("Lending");
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  // New ids start well above the demo's 1 and 2, so the new group is the last line of both
  // queries, which are ordered by id.
  EXPECT_GE(groupId, 100);
  EXPECT_EQ(groups().last(), QStringLiteral("%1|Lending").arg(groupId));
  EXPECT_EQ(links().last(), QStringLiteral("%1|1").arg(groupId));
  const TTreeNode *node = findNode(NodeKey::CatCollectionCodeGroupRecord, QString::number(groupId));
  ASSERT_TRUE(node);
  EXPECT_EQ(node->Text(), "Lending");
  EXPECT_EQ(node->Parent(), findNode(NodeKey::CatCollectionCodeGroups));
}

TEST_F(CollectionCodeGroupsTest, ModifyRenamesTheGroupAndReplacesItsMembers)
{
  modify("2", [&](TCollectionCodeGroupsForm &dlg) {
    EXPECT_EQ(dlg.Caption(), "Modify Collection Code Group");
    EXPECT_EQ(dlg.GroupNameEdit->text(), "Children's Collections");
    EXPECT_EQ(lines(dlg.MemberCollectionCodesListBox), QStringList({"Audio-Visual", "Juvenile"}));
    EXPECT_EQ(lines(dlg.AvailableCollectionCodesListBox), QStringList({"Adult Fiction", "Reference Works"}));
    EXPECT_TRUE(dlg.SaveBtn->isEnabled());
    select(dlg.MemberCollectionCodesListBox, {0, 1});
    dlg.RemoveCollectionCodeBtn->click();
    // The name is still there; the empty member list alone disables Save.
    EXPECT_FALSE(dlg.SaveBtn->isEnabled());
    // The codes come back at the end of the list, not in description order.
    EXPECT_EQ(lines(dlg.AvailableCollectionCodesListBox),
              QStringList({"Adult Fiction", "Reference Works", "Audio-Visual", "Juvenile"}));
    // Rows 3 and 1 are Juvenile and Reference Works. They arrive as Reference Works, Juvenile: in
    // the order of the list, not of the selection.
    select(dlg.AvailableCollectionCodesListBox, {3, 1});
    dlg.AddCollectionCodeBtn->click();
    EXPECT_EQ(lines(dlg.MemberCollectionCodesListBox), QStringList({"Reference Works", "Juvenile"}));
    dlg.GroupNameEdit->setText("Young Readers");
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(groups(), QStringList({"1|Reference Collections", "2|Young Readers"}));
  // Code 2 left group 2 and code 3 joined it, while group 1 keeps its own link to code 3: a code
  // may belong to several groups.
  EXPECT_EQ(links(), QStringList({"1|3", "2|3", "2|4"}));
  EXPECT_EQ(nodeText("2"), "Young Readers");
}

// Of two groups of one name, the node's own group is shown and renamed, not the first of that name.
// Another workstation adds a member to the group, or deletes the group, while the dialog is open:
// Save writes nothing and tells it, the dialog shows the group as stored and the added member stays;
// for the deleted group it says so and closes, and the group is not inserted again.
TEST_F(CollectionCodeGroupsTest, AGroupChangedElsewhereStopsTheSaveAndIsShownAsStored)
{
  modify("2", [&](TCollectionCodeGroupsForm &dlg) {
    dlg.GroupNameEdit->setText("Young Readers");
    // The link is added behind the open dialog, after it has read the group with two members.
    exec("insert into COLLECTION_CODE_GROUP_LINK (GROUP_ID, COLLECTION_CODE_ID) values (2, 1)");
    testsupport::ExpectChangedElsewhereRefusal(FPath, dlg.SaveBtn);
    ASSERT_TRUE(dlg.isVisible());
    EXPECT_EQ(lines(dlg.MemberCollectionCodesListBox).size(), 3) << "shown as stored";
    // Drops the messages of the refusal, so that the check below sees those of the second save
    // only.
    Scripted().ClearRequests();
    // The refusal put the stored group back in the dialog, so the new name has to be entered
    // again.
    dlg.GroupNameEdit->setText("Young Readers");
    dlg.SaveBtn->click();
    EXPECT_EQ(Scripted().Messages(), QStringList()) << "the next save goes through";
  });
  // The link 2|1 was part of the group as shown again, so the second save keeps it.
  EXPECT_EQ(links(), QStringList({"1|3", "2|1", "2|2", "2|4"}));

  modify("1", [&](TCollectionCodeGroupsForm &dlg) {
    dlg.GroupNameEdit->setText("Reference");
    // The links go before the group they refer to.
    exec("delete from COLLECTION_CODE_GROUP_LINK where GROUP_ID = 1");
    exec("delete from COLLECTION_CODE_GROUP where GROUP_ID = 1");
    testsupport::ExpectRecordGoneRefusal(FPath, dlg.SaveBtn);
  });
  EXPECT_EQ(groups(), QStringList({"2|Young Readers"})) << "not inserted again";
}

TEST_F(CollectionCodeGroupsTest, ModifyOpensTheGroupOfItsNodeWhateverGroupsShareItsName)
{
  // Group 3 takes the name of group 2 but holds code 1 only, so the member list shows which of the
  // two was opened. It is inserted before modify clicks the groups node, as its own node is
  // needed. The doubled quote is SQL's way to write one apostrophe.
  exec("insert into COLLECTION_CODE_GROUP (GROUP_ID, NAME) values (3, 'Children''s Collections')");
  exec("insert into COLLECTION_CODE_GROUP_LINK (GROUP_ID, COLLECTION_CODE_ID) values (3, 1)");
  modify("3", [&](TCollectionCodeGroupsForm &dlg) {
    EXPECT_EQ(dlg.GroupNameEdit->text(), "Children's Collections");
    EXPECT_EQ(lines(dlg.MemberCollectionCodesListBox), QStringList({"Adult Fiction"}));
    dlg.GroupNameEdit->setText("Family Collections");
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(groups(),
            QStringList({"1|Reference Collections", "2|Children's Collections", "3|Family Collections"}));
  EXPECT_EQ(links(), QStringList({"1|3", "2|2", "2|4", "3|1"}));
}

// The name of another group is refused and the dialog stays open; the group's own name is not
// tested.
TEST_F(CollectionCodeGroupsTest, ANameInUseIsRefusedAndTheDialogKeepsTheEdits)
{
  openGroups();
  const QStringList before = groups();
  add([&](TCollectionCodeGroupsForm &dlg) {
    select(dlg.AvailableCollectionCodesListBox, {0});
    dlg.AddCollectionCodeBtn->click();
    dlg.GroupNameEdit->setText("Reference Collections");
    // The answer must be waiting when the click brings up the message.
    Scripted().AnswerMessage(mrOk);
    dlg.SaveBtn->click();
    EXPECT_EQ(Scripted().Messages(),
              QStringList({"Collection Code Group Name In Use Reference Collections."}));
    EXPECT_EQ(Scripted().Beeps(), 1);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(lines(dlg.MemberCollectionCodesListBox), QStringList({"Adult Fiction"}));
  });
  EXPECT_EQ(groups(), before);
  // The message of the first dialog would otherwise still be there when the second is checked for
  // none.
  Scripted().ClearRequests();
  modify("1", [&](TCollectionCodeGroupsForm &dlg) {
    // Another group takes the same name while group 1 is open. Group 1 is saved under its
    // unchanged name, so no message may come.
    exec("insert into COLLECTION_CODE_GROUP (GROUP_ID, NAME) values (3, 'Reference Collections')");
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_TRUE(Scripted().Messages().isEmpty());
  });
}

TEST_F(CollectionCodeGroupsTest, LinesMoveTheirOwnCodesByButtonOrCtrlArrowAndHintTheSelection)
{
  // Codes 3 and 4 now have the same description. A move that looked its code up by the text could
  // take the wrong one.
  exec("update COLLECTION_CODE set DESCRIPTION = 'Juvenile' where COLLECTION_CODE_ID = 3");
  modify("2", [&](TCollectionCodeGroupsForm &dlg) {
    QListWidget *available = dlg.AvailableCollectionCodesListBox;
    QListWidget *members = dlg.MemberCollectionCodesListBox;
    EXPECT_EQ(lines(available), QStringList({"Adult Fiction", "Juvenile"}));
    select(available, {0, 1});
    EXPECT_EQ(available->toolTip(), "Adult Fiction\r\nJuvenile");
    // The arrow without Ctrl moves no code between the lists. It may still change the selection,
    // as arrow keys do in a list, so both rows are selected again before the next key.
    press(available, Qt::Key_Left, Qt::NoModifier);
    EXPECT_EQ(available->count(), 2);
    select(available, {0, 1});
    press(available, Qt::Key_Left, Qt::ControlModifier);
    // By id the members are now 2, 4, 1 and 3, so row 3 is the Juvenile that came from the
    // available list.
    EXPECT_EQ(lines(members), QStringList({"Audio-Visual", "Juvenile", "Adult Fiction", "Juvenile"}));
    // Ctrl+Up does not reorder; Ctrl+Right takes the selected back.
    select(members, {3});
    press(members, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(lines(members).last(), "Juvenile");
    press(members, Qt::Key_Right, Qt::ControlModifier);
    dlg.SaveBtn->click();
  });
  // The fourth line was code 3: the group keeps its own Juvenile.
  EXPECT_EQ(links(), QStringList({"1|3", "2|1", "2|2", "2|4"}));
}

TEST_F(CollectionCodeGroupsTest, AFailedSaveIsToldAndLeavesTheGroupAndItsNodeAsTheyWere)
{
  // The edit changes the name and both sides of the membership. A save that fails partway must
  // leave none of it in the database, while the dialog keeps all of it for another try.
  SweepDialogSave<TCollectionCodeGroupsForm>(
      FPath,
      {.OpenFresh =
           [&](const std::function<void(TCollectionCodeGroupsForm &)> &drive) {
             reconnectToFreshDatabase();
             modify("2", drive);
           },
       .Edit =
           [](TCollectionCodeGroupsForm &dlg) {
             // Adult Fiction joins at the end, giving Audio-Visual, Juvenile, Adult Fiction;
             // removing row 0 then leaves Juvenile and Adult Fiction. Adding first keeps the
             // member list from running empty.
             select(dlg.AvailableCollectionCodesListBox, {0});
             dlg.AddCollectionCodeBtn->click();
             select(dlg.MemberCollectionCodesListBox, {0});
             dlg.RemoveCollectionCodeBtn->click();
             dlg.GroupNameEdit->setText("Young Readers");
           },
       .Save = [](TCollectionCodeGroupsForm &dlg) { dlg.SaveBtn->click(); },
       .Told = QStringLiteral("Database was not updated"),
       .Kept =
           [&](TCollectionCodeGroupsForm &dlg) {
             EXPECT_EQ(dlg.GroupNameEdit->text(), "Young Readers");
             EXPECT_EQ(lines(dlg.MemberCollectionCodesListBox), QStringList({"Juvenile", "Adult Fiction"}));
             // The node keeps the stored name while the edit box already holds the new one: it may
             // be renamed only after the save is stored.
             EXPECT_EQ(nodeText("2"), "Children's Collections");
           }});
}

// A new group's save under faults: nothing of the group and no node until a save is stored, and
// the dialog keeps the name and the members for the next save.
TEST_F(CollectionCodeGroupsTest, AFailedAddIsToldAndLeavesNoGroupAndNoNode)
{
  SweepDialogSave<TCollectionCodeGroupsForm>(
      FPath,
      {.OpenFresh =
           [&](const std::function<void(TCollectionCodeGroupsForm &)> &drive) {
             reconnectToFreshDatabase();
             // The groups node is clicked again after reconnecting, since add does not do so.
             openGroups();
             add(drive);
           },
       .Edit =
           [](TCollectionCodeGroupsForm &dlg) {
             select(dlg.AvailableCollectionCodesListBox, {0});
             dlg.AddCollectionCodeBtn->click();
             dlg.GroupNameEdit->setText("Lending");
           },
       .Save = [](TCollectionCodeGroupsForm &dlg) { dlg.SaveBtn->click(); },
       .Told = QStringLiteral("Database was not updated"),
       .Kept =
           [&](TCollectionCodeGroupsForm &dlg) {
             EXPECT_EQ(dlg.GroupNameEdit->text(), "Lending");
             EXPECT_EQ(lines(dlg.MemberCollectionCodesListBox), QStringList({"Adult Fiction"}));
             // The dialog has its id before the save, so the node can be looked for by the id it
             // would have had.
             EXPECT_FALSE(findNode(NodeKey::CatCollectionCodeGroupRecord, QString::number(dlg.GroupId())));
           }});
}

// The tree's Delete takes the node's group by its id, with its links.
TEST_F(CollectionCodeGroupsTest, DeletingAGroupNodeDeletesThatGroupOnly)
{
  openGroups();
  TTreeNode *node = findNode(NodeKey::CatCollectionCodeGroupRecord, "2");
  ASSERT_TRUE(node);
  // Group 3 gets the same name after the node of group 2 was found. A delete by name would take
  // both groups.
  exec("insert into COLLECTION_CODE_GROUP (GROUP_ID, NAME) values (3, 'Children''s Collections')");
  exec("insert into COLLECTION_CODE_GROUP_LINK (GROUP_ID, COLLECTION_CODE_ID) values (3, 1)");
  Form->CatalogingTree->SetSelected(node);
  // The delete asks first, so the answer is given ahead of the action.
  Scripted().AnswerMessage(mrOk);
  Form->CatDeleteActionExecute();
  EXPECT_EQ(groups(), QStringList({"1|Reference Collections", "3|Children's Collections"}));
  // The link of group 1 and that of the namesake stay; only the two links of group 2 are gone.
  EXPECT_EQ(links(), QStringList({"1|3", "3|1"}));
  EXPECT_FALSE(findNode(NodeKey::CatCollectionCodeGroupRecord, "2"));
  // The delete has to end its own transaction, as there is no dialog whose Save or Cancel would do
  // it.
  EXPECT_FALSE(MainDM->MainSession->InTransaction());
}

} // namespace
