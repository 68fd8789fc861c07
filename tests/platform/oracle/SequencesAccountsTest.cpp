#include "platform/oracle/PasswordHash.h"
#include "platform/oracle/internal/Accounts.h"
#include "platform/oracle/internal/Connection.h"
#include "tests/platform/oracle/OracleTestSupport.h"

#include <QFile>
#include <cstring>
#include <gtest/gtest.h>
#include <link.h>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace oracletest;
using oracle::TConnection;

namespace {

const char *const sequenceSchema = "CREATE SEQUENCE S START WITH 5 INCREMENT BY 2 NOCACHE;\n"
                                   "CREATE TABLE T (ID INTEGER);";
const char *const cachedSchema = "CREATE SEQUENCE S START WITH 5 INCREMENT BY 2 CACHE 3;\n"
                                 "CREATE SEQUENCE D;\n"
                                 "CREATE TABLE T (ID INTEGER);";

// How many sequence rows this file's connection has written: one per durable draw.
qint64 durableWrites(oracle::TSequenceFile &sequences)
{
  return sqlite3_total_changes64(sequences.Handle());
}

// Whether the crypto library is mapped into this process.
bool cryptoLibraryLoaded()
{
  const auto isCrypto = [](dl_phdr_info *info, size_t, void *) {
    return std::strstr(info->dlpi_name, "/libcrypto.so") ? 1 : 0;
  };
  return dl_iterate_phdr(isCrypto, nullptr) != 0;
}

} // namespace

TEST(Sequences, DrawnValuesAreNeverHandedOutAgain)
{
  TTempFolder folder;
  const QString path = MakeDatabase(folder, {sequenceSchema});
  auto first = TConnection::Open(path);
  auto second = TConnection::Open(path);
  EXPECT_EQ(first->Sequences().NextValue("s"), 5);
  // A rollback of the drawing transaction does not give the value back.
  RunSql(*first, "BEGIN; INSERT INTO T (ID) VALUES (oracle_nextval('S')); ROLLBACK");
  EXPECT_EQ(Scalar(*first, "SELECT count(*) FROM T"), "0");
  EXPECT_EQ(second->Sequences().NextValue("S"), 9);
  // A connection holding the main file's write lock does not stop another one drawing.
  RunSql(*first, "BEGIN IMMEDIATE; INSERT INTO T (ID) VALUES (oracle_nextval('S'))");
  EXPECT_EQ(second->Sequences().NextValue("S"), 13);
  RunSql(*first, "COMMIT");
  EXPECT_EQ(Scalar(*first, "SELECT ID FROM T"), "11");
  try {
    first->Sequences().NextValue("NO_SUCH_SEQ");
    ADD_FAILURE() << "no error";
  } catch (const EOracleError &error) {
    EXPECT_EQ(error.ErrorCode(), 2289);
  }
}

TEST(Sequences, ACachedSequenceHandsOutBlocksDrawnInOneWriteEach)
{
  TTempFolder folder;
  const QString path = MakeDatabase(folder, {cachedSchema});
  auto first = TConnection::Open(path);
  auto second = TConnection::Open(path);
  const qint64 before = durableWrites(first->Sequences());
  EXPECT_EQ(first->NextValue("S"), 5);
  EXPECT_EQ(first->NextValue("s"), 7);
  // CURRVAL is the connection's own last draw, whatever the name's case.
  EXPECT_EQ(first->LastValue("S"), 7);
  EXPECT_EQ(second->LastValue("S"), std::nullopt);
  EXPECT_EQ(durableWrites(first->Sequences()), before + 1);
  // Another connection draws the next block; the first still has 9 in hand.
  EXPECT_EQ(second->NextValue("S"), 11);
  EXPECT_EQ(first->NextValue("S"), 9);
  EXPECT_EQ(first->NextValue("S"), 17);
  EXPECT_EQ(durableWrites(first->Sequences()), before + 2);
  // A connection closed with values in hand leaves a gap; they are never handed out. (The first
  // used its block up without ending a transaction: its second block holds 17 .. 27.)
  second.reset();
  EXPECT_EQ(TConnection::Open(path)->NextValue("S"), 29);
  // Without CACHE, twenty at a time as in Oracle.
  for (int value = 1; value <= 20; ++value)
    EXPECT_EQ(first->NextValue("D"), value);
  first->EndTransaction();
  EXPECT_EQ(first->NextValue("D"), 21);
  EXPECT_EQ(TConnection::Open(path)->NextValue("D"), 41);
  // Raising a sequence drops the block in hand, also the one drawn from last; so does dropping
  // the blocks.
  first->Sequences().RaiseAbove({{"S", 100}});
  EXPECT_EQ(first->NextValue("S"), 102);
  first->Sequences().RaiseAbove({{"S", 200}});
  EXPECT_EQ(first->NextValue("S"), 202);
  first->Sequences().DropBlocks();
  EXPECT_EQ(first->NextValue("S"), 202 + 2 * 3);
}

