/*
 * Drives five code list dialogs of the acquisitions module through their real buttons and grids,
 * and compares the outcome with the database. A test opens a dialog by its node key and passes a
 * callback that edits cells, queues answers for expected message boxes and clicks; afterwards it
 * queries the table. The dialogs share the add, remove and save flow but differ in their checks,
 * message types, beeps and trimming, so the expectations are spelled out per dialog. The last two
 * tests repeat a delete or a save under injected database faults.
 */
#include "acquisitions/AcqsCodeLists.h"
#include "core/MainDataModule.h"
#include "core/NodeKeys.h"
#include "platform/oracle/Session.h"
#include "platform/ui/Forms.h"
#include "platform/ui/VirtualTree.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

using testsupport::Scripted;
using testsupport::TListDriver;

const QString duplicateText = QStringLiteral("Duplicate entries are not allowed.");
const QString recordInUseText =
    QStringLiteral("The selected record cannot be deleted because it is in use by the system.");
const QString categoryInUseText =
    QStringLiteral("The selected category may not be deleted because it is in use by the system.");

// The demo's lists, with rows that use condition code 2, subject code 3 and payment method 2.
class AcqsCodeListsTest : public TDemoMainWindowTest {
protected:
  AcqsCodeListsTest() : TDemoMainWindowTest({QStringLiteral("tests/acquisitions/schema/code-list-uses.sql")})
  {}

  void SetUp() override { connectAdmin(); }

  // The callback runs against the open dialog. Rows are checked after this returns, when the
  // dialog has been dealt with.
  template <class T> void open(const QString &key, const std::function<void(T &)> &drive)
  {
    Open<T>(key, key, drive);
  }

  // Gives the types in the order the messages were shown, since the last ClearRequests, so a test
  // can tell an error from a warning with similar text.
  static QList<int> messageTypes()
  {
    QList<int> types;
    for (const testsupport::Request &request : Scripted().Requests(testsupport::Request::Message))
      types << request.type;
    return types;
  }

  static void clickDefault(TCodeListDialog &dialog, int row)
  {
    // Toggles the check of the row's node, the way to move the default, because the default is a
    // check state and not a cell text.
    dialog.Grid->ToggleCheck(TListDriver(dialog.Grid).Node(row));
  }
};

TEST_F(AcqsCodeListsTest, EachNodeOpensItsListInItsOrderWithItsStatus)
{
  open<TAcqsReasonCodesDlg>(NodeKey::AcqConditionCodes, [&](TAcqsReasonCodesDlg &dialog) {
    EXPECT_EQ(dialog.Caption(), "Condition Codes");
    // Column 1 holds the text because column 0 is taken by the default mark; dialogs without a
    // default, such as the subject codes, have their text in column 0.
    EXPECT_EQ(TListDriver(dialog.Grid).Column(1), QStringList({"New", "Damaged", "Used - good"}));
    EXPECT_EQ(TListDriver(dialog.Grid).Column(0), QStringList({"", "", ""})) << "the default is a radio";
    EXPECT_EQ(dialog.Grid->CheckState(TListDriver(dialog.Grid).Node(0)), csCheckedNormal);
    EXPECT_EQ(dialog.StatusBar->SimpleText().toStdString(), "Last modified at 3/2/2026 9:15:00 AM by Demo Administrator");
    EXPECT_EQ(dialog.DeleteButton->text(), "Remove");
    EXPECT_EQ(ui::HelpContext(&dialog), 832);
  });
  open<TAcqsSubjectCodesDlg>(NodeKey::AcqSubjectCodes, [&](TAcqsSubjectCodesDlg &dialog) {
    EXPECT_EQ(dialog.Caption(), "Subject Codes");
    // The order ignores case: a plain character order would put "history" after "Music", as the
    // SQL query in the subject removal test does.
    EXPECT_EQ(TListDriver(dialog.Grid).Column(), QStringList({"Art", "history", "Music"}));
    EXPECT_EQ(dialog.StatusBar->SimpleText().toStdString(), "Last modified at 3/3/2026 10:01:00 AM by Demo Administrator");
    EXPECT_EQ(ui::HelpContext(&dialog), 855);
  });
  open<TAcqsPaymentTypesDlg>(NodeKey::AcqPaymentMethods, [&](TAcqsPaymentTypesDlg &dialog) {
    EXPECT_EQ(dialog.Caption(), "Payment Methods");
    EXPECT_EQ(TListDriver(dialog.Grid).Column(1), QStringList({"Credit card", "Invoice"}));
    EXPECT_EQ(dialog.StatusBar->SimpleText().toStdString(), "Last modified at 3/4/2026 11:01:00 AM by Demo Administrator");
  });
  open<TAcqsShippingMethodsDlg>(NodeKey::AcqShippingMethods, [&](TAcqsShippingMethodsDlg &dialog) {
    EXPECT_EQ(dialog.Caption(), "Shipping Methods");
    EXPECT_EQ(TListDriver(dialog.Grid).Column(), QStringList({"air freight", "Surface mail"}))
        << "without the deleted Courier";
    EXPECT_EQ(dialog.StatusBar->SimpleText().toStdString(), "Last modified at 3/5/2026 12:01:00 PM by Demo Administrator");
  });
  open<TPurchaseRequestsCategories>(
      NodeKey::AcqPurchaseRequestCategories, [&](TPurchaseRequestsCategories &dialog) {
        EXPECT_EQ(dialog.Caption(), "Purchase Request Categories");
        EXPECT_EQ(TListDriver(dialog.Grid).Column(), QStringList({"course reserve", "Reader request"}));
        EXPECT_EQ(dialog.StatusBar->SimpleText(),
                  "Last modified at 3/6/2026 1:01:00 PM by Demo Administrator");
      });
}

