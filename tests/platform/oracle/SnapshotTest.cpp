/*
 * Runs snapshot, restore and digest calls against a small database built anew for each test, and
 * checks that a restore brings back rows, sequence positions and trigger states. The fixture
 * commits a few rows through one session; tests then change data through that session, through a
 * second one or in a copied database file, and compare digests taken before and after. Snapshots,
 * restores and attaches are expected to be refused while the session has uncommitted work, so each
 * successful one here follows a commit or rollback. Sequence draws add 100 to keep generated keys
 * clear of the fixed ones.
 */
#include "platform/oracle/Database.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "platform/rtl/Exception.h"
#include "tests/platform/oracle/OracleTestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace oracletest;

namespace {

// The trigger fires only for the name 'refused', which no test inserts; it is here so that its
// enabled state can be switched and compared. The foreign key from BOOK to SHELF gives the
// restored rows a constraint to be tested against.
const char *const schema = R"(
CREATE TABLE DUAL (DUMMY VARCHAR2(1));
INSERT INTO DUAL (DUMMY) VALUES ('X');
CREATE TABLE SHELF (SHELF_ID INTEGER NOT NULL, NAME VARCHAR2(20), WIDTH NUMBER(6,2), BUILT DATE,
  CONSTRAINT XPK_SHELF PRIMARY KEY (SHELF_ID));
CREATE TABLE BOOK (BOOK_ID INTEGER NOT NULL, SHELF_ID INTEGER NOT NULL,
  CONSTRAINT XPK_BOOK PRIMARY KEY (BOOK_ID),
  CONSTRAINT FK1_BOOK FOREIGN KEY (SHELF_ID) REFERENCES SHELF);
CREATE SEQUENCE SHELF_SEQ START WITH 1;
CREATE TRIGGER TAIR_SHELF AFTER INSERT ON SHELF FOR EACH ROW WHEN (NEW.NAME = 'refused')
BEGIN
  SELECT RAISE(ABORT, 'ORA-20001: refused');
END;
)";

// Shelves go in as 3, 1, 2, so the order of the rows differs from the key order and a restore that
// sorted them would show. Shelf 2 comes before the book that refers to it. The columns left out
// give null values to restore as well.
const char *const rows[] = {
    ("insert into SHELF (SHELF_ID, NAME, WIDTH, BUILT) values (3, 'Third', 1.5, to_date('2024-01-02', "
     "'YYYY-MM-DD'))"),
    "insert into SHELF (SHELF_ID, NAME, WIDTH) values (1, 'First', 2)",
    "insert into SHELF (SHELF_ID, NAME) values (2, 'Second')",
    "insert into BOOK (BOOK_ID, SHELF_ID) values (10, 2)",
};

// Returns the first column only, in the order fetched, so without an "order by" the result shows
// the table's own row order. It reads through the given session and therefore sees that session's
// uncommitted changes.
QStringList column(TOracleSession &session, const QString &sql)
{
  TOracleQuery query;
  query.SetSession(&session);
  query.SQL().Add(sql);
  query.Execute();
  QStringList values;
  for (; !query.Eof(); query.Next())
    values << (query.FieldIsNull(0) ? QStringLiteral("null") : query.FieldAsString(0));
  return values;
}

class SnapshotTest : public testing::Test {
protected:
  void SetUp() override
  {
    path = MakeDatabase(folder, {QString::fromUtf8(schema)});
    session = LogOnSession(path);
    for (const char *sql : rows)
      ExecSql(*session, sql);
    // Without this commit the rows would be pending work, which blocks a snapshot, and other
    // sessions would not see them.
    session->Commit();
  }

  TTempFolder folder;
  QString path;
  // Declared last so that it is destroyed first, before the folder that holds its database file.
  std::unique_ptr<TOracleSession> session;
};

// The snapshot kept in memory, or written to a file from a copy of the database and attached.
class SnapshotWaysTest : public SnapshotTest, public testing::WithParamInterface<bool> {
protected:
  // Call it once per test and only after a commit: the file names are fixed, and WriteSnapshot
  // refuses a target that exists.
  void takeSnapshot()
  {
    if (!GetParam()) {
      oracle::TakeSnapshot(*session);
      return;
    }
    const QString copy = folder.FilePath("copy.db");
    oracle::CopyDatabase(path, copy);
    oracle::WriteSnapshot(copy, folder.FilePath("written.db"));
    oracle::AttachSnapshot(*session, folder.FilePath("written.db"));
  }
};

