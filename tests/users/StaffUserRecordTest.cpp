/*
 * Checks a staff user's record from the password rules to the committed rows, and the dialog that
 * enters address ranges. newUser() builds a record to insert, loaded() reads one to change, and
 * save() calls Save() only after ValidatePassword() has agreed. Results are read back with
 * column(), through a session of its own, or with Rows(). Message boxes open in the middle of a
 * save, so their answers are queued with Scripted() beforehand and their texts compared
 * afterwards. The failure tests provoke errors or inject them into the main session, then compare
 * the database with its earlier contents.
 */
#include "users/StaffUserRecord.h"
#include "core/MainDataModule.h"
#include "global/AddIPHosts.h"
#include "global/InstitutionIPRange.h"
#include "platform/oracle/DiskErrors.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "tests/support/Printers.h"
#include "tests/support/db/FaultSweep.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

using testsupport::Scripted;

class StaffUserRecordTest : public TDemoMainWindowTest {
protected:
  // The helpers below hand MainDM's session and user id to each record, so the log-on must come
  // before the test body.
  StaffUserRecordTest() { connectAdmin(); }

  // Password rules: minimum length, mixed case, letters and digits, history count.
  void setRules(int minLength, bool mixedCase, bool alphanumeric, int history)
  {
    // The rules are rows of the database, not members of the record: numbers in SYSTEM_NUMERIC,
    // switches in SYSTEM_TOGGLE, where arg() writes a bool as 0 or 1. A minimum of 0 lets even "x"
    // pass.
    exec(QStringLiteral("update SYSTEM_NUMERIC set VALUE = %1 where PARAMETER_ID = 102").arg(minLength));
    exec(
        QStringLiteral("update SYSTEM_TOGGLE set TOGGLE_VALUE = %1 where PARAMETER_ID = 100").arg(mixedCase));
    exec(QStringLiteral("update SYSTEM_TOGGLE set TOGGLE_VALUE = %1 where PARAMETER_ID = 101")
             .arg(alphanumeric));
    exec(QStringLiteral("update SYSTEM_NUMERIC set VALUE = %1 where PARAMETER_ID = 129").arg(history));
  }

  // A new user of the demo's group with the password method.
  std::unique_ptr<TStaffUserRecord> newUser(const QString &password)
  {
    auto user = std::make_unique<TStaffUserRecord>(MainDM->MainSession, MainDM->UserId);
    // The id is taken before the save, so a test can read it from UserId afterwards or overwrite
    // it to force a duplicate.
    user->GetNewUserId();
    user->UserName = QStringLiteral("jdoe");
    user->FirstName = QStringLiteral("Jane");
    user->LastName = QStringLiteral("Doe");
    user->PrimaryGroup = 1;
    user->MemberGroups = {1};
    user->LoginLocation = 10000;
    user->Password = password;
    user->PasswordConfirmation = password;
    return user;
  }

  std::unique_ptr<TStaffUserRecord> loaded(int userId)
  {
    auto user = std::make_unique<TStaffUserRecord>(MainDM->MainSession, MainDM->UserId);
    // LoadUser() takes no argument, so the id must be set first. Afterwards Password holds the
    // stored hash, which is how a save can tell an untouched password from a new one.
    user->UserId = userId;
    user->LoadUser();
    return user;
  }

  // Validates and saves, answering OK to the `messages` boxes expected; answers the texts shown.
  QStringList save(TStaffUserRecord &user, bool isNew, int messages = 0)
  {
    // Texts of an earlier save would otherwise be returned as texts of this one.
    Scripted().ClearRequests();
    for (int i = 0; i < messages; ++i)
      Scripted().AnswerMessage(mrOk);
    // Both results are dropped, so a caller learns of a refusal from the texts alone. A test that
    // expects success compares with an empty list.
    if (user.ValidatePassword())
      user.Save(isNew);
    return Scripted().Messages();
  }

  // The change of the user's password: retyped in both edits.
  QStringList changePassword(int userId, const QString &password, int messages = 0)
  {
    // The user is loaded anew for each change, so the old password is the one now stored and not
    // one left over in an earlier record.
    auto user = loaded(userId);
    user->Password = password;
    user->PasswordConfirmation = password;
    return save(*user, false, messages);
  }

