/*
 * Drives the two rule dialogs of the Circulation tree, one for a location and item class and one
 * for a location and patron type, through the demo main window, and checks the stored rows
 * afterwards. A test hangs the needed nodes in the tree, opens the dialog from its node and works
 * its controls in a callback that runs while the dialog is up. Answers to messages and nested
 * dialogs are queued before the click that brings them up, since that click does not return until
 * they are answered. The messages and beeps collected on the way are shared state, cleared between
 * steps that count them. Tests that repeat a save under faults or changes from elsewhere start
 * each round from a fresh database.
 */
#include "circulation/CircItemLocMtrxDlg.h"
#include "circulation/CircLocUserMatrixDlg.h"
#include "circulation/LocationItemMatrix.h"
#include "components/CurrencyController.h"
#include "components/DruxCurrencyEdit.h"
#include "components/DruxPercentEdit.h"
#include "core/DataNode.h"
#include "core/DialogTexts.h"
#include "core/MainDataModule.h"
#include "core/NodeKeys.h"
#include "platform/ui/Actions.h"
#include "platform/ui/Binder.h"
#include "platform/ui/Components.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/TreeView.h"
#include "tests/support/Printers.h"
#include "tests/support/db/FaultSweep.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTimeEdit>
#include <gtest/gtest.h>

namespace {

using testsupport::Scripted;

const QString savingFailed = QStringLiteral("Error while Saving!  The database was not updated");
// The patron dialog's wording. The item dialog tells a failed save as "The database was not
// updated", so the two cannot share one constant.
const QString dbNotUpdated = QStringLiteral("Database was not updated");
// Rows joins the columns of a row with "|", so a rule reads like "14|3|1234|0|-1|" followed by the
// user's number. The calendar is -1 where none is chosen, and the price is in hundredths.
const QString itemColumns = QStringLiteral("HOLD_PICKUP_PERIOD, HOLD_PICKUP_PERIOD_TYPE, DEFAULT_ITEM_PRICE, "
                                           "MATERIALS_PREP_PERIOD, CALENDAR_ID, USER_ID");

// One link of the chain that place hangs into the tree.
struct TNodeSpec {
  QString Key;
  // The record's key as text: a number such as "10000" or a code such as "ADULT".
  QString Id;
  QString Text;
};

// The demo library: Central Library (10000) and North Branch (20000) with their sub-locations;
// item classes Book (1), Reference (2) and DVD (3), rules for Central Library with Book and DVD;
// the calendar "Academic Year"; patron types Adult and Child, rules for Adult at Central Library.
class LocationRulesDialogsTest : public TDemoMainWindowTest {
protected:
  // The tests work as the administrator, whose number Module.UserId is then expected in the
  // USER_ID of saved rows.
  void SetUp() override { connectAdmin(); }

  // Hangs the chain of nodes below the static node of the branch in the Circulation tree, as its
  // navigation shows a record (a location and its item class; a location, an institution and its
  // patron type), unless the tree shows the last one already.
  void place(const QString &branch, const std::vector<TNodeSpec> &chain)
  {
    // Tests open the same dialog more than once, and without this a second node of the same record
    // would appear. Only the last link is looked up, so the chain must not be empty.
    if (findNode(chain.back().Key, chain.back().Id))
      return;
    TTreeNode *parent = findNode(branch, branch);
    ASSERT_TRUE(parent) << branch.toStdString();
    for (const TNodeSpec &spec : chain) {
      const IDataNodePtr data =
          TDataNodeFactory::CreateDataNode(spec.Id, spec.Key, QString(), 0, spec.Text, false, 0, spec.Text);
      // Each new node becomes the parent of the next one, which turns the flat list into a path.
      parent =
          Form->CirculationTree->AddChild(parent, spec.Text, QuarnellTreeUtil::NewQuarnellDataNode(data));
    }
  }

  static QString libraryName(int locationId)
  {
    return locationId == 10000 ? "Central Library" : "North Branch";
  }

  // The callback has run and the dialog is done when this returns, so a test can read the stored
  // row on the next line. Changes to the database that the dialog should see on opening have to be
  // made before the call.
  void openItemMatrix(int locationId, int itemClassId, const QString &itemClass,
                      const std::function<void(TCircItemLocMtrxDlg &)> &drive)
  {
    // The same text serves as the node's id in the chain and as the id that Open looks for.
    const QString id = QString::number(itemClassId);
    place(NodeKey::CircLocationItem,
          {{NodeKey::CircLocationItem, QString::number(locationId), libraryName(locationId)},
           {NodeKey::CircLocationItemRecord, id, itemClass}});
    Open<TCircItemLocMtrxDlg>(NodeKey::CircLocationItemRecord, id, drive);
  }

  void openPatronMatrix(const QString &patronType, const QString &name,
                        const std::function<void(TCircLocUserMatrixDlg &)> &drive)
  {
    // The institution has the same key as the location above it and is told apart by its id "1".
    // Its name appears in brackets in the dialog's caption.
    place(NodeKey::CircLocationPatron, {{NodeKey::CircLocationPatron, "10000", "Central Library"},
                                        {NodeKey::CircLocationPatron, "1", "Quarnell Demo Library"},
                                        {NodeKey::CircLocationPatronRecord, patronType, name}});
    Open<TCircLocUserMatrixDlg>(NodeKey::CircLocationPatronRecord, patronType, drive);
  }

  // Adds to what is selected already, so a test can fill one list, press OK, and fill the other
  // later. The text has to match exactly one entry. A failed assertion leaves only this helper,
  // and the calling test goes on.
  static void select(QListWidget *list, const QStringList &texts)
  {
    for (const QString &text : texts) {
      const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchExactly);
      ASSERT_EQ(found.size(), 1) << text.toStdString();
      found.front()->setSelected(true);
    }
  }

  // Opens the popup menu on the control and chooses "Apply To...".
  static void applySettingOf(TCircItemLocMtrxDlg &form, QWidget *control)
  {
    // The menu works on the control it was opened for, which decides the setting that is applied.
    // The item is triggered directly, so the menu itself can be closed first.
    form.LocationItemPopupMenu->PopupFor(control, control->mapToGlobal(QPoint(2, 2)));
    form.LocationItemPopupMenu->close();
    form.ApplyToMenuItem->trigger();
  }
};

TEST_F(LocationRulesDialogsTest, TheItemClassNodeOfALocationOpensItsStoredRules)
{
  openItemMatrix(10000, 3, "DVD", [&](TCircItemLocMtrxDlg &form) {
    EXPECT_EQ(form.Caption(), "Central Library + DVD Matrix");
    EXPECT_TRUE(form.StatusBar->SimpleText().startsWith("Last modified at "))
        << form.StatusBar->SimpleText().toStdString();
    EXPECT_EQ(form.CalendarComboBox->currentIndex(), -1) << "no calendar stored: none shown";
    EXPECT_EQ(form.DefaultItemPriceEdit->Value(), 30.0) << "stored in hundredths";
    EXPECT_EQ(form.BillingReplacementPriceCombo->currentIndex(), 0);
    EXPECT_EQ(form.HoldPeriodEdit->text(), "14");
    EXPECT_EQ(form.HoldPickupPeriodTypeComboBox->currentText(), "Days");
    EXPECT_EQ(form.BookingPeriodEdit->text(), "2");
    EXPECT_TRUE(form.AllowRenewalWithinCheckBox->isChecked());
    EXPECT_EQ(form.RenewalWithinDaysEdit->text(), "3");
    EXPECT_TRUE(form.UseDepreciationRateCheckBox->isChecked());
    // A rate is stored as the plain number 20, unlike the amounts, where 30.0 is stored as 3000.
    EXPECT_EQ(form.DepreciationRateEdit->Value(), 20.0);
    // A cost that is not set leaves its box unchecked and its edit disabled; the lamination cost
    // below is the opposite case.
    EXPECT_FALSE(form.BindingCostCheckbox->isChecked());
    EXPECT_FALSE(form.BindingCostEdit->isEnabled());
    EXPECT_TRUE(form.LaminationCostCheckbox->isChecked());
    EXPECT_EQ(form.LaminationCostEdit->Value(), 1.5);
    // The library has no floating thresholds: neither edit can be changed or left empty.
    EXPECT_FALSE(form.AllowFloatEdit->isEnabled());
    EXPECT_FALSE(form.AcceptFloatEdit->isEnabled());
  });
}