TEST_P(SnapshotWaysTest, RestoringPutsBackEveryRowTheSequencesAndTheTriggerStates)
{
  // Draws 1, giving key 101, and leaves this session holding the rest of a block of 20 (2 to 20)
  // when the snapshot is taken.
  ExecSql(*session, "insert into SHELF (SHELF_ID, NAME) values (SHELF_SEQ.NEXTVAL + 100, 'Drawn')");
  session->Commit();
  takeSnapshot();
  const QString digests = oracle::TableDigests(*session);
  const QStringList rowOrder = column(*session, "select NAME from SHELF");
  const QStringList built = column(*session, "select BUILT from SHELF where SHELF_ID = 3");

  // Another session changes every kind of thing, committed.
  {
    auto other = LogOnSession(path);
    // The book goes first because it refers to shelf 2. The draw here takes 21 and stores key 121,
    // which the restore has to undo.
    for (const char *sql : {"delete from BOOK", "delete from SHELF where SHELF_ID = 2",
                            "update SHELF set WIDTH = 3, BUILT = null where SHELF_ID = 3",
                            "insert into SHELF (SHELF_ID, NAME) values (SHELF_SEQ.NEXTVAL + 100, 'Later')",
                            "alter trigger TAIR_SHELF disable"})
      ExecSql(*other, sql);
    other->Commit();
    other->LogOff();
  }
  // Guards the checks below: if the changes did not show in the digests, equal digests after the
  // restore would prove nothing.
  ASSERT_NE(oracle::TableDigests(*session), digests);

  oracle::RestoreSnapshot(*session);
  EXPECT_EQ(oracle::TableDigests(*session), digests);
  EXPECT_EQ(column(*session, "select NAME from SHELF"), rowOrder) << "the rows keep their order";
  EXPECT_EQ(column(*session, "select WIDTH from SHELF where SHELF_ID = 3"), QStringList{"1.5"});
  EXPECT_EQ(column(*session, "select BUILT from SHELF where SHELF_ID = 3"), built);
  EXPECT_EQ(column(*session, "select STATUS from ALL_TRIGGERS where TRIGGER_NAME = 'TAIR_SHELF'"),
            QStringList{"ENABLED"});
  // Every session draws what it drew after the snapshot, this one included.
  // The values this one held in hand were put back as a gap.
  auto later = LogOnSession(path);
  ExecSql(*later, "insert into SHELF (SHELF_ID, NAME) values (SHELF_SEQ.NEXTVAL + 100, 'Later')");
  later->Commit();
  ExecSql(*session, "insert into SHELF (SHELF_ID, NAME) values (SHELF_SEQ.NEXTVAL + 100, 'Last')");
  // After the restore the next block starts at 21, so the later session gets 121 and this one,
  // taking the block after it, gets 141. Had this session kept its old block, it would have drawn
  // 2 and stored 102.
  EXPECT_EQ(column(*session, "select SHELF_ID from SHELF where NAME in ('Later', 'Last') order by 1"),
            QStringList({"121", "141"}));
  // The layer's checks work as before on the rows put back.
  EXPECT_EQ(OracleCode([&] { ExecSql(*session, "delete from SHELF where SHELF_ID = 2"); }), 2292);
  // Code 1 is Oracle's duplicate key error, as shelf 1 is back; 2292 above is its error for a
  // parent row that still has children, here book 10.
  EXPECT_EQ(OracleCode([&] { ExecSql(*session, "insert into SHELF (SHELF_ID, NAME) values (1, 'Again')"); }),
            1);
  // Drops the uncommitted 'Last' row, while the committed 'Later' row stays for the second restore
  // to remove.
  session->Rollback();

  // A second restore from the same snapshot.
  ExecSql(*session, "delete from BOOK");
  session->Commit();
  if (GetParam())
    oracle::AttachSnapshot(*session, folder.FilePath("written.db")); // attached already
  oracle::RestoreSnapshot(*session);
  EXPECT_EQ(oracle::TableDigests(*session), digests);
}

INSTANTIATE_TEST_SUITE_P(Snapshots, SnapshotWaysTest, testing::Bool(),
                         [](const auto &info) { return info.param ? "Written" : "InMemory"; });

