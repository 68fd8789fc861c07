// Oracle's documented answers for date arithmetic, TRUNC and ROUND of dates, TO_DATE, numbers
// converted to text, ROWNUM and the precedence of || and +, run through sessions of the layer.
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "tests/platform/oracle/OracleTestSupport.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace oracletest;

namespace {

const char *const datesSchema = R"(
CREATE TABLE DUAL (DUMMY VARCHAR2(1));
INSERT INTO DUAL (DUMMY) VALUES ('X');
CREATE TABLE EVENT (
  EVENT_ID INTEGER NOT NULL,
  STARTS   DATE,
  ENDS     DATE,
  AMOUNT   NUMBER,
  LABEL    VARCHAR2(40),
  CONSTRAINT XPK_EVENT PRIMARY KEY (EVENT_ID)
);
)";

struct TCase {
  const char *sql;
  const char *rows; // rows joined by ',', cells by '|'; or "ORA-n" for the error Oracle gives
};

class OracleDatesNumbersTest : public testing::Test {
protected:
  void SetUp() override
  {
    path = MakeDatabase(folder, {QString::fromUtf8(datesSchema)});
    session = LogOnSession(path);
    ExecSql(*session, "insert into EVENT (EVENT_ID, STARTS, ENDS) values (1, "
                      "to_date('2024-01-15 10:00:00', 'YYYY-MM-DD HH24:MI:SS'), "
                      "to_date('2024-01-15 11:00:00', 'YYYY-MM-DD HH24:MI:SS'))");
    ExecSql(*session, "insert into EVENT (EVENT_ID, STARTS) values "
                      "(2, to_date('2024-10-24 14:35:50', 'YYYY-MM-DD HH24:MI:SS'))");
    ExecSql(*session, "insert into EVENT (EVENT_ID, STARTS) values "
                      "(3, to_date('2000-10-27 09:00:00', 'YYYY-MM-DD HH24:MI:SS'))");
    session->Commit();
  }

  QString answer(const QString &sql) { return Answer(*session, sql); }

  void check(const TCase *begin, const TCase *end)
  {
    for (const TCase *c = begin; c != end; ++c)
      EXPECT_EQ(answer(QString::fromUtf8(c->sql)), QString::fromUtf8(c->rows)) << c->sql;
  }

  // The first field of the first row as a float.
  double number(const QString &sql, const char *bind = nullptr, int value = 0)
  {
    TOracleQuery query;
    query.SetSession(session.get());
    query.SQL().Add(sql);
    if (bind) {
      query.DeclareVariable(bind, otInteger);
      query.SetVariable(bind, value);
    }
    query.Execute();
    return query.FieldAsFloat(0);
  }

  TTempFolder folder;
  QString path;
  std::unique_ptr<TOracleSession> session;
};

} // namespace

// The difference of two dates is in days, exact to the second; a date plus a fraction of a day
// lands on the second; computed dates compare exactly.
TEST_F(OracleDatesNumbersTest, DateArithmeticIsExactToTheSecond)
{
  const TCase cases[] = {
      {"select (ENDS - STARTS) * 24, (ENDS - STARTS) * 1440, (ENDS - STARTS) * 86400 from EVENT "
       "where EVENT_ID = 1",
       "1|60|3600"},
      {"select STARTS + 7 / 24, STARTS + 7 / 1440, STARTS + 1 / 86400, STARTS - 1 / 1440 from EVENT "
       "where EVENT_ID = 1",
       "2024-01-15 17:00:00|2024-01-15 10:07:00|2024-01-15 10:00:01|2024-01-15 09:59:00"},
      {"select count(*) from EVENT where ENDS = STARTS + 1 / 24", "1"},
      {"select count(*) from EVENT where STARTS = ENDS - 60 / 1440", "1"},
      {"select count(*) from EVENT where STARTS + 1 / 24 = ENDS and ENDS - 1 / 24 = STARTS", "1"},
      {"select count(*) from EVENT where STARTS + 13 / 1440 = "
       "to_date('2024-01-15 10:13:00', 'YYYY-MM-DD HH24:MI:SS')",
       "1"},
      {"select count(*) from EVENT where (ENDS - STARTS) * 24 = 1 and ENDS - STARTS = 1 / 24", "1"},
  };
  check(std::begin(cases), std::end(cases));
  // Every whole number of minutes and hours comes back exactly.
  for (int n = 1; n <= 2880; n += 7) {
    EXPECT_EQ(number("select (STARTS + :N / 1440 - STARTS) * 1440 from EVENT where EVENT_ID = 1", "N", n),
              double(n))
        << n;
    EXPECT_EQ(number("select (STARTS + :N / 24 - STARTS) * 24 from EVENT where EVENT_ID = 1", "N", n),
              double(n))
        << n;
  }
  EXPECT_EQ(number("select (ENDS - STARTS) * 24 from EVENT where EVENT_ID = 1"), 1.0);
}

