/*
 * Checks sessions and queries of an Oracle-style client against SQLite database files: logging on,
 * transactions, savepoints, deferred constraints, sequences, bind variables, fields and dates.
 * Most tests share a fixture that builds a fresh database in a temporary folder, logs sessions on
 * to it, runs SQL through them and reads results back as lists of strings. Errors are compared by
 * their ORA number and often by their text. Where a test must know whether a session kept its
 * SQLite connection, it marks the connection with a temporary table and looks for it later.
 * Several tests run two sessions on the same database, so the order of commits and writes matters:
 * one open write transaction blocks the other session.
 */
#include "platform/oracle/Database.h"
#include "platform/oracle/OpenAhead.h"
#include "platform/oracle/Query.h"
#include "platform/oracle/Session.h"
#include "platform/oracle/internal/Accounts.h"
#include "platform/oracle/internal/Connection.h"
#include "platform/oracle/internal/OpenAhead.h"
#include "platform/oracle/internal/Sequences.h"
#include "tests/platform/oracle/OracleTestSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <ctime>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace oracletest;

namespace {

// The tests lean on details of this schema. SORT_KEY is unique and deferrable while the primary
// key is not, so both answers to SET CONSTRAINT can be tried. NAME holds 20 characters, which the
// length test overruns. The trigger ends the whole transaction from inside SQLite when a row named
// 'abandon' is inserted.
const char *const clientSchema = R"(
CREATE TABLE DUAL (DUMMY VARCHAR2(1));
INSERT INTO DUAL (DUMMY) VALUES ('X');
CREATE TABLE ITEM (
  ITEM_ID  INTEGER NOT NULL,
  NAME     VARCHAR2(20),
  PRICE    NUMBER(10,2),
  SEEN     DATE,
  SORT_KEY INTEGER,
  CONSTRAINT XPK_ITEM PRIMARY KEY (ITEM_ID),
  CONSTRAINT XAK1_ITEM UNIQUE (SORT_KEY) DEFERRABLE
);
CREATE TABLE ITEM_NOTE (NOTE_ID INTEGER NOT NULL, ITEM_ID INTEGER,
  CONSTRAINT XPK_ITEM_NOTE PRIMARY KEY (NOTE_ID),
  CONSTRAINT FK1_ITEM_NOTE FOREIGN KEY (ITEM_ID) REFERENCES ITEM DEFERRABLE);
CREATE SEQUENCE ITEM_SEQ START WITH 1;
CREATE TRIGGER TBIR_ITEM_GUARD BEFORE INSERT ON ITEM FOR EACH ROW WHEN (NEW.NAME = 'abandon')
BEGIN
  SELECT RAISE(ROLLBACK, 'ORA-20001: the transaction is abandoned');
END;
)";

// Each test gets its own folder, database and alias file, so rows, sequence values and registered
// aliases do not carry over from one test to the next.
class SessionQueryTest : public testing::Test {
protected:
  // LIBRARY is given as a bare file name and is found beside the alias file, while OTHER points at
  // a file that does not exist, for the tests of failing log-ons. The environment variable has to
  // be set before the first log-on by alias.
  void SetUp() override
  {
    path = MakeDatabase(folder, {QString::fromUtf8(clientSchema)});
    aliases = folder.WriteFile("databases.ini", "[databases]\nLIBRARY=test.db\nOTHER=/no/such/file.db\n");
    qputenv("QUARNELL_DATABASES", aliases.toUtf8());
  }
  // The database opened ahead is kept outside the fixture, so it would outlive the test and its
  // folder if it were not dropped here.
  void TearDown() override
  {
    oracle::ForgetDatabaseAhead();
    qunsetenv("QUARNELL_DATABASES");
  }

  // The caller owns the session, and destroying it ends its log-on. Several tests use a block or a
  // temporary for just that.
  std::unique_ptr<TOracleSession> logOn(const QString &database = QStringLiteral("library"))
  {
    auto session = std::make_unique<TOracleSession>();
    session->SetLogonUsername("dbadmin");
    session->SetLogonPassword(TestPassword());
    session->SetLogonDatabase(database);
    // Keeps a blocked write short: a session waits about 200 ms for another's lock before it gives
    // up. TwoSessionsReadCommittedAndTakeTurnsWriting measures this wait, so change the two
    // together.
    session->SetBusyTimeout(200);
    session->LogOn();
    return session;
  }

  // Runs `sql` with integer variables named in `values` ("ID" -> 1).
  static void exec(TOracleSession &session, const QString &sql,
                   const std::map<QString, QVariant> &values = {})
  {
    ExecSql(session, sql, values);
  }

  // Reads the first field of each row, in the order the query returns them. A null becomes the
  // word "null", which keeps it apart from an empty string in the expected lists.
  static QStringList column(TOracleSession &session, const QString &sql)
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

  // Marks the session's connection, outside a transaction, with a temporary table of its own, which
  // goes with the connection: a connection opened anew has none, whatever address it is given.
  static void markConnection(TOracleSession &session)
  {
    // Goes straight to SQLite, past the session's own SQL handling. It must run outside a
    // transaction, since a rollback would take the temporary table away again. ASSERT_EQ returns
    // from this helper alone; the calling test goes on after a failure.
    ASSERT_EQ(sqlite3_exec(session.Connection().Handle(), "create temp table CONNECTION_MARK (X)", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
  }
  // Preparing the select fails when the table does not exist, so the result code alone tells
  // whether this is the marked connection; no row is needed.
  static bool marked(TOracleSession &session)
  {
    return sqlite3_exec(session.Connection().Handle(), "select X from temp.CONNECTION_MARK", nullptr, nullptr,
                        nullptr) == SQLITE_OK;
  }

  // A fixture member is destroyed after TearDown, so the files are still there while TearDown lets
  // go of the database opened ahead.
  TTempFolder folder;
  QString path;
  QString aliases;
};

} // namespace

// A database can be named by alias, whatever its case, or by path. Failures come back as ORA
// numbers, and a log-on that fails leaves no file behind.
TEST_F(SessionQueryTest, LogOnByAliasOrPathWithOracleErrors)
{
  EXPECT_EQ(TOracleSession::DatabaseAliases(), QStringList({"LIBRARY", "OTHER"}));
  // Registering adds to the aliases already in the file. The permissions are checked after this
  // call, so they are those the file has once an alias was registered.
  TOracleSession::RegisterDatabaseAlias("SECOND", path);
  EXPECT_EQ(TOracleSession::DatabaseAliases(), QStringList({"LIBRARY", "OTHER", "SECOND"}));
  // The mask picks the read and write bits of group and others; an empty result means that none of
  // the four is set.
  EXPECT_EQ(QFileInfo(aliases).permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                QFileDevice::ReadOther | QFileDevice::WriteOther),
            QFileDevice::Permissions{})
      << "only their owner reads where the databases are";
  EXPECT_EQ(TOracleSession::ResolveDatabase("second"), QFileInfo(path).absoluteFilePath());
  EXPECT_TRUE(logOn("second")->Connected());
  EXPECT_TRUE(logOn("Library")->Connected());
  EXPECT_TRUE(logOn(path)->Connected());

  TOracleSession session;
  session.SetLogonUsername("dbadmin");
  session.SetLogonDatabase("library");
  session.SetLogonPassword("wrong");
  QString message;
  // A wrong password and an unknown user give the same number, 1017, so the answer does not tell
  // which of the two was wrong.
  EXPECT_EQ(OracleCode([&] { session.LogOn(); }, &message), 1017);
  EXPECT_EQ(message, "ORA-01017: invalid username/password; logon denied");
  session.SetLogonUsername("nobody");
  session.SetLogonPassword(TestPassword());
  EXPECT_EQ(OracleCode([&] { session.LogOn(); }), 1017);
  session.SetLogonUsername("dbadmin");
  // Three ways to name nothing: an alias whose file is missing, a name that is no alias, and a
  // path without a file. They share one number and one message.
  for (const QString &database :
       {QStringLiteral("other"), QStringLiteral("librar"), folder.FilePath("typo.db")}) {
    session.SetLogonDatabase(database);
    EXPECT_EQ(OracleCode([&] { session.LogOn(); }, &message), 12560) << database.toStdString();
    EXPECT_EQ(message, "ORA-12560: TNS:protocol adapter error");
  }
  EXPECT_FALSE(session.Connected());
  // SQLite can create a missing file when it opens it, which would turn a typing error into a new
  // empty database. These two checks catch that.
  EXPECT_FALSE(QFile::exists(folder.FilePath("typo.db")));
  EXPECT_FALSE(QFile::exists(folder.FilePath("librar")));
}

