// The session's statement path: the dialect's translation, its functions on the connection, the
// catalog objects, bind names and field types from the translator's hints and the dictionary.
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "tests/platform/oracle/OracleTestSupport.h"

#include <QSysInfo>
#include <gtest/gtest.h>

using namespace oracletest;

namespace {

// The gaps in the rows matter: item 2 has no price and no note, so an outer join yields a NULL for
// it, and SEEN stays NULL in both items. NOTE_ID is a NUMBER without decimals and PRICE one with
// two, which the field type test expects back as otInteger and otFloat.
const char *const pathSchema = R"(
CREATE TABLE DUAL (DUMMY VARCHAR2(1));
INSERT INTO DUAL (DUMMY) VALUES ('X');
CREATE TABLE ITEM (ITEM_ID INTEGER NOT NULL, NAME VARCHAR2(20), PRICE NUMBER(10,2), SEEN DATE,
  CONSTRAINT XPK_ITEM PRIMARY KEY (ITEM_ID));
CREATE TABLE ITEM_NOTE (NOTE_ID NUMBER(6,0) NOT NULL, ITEM_ID INTEGER, NOTE VARCHAR2(40),
  CONSTRAINT XPK_ITEM_NOTE PRIMARY KEY (NOTE_ID));
INSERT INTO ITEM (ITEM_ID, NAME, PRICE) VALUES (1, 'one', 1.5);
INSERT INTO ITEM (ITEM_ID, NAME) VALUES (2, 'two');
INSERT INTO ITEM_NOTE (NOTE_ID, ITEM_ID, NOTE) VALUES (10, 1, 'first');
)";

// GoogleTest builds a new fixture for each test, so every test has its own folder, database file
// and logged-on session, and no rows or bind variables carry over.
class DialectPathTest : public testing::Test {
protected:
  void SetUp() override
  {
    // The file name is part of the test data: v$database is expected to report its base name in
    // upper case, LIBRARY.
    path = MakeDatabase(folder, {QString::fromUtf8(pathSchema)}, QStringLiteral("library.db"));
    // The schema prefixes in the queries below, dbadmin. and DBADMIN., name this user.
    session.SetLogonUsername("dbadmin");
    session.SetLogonPassword(TestPassword());
    session.SetLogonDatabase(path);
    session.LogOn();
    query.SetSession(&session);
  }

  // Leaves the query on its first row, so callers read fields or loop to Eof without a Next
  // beforehand.
  void run(const QString &sql)
  {
    query.SQL().SetText(sql);
    query.Execute();
  }

  // The first row, cells joined by '|', NULL written as "null".
  QString firstRow(const QString &sql)
  {
    run(sql);
    QStringList cells;
    for (int i = 0; i < query.FieldCount(); ++i)
      cells << (query.FieldIsNull(i) ? QStringLiteral("null") : query.FieldAsString(i));
    return cells.join(u'|');
  }

  // Members are destroyed in reverse order, so the query goes before the session it points to, and
  // the session before the folder holding its database.
  TTempFolder folder;
  QString path;
  TOracleSession session;
  TOracleQuery query;
};

TEST_F(DialectPathTest, CatalogObjectsDescribeTheSessionAndTheDatabase)
{
  EXPECT_EQ(firstRow(" select value$ from SYS.PROPS$ WHERE NAME = 'NLS_CHARACTERSET'"), "AL32UTF8");
  EXPECT_EQ(firstRow(" select MACHINE, NAME from v$session, v$database where  serial# = 1"),
            QSysInfo::machineHostName() + "|LIBRARY");
  EXPECT_EQ(query.RowCount(), 1);
  // Without the serial# condition the cross join still gives one row, so each view must hold
  // exactly one.
  run("select MACHINE, NAME from v$session, v$database");
  EXPECT_EQ(query.RowCount(), 1);
}

