// Oracle's documented rules for keys, statement-level checks, values, comparisons, dates and write
// locks, run through sessions of the layer. The expected results are Oracle's.
#include "platform/oracle/Database.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "tests/platform/oracle/OracleTestSupport.h"

#include <gtest/gtest.h>

using namespace oracletest;

namespace {

const char *const rulesSchema = R"(
CREATE TABLE DUAL (DUMMY VARCHAR2(1));
INSERT INTO DUAL (DUMMY) VALUES ('X');
CREATE TABLE CODE_SET (
  CODE_ID   INTEGER NOT NULL,
  NAME      VARCHAR2(20),
  OWNER_ID  NUMBER(10),
  CONSTRAINT XPK_CODE_SET PRIMARY KEY (CODE_ID),
  CONSTRAINT XAK1_CODE_SET UNIQUE (NAME, OWNER_ID)
);
CREATE TABLE PASSWORD_HISTORY (
  USER_ID        NUMBER(10) NOT NULL,
  OLD_PASSWORD   VARCHAR2(64),
  PASSWORD_INDEX NUMBER(10) NOT NULL,
  CONSTRAINT XPK_PASSWORD_HISTORY PRIMARY KEY (USER_ID, PASSWORD_INDEX)
);
CREATE TABLE STATUS (
  STATUS_ID      NUMBER(10) NOT NULL,
  NEXT_STATUS_ID NUMBER(10),
  CONSTRAINT XPK_STATUS PRIMARY KEY (STATUS_ID),
  CONSTRAINT FK1_STATUS FOREIGN KEY (NEXT_STATUS_ID) REFERENCES STATUS (STATUS_ID)
    DEFERRABLE INITIALLY IMMEDIATE
);
CREATE TABLE NOTE (
  NOTE_ID INTEGER NOT NULL,
  CODE_ID INTEGER,
  CONSTRAINT XPK_NOTE PRIMARY KEY (NOTE_ID),
  CONSTRAINT FK1_NOTE FOREIGN KEY (CODE_ID) REFERENCES CODE_SET DEFERRABLE
);
)";

class OracleRulesTest : public testing::Test {
protected:
  void SetUp() override
  {
    path = MakeDatabase(folder, {QString::fromUtf8(rulesSchema)});
    session = LogOnSession(path);
  }

  // Runs a statement with variables (text for a QString, else a number), returning its error code.
  int run(const QString &sql, const std::map<QString, QVariant> &values = {}, QString *message = nullptr)
  {
    return OracleCode([&] { ExecSql(*session, sql, values); }, message);
  }

  // The rows of a query, cells joined by '|', NULL as "null".
  QStringList rows(const QString &sql)
  {
    TOracleQuery query;
    query.SetSession(session.get());
    query.SQL().Add(sql);
    query.Execute();
    QStringList result;
    for (; !query.Eof(); query.Next()) {
      QStringList cells;
      for (int i = 0; i < query.FieldCount(); ++i)
        cells << (query.FieldIsNull(i) ? QStringLiteral("null") : query.FieldAsString(i));
      result << cells.join(u'|');
    }
    return result;
  }

  TTempFolder folder;
  QString path;
  std::unique_ptr<TOracleSession> session;
};

struct TStatementCase {
  const char *sql;
  int code;
};

} // namespace

// A key over several columns: rows whose key columns are all NULL never conflict; others conflict
// when their non-NULL parts are equal and NULL stands in the same columns.
TEST_F(OracleRulesTest, UniqueKeysFollowOraclesNullRule)
{
  const TStatementCase cases[] = {
      {"insert into CODE_SET (CODE_ID, NAME) values (1, 'Guest')", 0},
      {"insert into CODE_SET (CODE_ID, NAME) values (2, 'Guest')", 1},
      {"insert into CODE_SET (CODE_ID, NAME, OWNER_ID) values (3, 'Guest', 5)", 0},
      {"insert into CODE_SET (CODE_ID, NAME, OWNER_ID) values (4, 'Guest', 5)", 1},
      {"insert into CODE_SET (CODE_ID) values (5)", 0},
      {"insert into CODE_SET (CODE_ID) values (6)", 0},
      {"insert into CODE_SET (CODE_ID, OWNER_ID) values (7, 5)", 0},
      {"insert into CODE_SET (CODE_ID, OWNER_ID) values (8, 5)", 1},
      {"update CODE_SET set OWNER_ID = null where CODE_ID = 3", 1},
      {"insert into CODE_SET (CODE_ID, NAME) select CODE_ID + 10, 'Twin' from CODE_SET where CODE_ID in (5, 6)",
       1},
      {"insert into CODE_SET (CODE_ID, NAME) values (1, 'Other')", 1},
  };
  for (const TStatementCase &c : cases) {
    SCOPED_TRACE(c.sql);
    QString message;
    EXPECT_EQ(run(c.sql, {}, &message), c.code) << message.toStdString();
  }
  EXPECT_EQ(rows("select CODE_ID from CODE_SET order by 1"), QStringList({"1", "3", "5", "6", "7"}));
  QString message;
  run("insert into CODE_SET (CODE_ID, NAME) values (9, 'Guest')", {}, &message);
  EXPECT_EQ(message, "ORA-00001: unique constraint (DBADMIN.XAK1_CODE_SET) violated");
}

