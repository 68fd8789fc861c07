// NUMBER keeps 38 significant digits: values no double holds are stored, compared, sorted and read
// back exactly, rounded to a column's scale and refused beyond its precision (ORA-01438), as
// Oracle's documentation of NUMBER gives them.
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "platform/oracle/internal/Connection.h"
#include "tests/platform/oracle/OracleTestSupport.h"

#include <gtest/gtest.h>

using namespace oracletest;

namespace {

const char *const wideSchema = R"(
CREATE TABLE DUAL (DUMMY VARCHAR2(1));
INSERT INTO DUAL (DUMMY) VALUES ('X');
CREATE TABLE MEASURE (
  MEASURE_ID INTEGER NOT NULL,
  AMOUNT     NUMBER,
  SCALED     NUMBER(30,5),
  WHOLE      NUMBER(25),
  SHORT      NUMBER(10),
  CONSTRAINT XPK_MEASURE PRIMARY KEY (MEASURE_ID)
);
CREATE TABLE LEDGER (
  LEDGER_ID NUMBER(38) NOT NULL,
  AMOUNT    NUMBER,
  CONSTRAINT XPK_LEDGER PRIMARY KEY (LEDGER_ID),
  CONSTRAINT XAK1_LEDGER UNIQUE (AMOUNT)
);
)";

struct TCase {
  const char *sql;
  const char *rows; // rows joined by ',', cells by '|'; or "ORA-n" for the error Oracle gives
};

// Amounts of the sorted rows, in ascending order with their MEASURE_ID.
const struct {
  int id;
  const char *amount;
} amounts[] = {
    {2, "-12345678901234567890123"},
    {8, "-1"},
    {7, "0.123456789012345"},
    {5, "0.1234567890123456789012"},
    {3, "0.12345678901234567890123"},
    {6, "0.123456789012346"},
    {4, "5"},
    {10, "10000000000000000000000"},
    {1, "12345678901234567890123"},
    {9, "12345678901234567890124"},
};

class OracleWideNumbersTest : public testing::Test {
protected:
  void SetUp() override
  {
    path = MakeDatabase(folder, {QString::fromUtf8(wideSchema)});
    session = LogOnSession(path);
  }

  void insertAmounts()
  {
    for (const auto &row : amounts)
      ExecSql(*session, QStringLiteral("insert into MEASURE (MEASURE_ID, AMOUNT) values (%1, %2)")
                            .arg(row.id)
                            .arg(QLatin1String(row.amount)));
    ExecSql(*session, "insert into MEASURE (MEASURE_ID) values (11)");
  }

  QString answer(const QString &sql, const std::map<QString, QString> &binds = {})
  {
    return Answer(*session, sql, binds);
  }

  void check(const TCase *begin, const TCase *end)
  {
    for (const TCase *c = begin; c != end; ++c)
      EXPECT_EQ(answer(QString::fromUtf8(c->sql)), QString::fromUtf8(c->rows)) << c->sql;
  }

  TTempFolder folder;
  QString path;
  std::unique_ptr<TOracleSession> session;
};

} // namespace