TEST_F(LocationRulesDialogsTest, APairWithoutRulesShowsTheDefaultsAndSaveCreatesItsRow)
{
  openItemMatrix(20000, 2, "Reference", [&](TCircItemLocMtrxDlg &form) {
    // This text stands in place of the time of the last change and shows that the values below are
    // defaults and not a stored row.
    EXPECT_EQ(form.StatusBar->SimpleText(), "NOT SET!");
    EXPECT_EQ(form.HoldPeriodEdit->text(), "14");
    EXPECT_EQ(form.HoldPickupPeriodTypeComboBox->currentText(), "Days");
    EXPECT_EQ(form.CalendarComboBox->currentIndex(), -1);
    form.DefaultItemPriceEdit->SetValue(12.34);
    // An edit left empty is a case of its own: the row must still be written, with 0 in
    // MATERIALS_PREP_PERIOD.
    form.PrepPeriodEdit->clear();
    form.OKBtn->click();
    EXPECT_FALSE(form.isVisible());
  });
  // The default 14 days are stored as "14|3", because the combo box counts its units from 0 and
  // the column from 1. The price 12.34 becomes 1234, the emptied period 0, and the calendar not
  // chosen -1.
  EXPECT_EQ(
      Rows("select " + itemColumns + " from LOCATION_ITEM where LOCATION_ID = 20000 and ITEM_CLASS_ID = 2"),
      QStringList{"14|3|1234|0|-1|" + QString::number(Module.UserId)});
}

TEST_F(LocationRulesDialogsTest, ARuleWithoutACalendarKeepsNoneUntilTheUserChoosesOne)
{
  const QString rule = QStringLiteral(
      "select HOLD_PICKUP_PERIOD, CALENDAR_ID from LOCATION_ITEM where LOCATION_ID = 10000 and "
      "ITEM_CLASS_ID = 3");
  // Makes sure that the demo rule has no calendar; otherwise the two saves below would prove
  // nothing.
  ASSERT_EQ(Rows(rule), QStringList{"14|-1"});
  openItemMatrix(10000, 3, "DVD", [&](TCircItemLocMtrxDlg &form) {
    form.HoldPeriodEdit->setText("21");
    form.OKBtn->click();
    EXPECT_FALSE(form.isVisible());
  });
  EXPECT_EQ(Rows(rule), QStringList{"21|-1"}) << "another setting saved: still no calendar";
  openItemMatrix(10000, 3, "DVD", [&](TCircItemLocMtrxDlg &form) {
    EXPECT_EQ(form.CalendarComboBox->currentIndex(), -1);
    // Chosen by its name, so the test does not depend on the order of the list. The row then holds
    // the calendar's number, 101.
    form.CalendarComboBox->setCurrentIndex(form.CalendarComboBox->findText("Academic Year"));
    form.OKBtn->click();
  });
  EXPECT_EQ(Rows(rule), QStringList{"21|101"});
}

// Rules another program left empty show their defaults (a hold pickup time of 14 days, pickup at
// the shelf location, a price of 0.35, no calendar, no depreciation above 100) and stay empty
// through a Save that leaves them; a rule set is stored.
TEST_F(LocationRulesDialogsTest, EmptyItemRulesStayEmptyThroughASaveThatLeavesThem)
{
  // Sets columns of several kinds to NULL in one row: periods, a flag, an amount, a calendar, a
  // percentage and a threshold. One save then shows whether any of them is filled in by the way.
  exec("update LOCATION_ITEM set HOLD_PICKUP_PERIOD = null, HOLD_PICKUP_PERIOD_TYPE = null, "
       "PICKUP_AT_SHELF_LOCATION = null, DEFAULT_ITEM_PRICE = null, CALENDAR_ID = null, "
       "MAXIMUM_DEPRECIATION = null, SURCHARGE = null, ACCEPT_FLOATING_ITEMS_MAX = null where "
       "LOCATION_ID = 10000 and ITEM_CLASS_ID = 3");
  const QString rule = QStringLiteral(
      "select HOLD_PICKUP_PERIOD, HOLD_PICKUP_PERIOD_TYPE, PICKUP_AT_SHELF_LOCATION, DEFAULT_ITEM_PRICE, "
      "CALENDAR_ID, MAXIMUM_DEPRECIATION, SURCHARGE, ACCEPT_FLOATING_ITEMS_MAX from LOCATION_ITEM where "
      "LOCATION_ID = 10000 and ITEM_CLASS_ID = 3");
  openItemMatrix(10000, 3, "DVD", [&](TCircItemLocMtrxDlg &form) {
    EXPECT_EQ(form.HoldPeriodEdit->text(), "14");
    EXPECT_EQ(form.HoldPickupPeriodTypeComboBox->currentText(), "Days");
    EXPECT_EQ(form.DefaultItemPriceEdit->Value(), 0.35);
    EXPECT_EQ(form.MaximumDepreciationEdit->Value(), 100.0);
    // OK is pressed with the defaults on show. Writing what the edits show would turn the empty
    // price into 35 and the empty period into 14.
    form.OKBtn->click();
    EXPECT_FALSE(form.isVisible());
  });
  EXPECT_EQ(Rows(rule), QStringList{"NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL"});
  openItemMatrix(10000, 3, "DVD", [&](TCircItemLocMtrxDlg &form) {
    form.HoldPeriodEdit->setText("21");
    form.MaximumDepreciationEdit->SetValue(80);
    form.OKBtn->click();
  });
  // Only the two edits changed have values now. The period's unit stays NULL although the dialog
  // shows "Days", since period and unit are separate columns and the unit was not touched.
  EXPECT_EQ(Rows(rule), QStringList{"21|NULL|NULL|NULL|NULL|80|NULL|NULL"});
}

TEST_F(LocationRulesDialogsTest, TheMinimumBookingTimeMayNotExceedTheDefaultBookingTime)
{
  struct TCase {
    QString Minimum;
    int MinimumType;
    QString Booking;
    int BookingType;
    bool Accepted;
  };
  // Types as the combo boxes list them: 0 Minutes, 1 Hours, 2 Days.
  for (const TCase &c :
       {TCase{"2", 2, "36", 1, false}, TCase{"90", 0, "1", 1, false}, TCase{"1", 2, "24", 1, true}}) {
    // The times have to be compared in one unit, not by their numbers. 2 days are 48 hours and
    // more than 36 hours, although 2 is less than 36. 90 minutes are more than 1 hour. 1 day
    // equals 24 hours, and equal times are accepted.
    openItemMatrix(10000, 1, "Book", [&](TCircItemLocMtrxDlg &form) {
      form.MinBookingTimeEdit->setText(c.Minimum);
      form.MinBookingTimePeriodCombo->setCurrentIndex(c.MinimumType);
      form.BookingPeriodEdit->setText(c.Booking);
      form.BookingTimePeriodTypeComboBox->setCurrentIndex(c.BookingType);
      // An answer is queued only where a message is expected; the accepted case must not ask
      // anything.
      if (!c.Accepted)
        Scripted().AnswerMessage(mrOk);
      form.OKBtn->click();
      EXPECT_EQ(form.isVisible(), !c.Accepted) << c.Minimum.toStdString();
      EXPECT_EQ(Scripted().Messages(),
                c.Accepted
                    ? QStringList{}
                    : QStringList{"The minimum booking time for materials must be <= the default booking "
                                  "time for materials."});
      Scripted().ClearRequests();
    });
    // The database is not reset between the cases, so a refused one must leave the "0|0" of the
    // demo row. The accepted case comes last because it changes that row.
    EXPECT_EQ(Rows("select MATERIALS_MINIMUM_PERIOD, MATERIALS_DEFAULT_PERIOD from LOCATION_ITEM where "
                   "LOCATION_ID = 10000 and ITEM_CLASS_ID = 1"),
              QStringList{c.Accepted ? c.Minimum + "|" + c.Booking : QString("0|0")});
  }
}

