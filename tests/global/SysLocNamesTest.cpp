/*
 * Drives the location dialog, TSysLocNamesDlg, from the settings tree to the database. The fixture
 * clicks nodes to load the tree, opens the dialog to change or add a location and hands it to a
 * lambda that sets controls and presses OK; the tests then read the rows and the tree back.
 * Location ids come in blocks of 10000: 20000 is a library, 20001 one of its sublocations, and
 * many checks ask which values belong to the block and which to one location. Answers to message
 * boxes are queued before the click that raises them.
 */
#include "global/SysLocNames.h"
#include "core/DataNode.h"
#include "core/DialogTexts.h"
#include "core/MainDataModule.h"
#include "core/NodeKeys.h"
#include "global/LocationValues.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "platform/ui/Components.h"
#include "platform/ui/TreeView.h"
#include "tests/global/GlobalDialogTest.h"
#include "tests/support/db/FaultSweep.h"
#include "tests/support/db/UncheckedWrite.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

using testsupport::Scripted;

const QString locationExists = QStringLiteral("A location with this name or location code already exists.");

// The demo's locations: the Central Library (10000) with its sublocations 10001 and 10002, and the
// North Branch (20000) with 20001, which does not take the Central Library's check-ins.
class SysLocNamesTest : public TGlobalDialogTest {
protected:
  // The "Locations" node with its libraries, and a library's node with its sublocations, loaded as
  // a click loads them.
  TTreeNode *clicked(const QString &key, const QString &id = {})
  {
    // Connects only when nobody is logged on, so a second modify or add in a test goes on with the
    // same database.
    if (!MainDM->AppLoggedOn)
      connectAdmin();
    TTreeNode *node = findNode(key, id);
    EXPECT_NE(node, nullptr) << key.toStdString() << " " << id.toStdString();
    Form->GlobalSettingsTree->SetSelected(node);
    Form->TreeViewClick(Form->GlobalSettingsTree);
    return node;
  }

  void run(bool add, const QString &key, const QString &id,
           const std::function<void(TSysLocNamesDlg &)> &drive)
  {
    // The libraries are nodes only after Locations was clicked, and a sublocation only after its
    // library was, hence the order. The library's id comes from integer division: 20001 / 10000 *
    // 10000 is 20000. For an add the library's node is not clicked beforehand, so its sublocations
    // may not be loaded yet.
    clicked(NodeKey::GlobalLocationNames);
    if (key == NodeKey::SubLocationRecord)
      clicked(NodeKey::GlobalLocationNames, QString::number(id.toInt() / 10000 * 10000));
    add ? Add<TSysLocNamesDlg>(key, id, drive) : Open<TSysLocNamesDlg>(key, id, drive);
  }
  void modify(int id, const std::function<void(TSysLocNamesDlg &)> &drive)
  {
    // A remainder tells the two kinds apart: 20001 leaves 1 and is a sublocation, 20000 leaves 0
    // and is a library.
    run(false, id % 10000 ? NodeKey::SubLocationRecord : NodeKey::GlobalLocationNames, QString::number(id),
        drive);
  }
  // Add on "Locations" (a library) or on a library's node (one of its sublocations).
  void add(int parentId, const std::function<void(TSysLocNamesDlg &)> &drive)
  {
    // A parentId of 0 gives an empty id, which stands for the Locations node itself.
    run(true, NodeKey::GlobalLocationNames, parentId ? QString::number(parentId) : QString(), drive);
  }

  // The texts come in row order, whatever order the rows were selected in.
  static QStringList selectedRows(const QListWidget *list)
  {
    QStringList selected;
    for (int row = 0; row < list->count(); ++row)
      if (list->item(row)->isSelected())
        selected << list->item(row)->text();
    return selected;
  }

  // Reads one level of the tree as name, id and type key, for instance "East Branch 40000
  // 99999999104". The parent's node has to be in the tree already.
  QStringList children(const QString &key, const QString &id = {})
  {
    QStringList names;
    TTreeNode *node = findNode(key, id);
    for (int i = 0; i < node->Count(); ++i) {
      const IDataNode *data = QuarnellTreeUtil::DataNodeOf(node->Item(i));
      names << node->Item(i)->Text() + " " + data->GetId() + " " + data->GetTypeKey();
    }
    return names;
  }
};

TEST_F(SysLocNamesTest, AModifiedLibraryShowsItsValuesAndCheckinLocationsAndSavesThem)
{
  modify(20000, [&](TSysLocNamesDlg &dlg) {
    EXPECT_EQ(dlg.Caption(), "Modify Main Location");
    EXPECT_EQ(dlg.LocationName->text(), "North Branch");
    EXPECT_EQ(dlg.FullLocationCode->text(), "20000");
    EXPECT_FALSE(dlg.MainLocationCode->isEnabled());
    EXPECT_FALSE(dlg.SubLocationCode->isEnabled());
    // A library that does not take the check-ins is stored as a denial: the demo's row 20000|10000
    // is why the Central Library is not selected.
    EXPECT_EQ(selectedRows(dlg.CheckinListBox), QStringList({"North Branch"}));
    EXPECT_EQ(dlg.CheckinListBox->count(), 2);
    EXPECT_EQ(dlg.CalendarComboBox->currentText(), "None");
    EXPECT_EQ(dlg.RequestSlipCodeComboBox->currentText(), "") << "no slip code is none, not the first code";
    EXPECT_EQ(dlg.PACCodeComboBox->currentText(), "None");

    dlg.LocationName->setText("North Branch Library");
    // The rows stand in name order, 0 the Central Library and 1 the North Branch. The two trade
    // places, so the stored denial has to change from 20000|10000 to 20000|20000, with the old row
    // gone.
    dlg.CheckinListBox->item(0)->setSelected(true);
    dlg.CheckinListBox->item(1)->setSelected(false);
    // Seven lines go in and the first five are stored.
    dlg.AddressMemo->setPlainText("1\n2\n3\n4\n5\n6\n7");
    dlg.OKBtn->click();
    EXPECT_FALSE(dlg.IsModal());
  });
  EXPECT_EQ(Rows("select NAME, ADDRESS from LOCATION where LOCATION_ID = 20000"),
            QStringList({"North Branch Library|1\n2\n3\n4\n5"}));
  EXPECT_EQ(Rows("select * from LOCATION_DENY_TRANSACTION"), QStringList({"20000|20000"}));
  EXPECT_TRUE(children(NodeKey::GlobalLocationNames).contains("North Branch Library 20000 99999999104"));
}

