/*
 * Drives the status dialog through its real controls and checks what it shows, what it writes to
 * ITEM_STATUS and what the settings tree holds afterwards. A typical test inserts rows with SQL,
 * opens the dialog from the tree through modify or add, works the controls inside a callback, and
 * reads the row back once the dialog is gone. Message boxes are answered by a script, so an answer
 * has to be queued before the step that raises the message. Scripted messages pile up until they
 * are cleared, which is why tests that count them clear them between steps.
 */
#include "global/SysStatuses.h"
#include "core/DataNode.h"
#include "core/DialogTexts.h"
#include "core/NodeKeys.h"
#include "platform/ui/Components.h"
#include "platform/ui/TreeView.h"
#include "tests/global/GlobalDialogTest.h"
#include "tests/support/db/FaultSweep.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

using testsupport::Scripted;

// Both texts are compared for equality with the message the dialog shows, so a change of wording
// there has to be made here too.
const QString rangeFull = QStringLiteral(
    "There are no statuses available in this range. You must change at least one of the status descriptors.");
const QString statusExists = QStringLiteral("A status with this name or code already exists.");

// Rows inserted before modify or add are visible to the dialog and the tree, because both helpers
// go through statusDisplays first. The row texts returned by status and the node texts returned by
// statusNodes are what the tests compare after a save.
class SysStatusesTest : public TGlobalDialogTest {
protected:
  // A status of the demo institution with everything allowed; `next` is the Next_Status_ID value.
  void insertStatus(int id, int code, const QString &name, const QString &next = QStringLiteral("null"),
                    int institution = 1)
  {
    // The values are pasted into the SQL as text. The next status stands unquoted so that the
    // default becomes a real SQL null, while a number names a status. A name must therefore hold
    // no single quote and no percent marker that a later arg call would replace.
    exec(QStringLiteral("insert into ITEM_STATUS (ITEM_STATUS_ID, STATUS_CODE, NAME, INSTITUTION_ID, "
                        "NEXT_STATUS_ID) values (%1, %2, '%3', %4, %5)")
             .arg(id)
             .arg(code)
             .arg(name)
             .arg(institution)
             .arg(next));
  }

  // The "Status Displays" node, its statuses loaded as a click loads them.
  TTreeNode *statusDisplays()
  {
    // A test that has already connected keeps its session; otherwise the first use of the tree
    // logs on.
    if (!MainDM->AppLoggedOn)
      connectAdmin();
    TTreeNode *node = findNode(NodeKey::GlobalStatusDisplays);
    Form->GlobalSettingsTree->SetSelected(node);
    Form->TreeViewClick(Form->GlobalSettingsTree);
    return node;
  }

  // Gives one "name id" text per child node, such as "Missing 201". It makes no click of its own,
  // so after a save it tells whether the dialog itself updated the tree.
  QStringList statusNodes()
  {
    QStringList names;
    TTreeNode *node = findNode(NodeKey::GlobalStatusDisplays);
    for (int i = 0; i < node->Count(); ++i)
      names << node->Item(i)->Text() + QStringLiteral(" ") +
                   QuarnellTreeUtil::DataNodeOf(node->Item(i))->GetId();
    return names;
  }

  // Opens the status from its node, as a double-click does; the dialog is closed when left open.
  void modify(int statusId, const std::function<void(TSysStatusesDlg &)> &drive)
  {
    // Loading the statuses again before opening gives a row inserted since the last click its
    // node.
    statusDisplays();
    Open<TSysStatusesDlg>(NodeKey::GlobalStatusDisplays, QString::number(statusId), drive);
  }

  // Opens the dialog with the Add command of "Status Displays".
  void add(const std::function<void(TSysStatusesDlg &)> &drive)
  {
    statusDisplays();
    Add<TSysStatusesDlg>(NodeKey::GlobalStatusDisplays, {}, drive);
  }

  // Gives the row as one text with its columns joined by bars in the order of the select, such as
  // 3705|Lost|NULL|1|1|0|0|0|1, where a null reads NULL. A status that does not exist gives an
  // empty list.
  QStringList status(int id)
  {
    return Rows(QStringLiteral("select STATUS_CODE, NAME, NEXT_STATUS_ID, HOLD_ALLOWED, LOAN_ALLOWED, "
                               "AGE_THRESHOLD, AGE_THRESHOLD_PERIOD, MASKED, INSTITUTION_ID from ITEM_STATUS "
                               "where ITEM_STATUS_ID = %1")
                    .arg(id));
  }
};