// The key rule on the repository's own tables: a patron type name is unique within its
// institution, also for the types of no institution.
TEST(OracleRulesRepositorySchema, PatronTypeNameAndSelfReferringStatuses)
{
  TTempFolder folder;
  const QString path = folder.FilePath("repository.db");
  oracle::CreateDatabase(path, RepositorySchema(), "dbadmin", TestPassword(), TestPasswordIterations);
  auto session = LogOnSession(path);
  const auto code = [&](const QString &sql) { return OracleCode([&] { ExecSql(*session, sql); }); };
  EXPECT_EQ(code("insert into PATRON_TYPE (PATRON_TYPE_ID, NAME) values ('G1', 'Guest')"), 0);
  EXPECT_EQ(code("insert into PATRON_TYPE (PATRON_TYPE_ID, NAME) values ('G2', 'Guest')"), 1);

  EXPECT_EQ(code("insert into INSTITUTION (INSTITUTION_ID) values (1)"), 0);
  for (const char *sql : {"insert into ITEM_STATUS (ITEM_STATUS_ID, STATUS_CODE, NAME, INSTITUTION_ID) "
                          "values (1, 1, 'One', 1)",
                          "insert into ITEM_STATUS (ITEM_STATUS_ID, STATUS_CODE, NAME, INSTITUTION_ID, "
                          "NEXT_STATUS_ID) values (2, 2, 'Two', 1, 1)",
                          "update ITEM_STATUS set NEXT_STATUS_ID = 2 where ITEM_STATUS_ID = 1",
                          "insert into ITEM_STATUS (ITEM_STATUS_ID, STATUS_CODE, NAME, INSTITUTION_ID, "
                          "NEXT_STATUS_ID) values (3, 3, 'Three', 1, 2)"})
    ASSERT_EQ(code(sql), 0) << sql;
  // Status 3 outside the group still names status 2.
  EXPECT_EQ(code("delete from ITEM_STATUS where ITEM_STATUS_ID in (1, 2)"), 2292);
  EXPECT_EQ(code("delete from ITEM_STATUS where ITEM_STATUS_ID <= 3"), 0);
  TOracleQuery query;
  query.SetSession(session.get());
  query.SQL().Add("select count(*) from ITEM_STATUS");
  query.Execute();
  EXPECT_EQ(query.FieldAsInteger(0), 0);
}