TEST_F(AcqsCodeListsTest, AnEmptyListShowsNotSetAndSavesWithoutADefault)
{
  // The rows that use a payment method go first; while they refer to it, its delete could be
  // refused.
  exec("delete from TEST_CODE_USE_ACQ");
  exec("delete from PAYMENT_METHOD where INSTITUTION_ID = 1");
  open<TAcqsPaymentTypesDlg>(NodeKey::AcqPaymentMethods, [&](TAcqsPaymentTypesDlg &dialog) {
    EXPECT_EQ(dialog.RowCount(), 0);
    EXPECT_EQ(dialog.StatusBar->SimpleText(), "NOT SET!");
    // The rule that a default must be chosen applies only to a list with rows, so this save closes
    // the dialog without a message.
    dialog.SaveButton->click();
    EXPECT_FALSE(dialog.isVisible());
  });
  EXPECT_EQ(Scripted().Messages(), QStringList());
  // Prepaid lies outside institution 1, so neither the delete above nor the save of the empty list
  // touches it.
  EXPECT_EQ(Rows("select PAYMENT_METHOD_NAME from PAYMENT_METHOD"), QStringList({"Prepaid"}));
}

TEST_F(AcqsCodeListsTest, ListsWithRowsAndNoDefaultAreRefusedAndOneClickLeavesOneDefault)
{
  // Only institution 1 loses its default. Mint, in institution 2, keeps its own and must still
  // have it after the save.
  exec("update Condition_Code set Is_Default = 0 where Institution_ID = 1");
  open<TAcqsReasonCodesDlg>(NodeKey::AcqConditionCodes, [&](TAcqsReasonCodesDlg &dialog) {
    dialog.AddButton->click();
    // A new row opens its cell editor. The tests close it before they set the cell directly, here
    // as row 3 after the three stored codes.
    dialog.Grid->CancelEditNode();
    dialog.SetCell(3, 1, "Rebound");
    // The trailing blank must survive: condition texts are stored as entered, unlike category
    // names, which are trimmed.
    dialog.SetCell(0, 1, "New ");
    // The answer is queued before the click because the message box appears, and has to be
    // answered, while the click is still being handled.
    Scripted().AnswerMessage(mrOk);
    dialog.SaveButton->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(Scripted().Messages(), QStringList({"A default condition code must be selected."}));
    EXPECT_EQ(messageTypes(), QList<int>({mtError}));
    EXPECT_EQ(Scripted().Beeps(), 1);
    // The default goes to row 3 and then to row 2. The second click must clear the first, leaving
    // 0, 0, 1, 0 over the four rows.
    clickDefault(dialog, 3);
    clickDefault(dialog, 2);
    for (int r = 0; r < 4; ++r)
      EXPECT_EQ(dialog.Row(r).Fields.value("IS_DEFAULT").toInt(), r == 2 ? 1 : 0) << r;
    dialog.SaveButton->click();
    EXPECT_FALSE(dialog.isVisible());
  });
  EXPECT_EQ(Rows("select Condition_Code_ID, Condition, Is_Default, Institution_ID, Modified_By from "
                 "Condition_Code order by 1"),
            QStringList({"1|New |0|1|1", "2|Damaged|0|1|1", "3|Used - good|1|1|1", "4|Mint|1|2|1",
                         "100|Rebound|0|1|1"}));
  // Drops the messages of the first dialog; otherwise the list compared below would still contain
  // the condition code text.
  Scripted().ClearRequests();
  exec("update PAYMENT_METHOD set IS_DEFAULT = 0");
  open<TAcqsPaymentTypesDlg>(NodeKey::AcqPaymentMethods, [&](TAcqsPaymentTypesDlg &dialog) {
    Scripted().AnswerMessage(mrOk);
    dialog.SaveButton->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(Scripted().Messages(), QStringList({"A default payment method must be selected."}));
    // The same refusal is a warning here but an error for condition codes.
    EXPECT_EQ(messageTypes(), QList<int>({mtWarning}));
    clickDefault(dialog, 0);
    dialog.SaveButton->click();
    EXPECT_FALSE(dialog.isVisible());
  });
  EXPECT_EQ(Rows("select PAYMENT_METHOD_NAME, IS_DEFAULT from PAYMENT_METHOD order by 1"),
            QStringList({"Credit card|1", "Invoice|0", "Prepaid|0"}));
}