  QVariant column(int userId, const QString &expression)
  {
    TOracleSession session;
    Database.LogOn(session);
    TOracleQuery query;
    query.SetSession(&session);
    // The expression goes into the SQL as it stands, so a caller can ask for a computed value such
    // as "sysdate - PASS_LAST_CHANGED" as well as for a column.
    query.SQL().Add(QStringLiteral("select %1 from USERS where USER_ID = %2").arg(expression).arg(userId));
    query.Execute();
    // NULL becomes an empty QVariant, so isNull() tells it from a stored value.
    return query.FieldIsNull(0) ? QVariant() : query.Field(0);
  }
};

// One password tried under one set of rules. Message gives the expected text and also decides
// whether an answer is queued and whether validation must succeed.
struct TRuleCase {
  int MinLength;
  bool MixedCase;
  bool Alphanumeric;
  const char *Password;
  const char *Confirmation;
  const char *Message; // nullptr: accepted
};

TEST_F(StaffUserRecordTest, ThePasswordRulesOfANewUser)
{
  // " abc  " reaches the minimum of six only with its three blanks. "#$%&" has neither digits nor
  // letters and " 12 " has no letters, so both break the same rule. The two blanks before the 3
  // belong to the length message.
  const TRuleCase cases[] = {
      {0, false, false, "x", "x", nullptr},
      {3, false, false, "ab", "ab", "Password must be at least  3 characters long"},
      // Blanks count for the length but not for the character rules.
      {6, false, false, " abc  ", " abc  ", nullptr},
      {0, true, false, " abc ", " abc ", "Password must contain both upper and lower case characters"},
      {0, true, false, "aBc", "aBc", nullptr},
      {0, false, true, "#$%&", "#$%&", "Password must contain both numeric and characters"},
      {0, false, true, " 12 ", " 12 ", "Password must contain both numeric and characters"},
      {0, false, true, "a1", "a1", nullptr},
      {0, false, false, "abc", "abd", "Password not confirmed"},
      // A user of the password method needs a password.
      {0, false, false, "", "", "A password is required."},
  };
  for (const TRuleCase &c : cases) {
    SCOPED_TRACE(c.Password);
    // The history count is 0 in each case, so no earlier password can cause a refusal here.
    setRules(c.MinLength, c.MixedCase, c.Alphanumeric, 0);
    auto user = newUser(QString::fromUtf8(c.Password));
    user->PasswordConfirmation = QString::fromUtf8(c.Confirmation);
    Scripted().ClearRequests();
    if (c.Message)
      Scripted().AnswerMessage(mrOk);
    EXPECT_EQ(user->ValidatePassword(), c.Message == nullptr);
    EXPECT_EQ(Scripted().Messages(), c.Message ? QStringList{QString::fromUtf8(c.Message)} : QStringList());
  }
  // Without the password method (the user "guest") no password is required.
  Scripted().ClearRequests();
  // The same empty password was refused in the last case above; the flag alone makes the
  // difference.
  auto guest = newUser(QString());
  guest->PasswordMethod = false;
  EXPECT_TRUE(guest->ValidatePassword());
  EXPECT_TRUE(Scripted().Messages().isEmpty());
}