// The person tabs into the mailing address, types it and tabs on: no tab character is kept.
TEST_F(SysLocNamesTest, TabLeavesTheMailingAddress)
{
  modify(20000, [&](TSysLocNamesDlg &dlg) {
    dlg.AddressMemo->clear();
    // By default a QPlainTextEdit writes a tab character on Tab instead of passing the focus on;
    // the stored address would then read Main St with a tab behind it.
    dlg.AddressMemo->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(dlg.AddressMemo, "Main St");
    QTest::keyClick(dlg.AddressMemo, Qt::Key_Tab);
    EXPECT_FALSE(dlg.AddressMemo->hasFocus());
    dlg.OKBtn->click();
  });
  EXPECT_EQ(Rows("select ADDRESS from LOCATION where LOCATION_ID = 20000"), QStringList({"Main St"}));
}

// The list is filled and selected in one step: separate runs of selected rows stay apart.
TEST_F(SysLocNamesTest, TheCheckinListSelectsEveryLibraryThatTakesTheCheckinsAndNoOther)
{
  exec("insert into LOCATION (LOCATION_ID, NAME, INSTITUTION_ID) values (30000, 'Annex', 1)");
  exec("insert into LOCATION (LOCATION_ID, NAME, INSTITUTION_ID) values (40000, 'Depot', 1)");
  exec("insert into LOCATION_DENY_TRANSACTION (TRANSACTION_LOCATION_ID, DENIED_LOCATION_ID) values (20000, "
       "40000)");
  // By name the rows are Annex, Central Library, Depot, North Branch. Denied are 10000, from the
  // demo, and 40000, so rows 0 and 3 are selected with two unselected rows between them.
  modify(20000, [&](TSysLocNamesDlg &dlg) {
    ASSERT_EQ(dlg.CheckinListBox->count(), 4);
    EXPECT_EQ(dlg.CheckinListBox->item(2)->text(), "Depot");
    EXPECT_EQ(selectedRows(dlg.CheckinListBox), QStringList({"Annex", "North Branch"}))
        << "the Central Library and the Depot do not take the North Branch's check-ins";
    EXPECT_EQ(dlg.CheckinListBox->selectedItems().size(), 2);
  });
}

TEST_F(SysLocNamesTest, ANewLibraryTakesTheNextBlockIsRefusedCodeZeroAndIsAddedToTheTree)
{
  // 20000 is the highest library of the demo, so 30000 is the code proposed.
  add(0, [&](TSysLocNamesDlg &dlg) {
    EXPECT_EQ(dlg.Caption(), "Add New Main Location");
    EXPECT_EQ(dlg.FullLocationCode->text(), "30000");
    EXPECT_TRUE(dlg.MainLocationCode->isEnabled());
    EXPECT_FALSE(dlg.SubLocationCode->isEnabled());
    EXPECT_FALSE(dlg.OKBtn->isEnabled()) << "no name yet";
    EXPECT_EQ(selectedRows(dlg.CheckinListBox), QStringList({"Central Library", "North Branch"}))
        << "every library takes a new library's check-ins";
    EXPECT_TRUE(dlg.PagingLocationCheckBox->isChecked());
    EXPECT_FALSE(dlg.PickupLocationCheckBox->isChecked());

    dlg.LocationName->setText("East Branch");
    // The full code follows the main code as it is typed, times 10000: 0 stays 0 and is refused on
    // OK, 4 becomes 40000.
    dlg.MainLocationCode->setText("0");
    EXPECT_EQ(dlg.FullLocationCode->text(), "0");
    Scripted().AnswerMessage(mrOk);
    dlg.OKBtn->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({"Sorry, Main Location Code may not be 0."}));
    EXPECT_TRUE(dlg.IsModal());
    EXPECT_EQ(dlg.focusWidget(), dlg.MainLocationCode);

    // Messages keeps what was recorded since the last clear; without this the refusal would still
    // head the list compared below.
    Scripted().ClearRequests();
    dlg.MainLocationCode->setText("4");
    EXPECT_EQ(dlg.FullLocationCode->text(), "40000");
    // Row 0 is the Central Library; leaving it out gives the denial 40000|10000 next to the demo's
    // 20000|10000.
    dlg.CheckinListBox->item(0)->setSelected(false);
    Scripted().AnswerMessage(mrOk);
    dlg.OKBtn->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({"Location 40000 has been added successfully."}));
    EXPECT_FALSE(dlg.IsModal());
  });
  EXPECT_EQ(Rows("select NAME, INSTITUTION_ID from LOCATION where LOCATION_ID = 40000"),
            QStringList({"East Branch|1"}));
  EXPECT_EQ(Rows("select * from LOCATION_DENY_TRANSACTION order by 1, 2"),
            QStringList({"20000|10000", "40000|10000"}));
  EXPECT_TRUE(children(NodeKey::GlobalLocationNames).contains("East Branch 40000 99999999104"));
}

TEST_F(SysLocNamesTest, ALocationAddedIsAReserveLocationOfTheDialogOpenedAfterIt)
{
  add(0, [&](TSysLocNamesDlg &dlg) {
    EXPECT_EQ(dlg.DefaultReserveLocationComboBox->findText("East Branch"), -1);
    dlg.LocationName->setText("East Branch");
    Scripted().AnswerMessage(mrOk);
    dlg.OKBtn->click();
    EXPECT_FALSE(dlg.IsModal());
  });
  // The second dialog must offer what the first could not, as East Branch did not exist when that
  // one opened. The entry carries the location's id, 30000, the code proposed for the new library.
  modify(20000, [&](TSysLocNamesDlg &dlg) {
    const int found = dlg.DefaultReserveLocationComboBox->findText("East Branch");
    ASSERT_GE(found, 0);
    EXPECT_EQ(dlg.DefaultReserveLocationComboBox->itemData(found).toInt(), 30000);
  });
}