// Texts that differ only in case or trailing blanks are different; blanks alone are refused, and
// the checks come in each dialog's order.
TEST_F(AcqsCodeListsTest, TheChecksOfEachDialogRefuseExactDuplicatesAndBlankTexts)
{
  struct TCase {
    const char *first, *second;
    QStringList told; // empty: saved
  };
  // Row 0 stays "New", so the last case has both a blank text in row 1 and a duplicate in row 2.
  // It expects the duplicate message, which shows that this dialog looks for duplicates before
  // blanks.
  const TCase conditions[] = {
      {"Damaged", "damaged", {}},
      {"Damaged", "Damaged ", {}},
      {"Old", "   ", {"There is at least one invalid entry - condition code description cannot be empty."}},
      {"   ", "New", {duplicateText}},
  };
  for (const TCase &c : conditions) {
    // Cases that are accepted change the stored rows, so the next case needs the original list
    // again.
    reconnectToFreshDatabase();
    Scripted().ClearRequests();
    open<TAcqsReasonCodesDlg>(NodeKey::AcqConditionCodes, [&](TAcqsReasonCodesDlg &dialog) {
      dialog.SetCell(1, 1, c.first);
      dialog.SetCell(2, 1, c.second);
      if (!c.told.isEmpty())
        Scripted().AnswerMessage(mrOk);
      dialog.SaveButton->click();
      EXPECT_EQ(dialog.isVisible(), !c.told.isEmpty()) << c.first << "/" << c.second;
    });
    EXPECT_EQ(Scripted().Messages(), c.told) << c.first << "/" << c.second;
  }
  // The cells written are the only two rows of this list, so the pair is compared with nothing
  // else on screen. "Air" and "air" count as different names and are saved.
  const TCase shipping[] = {
      {"Air", "Air", {duplicateText}},
      {" ", "Air", {"There is at least one invalid entry - name cannot be empty."}},
      {"Air", "air", {}},
  };
  for (const TCase &c : shipping) {
    reconnectToFreshDatabase();
    Scripted().ClearRequests();
    open<TAcqsShippingMethodsDlg>(NodeKey::AcqShippingMethods, [&](TAcqsShippingMethodsDlg &dialog) {
      dialog.SetCell(0, 0, c.first);
      dialog.SetCell(1, 0, c.second);
      if (!c.told.isEmpty())
        Scripted().AnswerMessage(mrOk);
      dialog.SaveButton->click();
      EXPECT_EQ(dialog.isVisible(), !c.told.isEmpty()) << c.first << "/" << c.second;
      if (!c.told.isEmpty()) {
        EXPECT_EQ(TListDriver(dialog.Grid).EditedRow(), 0) << "the editor opens on the first of the pair";
      }
    });
    EXPECT_EQ(Scripted().Messages(), c.told) << c.first << "/" << c.second;
  }
}