// Covers a query without a session, with a session not yet logged on, with one logged off after
// use, and with one already destroyed.
TEST_F(SessionQueryTest, NotLoggedOnIsReportedForEveryUse)
{
  TOracleSession session;
  TOracleQuery query;
  query.SQL().Add("select 1 from dual");
  // Catches ENotLoggedOn alone. Another exception leaves the lambda and fails the test, so a
  // different error cannot pass for this one.
  auto expectNotLoggedOn = [&](auto action) {
    try {
      action();
      ADD_FAILURE() << "no exception";
    } catch (const ENotLoggedOn &error) {
      EXPECT_EQ(error.Message(), "Not logged on");
    }
  };
  expectNotLoggedOn([&] { query.Execute(); });
  query.SetSession(&session);
  expectNotLoggedOn([&] { query.Execute(); });
  expectNotLoggedOn([&] { session.Commit(); });
  expectNotLoggedOn([&] { session.Savepoint("A"); });
  auto live = logOn();
  query.SetSession(live.get());
  query.Execute();
  // The query has already run on this session, so what it kept from that run must not hide that
  // the log-on is over.
  live->SetConnected(false);
  expectNotLoggedOn([&] { query.Execute(); });
  {
    // The session dies at the end of the block while the query is still attached to it. The next
    // Execute must report the missing log-on and not reach through a pointer to a destroyed
    // session.
    auto dying = logOn();
    query.SetSession(dying.get());
  }
  expectNotLoggedOn([&] { query.Execute(); });
}

// Walks through both kinds of break. After a reconnectable one, CheckConnection(true) logs on
// again; after an unreachable one, log-ons fail until ClearBreak.
TEST_F(SessionQueryTest, BrokenConnectionRollsBackAndReconnectsOrFails)
{
  auto session = logOn();
  exec(*session, "insert into ITEM (ITEM_ID) values (1)");
  session->Savepoint("S1");
  session->BreakConnection(TOracleSession::TBreakMode::Reconnectable);
  // The break shows as ORA-03113 at the next statement. The session recovers at the
  // CheckConnection that follows, not by itself.
  EXPECT_EQ(OracleCode([&] { exec(*session, "select 1 from dual"); }), 3113);
  EXPECT_EQ(session->CheckConnection(true), ccReconnected);
  EXPECT_TRUE(session->Connected());
  // Reconnecting starts a new transaction: the uncommitted row is gone, and so is the savepoint
  // set before the break, hence 1086 below.
  EXPECT_EQ(column(*session, "select count(*) from ITEM"), QStringList({"0"}));
  EXPECT_EQ(OracleCode([&] { session->RollbackToSavepoint("S1"); }), 1086);
  // The argument matters only for a broken connection; a working one gives ccOK with false too.
  EXPECT_EQ(session->CheckConnection(false), ccOK);

  session->BreakConnection(TOracleSession::TBreakMode::Unreachable);
  // Asking for a reconnect does not help while the database is unreachable, and the session ends
  // up logged off.
  EXPECT_EQ(session->CheckConnection(true), ccError);
  EXPECT_FALSE(session->Connected());
  QString message;
  EXPECT_EQ(OracleCode([&] { session->LogOn(); }, &message), 12545);
  EXPECT_EQ(message, "ORA-12545: Connect failed because target host or object does not exist");
  session->ClearBreak();
  EXPECT_NO_THROW(session->LogOn());

  // The same break as the first one, but without leave to reconnect: the answer is ccError and the
  // session is logged off.
  session->BreakConnection(TOracleSession::TBreakMode::Reconnectable);
  EXPECT_EQ(session->CheckConnection(false), ccError);
  EXPECT_FALSE(session->Connected());
}

// A second session watches what is committed, while the first moves back and forth between
// savepoints.
TEST_F(SessionQueryTest, CommitRollbackAndSavepoints)
{
  auto session = logOn();
  auto other = logOn();
  exec(*session, "insert into ITEM (ITEM_ID) values (1)");
  // The name is itself an SQL keyword and is given in another case further down, so names must be
  // quoted on the way to SQLite and compared without regard to case.
  session->Savepoint("SAVEPOINT");
  exec(*session, "insert into ITEM (ITEM_ID) values (2)");
  session->Savepoint("second");
  exec(*session, "insert into ITEM (ITEM_ID) values (3)");
  // The three rows are not committed, so the other session still counts none.
  EXPECT_EQ(column(*other, "select count(*) from ITEM"), QStringList({"0"}));
  // Takes back row 3, written after "second", and leaves rows 1 and 2.
  session->RollbackToSavepoint("SECOND");
  EXPECT_EQ(column(*session, "select ITEM_ID from ITEM order by 1"), QStringList({"1", "2"}));
  // The savepoint stays usable.
  exec(*session, "insert into ITEM (ITEM_ID) values (4)");
  // Going back to "second" again removes row 4; going back to the older savepoint then removes row
  // 2 as well, which leaves row 1.
  session->RollbackToSavepoint("second");
  session->RollbackToSavepoint("Savepoint");
  EXPECT_EQ(column(*session, "select ITEM_ID from ITEM order by 1"), QStringList({"1"}));
  session->Commit();
  EXPECT_EQ(column(*other, "select ITEM_ID from ITEM"), QStringList({"1"}));
  // A commit ends the savepoints along with the transaction, so the name is unknown afterwards.
  EXPECT_EQ(OracleCode([&] { session->RollbackToSavepoint("SECOND"); }), 1086);

  exec(*session, "insert into ITEM (ITEM_ID) values (5)");
  session->Rollback();
  EXPECT_EQ(column(*session, "select ITEM_ID from ITEM"), QStringList({"1"}));

  // Logging off, either way, rolls back.
  exec(*session, "insert into ITEM (ITEM_ID) values (6)");
  // Row 6 is still uncommitted here. The insert by the other session on the next line can succeed
  // only if this log-off gave up the write lock.
  session->LogOff();
  exec(*other, "insert into ITEM (ITEM_ID) values (7)");
  other->SetConnected(false);
  session->LogOn();
  EXPECT_EQ(column(*session, "select ITEM_ID from ITEM"), QStringList({"1"}));
}

// Logging off keeps the SQLite connection for the next log-on. What belongs to the log-on itself
// must not survive: the open transaction, deferred constraints and the last sequence values drawn.
TEST_F(SessionQueryTest, ALogOnAgainTakesTheConnectionLeftWithNothingOfTheSessionBefore)
{
  auto session = logOn();
  exec(*session, "insert into ITEM (ITEM_ID, SORT_KEY) values (ITEM_SEQ.NEXTVAL, 1)");
  session->Commit();
  markConnection(*session);
  // With the key deferred, the next insert can repeat SORT_KEY 1. The session then logs off with a
  // duplicate row, a deferred constraint and an open transaction, and the next log-on must find
  // none of them.
  exec(*session, "set constraint XAK1_ITEM deferred");
  exec(*session, "insert into ITEM (ITEM_ID, SORT_KEY) values (ITEM_SEQ.NEXTVAL, 1)");
  session->LogOff();
  // The same user in another case; the connection must still be taken again, as the mark shows
  // below.
  session->SetLogonUsername("DBADMIN");
  session->LogOn();
  EXPECT_TRUE(marked(*session)) << "the files were opened again";
  EXPECT_FALSE(session->InTransaction());
  EXPECT_EQ(column(*session, "select ITEM_ID from ITEM"), QStringList({"1"}));
  // No value drawn yet in this log-on, and the constraint checked at once again.
  EXPECT_FALSE(session->Connection().LastValue("ITEM_SEQ"));
  // Row 1 holds SORT_KEY 1, so the insert fails at once with ORA-00001. Were the constraint still
  // deferred, the error would wait until the commit.
  EXPECT_EQ(OracleCode([&] { exec(*session, "insert into ITEM (ITEM_ID, SORT_KEY) values (5, 1)"); }), 1);
  session->Rollback();
  // The values the session held in hand are a gap, as when the files are closed.
  auto other = logOn();
  // The first log-on drew 1 and 2 out of a block of values reserved up to 20, so this session
  // begins at 21.
  exec(*other, "insert into ITEM (ITEM_ID) values (ITEM_SEQ.NEXTVAL)");
  other->Commit();
  exec(*session, "insert into ITEM (ITEM_ID) values (ITEM_SEQ.NEXTVAL)");
  // Sequence values are reserved in blocks of 20. The first log-on held 1 to 20, the other session
  // 21 to 40, and the session logged on again starts a new block at 41.
  EXPECT_EQ(column(*session, "select ITEM_ID from ITEM order by 1"), QStringList({"1", "21", "41"}));
}

