/*
 * Drives the acquisitions addresses dialog through its widgets against a demo database and checks
 * the form, the messages and the stored rows. A test changes the database with exec, opens the
 * dialog with a callback that acts as the user, and afterwards reads the tables with Rows, whose
 * columns are joined by "|". Message boxes are answered from a script: the answer is queued before
 * the click that raises the message, Messages() then tells what was shown, and ClearRequests()
 * empties that record before the next check. Loops that run several cases in one test restore or
 * renew the database themselves.
 */
#include "acquisitions/AcqAddress.h"
#include "acquisitions/AcqAddressFrm.h"
#include "core/DialogTexts.h"
#include "core/MainDataModule.h"
#include "core/NodeKeys.h"
#include "platform/ui/Components.h"
#include "tests/support/db/FaultSweep.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>

namespace {

using testsupport::Scripted;

const QString headerInUse = QStringLiteral("This address is in use as an order billing or shipping address.  "
                                           "It may not be marked as invalid for use or "
                                           "deleted.");
const QString detailInUse = QStringLiteral("This address is in use as a line item shipping address.  It may "
                                           "not be marked as invalid for use or deleted.");
const QString distInUse = QStringLiteral(
    "This address is in use by a distribution group and may not be marked as invalid for use or deleted.");
// The messages are compared whole, so their spacing counts, here the two spaces before "accounts".
const QString vendorInUse = QStringLiteral("This address is in use by vendor customer  accounts and may not "
                                           "be marked as invalid for use or deleted.");
// Speaks of deleting only: being a ship-to default does not make an address valid, as Old Bindery
// shows, which is such a default in the demo data and still reads as not valid.
const QString defaultInUse = QStringLiteral(
    "This address is in use as a ship-to address default of an order type and may not be deleted.");
// Expected when the save itself meets Oracle error 2292, a row that still has child records,
// rather than when Delete is pressed.
const QString inUseElsewhere =
    QStringLiteral("A deleted address is in use by another record.  The database was not updated.");
const QString unsavedChanges = QStringLiteral("There are unsaved changes.  Do you wish to save them?");
// Expected both for a library id another address already has and for Oracle error 1, a unique
// constraint violated during the save.
const QString duplicateId = QStringLiteral("Duplicate library id's exist.  The database was not updated.");

// The demo institution has Central Library Receiving (9001, an order ships to it; locations 10000
// and 10001), North Branch (9002; location 20001) and Old Bindery (9003, not valid); 9004 is
// another institution's.
class AcqAddressTest : public TDemoMainWindowTest {
protected:
  void open(const std::function<void(TAcqAddressFrm &)> &drive)
  {
    Open<TAcqAddressFrm>(NodeKey::AcqAcquisitionsAddresses, drive);
  }

  // Reads the addresses of every institution, ordered by internal id. The demo data gives four
  // rows, 9001 to 9004, so a new address, whose id the tests expect to be higher, is found at
  // index 4.
  QStringList addresses()
  {
    return Rows("select INTERNAL_LIBRARY_ID, LIBRARY_ID, ID_ASSIGNING_AGENCY, VALID_FOR_USE, LIBRARY_NAME, "
                "ADDRESS_1, COUNTRY_CODE, OPERATOR_ID, INSTITUTION_ID from ACQ_ADDRESS order by 1");
  }

  // Gives one text for each link, such as "9001|10000", over all addresses, so a test also sees
  // links it should not have touched.
  QStringList links()
  {
    return Rows("select INTERNAL_LIBRARY_ID, LOCATION_ID from ACQ_LOCATION_ADDRESS_LINK order by 1, 2");
  }

  // Captions come in list order and with the " *" of an edited address, so one comparison checks
  // sorting, presence and marks together.
  static QStringList captions(const TAcqAddressFrm &form)
  {
    QStringList texts;
    for (int i = 0; i < form.AddressListView->count(); ++i)
      texts << form.AddressListView->item(i)->text();
    return texts;
  }

  // The match is exact: an edited address has to be asked for with its mark, as "Central Receiving
  // *". A miss records a failure but does not stop the test, and the result is then null.
  static QListWidgetItem *item(const TAcqAddressFrm &form, const QString &caption)
  {
    const QList<QListWidgetItem *> items = form.AddressListView->findItems(caption, Qt::MatchExactly);
    EXPECT_EQ(items.size(), 1) << caption.toStdString();
    return items.value(0);
  }

  // Making the item current selects it as a click would, so the dialog fills its fields from that
  // address.
  static void select(TAcqAddressFrm &form, const QString &caption)
  {
    form.AddressListView->setCurrentItem(item(form, caption));
  }

  // The location ids whose nodes are checked.
  static QList<int> checkedLocations(const TAcqAddressFrm &form)
  {
    QList<int> ids;
    // The walk goes depth first with a library before its locations, so the ids come in tree
    // order, and a checked library counts like a checked location.
    for (QTreeWidgetItemIterator node(form.LocationTree); *node; ++node) {
      if ((*node)->checkState(0) == Qt::Checked)
        ids << (*node)->data(0, Qt::UserRole).toInt();
    }
    return ids;
  }

