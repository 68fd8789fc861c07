// Oracle's documented rules for keys, statement-level checks, values, comparisons, dates and write
// locks, run through sessions of the layer. The expected results are Oracle's.
#include "platform/oracle/Database.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "tests/platform/oracle/OracleTestSupport.h"

#include <QDir>
#include <QFile>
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
CREATE TABLE AMOUNT (
  AMOUNT_ID INTEGER NOT NULL,
  PRICE     NUMBER(7,2),
  COUNTER   NUMBER(3),
  RATE      NUMBER,
  FLAG      CHAR(3),
  CODE      VARCHAR2(10),
  SEEN      DATE,
  CONSTRAINT XPK_AMOUNT PRIMARY KEY (AMOUNT_ID)
);
CREATE SEQUENCE AMOUNT_SEQ START WITH 1;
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

  struct TBind {
    const char *name;
    TOracleVariableType type;
    QVariant value;
  };

  // The rows of a query, cells joined by '|', NULL as "null".
  QStringList rows(const QString &sql, const std::vector<TBind> &binds = {})
  {
    TOracleQuery query;
    query.SetSession(session.get());
    query.SQL().Add(sql);
    for (const TBind &bind : binds) {
      query.DeclareVariable(bind.name, bind.type);
      query.SetVariable(bind.name, bind.value);
    }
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
      {"insert into CODE_SET (CODE_ID, NAME) select CODE_ID + 10, 'Twin' from CODE_SET where CODE_ID in (5, "
       "6)",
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
       {"insert into CODE_SET (CODE_ID, NAME) values (1, 'a')",
        "insert into CODE_SET (CODE_ID, NAME) values (2, 'b')",
        "insert into CODE_SET (CODE_ID, NAME) values (3, 'c')",
        "insert into PASSWORD_HISTORY (USER_ID, OLD_PASSWORD, PASSWORD_INDEX) values (7, 'p0', 0)",
        "insert into PASSWORD_HISTORY (USER_ID, OLD_PASSWORD, PASSWORD_INDEX) values (7, 'p1', 1)",
        "insert into PASSWORD_HISTORY (USER_ID, OLD_PASSWORD, PASSWORD_INDEX) values (8, 'q0', 0)",
        "insert into STATUS (STATUS_ID, NEXT_STATUS_ID) values (1, 1)",
        "insert into STATUS (STATUS_ID) values (2)",
        "update STATUS set NEXT_STATUS_ID = 2 where STATUS_ID = 1",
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
      {"insert into STATUS (STATUS_ID, NEXT_STATUS_ID) select 20 + STATUS_ID, 21 + mod(STATUS_ID, 2) from "
       "STATUS "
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

// A key that SQLite checks with a unique index as each row is written still holds Oracle's rule in
// every way a statement runs: a statement refused on the way runs again with the key checked at
// its end, and when the end conflicts too, nothing of that statement is left while the
// transaction's earlier work and the key's own check stay.
TEST_F(OracleRulesTest, KeysOfUniqueIndexesAreCheckedAtTheEndInEveryRun)
{
  for (const char *sql : {"insert into CODE_SET (CODE_ID, NAME) values (1, 'a')",
                          "insert into CODE_SET (CODE_ID, NAME) values (2, 'b')",
                          "insert into CODE_SET (CODE_ID, NAME) values (3, 'c')"})
    ASSERT_EQ(run(sql), 0) << sql;

  // A plain statement: the rows it changed are counted once.
  TOracleQuery shift;
  shift.SetSession(session.get());
  shift.SQL().Add("update CODE_SET set CODE_ID = CODE_ID + 1");
  shift.Execute();
  EXPECT_EQ(shift.RowsProcessed(), 3);
  EXPECT_EQ(rows("select CODE_ID, NAME from CODE_SET order by 1"), QStringList({"2|a", "3|b", "4|c"}));
  // A block, and a statement run once for each element of an array variable.
  EXPECT_EQ(run("begin update CODE_SET set CODE_ID = CODE_ID - 1; end;"), 0);
  EXPECT_EQ(rows("select CODE_ID from CODE_SET order by 1"), QStringList({"1", "2", "3"}));
  TOracleQuery steps;
  steps.SetSession(session.get());
  steps.SQL().Add("update CODE_SET set CODE_ID = CODE_ID + :STEP");
  steps.DeclareVariable("STEP", otInteger);
  steps.SetVariable("STEP", QVariantList{1, 1, -2});
  steps.Execute();
  EXPECT_EQ(rows("select CODE_ID, NAME from CODE_SET order by 1"), QStringList({"1|a", "2|b", "3|c"}));

  // Conflicts at the end: refused with the key's name, nothing of the statement kept.
  ASSERT_EQ(run("insert into NOTE (NOTE_ID) values (1)"), 0);
  const TStatementCase conflicts[] = {
      {"update CODE_SET set CODE_ID = CODE_ID + 1 where CODE_ID < 3", 1},
      {"begin update CODE_SET set CODE_ID = CODE_ID + 1 where CODE_ID <> 2; end;", 1},
      {"update CODE_SET set CODE_ID = 2 where CODE_ID = 1", 1},
      {"insert into CODE_SET (CODE_ID, NAME) values (3, 'd')", 1},
      // Stored rounded to a whole number, the value meets the row of 2.
      {"insert into CODE_SET (CODE_ID, NAME) values (2.4, 'e')", 1},
  };
  for (const TStatementCase &c : conflicts) {
    SCOPED_TRACE(c.sql);
    QString message;
    EXPECT_EQ(run(c.sql, {}, &message), c.code) << message.toStdString();
    EXPECT_EQ(message, "ORA-00001: unique constraint (DBADMIN.XPK_CODE_SET) violated");
    EXPECT_EQ(rows("select CODE_ID, NAME from CODE_SET order by 1"), QStringList({"1|a", "2|b", "3|c"}));
  }
  EXPECT_TRUE(session->InTransaction());
  EXPECT_EQ(rows("select NOTE_ID, CODE_ID from NOTE"), QStringList({"1|null"}));
  // The key is checked row by row again, and its index still serves look-ups.
  EXPECT_EQ(run("insert into CODE_SET (CODE_ID, NAME) values (1, 'f')"), 1);
  EXPECT_EQ(rows("select NAME from CODE_SET where CODE_ID = 2"), QStringList({"b"}));
  session->Commit();
  EXPECT_EQ(rows("select CODE_ID, NAME from CODE_SET order by 1"), QStringList({"1|a", "2|b", "3|c"}));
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
  EXPECT_TRUE(
      message.startsWith("ORA-02091: transaction rolled back\nORA-02291: integrity constraint (DBADMIN.FK1_"))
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

// Values written to NUMBER(p,s) are rounded half away from zero to the scale, beyond the precision
// ORA-01438; INTEGER holds integers; NUMBER never holds a text; CHAR(n) is blank-padded to n.
TEST_F(OracleRulesTest, ValuesAreStoredAsTheColumnTypeHoldsThem)
{
  struct TCase {
    const char *columns;
    const char *values;
    int code;
    const char *stored; // PRICE|COUNTER|RATE|FLAG of the row
  };
  const TCase cases[] = {
      {"PRICE, COUNTER", "2.675, 2.5", 0, "2.68|3|null|null"},
      {"PRICE, COUNTER", "-2.675, -2.5", 0, "-2.68|-3|null|null"},
      {"PRICE, COUNTER", "0.005, 0.4", 0, "0.01|0|null|null"},
      {"PRICE, COUNTER", "12345.674, 999", 0, "12345.67|999|null|null"},
      {"PRICE", "99999.995", 1438, ""},
      {"COUNTER", "999.5", 1438, ""},
      {"COUNTER", "1000", 1438, ""},
      {"PRICE", "'abc'", 1722, ""},
      {"RATE", "'1,5'", 1722, ""},
      {"RATE, FLAG", "'1.25', 'A'", 0, "null|null|1.25|A  "},
      {"PRICE, FLAG", "'3.999', 'ABC'", 0, "4|null|null|ABC"},
  };
  int id = 0;
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.values);
    ++id;
    QString message;
    EXPECT_EQ(run(QStringLiteral("insert into AMOUNT (AMOUNT_ID, %1) values (:ID, %2)")
                      .arg(QLatin1String(c.columns), QLatin1String(c.values)),
                  {{"ID", id}}, &message),
              c.code)
        << message.toStdString();
    if (c.code == 0) {
      EXPECT_EQ(
          rows(QStringLiteral("select PRICE, COUNTER, RATE, FLAG from AMOUNT where AMOUNT_ID = %1").arg(id)),
          QStringList({QString::fromUtf8(c.stored)}));
    }
  }
  QString message;
  run("insert into AMOUNT (AMOUNT_ID) values (100000)");
  EXPECT_EQ(run("update AMOUNT set PRICE = 99999.999 where AMOUNT_ID = 1", {}, &message), 1438);
  EXPECT_EQ(message, "ORA-01438: value larger than specified precision allowed for this column");
  EXPECT_EQ(run("update AMOUNT set PRICE = PRICE + 0.005, COUNTER = :C where AMOUNT_ID = 1", {{"C", "7.5"}}),
            0);
  EXPECT_EQ(rows("select PRICE, COUNTER from AMOUNT where AMOUNT_ID = 1"), QStringList({"2.69|8"}));
  // An INTEGER key rounded onto a key that exists is a duplicate.
  EXPECT_EQ(run("insert into AMOUNT (AMOUNT_ID) values (1.6)", {}, &message), 1) << message.toStdString();
  EXPECT_EQ(run("insert into AMOUNT (AMOUNT_ID) values (20.4)"), 0);
  EXPECT_EQ(rows("select count(*) from AMOUNT where AMOUNT_ID = 20"), QStringList({"1"}));
  // A padded CHAR equals the padded literal.
  EXPECT_EQ(rows("select AMOUNT_ID from AMOUNT where FLAG = 'A  '"), QStringList({"10"}));
}

// A text that is no number is refused by a NUMBER column, and a number by a DATE column (ORA-00932,
// when the statement is parsed), be it written in the text or bound; nothing is written then.
TEST_F(OracleRulesTest, NumberAndDateColumnsRefuseWhatOracleRefuses)
{
  ASSERT_EQ(run("insert into AMOUNT (AMOUNT_ID, PRICE, SEEN) values (1, 2.5, to_date('2024-01-15', "
                "'YYYY-MM-DD'))"),
            0);
  const QDateTime day(QDate(2024, 2, 1), QTime(0, 0));
  struct TCase {
    const char *sql;
    std::vector<TBind> binds;
    int code;
  };
  const TCase cases[] = {
      {"update AMOUNT set PRICE = 'zz'", {}, 1722},
      {"update AMOUNT set PRICE = :V", {{"V", otString, "zz"}}, 1722},
      {"update AMOUNT set RATE = :V where AMOUNT_ID = 1", {{"V", otString, "1 2"}}, 1722},
      {"insert into AMOUNT (AMOUNT_ID, COUNTER) values (2, 'zz')", {}, 1722},
      {"update AMOUNT set SEEN = 5", {}, 932},
      {"update AMOUNT set SEEN = (-1.5) where AMOUNT_ID = 1", {}, 932},
      {"update AMOUNT set SEEN = :V", {{"V", otInteger, 2460000}}, 932},
      {"update AMOUNT set SEEN = :V", {{"V", otFloat, 2460000.5}}, 932},
      {"update AMOUNT set SEEN = PRICE", {}, 932},
      {"insert into AMOUNT (AMOUNT_ID, SEEN) values (2, 2460000.5)", {}, 932},
      {"insert into AMOUNT (AMOUNT_ID, SEEN) values (2, :V)", {{"V", otInteger, 5}}, 932},
      // What a DATE column takes.
      {"update AMOUNT set SEEN = SEEN + 1", {}, 0},
      {"update AMOUNT set SEEN = :V", {{"V", otDate, day}}, 0},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.sql);
    const QStringList before = rows("select * from AMOUNT order by AMOUNT_ID");
    QString message;
    EXPECT_EQ(OracleCode([&] { rows(c.sql, c.binds); }, &message), c.code) << message.toStdString();
    if (c.code == 932) {
      EXPECT_EQ(message, "ORA-00932: inconsistent datatypes: expected DATE got NUMBER");
    }
    if (c.code) {
      EXPECT_EQ(rows("select * from AMOUNT order by AMOUNT_ID"), before);
    }
  }
  EXPECT_EQ(rows("select PRICE, SEEN from AMOUNT"), QStringList({"2.5|2024-02-01 00:00:00"}));
}

// SUM and AVG of decimals are the decimal results, as NUMBER computes them; whole numbers stay
// whole.
TEST_F(OracleRulesTest, SumsAndAveragesOfNumbersAreExact)
{
  for (const char *sql : {"insert into AMOUNT (AMOUNT_ID, PRICE, RATE, CODE) values (2, 0.1, 0.1, '7')",
                          "insert into AMOUNT (AMOUNT_ID, PRICE, RATE, CODE) values (3, 0.2, 0.2, '8')",
                          "insert into AMOUNT (AMOUNT_ID) values (4)"})
    ASSERT_EQ(run(sql), 0) << sql;
  struct TCase {
    const char *sql;
    const char *rows;
  };
  const TCase cases[] = {
      {"select count(*) from AMOUNT having sum(PRICE) = 0.3", "3"},
      {"select count(*) from AMOUNT having sum(RATE) - 0.3 = 0", "3"},
      {"select count(*) from AMOUNT having sum(RATE) > 0.3", ""},
      {"select count(*) from DUAL where (select sum(RATE) from AMOUNT) - 0.3 = 0", "1"},
      {"select sum(PRICE) - 0.3, avg(RATE) * 2 - 0.3 from AMOUNT", "0|0"},
      {"select sum(AMOUNT_ID), sum(CODE), avg(AMOUNT_ID) from AMOUNT", "9|15|3"},
      {"select sum(PRICE), avg(PRICE) from AMOUNT where AMOUNT_ID > 3", "null|null"},
      {"select AMOUNT_ID from AMOUNT group by AMOUNT_ID having sum(distinct PRICE) = 0.2", "3"},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.sql);
    QString message;
    QStringList found;
    EXPECT_EQ(OracleCode([&] { found = rows(c.sql); }, &message), 0) << message.toStdString();
    EXPECT_EQ(found.join(u','), QString::fromUtf8(c.rows));
  }
  ASSERT_EQ(run("update AMOUNT set CODE = 'x' where AMOUNT_ID = 4"), 0);
  EXPECT_EQ(OracleCode([&] { rows("select sum(CODE) from AMOUNT"); }), 1722);
}

// A table wider than SQLite's limit of function arguments keeps the rule for every column, the
// last one included.
TEST(OracleRulesWideTable, EveryColumnOfAWideTableIsStoredAsItsTypeHoldsIt)
{
  QStringList columns;
  for (int i = 1; i <= 100; ++i)
    columns << QStringLiteral("C%1 NUMBER(3)").arg(i);
  TTempFolder folder;
  const QString path = MakeDatabase(
      folder, {QStringLiteral("CREATE TABLE WIDE (%1);").arg(columns.join(QLatin1String(", ")))});
  auto session = LogOnSession(path);
  ExecSql(*session, "insert into WIDE (C1, C100) values (1.4, 2.5)", {});
  QString message;
  EXPECT_EQ(OracleCode([&] { ExecSql(*session, "insert into WIDE (C100) values (1000)", {}); }, &message),
            1438)
      << message.toStdString();
  EXPECT_EQ(OracleCode([&] { ExecSql(*session, "update WIDE set C99 = 999.5", {}); }, &message), 1438)
      << message.toStdString();
  ExecSql(*session, "update WIDE set C61 = 7.5", {});
  TOracleQuery query;
  query.SetSession(session.get());
  query.SQL().Add(QStringLiteral("select C1, C61, C100 from WIDE"));
  query.Execute();
  ASSERT_FALSE(query.Eof());
  EXPECT_EQ(query.FieldAsString(0) + "|" + query.FieldAsString(1) + "|" + query.FieldAsString(2), "1|8|3");
}

// A character column compared with a number compares as numbers (each row's text converted); a
// DATE column compared with a text reads the text in the default date format.
TEST_F(OracleRulesTest, ComparisonsConvertAsOracleDoes)
{
  for (const char *sql : {"insert into AMOUNT (AMOUNT_ID, CODE, SEEN) values (1, '010', "
                          "to_date('2024-01-15', 'YYYY-MM-DD'))",
                          "insert into AMOUNT (AMOUNT_ID, CODE) values (2, '7')",
                          "insert into AMOUNT (AMOUNT_ID, CODE) values (3, '9')"})
    ASSERT_EQ(run(sql), 0) << sql;
  struct TCase {
    const char *sql;
    std::vector<TBind> binds;
    const char *rows; // ids joined by ',', or an error code
  };
  const TCase cases[] = {
      {"select AMOUNT_ID from AMOUNT where CODE = 10", {}, "1"},
      {"select AMOUNT_ID from AMOUNT where CODE = :N", {{"N", otInteger, 10}}, "1"},
      {"select AMOUNT_ID from AMOUNT where CODE = :N", {{"N", otFloat, 7.0}}, "2"},
      {"select AMOUNT_ID from AMOUNT where CODE = :N", {{"N", otString, "10"}}, ""},
      {"select AMOUNT_ID from AMOUNT where CODE = :N", {{"N", otString, "010"}}, "1"},
      {"select AMOUNT_ID from AMOUNT where CODE in (7, 10) order by 1", {}, "1,2"},
      {"select AMOUNT_ID from AMOUNT where CODE not in (:N) order by 1", {{"N", otInteger, 7}}, "1,3"},
      {"select AMOUNT_ID from AMOUNT where CODE between 8 and :N order by 1", {{"N", otInteger, 10}}, "1,3"},
      {"select AMOUNT_ID from AMOUNT where 9 < CODE", {}, "1"},
      {"select AMOUNT_ID from AMOUNT where SEEN = :D", {{"D", otString, "15-JAN-24"}}, "1"},
      {"select AMOUNT_ID from AMOUNT where SEEN < :D", {{"D", otString, "15-Jan-2024"}}, ""},
      {"select AMOUNT_ID from AMOUNT where SEEN = :D", {{"D", otString, "2024-01-15"}}, "1861"},
      {"select AMOUNT_ID from AMOUNT where SEEN between '14-JAN-24' and '16-JAN-24'", {}, "1"},
      {"select AMOUNT_ID from AMOUNT where SEEN = :D",
       {{"D", otDate, QDateTime(QDate(2024, 1, 15), QTime(0, 0))}},
       "1"},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.sql);
    QString found;
    const int code = OracleCode([&] { found = rows(c.sql, c.binds).join(u','); });
    EXPECT_EQ(code ? QString::number(code) : found, QString::fromUtf8(c.rows));
  }
  // A row whose text is no number fails the comparison, as in Oracle.
  ASSERT_EQ(run("insert into AMOUNT (AMOUNT_ID, CODE) values (4, 'x')"), 0);
  QString message;
  EXPECT_EQ(OracleCode([&] { rows("select AMOUNT_ID from AMOUNT where CODE = 10"); }, &message), 1722);
  EXPECT_EQ(OracleCode([&] {
              rows("select AMOUNT_ID from AMOUNT where CODE = :N", {{"N", otInteger, 7}});
            }),
            1722);
  EXPECT_EQ(rows("select AMOUNT_ID from AMOUNT where CODE = :N", {{"N", otString, "x"}}), QStringList({"4"}));
}