TEST_F(SysStatusesTest, AddProposesTheFirstFreeCodeOfTheRangeAndAddsTheStatusToTheTree)
{
  // Codes 2100, 2101 and 2103 leave 2102 as the first gap of range 21, and 4700 with 4705 leaves
  // 4701 in range 47. Only the first element spells out the pair, since the element type of the
  // list is deduced from it.
  for (const auto &[id, code] :
       {std::pair{201, 2100}, {202, 2101}, {203, 2103}, {204, 4700}, {205, 4705}, {206, 4710}, {207, 4715}})
    insertStatus(id, code, QStringLiteral("S%1").arg(code));
  int newId = 0;
  add([&](TSysStatusesDlg &dlg) {
    // The id is already fixed before the save, so it is kept here for finding the row and the node
    // after the dialog has closed.
    newId = dlg.StatusId();
    EXPECT_EQ(dlg.Caption(), "Add New Status");
    EXPECT_EQ(dlg.StatusBar->SimpleText(), "NOT SET!");
    EXPECT_EQ(dlg.FullStatusCodeEdit->text(), "2102");
    EXPECT_EQ(dlg.LastDigitsEdit->text(), "02");
    EXPECT_FALSE(dlg.SaveBtn->isEnabled());
    dlg.StatusNameEdit->setText("   ");
    EXPECT_FALSE(dlg.SaveBtn->isEnabled()) << "a blank name is none";
    EXPECT_EQ(dlg.NextStatusCombo->itemText(dlg.NextStatusCombo->count() - 1), "NONE");

    // The first list starts at digit 2 and the second at digit 1, so index 2 is 4 and index 6 is
    // 7. Choosing a range proposes its first free code, here 4701 because 4700 is taken.
    dlg.FirstDigitCombo->setCurrentIndex(2);  // 4
    dlg.SecondDigitCombo->setCurrentIndex(6); // 7
    EXPECT_EQ(dlg.CurrentCode(), 4701);
    dlg.LastDigitsEdit->setText("7");
    EXPECT_EQ(dlg.CurrentCode(), 4707);
    EXPECT_EQ(dlg.FullStatusCodeEdit->text(), "4707");
    // Status 204 already has 4700, yet the code still reads 4700: typed digits are taken as they
    // are, not moved to a free code. The 7 is typed again below so that the save uses the free
    // 4707.
    dlg.LastDigitsEdit->setText("");
    EXPECT_EQ(dlg.CurrentCode(), 4700) << "no digits are 00";
    dlg.LastDigitsEdit->setText("7");

    dlg.StatusNameEdit->setText("Claimed Returned");
    dlg.LoanAllowedCheckBox->setChecked(false);
    dlg.AgeEdit->setText("12");
    // The list position is not what gets stored: index 1 is written as 3, the seventh field of the
    // row expected below.
    dlg.AgePeriodTypeComboBox->setCurrentIndex(1);
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.IsModal());
  });
  // After the code and name come the next status, hold 1, loan 0 from the cleared box, age 12,
  // period 3, masked 0 and institution 1.
  EXPECT_EQ(status(newId), QStringList({QStringLiteral("4707|Claimed Returned|%1|1|0|12|3|0|1").arg(newId)}))
      << "Next Status unchecked: the status itself";
  EXPECT_TRUE(statusNodes().contains(QStringLiteral("Claimed Returned %1").arg(newId)));
}

TEST_F(SysStatusesTest, AFullRangeIsToldAndCannotBeSavedUntilAnotherRangeIsChosen)
{
  // Takes every code from 2100 to 2199, so the range proposed on opening has no gap.
  for (int nn = 0; nn < 100; ++nn)
    insertStatus(300 + nn, 2100 + nn, QStringLiteral("S%1").arg(nn));
  // Connecting first means that statusDisplays does not log on while the answer is already queued.
  // The answer itself must be waiting before add, because the message comes up while the dialog
  // opens.
  connectAdmin();
  Scripted().AnswerMessage(mrOk); // the defaults' range 21 is full
  add([&](TSysStatusesDlg &dlg) {
    EXPECT_EQ(Scripted().Messages(), QStringList({rangeFull}));
    dlg.StatusNameEdit->setText("Lost");
    EXPECT_FALSE(dlg.SaveBtn->isEnabled()) << "no code of the range is left to save";
    dlg.SecondDigitCombo->setCurrentIndex(1);
    EXPECT_EQ(dlg.CurrentCode(), 2200);
    EXPECT_TRUE(dlg.SaveBtn->isEnabled());
    // Going back to the full range raises the message a second time, so it needs its own answer;
    // the count of two below includes the one from opening.
    Scripted().AnswerMessage(mrOk);
    dlg.SecondDigitCombo->setCurrentIndex(0);
    EXPECT_FALSE(dlg.SaveBtn->isEnabled());
    EXPECT_EQ(Scripted().Messages().size(), 2);
  });
}