TEST_F(LocationRulesDialogsTest, WithoutCalendarsTheRulesCanBeNeitherSavedNorApplied)
{
  exec("delete from CALENDAR");
  // The steps of openItemMatrix are written out here, because the message has to be answered while
  // the dialog is still opening, before a callback could work the form.
  place(NodeKey::CircLocationItem, {{NodeKey::CircLocationItem, "10000", "Central Library"},
                                    {NodeKey::CircLocationItemRecord, "1", "Book"}});
  TTreeNode *node = findNode(NodeKey::CircLocationItemRecord, "1");
  ASSERT_TRUE(node);
  Form->CirculationTree->SetSelected(node);
  // The checks are inside the callback and would be skipped without notice if no dialog came up;
  // this flag is tested at the end to rule that out.
  bool shown = false;
  // The message comes as the dialog is shown, before the person can act.
  Scripted().AnswerModal([&](TForm &dialog) {
    shown = true;
    auto &form = dynamic_cast<TCircItemLocMtrxDlg &>(dialog);
    EXPECT_EQ(Scripted().Messages(),
              QStringList{"No calendars are defined. You must first define at least one "
                          "calendar for this parameter to use."});
    EXPECT_EQ(form.CalendarComboBox->count(), 0);
    EXPECT_FALSE(form.OKBtn->isEnabled());
    EXPECT_FALSE(form.ApplyToBtn->isEnabled());
    form.Close();
  });
  // Queued before the node is opened, as is the modal answer above. The message comes first at run
  // time although its answer is queued second.
  Scripted().AnswerMessage(mrOk);
  Form->DispatchSelectedNode(Form->CirculationTree);
  EXPECT_TRUE(shown);
}

TEST_F(LocationRulesDialogsTest, ApplyingOneSettingChangesOnlyItsColumnsAndListsThePairsWithoutRules)
{
  openItemMatrix(10000, 3, "DVD", [&](TCircItemLocMtrxDlg &form) {
    // Three edits are changed, but the setting applied covers only the hold period and its unit.
    // The price of 99 is there to show that the other edits stay behind.
    form.HoldPeriodEdit->setText("9");
    form.HoldPickupPeriodTypeComboBox->setCurrentIndex(1);
    form.DefaultItemPriceEdit->SetValue(99);
    // The Apply dialog is modal, so what to do in it has to be queued before the menu item that
    // opens it is triggered.
    Scripted().AnswerModal([&](TForm &dialog) {
      auto &apply = dynamic_cast<TCircLocItemMatrixApplySettingsDlg &>(dialog);
      EXPECT_EQ(apply.Caption(), "Apply Setting - Hold Pickup Time");
      ASSERT_EQ(apply.LocationsListBox->count(), 2) << "libraries only";
      EXPECT_EQ(apply.ItemClassesListBox->count(), 3);
      select(apply.LocationsListBox, {"Central Library", "North Branch"});
      select(apply.ItemClassesListBox, {"Book"});
      // North Branch has no row for Book. One setting alone cannot make a whole row, so that pair
      // is listed in a message, while Central Library's pair is still written.
      Scripted().AnswerMessage(mrOk);
      apply.OKBtn->click();
      EXPECT_EQ(
          Scripted().Messages(),
          QStringList{"The following Location + Item combinations must be set before individual parameters "
                      "can be applied:\r\n\r\n\tNorth Branch + Book\r\n"});
      EXPECT_FALSE(apply.isVisible());
    });
    applySettingOf(form, form.HoldPickupPeriodTypeComboBox);
    EXPECT_TRUE(form.isVisible()) << "the dialog's own pair is not saved by this";
  });
  // Book gets 9 with unit 2, the second entry of the combo box, and the current user, but keeps
  // its own price of 2500. The DVD row keeps its old values and its old user 1, since the dialog's
  // own pair was not chosen.
  EXPECT_EQ(Rows("select " + itemColumns +
                 " from LOCATION_ITEM where ITEM_CLASS_ID in (1, 3) order by ITEM_CLASS_ID"),
            (QStringList{"9|2|2500|0|-1|" + QString::number(Module.UserId), "14|3|3000|1|-1|1"}));
  EXPECT_EQ(Rows("select count(*) from LOCATION_ITEM where LOCATION_ID = 20000"), QStringList{"0"});
}

TEST_F(LocationRulesDialogsTest, ApplyingAllSettingsCreatesMissingRowsAndNeedsASelectionInBothLists)
{
  openItemMatrix(10000, 3, "DVD", [&](TCircItemLocMtrxDlg &form) {
    Scripted().AnswerModal([&](TForm &dialog) {
      auto &apply = dynamic_cast<TCircLocItemMatrixApplySettingsDlg &>(dialog);
      EXPECT_EQ(apply.Caption(), "Apply Settings");
      // The first OK finds a location but no item class. The refusal keeps the dialog open with
      // its selection, so only the item classes are missing for the second one.
      select(apply.LocationsListBox, {"North Branch"});
      Scripted().AnswerMessage(mrOk);
      apply.OKBtn->click();
      EXPECT_EQ(Scripted().Messages(),
                QStringList{"Please select at least one Location and at least one Item Class."});
      EXPECT_TRUE(apply.isVisible());
      // Forgets the refusal, so the empty list of messages below speaks for the second OK alone.
      Scripted().ClearRequests();
      select(apply.ItemClassesListBox, {"Book", "Reference"});
      apply.OKBtn->click();
      EXPECT_TRUE(Scripted().Messages().isEmpty());
      EXPECT_FALSE(apply.isVisible());
    });
    form.ApplyToBtn->click();
  });
  // Applying all settings has a value for each rule and can therefore create rows where a single
  // setting could not. Both new rows carry the DVD rule's price, renewal days and depreciation
  // rate.
  EXPECT_EQ(
      Rows("select ITEM_CLASS_ID, DEFAULT_ITEM_PRICE, DAYS_BEFORE_DUE_RENEW_ALLOWED, DEPRECIATION_RATE from "
           "LOCATION_ITEM where LOCATION_ID = 20000 order by ITEM_CLASS_ID"),
      (QStringList{"1|3000|3|20", "2|3000|3|20"}));
}

TEST_F(LocationRulesDialogsTest, AFailedLocationItemSaveIsUndoneAndTold)
{
  testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
    // The round without a fault saves the change, so each round needs its own untouched database.
    reconnectToFreshDatabase();
    openItemMatrix(10000, 1, "Book", [&](TCircItemLocMtrxDlg &form) {
      form.HoldPeriodEdit->setText("5");
      // The last argument says how a failure has to be told to the user: with exactly one message
      // and one beep.
      testsupport::SaveUnderFault(
          point, FPath, [&] { form.OKBtn->click(); },
          [] { return Scripted().Messages().size() == 1 && Scripted().Beeps() == 1; });
      Scripted().ClearRequests();
      // Point number 0 is the round without a fault. In all the others the dialog has to stay open
      // after the failure.
      EXPECT_EQ(form.isVisible(), point.Number != 0);
    });
  });
}

