#include "platform/oracle/Database.h"
#include "platform/oracle/Connection.h"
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

} // namespace
