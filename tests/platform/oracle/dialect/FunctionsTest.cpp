// The Oracle functions, called through translated texts on a raw SQLite connection.
#include "tests/platform/oracle/dialect/DialectDb.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

struct TCase {
  const char *Expression; // an Oracle select-list expression over DUAL
  const char *Expected;   // the value as TDialectDb writes it
};

void runCases(const std::vector<TCase> &cases)
{
  TDialectDb db;
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Expression);
    EXPECT_EQ(db.query(QStringLiteral("select %1 from dual").arg(QString::fromUtf8(c.Expression))),
              QString::fromUtf8(c.Expected))
        << db.LastSql.toStdString();
  }
}

void expectError(const char *expression, const char *message)
{
  TDialectDb db;
  try {
    db.query(QStringLiteral("select %1 from dual").arg(QString::fromUtf8(expression)));
    ADD_FAILURE() << expression << " gave no error";
  } catch (const std::runtime_error &e) {
    EXPECT_STREQ(e.what(), message) << expression;
  }
}

} // namespace

TEST(OracleFunctions, NvlTakesEmptyTextAsNull)
{
  runCases({{"nvl(NULL, 1)", "1"}, {"nvl('', 'x')", "x"}, {"nvl(0, 1)", "0"}, {"nvl(NULL, NULL)", "NULL"}});
  // An empty string that reached the database another way is NULL as well.
  TDialectDb db;
  db.exec("CREATE TABLE t (v TEXT); INSERT INTO t VALUES ('')");
  EXPECT_EQ(db.query("select nvl(v, 'none') from t"), "none");
}

TEST(OracleFunctions, DecodeMatchesNullAndConvertsLikeOracle)
{
  runCases({
      {"decode(NULL, NULL, 'null', 'other')", "null"},
      {"decode(NULL, 1, 'one', 'other')", "other"},
      {"decode(2, 1, 'a', 2, 'b', 'z')", "b"},
      {"decode(3, 1, 'a', 2, 'b', 'z')", "z"},
      {"decode(3, 1, 'a')", "NULL"},
      // The first search value is a number: the text '1' is compared as a number.
      {"decode('1.0', 1, 'one', 'other')", "one"},
      // A text search value compares text: 1 is '1', not '1.0'.
      {"decode(1, '1.0', 'x', 'y')", "y"},
      // The answer has the type of the first result.
      {"decode(2, 1, 5, '7')", "7"},
      {"decode(2, 1, 5, '7') + 1", "8"},
      {"decode(2, 1, NULL, 7)", "7"},
      {"decode(2, 1, 'a', 2.5)", "2.5"},
      {"decode(2, 1, 'a', 0.5)", ".5"},
  });
  expectError("decode('abc', 1, 'x')", "ORA-01722: invalid number");
  // Only the answer given is converted.
  runCases({{"decode(1, 1, 5, 'seven')", "5"}});
  expectError("decode(2, 1, 5, 'seven')", "ORA-01722: invalid number");
}

TEST(OracleFunctions, Numbers)
{
  runCases({
      {"sign(-3)", "-1"},
      {"sign(0)", "0"},
      {"sign(2.5)", "1"},
      {"sign(NULL)", "NULL"},
      {"mod(11, 4)", "3"},
      {"mod(-11, 4)", "-3"},
      {"mod(11, 0)", "11"},
      {"mod(11, -1)", "0"},
      {"mod(11, -4)", "3"},
      {"mod(7.5, 2)", "1.5"},
      {"mod(NULL, 2)", "NULL"},
      {"trunc(15678, -4)", "10000"},
      {"trunc(-15678, -2)", "-15600"},
      {"trunc(1.789, 2)", "1.78"},
      {"trunc(-1.789, 1)", "-1.7"},
      {"trunc(2.5)", "2"},
      {"trunc('10005', -4)", "10000"},
      {"trunc(NULL, -4)", "NULL"},
      {"trunc(5, 1e30)", "5"},
      {"trunc(5.5, -1e30)", "0"},
      {"to_number('12')", "12"},
      {"to_number(' 1.5 ')", "1.5"},
      {"to_number('')", "NULL"},
      {"to_number(7)", "7"},
  });
  runCases(
      {{"7 / 2", "3.5"}, {"8 / 2", "4"}, {"-7 / 2", "-3.5"}, {"1 / NULL", "NULL"}, {"2 * 3 / 4", "1.5"}});
  expectError("1 / 0", "ORA-01476: divisor is equal to zero");
  expectError("to_number('12a')", "ORA-01722: invalid number");
  expectError("mod('x', 2)", "ORA-01722: invalid number");
}