// Another workstation changes or deletes the pair's row while the Location + Item dialog is open: OK
// writes nothing and tells it, the dialog shows the pair as stored, and the next OK of the user's
// change keeps the other workstation's.
TEST_F(LocationRulesDialogsTest, ItemRulesChangedElsewhereStopTheSaveAndTheDialogShowsThemAsStored)
{
  // After the update the dialog shows the stored 7 days and 9.99. After the delete there is no row
  // left, so it shows the defaults of 14 days and 0.35. The 5 typed by the user is gone from the
  // edit in both cases.
  const struct {
    const char *elsewhere;
    QString holdPeriod; // shown after the refusal
    double price;
    QString stored;
  } cases[] = {
      {"update LOCATION_ITEM set DEFAULT_ITEM_PRICE = 999 where LOCATION_ID = 10000 and ITEM_CLASS_ID = 1",
       "7", 9.99, "5|999"},
      {"delete from LOCATION_ITEM where LOCATION_ID = 10000 and ITEM_CLASS_ID = 1", "14", 0.35, "5|35"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.elsewhere);
    reconnectToFreshDatabase();
    openItemMatrix(10000, 1, "Book", [&](TCircItemLocMtrxDlg &form) {
      form.HoldPeriodEdit->setText("5");
      // Runs after the dialog has read the pair and before OK, which is the window the check in
      // the dialog has to cover.
      exec(c.elsewhere);
      testsupport::ExpectChangedElsewhereRefusal(FPath, form.OKBtn);
      ASSERT_TRUE(form.isVisible());
      EXPECT_EQ(form.HoldPeriodEdit->text(), c.holdPeriod);
      EXPECT_EQ(form.DefaultItemPriceEdit->Value(), c.price);
      Scripted().ClearRequests();
      // The refusal filled the edits anew, so the user's change has to be typed again. The save
      // then compares with the row just shown and goes through.
      form.HoldPeriodEdit->setText("5");
      form.OKBtn->click();
      EXPECT_EQ(Scripted().Messages(), QStringList()) << "the next save goes through";
      EXPECT_FALSE(form.isVisible());
    });
    // The second save carries the user's 5 together with the price from elsewhere, 999, or with
    // the default of 35 hundredths in a row created again.
    EXPECT_EQ(
        Rows("select HOLD_PICKUP_PERIOD, DEFAULT_ITEM_PRICE from LOCATION_ITEM where LOCATION_ID = 10000 and "
             "ITEM_CLASS_ID = 1"),
        QStringList{c.stored});
    Scripted().ClearRequests();
  }
}

// Apply To with the dialog's own pair among the targets: the pair's row another workstation changed
// since the dialog read it stops that pair's apply, told, and stays as stored; applied cleanly (a
// single setting here), the apply counts as what the dialog read, so its next OK goes through.
TEST_F(LocationRulesDialogsTest, ApplyingToTheOwnPairComparesWhatTheDialogRead)
{
  const QString pair = "LOCATION_ID = 10000 and ITEM_CLASS_ID = 1";
  // Used for both halves of the test. It queues no answer to a message, so the half that expects
  // one queues it itself.
  const auto chooseOwnPair = [](TForm &dialog) {
    auto &apply = dynamic_cast<TCircLocItemMatrixApplySettingsDlg &>(dialog);
    select(apply.LocationsListBox, {"Central Library"});
    select(apply.ItemClassesListBox, {"Book"});
    apply.OKBtn->click();
  };
  openItemMatrix(10000, 1, "Book", [&](TCircItemLocMtrxDlg &form) {
    form.HoldPeriodEdit->setText("5");
    exec("update LOCATION_ITEM set DEFAULT_ITEM_PRICE = 999 where " + pair);
    // Taken after the change from elsewhere, so that the comparison measures only what the apply
    // does.
    const QString before = testsupport::DatabaseDigests(FPath);
    Scripted().AnswerModal(chooseOwnPair);
    Scripted().AnswerMessage(mrOk);
    form.ApplyToBtn->click();
    EXPECT_EQ(Scripted().Messages(), QStringList{DialogText::ChangedElsewhere});
    EXPECT_EQ(testsupport::DatabaseDigests(FPath), before) << "nothing is written";
    Scripted().ClearRequests();
    // Leaves without saving, so the row below holds the old period of 7 and the price from the
    // other workstation.
    form.CancelBtn->click();
  });
  EXPECT_EQ(Rows("select HOLD_PICKUP_PERIOD, DEFAULT_ITEM_PRICE from LOCATION_ITEM where " + pair),
            QStringList{"7|999"});

  // The second half needs a pair that nobody else has changed.
  reconnectToFreshDatabase();
  openItemMatrix(10000, 1, "Book", [&](TCircItemLocMtrxDlg &form) {
    form.HoldPeriodEdit->setText("5");
    Scripted().AnswerModal(chooseOwnPair);
    applySettingOf(form, form.HoldPeriodEdit);
    EXPECT_EQ(Scripted().Messages(), QStringList());
    // The apply has just changed the row under the open dialog. If the dialog still compared with
    // its first reading, it would take its own apply for a change from elsewhere and refuse this
    // save.
    form.DefaultItemPriceEdit->SetValue(12);
    form.OKBtn->click();
    EXPECT_EQ(Scripted().Messages(), QStringList()) << "no change of another workstation";
    EXPECT_FALSE(form.isVisible());
  });
  // The period comes from the apply and the price, 12.00 as 1200, from the OK after it.
  EXPECT_EQ(Rows("select HOLD_PICKUP_PERIOD, DEFAULT_ITEM_PRICE from LOCATION_ITEM where " + pair),
            QStringList{"5|1200"});
}

TEST_F(LocationRulesDialogsTest, AFailedSingleSettingApplyIsUndoneAndTold)
{
  testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
    reconnectToFreshDatabase();
    openItemMatrix(10000, 3, "DVD", [&](TCircItemLocMtrxDlg &form) {
      form.HoldPeriodEdit->setText("9");
      Scripted().AnswerModal([&](TForm &dialog) {
        auto &apply = dynamic_cast<TCircLocItemMatrixApplySettingsDlg &>(dialog);
        // The target is Book while the dialog is open on DVD, so the fault strikes the apply to
        // another pair and not the dialog's own save.
        select(apply.LocationsListBox, {"Central Library"});
        select(apply.ItemClassesListBox, {"Book"});
        // A failed read of the pair (its row, then its location's thresholds) stops the run; a
        // failed save is told once, and the pair, which has its row, is not listed as unset.
        testsupport::SaveUnderFault(
            point, FPath,
            [&] {
              apply.OKBtn->click();
              EXPECT_LE(Scripted().Messages().size(), 1);
            },
            [] { return !Scripted().Messages().isEmpty() && Scripted().Beeps() == 1; });
        Scripted().ClearRequests();
      });
      applySettingOf(form, form.HoldPeriodEdit);
    });
  });
}