TEST_F(AcqsCodeListsTest, AddWaitsUntilEveryTextIsFilledIn)
{
  open<TAcqsSubjectCodesDlg>(NodeKey::AcqSubjectCodes, [&](TAcqsSubjectCodesDlg &dialog) {
    dialog.AddButton->click();
    dialog.Grid->CancelEditNode();
    // The row added above is still blank, so the second click must add nothing: the count stays at
    // 3 + 1 = 4 and the editor returns to row 3.
    Scripted().AnswerMessage(mrOk);
    dialog.AddButton->click();
    EXPECT_EQ(dialog.RowCount(), 4);
    EXPECT_EQ(TListDriver(dialog.Grid).EditedRow(), 3);
    EXPECT_EQ(Scripted().Messages(),
              QStringList({"There is at least one invalid entry -  blank fields are not allowed."}));
    EXPECT_EQ(Scripted().Beeps(), 1);
  });
  open<TPurchaseRequestsCategories>(
      NodeKey::AcqPurchaseRequestCategories, [&](TPurchaseRequestsCategories &dialog) {
        dialog.AddButton->click();
        // This dialog prevents a second blank row by disabling the button, where the subject codes
        // dialog shows a message instead.
        EXPECT_FALSE(dialog.AddButton->isEnabled()) << "the new row waits for its name";
        // The name is typed through the list driver, and the button must come back on as soon as
        // the row has a name.
        TListDriver(dialog.Grid).Type(2, 0, "Interlibrary");
        EXPECT_TRUE(dialog.AddButton->isEnabled());
      });
}

TEST_F(AcqsCodeListsTest, ARemovedShippingMethodIsMarkedDeletedAndItsNameEnteredAgainRevivesIt)
{
  open<TAcqsShippingMethodsDlg>(NodeKey::AcqShippingMethods, [&](TAcqsShippingMethodsDlg &dialog) {
    // Row 1 is Surface mail, method 1. Its removal needs no answer, and the save below keeps the
    // row with Is_Deleted set to 1.
    TListDriver(dialog.Grid).Select({1});
    dialog.DeleteButton->click();
    // A new method removed before any save leaves no row.
    dialog.AddButton->click();
    dialog.Grid->CancelEditNode();
    TListDriver(dialog.Grid).Select({1});
    dialog.DeleteButton->click();
    dialog.AddButton->click();
    dialog.Grid->CancelEditNode();
    // One character more than is kept: 81 go in and the grid shows 80, so the text is cut before
    // the save.
    dialog.SetCell(1, 0, QString(81, u'x'));
    dialog.AddButton->click();
    dialog.Grid->CancelEditNode();
    // Courier is stored as method 3 but marked deleted, so it was not in the list. Entering it as
    // a new method must clear that mark and keep id 3, not insert a second Courier.
    dialog.SetCell(2, 0, "Courier");
    EXPECT_EQ(TListDriver(dialog.Grid).Column(), QStringList({"air freight", QString(80, u'x'), "Courier"}));
    dialog.SaveButton->click();
    EXPECT_FALSE(dialog.isVisible());
  });
  EXPECT_EQ(
      Rows("select Method_ID, Method_Name, Is_Deleted from Shipping_Method order by 1"),
      QStringList({"1|Surface mail|1", "2|air freight|0", "3|Courier|0", "101|" + QString(80, u'x') + "|0"}));
  open<TAcqsShippingMethodsDlg>(NodeKey::AcqShippingMethods, [&](TAcqsShippingMethodsDlg &dialog) {
    dialog.AddButton->click();
    dialog.Grid->CancelEditNode();
    // Three methods are listed now, so the new row is row 3. Its name belongs to method 1, removed
    // by the previous save.
    dialog.SetCell(3, 0, "Surface mail");
    dialog.SaveButton->click();
    EXPECT_FALSE(dialog.isVisible());
  });
  EXPECT_EQ(Rows("select Method_Name, Is_Deleted from Shipping_Method where Method_ID = 1"),
            QStringList({"Surface mail|0"}));
  // Still four rows: the name entered again used the old row.
  EXPECT_EQ(Rows("select count(*) from Shipping_Method"), QStringList({"4"}));
}