TEST(Sequences, BlocksUsedUpInOneTransactionGrowUpTo64TimesTheCache)
{
  TTempFolder folder;
  const QString path = MakeDatabase(folder, {cachedSchema});
  auto connection = TConnection::Open(path);
  oracle::TSequenceFile &sequences = connection->Sequences();
  const qint64 before = durableWrites(sequences);
  // Blocks of 20, 40, 80, ... 1280 values: 2540 values in seven writes, the next one 1280 more.
  qint64 value = 0;
  for (int i = 0; i < 2541; ++i)
    value = connection->NextValue("D");
  EXPECT_EQ(value, 2541);
  EXPECT_EQ(durableWrites(sequences), before + 8);
  EXPECT_EQ(TConnection::Open(path)->NextValue("D"), 2541 + 1280);
  // After the transaction, the next block is the cache again.
  connection->EndTransaction();
  for (int i = 0; i < 1279; ++i)
    connection->NextValue("D");
  EXPECT_EQ(connection->NextValue("D"), 2541 + 1280 + 20);
  // A NOCACHE sequence never draws more than one value at a time.
  TTempFolder other;
  const QString nocachePath = MakeDatabase(other, {sequenceSchema});
  auto nocache = TConnection::Open(nocachePath);
  for (int i = 0; i < 50; ++i)
    nocache->NextValue("S");
  EXPECT_EQ(TConnection::Open(nocachePath)->NextValue("S"), 5 + 2 * 50);
}

TEST(Sequences, ASequenceFileWithoutCacheSizesDrawsOneValueAtATime)
{
  TTempFolder folder;
  const QString path = MakeDatabase(folder, {cachedSchema});
  {
    oracle::TSequenceFile file(path + ".seq");
    oracle::ExecRaw(file.Handle(), "ALTER TABLE QUARNELL_SEQUENCE DROP COLUMN CACHE_SIZE");
  }
  oracle::TSequenceFile first(path + ".seq");
  oracle::TSequenceFile second(path + ".seq");
  EXPECT_EQ(first.NextValue("S"), 5);
  EXPECT_EQ(second.NextValue("S"), 7);
  EXPECT_EQ(first.NextValue("S"), 9);
}

class SequencesInTwoProcesses : public ::testing::TestWithParam<const char *> {};

TEST_P(SequencesInTwoProcesses, DrawDistinctValues)
{
  TTempFolder folder;
  const bool cached = GetParam() == cachedSchema;
  const QString path = MakeDatabase(folder, {GetParam()});
  constexpr int draws = 200;
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipeEnds[0]);
    int status = 0;
    try {
      oracle::TSequenceFile sequences(path + ".seq");
      for (int i = 0; i < draws; ++i) {
        const qint64 value = sequences.NextValue("S");
        if (write(pipeEnds[1], &value, sizeof value) != sizeof value)
          status = 2;
      }
    } catch (...) {
      status = 1;
    }
    close(pipeEnds[1]);
    _exit(status);
  }
  close(pipeEnds[1]);
  std::set<qint64> values;
  oracle::TSequenceFile sequences(path + ".seq");
  for (int i = 0; i < draws; ++i)
    values.insert(sequences.NextValue("S"));
  qint64 value = 0;
  int fromChild = 0;
  while (read(pipeEnds[0], &value, sizeof value) == sizeof value) {
    values.insert(value);
    ++fromChild;
  }
  close(pipeEnds[0]);
  int status = -1;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(fromChild, draws);
  EXPECT_EQ(values.size(), size_t(2 * draws));
  EXPECT_EQ(*values.begin(), 5);
  // Without a cache there is no gap; with one, each process may leave part of its last block,
  // which grows up to 64 times the cache of 3 in a long run of draws.
  EXPECT_LE(*values.rbegin(), 5 + 2 * (2 * draws - 1 + (cached ? 2 * (64 * 3 - 1) : 0)));
  if (!cached) {
    EXPECT_EQ(*values.rbegin(), 5 + 2 * (2 * draws - 1));
  }
}

INSTANTIATE_TEST_SUITE_P(CachedOrNot, SequencesInTwoProcesses,
                         ::testing::Values(sequenceSchema, cachedSchema));