TEST_F(SysStatusesTest, AModifiedStatusKeepsItsCodeWhenItsRangeIsChosenAgain)
{
  insertStatus(201, 3705, "Lost", "201");
  modify(201, [&](TSysStatusesDlg &dlg) {
    EXPECT_EQ(dlg.Caption(), "Modify Lost Status");
    EXPECT_EQ(dlg.FullStatusCodeEdit->text(), "3705");
    // Code 3705 splits into first digit 3 at index 1, second digit 7 at index 6 and last digits
    // 05.
    EXPECT_EQ(dlg.FirstDigitCombo->currentIndex(), 1);
    EXPECT_EQ(dlg.SecondDigitCombo->currentIndex(), 6);
    EXPECT_EQ(dlg.LastDigitsEdit->text(), "05");
    EXPECT_TRUE(dlg.FirstDigitCombo->isEnabled());
    EXPECT_FALSE(dlg.NextStatusCheck->isChecked()) << "its own id: no next status";
    EXPECT_FALSE(dlg.NextStatusCombo->isEnabled());
    // Leaving for range 32 proposes 3200. Coming back must restore the status's own 3705, since a
    // newly proposed code would renumber the status without the user asking for it.
    dlg.SecondDigitCombo->setCurrentIndex(1);
    EXPECT_EQ(dlg.CurrentCode(), 3200);
    dlg.SecondDigitCombo->setCurrentIndex(6);
    EXPECT_EQ(dlg.CurrentCode(), 3705);
    dlg.StatusNameEdit->setText("Missing");
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.IsModal());
  });
  EXPECT_EQ(status(201), QStringList({"3705|Missing|201|1|1|0|0|0|1"}));
  EXPECT_TRUE(statusNodes().contains("Missing 201")) << "the node shows the new name";
}

TEST_F(SysStatusesTest, ASystemStatusOrOneItemsCarryKeepsItsCodeButNotItsName)
{
  // Two different reasons lock the code: 201 is locked with no item row added for it, while 202 is
  // locked by the item row inserted below.
  insertStatus(201, 4705, "Damaged", "201");
  insertStatus(202, 2150, "Repair", "202");
  exec("insert into ITEM_ITEM_STATUS (ITEM_ID, ITEM_STATUS_ID) values (1, 202)");
  for (const auto &[id, code] : {std::pair{201, 4705}, {202, 2150}}) {
    SCOPED_TRACE(code);
    // The explicit capture is needed because a lambda cannot portably capture a structured binding
    // by default before C++20.
    modify(id, [&, &code = code](TSysStatusesDlg &dlg) {
      EXPECT_FALSE(dlg.FirstDigitCombo->isEnabled());
      EXPECT_FALSE(dlg.SecondDigitCombo->isEnabled());
      EXPECT_FALSE(dlg.LastDigitsEdit->isEnabled());
      EXPECT_TRUE(dlg.StatusNameEdit->isEnabled());
      dlg.StatusNameEdit->setText(QStringLiteral("Renamed %1").arg(code));
      dlg.MaskStatusCheckBox->setChecked(true);
      dlg.SaveBtn->click();
    });
    // The first marker occurs twice and both are filled with the code, giving for example
    // 4705|Renamed 4705|201|1|1|0|0|1|1. The name and the mask are saved although the code
    // controls are disabled.
    EXPECT_EQ(status(id), QStringList({QStringLiteral("%1|Renamed %1|%2|1|1|0|0|1|1").arg(code).arg(id)}));
  }
}