  // Searches below the top level too, so the name may be a library's or a location's but has to be
  // unique in the tree. As with item(), a miss fails the expectation and returns null.
  static QTreeWidgetItem *location(const TAcqAddressFrm &form, const QString &name)
  {
    const QList<QTreeWidgetItem *> nodes =
        form.LocationTree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    EXPECT_EQ(nodes.size(), 1) << name.toStdString();
    return nodes.value(0);
  }

  // Flips the check state from outside, which raises the tree's change signal as a click does. The
  // dialog may set the state back, so a test that depends on the result reads it again.
  static void toggle(TAcqAddressFrm &form, const QString &name)
  {
    QTreeWidgetItem *node = location(form, name);
    node->setCheckState(0, node->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
  }

  // Asking uses the number up. If this returns 500, the next number drawn, by the dialog or by
  // another call, is 501, which is why the tests compare with drawn + 1.
  int nextGenericId() { return Rows("select GENERIC_SEQ.NEXTVAL from DUAL").value(0).toInt(); }

  // Bold italic marks an address with unsaved changes. A new address has it as soon as it is
  // added, while " *" appears in its caption only once a field is edited.
  static bool boldItalic(const QListWidgetItem *item) { return item->font().bold() && item->font().italic(); }

  // Old Bindery is the ship-to default of one kind of order, and a default names an address that
  // is there: a test that deletes it takes the default away first.
  void dropOldBinderyDefault() { exec("delete from ACQ_ADDRESS_DEFAULT where INTERNAL_LIBRARY_ID = 9003"); }
};

TEST_F(AcqAddressTest, TheNodeOpensTheInstitutionsAddressesSortedWithTheFirstShown)
{
  open([&](TAcqAddressFrm &form) {
    EXPECT_EQ(form.Caption(), "Acquisitions Addresses");
    EXPECT_EQ(captions(form), QStringList({"Central Library Receiving", "North Branch", "Old Bindery"}));
    // The image follows validity: 1 for an address shown as valid, 0 for one that is not.
    EXPECT_EQ(item(form, "Central Library Receiving")->data(TAcqAddressFrm::ImageIndexRole), 1);
    EXPECT_EQ(item(form, "Old Bindery")->data(TAcqAddressFrm::ImageIndexRole), 0);
    EXPECT_FALSE(boldItalic(item(form, "North Branch")));
    EXPECT_TRUE(form.PageControl->isEnabled());
    EXPECT_EQ(form.AddressListView->currentRow(), 0);
    EXPECT_EQ(form.LibraryNameEdit->text(), "Central Library Receiving");
    EXPECT_EQ(form.AlternateNameEdit->text(), "Central Acquisitions");
    EXPECT_EQ(form.LibraryIdEdit->text(), "5412345000013");
    EXPECT_EQ(form.AgencyComboBox->currentText(), "(9)   EAN");
    EXPECT_TRUE(form.ValidCheckBox->isChecked());
    EXPECT_EQ(form.Address2Edit->text(), "Loading bay 2");
    EXPECT_EQ(form.CountryComboBox->currentText(), "Canada");
    EXPECT_EQ(form.NotesMemo->toPlainText(), "Deliveries Monday to Friday, 8 to 16.");
    EXPECT_EQ(form.LocationTree->topLevelItemCount(), 2);
    EXPECT_EQ(form.LocationTree->topLevelItem(0)->text(0), "Central Library");
    EXPECT_EQ(form.LocationTree->topLevelItem(0)->childCount(), 2);
    EXPECT_EQ(form.LocationTree->topLevelItem(1)->child(0)->text(0), "Closed Stacks");
    EXPECT_EQ(checkedLocations(form), QList<int>({10000, 10001}));
    // The locations page shows every library expanded.
    form.PageControl->setCurrentWidget(form.LocationsTab);
    EXPECT_TRUE(form.LocationTree->topLevelItem(0)->isExpanded());
    EXPECT_TRUE(form.LocationTree->topLevelItem(1)->isExpanded());
    EXPECT_TRUE(form.StatusBar->SimpleText().startsWith("Last modified at "));
    EXPECT_TRUE(form.StatusBar->SimpleText().endsWith(" by Demo Administrator"));

    // The second address differs from the first in agency, validity, country and locations, so a
    // field left over from the first would show. Filling the fields must also not be taken for an
    // edit by the user.
    select(form, "Old Bindery");
    EXPECT_EQ(form.LibraryNameEdit->text(), "Old Bindery");
    EXPECT_EQ(form.AgencyComboBox->currentText(), "(91)  Assigned by suppliers agent");
    EXPECT_FALSE(form.ValidCheckBox->isChecked());
    EXPECT_EQ(form.CountryComboBox->currentText(), "France");
    EXPECT_TRUE(checkedLocations(form).isEmpty());
    EXPECT_FALSE(boldItalic(item(form, "Old Bindery"))) << "selecting changes nothing";
  });
}

// The dialog reads the addresses with their uses and locations in as many statements for twenty more
// addresses as for the demo's three; each still shows its locations.
TEST_F(AcqAddressTest, ReadingRunsTheSameStatementsHoweverManyAddressesThereAre)
{
  // The statements of reading the dialog's rows again, once what is read once was read.
  const auto statementsToRead = [&](const std::function<void(TAcqAddressFrm &)> &check) {
    int executions = 0;
    open([&](TAcqAddressFrm &form) {
      form.SyncWithDb();
      MainDM->MainSession->ResetExecutionCount();
      form.SyncWithDb();
      executions = MainDM->MainSession->ExecutionCount();
      check(form);
    });
    return executions;
  };
  const int few = statementsToRead([](TAcqAddressFrm &form) { EXPECT_EQ(form.AddressListView->count(), 3); });
  // Adds ids 9100 to 9119, which makes 23 addresses with the demo's three. Each gets a link to
  // location 20001, so that reading locations address by address would show in the count.
  for (int id = 9100; id < 9120; ++id) {
    exec(QStringLiteral("insert into ACQ_ADDRESS (INTERNAL_LIBRARY_ID, LIBRARY_ID, VALID_FOR_USE, LIBRARY_NAME, "
                        "INSTITUTION_ID) values (%1, 'L%1', 0, 'West %1', 1)")
             .arg(id));
    exec(QStringLiteral("insert into ACQ_LOCATION_ADDRESS_LINK values (%1, 20001)").arg(id));
  }
  // West 9105 is stored as not valid, so its checked box below can only come from this use. It
  // shows that the uses are still read for the right address when they are read for many at once.
  exec("insert into DISTRIBUTION_GROUP_LIBRARY values (1, 9105)");
  const int many = statementsToRead([](TAcqAddressFrm &form) {
    EXPECT_EQ(form.AddressListView->count(), 23);
    select(form, "West 9105");
    EXPECT_EQ(checkedLocations(form), QList<int>({20001}));
    EXPECT_TRUE(form.ValidCheckBox->isChecked()) << "a distribution group uses it";
    select(form, "Central Library Receiving");
    EXPECT_EQ(checkedLocations(form), QList<int>({10000, 10001}));
  });
  // One extra statement for each address would make the second count at least twenty higher.
  EXPECT_EQ(many, few);
}

// Old Bindery stays a ship-to default in every case, yet the message told is that of the other
// use. The combined cases fix the precedence: a line item use is told before a distribution group,
// and an order header before distribution groups and vendor accounts, whatever the order of the
// inserts.
TEST_F(AcqAddressTest, AnAddressInUseReadsValidAndIsNeitherInvalidatedNorDeleted)
{
  // Old Bindery's row says not valid; each case makes it used, the first message by precedence.
  const struct {
    const char *uses;
    QString told;
  } cases[] = {
      {"update PO_HEADER set BILL_TO_ID = 9003", headerInUse},
      {"insert into PO_DETAIL_LOCATION values (1, 9003)", detailInUse},
      {"insert into PO_DETAIL_VOLUME values (1, 9003)", detailInUse},
      {"insert into DISTRIBUTION_GROUP_LIBRARY values (1, 9003)", distInUse},
      {"insert into VENDOR_CUSTOMER_ACCOUNT values (1, 9003, null)", vendorInUse},
      {"insert into VENDOR_CUSTOMER_ACCOUNT values (1, null, 9003)", vendorInUse},
      {"insert into DISTRIBUTION_GROUP_LIBRARY values (1, 9003); insert into PO_DETAIL_VOLUME values (1, "
       "9003)",
       detailInUse},
      {"insert into VENDOR_CUSTOMER_ACCOUNT values (1, 9003, 9003); update PO_HEADER set SHIP_TO_ID = 9003; "
       "insert into DISTRIBUTION_GROUP_LIBRARY values (1, 9003)",
       headerInUse},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.uses);
    // The uses a case inserts would otherwise remain and add to those of the next one, changing
    // which message comes first.
    reconnectToFreshDatabase();
    // The combined cases hold several statements in one text, which are run one by one.
    for (const QString &statement : QString::fromLatin1(c.uses).split(QLatin1Char(';')))
      exec(statement);
    open([&](TAcqAddressFrm &form) {
      select(form, "Old Bindery");
      EXPECT_TRUE(form.ValidCheckBox->isChecked());
      EXPECT_EQ(item(form, "Old Bindery")->data(TAcqAddressFrm::ImageIndexRole), 1);
      // Two answers are queued, one for the refusal to uncheck the box and one for the refusal to
      // delete; the same text is therefore expected twice.
      Scripted().AnswerMessage(mrOk);
      Scripted().AnswerMessage(mrOk);
      form.ValidCheckBox->click();
      EXPECT_TRUE(form.ValidCheckBox->isChecked());
      form.DeleteBtn->click();
      EXPECT_EQ(Scripted().Messages(), QStringList({c.told, c.told}));
      EXPECT_EQ(captions(form), QStringList({"Central Library Receiving", "North Branch", "Old Bindery"}));
      EXPECT_FALSE(boldItalic(item(form, "Old Bindery")));
      Scripted().ClearRequests();
      form.OkBtn->click();
    });
    // The box showed valid because of the use, but the stored 0 has to survive OK: a validity
    // derived on reading is not an edit.
    EXPECT_EQ(Rows("select VALID_FOR_USE from ACQ_ADDRESS where INTERNAL_LIBRARY_ID = 9003"),
              QStringList({"0"}))
        << "nothing was changed, so nothing is written";
  }
}

// An order type's ship-to default names the address by a key: its delete is refused when it is
// pressed, and one made a default by another workstation meanwhile stops the save (as a change
// elsewhere of what the dialog read).
TEST_F(AcqAddressTest, AShipToDefaultIsNotDeleted)
{
  // The demo data's own default is still there in this first part, so Delete is refused before
  // anything is pending, and Cancel has nothing to ask.
  open([&](TAcqAddressFrm &form) {
    select(form, "Old Bindery");
    Scripted().AnswerMessage(mrOk);
    form.DeleteBtn->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({defaultInUse}));
    EXPECT_EQ(captions(form), QStringList({"Central Library Receiving", "North Branch", "Old Bindery"}));
    Scripted().ClearRequests();
    form.CancelBtn->click();
  });
  dropOldBinderyDefault();
  open([&](TAcqAddressFrm &form) {
    select(form, "Old Bindery");
    form.DeleteBtn->click();
    // Plays the other workstation. It runs after the dialog has accepted the delete and before
    // Apply, so only a check made while saving can notice the new default.
    exec("insert into ACQ_ADDRESS_DEFAULT (ORDER_TYPE, INSTITUTION_ID, INTERNAL_LIBRARY_ID) values (2, 1, 9003)");
    Scripted().AnswerMessage(mrOk);
    form.ApplyBtn->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({DialogText::ChangedElsewhere}));
    Scripted().ClearRequests();
    form.CancelBtn->click();
    EXPECT_EQ(Scripted().Messages(), QStringList()) << "the refusal showed the addresses as stored";
  });
  EXPECT_EQ(Rows("select count(*) from ACQ_ADDRESS where INTERNAL_LIBRARY_ID = 9003"), QStringList({"1"}));
}