TEST_F(LocationRulesDialogsTest, ThePatronTypeNodeOfALocationOpensItsRulesAndSaveKeepsTheHiddenPeriod)
{
  openPatronMatrix("ADULT", "Adult", [&](TCircLocUserMatrixDlg &form) {
    // The institution's name comes from the middle node of the chain that openPatronMatrix builds.
    EXPECT_EQ(form.Caption(), "Central Library + Adult [Quarnell Demo Library] Matrix");
    EXPECT_TRUE(form.StatusBar->SimpleText().startsWith("Last modified at "))
        << form.StatusBar->SimpleText().toStdString();
    EXPECT_EQ(form.ProcessingFeeEdit->Value(), 2.0);
    // The smallest amount the column can hold, stored as 1 hundredth.
    EXPECT_EQ(form.FeeCanceledAtCkeckInEdit->Value(), 0.01);
    EXPECT_EQ(form.ProcessingFeeForBlockComboBox->currentText(), "Yes");
    EXPECT_EQ(form.HoldWhenItemAtAnotherLogonLocationComboBox->currentText(), "Yes");
    EXPECT_EQ(form.RequestBibsWithNoItemsDruxComboBox->currentText(), "Yes, for all bibs without items");
    EXPECT_TRUE(form.PeriodRadioButton->isChecked());
    EXPECT_EQ(form.ExpirationPeriodEdit->text(), "2") << "a period shows as a plain number";
    EXPECT_EQ(form.ExpirationPeriodTypeComboBox->currentText(), "Years");
    EXPECT_FALSE(form.ExpirationDateTimePicker->isEnabled());
    EXPECT_FALSE(form.ExpirationTimeCheckBox->isChecked());
    // The dialog has no visible control for the account statement period. The test makes sure that
    // a save does not lose it just because the user cannot see it.
    EXPECT_FALSE(form.AccountStatementPeriodEdit->isVisible());
    EXPECT_EQ(form.DefaultDateEdit->date(), QDate(2026, 9, 1));
    form.ProcessingFeeEdit->SetValue(2.5);
    form.SaveBtn->click();
    EXPECT_FALSE(form.isVisible());
  });
  // 2.50 is stored as 250, and the hidden period is still 30 with unit 3.
  EXPECT_EQ(
      Rows("select PROCESSING_FEE, ACCOUNT_STATEMENT_PERIOD, ACCOUNT_STATEMENT_PERIOD_TYPE, USER_ID from "
           "LOCATION_PATRON where PATRON_TYPE_ID = 'ADULT'"),
      QStringList{"250|30|3|" + QString::number(Module.UserId)});
}

// Columns another program left empty show what an empty column means (now, no fee, a period of one
// year, no fixed date) and stay empty through a save that leaves them; a value set is stored.
TEST_F(LocationRulesDialogsTest, EmptyPatronRulesStayEmptyThroughASaveThatLeavesThem)
{
  exec("update LOCATION_PATRON set DEFAULT_DATE = null, PROCESSING_FEE = null, EXPIRATION_PERIOD = null, "
       "HOLD_NO_ITEMS = null, EXPIRE_DATE = null where PATRON_TYPE_ID = 'ADULT'");
  // The last column was not set to NULL, so its 1 shows that the save leaves filled columns alone
  // too.
  const QString stored =
      QStringLiteral("select DEFAULT_DATE, PROCESSING_FEE, EXPIRATION_PERIOD, HOLD_NO_ITEMS, EXPIRE_DATE, "
                     "PROCESSING_FEE_CANCELLED from LOCATION_PATRON where PATRON_TYPE_ID = 'ADULT'");
  openPatronMatrix("ADULT", "Adult", [&](TCircLocUserMatrixDlg &form) {
    EXPECT_EQ(form.DefaultDateEdit->date(), QDate::currentDate());
    EXPECT_EQ(form.ProcessingFeeEdit->Value(), 0.0);
    EXPECT_EQ(form.ExpirationPeriodEdit->text(), "1");
    // With neither a period nor a fixed date stored, the dialog falls back on the period, shown as
    // 1.
    EXPECT_TRUE(form.PeriodRadioButton->isChecked());
    form.SaveBtn->click();
    EXPECT_FALSE(form.isVisible());
  });
  // Saving what the edits show would have written today's date, a fee of 0 and a period of 1 in
  // place of the NULLs.
  EXPECT_EQ(Rows(stored), QStringList({"NULL|NULL|NULL|NULL|NULL|1"}));
  openPatronMatrix("ADULT", "Adult", [&](TCircLocUserMatrixDlg &form) {
    form.ExpirationPeriodEdit->setText("3");
    form.DefaultDateEdit->setDate(QDate(2027, 1, 4));
    form.SaveBtn->click();
    EXPECT_FALSE(form.isVisible());
  });
  const QStringList set = Rows(stored);
  ASSERT_EQ(set.size(), 1);
  // A date column is printed with its time of day, so the date and the columns after it are
  // checked separately and the time is left open.
  EXPECT_TRUE(set[0].startsWith("2027-01-04")) << set[0].toStdString();
  EXPECT_TRUE(set[0].endsWith("|NULL|3|NULL|NULL|1")) << set[0].toStdString();
}

// Another workstation changes, adds or deletes the pair's row while the dialog is open: Save writes
// nothing and tells it, the dialog shows the pair as stored, and the next Save of the user's change
// keeps the other workstation's.
TEST_F(LocationRulesDialogsTest, PatronRulesChangedElsewhereStopTheSaveAndTheDialogShowsThemAsStored)
{
  // The three ways a pair can change under an open dialog. The Child pair has no row when the
  // dialog opens, so its case shows that a row that has appeared since also counts as a change.
  const struct {
    QString patronType;
    QString name;
    const char *elsewhere;
    double fee; // the processing fee shown after the refusal
    QString stored;
  } cases[] = {
      {"ADULT", "Adult",
       "update LOCATION_PATRON set PROCESSING_FEE = 300 where LOCATION_ID = 10000 and PATRON_TYPE_ID = "
       "'ADULT'",
       3.0, "300|1"},
      {"CHILD", "Child",
       "insert into LOCATION_PATRON (LOCATION_ID, PATRON_TYPE_ID, PROCESSING_FEE, HOLD_AVAILABLE_CURRENT) "
       "values "
       "(10000, 'CHILD', 400, 0)",
       4.0, "400|1"},
      {"ADULT", "Adult", "delete from LOCATION_PATRON where LOCATION_ID = 10000 and PATRON_TYPE_ID = 'ADULT'",
       0.0, "0|1"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.elsewhere);
    reconnectToFreshDatabase();
    openPatronMatrix(c.patronType, c.name, [&](TCircLocUserMatrixDlg &form) {
      // The user's own change is in another column than the change from elsewhere, so the final
      // row can show that both were kept.
      form.HoldWhenItemAtLogonLocationComboBox->setCurrentIndex(1);
      exec(c.elsewhere);
      testsupport::ExpectChangedElsewhereRefusal(FPath, form.SaveBtn);
      ASSERT_TRUE(form.isVisible());
      EXPECT_EQ(form.ProcessingFeeEdit->Value(), c.fee);
      // The refusal shows the stored value again, so the user's choice is gone and is made a
      // second time below.
      EXPECT_EQ(form.HoldWhenItemAtLogonLocationComboBox->currentIndex(), 0);
      Scripted().ClearRequests();
      form.HoldWhenItemAtLogonLocationComboBox->setCurrentIndex(1);
      form.SaveBtn->click();
      EXPECT_EQ(Scripted().Messages(), QStringList()) << "the next save goes through";
      EXPECT_FALSE(form.isVisible());
    });
    // The fee comes from elsewhere and the 1 from the user. In the deleted case the row is created
    // again with the default fee, which gives "0|1".
    EXPECT_EQ(
        Rows("select PROCESSING_FEE, HOLD_AVAILABLE_CURRENT from LOCATION_PATRON where LOCATION_ID = 10000 "
             "and PATRON_TYPE_ID = '" +
             c.patronType + "'"),
        QStringList{c.stored});
    Scripted().ClearRequests();
  }
}