// The difference of two DATE variables, and of expressions over them, is as exact as that of two
// DATE columns: every whole number of seconds, minutes and hours apart comes back exactly, and
// compares exactly.
TEST_F(OracleDatesNumbersTest, DateArithmeticOnVariablesIsExactToTheSecond)
{
  const QDateTime start(QDate(2024, 1, 15), QTime(10, 0));
  const auto answerOf = [&](const QString &sql, const QDateTime &a, const QDateTime &b) {
    TOracleQuery query;
    query.SetSession(session.get());
    query.SQL().Add(sql);
    query.DeclareVariable("A", otDate);
    query.DeclareVariable("B", otDate);
    query.SetVariable("A", a);
    query.SetVariable("B", b);
    query.Execute();
    return query.FieldAsString(0);
  };
  const struct {
    const char *sql;
    int unit; // seconds of the unit the expression counts in
  } expressions[] = {
      {"select (:A - :B) * 24 from dual", 3600},
      {"select (:A - :B) * 1440 from dual", 60},
      {"select (:A - :B) * 86400 from dual", 1},
      {"select ((:A + 1) - (:B + 1)) * 24 from dual", 3600},
      {"select (trunc(:A, 'MI') - nvl(:B, sysdate)) * 1440 from dual", 60},
      {"select (:A - STARTS) * 86400 from EVENT where EVENT_ID = 1", 1},
  };
  for (const auto &e : expressions)
    for (int n = 1; n <= 200; n += 3) {
      const QDateTime later = start.addSecs(qint64(n) * e.unit);
      EXPECT_EQ(answerOf(QString::fromLatin1(e.sql), later, start), QString::number(n)) << e.sql << ' ' << n;
    }
  EXPECT_EQ(answerOf("select count(*) from EVENT where ENDS - :A = 1 / 24 and :A - :B = 0", start, start),
            "1");
}