TEST_F(AcqAddressTest, ANewAddressSavedUnchangedStoresItsDefaults)
{
  // Uses up one number, so the address stored later should get the number after it.
  const int drawn = nextGenericId();
  open([&](TAcqAddressFrm &form) {
    form.AddBtn->click();
    QListWidgetItem *added = item(form, "New address");
    EXPECT_TRUE(added->isSelected());
    EXPECT_EQ(added->data(TAcqAddressFrm::ImageIndexRole), 0);
    EXPECT_TRUE(boldItalic(added));
    EXPECT_EQ(form.LibraryNameEdit->text(), "New address");
    EXPECT_EQ(form.Address1Edit->text(), "Enter address");
    EXPECT_EQ(form.LibraryIdEdit->text(), "0");
    EXPECT_EQ(form.AgencyComboBox->currentText(), "(9)   EAN");
    EXPECT_FALSE(form.ValidCheckBox->isChecked());
    EXPECT_TRUE(checkedLocations(form).isEmpty());
    form.OkBtn->click();
    EXPECT_FALSE(form.isVisible());
  });
  // After the id come library id 0, agency 9, not valid, the two placeholder texts, country AFG,
  // operator 1 and institution 1. Index 4 is the row after the demo's 9001 to 9004.
  EXPECT_EQ(addresses().value(4),
            QString::number(drawn + 1) + QStringLiteral("|0|9|0|New address|Enter address|AFG|1|1"));
  EXPECT_EQ(addresses().size(), 5);
}