// A failed statement of a changed password's history is told by its Oracle number; the user is saved.
TEST_F(StaffUserRecordTest, AHistoryErrorOfAChangedPasswordIsToldByItsNumberAndTheSaveGoesOn)
{
  setRules(0, false, false, 2);
  auto user = newUser("first");
  EXPECT_EQ(save(*user, true), QStringList());
  const int id = user->UserId;
  // An index at the column's limit makes the shift of the history fail.
  exec(QStringLiteral("insert into USER_PASSWORD_HISTORY (USER_ID, OLD_PASSWORD, PASSWORD_INDEX) values (%1, "
                      "'old', 9999999999)")
           .arg(id));
  // The hash is kept to show later that the new password was stored although its history was not.
  const QVariant first = column(id, "PASSWORD");
  auto changed = loaded(id);
  changed->Password = QStringLiteral("second");
  changed->PasswordConfirmation = changed->Password;
  changed->LastName = QStringLiteral("Roe");
  // 1438 is Oracle's code for a number too large for its column. Moving the index 9999999999 up by
  // one would need an eleventh digit.
  EXPECT_EQ(save(*changed, false, 1), QStringList({"1438"}));
  EXPECT_EQ(Scripted().Requests(testsupport::Request::Message).front().type, mtError);
  EXPECT_NE(column(id, "PASSWORD"), first);
  EXPECT_EQ(column(id, "LAST_NAME"), "Roe");
  // The save has committed, in spite of the error told.
  EXPECT_FALSE(MainDM->MainSession->InTransaction());
  // Row 0 is still that of "first": the failed history step moved no index and added no row for
  // "second".
  EXPECT_EQ(
      Rows(QStringLiteral("select PASSWORD_INDEX from USER_PASSWORD_HISTORY where USER_ID = %1 order by 1")
               .arg(id)),
      QStringList({"0", "9999999999"}));
}

TEST_F(StaffUserRecordTest, APasswordOfTheHistoryIsRefusedAndAnOlderOneAccepted)
{
  setRules(0, false, false, 2);
  auto user = newUser("first");
  EXPECT_EQ(save(*user, true), QStringList());
  const int id = user->UserId;
  EXPECT_EQ(changePassword(id, "second"), QStringList());
  EXPECT_EQ(changePassword(id, "third"), QStringList());
  // The current password is part of the history. After three passwords with two kept, index 0 is
  // "third" and index 1 is "second", while "first" has dropped out. That is why "second" is
  // refused below and "first" is accepted.
  EXPECT_EQ(
      Rows(QStringLiteral("select PASSWORD_INDEX from USER_PASSWORD_HISTORY where USER_ID = %1 order by 1")
               .arg(id)),
      QStringList({"0", "1"}));
  const QVariant third = column(id, "PASSWORD");
  EXPECT_EQ(changePassword(id, "second", 1), QStringList({"Password has been previously used."}));
  // The refusal must come before the user row is written, so the hash of "third" is still there.
  EXPECT_EQ(column(id, "PASSWORD"), third);
  EXPECT_EQ(changePassword(id, "first"), QStringList());
  EXPECT_NE(column(id, "PASSWORD"), third);
  // Re-typing the stored hash is no change: no rule, no history row.
  auto again = loaded(id);
  EXPECT_EQ(save(*again, false), QStringList());
  EXPECT_EQ(Rows(QStringLiteral("select count(*) from USER_PASSWORD_HISTORY where USER_ID = %1").arg(id)),
            QStringList({"2"}));
}

TEST_F(StaffUserRecordTest, AnLdapUserIsNeverCheckedAndHisEmptiedPasswordBecomesNull)
{
  // The strictest rules are set on purpose: "x" is too short, has one case and no digit, and its
  // confirmation differs. The save can succeed only if none of this is checked.
  setRules(8, true, true, 3);
  auto user = newUser("x");
  user->LDAPAuthenticated = TStoredFlag(1);
  user->PasswordConfirmation = "y";
  EXPECT_EQ(save(*user, true), QStringList());
  EXPECT_FALSE(column(user->UserId, "PASSWORD").isNull());
  auto ldap = loaded(user->UserId);
  // For another user of the password method an empty password is refused as missing.
  ldap->Password.clear();
  EXPECT_EQ(save(*ldap, false), QStringList());
  EXPECT_TRUE(column(user->UserId, "PASSWORD").isNull());
  EXPECT_EQ(column(user->UserId, "LDAPAUTHENTICATED").toInt(), 1);
}