// A code the descriptor lists cannot make (three digits, a second digit of 0, a first digit past 7)
// shows whole without descriptors and is kept by a save; typed last digits replace its last two
// alone, and a descriptor chosen makes a code of the lists again.
TEST_F(SysStatusesTest, ACodeTheDescriptorsCannotMakeIsShownAsItIsAndKeptUnlessChanged)
{
  insertStatus(201, 2050, "Odd Range", "201");
  insertStatus(202, 9120, "Beyond", "202");
  const auto code = [this](int id) {
    return Rows(QStringLiteral("select STATUS_CODE from ITEM_STATUS where ITEM_STATUS_ID = %1").arg(id));
  };
  // Typed is the code expected after entering 7 as the last digits: the hundreds stay and the rest
  // becomes 07, so 2050 turns into 2007 and not 2057.
  struct TCase {
    int Id;
    int Code;
    const char *LastDigits;
    int Typed;
  };
  // 104 is the demo's "At the Bindery".
  for (const TCase &c :
       {TCase{104, 800, "00", 807}, TCase{201, 2050, "50", 2007}, TCase{202, 9120, "20", 9107}}) {
    SCOPED_TRACE(c.Code);
    modify(c.Id, [&](TSysStatusesDlg &dlg) {
      EXPECT_EQ(dlg.FirstDigitCombo->currentIndex(), -1);
      EXPECT_EQ(dlg.SecondDigitCombo->currentIndex(), -1);
      EXPECT_EQ(dlg.LastDigitsEdit->text(), c.LastDigits);
      EXPECT_EQ(dlg.FullStatusCodeEdit->text(), QString::number(c.Code));
      // Changing the name gives the save something to write while the code controls stay
      // untouched, so a code rebuilt from the empty lists would show up in the row.
      dlg.StatusNameEdit->setText(dlg.StatusNameEdit->text() + " Again");
      dlg.SaveBtn->click();
      EXPECT_FALSE(dlg.IsModal());
    });
    EXPECT_EQ(code(c.Id), QStringList{QString::number(c.Code)}) << "kept by a save of the name";
    modify(c.Id, [&](TSysStatusesDlg &dlg) {
      dlg.LastDigitsEdit->setText("7");
      EXPECT_EQ(dlg.FullStatusCodeEdit->text(), QString::number(c.Typed));
      dlg.SaveBtn->click();
    });
    EXPECT_EQ(code(c.Id), QStringList{QString::number(c.Typed)});
  }
  // The loop has left this status at 807. Choosing 3 in the second list sets the first list from
  // nothing to 2, and the code becomes the first free one of range 23, so the 07 is dropped for
  // 00.
  modify(104, [&](TSysStatusesDlg &dlg) {
    dlg.SecondDigitCombo->setCurrentIndex(2); // 3 Renew
    EXPECT_EQ(dlg.FirstDigitCombo->currentIndex(), 0) << "the other list starts at its first descriptor";
    EXPECT_EQ(dlg.CurrentCode(), 2300);
    EXPECT_EQ(dlg.LastDigitsEdit->text(), "00");
  });
}

// A stack request cancel reason names a status by its code: it follows the status to a new code,
// unless another institution's status keeps the old code.
TEST_F(SysStatusesTest, ACancelReasonFollowsItsStatusToANewCode)
{
  for (const bool otherKeepsTheCode : {false, true}) {
    SCOPED_TRACE(otherKeepsTheCode);
    // Both passes insert status 201 and change the same cancel reason, so the second needs a
    // database without the rows of the first.
    reconnectToFreshDatabase();
    insertStatus(201, 3705, "Lost", "201");
    exec("update ASR_CANCEL_REASON set ITEM_STATUS_CODE = 3705 where CANCEL_REASON_ID = 912");
    if (otherKeepsTheCode) {
      exec(
          "insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_SYMBOL, INSTITUTION_NAME, HIDDEN) values (2, "
          "'OTH', 'Other Library', 0)");
      // The same code may exist once more under institution 2. The reason holds just the code, so
      // 3705 still names an existing status after 201 has moved to 3706.
      insertStatus(301, 3705, "Lost", "301", 2);
    }
    modify(201, [&](TSysStatusesDlg &dlg) {
      dlg.LastDigitsEdit->setText("6");
      EXPECT_EQ(dlg.FullStatusCodeEdit->text(), "3706");
      dlg.SaveBtn->click();
      EXPECT_FALSE(dlg.IsModal());
    });
    // With no other holder of 3705 the reason moves along to 3706; with status 301 holding it, the
    // reason stays at 3705.
    EXPECT_EQ(Rows("select ITEM_STATUS_CODE from ASR_CANCEL_REASON where CANCEL_REASON_ID = 912"),
              QStringList({otherKeepsTheCode ? "3705" : "3706"}));
  }
}