// A value written by a literal or by a text variable is what the column reads back: every digit
// up to 38, rounded half away from zero to the column's scale, ORA-01438 for more whole digits
// than the precision leaves.
TEST_F(OracleWideNumbersTest, ValuesAreStoredToTheirLastDigit)
{
  const struct {
    const char *column;
    const char *value;
    const char *stored; // or "ORA-n"
  } cases[] = {
      {"AMOUNT", "12345678901234567890123", "12345678901234567890123"},
      {"AMOUNT", "-12345678901234567890123", "-12345678901234567890123"},
      {"AMOUNT", "0.12345678901234567890123", "0.12345678901234567890123"},
      {"AMOUNT", "-.12345678901234567890123", "-0.12345678901234567890123"},
      {"AMOUNT", "12345678901234567890123456789012345678", "12345678901234567890123456789012345678"},
      {"AMOUNT", "1234567890.1234567890123", "1234567890.1234567890123"},
      {"AMOUNT", "9223372036854775808", "9223372036854775808"},
      {"SCALED", "1234567890123456789.123456789", "1234567890123456789.12346"},
      {"SCALED", "-1234567890123456789.123455", "-1234567890123456789.12346"},
      {"SCALED", "1234567890123456789012345.4", "1234567890123456789012345.4"},
      {"SCALED", "12345678901234567890123456", "ORA-1438"},
      {"WHOLE", "1234567890123456789012345", "1234567890123456789012345"},
      {"WHOLE", "123456789012345678901.5", "123456789012345678902"},
      {"WHOLE", "-123456789012345678901.5", "-123456789012345678902"},
      {"WHOLE", "12345678901234567890123456", "ORA-1438"},
  };
  int id = 1000;
  for (const auto &c : cases) {
    for (const bool bound : {false, true}) {
      const QString column = QString::fromLatin1(c.column);
      const QString value = QString::fromLatin1(c.value);
      const QString sql = QStringLiteral("insert into MEASURE (MEASURE_ID, %1) values (%2, %3)")
                              .arg(column)
                              .arg(++id)
                              .arg(bound ? QStringLiteral(":V") : value);
      std::map<QString, QVariant> binds;
      if (bound)
        binds[QStringLiteral("V")] = value;
      const int code = OracleCode([&] { ExecSql(*session, sql, binds); });
      const QString expected = QString::fromLatin1(c.stored);
      const QString stored =
          code ? QStringLiteral("ORA-%1").arg(code)
               : answer(QStringLiteral("select %1 from MEASURE where MEASURE_ID = %2").arg(column).arg(id));
      EXPECT_EQ(stored, expected) << c.column << ' ' << c.value << (bound ? " bound" : "");
    }
  }
}

// Values beyond a double compare and sort among the others as numbers: =, <, <=, >, >=, BETWEEN,
// ORDER BY both ways (NULL last ascending), MAX and MIN, against literals and text variables.
TEST_F(OracleWideNumbersTest, ValuesCompareAndSortExactly)
{
  insertAmounts();
  const TCase cases[] = {
      {"select MEASURE_ID from MEASURE order by AMOUNT", "2,8,7,5,3,6,4,10,1,9,11"},
      {"select MEASURE_ID from MEASURE order by AMOUNT desc", "11,9,1,10,4,6,3,5,7,8,2"},
      {"select MEASURE_ID from MEASURE where AMOUNT = 12345678901234567890123", "1"},
      {"select MEASURE_ID from MEASURE where AMOUNT <> 12345678901234567890123 and AMOUNT > 5 order by 1",
       "9,10"},
      {"select MEASURE_ID from MEASURE where AMOUNT < .12345678901234567890123 order by 1", "2,5,7,8"},
      {"select MEASURE_ID from MEASURE where AMOUNT <= .12345678901234567890123 order by 1", "2,3,5,7,8"},
      {"select MEASURE_ID from MEASURE where .12345678901234567890123 < AMOUNT order by 1", "1,4,6,9,10"},
      {"select MEASURE_ID from MEASURE where AMOUNT >= .12345678901234567890123 order by 1", "1,3,4,6,9,10"},
      {"select MEASURE_ID from MEASURE where AMOUNT > 5 order by 1", "1,9,10"},
      {"select MEASURE_ID from MEASURE where AMOUNT < 0 order by 1", "2,8"},
      {"select MEASURE_ID from MEASURE where AMOUNT >= -12345678901234567890123 and AMOUNT < "
       "0.123456789012345 "
       "order by 1",
       "2,8"},
      {"select MEASURE_ID from MEASURE where AMOUNT between .1234567890123456789012 and .123456789012346 "
       "order by 1",
       "3,5,6"},
      {"select MEASURE_ID from MEASURE where AMOUNT not between -1 and 1e22 order by 1", "1,2,9"},
      {"select max(AMOUNT), min(AMOUNT) from MEASURE", "12345678901234567890124|-12345678901234567890123"},
      {"select max(AMOUNT) from MEASURE where AMOUNT < .123456789012346", "0.12345678901234567890123"},
      {"select count(*) from MEASURE a, MEASURE b where a.AMOUNT < b.AMOUNT", "45"},
  };
  check(std::begin(cases), std::end(cases));
  EXPECT_EQ(answer("select MEASURE_ID from MEASURE where AMOUNT = :V", {{"V", "12345678901234567890124"}}),
            "9");
  EXPECT_EQ(answer("select MEASURE_ID from MEASURE where AMOUNT > :V order by 1",
                   {{"V", "1.2345678901234567890123e22"}}),
            "9");
  EXPECT_EQ(answer("select MEASURE_ID from MEASURE where AMOUNT < :V order by 1", {{"V", "-1e22"}}), "2");
}