TEST_F(AcqAddressTest, EditsMarkTheItemAndApplyWritesOnlyTheChangedAddressesWithTheirLinks)
{
  // The modification dates of the other addresses are read before and after, so a save that
  // rewrote an unchanged row would be noticed even if its other columns stayed the same.
  const QString unchanged = QStringLiteral("select INTERNAL_LIBRARY_ID, DATE_MODIFIED from ACQ_ADDRESS where "
                                           "INTERNAL_LIBRARY_ID <> 9001 order by 1");
  const QStringList before = Rows(unchanged);
  // Another operator is stored first, so that the 1 found at the end proves the save wrote the
  // current user.
  exec("update ACQ_ADDRESS set OPERATOR_ID = 2 where INTERNAL_LIBRARY_ID = 9001");
  open([&](TAcqAddressFrm &form) {
    form.LibraryNameEdit->setText("Central Receiving");
    EXPECT_EQ(captions(form), QStringList({"Central Receiving *", "North Branch", "Old Bindery"}));
    EXPECT_TRUE(boldItalic(item(form, "Central Receiving *")));
    // Setting the same text again and then editing a second field checks that a marked caption
    // does not gain another " *".
    form.LibraryNameEdit->setText("Central Receiving");
    form.CityEdit->setText("springfield");
    EXPECT_EQ(captions(form).value(0), "Central Receiving *") << "marked once";
    Scripted().AnswerMessage(mrOk);
    form.ValidCheckBox->click();
    EXPECT_TRUE(form.ValidCheckBox->isChecked()) << "the order keeps it valid";
    EXPECT_EQ(Scripted().Messages(), QStringList({headerInUse}));
    Scripted().ClearRequests();
    // Address 9001 starts with 10000 and 10001 checked. Reference Room (10001) goes off, Closed
    // Stacks (20001) and the library North Branch (20000) go on, which leaves 10000, 20000 and
    // 20001. The library's own change must not spread to the locations below it.
    toggle(form, "Reference Room");
    toggle(form, "Closed Stacks");
    toggle(form, "North Branch");
    EXPECT_EQ(location(form, "Closed Stacks")->checkState(0), Qt::Checked);
    EXPECT_EQ(location(form, "Children's Corner")->checkState(0), Qt::Unchecked) << "a library toggles alone";
    form.ApplyBtn->click();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(captions(form), QStringList({"Central Receiving", "North Branch", "Old Bindery"}));
    EXPECT_TRUE(item(form, "Central Receiving")->isSelected());
    EXPECT_FALSE(boldItalic(item(form, "Central Receiving")));
    EXPECT_EQ(checkedLocations(form), QList<int>({10000, 20000, 20001}));
    form.CancelBtn->click();
  });
  EXPECT_EQ(Rows("select LIBRARY_NAME, CITY, OPERATOR_ID from ACQ_ADDRESS where INTERNAL_LIBRARY_ID = 9001"),
            QStringList({"Central Receiving|springfield|1"}));
  // The links of 9001 match the three checked nodes, and the link of 9002 to 20001 is untouched
  // although 9001 now has that location too.
  EXPECT_EQ(links(), QStringList({"9001|10000", "9001|20000", "9001|20001", "9002|20001"}));
  EXPECT_EQ(Rows(unchanged), before);
}