TEST(Accounts, CheckAcceptsOnlyTheRightUserAndPassword)
{
  TTempFolder folder;
  const QString path = MakeDatabase(folder, {"CREATE TABLE T (ID INTEGER);"});
  auto db = TConnection::Open(path);
  EXPECT_NO_THROW(oracle::CheckAccount(db->Handle(), "DBADMIN", TestPassword()));
  EXPECT_NO_THROW(oracle::CheckAccount(db->Handle(), "dbadmin", TestPassword()));
  for (const auto &[user, password] :
       std::vector<std::pair<QString, QString>>{{"dbadmin", "wrong"},
                                                {"dbadmin", ""},
                                                {"dbadmin", TestPassword().toUpper()},
                                                {"nobody", TestPassword()}}) {
    try {
      oracle::CheckAccount(db->Handle(), user, password);
      ADD_FAILURE() << user.toStdString();
    } catch (const EOracleError &error) {
      EXPECT_EQ(error.ErrorCode(), 1017);
      EXPECT_EQ(error.Message(), "ORA-01017: invalid username/password; logon denied");
    }
  }
  db.reset();
  // Neither file holds the password in clear.
  for (const QString &file : {path, path + ".seq", path + "-wal", path + ".seq-wal"}) {
    QFile f(file);
    if (f.open(QIODevice::ReadOnly)) {
      EXPECT_FALSE(f.readAll().contains(TestPassword().toUtf8())) << file.toStdString();
    }
  }
}

TEST(Accounts, UnknownNameIsHashedAsAKnownOneIs)
{
  TTempFolder folder;
  const QString path = MakeDatabase(folder, {"CREATE TABLE T (ID INTEGER);"});
  auto db = TConnection::Open(path);
  for (const QString user : {"dbadmin", "nobody"}) {
    const quint64 before = oracle::AccountHashCount();
    EXPECT_EQ(OracleCode([&] { oracle::CheckAccount(db->Handle(), user, "wrong"); }), 1017);
    EXPECT_EQ(oracle::AccountHashCount(), before + 1) << user.toStdString();
  }
}

TEST(Accounts, ALogOnAgainHashesOnlyWhenTheAccountOrPasswordChanged)
{
  TTempFolder folder;
  const QString path = MakeDatabase(folder, {"CREATE TABLE T (ID INTEGER);"});
  TOracleSession session;
  session.SetLogonUsername("dbadmin");
  session.SetLogonPassword(TestPassword());
  session.SetLogonDatabase(path);
  quint64 before = oracle::AccountHashCount();
  session.LogOn();
  session.LogOff();
  session.LogOn();
  EXPECT_EQ(oracle::AccountHashCount(), before + 1);
  // Another password given: checked in full and refused.
  session.SetLogonPassword("wrong");
  before = oracle::AccountHashCount();
  EXPECT_EQ(OracleCode([&] { session.LogOn(); }), 1017);
  EXPECT_EQ(oracle::AccountHashCount(), before + 1);
  // The account's password changed meanwhile: the old one no longer logs on.
  session.SetLogonPassword(TestPassword());
  oracle::SetAccount(TConnection::Open(path)->Handle(), "dbadmin", "changed", 1000);
  EXPECT_EQ(OracleCode([&] { session.LogOn(); }), 1017);
  session.SetLogonPassword("changed");
  session.LogOn();
  EXPECT_TRUE(session.Connected());
}

struct DamagedCase {
  const char *name;
  const char *damage;
  int code;
  const char *message;
};