// Arithmetic on values beyond a double is exact to NUMBER's 38 digits, and Oracle's functions and
// conversions to text keep every digit.
TEST_F(OracleWideNumbersTest, ArithmeticAndFunctionsKeepEveryDigit)
{
  insertAmounts();
  const TCase cases[] = {
      {"select AMOUNT + 1, AMOUNT - 1, 1 - AMOUNT, -AMOUNT from MEASURE where MEASURE_ID = 1",
       "12345678901234567890124|12345678901234567890122|-12345678901234567890122|-12345678901234567890123"},
      {"select AMOUNT * 2, AMOUNT / 3, AMOUNT / 7 from MEASURE where MEASURE_ID = 1",
       "24691357802469135780246|4115226300411522630041|1763668414462081127160.4285714285714286"},
      {"select AMOUNT + .5 from MEASURE where MEASURE_ID = 3", "0.62345678901234567890123"},
      {"select to_char(3037000500 * 3037000500), to_char(-3037000500 * 3037000500), "
       "to_char(3037000501 * 3037000501), to_char(123456789012345 * 1000000) from DUAL",
       "9223372037000250000|-9223372037000250000|9223372043074251001|123456789012345000000"},
      {"select sum(AMOUNT) from MEASURE where MEASURE_ID in (1, 9)", "24691357802469135780247"},
      {"select sum(AMOUNT) from MEASURE where MEASURE_ID in (1, 2, 4)", "5"},
      {"select avg(AMOUNT) from MEASURE where MEASURE_ID in (1, 9)", "12345678901234567890123.5"},
      {"select round(AMOUNT, -3), trunc(AMOUNT, -3), mod(AMOUNT, 1000), sign(AMOUNT) from MEASURE "
       "where MEASURE_ID = 2",
       "-12345678901234567890000|-12345678901234567890000|-123|-1"},
      {"select round(AMOUNT, 20), trunc(AMOUNT, 20) from MEASURE where MEASURE_ID = 3",
       "0.1234567890123456789|0.1234567890123456789"},
      {"select to_char(AMOUNT), 'x' || AMOUNT from MEASURE where MEASURE_ID = 5",
       ".1234567890123456789012|x.1234567890123456789012"},
      {"select nvl(AMOUNT, 0), decode(AMOUNT, 12345678901234567890123, 'one', 'other') from MEASURE "
       "where MEASURE_ID = 1",
       "12345678901234567890123|one"},
      {"select to_number('-12345678901234567890123.25') from DUAL", "-12345678901234567890123.25"},
      {"select AMOUNT * 1e120 from MEASURE where MEASURE_ID = 1", "ORA-1426"},
  };
  check(std::begin(cases), std::end(cases));
}

// A key or a unique constraint tells values apart by their last digit, and UPDATE and
// INSERT ... SELECT write what the arithmetic gives, rounded to the target column's scale.
TEST_F(OracleWideNumbersTest, KeysAndWritesUseTheExactValue)
{
  insertAmounts();
  const TCase cases[] = {
      {"insert into LEDGER (LEDGER_ID, AMOUNT) values (12345678901234567890123, 12345678901234567890123)",
       ""},
      {"insert into LEDGER (LEDGER_ID, AMOUNT) values (12345678901234567890124, 12345678901234567890124)",
       ""},
      {"insert into LEDGER (LEDGER_ID, AMOUNT) values (12345678901234567890123, 1)", "ORA-1"},
      {"insert into LEDGER (LEDGER_ID, AMOUNT) values (1, 12345678901234567890124)", "ORA-1"},
      {"update LEDGER set AMOUNT = AMOUNT + 2 where LEDGER_ID = 12345678901234567890124", ""},
      {"select LEDGER_ID, AMOUNT from LEDGER order by LEDGER_ID",
       "12345678901234567890123|12345678901234567890123,12345678901234567890124|12345678901234567890126"},
      {"update LEDGER set AMOUNT = AMOUNT - 3 where LEDGER_ID = 12345678901234567890124", "ORA-1"},
      {"insert into MEASURE (MEASURE_ID, AMOUNT, SCALED, WHOLE) select MEASURE_ID + 100, AMOUNT * 10, "
       "AMOUNT, AMOUNT from MEASURE where MEASURE_ID in (1, 3)",
       ""},
      {"select MEASURE_ID, AMOUNT, SCALED, WHOLE from MEASURE where MEASURE_ID > 100 order by 1",
       "101|123456789012345678901230|12345678901234567890123|12345678901234567890123,"
       "103|1.2345678901234567890123|0.12346|0"},
      {"update MEASURE set WHOLE = AMOUNT * 100 where MEASURE_ID = 1", ""},
      {"update MEASURE set WHOLE = AMOUNT * 1000 where MEASURE_ID = 1", "ORA-1438"},
      {"select WHOLE from MEASURE where MEASURE_ID = 1", "1234567890123456789012300"},
  };
  check(std::begin(cases), std::end(cases));
}