TEST_F(StaffUserRecordTest, AnUpdateKeepsAnUntouchedPasswordAndItsDateAndClearsTheFailedLogOns)
{
  setRules(0, false, false, 0);
  auto user = newUser("secret");
  user->SetExpirationTime = true;
  user->DaysBetweenExpirations = "30";
  ASSERT_EQ(save(*user, true), QStringList());
  const int id = user->UserId;
  // The date is moved back three days and two failed log-ons are entered, so that an update which
  // dates the password anew, or leaves the counter alone, shows. Three days are within the cycle
  // of 30, so the user does not load as expired.
  exec(QStringLiteral(
           "update USERS set PASS_LAST_CHANGED = sysdate - 3, BAD_LOGIN_ATTEMPTS = 2 where USER_ID = %1")
           .arg(id));
  const QVariant hash = column(id, "PASSWORD");
  const QVariant changed = column(id, "PASS_LAST_CHANGED");
  auto again = loaded(id);
  EXPECT_FALSE(again->ExpiredAtLoad);
  again->Description = "Circulation desk";
  EXPECT_EQ(save(*again, false), QStringList());
  EXPECT_EQ(column(id, "PASSWORD"), hash);
  EXPECT_EQ(column(id, "PASS_LAST_CHANGED"), changed);
  EXPECT_EQ(column(id, "BAD_LOGIN_ATTEMPTS").toInt(), 0);
  EXPECT_EQ(column(id, "PASS_CYCLE").toInt(), 30);
  EXPECT_EQ(column(id, "DESCRIPTION").toString(), "Circulation desk");
  // A new password is hashed and dated now.
  EXPECT_EQ(changePassword(id, "another"), QStringList());
  EXPECT_NE(column(id, "PASSWORD"), hash);
  // The column must not hold the password as it was typed.
  EXPECT_NE(column(id, "PASSWORD").toString(), "another");
  // Oracle gives the difference of two dates in days; times 86400 it is in seconds.
  EXPECT_LT(column(id, "(sysdate - PASS_LAST_CHANGED) * 86400").toDouble(), 5);
}

TEST_F(StaffUserRecordTest, ANewUserWhosePasswordExpiresImmediatelyChangedItACycleAndADayAgo)
{
  setRules(0, false, false, 0);
  auto user = newUser("secret");
  user->ExpiresImmediately = true;
  user->DaysBetweenExpirations = "90";
  ASSERT_EQ(save(*user, true), QStringList());
  // The date lies 90 + 1 = 91 days back, past the cycle of 90, so the user loads as expired below.
  // The tolerance of 0.001 day is about 86 seconds, enough for the time between save and query.
  EXPECT_NEAR(column(user->UserId, "sysdate - PASS_LAST_CHANGED").toDouble(), 91, 0.001);
  EXPECT_EQ(column(user->UserId, "PASS_CYCLE").toInt(), 90);
  // Read back active, with counters 0.
  EXPECT_EQ(
      column(user->UserId, "ACTIVE || ':' || INTERACTION_COUNT || ':' || Z3950_DOWNLOAD_COUNT").toString(),
      "1:0:0");
  auto again = loaded(user->UserId);
  EXPECT_TRUE(again->ExpiredAtLoad);
  EXPECT_TRUE(again->ExpiresImmediately);
  // Clearing the box renews the password.
  again->ExpiresImmediately = false;
  EXPECT_EQ(save(*again, false), QStringList());
  // No new password was typed; clearing the flag alone moved the date to now.
  EXPECT_NEAR(column(user->UserId, "sysdate - PASS_LAST_CHANGED").toDouble(), 0, 0.001);
}

