// Each rewrite of the translator, run on small fixtures: Oracle text -> expected rows.
#include "platform/oracle/dialect/DialectError.h"
#include "platform/oracle/dialect/Translator.h"
#include "tests/platform/oracle/dialect/DialectDb.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace oracle::dialect;

namespace {

struct TCase {
  const char *Oracle;
  const char *Expected; // rows "a|b;c|d", NULL as NULL
};

class Rewrites : public testing::Test {
protected:
  void SetUp() override
  {
    Db.exec("CREATE TABLE A (ID INTEGER, NAME TEXT);"
            "INSERT INTO A VALUES (1, 'a1'), (2, 'a2'), (3, 'a3');"
            "CREATE TABLE B (ID INTEGER, A_ID INTEGER, V TEXT);"
            "INSERT INTO B VALUES (10, 1, 'x'), (11, 1, 'y'), (12, 2, NULL);"
            "CREATE TABLE C (A_ID INTEGER, W TEXT);"
            "INSERT INTO C VALUES (1, 'c1'), (2, 'c2'), (3, 'c3');");
  }

  void run(const std::vector<TCase> &cases)
  {
    for (const TCase &c : cases) {
      SCOPED_TRACE(c.Oracle);
      try {
        EXPECT_EQ(Db.query(QString::fromUtf8(c.Oracle)), QString::fromUtf8(c.Expected))
            << Db.LastSql.toStdString();
      } catch (const std::exception &e) {
        ADD_FAILURE() << e.what();
      }
    }
  }

  TDialectDb Db;
};

} // namespace

TEST_F(Rewrites, OuterJoins)
{
  run({
      {"select a.id, b.v from a, b where a.id = b.a_id (+) order by a.id, b.v", "1|x;1|y;2|NULL;3|NULL"},
      // (+) on the left of the =.
      {"select a.id, b.v from a, b where b.a_id (+) = a.id order by a.id, b.v", "1|x;1|y;2|NULL;3|NULL"},
      // The optional table first: the columns keep the FROM order.
      {"select b.v, a.id from b, a where a.id = b.a_id(+) order by a.id, b.v", "x|1;y|1;NULL|2;NULL|3"},
      {"select * from b, a where a.id = b.a_id(+) and a.id > 1 order by a.id",
       "12|2|NULL|2|a2;NULL|NULL|NULL|3|a3"},
      // The anti-join.
      {"select a.id from a, b where a.id = b.a_id (+) and b.a_id is null", "3"},
      // Several (+) conditions on one table: all of them join, none filters.
      {"select a.id, b.v from a, b where a.id = b.a_id (+) and b.v (+) = 'y' order by a.id",
       "1|y;2|NULL;3|NULL"},
      // A derived table as the optional side.
      {"select a.id, bx.v from a, (select * from b where v = 'x') bx where a.id = bx.a_id (+) order by a.id",
       "1|x;2|NULL;3|NULL"},
      // An inner join before the outer one.
      {"select a.id, c.w, b.v from a, c, b where a.id = c.a_id and a.id = b.a_id (+) and a.id > 1 order by "
       "a.id",
       "2|c2|NULL;3|c3|NULL"},
      // The optional table first with a table hanging on it.
      {"select b.v, c.w, a.name from b, c, a where b.a_id = c.a_id (+) and a.id = b.a_id (+) order by a.id, "
       "b.v",
       "x|c1|a1;y|c1|a1;NULL|c2|a2;NULL|NULL|a3"},
      // Inside a subquery.
      {"select name from a where id in (select a2.id from a a2, b where a2.id = b.a_id (+) and b.a_id is "
       "null)",
       "a3"},
  });
  EXPECT_EQ(Db.execute("delete from a where id in (select a2.id from a a2, b where a2.id = b.a_id (+) and "
                       "b.a_id is null)"),
            1);
  EXPECT_EQ(Db.query("select id from a order by id"), "1;2");
}

