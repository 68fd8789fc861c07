/*
 * Checks when a query may log its session on by itself, and which error its caller meets when it
 * may not. EnsureSession is run against sessions arranged as connected, broken or logged off: it
 * answers true or false, but lets a refused log-on out as an exception. Execute is run with and
 * without ConnectOnExecute; without it, a session that was never logged on gives
 * ESessionNotConnected, while a lost connection keeps its Oracle error. The fixture's session
 * starts logged off, so a test that needs a log-on sets it up first.
 */
#include "core/SafeOracleQuery.h"

#include "platform/oracle/OracleError.h"
#include "platform/oracle/Session.h"
#include "tests/core/ShellCoreTestSupport.h"

#include <functional>

using namespace shellcoretest;

namespace {

// A count yields one row even from an empty table, so a successful Execute shows as Eof being
// false and a 0 in the first field.
const QString countSql = QStringLiteral("select count(*) from SYSTEM_TOGGLE");

class SafeOracleQueryTest : public testing::Test {
protected:
  SafeOracleQueryTest() { Query.SetSession(&Session); }

  // Members are destroyed in reverse order: the query goes before the session it was given, and
  // the session before the database it may be logged on to.
  TTestDatabase Database;
  TOracleSession Session;
  TSafeOracleQuery Query;
};

TEST_F(SafeOracleQueryTest, NewQueryDoesNotConnectOnExecute)
{
  EXPECT_FALSE(TSafeOracleQuery().ConnectOnExecute());
}

// How the session stands when EnsureSession runs, and what it answers.
struct EnsureCase {
  const char *name;
  std::function<void(TOracleSession &, const TTestDatabase &)> arrange;
  bool answer;
  // Equal to the answer in each row of the table: true means that the session is now really logged
  // on, not just that it could be.
  bool connectedAfter;
};

TEST_F(SafeOracleQueryTest, EnsureSessionAnswersWhetherTheSessionWorks)
{
  const auto credentials = [](const QString &user, const QString &password, bool withDatabase) {
    // Captured by value, because the returned function runs after the parameters it refers to are
    // gone.
    return [=](TOracleSession &session, const TTestDatabase &db) {
      session.SetLogonUsername(user);
      session.SetLogonPassword(password);
      session.SetLogonDatabase(withDatabase ? db.Path() : QString());
    };
  };
  const QString dbadmin = QStringLiteral("dbadmin");
  const EnsureCase cases[] = {
      {"connected", [](TOracleSession &s, const TTestDatabase &db) { db.LogOn(s); }, true, true},
      {"lost, reconnectable",
       [](TOracleSession &s, const TTestDatabase &db) {
         db.LogOn(s);
         s.BreakConnection(TOracleSession::TBreakMode::Reconnectable);
       },
       true, true},
      {"lost, server unreachable",
       [](TOracleSession &s, const TTestDatabase &db) {
         db.LogOn(s);
         s.BreakConnection(TOracleSession::TBreakMode::Unreachable);
       },
       false, false},
      {"logged off, server unreachable (12545)",
       [](TOracleSession &s, const TTestDatabase &db) {
         db.LogOn(s);
         s.BreakConnection(TOracleSession::TBreakMode::Unreachable);
         // This call is the one difference from the case above.
         s.CheckConnection(false);
       },
       false, false},
      {"logged off, remembered log-on", credentials(dbadmin, TestPassword(), true), true, true},
      {"logged off, empty password", credentials(dbadmin, QString(), true), false, false},
      {"logged off, empty user name", credentials(QString(), TestPassword(), true), false, false},
      {"logged off, empty database", credentials(dbadmin, TestPassword(), false), false, false},
  };
  for (const EnsureCase &c : cases) {
    SCOPED_TRACE(c.name);
    // A new session for each case, so that neither remembered credentials nor a broken connection
    // carry over into the next one.
    TOracleSession session;
    TSafeOracleQuery query;
    query.SetSession(&session);
    c.arrange(session, Database);
    EXPECT_EQ(query.EnsureSession(), c.answer);
    EXPECT_EQ(session.Connected(), c.connectedAfter);
  }
}

TEST_F(SafeOracleQueryTest, EnsureSessionPassesOtherLogOnErrors)
{
  Session.SetLogonUsername(QStringLiteral("dbadmin"));
  Session.SetLogonPassword(QStringLiteral("wrong"));
  Session.SetLogonDatabase(Database.Path());
  try {
    Query.EnsureSession();
    FAIL() << "no error";
  } catch (const EOracleError &error) {
    // 1017 is Oracle's invalid user name or password. It must not become a plain false, or the
    // caller could not tell a refused log-on from an unreachable server.
    EXPECT_EQ(error.ErrorCode(), 1017);
  }
  EXPECT_FALSE(Session.Connected());
}

TEST_F(SafeOracleQueryTest, EnsureSessionWithoutSessionAnswersFalse)
{
  EXPECT_FALSE(TSafeOracleQuery().EnsureSession());
}

TEST_F(SafeOracleQueryTest, NotLoggedOnBecomesSessionNotConnected)
{
  // The remembered log-on is complete but the query does not ask for it.
  Session.SetLogonUsername(QStringLiteral("dbadmin"));
  Session.SetLogonPassword(TestPassword());
  Session.SetLogonDatabase(Database.Path());
  Query.SQL().Add(countSql);
  EXPECT_THROW(Query.Execute(), ESessionNotConnected);
  EXPECT_FALSE(Session.Connected());

  // Without any session the error has the same type, so one handler covers both.
  TSafeOracleQuery withoutSession;
  withoutSession.SQL().Add(countSql);
  try {
    withoutSession.Execute();
    FAIL() << "no error";
  } catch (const ESessionNotConnected &error) {
    EXPECT_EQ(error.Message(), QStringLiteral("Not logged on"));
  }
}

TEST_F(SafeOracleQueryTest, EmptyRememberedPasswordIsNotUsedAndExecuteFails)
{
  Session.SetLogonUsername(QStringLiteral("dbadmin"));
  Session.SetLogonDatabase(Database.Path());
  // Asking for the log-on is not enough when the password is missing: no attempt is made with an
  // empty one, and the error is the same as without ConnectOnExecute.
  Query.SetConnectOnExecute(true);
  Query.SQL().Add(countSql);
  EXPECT_THROW(Query.Execute(), ESessionNotConnected);
  EXPECT_FALSE(Session.Connected());
}

TEST_F(SafeOracleQueryTest, ConnectOnExecuteLogsOnAndRestoresALostConnection)
{
  Session.SetLogonUsername(QStringLiteral("dbadmin"));
  Session.SetLogonPassword(TestPassword());
  Session.SetLogonDatabase(Database.Path());
  Query.SetConnectOnExecute(true);
  Query.SQL().Add(countSql);
  Query.Execute();
  EXPECT_TRUE(Session.Connected());
  EXPECT_EQ(Query.FieldAsInteger(0), 0);

  // The statement is not set again: the second Execute restores the connection and runs the text
  // added before.
  Session.BreakConnection(TOracleSession::TBreakMode::Reconnectable);
  Query.Execute();
  EXPECT_FALSE(Query.Eof());
}

TEST_F(SafeOracleQueryTest, WithoutConnectOnExecuteALostConnectionReportsItsError)
{
  Database.LogOn(Session);
  Session.BreakConnection(TOracleSession::TBreakMode::Reconnectable);
  Query.SQL().Add(countSql);
  try {
    Query.Execute();
    FAIL() << "no error";
  } catch (const ESessionNotConnected &) {
    // This handler stands first, so the wrong type would fail the test even if it were also an
    // EOracleError.
    FAIL() << "a lost connection is not a session that was never logged on";
  } catch (const EOracleError &error) {
    EXPECT_EQ(error.ErrorCode(), 3113);
  }
}

TEST_F(SafeOracleQueryTest, DatabaseErrorsPassUnchanged)
{
  Database.LogOn(Session);
  Query.SQL().Add(QStringLiteral("select * from NO_SUCH_TABLE"));
  try {
    Query.Execute();
    FAIL() << "no error";
  } catch (const EOracleError &error) {
    // 942, table or view does not exist, shows that the query translates the missing log-on but
    // not the errors of the statement itself.
    EXPECT_EQ(error.ErrorCode(), 942);
  }
}

} // namespace
