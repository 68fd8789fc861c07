/*
 * Drives the password rules dialog and checks what it shows, what it saves and what it leaves
 * alone when a save is refused or fails. The tests open the dialog with a function that plays the
 * user, then read the stored rows back through a session of their own rather than the one the
 * dialog uses. The same fixture also checks the copying of the rules from one database to another,
 * where the caller must commit.
 */
#include "users/PasswordManagement.h"
#include "core/DialogTexts.h"
#include "core/MainDataModule.h"
#include "core/NodeKeys.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "tests/support/Printers.h"
#include "tests/support/db/FaultSweep.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using testsupport::Scripted;

class PasswordManagementTest : public TDemoMainWindowTest {
protected:
  // The function passed in receives the open dialog and does the typing and clicking. Checks on
  // the database that follow the call see the state after the dialog is finished.
  void open(const std::function<void(TPasswordManagementForm &)> &drive)
  {
    Open<TPasswordManagementForm>(NodeKey::GlobalPasswordManagement, drive);
  }

  // The global rows of the five parameters as "parameter:value", toggles first.
  QStringList stored()
  {
    // The session is declared before the query that points to it, so it is destroyed after it.
    TOracleSession session;
    Database.LogOn(session);
    TOracleQuery query;
    query.SetSession(&session);
    // The two tables are joined into one result and sorted by parameter id, so the order is fixed
    // at 100, 101, 102, 103, 129. Only rows without an institution count, and a parameter with no
    // row simply gives no entry.
    query.SQL().Add(
        "select PARAMETER_ID, TOGGLE_VALUE from SYSTEM_TOGGLE where INSTITUTION_ID is null and "
        "PARAMETER_ID in (100, 101) union all select PARAMETER_ID, VALUE from SYSTEM_NUMERIC where "
        "INSTITUTION_ID is null and PARAMETER_ID in (102, 103, 129) order by 1");
    QStringList rows;
    // The value is read as a large integer because one test stores numbers such as 4294967296,
    // which do not fit in 32 bits.
    for (query.Execute(); !query.Eof(); query.Next())
      rows << QStringLiteral("%1:%2").arg(query.FieldAsInteger(0)).arg(query.FieldAsLargeInt(1));
    return rows;
  }
};

TEST_F(PasswordManagementTest, ShowsTheFiveParametersAndSaveWritesThemAndCloses)
{
  open([&](TPasswordManagementForm &dlg) {
    EXPECT_EQ(dlg.Caption(), "Password Management");
    EXPECT_EQ(dlg.MinPassLengthEdit->text(), "6");
    EXPECT_TRUE(dlg.RequireMixedCaseCheckBox->isChecked());
    EXPECT_FALSE(dlg.RequireMixedAlphanumericCheckBox->isChecked());
    EXPECT_EQ(dlg.NumberPreviousPassNotRepeatedEdit->text(), "3");
    EXPECT_EQ(dlg.LogInAttemptsBeforeLockEdit->text(), "5");
    dlg.MinPassLengthEdit->setText("8");
    dlg.RequireMixedCaseCheckBox->setChecked(false);
    dlg.RequireMixedAlphanumericCheckBox->setChecked(true);
    dlg.NumberPreviousPassNotRepeatedEdit->setText("2");
    dlg.LogInAttemptsBeforeLockEdit->setText("4");
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.ModalResult(), mrOk);
  });
  // Ties each control to its parameter: 100 is mixed case, now off; 101 is mixed alphanumeric, now
  // on; 102 is the minimum length, 8; 103 the attempts before locking, 4; 129 the previous
  // passwords, 2.
  EXPECT_EQ(stored(), QStringList({"100:0", "101:1", "102:8", "103:4", "129:2"}));
  EXPECT_FALSE(MainDM->MainSession->InTransaction());
}

