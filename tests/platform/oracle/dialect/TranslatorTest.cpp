// The SQLite text the translator gives the session, the type hints of select lists, and the
// texts it refuses.
#include "platform/oracle/dialect/Translator.h"
#include "platform/oracle/dialect/DialectError.h"

#include <gtest/gtest.h>

using namespace oracle::dialect;

// Runs Oracle statements through TranslateOracleSql and checks the SQLite text, the type hints of
// the select list, and the error raised for refused text. The tables pair an input with its exact
// expected result, so a change of spacing, case or quoting in the translator shows up here.
// describe and hints fold the hint list into one short string, which lets a whole select list be
// checked in a single comparison. The cases share no state and can run in any order.
TEST(Translator, TextForTheSession)
{
  // Schema prefixes and a closing semicolon are dropped, and bind names are upper-cased, so ":
  // Location " becomes ":LOCATION". ORDER BY spells out the place of nulls because SQLite sorts
  // null as the smallest value and Oracle as the largest. A negated column becomes a subtraction
  // from 0. An unnamed expression is named after its own text without the spaces, so 7 / 2 is
  // called "7/2".
  const struct {
    const char *Oracle;
    const char *Sqlite;
  } cases[] = {
      {"select Name from LOCATION where Location_Id = : Location ",
       "SELECT Name FROM LOCATION WHERE Location_Id = :LOCATION"},
      {"insert into T (ID, TS) values (DBADMIN.Generic_Seq .NEXTVAL, sysdate);",
       "INSERT INTO T (ID, TS) VALUES (oracle_nextval('GENERIC_SEQ'), oracle_sysdate())"},
      {"select * from t order by a, b desc", "SELECT * FROM t ORDER BY a NULLS LAST, b DESC NULLS FIRST"},
      {"delete t x where x.id = 1", "DELETE FROM t AS x WHERE x.id = 1"},
      {"update WYN.T w set w.A = 1 where w.B = 2", "UPDATE T AS w SET A = 1 WHERE w.B = 2"},
      {"select a from t where -a * (b + c) - d = :x and not (e = 1 or f = 2)",
       "SELECT a FROM t WHERE oracle_compare(oracle_subtract(oracle_multiply(oracle_subtract(0, a), "
       "(oracle_add(b, c))), d), :X) = 0 AND NOT (e = 1 OR f = 2)"},
      {"select 1 from t where a between 1 and 2 and b not in (1, 2) and c is not null",
       "SELECT 1 AS \"1\" FROM t WHERE a BETWEEN 1 AND 2 AND b NOT IN (1, 2) AND c IS NOT NULL"},
      {"select \"Mixed Name\" \"Alias\" from t", "SELECT \"Mixed Name\" AS \"Alias\" FROM t"},
      {"select 'it''s' from dual", "SELECT 'it''s' AS \"'it''s'\" FROM dual"},
      {"select a /* a note */ from t -- the end", "SELECT a FROM t"},
      {"select x.serial#, v$x.a from v$x x, SYS.PROPS$",
       "SELECT x.\"SERIAL#\", \"V$X\".a FROM \"V$X\" AS x, \"PROPS$\""},
      {"select 7 / 2, .5, 1e3 from dual",
       "SELECT oracle_divide(7, 2) AS \"7/2\", .5 AS \".5\", 1e3 AS \"1E3\" FROM dual"},
      {"update T set A = :a where rowid = (select rowid from T where K = :k)",
       "UPDATE T SET A = :A WHERE rowid = (SELECT rowid FROM T WHERE K = :K)"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(TranslateOracleSql(c.Oracle).Sql, QString::fromUtf8(c.Sqlite)) << c.Oracle;
}

namespace {

// The order of the checks decides what is shown: a star first, then a known type, then the source
// column. A result such as USERS.VALID_TO therefore also proves that the hint's Type is Unknown.
QString describe(const TColumnHint &h)
{
  if (h.Star)
    return QStringLiteral("*");
  switch (h.Type) {
  case TOracleType::Date:
    return QStringLiteral("DATE");
  case TOracleType::Number:
    return QStringLiteral("NUMBER");
  case TOracleType::Varchar2:
    return QStringLiteral("VARCHAR2");
  case TOracleType::Unknown:
    break;
  }
  if (h.SourceColumn.isEmpty())
    return QStringLiteral("?");
  // With an empty SourceTable the dot stays, which gives the ".X" expected below.
  return h.SourceTable + QLatin1Char('.') + h.SourceColumn;
}

std::string hints(const char *sql)
{
  QStringList out;
  for (const TColumnHint &h : TranslateOracleSql(sql).Columns)
    out << describe(h);
  return out.join(u' ').toStdString();
}

} // namespace

TEST(Translator, TypeHintsOfSelectLists)
{
  // Adding or subtracting a number leaves a date a date, but the difference of two dates is a
  // number of days.
  EXPECT_EQ(
      hints("select sysdate as t, to_date('20240101', 'YYYYMMDD'), sysdate + 1, 1 + sysdate, sysdate - 1, "
            "sysdate - sysdate from dual"),
      "DATE DATE DATE DATE DATE NUMBER");
  // The first argument of nvl and the first result of decode decide. A null in that place counts
  // as VARCHAR2, so decode(x, 1, null, 2) is not a NUMBER.
  EXPECT_EQ(hints("select nvl(max(u.valid_to), sysdate), decode(x, 1, sysdate, null), decode(x, 1, null, 2), "
                  "decode(x, 1, 5, 'a'), min(sysdate) from users u"),
            "USERS.VALID_TO DATE VARCHAR2 NUMBER DATE");
  EXPECT_EQ(
      hints("select u.valid_to, max(u.valid_to), nvl(u.valid_to, null), u.valid_to + 1, u.valid_to - 1, "
            "u.valid_to - u.valid_from from WYN.users u"),
      "USERS.VALID_TO USERS.VALID_TO USERS.VALID_TO USERS.VALID_TO USERS.VALID_TO ?");
  EXPECT_EQ(
      hints("select count(*), a || b, upper(a), trim(a), lpad(a, 2), seq.nextval, trunc(a, -4), :x from t"),
      "NUMBER VARCHAR2 VARCHAR2 VARCHAR2 VARCHAR2 NUMBER NUMBER ?");
  // Through derived tables and scalar subqueries; an unqualified column of a join names no table.
  EXPECT_EQ(hints("select v.d, v.e, (select max(ts) from log), x from (select sysdate d, t.e from t) v, w"),
            "DATE T.E LOG.TS .X");
  EXPECT_EQ(hints("select r.a from (select * from dbadmin.rules) r"), "RULES.A");
  EXPECT_EQ(hints("select t.*, a, * from t"), "* T.A *");
  EXPECT_TRUE(TranslateOracleSql("select 1 from dual union select sysdate from dual").IsQuery);
  EXPECT_FALSE(TranslateOracleSql("delete from t").IsQuery);
  EXPECT_TRUE(TranslateOracleSql("delete from t").Columns.empty());
}

TEST(Translator, HintForColumnAroundAStar)
{
  const TTranslation t = TranslateOracleSql("select sysdate, t.*, 1 from t");
  // Three select entries meet five result columns, so the star covers 5 - 2 = 3 of them, columns 1
  // to 3. Column 4 is then the last entry, the literal 1.
  EXPECT_EQ(t.HintForColumn(0, 5).Type, TOracleType::Date);
  EXPECT_EQ(t.HintForColumn(1, 5).Type, TOracleType::Unknown);
  EXPECT_EQ(t.HintForColumn(3, 5).Type, TOracleType::Unknown);
  EXPECT_EQ(t.HintForColumn(4, 5).Type, TOracleType::Number);
  const TTranslation two = TranslateOracleSql("select a.*, sysdate, b.* from a, b");
  // With two stars nothing tells how many of the six columns belong to each, so the place of
  // sysdate is unknown.
  EXPECT_EQ(two.HintForColumn(2, 6).Type, TOracleType::Unknown);
  const TTranslation none = TranslateOracleSql("select sysdate, 1 from dual");
  EXPECT_EQ(none.HintForColumn(1, 2).Type, TOracleType::Number);
  EXPECT_EQ(none.HintForColumn(2, 2).Type, TOracleType::Unknown);
}

TEST(Translator, RefusesWhatItCannotTranslateWithThePosition)
{
  // Positions count from 0. An unclosed literal or comment is reported where it opens (26 and 28),
  // a missing operand at the end of the text (40 and 21).
  const struct {
    const char *Oracle;
    int Position;
  } cases[] = {
      {"begin update t set a = 1; end;", 0},
      {"set constraint dbadmin.X deferred", 0},
      {"alter TRIGGER DBADMIN.T disable", 0},
      {"select a from t where b = 'open", 26},
      {"select a from t where b like 'x%' escape", 40},
      {"select substr(a, 1) from t", 7},
      {"select case when a = 1 then 2 end from t", 7},
      {"select a from t where b", 22},
      {"select a from t where level = :r", 22},
      {"insert into t (a) values (1) returning a into :a", 29},
      {"select a from t where", 21},
      {"select a from t t2 t3", 19},
      {"select trunc(d) from t", 7},
      {"select trunc(d + 1) from t", 7},
      {"select a from t connect by prior a = b", 16},
      {"select a from x.y.t", 14},
      {"select a from t where b = 1 /* open", 28},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Oracle);
    try {
      TranslateOracleSql(c.Oracle);
      // Reached only when nothing was thrown; unlike FAIL, it lets the remaining cases run.
      ADD_FAILURE() << "translated";
    } catch (const EDialectError &e) {
      EXPECT_EQ(e.ErrorCode(), 900);
      EXPECT_EQ(e.Message(), "ORA-00900: invalid SQL statement");
      EXPECT_EQ(e.Position(), c.Position) << e.Detail().toStdString();
    }
  }
}