TEST_F(SysLocNamesTest, ANewSublocationStartsAsItsLibraryAndMayNotTakeTheLibrarysCode)
{
  // The library gets values a sublocation takes over (address, telephone, loan period 21) and
  // values it must not take (receipt number, workstation prefix, calendar, pickup, request group),
  // so the new sublocation shows which is which.
  exec("update LOCATION set ADDRESS = 'Main Street 1', PHONE_NUMBER = '555' where LOCATION_ID = 10000");
  exec(
      "update LOCATION_VALUES set DEFAULT_LOAN_PERIOD = 21, PICKUP_LOCATION = 1, NEXT_RECEIPT_NUMBER = '77', "
      "WORKSTATION_PREFIX = 'CL', CALENDAR_ID = 101, DEFAULT_REQUEST_GROUP_ID = 1 where LOCATION_ID = 10000");
  add(10000, [&](TSysLocNamesDlg &dlg) {
    EXPECT_EQ(dlg.Caption(), "Add New Sublocation for Central Library");
    // 10001 and 10002 are taken, so 10003 comes next.
    EXPECT_EQ(dlg.FullLocationCode->text(), "10003");
    EXPECT_FALSE(dlg.MainLocationCode->isEnabled());
    EXPECT_TRUE(dlg.SubLocationCode->isEnabled());
    EXPECT_FALSE(dlg.ValuesOnlyForMainLocationsGroupBox->isEnabled());
    EXPECT_EQ(dlg.ValuesOnlyForMainLocationsGroupBox->title(), "Values Inherited from the Main Location");
    EXPECT_EQ(dlg.LocationName->text(), "");
    EXPECT_EQ(dlg.AddressMemo->toPlainText(), "Main Street 1");
    EXPECT_EQ(dlg.PhoneEdit->text(), "555");
    EXPECT_EQ(dlg.DefaultLoanPeriodEdit->text(), "21");
    EXPECT_EQ(dlg.NextReceiptNumberEdit->text(), "");
    EXPECT_EQ(dlg.WorkstationPrefix->text(), "");
    EXPECT_EQ(dlg.CalendarComboBox->currentText(), "None");
    EXPECT_TRUE(dlg.PagingLocationCheckBox->isChecked());
    EXPECT_FALSE(dlg.PickupLocationCheckBox->isChecked());
    EXPECT_FALSE(dlg.SelectRequestGroupCheckBox->isChecked()) << "no pickup, no request group";
    EXPECT_EQ(dlg.RequestGroupComboBox->currentIndex(), -1);

    dlg.LocationName->setText("Periodicals");
    // An empty sublocation code counts as 0 and gives 10000, the library's own code, which is why
    // the save is refused.
    dlg.SubLocationCode->setText("");
    EXPECT_EQ(dlg.FullLocationCode->text(), "10000");
    Scripted().AnswerMessage(mrOk);
    dlg.OKBtn->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({locationExists}));
    EXPECT_TRUE(dlg.IsModal());
    Scripted().ClearRequests();

    dlg.SubLocationCode->setText("5");
    Scripted().AnswerMessage(mrOk);
    dlg.OKBtn->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({"Location 10005 has been added successfully."}));
  });
  EXPECT_EQ(Rows("select NAME, ADDRESS, PHONE_NUMBER from LOCATION where LOCATION_ID = 10005"),
            QStringList({"Periodicals|Main Street 1|555"}));
  // What the dialog left empty is stored as NULL, not as the library's 77, CL and 101.
  EXPECT_EQ(Rows("select PAGING_LOCATION, PICKUP_LOCATION, DEFAULT_LOAN_PERIOD, NEXT_RECEIPT_NUMBER, "
                 "WORKSTATION_PREFIX, CALENDAR_ID from LOCATION_VALUES where LOCATION_ID = 10005"),
            QStringList({"1|0|21|NULL|NULL|NULL"}));
  EXPECT_EQ(Rows("select * from LOCATION_DENY_TRANSACTION"), QStringList({"20000|10000"}))
      << "a sublocation leaves its block's check-in locations alone";
  // Added under a library never expanded, the new node joins the library's other sublocations.
  EXPECT_EQ(children(NodeKey::GlobalLocationNames, "10000"),
            QStringList({"Children's Corner 10002 99999999105", "Reference Room 10001 99999999105",
                         "Periodicals 10005 99999999105"}));
}

TEST_F(SysLocNamesTest, WithTheCheckinDefaultOnANewLocationIsNoCheckinLocationOfAnyOtherLibrary)
{
  // Deleting first leaves one row for the parameter whether or not the demo had one.
  exec("delete from SYSTEM_TOGGLE where PARAMETER_ID = 166");
  exec("insert into SYSTEM_TOGGLE (TOGGLE_ID, PARAMETER_ID, TOGGLE_VALUE) values (9166, 166, 1)");
  // The library comes first and takes 30000; the sublocation goes under 20000 as 20002. By then
  // East Branch is a library too, so it also gets a denial for 20002.
  for (const int parent : {0, 20000}) {
    add(parent, [&](TSysLocNamesDlg &dlg) {
      dlg.LocationName->setText(parent ? "Stacks Annex" : "East Branch");
      Scripted().AnswerMessage(mrOk);
      dlg.OKBtn->click();
      Scripted().ClearRequests();
    });
  }
  // In a row the first id is the library whose check-ins are meant, the second the location that
  // does not take them. 30000 is denied for the two older libraries, 20002 for all three, its own
  // included; 20000|10000 is the demo's.
  EXPECT_EQ(Rows("select * from LOCATION_DENY_TRANSACTION order by 1, 2"),
            QStringList(
                {"10000|20002", "10000|30000", "20000|10000", "20000|20002", "20000|30000", "30000|20002"}));
  modify(10000, [&](TSysLocNamesDlg &dlg) {
    EXPECT_EQ(selectedRows(dlg.CheckinListBox), QStringList({"Central Library", "North Branch"}));
  });
}