// In a column of whole numbers (INTEGER, NUMBER(p) with p above 18) a value beyond 64 bits orders
// among the others as a number: a negative one below every other, by <, <=, >, >=, BETWEEN,
// ORDER BY, MAX and MIN, against literals, number variables and columns, also when another
// session writes it after the statement has run.
TEST_F(OracleWideNumbersTest, WholeNumbersBeyond64BitsOrderAsNumbers)
{
  const struct {
    int id;
    const char *whole;
  } wholes[] = {{1, "-12345678901234567890123"}, {2, "-9223372036854775809"},   {3, "-5"}, {4, "0"}, {5, "7"},
                {6, "9223372036854775808"},      {7, "12345678901234567890123"}};
  const QString sorted = QStringLiteral("select MEASURE_ID from MEASURE order by WHOLE");
  // The statement is run once before any value beyond 64 bits is stored.
  ExecSql(*session, "insert into MEASURE (MEASURE_ID, WHOLE) values (4, 0)");
  session->Commit();
  EXPECT_EQ(answer(sorted), "4");
  auto other = LogOnSession(path);
  for (const auto &row : wholes)
    if (row.id != 4)
      ExecSql(*other, QStringLiteral("insert into MEASURE (MEASURE_ID, WHOLE) values (%1, %2)")
                          .arg(row.id)
                          .arg(QLatin1String(row.whole)));
  ExecSql(*other, "insert into MEASURE (MEASURE_ID) values (8)");
  other->Commit();
  EXPECT_EQ(answer(sorted), "1,2,3,4,5,6,7,8");
  for (const auto &row : wholes)
    ExecSql(*session,
            QStringLiteral("insert into LEDGER (LEDGER_ID) values (%1)").arg(QLatin1String(row.whole)));
  const TCase cases[] = {
      {"select MEASURE_ID from MEASURE order by WHOLE desc", "8,7,6,5,4,3,2,1"},
      {"select MEASURE_ID from MEASURE where WHOLE < 0 order by 1", "1,2,3"},
      {"select MEASURE_ID from MEASURE where WHOLE <= -9223372036854775809 order by 1", "1,2"},
      {"select MEASURE_ID from MEASURE where WHOLE > -9223372036854775809 order by 1", "3,4,5,6,7"},
      {"select MEASURE_ID from MEASURE where 0 <= WHOLE order by 1", "4,5,6,7"},
      {"select MEASURE_ID from MEASURE where WHOLE between -1e22 and 9223372036854775808 order by 1",
       "2,3,4,5,6"},
      {"select MEASURE_ID from MEASURE where WHOLE not between -5 and 7 order by 1", "1,2,6,7"},
      {"select max(WHOLE), min(WHOLE) from MEASURE", "12345678901234567890123|-12345678901234567890123"},
      {"select min(WHOLE) from MEASURE where WHOLE > -12345678901234567890123", "-9223372036854775809"},
      {"select count(*) from MEASURE a, MEASURE b where a.WHOLE < b.WHOLE", "21"},
      {"select LEDGER_ID from LEDGER where LEDGER_ID < 1 order by LEDGER_ID desc",
       "0,-5,-9223372036854775809,-12345678901234567890123"},
      {"select min(LEDGER_ID), max(LEDGER_ID) from LEDGER",
       "-12345678901234567890123|12345678901234567890123"},
  };
  check(std::begin(cases), std::end(cases));
  TOracleQuery query;
  query.SetSession(session.get());
  query.SQL().Add(QStringLiteral("select count(*) from MEASURE where WHOLE < :V"));
  query.DeclareVariable(QStringLiteral("V"), otInteger);
  for (const auto &[bound, count] : {std::pair{0, 3}, {-5, 2}, {8, 5}}) {
    query.SetVariable(QStringLiteral("V"), bound);
    query.Execute();
    EXPECT_EQ(query.FieldAsInteger(0), count) << bound;
  }
}