// TRUNC and ROUND of a date, with and without a format model (the SQL Language Reference's table
// of format models for ROUND and TRUNC), of a column, an expression and a bind.
TEST_F(OracleDatesNumbersTest, TruncAndRoundOfDates)
{
  // Event 2 starts on Thursday 2024-10-24 at 14:35:50.
  const TCase cases[] = {
      {"select trunc(STARTS), round(STARTS) from EVENT where EVENT_ID = 2",
       "2024-10-24 00:00:00|2024-10-25 00:00:00"},
      {"select trunc(STARTS, 'YEAR'), round(STARTS, 'YYYY'), trunc(STARTS, 'YY') from EVENT "
       "where EVENT_ID = 2",
       "2024-01-01 00:00:00|2025-01-01 00:00:00|2024-01-01 00:00:00"},
      {"select trunc(STARTS, 'Q'), round(STARTS, 'Q') from EVENT where EVENT_ID = 2",
       "2024-10-01 00:00:00|2024-10-01 00:00:00"},
      {"select trunc(STARTS, 'MM'), round(STARTS, 'MONTH'), round(STARTS, 'mon') from EVENT "
       "where EVENT_ID = 2",
       "2024-10-01 00:00:00|2024-11-01 00:00:00|2024-11-01 00:00:00"},
      {"select trunc(STARTS, 'DD'), round(STARTS, 'DDD'), round(STARTS, 'J') from EVENT where EVENT_ID = 2",
       "2024-10-24 00:00:00|2024-10-25 00:00:00|2024-10-25 00:00:00"},
      {"select trunc(STARTS, 'HH24'), round(STARTS, 'HH'), trunc(STARTS, 'MI'), round(STARTS, 'MI') "
       "from EVENT where EVENT_ID = 2",
       "2024-10-24 14:00:00|2024-10-24 15:00:00|2024-10-24 14:35:00|2024-10-24 14:36:00"},
      // Weeks: IW from Monday, WW from the weekday of January 1 (a Monday in 2024), W from the
      // weekday of the first of the month (a Tuesday), DAY from Sunday.
      {"select trunc(STARTS, 'IW'), trunc(STARTS, 'WW'), trunc(STARTS, 'W'), trunc(STARTS, 'DAY') "
       "from EVENT where EVENT_ID = 2",
       "2024-10-21 00:00:00|2024-10-21 00:00:00|2024-10-22 00:00:00|2024-10-20 00:00:00"},
      {"select round(STARTS, 'IW'), round(STARTS, 'W'), round(STARTS, 'DAY') from EVENT where EVENT_ID = 2",
       "2024-10-28 00:00:00|2024-10-22 00:00:00|2024-10-27 00:00:00"},
      {"select trunc(STARTS, 'CC'), round(STARTS, 'CC') from EVENT where EVENT_ID = 2",
       "2001-01-01 00:00:00|2001-01-01 00:00:00"},
      // The reference's examples: 27-OCT-00 rounds to 01-JAN-01; 27-OCT-92 truncates to 01-JAN-92.
      {"select round(STARTS, 'YEAR') from EVENT where EVENT_ID = 3", "2001-01-01 00:00:00"},
      {"select trunc(to_date('27-10-1992', 'DD-MM-YYYY'), 'YEAR') from DUAL", "1992-01-01 00:00:00"},
      // Of expressions.
      {"select trunc(STARTS + 10 / 24), round(nvl(ENDS, STARTS), 'HH') from EVENT where EVENT_ID = 2",
       "2024-10-25 00:00:00|2024-10-24 15:00:00"},
      {"select count(*) from EVENT where trunc(STARTS) = to_date('2024-10-24', 'YYYY-MM-DD')", "1"},
      {"select count(*) from EVENT where trunc(STARTS, 'MM') = trunc(ENDS, 'MM')", "1"},
      {"select EVENT_ID from EVENT where trunc(STARTS, 'YEAR') = to_date('2024-01-01', 'YYYY-MM-DD') "
       "order by 1",
       "1,2"},
      // Of numbers, as before.
      {"select trunc(AMOUNT), round(2.5), round(-2.5), round(1.2345, 2), round(1250, -2) from EVENT "
       "where EVENT_ID = 1",
       "null|3|-3|1.23|1300"},
  };
  check(std::begin(cases), std::end(cases));

  TOracleQuery query;
  query.SetSession(session.get());
  query.SQL().Add("select trunc(:D), round(:D, 'HH24') from DUAL");
  query.DeclareVariable("D", otDate);
  query.SetVariable("D", QDateTime(QDate(2024, 3, 5), QTime(17, 45, 10)));
  query.Execute();
  EXPECT_EQ(query.FieldAsString(0), "2024-03-05 00:00:00");
  EXPECT_EQ(query.FieldAsString(1), "2024-03-05 18:00:00");
}