TEST_F(SysLocNamesTest, FloatingThresholdsProposeTheirLimitsAndMayNotBeLeftEmpty)
{
  modify(20000, [&](TSysLocNamesDlg &dlg) {
    ASSERT_FALSE(dlg.AllowFloatCheckBox->isChecked());
    EXPECT_FALSE(dlg.AllowFloatEdit->isEnabled());
    dlg.AllowFloatCheckBox->click();
    EXPECT_EQ(dlg.AllowFloatEdit->text(), "0");
    dlg.AcceptFloatCheckBox->click();
    EXPECT_EQ(dlg.AcceptFloatEdit->text(), "999999999");
    // The check runs when an edit loses the focus, so the event is sent straight to each edit and
    // the test does not depend on which widget really has the focus.
    QFocusEvent leave(QEvent::FocusOut);
    for (QLineEdit *edit : {dlg.AllowFloatEdit, dlg.AcceptFloatEdit}) {
      edit->clear();
      Scripted().AnswerMessage(mrOk);
      QApplication::sendEvent(edit, &leave);
    }
    EXPECT_EQ(Scripted().Messages(),
              QStringList({"Please enter a Min floating item count threshold value.",
                           "Please enter a Max floating item count threshold value."}));
    // The edit that was left empty gets the focus back; the last one complained about is the
    // maximum.
    EXPECT_EQ(dlg.focusWidget(), dlg.AcceptFloatEdit);
    Scripted().ClearRequests();
    // The second click unticks the box while its edit is still empty, so leaving it must ask
    // nothing.
    dlg.AllowFloatCheckBox->click();
    QApplication::sendEvent(dlg.AllowFloatEdit, &leave);
    EXPECT_EQ(Scripted().Messages(), QStringList()) << "a switched-off threshold may stay empty";
  });
}

TEST_F(SysLocNamesTest, TheFloatingThresholdEditsHaveTheirCaptionsBesideThem)
{
  modify(20000, [&](TSysLocNamesDlg &dlg) {
    // A label on a tab page that is not current reports itself as not visible, so the page comes
    // to the front first.
    dlg.PageControl->setCurrentWidget(dlg.InheritedValuesTab);
    for (auto [edit, caption] : {std::pair{dlg.AllowFloatEdit, "Min item count threshold"},
                                 std::pair{dlg.AcceptFloatEdit, "Max item count threshold"}}) {
      SCOPED_TRACE(caption);
      const QList<QLabel *> labels = dlg.findChildren<QLabel *>();
      // The label is found by its buddy, the edit it belongs to, not by its text. The capture
      // &edit = edit is there because a structured binding cannot be captured like an ordinary
      // variable before C++20.
      const auto label = std::find_if(labels.begin(), labels.end(),
                                      [&, &edit = edit](QLabel *l) { return l->buddy() == edit; });
      ASSERT_NE(label, labels.end());
      EXPECT_EQ((*label)->text(), caption);
      EXPECT_TRUE((*label)->isVisible());
      // On the edit's line, before it.
      const QRect at = (*label)->geometry();
      // Both rectangles are relative to the parent widget, so the comparison needs label and edit
      // to have the same parent. Vertically it is enough that the label's middle falls within the
      // edit's height.
      const QRect editAt = edit->geometry();
      EXPECT_LT(at.right(), editAt.left());
      EXPECT_TRUE(at.center().y() >= editAt.top() && at.center().y() <= editAt.bottom());
    }
  });
}

// Another workstation deletes the library while the dialog adds a sublocation to it: the save is
// refused and writes nothing, again when asked again, and no location is left without its library.
TEST_F(SysLocNamesTest, ASublocationOfALibraryDeletedElsewhereIsRefused)
{
  exec("insert into LOCATION (LOCATION_ID, NAME, INSTITUTION_ID) values (30000, 'Annex', 1)");
  add(30000, [&](TSysLocNamesDlg &dlg) {
    EXPECT_EQ(dlg.FullLocationCode->text(), "30001");
    dlg.LocationName->setText("Stacks");
    // The delete falls between opening the dialog and OK, while the dialog still proposes code
    // 30001 in the vanished library's block.
    exec("delete from LOCATION where LOCATION_ID = 30000");
    testsupport::ExpectChangedElsewhereRefusal(FPath, dlg.OKBtn);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.LocationName->text(), "Stacks");
    // The first refusal must not make the dialog accept the state it found: asking again ends the
    // same way.
    testsupport::ExpectChangedElsewhereRefusal(FPath, dlg.OKBtn);
    EXPECT_TRUE(dlg.isVisible());
  });
  // trunc with -4 cuts an id to its block, 30001 to 30000, so the count covers the library and any
  // sublocation alike.
  EXPECT_EQ(Rows("select count(*) from LOCATION where trunc(LOCATION_ID, -4) = 30000"), QStringList({"0"}));
}

// A library whose block holds 9999 sublocations has no code left to give: Add says so and opens
// nothing.
TEST_F(SysLocNamesTest, AddOnALibraryWithAFullBlockIsRefused)
{
  {
    // The rows are written on a session of their own with one insert whose id is set anew for each
    // row; the commit makes them visible to the main session.
    TOracleSession session;
    Database.LogOn(session);
    TOracleQuery insert;
    insert.SetSession(&session);
    insert.SQL().Add(QStringLiteral(
        "insert into LOCATION (LOCATION_ID, NAME, INSTITUTION_ID) values (:Id, 'Shelf ' || :Id, 1)"));
    insert.DeclareVariable(QStringLiteral("Id"), otInteger);
    // The demo has 20001 already; 20002 to 29999 add 9998 rows, which makes the 9999 codes 20001
    // to 29999.
    for (int id = 20002; id <= 29999; ++id) {
      insert.SetVariable(QStringLiteral("Id"), id);
      insert.Execute();
    }
    session.Commit();
  }
  // The library's node is loaded first, so that the number of its children can be compared before
  // and after the refusal.
  clicked(NodeKey::GlobalLocationNames);
  clicked(NodeKey::GlobalLocationNames, "20000");
  const int before = int(children(NodeKey::GlobalLocationNames, "20000").size());
  Scripted().ClearRequests();
  // The dialog is made and refuses to show: the answer to its showing is never used.
  Scripted().AnswerModal(mrOk);
  Scripted().AnswerMessage(mrOk);
  // The handler goes by the tree's selected node, which the last click left at library 20000.
  Form->GlobalAddPopupItemClick();
  EXPECT_EQ(
      Scripted().Messages(),
      QStringList({"Sorry, this main location has no free sublocation code left: all 9999 are in use."}));
  EXPECT_EQ(Scripted().Requests(testsupport::Request::Message).front().type, mtError);
  QStringList modals;
  for (const testsupport::Request &request : Scripted().Requests(testsupport::Request::Modal))
    modals << request.text;
  EXPECT_EQ(modals, QStringList({"SysLocNamesDlg"}));
  EXPECT_EQ(int(children(NodeKey::GlobalLocationNames, "20000").size()), before);
  EXPECT_EQ(Rows("select count(*) from LOCATION where LOCATION_ID < 0 or NAME is null"), QStringList({"0"}));
}