// Every way out asks whether to save the changes, once: Yes saves and closes, No closes without
// saving, Cancel keeps the dialog open with them.
TEST_F(AcqAddressTest, EveryWayOutWithChangesAsksWhetherToSave)
{
  // Three ways out and three answers make nine rounds, run against the same database.
  const struct {
    const char *way;
    std::function<void(TAcqAddressFrm &)> take;
  } ways[] = {
      {"the close box", [](TAcqAddressFrm &form) { form.close(); }},
      {"Cancel", [](TAcqAddressFrm &form) { form.CancelBtn->click(); }},
      {"Escape", [](TAcqAddressFrm &form) { QTest::keyClick(form.LibraryNameEdit, Qt::Key_Escape); }},
  };
  const struct {
    TModalResult answer;
    bool closes;
    QString stored;
  } cases[] = {{mrYes, true, "Bindery"}, {mrNo, true, "Old Bindery"}, {mrCancel, false, "Old Bindery"}};
  for (const auto &way : ways)
    for (const auto &c : cases) {
      SCOPED_TRACE(std::string(way.way) + ", answered " + std::to_string(c.answer));
      open([&](TAcqAddressFrm &form) {
        select(form, "Old Bindery");
        form.LibraryNameEdit->setText("Bindery");
        // The answer has to be queued before the way out is taken, since the question comes up
        // during that call.
        Scripted().AnswerMessage(c.answer);
        way.take(form);
        EXPECT_EQ(Scripted().Messages(), QStringList({unsavedChanges}));
        EXPECT_EQ(Scripted().Requests(testsupport::Request::Message).at(0).type, mtWarning);
        EXPECT_EQ(form.isVisible(), !c.closes);
        Scripted().ClearRequests();
        // Reached when the answer was Cancel. The edit must still be in the field, and a second
        // close answered No gets rid of the dialog without storing it.
        if (form.isVisible()) {
          EXPECT_EQ(form.LibraryNameEdit->text(), "Bindery");
          Scripted().AnswerMessage(mrNo);
          form.CancelBtn->click();
          EXPECT_FALSE(form.isVisible());
          // The question of this close is not the next way out's.
          Scripted().ClearRequests();
        }
      });
      EXPECT_EQ(Rows("select LIBRARY_NAME from ACQ_ADDRESS where INTERNAL_LIBRARY_ID = 9003"),
                QStringList({c.stored}));
      // Puts the name back after a round that saved it; without this the next round would not find
      // "Old Bindery" in the list.
      exec("update ACQ_ADDRESS set LIBRARY_NAME = 'Old Bindery' where INTERNAL_LIBRARY_ID = 9003");
    }
}