TEST_F(DialectPathTest, OracleFunctionsAndNullRulesRunOnTheSession)
{
  EXPECT_EQ(firstRow("select nvl('', 'x'), decode(null, null, 'n', 'v'), null || 'a' || '', "
                     "dbadmin.selvar_crypto.md5('abc') from DUAL"),
            "x|n|a|900150983cd24fb0d6963f7d28e17f72");
  // (+) joins, schema prefixes and NULLs sorted last ascending.
  run("select i.ITEM_ID, n.NOTE from DBADMIN.ITEM i, ITEM_NOTE n where n.ITEM_ID (+) = i.ITEM_ID "
      "order by n.NOTE");
  // Item 2 has no note but survives the outer join, its NULL read as empty text: "2:". SQLite by
  // itself sorts NULLs first ascending, which would put that row before "1:first".
  QStringList rows;
  for (; !query.Eof(); query.Next())
    rows << query.FieldAsString(0) + ":" + query.FieldAsString(1);
  EXPECT_EQ(rows, QStringList({"1:first", "2:"}));
}

TEST_F(DialectPathTest, BindNamesInAnyCaseShareOneVariable)
{
  // Item 1 matches by its number, item 2 by its name and by differing from 1. If the spaced `: ID`
  // were left unbound, its comparison would be NULL and item 2 would be lost.
  query.SQL().SetText("select ITEM_ID from ITEM where ITEM_ID = :Id or (NAME = :name and ITEM_ID <> : ID)");
  query.DeclareVariable("id", otInteger);
  query.DeclareVariable("NAME", otString);
  query.SetVariable("ID", 1);
  query.SetVariable("Name", "two");
  query.Execute();
  QStringList ids;
  for (; !query.Eof(); query.Next())
    ids << query.FieldAsString(0);
  EXPECT_EQ(ids, QStringList({"1", "2"}));
}

TEST_F(DialectPathTest, FieldTypesComeFromTheTranslatorAndTheDictionary)
{
  struct TCase {
    const char *sql;
    // One type for each select item, in order.
    std::vector<TOracleVariableType> types;
  };
  const TCase cases[] = {
      // Expressions whose type the text fixes, and columns through aggregates and arithmetic.
      {"select max(SEEN) m, count(*) c, nvl(max(ITEM_ID), 0) + 1 n, NAME || 'x' s, trunc(sysdate) d, "
       "sysdate - 1 a from ITEM",
       {otDate, otFloat, otInteger, otString, otDate, otDate}},
      // Arithmetic on columns takes their types from the dictionary.
      {"select sysdate - SEEN, SEEN - 1, sysdate - PRICE, i.SEEN - i.SEEN, ITEM_ID + 1 from ITEM i",
       {otFloat, otDate, otDate, otFloat, otInteger}},
      // Unqualified columns of a join, and a `*` beside other items.
      {"select NAME, NOTE_ID, PRICE from ITEM i, ITEM_NOTE n where n.ITEM_ID = i.ITEM_ID",
       {otString, otInteger, otFloat}},
      {"select n.*, SEEN from ITEM_NOTE n, ITEM i where n.ITEM_ID = i.ITEM_ID",
       {otInteger, otInteger, otString, otDate}},
      // A derived table passes its columns' types through.
      {"select x.S from (select SEEN S from ITEM) x", {otDate}},
  };
  // SEEN is NULL in every row, so its otDate cannot be derived from a stored value.
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.sql);
    run(c.sql);
    // Stops the test on a mismatch, since the loop below would index past the end of the expected
    // types if there were more fields.
    ASSERT_EQ(query.FieldCount(), int(c.types.size()));
    for (int i = 0; i < query.FieldCount(); ++i)
      EXPECT_EQ(query.FieldType(i), c.types[size_t(i)]) << query.FieldName(i).toStdString();
  }
}

TEST_F(DialectPathTest, UntranslatableTextIs900WithItsPosition)
{
  const QString text = "select ITEM_ID from ITEM where ITEM_ID = 1 connect by prior ITEM_ID = 2";
  query.SQL().SetText(text);
  try {
    query.Execute();
    FAIL() << "executed";
  } catch (const EOracleError &error) {
    EXPECT_EQ(error.ErrorCode(), 900);
    EXPECT_TRUE(error.Message().startsWith("ORA-00900: invalid SQL statement"))
        << error.Message().toStdString();
    // The position counts from 0 in the text as the caller wrote it, here 43.
    EXPECT_EQ(error.ErrorPosition(), text.indexOf("connect"));
  }
  // The failure is not cached: the session goes on working.
  EXPECT_EQ(firstRow("select count(*) from ITEM"), "2");
}

} // namespace