// + and - are exact whatever the size of their operands: a product or a function of narrow columns
// beyond 64 bits, a column of an inline view, a number variable, a literal at the end of 64 bits.
TEST_F(OracleWideNumbersTest, SumsOfValuesOfAnySizeAreExact)
{
  ExecSql(*session, "insert into MEASURE (MEASURE_ID, SHORT) values (20, 9999999999)");
  const TCase cases[] = {
      {"select SHORT * SHORT + 1, to_char(SHORT * SHORT - 1) from MEASURE where MEASURE_ID = 20",
       "99999999980000000002|99999999980000000000"},
      {"select -(SHORT * SHORT), to_char(1 - SHORT * SHORT) from MEASURE where MEASURE_ID = 20",
       "-99999999980000000001|-99999999980000000000"},
      {"select to_char(nvl(SHORT * SHORT, 0) + SHORT), round(SHORT * SHORT, -2) + 1 from MEASURE "
       "where MEASURE_ID = 20",
       "99999999990000000000|99999999980000000001"},
      {"select X + X from (select SHORT * SHORT X from MEASURE where MEASURE_ID = 20)",
       "199999999960000000002"},
      {"select X + X from (select SHORT + 9000000000000000000 X from MEASURE where MEASURE_ID = 20)",
       "18000000019999999998"},
      {"select 9223372036854775807 + 1, -9223372036854775807 - 2 from DUAL",
       "9223372036854775808|-9223372036854775809"},
      {"select SHORT + 1, SHORT * 3 - SHORT from MEASURE where MEASURE_ID = 20", "10000000000|19999999998"},
  };
  check(std::begin(cases), std::end(cases));
  TOracleQuery query;
  query.SetSession(session.get());
  query.SQL().Add(QStringLiteral("select :A + :B, :A - :C from DUAL"));
  for (const char *name : {"A", "B", "C"})
    query.DeclareVariable(QString::fromLatin1(name), otInteger);
  query.SetVariable(QStringLiteral("A"), Q_INT64_C(9000000000000000001));
  query.SetVariable(QStringLiteral("B"), Q_INT64_C(9000000000000000002));
  query.SetVariable(QStringLiteral("C"), Q_INT64_C(-9000000000000000003));
  query.Execute();
  EXPECT_EQ(query.FieldAsString(0), QStringLiteral("18000000000000000003"));
  EXPECT_EQ(query.FieldAsString(1), QStringLiteral("18000000000000000004"));
}