// Yes whose save fails tells the failure and keeps the dialog open with the changes, to be saved again.
TEST_F(AcqAddressTest, YesWhoseSaveFailsKeepsTheDialogOpen)
{
  dropOldBinderyDefault();
  open([&](TAcqAddressFrm &form) {
    select(form, "North Branch");
    // This is the library id of Central Library Receiving, so saving it for North Branch as well
    // makes a duplicate.
    form.LibraryIdEdit->setText("5412345000013");
    // Yes answers the question about unsaved changes, OK the error message that follows when the
    // save fails; the order of the two matters.
    Scripted().AnswerMessage(mrYes);
    Scripted().AnswerMessage(mrOk);
    form.CancelBtn->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({unsavedChanges, duplicateId}));
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.LibraryIdEdit->text(), "5412345000013");
    Scripted().ClearRequests();
    // With an id no other address has, the same edit can be saved from the dialog that stayed
    // open, and the close goes through.
    form.LibraryIdEdit->setText("NB-02");
    Scripted().AnswerMessage(mrYes);
    form.close();
    EXPECT_FALSE(form.isVisible());
  });
  EXPECT_EQ(Rows("select LIBRARY_ID from ACQ_ADDRESS where INTERNAL_LIBRARY_ID = 9002"), QStringList({"NB-02"}));
}

// A deletion alone is an unsaved change: closing asks, No writes nothing and Yes deletes the address.
TEST_F(AcqAddressTest, ADeletionAloneAsksWhetherToSave)
{
  dropOldBinderyDefault();
  // No comes first because it leaves the address stored, so the second round, on the same
  // database, still has something to delete.
  for (const TModalResult answer : {mrNo, mrYes}) {
    SCOPED_TRACE(answer);
    open([&](TAcqAddressFrm &form) {
      select(form, "Old Bindery");
      form.DeleteBtn->click();
      EXPECT_EQ(captions(form), QStringList({"Central Library Receiving", "North Branch"}));
      EXPECT_TRUE(item(form, "North Branch")->isSelected()) << "the last item takes the deleted one's place";
      Scripted().AnswerMessage(answer);
      form.Close();
      EXPECT_EQ(Scripted().Messages(), QStringList({unsavedChanges}));
      Scripted().ClearRequests();
      EXPECT_FALSE(form.isVisible());
    });
    EXPECT_EQ(Rows("select count(*) from ACQ_ADDRESS where INTERNAL_LIBRARY_ID = 9003"),
              QStringList({answer == mrYes ? "0" : "1"}));
  }
}

TEST_F(AcqAddressTest, DeletingEveryAddressEmptiesTheFormAndAnUnsavedNewOneWritesNothing)
{
  // Clears the uses that would refuse a delete: the orders' addresses, the distribution groups and
  // the ship-to defaults of institution 1.
  exec("update PO_HEADER set SHIP_TO_ID = null, BILL_TO_ID = null");
  exec("delete from DISTRIBUTION_GROUP_LIBRARY");
  exec("delete from ACQ_ADDRESS_DEFAULT where INSTITUTION_ID = 1");
  const int drawn = nextGenericId();
  open([&](TAcqAddressFrm &form) {
    // The new address sorts between Central Library Receiving and North Branch, so when it is
    // deleted North Branch moves into its row and is selected.
    form.AddBtn->click();
    form.DeleteBtn->click();
    EXPECT_TRUE(item(form, "North Branch")->isSelected()) << "the item at the deleted one's place";
    // Another page is brought to the front so that the return to the name page, once the list is
    // empty, can be seen.
    form.PageControl->setCurrentWidget(form.NotesTab);
    // Three presses delete the three demo addresses without selecting in between, which relies on
    // each delete selecting a neighbour.
    for (int i = 0; i < 3; ++i)
      form.DeleteBtn->click();
    EXPECT_EQ(form.AddressListView->count(), 0);
    EXPECT_FALSE(form.PageControl->isEnabled());
    EXPECT_EQ(form.PageControl->currentWidget(), form.NameTab);
    EXPECT_TRUE(form.LibraryNameEdit->text().isEmpty());
    EXPECT_TRUE(form.LibraryIdEdit->text().isEmpty());
    EXPECT_EQ(form.AgencyComboBox->currentIndex(), -1);
    EXPECT_FALSE(form.ValidCheckBox->isChecked());
    Scripted().AnswerMessage(mrYes);
    form.Close();
    EXPECT_FALSE(form.isVisible());
  });
  EXPECT_EQ(addresses(), QStringList({"9004|U2-MAIN|9|1|University Main Library|2 Campus Way|GB|1|2"}));
  EXPECT_TRUE(links().isEmpty());
  // The first number was drawn before the dialog opened. Getting the one right after it shows that
  // neither adding the address nor the save took a number from the sequence.
  EXPECT_EQ(nextGenericId(), drawn + 1) << "the new address drew no id";
}

