/*
 * Exercises the request slip code dialog and the service that hands the same codes to other
 * dialogs. Most tests open the dialog, work its edit, list and buttons through the fixture's
 * helpers, and then read REQUEST_SLIP_CODE to see what was stored. Changes wait in the dialog
 * until Save, and Cancel drops them after a question. One test goes past the dialog and asks the
 * service for the list directly.
 */
#include "asr/RequestSlipCodes.h"
#include "core/LocationListServices.h"
#include "core/DialogTexts.h"
#include "core/NodeKeys.h"
#include "platform/ui/Components.h"
#include "platform/ui/VirtualTree.h"
#include "tests/asr/SaveRefusal.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QLineEdit>

namespace {

using testsupport::Scripted;
using testsupport::TListDriver;

// The demo holds two codes, 901 STACK and 902 RUSH, and the expected lists and row numbers build
// on them.
class RequestSlipCodesTest : public TDemoMainWindowTest {
protected:
  void open(const std::function<void(TASRRequestSlipCodeForm &)> &drive)
  {
    Open<TASRRequestSlipCodeForm>(NodeKey::ASRRequestSlipCodes, drive);
  }
  static QStringList shown(TASRRequestSlipCodeForm &dlg) { return TListDriver(dlg.SlipCodeTree).Column(); }
  static void add(TASRRequestSlipCodeForm &dlg, const QString &text)
  {
    dlg.SlipCodeEdit->setText(text);
    dlg.AddButton->click();
  }
  static void select(TASRRequestSlipCodeForm &dlg, int row)
  {
    // Selecting the row is followed by an explicit OnClick, which lets the dialog enable its
    // Delete button.
    TListDriver(dlg.SlipCodeTree).Select({row});
    dlg.SlipCodeTree->OnClick();
  }
  QStringList stored() const
  {
    return Rows("select CODE_ID, CODE_TEXT, MODIFIED_BY from REQUEST_SLIP_CODE order by CODE_ID");
  }
  // Reading the sequence also advances it, so each call uses up one value.
  QString nextSequenceValue() const { return Rows("select GENERIC_SEQ.NEXTVAL from dual").value(0); }
};

TEST_F(RequestSlipCodesTest, OpensWithTheCodesInDatabaseOrderAndSaveAndDeleteDisabled)
{
  open([](TASRRequestSlipCodeForm &dlg) {
    EXPECT_EQ(dlg.Caption(), "Request Slip Codes");
    // The codes are not sorted by text, or RUSH would come first.
    EXPECT_EQ(shown(dlg), QStringList({"STACK", "RUSH"}));
    EXPECT_FALSE(dlg.SaveButton->isEnabled());
    EXPECT_FALSE(dlg.DeleteButton->isEnabled());
    select(dlg, 1);
    EXPECT_TRUE(dlg.DeleteButton->isEnabled());
  });
}

TEST_F(RequestSlipCodesTest, AddWithAnEmptyEditDrawsNoSequenceValue)
{
  const int before = nextSequenceValue().toInt();
  open([](TASRRequestSlipCodeForm &dlg) {
    dlg.AddButton->click();
    EXPECT_EQ(shown(dlg), QStringList({"STACK", "RUSH"}));
    EXPECT_FALSE(dlg.SaveButton->isEnabled());
  });
  // The second reading itself accounts for the one step: if the first gave 50, this must give 51.
  // A value drawn by the empty Add would make it 52.
  EXPECT_EQ(nextSequenceValue().toInt(), before + 1);
}

TEST_F(RequestSlipCodesTest, CodesDifferingInCaseOrBlanksAreThreeCodesSavedAsTyped)
{
  open([](TASRRequestSlipCodeForm &dlg) {
    add(dlg, "A");
    EXPECT_EQ(dlg.SlipCodeEdit->text(), "");
    EXPECT_TRUE(dlg.SaveButton->isEnabled());
    add(dlg, "a");
    add(dlg, " A");
    EXPECT_EQ(shown(dlg), QStringList({"STACK", "RUSH", "A", "a", " A"}));
    dlg.SaveButton->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  const QStringList rows = stored();
  ASSERT_EQ(rows.size(), 5);
  // The rows are ordered by id, so this also shows that the ids rise in the order the codes were
  // typed. The ids themselves are left open.
  EXPECT_TRUE(rows[2].endsWith("|A|1"));
  EXPECT_TRUE(rows[3].endsWith("|a|1"));
  EXPECT_TRUE(rows[4].endsWith("| A|1"));
}

TEST_F(RequestSlipCodesTest, SaveRefusesABlankCodeAndEqualCodesAndKeepsTheList)
{
  // The last case breaks both rules at once, with STACK repeated and a blank code after it. The
  // blank is reported although the duplicate was entered first, so the check for blanks takes
  // precedence over the one for duplicates.
  const asrtest::TRefusal refusals[] = {
      {"blanks", {"   "}, "Invalid entry. Value must not be empty"},
      {"equal texts", {"RUSH"}, "Duplicate entries"},
      {"blank before duplicate", {"STACK", " "}, "Invalid entry. Value must not be empty"},
  };
  for (const asrtest::TRefusal &refusal : refusals) {
    SCOPED_TRACE(refusal.name);
    open([&](TASRRequestSlipCodeForm &dlg) {
      // The final argument matches the two demo codes, the list's length before anything is added.
      asrtest::ExpectSaveRefused(dlg, dlg.SlipCodeEdit, dlg.SlipCodeTree, refusal, 2);
    });
    EXPECT_EQ(stored(), QStringList({"901|STACK|1", "902|RUSH|1"}));
  }
}

TEST_F(RequestSlipCodesTest, DeleteWaitsForSaveAndCancelUndoesIt)
{
  open([](TASRRequestSlipCodeForm &dlg) {
    select(dlg, 0);
    dlg.DeleteButton->click();
    EXPECT_EQ(shown(dlg), QStringList({"RUSH"}));
    EXPECT_TRUE(dlg.SaveButton->isEnabled());
    // The pending delete is a change: Cancel asks, No keeps it, Yes drops it.
    Scripted().AnswerMessage(mrNo);
    dlg.CancelButton->click();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(shown(dlg), QStringList({"RUSH"}));
    Scripted().AnswerMessage(mrYes);
    dlg.CancelButton->click();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(Scripted().Messages(), QStringList(2, DialogText::ExitWithoutSaving));
  });
  EXPECT_EQ(stored(), QStringList({"901|STACK|1", "902|RUSH|1"}));
  // A deletion that was given up must not leave a transaction open on the main session, where a
  // later commit would include it.
  EXPECT_FALSE(MainDM->MainSession->InTransaction()) << "nothing of the dialog stays pending";
  open([](TASRRequestSlipCodeForm &dlg) {
    select(dlg, 0);
    dlg.DeleteButton->click();
    dlg.SaveButton->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(stored(), QStringList({"902|RUSH|1"}));
}

TEST_F(RequestSlipCodesTest, EmptyTableSavesNothingAndCloses)
{
  // The routes and locations that use a code let it go first.
  exec("update ASR_ROUTE set REQUEST_SLIP_CODE_ID = null");
  exec("update LOCATION_VALUES set ASR_SLIP_CODE_ID = null");
  exec("delete from REQUEST_SLIP_CODE");
  open([](TASRRequestSlipCodeForm &dlg) {
    EXPECT_TRUE(shown(dlg).isEmpty());
    // Nothing has been changed, so Save would be disabled and a click on it would do nothing.
    // Enabling it by hand lets the save run with an empty list.
    dlg.SaveButton->setEnabled(true);
    dlg.SaveButton->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_TRUE(stored().isEmpty());
}

TEST_F(RequestSlipCodesTest, AFailedSaveIsUndoneToldAndKeepsTheCodes)
{
  testsupport::SweepListSave<TASRRequestSlipCodeForm>(
      FPath, {.OpenFresh =
                  [&](const std::function<void(TASRRequestSlipCodeForm &)> &drive) {
                    reconnectToFreshDatabase();
                    open(drive);
                  },
              .Edit =
                  [](TASRRequestSlipCodeForm &dlg) {
                    // Row 0 is STACK, so the save has one code to delete and one to insert.
                    select(dlg, 0);
                    dlg.DeleteButton->click();
                    add(dlg, "HOLD");
                  },
              .Save = [](TASRRequestSlipCodeForm &dlg) { dlg.SaveButton->click(); },
              .After =
                  [](TASRRequestSlipCodeForm &dlg, const testsupport::TFaultPoint &point) {
                    // The checks below apply only to runs with a nonzero point number and an error
                    // code other than 3113.
                    if (!point.Number || point.ErrorCode == 3113)
                      return;
                    EXPECT_EQ(Scripted().Messages(), QStringList({"The database was not updated"}));
                    EXPECT_TRUE(dlg.isVisible());
                    // After the failure STACK is listed again in first place, while HOLD, which
                    // was never stored, stays in the list for another attempt.
                    EXPECT_EQ(shown(dlg), QStringList({"STACK", "RUSH", "HOLD"}));
                  }});
}

TEST_F(RequestSlipCodesTest, TheLocationDialogListsTheCodesThroughTheSameList)
{
  exec("delete from REQUEST_SLIP_CODE where CODE_ID = 901");
  // The low id is deliberate input for the order check: sorted by id or by text, LATE would come
  // before RUSH, yet it is expected last.
  exec("insert into REQUEST_SLIP_CODE (CODE_ID, CODE_TEXT) values (5, 'LATE')");
  connectAdmin();
  // The codes come through the service interface, without opening the dialog, and each carries its
  // id along with its text.
  const std::vector<TNamedId> codes = Service<IRequestSlipCodes>().RequestSlipCodes(MainDM->MainSession);
  QStringList texts;
  for (const TNamedId &code : codes)
    texts << QStringLiteral("%1 %2").arg(code.Id).arg(code.Name);
  EXPECT_EQ(texts, QStringList({"902 RUSH", "5 LATE"}));
}

} // namespace
