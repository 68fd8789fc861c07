#include "platform/oracle/Database.h"
#include "platform/oracle/DiskErrors.h"
#include "platform/oracle/internal/Connection.h"
#include "tests/platform/oracle/OracleTestSupport.h"

#include <QDir>
#include <QFile>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace oracletest;
using oracle::TConnection;

namespace {

void create(const QString &path, const QStringList &files,
            const std::function<void(const QString &)> &finish = {})
{
  oracle::CreateDatabase(path, files, "dbadmin", TestPassword(), TestPasswordIterations, finish);
}

TEST(DatabaseFiles, AStoppedBuildLeavesNothingThatOpensAndARerunWorks)
{
  TTempFolder folder;
  const QString path = folder.FilePath("lib.db");
  const QStringList files = {folder.WriteFile("t.sql", "CREATE SEQUENCE S; CREATE TABLE T (ID INTEGER);")};

  // Killed when everything is built but not yet renamed.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    try {
      create(path, files, [](const QString &) { raise(SIGKILL); });
    } catch (...) {
    }
    _exit(1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(OracleCode([&] { TConnection::Open(path); }), 12560);
  EXPECT_TRUE(QFile::exists(oracle::PartialDatabasePath(path)));

  // What a run stopped between the renames would leave: a sequence file without its database.
  folder.WriteFile("lib.db.seq", "left over");
  create(path, files);
  auto db = TConnection::Open(path);
  EXPECT_EQ(db->Sequences().NextValue("S"), 1);
  db.reset();
  EXPECT_EQ(QDir(folder.FilePath("")).entryList(QDir::Files), QStringList({"lib.db", "lib.db.seq", "t.sql"}));

  // A build that fails at its end leaves nothing at all; one over an existing database is refused.
  const QString other = folder.FilePath("other.db");
  EXPECT_THROW(create(other, files, [](const QString &) { throw Exception("stopped"); }), Exception);
  EXPECT_THROW(create(path, files), Exception);
  EXPECT_EQ(QDir(folder.FilePath("")).entryList(QDir::Files), QStringList({"lib.db", "lib.db.seq", "t.sql"}));
  EXPECT_NO_THROW(TConnection::Open(path));
}

TEST(DatabaseFiles, AnUnwritableSequenceFileIsALostConnectionNamingTheCauseAndAFullDiskIsToldAsSuch)
{
  TTempFolder folder;
  const QString path =
      MakeDatabase(folder, {"CREATE SEQUENCE S; CREATE TABLE T (ID INTEGER, NAME VARCHAR2(4000));"});
  const QString lost = "ORA-03113: end-of-file on communication channel";
  {
    auto session = LogOnSession(path);
    sqlite3_exec(session->Connection().Sequences().Handle(), "PRAGMA query_only = 1", nullptr, nullptr,
                 nullptr);
    QString message;
    EXPECT_EQ(OracleCode([&] { ExecSql(*session, "insert into T (ID) values (S.NEXTVAL)"); }, &message),
              3113);
    EXPECT_TRUE(message.startsWith(lost + " (attempt to write a readonly database)"))
        << message.toStdString();
  }
  {
    auto session = LogOnSession(path);
    // The file may grow no further: as on a full disk.
    sqlite3 *db = session->Connection().Handle();
    sqlite3_exec(db, "PRAGMA max_page_count = 1", nullptr, nullptr, nullptr);
    QString message;
    const int code = OracleCode(
        [&] {
          for (int row = 0; row < 100; ++row)
            ExecSql(*session, "insert into T (ID, NAME) values (:Id, :Name)",
                    {{"Id", row}, {"Name", QString(3000, 'x')}});
        },
        &message);
    EXPECT_EQ(code, oracle::DiskFullCode);
    EXPECT_TRUE(message.startsWith("ORA-01653: the database could not be written: the disk is full"))
        << message.toStdString();
    EXPECT_TRUE(session->Connected());
  }
}

// The rows of T in the files a crash would leave now: the database and its log, copied while the
// session holds them, opened without the log's index, so that SQLite reads the log anew. A child
// copies them: closing a file of the database in this process would drop the session's locks.
int rowsAfterCrash(const TTempFolder &folder, const QString &path)
{
  const QString image = folder.FilePath("crash.db");
  for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
    QFile::remove(image + suffix);
  const pid_t child = fork();
  if (child == 0) {
    for (const QString &suffix : {QString(), QStringLiteral("-wal")})
      if (QFile::exists(path + suffix) && !QFile::copy(path + suffix, image + suffix))
        _exit(1);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  sqlite3 *db = nullptr;
  EXPECT_EQ(sqlite3_open_v2(QFile::encodeName(image).constData(), &db, SQLITE_OPEN_READWRITE, nullptr),
            SQLITE_OK);
  sqlite3_stmt *count = nullptr;
  int rows = -1;
  if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM T", -1, &count, nullptr) == SQLITE_OK &&
      sqlite3_step(count) == SQLITE_ROW)
    rows = sqlite3_column_int(count, 0);
  sqlite3_finalize(count);
  sqlite3_close(db);
  return rows;
}

// A disk that refuses a commit is told as the disk's fault, not as a lost connection: the session
// goes on, nothing is pending, and the same work commits once the disk answers.
TEST(DiskFaults, ACommitOnAFullOrFailingDiskIsToldAndCanBeMadeAgain)
{
  TTempFolder folder;
  const QString path = MakeDatabase(folder, {"CREATE TABLE T (ID INTEGER);"});
  const struct {
    int Fault;
    int Told;
    const char *Text;
  } cases[] = {
      {oracle::DiskFullCode, oracle::DiskFullCode,
       "ORA-01653: the database could not be written: the disk is full"},
      // The log may hold the commit, and the disk fails still when the session would settle it.
      {oracle::DiskFailingCode, oracle::CommitMayBeStoredCode,
       "ORA-25408: the database could not be written: the disk is failing; the save may have been stored"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Fault);
    auto session = LogOnSession(path);
    ExecSql(*session, "delete from T");
    session->Commit();
    session->ResetExecutionCount();
    session->InjectFault(2, c.Fault);
    ExecSql(*session, "insert into T (ID) values (1)");
    QString message;
    EXPECT_EQ(OracleCode([&] { session->Commit(); }, &message), c.Told);
    EXPECT_EQ(message.section(QLatin1Char('\n'), 0, 0), QString::fromLatin1(c.Text));
    EXPECT_TRUE(session->Connected());
    EXPECT_FALSE(session->InTransaction());
    EXPECT_EQ(Scalar(session->Connection(), "select count(*) from T"), "0");
    session->InjectFault(0, 0);
    ExecSql(*session, "insert into T (ID) values (1)");
    session->Commit();
    EXPECT_EQ(Scalar(session->Connection(), "select count(*) from T"), "1");
  }
}

// A commit whose log sync failed wrote its pages to the log all the same, after the last commit
// the log's index knows: a crash would bring the save back that the user was told had failed. The
// session settles the log at once; while the disk fails that is not sure to last, so the user is
// told that the save may have been stored, and once the disk answers the session's next execution
// settles the log before anything else.
TEST(DiskFaults, ACommitWhoseLogSyncFailedIsSettledOutOfTheLogOnceTheDiskAnswers)
{
  TTempFolder folder;
  const QString path = MakeDatabase(folder, {"CREATE TABLE T (ID INTEGER, NAME VARCHAR2(200));"});
  auto session = LogOnSession(path);
  ExecSql(*session, "insert into T (ID) values (0)");
  session->Commit();
  const QString before = Scalar(session->Connection(), "select count(*) from QUARNELL_DATABASE");
  session->ResetExecutionCount();
  session->InjectFault(4, oracle::DiskFailingCode);
  for (int id = 1; id <= 3; ++id)
    ExecSql(*session, "insert into T (ID, NAME) values (:Id, 'lost')", {{"Id", id}});
  EXPECT_EQ(OracleCode([&] { session->Commit(); }), oracle::CommitMayBeStoredCode);
  EXPECT_EQ(Scalar(session->Connection(), "select count(*) from T"), "1");
  ExecSql(*session, "select count(*) from T");
  session->InjectFault(0, 0);
  ExecSql(*session, "select count(*) from T");
  EXPECT_EQ(rowsAfterCrash(folder, path), 1);
  // Settling changed nothing stored, and the log takes the next commit as ever.
  EXPECT_EQ(Scalar(session->Connection(), "select count(*) from QUARNELL_DATABASE"), before);
  ExecSql(*session, "insert into T (ID) values (5)");
  session->Commit();
  EXPECT_EQ(rowsAfterCrash(folder, path), 2);
}

// On a disk failing for good, a commit whose log sync failed lies whole in the log, and the session
// cannot settle it while every write fails: the user is told that the save may have been stored,
// and a crash would bring it back. A later commit whose write failed stored nothing, and is told
// as a failing disk only. Once the disk answers, the session's next statement settles the log, so
// that a crash brings back neither.
TEST(DiskFaults, AFailedWriteIsToldFromAFailedSyncAndTheLogIsSettledOnceTheDiskAnswers)
{
  TTempFolder folder;
  const QString path = MakeDatabase(folder, {"CREATE TABLE T (ID INTEGER, NAME VARCHAR2(200));"});
  auto session = LogOnSession(path);
  ExecSql(*session, "insert into T (ID) values (0)");
  session->Commit();
  session->ResetExecutionCount();
  session->InjectFault(2, oracle::DiskFailingForGoodFault);
  ExecSql(*session, "insert into T (ID, NAME) values (1, 'synced in vain')");
  EXPECT_EQ(OracleCode([&] { session->Commit(); }), oracle::CommitMayBeStoredCode);
  EXPECT_EQ(Scalar(session->Connection(), "select count(*) from T"), "1");
  EXPECT_EQ(rowsAfterCrash(folder, path), 2);
  ExecSql(*session, "insert into T (ID, NAME) values (2, 'never written')");
  QString message;
  EXPECT_EQ(OracleCode([&] { session->Commit(); }, &message), oracle::DiskFailingCode);
  EXPECT_EQ(message.section(QLatin1Char('\n'), 0, 0),
            "ORA-01114: the database could not be written: the disk is failing");
  EXPECT_FALSE(session->InTransaction());
  EXPECT_EQ(rowsAfterCrash(folder, path), 2);
  session->InjectFault(0, 0);
  ExecSql(*session, "select count(*) from T");
  EXPECT_EQ(rowsAfterCrash(folder, path), 1);
  ExecSql(*session, "insert into T (ID) values (3)");
  session->Commit();
  EXPECT_EQ(rowsAfterCrash(folder, path), 2);
}

} // namespace