TEST_F(AcqAddressTest, WithNoItemSelectedEditsTogglesAndDeleteChangeNothing)
{
  const QStringList before = addresses();
  open([&](TAcqAddressFrm &form) {
    select(form, "North Branch");
    // Clearing the selection leaves North Branch as the list's current item in Qt. The dialog
    // therefore has to go by the selection; going by the current item would let the edits below
    // reach North Branch.
    form.AddressListView->clearSelection();
    form.LibraryNameEdit->setText("Nowhere");
    form.ValidCheckBox->click();
    // The dialog takes the check back at once, as there is no address it could belong to.
    toggle(form, "Reference Room");
    EXPECT_EQ(location(form, "Reference Room")->checkState(0), Qt::Unchecked);
    form.DeleteBtn->click();
    EXPECT_EQ(captions(form), QStringList({"Central Library Receiving", "North Branch", "Old Bindery"}));
    form.Close();
    EXPECT_FALSE(form.isVisible()) << "nothing was changed";
  });
  EXPECT_EQ(addresses(), before);
}

TEST_F(AcqAddressTest, ADuplicateLibraryIdIsToldAndTheSaveCanBeMadeGoodInTheDialog)
{
  dropOldBinderyDefault();
  open([&](TAcqAddressFrm &form) {
    // Leaves a deletion, an edit and a changed link pending together, to show that a refused save
    // loses none of them.
    select(form, "Old Bindery");
    form.DeleteBtn->click();
    select(form, "North Branch");
    // Takes the library id of Central Library Receiving, which makes the save fail.
    form.LibraryIdEdit->setText("5412345000013");
    toggle(form, "Reference Room");
    Scripted().AnswerMessage(mrOk);
    form.OkBtn->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({duplicateId}));
    EXPECT_EQ(Scripted().Requests(testsupport::Request::Message).at(0).type, mtError);
    Scripted().ClearRequests();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(captions(form), QStringList({"Central Library Receiving", "North Branch *"}))
        << "the deletion and the edits wait for the next save";
    form.LibraryIdEdit->setText("NB-02");
    form.OkBtn->click();
    EXPECT_FALSE(form.isVisible());
  });
  // Correcting the id alone is enough: the deletion of 9003 made before the failure is carried out
  // by the second save, and the link of 9002 to Reference Room (10001) appears in the next check.
  EXPECT_EQ(
      Rows("select INTERNAL_LIBRARY_ID, LIBRARY_ID from ACQ_ADDRESS where INSTITUTION_ID = 1 order by 1"),
      QStringList({"9001|5412345000013", "9002|NB-02"}));
  EXPECT_EQ(links(), QStringList({"9001|10000", "9001|10001", "9002|10001", "9002|20001"}));
}

TEST_F(AcqAddressTest, AFailedSaveIsUndoneToldAndKeepsEveryEdit)
{
  // The last execution reads the status line's user after the commit: the save is stored then.
  int executions = 0;
  testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
    reconnectToFreshDatabase();
    dropOldBinderyDefault();
    open([&](TAcqAddressFrm &form) {
      // One delete, one changed address with a new link and one new address give the save each
      // kind of work, so that faults can strike at different statements.
      select(form, "Old Bindery");
      form.DeleteBtn->click();
      select(form, "North Branch");
      form.StateEdit->setText("Quebec");
      toggle(form, "Children's Corner");
      form.AddBtn->click();
      form.LibraryIdEdit->setText("NEW-1");
      testsupport::SaveUnderFault(point, FPath, [&] { form.ApplyBtn->click(); });
      // Number 0 is the run whose save succeeds. Its count of executions is kept for the later
      // points, so that run has to come first.
      if (point.Number == 0)
        executions = point.Executions;
      // With 12 executions, for example, faults at 1 to 11 leave nothing stored, while 0 and 12
      // count as stored, the last one failing after the commit.
      const bool stored = point.Number == 0 || point.Number == executions;
      // Oracle error 3113 is a lost connection, which has a message of its own and is left out
      // here. Of the others, 1 (unique constraint) and 2292 (child record found) have special
      // texts and the rest get the general one.
      if (!stored && point.ErrorCode != 3113) {
        const QString reason = Scripted().Messages().value(0);
        EXPECT_TRUE(point.ErrorCode == 1      ? reason == duplicateId
                    : point.ErrorCode == 2292 ? reason == inUseElsewhere
                                              : reason == "The database was not updated.")
            << reason.toStdString();
      }
      // Old Bindery is missing from both lists: a failed save keeps the deletion pending too. The
      // " *" marks tell the two outcomes apart.
      EXPECT_EQ(captions(form),
                stored ? QStringList({"Central Library Receiving", "New address", "North Branch"})
                       : QStringList({"Central Library Receiving", "New address *", "North Branch *"}));
      Scripted().ClearRequests();
      // The edits not stored are dropped; after a lost connection there is nothing to ask.
      if (!stored && point.ErrorCode != 3113)
        Scripted().AnswerMessage(mrNo);
      form.CancelBtn->click();
      EXPECT_EQ(Scripted().Messages(),
                !stored && point.ErrorCode != 3113 ? QStringList({unsavedChanges}) : QStringList());
      Scripted().ClearRequests();
    });
  });
}