TEST_F(LocationRulesDialogsTest, ExpiryAndDeletionByFixedDateOrByPeriodWithATimeOfDay)
{
  openPatronMatrix("CHILD", "Child", [&](TCircLocUserMatrixDlg &form) {
    // The demo library has no rules for Child at Central Library, so the dialog starts from the
    // defaults and the first save creates the row.
    EXPECT_EQ(form.StatusBar->SimpleText(), "NOT SET!");
    EXPECT_EQ(form.ExpirationPeriodEdit->text(), "1");
    EXPECT_EQ(form.DeleteRecordPeriodEdit->text(), "5");
    EXPECT_EQ(form.DeleteRecordPeriodTypeComboBox->currentText(), "Years");
    EXPECT_EQ(form.ProcessingFeeEdit->Value(), 0.0);
    // Expiry on 30 June at 17:00; deletion two days after, at 06:30.
    form.FixedDateRadioButton->click();
    EXPECT_TRUE(form.ExpirationDateTimePicker->isEnabled());
    EXPECT_FALSE(form.ExpirationPeriodEdit->isEnabled());
    form.ExpirationDateTimePicker->setDate(QDate(2026, 6, 30));
    form.ExpirationTimeCheckBox->click();
    EXPECT_TRUE(form.ExpirationTimePicker->isEnabled());
    form.ExpirationTimePicker->setTime(QTime(17, 0));
    form.DeleteRecordPeriodEdit->setText("2");
    // Index 2 is the third unit, days, and is stored as 3.
    form.DeleteRecordPeriodTypeComboBox->setCurrentIndex(2);
    form.DeleteTimeCheckBox->click();
    form.DeleteTimePicker->setTime(QTime(6, 30));
    form.SaveBtn->click();
    EXPECT_FALSE(form.isVisible());
  });
  const QString columns =
      "select EXPIRE_DATE, expiration_period_time, DELETE_DATE, DELETE_PERIOD, "
      "DELETE_PERIOD_TYPE, delete_period_time from LOCATION_PATRON where PATRON_TYPE_ID = "
      "'CHILD'";
  // The two times of day are kept in different ways. A fixed expiry date carries its 17:00 itself,
  // and the column for the period's time stays NULL. A deletion by period has no date to carry it,
  // so its 06:30 is stored as seconds, 6 * 3600 + 30 * 60 = 23400. The unused DELETE_DATE holds
  // 1899-12-30, the zero day of the date type.
  EXPECT_EQ(Rows(columns), QStringList{"2026-06-30 17:00:00|NULL|1899-12-30 00:00:00|2|3|23400"});

  openPatronMatrix("CHILD", "Child", [&](TCircLocUserMatrixDlg &form) {
    EXPECT_TRUE(form.FixedDateRadioButton->isChecked());
    EXPECT_TRUE(form.ExpirationTimeCheckBox->isChecked());
    EXPECT_EQ(form.ExpirationTimePicker->time(), QTime(17, 0));
    // The zero day in DELETE_DATE must not be taken for a fixed date; the dialog has to come back
    // to deletion by period.
    EXPECT_TRUE(form.PeriodDeleteRadioButton->isChecked());
    EXPECT_TRUE(form.DeleteTimeCheckBox->isChecked());
    EXPECT_EQ(form.DeleteTimePicker->time(), QTime(6, 30));
    // The same date at midnight; deletion by period without a time of day.
    form.ExpirationTimeCheckBox->click();
    form.DeleteTimeCheckBox->click();
    form.SaveBtn->click();
  });
  // Without a time the fixed date falls back to midnight, while the period's time becomes NULL. A
  // period's time of 0 would mean midnight, so NULL is needed for no time at all.
  EXPECT_EQ(Rows(columns), QStringList{"2026-06-30 00:00:00|NULL|1899-12-30 00:00:00|2|3|NULL"});
  // A fixed date at midnight is read as a date without a time, so the box is unchecked on opening.
  openPatronMatrix("CHILD", "Child", [&](TCircLocUserMatrixDlg &form) {
    EXPECT_TRUE(form.FixedDateRadioButton->isChecked());
    EXPECT_FALSE(form.ExpirationTimeCheckBox->isChecked());
    EXPECT_FALSE(form.ExpirationTimePicker->isEnabled());
    EXPECT_FALSE(form.DeleteTimeCheckBox->isChecked());
  });
}

TEST_F(LocationRulesDialogsTest, ApplyingPatronRulesWritesEveryChosenPairInOneTransaction)
{
  testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
    reconnectToFreshDatabase();
    // With a third patron type the apply covers two locations times three types, six pairs in one
    // transaction. That gives the sweep many statements at which earlier pairs have already been
    // written.
    exec("insert into PATRON_TYPE (PATRON_TYPE_ID, INSTITUTION_ID, NAME) values ('STAFF', 1, 'Staff')");
    openPatronMatrix("ADULT", "Adult", [&](TCircLocUserMatrixDlg &form) {
      form.ItemPriceFeeEdit->SetValue(7.25);
      Scripted().AnswerModal([&](TForm &dialog) {
        auto &apply = dynamic_cast<TCircLocPatronMatrixApplySettingsDlg &>(dialog);
        EXPECT_EQ(apply.Caption(), "Apply Settings");
        select(apply.LocationsListBox, {"Central Library", "North Branch"});
        select(apply.PatronTypesListBox, {"Adult", "Child", "Staff"});
        testsupport::SaveUnderFault(
            point, FPath, [&] { apply.OKBtn->click(); },
            [] { return Scripted().Messages() == QStringList{dbNotUpdated} && Scripted().Beeps() == 1; });
        Scripted().ClearRequests();
        // The Apply dialog closes after a failure as well; the rules dialog below it stays open
        // with its edits.
        EXPECT_FALSE(apply.isVisible());
      });
      form.ApplyToBtn->click();
      EXPECT_TRUE(form.isVisible());
    });
    // Checked only in the round without a fault. Six rows with equal minimum and maximum mean that
    // every pair got 7.25, and the 30 shows that the hidden account statement period is applied
    // along with the visible rules.
    if (!point.Number) {
      EXPECT_EQ(Rows("select count(*), min(ITEM_PRICE_FEE_REMAIN), max(ITEM_PRICE_FEE_REMAIN), "
                     "min(ACCOUNT_STATEMENT_PERIOD) from LOCATION_PATRON"),
                QStringList{"6|725|725|30"});
    }
  });
}

TEST_F(LocationRulesDialogsTest, AFailedPatronRulesSaveIsUndoneToldAndKeepsTheEdits)
{
  testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
    reconnectToFreshDatabase();
    openPatronMatrix("ADULT", "Adult", [&](TCircLocUserMatrixDlg &form) {
      // A change that differs from the stored row, so that the check at the end can tell kept
      // edits from reloaded ones.
      form.HoldWhenItemAtLogonLocationComboBox->setCurrentIndex(1);
      // A lost connection is told as every dialog tells it.
      testsupport::SaveUnderFault(
          point, FPath, [&] { form.SaveBtn->click(); },
          [&] {
            // For this error code only the number of messages is checked, neither the wording nor
            // a beep. The other faults need the dialog's own message and one beep.
            return point.ErrorCode == 3113
                       ? Scripted().Messages().size() == 1
                       : Scripted().Messages() == QStringList{dbNotUpdated} && Scripted().Beeps() == 1;
          });
      Scripted().ClearRequests();
      EXPECT_EQ(form.isVisible(), point.Number != 0);
      // Unlike a change from elsewhere, a failed save does not reload the dialog, so the user can
      // try again without typing.
      if (point.Number) {
        EXPECT_EQ(form.HoldWhenItemAtLogonLocationComboBox->currentIndex(), 1);
      }
    });
  });
}