// A text the log-on before ran with a date variable runs again on the same connection with a text
// variable, which a comparison with a date column converts to a date.
TEST_F(SessionQueryTest, ALogOnAgainRunsATextAsTheTypesOfItsVariablesNowSay)
{
  auto session = logOn();
  exec(*session, "insert into ITEM (ITEM_ID, SEEN) values (1, to_date('2021-03-15', 'YYYY-MM-DD'))");
  session->Commit();
  // Builds a new query each time, so what carries over between two calls belongs to the session or
  // its connection and not to the query.
  const auto seen = [&](TOracleVariableType type, const QVariant &value) {
    TOracleQuery query;
    query.SetSession(session.get());
    query.SQL().SetText("select ITEM_ID from ITEM where SEEN = :V");
    query.DeclareVariable("V", type);
    query.SetVariable("V", value);
    QStringList ids;
    for (query.Execute(); !query.Eof(); query.Next())
      ids << query.FieldAsString(0);
    return ids;
  };
  // A QDateTime made from a valid date and a null time stands at midnight, which is what to_date
  // gave the stored row.
  EXPECT_EQ(seen(otDate, QDateTime(QDate(2021, 3, 15), QTime())), QStringList({"1"}));
  markConnection(*session);
  session->LogOff();
  session->SetLogonUsername("DBADMIN");
  session->LogOn();
  ASSERT_TRUE(marked(*session)) << "the files were opened again";
  // Were the statement run as first prepared, with V taken for a date, the text would be compared
  // as it stands and find no row.
  EXPECT_EQ(seen(otString, "15-MAR-21"), QStringList({"1"}));
  // Back to a date variable, so that the run with text does not decide the types for later runs
  // either.
  EXPECT_EQ(seen(otDate, QDateTime(QDate(2021, 3, 15), QTime())), QStringList({"1"}));
}