// A NUMBER beyond a double read from a field is carried to a number variable to its last digit,
// by SetVariableFromField and by SetVariable of the field's value alike: written back it is the
// value read, it finds its own row, and the variable gives its digits back. A value a double holds
// is carried as before.
TEST_F(OracleWideNumbersTest, AFieldBeyondADoubleIsCarriedToAVariableExactly)
{
  insertAmounts();
  ExecSql(*session, "insert into MEASURE (MEASURE_ID, AMOUNT, WHOLE) values (20, "
                    "12345678901234567890.123456789012345678, 1234567890123456789012345)");
  ExecSql(*session, "insert into MEASURE (MEASURE_ID, AMOUNT, WHOLE) values (21, "
                    "1.0000000000000000000000000000000000001, 7)");
  ExecSql(*session, "insert into MEASURE (MEASURE_ID, AMOUNT, WHOLE) values (22, 2.5, -3)");
  TOracleQuery source;
  source.SetSession(session.get());
  source.SQL().Add("select MEASURE_ID, AMOUNT, WHOLE from MEASURE where MEASURE_ID >= 20 order by 1");
  source.Execute();
  int copied = 100;
  for (; !source.Eof(); source.Next()) {
    for (const bool byField : {true, false}) {
      TOracleQuery target;
      target.SetSession(session.get());
      target.SQL().Add("insert into MEASURE (MEASURE_ID, AMOUNT, WHOLE) values (:Id, :Amount, :Whole)");
      target.DeclareVariable("Id", otInteger);
      target.DeclareVariable("Amount", otFloat);
      target.DeclareVariable("Whole", otInteger);
      target.SetVariable("Id", ++copied);
      if (byField) {
        target.SetVariableFromField("Amount", source, 1);
        target.SetVariableFromField("Whole", source, 2);
      } else {
        target.SetVariable("Amount", source.Field(1));
        target.SetVariable("Whole", source.Field(2));
      }
      EXPECT_EQ(target.GetVariable("Amount").toString(), source.FieldAsString(1));
      target.Execute();
      const QString id = source.FieldAsString(0);
      SCOPED_TRACE(id.toStdString() + (byField ? " by field" : " by value"));
      EXPECT_EQ(answer(QStringLiteral("select AMOUNT, WHOLE from MEASURE where MEASURE_ID = %1").arg(copied)),
                answer(QStringLiteral("select AMOUNT, WHOLE from MEASURE where MEASURE_ID = %1").arg(id)));
      TOracleQuery find;
      find.SetSession(session.get());
      find.SQL().Add("select count(*) from MEASURE where AMOUNT = :Amount and WHOLE = :Whole");
      find.DeclareVariable("Amount", otFloat);
      find.DeclareVariable("Whole", otInteger);
      find.SetVariableFromField("Amount", source, 1);
      find.SetVariableFromField("Whole", source, 2);
      find.Execute();
      EXPECT_EQ(find.FieldAsInteger(0), byField ? 2 : 3);
    }
  }
  EXPECT_EQ(answer("select AMOUNT from MEASURE where MEASURE_ID in (101, 102) order by MEASURE_ID"),
            "12345678901234567890.123456789012345678,12345678901234567890.123456789012345678");
  EXPECT_EQ(answer("select AMOUNT from MEASURE where MEASURE_ID = 104"),
            "1.0000000000000000000000000000000000001");
}

// An earlier program reads a NUMBER beyond a double as a text. A database of an earlier format
// stays of it while it holds no such value; the statement that first stores one, by an insert or
// an update of a variable or a literal, or by arithmetic in the statement, raises its format with
// the statement's transaction, so that an earlier program refuses it from then on. A database the
// layer makes is of that format at once.
TEST_F(OracleWideNumbersTest, StoringTheFirstValueBeyondADoubleRaisesAnEarlierFormat)
{
  const QString format = QStringLiteral("SELECT FORMAT FROM QUARNELL_DATABASE");
  EXPECT_EQ(Scalar(*oracle::TConnection::Open(path), format), "5");
  const struct {
    const char *write;
    const char *value;  // the variable V, or none
    const char *stored; // the value of row 3 then, where the write makes it
  } writes[] = {
      {"insert into MEASURE (MEASURE_ID, AMOUNT) values (2, :V)", "12345678901234567890123", nullptr},
      {"update MEASURE set AMOUNT = :V where MEASURE_ID = 1", "0.12345678901234567890123", nullptr},
      {"insert into MEASURE (MEASURE_ID, AMOUNT) values (2, 12345678901234567890.123456789012345678)",
       nullptr, nullptr},
      // A whole number of 64 bits, which every format holds, made one of more digits than a double has.
      {"update MEASURE set AMOUNT = AMOUNT * 10000000000000000000 where MEASURE_ID = 3", nullptr,
       "12345678901234567890000000000000000000"},
      {"update MEASURE set AMOUNT = AMOUNT + 9000000000000000000 where MEASURE_ID = 3", nullptr,
       "10234567890123456789"},
  };
  for (const auto &w : writes) {
    SCOPED_TRACE(w.write);
    session.reset();
    RunSql(*oracle::TConnection::Open(path), "DELETE FROM MEASURE; UPDATE QUARNELL_DATABASE SET FORMAT = 4");
    session = LogOnSession(path);
    ExecSql(*session, "insert into MEASURE (MEASURE_ID, AMOUNT) values (1, 1234567.25)");
    ExecSql(*session, "insert into MEASURE (MEASURE_ID, AMOUNT) values (3, 1234567890123456789)");
    ExecSql(*session, "update MEASURE set SCALED = AMOUNT * 2 where MEASURE_ID = 1");
    ExecSql(*session, "update MEASURE set AMOUNT = AMOUNT * 10000000000 where MEASURE_ID = 1");
    session->Commit();
    EXPECT_EQ(Scalar(session->Connection(), format), "4");
    std::map<QString, QVariant> binds;
    if (w.value)
      binds["V"] = QString::fromLatin1(w.value);
    ExecSql(*session, w.write, binds);
    session->Rollback();
    EXPECT_EQ(Scalar(session->Connection(), format), "4");
    ExecSql(*session, w.write, binds);
    session->Commit();
    EXPECT_EQ(Scalar(*oracle::TConnection::Open(path), format), "5");
    if (w.stored) {
      EXPECT_EQ(answer("select AMOUNT from MEASURE where MEASURE_ID = 3"), w.stored);
    }
  }
}