// The amount columns hold whole hundredths in twelve digits: every amount up to them opens whole
// in its edit (the edit's typed limit never cuts it), and an unedited save stores it as loaded.
TEST_F(LocationRulesDialogsTest, StoredAmountsOpenWholeAndAnUneditedSaveKeepsThem)
{
  // 12,345.67 is an ordinary amount, 3000000000 no longer fits in 32 bits, and 999999999999 is the
  // largest that twelve digits can hold.
  for (const qint64 hundredths : {qint64(1234567), qint64(3000000000), qint64(999999999999)}) {
    SCOPED_TRACE(hundredths);
    const QString stored = QString::number(hundredths);
    exec("update LOCATION_ITEM set DEFAULT_ITEM_PRICE = " + stored +
         " where LOCATION_ID = 10000 and ITEM_CLASS_ID = 3");
    exec("update LOCATION_PATRON set PROCESSING_FEE = " + stored + " where PATRON_TYPE_ID = 'ADULT'");
    openItemMatrix(10000, 3, "DVD", [&](TCircItemLocMtrxDlg &form) {
      // Compared as whole units through Amount and not as a double, so that a difference in the
      // last hundredth cannot be lost in rounding.
      EXPECT_EQ(form.DefaultItemPriceEdit->Amount(), Amount::Units(hundredths));
      form.OKBtn->click();
      EXPECT_FALSE(form.isVisible());
    });
    openPatronMatrix("ADULT", "Adult", [&](TCircLocUserMatrixDlg &form) {
      EXPECT_EQ(form.ProcessingFeeEdit->Amount(), Amount::Units(hundredths));
      form.SaveBtn->click();
      EXPECT_FALSE(form.isVisible());
    });
    // Both dialogs were saved without an edit, so the columns must hold the very digits that were
    // set.
    EXPECT_EQ(
        Rows("select DEFAULT_ITEM_PRICE from LOCATION_ITEM where LOCATION_ID = 10000 and ITEM_CLASS_ID = 3"),
        QStringList{stored});
    EXPECT_EQ(Rows("select PROCESSING_FEE from LOCATION_PATRON where PATRON_TYPE_ID = 'ADULT'"),
              QStringList{stored});
  }
}

TEST_F(LocationRulesDialogsTest, AnAmountBeyondItsColumnIsRefusedWithTheDialogsMessage)
{
  // One hundredth more than the largest amount the column takes, and so the smallest that has to
  // be refused.
  const qint64 tooLarge = Amount::Units(1000000000000); // 10,000,000,000.00
  const QStringList itemRow =
      Rows("select " + itemColumns + " from LOCATION_ITEM where LOCATION_ID = 10000 and ITEM_CLASS_ID = 3");
  const QStringList patronRow = Rows("select * from LOCATION_PATRON where PATRON_TYPE_ID = 'ADULT'");
  openItemMatrix(10000, 3, "DVD", [&](TCircItemLocMtrxDlg &form) {
    form.DefaultItemPriceEdit->SetAmount(tooLarge);
    // Saving and applying are both tried, since each could write the amount. Apply To is refused
    // before its own dialog opens, so no modal answer is queued.
    for (TButton *button : {form.OKBtn, form.ApplyToBtn}) {
      Scripted().AnswerMessage(mrOk);
      button->click();
      EXPECT_EQ(Scripted().Messages(), QStringList{"The database was not updated"});
      EXPECT_EQ(Scripted().Beeps(), 1);
      Scripted().ClearRequests();
    }
    EXPECT_TRUE(form.isVisible());
  });
  openPatronMatrix("ADULT", "Adult", [&](TCircLocUserMatrixDlg &form) {
    // The fee is another edit than the one in the test of stored amounts, and the dialog tells the
    // refusal in its own words.
    form.ItemPriceFeeEdit->SetAmount(tooLarge);
    for (TButton *button : {form.SaveBtn, form.ApplyToBtn}) {
      Scripted().AnswerMessage(mrOk);
      button->click();
      EXPECT_EQ(Scripted().Messages(), QStringList{dbNotUpdated});
      EXPECT_EQ(Scripted().Beeps(), 1);
      Scripted().ClearRequests();
    }
    EXPECT_TRUE(form.isVisible());
  });
  EXPECT_EQ(
      Rows("select " + itemColumns + " from LOCATION_ITEM where LOCATION_ID = 10000 and ITEM_CLASS_ID = 3"),
      itemRow);
  // All columns are compared, so not even the user or the time of the last change may have moved.
  EXPECT_EQ(Rows("select * from LOCATION_PATRON where PATRON_TYPE_ID = 'ADULT'"), patronRow);
}

// A home currency of four decimals: an amount of the columns' whole hundredths typed with a third
// or fourth decimal is refused naming its field, on saving and on applying, and nothing is written;
// noughts there are no decimals.
TEST_F(LocationRulesDialogsTest, AnAmountOfMoreDecimalsThanItsColumnIsRefusedNamingItsField)
{
  TCurrencyFormat *home = MainDM->CurrencyController->Formats()->GetItem(0);
  // The currency formats belong to the main data module and outlive the dialogs opened here, so
  // the old number of decimals is kept and set back at the end.
  const int decimals = home->DecimalDigits();
  home->SetDecimalDigits(4);
  // The edits learn of the new format through this call; setting the digits alone does not
  // announce it.
  MainDM->CurrencyController->NotifyFormatsChanged();
  const QStringList itemRow =
      Rows("select " + itemColumns + " from LOCATION_ITEM where LOCATION_ID = 10000 and ITEM_CLASS_ID = 3");
  const QStringList patronRow = Rows("select * from LOCATION_PATRON where PATRON_TYPE_ID = 'ADULT'");
  // Presses each button in turn and expects the same single message from each. The answer is
  // queued anew for every click and the messages are cleared after it.
  const auto refused = [](const std::vector<TButton *> &buttons, const QString &told) {
    for (TButton *button : buttons) {
      Scripted().AnswerMessage(mrOk);
      button->click();
      EXPECT_EQ(Scripted().Messages(), QStringList{told});
      Scripted().ClearRequests();
    }
  };
  openItemMatrix(10000, 3, "DVD", [&](TCircItemLocMtrxDlg &form) {
    // Amount counts in ten-thousandths, so 123456 is 12.3456, two decimals more than the column's
    // hundredths can hold.
    form.DefaultItemPriceEdit->SetAmount(123456);
    EXPECT_EQ(form.DefaultItemPriceEdit->text(), "$12.3456");
    refused({form.OKBtn, form.ApplyToBtn}, "Default Item Price takes at most 2 decimals.");
    EXPECT_TRUE(form.isVisible());
  });
  openPatronMatrix("ADULT", "Adult", [&](TCircLocUserMatrixDlg &form) {
    // 5 is 0.0005, less than a hundredth. Cutting it off would store 0 without a word, so it has
    // to be refused like the larger amount.
    form.FeeCanceledAtCkeckInEdit->SetAmount(5);
    refused({form.SaveBtn, form.ApplyToBtn}, "Processing Fee Canceled At Check-in takes at most 2 decimals.");
    EXPECT_TRUE(form.isVisible());
  });
  EXPECT_EQ(
      Rows("select " + itemColumns + " from LOCATION_ITEM where LOCATION_ID = 10000 and ITEM_CLASS_ID = 3"),
      itemRow);
  EXPECT_EQ(Rows("select * from LOCATION_PATRON where PATRON_TYPE_ID = 'ADULT'"), patronRow);
  openPatronMatrix("ADULT", "Adult", [&](TCircLocUserMatrixDlg &form) {
    // 12.3400 has four decimals on show, but the last two are noughts. It is a whole number of
    // hundredths and is stored as 1234.
    form.ProcessingFeeEdit->SetAmount(123400);
    form.SaveBtn->click();
    EXPECT_FALSE(form.isVisible());
  });
  EXPECT_EQ(Rows("select PROCESSING_FEE from LOCATION_PATRON where PATRON_TYPE_ID = 'ADULT'"),
            QStringList{"1234"});
  home->SetDecimalDigits(decimals);
  MainDM->CurrencyController->NotifyFormatsChanged();
}