// A snapshot written for another database (another template's first copy) takes the place of the
// one attached before, though both are attached under the same name: the rows and the sequences put
// back are those of the file attached last.
TEST_F(SnapshotTest, ASnapshotWrittenForAnotherDatabaseTakesThePlaceOfTheOneAttached)
{
  // Applies the changes to a copy, so the fixture's own database stays untouched, and returns the
  // snapshot's path with the digests to expect from it. The changes are committed and the session
  // logged off before the snapshot is written.
  const auto written = [&](const QString &name, const QStringList &changes) {
    const QString copy = folder.FilePath(name + QStringLiteral(".db"));
    oracle::CopyDatabase(path, copy);
    QString digests;
    {
      auto other = LogOnSession(copy);
      for (const QString &sql : changes)
        ExecSql(*other, sql);
      other->Commit();
      digests = oracle::TableDigests(*other);
      other->LogOff();
    }
    oracle::WriteSnapshot(copy, folder.FilePath(name + QStringLiteral("-snapshot.db")));
    return std::pair(folder.FilePath(name + QStringLiteral("-snapshot.db")), digests);
  };
  const auto [first, firstDigests] = written(QStringLiteral("first"), {});
  const auto [second, secondDigests] =
      written(QStringLiteral("second"),
              {"delete from BOOK", "update SHELF set NAME = 'Other' where SHELF_ID = 1",
               "insert into SHELF (SHELF_ID, NAME) values (SHELF_SEQ.NEXTVAL + 100, 'Drawn')"});
  ASSERT_NE(firstDigests, secondDigests);

  oracle::AttachSnapshot(*session, first);
  oracle::RestoreSnapshot(*session);
  EXPECT_EQ(oracle::TableDigests(*session), firstDigests);
  oracle::AttachSnapshot(*session, second);
  oracle::RestoreSnapshot(*session);
  EXPECT_EQ(oracle::TableDigests(*session), secondDigests);
  // The sequence file comes from the second snapshot too: its first block was drawn there.
  const auto drawn = [&] {
    // The rollback removes the row, leaving no pending work to block the next attach, but a
    // sequence draw is not undone by it.
    ExecSql(*session, "insert into SHELF (SHELF_ID, NAME) values (SHELF_SEQ.NEXTVAL + 100, 'Next')");
    const QStringList id = column(*session, "select SHELF_ID from SHELF where NAME = 'Next'");
    session->Rollback();
    return id;
  };
  EXPECT_EQ(drawn(), QStringList{"121"});
  // And back to the first.
  oracle::AttachSnapshot(*session, first);
  oracle::RestoreSnapshot(*session);
  EXPECT_EQ(oracle::TableDigests(*session), firstDigests);
  // The first copy never drew, so its sequence starts at 1 and gives 101. Values still held from
  // the block begun at 21 would have given 122.
  EXPECT_EQ(drawn(), QStringList{"101"});
}

TEST_F(SnapshotTest, RestoringNeedsASnapshotAndNoPendingWork)
{
  EXPECT_THROW(oracle::RestoreSnapshot(*session), Exception);
  EXPECT_THROW(oracle::AttachSnapshot(*session, folder.FilePath("none.db")), Exception);
  // The failed attach must not leave the session believing that it has a snapshot.
  EXPECT_THROW(oracle::RestoreSnapshot(*session), Exception);
  // With a snapshot in place, the refusal to restore below can only come from the pending delete.
  oracle::TakeSnapshot(*session);
  ExecSql(*session, "delete from BOOK");
  EXPECT_THROW(oracle::RestoreSnapshot(*session), Exception);
  EXPECT_THROW(oracle::TakeSnapshot(*session), Exception);
  EXPECT_THROW(oracle::AttachSnapshot(*session, path), Exception);
  // A snapshot is written to new files only, and from a database that is there.
  EXPECT_THROW(oracle::WriteSnapshot(path, path), Exception);
  EXPECT_THROW(oracle::WriteSnapshot(folder.FilePath("none.db"), folder.FilePath("written.db")), Exception);
  // A failed write leaves no file behind.
  EXPECT_FALSE(QFile::exists(folder.FilePath("written.db")));
  EXPECT_EQ(column(*session, "select count(*) from BOOK"), QStringList{"0"}) << "the pending work stays";
}

TEST_F(SnapshotTest, DigestsDependOnTheRowsAloneNotOnTheirOrder)
{
  // Numbers the copies, so each case starts from its own unchanged database file.
  int copies = 0;
  const auto digestsAfter = [&](const QStringList &statements) {
    const QString copy = folder.FilePath(QStringLiteral("copy%1.db").arg(++copies));
    oracle::CopyDatabase(path, copy);
    auto other = LogOnSession(copy);
    for (const QString &sql : statements)
      ExecSql(*other, sql);
    other->Commit();
    return oracle::TableDigests(*other);
  };
  const QString digests = oracle::TableDigests(*session);
  // "same" tells whether the digests must match those of the untouched database. The swap keeps
  // the same set of names in the column, so it is noticed only if values are tied to their rows.
  // Adding 1 / 86400 of a day moves the date from midnight to 00:00:01. The last case shows that
  // trigger states count too.
  const struct {
    const char *change;
    QStringList statements;
    bool same;
  } cases[] = {
      {"rows written again in another order",
       {"delete from BOOK", "delete from SHELF where SHELF_ID < 3",
        "insert into SHELF (SHELF_ID, NAME) values (2, 'Second')",
        "insert into SHELF (SHELF_ID, NAME, WIDTH) values (1, 'First', 2)",
        "insert into BOOK (BOOK_ID, SHELF_ID) values (10, 2)"},
       true},
      {"a value changed", {"update SHELF set WIDTH = 2.5 where SHELF_ID = 1"}, false},
      {"values of two rows swapped",
       {"update SHELF set NAME = 'Second' where SHELF_ID = 1",
        "update SHELF set NAME = 'First' where SHELF_ID = 2"},
       false},
      {"a date a second later", {"update SHELF set BUILT = BUILT + 1 / 86400 where SHELF_ID = 3"}, false},
      {"a trigger switched off", {"alter trigger TAIR_SHELF disable"}, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.change);
    EXPECT_EQ(digestsAfter(c.statements) == digests, c.same);
  }
}

} // namespace
