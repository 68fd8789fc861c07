#include "platform/oracle/Database.h"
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

TEST(DatabaseFiles, AFullDiskOrAnUnwritableSequenceFileIsALostConnectionNamingTheCause)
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
    EXPECT_EQ(code, 3113);
    EXPECT_TRUE(message.startsWith(lost + " (database or disk is full)")) << message.toStdString();
  }
}

} // namespace