TEST_F(StaffUserRecordTest, TheChildRowsAreRewrittenWithUnsignedAddressesAndWithoutEmptyHostNames)
{
  setRules(0, false, false, 0);
  auto user = newUser("secret");
  // The empty name in the middle must be skipped without ending the list: "desk2" is still stored.
  user->Hostnames = {"desk1", "", "desk2"};
  user->IpRanges = {{IPAddressNumber("200.1.1.1"), IPAddressNumber("200.1.1.9")},
                    {IPAddressNumber("10.0.0.5"), IPAddressNumber("10.0.0.5")}};
  user->DeniedLocations = {20000, 20001};
  ASSERT_EQ(save(*user, true), QStringList());
  const int id = user->UserId;
  EXPECT_EQ(Rows(QStringLiteral("select HOSTNAME from USER_HOSTNAME where USER_ID = %1 order by 1").arg(id)),
            QStringList({"desk1", "desk2"}));
  EXPECT_EQ(
      Rows(QStringLiteral("select START_IP, END_IP from USER_IP where USER_ID = %1 order by 1").arg(id)),
      QStringList({"167772165|167772165", "3355508993|3355509001"}));
  EXPECT_EQ(Rows(QStringLiteral("select GROUP_ID from USER_GROUPS where USER_ID = %1").arg(id)),
            QStringList({"1"}));
  auto again = loaded(id);
  EXPECT_EQ(again->Hostnames, QStringList({"desk1", "desk2"}));
  EXPECT_EQ(again->IpRanges,
            (std::vector<TUserIpRange>{{167772165u, 167772165u}, {3355508993u, 3355509001u}}));
  EXPECT_EQ(GetIpRangeText(3355508993u, 3355509001u), "200.1.1.1 - 200.1.1.9");
  // The stored rows must follow the lists exactly: the row of 20000 and both host names have to be
  // deleted, not merely left out of the inserts.
  again->DeniedLocations = {20001};
  again->Hostnames.clear();
  EXPECT_EQ(save(*again, false), QStringList());
  EXPECT_EQ(
      Rows(QStringLiteral("select LOCATION_ID from USER_DENY_LOGIN_LOCATION where USER_ID = %1").arg(id)),
      QStringList({"20001"}));
  EXPECT_EQ(Rows(QStringLiteral("select count(*) from USER_HOSTNAME where USER_ID = %1").arg(id)),
            QStringList({"0"}));
}

TEST_F(StaffUserRecordTest, AFailedSaveWritesNothingAndSwitchesTheTriggerOnAgain)
{
  setRules(0, false, false, 1);
  auto user = newUser("secret");
  user->UserId = 1; // taken by the administrator
  // The contents of the whole database are compared, so a child row left behind would show as well
  // as a user row.
  const QString before = testsupport::DatabaseContents(FPath);
  EXPECT_EQ(save(*user, true, 1), QStringList({"The database was not updated"}));
  EXPECT_EQ(Scripted().Beeps(), 1);
  EXPECT_EQ(testsupport::DatabaseContents(FPath), before);
  // Oracle does not undo a trigger's status with a rollback, so a failed save has to switch it on
  // itself.
  EXPECT_EQ(Rows("select STATUS from ALL_TRIGGERS where TRIGGER_NAME = 'TBIUR_USERS'"),
            QStringList({"ENABLED"}));
  EXPECT_FALSE(MainDM->MainSession->InTransaction());
  // A failure of the permissions undoes the user row too.
  auto other = newUser("secret");
  Scripted().AnswerMessage(mrOk);
  // This user has an id of his own, so his row would be accepted. The callback is what fails: its
  // exception must undo the whole save and come out as false, not leave Save().
  EXPECT_FALSE(other->Save(true, [] { throw std::runtime_error("permissions"); }));
  EXPECT_EQ(testsupport::DatabaseContents(FPath), before);
  EXPECT_EQ(Rows("select STATUS from ALL_TRIGGERS where TRIGGER_NAME = 'TBIUR_USERS'"),
            QStringList({"ENABLED"}));
}

// A failure none of the record's making is told by its cause, as every dialog tells it; any other
// failure as the database not updated.
TEST_F(StaffUserRecordTest, AFailedSaveTellsTheCauseAsEveryDialogDoes)
{
  // 54 is Oracle's code for a resource locked by another session, where trying again can help.
  // 2290 is a violated check constraint, which lies in the data, so the message names no cause and
  // suggests no retry.
  const struct {
    int code;
    const char *told;
  } cases[] = {
      {54, "The database was not updated: another workstation is saving. Please try again."},
      {oracle::DiskFullCode,
       "The database was not updated: the database could not be written: the disk is full. Please try again."},
      {2290, "The database was not updated"},
  };
  const QStringList stored = Rows("select DESCRIPTION from USERS where USER_ID = 1");
  for (const auto &c : cases) {
    SCOPED_TRACE(c.code);
    auto user = loaded(1);
    user->Description = QStringLiteral("Changed");
    // His groups, as the dialog gives them: without them he could not log on, and the save is refused.
    user->MemberGroups = {1};
    Scripted().ClearRequests();
    Scripted().AnswerMessage(mrOk);
    // The first statement after the session's check.
    MainDM->MainSession->ResetExecutionCount();
    MainDM->MainSession->InjectFault(2, c.code);
    EXPECT_FALSE(user->Save(false));
    // The fault is switched off before the queries below and the next pass use the session again.
    MainDM->MainSession->InjectFault(0, 0);
    EXPECT_EQ(Scripted().Messages(), QStringList{c.told});
    EXPECT_FALSE(MainDM->MainSession->InTransaction());
    EXPECT_EQ(Rows("select DESCRIPTION from USERS where USER_ID = 1"), stored);
  }
}