// TO_DATE gives Oracle's errors for a part out of range and takes a text that ends before its
// format model, the missing time parts being 0.
TEST_F(OracleDatesNumbersTest, ToDateErrorsAndShortTexts)
{
  const TCase cases[] = {
      {"select to_date('2024-01-32', 'YYYY-MM-DD') from DUAL", "ORA-1847"},
      {"select to_date('2024-01-00', 'YYYY-MM-DD') from DUAL", "ORA-1847"},
      {"select to_date('2023-02-29', 'YYYY-MM-DD') from DUAL", "ORA-1839"},
      {"select to_date('2024-13-01', 'YYYY-MM-DD') from DUAL", "ORA-1843"},
      {"select to_date('2024-01-15 24:00', 'YYYY-MM-DD HH24:MI') from DUAL", "ORA-1850"},
      {"select to_date('2024-01-15 10:60', 'YYYY-MM-DD HH24:MI') from DUAL", "ORA-1851"},
      {"select to_date('2024-01-15 10:10:60', 'YYYY-MM-DD HH24:MI:SS') from DUAL", "ORA-1852"},
      {"select to_date('2024-01-15 10:00', 'YYYY-MM-DD') from DUAL", "ORA-1830"},
      {"select to_date('2024-01-15', 'YYYY-MM-DD HH24:MI:SS') from DUAL", "2024-01-15 00:00:00"},
      {"select to_date('2024-01-15 10', 'YYYY-MM-DD HH24:MI:SS') from DUAL", "2024-01-15 10:00:00"},
      {"select to_date('2024-02', 'YYYY-MM-DD') from DUAL", "2024-02-01 00:00:00"},
      {"select to_date('2024-02-29 23:59:59', 'YYYY-MM-DD HH24:MI:SS') from DUAL", "2024-02-29 23:59:59"},
  };
  check(std::begin(cases), std::end(cases));
}

// A number converted to text (written to a VARCHAR2 column, by TO_CHAR without a format, by ||)
// has no zero before the decimal point and no trailing zeros.
TEST_F(OracleDatesNumbersTest, NumbersConvertToTextAsOracleDoes)
{
  const TCase cases[] = {
      {"select to_char(0.5), to_char(1.50), to_char(-0.25), to_char(100.0), to_char(42) from DUAL",
       ".5|1.5|-.25|100|42"},
      {"select 'x' || 0.5, 'x' || 1.50, 'x' || 100.0, 'x' || -0.05 from DUAL", "x.5|x1.5|x100|x-.05"},
      {"select to_char(STARTS) from EVENT where EVENT_ID = 1", "15-JAN-24"},
      {"select to_char(LABEL), to_char(AMOUNT) from EVENT where EVENT_ID = 1", "null|null"},
  };
  check(std::begin(cases), std::end(cases));
  ExecSql(*session, "update EVENT set LABEL = 0.5 where EVENT_ID = 1");
  ExecSql(*session, "update EVENT set LABEL = 1.50 where EVENT_ID = 2");
  ExecSql(*session, "update EVENT set LABEL = 100.0 * 1 where EVENT_ID = 3");
  ExecSql(*session, "insert into EVENT (EVENT_ID, LABEL) values (4, -0.125)");
  ExecSql(*session, "insert into EVENT (EVENT_ID, LABEL) values (5, '0.50')");
  EXPECT_EQ(answer("select LABEL from EVENT order by EVENT_ID"), ".5,1.5,100,-.125,0.50");
}