// Numbers are exact to 15 significant digits; DECODE answers in the type of its first result;
// dates are on whole seconds; NEXTVAL gives one value per row.
TEST_F(OracleRulesTest, ExpressionsAnswerAsOracleDoes)
{
  for (const char *sql : {"insert into AMOUNT (AMOUNT_ID, PRICE, SEEN) values (11, 0.1, "
                          "to_date('2024-01-15 10:00:00', 'YYYY-MM-DD HH24:MI:SS'))",
                          "insert into AMOUNT (AMOUNT_ID, PRICE, CODE) values (12, 0.2, '10')",
                          "insert into AMOUNT (AMOUNT_ID, PRICE, CODE) values (13, 0.3, '9')"})
    ASSERT_EQ(run(sql), 0) << sql;
  struct TCase {
    const char *sql;
    const char *rows;
  };
  const TCase cases[] = {
      {"select count(*) from DUAL where 0.1 + 0.2 = 0.3", "1"},
      {"select count(*) from DUAL where trunc(0.29, 2) = .29", "1"},
      {"select trunc(0.29, 2), trunc(-1.999, 1), trunc(1234.5, -2) from DUAL", "0.29|-1.9|1200"},
      {"select AMOUNT_ID from AMOUNT where PRICE = 0.1 + 0.2", "13"},
      // A remainder against a whole number, of whole and of decimal values.
      {"select AMOUNT_ID from AMOUNT where mod(AMOUNT_ID, 10) = 2", "12"},
      {"select AMOUNT_ID from AMOUNT where mod(AMOUNT_ID, 10) <> 2 order by AMOUNT_ID", "11,13"},
      {"select count(*) from AMOUNT where mod(PRICE, 1) = 0", "0"},
      {"select count(*) from AMOUNT where mod(PRICE, 1) = 0.3", "1"},
      {"select count(*) from DUAL where (select sum(PRICE) from AMOUNT where AMOUNT_ID < 13) = "
       "(select PRICE from AMOUNT where AMOUNT_ID = 13)",
       "1"},
      // The type of the first result, also on rows that take another branch.
      {"select AMOUNT_ID from AMOUNT where AMOUNT_ID > 11 order by decode(AMOUNT_ID, 99, COUNTER, CODE)",
       "13,12"},
      {"select decode(AMOUNT_ID, 11, null, 2) from AMOUNT where AMOUNT_ID = 12", "2"},
      // DATE +/- a number is a date on a whole second; DATE - DATE is exact in days.
      {"select SEEN + 1 / 24, SEEN - 1 / 86400 / 3 from AMOUNT where AMOUNT_ID = 11",
       "2024-01-15 11:00:00|2024-01-15 10:00:00"},
      {"select (SEEN + 1 / 24 - SEEN) * 24 from AMOUNT where AMOUNT_ID = 11", "1"},
      {"select count(*) from AMOUNT where (SEEN + 1 / 24 - SEEN) * 24 = 1", "1"},
      {"select 'seen ' || SEEN from AMOUNT where AMOUNT_ID = 11", "seen 15-JAN-24"},
      {"select AMOUNT_SEQ.NEXTVAL, AMOUNT_SEQ.NEXTVAL from DUAL", "1|1"},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.sql);
    QString message;
    QStringList found;
    EXPECT_EQ(OracleCode([&] { found = rows(c.sql); }, &message), 0) << message.toStdString();
    EXPECT_EQ(found.join(u','), QString::fromUtf8(c.rows));
  }
  EXPECT_EQ(run("insert into AMOUNT (AMOUNT_ID, COUNTER) values (AMOUNT_SEQ.NEXTVAL, AMOUNT_SEQ.NEXTVAL)"),
            0);
  EXPECT_EQ(rows("select AMOUNT_ID, COUNTER from AMOUNT where AMOUNT_ID < 11 or COUNTER is not null"),
            QStringList({"2|2"}));
  // A number first result makes a text that is no number an error, as in Oracle.
  EXPECT_EQ(OracleCode([&] { rows("select decode(AMOUNT_ID, 1, PRICE, 'n/a') from AMOUNT"); }), 1722);
}

