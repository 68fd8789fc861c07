#include "users/UserManager.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "tests/support/db/FaultSweep.h"
#include "tests/support/db/TestDatabase.h"
#include "users/User.h"

#include <QCryptographicHash>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class UserManagerTest : public testing::Test {
protected:
  UserManagerTest()
  {
    Database.LogOn(Session);
    Run("insert into GROUPS (GROUP_ID, GROUP_NAME) values (4, 'Desk')");
    Run(QStringLiteral(
            "insert into USERS (USER_ID, USER_NAME, PASSWORD, PRIMARY_GROUP, PRIM_GRP_ACCESS, "
            "BAD_LOGIN_ATTEMPTS, VALID_FROM, VALID_TO) values (9, 'Desk Clerk', '%1', 4, 2, 1, sysdate - 1, "
            "sysdate + 1)")
            .arg(QString::fromLatin1(QCryptographicHash::hash("pässword", QCryptographicHash::Md5).toHex())));
    Manager = TUserManagerFactory::CreateManager(&Session);
  }

  void Run(const QString &sql)
  {
    TOracleQuery query;
    query.SetSession(&Session);
    query.SQL().Add(sql);
    query.Execute();
    Session.Commit();
  }
  int Column(const char *column)
  {
    TOracleQuery query;
    query.SetSession(&Session);
    query.SQL().Add(
        QStringLiteral("select %1 from USERS where USER_ID = 9").arg(QString::fromLatin1(column)));
    query.Execute();
    return query.FieldAsInteger(0);
  }

  testsupport::TTestDatabase Database;
  TOracleSession Session;
  std::shared_ptr<IUserManager> Manager;
};

TEST_F(UserManagerTest, GetUserReadsTheActiveUserWithHisPrimaryGroup)
{
  std::shared_ptr<IUser> user;
  Manager->GetUser(QStringLiteral("Desk Clerk"), user);
  ASSERT_TRUE(user);
  EXPECT_EQ(user->GetId(), 9);
  EXPECT_EQ(user->GetPrimaryGroupId(), 4);
  EXPECT_EQ(user->GetPrimaryGroupName(), QStringLiteral("Desk"));
  EXPECT_EQ(user->GetPrimaryGroupAccess(), 2);
  EXPECT_EQ(user->GetBadLoginAttempts(), 1);
  EXPECT_FALSE(user->GetLockedOut());
  EXPECT_FALSE(user->GetExpired());

  // The password is checked through the database's hash of the UTF-8 text, exactly.
  EXPECT_TRUE(Manager->CheckPassword(*user, QStringLiteral("pässword")));
  EXPECT_FALSE(Manager->CheckPassword(*user, QStringLiteral("Pässword")));
  EXPECT_FALSE(Manager->CheckPassword(*user, QString()));

  for (const char *name : {"desk clerk", "Desk Clerk ", ""}) {
    Manager->GetUser(QString::fromUtf8(name), user);
    EXPECT_FALSE(user) << name;
  }
}

TEST_F(UserManagerTest, BadLoginsAreCountedCommittedAndLockAtTheLimit)
{
  Run("insert into SYSTEM_NUMERIC (NUMERIC_ID, PARAMETER_ID, VALUE) values (1, 103, 3)");
  // A limit of an institution is not the global one.
  Run("insert into SYSTEM_NUMERIC (NUMERIC_ID, PARAMETER_ID, INSTITUTION_ID, VALUE) values (2, 103, 5, 2)");
  std::shared_ptr<IUser> user;
  Manager->GetUser(QStringLiteral("Desk Clerk"), user);
  ASSERT_TRUE(user);
  Manager->RegisterBadLogin(*user);
  EXPECT_EQ(user->GetBadLoginAttempts(), 2);
  EXPECT_FALSE(user->GetLockedOut());
  EXPECT_EQ(Column("ACCOUNT_LOCKED_OUT"), 0);
  Manager->RegisterBadLogin(*user);
  EXPECT_TRUE(user->GetLockedOut());
  Session.Rollback();
  EXPECT_EQ(Column("BAD_LOGIN_ATTEMPTS"), 3);
  EXPECT_EQ(Column("ACCOUNT_LOCKED_OUT"), 1);

  // Resetting the count leaves the lock to the staff user dialog.
  Manager->ResetBadLogins(*user);
  Session.Rollback();
  EXPECT_EQ(user->GetBadLoginAttempts(), 0);
  EXPECT_EQ(Column("BAD_LOGIN_ATTEMPTS"), 0);
  EXPECT_EQ(Column("ACCOUNT_LOCKED_OUT"), 1);
}

// One failed log-on of the clerk as the log-on makes it, on a session of its own.
void failOnce(TOracleSession &session)
{
  const auto manager = TUserManagerFactory::CreateManager(&session);
  std::shared_ptr<IUser> user;
  manager->GetUser(QStringLiteral("Desk Clerk"), user);
  if (!user || manager->CheckPassword(*user, QStringLiteral("guess")))
    throw Exception(QStringLiteral("no failed log-on"));
  manager->RegisterBadLogin(*user);
}