TEST_F(SysLocNamesTest, EveryFailedSaveLeavesTheDatabaseAsItWasAndTheDialogOpenWithTheEntries)
{
  const QString added = QStringLiteral("has been added successfully.");
  for (const int mode :
       {TSysLocNamesDlg::ModeAddMain, TSysLocNamesDlg::ModeAddSub, TSysLocNamesDlg::ModeModifyMain}) {
    SCOPED_TRACE(mode);
    testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
      reconnectToFreshDatabase();
      // With the default on, adding also writes denials for the other libraries, so those
      // statements can fail in the sweep too.
      exec("delete from SYSTEM_TOGGLE where PARAMETER_ID = 166");
      exec("insert into SYSTEM_TOGGLE (TOGGLE_ID, PARAMETER_ID, TOGGLE_VALUE) values (9166, 166, 1)");
      const auto drive = [&](TSysLocNamesDlg &dlg) {
        dlg.LocationName->setText("Annex");
        if (mode != TSysLocNamesDlg::ModeAddSub)
          dlg.CheckinListBox->item(0)->setSelected(false);
        // An add that succeeds ends in a message, which then needs an answer; a modified library
        // is saved without one.
        if (!point.Number && mode != TSysLocNamesDlg::ModeModifyMain)
          Scripted().AnswerMessage(mrOk);
        testsupport::SaveUnderFault(
            point, FPath, [&] { dlg.OKBtn->click(); },
            [&] {
              // A message counts as the failure being told unless it is the one that reports
              // success.
              const QStringList messages = Scripted().Messages();
              return !messages.isEmpty() && !messages.front().endsWith(added);
            });
        Scripted().ClearRequests();
        // Told means that the user saw the failure: then the dialog must still be open with the
        // typed name.
        if (point.Told) {
          EXPECT_TRUE(dlg.IsModal());
          EXPECT_EQ(dlg.LocationName->text(), "Annex");
        }
      };
      if (mode == TSysLocNamesDlg::ModeModifyMain)
        modify(20000, drive);
      else
        add(mode == TSysLocNamesDlg::ModeAddSub ? 20000 : 0, drive);
      // The node is looked for where the mode puts it: under 20000 for a sublocation, under
      // Locations for a library. The space after Annex in the search below is the one between name
      // and id.
      const QStringList nodes = mode == TSysLocNamesDlg::ModeAddSub
                                    ? children(NodeKey::GlobalLocationNames, "20000")
                                    : children(NodeKey::GlobalLocationNames);
      EXPECT_EQ(
          std::any_of(nodes.begin(), nodes.end(), [](const QString &n) { return n.startsWith("Annex "); }),
          !point.Told)
          << "the tree changes only with a save";
    });
  }
}

// Another workstation changes the location, its values or its library's check-in denials while the
// dialog is open: OK writes nothing and tells it, the dialog shows the location as stored, and the
// next OK of the user's change keeps the other workstation's.
TEST_F(SysLocNamesTest, ALocationChangedElsewhereStopsTheSaveAndTheDialogShowsItAsStored)
{
  const struct {
    const char *elsewhere;
    const char *stored; // a select of the other workstation's change
    QString value;
  } cases[] = {
      {"update LOCATION set PHONE_NUMBER = '555-0100' where LOCATION_ID = 20000",
       "select PHONE_NUMBER from LOCATION where LOCATION_ID = 20000", "555-0100"},
      {"update LOCATION_VALUES set WORKSTATION_PREFIX = 'NB' where LOCATION_ID = 20000",
       "select WORKSTATION_PREFIX from LOCATION_VALUES where LOCATION_ID = 20000", "NB"},
      {"delete from LOCATION_DENY_TRANSACTION where TRANSACTION_LOCATION_ID = 20000",
       "select count(*) from LOCATION_DENY_TRANSACTION", "0"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.elsewhere);
    // Each case starts from the demo again, since the one before renamed the library and left its
    // own change.
    reconnectToFreshDatabase();
    modify(20000, [&](TSysLocNamesDlg &dlg) {
      dlg.LocationName->setText("North Branch Library");
      exec(c.elsewhere);
      testsupport::ExpectChangedElsewhereRefusal(FPath, dlg.OKBtn);
      ASSERT_TRUE(dlg.IsModal());
      // The refusal reloads the dialog, and the typed name goes with it; that is why the name is
      // typed once more below.
      EXPECT_EQ(dlg.LocationName->text(), "North Branch");
      // The controls show the rows as stored now.
      const QString values = Rows("select L.PHONE_NUMBER, V.WORKSTATION_PREFIX from LOCATION L, LOCATION_VALUES V "
                                  "where L.LOCATION_ID = 20000 and V.LOCATION_ID = 20000")
                                 .value(0)
                                 .replace("NULL", "");
      // The demo has one denial, so one of the two libraries is selected; in the third case the
      // denials were deleted and both are: 2 - 0.
      const int denials = Rows("select count(*) from LOCATION_DENY_TRANSACTION").value(0).toInt();
      EXPECT_EQ(dlg.PhoneEdit->text() + "|" + dlg.WorkstationPrefix->text(), values);
      EXPECT_EQ(selectedRows(dlg.CheckinListBox).size(), 2 - denials);
      Scripted().ClearRequests();
      dlg.LocationName->setText("North Branch Library");
      dlg.OKBtn->click();
      EXPECT_EQ(Scripted().Messages(), QStringList()) << "the next save goes through";
      EXPECT_FALSE(dlg.IsModal());
    });
    EXPECT_EQ(Rows("select NAME from LOCATION where LOCATION_ID = 20000"), QStringList({"North Branch Library"}));
    EXPECT_EQ(Rows(c.stored), QStringList{c.value}) << "the other workstation's change stays";
    Scripted().ClearRequests();
  }
}