// Oracle checks keys and foreign keys at the end of the statement: a statement may pass through
// states that violate them on its way.
TEST_F(OracleRulesTest, KeysAreCheckedAtTheEndOfTheStatement)
{
  for (const char *sql :
       {"insert into CODE_SET (CODE_ID, NAME) values (1, 'a')", "insert into CODE_SET (CODE_ID, NAME) values (2, 'b')",
        "insert into CODE_SET (CODE_ID, NAME) values (3, 'c')",
        "insert into PASSWORD_HISTORY (USER_ID, OLD_PASSWORD, PASSWORD_INDEX) values (7, 'p0', 0)",
        "insert into PASSWORD_HISTORY (USER_ID, OLD_PASSWORD, PASSWORD_INDEX) values (7, 'p1', 1)",
        "insert into PASSWORD_HISTORY (USER_ID, OLD_PASSWORD, PASSWORD_INDEX) values (8, 'q0', 0)",
        "insert into STATUS (STATUS_ID, NEXT_STATUS_ID) values (1, 1)",
        "insert into STATUS (STATUS_ID) values (2)", "update STATUS set NEXT_STATUS_ID = 2 where STATUS_ID = 1",
        "update STATUS set NEXT_STATUS_ID = 1 where STATUS_ID = 2",
        "insert into STATUS (STATUS_ID, NEXT_STATUS_ID) values (3, 2)"})
    ASSERT_EQ(run(sql), 0) << sql;
  session->Commit();

  const TStatementCase cases[] = {
      // A plain primary key shifted through its own values, in either direction.
      {"update CODE_SET set CODE_ID = CODE_ID + 1", 0},
      {"update CODE_SET set CODE_ID = CODE_ID - 1", 0},
      // The end state decides: a real duplicate fails the whole statement.
      {"update CODE_SET set CODE_ID = 3 where CODE_ID < 3", 1},
      {"update CODE_SET set CODE_ID = 4 - CODE_ID where CODE_ID <> 2", 0},
      // The password history moves every index of a user up by one before the new index 0.
      {"update PASSWORD_HISTORY set PASSWORD_INDEX = PASSWORD_INDEX + 1 where USER_ID = 7", 0},
      {"insert into PASSWORD_HISTORY (USER_ID, OLD_PASSWORD, PASSWORD_INDEX) values (7, 'p-1', 0)", 0},
      {"delete from PASSWORD_HISTORY where USER_ID = 7 and PASSWORD_INDEX >= 2", 0},
      // A group of rows that refer to each other goes in one statement when nothing else refers
      // to it; a row inserted may name one the same statement inserts after it.
      {"delete from STATUS where STATUS_ID in (1, 2)", 2292},
      {"update STATUS set STATUS_ID = STATUS_ID + 10 where STATUS_ID = 2", 2292},
      {"insert into STATUS (STATUS_ID, NEXT_STATUS_ID) select 20 + STATUS_ID, 21 + mod(STATUS_ID, 2) from STATUS "
       "where STATUS_ID <= 2",
       0},
      {"insert into STATUS (STATUS_ID, NEXT_STATUS_ID) values (30, 31)", 2291},
      {"delete from STATUS where STATUS_ID in (1, 2, 3)", 0},
  };
  for (const TStatementCase &c : cases) {
    SCOPED_TRACE(c.sql);
    QString message;
    EXPECT_EQ(run(c.sql, {}, &message), c.code) << message.toStdString();
  }
  EXPECT_TRUE(session->InTransaction());
  EXPECT_EQ(rows("select CODE_ID, NAME from CODE_SET order by 1"), QStringList({"1|c", "2|b", "3|a"}));
  EXPECT_EQ(rows("select USER_ID, PASSWORD_INDEX, OLD_PASSWORD from PASSWORD_HISTORY order by 1, 2"),
            QStringList({"7|0|p-1", "7|1|p0", "8|0|q0"}));
  EXPECT_EQ(rows("select STATUS_ID, NEXT_STATUS_ID from STATUS order by 1"), QStringList({"21|22", "22|21"}));
  QString message;
  run("delete from STATUS where STATUS_ID = 21", {}, &message);
  EXPECT_EQ(message, "ORA-02292: integrity constraint (DBADMIN.FK1_STATUS) violated - child record found");
}

// A failed `set constraint ... immediate` leaves the constraint deferred: the commit fails and
// keeps nothing of the transaction.
TEST_F(OracleRulesTest, FailedSetImmediateLeavesTheConstraintDeferred)
{
  ASSERT_EQ(run("insert into CODE_SET (CODE_ID) values (1)"), 0);
  ASSERT_EQ(run("set constraints FK1_STATUS, FK1_NOTE deferred"), 0);
  ASSERT_EQ(run("insert into NOTE (NOTE_ID, CODE_ID) values (1, 9)"), 0);
  QString message;
  EXPECT_EQ(run("set constraints FK1_STATUS, FK1_NOTE immediate", {}, &message), 2291);
  EXPECT_EQ(message, "ORA-02291: integrity constraint (DBADMIN.FK1_NOTE) violated - parent key not found");
  // Both are still deferred: the checks of the next statements wait for the commit.
  EXPECT_EQ(run("insert into NOTE (NOTE_ID, CODE_ID) values (2, 8)"), 0);
  EXPECT_EQ(run("insert into STATUS (STATUS_ID, NEXT_STATUS_ID) values (5, 6)"), 0);
  EXPECT_EQ(OracleCode([&] { session->Commit(); }, &message), 2091);
  EXPECT_TRUE(message.startsWith("ORA-02091: transaction rolled back\nORA-02291: integrity constraint (DBADMIN.FK1_"))
      << message.toStdString();
  EXPECT_FALSE(session->InTransaction());
  EXPECT_EQ(rows("select count(*) from CODE_SET"), QStringList({"0"}));
  EXPECT_EQ(rows("select count(*) from NOTE"), QStringList({"0"}));
  EXPECT_EQ(rows("select count(*) from STATUS"), QStringList({"0"}));

  // Resolved before it is set immediate, the check passes and the constraint is immediate again.
  ASSERT_EQ(run("set constraint FK1_NOTE deferred"), 0);
  ASSERT_EQ(run("insert into NOTE (NOTE_ID, CODE_ID) values (1, 9)"), 0);
  ASSERT_EQ(run("insert into CODE_SET (CODE_ID) values (9)"), 0);
  EXPECT_EQ(run("set constraint FK1_NOTE immediate"), 0);
  EXPECT_EQ(run("insert into NOTE (NOTE_ID, CODE_ID) values (2, 8)"), 2291);
  EXPECT_NO_THROW(session->Commit());
  EXPECT_EQ(rows("select NOTE_ID, CODE_ID from NOTE"), QStringList({"1|9"}));
}