// A rule another administrator changed while the dialog was open is not overwritten unseen: the
// save writes nothing, says why and shows the stored rules; a save after that goes through.
TEST_F(PasswordManagementTest, ASaveDoesNotOverwriteAnotherWorkstationsChange)
{
  open([&](TPasswordManagementForm &dlg) {
    dlg.MinPassLengthEdit->setText("8");
    // Changes a rule that the user of the dialog did not touch. The save is refused all the same,
    // so the check covers the whole set of rules and not just the edited one.
    exec("update SYSTEM_NUMERIC set VALUE = 10 where PARAMETER_ID = 129 and INSTITUTION_ID is null");
    Scripted().AnswerMessage(mrOk);
    dlg.SaveBtn->click();
    EXPECT_EQ(Scripted().Messages(), QStringList{DialogText::ChangedElsewhere});
    EXPECT_TRUE(dlg.isVisible());
    // Only the other change is stored: 129 is 10, while 102 is still 6 although 8 was typed.
    EXPECT_EQ(stored(), QStringList({"100:1", "101:0", "102:6", "103:5", "129:10"}));
    // Loading the stored rules drops what was typed: the 8 is gone from the edit, so the user has
    // to enter it again.
    EXPECT_EQ(dlg.MinPassLengthEdit->text(), "6");
    EXPECT_EQ(dlg.NumberPreviousPassNotRepeatedEdit->text(), "10");
    EXPECT_FALSE(MainDM->MainSession->InTransaction());

    // The dialog now holds the stored 10 for parameter 129, so this save finds nothing changed
    // behind it. It writes 8 to 102 and leaves the 10 in place.
    dlg.MinPassLengthEdit->setText("8");
    dlg.SaveBtn->click();
    EXPECT_EQ(dlg.ModalResult(), mrOk);
  });
  EXPECT_EQ(stored(), QStringList({"100:1", "101:0", "102:8", "103:5", "129:10"}));
}

TEST_F(PasswordManagementTest, MissingRowsShowOffAndZeroAndEmptyEditsSaveZero)
{
  // With no rows at all the dialog has to show defaults, off and 0, and a save has to create the
  // rows, since there is nothing to update.
  exec("delete from SYSTEM_TOGGLE where PARAMETER_ID in (100, 101)");
  exec("delete from SYSTEM_NUMERIC where PARAMETER_ID in (102, 103, 129)");
  open([&](TPasswordManagementForm &dlg) {
    EXPECT_FALSE(dlg.RequireMixedCaseCheckBox->isChecked());
    EXPECT_EQ(dlg.MinPassLengthEdit->text(), "0");
    EXPECT_EQ(dlg.LogInAttemptsBeforeLockEdit->text(), "0");
    // Empties the edits, which showed "0" until now, so that the save has to turn an empty text
    // into the number 0.
    for (QLineEdit *edit :
         {dlg.MinPassLengthEdit, dlg.NumberPreviousPassNotRepeatedEdit, dlg.LogInAttemptsBeforeLockEdit})
      edit->clear();
    dlg.SaveBtn->click();
  });
  EXPECT_EQ(stored(), QStringList({"100:0", "101:0", "102:0", "103:0", "129:0"}));
}