TEST_F(SysStatusesTest, AStatusGoneSinceTheTreeWasLoadedIsToldAndOpensNoDialog)
{
  insertStatus(201, 3705, "Lost", "201");
  // The tree has to be loaded before the delete, so that the node outlives its row.
  statusDisplays();
  exec("delete from ITEM_STATUS where ITEM_STATUS_ID = 201");
  Form->GlobalSettingsTree->SetSelected(findNode(NodeKey::GlobalStatusDisplays, "201"));
  Scripted().ClearRequests();
  Scripted().AnswerMessage(mrOk);
  // The menu command is triggered directly because modify would click the node again and reload
  // the statuses, and the stale node under test would be lost.
  Form->GlobalModifyPopupItem->trigger();
  EXPECT_EQ(Scripted().Messages(), QStringList{DialogText::TreeRecordDeleted});
  EXPECT_TRUE(Scripted().Requests(testsupport::Request::Modal).empty());
  EXPECT_EQ(findNode(NodeKey::GlobalStatusDisplays, "201"), nullptr);
  EXPECT_TRUE(status(201).isEmpty());
}

TEST_F(SysStatusesTest, NoNextStatusOpensAsNoneAndIsKeptOrMadeTheStatusItself)
{
  // A null next status and a status's own id are different states. Null opens with the box checked
  // and NONE chosen, while the own id opens with the box unchecked.
  insertStatus(201, 3705, "Lost");
  insertStatus(202, 3706, "Found", "201");
  modify(201, [&](TSysStatusesDlg &dlg) {
    EXPECT_TRUE(dlg.NextStatusCheck->isChecked());
    EXPECT_TRUE(dlg.NextStatusCombo->isEnabled());
    EXPECT_EQ(dlg.NextStatusCombo->currentText(), "NONE");
    dlg.SaveBtn->click();
  });
  EXPECT_EQ(status(201), QStringList({"3705|Lost|NULL|1|1|0|0|0|1"}));
  modify(202, [&](TSysStatusesDlg &dlg) {
    EXPECT_EQ(dlg.NextStatusCombo->currentText(), "Lost");
    // Unchecking the box replaces the stored 201 with the status's own id, 202.
    dlg.NextStatusCheck->click();
    EXPECT_FALSE(dlg.NextStatusCombo->isEnabled());
    dlg.SaveBtn->click();
  });
  EXPECT_EQ(status(202), QStringList({"3706|Found|202|1|1|0|0|0|1"}));
  modify(201, [&](TSysStatusesDlg &dlg) {
    // The first click unchecks the box and the second checks it again. The list then stands on its
    // first status and not on the NONE it showed at opening.
    dlg.NextStatusCheck->click();
    dlg.NextStatusCheck->click();
    EXPECT_EQ(dlg.NextStatusCombo->currentIndex(), 0) << "checking chooses the first status";
    EXPECT_EQ(dlg.NextStatusCombo->currentText(), "At the Bindery");
    dlg.NextStatusCombo->setCurrentIndex(dlg.NextStatusCombo->findText("Found"));
    dlg.SaveBtn->click();
  });
  EXPECT_EQ(status(201), QStringList({"3705|Lost|202|1|1|0|0|0|1"}));
}