TEST_F(AcqsCodeListsTest, AStoredShippingMethodRenamedToADeletedOneIsRefused)
{
  open<TAcqsShippingMethodsDlg>(NodeKey::AcqShippingMethods, [&](TAcqsShippingMethodsDlg &dialog) {
    // Row 1 already has its own stored record, method 1, so unlike a new row it cannot take over
    // the deleted Courier record. The save is refused and the editor opens on the renamed row.
    dialog.SetCell(1, 0, "Courier");
    Scripted().AnswerMessage(mrOk);
    dialog.SaveButton->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(Scripted().Messages(), QStringList({duplicateText}));
    EXPECT_EQ(TListDriver(dialog.Grid).EditedRow(), 1);
  });
  EXPECT_EQ(Rows("select Method_ID, Method_Name, Is_Deleted from Shipping_Method order by 1"),
            QStringList({"1|Surface mail|0", "2|air freight|0", "3|Courier|1"}));
}

// Names are compared as the save leaves them: two methods may swap their names, one may take the
// name another gives up, and a new method so named is added beside them; each keeps its row.
TEST_F(AcqsCodeListsTest, ShippingMethodsMayTakeTheNamesOthersGiveUpInTheSameSave)
{
  // In the swap, row 0 is method 2 and becomes "Surface mail" while method 1 becomes "air
  // freight". Comparing each new name with what is still stored would refuse this, although the
  // final names are all different.
  const struct {
    const char *name;
    std::vector<QString> names; // for the rows "air freight" (2) and "Surface mail" (1), then a new one
    QStringList stored;
  } cases[] = {
      {"swapped", {"Surface mail", "air freight"}, {"1|air freight|0", "2|Surface mail|0", "3|Courier|1"}},
      {"one given up", {"Surface mail", "Sea mail"}, {"1|Sea mail|0", "2|Surface mail|0", "3|Courier|1"}},
      {"given up to a new method",
       {"Air", "Surface mail", "air freight"},
       {"1|Surface mail|0", "2|Air|0", "3|Courier|1", "new|air freight|0"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    reconnectToFreshDatabase();
    open<TAcqsShippingMethodsDlg>(NodeKey::AcqShippingMethods, [&](TAcqsShippingMethodsDlg &dialog) {
      for (size_t row = 0; row < c.names.size(); ++row) {
        // Only the third case has more names than rows; its third name, at index 2, needs a row
        // added first.
        if (int(row) >= TListDriver(dialog.Grid).Column().size()) {
          dialog.AddButton->click();
          dialog.Grid->CancelEditNode();
        }
        dialog.SetCell(int(row), 0, c.names[row]);
      }
      dialog.SaveButton->click();
      EXPECT_FALSE(dialog.isVisible());
      EXPECT_TRUE(Scripted().Messages().isEmpty()) << Scripted().Messages().join(" / ").toStdString();
    });
    QStringList stored = Rows("select Method_ID, Method_Name, Is_Deleted from Shipping_Method order by 1");
    // The demo's methods have ids 1 to 3. A higher id was given out by the save, so it is replaced
    // by "new" and the comparison doesn't depend on its number.
    for (QString &row : stored)
      if (row.section(u'|', 0, 0).toInt() > 3)
        row = "new|" + row.section(u'|', 1);
    EXPECT_EQ(stored, c.stored);
  }
}

TEST_F(AcqsCodeListsTest, ACategoryInUseStaysWithoutADeleteAndNamesAreStoredTrimmed)
{
  open<TPurchaseRequestsCategories>(
      NodeKey::AcqPurchaseRequestCategories, [&](TPurchaseRequestsCategories &dialog) {
        // Row 1 is Reader request, category 1, because the list is sorted by name while the ids
        // are not in that order.
        TListDriver(dialog.Grid).Select({1});
        Scripted().AnswerMessage(mrOk);
        dialog.DeleteButton->click();
        EXPECT_EQ(Scripted().Messages(), QStringList({categoryInUseText}));
        EXPECT_EQ(messageTypes(), QList<int>({mtInformation}));
        EXPECT_EQ(dialog.RowCount(), 2);
        // The use is found by a check made beforehand, so the refusal leaves nothing to undo.
        EXPECT_FALSE(dialog.HasPendingWork()) << "no delete statement ran";
        Scripted().ClearRequests();
        dialog.AddButton->click();
        dialog.Grid->CancelEditNode();
        // Save stays available while the new row has no name, so the blank must be caught here as
        // well, this time without a beep.
        Scripted().AnswerMessage(mrOk);
        dialog.SaveButton->click();
        EXPECT_EQ(Scripted().Messages(), QStringList({"Category Name may not be blank"}));
        EXPECT_EQ(Scripted().Beeps(), 0);
        // Blanks at both ends are removed on the way to the table, while the single blank between
        // the words stays.
        dialog.SetCell(2, 0, "  Interlibrary loan ");
        dialog.SaveButton->click();
        EXPECT_FALSE(dialog.isVisible());
      });
  EXPECT_EQ(
      Rows("select CATEGORY_ID, CATEGORY_NAME, INSTITUTION_ID from PURCHASE_REQUEST_CAT order by 1"),
      QStringList({"1|Reader request|1", "2|course reserve|1", "3|Staff pick|2", "100|Interlibrary loan|1"}));
}

TEST_F(AcqsCodeListsTest, ARemovalIsUndoneByCancelAndACodeInUseStaysWithTheInUseMessage)
{
  open<TAcqsReasonCodesDlg>(NodeKey::AcqConditionCodes, [&](TAcqsReasonCodesDlg &dialog) {
    // Row 1 is Damaged, condition code 2, which is in use. The refused removal must put the row
    // back where it was, between the other two.
    TListDriver(dialog.Grid).Select({1});
    Scripted().AnswerMessage(mrOk);
    dialog.DeleteButton->click();
    EXPECT_EQ(Scripted().Messages(), QStringList({recordInUseText}));
    EXPECT_EQ(TListDriver(dialog.Grid).Column(1), QStringList({"New", "Damaged", "Used - good"}));
    // This code is unused, so it leaves the grid at once, but the removal is not final until a
    // save.
    TListDriver(dialog.Grid).Select({2});
    dialog.DeleteButton->click();
    EXPECT_EQ(TListDriver(dialog.Grid).Column(1), QStringList({"New", "Damaged"}));
    Scripted().AnswerMessage(mrYes); // exit without saving
    dialog.CancelButton->click();
  });
  // Four rows are the three of institution 1 and Mint: the removal was given up with the dialog.
  EXPECT_EQ(Rows("select count(*) from Condition_Code"), QStringList({"4"}));
  EXPECT_FALSE(MainDM->MainSession->InTransaction());
}

// A subject code an order uses stays when removed; the removal before it stays pending and is
// stored by the save.
TEST_F(AcqsCodeListsTest, ARefusedSubjectRemovalIsUndoneAloneAndTheEarlierOneIsSaved)
{
  open<TAcqsSubjectCodesDlg>(NodeKey::AcqSubjectCodes, [&](TAcqsSubjectCodesDlg &dialog) {
    TListDriver(dialog.Grid).Select({0});
    dialog.DeleteButton->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(TListDriver(dialog.Grid).Column(), QStringList({"history", "Music"}));
    // With Art gone, row 1 is Music, the code that an order uses.
    TListDriver(dialog.Grid).Select({1});
    Scripted().AnswerMessage(mrOk);
    dialog.DeleteButton->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(Scripted().Messages(),
              QStringList({"Error! Subject Code is used in an order and cannot be removed."}));
    EXPECT_EQ(TListDriver(dialog.Grid).Column(), QStringList({"history", "Music"}));
    // The first removal is still pending here, so it must be remembered outside an open
    // transaction and carried out by the save.
    EXPECT_FALSE(MainDM->MainSession->InTransaction()) << "no lock is held while the dialog waits";
    dialog.SaveButton->click();
    EXPECT_FALSE(dialog.isVisible());
  });
  // The database sorts capitals first, so Music precedes history, the reverse of the grid.
  EXPECT_EQ(Rows("select SUBJECT from PO_Subject_Code where INSTITUTION_ID = 1 order by SUBJECT"),
            QStringList({"Music", "history"}));
}

TEST_F(AcqsCodeListsTest, AFailedDeleteIsToldWithItsReason)
{
  // The sweep opens a fresh dialog for each run, selects Invoice, clicks Remove and then calls
  // After with the fault point of that run.
  testsupport::SweepListSave<TAcqsPaymentTypesDlg>(
      FPath, {.OpenFresh =
                  [&](const std::function<void(TAcqsPaymentTypesDlg &)> &drive) {
                    reconnectToFreshDatabase();
                    open<TAcqsPaymentTypesDlg>(NodeKey::AcqPaymentMethods, drive);
                  },
              .Edit = [](TAcqsPaymentTypesDlg &dialog) { TListDriver(dialog.Grid).Select({1}); },
              .Save =
                  [](TAcqsPaymentTypesDlg &dialog) {
                    dialog.DeleteButton->click();
                    // The dialog waits for the user again: the delete is kept for the save.
                    QCoreApplication::processEvents();
                  },
              .After =
                  [](TAcqsPaymentTypesDlg &dialog, const testsupport::TFaultPoint &point) {
                    // Number 0 is the run without a fault: one of the two rows goes. In a run with
                    // a fault both must still be listed.
                    EXPECT_EQ(dialog.RowCount(), point.Number ? 2 : 1) << "a row whose delete failed stays";
                    // ORA-03113 means that the connection was lost, so the texts below are not
                    // expected for it.
                    if (!point.Number || point.ErrorCode == 3113)
                      return;
                    // An assertion that ends the callback on failure, because front() on an empty
                    // list is not allowed.
                    ASSERT_EQ(Scripted().Messages().size(), 1);
                    const QString told = Scripted().Messages().front();
                    // ORA-02292 reports that other rows still refer to this one, so the user is
                    // told that the record is in use; other errors get the general text.
                    if (point.ErrorCode == 2292)
                      EXPECT_EQ(told, recordInUseText);
                    else
                      EXPECT_EQ(told, "The database was not updated.");
                  }});
}

TEST_F(AcqsCodeListsTest, EverySaveIsWhollyDoneOrUndoneAndTold)
{
  // T can't be deduced from a lambda passed as a std::function parameter, so the calls below name
  // the dialog type through operator(). No After is given: these sweeps rely on the checks of
  // SweepListSave itself.
  const auto sweep = [&]<class T>(const QString &key, std::function<void(T &)> edit) {
    testsupport::SweepListSave<T>(FPath, {.OpenFresh =
                                              [&](const std::function<void(T &)> &drive) {
                                                reconnectToFreshDatabase();
                                                open<T>(key, drive);
                                              },
                                          .Edit = edit,
                                          .Save = [](T &dialog) { dialog.SaveButton->click(); }});
  };
  // Used - good is removed because it is neither in use nor the default; removing the default
  // would leave the list without one. The save then has a delete and an update to do or undo
  // together.
  sweep.operator()<TAcqsReasonCodesDlg>(NodeKey::AcqConditionCodes, [](TAcqsReasonCodesDlg &dialog) {
    TListDriver(dialog.Grid).Select({2});
    dialog.DeleteButton->click();
    dialog.SetCell(1, 1, "Worn");
  });
  // Removing Art leaves two rows, so the new code is row 2. This save combines a delete with an
  // insert.
  sweep.operator()<TAcqsSubjectCodesDlg>(NodeKey::AcqSubjectCodes, [](TAcqsSubjectCodesDlg &dialog) {
    TListDriver(dialog.Grid).Select({0});
    dialog.DeleteButton->click();
    dialog.AddButton->click();
    dialog.Grid->CancelEditNode();
    dialog.SetCell(2, 0, "Poetry");
  });
  sweep.operator()<TAcqsPaymentTypesDlg>(NodeKey::AcqPaymentMethods,
                                         [](TAcqsPaymentTypesDlg &dialog) { dialog.SetCell(0, 1, "Card"); });
  // Two changes of the deleted mark in one save: air freight gets it, and Courier, entered as new
  // in row 1, loses it.
  sweep.operator()<TAcqsShippingMethodsDlg>(NodeKey::AcqShippingMethods, [](TAcqsShippingMethodsDlg &dialog) {
    TListDriver(dialog.Grid).Select({0});
    dialog.DeleteButton->click();
    dialog.AddButton->click();
    dialog.Grid->CancelEditNode();
    dialog.SetCell(1, 0, "Courier");
  });
  // Row 0 is first the unused course reserve. After its removal, row 0 is Reader request, which
  // may be renamed although it is in use.
  sweep.operator()<TPurchaseRequestsCategories>(NodeKey::AcqPurchaseRequestCategories,
                                                [](TPurchaseRequestsCategories &dialog) {
                                                  TListDriver(dialog.Grid).Select({0});
                                                  dialog.DeleteButton->click();
                                                  dialog.SetCell(0, 0, "Reader wish");
                                                });
}

} // namespace