// A first write that fails or changes no row keeps no write lock; errors say what Oracle says.
TEST_F(OracleRulesTest, FailedOrEmptyFirstWritesKeepNoLockAndErrorsAreOracles)
{
  auto other = LogOnSession(path);
  const auto otherWrites = [&] {
    return OracleCode([&] { ExecSql(*other, "insert into CODE_SET (CODE_ID) values (50)"); });
  };
  const TStatementCase firstWrites[] = {
      {"update CODE_SET set NAME = 'x' where CODE_ID = 99", 0},
      {"delete from CODE_SET where CODE_ID = 99", 0},
      {"insert into CODE_SET (CODE_ID, NAME) values (null, 'x')", 1400},
      {"insert into CODE_SET (CODE_ID, NAME) select CODE_ID, NAME from CODE_SET where 1 = 0", 0},
      {"begin update CODE_SET set NAME = 'x' where CODE_ID = 99; end;", 0},
      {"begin insert into CODE_SET (CODE_ID) values (60); insert into CODE_SET (CODE_ID) values (60); end;",
       1},
  };
  for (const TStatementCase &c : firstWrites) {
    SCOPED_TRACE(c.sql);
    EXPECT_EQ(run(c.sql), c.code);
    EXPECT_FALSE(session->InTransaction());
    EXPECT_EQ(otherWrites(), 0);
    other->Rollback();
  }
  // A write that changed a row keeps its lock until the transaction ends.
  ASSERT_EQ(run("insert into CODE_SET (CODE_ID) values (1)"), 0);
  EXPECT_EQ(run("update CODE_SET set NAME = 'x' where CODE_ID = 99"), 0);
  EXPECT_TRUE(session->InTransaction());
  EXPECT_EQ(otherWrites(), 54);
  session->Commit();

  QString message;
  EXPECT_EQ(run("update CODE_SET set CODE_ID = null where CODE_ID = 1", {}, &message), 1407);
  EXPECT_EQ(message, "ORA-01407: cannot update (\"DBADMIN\".\"CODE_SET\".\"CODE_ID\") to NULL");
  EXPECT_EQ(run("insert into CODE_SET (CODE_ID) values (null)", {}, &message), 1400);

  // A database that cannot be written raises a read-only error.
  oracle::ExecRaw(session->Connection().Handle(), "PRAGMA query_only = 1");
  EXPECT_EQ(run("insert into CODE_SET (CODE_ID) values (2)", {}, &message), 16000);
  EXPECT_TRUE(message.startsWith("ORA-16000: database open for read-only access")) << message.toStdString();
}

// A database whose folder does not let SQLite open the files beside it says why.
TEST_F(OracleRulesTest, DatabaseThatCannotOpenSaysWhy)
{
  session.reset();
  QFile::remove(path + "-wal");
  ASSERT_TRUE(QDir().mkpath(path + "-wal"));
  QString message;
  EXPECT_EQ(OracleCode([&] { LogOnSession(path); }, &message), 12560);
  EXPECT_EQ(message, "ORA-12560: TNS:protocol adapter error (unable to open database file)");
}