// A connection left by a log-off may be taken again only if the name still leads to the same
// files. The mark tells whether it was.
TEST_F(SessionQueryTest, ALogOnAgainOpensTheFilesWhenTheyAreOthers)
{
  // The other database holds row 9, which the new one at path lacks, so the row read later shows
  // which files were opened.
  const QString otherPath = MakeDatabase(folder, {QString::fromUtf8(clientSchema)}, "other.db");
  {
    auto other = logOn(otherPath);
    exec(*other, "insert into ITEM (ITEM_ID) values (9)");
    other->Commit();
  }
  // Removes the database, its SQLite write-ahead log and shared memory, and the same three for the
  // sequence file. A log left behind would lie beside a new database it does not belong to. On
  // POSIX systems a connection still open goes on reading removed files, so the session has to
  // notice the change itself.
  const auto removeFiles = [&] {
    for (const char *suffix : {"", "-wal", "-shm", ".seq", ".seq-wal", ".seq-shm"})
      QFile::remove(path + QLatin1String(suffix));
  };
  // The fields are a label for failures, the change made between log-off and log-on, the expected
  // ORA number (0 for success), and the ITEM_IDs then found.
  const struct {
    const char *change;
    std::function<void(TOracleSession &)> apply;
    int error;
    QStringList items;
  } cases[] = {
      {"another database", [&](TOracleSession &s) { s.SetLogonDatabase(otherPath); }, 0, {"9"}},
      {"files replaced",
       [&](TOracleSession &) {
         removeFiles();
         oracle::CopyDatabase(otherPath, path);
       },
       0,
       {"9"}},
      {"files removed", [&](TOracleSession &) { removeFiles(); }, 12560, {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.change);
    // Each case starts from a new, empty database at path, since the case before replaced or
    // removed the files.
    removeFiles();
    MakeDatabase(folder, {QString::fromUtf8(clientSchema)});
    auto session = logOn(path);
    markConnection(*session);
    session->LogOff();
    c.apply(*session);
    EXPECT_EQ(OracleCode([&] { session->LogOn(); }), c.error);
    if (c.error == 0) {
      EXPECT_FALSE(marked(*session)) << "the connection left was taken";
      EXPECT_EQ(column(*session, "select ITEM_ID from ITEM"), c.items);
    }
  }
}

// A database opened ahead of its log-on is taken by the log-on, which checks the account in full
// all the same: a wrong password is refused and the session gets nothing of the database.
TEST_F(SessionQueryTest, ALogOnTakesTheDatabaseOpenedAheadAndChecksTheAccountInFull)
{
  const QString otherPath = MakeDatabase(folder, {QString::fromUtf8(clientSchema)}, "other.db");
  // Opened by alias, then asked for in another case and by path: the question is answered by the
  // file a name leads to, not by the name.
  oracle::OpenDatabaseAhead("library");
  EXPECT_TRUE(oracle::DatabaseOpenedAhead("LIBRARY"));
  EXPECT_TRUE(oracle::DatabaseOpenedAhead(path));
  EXPECT_FALSE(oracle::DatabaseOpenedAhead(otherPath));
  // Another database asked for is opened in its place.
  oracle::OpenDatabaseAhead(otherPath);
  // One database is kept at a time; opening a second one ahead drops the first.
  EXPECT_FALSE(oracle::DatabaseOpenedAhead(path));
  EXPECT_TRUE(oracle::DatabaseOpenedAhead(otherPath));
  oracle::OpenDatabaseAhead(path);

  TOracleSession session;
  session.SetLogonUsername("dbadmin");
  session.SetLogonDatabase("library");
  session.SetLogonPassword("wrong");
  // Counting password hashes shows that the check really ran. Exactly one more is expected for the
  // refused log-on, and again for the accepted one further down, so opening ahead neither skips
  // the hash nor doubles it.
  quint64 hashes = oracle::AccountHashCount();
  EXPECT_EQ(OracleCode([&] { session.LogOn(); }), 1017);
  EXPECT_EQ(oracle::AccountHashCount(), hashes + 1);
  EXPECT_FALSE(session.Connected());
  EXPECT_THROW(session.Connection(), ENotLoggedOn);
  EXPECT_FALSE(oracle::DatabaseOpenedAhead(path)) << "a refused log-on keeps nothing of the database";

  // The refused log-on dropped the database, so it has to be opened ahead once more before the
  // log-on that succeeds.
  oracle::OpenDatabaseAhead(path);
  session.SetLogonPassword(TestPassword());
  hashes = oracle::AccountHashCount();
  session.LogOn();
  EXPECT_EQ(oracle::AccountHashCount(), hashes + 1);
  // The session took the connection over, so nothing is kept any longer.
  EXPECT_FALSE(oracle::DatabaseOpenedAhead(path));
  // Writes a row and draws from the sequence, to show that a connection opened ahead serves for
  // both like one the log-on opened.
  exec(session, "insert into ITEM (ITEM_ID, SORT_KEY) values (ITEM_SEQ.NEXTVAL, 1)");
  session.Commit();
  // The temporary session lives until column has returned its strings, and reads the row over a
  // second connection, so the commit reached the files.
  EXPECT_EQ(column(*logOn(), "select ITEM_ID from ITEM"), QStringList({"1"}));

  // A database kept for another file stays kept through a log-on elsewhere, and goes when forgotten.
  oracle::OpenDatabaseAhead(otherPath);
  EXPECT_TRUE(logOn(path)->Connected());
  EXPECT_TRUE(oracle::DatabaseOpenedAhead(otherPath));
  oracle::ForgetDatabaseAhead();
  EXPECT_FALSE(oracle::DatabaseOpenedAhead(otherPath));
}

// What cannot be opened ahead is left to the log-on, which reports it as it always does; a file
// changed since it was opened ahead is opened anew by the log-on, which then finds what a log-on
// without the opening ahead finds.
TEST_F(SessionQueryTest, ADatabaseThatCannotBeOpenedAheadOrChangedSinceIsOpenedByTheLogOn)
{
  // The sequence file is copied beside it under the matching name, so that the text in the main
  // file is what makes the opening fail, not a missing sequence file.
  const QString notADatabase = folder.WriteFile("notes.db", "not a database");
  QFile::copy(oracle::SequenceFilePath(path), oracle::SequenceFilePath(notADatabase));
  for (const QString &database : {QStringLiteral("other"), folder.FilePath("missing.db"), notADatabase}) {
    SCOPED_TRACE(database.toStdString());
    // Opening ahead is quiet about failure: it throws nothing and simply keeps nothing.
    EXPECT_NO_THROW(oracle::OpenDatabaseAhead(database));
    EXPECT_FALSE(oracle::DatabaseOpenedAhead(database));
  }

  const QString otherPath = MakeDatabase(folder, {QString::fromUtf8(clientSchema)}, "other.db");
  {
    auto other = logOn(otherPath);
    exec(*other, "insert into ITEM (ITEM_ID) values (9)");
    other->Commit();
  }
  const auto removeFiles = [&] {
    for (const char *suffix : {"", "-wal", "-shm", ".seq", ".seq-wal", ".seq-shm"})
      QFile::remove(path + QLatin1String(suffix));
  };
  // Changes the database over a connection of its own, without a session or a log-on, as another
  // program would while the database is kept open.
  const auto raw = [&](const QString &sql) { RunSql(*oracle::TConnection::Open(path), sql); };
  // As in the test above, error 0 means the log-on succeeds. "a table made" is the subtle case:
  // the log-on works and finds no items, yet the connection opened ahead is still not handed out,
  // because the database changed.
  const struct {
    const char *change;
    std::function<void()> apply;
    int error;
    QStringList items;
  } cases[] = {
      {"nothing", [] {}, 0, {}},
      {"files replaced",
       [&] {
         removeFiles();
         oracle::CopyDatabase(otherPath, path);
       },
       0,
       {"9"}},
      {"files removed", removeFiles, 12560, {}},
      {"a table made", [&] { raw("CREATE TABLE EXTRA (A INTEGER)"); }, 0, {}},
      {"a later format", [&] { raw("UPDATE QUARNELL_DATABASE SET FORMAT = FORMAT + 1"); }, 201, {}},
      {"an account hashed out of range",
       [&] { raw("INSERT INTO QUARNELL_ACCOUNT VALUES ('CLERK', x'00', x'00', 0)"); },
       28040,
       {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.change);
    // Each change is made twice on a new database: once asking directly for the kept connection,
    // once through a whole log-on.
    for (const bool take : {true, false}) {
      removeFiles();
      MakeDatabase(folder, {QString::fromUtf8(clientSchema)});
      oracle::OpenDatabaseAhead(path);
      ASSERT_TRUE(oracle::DatabaseOpenedAhead(path));
      // Must come after the opening ahead, since the point is a change made while the database is
      // kept.
      c.apply();
      if (take) {
        // The kept connection is handed out for the unchanged database alone. Comparing with a
        // std::string compares the text of the label and not two pointers.
        EXPECT_EQ(oracle::TakeDatabaseOpenedAhead(path) != nullptr, c.change == std::string("nothing"));
        // Asking for it ends the keeping, whether the connection was handed out or refused.
        EXPECT_FALSE(oracle::DatabaseOpenedAhead(path));
        continue;
      }
      TOracleSession session;
      session.SetLogonUsername("dbadmin");
      session.SetLogonPassword(TestPassword());
      session.SetLogonDatabase(path);
      // The log-on opens the files itself and reports what it finds: 12560 for missing files, 201
      // for a later format, 28040 for the account row with its hash values out of range.
      EXPECT_EQ(OracleCode([&] { session.LogOn(); }), c.error);
      EXPECT_FALSE(oracle::DatabaseOpenedAhead(path));
      if (c.error == 0) {
        EXPECT_EQ(column(session, "select ITEM_ID from ITEM"), c.items);
      }
    }
  }
}

// Draws are not yet durable when made, but must be once the commit returns. If the row survived a
// crash and the draw did not, a later NEXTVAL could hand out the same key again.
TEST_F(SessionQueryTest, ACommitPutsTheSequenceDrawsOnTheDiskFirst)
{
  auto session = logOn();
  exec(*session, "insert into ITEM (ITEM_ID) values (ITEM_SEQ.NEXTVAL)");
  EXPECT_FALSE(session->Connection().Sequences().Durable());
  session->Commit();
  EXPECT_TRUE(session->Connection().Sequences().Durable());
}

TEST_F(SessionQueryTest, FailingStatementLeavesNoPartOfItAndTheTransactionOpen)
{
  auto session = logOn();
  exec(*session, "insert into ITEM (ITEM_ID, SORT_KEY) values (1, 1)");
  exec(*session, "insert into ITEM (ITEM_ID, SORT_KEY) values (2, 2)");
  session->Commit();
  // Stays uncommitted on purpose: it must survive both failing statements below, which shows that
  // they are undone alone and not with the transaction.
  exec(*session, "insert into ITEM (ITEM_ID, SORT_KEY) values (3, 3)");
  // Row 5 fails after row 4 was written; a key checked after the statement fails it as a whole.
  EXPECT_EQ(OracleCode([&] {
              // The select reads rows 1, 2 and 3 and would insert 4, 5 and 6. For row 2 decode
              // gives a text of 27 characters, too long for the 20 of NAME, so ORA-12899 comes at
              // row 5; for the others it gives null.
              exec(*session, "insert into ITEM (ITEM_ID, NAME) select ITEM_ID + 3, "
                             "decode(ITEM_ID, 2, 'far too long for the column') from ITEM");
            }),
            12899);
  // SORT_KEY 1 belongs to row 1, so the update fails, and the NAME it set in the same row has to
  // go back with it.
  EXPECT_EQ(OracleCode([&] { exec(*session, "update ITEM set SORT_KEY = 1, NAME = 'x' where ITEM_ID = 3"); }),
            1);
  // Keys checked at the end of the statement let the values shift.
  exec(*session, "update ITEM set SORT_KEY = SORT_KEY + 1");
  EXPECT_TRUE(session->InTransaction());
  // The shift turned keys 1, 2, 3 into 2, 3, 4, although 1 becoming 2 meets the old 2 on the way.
  // The dashes show that no NAME from the failed statements stayed, and rows 4 to 6 are absent.
  EXPECT_EQ(
      column(*session, "select ITEM_ID || ':' || SORT_KEY || ':' || nvl(NAME, '-') from ITEM order by 1"),
      QStringList({"1:2:-", "2:3:-", "3:4:-"}));
}

// RAISE(ROLLBACK) in the trigger ends the whole transaction, not just the statement. The session
// has to notice, add ORA-02091 to the message and take itself to be outside a transaction.
TEST_F(SessionQueryTest, TransactionEndedBySqliteIsReported)
{
  auto session = logOn();
  exec(*session, "insert into ITEM (ITEM_ID) values (1)");
  QString message;
  // The number reported is that of the first line of the message, the trigger's own 20001.
  EXPECT_EQ(
      OracleCode([&] { exec(*session, "insert into ITEM (ITEM_ID, NAME) values (2, 'abandon')"); }, &message),
      20001);
  EXPECT_EQ(message, "ORA-20001: the transaction is abandoned\nORA-02091: transaction rolled back");
  EXPECT_FALSE(session->InTransaction());
  // Row 1 went too, though its insert had succeeded: it belonged to the transaction that SQLite
  // ended.
  EXPECT_EQ(column(*session, "select count(*) from ITEM"), QStringList({"0"}));
  // A failure inside an open transaction that SQLite does not end leaves it open.
  exec(*session, "insert into ITEM (ITEM_ID) values (1)");
  EXPECT_EQ(OracleCode([&] { exec(*session, "insert into ITEM (ITEM_ID) values (1)"); }, &message), 1);
  EXPECT_EQ(message, "ORA-00001: unique constraint (DBADMIN.XPK_ITEM) violated");
  EXPECT_TRUE(session->InTransaction());
}

// Deferral lets a transaction pass through states that break a constraint, as long as the commit
// finds it kept.
TEST_F(SessionQueryTest, SetConstraintDefersUntilTheTransactionEnds)
{
  auto session = logOn();
  exec(*session, "insert into ITEM (ITEM_ID, SORT_KEY) values (1, 1)");
  exec(*session, "insert into ITEM (ITEM_ID, SORT_KEY) values (2, 2)");
  session->Commit();
  // The name may carry the schema in lower case, and extra spaces between and after the words do
  // no harm.
  exec(*session, "set constraint dbadmin.XAK1_ITEM  deferred ");
  // SET CONSTRAINT opens a transaction by itself, as the deferral needs one to last for.
  EXPECT_TRUE(session->InTransaction());
  // Swaps the keys of two rows in two statements. After this one both rows hold 2, which a check
  // at the end of each statement would refuse.
  exec(*session, "update ITEM set SORT_KEY = 2 where ITEM_ID = 1");
  exec(*session, "update ITEM set SORT_KEY = 1 where ITEM_ID = 2");
  // Names two constraints, one of them quoted and already deferred; deferring it again changes
  // nothing.
  exec(*session, "SET CONSTRAINTS FK1_ITEM_NOTE, \"XAK1_ITEM\" DEFERRED");
  // Refers to item 3, which is inserted one statement later. The foreign key is looked at again at
  // the commit, when the item exists.
  exec(*session, "insert into ITEM_NOTE (NOTE_ID, ITEM_ID) values (1, 3)");
  exec(*session, "insert into ITEM (ITEM_ID, SORT_KEY) values (3, 3)");
  session->Commit();
  EXPECT_EQ(column(*session, "select ITEM_ID || ':' || SORT_KEY from ITEM order by 1"),
            QStringList({"1:2", "2:1", "3:3"}));
  // After the commit the key is checked per statement again.
  EXPECT_EQ(OracleCode([&] { exec(*session, "update ITEM set SORT_KEY = 1 where ITEM_ID = 1"); }), 1);
  QString message;
  // The primary key was declared without DEFERRABLE, so it gives 2447; a name that belongs to no
  // constraint gives 2448.
  EXPECT_EQ(OracleCode([&] { exec(*session, "set constraint dbadmin.XPK_ITEM deferred"); }, &message), 2447);
  EXPECT_EQ(message, "ORA-02447: cannot defer a constraint that is not deferrable");
  EXPECT_EQ(OracleCode([&] { exec(*session, "set constraint NO_SUCH deferred"); }), 2448);
  session->Rollback();
}

// The note refers to item 9, which does not exist. The commit finds this and rolls back the whole
// transaction, item 1 included.
TEST_F(SessionQueryTest, DeferredConstraintFailsTheCommitAndRollsBack)
{
  auto session = logOn();
  exec(*session, "insert into ITEM (ITEM_ID) values (1)");
  exec(*session, "set constraint FK1_ITEM_NOTE deferred");
  exec(*session, "insert into ITEM_NOTE (NOTE_ID, ITEM_ID) values (1, 9)");
  QString message;
  EXPECT_EQ(OracleCode([&] { session->Commit(); }, &message), 2091);
  // The message names the broken constraint with its schema, since the number 2091 alone says only
  // that the transaction was rolled back.
  EXPECT_TRUE(message.contains("(DBADMIN.FK1_ITEM_NOTE)"));
  EXPECT_FALSE(session->InTransaction());
  EXPECT_EQ(column(*session, "select count(*) from ITEM"), QStringList({"0"}));
  // Deferral ends with the transaction.
  EXPECT_EQ(OracleCode([&] { exec(*session, "insert into ITEM_NOTE (NOTE_ID, ITEM_ID) values (1, 9)"); }),
            2291);
}

// SQLite allows one writer at a time; readers go on seeing what was last committed.
TEST_F(SessionQueryTest, TwoSessionsReadCommittedAndTakeTurnsWriting)
{
  auto a = logOn();
  auto b = logOn();
  // Session a reads before b commits and again after. The second count must be 1, so the first
  // read may not leave a snapshot open behind it.
  EXPECT_EQ(column(*a, "select count(*) from ITEM"), QStringList({"0"}));
  exec(*b, "insert into ITEM (ITEM_ID) values (1)");
  b->Commit();
  EXPECT_EQ(column(*a, "select count(*) from ITEM"), QStringList({"1"}));
  exec(*a, "insert into ITEM (ITEM_ID) values (2)");
  // B cannot write while A's transaction is open; it may still read.
  QElapsedTimer timer;
  timer.start();
  QString message;
  EXPECT_EQ(OracleCode([&] { exec(*b, "update ITEM set NAME = 'b'"); }, &message), 54);
  // The sessions wait 200 ms for a lock; 150 leaves room for coarse timing and still shows that b
  // waited and did not fail at once.
  EXPECT_GE(timer.elapsed(), 150);
  EXPECT_EQ(message, "ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired");
  // Reading needs no write lock. The count is 1 because a's second row is not committed yet.
  EXPECT_EQ(column(*b, "select count(*) from ITEM"), QStringList({"1"}));
  a->Commit();
  EXPECT_NO_THROW(exec(*b, "update ITEM set NAME = 'b'"));
  b->Commit();
}

// Deletes the row ahead of the one being read and adds new ones, while the query is open. Its
// result is fixed at Execute, so neither change shows in it.
TEST_F(SessionQueryTest, OpenQueryKeepsTheRowsItHadAtExecute)
{
  auto session = logOn();
  for (int id = 1; id <= 4; ++id)
    exec(*session, "insert into ITEM (ITEM_ID) values (:Id)", {{"Id", id}});
  TOracleQuery first(session.get());
  first.SetSession(session.get());
  first.SQL().Add("select ITEM_ID from ITEM order by ITEM_ID");
  first.Execute();
  TOracleQuery second;
  second.SetSession(session.get());
  second.SQL().Add("select ITEM_ID from ITEM order by ITEM_ID");
  QStringList seen;
  for (; !first.Eof(); first.Next()) {
    seen << first.FieldAsString("item_id");
    // Removes the row the loop reads next: at 1 it deletes 2, at 2 it deletes 3, and so on. The
    // variable is spelled Id, ID and id, which all mean the same one.
    exec(*session, "delete from ITEM where ITEM_ID = :Id", {{"ID", first.FieldAsInteger(0) + 1}});
    exec(*session, "insert into ITEM (ITEM_ID) values (:Id)", {{"id", first.FieldAsInteger(0) + 100}});
    // The same text run again while the first is open: a result of its own.
    second.Execute();
    EXPECT_FALSE(second.Eof());
  }
  EXPECT_EQ(seen, QStringList({"1", "2", "3", "4"}));
  EXPECT_EQ(first.RowCount(), 4);
  // Row 1 was not deleted, and rows 101 to 104 were added, one for each turn of the loop, which
  // makes 5.
  EXPECT_EQ(column(*session, "select count(*) from ITEM"), QStringList({"5"}));
}

// One query object goes through plain inserts, a block, a script, SET CONSTRAINT and a select, so
// whatever it remembers about the kind of its text must follow each change.
TEST_F(SessionQueryTest, OneQueryRunsStatementsBlocksAndCommandsInTurn)
{
  auto session = logOn();
  TOracleQuery query;
  query.SetSession(session.get());
  query.DeclareVariable("ID", otInteger);
  const auto run = [&](const QString &sql, int id) {
    query.SQL().Clear();
    query.SQL().Add(sql);
    // Set before each run, even for SET CONSTRAINT, whose text has no :ID: a declared variable
    // that the text does not use is no error.
    query.SetVariable("ID", id);
    query.Execute();
  };
  const QString insert = "insert into ITEM (ITEM_ID, NAME) values (:ID, 'plain')";
  run(insert, 1);
  run("begin insert into ITEM (ITEM_ID, NAME) values (:ID, 'block'); end;", 2);
  run(insert, 3);
  // The same text again after a block is still a plain statement; a script runs as one.
  run("insert into ITEM (ITEM_ID, NAME) values (:ID, 'script'); update ITEM set PRICE = 1 where ITEM_ID = "
      ":ID",
      4);
  run(insert, 5);
  // A command leaves no fields behind, so the count below must be 0.
  run("set constraint XAK1_ITEM deferred", 0);
  EXPECT_EQ(query.FieldCount(), 0);
  run("select ITEM_ID, NAME as \"Label\", PRICE from ITEM where ITEM_ID >= :ID order by ITEM_ID", 2);
  QStringList rows;
  for (; !query.Eof(); query.Next())
    rows << query.FieldAsString("item_id") + " " + query.FieldAsString(" label ") + " " +
                query.FieldAsString("Price");
  // A null PRICE reads as an empty string, hence the space at the end of three rows. Row 4 has 1,
  // which shows that the second statement of the script ran with the same :ID.
  EXPECT_EQ(rows, QStringList({"2 block ", "3 plain ", "4 script 1", "5 plain "}));
  // The alias was written "Label" in quotes, yet the name is reported in capitals, and the loop
  // above finds it as " label ", with spaces and in lower case.
  EXPECT_EQ(query.FieldName(1), "LABEL");
  EXPECT_EQ(query.FieldIndex("PRICE"), 2);
  EXPECT_EQ(query.FieldIndex("PRICES"), -1);
  EXPECT_EQ(query.RowCount(), 4);
  EXPECT_TRUE(query.FieldIsNull("label")); // at the end
}

// What a query keeps from one run of a text to the next (the session's statement, the variable
// of each bind, the fields and the names they were read by) follows a new text, new variables, a
// new log-on and another session. The names are kept strings, passed again and again.
TEST_F(SessionQueryTest, RunsAgainFollowTheTextTheVariablesAndTheSession)
{
  auto session = logOn();
  // '010' and '10' differ as texts and are equal as numbers, so the rows found tell which
  // comparison was made.
  exec(*session, "insert into ITEM (ITEM_ID, NAME, PRICE) values (1, '010', 2.5)");
  exec(*session, "insert into ITEM (ITEM_ID, NAME, PRICE) values (2, '10', 3)");
  session->Commit();
  const QString id = QStringLiteral("item_id");
  const QString name = QStringLiteral("Name");
  const QString price = QStringLiteral("PRICE");
  // Carries the colon and a small letter, while the text says :N and a later declaration says
  // plain "n"; they all lead to one variable.
  const QString variable = QStringLiteral(":n");
  TOracleQuery query;
  query.SetSession(session.get());
  const auto rows = [&] {
    query.Execute();
    QStringList values;
    for (; !query.Eof(); query.Next())
      values << query.FieldAsString(id) + ":" + query.FieldAsString(name);
    return values;
  };
  query.DeclareVariable(variable, otString);
  query.SetVariable(variable, "10");
  query.SQL().SetText("select ITEM_ID, NAME from ITEM where NAME = :N order by ITEM_ID");
  EXPECT_EQ(rows(), QStringList({"2:10"}));
  // The same text with the variable a number compares numbers.
  query.DeclareVariable(variable, otInteger);
  query.SetVariable(variable, 10);
  EXPECT_EQ(rows(), QStringList({"1:010", "2:10"}));
  query.DeclareVariable(variable, otString);
  query.SetVariable(variable, "10");
  EXPECT_EQ(rows(), QStringList({"2:10"}));
  query.DeclareVariable(variable, otInteger);
  query.SetVariable(variable, 10);

  // The same names in other places, then missing; a write shows no fields.
  query.SQL().SetText("select NAME, PRICE, ITEM_ID from ITEM where NAME = :N order by ITEM_ID");
  EXPECT_EQ(rows(), QStringList({"1:010", "2:10"}));
  // ITEM_ID moved from place 0 to 2 and NAME from 1 to 0. Places remembered from the text before
  // would read the wrong columns.
  EXPECT_EQ(query.FieldIndex(id), 2);
  EXPECT_EQ(query.FieldIndex(name), 0);
  query.SQL().SetText("select PRICE from ITEM where NAME = :N");
  query.Execute();
  EXPECT_EQ(query.FieldIndex(name), -1);
  EXPECT_THROW(query.FieldAsString(name), Exception);
  // A letter outside ASCII must be folded like the others, or the alias would not be found by its
  // small spelling below.
  query.SQL().SetText("select NAME as \"Kö\", ITEM_ID from ITEM where ITEM_ID = :N");
  query.SetVariable(variable, 1);
  query.Execute();
  EXPECT_EQ(query.FieldIndex(QStringLiteral("kö")), 0);
  EXPECT_EQ(query.FieldAsInteger(id), 1);
  // Raises the price of item 2 from 3 to 4 and is left uncommitted, for the log-off further down
  // to take back.
  query.SQL().SetText("update ITEM set PRICE = PRICE + 1 where ITEM_ID = :N");
  query.SetVariable(variable, 2);
  query.Execute();
  EXPECT_EQ(query.RowsProcessed(), 1);
  EXPECT_EQ(query.FieldCount(), 0);
  EXPECT_EQ(query.FieldIndex(price), -1);

  // The variable deleted, then declared again after another one.
  const auto priceOf = [&] {
    query.Execute();
    return query.FieldAsString(price);
  };
  query.SQL().SetText("select ITEM_ID, NAME, PRICE from ITEM where ITEM_ID = :N");
  EXPECT_EQ(priceOf(), "4");
  query.DeleteVariable(variable);
  EXPECT_EQ(OracleCode([&] { query.Execute(); }), 1008);
  // Declared first, so that N now comes second. A place remembered for the bind would lead to
  // OTHER.
  query.DeclareVariable("OTHER", otString);
  query.DeclareVariable("n", otInteger);
  query.SetVariable(variable, 2);
  // The value set through ":n" went to N and not to the variable that now stands in its old place.
  EXPECT_FALSE(query.GetVariable("OTHER").isValid());
  EXPECT_EQ(priceOf(), "4");

  // A new log-on rolls the update back; another session sees its own work.
  session->LogOff();
  session->LogOn();
  EXPECT_EQ(priceOf(), "3");
  auto other = logOn();
  // Committed before the other session writes, as two open write transactions would block each
  // other. The other's price of 7 stays uncommitted, so 7 or 5 tells whose connection the query
  // ran on.
  exec(*session, "update ITEM set PRICE = 5 where ITEM_ID = 2");
  session->Commit();
  exec(*other, "update ITEM set PRICE = 7 where ITEM_ID = 2");
  query.SetSession(other.get());
  EXPECT_EQ(priceOf(), "7");
  query.SetSession(session.get());
  EXPECT_EQ(priceOf(), "5");
  EXPECT_EQ(rows(), QStringList({"2:10"}));
}

// Names are matched without regard to case or to spaces after the colon, an empty text is NULL,
// and a name without a variable is an error.
TEST_F(SessionQueryTest, BindVariablesFollowOracleRules)
{
  auto session = logOn();
  TOracleQuery query;
  query.SetSession(session.get());
  query.SQL().Add("insert into ITEM (ITEM_ID, NAME, PRICE, SORT_KEY)");
  // :Id and :id are one variable used twice, so item 1 gets SORT_KEY 1 + 10 = 11.
  query.SQL().Add("values (:Id, : Name, :PRICE, :id + 10)");
  query.DeclareVariable("ID", otInteger);
  query.DeclareVariable("name", otString);
  query.DeclareVariable("Price", otFloat);
  query.SetVariable("id", 1);
  query.SetVariable("NAME", "");
  query.SetVariable("price", QVariant());
  query.Execute();
  EXPECT_EQ(query.RowsProcessed(), 1);
  query.SetVariable("id", 2);
  query.SetVariable("name", "two");
  query.SetVariable("price", "2.5");
  query.Execute();
  // A declared variable that was never set binds NULL; a name without a variable is refused.
  query.DeclareVariable("price", otFloat);
  query.SetVariable("id", 3);
  query.Execute();
  query.DeleteVariable("price");
  query.SetVariable("id", 4);
  QString message;
  EXPECT_EQ(OracleCode([&] { query.Execute(); }, &message), 1008);
  EXPECT_EQ(message, "ORA-01008: not all variables bound (:PRICE)");
  // Item 3 has a null price because declaring the variable anew dropped its 2.5, while NAME kept
  // "two". Item 4 is absent, as its variable was missing.
  EXPECT_EQ(column(*session, "select ITEM_ID || ':' || nvl(NAME, 'null') || ':' || nvl(PRICE, 'null') || ':' "
                             "|| SORT_KEY from ITEM order by 1"),
            QStringList({"1:null:null:11", "2:two:2.5:12", "3:two:null:13"}));

  // A string bind compared with a number converts as Oracle does.
  TOracleQuery select;
  select.SetSession(session.get());
  select.SQL().SetText("select NAME, PRICE, SEEN from ITEM where ITEM_ID = :ID");
  select.DeclareVariable("ID", otString);
  // The text "02" finds item 2, since it is turned into a number; compared as texts, "02" and "2"
  // would differ.
  select.SetVariable("ID", "02");
  select.Execute();
  EXPECT_EQ(select.FieldAsString("name"), "two");
  EXPECT_EQ(select.FieldAsFloat("PRICE"), 2.5);
  EXPECT_EQ(select.FieldAsInteger("Price"), 2); // half to even
  // NULL reads as 0, "" and false.
  select.SetVariable("ID", "1");
  select.Execute();
  EXPECT_TRUE(select.FieldIsNull("NAME"));
  EXPECT_EQ(select.FieldAsString("NAME"), "");
  EXPECT_EQ(select.FieldAsInteger("PRICE"), 0);
  EXPECT_EQ(select.FieldAsFloat("PRICE"), 0.0);
  EXPECT_FALSE(select.Field("PRICE").toBool());
  EXPECT_FALSE(select.FieldAsDate("SEEN").isValid());
}

// A number takes the type of its variable: a fraction rounds half to even into an integer one.
TEST(QueryVariableTest, NumbersTakeTheTypeOfTheirVariable)
{
  struct TCase {
    TOracleVariableType type;
    QVariant value;
    QVariant bound;
  };
  // 2 to the power 40, plus 1, does not fit into 32 bits but is exact in a double, so both a cut
  // to int and a loss of precision would show.
  const qlonglong large = (qlonglong(1) << 40) + 1;
  const TCase cases[] = {
      {otInteger, 7, qlonglong(7)},       {otInteger, large, large},
      {otInteger, 2.5, qlonglong(2)},     {otInteger, 3.5, qlonglong(4)},
      {otInteger, -2.5, qlonglong(-2)},   {otInteger, 2.5f, qlonglong(2)},
      {otInteger, uint(9), qlonglong(9)}, {otFloat, 7, 7.0},
      {otFloat, large, double(large)},    {otFloat, 0.1, 0.1},
      {otFloat, QString(" 12 "), 12.0},   {otInteger, QString("2.5"), qlonglong(2)},
  };
  // Has no session: the conversion happens when the variable is set, not when a statement runs.
  TOracleQuery query;
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.value.toString().toStdString());
    query.DeclareVariable("V", c.type);
    query.SetVariable("V", c.value);
    const QVariant bound = query.GetVariable("V");
    // The type is compared apart from the value, because QVariant finds an int and a double of
    // equal value equal.
    EXPECT_EQ(bound.typeId(), c.bound.typeId());
    EXPECT_EQ(bound, c.bound);
  }
}