// Every location of the demo holds 0, none, in its default item class, reserve item class and
// reserve location, which no entry of their boxes offers: the boxes show no entry, and the location
// and its block keep none until the user chooses an entry.
TEST_F(SysLocNamesTest, NoneInTheDefaultClassesAndReserveLocationShowsNoEntryAndIsKeptUntilOneIsChosen)
{
  const QString defaults = QStringLiteral(
      "select LOCATION_ID, DEFAULT_ITEM_CLASS, DEFAULT_RESERVE_ITEM_CLASS, DEFAULT_RESERVE_LOCATION from "
      "LOCATION_VALUES where LOCATION_ID in (20000, 20001) order by LOCATION_ID");
  ASSERT_EQ(Rows(defaults), QStringList({"20000|0|0|0", "20001|0|0|0"}));
  modify(20000, [&](TSysLocNamesDlg &dlg) {
    for (const QComboBox *box : {dlg.DefaultItemClassComboBox, dlg.DefaultReserveItemClassComboBox,
                                 dlg.DefaultReserveLocationComboBox}) {
      // The boxes do hold entries, so -1 here means that none is chosen, not that there is nothing
      // to choose.
      EXPECT_GT(box->count(), 0) << box->objectName().toStdString();
      EXPECT_EQ(box->currentIndex(), -1) << box->objectName().toStdString();
    }
    // An untouched save must leave the zeros as they are, neither NULL nor the id of a first
    // entry.
    dlg.OKBtn->click();
    EXPECT_FALSE(dlg.IsModal());
  });
  EXPECT_EQ(Rows(defaults), QStringList({"20000|0|0|0", "20001|0|0|0"}));
  modify(20000, [&](TSysLocNamesDlg &dlg) {
    // DVD has id 3. The library's choice is written to its whole block, 20000 and 20001, while the
    // two untouched columns stay 0.
    dlg.DefaultItemClassComboBox->setCurrentIndex(dlg.DefaultItemClassComboBox->findText("DVD"));
    dlg.OKBtn->click();
    EXPECT_FALSE(dlg.IsModal());
  });
  EXPECT_EQ(Rows(defaults), QStringList({"20000|3|0|0", "20001|3|0|0"}));
}

TEST_F(SysLocNamesTest, NoSlipCodeIsShownAndKeptAsNoneAndAReserveClassNotListedIsKept)
{
  // 902 is a slip code the box offers, as RUSH; 77 is a class that its box does not offer.
  exec("update LOCATION_VALUES set ASR_SLIP_CODE_ID = 902, DEFAULT_RESERVE_ITEM_CLASS = 77 where LOCATION_ID "
       "= 20000");
  modify(20000, [&](TSysLocNamesDlg &dlg) {
    EXPECT_EQ(dlg.RequestSlipCodeComboBox->currentText(), "RUSH");
    EXPECT_EQ(dlg.DefaultReserveItemClassComboBox->currentIndex(), -1) << "a class not in the list";
    // Entry 0 is the empty one and is stored as NULL. Class 77 was not shown, but since no other
    // was chosen it has to survive the save.
    dlg.RequestSlipCodeComboBox->setCurrentIndex(0);
    dlg.OKBtn->click();
  });
  EXPECT_EQ(Rows("select ASR_SLIP_CODE_ID, DEFAULT_RESERVE_ITEM_CLASS from LOCATION_VALUES where LOCATION_ID "
                 "= 20000"),
            QStringList({"NULL|77"}));

  // The reserve class box lists only classes of type 1, so this update empties it.
  exec("update ITEM_CLASS set CLASS_TYPE = 0");
  modify(20000, [&](TSysLocNamesDlg &dlg) {
    EXPECT_EQ(dlg.RequestSlipCodeComboBox->currentText(), "");
    EXPECT_EQ(dlg.DefaultReserveItemClassComboBox->count(), 0);
    dlg.OKBtn->click();
  });
  EXPECT_EQ(Rows("select ASR_SLIP_CODE_ID, DEFAULT_RESERVE_ITEM_CLASS from LOCATION_VALUES where LOCATION_ID "
                 "= 20000"),
            QStringList({"NULL|77"}))
      << "without type-1 classes a stored location keeps its class";
}

TEST_F(SysLocNamesTest, AnUnchangedSaveKeepsTheAsrPatternPrinterAndCalendarAsStored)
{
  const QString asr =
      QStringLiteral("select LOCATION_ID, ASR_PROCESS_PATTERN, ASR_PRINTER, ASR_CALENDAR, "
                     "ASR_SLIP_CODE_ID from LOCATION_VALUES where LOCATION_ID in (10000, 10001, "
                     "20000, 20001) order by LOCATION_ID");
  // The Central Library's block has none of them; the North Branch's has all three (the values of a
  // block are its main location's).
  exec("update LOCATION_VALUES set ASR_PROCESS_PATTERN = 1, ASR_PRINTER = 904, ASR_CALENDAR = 101 where "
       "LOCATION_ID in (20000, 20001)");
  const QStringList stored = Rows(asr);
  ASSERT_EQ(stored, QStringList({"10000|NULL|NULL|NULL|NULL", "10001|NULL|NULL|NULL|NULL",
                                 "20000|1|904|101|NULL", "20001|1|904|101|NULL"}));
  // A library without the values, one of its sublocations and a library with them are each opened
  // and saved unchanged; the rows read before must equal those read after.
  for (const int id : {10000, 10001, 20000})
    modify(id, [&](TSysLocNamesDlg &dlg) {
      if (id != 20000) {
        EXPECT_EQ(dlg.PatternComboBox->currentIndex(), -1);
        EXPECT_EQ(dlg.PrinterComboBox->currentIndex(), -1);
        EXPECT_EQ(dlg.ASRCalendarComboBox->currentIndex(), -1);
        EXPECT_EQ(dlg.RequestSlipCodeComboBox->currentIndex(), 0) << "the slip code's first entry, none";
      } else {
        EXPECT_EQ(dlg.PrinterComboBox->currentText(), "Reading Room Printer");
      }
      dlg.OKBtn->click();
      EXPECT_FALSE(dlg.IsModal());
    });
  EXPECT_EQ(Rows(asr), stored);
}