TEST_F(Rewrites, AnOptionalTableBeforeItsPartnerIsLookedUpByItsKey)
{
  // As a RIGHT JOIN one table would be scanned whole for each row of the other.
  Db.exec("CREATE INDEX B_A_ID ON B (A_ID);");
  const char *text = "select a.id, b.v from b, a where a.id = b.a_id (+) order by a.id, b.v";
  EXPECT_EQ(Db.query(text), "1|x;1|y;2|NULL;3|NULL");
  EXPECT_EQ(Db.plan(text).toStdString(),
            "SCAN a;SEARCH b USING INDEX B_A_ID (A_ID=?) LEFT-JOIN;USE TEMP B-TREE FOR ORDER BY");
  // A bare * shows the columns in the FROM order: the optional table's first.
  EXPECT_EQ(Db.columns("select * from b, a where a.id = b.a_id (+)"),
            QStringList({"ID", "A_ID", "V", "ID", "NAME"}));
}

TEST_F(Rewrites, OuterJoinFormsThatCannotBeKeptFaithfulAreRefused)
{
  for (const char *text : {
           "select a.id from a, b where a.id = b.a_id (+) or b.v = 'x'",
           "select a.id from a, b where id = b.a_id (+)",
           "select a.id from a, b, c where a.id = b.a_id (+) and c.a_id = b.a_id (+)",
           "select a.id from a, b, c where a.id (+) = b.a_id and a.id (+) = c.a_id",
           "select a.id from a, b where a.id = b.a_id (+) and b.v (+) = (select max(v) from b)",
           "select a.id from a inner join c on a.id = c.a_id, b where a.id = b.a_id (+)",
           "update a set name = 'z' where id = a.id (+)",
           "select b.v (+) from b",
       }) {
    SCOPED_TRACE(text);
    EXPECT_THROW(TranslateOracleSql(text), EDialectError);
  }
}

TEST_F(Rewrites, SchemaPrefixesAndAliasesNamedLikeSchemas)
{
  Db.exec("CREATE TABLE WYN_LOCATION (LOCATION_ID INTEGER, DISTRIBUTION_PRIORITY INTEGER);"
          "INSERT INTO WYN_LOCATION VALUES (1, 5), (2, 4);"
          "CREATE TABLE ISBN_BOOK_INDUSTRY (ID INTEGER, CODE TEXT); INSERT INTO ISBN_BOOK_INDUSTRY VALUES "
          "(1, 'b');");
  run({
      {"select WYN.LOCATION_ID, WYN.DISTRIBUTION_PRIORITY, A.NAME from WYN.WYN_LOCATION WYN, A "
       "where WYN.LOCATION_ID = A.ID order by WYN.DISTRIBUTION_PRIORITY",
       "2|4|a2;1|5|a1"},
      {"select count(*) from dbadmin.A", "3"},
      {"select count(*) from Wyn.WYN_LOCATION", "2"},
      {"select CODE from KIV.ISBN_BOOK_INDUSTRY where KIV.ISBN_BOOK_INDUSTRY.ID = 1", "b"},
  });
  EXPECT_EQ(Db.execute("update WYN.WYN_LOCATION set DISTRIBUTION_PRIORITY = 9 where LOCATION_ID = 1"), 1);
  EXPECT_EQ(Db.execute("delete from DBADMIN.A where id = 3"), 1);
  EXPECT_EQ(Db.execute("insert into dbadmin.A (id, name) values (4, 'a4')"), 1);
  EXPECT_EQ(Db.query("select name from a order by id"), "a1;a2;a4");
}