// Flags stored as numbers the dialog never writes and a next status of another institution, which
// the list lacks, are kept by a save that leaves their controls (here with a new name); a box ticked
// writes 1, and a next status chosen is stored.
TEST_F(SysStatusesTest, FlagsOfOtherNumbersAndANextStatusTheListLacksAreKeptUntilChanged)
{
  exec("insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_SYMBOL, INSTITUTION_NAME, HIDDEN) values (2, "
       "'OTH', 'Other Library', 0)");
  insertStatus(201, 3705, "Lost");
  insertStatus(301, 3705, "Lost elsewhere", "null", 2);
  // Status 301 belongs to institution 2, so the list offered for 202 has no entry for it and
  // stands at index -1 while the box stays checked.
  insertStatus(202, 3706, "Found", "301");
  const QString flags = QStringLiteral(
      "HOLD_ALLOWED, RECALL_ALLOWED, LOAN_ALLOWED, PAGE_ALLOWED, RENEWAL_ALLOWED, ASR_ALLOWED, "
      "CHECKIN_ALLOWED, CHECKOUT_ALLOWED, SUPPRESS_WARNING, MASKED, UNSERVICEABLE");
  const QString stored =
      "select NAME, NEXT_STATUS_ID, " + flags + " from ITEM_STATUS where ITEM_STATUS_ID = 202";
  QString name = QStringLiteral("Found");
  for (const int value : {2, -1, 9}) {
    SCOPED_TRACE(value);
    const QString number = QString::number(value);
    // Turns the column list into assignments: each comma becomes " = 2,", and the last column,
    // which has no comma after it, gets its value when the statement is put together.
    QString assignments = flags;
    assignments.replace(QStringLiteral(","), " = " + number + ",");
    exec("update ITEM_STATUS set " + assignments + " = " + number + " where ITEM_STATUS_ID = 202");
    // The name grows by one mark per pass, so every save has a real change to write.
    name += QStringLiteral("!");
    modify(202, [&](TSysStatusesDlg &dlg) {
      EXPECT_TRUE(dlg.NextStatusCheck->isChecked());
      EXPECT_EQ(dlg.NextStatusCombo->currentIndex(), -1);
      // Values 2, -1 and 9 all show as unticked. A save that wrote every box back would turn them
      // into 0, which the row check after the save would catch.
      for (QCheckBox *box : dlg.findChildren<QCheckBox *>())
        if (box != dlg.NextStatusCheck)
          EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
      dlg.StatusNameEdit->setText(name);
      dlg.SaveBtn->click();
      EXPECT_FALSE(dlg.isVisible());
    });
    EXPECT_EQ(Scripted().Messages(), QStringList());
    EXPECT_EQ(Rows(stored), QStringList{name + "|301|" + QStringList(11, number).join('|')});
    Scripted().ClearRequests();
  }
  // The last pass left all eleven flags at 9. Ticking hold and masked changes the first and the
  // tenth to 1, and the other nine must still read 9.
  modify(202, [&](TSysStatusesDlg &dlg) {
    dlg.HoldAllowedCheckBox->setChecked(true);
    dlg.MaskStatusCheckBox->setChecked(true);
    dlg.NextStatusCombo->setCurrentIndex(dlg.NextStatusCombo->findText("Lost"));
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(Rows(stored), QStringList{name + "|201|1|9|9|9|9|9|9|9|9|1|9"});
}

TEST_F(SysStatusesTest, ANameOrCodeOfAnotherStatusOfTheInstitutionIsRefused)
{
  exec("insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_SYMBOL, INSTITUTION_NAME, HIDDEN) values (2, "
       "'OTH', 'Other Library', 0)");
  insertStatus(201, 3705, "Lost");
  insertStatus(202, 3706, "Claimed", "null", 2);
  // The snapshot is taken once, before the loop, so the case that saves a row has to come after
  // the refused ones that are compared with it.
  const QStringList before = Rows("select * from ITEM_STATUS order by ITEM_STATUS_ID");
  // The first case repeats a name under the unused code 3710, the second repeats code 3705 under a
  // new name. The third differs from Lost in letter case alone and is accepted.
  struct Case {
    const char *name;
    const char *digits;
    bool refused;
  } cases[] = {{"Lost", "10", true}, {"Long Overdue", "05", true}, {"lost", "10", false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    add([&](TSysStatusesDlg &dlg) {
      dlg.FirstDigitCombo->setCurrentIndex(1);
      dlg.SecondDigitCombo->setCurrentIndex(6);
      dlg.LastDigitsEdit->setText(c.digits);
      dlg.StatusNameEdit->setText(c.name);
      // Starting from another tab shows that a refusal brings the General tab back to the front
      // with the typed name kept.
      dlg.PageControl->setCurrentWidget(dlg.ReportsTab);
      if (c.refused)
        Scripted().AnswerMessage(mrOk);
      dlg.SaveBtn->click();
      EXPECT_EQ(Scripted().Messages(), c.refused ? QStringList({statusExists}) : QStringList());
      EXPECT_EQ(dlg.IsModal(), c.refused);
      if (c.refused) {
        EXPECT_EQ(dlg.PageControl->currentWidget(), dlg.GeneralTab);
        EXPECT_EQ(dlg.StatusNameEdit->text(), c.name);
      }
      Scripted().ClearRequests();
    });
    if (c.refused) {
      EXPECT_EQ(Rows("select * from ITEM_STATUS order by ITEM_STATUS_ID"), before);
    }
  }
  add([&](TSysStatusesDlg &dlg) {
    dlg.StatusNameEdit->setText("Claimed");
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.IsModal()) << "another institution's name is free";
  });
}

TEST_F(SysStatusesTest, EveryFailedSaveLeavesTheDatabaseAsItWasAndTheDialogOpen)
{
  for (const bool adding : {false, true}) {
    SCOPED_TRACE(adding ? "add" : "modify");
    // The callback runs once per fault point, so it rebuilds the database and the status each time
    // instead of relying on what an earlier round left.
    testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
      reconnectToFreshDatabase();
      insertStatus(201, 3705, "Lost", "201");
      // One callback serves both adding and modifying, since each ends with a status named Missing
      // if the save succeeds.
      const auto drive = [&](TSysStatusesDlg &dlg) {
        dlg.StatusNameEdit->setText("Missing");
        testsupport::SaveUnderFault(point, FPath, [&] { dlg.SaveBtn->click(); });
        Scripted().ClearRequests();
        if (point.Number && point.Told) {
          EXPECT_TRUE(dlg.IsModal());
          EXPECT_EQ(dlg.StatusNameEdit->text(), "Missing");
        }
      };
      if (adding)
        add(drive);
      else
        modify(201, drive);
      const QStringList nodes = statusNodes();
      // Node texts are "name id", so the trailing space matches the whole name. A node called
      // Missing must exist exactly when the point reports nothing told.
      EXPECT_EQ(
          std::any_of(nodes.begin(), nodes.end(), [](const QString &n) { return n.startsWith("Missing "); }),
          !point.Told)
          << "the tree changes only with a save";
    });
  }
}

