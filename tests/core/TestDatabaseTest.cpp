// The test kit's database: what its digests read after a Reset, and that the save sweep built on
// them still finds a save that leaves half its work.
#include "tests/support/db/TestDatabase.h"
#include "platform/oracle/Database.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "tests/support/db/FaultSweep.h"
#include "tests/support/db/WrittenTables.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using testsupport::TTestDatabase;

namespace {

const QStringList testTables{QStringLiteral("tests/core/schema/written-tables.sql")};

void execute(TOracleSession &session, const QStringList &statements)
{
  TOracleQuery query;
  query.SetSession(&session);
  for (const QString &sql : statements) {
    query.Clear();
    query.SQL().Add(sql);
    query.Execute();
  }
  session.Commit();
}

struct TWriteCase {
  const char *what;
  QStringList statements;
  QStringList written;
};

TEST(TestDatabaseTest, DigestsAfterAResetReadWhatAFullReadDoesWhateverAnotherSessionWrote)
{
  TTestDatabase database(TTestDatabase::Schema, QStringLiteral("written.db"), testTables);
  database.Reset();
  const QString snapshot = database.Digests();
  ASSERT_EQ(snapshot, oracle::TableDigests(database.Session()));
  const TWriteCase cases[] = {
      {"a row added", {"insert into WT_KEYED (KEY_ID, NAME) values (3, 'Three')"}, {"WT_KEYED"}},
      {"a row changed in place", {"update WT_KEYED set NAME = 'Uno' where KEY_ID = 1"}, {"WT_KEYED"}},
      {"every row of a table without a key deleted", {"delete from WT_LOOSE"}, {"WT_LOOSE"}},
      {"only the end of a row longer than a page changed",
       {"update WT_LONG set BODY = lpad('z', 9001, 'y') where LONG_ID = 1"},
       {"WT_LONG"}},
      {"rows of three tables",
       {"delete from WT_KEYED where KEY_ID = 2", "insert into WT_LOOSE (NAME) values ('third')",
        "insert into WT_LONG (LONG_ID, BODY) values (2, lpad('x', 20000, 'w'))"},
       {"WT_KEYED", "WT_LONG", "WT_LOOSE"}},
  };
  for (const TWriteCase &c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::TWrittenTables watch(database.Path());
    watch.Mark();
    {
      TOracleSession other;
      database.LogOn(other);
      execute(other, c.statements);
    }
    std::optional<QStringList> tables = watch.Since();
    ASSERT_TRUE(tables) << "the mark was not held";
    tables->sort();
    EXPECT_EQ(*tables, c.written);
    const QString written = database.Digests();
    EXPECT_NE(written, snapshot);
    EXPECT_EQ(written, oracle::TableDigests(database.Session()));
    database.Reset();
    EXPECT_EQ(database.Digests(), snapshot);
    EXPECT_EQ(oracle::TableDigests(database.Session()), snapshot) << "the Reset put every row back";
  }
}

// Every copy of a template after the first takes the first one's page owners and digests: each
// still reads after a write what a full read does.
TEST(TestDatabaseTest, EveryCopyOfATemplateReadsAfterAWriteWhatAFullReadDoes)
{
  for (int copy = 1; copy <= 3; ++copy) {
    SCOPED_TRACE(copy);
    TTestDatabase database(TTestDatabase::Schema, QStringLiteral("copy.db"), testTables);
    database.Reset();
    EXPECT_EQ(database.Digests(), oracle::TableDigests(database.Session()));
    {
      TOracleSession other;
      database.LogOn(other);
      execute(other,
              {QStringLiteral("update WT_KEYED set NAME = 'Copy' where KEY_ID = 1"),
               QStringLiteral("insert into WT_LONG (LONG_ID, BODY) values (2, lpad('x', 20000, 'w'))")});
    }
    EXPECT_EQ(database.Digests(), oracle::TableDigests(database.Session()));
  }
}

// A save that commits its first row on its own: a failure after that leaves half the work.
void sweepASaveThatCommitsHalfway(TTestDatabase &database)
{
  testsupport::SweepSaveFaults(
      [&](testsupport::TFaultPoint &point) {
        database.Reset();
        TOracleSession session;
        database.LogOn(session);
        point.Arm(&session, database.Path());
        try {
          execute(session, {"insert into WT_KEYED (KEY_ID, NAME) values (3, 'Three')"});
          execute(session, {"insert into WT_KEYED (KEY_ID, NAME) values (4, 'Four')"});
        } catch (const std::exception &) {
          // A lost connection took the work in hand with it.
          point.Told = true;
        }
        point.Saved();
      },
      {3113});
}

TEST(TestDatabaseTest, TheSaveSweepFindsEveryRunThatLeavesHalfTheWork)
{
  TTestDatabase database(TTestDatabase::Schema, QStringLiteral("half.db"), testTables);
  testing::TestPartResultArray failures;
  {
    testing::ScopedFakeTestPartResultReporter reporter(
        testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
    sweepASaveThatCommitsHalfway(database);
  }
  // Four executions: the first insert and its commit, the second insert and its commit.
  QStringList found;
  for (int i = 0; i < failures.size(); ++i) {
    const QString message = QString::fromStdString(failures.GetTestPartResult(i).message());
    EXPECT_TRUE(message.contains(QStringLiteral("holds neither the state before the save nor after it")))
        << message.toStdString();
    found << message.section(QStringLiteral("error 3113 at "), 1).section(QLatin1Char('\n'), 0, 0);
  }
  EXPECT_EQ(found, QStringList({"execution 3 of 4", "execution 4 of 4"}));
}

} // namespace