// Flags stored as numbers the dialog never writes, and a default request group and a received
// items' status of another institution, which its lists lack, are kept by a save that leaves their
// controls (here with a new alternate name); what the user changes is written.
TEST_F(SysLocNamesTest, FlagsOfOtherNumbersAndIdsTheListsLackAreKeptUntilChanged)
{
  exec("insert into INSTITUTION (INSTITUTION_ID, INSTITUTION_SYMBOL, INSTITUTION_NAME, HIDDEN) values (2, "
       "'OTH', 'Other Library', 0)");
  exec("insert into ITEM_STATUS (ITEM_STATUS_ID, STATUS_CODE, NAME, INSTITUTION_ID) values (301, 3705, "
       "'Received elsewhere', 2)");
  exec("insert into REQUEST_GROUP (GROUP_ID, NAME, INSTITUTION_ID) values (77, 'Elsewhere', 2)");
  const QString stored = QStringLiteral(
      "select l.ALTERNATE_NAME, l.HIDDEN, l.PROCESS_DENIED_LOAN, v.UNFILTERED, v.BOOKING_PICKUP_LOCATION, "
      "v.DEFAULT_REQUEST_GROUP_ID, v.ORDER_STATUS from LOCATION l, LOCATION_VALUES v where l.LOCATION_ID = "
      "10000 and v.LOCATION_ID = 10000");
  // Numbers a check box cannot stand for. A box that showed them as unticked and then saved its
  // own state would write 0 over each of them.
  for (const int value : {2, -1, 9}) {
    SCOPED_TRACE(value);
    const QString number = QString::number(value);
    exec("update LOCATION set HIDDEN = " + number + ", PROCESS_DENIED_LOAN = " + number +
         " where LOCATION_ID = 10000");
    exec(
        "update LOCATION_VALUES set UNFILTERED = " + number + ", BOOKING_PICKUP_LOCATION = " + number +
        ", PICKUP_LOCATION = 1, DEFAULT_REQUEST_GROUP_ID = 77, ORDER_STATUS = 301 where LOCATION_ID = 10000");
    modify(10000, [&](TSysLocNamesDlg &dlg) {
      for (QCheckBox *box : {dlg.HideHoldingsItemsCheckBox, dlg.ProcessDeniedLoansCheckBox,
                             dlg.UnfilteredLocationCheckBox, dlg.ItemBookingPkupLocCheckBox})
        EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
      // The box is ticked because an id is stored, though the list beside it has no entry for 77.
      EXPECT_TRUE(dlg.SelectRequestGroupCheckBox->isChecked());
      EXPECT_EQ(dlg.RequestGroupComboBox->currentIndex(), -1);
      EXPECT_FALSE(dlg.CreateItemsCheckBox->isChecked());
      // One real change, so that the save has something to write.
      dlg.AltNameEdit->setText("Main " + number);
      dlg.OKBtn->click();
      EXPECT_FALSE(dlg.IsModal());
    });
    EXPECT_EQ(Scripted().Messages(), QStringList());
    // For 2 the row reads Main 2|2|2|2|2|77|301: the new name, the four flags as they were and the
    // two ids the lists lack.
    EXPECT_EQ(Rows(stored),
              QStringList{"Main " + number + "|" + QStringList(4, number).join('|') + "|77|301"});
    Scripted().ClearRequests();
  }
  // The last round left the flags at 9. Only what is changed moves: the loan flag is written as 1,
  // the request group as NULL, and the other three flags keep 9.
  modify(10000, [&](TSysLocNamesDlg &dlg) {
    dlg.ProcessDeniedLoansCheckBox->setChecked(true);
    dlg.SelectRequestGroupCheckBox->click();
    dlg.OKBtn->click();
    EXPECT_FALSE(dlg.IsModal());
  });
  EXPECT_EQ(Rows(stored), QStringList{"Main 9|9|1|9|9|NULL|301"});
}

// Another program left the location naming a processing pattern that is not there: the save is
// refused and the box names the field and the id; with a pattern chosen the location saves.
TEST_F(SysLocNamesTest, APatternIdOfNoPatternIsNamedWhenTheSaveIsRefused)
{
  testsupport::WriteUnchecked(FPath, "update LOCATION_VALUES set ASR_PROCESS_PATTERN = 99 where LOCATION_ID = 20000");
  modify(20000, [&](TSysLocNamesDlg &dlg) {
    EXPECT_EQ(dlg.PatternComboBox->currentIndex(), -1);
    Scripted().AnswerMessage(mrOk);
    dlg.OKBtn->click();
    EXPECT_EQ(Scripted().Messages(),
              QStringList{"Database was not updated\n\nASR_PROCESS_PATTERN: no row of ASR_PROCESSING_PATTERN "
                          "has the id 99."});
    ASSERT_TRUE(dlg.IsModal()) << "the dialog stays open";
    Scripted().ClearRequests();
    // The first entry is the pattern with id 1, as the row read at the end shows.
    dlg.PatternComboBox->setCurrentIndex(0);
    dlg.OKBtn->click();
    EXPECT_EQ(Scripted().Messages(), QStringList{});
  });
  EXPECT_EQ(Rows("select ASR_PROCESS_PATTERN from LOCATION_VALUES where LOCATION_ID = 20000"), QStringList{"1"});
}

TEST_F(SysLocNamesTest, TheItemDataDialogReadingTheListsAgainChangesNoChoiceOfTheLocation)
{
  exec("update LOCATION_VALUES set DEFAULT_ITEM_CLASS = 3, DEFAULT_RESERVE_LOCATION = 20000 where "
       "LOCATION_ID = "
       "20000");
  modify(20000, [&](TSysLocNamesDlg &dlg) {
    // Added elsewhere while the dialog is open, first in both lists.
    exec("insert into ITEM_CLASS (ITEM_CLASS_ID, NAME, INSTITUTION_ID) values (990, 'AAA Early', 1)");
    exec("insert into LOCATION (LOCATION_ID, NAME, INSTITUTION_ID, LOCATION_ORDER) values (5000, 'AAA "
         "Annex', 1, 0)");
    // The new rows come first in the two lists, so a box that kept its position and not its id
    // would slip to a neighbouring entry once the lists are read again.
    Scripted().AnswerModal([](TForm &itemData) { itemData.Close(); });
    dlg.ItemDataButton->click();
    // The lists the dialog offers changed since it read them: its save is refused, and it shows
    // them as stored, the location's choices as they were.
    Scripted().AnswerMessage(mrOk);
    dlg.OKBtn->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({DialogText::ChangedElsewhere}));
    Scripted().ClearRequests();
    // Nothing is typed in between: the second OK saves what the refusal reloaded, class 3 and
    // location 20000.
    dlg.OKBtn->click();
    EXPECT_FALSE(dlg.IsModal());
  });
  EXPECT_EQ(
      Rows("select DEFAULT_ITEM_CLASS, DEFAULT_RESERVE_LOCATION from LOCATION_VALUES where LOCATION_ID = "
           "20000"),
      QStringList({"3|20000"}));
}