TEST_F(Rewrites, SequenceDraws)
{
  run({
      {"select Generic_Seq.NEXTVAL as NEXT_ID from dual", "1"},
      {"select generic_seq.nextval NEXT_ID from dual", "2"},
      {"select dbadmin.Item_Seq.NextVal NextId from dual", "1"},
      {"select ASR_Seq .NEXTVAL as NEXT_ID from dual", "1"},
      {"select WYN.Item_Seq.nextval, ' ' as NAME, 0 as MODIFIED_BY from dual", "2| |0"},
  });
  EXPECT_EQ(Db.execute("insert into a (id, name) values (Generic_Seq.NEXTVAL, 'n')"), 1);
  EXPECT_EQ(Db.query("select name from a where id = 3"), "a3;n");
  EXPECT_EQ(Db.Sequences.size(), 3u); // GENERIC_SEQ, ITEM_SEQ, ASR_SEQ: no schema, upper-case
  EXPECT_EQ(Db.Sequences["GENERIC_SEQ"], 3);
  EXPECT_THROW(TranslateOracleSql("select Generic_Seq.CURRVAL from dual"), EDialectError);
}

TEST_F(Rewrites, SysdateUniqueAndEmptyString)
{
  Db.Sysdate = 2460369.75; // 2024-02-29 06:00
  run({
      {"select sysdate from dual", "2460369.75"},
      {"select sysdate - 1 from dual", "2460368.75"},
      {"select trunc(sysdate) from dual", "2460369.5"},
      {"select unique a_id from b order by a_id", "1;2"},
      {"select count(*) from a where name = ''", "0"},
      {"select '' as x, ' ' as y from dual", "NULL| "},
  });
  EXPECT_EQ(Db.execute("insert into a (id, name) values (9, '')"), 1);
  EXPECT_EQ(Db.query("select count(*) from a where name is null"), "1");
}

TEST_F(Rewrites, ConcatenationBindsLikePlusAndMinus)
{
  run({
      {"select name || '-' || v from a, b where a.id = b.a_id order by b.id", "a1-x;a1-y;a2-"},
      {"select trim(name || ' ' || v) from a, b where a.id = b.a_id and b.id = 12", "a2"},
      {"select id || 'x' from a where id + 1 || '' = '2'", "1x"},
  });
}

TEST_F(Rewrites, KeywordNamesAndImplicitAliases)
{
  Db.exec("CREATE TABLE \"GROUPS\" (\"LIMIT\" INTEGER, \"TRANSACTION\" INTEGER, \"RELEASE\" TEXT);"
          "INSERT INTO \"GROUPS\" VALUES (5, 1, 'r1'), (6, 2, 'r2');");
  run({
      {"select Limit, Transaction from Groups where limit = 5", "5|1"},
      {"select count(1) Count from groups", "2"},
      {"select max(release) Release from groups", "r2"},
      {"select max(limit) Limit from groups g where g.limit < 6", "5"},
  });
  // The session reports field names upper-case.
  EXPECT_EQ(Db.columns("select count(1) Count, max(release) Release from groups").join(',').toUpper(),
            "COUNT,RELEASE");
  EXPECT_EQ(Db.columns("select count(1), max(Release), sysdate, Generic_Seq.NEXTVAL, (Limit) from groups")
                .join(','),
            "COUNT(1),MAX(RELEASE),SYSDATE,NEXTVAL,LIMIT");
  EXPECT_EQ(Db.execute("update groups set limit = 7, transaction = 3 where transaction = 1"), 1);
  EXPECT_EQ(Db.execute("insert into groups (limit, transaction) values (8, 4)"), 1);
  EXPECT_EQ(Db.query("select limit from groups order by limit"), "6;7;8");
}

TEST_F(Rewrites, DollarAndHashNames)
{
  Db.exec("CREATE TABLE \"PROPS$\" (NAME TEXT, \"VALUE$\" TEXT); INSERT INTO \"PROPS$\" VALUES "
          "('NLS_CHARACTERSET', 'AL32UTF8');"
          "CREATE TABLE \"V$SESSION\" (MACHINE TEXT, \"SERIAL#\" INTEGER); INSERT INTO \"V$SESSION\" VALUES "
          "('host', 1);");
  run({
      {" select value$ from SYS.PROPS$ WHERE NAME = 'NLS_CHARACTERSET'", "AL32UTF8"},
      {"select MACHINE from v$session where  serial# = 1", "host"},
  });
}