TEST(OracleFunctions, Texts)
{
  runCases({
      {"upper('abc')", "ABC"},
      {"upper('mIx 1-z_@[`{')", "MIX 1-Z_@[`{"},
      {"upper(12)", "12"},
      {"upper('\xc3\xa9t\xc3\xa9 \xc3\xb1')", "\xc3\x89T\xc3\x89 \xc3\x91"},
      {"upper(NULL)", "NULL"},
      {"trim('  a b  ')", "a b"},
      {"trim('   ')", "NULL"},
      {"lpad('7', 3, '0')", "007"},
      {"lpad(5, 3, '0')", "005"},
      {"lpad('12345', 3, '0')", "123"},
      {"lpad('x', 4)", "   x"},
      {"lpad('x', 5, 'ab')", "ababx"},
      {"lpad('x', 0)", "NULL"},
      {"lpad(NULL, 3, '0')", "NULL"},
  });
}

TEST(OracleFunctions, ConcatenationIgnoresNull)
{
  runCases({
      {"'a' || NULL || 'b'", "ab"},
      {"NULL || 'x'", "x"},
      {"NULL || NULL", "NULL"},
      {"'' || ''", "NULL"},
      {"'n' || 2 * 3", "n6"},
      {"1 + 2 || 'x'", "3x"},
      {"1.5 || '|'", "1.5|"},
      {"0.25 || ''", ".25"},
  });
}

TEST(OracleFunctions, ToDateGivesTheJulianDayOfMidnight)
{
  runCases({
      {"to_date('20240229', 'YYYYMMDD')", "2460369.5"},
      {"to_date('20240229', 'YYYYMMDD') - to_date('20240228', 'YYYYMMDD')", "1"},
      {"to_date(NULL, 'YYYYMMDD')", "NULL"},
  });
  TDialectDb db;
  EXPECT_NEAR(db.query("select to_date('2024-02-29 13:45:10', 'YYYY-MM-DD HH24:MI:SS') - "
                       "to_date('20240229', 'YYYYMMDD') from dual")
                  .toDouble(),
              (13 * 3600 + 45 * 60 + 10) / 86400.0, 1e-9);
  expectError("to_date('20230229', 'YYYYMMDD')", "ORA-01839: date not valid for month specified");
  expectError("to_date('20230132', 'YYYYMMDD')",
              "ORA-01847: day of month must be between 1 and last day of month");
  expectError("to_date('20231301', 'YYYYMMDD')", "ORA-01843: not a valid month");
  expectError("to_date('2023x0101', 'YYYYMMDD')", "ORA-01861: literal does not match format string");
  expectError("to_date('202301011', 'YYYYMMDD')",
              "ORA-01830: date format picture ends before converting entire input string");
  expectError("to_date('20230101', 'DD-MON-RR')", "ORA-01821: date format not recognized");
}

TEST(OracleFunctions, Md5IsLowercaseHexOfUtf8)
{
  runCases({
      {"dbadmin.selvar_crypto.md5('abc')", "900150983cd24fb0d6963f7d28e17f72"},
      {"DBADMIN.SELVAR_CRYPTO.MD5('\xc3\xa9')", "66ddcd97cfdeabb2f6fb8a999b4bc76f"},
      {"dbadmin.selvar_crypto.md5(NULL)", "NULL"},
      {"dbadmin.selvar_crypto.md5('')", "NULL"},
  });
}

// LIKE as Oracle's: case-sensitive, "%" and "_" wildcards, an escape character, NULL unknown.
TEST(OracleFunctions, LikeMatchesAsOracleDoes)
{
  TDialectDb db;
  db.exec("CREATE TABLE t (n INTEGER, v TEXT); INSERT INTO t VALUES (1, 'John'), (2, 'jo_x'), (3, 'JOAN'), "
          "(4, NULL), (5, 'host.example.org'), (6, '50%off'), (7, 'a😀b')");
  const struct {
    const char *Condition;
    const char *Numbers;
  } cases[] = {
      {"v like 'Jo%'", "1"},
      {"upper(v) like upper('jo%')", "1;2;3"},
      {"v like 'jo_x'", "2"},
      {"v like 'jo\\_x' escape '\\'", "2"},
      {"v like '%.example.org'", "5"},
      {"v like '%\\%%' escape '\\'", "6"},
      {"v like '%'", "1;2;3;5;6;7"},
      {"v like 'a_b'", "7"},
      {"v not like 'J%'", "2;5;6;7"},
      {"v like :Pattern escape '!'", "2"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Condition);
    const QString sql =
        QStringLiteral("select n from t where %1 order by n").arg(QString::fromUtf8(c.Condition));
    TDialectDb::TBinds binds;
    if (sql.contains(QStringLiteral(":Pattern")))
      binds["Pattern"] = QStringLiteral("%!_%");
    EXPECT_EQ(db.query(sql, binds), QString::fromUtf8(c.Numbers)) << db.LastSql.toStdString();
  }
  for (const char *condition : {"v like 'J!o%' escape '!'", "v like 'J%' escape '!!'"}) {
    try {
      db.query(QStringLiteral("select n from t where %1").arg(QString::fromUtf8(condition)));
      ADD_FAILURE() << condition << " gave no error";
    } catch (const std::runtime_error &e) {
      EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QStringLiteral("ORA-0142"))) << e.what();
    }
  }
}