// A query of many variables (a batch of rows) finds them by name however it is written, also after
// one is deleted and others declared, and binds each its own value.
TEST_F(SessionQueryTest, ManyVariablesAreFoundByNameAfterDeletesAndDeclares)
{
  auto session = logOn();
  TOracleQuery query;
  query.SetSession(session.get());
  QStringList terms;
  for (int i = 0; i < 12; ++i) {
    query.DeclareVariable(QStringLiteral("V%1").arg(i), otInteger);
    // Each variable holds a bit of its own, so a value bound twice or to the wrong name changes
    // the sum: 1 + 2 + 4 and so on up to 2048 makes 4095.
    query.SetVariable(QStringLiteral("v%1").arg(i), 1 << i);
    terms << QStringLiteral(":V%1").arg(i);
  }
  query.DeclareVariable(QStringLiteral("Kö"), otString);
  query.SetVariable(QStringLiteral("KÖ"), QStringLiteral("x"));
  EXPECT_EQ(query.VariableIndex(QStringLiteral(" : v5 ")), 5);
  EXPECT_EQ(query.GetVariable(QStringLiteral("kö")).toString(), "x");
  query.SQL().SetText("select " + terms.join(" + ") + " from DUAL");
  query.Execute();
  EXPECT_EQ(query.FieldAsInteger(0), 4095);

  query.DeleteVariable(QStringLiteral("v4"));
  EXPECT_EQ(query.VariableIndex(QStringLiteral("V4")), -1);
  // Deleting V4 moves the variables behind it one place forward, so an index kept from before the
  // delete is no longer valid.
  EXPECT_EQ(query.VariableIndex(QStringLiteral("V5")), 4);
  EXPECT_EQ(query.GetVariable(QStringLiteral("V11")).toInt(), 1 << 11);
  query.DeclareVariable(QStringLiteral("v4"), otInteger);
  // Thirteen variables less one leaves places 0 to 11 in use; the new V4 goes to the end, at 12.
  EXPECT_EQ(query.VariableIndex(QStringLiteral("V4")), 12);
  query.SetVariable(QStringLiteral("V4"), 100);
  query.Execute();
  // V4's former 16 is replaced by 100, which gives 4179.
  EXPECT_EQ(query.FieldAsInteger(0), 4095 - 16 + 100);
}