TEST_F(SysLocNamesTest, AModifiedSublocationShowsItsLibrarysValuesReadOnlyAndLeavesTheBlockAlone)
{
  // Compared with the rows after the save, to show that the participant box of a sublocation
  // writes nothing.
  const QStringList wynBefore = Rows("select * from WYN.WYN_LOCATION order by LOCATION_ID");
  modify(20001, [&](TSysLocNamesDlg &dlg) {
    EXPECT_EQ(dlg.Caption(), "Modify Sublocation");
    EXPECT_EQ(dlg.LocationName->text(), "Closed Stacks");
    EXPECT_FALSE(dlg.ValuesOnlyForMainLocationsGroupBox->isEnabled());
    EXPECT_FALSE(dlg.ASRGroupBox->isEnabled());
    EXPECT_EQ(dlg.ASRGroupBox->title(), "Values Inherited from the Main Location");
    EXPECT_EQ(selectedRows(dlg.CheckinListBox), QStringList({"North Branch"})) << "its block's check-in list";
    // Item Data opens the item data of the sublocation.
    Scripted().AnswerModal([](TForm &itemData) {
      EXPECT_EQ(itemData.Caption(), "Configure Item Data Elements");
      itemData.Close();
    });
    dlg.ItemDataButton->click();
    dlg.LocationName->setText("Closed Stacks West");
    // Inverting the box makes a change whatever it showed. On the next line row 1 is the North
    // Branch; were the block's list saved from here, a denial 20000|20000 would join the demo's
    // row.
    dlg.WynParticipantCheckBox->setChecked(!dlg.WynParticipantCheckBox->isChecked());
    dlg.CheckinListBox->item(1)->setSelected(false);
    dlg.OKBtn->click();
    EXPECT_FALSE(dlg.IsModal());
  });
  EXPECT_EQ(Rows("select NAME from LOCATION where LOCATION_ID = 20001"), QStringList({"Closed Stacks West"}));
  EXPECT_EQ(Rows("select * from LOCATION_DENY_TRANSACTION"), QStringList({"20000|10000"}));
  EXPECT_EQ(Rows("select * from WYN.WYN_LOCATION order by LOCATION_ID"), wynBefore);
  EXPECT_TRUE(
      children(NodeKey::GlobalLocationNames, "20000").contains("Closed Stacks West 20001 99999999105"));
}

} // namespace

// The lists of a library's defaults are read as the dialog opens: a location another workstation
// deleted after an earlier dialog read them is no longer offered. A record chosen in a box of the
// defaults that another workstation deletes before Save refuses the save with the changed-elsewhere
// text and writes nothing (the columns name their records without a key).
TEST_F(SysLocNamesTest, ADefaultDeletedElsewhereIsNotOfferedAndAChoiceDeletedBeforeSaveIsRefused)
{
  connectAdmin();
  // Kept as text because the third choice below inserts the same library again, after the first
  // part has deleted it.
  const QString library = "insert into LOCATION (LOCATION_ID, NAME, INSTITUTION_ID, LOCATION_ORDER) values "
                          "(30000, 'East Branch', 1, 30000)";
  exec(library);
  modify(20000, [&](TSysLocNamesDlg &dlg) {
    EXPECT_GE(dlg.DefaultReserveLocationComboBox->findText("East Branch"), 0);
  });
  exec("delete from LOCATION where LOCATION_ID = 30000");
  modify(20000, [&](TSysLocNamesDlg &dlg) {
    EXPECT_EQ(dlg.DefaultReserveLocationComboBox->findText("East Branch"), -1);
  });

  // The second class has CLASS_TYPE 1, without which the reserve box would not list it.
  const struct {
    const char *name;
    // A pointer to member names the box without a dialog, since each choice opens its own; it is
    // applied below as dlg.*choice.box.
    QComboBox *const TSysLocNamesDlg::*box;
    QString insert;
    QString remove;
    QString text;
  } choices[] = {
      {"default item class", &TSysLocNamesDlg::DefaultItemClassComboBox,
       "insert into ITEM_CLASS (ITEM_CLASS_ID, NAME, CLASS_TYPE, MEDIA_TYPE, INSTITUTION_ID) values (900, "
       "'Spare "
       "Loans', 0, 1, 1)",
       "delete from ITEM_CLASS where ITEM_CLASS_ID = 900", "Spare Loans"},
      {"default reserve item class", &TSysLocNamesDlg::DefaultReserveItemClassComboBox,
       "insert into ITEM_CLASS (ITEM_CLASS_ID, NAME, CLASS_TYPE, MEDIA_TYPE, INSTITUTION_ID) values (901, "
       "'Spare "
       "Reserve', 1, 1, 1)",
       "delete from ITEM_CLASS where ITEM_CLASS_ID = 901", "Spare Reserve"},
      {"default reserve location", &TSysLocNamesDlg::DefaultReserveLocationComboBox, library,
       "delete from LOCATION where LOCATION_ID = 30000", "East Branch"},
  };
  // Each record is added before the dialog reads its lists, chosen in its box and deleted before
  // OK, so the choice was valid when it was made and is not when it is saved.
  for (const auto &choice : choices) {
    SCOPED_TRACE(choice.name);
    exec(choice.insert);
    modify(20000, [&](TSysLocNamesDlg &dlg) {
      QComboBox *box = dlg.*choice.box;
      const int found = box->findText(choice.text);
      ASSERT_GE(found, 0);
      box->setCurrentIndex(found);
      exec(choice.remove);
      testsupport::ExpectChangedElsewhereRefusal(FPath, dlg.OKBtn);
      EXPECT_TRUE(dlg.isVisible());
      // The refusal also reads the lists again, so the deleted record is gone from the box it was
      // chosen in.
      EXPECT_EQ(box->findText(choice.text), -1) << "the dialog shows the records stored";
      Scripted().ClearRequests();
    });
  }
}