TEST_F(PasswordManagementTest, TheNumberEditsTakeOnlyDigitsAndCancelWritesNothing)
{
  const QStringList before = stored();
  open([&](TPasswordManagementForm &dlg) {
    dlg.MinPassLengthEdit->clear();
    // The letter, the minus and the space are dropped one by one and the digits close up, which
    // leaves 123.
    QTest::keyClicks(dlg.MinPassLengthEdit, "1a-2 3");
    EXPECT_EQ(dlg.MinPassLengthEdit->text(), "123");
    QTest::keyClick(dlg.MinPassLengthEdit, Qt::Key_Backspace);
    EXPECT_EQ(dlg.MinPassLengthEdit->text(), "12");
    // A fraction is refused, never run together with the whole number: "2.5" is no 25.
    QTest::keyClicks(dlg.MinPassLengthEdit, ".5");
    // Neither key of ".5" has an effect. Dropping the dot alone would have let the 5 through and
    // given 125.
    EXPECT_EQ(dlg.MinPassLengthEdit->text(), "12");
    // The edit holds 12 where 6 is stored, so Cancel asks before it gives up the change. This
    // answer lets it close.
    Scripted().AnswerMessage(mrYes); // exit without saving
    dlg.CancelBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(stored(), before);
}

// The numbers are held at their column's 64 bits: one past them is refused by its conversion.
TEST_F(PasswordManagementTest, ANumberTooLargeIsRefusedByItsConversionAndNothingIsWritten)
{
  const QStringList before = stored();
  open([&](TPasswordManagementForm &dlg) {
    // Twenty nines lie beyond 9223372036854775807, the largest signed 64-bit number. The dialog
    // must stay open after the message, so that the user can correct the number.
    dlg.LogInAttemptsBeforeLockEdit->setText("99999999999999999999");
    Scripted().AnswerMessage(mrOk);
    dlg.SaveBtn->click();
    EXPECT_EQ(Scripted().Messages().size(), 1);
    EXPECT_TRUE(dlg.isVisible());
  });
  EXPECT_EQ(stored(), before);
}

// Numbers another program stored past 32 bits show as stored and stay so through a save that
// leaves them, never wrapped.
TEST_F(PasswordManagementTest, NumbersStoredPast32BitsShowAndStayAsStored)
{
  // Each number would turn into another one in 32 bits: 3000000000 is above 2147483647, 4294967296
  // is 2 to the power of 32 and would become 0, and -2147483649 is one below the smallest value
  // and would become 2147483647.
  exec("update SYSTEM_NUMERIC set VALUE = 3000000000 where PARAMETER_ID = 102 and INSTITUTION_ID is null");
  exec("update SYSTEM_NUMERIC set VALUE = 4294967296 where PARAMETER_ID = 103 and INSTITUTION_ID is null");
  exec("update SYSTEM_NUMERIC set VALUE = -2147483649 where PARAMETER_ID = 129 and INSTITUTION_ID is null");
  const QStringList before = stored();
  // Makes sure that the database itself kept the numbers before the dialog is judged by them. The
  // first two entries are the toggles and are skipped.
  ASSERT_EQ(before.mid(2), QStringList({"102:3000000000", "103:4294967296", "129:-2147483649"}));
  open([&](TPasswordManagementForm &dlg) {
    EXPECT_EQ(dlg.MinPassLengthEdit->text(), "3000000000");
    EXPECT_EQ(dlg.LogInAttemptsBeforeLockEdit->text(), "4294967296");
    // A stored negative number is shown with its sign, although the minus key is ignored when
    // typing.
    EXPECT_EQ(dlg.NumberPreviousPassNotRepeatedEdit->text(), "-2147483649");
    dlg.SaveBtn->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_TRUE(Scripted().Messages().isEmpty());
  EXPECT_EQ(stored(), before);
}

TEST_F(PasswordManagementTest, AFailedSaveKeepsTheDialogOpenAndLeavesNothingPending)
{
  // The function runs once for each fault point. Each run begins on a fresh database, so what an
  // earlier run saved cannot hide a failure in this one.
  testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
    reconnectToFreshDatabase();
    open([&](TPasswordManagementForm &dlg) {
      dlg.MinPassLengthEdit->setText("9");
      dlg.RequireMixedAlphanumericCheckBox->setChecked(true);
      testsupport::SaveUnderFault(point, FPath, [&] { dlg.SaveBtn->click(); });
      // These checks apply only where a fault was set and the user was told of it, with error 3113
      // left out. The typed 9 has to survive, so that the user can try again without typing it
      // anew.
      if (point.Number && point.Told && point.ErrorCode != 3113) {
        EXPECT_EQ(Scripted().Messages(), QStringList({"The database was not updated."}));
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(dlg.MinPassLengthEdit->text(), "9");
      }
      // The next run compares the whole message list, so nothing may be left over from this one.
      Scripted().ClearRequests();
    });
  });
}

TEST_F(PasswordManagementTest, CopyParametersCopiesTheFiveRulesWithoutCommitting)
{
  // The target is a second database in a file of its own, created from the schema alone. The rows
  // found in it at the end therefore come from the copy.
  testsupport::TTestDatabase target(testsupport::TTestDatabase::Schema, QStringLiteral("target.db"));
  TOracleSession sourceSession;
  TOracleSession targetSession;
  Database.LogOn(sourceSession);
  target.LogOn(targetSession);
  TOracleQuery sourceQuery;
  TOracleQuery targetQuery;
  sourceQuery.SetSession(&sourceSession);
  targetQuery.SetSession(&targetSession);
  // Set before the copy because it ends up as MODIFIED_BY in the copied rows: the 7 at the end of
  // each result.
  MainDM->SecondUserId = 7;
  TPasswordManagementOptions::CopyParameters(sourceQuery, targetQuery);
  // The copy leaves its transaction open on the target session, so the caller decides when to
  // commit it together with other work.
  EXPECT_TRUE(targetSession.InTransaction());
  targetSession.Commit();
  TOracleQuery copied;
  copied.SetSession(&targetSession);
  copied.SQL().Add("select PARAMETER_ID, TOGGLE_VALUE, MODIFIED_BY from SYSTEM_TOGGLE union all select "
                   "PARAMETER_ID, VALUE, MODIFIED_BY from SYSTEM_NUMERIC order by 1");
  QStringList result;
  for (copied.Execute(); !copied.Eof(); copied.Next())
    result << QStringLiteral("%1:%2:%3")
                  .arg(copied.FieldAsInteger(0))
                  .arg(copied.FieldAsInteger(1))
                  .arg(copied.FieldAsInteger(2));
  // Each entry reads parameter, value, modifier: "102:6:7" is a minimum length of 6 written by
  // user 7.
  EXPECT_EQ(result, QStringList({"100:1:7", "101:0:7", "102:6:7", "103:5:7", "129:3:7"}));
}

} // namespace