// A number read into an integer that cannot hold it is ORA-01455, as in Oracle's client, never a
// wrapped value: FieldAsInteger holds 32 bits, FieldAsLargeInt 64. A stored whole number, one of a
// float rounded onto it, a text, an expression and a value beyond 64 bits alike; the read by name
// and by index agree.
TEST_F(OracleWideNumbersTest, AnIntegerReadBeyondItsWidthIsAnErrorNeverAWrap)
{
  const struct {
    const char *value; // a select list's expression
    const char *asInteger;
    const char *asLargeInt;
  } cases[] = {
      {"SHORT", "2147483647", "2147483647"},
      {"SHORT + 1", "ORA-1455", "2147483648"},
      {"-SHORT - 1", "-2147483648", "-2147483648"},
      {"-SHORT - 2", "ORA-1455", "-2147483649"},
      {"SHORT * 4 + 8", "ORA-1455", "8589934596"},
      {"9999999999", "ORA-1455", "9999999999"},
      {"SHORT + 0.4", "2147483647", "2147483647"},
      {"SHORT + 0.6", "ORA-1455", "2147483648"},
      {"'3000000000'", "ORA-1455", "3000000000"},
      {"' -12 '", "-12", "-12"},
      {"9223372036854775807", "ORA-1455", "9223372036854775807"},
      {"9223372036854775807 + 1", "ORA-1455", "ORA-1455"},
      {"-9223372036854775807 - 2", "ORA-1455", "ORA-1455"},
      {"1e20", "ORA-1455", "ORA-1455"},
      {"12345678901234567890123", "ORA-1455", "ORA-1455"},
      {"'12345678901234567890123'", "ORA-1455", "ORA-1455"},
      {"AMOUNT", "0", "0"},
  };
  ExecSql(*session, "insert into MEASURE (MEASURE_ID, SHORT) values (1, 2147483647)");
  TOracleQuery query;
  query.SetSession(session.get());
  for (const auto &c : cases) {
    SCOPED_TRACE(c.value);
    query.SQL().Clear();
    query.SQL().Add(QStringLiteral("select %1 as X from MEASURE").arg(QLatin1String(c.value)));
    query.Execute();
    const auto read = [&](auto reader) {
      QString text;
      QString message;
      if (const int code = OracleCode([&] { text = QString::number(reader()); }, &message)) {
        EXPECT_EQ(message, QStringLiteral("ORA-01455: converting column overflows integer datatype"));
        return QStringLiteral("ORA-%1").arg(code);
      }
      return text;
    };
    EXPECT_EQ(read([&] { return query.FieldAsInteger(0); }), QLatin1String(c.asInteger));
    EXPECT_EQ(read([&] { return query.FieldAsInteger(QStringLiteral("x")); }), QLatin1String(c.asInteger));
    EXPECT_EQ(read([&] { return query.FieldAsLargeInt(0); }), QLatin1String(c.asLargeInt));
    EXPECT_EQ(read([&] { return query.FieldAsLargeInt(QStringLiteral("x")); }), QLatin1String(c.asLargeInt));
  }
}