// Another workstation renames or deletes the status while the dialog is open: Save writes nothing
// and tells it; the dialog shows a renamed status as stored, and closes on a deleted one, which is
// not brought back.
TEST_F(SysStatusesTest, AStatusChangedElsewhereStopsTheSaveAndIsShownAsStored)
{
  insertStatus(201, 2100, QStringLiteral("Lost"));
  modify(201, [&](TSysStatusesDlg &dlg) {
    // This edit is pending when the save is refused. Showing the stored row discards it, so the
    // box has to be ticked again before the second save.
    dlg.MaskStatusCheckBox->setChecked(true);
    exec("update ITEM_STATUS set NAME = 'Missing' where ITEM_STATUS_ID = 201");
    testsupport::ExpectChangedElsewhereRefusal(FPath, dlg.SaveBtn);
    EXPECT_EQ(dlg.StatusNameEdit->text(), "Missing") << "shown as stored";
    EXPECT_FALSE(dlg.MaskStatusCheckBox->isChecked());
    // The refusal's message is dropped first, so that the empty list below speaks for the second
    // save alone.
    Scripted().ClearRequests();
    dlg.MaskStatusCheckBox->setChecked(true);
    dlg.SaveBtn->click();
    EXPECT_EQ(Scripted().Messages(), QStringList()) << "the next save goes through";
  });
  // The name given elsewhere and the mask set in the dialog are both in the row, so the second
  // save did not put the old name back.
  EXPECT_EQ(Rows("select NAME, MASKED from ITEM_STATUS where ITEM_STATUS_ID = 201"),
            QStringList({"Missing|1"}));

  reconnectToFreshDatabase(); // the tree reads the statuses anew
  insertStatus(202, 2101, QStringLiteral("Damaged"));
  modify(202, [&](TSysStatusesDlg &dlg) {
    dlg.MaskStatusCheckBox->setChecked(true);
    // The row disappears while the dialog still holds an unsaved change, so a save that fell back
    // to inserting would bring it back.
    exec("delete from ITEM_STATUS where ITEM_STATUS_ID = 202");
    testsupport::ExpectRecordGoneRefusal(FPath, dlg.SaveBtn);
  });
  EXPECT_EQ(status(202), QStringList()) << "not inserted again";
}

} // namespace