// A number variable written to a VARCHAR2 column, and the rows of INSERT ... SELECT, are converted
// to the written column's type as Oracle converts them: a number to text without a zero before the
// point or trailing zeros, a text to a number by Oracle's rules (every digit; ORA-01722 for a text
// that is no number).
TEST_F(OracleDatesNumbersTest, WrittenVariablesAndQueriedRowsConvertAsOracleDoes)
{
  const struct {
    TOracleVariableType type;
    QVariant value;
    const char *label;
  } variables[] = {
      {otFloat, 0.5, ".5"},    {otFloat, 1.0, "1"},   {otFloat, -0.25, "-.25"},
      {otFloat, 100.0, "100"}, {otInteger, 42, "42"}, {otFloat, 1234.5678, "1234.5678"},
  };
  int id = 10;
  for (const auto &v : variables) {
    TOracleQuery query;
    query.SetSession(session.get());
    query.SQL().Add(QStringLiteral("insert into EVENT (EVENT_ID, LABEL) values (%1, :V)").arg(++id));
    query.DeclareVariable("V", v.type);
    query.SetVariable("V", v.value);
    query.Execute();
    EXPECT_EQ(answer(QStringLiteral("select LABEL from EVENT where EVENT_ID = %1").arg(id)), v.label)
        << v.label;
  }
  ExecSql(*session, "update EVENT set AMOUNT = 0.5, LABEL = ' 2.50' where EVENT_ID = 1");
  ExecSql(*session, "update EVENT set AMOUNT = 100, LABEL = '12345678901234567890123' where EVENT_ID = 2");
  ExecSql(*session, "update EVENT set AMOUNT = -1.250, LABEL = '-1e3' where EVENT_ID = 3");
  const TCase cases[] = {
      {"insert into EVENT (EVENT_ID, LABEL, AMOUNT) select EVENT_ID + 100, AMOUNT, LABEL from EVENT "
       "where EVENT_ID <= 3",
       ""},
      {"select EVENT_ID, LABEL, AMOUNT from EVENT where EVENT_ID > 100 order by EVENT_ID",
       "101|.5|2.5,102|100|12345678901234567890123,103|-1.25|-1000"},
      {"insert into EVENT (EVENT_ID, LABEL) select 200, STARTS from EVENT where EVENT_ID = 1", ""},
      {"select LABEL from EVENT where EVENT_ID = 200", "15-JAN-24"},
      {"insert into EVENT (EVENT_ID, AMOUNT) select 201, 'x' || LABEL from EVENT where EVENT_ID = 1",
       "ORA-1722"},
      {"insert into EVENT (EVENT_ID, AMOUNT) select 202, '1,5' from DUAL", "ORA-1722"},
  };
  check(std::begin(cases), std::end(cases));
}

// ROWNUM is given to each row as it is picked, before grouping: a count under `rownum <= n` counts
// the first n rows; a condition that row 1 fails is never true.
TEST_F(OracleDatesNumbersTest, RownumComesBeforeAggregationAndFailsFromRowOne)
{
  const TCase cases[] = {
      {"select count(*) from EVENT where rownum <= 2", "2"},
      {"select count(*) from EVENT where rownum < 10", "3"},
      {"select count(*), max(EVENT_ID) from EVENT where EVENT_ID > 1 and rownum = 1", "1|2"},
      {"select count(distinct STARTS) from EVENT e where e.EVENT_ID < 3 and rownum <= 2", "2"},
      {"select EVENT_ID from EVENT where rownum > 1", ""},
      {"select EVENT_ID from EVENT where rownum >= 2", ""},
      {"select EVENT_ID from EVENT where rownum = 2", ""},
      {"select count(*) from EVENT where rownum > 1", "0"},
      {"select count(*) from EVENT where rownum > 0", "3"},
  };
  check(std::begin(cases), std::end(cases));
}

// || and the binary + and - have equal precedence and are evaluated left to right; * and / come
// first.
TEST_F(OracleDatesNumbersTest, ConcatenationAndAdditionShareOnePrecedence)
{
  const TCase cases[] = {
      {"select 1 + 2 || 3 from DUAL", "33"},         {"select '1' || 2 + 3 from DUAL", "15"},
      {"select 2 * 3 || 4 from DUAL", "64"},         {"select 10 - 2 || 'x' from DUAL", "8x"},
      {"select 'a' || 1 + 2 from DUAL", "ORA-1722"}, {"select 'x' || 5 - 2 from DUAL", "ORA-1722"},
  };
  check(std::begin(cases), std::end(cases));
}