// Setting a variable straight from a field must give the same value, the same type and the same
// failures as reading the field and setting its value.
TEST_F(SessionQueryTest, AFieldSetOnAVariableIsWhatItsValueWouldSet)
{
  auto session = logOn();
  TOracleQuery insert;
  insert.SetSession(session.get());
  insert.SQL().Add("insert into ITEM (ITEM_ID, NAME, PRICE, SEEN) values (7, :Name, 2.5, :Seen)");
  insert.DeclareVariable("Name", otString);
  insert.DeclareVariable("Seen", otDate);
  insert.SetVariable("Name", QString::fromUtf8("Zo\xc3\xab"));
  insert.SetVariable("Seen", QDateTime(QDate(2024, 2, 29), QTime(6, 30, 15)));
  insert.Execute();
  TOracleQuery source;
  source.SetSession(session.get());
  // The columns bring the different kinds of source: number, text, date, a null (SORT_KEY), a text
  // that looks like a number, an empty text and a computed value with no column behind it.
  source.SQL().Add("select ITEM_ID, NAME, PRICE, SEEN, SORT_KEY, '12' TEXT_NUMBER, '' EMPTY_TEXT, "
                   "PRICE * 3 PRODUCT from ITEM");
  source.Execute();
  ASSERT_FALSE(source.Eof());
  // Tells whether the call threw the library's Exception. Exceptions of other kinds pass through
  // and fail the test.
  const auto fails = [](const std::function<void()> &set) {
    try {
      set();
    } catch (const Exception &) {
      return true;
    }
    return false;
  };
  TOracleQuery byValue;
  TOracleQuery byField;
  // Tries 8 fields against 5 types. Both variables are declared anew for each pair, so that a set
  // which fails cannot leave the value of the pair before.
  for (int field = 0; field < source.FieldCount(); ++field)
    for (const TOracleVariableType type : {otInteger, otFloat, otString, otLong, otDate}) {
      SCOPED_TRACE(QStringLiteral("%1 as type %2").arg(source.FieldName(field)).arg(int(type)).toStdString());
      byValue.DeclareVariable("V", type);
      byField.DeclareVariable("V", type);
      const bool valueFails = fails([&] { byValue.SetVariable("V", source.Field(field)); });
      const bool fieldFails = fails([&] { byField.SetVariableFromField("V", source, field); });
      EXPECT_EQ(fieldFails, valueFails);
      // Without a value from both ways there is nothing to compare; that they failed alike was
      // checked just above.
      if (valueFails || fieldFails)
        continue;
      const QVariant expected = byValue.GetVariable("V");
      const QVariant actual = byField.GetVariable("V");
      EXPECT_EQ(actual.typeId(), expected.typeId());
      EXPECT_EQ(actual, expected);
    }
}