TEST_F(Rewrites, InWithoutParentheses)
{
  run({{"select a.id from a, (select 2 as k from dual) d where a.id in d.k or a.id = 3 order by a.id", "2;3"},
       {"select a.id from a, (select 2 as k from dual) d where a.id not in d.k order by a.id", "1;3"}});
}

TEST_F(Rewrites, Rownum)
{
  run({
      {"select count(*) from (select id from a where rownum = 1)", "1"},
      {"select count(*) from (select id from a where rownum < 2)", "1"},
      {"select count(*) from (select id from a where id > 1 and rownum <= 2)", "2"},
      {"select count(*) from (select id from a where rownum = 2)", "0"},
      {"select id from a where 2 > rownum and id = 3", "3"},
      {"select 1 from (select 1 from a where rownum < 2 union all select 1 from b where v = 'q' and rownum < "
       "2 "
       "union all select 1 from c where rownum < 2) where rownum < 2",
       "1"},
      {"select count(*) from (select 1 from a where rownum < 2 union all select 1 from c where rownum < 2)",
       "2"},
      {"select (select b.v from b where b.a_id = a.id and rownum = 1) from a where a.id = 2", "NULL"},
      // Rows are numbered before they are counted or made distinct.
      {"select count(*) from a where rownum < 2", "1"},
      {"select count(*), max(x.id) from a x where x.id > 1 and rownum <= 5", "2|3"},
      {"select count(distinct name) from a where rownum < 3", "2"},
      // A condition that row 1 fails keeps no row; one that every row meets keeps them all.
      {"select count(*) from (select id from a where rownum > 1)", "0"},
      {"select count(*) from (select id from a where rownum >= 2)", "0"},
      {"select count(*) from (select id from a where rownum <> 1)", "0"},
      {"select count(*) from (select id from a where rownum <> 3)", "2"},
      {"select count(*) from (select id from a where rownum > 0 and rownum >= 1)", "3"},
  });
  Db.exec("CREATE TABLE T (ID INTEGER, NAME TEXT); INSERT INTO T VALUES (5, 'old')");
  EXPECT_EQ(
      Db.execute("insert into t (id, name) (select nvl((select max(id) from t), 1) + rownum, name from a "
                 "where id > 1)"),
      2);
  EXPECT_EQ(Db.query("select id from t order by id"), "5;6;7");
  for (const char *text : {"select id from a where rownum < 2 or id = 1", "select id from a order by rownum",
                           "select count(*) from a, b where rownum < 2"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(TranslateOracleSql(text), EDialectError);
  }
}

TEST_F(Rewrites, CountRowid)
{
  run({{"Select count(rowid) Num_Rows from a", "3"}});
}

TEST_F(Rewrites, RowidAddressesTheRowOfItsOwnTable)
{
  run({
      {"select id from a where rowid = (select rowid from a where name = 'a2')", "2"},
      {"select x.name from a x where x.rowid = (select max(rowid) from a)", "a3"},
      // A subquery that finds no row gives a NULL rowid, which addresses none.
      {"select id from a where rowid = (select rowid from a where name is null)", ""},
      {"select b.v from b, a where a.rowid = b.id - 9 and a.name = 'a2'", "y"},
  });
}

TEST_F(Rewrites, UpdateOfAnInlineJoinView)
{
  Db.exec("CREATE TABLE LOCATION (LOCATION_ID INTEGER, INSTITUTION_ID INTEGER);"
          "INSERT INTO LOCATION VALUES (10000, 1), (20000, 2);"
          "CREATE TABLE LOCATION_ITEM (LOCATION_ID INTEGER, ITEM_CLASS_ID INTEGER, "
          "DAYS_BEFORE_DUE_RENEW_ALLOWED INTEGER);"
          "INSERT INTO LOCATION_ITEM VALUES (10000, 1, NULL), (10000, 2, 3), (20000, 1, NULL);");
  EXPECT_EQ(
      Db.execute(
          "update (select days_before_due_renew_allowed from location_item li inner join location l on "
          "li.location_id = l.location_id where l.institution_id = :InstitutionId and "
          "days_before_due_renew_allowed is null) subQuery set subQuery.days_before_due_renew_allowed = "
          ":ValueEntered",
          {{"InstitutionId", 1}, {"ValueEntered", 7}}),
      1);
  EXPECT_EQ(Db.query("select location_id, item_class_id, days_before_due_renew_allowed from location_item "
                     "order by location_id, item_class_id"),
            "10000|1|7;10000|2|3;20000|1|NULL");
  for (const char *text : {
           "update (select li.x, l.y from location_item li inner join location l on li.a = l.a) v set v.x = "
           "1, v.y = 2",
           "update (select li.x + 1 x from location_item li inner join location l on li.a = l.a) v set v.x = "
           "1",
           "update (select li.x from location_item li inner join location l on li.a = l.a) v set v.x = v.x + "
           "1",
       }) {
    SCOPED_TRACE(text);
    EXPECT_THROW(TranslateOracleSql(text), EDialectError);
  }
}

TEST_F(Rewrites, BindNamesAnyCaseAndBlankAfterTheColon)
{
  EXPECT_EQ(Db.query("select name from a where id = : Id or id = :ID + 1 or id = :id + 2", {{"iD", 1}}),
            "a1;a2;a3");
}

TEST_F(Rewrites, IdsBoundAsStringsAgainstComputedNumbers)
{
  Db.exec(
      "CREATE TABLE LOC (LOCATION_ID INTEGER); INSERT INTO LOC VALUES (10000), (10001), (10002), (20000)");
  EXPECT_EQ(
      Db.query("select count(*) from loc where trunc(location_id, -4) = :Parent", {{"Parent", "10000"}}),
      "3");
  EXPECT_EQ(Db.query("select count(*) from loc where mod(location_id, 10000) = :Zero", {{"Zero", "0"}}), "2");
  EXPECT_EQ(
      Db.query("select count(*) from loc where trunc(location_id, -4) = trunc(:Cur, -4)", {{"Cur", "10002"}}),
      "3");
  EXPECT_EQ(Db.query("select decode(:LocationId, -1, null, :LocationId) from dual", {{"LocationId", "-1"}}),
            "NULL");
  EXPECT_EQ(
      Db.query("select decode(:LocationId, -1, null, :LocationId) from dual", {{"LocationId", "10001"}}),
      "10001");
  EXPECT_EQ(Db.query("select count(*) from loc where decode(:Flag, 1, location_id, 0) = :Id",
                     {{"Flag", "1"}, {"Id", "20000"}}),
            "1");
  EXPECT_EQ(Db.query("select count(*) from dual where (:institutionid = -1)", {{"institutionid", "-1"}}),
            "1");
  EXPECT_EQ(Db.query("select count(*) from loc where trunc(location_id, -4) in (:A, :B)",
                     {{"A", "20000"}, {"B", "30000"}}),
            "1");
  EXPECT_EQ(Db.query("select count(*) from loc where trunc(location_id, -4) not in (:A)", {{"A", "20000"}}),
            "3");
  EXPECT_EQ(Db.query("select count(*) from loc where mod(location_id, 10000) between :Low and :High",
                     {{"Low", "1"}, {"High", "2"}}),
            "2");
  EXPECT_EQ(Db.query("select count(*) from loc where mod(location_id, 10000) not between :Low and :High",
                     {{"Low", "1"}, {"High", "2"}}),
            "2");
  EXPECT_EQ(Db.execute("insert into loc (location_id) values (decode(:LocationId, -1, null, :LocationId))",
                       {{"LocationId", "30000"}}),
            1);
  EXPECT_EQ(Db.query("select location_id from loc where location_id = 30000"), "30000");
}

TEST_F(Rewrites, TextThatIsNoNumberAgainstAComputedNumberIsInvalidNumber)
{
  Db.exec("CREATE TABLE LOC (LOCATION_ID INTEGER); INSERT INTO LOC VALUES (10000)");
  try {
    Db.query("select count(*) from loc where trunc(location_id, -4) = :Parent", {{"Parent", "ten"}});
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error &e) {
    EXPECT_STREQ(e.what(), "ORA-01722: invalid number");
  }
}

TEST_F(Rewrites, CharacterColumnsComparedWithComputedNumbersAsNumbers)
{
  Db.exec("CREATE TABLE TAGS (TAG TEXT); INSERT INTO TAGS VALUES ('010'), ('100')");
  run({
      {"select tag from tags where tag = to_number('10')", "010"},
      {"select count(t1.tag) from tags t1, tags t2 where t1.tag (+) = trunc(t2.tag, 1)", "2"},
      {"select tag from tags where tag = '10'", ""},
  });
}

TEST_F(Rewrites, NullsSortLastAscendingAndFirstDescending)
{
  run({
      {"select v from b order by v", "x;y;NULL"},
      {"select v from b order by v desc", "NULL;y;x"},
      {"select v from b order by v asc nulls first", "NULL;x;y"},
      // A bare name in ORDER BY is the select-list column first, as in Oracle.
      {"select b.a_id, b.v from a, b where a.id = b.a_id order by a_id desc, v", "2|NULL;1|x;1|y"},
      {"select a.id, b.v from a, (select * from b) b where a.id = b.a_id (+) order by id desc, v",
       "3|NULL;2|NULL;1|x;1|y"},
  });
}

// A correlated `x in (select c ...)` standing in a condition is answered as an EXISTS that looks the
// subquery's rows up by c; everywhere else, or when the two forms could differ, the IN stays. Each
// text gives the rows SQLite gives for the IN as written (the reference text, or the text itself).
TEST_F(Rewrites, CorrelatedInIsAnsweredAsAKeyedExistsWhereOnlyItsTruthCounts)
{
  // The column types the schema makes: NUMBER is NUMERIC, VARCHAR2 TEXT.
  Db.exec("CREATE TABLE G (GROUP_ID NUMERIC PRIMARY KEY, PARENT NUMERIC, CODE TEXT, OWNER NUMERIC);"
          "INSERT INTO G VALUES (1, NULL, '1', 7), (2, 1, '02', 7), (3, 1, '1', 8), (4, 3, NULL, 8);"
          "CREATE TABLE M (USER_ID NUMERIC, GROUP_ID NUMERIC, CODE TEXT);"
          "INSERT INTO M VALUES (7, 1, '2'), (7, 3, NULL), (8, NULL, '3'), (8, 4, '1');");
  const struct {
    const char *Oracle;
    bool Rewritten;
    const char *Expected;
    const char *Reference = nullptr; // SQLite text of the IN where the Oracle text is none
  } cases[] = {
      {"select g.group_id from g where g.group_id in (select m.group_id from m where m.user_id = g.owner) "
       "order by g.group_id",
       true, "1;4"},
      // Through AND, OR and parentheses; a NULL in the subquery's column is as good as no match there.
      {"select g.group_id from g where (g.parent is not null and g.group_id in (select m.group_id from m "
       "where m.user_id = g.owner)) or g.code = '02' order by g.group_id",
       true, "2;4"},
      {"select distinct g.owner from g, m where m.user_id = g.owner and g.group_id in (select m2.group_id "
       "from m m2 where m2.user_id = m.user_id) order by g.owner",
       true, "7;8"},
      // Text against NUMERIC compares as numbers ('1' = 1, '02' = 2), text against text as texts.
      {"select g.group_id from g where g.code in (select m.group_id from m where m.user_id = g.owner) order "
       "by g.group_id",
       true, "1"},
      {"select g.group_id from g where g.group_id in (select m.code from m where m.user_id = g.owner) order "
       "by g.group_id",
       true, "2;3"},
      {"select g.group_id from g where g.code in (select m.code from m where m.user_id = g.owner) order by "
       "g.group_id",
       true, "3"},
      // The subquery's table of the same name as the outer one (its column unqualified or qualified)
      // gets an alias of its own: g.group_id still names the outer row.
      {"select g.group_id from g, m where m.group_id = g.parent and g.group_id in (select g.group_id from g "
       "where g.owner = m.user_id) order by g.group_id",
       true, "2"},
      {"select g.group_id from g, m where m.group_id = g.parent and g.group_id in (select group_id from g "
       "where owner = m.user_id) order by g.group_id",
       true, "2"},
      // In an ON condition and in HAVING.
      {"select g.group_id, m.user_id from g left join m on m.group_id = g.group_id and g.parent in (select "
       "g2.group_id from g g2 where g2.owner = m.user_id) order by g.group_id",
       true, "1|NULL;2|NULL;3|7;4|8"},
      {"select g.owner, count(*) from g group by g.owner having g.owner in (select m.user_id from m where "
       "m.group_id = g.owner - 6)",
       true, "7|2"},
      // Under NOT the NULL of the IN counts: group 3 is neither in nor out of {NULL, 4}.
      {"select g.group_id from g where not (g.group_id in (select m.group_id from m where m.user_id = "
       "g.owner)) order by g.group_id",
       false, "2"},
      {"select g.group_id from g where g.group_id not in (select m.group_id from m where m.user_id = "
       "g.owner) "
       "order by g.group_id",
       false, "2"},
      // A list built once.
      {"select g.group_id from g where g.group_id in (select m.group_id from m where m.user_id = 8) order by "
       "g.group_id",
       false, "4"},
      // An unqualified operand would name the subquery's column.
      {"select group_id from g where group_id in (select m.group_id from m where m.user_id = g.owner) order "
       "by group_id",
       false, "1;4"},
      // Not one plain select of a column.
      {"select g.group_id from g where g.group_id in (select m.group_id from m where m.user_id = g.owner "
       "union select g2.parent from g g2 where g2.owner = g.owner) order by g.group_id",
       false, "1;3;4"},
      {"select g.group_id from g where g.group_id in (select max(m.group_id) from m where m.user_id = "
       "g.owner) order by g.group_id",
       false, "4"},
      {"select g.group_id from g where g.group_id in (select m.group_id from m where m.user_id = g.owner "
       "group by m.group_id) order by g.group_id",
       false, "1;4"},
      {"select g.group_id from g where g.group_id in (select m.group_id from m where m.user_id = g.owner and "
       "rownum = 1) order by g.group_id",
       false, "1",
       "select g.group_id from g where g.group_id in (select m.group_id from m where m.user_id = g.owner "
       "limit 1) order by g.group_id"},
      // The renamed table might be named by a query inside the subquery too.
      {"select g.group_id from g, m where m.group_id = g.parent and g.group_id in (select g.group_id from g "
       "where g.owner = m.user_id and exists (select 1 from m m2 where m2.group_id = g.parent)) order by "
       "g.group_id",
       false, "2"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Oracle);
    try {
      EXPECT_EQ(Db.query(QString::fromUtf8(c.Oracle)).toStdString(), c.Expected) << Db.LastSql.toStdString();
      EXPECT_EQ(!Db.LastSql.contains(QStringLiteral(" IN (SELECT")), c.Rewritten) << Db.LastSql.toStdString();
      EXPECT_EQ(Db.sqliteQuery(QString::fromUtf8(c.Reference ? c.Reference : c.Oracle)).toStdString(),
                c.Expected);
    } catch (const std::exception &e) {
      ADD_FAILURE() << e.what();
    }
  }
  // A DELETE's condition too.
  EXPECT_EQ(Db.execute("delete from m where m.group_id in (select g.group_id from g where g.owner = "
                       "m.user_id)"),
            2);
  EXPECT_TRUE(Db.LastSql.contains(QStringLiteral("EXISTS (SELECT 1 FROM g")));
  EXPECT_EQ(Db.query("select user_id, group_id from m order by user_id, group_id").toStdString(),
            "7|3;8|NULL");
}