// A home currency of no decimals, or of one, shows an amount of whole hundredths rounded (2.55 as
// "$3" or "$2.6", 0.01 as "$0" or "$0.0"): a save that changed another rule, and an Apply To, keep
// the amount as stored; an amount typed is stored as shown.
TEST_F(LocationRulesDialogsTest, AnAmountTheCurrencyShowsRoundedIsKeptUnlessTyped)
{
  TCurrencyFormat *home = MainDM->CurrencyController->Formats()->GetItem(0);
  const int decimals = home->DecimalDigits();
  const QString price =
      "select DEFAULT_ITEM_PRICE from LOCATION_ITEM where LOCATION_ID = 10000 and ITEM_CLASS_ID = %1";
  const QString fees = "select PROCESSING_FEE, ITEM_PRICE_FEE_REMAIN from LOCATION_PATRON where "
                       "LOCATION_ID = 10000 and PATRON_TYPE_ID = 'ADULT'";
  // Each case gives what 2.55 looks like with that many decimals, a text typed over it, and the
  // hundredths then stored: "$4" as 400 and "$4.5" as 450.
  const struct {
    int Decimals;
    QString Shown;
    QString Typed;
    QString Stored;
  } currencies[] = {{0, "$3", "$4", "400"}, {1, "$2.6", "$4.5", "450"}};
  for (const auto &c : currencies) {
    SCOPED_TRACE(c.Decimals);
    home->SetDecimalDigits(c.Decimals);
    MainDM->CurrencyController->NotifyFormatsChanged();
    // Sets the amounts in each round, since the typed amounts of the round before are still
    // stored. The price goes into all rules of Central Library, so Book starts from 255 as well.
    exec("update LOCATION_ITEM set DEFAULT_ITEM_PRICE = 255 where LOCATION_ID = 10000");
    exec("update LOCATION_PATRON set PROCESSING_FEE = 255, ITEM_PRICE_FEE_REMAIN = 1 where PATRON_TYPE_ID = "
         "'ADULT'");
    openItemMatrix(10000, 3, "DVD", [&](TCircItemLocMtrxDlg &form) {
      EXPECT_EQ(form.DefaultItemPriceEdit->text(), c.Shown);
      // Changes a rule that is not an amount, so that the save has something to write while the
      // price edit stays untouched.
      form.HoldPeriodEdit->setText("9");
      Scripted().AnswerModal([&](TForm &dialog) {
        auto &apply = dynamic_cast<TCircLocItemMatrixApplySettingsDlg &>(dialog);
        select(apply.LocationsListBox, {"Central Library"});
        select(apply.ItemClassesListBox, {"Book"});
        apply.OKBtn->click();
      });
      // Applying and saving follow each other in one dialog, because both take the price from the
      // same edit and both could write the rounded 300 or 260.
      form.ApplyToBtn->click();
      form.OKBtn->click();
      EXPECT_FALSE(form.isVisible());
    });
    EXPECT_EQ(Rows(price.arg(3)), QStringList{"255"});
    EXPECT_EQ(Rows(price.arg(1)), QStringList{"255"});
    openPatronMatrix("ADULT", "Adult", [&](TCircLocUserMatrixDlg &form) {
      EXPECT_EQ(form.ProcessingFeeEdit->text(), c.Shown);
      form.ExpirationPeriodEdit->setText("7");
      form.SaveBtn->click();
      EXPECT_FALSE(form.isVisible());
    });
    // Neither fee was touched. The second one, 0.01, shows as nought and would be wiped out if the
    // text on show were stored.
    EXPECT_EQ(Rows(fees), QStringList{"255|1"});
    openItemMatrix(10000, 3, "DVD", [&](TCircItemLocMtrxDlg &form) {
      form.DefaultItemPriceEdit->setText(c.Typed);
      form.OKBtn->click();
      EXPECT_FALSE(form.isVisible());
    });
    // Typed text counts as the user's own amount, so the 255 gives way to what is shown.
    EXPECT_EQ(Rows(price.arg(3)), QStringList{c.Stored});
    openPatronMatrix("ADULT", "Adult", [&](TCircLocUserMatrixDlg &form) {
      form.ItemPriceFeeEdit->setText(c.Typed);
      form.SaveBtn->click();
      EXPECT_FALSE(form.isVisible());
    });
    // Only the fee that was typed changes; the processing fee beside it keeps its 255.
    EXPECT_EQ(Rows(fees), QStringList{"255|" + c.Stored});
  }
  // Puts the shared format back and announces it, so that later tests see the usual decimals.
  home->SetDecimalDigits(decimals);
  MainDM->CurrencyController->NotifyFormatsChanged();
}

} // namespace

// Numbers another program stored to more digits than a double holds, and beyond what the edits
// show, stay as stored when the user leaves their edits: saved as shown, and applied to another
// pair, the row keeps every digit; an edit the user changed stores what it shows.
TEST_F(LocationRulesDialogsTest, WideNumbersTheUserLeavesAreSavedAndAppliedToTheirLastDigit)
{
  // A double keeps about 15 to 17 digits. It would round the end of the first number away and turn
  // the second into exactly 1, so either one shows whether a value went through a double.
  const QString wide = "12345678901234567890.123456789012345678";
  const QString fine = "1.0000000000000000000000000000000000001";
  exec("update LOCATION_ITEM set DEPRECIATION_RATE = " + wide + ", MAXIMUM_DEPRECIATION = " + fine +
       ", BINDING_COST = " + wide + ", LAMINATION_COST = " + fine + ", SURCHARGE = " + wide +
       " where LOCATION_ID = 10000 and ITEM_CLASS_ID = 3");
  const QString numbers = "select DEPRECIATION_RATE, MAXIMUM_DEPRECIATION, BINDING_COST, LAMINATION_COST, "
                          "SURCHARGE from LOCATION_ITEM where LOCATION_ID = 10000 and ITEM_CLASS_ID = %1";
  // In the order of the columns selected above: the two kinds of number alternate, so each column
  // has another value than its neighbour.
  const QString stored = wide + "|" + fine + "|" + wide + "|" + fine + "|" + wide;
  // Nothing is edited. The save has to write the numbers as they were read, not as the edits show
  // them.
  openItemMatrix(10000, 3, "DVD", [&](TCircItemLocMtrxDlg &form) {
    form.OKBtn->click();
    EXPECT_FALSE(form.isVisible());
  });
  EXPECT_EQ(Rows(numbers.arg(3)), QStringList{stored});
  openItemMatrix(10000, 3, "DVD", [&](TCircItemLocMtrxDlg &form) {
    Scripted().AnswerModal([&](TForm &dialog) {
      auto &apply = dynamic_cast<TCircLocItemMatrixApplySettingsDlg &>(dialog);
      select(apply.LocationsListBox, {"Central Library"});
      select(apply.ItemClassesListBox, {"Book"});
      apply.OKBtn->click();
    });
    // The apply comes before the surcharge is edited, so Book gets the stored surcharge with all
    // its digits. The changed one goes only into the DVD row with the OK that follows.
    form.ApplyToBtn->click();
    form.SurchargeEdit->SetValue(12.5);
    form.OKBtn->click();
    EXPECT_FALSE(form.isVisible());
  });
  EXPECT_EQ(Rows(numbers.arg(1)), QStringList{stored});
  // The edited surcharge is stored as 12.5, while the four numbers beside it keep their digits.
  // One changed edit must not make the save take the others from the screen.
  EXPECT_EQ(Rows(numbers.arg(3)), QStringList{wide + "|" + fine + "|" + wide + "|" + fine + "|12.5"});
}