// A text variable set from the fields of row after row binds each row's text whole, longer or
// shorter than the one before, and not a text set by value before it; a copy of the query keeps
// the text it had. A text with a NUL inside is written and read back whole.
TEST_F(SessionQueryTest, ATextVariableSetFromRowAfterRowBindsEachRowsTextWhole)
{
  auto session = logOn();
  const QString withNul = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
  TOracleQuery insert;
  insert.SetSession(session.get());
  insert.SQL().Add("insert into ITEM (ITEM_ID, NAME) values (:Id, :Name)");
  insert.DeclareVariable("Id", otInteger);
  insert.DeclareVariable("Name", otString);
  // The order matters: a short text follows a long one, so leftovers of the longer one would show.
  // Then come a text with a NUL inside and one with a letter that takes two bytes in UTF-8.
  const QStringList names = {"a much longer name", "ab", withNul, QString::fromUtf8("Zo\xc3\xab")};
  for (int i = 0; i < names.size(); ++i) {
    insert.SetVariable("Id", i + 1);
    insert.SetVariable("Name", names[i]);
    insert.Execute();
  }
  EXPECT_EQ(column(*session, "select NAME from ITEM order by ITEM_ID"), names);

  TOracleQuery source;
  source.SetSession(session.get());
  source.SQL().Add("select NAME from ITEM order by ITEM_ID");
  source.Execute();
  TOracleQuery echo;
  echo.SetSession(session.get());
  echo.SQL().Add("select :V from DUAL");
  echo.DeclareVariable("V", otString);
  // Longer than the names, so a first field set over it would show any rest of this text.
  echo.SetVariable("V", QStringLiteral("a text set by value, longer than any name"));
  std::unique_ptr<TOracleQuery> firstCopy;
  for (int row = 0; !source.Eof(); source.Next(), ++row) {
    SCOPED_TRACE(row);
    echo.SetVariableFromField("V", source, 0);
    EXPECT_EQ(echo.GetVariable("V").toString(), names[row]);
    echo.Execute();
    EXPECT_EQ(echo.FieldAsString(0), names[row]);
    // Copies the query while it holds the first name. The variable of the original is set again
    // for three more rows, and the copy must not follow it.
    if (!firstCopy)
      firstCopy = echo.Copy();
  }
  EXPECT_EQ(firstCopy->GetVariable("V").toString(), names[0]);
  firstCopy->Execute();
  EXPECT_EQ(firstCopy->FieldAsString(0), names[0]);
}
TEST_F(SessionQueryTest, BadInputRaisesClearExceptions)
{
  auto session = logOn();
  TOracleQuery query;
  query.SetSession(session.get());
  query.SQL().Add("select ITEM_ID from ITEM where ITEM_ID = :Id");
  query.DeclareVariable("Id", otInteger);
  // A value that does not fit is refused when it is set, before a statement runs. "abc" and a date
  // are no integers, and a plain number is no date.
  EXPECT_THROW(query.SetVariable("Id", "abc"), EConvertError);
  EXPECT_THROW(query.SetVariable("Id", QDateTime::currentDateTime()), EConvertError);
  EXPECT_THROW(query.SetVariable("Missing", 1), Exception);
  query.DeclareVariable("When", otDate);
  EXPECT_THROW(query.SetVariable("When", 12.5), EConvertError);
  query.SetVariable("Id", 1);
  query.Execute();
  // No item exists, so Eof is true straight after Execute, yet the result still has its field,
  // which the checks by name and by index below rely on.
  EXPECT_TRUE(query.Eof());
  try {
    query.FieldAsInteger("NO_SUCH_FIELD");
    ADD_FAILURE() << "no exception";
  } catch (const Exception &error) {
    EXPECT_EQ(error.Message(), "Field 'NO_SUCH_FIELD' does not exist");
  }
  EXPECT_THROW(query.Field(5), Exception);
  query.SQL().SetText("select * from NO_SUCH_TABLE");
  EXPECT_EQ(OracleCode([&] { query.Execute(); }), 942);
  query.SQL().SetText("selec nonsense");
  EXPECT_EQ(OracleCode([&] { query.Execute(); }), 900);
  // The failed texts leave the session usable.
  EXPECT_EQ(column(*session, "select count(*) from DUAL"), QStringList({"1"}));
}