TEST_F(UserManagerTest, FailuresOfSeveralSessionsAreAllCounted)
{
  // Two workstations read the user, then both fail: neither overwrites the other's attempt.
  TOracleSession other;
  Database.LogOn(other);
  const auto otherManager = TUserManagerFactory::CreateManager(&other);
  std::shared_ptr<IUser> first;
  std::shared_ptr<IUser> second;
  Manager->GetUser(QStringLiteral("Desk Clerk"), first);
  otherManager->GetUser(QStringLiteral("Desk Clerk"), second);
  ASSERT_TRUE(first && second);
  Manager->RegisterBadLogin(*first);
  otherManager->RegisterBadLogin(*second);
  EXPECT_EQ(Column("BAD_LOGIN_ATTEMPTS"), 3);
  EXPECT_EQ(second->GetBadLoginAttempts(), 3);
  other.LogOff();

  // Six processes entering 20 wrong passwords each, at the same time.
  Session.LogOff(); // no connection of this process is shared with the children
  constexpr int processes = 6;
  constexpr int failures = 20;
  std::vector<pid_t> children;
  for (int i = 0; i < processes; ++i) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      int status = 0;
      try {
        TOracleSession session;
        session.SetBusyTimeout(20000);
        Database.LogOn(session);
        for (int attempt = 0; attempt < failures; ++attempt)
          failOnce(session);
      } catch (...) {
        status = 1;
      }
      _exit(status);
    }
    children.push_back(child);
  }
  for (const pid_t child : children) {
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  Session.LogOn();
  EXPECT_EQ(Column("BAD_LOGIN_ATTEMPTS"), 3 + processes * failures);
  EXPECT_EQ(Column("ACCOUNT_LOCKED_OUT"), 0);
}

TEST_F(UserManagerTest, EveryFailureWhileCountingABadLoginLeavesTheCountBeforeOrAfter)
{
  // A bad log-in counted after the password was judged, and an attempt counted before it is.
  for (const bool ahead : {false, true}) {
    SCOPED_TRACE(ahead ? "counted ahead" : "counted after");
    testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
      testsupport::TTestDatabase database;
      database.Execute(
          {"insert into GROUPS (GROUP_ID, GROUP_NAME) values (4, 'Desk')",
           "insert into SYSTEM_NUMERIC (NUMERIC_ID, PARAMETER_ID, VALUE) values (1, 103, 2)",
           "insert into USERS (USER_ID, USER_NAME, PRIMARY_GROUP, BAD_LOGIN_ATTEMPTS, TIMESTAMP) values "
           "(9, 'Desk Clerk', 4, 1, to_date('2026-01-02', 'YYYY-MM-DD'))"});
      TOracleSession session;
      database.LogOn(session);
      const auto manager = TUserManagerFactory::CreateManager(&session);
      std::shared_ptr<IUser> user;
      manager->GetUser(QStringLiteral("Desk Clerk"), user);
      ASSERT_TRUE(user);
      point.Arm(&session, database.Path());
      try {
        if (ahead)
          manager->CountAttempt(*user);
        else
          manager->RegisterBadLogin(*user);
      } catch (const std::exception &) {
        point.Told = true;
      }
      point.Saved();
    });
  }
}

// A user stored without a password (one of the LDAP method) never matches, not even an empty
// password; the typed one is hashed all the same.
TEST_F(UserManagerTest, AnEmptyStoredPasswordMatchesNothing)
{
  Run("update USERS set PASSWORD = null where USER_ID = 9");
  std::shared_ptr<IUser> user;
  Manager->GetUser(QStringLiteral("Desk Clerk"), user);
  ASSERT_TRUE(user);
  ASSERT_TRUE(user->GetPassword().isEmpty());
  for (const QString &typed : {QString(), QStringLiteral("x")}) {
    Session.ResetExecutionCount();
    EXPECT_FALSE(Manager->CheckPassword(*user, typed)) << typed.toStdString();
    EXPECT_EQ(Session.ExecutionCount(), 1) << "the password was not hashed";
  }
}

// A count that is 0 already is not written again: the log-on takes no write lock.
TEST_F(UserManagerTest, ResettingACountOfZeroWritesNothing)
{
  std::shared_ptr<IUser> user;
  Manager->GetUser(QStringLiteral("Desk Clerk"), user);
  ASSERT_TRUE(user);
  Manager->ResetBadLogins(*user);
  EXPECT_EQ(Column("BAD_LOGIN_ATTEMPTS"), 0);
  Session.ResetExecutionCount();
  Manager->ResetBadLogins(*user);
  EXPECT_EQ(Session.ExecutionCount(), 0);
  EXPECT_FALSE(Session.InTransaction());
}

} // namespace