// Another workstation changes, deletes or links an address while the dialog is open: Apply writes
// nothing and tells it, the dialog shows the addresses as stored, and the next Apply of the user's
// edit keeps the other workstation's change.
TEST_F(AcqAddressTest, AnAddressChangedElsewhereStopsTheSaveAndShowsAsStored)
{
  // The first two cases change the address the user edits, once in its own row and once in its
  // links. In the third the edited address itself is deleted, so it disappears from the list after
  // the refusal.
  const struct {
    const char *elsewhere;
    QString edited; // the address the user edits
    QStringList shown;
    QStringList stored; // North Branch and its links after the next Apply
  } cases[] = {
      {"update ACQ_ADDRESS set CITY = 'Shelbyville' where INTERNAL_LIBRARY_ID = 9002",
       "North Branch",
       {"Central Library Receiving", "North Branch", "Old Bindery"},
       {"9002|Shelbyville|Quebec", "9002|20001"}},
      {"insert into ACQ_LOCATION_ADDRESS_LINK values (9002, 10000)",
       "North Branch",
       {"Central Library Receiving", "North Branch", "Old Bindery"},
       {"9002|Springfield|Quebec", "9002|10000", "9002|20001"}},
      {"delete from ACQ_ADDRESS where INTERNAL_LIBRARY_ID = 9003",
       "Old Bindery",
       {"Central Library Receiving", "North Branch"},
       {"9002|Springfield|Quebec", "9002|20001"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.elsewhere);
    reconnectToFreshDatabase();
    dropOldBinderyDefault();
    open([&](TAcqAddressFrm &form) {
      // The refusal makes the dialog read its data again; the count taken here shows whether the
      // countries were then added a second time.
      const int countries = form.CountryComboBox->count();
      select(form, c.edited);
      form.StateEdit->setText("Quebec");
      // Runs after the user's edit and before Apply, so the dialog still holds the address as it
      // was before the change.
      exec(c.elsewhere);
      testsupport::ExpectChangedElsewhereRefusal(FPath, form.ApplyBtn);
      EXPECT_EQ(captions(form), c.shown) << "as stored, unmarked";
      EXPECT_EQ(form.CountryComboBox->count(), countries) << "each country once";
      Scripted().ClearRequests();
      select(form, "North Branch");
      // The refusal dropped the first edit together with its mark, so the user enters it again on
      // the address as now stored. In the first case this gives Shelbyville from the other
      // workstation beside Quebec from the dialog.
      form.StateEdit->setText("Quebec");
      form.ApplyBtn->click();
      EXPECT_EQ(Scripted().Messages(), QStringList()) << "the next save goes through";
      form.CancelBtn->click();
    });
    QStringList stored = Rows(
        "select INTERNAL_LIBRARY_ID, CITY, STATE_PROVINCE from ACQ_ADDRESS where INTERNAL_LIBRARY_ID = 9002");
    stored << Rows("select INTERNAL_LIBRARY_ID, LOCATION_ID from ACQ_LOCATION_ADDRESS_LINK where "
                   "INTERNAL_LIBRARY_ID = 9002 order by 2");
    EXPECT_EQ(stored, c.stored);
    // Three captions shown mean that 9003 is still stored, so 3 - 2 gives a count of 1; two shown
    // give 0.
    EXPECT_EQ(Rows("select count(*) from ACQ_ADDRESS where INTERNAL_LIBRARY_ID = 9003"),
              QStringList({QString::number(c.shown.size() - 2)}));
    Scripted().ClearRequests();
  }
}

TEST_F(AcqAddressTest, TheValidNamesAreTheInstitutionsAddressesStoredAsValid)
{
  // No dialog is opened in this test and the loader is handed the main session directly, so the
  // connection is made first.
  connectAdmin();
  // This use would make Old Bindery read as valid in the dialog. The names have to go by the
  // stored column, which is 0, so 9003 is left out; 9004 is stored as valid but belongs to
  // institution 2.
  exec("insert into DISTRIBUTION_GROUP_LIBRARY values (1, 9003)");
  std::vector<std::pair<int, QString>> names;
  for (const auto &name : TAcqAddressList::LoadValidNames(MainDM->MainSession, 1))
    names.emplace_back(name.InternalLibraryId, name.LibraryName);
  EXPECT_EQ(names, (std::vector<std::pair<int, QString>>{{9001, "Central Library Receiving"},
                                                         {9002, "North Branch"}}));
}

} // namespace