// A list in a variable runs the statement once for each element, with the lists read side by side.
TEST_F(SessionQueryTest, ArrayBindRunsOnceForEachElementAllOrNothing)
{
  auto session = logOn();
  TOracleQuery query;
  query.SetSession(session.get());
  query.SQL().Add("insert into ITEM (ITEM_ID, NAME) values (:Id, :Name)");
  query.DeclareVariable("Id", otInteger);
  query.DeclareVariable("Name", otString);
  query.SetVariable("Id", QVariantList{1, 2, 3});
  query.SetVariable("Name", QVariantList{"a", "", "c"});
  query.Execute();
  EXPECT_EQ(query.RowsProcessed(), 3);
  // The second element repeats item 1, so the call fails as a whole: item 4, written before it, is
  // taken back, and item 5 is not stored either.
  query.SetVariable("Id", QVariantList{4, 1, 5});
  EXPECT_EQ(OracleCode([&] { query.Execute(); }), 1);
  // A single value beside a list is used for each element, so items 6 and 7 both get "same".
  query.SetVariable("Name", "same");
  query.SetVariable("Id", QVariantList{6, 7});
  query.Execute();
  EXPECT_EQ(column(*session, "select ITEM_ID || nvl(NAME, '-') from ITEM order by ITEM_ID"),
            QStringList({"1a", "2-", "3c", "6same", "7same"}));
}

// Nulls come last in ascending order and first in descending order. SQLite by itself does the
// opposite, so the order has to be stated for it, also for an expression such as Upper(NAME).
TEST_F(SessionQueryTest, NullsSortAsOracleSortsThem)
{
  auto session = logOn();
  exec(*session, "insert into ITEM (ITEM_ID, NAME) values (1, 'b')");
  exec(*session, "insert into ITEM (ITEM_ID) values (2)");
  exec(*session, "insert into ITEM (ITEM_ID, NAME) values (3, 'A')");
  EXPECT_EQ(column(*session, "select NAME from ITEM order by Upper(NAME)"), QStringList({"A", "b", "null"}));
  EXPECT_EQ(column(*session, "select NAME from ITEM order by NAME desc, ITEM_ID"),
            QStringList({"null", "b", "A"}));
}

TEST_F(SessionQueryTest, FieldTypesComeFromDictionaryBindsAndExpressions)
{
  auto session = logOn();
  TOracleQuery query;
  query.SetSession(session.get());
  // No value is set for Stamp and Rate, so the types of their fields can come only from the
  // declared variables.
  query.SQL().Add("select ITEM_SEQ.NEXTVAL as item_id, sysdate as t, :Stamp stamp, :Rate as rate, '   ' as "
                  "name from dual");
  query.DeclareVariable("Stamp", otDate);
  query.DeclareVariable("Rate", otFloat);
  query.Execute();
  EXPECT_EQ(query.FieldCount(), 5);
  EXPECT_EQ(query.FieldName(1), "T");
  EXPECT_EQ(query.FieldType(1), otDate);
  EXPECT_EQ(query.FieldType(2), otDate);
  EXPECT_EQ(query.FieldType(3), otFloat);
  // The first draw from a sequence that starts with 1.
  EXPECT_EQ(query.FieldAsInteger("ITEM_ID"), 1);
  query.SQL().SetText("select i.*, DUMMY from ITEM i, DUAL");
  exec(*session, "insert into ITEM (ITEM_ID, PRICE) values (1, 4)");
  query.Execute();
  EXPECT_EQ(query.FieldName(0), "ITEM_ID");
  // The five columns of ITEM in the order of the table, then DUMMY. SEEN and SORT_KEY are null in
  // the one row, so their types cannot have come from the values.
  const std::vector<TOracleVariableType> expected = {otInteger, otString,  otFloat,
                                                     otDate,    otInteger, otString};
  // Stops the test on a wrong count, as the loop would otherwise read past the end of the expected
  // types.
  ASSERT_EQ(query.FieldCount(), int(expected.size()));
  for (int i = 0; i < query.FieldCount(); ++i)
    EXPECT_EQ(query.FieldType(i), expected[size_t(i)]) << query.FieldName(i).toStdString();
  // The stored value does not decide: a whole price is still a float field.
  EXPECT_EQ(query.Field("PRICE").toDouble(), 4.0);
}

TEST_F(SessionQueryTest, DatesRoundTripOnWholeSeconds)
{
  // In a zone with daylight-saving time, so that the gap time below does not exist locally.
  const QByteArray savedZone = qgetenv("TZ");
  qputenv("TZ", "Europe/Berlin");
  tzset();
  // The zone belongs to the whole process. A destructor puts it back even when an ASSERT leaves
  // the test early, and a null array means that TZ was not set before.
  struct TRestoreZone {
    QByteArray zone;
    ~TRestoreZone()
    {
      if (zone.isNull())
        qunsetenv("TZ");
      else
        qputenv("TZ", zone);
      tzset();
    }
  } restoreZone{savedZone};
  // Proves that the zone took effect: on this day clocks in Berlin go from 02:00 straight to
  // 03:00, so 02:30 does not exist.
  ASSERT_FALSE(QDateTime(QDate(2026, 3, 29), QTime(2, 30)).isValid());
  auto session = logOn();
  // Covers midnight, noon, the last second of a day, a leap day and two days around the end of
  // 1899. The last value is in UTC, as a local time could not hold the skipped 02:30.
  const QDateTime values[] = {
      QDateTime(QDate(2024, 1, 15), QTime(0, 0)),           QDateTime(QDate(2024, 1, 15), QTime(12, 0)),
      QDateTime(QDate(2024, 1, 15), QTime(23, 59, 59)),     QDateTime(QDate(2024, 2, 29), QTime(6, 30, 15)),
      QDateTime(QDate(1899, 12, 29), QTime(8, 0)),          QDateTime(QDate(1899, 12, 30), QTime(16, 45, 30)),
      QDateTime(QDate(2026, 3, 29), QTime(2, 30), Qt::UTC), // not a local time in zones that skip it
  };
  TOracleQuery insert;
  insert.SetSession(session.get());
  insert.SQL().Add("insert into ITEM (ITEM_ID, SEEN) values (:Id, :Seen)");
  insert.DeclareVariable("Id", otInteger);
  insert.DeclareVariable("Seen", otDate);
  TOracleQuery select;
  select.SetSession(session.get());
  // Compares the stored date itself and the date one day earlier, so both equality and subtracting
  // days must be exact to the second.
  select.SQL().Add("select SEEN, ITEM_ID from ITEM where SEEN = :Seen and SEEN - 1 = :DayBefore");
  select.DeclareVariable("Seen", otDate);
  select.DeclareVariable("DayBefore", otDate);
  int id = 0;
  for (const QDateTime &value : values) {
    SCOPED_TRACE(value.toString(Qt::ISODate).toStdString());
    insert.SetVariable("Id", ++id);
    // For example, 23:59:59.400 is stored as 23:59:59, which the select then finds by the value
    // without the 400 ms.
    insert.SetVariable("Seen", value.addMSecs(400)); // stored on the nearest second
    insert.Execute();
    select.SetVariable("Seen", value);
    select.SetVariable("DayBefore", value.addDays(-1));
    select.Execute();
    ASSERT_FALSE(select.Eof());
    const QDateTime read = select.FieldAsDate("SEEN");
    // Date and time are compared separately, because the value read back need not be in the same
    // time zone as the UTC one in the list.
    EXPECT_EQ(read.date(), value.date());
    EXPECT_EQ(read.time(), value.time());
    EXPECT_EQ(select.Field(0).toDateTime().time(), value.time());
    // What was read back, bound again, finds the row.
    select.SetVariable("Seen", read);
    select.SetVariable("DayBefore", read.addDays(-1));
    select.Execute();
    EXPECT_EQ(select.FieldAsInteger("ITEM_ID"), id);
  }
  // Item 5 is the fifth value of the list. Read as text, it shows the date and time without a
  // fraction or a zone.
  EXPECT_EQ(column(*session, "select SEEN from ITEM where ITEM_ID = 5"),
            QStringList({"1899-12-29 08:00:00"}));
}

// Uses a clock that moves on by one second at each call, so asking it twice within a statement
// would show.
TEST_F(SessionQueryTest, SysdateIsTheClockOncePerStatement)
{
  auto session = logOn();
  QDateTime now(QDate(2025, 6, 1), QTime(9, 15, 20));
  session->SetClock([&now] {
    now = now.addSecs(1);
    return now;
  });
  exec(*session, "insert into ITEM (ITEM_ID) values (1)");
  exec(*session, "insert into ITEM (ITEM_ID) values (2)");
  exec(*session,
       "update ITEM set SEEN = sysdate, NAME = (select count(*) from DUAL where sysdate = sysdate)");
  // The inserts do not use sysdate, so the update makes the first call: 09:15:20 plus one second.
  // Both rows have the same time.
  EXPECT_EQ(column(*session, "select SEEN from ITEM"),
            QStringList({"2025-06-01 09:15:21", "2025-06-01 09:15:21"}));
  // The 1 means that sysdate equalled itself in the subquery too, within the same statement as the
  // outer one.
  EXPECT_EQ(column(*session, "select NAME from ITEM"), QStringList({"1", "1"}));
  // A later statement asks the clock again and gets a later time. The difference counts in days,
  // so a few seconds stay well below 1.
  EXPECT_EQ(column(*session, "select count(*) from ITEM where SEEN < sysdate and sysdate - SEEN < 1"),
            QStringList({"2"}));
}