TEST(Accounts, DatabaseOfALaterFormatOrWithAStrangeIterationCountIsRefused)
{
  const QString outOfRange = "ORA-28040: No matching authentication protocol (a stored password hash has an "
                             "iteration count outside 1 to 1000000)";
  const DamagedCase cases[] = {
      {"later format", "UPDATE QUARNELL_DATABASE SET FORMAT = 6", 201,
       "ORA-00201: the database is of format 6, newer than format 5 that this program can use"},
      {"no format", "UPDATE QUARNELL_DATABASE SET FORMAT = 0", 12560,
       "ORA-12560: TNS:protocol adapter error"},
      {"endless hash", "UPDATE QUARNELL_ACCOUNT SET ITERATIONS = 2147483647", 28040, ""},
      {"no hash", "UPDATE QUARNELL_ACCOUNT SET ITERATIONS = 0", 28040, ""},
      {"text", "UPDATE QUARNELL_ACCOUNT SET ITERATIONS = 'many'", 28040, ""},
      {"another account", "INSERT INTO QUARNELL_ACCOUNT VALUES ('X', x'00', x'00', 1000001)", 28040, ""},
  };
  for (const DamagedCase &c : cases) {
    SCOPED_TRACE(c.name);
    TTempFolder folder;
    const QString path = MakeDatabase(folder, {"CREATE TABLE T (ID INTEGER);"});
    RunSql(*TConnection::Open(path), c.damage);
    QString message;
    EXPECT_EQ(OracleCode([&] { TConnection::Open(path); }, &message), c.code);
    EXPECT_EQ(message, *c.message ? QString::fromLatin1(c.message) : outOfRange);
    // The log-on says the same, at once.
    TOracleSession session;
    session.SetLogonUsername("dbadmin");
    session.SetLogonPassword(TestPassword());
    session.SetLogonDatabase(path);
    EXPECT_EQ(OracleCode([&] { session.LogOn(); }), c.code);
  }
  EXPECT_THROW(oracle::SetAccount(nullptr, "X", "secret", 0), Exception);
  EXPECT_THROW(oracle::SetAccount(nullptr, "X", "secret", oracle::MaxPasswordIterations + 1), Exception);
}

TEST(Accounts, DatabaseFilesAreTheOwnersOnly)
{
  TTempFolder folder;
  const QString path = MakeDatabase(folder, {"CREATE SEQUENCE S; CREATE TABLE T (ID INTEGER);"});
  auto db = TConnection::Open(path);
  RunSql(*db, "INSERT INTO T (ID) VALUES (oracle_nextval('S'))");
  for (const QString &file : {path, path + "-wal", path + "-shm", path + ".seq", path + ".seq-wal"}) {
    struct stat status {};
    ASSERT_EQ(stat(file.toUtf8().constData(), &status), 0) << file.toStdString();
    EXPECT_EQ(status.st_mode & 0777, 0600u) << file.toStdString();
  }
}

TEST(Accounts, Pbkdf2MatchesTheStandardVector)
{
  // RFC 7914's PBKDF2-HMAC-SHA256 test vector.
  EXPECT_EQ(oracle::Pbkdf2Sha256("passwd", "salt", 1, 64).toHex(),
            "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc49ca9cccf179b645991664b39d77ef31"
            "7c71b845b1e30bd509112041d3a19783");
}

// A program starts without the crypto library: it is loaded when the password hash is first made
// ready (or first run), which a start that shows only the main window never does. The check runs in
// a process started afresh, as a program starts.
TEST(AccountsDeathTest, CryptoLibraryLoadsWithTheFirstHashNotWithTheProgram)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        if (cryptoLibraryLoaded())
          _exit(1);
        oracle::PreparePasswordHash();
        _exit(cryptoLibraryLoaded() ? 0 : 2);
      },
      testing::ExitedWithCode(0), "");
}

// Hashes stored by earlier builds stay valid: the derivation gives the same keys for keys shorter
// and longer than a SHA-256 block, empty passwords and salts, few iterations and lengths that end
// inside a block.
TEST(Accounts, Pbkdf2KeepsTheStoredKeys)
{
  struct TCase {
    QByteArray password;
    QByteArray salt;
    int iterations;
    int length;
    QByteArray expected;
  };
  const TCase cases[] = {
      {"secret", "salt", 2, 32, "f92f45f9df4c2aeabae1ed3c16f7b64660c1f8e377fa9b4699b23c2c3a29f569"},
      {"", "", 3, 20, "b372796454d37ac042a195b62eeb7cfed38ddd92"},
      {QByteArray(64, 'k'), "s", 1000, 33, "866940aa35a622777760e0f9a45d32cfa110a50aebf4517c0be22ccd1e8e28aaf4"},
      {QByteArray(65, 'k'), QByteArray(100, 's'), 7, 64,
       "1570a03e6eb5f4e30e5a871db26b284e2c35ff5a8c2d16eba1c5a4d3b30df3cdf0876245ab1f26004b0fabba18db3dfe1ba116102dc1"
       "6de60c901712a6320b90"},
      {"Password", "NaCl", 4096, 96,
       "438b6f1df76520b1c9989ddf976545b40f1ab4d9da723a81aa5083108b0da61fe1a2be306bc4e96259eaefdeb066a3bf6ecfa07de9"
       "66472029831582717d7e6a23aec7792c0299b229a36474b72c3689e3ef43c3675b0c777a60199b8144041a"},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.password.size());
    EXPECT_EQ(oracle::Pbkdf2Sha256(c.password, c.salt, c.iterations, c.length).toHex(), c.expected);
  }
}