TEST_F(StaffUserRecordTest, EveryFailureOfASaveLeavesTheDatabaseAsBeforeOrAsAfter)
{
  testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
    reconnectToFreshDatabase();
    // The demo's rules: six characters, mixed case, three passwords kept.
    auto user = loaded(1);
    // Seven characters in mixed case meet the demo's rules, so validation passes without a box.
    user->Password = "Renewed";
    user->PasswordConfirmation = "Renewed";
    user->MemberGroups = {1};
    user->Hostnames = {"desk9"};
    user->IpRanges = {{IPAddressNumber("200.1.1.1"), IPAddressNumber("200.1.1.9")}};
    user->DeniedLocations = {20000};
    Scripted().ClearRequests();
    // Validation stays outside SaveUnderFault(), so the faults fall on the statements of Save()
    // alone.
    ASSERT_TRUE(user->ValidatePassword());
    const QString historySql = QStringLiteral(
        "select PASSWORD_INDEX, OLD_PASSWORD from USER_PASSWORD_HISTORY where USER_ID = 1 order by 1");
    // History and hash are read before the save, because a history failure must leave the one as
    // it was and change the other.
    const QStringList history = Rows(historySql);
    const QVariant password = column(1, "PASSWORD");
    testsupport::SaveUnderFault(point, FPath, [&] { user->Save(false); });
    // A failed statement of the history is told by its number: the user is saved, his history
    // stays as it was.
    point.GoesOn = Scripted().Messages() == QStringList({QString::number(point.ErrorCode)});
    if (point.GoesOn) {
      EXPECT_EQ(Rows(historySql), history);
      EXPECT_NE(column(1, "PASSWORD"), password);
      // The host name shows that the child rows were saved along with the user, not the password
      // alone.
      EXPECT_EQ(Rows("select HOSTNAME from USER_HOSTNAME where USER_ID = 1"), QStringList({"desk9"}));
    }
    Scripted().ClearRequests();
    Scripted().EndTest();
  });
}

TEST_F(StaffUserRecordTest, TheAddressDialogRefusesARangeThatTouchesAnotherUsersRange)
{
  // The administrator holds 192.168.1.0 - 192.168.1.255.
  TAddIPHostsDlg dlg;
  // The conflict is looked up in the database, so the dialog needs its session before Save is
  // clicked.
  dlg.SetSession(MainDM->MainSession);
  const char *first[] = {"192", "168", "1", "254"};
  const char *last[] = {"192", "168", "2", "10"};
  for (int i = 0; i < 4; ++i) {
    dlg.FirstOctets[size_t(i)]->setText(first[i]);
    dlg.LastOctets[size_t(i)]->setText(last[i]);
  }
  Scripted().AnswerMessage(mrOk);
  dlg.SaveButton->click();
  // mrNone means that the dialog did not close, so the octets can be corrected and saved again in
  // the same dialog.
  EXPECT_EQ(dlg.ModalResult(), mrNone);
  EXPECT_EQ(Scripted().Messages(),
            QStringList({"The entered IP/Range conflicts with an IP for Demo Administrator "
                         "(admin)."}));
  Scripted().ClearRequests();
  dlg.FirstOctets[2]->setText("2");
  dlg.FirstOctets[3]->setText("1");
  dlg.SaveButton->click();
  EXPECT_EQ(dlg.ModalResult(), mrOk);
  EXPECT_EQ(Scripted().Messages(), QStringList());
  // The accepted range is handed over as dotted text put together from the four edits of each end.
  EXPECT_EQ(dlg.StartIP, "192.168.2.1");
  EXPECT_EQ(dlg.EndIP, "192.168.2.10");
}

} // namespace
